// What the kit's controls share: metrics, access keys, the frame table, the drawing helpers and the
// property bag.
#include "ControlsTestSupport.h"
#include "Drawing.h"
#include "PropertyBag.h"
#include "SystemColors.h"
#include "slxLabel.h"
#include "slxModule.h"

#include <QImage>
#include <QPainter>

namespace {

// One row of the access key table: a UTF-8 caption and the key that accessKeyOf must find in it,
// an empty string when it must find none.
struct AccessKeyCase
{
    const char *caption;
    const char *key;
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the namespace
// of AccessKeyCase. A failing row is then printed as its quoted caption instead of raw bytes.
void PrintTo(const AccessKeyCase &c, std::ostream *os)
{
    *os << '"' << c.caption << '"';
}

class AccessKeyTest : public ::testing::TestWithParam<AccessKeyCase>
{};

TEST_P(AccessKeyTest, FirstAmpersandBeforeACharacter)
{
    EXPECT_EQ(accessKeyOf(QString::fromUtf8(GetParam().caption)), QString::fromUtf8(GetParam().key))
        << GetParam().caption;
}

// The key keeps the case it has in the caption, and the first mark wins: "Sal&va &Esci" gives "v".
// An ampersand followed by another one is no mark, but the second still counts for what comes
// after it, so "A&&B" gives "B" and "&&" gives nothing.
INSTANTIATE_TEST_SUITE_P(Table, AccessKeyTest,
                         ::testing::Values(AccessKeyCase{"", ""}, AccessKeyCase{"Salva", ""},
                                           AccessKeyCase{"&Salva", "S"}, AccessKeyCase{"Sal&va &Esci", "v"},
                                           AccessKeyCase{"Salva&", ""}, AccessKeyCase{"A&&B", "B"},
                                           AccessKeyCase{"&&", ""}));

// One appearance number with the edge edgeOfAppearance must return and the insets it must leave in
// its second argument.
struct EdgeCase
{
    int appearance;
    int edge;
    TextInsets insets;
};

void PrintTo(const EdgeCase &c, std::ostream *os)
{
    *os << "Appearance " << c.appearance;
}

class EdgeTest : public ::testing::TestWithParam<EdgeCase>
{};

TEST_P(EdgeTest, EdgeAndInsets)
{
    const EdgeCase &c = GetParam();
    // The nines differ from the insets of appearances 0 to 11, so a side that the function forgot
    // to set shows up as a failure.
    TextInsets in{9, 9, 9, 9};
    EXPECT_EQ(edgeOfAppearance(c.appearance, in), c.edge);
    EXPECT_EQ(in.left, c.insets.left);
    EXPECT_EQ(in.top, c.insets.top);
    EXPECT_EQ(in.right, c.insets.right);
    EXPECT_EQ(in.bottom, c.insets.bottom);
}

// In rows 0 to 9 the bottom inset is two more than the top one, in rows 10 and 11 four more.
// Appearances 8 and 10 share edge 9, and 9 and 11 share edge 6: only the insets tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Table, EdgeTest,
    ::testing::Values(EdgeCase{0, 0, {1, 1, 1, 3}}, EdgeCase{1, 0, {2, 2, 2, 4}},
                      EdgeCase{2, 5, {3, 3, 3, 5}}, EdgeCase{3, 4, {2, 2, 2, 4}},
                      EdgeCase{4, 1, {2, 2, 2, 4}}, EdgeCase{5, 10, {3, 3, 3, 5}},
                      EdgeCase{6, 2, {2, 2, 2, 4}}, EdgeCase{7, 8, {2, 2, 2, 4}},
                      EdgeCase{8, 9, {3, 3, 3, 5}}, EdgeCase{9, 6, {3, 3, 3, 5}},
                      EdgeCase{10, 9, {1, 1, 1, 5}}, EdgeCase{11, 6, {1, 1, 1, 5}},
                      // unknown values keep the left and bottom insets; top and right take the left one
                      EdgeCase{12, 0, {9, 9, 9, 9}}, EdgeCase{-1, 0, {9, 9, 9, 9}}));

// The metrics are variables shared by the whole test program. Building a label fills them if no
// earlier control did, so the test passes alone as well as after others.
TEST(KitModule, MetricsAreSetOnceByTheFirstControl)
{
    slxLabel first;
    EXPECT_EQ(twipsPerPixelX, 15);
    EXPECT_EQ(twipsPerPixelY, 15);
    EXPECT_GT(vScrollWidth, 0);
    // The scroll bar width is kept in twips and must be a whole number of pixels: at 15 twips
    // each, a bar of 17 pixels would be 255.
    EXPECT_EQ(vScrollWidth % twipsPerPixelX, 0);
    const qint32 saved = twipsPerPixelX;
    twipsPerPixelX = 12; // as if the screen had changed since
    slxLabel second;
    // The second label must leave the 12 alone; a control that measured again would put 15 back.
    EXPECT_EQ(twipsPerPixelX, 12);
    // Tests that run later read the same variable. The checks above are EXPECT, which do not leave
    // the function, so this line is reached even when one fails.
    twipsPerPixelX = saved;
}

// ---------------------------------------------------------------------------------------------
// Drawing helpers

QImage canvas(int w, int h)
{
    // Format_RGB32 has no transparency, so the pixels read back compare equal to the opaque system
    // colours.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(syscolor::systemColor(syscolor::ButtonFace));
    return img;
}

QColor sys(int index)
{
    return syscolor::systemColor(index);
}

// An edge and the system colour index expected at sample pixels of its outer and inner lines. The
// thin edges have only the outer line, so their inner indexes are -1.
struct EdgeColoursCase
{
    // Also becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char *name;
    int edge;
    int outerTopLeft;     // colour index of pixel (0, 1)
    int outerBottomRight; // colour index of pixel (w-1, 1)
    int innerTopLeft;     // pixel (1, 2); -1 = button face (nothing drawn)
    int innerBottomRight; // pixel (w-2, 2)
};

void PrintTo(const EdgeColoursCase &c, std::ostream *os)
{
    *os << c.name;
}

class EdgeColoursTest : public ::testing::TestWithParam<EdgeColoursCase>
{};

TEST_P(EdgeColoursTest, ClassicColours)
{
    using namespace syscolor;
    const EdgeColoursCase &c = GetParam();
    QImage img = canvas(10, 8);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&img);
        drawing::drawEdge(p, 0, 0, 10, 8, c.edge, drawing::side::Rect);
    }
    // A negative index stands for the canvas colour, that is, a pixel the edge must not touch.
    // EXPECT lets one run report every wrong pixel of a row.
    auto expect = [&](int x, int y, int index) {
        const QColor want = index < 0 ? sys(ButtonFace) : sys(index);
        EXPECT_EQ(img.pixelColor(x, y), want) << c.name << " at " << x << "," << y;
    };
    // The samples keep off the corners of the 10 by 8 edge, where the top left and bottom right
    // colours meet.
    expect(0, 1, c.outerTopLeft);
    expect(9, 1, c.outerBottomRight);
    expect(1, 7, c.outerBottomRight); // the bottom line spans the whole width
    expect(1, 2, c.innerTopLeft);
    expect(8, 2, c.innerBottomRight);
    expect(5, 4, -1); // the middle stays
}

// The etched edge shows the rule best: its inner line has the two colours of the outer one
// swapped, which makes a groove.
INSTANTIATE_TEST_SUITE_P(
    Table, EdgeColoursTest,
    ::testing::Values(EdgeColoursCase{"raised", drawing::edge::Raised, syscolor::Light3D,
                                      syscolor::DarkShadow3D, syscolor::ButtonHighlight,
                                      syscolor::ButtonShadow},
                      EdgeColoursCase{"sunken", drawing::edge::Sunken, syscolor::ButtonShadow,
                                      syscolor::ButtonHighlight, syscolor::DarkShadow3D, syscolor::Light3D},
                      EdgeColoursCase{"thinRaised", drawing::edge::RaisedInner, syscolor::ButtonHighlight,
                                      syscolor::ButtonShadow, -1, -1},
                      EdgeColoursCase{"thinSunken", drawing::edge::SunkenOuter, syscolor::ButtonShadow,
                                      syscolor::ButtonHighlight, -1, -1},
                      EdgeColoursCase{"etched", drawing::edge::Etched, syscolor::ButtonShadow,
                                      syscolor::ButtonHighlight, syscolor::ButtonHighlight,
                                      syscolor::ButtonShadow}),
    [](const ::testing::TestParamInfo<EdgeColoursCase> &i) { return std::string(i.param.name); });

// With the bottom side alone, the etched edge still has both its lines: on a height of 8 the outer
// one is row 7 and the inner one row 6. The top and right sides keep the canvas colour.
TEST(Drawing, BottomOnlyEdgeDrawsOneLine)
{
    QImage img = canvas(10, 8);
    {
        QPainter p(&img);
        drawing::drawEdge(p, 0, 0, 10, 8, drawing::edge::Etched, drawing::side::Bottom);
    }
    EXPECT_EQ(img.pixelColor(0, 7), sys(syscolor::ButtonHighlight));
    EXPECT_EQ(img.pixelColor(0, 6), sys(syscolor::ButtonShadow));
    EXPECT_EQ(img.pixelColor(0, 0), sys(syscolor::ButtonFace));
    EXPECT_EQ(img.pixelColor(9, 3), sys(syscolor::ButtonFace));
}

TEST(Drawing, FocusRectangleInvertsEveryOtherPixel)
{
    QImage img = canvas(12, 10);
    {
        QPainter p(&img);
        // The last two numbers are the right and bottom limits, not a width and a height: the
        // rectangle ends at pixel (9, 7), which is checked below as its corner.
        drawing::drawFocusRect(p, 2, 2, 10, 8);
    }
    const QColor face = sys(syscolor::ButtonFace);
    // Exclusive-or with white turns each channel into 255 minus its value, and doing it again
    // restores it.
    const QColor inverted(255 - face.red(), 255 - face.green(), 255 - face.blue());
    // The inverted border pixels are those whose x + y is even: 2 + 2, 4 + 2 and 9 + 7 are, 3 + 2
    // is not.
    EXPECT_EQ(img.pixelColor(2, 2), inverted);
    EXPECT_EQ(img.pixelColor(3, 2), face);
    EXPECT_EQ(img.pixelColor(4, 2), inverted);
    EXPECT_EQ(img.pixelColor(9, 7), inverted);
    EXPECT_EQ(img.pixelColor(5, 5), face); // inside
    EXPECT_EQ(img.pixelColor(1, 1), face); // outside
    // drawn twice it disappears, as the platform's exclusive-or pen does
    {
        QPainter p(&img);
        drawing::drawFocusRect(p, 2, 2, 10, 8);
    }
    EXPECT_EQ(img.pixelColor(2, 2), face);
}

TEST(Drawing, PrefixText)
{
    const auto lines = drawing::parsePrefixText(QStringLiteral("&Salva && esci"));
    // ASSERT stops the test here, because reading lines[0] of an empty list would abort the
    // program.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text, QStringLiteral("Salva & esci"));
    // The underline is a position in the text without its marks: the S is at 0 once the ampersand
    // is gone. The doubled ampersand becomes one that is shown.
    EXPECT_EQ(lines[0].underline, 0);
    const QFont f(QStringLiteral("Liberation Sans"), 10);
    const QSize s = drawing::measurePrefixText(f, QStringLiteral("&Salva"));
    // The mark takes no room. Both sides measure with the same font, so the check holds even where
    // Qt substitutes another family.
    EXPECT_EQ(s.width(), QFontMetrics(f).horizontalAdvance(QStringLiteral("Salva")));
    EXPECT_EQ(s.height(), QFontMetrics(f).height());
}

// A caption underlined whole (a link) still shows its access letter: drawn with the letter marked, it
// differs from the same caption drawn without one, under that letter only.
TEST(Drawing, TheAccessLetterShowsInATextUnderlinedWhole)
{
    QFont f(QStringLiteral("Liberation Sans"), 10);
    f.setUnderline(true);
    // Draws a text on a fresh canvas, at the same point and with the same font, so that two
    // results can differ only by the access letter.
    auto disegna = [&f](const QString &testo) {
        QImage img = canvas(160, 24);
        QPainter p(&img);
        p.setFont(f);
        drawing::drawStateText(p, 2, 2, testo, QColor(Qt::black), false);
        return img;
    };
    const QImage conLettera = disegna(QStringLiteral("&Deseleziona tutte"));
    const QImage senza = disegna(QStringLiteral("Deseleziona tutte"));
    // The right end of the D: the text starts at x = 2, and the letter's advance is added to it.
    const int fineLettera = 2 + QFontMetrics(f).horizontalAdvance(QStringLiteral("D"));
    // Differing pixels up to the end of the letter go to the first counter, those further right to
    // the second. The mark must show in the first and leave the second at zero.
    int sottoLettera = 0, altrove = 0;
    for (int y = 0; y < conLettera.height(); ++y)
        for (int x = 0; x < conLettera.width(); ++x)
            if (conLettera.pixel(x, y) != senza.pixel(x, y))
                ++(x <= fineLettera ? sottoLettera : altrove);
    EXPECT_GT(sottoLettera, 0) << "the access letter does not show";
    EXPECT_EQ(altrove, 0);
}

TEST(Drawing, DisabledTextIsEmbossedWhateverItsColour)
{
    QImage img = canvas(80, 24);
    {
        QPainter p(&img);
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
        // Red is passed on purpose: with the last argument true the text must ignore it and come
        // out in the highlight and shadow colours.
        drawing::drawStateText(p, 2, 2, QStringLiteral("Ok"), QColor(Qt::red), true);
    }
    int highlight = 0, shadow = 0, red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // The two system colours must match exactly, so the blended pixels at the rim of the
            // letters are not counted. Red is looked for by thresholds, so a softened red is still
            // found.
            const QColor c = img.pixelColor(x, y);
            if (c == sys(syscolor::ButtonHighlight))
                ++highlight;
            else if (c == sys(syscolor::ButtonShadow))
                ++shadow;
            else if (c.red() > 200 && c.green() < 80)
                ++red;
        }
    EXPECT_GT(highlight, 0);
    EXPECT_GT(shadow, 0);
    EXPECT_EQ(red, 0);
}

TEST(Drawing, WrappedTextBreaksBetweenWords)
{
    const QFont f(QStringLiteral("Liberation Sans"), 10);
    const QFontMetrics fm(f);
    // Two pixels wider than the first two words, so "gamma" has to go to a second line.
    const int w = fm.horizontalAdvance(QStringLiteral("alpha beta")) + 2;
    // A null painter draws nothing and the call only returns the height of the text, here two
    // lines.
    EXPECT_EQ(drawing::drawWrappedText(nullptr, f, QRect(0, 0, w, 200), QStringLiteral("alpha beta gamma"),
                                       drawing::format::WordBreak, QColor(), false),
              2 * fm.height());
    EXPECT_EQ(drawing::drawWrappedText(nullptr, f, QRect(0, 0, 5, 200), QStringLiteral("alpha"),
                                       drawing::format::WordBreak, QColor(), false),
              fm.height()); // a word too long stays whole
}

TEST(SystemColors, ValuesAndSystemIndexes)
{
    // The low byte is red and the third is blue, the reverse of the usual RRGGBB order. With the
    // top bit set the low part is a system colour index instead.
    EXPECT_EQ(syscolor::toColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(syscolor::toColor(0x00FF0000), QColor(0, 0, 255));
    EXPECT_EQ(syscolor::toColor(0x8000000F), syscolor::systemColor(syscolor::ButtonFace));
    EXPECT_EQ(syscolor::toColor(0x80000005), QColor(Qt::white));
    // 1, 2 and 3 for red, green and blue are packed from the low byte up, with the top byte zero.
    EXPECT_EQ(syscolor::fromColor(QColor(1, 2, 3)), 0x00030201u);
}

// ---------------------------------------------------------------------------------------------
// Property bag

TEST(PropertyBag, KeysCompareWithoutRegardToCase)
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("Caption"), QStringLiteral("Ok"));
    EXPECT_EQ(bag.readProperty(QStringLiteral("CAPTION")).toString(), QStringLiteral("Ok"));
    // Writing under another spelling replaces the value but keeps the key as first written, so
    // there is still one entry, named "Caption".
    bag.writeProperty(QStringLiteral("caption"), QStringLiteral("Esci"));
    EXPECT_EQ(bag.count(), 1);
    EXPECT_EQ(bag.keys(), QStringList{QStringLiteral("Caption")});
    EXPECT_EQ(bag.readProperty(QStringLiteral("Caption")).toString(), QStringLiteral("Esci"));
}

TEST(PropertyBag, DefaultsAreNotStoredAndAreReadBack)
{
    PropertyBag bag;
    // A value equal to its default is left out of the bag. The reader has to pass the same default
    // to get the 5 back.
    bag.writeProperty(QStringLiteral("Spacing"), 5, 5);
    EXPECT_FALSE(bag.contains(QStringLiteral("Spacing")));
    EXPECT_EQ(bag.readProperty(QStringLiteral("Spacing"), 5).toInt(), 5);
    // 7 differs from the default and is stored; the default given when reading no longer matters.
    bag.writeProperty(QStringLiteral("Spacing"), 7, 5);
    EXPECT_EQ(bag.readProperty(QStringLiteral("spacing"), 5).toInt(), 7);
}

} // namespace
