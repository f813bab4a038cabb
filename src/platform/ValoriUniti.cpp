/*
 * Gives the columns of one value a common key and compares two readings of a column, with leeway
 * for units only.
 */
#include "ValoriUniti.h"

namespace valoriuniti {

QString chiave(const QString &colonna)
{
    const QString nome = colonna.toLower();
    // The first part found in this order is replaced: msUmi01 and msQta01 both give msqta01.
    for (const QLatin1String parte :
         {QLatin1String("qta"), QLatin1String("umi"), QLatin1String("disc"), QLatin1String("class")}) {
        const qsizetype i = nome.indexOf(parte);
        if (i >= 0)
            return nome.left(i) + QLatin1String("qta") + nome.mid(i + parte.size());
    }
    return QString();
}

bool uguali(const QString &colonna, const Value &a, const Value &b)
{
    if (a == b)
        return true;
    if (!colonna.contains(QLatin1String("umi"), Qt::CaseInsensitive))
        return false;
    const auto kg = [](const Value &v) {
        return v.isNull() || v.isEmpty() || (v.isNumber() && v.toDouble() == 0.0);
    };
    const auto unita = [&kg](const Value &v) { return kg(v) ? 1.0 : (v.isNumber() ? v.toDouble() : -1.0); };
    // Null against 1 is equal, Null against 1000 is not; other texts must match exactly.
    return (a.isNumber() || kg(a)) && (b.isNumber() || kg(b)) && unita(a) == unita(b);
}

} // namespace valoriuniti
