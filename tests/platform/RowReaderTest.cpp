// The forward-only row reader: columns by index and by name, typed as the layer types them, Null past
// the last row, a statement used again with other values, and what it keeps about a statement staying
// right when the schema changes or a recordset runs the same text.
#include "AppError.h"
#include "CommitFallito.h"
#include "Connection.h"
#include "ReadTransaction.h"
#include "Recordset.h"
#include "RowReader.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

class RowReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_cnn.open(copyFixtureDb(m_dir, QStringLiteral("base")), Connection::Mode::ReadWrite);
        m_cnn.execute(
            QStringLiteral("CREATE TABLE Prova (pID INTEGER PRIMARY KEY, nome TEXT(20) COLLATE NOCASE, "
                           "qta CURRENCY DEFAULT 0, ok BOOLEAN DEFAULT 0, giorno DATETIME)"));
        m_cnn.execute(QStringLiteral("INSERT INTO Prova VALUES (1, 'uno', 1.5, -1, '2014-03-01 00:00:00')"));
        m_cnn.execute(QStringLiteral("INSERT INTO Prova VALUES (2, 'due', 2, 0, NULL)"));
        m_cnn.execute(QStringLiteral("INSERT INTO Prova VALUES (3, 'tre', 3, 0, NULL)"));
    }

    QTemporaryDir m_dir;
    Connection m_cnn;
};

TEST_F(RowReaderTest, ReadsColumnsByIndexAndNameWithTheirTypes)
{
    const QString sql =
        QStringLiteral("SELECT pID, nome, qta, ok, giorno FROM Prova WHERE pID <= ? ORDER BY pID");
    RowReader rs(m_cnn, sql, {Value(2)});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.fieldCount(), 5);
    EXPECT_EQ(rs.field(0), Value(1));
    EXPECT_EQ(rs.field("NOME"), Value(QStringLiteral("uno")));
    EXPECT_EQ(rs.field(QStringLiteral("Nome")), Value(QStringLiteral("uno")));
    EXPECT_EQ(rs.field(2).type(), Value::Type::Currency);
    EXPECT_EQ(rs.field(2), Value(Currency::fromRaw(15000)));
    EXPECT_EQ(rs.field("ok"), Value(true));
    EXPECT_EQ(rs.field("giorno").type(), Value::Type::Date);
    EXPECT_TRUE(rs.field(5).isNull());
    EXPECT_TRUE(rs.field(-1).isNull());
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("qta")), 2);
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("manca")), -1);

    rs.moveNext();
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("nome"), Value(QStringLiteral("due"))); // read again in the new row
    EXPECT_EQ(rs.field(0), Value(2));
    EXPECT_TRUE(rs.field("giorno").isNull());
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.field(0).isNull());
    EXPECT_TRUE(rs.field("nome").isNull());
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

// A pass may read a row's names in another order than the row before, skip some, read one twice, or
// name a column with another text of the same name: each read answers its own column.
TEST_F(RowReaderTest, NamesReadInAnyOrderAnswerTheirColumns)
{
    static const char altroNome[] = "nome"; // the same name at another address
    RowReader rs(m_cnn, QStringLiteral("SELECT pID, nome, qta, ok FROM Prova ORDER BY pID"));
    for (int riga = 1; !rs.eof(); ++riga, rs.moveNext()) {
        const Value id(riga);
        if (riga == 2) {
            EXPECT_EQ(rs.field("qta"), Value(Currency::fromInt(2)));
            EXPECT_EQ(rs.field("pID"), id);
            EXPECT_EQ(rs.field("pID"), id);
        } else {
            EXPECT_EQ(rs.field("pID"), id);
            EXPECT_EQ(rs.field(altroNome), rs.field(1));
            if (riga == 1) {
                EXPECT_EQ(rs.field("ok"), Value(true));
            }
            EXPECT_EQ(rs.field("nome"), rs.field(1));
            EXPECT_EQ(rs.field("qta"), rs.field(2));
        }
    }
}

TEST_F(RowReaderTest, AnUnknownNameIsTheLayersError)
{
    RowReader rs(m_cnn, QStringLiteral("SELECT pID FROM Prova"));
    try {
        rs.field("manca");
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::DbItemNotFound);
        EXPECT_TRUE(e.description().contains(QStringLiteral("manca")));
    }
    EXPECT_THROW(rs.field(QStringLiteral("manca")), AppError);
}

TEST_F(RowReaderTest, TheSameTextRunsAgainWithOtherValuesAfterAPassLeftHalfway)
{
    const QString sql = QStringLiteral("SELECT nome FROM Prova WHERE pID >= ? ORDER BY pID");
    {
        RowReader rs(m_cnn, sql, {Value(1)});
        EXPECT_EQ(rs.field("nome"), Value(QStringLiteral("uno")));
    }
    RowReader rs(m_cnn, sql, {Value(3)});
    EXPECT_EQ(rs.field("nome"), Value(QStringLiteral("tre")));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

// The values of a row are kept with the statement and read into again, a text into the string the
// value held: a value copied out keeps what it held, a text longer, shorter or not ASCII reads whole,
// and the next pass over the statement answers each column from its own rows, never with what the
// last pass read in the row of the same number.
TEST_F(RowReaderTest, ValuesKeptWithTheStatementAreReadAgainInEveryRowAndPass)
{
    m_cnn.execute(QStringLiteral("INSERT INTO Prova VALUES (4, 'perché più', 4, 0, NULL)"));
    m_cnn.execute(QStringLiteral("INSERT INTO Prova VALUES (5, NULL, 5, 0, NULL)"));
    m_cnn.execute(QStringLiteral("INSERT INTO Prova VALUES (6, 'un nome più lungo', 6, 0, NULL)"));
    const QString sql = QStringLiteral("SELECT pID, nome FROM Prova WHERE pID >= ? ORDER BY pID");
    const QStringList attesi = {QStringLiteral("uno"),
                                QStringLiteral("due"),
                                QStringLiteral("tre"),
                                QStringLiteral("perché più"),
                                QString(),
                                QStringLiteral("un nome più lungo")};
    QList<Value> copie;
    {
        RowReader rs(m_cnn, sql, {Value(1)});
        for (; !rs.eof(); rs.moveNext())
            copie << rs.field("nome");
    }
    ASSERT_EQ(copie.size(), attesi.size());
    for (int i = 0; i < attesi.size(); ++i)
        EXPECT_EQ(copie[i], attesi[i].isNull() ? Value::null() : Value(attesi[i])) << i;
    // the next pass starts at another row, its first row's columns read in another order
    m_cnn.execute(QStringLiteral("UPDATE Prova SET nome = 'ventidue' WHERE pID = 2"));
    RowReader rs(m_cnn, sql, {Value(2)});
    EXPECT_EQ(rs.field(0), Value(2));
    EXPECT_EQ(rs.field("nome"), Value(QStringLiteral("ventidue")));
    rs.moveNext();
    EXPECT_EQ(rs.field("nome"), Value(QStringLiteral("tre")));
    EXPECT_EQ(copie[1], Value(QStringLiteral("due")));
}

TEST_F(RowReaderTest, ColumnsAreWorkedOutAgainWhenTheSchemaChanges)
{
    const QString sql = QStringLiteral("SELECT * FROM Prova WHERE pID = 1");
    {
        RowReader rs(m_cnn, sql);
        EXPECT_EQ(rs.fieldCount(), 5);
        EXPECT_EQ(rs.fieldIndex(QStringLiteral("extra")), -1);
    }
    m_cnn.execute(QStringLiteral("ALTER TABLE Prova ADD COLUMN extra CURRENCY DEFAULT 7"));
    RowReader rs(m_cnn, sql);
    EXPECT_EQ(rs.fieldCount(), 6);
    EXPECT_EQ(rs.field("extra"), Value(Currency::fromRaw(70000)));
}

TEST_F(RowReaderTest, ARecordsetOnTheSameTextKeepsItsOwnLayout)
{
    const QString sql = QStringLiteral("SELECT 1 AS uno, 'x' AS due");
    {
        RowReader rs(m_cnn, sql);
        EXPECT_EQ(rs.field("due"), Value(QStringLiteral("x")));
    }
    Recordset r;
    r.open(sql, m_cnn, Recordset::LockType::ReadOnly);
    EXPECT_EQ(r.field(QStringLiteral("due")), Value(QStringLiteral("x")));
    r.close();
    RowReader rs(m_cnn, sql);
    EXPECT_EQ(rs.field("uno"), Value(1));
}

// A statement in use by a reader is its own: another reader, a recordset or an action query on the
// same text, inside the reader's loop, runs on a statement of its own, and the outer pass sees every
// row.
struct UsoAnnidato
{
    const char *name;
    // runs the inner use for the row after `id`; answers the name it read (empty when it reads none)
    std::function<QString(Connection &, const QString &sql, qint32 id)> leggi;
    QStringList letti;
};

class StatementInUseTest : public RowReaderTest, public ::testing::WithParamInterface<UsoAnnidato>
{};

TEST_P(StatementInUseTest, AnInnerUseOfTheSameTextGetsAStatementOfItsOwn)
{
    const QString sql = QStringLiteral("SELECT pID, nome FROM Prova WHERE pID >= ? ORDER BY pID");
    QStringList esterni, interni;
    for (RowReader rs(m_cnn, sql, {Value(1)}); !rs.eof(); rs.moveNext()) {
        esterni << rs.field("nome").toString();
        interni << GetParam().leggi(m_cnn, sql, rs.field(0).toLong() + 1);
        EXPECT_EQ(rs.field(1).toString(), esterni.last()) << "the row being read stays";
    }
    EXPECT_EQ(esterni, (QStringList{QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre")}));
    EXPECT_EQ(interni, GetParam().letti);
}

const QStringList kSeguenti = {QStringLiteral("due"), QStringLiteral("tre"), QString()};

INSTANTIATE_TEST_SUITE_P(
    Uses, StatementInUseTest,
    ::testing::Values(UsoAnnidato{"Reader",
                                  [](Connection &cnn, const QString &sql, qint32 id) {
                                      RowReader inner(cnn, sql, {Value(id)});
                                      return inner.eof() ? QString() : inner.field("nome").toString();
                                  },
                                  kSeguenti},
                      UsoAnnidato{"Recordset",
                                  [](Connection &cnn, const QString &sql, qint32 id) {
                                      Recordset inner;
                                      inner.open(sql, cnn, Recordset::LockType::ReadOnly, {Value(id)});
                                      return inner.eof() ? QString() : inner.field(1).toString();
                                  },
                                  kSeguenti},
                      UsoAnnidato{"Execute",
                                  [](Connection &cnn, const QString &sql, qint32 id) {
                                      cnn.execute(sql, {Value(id)});
                                      return QString();
                                  },
                                  {QString(), QString(), QString()}}),
    [](const ::testing::TestParamInfo<UsoAnnidato> &i) { return std::string(i.param.name); });

// A column asked for by a name in a buffer that then holds another name reads the other column: the
// names are known by what they say, not by where they lie.
TEST_F(RowReaderTest, ANameIsKnownByItsTextNotByItsPlace)
{
    RowReader rs(m_cnn, QStringLiteral("SELECT pID, nome, qta FROM Prova WHERE pID = 2"));
    char nome[8];
    std::strcpy(nome, "nome");
    EXPECT_EQ(rs.field(static_cast<const char *>(nome)), Value(QStringLiteral("due")));
    std::strcpy(nome, "qta");
    EXPECT_EQ(rs.field(static_cast<const char *>(nome)), Value(Currency::fromRaw(20000)));
    std::strcpy(nome, "manca");
    EXPECT_THROW(rs.field(static_cast<const char *>(nome)), AppError);
    // another reader of the same statement, with the first name in a new place
    RowReader altro(m_cnn, QStringLiteral("SELECT pID, nome, qta FROM Prova WHERE pID = 2"));
    const QByteArray copia("pID");
    EXPECT_EQ(altro.field(copia.constData()), Value(2));
}

// The read transaction of a unit of work never leaves the connection inside a transaction: when its
// commit fails (a write made inside it that the file refuses at the end), it is rolled back.
TEST_F(RowReaderTest, AReadTransactionWhoseCommitFailsIsRolledBack)
{
    {
        const CommitFallito guasto(m_cnn, QStringLiteral("Prova"));
        {
            ReadTransaction lettura(m_cnn);
            RowReader rs(m_cnn, QStringLiteral("SELECT COUNT(*) FROM Prova"));
            EXPECT_EQ(rs.field(0), Value(3));
            Transaction scrittura(m_cnn); // a savepoint inside the read transaction
            m_cnn.execute(QStringLiteral("INSERT INTO Prova (pID, nome) VALUES (4, 'quattro')"));
            scrittura.commit();
        }
        EXPECT_FALSE(m_cnn.inTransaction());
    }
    RowReader rs(m_cnn, QStringLiteral("SELECT COUNT(*) FROM Prova"));
    EXPECT_EQ(rs.field(0), Value(3));
    // the connection writes and commits again
    Transaction t(m_cnn);
    m_cnn.execute(QStringLiteral("INSERT INTO Prova (pID, nome) VALUES (5, 'cinque')"));
    t.commit();
    EXPECT_FALSE(m_cnn.inTransaction());
}

} // namespace
