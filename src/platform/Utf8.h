#pragma once

#include <QByteArray>
#include <QString>

// Hands `use` the text as UTF-8 (pointer and byte count). A short ASCII text, most of the
// program's data, is written into a buffer on the stack instead of a new byte array.
template <typename F> void withUtf8(const QString &s, F &&use)
{
    constexpr qsizetype kShort = 256;
    const qsizetype n = s.size();
    if (n <= kShort) {
        char buf[kShort];
        const QChar *u = s.constData();
        qsizetype i = 0;
        while (i < n && u[i].unicode() < 0x80) {
            buf[i] = char(u[i].unicode());
            ++i;
        }
        if (i == n) {
            use(static_cast<const char *>(buf), int(n));
            return;
        }
    }
    const QByteArray utf8 = s.toUtf8();
    use(utf8.constData(), int(utf8.size()));
}
