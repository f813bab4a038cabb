// Graphics state operators and paths of the PDF writer.
#include "clsPDFCreator.h"

#include "AppError.h"
#include "PdfTestSupport.h"

namespace {

using GraphicsTest = PdfWriterTest;

// The low three bits combine: 1 strokes, 2 closes the path and 4 fills. Closing with a stroke
// gives "h" and then "S", but closing with both fill and stroke gives the single operator "b".
struct PaintCase
{
    qint32 options;
    QList<QByteArray> painting;
};

class PaintTest : public PdfWriterTest, public ::testing::WithParamInterface<PaintCase>
{};

TEST_P(PaintTest, OptionsBecomePaintingOperators)
{
    const QList<QByteArray> items = onePage([&] { pdf.LineTo(1, 2, GetParam().options); });
    EXPECT_EQ(items, QList<QByteArray>{"1 2 l"} + GetParam().painting);
}

// Options 6 give a plain "f" with no "h", because filling closes an open path by itself.
INSTANTIATE_TEST_SUITE_P(Options, PaintTest,
                         ::testing::Values(PaintCase{0, {}}, PaintCase{1, {"S"}}, PaintCase{2, {"h"}},
                                           PaintCase{3, {"h", "S"}}, PaintCase{4, {"f"}}, PaintCase{5, {"B"}},
                                           PaintCase{6, {"f"}}, PaintCase{7, {"b"}},
                                           // Only the three low bits count.
                                           PaintCase{8 + 1, {"S"}}));

// Thirteen calls leave nine items: the caps 3 and -1, the join 5 and the miter limit 0.5 lie
// outside what PDF allows and are dropped without an error. Scale mode 3 takes lengths in
// centimetres, so 1 becomes 72 / 2.54 = 28.346 points.
TEST_F(GraphicsTest, StateOperatorsAndTheValuesTheyIgnore)
{
    const QList<QByteArray> items = onePage(
        [&] {
            // Two zero lengths give an empty dash array, which is a solid line.
            pdf.SetDash(0, 0);
            pdf.SetDash(1, 0.5f);
            pdf.SetLineWidth(0.05f);
            pdf.SetLineCap(1);
            pdf.SetLineCap(3);
            pdf.SetLineCap(-1);
            pdf.SetLineJoin(2);
            pdf.SetLineJoin(5);
            pdf.SetMiterLimit(0.5f);
            pdf.SetMiterLimit(10); // a ratio: not converted
            // A negative colour is a grey level over 255: -255 gives 1 and -128 gives 0.502.
            pdf.SetColorFill(-255);
            pdf.SetColorFill(-128);
            // A positive colour holds red in its lowest byte, then green, then blue: 0, 128 and
            // 255 become 0, 0.502 and 1.
            pdf.SetColorFill(0 + 128 * 256 + 255 * 65536);
        },
        3);
    EXPECT_EQ(items, (QList<QByteArray>{"[ ] 0 d", "[28.346 14.173] 0 d", "1.417 w", "1 J", "2 j", "10 M",
                                        "1 g", "0.502 g", "0 0.502 1 rg"}));
}

TEST_F(GraphicsTest, ColourBelowMinus255IsAnOverflowAndWritesNothing)
{
    const QList<QByteArray> items = onePage([&] {
        // ADD_FAILURE does not return, so one accepted value does not hide the others. -256 is the
        // first value past the grey range.
        for (qint32 value : {-256, -300, -65536}) {
            try {
                pdf.SetColorStroke(value);
                ADD_FAILURE() << value << " accepted";
            } catch (const AppError &e) {
                EXPECT_EQ(e.number(), AppError::Overflow);
            }
        }
    });
    EXPECT_TRUE(items.isEmpty());
}

// A length beyond single precision once in points is an overflow, never a number the file cannot hold.
TEST_F(GraphicsTest, LengthBeyondSinglePrecisionIsAnOverflow)
{
    const QList<QByteArray> items = onePage(
        [&] {
            try {
                // 3e38 still fits a float, whose largest value is about 3.4e38; times 28.346 it is
                // about 8.5e39, so it is the conversion to points that overflows.
                pdf.SetLineWidth(3e38f);
                ADD_FAILURE() << "accepted";
            } catch (const AppError &e) {
                EXPECT_EQ(e.number(), AppError::Overflow);
            }
        },
        3);
    EXPECT_TRUE(items.isEmpty());
}

TEST_F(GraphicsTest, PlainRectangle)
{
    // Rectangle takes the radius by reference, so it needs a variable. A radius of 0 gives the
    // single operator "re" instead of lines and curves.
    float radius = 0;
    const QList<QByteArray> items = onePage([&] { pdf.Rectangle(1, 2, 3, 4, 1, radius); }, 3);
    EXPECT_EQ(items, (QList<QByteArray>{"n", "28.346 56.693 85.039 113.386 re", "S"}));
}

// The radius is cut to half the shorter side: 5 on a 2 by 1 rectangle becomes 0.5. Control points
// lie 0.55 of the radius beyond each straight side, so the first curve leaves 1.5 towards 1.5 +
// 0.55 * 0.5 = 1.775.
TEST_F(GraphicsTest, RoundedRectangleClampsTheRadiusAndGivesItBack)
{
    float radius = 5;
    const QList<QByteArray> items = onePage([&] { pdf.Rectangle(0, 0, 2, 1, 5, radius); });
    EXPECT_EQ(radius, 0.5f);
    EXPECT_EQ(items, (QList<QByteArray>{"n", "0.5 0 m", "1.5 0 l", "1.775 0 2 0.225 2 0.5 c", "2 0.5 l",
                                        "2 0.775 1.775 1 1.5 1 c", "0.5 1 l", "0.225 1 0 0.775 0 0.5 c",
                                        "0 0.5 l", "0 0.225 0.225 0 0.5 0 c", "B"}));
}

// The path starts at the lowest point and runs counterclockwise, with 0.55 of the radius as the
// control distance.
TEST_F(GraphicsTest, CircleIsFourCurves)
{
    const QList<QByteArray> items = onePage([&] { pdf.DrawCircle(0, 0, 1, 1); });
    EXPECT_EQ(items, (QList<QByteArray>{"0 -1 m", "0.55 -1 1 -0.55 1 0 c", "1 0.55 0.55 1 0 1 c",
                                        "-0.55 1 -1 0.55 -1 0 c", "-1 -0.55 -0.55 -1 0 -1 c", "S"}));
}

struct ArcCase
{
    const char *what;
    // Angles are in degrees. The ratio scales the vertical radius before the rotation turns the
    // point about the centre.
    float start, end, ratio, rotate;
    // 0 leaves the arc open and -1 joins both ends to the centre. Arc may change it through its
    // reference: a fill turns 0 into -1.
    qint16 pie;
    qint16 step;
    qint32 options;
    QList<QByteArray> items;
    qint16 pieAfter;
};

class ArcTest : public PdfWriterTest, public ::testing::WithParamInterface<ArcCase>
{};

TEST_P(ArcTest, IsAPolyline)
{
    const ArcCase &c = GetParam();
    qint16 pie = c.pie;
    const QList<QByteArray> items =
        onePage([&] { pdf.Arc(0, 0, 10, c.start, c.end, c.ratio, pie, c.rotate, c.step, c.options); });
    EXPECT_EQ(items, c.items) << c.what;
    EXPECT_EQ(pie, c.pieAfter) << c.what;
}

// Every path starts with a move to the centre. An open arc then moves to its first point, while a
// pie draws a line to it and ends with a line back to the centre. The end angle is included: 0 to
// 90 by 45 gives 10 0, 7.071 7.071 and 0 10. In the last case 90 degrees gives 0 5 after the ratio
// and -5 0 after the turn.
INSTANTIATE_TEST_SUITE_P(
    Arcs, ArcTest,
    ::testing::Values(
        ArcCase{"arc only",
                0,
                90,
                1,
                0,
                0,
                45,
                1,
                {"n", "0 0 m", "10 0 m", "10 0 l", "7.071 7.071 l", "0 10 l", "S"},
                0},
        ArcCase{"a fill makes it a pie",
                0,
                90,
                1,
                0,
                0,
                45,
                5,
                {"n", "0 0 m", "10 0 l", "7.071 7.071 l", "0 10 l", "0 0 l", "B"},
                -1},
        ArcCase{"a pie without fill",
                0,
                90,
                1,
                0,
                -1,
                90,
                1,
                {"n", "0 0 m", "10 0 l", "0 10 l", "0 0 l", "S"},
                -1},
        ArcCase{"a negative step counts down",
                90,
                0,
                1,
                0,
                0,
                -45,
                1,
                {"n", "0 0 m", "0 10 m", "0 10 l", "7.071 7.071 l", "10 0 l", "S"},
                0},
        ArcCase{"a start past the end draws no point", 90, 0, 1, 0, 0, 45, 1, {"n", "0 0 m", "S"}, 0},
        ArcCase{"ratio and rotation",
                0,
                90,
                0.5f,
                90,
                0,
                90,
                1,
                {"n", "0 0 m", "0 10 m", "0 10 l", "-5 0 l", "S"},
                0}));

// Angles so large that a step of 1 degree no longer moves the single-precision counter: the arc
// stops after its first point instead of looping for ever.
TEST_F(GraphicsTest, ArcWhoseCounterCannotAdvanceStops)
{
    qint16 pie = 0;
    // Floats near 1e8 lie 8 apart, so adding 1 gives the same number again.
    const QList<QByteArray> items = onePage([&] { pdf.Arc(0, 0, 10, 1e8f, 2e8f, 1, pie, 0, 1, 1); });
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0], "n");
    EXPECT_TRUE(items[2].endsWith(" m"));
    EXPECT_TRUE(items[3].endsWith(" l"));
    EXPECT_EQ(items[4], "S");
}

// A step of 0 would loop for ever; the arc is refused before anything is written.
TEST_F(GraphicsTest, ArcWithStepZeroIsRefused)
{
    const QList<QByteArray> items = onePage([&] {
        qint16 pie = 0;
        try {
            pdf.Arc(0, 0, 10, 0, 90, 1, pie, 0, 0, 1);
            ADD_FAILURE() << "accepted";
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), AppError::InvalidProcedureCall);
        }
        // An operator after the refusal shows that the page is still usable and that not even the
        // opening "n" was written.
        pdf.SetLineWidth(1);
    });
    EXPECT_EQ(items, QList<QByteArray>{"1 w"});
}

} // namespace
