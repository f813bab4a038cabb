#include "IniFile.h"

#include "Cp1252.h"
#include "FileWrite.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstring>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// The longest line kept. The program writes none longer than a path; a longer line is garbage, passed
// over whole without being held in memory, and its key reads as missing.
constexpr qsizetype kMaxLine = 64 * 1024;

// What reading a file's lines found out about it.
struct Forma
{
    bool exists = false;
    bool utf8 = false; // it starts with a UTF-8 byte-order mark (an editor may save it so)
    bool crlf = false; // a line ends with CR LF
    bool lf = false;   // a line ends with LF
};

// Hands each line of the file (its end taken off, decoded) to `line`, which answers false to stop. A
// file that starts with a UTF-8 byte-order mark is read as UTF-8; any other file is in the Windows-1252
// code page. CR LF, LF and CR alone end a line. The file is read a block at a time.
template <typename OnLine> Forma eachLine(const QString &path, OnLine &&line)
{
    Forma forma;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return forma;
    forma.exists = true;
    QByteArray current;
    bool garbage = false; // the line in progress is longer than any kept
    bool started = false; // bytes of a line after the last line end
    bool afterCr = false; // the last line ended with a CR: an LF that follows belongs to it
    bool first = true;    // the first bytes of the file: a byte-order mark?
    auto take = [&](const char *from, qsizetype n) {
        if (n > 0)
            started = true;
        if (garbage || n == 0)
            return;
        if (current.size() + n > kMaxLine) {
            garbage = true;
            current = QByteArray();
            return;
        }
        current.append(from, n);
    };
    auto end = [&]() {
        bool goOn = true;
        if (!garbage)
            goOn = line(forma.utf8 ? QString::fromUtf8(current) : cp1252::decode(current));
        current.clear();
        garbage = false;
        started = false;
        return goOn;
    };
    char block[64 * 1024];
    qint64 n;
    while ((n = f.read(block, sizeof block)) > 0) {
        const char *p = block;
        const char *stop = block + n;
        if (first) {
            first = false;
            if (n >= kUtf8Bom.size() && QByteArray::fromRawData(block, kUtf8Bom.size()) == kUtf8Bom) {
                forma.utf8 = true;
                p += kUtf8Bom.size();
            }
        }
        if (afterCr && p < stop) {
            afterCr = false;
            if (*p == '\n') {
                forma.crlf = true;
                ++p;
            }
        }
        while (p < stop) {
            const auto *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(stop - p)));
            const auto *cr = static_cast<const char *>(std::memchr(p, '\r', size_t((lf ? lf : stop) - p)));
            const char *brk = cr ? cr : lf;
            if (!brk) {
                take(p, stop - p);
                break;
            }
            take(p, brk - p);
            if (!end())
                return forma;
            p = brk + 1;
            if (*brk == '\n') {
                forma.lf = true;
            } else if (p == stop) {
                afterCr = true;
            } else if (*p == '\n') {
                forma.crlf = true;
                ++p;
            }
        }
    }
    if (started || !current.isEmpty())
        end();
    return forma;
}

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimBlanks(const QString &s)
{
    int b = 0, e = int(s.size());
    while (b < e && isSpaceOrTab(s[b]))
        ++b;
    while (e > b && isSpaceOrTab(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// The name of a section header line, or a null string when the line is not one.
QString sectionName(const QString &line)
{
    const QString t = trimBlanks(line);
    if (!t.startsWith(u'['))
        return QString();
    const int close = int(t.indexOf(u']'));
    if (close < 0)
        return QString();
    return trimBlanks(t.mid(1, close - 1));
}

bool splitKey(const QString &line, QString *key, QString *value)
{
    const QString t = trimBlanks(line);
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'['))
        return false;
    const int eq = int(t.indexOf(u'='));
    if (eq < 0)
        return false;
    *key = trimBlanks(t.left(eq));
    if (value)
        *value = trimBlanks(t.mid(eq + 1));
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString IniFile::read(const QString &section, const QString &key, const QString &defValue) const
{
    bool inSection = false;
    bool found = false;
    QString value;
    const Forma forma = eachLine(m_path, [&](const QString &line) {
        const QString sec = sectionName(line);
        if (!sec.isNull()) {
            if (inSection)
                return false; // only the first section of that name counts
            inSection = sameName(sec, section);
            return true;
        }
        QString k, v;
        if (inSection && splitKey(line, &k, &v) && sameName(k, key)) {
            if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
                v = v.mid(1, v.size() - 2);
            value = v.left(MaxValueLength);
            found = true;
            return false;
        }
        return true;
    });
    return forma.exists && found ? value : defValue;
}

qint32 IniFile::readInt(const QString &section, const QString &key, qint32 defValue) const
{
    static const QString missing = QStringLiteral("\x01missing\x01");
    const QString v = read(section, key, missing);
    if (v == missing)
        return defValue;
    int i = 0;
    bool neg = false;
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) {
        neg = v[i] == u'-';
        ++i;
    }
    qint64 n = 0;
    bool any = false;
    while (i < v.size() && v[i] >= u'0' && v[i] <= u'9') {
        n = n * 10 + (v[i].unicode() - '0');
        // a number beyond the 32-bit range is no reading of the value: never wrapped
        if (n > (neg ? 0x80000000LL : 0x7FFFFFFFLL))
            return defValue;
        any = true;
        ++i;
    }
    if (!any)
        return 0;
    return qint32(neg ? -n : n);
}

bool IniFile::write(const QString &section, const QString &key, const QString &value, QString *error) const
{
    // A line break would start a line of its own (a section or a key of someone's choosing); a
    // "]" ends a section name and a "=" a key name.
    auto breaksLine = [](const QString &s) { return s.contains(u'\r') || s.contains(u'\n'); };
    if (breaksLine(section) || breaksLine(key) || breaksLine(value) || section.contains(u']') ||
        key.contains(u'=') || trimBlanks(key).isEmpty() || key.startsWith(u'[') || key.startsWith(u';'))
        return false;
    QStringList lines;
    const Forma forma = eachLine(m_path, [&lines](const QString &line) {
        lines.append(line);
        return true;
    });
    // A value that a reading would give back otherwise is not written: one longer than a reading
    // gives, a letter that the code page of the file does not have (it would come back as "?").
    if (value.size() > MaxValueLength) {
        if (error)
            *error = QStringLiteral("il valore è lungo %1 caratteri, oltre i %2 che il file può contenere.")
                         .arg(value.size())
                         .arg(MaxValueLength);
        return false;
    }
    if (!forma.utf8) {
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (cp1252::canEncode(value[i]))
                continue;
            if (error) {
                const qsizetype n = value[i].isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
                *error = QStringLiteral("il valore contiene il carattere \"%1\", che la codifica del file "
                                        "(Windows-1252) non può contenere.")
                             .arg(value.mid(i, n));
            }
            return false;
        }
    }
    // Blanks at the ends of a value, and quotes around it, are taken off by a reading: such a value
    // is written between quotes, which a reading takes off and nothing more.
    const bool traVirgolette =
        !value.isEmpty() && (isSpaceOrTab(value.front()) || isSpaceOrTab(value.back()) ||
                             (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
                              value.back() == value.front()));
    const QString scritto = traVirgolette ? u'"' + value + u'"' : value;
    const QString newLine = key + u'=' + scritto;
    const QString eol = forma.crlf || !forma.lf ? QStringLiteral("\r\n") : QStringLiteral("\n");

    int secStart = -1; // index of the header line
    int secEnd = -1;   // index after the last non-blank line of the section
    for (int i = 0; i < lines.size(); ++i) {
        const QString sec = sectionName(lines[i]);
        if (!sec.isNull()) {
            if (secStart >= 0)
                break;
            if (sameName(sec, section)) {
                secStart = i;
                secEnd = i + 1;
            }
            continue;
        }
        if (secStart < 0)
            continue;
        if (!trimBlanks(lines[i]).isEmpty())
            secEnd = i + 1;
        QString k;
        if (splitKey(lines[i], &k, nullptr) && sameName(k, key)) {
            lines[i] = k + u'=' + scritto;
            secStart = -2; // done
            break;
        }
    }
    if (secStart == -1) {
        lines.append(u'[' + section + u']');
        lines.append(newLine);
    } else if (secStart >= 0) {
        lines.insert(secEnd, newLine);
    }

    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = filewrite::errorText(m_path, f);
        return false;
    }
    const QString text = lines.join(eol) + eol;
    const QByteArray out = forma.utf8 ? kUtf8Bom + text.toUtf8() : cp1252::encode(text);
    if (f.write(out) != out.size())
        f.cancelWriting(); // a write cut short: the earlier file stays
    return filewrite::commit(f, error);
}
