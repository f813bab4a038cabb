#pragma once

#include "GridTable.h"
#include "Value.h"
#include "slxGrid.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>

// Reading and typing the waste grids of the section cards: code in column 1, description 2,
// quantity 3, unit 4.

// A cell as shown.
inline QString cella(slxGrid *g, int r, int c)
{
    return g->hfg()->TextMatrix(r, c);
}

// The code column, row by row.
inline QStringList codici(slxGrid *g)
{
    QStringList out;
    for (int r = 1; r <= g->Rows(); ++r)
        out << cella(g, r, 1);
    return out;
}

// Puts a quantity and a unit into a row as the card's own code does.
inline void quantita(slxGrid *g, int r, double qta, int umi)
{
    g->setTextMatrix(r, 3, Value(qta));
    g->setTextMatrix(r, 4, Value(umi));
}

// Gives the grid the focus and makes a cell current.
inline void vaiA(slxGrid *g, int r, int c)
{
    g->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    g->setRow(r);
    g->setCol(c);
    QApplication::processEvents();
}

// Types `testo` into the focused control one key at a time.
inline void digitaTasti(const QString &testo)
{
    for (QChar ch : testo) {
        QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        QApplication::processEvents();
    }
}

// Types `testo` into a grid cell as the user does and confirms it with Enter.
inline void digitaCella(slxGrid *g, int r, int c, const QString &testo)
{
    vaiA(g, r, c);
    digitaTasti(testo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}
