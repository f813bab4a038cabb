#pragma once

#include "PrintState.h"

#include <QList>
#include <QString>

// The summary sheet of the current declaration: what card SA1 shows of it and the lines of the
// summary window (cards and modules with their counts).
struct RigaRiepilogo
{
    QString testo;     // two blanks per level, then the line's text: heading, card, module
    QString conteggio; // the count as shown ("#,##0"); a blank on heading lines
};

struct DatiRiepilogo
{
    QString nome;      // name or company name, as the card shows it
    QString comune;    // municipality of the local unit
    QString provincia; // its province sign
    QString via;
    QString civico;
    QString cap;
    QList<RigaRiepilogo> righe;
};

// Prints the sheet of the declaration on one page of a new declaration print file of this year
// (earlier ones are removed) and opens it.
EsitoStampa printRiepilogo(PrintState &ps, qint32 saID, const QString &codFisc, const DatiRiepilogo &dati);
