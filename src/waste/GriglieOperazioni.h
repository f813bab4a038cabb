#pragma once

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
// position, in the row of their code. A save rewrites them from the grids by position: the k-th stored
// row (in the order position, code) takes the k-th grid row that has a quantity, in grid order;
// stored rows left over are deleted and missing ones appended, so that the table then holds exactly
// one row per grid row with a quantity. Rows of unknown codes or positions are not shown, and the
// next save overwrites or deletes them.
class GriglieOperazioni
{
public:
    // `griglie[i]` holds the operations of position i + 1.
    explicit GriglieOperazioni(QVector<slxGrid *> griglie) : m_griglie(std::move(griglie)) {}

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
    void pulisci();
    // The row of `codice` in the grid of `posizione` (first match, exact); 0 when none.
    int riga(int posizione, const QString &codice) const;
    // Whether some grid row has a quantity above 0.
    bool conQuantita() const;

    // The operation rows of module `id` in `tabella` (module column `colonnaModulo`) into the grids,
    // after `pulisci`.
    void carica(const QString &tabella, const QString &colonnaModulo, qint32 id);
    // Rewrites the operation rows of module `id` from the grids (see above). Runs inside the
    // caller's transaction; a database error is thrown.
    void scrivi(const QString &tabella, const QString &colonnaModulo, qint32 id) const;

    slxGrid *griglia(int i) const { return m_griglie.at(i); }
    int conteggio() const { return m_griglie.size(); }

private:
    QVector<slxGrid *> m_griglie;
};
