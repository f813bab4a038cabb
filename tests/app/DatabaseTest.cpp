/*
 * Checks how this year's and last year's databases are opened, refused, queried and released
 * through the shared `db` object. A test begins with this year's database open, changes its
 * content or the file names in `db`, calls `openVekDb` again, and compares the answer with the
 * open flags and the message boxes shown. The answer to an expected box is queued in `m_boxes`
 * before the call that shows it.
 */
#include "AppError.h"
#include "DbFixture.h"
#include "NullValues.h"

#include <QFile>

namespace {

class DatabaseTest : public DbFixture
{
protected:
    // Sets the layout version of the open database and opens it again.
    bool reopenWithVersion(const Value &version)
    {
        // The version goes in as a bound value, so that a null one is stored as NULL. It must be
        // written before the call below, which does the stamping.
        db->vekCnn.execute(QStringLiteral("UPDATE Config SET CnfDbVer = ?"), {version});
        return db->openVekDb();
    }
    // Reads the table itself, so that the stored version is checked apart from the copy in
    // `vekDbVersion`.
    QString storedVersion()
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT CnfDbVer FROM Config"), db->vekCnn);
        return nvlStr(rs.field(0));
    }
};

TEST_F(DatabaseTest, VersionIsStampedOnlyWhenLower)
{
    struct V
    {
        Value stored;
        const char *after;
    };
    // Null counts as lower than any version. The last case needs the parts compared as numbers: as
    // text "10.00.00" sorts before "2.01.00" and would be stamped down to it.
    const V cases[] = {{Value(QStringLiteral("2.00.05")), "2.01.00"},
                       {Value(QStringLiteral("2.00.09")), "2.01.00"},
                       {Value::null(), "2.01.00"},
                       {Value(QStringLiteral("2.01.00")), "2.01.00"},
                       {Value(QStringLiteral("2.10.00")), "2.10.00"},
                       {Value(QStringLiteral("10.00.00")), "10.00.00"}};
    for (const V &v : cases) {
        ASSERT_TRUE(reopenWithVersion(v.stored));
        EXPECT_EQ(storedVersion(), QString::fromLatin1(v.after)) << nvlStr(v.stored).toStdString();
        EXPECT_EQ(db->vekDbVersion, QString::fromLatin1(v.after));
    }
    EXPECT_EQ(m_boxes.count(), 0);
}

TEST_F(DatabaseTest, EmptyConfigStillOpens)
{
    // With no row in Config there is no version to read or to stamp, and the opening must not
    // depend on one.
    db->vekCnn.execute(QStringLiteral("DELETE FROM Config"));
    EXPECT_TRUE(db->openVekDb());
    EXPECT_TRUE(db->vekDbOpened());
}

TEST_F(DatabaseTest, EmptyPathAnswersFalseAndKeepsTheState)
{
    // An empty path is turned down before the open connection is touched, unlike a missing file,
    // which leaves the database closed.
    db->vekDbFilename.clear();
    EXPECT_FALSE(db->openVekDb());
    EXPECT_TRUE(db->vekDbOpened()); // nothing was closed
    EXPECT_EQ(m_boxes.count(), 0);
}

TEST_F(DatabaseTest, MissingLastYearShowsOneBoxAndStillAnswersTrue)
{
    db->oldDbFilename = m_dir.filePath(QStringLiteral("missing.db"));
    m_boxes.answer(1);
    // The answer speaks for this year's database alone; last year's failure shows only in its box
    // and its flag.
    EXPECT_TRUE(db->openVekDb());
    EXPECT_FALSE(db->oldDbOpened());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_TRUE(
        m_boxes.last().title.startsWith(QStringLiteral("Connessione database VEK anno precedente (")));
    EXPECT_EQ(m_boxes.last().style, 16);
}

TEST_F(DatabaseTest, BothYearsOpen)
{
    db->oldDbFilename = copyFixtureDb(m_dir, QStringLiteral("lastyear"));
    EXPECT_TRUE(db->openVekDb());
    EXPECT_TRUE(db->oldDbOpened());
    // The read comes first, to show that the connection works and that the throw below comes from
    // the write.
    EXPECT_TRUE(db->oldRsOpen(QStringLiteral("SELECT * FROM Comuni")));
    EXPECT_THROW(db->oldCnn.execute(QStringLiteral("DELETE FROM Comuni")), AppError); // read-only
}

TEST_F(DatabaseTest, MissingThisYearFailsWithItsBox)
{
    db->vekDbFilename = m_dir.filePath(QStringLiteral("nothing.db"));
    m_boxes.answer(1);
    EXPECT_FALSE(db->openVekDb());
    EXPECT_FALSE(db->vekDbOpened());
    EXPECT_TRUE(m_boxes.last().title.startsWith(QStringLiteral("Connessione database VEK (")));
    // SQLite can create a missing file on opening; a failed start must not leave an empty database
    // behind.
    EXPECT_FALSE(QFile::exists(db->vekDbFilename));
}

// A database made by a later version of the program (its schema version above this one's, with a
// table and a column this version does not know) is refused with a message that says so; nothing of
// it is read or written. Last year's of a later version is refused likewise, this year's staying open.
TEST_F(DatabaseTest, ADatabaseOfALaterVersionIsRefusedAndLeftAsItIs)
{
    const QString nuovo = copyFixtureDb(m_dir, QStringLiteral("base"), QStringLiteral("successiva.db"));
    {
        // The connection ends with this block, so the bytes compared later are read from a file
        // nobody holds open.
        Connection cnn;
        cnn.open(nuovo, Connection::Mode::ReadWrite);
        cnn.execute(QStringLiteral("CREATE TABLE Futura (id INTEGER PRIMARY KEY)"));
        cnn.execute(QStringLiteral("ALTER TABLE SezAnag ADD COLUMN futura INTEGER"));
        cnn.execute(QStringLiteral("PRAGMA user_version = %1").arg(Connection::kVersioneSchema + 1));
    }
    auto bytes = [](const QString &path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray prima = bytes(nuovo);
    db->vekDbFilename = nuovo;
    // Last year's file is a good one, so its staying closed shows that the opening stops at this
    // year's refusal.
    db->oldDbFilename = copyFixtureDb(m_dir, QStringLiteral("lastyear"));
    m_boxes.answer(1);
    EXPECT_FALSE(db->openVekDb());
    EXPECT_FALSE(db->vekDbOpened());
    EXPECT_FALSE(db->oldDbOpened()); // nothing else is opened
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_TRUE(m_boxes.last().title.startsWith(QStringLiteral("Connessione database VEK (")));
    EXPECT_TRUE(m_boxes.last().text.startsWith(
        QStringLiteral("Il database '%1' è stato creato da una versione successiva del programma")
            .arg(nuovo)))
        << m_boxes.last().text.toStdString();
    EXPECT_EQ(bytes(nuovo), prima);
    EXPECT_FALSE(QFile::exists(nuovo + QStringLiteral("-journal")));

    db->vekDbFilename = m_path;
    db->oldDbFilename = nuovo;
    m_boxes.answer(1);
    EXPECT_TRUE(db->openVekDb());
    EXPECT_FALSE(db->oldDbOpened());
    // The count runs on from the first half: one box there, one here.
    ASSERT_EQ(m_boxes.count(), 2);
    EXPECT_TRUE(
        m_boxes.last().title.startsWith(QStringLiteral("Connessione database VEK anno precedente (")));
    EXPECT_EQ(bytes(nuovo), prima);
}

TEST_F(DatabaseTest, ExecuteShowsTheErrorAndAnswersFalse)
{
    m_boxes.answer(1);
    // `Execute` turns an SQL error into a box and false, while `listRsOpen` lets it through as an
    // `AppError`.
    EXPECT_FALSE(db->Execute(QStringLiteral("DELETE FROM NoSuchTable")));
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_TRUE(m_boxes.last().title.startsWith(QStringLiteral("Errore codice: ")));
    EXPECT_TRUE(db->Execute(QStringLiteral("UPDATE SezAnag SET saExp = 0")));
}

TEST_F(DatabaseTest, ListRecordsetWithoutRowsStaysOpenAndEmpty)
{
    // False here means no rows, not a failure: the recordset is open and already at its end.
    EXPECT_FALSE(db->listRsOpen(QStringLiteral("SELECT * FROM Comuni WHERE PrvIstat = ?"), {Value(999)}));
    EXPECT_TRUE(db->listRs.isOpen());
    EXPECT_TRUE(db->listRs.eof());
    EXPECT_THROW(db->listRsOpen(QStringLiteral("SELECT * FROM Nothing")), AppError);
}

// The program's end writes the current declaration's ids into the settings for the next start; tests and
// benchmarks on a copy release the objects without writing.
TEST_F(DatabaseTest, ReleasingTheObjectsWritesTheCurrentIdsUnlessToldNot)
{
    struct C
    {
        bool scrivi;
        bool scritto;
    };
    // The round without writing must come first: after the other one the settings would already
    // hold Sa1ID=41.
    for (const C c : {C{false, false}, C{true, true}}) {
        // The release leaves `vek` null, so the second round makes its own; `db` stays null there,
        // and the release must bear that.
        if (!vek)
            vek = new vekClass;
        vek->Sa1ID = 41;
        // Taken now, since `vek` is gone after the release.
        const QString ini = vek->iniFileName();
        rilasciaOggetti(c.scrivi);
        EXPECT_EQ(db, nullptr);
        EXPECT_EQ(vek, nullptr);
        EXPECT_EQ(modal, nullptr);
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ini.toStdString();
        EXPECT_EQ(f.readAll().contains("Sa1ID=41"), c.scritto) << c.scrivi;
    }
}

} // namespace
