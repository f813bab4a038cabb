#pragma once

#include "Value.h"

#include <QString>

// The program's Format: numbers ("#,##0.000", "0.000", "#,##0", "00"), dates ("dd/mm/yyyy",
// "hh:nn:ss") and character masks ("!@@.@@.@@"), always with the Italian separators (decimal
// comma, grouping point). Null formats as an empty text.
QString formatValue(const Value &v, const QString &pattern = QString());

// A count as the user reads it, with the Italian grouping point ("3.000", "16.045").
QString conteggio(qint64 n);

// Hexadecimal digits in upper case; negative numbers as their 32-bit two's complement.
QString hexString(qint64 n);
