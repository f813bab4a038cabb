#pragma once

#include "AppError.h"

#include <QHash>
#include <QString>

// The names of a query's columns, found without regard to case as the layer compares names; the first
// column of a name wins. A name asked for once is found again as it was written, without lower-casing
// it. Kept with the prepared statement and shared by everything that reads through it.
class ColumnNames
{
public:
    void add(const QString &name, int column)
    {
        const QString lower = name.toLower();
        if (!m_lower.contains(lower))
            m_lower.insert(lower, column);
    }
    // -1 when there is no column of that name.
    int indexOf(const QString &name) const
    {
        const auto it = m_exact.constFind(name);
        if (it != m_exact.constEnd())
            return it.value();
        const int i = m_lower.value(name.toLower(), -1);
        if (i >= 0)
            m_exact.insert(name, i);
        return i;
    }
    [[noreturn]] static void notFound(const QString &name, const QString &source)
    {
        throw AppError(AppError::DbItemNotFound,
                       QStringLiteral("Impossibile trovare l'elemento nell'insieme corrispondente al "
                                      "nome o al numero richiesto (%1).")
                           .arg(name),
                       source);
    }

private:
    QHash<QString, int> m_lower;
    mutable QHash<QString, int> m_exact;
};
