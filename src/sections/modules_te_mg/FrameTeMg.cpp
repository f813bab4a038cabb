#include "FrameTeMg.h"

#include "Conversions.h"
#include "Fonts.h"
#include "FormBase.h"
#include "ModuloForm.h"
#include "Twips.h"
#include "comboKgt.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QApplication>

#include <cmath>

namespace frame_te_mg {

namespace {

// 0x00BBGGRR
constexpr OleColor kVerde = 0x002E8B57; // #578B2E
constexpr OleColor kBianco = 0x00FFFFFF;
constexpr OleColor kGiallo = 0x0080FFFF;     // #FFFF80
constexpr OleColor kGrigioRaee = 0x00E8E1D8; // #D8E1E8, the form's own
constexpr OleColor kBluRaee = 0x00634C01;    // #014C63
constexpr OleColor kBluSopra = 0x00C00000;   // #0000C0
constexpr OleColor kKaki = 0x008CE6F0;       // #F0E68C
constexpr OleColor kMarrone = 0x00004080;    // #804000
constexpr OleColor kBordeaux = 0x00000080;   // #800000
constexpr OleColor kNero = 0x00000000;
constexpr OleColor kGrigioScuro = 0x00404040;

const Colori kVeic = {kVerde, kVerde, kBianco, kBianco, kVerde, kGiallo};
const Colori kRaeeTe = {kGrigioRaee, kGrigioRaee, kBluRaee, kBluRaee, kGrigioRaee, kBluSopra};
const Colori kRaeeMg = {kGrigioRaee, syscolor::ButtonFaceColor, kBluRaee,
                        kNero,       syscolor::ButtonFaceColor, kGrigioScuro};
const Colori kImb = {kKaki, kKaki, kMarrone, kMarrone, kKaki, kBordeaux};

template <class T> T *risali(QWidget *w, const QWidget *fine)
{
    for (; w && w != fine; w = w->parentWidget())
        if (auto *t = qobject_cast<T *>(w))
            return t;
    return nullptr;
}

// Whether the text of `t` parses to another value than the one it compares with, read the way the
// box's own check reads it.
bool testoCambiato(const slxText *t)
{
    const QString testo = t->Text().trimmed();
    const Value &prima = t->oldValue;
    switch (t->ControlType()) {
    case 0: {
        QString s;
        for (QChar ch : testo)
            if (ch.unicode() >= 32)
                s += ch;
        s = s.trimmed();
        if (s.isEmpty() || prima.isNull())
            return s.isEmpty() != prima.isNull();
        return s != prima.toString();
    }
    case 1:
        // these forms have no date box
        return false;
    default: {
        double v = 0;
        if (!testo.isEmpty() && conv::isNumeric(Value(testo))) {
            QString n = testo;
            n.replace(u',', u'.');
            v = conv::val(n);
        }
        const double p = prima.isNull() ? 0 : prima.toDouble();
        return std::fabs(v - p) > 1e-9;
    }
    }
}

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
    const int larghezza = form->width() * twips::perPixelX();
    const QVector<int> lefts = pulsanti.size() == 4 ? barraTe(larghezza) : barraMg(larghezza);
    for (int i = 0; i < pulsanti.size() && i < lefts.size(); ++i)
        pulsanti[i]->setGeometry(twips::toPxX(lefts[i]), twips::toPxY(kTopPulsante),
                                 twips::toPxX(kLarghezzaPulsante), twips::toPxY(kAltezzaPulsante));
}

bool campoInCorsoCambiato(QWidget *form)
{
    QWidget *fuoco = QApplication::focusWidget();
    if (!fuoco || !form->isAncestorOf(fuoco))
        return false;
    if (const slxText *t = risali<slxText>(fuoco, form))
        return t->Enabled() && !t->Locked() && testoCambiato(t);
    if (const comboKgt *k = risali<comboKgt>(fuoco, form))
        return k->Enabled() && k->Changed();
    return false;
}

void chiudi(ModuloForm *form, const std::function<bool()> &altro)
{
    if (campoInCorsoCambiato(form)) {
        QWidget *fuoco = QApplication::focusWidget();
        bool cancel = false;
        if (slxText *t = risali<slxText>(fuoco, form))
            emit t->Validate(cancel);
        else if (comboKgt *k = risali<comboKgt>(fuoco, form))
            emit k->Validate(cancel);
        if (cancel)
            return;
    }
    if (altro && !altro())
        return;
    form->unload(unloadmode::FormCode);
}

void collegaChiudi(ModuloForm *form, slxButton *pulsante, const std::function<bool()> &altro)
{
    QObject::disconnect(pulsante, &slxButton::Click, form, nullptr);
    QObject::connect(pulsante, &slxButton::Click, form, [form, altro]() { chiudi(form, altro); });
}

} // namespace frame_te_mg
