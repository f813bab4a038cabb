#pragma once

#include "ColumnNames.h"
#include "Connection.h"
#include "RowStore.h"
#include "Value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

struct Scontro;

// A static, client-side recordset: every row of the query is fetched when it opens. With an
// optimistic lock its rows can be edited, added and deleted; each change is written at once
// with bound values, and an added row is read back with its new key.
class Recordset
{
public:
    enum class LockType { ReadOnly = 1, Optimistic = 3 };
    enum class EditMode { None, InProgress, Add };
    using Bookmark = qint32;

    // Lets `rs["Field"] = value` and `Value v = rs["Field"]` read like the platform's field access.
    class FieldRef
    {
    public:
        FieldRef(Recordset &rs, int index) : m_rs(rs), m_index(index) {}
        operator Value() const { return m_rs.field(m_index); }
        Value value() const { return m_rs.field(m_index); }
        FieldRef &operator=(const Value &v)
        {
            m_rs.setField(m_index, v);
            return *this;
        }
        FieldRef &operator=(const FieldRef &o) { return *this = o.value(); }

    private:
        Recordset &m_rs;
        int m_index;
    };

    Recordset() = default;
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    // Values are bound in order to the "?" marks of the text. Throws AppError.
    void open(const QString &sql, Connection &cnn, LockType lock = LockType::ReadOnly,
              const QList<Value> &params = {});
    void close();
    bool isOpen() const { return m_open; }
    void requery();

    bool eof() const;
    bool bof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    int recordCount() const;
    // 1-based position among the rows not deleted; -2 before the first, -3 after the last.
    int absolutePosition() const;
    Bookmark bookmark() const;
    void setBookmark(Bookmark b);

    int fieldCount() const { return m_visible; }
    QString fieldName(int index) const;
    int fieldIndex(const QString &name) const; // -1 when unknown
    Value field(int index) const;
    Value field(const QString &name) const;
    void setField(int index, const Value &v);
    void setField(const QString &name, const Value &v);
    FieldRef operator[](const QString &name) { return FieldRef(*this, checkedIndex(name)); }
    FieldRef operator[](int index) { return FieldRef(*this, index); }
    Value operator[](const QString &name) const { return field(name); }

    void addNew();
    void update();
    void cancelUpdate();
    // Reads the current row again from the database, after a transaction that wrote it rolled back.
    // A row that is no longer there (one the transaction added) leaves the set, and the set stands
    // again where it stood before the row was added; a row whose deletion was rolled back is back.
    void resync();
    void del();
    EditMode editMode() const { return m_edit; }
    // The rowid of the current row in the set's own table, -1 when there is none (no current row, a
    // row being added, a set without a table).
    qint64 rowidCorrente() const;
    // Whether the current row is still stored (another connection may have deleted it).
    bool rigaPresente();
    // Reads the rows again (another connection may have added or deleted some) and stands on the row
    // that was current, which keeps the values read before: what a window shows of it stays what the
    // set takes as read, so that a save still finds another copy's change of it. False when that row
    // is gone (the set then stands on its last row).
    bool requeryTenendoCorrente();
    // The table the set adds to and deletes from (its first column's); empty for an expression.
    QString tabellaBase() const;
    // The text and the values the set was opened with: another set opened on them reads the rows as
    // they are stored now.
    const QString &testo() const { return m_sql; }
    const QList<Value> &parametri() const { return m_params; }
    // The values of field `index` in every row of the set, as read (a row being added counts with the
    // values stored so far, none), without moving the current row.
    QVector<Value> valoriCampo(int index) const;
    // Reads the columns `cols` (indexes of fields of the set's own table) of the current row again,
    // what another connection may have written since, and takes them as read; the others stay as
    // read. False when the row is gone.
    bool rileggi(const QVector<int> &cols);

private:
    struct Column
    {
        QString name;
        QString table;  // base table, empty for expressions
        QString origin; // base column
        FieldTypeInfo type;
        int tableNo = -1;  // number of its base table in the query, -1 for expressions
        int rowidCol = -1; // index of the hidden rowid column of its table
    };

    // What a query's statement says of its columns, worked out once per prepared statement and
    // shared by every recordset opened on it, with the texts of the statements that write its rows.
    struct Layout
    {
        QVector<Column> cols; // visible columns first, then the hidden rowid columns
        int visible = 0;
        QVector<int> source; // column of cols -> column of the statement
        QVector<FieldType> types;
        // For each visible column, the first column of the value it holds together with others of
        // its table (see ValoriUniti.h), or -1 for a column that holds a value of its own.
        QVector<int> valore;
        int reprepared = 0; // times SQLite had compiled the statement anew when this was made
        ColumnNames names;  // by name and by table.column
        QHash<QByteArray, QString> insertSql;       // written columns -> INSERT text
        QHash<QByteArray, QString> updateSql;       // written columns -> UPDATE text
        QHash<QByteArray, QString> rereadSql;       // columns read back -> SELECT text
        QHash<QByteArray, QVector<Value>> defaults; // written columns -> what the others take

        static std::shared_ptr<Layout> of(sqlite3_stmt *stmt);
        bool fits(sqlite3_stmt *stmt) const;
    };

    static QString withRowids(const QString &sql, Connection &cnn);
    int checkedIndex(const QString &name) const;
    void load();
    void requireCurrent() const;
    void requireOpen() const;
    bool isDeleted(int row) const { return m_deleted[size_t(row)]; }
    int rowCount() const { return int(m_deleted.size()); }
    void implicitUpdate();
    Value coerce(const Column &c, const Value &v) const;
    QString rereadText(const QVector<int> &cols) const;
    bool readBack(int row, const QVector<int> &cols, qint64 rowid); // false: the row is gone
    // False with what clashed in `scontro` (its columns, or the row gone). The columns of
    // `soloComeLette` are no clash: those the row no longer holds as read go to `lasciate`.
    bool rowHolds(const QVector<int> &cols, const Value &rowid, Scontro &scontro,
                  const QVector<int> &soloComeLette, QVector<int> *lasciate);
    // After an insert that a foreign key refused: throws the conflict error naming the row it should
    // hang from, when another copy deleted that row; returns when no such row is missing.
    void genitoreMancante(const QVector<int> &scritte);
    // The columns `cols` with the other columns of the values they hold a part of.
    QVector<int> conValoriUniti(const QVector<int> &cols) const;
    void setRowid(int row, int tableNo, qint64 rowid);
    void rememberDefaults(const QByteArray &mask, const QVector<int> &back);
    // The steps of update(): the new row inserted, or the changed columns of the current row written.
    void insertCurrent();
    void updateCurrent();
    // The written columns of a new row of `table`, as a mask of '0' and '1' over the visible ones;
    // the others of its table go to `back`. Throws when a column of another table was given a value.
    QByteArray insertMask(int table, QVector<int> &back) const;
    // The INSERT text for the columns of `mask`, made once per layout.
    const QString &insertText(const QByteArray &mask);
    // The columns a new row did not write take what the table made of them: the defaults known for
    // `mask`, or what the row is read back to hold.
    void takeDefaults(const QByteArray &mask, const QVector<int> &back, qint64 rowid);
    // The columns of the current row to write, in order: the values changed in earnest with the rest
    // of the values they belong to, and in `normali` those written only where the row holds them as read.
    QVector<int> changedColumns(QVector<int> &normali) const;
    // The one UPDATE of the table of column `first` for its columns of `changed`, once the row is found
    // to hold what this set read; the units another copy changed meanwhile go to `lasciate`, unwritten.
    void updateTable(int first, const QVector<int> &changed, const QVector<int> &normali,
                     QVector<int> &lasciate);
    // The columns `written` of each of `tables` read again from the current row.
    void readBackWritten(const QVector<int> &tables, const QVector<int> &written);

    Connection *m_cnn = nullptr;
    QString m_sql;
    QString m_execSql;
    QList<Value> m_params;
    LockType m_lock = LockType::ReadOnly;
    bool m_open = false;

    std::shared_ptr<Layout> m_layout;
    QVector<Column> m_cols; // the layout's columns
    int m_visible = 0;
    RowStore m_rows;
    std::vector<bool> m_deleted;
    int m_deletedCount = 0;
    int m_pos = -1; // row index; -1 = BOF, rowCount() = EOF

    EditMode m_edit = EditMode::None;
    QVector<Value> m_buffer;
    QVector<bool> m_dirty;
    int m_posBeforeAdd = -1;
    int m_added = -1; // the row the last addition wrote
};
