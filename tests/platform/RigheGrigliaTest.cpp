// The rows a grid shows, saved by two copies of the program: each save writes only the cells its own
// user changed, a clash on one cell is refused, the rows the form does not show stay; what a save
// wrote counts as read once it commits, and only then.
#include "AppError.h"
#include "Conflitto.h"
#include "Connection.h"
#include "Recordset.h"
#include "RigheGriglia.h"
#include "TestSupport.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Lock = Recordset::LockType;

// A table of rows of parent 1 as a form's grid shows them: lines (1 R1), (1 R5), (1 R13), (2 D1); the
// stored row (4 R1) is of a position the grid has no line for.
class RigheGrigliaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = copyFixtureDb(m_dir, QStringLiteral("base"));
        m_a.open(m_path, Connection::Mode::ReadWrite);
        m_a.execute(QStringLiteral("CREATE TABLE Righe (rID INTEGER PRIMARY KEY AUTOINCREMENT, pID INTEGER, "
                                   "Posizione INTEGER DEFAULT 0, Codice TEXT(6) COLLATE NOCASE, "
                                   "qta CURRENCY REAL DEFAULT 0, Umi INTEGER DEFAULT 0)"));
        for (const char *riga : {"1, 'R1', 5, 1", "1, 'R13', 2, 2", "4, 'R1', 1, 1", "1, 'R13', 0, 1"})
            m_a.execute(QStringLiteral("INSERT INTO Righe (pID, Posizione, Codice, qta, Umi) VALUES (1, %1)")
                            .arg(QString::fromLatin1(riga)));
        m_b.open(m_path, Connection::Mode::ReadWrite);
        carica();
    }

    // What copy A shows: one value per line, read from the stored rows; a line shows its first row.
    void carica()
    {
        m_griglia.clear();
        m_mostrate.clear();
        for (const char *l : {"1 R1", "1 R5", "1 R13", "2 D1"})
            m_griglia.insert(QString::fromLatin1(l), {Currency(), 1});
        m_righe.carica(m_a, 1,
                       QStringLiteral("SELECT * FROM Righe WHERE pID = ? ORDER BY Posizione, Codice, rID"),
                       {Value(1)}, [this](const Recordset &rs) {
                           const QString linea = QStringLiteral("%1 %2")
                                                     .arg(rs.field(QStringLiteral("Posizione")).toLong())
                                                     .arg(rs.field(QStringLiteral("Codice")).toString());
                           if (!m_griglia.contains(linea) || m_mostrate.contains(linea))
                               return false;
                           m_mostrate << linea;
                           m_griglia[linea] = {rs.field(QStringLiteral("qta")).toCurrency(),
                                               rs.field(QStringLiteral("Umi")).toLong()};
                           return true;
                       });
    }

    // The lines as the grid holds them; a quantity of 0 keeps no row.
    QVector<RigheGriglia::Linea> linee() const
    {
        QVector<RigheGriglia::Linea> out;
        for (auto it = m_griglia.constBegin(); it != m_griglia.constEnd(); ++it) {
            if (m_tolte.contains(it.key()))
                continue;
            RigheGriglia::Linea l;
            l.identita = {Value(it.key().section(u' ', 0, 0).toInt()), Value(it.key().section(u' ', 1))};
            l.celle = {Value(it->qta), Value(it->umi)};
            l.conRiga = !it->qta.isZero();
            out << l;
        }
        return out;
    }

    // Copy A's save: true when written, false when refused as a clash.
    bool salva(const std::function<void()> &poi = {})
    {
        try {
            Transaction t(m_a);
            m_righe.confronta(m_a, linee());
            m_righe.scrivi(m_a, 1);
            if (poi)
                poi();
            t.commit();
            return true;
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), AppError::DbRowChanged) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(
                QStringLiteral("Alcuni valori potrebbero essere stati modificati dall'ultima lettura.")));
            return false;
        }
    }

    QStringList righe()
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT Posizione, Codice, qta, Umi FROM Righe WHERE pID = 1 "
                               "ORDER BY Posizione, Codice, rID"),
                m_a);
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(rs.field(0).toLong())
                       .arg(rs.field(1).toString())
                       .arg(rs.field(2).toDouble())
                       .arg(rs.field(3).toLong());
        return out;
    }

    struct Cella
    {
        Currency qta;
        qint32 umi = 1;
    };

    QTemporaryDir m_dir;
    QString m_path;
    Connection m_a, m_b; // copy A, and copy B on the same file
    RigheGriglia m_righe{{QStringLiteral("Righe"),
                          QString(),
                          QStringLiteral("pID"),
                          {QStringLiteral("Posizione"), QStringLiteral("Codice")},
                          {QStringLiteral("qta"), QStringLiteral("Umi")}}};
    QMap<QString, Cella> m_griglia;
    QStringList m_mostrate;
    QStringList m_tolte; // lines removed from the grid
};

const QStringList kIniziali = {"1 R1 5 1", "1 R13 2 2", "1 R13 0 1", "4 R1 1 1"};

// What copy B does, what copy A then changes on its grid, and what A's save comes to.
struct Caso
{
    const char *nome;
    const char *altra; // copy B's statement, after A read
    std::vector<std::pair<const char *, std::pair<double, int>>> modifiche; // A's lines: quantity, unit
    bool rifiutato;
    QStringList righe; // stored afterwards
};

class RigheGrigliaCasi : public RigheGrigliaTest, public ::testing::WithParamInterface<Caso>
{};

TEST_P(RigheGrigliaCasi, ASaveWritesWhatItsCopyChangedAndRefusesAClash)
{
    const Caso &c = GetParam();
    if (*c.altra)
        m_b.execute(QString::fromLatin1(c.altra));
    for (const auto &[linea, v] : c.modifiche)
        m_griglia[QString::fromLatin1(linea)] = {Currency::fromDouble(v.first), v.second};
    EXPECT_EQ(salva(), !c.rifiutato);
    EXPECT_FALSE(m_a.inTransaction());
    EXPECT_EQ(righe(), c.righe);
}

INSTANTIATE_TEST_SUITE_P(
    Righe, RigheGrigliaCasi,
    ::testing::Values(
        // B adds a line, A another: both stay
        Caso{"AnotherLineOfTheOtherCopyKept",
             "INSERT INTO Righe (pID, Posizione, Codice, qta, Umi) VALUES (1, 1, 'R5', 7, 1)",
             {{"2 D1", {4, 1}}},
             false,
             {"1 R1 5 1", "1 R13 2 2", "1 R13 0 1", "1 R5 7 1", "2 D1 4 1", "4 R1 1 1"}},
        // B changes the unit of a row, A its quantity: a quantity and its unit are one value, and
        // "6" typed over "5 Kg" never meets B's "t" to make "6 t", which nobody typed
        Caso{"AQuantityAndItsUnitAreOneValue",
             "UPDATE Righe SET Umi = 2 WHERE Posizione = 1 AND Codice = 'R1'",
             {{"1 R1", {6, 1}}},
             true,
             {"1 R1 5 2", "1 R13 2 2", "1 R13 0 1", "4 R1 1 1"}},
        // the other way round: B changes the quantity, A the unit
        Caso{"AUnitAndItsQuantityAreOneValue",
             "UPDATE Righe SET qta = 60 WHERE Posizione = 1 AND Codice = 'R1'",
             {{"1 R1", {5, 2}}},
             true,
             {"1 R1 60 1", "1 R13 2 2", "1 R13 0 1", "4 R1 1 1"}},
        // both make the same change of the unit: no clash
        Caso{"ABothChangeTheUnitAlike",
             "UPDATE Righe SET Umi = 2 WHERE Posizione = 1 AND Codice = 'R1'",
             {{"1 R1", {5, 2}}},
             false,
             {"1 R1 5 2", "1 R13 2 2", "1 R13 0 1", "4 R1 1 1"}},
        // B changes a quantity, A types the same quantity with another unit: "6 Kg" is not "6 t"
        Caso{"APartOfTheValueWrittenAlikeIsStillAClash",
             "UPDATE Righe SET qta = 6 WHERE Posizione = 1 AND Codice = 'R13' AND qta = 2",
             {{"1 R13", {6, 1}}, {"2 D1", {1, 1}}},
             true,
             {"1 R1 5 1", "1 R13 6 2", "1 R13 0 1", "4 R1 1 1"}},
        // B changed a row A leaves alone: A writes nothing of it
        Caso{"ALineLeftAloneIsNotWritten",
             "UPDATE Righe SET qta = 3 WHERE Posizione = 1 AND Codice = 'R13' AND qta = 2",
             {{"2 D1", {4, 1}}},
             false,
             {"1 R1 5 1", "1 R13 3 2", "1 R13 0 1", "2 D1 4 1", "4 R1 1 1"}},
        // both change one cell: A is refused, nothing of its save is written
        Caso{"OneCellChangedByBothRefused",
             "UPDATE Righe SET qta = 9 WHERE Posizione = 1 AND Codice = 'R1'",
             {{"1 R1", {8, 1}}, {"2 D1", {4, 1}}},
             true,
             {"1 R1 9 1", "1 R13 2 2", "1 R13 0 1", "4 R1 1 1"}},
        // both enter a line that had no row
        Caso{"OneNewLineEnteredByBothRefused",
             "INSERT INTO Righe (pID, Posizione, Codice, qta, Umi) VALUES (1, 1, 'R5', 9, 1)",
             {{"1 R5", {8, 1}}},
             true,
             {"1 R1 5 1", "1 R13 2 2", "1 R13 0 1", "1 R5 9 1", "4 R1 1 1"}},
        // both enter the same: one row, no clash
        Caso{"OneNewLineEnteredAlikeByBothStaysOneRow",
             "INSERT INTO Righe (pID, Posizione, Codice, qta, Umi) VALUES (1, 1, 'r5', 8, 1)",
             {{"1 R5", {8, 1}}},
             false,
             {"1 R1 5 1", "1 R13 2 2", "1 R13 0 1", "1 r5 8 1", "4 R1 1 1"}},
        // B deleted the row A changes
        Caso{"ARowDeletedByTheOtherCopyRefused",
             "DELETE FROM Righe WHERE Posizione = 1 AND Codice = 'R1'",
             {{"1 R1", {8, 1}}},
             true,
             {"1 R13 2 2", "1 R13 0 1", "4 R1 1 1"}},
        // A sets to 0 a row B changed: A's delete is refused
        Caso{"ARowChangedByTheOtherCopyIsNotDeleted",
             "UPDATE Righe SET Umi = 1 WHERE Posizione = 1 AND Codice = 'R13' AND qta = 2",
             {{"1 R13", {0, 2}}},
             true,
             {"1 R1 5 1", "1 R13 2 1", "1 R13 0 1", "4 R1 1 1"}},
        // both delete it
        Caso{"ARowDeletedByBoth",
             "DELETE FROM Righe WHERE Posizione = 1 AND Codice = 'R13' AND qta = 2",
             {{"1 R13", {0, 2}}},
             false,
             {"1 R1 5 1", "1 R13 0 1", "4 R1 1 1"}},
        // every line to 0: the rows the grid does not show (another position, a second row of a
        // code) stay
        Caso{"RowsTheGridDoesNotShowStay",
             "",
             {{"1 R1", {0, 1}}, {"1 R13", {0, 2}}},
             false,
             {"1 R13 0 1", "4 R1 1 1"}}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

// Two saves in turn: after a save what it wrote counts as read, so that the second save writes only
// the next change, and a change of the other copy between the two is kept.
TEST_F(RigheGrigliaTest, TheSecondSaveWritesOnlyTheNextChange)
{
    m_griglia[QStringLiteral("1 R5")] = {Currency::fromInt(4), 1};
    ASSERT_TRUE(salva());
    m_b.execute(QStringLiteral("UPDATE Righe SET qta = 7, Umi = 2 WHERE Posizione = 1 AND Codice = 'R1'"));
    m_griglia[QStringLiteral("1 R5")] = {Currency::fromInt(6), 1};
    ASSERT_TRUE(salva());
    EXPECT_EQ(righe(), (QStringList{"1 R1 7 2", "1 R13 2 2", "1 R13 0 1", "1 R5 6 1", "4 R1 1 1"}));
}

// A refusal names every line that clashed, by its identity and what the other copy did.
TEST_F(RigheGrigliaTest, ARefusalNamesEveryLineThatClashed)
{
    m_b.execute(QStringLiteral("UPDATE Righe SET qta = 9 WHERE Posizione = 1 AND Codice = 'R1'"));
    m_b.execute(QStringLiteral("DELETE FROM Righe WHERE Posizione = 1 AND Codice = 'R13' AND qta = 2"));
    m_b.execute(
        QStringLiteral("INSERT INTO Righe (pID, Posizione, Codice, qta, Umi) VALUES (1, 2, 'D1', 3, 1)"));
    m_griglia[QStringLiteral("1 R1")] = {Currency::fromInt(8), 1};
    m_griglia[QStringLiteral("1 R13")] = {Currency::fromInt(3), 2};
    m_griglia[QStringLiteral("2 D1")] = {Currency::fromInt(4), 1};
    try {
        Transaction t(m_a);
        m_righe.confronta(m_a, linee());
        ADD_FAILURE() << "not refused";
    } catch (const ConflittoSalvataggio &c) {
        QStringList trovati;
        for (const Scontro &x : c.scontri())
            trovati << QStringLiteral("%1 %2 %3")
                           .arg(int(x.tipo))
                           .arg(x.identita.value(0).toLong())
                           .arg(x.identita.value(1).toString());
        EXPECT_EQ(trovati, (QStringList{"0 1 R1", "1 1 R13", "2 2 D1"}));
        EXPECT_EQ(c.number(), AppError::DbRowChanged);
    }
}

// The lines this copy left alone and the other copy changed, added or deleted are told after the save,
// written or refused, with what is stored; they count as read from then on.
TEST_F(RigheGrigliaTest, TheLinesLeftAloneAreToldAsStoredNow)
{
    m_b.execute(QStringLiteral("UPDATE Righe SET qta = 7, Umi = 2 WHERE Posizione = 1 AND Codice = 'R1'"));
    m_b.execute(QStringLiteral("DELETE FROM Righe WHERE Posizione = 1 AND Codice = 'R13' AND qta = 2"));
    m_b.execute(
        QStringLiteral("INSERT INTO Righe (pID, Posizione, Codice, qta, Umi) VALUES (1, 1, 'R5', 3, 1)"));
    m_griglia[QStringLiteral("2 D1")] = {Currency::fromInt(4), 1};
    const QVector<RigheGriglia::Linea> date =
        linee(); // the lines in the grid's order: 1 R1, 1 R13, 1 R5, 2 D1
    ASSERT_TRUE(salva());
    QStringList detti;
    for (const RigheGriglia::Rinfresco &r : m_righe.rinfresca())
        detti << QStringLiteral("%1 %2 %3 %4")
                     .arg(date[r.linea].identita.value(1).toString())
                     .arg(r.conRiga)
                     .arg(r.celle.value(0).toDouble())
                     .arg(r.celle.value(1).toLong());
    EXPECT_EQ(detti, (QStringList{"R1 1 7 2", "R13 0 0 0", "R5 1 3 1"}));
    EXPECT_TRUE(m_righe.rinfresca().isEmpty()); // told once
    // shown as stored, they are read: A's next change of them is its own, no clash
    m_griglia[QStringLiteral("1 R1")] = {Currency::fromInt(8), 2};
    m_griglia[QStringLiteral("1 R13")] = {};
    m_griglia[QStringLiteral("1 R5")] = {Currency::fromInt(5), 1};
    ASSERT_TRUE(salva());
    EXPECT_EQ(righe(), (QStringList{"1 R1 8 2", "1 R13 0 1", "1 R5 5 1", "2 D1 4 1", "4 R1 1 1"}));

    // a refused save tells them as well
    m_b.execute(QStringLiteral("UPDATE Righe SET qta = 9 WHERE Codice = 'D1'"));
    m_b.execute(QStringLiteral("UPDATE Righe SET qta = 1 WHERE Codice = 'R5'"));
    m_griglia[QStringLiteral("2 D1")] = {Currency::fromInt(2), 1};
    EXPECT_FALSE(salva());
    const QVector<RigheGriglia::Rinfresco> dopoRifiuto = m_righe.rinfresca();
    ASSERT_EQ(dopoRifiuto.size(), 1);
    EXPECT_EQ(dopoRifiuto[0].celle.value(0).toDouble(), 1.0);
}

// A parent row another copy deleted, with its rows: the save is refused naming the parent.
TEST_F(RigheGrigliaTest, AParentDeletedByTheOtherCopyIsNamed)
{
    m_a.execute(QStringLiteral("CREATE TABLE Padri (pID INTEGER PRIMARY KEY)"));
    m_a.execute(
        QStringLiteral("CREATE TABLE Figli (fID INTEGER PRIMARY KEY AUTOINCREMENT, pID INTEGER NOT NULL "
                       "REFERENCES Padri (pID) ON DELETE CASCADE, Posizione INTEGER DEFAULT 0, Codice "
                       "TEXT(6) COLLATE NOCASE, qta CURRENCY REAL DEFAULT 0, Umi INTEGER DEFAULT 0)"));
    m_a.execute(QStringLiteral("INSERT INTO Padri (pID) VALUES (1)"));
    m_a.execute(
        QStringLiteral("INSERT INTO Figli (pID, Posizione, Codice, qta, Umi) VALUES (1, 1, 'R1', 5, 1)"));
    RigheGriglia figli({QStringLiteral("Figli"),
                        QString(),
                        QStringLiteral("pID"),
                        {QStringLiteral("Posizione"), QStringLiteral("Codice")},
                        {QStringLiteral("qta"), QStringLiteral("Umi")}});
    figli.carica(m_a, 1, QStringLiteral("SELECT * FROM Figli WHERE pID = ?"), {Value(1)},
                 [](const Recordset &) { return true; });
    m_b.execute(QStringLiteral("DELETE FROM Padri WHERE pID = 1"));
    RigheGriglia::Linea l;
    l.identita = {Value(1), Value(QStringLiteral("R5"))};
    l.celle = {Value(Currency::fromInt(2)), Value(1)};
    try {
        Transaction t(m_a);
        figli.confronta(m_a, {l});
        ADD_FAILURE() << "not refused";
    } catch (const ConflittoSalvataggio &c) {
        ASSERT_EQ(c.scontri().size(), 1);
        EXPECT_EQ(c.scontri()[0].tipo, Scontro::Tipo::Eliminata);
        EXPECT_EQ(c.scontri()[0].tabella, QStringLiteral("Padri"));
    }
    Recordset n;
    n.open(QStringLiteral("SELECT COUNT(*) FROM Figli"), m_a);
    EXPECT_EQ(n.field(0).toLong(), 0);
}

// A stored row the form would not keep (a quantity of 0) stays while its line is left as read, and
// goes once the user changes it.
TEST_F(RigheGrigliaTest, AZeroRowStaysUntilItsLineChanges)
{
    m_b.execute(QStringLiteral("DELETE FROM Righe WHERE Codice = 'R13' AND qta = 2"));
    carica(); // (1 R13 0 1) is now the row the line shows
    m_griglia[QStringLiteral("2 D1")] = {Currency::fromInt(1), 1};
    ASSERT_TRUE(salva());
    EXPECT_EQ(righe(), (QStringList{"1 R1 5 1", "1 R13 0 1", "2 D1 1 1", "4 R1 1 1"}));
    m_griglia[QStringLiteral("1 R13")] = {Currency(), 2};
    ASSERT_TRUE(salva());
    EXPECT_EQ(righe(), (QStringList{"1 R1 5 1", "2 D1 1 1", "4 R1 1 1"}));
}

// A line the user removed from the grid deletes the row it showed, and is named as removed.
TEST_F(RigheGrigliaTest, ALineRemovedFromTheGridDeletesItsRow)
{
    m_tolte << QStringLiteral("1 R1");
    ASSERT_TRUE(salva([this]() {
        ASSERT_EQ(m_righe.tolte().size(), 1);
        EXPECT_EQ(m_righe.tolte().first(), (QVector<Value>{Value(1), Value("R1")}));
    }));
    EXPECT_EQ(righe(), (QStringList{"1 R13 2 2", "1 R13 0 1", "4 R1 1 1"}));
}

// A save whose transaction rolls back (a later step failed) leaves the rows as read: the next save
// adds its rows again, once.
TEST_F(RigheGrigliaTest, ARolledBackSaveLeavesTheRowsAsRead)
{
    m_griglia[QStringLiteral("2 D1")] = {Currency::fromInt(4), 1};
    m_griglia[QStringLiteral("1 R1")] = {Currency::fromInt(6), 1};
    EXPECT_THROW(
        {
            Transaction t(m_a);
            m_righe.confronta(m_a, linee());
            m_righe.scrivi(m_a, 1);
            throw AppError(AppError::DbUnspecified, QStringLiteral("disco pieno"));
        },
        AppError);
    EXPECT_EQ(righe(), kIniziali);
    // a savepoint rolled back inside a batch drops its rows too
    {
        Transaction batch(m_a);
        {
            Transaction unit(m_a);
            m_righe.confronta(m_a, linee());
            m_righe.scrivi(m_a, 1);
        }
        batch.commit();
    }
    EXPECT_EQ(righe(), kIniziali);
    ASSERT_TRUE(salva());
    EXPECT_EQ(righe(), (QStringList{"1 R1 6 1", "1 R13 2 2", "1 R13 0 1", "2 D1 4 1", "4 R1 1 1"}));
    // the save committed: another identical save writes nothing more
    ASSERT_TRUE(salva());
    EXPECT_EQ(righe().size(), 5);
}

// A new parent has no rows read: its first save adds the rows with their parent's key.
TEST_F(RigheGrigliaTest, ANewParentAddsItsRows)
{
    m_righe.azzera();
    m_a.execute(QStringLiteral("DELETE FROM Righe"));
    for (auto &v : m_griglia)
        v = {};
    m_griglia[QStringLiteral("1 R5")] = {Currency::fromInt(2), 2};
    ASSERT_TRUE(salva());
    EXPECT_EQ(righe(), QStringList{"1 R5 2 2"});
    EXPECT_EQ(m_righe.lette(), 1);
    // the row it added goes again with its quantity
    m_griglia[QStringLiteral("1 R5")] = {Currency(), 2};
    ASSERT_TRUE(salva());
    EXPECT_TRUE(righe().isEmpty());
    EXPECT_EQ(m_righe.lette(), 0);
}

} // namespace
