/*
 * Steps through a query's rows one at a time, keeping the current row converted by the declared
 * types of its columns. The constructor already reads the first row, so a caller tests eof()
 * before reading fields and calls moveNext() to go on. The column maps are shared through the
 * catalogue, so names resolved in one pass serve later ones.
 */
#include "Righe.h"

#include "AppError.h"
#include "Connection.h"

#include <sqlite3.h>

Righe::Righe(Connection &cnn, Catalogo &catalogo, const QString &sql, const QList<Value> &params)
    : m_stmt(cnn.prepare(sql))
{
    std::shared_ptr<Colonne> &cols = catalogo[sql];
    if (!cols) {
        cols = std::make_shared<Colonne>();
        const int n = sqlite3_column_count(m_stmt);
        for (int i = 0; i < n; ++i) {
            cols->types << int(fieldTypeFromDecl(sqlite3_column_decltype(m_stmt, i)).type);
            const QString name = QString::fromUtf8(sqlite3_column_name(m_stmt, i)).toLower();
            // With duplicate names the first column wins: for "a.ID, b.id" the entry "id" stays 0.
            if (!cols->lower.contains(name))
                cols->lower.insert(name, i);
        }
    }
    m_cols = cols;
    m_row.resize(m_cols->types.size());
    // SQLite refuses to bind to a statement that was stepped and not reset.
    sqlite3_reset(m_stmt);
    cnn.bind(m_stmt, params);
    leggi();
}

Righe::~Righe()
{
    sqlite3_reset(m_stmt);
}

void Righe::leggi()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        for (int i = 0; i < m_row.size(); ++i)
            m_row[i] = Connection::readColumn(m_stmt, i, FieldType(m_cols->types[i]));
        return;
    }
    // From here m_row keeps the values of the last row read. The reset comes before the throw
    // because a throw out of the constructor skips the destructor.
    m_eof = true;
    Connection::reportStatement(m_stmt);
    sqlite3_reset(m_stmt);
    if (rc != SQLITE_DONE)
        throw AppError(AppError::DbUnspecified, QString::fromUtf8(sqlite3_errstr(rc)),
                       QStringLiteral("Righe"));
}

void Righe::moveNext()
{
    if (!m_eof)
        leggi();
}

int Righe::fieldIndex(const QString &name) const
{
    const auto it = m_cols->exact.constFind(name);
    if (it != m_cols->exact.constEnd())
        return it.value();
    const int i = m_cols->lower.value(name.toLower(), -1);
    // A missing name is not stored.
    if (i >= 0)
        m_cols->exact.insert(name, i);
    return i;
}

const Value &Righe::field(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw AppError(
            AppError::DbItemNotFound,
            QStringLiteral("Impossibile trovare l'elemento nell'insieme corrispondente al nome o al "
                           "numero richiesto (%1).")
                .arg(name),
            QStringLiteral("Righe"));
    return m_row[i];
}

const Value &Righe::field(const char *name) const
{
    const auto it = m_cols->literal.constFind(name);
    if (it != m_cols->literal.constEnd())
        return m_row[it.value()];
    // Throws for an unknown name, so -1 never enters the literal map.
    const Value &v = field(QString::fromLatin1(name));
    m_cols->literal.insert(name, fieldIndex(QString::fromLatin1(name)));
    return v;
}
