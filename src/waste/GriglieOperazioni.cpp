#include "GriglieOperazioni.h"

#include "Currency.h"
#include "Globals.h"
#include "GridTable.h"
#include "NullValues.h"
#include "Recordset.h"
#include "Value.h"
#include "dbClass.h"
#include "slxGrid.h"

void GriglieOperazioni::prepara(slxGrid *g, const QString &titolo, int largDescrizione, int largQuantita,
                                int largUnita, const QString &intestazioneCodice)
{
    g->setRows(0);
    g->delColumn(1);
    g->setFixedWidth(570);
    if (!intestazioneCodice.isEmpty())
        g->setTextMatrix(0, 0, Value(intestazioneCodice));
    auto descr = g->AddColumn(titolo, largDescrizione, true);
    descr->FieldType = 0;
    descr->Editable = false;
    descr->FieldAlign = 1;
    auto qta = g->AddColumn(QStringLiteral("Quantità"), largQuantita, true);
    qta->FieldType = 3;
    qta->Editable = true;
    qta->FieldLen = 7;
    qta->FieldDec = 3;
    qta->FieldAlign = 7;
    qta->FieldFormat = QStringLiteral("#,##0.000");
    auto umi = g->AddColumn(QStringLiteral("Umi"), largUnita, true);
    umi->FieldType = 5;
    umi->Editable = true;
    umi->FieldAlign = 4;
    g->setExpandedCol(1);
    g->Refresh();
    // code and description do not scroll sideways and never become the current cell
    g->setFixedCols(2);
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
}

int GriglieOperazioni::riga(int posizione, const QString &codice) const
{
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

void GriglieOperazioni::carica(const QString &tabella, const QString &colonnaModulo, qint32 id)
{
    pulisci();
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE (%2 = ?) ORDER BY Posizione, Codice")
                            .arg(tabella, colonnaModulo);
    if (db->listRsOpen(sql, {Value(id)})) {
        Recordset &op = db->listRs;
        for (; !op.eof(); op.moveNext()) {
            const Value p = op.field(QStringLiteral("Posizione"));
            const int posizione = p.isNull() ? 0 : p.toLong();
            const int r = riga(posizione, nvlStr(op.field(QStringLiteral("Codice"))));
            if (r == 0)
                continue;
            slxGrid *g = m_griglie[posizione - 1];
            g->setTextMatrix(r, 2, Value(nvlCur(op.field(QStringLiteral("qta")))));
            g->setTextMatrix(r, 3, op.field(QStringLiteral("Umi")));
        }
    }
    db->listRs.close();
}

void GriglieOperazioni::scrivi(const QString &tabella, const QString &colonnaModulo, qint32 id) const
{
    Recordset op;
    op.open(QStringLiteral("SELECT * FROM %1 WHERE (%2 = ?) ORDER BY Posizione, Codice")
                .arg(tabella, colonnaModulo),
            db->vekCnn, Recordset::LockType::Optimistic, {Value(id)});
    const int salvate = op.recordCount();
    int k = 0;
    for (int i = 0; i < m_griglie.size(); ++i) {
        const slxGrid *g = m_griglie[i];
        for (int r = 1; r <= g->Rows(); ++r) {
            const Currency qta = nvlCur(g->TextMatrix(r, 2));
            if (!(qta > Currency()))
                continue;
            ++k;
            if (k > salvate) {
                op.addNew();
                op.setField(colonnaModulo, Value(id));
            }
            op.setField(QStringLiteral("Posizione"), Value(i + 1));
            op.setField(QStringLiteral("Codice"), strToVar(nvlStr(g->TextMatrix(r, 0))));
            op.setField(QStringLiteral("qta"), Value(qta));
            op.setField(QStringLiteral("Umi"), Value(int(g->TextMatrix(r, 3).toLong())));
            op.update();
            if (k <= salvate)
                op.moveNext();
        }
    }
    // the stored rows left over (no move after the last: with every row deleted there is none)
    for (int j = k + 1; j <= salvate; ++j) {
        op.del();
        if (j < salvate)
            op.moveNext();
    }
    op.close();
}
