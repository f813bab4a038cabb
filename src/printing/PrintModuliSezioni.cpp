/*
 * Prints the RT, TE, DR and MG modules of the vehicle, packaging and electrical equipment cards
 * for the declaration in ps.saIDStampa. The public functions turn their arguments into a Variante,
 * which holds the table names, key names and filter, and pass it to one stampaModuli function per
 * module kind. That function assembles its SQL from the Variante's pieces and walks the rows: RT
 * gives a page to each row, TE groups carriers by waste code, DR gathers the operation rows of a
 * module on one page, and MG passes each module to printMG. Positions depend on ps.rigaBase, which
 * a block sets before writing its rows.
 */
#include "Stampe.h"

#include "NullValues.h"
#include "PrintHelpers.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

#include <array>

namespace {

// The three families of section modules: vehicle cards (AUT, ROT, FRA), the packaging card and
// the electrical equipment cards. One page design each for RT, DR, TE and MG; what differs is
// here.
struct Variante
{
    // Has no default value, so whatever builds a Variante must set it before the value is read.
    enum Famiglia { Veicoli, Imballaggi, Raee } famiglia;
    QString sez; // card table
    QString mod; // module table
    QString rec; // operation rows of a module
    QString keyScheda;
    QString keyModulo;
    QString sigla;  // "VEIC", "IMB", "RAEE"
    QString filtro; // the card's condition besides the declaration
    // Values for the question marks in filtro, in the same order. The two have to be changed
    // together.
    QList<Value> params;
    qint32 tipoScheda = 0; // card kind (vehicles, packaging) or category (equipment)
    QString riferimento;   // "Riferimento scheda" / "Categoria RAEE" (none for packaging)
    QString valoreRiferimento;

    // Gives "Modulo RT-RAEE" for equipment, but "Scheda RT-VEIC" or "Scheda RT-IMB" for the other
    // two families.
    QString piede(const char *kind) const
    {
        return (famiglia == Raee ? QStringLiteral("Modulo ") : QStringLiteral("Scheda ")) +
               QString::fromLatin1(kind) + u'-' + sigla;
    }
    QString breve(const char *kind) const { return QString::fromLatin1(kind) + u'-' + sigla; }
    // The order mirrors where(): declaration, the card filter's values, module kind. Vehicle kind
    // 2 gives saID, 2, tipo; packaging has no extra values and gives saID, tipo.
    QList<Value> parametri(qint32 saID, TipoModulo tipo) const
    {
        QList<Value> p{saID};
        p += params;
        p.append(valoreTipoMod(tipo));
        return p;
    }
    // The card and module tables of the declaration, with the counterpart's place names.
    QString from(bool withOperations) const
    {
        // The inner join leaves out cards without modules, while the left joins keep a module
        // whose province, town or country is not found.
        QString f = sez + QStringLiteral(" INNER JOIN ") + mod + QStringLiteral(" ON ") + sez + u'.' +
                    keyScheda + QStringLiteral(" = ") + mod + u'.' + keyScheda +
                    QStringLiteral(" LEFT JOIN Province ON ") + mod +
                    QStringLiteral(".prvIstat = Province.prvIstat LEFT JOIN Comuni ON ") + mod +
                    QStringLiteral(".comIstat = Comuni.comIstat AND ") + mod +
                    QStringLiteral(".prvIstat = Comuni.prvIstat LEFT JOIN Nazioni ON ") + mod +
                    QStringLiteral(".nazID = Nazioni.nazID");
        // Multiplies the rows: a module with three operations comes back three times, and one
        // without operations comes back once with null operation columns. Callers that expect one
        // row per module pass false.
        if (withOperations)
            f += QStringLiteral(" LEFT JOIN ") + rec + QStringLiteral(" ON ") + mod + u'.' + keyModulo +
                 QStringLiteral(" = ") + rec + u'.' + keyModulo;
        return f;
    }
    // Starts with a space, so it can follow from() directly. It names both the card and the module
    // table, so a query that uses it must join the two.
    QString where() const
    {
        return QStringLiteral(" WHERE ") + sez + QStringLiteral(".saID = ?") + filtro +
               QStringLiteral(" AND ") + mod + QStringLiteral(".tipoMod = ?");
    }
    // Stops before FROM, so that a caller can append further columns, as stampaModuliDR does. The
    // place names it lists need the joins made by from().
    QString select() const
    {
        QString s = QStringLiteral("SELECT ") + mod +
                    QStringLiteral(".*, Province.prvDesc, Comuni.comDesc, Nazioni.nazDesc");
        if (famiglia == Raee)
            s += QStringLiteral(", SezRaee.srRAEE");
        return s;
    }
};

// 1 gives AUT, 2 ROT and 3 FRA. The range is checked before the array is read; other kinds give an
// empty string, and the reference label is then printed without a value.
QString nomeScheda(qint32 kind)
{
    static const char *const names[] = {"AUT", "ROT", "FRA"};
    return kind >= 1 && kind <= 3 ? QString::fromLatin1(names[kind - 1]) : QString();
}

// A card kind of 100 or more is the packaging card; any other is a vehicle card's `vfuTipo`.
Variante variante(qint32 kind)
{
    Variante v;
    if (kind >= 100) {
        v.famiglia = Variante::Imballaggi;
        v.sez = QStringLiteral("SezImb");
        v.mod = QStringLiteral("ModImb");
        v.rec = QStringLiteral("RecModImb");
        v.keyScheda = QStringLiteral("siID");
        v.keyModulo = QStringLiteral("mbID");
        v.sigla = QStringLiteral("IMB");
    } else {
        v.famiglia = Variante::Veicoli;
        v.sez = QStringLiteral("SezVfu");
        v.mod = QStringLiteral("ModVfu");
        v.rec = QStringLiteral("RecModVfu");
        v.keyScheda = QStringLiteral("vfuID");
        v.keyModulo = QStringLiteral("mvID");
        v.sigla = QStringLiteral("VEIC");
        v.filtro = QStringLiteral(" AND SezVfu.vfuTipo = ?");
        v.params = {kind};
        v.riferimento = QStringLiteral("Riferimento scheda");
        v.valoreRiferimento = nomeScheda(kind);
    }
    // Kept for both families and passed on to printMG. For packaging this is the number of 100 or
    // more that the caller gave; it does not enter the filter.
    v.tipoScheda = kind;
    return v;
}

// Both arguments are qint32, so the compiler does not notice a swap. They arrive as type,
// category, but the filter and its values use category first.
Variante varianteRaee(qint32 srTipo, qint32 srRAEE)
{
    Variante v;
    v.famiglia = Variante::Raee;
    v.sez = QStringLiteral("SezRaee");
    v.mod = QStringLiteral("ModRaee");
    v.rec = QStringLiteral("RecModRaee");
    v.keyScheda = QStringLiteral("srID");
    v.keyModulo = QStringLiteral("msrID");
    v.sigla = QStringLiteral("RAEE");
    v.filtro = QStringLiteral(" AND SezRaee.srRAEE = ? AND SezRaee.srTipo = ?");
    v.params = {srRAEE, srTipo};
    v.tipoScheda = srRAEE;
    v.riferimento = QStringLiteral("Categoria RAEE");
    v.valoreRiferimento = QString::number(srRAEE);
    return v;
}

// The section band and the module's own bands.
struct Bande
{
    const char *veicoli;
    const char *imballaggi;
    const char *raee;
};

// Packaging has one band more than the other families, and its two lower bands sit at different
// heights on RT, TE and DR, so the caller passes them in yImballaggi. The other families ignore
// that array.
void bandeModulo(PrintState &ps, const Variante &v, const Bande &b, float sectionSize,
                 const float (&yImballaggi)[2])
{
    // There is no default branch: a new family without a case here would get a page without title
    // bands.
    switch (v.famiglia) {
    case Variante::Veicoli:
        bandaTitolo(ps, QStringLiteral("COMUNICAZIONE VEICOLI FUORI USO"), 25.1f, 0.5f, sectionSize);
        bandaTitolo(ps, QString::fromUtf8(b.veicoli), 24.6f, 0.4f, 8.0f);
        break;
    case Variante::Imballaggi:
        bandaTitolo(ps, QStringLiteral("COMUNICAZIONE IMBALLAGGI"), 25.1f, 0.5f, sectionSize);
        bandaTitolo(ps, QStringLiteral("Sezione gestori rifiuti di imballaggio"), yImballaggi[0], 0.4f, 8.0f);
        bandaTitolo(ps, QString::fromUtf8(b.imballaggi), yImballaggi[1], 0.4f, 8.0f);
        break;
    case Variante::Raee:
        bandaTitolo(ps, QStringLiteral("COMUNICAZIONE RAEE"), 25.1f, 0.5f, sectionSize);
        bandaTitolo(ps, QString::fromUtf8(b.raee), 24.6f, 0.4f, 8.0f);
        break;
    }
}

// The card reference on the first header row: the card's name or the equipment category.
void rigaRiferimento(PrintState &ps, const Variante &v, qint32 row, float step)
{
    // Packaging has no reference, so its first header row stays blank; the module number keeps its
    // place on row 2.
    if (v.riferimento.isEmpty())
        return;
    scriviRiga(ps, v.riferimento, 12.5f, Fnt1, 8.0f, row, step);
    scriviRiga(ps, v.valoreRiferimento, 15.5f, Fnt0, 10.0f, row, step);
}

// Header rows for RT and TE. It leaves ps.rigaBase at 24.0, so the caller must set the base again
// before its next block. DR writes its own header because its base and its packaging rows differ.
void testataModulo(PrintState &ps, const Variante &v, const char *kind, qint32 number, const Value &code,
                   float xCode)
{
    ps.rigaBase = 24.0f;
    rigaRiferimento(ps, v, 1, 0.5f);
    righeNumeroModulo(ps, 2, 0.5f, v.breve(kind), number, code, xCode);
    piePagina(ps, v.piede(kind));
}

QString quantitaConUnita(const Recordset &r)
{
    return formatoQuantita(r.field(QStringLiteral("qtaMod")), QStringLiteral(".000")) +
           testoUnita(r.field(QStringLiteral("umiMod")));
}

// The counterpart on rows 1 to 3 of the current block: the heading, its tax code and its name.
void righeSoggetto(PrintState &ps, const Recordset &r, const char *heading)
{
    etichettaRiga(ps, 1, heading, 1.6f, Fnt2);
    etichettaRiga(ps, 2, "Cod. fiscale");
    valoreRiga(ps, r, 2, "CodFisc", 4.5f);
    etichettaRiga(ps, 3, "Nome o rag. sociale");
    valoreRiga(ps, r, 3, "RagSoc", 4.5f);
}

// Opens and ends its own page, so the caller just supplies the row and the running number.
// paginaDR, in contrast, leaves its page open.
void paginaRT(PrintState &ps, const Variante &v, const Recordset &r, qint32 number)
{
    apriPaginaScheda(ps, QStringLiteral("CodFisc2"));
    const Bande bande{
        "Modulo RT-VEIC - Rifiuti da veicoli ricevuto da terzi",
        "Modulo RT-IMB - Rifiuti da imballaggi ricevuti da terzi",
        "Modulo RT-RAEE - Rifiuti da apparecchiature elettriche ed elettroniche ricevuti da terzi"};
    bandeModulo(ps, v, bande, 14.0f, {24.4f, 23.8f});
    testataModulo(ps, v, "RT", number, r.field(QStringLiteral("rifCod")), 15.5f);

    bandaTitolo(ps, QStringLiteral("Origine del rifiuto"), v.famiglia == Variante::Raee ? 22.0f : 22.2f, 0.4f,
                8.0f);
    if (v.famiglia == Variante::Imballaggi) {
        // At most one box is ticked: 1 marks the first, 2 the second. Null, non-numeric and other
        // values leave both empty.
        const Value flag = r.field(QStringLiteral("mbFlag"));
        const double circuito = flag.isNumber() ? flag.toDouble() : 0.0;
        etichetta(ps, QStringLiteral("Circuito CONAI"), 21.2f, 3.0f, 8.0f, Fnt2);
        valore(ps, circuito == 1.0 ? QStringLiteral("[X]") : QStringLiteral("[ ]"), 21.2f, 7.0f);
        etichetta(ps, QStringLiteral("Circuito extra CONAI"), 21.2f, 10.5f, 8.0f, Fnt2);
        valore(ps, circuito == 2.0 ? QStringLiteral("[X]") : QStringLiteral("[ ]"), 21.2f, 14.5f);
    } else {
        etichetta(ps, QStringLiteral("Privati:"), 21.2f, 1.6f);
        valore(ps, casella(r.field(QStringLiteral("Privati"))), 21.2f, 3.0f);
    }
    disegnaBox(ps, 20.7f, 1.0f, 18.0f, 1.5f);

    ps.rigaBase = 20.2f;
    righeSoggetto(ps, r, "Impresa o Ente che ha conferito il rifiuto");
    ps.rigaBase = 18.0f;
    etichettaRiga(ps, 1, "Sede unità locale di provenienza del rifiuto (se di provenienza nazionale):");
    bloccoIndirizzo(ps, r, 2);
    ps.rigaBase = 14.0f;
    bloccoEstero(ps, r, "Nel caso in cui il rifiuto sia di provenienza non nazionale indicare:", 1.8f, Fnt2,
                 "Paese estero (di provenienza)", Fnt2);
    disegnaBox(ps, 11.3f, 9.0f, 18.0f, 1.5f);

    ps.rigaBase = 10.5f;
    etichettaRiga(ps, 1, "Quantità ricevuta nell'anno:", 1.6f, Fnt2);
    scriviRiga(ps, quantitaConUnita(r), 2.0f, Fnt0, 10.0f, 2, 0.5f);
    // Equipment gets a slightly taller frame: 9.2 plus 1.3 reaches the base at 10.5, while the
    // other families stop at 9.3 plus 1.1, that is 10.4.
    if (v.famiglia == Variante::Raee)
        disegnaBox(ps, 9.2f, 1.3f, 18.0f, 1.5f);
    else
        disegnaBox(ps, 9.3f, 1.1f, 18.0f, 1.5f);
    ps.pdf->EndPage();
}

void stampaModuliRT(PrintState &ps, const Variante &v)
{
    // Privati is left out of the packaging order, just as the packaging page shows the two mbFlag
    // boxes instead of the Privati one.
    const QString order = v.famiglia == Variante::Imballaggi
                              ? QStringLiteral(" ORDER BY ModImb.rifCod, ModImb.mbID")
                              : QStringLiteral(" ORDER BY ") + v.mod + QStringLiteral(".rifCod, ") + v.mod +
                                    QStringLiteral(".Privati, ") + v.mod + u'.' + v.keyModulo;
    auto rs = apriRecordset(ps, v.select() + QStringLiteral(" FROM ") + v.from(false) + v.where() + order,
                            v.parametri(ps.saIDStampa, TipoModulo::RT));
    // Counts through the whole card selection and does not restart when the waste code changes.
    qint32 number = 0;
    for (; !rs->eof(); rs->moveNext())
        paginaRT(ps, v, *rs, ++number);
    rs->close();
}

// Transporters: one waste code a page, 7 blocks a page (9 for electrical equipment); each page is
// one numbered module.
void stampaModuliTE(PrintState &ps, const Variante &v)
{
    auto rs = apriRecordset(ps,
                            v.select() + QStringLiteral(" FROM ") + v.from(false) + v.where() +
                                QStringLiteral(" ORDER BY ") + v.mod + QStringLiteral(".rifCod, ") + v.mod +
                                QStringLiteral(".RagSoc"),
                            v.parametri(ps.saIDStampa, TipoModulo::TE));
    // First slot number that no longer fits. slot starts at 1 and is raised after each block, so
    // after the seventh vehicle block it is 8 and the next row starts a new page.
    const qint32 limite = v.famiglia == Variante::Raee ? 10 : 8;
    const Bande bande{
        "Modulo TE-VEIC - Elenco dei trasportatori cui è stato affidato il rifiuto",
        "Modulo TE-IMB - Rifiuti di imballaggio trasportati da terzi",
        "Modulo TE-RAEE - Rifiuti da apparecchiature elettriche ed elettroniche trasportati a terzi"};
    qint32 number = 0;
    // -1 means that no page has been opened yet, which keeps the code below from ending a page
    // that does not exist.
    qint32 slot = -1;
    QString codice;
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = nvlStr(rs->field(QStringLiteral("rifCod")));
        // Relies on the query being sorted by rifCod; otherwise a code could come back later and
        // open further pages. Eight vehicle rows of code A followed by one of code B give three
        // pages: seven rows, one row, one row, numbered 1 to 3.
        if (slot == -1 || code != codice || slot >= limite) {
            if (slot != -1)
                ps.pdf->EndPage();
            apriPaginaScheda(ps, QStringLiteral("CodFisc2"));
            slot = 1;
            bandeModulo(ps, v, bande, 14.0f, {24.6f, 24.1f});
            testataModulo(ps, v, "TE", ++number, rs->field(QStringLiteral("rifCod")), 15.0f);
            // Has to come after testataModulo, which moves the base to 24.0. From here each block
            // lowers it by 2.0.
            ps.rigaBase = 22.5f;
            if (v.famiglia != Variante::Raee)
                bandaTitolo(ps, QStringLiteral("Elenco vettori utilizzati"), 22.3f, 0.4f, 8.0f);
            codice = code;
        }
        righeVettore(ps, *rs);
        scriviRiga(ps, QStringLiteral("Quantità trasportata"), 1.6f, Fnt1, 7.0f, 4, 0.5f);
        scriviRiga(ps, formatoQuantita(rs->field(QStringLiteral("qtaMod")), QStringLiteral(".000")), 9.0f,
                   Fnt0, 10.0f, 4, 0.5f, 1);
        scriviRiga(ps, testoUnita(rs->field(QStringLiteral("umiMod"))), 9.5f, Fnt0, 10.0f, 4, 0.5f);
        // The frame is as high as the step below, so neighbouring frames touch. The ninth
        // equipment block starts at 22.5 - 16.0 = 6.5 and its frame ends at 4.3.
        disegnaBox(ps, ps.rigaBase - 2.2f, 2.0f, 18.0f, 1.5f);
        ps.rigaBase -= 2.0f;
        ++slot;
    }
    // The loop ends a page just when the next one starts, so the last page is still open here. An
    // empty result leaves slot at -1 and prints nothing.
    if (slot != -1)
        ps.pdf->EndPage();
    rs->close();
}

// The operation codes of the delivered modules: positions 1 to 13 the recovery codes, 14 to 28
// the disposal codes; position 0 and the positions no row fills stay empty.
QStringList elencoOperazioniDR(PrintState &ps)
{
    QStringList list(29);
    // The descending codAlfa order decides duplicates: if two rows of one type share a number, the
    // later one overwrites the earlier, so the code that sorts lowest stays in the list.
    auto rs =
        apriRecordset(ps, QStringLiteral("SELECT codAlfa, codNumb, codType FROM Codici WHERE codType = 11 "
                                         "OR codType = 12 ORDER BY codNumb, codAlfa DESC"));
    for (; !rs->eof(); rs->moveNext()) {
        const Value numb = rs->field(QStringLiteral("codNumb"));
        // A null or non-numeric number becomes 0, which the range check below drops.
        const qint32 n = numb.isNumber() ? numb.toLong() : 0;
        const bool recupero = rs->field(QStringLiteral("codType")).toLong() == 11;
        // A row outside the room of its list has no line of the table.
        if (n < 1 || n > (recupero ? 13 : 15))
            continue;
        // Recovery number 5 goes to position 5, disposal number 5 to 18 and disposal number 15 to
        // 28, the last one.
        list[recupero ? n : n + 13] = nvlStr(rs->field(QStringLiteral("codAlfa")));
    }
    rs->close();
    return list;
}

// Prints the fixed part of a module's page, including the whole table of operation codes, and
// returns with the page still open. stampaModuliDR then adds the quantities row by row and ends
// the page.
void paginaDR(PrintState &ps, const Variante &v, const Recordset &r, qint32 number, const QStringList &codici)
{
    apriPaginaScheda(ps, QStringLiteral("CodFisc2"));
    const Bande bande{
        "Modulo DR-VEIC - Destinazione del Rifiuto",
        "Modulo DR-IMB - Rifiuti da imballaggi conferiti a terzi",
        "Modulo DR-RAEE - Rifiuti da apparecchiature elettriche ed elettroniche conferiti a terzi"};
    bandeModulo(ps, v, bande, 12.0f, {24.7f, 24.3f});
    ps.rigaBase = 24.5f;
    const Value code = r.field(QStringLiteral("rifCod"));
    if (v.famiglia == Variante::Imballaggi) {
        righeNumeroModulo(ps, 1, 0.55f, v.breve("DR"), number, code, 15.0f);
        etichettaRiga(ps, 2, "Se il codice è 150104, barrare se si tratta di Alluminio", 1.6f, Fnt1, 0.45f);
        // The same column as on the RT page but with another meaning: here 1 ticks the aluminium
        // box and other values leave it empty.
        const Value flag = r.field(QStringLiteral("mbFlag"));
        scriviRiga(ps,
                   flag.isNumber() && flag.toDouble() == 1.0 ? QStringLiteral("[X]") : QStringLiteral("[ ]"),
                   9.5f, Fnt0, 10.0f, 2, 0.45f);
    } else {
        rigaRiferimento(ps, v, 1, 0.5f);
        righeNumeroModulo(ps, 2, 0.5f, v.breve("DR"), number, code, 15.0f);
    }
    piePagina(ps, v.piede("DR"));

    bandaTitolo(ps, QStringLiteral("Destinazione del rifiuto"), 23.0f, 0.4f, 8.0f);
    ps.rigaBase = 23.0f;
    righeSoggetto(ps, r, "Soggetto destinatario del rifiuto:");
    ps.rigaBase = 21.0f;
    etichettaRiga(ps, 1,
                  v.famiglia == Variante::Raee
                      ? "Sede impianto di destinazione (se di destinazione nazionale):"
                      : "Sede dell'unità locale di destinazione (se di destinazione nazionale):",
                  1.6f, Fnt2);
    bloccoIndirizzo(ps, r, 2);
    ps.rigaBase = 17.2f;
    bloccoEstero(ps, r, "Nel caso in cui il rifiuto abbia destinazione non nazionale indicare:", 1.8f, Fnt2,
                 "Paese estero (di destinazione)", Fnt2);
    disegnaBox(ps, 14.7f, 8.3f, 18.0f, 1.5f);

    ps.rigaBase = 14.7f;
    etichettaRiga(ps, 1, "Quantità totale conferita nell'anno:");
    scriviRiga(ps, quantitaConUnita(r), 2.0f, Fnt0, 10.0f, 2, 0.4f);
    ps.rigaBase = 13.5f;
    scriviRiga(ps, QStringLiteral("Quantità conferita nell'anno, ripartita per destinazione del rifiuto"),
               10.5f, Fnt2, 8.0f, 1, 0.5f, 2);
    scriviRiga(ps, QStringLiteral("Destinazione del rifiuto"), 10.5f, Fnt1, 8.0f, 2, 0.5f, 2);
    etichettaRiga(ps, 3, "Recupero", 2.0f);
    etichettaRiga(ps, 3, "Smaltimento", 10.5f);
    // Base of the code table. stampaModuliDR sets the same value before it writes quantities; if
    // the two differ, quantities no longer stand beside their codes.
    ps.rigaBase = 12.0f;
    // Positions 1 to 13 fill the left column and 14 to 28 the right one, where the row restarts at
    // 1: position 20 lands on row 7. The split must agree with elencoOperazioniDR and
    // operazioneDR.
    for (qint32 p = 1; p <= 28; ++p)
        scriviRiga(ps, codici[p], p <= 13 ? 2.0f : 10.5f, Fnt1, 10.0f, p <= 13 ? p : p - 13, 0.5f);
    disegnaBox(ps, 4.0f, 10.7f, 18.0f, 1.5f);
}

// An operation row's quantity on the line of its code: recovery rows in the left column, disposal
// rows in the right one. A row whose code is not in the list, or not in the column of its kind,
// has no line and is left out.
void operazioneDR(PrintState &ps, const Recordset &r, const QStringList &codici)
{
    const Value qta = r.field(QStringLiteral("qta"));
    const QString code = nvlStr(r.field(QStringLiteral("Codice")));
    // A module without operations arrives with null operation columns and stops here. An empty
    // code is turned away before the search because unfilled list positions are empty strings too.
    if (qta.isNull() || code.isEmpty())
        return;
    const qint32 p = indiceValore(codici, code);
    const Value pos = r.field(QStringLiteral("Posizione"));
    const qint32 posizione = pos.isNumber() ? pos.toLong() : 0;
    // Posizione 1 must go with positions 1 to 13, and 2 with 14 to 28. Posizione 1 with p = 18
    // fails the comparison. Posizione 0 with p = 18 would pass it, so the last condition is needed
    // to reject values other than 1 and 2.
    if (p < 1 || (posizione == 1) != (p <= 13) || (posizione != 1 && posizione != 2))
        return;
    const bool recupero = posizione == 1;
    const qint32 row = recupero ? p : p - 13;
    scriviRiga(ps, formatoQuantita(qta, QStringLiteral(".000")), recupero ? 7.0f : 15.5f, Fnt0, 10.0f, row,
               0.5f, 1);
    scriviRiga(ps, testoUnita(r.field(QStringLiteral("Umi"))), recupero ? 7.5f : 16.0f, Fnt0, 10.0f, row,
               0.5f);
}

void stampaModuliDR(PrintState &ps, const Variante &v)
{
    const QStringList codici = elencoOperazioniDR(ps);
    // The key leads the sort order so that a module's operation rows stay together. DR pages
    // therefore come out in key order, not in waste code order as on the other module kinds.
    const QString key = v.mod + u'.' + v.keyModulo;
    auto rs = apriRecordset(
        ps,
        v.select() + QStringLiteral(", ") + v.rec + QStringLiteral(".Posizione, ") + v.rec +
            QStringLiteral(".Codice, ") + v.rec + QStringLiteral(".qta, ") + v.rec +
            QStringLiteral(".Umi AS Umi, ") + key + QStringLiteral(" AS chiaveModulo FROM ") + v.from(true) +
            v.where() + QStringLiteral(" ORDER BY ") + key + u',' + v.mod + QStringLiteral(".rifCod, ") +
            v.rec + QStringLiteral(".Posizione, ") + v.rec + QStringLiteral(".Codice"),
        v.parametri(ps.saIDStampa, TipoModulo::DR));
    qint32 number = 0;
    Value last;
    for (; !rs->eof(); rs->moveNext()) {
        const Value chiave = rs->field(QStringLiteral("chiaveModulo"));
        // A change of key starts a new page. The test on number covers the first row, when last
        // holds no key yet. Three operation rows of one module and one row of a module without
        // operations make two pages.
        if (number == 0 || chiave != last) {
            if (number > 0)
                ps.pdf->EndPage();
            paginaDR(ps, v, *rs, ++number, codici);
            last = chiave;
        }
        // The same base as the code table in paginaDR, which operazioneDR needs to find the right
        // line.
        ps.rigaBase = 12.0f;
        operazioneDR(ps, *rs, codici);
    }
    if (number > 0)
        ps.pdf->EndPage();
    rs->close();
}

// MG modules: each handed, in the order of its waste code, to the MG page body.
void stampaModuliMG(PrintState &ps, const Variante &v)
{
    const QString key = v.mod + u'.' + v.keyModulo;
    // Lists one row per module. The card table is joined because where() filters on it; place
    // names are not needed here, so from() is not used.
    auto list = apriRecordset(
        ps,
        QStringLiteral("SELECT ") + v.mod + QStringLiteral(".rifCod, ") + v.mod + u'.' + v.keyScheda +
            QStringLiteral(", ") + key + QStringLiteral(" AS chiaveModulo FROM ") + v.sez +
            QStringLiteral(" INNER JOIN ") + v.mod + QStringLiteral(" ON ") + v.sez + u'.' + v.keyScheda +
            QStringLiteral(" = ") + v.mod + u'.' + v.keyScheda + v.where() + QStringLiteral(" ORDER BY ") +
            v.mod + QStringLiteral(".rifCod, ") + key,
        v.parametri(ps.saIDStampa, TipoModulo::MG));
    // The module is selected by its own key: a second module of one code (which the forms never
    // make) prints as a page of its own rather than merged into the first.
    const QString sql = QStringLiteral("SELECT ") + v.mod + QStringLiteral(".*, ") + v.rec +
                        QStringLiteral(".Posizione, ") + v.rec + QStringLiteral(".Codice, ") + v.rec +
                        QStringLiteral(".qta, ") + v.rec + QStringLiteral(".Umi FROM ") + v.mod +
                        QStringLiteral(" LEFT JOIN ") + v.rec + QStringLiteral(" ON ") + key +
                        QStringLiteral(" = ") + v.rec + u'.' + v.keyModulo + QStringLiteral(" WHERE ") + key +
                        QStringLiteral(" = ? AND ") + v.mod + QStringLiteral(".tipoMod = ") +
                        sqlTipoMod(TipoModulo::MG) + QStringLiteral(" ORDER BY ") + v.rec +
                        QStringLiteral(".Posizione, ") + v.rec + QStringLiteral(".Codice");
    // The query text above is the same for each module, so it is built once. Its module kind is
    // written into the text, which leaves the module key as its single parameter.
    qint32 number = 0;
    for (; !list->eof(); list->moveNext()) {
        const Value card = list->field(v.keyScheda);
        // No page is opened or ended here; that is left to printMG, which gets the query and the
        // key to run it with. A card key that is not a number is passed as 0.
        printMG(ps, card.isNumber() ? card.toLong() : 0, ++number,
                nvlStr(list->field(QStringLiteral("rifCod"))), sql,
                {list->field(QStringLiteral("chiaveModulo"))}, v.famiglia == Variante::Raee ? 2 : 1,
                v.tipoScheda, 0, 0);
    }
    list->close();
}

} // namespace

// kind is 1 to 3 for a vehicle card, or 100 and above for the packaging card.
void printModuliRT(PrintState &ps, qint32 kind)
{
    stampaModuliRT(ps, variante(kind));
}

void printModuliRTRaee(PrintState &ps, qint32 srTipo, qint32 srRAEE)
{
    stampaModuliRT(ps, varianteRaee(srTipo, srRAEE));
}

void printModuliTE(PrintState &ps, qint32 kind)
{
    stampaModuliTE(ps, variante(kind));
}

// Equipment cards are chosen by two values, type and category, hence a separate entry point beside
// the one that takes a kind.
void printModuliTERaee(PrintState &ps, qint32 srTipo, qint32 srRAEE)
{
    stampaModuliTE(ps, varianteRaee(srTipo, srRAEE));
}

void printModuliDR(PrintState &ps, qint32 kind)
{
    stampaModuliDR(ps, variante(kind));
}

// Without matching modules no page is produced, as the page opens on the first row.
void printModuliDRRaee(PrintState &ps, qint32 srTipo, qint32 srRAEE)
{
    stampaModuliDR(ps, varianteRaee(srTipo, srRAEE));
}

void printModuliMG(PrintState &ps, qint32 kind)
{
    stampaModuliMG(ps, variante(kind));
}

// Type and category both restrict the modules listed, but printMG itself receives just the
// category, through tipoScheda.
void printModuliMGRaee(PrintState &ps, qint32 srTipo, qint32 srRAEE)
{
    stampaModuliMG(ps, varianteRaee(srTipo, srRAEE));
}
