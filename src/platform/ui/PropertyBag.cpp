/*
 * Keeps the entries in a plain list and finds a key by scanning it from the front, so a lookup's
 * cost grows with the number of entries.
 */
#include "PropertyBag.h"

int PropertyBag::indexOf(const QString &name) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].key.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant PropertyBag::readProperty(const QString &name, const QVariant &defaultValue) const
{
    const int i = indexOf(name);
    return i < 0 ? defaultValue : m_entries[i].value;
}

void PropertyBag::writeProperty(const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    const int i = indexOf(name);
    // An invalid default, as when the argument is omitted, never suppresses the write.
    if (defaultValue.isValid() && value == defaultValue) {
        if (i >= 0)
            m_entries.removeAt(i);
        return;
    }
    // Overwriting keeps the entry's place and first spelling: "Left" then "LEFT" leaves one entry,
    // keyed "Left".
    if (i >= 0)
        m_entries[i].value = value;
    else
        m_entries.append(Entry{name, value});
}

void PropertyBag::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_entries.removeAt(i);
}

QStringList PropertyBag::keys() const
{
    QStringList k;
    for (const Entry &e : m_entries)
        k.append(e.key);
    return k;
}
