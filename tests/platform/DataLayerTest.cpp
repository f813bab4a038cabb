/*
 * Runs the data layer (connections, recordsets, transactions, prepared commands) against real
 * SQLite files and checks what reached the file as well as what the objects in memory say. Most
 * tests work on a private copy of a fixture database through one open connection; those about
 * opening, journals, permissions and sharing make their own files and connections. Results are
 * read back through a second recordset, a plain SQLite handle or the bytes of the file, so that an
 * error in the object under test cannot hide itself. Another user of the file is played by a
 * helper process, and there the order matters: the recordset reads, the helper locks or writes,
 * and then the recordset writes.
 */
#include "AppError.h"
#include "Conflitto.h"
#include "Connection.h"
#include "Recordset.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "TipiModulo.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using Lock = Recordset::LockType;

// GoogleTest builds a new object of this class for each test, so every test starts from its own
// folder, its own copy of the fixture and its own connection. Rows added by one test are never
// there for another.
class DataLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the body of the test, so no test runs on a
        // folder that could not be made.
        ASSERT_TRUE(m_dir.isValid());
        m_path = copyFixtureDb(m_dir, QStringLiteral("base"));
        m_cnn.open(m_path, Connection::Mode::ReadWrite);
    }

    // Inserts a declaration through an updatable recordset and answers its key.
    qint32 newDeclaration(const QString &name)
    {
        Recordset rs;
        // The condition matches no row: the set opens empty and serves just to learn the columns
        // and to take the addition. AddNewReadsKeyAndDefaultsBack checks that such a set is at
        // both ends at once.
        rs.open(QStringLiteral("SELECT * FROM SezAnag WHERE (saID = 0)"), m_cnn, Lock::Optimistic);
        rs.addNew();
        rs[QStringLiteral("saAnno")] = 2014;
        rs[QStringLiteral("ragSoc")] = name;
        rs.update();
        // The key was never assigned above. It can be read here because update() brings back into
        // the current row what the database gave it.
        return rs.field(QStringLiteral("saID")).toLong();
    }

    // Reads the first column of the first row, so it serves for max() or a page count as well as
    // for count(*). The query must yield a row: an aggregate without GROUP BY does so even on an
    // empty table.
    qint64 count(const QString &sql, const QList<Value> &params = {})
    {
        Recordset rs;
        rs.open(sql, m_cnn, Lock::ReadOnly, params);
        return rs.field(0).toLong();
    }

    // Members are destroyed in reverse order, so the connection goes before the folder that holds
    // its file. Declared the other way round, the folder would be removed while the database is
    // still open.
    QTemporaryDir m_dir;
    QString m_path;
    Connection m_cnn;
};

TEST_F(DataLayerTest, AddNewReadsKeyAndDefaultsBack)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM SezAnag WHERE (saID = 0)"), m_cnn, Lock::Optimistic);
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.bof());
    rs.addNew();
    rs[QStringLiteral("ragSoc")] = QStringLiteral("ROSSI SPA");
    rs[QStringLiteral("codFisc")] = QStringLiteral("01234567890");
    rs.update();
    EXPECT_GT(rs.field(QStringLiteral("saID")).toLong(), 0);
    // columns not written read back with their defaults: numbers and flags 0, the rest Null
    EXPECT_EQ(rs.field(QStringLiteral("ExpID")), Value(0));
    // The type is checked apart from the amount: a column nobody wrote must still come back as
    // Currency, not as a plain number that happens to be 0.
    EXPECT_EQ(rs.field(QStringLiteral("msQta20")).type(), Value::Type::Currency);
    EXPECT_TRUE(rs.field(QStringLiteral("msQta20")).currencyValue().isZero());
    EXPECT_EQ(rs.field(QStringLiteral("saExp")), Value(false));
    EXPECT_EQ(rs.field(QStringLiteral("crClass5")), Value(0));
    EXPECT_TRUE(rs.field(QStringLiteral("saDataComp")).isNull());
    // The new row does not satisfy the condition the set was opened with (saID = 0), yet it
    // counts: an addition joins the set without being filtered again. Positions count from 1.
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.absolutePosition(), 1);
}

TEST_F(DataLayerTest, TrueInSqlMatchesMinusOneStorage)
{
    const qint32 a = newDeclaration(QStringLiteral("A"));
    newDeclaration(QStringLiteral("B"));
    // SQLite's own TRUE is 1, while the flags are stored as -1. If the word reached the engine
    // untranslated, 1 would be stored here and the count with saExp = -1 below would find nothing.
    m_cnn.execute(QStringLiteral("UPDATE SezAnag SET saExp = True WHERE saID = ?"), {Value(a)});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SezAnag WHERE (saExp = True)")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SezAnag WHERE saExp = -1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SezAnag WHERE (saExp = False)")), 1);
    // the words inside a literal stay as they are
    m_cnn.execute(QStringLiteral("UPDATE SezAnag SET via = 'True' WHERE saID = ?"), {Value(a)});
    // The literal is spelled 'TRUE' while 'True' was stored: the row is found because comparing
    // the column ignores case.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SezAnag WHERE via = 'TRUE'")), 1);
    // any non-zero value reads as True
    m_cnn.execute(QStringLiteral("UPDATE SezAnag SET saAnnulla = 1 WHERE saID = ?"), {Value(a)});
    Recordset rs;
    rs.open(QStringLiteral("SELECT saAnnulla FROM SezAnag WHERE saID = ?"), m_cnn, Lock::ReadOnly,
            {Value(a)});
    EXPECT_EQ(rs.field(0), Value(true));
}

TEST_F(DataLayerTest, TextComparesAndSortsWithoutCase)
{
    newDeclaration(QStringLiteral("beta"));
    newDeclaration(QStringLiteral("ALFA"));
    newDeclaration(QStringLiteral("Gamma"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SezAnag WHERE ragSoc = ?"), {Value("alfa")}), 1);
    Recordset rs;
    rs.open(QStringLiteral("SELECT ragSoc FROM SezAnag ORDER BY ragSoc"), m_cnn);
    QStringList order;
    for (; !rs.eof(); rs.moveNext())
        order << rs.field(0).toString();
    // A comparison byte by byte would give ALFA, Gamma, beta, since capitals come before small
    // letters. The expected order therefore holds only when case is ignored.
    EXPECT_EQ(order, (QStringList{QStringLiteral("ALFA"), QStringLiteral("beta"), QStringLiteral("Gamma")}));
}

// The rows form a chain, SezAnag to SezRif to ModRif to RecRif, with SezRaee hanging directly from
// the declaration. Deleting the top row has to travel three levels down, not just one.
TEST_F(DataLayerTest, DeletingDeclarationCascadesToOperationRows)
{
    const qint32 sa = newDeclaration(QStringLiteral("X"));
    m_cnn.execute(QStringLiteral("INSERT INTO SezRif (saID, rifCod) VALUES (?, '150101')"), {Value(sa)});
    // The maximum is the key of the row just inserted, as new keys grow. The following inserts
    // need it as their parent.
    const qint64 rif = count(QStringLiteral("SELECT max(rifID) FROM SezRif"));
    m_cnn.execute(
        QStringLiteral("INSERT INTO ModRif (rifID, tipoMod) VALUES (?, %1)").arg(sqlTipoMod(TipoModulo::MG)),
        {Value(rif)});
    const qint64 mr = count(QStringLiteral("SELECT max(mrID) FROM ModRif"));
    m_cnn.execute(
        QStringLiteral("INSERT INTO RecRif (mrID, Posizione, Codice, qta, Umi) VALUES (?, 1, 'R13', 5, 1)"),
        {Value(mr)});
    m_cnn.execute(QStringLiteral("INSERT INTO SezRaee (saID, srTipo, srRAEE) VALUES (?, 1, 3)"), {Value(sa)});
    // Proves that the chain was really built. Without this check, the zeros at the end could also
    // come from inserts that never happened.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM RecRif")), 1);

    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM SezAnag WHERE saID = ?"), m_cnn, Lock::Optimistic, {Value(sa)});
    rs.del();
    EXPECT_EQ(rs.recordCount(), 0);
    for (const char *t : {"SezRif", "ModRif", "RecRif", "SezRaee"})
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t))), 0) << t;
}

TEST_F(DataLayerTest, AutoNumberIsNotReusedAfterDelete)
{
    const qint32 first = newDeclaration(QStringLiteral("A"));
    m_cnn.execute(QStringLiteral("DELETE FROM SezAnag WHERE saID = ?"), {Value(first)});
    // A plain SQLite integer key takes the highest number present plus one, so deleting the last
    // row would hand its number out again. The new key must be greater than the deleted one, not
    // merely different from the keys in use.
    EXPECT_GT(newDeclaration(QStringLiteral("B")), first);
}

TEST_F(DataLayerTest, KeylessConfigIsUpdatedInPlace)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Config"), m_cnn, Lock::Optimistic);
    ASSERT_FALSE(rs.eof());
    rs[QStringLiteral("CnfDbVer")] = QStringLiteral("2.01.00x");
    rs.update();
    // The count tells a row rewritten in place from a second row added beside it; the value alone,
    // read below from the first row, would not.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Config")), 1);
    Recordset check;
    check.open(QStringLiteral("SELECT CnfDbVer FROM Config"), m_cnn);
    EXPECT_EQ(check.field(0), Value("2.01.00x"));
}

TEST_F(DataLayerTest, ApostropheStoredAndFoundThroughBoundValue)
{
    const QString name = QStringLiteral("L'ACQUA D'ORO S.R.L.");
    newDeclaration(name);
    // An apostrophe inside the text of a statement would close the literal. Bound as a parameter,
    // the name never becomes part of the SQL, both when the recordset stores it and when it is
    // looked for.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SezAnag WHERE (ragSoc = ?)"), {Value(name)}), 1);
    Recordset rs;
    rs.open(QStringLiteral("SELECT ComDesc FROM Comuni WHERE ComDesc = ?"), m_cnn, Lock::ReadOnly,
            {Value("sant'angelo romano")});
    ASSERT_FALSE(rs.eof());
    // The search was in small letters and the answer has the capitals of the table: the value
    // comes from the stored row, not from the parameter.
    EXPECT_EQ(rs.field(0), Value("Sant'Angelo Romano"));
}

TEST_F(DataLayerTest, TooLongTextIsRefusedAndNothingWritten)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Ditte WHERE (CodFisc = '')"), m_cnn, Lock::Optimistic);
    rs.addNew();
    rs[QStringLiteral("CodFisc")] = QStringLiteral("RSSMRA80A01H501U");
    try {
        // The length is checked at the assignment, before update(). FAIL does not throw in its
        // default setup but returns from the test, so the handler below sees just the refusal of
        // the data layer.
        rs[QStringLiteral("CAP")] = QStringLiteral("123456");
        FAIL() << "a six-character postcode was accepted";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::DbFieldTooSmall);
    }
    // The addition is still open after the refusal: a value that fits can be assigned to the same
    // field and the row saved, with no need to start again.
    rs[QStringLiteral("CAP")] = QStringLiteral("12345");
    rs[QStringLiteral("Via")] = QString(); // empty text is stored as Null
    rs.update();
    EXPECT_EQ(rs.field(QStringLiteral("CAP")), Value("12345"));
    EXPECT_TRUE(rs.field(QStringLiteral("Via")).isNull());
}

TEST_F(DataLayerTest, CurrencyAndDatesRoundTrip)
{
    const qint32 sa = newDeclaration(QStringLiteral("Q"));
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM SezAnag WHERE saID = ?"), m_cnn, Lock::Optimistic, {Value(sa)});
    // Currency keeps four decimals as a whole number of ten-thousandths. 1234567.123456 makes
    // 12345671234.56 of them, which rounds to the 12345671235 expected below.
    rs[QStringLiteral("msQta01")] = Value(1234567.123456);
    rs[QStringLiteral("saDataComp")] = Value(QStringLiteral("31/12/2014"));
    rs[QStringLiteral("REA")] = Value(QStringLiteral("12,5")); // a Long column rounds half to even
    rs.update();
    Recordset back;
    back.open(QStringLiteral("SELECT msQta01, saDataComp, REA FROM SezAnag WHERE saID = ?"), m_cnn,
              Lock::ReadOnly, {Value(sa)});
    EXPECT_EQ(back.field(0).currencyValue().raw(), 12345671235LL);
    EXPECT_EQ(back.field(1).dateValue().date(), QDate(2014, 12, 31));
    // The comma is the decimal mark, so the text means 12.5, equally far from 12 and 13. The even
    // neighbour is taken; rounding halves upwards would give 13.
    EXPECT_EQ(back.field(2), Value(12));
}

// Every kind of value a recordset holds, read as loaded, as written through it and as read again:
// texts on both sides of the length kept inside a cell (counted in UTF-8 bytes), numbers that
// leave the Long range, Null.
struct CellCase
{
    // Becomes part of the test's name, so it must be unique in the list and made of letters and
    // digits, as GoogleTest requires.
    const char *name;
    // Put into the text of the statements with arg(), because SQL can bind values but not column
    // names. It must be one of the columns of Celle.
    const char *column;
    Value value;
};

class CellTest : public DataLayerTest, public ::testing::WithParamInterface<CellCase>
{
protected:
    void SetUp() override
    {
        // The base class must go first: it opens the connection on which the table is then made.
        DataLayerTest::SetUp();
        // A temporary table belongs to this connection and leaves the fixture's own tables alone.
        // Column x has no declared type, so it can take a number beyond the Long range or a text
        // longer than the 40 characters allowed in t.
        m_cnn.execute(QStringLiteral("CREATE TEMP TABLE Celle (id INTEGER PRIMARY KEY, t TEXT(40), "
                                     "n INTEGER, c CURRENCY REAL, b BOOLEAN, d DATETIME, r REAL, x)"));
    }
};

bool sameValue(const Value &a, const Value &b)
{
    // The type is compared too, so a value that comes back with the same amount but as another
    // kind fails. As a plain function it fits EXPECT_PRED2, which prints both values when they
    // differ.
    return a.type() == b.type() && a == b;
}

// Takes one value through four stages: loaded by a query, written over another value, put in an
// added row, and read again from the database. Each stage names itself in the message, which shows
// where a type was lost.
TEST_P(CellTest, ValueComesBackWithItsType)
{
    const CellCase &c = GetParam();
    const QString column = QString::fromLatin1(c.column);
    // loaded from the database
    m_cnn.execute(QStringLiteral("INSERT INTO Celle (id, %1) VALUES (1, ?)").arg(column), {c.value});
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Celle ORDER BY id"), m_cnn, Lock::Optimistic);
    EXPECT_PRED2(sameValue, rs.field(column), c.value)
        << "loaded, " << valueTypeName(rs.field(column).type());
    // written through the recordset over a value of the other length, and on an added row
    rs[column] = c.value.type() == Value::Type::Text ? Value(QString(30, u'x')) : Value(7);
    rs.update();
    rs[column] = c.value;
    rs.update();
    rs.addNew();
    // The id is given explicitly so that ORDER BY id puts this row after the first one. After
    // requery(), moveLast() then lands on the added row.
    rs[QStringLiteral("id")] = 2;
    rs[column] = c.value;
    rs.update();
    rs.moveFirst();
    EXPECT_PRED2(sameValue, rs.field(column), c.value) << "written";
    rs.moveLast();
    EXPECT_PRED2(sameValue, rs.field(column), c.value) << "added";
    rs.requery();
    rs.moveLast();
    EXPECT_PRED2(sameValue, rs.field(column), c.value) << "read again";
}

// The lengths sit on both sides of the limits: 14 and 15 bytes, then 15 characters that take 18
// bytes because of three accents, then 256 and 257 characters. The smallest Long is written as
// -2147483647 - 1 because 2147483648 does not fit an int, so its negation would not be one either.
// Shifting 1 by 40 gives 1099511627776, well past 32 bits; the raw currency stands for
// -1234567.8901; and -0.125 is exact in binary, so comparing for equality is fair.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellTest,
    ::testing::Values(
        CellCase{"TextShort", "t", Value("150101")},
        CellCase{"TextFourteenBytes", "t", Value("ABCDEFGHIJKLMN")},
        CellCase{"TextFifteenBytes", "t", Value("ABCDEFGHIJKLMNO")},
        CellCase{"TextAccentsPastFourteenBytes", "t", Value(QStringLiteral("CITTÀ PIÙ BELLÈ"))},
        CellCase{"TextLong", "t", Value(QStringLiteral("DITTA DI PROVA CON UN NOME LUNGO S.R.L."))},
        CellCase{"Null", "t", Value::null()}, CellCase{"LongNegative", "n", Value(-2147483647 - 1)},
        CellCase{"NumberPastLong", "x", Value(qint64(1) << 40)},
        CellCase{"Currency", "c", Value(Currency::fromRaw(-12345678901LL))},
        CellCase{"BooleanTrue", "b", Value(true)}, CellCase{"BooleanFalse", "b", Value(false)},
        CellCase{"Date", "d", Value(QDateTime(QDate(2014, 12, 31), QTime(23, 59, 58), Qt::UTC))},
        CellCase{"DateBefore1970", "d", Value(QDate(1899, 12, 30))}, CellCase{"Double", "r", Value(-0.125)},
        CellCase{"UntypedText", "x", Value("testo senza tipo dichiarato")},
        // texts around the length converted without a byte array, and one whose accent comes
        // after a long plain run
        CellCase{"TextOf256Chars", "x", Value(QString(256, u'A'))},
        CellCase{"TextOf257Chars", "x", Value(QString(257, u'B'))},
        CellCase{"TextAccentAfterPlainRun", "x", Value(QString(200, u'C') + QStringLiteral("È FINE"))}),
    [](const ::testing::TestParamInfo<CellCase> &i) { return std::string(i.param.name); });

TEST_F(DataLayerTest, AddedRowsLeaveTheLoadedOnesIntact)
{
    m_cnn.execute(QStringLiteral("DELETE FROM Ditte"));
    // One transaction around the inserts saves a commit, with its disk writes, for each row.
    m_cnn.beginTrans();
    // The number is padded to three digits, C000 to C049, so that sorting by text gives the order
    // of insertion, on which the check by index further down relies.
    for (int i = 0; i < 50; ++i)
        m_cnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc) VALUES (?, ?)"),
                      {Value(QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0'))),
                       Value(QStringLiteral("DITTA CARICATA NUMERO %1").arg(i))});
    m_cnn.commitTrans();
    Recordset rs;
    rs.open(QStringLiteral("SELECT CodFisc, RagSoc, prvIstat FROM Ditte ORDER BY CodFisc"), m_cnn,
            Lock::Optimistic);
    // Ten times as many rows as were loaded, so the set's store must grow repeatedly while the
    // loaded rows stay readable.
    for (int i = 0; i < 500; ++i) {
        rs.addNew();
        rs[QStringLiteral("CodFisc")] = QStringLiteral("N%1").arg(i, 3, 10, QChar(u'0'));
        rs[QStringLiteral("RagSoc")] = QStringLiteral("DITTA AGGIUNTA NUMERO %1").arg(i);
        rs.update();
    }
    rs.addNew(); // given up: the row goes
    rs[QStringLiteral("CodFisc")] = QStringLiteral("X");
    rs.cancelUpdate();
    // 50 loaded and 500 added; the row given up must not be counted.
    EXPECT_EQ(rs.recordCount(), 550);
    rs.moveFirst();
    for (int i = 0; i < 50; ++i, rs.moveNext())
        ASSERT_EQ(rs.field(1), Value(QStringLiteral("DITTA CARICATA NUMERO %1").arg(i))) << i;
    // The loop goes on from where the previous one stopped: added rows follow the loaded ones in
    // the order of their addition.
    for (int i = 0; i < 500; ++i, rs.moveNext()) {
        ASSERT_EQ(rs.field(1), Value(QStringLiteral("DITTA AGGIUNTA NUMERO %1").arg(i))) << i;
        ASSERT_EQ(rs.field(2), Value(0)) << i; // the default read back
    }
    EXPECT_TRUE(rs.eof());
}

// Around every size where the rows fill a block of the store exactly: a row added and given up, then
// one added and kept, leave each loaded row and the kept one as they are.
TEST_F(DataLayerTest, AnAddedRowGivenUpAtAnyCountLeavesTheOthers)
{
    // The counts stand just below, at and just above 64, at and just above 128, and include the
    // empty set and a single row.
    for (const int loaded : {0, 1, 63, 64, 65, 128, 129}) {
        SCOPED_TRACE(loaded);
        m_cnn.execute(QStringLiteral("DELETE FROM Ditte"));
        m_cnn.beginTrans();
        for (int i = 0; i < loaded; ++i)
            m_cnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc) VALUES (?, ?)"),
                          {Value(QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0'))),
                           Value(QStringLiteral("DITTA CARICATA NUMERO %1").arg(i))});
        m_cnn.commitTrans();
        Recordset rs;
        rs.open(QStringLiteral("SELECT CodFisc, RagSoc FROM Ditte ORDER BY CodFisc"), m_cnn,
                Lock::Optimistic);
        ASSERT_EQ(rs.recordCount(), loaded);
        rs.addNew();
        rs[QStringLiteral("CodFisc")] = QStringLiteral("X");
        rs.cancelUpdate();
        EXPECT_EQ(rs.recordCount(), loaded);
        // This addition comes right after one was given up, at the same place in the set.
        // Leftovers of the cancelled row, or a place freed wrongly, would show here or in the
        // loaded rows read below.
        rs.addNew();
        rs[QStringLiteral("CodFisc")] = QStringLiteral("N");
        rs[QStringLiteral("RagSoc")] = QStringLiteral("DITTA AGGIUNTA");
        rs.update();
        ASSERT_EQ(rs.recordCount(), loaded + 1);
        rs.moveFirst();
        for (int i = 0; i < loaded; ++i, rs.moveNext())
            ASSERT_EQ(rs.field(1), Value(QStringLiteral("DITTA CARICATA NUMERO %1").arg(i))) << i;
        // After `loaded` steps from the first row the set stands on the kept addition. With
        // nothing loaded the loop does not run, and the addition is the first row itself.
        EXPECT_EQ(rs.field(1), Value(QStringLiteral("DITTA AGGIUNTA")));
        rs.moveNext();
        EXPECT_TRUE(rs.eof());
    }
}

// An added row holds what the database made of it: its key, its defaults, what a trigger wrote,
// on every insert and not only the first of its kind.
TEST_F(DataLayerTest, AddedRowsHoldTheirKeyDefaultsAndTriggeredValues)
{
    // The defaults differ in how far they can be foreseen: 5 is a constant, 'x''y' is a quoted
    // text whose value is x'y, and random() gives another number for each row, so it can only be
    // known by reading the stored row.
    m_cnn.execute(
        QStringLiteral("CREATE TEMP TABLE Fissi (k INTEGER PRIMARY KEY AUTOINCREMENT, n TEXT(10), "
                       "a INTEGER DEFAULT 5, b TEXT(5) DEFAULT 'x''y', c INTEGER DEFAULT (random()))"));
    m_cnn.execute(QStringLiteral("CREATE TEMP TABLE Scatti (k INTEGER PRIMARY KEY AUTOINCREMENT, n TEXT(10), "
                                 "a INTEGER DEFAULT 5)"));
    // The trigger replaces the declared default: the row with key 3 ends with 30 in a, not 5. A
    // recordset that filled in the default from the table's definition would be wrong here.
    m_cnn.execute(QStringLiteral("CREATE TEMP TRIGGER Dieci AFTER INSERT ON Scatti BEGIN "
                                 "UPDATE Scatti SET a = NEW.k * 10 WHERE k = NEW.k; END"));
    for (const QString &table : {QStringLiteral("Fissi"), QStringLiteral("Scatti")}) {
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM %1 WHERE (k = 0)").arg(table), m_cnn, Lock::Optimistic);
        for (int i = 0; i < 4; ++i) {
            rs.addNew();
            rs[QStringLiteral("n")] = QStringLiteral("riga %1").arg(i);
            rs.update();
        }
        // A second recordset reads what is really stored. The first one holds its rows in the
        // order they were added, which is also the order of k, so the two can be walked side by
        // side.
        Recordset db;
        db.open(QStringLiteral("SELECT * FROM %1 ORDER BY k").arg(table), m_cnn);
        ASSERT_EQ(db.recordCount(), 4);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext(), db.moveNext())
            for (int f = 0; f < rs.fieldCount(); ++f)
                EXPECT_PRED2(sameValue, rs.field(f), db.field(f))
                    << table.toStdString() << " row " << db.absolutePosition() << " "
                    << rs.fieldName(f).toStdString();
    }
}

// SQLite asks the authorizer while it compiles a statement: the calls count the compiling.
int countCompiling(void *calls, int, const char *, const char *, const char *, const char *)
{
    // Reached through the user pointer given at registration. SQLITE_OK allows the action; other
    // answers would make the statement fail or its column read as Null.
    ++*static_cast<int *>(calls);
    return SQLITE_OK;
}

// Opens and fills two updatable sets in three rounds with the same texts and new values. The first
// round must compile; the later ones must find every statement ready, the insert and the reading
// back included.
TEST_F(DataLayerTest, UpdatableOpenCompilesItsStatementsOnce)
{
    const QString sql = QStringLiteral("SELECT * FROM Ditte WHERE (CodFisc = ?)");
    const QString aliased = QStringLiteral("SELECT d.* FROM Ditte AS d WHERE (d.CodFisc = ?)");
    m_cnn.execute(QStringLiteral("DELETE FROM Ditte"));
    int compiling = 0;
    sqlite3_set_authorizer(m_cnn.handle(), countCompiling, &compiling);
    for (int round = 0; round < 3; ++round) {
        // Set back for each round, so that the check at the end of the round covers that round's
        // two texts and nothing earlier.
        compiling = 0;
        for (const QString &text : {sql, aliased}) {
            // The keys are K0, A0, K1, A1 and so on. A new key each time finds no row and makes
            // the insert valid, while the SQL text stays the same: what is kept must depend on the
            // text, not on the values.
            const QString key =
                (text == sql ? QStringLiteral("K") : QStringLiteral("A")) + QString::number(round);
            Recordset rs;
            rs.open(text, m_cnn, Lock::Optimistic, {Value(key)});
            ASSERT_TRUE(rs.eof());
            rs.addNew(); // both forms stay updatable
            rs[QStringLiteral("CodFisc")] = key;
            rs.update();
        }
        if (round == 0)
            EXPECT_GT(compiling, 0);
        else
            EXPECT_EQ(compiling, 0) << "round " << round;
    }
    // The connection belongs to the fixture and outlives this function's local counter, so the
    // callback must be taken off before the counter goes.
    sqlite3_set_authorizer(m_cnn.handle(), nullptr, nullptr);
    // Three rounds with two texts each, on a table emptied at the start.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ditte")), 6);

    // a connection opened anew works its texts out anew
    m_cnn.close();
    // Closing finalizes whatever was compiled for the old handle, so nothing kept from it may be
    // used on the new one. Row A0 comes from the first round; changing it through the aliased text
    // shows that the alias is still traced to its table.
    m_cnn.open(m_path, Connection::Mode::ReadWrite);
    Recordset rs;
    rs.open(aliased, m_cnn, Lock::Optimistic, {Value(QStringLiteral("A0"))});
    rs[QStringLiteral("RagSoc")] = QStringLiteral("RIAPERTA");
    rs.update();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ditte WHERE RagSoc = 'RIAPERTA'")), 1);
}

// After a transaction that wrote rows of a set rolled back, resync brings the current row into line
// with the file: a row the transaction added leaves the set and the set stands where it stood
// before the addition; a row it deleted is back; a row it changed holds the stored values again.
TEST_F(DataLayerTest, ResyncAfterARollbackLeavesTheSetAsStored)
{
    const qint32 prima = newDeclaration(QStringLiteral("PRIMA"));
    newDeclaration(QStringLiteral("SECONDA"));
    // Counts in the file, starting from the first row of this test, so that the set's own count
    // can be compared with what is stored.
    const auto dichiarazioni = [&] {
        return count(QStringLiteral("SELECT count(*) FROM SezAnag WHERE saID >= ?"), {Value(prima)});
    };
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM SezAnag WHERE saID >= ? ORDER BY saID"), m_cnn, Lock::Optimistic,
            {Value(prima)});
    ASSERT_EQ(rs.recordCount(), 2);
    const auto ragSoc = [&] { return rs.field(QStringLiteral("ragSoc")).toString(); };
    rs.moveFirst();
    {
        // Never committed: the transaction is rolled back when the guard goes at the closing
        // brace, after update() has already put the row in the set.
        Transaction tr(m_cnn);
        rs.addNew();
        rs[QStringLiteral("saAnno")] = 2014;
        rs[QStringLiteral("ragSoc")] = QStringLiteral("TERZA");
        rs.update();
    }
    // The rollback undoes the file but does not touch the recordset, which still shows three rows.
    // That gap is what resync() has to close.
    EXPECT_EQ(rs.recordCount(), 3);
    rs.resync();
    EXPECT_EQ(rs.recordCount(), 2);
    // The row that was current is gone, so the set returns to the one that was current before
    // addNew(), not to the end or to the neighbour of the lost row.
    EXPECT_EQ(ragSoc(), QStringLiteral("PRIMA"));
    rs.moveLast();
    EXPECT_EQ(ragSoc(), QStringLiteral("SECONDA"));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());

    // the next addition takes its place once
    rs.addNew();
    rs[QStringLiteral("saAnno")] = 2014;
    rs[QStringLiteral("ragSoc")] = QStringLiteral("TERZA");
    rs.update();
    EXPECT_EQ(rs.recordCount(), 3);
    // The set and the file must agree. A leftover of the addition rolled back would make one of
    // the two counts differ.
    EXPECT_EQ(dichiarazioni(), 3);

    rs.moveFirst();
    {
        Transaction tr(m_cnn);
        rs.del();
    }
    // In the file the row is back, but the set still leaves it out until resync().
    EXPECT_EQ(rs.recordCount(), 2);
    rs.resync();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(ragSoc(), QStringLiteral("PRIMA"));

    {
        Transaction tr(m_cnn);
        rs[QStringLiteral("ragSoc")] = QStringLiteral("CAMBIATA");
        rs.update();
    }
    // The set goes on showing the value that was rolled back, as update() had accepted it. Only
    // after resync() does the stored name return.
    EXPECT_EQ(ragSoc(), QStringLiteral("CAMBIATA"));
    rs.resync();
    EXPECT_EQ(ragSoc(), QStringLiteral("PRIMA"));
    EXPECT_EQ(rs.recordCount(), 3);
}

TEST_F(DataLayerTest, NavigationBookmarksAndDeletedRows)
{
    for (const char *n : {"A", "B", "C"})
        newDeclaration(QLatin1String(n));
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM SezAnag ORDER BY ragSoc"), m_cnn, Lock::Optimistic);
    EXPECT_EQ(rs.recordCount(), 3);
    rs.moveNext();
    // Taken on B, which is then deleted, so that the bookmark can be tried later on a row that no
    // longer exists.
    const auto mark = rs.bookmark();
    EXPECT_EQ(rs.field(QStringLiteral("ragSoc")), Value("B"));
    rs.del();
    EXPECT_THROW(rs.field(QStringLiteral("ragSoc")), AppError); // the deleted row is still current
    rs.moveNext();
    EXPECT_EQ(rs.field(QStringLiteral("ragSoc")), Value("C"));
    // C was third and is now second: positions are counted without the deleted row.
    EXPECT_EQ(rs.absolutePosition(), 2);
    rs.movePrevious();
    EXPECT_EQ(rs.field(QStringLiteral("ragSoc")), Value("A"));
    // Going back to the bookmark of a deleted row is an error rather than a silent move to another
    // row.
    EXPECT_THROW(rs.setBookmark(mark), AppError);
    rs.moveLast();
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    // Stepping from the last row past the end is allowed and gives eof(); one more step from there
    // throws. Loops must therefore test eof() before moving.
    EXPECT_THROW(rs.moveNext(), AppError);
    EXPECT_EQ(rs.recordCount(), 2);
}

TEST_F(DataLayerTest, FieldsByNameIgnoreCaseAndJoinsQualifyDuplicates)
{
    newDeclaration(QStringLiteral("A"));
    // No condition is needed, since the row just added is the one in the table. The two codes
    // together pick out Milano in Comuni.
    m_cnn.execute(QStringLiteral("UPDATE SezAnag SET prvIstat = 15, comIstat = 146"));
    Recordset rs;
    rs.open(QStringLiteral("SELECT SezAnag.ragSoc, Comuni.ComDesc, SezAnag.prvIstat, Comuni.PrvIstat FROM "
                           "SezAnag INNER JOIN Comuni ON (Comuni.PrvIstat = SezAnag.prvIstat AND "
                           "Comuni.ComIstat = SezAnag.comIstat)"),
            m_cnn);
    EXPECT_EQ(rs.field(QStringLiteral("RAGSOC")), Value("A"));
    EXPECT_EQ(rs.field(QStringLiteral("comdesc")), Value("Milano"));
    // The names SezAnag.prvIstat and Comuni.PrvIstat differ only in case, which lookups ignore, so
    // the bare name would not tell the two columns apart; the table's name in front does.
    EXPECT_EQ(rs.field(QStringLiteral("Comuni.PrvIstat")), Value(15));
    EXPECT_THROW(rs.field(QStringLiteral("nothing")), AppError);
}

TEST_F(DataLayerTest, ReadOnlyRecordsetRefusesChanges)
{
    Recordset rs;
    // Opened without a lock type, which gives a read-only set. The refusal then comes at the
    // assignment, with no need to reach update().
    rs.open(QStringLiteral("SELECT * FROM Config"), m_cnn);
    try {
        rs[QStringLiteral("CnfDbVer")] = QStringLiteral("x");
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::DbNotUpdatable);
    }
}

TEST_F(DataLayerTest, ErrorsCarryNumbers)
{
    try {
        m_cnn.execute(QStringLiteral("DELETE FROM NoSuchTable"));
        FAIL();
    } catch (const AppError &e) {
        // The number lets a caller tell the kinds of failure apart without reading the message,
        // while the message still names the missing object.
        EXPECT_EQ(e.number(), AppError::DbNoSuchObject);
        EXPECT_TRUE(e.description().contains(QStringLiteral("NoSuchTable")));
    }
    m_cnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc) VALUES ('A')"));
    try {
        m_cnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc) VALUES ('a')")); // same key, other case
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::DbIntegrity);
    }
}

TEST_F(DataLayerTest, TableListNamesKinds)
{
    const auto tables = m_cnn.tables();
    int plain = 0;
    for (const auto &t : tables)
        if (t.type == QLatin1String("TABLE"))
            ++plain;
    // The number of plain tables in the fixture; entries of other kinds are skipped. A table added
    // to the fixture changes it.
    EXPECT_EQ(plain, 30);
}

TEST(Connection, MissingFileIsNotCreated)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vek2015.db"));
    Connection cnn;
    // SQLite's plain way of opening creates a missing file. Here a wrong path has to be an error,
    // and no empty database may be left behind under that name.
    EXPECT_THROW(cnn.open(path, Connection::Mode::ReadWrite), AppError);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(cnn.isOpen());
}

TEST(Connection, NonDatabaseFileFailsToOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.db"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Long enough to hold a whole SQLite header, so the refusal is about the content and not the
    // size; TinyFilesAreNotRecognisedAndStayUnchanged covers the short ones.
    f.write(QByteArray(4096, 'x'));
    f.close();
    Connection cnn;
    try {
        // SQLite reads nothing when it opens a file, and would report a wrong one only at the
        // first statement. Expecting the error here means that open() itself must look into the
        // file.
        cnn.open(path, Connection::Mode::ReadOnly);
        FAIL();
    } catch (const AppError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("non riconosciuto")));
    }
    EXPECT_FALSE(cnn.isOpen());
}

TEST(Connection, ReadOnlyConnectionRefusesWrites)
{
    QTemporaryDir dir;
    const QString path = copyFixtureDb(dir, QStringLiteral("base"));
    Connection cnn;
    cnn.open(path, Connection::Mode::ReadOnly);
    EXPECT_THROW(cnn.execute(QStringLiteral("DELETE FROM Comuni")), AppError);
    // The refused write must not spoil the connection: reading still works afterwards.
    Recordset rs;
    rs.open(QStringLiteral("SELECT count(*) FROM Comuni"), cnn);
    EXPECT_GT(rs.field(0).toLong(), 0);
}

// --- opening, journal, errors --------------------------------------------------------------------

QString journalModeOf(const QString &path)
{
    // Asks SQLite directly, without the Connection under test. If a step fails the answer is
    // empty, which matches no mode the tests expect.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    // The text was copied into the string above, since SQLite's own buffer ends with the
    // statement. The statement must go before the handle, as sqlite3_close refuses while one is
    // open; finalizing a null statement does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return mode;
}

void setWal(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Unlike the other journal modes, WAL is recorded in the file itself, so it is still in force
    // for whoever opens the file after this handle is closed.
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Another program holding the file open: "read" keeps a read transaction, "open" the connection.
class Holder
{
public:
    Holder(const QString &how, const QString &path)
    {
        m_p.start(testPaths::dbHolder(), {how, path});
        // Waits up to 30 seconds for the helper to say that it is ready. Without the wait the test
        // could reach the file before the helper has its lock. The outcome is kept for ready(),
        // because ASSERT macros cannot be used in a constructor.
        m_ready = m_p.waitForReadyRead(30000) && m_p.readAll().startsWith("ready");
    }
    ~Holder()
    {
        // Closing the channel gives the helper the end of its input; the wait then lasts until it
        // has ended, for at most 30 seconds. Its locks go with the process, so the code after a
        // Holder's scope finds the file free.
        m_p.closeWriteChannel();
        m_p.waitForFinished(30000);
    }
    bool ready() const { return m_ready; }

private:
    QProcess m_p;
    bool m_ready = false;
};

TEST(Journal, AFileInWalModeIsSwitchedBackToTheRollbackJournal)
{
    QTemporaryDir dir;
    const QString path = copyFixtureDb(dir, QStringLiteral("base"));
    setWal(path);
    // Checks the starting point: if the file were not in WAL mode, the final check would pass
    // without any switch having taken place.
    ASSERT_EQ(journalModeOf(path), QStringLiteral("wal"));
    {
        // The inner scope ends the connection before the mode is read by another handle and before
        // the -wal file is looked for.
        Connection cnn;
        cnn.open(path, Connection::Mode::ReadWrite);
        cnn.execute(QStringLiteral("UPDATE Config SET CnfDbVer = ?"), {Value(QStringLiteral("2.01.00"))});
    }
    EXPECT_EQ(journalModeOf(path), QStringLiteral("delete"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}

// This year's database opens while another program reads it (switching to WAL would need the
// file alone); once the reader is done, it is written.
TEST(Journal, OpensWhileAnotherProgramReads)
{
    QTemporaryDir dir;
    const QString path = copyFixtureDb(dir, QStringLiteral("base"));
    Connection cnn;
    {
        // The reader lives for this block alone. Opening and reading happen while it holds its
        // transaction; the insert comes after the block, because with a rollback journal a reader
        // keeps a writer from committing.
        Holder reader(QStringLiteral("read"), path);
        ASSERT_TRUE(reader.ready());
        cnn.open(path, Connection::Mode::ReadWrite);
        Recordset rs;
        rs.open(QStringLiteral("SELECT count(*) FROM Comuni"), cnn);
        EXPECT_GT(rs.field(0).toLong(), 0);
    }
    cnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc) VALUES (?)"), {Value(QStringLiteral("A"))});
    EXPECT_EQ(journalModeOf(path), QStringLiteral("delete"));
}

// A file left in WAL mode that another program holds open cannot be switched: it is used as it is.
TEST(Journal, AWalFileHeldByAnotherProgramOpensAsItIs)
{
    QTemporaryDir dir;
    const QString path = copyFixtureDb(dir, QStringLiteral("base"));
    setWal(path);
    // Held until the end of the test, so the insert below happens beside an open reader. That
    // works because in WAL mode readers do not block a writer, while leaving WAL would need the
    // file alone.
    Holder reader(QStringLiteral("read"), path);
    ASSERT_TRUE(reader.ready());
    Connection cnn;
    cnn.open(path, Connection::Mode::ReadWrite);
    cnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc) VALUES (?)"), {Value(QStringLiteral("A"))});
    Recordset rs;
    rs.open(QStringLiteral("SELECT count(*) FROM Ditte WHERE CodFisc = 'A'"), cnn);
    EXPECT_EQ(rs.field(0).toLong(), 1);
}

// Another program writing: after the wait the user reads that the file is busy, in Italian.
TEST(Journal, AFileThatAnotherProgramWritesIsReportedBusy)
{
    QTemporaryDir dir;
    const QString path = copyFixtureDb(dir, QStringLiteral("base"));
    Holder writer(QStringLiteral("write"), path);
    ASSERT_TRUE(writer.ready());
    Connection cnn;
    // Outside the try block on purpose: opening must succeed even while the other program is
    // writing. Only the insert is to be reported as busy.
    cnn.open(path, Connection::Mode::ReadWrite);
    try {
        cnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc) VALUES (?)"), {Value(QStringLiteral("A"))});
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.description(),
                  QStringLiteral("Il database è bloccato da un altro utente o da un altro programma."));
    }
    // A command that gave up waiting must not leave a transaction open behind it.
    EXPECT_FALSE(cnn.inTransaction());
}

// Two copies of the program on one file. Copy 1 read the row before copy 2 wrote it; copy 1 then
// assigns its whole card (the stale name with it), twice. Only the columns whose value changed are
// written, each carrying the value read: a column that copy 2 changed in between refuses the whole
// update.
struct SharedUpdateCase
{
    const char *name;
    const char *other;     // what copy 2 does to the row
    QString nome, cognome; // what copy 1 assigns
    bool conflict;
    // What the file must hold at the end. An empty name means that the row is expected to be gone.
    QString endNome, endCognome;
};

class SharedUpdateTest : public ::testing::TestWithParam<SharedUpdateCase>
{};

TEST_P(SharedUpdateTest, AChangeOfAnotherCopyIsNeverOverwritten)
{
    const SharedUpdateCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = copyFixtureDb(dir, QStringLiteral("base"));
    Connection cnn;
    cnn.open(path, Connection::Mode::ReadWrite);
    cnn.execute(QStringLiteral("INSERT INTO SezAnag (saAnno, saNome, saCognome) VALUES (2014, ?, ?)"),
                {Value(QStringLiteral("MARIO")), Value(QStringLiteral("ROSSI"))});
    Recordset rs;
    // Reads the row before the other process writes. These are the values that update() later
    // takes as read, so opening the set after the helper would remove the conflict.
    rs.open(QStringLiteral("SELECT * FROM SezAnag"), cnn, Lock::Optimistic);

    // copy 2 is another process on the same file
    QProcess other;
    other.start(testPaths::dbHolder(), {QStringLiteral("exec"), path, QString::fromLatin1(c.other)});
    ASSERT_TRUE(other.waitForFinished(30000));
    // If the helper's statement failed, nothing would have changed in between and the case would
    // prove nothing.
    ASSERT_EQ(other.exitCode(), 0);

    rs[QStringLiteral("saNome")] = c.nome;
    rs[QStringLiteral("saCognome")] = c.cognome;
    if (c.conflict) {
        try {
            rs.update();
            FAIL() << "the update was not refused";
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), AppError::DbRowChanged);
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("Impossibile individuare la riga")));
        }
        // The refusal must also close whatever transaction update() opened for itself; the values
        // still pending are then given up with cancelUpdate().
        EXPECT_FALSE(cnn.inTransaction());
        rs.cancelUpdate();
    } else {
        rs.update();
        // the set still takes for read what copy 1 assigned, its card: assigning the card again
        // (a second save) writes nothing, and puts back nothing copy 2 wrote
        EXPECT_EQ(rs.field(QStringLiteral("saNome")), Value(c.nome));
        // In the case OtherColumnKept the file now holds SECONDO while the set still holds MARIO.
        // Assigning MARIO again equals what the set holds, so it is no change and SECONDO stays.
        rs[QStringLiteral("saNome")] = c.nome;
        rs[QStringLiteral("saCognome")] = c.cognome;
        rs.update();
    }
    Recordset now;
    now.open(QStringLiteral("SELECT saNome, saCognome FROM SezAnag"), cnn);
    if (c.endNome.isEmpty()) {
        EXPECT_TRUE(now.eof());
        return;
    }
    EXPECT_EQ(now.field(0), Value(c.endNome));
    EXPECT_EQ(now.field(1), Value(c.endCognome));
}

// Defined above the list that uses them: objects at namespace scope are initialized in the order
// of their definition within one file.
const QString kMario = QStringLiteral("MARIO");
const QString kRossi = QStringLiteral("ROSSI");
const QString kPrimo = QStringLiteral("PRIMO");
const QString kSecondo = QStringLiteral("SECONDO");

// The row starts as MARIO ROSSI. In the first case copy 1 assigns MARIO PRIMO: only the surname
// differs from what it read, and ROSSI is still stored, so the file ends as SECONDO PRIMO. In the
// second, the name read as MARIO is now SECONDO, so the update is refused whole and the surname
// stays ROSSI, though nobody else touched it. The case of ROSSI turned into Rossi needs an exact
// comparison, because the columns themselves compare without case.
INSTANTIATE_TEST_SUITE_P(
    DataLayer, SharedUpdateTest,
    ::testing::Values(
        // copy 1 keeps the name it read and changes the surname: copy 2's name stays
        SharedUpdateCase{"OtherColumnKept", "UPDATE SezAnag SET saNome = 'SECONDO'", kMario, kPrimo, false,
                         kSecondo, kPrimo},
        // both change the name: copy 1 is refused, nothing of its update is written
        SharedUpdateCase{"SameColumnRefused", "UPDATE SezAnag SET saNome = 'SECONDO'", kPrimo, kPrimo, true,
                         kSecondo, kRossi},
        // a change of case only is a change too
        SharedUpdateCase{"CaseChangeRefused", "UPDATE SezAnag SET saCognome = 'Rossi'", kMario, kPrimo, true,
                         kMario, QStringLiteral("Rossi")},
        // copy 2 wrote the same value back: nothing changed for copy 1
        SharedUpdateCase{"SameValueWrittenAgain", "UPDATE SezAnag SET saCognome = 'ROSSI'", kMario, kPrimo,
                         false, kMario, kPrimo},
        // copy 2 wrote what copy 1 writes: nothing of copy 2's is lost
        SharedUpdateCase{"SameNewValueAccepted", "UPDATE SezAnag SET saCognome = 'PRIMO'", kMario, kPrimo,
                         false, kMario, kPrimo},
        // the row is gone
        SharedUpdateCase{"DeletedRowRefused", "DELETE FROM SezAnag", kMario, kPrimo, true, QString(),
                         QString()}),
    [](const ::testing::TestParamInfo<SharedUpdateCase> &i) { return std::string(i.param.name); });

// A quantity and its unit are one value for that rule: copy 1 read 50 t and assigns its whole card
// again, with one of the two changed; copy 2 changed the quantity, the unit or another value in between.
struct SharedQuantityCase
{
    const char *name;
    const char *other; // what copy 2 does to the row
    double qta;        // what copy 1 assigns: msQta01, msUmi01
    int umi;
    // Decides the course of the test: with names in it update() must throw, and the names must
    // match in this order.
    QStringList clash; // the columns a refusal names; empty: written
    double endQta;
    int endUmi;
};

class SharedQuantityTest : public ::testing::TestWithParam<SharedQuantityCase>
{};

TEST_P(SharedQuantityTest, AQuantityAndItsUnitChangeTogether)
{
    const SharedQuantityCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = copyFixtureDb(dir, QStringLiteral("base"));
    Connection cnn;
    cnn.open(path, Connection::Mode::ReadWrite);
    // The first pair is the one under test, 50 with unit 2 (tonnes); unit 1 is Kg. The second pair
    // is there so that a change to an unrelated quantity can be tried too.
    cnn.execute(QStringLiteral("INSERT INTO SezAnag (saAnno, msQta01, msUmi01, msQta02, msUmi02) "
                               "VALUES (2014, 50, 2, 1, 1)"));
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM SezAnag"), cnn, Lock::Optimistic);
    QProcess other;
    other.start(testPaths::dbHolder(), {QStringLiteral("exec"), path, QString::fromLatin1(c.other)});
    ASSERT_TRUE(other.waitForFinished(30000));
    ASSERT_EQ(other.exitCode(), 0);

    rs[QStringLiteral("msQta01")] = Value(Currency::fromDouble(c.qta));
    rs[QStringLiteral("msUmi01")] = Value(c.umi);
    // The second pair is assigned just as it was read. It must count as unchanged, or the case
    // AnotherValueKept would be refused or would undo the unit that copy 2 wrote.
    rs[QStringLiteral("msQta02")] = Value(Currency::fromInt(1));
    rs[QStringLiteral("msUmi02")] = Value(1);
    if (!c.clash.isEmpty()) {
        try {
            rs.update();
            FAIL() << "the update was not refused";
        } catch (const ConflittoSalvataggio &e) {
            EXPECT_EQ(e.number(), AppError::DbRowChanged);
            // One clash that names both columns, although copy 1 changed just one of them: the
            // pair is compared and reported as a single value.
            ASSERT_EQ(e.scontri().size(), 1);
            EXPECT_EQ(e.scontri()[0].colonne, c.clash);
        }
        rs.cancelUpdate();
    } else {
        rs.update();
    }
    Recordset now;
    now.open(QStringLiteral("SELECT msQta01, msUmi01 FROM SezAnag"), cnn);
    EXPECT_EQ(now.field(0).toDouble(), c.endQta);
    EXPECT_EQ(now.field(1).toLong(), c.endUmi);
}

// In the first case copy 1 changes 50 to 55 and leaves unit 2 as read, while copy 2 has set the
// unit to 1. Judged column by column, the quantity alone would be written and the row would say 55
// Kg. Judged as a pair, the stored 50 and 1 differ from the 50 and 2 read, so the update is
// refused and 50 Kg stays. The second case is its mirror, with the quantity changed by copy 2.
INSTANTIATE_TEST_SUITE_P(
    DataLayer, SharedQuantityTest,
    ::testing::Values(
        // copy 2 made it 50 Kg, copy 1 typed 55 meaning tonnes: never 55 Kg
        SharedQuantityCase{"UnitChangedQuantityTyped",
                           "UPDATE SezAnag SET msUmi01 = 1",
                           55,
                           2,
                           {"msQta01", "msUmi01"},
                           50,
                           1},
        // copy 2 made it 60 t, copy 1 changed 50 t to Kg: never 60 Kg
        SharedQuantityCase{"QuantityChangedUnitPicked",
                           "UPDATE SezAnag SET msQta01 = 60",
                           50,
                           1,
                           {"msQta01", "msUmi01"},
                           60,
                           2},
        // copy 2 changed another quantity's unit: copy 1's own value goes in whole
        SharedQuantityCase{"AnotherValueKept", "UPDATE SezAnag SET msUmi02 = 2", 55, 2, {}, 55, 2},
        // copy 2 wrote the very value copy 1 writes
        SharedQuantityCase{"SameValueAccepted", "UPDATE SezAnag SET msQta01 = 55", 55, 2, {}, 55, 2}),
    [](const ::testing::TestParamInfo<SharedQuantityCase> &i) { return std::string(i.param.name); });

// Assigning what a row already holds writes nothing: no statement reaches the database.
TEST_F(DataLayerTest, AnUnchangedRowIsNotWritten)
{
    const qint32 id = newDeclaration(QStringLiteral("A"));
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM SezAnag WHERE saID = ?"), m_cnn, Lock::Optimistic, {Value(id)});
    QStringList seen;
    // Set after the row was read, so the SELECT is not recorded and the list holds just what the
    // update sends.
    Connection::setStatementObserver([&seen](const QString &sql, int) { seen << sql; });
    rs[QStringLiteral("ragSoc")] = QStringLiteral("A");
    rs[QStringLiteral("saExp")] = false;
    rs.update();
    // The observer is set on the class, not on one connection, and it refers to a local list. It
    // must be taken off before the list goes, or later statements would call it.
    Connection::setStatementObserver(nullptr);
    EXPECT_TRUE(seen.isEmpty()) << seen.join(u'\n').toStdString();
    // With nothing to write, update() must still end the edit, as it does after a real write.
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::None);
}

// Files of 0 and 1 byte are not databases: refused and left as they were.
TEST(Connection, TinyFilesAreNotRecognisedAndStayUnchanged)
{
    QTemporaryDir dir;
    // SQLite takes an empty file for a new, empty database, so size 0 has to be refused on
    // purpose. The header of a database is 100 bytes long: 99 falls short by one.
    for (const QByteArray &content : {QByteArray(), QByteArray("x"), QByteArray(99, '\0')}) {
        for (const auto mode : {Connection::Mode::ReadWrite, Connection::Mode::ReadOnly}) {
            const QString path = dir.filePath(QStringLiteral("tiny.db"));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
            f.close();
            Connection cnn;
            try {
                cnn.open(path, mode);
                // ADD_FAILURE records the failure and goes on, so the other sizes and modes are
                // still tried; FAIL would end the test at the first one.
                ADD_FAILURE() << content.size();
            } catch (const AppError &e) {
                EXPECT_TRUE(e.description().contains(QStringLiteral("non riconosciuto"))) << e.what();
            }
            EXPECT_EQ(contentOf(path), content);
            EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
        }
    }
}

TEST(Connection, DamagedSchemaIsADamagedFile)
{
    QTemporaryDir dir;
    const QString path = copyFixtureDb(dir, QStringLiteral("empty"));
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // With writable_schema on, SQLite lets the stored definition of a table be replaced by
        // text that does not parse. The damage shows when a later connection reads the schema.
        sqlite3_exec(db,
                     "CREATE TABLE t(x); PRAGMA writable_schema = ON; "
                     "UPDATE sqlite_master SET sql = 'CREATE TABLE t(x y z ((' WHERE name = 't';",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    Connection cnn;
    try {
        cnn.open(path, Connection::Mode::ReadOnly);
        FAIL();
    } catch (const AppError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("danneggiato"))) << e.what();
        // The bad SQL is in the file and not in a statement of the program, so the error must not
        // look like a mistake in the caller's text.
        EXPECT_NE(e.number(), AppError::DbSyntax);
    }
}

// Read-only files and folders: this year's database is written, so it is refused at opening.
TEST(ReadOnlyFiles, AReadOnlyFileOrFolderIsRefusedForWriting)
{
    // Root is not held back by permission bits, so for root the refusals below could not happen.
    VEK_RUN_WITHOUT_ROOT();
    QTemporaryDir dir;
    const QString path = copyFixtureDb(dir, QStringLiteral("base"));
    const QByteArray before = contentOf(path);
    QFile::setPermissions(path, QFile::ReadOwner);
    Connection cnn;
    try {
        cnn.open(path, Connection::Mode::ReadWrite);
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("Il file '%1' è di sola lettura.").arg(path));
    }
    cnn.open(path, Connection::Mode::ReadOnly); // last year's may be read-only
    cnn.close();
    EXPECT_EQ(contentOf(path), before);

    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Now the file may be written but its folder may not. SQLite creates the rollback journal
    // beside the database, so writing needs the folder too. The execute bit stays, as without it
    // the file could not be reached at all.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    try {
        cnn.open(path, Connection::Mode::ReadWrite);
        ADD_FAILURE();
    } catch (const AppError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("La cartella del file '%1' è di sola lettura.").arg(path));
    }
    cnn.open(path, Connection::Mode::ReadOnly);
    EXPECT_TRUE(cnn.isOpen());
    cnn.close();
    // The write permission is given back so that the temporary folder can delete its content when
    // the test ends.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Last year's database in WAL mode on a read-only medium is read as it is.
TEST(ReadOnlyFiles, AWalFileInAReadOnlyFolderIsRead)
{
    VEK_RUN_WITHOUT_ROOT();
    QTemporaryDir dir;
    const QString path = copyFixtureDb(dir, QStringLiteral("base"));
    setWal(path);
    QFile::setPermissions(path, QFile::ReadOwner);
    // Reading a WAL file normally needs a shared-memory file beside it, which cannot be created in
    // this folder. The connection has to read the database without it.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    Connection cnn;
    cnn.open(path, Connection::Mode::ReadOnly);
    Recordset rs;
    rs.open(QStringLiteral("SELECT count(*) FROM Comuni"), cnn);
    EXPECT_GT(rs.field(0).toLong(), 0);
    rs.close();
    cnn.close();
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(DataLayerTest, EngineErrorsAreInItalianAndRollbackAfterTheEngineEndedIsQuiet)
{
    m_cnn.beginTrans();
    try {
        m_cnn.beginTrans();
        ADD_FAILURE();
    } catch (const AppError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("Una transazione è già in corso."));
    }
    // The refused second start must have left the first transaction open, and this closes it. The
    // rollback after it finds nothing open and must stay quiet.
    m_cnn.rollbackTrans();
    EXPECT_NO_THROW(m_cnn.rollbackTrans()); // nothing open: nothing to do
    try {
        m_cnn.commitTrans();
        ADD_FAILURE();
    } catch (const AppError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("Nessuna transazione attiva."));
    }

    // a full disk: the file may not grow
    const qint64 used = count(QStringLiteral("SELECT page_count FROM pragma_page_count()"));
    // Forbidding the file to grow beyond its present pages makes SQLite report the same error as a
    // full disk.
    m_cnn.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(used));
    m_cnn.beginTrans();
    try {
        // Free room in the existing pages takes some rows first, so the loop runs until an insert
        // throws; the count is just a ceiling far above what fits.
        for (int i = 0; i < 100000; ++i)
            m_cnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc) VALUES (?, ?)"),
                          {Value(QString::number(i)), Value(QString(60, u'x'))});
        ADD_FAILURE();
    } catch (const AppError &e) {
        EXPECT_EQ(e.description(),
                  QStringLiteral("Impossibile scrivere nel file '%1': il disco è pieno.").arg(m_path));
    }
    // SQLite may have rolled the transaction back by itself when the disk filled up, so the commit
    // may or may not throw, and both are accepted. What counts is that the rollback after it is
    // quiet and leaves no transaction open.
    try {
        m_cnn.commitTrans();
    } catch (const AppError &) {
    }
    EXPECT_NO_THROW(m_cnn.rollbackTrans());
    EXPECT_FALSE(m_cnn.inTransaction());
}

TEST_F(DataLayerTest, ExecuteAppliesTheColumnRules)
{
    // An empty text becomes Null here too, as it does when assigned through a recordset.
    m_cnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, Via) VALUES (?, ?, ?)"),
                  {Value(QStringLiteral("A")), Value(QString()), Value(QStringLiteral("VIA ROMA"))});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ditte WHERE RagSoc IS NULL AND CodFisc = 'A'")), 1);
    try {
        m_cnn.execute(QStringLiteral("UPDATE Ditte SET Civico = ? WHERE CodFisc = ?"),
                      {Value(QStringLiteral("1234567")), Value(QStringLiteral("A"))});
        ADD_FAILURE();
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::DbFieldTooSmall);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ditte WHERE Civico IS NULL")), 1);
    // a condition's value is not a column's: a 16-character key may be looked for with a longer text
    m_cnn.execute(QStringLiteral("DELETE FROM Ditte WHERE CodFisc = ?"), {Value(QString(20, u'Z'))});

    const qint32 id = newDeclaration(QStringLiteral("A"));
    // 1.23456789 is 12345.6789 ten-thousandths, kept as 12346: execute() rounds to the four
    // decimals of the column as a recordset does.
    m_cnn.execute(QStringLiteral("UPDATE SezAnag SET msQta20 = ?, via = ? WHERE saID = ?"),
                  {Value(1.23456789), Value(QString()), Value(id)});
    Recordset rs;
    // typeof() asks the engine how the value is stored, which tells a real Null from an empty
    // text.
    rs.open(QStringLiteral("SELECT msQta20, typeof(via) FROM SezAnag WHERE saID = ?"), m_cnn, Lock::ReadOnly,
            {Value(id)});
    EXPECT_EQ(rs.field(0).currencyValue().raw(), 12346);
    EXPECT_EQ(rs.field(1).toString(), QStringLiteral("null"));
}

// A command that a bulk writer binds value by value stores what `execute` stores for the same text and
// values, type for type, and refuses what it refuses: each kind of value into each kind of column.
TEST_F(DataLayerTest, CommandBindsEachValueAsExecute)
{
    m_cnn.execute(QStringLiteral("CREATE TEMP TABLE Celle (id INTEGER PRIMARY KEY, t TEXT(5), n INTEGER, "
                                 "c CURRENCY REAL, b BOOLEAN, d DATETIME, r REAL, x)"));
    // Each column meets values that fit and values that need converting or refusing. "troppo" has
    // six characters for a TEXT(5) column; "CITTÀ" has five characters but six bytes; "12,5" and
    // "abc" try the conversion of texts to numbers and dates.
    const Value valori[] = {Value(),
                            Value::null(),
                            Value(42),
                            Value(2.5),
                            Value(Currency::fromRaw(123456)),
                            Value(true),
                            Value(QDate(2014, 12, 31)),
                            Value(QString()),
                            Value(QStringLiteral("12,5")),
                            Value(QStringLiteral("CITTÀ")),
                            Value(QStringLiteral("troppo")),
                            Value(QStringLiteral("abc"))};
    qint32 id = 0;
    for (const char *colonna : {"t", "n", "c", "b", "d", "r", "x"}) {
        const QString sql =
            QStringLiteral("INSERT INTO Celle (id, %1) VALUES (?, ?)").arg(QLatin1String(colonna));
        // Prepared once for each column and used again for every value, so a value refused or left
        // over from one round must not disturb the next.
        Connection::Comando comando = m_cnn.comando(sql);
        for (const Value &v : valori) {
            SCOPED_TRACE(std::string(colonna) + " " + valueTypeName(v.type()) + " " +
                         (v.type() == Value::Type::Text ? v.textValue().toStdString() : std::string()));
            QString errore[2], cella[2];
            for (int modo = 0; modo < 2; ++modo) {
                // Grows for both ways and is never set back, so each insert has its own key and
                // the cell read afterwards can only come from that insert.
                ++id;
                try {
                    if (modo == 0) {
                        m_cnn.execute(sql, {Value(id), v});
                    } else {
                        // Positions start at 0 here, unlike the engine's own binding calls, which
                        // start at 1. Binding and running share the try block, so a refusal is
                        // recorded whichever of them raises it.
                        Connection::lega(comando, 0, Value(id));
                        Connection::lega(comando, 1, v);
                        m_cnn.esegui(comando);
                    }
                } catch (const AppError &e) {
                    errore[modo] = QString::number(e.number()) + u' ' + e.description();
                }
                Recordset rs;
                // quote() writes the stored value as an SQL literal, so the number 5, the text '5'
                // and Null all look different. Comparing these texts compares the stored type
                // along with the value.
                rs.open(
                    QStringLiteral("SELECT quote(%1) FROM Celle WHERE id = ?").arg(QLatin1String(colonna)),
                    m_cnn, Lock::ReadOnly, {Value(id)});
                cella[modo] = rs.eof() ? QStringLiteral("(no row)") : rs.field(0).toString();
            }
            // The plain execute is the yardstick: the test does not say what each value should
            // become, only that both ways store the same cell and give the same error.
            EXPECT_EQ(cella[1], cella[0]);
            EXPECT_EQ(errore[1], errore[0]);
        }
    }
}

TEST_F(DataLayerTest, SeveralStatementsAreRefused)
{
    try {
        // SQLite compiles the first statement of a text and hands back the rest, so a second one
        // could be dropped unnoticed. The text must be refused before its first statement runs,
        // which is why the count of 'A' below is 0.
        m_cnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc) VALUES ('A'); DELETE FROM Comuni"));
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::DbSyntax);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ditte WHERE CodFisc = 'A'")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM Comuni")), 0);
    Recordset rs;
    EXPECT_THROW(rs.open(QStringLiteral("SELECT 1; SELECT 2"), m_cnn), AppError);
    // a closing semicolon or comment is no second statement
    m_cnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc) VALUES ('A'); -- fatto\n"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ditte WHERE CodFisc = 'A';")), 1);
}

} // namespace

TEST_F(DataLayerTest, TransactionGuardRollsBackUnlessCommittedAndNestsAsSavepoints)
{
    const auto firms = [&] { return count(QStringLiteral("SELECT count(*) FROM Ditte")); };
    const qint64 before = firms();
    const auto insert = [&](const QString &code) {
        m_cnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc) VALUES (?)"), {Value(code)});
    };
    try {
        // The exception leaves the block and destroys the guard, which rolls back as no commit was
        // reached. This is how callers undo their work without a handler of their own.
        Transaction tr(m_cnn);
        insert(QStringLiteral("A"));
        throw AppError(AppError::DbUnspecified, QStringLiteral("x"));
    } catch (const AppError &) {
    }
    EXPECT_FALSE(m_cnn.inTransaction());
    EXPECT_EQ(firms(), before);

    {
        Transaction batch(m_cnn);
        // The outermost guard starts a real transaction; one made while a transaction is open
        // becomes a savepoint inside it.
        EXPECT_FALSE(batch.isSavepoint());
        {
            Transaction unit(m_cnn);
            EXPECT_TRUE(unit.isSavepoint());
            insert(QStringLiteral("B"));
            // Committing a savepoint keeps its rows within the batch. They become permanent when
            // the batch commits.
            unit.commit();
        }
        {
            Transaction unit(m_cnn);
            insert(QStringLiteral("C"));
        } // left without commit: this unit alone goes
        EXPECT_TRUE(m_cnn.inTransaction());
        batch.commit();
        EXPECT_THROW(batch.commit(), AppError);
    }
    EXPECT_FALSE(m_cnn.inTransaction());
    // B was committed by its unit and by the batch; C left with its unit; A went with the
    // exception. One row is added in all.
    EXPECT_EQ(firms(), before + 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ditte WHERE CodFisc = 'B'")), 1);

    // units one after another, each with a unit of its own inside, roll back to their own savepoints
    {
        Transaction batch(m_cnn);
        // Each round opens a unit and another inside it, and only the outer one commits: D and E
        // stay, D2 and E2 go. The second round repeats the nesting after the first has ended, so a
        // savepoint mixed up with an earlier one would show in the counts.
        for (const QString &code : {QStringLiteral("D"), QStringLiteral("E")}) {
            Transaction unit(m_cnn);
            insert(code);
            {
                Transaction inner(m_cnn);
                insert(code + u'2');
            }
            unit.commit();
        }
        {
            // The guards go in reverse order: the inner one is already committed, then the unit,
            // never committed, rolls back to its savepoint and takes F2 with it as well as F.
            Transaction unit(m_cnn);
            insert(QStringLiteral("F"));
            Transaction inner(m_cnn);
            insert(QStringLiteral("F2"));
            inner.commit();
        } // the unit goes with the unit inside it
        batch.commit();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ditte WHERE CodFisc IN ('D', 'E')")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Ditte WHERE CodFisc IN ('D2', 'E2', 'F', 'F2')")),
              0);
}
