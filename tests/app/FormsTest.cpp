#include "AppHarness.h"
#include "ScriptedUi.h"
#include "Helpers.h"
#include "VekForm.h"
#include "infoForm.h"
#include "vekClass.h"
#include "Globals.h"
#include "WheelTarget.h"

#include <QLabel>
#include <QWheelEvent>

#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

TEST(InfoForm, VersionText)
{
    EXPECT_EQ(infoForm::versione(3, 0, 1), QStringLiteral("Rev. 3.00.01"));
    EXPECT_EQ(infoForm::versione(2, 1, 0), QStringLiteral("Rev. 2.01.00"));
}

TEST(InfoForm, AnyKeyClosesIt)
{
    auto *about = new infoForm;
    about->load();
    about->show();
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Informazioni su VEK  2015"));
    EXPECT_TRUE(about->isLoaded());
    QTest::keyClick(about, Qt::Key_A);
    EXPECT_FALSE(about->isLoaded());
    flushEvents();
}

TEST(InfoForm, ShowsTheProgramFolderInUse)
{
    QTemporaryDir dir;
    vekClass::setProgramFolderForTests(dir.path());
    vek = new vekClass;
    auto *about = new infoForm;
    about->load();
    QStringList texts;
    for (const QLabel *l : about->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Cartella: ") + dir.path() + u'/'))
        << texts.join(u'|').toStdString();
    if (!qEnvironmentVariable("VEK_SHOTS").isEmpty())
        about->grab().save(qEnvironmentVariable("VEK_SHOTS") + QStringLiteral("/informazioni.png"));
    about->unload(1);
    flushEvents();
    vek->rilasciaSenzaScrivere();
    delete vek;
    vek = nullptr;
    vekClass::setProgramFolderForTests(QString());
}

// The release of the key or click that chose the menu item reaches the box once it shows: only a
// key or button pressed while it shows closes it.
TEST(InfoForm, ALoneReleaseLeavesItOpen)
{
    auto *about = new infoForm;
    about->load();
    about->show();
    QTest::keyRelease(about, Qt::Key_Return);
    QTest::mouseRelease(about, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(about->isLoaded());
    QTest::mouseClick(about, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(about->isLoaded());
    flushEvents();
}

// The key that chose the menu item, held down: the X server repeats it as a release and a press at
// one time, and one such pair can come without Qt's repeat mark. Neither it nor the final release
// closes the box; a key pressed afterwards does.
TEST(InfoForm, AHeldKeyRepeatingLeavesItOpen)
{
    auto *about = new infoForm;
    about->load();
    about->show();
    struct Evento
    {
        QEvent::Type tipo;
        bool ripetuto;
        quint64 quando;
    };
    const Evento tenuto[] = {
        {QEvent::KeyRelease, false, 700}, {QEvent::KeyPress, false, 700}, // the pair without the mark
        {QEvent::KeyRelease, true, 740},  {QEvent::KeyPress, true, 740},  {QEvent::KeyRelease, false, 900},
    };
    for (const Evento &e : tenuto) {
        QKeyEvent ev(e.tipo, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), e.ripetuto);
        ev.setTimestamp(e.quando);
        QApplication::sendEvent(about, &ev);
        EXPECT_TRUE(about->isLoaded()) << e.quando;
    }
    QTest::keyClick(about, Qt::Key_Return);
    EXPECT_FALSE(about->isLoaded());
    flushEvents();
}

TEST(EnterTab, OnlyEnterBecomesTab)
{
    for (int key : {9, 27, 65, 32}) {
        int k = key;
        enterTab(k);
        EXPECT_EQ(k, key);
    }
    int enter = 13;
    enterTab(enter);
    EXPECT_EQ(enter, 0);
    flushEvents();
}

// adattaColonna refits only when the scroll bar has just come or gone.
TEST(AdattaColonna, RefitsAtTheScrollBarThreshold)
{
    QTreeWidget lv;
    lv.setColumnCount(3);
    lv.header()->setStretchLastSection(false);
    lv.resize(400, 200);
    lv.setColumnWidth(0, 100);
    lv.setColumnWidth(1, 120);
    struct C
    {
        int items;
        bool afterAdd;
        bool refits;
    };
    for (const C &c : {C{9, true, false}, C{12, true, false}, C{11, true, true}, C{10, false, true},
                       C{11, false, false}}) {
        lv.clear();
        for (int i = 0; i < c.items; ++i)
            lv.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("x")}));
        lv.setColumnWidth(2, 50);
        EXPECT_EQ(adattaColonna(&lv, 3, 10, c.afterAdd, 0), 10);
        EXPECT_EQ(lv.columnWidth(2) != 50, c.refits) << c.items << " " << c.afterAdd;
    }
    // the first call measures the rows that fit
    EXPECT_GT(adattaColonna(&lv, 3, 0, true, 0), 0);
}

} // namespace

namespace {

// A control that scrolls by the main window's wheel hook.
class WheelGrid : public QWidget, public WheelTarget
{
public:
    explicit WheelGrid(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    void mouseWheel(qint32 wParam) override
    {
        ++calls;
        last = wParam;
    }
    int calls = 0;
    qint32 last = 0;
};

TEST(WheelHook, TheFocusedGridGetsEachTurnOnce)
{
    AppHarness app;
    app.linkDatabases(app.copyDb(QStringLiteral("registered")));
    ASSERT_TRUE(app.start());
    QWidget window;
    auto *grid = new WheelGrid(&window);
    auto *label = new QLabel(QStringLiteral("x"), grid); // ignores the wheel: the turn travels to its parents
    grid->resize(200, 100);
    label->resize(50, 20);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([grid]() { return grid->hasFocus(); }));
    QWheelEvent turn(QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    turn.setTimestamp(1234);
    QApplication::sendEvent(label, &turn);
    EXPECT_EQ(grid->calls, 1);
    EXPECT_EQ(grid->last >> 16, -120); // the signed distance in the high half
}

} // namespace

namespace {

// What a click handler throws, and the error box that shows it.
struct Fallimento
{
    const char *nome;
    std::function<void()> lancia;
    const char *titolo;
    const char *testo;
};

inline void PrintTo(const Fallimento &f, std::ostream *os)
{
    *os << f.nome;
}

// A window whose click handler fails.
class FailingForm : public VekForm
{
public:
    explicit FailingForm(std::function<void()> lancia) : m_lancia(std::move(lancia)) {}
    int clicks = 0;

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        ++clicks;
        m_lancia();
    }

private:
    std::function<void()> m_lancia;
};

class ErrorBoundary : public ::testing::TestWithParam<Fallimento>
{};

// An error that escapes an event handler is shown once and the program goes on, whatever was
// thrown. The suite runs with leak detection: the error is caught before it unwinds through Qt's
// own frames.
TEST_P(ErrorBoundary, AnEscapedErrorIsShownAndTheProgramGoesOn)
{
    const Fallimento &f = GetParam();
    ScriptedMessageBoxes boxes;
    FailingForm form(f.lancia);
    form.resize(80, 30);
    form.show();
    boxes.answer(1);
    QTest::mouseClick(&form, Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, QString::fromUtf8(f.titolo));
    EXPECT_EQ(boxes.last().text, QString::fromUtf8(f.testo));
    EXPECT_EQ(boxes.last().style, 16);
    boxes.answer(1);
    QTest::mouseClick(&form, Qt::LeftButton); // still alive and answering
    EXPECT_EQ(form.clicks, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ErrorBoundary,
    ::testing::Values(Fallimento{"ProgramError",
                                 [] {
                                     throw AppError(5, QStringLiteral("Chiamata di procedura non valida"),
                                                    QStringLiteral("Vek"));
                                 },
                                 "Errore codice: 5", "Chiamata di procedura non valida\rVek"},
                      Fallimento{"StandardException", [] { throw std::runtime_error("memoria esaurita"); },
                                 "Errore codice: 80004005", "memoria esaurita\rVek"},
                      Fallimento{"AnythingElse", [] { throw 42; }, "Errore codice: 80004005",
                                 "Errore non previsto\rVek"}),
    [](const ::testing::TestParamInfo<Fallimento> &i) { return std::string(i.param.nome); });

} // namespace
