/*
 * Converts stored values for display and typed text for storage, so that callers need not test for
 * Null themselves.
 */
#include "NullValues.h"

QString nvlStr(const Value &v)
{
    if (v.isNull())
        return QString();
    return v.toString();
}

Value strToVar(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Value::null();
    return Value(t);
}

Currency nvlCur(const Value &v)
{
    if (v.isNull())
        return Currency();
    return v.toCurrency();
}
