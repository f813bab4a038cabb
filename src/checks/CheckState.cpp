/*
 * Reads column values of differing types as whole numbers or text, falling back to 0 or an empty
 * string where no conversion applies.
 */
#include "CheckState.h"

#include "AppError.h"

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
        // Tested before the cast, since NaN, infinity or 3e9 has no qint32 equivalent; such values
        // count as 0.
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
