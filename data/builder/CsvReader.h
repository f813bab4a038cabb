#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reads RFC 4180 CSV text: fields separated by `separator`, double-quoted fields may hold the
// separator, quotes (doubled) and line breaks.
class CsvReader
{
public:
    CsvReader(const QString &text, QChar separator = u',');

    bool atEnd() const { return m_pos >= m_text.size(); }
    QStringList readRecord();

private:
    QString m_text;
    QChar m_sep;
    qsizetype m_pos = 0;
};
