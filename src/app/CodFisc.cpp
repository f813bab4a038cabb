#include "CodFisc.h"

#include "Helpers.h"
#include "MessageBoxes.h"

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}
bool isLetter(QChar c)
{
    return c.unicode() >= 'A' && c.unicode() <= 'Z';
}

bool rightForm(const QString &s)
{
    if (s.size() == 11) {
        for (QChar c : s)
            if (!isDigit(c))
                return false;
        return true;
    }
    if (s.size() == 16) {
        static const char pattern[] = "LLLLLLDDLDDLDDDL";
        for (int i = 0; i < 16; ++i)
            if (pattern[i] == 'L' ? !isLetter(s[i]) : !isDigit(s[i]))
                return false;
        return true;
    }
    return false;
}

} // namespace

QChar codFiscCheckChar(const QString &s)
{
    if (s.size() == 10 || s.size() == 11) {
        int sum = 0;
        for (int i = 0; i < 10; ++i) {
            int d = s[i].unicode() - '0';
            if ((i + 1) % 2 == 0) {
                d *= 2;
                if (d > 9)
                    d -= 9;
            }
            sum += d;
        }
        return QChar(char16_t('0' + (100 - sum) % 10));
    }
    if (s.size() < 15)
        return QChar();
    static const int odd[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar c = s[i];
        const int v = isDigit(c) ? c.unicode() - '0' : c.unicode() - 'A';
        sum += (i + 1) % 2 == 0 ? v : odd[v];
    }
    return QChar(char16_t('A' + sum % 26));
}

bool checkCodFisc(const Value &value, bool allowEmpty, bool lenient)
{
    const QString s = nvlStr(value).trimmed().toUpper();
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
    if (codFiscCheckChar(s) == s.back())
        return true;
    MessageBoxes::beep();
    return showMsg(QStringLiteral("Attenzione, codice fiscale errato,") + u'\r' +
                       QStringLiteral("confermi codice digiato?"),
                   36) == answer::Yes;
}
