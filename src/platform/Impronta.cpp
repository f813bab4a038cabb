#include "Impronta.h"

#include "AppError.h"
#include "Connection.h"
#include "ReadTransaction.h"
#include "Recordset.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <cstring>

namespace {

QString nome(const QString &n)
{
    return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A table that hangs from another through a foreign key: its column and the parent's.
struct Legame
{
    QString figlio, colonna, genitore, chiaveGenitore;
};

} // namespace

ImprontaRighe::ImprontaRighe(Connection &cnn, const QString &tabella, const QStringList &escluse) : m_cnn(cnn)
{
    for (const QString &e : escluse)
        m_escluse << e.toUtf8();
    // the primary key of the row's table
    QString chiave = QStringLiteral("rowid");
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE (pk = 1)"), cnn,
                Recordset::LockType::ReadOnly, {Value(tabella)});
        if (!rs.eof())
            chiave = rs.field(0).toString();
    }
    // every foreign key of the schema
    QVector<Legame> legami;
    {
        Recordset t;
        t.open(QStringLiteral(
                   "SELECT name FROM sqlite_master WHERE (type = 'table') AND (name NOT LIKE 'sqlite_%') "
                   "ORDER BY name"),
               cnn);
        for (; !t.eof(); t.moveNext()) {
            const QString figlio = t.field(0).toString();
            Recordset fk;
            fk.open(QStringLiteral(
                        "SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?) ORDER BY id"),
                    cnn, Recordset::LockType::ReadOnly, {Value(figlio)});
            for (; !fk.eof(); fk.moveNext())
                legami << Legame{figlio, fk.field(1).toString(), fk.field(0).toString(),
                                 fk.field(2).isNull() ? QStringLiteral("rowid") : fk.field(2).toString()};
        }
    }
    // the row itself, then the tables that hang from it, level by level: each read through the chain
    // of its parents up to the row's key
    Livello radice;
    radice.sql = QStringLiteral("SELECT * FROM %1 WHERE (%2 = ?)").arg(nome(tabella), nome(chiave));
    m_livelli << radice;
    struct Nodo
    {
        QString tabella;
        QString catena; // the joins from the table (alias T<profondita>) up to the row's (T0)
        int profondita;
    };
    QVector<Nodo> coda{{tabella, QString(), 0}};
    QSet<QString> visti{tabella.toLower()};
    for (int i = 0; i < coda.size(); ++i) {
        const Nodo n = coda[i];
        for (const Legame &l : std::as_const(legami)) {
            if (l.genitore.compare(n.tabella, Qt::CaseInsensitive) != 0 || visti.contains(l.figlio.toLower()))
                continue;
            visti.insert(l.figlio.toLower());
            const int p = n.profondita + 1;
            const QString catena = QStringLiteral(" INNER JOIN %1 AS T%2 ON T%3.%4 = T%2.%5")
                                       .arg(nome(n.tabella))
                                       .arg(n.profondita)
                                       .arg(p)
                                       .arg(nome(l.colonna), nome(l.chiaveGenitore)) +
                                   n.catena;
            Livello liv;
            liv.sql = QStringLiteral("SELECT T%1.* FROM %2 AS T%1%3 WHERE (T0.%4 = ?) ORDER BY T%1.rowid")
                          .arg(p)
                          .arg(nome(l.figlio), catena, nome(chiave));
            m_livelli << liv;
            coda << Nodo{l.figlio, catena, p};
        }
    }
}

namespace {

// Resets a statement whatever way its pass ends, so the connection may hand it out again.
struct Azzera
{
    sqlite3_stmt *stmt;
    ~Azzera()
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

template <typename T> void aggiungi(QByteArray &out, char tipo, T valore)
{
    char cella[1 + sizeof(T)];
    cella[0] = tipo;
    std::memcpy(cella + 1, &valore, sizeof(T));
    out.append(cella, sizeof cella);
}

} // namespace

PuntoArchivio PuntoArchivio::di(Connection &cnn)
{
    PuntoArchivio p;
    p.versione = cnn.versioneDati();
    p.scritture = righeScritte(cnn);
    p.connessione = cnn.handle();
    return p;
}

qint64 PuntoArchivio::righeScritte(Connection &cnn)
{
    return cnn.handle() ? sqlite3_total_changes64(cnn.handle()) : 0;
}

bool ImprontaRighe::invariata(qint64 chiave, const QByteArray &impronta, const PuntoArchivio &punto)
{
    if (impronta.isEmpty())
        return false;
    if (punto.valido() && PuntoArchivio::di(m_cnn) == punto)
        return true;
    return calcola(chiave) == impronta;
}

QByteArray ImprontaRighe::calcola(qint64 chiave)
{
    const ReadTransaction lettura(m_cnn);
    // Every cell goes into the buffer as SQLite holds it: its storage class, then its value (a number
    // by its bits, a text or blob by its length and bytes), so that no two different rows make the
    // same bytes and nothing is converted to be compared. The buffer is then hashed once.
    QByteArray &dati = m_dati;
    dati.clear();
    bool trovata = false;
    for (int l = 0; l < m_livelli.size(); ++l) {
        sqlite3_stmt *st = m_cnn.prepare(m_livelli[l].sql);
        const Azzera azzera{st};
        sqlite3_bind_int64(st, 1, chiave);
        const int n = sqlite3_column_count(st);
        m_fuori.assign(size_t(n), false);
        if (l == 0) {
            for (int c = 0; c < n; ++c) {
                const char *colonna = sqlite3_column_name(st, c);
                for (const QByteArray &e : std::as_const(m_escluse))
                    if (colonna && qstricmp(colonna, e.constData()) == 0)
                        m_fuori[size_t(c)] = true;
            }
        }
        aggiungi(dati, 'L', qint32(l));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (l == 0)
                trovata = true;
            for (int c = 0; c < n; ++c) {
                if (m_fuori[size_t(c)])
                    continue;
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    aggiungi(dati, 'I', qint64(sqlite3_column_int64(st, c)));
                    break;
                case SQLITE_FLOAT:
                    aggiungi(dati, 'F', sqlite3_column_double(st, c));
                    break;
                case SQLITE_TEXT: {
                    const auto *testo = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                    const qint32 lunghezza = sqlite3_column_bytes(st, c);
                    aggiungi(dati, 'T', lunghezza);
                    dati.append(testo, lunghezza);
                    break;
                }
                case SQLITE_BLOB: {
                    const auto *blob = static_cast<const char *>(sqlite3_column_blob(st, c));
                    const qint32 lunghezza = sqlite3_column_bytes(st, c);
                    aggiungi(dati, 'B', lunghezza);
                    dati.append(blob, lunghezza);
                    break;
                }
                default:
                    dati.append('N');
                    break;
                }
            }
            dati.append('R');
        }
        Connection::reportStatement(st);
        if (rc != SQLITE_DONE)
            m_cnn.throwError(rc);
    }
    if (!trovata)
        return QByteArray();
    // The digest only tells, inside this run of the program, whether a declaration still holds what
    // was read before: two independent 64-bit hashes of the bytes and their length, which the
    // processor computes at a small fraction of a cryptographic hash's cost.
    QByteArray impronta;
    impronta.reserve(24);
    const QByteArrayView vista(dati);
    const quint64 parti[3] = {quint64(qHash(vista, size_t(0x9e3779b97f4a7c15ULL))),
                              quint64(qHash(vista, size_t(0xc2b2ae3d27d4eb4fULL))), quint64(dati.size())};
    impronta.append(reinterpret_cast<const char *>(parti), sizeof parti);
    return impronta;
}
