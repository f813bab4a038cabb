/*
 * Builds the INT card on top of SchedaRifiuto, which does the loading, saving and navigation. The
 * constructor stacks title, header, states, quantity band and buttons from top to bottom, and the
 * overrides supply the checks before a save, the code of a new row and the window of a module.
 */
#include "SK_INT.h"

#include "Fonts.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "SystemColors.h"
#include "comboKgt.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"

namespace {

// The values are positional, so they must follow the member order of ImpostazioniScheda.
const ImpostazioniScheda kInt = {5,
                                 "Scheda INT",
                                 "SezInt",
                                 "intID",
                                 &vekClass::IntID,
                                 "Scheda INT",
                                 "Nuova scheda INT",
                                 "Attenzione, scheda INT già presente,",
                                 "scheda INT e relativi moduli",
                                 "Lista delle schede INT inserite",
                                 "Apre lista delle schede INT inserite",
                                 81,
                                 91,
                                 3,
                                 4,
                                 5,
                                 true};

} // namespace

SK_INT::SK_INT(QWidget *parent) : SchedaRifiuto(kInt, 4800, parent)
{
    slxLabel *titolo = CardForm::banda(
        this, QStringLiteral("Scheda INT - Totale rifiuti commercializzati ed intermediati senza detenzione"),
        0, 480);
    titolo->setFont(windowsFont(QStringLiteral("Verdana"), 12, true));
    m_sll[0] = titolo;
    // The return value is the bottom of the states band: 540 + 840 + 60 + 960 = 2400, so the
    // quantity band starts at 2460.
    const int fineStato = costruisciTestata(1, 2, 540);
    // tall enough for the two module buttons, one under the other
    slxLabel *q = banda(QString(), 3, fineStato + 60, 1140);
    quantita(q, 2, QStringLiteral("Quantità complessivamente intermediata:"), 180, 300, "intQta", "intUmi",
             &m_kgt);
    slt(2)->setRequired(1);
    slt(2)->setMsgRequired(QStringLiteral("Attenzione, quantità richiesta."));
    pulsanteModulo(q, 6, QStringLiteral("Moduli UO"), -1, 300, 11);
    // A left of -1 selects the common module column. Code 12 makes the registry build UO_UD in UD
    // mode.
    pulsanteModulo(q, 7, QStringLiteral("Moduli UD"), -1, 720, 12);
    auto *tappo = new slxText(q);
    tappo->setAppearance(0);
    tappo->setBackColor(syscolor::ButtonFaceColor);
    tappo->setLocked(true);
    tappo->setGeometry(twips(11560, 660, 60, 330));
    // Comes last because it chains the quantities and module buttons registered above into the tab
    // order.
    costruisciPulsanti(4);
}

SK_INT::~SK_INT() = default;

// The first failed check shows its message, takes the focus and stops the rest.
bool SK_INT::controllaScheda()
{
    if (!controllaCodice())
        return false;
    if (slt(2)->isEmpty()) {
        msgInfo(slt(2)->MsgRequired());
        slt(2)->setFocus();
        return false;
    }
    return controllaStato();
}

QString SK_INT::codiceNuovaRiga() const
{
    return slt(0)->Text().trimmed();
}

QString SK_INT::nomeModulo(qint32 codice) const
{
    return codice == 11 || codice == 12 ? QStringLiteral("UO_UD") : QString();
}
