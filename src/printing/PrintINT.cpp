#include "Stampe.h"

#include "NullValues.h"
#include "PrintHelpers.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

namespace {

void paginaScheda(const Recordset &r, qint32 cardNumber)
{
    apriPaginaScheda(QStringLiteral("CodFisc2"));
    bandaTitolo(QStringLiteral("COMUNICAZIONE RIFIUTI"), 25.1f, 0.5f, 14.0f);
    bandaTitolo(
        QStringLiteral("Scheda INT - Totale rifiuti commercializzati e intermediati senza detenzione"), 24.6f,
        0.4f, 8.0f);
    rigaBase = 24.0f;
    scriviRiga(QStringLiteral("n° progressivo Scheda INT"), 1.6f, Fnt1, 8.0f, 1);
    scriviRiga(testoNumero(cardNumber, QStringLiteral("0000")), 6.5f, Fnt0, 10.0f, 1);
    scriviRiga(QStringLiteral("Codice rifiuto"), 12.5f, Fnt1, 8.0f, 2);
    scriviRiga(nvlStr(r.field(QStringLiteral("rifCod"))), 15.0f, Fnt0, 10.0f, 2);
    piePagina(QStringLiteral("Scheda INT"));
    rigaBase = 22.0f;
    bandaTitolo(QStringLiteral("STATO FISICO"), 22.0f, 0.4f, 10.0f);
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
        scriviRiga(casella(r.field(QString::fromLatin1(s.column))), s.x, Fnt0, 10.0f, s.row);
        scriviRiga(QString::fromLatin1(s.label), s.x + 1.0f, Fnt1, 8.0f, s.row);
    }
    disegnaBox(rigaBase - 1.7f, 1.7f, 18.0f, 1.5f);
    rigaBase = 19.5f;
    bandaTitolo(QStringLiteral("Rifiuto intermediato"), 19.5f, 0.4f, 8.0f);
    scriviRiga(QStringLiteral("Quantità complessivamente intermediata"), 1.6f, Fnt1, 8.0f, 1, 0.6f);
    scriviRiga(formatoQuantita(r.field(QStringLiteral("intQta")), QStringLiteral(".000")), 12.0f, Fnt0, 10.0f,
               1, 0.6f, 1);
    scriviRiga(testoUnita(r.field(QStringLiteral("intUmi"))), 12.5f, Fnt0, 10.0f, 1, 0.6f);
    etichetta(QStringLiteral("o commercializzata senza detenzione"), 18.5f, 1.6f);
    scriviRiga(QStringLiteral("Elenco delle unità locali di origine"), 1.6f, Fnt1, 8.0f, 3, 0.6f);
    scriviRiga(QStringLiteral("n° Moduli UO allegati"), 9.0f, Fnt1, 8.0f, 3, 0.6f);
    scriviRiga(QStringLiteral("Elenco delle unità locali di destinazione"), 1.6f, Fnt1, 8.0f, 4, 0.6f);
    scriviRiga(QStringLiteral("n° Moduli UD allegati"), 9.0f, Fnt1, 8.0f, 4, 0.6f);
    disegnaBox(rigaBase - 2.6f, 2.6f, 18.0f, 1.5f);
}

// What differs between the UO and UD module pages.
struct ModuloInt
{
    qint32 tipoMod;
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

const ModuloInt moduloUO = {1,
                            "COMUNICAZONE RIFIUTI",
                            "Modulo UO - Elenco Unità Locali di origine del rifiuto",
                            "n° progressivo Modulo UO",
                            "Scheda UO",
                            "Elenco unità di origine",
                            "Unità locale di origine",
                            "Indirizzo (se di origine nazionale)",
                            "Paese estero (se di origine non nazionale)",
                            "Quantità acquisita nell'anno:"};
const ModuloInt moduloUD = {2,
                            "COMUNICAZIONE RIFIUTI",
                            "Modulo UD - Elenco Unità Locali di destinazione del rifiuto",
                            "n° progressivo Modulo UD",
                            "Modulo UD",
                            "Elenco unità locali di destinazione",
                            "Unità locale di destinazione",
                            "Indirizzo (se di destinazione nazionale)",
                            "Paese estero (se di dest. non nazionale)",
                            "Quantità ceduta nell'anno:"};

void paginaModulo(const ModuloInt &m, qint32 cardNumber, qint32 moduleNumber, const QString &wasteCode)
{
    apriPaginaScheda(QStringLiteral("CodFisc2"));
    bandaTitolo(QString::fromUtf8(m.title), 25.1f, 0.5f, 14.0f);
    bandaTitolo(QString::fromUtf8(m.subtitle), 24.6f, 0.4f, 8.0f);
    rigaBase = 24.0f;
    scriviRiga(QStringLiteral("n° progressivo Scheda INT"), 1.6f, Fnt1, 8.0f, 1);
    scriviRiga(testoNumero(cardNumber, QStringLiteral("0000")), 6.5f, Fnt0, 10.0f, 1);
    scriviRiga(QString::fromUtf8(m.numberLabel), 1.6f, Fnt1, 8.0f, 2);
    scriviRiga(testoNumero(moduleNumber, QStringLiteral("00000")), 6.5f, Fnt0, 10.0f, 2);
    scriviRiga(QStringLiteral("Codice rifiuto"), 12.5f, Fnt1, 8.0f, 2);
    scriviRiga(wasteCode, 15.0f, Fnt0, 10.0f, 2);
    piePagina(QString::fromUtf8(m.footer));
    rigaBase = 22.4f;
    bandaTitolo(QString::fromUtf8(m.listTitle), 22.4f, 0.4f, 8.0f);
}

void bloccoUnita(const ModuloInt &m, const Recordset &r)
{
    auto campo = [&r](const char *name) { return nvlStr(r.field(QString::fromLatin1(name))); };
    scriviRiga(QString::fromUtf8(m.unitHeading), 1.6f, Fnt2, 8.0f, 1);
    scriviRiga(QStringLiteral("Cod. fiscale"), 1.6f, Fnt1, 8.0f, 2);
    scriviRiga(campo("CodFisc"), 4.5f, Fnt0, 10.0f, 2);
    scriviRiga(QStringLiteral("Nome o rag. sociale"), 1.6f, Fnt1, 8.0f, 3);
    scriviRiga(campo("RagSoc"), 4.5f, Fnt0, 10.0f, 3);
    scriviRiga(QString::fromUtf8(m.addressHeading), 1.6f, Fnt1, 8.0f, 4);
    scriviRiga(QStringLiteral("Via"), 1.6f, Fnt1, 8.0f, 5);
    scriviRiga(QStringLiteral("n°"), 17.0f, Fnt1, 8.0f, 5);
    scriviRiga(campo("Via"), 4.5f, Fnt0, 10.0f, 5);
    scriviRiga(campo("Civico"), 17.5f, Fnt0, 10.0f, 5);
    scriviRiga(QStringLiteral("Comune"), 1.6f, Fnt1, 8.0f, 6);
    QString comune = campo("comDesc");
    const QString cap = campo("ComCap");
    if (!cap.isEmpty())
        comune = cap + u' ' + comune;
    scriviRiga(comune, 4.5f, Fnt0, 10.0f, 6);
    scriviRiga(QStringLiteral("Provincia"), 1.6f, Fnt1, 8.0f, 7);
    scriviRiga(campo("prvSigla"), 4.5f, Fnt0, 10.0f, 7);
    scriviRiga(QString::fromUtf8(m.countryLabel), 1.6f, Fnt1, 8.0f, 8);
    scriviRiga(campo("nazDesc"), 8.0f, Fnt0, 10.0f, 8);
    scriviRiga(QString::fromUtf8(m.quantityLabel), 3.0f, Fnt1, 8.0f, 9);
    scriviRiga(formatoQuantita(r.field(QStringLiteral("qtaMod")), QStringLiteral(".000")), 12.0f, Fnt0, 10.0f,
               9, 0.5f, 1);
    scriviRiga(testoUnita(r.field(QStringLiteral("umiMod"))), 12.5f, Fnt0, 10.0f, 9);
    disegnaBox(rigaBase - 4.7f, 4.7f, 18.0f, 1.5f);
}

void stampaModuli(const ModuloInt &m, qint32 intID, qint32 cardNumber, const QString &wasteCode)
{
    // Units in the order they were entered.
    auto rs = apriRecordset(
        QStringLiteral(
            "SELECT CodFisc, RagSoc, Via, Civico, comDesc, comCap, prvSigla, nazDesc, qtaMod, umiMod "
            "FROM ((ModInt LEFT JOIN Province ON ModInt.prvIstat = Province.prvIstat) "
            "LEFT JOIN Comuni ON (ModInt.comIstat = Comuni.comIstat) AND (ModInt.prvIstat = "
            "Comuni.prvIstat)) "
            "LEFT JOIN Nazioni ON ModInt.nazID = Nazioni.nazID WHERE intID = ? AND tipoMod = ? "
            "ORDER BY miID"),
        {intID, m.tipoMod});
    qint32 slot = -1;
    qint32 moduleNumber = 0;
    while (!rs->eof()) {
        if (slot == 5 || slot == -1) {
            if (slot == 5)
                pdf->EndPage();
            paginaModulo(m, cardNumber, ++moduleNumber, wasteCode);
            slot = 1;
        }
        bloccoUnita(m, *rs);
        rigaBase -= 4.7f;
        ++slot;
        rs->moveNext();
    }
    if (slot != -1)
        pdf->EndPage();
    rs->close();
}

} // namespace

void printUO(qint32 intID, qint32 cardNumber, const QString &wasteCode)
{
    stampaModuli(moduloUO, intID, cardNumber, wasteCode);
}

void printUD(qint32 intID, qint32 cardNumber, const QString &wasteCode)
{
    stampaModuli(moduloUD, intID, cardNumber, wasteCode);
}

void printINT()
{
    auto rs =
        apriRecordset(QStringLiteral("SELECT SezInt.intID, saID, rifCod, sfSolidoP, sfFangoso, sfAeriforme, "
                                     "sfSolidoNP, sfLiquido, sfVischioso, "
                                     "sfAltro, intQta, intUmi, tipoMod, Count(ModInt.miID) AS nAllegati "
                                     "FROM SezInt LEFT JOIN ModInt ON SezInt.intID = ModInt.intID "
                                     "WHERE SezInt.saID = ? "
                                     "GROUP BY SezInt.intID, saID, rifCod, sfSolidoP, sfFangoso, "
                                     "sfAeriforme, sfSolidoNP, sfLiquido, sfVischioso, "
                                     "sfAltro, intQta, intUmi, tipoMod "
                                     "ORDER BY saID, rifCod, SezInt.intID, tipoMod"),
                      {saIDStampa});
    qint32 cardNumber = 0;
    qint32 currentId = 0;
    QString currentCode;
    while (!rs->eof()) {
        const qint32 intID = rs->field(QStringLiteral("intID")).toLong();
        if (intID != currentId) {
            if (currentId != 0) {
                pdf->EndPage();
                printUO(currentId, cardNumber, currentCode);
                printUD(currentId, cardNumber, currentCode);
            }
            ++cardNumber;
            paginaScheda(*rs, cardNumber);
            currentId = intID;
            currentCode = nvlStr(rs->field(QStringLiteral("rifCod")));
        }
        const Value tipoMod = rs->field(QStringLiteral("tipoMod"));
        // Only the two module kinds have a row on the card.
        if (tipoMod.isNumber() && (tipoMod.toLong() == 1 || tipoMod.toLong() == 2)) {
            rigaBase = 19.5f;
            scriviRiga(nvlStr(rs->field(QStringLiteral("nAllegati"))), 14.0f, Fnt0, 10.0f,
                       tipoMod.toLong() + 2, 0.6f, 1);
        }
        rs->moveNext();
    }
    if (currentId != 0) {
        pdf->EndPage();
        printUO(currentId, cardNumber, currentCode);
        printUD(currentId, cardNumber, currentCode);
    }
    rs->close();
}
