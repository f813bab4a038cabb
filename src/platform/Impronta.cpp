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
            // in no particular order: the digest adds up its rows' hashes, which any order gives alike
            liv.sql = QStringLiteral("SELECT T%1.* FROM %2 AS T%1%3 WHERE (T0.%4 = ?)")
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
    // Every cell of a row goes into the row's bytes as SQLite holds it: its storage class, then its
    // value (a number by its bits, a text or blob by its length and bytes), so that no two different
    // rows make the same bytes and nothing is converted to be compared. Each row's bytes are hashed
    // twice (two seeds), and each table adds up the hashes of its rows: the sums do not depend on the
    // order SQLite hands the rows in, so the rows need no sorting, while any value changed, any row
    // added, deleted or moved to another parent changes a sum. The digest is then the hash of each
    // table's count of rows and sums.
    QByteArray &riga = m_dati;
    QByteArray somme;
    somme.reserve(m_livelli.size() * 28);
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
        qint32 righe = 0;
        quint64 somma1 = 0, somma2 = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (l == 0)
                trovata = true;
            riga.clear();
            for (int c = 0; c < n; ++c) {
                if (m_fuori[size_t(c)])
                    continue;
                // the cell read once (one call that locks the connection), then its value taken
                // apart without locking it again, as the column reader does
                sqlite3_value *v = sqlite3_column_value(st, c);
                switch (sqlite3_value_type(v)) {
                case SQLITE_INTEGER:
                    aggiungi(riga, 'I', qint64(sqlite3_value_int64(v)));
                    break;
                case SQLITE_FLOAT:
                    aggiungi(riga, 'F', sqlite3_value_double(v));
                    break;
                case SQLITE_TEXT: {
                    const auto *testo = reinterpret_cast<const char *>(sqlite3_value_text(v));
                    const qint32 lunghezza = sqlite3_value_bytes(v);
                    aggiungi(riga, 'T', lunghezza);
                    riga.append(testo, lunghezza);
                    break;
                }
                case SQLITE_BLOB: {
                    const auto *blob = static_cast<const char *>(sqlite3_value_blob(v));
                    const qint32 lunghezza = sqlite3_value_bytes(v);
                    aggiungi(riga, 'B', lunghezza);
                    riga.append(blob, lunghezza);
                    break;
                }
                default:
                    riga.append('N');
                    break;
                }
            }
            const QByteArrayView vista(riga);
            somma1 += quint64(qHash(vista, size_t(0x9e3779b97f4a7c15ULL)));
            somma2 += quint64(qHash(vista, size_t(0xc2b2ae3d27d4eb4fULL)));
            ++righe;
        }
        Connection::reportStatement(st);
        if (rc != SQLITE_DONE)
            m_cnn.throwError(rc);
        aggiungi(somme, 'L', qint32(l));
        aggiungi(somme, 'R', righe);
        aggiungi(somme, 'S', somma1);
        aggiungi(somme, 'S', somma2);
    }
    if (!trovata)
        return QByteArray();
    // The digest only tells, inside this run of the program, whether a declaration still holds what
    // was read before: two independent 64-bit hashes of the tables' sums and their length, which the
    // processor computes at a small fraction of a cryptographic hash's cost.
    QByteArray impronta;
    impronta.reserve(24);
    const QByteArrayView vista(somme);
    const quint64 parti[3] = {quint64(qHash(vista, size_t(0x9e3779b97f4a7c15ULL))),
                              quint64(qHash(vista, size_t(0xc2b2ae3d27d4eb4fULL))), quint64(somme.size())};
    impronta.append(reinterpret_cast<const char *>(parti), sizeof parti);
    return impronta;
}
