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

// A typed value into a digest's bytes: its tag, then its bits.
template <typename Bytes, typename T> void aggiungi(Bytes &out, char tipo, T valore)
{
    char cella[1 + sizeof(T)];
    cella[0] = tipo;
    std::memcpy(cella + 1, &valore, sizeof(T));
    out.append(cella, sizeof cella);
}

// What a table adds to the digest: its count of rows and the two sums of their hashes.
struct Somme
{
    qint64 righe;
    quint64 somma1, somma2;
};

constexpr size_t kSeme1 = size_t(0x9e3779b97f4a7c15ULL);
constexpr size_t kSeme2 = size_t(0xc2b2ae3d27d4eb4fULL);

// The finalisers of SplitMix64 and of MurmurHash3: each spreads every bit of its input over its
// whole output, so that the two hashes of a row end up independent of each other.
inline quint64 mescola1(quint64 x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

inline quint64 mescola2(quint64 x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}

// One cell folded into a running hash: its value and tag mixed in, rotated and multiplied by an odd
// constant. For a given hash so far and tag, each step is one-to-one in the value it folds in, and
// every later step in the hash it receives: two rows that differ in one number of the same kind
// always hash differently; any other difference does with the odds of a 64-bit hash.
inline quint64 passo(quint64 h, quint64 tipo, quint64 valore, quint64 k)
{
    const quint64 x = h ^ valore;
    return (((x << 27) | (x >> 37)) ^ tipo) * k;
}

constexpr quint64 kPasso1 = 0x9fb21c651e98df25ULL;
constexpr quint64 kPasso2 = 0xd6e8feb86659fd93ULL;

// The two hashes of a row's cells. Every cell goes into them as SQLite holds it, in its place in the
// row: its storage class, then its value (a number by its bits, a text or blob by its length and the
// hashes of its bytes), so that no two different rows give the same cells and nothing is converted to
// be compared. The cells are folded in one by one, without copying the row, and each hash is
// finished by a mixing step that spreads it before the table adds it up.
void hashRiga(int n, sqlite3_value **celle, quint64 &h1, quint64 &h2)
{
    quint64 a = kSeme1 ^ quint64(n), b = kSeme2 ^ quint64(n);
    for (int c = 0; c < n; ++c) {
        sqlite3_value *v = celle[c];
        const int classe = sqlite3_value_type(v);
        switch (classe) {
        case SQLITE_INTEGER: {
            const quint64 valore = quint64(sqlite3_value_int64(v));
            a = passo(a, 'I', valore, kPasso1);
            b = passo(b, 'I', valore, kPasso2);
            break;
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(v);
            quint64 valore = 0;
            std::memcpy(&valore, &d, sizeof valore);
            a = passo(a, 'F', valore, kPasso1);
            b = passo(b, 'F', valore, kPasso2);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const bool testo = classe == SQLITE_TEXT;
            const char *dati = testo ? reinterpret_cast<const char *>(sqlite3_value_text(v))
                                     : static_cast<const char *>(sqlite3_value_blob(v));
            const qsizetype lunghezza = sqlite3_value_bytes(v);
            const QByteArrayView vista(dati, dati ? lunghezza : 0);
            const quint64 tipo = (testo ? quint64('T') : quint64('B')) | (quint64(lunghezza) << 8);
            a = passo(a, tipo, quint64(qHash(vista, kSeme1)), kPasso1);
            b = passo(b, tipo, quint64(qHash(vista, kSeme2)), kPasso2);
            break;
        }
        default:
            a = passo(a, 'N', 0, kPasso1);
            b = passo(b, 'N', 0, kPasso2);
            break;
        }
    }
    h1 = mescola1(a);
    h2 = mescola2(b);
}

// The SQL aggregate that adds up the rows of a table: each call is a row, its arguments the row's
// cells; the result is the table's `Somme`. SQLite hands the cells over as they stand in its row,
// without a call per cell.
void righePasso(sqlite3_context *ctx, int n, sqlite3_value **celle)
{
    auto *s = static_cast<Somme *>(sqlite3_aggregate_context(ctx, sizeof(Somme)));
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    quint64 h1 = 0, h2 = 0;
    hashRiga(n, celle, h1, h2);
    ++s->righe;
    s->somma1 += h1;
    s->somma2 += h2;
}

void righeFine(sqlite3_context *ctx)
{
    const auto *s = static_cast<Somme *>(sqlite3_aggregate_context(ctx, 0));
    const Somme nessuna{0, 0, 0};
    sqlite3_result_blob(ctx, s ? s : &nessuna, sizeof(Somme), SQLITE_TRANSIENT);
}

// A part of a row too wide for one call (more cells than SQLite lets a function take): its two hashes,
// which stand in the row for its cells.
void celle(sqlite3_context *ctx, int n, sqlite3_value **valori)
{
    quint64 h[2] = {0, 0};
    hashRiga(n, valori, h[0], h[1]);
    sqlite3_result_blob(ctx, h, sizeof h, SQLITE_TRANSIENT);
}

const char *const kRighe = "vek_impronta_righe";
const char *const kCelle = "vek_impronta_celle";

// Sets the functions up on the connection, once: SQLite refuses to set a function up again while any
// statement of the connection runs (a list still being read), and would make every statement it holds
// compile anew.
void registraFunzioni(Connection &cnn)
{
    sqlite3 *h = cnn.handle();
    if (!h)
        cnn.throwError(SQLITE_MISUSE);
    sqlite3_stmt *prova = nullptr;
    const bool presenti = sqlite3_prepare_v2(h, "SELECT vek_impronta_righe(vek_impronta_celle(1))", -1,
                                             &prova, nullptr) == SQLITE_OK;
    sqlite3_finalize(prova);
    if (presenti)
        return;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY;
    int rc =
        sqlite3_create_function_v2(h, kRighe, -1, flags, nullptr, nullptr, righePasso, righeFine, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(h, kCelle, -1, flags, nullptr, celle, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        cnn.throwError(rc);
}

// The cells as the aggregate's arguments: as they are while SQLite lets a function take them all, else
// in parts, each part's hashes standing for its cells.
QString argomenti(const QStringList &cellule, int limite)
{
    if (cellule.size() <= limite)
        return cellule.join(QStringLiteral(", "));
    QStringList parti;
    for (qsizetype i = 0; i < cellule.size(); i += limite)
        parti << QString::fromLatin1(kCelle) + u'(' + cellule.mid(i, limite).join(QStringLiteral(", ")) +
                     u')';
    return argomenti(parti, limite);
}

} // namespace

ImprontaRighe::ImprontaRighe(Connection &cnn, const QString &tabella, const QStringList &escluse) : m_cnn(cnn)
{
    registraFunzioni(cnn);
    const int limite = qMax(2, sqlite3_limit(cnn.handle(), SQLITE_LIMIT_FUNCTION_ARG, -1));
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
    // the cells of a table's row, as the aggregate's arguments (the columns `escluse` left out of
    // the row's own table)
    auto colonne = [&](const QString &t, const QString &alias, bool radice) {
        QStringList cellule;
        Recordset rs;
        rs.open(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), cnn,
                Recordset::LockType::ReadOnly, {Value(t)});
        for (; !rs.eof(); rs.moveNext()) {
            const QString c = rs.field(0).toString();
            if (radice && escluse.contains(c, Qt::CaseInsensitive))
                continue;
            cellule << alias + u'.' + nome(c);
        }
        return QString::fromLatin1(kRighe) + u'(' + argomenti(cellule, limite) + u')';
    };
    // The row itself, then the tables that hang from it, level by level: each read through the chain
    // of its parents up to the row's key, all in one statement, a row of its result for each table.
    // A table's rows are added up in no particular order, which any order gives alike.
    QStringList parti;
    parti << QStringLiteral("SELECT 0, %1 FROM %2 AS T0 WHERE (T0.%3 = ?1)")
                 .arg(colonne(tabella, QStringLiteral("T0"), true), nome(tabella), nome(chiave));
    struct Nodo
    {
        QString tabella;
        QString catena; // the joins from the table (alias T<profondita>) up to the first level's
        QString filtro; // the condition on the first level (or the row's) that takes the row's tables
        int profondita;
    };
    QVector<Nodo> coda{{tabella, QString(), QString(), 0}};
    QSet<QString> visti{tabella.toLower()};
    for (int i = 0; i < coda.size(); ++i) {
        const Nodo n = coda[i];
        for (const Legame &l : std::as_const(legami)) {
            if (l.genitore.compare(n.tabella, Qt::CaseInsensitive) != 0 || visti.contains(l.figlio.toLower()))
                continue;
            visti.insert(l.figlio.toLower());
            const int p = n.profondita + 1;
            Nodo figlio{l.figlio, QString(), n.filtro, p};
            if (p == 1 && l.chiaveGenitore.compare(chiave, Qt::CaseInsensitive) == 0) {
                // a table that names the row by its key: no need to read the row to find its own
                figlio.filtro = QStringLiteral("T1.%1 = ?1").arg(nome(l.colonna));
            } else {
                figlio.catena = QStringLiteral(" INNER JOIN %1 AS T%2 ON T%3.%4 = T%2.%5")
                                    .arg(nome(n.tabella))
                                    .arg(n.profondita)
                                    .arg(p)
                                    .arg(nome(l.colonna), nome(l.chiaveGenitore)) +
                                n.catena;
                if (p == 1)
                    figlio.filtro = QStringLiteral("T0.%1 = ?1").arg(nome(chiave));
            }
            parti << QStringLiteral("SELECT %1, %2 FROM %3 AS T%4%5 WHERE (%6)")
                         .arg(parti.size())
                         .arg(colonne(l.figlio, QStringLiteral("T%1").arg(p), false), nome(l.figlio))
                         .arg(p)
                         .arg(figlio.catena, figlio.filtro);
            coda << figlio;
        }
    }
    m_livelli = int(parti.size());
    m_sql = parti.join(QStringLiteral(" UNION ALL "));
}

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
    // Each row's bytes are hashed twice (two seeds), and each table adds up the hashes of its rows:
    // the sums do not depend on the order SQLite hands the rows in, so the rows need no sorting, while
    // any value changed, any row added, deleted or moved to another parent changes a sum. The digest
    // is then the hash of each table's count of rows and sums.
    if (!m_stmt || m_generazione != m_cnn.statementGeneration() || m_cnn.isBusy(m_stmt)) {
        m_stmt = m_cnn.prepare(m_sql);
        m_generazione = m_cnn.statementGeneration();
    }
    sqlite3_stmt *st = m_stmt;
    const Azzera azzera{st};
    sqlite3_bind_int64(st, 1, chiave);
    QByteArray somme;
    somme.reserve(m_livelli * 28);
    bool trovata = false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const qint32 livello = sqlite3_column_int(st, 0);
        Somme s{0, 0, 0};
        const void *dati = sqlite3_column_blob(st, 1);
        if (dati && sqlite3_column_bytes(st, 1) == int(sizeof s))
            std::memcpy(&s, dati, sizeof s);
        if (livello == 0 && s.righe > 0)
            trovata = true;
        aggiungi(somme, 'L', livello);
        aggiungi(somme, 'R', qint32(s.righe));
        aggiungi(somme, 'S', s.somma1);
        aggiungi(somme, 'S', s.somma2);
    }
    Connection::reportStatement(st);
    if (rc != SQLITE_DONE)
        m_cnn.throwError(rc);
    if (!trovata)
        return QByteArray();
    // The digest only tells, inside this run of the program, whether a declaration still holds what
    // was read before: two independent 64-bit hashes of the tables' sums and their length, which the
    // processor computes at a small fraction of a cryptographic hash's cost.
    QByteArray impronta;
    impronta.reserve(24);
    const QByteArrayView vista(somme);
    const quint64 parti[3] = {quint64(qHash(vista, kSeme1)), quint64(qHash(vista, kSeme2)),
                              quint64(somme.size())};
    impronta.append(reinterpret_cast<const char *>(parti), sizeof parti);
    return impronta;
}
