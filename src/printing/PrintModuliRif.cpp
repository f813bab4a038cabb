/*
 * Prints the RT, DR, RE and TE module pages of one waste card from its ModRif rows. printRT,
 * printDR and printRE hand a constant ModuloRif to stampaModuli, which builds the query, opens a
 * page for each row, writes the shared header and lets the descriptor's body function fill the
 * rest. printTE runs its own loop, since it places up to ten carriers on a page. Rows are placed
 * relative to ps.rigaBase, shared state that a block has to set before it writes its rows. Module
 * numbers restart at 1 in each call and follow the query order.
 */
#include "Stampe.h"

#include "PrintHelpers.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

namespace {

// What differs between the module pages of the family RT, DR and RE.
struct ModuloRif
{
    TipoModulo tipo;
    // Adds the Nazioni join and nazDesc to the query. It has to be true for a body that calls
    // bloccoEstero, as RT and DR do; RE has no such block.
    bool withCountry;
    // Goes into the SQL text as it stands, not as a parameter, so it must be a valid ORDER BY list
    // over the joined tables.
    const char *order;
    const char *title;
    const char *moduleTitle;
    const char *numberLabel;
    // Runs after the header rows on a page that is already open, and must leave it open, because
    // stampaModuli ends it.
    void (*body)(PrintState &, const Recordset &);
};

// amount and unit are column names of the row, printed on the same line below ps.rigaBase. align
// applies to the amount alone; the unit keeps the default.
void quantita(PrintState &ps, const Recordset &r, const char *amount, const char *unit, qint32 row,
              float xAmount, float xUnit, qint32 align = 0)
{
    scriviRiga(ps, formatoQuantita(r.field(QString::fromLatin1(amount)), QStringLiteral(".000")), xAmount,
               Fnt0, 10.0f, row, 0.5f, align);
    scriviRiga(ps, testoUnita(r.field(QString::fromLatin1(unit))), xUnit, Fnt0, 10.0f, row, 0.5f);
}

void corpoRT(PrintState &ps, const Recordset &r)
{
    bandaTitolo(ps, QStringLiteral("Origine del rifiuto"), 22.0f, 0.4f, 8.0f);
    piePagina(ps, QStringLiteral("Modulo RT"));
    const Value privati = r.field(QStringLiteral("Privati"));
    // A null or non-numeric Privati counts as not private; any number other than zero counts as
    // private.
    const bool privato = privati.isNumber() && privati.toDouble() != 0.0;
    etichetta(ps, QStringLiteral("Privati:"), 21.2f, 1.6f);
    valore(ps, casella(privati), 21.2f, 3.0f);
    disegnaBox(ps, 20.7f, 1.0f, 18.0f, 1.5f);
    ps.rigaBase = 20.7f;
    etichettaRiga(ps, 1, "Imprese o Enti");
    etichettaRiga(ps, 2, "Cod. fiscale");
    valoreRiga(ps, r, 2, "CodFisc", 4.5f);
    etichettaRiga(ps, 3, "Nome o rag. sociale");
    // For a private person an empty text replaces the name, so a RagSoc still stored in the row
    // does not reach the page. The tax code above is printed either way.
    scriviRiga(ps, privato ? Value(QString()) : r.field(QStringLiteral("RagSoc")), 4.5f, Fnt0, 10.0f, 3,
               0.5f);
    ps.rigaBase = 18.5f;
    etichettaRiga(ps, 1, "Sede unità locale di provenienza del rifiuto (se di provenienza nazionale):");
    bloccoIndirizzo(ps, r, 2);
    ps.rigaBase = 14.5f;
    bloccoEstero(ps, r, "Nel caso in cui il rifiuto sia di provenienza non nazionale indicare:", 1.8f, Fnt1,
                 "Paese estero (di provenienza)", Fnt1);
    // The numbers are bottom edge, height, width and left edge: 11.7 plus 9.0 gives 20.7, the base
    // of the company rows, so one frame holds the company, address and foreign country blocks.
    disegnaBox(ps, 11.7f, 9.0f, 18.0f, 1.5f);
    ps.rigaBase = 11.0f;
    etichettaRiga(ps, 1, "Quantità ricevuta nell'anno:");
    scriviRiga(ps,
               formatoQuantita(r.field(QStringLiteral("qtaMod")), QStringLiteral(".000")) +
                   testoUnita(r.field(QStringLiteral("umiMod"))),
               2.0f, Fnt0, 10.0f, 2, 0.5f);
    disegnaBox(ps, 9.7f, 1.3f, 18.0f, 1.5f);
}

void corpoDR(PrintState &ps, const Recordset &r)
{
    piePagina(ps, QStringLiteral("Modulo DR"));
    bandaTitolo(ps, QStringLiteral("Destinazione del rifiuto"), 22.2f, 0.4f, 8.0f);
    ps.rigaBase = 22.2f;
    etichettaRiga(ps, 1, "Soggetto destinatario del rifiuto:", 1.6f, Fnt2);
    etichettaRiga(ps, 2, "Cod. fiscale");
    valoreRiga(ps, r, 2, "CodFisc", 4.5f);
    etichettaRiga(ps, 3, "Nome o rag. sociale");
    valoreRiga(ps, r, 3, "RagSoc", 4.5f);
    ps.rigaBase = 20.0f;
    etichettaRiga(ps, 1, "Sede impianto di destinazione (se di destinazione nazionale):", 1.6f, Fnt2);
    bloccoIndirizzo(ps, r, 2);
    etichettaRiga(ps, 7, "Quantità conferita nell'anno", 1.6f, Fnt2);
    quantita(ps, r, "qtaMod", "umiMod", 8, 2.0f, 6.0f);
    disegnaBox(ps, 15.8f, 6.4f, 18.0f, 1.5f);
    ps.rigaBase = 15.5f;
    bloccoEstero(ps, r, "Nel caso in cui il rifiuto abbia destinazione non nazionale indicare:", 1.6f, Fnt2,
                 "Paese estero (di destinazione)", Fnt2);
    ps.rigaBase = 13.5f;
    etichettaRiga(ps, 1, "Indicare l'attività svolta a destinazione", 1.6f, Fnt2);
    etichettaRiga(ps, 2, "Quantità a smaltimento");
    quantita(ps, r, "qtaSmalt", "umiSmalt", 2, 8.0f, 11.0f);
    etichettaRiga(ps, 3, "Quantità a recupero di materia");
    // The column names do not follow the labels: recovery of materials reads the Dep pair and
    // recovery of energy the 191 pair.
    quantita(ps, r, "qtaDep", "umiDep", 3, 8.0f, 11.0f);
    etichettaRiga(ps, 4, "Quantità a recupero di energia");
    quantita(ps, r, "qta191", "umi191", 4, 8.0f, 11.0f);
    disegnaBox(ps, 11.2f, 4.0f, 18.0f, 1.5f);
}

void corpoRE(PrintState &ps, const Recordset &r)
{
    piePagina(ps, QStringLiteral("Modulo RE"));
    bandaTitolo(ps, QStringLiteral("Area di provenienza del rifiuto"), 21.5f, 0.4f, 8.0f);
    ps.rigaBase = 21.5f;
    etichettaRiga(ps, 1, "Provincia");
    valoreRiga(ps, r, 1, "prvDesc", 4.5f);
    etichettaRiga(ps, 2, "Comune");
    valoreRiga(ps, r, 2, "comDesc", 4.5f);
    disegnaBox(ps, 20.2f, 1.3f, 18.0f, 1.5f);
    bandaTitolo(ps, QStringLiteral("Attività che ha originato il rifiuto"), 19.5f, 0.4f, 8.0f);
    ps.rigaBase = 19.0f;
    etichettaRiga(ps, 1, "attività di bonifica amianto", 3.0f);
    etichettaRiga(ps, 1, "assistenza sanitaria", 12.0f);
    etichettaRiga(ps, 2, "manutenzioni", 3.0f);
    etichettaRiga(ps, 2, "cantieri temporanei e mobili (anche di bonifica)", 12.0f);
    ps.rigaBase = 17.0f;
    etichettaRiga(ps, 1, "Quantità prodotta fuori dell'unità locale");
    quantita(ps, r, "qtaMod", "umiMod", 1, 12.0f, 12.5f, 1);
    // On RE rows the Privati column carries an activity code instead of a yes/no flag. A null or
    // non-numeric value becomes 0, which matches no box, so all four stay empty.
    const Value activity = r.field(QStringLiteral("Privati"));
    const double code = activity.isNumber() ? activity.toDouble() : 0.0;
    const struct
    {
        float x;
        float y;
        // Each box stands 1.0 to the left of its label. Code 4 belongs to the asbestos label and 2
        // to maintenance below it; 5 belongs to health care and 6 to building sites. A row with
        // code 5 puts the cross at x 11.0, y 18.5.
        double code;
    } boxes[] = {{2.0f, 18.5f, 4}, {2.0f, 18.0f, 2}, {11.0f, 18.5f, 5}, {11.0f, 18.0f, 6}};
    // valore takes y before x, the reverse of the order in the struct.
    for (const auto &b : boxes)
        valore(ps, code == b.code ? QStringLiteral("[X]") : QStringLiteral("[ ]"), b.y, b.x);
    disegnaBox(ps, 16.3f, 3.2f, 18.0f, 1.5f);
}

const ModuloRif moduloRT = {TipoModulo::RT,
                            true,
                            "Privati, mrID",
                            "SEZIONE RIFIUTI",
                            "Modulo RT - Rifiuti ricevuti da terzi",
                            "n° progressivo Modulo RT",
                            corpoRT};
const ModuloRif moduloDR = {TipoModulo::DR,
                            true,
                            "mrID",
                            "COMUNICAZIONE RIFIUTI",
                            "Modulo DR - Rifiuti conferiti a terzi",
                            "n° progressivo Modulo DR",
                            corpoDR};
const ModuloRif moduloRE = {TipoModulo::RE,
                            false,
                            "mrID",
                            "COMUNICAZIONE RIFIUTI",
                            "Modulo RE - Rifiuti prodotti fuori dall'unità locale",
                            "n° progressivo Modulo RE",
                            corpoRE};

// Identity rows shared by the module pages of a waste card.
void righeIdentita(PrintState &ps, qint32 cardNumber, const char *numberLabel, qint32 moduleNumber,
                   const QString &wasteCode)
{
    // Leaves the base at 24.0, so the page body has to set its own before writing rows.
    ps.rigaBase = 24.0f;
    etichettaRiga(ps, 1, "n° progressivo Scheda RIF");
    scriviRiga(ps, testoNumero(cardNumber, QStringLiteral("0000")), 6.0f, Fnt0, 10.0f, 1, 0.5f);
    etichettaRiga(ps, 2, numberLabel);
    scriviRiga(ps, testoNumero(moduleNumber, QStringLiteral("00000")), 6.0f, Fnt0, 10.0f, 2, 0.5f);
    etichettaRiga(ps, 2, "Codice rifiuto", 12.5f);
    scriviRiga(ps, wasteCode, 15.0f, Fnt0, 10.0f, 2, 0.5f);
}

void stampaModuli(PrintState &ps, const ModuloRif &m, qint32 rifID, qint32 cardNumber,
                  const QString &wasteCode)
{
    QString sql = QStringLiteral("SELECT ModRif.*, Province.prvDesc, Comuni.comDesc");
    if (m.withCountry)
        sql += QStringLiteral(", Nazioni.nazDesc");
    // The left joins keep a module whose place is not found. Comuni is matched on province and
    // town code together, so a town code that occurs in two provinces does not double the row and
    // its page.
    sql += QStringLiteral(
        " FROM ModRif LEFT JOIN Province ON ModRif.prvIstat = Province.prvIstat "
        "LEFT JOIN Comuni ON ModRif.comIstat = Comuni.comIstat AND ModRif.prvIstat = Comuni.prvIstat");
    if (m.withCountry)
        sql += QStringLiteral(" LEFT JOIN Nazioni ON ModRif.nazID = Nazioni.nazID");
    sql += QStringLiteral(" WHERE RifID = ? AND tipoMod = ? ORDER BY ") + QString::fromLatin1(m.order);
    // The values follow the order of the question marks: card first, module kind second.
    auto rs = apriRecordset(ps, sql, {rifID, valoreTipoMod(m.tipo)});
    qint32 moduleNumber = 0;
    while (!rs->eof()) {
        apriPaginaScheda(ps, QStringLiteral("CodFisc2"));
        ++moduleNumber;
        bandaTitolo(ps, QString::fromUtf8(m.title), 25.1f, 0.5f, 14.0f);
        bandaTitolo(ps, QString::fromUtf8(m.moduleTitle), 24.6f, 0.4f, 8.0f);
        righeIdentita(ps, cardNumber, m.numberLabel, moduleNumber, wasteCode);
        m.body(ps, *rs);
        ps.pdf->EndPage();
        rs->moveNext();
    }
    rs->close();
}

void bloccoVettore(PrintState &ps, const Recordset &r)
{
    righeVettore(ps, r);
    disegnaBox(ps, ps.rigaBase - 1.7f, 1.5f, 18.0f, 1.5f);
}

} // namespace

void printRT(PrintState &ps, qint32 rifID, qint32 cardNumber, const QString &wasteCode)
{
    stampaModuli(ps, moduloRT, rifID, cardNumber, wasteCode);
}

void printDR(PrintState &ps, qint32 rifID, qint32 cardNumber, const QString &wasteCode)
{
    stampaModuli(ps, moduloDR, rifID, cardNumber, wasteCode);
}

void printRE(PrintState &ps, qint32 rifID, qint32 cardNumber, const QString &wasteCode)
{
    stampaModuli(ps, moduloRE, rifID, cardNumber, wasteCode);
}

void printTE(PrintState &ps, qint32 rifID, qint32 cardNumber, const QString &wasteCode)
{
    auto rs =
        apriRecordset(ps,
                      QStringLiteral("SELECT CodFisc, RagSoc FROM ModRif WHERE rifID = ? AND tipoMod = ? "
                                     "ORDER BY mrID"),
                      {rifID, valoreTipoMod(TipoModulo::TE)});
    // 11 means that no page is open, so the first row opens one. With 25 carriers the pages take
    // 10, 10 and 5; with none, no page is opened.
    qint32 slot = 11;
    qint32 moduleNumber = 0;
    while (!rs->eof()) {
        if (slot == 11) {
            apriPaginaScheda(ps, QStringLiteral("CodFisc2"));
            ++moduleNumber;
            bandaTitolo(ps, QStringLiteral("SEZIONE RIFIUTI"), 25.1f, 0.5f, 14.0f);
            bandaTitolo(ps, QStringLiteral("Modulo TE - Rifiuti trasportati da terzi"), 24.6f, 0.4f, 8.0f);
            righeIdentita(ps, cardNumber, "n° progressivo Modulo TE", moduleNumber, wasteCode);
            bandaTitolo(ps, QStringLiteral("Elenco vettori utilizzati"), 22.2f, 0.4f, 8.0f);
            piePagina(ps, QStringLiteral("Modulo TE"));
            ps.rigaBase = 22.1f;
            slot = 1;
        }
        bloccoVettore(ps, *rs);
        // The step equals the box height of 1.5, so consecutive frames touch. The tenth block
        // starts at 22.1 - 13.5 = 8.6 and its frame ends at 6.9.
        ps.rigaBase -= 1.5f;
        // A full page is closed here, and the increment then brings slot to 11, which makes the
        // next row open a new page.
        if (slot == 10)
            ps.pdf->EndPage();
        ++slot;
        rs->moveNext();
    }
    // Closes a partly filled last page. After a full page, or without rows, slot is 11 and there
    // is nothing left to close.
    if (slot < 11)
        ps.pdf->EndPage();
    rs->close();
}
