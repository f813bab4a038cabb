#pragma once

#include <QtGlobal>

// The codes of the section tables that the checks act on.

// Module kind `tipoMod` of the modules of the waste, packaging, vehicle and electrical-equipment
// sections: received, delivered, transported, managed in the unit, and (waste section only)
// produced outside the unit.
enum class TipoModulo : qint32 { RT = 1, DR = 2, TE = 3, MG = 4, RE = 5 };

// Module kind `tipoMod` of an intermediation module: unit of origin; any other value counts as a
// unit of destination (UD).
enum class TipoModuloInt : qint32 { UO = 1, UD = 2 };

// `Posizione` of an operation row of a management or delivery module: recovery; any other value
// (2 disposal, 3 disposal under art. 191, or none) is a disposal.
constexpr qint32 kPosizioneRecupero = 1;
