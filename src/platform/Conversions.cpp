#include "Conversions.h"

#include "AppError.h"

#include <cmath>
#include <limits>

namespace conv {

namespace {

// Line breaks are not blanks here, so parseNumber refuses "12\n", while val skips leading line
// breaks with its own test.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

// Scans left to right with one index, copying what counts into `digits`. For example "- 1.234,5d2"
// becomes "1234.5e2" with `negative` set, and gives -123450.
std::optional<double> parseNumber(const QString &text)
{
    const int n = text.size();
    int i = 0;
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
        while (i < n && isBlank(text[i]))
            ++i;
    }
    QByteArray digits; // normalised form for strtod
    bool anyDigit = false;
    // Integer part with optional grouping points (the first character must be a digit or the comma).
    while (i < n) {
        const QChar c = text[i];
        // isDigit also accepts the digits of other scripts; the ASCII limit keeps the cast to char
        // exact.
        if (c.isDigit() && c.unicode() < 128) {
            digits.append(char(c.unicode()));
            anyDigit = true;
        } else if (c == u'.' && anyDigit) {
            // grouping separator: skipped
        } else {
            break;
        }
        ++i;
    }
    if (i < n && text[i] == u',') {
        // The fraction may stand without an integer part (",5" becomes ".5"). Grouping points are
        // no longer accepted from here, so "1,5.0" fails the end-of-text check.
        digits.append('.');
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            digits.append(char(text[i].unicode()));
            anyDigit = true;
            ++i;
        }
    }
    // A sign or a comma alone is not a number.
    if (!anyDigit)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        int j = i + 1;
        QByteArray exp("e");
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            exp.append(char(text[j].unicode()));
            ++j;
        }
        bool expDigit = false;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            exp.append(char(text[j].unicode()));
            expDigit = true;
            ++j;
        }
        // An exponent letter without digits refuses the whole text ("12e"), whereas val drops the
        // letter and keeps 12.
        if (!expDigit)
            return std::nullopt;
        digits.append(exp);
        i = j;
    }
    while (i < n && isBlank(text[i]))
        ++i;
    // Anything left over after the trailing blanks makes the text invalid.
    if (i != n)
        return std::nullopt;
    bool ok = false;
    double d = digits.toDouble(&ok);
    // A well-formed number too large for a double, such as "1e999", is refused too and never comes
    // back as infinity.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return negative ? -d : d;
}

// Fills `parts` in the order day, month, year, hour, minute, second. The scan checks only the
// shape of the text; the calendar is left to QDate and QTime at the end, so 31/02/2024 gets
// through the scan and is refused there.
std::optional<QDateTime> parseDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int parts[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    int i = 0;
    const int n = t.size();
    int timeStart = -1;
    // date: d sep m sep y
    while (count < 3) {
        if (i >= n || !t[i].isDigit())
            return std::nullopt;
        int v = 0;
        int len = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            v = v * 10 + (t[i].unicode() - '0');
            ++i;
            // The digit limit also keeps `v` far from overflowing, however long the text is.
            if (++len > 4)
                return std::nullopt;
        }
        parts[count++] = v;
        if (count < 3) {
            // Each separator is checked by itself, so the two may differ, as in "1-2/2024".
            if (i >= n || !(t[i] == u'/' || t[i] == u'-' || t[i] == u'.'))
                return std::nullopt;
            ++i;
        } else if (len == 3) {
            // A three-digit year is neither the short nor the full form, so it is refused.
            return std::nullopt;
        } else if (len <= 2) {
            // two-digit years: 00-29 -> 2000s, 30-99 -> 1900s
            parts[2] += parts[2] < 30 ? 2000 : 1900;
        }
    }
    if (i < n) {
        if (!isBlank(t[i]))
            return std::nullopt;
        while (i < n && isBlank(t[i]))
            ++i;
        // The text was trimmed, so blanks after the date mean that something follows, and it must
        // be a time.
        timeStart = i;
    }
    if (timeStart >= 0) {
        int tc = 0;
        while (tc < 3 && i < n) {
            if (!t[i].isDigit())
                return std::nullopt;
            int v = 0;
            int len = 0;
            while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
                v = v * 10 + (t[i].unicode() - '0');
                ++i;
                if (++len > 2)
                    return std::nullopt;
            }
            parts[3 + tc++] = v;
            if (i < n) {
                if (t[i] != u':' && t[i] != u'.')
                    return std::nullopt;
                ++i;
            }
        }
        // An hour alone is not a time. With two fields the seconds keep their initial 0.
        if (tc < 2 || i != n)
            return std::nullopt;
    }
    const QDate date(parts[2], parts[1], parts[0]);
    const QTime time(parts[3], parts[4], parts[5]);
    // The century rule covers years of one or two digits only; a year below 100 written with four
    // digits, such as "0050", is refused here.
    if (!date.isValid() || !time.isValid() || parts[2] < 100)
        return std::nullopt;
    // UTC has no daylight saving changes, so every valid time of day exists and dateToString gets
    // back the same fields.
    return QDateTime(date, time, Qt::UTC);
}

// Empty counts as numeric but Date does not, although a date may look like a number to a caller.
bool isNumeric(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Empty:
    case Value::Type::Long:
    case Value::Type::Double:
    case Value::Type::Currency:
    case Value::Type::Boolean:
        return true;
    case Value::Type::Text:
        return parseNumber(v.textValue()).has_value();
    default:
        return false;
    }
}

bool isDate(const Value &v)
{
    if (v.type() == Value::Type::Date)
        return true;
    if (v.type() == Value::Type::Text)
        return parseDate(v.textValue()).has_value();
    return false;
}

double val(const QString &text)
{
    QByteArray s;
    const int n = text.size();
    int i = 0;
    auto skipBlanks = [&]() {
        while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
            ++i;
    };
    skipBlanks();
    if (i + 1 < n && text[i] == u'&' && (text[i + 1] == u'H' || text[i + 1] == u'h')) {
        i += 2;
        qint64 v = 0;
        bool any = false;
        while (i < n) {
            const int d = QChar(text[i]).isDigit() ? text[i].unicode() - '0'
                          : (text[i].toUpper() >= u'A' && text[i].toUpper() <= u'F')
                              ? text[i].toUpper().unicode() - 'A' + 10
                              : -1;
            if (d < 0)
                break;
            // The check that follows runs after each digit, so `v` is at most 32 bits wide before
            // the multiplication and cannot overflow qint64. Leading zeros do not count towards
            // the limit.
            v = v * 16 + d;
            // &H values fit 32 bits: more digits are an overflow, as in the platform
            if (v > 0xFFFFFFFFLL)
                throw AppError(AppError::Overflow, QStringLiteral("Overflow"));
            any = true;
            ++i;
        }
        if (!any)
            return 0;
        // signed, as in the platform
        if (v <= 0xFFFF)
            return double(qint16(quint16(v)));
        return double(qint32(quint32(v)));
    }
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        s.append(char(text[i].unicode()));
        ++i;
    }
    bool point = false;
    bool any = false;
    while (i < n) {
        const QChar c = text[i];
        // Blanks are skipped even between digits, so "1 2" reads as 12; a line break ends the
        // number.
        if (c == u' ' || c == u'\t') {
            ++i;
            continue;
        }
        if (c.isDigit() && c.unicode() < 128) {
            s.append(char(c.unicode()));
            any = true;
        } else if (c == u'.' && !point) {
            // Only the first point is taken; a second one ends the number, so "1.2.3" gives 1.2.
            s.append('.');
            point = true;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && any) {
            QByteArray e("e");
            int j = i + 1;
            if (j < n && (text[j] == u'+' || text[j] == u'-'))
                e.append(char(text[j++].unicode()));
            bool ed = false;
            while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
                e.append(char(text[j++].unicode()));
                ed = true;
            }
            // The exponent is gathered apart and added only if it has digits, so "12e" still gives
            // 12. Nothing is read after it.
            if (ed)
                s.append(e);
            break;
        } else {
            break;
        }
        ++i;
    }
    if (!any)
        return 0;
    bool ok = false;
    const double d = s.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

QString doubleToString(double d)
{
    // Negative zero compares equal to 0 as well, so it never prints as "-0".
    if (d == 0)
        return QStringLiteral("0");
    QString s = QString::number(d, 'g', 15);
    s.replace(u'e', u'E');
    s.replace(u'.', u',');
    return s;
}

QString currencyToString(Currency c)
{
    qint64 raw = c.raw();
    const bool neg = raw < 0;
    // Adding 1 before negating keeps the lowest qint64, whose opposite does not fit the type, from
    // overflowing.
    const quint64 a = neg ? quint64(-(raw + 1)) + 1 : quint64(raw);
    QString s = QString::number(a / Currency::Scale);
    quint64 frac = a % Currency::Scale;
    if (frac) {
        // Padding to four digits keeps the zeros after the comma: raw 10050 leaves 50, which
        // becomes "0050", then "005", and the result is "1,005".
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u',' + f;
    }
    return neg ? u'-' + s : s;
}

QString dateToString(const QDateTime &d)
{
    const QTime t = d.time();
    const QDate date = d.date();
    // 30/12/1899 stands for "no date": with a time, only the time is written. At midnight the date
    // is written after all, so a valid value never gives an empty text.
    const bool noDate = date == QDate(1899, 12, 30);
    const bool noTime = t == QTime(0, 0);
    QString s;
    if (!noDate || noTime)
        s = QStringLiteral("%1/%2/%3")
                .arg(date.day(), 2, 10, QChar(u'0'))
                .arg(date.month(), 2, 10, QChar(u'0'))
                .arg(date.year(), 4, 10, QChar(u'0'));
    if (!noTime) {
        if (!s.isEmpty())
            s += u' ';
        s += QStringLiteral("%1:%2:%3")
                 .arg(t.hour(), 2, 10, QChar(u'0'))
                 .arg(t.minute(), 2, 10, QChar(u'0'))
                 .arg(t.second(), 2, 10, QChar(u'0'));
    }
    return s;
}

// Floor makes the rule hold below zero too: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor -3, which
// is odd, so it gives -2. The rounded value must fit qint64, as the final cast requires.
qint64 roundHalfEven(double d)
{
    const double fl = std::floor(d);
    const double diff = d - fl;
    double r;
    if (diff > 0.5)
        r = fl + 1;
    else if (diff < 0.5)
        r = fl;
    else
        r = std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1;
    return qint64(r);
}

// Folding to lower case decides where the signs between "Z" and "a" fall: "_" sorts before "A",
// which is compared as "a". Accented letters are not folded, so "È" and "è" differ. When one text
// begins the other, the shorter comes first.
int compareNoCase(const QString &a, const QString &b)
{
    const int n = std::min(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace conv
