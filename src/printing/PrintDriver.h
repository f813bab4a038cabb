#pragma once

#include "PrintState.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// The prints tell the user nothing themselves: each answers what there is to tell (EsitoStampa),
// and the window that started it shows it.

// A declaration print: the selected sections of one declaration in one new PDF file, shown in the
// desktop's viewer. Selection: one "0"/"1" flag per section, in this order: SA1, SA-AUT, RIF,
// MAT, INT, AUT, ROT, FRA, IMB, TRA-RAEE, CR-RAEE.
EsitoStampa printDichiarazione(PrintState &ps, qint32 saID, const QString &codFisc, const QString &selection);

// Sets up the writer of a declaration print: older print files removed, page settings, fonts and
// header objects. A file that cannot be created answers its message (no writer is left); success
// answers an empty text.
EsitoStampa initPdf(PrintState &ps, qint32 saID, const QString &codFisc);
// Finishes the file, opens it in the viewer and releases the writer; a viewer that refuses the file
// is reported. A viewer that fails after it started is reported later, through the function given
// to `setAvvisoTardivo`.
EsitoStampa closePdf(PrintState &ps);
// Who shows what a print has to tell after it ended (the window that started it may be closed).
void setAvvisoTardivo(std::function<void(const EsitoStampa &)> mostra);
// Drops an unfinished print: the writer is released, its partial file removed, and the user told.
EsitoStampa abbandonaPdf(PrintState &ps, const QString &reason);

// Replaces the print of a section of the selection (positions 6 to 11), for tests; nullptr puts
// the section's own print back.
using SectionPrint = void (*)(PrintState &);
void setSectionPrint(int position, SectionPrint print);

// The file of a print: the program folder, "vek_", the processing year, "_" + kind + "_", a
// hexadecimal stamp of the day, the time and a random digit, ".pdf". Kind: "prn" or "lst".
QString nomeFilePdf(PrintState &ps, const QString &kind);
// Deletes the earlier files of a kind of this processing year; failures are ignored.
void eliminaFilePdf(PrintState &ps, const QString &kind);
// Sets up a new writer on a new file with the five print fonts; false (and the message in esito)
// when the file cannot be created.
bool creaPdf(PrintState &ps, const QString &kind, const QString &title, EsitoStampa &esito);
