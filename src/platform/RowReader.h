#pragma once

#include "Value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class Connection;
struct sqlite3_stmt;
enum class FieldType : quint8;

// A forward, read-only pass over the rows of a query on the connection's prepared statement, without
// the bookkeeping of an updatable recordset. Columns are read by index or by name (without regard to
// case); a column is read from the statement the first time it is asked for in a row. The names and
// types of a statement's columns are worked out once and kept with the statement, so a name costs a
// lookup per query, not per row; so are the values a row is read into, which the next pass over the
// statement reads into again (a text into the string it held), without making them anew. Past the
// last row every column reads Null. The statement is the reader's own while it lives: any other use
// of the same text meanwhile runs on another statement. Throws AppError.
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
    // The same for a name in Latin-1 characters, found once per statement by its text (a buffer
    // reused for another name is another name). A pass reads a row's names in the same order row
    // after row, so the name after the last one found is tried first; any other is found by the
    // address it was given at, its text compared once.
    template <typename T,
              std::enable_if_t<std::is_same_v<T, const char *> || std::is_same_v<T, char *>, int> = 0>
    const Value &field(T name) const
    {
        if (m_nextLiteral < m_literal->size() &&
            std::strcmp((*m_literal)[m_nextLiteral].first.constData(), name) == 0)
            return field((*m_literal)[m_nextLiteral++].second);
        return fieldByText(name);
    }
    // The same for a name written as a literal: its characters and the NUL that ends them, a length
    // known when the program is compiled, are compared with the name expected next in one piece.
    template <std::size_t N> const Value &field(const char (&name)[N]) const
    {
        if (m_nextLiteral < m_literal->size()) {
            const QByteArray &next = (*m_literal)[m_nextLiteral].first;
            if (next.size() == qsizetype(N - 1) && std::memcmp(next.constData(), name, N) == 0)
                return field((*m_literal)[m_nextLiteral++].second);
        }
        return fieldByText(name);
    }

private:
    struct Columns;
    // The names asked for as Latin-1 texts: a copy of each text with its column, in the order first
    // asked for, so a name is found by its text wherever the caller keeps it.
    using Literals = std::vector<std::pair<QByteArray, int>>;

    const Value &fieldByText(const char *name) const;
    void step();
    [[noreturn]] void notFound(const QString &name) const;

    Connection &m_cnn;
    sqlite3_stmt *m_stmt;
    std::shared_ptr<Columns> m_cols;
    const FieldType *m_types = nullptr;    // each column's type, kept with the statement's columns
    Value *m_row = nullptr;                // the row's values, kept with the statement's columns
    quint32 *m_readIn = nullptr;           // the row number each value of m_row was read in
    int m_count = 0;                       // columns
    Literals *m_literal = nullptr;         // kept with the statement's columns
    mutable std::size_t m_nextLiteral = 0; // the name given as a constant text most likely asked for next
    quint32 m_rowNo = 1;
    bool m_eof = false;
};
