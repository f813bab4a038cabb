/*
 * Prints the list of declarations, optionally limited to one province, as a PDF with fifteen
 * entries a page. printElenco stores the province in PrintState and runs the query once to see
 * whether there is anything to print. Then it creates the file, and printPaginaElenco runs the
 * same query again to draw the rows. The result goes out through closePdf, or through abbandonaPdf
 * when an AppError stops the drawing.
 */
#include "Stampe.h"

#include "AppError.h"
#include "NullValues.h"
#include "PrintDriver.h"
#include "PrintHelpers.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

namespace {

std::unique_ptr<Recordset> apriElenco(PrintState &ps)
{
    // Province is joined twice: once for the declaration's own province, and as Province_1 for the
    // one its prvCCIAA points to. The filter is on the second, so it selects every declaration
    // whose province refers to that CCIAA. The inner joins leave out declarations without a
    // matching province.
    QString sql = QStringLiteral(
        "SELECT RagSoc, Province.prvDesc, Province.prvSigla, CodFisc, Via, Civico, ExpID, saExp, "
        "Province_1.prvDesc AS CCIAA FROM (SezAnag INNER JOIN Province ON SezAnag.prvIstat = "
        "Province.prvIstat) "
        "INNER JOIN Province AS Province_1 ON Province.prvCCIAA = Province_1.prvIstat");
    QList<Value> params;
    if (ps.provinciaElenco != 0) {
        sql += QStringLiteral(" WHERE Province_1.prvIstat = ?");
        params.append(ps.provinciaElenco);
    }
    sql += QStringLiteral(" ORDER BY RagSoc");
    return apriRecordset(ps, sql, params);
}

// Sets the base from which the whole page is measured, so it must run before the first entry is
// drawn. It reads the CCIAA name from the current record, which therefore has to exist.
void intestazione(PrintState &ps, const Recordset &r)
{
    ps.rigaBase = 26.0f;
    if (ps.provinciaElenco != 0)
        scriviRiga(ps, QStringLiteral("CCIAA: ") + nvlStr(r.field(QStringLiteral("CCIAA"))), 1.5f, Fnt1, 8.0f,
                   1, 0.5f);
    scriviRiga(ps, QStringLiteral("Pagina ") + QString::number(ps.pdf->Pages()), 19.0f, Fnt1, 8.0f, 1, 0.5f,
               1);
    scriviRiga(ps, QStringLiteral("ELENCO DELLE DICHIARAZIONI"), 10.5f, Fnt2, 12.0f, 2, 0.5f, 2);
    scriviRiga(ps, QStringLiteral("TAVOREL"), 10.5f, Fnt1, 10.0f, 3, 0.5f, 2);
    scriviRiga(ps, QStringLiteral("(LEGGE N. 70/94)"), 10.5f, Fnt1, 10.0f, 4, 0.5f, 2);
}

} // namespace

void printPaginaElenco(PrintState &ps)
{
    auto rs = apriElenco(ps);
    ps.pdf->BeginPage();
    scalaOrizzontale(ps, 120.0f);
    qint32 count = 0;
    qint32 row = 0;
    while (!rs->eof()) {
        // Tested only when another record is waiting, so a list of exactly 15 does not end with an
        // empty page.
        if (count == 15) {
            ps.pdf->EndPage();
            ps.pdf->BeginPage();
            scalaOrizzontale(ps, 120.0f);
            count = 0;
        }
        if (count == 0) {
            intestazione(ps, *rs);
            // Each entry takes three rows. The fifteenth starts at row 6 + 14 x 3 = 48, which is y
            // 26 - 24 = 2.0.
            row = 6;
        }
        const Recordset &r = *rs;
        scriviRiga(ps, r.field(QStringLiteral("RagSoc")), 0.5f, Fnt2, 8.0f, row, 0.5f);
        scriviRiga(ps, r.field(QStringLiteral("prvDesc")), 12.0f, Fnt2, 8.0f, row, 0.5f);
        scriviRiga(ps, r.field(QStringLiteral("prvSigla")), 16.3f, Fnt2, 8.0f, row, 0.5f);
        scriviRiga(ps, r.field(QStringLiteral("CodFisc")), 20.5f, Fnt2, 8.0f, row, 0.5f, 1);
        ++row;
        QString address = nvlStr(r.field(QStringLiteral("Via")));
        const Value civico = r.field(QStringLiteral("Civico"));
        if (!civico.isNull())
            address += QStringLiteral(", ") + nvlStr(civico);
        scriviRiga(ps, address, 0.5f, Fnt1, 8.0f, row, 0.5f);
        // Null and 0 both count as not exported.
        const Value expID = r.field(QStringLiteral("ExpID"));
        const bool exported = expID.isNumber() && expID.toDouble() != 0.0;
        scriviRiga(ps, exported ? QStringLiteral("Esportata") : QStringLiteral("Non Esportata"), 12.0f, Fnt1,
                   8.0f, row, 0.5f);
        // row already points at the address line here. For the first entry it is 7, so the box
        // runs from y 22.3 to 23.5 and encloses the texts at 23.0 and 22.5.
        disegnaBox(ps, 26.0f - (0.5f * float(row) + 0.2f), 1.2f, 20.2f, 0.4f);
        row += 2;
        ++count;
        rs->moveNext();
    }
    ps.pdf->EndPage();
    rs->close();
}

EsitoStampa printElenco(PrintState &ps, qint32 province)
{
    // Must be set before apriElenco, which reads it in both passes; 0 means no filter.
    ps.provinciaElenco = province;
    qint32 count = 0;
    try {
        auto rs = apriElenco(ps);
        count = rs->eof() ? 0 : rs->recordCount();
        rs->close();
    } catch (const AppError &) {
        count = 0;
    }
    // Answering before creaPdf means an empty list creates no file and leaves the previous one in
    // place.
    if (count == 0) {
        return {QStringLiteral("Nessuna dichiarazione estratta"), 0,
                QStringLiteral("Stampa elenco delle dichiarazioni")};
    }
    EsitoStampa esito;
    if (!creaPdf(ps, QStringLiteral("lst"), QStringLiteral("Elenco delle dichiarazioni"), esito))
        return esito;
    try {
        printPaginaElenco(ps);
        return closePdf(ps);
    } catch (const AppError &e) {
        return abbandonaPdf(ps, e.description());
    }
}
