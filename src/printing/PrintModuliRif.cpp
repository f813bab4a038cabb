#include "Stampe.h"

#include "Helpers.h"
#include "PrintHelpers.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

namespace {

// What differs between the module pages of the family RT, DR and RE.
struct ModuloRif
{
    qint32 tipoMod;
    bool withCountry;
    const char *order;
    const char *title;
    const char *moduleTitle;
    const char *numberLabel;
    void (*body)(const Recordset &);
};

void etichettaRiga(qint32 row, const char *text, float x = 1.6f, const QString &font = Fnt1,
                   float step = 0.5f)
{
    scriviRiga(QString::fromUtf8(text), x, font, 8.0f, row, step);
}

void valoreRiga(const Recordset &r, qint32 row, const char *column, float x, float step = 0.5f)
{
    scriviRiga(r.field(QString::fromLatin1(column)), x, Fnt0, 10.0f, row, step);
}

void quantita(const Recordset &r, const char *amount, const char *unit, qint32 row, float xAmount,
              float xUnit, qint32 align = 0)
{
    scriviRiga(formatoQuantita(r.field(QString::fromLatin1(amount)), QStringLiteral(".000")), xAmount, Fnt0,
               10.0f, row, 0.5f, align);
    scriviRiga(testoUnita(r.field(QString::fromLatin1(unit))), xUnit, Fnt0, 10.0f, row, 0.5f);
}

// Province, municipality, street, number and postcode of a counterpart's unit, from row `first`.
void indirizzo(const Recordset &r, qint32 first)
{
    etichettaRiga(first, "Provincia");
    valoreRiga(r, first, "prvDesc", 4.5f);
    etichettaRiga(first + 1, "Comune");
    valoreRiga(r, first + 1, "comDesc", 4.5f);
    etichettaRiga(first + 2, "Via");
    etichettaRiga(first + 2, "N. Civico", 16.0f);
    valoreRiga(r, first + 3, "Via", 1.6f);
    valoreRiga(r, first + 3, "Civico", 16.0f);
    etichettaRiga(first + 4, "C.A.P.");
    valoreRiga(r, first + 4, "CAP", 3.5f);
}

// The rows of a foreign counterpart (rows 0.6 apart): the heading, the country, the EC code.
void estero(const Recordset &r, const char *heading, float xHeading, const QString &headingFont,
            const char *countryLabel, const QString &countryFont)
{
    etichettaRiga(1, heading, xHeading, headingFont, 0.6f);
    etichettaRiga(2, countryLabel, 2.2f, countryFont, 0.6f);
    valoreRiga(r, 2, "nazDesc", 8.0f, 0.6f);
    etichettaRiga(3, "Codice Regolamento (CE) 1013/2006", 2.2f, Fnt1, 0.6f);
    valoreRiga(r, 3, "RegCE", 8.0f, 0.6f);
}

void corpoRT(const Recordset &r)
{
    bandaTitolo(QStringLiteral("Origine del rifiuto"), 22.0f, 0.4f, 8.0f);
    piePagina(QStringLiteral("Modulo RT"));
    const Value privati = r.field(QStringLiteral("Privati"));
    const bool privato = privati.isNumber() && privati.toDouble() != 0.0;
    etichetta(QStringLiteral("Privati:"), 21.2f, 1.6f);
    valore(casella(privati), 21.2f, 3.0f);
    disegnaBox(20.7f, 1.0f, 18.0f, 1.5f);
    rigaBase = 20.7f;
    etichettaRiga(1, "Imprese o Enti");
    etichettaRiga(2, "Cod. fiscale");
    valoreRiga(r, 2, "CodFisc", 4.5f);
    etichettaRiga(3, "Nome o rag. sociale");
    scriviRiga(privato ? Value(QString()) : r.field(QStringLiteral("RagSoc")), 4.5f, Fnt0, 10.0f, 3, 0.5f);
    rigaBase = 18.5f;
    etichettaRiga(1, "Sede unità locale di provenienza del rifiuto (se di provenienza nazionale):");
    indirizzo(r, 2);
    rigaBase = 14.5f;
    estero(r, "Nel caso in cui il rifiuto sia di provenienza non nazionale indicare:", 1.8f, Fnt1,
           "Paese estero (di provenienza)", Fnt1);
    disegnaBox(11.7f, 9.0f, 18.0f, 1.5f);
    rigaBase = 11.0f;
    etichettaRiga(1, "Quantità ricevuta nell'anno:");
    scriviRiga(formatoQuantita(r.field(QStringLiteral("qtaMod")), QStringLiteral(".000")) +
                   testoUnita(r.field(QStringLiteral("umiMod"))),
               2.0f, Fnt0, 10.0f, 2, 0.5f);
    disegnaBox(9.7f, 1.3f, 18.0f, 1.5f);
}

void corpoDR(const Recordset &r)
{
    piePagina(QStringLiteral("Modulo DR"));
    bandaTitolo(QStringLiteral("Destinazione del rifiuto"), 22.2f, 0.4f, 8.0f);
    rigaBase = 22.2f;
    etichettaRiga(1, "Soggetto destinatario del rifiuto:", 1.6f, Fnt2);
    etichettaRiga(2, "Cod. fiscale");
    valoreRiga(r, 2, "CodFisc", 4.5f);
    etichettaRiga(3, "Nome o rag. sociale");
    valoreRiga(r, 3, "RagSoc", 4.5f);
    rigaBase = 20.0f;
    etichettaRiga(1, "Sede impianto di destinazione (se di destinazione nazionale):", 1.6f, Fnt2);
    indirizzo(r, 2);
    etichettaRiga(7, "Quantità conferita nell'anno", 1.6f, Fnt2);
    quantita(r, "qtaMod", "umiMod", 8, 2.0f, 6.0f);
    disegnaBox(15.8f, 6.4f, 18.0f, 1.5f);
    rigaBase = 15.5f;
    estero(r, "Nel caso in cui il rifiuto abbia destinazione non nazionale indicare:", 1.6f, Fnt2,
           "Paese estero (di destinazione)", Fnt2);
    rigaBase = 13.5f;
    etichettaRiga(1, "Indicare l'attività svolta a destinazione", 1.6f, Fnt2);
    etichettaRiga(2, "Quantità a smaltimento");
    quantita(r, "qtaSmalt", "umiSmalt", 2, 8.0f, 11.0f);
    etichettaRiga(3, "Quantità a recupero di materia");
    quantita(r, "qtaDep", "umiDep", 3, 8.0f, 11.0f);
    etichettaRiga(4, "Quantità a recupero di energia");
    quantita(r, "qta191", "umi191", 4, 8.0f, 11.0f);
    disegnaBox(11.2f, 4.0f, 18.0f, 1.5f);
}

void corpoRE(const Recordset &r)
{
    piePagina(QStringLiteral("Modulo RE"));
    bandaTitolo(QStringLiteral("Area di provenienza del rifiuto"), 21.5f, 0.4f, 8.0f);
    rigaBase = 21.5f;
    etichettaRiga(1, "Provincia");
    valoreRiga(r, 1, "prvDesc", 4.5f);
    etichettaRiga(2, "Comune");
    valoreRiga(r, 2, "comDesc", 4.5f);
    disegnaBox(20.2f, 1.3f, 18.0f, 1.5f);
    bandaTitolo(QStringLiteral("Attività che ha originato il rifiuto"), 19.5f, 0.4f, 8.0f);
    rigaBase = 19.0f;
    etichettaRiga(1, "attività di bonifica amianto", 3.0f);
    etichettaRiga(1, "assistenza sanitaria", 12.0f);
    etichettaRiga(2, "manutenzioni", 3.0f);
    etichettaRiga(2, "cantieri temporanei e mobili (anche di bonifica)", 12.0f);
    rigaBase = 17.0f;
    etichettaRiga(1, "Quantità prodotta fuori dell'unità locale");
    quantita(r, "qtaMod", "umiMod", 1, 12.0f, 12.5f, 1);
    const Value activity = r.field(QStringLiteral("Privati"));
    const double code = activity.isNumber() ? activity.toDouble() : 0.0;
    const struct
    {
        float x;
        float y;
        double code;
    } boxes[] = {{2.0f, 18.5f, 4}, {2.0f, 18.0f, 2}, {11.0f, 18.5f, 5}, {11.0f, 18.0f, 6}};
    for (const auto &b : boxes)
        valore(code == b.code ? QStringLiteral("[X]") : QStringLiteral("[ ]"), b.y, b.x);
    disegnaBox(16.3f, 3.2f, 18.0f, 1.5f);
}

const ModuloRif moduloRT = {1,
                            true,
                            "Privati, mrID",
                            "SEZIONE RIFIUTI",
                            "Modulo RT - Rifiuti ricevuti da terzi",
                            "n° progressivo Modulo RT",
                            corpoRT};
const ModuloRif moduloDR = {2,
                            true,
                            "mrID",
                            "COMUNICAZIONE RIFIUTI",
                            "Modulo DR - Rifiuti conferiti a terzi",
                            "n° progressivo Modulo DR",
                            corpoDR};
const ModuloRif moduloRE = {5,
                            false,
                            "mrID",
                            "COMUNICAZIONE RIFIUTI",
                            "Modulo RE - Rifiuti prodotti fuori dall'unità locale",
                            "n° progressivo Modulo RE",
                            corpoRE};

// Identity rows shared by the module pages of a waste card.
void righeIdentita(qint32 cardNumber, const char *numberLabel, qint32 moduleNumber, const QString &wasteCode)
{
    rigaBase = 24.0f;
    etichettaRiga(1, "n° progressivo Scheda RIF");
    scriviRiga(testoNumero(cardNumber, QStringLiteral("0000")), 6.0f, Fnt0, 10.0f, 1, 0.5f);
    etichettaRiga(2, numberLabel);
    scriviRiga(testoNumero(moduleNumber, QStringLiteral("00000")), 6.0f, Fnt0, 10.0f, 2, 0.5f);
    etichettaRiga(2, "Codice rifiuto", 12.5f);
    scriviRiga(wasteCode, 15.0f, Fnt0, 10.0f, 2, 0.5f);
}

void stampaModuli(const ModuloRif &m, qint32 rifID, qint32 cardNumber, const QString &wasteCode)
{
    QString sql = QStringLiteral("SELECT ModRif.*, Province.prvDesc, Comuni.comDesc");
    if (m.withCountry)
        sql += QStringLiteral(", Nazioni.nazDesc");
    sql += QStringLiteral(
        " FROM ModRif LEFT JOIN Province ON ModRif.prvIstat = Province.prvIstat "
        "LEFT JOIN Comuni ON ModRif.comIstat = Comuni.comIstat AND ModRif.prvIstat = Comuni.prvIstat");
    if (m.withCountry)
        sql += QStringLiteral(" LEFT JOIN Nazioni ON ModRif.nazID = Nazioni.nazID");
    sql += QStringLiteral(" WHERE RifID = ? AND tipoMod = ? ORDER BY ") + QString::fromLatin1(m.order);
    auto rs = apriRecordset(sql, {rifID, m.tipoMod});
    qint32 moduleNumber = 0;
    while (!rs->eof()) {
        apriPaginaScheda(QStringLiteral("CodFisc2"));
        ++moduleNumber;
        bandaTitolo(QString::fromUtf8(m.title), 25.1f, 0.5f, 14.0f);
        bandaTitolo(QString::fromUtf8(m.moduleTitle), 24.6f, 0.4f, 8.0f);
        righeIdentita(cardNumber, m.numberLabel, moduleNumber, wasteCode);
        m.body(*rs);
        pdf->EndPage();
        rs->moveNext();
    }
    rs->close();
}

void bloccoVettore(const Recordset &r)
{
    etichettaRiga(1, "Trasportatore:", 1.6f, Fnt2);
    scriviRiga(QStringLiteral("Cod. Fiscale"), 1.6f, Fnt1, 7.0f, 2, 0.5f);
    valoreRiga(r, 2, "CodFisc", 4.5f);
    scriviRiga(QStringLiteral("Nome o rag. sociale"), 1.6f, Fnt1, 7.0f, 3, 0.5f);
    valoreRiga(r, 3, "RagSoc", 4.5f);
    disegnaBox(rigaBase - 1.7f, 1.5f, 18.0f, 1.5f);
}

} // namespace

void printRT(qint32 rifID, qint32 cardNumber, const QString &wasteCode)
{
    stampaModuli(moduloRT, rifID, cardNumber, wasteCode);
}

void printDR(qint32 rifID, qint32 cardNumber, const QString &wasteCode)
{
    stampaModuli(moduloDR, rifID, cardNumber, wasteCode);
}

void printRE(qint32 rifID, qint32 cardNumber, const QString &wasteCode)
{
    stampaModuli(moduloRE, rifID, cardNumber, wasteCode);
}

void printTE(qint32 rifID, qint32 cardNumber, const QString &wasteCode)
{
    auto rs =
        apriRecordset(QStringLiteral("SELECT CodFisc, RagSoc FROM ModRif WHERE rifID = ? AND tipoMod = 3 "
                                     "ORDER BY mrID"),
                      {rifID});
    qint32 slot = 11;
    qint32 moduleNumber = 0;
    while (!rs->eof()) {
        if (slot == 11) {
            apriPaginaScheda(QStringLiteral("CodFisc2"));
            ++moduleNumber;
            bandaTitolo(QStringLiteral("SEZIONE RIFIUTI"), 25.1f, 0.5f, 14.0f);
            bandaTitolo(QStringLiteral("Modulo TE - Rifiuti trasportati da terzi"), 24.6f, 0.4f, 8.0f);
            righeIdentita(cardNumber, "n° progressivo Modulo TE", moduleNumber, wasteCode);
            bandaTitolo(QStringLiteral("Elenco vettori utilizzati"), 22.2f, 0.4f, 8.0f);
            piePagina(QStringLiteral("Modulo TE"));
            rigaBase = 22.1f;
            slot = 1;
        }
        bloccoVettore(*rs);
        rigaBase -= 1.5f;
        if (slot == 10)
            pdf->EndPage();
        ++slot;
        rs->moveNext();
    }
    if (slot < 11)
        pdf->EndPage();
    rs->close();
}
