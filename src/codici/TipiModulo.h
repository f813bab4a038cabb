#pragma once

#include <QString>
#include <QtGlobal>

// The module kinds, as the column `tipoMod` of the module tables stores them. Every reader and writer
// of those tables names a kind here; the numbers appear nowhere else.

// Module kind of the modules of the waste, packaging, vehicle and electrical-equipment sections:
// received, delivered, transported, managed in the unit, and (waste section only) produced outside
// the unit.
enum class TipoModulo : qint32 { RT = 1, DR = 2, TE = 3, MG = 4, RE = 5 };

// Module kind of an intermediation module: unit of origin; any other value counts as a unit of
// destination (UD).
enum class TipoModuloInt : qint32 { UO = 1, UD = 2 };

// The value stored in `tipoMod` for a kind.
constexpr qint32 valoreTipoMod(TipoModulo t)
{
    return static_cast<qint32>(t);
}
constexpr qint32 valoreTipoMod(TipoModuloInt t)
{
    return static_cast<qint32>(t);
}

// Whether a stored value names a kind of TipoModulo (the intermediation kinds are among them).
constexpr bool valoreDiTipoMod(qint64 v)
{
    return v >= valoreTipoMod(TipoModulo::RT) && v <= valoreTipoMod(TipoModulo::RE);
}

// The stored value as SQL text, for a query that names a fixed kind in its text.
inline QString sqlTipoMod(TipoModulo t)
{
    return QString::number(valoreTipoMod(t));
}
inline QString sqlTipoMod(TipoModuloInt t)
{
    return QString::number(valoreTipoMod(t));
}

// The kinds of the modules of a vehicle, packaging or electrical-equipment card, in the order the
// card lists them.
constexpr TipoModulo kTipiModuloSezione[] = {TipoModulo::RT, TipoModulo::DR, TipoModulo::TE, TipoModulo::MG};

// The short name of a kind, as the forms, the prints and the checks name its modules.
constexpr const char *siglaTipoMod(TipoModulo t)
{
    switch (t) {
    case TipoModulo::RT:
        return "RT";
    case TipoModulo::DR:
        return "DR";
    case TipoModulo::TE:
        return "TE";
    case TipoModulo::MG:
        return "MG";
    case TipoModulo::RE:
        return "RE";
    }
    return "";
}
constexpr const char *siglaTipoMod(TipoModuloInt t)
{
    return t == TipoModuloInt::UO ? "UO" : "UD";
}
