// Images of the PDF writer: bitmap files, pixel arrays, ASCII85 data and placing an image.
#include "clsPDFCreator.h"

#include "AppError.h"
#include "PdfTestSupport.h"
#include "TestPaths.h"

namespace {

// Only joins the name to the fixture folder. The file need not exist, which MissingFileIsAnError
// relies on.
QString bitmap(const char *name)
{
    return testPaths::source(QStringLiteral("tests/fixtures/pdf/")) + QLatin1String(name);
}

using ImageTest = PdfWriterTest;

// With no font loaded the first free object number is 5: the image takes 5 and its length 6. A row
// of 3 pixels has 9 bytes, which a bitmap file pads to 12; the fill is dropped, leaving 2 * 9 =
// 18. The line end before "endstream" is not counted.
TEST_F(ImageTest, ColourBitmapOf24BitsBecomesRgbRowsWithoutFill)
{
    open();
    ASSERT_TRUE(pdf.LoadImgFromBMPFile(QStringLiteral("Foto"), bitmap("rgb24_3x2.bmp"), 0));
    const QByteArray bytes = finish();
    EXPECT_EQ(objectBody(bytes, 5),
              "<<\r/Type /XObject\r/Subtype /Image\r/Name /Foto\r/Width 3\r/Height 2\r\n"
              "/BitsPerComponent 8\r/ColorSpace /DeviceRGB\r/Length 6 0 R\r\n>>\rstream\r\n" +
                  QByteArray::fromHex("ff000000ff000000ffffffff000000808080") + "\rendstream\r\n");
    EXPECT_EQ(objectBody(bytes, 6), "18\r\n");
    EXPECT_TRUE(objectBody(bytes, 4).contains("/XObject <<\r/Foto 5 0 R \r\r>>"));
}

// White reaches 262.65, so the three colour weights add up to 262.65 / 255 = 1.03. That is why
// white needs the cap and why grey 128 becomes 131.84, rounded to 132.
TEST_F(ImageTest, GreyBitmapOf24BitsHasOneCappedLevelPerPixel)
{
    open();
    ASSERT_TRUE(pdf.LoadImgFromBMPFile(QStringLiteral("Foto"), bitmap("rgb24_3x2.bmp"), 1));
    const QByteArray bytes = finish();
    EXPECT_TRUE(objectBody(bytes, 5).contains("/ColorSpace /DeviceGray\r"));
    // red 84, green 150, blue 28, white 255 (262.65 capped), black 0, grey 128 -> 132
    EXPECT_EQ(streamData(bytes, 5), QByteArray::fromHex("54961cff0084") + '\r');
    EXPECT_EQ(objectBody(bytes, 6), "6\r\n");
}

// An indexed image takes three object numbers, for the image, its length and its palette, so the
// first load gets 5 to 7 and the second 8 to 10. The grey load has one palette byte an entry
// instead of three.
TEST_F(ImageTest, OneBitBitmapKeepsPackedRowsAndAnIndexedPalette)
{
    open();
    ASSERT_TRUE(pdf.LoadImgFromBMPFile(QStringLiteral("M"), bitmap("mono1_33x2.bmp"), 0));
    ASSERT_TRUE(pdf.LoadImgFromBMPFile(QStringLiteral("G"), bitmap("mono1_33x2.bmp"), 1));
    const QByteArray bytes = finish();
    // 33 pixels: a stride of 8 bytes, 5 of them pixel data.
    EXPECT_TRUE(
        objectBody(bytes, 5).contains("/BitsPerComponent 1\r/ColorSpace [/Indexed /DeviceRGB 1 7 0 R]\r"
                                      "/Length 6 0 R\r\n"));
    EXPECT_EQ(streamData(bytes, 5), QByteArray::fromHex("aaaaaaaa800000000080") + '\r');
    EXPECT_EQ(objectBody(bytes, 7),
              "<</Length 6 >>\rstream\r\n" + QByteArray::fromHex("ff0000ffffff") + "\rendstream\r\n");
    // The palette entry blue 0, green 0, red 255 is the grey level 84.
    EXPECT_TRUE(objectBody(bytes, 8).contains("[/Indexed /DeviceGray 1 10 0 R]"));
    EXPECT_EQ(streamData(bytes, 10), QByteArray::fromHex("54ff") + '\r');
}

TEST_F(ImageTest, FourAndEightBitBitmapsNameTheirPaletteObject)
{
    open();
    // Each standard font takes a single object number, so the first image starts at 18.
    for (int i = 0; i < 13; ++i) // objects 5 to 17
        pdf.LoadFontStandard(QStringLiteral("F%1").arg(i), QStringLiteral("Arial"), 0);
    ASSERT_TRUE(pdf.LoadImgFromBMPFile(QStringLiteral("Q"), bitmap("pal4_3x2.bmp"), 1)); // 18, 19, 20
    ASSERT_TRUE(pdf.LoadImgFromBMPFile(QStringLiteral("P"), bitmap("pal8_2x2.bmp"), 0)); // 21, 22, 23
    const QByteArray bytes = finish();
    EXPECT_TRUE(objectBody(bytes, 18).contains(
        "/BitsPerComponent 4\r/ColorSpace [/Indexed /DeviceGray 15 20 0 R]\r"));
    // 3 pixels of 4 bits fill one and a half bytes, so each row has 2 bytes and its last half byte
    // is padding.
    EXPECT_EQ(streamData(bytes, 18), QByteArray::fromHex("0120fed0") + '\r');
    EXPECT_EQ(streamData(bytes, 20).size(), 16 + 1);
    EXPECT_TRUE(
        objectBody(bytes, 21).contains("/BitsPerComponent 8\r/ColorSpace [/Indexed /DeviceRGB 255 23 0 R]\r"
                                       "/Length 22 0 R\r\n"));
    EXPECT_EQ(objectBody(bytes, 22), "4\r\n");
    const QByteArray palette = streamData(bytes, 23);
    ASSERT_EQ(palette.size(), 768 + 1);
    // At three bytes an entry, entry 254 starts at byte 762.
    EXPECT_EQ(palette.mid(3 * 254, 3), QByteArray::fromHex("fe017f"));
    EXPECT_TRUE(objectBody(bytes, 23).startsWith("<</Length 768 >>\rstream\r\n"));
}

struct Ascii85Case
{
    QByteArray bytes;
    // Expected text without the closing "~>", which the test adds.
    QByteArray encoded;
};

class Ascii85Test : public PdfWriterTest, public ::testing::WithParamInterface<Ascii85Case>
{};

// A one-row grey image of 24 bits carries its bytes unchanged, so it shows the encoding of any data.
TEST_P(Ascii85Test, ImageDataIsEncodedAndDecodesBack)
{
    pdf.setEncodeASCII85(true);
    open();
    const QByteArray data = GetParam().bytes;
    // Grey at 24 bits takes one byte a pixel, so the width is the number of bytes and the palette
    // stays empty.
    pdf.LoadImgFromArray(QStringLiteral("A"), data, QByteArray(), int(data.size()), 1, 24, 1);
    const QByteArray bytes = finish();
    EXPECT_TRUE(objectBody(bytes, 5).contains("/Height 1\r/Filter /ASCII85Decode\r\n/BitsPerComponent 8\r"));
    EXPECT_EQ(streamData(bytes, 5), GetParam().encoded + "~>\r");
    // The length counts the "~>" but not the line end after it: "Man " gives 5 + 2 = 7.
    EXPECT_EQ(objectBody(bytes, 6), QByteArray::number(GetParam().encoded.size() + 2) + "\r\n");

    QTemporaryDir dir;
    // qpdf decodes the stream on its own, which checks the expected text as well as the writer.
    const ToolRun decoded = runTool(
        QStringLiteral("qpdf"), {QStringLiteral("--show-object=5"), QStringLiteral("--filtered-stream-data"),
                                 saveBytes(dir, QStringLiteral("a85.pdf"), bytes)});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.err.constData();
    EXPECT_EQ(decoded.out, data);
}

// Four bytes give five characters, and a shorter last group of n bytes gives n + 1. Byte ff padded
// with zeros is 4278190080, whose first two base-85 digits are both 81, and 81 + 33 is "r". The
// short form "z" stands only for a full group of four zeros, so three zeros give "!!!!".
INSTANTIATE_TEST_SUITE_P(Data, Ascii85Test,
                         ::testing::Values(Ascii85Case{"Man ", "9jqo^"},
                                           Ascii85Case{QByteArray(4, '\0'), "z"},
                                           Ascii85Case{QByteArray("\xFF", 1), "rr"},
                                           Ascii85Case{QByteArray("\x01\x02\x03", 3), "!<N?"},
                                           Ascii85Case{QByteArray(3, '\0'), "!!!!"},
                                           Ascii85Case{QByteArray("Man \0\0\0\0sure", 12), "9jqo^zF*2M7"}));

TEST_F(ImageTest, PaletteIsEncodedToo)
{
    pdf.setEncodeASCII85(true);
    open();
    // The 6 palette bytes split into "Man ", which gives "9jqo^", and two zeros, which give "!!!".
    // With "~>" that makes 8 + 2 = 10, written directly in the dictionary and not as a reference.
    pdf.LoadImgFromArray(QStringLiteral("A"), QByteArray("\x80", 1), QByteArray("Man \0\0", 6), 1, 1, 1, 0);
    const QByteArray bytes = finish();
    EXPECT_EQ(objectBody(bytes, 7),
              "<</Filter /ASCII85Decode\r/Length 10 >>\rstream\r\n9jqo^!!!~>\rendstream\r\n");
}

TEST_F(ImageTest, DrawImgPlacesTheUpperLeftCorner)
{
    // The height goes in as -50, so the image reaches from y 20 down to -30 and the first row of
    // its data lands at the bottom, which suits the bottom-up rows of a bitmap. The sequence is
    // one item because its parts are separated by CR alone and items are split at LF. No image
    // named Logo is loaded: DrawImg writes the name without looking it up.
    const QList<QByteArray> items = onePage([&] { pdf.DrawImg(QStringLiteral("Logo"), 10, 20, 100, 50); });
    EXPECT_EQ(items, QList<QByteArray>{"q\r100  0 0 -50 10 20 cm\r/Logo Do\rQ"});
}

// Such a file is answered with false, not with an exception. /Size 5 covers objects 0 to 4, so the
// failed loads used up no object number.
TEST_F(ImageTest, FileThatIsNotABitmapGivesFalseAndWritesNothing)
{
    open();
    EXPECT_FALSE(pdf.LoadImgFromBMPFile(QStringLiteral("X"), bitmap("not_a_bitmap.bmp"), 0));
    EXPECT_FALSE(pdf.LoadImgFromBMPFile(QStringLiteral("X"), bitmap("empty.bmp"), 0));
    const QByteArray bytes = finish();
    EXPECT_FALSE(bytes.contains("/XObject"));
    EXPECT_TRUE(bytes.contains("/Size 5\r"));
}

// Unlike a file that is not a bitmap, a missing one throws. The writer stays usable afterwards, as
// finish() shows.
TEST_F(ImageTest, MissingFileIsAnError)
{
    open();
    try {
        pdf.LoadImgFromBMPFile(QStringLiteral("X"), bitmap("no_such_file.bmp"), 0);
        FAIL() << "accepted";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_TRUE(e.description().contains(QStringLiteral("no_such_file.bmp")));
    }
    finish();
}

class BadBitmapTest : public PdfWriterTest, public ::testing::WithParamInterface<const char *>
{};

// Every header value is checked against the file before it is used: a damaged bitmap, or one of a
// kind the writer does not read, is refused with an error naming the file, and nothing is written.
TEST_P(BadBitmapTest, IsRefusedWithAClearError)
{
    open();
    try {
        pdf.LoadImgFromBMPFile(QStringLiteral("X"), bitmap(GetParam()), 0);
        FAIL() << GetParam() << " accepted";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), 321);
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Immagine non valida (")));
        EXPECT_TRUE(e.description().contains(QLatin1String(GetParam()))) << e.description().toStdString();
    }
    const QByteArray bytes = finish();
    EXPECT_FALSE(bytes.contains("/XObject"));
}

// Each string both names the fixture and must appear in the error text.
INSTANTIATE_TEST_SUITE_P(Fixtures, BadBitmapTest,
                         ::testing::Values("truncated_header.bmp", "truncated_pixels.bmp", "depth16.bmp",
                                           "compressed_rle8.bmp", "top_down.bmp", "v5_header.bmp",
                                           "palette_overlaps_pixels.bmp", "zero_width.bmp"));

// At 24 bits, colour needs width * height * 3 bytes and grey needs width * height. A palette needs
// 3 bytes an entry for colour and 1 for grey.
struct BadArrayCase
{
    const char *what;
    QByteArray pixels;
    QByteArray palette;
    qint32 width, height;
    quint8 bits;
    qint32 colorSpace;
};

class BadArrayTest : public PdfWriterTest, public ::testing::WithParamInterface<BadArrayCase>
{};

// Pixel and palette buffers must match the image they describe, or the file would hold a broken image.
TEST_P(BadArrayTest, IsRefused)
{
    const BadArrayCase &c = GetParam();
    open();
    try {
        pdf.LoadImgFromArray(QStringLiteral("X"), c.pixels, c.palette, c.width, c.height, c.bits,
                             c.colorSpace);
        FAIL() << c.what << ": accepted";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), 321) << c.what;
    }
    EXPECT_FALSE(finish().contains("/XObject"));
}

// A 1 by 2 colour image needs 6 bytes, so both 5 and 2 are refused. A 1-bit palette has 2 entries:
// 6 bytes for colour, so 3 are too few, and 2 for grey, so 6 are too many. With width 0 the empty
// buffer matches the zero pixels, so the width must be refused for itself.
INSTANTIATE_TEST_SUITE_P(
    Buffers, BadArrayTest,
    ::testing::Values(BadArrayCase{"16 bits", QByteArray(8, 0), QByteArray(), 2, 2, 16, 0},
                      BadArrayCase{"no width", QByteArray(), QByteArray(), 0, 2, 24, 0},
                      BadArrayCase{"short pixels", QByteArray(5, 0), QByteArray(), 1, 2, 24, 0},
                      BadArrayCase{"grey pixels for colour", QByteArray(2, 0), QByteArray(), 1, 2, 24, 0},
                      BadArrayCase{"short palette", QByteArray(1, 0), QByteArray(3, 0), 2, 1, 1, 0},
                      BadArrayCase{"colour palette for grey", QByteArray(2, 0), QByteArray(6, 0), 2, 2, 1,
                                   1}));

} // namespace
