/*
 * Sorts waste codes into classes by comparing text, without converting to numbers.
 */
#include "CodiciRifiuto.h"

bool isImballaggio(const QString &code)
{
    // Text order agrees with number order because the codes have equal length: 150106 is inside,
    // 150110 already outside.
    return code >= QLatin1String("150101") && code <= QLatin1String("150109");
}

bool compatibileImballaggi(const QString &code)
{
    const QString c = code.left(2);
    return c == QLatin1String("15") || c == QLatin1String("17") || c == QLatin1String("19") ||
           c == QLatin1String("20");
}

bool isRaee(const QString &code)
{
    return (code >= QLatin1String("160210") && code <= QLatin1String("160216")) ||
           code == QLatin1String("200121") || code == QLatin1String("200123") ||
           code == QLatin1String("200135") || code == QLatin1String("200136");
}
