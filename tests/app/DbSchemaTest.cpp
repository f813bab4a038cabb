#include "AppError.h"
#include "Connection.h"
#include "DbEdit.h"
#include "DbSchema.h"
#include "Recordset.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool passes(const QString &path, int kind)
{
    Connection cnn;
    cnn.open(path, Connection::Mode::ReadOnly);
    return tabelleRichiestePresenti(cnn, kind);
}

TEST(DbSchema, BuiltDatabasesPassTheRequiredTableCheck)
{
    EXPECT_TRUE(passes(fixtureDb(QStringLiteral("base")), 0));
    EXPECT_TRUE(passes(fixtureDb(QStringLiteral("base")), 1));
    // last year's layout has no packaging card: refused as this year's, accepted as last year's
    EXPECT_FALSE(passes(fixtureDb(QStringLiteral("lastyear")), 0));
    EXPECT_TRUE(passes(fixtureDb(QStringLiteral("lastyear")), 1));
    EXPECT_TRUE(passes(testPaths::builtDb(), 0));
}

// The delivered database carries the schema version this program knows.
TEST(DbSchema, TheDeliveredDatabaseCarriesTheProgramsSchemaVersion)
{
    Connection cnn;
    cnn.open(testPaths::builtDb(), Connection::Mode::ReadOnly);
    Recordset rs;
    rs.open(QStringLiteral("PRAGMA user_version"), cnn);
    EXPECT_EQ(rs.field(0).toLong(), Connection::kVersioneSchema);
}

TEST(DbSchema, OnlyRealTablesCountWhateverTheirCase)
{
    QTemporaryDir dir;
    const QString path = copyFixtureDb(dir, QStringLiteral("lastyear"));
    {
        Connection cnn;
        cnn.open(path, Connection::Mode::ReadWrite);
        // a view named like the missing table does not count
        cnn.execute(QStringLiteral("CREATE VIEW SezImb AS SELECT 1 AS x"));
    }
    EXPECT_FALSE(passes(path, 0));
    {
        Connection cnn;
        cnn.open(path, Connection::Mode::ReadWrite);
        cnn.execute(QStringLiteral("DROP VIEW SezImb"));
        cnn.execute(QStringLiteral("CREATE TABLE SEZIMB (siID INTEGER PRIMARY KEY)"));
    }
    EXPECT_TRUE(passes(path, 0));
}

TEST(DbSchema, SetupIsRequiredOfBothYears)
{
    QTemporaryDir dir;
    const QString path = withoutTable(copyFixtureDb(dir, QStringLiteral("base")), QStringLiteral("Setup"));
    EXPECT_FALSE(passes(path, 0));
    EXPECT_FALSE(passes(path, 1));
}

TEST(DbSchema, ADatabaseOfAnotherKindFails)
{
    QTemporaryDir dir;
    const QString path = withoutTable(copyFixtureDb(dir, QStringLiteral("base")), QStringLiteral("Ditte"));
    EXPECT_FALSE(passes(path, 0));
    EXPECT_FALSE(passes(path, 1));
}

} // namespace

namespace {

// The schema of a database as "name: text" of its unique indexes of the cards.
QStringList indiciUniciDi(Connection &cnn)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND name LIKE 'ux\\_%' "
                           "ESCAPE '\\' ORDER BY name"),
            cnn);
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << rs.field(0).toString() + QStringLiteral(": ") + rs.field(1).toString();
    return out;
}

int versione(Connection &cnn)
{
    Recordset rs;
    rs.open(QStringLiteral("PRAGMA user_version"), cnn);
    return rs.field(0).toLong();
}

// A database of schema version 1: the same tables, without the unique indexes of the cards.
QString versioneUno(QTemporaryDir &dir)
{
    const QString path = copyFixtureDb(dir, QStringLiteral("base"));
    Connection cnn;
    cnn.open(path, Connection::Mode::ReadWrite);
    for (const IndiceUnico &i : indiciUnici())
        cnn.execute(QStringLiteral("DROP INDEX %1").arg(QLatin1String(i.nome)));
    cnn.execute(QStringLiteral("PRAGMA user_version = 1"));
    return path;
}

} // namespace

// A database of version 1 opens and takes the indexes the delivered database has, and version 2.
TEST(DbSchema, AnEarlierDatabaseTakesTheIndexesOfTheCardsHeldOnce)
{
    Connection consegnato;
    consegnato.open(testPaths::builtDb(), Connection::Mode::ReadOnly);
    const QStringList attesi = indiciUniciDi(consegnato);
    ASSERT_EQ(attesi.size(), indiciUnici().size());

    QTemporaryDir dir;
    const QString path = versioneUno(dir);
    Connection cnn;
    cnn.open(path, Connection::Mode::ReadWrite);
    EXPECT_TRUE(indiciUniciDi(cnn).isEmpty());
    EXPECT_TRUE(aggiornaSchema(cnn).isEmpty());
    EXPECT_EQ(indiciUniciDi(cnn), attesi);
    EXPECT_EQ(versione(cnn), 2);
    // a second card of a kind is refused by the database itself
    cnn.execute(QStringLiteral("INSERT INTO SezAnag (saAnno) VALUES (2014)"));
    cnn.execute(QStringLiteral("INSERT INTO SezImb (saID) VALUES (last_insert_rowid())"));
    EXPECT_THROW(cnn.execute(QStringLiteral("INSERT INTO SezImb (saID) SELECT saID FROM SezImb")), AppError);
}

// Duplicates already stored stay as they are, for the checks to name: their index is not made, the
// others are, and the version stays 1 so that the next opening tries again; once the duplicate is gone
// the index is made.
TEST(DbSchema, DuplicatesAlreadyStoredAreLeftForTheChecks)
{
    QTemporaryDir dir;
    const QString path = versioneUno(dir);
    Connection cnn;
    cnn.open(path, Connection::Mode::ReadWrite);
    cnn.execute(QStringLiteral("INSERT INTO SezAnag (saAnno) VALUES (2014)"));
    Recordset sa;
    sa.open(QStringLiteral("SELECT MAX(saID) FROM SezAnag"), cnn);
    const Value id = sa.field(0);
    for (int i = 0; i < 2; ++i)
        cnn.execute(QStringLiteral("INSERT INTO SezRaee (saID, srTipo, srRAEE, srQta) VALUES (?, 1, 3, ?)"),
                    {id, Value(i + 1)});
    EXPECT_EQ(aggiornaSchema(cnn), QStringList{QStringLiteral("ux_SezRaee_categoria")});
    EXPECT_EQ(indiciUniciDi(cnn).size(), indiciUnici().size() - 1);
    EXPECT_EQ(versione(cnn), 1);
    Recordset righe;
    righe.open(QStringLiteral("SELECT srQta FROM SezRaee WHERE saID = ? ORDER BY srID"), cnn,
               Recordset::LockType::ReadOnly, {id});
    EXPECT_EQ(righe.recordCount(), 2); // both, unchanged
    cnn.execute(QStringLiteral("DELETE FROM SezRaee WHERE srQta = 2"));
    EXPECT_TRUE(aggiornaSchema(cnn).isEmpty());
    EXPECT_EQ(indiciUniciDi(cnn).size(), indiciUnici().size());
    EXPECT_EQ(versione(cnn), 2);
}
