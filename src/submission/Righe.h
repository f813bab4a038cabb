#pragma once

#include "Value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <memory>

class Connection;
struct sqlite3_stmt;

// A forward, read-only pass over the rows of a query, on the connection's prepared statements: the
// writer's reads, without the bookkeeping of an updatable recordset. The columns of a query text are
// described once (`Colonne`) and reused by every later pass over the same text.
class Righe
{
public:
    struct Colonne
    {
        QVector<int> types;                       // FieldType of each column
        QHash<QString, int> lower;                // lower-case name -> first column of that name
        mutable QHash<QString, int> exact;        // name as asked for -> column
        mutable QHash<const char *, int> literal; // a name given as a constant text -> column
    };
    using Catalogo = QHash<QString, std::shared_ptr<Colonne>>;

    Righe(Connection &cnn, Catalogo &catalogo, const QString &sql, const QList<Value> &params = {});
    ~Righe();
    Righe(const Righe &) = delete;
    Righe &operator=(const Righe &) = delete;

    bool eof() const { return m_eof; }
    void moveNext();
    // -1 when the query has no column of that name (case-insensitive).
    int fieldIndex(const QString &name) const;
    const Value &field(int index) const { return m_row[index]; }
    // Throws AppError when the query has no such column.
    const Value &field(const QString &name) const;
    // The same for a constant text, looked up once per query text by its address.
    const Value &field(const char *name) const;

private:
    void leggi();

    sqlite3_stmt *m_stmt;
    std::shared_ptr<Colonne> m_cols;
    QVector<Value> m_row;
    bool m_eof = false;
};
