/*
 * Drives the Connetti dialog through its own boxes, buttons and collega(), with message boxes and
 * file dialogs answered from a script. A test starts the application through AppHarness, opens the
 * dialog, puts this year's path in slt(0) and last year's in slt(1), then compares the outcome
 * with the open databases, the INI text and the current declaration. The globals db, vek, modal
 * and frmMain belong to the running application, so start-up has to come before the dialog.
 * Replies are queued before the call that raises the box.
 */
#include "AppHarness.h"
#include "Connection.h"
#include "Connetti.h"
#include "DbEdit.h"
#include "Globals.h"
#include "dbClass.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so the harness and the queued file answers do not
// carry over from one test to the next.
class ConnettiTest : public ::testing::Test
{
protected:
    // Starts with this year's database linked and a declaration current.
    void startLinked(const QString &lastYear = QString())
    {
        // Kept for the whole test: after a refusal db->vekDbFilename is compared with it to prove
        // that the old link is still in use.
        m_thisYear = m_app.copyDb(QStringLiteral("registered"));
        // The extra INI line makes declaration 5 current at start-up. Tests then read vek->Sa1ID
        // to see whether linking kept it (5) or dropped it (0).
        m_app.linkDatabases(m_thisYear, lastYear, "Sa1ID=5\r\n");
        // The ASSERT macros return without a value, so this helper has to stay void.
        ASSERT_TRUE(m_app.start());
        ASSERT_EQ(vek->Sa1ID, 5);
    }
    // Loads the dialog and hands control straight back, so the test itself fills the boxes and
    // calls collega(). The caller ends with unload(1).
    Connetti *open()
    {
        auto *dlg = new Connetti(frmMain);
        dlg->load();
        return dlg;
    }
    QString notADatabase()
    {
        // The name is appended directly, so folder() has to end with a separator.
        const QString path = m_app.folder() + QStringLiteral("notes.db");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // 2048 bytes of 'x' lack the header of an SQLite file: the file exists and has a size, but
        // cannot be read as a database.
        f.write(QByteArray(2048, 'x'));
        return path;
    }
    // A database of another kind: it lacks the firm registry.
    QString withoutFirms()
    {
        // An untouched "lastyear" copy is accepted as last year's database, so only the missing
        // Ditte table can get this one refused.
        return withoutTable(m_app.copyDb(QStringLiteral("lastyear"), QStringLiteral("other-kind.db")),
                            QStringLiteral("Ditte"));
    }
    AppHarness m_app;
    // Declared after m_app and therefore destroyed before it.
    ScriptedFileDialogs m_files;
    QString m_thisYear;
};

TEST_F(ConnettiTest, FirstRunOffersTheProgramFolderAndLinksIt)
{
    ASSERT_TRUE(m_app.start()); // no INI: the fake linking dialog of start-up did nothing
    // Copied under the name the dialog looks for in the program folder, which is why slt(0) comes
    // up filled without any browsing.
    const QString delivered = m_app.copyDb(QStringLiteral("base"), QStringLiteral("Vek2015.db"));
    Connetti *dlg = open();
    EXPECT_EQ(finestraCorrente, 102);
    EXPECT_EQ(dlg->slt(0)->Value(), Value(m_app.folder() + QStringLiteral("Vek2015.db")));
    EXPECT_TRUE(dlg->slt(1)->Value().isNull());
    // the folder in use, which an installed program places in the user's own folder
    EXPECT_EQ(dlg->labCartella()->text(), QStringLiteral("Cartella del programma:\n") + m_app.folder());
    EXPECT_EQ(dlg->labCartella()->toolTip(), m_app.folder());
    EXPECT_EQ(dlg->sll(1)->Caption(), QStringLiteral("Database VEK 2015 (questa procedura)"));
    EXPECT_EQ(dlg->sll(2)->Caption(), QStringLiteral("Database VEK 2014 (anno precedente)"));
    // Cleared by hand, so that the true value checked below can only come from collega().
    modal->Status = false;
    EXPECT_TRUE(dlg->collega());
    EXPECT_TRUE(modal->Status);
    EXPECT_TRUE(db->vekDbOpened());
    EXPECT_EQ(db->vekDbFilename, delivered);
    // The INI keys run one year behind the file names: Vek2015.db is stored under Vek2014, and
    // last year's file under Vek2013.
    EXPECT_TRUE(m_app.readIni().contains("Vek2014=" + delivered.toUtf8()));
    dlg->unload(1);
    EXPECT_EQ(finestraCorrente, 100);
}

TEST_F(ConnettiTest, ThisYearMustHoldEveryTable)
{
    startLinked();
    Connetti *dlg = open();
    // This copy opens as a database but lacks tables that this year's must have, so the refusal
    // comes from the table check and not from a failed opening.
    dlg->slt(0)->setValue(Value(m_app.copyDb(QStringLiteral("lastyear"))));
    m_app.boxes.answer(1);
    EXPECT_FALSE(dlg->collega());
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, il file selezionato non è un database VEK 2015."));
    EXPECT_EQ(m_app.boxes.last().title, QStringLiteral("Connessione database VEK"));
    EXPECT_EQ(m_app.boxes.last().style, 16);
    EXPECT_EQ(db->vekDbFilename, m_thisYear);
    EXPECT_EQ(vek->Sa1ID, 5);

    // Here the opening itself fails. The box differs from the one above by its title, which goes
    // on with a parenthesis.
    dlg->slt(0)->setValue(Value(notADatabase()));
    m_app.boxes.answer(1);
    EXPECT_FALSE(dlg->collega());
    EXPECT_TRUE(m_app.boxes.last().title.startsWith(QStringLiteral("Connessione database VEK (")));
    dlg->unload(1);
}

// A refused second file leaves everything as it was (the check of both files comes first).
TEST_F(ConnettiTest, RefusedLastYearChangesNothing)
{
    startLinked();
    // The whole INI text is compared, so a rewrite of any key would show, not just of the database
    // paths.
    const QByteArray iniBefore = m_app.readIni();
    const QString other = m_app.copyDb(QStringLiteral("base"), QStringLiteral("other.db"));
    Connetti *dlg = open();
    // A good new file goes in the first box on purpose: if it were linked before the second was
    // checked, vekDbFilename would become other.db.
    dlg->slt(0)->setValue(Value(other));
    dlg->slt(1)->setValue(Value(notADatabase()));
    m_app.boxes.answer(1); // the error box of the unreadable file
    EXPECT_FALSE(dlg->collega());
    EXPECT_EQ(m_app.readIni(), iniBefore);
    EXPECT_EQ(db->vekDbFilename, m_thisYear);
    EXPECT_EQ(vek->Sa1ID, 5);
    EXPECT_FALSE(vek->Utente.isEmpty());

    dlg->slt(1)->setValue(Value(withoutFirms()));
    m_app.boxes.answer(7); // No: do not go on without last year
    EXPECT_FALSE(dlg->collega());
    EXPECT_TRUE(m_app.boxes.last().text.startsWith(
        QStringLiteral("Attenzione,\ril file selezionato non è un database "
                       "VEK 2014.\rLe operazioni di importazione")));
    EXPECT_TRUE(m_app.boxes.last().text.endsWith(QStringLiteral("\r\rProcedo lo stesso?")));
    EXPECT_EQ(m_app.boxes.last().style, 292);
    EXPECT_EQ(m_app.readIni(), iniBefore);
    EXPECT_EQ(vek->Sa1ID, 5);

    // Both boxes still hold their paths after the No, so the same call is simply repeated with
    // another reply.
    m_app.boxes.answer(6); // Yes: linked without last year
    EXPECT_TRUE(dlg->collega());
    EXPECT_TRUE(dlg->slt(1)->Value().isNull());
    EXPECT_EQ(db->vekDbFilename, other);
    EXPECT_FALSE(db->oldDbOpened());
    // Declaration 5 belonged to the database linked before. With another file in its place the
    // number is reset to 0, in memory and in the INI, and the user's name is emptied too.
    EXPECT_EQ(vek->Sa1ID, 0);
    EXPECT_TRUE(vek->Utente.isEmpty());
    EXPECT_TRUE(frmMain->dichiarazione().isEmpty());
    EXPECT_TRUE(m_app.readIni().contains("Sa1ID=0"));
    dlg->unload(1);
}

TEST_F(ConnettiTest, LastYearWithoutPackagingIsAccepted)
{
    startLinked();
    Connetti *dlg = open();
    const QString last = m_app.copyDb(QStringLiteral("lastyear"));
    // slt(0) keeps the path that load() put there, so only last year's link changes. The same kind
    // of file is refused in slt(0) by ThisYearMustHoldEveryTable.
    dlg->slt(1)->setValue(Value(last));
    EXPECT_TRUE(dlg->collega());
    EXPECT_TRUE(db->oldDbOpened());
    EXPECT_TRUE(m_app.readIni().contains("Vek2013=" + last.toUtf8()));
    // the same paths again, both open: only a reopening, the declaration stays
    EXPECT_EQ(vek->Sa1ID, 5);
    dlg->unload(1);
}

TEST_F(ConnettiTest, RemovingLastYearsLinkWritesItEmpty)
{
    startLinked(m_app.copyDb(QStringLiteral("lastyear")));
    ASSERT_TRUE(db->oldDbOpened());
    Connetti *dlg = open();
    dlg->slb(4)->Click();
    EXPECT_TRUE(dlg->slt(1)->Value().isNull());
    EXPECT_TRUE(dlg->collega());
    EXPECT_FALSE(db->oldDbOpened());
    EXPECT_TRUE(db->oldDbFilename.isEmpty());
    // The key stays, with nothing after the equals sign; the line end in the pattern is what
    // proves the value empty.
    EXPECT_TRUE(m_app.readIni().contains("Vek2013=\r\n"));
    EXPECT_EQ(vek->Sa1ID, 5);
    dlg->unload(1);
}

TEST_F(ConnettiTest, BrowsingOffersTheYearsFileAndKeepsTheBoxOnCancel)
{
    startLinked();
    Connetti *dlg = open();
    // An empty answer plays the part of a cancelled file dialog.
    m_files.answer(QString());
    dlg->slb(0)->Click();
    ASSERT_EQ(m_files.requests().size(), 1);
    const FileDialogRequest &r = m_files.requests().first();
    EXPECT_EQ(r.filter,
              QStringLiteral("Database VEK anno corrente (Vek2015.db)|Vek2015.db|Tutti i database SQLite "
                             "(*.db)|*.db|Tutti i files (*.*)|*.*"));
    // Folder and file name are handed over separately and must join again into the path already in
    // the box.
    EXPECT_EQ(r.initialDir + u'/' + r.fileName, m_thisYear);
    EXPECT_EQ(r.defaultExt, QStringLiteral("db"));
    EXPECT_TRUE(r.mustExist);
    EXPECT_EQ(dlg->slt(0)->Value(), Value(m_thisYear));
    const QString last = m_app.copyDb(QStringLiteral("lastyear"));
    m_files.answer(last);
    dlg->slb(1)->Click();
    EXPECT_TRUE(m_files.requests().last().filter.startsWith(
        QStringLiteral("Database VEK anno precedente (Vek2014.db)")));
    EXPECT_EQ(dlg->slt(1)->Value(), Value(last));
    dlg->unload(1);
}

// A path the INI file cannot hold is refused before anything changes.
TEST_F(ConnettiTest, APathTheIniCannotHoldIsRefused)
{
    startLinked();
    const QByteArray iniBefore = m_app.readIni();
    // The escaped bytes are the UTF-8 form of U+2713, a check mark in the file name. The database
    // itself is a good copy, so the path is the only ground for refusal.
    const QString outside =
        m_app.copyDb(QStringLiteral("base"), QString::fromUtf8("Vek2015 \xE2\x9C\x93.db"));
    QString longPath = m_app.folder();
    // Each turn adds 15 characters until there are at least 250. With the 10 of "Vek2015.db" the
    // path has at least 260, over the 254 asserted below.
    while (longPath.size() < 250)
        longPath += QStringLiteral("cartella-lunga/");
    QDir().mkpath(longPath);
    // copyDb takes a name relative to the program folder, so that prefix is cut off first.
    longPath = m_app.copyDb(QStringLiteral("base"),
                            longPath.mid(m_app.folder().size()) + QStringLiteral("Vek2015.db"));
    ASSERT_TRUE(QFile::exists(longPath));
    ASSERT_GT(longPath.size(), 254);
    Connetti *dlg = open();
    // Four cases: each bad path is tried as this year's file with no last year, then as last
    // year's beside the good current file.
    for (int kind : {0, 1}) {
        for (const QString &path : {outside, longPath}) {
            dlg->slt(0)->setValue(Value(kind == 0 ? path : m_thisYear));
            dlg->slt(1)->setValue(kind == 1 ? Value(path) : Value::null());
            m_app.boxes.answer(1);
            EXPECT_FALSE(dlg->collega());
            EXPECT_TRUE(m_app.boxes.last().text.startsWith(
                QStringLiteral("Attenzione, il percorso del file selezionato non può essere registrato")));
            EXPECT_EQ(m_app.boxes.last().style, 16);
            EXPECT_EQ(m_app.readIni(), iniBefore);
            EXPECT_EQ(db->vekDbFilename, m_thisYear);
            EXPECT_EQ(vek->Sa1ID, 5);
        }
    }
    dlg->unload(1);
}

// Start-up, the hub and registration read the user's firm from Setup: a file without it is not
// a database of the program.
TEST_F(ConnettiTest, AFileWithoutSetupIsRefused)
{
    startLinked();
    // A whole "base" copy is accepted by the first-run test, so the missing Setup table alone
    // explains the refusal.
    const QString noSetup = withoutTable(m_app.copyDb(QStringLiteral("base"), QStringLiteral("nosetup.db")),
                                         QStringLiteral("Setup"));
    Connetti *dlg = open();
    dlg->slt(0)->setValue(Value(noSetup));
    m_app.boxes.answer(1);
    EXPECT_FALSE(dlg->collega());
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, il file selezionato non è un database VEK 2015."));
    EXPECT_EQ(db->vekDbFilename, m_thisYear);
    dlg->unload(1);
}

TEST_F(ConnettiTest, AReadOnlyFileIsRefusedAsThisYearsDatabase)
{
    // Root ignores permission bits and could still write to the file, so the refusal would not
    // occur.
    VEK_RUN_WITHOUT_ROOT();
    startLinked();
    const QString readOnly = m_app.copyDb(QStringLiteral("base"), QStringLiteral("readonly.db"));
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    Connetti *dlg = open();
    dlg->slt(0)->setValue(Value(readOnly));
    m_app.boxes.answer(1);
    EXPECT_FALSE(dlg->collega());
    EXPECT_TRUE(m_app.boxes.last().text.startsWith(
        QStringLiteral("Il file '%1' è di sola lettura.\r").arg(readOnly)));
    EXPECT_EQ(db->vekDbFilename, m_thisYear);
    EXPECT_EQ(vek->Sa1ID, 5);
    // as last year's database it is only read: accepted
    dlg->slt(0)->setValue(Value(m_thisYear));
    dlg->slt(1)->setValue(Value(readOnly));
    EXPECT_TRUE(dlg->collega());
    EXPECT_TRUE(db->oldDbOpened());
    dlg->unload(1);
}

} // namespace
