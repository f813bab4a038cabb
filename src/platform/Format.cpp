/*
 * Turns a stored value into display text under a pattern, picking one of three paths from the
 * characters in the pattern: placeholder mask, number, or date. The order of the tests matters,
 * since a pattern can hold characters of more than one kind. Numbers are first broken into decimal
 * digits and rounded as text, so that no binary arithmetic touches the result, and only then
 * dressed with separators, sign and the pattern's literal text. No state is kept between calls.
 * Counts and hexadecimal numbers have small formatters of their own that take no pattern.
 */
#include "Format.h"

#include "Conversions.h"

#include <algorithm>
#include <cmath>

namespace {

// A decimal number as digits and the position of the decimal point, for exact rounding.
struct Decimal
{
    bool negative = false;
    QByteArray digits; // without leading zeros, at least one digit
    // Digits "12345" with 1 mean 1.2345; digits "5" with -3 mean 0.0005.
    int pointPos = 0;  // number of digits before the decimal point (may be <= 0 or > size)
};

// Currency and Long values are read from their integers, so every digit is exact; any other type
// goes through a double.
Decimal decimalOf(const Value &v)
{
    Decimal r;
    if (v.type() == Value::Type::Currency) {
        qint64 raw = v.currencyValue().raw();
        r.negative = raw < 0;
        // Adding 1 before negating keeps the lowest qint64 in range, since its plain negation does
        // not fit; the 1 is given back in unsigned arithmetic.
        const quint64 a = r.negative ? quint64(-(raw + 1)) + 1 : quint64(raw);
        r.digits = QByteArray::number(a);
        // The raw integer counts ten-thousandths, so the last four digits are decimals: 12345
        // gives 1, that is 1.2345.
        r.pointPos = int(r.digits.size()) - 4;
        return r;
    }
    if (v.type() == Value::Type::Long) {
        const qint64 l = v.longValue();
        r.negative = l < 0;
        r.digits = QByteArray::number(l < 0 ? -l : l);
        r.pointPos = int(r.digits.size());
        return r;
    }
    const double d = v.toDouble();
    // The sign is kept apart and the digits come from the absolute value, which is why rounding
    // later works on the magnitude alone.
    r.negative = d < 0;
    // 15 significant digits, the precision the platform keeps when it formats a double
    const QByteArray e = QByteArray::number(std::fabs(d), 'e', 14); // d.ddddddddddddddde+XX
    const int ePos = int(e.indexOf('e'));
    // Drops the point after the first digit: 1234.5 prints as 1.23450000000000e+03, giving digits
    // 123450000000000 and, from exponent 3, a point position of 4. A double just under 1.005
    // becomes 1.00500000000000 here, so two decimals give 1.01.
    r.digits = e.left(1) + e.mid(2, ePos - 2);
    r.pointPos = e.mid(ePos + 1).toInt() + 1;
    return r;
}

// Digits of the integer part and of `decimals` decimals, rounded half away from zero.
void roundDecimal(const Decimal &d, int decimals, QByteArray &intPart, QByteArray &fracPart)
{
    // Build the full digit string aligned at the decimal point.
    QByteArray all;
    int point = d.pointPos;
    all = d.digits;
    // A number below 1 gets its missing zeros, one of them for the integer part: "5" at -3 becomes
    // "00005" with the point after the first digit.
    if (point <= 0) {
        all.prepend(QByteArray(1 - point, '0'));
        point = 1;
    }
    const int wanted = point + decimals;
    if (all.size() < wanted)
        all.append(QByteArray(wanted - all.size(), '0'));
    // The first dropped digit alone decides, as the digits after it cannot change a rounding by
    // halves on the magnitude.
    bool roundUp = all.size() > wanted && all[wanted] >= '5';
    all.truncate(wanted);
    if (roundUp) {
        int i = wanted - 1;
        while (i >= 0) {
            if (all[i] == '9') {
                all[i] = '0';
                --i;
            } else {
                all[i] = char(all[i] + 1);
                break;
            }
        }
        // The carry ran through every digit: 999.5 without decimals goes from 999 to 000, then
        // 1000, and the point moves right with the new digit.
        if (i < 0) {
            all.prepend('1');
            ++point;
        }
    }
    intPart = all.left(point);
    fracPart = all.mid(point);
    while (intPart.size() > 1 && intPart[0] == '0')
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = "0";
}

bool isNumericPattern(const QString &p)
{
    for (QChar c : p)
        if (c == u'0' || c == u'#')
            return true;
    return false;
}

bool isTextPattern(const QString &p)
{
    return p.contains(u'@') || p.contains(u'&');
}

QString formatNumber(const Value &v, const QString &fullPattern)
{
    // Sections: positive;negative;zero. Only the first two are looked at.
    const QStringList sections = fullPattern.split(u';');
    const Decimal d = decimalOf(v);
    QString pattern = sections.value(0);
    // A negative section replaces the automatic minus with its own text: -5 under "0;(0)" gives
    // "(5)". If that section is empty, the first one serves and the minus is added.
    bool useNegSection = d.negative && sections.size() > 1 && !sections[1].isEmpty();
    if (useNegSection)
        pattern = sections[1];

    // Split the pattern into prefix, number mask and suffix.
    int first = -1, last = -1;
    // The mask runs from the first placeholder to the last. A comma or point counts only once the
    // mask has begun, except a point directly before a placeholder, as in ".00", which opens it.
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'0' || c == u'#' || ((c == u',' || c == u'.') && first >= 0)) {
            if (first < 0)
                first = i;
            last = i;
        } else if (c == u'.' && first < 0 && i + 1 < pattern.size() &&
                   (pattern[i + 1] == u'0' || pattern[i + 1] == u'#')) {
            first = i;
            last = i;
        }
    }
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(last + 1);
    const QString mask = pattern.mid(first, last - first + 1);
    const int pointIdx = int(mask.indexOf(u'.'));
    const QString intMask = pointIdx >= 0 ? mask.left(pointIdx) : mask;
    const QString fracMask = pointIdx >= 0 ? mask.mid(pointIdx + 1) : QString();
    const bool grouping = intMask.contains(u',');
    const int minInt = int(intMask.count(u'0'));
    const int reqFrac = int(fracMask.count(u'0'));
    const int maxFrac = reqFrac + int(fracMask.count(u'#'));

    QByteArray ip, fp;
    roundDecimal(d, maxFrac, ip, fp);
    // Decimals asked for with # are dropped when they are trailing zeros, those asked for with 0
    // stay: 1.5 under "0.0##" is rounded to 500 and cut back to 5.
    while (fp.size() > reqFrac && fp.endsWith('0'))
        fp.chop(1);
    // With no 0 in the integer mask a zero integer part vanishes: 0.5 under "#.##" gives ",5".
    if (ip == "0" && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend('0');
    QString intStr = QString::fromLatin1(ip);
    // Runs after the zero padding, so padded zeros are grouped too: 5 under "0,000" gives "0.005".
    if (grouping && intStr.size() > 3) {
        QString g;
        const int n = intStr.size();
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                g += u'.';
            g += intStr[i];
        }
        intStr = g;
    }
    QString body = intStr;
    if (!fp.isEmpty())
        body += u',' + QString::fromLatin1(fp);
    auto allZeros = [](const QByteArray &digits) {
        return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
    };
    // Tested on the rounded digits, so that -0.001 under "0.00" shows "0,00" without a minus.
    const bool isZero = allZeros(ip) && allZeros(fp);
    QString sign;
    if (d.negative && !useNegSection && !isZero)
        sign = QStringLiteral("-");
    // The minus goes before the literal prefix: -5 under "EUR 0" gives "-EUR 5".
    return sign + prefix + body + suffix;
}

QString formatDate(const QDateTime &dt, const QString &p)
{
    QString out;
    const QDate d = dt.date();
    const QTime t = dt.time();
    int i = 0;
    const int n = p.size();
    bool lastWasHour = false;
    // Length of the run of one letter from the current position, in either case; each branch must
    // then advance by it.
    auto run = [&](QChar c) {
        int k = i;
        while (k < n && p[k].toLower() == c)
            ++k;
        return k - i;
    };
    while (i < n) {
        const QChar c = p[i].toLower();
        if (c == u'd') {
            const int len = run(u'd');
            out += len >= 2 ? QString::number(d.day()).rightJustified(2, u'0') : QString::number(d.day());
            i += len;
            lastWasHour = false;
        } else if (c == u'm') {
            const int len = run(u'm');
            // "mm" right after an hour means minutes
            const int value = lastWasHour ? t.minute() : d.month();
            out += len >= 2 ? QString::number(value).rightJustified(2, u'0') : QString::number(value);
            i += len;
            lastWasHour = false;
        } else if (c == u'y') {
            const int len = run(u'y');
            out += len >= 3 ? QString::number(d.year()).rightJustified(4, u'0')
                            : QString::number(d.year() % 100).rightJustified(2, u'0');
            i += len;
            lastWasHour = false;
        } else if (c == u'h') {
            const int len = run(u'h');
            out += len >= 2 ? QString::number(t.hour()).rightJustified(2, u'0') : QString::number(t.hour());
            i += len;
            lastWasHour = true;
        } else if (c == u'n') {
            const int len = run(u'n');
            out +=
                len >= 2 ? QString::number(t.minute()).rightJustified(2, u'0') : QString::number(t.minute());
            i += len;
            lastWasHour = false;
        } else if (c == u's') {
            const int len = run(u's');
            out +=
                len >= 2 ? QString::number(t.second()).rightJustified(2, u'0') : QString::number(t.second());
            i += len;
            lastWasHour = false;
        } else if (c == u'\\' && i + 1 < n) {
            out += p[i + 1];
            i += 2;
        } else {
            out += p[i];
            // Only a colon keeps the hour in mind: in "hh:mm" the second part is minutes, while in
            // "hh mm" the blank makes it the month.
            if (p[i] != u':')
                lastWasHour = lastWasHour && p[i] == u':';
            ++i;
        }
    }
    return out;
}

// The signs !, > and < are taken out wherever they stand, and the last of > and < wins. Without !
// the placeholders fill from the right: "12" under "@@@@" gives two blanks and then 12. Where the
// text runs out, @ leaves a blank and & nothing.
QString formatText(const QString &text, const QString &pattern)
{
    bool leftToRight = false;
    int caseMode = 0; // 1 upper, -1 lower
    QString p;
    for (QChar c : pattern) {
        if (c == u'!')
            leftToRight = true;
        else if (c == u'>')
            caseMode = 1;
        else if (c == u'<')
            caseMode = -1;
        else
            p += c;
    }
    QString s = caseMode > 0 ? text.toUpper() : caseMode < 0 ? text.toLower() : text;
    if (leftToRight) {
        int si = 0;
        QString result;
        for (QChar c : p) {
            if (c == u'@' || c == u'&') {
                if (si < s.size())
                    result += s[si++];
                else if (c == u'@')
                    result += u' ';
            } else {
                result += c;
            }
        }
        // characters beyond the placeholders are kept at the end
        if (si < s.size())
            result += s.mid(si);
        return result;
    }
    // right to left
    QString result;
    int si = int(s.size()) - 1;
    for (int i = int(p.size()) - 1; i >= 0; --i) {
        const QChar c = p[i];
        if (c == u'@' || c == u'&') {
            if (si >= 0)
                result.prepend(s[si--]);
            else if (c == u'@')
                result.prepend(u' ');
        } else {
            result.prepend(c);
        }
    }
    // Characters left over go in front, so nothing is lost: "1234" under "@@" stays "1234".
    if (si >= 0)
        result.prepend(s.left(si + 1));
    return result;
}

} // namespace

QString conteggio(qint64 n)
{
    // Negating in unsigned arithmetic also holds for the lowest qint64.
    QString cifre = QString::number(n < 0 ? quint64(0) - quint64(n) : quint64(n));
    // Working from the right keeps the positions still to come valid: 1234567 gets a point at 4,
    // then at 1, giving 1.234.567.
    for (qsizetype i = cifre.size() - 3; i > 0; i -= 3)
        cifre.insert(i, u'.');
    return n < 0 ? u'-' + cifre : cifre;
}

QString formatValue(const Value &v, const QString &pattern)
{
    if (v.isNull() || v.isEmpty())
        return QString();
    if (pattern.isEmpty())
        return v.toString();
    // Tested before the numeric pattern, so a mask that also holds 0 or # treats them as literal
    // characters.
    if (isTextPattern(pattern))
        return formatText(v.toString(), pattern);
    if (isNumericPattern(pattern)) {
        // Text that does not read as a number comes back unchanged instead of being forced into
        // the mask.
        if (v.type() == Value::Type::Text && !conv::isNumeric(v))
            return v.textValue();
        // A date under a numeric pattern is formatted as the number it converts to.
        if (v.type() == Value::Type::Date)
            return formatNumber(Value(v.toDouble()), pattern);
        return formatNumber(v, pattern);
    }
    // date pattern
    if (v.type() == Value::Type::Date || conv::isDate(v))
        return formatDate(v.toDate(), pattern);
    if (v.isNumber())
        return formatDate(v.toDate(), pattern);
    return v.toString();
}

QString hexString(qint64 n)
{
    // Narrowing to 32 bits first makes -1 come out as FFFFFFFF; numbers from zero up keep their
    // full width, so 4294967296 gives 100000000.
    if (n < 0)
        return QString::number(quint32(qint32(n)), 16).toUpper();
    return QString::number(quint64(n), 16).toUpper();
}
