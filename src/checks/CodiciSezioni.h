#pragma once

#include "TipiModulo.h"

#include <QtGlobal>

// The codes of the section tables that the checks act on; the module kinds are every library's
// (TipiModulo.h).

// `Posizione` of an operation row of a management or delivery module: recovery; any other value
// (2 disposal, 3 disposal under art. 191, or none) is a disposal.
constexpr qint32 kPosizioneRecupero = 1;
