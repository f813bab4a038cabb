#pragma once

#include "Currency.h"
#include "Value.h"

#include <QString>

// Null-aware conversions between stored values and what a text box or a print shows.

// The text of a value; Null gives an empty text.
QString nvlStr(const Value &v);
// A typed text as a value: blanks trimmed, an empty text becomes Null.
Value strToVar(const QString &text);
// The amount of a value; Null gives zero.
Currency nvlCur(const Value &v);
