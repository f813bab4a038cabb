#pragma once

#include "RigheGriglia.h"
#include "Value.h"

#include <QPair>
#include <QVector>

#include <functional>

class slxGrid;

// The grids of a form as lines of stored rows (`RigheGriglia`), and back: every grid-backed save builds
// its lines here and takes here, into the grid rows, what another copy changed meanwhile on the lines
// this copy left alone. A line's cells are a quantity and its unit, in two columns of the grid: the
// quantity as a fixed-point value, the unit as its code (a unit never stored stays Null).
class LineeGriglia
{
public:
    struct Colonne
    {
        int qta;
        int umi;
    };

    // The grids, in the order the form names them, with the columns of their quantity and unit.
    LineeGriglia() = default;
    LineeGriglia(QVector<slxGrid *> griglie, Colonne colonne);
    void imposta(QVector<slxGrid *> griglie, Colonne colonne);

    // What the form says of grid `g`'s row `r` (1-based): false for a row that stands for no stored row
    // (a heading, an insertion row, a row the card's own columns hold); true after setting the line's
    // identity. The line comes with its cells read from the row and `conRiga` set when the quantity is
    // not 0; the form may change them (a row the user added keeps its stored row at 0; a line worked out
    // from other rows).
    using Riga = std::function<bool(int g, int r, RigheGriglia::Linea &linea)>;

    // The lines of every row of the grids that `riga` names, in the grids' order; where each stands is
    // kept for `rinfresca`.
    QVector<RigheGriglia::Linea> linee(const Riga &riga);
    // The line of a quantity and a unit cell as a grid shows them.
    static RigheGriglia::Linea linea(QVector<Value> identita, const Value &qta, const Value &umi);

    // After the save's transaction ended (written or refused): the lines of the last `linee` that another
    // copy changed meanwhile and this copy left alone show what is stored now (a line without a stored
    // row: quantity 0, Kg). Answers whether any changed.
    bool rinfresca(RigheGriglia &righe);

private:
    QVector<slxGrid *> m_griglie;
    Colonne m_colonne{0, 0};
    QVector<QPair<int, int>> m_dove; // grid and row of each line of the last `linee`
};
