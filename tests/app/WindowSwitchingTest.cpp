/*
 * Checks what happens to open windows when another is chosen, when the user closes one and when
 * the program shuts down. Logging windows append to g_log from their query and unload handlers,
 * and the tests compare that log with finestraCorrente and the list of loaded forms. A card is
 * opened in two steps, apriFinestra with its id and then mostraFinestra with its name, and the
 * second is meant to follow only if the first answers true. Most tests empty the log just before
 * the step they examine.
 */
#include "AppHarness.h"
#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "WindowSwitching.h"
#include "mainForm.h"
#include "modalClass.h"

#include <gtest/gtest.h>

namespace {

// One list for all windows, so that the order of events between different windows can be compared
// too.
QStringList g_log;

// A card that logs its QueryUnload reasons and its unload.
class LoggingCard : public StandInCard
{
public:
    LoggingCard(const QString &name, qint32 id) : StandInCard(id, name), m_name(name) {}

protected:
    void formQueryUnload(bool &cancel, int reason) override
    {
        // Logged before the base class asks its question, so a close that is then cancelled still
        // leaves a query line, with no unload line after it.
        g_log << QStringLiteral("query %1 %2").arg(m_name).arg(reason);
        StandInCard::formQueryUnload(cancel, reason);
    }
    void formUnload(bool &cancel) override
    {
        g_log << QStringLiteral("unload ") + m_name;
        StandInCard::formUnload(cancel);
    }

private:
    QString m_name;
};

// A module window opened by a card: no window id of its own.
class ChildForm : public VekForm
{
protected:
    // Leaves cancel untouched, so this window does not hold up a close.
    void formQueryUnload(bool &, int reason) override
    {
        g_log << QStringLiteral("query child %1").arg(reason);
    }
    void formUnload(bool &) override { g_log << QStringLiteral("unload child"); }
};

class WindowSwitchingTest : public ::testing::Test
{
protected:
    // The logging factories are set before start(), and each test begins in the idle state, where
    // finestraCorrente is 100 and declaration 5 is in the settings.
    void SetUp() override
    {
        g_log.clear();
        m_app.linkDatabases(m_app.copyDb(QStringLiteral("registered")), QString(), "Sa1ID=5\r\n");
        FormRegistry::set(QStringLiteral("SezAnag"),
                          [](QWidget *) { return new LoggingCard(QStringLiteral("SA1"), 1); });
        FormRegistry::set(QStringLiteral("SezRif"),
                          [](QWidget *) { return new LoggingCard(QStringLiteral("RIF"), 4); });
        FormRegistry::set(QStringLiteral("child"), [](QWidget *) { return new ChildForm; });
        ASSERT_TRUE(m_app.start());
        ASSERT_EQ(finestraCorrente, 100);
    }
    // The id and the form name are passed separately and must belong together: 1 with SezAnag, 4
    // with SezRif. The result is null if the window shown is not a StandInCard. Pending events are
    // handled before returning, so the caller sees a settled state.
    StandInCard *openCard(qint32 id, const char *form)
    {
        EXPECT_TRUE(apriFinestra(id));
        auto *card = dynamic_cast<StandInCard *>(mostraFinestra(QLatin1String(form)));
        flushEvents();
        return card;
    }
    AppHarness m_app;
};

TEST_F(WindowSwitchingTest, ChoosingTheOpenCardDoesNothing)
{
    StandInCard *card = openCard(1, "SezAnag");
    EXPECT_EQ(finestraCorrente, 1);
    // Marked as modified so that an attempt to close it would show up as a question or a log line.
    card->setModificato(true);
    g_log.clear();
    EXPECT_FALSE(apriFinestra(1));
    EXPECT_TRUE(g_log.isEmpty());
    EXPECT_TRUE(card->isLoaded());
    EXPECT_TRUE(card->modificato());
}

// The child was opened last and goes first, then the card. Both get reason 1, with which even a
// modified card closes without asking.
TEST_F(WindowSwitchingTest, MassClosingGoesNewestFirstWithoutQuestions)
{
    StandInCard *card = openCard(1, "SezAnag");
    card->setModificato(true);
    mostraFinestra(QStringLiteral("child"));
    flushEvents();
    g_log.clear();
    // no message box is queued: a save question would fail the test
    openCard(4, "SezRif");
    EXPECT_EQ(g_log, (QStringList{QStringLiteral("query child 1"), QStringLiteral("unload child"),
                                  QStringLiteral("query SA1 1"), QStringLiteral("unload SA1")}));
    EXPECT_EQ(finestraCorrente, 4);
    EXPECT_EQ(FormBase::find(QStringLiteral("Logo")), nullptr); // the splash did not come back meanwhile
    // Must be back at 0 once the closing is over.
    EXPECT_EQ(chiusuraInCorso, 0);
    EXPECT_EQ(FormBase::loadedForms().size(), 2);
}

TEST_F(WindowSwitchingTest, DialogOverIdleClosesNothing)
{
    FormBase *logo = FormBase::find(QStringLiteral("Logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(apriFinestra(107));
    // Comparing the pointers shows that the same splash stayed open, not that one was closed and
    // another made.
    EXPECT_EQ(FormBase::find(QStringLiteral("Logo")), logo);
}

// The same id as in the idle case, but now the card has to go. finestraCorrente ends at 100, not
// 107: choosing the dialog does not by itself record its id.
TEST_F(WindowSwitchingTest, DialogOverACardClosesItAndShowsTheSplash)
{
    openCard(1, "SezAnag");
    EXPECT_TRUE(apriFinestra(107));
    flushEvents();
    EXPECT_EQ(finestraCorrente, 100);
    EXPECT_NE(FormBase::find(QStringLiteral("Logo")), nullptr);
    EXPECT_EQ(g_log.last(), QStringLiteral("unload SA1"));
}

TEST_F(WindowSwitchingTest, UserClosingAModifiedCardIsAsked)
{
    StandInCard *card = openCard(1, "SezAnag");
    card->setModificato(true);
    m_app.boxes.answer(2); // Cancel: the card stays
    card->close();
    flushEvents();
    EXPECT_TRUE(card->isLoaded());
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(m_app.boxes.last().style, 35);
    m_app.boxes.answer(7); // No: it closes and the splash comes back
    card->close();
    flushEvents();
    EXPECT_EQ(finestraCorrente, 100);
    EXPECT_NE(FormBase::find(QStringLiteral("Logo")), nullptr);
    // Two queries but one unload: the cancelled close stopped after its question. Closing through
    // the window itself arrives as reason 0.
    EXPECT_EQ(g_log, (QStringList{QStringLiteral("query SA1 0"), QStringLiteral("query SA1 0"),
                                  QStringLiteral("unload SA1")}));
}

// At shutdown both windows get reason 4, the newer child first. The dialog does not appear in the
// log because StandInDialog writes nothing to it.
TEST_F(WindowSwitchingTest, CloseReasonsReachQueryUnload)
{
    StandInCard *card = openCard(1, "SezAnag");
    card->unload(1);
    flushEvents();
    openCard(1, "SezAnag");
    mostraFinestra(QStringLiteral("child"));
    auto *dialog = new StandInDialog(QStringLiteral("d"), 0, false, frmMain);
    dialog->load(); // a dialog open over the workspace when the main window closes
    g_log.clear();
    m_app.shutdown();
    EXPECT_EQ(g_log, (QStringList{QStringLiteral("query child 4"), QStringLiteral("unload child"),
                                  QStringLiteral("query SA1 4"), QStringLiteral("unload SA1")}));
}

TEST_F(WindowSwitchingTest, ChecksFromTheMenuRecordTheirIdAndOpenAgain)
{
    // Does what StandInDialog does on load for id 101, since the fake stands in its place.
    m_app.fake(QStringLiteral("Verifica"), []() {
        if (modal->checkMode == -1)
            finestraCorrente = 101;
    });
    modal->showVerifica(-1, 0, false);
    EXPECT_EQ(finestraCorrente, 101);
    // The id is still 101 from the first call. For a card that would mean already open and nothing
    // to do, but the checks must open again.
    modal->showVerifica(-1, 0, false);
    EXPECT_EQ(m_app.shown(), (QStringList{QStringLiteral("Verifica"), QStringLiteral("Verifica")}));
}

TEST_F(WindowSwitchingTest, ChecksFromTheExportNeverCloseIt)
{
    bool exportOpenDuringChecks = false;
    m_app.fake(QStringLiteral("Verifica"),
               [&]() { exportOpenDuringChecks = FormBase::find(QStringLiteral("expForm")) != nullptr; });
    // Runs while showExport is still open, so the checks are started from inside the export. The
    // lookup in the Verifica fake then tells whether the export was closed to make room for them.
    m_app.fake(QStringLiteral("expForm"), []() { modal->showVerifica(2, 5, false); });
    modal->showExport();
    EXPECT_TRUE(exportOpenDuringChecks);
    EXPECT_EQ(modal->checkMode, 2);
    EXPECT_EQ(modal->checkCode, 5);
    EXPECT_EQ(m_app.shown(), (QStringList{QStringLiteral("expForm"), QStringLiteral("Verifica")}));
}

// Goes through the menu item instead of calling apriFinestra directly, so it also covers the
// menu's use of the answer.
TEST_F(WindowSwitchingTest, MenuOpensACardOnlyOnTrue)
{
    frmMain->item(QStringLiteral("sms0"))->trigger();
    flushEvents();
    EXPECT_EQ(finestraCorrente, 1);
    g_log.clear();
    frmMain->item(QStringLiteral("sms0"))->trigger(); // already open: nothing
    flushEvents();
    EXPECT_TRUE(g_log.isEmpty());
    // Counted by form name, because a second copy of the card would leave both the log and the
    // current id unchanged.
    int cards = 0;
    for (FormBase *f : FormBase::loadedForms())
        if (f->formName() == QLatin1String("SezAnag"))
            ++cards;
    EXPECT_EQ(cards, 1);
}

} // namespace
