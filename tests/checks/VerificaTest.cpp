/*
 * Drives the verification window through its own buttons, options and timers, against a copy of a
 * prepared database. Each test sets up data and the shared globals, opens the window, clicks, and
 * then reads the outcome in the window's counters and captions, in the shared modal object and in
 * the saExp column. Some runs start from the menu and leave the saExp marks alone; the others
 * start as for an export and rewrite them. Modal loops and message boxes are handled by preparing
 * the answer, or a timer, before the call that blocks.
 */
#include "AppHarness.h"
#include "CadenzaVista.h"
#include "Globals.h"
#include "Recordset.h"
#include "RegistraVerifica.h"
#include "SystemServices.h"
#include "TipiModulo.h"
#include "Verifica.h"
#include "dbClass.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxModule.h"
#include "slxText.h"
#include "vekClass.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The registered fixture holds declarations 5 (Milan) and 7 (Rome), both with the registry part
// only, and 6, whose municipality is unknown and is never selected.
class VerificaTest : public ::testing::Test
{
protected:
    // The database is linked before the application starts. If the start fails, the fatal
    // assertion keeps the test body from running on globals that are not ready.
    void SetUp() override
    {
        m_app.linkDatabases(m_app.copyDb(QStringLiteral("registered")));
        ASSERT_TRUE(m_app.start());
        registraDialoghiVerifica();
        // Replaces the opening of files with a recorder, so that no outside program starts and the
        // tests can see which path was asked for. The hook points into this fixture and so must
        // not outlive it; hence the reset in TearDown.
        SystemServices::setOpenFile([this](const QString &path) {
            m_aperti << path;
            return true;
        });
    }
    void TearDown() override { SystemServices::reset(); }

    // Opens the window as the menu does, with checkMode at -1. The mode lives in the shared modal
    // object and must be set before load. The window belongs to frmMain and goes away when closed,
    // so callers do not delete it.
    Verifica *apriDalMenu()
    {
        modal->checkMode = -1;
        auto *dlg = new Verifica(frmMain);
        dlg->load();
        return dlg;
    }
    // Reads the four counters in order: declarations examined, correct ones, a third that is 0 in
    // every test here, and those with errors.
    QList<qint32> conteggi(Verifica *dlg)
    {
        return {dlg->slt(1)->Value().toLong(), dlg->slt(2)->Value().toLong(), dlg->slt(3)->Value().toLong(),
                dlg->slt(4)->Value().toLong()};
    }
    // A waste card whose delivered quantity is matched by its DR module: the declaration is correct.
    void rendiCorretta(qint32 saID)
    {
        db->vekCnn.execute(
            QStringLiteral("INSERT INTO SezRif (saID, rifCod, qtaProd, qtaCons) VALUES (?, '170101', 5, 5)"),
            {Value(saID)});
        // last_insert_rowid ties the module to the card inserted just above, so no other insert
        // may come between the two on this connection.
        db->vekCnn.execute(QStringLiteral("INSERT INTO ModRif (rifID, tipoMod, qtaMod, prvIstat) "
                                          "VALUES (last_insert_rowid(), ?, 5, 15)"),
                           {Value(valoreTipoMod(TipoModulo::DR))});
    }
    // Reads the mark from the database rather than from the window; the tests store it as -1,
    // which reads as true.
    bool saExp(qint32 saID)
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT saExp FROM SezAnag WHERE saID = ?"), db->vekCnn,
                Recordset::LockType::ReadOnly, {Value(saID)});
        return rs.field(0).toBool();
    }
    QString report() const { return m_app.folder() + QStringLiteral("Vek2015Err.txt"); }

    AppHarness m_app;
    QStringList m_aperti;
};

TEST_F(VerificaTest, FromTheMenuChecksWithoutMarkingAndOpensTheReport)
{
    // Sets the mark beforehand, so that the check at the end can tell a mark left alone from one
    // that was never there.
    db->vekCnn.execute(QStringLiteral("UPDATE SezAnag SET saExp = -1 WHERE saID = 5"));
    Verifica *dlg = apriDalMenu();
    EXPECT_EQ(finestraCorrente, 101);
    EXPECT_FALSE(dlg->optVer(1)->isEnabled()); // no current declaration
    EXPECT_TRUE(dlg->optVer(0)->isChecked());
    EXPECT_FALSE(dlg->slt(0)->Enabled());
    EXPECT_FALSE(dlg->timer1()->isActive());
    EXPECT_EQ(dlg->sll(0)->Caption(), QStringLiteral("Verifica delle dichiarazioni inserite"));
    // The click returns only when the run is over, so the counters can be read straight away.
    dlg->slb(0)->Click();
    EXPECT_EQ(conteggi(dlg), (QList<qint32>{2, 0, 0, 2}));
    EXPECT_EQ(dlg->pb()->maximum(), 2);
    EXPECT_EQ(dlg->pb()->value(), 2);
    // declaration 6 was left out, and the window says so
    EXPECT_FALSE(dlg->nonConsiderate()->isHidden());
    EXPECT_EQ(dlg->nonConsiderate()->Caption(),
              QStringLiteral("Una dichiarazione non considerata: comune sconosciuto (vedi file errori)"));
    EXPECT_EQ(dlg->sll(0)->Caption(), QStringLiteral("Verifica della/e dichiarazioni terminata"));
    EXPECT_TRUE(dlg->sll(1)->isHidden());
    EXPECT_FALSE(dlg->sll(2)->isHidden());
    EXPECT_EQ(captionText(dlg->slb(0)->Caption()), QStringLiteral("Visualizza errori"));
    EXPECT_FALSE(dlg->slb(0)->isHidden());
    EXPECT_EQ(captionText(dlg->slb(1)->Caption()), QStringLiteral("Chiudi"));
    EXPECT_TRUE(modal->Status);
    EXPECT_EQ(modal->checkOk, 0);
    EXPECT_EQ(modal->checkKo, 2);
    EXPECT_TRUE(saExp(5)); // a run from the menu marks nothing
    EXPECT_TRUE(QFile::exists(report()));
    // After a run with errors the same button no longer starts a check but opens the report.
    dlg->slb(0)->Click();
    EXPECT_EQ(m_aperti, QStringList{report()});
    dlg->slb(1)->Click();
    EXPECT_FALSE(dlg->isLoaded());
}

// A missing sign and an unknown one are both refused with a message, and the window stays ready
// for another try without being reopened.
TEST_F(VerificaTest, ProvinceSignIsRequiredAndChecked)
{
    Verifica *dlg = apriDalMenu();
    dlg->optVer(2)->click();
    EXPECT_TRUE(dlg->slt(0)->Enabled());
    // The answer is queued before the click, because the message box holds the click until it is
    // answered.
    m_app.boxes.answer(1);
    dlg->slb(0)->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, sigla provincia richiesta."));
    EXPECT_FALSE(dlg->sll(1)->isHidden());
    dlg->slt(0)->setValue(Value("XX"));
    m_app.boxes.answer(1);
    dlg->slb(0)->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, sigla provincia digitata errata!"));
    EXPECT_EQ(captionText(dlg->slb(0)->Caption()), QStringLiteral("Verifica"));
    dlg->slt(0)->setValue(Value("RM"));
    dlg->slb(0)->Click();
    // RM selects only declaration 7 of the two that can be checked.
    EXPECT_EQ(conteggi(dlg), (QList<qint32>{1, 0, 0, 1}));
    dlg->optVer(0)->click();
    dlg->slb(1)->Click();
}

TEST_F(VerificaTest, CurrentDeclarationIsCheckedEvenWhenExported)
{
    // A current declaration must be set before the window opens: with none, the first test finds
    // this option disabled.
    vek->Sa1ID = 7;
    // Gives every declaration an export id, so a selection that skipped exported ones would count
    // 0 instead of 1.
    db->vekCnn.execute(QStringLiteral("UPDATE SezAnag SET ExpID = 3"));
    rendiCorretta(7);
    Verifica *dlg = apriDalMenu();
    ASSERT_TRUE(dlg->optVer(1)->isEnabled());
    dlg->optVer(1)->click();
    dlg->slb(0)->Click();
    EXPECT_EQ(conteggi(dlg), (QList<qint32>{1, 1, 0, 0}));
    EXPECT_TRUE(dlg->slb(0)->isHidden()); // nothing to show
    EXPECT_TRUE(dlg->nonConsiderate()->isHidden());
    EXPECT_EQ(modal->checkOk, 1);
    dlg->slb(1)->Click();
}

TEST_F(VerificaTest, ExportStartsAMarkingRunAfterAQuarterSecond)
{
    rendiCorretta(7);
    db->vekCnn.execute(QStringLiteral("UPDATE SezAnag SET saExp = -1"));
    // A value other than the 101 that a menu run records, so that any change made by the export
    // run would show.
    finestraCorrente = 100;
    bool attivo = false;
    int intervallo = 0;
    QTimer attesa;
    attesa.setInterval(0);
    // showVerifica blocks in the window's own event loop, so the test can act on the window only
    // from a timer firing inside that loop. It polls until the window has become the active modal
    // one.
    QObject::connect(&attesa, &QTimer::timeout, [&]() {
        auto *dlg = qobject_cast<Verifica *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        // Must stop before the wait below, which runs the event loop again and would let this
        // handler enter itself.
        attesa.stop();
        // Both values are copied into locals of the test because they are checked after the window
        // has been closed.
        attivo = dlg->timer1()->isActive();
        intervallo = dlg->timer1()->interval();
        EXPECT_FALSE(dlg->sll(2)->isHidden());
        // Waits up to five seconds for the second button to read Chiudi, the sign that the run has
        // ended; clicking it earlier would interrupt the run.
        EXPECT_TRUE(QTest::qWaitFor(
            [dlg]() { return captionText(dlg->slb(1)->Caption()) == QLatin1String("Chiudi"); }, 5000));
        EXPECT_EQ(dlg->sll(0)->Caption(), QStringLiteral("Verifica della/e dichiarazioni terminata"));
        dlg->slb(1)->Click();
    });
    attesa.start();
    modal->showVerifica(1, 58, false); // the chamber of Rome
    EXPECT_TRUE(attivo);
    EXPECT_EQ(intervallo, 250);
    EXPECT_EQ(finestraCorrente, 100); // a run for the export records no window id
    EXPECT_TRUE(modal->Status);
    EXPECT_EQ(modal->checkOk, 1);
    EXPECT_EQ(modal->checkKo, 0);
    EXPECT_TRUE(saExp(7));
    EXPECT_FALSE(saExp(5)); // cleared, though not selected
}

// The counters and the bar are drawn at the pace of the display's clock, not once a declaration:
// with a clock that stands still only the end of the run draws them. A long run is drawn when it has
// moved by a hundredth since the last redraw, however fast the clock goes (a slow display, a run
// under a profiler), and at least once a second when it moves slower than that.
TEST_F(VerificaTest, CountersAreRedrawnAtTheDisplaysPaceByProgressAndAtTheEnd)
{
    struct Caso
    {
        int aggiunte; // declarations added to the two of the fixture
        qint64 passo; // milliseconds the clock moves at each reading
        int disegni;  // values the bar takes
    };
    int righe = 0;
    // 14 declarations on a still clock are drawn once, at the end. When the clock moves by
    // kIntervallo, each of the 14 is more than a hundredth of the run and is drawn, while of 200 a
    // hundredth is 2, so 100 draws. With kRinfresco at each reading, all 200 are drawn.
    for (const Caso c :
         {Caso{12, 0, 1}, Caso{12, CadenzaVista::kIntervallo, 14}, Caso{198, CadenzaVista::kIntervallo, 100},
          Caso{198, CadenzaVista::kRinfresco, 200}}) {
        // Rows stay from one case to the next and only the missing ones are added: 12, then none,
        // then 186, then none. The cases must therefore never go down in aggiunte.
        if (c.aggiunte > righe)
            db->vekCnn.execute(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < ?) INSERT INTO SezAnag (codFisc, ragSoc, prvIstat, "
                               "comIstat) SELECT 'CF', 'X', 15, 146 FROM n"),
                {Value(c.aggiunte - righe)});
        righe = c.aggiunte;
        qint64 ora = 0;
        // The clock advances at each reading, not with real time, which makes the number of draws
        // exact. It refers to locals of this loop pass, so it has to be removed before the pass
        // ends.
        SystemServices::setMilliseconds([&ora, &c]() { return ora += c.passo; });
        Verifica *dlg = apriDalMenu();
        int disegni = 0;
        // valueChanged is emitted only when the bar takes a different value, so this counts real
        // movements of the bar, not calls.
        QObject::connect(dlg->pb(), &QProgressBar::valueChanged, [&disegni]() { ++disegni; });
        dlg->slb(0)->Click();
        EXPECT_EQ(disegni, c.disegni) << c.aggiunte << " " << c.passo;
        EXPECT_EQ(dlg->pb()->value(), c.aggiunte + 2);
        EXPECT_EQ(conteggi(dlg)[0], c.aggiunte + 2);
        dlg->slb(1)->Click();
        SystemServices::setMilliseconds(nullptr);
    }
}

TEST_F(VerificaTest, InterruptStopsBetweenDeclarations)
{
    for (int i = 0; i < 6; ++i)
        db->vekCnn.execute(QStringLiteral("INSERT INTO SezAnag (codFisc, ragSoc, prvIstat, comIstat) "
                                          "VALUES ('CF', 'X', 15, 146)"));
    // A value no run here would produce: finding 9 again at the end shows that an interrupted run
    // does not write its counts to modal.
    modal->checkKo = 9;
    Verifica *dlg = apriDalMenu();
    QTimer clic;
    clic.setInterval(0);
    // The timer can fire during the run only because the run lets events through. It waits for
    // verificaInCorso, since the same button pressed before the run closes the window.
    QObject::connect(&clic, &QTimer::timeout, [&]() {
        if (dlg->verificaInCorso()) {
            clic.stop();
            dlg->slb(1)->Click();
        }
    });
    clic.start();
    dlg->slb(0)->Click();
    EXPECT_EQ(dlg->sll(0)->Caption(), QStringLiteral("Verifica annullata dall'utente"));
    // Of the eight declarations the first is finished and counted, and the second is not begun.
    // The window stays open, and a further click closes it.
    EXPECT_EQ(conteggi(dlg)[0], 1);
    EXPECT_FALSE(modal->Status);
    EXPECT_EQ(modal->checkOk, 0);
    EXPECT_EQ(modal->checkKo, 9);
    EXPECT_TRUE(dlg->isLoaded());
    dlg->slb(1)->Click();
}

TEST_F(VerificaTest, AnnullaJustBeforeTheRunClosesTheWindow)
{
    // The guarded pointer becomes null once the window is deleted, which is what the test looks
    // for; a plain pointer would be left dangling.
    QPointer<Verifica> dlg = apriDalMenu();
    // Fires as soon as the starting run first lets events through, before it has begun on the
    // declarations. The window then closes and no report is written.
    QTimer::singleShot(0, dlg, [dlg]() { dlg->slb(1)->Click(); });
    dlg->slb(0)->Click();
    flushEvents();
    EXPECT_TRUE(dlg.isNull());
    EXPECT_FALSE(QFile::exists(report()));
}

TEST_F(VerificaTest, ReportThatCannotBeWrittenIsToldAndTheRunStillCounts)
{
    // A folder with the report's name makes opening the file for writing fail on any platform,
    // without touching permissions.
    ASSERT_TRUE(QDir(m_app.folder()).mkdir(QStringLiteral("Vek2015Err.txt"))); // a folder in its place
    Verifica *dlg = apriDalMenu();
    m_app.boxes.answer(1);
    dlg->slb(0)->Click();
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_TRUE(m_app.boxes.last().text.startsWith(
        QStringLiteral("Attenzione, non è stato possibile scrivere il file degli errori:")));
    EXPECT_EQ(conteggi(dlg), (QList<qint32>{2, 0, 0, 2}));
    EXPECT_TRUE(modal->Status);
    // no "Visualizza errori": what is there is not this run's report
    EXPECT_TRUE(dlg->slb(0)->isHidden());
    salvaSchermata(QStringLiteral("Verifica-file-non-scritto"), dlg);
    EXPECT_TRUE(m_aperti.isEmpty());
    dlg->slb(1)->Click();
}

TEST_F(VerificaTest, FailingClearOfTheMarksIsNotACompletedRun)
{
    rendiCorretta(7);
    db->vekCnn.execute(QStringLiteral("UPDATE SezAnag SET saExp = -1"));
    // Makes every update of saExp fail. It must come after the update above, which it would
    // otherwise block as well.
    db->vekCnn.execute(QStringLiteral("CREATE TRIGGER blocca BEFORE UPDATE OF saExp ON SezAnag "
                                      "BEGIN SELECT RAISE(ABORT, 'bloccato'); END"));
    modal->checkMode = 2;
    modal->checkCode = 7;
    modal->checkExp = true;
    auto *dlg = new Verifica(frmMain);
    dlg->load();
    m_app.boxes.answer(1);
    // Starts the run directly instead of waiting for the timer. The timer is stopped before
    // closing, so that it cannot start a second run.
    dlg->eseguiVerifica(2, 7, true, true);
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(dlg->sll(0)->Caption(), QStringLiteral("Verifica non completata"));
    EXPECT_FALSE(modal->Status);
    EXPECT_EQ(modal->checkOk, 0);
    dlg->timer1()->stop();
    dlg->slb(1)->Click();
}

} // namespace
