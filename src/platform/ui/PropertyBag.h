#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The design data of one control in its form: values stored under keys that compare without regard
// to case, in the order they were written. A control writes each property with its default: a value
// equal to the default is left out, and reading a missing key gives the default back.
class PropertyBag
{
public:
    // The stored value, or `defaultValue` when the key is absent.
    QVariant readProperty(const QString &name, const QVariant &defaultValue = QVariant()) const;
    // Stores `value`, unless it equals `defaultValue` (then any earlier value of the key goes).
    void writeProperty(const QString &name, const QVariant &value, const QVariant &defaultValue = QVariant());

    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    void remove(const QString &name);
    void clear() { m_entries.clear(); }
    int count() const { return int(m_entries.size()); }
    // The keys as they were written, in order.
    QStringList keys() const;

private:
    int indexOf(const QString &name) const;

    struct Entry
    {
        QString key;
        QVariant value;
    };
    QList<Entry> m_entries;
};
