// The record navigator: the state of its buttons and label, navigation with Cancel, the caption kept
// while disabled, its border and layout, and its design data.
#include "ControlsTestSupport.h"
#include "PropertyBag.h"
#include "hNav.h"
#include "slxLabel.h"
#include "slxModule.h"
#include "tbButton.h"

namespace {

// Fixture of one navigator on a shown form. The tests set Max and Value, then read the result from
// the buttons and the label.
class NavTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        m_nav = add<hNav>(10, 10, 300, 27);
        showForm();
    }
    // Enabled state of the four buttons, first to last.
    std::vector<bool> buttons() const
    {
        std::vector<bool> b;
        for (int i = 0; i < 4; ++i)
            b.push_back(m_nav->tbn(i)->Enabled());
        return b;
    }
    QString label() const { return m_nav->slNav()->Caption(); }
    // Clicks with the mouse instead of calling the navigator, so the whole way from the button
    // through Navigate to the new Value is covered.
    void press(int button) { QTest::mouseClick(m_nav->tbn(button), Qt::LeftButton, {}, QPoint(5, 5)); }

    hNav *m_nav = nullptr;
};

// Count and position of the records, with the expected state of the buttons in the order first,
// previous, next, last.
struct BarCase
{
    const char *name;
    qint32 max;
    qint32 value;
    std::vector<bool> buttons;
    const char *label; // nullptr: the label keeps the caption
};

class NavBarTest : public NavTest, public ::testing::WithParamInterface<BarCase>
{};

// The order of the calls matters: setMax alone does not redraw the bar, so setValue comes after it
// and brings buttons and label up to date with both numbers.
TEST_P(NavBarTest, ButtonsAndLabelFollowValueAndMax)
{
    const BarCase &c = GetParam();
    m_nav->setCaption(QStringLiteral("Nuova scheda"));
    m_nav->setMax(c.max);
    m_nav->setValue(c.value);
    EXPECT_EQ(buttons(), c.buttons);
    EXPECT_EQ(label(), c.label ? QString::fromUtf8(c.label) : QStringLiteral("Nuova scheda"));
}

// First and previous are enabled when Value is above 1, next and last when it is below Max. So 5
// of 5 gives true, true, false, false, and 0 of 3 gives false, false, true, true. The standard
// text needs a current record; with Value 0 the label keeps the caption, even when Max is 3.
INSTANTIATE_TEST_SUITE_P(
    Table, NavBarTest,
    ::testing::Values(BarCase{"Empty", 0, 0, {false, false, false, false}, nullptr},
                      BarCase{"OneOfOne", 1, 1, {false, false, false, false}, "Record 1 di 1"},
                      BarCase{"Last", 5, 5, {true, true, false, false}, "Record 5 di 5"},
                      BarCase{"Middle", 5, 2, {true, true, true, true}, "Record 2 di 5"},
                      // counts with the Italian thousands point
                      BarCase{"Thousands", 12500, 1234, {true, true, true, true}, "Record 1.234 di 12.500"},
                      BarCase{"NoneCurrent", 3, 0, {false, false, true, true}, nullptr}),
    [](const ::testing::TestParamInfo<BarCase> &i) { return std::string(i.param.name); });

// Text takes the place of the word "Record" at the front of the standard caption; the numbers
// follow it as usual.
TEST_F(NavTest, StandardCaptionUsesText)
{
    m_nav->setText(QStringLiteral("Scheda RIF"));
    m_nav->setMax(7);
    m_nav->setValue(2);
    EXPECT_EQ(label(), QStringLiteral("Scheda RIF 2 di 7"));
}

// From 3 of 5, next gives 4, last 5, previous 4 and first 1. Navigate carries the index of the
// button, not the record it leads to.
TEST_F(NavTest, ButtonsMoveTheValue)
{
    QList<qint32> raised;
    QObject::connect(m_nav, &hNav::Navigate, m_nav, [&](bool &, qint32 &b) { raised.append(b); });
    m_nav->setMax(5);
    m_nav->setValue(3);
    press(2);
    EXPECT_EQ(m_nav->Value(), 4);
    press(3);
    EXPECT_EQ(m_nav->Value(), 5);
    EXPECT_EQ(label(), QStringLiteral("Record 5 di 5"));
    press(1);
    EXPECT_EQ(m_nav->Value(), 4);
    press(0);
    EXPECT_EQ(m_nav->Value(), 1);
    EXPECT_EQ(raised, (QList<qint32>{2, 3, 1, 0}));
}

// The keyboard: a Tab stop whose keys press the buttons, each only while it is enabled; the focus is
// framed inside the label.
TEST_F(NavTest, KeysPressTheEnabledButtons)
{
    QList<qint32> raised;
    QObject::connect(m_nav, &hNav::Navigate, m_nav, [&](bool &, qint32 &b) { raised.append(b); });
    // The policy is a set of flags and may hold more than the Tab bit, hence the mask.
    EXPECT_EQ(m_nav->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    m_nav->setMax(5);
    m_nav->setValue(3);
    focusOn(m_nav);
    // Page Down and Right press next, Page Up and Left previous, Home first, End last. The values
    // run on from 3, one key after the other. Eight keys raise six signals, because Page Down at 5
    // and Page Up at 1 meet a disabled button.
    const struct
    {
        Qt::Key key;
        qint32 value;
    } keys[] = {{Qt::Key_PageDown, 4}, {Qt::Key_Right, 5}, {Qt::Key_PageDown, 5}, {Qt::Key_Home, 1},
                {Qt::Key_PageUp, 1},   {Qt::Key_End, 5},   {Qt::Key_Left, 4},     {Qt::Key_PageUp, 3}};
    for (const auto &k : keys) {
        QTest::keyClick(m_nav, k.key);
        EXPECT_EQ(m_nav->Value(), k.value) << k.key;
    }
    // at the ends the disabled buttons are not pressed
    EXPECT_EQ(raised, (QList<qint32>{2, 2, 0, 3, 1, 1}));
    // The frame is recognised by its traits: a visible direct child that lets the mouse through
    // and covers the label exactly. It is looked for while the navigator still has the focus.
    bool framed = false;
    for (QWidget *w : m_nav->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        framed = framed || (w->testAttribute(Qt::WA_TransparentForMouseEvents) && w->isVisible() &&
                            w->geometry() == m_nav->slNav()->geometry());
    EXPECT_TRUE(framed) << "no focus frame over the label";
}

// Value 0 means that no record is current. Next counts on from it, so it leads to record 1 and the
// caption gives way to the standard text.
TEST_F(NavTest, NextFromNoCurrentRecordGoesToTheFirst)
{
    m_nav->setMax(3);
    m_nav->setValue(0);
    press(2);
    EXPECT_EQ(m_nav->Value(), 1);
    EXPECT_EQ(label(), QStringLiteral("Record 1 di 3"));
}

// The first argument of Navigate is a reference that is read after the handlers have run. Once it
// is true, Value, label and buttons stay as they were.
TEST_F(NavTest, CancelKeepsEverything)
{
    QObject::connect(m_nav, &hNav::Navigate, m_nav, [](bool &cancel, qint32 &) { cancel = true; });
    m_nav->setMax(5);
    m_nav->setValue(2);
    press(2);
    EXPECT_EQ(m_nav->Value(), 2);
    EXPECT_EQ(label(), QStringLiteral("Record 2 di 5"));
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, true, true}));
}

// The button code is a reference too, and the move is made with what the handler leaves in it:
// next from 3 would give 4, but changed to 0 it goes to record 1.
TEST_F(NavTest, HandlerThatChangesTheButtonChangesTheMove)
{
    QObject::connect(m_nav, &hNav::Navigate, m_nav, [](bool &, qint32 &b) {
        if (b == 2)
            b = 0;
    });
    m_nav->setMax(5);
    m_nav->setValue(3);
    press(2);
    EXPECT_EQ(m_nav->Value(), 1);
}

// setMax just stores the number. At 5 of 5 with Max raised to 8, the label and the disabled next
// button stay until refreshBarra works them out again, so a caller that adds records has to
// refresh.
TEST_F(NavTest, MaxAloneChangesNothingUntilRefresh)
{
    m_nav->setMax(5);
    m_nav->setValue(5);
    m_nav->setMax(8);
    EXPECT_EQ(label(), QStringLiteral("Record 5 di 5"));
    EXPECT_FALSE(m_nav->tbn(2)->Enabled());
    m_nav->refreshBarra();
    EXPECT_EQ(label(), QStringLiteral("Record 5 di 8"));
    EXPECT_TRUE(m_nav->tbn(2)->Enabled());
}

// The caption passed in replaces the label text alone; the buttons still follow 3 of 5.
TEST_F(NavTest, RefreshWithCaptionShowsItWhileButtonsFollowValue)
{
    m_nav->setMax(5);
    m_nav->setValue(3);
    m_nav->refreshBarra(QStringLiteral("Nuovo record"));
    EXPECT_EQ(label(), QStringLiteral("Nuovo record"));
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(NavTest, EnablingAgainShowsTheCaptionOfBeforeAndButtonsOfNow)
{
    // set through the navigator, and through a QWidget pointer as a form's loop over its controls does
    for (const bool throughWidget : {false, true}) {
        SCOPED_TRACE(throughWidget ? "through QWidget" : "through hNav");
        const auto setEnabled = [&](bool value) {
            // QWidget::setEnabled is not virtual, so this call does not go through the setEnabled
            // of hNav. Both ways must give the same result.
            if (throughWidget)
                static_cast<QWidget *>(m_nav)->setEnabled(value);
            else
                m_nav->setEnabled(value);
        };
        m_nav->setMax(5);
        m_nav->setValue(2);
        setEnabled(false);
        EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false, false}));
        EXPECT_FALSE(m_nav->tbn(0)->isEnabled());
        // Changed while disabled: on enabling, the label returns to the text it had before,
        // "Record 2 di 5", while Value is 3 and the buttons are worked out from it.
        m_nav->setValue(3);
        setEnabled(true);
        EXPECT_EQ(label(), QStringLiteral("Record 2 di 5"));
        EXPECT_EQ(m_nav->Value(), 3);
        EXPECT_EQ(buttons(), (std::vector<bool>{true, true, true, true}));
        EXPECT_TRUE(m_nav->tbn(0)->isEnabled());
    }
}

TEST_F(NavTest, AppearanceOutsideTheTableFallsBackToNone)
{
    // A border of 2 is set first, so that the 0 after the unknown number 12 is a visible change.
    m_nav->setAppearance(5);
    EXPECT_EQ(m_nav->borderWidth(), 2);
    m_nav->setAppearance(12);
    EXPECT_EQ(m_nav->Appearance(), 0);
    EXPECT_EQ(m_nav->borderWidth(), 0);
}

// Here a is the width of a button: at 15 twips a pixel, 375 twips make 25 pixels. The least width
// is the two borders and five times a, room for four buttons and a label as wide as one, 129
// pixels in this example. The height always comes from the label plus the borders. At width 400
// the label takes what the buttons and borders leave, 296 pixels.
TEST_F(NavTest, LayoutKeepsHeightAndMinimumWidth)
{
    const int a = 375 / twipsPerPixelX;
    m_nav->setAppearance(2); // two pixels of border
    m_nav->resize(40, 60);
    EXPECT_EQ(m_nav->height(), m_nav->slNav()->height() + 4);
    EXPECT_EQ(m_nav->width(), 4 + 5 * a);
    m_nav->resize(400, m_nav->height());
    EXPECT_EQ(m_nav->tbn(0)->pos(), QPoint(2, 2));
    EXPECT_EQ(m_nav->tbn(1)->pos(), QPoint(2 + a, 2));
    EXPECT_EQ(m_nav->slNav()->geometry(), QRect(2 + 2 * a, 2, 400 - 4 * a - 4, m_nav->slNav()->height()));
    EXPECT_EQ(m_nav->tbn(3)->x() + a, 400 - 2);
}

TEST_F(NavTest, DesignDataRoundTrip)
{
    PropertyBag empty;
    m_nav->writeProperties(empty);
    EXPECT_EQ(empty.count(), 0) << empty.keys().join(u',').toStdString();

    m_nav->setAppearance(3);
    m_nav->setBackColor(0x00FFEEDD);
    m_nav->setCaption(QStringLiteral("Nuova"));
    m_nav->setText(QStringLiteral("Modulo"));
    m_nav->setButtonsFlat(true);
    m_nav->setLabelAppearance(5);
    PropertyBag bag;
    m_nav->writeProperties(bag);
    EXPECT_EQ(bag.keys(),
              (QStringList{"Appearance", "BackColor", "Caption", "Text", "ButtonsFlat", "LabelAppearance"}));

    hNav copy(m_form);
    copy.readProperties(bag);
    EXPECT_EQ(copy.Appearance(), 3);
    EXPECT_EQ(copy.tbn(3)->BackColor(), OleColor(0x00FFEEDD));
    EXPECT_TRUE(copy.tbn(2)->Flat());
    EXPECT_EQ(copy.slNav()->Caption(), QStringLiteral("Nuova"));
    EXPECT_EQ(copy.Text(), QStringLiteral("Modulo"));
    EXPECT_EQ(copy.LabelAppearance(), 5);
    // no record yet: every button disabled, the caption shown
    EXPECT_FALSE(copy.tbn(0)->Enabled());
    EXPECT_FALSE(copy.tbn(3)->Enabled());
}

// Enabled is false from the start, so the caption is what the navigator keeps. Max and Value set
// meanwhile do not replace it: on enabling, the label shows "Scheda" and not "Record 1 di 2",
// while next is enabled because 1 is below 2. The lower-case keys show that names in the bag are
// found whatever their case.
TEST_F(NavTest, DisabledInTheDesignDataKeepsTheCaptionForLater)
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("caption"), QStringLiteral("Scheda"));
    bag.writeProperty(QStringLiteral("enabled"), false);
    hNav nav(m_form);
    nav.readProperties(bag);
    EXPECT_FALSE(nav.Enabled());
    nav.setMax(2);
    nav.setValue(1);
    nav.setEnabled(true);
    EXPECT_EQ(nav.slNav()->Caption(), QStringLiteral("Scheda"));
    EXPECT_TRUE(nav.tbn(2)->Enabled());
}

} // namespace
