#pragma once

#include "Connection.h"

#include <sqlite3.h>

#include <cmath>

// Reads one column of the current row of a statement as the layer types it, handing the result to a
// sink: a Value for callers that want one, a compact cell for the recordset's row store. Both read
// the column with the same rules.
namespace columndecoder {

// "YYYY-MM-DD[ HH:MM:SS]" into milliseconds since 1970; false when the text is no such date.
bool sqlDateToMSecs(const char *s, int len, qint64 *ms);

// Sink: null(), integer(qint64), real(double), currency(qint64 raw), boolean(bool),
// date(qint64 ms), text(const char *utf8, int bytes).
// The column is fetched once and read through its value: each sqlite3_column_* call would take the
// connection's lock again. A connection is used by one thread at a time.
template <class Sink> void decode(sqlite3_stmt *stmt, int col, FieldType type, Sink &&sink)
{
    sqlite3_value *value = sqlite3_column_value(stmt, col);
    const int storage = sqlite3_value_type(value);
    if (storage == SQLITE_NULL)
        return sink.null();
    const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    switch (type) {
    case FieldType::Long:
        if (storage == SQLITE_INTEGER)
            return sink.integer(sqlite3_value_int64(value));
        break;
    case FieldType::Currency:
        if (number)
            return sink.currency(std::llround(sqlite3_value_double(value) * 10000.0));
        break;
    case FieldType::Boolean:
        if (number)
            return sink.boolean(sqlite3_value_double(value) != 0);
        break;
    case FieldType::Date:
        if (storage == SQLITE_TEXT) {
            qint64 ms = 0;
            const char *s = reinterpret_cast<const char *>(sqlite3_value_text(value));
            if (sqlDateToMSecs(s, sqlite3_value_bytes(value), &ms))
                return sink.date(ms);
        }
        break;
    case FieldType::Double:
        if (number)
            return sink.real(sqlite3_value_double(value));
        break;
    default:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER:
        return sink.integer(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sink.real(sqlite3_value_double(value));
    default: {
        const char *s = reinterpret_cast<const char *>(sqlite3_value_text(value));
        return sink.text(s, sqlite3_value_bytes(value));
    }
    }
}

} // namespace columndecoder
