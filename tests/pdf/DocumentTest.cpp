// File structure of the PDF writer: header, information dictionary, catalog, resources, page tree,
// cross-reference table, trailer, numbers and units, file names and failures to create a file.
#include "clsPDFCreator.h"

#include "AppError.h"
#include "PdfTestSupport.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <clocale>

namespace {

using DocumentTest = PdfWriterTest;

// With no font, image or page, the file is just its four fixed objects: 1 information, 2 catalog,
// 3 page tree, 4 resources. Later numbers are handed out as things are added, which the object
// numbers expected in the tests below rely on.
TEST_F(DocumentTest, EmptyFileHasHeaderInformationCatalogAndAnEmptyPageTree)
{
    open();
    const QByteArray bytes = finish();

    EXPECT_TRUE(bytes.startsWith("%PDF-1.3\r\n1 0 obj\r\n"));
    // The text is compared literally, so the clock behind /CreationDate has to stand still at
    // 11:03:12 on 13 February 2015. Without setTitle a default title is written, and its own
    // parentheses are escaped.
    EXPECT_EQ(objectBody(bytes, 1),
              "<<\r/Title (\\(senza titolo\\))\r/Author (Vek)\r/Creator  (Vek)\r"
              "/Producer (Vek clsPDFCreator)\r/CreationDate (D:20150213110312+01'00')\r>>\r\n");
    EXPECT_EQ(objectBody(bytes, 2),
              "<<\r/Type /Catalog\r/Pages 3 0 R\r/PageLayout /OneColumn\r/PageMode /UseNone\r"
              "/Lang (it) \r/ViewerPreferences << /HideToolbar false /DisplayDocTitle true "
              "/HideWindowUI false >>\r>>\r\n");
    EXPECT_EQ(objectBody(bytes, 4), "<<\r/ProcSet [/PDF /Text ]\r>>\r\n");
    // The empty line before /Kids is the place where a turned page has its /Rotate entry.
    EXPECT_EQ(objectBody(bytes, 3),
              "<<\r/Type /Pages\r/Count 0\r/MediaBox [0 0 595.2 842]\r/CropBox [0 0 595.2 842]\r"
              "\r/Kids [ ]\r/Resources 4 0 R\r>>\r\n");
    // /Size is one more than the highest object number, because entry 0 of the cross-reference
    // table counts too.
    EXPECT_TRUE(bytes.contains("\r\ntrailer\r<<\r/Size 5\r/Info 1 0 R\r/Root 2 0 R\r>>\r\n"));
    EXPECT_TRUE(bytes.endsWith("%%EOF\r\r\n"));
}

TEST_F(DocumentTest, TitleIsEscapedAndWrittenInWindows1252)
{
    // Windows-1252 holds è and € in one byte each, 0xE8 and 0x80. Parentheses and the backslash
    // get a backslash in front, because a PDF string uses them as marks of its own.
    pdf.setTitle(QString::fromUtf8("Dichiarazione (copia) a\\b è €"));
    open();
    EXPECT_TRUE(objectBody(finish(), 1).contains("/Title (Dichiarazione \\(copia\\) a\\\\b \xE8 \x80)\r"));
}

TEST_F(DocumentTest, CrossReferenceEntriesAreTwentyBytesAndPointAtTheirObjects)
{
    open(3);
    pdf.LoadFontStandard(QStringLiteral("Fnt4"), QStringLiteral("Courier New"), 1);
    pdf.StartObject(QStringLiteral("Testa"), 0);
    pdf.EndObject();
    pdf.BeginPage();
    pdf.DrawObject(QStringLiteral("Testa"));
    pdf.EndPage();
    const QByteArray bytes = finish();

    // Objects 1-4, the font 5, the form object 6 and its length 7, the page 8, 9 and 10.
    const qsizetype xref = bytes.lastIndexOf("\r\nxref\r\n") + 2;
    // startxref must give the byte where the word xref begins; the search above finds the CR LF
    // before it, hence the 2 added. The 32 bytes checked next are 6 for "xref", 6 for "0 11" and
    // 20 for entry 0, line ends included.
    EXPECT_TRUE(bytes.contains("startxref\r" + QByteArray::number(xref) + "\r\n"));
    EXPECT_EQ(bytes.mid(xref, 32), "xref\r\n0 11\r\n0000000000 65535 f\r\n");
    const QList<QByteArray> lines = bytes.mid(xref).split('\n');
    for (int i = 2; i < 13; ++i)
        EXPECT_EQ(lines[i].size() + 1, 20) << i;
    const QList<qint64> offsets = xrefOffsets(bytes);
    ASSERT_EQ(offsets.size(), 11);
    // Entry 0 heads the free list and has no object, so the loop starts at 1. The 8 is the length
    // of " 0 obj" with its CR LF.
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(bytes.mid(offsets[n], QByteArray::number(n).size() + 8),
                  QByteArray::number(n) + " 0 obj\r\n")
            << n;
    EXPECT_TRUE(bytes.contains("/Size 11\r"));
}

// The page tree root and the resources of a file with one TrueType font with metrics only (Symbol,
// which has no installed program to embed) and one page.
TEST_F(DocumentTest, ResourcesAndPageTreeOfAOneFontOnePageFile)
{
    open();
    // Symbol uses up numbers 5 and 6, where the standard font of the test above took one. The page
    // is therefore object 7, followed by 8 and 9, and /Size is 10.
    pdf.LoadFont(QStringLiteral("Fnt0"), QStringLiteral("Symbol"), 0);
    pdf.BeginPage();
    pdf.EndPage();
    const QByteArray bytes = finish();

    EXPECT_EQ(objectBody(bytes, 4), "<<\r/Font <<\r/Fnt0 5 0 R \r>>\r/ProcSet [/PDF /Text ]\r>>\r\n");
    EXPECT_EQ(objectBody(bytes, 3),
              "<<\r/Type /Pages\r/Count 1\r/MediaBox [0 0 595.2 842]\r/CropBox [0 0 595.2 842]\r"
              "\r/Kids [7 0 R  ]\r/Resources 4 0 R\r>>\r\n");
    EXPECT_TRUE(bytes.contains("xref\r\n0 10\r\n"));
    EXPECT_TRUE(bytes.contains("/Size 10\r"));
}

TEST_F(DocumentTest, ImagesAndFormObjectsAreListedUnderXObject)
{
    open();
    // One pixel of 24 bits needs the three bytes given here. The image uses up numbers 5 and 6, so
    // the form object gets 7. It is the image that brings the three /Image names into /ProcSet; a
    // form object alone does not.
    pdf.LoadImgFromArray(QStringLiteral("Logo"), QByteArray(3, '\x10'), QByteArray(), 1, 1, 24, 0);
    pdf.StartObject(QStringLiteral("CodFisc2"), 0);
    pdf.EndObject();
    const QByteArray bytes = finish();
    EXPECT_EQ(objectBody(bytes, 4), "<<\r/ProcSet [/PDF /Text /ImageB /ImageC /ImageI ]\r"
                                    "/XObject <<\r/Logo 5 0 R \r\r/CodFisc2 7 0 R \r>>\r>>\r\n");
}

TEST_F(DocumentTest, FormObjectsWithoutImagesLeaveAnEmptyLineUnderXObject)
{
    open();
    pdf.StartObject(QStringLiteral("CodFisc2"), 0);
    pdf.EndObject();
    // The list of images closes with a line end of its own, which remains when the list is empty.
    // The form object now gets 5, the first free number.
    EXPECT_EQ(objectBody(finish(), 4),
              "<<\r/ProcSet [/PDF /Text ]\r/XObject <<\r\r/CodFisc2 5 0 R \r>>\r>>\r\n");
}

TEST_F(DocumentTest, TurnedPagesKeepTheMediaBoxAndMarginSetsTheCropBox)
{
    pdf.setScaleMode(3);
    // In scale mode 3 the margin is 1 cm, or 28.346 points, taken off each side: 595.2 - 28.346 =
    // 566.854 and 842 - 28.346 = 813.654. Turning the page adds /Rotate and does not swap width
    // and height in either box.
    pdf.setMargin(1);
    pdf.setOrientation(1);
    open(3);
    const QByteArray root = objectBody(finish(), 3);
    EXPECT_TRUE(
        root.contains("\r/MediaBox [0 0 595.2 842]\r/CropBox [28.346 28.346 566.854 813.654]\r/Rotate 90\r"))
        << root.constData();
}

struct PaperCase
{
    qint32 scaleMode;
    // Runs after the scale mode is set and before the file is opened, so it can set a paper code
    // or free lengths in the case's own unit.
    std::function<void(clsPDFCreator &)> set;
    const char *mediaBox;
};

class PaperTest : public PdfWriterTest, public ::testing::WithParamInterface<PaperCase>
{};

TEST_P(PaperTest, SetsTheMediaBox)
{
    pdf.setScaleMode(GetParam().scaleMode);
    GetParam().set(pdf);
    open(GetParam().scaleMode);
    const QByteArray root = objectBody(finish(), 3);
    // Both brackets are part of the searched text, so a box with further digits, such as 792.5 for
    // 792, does not match.
    EXPECT_TRUE(root.contains(QByteArray("/MediaBox [") + GetParam().mediaBox + "]")) << root.constData();
}

// The first case sets nothing and shows the default size. The last one sets the width alone, so
// its height stays at the default 842 while the width becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PaperTest,
    ::testing::Values(PaperCase{0, [](clsPDFCreator &) {}, "0 0 595.2 842"},
                      PaperCase{0, [](clsPDFCreator &p) { p.setPaperSize(1); }, "0 0 842 1190.5"},
                      PaperCase{0, [](clsPDFCreator &p) { p.setPaperSize(2); }, "0 0 612 792"},
                      PaperCase{0, [](clsPDFCreator &p) { p.setPaperSize(3); }, "0 0 612 864"},
                      // An unknown code keeps the size set before it.
                      PaperCase{0,
                                [](clsPDFCreator &p) {
                                    p.setPaperSize(2);
                                    p.setPaperSize(9);
                                },
                                "0 0 612 792"},
                      PaperCase{2,
                                [](clsPDFCreator &p) {
                                    // Scale mode 2 counts in millimetres: 210 / 25.4 * 72 =
                                    // 595.276 and 297 / 25.4 * 72 = 841.89. This is slightly off
                                    // the default 595.2 by 842, which is a fixed pair of numbers.
                                    p.setPaperWidth(210);
                                    p.setPaperHeight(297);
                                },
                                "0 0 595.276 841.89"},
                      PaperCase{1,
                                [](clsPDFCreator &p) {
                                    // Scale mode 1 counts in inches: 8.5 * 72 = 612 and 11 * 72 =
                                    // 792.
                                    p.setPaperWidth(8.5f);
                                    p.setPaperHeight(11);
                                },
                                "0 0 612 792"},
                      // A scale mode outside 0 to 3 turns every length into 0.
                      PaperCase{7, [](clsPDFCreator &p) { p.setPaperWidth(100); }, "0 0 0 842"}));

// Numbers: 3 decimals at most, ties to the even neighbour on the value as held, no trailing zeros, a
// point whatever the locale, at most 7 significant digits for single precision and 15 for double.
struct NumberCase
{
    float value;
    const char *text;
};

class SingleNumberTest : public PdfWriterTest, public ::testing::WithParamInterface<NumberCase>
{};

TEST_P(SingleNumberTest, IsWrittenAs)
{
    const QList<QByteArray> items = onePage([&] { pdf.SetLineWidth(GetParam().value); });
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0], QByteArray(GetParam().text) + " w");
}

// 0.0625 and 0.1875 are exact in binary, so they are true ties: the first goes down to 0.062, the
// second up to 0.188, each to the even digit. -0.0001 rounds to zero and must lose its minus sign.
// 12345.678 has eight digits, so the limit of seven leaves two decimals.
INSTANTIATE_TEST_SUITE_P(Values, SingleNumberTest,
                         ::testing::Values(NumberCase{595.2000122f, "595.2"},
                                           NumberCase{28.3464565f, "28.346"}, NumberCase{-1.5f, "-1.5"},
                                           NumberCase{100.0f, "100"}, NumberCase{0.02f, "0.02"},
                                           NumberCase{0.0625f, "0.062"}, NumberCase{0.1875f, "0.188"},
                                           NumberCase{-0.0001f, "0"}, NumberCase{12345.678f, "12345.68"},
                                           NumberCase{0.0f, "0"}));

struct ColourCase
{
    // Zero or a negative value is a grey level, written with G: -128 gives 128 / 255 = 0.502. A
    // positive value holds red in the lowest byte, then green, then blue, and is written with RG:
    // 0x7F0000 is blue 127 / 255 = 0.498.
    qint32 rgb;
    const char *stroke;
};

class ColourNumberTest : public PdfWriterTest, public ::testing::WithParamInterface<ColourCase>
{};

TEST_P(ColourNumberTest, IsWrittenAs)
{
    const QList<QByteArray> items = onePage([&] { pdf.SetColorStroke(GetParam().rgb); });
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0], GetParam().stroke);
}

INSTANTIATE_TEST_SUITE_P(Values, ColourNumberTest,
                         ::testing::Values(ColourCase{0, "0 G"}, ColourCase{-255, "1 G"},
                                           ColourCase{-128, "0.502 G"}, ColourCase{255, "1 0 0 RG"},
                                           ColourCase{128, "0.502 0 0 RG"}, ColourCase{0x00FF00, "0 1 0 RG"},
                                           ColourCase{0x7F0000, "0 0 0.498 RG"},
                                           // Bits above the blue byte are dropped.
                                           ColourCase{0x01000080, "0.502 0 0 RG"}));

TEST_F(DocumentTest, NumbersKeepTheirPointUnderADecimalCommaLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // The name is copied into a string because a later setlocale call may overwrite the text
    // behind the returned pointer.
    const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    bool commaLocale = false;
    // Which locales exist depends on the machine. The first name that setlocale accepts is in
    // force from then on; a refused name changes nothing.
    for (const char *name : {"it_IT.UTF-8", "it_IT.utf8", "it_IT", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            commaLocale = true;
            break;
        }
    const QList<QByteArray> items = onePage([&] { pdf.MoveTo(1.5f, 2.25f); }, 3);
    // Both locales are put back before the checks, because a failing ASSERT leaves the function at
    // once and would pass the Italian settings on to later tests.
    std::setlocale(LC_NUMERIC, oldNumeric.c_str());
    QLocale::setDefault(before);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0], "42.52 63.78 m");
    // The skip comes last so that the result under Qt's Italian locale has been checked in either
    // case.
    if (!commaLocale)
        GTEST_SKIP() << "no decimal-comma C locale installed; checked under Qt's Italian locale only";
}

struct UnitCase
{
    qint32 scaleMode;
    float value;
    const char *points;
};

class UnitTest : public PdfWriterTest, public ::testing::WithParamInterface<UnitCase>
{};

TEST_P(UnitTest, ConvertsToPoints)
{
    const QList<QByteArray> items = onePage([&] { pdf.MoveTo(GetParam().value, 0); }, GetParam().scaleMode);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0], QByteArray(GetParam().points) + " 0 m");
}

// Modes 0 to 3 are points, inches, millimetres and centimetres; mode 4 is out of range and gives
// 0. The case of 28 cm shows that rounding comes after the conversion: 28 * 72 / 2.54 = 793.701,
// whereas 28 times the rounded 28.346 would give 793.688.
INSTANTIATE_TEST_SUITE_P(Modes, UnitTest,
                         ::testing::Values(UnitCase{0, 72, "72"}, UnitCase{1, 1, "72"},
                                           UnitCase{2, 25.4f, "72"}, UnitCase{3, 2.54f, "72"},
                                           UnitCase{3, 1, "28.346"}, UnitCase{3, 28, "793.701"},
                                           UnitCase{4, 10, "0"}));

// ---- files ----------------------------------------------------------------------------------------

struct NameCase
{
    QDateTime time;
    int digit;
    const char *ending;
};

class GeneratedNameTest : public ::testing::TestWithParam<NameCase>
{
protected:
    // The environment is shared by all writers, so it is reset after each case. Otherwise later
    // tests would keep the fixed clock and digit and a folder that has been deleted.
    void TearDown() override { clsPDFCreator::environment() = clsPDFCreator::Environment(); }
};

TEST_P(GeneratedNameTest, IsMadeOfYearTimeAndDigitAndIsGivenBack)
{
    QTemporaryDir dir;
    clsPDFCreator::Environment &env = clsPDFCreator::environment();
    env.folder = dir.path();
    env.clock = [] { return GetParam().time; };
    env.randomDigit = [] { return GetParam().digit; };
    QString name;
    {
        clsPDFCreator pdf;
        // The name goes in empty, and InitPDFFile fills the caller's variable with the one it
        // makes up.
        pdf.InitPDFFile(name);
        pdf.ClosePDFFile();
    }
    EXPECT_EQ(
        name.toStdString(),
        (dir.path() + QStringLiteral("/vek_2015_prn_") + QLatin1String(GetParam().ending)).toStdString());
    EXPECT_EQ(filePdf, name);
    ASSERT_TRUE(QFileInfo::exists(name));
    expectQpdfClean(name);
}

// The ending is day, hour, minute, second and digit read as one decimal number and written in
// hexadecimal. Day 13 at 11:03:12 with digit 7 is 131103127, or 7D07997. On day 1 the leading zero
// drops out: 010000050 becomes 9896B2, a shorter name.
INSTANTIATE_TEST_SUITE_P(
    Stamps, GeneratedNameTest,
    ::testing::Values(NameCase{QDateTime(QDate(2015, 3, 13), QTime(11, 3, 12)), 7, "7D07997.pdf"},
                      NameCase{QDateTime(QDate(2015, 4, 1), QTime(0, 0, 5)), 0, "9896B2.pdf"},
                      NameCase{QDateTime(QDate(2015, 12, 31), QTime(23, 59, 59)), 9, "129E3AAF.pdf"}));

TEST(PdfFile, GivenNameIsUsedAndTheFileAppearsOnlyWhenClosed)
{
    QTemporaryDir dir;
    QString name = dir.filePath(QStringLiteral("stampa.pdf"));
    const QString given = name;
    clsPDFCreator pdf;
    pdf.InitPDFFile(name);
    EXPECT_EQ(name, given);
    // The global filePdf takes the name as soon as the file is begun, so at this point it names a
    // file that does not exist yet.
    EXPECT_EQ(filePdf, given);
    pdf.BeginPage();
    pdf.EndPage();
    EXPECT_FALSE(QFileInfo::exists(given));
    pdf.ClosePDFFile();
    ASSERT_TRUE(QFileInfo::exists(given));
    expectQpdfClean(given);
}

// A print that stops half-way (an error between InitPDFFile and ClosePDFFile) leaves no broken file.
TEST(PdfFile, UnfinishedFileIsNotLeftBehind)
{
    QTemporaryDir dir;
    QString name = dir.filePath(QStringLiteral("interrotta.pdf"));
    {
        clsPDFCreator pdf;
        pdf.InitPDFFile(name);
        pdf.BeginPage();
    }
    // Hidden files are listed too, so a work file with a leading dot would also fail the test.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A file that cannot be created is reported to the caller, which stops the print with a message.
TEST(PdfFile, FileThatCannotBeCreatedIsReportedAsAnError)
{
    QTemporaryDir dir;
    // filePdf may still hold a name from an earlier test, so it is compared with its former value
    // and not with an empty string. A failed start must leave it alone.
    const QString before = filePdf;
    // The folder "manca" is never created, which is what makes creating the file fail.
    QString name = dir.filePath(QStringLiteral("manca/stampa.pdf"));
    clsPDFCreator pdf;
    try {
        pdf.InitPDFFile(name);
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), 75);
        EXPECT_TRUE(e.description().contains(name)) << e.description().toStdString();
    }
    EXPECT_EQ(filePdf, before);
    EXPECT_FALSE(QFileInfo::exists(name));
    // The writer holds no file afterwards: closing is refused, not written anywhere.
    EXPECT_THROW(pdf.ClosePDFFile(), AppError);
}

// A one-page file stays in the file object's buffer until it is closed: on a full disk the close
// fails with the cause, and the earlier file of that name stays whole.
TEST(PdfFile, AFullDiskKeepsTheEarlierFileAndSaysTheCause)
{
    FullDisk disk;
    if (!disk.ready())
        GTEST_SKIP() << disk.reason().toStdString();
    QString name = disk.path(QStringLiteral("stampa.pdf"));
    QFile old(name);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("%PDF-1.3 earlier print");
    old.close();
    // The disk is filled after the earlier print is written and closed; the other way round there
    // would be no room for that file.
    disk.fill();
    clsPDFCreator pdf;
    pdf.InitPDFFile(name);
    pdf.BeginPage();
    pdf.EndPage();
    try {
        pdf.ClosePDFFile();
        FAIL() << "the close did not fail";
    } catch (const AppError &e) {
        EXPECT_EQ(e.description(),
                  QStringLiteral("Impossibile scrivere il file '%1': il disco è pieno.").arg(name));
    }
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("%PDF-1.3 earlier print"));
}

// Opening a second file on a used writer starts a document of its own: nothing of the first one
// (pages, fonts, objects) is carried into it.
TEST_F(DocumentTest, SecondInitStartsAFreshDocument)
{
    QTemporaryDir dir;
    QString first = dir.filePath(QStringLiteral("prima.pdf"));
    pdf.InitPDFFile(first);
    pdf.LoadFontStandard(QStringLiteral("Fnt4"), QStringLiteral("Courier New"), 1);
    pdf.BeginPage();
    pdf.EndPage();
    open();
    pdf.BeginPage();
    pdf.EndPage();
    EXPECT_EQ(pdf.Pages(), 1);
    const QByteArray bytes = finish();
    // Page object 5 is the first number after the four fixed ones. A font or page carried over
    // from the first document would have pushed it higher.
    EXPECT_EQ(pageObjects(bytes), QList<int>{5});
    EXPECT_FALSE(bytes.contains("/Font"));
    // The first document was never closed, so starting the second one discards it and no file
    // appears under its name.
    EXPECT_FALSE(QFileInfo::exists(first));
}

// ---- golden file ----------------------------------------------------------------------------------

// A tiny document written byte for byte: a standard font, a TrueType font with metrics only, a form
// object drawn automatically, a page with text, a line and a box, and a small image.
TEST_F(DocumentTest, TinyDocumentMatchesTheGoldenFile)
{
    pdf.setTitle(QStringLiteral("Prova"));
    pdf.setScaleMode(3);
    pdf.setPaperSize(0);
    pdf.setMargin(0);
    open(3);
    pdf.LoadFontStandard(QStringLiteral("Fnt4"), QStringLiteral("Courier New"), 1);
    pdf.LoadFont(QStringLiteral("Sym"), QStringLiteral("Symbol"), 0);
    // The lengths are given explicitly because a QByteArray made from a plain literal ends at the
    // first zero byte, which would leave the second array empty.
    pdf.LoadImgFromArray(QStringLiteral("Img"), QByteArray("\x40\x80", 2), QByteArray("\x00\xFF", 2), 2, 2, 1,
                         1);
    pdf.StartObject(QStringLiteral("Testa"), 7);
    float x = 2;
    pdf.DrawText(x, 28, QStringLiteral("ANNO (2014)"), QStringLiteral("Fnt4"), 12, 2, 0);
    pdf.EndObject();
    pdf.BeginPage();
    pdf.SetTextHorizontalScaling(120);
    // x is set afresh, so the second text's position does not depend on what the first DrawText
    // leaves in the variable.
    x = 10.5f;
    pdf.DrawText(x, 20, QStringLiteral("abc"), QStringLiteral("Sym"), 10, 2, 0);
    pdf.SetLineWidth(0.05f);
    pdf.SetColorStroke(0);
    pdf.SetLineCap(0);
    pdf.MoveTo(1.5f, 19.5f);
    pdf.LineTo(19.5f, 19.5f, 1);
    float radius = 0;
    pdf.Rectangle(1.5f, 18, 18, 1, 1, radius);
    pdf.DrawImg(QStringLiteral("Img"), 2, 17, 1, 1);
    pdf.EndPage();
    const QByteArray bytes = finish();

    const QString golden = testPaths::source(QStringLiteral("tests/fixtures/pdf/tiny.pdf"));
    QFile file(golden);
    // A golden file that cannot be read counts as empty, so the test fails and does not pass
    // unnoticed.
    const QByteArray expected = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (bytes != expected) {
        // The actual bytes are kept in the temporary folder for comparison. One added byte early
        // in the document also shifts the offsets in the cross-reference table, so a small change
        // can show up as several differences.
        QFile out(QDir::temp().filePath(QStringLiteral("tiny-actual.pdf")));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        FAIL() << "differs from " << golden.toStdString() << "; written: " << out.fileName().toStdString();
    }
}

} // namespace
