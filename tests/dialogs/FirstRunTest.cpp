/*
 * Walks start-up through its real modal dialogs in a single call of app.start(). Handlers
 * registered by dialog name run while that call is in progress: each checks what the dialog
 * received from the step before, then presses the buttons that lead to the next. Once start()
 * returns, the test checks the order of the dialogs, the globals, the main window, the firms
 * stored and the INI text.
 */
#include "AppHarness.h"
#include "Connetti.h"
#include "FormBase.h"
#include "Globals.h"
#include "Logo.h"
#include "ModalDriver.h"
#include "Recordset.h"
#include "RegistraDialoghi.h"
#include "Registra.h"
#include "dbClass.h"
#include "importAnag.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxText.h"
#include "vekClass.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// From an empty program folder to the idle main window: link this year's and last year's databases,
// register the firm (prefilled from last year), import last year's firms.
TEST(FirstRun, LinkRegisterImportAndIdle)
{
    AppHarness app;
    // Has to follow the harness, whose fakes it replaces, and come before app.start(), which opens
    // the dialogs.
    registraDialoghiBase(); // the real dialogs, not the harness's fakes
    ScriptedFileDialogs files;
    ModalDriver driver;
    const QString thisYear = app.copyDb(QStringLiteral("base"), QStringLiteral("Vek2015.db"));
    const QString lastYear = app.copyDb(QStringLiteral("lastyearfirms"), QStringLiteral("Vek2014.db"));

    // The handlers capture locals by reference, which holds because they run inside app.start(),
    // while those locals are still alive.
    driver.on(QStringLiteral("Connetti"), [&](QWidget *w) {
        auto *dlg = static_cast<Connetti *>(w);
        EXPECT_EQ(dlg->slt(0)->Value(), Value(thisYear));
        // Queued before the click, because slb(1) asks for the file at once.
        files.answer(lastYear);
        dlg->slb(1)->Click();
        dlg->slb(2)->Click();
    });
    driver.on(QStringLiteral("Registra"), [&](QWidget *w) {
        auto *dlg = static_cast<Registra *>(w);
        EXPECT_EQ(finestraCorrente, 103);
        EXPECT_EQ(dlg->slt(1)->Value(), Value("STUDIO ANNO SCORSO"));
        EXPECT_TRUE(dlg->chkImport()->isVisible());
        dlg->slb(0)->Click();
        // Ticked before slb(1) ends the registration, so that the import dialog follows.
        dlg->chkImport()->setChecked(true);
        dlg->slb(1)->Click();
    });
    driver.on(QStringLiteral("importAnag"), [&](QWidget *w) {
        auto *dlg = static_cast<importAnag *>(w);
        EXPECT_EQ(finestraCorrente, 106);
        dlg->slb(0)->Click();
        // The import has finished when Click() returns, so the counter can be read at once. One
        // firm is already in the registry, and these 2 bring it to the 3 counted at the end.
        EXPECT_EQ(dlg->slt(1)->Value(), Value(2));
        dlg->slb(1)->Click();
    });

    ASSERT_TRUE(app.start());
    EXPECT_EQ(driver.shown(), (QStringList{QStringLiteral("Connetti"), QStringLiteral("Registra"),
                                           QStringLiteral("importAnag")}));
    // No handler may be left over: one still waiting would mean that its dialog was not shown.
    EXPECT_FALSE(driver.pending());
    EXPECT_TRUE(db->vekDbOpened());
    EXPECT_TRUE(db->oldDbOpened());
    EXPECT_EQ(vek->Utente, QStringLiteral("STUDIO ANNO SCORSO"));
    EXPECT_EQ(finestraCorrente, 100);
    auto *logo = dynamic_cast<Logo *>(FormBase::find(QStringLiteral("Logo")));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->labUser()->text(), QStringLiteral("STUDIO ANNO SCORSO"));
    EXPECT_TRUE(frmMain->item(QStringLiteral("mmUtil"))->isEnabled());
    EXPECT_TRUE(frmMain->item(QStringLiteral("smI10"))->isEnabled());
    Recordset rs;
    rs.open(QStringLiteral("SELECT count(*) FROM Ditte"), db->vekCnn);
    EXPECT_EQ(rs.field(0).toLong(), 3);
    const QByteArray ini = app.readIni();
    EXPECT_TRUE(ini.contains("Vek2014=" + thisYear.toUtf8()));
    EXPECT_TRUE(ini.contains("Vek2013=" + lastYear.toUtf8()));
}

} // namespace
