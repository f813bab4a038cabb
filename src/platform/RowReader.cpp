#include "RowReader.h"

#include "ColumnNames.h"
#include "Connection.h"

#include <sqlite3.h>

#include <unordered_map>

struct RowReader::Columns
{
    QVector<FieldType> types;
    ColumnNames names;
    Literals literal;
    // each name of `literal` by the address it was last asked for at
    std::unordered_map<const char *, std::size_t> literalAt;
    // the row of the reader using the statement: the values and the row number each was read in
    std::vector<Value> row;
    std::vector<quint32> readIn;
    int reprepared = 0; // times SQLite had compiled the statement anew when this was made

    static int reprepares(sqlite3_stmt *stmt)
    {
        return sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    }

    explicit Columns(sqlite3_stmt *stmt) : reprepared(reprepares(stmt))
    {
        const int n = sqlite3_column_count(stmt);
        types.reserve(n);
        for (int i = 0; i < n; ++i) {
            types << fieldTypeFromDecl(sqlite3_column_decltype(stmt, i)).type;
            names.add(QString::fromUtf8(sqlite3_column_name(stmt, i)), i);
        }
        row.resize(size_t(n));
        readIn.resize(size_t(n));
    }
};

RowReader::RowReader(Connection &cnn, const QString &sql, const QList<Value> &params)
    : m_cnn(cnn), m_stmt(cnn.prepare(sql))
{
    sqlite3_reset(m_stmt);
    cnn.bind(m_stmt, params);
    step();
    // SQLite compiles the statement anew at its first step after a schema change, and its columns may
    // have changed with it
    std::shared_ptr<void> &kept = cnn.statementData(m_stmt, Connection::StatementUse::RowReader);
    m_cols = std::static_pointer_cast<Columns>(kept);
    if (!m_cols || m_cols->reprepared != Columns::reprepares(m_stmt)) {
        m_cols = std::make_shared<Columns>(m_stmt);
        kept = m_cols;
    }
    m_literal = &m_cols->literal;
    // the values of the last pass are kept, none of them read in this pass's rows
    m_count = int(m_cols->row.size());
    m_types = std::as_const(m_cols->types).constData();
    m_row = m_cols->row.data();
    m_readIn = m_cols->readIn.data();
    std::fill(m_cols->readIn.begin(), m_cols->readIn.end(), 0);
    m_rowNo = 1;
    // nothing above called out: no other use of the text can have taken the statement meanwhile
    cnn.setBusy(m_stmt, true);
}

RowReader::~RowReader()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_cnn.setBusy(m_stmt, false);
}

void RowReader::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        ++m_rowNo;
        return;
    }
    m_eof = true;
    Connection::reportStatement(m_stmt);
    sqlite3_reset(m_stmt);
    if (rc != SQLITE_DONE)
        m_cnn.throwError(rc);
}

void RowReader::moveNext()
{
    if (!m_eof)
        step();
    m_nextLiteral = 0; // a new row is read from its first name again
}

int RowReader::fieldCount() const
{
    return m_count;
}

const Value &RowReader::field(int index) const
{
    static const Value null = Value::null();
    if (m_eof || index < 0 || index >= m_count)
        return null;
    if (m_readIn[index] != m_rowNo) {
        Connection::readColumnInto(m_stmt, index, m_types[index], m_row[index]);
        m_readIn[index] = m_rowNo;
    }
    return m_row[index];
}

int RowReader::fieldIndex(const QString &name) const
{
    return m_cols->names.indexOf(name);
}

void RowReader::notFound(const QString &name) const
{
    ColumnNames::notFound(name, QStringLiteral("RowReader"));
}

const Value &RowReader::field(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        notFound(name);
    return field(i);
}

const Value &RowReader::fieldByText(const char *name) const
{
    // not the name expected next: the name last asked for at the same address, one of the other
    // names the statement was asked for, or a new one
    Literals &literal = *m_literal;
    auto &at = m_cols->literalAt;
    const auto seen = at.find(name);
    if (seen != at.end() && std::strcmp(literal[seen->second].first.constData(), name) == 0) {
        m_nextLiteral = seen->second + 1;
        return field(literal[seen->second].second);
    }
    for (std::size_t k = 0; k < literal.size(); ++k) {
        if (std::strcmp(literal[k].first.constData(), name) == 0) {
            at[name] = k;
            m_nextLiteral = k + 1;
            return field(literal[k].second);
        }
    }
    const QString text = QString::fromLatin1(name);
    const int i = fieldIndex(text);
    if (i < 0)
        notFound(text);
    literal.emplace_back(QByteArray(name), i);
    at[name] = literal.size() - 1;
    m_nextLiteral = literal.size();
    return field(i);
}
