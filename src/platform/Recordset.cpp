/*
 * Runs a query, keeps its whole result in memory and writes edits back one row at a time, finding
 * the row by a rowid hidden in the query. An edit gathers in a buffer, begun by setField or
 * addNew; update, or a move to another row, writes it as an INSERT or as an UPDATE. Before an
 * UPDATE the stored row is compared with what was read, and a change made by another copy of the
 * program raises a conflict. Deleted rows keep their place and are only flagged, so positions hold
 * until the next load. The layout and the statement texts are shared through the connection's
 * prepared statement.
 */
#include "Recordset.h"

#include "AppError.h"
#include "Conflitto.h"
#include "ValoriUniti.h"

#include <QHash>
#include <QPair>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>

namespace {

const QString kRecordsetSource = QStringLiteral("Recordset");

// The name as an SQL identifier; a quote inside it is doubled, so a"b becomes "a""b".
QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Finds where hidden columns can be slipped in: for "  select a" afterSelect becomes 8, just past
// the word. A text that opens with anything else, such as WITH or a comment, is refused and its
// set cannot be updated.
bool startsWithSelect(const QString &sql, int *afterSelect)
{
    int i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    if (sql.mid(i, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0)
        return false;
    // A blank must follow the word, so "SELECT*" is refused too.
    int j = i + 6;
    if (j < sql.size() && !sql[j].isSpace())
        return false;
    while (j < sql.size() && sql[j].isSpace())
        ++j;
    // A rowid added to a DISTINCT query would make equal rows differ and so change the result.
    if (sql.mid(j, 8).compare(QLatin1String("DISTINCT"), Qt::CaseInsensitive) == 0)
        return false;
    *afterSelect = i + 6;
    return true;
}

// Never returns, so the callers' next lines can count on a valid position.
[[noreturn]] void noCurrent()
{
    throw AppError(AppError::DbNoCurrentRecord,
                   QStringLiteral("BOF o EOF è True oppure il record corrente è stato eliminato. "
                                  "L'operazione richiesta richiede un record corrente."),
                   kRecordsetSource);
}

} // namespace

// Rows are written back by rowid: the text of the query with a hidden rowid column for every base
// table, or the text as it stands when that does not compile (the query stays read-only).
QString Recordset::withRowids(const QString &sql, Connection &cnn)
{
    // Compiled only to learn which base tables the columns come from; a column worked out by an
    // expression has none.
    sqlite3_stmt *probe = cnn.prepare(sql);
    QStringList tables;
    for (int j = 0; j < sqlite3_column_count(probe); ++j) {
        const char *t = sqlite3_column_table_name(probe, j);
        if (t && !tables.contains(QString::fromUtf8(t)))
            tables.append(QString::fromUtf8(t));
    }
    int after = 0;
    if (tables.isEmpty() || !startsWithSelect(sql, &after))
        return sql;
    // "SELECT a FROM t" becomes "SELECT "t".rowid AS __rowid_0, a FROM t". The hidden columns go
    // in front, where Layout::of looks for their prefix.
    QStringList hidden;
    for (int k = 0; k < tables.size(); ++k)
        hidden << QStringLiteral("%1.rowid AS __rowid_%2").arg(quoted(tables[k])).arg(k);
    QString candidate = sql.left(after) + u' ' + hidden.join(QStringLiteral(", ")) + u',' + sql.mid(after);
    // Compiling is the test: a table known by an alias, or reached through a view, cannot be named
    // this way in the query.
    if (cnn.tryPrepare(candidate))
        return candidate;
    // Tried with one table only, since among several a bare rowid would be ambiguous.
    if (tables.size() == 1) {
        // the table carries an alias in the query: the bare rowid names it
        candidate = sql.left(after) + QStringLiteral(" rowid AS __rowid_0,") + sql.mid(after);
        if (cnn.tryPrepare(candidate))
            return candidate;
    }
    return sql;
}

Recordset::~Recordset()
{
    close();
}

// Whatever the set held is dropped first, a pending edit included. The set counts as open only
// once load has returned, so a query that fails leaves it closed to the other methods. The
// connection is kept by address and must live as long as the set is in use.
void Recordset::open(const QString &sql, Connection &cnn, LockType lock, const QList<Value> &params)
{
    close();
    m_cnn = &cnn;
    m_sql = sql;
    m_params = params;
    m_lock = lock;
    m_execSql = sql;

    if (lock == LockType::Optimistic) {
        // The updatable form of a query text is worked out once per connection.
        QHash<QString, QString> &updatable = cnn.derivedSql();
        const auto it = updatable.constFind(sql);
        if (it != updatable.constEnd()) {
            m_execSql = it.value();
        } else {
            // Stored even when it equals the original, so a query that cannot take rowids is not
            // tried again at each opening.
            m_execSql = withRowids(sql, cnn);
            updatable.insert(sql, m_execSql);
        }
    }
    load();
    m_open = true;
}

// Works out what each column is. The statement returns the hidden rowids first, but the set keeps
// them after the visible columns, so that callers' indexes start at 0; source maps a place in the
// set to a column of the statement. With one hidden and two visible columns, source is {1, 2, 0}.
std::shared_ptr<Recordset::Layout> Recordset::Layout::of(sqlite3_stmt *stmt)
{
    auto layout = std::make_shared<Layout>();
    const int ncol = sqlite3_column_count(stmt);
    int nHidden = 0;
    while (nHidden < ncol && qstrncmp(sqlite3_column_name(stmt, nHidden), "__rowid_", 8) == 0)
        ++nHidden;
    const int visible = ncol - nHidden;
    layout->visible = visible;
    QVector<Column> &cols = layout->cols;
    cols.resize(ncol);
    layout->source.resize(ncol);
    layout->types.resize(ncol);
    // The count of recompilations so far, which fits later compares with the statement's own.
    layout->reprepared = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    for (int j = nHidden; j < ncol; ++j) {
        Column &c = cols[j - nHidden];
        c.name = QString::fromUtf8(sqlite3_column_name(stmt, j));
        const char *t = sqlite3_column_table_name(stmt, j);
        const char *o = sqlite3_column_origin_name(stmt, j);
        c.table = t ? QString::fromUtf8(t) : QString();
        c.origin = o ? QString::fromUtf8(o) : QString();
        c.type = fieldTypeFromDecl(sqlite3_column_decltype(stmt, j));
        layout->source[j - nHidden] = j;
    }
    for (int k = 0; k < nHidden; ++k) {
        Column &c = cols[visible + k];
        c.name = QString::fromUtf8(sqlite3_column_name(stmt, k));
        const char *t = sqlite3_column_table_name(stmt, k);
        c.table = t ? QString::fromUtf8(t) : QString();
        c.origin = QStringLiteral("rowid");
        c.type.type = FieldType::Long;
        layout->source[visible + k] = k;
    }
    // the base tables, numbered, so that columns compare their tables by number
    QStringList tables;
    for (Column &c : cols) {
        if (c.table.isEmpty())
            continue;
        // Takes the next free number, then gives it up for an earlier one if the table is already
        // listed in whatever case. Only a table that kept the new number is added to the list.
        c.tableNo = int(tables.size());
        for (int t = 0; t < tables.size(); ++t)
            if (tables[t].compare(c.table, Qt::CaseInsensitive) == 0)
                c.tableNo = t;
        if (c.tableNo == tables.size())
            tables << c.table;
    }
    for (int i = 0; i < visible; ++i) {
        // Ties a visible column to the rowid of its table; without that link setField refuses the
        // column.
        Column &c = cols[i];
        for (int k = visible; k < ncol; ++k)
            if (c.tableNo >= 0 && cols[k].tableNo == c.tableNo)
                c.rowidCol = k;
        layout->names.add(c.name, i);
        // The second name lets a caller tell apart columns of the same name from two tables. It
        // uses the table's real name, not an alias of the query.
        if (!c.table.isEmpty())
            layout->names.add(c.table + u'.' + c.origin, i);
    }
    for (int i = 0; i < ncol; ++i)
        layout->types[i] = cols[i].type.type;
    // the columns of one table that hold one value together (a quantity and its unit)
    layout->valore.fill(-1, visible);
    QVector<QString> chiavi(visible);
    for (int i = 0; i < visible; ++i)
        if (cols[i].tableNo >= 0)
            chiavi[i] = valoriuniti::chiave(cols[i].origin);
    // A group goes by the index of its first column: if columns 2 and 5 of one table share a key,
    // valore is 2 for both, while a column on its own keeps -1. The origins must differ, so one
    // column selected twice does not make a group.
    for (int i = 0; i < visible; ++i) {
        if (chiavi[i].isEmpty() || layout->valore[i] >= 0)
            continue;
        for (int j = i + 1; j < visible; ++j) {
            if (cols[j].tableNo == cols[i].tableNo && chiavi[j] == chiavi[i] &&
                cols[j].origin.compare(cols[i].origin, Qt::CaseInsensitive) != 0) {
                layout->valore[i] = i;
                layout->valore[j] = i;
            }
        }
    }
    return layout;
}

// A statement compiled anew by SQLite (after a change of the schema) may have other columns.
bool Recordset::Layout::fits(sqlite3_stmt *stmt) const
{
    return sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0) == reprepared &&
           sqlite3_column_count(stmt) == cols.size();
}

// Runs the query to its end for both open and requery, so no statement stays in progress while the
// caller walks the rows.
void Recordset::load()
{
    sqlite3_stmt *stmt = m_cnn->prepare(m_execSql);
    m_cnn->bind(stmt, m_params);
    // A reference to the connection's own slot for this statement: assigning to it below hands the
    // layout, with the texts and defaults it gathers, to the next set that runs the same text. The
    // cast is unchecked, so nothing but a Layout may be stored under this use.
    std::shared_ptr<void> &cached = m_cnn->statementData(stmt, Connection::StatementUse::Recordset);
    auto layout = std::static_pointer_cast<Layout>(cached);
    if (!layout || !layout->fits(stmt)) {
        layout = Layout::of(stmt);
        cached = layout;
    }
    m_layout = layout;
    m_cols = layout->cols;
    m_visible = layout->visible;
    const int ncol = int(m_cols.size());

    m_rows.reset(ncol);
    m_deleted.clear();
    m_deletedCount = 0;
    // The row last added is remembered by its place, which means nothing once the rows are read
    // anew.
    m_added = -1;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        m_rows.appendFromStatement(stmt, m_layout->source.constData(), m_layout->types.constData());
    m_rows.trim();
    m_deleted.assign(size_t(m_rows.rows()), false);
    Connection::reportStatement(stmt);
    // Reset before the error is thrown, so that a failed reading does not leave the statement open
    // on the database.
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        m_cnn->throwError(rc);
    // In an empty set position 0 is already past the end, so eof and bof are both true.
    m_pos = 0;
    m_edit = EditMode::None;
}

// Drops a pending edit without writing it, unlike a move; the destructor does the same. Callers
// that want the edit kept must call update first.
void Recordset::close()
{
    m_open = false;
    m_edit = EditMode::None;
    m_rows.reset(0);
    m_deleted.clear();
    m_deleted.shrink_to_fit();
    // the columns are shared with the layout: dropping them spares clear()'s fresh empty copy
    m_cols = QVector<Column>();
    m_layout.reset();
    m_buffer.clear();
    m_dirty.clear();
    m_visible = 0;
    m_deletedCount = 0;
    m_pos = -1;
    m_cnn = nullptr;
}

void Recordset::requireOpen() const
{
    if (!m_open)
        throw AppError(AppError::DbObjectClosed,
                       QStringLiteral("Operazione non consentita se l'oggetto è chiuso."), kRecordsetSource);
}

// A pending edit is written first, then the same text runs with the same parameters. Bookmarks
// taken before may afterwards point to other rows, since they are places in the old result.
void Recordset::requery()
{
    requireOpen();
    implicitUpdate();
    load();
}

// With no rows left, because there were none or all are deleted, eof and bof are both true
// whatever the position.
bool Recordset::eof() const
{
    requireOpen();
    return m_pos >= rowCount() || recordCount() == 0;
}

bool Recordset::bof() const
{
    requireOpen();
    return m_pos < 0 || recordCount() == 0;
}

// Called before the position changes, so when the save throws the set is still on the row being
// edited.
void Recordset::implicitUpdate()
{
    if (m_edit != EditMode::None)
        update();
}

// Skips the rows flagged as deleted; when none is left it stops past the end, where eof is true.
void Recordset::moveFirst()
{
    requireOpen();
    implicitUpdate();
    m_pos = 0;
    while (m_pos < rowCount() && isDeleted(m_pos))
        ++m_pos;
}

void Recordset::moveLast()
{
    requireOpen();
    implicitUpdate();
    m_pos = rowCount() - 1;
    while (m_pos >= 0 && isDeleted(m_pos))
        --m_pos;
    // With no row left the position goes past the end, as moveFirst leaves it.
    if (m_pos < 0)
        m_pos = rowCount();
}

// Stepping off the last row is allowed and makes eof true; only a further step is an error.
void Recordset::moveNext()
{
    if (eof())
        noCurrent();
    implicitUpdate();
    ++m_pos;
    while (m_pos < rowCount() && isDeleted(m_pos))
        ++m_pos;
}

// From past the end it goes to the last row that is not deleted: with 3 rows, position 3 becomes
// 2. Stepping off the first row gives -1, where bof is true.
void Recordset::movePrevious()
{
    if (bof())
        noCurrent();
    implicitUpdate();
    if (m_pos > rowCount())
        m_pos = rowCount();
    --m_pos;
    while (m_pos >= 0 && isDeleted(m_pos))
        --m_pos;
}

// Flagged rows still fill a place in m_rows, so they are taken off. A row being added already
// counts, as addNew appends it at once.
int Recordset::recordCount() const
{
    return rowCount() - m_deletedCount;
}

// Counts from 1 and leaves out the deleted rows: at position 3, with row 1 deleted, the answer is
// 3. An empty set or a position past the end gives -3, one before the start -2.
int Recordset::absolutePosition() const
{
    requireOpen();
    if (recordCount() == 0 || m_pos >= rowCount())
        return -3;
    if (m_pos < 0)
        return -2;
    if (m_deletedCount == 0)
        return m_pos + 1;
    int n = 0;
    for (int i = 0; i <= m_pos; ++i)
        if (!isDeleted(i))
            ++n;
    return n;
}

// After del the position stays on the deleted row until the next move; that case gets an error of
// its own, apart from the one for no row at all.
void Recordset::requireCurrent() const
{
    requireOpen();
    if (m_pos < 0 || m_pos >= rowCount())
        noCurrent();
    if (isDeleted(m_pos))
        throw AppError(AppError::DbDeletedRow,
                       QStringLiteral("L'handle di riga fa riferimento a una riga "
                                      "eliminata o contrassegnata per l'eliminazione."),
                       kRecordsetSource);
}

// The bookmark is the row's place in memory, which deletions do not shift.
Recordset::Bookmark Recordset::bookmark() const
{
    requireCurrent();
    return m_pos;
}

// The target is checked before the pending edit is written, so a bad bookmark saves nothing.
void Recordset::setBookmark(Bookmark b)
{
    requireOpen();
    if (b < 0 || b >= rowCount() || isDeleted(b))
        throw AppError(AppError::InvalidProcedureCall, QStringLiteral("Segnalibro non valido."),
                       kRecordsetSource);
    implicitUpdate();
    m_pos = b;
}

// Only visible columns can be reached by index, the hidden rowids lying beyond them. The other
// methods call it with a bad index just for the error it throws.
QString Recordset::fieldName(int index) const
{
    requireOpen();
    if (index < 0 || index >= m_visible)
        throw AppError(AppError::DbItemNotFound,
                       QStringLiteral("Impossibile trovare l'elemento nell'insieme corrispondente al "
                                      "nome o al numero richiesto."),
                       kRecordsetSource);
    return std::as_const(m_cols)[index].name;
}

// Answers -1 on a closed set or for an unknown name; checkedIndex is the form that throws.
int Recordset::fieldIndex(const QString &name) const
{
    if (!m_layout)
        return -1;
    return m_layout->names.indexOf(name);
}

int Recordset::checkedIndex(const QString &name) const
{
    requireOpen();
    const int i = fieldIndex(name);
    if (i < 0)
        ColumnNames::notFound(name, kRecordsetSource);
    return i;
}

// During an edit the values come from the buffer, so the caller sees what it has just set before
// it is saved.
Value Recordset::field(int index) const
{
    requireCurrent();
    if (index < 0 || index >= m_visible)
        fieldName(index); // throws
    if (m_edit != EditMode::None)
        return m_buffer[index];
    return m_rows.value(m_pos, index);
}

// Reads one column down the whole set without moving the position. It takes the rows as held in
// memory, so a pending edit does not show.
QVector<Value> Recordset::valoriCampo(int index) const
{
    requireOpen();
    if (index < 0 || index >= m_visible)
        fieldName(index); // throws
    QVector<Value> out;
    for (int r = 0; r < rowCount(); ++r)
        if (!isDeleted(r))
            out << m_rows.value(r, index);
    return out;
}

Value Recordset::field(const QString &name) const
{
    return field(checkedIndex(name));
}

// Gives a value the form its column demands before it enters the buffer, so that changedColumns
// compares like with like.
Value Recordset::coerce(const Column &c, const Value &v) const
{
    return Connection::applyColumnRules(c.type, c.name, v);
}

// The first change to a row copies all of it, hidden rowids included, into the buffer and clears
// the marks; later changes only add to them. The row in m_rows stays as read until the save,
// because the check for conflicts needs those values.
void Recordset::setField(int index, const Value &v)
{
    requireCurrent();
    if (index < 0 || index >= m_visible)
        fieldName(index); // throws
    const Column &c = std::as_const(m_cols)[index];
    // Writing needs a base table and its rowid, so expressions and queries that could take no
    // hidden column are refused here.
    if (m_lock != LockType::Optimistic || c.table.isEmpty() || c.rowidCol < 0)
        throw AppError(AppError::DbNotUpdatable,
                       QStringLiteral("Il Recordset corrente non supporta l'aggiornamento (%1).").arg(c.name),
                       kRecordsetSource);
    // Done before the edit begins, so that a value the rules reject does not leave the row in
    // edit.
    const Value coerced = coerce(c, v);
    if (m_edit == EditMode::None) {
        m_buffer.resize(m_cols.size());
        for (int i = 0; i < m_cols.size(); ++i)
            m_buffer[i] = m_rows.value(m_pos, i);
        m_dirty.fill(false, m_cols.size());
        m_edit = EditMode::InProgress;
    }
    m_buffer[index] = coerced;
    m_dirty[index] = true;
}

void Recordset::setField(const QString &name, const Value &v)
{
    setField(checkedIndex(name), v);
}

// The new row belongs to the table of the first column, which therefore decides whether adding is
// possible. It is appended at the end of the set, whatever the query's order, and reaches the
// database only with update.
void Recordset::addNew()
{
    requireOpen();
    if (m_lock != LockType::Optimistic || m_visible == 0 || std::as_const(m_cols)[0].table.isEmpty() ||
        std::as_const(m_cols)[0].rowidCol < 0)
        throw AppError(AppError::DbNotUpdatable,
                       QStringLiteral("Il Recordset corrente non supporta l'aggiornamento."),
                       kRecordsetSource);
    // Two additions in a row save the first one here.
    implicitUpdate();
    // Where cancelUpdate goes back to, and resync too if the added row turns out to be gone.
    m_posBeforeAdd = m_pos;
    m_rows.appendRow();
    m_deleted.push_back(false);
    m_pos = rowCount() - 1;
    m_buffer.fill(Value::null(), m_cols.size());
    m_dirty.fill(false, m_cols.size());
    m_edit = EditMode::Add;
}

// The text that reads the columns `cols` (all of one base table) of the row with a given rowid.
QString Recordset::rereadText(const QVector<int> &cols) const
{
    // The table's own column names are used, since an alias given in the query means nothing to
    // this statement.
    QStringList names;
    for (int i : cols)
        names << quoted(std::as_const(m_cols)[i].origin);
    return QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
        .arg(names.join(QStringLiteral(", ")), quoted(std::as_const(m_cols)[cols[0]].table));
}

// The statement that reads the columns `cols` of one row by its rowid, bound and ready to step; its
// text is worked out once per set of columns and kept in `texts`.
template <typename MakeText>
static sqlite3_stmt *prepareReread(Connection &cnn, QHash<QByteArray, QString> &texts, int visible,
                                   const QVector<int> &cols, MakeText makeText, const Value &rowid)
{
    // One character for each visible column: of 4 columns, {0, 2} gives "1010". The key does not
    // record the order, yet the text does, so callers must pass the columns in ascending order;
    // otherwise a cached text would return values into the wrong columns.
    QByteArray key(visible, '0');
    for (int i : cols)
        key[i] = '1';
    QString &sql = texts[key];
    if (sql.isEmpty())
        sql = makeText();
    sqlite3_stmt *stmt = cnn.prepare(sql);
    cnn.bind(stmt, {rowid});
    return stmt;
}

// Reads the columns `cols` (all of one base table) of the row with that rowid back into a row.
bool Recordset::readBack(int row, const QVector<int> &cols, qint64 rowid)
{
    sqlite3_stmt *stmt = prepareReread(
        *m_cnn, m_layout->rereadSql, m_visible, cols, [&] { return rereadText(cols); }, Value(rowid));
    // A rowid names at most one row, so one step is enough. When the row is gone, memory stays as
    // it was and the answer is false.
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        for (int j = 0; j < cols.size(); ++j)
            m_rows.set(row, cols[j],
                       Connection::readColumn(stmt, j, std::as_const(m_cols)[cols[j]].type.type));
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_cnn->throwError(rc);
    return rc == SQLITE_ROW;
}

// When every column an insert left out takes a constant default (or is the table's key, which is
// its rowid) and no trigger may change the row, what the first read-back found is what every later
// insert with the same columns gets: those values are kept, the key as Empty.
void Recordset::rememberDefaults(const QByteArray &mask, const QVector<int> &back)
{
    const QString table = std::as_const(m_cols)[back[0]].table;
    sqlite3_stmt *triggers = m_cnn->prepare(QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT tbl_name FROM sqlite_master WHERE type = 'trigger' UNION ALL "
        "SELECT tbl_name FROM sqlite_temp_master WHERE type = 'trigger') WHERE tbl_name = ? COLLATE NOCASE"));
    m_cnn->bind(triggers, {Value(table)});
    // A temporary trigger can act on the table as well, hence the two lists. If the count cannot
    // be read, the table is treated as having triggers and nothing is remembered.
    const bool hasTriggers = sqlite3_step(triggers) != SQLITE_ROW || sqlite3_column_int(triggers, 0) != 0;
    sqlite3_reset(triggers);
    if (hasTriggers)
        return;
    sqlite3_stmt *info =
        m_cnn->prepare(QStringLiteral("SELECT name, type, dflt_value, pk FROM pragma_table_info(?)"));
    m_cnn->bind(info, {Value(table)});
    struct Info
    {
        QString type;
        QString dflt;
        bool hasDefault = false;
        int pk = 0;
    };
    QHash<QString, Info> columns; // lower-case name -> what the schema says
    // Counts the columns of the primary key: only a key of one INTEGER column is the rowid itself.
    int keys = 0;
    while (sqlite3_step(info) == SQLITE_ROW) {
        Info i;
        i.type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 1)));
        i.hasDefault = sqlite3_column_type(info, 2) != SQLITE_NULL;
        i.dflt = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 2)));
        i.pk = sqlite3_column_int(info, 3);
        keys += i.pk > 0 ? 1 : 0;
        columns.insert(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 0))).toLower(), i);
    }
    sqlite3_reset(info);
    // Accepts NULL, a plain number or a quoted text, such as 0, -1.5 or 'it''s'. CURRENT_TIMESTAMP
    // or an expression in parentheses does not match, as its value may differ from one insert to
    // the next.
    static const QRegularExpression literal(QStringLiteral("^(NULL|[-+]?[0-9]+(\\.[0-9]+)?|'([^']|'')*')$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QVector<Value> values;
    for (int i : back) {
        const auto c = columns.constFind(std::as_const(m_cols)[i].origin.toLower());
        if (c == columns.constEnd())
            return;
        if (c->pk == 1 && keys == 1 && c->type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            values << Value(); // the key: the new rowid
        else if (!c->hasDefault || literal.match(c->dflt.trimmed()).hasMatch())
            values << m_rows.value(m_pos, i);
        else
            return; // a default worked out at each insert
    }
    // All or nothing: after any earlier return the mask stays unknown, and the next insert with it
    // reads its row back again.
    m_layout->defaults.insert(mask, values);
}

// Gives an inserted row its rowid in memory; without it a later update, del or resync could not
// find the row.
void Recordset::setRowid(int row, int tableNo, qint64 rowid)
{
    for (int k = m_visible; k < m_cols.size(); ++k)
        if (std::as_const(m_cols)[k].tableNo == tableNo)
            m_rows.set(row, k, Value(rowid));
}

// Does nothing when no edit is pending. When the write is refused the edit stays pending, so the
// caller can correct the values and try again, or call cancelUpdate; a move would try the same
// write once more.
void Recordset::update()
{
    requireOpen();
    if (m_edit == EditMode::None)
        return;
    if (m_edit == EditMode::Add)
        insertCurrent();
    else
        updateCurrent();
}

// Sorts the visible columns of the insert: those set get '1' in the mask, the untouched ones of
// the same table go to back. With four columns of which 0 and 2 were set, the mask is "1010" and
// back is {1, 3}. A value set in another table's column is refused, since one INSERT fills one
// table.
QByteArray Recordset::insertMask(int table, QVector<int> &back) const
{
    QByteArray mask(m_visible, '0');
    for (int i = 0; i < m_visible; ++i) {
        if (!m_dirty[i]) {
            if (std::as_const(m_cols)[i].tableNo == table)
                back << i;
            continue;
        }
        if (std::as_const(m_cols)[i].tableNo != table)
            throw AppError(AppError::DbNotUpdatable,
                           QStringLiteral("Impossibile inserire in più tabelle (%1).")
                               .arg(std::as_const(m_cols)[i].name),
                           kRecordsetSource);
        mask[i] = '1';
    }
    return mask;
}

// The mask alone settles the text, so it is built once and kept in the layout for the sets that
// share it.
const QString &Recordset::insertText(const QByteArray &mask)
{
    QString &sql = m_layout->insertSql[mask];
    if (sql.isEmpty()) {
        QStringList names, marks;
        for (int i = 0; i < m_visible; ++i) {
            if (mask[i] == '1') {
                names << quoted(std::as_const(m_cols)[i].origin);
                marks << QStringLiteral("?");
            }
        }
        const QString name = quoted(std::as_const(m_cols)[0].table);
        // SQL allows no empty list of columns, so a row with nothing set needs the DEFAULT VALUES
        // form.
        sql = names.isEmpty()
                  ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(name)
                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(name, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    return sql;
}

// Fills in the columns the insert left out. The first insert with a given mask reads them from the
// database; later ones copy the remembered values, if rememberDefaults could keep them. An Empty
// among these, as distinct from Null, marks the key and becomes the new rowid.
void Recordset::takeDefaults(const QByteArray &mask, const QVector<int> &back, qint64 rowid)
{
    const auto known = m_layout->defaults.constFind(mask);
    if (known != m_layout->defaults.constEnd()) {
        for (int j = 0; j < back.size(); ++j)
            m_rows.set(m_pos, back[j], known->at(j).isEmpty() ? Value(rowid) : known->at(j));
    } else {
        readBack(m_pos, back, rowid);
        rememberDefaults(mask, back);
    }
}

// Only the columns that were set are named in the INSERT, so that the database gives the others
// their defaults. The edit ends only after the row is in, so a refused insert leaves it pending.
void Recordset::insertCurrent()
{
    sqlite3 *db = m_cnn->handle();
    const int table = std::as_const(m_cols)[0].tableNo;
    const QVector<Value> &buffer = m_buffer;
    QVector<int> back; // the columns not written: their defaults are read back
    const QByteArray mask = insertMask(table, back);
    const char *written = mask.constData();
    sqlite3_stmt *stmt = m_cnn->prepare(insertText(mask));
    // the text has one mark per written column, in their order: each is bound straight from the
    // edit buffer
    int mark = 0;
    for (int i = 0; i < m_visible; ++i)
        if (written[i] == '1')
            Connection::bindValue(stmt, ++mark, buffer[i]);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    // SQLite returns this detailed code only on a connection with extended result codes switched
    // on.
    if (rc == SQLITE_CONSTRAINT_FOREIGNKEY) {
        // the row it hangs from is gone: another copy deleted it since it was read
        QVector<int> scritte;
        for (int i = 0; i < m_visible; ++i)
            if (written[i] == '1')
                scritte << i;
        // Throws a conflict when it finds the missing parent; when it returns, the database's own
        // error is thrown below.
        genitoreMancante(scritte);
    }
    if (rc != SQLITE_DONE)
        m_cnn->throwError(rc);
    // Read before any other statement runs, because another insert on this connection would
    // replace the number.
    const qint64 rowid = sqlite3_last_insert_rowid(db);
    // the written columns keep the values just bound
    for (int i = 0; i < m_visible; ++i)
        if (written[i] == '1')
            m_rows.set(m_pos, i, buffer[i]);
    setRowid(m_pos, table, rowid);
    m_edit = EditMode::None;
    m_added = m_pos;
    if (!back.isEmpty())
        takeDefaults(mask, back, rowid);
}

// Gives the columns to write in ascending order. A column set to the value it already holds is
// left out, so saving a form nobody changed writes nothing. Those to be written only if the row
// still holds them as read also go to normali.
QVector<int> Recordset::changedColumns(QVector<int> &normali) const
{
    QVector<int> changed;
    for (int i = 0; i < m_visible; ++i)
        if (m_dirty[i] && m_buffer[i] != m_rows.value(m_pos, i))
            changed << i;
    // The values changed in earnest, each written whole: a quantity changed carries its unit, and
    // the unit its quantity. What is left is a unit never stored written as kilograms, the form's
    // way of showing it: written only where the row still holds it as read.
    QVector<int> veri;
    for (int i : std::as_const(changed))
        if (!valoriuniti::uguali(std::as_const(m_cols)[i].origin, m_buffer[i], m_rows.value(m_pos, i)))
            veri << i;
    // Brings in the partners of each value: with a quantity in column 2 and its unit in column 3,
    // a change to 2 alone gives {2, 3}.
    veri = conValoriUniti(veri);
    for (int i : std::as_const(changed))
        if (!veri.contains(i))
            normali << i;
    // The two lists share no column; sorting restores the ascending order that prepareReread
    // needs.
    changed = veri + normali;
    std::sort(changed.begin(), changed.end());
    return changed;
}

// Writes the changed columns that belong to the table of column first. The stored row is checked
// before the UPDATE, and a conflict throws with nothing written to this table. Columns that
// rowHolds adds to lasciate are passed over, which keeps the other copy's value.
void Recordset::updateTable(int first, const QVector<int> &changed, const QVector<int> &normali,
                            QVector<int> &lasciate)
{
    const int table = std::as_const(m_cols)[first].tableNo;
    QVector<int> cols;
    for (int j : changed)
        if (std::as_const(m_cols)[j].tableNo == table)
            cols << j;
    const Value rowid = m_rows.value(m_pos, std::as_const(m_cols)[first].rowidCol);
    Scontro scontro;
    if (!rowHolds(cols, rowid, scontro, normali, &lasciate))
        throw ConflittoSalvataggio({scontro}, kRecordsetSource);
    QByteArray mask(m_visible, '0');
    QList<Value> values;
    QVector<int> scritte;
    for (int j : std::as_const(cols)) {
        if (lasciate.contains(j))
            continue;
        mask[j] = '1';
        scritte << j;
        values << m_buffer[j];
    }
    // Everything was left to the other copy, and an UPDATE with nothing to set is not valid SQL.
    if (scritte.isEmpty())
        return;
    // Last, because the mark of the WHERE clause follows those of the SET list.
    values << rowid;
    // The columns in the mask are all of one table, so the mask settles the table as well.
    QString &sql = m_layout->updateSql[mask];
    if (sql.isEmpty()) {
        QStringList sets;
        for (int j : std::as_const(scritte))
            sets << quoted(std::as_const(m_cols)[j].origin) + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                  .arg(quoted(std::as_const(m_cols)[first].table), sets.join(QStringLiteral(", ")));
    }
    sqlite3_stmt *stmt = m_cnn->prepare(sql);
    m_cnn->bind(stmt, values);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        m_cnn->throwError(rc);
}

// Reads back only the columns written, table by table. A table whose columns were all left to the
// other copy finds none in written, so rid stays -1 and it is skipped.
void Recordset::readBackWritten(const QVector<int> &tables, const QVector<int> &written)
{
    for (int table : tables) {
        QVector<int> cols;
        int rid = -1;
        for (int i : written) {
            if (std::as_const(m_cols)[i].tableNo == table) {
                cols << i;
                rid = std::as_const(m_cols)[i].rowidCol;
            }
        }
        if (rid >= 0)
            readBack(m_pos, cols, qint64(m_rows.value(m_pos, rid).toDouble()));
    }
}

// Saves the changes to an existing row, one UPDATE for each table of a join. The rows in memory
// change only after the commit, so a conflict or an error leaves the values as read and the edit
// pending.
void Recordset::updateCurrent()
{
    QVector<int> normali;
    QVector<int> changed = changedColumns(normali);
    if (changed.isEmpty()) {
        m_edit = EditMode::None;
        return;
    }
    QVector<int> done;
    QVector<int> lasciate; // units another copy changed meanwhile: its value stays
    // Opened before the first check, so that the comparison in rowHolds and the UPDATE after it
    // see the same state of the row, and the tables of a join are saved together.
    Transaction guard(*m_cnn);
    for (int i : std::as_const(changed)) {
        const int table = std::as_const(m_cols)[i].tableNo;
        // The first changed column of a table has already dealt with all the others of that table.
        if (done.contains(table))
            continue;
        done << table;
        updateTable(i, changed, normali, lasciate);
    }
    // These were not written, so the set goes on holding the value it read rather than the one in
    // the buffer.
    for (int j : std::as_const(lasciate))
        changed.removeAll(j);
    guard.commit();
    for (int i : std::as_const(changed))
        m_rows.set(m_pos, i, m_buffer[i]);
    m_edit = EditMode::None;
    // The columns written are read again (what the database made of the values). The others keep
    // what this set read: the form that shows the row still holds those values, so a later save
    // that assigns them again writes nothing, and a change of one of them that another copy made
    // meanwhile is found by the next update that changes it, never overwritten.
    readBackWritten(done, changed);
}

// Adds to cols the other columns of each value they belong to, in ascending order and without
// repeats. With valore {-1, 1, 1}, cols {2} becomes {1, 2}.
QVector<int> Recordset::conValoriUniti(const QVector<int> &cols) const
{
    const QVector<int> &valore = m_layout->valore;
    QVector<int> out;
    for (int i = 0; i < m_visible; ++i) {
        const bool scritta = cols.contains(i);
        const bool unita = !scritta && valore[i] >= 0 && std::any_of(cols.begin(), cols.end(), [&](int c) {
            return valore[c] == valore[i];
        });
        if (scritta || unita)
            out << i;
    }
    return out;
}

// Whether the row with that rowid still holds, in the columns `cols` (all of one base table), the
// values this recordset read, or already the values about to be written (another copy wrote the same,
// which this write overwrites with nothing else): false when a column holds a third value, or the row
// is gone. The columns of one value (a quantity and its unit) compare as one: they hold all of it as
// read, or all of it as written.
bool Recordset::rowHolds(const QVector<int> &cols, const Value &rowid, Scontro &scontro,
                         const QVector<int> &soloComeLette, QVector<int> *lasciate)
{
    sqlite3_stmt *stmt = prepareReread(
        *m_cnn, m_layout->rereadSql, m_visible, cols, [&] { return rereadText(cols); }, rowid);
    const int rc = sqlite3_step(stmt);
    // per value (its first column, or the column itself): still as read, already as written
    QVector<int> valore;
    QHash<int, QPair<bool, bool>> valori;
    for (int j = 0; rc == SQLITE_ROW && j < cols.size(); ++j) {
        // Read by the same column type as the set's rows, so that a mere difference in storage
        // does not pass for a change.
        const Value stored = Connection::readColumn(stmt, j, std::as_const(m_cols)[cols[j]].type.type);
        if (soloComeLette.contains(cols[j])) {
            // written only while the row holds it as read
            if (!valoriuniti::uguali(std::as_const(m_cols)[cols[j]].origin, stored,
                                     m_rows.value(m_pos, cols[j])))
                *lasciate << cols[j];
            // Keeps the column out of the verdict below: a difference here makes the save skip it,
            // not fail.
            valore << -1;
            continue;
        }
        const int v = m_layout->valore[cols[j]] >= 0 ? m_layout->valore[cols[j]] : cols[j];
        valore << v;
        auto it = valori.find(v);
        // Both answers start as true, and each column of the value can only turn them false.
        if (it == valori.end())
            it = valori.insert(v, {true, true});
        const QString &colonna = std::as_const(m_cols)[cols[j]].origin;
        it->first = it->first && valoriuniti::uguali(colonna, stored, m_rows.value(m_pos, cols[j]));
        // The value has to match as a whole. Say 5 kg was read and 7 g is to be written, while the
        // row now holds 7 kg: the quantity is no longer as read and the unit is not as written, so
        // both answers are false and it is a conflict.
        it->second = it->second && valoriuniti::uguali(colonna, stored, m_buffer[cols[j]]);
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_cnn->throwError(rc);
    scontro = Scontro();
    scontro.tabella = std::as_const(m_cols)[cols[0]].table;
    if (rc != SQLITE_ROW) {
        // A missing row is reported as deleted, with no columns named.
        scontro.tipo = Scontro::Tipo::Eliminata;
        return false;
    }
    for (int j = 0; j < cols.size(); ++j) {
        if (valore[j] < 0)
            continue;
        const QPair<bool, bool> &v = valori[valore[j]];
        if (!v.first && !v.second)
            scontro.colonne << std::as_const(m_cols)[cols[j]].origin;
    }
    return scontro.colonne.isEmpty();
}

// Finds which parent row a refused insert lacked and throws a conflict naming the parent's table.
// It returns quietly when each key it can check has its parent.
void Recordset::genitoreMancante(const QVector<int> &scritte)
{
    const QString tabella = std::as_const(m_cols)[0].table;
    Recordset chiavi;
    chiavi.open(QStringLiteral("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?)"), *m_cnn,
                LockType::ReadOnly, {Value(tabella)});
    for (; !chiavi.eof(); chiavi.moveNext()) {
        const QString colonna = chiavi.field(1).toString();
        const int i = fieldIndex(colonna);
        // Only a key this insert filled in can be at fault, since a Null refers to no parent.
        if (i < 0 || !scritte.contains(i) || m_buffer[i].isNull() || m_buffer[i].isEmpty())
            continue;
        const QString genitore = chiavi.field(0).toString();
        // The list gives Null when the foreign key names no parent column. It then means the
        // parent's primary key, which is the rowid when that key is a single INTEGER column.
        const QString chiave =
            chiavi.field(2).isNull() ? QStringLiteral("rowid") : chiavi.field(2).toString();
        Recordset c;
        c.open(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(quoted(genitore), quoted(chiave)), *m_cnn,
               LockType::ReadOnly, {m_buffer[i]});
        if (c.eof()) {
            Scontro s;
            s.tipo = Scontro::Tipo::Eliminata;
            s.tabella = genitore;
            throw ConflittoSalvataggio({s}, kRecordsetSource);
        }
    }
}

// Brings the current row in line with the database, each table of a join by its own rowid. It
// accepts a row flagged as deleted, so that one whose deletion was rolled back can return to the
// set. A pending edit keeps its buffer.
void Recordset::resync()
{
    requireOpen();
    if (m_pos < 0 || m_pos >= rowCount())
        noCurrent();
    QVector<int> done;
    for (int i = 0; i < m_visible; ++i) {
        const Column &c = std::as_const(m_cols)[i];
        if (c.rowidCol < 0 || done.contains(c.tableNo))
            continue;
        done << c.tableNo;
        const Value rowid = m_rows.value(m_pos, c.rowidCol);
        // An outer join without a match, or a row not yet inserted, has no rowid to read by.
        if (rowid.isNull() || rowid.isEmpty())
            continue;
        QVector<int> cols;
        // Starting from i misses nothing, as i is the first column of its table.
        for (int j = i; j < m_visible; ++j)
            if (std::as_const(m_cols)[j].tableNo == c.tableNo)
                cols << j;
        const bool there = readBack(m_pos, cols, qint64(rowid.toDouble()));
        // the row of the set's own table (the one additions and deletions write) decides whether
        // the row belongs to the set
        if (c.tableNo != std::as_const(m_cols)[0].tableNo)
            continue;
        if (there && isDeleted(m_pos)) {
            m_deleted[size_t(m_pos)] = false;
            --m_deletedCount;
        } else if (!there && !isDeleted(m_pos)) {
            // Flagged, not removed, so that the places of the other rows and their bookmarks still
            // hold.
            m_deleted[size_t(m_pos)] = true;
            ++m_deletedCount;
            // The row last added is gone, as after its insert was rolled back, so the set returns
            // to where it stood before addNew.
            if (m_pos == m_added)
                m_pos = m_posBeforeAdd;
        }
    }
}

// The rowid of the current row in the first column's table. It answers -1 instead of throwing when
// there is no such row, when the row is deleted or still being added, or when the query carries no
// rowid.
qint64 Recordset::rowidCorrente() const
{
    if (!m_open || m_visible == 0 || m_pos < 0 || m_pos >= rowCount() || isDeleted(m_pos) ||
        m_edit == EditMode::Add)
        return -1;
    const int rid = std::as_const(m_cols)[0].rowidCol;
    if (rid < 0)
        return -1;
    const Value v = m_rows.value(m_pos, rid);
    return v.isNull() || v.isEmpty() ? -1 : qint64(v.toDouble());
}

// Asks the database and changes nothing in memory. The answer is also false when the current row
// has no rowid to ask by.
bool Recordset::rigaPresente()
{
    const qint64 rowid = rowidCorrente();
    if (rowid < 0)
        return false;
    sqlite3_stmt *stmt = m_cnn->prepare(
        QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(quoted(std::as_const(m_cols)[0].table)));
    m_cnn->bind(stmt, {Value(rowid)});
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_cnn->throwError(rc);
    return rc == SQLITE_ROW;
}

// Reads the set anew and returns to the same row, found by its rowid; in a join the first row with
// that rowid is taken. When it is not found the answer is false and the last row, if there is one,
// becomes current.
bool Recordset::requeryTenendoCorrente()
{
    const qint64 rowid = rowidCorrente();
    // Copied before requery, which replaces the rows in memory.
    QVector<Value> letti;
    if (rowid >= 0)
        for (int i = 0; i < m_cols.size(); ++i)
            letti << m_rows.value(m_pos, i);
    requery();
    for (moveFirst(); rowid >= 0 && !eof(); moveNext()) {
        if (rowidCorrente() != rowid)
            continue;
        // The row gets back the values read earlier, not the fresh ones. A change another copy
        // made in the meantime then still differs from them, and the next update of that column
        // meets it as a conflict.
        for (int i = 0; i < letti.size(); ++i)
            m_rows.set(m_pos, i, letti[i]);
        return true;
    }
    if (recordCount() > 0)
        moveLast();
    return false;
}

// The table that addNew and del write to; the text is empty on a closed set or when the first
// column is an expression.
QString Recordset::tabellaBase() const
{
    return m_visible > 0 ? std::as_const(m_cols)[0].table : QString();
}

// Reads the given columns of the current row again, so that the next update compares the stored
// row with these newer values. Columns outside the first column's table are ignored, and with
// nothing to read the answer is true. False means that the row is gone or has no rowid.
bool Recordset::rileggi(const QVector<int> &cols)
{
    requireCurrent();
    if (cols.isEmpty() || m_visible == 0)
        return true;
    const int table = std::as_const(m_cols)[0].tableNo;
    const int rid = std::as_const(m_cols)[0].rowidCol;
    // in the order of the set's columns, as every reading of some columns of a row
    QVector<int> proprie;
    for (int i = 0; i < m_visible; ++i)
        if (cols.contains(i) && std::as_const(m_cols)[i].tableNo == table)
            proprie << i;
    if (rid < 0 || proprie.isEmpty())
        return true;
    const Value rowid = m_rows.value(m_pos, rid);
    if (rowid.isNull() || rowid.isEmpty())
        return false;
    return readBack(m_pos, proprie, qint64(rowid.toDouble()));
}

// An edit of an existing row never touched m_rows, so dropping the buffer is enough to undo it. A
// row being added is the last one, as addNew appends it, and must be taken out again together with
// its flag.
void Recordset::cancelUpdate()
{
    requireOpen();
    if (m_edit == EditMode::Add) {
        m_rows.removeLastRow();
        m_deleted.pop_back();
        m_pos = m_posBeforeAdd;
    }
    m_edit = EditMode::None;
    m_buffer.clear();
    m_dirty.clear();
}

// Deletes from the first column's table only, even when the query joins others. The position stays
// on the flagged row, so the caller has to move before it reads a field again.
void Recordset::del()
{
    requireCurrent();
    if (m_lock != LockType::Optimistic || m_visible == 0 || std::as_const(m_cols)[0].rowidCol < 0)
        throw AppError(AppError::DbNotUpdatable,
                       QStringLiteral("Il Recordset corrente non supporta l'aggiornamento."),
                       kRecordsetSource);
    // The row never reached the database, so there is nothing to delete there.
    if (m_edit == EditMode::Add) {
        cancelUpdate();
        return;
    }
    // Changes pending on the row are dropped, so that the next move does not try to save them to a
    // deleted row.
    m_edit = EditMode::None;
    m_buffer.clear();
    m_dirty.clear();
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(std::as_const(m_cols)[0].table));
    m_cnn->execute(sql, {m_rows.value(m_pos, std::as_const(m_cols)[0].rowidCol)});
    // Flagged only after the DELETE has gone through; if it throws, the row stays in the set.
    m_deleted[size_t(m_pos)] = true;
    ++m_deletedCount;
}
