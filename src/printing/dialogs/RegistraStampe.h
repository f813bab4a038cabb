#pragma once

struct DatiRiepilogo;

// Registers the print dialogs with the form registry, and the summary sheet behind the print
// button of the summary window.
void registraStampe();
// The summary sheet's data: the fields of the open card SA1 and the lines of the open summary window.
DatiRiepilogo datiRiepilogo();
