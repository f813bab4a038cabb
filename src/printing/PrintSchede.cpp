#include "PrintSchede.h"

#include "NullValues.h"
#include "PrintHelpers.h"
#include "PrintState.h"

float regolaSotto(qint32 row, float step, float d)
{
    const float y = rigaBase - (float(row) * step + d);
    disegnaLinea(1.5f, y, 19.5f, y, 0.04f);
    return y;
}

void regoleVerticali(float top, float bottom)
{
    disegnaLinea(1.5f, top, 1.5f, bottom, 0.04f);
    disegnaLinea(19.5f, top, 19.5f, bottom, 0.04f);
}

void coppiaQuantita(qint32 row, float step, float x, const QString &quantity, const QString &unit)
{
    scriviRiga(quantity, x, Fnt0, 10.0f, row, step, 1);
    scriviRiga(unit, x + 0.5f, Fnt0, 10.0f, row, step);
}

void bloccoModuli(qint32 k, float step, const QString &shortName, qint32 count, float d)
{
    scriviRiga(QStringLiteral("Riportare il numero di moduli ") + shortName, 1.6f, Fnt1, 8.0f, k, step);
    scriviRiga(QStringLiteral("compilati ed allegati alla presente scheda"), 1.6f, Fnt1, 8.0f, k + 1, step);
    scriviRiga(QStringLiteral("n° Moduli ") + shortName, 9.5f, Fnt1, 8.0f, k + 1, step);
    scriviRiga(testoNumero(count, QStringLiteral("00000")), 14.0f, Fnt0, 10.0f, k + 1, step);
    regolaSotto(k + 1, step, d);
}

void tabellaQuantita(const Recordset &r, const QStringList &names, qint32 materials, QStringList &quantities,
                     QStringList &units)
{
    quantities.clear();
    units.clear();
    auto add = [&](const QString &qta, const QString &umi) {
        quantities.append(formatoQuantita(r.field(qta), QStringLiteral(".000")));
        units.append(testoUnita(r.field(umi)));
    };
    for (const QString &n : names)
        add(QStringLiteral("qta") + n, QStringLiteral("umi") + n);
    for (qint32 k = 1; k <= materials; ++k) {
        const QString nn = QString::number(k).rightJustified(2, u'0');
        add(QStringLiteral("msQta") + nn, QStringLiteral("msUmi") + nn);
    }
}

QList<VoceLayout> layoutScheda(qint32 codType, bool onlyCodes)
{
    auto rs = apriRecordset(QStringLiteral("SELECT codAlfa, codNumb FROM Codici WHERE codType = ?") +
                                (onlyCodes ? QStringLiteral(" AND codAlfa IS NOT NULL") : QString()) +
                                QStringLiteral(" ORDER BY codNumb"),
                            {codType});
    QList<VoceLayout> list;
    for (; !rs->eof(); rs->moveNext()) {
        const Value n = rs->field(QStringLiteral("codNumb"));
        list.append({nvlStr(rs->field(QStringLiteral("codAlfa"))), n.isNumber() ? n.toLong() : 0});
    }
    rs->close();
    return list;
}
