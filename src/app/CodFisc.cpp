#include "CodFisc.h"

#include "Cp1252.h"
#include "Helpers.h"
#include "NullValues.h"
#include "MessageBoxes.h"

#include <cstring>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}
// The letters that stand for the digits 0 to 9 in the digit places of a code given to a person
// whose code would otherwise coincide with another person's.
bool isSubstituteLetter(char c)
{
    return c != 0 && std::strchr("LMNPQRSTUV", c) != nullptr;
}

// The code as the single-byte characters of the code page (a character the code page cannot hold
// becomes one "?", whatever its size), with the blanks at both ends removed and the letters a-z
// turned into A-Z: no other character changes, and none becomes two.
QByteArray singleByteUpper(const QString &text)
{
    QByteArray s = cp1252::encode(text);
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == ' ')
        ++a;
    while (b > a && s[b - 1] == ' ')
        --b;
    s = s.mid(a, b - a);
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return s;
}

bool rightForm(const QByteArray &s)
{
    if (s.size() == 11) {
        for (char c : s)
            if (!isDigit(c))
                return false;
        return true;
    }
    if (s.size() == 16) {
        static const char pattern[] = "LLLLLLDDLDDLDDDL";
        for (int i = 0; i < 16; ++i)
            if (pattern[i] == 'L' ? !isLetter(s[i]) : !isDigit(s[i]) && !isSubstituteLetter(s[i]))
                return false;
        return true;
    }
    return false;
}

} // namespace

bool codFiscBenFormato(const QString &code)
{
    return rightForm(singleByteUpper(code));
}

QChar codFiscCheckChar(const QString &code)
{
    const QByteArray s = singleByteUpper(code);
    if (s.size() == 10 || s.size() == 11) {
        int sum = 0;
        for (int i = 0; i < 10; ++i) {
            if (!isDigit(s[i]))
                return QChar();
            int d = s[i] - '0';
            if ((i + 1) % 2 == 0) {
                d *= 2;
                if (d > 9)
                    d -= 9;
            }
            sum += d;
        }
        return QChar(char16_t('0' + (100 - sum) % 10));
    }
    if (s.size() != 15 && s.size() != 16)
        return QChar();
    static const int odd[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        const char c = s[i];
        if (!isDigit(c) && !isLetter(c))
            return QChar();
        // a letter counts by its place in the alphabet, wherever it stands
        const int v = isDigit(c) ? c - '0' : c - 'A';
        sum += (i + 1) % 2 == 0 ? v : odd[v];
    }
    return QChar(char16_t('A' + sum % 26));
}

bool checkCodFisc(const Value &value, bool allowEmpty, bool lenient)
{
    const QByteArray s = singleByteUpper(nvlStr(value));
    if (s.isEmpty()) {
        if (allowEmpty)
            return true;
        showMsg(QStringLiteral("Attenzione, campo codice fiscale richiesto!"), mbstyle::Critical);
        return false;
    }
    if (!rightForm(s)) {
        if (!lenient) {
            showMsg(QStringLiteral("Attenzione, campo codice fiscale formalmente errato!"),
                    mbstyle::Critical);
            return false;
        }
        return showMsg(QStringLiteral("Attenzione, codice fiscale formalmente errato,") + u'\r' +
                           QStringLiteral("confermi codice digiato?"),
                       36) == answer::Yes;
    }
    if (lenient)
        return true;
    if (codFiscCheckChar(QString::fromLatin1(s)) == QChar(char16_t(s.back())))
        return true;
    MessageBoxes::beep();
    return showMsg(QStringLiteral("Attenzione, codice fiscale errato,") + u'\r' +
                       QStringLiteral("confermi codice digiato?"),
                   36) == answer::Yes;
}
