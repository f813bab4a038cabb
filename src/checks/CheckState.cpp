#include "CheckState.h"

#include "AppError.h"
#include "Quantita.h"

#include <sqlite3.h>

#include <cmath>

qint32 leggiLong(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Long:
        return v.longValue();
    case Value::Type::Boolean:
        return v.boolValue() ? -1 : 0;
    case Value::Type::Double:
    case Value::Type::Currency: {
        const double d = v.type() == Value::Type::Double ? v.doubleValue() : v.currencyValue().toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 2e9)
            return 0;
        return qint32(std::lround(d));
    }
    default:
        return 0;
    }
}

QString leggiTesto(const Value &v)
{
    if (v.type() == Value::Type::Text)
        return v.textValue();
    if (v.isNull() || v.isEmpty())
        return QString();
    try {
        return v.toString();
    } catch (const AppError &) {
        return QString();
    }
}

RigheVerifica::RigheVerifica(CheckState &st, const QString &sql, const QList<Value> &params)
    : m_cnn(st.cnn()), m_stmt(m_cnn.prepare(sql))
{
    m_cnn.bind(m_stmt, params);
    const int n = sqlite3_column_count(m_stmt);
    m_types.resize(n);
    for (int i = 0; i < n; ++i)
        m_types[i] = fieldTypeFromDecl(sqlite3_column_decltype(m_stmt, i)).type;
    next();
}

RigheVerifica::~RigheVerifica()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void RigheVerifica::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return;
    m_eof = true;
    if (rc != SQLITE_DONE) {
        sqlite3_reset(m_stmt);
        m_cnn.throwError(rc);
    }
    Connection::reportStatement(m_stmt);
}

Value RigheVerifica::v(int col) const
{
    if (m_eof || col < 0 || col >= m_types.size())
        return Value::null();
    return Connection::readColumn(m_stmt, col, m_types[col]);
}

QString RigheVerifica::text(int col) const
{
    return leggiTesto(v(col));
}

qint32 RigheVerifica::lng(int col) const
{
    return leggiLong(v(col));
}

Currency RigheVerifica::kg(int col) const
{
    return inKg(v(col), v(col + 1));
}
