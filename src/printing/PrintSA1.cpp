/*
 * Draws two single-page cards for the declaration in ps.saIDStampa from its row of SezAnag: the
 * registry data with both addresses, and the authorisations with certifications and plant
 * capacities. Either print opens its query first and returns before a page is begun when there is
 * no row. Otherwise it draws while the recordset is open, adds the footer, ends the page and
 * closes the recordset. ps.pdf must already hold a writer. Positions are in centimetres with y
 * growing upwards, and blocks that count rows down from ps.rigaBase set it first.
 */
#include "Stampe.h"

#include "Format.h"
#include "NullValues.h"
#include "PrintHelpers.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

namespace {

// Province, municipality, street, civic number, postcode and telephone of the unit (prefix "")
// or of the registered office (prefix "sl"), from the province's line at y down to the postcode's.
void sede(PrintState &ps, const Recordset &r, const QString &prefix, float y, float yCap)
{
    // One set of column names serves both addresses: "cap" is asked for as it stands for the unit
    // and as "slcap" for the registered office.
    auto campo = [&r, &prefix](const char *name) { return r.field(prefix + QString::fromLatin1(name)); };
    etichetta(ps, QStringLiteral("Provincia"), y, 1.6f);
    valore(ps, campo("prvDesc"), y, 4.0f);
    etichetta(ps, QStringLiteral("Comune"), y - 0.4f, 1.6f);
    valore(ps, campo("comDesc"), y - 0.4f, 4.0f);
    etichetta(ps, QStringLiteral("Via"), y - 0.8f, 1.6f);
    // Street and civic number stand 0.4 below their labels, while the other values share their
    // label's line. The lines down to y - 1.2 are therefore taken, and yCap has to lie below that.
    valore(ps, campo("via"), y - 1.2f, 1.6f);
    etichetta(ps, QStringLiteral("N. Civico"), y - 0.8f, 16.0f);
    valore(ps, campo("civico"), y - 1.2f, 16.0f);
    etichetta(ps, QStringLiteral("C.A.P."), yCap, 1.6f);
    valore(ps, campo("cap"), yCap, 3.0f);
    etichetta(ps, QStringLiteral("Prefisso e N. telefonico"), yCap, 8.0f);
    // A missing part prints empty; the three blanks between the two stay.
    valore(ps, nvlStr(campo("prefTel")) + QStringLiteral("   ") + nvlStr(campo("telefono")), yCap, 14.0f);
}

} // namespace

// The registry card. Each of the two addresses needs its own join to Province and Comuni, hence
// the second pair under the aliases Province_1 and Comuni_1. A municipality is matched on its own
// code together with the province's; a join on one of them alone could return several rows for the
// declaration.
void printSA1(PrintState &ps)
{
    // Left joins: a unit or office whose municipality is missing from the reference lists still
    // prints its card, with that name empty.
    auto rs = apriSeNonVuoto(
        ps,
        QStringLiteral(
            "SELECT SezAnag.*, Province.prvDesc, Comuni.comDesc, Province_1.prvDesc AS slPrvDesc, "
            "Comuni_1.comDesc AS slComDesc FROM SezAnag "
            "LEFT JOIN Province ON SezAnag.prvIstat = Province.prvIstat "
            "LEFT JOIN Comuni ON SezAnag.comIstat = Comuni.comIstat AND SezAnag.prvIstat = Comuni.prvIstat "
            "LEFT JOIN Province AS Province_1 ON SezAnag.slPrvIstat = Province_1.prvIstat "
            "LEFT JOIN Comuni AS Comuni_1 ON SezAnag.slPrvIstat = Comuni_1.prvIstat "
            "AND SezAnag.slComIstat = Comuni_1.comIstat "
            "WHERE SezAnag.saID = ?"),
        {ps.saIDStampa});
    // Nothing has been drawn at this point, so a declaration without a row adds no page to the
    // file.
    if (!rs)
        return;
    const Recordset &r = *rs;
    apriPaginaScheda(ps, QStringLiteral("CodFiscAnno2"));
    bandaTitolo(ps, QStringLiteral("SEZIONE ANAGRAFICA"), 25.1f, 0.5f, 14.0f);
    bandaTitolo(ps, QStringLiteral("Scheda SA 1 - Anagrafica"), 24.6f, 0.4f, 10.0f);

    // The cross needs a number other than zero: 1 and -1 both draw it, while 0 or a value that is
    // not a number leaves the place before the sentence blank.
    const Value annulla = r.field(QStringLiteral("saAnnulla"));
    if (annulla.isNumber() && annulla.toDouble() != 0.0) {
        float x = 1.5f;
        ps.pdf->DrawText(x, 24.0f, QStringLiteral("X"), Fnt4, 11.0f, 0, 0.0f);
    }
    etichetta(ps, QStringLiteral("annulla e sostituisce la precedente presentata in data"), 24.0f, 2.5f);
    {
        float x = 16.0f;
        // This date goes through nvlStr and not testoData, so it shows the field's own text
        // without a date format.
        ps.pdf->DrawText(x, 24.0f, nvlStr(r.field(QStringLiteral("saDataPrec"))), Fnt4, 11.0f, 1, 0.0f);
    }

    // The arguments are bottom edge, height, width and left edge: this box spans y 22.5 to 23.5
    // and x 1.5 to 19.5. The next box reaches up to its lower edge (17.5 + 5.0 = 22.5).
    disegnaBox(ps, 22.5f, 1.0f, 18.0f, 1.5f);
    etichetta(ps, QStringLiteral("Nome o"), 23.1f, 1.6f);
    etichetta(ps, QStringLiteral("rag. sociale"), 22.7f, 1.6f);
    valore(ps, r.field(QStringLiteral("ragSoc")), 22.9f, 3.2f);

    disegnaBox(ps, 17.5f, 5.0f, 18.0f, 1.5f);
    // The rows of this box are offsets from 22.3 and have to stay above its bottom at 17.5. The
    // last of them, the months, lies at 22.3 - 4.5 = 17.8.
    ps.rigaBase = 22.3f;
    etichetta(ps, QStringLiteral("SEDE UNITA' LOCALE a cui si riferisce la dichiarazione"),
              ps.rigaBase - 0.3f, 1.6f);
    etichetta(ps, QStringLiteral("Numero Iscrizione Repertorio Notizie Economiche ed Amministrative (REA)"),
              ps.rigaBase - 0.8f, 1.6f);
    const Value rea = r.field(QStringLiteral("REA"));
    // A zero or non-numeric REA leaves the place after the label empty instead of printing 0.
    if (rea.isNumber() && rea.toDouble() != 0.0)
        valore(ps, rea, ps.rigaBase - 0.8f, 16.5f);
    // The unit's address runs from y 21.0 down to 19.3, with the street's value at 19.8.
    sede(ps, r, QString(), ps.rigaBase - 1.3f, ps.rigaBase - 3.0f);
    etichetta(ps, QStringLiteral("Codice ISTAT attività prevalente nell'unità locale"), ps.rigaBase - 3.5f,
              1.6f);
    // The pattern has three pairs of placeholders parted by dots, so a six-character code such as
    // 123456 comes out as 12.34.56.
    valore(ps, formatValue(r.field(QStringLiteral("attIstat")), QStringLiteral("!@@.@@.@@")),
           ps.rigaBase - 3.5f, 14.0f);
    etichetta(ps, QStringLiteral("Totale addetti unità locale"), ps.rigaBase - 4.0f, 1.6f);
    valore(ps, r.field(QStringLiteral("Addetti")), ps.rigaBase - 4.0f, 8.0f);
    etichetta(ps, QStringLiteral("Mesi di attività nell'anno"), ps.rigaBase - 4.5f, 1.6f);
    valore(ps, r.field(QStringLiteral("Mesi")), ps.rigaBase - 4.5f, 8.0f);

    disegnaBox(ps, 14.6f, 2.7f, 18.0f, 1.5f);
    ps.rigaBase = 16.9f;
    etichetta(ps, QStringLiteral("SEDE LEGALE"), ps.rigaBase, 1.6f);
    // The address runs from 16.4 down to 14.8, just above the box's bottom at 14.6. Its postcode
    // line is 1.6 below the province's, against 1.7 for the unit, which is why sede takes yCap as
    // a separate argument.
    sede(ps, r, QStringLiteral("sl"), ps.rigaBase - 0.5f, ps.rigaBase - 2.1f);

    disegnaBox(ps, 11.7f, 2.7f, 18.0f, 1.5f);
    ps.rigaBase = 14.1f;
    etichetta(ps, QStringLiteral("LEGALE RAPPRESENTANTE O SUO DELEGATO"), ps.rigaBase, 1.6f);
    etichetta(ps, QStringLiteral("Cognome"), ps.rigaBase - 0.5f, 1.6f);
    valore(ps, r.field(QStringLiteral("saCognome")), ps.rigaBase - 0.5f, 4.0f);
    etichetta(ps, QStringLiteral("Nome"), ps.rigaBase - 1.0f, 1.6f);
    valore(ps, r.field(QStringLiteral("saNome")), ps.rigaBase - 1.0f, 4.0f);
    etichetta(ps, QStringLiteral("Firma"), ps.rigaBase - 1.6f, 1.6f);
    // Sixty-six dots in 8 point make the line to sign on, starting at x 4.5.
    etichetta(ps, QString(66, u'.'), ps.rigaBase - 1.6f, 4.5f, 8.0f, Fnt3);
    etichetta(ps, QStringLiteral("Data"), ps.rigaBase - 2.1f, 1.6f);
    valore(ps, testoData(r.field(QStringLiteral("saDataComp"))), ps.rigaBase - 2.1f, 4.0f);
    // The footer belongs to the open page and so comes before EndPage. The recordset is closed
    // last because r refers to it for as long as fields are read.
    piePagina(ps, QStringLiteral("SA1"));
    ps.pdf->EndPage();
    rs->close();
}

// The authorisations card. All its columns come from SezAnag itself, so the query needs no join.
void printSAAUT(PrintState &ps)
{
    QString sql =
        QStringLiteral("SELECT saID, vfuAut208, vfuAut216, raeeAut208, raeeAut216, emasData, emasNumb, "
                       "iso14000, Incenerimento, incQta, incRifP, incRifNP, Coincenerimento, conQta, "
                       "conRifP, conRifNP");
    // arg replaces both %1 at once: n = 3 adds ", crClass3, crQta3". The landfill rows further
    // down read the same five pairs by name, so the two loops must keep the same range.
    for (int n = 1; n <= 5; ++n)
        sql += QStringLiteral(", crClass%1, crQta%1").arg(n);
    sql += QStringLiteral(" FROM SezAnag WHERE saID = ?");
    auto rs = apriSeNonVuoto(ps, sql, {ps.saIDStampa});
    if (!rs)
        return;
    const Recordset &r = *rs;
    apriPaginaScheda(ps, QStringLiteral("CodFiscAnno2"));
    bandaTitolo(ps, QStringLiteral("SEZIONE ANAGRAFICA"), 25.1f, 0.5f, 14.0f);
    bandaTitolo(ps, QStringLiteral("Scheda SA-AUT - Autorizzazioni"), 24.6f, 0.4f, 10.0f);
    bandaTitolo(ps, QStringLiteral("Gestione veicoli fuori uso"), 24.1f, 0.4f, 10.0f);

    auto autorizzazione = [&ps, &r](float base, bool art208, const char *column) {
        ps.rigaBase = base;
        etichetta(ps,
                  art208 ? QStringLiteral("AUTORIZZAZIONE ART. 208, 209, 211, 213 del")
                         : QStringLiteral("AUTORIZZAZIONE ART. 216 del"),
                  ps.rigaBase, 1.6f);
        etichetta(ps, QStringLiteral("D.Lgs. 152/2006, così come modificato dal D.Lgs. 205/2010"),
                  ps.rigaBase - 0.3f, 1.6f);
        etichetta(ps, QStringLiteral("Data rilascio"), ps.rigaBase, 12.0f);
        valore(ps, testoData(r.field(QString::fromLatin1(column))), ps.rigaBase, 14.5f);
    };
    autorizzazione(23.7f, true, "vfuAut208");
    autorizzazione(22.7f, false, "vfuAut216");
    // The top edge, 22.1 + 2.0 = 24.1, meets the title band above, and both authorisations (bases
    // 23.7 and 22.7) fall inside.
    disegnaBox(ps, 22.1f, 2.0f, 18.0f, 1.5f);
    bandaTitolo(ps, QStringLiteral("Gestione rifiuti elettrici ed elettronici"), 21.0f, 0.4f, 10.0f);
    autorizzazione(20.6f, true, "raeeAut208");
    autorizzazione(19.6f, false, "raeeAut216");
    disegnaBox(ps, 19.0f, 2.0f, 18.0f, 1.5f);

    bandaTitolo(ps, QStringLiteral("Certificazioni"), 17.9f, 0.4f, 10.0f);
    ps.rigaBase = 17.5f;
    etichetta(ps, QStringLiteral("Certificazione EMAS"), 17.5f, 1.6f);
    etichetta(ps, QStringLiteral("Data"), 17.5f, 6.0f);
    // The two certification dates ask for "ddmmyy"; the authorisation dates above take testoData's
    // default format.
    valore(ps, testoData(r.field(QStringLiteral("emasData")), QStringLiteral("ddmmyy")), 17.5f, 6.8f);
    etichetta(ps, QStringLiteral("N° registrazione"), 17.5f, 11.3f);
    valore(ps, r.field(QStringLiteral("emasNumb")), 17.5f, 14.5f);
    etichetta(ps, QStringLiteral("Certificazione Iso 14000"), 17.0f, 1.6f);
    etichetta(ps, QStringLiteral("Data"), 17.0f, 6.0f);
    valore(ps, testoData(r.field(QStringLiteral("iso14000")), QStringLiteral("ddmmyy")), 17.0f, 6.8f);
    disegnaBox(ps, 16.7f, 1.2f, 18.0f, 1.5f);

    bandaTitolo(ps, QStringLiteral("Capacità autorizzate per impianti di incenerimento e coincenerimento"),
                15.6f, 0.4f, 10.0f);
    ps.rigaBase = 15.3f;
    etichetta(
        ps,
        QStringLiteral("da compilarsi esclusivamente da parte dei gestori di impianti di incenerimento o "
                       "coincenerimento"),
        ps.rigaBase, 3.9f);
    // Row 1 of the table lies one step lower, at 14.8 - 0.5 = 14.3, and row 6 at 11.8, just above
    // the box's bottom at 11.5.
    ps.rigaBase = 14.8f;
    // Each plant takes three rows: the total, which carries the check box and the plant's name,
    // then its two shares with a null flag. Only flag is tested before both are read, so an entry
    // with a flag must have a plant too.
    const struct
    {
        const char *flag;
        const char *plant;
        const char *label;
        const char *column;
    } capacita[] = {
        {"Incenerimento", "Incenerimento", "Capacità autorizzata complessiva in ton/anno", "incQta"},
        {nullptr, nullptr, "Di cui relativa ai rifiuti pericolosi", "incRifP"},
        {nullptr, nullptr, "Di cui relativa ai rifiuti non pericolosi", "incRifNP"},
        {"Coincenerimento", "Coincenerimento", "Capacità autorizzata complessiva in ton/anno", "conQta"},
        {nullptr, nullptr, "Di cui relativa ai rifiuti pericolosi", "conRifP"},
        {nullptr, nullptr, "Di cui relativa ai rifiuti non pericolosi", "conRifNP"},
    };
    qint32 row = 0;
    for (const auto &c : capacita) {
        // Rows without a flag are counted as well, which keeps the second plant's total on row 4.
        ++row;
        if (c.flag) {
            scriviRiga(ps, casella(r.field(QString::fromLatin1(c.flag))), 1.6f, Fnt0, 10.0f, row, 0.5f);
            scriviRiga(ps, QString::fromUtf8(c.plant), 3.0f, Fnt1, 8.0f, row, 0.5f);
        }
        // The labels hold accented letters and are decoded as UTF-8; the column names are plain
        // ASCII, for which fromLatin1 is enough.
        scriviRiga(ps, QString::fromUtf8(c.label), 6.5f, Fnt1, 8.0f, row, 0.5f);
        scriviRiga(ps, r.field(QString::fromLatin1(c.column)), 17.0f, Fnt0, 10.0f, row, 0.5f, 1);
    }
    disegnaBox(ps, 11.5f, 4.1f, 18.0f, 1.5f);

    bandaTitolo(ps, QStringLiteral("Capacità residua della discarica al 31/12 in tonnellate"), 10.4f, 0.4f,
                10.0f);
    ps.rigaBase = 10.1f;
    etichetta(ps,
              QStringLiteral("da compilarsi esclusivamente da parte dei gestori di impianti di discarica"),
              ps.rigaBase, 10.5f, 8.0f, Fnt1, 2);
    ps.rigaBase = 9.6f;
    for (qint32 n = 1; n <= 5; ++n) {
        const Value classe = r.field(QStringLiteral("crClass%1").arg(n));
        // A class that is not a number becomes 0, which equals none of the codes 6, 7 and 8, so
        // its row shows three empty boxes. Code 7 gives [ ] [X] [ ].
        const qint32 code = classe.isNumber() ? qint32(classe.toDouble()) : 0;
        const struct
        {
            const char *label;
            float xLabel;
            float xBox;
            qint32 code;
        } boxes[] = {{"Rif. pericolosi", 4.2f, 4.5f, 6},
                     {"Rif. non pericolosi", 8.1f, 8.4f, 7},
                     {"Inerti", 12.0f, 12.3f, 8}};
        for (const auto &b : boxes) {
            // The label is right-aligned and ends 0.3 before its box, for example at 4.2 with the
            // box from 4.5.
            scriviRiga(ps, QString::fromLatin1(b.label), b.xLabel, Fnt1, 8.0f, n, 0.5f, 1);
            scriviRiga(ps, code == b.code ? QStringLiteral("[X]") : QStringLiteral("[ ]"), b.xBox, Fnt0,
                       10.0f, n, 0.5f);
        }
        // The quantity is printed whether or not a class is marked on its row.
        scriviRiga(ps, r.field(QStringLiteral("crQta%1").arg(n)), 17.0f, Fnt0, 10.0f, n, 0.5f, 1);
    }
    disegnaBox(ps, 6.8f, 3.6f, 18.0f, 1.5f);
    piePagina(ps, QStringLiteral("SA-AUT"));
    ps.pdf->EndPage();
    rs->close();
}
