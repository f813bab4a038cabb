/*
 * Edits the electrical-equipment cards of the current declaration, one per category, in two
 * variants described by ImpostazioniRaee. apri() reads the stored cards into m_rs and keeps their
 * bookmarks in the category picker; caricaScheda() builds the grids from a layout table and then
 * fills in the stored waste lines. Row ids combine position * 100 with a number for the row's
 * role, and inserting, saving and deleting all depend on this. salvaScheda() describes the save to
 * salvaConRighe(). While a module or the code tree is open, m_consegna manages the handover and
 * formActivate() resumes the card.
 */
#include "SchedaRaee.h"

#include "AppError.h"
#include "ConsegnaFiglio.h"
#include "FocusValidator.h"
#include "Fonts.h"
#include "FormRegistry.h"
#include "GrigliaRifiuti.h"
#include "Globals.h"
#include "GridTable.h"
#include "Helpers.h"
#include "NullValues.h"
#include "Lookups.h"
#include "MessageBoxes.h"
#include "Twips.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "mainForm.h"
#include "modalClass.h"
#include "rifTree.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"
#include "slxTextEdit.h"
#include "vekClass.h"
#include "ReturnKey.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QObject>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// The category picker, chosen by typing the category's number: the digits that make a category, typed
// within the keyboard's interval of one another, choose it ("1", then "0" for 10). A character that
// makes no category is not taken: it goes up unhandled, and the window says it; so do the characters
// typed after it, until another key, so that the rest of a number meant elsewhere never chooses a
// category of its own.
class CategoriaDigitata : public QObject
{
public:
    // The combo box becomes the parent and so deletes this object, which is why the caller can
    // create it without keeping a pointer.
    CategoriaDigitata(QComboBox *lista, std::function<void(int)> scegli)
        : QObject(lista), m_lista(lista), m_scegli(std::move(scegli))
    {
        lista->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_lista)
            return false;
        // Focus arriving or a mouse press starts a new number, so digits typed earlier cannot join
        // the next ones.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
            m_digitate.clear();
            m_rifiutata = false;
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        const QString t = ke->text();
        // Codes up to 32 and 127 leave out Space, Return, Esc, Backspace and Delete. Those keys,
        // and combinations with Ctrl, Alt or Meta, end the number and pass on to the combo box.
        const bool carattere =
            !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            t.size() == 1 && t[0].unicode() > 32 && t[0].unicode() != 127;
        if (!carattere) {
            m_digitate.clear();
            m_rifiutata = false;
            return false;
        }
        // -1 stands for no earlier character. The clock restarts at each character, refused ones
        // included, so the interval is measured between neighbouring keys and not from the first
        // digit.
        const qint64 ora = m_orologio.isValid() ? m_orologio.elapsed() : -1;
        m_orologio.start();
        const bool diSeguito = ora >= 0 && ora <= QApplication::keyboardInputInterval();
        if (!diSeguito)
            m_digitate.clear();
        const QString numero = m_digitate + t;
        // "1" finds index 0, and a prompt "0" makes "10" and finds index 9. "1" followed by "2"
        // makes "12", which matches nothing: it is refused, and so are the characters that follow
        // promptly. After a pause the next digit is looked up afresh.
        const int indice = m_rifiutata && diSeguito ? -1 : m_lista->findText(numero, Qt::MatchExactly);
        if (indice < 0) {
            // not taken: the window says it
            m_rifiutata = true;
            m_digitate.clear();
            // Returning true keeps the key from the combo's own text search, while the ignored
            // event still goes up to the parent widget.
            ke->ignore();
            return true;
        }
        m_rifiutata = false;
        m_digitate = numero;
        // Typing the number of the category already shown is accepted without starting a switch.
        if (indice != m_lista->currentIndex())
            m_scegli(indice);
        return true;
    }

private:
    QComboBox *m_lista;
    std::function<void(int)> m_scegli;
    QString m_digitate;       // the digits of the category being typed
    bool m_rifiutata = false; // a character of the text being typed was not taken
    QElapsedTimer m_orologio; // since the last character typed
};

// Design size of the window, in twips; the window fills the workspace and its bands follow.
constexpr int kLarghezza = 11820, kAltezza = 7800;
constexpr int kTopCategoria = 540, kAltezzaCategoria = 435;
constexpr int kTopSchede = 1020, kAltezzaSchede = 420;
constexpr int kAltezzaPulsanti = 495, kAltezzaMessaggio = 480;
constexpr int kLarghezzaPulsante = 2295, kAltezzaPulsante = 375;

// Colours are written 0x00BBGGRR, with red in the lowest byte: here D8 is red 216 and E8 is blue
// 232.
constexpr OleColor kSfondo = 0x00E8E1D8;  // RGB 216, 225, 232
constexpr OleColor kTitolo = 0x00634C01;  // RGB 1, 76, 99
constexpr OleColor kTestata = 0x00BA931B; // the grids' header row
constexpr OleColor kTestoGriglia = 0x00400000;
constexpr OleColor kNuovo = 0x0080FFFF; // light yellow of the insertion rows
constexpr OleColor kBianco = 0x00FFFFFF;

// This text also identifies insertion rows: the editing code compares cells with it, so the cell
// text and the comparisons must share this constant.
const QString kNuovoTesto = QStringLiteral("[nuovo]");
// The hints work as permissions too. The key handler looks for "INS" in the label and
// richiestaEliminazione() for "CANC", so those words must survive any rewording and must not
// appear in the other hint.
const QString kMsgInserisci = QStringLiteral("Inserire codice rifiuto o tasto <INS> per lista rifiuti");
const QString kMsgElimina = QStringLiteral("Premere il tasto <CANC> per eliminare il rifiuto");

constexpr qint32 kAlbero = 90; // the open-child code of the waste-code tree

// The index is the module kind used throughout the card: 0 RT, 1 DR, 2 TE, 3 MG. The captions
// below and slbModulo follow the same order.
const char *const kModuli[4] = {"RT_RAEE", "DR_RAEE", "TE_RAEE", "MG_RAEE"};
const char *const kCaptionModuli[4] = {"Moduli RT-RAEE", "Moduli DR-RAEE", "Moduli TE-RAEE",
                                       "Moduli MG-RAEE"};

// `qta` and `umi` are the names of the card's quantity and unit columns. The place in the array
// decides the place on the page: entries 0 to 3 go into the upper frame, 4 to 10 into the lower
// one.
struct Riepilogo
{
    const char *caption;
    const char *qta;
    const char *umi;
};
// The activity summary and the secondary materials (fields 2 to 12 of the treatment card).
const Riepilogo kRiepilogo[11] = {{"Quantità a smaltimento", "qtaSmalt", "umiSmalt"},
                                  {"Quantità a recupero di materia", "qtaRecMat", "umiRecMat"},
                                  {"Quantità a recupero energia", "qtaRecEner", "umiRecEner"},
                                  {"RAEE riutilizzati come apparecchiatura intera", "qtaAppInt", "umiAppInt"},
                                  {"Rottami di ferro e acciaio", "msQta01", "msUmi01"},
                                  {"Rottami di alluminio", "msQta02", "msUmi02"},
                                  {"Rottami di vetro", "msQta03", "msUmi03"},
                                  {"Rottami di rame", "msQta04", "msUmi04"},
                                  {"Plastica", "msQta05", "msUmi05"},
                                  {"Gomma", "msQta06", "msUmi06"},
                                  {"Altro", "msQta07", "msUmi07"}};

} // namespace

// The closing braces list the button slots of modules RT, DR, TE and MG; slots 0 to 2 are left for
// save, delete and close. The static object outlives the cards built from it.
const ImpostazioniRaee &SchedaRaee::impostazioniTra()
{
    static const ImpostazioniRaee s{
        9, "Scheda TRA-RAEE", "Scheda TRA-RAEE - Trattamento", 1, 21, 2, 300, 50, false, false, {3, 4, 5, 6}};
    return s;
}

// Here RT has slot 6 while DR, TE and MG have 3, 4 and 5, so a module's button must be found
// through slbModulo and not by adding 3 to its kind.
const ImpostazioniRaee &SchedaRaee::impostazioniCr()
{
    static const ImpostazioniRaee s{
        10,   "Scheda CR-RAEE", "Scheda CR-RAEE - Centri di raccolta", 2, 22, 1, 0, 30, true,
        true, {6, 3, 4, 5}};
    return s;
}

// m_slb gets its seven slots before costruisci() runs, because the buttons are stored there by
// index and not appended.
SchedaRaee::SchedaRaee(const ImpostazioniRaee &imp, QWidget *parent)
    : SchedaSezione(imp.idFinestra, QString::fromUtf8(imp.caption), kLarghezza, kAltezza, parent), m_imp(imp),
      m_slb(7, nullptr)
{
    setSfondo(this, kSfondo);
    costruisci();
}

SchedaRaee::~SchedaRaee() = default;

// --- design ---

void SchedaRaee::costruisci()
{
    m_titolo = QString::fromUtf8(m_imp.titolo);
    m_sll[BandaTitolo] = banda(this, m_titolo, 0, 495);
    m_sll[BandaTitolo]->setFont(windowsFont(QStringLiteral("Verdana"), 11.25, true));
    m_sll[BandaTitolo]->setBackColor(kTitolo);
    m_sll[BandaTitolo]->setForeColor(kBianco);

    m_sll[BandaCategoria] =
        etichetta(this, QStringLiteral("Categoria RAEE"), 0, kTopCategoria, kLarghezza, kAltezzaCategoria);
    m_sll[BandaCategoria]->setAppearance(10);
    m_sll[BandaCategoria]->setMarginX(8);
    m_cmbCat = new QComboBox(m_sll[BandaCategoria]);
    m_cmbCat->setGeometry(twips(1800, 30, 975, 375));
    // Item i is category i + 1. Its data will hold the bookmark of the stored card as text, and
    // stays empty while the category has none.
    for (int n = 1; n <= 10; ++n)
        m_cmbCat->addItem(QString::number(n), QString());
    // Going to the picker does not validate the field being left; cambiaCategoria() takes the
    // pending edit itself.
    FocusValidator::setCausesValidation(m_cmbCat, false);
    // a click on the picker leaves the focus in the field being typed into: the switch takes that
    // edit before its question, so a quantity typed and not yet left is not dropped
    m_cmbCat->setFocusPolicy(Qt::TabFocus);
    returnkey::watch(m_cmbCat, returnkey::Control::Picker);
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so the card can
    // move the picker without starting another switch.
    connect(m_cmbCat, QOverload<int>::of(&QComboBox::activated), this, &SchedaRaee::cambiaCategoria);
    new CategoriaDigitata(m_cmbCat, [this](int indice) { cambiaCategoria(indice); });
    m_chkStima = spunta(m_sll[BandaCategoria],
                        QStringLiteral("la suddivisione in categorie è stata effettuata mediante stima"), 0,
                        90, 6495, 240);
    m_chkStima->setLayoutDirection(Qt::RightToLeft);
    lega(m_chkStima, QStringLiteral("srStima"));
    // the estimate qualifies the category: Return after choosing the category goes past it (and past
    // the tab strip) to the first field of the page shown; Tab still stops on it
    FocusValidator::setCompanion(m_chkStima);
    // the band's caption names the category picker: its access letter goes there from anywhere in
    // the card, and the category is chosen by typing its number
    nominaCampo(m_sll[BandaCategoria], m_cmbCat);
    // clicked, unlike toggled, is not emitted by setChecked(), so loading a card does not mark it
    // as modified through this box.
    connect(m_chkStima, &QCheckBox::clicked, this, [this]() { setModificato(); });

    m_ts = new QTabBar(this);
    m_ts->setGeometry(twips(0, kTopSchede, kLarghezza, kAltezzaSchede));
    m_ts->setExpanding(false);
    schedeDaTastiera(m_ts);

    // Fields 0 and 1 are the two quantities of the destination page. The variant with two grids
    // adds the 11 summary rows, which makes 13; m_kgt holds the unit belonging to each quantity.
    m_slt.assign(m_imp.numeroGriglie == 2 ? 13 : 2, nullptr);
    m_kgt.assign(m_slt.size(), nullptr);
    if (m_imp.numeroGriglie == 2) {
        // Grid pages must come first: formActivate() uses the tab index as a grid index when the
        // code tree closes.
        costruisciGriglia(0, pagina(QStringLiteral("Rifiuto ricevuto")));
        costruisciGriglia(1, pagina(QStringLiteral("Rifiuto prodotto")));
        costruisciDestinazione(pagina(QStringLiteral("Destinazione del rifiuto")));
        costruisciRiepilogo(pagina(QStringLiteral("Riepilogo attività")));
    } else {
        costruisciGriglia(0, pagina(QStringLiteral("Origine del Rifiuto")));
        costruisciDestinazione(pagina(QStringLiteral("Destinazione del rifiuto")));
    }
    // Connected after the tabs are added, because the first tab becomes current on being added and
    // would emit the signal during construction.
    connect(m_ts, &QTabBar::currentChanged, this, &SchedaRaee::mostraPagina);

    // the RT button stands at the right end of the received waste's hint label
    m_slb[size_t(m_imp.slbModulo[0])] =
        pulsanteModulo(m_sllMess[0], 0, QString::fromUtf8(kCaptionModuli[0]), 0, 52);

    m_sll[BandaPulsanti] =
        etichetta(this, QString(), 0, kAltezza - kAltezzaPulsanti, kLarghezza, kAltezzaPulsanti);
    m_sll[BandaPulsanti]->setAppearance(10);
    // The three buttons get the same position here; disponi() passes them on to disponiCornice()
    // for their layout.
    m_slb[SalvaScheda] = pulsante(m_sll[BandaPulsanti], QStringLiteral("Salva scheda"), 6, 60, 60,
                                  kLarghezzaPulsante, kAltezzaPulsante);
    m_slb[EliminaScheda] = pulsante(m_sll[BandaPulsanti], QStringLiteral("Elimina scheda"), 7, 60, 60,
                                    kLarghezzaPulsante, kAltezzaPulsante);
    m_slb[Chiudi] = pulsante(m_sll[BandaPulsanti], QStringLiteral("Chiudi"), 2, 60, 60, kLarghezzaPulsante,
                             kAltezzaPulsante);
    for (int i : {0, 1, 2}) {
        QFont f = m_slb[size_t(i)]->font();
        f.setBold(true);
        m_slb[size_t(i)]->setFont(f);
    }
    collegaPulsantiScheda(m_slb[SalvaScheda], m_slb[EliminaScheda], m_slb[Chiudi]);

    m_consegna = new ConsegnaFiglio(this, m_sll[BandaCategoria], m_sll[BandaPulsanti],
                                    [this](bool on) { m_cmbCat->setEnabled(on); });
    connect(m_consegna, &ConsegnaFiglio::riattivata, this, &SchedaRaee::formActivate);

    // The signal covers the whole application, so only a change into or out of a grid counts;
    // moving between a grid and its own cell editor leaves the hint alone. With `this` as context
    // the connection ends with the card.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *vecchio, QWidget *nuovo) {
        for (int g = 0; g < int(m_slg.size()); ++g) {
            const bool era = FocusValidator::within(vecchio, m_slg[size_t(g)]);
            const bool e = FocusValidator::within(nuovo, m_slg[size_t(g)]);
            if (e && !era)
                aggiornaSuggerimento(g);
            else if (era && !e)
                m_sllMess[size_t(g)]->setCaption(QString());
        }
    });
}

QWidget *SchedaRaee::pagina(const QString &caption)
{
    auto *p = new QWidget(this);
    setSfondo(p, kSfondo);
    // The first page created is the visible one, so this test has to come before the page is
    // appended. Panel and tab are added together and share their index.
    p->setVisible(m_pannello.empty());
    m_pannello.push_back(p);
    m_ts->addTab(caption);
    return p;
}

void SchedaRaee::costruisciGriglia(int g, QWidget *pagina)
{
    slxGrid *grid = nuovaGrigliaRifiuti(this, pagina, 1200, true);
    grid->setFont(windowsFont(QStringLiteral("Verdana"), 9.75));
    grid->setFontFixed(windowsFont(QStringLiteral("Verdana"), 9.75, true));
    grid->setBackColor(kSfondo);
    grid->setBackColorFixed(kTestata);
    grid->setForeColorFixed(kBianco);
    grid->setForeColor(kTestoGriglia);
    grid->setHelpContext(Value(m_imp.idFinestra == 9 ? 90 : 91));
    // The handlers below capture g as an index into m_slg and m_sllMess, so grids must be built in
    // the order 0, 1.
    m_slg.push_back(grid);

    auto *mess = new slxLabel(pagina);
    mess->setAppearance(10);
    mess->setMarginX(8);
    m_sllMess.push_back(mess);

    // a code is typed on an insertion row; on the others a code typed finds its row
    grid->setCodeEntryRows(
        [grid](qint32 r) { return nvlStr(grid->TextMatrix(r, 1)) == kNuovoTesto && grid->rowID(r) > 0; });
    connect(grid, &slxGrid::RowColChange, this, [this, g]() { aggiornaSuggerimento(g); });
    connect(grid, &slxGrid::RequestEdit, this,
            [this, g](bool &cancel, int &key, Value &v) { richiestaModifica(g, cancel, key, v); });
    connect(grid, &slxGrid::ValidateEdit, this,
            [this, g](bool &cancel, Value &v) { fineModifica(g, cancel, v); });
    connect(grid, &slxGrid::RequestDelete, this,
            [this, g](bool &cancel) { richiestaEliminazione(g, cancel); });
    // Editing the code cell clears the hint; Esc during that edit puts it back.
    connect(grid, &slxGrid::KeyPress, this, [this, g, grid](int &key) {
        if (!grid->Editing())
            return;
        if (key == 27 && grid->Col() == 1)
            m_sllMess[size_t(g)]->setCaption(kMsgInserisci);
    });
    // The Insert key opens the code tree only while the label offers it, that is, on an insertion
    // row whose code is not being typed.
    connect(grid, &slxGrid::KeyUp, this, [this, g](int &key, int &) {
        if (key == 45 && m_sllMess[size_t(g)]->Caption().contains(QStringLiteral("INS")))
            apriModulo(0);
    });
}

void SchedaRaee::rigaQuantita(QWidget *parent, int indice, const QString &caption, int labelLeft,
                              int labelWidth, int top, const char *colonnaQta, const char *colonnaUmi)
{
    etichetta(parent, caption, labelLeft, top + 30, labelWidth, 330);
    // The quantity box starts where the caption ends, and the unit follows 60 twips after it. With
    // a caption at 120 and 2400 wide, the box covers 2520 to 4215 and the unit begins at 4275.
    const int left = labelLeft + labelWidth;
    slxText *box =
        casella(parent, {left, top, 1695, 330, colonnaQta, CampoTesto::Decimale, 7, 3, true, 1, 0, nullptr});
    // Box and unit are stored under the same index, which caricaScheda() relies on when it resets
    // both lists in one loop.
    m_slt[size_t(indice)] = box;
    lega(box);
    controllaAllUscita(box);
    auto *unita = new comboKgt(parent);
    unita->setGeometry(twips(left + 1755, top - 15, 735, 360));
    unita->setField(QString::fromLatin1(colonnaUmi));
    lega(unita);
    controllaAllUscita(unita);
    m_kgt[size_t(indice)] = unita;
}

slxButton *SchedaRaee::pulsanteModulo(QWidget *parent, int tipo, const QString &caption, int left, int top)
{
    // Callers give the module kind; the base-class version and m_slb work with the slot.
    const int indice = m_imp.slbModulo[tipo];
    slxButton *b = SchedaSezione::pulsanteModulo(parent, indice, caption, left, top, kLarghezzaPulsante,
                                                 kAltezzaPulsante);
    m_slb[size_t(indice)] = b;
    return b;
}

void SchedaRaee::costruisciDestinazione(QWidget *p)
{
    const int tops[4] = {120, 1260, 2400, 3480};
    const char *captions[4] = {"Rifiuto consegnato a terzi", "Vettori che hanno trasportato il rifiuto",
                               "Attività di recupero e smaltimento svolte nell'Unità locale",
                               "Rifiuto in giacenza al 31/12"};
    slxLabel *box[4];
    for (int i = 0; i < 4; ++i)
        box[i] = cornice(p, QString::fromUtf8(captions[i]), 60, tops[i], 7455, 1035);
    // 7455 - 2295 - 120 = 5040, which leaves 120 twips between the buttons and the right edge of
    // the frame.
    const int left = 7455 - kLarghezzaPulsante - 120;
    rigaQuantita(box[0], 0, QStringLiteral("Quantità consegnata"), 120, 2400, 480, "srQta", "srUmi");
    pulsanteModulo(box[0], 1, QString::fromUtf8(kCaptionModuli[1]), left, 480);
    pulsanteModulo(box[1], 2, QString::fromUtf8(kCaptionModuli[2]), left, 480);
    // The other variant has no option buttons and m_optAtt stays null there, so each use of it
    // depends on this setting.
    if (m_imp.attivitaLocale) {
        m_optAtt[AttivitaSi] = new QRadioButton(QStringLiteral("Si"), box[2]);
        m_optAtt[AttivitaSi]->setGeometry(twips(2640, 510, 800, 300));
        m_optAtt[AttivitaNo] = new QRadioButton(QStringLiteral("No"), box[2]);
        m_optAtt[AttivitaNo]->setGeometry(twips(3540, 510, 800, 300));
        for (int i : {0, 1}) {
            returnkey::watch(m_optAtt[i], returnkey::Control::CheckOrOption);
            connect(m_optAtt[i], &QRadioButton::clicked, this, [this, i]() {
                if (inCaricamento())
                    return;
                // Option 1 is the yes answer and opens the way to MG. On a card not yet stored the
                // button stays as it is until salvaScheda() enables the module buttons.
                if (m_idSezione > 0)
                    m_slb[size_t(m_imp.slbModulo[3])]->setEnabled(i == 1);
                setModificato();
            });
        }
    }
    pulsanteModulo(box[2], 3, QString::fromUtf8(kCaptionModuli[3]), left, 480);
    rigaQuantita(box[3], 1, QStringLiteral("Quantità"), 120, 2400, 480, "qtaGiac", "umiGiac");
    tappo(box[3], kSfondo, 120 + 2400 + 1755 + 795, 495, 135, 300);
    // Children take over their parent's font unless they have one of their own, so the card's font
    // is set on them explicitly.
    for (slxLabel *b : box) {
        for (QWidget *w : b->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            w->setFont(font());
    }
}

void SchedaRaee::costruisciRiepilogo(QWidget *p)
{
    slxLabel *frame0 = cornice(p, QStringLiteral("Riepilogo attività"), 60, 120, 9000, 4 * 360 + 480);
    // The upper frame ends at 120 + 4 * 360 + 480 = 2040 and this one starts at 2160, 120 twips
    // further down.
    slxLabel *frame1 =
        cornice(p, QStringLiteral("Materiali secondari ai sensi dell'art.184-ter del D.Lgs.152/2006"), 60,
                120 + 4 * 360 + 600, 9000, 7 * 360 + 480);
    // Entry 5, aluminium, goes into the lower frame as row 1: field 7, at top 360 + 360 = 720.
    for (int i = 0; i < 11; ++i) {
        slxLabel *frame = i < 4 ? frame0 : frame1;
        const int riga = i < 4 ? i : i - 4;
        rigaQuantita(frame, i + 2, QString::fromUtf8(kRiepilogo[i].caption), 180, 4900, 360 + riga * 360,
                     kRiepilogo[i].qta, kRiepilogo[i].umi);
    }
    tappo(frame1, kSfondo, 180 + 4900 + 1755 + 795, 360 + 6 * 360 + 15, 135, 300);
    for (slxLabel *b : {frame0, frame1}) {
        for (QWidget *w : b->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            w->setFont(font());
    }
}

void SchedaRaee::disponi()
{
    const int w = width();
    m_sll[BandaCategoria]->setGeometry(0, m_sll[BandaCategoria]->y(), w, m_sll[BandaCategoria]->height());
    m_chkStima->move(std::max(0, w - m_chkStima->width() - 8), m_chkStima->y());
    const Cornice cornice{m_sll[BandaTitolo],   m_ts,         m_sll[BandaPulsanti], m_slb[SalvaScheda],
                          m_slb[EliminaScheda], m_slb[Chiudi]};
    const int top = m_ts->y() + m_ts->height();
    const int h = disponiCornice(cornice, top);
    // Hidden pages are sized too, so mostraPagina() only has to hide one panel and show another.
    for (QWidget *p : m_pannello)
        p->setGeometry(0, top, w, h);
    // The hint label keeps its height at the foot of the page and the grid takes the rest; max()
    // prevents a negative height when the window is very low.
    const int hm = twips::toPxY(kAltezzaMessaggio);
    for (size_t g = 0; g < m_slg.size(); ++g) {
        m_sllMess[g]->setGeometry(0, std::max(0, h - hm), w, hm);
        m_slg[g]->setGeometry(0, 0, w, std::max(0, h - hm));
    }
    allineaADestra(cornice, m_slb[size_t(m_imp.slbModulo[0])]);
}

// --- opening and closing ---

bool SchedaRaee::apri()
{
    m_tabCorrente = 0;
    m_consegna->riempiArea(kAltezza);
    // This also marks the picker's items, which the search below reads, so it must come first.
    if (!apriSchede())
        return false;
    // Opens on the lowest category that has a stored card, or on category 1 when there is none.
    int indice = 0;
    for (int i = 0; i < 10; ++i) {
        if (!m_cmbCat->itemData(i).toString().isEmpty()) {
            indice = i;
            break;
        }
    }
    m_chiave = QStringLiteral("K%1").arg(indice + 1);
    m_cmbCat->setCurrentIndex(indice);
    // Called explicitly because setCurrentIndex() does not trigger cambiaCategoria().
    caricaScheda();
    return true;
}

bool SchedaRaee::apriSchede()
{
    if (!carica([this]() {
            m_rs = db->vekRs(
                QStringLiteral("SELECT * FROM SezRaee WHERE saID = ? AND srTipo = ? ORDER BY srRAEE"),
                Recordset::LockType::Optimistic, {Value(vek->Sa1ID), Value(m_imp.srTipo)});
        }))
        return false;
    // The picker's bookmarks belong to this recordset, so they must be renewed whenever it is
    // opened again.
    segnaMarcatori();
    return true;
}

void SchedaRaee::segnaMarcatori()
{
    const QIcon marcatore = frmMain ? QIcon(frmMain->img16(20)) : QIcon();
    for (int i = 0; i < 10; ++i) {
        m_cmbCat->setItemData(i, QString());
        m_cmbCat->setItemIcon(i, QIcon());
    }
    Recordset &rs = *m_rs;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const Value categoria = rs.field(QStringLiteral("srRAEE"));
        const int n = categoria.isNull() ? 0 : categoria.toLong();
        // A category that is null or outside 1 to 10 has no item and is passed over. If a category
        // occurs twice, the first row keeps the item.
        if (n < 1 || n > 10 || !m_cmbCat->itemData(n - 1).toString().isEmpty())
            continue;
        m_cmbCat->setItemData(n - 1, QString::number(rs.bookmark()));
        m_cmbCat->setItemIcon(n - 1, marcatore);
    }
}

int SchedaRaee::categoria() const
{
    // "K7" gives 7. This is the category loaded in the fields, which can differ from the one the
    // picker shows while the user is switching.
    return m_chiave.mid(1).toInt();
}

// --- loading ---

void SchedaRaee::caricaScheda()
{
    // Lasts until the function returns, so that handlers testing inCaricamento() do not take the
    // filling of the fields for edits.
    Caricamento guard(this);
    for (slxGrid *g : m_slg) {
        g->hide();
        g->setRows(0);
    }
    // Lets the window repaint with the grids hidden. User input waits, so a key or click cannot
    // start another action on a half-loaded card.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    {
        // The layout has three kinds of row: no code and no description makes an insertion row, a
        // description alone makes a heading, and a code makes a waste row starting at quantity 0
        // and unit 1. The left join is needed to keep the rows without a code.
        std::unique_ptr<Recordset> layout = db->vekRs(
            QStringLiteral(
                "SELECT Codici.codAlfa, Codici.codNumb, Codici.codDesc, Rifiuti.rifDesc FROM Codici "
                "LEFT JOIN Rifiuti ON Codici.codAlfa = Rifiuti.rifCod WHERE Codici.codType = ? "
                "ORDER BY Codici.codNumb"),
            Recordset::LockType::ReadOnly, {Value(m_imp.codType)});
        for (; !layout->eof(); layout->moveNext()) {
            const qint32 numero = layout->field(1).toLong();
            // With inizioProdotti 300, number 207 goes to the first grid and 301 to the second.
            // The value 0 sends everything to the first grid.
            const int g = m_imp.inizioProdotti > 0 && numero >= m_imp.inizioProdotti ? 1 : 0;
            slxGrid *grid = m_slg[size_t(g)];
            const Value alfa = layout->field(0);
            const Value desc = layout->field(2);
            if (alfa.isNull() && desc.isNull()) {
                aggiungiNuovo(g, 0, numero);
            } else if (alfa.isNull()) {
                const qint32 r = grid->addRow(0, {Value::null(), desc});
                // Id 0 marks a heading. It keeps the row out of saving and bounds the duplicate
                // search in controllaCodice().
                grid->setRowID(r, 0);
                grid->setRow(r);
                grid->setCol(2);
                grid->setCellFontBold(true);
                // Among the headings, those with a multiple of 100 are centred, in the variant
                // that asks for it.
                if (m_imp.titoliCentrati && numero % 100 == 0)
                    grid->setCellAlignment(4);
            } else {
                const qint32 r = grid->addRow(0, {alfa, layout->field(3), Value(0), Value(1)});
                grid->setRowID(r, numero);
            }
        }
    }
    for (slxGrid *g : m_slg) {
        if (g->Rows() >= 3) {
            g->setRow(3);
            g->setCol(3);
        }
    }

    // From here categoria() returns the category being loaded.
    m_chiave = QStringLiteral("K%1").arg(m_cmbCat->currentIndex() + 1);
    const QString tag = m_cmbCat->currentData().toString();
    m_righe.azzera();
    bool attivita = false;
    if (tag.isEmpty()) {
        // Id 0 tells salvaScheda() that the card has no stored row yet, and keeps the delete and
        // module buttons disabled.
        m_idSezione = 0;
        m_chkStima->setChecked(false);
        for (size_t i = 0; i < m_slt.size(); ++i) {
            m_slt[i]->setValue(Value(0));
            m_kgt[i]->setValue(Value(1));
        }
    } else {
        Recordset &rs = *m_rs;
        rs.setBookmark(tag.toInt());
        m_idSezione = rs.field(QStringLiteral("srID")).toLong();
        caricaCampi(rs);
        if (m_imp.attivitaLocale) {
            const Value ul = rs.field(QStringLiteral("srUL"));
            attivita = !ul.isNull() && ul.toBool();
        }
        // the stored rows, each into its own grid row: a code listed twice takes one row each; a row
        // of a position the card has no insertion row for, or of a code neither the layout nor the
        // list of waste codes knows, is not shown
        QList<QSet<qint32>> riempite(int(m_slg.size()));
        // Ordering by position, code and row id gives repeated codes the same grid rows at each
        // load. `riempite` records the rows taken, so a second line with the same code does not
        // overwrite the first.
        m_righe.carica(db->vekCnn, m_idSezione,
                       QStringLiteral("SELECT RecRaee.*, Rifiuti.rifDesc FROM RecRaee LEFT JOIN Rifiuti ON "
                                      "RecRaee.rifCod = Rifiuti.rifCod WHERE RecRaee.srID = ? "
                                      "ORDER BY RecRaee.Posizione, RecRaee.rifCod, RecRaee.rsrID"),
                       {Value(m_idSezione)}, [&](const Recordset &lr) {
                           const Value pos = lr.field(QStringLiteral("Posizione"));
                           const qint32 posizione = pos.isNull() ? 0 : pos.toLong();
                           if (posizione < 1)
                               return false;
                           const QString codice = nvlStr(lr.field(QStringLiteral("rifCod")));
                           const int g = grigliaDi(posizione);
                           slxGrid *grid = m_slg[size_t(g)];
                           qint32 r = trovaRigaRifiuto(g, posizione, codice, riempite[g]);
                           if (r == 0) {
                               const Value descrizione = lr.field(QStringLiteral("rifDesc"));
                               // Without a description the code is missing from the waste list
                               // too, so no row is added for it.
                               if (descrizione.isNull())
                                   return false;
                               r = inserisciRigaRifiuto(g, posizione);
                               if (r == 0)
                                   return false;
                               // The insertion pushed down the rows from r on, so their recorded
                               // numbers must follow: with rows 4 and 7 taken, inserting at 6
                               // gives 4 and 8, and 6 itself is added below.
                               QSet<qint32> spostate;
                               for (qint32 x : std::as_const(riempite[g]))
                                   spostate.insert(x >= r ? x + 1 : x);
                               riempite[g] = spostate;
                               grid->setTextMatrix(r, 1, Value(codice));
                               grid->setTextMatrix(r, 2, descrizione);
                           }
                           riempite[g].insert(r);
                           grid->setTextMatrix(r, 3, lr.field(QStringLiteral("qta")));
                           grid->setTextMatrix(r, 4, lr.field(QStringLiteral("Umi")));
                           return true;
                       });
    }
    if (m_imp.attivitaLocale)
        m_optAtt[attivita ? 1 : 0]->setChecked(true);

    // Put out after the fields are filled, so a freshly loaded card starts with nothing to save.
    m_slb[SalvaScheda]->setEnabled(false);
    abilitaPulsantiScheda(m_idSezione > 0, attivita);
    for (slxGrid *g : m_slg)
        g->show();
    // Changing category brings back the first page; the tab bar's signal makes mostraPagina() swap
    // the panels.
    if (m_tabCorrente != 0)
        m_ts->setCurrentIndex(0);
}

void SchedaRaee::abilitaPulsantiScheda(bool riga, bool attivita)
{
    m_slb[EliminaScheda]->setEnabled(riga);
    for (int t = 0; t < 4; ++t) {
        // Modules hang on the id of a stored card, so they need its row. MG (t = 3) also needs the
        // yes answer, but only in the variant that asks about local activity.
        const bool on = riga && (t != 3 || !m_imp.attivitaLocale || attivita);
        m_slb[size_t(m_imp.slbModulo[t])]->setEnabled(on);
    }
}

int SchedaRaee::grigliaDi(qint32 posizione) const
{
    // Must agree with the layout split in caricaScheda(): numbers from 300 belong to position 3
    // and upwards.
    return m_imp.numeroGriglie == 2 && posizione == 3 ? 1 : 0;
}

bool SchedaRaee::eliminabile(qint32 numero) const
{
    // The last two digits are the row's role within its position. With restoEliminabile 50, row
    // 150 cannot be deleted and row 151 can.
    return numero % 100 > m_imp.restoEliminabile;
}

// --- row procedures ---

qint32 SchedaRaee::aggiungiNuovo(int g, qint32 indice, qint32 numero)
{
    slxGrid *grid = m_slg[size_t(g)];
    const qint32 r = grid->addRow(indice, {Value(kNuovoTesto)});
    grid->setRowID(r, numero);
    // The colour applies to the current cell, so the cursor has to move to the new row. A caller
    // that needs it elsewhere must set it again afterwards.
    grid->setRow(r);
    grid->setCol(1);
    grid->setCellBackColor(kNuovo);
    return r;
}

qint32 SchedaRaee::trovaRigaRifiuto(int g, qint32 posizione, const QString &codice,
                                    const QSet<qint32> &escluse) const
{
    const slxGrid *grid = m_slg[size_t(g)];
    for (qint32 r = 1; r <= grid->Rows(); ++r) {
        // Id 207 belongs to position 2; headings, with id 0, give 0 and match nothing. Rows run in
        // order of position, so the first higher one ends the search.
        const qint32 p = grid->rowID(r) / 100;
        if (p > posizione)
            return 0;
        if (p == posizione && !escluse.contains(r) && nvlStr(grid->TextMatrix(r, 1)) == codice)
            return r;
    }
    return 0;
}

qint32 SchedaRaee::inserisciRigaRifiuto(int g, qint32 posizione)
{
    slxGrid *grid = m_slg[size_t(g)];
    const qint32 t = posizione * 100 + kRigaNuovo;
    for (qint32 r = 1; r <= grid->Rows(); ++r) {
        if (grid->rowID(r) == t) {
            // The new row takes the insertion row's place and pushes it down, so added codes
            // gather above it. Its id is nine lower and stays within the same position. 0 is
            // returned when the position has no insertion row.
            const qint32 nuova = grid->addRow(r);
            grid->setRowID(nuova, t - 9);
            return nuova;
        }
    }
    return 0;
}

// --- grid events ---

void SchedaRaee::aggiornaSuggerimento(int g)
{
    slxGrid *grid = m_slg[size_t(g)];
    QString testo;
    const qint32 r = grid->Row();
    // Headings have id 0 and get no hint. Clearing the label matters as much as setting it, since
    // the Insert and Delete handling reads it to decide what is allowed.
    if (grid->Col() == 1 && r >= 1 && r <= grid->Rows() && grid->rowID(r) > 0) {
        const qint32 numero = grid->rowID(r);
        if (nvlStr(grid->TextMatrix(r, 1)) == kNuovoTesto)
            testo = kMsgInserisci;
        else if (eliminabile(numero))
            testo = kMsgElimina;
    }
    m_sllMess[size_t(g)]->setCaption(testo);
}

void SchedaRaee::richiestaModifica(int g, bool &cancel, int &keyAscii, Value &valore)
{
    Q_UNUSED(keyAscii);
    slxGrid *grid = m_slg[size_t(g)];
    const qint32 r = grid->Row();
    const int col = grid->Col();
    if (col == 1) {
        // A code can be typed on insertion rows only; the codes of other rows are fixed, because
        // code and position identify the stored line.
        if (nvlStr(grid->TextMatrix(r, 1)) != kNuovoTesto || grid->rowID(r) <= 0) {
            cancel = true;
            return;
        }
        // Kept for fineModifica(), which restores it when the code is left empty or is already
        // listed.
        m_valorePrima = valore;
        // The editor opens empty, so the user does not have to delete the "[nuovo]" text first.
        valore = Value(QString());
        m_sllMess[size_t(g)]->setCaption(QString());
        return;
    }
    if (col == 3 || col == 4) {
        // Headings have no code and insertion rows have none yet, so neither accepts a quantity or
        // a unit.
        if (grid->TextMatrix(r, 1).isNull() || grid->TextMatrix(r, 2).isNull() ||
            nvlStr(grid->TextMatrix(r, 1)) == kNuovoTesto) {
            cancel = true;
            return;
        }
        m_valorePrima = valore;
        return;
    }
    cancel = true;
}

void SchedaRaee::fineModifica(int g, bool &cancel, Value &valore)
{
    slxGrid *grid = m_slg[size_t(g)];
    if (grid->Col() != 1) {
        // A value confirmed without change does not mark the card as modified.
        if (!(valore == m_valorePrima))
            setModificato();
        return;
    }
    const QString codice = nvlStr(valore).trimmed();
    if (codice.isEmpty()) {
        // Leaving the code empty is no error: the row goes back to its "[nuovo]" text without a
        // message.
        valore = m_valorePrima.isNull() ? Value(kNuovoTesto) : m_valorePrima;
        m_sllMess[size_t(g)]->setCaption(kMsgInserisci);
        // the cursor stays on the insertion row's code, whatever cell the grid moves on to
        const qint32 r = grid->Row();
        // A zero delay runs this after the grid has finished its own cursor move. By then the row
        // may be gone or another edit open, hence the tests.
        QTimer::singleShot(0, this, [this, g, r]() {
            slxGrid *gr = m_slg[size_t(g)];
            if (r <= gr->Rows() && !gr->Editing()) {
                gr->setRow(r);
                gr->setCol(1);
                aggiornaSuggerimento(g);
            }
        });
        return;
    }
    qint32 trovata = 0;
    // On success the call has already turned the insertion row into a waste row. On failure
    // `trovata` separates a code already present (its row) from a refused one (0).
    if (!controllaCodice(g, grid->Row(), codice, trovata)) {
        if (trovata > 0) {
            // a code its block holds already finds that row, as a code typed anywhere on the code
            // column does: the insertion row stays as it was, the frame goes to the row's quantity
            valore = m_valorePrima.isNull() ? Value(kNuovoTesto) : m_valorePrima;
            modificaSenzaEffetto(m_slg[size_t(g)]);
            QTimer::singleShot(0, this, [this, g, trovata]() {
                slxGrid *gr = m_slg[size_t(g)];
                if (trovata <= gr->Rows() && !gr->Editing()) {
                    gr->setRow(trovata);
                    gr->setCol(3);
                    gr->hfg()->showCell(trovata, 3);
                    aggiornaSuggerimento(g);
                }
            });
            return;
        }
        // An unknown or unselectable code cancels the end of the edit.
        cancel = true;
        return;
    }
    // The cell takes the code as the lookup left it in modal, not the text as typed.
    valore = Value(modal->codiceRifiuto);
}

bool SchedaRaee::controllaCodice(int g, qint32 riga, const QString &codice, qint32 &trovata)
{
    trovata = 0;
    slxGrid *grid = m_slg[size_t(g)];
    if (!modal->getRifiuto(Value(codice))) {
        msgInfo(QStringLiteral("Attenzione, codice rifiuto errato."));
        return false;
    }
    if (!rifiutoSelezionabile(modal->codiceRifiuto, false))
        return false;
    // Goes up from the insertion row to the nearest heading, so a code may occur again in another
    // block but not twice in this one.
    for (qint32 r = riga - 1; r >= 1; --r) {
        if (grid->rowID(r) == 0)
            break;
        if (nvlStr(grid->TextMatrix(r, 1)) == modal->codiceRifiuto) {
            trovata = r;
            return false;
        }
    }
    // The row changes role in place. If row 6 was the insertion row with id n, it becomes a waste
    // row with id n - 9, and a new insertion row with id n appears as row 7, so the block can take
    // further codes.
    const qint32 numero = grid->rowID(riga);
    grid->setRow(riga);
    grid->setCol(1);
    grid->setCellBackColor(grid->BackColor());
    grid->setTextMatrix(riga, 2, Value(modal->descRifiuto));
    grid->setTextMatrix(riga, 3, Value(0));
    grid->setTextMatrix(riga, 4, Value(1));
    grid->setRowID(riga, numero - 9);
    aggiungiNuovo(g, riga + 1, numero);
    // aggiungiNuovo() left the cursor on the new insertion row; it returns to the accepted code's
    // quantity.
    grid->setRow(riga);
    grid->setCol(3);
    setModificato();
    return true;
}

void SchedaRaee::richiestaEliminazione(int g, bool &cancel)
{
    if (!m_sllMess[size_t(g)]->Caption().contains(QStringLiteral("CANC"))) {
        cancel = true;
        return;
    }
    if (!confermaElimina(QStringLiteral("rifiuto selezionato ed i relativi moduli,"))) {
        cancel = true;
        return;
    }
    // At this point only the grid row goes; the stored line and its modules are deleted when the
    // card is saved.
    setModificato();
}

// --- category and pages ---

void SchedaRaee::cambiaCategoria(int indice)
{
    // The loaded category is compared and not the picker's index, because the picker has already
    // moved when the choice came from its list.
    const int corrente = categoria() - 1;
    if (indice == corrente)
        return;
    // An edit still open must be taken in first, otherwise modificato() would not know about it
    // and the question could be skipped. m_chiave is unchanged until caricaScheda(), so saving
    // here still writes the old category.
    bool cancel = !prendiCampoInCorso();
    if (!cancel && chiediSalvaModifiche(cancel, modificato(), domandaChiusura()) &&
        salvaScheda() == Salvataggio::Rifiutato)
        cancel = true;
    if (cancel) {
        m_cmbCat->setCurrentIndex(corrente);
        return;
    }
    // Needed for a category chosen by typing, where the picker has not moved yet, and after a save
    // that put it back on the old category.
    m_cmbCat->setCurrentIndex(indice);
    caricaScheda();
}

void SchedaRaee::mostraPagina(int indice)
{
    // Setting the tab below emits the signal again; the test for the same index ends that second
    // call.
    if (indice < 0 || indice >= int(m_pannello.size()) || indice == m_tabCorrente) {
        return;
    }
    m_pannello[size_t(m_tabCorrente)]->hide();
    m_tabCorrente = indice;
    m_pannello[size_t(m_tabCorrente)]->show();
    if (m_ts->currentIndex() != indice)
        m_ts->setCurrentIndex(indice);
}

QWidget *SchedaRaee::campoDopoSalvataggio()
{
    // The picker is not accepted as the place to go on after saving; null is returned in that
    // case.
    QWidget *campo = primoCampoDa(m_ts, false);
    return campo && campo != m_cmbCat ? campo : nullptr;
}

// --- saving and deleting ---

bool SchedaRaee::confermaInSospeso()
{
    // Saving by access key can leave the focus in a field, so its validation has not run. The
    // focused box is checked here, and any open cell editor is closed so that its value counts.
    QWidget *f = QApplication::focusWidget();
    for (slxText *box : m_slt) {
        if (!FocusValidator::within(f, box))
            continue;
        bool cambiato = false;
        if (!box->Match(cambiato))
            return false;
    }
    for (slxGrid *g : m_slg) {
        if (g->Editing()) {
            g->setEditing(false);
            if (g->Editing())
                return false; // the grid refused the value and keeps its editor open
        }
    }
    return true;
}

Salvataggio SchedaRaee::salvaScheda()
{
    if (!controllaScheda())
        return Salvataggio::Rifiutato;
    if (!confermaInSospeso())
        return Salvataggio::Rifiutato;
    // Read before saving, since salvaConRighe() receives m_idSezione and the test would no longer
    // tell a new card from a stored one.
    const bool nuova = m_idSezione == 0;
    const int cat = categoria();
    SalvataggioRighe s;
    s.chiave = QStringLiteral("srID");
    s.esistente =
        QStringLiteral("SELECT srID FROM SezRaee WHERE (saID = ?) AND (srTipo = ?) AND (srRAEE = ?)");
    s.parametri = {Value(vek->Sa1ID), Value(m_imp.srTipo), Value(cat)};
    // Drops the first word of the window title, because the sentence already says "la scheda":
    // "Scheda TRA-RAEE" gives "TRA-RAEE".
    s.nomeScheda = QStringLiteral("la scheda %1 della categoria RAEE %2")
                       .arg(windowTitle().section(u' ', 1), m_cmbCat->itemText(cat - 1));
    s.nuova = [this](Recordset &rs) {
        rs.setField(QStringLiteral("saID"), Value(vek->Sa1ID));
        rs.setField(QStringLiteral("srTipo"), Value(m_imp.srTipo));
    };
    // Writes the values that both new and existing rows receive. The activity answer is skipped in
    // the variant without option buttons, where the pointers are null.
    s.campi = [this, cat](Recordset &rs) {
        rs.setField(QStringLiteral("srRAEE"), Value(cat));
        scriviCampi(rs);
        if (m_imp.attivitaLocale)
            rs.setField(QStringLiteral("srUL"), Value(m_optAtt[AttivitaSi]->isChecked()));
    };
    s.dopo = [this](qint32 id) {
        // the modules of a code the user removed from the card go with it, once no row of the code
        // is left
        QStringList codici;
        // Element 1 is the waste code, because righeRifiuti() identifies a line by position and
        // code in that order.
        for (const QVector<Value> &t : m_righe.tolte())
            codici << nvlStr(t.value(1));
        eliminaModuliRifiuti(codici, id);
    };
    // the card's rows as stored: a new row that was rolled back must not stay in the row set, and the
    // card on display stands on its row again
    s.dopoRifiuto = [this, cat]() {
        // Opening the recordset again renews the bookmarks in the picker, so the current row is
        // found through the item's new data.
        if (apriSchede() && m_idSezione > 0)
            m_rs->setBookmark(m_cmbCat->itemData(cat - 1).toString().toInt());
    };
    s.apriSalvata = [this, cat](qint32) {
        m_cmbCat->setCurrentIndex(cat - 1);
        caricaScheda();
    };
    const Salvataggio esito = salvaConRighe(m_idSezione, m_linee, m_righe, righeRifiuti(), s);
    if (esito == Salvataggio::Rifiutato)
        return esito;
    if (nuova) {
        // A new card needs its bookmark in the picker; without it the next load of this category
        // would show an empty card.
        m_cmbCat->setItemData(cat - 1, QString::number(m_rs->bookmark()));
        m_cmbCat->setItemIcon(cat - 1, frmMain ? QIcon(frmMain->img16(20)) : QIcon());
    }
    abilitaPulsantiScheda(true, m_imp.attivitaLocale && m_optAtt[AttivitaSi]->isChecked());
    return Salvataggio::Salvato;
}

// The waste lines of the grids: each code row (of the layout or added by the user) at its position;
// a layout row has a stored row while its quantity is not 0, a row the user added keeps one even at 0.
QVector<RigheGriglia::Linea> SchedaRaee::righeRifiuti()
{
    // Columns 3 and 4, quantity and unit, are the values of a line.
    m_linee.imposta(QVector<slxGrid *>(m_slg.begin(), m_slg.end()), {3, 4});
    return m_linee.linee([&](int g, int r, RigheGriglia::Linea &l) {
        const slxGrid *grid = m_slg[size_t(g)];
        const qint32 numero = grid->rowID(r);
        // Leaves out headings (id 0), insertion rows and rows without a code; the grids show
        // these, but they are not stored.
        if (numero <= 0 || numero % 100 == kRigaNuovo || grid->TextMatrix(r, 1).isNull())
            return false;
        // The id contributes only its position: row 207 is stored under position 2 together with
        // its code.
        l.identita = {Value(numero / 100), grid->TextMatrix(r, 1)};
        l.conRiga = l.conRiga || numero % 100 == kRigaUtente;
        return true;
    });
}

void SchedaRaee::eliminaModuliRifiuti(const QStringList &codici, qint32 id)
{
    for (const QString &codice : codici) {
        // the modules stay while the card keeps any stored row of the code
        Recordset resta;
        // Counts over all positions, because the same code may stand in several blocks of the card
        // and its modules are linked by code alone. COUNT returns a row even when nothing matches.
        resta.open(QStringLiteral("SELECT COUNT(*) FROM RecRaee WHERE srID = ? AND rifCod = ?"), db->vekCnn,
                   Recordset::LockType::ReadOnly, {Value(id), Value(codice)});
        if (resta.field(0).toLong() > 0)
            continue;
        db->vekCnn.execute(QStringLiteral("DELETE FROM ModRaee WHERE srID = ? AND rifCod = ?"),
                           {Value(id), Value(codice)});
    }
}

void SchedaRaee::eliminaScheda()
{
    if (!confermaElimina(windowTitle() + QStringLiteral(" categoria RAEE: ") + m_cmbCat->currentText()))
        return;
    if (!eliminaRiga())
        return;
    const int i = categoria() - 1;
    // The bookmark must go before the reload: caricaScheda() would otherwise look for the deleted
    // row instead of showing an empty card.
    m_cmbCat->setItemData(i, QString());
    m_cmbCat->setItemIcon(i, QIcon());
    m_cmbCat->setCurrentIndex(i);
    caricaScheda();
}

// --- children ---

void SchedaRaee::apriModulo(int indice)
{
    // The title shows the category while the child window is open; formActivate() puts the plain
    // title back.
    m_sll[BandaTitolo]->setCaption(m_titolo + QStringLiteral(" - Categoria RAEE = ") +
                                   m_cmbCat->currentText());
    // 0 asks for the waste-code tree; other values are button slots.
    if (indice == 0) {
        m_consegna->affida(kAlbero, []() -> FormBase * {
            auto *albero = dynamic_cast<rifTree *>(FormRegistry::create(QStringLiteral("rifTree"), nullptr));
            if (albero)
                albero->Visualizza(QString());
            return albero;
        });
        return;
    }
    QString nome;
    // Turns the slot back into a module kind: in the collection-centre variant slot 6 is kind 0
    // and opens RT_RAEE.
    for (int t = 0; t < 4; ++t) {
        if (m_imp.slbModulo[t] == indice)
            nome = QString::fromLatin1(kModuli[t]);
    }
    ::idScheda = m_idSezione;
    // Both globals are set before affida() opens the module window, so they already describe this
    // card when it loads.
    codTypeScheda = m_imp.codType;
    // Kept on purpose: these cards hand over an open-child code only for the tree. A module opens
    // under the code that stands (0), and MG-RAEE writes its own 34 when it loads; nothing of the
    // card reads a module's code back.
    m_consegna->affida(moduloAperto, [nome]() { return mostraFinestra(nome); });
}

void SchedaRaee::formActivate()
{
    // Activation can also arrive before the card has loaded or while it is closing; neither is a
    // return from a child window.
    if (chiusuraInCorso != 0 || !isLoaded())
        return;
    if (!m_consegna->ripristina())
        return;
    m_sll[BandaTitolo]->setCaption(m_titolo);
    if (moduloAperto == kAlbero) {
        moduloAperto = 0;
        // The grid pages come first, so the tab index serves as grid index; on another page the
        // first grid is used.
        const int g = m_tabCorrente < int(m_slg.size()) ? m_tabCorrente : 0;
        slxGrid *grid = m_slg[size_t(g)];
        grid->setFocus();
        const qint32 r = grid->Row();
        // The code is taken only if the tree reports a choice and the cursor still stands on the
        // code of an insertion row.
        if (modal->Status && grid->Col() == 1 && r >= 1 && r <= grid->Rows() &&
            nvlStr(grid->TextMatrix(r, 1)) == kNuovoTesto) {
            // the chosen code enters the insertion row as if typed there
            grid->setEditing(true);
            // Opening the editor can be refused. Closing it again runs fineModifica(), so a code
            // from the tree passes the same checks as a typed one.
            if (grid->Editing()) {
                grid->slt()->Testo()->setPlainText(modal->codiceRifiuto);
                grid->setEditing(false);
            }
        }
    }
    moduloAperto = 0;
}
