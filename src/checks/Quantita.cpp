/*
 * Turns stored values of differing types into bounded fixed-point quantities, then converts,
 * compares and prints them. inKg builds on leggiQta, so unreadable input becomes 0 before any unit
 * is applied.
 */
#include "Quantita.h"

#include "AppError.h"
#include "Format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kMaxRaw = qint64(1000000000000) * Currency::Scale; // 10^12 units

Currency limita(qint64 raw)
{
    return Currency::fromRaw(std::clamp(raw, -kMaxRaw, kMaxRaw));
}

} // namespace

Currency leggiQta(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Currency:
        return limita(v.currencyValue().raw());
    case Value::Type::Long:
        return limita(qint64(v.longValue()) * Currency::Scale);
    case Value::Type::Double:
    case Value::Type::Text: {
        double d = 0;
        try {
            d = v.toDouble();
        } catch (const AppError &) {
            return Currency();
        }
        // Checked before the clamp, which would let a NaN through.
        if (!std::isfinite(d))
            return Currency();
        return Currency::fromDouble(std::clamp(d, -1e12, 1e12));
    }
    default:
        return Currency();
    }
}

Currency inKg(const Value &qta, const Value &umi)
{
    const Currency q = leggiQta(qta);
    qint32 unit = 0;
    if (umi.isNumber()) {
        try {
            unit = umi.toLong();
        } catch (const AppError &) {
            unit = 0;
        }
    }
    // only unit 2 is tonnes: a stored unit that is neither 1 nor 2 is read as kilograms, as the
    // forms, the prints and the submission writer read it
    if (unit != 2)
        return q;
    // Clamping before multiplying keeps the product from overflowing: 2 * 10^9 tonnes is first
    // held at 10^9, giving 10^12 kg.
    return limita(std::clamp(q.raw(), -kMaxRaw / 1000, kMaxRaw / 1000) * 1000);
}

bool valoriDiversi(Currency a, Currency b)
{
    if (a == b)
        return false;
    if (a.isZero())
        return true;
    const qint64 diff = a > b ? (a - b).raw() : (b - a).raw();
    // The first value is the base, so argument order matters: 100 against 105.1 differs (5.1%),
    // 105.1 against 100 does not (about 4.9%).
    const double quoziente = (Currency::fromRaw(diff) * 100).toDouble() / a.toDouble();
    return quoziente > 5;
}

QString formattaKg(Currency v)
{
    QString text = formatValue(Value(v), QStringLiteral("#,##0.000"));
    // The four characters are the separator and three zeros; 12.500 keeps its decimals.
    if (text.endsWith(QLatin1String("000")))
        text.chop(4);
    return text;
}
