/*
 * Runs a dialog that lists the firms of the Ditte table and lets the user choose, correct or
 * delete one. The list and the edit panel share one area and take turns being visible; while the
 * panel is open, the toolbar commands on the list are disabled and m_rs holds the record being
 * edited. The Validate signals of the boxes enable the panel's save button, and its enabled state
 * serves as the mark of unsaved edits when the panel or the form closes. The caller's modal object
 * names the firm to select at the start and receives the one chosen.
 */
#include "Anagrafiche.h"

#include "CampoInCorso.h"
#include "CardForm.h"
#include "Fonts.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "NullValues.h"
#include "ListBand.h"
#include "Recordset.h"
#include "comboCom.h"
#include "dbClass.h"
#include "fndBar.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "tbButton.h"
#include "ReturnKey.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QTreeWidget>

// Outlives the dialog: formUnload stores the search text here and the next formLoad puts it back.
QString Anagrafiche::testoRicerca;

namespace {

// With these sizes the shared area starts at (6, 42) and measures 748 by 422.
constexpr int kLarghezzaAnagrafiche = 760;
constexpr int kAltezzaAnagrafiche = 470;
constexpr int kBandaAnagrafiche = 36;
// the list and the edit panel share this area below the toolbar band
const QRect kArea(6, kBandaAnagrafiche + 6, kLarghezzaAnagrafiche - 12,
                  kAltezzaAnagrafiche - kBandaAnagrafiche - 12);

// List columns.
constexpr int kColCodFisc = 0;
// The column numbers must follow both the headers given to preparaListView and the order of the
// cells in formLoad. The tax code column is also the key that choosing, editing and deleting read
// back from the row.
constexpr int kColRagSoc = 1;
constexpr int kColUbicazione = 2;
constexpr int kColComune = 3;
constexpr int kColProv = 4;

// Text boxes of the edit panel: caption, the Ditte column each one shows and writes (none for the tax
// code, which is shown only, and for the province sign), length, character set, and place in the
// panel (caption in the left or the right column, box left, top and width).
struct Campo
{
    // Null where the box shares the caption of the entry before it, so the first entry must have
    // one.
    const char *label;
    const char *column;
    int maxLength;
    int characters;
    // Moves the caption only; x already places the box.
    bool right;
    int x, y, w;
};
constexpr int kLeftX = 218, kRightX = 606;
// Entry i describes box m_slt[i], so the order here must match the box indexes. The tax code stays
// first, because the loops that load and save the columns start at RagSoc.
const Campo kCampiAnagrafica[Anagrafiche::NumeroCaselle] = {
    {"Codice fiscale:", nullptr, 16, 58, false, kLeftX, 56, 180},
    {"Ragione sociale:", "RagSoc", 60, 58, false, kLeftX, 92, 480},
    {"Via:", "Via", 30, 58, false, kLeftX, 128, 300},
    {"Civico:", "Civico", 6, 58, true, kRightX, 128, 80},
    {"Prov.:", nullptr, 2, 58, true, kRightX, 164, 40},
    {"Prefisso e n° telefonico:", "prefTel", 5, 56, false, kLeftX, 236, 70},
    {nullptr, "telefono", 10, 56, false, kLeftX + 76, 236, 130},
    {"CAP:", "CAP", 5, 58, false, kLeftX, 200, 70}};

// Without a main window the buttons get a null pixmap.
QPixmap img16(int i)
{
    return frmMain ? frmMain->img16(i) : QPixmap();
}

// "Via, Civico" as the list shows it when it is loaded from the table.
QString ubicazione(const Value &via, const Value &civico)
{
    // A null number gives the street alone; "Via Roma" and "12" give "Via Roma, 12".
    if (civico.isNull())
        return nvlStr(via);
    return nvlStr(via) + QStringLiteral(", ") + nvlStr(civico);
}

// The caption of the box that shows a Ditte column, as a clash names it ("Ragione sociale"); the
// municipality's codes are its picker's.
QString etichettaDellaColonna(const QString &colonna)
{
    if (colonna.compare(QLatin1String("prvIstat"), Qt::CaseInsensitive) == 0 ||
        colonna.compare(QLatin1String("comIstat"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Comune");
    for (int i = Anagrafiche::NumeroCaselle - 1; i >= 0; --i) {
        const Campo &c = kCampiAnagrafica[i];
        if (!c.column || colonna.compare(QLatin1String(c.column), Qt::CaseInsensitive) != 0)
            continue;
        // the phone number's box has no caption of its own: it is the prefix's
        const char *label = c.label ? c.label : kCampiAnagrafica[i - 1].label;
        // For "telefono" the label comes from the entry before it, and without its colon the
        // result is "Prefisso e n° telefonico".
        QString testo = QString::fromUtf8(label);
        if (testo.endsWith(u':'))
            testo.chop(1);
        return testo;
    }
    return QString();
}

} // namespace

Anagrafiche::Anagrafiche(QWidget *parent) : VekDialog(parent)
{
    fixedDialog(QStringLiteral("Anagrafiche"), kLarghezzaAnagrafiche, kAltezzaAnagrafiche);
    const QFont formFont = windowsFont(QStringLiteral("Verdana"), 9.75);
    setFont(formFont);

    m_sll = new slxLabel(this);
    m_sll->setAppearance(2);
    m_sll->setGeometry(0, 0, kLarghezzaAnagrafiche, kBandaAnagrafiche);
    const char *captions[4] = {"Seleziona", "Modifica", "Elimina", "Chiudi"};
    const int pictures[4] = {9, 10, 7, 2};
    for (int i = 0; i < 4; ++i) {
        m_tbb[i] = new tbButton(m_sll);
        m_tbb[i]->setCaption(QString::fromLatin1(captions[i]));
        m_tbb[i]->setPicture(img16(pictures[i]));
        // The first three buttons stand at x = 4, 106 and 208 and the last at 656, against the
        // right edge; the search bar fits between them, from 316 to 636.
        m_tbb[i]->setGeometry(i < 3 ? 4 + i * 102 : kLarghezzaAnagrafiche - 104, 4, 100,
                              kBandaAnagrafiche - 8);
        connect(m_tbb[i], &tbButton::Click, this, [this, i]() {
            switch (i) {
            case 0:
                confermaScelta();
                break;
            case 1:
                setProperty("HelpContextID", 84);
                apriModifica();
                break;
            case 2:
                eliminaDitta();
                break;
            default:
                unload(unloadmode::FormCode);
            }
        });
    }
    m_fb = new fndBar(m_sll);
    m_fb->setGeometry(316, 4, 320, kBandaAnagrafiche - 8);

    m_lv = new QTreeWidget(this);
    lists::preparaListView(m_lv, {{"Codice fiscale", 0, 2700},
                                  {"Ragione sociale", 0, 0},
                                  {"Ubicazione", 0, 4620},
                                  {"Comune", 0, 4620},
                                  {"Prov.", 2, 900}});
    m_lv->setGeometry(kArea);
    CardForm::collegaRicerca(m_fb, m_lv, kColRagSoc);
    // The filter sees F2 and Return before the tree handles them itself.
    m_lv->installEventFilter(this);
    connect(m_lv, &QTreeWidget::itemDoubleClicked, this, [this]() {
        // The first toolbar button says whether choosing is allowed, and Return in eventFilter
        // asks it too, so both ways agree with "Seleziona".
        if (m_tbb[0]->Enabled())
            confermaScelta();
    });

    m_sllEdit = new slxLabel(this);
    m_sllEdit->setCaption(QStringLiteral("Modifica anagrafica ditta"));
    m_sllEdit->setFont(windowsFont(QStringLiteral("Verdana"), 12, true));
    m_sllEdit->setAppearance(6);
    m_sllEdit->setMarginX(12);
    m_sllEdit->setMarginY(10);
    m_sllEdit->setGeometry(kArea);
    // Hidden explicitly, or the panel would appear over the list together with the dialog;
    // apriModifica shows it.
    m_sllEdit->setVisible(false);

    // The captions are not kept in a member: the panel is their parent and deletes them.
    auto etichetta = [&](const char *text, bool right, int y) {
        auto *l = new slxLabel(m_sllEdit);
        l->setFont(formFont);
        l->setCaption(QString::fromUtf8(text));
        l->setAlignment(1);
        l->setGeometry(right ? 530 : 12, y, right ? 70 : 200, 26);
    };
    for (int i = 0; i < NumeroCaselle; ++i) {
        const Campo &c = kCampiAnagrafica[i];
        if (c.label)
            etichetta(c.label, c.right, c.y);
        m_slt[i] = new slxText(m_sllEdit);
        m_slt[i]->setFont(formFont);
        m_slt[i]->setMaxLength(c.maxLength);
        m_slt[i]->setCharacters(c.characters);
        m_slt[i]->setAppearance(5);
        m_slt[i]->setGeometry(c.x, c.y, c.w, 26);
    }
    // The municipality has no entry among the boxes, since it is a picker that stands for two
    // columns, so its caption is placed by hand.
    etichetta("Comune:", false, 164);
    m_cmbCom = new comboCom(m_sllEdit);
    // The form can be constructed with no database; loading it needs one.
    m_cmbCom->setConnection(db ? &db->vekCnn : nullptr);
    m_cmbCom->setFont(formFont);
    m_cmbCom->setGeometry(kLeftX, 164, 300, 26);
    // The tax code is the key by which the record is found, and the province sign follows the
    // municipality picker, so neither is typed.
    m_slt[CodFisc]->setLocked(true);
    m_slt[Prov]->setLocked(true);
    m_slt[Prov]->setAlignment(2);
    m_slt[RagSoc]->setRequired(1);
    m_slt[RagSoc]->setMsgRequired(QStringLiteral("Attenzione, campo Ragione sociale richiesto."));

    const char *buttons[2] = {"Salva", "Chiudi"};
    const int buttonPictures[2] = {6, 2};
    for (int i = 0; i < 2; ++i) {
        m_slb[i] = new slxButton(m_sllEdit);
        m_slb[i]->setFont(formFont);
        m_slb[i]->setCaption(QString::fromLatin1(buttons[i]));
        m_slb[i]->setPicture(img16(buttonPictures[i]));
        // In the 748 by 422 panel the two buttons land at x = 480 and 610, y = 374.
        m_slb[i]->setGeometry(kArea.width() - 268 + i * 130, kArea.height() - 48, 124, 32);
    }
    connect(m_slb[0], &slxButton::Click, this, [this]() { salvaAnagrafica(); });
    connect(m_slb[1], &slxButton::Click, this, [this]() {
        setProperty("HelpContextID", 83);
        chiudiModifica();
    });

    // The chain follows the places on the panel, not the index order: the CAP box is the last
    // entry but stands above the phone boxes.
    setTabOrder(m_slt[RagSoc], m_slt[Via]);
    setTabOrder(m_slt[Via], m_slt[Civico]);
    setTabOrder(m_slt[Civico], m_cmbCom);
    setTabOrder(m_cmbCom, m_slt[Cap]);
    setTabOrder(m_slt[Cap], m_slt[PrefTel]);
    setTabOrder(m_slt[PrefTel], m_slt[Telefono]);
    setTabOrder(m_slt[Telefono], m_slb[0]);
    setTabOrder(m_slb[0], m_slb[1]);
    // Indexes 0 and 4 are left out because the tax code and the province sign are locked.
    for (int i : {1, 2, 3, 5, 6, 7})
        connect(m_slt[i], &slxText::Validate, this, [this, i](bool &cancel) { validaTesto(i, cancel); });
    connect(m_cmbCom, &comboCom::Validate, this, [this](bool &cancel) { validaComune(cancel); });

    // Esc leaves the edit panel as its "Chiudi" does, and the list as the toolbar's "Chiudi": the
    // toolbar takes no focus, and without it a keyboard user could not leave the registry
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With this context the key works while the focus is in the dialog or its child widgets, but
    // not in a separate window opened over it.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this]() {
        if (m_sllEdit->isVisible())
            m_slb[1]->Click();
        else if (m_tbb[3]->Enabled())
            unload(unloadmode::FormCode);
    });
}

Anagrafiche::~Anagrafiche() = default;

void Anagrafiche::formLoad()
{
    setClessidra(true);
    m_fb->setText(testoRicerca);
    // On entry Key names the firm to start from; confermaScelta later overwrites it with the firm
    // chosen.
    const QString preselect = nvlStr(modal->Key);

    // The left joins keep a firm in the list when its province or municipality is missing. A
    // municipality is matched by both codes, its own and the province's.
    auto rs = db->vekRs(QStringLiteral(
        "SELECT Ditte.CodFisc, Ditte.RagSoc, Ditte.Via, Ditte.Civico, Comuni.comDesc, Province.prvSigla "
        "FROM (Ditte LEFT JOIN Province ON Ditte.prvIstat = Province.prvIstat) LEFT JOIN Comuni ON "
        "(Ditte.comIstat = Comuni.comIstat) AND (Ditte.prvIstat = Comuni.prvIstat) ORDER BY Ditte.RagSoc"));
    QTreeWidgetItem *found = nullptr;
    for (; !rs->eof(); rs->moveNext()) {
        const QString codFisc = nvlStr(rs->field(0));
        QTreeWidgetItem *item =
            lists::aggiungiRiga(m_lv, {codFisc, nvlStr(rs->field(1)), ubicazione(rs->field(2), rs->field(3)),
                                       nvlStr(rs->field(4)), nvlStr(rs->field(5))});
        // an exact comparison: a tax code that differs only in letter case is another code
        if (!preselect.isEmpty() && codFisc == preselect)
            found = item;
    }
    rs->close();
    adattaColonna(m_lv, kColRagSoc + 1, 0, false, 2);
    // without a match the first row is the selected one, as the list control itself would have it
    lists::rendiCorrente(m_lv, found ? found : m_lv->topLevelItem(0));

    // Called once the rows are in, because the row count decides whether the commands are enabled.
    abilitaComandi();
    setProperty("HelpContextID", 83);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    setClessidra(false);
}

// Setting cancel keeps the form open. isVisibleTo(this) tells whether the panel is open even while
// the dialog itself is hidden, when isVisible would answer no.
void Anagrafiche::formQueryUnload(bool &cancel, int reason)
{
    // Closed while a firm is being corrected (the toolbar's "Chiudi", the close box): the field being
    // typed into counts, and a change is asked about as the panel's own "Chiudi" asks.
    if (!m_sllEdit->isVisibleTo(this) || qint16(reason + chiusuraInCorso) >= 2)
        return;
    // Comes before the question, because accepting the field can enable the save button, on which
    // the question depends. A refused field stops the closing.
    if (!CampoInCorso::prendi(this)) {
        cancel = true;
        return;
    }
    // A refused save cancels the closing, so the edits stay on screen.
    if (chiediSalva(cancel, reason, m_slb[0]->Enabled(),
                    QStringLiteral("Attenzione dati cambiati, vuoi salvarli?")))
        cancel = salvaAnagrafica() == Salvataggio::Rifiutato;
}

void Anagrafiche::formUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    testoRicerca = m_fb->Text();
    // The record is still open here when the dialog is closed straight from the edit panel;
    // otherwise chiudiModifica has released it.
    m_rs.reset();
}

bool Anagrafiche::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lv && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        if (m_lv->topLevelItemCount() > 0)
            apriModifica();
        // Consumed even with an empty list, so the tree never acts on F2 itself.
        return true;
    }
    // Return on a firm chooses it, as "Seleziona" and a double click do
    if (watched == m_lv && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (returnkey::isKey(key) &&
            returnkey::move(returnkey::Control::ChoiceList) == returnkey::Move::Choose) {
            if (m_tbb[0]->Enabled())
                confermaScelta();
            // Consumed even when choosing is disabled, so the key goes no further.
            return true;
        }
    }
    return VekDialog::eventFilter(watched, event);
}

// "Chiudi", the fourth button, is not touched: the dialog can still be left with an empty list or
// an open panel.
void Anagrafiche::abilitaToolbar(bool on)
{
    for (int i = 0; i < 3; ++i)
        m_tbb[i]->setEnabled(on);
    m_fb->setEnabled(on);
}

void Anagrafiche::abilitaComandi()
{
    const bool on = m_lv->topLevelItemCount() > 0;
    // The first button stands for the whole group, which abilitaToolbar switches together, so
    // nothing is done when the state is already right.
    if (m_tbb[0]->Enabled() != on)
        abilitaToolbar(on);
}

void Anagrafiche::confermaScelta()
{
    QTreeWidgetItem *item = m_lv->currentItem();
    if (!item)
        return;
    // The result is set before unloading, so it is in place for the caller when the form closes.
    // With no current row the function has returned already, leaving modal untouched and the
    // dialog open.
    modal->Status = true;
    modal->Key = Value(item->text(kColCodFisc));
    unload(unloadmode::FormCode);
}

void Anagrafiche::apriModifica()
{
    QTreeWidgetItem *item = m_lv->currentItem();
    if (!item)
        return;
    // The record is read again by its key, because the list holds joined descriptions instead of
    // codes and the save needs a record to write to. Optimistic locking holds no lock while the
    // user types, so a clash shows up only at the save.
    m_rs = db->vekRs(QStringLiteral("SELECT * FROM Ditte WHERE (CodFisc = ?)"),
                     Recordset::LockType::Optimistic, {Value(item->text(kColCodFisc))});
    if (m_rs->eof()) {
        // the list showed it as read: another copy of the program deleted it since, and an empty
        // panel would save nowhere
        m_rs.reset();
        showMsg(QStringLiteral("Attenzione, la ditta %1 (codice fiscale %2) non è più presente "
                               "nell'anagrafica: è stata eliminata da un'altra finestra del programma o da "
                               "un altro utente.")
                    .arg(item->text(kColRagSoc), item->text(kColCodFisc)),
                mbstyle::Exclamation);
        togliRiga(item);
        return;
    }
    // The panel opens with no unsaved edits, and a button left enabled would make closing ask
    // about changes nobody made.
    m_slb[0]->setEnabled(false);
    abilitaToolbar(false);
    m_sllEdit->setVisible(true);
    m_lv->setVisible(false);

    // Set apart from the loop because its entry names no column, which also keeps the save from
    // writing the key.
    m_slt[CodFisc]->setValue(m_rs->field(QStringLiteral("CodFisc")));
    for (int i = RagSoc; i < NumeroCaselle; ++i)
        if (kCampiAnagrafica[i].column)
            m_slt[i]->setValue(m_rs->field(QLatin1String(kCampiAnagrafica[i].column)));
    m_cmbCom->letValue(m_rs->field(QStringLiteral("prvIstat")), m_rs->field(QStringLiteral("comIstat")));
    // The sign is read from the picker, so the picker must have received its codes first.
    m_slt[Prov]->setValue(Value(m_cmbCom->Sigla()));
    m_slt[RagSoc]->setFocus();
}

// Leaving the panel moves the focus out of a hidden box: only a visible panel checks its fields.
void Anagrafiche::validaTesto(int i, bool &cancel)
{
    if (!m_sllEdit->isVisible())
        return;
    bool modificato = false;
    // A false result refuses the text and cancel passes the refusal back; modificato separately
    // reports an accepted change.
    if (!m_slt[i]->Match(modificato)) {
        cancel = true;
        return;
    }
    // Validation only ever enables the button: switching it off for an unchanged box would hide a
    // change made in another.
    if (modificato)
        m_slb[0]->setEnabled(true);
}

void Anagrafiche::validaComune(bool &cancel)
{
    if (!m_sllEdit->isVisible())
        return;
    bool modificato = false;
    if (!m_cmbCom->Match(modificato)) {
        cancel = true;
        return;
    }
    // Without this return, merely passing through the picker would replace a CAP typed by hand
    // with the picker's own.
    if (!modificato)
        return;
    m_slt[Prov]->setValue(Value(m_cmbCom->Sigla()));
    m_slt[Cap]->setValue(Value(m_cmbCom->cap()));
    m_slb[0]->setEnabled(true);
}

// Saves the panel into the open record and then into the list row. Both "Salva" and the closing
// paths come here, and the closing paths stay open on Rifiutato.
Salvataggio Anagrafiche::salvaAnagrafica()
{
    // Checked at the save as well, because a box the user never entered has not been validated.
    if (m_slt[RagSoc]->Value().isNull()) {
        msgInfo(m_slt[RagSoc]->MsgRequired());
        m_slt[RagSoc]->setFocus();
        return Salvataggio::Rifiutato;
    }
    // a row gone meanwhile, changed by another copy or refused by the database: the error is shown, in
    // words that name the firm's fields, and the edits stay
    NomiConflitto nomi;
    nomi.ditta = true;
    nomi.campo = [](const QString &colonna) { return etichettaDellaColonna(colonna); };
    const bool scritto = CardForm::aggiornaRigaDi(
        *m_rs,
        [this]() {
            Recordset &rs = *m_rs;
            // Entries without a column are skipped, so neither the tax code nor the province sign
            // is written.
            for (int i = RagSoc; i < NumeroCaselle; ++i)
                if (kCampiAnagrafica[i].column)
                    rs[QLatin1String(kCampiAnagrafica[i].column)] = m_slt[i]->Value();
            // The two codes are written together, since formLoad finds the municipality's name
            // only when both match.
            rs[QStringLiteral("prvIstat")] = Value(m_cmbCom->istatProvincia());
            rs[QStringLiteral("comIstat")] = Value(m_cmbCom->istatComune());
        },
        nomi);
    if (!scritto)
        return Salvataggio::Rifiutato;

    // The list is not read again; its row takes the new texts from the panel. The current row is
    // still the edited firm, because the list is hidden and its commands are disabled while the
    // panel is open.
    if (QTreeWidgetItem *item = m_lv->currentItem()) {
        const QString via = m_slt[Via]->Text();
        const QString civico = m_slt[Civico]->Text();
        item->setText(kColRagSoc, m_slt[RagSoc]->Text());
        // "Via Roma" and "12" give "Via Roma, 12", an empty number leaves "Via Roma", and an empty
        // street leaves the cell empty.
        item->setText(kColUbicazione, via.isEmpty()      ? QString()
                                      : civico.isEmpty() ? via
                                                         : via + QStringLiteral(", ") + civico);
        item->setText(kColComune, m_cmbCom->Text());
        item->setText(kColProv, m_cmbCom->Sigla());
    }
    // The panel stays open after a save, and with the button off its closing finds no changes to
    // ask about.
    m_slb[0]->setEnabled(false);
    return Salvataggio::Salvato;
}

void Anagrafiche::chiudiModifica()
{
    bool annulla = false;
    if (chiediSalvaModifiche(annulla, m_slb[0]->Enabled(),
                             QStringLiteral("Attenzione dati cambiati, vuoi salvarli?"))) {
        // a refused save keeps the panel open with the edits
        if (salvaAnagrafica() == Salvataggio::Rifiutato)
            return;
    }
    // When annulla is set the panel stays as it is. Otherwise closing goes on, and edits that were
    // not saved are dropped, since they exist only in the boxes.
    if (annulla)
        return;
    abilitaToolbar(true);
    // Hidden before the list takes the focus: the validation functions ignore a hidden panel, so a
    // box losing the focus cannot refuse the closing.
    m_sllEdit->setVisible(false);
    m_lv->setVisible(true);
    m_lv->setFocus();
    m_rs.reset();
}

void Anagrafiche::eliminaDitta()
{
    QTreeWidgetItem *item = m_lv->currentItem();
    if (!item)
        return;
    if (!confermaElimina(QStringLiteral("ditta: ") + item->text(kColRagSoc)))
        return;
    // The row leaves the list only after the database has carried out the delete; on failure it
    // stays.
    if (!db->Execute(QStringLiteral("DELETE FROM Ditte WHERE (CodFisc = ?)"),
                     {Value(item->text(kColCodFisc))}))
        return;
    togliRiga(item);
}

// Removes a row and picks the next current one. The item is deleted here, so the caller must not
// use it afterwards.
void Anagrafiche::togliRiga(QTreeWidgetItem *item)
{
    // The position is taken before the removal, as it is needed afterwards to choose the
    // neighbour.
    const int index = m_lv->indexOfTopLevelItem(item);
    // takeTopLevelItem hands ownership to the caller, so the item must be deleted explicitly.
    delete m_lv->takeTopLevelItem(index);
    if (m_lv->topLevelItemCount() == 0) {
        abilitaComandi();
        return;
    }
    // The row that moved up into the gap becomes current, or the new last row if the last one
    // went. Of five rows, removing index 1 selects the new index 1, and removing index 4 selects
    // index 3.
    lists::rendiCorrente(m_lv, m_lv->topLevelItem(std::min(index, m_lv->topLevelItemCount() - 1)));
}
