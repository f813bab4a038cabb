/*
 * Picks the colours of the TE and MG frames by section and family, and applies them to the caption
 * band, the bar and its buttons. MG_Sezione calls colora once while it is built and disponiBarra
 * on resizing, since the button places depend on the form's width.
 */
#include "FrameTeMg.h"

#include "Fonts.h"
#include "Twips.h"
#include "slxButton.h"
#include "slxLabel.h"

namespace frame_te_mg {

namespace {

// 0x00BBGGRR
constexpr OleColor kVerde = 0x002E8B57; // #578B2E
constexpr OleColor kBianco = 0x00FFFFFF;
constexpr OleColor kGiallo = 0x0080FFFF;     // #FFFF80
// Equals the RAEE row's sfondo, rgb(216, 225, 232), so the caption band blends into the form;
// change both together.
constexpr OleColor kGrigioRaee = 0x00E8E1D8; // #D8E1E8, the form's own
constexpr OleColor kBluRaee = 0x00634C01;    // #014C63
constexpr OleColor kBluSopra = 0x00C00000;   // #0000C0
constexpr OleColor kKaki = 0x008CE6F0;       // #F0E68C
constexpr OleColor kMarrone = 0x00004080;    // #804000
constexpr OleColor kBordeaux = 0x00000080;   // #800000
constexpr OleColor kNero = 0x00000000;
constexpr OleColor kGrigioScuro = 0x00404040;

// Values go by position in Colori (banda, barra, titolo, testo, sfondoTesti, sopra); all share one
// type, so a swapped pair still compiles.
const Colori kVeic = {kVerde, kVerde, kBianco, kBianco, kVerde, kGiallo};
const Colori kRaeeTe = {kGrigioRaee, kGrigioRaee, kBluRaee, kBluRaee, kGrigioRaee, kBluSopra};
const Colori kRaeeMg = {kGrigioRaee, syscolor::ButtonFaceColor, kBluRaee,
                        kNero,       syscolor::ButtonFaceColor, kGrigioScuro};
const Colori kImb = {kKaki, kKaki, kMarrone, kMarrone, kKaki, kBordeaux};

} // namespace

const Colori &colori(Sezione sezione, Famiglia famiglia)
{
    switch (sezione) {
    case Sezione::Veic:
        return kVeic;
    case Sezione::Raee:
        return famiglia == Famiglia::Te ? kRaeeTe : kRaeeMg;
    case Sezione::Imb:
        break;
    }
    return kImb;
}

QVector<int> barraTe(int larghezza, int margine, int pulsante)
{
    // For 11820 twips: (11820 - 120 - 9180) / 3 = 840, giving lefts 60, 3195, 6330 and 9465. A
    // remainder of the division widens the last gap.
    const int gap = (larghezza - 2 * margine - 4 * pulsante) / 3;
    return {margine, margine + pulsante + gap, margine + 2 * (pulsante + gap),
            larghezza - pulsante - margine};
}

QVector<int> barraMg(int larghezza, int margine, int pulsante)
{
    return {margine, (larghezza - pulsante) / 2, larghezza - pulsante - margine};
}

void colora(const Colori &c, slxLabel *titolo, slxLabel *barra, std::initializer_list<slxButton *> pulsanti)
{
    titolo->setBackColor(c.banda);
    titolo->setForeColor(c.titolo);
    barra->setBackColor(c.barra);
    for (slxButton *b : pulsanti) {
        b->setBackColor(c.sfondoTesti);
        b->setForeColor(c.testo);
        b->setForeOver(c.sopra);
        b->setForeDown(c.sopra);
        b->setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));
    }
}

void disponiBarra(QWidget *form, slxLabel *barra, const QVector<slxButton *> &pulsanti)
{
    const int altezza = twips::toPxY(kAltezzaBarra);
    barra->setGeometry(0, form->height() - altezza, form->width(), altezza);
    // Back to twips, the unit of the design sizes; each left is turned into pixels again below.
    const int larghezza = form->width() * twips::perPixelX();
    const QVector<int> lefts = pulsanti.size() == 4 ? barraTe(larghezza) : barraMg(larghezza);
    // Stops at the shorter list, so a surplus button keeps its old place.
    for (int i = 0; i < pulsanti.size() && i < lefts.size(); ++i)
        pulsanti[i]->setGeometry(twips::toPxX(lefts[i]), twips::toPxY(kTopPulsante),
                                 twips::toPxX(kLarghezzaPulsante), twips::toPxY(kAltezzaPulsante));
}

} // namespace frame_te_mg
