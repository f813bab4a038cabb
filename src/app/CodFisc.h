#pragma once

#include "Value.h"

// Decides whether a typed tax code may be accepted: the 16-character code of a person or the
// 11-digit VAT number of a firm, each with its check character. Shows its own messages.
bool checkCodFisc(const Value &value, bool allowEmpty, bool lenient);

// The expected check character of a code, given with or without it (15/16 characters: a letter;
// 10/11 digits: a digit), computed on the code as written, lower case read as upper case. A null
// character when the code has another length or a character that the rule cannot weigh.
QChar codFiscCheckChar(const QString &code);
