#include "Stampe.h"

#include "Format.h"
#include "NullValues.h"
#include "PrintHelpers.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

namespace {

// The amount right-aligned at x 12.0 and its unit from x 12.5.
void importoUnita(const Recordset &r, qint32 row, const char *amount, const char *unit)
{
    scriviRiga(formatoQuantita(r.field(QString::fromLatin1(amount)), QStringLiteral(".000")), 12.0f, Fnt0,
               10.0f, row, 0.5f, 1);
    scriviRiga(unitaScheda(r.field(QString::fromLatin1(unit)), QStringLiteral("Kg")), 12.5f, Fnt0, 10.0f, row,
               0.5f);
}

void rigaQuantita(const Recordset &r, qint32 row, const char *amount, const char *unit)
{
    scriviRiga(QStringLiteral("Quantità"), 7.0f, Fnt1, 7.0f, row, 0.5f);
    importoUnita(r, row, amount, unit);
}

void rigaModuli(qint32 row, const QString &label, qint32 tipoMod, qint32 rifID)
{
    scriviRiga(QStringLiteral("compilati ed allegati alla presente scheda"), 1.6f, Fnt1, 7.0f, row, 0.5f);
    scriviRiga(label, 9.0f, Fnt1, 7.0f, row, 0.5f);
    scriviRiga(contaModuliRif(tipoMod, rifID), 12.0f, Fnt0, 10.0f, row, 0.5f, 1);
}

void statoFisico(const Recordset &r, qint32 row, float x, const char *column, const char *label)
{
    scriviRiga(casella(r.field(QString::fromLatin1(column))), x, Fnt0, 10.0f, row, 0.5f);
    scriviRiga(QString::fromLatin1(label), x + 1.0f, Fnt1, 8.0f, row, 0.5f);
}

void label(qint32 row, const QString &text, float size = 8.0f, float x = 1.6f)
{
    scriviRiga(text, x, Fnt1, size, row, 0.5f);
}

void paginaScheda(const Recordset &r, qint32 cardNumber, qint32 rifID)
{
    apriPaginaScheda(QStringLiteral("CodFisc2"));
    bandaTitolo(QStringLiteral("COMUNICAZIONE RIFIUTI"), 25.1f, 0.5f, 14.0f);
    bandaTitolo(QStringLiteral("Scheda RIF - Rifiuti"), 24.6f, 0.4f, 10.0f);
    rigaBase = 24.5f;
    label(1, QStringLiteral("n° progressivo Scheda RIF"));
    scriviRiga(testoNumero(cardNumber, QStringLiteral("0000")), 6.0f, Fnt0, 10.0f, 1, 0.5f);
    label(2, QStringLiteral("Codice rifiuto"), 8.0f, 12.5f);
    scriviRiga(r.field(QStringLiteral("rifCod")), 15.0f, Fnt0, 10.0f, 2, 0.5f);

    bandaTitolo(QStringLiteral("STATO FISICO"), 22.6f, 0.4f, 10.0f);
    rigaBase = 22.6f;
    statoFisico(r, 1, 2.5f, "sfSolidoP", "Solido polverulento");
    statoFisico(r, 1, 9.0f, "sfFangoso", "Fangoso palabile");
    statoFisico(r, 1, 15.5f, "sfAeriforme", "Aeriforme");
    statoFisico(r, 2, 2.5f, "sfSolidoNP", "Solido non polverulento");
    statoFisico(r, 2, 9.0f, "sfLiquido", "Liquido");
    statoFisico(r, 3, 2.5f, "sfVischioso", "Vischioso e sciropposo");
    statoFisico(r, 3, 9.0f, "sfAltro", "Altro");
    disegnaBox(20.9f, 1.7f, 18.0f, 1.5f);

    bandaTitolo(QStringLiteral("ORIGINE DEL RIFIUTO"), 20.4f, 0.4f, 10.0f);
    rigaBase = 20.4f;
    label(1, QStringLiteral("RIFIUTO PRODOTTO nell'UNITA' LOCALE"));
    rigaQuantita(r, 2, "qtaProd", "UmiProd");
    disegnaBox(19.2f, 1.2f, 18.0f, 1.5f);

    rigaBase = 19.1f;
    label(1, QStringLiteral("RIFIUTO RICEVUTO"));
    label(2, QStringLiteral("DA TERZI"), 7.0f);
    rigaQuantita(r, 2, "qtaTerzi", "umiTerzi");
    label(3, QStringLiteral("Riportare il numero di RT"), 7.0f);
    rigaModuli(4, QStringLiteral("n° Moduli RT"), 1, rifID);
    disegnaBox(16.9f, 2.2f, 18.0f, 1.5f);

    rigaBase = 16.8f;
    label(1, QStringLiteral("RIFIUTO PRODOTTO FUORI DALL'UNITA' LOCALE"));
    rigaQuantita(r, 2, "qtaFuori", "umiFuori");
    label(3, QStringLiteral("Riportare il numero di RE"), 7.0f);
    rigaModuli(4, QStringLiteral("n° Moduli RE"), 5, rifID);
    disegnaBox(14.6f, 2.2f, 18.0f, 1.5f);

    bandaTitolo(QStringLiteral("TRASPORTO DEL RIFIUTO"), 14.1f, 0.4f, 10.0f);
    rigaBase = 14.1f;
    label(1, QStringLiteral("RIFIUTO TRASPORTATO DAL DICHIARANTE"));
    rigaQuantita(r, 2, "qtaTras", "umiTras");
    label(3, QStringLiteral("VETTORI CUI E' STATO AFFIDATO IL TRASPORTO DEI RIFIUTI"));
    label(4, QStringLiteral("Riportare il numero di TE"), 7.0f);
    rigaModuli(5, QStringLiteral("n° Moduli TE"), 3, rifID);
    disegnaBox(11.4f, 2.7f, 18.0f, 1.5f);

    bandaTitolo(QStringLiteral("DESTINAZIONE DEL RIFIUTO"), 10.9f, 0.4f, 10.0f);
    rigaBase = 10.9f;
    label(1, QStringLiteral("RIFIUTO CONSEGNATO A TERZI PER OPERAZIONI DI"));
    label(2, QStringLiteral("RECUPERO O SMALTIMENTO"));
    rigaQuantita(r, 3, "qtaCons", "umiCons");
    label(4, QStringLiteral("Riportare il numero di DR"), 7.0f);
    rigaModuli(5, QStringLiteral("n° Moduli DR"), 2, rifID);
    disegnaBox(8.2f, 2.7f, 18.0f, 1.5f);
    label(6, QStringLiteral("RIFIUTO IN GIACENZA PRESSO IL PRODUTTORE"));
    label(7, QStringLiteral("quantità al 31/12 da avviare a recupero"), 8.0f, 2.5f);
    importoUnita(r, 7, "qtaGiacRec", "umiGiacRec");
    label(8, QStringLiteral("quantità al 31/12 da avviare a smaltimento"), 8.0f, 2.5f);
    importoUnita(r, 8, "qtaGiacSmalt", "umiGiacSmalt");
    disegnaBox(6.6f, 1.6f, 18.0f, 1.5f);

    bandaTitolo(QStringLiteral("OPERAZIONI DI RECUPERO O SMALTIMENTO"), 6.1f, 0.4f, 10.0f);
    rigaBase = 6.1f;
    label(1, QStringLiteral("Quantità complessiva di rifiuto avviato a recupero"));
    rigaQuantita(r, 2, "qtaRec", "umiRec");
    label(3, QStringLiteral("Quantità complessiva di rifiuto avviato a smaltimento"));
    rigaQuantita(r, 4, "qtaSmalt", "umiSmalt");
    disegnaBox(3.9f, 2.2f, 18.0f, 1.5f);
    piePagina(QStringLiteral("Scheda Rifiuti"));
    pdf->EndPage();
}

void moduliMG(qint32 rifID, qint32 cardNumber, const QString &wasteCode)
{
    auto mg = apriRecordset(
        QStringLiteral(
            "SELECT mrID, rifID, Privati FROM modRif WHERE RifID = ? AND tipoMod = 4 ORDER BY mrID"),
        {rifID});
    qint32 ordinal = 0;
    while (!mg->eof()) {
        ++ordinal;
        const Value plant = mg->field(QStringLiteral("Privati"));
        const QString sql = QStringLiteral("SELECT rifID, ModRif.*, Posizione, Codice, qta, umi "
                                           "FROM ModRif LEFT JOIN RecRif ON ModRif.mrID = RecRif.mrID "
                                           "WHERE RifID = ? AND tipoMod = 4 AND ModRif.mrID = ? "
                                           "ORDER BY ModRif.mrID, Posizione, Codice");
        printMG(rifID, cardNumber, wasteCode, sql, {rifID, mg->field(QStringLiteral("mrID"))}, 0, 0,
                plant.isNumber() ? plant.toLong() : 0, ordinal);
        mg->moveNext();
    }
    mg->close();
}

} // namespace

void printRIF()
{
    auto rs = apriRecordset(QStringLiteral("SELECT * FROM SezRif WHERE saID = ? ORDER BY rifCod, rifID"),
                            {saIDStampa});
    qint32 cardNumber = 0;
    while (!rs->eof()) {
        ++cardNumber;
        const qint32 rifID = rs->field(QStringLiteral("RifID")).toLong();
        const QString wasteCode = nvlStr(rs->field(QStringLiteral("rifCod")));
        paginaScheda(*rs, cardNumber, rifID);
        printRT(rifID, cardNumber, wasteCode);
        printTE(rifID, cardNumber, wasteCode);
        moduliMG(rifID, cardNumber, wasteCode);
        printDR(rifID, cardNumber, wasteCode);
        printRE(rifID, cardNumber, wasteCode);
        rs->moveNext();
    }
    rs->close();
}
