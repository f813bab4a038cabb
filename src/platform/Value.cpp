#include "Value.h"

#include "AppError.h"
#include "Conversions.h"

#include <cmath>
#include <limits>

namespace {

[[noreturn]] void throwNull()
{
    throw AppError(AppError::InvalidUseOfNull, QStringLiteral("Uso non valido di Null"));
}
[[noreturn]] void throwMismatch()
{
    throw AppError(AppError::TypeMismatch, QStringLiteral("Tipo non corrispondente"));
}
[[noreturn]] void throwOverflow()
{
    throw AppError(AppError::Overflow, QStringLiteral("Overflow"));
}

// Days between the platform's day zero (30/12/1899) and a date, with the time as a fraction.
double dateToSerial(const QDateTime &d)
{
    static const QDate zero(1899, 12, 30);
    const double days = double(zero.daysTo(d.date()));
    const double frac = d.time().msecsSinceStartOfDay() / 86400000.0;
    // Before day zero the time is still counted forward but its fraction is subtracted: 29/12/1899
    // 06:00 is day -1 and gives -1.25. serialToDate() reads it back by taking the fraction without
    // its sign.
    return days >= 0 ? days + frac : days - frac;
}

// The platform's dates run from 1 January 100 (serial -657434) to 31 December 9999 (serial
// 2958465 and a fraction); a serial outside them is an overflow. The time is kept to the second: a
// fraction that rounds to a whole day carries into the next day.
QDateTime serialToDate(double s)
{
    static const QDate zero(1899, 12, 30);
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(s >= -657434.0 && s < 2958466.0))
        throwOverflow();
    const double whole = std::trunc(s);
    const double frac = std::fabs(s - whole);
    qint64 days = qint64(whole);
    qint64 seconds = std::llround(frac * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
        // The carry can pass the last day even though the serial was in range: 2958465.999999
        // rounds to midnight of the day after.
        if (days > 2958465)
            throwOverflow();
    }
    const QDate d = zero.addDays(days);
    const QTime t = QTime::fromMSecsSinceStartOfDay(int(seconds) * 1000);
    return QDateTime(d, t, Qt::UTC);
}

} // namespace

void Value::setUtf8(const char *utf8, qsizetype n)
{
    // The held string is reused only when no other QString shares its data, since writing would
    // otherwise make a copy first, and when it has room for n characters.
    if (m_type == Type::Text && m_text.isDetached() && m_text.capacity() >= n) {
        qsizetype i = 0;
        // The whole text is checked before anything is written: only in ASCII is one byte one
        // character. Any other byte leaves the work to fromUtf8() below.
        while (i < n && quint8(utf8[i]) < 0x80)
            ++i;
        if (i == n) {
            m_text.resize(n);
            char16_t *out = reinterpret_cast<char16_t *>(m_text.data());
            for (i = 0; i < n; ++i)
                out[i] = char16_t(quint8(utf8[i]));
            return;
        }
    }
    m_type = Type::Text;
    m_text = QString::fromUtf8(utf8, n);
}

Value::Value(qint64 v)
{
    if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) {
        m_type = Type::Long;
        m_u.l = qint32(v);
    } else {
        m_type = Type::Double;
        // From 2147483648 upwards, and below -2147483648, the value is a Double, which is exact
        // only up to 2^53 in size.
        m_u.d = double(v);
    }
}

Value::Value(const QDateTime &v) : m_type(Type::Date)
{
    // The date and time are relabelled as UTC, not converted: 10:00 stays 10:00 whatever the time
    // zone of v, and no daylight saving change can shift it.
    m_u.ms = QDateTime(v.date(), v.time(), Qt::UTC).toMSecsSinceEpoch();
}

Value::Value(const QDate &v) : m_type(Type::Date)
{
    m_u.ms = QDateTime(v, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}

QString Value::toString() const
{
    switch (m_type) {
    case Type::Empty:
        return QString();
    case Type::Null:
        throwNull();
    case Type::Long:
        return QString::number(m_u.l);
    case Type::Double:
        return conv::doubleToString(m_u.d);
    case Type::Currency:
        return conv::currencyToString(currencyValue());
    case Type::Boolean:
        return m_u.b ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Date:
        return conv::dateToString(dateValue());
    case Type::Text:
        return m_text;
    }
    return QString();
}

double Value::toDouble() const
{
    switch (m_type) {
    case Type::Empty:
        return 0;
    case Type::Null:
        throwNull();
    case Type::Long:
        return m_u.l;
    case Type::Double:
        return m_u.d;
    case Type::Currency:
        return currencyValue().toDouble();
    case Type::Boolean:
        return m_u.b ? -1 : 0;
    case Type::Date:
        return dateToSerial(dateValue());
    case Type::Text: {
        // A number is tried before a date, so a text that can be read as both counts as the
        // number. toDate() tries them the other way round.
        const auto d = conv::parseNumber(m_text);
        if (d)
            return *d;
        const auto dt = conv::parseDate(m_text);
        if (dt)
            return dateToSerial(*dt);
        if (m_text.trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
            return -1;
        if (m_text.trimmed().compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
            return 0;
        throwMismatch();
    }
    }
    return 0;
}

qint32 Value::toLong() const
{
    if (m_type == Type::Long)
        return m_u.l;
    if (m_type == Type::Boolean)
        return m_u.b ? -1 : 0;
    if (m_type == Type::Currency) {
        // exact half-to-even on the fixed-point value
        const qint64 raw = m_u.c;
        // Division truncates toward zero, so a negative remainder is moved up to make q the floor.
        // -2.5 gives q = -2 and a remainder of minus half, then q = -3 and plus half; q is odd, so
        // it rounds up to -2. 2.5 has an even q and stays 2.
        qint64 q = raw / Currency::Scale;
        qint64 r = raw % Currency::Scale;
        if (r < 0) {
            r += Currency::Scale;
            --q;
        }
        if (r > Currency::Scale / 2 || (r == Currency::Scale / 2 && (q & 1)))
            ++q;
        // Checked after rounding, because 2147483647.5 is rounded up to a number that no longer
        // fits.
        if (q < std::numeric_limits<qint32>::min() || q > std::numeric_limits<qint32>::max())
            throwOverflow();
        return qint32(q);
    }
    const double d = toDouble();
    // The limits are uneven because halves go to the even number: -2147483648.5 becomes
    // -2147483648, which fits, while 2147483647.5 would become 2147483648. NaN fails the test and
    // overflows too.
    if (!(d >= -2147483648.5 && d < 2147483647.5))
        throwOverflow();
    return qint32(conv::roundHalfEven(d));
}

Currency Value::toCurrency() const
{
    switch (m_type) {
    case Type::Currency:
        return currencyValue();
    case Type::Long:
        return Currency::fromInt(m_u.l);
    case Type::Boolean:
        return Currency::fromInt(m_u.b ? -1 : 0);
    default:
        return Currency::fromDouble(toDouble());
    }
}

bool Value::toBool() const
{
    switch (m_type) {
    case Type::Empty:
        return false;
    case Type::Null:
        throwNull();
    case Type::Boolean:
        return m_u.b;
    case Type::Long:
        return m_u.l != 0;
    case Type::Currency:
        return m_u.c != 0;
    case Type::Text: {
        const QString t = m_text.trimmed();
        if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ||
            t.compare(QStringLiteral("Vero"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 ||
            t.compare(QStringLiteral("Falso"), Qt::CaseInsensitive) == 0)
            return false;
        // A text that is none of the four words must be a number; a date written as text is a
        // mismatch here.
        const auto d = conv::parseNumber(t);
        if (!d)
            throwMismatch();
        return *d != 0;
    }
    default:
        // Doubles and dates come here. A date is false only at midnight of 30/12/1899, whose
        // serial is 0.
        return toDouble() != 0;
    }
}

QDateTime Value::toDate() const
{
    switch (m_type) {
    case Type::Date:
        return dateValue();
    case Type::Null:
        throwNull();
    case Type::Text: {
        const auto dt = conv::parseDate(m_text);
        if (dt)
            return *dt;
        const auto d = conv::parseNumber(m_text);
        if (d)
            return serialToDate(*d);
        throwMismatch();
    }
    case Type::Empty:
        // Empty counts as 0, which is 30/12/1899 at midnight.
        return serialToDate(0);
    default:
        // Numbers are day serials: 2 gives 1 January 1900, and True, being -1, gives 29 December
        // 1899.
        return serialToDate(toDouble());
    }
}

bool operator==(const Value &a, const Value &b)
{
    if (a.m_type == b.m_type) {
        switch (a.m_type) {
        case Value::Type::Empty:
        case Value::Type::Null:
            return true;
        case Value::Type::Long:
            return a.m_u.l == b.m_u.l;
        case Value::Type::Double:
            return a.m_u.d == b.m_u.d;
        case Value::Type::Currency:
            return a.m_u.c == b.m_u.c;
        case Value::Type::Boolean:
            return a.m_u.b == b.m_u.b;
        case Value::Type::Date:
            return a.m_u.ms == b.m_u.ms;
        case Value::Type::Text:
            return a.m_text == b.m_text;
        }
    }
    if (a.isNumber() && b.isNumber()) {
        if (a.m_type == Value::Type::Currency || b.m_type == Value::Type::Currency) {
            // Without a Double the two are compared as Currency, in fixed point. With one they are
            // compared as doubles, since turning it into a Currency could round it and make
            // unequal values equal.
            if (a.m_type != Value::Type::Double && b.m_type != Value::Type::Double)
                return a.toCurrency() == b.toCurrency();
        }
        return a.toDouble() == b.toDouble();
    }
    // Values of different types that are not both numbers are unequal; no text is parsed to find a
    // match.
    return false;
}

// The names are string literals: they last as long as the program, and the caller must not free
// them.
const char *valueTypeName(Value::Type t)
{
    switch (t) {
    case Value::Type::Empty:
        return "Empty";
    case Value::Type::Null:
        return "Null";
    case Value::Type::Long:
        return "Long";
    case Value::Type::Double:
        return "Double";
    case Value::Type::Currency:
        return "Currency";
    case Value::Type::Boolean:
        return "Boolean";
    case Value::Type::Date:
        return "Date";
    case Value::Type::Text:
        return "Text";
    }
    return "?";
}
