/*
 * Turns the quantity and unit cells of a set of grids into one flat list of lines, and writes
 * changed lines back to the cells they came from. `linee` notes the grid and row of each line in
 * `m_dove`, and `rinfresca` looks a changed line up there by its index, so it relies on the last
 * `linee` having run on the same grids.
 */
#include "LineeGriglia.h"

#include "Currency.h"
#include "NullValues.h"
#include "slxGrid.h"

LineeGriglia::LineeGriglia(QVector<slxGrid *> griglie, Colonne colonne)
    : m_griglie(std::move(griglie)), m_colonne(colonne)
{}

void LineeGriglia::imposta(QVector<slxGrid *> griglie, Colonne colonne)
{
    m_griglie = std::move(griglie);
    m_colonne = colonne;
    // Places noted for the old grids would point into the wrong ones; until `linee` runs again,
    // `rinfresca` writes to no cell.
    m_dove.clear();
}

RigheGriglia::Linea LineeGriglia::linea(QVector<Value> identita, const Value &qta, const Value &umi)
{
    RigheGriglia::Linea l;
    l.identita = std::move(identita);
    const Currency q = nvlCur(qta);
    l.celle = {Value(q), umi.isNull() || umi.isEmpty() ? Value::null() : Value(int(umi.toLong()))};
    l.conRiga = !q.isZero();
    return l;
}

QVector<RigheGriglia::Linea> LineeGriglia::linee(const Riga &riga)
{
    QVector<RigheGriglia::Linea> out;
    m_dove.clear();
    for (int g = 0; g < m_griglie.size(); ++g) {
        const slxGrid *grid = m_griglie[g];
        for (int r = 1; r <= grid->Rows(); ++r) {
            RigheGriglia::Linea l =
                linea({}, grid->TextMatrix(r, m_colonne.qta), grid->TextMatrix(r, m_colonne.umi));
            if (!riga(g, r, l))
                continue;
            out << l;
            m_dove << qMakePair(g, r);
        }
    }
    return out;
}

bool LineeGriglia::rinfresca(RigheGriglia &righe)
{
    const QVector<RigheGriglia::Rinfresco> cambiate = righe.rinfresca();
    for (const RigheGriglia::Rinfresco &c : cambiate) {
        if (c.linea < 0 || c.linea >= m_dove.size())
            continue;
        const auto [g, r] = m_dove[c.linea];
        slxGrid *grid = m_griglie[g];
        // The grid may have lost rows since `linee` noted this place.
        if (r > grid->Rows())
            continue;
        grid->setTextMatrix(r, m_colonne.qta,
                            c.conRiga ? Value(nvlCur(c.celle.value(0))) : Value(Currency()));
        grid->setTextMatrix(r, m_colonne.umi, c.conRiga ? c.celle.value(1) : Value(1));
    }
    return !cambiate.isEmpty();
}
