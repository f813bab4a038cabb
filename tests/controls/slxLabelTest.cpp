// The drawn label: its text box on one line and on several, its frames and its colours.
#include "ControlsTestSupport.h"
#include "Drawing.h"
#include "slxLabel.h"

#include <QFontMetrics>

namespace {

// The expected positions in the tests are worked out from the 200 by 40 label and the caption set
// in SetUp, so changing either there changes the numbers below.
class LabelTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        m_label = add<slxLabel>(10, 10, 200, 40);
        m_label->setFont(QFont(QStringLiteral("Liberation Sans"), 10));
        m_label->setCaption(QStringLiteral("Dati"));
        showForm();
    }
    // Measured from the label's current font and caption at each call, so the expected values
    // follow a test that changes them.
    int tw() const { return QFontMetrics(m_label->font()).horizontalAdvance(m_label->Caption()); }
    int th() const { return QFontMetrics(m_label->font()).height(); }
    slxLabel *m_label = nullptr;
};

TEST_F(LabelTest, OneLineAlignmentsAndPositions)
{
    struct Case
    {
        int alignment;
        int position;
    };
    // Alignment 3 expects the same place as 1 here: on one line both push the text to the right.
    for (const Case &c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}}) {
        m_label->setAlignment(c.alignment);
        m_label->setPosition(c.position);
        const QRect box = m_label->textBox(); // left, top, width, height
        // 189 pixels are left for text. With a text 29 wide, centring gives left 5 + 160 / 2 = 85
        // and right alignment 5 + 160 = 165; the box then runs on to x 194 in either case, so its
        // width is 109 or 29.
        const int room = 200 - 5 - 1 - 5;
        int left = 5;
        if (c.alignment == 2)
            left += (room - tw()) / 2;
        else if (c.alignment != 0)
            left += room - tw();
        EXPECT_EQ(box.x(), left) << c.alignment;
        EXPECT_EQ(box.width(), 200 - 5 - 1 - left);
        EXPECT_EQ(box.height(), th());
        // With a text height of 15 the tops are 3, 3 + 18 / 2 = 12 and 40 - 15 - 3 = 22.
        const int top = c.position == 0   ? 3
                        : c.position == 1 ? 3 + (40 - 3 - 1 - 3 - th()) / 2
                                          : 40 - th() - 3;
        EXPECT_EQ(box.y(), top) << c.position;
    }
}

TEST_F(LabelTest, CaptionWiderThanTheBoxStartsAtTheMargin)
{
    m_label->setAlignment(1);
    // Right alignment would give a negative offset for a text this wide; the left margin is the
    // lower limit.
    m_label->setCaption(QString(80, u'W'));
    EXPECT_EQ(m_label->textBox().x(), 5);
}

TEST_F(LabelTest, SeveralLinesCentredWhenTheyFit)
{
    m_label->resize(200, 100);
    m_label->setMultiLine(true);
    m_label->setPosition(1);
    m_label->setCaption(QStringLiteral("Una riga"));
    const QRect box = m_label->textBox(); // left, top, right, bottom
    const int inner = (100 - 3 - 1) - 3;
    EXPECT_EQ(box.y(), 3 + (inner - th()) / 2);
    EXPECT_EQ(box.x(), 5);
    // as tall as the box or taller: from the margin
    m_label->setCaption(QStringLiteral("uno due tre quattro cinque sei sette otto"));
    // At this width the words wrap to more than the 20 pixels of height, where centring would put
    // the top above the margin.
    m_label->resize(60, 20);
    EXPECT_EQ(m_label->textBox().y(), 3);
    // alignment 3 is left on several lines
    m_label->setAlignment(3);
    EXPECT_EQ(m_label->textFormat(), drawing::format::WordBreak | drawing::format::VCenter);
}

TEST_F(LabelTest, EmptyCaptionKeepsTheLastTextBox)
{
    m_label->setAlignment(1);
    const QRect before = m_label->textBox();
    m_label->setCaption(QString());
    // Were the box worked out again, the right-aligned text would move 100 pixels to the right.
    m_label->resize(300, 40);
    EXPECT_EQ(m_label->textBox(), before);
}

TEST_F(LabelTest, EdgesAndSides)
{
    using namespace drawing;
    struct Case
    {
        int appearance;
        int edge;
        int sides;
    };
    for (const Case &c : {Case{0, 0, side::Rect}, Case{1, 0, side::Rect}, Case{5, edge::Sunken, side::Rect},
                          Case{10, edge::Bump, side::Bottom}, Case{11, edge::Etched, side::Bottom},
                          Case{12, edge::Etched, side::Bottom}, Case{-1, edge::Etched, side::Rect}}) {
        m_label->setAppearance(c.appearance);
        EXPECT_EQ(m_label->edgeKind(), c.edge) << c.appearance;
        EXPECT_EQ(m_label->sides(), c.sides) << c.appearance;
    }
}

TEST_F(LabelTest, DisabledMultiLineUsesGreyText)
{
    m_label->setForeColor(0x000000FF);
    m_label->setEnabled(false);
    EXPECT_EQ(m_label->textColor(), 0x000000FFu); // one line: embossed when drawn
    m_label->setMultiLine(true);
    // The colour depends on both states together, whichever was set last.
    EXPECT_EQ(m_label->textColor(), syscolor::GrayTextColor);
    m_label->setEnabled(true);
    EXPECT_EQ(m_label->textColor(), 0x000000FFu);
    // the same through a QWidget pointer
    QWidget *widget = m_label;
    // QWidget::setEnabled is not virtual, so this call bypasses an slxLabel method of that name;
    // the colour must still follow.
    widget->setEnabled(false);
    EXPECT_EQ(m_label->textColor(), syscolor::GrayTextColor);
    widget->setEnabled(true);
    EXPECT_EQ(m_label->textColor(), 0x000000FFu);
}

TEST_F(LabelTest, AccessKeyIsRegistered)
{
    m_label->setCaption(QStringLiteral("&Comune"));
    EXPECT_EQ(m_label->AccessKeys(), QStringLiteral("C"));
}

} // namespace
