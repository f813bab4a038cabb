// The drawn button and the toolbar button: clicks, toggling, the hover timer, keys, access keys and
// the placement of picture and caption.
#include "ControlsTestSupport.h"
#include "Drawing.h"
#include "PropertyBag.h"
#include "slxButton.h"
#include "tbButton.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPixmap>
#include <QSignalSpy>

namespace {

// One flat colour is enough, because the tests that use it look at the picture's size and place,
// not at its pixels.
QPixmap picture(int w, int h)
{
    QPixmap p(w, h);
    // A new QPixmap holds undefined pixels until it is filled.
    p.fill(Qt::darkBlue);
    return p;
}

// Puts two slxButtons one above the other, with a toolbar button below them. m_button carries the
// access key S through the "&" in its caption; m_other is where the focus comes from or goes to.
// The placement table further down derives from this class too, so a change to the layout or the
// captions here reaches those tests as well.
class ButtonTest : public FormTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the first control is added, and showForm() comes last, so
        // that the window appears with its controls and captions in place.
        FormTest::SetUp();
        m_button = add<slxButton>(20, 20, 100, 30);
        m_button->setCaption(QStringLiteral("&Salva"));
        m_other = add<slxButton>(20, 60, 100, 30);
        m_other->setCaption(QStringLiteral("Annulla"));
        m_tb = add<tbButton>(20, 100, 80, 24);
        m_tb->setCaption(QStringLiteral("Chiudi"));
        showForm();
    }
    // Moves the pointer somewhere far from every control.
    static void pointerAway(QWidget *from) { hoverAt(from->window(), QPoint(470, 350)); }

    slxButton *m_button = nullptr;
    slxButton *m_other = nullptr;
    tbButton *m_tb = nullptr;
};

TEST_F(ButtonTest, ClickWhenReleasedInside)
{
    QSignalSpy clicks(m_button, &slxButton::Click);
    QTest::mouseClick(m_button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(m_button->hasFocus());
    // The button must be up again once the click is over, not just have raised its signal.
    EXPECT_FALSE(m_button->pressedFlag());
}

TEST_F(ButtonTest, PressLeftAndReleasedOutsideRaisesNoClickButComingBackDoes)
{
    QSignalSpy clicks(m_button, &slxButton::Click);
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(m_button->pressedFlag());
    // A drag is built by hand: no button changes during the move (NoButton), while the left one is
    // held (LeftButton). The button is 100 wide, so x = 150 lies well outside it. The event goes
    // straight to the button, wherever the pointer is.
    QMouseEvent out(QEvent::MouseMove, QPointF(150, 10), m_button->mapToGlobal(QPointF(150, 10)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_button, &out);
    EXPECT_FALSE(m_button->pressedFlag());
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_EQ(clicks.count(), 0);

    // In the second round the pointer leaves and returns with the button still held, so the
    // pressed state must go and come back, and the release then counts as a click.
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(10, 10));
    QApplication::sendEvent(m_button, &out);
    // On a 100 x 30 button the last pixel is (99, 29), so (100, 30) tests the limit itself.
    QMouseEvent back(QEvent::MouseMove, QPointF(100, 30), m_button->mapToGlobal(QPointF(100, 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier); // the bounds count as inside
    QApplication::sendEvent(m_button, &back);
    EXPECT_TRUE(m_button->pressedFlag());
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ButtonTest, RightButtonNeitherPressesNorClicks)
{
    QSignalSpy clicks(m_button, &slxButton::Click);
    QTest::mouseClick(m_button, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(m_button->pressedFlag());
}

TEST_F(ButtonTest, ToggleFlipsState)
{
    m_button->setToggle(true);
    struct Step
    {
        int from;
        int to;
    };
    // The third step starts from a state that is neither 0 nor 1. Only 1 turns into 0; 5 goes to
    // 1, which rules out a flip that takes every non-zero state to 0.
    for (const Step &s : {Step{0, 1}, Step{1, 0}, Step{5, 1}}) {
        m_button->setState(s.from);
        QTest::mouseClick(m_button, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(m_button->State(), s.to) << "from " << s.from;
    }
}

TEST_F(ButtonTest, HoverTimerReportsInAndOut)
{
    QSignalSpy in(m_button, &slxButton::MouseIn);
    QSignalSpy out(m_button, &slxButton::MouseOut);
    hoverAt(m_button, QPoint(10, 10));
    EXPECT_EQ(in.count(), 1);
    EXPECT_TRUE(m_button->hoverFlag());
    hoverAt(m_button, QPoint(12, 12));
    EXPECT_EQ(in.count(), 1); // once while hovered
    // The wait runs the event loop, so that a timer that reported the pointer as gone too early
    // would show up here.
    QTest::qWait(40);
    EXPECT_EQ(out.count(), 0); // the pointer is still there
    pointerAway(m_button);
    // Leaving is noticed by the timer and not by the move itself, so the signal is awaited for up
    // to a second instead of being checked at once.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return out.count() == 1; }, 1000));
    EXPECT_FALSE(m_button->hoverFlag());
}

TEST_F(ButtonTest, SpaceClicksOnReleaseAndReturnAtOnce)
{
    QSignalSpy clicks(m_button, &slxButton::Click);
    focusOn(m_button);
    // Space works like the mouse: the press only shows the button down, and the click comes with
    // the release.
    QTest::keyPress(m_button, Qt::Key_Space);
    EXPECT_TRUE(m_button->pressedFlag());
    EXPECT_EQ(clicks.count(), 0);
    QTest::keyRelease(m_button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    // Return presses the focused button at once, as a keyboard user expects; a Return held down
    // presses it once
    typeKeys(QStringLiteral("{ENTER}"));
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_FALSE(m_button->pressedFlag());
    // The last argument marks the event as an automatic repeat, which is how a key held down
    // arrives. It must add nothing to the two clicks counted so far.
    QKeyEvent ripetuto(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(m_button, &ripetuto);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(ButtonTest, ArrowsMoveTheFocus)
{
    // Both buttons start at the same x, one below the other, yet Right and Left move between them
    // just as Down and Up do: the arrows follow the order of the controls, not their position on
    // the form.
    focusOn(m_button);
    typeKeys(QStringLiteral("{DOWN}"));
    EXPECT_TRUE(m_other->hasFocus());
    typeKeys(QStringLiteral("{LEFT}"));
    EXPECT_TRUE(m_button->hasFocus());
    typeKeys(QStringLiteral("{RIGHT}"));
    EXPECT_TRUE(m_other->hasFocus());
    typeKeys(QStringLiteral("{UP}"));
    EXPECT_TRUE(m_button->hasFocus());
}

TEST_F(ButtonTest, AccessKeyClicksAtOnceWithoutThePressedLook)
{
    QSignalSpy clicks(m_button, &slxButton::Click);
    focusOn(m_other);
    // The key is sent to m_other, which holds the focus, and still clicks m_button and moves the
    // focus there.
    QTest::keyClick(m_other, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(m_button->hasFocus());
    EXPECT_FALSE(m_button->pressedFlag());
    // a new caption brings its own key
    m_button->setCaption(QStringLiteral("Sa&lva"));
    // Alt+S must have stopped working with the old caption, so the count stays at 1 until Alt+L is
    // sent.
    QTest::keyClick(m_other, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClick(m_button, Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(ButtonTest, AccessKeyOfADisabledButtonDoesNothing)
{
    QSignalSpy clicks(m_button, &slxButton::Click);
    // The keystroke is the one that clicks in the test above; only the disabled state differs.
    m_button->setEnabled(false);
    focusOn(m_other);
    QTest::keyClick(m_other, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ButtonTest, FieldRefusingToBeLeftSwallowsTheClick)
{
    QSignalSpy clicks(m_button, &slxButton::Click);
    // The handler gets its argument by reference, and setting it to true refuses the leaving. The
    // press on m_button would take the focus from m_other, so the refusal must stop the click
    // along with the move of the focus.
    QObject::connect(m_other, &slxButton::Validate, [](bool &cancel) { cancel = true; });
    focusOn(m_other);
    QTest::mouseClick(m_button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(m_other->hasFocus());
}

// Enabled() and the widget's own state agree whichever way the state is set: through the button or
// through a plain QWidget pointer (as a form does when it switches a group of controls), and the
// state goes into the property bag as it is.
TEST_F(ButtonTest, EnabledAgreesWithTheWidgetHoweverItIsSet)
{
    for (ButtonBase *b : {static_cast<ButtonBase *>(m_button), static_cast<ButtonBase *>(m_tb)}) {
        // Names the button class in a failure message, since both kinds run through the same
        // lines.
        SCOPED_TRACE(b->metaObject()->className());
        // QWidget::setEnabled is not virtual, so the call through the base pointer runs the plain
        // widget version and passes by a setter of the same name in the button classes.
        static_cast<QWidget *>(b)->setEnabled(false);
        EXPECT_FALSE(b->Enabled());
        PropertyBag bag;
        if (auto *slx = qobject_cast<slxButton *>(b))
            slx->writeProperties(bag);
        else
            qobject_cast<tbButton *>(b)->writeProperties(bag);
        // The value passed along is true, so a false answer has to come from what the button
        // wrote.
        EXPECT_FALSE(bag.readProperty(QStringLiteral("Enabled"), true).toBool());
        // Now the other way, through the button's own type: both getters must follow.
        b->setEnabled(true);
        EXPECT_TRUE(b->isEnabled());
        EXPECT_TRUE(b->Enabled());
    }
}

// Placement of picture and caption: (picture x, picture y, caption x, caption y) for a 100 x 40
// button, thin edge (border 1), spacing 5, picture 16 x 16.
struct PlacementCase
{
    int picPosition;
    // Not used for picPosition 4, where the picture's x depends on the caption's width and the
    // test works it out.
    int px, py;          // expected picture position
    bool captionBetween; // the caption lies right of the picture (true) or left of it
};

// GoogleTest finds this overload through the parameter's type and prints the position in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const PlacementCase &c, std::ostream *os)
{
    *os << "PicPosition " << c.picPosition;
}

class PlacementTest : public ButtonTest, public ::testing::WithParamInterface<PlacementCase>
{};

TEST_P(PlacementTest, PictureAndCaption)
{
    const PlacementCase &c = GetParam();
    // The expected numbers in the table hold for this size only.
    m_button->resize(100, 40);
    m_button->setCaption(QStringLiteral("Ok"));
    m_button->setPicture(picture(16, 16));
    m_button->setPicPosition(c.picPosition);
    const QRect pic = m_button->pictureBox();
    const QRect cap = m_button->captionBox();
    // The caption's size depends on the font, so it is read from the button, and the expected
    // places are worked out from it instead of being fixed numbers.
    const int tw = cap.width(), th = cap.height();
    // At position 4 picture, gap and caption are centred as one group. With a caption 20 wide, x
    // is (100 - 16 - 20 - 5) / 2 = 29; y is (40 - 16) / 2 = 12.
    const QPoint expected = c.picPosition == 4 ? QPoint((100 - 16 - tw - 5) / 2, 12) : QPoint(c.px, c.py);
    EXPECT_EQ(pic.topLeft(), expected);
    EXPECT_EQ(pic.size(), QSize(16, 16));
    switch (c.picPosition) {
    case 0:
        // 22 is border 1 + spacing 5 + picture 16. The caption is centred in the 78 pixels that
        // remain: 20 wide, it starts at 22 + 58 / 2 = 51.
        EXPECT_EQ(cap.x(), 22 + (100 - 22 - tw) / 2);
        EXPECT_EQ(cap.y(), (40 - th) / 2);
        break;
    case 1:
        // The same sum from the top, since the picture now lies above the caption.
        EXPECT_EQ(cap.y(), 22 + (40 - 22 - th) / 2);
        break;
    case 4:
        EXPECT_EQ(cap.x(), pic.x() + 16 + 5);
        EXPECT_EQ(pic.x(), (100 - 16 - tw - 5) / 2);
        break;
    case 6:
        // The caption ends 5 pixels before the picture starts.
        EXPECT_EQ(cap.x(), pic.x() - tw - 5);
        break;
    default:
        break;
    }
}

// The rows stand in the order of their positions, so the index GoogleTest puts in the test's name
// equals the picPosition. Centred places are 42 = (100 - 16) / 2 and 12 = (40 - 16) / 2; against
// the right edge the picture starts at 100 - 16 - 5 - 1 = 78.
INSTANTIATE_TEST_SUITE_P(Table, PlacementTest,
                         ::testing::Values(PlacementCase{0, 6, 12, true}, PlacementCase{1, 42, 6, false},
                                           PlacementCase{2, 100 - 16 - 5 - 1, 12, false},
                                           PlacementCase{3, 42, 40 - 5 - 16 - 1, false},
                                           PlacementCase{4, 0, 12, true}, PlacementCase{5, 6, 12, true},
                                           PlacementCase{6, 78, 12, false}));

TEST_F(ButtonTest, PlacementOutsideTheTableKeepsTheLastOne)
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("Caption"), QStringLiteral("Ok"));
    bag.writeProperty(QStringLiteral("Picture"), picture(16, 16));
    // The table ends at 6, so 7 has no placement of its own.
    bag.writeProperty(QStringLiteral("PicPosition"), 7);
    auto *b = add<slxButton>(200, 20, 100, 40);
    b->readProperties(bag); // a button just read: both at 0, 0
    EXPECT_EQ(b->pictureBox().topLeft(), QPoint(0, 0));
    EXPECT_EQ(b->captionBox().topLeft(), QPoint(0, 0));
    // The new size calls for a new placement, and the caption must still stay where it was.
    b->resize(120, 40);
    EXPECT_EQ(b->captionBox().topLeft(), QPoint(0, 0));
}

// ---------------------------------------------------------------------------------------------
// Toolbar button

TEST_F(ButtonTest, ToolbarButtonTakesNoFocus)
{
    QSignalSpy clicks(m_tb, &tbButton::Click);
    // The focus is put elsewhere first, so that a toolbar button that took it would be found out.
    focusOn(m_other);
    QTest::mouseClick(m_tb, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(m_other->hasFocus());
}

TEST_F(ButtonTest, FlatToolbarButtonLooks)
{
    using namespace drawing::edge;
    // A flat button shows no edge at rest, a raised one under the pointer and a sunken one while
    // pressed, when its content also shifts by one pixel. After the release it goes back to the
    // raised edge, because the pointer is still on it.
    m_tb->setFlat(true);
    EXPECT_EQ(m_tb->currentEdge(), 0);
    hoverAt(m_tb, QPoint(5, 5));
    EXPECT_EQ(m_tb->currentEdge(), RaisedInner);
    EXPECT_TRUE(m_tb->hovering());
    QTest::mousePress(m_tb, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(m_tb->currentEdge(), SunkenOuter);
    EXPECT_EQ(m_tb->contentOffset(), 1);
    QTest::mouseRelease(m_tb, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(m_tb->currentEdge(), RaisedInner);
    EXPECT_EQ(m_tb->contentOffset(), 0);
    pointerAway(m_tb);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !m_tb->hovering(); }, 1000));
    EXPECT_EQ(m_tb->currentEdge(), 0);
}

TEST_F(ButtonTest, ToolbarButtonWithEqualColoursNeverHovers)
{
    // Neither setFlat nor setForeOver is called here. The tests that call one of them do get a
    // hovering button.
    hoverAt(m_tb, QPoint(5, 5));
    EXPECT_FALSE(m_tb->hovering());
    EXPECT_EQ(m_tb->currentEdge(), drawing::edge::RaisedInner);
    QTest::mousePress(m_tb, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(m_tb->currentEdge(), drawing::edge::SunkenOuter);
    QTest::mouseRelease(m_tb, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(m_tb->hovering());
}

TEST_F(ButtonTest, ToolbarReleaseOutsideRaisesNoClickAndFlatLosesItsEdge)
{
    QSignalSpy clicks(m_tb, &tbButton::Click);
    m_tb->setFlat(true);
    QTest::mousePress(m_tb, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent out(QEvent::MouseMove, QPointF(200, 5), m_tb->mapToGlobal(QPointF(200, 5)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_tb, &out);
    // While the left button is held outside, the flat button keeps a raised edge; the edge goes
    // only with the release.
    EXPECT_EQ(m_tb->currentEdge(), drawing::edge::RaisedInner);
    QTest::mouseRelease(m_tb, Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(m_tb->currentEdge(), 0);
}

TEST_F(ButtonTest, ToolbarRightButtonSwitchesOnlyTheColour)
{
    // The colour under the pointer must differ from ForeColor, or the switch could not be seen.
    m_tb->setForeOver(0x000000FF);
    QTest::mousePress(m_tb, Qt::RightButton, {}, QPoint(5, 5));
    // Taken after the press and compared at the end, so that the right button is shown to leave
    // the edge alone throughout.
    const int edge = m_tb->currentEdge();
    QMouseEvent in(QEvent::MouseMove, QPointF(5, 5), m_tb->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                   Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(m_tb, &in);
    EXPECT_EQ(m_tb->textColor(), 0x000000FFu);
    QMouseEvent out(QEvent::MouseMove, QPointF(200, 5), m_tb->mapToGlobal(QPointF(200, 5)), Qt::NoButton,
                    Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(m_tb, &out);
    EXPECT_EQ(m_tb->textColor(), m_tb->ForeColor());
    EXPECT_EQ(m_tb->currentEdge(), edge);
    QTest::mouseRelease(m_tb, Qt::RightButton, {}, QPoint(200, 5));
}

TEST_F(ButtonTest, AssigningFlatWhileHoveredSetsTheRestingEdgeAtOnce)
{
    // The colour makes the button hover before it is flat, which the test needs as its starting
    // point.
    m_tb->setForeOver(0x000000FF);
    hoverAt(m_tb, QPoint(5, 5));
    ASSERT_TRUE(m_tb->hovering());
    m_tb->setFlat(true);
    EXPECT_EQ(m_tb->currentEdge(), 0);
    // A further move over the button must not raise the edge, unlike in FlatToolbarButtonLooks,
    // where the pointer arrives on a button that is already flat.
    hoverAt(m_tb, QPoint(6, 6));
    EXPECT_EQ(m_tb->currentEdge(), 0); // the timer still runs
}

} // namespace
