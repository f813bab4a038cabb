#pragma once

#include "Value.h"

#include <QString>

#include <optional>

// Conversions and tests on values with the program's fixed Italian formats (decimal comma,
// grouping point, dates dd/mm/yyyy), whatever the system locale.
namespace conv {

// Parses a number as the user writes it: optional blanks and sign, digits with optional grouping
// points, an optional decimal comma, an optional exponent. Nothing else may follow.
std::optional<double> parseNumber(const QString &text);

// Parses a date written d/m/y (also with "-" or "."), with an optional time h:m[:s].
std::optional<QDateTime> parseDate(const QString &text);

bool isNumeric(const Value &v);
bool isDate(const Value &v);

// Reads the number at the start of a text, with a point as decimal separator, blanks ignored, as
// the platform's Val does ("12abc" -> 12, "&H1F" -> 31, "" -> 0). A hexadecimal number beyond
// 32 bits throws AppError 6 (Overflow).
double val(const QString &text);

// Formats a double as CStr does: up to 15 significant digits, decimal comma.
QString doubleToString(double d);
QString currencyToString(Currency c);
QString dateToString(const QDateTime &d);

// Rounds half to even (the platform's CLng and CInt rule).
qint64 roundHalfEven(double d);

// Text comparison without regard to case, the same order as the database's NOCASE collation
// (ASCII letters folded to lower case, everything else compared by code point).
int compareNoCase(const QString &a, const QString &b);

} // namespace conv
