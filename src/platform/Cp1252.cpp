#include "Cp1252.h"

namespace cp1252 {

namespace {

// Characters of bytes 0x80-0x9F. The five bytes the code page leaves undefined map to the C1
// control of the same value, as the system's own conversion does.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QChar charOf(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kHigh[byte - 0x80]);
    return QChar(char16_t(byte));
}

int byteOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    return -1;
}

QString decode(const QByteArray &bytes)
{
    QString s;
    s.resize(bytes.size());
    QChar *out = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = charOf(static_cast<unsigned char>(bytes[i]));
    return s;
}

namespace {

// The bytes of `text`; each character the code page cannot hold (a character outside the basic
// plane, written in two halves, counts as one), and each control character when `controlli`, is
// given to `other`, which appends what stands for it.
template <class Other> QByteArray encodeWith(const QString &text, bool controlli, Other other)
{
    QByteArray b;
    b.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int v = byteOf(text[i]);
        if (v >= 0 && !(controlli && isControl(text[i]))) {
            b.append(char(v));
            continue;
        }
        char32_t code = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        other(b, code);
    }
    return b;
}

} // namespace

QByteArray encode(const QString &text, char replacement)
{
    return encodeWith(text, false, [replacement](QByteArray &b, char32_t) { b.append(replacement); });
}

QByteArray encodeNamed(const QString &text)
{
    return encodeWith(text, true, [](QByteArray &b, char32_t code) {
        b.append("[U+");
        b.append(QByteArray::number(quint32(code), 16).toUpper().rightJustified(4, '0'));
        b.append(']');
    });
}

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u < 0xA0);
}

bool canEncode(QChar c)
{
    return byteOf(c) >= 0;
}

bool canEncode(const QString &text)
{
    for (QChar c : text)
        if (!canEncode(c))
            return false;
    return true;
}

} // namespace cp1252
