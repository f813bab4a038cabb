/*
 * Edits the declarations stored under one tax code, one row of SezAnag at a time, with a navigator
 * to move between them. caricaDichiarazioni opens the rows for m_codFiscCorrente and picks the one
 * with m_idCorrente; caricaScheda then fills the controls, or nuovaScheda empties them when there
 * is no row. An m_idCorrente of 0 means a declaration not stored yet, which salvaScheda adds
 * instead of updating. aggiornaStato passes the current row's id and tax code on to vek and the
 * main window. Programmatic filling runs under a Caricamento guard, during which the validation
 * handlers return at once.
 */
#include "SezAnag.h"

#include "AppError.h"
#include "CodFisc.h"
#include "FocusValidator.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "Lookups.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "TestoIncollato.h"
#include "comboCom.h"
#include "dbClass.h"
#include "hNav.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "slxTextEdit.h"
#include "vekClass.h"

#include <QCheckBox>
#include <QDateTime>
#include <QStringList>

namespace {

// An OLE colour keeps blue in the high byte and red in the low one: here red D8, green E1, blue
// E8.
constexpr OleColor kSfondo = 0x00E8E1D8;
const QString kAnagraficaModificata = QStringLiteral("Attenzione, anagrafica modificata, vuoi salvarla?");

// Rows of the frames (tops in twips) and the columns of labels and boxes.
constexpr int kLab = 120, kLabW = 2640, kBox = 2880, kH = 345;
constexpr int kRigaCf = 960, kRigaRs = 1380;                                      // frame 1
// Rows of a frame are 420 twips apart: 2340, 2760, 3180, and so on to 4440. With boxes 345 high
// this leaves 75 between them.
constexpr int kRigaRea = 2340, kRigaCom = 2760, kRigaVia = 3180, kRigaCap = 3600; // frame 2
constexpr int kRigaAtt = 4020, kRigaAdd = 4440;                                   //
constexpr int kRigaSlCom = 5400, kRigaSlVia = 5820, kRigaSlCap = 6240;            // frame 3
constexpr int kRigaNome = 7200, kRigaData = 7620, kRigaSalva = 8100;              // frame 4

using C = CampoTesto;
// The boxes, in the order of SezAnag::Casella: position, bound column, type and limits, required rule.
const CampoTesto kCampi[SezAnag::NumeroCaselle] = {
    {kBox, kRigaCf, 2700, kH, nullptr, C::Testo, 10, 16, false, 0, 2,
     "Attenzione, Codice fiscale richiesto."},
    {kBox, kRigaRs, 7300, kH, "RagSoc", C::Testo, 58, 60, false, 0, 1,
     "Attenzione, nome o ragione sociale richiesto."},
    {kBox, kRigaRea, 1500, kH, "REA", C::Intero, 9, 0, false, 1, 0, nullptr},
    {8760, kRigaCom, 500, kH, nullptr, C::Testo, 58, 2, false, 2, 0, nullptr},
    {kBox, kRigaVia, 4200, kH, "Via", C::Testo, 58, 30, false, 0, 1,
     "Attenzione, campo via dell'unità locale richiesto."},
    {8760, kRigaVia, 1000, kH, "Civico", C::Testo, 58, 6, false, 0, 0, nullptr},
    {kBox, kRigaCap, 900, kH, "CAP", C::Testo, 40, 5, false, 0, 0, nullptr},
    {7140, kRigaCap, 900, kH, "prefTel", C::Testo, 40, 5, false, 0, 0, nullptr},
    {8100, kRigaCap, 1660, kH, "telefono", C::Testo, 56, 10, false, 0, 0, nullptr},
    {5940, kRigaAtt, 1300, kH, "attIstat", C::Testo, 8, 6, false, 2, 1,
     "Attenzione codice attività economica richiesto."},
    {3840, kRigaAdd, 1000, kH, "Addetti", C::Intero, 5, 0, true, 1, 1,
     "Attenzione, campo numero addetti richiesto."},
    {7660, kRigaAdd, 500, kH, "Mesi", C::Intero, 2, 0, false, 1, 0, nullptr},
    {8760, kRigaSlCom, 500, kH, nullptr, C::Testo, 58, 2, false, 2, 0, nullptr},
    {kBox, kRigaSlVia, 4200, kH, "slVia", C::Testo, 58, 30, false, 0, 1,
     "Attenzione, campo via sede legale richiesto."},
    {8760, kRigaSlVia, 1000, kH, "slCivico", C::Testo, 58, 6, false, 0, 0, nullptr},
    {kBox, kRigaSlCap, 900, kH, "slCap", C::Testo, 56, 5, false, 0, 0, nullptr},
    {7140, kRigaSlCap, 900, kH, "slPrefTel", C::Testo, 56, 5, false, 0, 0, nullptr},
    {8100, kRigaSlCap, 1660, kH, "slTelefono", C::Testo, 56, 10, false, 0, 0, nullptr},
    {kBox, kRigaNome, 2900, kH, "saCognome", C::Testo, 58, 25, false, 0, 1,
     "Attenzione, campo cognome legale rappresentante richiesto."},
    {6800, kRigaNome, 2960, kH, "saNome", C::Testo, 58, 25, false, 0, 1,
     "Attenzione, campo nome rappresentante legale richiesto."},
    {kBox, kRigaData, 1500, kH, "saDataComp", C::Data, 0, 0, false, 0, 1,
     "Attenzione, data di compilazione richiesta."},
    {8760, kRigaData, 1300, kH, "saDataPrec", C::Data, 0, 0, false, 0, 0, nullptr},
};

// Labels: caption, left, top, width (right-aligned up to the box).
struct Etichetta
{
    const char *caption;
    int left, top, width;
};
// The width carries the label's right edge close to its box: 120 + 2640 = 2760 before a box at
// 2880, 6900 + 1800 = 8700 before one at 8760. Moving a box means changing its label here too.
const Etichetta kEtichette[] = {
    {"Codice fiscale:", kLab, kRigaCf, kLabW},
    {"Nome o ragione sociale:", kLab, kRigaRs, kLabW},
    {"Numero iscrizione REA:", kLab, kRigaRea, kLabW},
    {"Comune:", kLab, kRigaCom, kLabW},
    {"Provincia:", 6900, kRigaCom, 1800},
    {"Via:", kLab, kRigaVia, kLabW},
    {"Numero civico:", 6900, kRigaVia, 1800},
    {"C.A.P.:", kLab, kRigaCap, kLabW},
    {"Prefisso e n° telefonico:", 3840, kRigaCap, 3240},
    {"Codice ISTAT attività prevalente nell'unità locale:", kLab, kRigaAtt, 5760},
    {"Totale addetti unità locale:", kLab, kRigaAdd, 3660},
    {"Mesi di attività nell'anno:", 4900, kRigaAdd, 2700},
    {"Esportata:", 8220, kRigaAdd, 1200},
    {"Comune:", kLab, kRigaSlCom, kLabW},
    {"Provincia:", 6900, kRigaSlCom, 1800},
    {"Via:", kLab, kRigaSlVia, kLabW},
    {"Numero civico:", 6900, kRigaSlVia, 1800},
    {"C.A.P.:", kLab, kRigaSlCap, kLabW},
    {"Prefisso e n° telefonico:", 3840, kRigaSlCap, 3240},
    {"Cognome:", kLab, kRigaNome, kLabW},
    {"Nome:", 5840, kRigaNome, 900},
    {"Data:", kLab, kRigaData, kLabW},
};

// The buttons tbb(0) to tbb(8): caption or tool tip, picture, position.
struct Pulsante
{
    const char *caption;
    // Null for the buttons that have a caption; costruisci then sets no tool tip.
    const char *toolTip;
    int picture;
    int left, top, width, height;
};
// The position in this table has a meaning beyond drawing. Entries 0 to 5 become children of the
// top band and 6 to 8 of the card itself, and costruisci connects the handlers by the same index,
// as setPulsantiScheda enables by it.
const Pulsante kPulsanti[9] = {
    {"Nuova dic.", nullptr, 16, 60, 75, 1560, 450},
    {"Nuova U.L.", nullptr, 15, 1680, 75, 1560, 450},
    {"SA1 anno prec.", nullptr, 18, 3300, 75, 2040, 450},
    {"Elimina U.L.", nullptr, 7, 5400, 75, 1740, 450},
    {"Riepilogo", nullptr, 17, 7200, 75, 1560, 450},
    {"Chiudi", nullptr, 2, 8820, 75, 1500, 450},
    {"", "Apre lista delle dichiarazioni inserite", 5, 5640, kRigaCf, 420, kH},
    {"", "Apre lista delle anagrafiche", 3, 6120, kRigaCf, 420, kH},
    {"", "Apre lista delle attività economiche", 5, 7300, kRigaAtt, 420, kH},
};

// The columns of a copied declaration of last year that reach the card's boxes, and the name of
// each box where a message names it.
struct Copia
{
    // Index into both m_slt and kCampi, whose type decides whether the copied value is adapted as
    // text.
    int box;
    const char *column;
    const char *nome;
};
// The tax code and the two municipalities are absent because copiaAnnoPrecedente treats them
// apart. Months and dates are absent too, so they keep what nuovaScheda gave them, such as 12
// months.
const Copia kCopia[] = {{SezAnag::RagSoc, "RagSoc", "Nome o ragione sociale"},
                        {SezAnag::Rea, "REA", "Numero iscrizione REA"},
                        {SezAnag::Via, "Via", "Via (unità locale)"},
                        {SezAnag::Civico, "Civico", "Numero civico (unità locale)"},
                        {SezAnag::Cap, "CAP", "C.A.P. (unità locale)"},
                        {SezAnag::PrefTel, "prefTel", "Prefisso telefonico (unità locale)"},
                        {SezAnag::Telefono, "telefono", "Numero telefonico (unità locale)"},
                        {SezAnag::Attivita, "attIstat", "Codice ISTAT attività prevalente"},
                        {SezAnag::Addetti, "Addetti", "Totale addetti unità locale"},
                        {SezAnag::SlVia, "slVia", "Via (sede legale)"},
                        {SezAnag::SlCivico, "slCivico", "Numero civico (sede legale)"},
                        {SezAnag::SlCap, "slCap", "C.A.P. (sede legale)"},
                        {SezAnag::SlPrefTel, "slPrefTel", "Prefisso telefonico (sede legale)"},
                        {SezAnag::SlTelefono, "slTelefono", "Numero telefonico (sede legale)"},
                        {SezAnag::Cognome, "saCognome", "Cognome del rappresentante legale"},
                        {SezAnag::Nome, "saNome", "Nome del rappresentante legale"}};
// The card SA-AUT values that a copy carries to the first save of the new declaration.
const char *const kAutAnnoPrec[7] = {"vfuAut208", "vfuAut216", "raeeAut208", "raeeAut216",
                                     "emasData",  "emasNumb",  "iso14000"};

} // namespace

SezAnag::SezAnag(QWidget *parent)
    : CardForm(1, QStringLiteral("SA1 - Sezione anagrafica"), 10800, 8700, parent)
{
    costruisci();
}

SezAnag::~SezAnag() = default;

// Called once, from the constructor. The controls must exist before the later steps refer to them:
// the Tab chain and the setFills calls at the end use boxes, combos and buttons created above.
void SezAnag::costruisci()
{
    setSfondo(this, kSfondo);
    m_sll[0] = banda(this, QString(), 0, 600);
    m_sll[1] = cornice(this, QString(), 60, 660, 10680, 1200);
    m_sll[2] = cornice(this, QStringLiteral("Sezione unità locale"), 60, 1920, 10680, 3000);
    m_sll[3] = cornice(this, QStringLiteral("Sede legale"), 60, 4980, 10680, 1740);
    m_sll[4] = cornice(this, QStringLiteral("Rappresentante legale o suo delegato"), 60, 6780, 10680, 1860);
    for (const Etichetta &e : kEtichette)
        etichetta(this, QString::fromUtf8(e.caption), e.left, e.top, e.width, kH, 1);

    for (int i = 0; i < NumeroCaselle; ++i) {
        // Three boxes have no column in kCampi, the tax code and the two province signs. They are
        // not bound, so loading and saving deal with them by hand.
        m_slt[i] = casella(this, kCampi[i]);
        if (kCampi[i].field)
            lega(m_slt[i]);
        connect(m_slt[i], &slxText::Validate, this, [this, i](bool &cancel) { validaTesto(i, cancel); });
    }
    m_slt[Prov]->setLocked(true);
    m_slt[SlProv]->setLocked(true);
    // Display form of the six digits: 011100 is shown as 01.11.00. The value itself has no dots,
    // and validaTesto removes those it finds in the text.
    m_slt[Attivita]->setDisplayMask(QStringLiteral("!@@.@@.@@"));
    // Setting the key to 0 swallows it. Codes below 32, such as Backspace (8), pass through so
    // that editing keys go on working; a letter or a dot typed by hand does not.
    connect(m_slt[Attivita], &slxText::KeyPress, this, [](int &key) {
        if (key >= 32 && (key < '0' || key > '9'))
            key = 0;
    });
    m_slt[DataPrec]->setEnabled(false);

    const int rigaCom[2] = {kRigaCom, kRigaSlCom};
    const char *msgCom[2] = {"Attenzione, comune unità locale richiesto.",
                             "Attenzione, comune sede legale richiesto."};
    for (int i = 0; i < 2; ++i) {
        m_cmbCom[i] = new comboCom(this);
        // The card can be constructed while db is null; the combo then gets no connection.
        m_cmbCom[i]->setConnection(db ? &db->vekCnn : nullptr);
        m_cmbCom[i]->setGeometry(twips(kBox, rigaCom[i], 4200, kH));
        m_cmbCom[i]->Required = 1;
        m_cmbCom[i]->MsgRequired = QString::fromUtf8(msgCom[i]);
        connect(m_cmbCom[i], &comboCom::Validate, this, [this, i](bool &cancel) { validaComune(i, cancel); });
    }

    m_chk[0] = spunta(this, QString(), 9480, kRigaAdd, 300, kH);
    m_chk[1] =
        spunta(this, QStringLiteral("Annulla e sostituisce la precedente del:"), 4560, kRigaData, 4200, kH);
    // QCheckBox::clicked comes from the user and not from setChecked, so filling the card does not
    // mark it as modified. For the same reason code that changes m_chk[1] has to call clickAnnulla
    // itself.
    connect(m_chk[0], &QCheckBox::clicked, this, [this]() { setModificato(); });
    connect(m_chk[1], &QCheckBox::clicked, this, [this]() {
        clickAnnulla();
        setModificato();
    });
    m_tappo = tappo(this, kSfondo, 4410, kRigaData, 90, kH);

    for (int i = 0; i < 9; ++i) {
        const Pulsante &p = kPulsanti[i];
        m_tbb[i] = pulsante(i < 6 ? static_cast<QWidget *>(m_sll[0]) : this, QString::fromUtf8(p.caption),
                            p.picture, p.left, i < 6 ? p.top : p.top, p.width, p.height);
        if (p.toolTip)
            m_tbb[i]->setToolTip(QString::fromUtf8(p.toolTip));
        // Pressing one of these buttons does not run the check of the box being left. A refused
        // value can therefore still be in the card when a save follows, which is why
        // controllaScheda repeats several checks.
        m_tbb[i]->setCausesValidation(false);
    }
    connect(m_tbb[0], &slxButton::Click, this, &SezAnag::nuovaDichiarazione);
    connect(m_tbb[1], &slxButton::Click, this, &SezAnag::nuovaUnitaLocale);
    connect(m_tbb[2], &slxButton::Click, this, &SezAnag::annoPrecedente);
    connect(m_tbb[3], &slxButton::Click, this, &SezAnag::eliminaScheda);
    connect(m_tbb[4], &slxButton::Click, this, &SezAnag::riepilogo);
    connect(m_tbb[5], &slxButton::Click, this, [this]() { unload(unloadmode::FormCode); });
    connect(m_tbb[6], &slxButton::Click, this, &SezAnag::listaDichiarazioni);
    connect(m_tbb[7], &slxButton::Click, this, &SezAnag::listaAnagrafiche);
    connect(m_tbb[8], &slxButton::Click, this, &SezAnag::listaAttivita);

    m_salva = pulsante(this, QStringLiteral("Salva"), 6, 8760, kRigaSalva, 1500, 420);
    m_salva->setEnabled(false);
    setPulsanteSalva(m_salva);
    connect(m_salva, &slxButton::Click, this, [this]() { salvaScheda(); });

    m_nav = new hNav(this);
    m_nav->setText(QStringLiteral("Unità locale"));
    m_nav->setGeometry(twips(5600, kRigaRea - 30, 4900, 405));
    // The recordset is handed over as a function, not a pointer: caricaDichiarazioni replaces
    // m_rsAnag with a new object, and a pointer kept from before would dangle.
    collegaNavigatore(
        m_nav, [this]() { return m_rsAnag.get(); }, kAnagraficaModificata,
        [this]() {
            m_slt[CodFisc]->SelectAll();
            mettiFuoco(m_slt[CodFisc]);
        });

    // a link in the frame's caption line: a flat button, so that Tab and its access letter reach it
    m_labCopy = pulsante(this, QStringLiteral("Copia informazioni Unità locale"), 0, 6900, 4950, 3700, 330);
    QFont f = m_labCopy->font();
    f.setUnderline(true);
    m_labCopy->setFont(f);
    // Blue C0 in the high byte of the OLE colour, a dark blue; it is the same for the normal,
    // hover and pressed states, so the link does not change under the mouse.
    m_labCopy->setForeColor(0x00C00000);
    m_labCopy->setForeOver(0x00C00000);
    m_labCopy->setForeDown(0x00C00000);
    m_labCopy->setBackColor(kSfondo);
    m_labCopy->setFlatOver(true);
    m_labCopy->setFocusRect(false);
    m_labCopy->setCursor(Qt::PointingHandCursor);
    m_labCopy->setCausesValidation(false);
    // as wide as its caption, at the right end of the line
    const int larghezza = m_labCopy->captionBox().width() + 12;
    // QRect::right() is left + width - 1, hence the + 1. With x 100 and width 200 the right end is
    // 299; a caption width of 150 gives x = 299 + 1 - 150 = 150, and the right end is still 299.
    m_labCopy->setGeometry(m_labCopy->geometry().right() + 1 - larghezza, m_labCopy->y(), larghezza,
                           m_labCopy->height());
    // Hidden until nuovaScheda(false) shows it.
    m_labCopy->setVisible(false);
    connect(m_labCopy, &slxButton::Click, this, &SezAnag::copiaUnitaLocale);

    // the order in which Tab moves through the fields
    QWidget *ordine[] = {
        m_slt[CodFisc],   m_slt[RagSoc],     m_slt[Rea],      m_cmbCom[0],     m_slt[Via],      m_slt[Civico],
        m_slt[Cap],       m_slt[PrefTel],    m_slt[Telefono], m_slt[Attivita], m_slt[Addetti],  m_slt[Mesi],
        m_chk[0],         m_labCopy,         m_cmbCom[1],     m_slt[SlVia],    m_slt[SlCivico], m_slt[SlCap],
        m_slt[SlPrefTel], m_slt[SlTelefono], m_slt[Cognome],  m_slt[Nome],     m_slt[DataComp], m_tappo,
        m_chk[1],         m_slt[DataPrec],   m_salva};
    // Links neighbours pair by pair, 27 widgets giving 26 calls. The two province signs are not in
    // the chain: they are locked and follow the municipality.
    for (size_t k = 1; k < std::size(ordine); ++k)
        setTabOrder(ordine[k - 1], ordine[k]);
    // the list buttons follow the fields they fill: the declarations and the registry the tax code,
    // the economic activities theirs
    FocusValidator::setFills(m_tbb[6], m_slt[CodFisc]);
    FocusValidator::setFills(m_tbb[7], m_slt[CodFisc]);
    FocusValidator::setFills(m_tbb[8], m_slt[Attivita]);
}

// Takes the declaration to show from vek, so the card opens on the one last made current. With an
// id of 0, or one no longer stored, caricaDichiarazioni falls back to the last row of that tax
// code.
bool SezAnag::apri()
{
    const bool clessidra = setClessidra(true);
    m_sll[1]->setCaption(QStringLiteral("Anno di dichiarazione: ") +
                         QString::number(vek->AnnoDichiarazione()));
    m_tbb[2]->setCaption(QStringLiteral("SA1 anno prec."));
    // The copy reads the database of the previous year, so the button depends on that database
    // being open.
    m_tbb[2]->setEnabled(db->oldDbOpened());
    m_codFiscCorrente = vek->CodiceFiscale;
    m_idCorrente = vek->Sa1ID;
    caricaDichiarazioni();
    // Puts back the cursor state found on entry instead of switching the hourglass off, as a
    // caller may have set it already.
    setClessidra(clessidra);
    return m_rsAnag != nullptr; // the rows could not be read: the error was shown, the card closes
}

void SezAnag::chiudi()
{
    // Must become null here: apri judges success by m_rsAnag, and rows left from an earlier
    // opening would hide a failed read.
    m_rsAnag.reset();
    m_autAnnoPrec.clear();
}

bool SezAnag::askSave()
{
    return CardForm::askSave(kAnagraficaModificata);
}

// Shows the row whose saID equals m_idCorrente, else the last one. With ids 4, 7 and 9, an id of 7
// gives position 2, and an id of 0, as after a newly typed tax code, gives position 3. Without
// rows the card becomes a new declaration for the same tax code.
void SezAnag::caricaDichiarazioni()
{
    m_autAnnoPrec.clear();
    std::unique_ptr<Recordset> rs;
    try {
        // Opened into a local first, so that an error leaves m_rsAnag and the tax code belonging
        // to it as they were.
        rs = db->vekRs(QStringLiteral("SELECT * FROM SezAnag WHERE (CodFisc = ?) ORDER BY SaID"),
                       Recordset::LockType::Optimistic, {Value(m_codFiscCorrente)});
    } catch (const AppError &e) {
        msgErrore(QString(), e); // the card keeps the rows it held
        return;
    }
    m_rsAnag = std::move(rs);
    // Remembers whose rows m_rsAnag holds. m_codFiscCorrente can move away from it while a new or
    // copied declaration is being filled in, and salvaScheda compares the two to decide whether
    // the rows must be read again.
    m_codFiscRs = m_codFiscCorrente;
    if (m_rsAnag->eof()) {
        nuovaScheda(false);
        return;
    }
    m_nav->setMax(m_rsAnag->recordCount());
    // Walks the recordset itself, because caricaScheda reads its current row: the return inside
    // the loop leaves it on the match. Positions for the navigator count from 1.
    for (int pos = 1; !m_rsAnag->eof(); m_rsAnag->moveNext(), ++pos) {
        if (m_rsAnag->field(QStringLiteral("saID")).toLong() == m_idCorrente) {
            m_nav->setValue(pos);
            caricaScheda();
            return;
        }
    }
    // The loop ended past the last row, where no field can be read; moving back is needed before
    // caricaScheda.
    m_rsAnag->moveLast();
    m_nav->setValue(m_nav->Max());
    caricaScheda();
}

// Fills the card from the recordset's current row. The row's own tax code and id become the
// current ones, so after a move of the navigator the state follows the row shown.
void SezAnag::caricaScheda()
{
    Caricamento guard(this);
    Recordset &rs = *m_rsAnag;
    m_labCopy->setVisible(false);
    m_codFiscCorrente = nvlStr(rs.field(QStringLiteral("CodFisc")));
    m_idCorrente = rs.field(QStringLiteral("saID")).toLong();
    m_slt[CodFisc]->setValue(rs.field(QStringLiteral("CodFisc")));
    caricaCampi(rs);
    // A municipality is identified by two codes, province and municipality. The sign is asked of
    // the combo, so it has to be read after letValue.
    m_cmbCom[0]->letValue(rs.field(QStringLiteral("prvIstat")), rs.field(QStringLiteral("comIstat")));
    m_slt[Prov]->setValue(Value(m_cmbCom[0]->Sigla()));
    m_cmbCom[1]->letValue(rs.field(QStringLiteral("slPrvIstat")), rs.field(QStringLiteral("slComIstat")));
    m_slt[SlProv]->setValue(Value(m_cmbCom[1]->Sigla()));

    const Value expId = rs.field(QStringLiteral("ExpID"));
    // A null ExpID counts as exported, like any number other than 0. The box is enabled just in
    // that case: the user can untick it, which makes the save write 0, but cannot tick it on a row
    // with ExpID 0.
    const bool esportata = expId.isNull() || expId.toLong() != 0;
    m_chk[0]->setChecked(esportata);
    m_chk[0]->setEnabled(esportata);
    const Value annulla = rs.field(QStringLiteral("saAnnulla"));
    const bool era = m_chk[1]->isChecked();
    m_chk[1]->setChecked(!annulla.isNull() && annulla.toBool());
    if (era != m_chk[1]->isChecked())
        clickAnnulla();
    m_slt[DataPrec]->setEnabled(m_chk[1]->isChecked());

    setPulsantiScheda(true);
    m_salva->setEnabled(false);
    // Comes after the boxes are filled, since the main window's text is put together from their
    // contents.
    aggiornaStato();
}

// Switches the buttons that need a stored declaration: new local unit, delete and summary. They
// are off while a new one is being entered.
void SezAnag::setPulsantiScheda(bool on)
{
    for (int i : {1, 3, 4})
        m_tbb[i]->setEnabled(on);
}

// Keeps the previous date tied to its tick: without the tick the date is emptied, so the next save
// does not store one, and the box cannot be entered.
void SezAnag::clickAnnulla()
{
    if (!m_chk[1]->isChecked())
        m_slt[DataPrec]->setValue(Value::null());
    m_slt[DataPrec]->setEnabled(m_chk[1]->isChecked());
}

// Sends the current declaration to the rest of the program. The main window gets a text such as
// "Ditta - U. L.: Via Roma 5 Milano (MI)", or an empty one when the id is 0.
void SezAnag::aggiornaStato()
{
    if (frmMain) {
        if (m_idCorrente != 0)
            frmMain->setDichiarazione(m_slt[RagSoc]->Text() + QStringLiteral(" - U. L.: ") +
                                      m_slt[Via]->Text() + u' ' + m_slt[Civico]->Text() + u' ' +
                                      m_cmbCom[0]->Text() + QStringLiteral(" (") + m_slt[Prov]->Text() +
                                      u')');
        else
            frmMain->setDichiarazione(QString());
    }
    // Runs on a change of declaration. Saving the same row again leaves RifID and IntID alone; a
    // different id sets both to 0 and has the menu updated.
    if (vek->Sa1ID != m_idCorrente) {
        vek->Sa1ID = m_idCorrente;
        vek->CodiceFiscale = m_codFiscCorrente;
        vek->RifID = 0;
        vek->IntID = 0;
        if (frmMain)
            frmMain->abilitaMenu();
    }
}

// --- checks ---

void SezAnag::validaTesto(int i, bool &cancel)
{
    if (inCaricamento())
        return;
    slxText *box = m_slt[i];
    if (i == Attivita) {
        // the code is digits: a shown form "01.11.00" left in the box is read back as its digits
        const QString shown = box->Testo()->toPlainText();
        if (shown.contains(u'.'))
            box->Testo()->setPlainText(QString(shown).remove(u'.'));
    }
    bool cambiato = false;
    // Match has two results: false when the box's own rule refuses the text, and cambiato when the
    // value differs from the old one. The checks below run for a changed value, so leaving an
    // untouched box asks nothing.
    if (!box->Match(cambiato)) {
        cancel = true;
        box->SelectAll();
        return;
    }
    if (cambiato) {
        const Value v = box->Value();
        // The cases are positions in kCampi: 0 tax code, 6 and 15 the two postal codes, 9 activity
        // code, 10 staff, 11 months, 20 date of compilation. Reordering the table or the
        // enumeration means changing these numbers.
        switch (i) {
        // A new tax code replaces the whole card, so the steps have an order: check the code,
        // offer to save the present changes, then load. A refused save counts as a cancel, because
        // loading would discard what could not be stored.
        case 0: {
            if (!checkCodFisc(v, false, false)) {
                box->oldValue = Value::null(); // leaving again repeats the check
                cancel = true;
                break;
            }
            bool annulla = false;
            if (chiediSalvaModifiche(annulla, modificato(),
                                     QStringLiteral("Attenzione dati cambiati, vuoi salvarli?")))
                annulla = salvaScheda() == Salvataggio::Rifiutato;
            if (annulla) {
                // the card keeps the row it shows; leaving again asks again
                box->oldValue = Value(m_codFiscCorrente);
                cancel = true;
                break;
            }
            m_codFiscCorrente = nvlStr(v);
            // No particular row is wanted for the new code: 0 lets caricaDichiarazioni end on the
            // last one, or start a new declaration.
            m_idCorrente = 0;
            caricaDichiarazioni();
            break;
        }
        case 10:
            // The question is whether to look at the number again, so Yes keeps the focus in the
            // box and No accepts it. 99 passes without a question, 100 asks.
            if (v.toLong() > 99 && showMsg(QStringLiteral("Attenzione, verificare numero addetti."),
                                           mbstyle::YesNo + mbstyle::Question) == answer::Yes)
                cancel = true;
            break;
        case 11:
            if (v.toLong() < 1 || v.toLong() > 12) {
                msgInfo(QStringLiteral("Attenzione, mesi di attività errati."));
                box->oldValue = Value(0);
                cancel = true;
            }
            break;
        case 9:
            if (!esisteAttivita(nvlStr(v))) {
                msgInfo(QStringLiteral("Attenzione, codice Istat Attività errato."));
                box->oldValue = Value::null();
                cancel = true;
            }
            break;
        case 20:
            // Same sense as for the staff: Yes holds the focus, No accepts a date outside the
            // processing year. An empty date is left to the required check of the save.
            if (!v.isNull() && v.toDate().date().year() != vek->AnnoElaborazione() &&
                showMsg(QStringLiteral("Attenzione, verificare la data della dichiarazione."),
                        mbstyle::YesNo + mbstyle::Question) == answer::Yes)
                cancel = true;
            break;
        case 6:
        case 15:
            // An empty postal code passes; otherwise five characters are wanted, so 2010 is
            // refused. oldValue is not set back here, unlike for the activity code, and
            // controllaScheda does not test the length.
            if (!v.isNull() && nvlStr(v).size() != 5) {
                msgInfo(QStringLiteral("Attenzione, C.A.P. digitato formalmente errato."));
                cancel = true;
            }
            break;
        default:
            break;
        }
    }
    if (cancel)
        box->SelectAll();
    // A changed value counts even when a check held the focus: a value then accepted (a warning
    // answered No, a CAP kept) must still be saved, or asked about on closing.
    if (cambiato && i != 0)
        setModificato();
}

// A changed municipality overwrites the province sign and the postal code of its block, including
// a postal code typed before. Index 0 is the local unit, 1 the registered office.
void SezAnag::validaComune(int i, bool &cancel)
{
    if (inCaricamento())
        return;
    bool cambiato = false;
    if (!m_cmbCom[i]->Match(cambiato)) {
        cancel = true;
        return;
    }
    if (!cambiato)
        return;
    setModificato();
    m_slt[i == 0 ? Prov : SlProv]->setValue(Value(m_cmbCom[i]->Sigla()));
    m_slt[i == 0 ? Cap : SlCap]->setValue(Value(m_cmbCom[i]->cap()));
}

// Returns true when the field is filled, so calls can be joined with && and stop at the first
// empty one, after one message and with the focus on that field.
bool SezAnag::richiesto(QWidget *control, bool empty, const QString &message)
{
    if (!empty)
        return true;
    msgInfo(message.isEmpty() ? QStringLiteral("Attenzione, campo richiesto!") : message);
    control->setFocus();
    return false;
}

bool SezAnag::controllaScheda()
{
    auto box = [this](int i) { return richiesto(m_slt[i], m_slt[i]->isEmpty(), m_slt[i]->MsgRequired()); };
    auto picker = [this](int i) {
        // The combo's value is 0 when no municipality is chosen.
        return richiesto(m_cmbCom[i], m_cmbCom[i]->Value().toLong() == 0, m_cmbCom[i]->MsgRequired);
    };
    // A value the box's own check refuses can reach the save without the box being left (a button
    // that does not validate, then Yes to the save question): the save refuses it the same way.
    auto rifiuta = [this](int i, const QString &message) {
        if (!message.isEmpty())
            msgInfo(message);
        m_slt[i]->setFocus();
        m_slt[i]->SelectAll();
        return false;
    };
    // the tax code is written only with a new row
    if (m_idCorrente == 0 && !checkCodFisc(m_slt[CodFisc]->Value(), false, false))
        return rifiuta(CodFisc, QString());
    auto attivita = [&]() {
        return esisteAttivita(nvlStr(m_slt[Attivita]->Value())) ||
               rifiuta(Attivita, QStringLiteral("Attenzione, codice Istat Attività errato."));
    };
    auto mesi = [&]() {
        const qint32 n = m_slt[Mesi]->Value().toLong();
        return (n >= 1 && n <= 12) || rifiuta(Mesi, QStringLiteral("Attenzione, mesi di attività errati."));
    };
    // Evaluation stops at the first failure, so the user sees a single message. The order follows
    // the Tab order, and within it the emptiness test precedes the content test of the same box:
    // box(Mesi) comes before mesi().
    if (!(box(RagSoc) && picker(0) && box(Via) && box(Attivita) && attivita() && box(Addetti) && box(Mesi) &&
          mesi() && picker(1) && box(SlVia) && box(Cognome) && box(Nome) && box(DataComp)))
        return false;
    if (m_chk[1]->isChecked()) {
        QString message;
        // The compilation date is known to be filled here, since box(DataComp) passed above. Equal
        // dates are accepted: for a declaration of 10 May a previous date of 10 May passes and 11
        // May is refused.
        if (m_slt[DataPrec]->isEmpty())
            message = QStringLiteral("Attenzione, data precedente dichiarazione da annullare richiesta.");
        else if (m_slt[DataPrec]->Value().toDate().date() > m_slt[DataComp]->Value().toDate().date())
            message = QStringLiteral("Attenzione, data precedente dichiarazione > data dichiarazione.");
        if (!message.isEmpty()) {
            msgInfo(message);
            m_slt[DataPrec]->setFocus();
            return false;
        }
    }
    return true;
}

// --- save and delete ---

Salvataggio SezAnag::salvaScheda()
{
    if (!controllaScheda())
        return Salvataggio::Rifiutato;
    Recordset &rs = *m_rsAnag;
    // Taken before the write, because m_idCorrente receives the new id further down and the branch
    // after the save still needs to know.
    const bool nuova = m_idCorrente == 0;
    const bool scritto = aggiornaRiga(rs, [&]() {
        if (nuova) {
            // The row must be added before any setField, or the values would go to the row the
            // recordset stands on. The tax code and the year are set here alone, so an update
            // leaves them unchanged.
            rs.addNew();
            rs.setField(QStringLiteral("CodFisc"), m_slt[CodFisc]->Value());
            rs.setField(QStringLiteral("saAnno"), Value(vek->AnnoDichiarazione()));
            // Empty unless the declaration was copied from last year. Value k belongs to column k
            // of kAutAnnoPrec, the order in which copiaAnnoPrecedente collected them.
            for (int k = 0; k < m_autAnnoPrec.size() && k < 7; ++k)
                rs.setField(QLatin1String(kAutAnnoPrec[k]), m_autAnnoPrec[k]);
        }
        scriviCampi(rs);
        rs.setField(QStringLiteral("prvIstat"), Value(m_cmbCom[0]->istatProvincia()));
        rs.setField(QStringLiteral("comIstat"), Value(m_cmbCom[0]->istatComune()));
        rs.setField(QStringLiteral("slPrvIstat"), Value(m_cmbCom[1]->istatProvincia()));
        rs.setField(QStringLiteral("slComIstat"), Value(m_cmbCom[1]->istatComune()));
        // ExpID is written when the box is unticked, which covers a new row. When it is ticked the
        // stored number stays as it is.
        if (!m_chk[0]->isChecked())
            rs.setField(QStringLiteral("ExpID"), Value(0));
        rs.setField(QStringLiteral("saAnnulla"), Value(m_chk[1]->isChecked()));
    });
    if (!scritto)
        return Salvataggio::Rifiutato;
    if (nuova) {
        // the declaration is stored: the copy link belongs to a new declaration only
        m_labCopy->setVisible(false);
        m_autAnnoPrec.clear();
        // The id is read back from the stored row. From here on the card shows an existing
        // declaration, and another save updates it.
        m_idCorrente = rs.field(QStringLiteral("saID")).toLong();
        m_codFiscCorrente = nvlStr(m_slt[CodFisc]->Value());
        if (m_codFiscCorrente.compare(m_codFiscRs, Qt::CaseInsensitive) != 0) {
            // a copy of another firm's declaration: the navigator takes that firm's declarations
            caricaDichiarazioni();
        } else {
            aggiornaStato();
            // The new row goes to the end of the navigator: with three declarations, Max becomes 4
            // and the position 4. The other branch reads the rows again and gets its count and
            // position there.
            m_nav->setMax(m_nav->Max() + 1);
            m_nav->setValue(m_nav->Max());
            setPulsantiScheda(true);
        }
    } else {
        aggiornaStato();
    }
    mettiFuoco(m_slt[CodFisc]);
    m_salva->setEnabled(false);
    return Salvataggio::Salvato;
}

// Deletes the recordset's current row after a confirmation. If another row remains it is loaded;
// otherwise the card is emptied as a new declaration without a tax code.
void SezAnag::eliminaScheda()
{
    if (m_idCorrente == 0)
        return; // nothing saved to delete
    if (!confermaElimina(QStringLiteral("dichiarazione corrente")))
        return;
    Recordset &rs = *m_rsAnag;
    if (!scrivi(db->vekCnn, rs, [&rs]() { rs.del(); }))
        return;
    if (dopoEliminazione(m_nav, rs)) {
        caricaScheda();
    } else {
        m_nav->setValue(0);
        // Cleared before nuovaScheda, which looks the firm up by this code and would fill in the
        // data of the firm just deleted from the card.
        m_codFiscCorrente.clear();
        m_slt[CodFisc]->setValue(Value::null());
        nuovaScheda(false);
    }
    mettiFuoco(m_slt[CodFisc]);
    // Needed for the branch without rows, where nothing else has announced that the id is now 0;
    // after caricaScheda it finds the id already passed on.
    aggiornaStato();
}

// --- new and copied declarations ---

void SezAnag::indirizzo(int blocco, bool daAnagrafica)
{
    // Relies on the six boxes of a block being consecutive in SezAnag::Casella: 3 to 8 for the
    // local unit, 12 to 17 for the registered office.
    slxText *const *box =
        m_slt + (blocco == 0 ? Prov : SlProv); // sign, street, number, CAP, prefix, telephone
    if (!daAnagrafica) {
        m_cmbCom[blocco]->letValue(Value(0), Value(0));
        for (int i = 0; i < 6; ++i)
            box[i]->setValue(Value::null());
        return;
    }
    // These members of modal hold the firm found by getDitta, so this path needs a getDitta that
    // returned true.
    m_cmbCom[blocco]->letValue(modal->istatProvincia, modal->istatComune);
    box[0]->setValue(Value(m_cmbCom[blocco]->Sigla()));
    const Value *campi[5] = {&modal->via, &modal->civico, &modal->cap, &modal->prefisso, &modal->telefono};
    // Five values for boxes 1 to 5 of the block; box 0, the province sign, was taken from the
    // combo.
    for (int i = 0; i < 5; ++i)
        box[i + 1]->setValue(*campi[i]);
}

// Prepares an unsaved declaration in two ways. For a new local unit the firm's name, registered
// office, representative and dates stay as shown; otherwise they are reset, with name and
// addresses taken from the registry if the firm is found. The tax code box is not touched, so
// callers set it themselves.
void SezAnag::nuovaScheda(bool nuovaUnitaLocale)
{
    Caricamento guard(this);
    m_autAnnoPrec.clear();
    bool trovata = false;
    if (nuovaUnitaLocale) {
        m_nav->setCaption(QStringLiteral("Nuova unità locale"));
        m_labCopy->setVisible(false);
    } else {
        trovata = modal->getDitta(Value(m_codFiscCorrente));
        m_nav->setMax(0);
        m_nav->setValue(0);
        m_nav->setCaption(QStringLiteral("Nuova dichiarazione"));
        m_labCopy->setVisible(true);
        m_slt[RagSoc]->setValue(trovata ? modal->ragioneSociale : Value::null());
        indirizzo(1, trovata);
        m_slt[Cognome]->setValue(Value::null());
        m_slt[Nome]->setValue(Value::null());
        m_slt[DataComp]->setValue(Value(QDateTime::currentDateTime()));
        m_slt[DataPrec]->setValue(Value::null());
    }
    m_idCorrente = 0;
    m_slt[Rea]->setValue(Value(0));
    // For a new declaration the local unit starts with the firm's registry address, the same as
    // the registered office; for a further unit it starts empty.
    indirizzo(0, !nuovaUnitaLocale && trovata);
    m_slt[Attivita]->setValue(Value::null());
    m_slt[Addetti]->setValue(Value(0));
    // A whole year, which already satisfies the range check of the months.
    m_slt[Mesi]->setValue(Value(12));
    m_chk[0]->setChecked(false);
    m_chk[0]->setEnabled(false);
    // setChecked does not emit clicked, so the date of the cancelled declaration has to be emptied
    // by an explicit call.
    if (m_chk[1]->isChecked()) {
        m_chk[1]->setChecked(false);
        clickAnnulla();
    }
    m_slt[DataPrec]->setEnabled(false);
    setPulsantiScheda(false);
    // Last, so that a card just prepared starts with nothing to save.
    m_salva->setEnabled(false);
}

// Turns a declaration of last year into a new, unsaved one. modal->Key must still hold the choice
// made in annoPrecedente. The card is emptied first, so if the old row cannot be read the user is
// left with a blank new declaration.
void SezAnag::copiaAnnoPrecedente()
{
    Caricamento guard(this);
    // With no tax code nuovaScheda starts without the data of the firm shown until now.
    m_codFiscCorrente.clear();
    nuovaScheda(false);
    m_labCopy->setVisible(false);
    bool trovata = false;
    try {
        trovata = db->oldRsOpen(QStringLiteral("SELECT * FROM sezAnag WHERE (SaID = ?)"),
                                {Value(modal->Key.toLong())});
    } catch (const AppError &) {
        trovata = false;
    }
    if (!trovata) {
        showMsg(QStringLiteral("Errore apertura database dichiarazioni anno precedente"), mbstyle::Critical);
        return;
    }
    Recordset &rs = db->listRs;
    auto f = [&rs](const char *name) { return rs.field(QLatin1String(name)); };
    // Last year's texts enter as a pasted text would: what a box does not take is adapted to it
    // (a tab or a line break between words becomes a blank, a letter with a diacritic its plain
    // letter, letters its case; the rest removed, the excess cut) and what was changed is said.
    QStringList adattati;
    auto copia = [&](int box, const Value &v, const QString &nome) {
        // Numbers, dates and nulls go in as they are; only text is fitted to the box. A changed
        // text adds one line to the list, the field's name followed by the details.
        if (kCampi[box].tipo != C::Testo || v.isNull()) {
            m_slt[box]->setValue(v);
            return;
        }
        const TestoIncollato t = m_slt[box]->adatta(nvlStr(v));
        m_slt[box]->setValue(strToVar(t.testo()));
        if (t.adattato())
            adattati << nome + QStringLiteral(": ") + t.dettagli().join(QStringLiteral("; "));
    };
    copia(CodFisc, Value(nvlStr(f("CodFisc")).trimmed()), QStringLiteral("Codice fiscale"));
    // Read from the box and not from the old row, so the current code is the one after any
    // adaptation.
    m_codFiscCorrente = nvlStr(m_slt[CodFisc]->Value());
    // The municipality codes of last year are passed through convertiComune, which returns a pair:
    // province first, municipality second. The signs are set afterwards from the combos.
    const QPair<qint32, qint32> ul = convertiComune(f("prvIstat"), f("comIstat"));
    m_cmbCom[0]->letValue(Value(ul.first), Value(ul.second));
    const QPair<qint32, qint32> sl = convertiComune(f("slPrvIstat"), f("slComIstat"));
    m_cmbCom[1]->letValue(Value(sl.first), Value(sl.second));
    m_slt[Prov]->setValue(Value(m_cmbCom[0]->Sigla()));
    m_slt[SlProv]->setValue(Value(m_cmbCom[1]->Sigla()));
    for (const Copia &c : kCopia) {
        const Value v = f(c.column);
        // a telephone prefix of last year may have five characters: the first four are taken
        copia(c.box, c.box == PrefTel || c.box == SlPrefTel ? strToVar(nvlStr(v).left(4)) : v,
              QString::fromUtf8(c.nome));
    }
    // Has to follow nuovaScheda, which clears the list. The values wait here, without a box on
    // this card, until salvaScheda adds the row.
    for (const char *c : kAutAnnoPrec)
        m_autAnnoPrec << f(c);
    // listRs belongs to db and is shared, and f reads from it: no column of the old row can be
    // fetched after this line.
    db->listRs.close();
    // A copy can be saved as it is, without a first change by the user.
    m_salva->setEnabled(true);
    if (!adattati.isEmpty())
        showMsg(QStringLiteral("Attenzione, dati della dichiarazione dell'anno precedente adattati ai campi "
                               "della scheda:\r") +
                    adattati.join(u'\r'),
                mbstyle::Information);
    mettiFuoco(m_slt[RagSoc]);
}

// --- buttons ---

void SezAnag::nuovaDichiarazione()
{
    if (!askSave())
        return;
    // Both the variable and the box are emptied: nuovaScheda looks the firm up by the first and
    // leaves the second alone.
    m_codFiscCorrente.clear();
    m_slt[CodFisc]->setValue(Value::null());
    nuovaScheda(false);
    mettiFuoco(m_slt[CodFisc]);
}

void SezAnag::nuovaUnitaLocale()
{
    if (!askSave())
        return;
    // The tax code and m_rsAnag stay, so salvaScheda adds the unit to the same set of rows and
    // extends the navigator by one.
    nuovaScheda(true);
    mettiFuoco(m_slt[RagSoc]);
}

void SezAnag::annoPrecedente()
{
    // The choice comes before the question about saving, so leaving the list without choosing
    // changes nothing on the card.
    if (!modal->showDichiarazioni(-1, m_codFiscCorrente))
        return;
    if (!askSave())
        return;
    copiaAnnoPrecedente();
}

void SezAnag::riepilogo()
{
    mostraDialogo(QStringLiteral("SA2"));
}

void SezAnag::listaDichiarazioni()
{
    const bool scelta = modal->showDichiarazioni(m_idCorrente, m_codFiscCorrente);
    // Choosing the declaration already shown reloads nothing and keeps its unsaved changes. For
    // another one askSave must agree before the id and the tax code are replaced.
    if (scelta && modal->Key.toLong() != m_idCorrente && askSave()) {
        m_codFiscCorrente = nvlStr(modal->Codice);
        m_idCorrente = modal->Key.toLong();
        caricaDichiarazioni();
    }
    fuocoDopoScelta(scelta, m_slt[CodFisc], m_tbb[6]);
}

void SezAnag::listaAnagrafiche()
{
    const bool scelta = modal->showDitte(Value(m_codFiscCorrente));
    if (scelta && nvlStr(modal->CodiceFiscale) != m_codFiscCorrente && askSave()) {
        m_codFiscCorrente = nvlStr(modal->CodiceFiscale);
        // Set here because a firm without declarations leads to nuovaScheda, which does not fill
        // this box.
        m_slt[CodFisc]->setValue(Value(m_codFiscCorrente));
        caricaDichiarazioni();
        m_labCopy->setVisible(false);
    }
    fuocoDopoScelta(scelta, m_slt[CodFisc], m_tbb[7]);
}

void SezAnag::listaAttivita()
{
    // Without a tax code there is no declaration to give an activity to, and the list does not
    // open.
    if (m_slt[CodFisc]->isEmpty())
        return;
    const QString shown = nvlStr(m_slt[Attivita]->Value());
    const bool scelta = modal->showAttEco(shown);
    if (scelta && nvlStr(modal->Key) != shown) {
        // A value set by code does not pass through validaTesto, so the change is marked by hand;
        // choosing the same code again marks nothing.
        m_slt[Attivita]->setValue(Value(nvlStr(modal->Key)));
        setModificato();
    }
    fuocoDopoScelta(scelta, m_slt[Attivita], m_tbb[8]);
}

void SezAnag::copiaUnitaLocale()
{
    // Copies the local unit's address to the registered office: the combo first, then boxes 3 to 8
    // to 12 to 17, sign to sign and telephone to telephone. The distance of 9 holds as long as
    // both blocks keep the same order.
    m_cmbCom[1]->setValue(m_cmbCom[0]->Value());
    for (int i = 3; i <= 8; ++i)
        m_slt[i + 9]->setValue(m_slt[i]->Value());
    // pressed from the keyboard: the office is filled, the keys go on to the field after it
    if (m_labCopy->hasFocus())
        mettiFuoco(m_slt[Cognome]);
}
