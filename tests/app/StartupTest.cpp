/*
 * Starts the application core on copies of fixture databases with chosen settings text, then
 * checks what start-up leaves behind: the globals, the menu items, the splash, the message boxes
 * and the settings written at shutdown. Apart from the font test, each test builds its own
 * AppHarness, arranges databases and settings before start(), and reads vek, db and frmMain only
 * after start() has succeeded. Dialogs are replaced by fakes where a test needs them to act, and
 * box answers are queued before the call that opens the box.
 */
#include "AppHarness.h"
#include "Connection.h"
#include "DbEdit.h"
#include "Fonts.h"
#include "FormBase.h"
#include "Globals.h"
#include "Logo.h"
#include "dbClass.h"
#include "mainForm.h"
#include "modalClass.h"
#include "vekClass.h"

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// A missing splash gives a marker text instead of an empty string. Otherwise the test that expects
// an empty user name would also pass with no splash at all.
QString splashUser()
{
    auto *logo = dynamic_cast<Logo *>(FormBase::find(QStringLiteral("Logo")));
    return logo ? logo->labUser()->text() : QStringLiteral("<no splash>");
}

// Goes through frmMain, so it can be called only once start() has succeeded.
bool enabled(const char *item)
{
    return frmMain->item(QLatin1String(item))->isEnabled();
}

// The font warm-up thread in every order its steps can come in (here the application object exists
// before the start): nothing waits for ever, a second end or a start after the end does nothing, and
// the fonts answer afterwards.
TEST(Startup, FontWarmupTakesItsStepsInAnyOrder)
{
    awaitFontConfiguration(); // never started: at once
    startFontWarmup();
    startFontWarmup();
    fontWarmupApplicationReady();
    awaitFontConfiguration();
    endFontWarmup();
    endFontWarmup();
    startFontWarmup();
    awaitFontConfiguration();
    fontWarmupApplicationReady();
    // Reaching this point already shows that no step blocked; the two checks then use the font
    // database and a mapped font for real.
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
    EXPECT_GT(QFontMetrics(windowsFont(QStringLiteral("Verdana"), 8.25)).height(), 0);
}

// linkDatabases is not called here, so start() has no database to open and has to ask for one.
TEST(Startup, WithoutIniTheLinkingDialogOpensAndNothingIsEnabled)
{
    AppHarness app;
    ASSERT_TRUE(app.start());
    EXPECT_EQ(app.shown(), QStringList{QStringLiteral("Connetti")});
    EXPECT_FALSE(db->vekDbOpened());
    EXPECT_EQ(vek->Sa1ID, 0);
    EXPECT_EQ(frmMain->windowTitle(), QStringLiteral("Vek 2015"));
    // StandInDialog, as registered for Connetti, records 102 on load and puts 100 back on unload.
    EXPECT_EQ(finestraCorrente, 100);
    EXPECT_EQ(frmMain->mdiArea()->background().color(), QColor(158, 197, 220));
    EXPECT_FALSE(enabled("mmUtil"));
    EXPECT_FALSE(enabled("mmPrint"));
    EXPECT_FALSE(enabled("sms0"));
    // These two stay usable with neither a database nor a user.
    EXPECT_TRUE(enabled("sms99"));
    EXPECT_TRUE(enabled("mmInfo"));
    EXPECT_FALSE(frmMain->item(QStringLiteral("mmSviluppo"))->isVisible());
    // Having no link at all goes straight to the dialog, unlike a refused file, which is reported
    // in a box first.
    EXPECT_EQ(app.boxes.count(), 0);
}

// The base copy opens but yields no user name, so start-up asks for the registration instead of
// the link. The dialog leaves the name empty here, and the menus stay disabled.
TEST(Startup, WithoutRegisteredFirmTheRegistrationDialogOpens)
{
    AppHarness app;
    app.linkDatabases(app.copyDb(QStringLiteral("base")));
    ASSERT_TRUE(app.start());
    EXPECT_EQ(app.shown(), QStringList{QStringLiteral("Registra")});
    EXPECT_TRUE(vek->Utente.isEmpty());
    EXPECT_FALSE(enabled("mmUtil"));
    EXPECT_FALSE(enabled("sms0"));
    EXPECT_EQ(splashUser(), QString());
}

TEST(Startup, RegistrationDuringStartUpNamesTheUserOnTheSplash)
{
    AppHarness app;
    app.linkDatabases(app.copyDb(QStringLiteral("base")));
    // The fake sets the name while start() is still running, so the splash and the menus must take
    // the value left by the dialog, not one read before it.
    app.fake(QStringLiteral("Registra"), []() { vek->Utente = QStringLiteral("ROSSI & FIGLI"); });
    ASSERT_TRUE(app.start());
    // The ampersand must come through unchanged in the label's text.
    EXPECT_EQ(splashUser(), QStringLiteral("ROSSI & FIGLI"));
    EXPECT_TRUE(enabled("mmUtil"));
    EXPECT_TRUE(enabled("sms0"));
    // A user alone is not enough for this item: no declaration is current yet.
    EXPECT_FALSE(enabled("sms1"));
}

// The settings text fed to one start, with the ids and the main window's declaration text expected
// afterwards. Ids of 0 and an empty text mean that nothing was restored.
struct RestoreCase
{
    const char *ini;
    qint32 sa1;
    qint32 rif;
    const char *status;
};

class RestoreTest : public ::testing::TestWithParam<RestoreCase>
{};

// Each row gets a fresh start on the registered database. With Sa1ID=5 and RifID=3 both ids come
// back; with Sa1ID=99 both become 0 although RifID was given, and sms4 is disabled.
TEST_P(RestoreTest, CurrentDeclarationIsRestoredOnlyWhenItsUnitIsKnown)
{
    const RestoreCase &c = GetParam();
    AppHarness app;
    app.linkDatabases(app.copyDb(QStringLiteral("registered")), QString(), QByteArray(c.ini));
    ASSERT_TRUE(app.start());
    // The user is already in the database, so neither the linking nor the registration dialog may
    // appear.
    EXPECT_EQ(app.shown(), QStringList());
    EXPECT_EQ(vek->Utente, QStringLiteral("STUDIO BIANCHI & C."));
    EXPECT_EQ(splashUser(), QStringLiteral("STUDIO BIANCHI & C."));
    EXPECT_EQ(vek->Sa1ID, c.sa1);
    EXPECT_EQ(vek->RifID, c.rif);
    EXPECT_EQ(frmMain->dichiarazione(), QString::fromUtf8(c.status));
    EXPECT_EQ(enabled("sms4"), c.sa1 > 0);
}

// The second row has no RifID line and expects 0 for it. The texts are compared exactly: the first
// has two blanks before Milano, where the second has the number 12 between street and town.
INSTANTIATE_TEST_SUITE_P(
    Ini, RestoreTest,
    ::testing::Values(RestoreCase{"Sa1ID=5\r\nRifID=3\r\n", 5, 3,
                                  "ROSSI & FIGLI SRL - U. L.: VIA ROMA  Milano (MI)"},
                      RestoreCase{"Sa1ID=7\r\n", 7, 0, "VERDI SPA - U. L.: VIA APPIA 12 Roma (RM)"},
                      RestoreCase{"Sa1ID=6\r\nRifID=3\r\n", 0, 0, ""},  // its municipality is unknown
                      RestoreCase{"Sa1ID=99\r\nRifID=3\r\n", 0, 0, ""}, // the declaration is gone
                      RestoreCase{"Sa1ID=0\r\n", 0, 0, ""}));

TEST(Startup, ShutdownWritesTheIdsInMemory)
{
    AppHarness app;
    app.linkDatabases(app.copyDb(QStringLiteral("registered")), QString(),
                      "Sa1ID=5\r\nRifID=3\r\nIntID=4\r\n");
    ASSERT_TRUE(app.start());
    // Changed only in memory: finding 9 in the file instead of 3 shows that shutdown writes from
    // vek and does not keep the old line. IntID must survive the round trip untouched.
    vek->RifID = 9;
    app.shutdown();
    EXPECT_EQ(vek, nullptr);
    // The searches below include the line end, so that Sa1ID=5 cannot match a longer number such
    // as 50.
    const QByteArray ini = app.readIni();
    EXPECT_TRUE(ini.contains("Sa1ID=5\r\n"));
    EXPECT_TRUE(ini.contains("RifID=9\r\n"));
    EXPECT_TRUE(ini.contains("IntID=4\r\n"));
}

// Declaration 99 is not restored, so the section ids that came with it must not survive either:
// RifID=3 and IntID=4 are both replaced by 0 in the file.
TEST(Startup, ARunWithoutDeclarationWritesZeros)
{
    AppHarness app;
    app.linkDatabases(app.copyDb(QStringLiteral("registered")), QString(),
                      "Sa1ID=99\r\nRifID=3\r\nIntID=4\r\n");
    ASSERT_TRUE(app.start());
    app.shutdown();
    const QByteArray ini = app.readIni();
    EXPECT_TRUE(ini.contains("Sa1ID=0\r\n"));
    EXPECT_TRUE(ini.contains("RifID=0\r\n"));
    EXPECT_TRUE(ini.contains("IntID=0\r\n"));
}

// Lengths 2 and 4 give levels 2 and 4. Lengths 3 and 6, an empty value and a missing key, as in
// the last row, all give 0.
TEST(Startup, WasteFilterLevelComesFromTheValueLength)
{
    struct F
    {
        const char *ini;
        qint32 level;
    };
    for (const F &f :
         {F{"FiltroRifiuto=ab\r\n", 2}, F{"FiltroRifiuto=1234\r\n", 4}, F{"FiltroRifiuto=abc\r\n", 0},
          F{"FiltroRifiuto=abcdef\r\n", 0}, F{"FiltroRifiuto=\r\n", 0}, F{"Box=x\r\n", 0}}) {
        // Built anew in each round so that start() reads that round's settings.
        AppHarness app;
        app.linkDatabases(app.copyDb(QStringLiteral("registered")), QString(), QByteArray(f.ini));
        ASSERT_TRUE(app.start());
        EXPECT_EQ(livelloFiltroRifiuto, f.level) << f.ini;
    }
}

// The mode needs exactly one argument after the program name, with matching case and nothing
// appended. A second argument turns it off even when the first is right.
TEST(Startup, DevelopmentModeNeedsExactlySviluppo)
{
    struct A
    {
        QStringList args;
        bool dev;
    };
    const QString exe = QStringLiteral("Vek2015");
    for (const A &a :
         {A{{exe, QStringLiteral("Sviluppo")}, true}, A{{exe, QStringLiteral("sviluppo")}, false},
          A{{exe, QStringLiteral("Sviluppo"), QStringLiteral("x")}, false},
          A{{exe, QStringLiteral("Sviluppo2")}, false}, A{{exe}, false}}) {
        AppHarness app;
        app.linkDatabases(app.copyDb(QStringLiteral("registered")));
        ASSERT_TRUE(app.start(a.args));
        EXPECT_EQ(modoSviluppo, a.dev) << a.args.join(u' ').toStdString();
        EXPECT_EQ(frmMain->item(QStringLiteral("mmSviluppo"))->isVisible(), a.dev);
        // The shortcut is there in both modes; only the visibility of mmSviluppo follows the flag.
        EXPECT_EQ(frmMain->item(QStringLiteral("smSviluppo8"))->shortcut(), QKeySequence(Qt::Key_F11));
    }
}

TEST(Startup, ReadsNoWholeReferenceTable)
{
    AppHarness app;
    app.linkDatabases(app.copyDb(QStringLiteral("registered")), QString(), "Sa1ID=5\r\n");
    QStringList scans;
    // Installed before start() so that the statements of start-up are seen, with Sa1ID=5 in the
    // settings to make it look up a declaration.
    Connection::setStatementObserver([&scans](const QString &sql, int fullScanSteps) {
        static const QStringList reference = {QStringLiteral("Province"), QStringLiteral("Comuni"),
                                              QStringLiteral("Nazioni"),  QStringLiteral("ComConv"),
                                              QStringLiteral("Attivita"), QStringLiteral("CodRegCE"),
                                              QStringLiteral("Rifiuti"),  QStringLiteral("Codici")};
        // Zero steps means that the statement walked through no table in full, so it is of no
        // interest even if it names a reference table.
        if (fullScanSteps == 0)
            return;
        // The name is sought anywhere in the statement, ignoring case, so one statement may be
        // added more than once. Only whether the list is empty matters.
        for (const QString &t : reference)
            if (sql.contains(t, Qt::CaseInsensitive))
                scans << sql;
    });
    ASSERT_TRUE(app.start());
    // Detached because the lambda refers to the local list.
    Connection::setStatementObserver(nullptr);
    // Shows that the declaration really was looked up, so an empty list does not just mean that
    // nothing was read.
    EXPECT_EQ(vek->Sa1ID, 5);
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QStringLiteral("\n")).toStdString();
}

// The menus by the state of the program.
struct MenuCase
{
    // Becomes the last part of the test's name, so it must be unique and made of characters that
    // gtest accepts.
    const char *name;
    bool registered;
    qint32 sa1;
    bool lastYear;
    // Expected states: util stands for mmUtil and mmPrint, sa1Item for sms0, sections for the five
    // section items checked in the loop, and lastYearFirms for smI10.
    bool util, sa1Item, sections, lastYearFirms;
};

class AbilitaMenuTest : public ::testing::TestWithParam<MenuCase>
{};

// Starts from a registered database, then overwrites the user and the declaration in memory and
// has the menus set again, so that one fixture serves all the states.
TEST_P(AbilitaMenuTest, EnablesByRegistrationAndDeclaration)
{
    const MenuCase &c = GetParam();
    AppHarness app;
    app.linkDatabases(app.copyDb(QStringLiteral("registered")),
                      c.lastYear ? app.copyDb(QStringLiteral("lastyear")) : QString());
    ASSERT_TRUE(app.start());
    vek->Utente = c.registered ? QStringLiteral("X") : QString();
    vek->Sa1ID = c.sa1;
    frmMain->abilitaMenu();
    EXPECT_EQ(enabled("mmUtil"), c.util);
    EXPECT_EQ(enabled("mmPrint"), c.util);
    EXPECT_EQ(enabled("sms0"), c.sa1Item);
    for (const char *item : {"sms1", "sms4", "sms6", "sms10", "sms20"})
        EXPECT_EQ(enabled(item), c.sections) << item;
    // smI10 is compared only for a registered user.
    if (c.registered) {
        EXPECT_EQ(enabled("smI10"), c.lastYearFirms);
    }
    EXPECT_TRUE(enabled("sms99"));
}

// The first row has a declaration and last year's database but no user, and still expects
// everything off: registration comes before the other conditions. The last two rows show that
// smI10 follows last year's database, not the declaration.
INSTANTIATE_TEST_SUITE_P(
    States, AbilitaMenuTest,
    ::testing::Values(MenuCase{"unregistered", false, 5, true, false, false, false, false},
                      MenuCase{"registered", true, 0, false, true, true, false, false},
                      MenuCase{"registeredLastYear", true, 0, true, true, true, false, true},
                      MenuCase{"declaration", true, 5, false, true, true, true, false}),
    [](const testing::TestParamInfo<MenuCase> &p) { return std::string(p.param.name); });

// Setting the menus once with an empty user has a lasting effect: putting a name back and setting
// them again does not enable the items.
TEST(Startup, AFirmLostDuringTheRunKeepsUtilitiesDisabled)
{
    AppHarness app;
    app.linkDatabases(app.copyDb(QStringLiteral("registered")));
    ASSERT_TRUE(app.start());
    vek->Utente.clear();
    frmMain->abilitaMenu();
    vek->Utente = QStringLiteral("X");
    frmMain->abilitaMenu();
    EXPECT_FALSE(enabled("mmUtil"));
    EXPECT_FALSE(enabled("sms0"));
}

// A read-only file named as this year's database is refused at start-up, before anything is
// stamped into it, and the linking dialog opens.
TEST(Startup, AReadOnlyDatabaseIsRefusedAndTheLinkingDialogOpens)
{
    // Root can write to a file whatever its permission bits say, so the refusal could not be
    // provoked under that account.
    VEK_RUN_WITHOUT_ROOT();
    AppHarness app;
    const QString path = app.copyDb(QStringLiteral("registered"));
    app.linkDatabases(path);
    // Done last, when the copy has been made and linked.
    QFile::setPermissions(path, QFile::ReadOwner);
    app.boxes.answer(1);
    ASSERT_TRUE(app.start());
    // An ASSERT, because last() below needs a box to exist.
    ASSERT_EQ(app.boxes.count(), 1);
    EXPECT_TRUE(
        app.boxes.last().text.startsWith(QStringLiteral("Il file '%1' è di sola lettura.\r").arg(path)));
    EXPECT_TRUE(app.boxes.last().title.startsWith(QStringLiteral("Connessione database VEK")));
    EXPECT_EQ(app.shown(), QStringList{QStringLiteral("Connetti")});
    EXPECT_FALSE(db->vekDbOpened());
    EXPECT_FALSE(enabled("mmUtil"));
}

// A path of the settings file is outside input: the refusal of a database whose path holds a tab
// names the tab, so that the path shows whole in the box.
TEST(Startup, ARefusedDatabasePathShowsItsTab)
{
    AppHarness app;
    const QString path = app.copyDb(QStringLiteral("registered"), QStringLiteral("archivio\tvecchio.db"));
    app.linkDatabases(path);
    // The settings still name the path but the file is gone, which is what makes start() refuse
    // it.
    QFile::remove(path);
    app.boxes.answer(1);
    ASSERT_TRUE(app.start());
    ASSERT_GE(app.boxes.count(), 1);
    // The expected path has the word TAB in angle brackets between archivio and vecchio.db; the
    // last check makes sure that no raw tab is left beside it.
    QString mostrato = path;
    mostrato.replace(u'\t', QStringLiteral("<TAB>"));
    EXPECT_TRUE(app.boxes.last().text.contains(mostrato)) << app.boxes.last().text.toStdString();
    EXPECT_FALSE(app.boxes.last().text.contains(u'\t'));
}

// A link that leaves a database without the user's firm table still sets the menus.
TEST(Startup, MenusAreSetAfterALinkThatFails)
{
    AppHarness app;
    app.linkDatabases(app.copyDb(QStringLiteral("registered")));
    ASSERT_TRUE(app.start());
    // Checked beforehand so that the disabled state at the end is a change made by the failed
    // link.
    ASSERT_TRUE(enabled("mmUtil"));
    const QString noSetup = withoutTable(app.copyDb(QStringLiteral("base"), QStringLiteral("nosetup.db")),
                                         QStringLiteral("Setup"));
    // Plays the part of the linking dialog: it points db at the file without Setup, drops the user
    // and passes the result of opening on through modal->Status. The menus must then be set from
    // this state, although the first link had enabled them.
    app.fake(QStringLiteral("Connetti"), [noSetup]() {
        db->vekDbFilename = noSetup;
        vek->Utente.clear();
        modal->Status = db->openVekDb();
    });
    app.boxes.answer(1);
    modal->showConnect();
    ASSERT_EQ(app.boxes.count(), 1);
    EXPECT_TRUE(app.boxes.last().text.contains(QStringLiteral("Setup")));
    EXPECT_FALSE(enabled("mmUtil"));
    EXPECT_FALSE(enabled("sms0"));
}

} // namespace
