#include "Connection.h"

#include "AppError.h"
#include "ColumnDecoder.h"
#include "Utf8.h"
#include "SqlText.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include <unistd.h>

namespace {

const QString kSource = QStringLiteral("Database VEK (SQLite)");

// SQLite's own message, in Italian: every primary result code has its text.
QString describe(int rc, const QString &msg, const QString &path)
{
    const int primary = rc & 0xFF;
    if (primary == SQLITE_NOTADB)
        return QStringLiteral("Formato di database non riconosciuto '%1'.").arg(path);
    if (primary == SQLITE_CORRUPT || msg.startsWith(QLatin1String("malformed database schema")))
        return QStringLiteral("Il file di database '%1' è danneggiato.").arg(path);
    if (primary == SQLITE_CANTOPEN) {
        if (!QFileInfo::exists(path))
            return QStringLiteral("Impossibile trovare il file '%1'.").arg(path);
        return QStringLiteral("Impossibile aprire il file '%1'.").arg(path);
    }
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return QStringLiteral("Il database è bloccato da un altro utente o da un altro programma.");
    if (primary == SQLITE_READONLY)
        return QStringLiteral("Impossibile aggiornare. Database o oggetto di sola lettura.");
    if (primary == SQLITE_FULL)
        return QStringLiteral("Impossibile scrivere nel file '%1': il disco è pieno.").arg(path);
    if (primary == SQLITE_IOERR)
        return QStringLiteral("Errore di lettura o scrittura del file '%1'.").arg(path);
    if (primary == SQLITE_NOMEM)
        return QStringLiteral("Memoria insufficiente.");
    if (primary == SQLITE_PERM || primary == SQLITE_AUTH)
        return QStringLiteral("Accesso negato al file '%1'.").arg(path);
    if (primary == SQLITE_TOOBIG)
        return QStringLiteral("Il valore è troppo grande per il database.");
    if (primary == SQLITE_INTERRUPT || primary == SQLITE_ABORT)
        return QStringLiteral("Operazione interrotta.");
    if (primary == SQLITE_PROTOCOL)
        return QStringLiteral("Errore nel blocco del file '%1'.").arg(path);
    if (rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_UNIQUE)
        return QStringLiteral("Valori duplicati nell'indice, nella chiave primaria o nella relazione.");
    if (rc == SQLITE_CONSTRAINT_FOREIGNKEY)
        return QStringLiteral("Impossibile aggiungere o modificare il record: è necessario un record "
                              "correlato.");
    if (rc == SQLITE_CONSTRAINT_NOTNULL)
        return QStringLiteral("Il campo non può contenere un valore Null.");
    if (primary == SQLITE_CONSTRAINT)
        return QStringLiteral("Il valore viola una regola di validità del database.");
    if (primary == SQLITE_RANGE)
        return QStringLiteral("Numero di parametri errato.");
    if (primary == SQLITE_MISMATCH)
        return QStringLiteral("Tipo di dati non corrispondente.");
    if (msg.startsWith(QLatin1String("cannot start a transaction within a transaction")))
        return QStringLiteral("Una transazione è già in corso.");
    if (msg.startsWith(QLatin1String("cannot commit")) || msg.startsWith(QLatin1String("cannot rollback")))
        return QStringLiteral("Nessuna transazione attiva.");
    if (msg.startsWith(QLatin1String("no such table: ")))
        return QStringLiteral("Impossibile trovare la tabella '%1'.").arg(msg.mid(15));
    if (msg.startsWith(QLatin1String("no such column: ")))
        return QStringLiteral("Campo sconosciuto '%1'.").arg(msg.mid(16));
    if (primary != SQLITE_ERROR)
        return QStringLiteral("Errore interno del database (codice %1).").arg(rc);
    // Anything else is a statement the engine does not accept; its detail names the faulty part.
    return QStringLiteral("Errore di sintassi nell'istruzione SQL (%1).").arg(msg);
}

qint32 numberOf(int rc, const QString &msg)
{
    const int primary = rc & 0xFF;
    if (primary == SQLITE_CONSTRAINT)
        return AppError::DbIntegrity;
    if (primary != SQLITE_ERROR)
        return AppError::DbUnspecified;
    if (msg.startsWith(QLatin1String("malformed database schema")))
        return AppError::DbUnspecified;
    if (msg.startsWith(QLatin1String("no such table")) || msg.startsWith(QLatin1String("no such column")))
        return AppError::DbNoSuchObject;
    if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input")))
        return AppError::DbSyntax;
    return AppError::DbUnspecified;
}

// Makes a Value for the column decoder, a text into the string the value already holds.
struct IntoSink
{
    Value &v;
    void null() { v = Value::null(); }
    void integer(qint64 i) { v = Value(i); }
    void real(double d) { v = Value(d); }
    void currency(qint64 raw) { v = Value(Currency::fromRaw(raw)); }
    void boolean(bool b) { v = Value(b); }
    void date(qint64 ms) { v = Value::fromDateMSecs(ms); }
    void text(const char *s, int bytes) { v.setUtf8(s, bytes); }
};

} // namespace

bool columndecoder::sqlDateToMSecs(const char *s, int len, qint64 *ms)
{
    auto num = [&](int pos, int n, int *v) {
        if (pos + n > len)
            return false;
        int r = 0;
        for (int i = 0; i < n; ++i) {
            const char c = s[pos + i];
            if (c < '0' || c > '9')
                return false;
            r = r * 10 + (c - '0');
        }
        *v = r;
        return true;
    };
    int y, m, d, hh = 0, mm = 0, ss = 0;
    if (len < 10 || !num(0, 4, &y) || s[4] != '-' || !num(5, 2, &m) || s[7] != '-' || !num(8, 2, &d))
        return false;
    if (len >= 19 && !(num(11, 2, &hh) && num(14, 2, &mm) && num(17, 2, &ss)))
        return false;
    const QDate date(y, m, d);
    const QTime time(hh, mm, ss);
    if (!date.isValid() || !time.isValid())
        return false;
    constexpr qint64 kEpochJulianDay = 2440588; // 1 January 1970
    *ms = (date.toJulianDay() - kEpochJulianDay) * 86400000 + time.msecsSinceStartOfDay();
    return true;
}

FieldTypeInfo fieldTypeFromDecl(const char *declType)
{
    FieldTypeInfo info;
    if (!declType)
        return info;
    const QByteArray d = QByteArray(declType).toUpper();
    if (d.startsWith("BOOLEAN"))
        info.type = FieldType::Boolean;
    else if (d.startsWith("CURRENCY"))
        info.type = FieldType::Currency;
    else if (d.startsWith("DATETIME"))
        info.type = FieldType::Date;
    else if (d.startsWith("INT") || d.startsWith("LONG"))
        info.type = FieldType::Long;
    else if (d.startsWith("REAL") || d.startsWith("DOUBLE") || d.startsWith("FLOAT"))
        info.type = FieldType::Double;
    else if (d.startsWith("TEXT") || d.startsWith("VARCHAR") || d.startsWith("CHAR")) {
        info.type = FieldType::Text;
        const int open = int(d.indexOf('('));
        const int close = int(d.indexOf(')'));
        if (open > 0 && close > open)
            info.width = d.mid(open + 1, close - open - 1).trimmed().toInt();
    }
    return info;
}

namespace {
Connection::StatementObserver g_observer;
Connection::BusyObserver g_busyObserver;

// The wait for a lock that another program or copy holds: short sleeps first, then one every
// `Connection::kPassoAttesa` milliseconds, up to five seconds in all, told to the busy observer when
// it starts and when it gives up. The lock is tried often, so that a copy waiting while a long writer
// works takes it in the moment the writer leaves between two of its batches (`lasciaPassare`).
int busyWait(void *, int count)
{
    constexpr int kTimeoutMs = 5000;
    static const int kDelays[] = {1, 2, 5, Connection::kPassoAttesa};
    constexpr int kSteps = int(std::size(kDelays));
    int prior = 0;
    for (int i = 0; i < std::min(count, kSteps); ++i)
        prior += kDelays[i];
    if (count > kSteps)
        prior += (count - kSteps) * kDelays[kSteps - 1];
    const int delay = std::min(count < kSteps ? kDelays[count] : kDelays[kSteps - 1], kTimeoutMs - prior);
    if (delay <= 0) {
        if (g_busyObserver)
            g_busyObserver(false);
        return 0;
    }
    if (count == 0 && g_busyObserver)
        g_busyObserver(true);
    sqlite3_sleep(delay);
    return 1;
}
} // namespace

void Connection::lasciaPassare()
{
    sqlite3_sleep(kPausaScrittura);
}

void Connection::setStatementObserver(StatementObserver observer)
{
    g_observer = std::move(observer);
}

void Connection::setBusyObserver(BusyObserver observer)
{
    g_busyObserver = std::move(observer);
}

const Connection::BusyObserver &Connection::busyObserver()
{
    return g_busyObserver;
}

void Connection::reportStatement(sqlite3_stmt *stmt)
{
    if (g_observer)
        g_observer(QString::fromUtf8(sqlite3_sql(stmt)),
                   sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1));
}

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

namespace {

// The smallest file that can hold a database: its header alone is 100 bytes. SQLite would take a
// shorter file (an empty one above all) for a new database and write one into it.
constexpr qint64 kHeaderSize = 100;

// Opens the file without creating it; a database kept in WAL mode in a folder that cannot be
// written is opened as unchanging when no WAL file lies beside it (nothing then waits to be read
// from one), because its shared-memory file cannot be made.
int openFile(const QString &path, Connection::Mode mode, bool immutable, sqlite3 **db)
{
    if (!immutable) {
        const int flags = mode == Connection::Mode::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
        return sqlite3_open_v2(QFileInfo(path).filePath().toUtf8().constData(), db, flags, nullptr);
    }
    const QByteArray uri =
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8() +
        "?immutable=1";
    return sqlite3_open_v2(uri.constData(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

bool isWalFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = f.read(20);
    // bytes 18 and 19: file format write and read versions, 2 for WAL
    return header.size() == 20 && header[18] == 2 && header[19] == 2;
}

QString journalMode(sqlite3 *db)
{
    QString mode;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))).toLower();
    sqlite3_finalize(stmt);
    return mode;
}

// The schema version stamped in the database (`PRAGMA user_version`), 0 when it cannot be read.
int schemaVersion(sqlite3 *db)
{
    int versione = 0;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        versione = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return versione;
}

} // namespace

void Connection::open(const QString &path, Mode mode)
{
    close();
    const QFileInfo info(path);
    auto refuse = [&](const QString &text) { throw AppError(AppError::DbUnspecified, text, kSource); };
    if (info.isFile() && info.size() < kHeaderSize)
        refuse(describe(SQLITE_NOTADB, QString(), path));
    if (mode == Mode::ReadWrite && info.isFile()) {
        // Refused here, not at the first save: the program writes to this year's database, and
        // the rollback journal is made in the file's folder.
        if (::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) != 0)
            refuse(QStringLiteral("Il file '%1' è di sola lettura.").arg(path));
        if (::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0)
            refuse(QStringLiteral("La cartella del file '%1' è di sola lettura.").arg(path));
    }
    sqlite3 *db = nullptr;
    auto fail = [&](int code) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        if (db)
            sqlite3_close_v2(db);
        throw AppError(numberOf(code, msg), describe(code, msg, path), kSource);
    };
    // Reading the schema makes a file that is not a database fail here, not at the first query.
    auto start = [&](bool immutable) {
        int rc = openFile(path, mode, immutable, &db);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_handler(db, busyWait, nullptr);
            rc = sqlite3_exec(db, "PRAGMA foreign_keys = ON; SELECT count(*) FROM sqlite_master;", nullptr,
                              nullptr, nullptr);
        }
        return rc;
    };
    int rc = start(false);
    if (rc != SQLITE_OK && mode == Mode::ReadOnly && (rc & 0xFF) == SQLITE_READONLY && isWalFile(path) &&
        !QFileInfo::exists(path + QStringLiteral("-wal"))) {
        sqlite3_close_v2(db);
        db = nullptr;
        rc = start(true);
    }
    if (rc != SQLITE_OK)
        fail(rc);
    // a database of a later version of the program is left as it is: nothing more is read or written
    const int versione = schemaVersion(db);
    if (versione > kVersioneSchema) {
        sqlite3_close_v2(db);
        refuse(
            QStringLiteral("Il database '%1' è stato creato da una versione successiva del programma "
                           "(struttura n. %2; questa versione conosce fino alla n. %3) e non viene aperto: "
                           "per usarlo aggiornare il programma.")
                .arg(path)
                .arg(versione)
                .arg(kVersioneSchema));
    }
    if (mode == Mode::ReadWrite) {
        if (sqlite3_db_readonly(db, "main") == 1) {
            sqlite3_close_v2(db);
            refuse(QStringLiteral("Il file '%1' è di sola lettura.").arg(path));
        }
        // The rollback journal lets other programs, other copies and read-only readers open the
        // file at the same time. A file left in WAL mode is switched back; when another program
        // holds it open the switch waits for a later opening and the file is used as it is.
        if (journalMode(db) == QLatin1String("wal")) {
            sqlite3_busy_handler(db, nullptr, nullptr);
            sqlite3_exec(db, "PRAGMA journal_mode = DELETE;", nullptr, nullptr, nullptr);
            sqlite3_busy_handler(db, busyWait, nullptr);
        }
        // The undo pages of an open savepoint (a unit of a bulk write) and of each statement inside
        // it stay in memory: in a temporary file every statement of the unit would write its pages
        // through the system again.
        rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL; PRAGMA temp_store = MEMORY;", nullptr, nullptr,
                          nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }
    m_db = db;
    m_mode = mode;
    m_path = path;
}

qint64 Connection::versioneDati()
{
    sqlite3_stmt *stmt = prepare(QStringLiteral("PRAGMA data_version"));
    const int rc = sqlite3_step(stmt);
    const qint64 v = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_reset(stmt);
    if (rc != SQLITE_ROW)
        throwError(rc);
    return v;
}

void Connection::finalizeAll()
{
    for (sqlite3_stmt *s : std::as_const(m_cache))
        sqlite3_finalize(s);
    for (sqlite3_stmt *s : std::as_const(m_more))
        sqlite3_finalize(s);
    m_cache.clear();
    m_more.clear();
    m_busy.clear();
    ++m_statementGeneration;
    m_derivedSql.clear();
    m_statementData.clear();
    m_columnTypes.clear();
    m_paramRules.clear();
}

void Connection::close()
{
    if (!m_db)
        return;
    finalizeAll();
    m_dopoConferma.clear();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
}

void Connection::throwError(int rc, const QString &context) const
{
    QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("Connessione chiusa.");
    Q_UNUSED(context);
    throw AppError(numberOf(rc, msg), describe(rc, msg, m_path), kSource);
}

// Compiles one statement; null when it does not compile (rc tells why) or when the text holds more
// than one statement (`several`).
sqlite3_stmt *Connection::compile(const QString &sql, int *rc, bool *several)
{
    const QByteArray text = sqltext::rewriteBooleans(sql).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    *several = false;
    *rc =
        sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (*rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    if (stmt && !sqltext::isBlankTail(tail)) {
        sqlite3_finalize(stmt);
        *several = true;
        return nullptr;
    }
    return stmt;
}

sqlite3_stmt *Connection::prepare(const QString &sql)
{
    if (!m_db)
        throw AppError(AppError::DbObjectClosed,
                       QStringLiteral("Operazione non consentita se l'oggetto è chiuso."), kSource);
    auto it = m_cache.constFind(sql);
    const bool cached = it != m_cache.constEnd() && it.value();
    if (cached) {
        if (m_busy.isEmpty() || !m_busy.contains(it.value()))
            return it.value();
        for (auto more = m_more.constFind(sql); more != m_more.constEnd() && more.key() == sql; ++more)
            if (!m_busy.contains(more.value()))
                return more.value();
    }
    int rc = SQLITE_OK;
    bool several = false;
    sqlite3_stmt *stmt = compile(sql, &rc, &several);
    if (rc != SQLITE_OK)
        throwError(rc);
    if (several)
        // Running the first statement alone and reporting success would hide the rest.
        throw AppError(AppError::DbSyntax,
                       QStringLiteral("Il testo contiene più di un'istruzione SQL: ne è ammessa una sola."),
                       kSource);
    if (!stmt)
        throw AppError(AppError::DbSyntax, QStringLiteral("Istruzione SQL vuota."), kSource);
    if (cached)
        m_more.insert(sql, stmt);
    else
        m_cache.insert(sql, stmt);
    return stmt;
}

void Connection::setBusy(sqlite3_stmt *stmt, bool busy)
{
    if (busy)
        m_busy.insert(stmt);
    else
        m_busy.remove(stmt);
}

sqlite3_stmt *Connection::tryPrepare(const QString &sql)
{
    if (!m_db)
        return nullptr;
    auto it = m_cache.constFind(sql);
    if (it != m_cache.constEnd())
        return it.value();
    int rc = SQLITE_OK;
    bool several = false;
    sqlite3_stmt *stmt = compile(sql, &rc, &several);
    // a text that does not compile is remembered; a passing failure (a busy schema) is not
    if (stmt || several || rc == SQLITE_ERROR)
        m_cache.insert(sql, stmt);
    return stmt;
}

void Connection::bindValue(sqlite3_stmt *stmt, int index, const Value &v)
{
    switch (v.type()) {
    case Value::Type::Empty:
    case Value::Type::Null:
        sqlite3_bind_null(stmt, index);
        break;
    case Value::Type::Long:
        sqlite3_bind_int64(stmt, index, v.longValue());
        break;
    case Value::Type::Double:
        sqlite3_bind_double(stmt, index, v.doubleValue());
        break;
    case Value::Type::Currency:
        sqlite3_bind_double(stmt, index, v.currencyValue().toDouble());
        break;
    case Value::Type::Boolean:
        sqlite3_bind_int(stmt, index, v.boolValue() ? -1 : 0);
        break;
    case Value::Type::Date: {
        const QByteArray t = sqltext::dateToSql(v.dateValue()).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case Value::Type::Text:
        withUtf8(v.textValue(), [&](const char *bytes, int n) {
            sqlite3_bind_text(stmt, index, bytes, n, SQLITE_TRANSIENT);
        });
        break;
    }
}

namespace {

// Throws AppError when the statement has another number of "?" marks.
void checkParamCount(sqlite3_stmt *stmt, qsizetype given)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != given)
        throw AppError(
            AppError::DbSyntax,
            QStringLiteral("Numero di parametri errato: attesi %1, forniti %2.").arg(expected).arg(given),
            kSource);
}

} // namespace

void Connection::bind(sqlite3_stmt *stmt, const QList<Value> &params)
{
    // every mark gets a value below, so the previous ones need no clearing
    checkParamCount(stmt, params.size());
    for (int i = 0; i < params.size(); ++i)
        bindValue(stmt, i + 1, params[i]);
}

Value Connection::readColumn(sqlite3_stmt *stmt, int col, FieldType type)
{
    Value v;
    readColumnInto(stmt, col, type, v);
    return v;
}

void Connection::readColumnInto(sqlite3_stmt *stmt, int col, FieldType type, Value &into)
{
    columndecoder::decode(stmt, col, type, IntoSink{into});
}

Value Connection::applyColumnRules(const FieldTypeInfo &type, const QString &column, const Value &v)
{
    if (v.isNull() || v.isEmpty())
        return Value::null();
    switch (type.type) {
    case FieldType::Text: {
        const QString s = v.toString();
        if (s.isEmpty())
            return Value::null(); // an empty entry is stored as Null
        if (type.width > 0 && s.size() > type.width)
            throw AppError(AppError::DbFieldTooSmall,
                           QStringLiteral("Il campo è troppo piccolo per accettare la quantità di dati che "
                                          "si è tentato di aggiungere (%1, al massimo %2 caratteri).")
                               .arg(column)
                               .arg(type.width),
                           kSource);
        return Value(s);
    }
    case FieldType::Long:
        return Value(v.toLong());
    case FieldType::Currency:
        return Value(v.toCurrency());
    case FieldType::Boolean:
        return Value(v.toBool());
    case FieldType::Date:
        return Value(v.toDate());
    case FieldType::Double:
        return Value(v.toDouble());
    case FieldType::Unknown:
        break;
    }
    return v;
}

const QList<Connection::ParamRule> &Connection::paramRules(const QString &sql)
{
    auto rules = m_paramRules.constFind(sql);
    if (rules == m_paramRules.constEnd()) {
        const sqltext::ParamTargets targets = sqltext::paramTargets(sql);
        QList<ParamRule> list;
        bool any = false;
        for (const QString &column : targets.columns) {
            ParamRule r;
            if (!column.isEmpty()) {
                r.type = columnType(targets.table, column);
                r.column = column;
                any = any || r.type.type != FieldType::Unknown;
            }
            list.append(r);
        }
        rules = m_paramRules.insert(sql, any ? list : QList<ParamRule>());
    }
    return *rules;
}

namespace {

// Whether a column of type `t` stores `v` as it is, with no rule to apply: a column of no known type
// any value, a text column a text that is not empty and fits, any other column a value of its own type.
inline bool comeSta(const FieldTypeInfo &t, const Value &v)
{
    switch (t.type) {
    case FieldType::Unknown:
        return true;
    case FieldType::Text:
        return v.type() == Value::Type::Text && !v.textValue().isEmpty() &&
               (t.width <= 0 || v.textValue().size() <= t.width); // an empty entry is stored as Null
    case FieldType::Long:
        return v.type() == Value::Type::Long;
    case FieldType::Currency:
        return v.type() == Value::Type::Currency;
    case FieldType::Boolean:
        return v.type() == Value::Type::Boolean;
    case FieldType::Double:
        return v.type() == Value::Type::Double;
    case FieldType::Date:
        break;
    }
    return false;
}

} // namespace

const Value &Connection::regolato(const ParamRule &rule, const Value &v, Value &altro)
{
    // A value that its column stores as it is goes straight to the statement; any other is brought
    // to the column's type first.
    if (v.type() == Value::Type::Null || comeSta(rule.type, v))
        return v;
    altro = applyColumnRules(rule.type, rule.column, v);
    return altro;
}

int Connection::execute(const QString &sql, const QList<Value> &params)
{
    sqlite3_stmt *stmt = prepare(sql);
    const QList<ParamRule> &rules = paramRules(sql);
    if (!rules.isEmpty() && rules.size() == params.size()) {
        // each value bound as its column stores it, without a copy of the list
        checkParamCount(stmt, params.size());
        Value altro;
        for (int i = 0; i < params.size(); ++i)
            bindValue(stmt, i + 1, regolato(rules.at(i), params[i], altro));
    } else {
        bind(stmt, params);
    }
    return run(stmt);
}

Connection::Comando Connection::comando(const QString &sql)
{
    Comando c;
    c.stmt = prepare(sql);
    c.regole = paramRules(sql);
    if (!c.regole.isEmpty())
        checkParamCount(c.stmt, c.regole.size());
    std::shared_ptr<void> &testi = statementData(c.stmt, StatementUse::Comando);
    if (!testi)
        testi = std::make_shared<std::vector<QByteArray>>(size_t(sqlite3_bind_parameter_count(c.stmt)));
    c.testi = static_cast<std::vector<QByteArray> *>(testi.get());
    return c;
}

void Connection::lega(const Comando &c, int i, const Value &v)
{
    // Null and Empty are bound as Null, which the rule of any column makes of both; a value that its
    // column stores as it is, most of a bulk writer's, is bound at once; any other goes through the
    // column's rule first.
    if (v.type() == Value::Type::Empty || v.type() == Value::Type::Null) {
        sqlite3_bind_null(c.stmt, i + 1);
        return;
    }
    const ParamRule *regola = i < c.regole.size() ? &c.regole.at(i) : nullptr;
    Value altro;
    const Value &w =
        !regola || comeSta(regola->type, v) ? v : (altro = applyColumnRules(regola->type, regola->column, v));
    if (w.type() == Value::Type::Text)
        legaTesto(c, i, w.textValue());
    else
        bindValue(c.stmt, i + 1, w);
}

void Connection::legaTesto(const Comando &c, int i, const QString &s)
{
    if (!c.testi || size_t(i) >= c.testi->size()) {
        withUtf8(s, [&](const char *bytes, int n) {
            sqlite3_bind_text(c.stmt, i + 1, bytes, n, SQLITE_TRANSIENT);
        });
        return;
    }
    // the text's bytes written over the mark's previous ones, in the buffer they had
    QByteArray &b = (*c.testi)[size_t(i)];
    const qsizetype n = s.size();
    b.resize(n);
    char *out = b.data();
    const QChar *u = s.constData();
    qsizetype k = 0;
    while (k < n && u[k].unicode() < 0x80) {
        out[k] = char(u[k].unicode());
        ++k;
    }
    if (k < n)
        b = s.toUtf8();
    sqlite3_bind_text(c.stmt, i + 1, b.constData(), int(b.size()), SQLITE_STATIC);
}

int Connection::esegui(const Comando &c)
{
    return run(c.stmt);
}

int Connection::run(sqlite3_stmt *stmt)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    reportStatement(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        throwError(rc);
    return sqlite3_changes(m_db);
}

QList<Connection::TableInfo> Connection::tables()
{
    QList<TableInfo> list;
    sqlite3_stmt *stmt = prepare(QStringLiteral("SELECT name, type, sql FROM sqlite_master "
                                                "WHERE type IN ('table', 'view') ORDER BY name"));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        TableInfo t;
        t.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        const QByteArray type(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        const QByteArray ddl(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2)));
        if (type == "view")
            t.type = QStringLiteral("VIEW");
        else if (t.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            t.type = QStringLiteral("SYSTEM TABLE");
        else if (ddl.toUpper().startsWith("CREATE VIRTUAL"))
            t.type = QStringLiteral("VIRTUAL TABLE");
        else
            t.type = QStringLiteral("TABLE");
        list.append(t);
    }
    sqlite3_reset(stmt);
    return list;
}

void Connection::beginTrans()
{
    execute(QStringLiteral("BEGIN IMMEDIATE"));
}
void Connection::commitTrans()
{
    execute(QStringLiteral("COMMIT"));
    std::vector<std::function<void()>> azioni;
    azioni.swap(m_dopoConferma);
    for (const auto &a : azioni)
        a();
}
void Connection::rollbackTrans()
{
    m_dopoConferma.clear();
    // After a failed commit the engine may have rolled the transaction back already.
    if (inTransaction())
        execute(QStringLiteral("ROLLBACK"));
}
bool Connection::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

void Connection::dopoConferma(std::function<void()> azione)
{
    if (inTransaction())
        m_dopoConferma.push_back(std::move(azione));
    else
        azione();
}

Transaction::Transaction(Connection &cnn) : m_cnn(cnn)
{
    if (cnn.inTransaction()) {
        // One name for every savepoint: guards nest as scopes do, and the engine takes a name to
        // mean its latest savepoint, which is this guard's while it is open. The statements stay
        // three texts however many units a batch writes.
        m_savepoint = QStringLiteral("vek_sp");
        cnn.execute(QStringLiteral("SAVEPOINT ") + m_savepoint);
        m_azioni = cnn.m_dopoConferma.size();
    } else {
        cnn.beginTrans();
    }
}

Transaction::~Transaction()
{
    rollback();
}

void Transaction::commit()
{
    if (!m_open)
        throw AppError(AppError::DbUnspecified, QStringLiteral("Nessuna transazione attiva."),
                       QStringLiteral("Transaction"));
    if (m_savepoint.isEmpty())
        m_cnn.commitTrans();
    else
        m_cnn.execute(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    m_open = false;
}

void Transaction::rollback() noexcept
{
    if (!m_open)
        return;
    m_open = false;
    try {
        if (m_savepoint.isEmpty()) {
            m_cnn.rollbackTrans();
        } else if (m_cnn.inTransaction()) {
            // Undo the unit and drop its savepoint; the enclosing transaction stays open.
            if (m_cnn.m_dopoConferma.size() > m_azioni)
                m_cnn.m_dopoConferma.resize(m_azioni);
            m_cnn.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
            m_cnn.execute(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
        }
    } catch (...) {
        // A rollback that fails leaves the engine to end the transaction with the connection.
    }
}

FieldTypeInfo Connection::columnType(const QString &table, const QString &column)
{
    const QString key = table.toLower() + u'.' + column.toLower();
    auto it = m_columnTypes.constFind(key);
    if (it != m_columnTypes.constEnd())
        return it.value();
    const char *decl = nullptr;
    FieldTypeInfo info;
    if (sqlite3_table_column_metadata(m_db, nullptr, table.toUtf8().constData(), column.toUtf8().constData(),
                                      &decl, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK)
        info = fieldTypeFromDecl(decl);
    m_columnTypes.insert(key, info);
    return info;
}
