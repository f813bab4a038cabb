#pragma once

#include "PrintState.h"

// What every print started from a window shares: the print's state and the word to the user after.

// A new print of this program run: this year's database, the program folder and the years of the
// settings.
PrintState statoStampa();
// Shows what a print has to tell the user, if anything.
void mostraEsito(const EsitoStampa &esito);
