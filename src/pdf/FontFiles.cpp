/*
 * Builds the file name of the Liberation font that matches a family and style, and answers the
 * first folder's copy that exists on disk.
 */
#include "FontFiles.h"

#include <QFileInfo>

namespace {

// Folders of the Liberation fonts: Debian's fonts-liberation, then fonts-liberation2.
const char *const kFolders[] = {"/usr/share/fonts/truetype/liberation/",
                                "/usr/share/fonts/truetype/liberation2/"};

// Indexed by style, so the order must stay regular, bold, italic, bold italic.
const char *const kStyles[4] = {"Regular", "Bold", "Italic", "BoldItalic"};

struct Twin
{
    const char *family;
    const char *liberation;
};

const Twin kTwins[] = {
    {"CourierNew", "LiberationMono"},
    {"TimesNewRoman", "LiberationSerif"},
    {"Arial", "LiberationSans"},
};

} // namespace

QString FontFiles::trueTypeFile(const QByteArray &family, qint32 style)
{
    // Keeps the style inside kStyles, which is indexed without a further check.
    if (style < 0 || style > 3)
        return QString();
    for (const Twin &twin : kTwins) {
        if (family != twin.family)
            continue;
        // For "CourierNew" in style 1 this gives "LiberationMono-Bold.ttf".
        const QString file = QString::fromLatin1(twin.liberation) + QLatin1Char('-') +
                             QString::fromLatin1(kStyles[style]) + QStringLiteral(".ttf");
        for (const char *folder : kFolders) {
            const QString path = QString::fromLatin1(folder) + file;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return QString();
}
