/*
 * Draws the parts that the section cards share and reads their quantities and code lists. Rows are
 * counted down from ps.rigaBase, so the caller sets it before drawing. tabellaQuantita turns the
 * current card row into two parallel lists, whose entries callers pass to coppiaQuantita a pair at
 * a time.
 */
#include "PrintSchede.h"

#include "NullValues.h"
#include "PrintHelpers.h"
#include "PrintState.h"

float regolaSotto(PrintState &ps, qint32 row, float step, float d)
{
    // With rigaBase 24.1, row 10, step 0.45 and d 0.1 the rule lies at 24.1 - 4.6 = 19.5.
    const float y = ps.rigaBase - (float(row) * step + d);
    disegnaLinea(ps, 1.5f, y, 19.5f, y, 0.04f);
    return y;
}

void regoleVerticali(PrintState &ps, float top, float bottom)
{
    disegnaLinea(ps, 1.5f, top, 1.5f, bottom, 0.04f);
    disegnaLinea(ps, 19.5f, top, 19.5f, bottom, 0.04f);
}

void coppiaQuantita(PrintState &ps, qint32 row, float step, float x, const QString &quantity,
                    const QString &unit)
{
    scriviRiga(ps, quantity, x, Fnt0, 10.0f, row, step, 1);
    scriviRiga(ps, unit, x + 0.5f, Fnt0, 10.0f, row, step);
}

void bloccoModuli(PrintState &ps, qint32 k, float step, const QString &shortName, qint32 count, float d)
{
    scriviRiga(ps, QStringLiteral("Riportare il numero di moduli ") + shortName, 1.6f, Fnt1, 8.0f, k, step);
    scriviRiga(ps, QStringLiteral("compilati ed allegati alla presente scheda"), 1.6f, Fnt1, 8.0f, k + 1,
               step);
    scriviRiga(ps, QStringLiteral("n° Moduli ") + shortName, 9.5f, Fnt1, 8.0f, k + 1, step);
    // A count of 3 shows as 00003. The block fills rows k and k + 1, so the caller goes on at k +
    // 2.
    scriviRiga(ps, testoNumero(count, QStringLiteral("00000")), 14.0f, Fnt0, 10.0f, k + 1, step);
    regolaSotto(ps, k + 1, step, d);
}

void tabellaQuantita(const Recordset &r, const QStringList &names, qint32 materials, QStringList &quantities,
                     QStringList &units)
{
    quantities.clear();
    units.clear();
    // Appends to both lists together, so one index finds a quantity and its unit.
    auto add = [&](const QString &qta, const QString &umi) {
        quantities.append(formatoQuantita(r.field(qta), QStringLiteral(".000")));
        units.append(testoUnita(r.field(umi)));
    };
    for (const QString &n : names)
        add(QStringLiteral("qta") + n, QStringLiteral("umi") + n);
    for (qint32 k = 1; k <= materials; ++k) {
        // Material 7 becomes "07", giving msQta07 and msUmi07.
        const QString nn = QString::number(k).rightJustified(2, u'0');
        add(QStringLiteral("msQta") + nn, QStringLiteral("msUmi") + nn);
    }
}

QList<VoceLayout> layoutScheda(PrintState &ps, qint32 codType, bool onlyCodes)
{
    auto rs = apriRecordset(ps,
                            QStringLiteral("SELECT codAlfa, codNumb FROM Codici WHERE codType = ?") +
                                (onlyCodes ? QStringLiteral(" AND codAlfa IS NOT NULL") : QString()) +
                                QStringLiteral(" ORDER BY codNumb"),
                            {codType});
    QList<VoceLayout> list;
    for (; !rs->eof(); rs->moveNext()) {
        const Value n = rs->field(QStringLiteral("codNumb"));
        // A row without a number gets codNumb 0 and stays in the list.
        list.append({nvlStr(rs->field(QStringLiteral("codAlfa"))), n.isNumber() ? n.toLong() : 0});
    }
    rs->close();
    return list;
}
