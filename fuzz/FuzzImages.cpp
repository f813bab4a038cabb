// The PDF writer's images: a bitmap file of any content, and an image handed over as arrays with
// any sizes, are either written or refused with the program's own error.
#include "AppError.h"
#include "FuzzSupport.h"
#include "clsPDFCreator.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    clsPDFCreator pdf;
    pdf.InitPDFFile(out);
    const qint32 colorSpace = bytes.isEmpty() ? 0 : bytes[0] & 1;
    try {
        pdf.LoadImgFromBMPFile(QStringLiteral("Bmp"), fuzzFile(bytes, ".bmp"), colorSpace);
    } catch (const AppError &) {
    }
    // The first bytes give the sizes and depth of the arrays; the rest is split between pixels and
    // palette.
    if (bytes.size() >= 6) {
        const qint32 width = qint8(bytes[1]);
        const qint32 height = qint8(bytes[2]);
        const quint8 bits = quint8(bytes[3]);
        const int paletteSize = uchar(bytes[4]) * 4;
        const QByteArray rest = bytes.mid(6);
        try {
            pdf.LoadImgFromArray(QStringLiteral("Arr"), rest.mid(paletteSize), rest.left(paletteSize), width,
                                 height, bits, colorSpace);
        } catch (const AppError &) {
        }
    }
    try {
        pdf.BeginPage();
        pdf.EndPage();
        pdf.ClosePDFFile();
    } catch (const AppError &) {
    }
    return 0;
}
