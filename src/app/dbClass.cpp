/*
 * Checks the SQLite library, takes the two database paths from the INI file, and then opens this
 * year's database for writing and last year's for reading. The constructor only fills in the
 * paths, so the global vek object must exist first and nothing can be queried until openVekDb has
 * succeeded. Opening also brings the schema and the stored layout version up to date. The query
 * helpers share those connections, and the two list functions share one recordset. Execute turns a
 * failure into an error box and false, while the other query helpers let AppError reach the
 * caller.
 */
#include "dbClass.h"

#include "DbSchema.h"

#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "MessageBoxes.h"
#include "vekClass.h"

#include <sqlite3.h>

namespace {
const QString kVersion = QStringLiteral("2.01.00");
} // namespace

QString dbClass::libraryProblem()
{
    // SQLite encodes its version as major * 1000000 + minor * 1000 + patch, so 3031000 means
    // 3.31.0.
    if (sqlite3_libversion_number() < 3031000)
        return QStringLiteral("Versione della libreria SQLite non adatta: %1.")
            .arg(QString::fromLatin1(sqlite3_libversion()));
    if (!sqlite3_compileoption_used("ENABLE_COLUMN_METADATA"))
        return QStringLiteral("La libreria SQLite non fornisce i metadati delle colonne.");
    return QString();
}

dbClass::dbClass()
{
    const QString problem = libraryProblem();
    if (!problem.isEmpty()) {
        MessageBoxes::show(
            QStringLiteral("Errore: ") + u'\r' + problem + u'\r' +
                QStringLiteral("Per usare questo programma è necessario installare o aggiornare i "
                               "componenti 'SQLite'.") +
                u'\r' +
                QStringLiteral("Per installare i componenti compatibili con il proprio sistema, "
                               "consultare il sito web SQLite."),
            mbstyle::Critical, QStringLiteral("Vek"));
        if (vek)
            vek->rilasciaSenzaScrivere();
        terminaProgramma(1);
    }
    // The key carries the declaration year: for 2024 the paths are read from Vek2024 and, below,
    // Vek2023. A missing key gives an empty path, which openVekDb takes as no database.
    vekDbFilename = vek->getIniFile(
        QStringLiteral("PATH"), QStringLiteral("Vek") + QString::number(vek->AnnoDichiarazione()), QString());
    oldDbFilename =
        vek->getIniFile(QStringLiteral("PATH"),
                        QStringLiteral("Vek") + QString::number(vek->AnnoDichiarazione() - 1), QString());
}

dbClass::~dbClass()
{
    // The list recordset may be reading from either connection, so it is closed before both.
    listRs.close();
    oldCnn.close();
    vekCnn.close();
}

// A missing or non-numeric part counts as 0, so "2.1" equals "2.01.00" and an empty version is
// lower than both.
int dbClass::compareVersions(const QString &a, const QString &b)
{
    const QStringList pa = a.split(u'.');
    const QStringList pb = b.split(u'.');
    for (int i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        bool okA = false, okB = false;
        const qlonglong x = i < pa.size() ? pa[i].trimmed().toLongLong(&okA) : 0;
        const qlonglong y = i < pb.size() ? pb[i].trimmed().toLongLong(&okB) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool dbClass::openVekDb()
{
    // Returns before anything is closed, so connections already open stay as they are.
    if (vekDbFilename.isEmpty())
        return false;
    listRs.close();
    vekCnn.close();
    oldCnn.close();
    try {
        vekCnn.open(vekDbFilename, Connection::Mode::ReadWrite);
    } catch (const AppError &e) {
        msgErrore(QStringLiteral("Connessione database VEK"), e);
        return false;
    }
    // a database of an earlier schema gets what this program relies on (its duplicates, if any, stay
    // for the checks to name)
    aggiornaSchema(vekCnn);
    try {
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM Config"), vekCnn);
        if (!rs.eof())
            vekDbVersion = nvlStr(rs.field(QStringLiteral("CnfDbVer")));
    } catch (const AppError &) {
        // a database without a readable Config table keeps the version it had
    }
    if (!oldDbFilename.isEmpty()) {
        try {
            oldCnn.open(oldDbFilename, Connection::Mode::ReadOnly);
        } catch (const AppError &e) {
            // Last year's database is optional: a failure is shown, but the result still depends
            // on this year's alone.
            msgErrore(QStringLiteral("Connessione database VEK anno precedente"), e);
        }
    }
    // Stamped only when numerically lower: "10.00.00" is a newer layout, not an older one.
    if (compareVersions(vekDbVersion, kVersion) < 0) {
        try {
            aggiornaDbVer();
        } catch (const AppError &) {
        }
    }
    return true;
}

void dbClass::aggiornaDbVer()
{
    // Set before the query, so the field holds the new version even when Config is empty or the
    // write throws.
    vekDbVersion = kVersion;
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Config"), vekCnn, Recordset::LockType::Optimistic);
    if (rs.eof())
        return; // an empty Config table leaves nothing to stamp
    rs[QStringLiteral("CnfDbVer")] = kVersion;
    rs.update();
}

bool dbClass::Execute(const QString &pSql, const QList<Value> &params)
{
    try {
        vekCnn.execute(pSql, params);
    } catch (const AppError &e) {
        msgErrore(QString(), e);
        return false;
    }
    return true;
}

std::unique_ptr<Recordset> dbClass::vekRs(const QString &sqlString, Recordset::LockType openMode,
                                          const QList<Value> &params)
{
    // If open throws, the unique_ptr frees the recordset on the way out.
    auto rs = std::make_unique<Recordset>();
    rs->open(sqlString, vekCnn, openMode, params);
    return rs;
}

bool dbClass::listRsOpen(const QString &sqlString, const QList<Value> &params)
{
    listRs.close();
    listRs.open(sqlString, vekCnn, Recordset::LockType::ReadOnly, params);
    return listRs.recordCount() > 0;
}

// Replaces the rows left by listRsOpen, and the reverse, so a caller must finish with one list
// before opening the next.
bool dbClass::oldRsOpen(const QString &sqlString, const QList<Value> &params)
{
    listRs.close();
    listRs.open(sqlString, oldCnn, Recordset::LockType::ReadOnly, params);
    return listRs.recordCount() > 0;
}

// A null code is searched as 0. The inner join also gives nothing for a municipality whose
// province has no row.
std::optional<QStringList> dbClass::comuneDaIstat(const Value &IstatProv, const Value &IstatCom)
{
    Recordset rs;
    rs.open(QStringLiteral(
                "SELECT Comuni.ComDesc, Comuni.ComCap, Province.PrvDesc, Province.PrvSigla FROM Comuni "
                "INNER JOIN Province ON Comuni.PrvIstat = Province.PrvIstat "
                "WHERE (Comuni.PrvIstat = ?) AND (Comuni.ComIstat = ?)"),
            vekCnn, Recordset::LockType::ReadOnly,
            {Value(IstatProv.isNull() ? 0 : IstatProv.toLong()),
             Value(IstatCom.isNull() ? 0 : IstatCom.toLong())});
    if (rs.eof())
        return std::nullopt;
    QStringList out;
    // The indexes follow the order of the SELECT list, which callers rely on by position.
    for (int i = 0; i < 4; ++i)
        out << nvlStr(rs.field(i));
    return out;
}
