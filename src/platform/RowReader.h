#pragma once

#include "Value.h"

#include <QList>
#include <QString>
#include <QVector>

#include <memory>

class Connection;
struct sqlite3_stmt;

// A forward, read-only pass over the rows of a query on the connection's prepared statement, without
// the bookkeeping of an updatable recordset. Columns are read by index or by name (without regard to
// case); a column is read from the statement the first time it is asked for in a row. The names and
// types of a statement's columns are worked out once and kept with the statement, so a name costs a
// lookup per query, not per row. Past the last row every column reads Null. The statement is the
// reader's own while it lives: any other use of the same text meanwhile runs on another statement.
// Throws AppError.
class RowReader
{
public:
    RowReader(Connection &cnn, const QString &sql, const QList<Value> &params = {});
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    bool eof() const { return m_eof; }
    void moveNext();
    int fieldCount() const;
    // Null for an index out of range.
    const Value &field(int index) const;
    // -1 when the query has no column of that name.
    int fieldIndex(const QString &name) const;
    // Throws AppError when the query has no column of that name.
    const Value &field(const QString &name) const;
    // The same for a name in Latin-1 characters, found once per statement by its text.
    const Value &field(const char *name) const;

private:
    struct Columns;

    void step();
    [[noreturn]] void notFound(const QString &name) const;

    Connection &m_cnn;
    sqlite3_stmt *m_stmt;
    std::shared_ptr<Columns> m_cols;
    mutable QVector<Value> m_row;
    mutable QVector<quint32> m_readIn; // the row number each cell of m_row was read in
    quint32 m_rowNo = 1;
    bool m_eof = false;
};
