#pragma once

#include "Currency.h"
#include "Value.h"

#include <QString>

// The quantity rules every check shares: a stored quantity in kilograms, the 5% rule, the
// printed form of a compared quantity.

// A stored value as a fixed-point quantity; Null, empty and values that are no number count as 0.
// Values far outside what a form lets a user type are held at +/- 10^12 so that sums stay exact.
Currency leggiQta(const Value &v);

// The quantity in kilograms: tonnes (unit 2) times 1000; any other unit, among them a quantity
// stored without a unit (0 or Null, the column default), counts as kilograms.
Currency inKg(const Value &qta, const Value &umi);

// True when the two quantities differ: exactly equal never; a first value of 0 always; otherwise
// when the difference is more than 5% of the first value.
bool valoriDiversi(Currency a, Currency b);

// Kilogram values with the pattern "#,##0.000"; whole kilograms lose their decimals.
QString formattaKg(Currency v);
