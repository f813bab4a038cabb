// Images of clsPDFCreator.
#include "clsPDFCreator.h"

#include "AppError.h"
#include "Cp1252.h"

#include <QFile>

#include <cmath>

namespace {

// Loads images into the PDF as objects of their own and places them on pages. LoadImgFromBMPFile
// has readBitmapFile check and unpack a bitmap, then hands the buffers to LoadImgFromArray, which
// callers may also use directly. That method checks the buffer sizes again, writes the image, its
// length and, up to 8 bits, its palette, and records the name in m_imageResources. Loading needs
// all streams closed, while DrawImg needs one open and refers to the image by the same name. Rows
// stay in bottom-up order throughout, and DrawImg turns them upright.
constexpr qint32 kFileNotFound = 53;
constexpr qint32 kInvalidFileFormat = 321;

// Builds the error without throwing it; the callers throw. The first argument is a file path or an
// image name, whichever the caller has.
AppError badImage(const QString &what, const QString &reason)
{
    return AppError(kInvalidFileFormat, QStringLiteral("Immagine non valida (%1): %2").arg(what, reason),
                    QStringLiteral("clsPDFCreator"));
}

// The bytes go through uchar because a plain char above 127 may be negative and would spread its
// sign over the higher bits. The caller must ensure that four bytes exist at the offset.
quint32 le32(const QByteArray &d, int at)
{
    return quint32(uchar(d[at])) | (quint32(uchar(d[at + 1])) << 8) | (quint32(uchar(d[at + 2])) << 16) |
           (quint32(uchar(d[at + 3])) << 24);
}

quint16 le16(const QByteArray &d, int at)
{
    return quint16(uchar(d[at]) | (uchar(d[at + 1]) << 8));
}

// The grey level of a colour; the weights add up to 1.03, hence the cap.
char greyOf(int red, int green, int blue)
{
    const double level = std::nearbyint(0.33 * red + 0.59 * green + 0.11 * blue);
    // White shows the cap at work: 255 x 1.03 = 262.65 is rounded to 263 and stored as 255.
    return char(level > 255 ? 255 : int(level));
}

// Shared by the file reader and LoadImgFromArray, so both accept the same depths; 16 and 32 bits
// are refused.
bool supportedDepth(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 24;
}

} // namespace

// Reads an uncompressed bottom-up bitmap with a 40-byte information header and 1, 4, 8 or 24 bits
// per pixel. False when the file is not a bitmap at all; every header value is checked against the
// file before it is used, and a bitmap that is damaged or of another kind is refused with an error.
bool clsPDFCreator::readBitmapFile(const QString &path, QByteArray &pixels, QByteArray &palette,
                                   qint32 &width, qint32 &height, quint8 &bitsPerPixel, qint32 colorSpace)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(kFileNotFound,
                       QStringLiteral("Impossibile aprire il file %1: %2").arg(path, file.errorString()),
                       QStringLiteral("clsPDFCreator"));
    // 14 bytes of file header plus 40 of information header; the fixed offsets read below all lie
    // within them.
    const QByteArray header = file.read(54);
    // Without the BM mark the answer is false, not an error; once the mark is there, each further
    // defect found throws.
    if (header.size() < 2 || !header.startsWith("BM"))
        return false;
    if (header.size() < 54)
        throw badImage(path, QStringLiteral("intestazione incompleta"));
    const quint32 dataOffset = le32(header, 10);
    const quint32 infoSize = le32(header, 14);
    const qint32 w = qint32(le32(header, 18));
    const qint32 h = qint32(le32(header, 22));
    const int bits = le16(header, 28);
    const quint32 compression = le32(header, 30);
    if (infoSize != 40)
        throw badImage(path, QStringLiteral("intestazione di %1 byte non supportata").arg(infoSize));
    if (!supportedDepth(bits))
        throw badImage(path, QStringLiteral("profondità di %1 bit non supportata").arg(bits));
    if (compression != 0)
        throw badImage(path, QStringLiteral("immagine compressa non supportata"));
    // A negative height marks rows stored top to bottom, which would come out upside down because
    // DrawImg expects the bottom row first.
    if (h < 0)
        throw badImage(path, QStringLiteral("righe dall'alto in basso non supportate"));
    if (w <= 0 || h == 0)
        throw badImage(path, QStringLiteral("dimensioni %1 x %2 non valide").arg(w).arg(h));
    // The palette must be complete for the depth: 2, 16 or 256 entries of four bytes. At 8 bits
    // the pixel data can therefore start no earlier than byte 54 + 1024 = 1078.
    const quint64 paletteEntries = bits <= 8 ? (1u << bits) : 0;
    if (dataOffset < 54 + 4 * paletteEntries)
        throw badImage(path, QStringLiteral("tavolozza incompleta o dati fuori posto"));
    // Bytes that carry pixels in a row, against the stride, which is padded to a multiple of four:
    // 5 pixels of 24 bits take 15 bytes in a stride of 16.
    const quint64 dataBytes = (quint64(bits) * quint64(w) + 7) / 8;
    const quint64 stride = 4 * ((quint64(bits) * quint64(w) + 31) / 32);
    // The largest width and height still fit this 64-bit product. Checking it against the file
    // size first keeps a false header from causing a huge allocation below.
    if (quint64(dataOffset) + stride * quint64(h) > quint64(file.size()))
        throw badImage(path, QStringLiteral("dati dell'immagine incompleti"));

    palette.clear();
    if (paletteEntries) {
        // The file position is still just behind the header, where the palette begins. Each entry
        // is stored as blue, green, red and an unused byte.
        const QByteArray entries = file.read(qint64(4 * paletteEntries));
        for (quint64 i = 0; i < paletteEntries; ++i) {
            const int blue = uchar(entries[int(4 * i)]);
            const int green = uchar(entries[int(4 * i + 1)]);
            const int red = uchar(entries[int(4 * i + 2)]);
            // One entry becomes three bytes in colour or one in grey, the sizes that
            // LoadImgFromArray demands: 768 or 256 bytes for 256 entries.
            if (colorSpace == 0) {
                palette.append(char(red));
                palette.append(char(green));
                palette.append(char(blue));
            } else {
                palette.append(greyOf(red, green, blue));
            }
        }
    }
    // The pixel data may start later than the end of the palette, so the position is set
    // explicitly.
    if (!file.seek(dataOffset))
        throw badImage(path, QStringLiteral("dati dell'immagine incompleti"));
    const QByteArray data = file.read(qint64(stride * quint64(h)));
    if (quint64(data.size()) != stride * quint64(h))
        throw badImage(path, QStringLiteral("dati dell'immagine incompleti"));

    pixels.clear();
    if (bits == 24) {
        pixels.reserve(qsizetype(quint64(w) * quint64(h) * (colorSpace == 0 ? 3 : 1)));
        for (qint32 row = 0; row < h; ++row) {
            // Advancing by the stride skips the padding at the end of each row.
            const char *p = data.constData() + quint64(row) * stride;
            for (qint32 x = 0; x < w; ++x, p += 3) {
                const int blue = uchar(p[0]), green = uchar(p[1]), red = uchar(p[2]);
                if (colorSpace == 0) {
                    pixels.append(char(red));
                    pixels.append(char(green));
                    pixels.append(char(blue));
                } else {
                    pixels.append(greyOf(red, green, blue));
                }
            }
        }
    } else {
        pixels.reserve(qsizetype(dataBytes * quint64(h)));
        // Palette indexes are copied still packed, as PDF packs them the same way; only the row
        // padding is dropped.
        for (qint32 row = 0; row < h; ++row)
            pixels.append(data.constData() + quint64(row) * stride, qsizetype(dataBytes));
    }
    width = w;
    height = h;
    bitsPerPixel = quint8(bits);
    return true;
}

bool clsPDFCreator::LoadImgFromBMPFile(const QString &Name, const QString &FileName, qint32 ColorSpace)
{
    // Checked before the file is touched, so a call out of order fails without reading anything.
    requireNoStream("LoadImgFromBMPFile");
    QByteArray pixels, palette;
    qint32 width = 0, height = 0;
    quint8 bits = 0;
    if (!readBitmapFile(FileName, pixels, palette, width, height, bits, ColorSpace))
        return false;
    LoadImgFromArray(Name, pixels, palette, width, height, bits, ColorSpace);
    return true;
}

void clsPDFCreator::LoadImgFromArray(const QString &Name, const QByteArray &ImgBuf,
                                     const QByteArray &ImgColor, qint32 ImgWidth, qint32 ImgHeight,
                                     quint8 ImgBPP, qint32 ColorSpace)
{
    requireNoStream("LoadImgFromArray");
    // The buffers must describe the image that the dictionary announces.
    if (!supportedDepth(ImgBPP))
        throw badImage(Name, QStringLiteral("profondità di %1 bit non supportata").arg(ImgBPP));
    if (ImgWidth <= 0 || ImgHeight <= 0)
        throw badImage(Name, QStringLiteral("dimensioni %1 x %2 non valide").arg(ImgWidth).arg(ImgHeight));
    const quint64 components = ColorSpace == 0 ? 3 : 1;
    // A 24-bit image in grey holds one byte per pixel: a row of 10 pixels takes 30 bytes in colour
    // and 10 in grey. At 1 bit the row is rounded up to 2 whole bytes.
    const quint64 rowBytes =
        ImgBPP == 24 ? quint64(ImgWidth) * components : (quint64(ImgBPP) * quint64(ImgWidth) + 7) / 8;
    if (quint64(ImgBuf.size()) != rowBytes * quint64(ImgHeight))
        throw badImage(Name, QStringLiteral("%1 byte di dati invece di %2")
                                 .arg(ImgBuf.size())
                                 .arg(rowBytes * quint64(ImgHeight)));
    // A 4-bit colour image needs exactly 16 x 3 = 48 palette bytes. At 24 bits ImgColor is not
    // looked at.
    const quint64 paletteBytes = ImgBPP <= 8 ? (quint64(1) << ImgBPP) * components : 0;
    if (ImgBPP <= 8 && quint64(ImgColor.size()) != paletteBytes)
        throw badImage(
            Name, QStringLiteral("tavolozza di %1 byte invece di %2").arg(ImgColor.size()).arg(paletteBytes));

    const QByteArray name = cp1252::encode(Name);
    const QByteArray colorSpace = ColorSpace == 0 ? "DeviceRGB" : "DeviceGray";
    // The dictionary names the length as image + 1 and the palette as image + 2 before either
    // exists, so no other object may be begun between these three and their order must stay.
    const qint32 image = beginIndirectObj();
    QByteArray item = "<<\r/Type /XObject\r/Subtype /Image\r/Name /" + name + "\r/Width " +
                      QByteArray::number(ImgWidth) + "\r/Height " + QByteArray::number(ImgHeight);
    if (m_encodeASCII85)
        item += "\r/Filter /ASCII85Decode";
    writeLine(item);
    if (ImgBPP == 24) {
        writeLine("/BitsPerComponent 8\r/ColorSpace /" + colorSpace + "\r/Length " +
                  QByteArray::number(image + 1) + " 0 R");
    } else {
        // Indexed takes the highest valid index, not the number of entries: 15 for 4 bits.
        writeLine("/BitsPerComponent " + QByteArray::number(ImgBPP) + "\r/ColorSpace [/Indexed /" +
                  colorSpace + ' ' + QByteArray::number((1 << ImgBPP) - 1) + ' ' +
                  QByteArray::number(image + 2) + " 0 R]\r/Length " + QByteArray::number(image + 1) + " 0 R");
    }
    writeLine(">>\rstream");
    const QByteArray data = m_encodeASCII85 ? ascii85Encode(ImgBuf) : ImgBuf;
    // The line break before endstream is not part of the data and is not counted in the length.
    put(data);
    writeLine("\rendstream");
    endIndirectObj();
    m_imageResources += '/' + name + ' ' + QByteArray::number(image) + " 0 R \r";

    beginIndirectObj();
    // The size as written, thus after any ASCII85 encoding.
    putInteger(data.size());
    endItem();
    endIndirectObj();

    if (ImgBPP <= 8) {
        // The palette is an object of its own with its own filter; its size is known beforehand
        // and stands directly in the dictionary.
        const QByteArray lookup = m_encodeASCII85 ? ascii85Encode(ImgColor) : ImgColor;
        beginIndirectObj();
        writeLine(QByteArray("<<") + (m_encodeASCII85 ? "/Filter /ASCII85Decode\r" : "") + "/Length " +
                  QByteArray::number(lookup.size()) + " >>\rstream");
        put(lookup);
        writeLine("\rendstream");
        endIndirectObj();
    }
}

void clsPDFCreator::DrawImg(const QString &Name, float DestX, float DestY, float ImgWidth, float ImgHeight)
{
    requireStream("DrawImg");
    // The saved graphics state confines the matrix to this image.
    put("q\r");
    putNumber(toPoints(ImgWidth));
    // The minus sign joins the height that follows and flips the unit square in which PDF draws an
    // image. With DestY 700 and height 50 in points, the first stored row ends up at 650, the
    // bottom, and the last at 700.
    put("  0 0 -");
    putNumber(toPoints(ImgHeight));
    put(" ", 1);
    putNumber(toPoints(DestX));
    put(" ", 1);
    putNumber(toPoints(DestY));
    put(" cm\r/");
    put(cp1252::encode(Name));
    writeLine(" Do\rQ");
}

QByteArray clsPDFCreator::ascii85Encode(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() / 4 * 5 + 8);
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        const quint32 v =
            (quint32(p[i]) << 24) | (quint32(p[i + 1]) << 16) | (quint32(p[i + 2]) << 8) | p[i + 3];
        // ASCII85 shortens a full group of four zero bytes to a single z.
        if (v == 0) {
            out.append('z');
            continue;
        }
        char digits[5];
        quint32 rest = v;
        // Base 85 digits are found from the last to the first, then shifted to start at '!': the
        // bytes 0, 0, 0, 1 become !!!!".
        for (int d = 4; d >= 0; --d) {
            digits[d] = char('!' + rest % 85);
            rest /= 85;
        }
        out.append(digits, 5);
    }
    if (i < n) {
        const qsizetype tail = n - i;
        quint32 v = 0;
        // The remaining one to three bytes are padded with zeros on the right, but only tail + 1
        // digits are kept, which tells the decoder how many bytes are real. The single byte 65
        // gives 5l. The z form is not used here, since it stands for four bytes.
        for (qsizetype k = 0; k < 4; ++k)
            v = (v << 8) | (k < tail ? p[i + k] : 0);
        char digits[5];
        for (int d = 4; d >= 0; --d) {
            digits[d] = char('!' + v % 85);
            v /= 85;
        }
        out.append(digits, tail + 1);
    }
    // The end mark is written even for empty input.
    out.append("~>");
    return out;
}
