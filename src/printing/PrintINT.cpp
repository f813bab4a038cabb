/*
 * Prints the INT cards of the record in ps.saIDStampa, each followed by its UO module pages and
 * then its UD module pages. printINT reads one row per card and module kind, opens a card page
 * when the card id changes, and writes the module counts on it while it is open. Once the card's
 * rows are over, it ends that page and calls printUO and printUD, which both run stampaModuliInt
 * with their own ModuloInt. The drawing helpers set ps.rigaBase, from which row numbers count
 * down; the loops that call them decide when a page ends.
 */
#include "Stampe.h"

#include "NullValues.h"
#include "PrintHelpers.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

namespace {

// Leaves the page open, so that printINT can still write the module counts on it, and reads r at
// its current row without moving it.
void paginaSchedaInt(PrintState &ps, const Recordset &r, qint32 cardNumber)
{
    apriPaginaScheda(ps, QStringLiteral("CodFisc2"));
    bandaTitolo(ps, QStringLiteral("COMUNICAZIONE RIFIUTI"), 25.1f, 0.5f, 14.0f);
    bandaTitolo(
        ps, QStringLiteral("Scheda INT - Totale rifiuti commercializzati e intermediati senza detenzione"),
        24.6f, 0.4f, 8.0f);
    ps.rigaBase = 24.0f;
    scriviRiga(ps, QStringLiteral("n° progressivo Scheda INT"), 1.6f, Fnt1, 8.0f, 1);
    scriviRiga(ps, testoNumero(cardNumber, QStringLiteral("0000")), 6.5f, Fnt0, 10.0f, 1);
    scriviRiga(ps, QStringLiteral("Codice rifiuto"), 12.5f, Fnt1, 8.0f, 2);
    scriviRiga(ps, nvlStr(r.field(QStringLiteral("rifCod"))), 15.0f, Fnt0, 10.0f, 2);
    piePagina(ps, QStringLiteral("Scheda INT"));
    ps.rigaBase = 22.0f;
    bandaTitolo(ps, QStringLiteral("STATO FISICO"), 22.0f, 0.4f, 10.0f);
    // Each tick box takes its place and its column from this table; the label stands 1.0 to the
    // right of the box. The labels are plain ASCII, so fromLatin1 reads them correctly; an
    // accented one would need fromUtf8.
    const struct
    {
        qint32 row;
        float x;
        const char *column;
        const char *label;
    } states[] = {{1, 2.5f, "sfSolidoP", "Solido polverulento"},
                  {1, 9.0f, "sfFangoso", "Fangoso palabile"},
                  {1, 15.5f, "sfAeriforme", "Aeriforme"},
                  {2, 2.5f, "sfSolidoNP", "Solido non polverulento"},
                  {2, 9.0f, "sfLiquido", "Liquido"},
                  {3, 2.5f, "sfVischioso", "Vischioso e sciropposo"},
                  {3, 9.0f, "sfAltro", "Altro"}};
    for (const auto &s : states) {
        scriviRiga(ps, casella(r.field(QString::fromLatin1(s.column))), s.x, Fnt0, 10.0f, s.row);
        scriviRiga(ps, QString::fromLatin1(s.label), s.x + 1.0f, Fnt1, 8.0f, s.row);
    }
    // The frame is given by its lower edge and its height: three rows of 0.5 plus 0.2 make 1.7.
    // The frame further down holds four rows of 0.6 and comes to 2.6 the same way.
    disegnaBox(ps, ps.rigaBase - 1.7f, 1.7f, 18.0f, 1.5f);
    ps.rigaBase = 19.5f;
    bandaTitolo(ps, QStringLiteral("Rifiuto intermediato"), 19.5f, 0.4f, 8.0f);
    scriviRiga(ps, QStringLiteral("Quantità complessivamente intermediata"), 1.6f, Fnt1, 8.0f, 1, 0.6f);
    scriviRiga(ps, formatoQuantita(r.field(QStringLiteral("intQta")), QStringLiteral(".000")), 12.0f, Fnt0,
               10.0f, 1, 0.6f, 1);
    scriviRiga(ps, testoUnita(r.field(QStringLiteral("intUmi"))), 12.5f, Fnt0, 10.0f, 1, 0.6f);
    etichetta(ps, QStringLiteral("o commercializzata senza detenzione"), 18.5f, 1.6f);
    scriviRiga(ps, QStringLiteral("Elenco delle unità locali di origine"), 1.6f, Fnt1, 8.0f, 3, 0.6f);
    scriviRiga(ps, QStringLiteral("n° Moduli UO allegati"), 9.0f, Fnt1, 8.0f, 3, 0.6f);
    scriviRiga(ps, QStringLiteral("Elenco delle unità locali di destinazione"), 1.6f, Fnt1, 8.0f, 4, 0.6f);
    scriviRiga(ps, QStringLiteral("n° Moduli UD allegati"), 9.0f, Fnt1, 8.0f, 4, 0.6f);
    disegnaBox(ps, ps.rigaBase - 2.6f, 2.6f, 18.0f, 1.5f);
}

// What differs between the UO and UD module pages.
struct ModuloInt
{
    // The one field that selects data: it goes into the tipoMod condition of the query. The texts
    // only change wording, and are decoded as UTF-8 because several hold accented letters or a
    // degree sign.
    TipoModuloInt tipo;
    const char *title;
    const char *subtitle;
    const char *numberLabel;
    const char *footer;
    const char *listTitle;
    const char *unitHeading;
    const char *addressHeading;
    const char *countryLabel;
    const char *quantityLabel;
};

const ModuloInt moduloUO = {TipoModuloInt::UO,
                            "COMUNICAZONE RIFIUTI",
                            "Modulo UO - Elenco Unità Locali di origine del rifiuto",
                            "n° progressivo Modulo UO",
                            "Scheda UO",
                            "Elenco unità di origine",
                            "Unità locale di origine",
                            "Indirizzo (se di origine nazionale)",
                            "Paese estero (se di origine non nazionale)",
                            "Quantità acquisita nell'anno:"};
const ModuloInt moduloUD = {TipoModuloInt::UD,
                            "COMUNICAZIONE RIFIUTI",
                            "Modulo UD - Elenco Unità Locali di destinazione del rifiuto",
                            "n° progressivo Modulo UD",
                            "Modulo UD",
                            "Elenco unità locali di destinazione",
                            "Unità locale di destinazione",
                            "Indirizzo (se di destinazione nazionale)",
                            "Paese estero (se di dest. non nazionale)",
                            "Quantità ceduta nell'anno:"};

// Opens a module page and leaves it open, with ps.rigaBase at 22.4 for the first unit block. Four
// blocks of 4.7 fit from there, down to 3.6.
void paginaModulo(PrintState &ps, const ModuloInt &m, qint32 cardNumber, qint32 moduleNumber,
                  const QString &wasteCode)
{
    apriPaginaScheda(ps, QStringLiteral("CodFisc2"));
    bandaTitolo(ps, QString::fromUtf8(m.title), 25.1f, 0.5f, 14.0f);
    bandaTitolo(ps, QString::fromUtf8(m.subtitle), 24.6f, 0.4f, 8.0f);
    ps.rigaBase = 24.0f;
    scriviRiga(ps, QStringLiteral("n° progressivo Scheda INT"), 1.6f, Fnt1, 8.0f, 1);
    scriviRiga(ps, testoNumero(cardNumber, QStringLiteral("0000")), 6.5f, Fnt0, 10.0f, 1);
    scriviRiga(ps, QString::fromUtf8(m.numberLabel), 1.6f, Fnt1, 8.0f, 2);
    scriviRiga(ps, testoNumero(moduleNumber, QStringLiteral("00000")), 6.5f, Fnt0, 10.0f, 2);
    scriviRiga(ps, QStringLiteral("Codice rifiuto"), 12.5f, Fnt1, 8.0f, 2);
    scriviRiga(ps, wasteCode, 15.0f, Fnt0, 10.0f, 2);
    piePagina(ps, QString::fromUtf8(m.footer));
    ps.rigaBase = 22.4f;
    bandaTitolo(ps, QString::fromUtf8(m.listTitle), 22.4f, 0.4f, 8.0f);
}

void bloccoUnita(PrintState &ps, const ModuloInt &m, const Recordset &r)
{
    auto campo = [&r](const char *name) { return nvlStr(r.field(QString::fromLatin1(name))); };
    scriviRiga(ps, QString::fromUtf8(m.unitHeading), 1.6f, Fnt2, 8.0f, 1);
    scriviRiga(ps, QStringLiteral("Cod. fiscale"), 1.6f, Fnt1, 8.0f, 2);
    scriviRiga(ps, campo("CodFisc"), 4.5f, Fnt0, 10.0f, 2);
    scriviRiga(ps, QStringLiteral("Nome o rag. sociale"), 1.6f, Fnt1, 8.0f, 3);
    scriviRiga(ps, campo("RagSoc"), 4.5f, Fnt0, 10.0f, 3);
    scriviRiga(ps, QString::fromUtf8(m.addressHeading), 1.6f, Fnt1, 8.0f, 4);
    scriviRiga(ps, QStringLiteral("Via"), 1.6f, Fnt1, 8.0f, 5);
    scriviRiga(ps, QStringLiteral("n°"), 17.0f, Fnt1, 8.0f, 5);
    scriviRiga(ps, campo("Via"), 4.5f, Fnt0, 10.0f, 5);
    scriviRiga(ps, campo("Civico"), 17.5f, Fnt0, 10.0f, 5);
    scriviRiga(ps, QStringLiteral("Comune"), 1.6f, Fnt1, 8.0f, 6);
    QString comune = campo("comDesc");
    const QString cap = campo("ComCap");
    if (!cap.isEmpty())
        comune = cap + u' ' + comune;
    scriviRiga(ps, comune, 4.5f, Fnt0, 10.0f, 6);
    scriviRiga(ps, QStringLiteral("Provincia"), 1.6f, Fnt1, 8.0f, 7);
    scriviRiga(ps, campo("prvSigla"), 4.5f, Fnt0, 10.0f, 7);
    scriviRiga(ps, QString::fromUtf8(m.countryLabel), 1.6f, Fnt1, 8.0f, 8);
    scriviRiga(ps, campo("nazDesc"), 8.0f, Fnt0, 10.0f, 8);
    scriviRiga(ps, QString::fromUtf8(m.quantityLabel), 3.0f, Fnt1, 8.0f, 9);
    scriviRiga(ps, formatoQuantita(r.field(QStringLiteral("qtaMod")), QStringLiteral(".000")), 12.0f, Fnt0,
               10.0f, 9, 0.5f, 1);
    scriviRiga(ps, testoUnita(r.field(QStringLiteral("umiMod"))), 12.5f, Fnt0, 10.0f, 9);
    // Nine rows of 0.5 plus 0.2 give 4.7, the same step by which stampaModuliInt lowers the base,
    // so the frames join. A change here has to be made there too.
    disegnaBox(ps, ps.rigaBase - 4.7f, 4.7f, 18.0f, 1.5f);
}

// Puts up to four units on a page and numbers the pages from 1 for each card and kind. No page may
// be open when it is called, and none that it opened is left open when it returns. The LEFT JOINs
// keep units without a matching province, town or country, whose joined fields are then Null.
void stampaModuliInt(PrintState &ps, const ModuloInt &m, qint32 intID, qint32 cardNumber,
                     const QString &wasteCode)
{
    // Units in the order they were entered.
    auto rs = apriRecordset(
        ps,
        QStringLiteral(
            "SELECT CodFisc, RagSoc, Via, Civico, comDesc, comCap, prvSigla, nazDesc, qtaMod, umiMod "
            "FROM ((ModInt LEFT JOIN Province ON ModInt.prvIstat = Province.prvIstat) "
            "LEFT JOIN Comuni ON (ModInt.comIstat = Comuni.comIstat) AND (ModInt.prvIstat = "
            "Comuni.prvIstat)) "
            "LEFT JOIN Nazioni ON ModInt.nazID = Nazioni.nazID WHERE intID = ? AND tipoMod = ? "
            "ORDER BY miID"),
        {intID, valoreTipoMod(m.tipo)});
    // The block to draw next on the page: -1 before the first page, 1 to 4 while there is room, 5
    // when the page is full. With five units, the fifth finds 5, ends page one and opens page two;
    // with exactly four, the call after the loop ends the page. Without units it stays -1 and
    // nothing prints.
    qint32 slot = -1;
    qint32 moduleNumber = 0;
    while (!rs->eof()) {
        if (slot == 5 || slot == -1) {
            if (slot == 5)
                ps.pdf->EndPage();
            paginaModulo(ps, m, cardNumber, ++moduleNumber, wasteCode);
            slot = 1;
        }
        bloccoUnita(ps, m, *rs);
        ps.rigaBase -= 4.7f;
        ++slot;
        rs->moveNext();
    }
    if (slot != -1)
        ps.pdf->EndPage();
    rs->close();
}

} // namespace

void printUO(PrintState &ps, qint32 intID, qint32 cardNumber, const QString &wasteCode)
{
    stampaModuliInt(ps, moduloUO, intID, cardNumber, wasteCode);
}

void printUD(PrintState &ps, qint32 intID, qint32 cardNumber, const QString &wasteCode)
{
    stampaModuliInt(ps, moduloUD, intID, cardNumber, wasteCode);
}

// Handles the rows card by card as they come. The sort keeps a card's rows together, one per
// module kind, and the LEFT JOIN keeps a card without modules as one row with a Null tipoMod and a
// count of 0.
void printINT(PrintState &ps)
{
    auto rs =
        apriRecordset(ps,
                      QStringLiteral("SELECT SezInt.intID, saID, rifCod, sfSolidoP, sfFangoso, sfAeriforme, "
                                     "sfSolidoNP, sfLiquido, sfVischioso, "
                                     "sfAltro, intQta, intUmi, tipoMod, Count(ModInt.miID) AS nAllegati "
                                     "FROM SezInt LEFT JOIN ModInt ON SezInt.intID = ModInt.intID "
                                     "WHERE SezInt.saID = ? "
                                     "GROUP BY SezInt.intID, saID, rifCod, sfSolidoP, sfFangoso, "
                                     "sfAeriforme, sfSolidoNP, sfLiquido, sfVischioso, "
                                     "sfAltro, intQta, intUmi, tipoMod "
                                     "ORDER BY saID, rifCod, SezInt.intID, tipoMod"),
                      {ps.saIDStampa});
    qint32 cardNumber = 0;
    // 0 means that no card page has been opened yet; the code after the loop uses it to tell an
    // empty result from a last card still to be finished.
    qint32 currentId = 0;
    QString currentCode;
    while (!rs->eof()) {
        const qint32 intID = rs->field(QStringLiteral("intID")).toLong();
        if (intID != currentId) {
            if (currentId != 0) {
                // These calls still concern the previous card, so they come before cardNumber,
                // currentId and currentCode change. Its page has to end first, because the module
                // printers open their own.
                ps.pdf->EndPage();
                printUO(ps, currentId, cardNumber, currentCode);
                printUD(ps, currentId, cardNumber, currentCode);
            }
            ++cardNumber;
            paginaSchedaInt(ps, *rs, cardNumber);
            currentId = intID;
            currentCode = nvlStr(rs->field(QStringLiteral("rifCod")));
        }
        const Value tipoMod = rs->field(QStringLiteral("tipoMod"));
        const qint32 tipo = tipoMod.isNumber() ? tipoMod.toLong() : 0;
        // Only the two module kinds have a row on the card: UO the third, UD the fourth.
        const qint32 riga = tipo == valoreTipoMod(TipoModuloInt::UO)   ? 3
                            : tipo == valoreTipoMod(TipoModuloInt::UD) ? 4
                                                                       : 0;
        if (riga != 0) {
            // Rows 3 and 4 at a step of 0.6 are where paginaSchedaInt wrote the two labels, so the
            // count must use the same base and step to stand beside them.
            ps.rigaBase = 19.5f;
            scriviRiga(ps, nvlStr(rs->field(QStringLiteral("nAllegati"))), 14.0f, Fnt0, 10.0f, riga, 0.6f, 1);
        }
        rs->moveNext();
    }
    // The loop finishes a card only when the next one appears, so the last one is finished here.
    if (currentId != 0) {
        ps.pdf->EndPage();
        printUO(ps, currentId, cardNumber, currentCode);
        printUD(ps, currentId, cardNumber, currentCode);
    }
    rs->close();
}
