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
