#pragma once

#include "LineeGriglia.h"
#include "RigheGriglia.h"
#include "SystemColors.h"

#include <QString>
#include <QVector>

#include <functional>

class slxGrid;

// The operation grids of a module form: one grid per position of the operation rows (recovery,
// disposal, ...), each with one row per operation code of the code list `Codici` (code, description,
// quantity, unit). The rows are built once; only the quantity and the unit change afterwards.
//
// A module's operation rows (`Posizione`, `Codice`, `qta`, `Umi`) are shown in the grid of their
// position, in the row of their code: a grid row with a quantity has one stored row, one without has
// none. A save writes only the grid rows this copy changed since it read them (`RigheGriglia`): a
// quantity set adds a row, one changed updates its cells, one set to 0 deletes the row; a clash with
// another copy's change of the same row refuses the save. Rows of unknown codes or positions, and a
// second row of one code, are not shown and stay as they are.
class GriglieOperazioni
{
public:
    // `griglie[i]` holds the operations of position i + 1.
    explicit GriglieOperazioni(QVector<slxGrid *> griglie);

    // Columns of a grid: the code (fixed column, header `intestazioneCodice`), the description
    // (header `titolo`, expanded to fill the grid), "Quantità" (7 integer digits and 3 decimals,
    // "#,##0.000") and "Umi" (Kg/t); widths in twips. Code and description cannot be edited.
    static void prepara(slxGrid *g, const QString &titolo, int largDescrizione, int largQuantita,
                        int largUnita, const QString &intestazioneCodice = QString());

    // Fills the grids from `sql` (columns codType, codAlfa, codDesc, in the grids' order): a row of
    // code type t becomes a row of each grid that `griglieDi(t)` names (indexes into the grids),
    // quantity 0 and unit Kg. The description cells look like data cells: the grid's background,
    // text colour `coloreDescrizione`, left-aligned, not bold. Ends on row 1, "Quantità".
    void riempi(const QString &sql, const std::function<QVector<int>(int codType)> &griglieDi,
                OleColor coloreDescrizione);
    // Quantity 0 and unit Kg in every row; the current cell of each grid back to row 1, "Quantità".
    // Nothing counts as read: the grids of a new module.
    void pulisci();
    // The row of `codice` in the grid of `posizione` (first match, exact); 0 when none.
    int riga(int posizione, const QString &codice) const;
    // Whether some grid row has a quantity above 0.
    bool conQuantita() const;

    // The operation rows of module `id` in `tabella` (module column `colonnaModulo`) into the grids,
    // after `pulisci`.
    void carica(const QString &tabella, const QString &colonnaModulo, qint32 id);
    // The save of the operation rows with the module's row, inside the caller's transaction
    // (`RigheGriglia::salva`): the rows compared first, before the module's own row is written (a
    // clash throws the conflict error and writes nothing), then `riga`, which writes the module's row
    // and answers its key, then the rows under that key. Answers the key. A database error is thrown.
    qint32 salva(const QString &tabella, const QString &colonnaModulo, const std::function<qint32()> &riga);
    // Once the save's transaction has ended, written or refused: the rows this window left alone that
    // another copy changed meanwhile show what is stored now.
    void rinfresca();

    slxGrid *griglia(int i) const { return m_griglie.at(i); }
    int conteggio() const { return m_griglie.size(); }

private:
    void usa(const QString &tabella, const QString &colonnaModulo);

    QVector<slxGrid *> m_griglie;
    LineeGriglia m_linee;
    RigheGriglia m_righe;
};
