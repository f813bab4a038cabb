/*
 * Reads SQL text just far enough to rewrite it or to tell which columns its parameters fill,
 * without a full parser. skipQuoted() is the shared base: it steps over literals, quoted names and
 * comments, so that a word or a "?" inside them is not taken for code. rewriteBooleans() and
 * isBlankTail() walk the characters directly, while paramTargets() works on the tokens of
 * tokenize() and leaves a mark's column empty where the statement has a form it does not follow.
 * The functions keep no state between calls.
 */
#include "SqlText.h"

#include <QDateTime>
#include <QList>

#include <cstdio>

namespace sqltext {

namespace {

// Digits and the underscore count, so True1 or is_true is one word and does not match True.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The end of the literal, quoted name or comment that starts at i, or -1 when none starts there.
int skipQuoted(const QString &sql, int i)
{
    const int n = int(sql.size());
    const QChar c = sql[i];
    // In 'it''s' the doubled quote is passed as a pair, so the literal ends at the last quote. One
    // left open runs to the end of the text, as do an open bracket and an open comment.
    if (c == u'\'' || c == u'"' || c == u'`') {
        // literal or quoted name, with doubled quotes inside
        int j = i + 1;
        while (j < n) {
            if (sql[j] == c) {
                if (j + 1 < n && sql[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    if (c == u'[') {
        const int j = int(sql.indexOf(u']', i + 1));
        return j < 0 ? n : j + 1;
    }
    if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
        const int j = int(sql.indexOf(u'\n', i + 2));
        return j < 0 ? n : j + 1;
    }
    if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
        const int j = int(sql.indexOf(QLatin1String("*/"), i + 2));
        return j < 0 ? n : j + 2;
    }
    return -1;
}

// The end of the word that starts at i.
int wordEnd(const QString &sql, int i)
{
    while (i < int(sql.size()) && isWordChar(sql[i]))
        ++i;
    return i;
}

struct Token
{
    enum Kind { Word, Name, Literal, Mark, Punct } kind;
    QString text; // words and names without their quotes; the character of a punctuation mark
};

// The statement as tokens; blanks and comments dropped.
QList<Token> tokenize(const QString &sql)
{
    QList<Token> out;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const int end = skipQuoted(sql, i);
        if (end >= 0) {
            // A literal keeps its place as a token without its text, so 'a' || ? is not taken for
            // a mark alone. A comment matches neither branch and adds no token.
            if (c == u'\'')
                out.append({Token::Literal, QString()});
            else if (c == u'"' || c == u'`' || c == u'[')
                out.append({Token::Name, sql.mid(i + 1, std::max(0, end - i - 2))});
            i = end;
        } else if (isWordChar(c)) {
            const int j = wordEnd(sql, i);
            out.append({Token::Word, sql.mid(i, j - i)});
            i = j;
        } else if (c == u'?') {
            out.append({Token::Mark, QString()});
            ++i;
        } else {
            if (!c.isSpace())
                out.append({Token::Punct, QString(c)});
            ++i;
        }
    }
    return out;
}

// Only a bare word matches: a column quoted as [Where] is a Name and does not end a value as the
// keyword would.
bool isWord(const Token &t, const char *word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}
bool isPunct(const Token &t, char16_t c)
{
    return t.kind == Token::Punct && t.text.size() == 1 && t.text[0] == c;
}
bool isName(const Token &t)
{
    return t.kind == Token::Word || t.kind == Token::Name;
}

} // namespace

QString rewriteBooleans(const QString &sql)
{
    QString out;
    // Enough for the whole result: (-1) is as long as True, and 0 is shorter than False.
    out.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const int end = skipQuoted(sql, i);
        if (end >= 0) {
            out += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (isWordChar(c)) {
            const int j = wordEnd(sql, i);
            const QStringView word = QStringView(sql).mid(i, j - i);
            // A word right after a dot is a column of that name, as in t.True, and is copied
            // unchanged.
            const bool qualified = i > 0 && sql[i - 1] == u'.';
            // The brackets matter: 5-True becomes 5-(-1), where 5--1 would start a comment.
            if (!qualified && word.compare(u"True", Qt::CaseInsensitive) == 0)
                out += QStringLiteral("(-1)");
            else if (!qualified && word.compare(u"False", Qt::CaseInsensitive) == 0)
                out += QStringLiteral("0");
            else
                out += word;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

bool isBlankTail(const char *tail)
{
    if (!tail)
        return true;
    const QString rest = QString::fromUtf8(tail);
    const int n = int(rest.size());
    int i = 0;
    while (i < n) {
        const QChar c = rest[i];
        if (c.isSpace() || c == u';') {
            ++i;
            continue;
        }
        // Only comments may be skipped. A quote or bracket also starts something skipQuoted()
        // would pass, but it is content and makes the tail not blank.
        const bool comment =
            i + 1 < n && ((c == u'-' && rest[i + 1] == u'-') || (c == u'/' && rest[i + 1] == u'*'));
        if (!comment)
            return false;
        // A comment is known to start here, so the result is never -1 and the loop moves forward.
        i = skipQuoted(rest, i);
    }
    return true;
}

ParamTargets paramTargets(const QString &sql)
{
    const QList<Token> t = tokenize(sql);
    ParamTargets out;
    // The entries are made before the statement is examined, so each early return below still
    // gives one per mark, left empty.
    for (const Token &k : t)
        if (k.kind == Token::Mark)
            out.columns.append(QString());
    const int n = int(t.size());
    // The index, among the marks, of the mark at token p.
    auto markIndex = [&](int p) {
        int m = 0;
        for (int i = 0; i < p; ++i)
            if (t[i].kind == Token::Mark)
                ++m;
        return m;
    };
    // A value that is one mark alone: "?" or "(?)".
    auto soleMark = [&](int from, int to) {
        // Outer brackets come off in pairs, so ((?)) counts. (a)+(?) loses its first and last
        // bracket too, but more than one token is left and it is refused.
        while (to - from >= 3 && isPunct(t[from], u'(') && isPunct(t[to - 1], u')')) {
            ++from;
            --to;
        }
        return to - from == 1 && t[from].kind == Token::Mark ? from : -1;
    };
    // The end of the value that starts at p: the next comma or closing bracket at depth 0, or a
    // word in `stops`.
    auto valueEnd = [&](int p, bool stopAtWords) {
        // Depth keeps the comma in coalesce(?, 0) from ending the value. A closing bracket at
        // depth 0 belongs to the list around the value and is left for the caller.
        int depth = 0;
        for (; p < n; ++p) {
            if (isPunct(t[p], u'('))
                ++depth;
            else if (isPunct(t[p], u')')) {
                if (depth == 0)
                    return p;
                --depth;
            } else if (depth == 0 && (isPunct(t[p], u',') || isPunct(t[p], u';'))) {
                return p;
            } else if (depth == 0 && stopAtWords &&
                       (isWord(t[p], "WHERE") || isWord(t[p], "FROM") || isWord(t[p], "RETURNING"))) {
                return p;
            }
        }
        return n;
    };
    int p = 0;
    // Passes the conflict clause: in INSERT OR REPLACE INTO, p goes from OR to INTO.
    auto skipOr = [&]() {
        if (p + 1 < n && isWord(t[p], "OR"))
            p += 2;
    };
    if (n > 0 && isWord(t[0], "INSERT")) {
        p = 1;
        skipOr();
        // A table name with a schema, as in main.t, has a dot where the bracket is expected, so
        // its marks stay without columns.
        if (p >= n || !isWord(t[p], "INTO") || p + 2 >= n || !isName(t[p + 1]) || !isPunct(t[p + 2], u'('))
            return out;
        out.table = t[p + 1].text;
        p += 3;
        QStringList cols;
        while (p < n && isName(t[p])) {
            cols.append(t[p].text);
            ++p;
            if (p < n && isPunct(t[p], u','))
                ++p;
        }
        if (p >= n || !isPunct(t[p], u')'))
            return out;
        ++p;
        // INSERT with a SELECT ends here, with the table known and the marks empty.
        if (p >= n || !isWord(t[p], "VALUES"))
            return out;
        ++p;
        // Each bracketed row starts again at the first column, while marks are counted through the
        // whole statement: (a, b) VALUES (?, 1), (?, ?) gives a, a, b.
        while (p < n && isPunct(t[p], u'(')) {
            ++p;
            for (int c = 0; p < n; ++c) {
                const int end = valueEnd(p, false);
                const int mark = soleMark(p, end);
                // A value beyond the column list has no column, and its mark stays empty.
                if (mark >= 0 && c < cols.size())
                    out.columns[markIndex(mark)] = cols[c];
                p = end;
                if (p < n && isPunct(t[p], u',')) {
                    ++p;
                    continue;
                }
                break;
            }
            if (p < n && isPunct(t[p], u')'))
                ++p;
            if (p < n && isPunct(t[p], u','))
                ++p;
        }
    } else if (n > 0 && isWord(t[0], "UPDATE")) {
        p = 1;
        skipOr();
        if (p + 1 >= n || !isName(t[p]) || !isWord(t[p + 1], "SET"))
            return out;
        out.table = t[p].text;
        p += 2;
        // SET a = ?, b = b + ?, c = (?) WHERE id = ? gives a, empty, c, empty: the second mark is
        // inside an expression, and the loop stops at WHERE before the last.
        while (p + 1 < n && isName(t[p]) && isPunct(t[p + 1], u'=')) {
            const QString col = t[p].text;
            p += 2;
            const int end = valueEnd(p, true);
            const int mark = soleMark(p, end);
            if (mark >= 0)
                out.columns[markIndex(mark)] = col;
            p = end;
            if (p < n && isPunct(t[p], u','))
                ++p;
            else
                break;
        }
    }
    return out;
}

QString dateToSql(const QDateTime &d)
{
    // The clock time is written as it stands, without a change of time zone, and milliseconds are
    // dropped.
    const QDate date = d.date();
    const QTime t = d.time();
    // written into a buffer: a bulk write stores a date in many rows
    char buf[80];
    // Six ints of up to 11 characters, five separators and the NUL take 72 bytes at most, so n
    // never exceeds the buffer.
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(),
                                date.day(), t.hour(), t.minute(), t.second());
    return QString::fromLatin1(buf, n);
}

} // namespace sqltext
