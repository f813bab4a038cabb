#include "MG_Sezione.h"

#include "AppError.h"
#include "Fonts.h"
#include "FrameTeMg.h"
#include "Globals.h"
#include "Helpers.h"
#include "Recordset.h"
#include "Twips.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"
#include "ReturnKey.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>

namespace {

constexpr int kBandaTop = 480, kBandaH = 495, kTabTop = 1020, kTabH = 420;
constexpr int kLarghezza = 11820, kAltezza = 7200;
constexpr int kH = 330;
constexpr OleColor kNessuno = 0xFFFFFFFFu; // the control keeps its own colour

using syscolor::rgb;

// The operation grids: the column widths and the descriptions' colour.
GestioneMG::DisegnoGriglia griglie()
{
    GestioneMG::DisegnoGriglia d{};
    d.descrizione = 3000;
    d.quantita = 2100;
    d.umi = 1200;
    d.intestazioneCodice = nullptr;
    d.testoDescrizione = rgb(0, 0, 64);
    return d;
}

// The landfill frames across their panels, the classes on one row below the quantity.
GestioneMG::DisegnoDiscarica discariche()
{
    GestioneMG::DisegnoDiscarica d{};
    d.left = 120;
    d.width = 11115;
    d.height = 1095;
    d.xEtichetta = 180;
    d.yEtichetta = 405;
    d.xQuantita = 4680;
    d.yQuantita = 360;
    d.wQuantita = 1575;
    d.xT = 6360;
    d.yClasse = 720;
    d.yCaselle = 720;
    d.hCaselle = 255;
    const int xCaselle[3] = {5040, 7020, 9480}, wCaselle[3] = {1875, 2355, 1455};
    for (int k = 0; k < 3; ++k) {
        d.xCaselle[k] = xCaselle[k];
        d.wCaselle[k] = wCaselle[k];
    }
    return d;
}

// A stock row of the frame "Giacenza al 31/12": the tops of its label, box and unit picker.
GestioneMG::DisegnoGiacenza giacenza(int yEtichetta, int yQuantita, int yUnita)
{
    GestioneMG::DisegnoGiacenza d{};
    d.xEtichetta = 120;
    d.yEtichetta = yEtichetta;
    d.wEtichetta = 5640;
    d.xQuantita = 5820;
    d.yQuantita = yQuantita;
    d.wQuantita = 1575;
    d.xUnita = 7440;
    d.yUnita = yUnita;
    d.wUnita = 735;
    d.hUnita = 360;
    return d;
}

// What differs between the three sections: the places of the stock frame and of the description
// box, and the colours.
struct VarianteMG
{
    int topDescrizione; // the description box in the code band
    // the frame "Giacenza al 31/12" in its panel
    int leftGiacenza, topGiacenza, larghezzaGiacenza, altezzaGiacenza;
    GestioneMG::DisegnoGiacenza recupero, smaltimento; // its two rows
    int leftTappo;      // the focus stop after the last unit, at the unit's top
    bool invioSulTappo; // Enter on the focus stop moves on
    // the grids: the fixed cells' background and text, the cells' text
    OleColor fisseSfondo, fisseTesto, testoGriglia;
    // the quantity boxes and the unit pickers (kNessuno: the control keeps its own colour)
    OleColor caselleSfondo, caselleTesto, unitaSfondo, unitaTesto;
    // the labels in the frames and the frames' captions
    OleColor etichette, cornici;
};

VarianteMG veicoli()
{
    VarianteMG v{};
    v.topDescrizione = 120;
    v.leftGiacenza = 120;
    v.topGiacenza = 60;
    v.larghezzaGiacenza = 8415;
    v.altezzaGiacenza = 1635;
    v.recupero = giacenza(585, 540, 510);
    v.smaltimento = giacenza(1035, 990, 960);
    v.leftTappo = 8280;
    v.invioSulTappo = true;
    v.fisseSfondo = rgb(47, 79, 79);
    v.fisseTesto = rgb(255, 255, 255);
    v.testoGriglia = rgb(32, 32, 32);
    v.caselleSfondo = rgb(250, 250, 210);
    v.caselleTesto = rgb(32, 32, 32);
    v.unitaSfondo = rgb(250, 250, 210);
    v.unitaTesto = rgb(32, 32, 32);
    v.etichette = rgb(0, 64, 0);
    v.cornici = rgb(0, 64, 64);
    return v;
}

VarianteMG apparecchiature()
{
    VarianteMG v{};
    v.topDescrizione = 90;
    v.leftGiacenza = 120;
    v.topGiacenza = 240;
    v.larghezzaGiacenza = 8355;
    v.altezzaGiacenza = 1515;
    v.recupero = giacenza(585, 540, 525);
    v.smaltimento = giacenza(1020, 975, 960);
    v.leftTappo = 8190; // right of the unit picker (7440 + 735), clear of it
    v.invioSulTappo = false;
    v.fisseSfondo = rgb(1, 76, 99);
    v.fisseTesto = rgb(255, 255, 255);
    v.testoGriglia = rgb(0, 0, 64);
    v.caselleSfondo = rgb(255, 255, 255);
    v.caselleTesto = kNessuno;
    v.unitaSfondo = kNessuno;
    v.unitaTesto = rgb(0, 0, 64);
    v.etichette = rgb(0, 0, 64);
    v.cornici = rgb(1, 76, 99);
    return v;
}

VarianteMG imballaggi()
{
    VarianteMG v{};
    v.topDescrizione = 60;
    v.leftGiacenza = 120;
    v.topGiacenza = 240;
    v.larghezzaGiacenza = 8415;
    v.altezzaGiacenza = 1455;
    v.recupero = giacenza(585, 540, 510);
    v.smaltimento = giacenza(975, 900, 900);
    v.leftTappo = 8220;
    v.invioSulTappo = true;
    v.fisseSfondo = rgb(240, 230, 140);
    v.fisseTesto = rgb(128, 64, 0);
    v.testoGriglia = rgb(32, 32, 32);
    v.caselleSfondo = rgb(255, 255, 255);
    v.caselleTesto = rgb(64, 0, 0);
    v.unitaSfondo = rgb(255, 255, 255);
    v.unitaTesto = rgb(64, 0, 0);
    v.etichette = rgb(64, 0, 0);
    v.cornici = rgb(128, 64, 0);
    return v;
}

const VarianteMG &variante(Sezione s)
{
    static const VarianteMG varianti[] = {veicoli(), apparecchiature(), imballaggi()};
    return varianti[int(s)];
}

QString caption(Sezione s)
{
    return QStringLiteral("Modulo MG-") + QString::fromLatin1(sezioneModuli(s).sigla);
}

void coloraTesto(QWidget *w, OleColor colore)
{
    if (colore == kNessuno)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, syscolor::toColor(colore));
    p.setColor(QPalette::ButtonText, syscolor::toColor(colore));
    w->setPalette(p);
}

} // namespace

MG_Sezione::MG_Sezione(Sezione s, QWidget *parent)
    : ModuloSezione(s, TipoModulo::MG, caption(s), QString::fromUtf8(sezioneModuli(s).mg.titolo), kLarghezza,
                    kAltezza, parent),
      m_mg(this)
{
    const VarianteMG &v = variante(s);
    bandaTitolo()->resize(bandaTitolo()->width(), twips::toPxY(frame_te_mg::kAltezzaTitolo));
    bandaCodice(kBandaTop, kBandaH, true, v.topDescrizione);
    selettore()->margineDescrizione = 4;

    m_mg.costruisciSchede(0, kTabTop, kLarghezza, kTabH);
    m_mg.costruisciGriglie(griglie());
    m_mg.costruisciDiscariche(discariche());

    m_frame1 = cornice(m_mg.sllPan(3), QStringLiteral("Giacenza al 31/12"), v.leftGiacenza, v.topGiacenza,
                       v.larghezzaGiacenza, v.altezzaGiacenza);
    m_mg.rigaGiacenza(m_frame1, GestioneMG::GiacenzaRecupero, v.recupero);
    m_mg.rigaGiacenza(m_frame1, GestioneMG::GiacenzaSmaltimento, v.smaltimento);
    if (v.invioSulTappo) {
        m_tappo = CardForm::tappo(m_frame1, sezione().sfondo, v.leftTappo, v.smaltimento.yUnita, 105, 360);
    } else {
        // a plain stop, as this form has always had it: Enter leaves the focus on it
        m_tappo = new slxText(m_frame1);
        m_tappo->setAppearance(0);
        m_tappo->setBackColor(sezione().sfondo);
        m_tappo->setLocked(true);
        m_tappo->setGeometry(twips(v.leftTappo, v.smaltimento.yUnita, 105, 360));
        connect(m_tappo, &slxText::KeyPress, this,
                [](int &key) { returnkey::handle(returnkey::Control::HoldingStop, key); });
    }

    slxButton *nuovo = nullptr;
    costruisciPiede(&m_slb[0], &nuovo, &m_slb[1], &m_slb[2]);
    // the management module has no "Nuovo modulo": a code has one module at most
    nuovo->hide();
    m_slb[1]->setEnabled(false);
    // "Elimina modulo" checks the box left, as "Salva modulo" does
    m_slb[1]->setCausesValidation(true);

    frame_te_mg::colora(frame_te_mg::colori(s, frame_te_mg::Famiglia::Mg), bandaTitolo(), bandaPiede(),
                        {m_slb[0], m_slb[1], m_slb[2]});
    aspettoSezione();
    contenutoNormale({m_mg.frmDep(0), m_mg.frmDep(1), m_frame1});
    ordineTab({m_mg.slt(GestioneMG::GiacenzaRecupero), m_mg.kgt(GestioneMG::GiacenzaRecupero),
               m_mg.slt(GestioneMG::GiacenzaSmaltimento), m_mg.kgt(GestioneMG::GiacenzaSmaltimento),
               m_tappo});
}

MG_Sezione::~MG_Sezione() = default;

slxText *MG_Sezione::slt(int i) const
{
    return i == 4 ? selettore()->descrizione() : m_mg.slt(i);
}

void MG_Sezione::aspettoSezione()
{
    const VarianteMG &v = variante(sezione().sezione);
    const OleColor sfondo = sezione().sfondo;
    for (int i = 0; i < 3; ++i) {
        slxGrid *g = m_mg.slg(i);
        g->setBackColor(sfondo);
        g->setBackColorBkg(sfondo);
        g->setBackColorFixed(v.fisseSfondo);
        g->setForeColorFixed(v.fisseTesto);
        g->setForeColor(v.testoGriglia);
        g->setGridColor(rgb(128, 128, 128));
        g->setBackColorUnsel(rgb(128, 128, 128));
        g->setForeColorUnsel(rgb(224, 224, 224));
        g->setGridLines(2);
        // the code column and the headers in bold; the description cells are set back to regular
        // when the rows are filled
        g->setFont(windowsFont(QStringLiteral("Verdana"), 9.75));
        g->setFontFixed(windowsFont(QStringLiteral("Verdana"), 9.75, true));
        g->setFocusRect(0);
        g->setAllowBigSelection(false);
    }
    for (int i = 0; i < 4; ++i)
        setSfondo(m_mg.sllPan(i), sfondo);
    for (slxLabel *f : {m_mg.frmDep(0), m_mg.frmDep(1), m_frame1}) {
        setSfondo(f, sfondo);
        f->setBackColor(sfondo);
        f->setForeColor(v.cornici);
        for (slxLabel *l : f->findChildren<slxLabel *>()) {
            l->setBackColor(sfondo);
            l->setForeColor(v.etichette);
        }
        for (QCheckBox *c : f->findChildren<QCheckBox *>())
            coloraTesto(c, v.etichette);
    }
    for (int i = 0; i < 4; ++i) {
        slxText *t = m_mg.slt(i);
        if (v.caselleSfondo != kNessuno)
            t->setBackColor(v.caselleSfondo);
        if (v.caselleTesto != kNessuno)
            t->setForeColor(v.caselleTesto);
    }
    for (int i : {GestioneMG::GiacenzaRecupero, GestioneMG::GiacenzaSmaltimento}) {
        if (v.unitaSfondo != kNessuno)
            m_mg.kgt(i)->setBackColor(v.unitaSfondo);
        if (v.unitaTesto != kNessuno)
            m_mg.kgt(i)->setForeColor(v.unitaTesto);
    }
    selettore()->descrizione()->setBackColor(sfondo);
}

// --- layout ---

void MG_Sezione::resizeEvent(QResizeEvent *event)
{
    ModuloSezione::resizeEvent(event);
    if (m_slb[2])
        frame_te_mg::disponiBarra(this, bandaPiede(), {m_slb[0], m_slb[1], m_slb[2]});
    const int w = width();
    const int py = 1;
    QTabBar *ts = m_mg.ts();
    ts->setGeometry(0, twips::toPxY(kTabTop), w, twips::toPxY(kTabH));
    // the four panels lie on one another between the tab strip and the button bar
    const int t = ts->geometry().bottom() + 1;
    const int h = std::max(0, height() - bandaPiede()->height() - t);
    for (int i = 0; i < 4; ++i)
        m_mg.sllPan(i)->setGeometry(0, t, w, h);
    m_mg.slg(0)->setGeometry(0, 0, w, h);
    // each landfill frame 4 pixels above the bottom of its panel, the grid down to 4 pixels above it
    for (int i = 0; i < 2; ++i) {
        slxLabel *dep = m_mg.frmDep(i);
        const int d = std::max(0, h - dep->height() - 4 * py);
        dep->move(dep->x(), d);
        m_mg.slg(i + 1)->setGeometry(0, 0, w, std::max(0, d - 4 * py));
    }
    for (int i = 0; i < 3; ++i)
        m_mg.slg(i)->expandCol(1);
}

// --- opening ---

QString MG_Sezione::nomeCampo(const QString &colonna) const
{
    const QString nome = GestioneMG::nomeCampo(colonna);
    return nome.isEmpty() ? ModuloSezione::nomeCampo(colonna) : nome;
}

bool MG_Sezione::apri()
{
    if (sezione().mg.codiceAperto != 0)
        moduloAperto = sezione().mg.codiceAperto;
    m_mg.leggiCodici();
    selettore()->ricostruisci();
    return true;
}

void MG_Sezione::abilitaArea(bool abilitata)
{
    ModuloSezione::abilitaArea(abilitata);
    m_mg.ts()->setEnabled(abilitata);
    m_mg.slg(0)->setEnabled(abilitata);
    // the panel on show keeps the last code's values, which may no longer be edited
    for (int i = 1; i < 4; ++i)
        m_mg.sllPan(i)->setEnabled(abilitata);
}

// --- loading a code's module ---

void MG_Sezione::cambioCodice(const VoceRifiuto &voce)
{
    Q_UNUSED(voce);
    const SezioneModuli &s = sezione();
    const bool aperto =
        apriModuli(QStringLiteral("SELECT * FROM %1 WHERE (%2 = ? AND tipoMod = ? AND rifCod = ?)")
                       .arg(QString::fromLatin1(s.moduli), QString::fromLatin1(s.chiaveScheda)),
                   {Value(idScheda), Value(valoreTipoMod(TipoModulo::MG)), Value(codiceRifiuto())});
    if (aperto && !rsModuli()->eof())
        caricaModulo(false);
    else
        nuovoModulo();
}

void MG_Sezione::caricaModulo(bool conFocus)
{
    Q_UNUSED(conFocus);
    Caricamento guard(this);
    const SezioneModuli &s = sezione();
    Recordset &rs = *rsModuli();
    idModulo = rs.field(QString::fromLatin1(s.chiaveModulo)).toLong();
    m_mg.caricaValori(rs);
    m_mg.caricaOperazioni(QString::fromLatin1(s.operazioni), QString::fromLatin1(s.chiaveModulo), idModulo);
    m_slb[1]->setEnabled(true);
    m_slb[0]->setEnabled(false);
    m_mg.primaScheda();
}

void MG_Sezione::nuovoModulo()
{
    Caricamento guard(this);
    idModulo = 0;
    m_mg.azzera();
    m_slb[1]->setEnabled(false);
    m_slb[0]->setEnabled(false);
    m_mg.primaScheda();
}

// --- check, save, delete ---

bool MG_Sezione::controllaModulo()
{
    return m_mg.controlla(idModulo != 0);
}

Salvataggio MG_Sezione::salvaModulo()
{
    // with no code listed there is nothing to file a module under
    if (!haCodici() || chiaveRifiuto().isEmpty() || !rsModuli())
        return Salvataggio::Rifiutato;
    if (!controllaModulo())
        return Salvataggio::Rifiutato;
    const SezioneModuli &s = sezione();
    const QString chiave = QString::fromLatin1(s.chiaveModulo);
    Recordset &rs = *rsModuli();
    const bool nuovo = idModulo == 0;
    qint32 id = idModulo;
    // the module row and its operation rows are written together or not at all
    const bool scritto = scrivi(db->vekCnn, rs, [&]() {
        if (nuovo) {
            rs.addNew();
            rs.setField(QString::fromLatin1(s.chiaveScheda), Value(idScheda));
            rs.setField(QStringLiteral("tipoMod"), Value(valoreTipoMod(TipoModulo::MG)));
            rs.setField(QStringLiteral("rifCod"), Value(codiceRifiuto()));
        }
        id = m_mg.scriviModulo(rs, chiave, QString::fromLatin1(s.operazioni));
    });
    if (!scritto)
        return Salvataggio::Rifiutato;
    if (nuovo) {
        idModulo = id;
        m_slb[1]->setEnabled(true);
        try {
            selettore()->impostaImmagine(chiaveRifiuto(), immagineCodice());
        } catch (const AppError &e) {
            msgErrore(QString(), e);
        }
    }
    m_slb[0]->setEnabled(false);
    return Salvataggio::Salvato;
}

void MG_Sezione::eliminaModulo()
{
    if (!haCodici() || idModulo == 0 || !rsModuli())
        return;
    if (!confermaElimina(QStringLiteral("modulo MG-") + QString::fromLatin1(sezione().sigla)))
        return;
    Recordset &rs = *rsModuli();
    if (!scrivi(db->vekCnn, rs, [&rs]() { rs.del(); }))
        return;
    const QString chiave = chiaveRifiuto();
    selettore()->impostaImmagine(chiave, 0);
    m_slb[0]->setEnabled(false);
    // the same code again, now without module
    if (const VoceRifiuto *voce = selettore()->voceCorrente())
        cambioCodice(*voce);
}

// --- registration ---

void registraModuliMG()
{
    ModuloSezione::registra("MG", [](Sezione s) { return new MG_Sezione(s); });
}
