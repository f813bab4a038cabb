#pragma once

#include "Value.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The logical type of a column, from its declared type in the schema.
enum class FieldType : quint8 { Unknown, Long, Double, Currency, Boolean, Date, Text };

struct FieldTypeInfo
{
    FieldType type = FieldType::Unknown;
    int width = 0; // Text(n): n; 0 = no limit
};

FieldTypeInfo fieldTypeFromDecl(const char *declType);

// A connection to one year database (an SQLite file). A missing file is never created.
class Connection
{
public:
    enum class Mode { ReadWrite, ReadOnly };

    // The version of the database's schema that this program knows (`PRAGMA user_version`, stamped
    // by the schema): a database of a later version is refused at its opening, nothing of it read
    // or written, since the program would half understand it.
    static constexpr int kVersioneSchema = 2;

    struct TableInfo
    {
        QString name;
        QString type; // "TABLE", "VIEW", "SYSTEM TABLE" or "VIRTUAL TABLE"
    };

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Throws AppError when the file is missing, cannot be opened, is not a database or is a database
    // of a later version of the program.
    void open(const QString &path, Mode mode);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    Mode mode() const { return m_mode; }
    const QString &path() const { return m_path; }

    // Runs one action query with its values bound in order to the "?" marks; answers the number
    // of rows changed. A value written whole to a column of an INSERT or UPDATE follows the
    // column's rules, as through a recordset. A text of several statements is refused. Throws
    // AppError.
    int execute(const QString &sql, const QList<Value> &params = {});

    // The rule a "?" mark of an action query binds its value by: the type of the column it is
    // written to (Unknown: the value is bound as it is).
    struct ParamRule
    {
        FieldTypeInfo type;
        QString column;
    };
    // An action query that a bulk writer runs many times (the rows of an import): its statement,
    // prepared once and kept by the connection while it stays open, and the rule of each "?" mark,
    // worked out once. Its values are bound one by one (`lega`), then it is run (`esegui`): no list
    // of values is built and no text looked up for each row.
    struct Comando
    {
        sqlite3_stmt *stmt = nullptr;
        QList<ParamRule> regole; // empty: every value bound as it is
        // the text bound to each mark, in UTF-8: kept with the statement until the mark's next
        // value, so that it is bound without a copy
        std::vector<QByteArray> *testi = nullptr;
    };
    // Throws AppError when the text does not compile.
    Comando comando(const QString &sql);
    // Binds the value of mark `i` (0 the first) as its column stores it, as `execute` does; throws
    // AppError for a value the column does not take.
    static void lega(const Comando &c, int i, const Value &v);
    // Runs the command with the values bound; answers the number of rows changed. Throws AppError.
    int esegui(const Comando &c);

    // The value as a column of that type stores it: "" and Empty as Null, a text no wider than
    // the column, a currency rounded to its four decimals. Throws AppError for a text too wide.
    static Value applyColumnRules(const FieldTypeInfo &type, const QString &column, const Value &v);

    QList<TableInfo> tables();
    // A number that changes when another connection (another copy of the program) commits a change
    // to the database; this connection's own commits leave it as it is. Throws AppError.
    qint64 versioneDati();

    void beginTrans();
    void commitTrans();
    // Does nothing when no transaction is open (a failed commit may have ended it already).
    void rollbackTrans();
    bool inTransaction() const;
    // Runs `azione` once the transaction open now commits, at once when none is open; a rollback of
    // that transaction, or of the savepoint open when it was given, drops it. What a save's writes
    // mean to the one who wrote them (rows now to be taken as read) follows the writes only when
    // they stay.
    void dopoConferma(std::function<void()> azione);

    // --- used by Recordset ---
    sqlite3 *handle() const { return m_db; }
    // A prepared statement for the text, kept for reuse; the caller resets it after use. While the
    // text's statement is busy (setBusy), another one is given, kept for reuse as well.
    sqlite3_stmt *prepare(const QString &sql);
    // A user that keeps a statement through calls that may run other statements (a row reader's
    // pass) marks it busy meanwhile, so that a use of the same text inside that pass does not reset
    // it under the reader.
    void setBusy(sqlite3_stmt *stmt, bool busy);
    bool isBusy(sqlite3_stmt *stmt) const { return m_busy.contains(stmt); }
    // Moves whenever the connection finalizes its statements (it closes): a statement a caller keeps
    // from `prepare` across calls is still the connection's, and still the text's, while this stays.
    quint64 statementGeneration() const { return m_statementGeneration; }
    // As prepare, but null when the text does not compile (remembered too).
    sqlite3_stmt *tryPrepare(const QString &sql);
    // Texts worked out once from a query text and kept as long as the statements (the updatable
    // form of a recordset's query).
    QHash<QString, QString> &derivedSql() { return m_derivedSql; }
    // What a caller worked out once about a prepared statement (a recordset's column layout, a row
    // reader's columns), one slot for each kind of caller; it goes with the statement.
    enum class StatementUse : int { Recordset, RowReader, Comando };
    std::shared_ptr<void> &statementData(sqlite3_stmt *stmt, StatementUse use)
    {
        return m_statementData[{stmt, int(use)}];
    }
    void bind(sqlite3_stmt *stmt, const QList<Value> &params);
    [[noreturn]] void throwError(int rc, const QString &context = QString()) const;
    FieldTypeInfo columnType(const QString &table, const QString &column);

    static Value readColumn(sqlite3_stmt *stmt, int col, FieldType type);
    // The same into `into`, whose string a text takes over when it can (Value::setUtf8).
    static void readColumnInto(sqlite3_stmt *stmt, int col, FieldType type, Value &into);

    // A statement that finds the database locked by another program or copy tries again every
    // `kPassoAttesa` milliseconds (after a few shorter tries), for five seconds in all.
    static constexpr int kPassoAttesa = 10;
    // A long writer (an import) that commits one of its batches and goes on lets `kPausaScrittura`
    // milliseconds pass before it takes the lock again: a copy waiting to save tries within them and
    // takes its turn, instead of finding the lock taken again at every try until it gives up.
    static constexpr int kPausaScrittura = 25;
    static void lasciaPassare();

    // Tells an observer (tests, benchmarks) every statement run to its end and how many rows it
    // stepped through in full table scans.
    using StatementObserver = std::function<void(const QString &sql, int fullScanSteps)>;
    static void setStatementObserver(StatementObserver observer);
    // Told when a statement starts waiting for a lock that another program or copy holds (true), and
    // when the wait gives up (false) and the statement fails as busy; a wait that ends with the lock
    // is not told.
    using BusyObserver = std::function<void(bool waiting)>;
    static void setBusyObserver(BusyObserver observer);
    static const BusyObserver &busyObserver();
    static void reportStatement(sqlite3_stmt *stmt);
    static void bindValue(sqlite3_stmt *stmt, int index, const Value &v);
    // The value as the column of the rule stores it (`applyColumnRules`): `v` itself when it is
    // stored as it is, else `altro` set to what is stored.
    static const Value &regolato(const ParamRule &rule, const Value &v, Value &altro);

private:
    friend class Transaction;
    void finalizeAll();

    sqlite3 *m_db = nullptr;
    Mode m_mode = Mode::ReadWrite;
    QString m_path;
    sqlite3_stmt *compile(const QString &sql, int *rc, bool *several);

    QHash<QString, sqlite3_stmt *> m_cache;     // null for a text that does not compile
    QMultiHash<QString, sqlite3_stmt *> m_more; // further statements of a text, made while it was busy
    // The statements in use (a reader or recordset still reading them): one for each open at once,
    // a handful at most, so a short list, searched from its latest.
    class Occupati
    {
    public:
        bool isEmpty() const { return m_stmts.empty(); }
        bool contains(sqlite3_stmt *stmt) const
        {
            return std::find(m_stmts.rbegin(), m_stmts.rend(), stmt) != m_stmts.rend();
        }
        void insert(sqlite3_stmt *stmt)
        {
            if (!contains(stmt))
                m_stmts.push_back(stmt);
        }
        void remove(sqlite3_stmt *stmt)
        {
            const auto it = std::find(m_stmts.rbegin(), m_stmts.rend(), stmt);
            if (it != m_stmts.rend())
                m_stmts.erase(std::next(it).base());
        }
        void clear() { m_stmts.clear(); }

    private:
        std::vector<sqlite3_stmt *> m_stmts;
    };
    Occupati m_busy;
    quint64 m_statementGeneration = 0;
    QHash<QString, QString> m_derivedSql;
    QHash<QPair<sqlite3_stmt *, int>, std::shared_ptr<void>> m_statementData;
    QHash<QString, FieldTypeInfo> m_columnTypes;
    // The rules of the marks of an action query, worked out at its first run (empty when none of
    // its marks is written whole to a column of a known type).
    const QList<ParamRule> &paramRules(const QString &sql);
    // Steps the bound statement to its end, tells the observer, resets it; throws AppError.
    int run(sqlite3_stmt *stmt);
    // Binds a text to mark `i` of the command, its UTF-8 kept in the mark's buffer.
    static void legaTesto(const Comando &c, int i, const QString &s);
    QHash<QString, QList<ParamRule>> m_paramRules;     // action query -> rule of each "?" mark
    std::vector<std::function<void()>> m_dopoConferma; // run by the commit, in order
};

// The guard of a multi-row write. Opened on a connection with no transaction open it begins one
// (BEGIN IMMEDIATE); opened inside an open transaction it sets a savepoint, so a unit of work inside
// a batch rolls back alone. commit() commits (or releases the savepoint); a guard destroyed without
// commit() rolls back (to its savepoint), whatever way the scope is left, and never throws.
class Transaction
{
public:
    explicit Transaction(Connection &cnn);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Throws AppError when the commit fails; the guard then rolls back when destroyed.
    void commit();
    // Rolls back now (to the savepoint); does nothing when already committed or rolled back.
    void rollback() noexcept;
    bool isSavepoint() const { return !m_savepoint.isEmpty(); }
    bool isOpen() const { return m_open; }

private:
    Connection &m_cnn;
    QString m_savepoint; // empty: the guard owns the whole transaction
    bool m_open = true;
    size_t m_azioni = 0; // actions after commit given before the savepoint
};
