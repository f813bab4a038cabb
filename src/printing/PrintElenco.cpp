#include "Stampe.h"

#include "AppError.h"
#include "NullValues.h"
#include "MessageBoxes.h"
#include "PrintDriver.h"
#include "PrintHelpers.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

namespace {

std::unique_ptr<Recordset> apriElenco()
{
    QString sql = QStringLiteral(
        "SELECT RagSoc, Province.prvDesc, Province.prvSigla, CodFisc, Via, Civico, ExpID, saExp, "
        "Province_1.prvDesc AS CCIAA FROM (SezAnag INNER JOIN Province ON SezAnag.prvIstat = "
        "Province.prvIstat) "
        "INNER JOIN Province AS Province_1 ON Province.prvCCIAA = Province_1.prvIstat");
    QList<Value> params;
    if (provinciaElenco != 0) {
        sql += QStringLiteral(" WHERE Province_1.prvIstat = ?");
        params.append(provinciaElenco);
    }
    sql += QStringLiteral(" ORDER BY RagSoc");
    return apriRecordset(sql, params);
}

void intestazione(const Recordset &r)
{
    rigaBase = 26.0f;
    if (provinciaElenco != 0)
        scriviRiga(QStringLiteral("CCIAA: ") + nvlStr(r.field(QStringLiteral("CCIAA"))), 1.5f, Fnt1, 8.0f, 1,
                   0.5f);
    scriviRiga(QStringLiteral("Pagina ") + QString::number(pdf->Pages()), 19.0f, Fnt1, 8.0f, 1, 0.5f, 1);
    scriviRiga(QStringLiteral("ELENCO DELLE DICHIARAZIONI"), 10.5f, Fnt2, 12.0f, 2, 0.5f, 2);
    scriviRiga(QStringLiteral("TAVOREL"), 10.5f, Fnt1, 10.0f, 3, 0.5f, 2);
    scriviRiga(QStringLiteral("(LEGGE N. 70/94)"), 10.5f, Fnt1, 10.0f, 4, 0.5f, 2);
}

} // namespace

void printPaginaElenco()
{
    auto rs = apriElenco();
    pdf->BeginPage();
    scalaOrizzontale(120.0f);
    qint32 count = 0;
    qint32 row = 0;
    while (!rs->eof()) {
        if (count == 15) {
            pdf->EndPage();
            pdf->BeginPage();
            scalaOrizzontale(120.0f);
            count = 0;
        }
        if (count == 0) {
            intestazione(*rs);
            row = 6;
        }
        const Recordset &r = *rs;
        scriviRiga(r.field(QStringLiteral("RagSoc")), 0.5f, Fnt2, 8.0f, row, 0.5f);
        scriviRiga(r.field(QStringLiteral("prvDesc")), 12.0f, Fnt2, 8.0f, row, 0.5f);
        scriviRiga(r.field(QStringLiteral("prvSigla")), 16.3f, Fnt2, 8.0f, row, 0.5f);
        scriviRiga(r.field(QStringLiteral("CodFisc")), 20.5f, Fnt2, 8.0f, row, 0.5f, 1);
        ++row;
        QString address = nvlStr(r.field(QStringLiteral("Via")));
        const Value civico = r.field(QStringLiteral("Civico"));
        if (!civico.isNull())
            address += QStringLiteral(", ") + nvlStr(civico);
        scriviRiga(address, 0.5f, Fnt1, 8.0f, row, 0.5f);
        const Value expID = r.field(QStringLiteral("ExpID"));
        const bool exported = expID.isNumber() && expID.toDouble() != 0.0;
        scriviRiga(exported ? QStringLiteral("Esportata") : QStringLiteral("Non Esportata"), 12.0f, Fnt1,
                   8.0f, row, 0.5f);
        disegnaBox(26.0f - (0.5f * float(row) + 0.2f), 1.2f, 20.2f, 0.4f);
        row += 2;
        ++count;
        rs->moveNext();
    }
    pdf->EndPage();
    rs->close();
}

void printElenco(qint32 province)
{
    provinciaElenco = province;
    qint32 count = 0;
    try {
        auto rs = apriElenco();
        count = rs->eof() ? 0 : rs->recordCount();
        rs->close();
    } catch (const AppError &) {
        count = 0;
    }
    if (count == 0) {
        MessageBoxes::show(QStringLiteral("Nessuna dichiarazione estratta"), mbstyle::OkOnly,
                           QStringLiteral("Stampa elenco delle dichiarazioni"));
        return;
    }
    if (!creaPdf(QStringLiteral("lst"), QStringLiteral("Elenco delle dichiarazioni")))
        return;
    try {
        printPaginaElenco();
        closePdf();
    } catch (const AppError &e) {
        abbandonaPdf(e.description());
    }
}
