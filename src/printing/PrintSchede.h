#pragma once

#include "PrintState.h"
#include "Recordset.h"

#include <QString>
#include <QStringList>

// What the prints of the section cards (vehicles, packaging, electrical equipment) share: rows of
// the current block at y = rigaBase - row x step, rules across the frame and the module counts.

// A rule across the frame (x 1.5 to 19.5, 0.04 wide) under a row: y = rigaBase - (row x step + d).
// Answers its y.
float regolaSotto(PrintState &ps, qint32 row, float step, float d = 0.1f);
// The vertical rules that close a card's frame, at x 1.5 and 19.5, from y top down to y bottom.
void regoleVerticali(PrintState &ps, float top, float bottom);
// A quantity pair: the quantity right-aligned at x, the unit from x + 0.5 ("Fnt0" 10).
void coppiaQuantita(PrintState &ps, qint32 row, float step, float x, const QString &quantity,
                    const QString &unit);
// A module-count block on rows k and k+1 for a module's short name ("RT-VEIC"): the request to
// report the count, "compilati ed allegati alla presente scheda", "n° Moduli " + name and the
// count ("00000"); then a rule under row k+1 (+ d).
void bloccoModuli(PrintState &ps, qint32 k, float step, const QString &shortName, qint32 count,
                  float d = 0.1f);
// The quantity and unit texts of a card's pairs, from the first row of its query: for each name
// "X" the columns "qtaX" and "umiX", then the materials "msQta01"/"msUmi01" to the count given.
void tabellaQuantita(const Recordset &r, const QStringList &names, qint32 materials, QStringList &quantities,
                     QStringList &units);
// The layout list of a card: the codes of a list of `Codici` in `codNumb` order.
struct VoceLayout
{
    QString codAlfa;
    qint32 codNumb = 0;
};
QList<VoceLayout> layoutScheda(PrintState &ps, qint32 codType, bool onlyCodes);
