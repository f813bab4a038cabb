#include "Stampe.h"

#include "Format.h"
#include "NomiMateriali.h"
#include "PrintHelpers.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

#include <iterator>

namespace {

// The twenty materials of card MAT, as its print labels them. The print of card MAT reads "Rottami
// ferro e acciaio", without the "di" of the section blocks below and of the card on screen ("Rottami
// di ferro e acciaio"): the printed forms word it so, and the one-word difference is kept on purpose.
const char *const materialiMAT[20] = {"Ammendante compostato verde",
                                      "Ammendante compostato misto",
                                      "Altri ammendanti",
                                      "Digestato",
                                      "Aggregati riciclati",
                                      "Rottami di alluminio",
                                      "Rottami di vetro",
                                      "Rottami ferro e acciaio",
                                      "Rottami di rame",
                                      "Carta e cartone",
                                      "Plastica",
                                      "Legno e sughero",
                                      "CSS - combustibile",
                                      "Tessile",
                                      "Gomma",
                                      "Cuoio",
                                      "Rifiuti ceramici",
                                      "Fanghi",
                                      "Fertilizzanti",
                                      "Altro"};

// The materials of a section's block; their first label keeps the "di" that the print of card MAT
// leaves out (see above). The vehicle and electrical-equipment blocks print the names their cards
// show; the packaging block words two of them as its printed form does ("di vetro", "di alluminio").
const QList<const char *> &materialiSezione(MaterialiSezione sezione)
{
    static const QList<const char *> none;
    static const QList<const char *> veicoli(std::begin(kMaterialiVeicoli), std::end(kMaterialiVeicoli));
    static const QList<const char *> imballaggi = {"Rottami di ferro e acciaio",
                                                   "Rottami di vetro",
                                                   "Rottami di alluminio",
                                                   "Carta e cartone",
                                                   "Plastica",
                                                   "Legno",
                                                   "Altro"};
    static const QList<const char *> raee(std::begin(kMaterialiRaee), std::end(kMaterialiRaee));
    switch (sezione) {
    case MaterialiSezione::Veicoli:
        return veicoli;
    case MaterialiSezione::Imballaggi:
        return imballaggi;
    case MaterialiSezione::Raee:
        return raee;
    }
    return none;
}

// Card MAT's own quantity: no grouping, three decimals, zero printed; Null prints nothing.
QString quantitaMAT(const Value &v)
{
    if (!v.isNumber())
        return QString();
    return formatValue(Value(v.toCurrency()), QStringLiteral("0.000"));
}

} // namespace

void printMAT(PrintState &ps)
{
    auto rs = apriSeNonVuoto(ps, QStringLiteral("SELECT * FROM SezAnag WHERE saID = ?"), {ps.saIDStampa});
    if (!rs)
        return;
    const Recordset &r = *rs;
    apriPaginaScheda(ps, QStringLiteral("CodFisc2"));
    bandaTitolo(ps, QStringLiteral("COMUNICAZIONE RIFIUTI"), 25.1f, 0.5f, 14.0f);
    bandaTitolo(ps, QStringLiteral("SCHEDA MATERIALI SECONDARI"), 24.0f, 0.5f, 14.0f);
    bandaTitolo(ps, QStringLiteral("AI SENSI DELL'ART. 184-TER DEL D.LGS.N. 152/2006"), 23.6f, 0.4f, 8.0f);
    ps.rigaBase = 22.0f;
    piePagina(ps, QStringLiteral("Scheda MAT"));
    bandaTitolo(ps, QStringLiteral("Materiali prodotti"), ps.rigaBase, 0.4f, 8.0f);
    ps.rigaBase = 21.8f;
    for (qint32 k = 1; k <= 20; ++k) {
        const QString n = QString::number(k).rightJustified(2, u'0');
        scriviRiga(ps, QString::fromLatin1(materialiMAT[k - 1]), 2.0f, Fnt1, 8.0f, k, 0.5f);
        scriviRiga(ps, QStringLiteral("quantità"), 9.0f, Fnt1, 8.0f, k, 0.5f);
        scriviRiga(ps, quantitaMAT(r.field(QStringLiteral("msQta") + n)), 15.0f, Fnt0, 10.0f, k, 0.5f, 1);
        scriviRiga(ps, unitaScheda(r.field(QStringLiteral("msUmi") + n), QStringLiteral("kg")), 16.0f, Fnt0,
                   10.0f, k, 0.5f);
    }
    disegnaBox(ps, ps.rigaBase - 0.5f * 21.0f, 0.5f * 21.0f + 0.2f, 18.0f, 1.5f);
    ps.pdf->EndPage();
    rs->close();
}

void printMateriali(PrintState &ps, qint32 &rowCounter, float &ruleY, float baseY, float rowHeight,
                    float /*frameTop*/, const QStringList &quantities, const QStringList &units,
                    qint32 offset, float xQuantity, float xUnit, MaterialiSezione sezione)
{
    const QList<const char *> &materials = materialiSezione(sezione);
    if (materials.isEmpty())
        return;
    const qint32 n = qint32(materials.size());
    ++rowCounter;
    const qint32 c = rowCounter;
    scriviRiga(ps, QStringLiteral("MATERIALI SECONDARI AI SENSI DELL'ART. 184-TER DEL D.LGS.N. 152/2006"),
               10.5f, Fnt2, 8.0f, c, rowHeight, 2);
    ruleY = baseY - (rowHeight * float(c) + 0.1f);
    disegnaLinea(ps, 1.5f, ruleY, 19.5f, ruleY, 0.04f);
    for (qint32 k = 1; k <= n; ++k) {
        scriviRiga(ps, QString::fromLatin1(materials[k - 1]), 1.6f, Fnt1, 8.0f, c + k, rowHeight);
        scriviRiga(ps, quantities.value(offset + k), xQuantity, Fnt0, 10.0f, c + k, rowHeight, 1);
        scriviRiga(ps, units.value(offset + k), xUnit, Fnt0, 10.0f, c + k, rowHeight);
    }
    ruleY = baseY - (rowHeight * float(c + n + 1) - 0.3f);
    disegnaLinea(ps, 1.5f, ruleY, 19.5f, ruleY, 0.04f);
}
