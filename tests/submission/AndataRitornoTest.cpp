// Every fixture database of the tests exported, imported into a database without declarations and
// exported again: the second file holds the same bytes as the first, so that nothing the file
// carries is lost or changed by the import.
#include "SubmissionFixture.h"

#include "ImportaFile.h"
#include "ProvaScrittura.h"

#include <QDir>

#include <string>

namespace {

QStringList archiviDaRileggere()
{
    const QDir dir(QFileInfo(fixtureDb(QStringLiteral("base"))).absolutePath());
    QStringList nomi;
    for (const QString &f : dir.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name))
        nomi << f.chopped(3);
    return nomi;
}

QList<qint32> idDichiarazioni(Connection &cnn)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT saID FROM SezAnag ORDER BY saID"), cnn);
    QList<qint32> ids;
    for (; !rs.eof(); rs.moveNext())
        ids << rs.field(0).toLong();
    return ids;
}

QDateTime orologioFisso()
{
    return QDateTime(QDate(2015, 2, 7), QTime(14, 3, 9));
}

// The declarations written to one file; an empty array when the writer stopped.
QByteArray scriviFile(Connection &cnn, const QList<qint32> &ids, QString &errore)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    expClass exp(cnn, 2014, &orologioFisso);
    bool ok = exp.startExport(&buffer);
    for (const qint32 id : ids)
        ok = ok && exp.addDichiarazione(id);
    ok = ok && exp.endExport(false);
    errore = exp.lastError();
    return ok ? buffer.data() : QByteArray();
}

// A sender, for the databases of last year or without a registered user.
void conMittente(Connection &cnn)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT COUNT(*) FROM Setup s JOIN Comuni c ON c.prvIstat = s.prvIstat AND "
                           "c.comIstat = s.comIstat WHERE s.codFisc IS NOT NULL"),
            cnn);
    if (rs.field(0).toLong() == 0) {
        cnn.execute(QStringLiteral("DELETE FROM Setup"));
        cnn.execute(QStringLiteral("INSERT INTO Setup (codFisc, ragSoc, prvIstat, comIstat) SELECT "
                                   "'01234567897', 'MITTENTE SRL', prvIstat, comIstat FROM Comuni LIMIT 1"));
    }
}

// The rows of one declaration that the file carries as stored, a unit read as the forms read it
// (tonnes or kilograms); each query takes the declaration's key.
const char *const RigheConfrontate[] = {
    "SELECT 'RecRaee', r.rifCod, r.Posizione, r.qta, r.Umi = 2 FROM RecRaee r JOIN SezRaee s ON s.srID = "
    "r.srID WHERE s.saID = ? ORDER BY s.srTipo, s.srRAEE, r.rifCod, r.Posizione",
    "SELECT 'RecVfu', r.rifCod, r.Posizione, r.qta, r.Umi = 2 FROM RecVfu r JOIN SezVfu s ON s.vfuID = "
    "r.vfuID WHERE s.saID = ? ORDER BY s.vfuTipo, r.rifCod, r.Posizione",
    "SELECT 'RecImb', r.rifCod, r.Posizione, r.qta, r.Umi = 2 FROM RecImb r JOIN SezImb s ON s.siID = "
    "r.siID WHERE s.saID = ? AND r.qta > 0 ORDER BY r.rifCod, r.Posizione",
    "SELECT 'SezAnag', emasNumb FROM SezAnag WHERE saID = ?"};

QStringList righe(Connection &cnn, qint32 saID)
{
    QStringList out;
    for (const char *q : RigheConfrontate) {
        Recordset rs;
        rs.open(QString::fromLatin1(q), cnn, Recordset::LockType::ReadOnly, {Value(saID)});
        for (; !rs.eof(); rs.moveNext()) {
            QStringList r;
            for (int i = 0; i < rs.fieldCount(); ++i)
                r << (rs.field(i).isNull() ? QStringLiteral("Null") : rs.field(i).toString());
            out << r.join(QLatin1Char(' '));
        }
    }
    return out;
}

// The unit cells of the database's section and declaration rows that hold neither kilograms (1) nor
// tonnes (2), as "table.column".
QStringList unitaSenzaValore(Connection &cnn)
{
    QStringList out;
    Recordset tabelle;
    tabelle.open(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND (name = 'SezAnag' OR "
                       "name LIKE 'Sez%' OR name LIKE 'Mod%' OR name LIKE 'Rec%')"),
        cnn);
    for (; !tabelle.eof(); tabelle.moveNext()) {
        const QString tabella = tabelle.field(0).toString();
        Recordset colonne;
        colonne.open(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE name LIKE '%umi%'"), cnn,
                     Recordset::LockType::ReadOnly, {Value(tabella)});
        for (; !colonne.eof(); colonne.moveNext()) {
            const QString colonna = colonne.field(0).toString();
            Recordset n;
            n.open(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL OR %2 NOT IN (1, 2)")
                       .arg(tabella, colonna),
                   cnn);
            if (n.field(0).toLong() > 0)
                out << tabella + QLatin1Char('.') + colonna;
        }
    }
    return out;
}

class AndataRitorno : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override
    {
        m_a.open(copyFixtureDb(m_dir, GetParam(), QStringLiteral("a.db")), Connection::Mode::ReadWrite);
        conMittente(m_a);
        // the database imported into: the same lists and sender, without declarations
        m_b.open(copyFixtureDb(m_dir, GetParam(), QStringLiteral("b.db")), Connection::Mode::ReadWrite);
        conMittente(m_b);
        m_b.execute(QStringLiteral("DELETE FROM SezAnag"));
    }

    // The declarations of database A that the writer can write as they stand.
    QList<qint32> scrivibili()
    {
        submission::ProvaScrittura prova(m_a);
        QList<qint32> ids;
        for (const qint32 id : idDichiarazioni(m_a))
            if (prova.valoriNonScrivibili(id).isEmpty())
                ids << id;
        return ids;
    }

    QTemporaryDir m_dir;
    Connection m_a, m_b;
};

} // namespace

// Each declaration alone, imported under the key it had (the file carries it in its stamp).
TEST_P(AndataRitorno, ExportImportExportGivesTheSameBytes)
{
    for (const qint32 id : scrivibili()) {
        const std::string caso = GetParam().toStdString() + " declaration " + std::to_string(id);
        QString errore;
        const QByteArray primo = scriviFile(m_a, {id}, errore);
        ASSERT_FALSE(primo.isEmpty()) << caso << ": " << errore.toStdString();
        m_b.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = 'SezAnag'"),
                    {Value(id - 1)});
        QByteArray copia = primo;
        QBuffer b(&copia);
        b.open(QIODevice::ReadOnly);
        submission::ImportaFile imp(m_b, 2014);
        ASSERT_TRUE(imp.importa(b)) << caso << ": " << imp.errore().toStdString();
        ASSERT_EQ(imp.importate(), 1) << caso;
        const QByteArray secondo = scriviFile(m_b, {id}, errore);
        ASSERT_FALSE(secondo.isEmpty()) << caso << ": " << errore.toStdString();
        const QList<QByteArray> prima = primo.split('\n'), dopo = secondo.split('\n');
        for (int i = 0; i < std::min(prima.size(), dopo.size()); ++i)
            EXPECT_EQ(dopo[i].toStdString(), prima[i].toStdString()) << caso << " line " << i + 1;
        EXPECT_EQ(dopo.size(), prima.size()) << caso;
        // what the file carries comes back as the forms store it: a zero row kept on its side, an EMAS
        // number 0 as 0
        // number 0 as 0; a code whose modules the file opens with a zero line, which the forms show
        // as a row, is a zero row of the card
        QStringList importate = righe(m_b, id);
        for (const QString &r : righe(m_a, id))
            EXPECT_TRUE(importate.removeOne(r)) << caso << ": " << r.toStdString();
        for (const QString &r : std::as_const(importate))
            EXPECT_EQ(r.section(QLatin1Char(' '), 3, 3), QStringLiteral("0"))
                << caso << ": " << r.toStdString();
    }
    // every unit stored as the forms store it, kilograms for a quantity of zero
    EXPECT_EQ(unitaSenzaValore(m_b).join(QLatin1Char(' ')).toStdString(), "") << GetParam().toStdString();
}

INSTANTIATE_TEST_SUITE_P(OgniArchivio, AndataRitorno, ::testing::ValuesIn(archiviDaRileggere()),
                         [](const ::testing::TestParamInfo<QString> &p) {
                             QString n = p.param;
                             return n.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });
