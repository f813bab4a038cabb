#pragma once

#include "Value.h"

#include <QString>

// The columns of a row that hold one value together, for the optimistic rule of a save: a quantity and
// its unit (`qtaTerzi`/`umiTerzi`, `msQta01`/`msUmi01`, `qta`/`Umi`), a landfill class and its
// quantity (`discDep` with `qtaDep` and `umiDep`, `crClass1` with `crQta1`). A save that changes one of
// them writes them all, and a save finds a clash when another copy changed any of them since it read
// them: "55" typed over "50 t" never meets another copy's "Kg" to make "55 Kg", which nobody typed.
namespace valoriuniti {

// The name the columns of one value share (lower case, the unit's or class's part of the name read as
// the quantity's), or empty for a column whose name holds none of those parts. Columns of one table
// with the same non-empty name are one value.
QString chiave(const QString &colonna);

// Whether `a` and `b` are one value of column `colonna`: for a unit of measure (a name holding "umi"),
// 0, Null and 1 are all kilograms, so a form that shows a unit never stored as "Kg" changes nothing.
bool uguali(const QString &colonna, const Value &a, const Value &b);

} // namespace valoriuniti
