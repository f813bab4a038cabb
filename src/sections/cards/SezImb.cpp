/*
 * Edits the packaging waste card of the current declaration: its `SezImb` row, found by `saID`,
 * and its `RecImb` waste rows, shown in a received and a produced grid. Loading first builds the
 * grid rows from the code list, then lays the stored rows over them, so the two steps cannot
 * change places. Typed changes pass through the grids' request and validate handlers, and a save
 * gathers the lines back from the cells. The received grid holds two blocks divided by the heading
 * row `m_rigaExtraConai`, a number that has to follow each row added or removed above it. Modules
 * and the waste-code tree open through `m_consegna`, and control comes back in `ritornoDaFiglio`.
 */
#include "SezImb.h"

#include "AppError.h"
#include "CodiciRifiuto.h"
#include "ConsegnaFiglio.h"
#include "Fonts.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "GridTable.h"
#include "GrigliaRifiuti.h"
#include "Helpers.h"
#include "NullValues.h"
#include "KeyCodes.h"
#include "Lookups.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "Twips.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "modalClass.h"
#include "rifTree.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"
#include "slxTextEdit.h"
#include "vekClass.h"
#include "NomiMateriali.h"

#include <QTabBar>
#include <QTimer>

#include <algorithm>

namespace {

constexpr qint32 kIdFinestra = 11;
// `ritornoDaFiglio` compares `moduloAperto` with this code to tell a return from the tree from a
// return from a module, so it has to stay outside 41 to 44.
constexpr qint32 kAlberoImb = 90; // open-child code of the waste-code tree

// The modules of the buttons 3 to 6, and their open-child codes 41 to 44.
const char *const kModuliImb[4] = {"RT_IMB", "DR_IMB", "TE_IMB", "MG_IMB"};
constexpr qint32 kCodiceModuli = 41;

// Block of a waste row (`Posizione`).
constexpr qint32 kConai = 1, kExtraConai = 2, kProdotto = 3;

const char *const kCodice150104 = "150104";
// These two codes exist on screen only. The produced grid shows them in place of 150104, and
// `righeRifiuti` turns the pair back into one 150104 line, so neither suffix reaches `RecImb`.
const char *const kAlluminio = "150104-A";
const char *const kAcciaio = "150104-C";

// The hint texts also act as state: the Insert key works only while the bar contains "INS", and a
// deletion goes ahead only while it contains "CANC". Rewording either text without those capitals
// switches the matching key off.
const char *const kSuggInserisci = "Inserire codice rifiuto o tasto <INS> per lista rifiuti";
const char *const kSuggElimina = "Premere il tasto <CANC> per eliminare il rifiuto";

// Colours (blue * 65536 + green * 256 + red).
constexpr OleColor kSfondoImb = 12648447;
// Blue 128, green 255, red 255: 128 * 65536 + 255 * 256 + 255 = 8454143. It is a stronger yellow
// than the card's background and marks the code cell of an insertion row until a code is accepted
// there.
constexpr OleColor kSfondoNuovo = 8454143;
constexpr OleColor kTitoli = 9234160;
constexpr OleColor kTestoTitoli = 128;
constexpr OleColor kTestoCella = 2105376;
constexpr OleColor kTestoFuoriSelezione = 4194304;
constexpr OleColor kTestoIntestazione = 16512;

// Design sizes in twips.
constexpr int kLarghezzaImb = 11820;
constexpr int kAltezzaMinima = 6600;
constexpr int kAltezzaBande = 495;
constexpr int kAltezzaSuggerimento = 435;
constexpr int kTopTab = 540, kAltezzaTab = 420;
constexpr int kLarghezzaPulsanteImb = 2295, kAltezzaPulsanteImb = 375, kMargine = 60;
constexpr int kH = 330;
// A quantity row: the box, then the unit picker.
constexpr int kLeftQuantita = 3180, kLeftUnita = kLeftQuantita + 1740, kLarghezzaUnita = 735;

// For texts kept as `const char *` that may hold accented letters, such as "Riepilogo attività";
// read as Latin-1, each of those letters would come out as two characters.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

Currency qtaCella(const slxGrid *g, qint32 r)
{
    return g->TextMatrix(r, SezImb::ColQuantita).toCurrency();
}

// Compares quantity and unit as they stand, without converting: 1 tonne and 1000 kilograms count
// as different, so changing only the unit of a part is still seen as a change.
bool uguali(const SezImb::Quantita &a, const SezImb::Quantita &b)
{
    return a.qta == b.qta && a.umi == b.umi;
}

} // namespace

// The text doubles as the mark of an insertion row. Editing, hints and saving all recognise such a
// row by comparing its code cell with this string.
const QString &SezImb::testoNuovo()
{
    static const QString t = QStringLiteral("[nuovo]");
    return t;
}

// Only the controls are made here. The rows are read later, in `apri`, which can still refuse to
// open the card.
SezImb::SezImb(QWidget *parent)
    : SchedaSezione(kIdFinestra, QStringLiteral("Scheda IMB"), kLarghezzaImb, kAltezzaMinima, parent)
{
    setSfondo(this, kSfondoImb);
    costruisci();
}

SezImb::~SezImb() = default;

// --- design ---

void SezImb::costruisci()
{
    m_sll[BandaTitolo] =
        banda(this, QStringLiteral("Scheda IMB - Gestione rifiuti da imballaggio"), 0, kAltezzaBande);
    m_sll[BandaTitolo]->setFont(windowsFont(QStringLiteral("Verdana"), 11.25, true));

    // The tab order is also the page order, and for the first two tabs the grid order:
    // `mostraPagina` uses the tab index directly on `m_pan` and `m_slg`.
    m_ts = new QTabBar(this);
    for (const char *t :
         {"Rifiuto ricevuto", "Rifiuto prodotto", "Destinazione del rifiuto", "Riepilogo attività"})
        m_ts->addTab(u8(t));
    m_ts->setExpanding(false);
    m_ts->setGeometry(twips(0, kTopTab, kLarghezzaImb, kAltezzaTab));
    schedeDaTastiera(m_ts);
    // Connected after the tabs are added, because `QTabBar` emits `currentChanged` for its first
    // tab and the pages do not exist yet at that point.
    connect(m_ts, &QTabBar::currentChanged, this, &SezImb::mostraPagina);

    for (int i = 0; i < NumeroPagine; ++i) {
        m_pan[size_t(i)] = new slxLabel(this);
        setSfondo(m_pan[size_t(i)], kSfondoImb);
        m_pan[size_t(i)]->setVisible(i == PaginaRicevuto);
    }
    costruisciGriglia(GrigliaRicevuto);
    costruisciGriglia(GrigliaProdotto);

    // destination
    {
        QWidget *p = m_pan[PaginaDestinazione];
        slxLabel *terzi = cornice(p, QStringLiteral("Rifiuto consegnato a terzi"), 120, 120, 8295, 915);
        // Index 0 is the box that `mostraPagina` focuses on the destination page; index 1, the
        // stock quantity, has the same role on the summary page.
        rigaQuantita(terzi, 0, QStringLiteral("Quantità consegnata a terzi"), 435, "qtaTerzi", "umiTerzi");
        pulsanteModulo(terzi, ModuloDR, QStringLiteral("Moduli DR-IMB"), 5820, 420);
        slxLabel *vettori =
            cornice(p, QStringLiteral("Vettori che hanno trasportato il rifiuto"), 120, 1260, 8295, 915);
        pulsanteModulo(vettori, ModuloTE, QStringLiteral("Moduli TE-IMB"), 5820, 420);
        slxLabel *attivita =
            cornice(p, QStringLiteral("Attività di recupero o smaltimento svolte nell'unità locale"), 120,
                    2460, 8295, 915);
        pulsanteModulo(attivita, ModuloMG, QStringLiteral("Moduli MG-IMB"), 5820, 420);
    }

    // summary: stock, then the secondary materials
    {
        QWidget *p = m_pan[PaginaRiepilogo];
        slxLabel *giacenza = cornice(p, QStringLiteral("Rifiuti in giacenza al 31/12"), 120, 120, 6075, 915);
        rigaQuantita(giacenza, 1, QStringLiteral("Quantità"), 435, "qtaGiac", "umiGiac");
        // Seven rows of 420 twips under a 615 twip head, with 120 left below the last one: 615 +
        // 2940 + 120 = 3675.
        const int altezza = 615 + 7 * 420 + 120;
        slxLabel *m = cornice(p, QStringLiteral("Materiali secondari "), 120, 1140, 6075, altezza);
        slxLabel *nota = etichetta(m, QStringLiteral("ai sensi dell'Art. 184-TER del D.L.GS. N. 152/2006"),
                                   120, 240, 5835, kH);
        nota->setFont(windowsFont(QStringLiteral("Verdana"), 8.25));
        int top = 615;
        for (int i = 0; i < 7; ++i, top += 420) {
            // `'1' + i` gives the column names msQta01 to msQta07 and msUmi01 to msUmi07, for the
            // boxes 2 to 8. A single character is added, so the scheme holds for nine rows at
            // most.
            const QByteArray qta = QByteArray("msQta0") + char('1' + i);
            const QByteArray umi = QByteArray("msUmi0") + char('1' + i);
            rigaQuantita(m, 2 + i, u8(kMaterialiImballaggi[i]), top, qta.constData(), umi.constData());
        }
        // Enter on the last box moves on to the stop, and from there to the button band; the stop
        // stands right of the last unit picker, clear of it
        tappo(m, kSfondoImb, kLeftUnita + kLarghezzaUnita + 15, top - 420, 165, kH);
    }

    // hint bar under the pages, with the RT button on its right
    m_sllRT = new slxLabel(this);
    m_sllRT->setBackColor(kTitoli);
    m_sllRT->setForeColor(64);
    m_sllRT->setMarginX(6);
    m_sllRT->setMarginY(4);
    m_sllRT->setAlignment(0);
    // Only the height counts here: `disponi` reads it back to reserve the bar's space and sets the
    // width itself.
    m_sllRT->resize(0, twips::toPxY(kAltezzaSuggerimento));
    // Left 0 is provisional, since `disponi` aligns this button to the right. The top centres it
    // in the bar: (435 - 375) / 2 = 30 twips.
    pulsanteModulo(m_sllRT, ModuloRT, QStringLiteral("Moduli RT-IMB"), 0,
                   (kAltezzaSuggerimento - kAltezzaPulsanteImb) / 2);

    // button band
    m_sll[BandaPulsanti] = new slxLabel(this);
    m_sll[BandaPulsanti]->setAppearance(10);
    m_sll[BandaPulsanti]->setGeometry(twips(0, 0, kLarghezzaImb, kAltezzaBande));
    const struct
    {
        const char *caption;
        int picture;
    } pulsanti[3] = {{"Salva scheda", 6}, {"Elimina scheda", 7}, {"Chiudi", 2}};
    // `i` indexes both the table and `m_slb`, so the table has to follow the order of the button
    // numbers. All three start at the left margin and get their final places in `disponi`.
    for (int i = 0; i < 3; ++i)
        m_slb[size_t(i)] =
            pulsante(m_sll[BandaPulsanti], u8(pulsanti[i].caption), pulsanti[i].picture, kMargine,
                     (kAltezzaBande - kAltezzaPulsanteImb) / 2, kLarghezzaPulsanteImb, kAltezzaPulsanteImb);
    collegaPulsantiScheda(m_slb[SalvaScheda], m_slb[EliminaScheda], m_slb[Chiudi]);

    // the card stands on its title band while a child is open
    m_consegna = new ConsegnaFiglio(this, m_ts, m_sll[BandaPulsanti], [](bool) {});
    connect(m_consegna, &ConsegnaFiglio::riattivata, this, &SezImb::ritornoDaFiglio);
}

// Makes grid `g` on its page and wires its signals. The handlers receive `g` through the lambdas,
// except the delete handler, which works out the grid from `m_tabCorrente`.
void SezImb::costruisciGriglia(int g)
{
    // the code column is editable on insertion rows only, and quantities and units on code rows:
    // RequestEdit decides row by row
    slxGrid *grid = nuovaGrigliaRifiuti(this, m_pan[size_t(g)], 1500, true);
    m_slg[size_t(g)] = grid;
    grid->setBackColor(kSfondoImb);
    grid->setBackColorBkg(kSfondoImb);
    grid->setBackColorUnsel(kSfondoImb);
    grid->setBackColorFixed(kTitoli);
    grid->setForeColorFixed(kTestoTitoli);
    grid->setForeColor(kTestoCella);
    grid->setForeColorUnsel(kTestoFuoriSelezione);

    // a code is typed on an insertion row; on the others a code typed finds its row
    grid->setCodeEntryRows(
        [grid](qint32 r) { return nvlStr(grid->TextMatrix(r, ColCodice)) == testoNuovo(); });
    connect(grid, &slxGrid::RowColChange, this, [this, g]() { aggiornaSuggerimento(g); });
    connect(grid, &slxGrid::RequestEdit, this,
            [this, g](bool &cancel, int &, ::Value &valore) { richiestaModifica(g, cancel, valore); });
    connect(grid, &slxGrid::ValidateEdit, this,
            [this, g](bool &cancel, ::Value &valore) { fineModifica(g, cancel, valore); });
    connect(grid, &slxGrid::RequestDelete, this, &SezImb::richiestaEliminazione);
    // `richiestaModifica` empties the bar when a code edit starts, so Insert then does nothing
    // here until the hint returns. Index 0 is no module number, which makes `apriModulo` open the
    // waste-code tree.
    connect(grid, &slxGrid::KeyUp, this, [this](int &key, int &) {
        if (key == keycode::Insert && m_sllRT->Caption().contains(QStringLiteral("INS")))
            apriModulo(0);
    });
    connect(grid, &slxGrid::KeyPress, this, [this, grid](int &key) {
        // Esc drops what was typed on an insertion row: the emptied editor gives "[nuovo]" back
        // when the grid ends the edit
        if (key == keycode::Escape && grid->Col() == ColCodice && grid->Editing()) {
            grid->slt()->Testo()->clear();
            m_sllRT->setCaption(u8(kSuggInserisci));
        }
    });
}

// Adds one label, quantity box and unit picker, the last two kept under the same index in `m_slt`
// and `m_kgt`. The column names are set before `lega`; from then on the values travel with
// `caricaCampi` and `scriviCampi`, and no code here copies them one by one.
void SezImb::rigaQuantita(QWidget *parent, int indice, const QString &testo, int top, const char *colonnaQta,
                          const char *colonnaUmi)
{
    etichetta(parent, testo, 120, top + 15, 3000, kH)->setFont(font());
    slxText *box = casella(
        parent, {kLeftQuantita, top, 1695, kH, nullptr, CampoTesto::Decimale, 7, 3, true, 1, 0, nullptr});
    box->setFont(font());
    box->setField(QString::fromLatin1(colonnaQta));
    lega(box);
    controllaAllUscita(box);
    auto *unita = new comboKgt(parent);
    unita->setFont(font());
    unita->setGeometry(twips(kLeftUnita, top, kLarghezzaUnita, 360));
    unita->setField(QString::fromLatin1(colonnaUmi));
    lega(unita);
    controllaAllUscita(unita);
    m_slt[size_t(indice)] = box;
    m_kgt[size_t(indice)] = unita;
}

// Hides the base class method of the same name to fix size and font, and records the button in
// `m_slb`, where the layout, page and enabling code look it up by number.
slxButton *SezImb::pulsanteModulo(QWidget *parent, int indice, const QString &caption, int left, int top)
{
    slxButton *b = SchedaSezione::pulsanteModulo(parent, indice, caption, left, top, kLarghezzaPulsanteImb,
                                                 kAltezzaPulsanteImb);
    b->setFont(font());
    m_slb[size_t(indice)] = b;
    return b;
}

// The title band and the tab strip across the width; the pages and grids between the tab strip and
// the hint bar, which stands on the button band; the right-hand buttons right-aligned with the
// margin of "Salva scheda", "Elimina scheda" centred.
void SezImb::disponi()
{
    // The button band is created after the tabs, pages, grids and hint bar, so finding it means
    // that those exist. Before that there is nothing to lay out.
    if (!m_sll[BandaPulsanti])
        return;
    const int w = width();
    const int t = twips::toPxY(kTopTab + kAltezzaTab);
    const Cornice cornice{m_sll[BandaTitolo],   m_ts,         m_sll[BandaPulsanti], m_slb[SalvaScheda],
                          m_slb[EliminaScheda], m_slb[Chiudi]};
    const int suggerimento = m_sllRT->height();
    // `disponiCornice` places the frame and answers the height left under the tab strip; the hint
    // bar takes its part from that. The floor of 0 keeps a very low window from giving the pages a
    // negative height.
    const int p = std::max(0, disponiCornice(cornice, t) - suggerimento);
    for (slxLabel *pan : m_pan)
        pan->setGeometry(0, t, w, p);
    for (slxGrid *g : m_slg)
        g->setGeometry(0, 0, w, p);
    m_sllRT->setGeometry(0, t + p, w, suggerimento);
    allineaADestra(cornice, m_slb[ModuloRT]);
}

void SezImb::mostraPagina(int t)
{
    // `QTabBar` reports -1 when it has no current tab, and the page already on show needs no
    // change. Past this point `t` is a valid index for `m_pan`.
    if (t < 0 || t > 3 || t == m_tabCorrente)
        return;
    m_pan[size_t(m_tabCorrente)]->hide();
    // Set before the hint is refreshed below, because `aggiornaSuggerimento` ignores a grid that
    // is not on the current page.
    m_tabCorrente = t;
    m_pan[size_t(t)]->show();
    m_slb[ModuloRT]->setVisible(t == 0);
    if (t <= 1) {
        if (isVisible())
            m_slg[size_t(t)]->setFocus();
        aggiornaSuggerimento(t);
    } else {
        if (isVisible())
            m_slt[t == 2 ? 0 : 1]->setFocus();
        m_sllRT->setCaption(QString());
    }
}

// The modules and the deletion work on a stored card by its `siID`, so their buttons stay off
// until the card has been saved once.
void SezImb::abilitaPulsantiScheda(bool on)
{
    for (int i = 3; i <= 6; ++i)
        m_slb[size_t(i)]->setEnabled(on);
    m_slb[EliminaScheda]->setEnabled(on);
}

// --- loading ---

bool SezImb::apri()
{
    moduloAperto = 0;
    m_consegna->riempiArea(kAltezzaMinima);
    if (!carica([this]() {
            riempiGriglie();
            caricaRecord();
        }))
        return false;
    // Loading leaves the cursor on the quantity column, so the bar starts out empty.
    aggiornaSuggerimento(0);
    return true;
}

// Adds an insertion row before row `riga`, or at the end when `riga` is 0. The row ID keeps the
// block number, which the row retains when a code is accepted on it. The colour goes to the
// current cell, so the cursor has to move here first; callers put it back where they want it.
qint32 SezImb::aggiungiNuovo(int g, qint32 riga, qint32 posizione)
{
    slxGrid *grid = m_slg[size_t(g)];
    const qint32 r = grid->addRow(riga, {::Value(testoNuovo())});
    grid->setRowID(r, posizione);
    grid->setRow(r);
    grid->setCol(ColCodice);
    grid->setCellBackColor(kSfondoNuovo);
    return r;
}

// Lays out the fixed rows from the code list. Rows are appended, so both grids have to be empty
// beforehand. The three loops share one recordset sorted by `codNumb`, each going on where the one
// before stopped: numbers below 200 go to the CONAI block, 200 to 299 to the extra-CONAI block,
// and the rest to the produced grid.
void SezImb::riempiGriglie()
{
    Caricamento guard(this);
    slxGrid *ricevuto = m_slg[GrigliaRicevuto];
    slxGrid *prodotto = m_slg[GrigliaProdotto];
    // A heading is a row with an empty code cell. `richiestaModifica` refuses edits on it, and the
    // duplicate search in `controllaCodice` stops at it.
    const auto intestazione = [ricevuto](const QString &titolo) {
        const qint32 r = ricevuto->addRow(0, {::Value(), ::Value(titolo)});
        ricevuto->setRow(r);
        ricevuto->setCol(ColDescrizione);
        ricevuto->setCellFontBold(true);
        ricevuto->setCellForeColor(kTestoIntestazione);
        return r;
    };
    // 0 means that the code list has no 150104. Loading and saving test for it before touching the
    // aluminium and steel cells.
    m_rigaAlluminio = 0;
    m_rigaAcciaio = 0;
    db->listRsOpen(
        QStringLiteral("SELECT codNumb, codAlfa, codDesc FROM Codici WHERE (codType = 31) ORDER BY codNumb"));
    Recordset &rs = db->listRs;
    // The row ID is the `Posizione` under which the line will be saved. A row starts with quantity
    // 0 and unit 1, kilograms, and a quantity of 0 means no stored waste row.
    const auto riga = [&rs](slxGrid *g, qint32 posizione) {
        const qint32 r = g->addRow(0, {rs.field(QStringLiteral("codAlfa")),
                                       rs.field(QStringLiteral("codDesc")), ::Value(0), ::Value(1)});
        g->setRowID(r, posizione);
    };
    const auto numero = [&rs]() { return rs.field(QStringLiteral("codNumb")).toLong(); };

    intestazione(QStringLiteral("Rifiuto ricevuto da CIRCUITO CONAI"));
    for (; rs.isOpen() && !rs.eof() && numero() < 200; rs.moveNext())
        riga(ricevuto, kConai);
    m_rigaExtraConai = intestazione(QStringLiteral("Rifiuto ricevuto da circuito extra CONAI"));
    for (; rs.isOpen() && !rs.eof() && numero() < 300; rs.moveNext())
        riga(ricevuto, kExtraConai);
    for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
        if (nvlStr(rs.field(QStringLiteral("codAlfa"))) == QLatin1String(kCodice150104)) {
            m_rigaAlluminio = prodotto->addRow(
                0, {::Value(QString::fromLatin1(kAlluminio)),
                    ::Value(QStringLiteral("imballaggi metallici in alluminio")), ::Value(0), ::Value(1)});
            m_rigaAcciaio = prodotto->addRow(0, {::Value(QString::fromLatin1(kAcciaio)),
                                                 ::Value(QStringLiteral("imballaggi metallici in acciaio")),
                                                 ::Value(0), ::Value(1)});
            prodotto->setRowID(m_rigaAcciaio, kProdotto);
        } else {
            riga(prodotto, kProdotto);
        }
    }
    db->listRs.close();
    for (slxGrid *g : m_slg)
        g->setHelpContext(::Value(kIdFinestra));
}

void SezImb::caricaRecord()
{
    Caricamento guard(this);
    // Starting from 0 matters when the declaration has no card yet: the id then stays 0, which
    // `salvaScheda` reads as a new card and `apriModulo` as one that cannot open modules.
    m_idSezione = 0;
    m_righe.azzera();
    m_partiLette = {};
    m_rs = db->vekRs(QStringLiteral("SELECT * FROM SezImb WHERE (saID = ?)"), Recordset::LockType::Optimistic,
                     {::Value(vek->Sa1ID)});
    slxGrid *ricevuto = m_slg[GrigliaRicevuto];
    slxGrid *prodotto = m_slg[GrigliaProdotto];
    if (!m_rs->eof()) {
        Recordset &rs = *m_rs;
        m_idSezione = rs.field(QStringLiteral("siID")).toLong();
        caricaCampi(rs);
        // a code list without 150104 has no aluminium and steel rows to show the card's parts in
        if (m_rigaAlluminio > 0) {
            prodotto->setTextMatrix(m_rigaAlluminio, ColQuantita, rs.field(QStringLiteral("qtaAll")));
            prodotto->setTextMatrix(m_rigaAlluminio, ColUmi, rs.field(QStringLiteral("umiAll")));
            prodotto->setTextMatrix(m_rigaAcciaio, ColQuantita, rs.field(QStringLiteral("qtaAcc")));
            prodotto->setTextMatrix(m_rigaAcciaio, ColUmi, rs.field(QStringLiteral("umiAcc")));
            // Taken from the cells just filled rather than from the record, so the later
            // comparison in `righeRifiuti` sees values converted in the same way, for instance an
            // empty unit as 0.
            m_partiLette = {parte150104(m_rigaAlluminio), parte150104(m_rigaAcciaio)};
        }
        // a row of a position or code the card has no line for, and a second row of one code in a
        // block, are not shown; the card's 150104 stands in its own row as its aluminium and steel
        // parts, and its stored waste row is their sum
        QSet<QString> mostrate;
        // The callback answers true when a grid line now stands for the stored row and false when
        // the row is left out. Sorting by `riID` makes the lowest one the row shown when a code
        // occurs twice in a block.
        m_righe.carica(
            db->vekCnn, m_idSezione,
            QStringLiteral("SELECT RecImb.*, Rifiuti.rifDesc FROM RecImb LEFT JOIN Rifiuti ON "
                           "RecImb.rifCod = Rifiuti.rifCod WHERE (RecImb.siID = ?) "
                           "ORDER BY RecImb.Posizione, RecImb.riID"),
            {::Value(m_idSezione)}, [&](const Recordset &rr) {
                const ::Value p = rr.field(QStringLiteral("Posizione"));
                const qint32 posizione = p.isNull() ? 0 : p.toLong();
                const QString codice = nvlStr(rr.field(QStringLiteral("rifCod")));
                if (posizione < kConai || posizione > kProdotto)
                    return false;
                // The key joins block and code, as in "1|150106", so the same code may appear once
                // in each block.
                const QString linea = QString::number(posizione) + u'|' + codice;
                if (mostrate.contains(linea))
                    return false;
                if (posizione == kProdotto && codice == QLatin1String(kCodice150104)) {
                    if (m_rigaAlluminio == 0)
                        return false;
                    // No quantity is written here: the two parts were already filled from
                    // `SezImb`. Answering true still ties the stored row to the card's 150104
                    // line.
                    mostrate.insert(linea);
                    return true;
                }
                slxGrid *grid = posizione == kProdotto ? prodotto : ricevuto;
                // The search stays within the row's own block. With the heading at row 12,
                // position 1 looks at rows 1 to 11 and position 2 from row 13 on; the produced
                // grid is searched whole.
                qint32 da = 1, a = grid->Rows();
                if (posizione == kConai)
                    a = m_rigaExtraConai - 1;
                else if (posizione == kExtraConai)
                    da = m_rigaExtraConai + 1;
                qint32 trovata = 0;
                for (qint32 r = da; r <= a && trovata == 0; ++r)
                    if (nvlStr(grid->TextMatrix(r, ColCodice)) == codice)
                        trovata = r;
                if (trovata == 0) {
                    if (rr.field(QStringLiteral("rifDesc")).isNull())
                        return false; // a code the list of waste codes does not know
                    // A code outside the fixed layout gets a row of its own at the end of its
                    // block. For CONAI that is in front of the next heading: with the heading at
                    // 12 the new row takes 12 and the heading becomes 13, hence the increment
                    // below.
                    const qint32 dove = posizione == kConai ? m_rigaExtraConai : 0;
                    trovata = grid->addRow(dove, {::Value(codice), rr.field(QStringLiteral("rifDesc"))});
                    grid->setRowID(trovata, posizione);
                    // "1" marks a row added by the user. Only such rows get the delete hint, and
                    // without that hint the deletion is refused.
                    grid->setTextMatrix(trovata, ColMarcatore, ::Value(QStringLiteral("1")));
                    if (posizione == kConai)
                        ++m_rigaExtraConai;
                }
                grid->setTextMatrix(trovata, ColQuantita, rr.field(QStringLiteral("qta")));
                grid->setTextMatrix(trovata, ColUmi, rr.field(QStringLiteral("Umi")));
                mostrate.insert(linea);
                return true;
            });
        abilitaPulsantiScheda(true);
    } else {
        abilitaPulsantiScheda(false);
    }
    // The insertion rows come after the stored rows because each has to end its block: rows loaded
    // later would be appended below them, and `controllaCodice` searches only upwards. The first
    // one goes in before the extra-CONAI heading and pushes it down by one.
    aggiungiNuovo(0, m_rigaExtraConai, kConai);
    ++m_rigaExtraConai;
    aggiungiNuovo(0, 0, kExtraConai);
    aggiungiNuovo(1, 0, kProdotto);
    // Row 1 of the received grid is the CONAI heading, so the cursor starts on row 2; the produced
    // grid has no heading and starts on row 1.
    ricevuto->setRow(2);
    ricevuto->setCol(ColQuantita);
    prodotto->setRow(1);
    prodotto->setCol(ColQuantita);
    m_slb[SalvaScheda]->setEnabled(false);
}

// --- editing ---

void SezImb::aggiornaSuggerimento(int g)
{
    // Both grids share one hint bar, and loading moves the cursor in both. Only the grid on show
    // may write to it.
    if (g != m_tabCorrente)
        return;
    const slxGrid *grid = m_slg[size_t(g)];
    QString testo;
    const qint32 r = grid->Row();
    // The row is checked against the grid's size because the cursor may stand on no row at all, as
    // when the grid has been emptied.
    if (grid->Col() == ColCodice && r >= 1 && r <= grid->Rows()) {
        if (nvlStr(grid->TextMatrix(r, ColCodice)) == testoNuovo())
            testo = u8(kSuggInserisci);
        else if (nvlStr(grid->TextMatrix(r, ColMarcatore)) == QLatin1String("1"))
            testo = u8(kSuggElimina);
    }
    m_sllRT->setCaption(testo);
}

// Refuses by default and lets an edit start in two cases: the code cell of an insertion row, and
// the quantity or unit of a code row. The value at that moment is kept in `m_valoreCella`, to
// detect a real change or to restore the cell.
void SezImb::richiestaModifica(int g, bool &cancel, ::Value &valore)
{
    cancel = true;
    const slxGrid *grid = m_slg[size_t(g)];
    const QString codice = nvlStr(grid->TextMatrix(grid->Row(), ColCodice));
    if (codice.isEmpty()) // a block heading
        return;
    const int col = grid->Col();
    if (codice == testoNuovo()) {
        if (col != ColCodice)
            return;
        m_valoreCella = valore;
        // The editor opens blank, so the user does not have to delete "[nuovo]" before typing a
        // code.
        valore = ::Value(QString());
        m_sllRT->setCaption(QString());
        cancel = false;
        return;
    }
    if (col == ColQuantita || col == ColUmi) {
        m_valoreCella = valore;
        cancel = false;
    }
}

void SezImb::fineModifica(int g, bool &cancel, ::Value &valore)
{
    const slxGrid *grid = m_slg[size_t(g)];
    if (grid->Col() != ColCodice) {
        // Leaving a cell with the value it had does not mark the card as changed.
        if (!(valore == m_valoreCella))
            setModificato();
        return;
    }
    const QString codice = nvlStr(valore).trimmed();
    if (codice.isEmpty()) {
        // An empty entry, also the one left by Esc, restores "[nuovo]"; otherwise the row would
        // have an empty code and pass for a heading.
        valore = m_valoreCella;
        m_sllRT->setCaption(u8(kSuggInserisci));
        return;
    }
    qint32 trovata = 0;
    cancel = controllaCodice(g, codice, trovata);
    if (trovata > 0) {
        // a code its block holds already finds that row, as a code typed anywhere on the code
        // column does: the insertion row stays as it was, the frame goes to the row's quantity
        cancel = false;
        valore = m_valoreCella;
        modificaSenzaEffetto(m_slg[size_t(g)]);
        // The cursor move is put off until the event loop runs again, because the grid is still
        // ending this edit. By then rows may have gone or another editor may be open, so both are
        // checked again.
        QTimer::singleShot(0, this, [this, g, trovata]() {
            slxGrid *gr = m_slg[size_t(g)];
            if (trovata <= gr->Rows() && !gr->Editing()) {
                gr->setRow(trovata);
                gr->setCol(ColQuantita);
                gr->hfg()->showCell(trovata, ColQuantita);
                aggiornaSuggerimento(g);
            }
        });
        return;
    }
    // The cell takes the code as the lookup left it in `modal`, not the text as typed. The
    // duplicate search used that same form.
    if (!cancel)
        valore = ::Value(modal->codiceRifiuto);
}

// Checks a code typed on an insertion row; an accepted code turns the row into a user row with a
// new insertion row below it. Answers true when the code is not taken there.
bool SezImb::controllaCodice(int g, const QString &codice, qint32 &trovata)
{
    trovata = 0;
    slxGrid *grid = m_slg[size_t(g)];
    if (!modal->getRifiuto(::Value(codice))) {
        msgInfo(QStringLiteral("Attenzione, codice rifiuto errato."));
        return true;
    }
    const QString code = modal->codiceRifiuto;
    if (!rifiutoSelezionabile(code, false))
        return true;
    // the insertion row ends its block: the rows above it up to a heading are the block
    const qint32 r = grid->Row();
    // In the extra-CONAI block the search ends at that block's heading, so a code already in the
    // CONAI block is no duplicate there. The produced grid has no heading and is searched up to
    // row 1.
    for (qint32 k = r - 1; k >= 1; --k) {
        const QString c = nvlStr(grid->TextMatrix(k, ColCodice));
        if (c.isEmpty())
            break;
        if (c == code) {
            trovata = k;
            return true;
        }
    }
    // In the produced grid 150104 stands as its -A and -C rows, which the search above cannot
    // match, so the code is refused here by name.
    if (code == QLatin1String(kCodice150104)) {
        msgInfo(QStringLiteral("Attenzione, codice rifiuto già presente nella sezione."));
        return true;
    }
    if (!compatibileImballaggi(code)) {
        const QString domanda =
            g == 0 ? QStringLiteral(
                         "Attenzione, è stato indicato un codice rifiuto ricevuto non compatibile con "
                         "gli imballaggi.\r\rConfermi codice digitato?")
                   : QStringLiteral(
                         "Attenzione, è stato indicato un rifiuto prodotto con codice non compatibile\r"
                         "con i rifiuti derivanti dalla gestione degli imballaggi.\r\r"
                         "Confermi codice digitato?");
        // No is the default button, and an answer other than Yes leaves the code refused.
        if (showMsg(domanda, mbstyle::YesNo | mbstyle::Question | mbstyle::DefaultButton2) != answer::Yes)
            return true;
    }
    const qint32 posizione = grid->rowID(r);
    // Acts on the current cell, the code cell being edited, so it has to come before
    // `aggiungiNuovo` moves the cursor. The code itself is not written here: `fineModifica` hands
    // it to the grid through `valore`.
    grid->setCellBackColor(grid->BackColor());
    grid->setTextMatrix(r, ColMarcatore, ::Value(QStringLiteral("1")));
    grid->setTextMatrix(r, ColDescrizione, ::Value(modal->descRifiuto));
    grid->setTextMatrix(r, ColQuantita, ::Value(0));
    grid->setTextMatrix(r, ColUmi, ::Value(1));
    aggiungiNuovo(g, r + 1, posizione);
    // An insertion above the heading moves it down. With the insertion row at 12 and the heading
    // at 13, the new insertion row takes 13 and the heading 14; a row of the extra-CONAI block
    // lies below the heading and leaves it where it is.
    if (g == 0 && r < m_rigaExtraConai)
        ++m_rigaExtraConai;
    grid->setRow(r);
    grid->setCol(ColQuantita);
    setModificato();
    return false;
}

void SezImb::richiestaEliminazione(bool &cancel)
{
    cancel = true;
    if (!m_sllRT->Caption().contains(QStringLiteral("CANC")))
        return;
    if (!confermaElimina(QStringLiteral("rifiuto selezionato ed i relativi moduli,")))
        return;
    cancel = false;
    // The row is still in the grid at this point, so `Row()` is the one about to go. If it lies
    // above the extra-CONAI heading, the heading will move up by one.
    if (m_tabCorrente == 0 && m_slg[GrigliaRicevuto]->Row() < m_rigaExtraConai)
        --m_rigaExtraConai;
    setModificato();
}

// --- saving and deleting ---

SezImb::Quantita SezImb::combina150104(Quantita a, Quantita c)
{
    // a unit left empty or 0 counts as kilograms
    if (a.umi != 2)
        a.umi = 1;
    if (c.umi != 2)
        c.umi = 1;
    // A part that is not positive drops out and the other is returned in its own unit. With both
    // at 0 the result is 0, and no waste row is stored.
    if (a.qta <= Currency())
        return c;
    if (c.qta <= Currency())
        return a;
    if (a.umi == c.umi)
        return {a.qta + c.qta, a.umi};
    // Mixed units are added in kilograms, unit 1: 2 tonnes of aluminium and 500 kilograms of steel
    // give 2 * 1000 + 500 = 2500.
    if (a.umi == 2)
        return {a.qta * 1000 + c.qta, 1};
    return {a.qta + c.qta * 1000, 1};
}

// Describes the save to `salvaConRighe` through callbacks: how to find the card's row, start a new
// one, fill its fields and reload it. Whether the card is new is noted first, since a successful
// save gives it its id.
Salvataggio SezImb::salvaScheda()
{
    const bool nuova = m_idSezione == 0;
    SalvataggioRighe s;
    s.chiave = QStringLiteral("siID");
    s.esistente = QStringLiteral("SELECT siID FROM SezImb WHERE (saID = ?)");
    s.parametri = {::Value(vek->Sa1ID)};
    s.nomeScheda = QStringLiteral("la scheda IMB");
    s.nuova = [](Recordset &rs) { rs.setField(QStringLiteral("saID"), ::Value(vek->Sa1ID)); };
    s.campi = [this](Recordset &rs) {
        scriviCampi(rs);
        // without 150104 in the code list the stored parts stay as they are
        if (m_rigaAlluminio > 0) {
            // `SezImb` keeps the two parts with their own quantities and units, while `RecImb`
            // receives only their sum from `righeRifiuti`. Both are read from the same cells, so
            // they agree within one save.
            const Quantita a = parte150104(m_rigaAlluminio), c = parte150104(m_rigaAcciaio);
            rs.setField(QStringLiteral("qtaAll"), ::Value(a.qta));
            rs.setField(QStringLiteral("umiAll"), ::Value(a.umi));
            rs.setField(QStringLiteral("qtaAcc"), ::Value(c.qta));
            rs.setField(QStringLiteral("umiAcc"), ::Value(c.umi));
        }
    };
    // The grids are emptied first because `riempiGriglie` appends; without this the fixed rows
    // would appear twice.
    s.apriSalvata = [this](qint32) {
        for (slxGrid *g : m_slg)
            g->setRows(0);
        riempiGriglie();
        caricaRecord();
    };
    const Salvataggio esito = salvaConRighe(m_idSezione, m_linee, m_righe, righeRifiuti(), s);
    // A refused save leaves `m_partiLette` alone, so the next attempt still sees changed parts as
    // changed.
    if (esito == Salvataggio::Rifiutato)
        return esito;
    // The parts on screen are now the stored ones. Without this step the next save would go on
    // treating 150104 as changed.
    if (m_rigaAlluminio > 0)
        m_partiLette = {parte150104(m_rigaAlluminio), parte150104(m_rigaAcciaio)};
    if (nuova)
        abilitaPulsantiScheda(true);
    return esito;
}

// `riga` has to be a real row: callers test `m_rigaAlluminio` first, or arrive from the steel row,
// which is created together with the aluminium one. An empty unit becomes 0 here and is read as
// kilograms only in `combina150104`.
SezImb::Quantita SezImb::parte150104(qint32 riga) const
{
    const slxGrid *prodotto = m_slg[GrigliaProdotto];
    const ::Value u = prodotto->TextMatrix(riga, ColUmi);
    return {qtaCella(prodotto, riga), u.isNull() || u.isEmpty() ? 0 : u.toLong()};
}

// The waste lines of the grids: a code row of the CONAI block (position 1), of the extra-CONAI block
// (2) or of the produced grid (3) has a stored row while its quantity is not 0; the aluminium and
// steel rows of 150104 together stand for one produced row, their sum.
QVector<RigheGriglia::Linea> SezImb::righeRifiuti()
{
    // The order of the grids gives the `g` passed to the callback, and the column order, quantity
    // then unit, is the one `l.celle` has to follow below.
    m_linee.imposta({m_slg[GrigliaRicevuto], m_slg[GrigliaProdotto]}, {ColQuantita, ColUmi});
    return m_linee.linee([&](int g, int r, RigheGriglia::Linea &l) {
        const slxGrid *grid = m_slg[size_t(g)];
        const QString codice = nvlStr(grid->TextMatrix(r, ColCodice));
        // Headings and insertion rows are no waste lines. The aluminium row is skipped because the
        // steel row answers for both parts.
        if (codice.isEmpty() || codice == testoNuovo() || codice == QLatin1String(kAlluminio))
            return false;
        if (codice == QLatin1String(kAcciaio)) {
            l.identita = {::Value(kProdotto), ::Value(QString::fromLatin1(kCodice150104))};
            const Quantita a = parte150104(m_rigaAlluminio), c = parte150104(m_rigaAcciaio);
            const Quantita q = combina150104(a, c);
            l.celle = {::Value(q.qta), ::Value(q.umi)};
            // When both parts are 0 the line has no stored row, the same rule as for the other
            // codes.
            l.conRiga = !q.qta.isZero();
            // parts as read leave the stored row as read, whatever it holds
            l.comeLetta = uguali(a, m_partiLette[0]) && uguali(c, m_partiLette[1]);
            return true;
        }
        l.identita = {::Value(grid->rowID(r)), ::Value(codice)};
        return true;
    });
}

void SezImb::eliminaScheda()
{
    eliminaEChiudi(m_idSezione);
}

// --- children ---

void SezImb::apriModulo(int index)
{
    // Numbers 3 to 6 open a module and need a saved card. Other numbers, such as the 0 sent by the
    // Insert key, go on to the waste-code tree, which also opens for a card not yet saved.
    if (index >= 3 && index <= 6) {
        if (m_idSezione == 0)
            return;
        ::idScheda = m_idSezione;
        // Button 4 gives k = 1, hence open-child code 42 and the window "DR_IMB".
        const int k = index - 3;
        m_consegna->affida(kCodiceModuli + k,
                           [k]() { return mostraFinestra(QString::fromLatin1(kModuliImb[k])); });
        return;
    }
    ::idScheda = m_idSezione;
    m_consegna->affida(kAlberoImb, []() -> FormBase * {
        auto *albero = dynamic_cast<rifTree *>(FormRegistry::create(QStringLiteral("rifTree"), nullptr));
        // The cast gives null if the registry returns no `rifTree`; that null is then handed on as
        // the result.
        if (albero)
            albero->Visualizza(QString());
        return albero;
    });
}

// The card is active again after its child closed: it takes back its full height and, after the
// waste-code tree, the chosen code enters the insertion row's editor as if typed there.
void SezImb::ritornoDaFiglio()
{
    // `ripristina` stands last because it acts on the window: a card that is closing or not loaded
    // must not reach it. When it answers false there is no return to handle.
    if (chiusuraInCorso != 0 || !isLoaded() || !m_consegna->ripristina())
        return;
    if (moduloAperto == kAlberoImb) {
        // Tabs 0 and 1 match the grids; the limit keeps the index valid for the two pages without
        // a grid.
        slxGrid *grid = m_slg[size_t(std::min(m_tabCorrente, 1))];
        grid->setFocus();
        if (modal->Status) {
            // Starting the edit can be refused, as `richiestaModifica` does on a heading, so
            // `Editing()` is asked again before the editor is used. Text placed in the editor
            // still passes through `fineModifica`, with the same checks as a typed code.
            grid->setEditing(true);
            if (grid->Editing())
                grid->slt()->Testo()->setPlainText(modal->codiceRifiuto);
        }
    }
    // Cleared only at the end, since the test above still needs the code of the child that was
    // open.
    moduloAperto = 0;
}
