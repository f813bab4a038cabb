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
template <class Sink> void decode(sqlite3_stmt *stmt, int col, FieldType type, Sink &&sink)
{
    const int storage = sqlite3_column_type(stmt, col);
    if (storage == SQLITE_NULL)
        return sink.null();
    const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    switch (type) {
    case FieldType::Long:
        if (storage == SQLITE_INTEGER)
            return sink.integer(sqlite3_column_int64(stmt, col));
        break;
    case FieldType::Currency:
        if (number)
            return sink.currency(std::llround(sqlite3_column_double(stmt, col) * 10000.0));
        break;
    case FieldType::Boolean:
        if (number)
            return sink.boolean(sqlite3_column_double(stmt, col) != 0);
        break;
    case FieldType::Date:
        if (storage == SQLITE_TEXT) {
            qint64 ms = 0;
            const char *s = reinterpret_cast<const char *>(sqlite3_column_text(stmt, col));
            if (sqlDateToMSecs(s, sqlite3_column_bytes(stmt, col), &ms))
                return sink.date(ms);
        }
        break;
    case FieldType::Double:
        if (number)
            return sink.real(sqlite3_column_double(stmt, col));
        break;
    default:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER:
        return sink.integer(sqlite3_column_int64(stmt, col));
    case SQLITE_FLOAT:
        return sink.real(sqlite3_column_double(stmt, col));
    default: {
        const char *s = reinterpret_cast<const char *>(sqlite3_column_text(stmt, col));
        return sink.text(s, sqlite3_column_bytes(stmt, col));
    }
    }
}

} // namespace columndecoder
