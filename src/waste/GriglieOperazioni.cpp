/*
 * Lays out the operation grids and moves quantities and units between their cells and the stored
 * rows. Columns are addressed by number throughout: 0 code, 1 description, 2 quantity, 3 unit.
 * `prepara` sets the columns, `riempi` adds the code rows, and `carica` then finds a row by
 * position and code to fill its two editable cells. `m_righe` keeps what was read and `m_linee`
 * works on the grids, so `salva` and `rinfresca` need the same object that did the loading.
 */
#include "GriglieOperazioni.h"

#include "Currency.h"
#include "Globals.h"
#include "GridTable.h"
#include "NullValues.h"
#include "Recordset.h"
#include "Value.h"
#include "dbClass.h"
#include "ReturnKey.h"
#include "slxGrid.h"

#include <QPair>
#include <QSet>

// `m_linee` is built from the member, not from the parameter, which has been moved from by then;
// this relies on `m_griglie` being declared before `m_linee`.
GriglieOperazioni::GriglieOperazioni(QVector<slxGrid *> griglie)
    : m_griglie(std::move(griglie)), m_linee(m_griglie, {2, 3})
{}

void GriglieOperazioni::prepara(slxGrid *g, const QString &titolo, int largDescrizione, int largQuantita,
                                int largUnita, const QString &intestazioneCodice)
{
    g->setRows(0);
    // With column 1 gone, the three columns added below take the numbers 1, 2 and 3 that the other
    // methods use, so the order of the `AddColumn` calls must stay.
    g->delColumn(1);
    g->setFixedWidth(570);
    if (!intestazioneCodice.isEmpty())
        g->setTextMatrix(0, 0, Value(intestazioneCodice));
    auto descr = g->AddColumn(titolo, largDescrizione, true);
    descr->FieldType = TipoCampo::Testo;
    descr->Editable = false;
    descr->FieldAlign = 1;
    auto qta = g->AddColumn(QStringLiteral("Quantità"), largQuantita, true);
    qta->FieldType = TipoCampo::Decimale;
    qta->Editable = true;
    qta->FieldLen = 7;
    qta->FieldDec = 3;
    qta->FieldAlign = 7;
    qta->FieldFormat = QStringLiteral("#,##0.000");
    auto umi = g->AddColumn(QStringLiteral("Umi"), largUnita, true);
    umi->FieldType = TipoCampo::Unita;
    umi->Editable = true;
    umi->FieldAlign = 4;
    g->setExpandedCol(1);
    g->Refresh();
    // code and description do not scroll sideways and never become the current cell
    g->setFixedCols(2);
    // typing an operation's code finds its row, and Return after a quantity goes down to the next
    // operation's quantity (the unit stays a Right arrow away)
    g->setCodeCol(0);
    g->setReturnMove(returnkey::move(returnkey::Control::GridOfCodesValue));
}

void GriglieOperazioni::riempi(const QString &sql, const std::function<QVector<int>(int codType)> &griglieDi,
                               OleColor coloreDescrizione)
{
    Recordset rs;
    rs.open(sql, db->vekCnn);
    for (; !rs.eof(); rs.moveNext()) {
        const int tipo = rs.field(QStringLiteral("codType")).toLong();
        const QString codice = nvlStr(rs.field(QStringLiteral("codAlfa")));
        const Value descrizione = rs.field(QStringLiteral("codDesc"));
        for (int i : griglieDi(tipo)) {
            if (i < 0 || i >= m_griglie.size())
                continue;
            slxGrid *g = m_griglie[i];
            // The three values go to columns 1 to 3; the code in column 0 is set through the row
            // number answered here.
            const int r = g->addRow(0, {descrizione, Value(0.0), Value(1)});
            g->setTextMatrix(r, 0, Value(codice));
            g->hfg()->setCellBackColor(r, 1, g->BackColor());
            g->hfg()->setCellForeColor(r, 1, coloreDescrizione);
            g->hfg()->setCellAlignment(r, 1, 1);
            g->hfg()->setCellFontBold(r, 1, false);
        }
    }
    for (slxGrid *g : std::as_const(m_griglie)) {
        if (g->Rows() > 0) {
            g->setRow(1);
            g->setCol(2);
        }
    }
}

void GriglieOperazioni::pulisci()
{
    for (slxGrid *g : std::as_const(m_griglie)) {
        for (int r = 1; r <= g->Rows(); ++r) {
            g->setTextMatrix(r, 2, Value(0.0));
            g->setTextMatrix(r, 3, Value(1));
        }
        if (g->Rows() > 0) {
            g->setRow(1);
            g->setCol(2);
        }
    }
    // With no rows counted as read, a later save does not compare the cleared cells with the
    // previous module's rows.
    m_righe.azzera();
}

int GriglieOperazioni::riga(int posizione, const QString &codice) const
{
    // Positions count from 1 and grids from 0: with three grids, position 3 is `m_griglie[2]`,
    // while 0 and 4 answer 0.
    if (posizione < 1 || posizione > m_griglie.size())
        return 0;
    const slxGrid *g = m_griglie[posizione - 1];
    for (int r = 1; r <= g->Rows(); ++r) {
        if (nvlStr(g->TextMatrix(r, 0)) == codice)
            return r;
    }
    return 0;
}

bool GriglieOperazioni::conQuantita() const
{
    for (const slxGrid *g : m_griglie) {
        for (int r = 1; r <= g->Rows(); ++r) {
            if (nvlCur(g->TextMatrix(r, 2)) > Currency())
                return true;
        }
    }
    return false;
}

void GriglieOperazioni::usa(const QString &tabella, const QString &colonnaModulo)
{
    const RigheGriglia::Tabella &t = m_righe.tabella();
    // The early return leaves the description set by `carica` in place when `salva` asks for the
    // same pair again.
    if (t.tabella == tabella && t.genitore == colonnaModulo)
        return;
    m_righe.imposta({tabella,
                     QString(),
                     colonnaModulo,
                     {QStringLiteral("Posizione"), QStringLiteral("Codice")},
                     {QStringLiteral("qta"), QStringLiteral("Umi")}});
}

void GriglieOperazioni::carica(const QString &tabella, const QString &colonnaModulo, qint32 id)
{
    // Cleared first, because a code without a stored row in the new module would otherwise keep
    // the previous module's quantity.
    pulisci();
    usa(tabella, colonnaModulo);
    QSet<QPair<int, int>> mostrate; // (position, grid row): a second row of a code is not shown
    m_righe.carica(db->vekCnn, id,
                   QStringLiteral("SELECT * FROM %1 WHERE (%2 = ?) ORDER BY Posizione, Codice, rowid")
                       .arg(tabella, colonnaModulo),
                   {Value(id)}, [&](const Recordset &op) {
                       const Value p = op.field(QStringLiteral("Posizione"));
                       const int posizione = p.isNull() ? 0 : p.toLong();
                       const int r = riga(posizione, nvlStr(op.field(QStringLiteral("Codice"))));
                       // Answers false for a row left out of the grids; a null position became 0
                       // above and ends here too. Thanks to the order by rowid, of two rows with
                       // position 1 and the same code the one with the lower rowid is shown.
                       if (r == 0 || mostrate.contains({posizione, r}))
                           return false;
                       mostrate.insert({posizione, r});
                       slxGrid *g = m_griglie[posizione - 1];
                       g->setTextMatrix(r, 2, Value(nvlCur(op.field(QStringLiteral("qta")))));
                       g->setTextMatrix(r, 3, op.field(QStringLiteral("Umi")));
                       return true;
                   });
}

qint32 GriglieOperazioni::salva(const QString &tabella, const QString &colonnaModulo,
                                const std::function<qint32()> &riga)
{
    // Inside this method `riga` is the callback that writes the module's row, not the lookup of
    // the same name.
    usa(tabella, colonnaModulo);
    const QVector<RigheGriglia::Linea> linee = m_linee.linee([this](int g, int r, RigheGriglia::Linea &l) {
        // Same order as the key columns in `usa`, position then code; grid index 0 is stored as
        // position 1.
        l.identita = {Value(g + 1), strToVar(nvlStr(m_griglie[g]->TextMatrix(r, 0)).trimmed())};
        return true;
    });
    return m_righe.salva(db->vekCnn, linee, riga);
}

void GriglieOperazioni::rinfresca()
{
    m_linee.rinfresca(m_righe);
}
