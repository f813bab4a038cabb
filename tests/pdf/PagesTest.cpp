// Pages and content streams, form objects, and the order of calls the writer holds its callers to.
#include "clsPDFCreator.h"

#include "AppError.h"
#include "PdfTestSupport.h"

#include <functional>

namespace {

using PagesTest = PdfWriterTest;

// Symbol has no installed TrueType program, so each of these fonts takes two numbers, as a font with
// metrics only does.
TEST_F(PagesTest, EachPageTakesThreeNumbersInOrder)
{
    // The first free number is 5, so the two fonts take 5 to 8. Page 1 gets 9 for the page, 10 for
    // its content and 11 for the content's length; page 2 gets 12 to 14. /Size is the highest
    // number plus one, 15.
    open();
    pdf.LoadFont(QStringLiteral("S1"), QStringLiteral("Symbol"), 0);
    pdf.LoadFont(QStringLiteral("S2"), QStringLiteral("Symbol"), 1);
    EXPECT_EQ(pdf.Pages(), 0);
    EXPECT_EQ(pdf.BeginPage(), 1);
    pdf.EndPage();
    EXPECT_EQ(pdf.BeginPage(), 2);
    pdf.EndPage();
    EXPECT_EQ(pdf.Pages(), 2);
    const QByteArray bytes = finish();

    EXPECT_EQ(objectBody(bytes, 9), "<<\r/Type /Page\r/Parent 3 0 R\r/Contents 10 0 R\r>>\r\n");
    EXPECT_TRUE(objectBody(bytes, 10).startsWith("<< /Length 11 0 R /Filter /FlateDecode >>\rstream\r\n"));
    // A page with nothing on it still has a content stream, which inflates to nothing. Its length
    // is not 0, because deflating no data still gives a few bytes.
    EXPECT_EQ(streamData(bytes, 10), "");
    EXPECT_EQ(objectBody(bytes, 11), QByteArray::number(rawStreamData(bytes, 10).size()) + "\r\n");
    EXPECT_EQ(objectBody(bytes, 12), "<<\r/Type /Page\r/Parent 3 0 R\r/Contents 13 0 R\r>>\r\n");
    EXPECT_TRUE(objectBody(bytes, 3).contains("\r/Count 2\r"));
    EXPECT_TRUE(objectBody(bytes, 3).contains("\r/Kids [9 0 R 12 0 R  ]\r"));
    EXPECT_TRUE(bytes.contains("/Size 15\r"));
}

// An embedded TrueType font reserves a third number for its program, written when the file closes.
TEST_F(PagesTest, EmbeddedFontsReserveANumberForTheirProgram)
{
    // The fonts take 5 to 7 and 8 to 10. The second number of each is the font descriptor, which
    // points to the third, so the page starts at 11.
    open();
    pdf.LoadFont(QStringLiteral("Fnt0"), QStringLiteral("Courier New"), 1);
    pdf.LoadFont(QStringLiteral("Fnt1"), QStringLiteral("Times New Roman"), 0);
    pdf.BeginPage();
    pdf.EndPage();
    const QByteArray bytes = finish();
    EXPECT_TRUE(objectBody(bytes, 6).contains("/FontFile2 7 0 R"));
    EXPECT_TRUE(objectBody(bytes, 9).contains("/FontFile2 10 0 R"));
    EXPECT_EQ(pageObjects(bytes), QList<int>{11});
    EXPECT_TRUE(objectBody(bytes, 10).contains("/Filter /FlateDecode"));
}

// The stream holds every item with its line end, deflated; its length counts the deflated bytes, and
// a line end of its own separates them from "endstream".
TEST_F(PagesTest, StreamIsDeflatedAndItsLengthCountsTheDeflatedBytes)
{
    open();
    pdf.BeginPage();
    pdf.SetColorStroke(0);
    pdf.EndPage();
    const QByteArray bytes = finish();
    // The page is object 5, its content 6 and the length 7. The raw bytes are needed here because
    // the length counts them and not the inflated text.
    const QByteArray packed = rawStreamData(bytes, 6);
    EXPECT_EQ(objectBody(bytes, 6),
              "<< /Length 7 0 R /Filter /FlateDecode >>\rstream\r\n" + packed + "\r\nendstream\r\n");
    EXPECT_EQ(streamData(bytes, 6), "0 G\r\n");
    EXPECT_EQ(objectBody(bytes, 7), QByteArray::number(packed.size()) + "\r\n");
}

// A page whose operators are many times the writer's output block is still one stream, deflated
// whole: nothing of it reaches the file before the page ends.
TEST_F(PagesTest, LongPageIsOneDeflatedStream)
{
    open();
    pdf.BeginPage();
    // Each pass writes three items, "m", "l" and "S", so 60000 in all. In the last pass i is
    // 19999, and 19999 % 800 = 799.
    for (int i = 0; i < 20000; ++i) {
        pdf.MoveTo(10, float(i % 800));
        pdf.LineTo(500, float(i % 800), 1);
    }
    pdf.EndPage();
    const QByteArray bytes = finish();
    const QList<QByteArray> items = pageItems(bytes);
    ASSERT_EQ(items.size(), 3 * 20000);
    EXPECT_EQ(items[3 * 19999], "10 799 m");
    // The deflated stream must be smaller than a tenth of the text, which a stream stored without
    // compression would fail.
    EXPECT_LT(rawStreamData(bytes, 6).size() * 10, streamData(bytes, 6).size());
}

struct AutoDrawCase
{
    // Bit 2 selects the even pages and 4 the odd ones, and 8 leaves out page 1, so 4 + 8 gives 3
    // and 5. Bit 1 by itself selects nothing, but together with 2 and 4 it cancels the 8: 7 + 8
    // still draws on page 1, while 2 + 4 + 8 starts at page 2.
    qint32 options;
    QList<int> pages; // among pages 1 to 5
};

class AutoDrawTest : public PdfWriterTest, public ::testing::WithParamInterface<AutoDrawCase>
{};

TEST_P(AutoDrawTest, FormObjectIsTheFirstContentOfTheSelectedPages)
{
    open();
    pdf.StartObject(QStringLiteral("Hdr"), GetParam().options);
    pdf.SetLineWidth(1);
    pdf.EndObject();
    for (int page = 1; page <= 5; ++page) {
        pdf.BeginPage();
        // The page's width differs from the form's, so a "1 w" copied into the page instead of a
        // reference to the form would show up.
        pdf.SetLineWidth(2);
        pdf.EndPage();
    }
    const QByteArray bytes = finish();
    QList<int> drawn;
    for (int page = 1; page <= 5; ++page) {
        const QList<QByteArray> items = pageItems(bytes, page);
        // value(0) gives an empty array when a page has no items, where indexing would read out of
        // range.
        if (items.value(0) == "/Hdr Do") {
            drawn.append(page);
            EXPECT_EQ(items, (QList<QByteArray>{"/Hdr Do", "2 w"}));
        } else {
            EXPECT_EQ(items, QList<QByteArray>{"2 w"});
        }
    }
    EXPECT_EQ(drawn, GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(Options, AutoDrawTest,
                         ::testing::Values(AutoDrawCase{0, {}}, AutoDrawCase{1, {}}, AutoDrawCase{2, {2, 4}},
                                           AutoDrawCase{4, {1, 3, 5}}, AutoDrawCase{4 + 8, {3, 5}},
                                           AutoDrawCase{2 + 4, {1, 2, 3, 4, 5}},
                                           AutoDrawCase{2 + 4 + 8, {2, 3, 4, 5}},
                                           AutoDrawCase{7, {1, 2, 3, 4, 5}},
                                           AutoDrawCase{7 + 8, {1, 2, 3, 4, 5}}));

// ---- form objects ---------------------------------------------------------------------------------

TEST_F(PagesTest, FormObjectIsAStreamWithTheCropBoxAndAnIdentityMatrix)
{
    // Four Symbol fonts take 5 to 12 and the standard font 13. The forms then get 14 and 16, each
    // followed by its length object.
    open();
    pdf.LoadFont(QStringLiteral("F1"), QStringLiteral("Symbol"), 0);
    pdf.LoadFont(QStringLiteral("F2"), QStringLiteral("Symbol"), 0);
    pdf.LoadFont(QStringLiteral("F3"), QStringLiteral("Symbol"), 0);
    pdf.LoadFont(QStringLiteral("F4"), QStringLiteral("Symbol"), 0);
    pdf.LoadFontStandard(QStringLiteral("F5"), QStringLiteral("Courier New"), 1);
    pdf.StartObject(QStringLiteral("CodFiscAnno"), 0);
    pdf.EndObject();
    pdf.StartObject(QStringLiteral("CodFisc2"), 0);
    pdf.SetColorStroke(0);
    pdf.EndObject();
    pdf.BeginPage();
    // A form is recorded once and drawn by name: two calls leave two short references in the page
    // and no copy of its operators.
    pdf.DrawObject(QStringLiteral("CodFisc2"));
    pdf.DrawObject(QStringLiteral("CodFisc2"));
    pdf.EndPage();
    const QByteArray bytes = finish();

    EXPECT_EQ(
        objectBody(bytes, 14),
        "<<\r/Type /XObject\r/Subtype /Form\r/FormType 1\r/Name /CodFiscAnno\r"
        "/BBox [0 0 595.2 842]\r/Matrix [1 0 0 1 0 0]\r/Length 15 0 R /Filter /FlateDecode >>\rstream\r\n" +
            rawStreamData(bytes, 14) + "\r\nendstream\r\n");
    EXPECT_EQ(streamData(bytes, 14), "");
    EXPECT_EQ(objectBody(bytes, 15), QByteArray::number(rawStreamData(bytes, 14).size()) + "\r\n");
    EXPECT_EQ(streamData(bytes, 16), "0 G\r\n");
    EXPECT_EQ(objectBody(bytes, 17), QByteArray::number(rawStreamData(bytes, 16).size()) + "\r\n");
    // Both forms are listed as resources, even CodFiscAnno, which is empty and is not drawn on the
    // page.
    EXPECT_TRUE(
        objectBody(bytes, 4).contains("/XObject <<\r\r/CodFiscAnno 14 0 R \r/CodFisc2 16 0 R \r>>\r"));
    EXPECT_EQ(pageItems(bytes), (QList<QByteArray>{"/CodFisc2 Do", "/CodFisc2 Do"}));
}

// A margin of 1 cm moves each side of the box in by 28.346 points: 595.2 - 28.346 = 566.854 and
// 842 - 28.346 = 813.654.
TEST_F(PagesTest, FormObjectBoxFollowsTheMargin)
{
    pdf.setScaleMode(3);
    pdf.setMargin(1);
    open(3);
    pdf.StartObject(QStringLiteral("X"), 0);
    pdf.EndObject();
    EXPECT_TRUE(objectBody(finish(), 5).contains("\r/BBox [28.346 28.346 566.854 813.654]\r"));
}

// Before the first page nothing is measured: text recorded in a form object then begins at x
// whatever its alignment, as the headers of the prints expect.
TEST_F(PagesTest, TextInAFormObjectBeforeTheFirstPageIsNotShifted)
{
    open();
    pdf.LoadFont(QStringLiteral("Fnt3"), QStringLiteral("Courier New"), 0);
    pdf.StartObject(QStringLiteral("Hdr"), 0);
    float x = 100;
    pdf.DrawText(x, 700, QStringLiteral("ANNO"), QStringLiteral("Fnt3"), 12, 1, 0);
    pdf.EndObject();
    // The caller's x is left at 100 and the same 100 is written as the text position. The font
    // took 5 to 7, so the form is object 8.
    EXPECT_EQ(x, 100.0f);
    EXPECT_EQ(itemsOf(streamData(finish(), 8)).value(2), "100 700 Td");
}

// Pages and form objects are counted apart, and each count stops at 32767, the largest signed
// 16-bit number. The refused call is not counted, so Pages() stays at 32767, or at 0 when only
// forms were made.
TEST(PdfCounts, The32768thPageOrFormObjectIsAnOverflow)
{
    for (bool pages : {true, false}) {
        // Declared before the writer, the buffer is destroyed after it and so outlives the object
        // that was given it.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        clsPDFCreator pdf;
        pdf.InitPDFFile(buffer);
        for (int i = 0; i < 32767; ++i) {
            if (pages) {
                pdf.BeginPage();
                pdf.EndPage();
            } else {
                pdf.StartObject(QStringLiteral("F"), 0);
                pdf.EndObject();
            }
        }
        try {
            // Both arms of the conditional must be void because StartObject returns nothing, hence
            // the cast on BeginPage.
            pages ? void(pdf.BeginPage()) : pdf.StartObject(QStringLiteral("F"), 0);
            FAIL() << "no overflow";
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), AppError::Overflow);
        }
        EXPECT_EQ(pdf.Pages(), pages ? 32767 : 0);
    }
}

// ---- order of calls -------------------------------------------------------------------------------

struct OrderCase
{
    const char *what;
    std::function<void(clsPDFCreator &)> before; // brings the writer to the state of the case
    std::function<void(clsPDFCreator &)> misuse; // refused, writing nothing
    std::function<void(clsPDFCreator &)> after;  // lets the file be finished
};

class CallOrderTest : public PdfWriterTest, public ::testing::WithParamInterface<OrderCase>
{};

TEST_P(CallOrderTest, IsRefusedWithoutDamagingTheFile)
{
    open();
    // With this font loaded, the text case is refused for its place outside a stream and not for
    // an unknown font name.
    pdf.LoadFont(QStringLiteral("F"), QStringLiteral("Symbol"), 0);
    GetParam().before(pdf);
    try {
        GetParam().misuse(pdf);
        FAIL() << GetParam().what << ": not refused";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::InvalidProcedureCall) << GetParam().what;
    }
    GetParam().after(pdf);
    // Closing runs qpdf over the result, so a refused call that had upset the objects or their
    // offsets would be noticed here.
    finish();
}

// Building blocks for the cases: the same lambda can prepare the state in one case and be the
// misuse in another. With none as preparation the file is open but has neither a page nor a form
// object in progress.
const auto none = [](clsPDFCreator &) {};
const auto beginPage = [](clsPDFCreator &p) { p.BeginPage(); };
const auto endPage = [](clsPDFCreator &p) { p.EndPage(); };
const auto beginForm = [](clsPDFCreator &p) { p.StartObject(QStringLiteral("O"), 0); };
const auto endForm = [](clsPDFCreator &p) { p.EndObject(); };

// Pages and form objects cannot nest, in either order. Fonts and images are loaded while neither
// is open, whereas text, paths and placed objects need one of them open. The file can be closed
// only when both have ended.
INSTANTIATE_TEST_SUITE_P(
    Misuses, CallOrderTest,
    ::testing::Values(
        OrderCase{"EndPage with no page", none, endPage, none},
        OrderCase{"EndPage in a form object", beginForm, endPage, endForm},
        OrderCase{"BeginPage in a page", beginPage, beginPage, endPage},
        OrderCase{"BeginPage in a form object", beginForm, beginPage, endForm},
        OrderCase{"StartObject in a page", beginPage, beginForm, endPage},
        OrderCase{"StartObject in a form object", beginForm, beginForm, endForm},
        OrderCase{"EndObject with no form object", none, endForm, none},
        OrderCase{"EndObject in a page", beginPage, endForm, endPage},
        OrderCase{"LoadFont in a page", beginPage,
                  [](clsPDFCreator &p) { p.LoadFont(QStringLiteral("G"), QStringLiteral("Arial"), 0); },
                  endPage},
        OrderCase{
            "LoadFontStandard in a form object", beginForm,
            [](clsPDFCreator &p) { p.LoadFontStandard(QStringLiteral("G"), QStringLiteral("Arial"), 0); },
            endForm},
        OrderCase{"LoadImgFromArray in a page", beginPage,
                  [](clsPDFCreator &p) {
                      // Three bytes are the right size for a 1 by 1 colour image of 24 bits, so
                      // the open page is the only reason to refuse the call.
                      p.LoadImgFromArray(QStringLiteral("I"), QByteArray(3, 'x'), QByteArray(), 1, 1, 24, 0);
                  },
                  endPage},
        OrderCase{"ClosePDFFile with a page open", beginPage, [](clsPDFCreator &p) { p.ClosePDFFile(); },
                  endPage},
        OrderCase{"ClosePDFFile with a form object open", beginForm,
                  [](clsPDFCreator &p) { p.ClosePDFFile(); }, endForm},
        OrderCase{"text outside a stream", none,
                  [](clsPDFCreator &p) {
                      float x = 0;
                      p.DrawText(x, 0, QStringLiteral("a"), QStringLiteral("F"), 10, 0, 0);
                  },
                  none},
        OrderCase{"a path outside a stream", none, [](clsPDFCreator &p) { p.MoveTo(1, 1); }, none},
        OrderCase{"a text state outside a stream", none,
                  [](clsPDFCreator &p) { p.SetTextHorizontalScaling(120); }, none},
        OrderCase{"DrawObject outside a stream", none,
                  [](clsPDFCreator &p) { p.DrawObject(QStringLiteral("O")); }, none},
        OrderCase{"DrawImg outside a stream", none,
                  [](clsPDFCreator &p) { p.DrawImg(QStringLiteral("I"), 0, 0, 1, 1); }, none}));

// Uses its own writer instead of the fixture, and calls it first with no output set. The three
// refusals, a failed ClosePDFFile among them, do not keep InitPDFFile from working afterwards.
TEST(PdfCallOrder, NothingCanBeWrittenBeforeInitPDFFileOrAfterClosePDFFile)
{
    clsPDFCreator pdf;
    EXPECT_THROW(pdf.BeginPage(), AppError);
    EXPECT_THROW(pdf.LoadFontStandard(QStringLiteral("F"), QStringLiteral("Arial"), 0), AppError);
    EXPECT_THROW(pdf.ClosePDFFile(), AppError);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    pdf.InitPDFFile(buffer);
    pdf.ClosePDFFile();
    // Kept for comparison: the calls refused after closing must not add or change a byte.
    const QByteArray closed = buffer.data();
    EXPECT_THROW(pdf.BeginPage(), AppError);
    EXPECT_THROW(pdf.ClosePDFFile(), AppError);
    EXPECT_EQ(buffer.data(), closed);
    expectQpdfClean(closed);
}

} // namespace
