#pragma once

#include <QtGlobal>

// The kind of value a typed text box holds (`ControlType`) or the cells of a grid column hold
// (`FieldType`), as the design data store it. Every control names a kind here; the numbers appear
// nowhere else.
enum class TipoCampo : qint32 { Testo = 0, Data = 1, Intero = 2, Decimale = 3, Valuta = 4, Unita = 5 };

// The value stored in the design data for a kind.
constexpr qint32 valoreTipoCampo(TipoCampo t)
{
    return static_cast<qint32>(t);
}

// The kind a stored value names (a value outside the list stays as it is, and matches no kind).
constexpr TipoCampo tipoCampoDi(qint32 v)
{
    return static_cast<TipoCampo>(v);
}

// A number kind: integer, decimal or currency.
constexpr bool tipoNumerico(TipoCampo t)
{
    return t == TipoCampo::Intero || t == TipoCampo::Decimale || t == TipoCampo::Valuta;
}
