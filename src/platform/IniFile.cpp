#include "IniFile.h"

#include "Cp1252.h"
#include "FileWrite.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// The file's lines. A file that starts with a UTF-8 byte-order mark (an editor may save it so) is
// read as UTF-8 and written back the same way; any other file is in the Windows-1252 code page.
QStringList readLines(const QString &path, bool *exists, QString *eol, bool *utf8 = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *exists = false;
        return {};
    }
    *exists = true;
    QByteArray data = f.readAll();
    if (eol)
        *eol = data.contains("\r\n") || !data.contains('\n') ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const bool bom = data.startsWith(kUtf8Bom);
    if (utf8)
        *utf8 = bom;
    QString text = bom ? QString::fromUtf8(data.mid(kUtf8Bom.size())) : cp1252::decode(data);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimBlanks(const QString &s)
{
    int b = 0, e = int(s.size());
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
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
    bool exists = false;
    const QStringList lines = readLines(m_path, &exists, nullptr);
    if (!exists)
        return defValue;
    bool inSection = false;
    for (const QString &line : lines) {
        const QString sec = sectionName(line);
        if (!sec.isNull()) {
            if (inSection)
                break; // only the first section of that name counts
            inSection = sameName(sec, section);
            continue;
        }
        if (!inSection)
            continue;
        QString k, v;
        if (splitKey(line, &k, &v) && sameName(k, key)) {
            if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
                v = v.mid(1, v.size() - 2);
            return v.left(MaxValueLength);
        }
    }
    return defValue;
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
    bool exists = false;
    bool utf8 = false;
    QString eol = QStringLiteral("\r\n");
    QStringList lines = readLines(m_path, &exists, &eol, &utf8);
    const QString newLine = key + u'=' + value;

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
            lines[i] = k + u'=' + value;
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
    const QByteArray out = utf8 ? kUtf8Bom + text.toUtf8() : cp1252::encode(text);
    f.write(out);
    return filewrite::commit(f, error);
}
