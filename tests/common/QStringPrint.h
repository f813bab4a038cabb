#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// GoogleTest prints a QString or a QByteArray in a failure message as its text in quotes, instead of
// the characters or bytes one by one. A byte outside printable ASCII is written as "\xNN" (the file
// formats are Windows-1252: a byte alone says nothing of its character), a control character of a
// text as "\uNNNN". The printers are found by argument-dependent lookup, so they live in the types'
// own (the global) namespace; the precompiled header of the tests includes them, so every test has
// them.
inline void PrintTo(const QString &s, std::ostream *os)
{
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\')
            out += u'\\';
        if (u < 0x20 || u == 0x7F)
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    out += u'"';
    *os << out.toStdString();
}

inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    static const char hex[] = "0123456789abcdef";
    *os << '"';
    for (const char ch : b) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\')
            *os << '\\' << ch;
        else if (c == '\r')
            *os << "\\r";
        else if (c == '\n')
            *os << "\\n";
        else if (c < 0x20 || c >= 0x7F)
            *os << "\\x" << hex[c >> 4] << hex[c & 0xF];
        else
            *os << ch;
    }
    *os << '"';
}
