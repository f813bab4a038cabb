/*
 * Edits the one row of Setup through a recordset that stays open from formLoad to formUnload. The
 * validation handlers react to each changed field and enable "Registra", whose enabled state
 * doubles as the mark of unsaved changes: salva clears it and formQueryUnload reads it to decide
 * whether to ask. When Setup is empty the boxes are filled from last year's database, and the row
 * is added at the first save. On closing, formUnload either ends normally or leaves the way open
 * for the import of last year's firms.
 */
#include "Registra.h"

#include "CampoInCorso.h"
#include "CodFisc.h"
#include "Fonts.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "NullValues.h"
#include "KeyQueue.h"
#include "Logo.h"
#include "Recordset.h"
#include "comboCom.h"
#include "dbClass.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"
#include "ReturnKey.h"

#include <QCheckBox>
#include <QKeyEvent>

namespace {

// Describes one text box. The table below must keep the order of the enum Casella, because the
// same index reaches both the table and m_slt.
struct Field
{
    // Null when the box shares the caption of the one before it, as the telephone number does with
    // its prefix.
    const char *label;
    // Null for a box that has no column in Setup: the province is neither read from it nor written
    // to it, but derived from the municipality.
    const char *column;
    int maxLength;
    int characters;
};

// Text boxes 0..8: label, column of Setup, length, character set.
const Field kFields[9] = {{"Codice fiscale:", "codFisc", 16, 10},
                          {"Nome o ragione sociale:", "ragSoc", 60, 58},
                          {"Prov.:", nullptr, 2, 58},
                          {"Via:", "via", 30, 58},
                          {"Civico:", "civico", 6, 58},
                          {"C.A.P.:", "cap", 5, 58},
                          {"Prefisso e N° telefonico:", "prefTel", 5, 58},
                          {nullptr, "telefono", 10, 58},
                          {"E-Mail:", "email", 60, 58}};

// Text is read as UTF-8 because a caption may hold characters outside ASCII, such as the degree
// sign in "N°".
slxLabel *caption(QWidget *parent, const char *text, int x, int y, int w)
{
    auto *l = new slxLabel(parent);
    l->setCaption(QString::fromUtf8(text));
    l->setAlignment(1);
    l->setGeometry(x, y, w, 26);
    return l;
}

} // namespace

Registra::Registra(QWidget *parent) : VekDialog(parent)
{
    fixedDialog(QStringLiteral("Registrazione dati utente"), 680, 330);
    setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));

    const int lx = 8, lw = 200, fx = 214;
    int y = 14;
    // The index picks both the limits in kFields and the slot in m_slt, so a box cannot get the
    // limits of another.
    auto addText = [&](int i, int x, int w, int top) {
        m_slt[i] = new slxText(this);
        m_slt[i]->setMaxLength(kFields[i].maxLength);
        m_slt[i]->setCharacters(kFields[i].characters);
        m_slt[i]->setAppearance(5);
        m_slt[i]->setGeometry(x, top, w, 26);
    };
    caption(this, kFields[0].label, lx, y, lw);
    addText(0, fx, 180, y);
    y += 34;
    caption(this, kFields[1].label, lx, y, lw);
    addText(1, fx, 432, y);
    y += 34;
    caption(this, "Comune:", lx, y, lw);
    m_cmbCom = new comboCom(this);
    m_cmbCom->setConnection(db ? &db->vekCnn : nullptr);
    m_cmbCom->setGeometry(fx, y, 300, 26);
    caption(this, kFields[2].label, fx + 306, y, 70);
    addText(2, fx + 382, 50, y);
    // The province is locked and follows the municipality chosen in the combo.
    m_slt[Prov]->setLocked(true);
    m_slt[Prov]->setAlignment(2);
    m_slt[Prov]->setCausesValidation(true);
    y += 34;
    caption(this, kFields[3].label, lx, y, lw);
    addText(3, fx, 300, y);
    caption(this, kFields[4].label, fx + 306, y, 70);
    addText(4, fx + 382, 64, y);
    y += 34;
    caption(this, kFields[5].label, lx, y, lw);
    addText(5, fx, 70, y);
    y += 34;
    caption(this, kFields[6].label, lx, y, lw);
    addText(6, fx, 70, y);
    addText(7, fx + 76, 130, y);
    y += 34;
    caption(this, kFields[8].label, lx, y, lw);
    addText(8, fx, 432, y);
    y += 40;
    m_chkImport = new QCheckBox(QStringLiteral("Importa anagrafiche anno precedente"), this);
    m_chkImport->setGeometry(fx, y, 414, 24);
    // Stays hidden unless formLoad finds a first registration with last year's database open.
    m_chkImport->setVisible(false);
    returnkey::watch(m_chkImport, returnkey::Control::CheckOrOption);

    // The messages set here are also the ones salva shows when it finds the field empty.
    m_slt[CodFisc]->setRequired(1);
    m_slt[CodFisc]->setMsgRequired(QStringLiteral("Attenzione, campo Codice fiscale richiesto."));
    m_slt[RagSoc]->setRequired(1);
    m_slt[RagSoc]->setMsgRequired(QStringLiteral("Attenzione, campo Nome o Ragione sociale richiesto."));
    m_cmbCom->Required = 1;
    m_cmbCom->MsgRequired = QStringLiteral("Attenzione, campo Comune richiesto.");

    m_slb[RegistraDati] = new slxButton(this);
    m_slb[RegistraDati]->setCaption(QStringLiteral("Registra"));
    m_slb[RegistraDati]->setGeometry(416, 288, 124, 32);
    m_slb[Chiudi] = new slxButton(this);
    m_slb[Chiudi]->setCaption(QStringLiteral("Chiudi"));
    m_slb[Chiudi]->setGeometry(546, 288, 124, 32);
    // Leaving must be possible from a field that does not pass its check; formQueryUnload deals
    // with the value being typed.
    m_slb[Chiudi]->setCausesValidation(false);
    if (frmMain) {
        m_slb[RegistraDati]->setPicture(frmMain->img16(3));
        m_slb[Chiudi]->setPicture(frmMain->img16(2));
    }
    // Disabled means nothing to save; the validation handlers enable it at the first real change.
    m_slb[RegistraDati]->setEnabled(false);
    // Each call links one pair, so the chain must be given in order. The locked province box is
    // left out of it.
    setTabOrder(m_slt[CodFisc], m_slt[RagSoc]);
    setTabOrder(m_slt[RagSoc], m_cmbCom);
    setTabOrder(m_cmbCom, m_slt[Via]);
    setTabOrder(m_slt[Via], m_slt[Civico]);
    setTabOrder(m_slt[Civico], m_slt[Cap]);
    setTabOrder(m_slt[Cap], m_slt[PrefTel]);
    setTabOrder(m_slt[PrefTel], m_slt[Telefono]);
    setTabOrder(m_slt[Telefono], m_slt[Email]);
    setTabOrder(m_slt[Email], m_chkImport);
    setTabOrder(m_chkImport, m_slb[RegistraDati]);
    setTabOrder(m_slb[RegistraDati], m_slb[Chiudi]);

    for (int i = 0; i < 9; ++i) {
        // The province has no handler of its own: validaComune writes it.
        if (i == 2)
            continue;
        connect(m_slt[i], &slxText::Validate, this, [this, i](bool &cancel) { validaTesto(i, cancel); });
    }
    connect(m_cmbCom, &comboCom::Validate, this, [this](bool &cancel) { validaComune(cancel); });
    connect(m_slb[RegistraDati], &slxButton::Click, this, [this]() { salva(); });
    connect(m_slb[Chiudi], &slxButton::Click, this, [this]() { unload(unloadmode::FormCode); });
    setCancelButton(m_slb[Chiudi], [this]() { m_slb[Chiudi]->click(); });
}

// Defined here, where Recordset is a complete type: the header only declares it, and the
// unique_ptr needs the full type to destroy it.
Registra::~Registra() = default;

// Fills the form from the current row of rs, so the caller must make sure there is one. It serves
// both this year's Setup and last year's.
void Registra::riempi(Recordset &rs)
{
    for (int i = 0; i < 9; ++i) {
        if (!kFields[i].column)
            continue;
        m_slt[i]->setValue(rs.field(QLatin1String(kFields[i].column)));
        // The loaded value is also recorded as the old one, so that it is the starting point for
        // telling later changes.
        m_slt[i]->oldValue = m_slt[i]->Value();
    }
    m_cmbCom->letValue(rs.field(QStringLiteral("prvIstat")), rs.field(QStringLiteral("comIstat")));
    // Must follow letValue, since the province shown is that of the municipality just set.
    m_slt[Prov]->setValue(Value(m_cmbCom->Sigla()));
}

void Registra::formLoad()
{
    finestraCorrente = 103;
    m_wasHourglass = setClessidra(true);
    // Opened with optimistic locking because salva writes through this same recordset, and
    // formUnload still counts its rows.
    m_rs = db->vekRs(QStringLiteral("SELECT * FROM Setup"), Recordset::LockType::Optimistic);
    if (!m_rs->eof()) {
        riempi(*m_rs);
    } else {
        m_chkImport->setVisible(db->oldDbOpened());
        // Last year's row only fills the boxes; m_rs stays without a row until salva adds one. The
        // shared db->listRs is closed once read.
        if (db->oldDbOpened() && db->oldRsOpen(QStringLiteral("SELECT * FROM Setup"))) {
            riempi(db->listRs);
            m_slb[RegistraDati]->setEnabled(true); // the data of last year are not saved yet
            db->listRs.close();
        }
    }
    setClessidra(false);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

// Setting cancel refuses the value. An unchanged one returns early, so a tax code already stored
// is not checked again just because the user passes through its box.
void Registra::validaTesto(int i, bool &cancel)
{
    bool modificato = false;
    if (!m_slt[i]->Match(modificato)) {
        cancel = true;
        return;
    }
    if (!modificato)
        return;
    if (i == CodFisc && !checkCodFisc(m_slt[CodFisc]->Value(), false, false)) {
        cancel = true;
        m_slt[CodFisc]->SelectAll();
        return;
    }
    m_slb[RegistraDati]->setEnabled(true);
}

void Registra::validaComune(bool &cancel)
{
    bool modificato = false;
    if (!m_cmbCom->Match(modificato)) {
        cancel = true;
        return;
    }
    if (!modificato)
        return;
    m_slt[Prov]->setValue(Value(m_cmbCom->Sigla()));
    // The postcode is proposed only for an empty box: one already filled in stays, even when the
    // municipality changes.
    if (nvlStr(m_slt[Cap]->Value()).isEmpty())
        m_slt[Cap]->setValue(Value(m_cmbCom->cap()));
    m_slb[RegistraDati]->setEnabled(true);
}

// Checks the required fields again, because the button is enabled by a change to any one validated
// field and the others may never have been visited. Each refusal moves the focus to the field at
// fault.
Salvataggio Registra::salva()
{
    // Blanks alone count as empty here, though the value is stored as it stands in the box.
    if (nvlStr(m_slt[CodFisc]->Value()).trimmed().isEmpty()) {
        msgInfo(m_slt[CodFisc]->MsgRequired());
        m_slt[CodFisc]->setFocus();
        return Salvataggio::Rifiutato;
    }
    if (nvlStr(m_slt[RagSoc]->Value()).trimmed().isEmpty()) {
        msgInfo(m_slt[RagSoc]->MsgRequired());
        m_slt[RagSoc]->setFocus();
        return Salvataggio::Rifiutato;
    }
    if (m_cmbCom->Value().isNull() || m_cmbCom->Value().toLong() == 0) {
        msgInfo(m_cmbCom->MsgRequired);
        m_cmbCom->setFocus();
        return Salvataggio::Rifiutato;
    }
    // An empty Setup gets its row now; otherwise the assignments below change the existing one, so
    // the table keeps a single row.
    if (m_rs->eof())
        m_rs->addNew();
    for (int i = 0; i < 9; ++i)
        if (kFields[i].column)
            (*m_rs)[QLatin1String(kFields[i].column)] = strToVar(nvlStr(m_slt[i]->Value()));
    (*m_rs)[QStringLiteral("prvIstat")] = m_cmbCom->istatProvincia();
    (*m_rs)[QStringLiteral("comIstat")] = m_cmbCom->istatComune();
    m_rs->update();
    // These steps follow the update: should it throw, the button stays enabled and the user name
    // in use is unchanged.
    m_slb[RegistraDati]->setEnabled(false);
    vek->Utente = nvlStr(m_slt[RagSoc]->Value());
    Logo::mostraUtente(vek->Utente);
    return Salvataggio::Salvato;
}

void Registra::formQueryUnload(bool &cancel, int reason)
{
    // "Chiudi" and the close box check no field: the one being typed into counts before the question
    if (qint16(reason + chiusuraInCorso) < 2 && !CampoInCorso::prendi(this)) {
        cancel = true;
        return;
    }
    // When the answer is to save, a refusal by salva keeps the dialog open, so the typed data are
    // not lost.
    if (chiediSalva(cancel, reason, m_slb[RegistraDati]->Enabled(),
                    QStringLiteral("Attenzione dati cambiati, vuoi salvarli?")))
        cancel = salva() == Salvataggio::Rifiutato;
}

void Registra::formUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    // The row count matters as well as the tick: if the user ticks the box but closes without
    // saving, Setup is still empty and the dialog ends as an ordinary close.
    if (m_chkImport->isChecked() && m_rs && m_rs->recordCount() > 0) {
        modal->Status = true; // the import of last year's firms follows and records its own id
    } else {
        finestraCorrente = 100;
        setClessidra(m_wasHourglass);
    }
    // Released last, because the test above still reads its row count.
    m_rs.reset();
}
