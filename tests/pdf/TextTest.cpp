// Fonts, text and the built-in font metrics of the PDF writer.
#include "clsPDFCreator.h"

#include "AppError.h"
#include "FontMetrics.h"
#include "PdfTestSupport.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

using TextTest = PdfWriterTest;

// Fnt3 is Courier New, where each glyph is 600 thousandths of the font size wide, so expected
// lengths can be worked out by hand: ANNO at 12 points is 4 * 0.6 * 12 = 28.8 points.
const QString kFnt3 = QStringLiteral("Fnt3");

// The fonts of every print: four TrueType fonts with metrics and one standard font.
void loadPrintFonts(clsPDFCreator &pdf)
{
    // The last argument is the style: 0 regular, 1 bold, 2 italic, 3 bold italic. The names Fnt0
    // to Fnt4 are what the tests below pass to Length and DrawText, so changing a family or style
    // here changes their expected numbers.
    pdf.LoadFont(QStringLiteral("Fnt0"), QStringLiteral("Courier New"), 1);
    pdf.LoadFont(QStringLiteral("Fnt1"), QStringLiteral("Times New Roman"), 0);
    pdf.LoadFont(QStringLiteral("Fnt2"), QStringLiteral("Times New Roman"), 1);
    pdf.LoadFont(QStringLiteral("Fnt3"), QStringLiteral("Courier New"), 0);
    // Same family and style as Fnt0, but loaded as a standard font: no widths come with it, so
    // Length answers 0 for it and aligned text is not shifted.
    pdf.LoadFontStandard(QStringLiteral("Fnt4"), QStringLiteral("Courier New"), 1);
}

// ---- font objects ---------------------------------------------------------------------------------

TEST_F(TextTest, StandardFontIsABareType1DictionaryWithTheStyleSuffix)
{
    // Fonts take object numbers in the order they are loaded, from 5 on, and object 4 is the
    // resource dictionary that names them. Another load placed before these would shift every
    // number checked below.
    open();
    pdf.LoadFontStandard(QStringLiteral("Fnt4"), QStringLiteral("Courier New"), 1);
    pdf.LoadFontStandard(QStringLiteral("A"), QStringLiteral("Times New Roman"), 0);
    pdf.LoadFontStandard(QStringLiteral("B"), QStringLiteral("Arial"), 2);
    pdf.LoadFontStandard(QStringLiteral("C"), QStringLiteral("Arial"), 3);
    // A style outside 0 to 3 is accepted for a standard font and gives the bare name without a
    // suffix. LoadFont, in contrast, throws for such a style.
    pdf.LoadFontStandard(QStringLiteral("D"), QStringLiteral("Arial"), 9);
    const QByteArray bytes = finish();
    // The first font is compared whole, which also proves that no widths and no descriptor are
    // written. The others are checked only for the name and its suffix; the following /Encoding
    // makes sure that nothing else trails the name.
    EXPECT_EQ(objectBody(bytes, 5), "<< /Type /Font /Subtype /Type1 /Name /Fnt4 /BaseFont /CourierNew,Bold "
                                    "/Encoding /WinAnsiEncoding >>\r\n");
    EXPECT_TRUE(objectBody(bytes, 6).contains("/BaseFont /TimesNewRoman /Encoding"));
    EXPECT_TRUE(objectBody(bytes, 7).contains("/BaseFont /Arial,Italic /Encoding"));
    EXPECT_TRUE(objectBody(bytes, 8).contains("/BaseFont /Arial,BoldItalic /Encoding"));
    EXPECT_TRUE(objectBody(bytes, 9).contains("/BaseFont /Arial /Encoding"));
    // The lone carriage returns are part of the expected bytes. Each entry maps the name given at
    // loading to the object number of its font, in loading order.
    EXPECT_EQ(objectBody(bytes, 4),
              "<<\r/Font <<\r/Fnt4 5 0 R \r/A 6 0 R \r/B 7 0 R \r/C 8 0 R \r/D 9 0 R \r>>\r"
              "/ProcSet [/PDF /Text ]\r>>\r\n");
}

// A TrueType font takes three objects in a row: the font dictionary (5), its descriptor (6) and
// the embedded program (7), each pointing to the next by number.
TEST_F(TextTest, TrueTypeFontHasWidthsADescriptorAndAnEmbeddedProgram)
{
    open();
    pdf.LoadFont(QStringLiteral("Fnt0"), QStringLiteral("Courier New"), 1);
    const QByteArray bytes = finish();

    QByteArray widths;
    // 14 rows of 16 widths make 224 entries, one for each code from FirstChar 32 to LastChar 255.
    // Each row ends with a blank before its line break.
    for (int line = 0; line < 14; ++line)
        widths += QByteArray("600 ").repeated(16) + "\r\n";
    EXPECT_EQ(objectBody(bytes, 5),
              "<< /Type /Font \r/Subtype /TrueType\r/Name /Fnt0\r/BaseFont /CourierNew,Bold\r"
              "/FirstChar 32\r/LastChar 255\r/FontDescriptor 6 0 R\r/Encoding /WinAnsiEncoding\r"
              "/Widths [\r\n" +
                  widths + "] >>\r\n");
    // The values are those of the bold style. Against the regular style, checked further down, the
    // flags grow by 16384 (34 to 16418) and the stems from 109 to 191, while the widths stay the
    // same.
    EXPECT_EQ(
        objectBody(bytes, 6),
        "<<\r/Type /FontDescriptor\r/FontName /CourierNew,Bold\r/Flags 16418 /FontBBox [-250 -300 720 1000] "
        "/MissingWidth 600 /StemV 191 /StemH 191 /ItalicAngle 0 /CapHeight 833 /XHeight 417 /Ascent 833 "
        "/Descent -300 /Leading 133 /MaxWidth 600 /AvgWidth 600\r/FontFile2 7 0 R\r>>\r\n");
    // Only the start of the dictionary and the filter are compared, because the length and the
    // data depend on the font program that gets embedded.
    EXPECT_TRUE(objectBody(bytes, 7).startsWith("<< /Length "));
    EXPECT_TRUE(objectBody(bytes, 7).contains(" /Filter /FlateDecode >>\rstream\r\n"));
    EXPECT_TRUE(objectBody(bytes, 4).contains("/Font <<\r/Fnt0 5 0 R \r>>\r"));
}

// One row for BaseFontTest: the name and style handed to LoadFont, and what the font dictionary
// must then hold.
struct BaseFontCase
{
    const char *baseFont;
    qint32 style;
    // Family and style suffix as they stand after "/BaseFont /", up to the end of the line.
    const char *written;
    int exclamationWidth; // width of code 33, which tells the family and style apart
};

// Joins the writer fixture, which supplies pdf, open and finish, with a value parameter, so each
// row runs on a fresh document.
class BaseFontTest : public PdfWriterTest, public ::testing::WithParamInterface<BaseFontCase>
{};

// Any name but Times New Roman, Courier New and Symbol takes the Arial metrics and is written as Arial.
TEST_P(BaseFontTest, ChoosesTheMetricsFromTheName)
{
    open();
    pdf.LoadFont(QStringLiteral("F"), QString::fromLatin1(GetParam().baseFont), GetParam().style);
    const QByteArray font = objectBody(finish(), 5);
    // The closing carriage return makes the match exact. Without it, an expected "Arial" would
    // also be found in "Arial,Bold".
    EXPECT_TRUE(font.contains(QByteArray("/BaseFont /") + GetParam().written + "\r")) << font.constData();
    // 11 is the length of the searched text, line break included, so widths points at the first
    // digit of the first row.
    const qsizetype widths = font.indexOf("/Widths [\r\n") + 11;
    // Takes the first row only, up to its carriage return. That is enough for code 33, which is
    // the second entry, or the fourth for Symbol.
    const QList<QByteArray> first = font.mid(widths, font.indexOf('\r', widths) - widths).split(' ');
    // The Symbol widths begin at code 30, the others at 32, so code 33 is found at index 3 or at
    // index 1. If the row were too short, value() would give an empty array, hence 0, and the
    // check would fail without reading past the end.
    const int firstChar = QByteArray(GetParam().written).startsWith("Symbol") ? 30 : 32;
    EXPECT_EQ(first.value(33 - firstChar).toInt(), GetParam().exclamationWidth);
}

// The rows show how names are matched: case does not matter, and TimesNewRoman without blanks
// still counts as Times (333, where regular Arial has 278). Courier alone is not Courier New and
// falls to Arial, as do Verdana and MS Sans Serif.
INSTANTIATE_TEST_SUITE_P(Names, BaseFontTest,
                         ::testing::Values(BaseFontCase{"Courier New", 0, "CourierNew", 600},
                                           BaseFontCase{"courier new", 3, "CourierNew,BoldItalic", 600},
                                           BaseFontCase{"Times New Roman", 3, "TimesNewRoman,BoldItalic",
                                                        389},
                                           BaseFontCase{"TimesNewRoman", 0, "TimesNewRoman", 333},
                                           BaseFontCase{"Verdana", 1, "Arial,Bold", 333},
                                           BaseFontCase{"Courier", 1, "Arial,Bold", 333},
                                           BaseFontCase{"MS Sans Serif", 0, "Arial", 278},
                                           BaseFontCase{"Symbol", 2, "Symbol,Italic", 333}));

// A failed load must leave no trace: no object number used up and no entry in the resources, so
// that the document can still be finished.
TEST_F(TextTest, InvalidStyleFailsBeforeAnythingIsWritten)
{
    open();
    // 4 and -1 are the nearest values outside the valid range 0 to 3.
    EXPECT_THROW(pdf.LoadFont(QStringLiteral("F"), QStringLiteral("Arial"), 4), AppError);
    EXPECT_THROW(pdf.LoadFont(QStringLiteral("G"), QStringLiteral("Courier New"), -1), AppError);
    pdf.BeginPage();
    pdf.EndPage();
    const QByteArray bytes = finish();
    // 5 is the number the first font would have taken. The page getting it shows that neither
    // failed load had reserved an object.
    EXPECT_EQ(pageObjects(bytes), QList<int>{5});
    EXPECT_FALSE(bytes.contains("/Font"));
}

// ---- measuring ------------------------------------------------------------------------------------

struct LengthCase
{
    // Printed when the row fails, to tell which case it was.
    const char *what;
    std::function<void(clsPDFCreator &)> before; // called on an open page (scaling 100)
    QString text;
    QString font;
    float size;
    // Compared with a tolerance of 1e-4, since the lengths are sums of floats.
    float expected; // points
};

// Runs each LengthCase on a document of its own, so spacing or scaling set by one row cannot reach
// the next.
class LengthTest : public PdfWriterTest, public ::testing::WithParamInterface<LengthCase>
{};

// The page has to be open before anything is measured, since Length answers 0 before the first
// page.
TEST_P(LengthTest, Measures)
{
    open();
    loadPrintFonts(pdf);
    // The print fonts hold no Arial, and the row with accented letters and the euro sign needs its
    // widths.
    pdf.LoadFont(QStringLiteral("Arl"), QStringLiteral("Arial"), 0);
    pdf.BeginPage();
    // Runs after BeginPage because every page starts again with the default text state; spacing or
    // scaling set earlier would be lost.
    GetParam().before(pdf);
    EXPECT_NEAR(pdf.Length(GetParam().text, GetParam().font, GetParam().size), GetParam().expected, 1e-4)
        << GetParam().what;
    pdf.EndPage();
    finish();
}

// For the rows that measure with the default state: no spacing, scaling 100.
const auto nothing = [](clsPDFCreator &) {};

// A length is the sum of the widths / 1000 * size, plus the spacing, times the scaling. AMa in
// Times at 10 gives (722 + 889 + 444) / 1000 * 10 = 20.55, and ANNO at 120 percent gives 28.8 *
// 1.2 = 34.56. A character outside the code page is measured as the question mark written in its
// place (444), and a tab as the missing width (333), since the table holds 0 below its first code.
// Fonts without metrics give 0, not an error.
INSTANTIATE_TEST_SUITE_P(
    Texts, LengthTest,
    ::testing::Values(
        LengthCase{"empty", nothing, QString(), kFnt3, 12, 0},
        LengthCase{"Courier: 0.6 of the size", nothing, QStringLiteral("ABC"), kFnt3, 10, 18},
        LengthCase{"Times widths", nothing, QStringLiteral("AMa"), QStringLiteral("Fnt1"), 10,
                   (722 + 889 + 444) / 100.f},
        LengthCase{"Times bold", nothing, QStringLiteral("AMa"), QStringLiteral("Fnt2"), 10,
                   (722 + 944 + 500) / 100.f},
        LengthCase{"Arial accented and euro", nothing, QString::fromUtf8("èò€"), QStringLiteral("Arl"), 10,
                   16.68f},
        LengthCase{"word and character spacing",
                   [](clsPDFCreator &p) {
                       // Word spacing counts once for each blank, character spacing once for each
                       // character, the last one included: "a b" is 18 + 1 * 2 + 3 * 1 = 23
                       // points.
                       p.SetWordSpacing(2);
                       p.SetCharSpacing(1);
                   },
                   QStringLiteral("a b"), kFnt3, 10, 18 + 2 + 3},
        LengthCase{"a no-break space is not a blank", [](clsPDFCreator &p) { p.SetWordSpacing(2); },
                   QString::fromUtf8("a\u00A0b"), kFnt3, 10, 18},
        LengthCase{"horizontal scaling", [](clsPDFCreator &p) { p.SetTextHorizontalScaling(120); },
                   QStringLiteral("ANNO"), kFnt3, 12, 34.56f},
        LengthCase{"the look-up ignores case", nothing, QStringLiteral("ANNO"), QStringLiteral("fNT3"), 12,
                   28.8f},
        LengthCase{"a standard font has no metrics", nothing, QStringLiteral("ANNO"), QStringLiteral("Fnt4"),
                   12, 0},
        LengthCase{"an unknown name has no metrics", nothing, QStringLiteral("ANNO"), QStringLiteral("Fnt9"),
                   12, 0},
        LengthCase{"outside the code page counts as ?", nothing, QString::fromUtf8("Ł"),
                   QStringLiteral("Fnt1"), 10, 4.44f},
        LengthCase{"control codes count the missing width", nothing, QString(QChar(9)),
                   QStringLiteral("Fnt1"), 10, 3.33f},
        LengthCase{"escaped characters are measured as themselves", nothing, QStringLiteral("(\\)"),
                   QStringLiteral("Fnt1"), 10, (333 + 278 + 333) / 100.f}));

// The same call is made on both sides of BeginPage: loaded fonts alone are not enough for a
// length, and the answer before the page is exactly 0, not an error.
TEST_F(TextTest, TextMeasuresNothingBeforeTheFirstPage)
{
    open();
    loadPrintFonts(pdf);
    EXPECT_EQ(pdf.Length(QStringLiteral("ANNO"), kFnt3, 12), 0.0f);
    pdf.BeginPage();
    EXPECT_NEAR(pdf.Length(QStringLiteral("ANNO"), kFnt3, 12), 28.8f, 1e-4);
    pdf.EndPage();
    finish();
}

// Unit 3 is centimetres. The font size stays in points and only the result is converted: 28.8 *
// 1.2 = 34.56 points, and 34.56 / 72 * 2.54 = 1.2192 cm.
TEST_F(TextTest, LengthIsInTheCurrentUnit)
{
    open(3);
    loadPrintFonts(pdf);
    pdf.BeginPage();
    pdf.SetTextHorizontalScaling(120);
    EXPECT_NEAR(pdf.Length(QStringLiteral("ANNO"), kFnt3, 12), 1.2192f, 1e-5);
    pdf.EndPage();
    finish();
}

// ---- drawing text ---------------------------------------------------------------------------------

class DrawTextTest : public PdfWriterTest
{
protected:
    // A page in centimetres with the print fonts; answers the page's items.
    template <typename Draw> QList<QByteArray> page(Draw draw)
    {
        // Each call opens and finishes a whole document, so the drawing has to be handed in as a
        // callable and cannot follow the call.
        open(3);
        loadPrintFonts(pdf);
        pdf.BeginPage();
        // Runs between BeginPage and EndPage, so that what it writes lands in the content stream
        // of this page.
        draw();
        pdf.EndPage();
        // The content can be read only from the finished bytes. The items come back in the order
        // written, one operator with its operands in each.
        return pageItems(finish());
    }
};

// Centimetres become points by 72 / 2.54: 2 cm is 56.693 and 28 cm is 793.701. The list is
// compared whole, so no spacing, scaling or rendering operator may be written unless it was set.
TEST_F(DrawTextTest, WritesOneTextObjectAtTheGivenPoint)
{
    float x = 2;
    const QList<QByteArray> items =
        page([&] { pdf.DrawText(x, 28, QStringLiteral("ANNO"), kFnt3, 12, 0, 0); });
    EXPECT_EQ(items, (QList<QByteArray>{"BT", "/Fnt3 12 Tf", "56.693 793.701 Td", "(ANNO) Tj", "ET"}));
    // DrawText takes x by reference and may change it. Left-aligned text must leave it as it was.
    EXPECT_EQ(x, 2.0f);
}

// For 90 degrees the matrix cos, sin, -sin, cos is 0 1 -1 0, followed by the same point as in the
// unrotated case. The matrix takes the place of Td, so there are still five items.
TEST_F(DrawTextTest, RotatedTextIsPlacedByAMatrix)
{
    float x = 2;
    const QList<QByteArray> items =
        page([&] { pdf.DrawText(x, 28, QStringLiteral("ANNO"), kFnt3, 12, 0, 90); });
    ASSERT_EQ(items.size(), 5);
    // The exact text also demands that the cosine of 90 degrees, which floating point gives as a
    // tiny remainder, is written as a plain 0.
    EXPECT_EQ(items[2], "0 1 -1 0 56.693 793.701 Tm");
}

// One row for AlignTest. Alignment 1 ends the text at x, 2 centres it on x, and the other codes
// tried here, 0 and 5, start it there.
struct AlignCase
{
    const char *font;
    qint32 align;
    float x;
    float expectedX; // centimetres, after the call
    // The horizontal position in points as written in the Td operator, that is expectedX * 72 /
    // 2.54.
    const char *position;
};

// Takes the page helper from DrawTextTest and adds the row to run.
class AlignTest : public DrawTextTest, public ::testing::WithParamInterface<AlignCase>
{};

// With the scaling of every printed page (120): ANNO in Courier New at 12 points is 1.2192 cm wide.
TEST_P(AlignTest, ShiftsXAndGivesItBack)
{
    // A local copy, because DrawText writes the shifted start back into it.
    float x = GetParam().x;
    const QList<QByteArray> items = page([&] {
        pdf.SetTextHorizontalScaling(120);
        pdf.DrawText(x, 28, QStringLiteral("ANNO"), QString::fromLatin1(GetParam().font), 12,
                     GetParam().align, 0);
    });
    // Right-aligned text starts a full width to the left, 10.5 - 1.2192 = 9.2808, and centred text
    // half a width, 10.5 - 0.6096 = 9.8904. Callers that reuse x for another line have to set it
    // again.
    EXPECT_NEAR(x, GetParam().expectedX, 1e-5);
    // One item more than for plain text: the scaling operator comes first, which moves Td from
    // index 2 to index 3.
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[3], QByteArray(GetParam().position) + " 793.701 Td");
}

// Code 5 is not an error but behaves like left alignment. In points, the right-aligned row starts
// at 297.638 - 34.56 = 263.078 and the centred one at 297.638 - 17.28 = 280.358.
INSTANTIATE_TEST_SUITE_P(Codes, AlignTest,
                         ::testing::Values(AlignCase{"Fnt3", 0, 10.5f, 10.5f, "297.638"},
                                           AlignCase{"Fnt3", 1, 10.5f, 9.2808f, "263.078"},
                                           AlignCase{"Fnt3", 2, 10.5f, 9.8904f, "280.358"},
                                           AlignCase{"Fnt3", 5, 10.5f, 10.5f, "297.638"},
                                           // A standard font measures 0: the text begins at x.
                                           AlignCase{"Fnt4", 1, 10.5f, 10.5f, "297.638"},
                                           AlignCase{"Fnt4", 2, 10.5f, 10.5f, "297.638"}));

// Text passes through two steps: it is encoded in Windows-1252, where è is E8, the euro sign is 80
// and Ł has no code and turns into a question mark; and parentheses and backslashes get a
// backslash in front, since they would otherwise end or alter the PDF string.
TEST_F(DrawTextTest, TextIsEscapedAndEncodedAndTheFontNameKeptAsGiven)
{
    float x = 1;
    const QList<QByteArray> items = page([&] {
        pdf.DrawText(x, 1, QString::fromUtf8("a(b)\\c è€Ł"), QStringLiteral("fnt1"), 10.5f, 0, 0);
        pdf.DrawText(x, 1, QString(), QStringLiteral("Fnt1"), 10, 0, 0);
    });
    // Two texts of five items each: an empty string still writes a full text object, and its Tj is
    // at index 5 + 3 = 8.
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items[1], "/fnt1 10.5 Tf");
    // The question mark also ends the hexadecimal escape before it. A digit or a letter from a to
    // f in that place would be read as part of the escape.
    EXPECT_EQ(items[3], "(a\\(b\\)\\\\c \xE8\x80?) Tj");
    EXPECT_EQ(items[8], "() Tj");
}

// Seven calls leave five operators: rendering modes 3 and -1 write nothing. Mode 0 is written
// although it is the default, and a negative word spacing is passed on.
TEST_F(DrawTextTest, TextStateOperators)
{
    const QList<QByteArray> items = page([&] {
        pdf.SetCharSpacing(0.5f);
        pdf.SetWordSpacing(-1);
        pdf.SetTextHorizontalScaling(120);
        pdf.SetTextRenderingMode(0);
        pdf.SetTextRenderingMode(2);
        pdf.SetTextRenderingMode(3);
        pdf.SetTextRenderingMode(-1);
    });
    EXPECT_EQ(items, (QList<QByteArray>{"0.5 Tc", "-1 Tw", "120 Tz", "0 Tr", "2 Tr"}));
}

// The text state measured by Length starts again on every page: no spacing, scaling 100.
TEST_F(DrawTextTest, EveryPageStartsWithTheDefaultTextState)
{
    // The page helper makes a single page, and this test needs two, so it opens and finishes the
    // document itself.
    open();
    loadPrintFonts(pdf);
    pdf.BeginPage();
    // Set on the first page only. If it carried over, the 12 points expected on the second page
    // would shrink to 6 from the scaling alone.
    pdf.SetTextHorizontalScaling(50);
    pdf.SetCharSpacing(3);
    pdf.EndPage();
    pdf.BeginPage();
    EXPECT_NEAR(pdf.Length(QStringLiteral("AB"), kFnt3, 10), 12, 1e-5);
    pdf.EndPage();
    finish();
}

// ---- what readers make of the fonts ---------------------------------------------------------------

// Each kind of font gives its text back, accented letters and the euro sign included; the TrueType
// fonts are embedded, the standard font is not.
TEST(PdfFonts, ReadersFindTheTextAndTheEmbeddedFonts)
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("fonts.pdf"));
    const QString text = QString::fromUtf8("Società è però 1.234,50 € (prova)");
    {
        // The block ends the writer's life before the readers open the file.
        clsPDFCreator pdf;
        pdf.setScaleMode(3);
        pdf.InitPDFFile(path);
        loadPrintFonts(pdf);
        // Adds an italic face, which the print fonts lack, so that three families are covered.
        pdf.LoadFont(QStringLiteral("Fnt5"), QStringLiteral("Arial"), 2);
        pdf.BeginPage();
        float y = 27;
        // Each font writes its own name before the text, on a line of its own, so that a missing
        // or garbled line can be traced to its font.
        for (const char *font : {"Fnt0", "Fnt1", "Fnt2", "Fnt3", "Fnt4", "Fnt5"}) {
            float x = 2;
            pdf.DrawText(x, y, QString::fromLatin1(font) + QLatin1Char(' ') + text, QString::fromLatin1(font),
                         11, 0, 0);
            y -= 1;
        }
        pdf.EndPage();
        // Has to come before the readers run, as they need a finished file.
        pdf.ClosePDFFile();
    }
    expectQpdfClean(path);

    // The dash sends the extracted text to standard output, where runTool collects it, and -layout
    // keeps each drawn line together.
    const ToolRun text_ =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    ASSERT_EQ(text_.exitCode, 0) << text_.err.constData();
    const QString extracted = QString::fromUtf8(text_.out);
    for (const char *font : {"Fnt0", "Fnt1", "Fnt2", "Fnt3", "Fnt4", "Fnt5"})
        EXPECT_TRUE(extracted.contains(QString::fromLatin1(font) + QLatin1Char(' ') + text))
            << font << "\n"
            << text_.out.constData();

    const ToolRun fonts = runTool(QStringLiteral("pdffonts"), {path});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.err.constData();
    // Name, type, encoding and whether embedded, as pdffonts lists them.
    QList<QByteArray> listed;
    // The first two lines of the pdffonts output are headings. simplified() reduces the column
    // padding to single blanks, so the expected rows need not know the column widths.
    for (const QByteArray &line : fonts.out.split('\n').mid(2))
        listed.append(line.simplified());
    // Only the start of a row is compared, as the columns after it are of no interest here.
    // CourierNew,Bold is expected twice: once as embedded TrueType (Fnt0) and once as Type 1 that
    // is not embedded (Fnt4).
    for (const char *font : {"CourierNew,Bold TrueType WinAnsi yes", "TimesNewRoman TrueType WinAnsi yes",
                             "TimesNewRoman,Bold TrueType WinAnsi yes", "CourierNew TrueType WinAnsi yes",
                             "CourierNew,Bold Type 1 WinAnsi no", "Arial,Italic TrueType WinAnsi yes"})
        EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                                [&](const QByteArray &l) { return l.startsWith(font); }))
            << font << "\n"
            << fonts.out.constData();
}

// ---- metrics --------------------------------------------------------------------------------------

struct MetricsCase
{
    // The function that builds the metrics of one family for a style; the four families share this
    // signature, which lets one test run them all.
    FontMetrics (*build)(qint32);
    qint32 style;
    const char *baseFont;
    int sum; // of every width from the first code to 255
};

// Needs no document: the metrics are built directly, without a writer.
class MetricsSumTest : public ::testing::TestWithParam<MetricsCase>
{};

// A sum over a whole column catches a single mistyped width without repeating the table here. The
// rows of TellingRows then pin chosen codes one by one.
TEST_P(MetricsSumTest, ColumnAddsUp)
{
    const FontMetrics m = GetParam().build(GetParam().style);
    EXPECT_EQ(m.BaseFont, GetParam().baseFont);
    EXPECT_EQ(m.LastChar, 255);
    int sum = 0;
    for (int c = m.FirstChar; c <= m.LastChar; ++c)
        sum += m.Widths[size_t(c)];
    EXPECT_EQ(sum, GetParam().sum);
    // Widths is indexed by the character code itself, not by its distance from FirstChar, so the
    // entries below the first code exist and must be 0.
    for (int c = 1; c < m.FirstChar; ++c)
        EXPECT_EQ(m.Widths[size_t(c)], 0);
    // The missing width is kept both as a number and inside the descriptor text, and the two must
    // agree. The following /StemV closes the number, so that 60 is not found in 600.
    EXPECT_TRUE(
        m.DescriptorEntries.contains(" /MissingWidth " + QByteArray::number(m.MissingWidth) + " /StemV "));
}

// Courier New adds up to 224 * 600 = 134400 in each style. Arial has one sum for upright and
// italic and another for the two bold styles, Symbol has one for all four, and only Times New
// Roman differs in every style.
INSTANTIATE_TEST_SUITE_P(
    Families, MetricsSumTest,
    ::testing::Values(MetricsCase{FontMetrics::metricsCourierNew, 0, "CourierNew", 134400},
                      MetricsCase{FontMetrics::metricsCourierNew, 1, "CourierNew,Bold", 134400},
                      MetricsCase{FontMetrics::metricsCourierNew, 2, "CourierNew,Italic", 134400},
                      MetricsCase{FontMetrics::metricsCourierNew, 3, "CourierNew,BoldItalic", 134400},
                      MetricsCase{FontMetrics::metricsTimesNewRoman, 0, "TimesNewRoman", 117941},
                      MetricsCase{FontMetrics::metricsTimesNewRoman, 1, "TimesNewRoman,Bold", 122664},
                      MetricsCase{FontMetrics::metricsTimesNewRoman, 2, "TimesNewRoman,Italic", 116952},
                      MetricsCase{FontMetrics::metricsTimesNewRoman, 3, "TimesNewRoman,BoldItalic", 119280},
                      MetricsCase{FontMetrics::metricsArial, 0, "Arial", 123392},
                      MetricsCase{FontMetrics::metricsArial, 1, "Arial,Bold", 127623},
                      MetricsCase{FontMetrics::metricsArial, 2, "Arial,Italic", 123392},
                      MetricsCase{FontMetrics::metricsArial, 3, "Arial,BoldItalic", 127623},
                      MetricsCase{FontMetrics::metricsSymbol, 0, "Symbol", 132986},
                      MetricsCase{FontMetrics::metricsSymbol, 1, "Symbol,Bold", 132986},
                      MetricsCase{FontMetrics::metricsSymbol, 2, "Symbol,Italic", 132986},
                      MetricsCase{FontMetrics::metricsSymbol, 3, "Symbol,BoldItalic", 132986}));

// Widths that tell the styles apart, by code: Times New Roman 0 to 3, Arial 0 and 2, Arial 1 and 3.
TEST(FontMetricsTable, TellingRows)
{
    // Times New Roman needs four columns, while Arial needs two because its italics share the
    // upright widths. Code 65, for example, is 722 in regular Times, 611 in italic and 667 in bold
    // italic.
    const int rows[][7] = {
        {32, 250, 250, 250, 250, 278, 278},  {33, 333, 333, 333, 389, 278, 333},
        {34, 408, 555, 420, 555, 355, 474},  {39, 180, 278, 214, 278, 191, 238},
        {44, 250, 250, 250, 250, 278, 278},  {46, 250, 250, 250, 250, 278, 278},
        {48, 500, 500, 500, 500, 556, 556},  {57, 500, 500, 500, 500, 556, 556},
        {65, 722, 722, 611, 667, 667, 722},  {73, 333, 389, 333, 389, 278, 278},
        {77, 889, 944, 833, 889, 833, 833},  {87, 944, 1000, 833, 889, 944, 944},
        {97, 444, 500, 500, 500, 556, 556},  {105, 278, 278, 278, 278, 222, 278},
        {109, 778, 833, 722, 778, 833, 889}, {128, 500, 500, 500, 500, 556, 556},
        {129, 778, 778, 778, 778, 750, 750}, {160, 250, 250, 250, 250, 278, 278},
        {176, 400, 400, 400, 400, 400, 400}, {192, 722, 722, 611, 667, 667, 722},
        {200, 611, 667, 611, 667, 667, 667}, {224, 444, 500, 500, 500, 556, 556},
        {232, 444, 444, 444, 444, 556, 556}, {233, 444, 444, 444, 444, 556, 556},
        {236, 278, 278, 278, 278, 278, 278}, {242, 500, 500, 500, 500, 556, 611},
        {249, 500, 556, 500, 556, 556, 611}, {255, 500, 500, 444, 444, 500, 556},
    };
    for (const auto &row : rows) {
        const auto code = size_t(row[0]);
        // Column 0 holds the code, so the width for a style is one place further on.
        for (int style = 0; style < 4; ++style)
            EXPECT_EQ(FontMetrics::metricsTimesNewRoman(style).Widths[code], row[1 + style])
                << code << " " << style;
        EXPECT_EQ(FontMetrics::metricsArial(0).Widths[code], row[5]) << code;
        EXPECT_EQ(FontMetrics::metricsArial(2).Widths[code], row[5]) << code;
        EXPECT_EQ(FontMetrics::metricsArial(1).Widths[code], row[6]) << code;
        EXPECT_EQ(FontMetrics::metricsArial(3).Widths[code], row[6]) << code;
    }
    // Pairs of code and width. Codes 30 and 31 are listed because this family starts at 30, before
    // the others.
    const int symbol[][2] = {{30, 600},  {31, 600},  {32, 250},  {33, 333},  {34, 713},  {40, 333},
                             {45, 549},  {65, 722},  {66, 667},  {68, 612},  {70, 763},  {87, 768},
                             {97, 631},  {98, 549},  {100, 494}, {127, 600}, {160, 600}, {161, 620},
                             {176, 400}, {183, 460}, {224, 494}, {240, 600}, {242, 274}, {255, 600}};
    const FontMetrics s = FontMetrics::metricsSymbol(0);
    EXPECT_EQ(s.FirstChar, 30);
    for (const auto &row : symbol)
        EXPECT_EQ(s.Widths[size_t(row[0])], row[1]) << row[0];
    // Codes without a character in Windows-1252.
    for (int code : {127, 129, 141, 143, 144, 157}) {
        // These codes lie inside the table's range, so they have table widths of their own: bold
        // Arial gives 750 here, not its missing width of 311.
        EXPECT_EQ(FontMetrics::metricsCourierNew(0).Widths[size_t(code)], 600);
        EXPECT_EQ(FontMetrics::metricsTimesNewRoman(2).Widths[size_t(code)], 778);
        EXPECT_EQ(FontMetrics::metricsArial(1).Widths[size_t(code)], 750);
    }
}

TEST(FontMetricsTable, DescriptorsOfTheStylesThatDiffer)
{
    // The regular style is compared in full; most checks after it look only at the entries in
    // which a style stands out.
    EXPECT_EQ(
        FontMetrics::metricsCourierNew(0).DescriptorEntries,
        "/Flags 34 /FontBBox [-250 -300 720 1000] /MissingWidth 600 /StemV 109 /StemH 109 /ItalicAngle 0 "
        "/CapHeight 833 /XHeight 417 /Ascent 833 /Descent -300 /Leading 133 /MaxWidth 600 /AvgWidth 600");
    EXPECT_TRUE(
        FontMetrics::metricsTimesNewRoman(1).DescriptorEntries.contains("/FontBBox [-250 -216 1201 1000]"));
    EXPECT_TRUE(FontMetrics::metricsTimesNewRoman(1).DescriptorEntries.contains("/MaxWidth 1001 "));
    EXPECT_TRUE(FontMetrics::metricsTimesNewRoman(3).DescriptorEntries.contains(
        "/StemV 131 /StemH 131 /ItalicAngle -11"));
    const FontMetrics arial = FontMetrics::metricsArial(0), italic = FontMetrics::metricsArial(2);
    // Equal widths do not mean equal metrics: the italic style is also checked for its own missing
    // width, flags and box.
    EXPECT_EQ(italic.Widths, arial.Widths);
    EXPECT_EQ(italic.MissingWidth, 259);
    EXPECT_TRUE(
        italic.DescriptorEntries.startsWith("/Flags 96 /FontBBox [-250 -212 1134 1000] /MissingWidth 259"));
    const FontMetrics bold = FontMetrics::metricsArial(1), boldItalic = FontMetrics::metricsArial(3);
    EXPECT_EQ(bold.Widths, boldItalic.Widths);
    EXPECT_EQ(bold.MissingWidth, 311);
    EXPECT_EQ(boldItalic.MissingWidth, 311);
    // The flags (16416 and 16480, 64 apart for the italic bit) and the italic angle are the only
    // entries allowed to differ. Each side has its own values replaced by the same marks, so a
    // difference anywhere else in the text fails the comparison.
    EXPECT_EQ(QString::fromLatin1(bold.DescriptorEntries)
                  .replace(QStringLiteral("16416"), QStringLiteral("F"))
                  .replace(QStringLiteral("ItalicAngle 0"), QStringLiteral("I")),
              QString::fromLatin1(boldItalic.DescriptorEntries)
                  .replace(QStringLiteral("16480"), QStringLiteral("F"))
                  .replace(QStringLiteral("ItalicAngle -11"), QStringLiteral("I")));
    EXPECT_TRUE(FontMetrics::metricsSymbol(0).DescriptorEntries.endsWith("/AvgWidth 601"));
    EXPECT_TRUE(FontMetrics::metricsSymbol(1).DescriptorEntries.startsWith("/Flags 16390 "));
}

TEST(FontMetricsTable, StyleOutsideTheFourIsAnError)
{
    // The functions are called directly, so that each family is shown to refuse a bad style by
    // itself, whatever LoadFont does.
    for (auto build : {FontMetrics::metricsCourierNew, FontMetrics::metricsTimesNewRoman,
                       FontMetrics::metricsSymbol, FontMetrics::metricsArial}) {
        // The nearest values on either side of the valid range 0 to 3.
        EXPECT_THROW(build(4), AppError);
        EXPECT_THROW(build(-1), AppError);
    }
}

} // namespace
