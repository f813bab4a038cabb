/*
 * Splits CSV text into records, one per readRecord call. The position in m_pos carries over
 * between calls, so the caller loops until atEnd, and a leading byte-order mark is stepped over
 * once at construction.
 */
#include "CsvReader.h"

CsvReader::CsvReader(const QString &text, QChar separator) : m_text(text), m_sep(separator)
{
    if (m_text.startsWith(QChar(0xFEFF)))
        m_pos = 1;
}

QStringList CsvReader::readRecord()
{
    QStringList fields;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    const qsizetype n = m_text.size();
    while (m_pos < n) {
        const QChar c = m_text[m_pos];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote stands for one quote; a single one closes the
                // quoted part.
                if (m_pos + 1 < n && m_text[m_pos + 1] == u'"') {
                    field += u'"';
                    m_pos += 2;
                    continue;
                }
                quoted = false;
                ++m_pos;
                continue;
            }
            field += c;
            ++m_pos;
            continue;
        }
        // A quote opens a quoted part only at the start of a field, so a"b keeps its quote as
        // plain text.
        if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
            ++m_pos;
            continue;
        }
        if (c == m_sep) {
            fields << field;
            field.clear();
            wasQuoted = false;
            ++m_pos;
            continue;
        }
        // CR LF counts as one break. A break at the very end of the text leaves atEnd true, so no
        // extra record follows.
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && m_pos + 1 < n && m_text[m_pos + 1] == u'\n')
                ++m_pos;
            ++m_pos;
            fields << field;
            return fields;
        }
        field += c;
        ++m_pos;
    }
    fields << field;
    return fields;
}
