/*
 * Shows and stores the vehicle cards AUT, ROT and FRA with one class, driven by a constant table
 * that holds what differs between them. Opening a card first lays out the two waste grids from the
 * code list and then puts the stored quantities into the rows found by waste code, so that order
 * must stay. m_vfuID is the shared state: 0 means a card not stored yet, which keeps the module
 * and delete actions off. Saving goes back through the base class, which gets the card's fields as
 * callbacks and the grid rows as lines identified by position and code.
 */
#include "SchedaVfu.h"

#include "AppError.h"
#include "ConsegnaFiglio.h"
#include "GrigliaRifiuti.h"
#include "Fonts.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "NullValues.h"
#include "Recordset.h"
#include "Twips.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "gridColumn.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"
#include "NomiMateriali.h"

#include <QTabBar>

#include <algorithm>

// A quantity of a frame of the summary page: its label and its `SezVfu` columns.
struct RigaVfu
{
    const char *etichetta;
    const char *qta;
    const char *umi;
};

// A frame of the left column of the summary page (twips).
struct CorniceVfu
{
    const char *caption;
    int top, height;
    const RigaVfu *righe;
    // Length of `righe`, which as a bare pointer does not carry it.
    int numeroRighe;
};

// What sets one vehicle card apart from the others.
struct ImpostazioniVfu
{
    const char *finestra;
    qint32 idFinestra;
    const char *caption;
    const char *titolo;
    qint32 vfuTipo;
    qint32 codType;
    bool righeAnnoProduzione; // received rows 102 and 103 show qtaPre80 and qtaPost80 (AUT)
    int altezzaBandaRT;       // the band under the received grid
    bool bandaProdotto;       // an empty band under the produced grid, as high as that band (FRA)
    CorniceVfu cornici[4];    // the left column of the summary page; a null caption ends it
    int altezzaMateriali, primaRigaMateriali;
};

namespace {

// N is deduced from the array, so the row count follows the list when a quantity is added or
// removed.
template <int N> constexpr CorniceVfu cornice(const char *caption, int top, int height, const RigaVfu (&r)[N])
{
    return {caption, top, height, r, N};
}

const RigaVfu kReimpiego[] = {{"Quantità a reimpiego", "qtaProprio", "umiProprio"}};
// The columns are shared between the cards with different labels: qtaProprio is the reuse quantity
// in AUT and ROT but disposal here, and qtaPost80 is a summary field here but a grid row in AUT. A
// query across card kinds has to look at vfuTipo first.
const RigaVfu kProprioFra[] = {{"Quantità a smaltimento", "qtaProprio", "umiProprio"},
                               {"Quantità a recupero di materia", "qtaPost80", "umiPost80"}};
const RigaVfu kPressoTerzi[] = {{"Quantità a smaltimento", "qtaSmalt", "umiSmalt"},
                                {"Quantità a recupero di materia", "qtaRecMat", "umiRecMat"},
                                {"Quantità a recupero di energia", "qtaRecEner", "umiRecEner"}};
const RigaVfu kGiacenza104[] = {{"Quantità", "qta104", "umi104"}};
const RigaVfu kGiacenza[] = {{"Quantità", "qtaGiac", "umiGiac"}};

const char *const kProprio = "Attività svolta in proprio";
const char *const kTerzi = "Attività svolta presso terzi";
const char *const kInGiacenza = "Rifiuto in giacenza al 31/12";

// The entry for vfuTipo n stands at index n - 1, and both lookups rely on that order. The two
// columns of the summary page end level: in AUT the last frame ends at 4020 + 915 = 4935 and the
// materials frame at 120 + 4815 = 4935; in ROT both end at 4155 and in FRA at 4335. A change of
// one height needs the matching change of the other.
const ImpostazioniVfu kSchedeVfu[3] = {
    {"vfu_AUT",
     6,
     "Scheda AUT",
     "Scheda AUT - Autodemolitore",
     1,
     4,
     true,
     435,
     false,
     {cornice(kProprio, 120, 915, kReimpiego), cornice(kTerzi, 1140, 1755, kPressoTerzi),
      cornice("Rifiuto 160104 in giacenza al 31/12", 3000, 915, kGiacenza104),
      cornice("Altri rifiuti in giacenza al 31/12", 4020, 915, kGiacenza)},
     4815,
     1035},
    {"vfu_ROT",
     7,
     "Scheda ROT",
     "Scheda ROT - Rottamatore",
     2,
     5,
     false,
     435,
     false,
     {cornice(kProprio, 120, 915, kReimpiego),
      cornice(kTerzi, 1260, 1755, kPressoTerzi),
      cornice(kInGiacenza, 3240, 915, kGiacenza),
      {}},
     4035,
     615},
    {"vfu_FRA",
     8,
     "Scheda FRA",
     "Scheda FRA - Frantumatore",
     3,
     6,
     false,
     495,
     true,
     {cornice(kProprio, 120, 1335, kProprioFra),
      cornice(kTerzi, 1560, 1755, kPressoTerzi),
      cornice(kInGiacenza, 3420, 915, kGiacenza),
      {}},
     4215,
     855},
};

// The modules of the buttons 3 to 6, and their open-child codes 21 to 24.
const char *const kModuliVfu[4] = {"RT_VEIC", "DR_VEIC", "TE_VEIC", "MG_VEIC"};
const char *const kCaptionModuliVfu[4] = {"Moduli RT-VEIC", "Moduli DR-VEIC", "Moduli TE-VEIC",
                                          "Moduli MG-VEIC"};
// The open-child code is this base plus the module's place counted from 1, so RT_VEIC is 21 and
// MG_VEIC is 24.
constexpr qint32 kCodiceModuliVfu = 20;

// Design sizes in twips.
constexpr int kLarghezzaVfu = 11820;
// The AUT page sets it: 960 for the title band and tab strip, 4935 for the page and 495 for the
// button band make 6390, within the 6600.
constexpr int kAltezzaMinimaVfu = 6600; // the tallest summary page, the tab strip and the bands
constexpr int kAltezzaBandeVfu = 495;
constexpr int kTopTabVfu = 540, kAltezzaTabVfu = 420;
constexpr int kLarghezzaPulsanteVfu = 2295, kAltezzaPulsanteVfu = 375, kMargineVfu = 60;
constexpr int kHVfu = 330;
// Codici rows of the received grid of card AUT split by year of production.
constexpr qint32 kCodPre80 = 102, kCodPost80 = 103;

const ImpostazioniVfu &impostazioni(qint32 vfuTipo)
{
    // A kind out of range takes the nearest card, so 0 gives AUT and 9 gives FRA; the constructor
    // thus has valid settings for any number.
    return kSchedeVfu[std::clamp(vfuTipo, 1, 3) - 1];
}

} // namespace

// The base class is built before m_imp is set, so its arguments look the settings up again instead
// of reading the member.
SchedaVfu::SchedaVfu(qint32 vfuTipo, QWidget *parent)
    : SchedaSezione(impostazioni(vfuTipo).idFinestra, QString::fromUtf8(impostazioni(vfuTipo).caption),
                    kLarghezzaVfu, kAltezzaMinimaVfu, parent),
      m_imp(impostazioni(vfuTipo))
{
    setSfondo(this, syscolor::ButtonFaceColor);
    costruisci();
}

SchedaVfu::~SchedaVfu() = default;

QString SchedaVfu::nomeFinestra(qint32 vfuTipo)
{
    // Unlike impostazioni(), this does not clamp: an unknown kind answers an empty name, so the
    // caller can tell it from a real card.
    return vfuTipo >= 1 && vfuTipo <= 3 ? QString::fromLatin1(kSchedeVfu[vfuTipo - 1].finestra) : QString();
}

qint32 SchedaVfu::vfuTipo() const
{
    return m_imp.vfuTipo;
}

qint32 SchedaVfu::codType() const
{
    return m_imp.codType;
}

// --- design ---

void SchedaVfu::costruisci()
{
    m_sll[BandaTitolo] = banda(this, QString::fromUtf8(m_imp.titolo), 0, kAltezzaBandeVfu);
    m_sll[BandaTitolo]->setFont(windowsFont(QStringLiteral("Verdana"), 12, true));

    m_ts = new QTabBar(this);
    for (const char *t :
         {"Rifiuto ricevuto", "Rifiuto prodotto", "Destinazione del rifiuto", "Riepilogo attività"})
        m_ts->addTab(QString::fromUtf8(t));
    m_ts->setExpanding(false);
    m_ts->setGeometry(twips(0, kTopTabVfu, kLarghezzaVfu, kAltezzaTabVfu));
    schedeDaTastiera(m_ts);
    // Connected after the tabs are in: adding the first one makes it current and signals, at a
    // time when the pages do not exist yet.
    connect(m_ts, &QTabBar::currentChanged, this, &SchedaVfu::mostraPagina);

    for (int i = 0; i < NumeroPagine; ++i) {
        m_pan[size_t(i)] = new slxLabel(this);
        setSfondo(m_pan[size_t(i)], syscolor::ButtonFaceColor);
        // The visible page has to agree with the starting value of m_pagina, because mostraPagina
        // hides that page first and ignores a request for it.
        m_pan[size_t(i)]->setVisible(i == PaginaRicevuto);
    }

    // received waste, with the RT button in the band below
    costruisciGriglia(GrigliaRicevuto, m_pan[PaginaRicevuto]);
    m_sllRT = new slxLabel(m_pan[PaginaRicevuto]);
    // Just the height counts here; disponi gives the band its width and place and reads this
    // height back. The button's left of 0 is likewise provisional, while its top centres it: (435
    // - 375) / 2 = 30 twips in AUT, 60 in FRA.
    m_sllRT->resize(0, twips::toPxY(m_imp.altezzaBandaRT));
    pulsanteModulo(m_sllRT, ModuloRT, QString::fromUtf8(kCaptionModuliVfu[0]), 0,
                   (m_imp.altezzaBandaRT - kAltezzaPulsanteVfu) / 2);

    // produced waste
    costruisciGriglia(GrigliaProdotto, m_pan[PaginaProdotto]);
    // Without this band m_sllRot stays unset, and disponi takes that as the sign to let the
    // produced grid fill its page.
    if (m_imp.bandaProdotto) {
        m_sllRot = new slxLabel(m_pan[PaginaProdotto]);
        m_sllRot->resize(0, twips::toPxY(m_imp.altezzaBandaRT));
    }

    // destination
    {
        QWidget *p = m_pan[PaginaDestinazione];
        slxLabel *terzi = cornice(p, QStringLiteral("Rifiuto consegnato a terzi"), 120, 120, 8295, 915);
        rigaQuantita(terzi, QStringLiteral("Quantità consegnata a terzi"), 120, 3180, 435,
                     QStringLiteral("qtaTerzi"), QStringLiteral("umiTerzi"));
        pulsanteModulo(terzi, ModuloDR, QString::fromUtf8(kCaptionModuliVfu[1]), 5820, 420);
        slxLabel *vettori =
            cornice(p, QStringLiteral("Vettori che hanno trasportato il rifiuto"), 120, 1260, 8295, 915);
        pulsanteModulo(vettori, ModuloTE, QString::fromUtf8(kCaptionModuliVfu[2]), 5820, 420);
        slxLabel *attivita =
            cornice(p, QStringLiteral("Attività di recupero o smaltimento svolte nell'unità locale"), 120,
                    2460, 8295, 915);
        pulsanteModulo(attivita, ModuloMG, QString::fromUtf8(kCaptionModuliVfu[3]), 5820, 420);
    }

    // summary
    {
        QWidget *p = m_pan[PaginaRiepilogo];
        for (const CorniceVfu &c : m_imp.cornici) {
            // ROT and FRA end here at their empty fourth entry; AUT uses all four and ends with
            // the array.
            if (!c.caption)
                break;
            slxLabel *f = cornice(p, QString::fromUtf8(c.caption), 60, c.top, 6075, c.height);
            // Rows stand 420 twips apart, starting 420 below the top of the frame. The third one
            // starts at 1260 and its field ends at 1590, inside the 1755 of the frame; a fourth
            // would need a higher frame.
            for (int r = 0; r < c.numeroRighe; ++r)
                rigaQuantita(f, QString::fromUtf8(c.righe[r].etichetta), 120, 3480, 420 + r * 420,
                             QString::fromLatin1(c.righe[r].qta), QString::fromLatin1(c.righe[r].umi));
        }
        slxLabel *m =
            cornice(p, QStringLiteral("Materiali secondari "), 6180, 120, 5475, m_imp.altezzaMateriali);
        slxLabel *nota = etichetta(m, QStringLiteral("ai sensi dell'Art. 184-TER del D.L.GS. N. 152/2006"),
                                   120, 240, 5235, kHVfu);
        nota->setFont(windowsFont(QStringLiteral("Verdana"), 8.25));
        int top = m_imp.primaRigaMateriali;
        // The column names are numbered from 01 with two digits, so i = 0 gives msQta01 and i = 7
        // gives msQta08. The order of kMaterialiVeicoli therefore decides which column a material
        // is stored in. After the loop `top` is one step past the last row, which is why the stop
        // below takes 420 off again.
        for (int i = 0; i < 8; ++i, top += 420)
            rigaQuantita(m, QString::fromUtf8(kMaterialiVeicoli[i]), 120, 2880, top,
                         QStringLiteral("msQta%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                         QStringLiteral("msUmi%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        // Enter on the last stop of the page moves on to the button band; the stop stands just
        // right of the frame, in the colour of the page
        tappo(p, syscolor::ButtonFaceColor, 6180 + 5475 + 15, 120 + top - 420, 165, kHVfu);
    }

    // button band
    m_sll[BandaPulsanti] = new slxLabel(this);
    m_sll[BandaPulsanti]->setAppearance(10);
    m_sll[BandaPulsanti]->setGeometry(twips(0, 0, kLarghezzaVfu, kAltezzaBandeVfu));
    const struct
    {
        const char *caption;
        int picture;
    } pulsanti[3] = {{"Salva scheda", 6}, {"Elimina scheda", 7}, {"Chiudi", 2}};
    // The three buttons start at the same place. "Salva scheda" stays there and its x becomes the
    // margin that disponi uses to right-align the others; "Elimina scheda" is then centred and
    // "Chiudi" goes to the right edge.
    for (int i = 0; i < 3; ++i)
        m_slb[size_t(i)] = pulsante(
            m_sll[BandaPulsanti], QString::fromUtf8(pulsanti[i].caption), pulsanti[i].picture, kMargineVfu,
            (kAltezzaBandeVfu - kAltezzaPulsanteVfu) / 2, kLarghezzaPulsanteVfu, kAltezzaPulsanteVfu);
    collegaPulsantiScheda(m_slb[SalvaScheda], m_slb[EliminaScheda], m_slb[Chiudi]);

    // the card stands on its title band while a module is open; it has no header controls to lock
    m_consegna = new ConsegnaFiglio(this, m_ts, m_sll[BandaPulsanti], [](bool) {});
    // The card is expanded again when it is reactivated, unless a close is in progress or the
    // window is no longer loaded.
    connect(m_consegna, &ConsegnaFiglio::riattivata, this, [this]() {
        if (chiusuraInCorso == 0 && isLoaded())
            m_consegna->ripristina();
    });
}

void SchedaVfu::costruisciGriglia(int indice, QWidget *pagina)
{
    auto *g = nuovaGrigliaRifiuti(this, pagina, 1500, false);
    m_slg[size_t(indice)] = g;

    // The value before the edit is kept so that ValidateEdit can tell a real change from a cell
    // entered and left as it was, which must not mark the card as modified. Both grids share the
    // one field, so it holds the value of the latest edit started.
    connect(g, &slxGrid::RequestEdit, this,
            [this](bool &, int &, ::Value &valore) { m_valorePrima = valore; });
    connect(g, &slxGrid::ValidateEdit, this, [this](bool &, ::Value &valore) {
        if (!(valore == m_valorePrima))
            setModificato();
    });
    // the rows are the fixed layout of the code list (and in card AUT rows bound to the card's own
    // columns): the Delete key removes none of them
    connect(g, &slxGrid::RequestDelete, this, [](bool &cancel) { cancel = true; });
}

void SchedaVfu::rigaQuantita(QWidget *parent, const QString &testo, int testoLeft, int qtaLeft, int top,
                             const QString &colonnaQta, const QString &colonnaUmi)
{
    // a frame's caption is bold, what it holds is not
    etichetta(parent, testo, testoLeft, top + 15, qtaLeft - testoLeft - 60, kHVfu)->setFont(font());
    // The unit list starts 1740 twips after the field, which is 1695 wide, leaving a gap of 45.
    // Both controls carry the name of their SezVfu column, by which quantita() and unita() find
    // them.
    slxText *box = casella(
        parent, {qtaLeft, top, 1695, kHVfu, nullptr, CampoTesto::Decimale, 7, 3, true, 1, 0, nullptr});
    box->setFont(font());
    box->setField(colonnaQta);
    lega(box);
    controllaAllUscita(box);
    auto *unita = new comboKgt(parent);
    unita->setFont(font());
    unita->setGeometry(twips(qtaLeft + 1740, top, 735, 360));
    unita->setField(colonnaUmi);
    lega(unita);
    controllaAllUscita(unita);
    m_quantita.push_back(qMakePair(box, unita));
}

slxButton *SchedaVfu::pulsanteModulo(QWidget *parent, int indice, const QString &caption, int left, int top)
{
    slxButton *b = SchedaSezione::pulsanteModulo(parent, indice, caption, left, top, kLarghezzaPulsanteVfu,
                                                 kAltezzaPulsanteVfu);
    b->setFont(font());
    // The same index serves as the place in m_slb and as the argument the click hands to
    // apriModulo, so the Modulo values of the enum and the range 3 to 6 used elsewhere must stay
    // in step.
    m_slb[size_t(indice)] = b;
    return b;
}

slxText *SchedaVfu::quantita(const QString &colonna) const
{
    // Answers the first field bound to the column, ignoring case, or null when this card has none.
    // That is a normal result: qta104 has a field in AUT alone, and qtaPre80 is shown there in a
    // grid row and not in a field.
    for (const auto &q : m_quantita)
        if (q.first->Field().compare(colonna, Qt::CaseInsensitive) == 0)
            return q.first;
    return nullptr;
}

comboKgt *SchedaVfu::unita(const QString &colonna) const
{
    for (const auto &q : m_quantita)
        if (q.second->Field().compare(colonna, Qt::CaseInsensitive) == 0)
            return q.second;
    return nullptr;
}

// The title band and the tab strip across the width, the pages between the tab strip and the
// button band, the grids filling their pages above their bands, the right-hand buttons right-aligned
// with the margin of "Salva scheda".
void SchedaVfu::disponi()
{
    // A resize can arrive before the controls are built; without the button band there is nothing
    // to lay out.
    if (!m_sll[BandaPulsanti])
        return;
    const int w = width();
    const int t = twips::toPxY(kTopTabVfu + kAltezzaTabVfu);
    const Cornice cornice{m_sll[BandaTitolo],   m_ts,         m_sll[BandaPulsanti], m_slb[SalvaScheda],
                          m_slb[EliminaScheda], m_slb[Chiudi]};
    const int p = disponiCornice(cornice, t);
    for (slxLabel *pan : m_pan)
        pan->setGeometry(0, t, w, p);

    const int bandaRT = m_sllRT->height();
    // The page height p is split between grid and band: with p = 400 and a band of 29 pixels, the
    // grid gets 371 and the band starts at 371. When p is smaller than the band, the grid height
    // stops at 0.
    m_sllRT->setGeometry(0, p - bandaRT, w, bandaRT);
    m_slg[GrigliaRicevuto]->setGeometry(0, 0, w, std::max(0, p - bandaRT));
    allineaADestra(cornice, m_slb[ModuloRT]);
    if (m_sllRot) {
        m_sllRot->setGeometry(0, p - bandaRT, w, bandaRT);
        m_slg[GrigliaProdotto]->setGeometry(0, 0, w, std::max(0, p - bandaRT));
    } else {
        m_slg[GrigliaProdotto]->setGeometry(0, 0, w, p);
    }
}

void SchedaVfu::mostraPagina(int indice)
{
    // QTabBar reports -1 when no tab is current, which must not reach the array index below.
    if (indice < 0 || indice > 3 || indice == m_pagina)
        return;
    m_pan[size_t(m_pagina)]->hide();
    m_pan[size_t(indice)]->show();
    m_pagina = indice;
}

void SchedaVfu::abilitaPulsantiScheda(bool on)
{
    // Indices 3 to 6 are the four module buttons. "Salva scheda" is left out because it follows
    // the changes made and not whether the card is stored.
    for (int i = 3; i <= 6; ++i)
        m_slb[size_t(i)]->setEnabled(on);
    m_slb[EliminaScheda]->setEnabled(on);
}

// --- loading ---

bool SchedaVfu::apri()
{
    moduloAperto = 0;
    m_consegna->riempiArea(kAltezzaMinimaVfu);
    // The grids must have their rows before the record is read, since the stored quantities are
    // placed by looking up the waste code in them. A database error in either step makes the
    // answer false.
    return carica([this]() {
        riempiGriglie();
        caricaRecord();
    });
}

void SchedaVfu::riempiGriglie()
{
    Caricamento guard(this);
    if (db->listRsOpen(QStringLiteral("SELECT codNumb, codAlfa, codDesc FROM Codici WHERE (codType = ?) "
                                      "ORDER BY codNumb"),
                       {::Value(m_imp.codType)})) {
        Recordset &rs = db->listRs;
        for (; !rs.eof(); rs.moveNext()) {
            const qint32 numero = rs.field(QStringLiteral("codNumb")).toLong();
            // The hundreds of the number choose the grid: 102 / 100 - 1 = 0 is received waste, 203
            // gives 1 for produced waste, while 99 gives -1 and 301 gives 2, which are skipped.
            const int g = numero / 100 - 1;
            if (g < 0 || g > 1) // a row of no grid
                continue;
            const qint32 riga =
                m_slg[size_t(g)]->addRow(0, {rs.field(QStringLiteral("codAlfa")),
                                             rs.field(QStringLiteral("codDesc")), ::Value(0), ::Value(1)});
            // The list number is kept as row ID because righeLegate recognises rows 102 and 103 by
            // it. A new row starts with quantity 0 and unit 1.
            m_slg[size_t(g)]->setRowID(riga, numero);
        }
    }
    // The list row set belongs to the shared db object, so it is closed here for its next user.
    db->listRs.close();
}

std::vector<SchedaVfu::RigaLegata> SchedaVfu::righeLegate() const
{
    std::vector<RigaLegata> out;
    if (!m_imp.righeAnnoProduzione)
        return out;
    const slxGrid *g = m_slg[GrigliaRicevuto];
    // Grid rows count from 1. The rows are searched by ID on each call and no row number is kept,
    // so the answer stays right after the grids have been emptied and filled again.
    for (qint32 r = 1; r <= g->Rows(); ++r) {
        if (g->rowID(r) == kCodPre80)
            out.push_back({r, "qtaPre80", "umiPre80"});
        else if (g->rowID(r) == kCodPost80)
            out.push_back({r, "qtaPost80", "umiPost80"});
    }
    return out;
}

qint32 SchedaVfu::trovaRiga(int g, const QString &codice, const std::vector<bool> &prese) const
{
    const slxGrid *grid = m_slg[size_t(g)];
    const std::vector<RigaLegata> legate = g == 0 ? righeLegate() : std::vector<RigaLegata>();
    // Rows already taken and rows bound to the card's own columns are passed over, so a stored
    // waste row cannot land on the 102 or 103 row of AUT even when the code is the same. 0 means
    // no free row, which is unambiguous as rows start at 1.
    for (qint32 r = 1; r <= grid->Rows(); ++r) {
        if (size_t(r) < prese.size() && prese[size_t(r)])
            continue;
        if (std::any_of(legate.begin(), legate.end(), [r](const RigaLegata &l) { return l.riga == r; }))
            continue;
        if (nvlStr(grid->TextMatrix(r, ColCodice)).compare(codice, Qt::CaseInsensitive) == 0)
            return r;
    }
    return 0;
}

void SchedaVfu::caricaRecord()
{
    Caricamento guard(this);
    // Back to the state of a new card before the query runs, so that an error or an empty result
    // does not leave the key and rows of the card shown before.
    m_vfuID = 0;
    m_righe.azzera();
    m_rs = db->vekRs(QStringLiteral("SELECT * FROM SezVfu WHERE (saID = ?) AND (vfuTipo = ?)"),
                     Recordset::LockType::Optimistic, {::Value(vek->Sa1ID), ::Value(m_imp.vfuTipo)});
    // No stored card: the empty row set stays open, because the first save adds its row through
    // it.
    if (m_rs->eof()) {
        abilitaPulsantiScheda(false);
        m_slb[SalvaScheda]->setEnabled(false);
        return;
    }
    Recordset &rs = *m_rs;
    m_vfuID = rs.field(QStringLiteral("vfuID")).toLong();
    caricaCampi(rs);
    for (const RigaLegata &l : righeLegate()) {
        m_slg[GrigliaRicevuto]->setTextMatrix(l.riga, ColQuantita, rs.field(QString::fromLatin1(l.qta)));
        m_slg[GrigliaRicevuto]->setTextMatrix(l.riga, ColUmi, rs.field(QString::fromLatin1(l.umi)));
    }
    // a stored row takes the first grid row of its code not taken yet; a row of a code the grid does
    // not show is not shown (and stays as it is)
    std::vector<bool> prese[2] = {std::vector<bool>(size_t(m_slg[GrigliaRicevuto]->Rows()) + 1),
                                  std::vector<bool>(size_t(m_slg[GrigliaProdotto]->Rows()) + 1)};
    // The sort by rvID settles which grid row duplicates get: of two stored rows with the same
    // position and code, the lower rvID takes the first matching grid row and the other takes the
    // next one, if the grid has one. `prese` has one element more than the grid has rows, as its
    // index is the row number from 1.
    m_righe.carica(db->vekCnn, m_vfuID,
                   QStringLiteral("SELECT * FROM RecVfu WHERE (vfuID = ?) ORDER BY Posizione, rifCod, rvID"),
                   {::Value(m_vfuID)}, [&](const Recordset &rv) {
                       const ::Value p = rv.field(QStringLiteral("Posizione"));
                       // Posizione counts from 1 and the grids from 0. A null becomes -1 and is
                       // refused by the range check like any other unknown position.
                       const int g = p.isNull() ? -1 : p.toLong() - 1;
                       if (g < 0 || g > 1)
                           return false;
                       const qint32 r = trovaRiga(g, nvlStr(rv.field(QStringLiteral("rifCod"))), prese[g]);
                       if (r == 0)
                           return false;
                       prese[g][size_t(r)] = true;
                       m_slg[size_t(g)]->setTextMatrix(r, ColQuantita, rv.field(QStringLiteral("qta")));
                       m_slg[size_t(g)]->setTextMatrix(r, ColUmi, rv.field(QStringLiteral("Umi")));
                       return true;
                   });
    abilitaPulsantiScheda(true);
    m_slb[SalvaScheda]->setEnabled(false);
}

// --- saving and deleting ---

Salvataggio SchedaVfu::salvaScheda()
{
    // Read before the save, which sets m_vfuID through the reference it receives.
    const bool nuova = m_vfuID == 0;
    SalvataggioRighe s;
    s.chiave = QStringLiteral("vfuID");
    s.esistente = QStringLiteral("SELECT vfuID FROM SezVfu WHERE (saID = ?) AND (vfuTipo = ?)");
    s.parametri = {::Value(vek->Sa1ID), ::Value(m_imp.vfuTipo)};
    // Drops the first word of the window title: "Scheda AUT" becomes "la scheda AUT" in the
    // question to the user.
    s.nomeScheda = QStringLiteral("la scheda ") + windowTitle().section(u' ', 1);
    s.nuova = [this](Recordset &rs) {
        rs.setField(QStringLiteral("saID"), ::Value(vek->Sa1ID));
        rs.setField(QStringLiteral("vfuTipo"), ::Value(m_imp.vfuTipo));
    };
    // Runs for new and stored cards alike. The two year-of-production rows of AUT are written here
    // into the card's own row, as righeRifiuti leaves them out of the waste lines.
    s.campi = [this](Recordset &rs) {
        scriviCampi(rs);
        for (const RigaLegata &l : righeLegate()) {
            rs.setField(QString::fromLatin1(l.qta),
                        ::Value(m_slg[GrigliaRicevuto]->TextMatrix(l.riga, ColQuantita).toCurrency()));
            rs.setField(QString::fromLatin1(l.umi),
                        ::Value(m_slg[GrigliaRicevuto]->TextMatrix(l.riga, ColUmi).toLong()));
        }
    };
    // The key passed in is not needed, since caricaRecord finds the card by declaration and kind.
    // The grids are emptied first because riempiGriglie adds rows to what is there and would show
    // the layout twice.
    s.apriSalvata = [this](qint32) {
        for (slxGrid *g : m_slg)
            g->setRows(0);
        riempiGriglie();
        caricaRecord();
    };
    const Salvataggio esito = salvaConRighe(m_vfuID, m_linee, m_righe, righeRifiuti(), s);
    // A card that was stored before the save has these buttons on already; a new one gets them now
    // that its modules have a key to hang from.
    if (esito == Salvataggio::Salvato && nuova)
        abilitaPulsantiScheda(true);
    return esito;
}

// The waste lines of the grids: every row of the received (position 1) and produced (2) grid, but the
// rows that show columns of the card's own row; a row has a stored row while its quantity is not 0.
QVector<RigheGriglia::Linea> SchedaVfu::righeRifiuti()
{
    const std::vector<RigaLegata> legate = righeLegate();
    // The order of the grids in this list gives the index g that the function below receives: 0
    // for received, 1 for produced.
    m_linee.imposta({m_slg[GrigliaRicevuto], m_slg[GrigliaProdotto]}, {ColQuantita, ColUmi});
    return m_linee.linee([&](int g, int r, RigheGriglia::Linea &l) {
        if (g == GrigliaRicevuto &&
            std::any_of(legate.begin(), legate.end(), [r](const RigaLegata &x) { return x.riga == r; }))
            return false;
        // g + 1 is the stored Posizione, the reverse of the - 1 in caricaRecord. Both must change
        // together, or saved rows would come back in the other grid.
        l.identita = {::Value(g + 1), m_slg[size_t(g)]->TextMatrix(r, ColCodice)};
        return true;
    });
}

void SchedaVfu::eliminaScheda()
{
    eliminaEChiudi(m_vfuID);
}

// --- modules ---

void SchedaVfu::apriModulo(int index)
{
    // Modules hang from the stored card's key, so the request is dropped while there is none,
    // however it was made.
    if (m_vfuID == 0)
        return;
    // Buttons 3, 4 and 5 give k = 0, 1 and 2; 6 and any other index give 3, the MG module. Index 4
    // thus opens DR_VEIC with code 22.
    const int k = index >= 3 && index <= 5 ? index - 3 : 3;
    // The key and the layout type are put into the globals before the hand-over, so they already
    // describe this card when the module's window is created.
    idScheda = m_vfuID;
    codTypeScheda = m_imp.codType;
    m_consegna->affida(kCodiceModuliVfu + k + 1,
                       [k]() { return mostraFinestra(QString::fromLatin1(kModuliVfu[k])); });
}
