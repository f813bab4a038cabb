// The enabled state of the kit's controls: the control's own Enabled and the widget agree whether the
// state is set through the control or through a QWidget pointer, and a control inside a disabled
// container reports (and stores) its own state, not the container's.
#include "ControlsTestSupport.h"
#include "PropertyBag.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "fndBar.h"
#include "hNav.h"
#include "slxCombo.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"

#include <functional>

namespace {

struct ControlCase
{
    const char *name;
    std::function<QWidget *(QWidget *parent)> make;
    std::function<bool(QWidget *)> enabled;          // the control's Enabled
    std::function<void(QWidget *, bool)> setEnabled; // the control's setEnabled
    std::function<bool(QWidget *)> stored;           // Enabled as written into the design data
    std::function<QWidget *(QWidget *)> takesInput;  // the widget that the state lets the user use
};

void PrintTo(const ControlCase &c, std::ostream *os)
{
    *os << c.name;
}

template <class T> ControlCase control(const char *name)
{
    ControlCase c;
    c.name = name;
    c.make = [](QWidget *parent) -> QWidget * { return new T(parent); };
    c.enabled = [](QWidget *w) { return static_cast<T *>(w)->Enabled(); };
    c.setEnabled = [](QWidget *w, bool value) { static_cast<T *>(w)->setEnabled(value); };
    c.stored = [](QWidget *w) {
        PropertyBag bag;
        static_cast<T *>(w)->writeProperties(bag);
        return bag.readProperty(QStringLiteral("Enabled"), true).toBool();
    };
    c.takesInput = [](QWidget *w) { return w; };
    return c;
}

// The find bar keeps itself enabled and passes the state to its text box and buttons.
ControlCase findBar()
{
    ControlCase c = control<fndBar>("fndBar");
    c.takesInput = [](QWidget *w) -> QWidget * { return static_cast<fndBar *>(w)->slt(); };
    return c;
}

class ControlEnabledTest : public FormTest, public ::testing::WithParamInterface<ControlCase>
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        m_box = new QWidget(m_form);
        m_box->setGeometry(0, 0, 400, 300);
        m_control = GetParam().make(m_box);
        m_control->setGeometry(10, 10, 200, 30);
        showForm();
    }
    // Enabled, the stored value and the widget that takes the input all say `value`.
    void expectState(bool value, const char *step)
    {
        SCOPED_TRACE(step);
        const ControlCase &c = GetParam();
        EXPECT_EQ(c.enabled(m_control), value);
        EXPECT_EQ(c.stored(m_control), value);
        EXPECT_EQ(c.takesInput(m_control)->isEnabled(), value);
    }

    QWidget *m_box = nullptr;
    QWidget *m_control = nullptr;
};

TEST_P(ControlEnabledTest, AgreesHoweverItIsSet)
{
    const ControlCase &c = GetParam();
    QWidget *widget = m_control;
    widget->setEnabled(false);
    expectState(false, "disabled through QWidget");
    c.setEnabled(m_control, true);
    expectState(true, "enabled through the control");
    c.setEnabled(m_control, false);
    expectState(false, "disabled through the control");
    widget->setEnabled(true);
    // the find bar itself was never disabled: its parts keep the state the bar gave them
    expectState(c.takesInput(m_control) == m_control, "enabled through QWidget");
    c.setEnabled(m_control, true);
    expectState(true, "enabled again through the control");
}

TEST_P(ControlEnabledTest, InsideADisabledContainerReportsItsOwnState)
{
    const ControlCase &c = GetParam();
    m_box->setEnabled(false);
    EXPECT_TRUE(c.enabled(m_control));
    EXPECT_TRUE(c.stored(m_control));
    EXPECT_FALSE(c.takesInput(m_control)->isEnabled());

    c.setEnabled(m_control, false);
    m_box->setEnabled(true);
    expectState(false, "disabled through the control while the container was");

    m_box->setEnabled(false);
    c.setEnabled(m_control, true);
    static_cast<QWidget *>(m_control)->setEnabled(false);
    EXPECT_FALSE(c.enabled(m_control));
    m_box->setEnabled(true);
    expectState(false, "disabled through QWidget while the container was");

    c.setEnabled(m_control, true);
    expectState(true, "enabled");
}

INSTANTIATE_TEST_SUITE_P(Kit, ControlEnabledTest,
                         ::testing::Values(control<slxText>("slxText"), control<slxLabel>("slxLabel"),
                                           control<slxCombo>("slxCombo"), control<slxGrid>("slxGrid"),
                                           control<hNav>("hNav"), findBar(), control<comboCom>("comboCom"),
                                           control<comboKgt>("comboKgt")),
                         [](const ::testing::TestParamInfo<ControlCase> &p) { return p.param.name; });

} // namespace
