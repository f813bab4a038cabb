#pragma once

#include "PrintState.h"

struct DatiRiepilogo;

// Registers the print dialogs in place of their stand-ins, and the summary sheet behind the print
// button of the summary window.
void registraStampe();
// The summary sheet's data: the fields of the open card SA1 and the lines of the open summary window.
DatiRiepilogo datiRiepilogo();
// A new print of this program run: this year's database, the program folder and the years of the
// settings.
PrintState statoStampa();
// Shows what a print has to tell the user, if anything.
void mostraEsito(const EsitoStampa &esito);
