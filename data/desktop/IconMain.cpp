// Writes the program icon as the PNG files of the desktop's icon theme: <folder>/<size>/vek2015.png.
#include "Images.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

// Makes one PNG for each size on the command line and stops at the first failure, leaving the
// files already written in place.
int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <size>...\n", argv[0]);
        return 2;
    }
    // Qt reads this variable while the application object is built, so it must be set before;
    // pixmaps then work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        // Text that is not a number gives 0, which the check below refuses before any folder is
        // made.
        const int size = QByteArray(argv[i]).toInt();
        const QString dir = folder + u'/' + QString::number(size);
        if (size <= 0 || !QDir().mkpath(dir) ||
            !images::programIconPixmap(size).save(dir + QStringLiteral("/vek2015.png"), "PNG")) {
            std::fprintf(stderr, "cannot write the icon of size %s in %s\n", argv[i], qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
