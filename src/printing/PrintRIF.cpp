/*
 * Prints one "Scheda RIF" page for each SezRif record of ps.saIDStampa, followed by the modules
 * attached to that card. The page and the module printers receive the same rifID, card number and
 * waste code, which ties the modules to their card. Within the page, blocks are laid out from top
 * to bottom, with y falling as the page fills. Row positions depend on the shared ps.rigaBase, so
 * it has to be set before the rows of a block are written.
 */
#include "Stampe.h"

#include "Format.h"
#include "NullValues.h"
#include "PrintHelpers.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

namespace {

// The amount right-aligned at x 12.0 and its unit from x 12.5.
void importoUnita(PrintState &ps, const Recordset &r, qint32 row, const char *amount, const char *unit)
{
    scriviRiga(ps, formatoQuantita(r.field(QString::fromLatin1(amount)), QStringLiteral(".000")), 12.0f, Fnt0,
               10.0f, row, 0.5f, 1);
    scriviRiga(ps, unitaScheda(r.field(QString::fromLatin1(unit)), QStringLiteral("Kg")), 12.5f, Fnt0, 10.0f,
               row, 0.5f);
}

// Puts the "Quantità" caption at x 7.0 in front of the amount. The two stock rows call
// importoUnita directly instead, because their own longer caption takes up that space.
void rigaQuantita(PrintState &ps, const Recordset &r, qint32 row, const char *amount, const char *unit)
{
    scriviRiga(ps, QStringLiteral("Quantità"), 7.0f, Fnt1, 7.0f, row, 0.5f);
    importoUnita(ps, r, row, amount, unit);
}

// The count is not a column of the card record: contaModuliRif works it out from the module type
// and rifID, which is why no Recordset is passed in.
void rigaModuli(PrintState &ps, qint32 row, const QString &label, TipoModulo tipo, qint32 rifID)
{
    scriviRiga(ps, QStringLiteral("compilati ed allegati alla presente scheda"), 1.6f, Fnt1, 7.0f, row, 0.5f);
    scriviRiga(ps, label, 9.0f, Fnt1, 7.0f, row, 0.5f);
    scriviRiga(ps, contaModuliRif(ps, tipo, rifID), 12.0f, Fnt0, 10.0f, row, 0.5f, 1);
}

// Draws a check box from the column's value at x and its caption 1.0 further right, so the box at
// 2.5 has its caption at 3.5.
void statoFisico(PrintState &ps, const Recordset &r, qint32 row, float x, const char *column,
                 const char *label)
{
    scriviRiga(ps, casella(r.field(QString::fromLatin1(column))), x, Fnt0, 10.0f, row, 0.5f);
    scriviRiga(ps, QString::fromLatin1(label), x + 1.0f, Fnt1, 8.0f, row, 0.5f);
}

// The default x of 1.6 keeps captions just inside the left edge of the boxes, which are drawn from
// x 1.5.
void label(PrintState &ps, qint32 row, const QString &text, float size = 8.0f, float x = 1.6f)
{
    scriviRiga(ps, text, x, Fnt1, size, row, 0.5f);
}

// Draws the whole card on one page and reads r without moving it, so the caller must already be on
// the right record and moves on only afterwards.
void paginaScheda(PrintState &ps, const Recordset &r, qint32 cardNumber, qint32 rifID)
{
    apriPaginaScheda(ps, QStringLiteral("CodFisc2"));
    bandaTitolo(ps, QStringLiteral("COMUNICAZIONE RIFIUTI"), 25.1f, 0.5f, 14.0f);
    bandaTitolo(ps, QStringLiteral("Scheda RIF - Rifiuti"), 24.6f, 0.4f, 10.0f);
    ps.rigaBase = 24.5f;
    label(ps, 1, QStringLiteral("n° progressivo Scheda RIF"));
    scriviRiga(ps, testoNumero(cardNumber, QStringLiteral("0000")), 6.0f, Fnt0, 10.0f, 1, 0.5f);
    label(ps, 2, QStringLiteral("Codice rifiuto"), 8.0f, 12.5f);
    scriviRiga(ps, r.field(QStringLiteral("rifCod")), 15.0f, Fnt0, 10.0f, 2, 0.5f);

    bandaTitolo(ps, QStringLiteral("STATO FISICO"), 22.6f, 0.4f, 10.0f);
    ps.rigaBase = 22.6f;
    statoFisico(ps, r, 1, 2.5f, "sfSolidoP", "Solido polverulento");
    statoFisico(ps, r, 1, 9.0f, "sfFangoso", "Fangoso palabile");
    statoFisico(ps, r, 1, 15.5f, "sfAeriforme", "Aeriforme");
    statoFisico(ps, r, 2, 2.5f, "sfSolidoNP", "Solido non polverulento");
    statoFisico(ps, r, 2, 9.0f, "sfLiquido", "Liquido");
    statoFisico(ps, r, 3, 2.5f, "sfVischioso", "Vischioso e sciropposo");
    statoFisico(ps, r, 3, 9.0f, "sfAltro", "Altro");
    // The box is given by its lower edge and height: 20.9 + 1.7 = 22.6, the base of this block.
    // Three rows of 0.5 take 1.5 of that height, so an added row needs a taller box and a shift of
    // the blocks below.
    disegnaBox(ps, 20.9f, 1.7f, 18.0f, 1.5f);

    bandaTitolo(ps, QStringLiteral("ORIGINE DEL RIFIUTO"), 20.4f, 0.4f, 10.0f);
    ps.rigaBase = 20.4f;
    label(ps, 1, QStringLiteral("RIFIUTO PRODOTTO nell'UNITA' LOCALE"));
    rigaQuantita(ps, r, 2, "qtaProd", "UmiProd");
    disegnaBox(ps, 19.2f, 1.2f, 18.0f, 1.5f);

    // The base sits 0.1 under the previous box, which ends at 19.2, so the two frames stay apart.
    // The box of this block again reaches up to the base: 16.9 + 2.2 = 19.1.
    ps.rigaBase = 19.1f;
    label(ps, 1, QStringLiteral("RIFIUTO RICEVUTO"));
    label(ps, 2, QStringLiteral("DA TERZI"), 7.0f);
    rigaQuantita(ps, r, 2, "qtaTerzi", "umiTerzi");
    label(ps, 3, QStringLiteral("Riportare il numero di RT"), 7.0f);
    rigaModuli(ps, 4, QStringLiteral("n° Moduli RT"), TipoModulo::RT, rifID);
    disegnaBox(ps, 16.9f, 2.2f, 18.0f, 1.5f);

    ps.rigaBase = 16.8f;
    label(ps, 1, QStringLiteral("RIFIUTO PRODOTTO FUORI DALL'UNITA' LOCALE"));
    rigaQuantita(ps, r, 2, "qtaFuori", "umiFuori");
    label(ps, 3, QStringLiteral("Riportare il numero di RE"), 7.0f);
    rigaModuli(ps, 4, QStringLiteral("n° Moduli RE"), TipoModulo::RE, rifID);
    disegnaBox(ps, 14.6f, 2.2f, 18.0f, 1.5f);

    bandaTitolo(ps, QStringLiteral("TRASPORTO DEL RIFIUTO"), 14.1f, 0.4f, 10.0f);
    ps.rigaBase = 14.1f;
    label(ps, 1, QStringLiteral("RIFIUTO TRASPORTATO DAL DICHIARANTE"));
    rigaQuantita(ps, r, 2, "qtaTras", "umiTras");
    label(ps, 3, QStringLiteral("VETTORI CUI E' STATO AFFIDATO IL TRASPORTO DEI RIFIUTI"));
    label(ps, 4, QStringLiteral("Riportare il numero di TE"), 7.0f);
    rigaModuli(ps, 5, QStringLiteral("n° Moduli TE"), TipoModulo::TE, rifID);
    disegnaBox(ps, 11.4f, 2.7f, 18.0f, 1.5f);

    bandaTitolo(ps, QStringLiteral("DESTINAZIONE DEL RIFIUTO"), 10.9f, 0.4f, 10.0f);
    ps.rigaBase = 10.9f;
    label(ps, 1, QStringLiteral("RIFIUTO CONSEGNATO A TERZI PER OPERAZIONI DI"));
    label(ps, 2, QStringLiteral("RECUPERO O SMALTIMENTO"));
    rigaQuantita(ps, r, 3, "qtaCons", "umiCons");
    label(ps, 4, QStringLiteral("Riportare il numero di DR"), 7.0f);
    rigaModuli(ps, 5, QStringLiteral("n° Moduli DR"), TipoModulo::DR, rifID);
    // This box closes after row 5, but the stock rows below go on as rows 6 to 8 from the same
    // base of 10.9. The second box ends at 6.6 + 1.6 = 8.2, so both share one edge.
    disegnaBox(ps, 8.2f, 2.7f, 18.0f, 1.5f);
    label(ps, 6, QStringLiteral("RIFIUTO IN GIACENZA PRESSO IL PRODUTTORE"));
    label(ps, 7, QStringLiteral("quantità al 31/12 da avviare a recupero"), 8.0f, 2.5f);
    importoUnita(ps, r, 7, "qtaGiacRec", "umiGiacRec");
    label(ps, 8, QStringLiteral("quantità al 31/12 da avviare a smaltimento"), 8.0f, 2.5f);
    importoUnita(ps, r, 8, "qtaGiacSmalt", "umiGiacSmalt");
    disegnaBox(ps, 6.6f, 1.6f, 18.0f, 1.5f);

    bandaTitolo(ps, QStringLiteral("OPERAZIONI DI RECUPERO O SMALTIMENTO"), 6.1f, 0.4f, 10.0f);
    ps.rigaBase = 6.1f;
    label(ps, 1, QStringLiteral("Quantità complessiva di rifiuto avviato a recupero"));
    rigaQuantita(ps, r, 2, "qtaRec", "umiRec");
    label(ps, 3, QStringLiteral("Quantità complessiva di rifiuto avviato a smaltimento"));
    rigaQuantita(ps, r, 4, "qtaSmalt", "umiSmalt");
    disegnaBox(ps, 3.9f, 2.2f, 18.0f, 1.5f);
    piePagina(ps, QStringLiteral("Scheda Rifiuti"));
    // The page has to be ended here, before printRIF goes on to the module printers.
    ps.pdf->EndPage();
}

// Lists the MG modules of the card first, then hands printMG a query narrowed to one mrID for each
// of them. A card without such modules prints nothing here.
void moduliMG(PrintState &ps, qint32 rifID, qint32 cardNumber, const QString &wasteCode)
{
    auto mg = apriRecordset(
        ps,
        QStringLiteral(
            "SELECT mrID, rifID, Privati FROM modRif WHERE RifID = ? AND tipoMod = ? ORDER BY mrID"),
        {rifID, valoreTipoMod(TipoModulo::MG)});
    qint32 ordinal = 0;
    while (!mg->eof()) {
        // Modules are numbered from 1 within each card, in mrID order.
        ++ordinal;
        const Value plant = mg->field(QStringLiteral("Privati"));
        // The LEFT JOIN keeps a module that has no RecRif rows. The module type is written into
        // the text through arg, while rifID and mrID stay as placeholders, so the values given to
        // printMG must follow that order.
        const QString sql = QStringLiteral("SELECT rifID, ModRif.*, Posizione, Codice, qta, umi "
                                           "FROM ModRif LEFT JOIN RecRif ON ModRif.mrID = RecRif.mrID "
                                           "WHERE RifID = ? AND tipoMod = %1 AND ModRif.mrID = ? "
                                           "ORDER BY ModRif.mrID, Posizione, Codice")
                                .arg(sqlTipoMod(TipoModulo::MG));
        // A Privati value that is not a number is passed on as 0.
        printMG(ps, rifID, cardNumber, wasteCode, sql, {rifID, mg->field(QStringLiteral("mrID"))}, 0, 0,
                plant.isNumber() ? plant.toLong() : 0, ordinal);
        mg->moveNext();
    }
    mg->close();
}

} // namespace

void printRIF(PrintState &ps)
{
    // The second sort key, rifID, keeps the numbering repeatable when several cards share a waste
    // code.
    auto rs = apriRecordset(ps, QStringLiteral("SELECT * FROM SezRif WHERE saID = ? ORDER BY rifCod, rifID"),
                            {ps.saIDStampa});
    qint32 cardNumber = 0;
    while (!rs->eof()) {
        ++cardNumber;
        const qint32 rifID = rs->field(QStringLiteral("RifID")).toLong();
        const QString wasteCode = nvlStr(rs->field(QStringLiteral("rifCod")));
        // The page reads the current record directly, so it must be drawn before moveNext.
        paginaScheda(ps, *rs, cardNumber, rifID);
        // The modules follow their card as RT, TE, MG, DR and RE. The page itself shows counts for
        // RT, RE, TE and DR but has no line for MG.
        printRT(ps, rifID, cardNumber, wasteCode);
        printTE(ps, rifID, cardNumber, wasteCode);
        moduliMG(ps, rifID, cardNumber, wasteCode);
        printDR(ps, rifID, cardNumber, wasteCode);
        printRE(ps, rifID, cardNumber, wasteCode);
        rs->moveNext();
    }
    rs->close();
}
