#pragma once

#include "Value.h"

// Decides whether a typed tax code may be accepted: the 16-character code of a person or the
// 11-digit VAT number of a firm, each with its check character. Shows its own messages.
bool checkCodFisc(const Value &value, bool allowEmpty, bool lenient);

// True when the code has the form of a tax code (16 letters and digits in their places, or 11 digits),
// blanks at both ends and lower case aside; the check character is not weighed.
bool codFiscBenFormato(const QString &code);

// The expected check character of a code, given with or without it (15/16 characters: a letter;
// 10/11 digits: a digit), computed on the code as written, lower case read as upper case. A null
// character when the code has another length or a character that the rule cannot weigh.
QChar codFiscCheckChar(const QString &code);
