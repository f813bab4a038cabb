/*
 * Runs the counterpart's part of a module form: tax code, name, address and regulation code. A
 * changed tax code is checked, the open module is offered for saving, and cercaCodFisc then looks
 * for the code among the modules in rsModuli or starts a new module, with the firm looked up in
 * the registry. The firm travels through the shared modal object, while codFiscModulo and
 * dittaInRubrica on the module hold the accepted code and whether the registry knows it. Around a
 * save, registra must come before esitoRegistrazione, which puts modal back when nothing was
 * saved.
 */
#include "Controparte.h"

#include "CodFisc.h"
#include "FocusValidator.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "NullValues.h"
#include "Lookups.h"
#include "ModuloForm.h"
#include "Recordset.h"
#include "comboCom.h"
#include "hNav.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxText.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>

#include <iterator>

// Gives the form's own arrays the same pointers, so slt must have room for each index used here. A
// box the form does not have stays a null pointer there too.
void Controparte::Campi::distribuisci(slxText **slt, slxButton **rubricaForm, comboCom **comuneForm) const
{
    slt[CodFisc] = codFisc;
    slt[RagSoc] = ragSoc;
    slt[Provincia] = provincia;
    slt[Via] = via;
    slt[Civico] = civico;
    slt[Cap] = cap;
    *rubricaForm = rubrica;
    *comuneForm = comune;
}

// The module is the QObject parent, so this object and its connections end with it. The codFisc
// and ragSoc boxes must exist, since they are used without a test; the other boxes may be null and
// are tested before use.
Controparte::Controparte(ModuloForm *modulo, const Campi &campi)
    : QObject(modulo), m_modulo(modulo), m_campi(campi)
{
    slxText *cf = m_campi.codFisc;
    cf->setMaxLength(16);
    cf->setCharacters(10);
    cf->setMsgRequired(QStringLiteral("Attenzione, Codice fiscale richiesto."));
    connect(cf, &slxText::Validate, this, [this, cf](bool &cancel) {
        // While the module is loading, the boxes change by program and not by the user, so nothing
        // is checked and nothing is marked as modified. The other Validate handlers start with the
        // same test.
        if (m_modulo->inCaricamento())
            return;
        bool cambiato = false;
        if (!cf->Match(cambiato)) {
            cancel = true;
            return;
        }
        // validaCodFisc answers true to refuse, the opposite sense of Match just above.
        if (cambiato && validaCodFisc())
            cancel = true;
    });
    if (m_campi.rubrica) {
        m_campi.rubrica->setToolTip(QStringLiteral("Apre lista delle anagrafiche"));
        // Opening the registry must not first validate the box being left, or a half-typed code
        // would block the very list meant to complete it.
        m_campi.rubrica->setCausesValidation(false);
        FocusValidator::setFills(m_campi.rubrica, cf);
        connect(m_campi.rubrica, &slxButton::Click, this, &Controparte::apriRubrica);
    }
    if (m_campi.cap)
        connect(m_campi.cap, &slxText::Validate, this, &Controparte::validaCap);
    if (m_campi.comune) {
        connect(m_campi.comune, &comboCom::Validate, this, &Controparte::validaComune);
        // Either the list or its line edit can receive the focus, so both are watched.
        m_campi.comune->innerList()->installEventFilter(this);
        m_campi.comune->innerList()->lineEdit()->installEventFilter(this);
    }
    for (slxText *t : {m_campi.ragSoc, m_campi.via, m_campi.civico}) {
        if (!t)
            continue;
        connect(t, &slxText::Validate, this, [this, t](bool &cancel) {
            if (m_modulo->inCaricamento())
                return;
            bool cambiato = false;
            if (!t->Match(cambiato))
                cancel = true;
            else if (cambiato)
                m_modulo->setModificato();
        });
    }
}

bool Controparte::eventFilter(QObject *watched, QEvent *event)
{
    // the picker got the focus from another control (not back from its own list or another window)
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
        // Coming back from the popup or from another window is not a new entry: recording then
        // would replace the value the user started from with one already changed.
        if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason)
            m_comuneIniziale = m_campi.comune->Value().toLong();
    }
    return QObject::eventFilter(watched, event);
}

namespace {
// Shared by the check on leaving the box and the one at save, so both refuse in the same words.
const char kRegCEErrato[] = "Attenzione, Codice regolamento (CE) 1013/2006 errato.";
} // namespace

// --- the tax code ---

bool Controparte::validaCodFisc()
{
    // Answers true when the focus must stay on the code. The formal check applies to Italian
    // counterparts only, and an empty box is let go without a search.
    slxText *cf = m_campi.codFisc;
    if (isItaliana() && !checkCodFisc(cf->Value(), false, false)) {
        // the typed text stays for correction; the next exit checks it again
        cf->oldValue = strToVar(m_modulo->codFiscModulo);
        cf->SelectAll();
        return true;
    }
    if (cf->isEmpty())
        return false;
    // The question has to come before the search, because cercaCodFisc replaces the module on
    // screen.
    if (m_modulo->askSave()) {
        cercaCodFisc();
        // the firm's name and address are on screen: the user's next value is the quantity
        if (dopoControparte && daRubricaCompleta())
            FocusValidator::tabLandsOn(dopoControparte);
        return false;
    }
    // The user chose to stay on the current module, so the box goes back to the code that module
    // holds.
    cf->setValue(strToVar(m_modulo->codFiscModulo));
    cf->SelectAll();
    return true;
}

void Controparte::cercaCodFisc()
{
    // Cleared first, so that the early return on a module already present does not leave the
    // answer of an earlier lookup.
    m_daRubrica = false;
    const QString codice = m_campi.codFisc->Text().trimmed();
    hNav *nav = m_modulo->nav();
    Recordset &rs = *m_modulo->rsModuli();
    if (nav->Max() > 0) {
        rs.moveFirst();
        // pos counts from 1 in step with the row set: with three modules and the code on the
        // second, the loop stops at pos 2 and the navigator is set to 2. The test against Max
        // comes before moveNext, so the reading does not run past the last row.
        int pos = 1;
        bool trovato = false;
        for (;;) {
            if (nvlStr(rs.field(QStringLiteral("codFisc"))) == codice) {
                trovato = true;
                break;
            }
            if (pos >= nav->Max())
                break;
            rs.moveNext();
            ++pos;
        }
        if (trovato) {
            // a second module with the code starts from the module found: the navigator stays there
            nav->setValue(pos);
            // A true answer settles on the module found and ends here; a false one goes on to a
            // new module with the same code.
            if (confermaDuplicato(rs)) {
                m_modulo->caricaModulo(true);
                return;
            }
        } else {
            // the row set stands where the navigator says: on the last module
            rs.moveLast();
            nav->setValue(nav->Max());
        }
    }
    // For a foreign counterpart the registry is not asked and the flag becomes false. When the
    // firm is found, riempi takes its data from modal.
    m_modulo->dittaInRubrica = isItaliana() && modal->getDitta(Value(codice));
    m_modulo->nuovoModulo();
    // Kept apart from dittaInRubrica, which also turns true once a typed firm has been registered;
    // this one tells that the data came from the lookup.
    m_daRubrica = m_modulo->dittaInRubrica;
}

bool Controparte::daRubricaCompleta() const
{
    if (!m_daRubrica || !isItaliana())
        return false;
    // A box the form lacks counts as filled. House number and CAP are not required.
    const Campi &c = m_campi;
    return !c.ragSoc->isEmpty() && (!c.comune || c.comune->Value().toLong() != 0) &&
           (!c.via || !c.via->isEmpty());
}

void Controparte::apriRubrica()
{
    slxText *cf = m_campi.codFisc;
    const bool scelta = modal->showDitte(cf->Value());
    // Picking the firm already in the box changes nothing, so it neither asks for a save nor
    // searches again.
    if (scelta && nvlStr(modal->CodiceFiscale) != cf->Text().trimmed()) {
        if (m_modulo->askSave()) {
            cf->setValue(modal->CodiceFiscale);
            cercaCodFisc();
        }
    }
    m_modulo->fuocoDopoScelta(scelta, cf, m_campi.rubrica);
}

// --- the counterpart fields ---

void Controparte::mostraComune(const Value &prv, const Value &com)
{
    if (!m_campi.comune)
        return;
    // The picker must be set first, since the province sign is read back from it.
    m_campi.comune->letValue(prv, com);
    if (m_campi.provincia)
        m_campi.provincia->setValue(strToVar(m_campi.comune->Sigla()));
    m_comuneIniziale = m_campi.comune->Value().toLong();
    // A refusal belonged to the CAP of the previous address and must not let the next one through.
    m_capRifiutato = false;
}

void Controparte::riempi()
{
    // With no registry firm the boxes are emptied, so data of the counterpart shown before does
    // not stay under a new code. The pair 0, 0 stands for no comune chosen.
    const bool rubrica = m_modulo->dittaInRubrica;
    m_campi.ragSoc->setValue(rubrica ? modal->ragioneSociale : Value::null());
    if (m_campi.via)
        m_campi.via->setValue(rubrica ? modal->via : Value::null());
    if (m_campi.civico)
        m_campi.civico->setValue(rubrica ? modal->civico : Value::null());
    if (m_campi.cap)
        m_campi.cap->setValue(rubrica ? modal->cap : Value::null());
    if (rubrica)
        mostraComune(modal->istatProvincia, modal->istatComune);
    else
        mostraComune(Value(0), Value(0));
}

void Controparte::svuota()
{
    // The module's code is cleared together with the box: scrivi and registra read the former, and
    // would otherwise still store the old one.
    m_modulo->codFiscModulo.clear();
    m_campi.codFisc->setValue(Value::null());
    for (slxText *t : {m_campi.ragSoc, m_campi.via, m_campi.civico, m_campi.cap}) {
        if (t)
            t->setValue(Value::null());
    }
    mostraComune(Value(0), Value(0));
}

void Controparte::carica(const Recordset &rs)
{
    m_campi.codFisc->setValue(rs.field(QStringLiteral("codFisc")));
    // Taken from the box rather than from the record, so that the stored code and the one on
    // screen start out equal.
    m_modulo->codFiscModulo = m_campi.codFisc->Text();
    mostraComune(rs.field(QStringLiteral("prvIstat")), rs.field(QStringLiteral("comIstat")));
}

void Controparte::scrivi(Recordset &rs) const
{
    // The accepted code is written, not the box's text, which may be one the check refused. A form
    // without the picker writes 0 for both province and comune.
    rs.setField(QStringLiteral("codFisc"), strToVar(m_modulo->codFiscModulo));
    const comboCom *c = m_campi.comune;
    rs.setField(QStringLiteral("prvIstat"), Value(c ? c->istatProvincia() : 0));
    rs.setField(QStringLiteral("comIstat"), Value(c ? c->istatComune() : 0));
}

void Controparte::mostraSalvato()
{
    // After a save the box may still show a refused text; this brings it back to the code that was
    // stored.
    m_campi.codFisc->setValue(strToVar(m_modulo->codFiscModulo));
}

void Controparte::collegaOrigini(std::initializer_list<QRadioButton *> opzioni)
{
    for (QRadioButton *o : opzioni) {
        // Choosing an origin does not first validate the box being left, so a code refused under
        // one origin does not prevent switching to another.
        if (o)
            FocusValidator::setCausesValidation(o, false);
    }
}

// --- registration ---

bool Controparte::registrazioneDovuta() const
{
    // a registry row is keyed by its tax code: none without one
    return m_modulo->idModulo == 0 && isItaliana() && !m_modulo->dittaInRubrica &&
           !m_modulo->codFiscModulo.trimmed().isEmpty();
}

Controparte::Ditta Controparte::dittaHub()
{
    // The values are matched to the members of Ditta by position, as in registra: a member added
    // or moved there must be moved in each list.
    return {modal->CodiceFiscale,
            modal->ragioneSociale,
            modal->istatProvincia,
            modal->istatComune,
            modal->via,
            modal->civico,
            modal->cap,
            modal->prefisso,
            modal->telefono};
}

void Controparte::impostaHub(const Ditta &d)
{
    modal->CodiceFiscale = d.codFisc;
    modal->ragioneSociale = d.ragSoc;
    modal->istatProvincia = d.prv;
    modal->istatComune = d.com;
    modal->via = d.via;
    modal->civico = d.civico;
    modal->cap = d.cap;
    modal->prefisso = d.prefisso;
    modal->telefono = d.telefono;
}

void Controparte::registra()
{
    // The copy must be taken before impostaHub overwrites modal, because esitoRegistrazione
    // restores from it.
    m_hubPrima = dittaHub();
    const comboCom *c = m_campi.comune;
    // A box the form lacks is registered as null, as are the phone prefix and number.
    auto valore = [](const slxText *t) { return t ? t->Value() : Value::null(); };
    // the registry gets the code the module stores, not what the box may still show (a code refused
    // by the check and left for a control that saves without checking it)
    impostaHub({strToVar(m_modulo->codFiscModulo), m_campi.ragSoc->Value(),
                Value(c ? c->istatProvincia() : 0), Value(c ? c->istatComune() : 0), valore(m_campi.via),
                valore(m_campi.civico), valore(m_campi.cap), Value::null(), Value::null()});
    modal->salvaDitta(1);
}

void Controparte::esitoRegistrazione(Salvataggio esito)
{
    // From here on registrazioneDovuta answers false, so a later save does not register the same
    // firm twice.
    if (esito == Salvataggio::Salvato)
        m_modulo->dittaInRubrica = true;
    else
        // the hub's firm is also the registry lookup's cache: it must not name a firm that was not
        // written
        impostaHub(m_hubPrima);
}

// --- address checks ---

void Controparte::validaCap(bool &cancel)
{
    if (m_modulo->inCaricamento())
        return;
    slxText *box = m_campi.cap;
    bool cambiato = false;
    if (!box->Match(cambiato)) {
        cancel = true;
        return;
    }
    // Example: "0012" has four characters, so the first exit is refused and m_capRifiutato is set;
    // leaving again without touching it arrives here, marks the module as modified and is
    // accepted. "00125" passes at the first exit, and so does an empty box.
    if (!cambiato) {
        // the CAP refused once is accepted at the second exit, and it is a change to be saved
        if (m_capRifiutato)
            m_modulo->setModificato();
        m_capRifiutato = false;
        return;
    }
    m_capRifiutato = false;
    if (!box->isEmpty() && nvlStr(box->Value()).size() != 5) {
        // oldValue keeps the typed text: leaving again with it is accepted
        msgInfo(QStringLiteral("Attenzione, C.A.P. digitato formalmente errato."));
        m_capRifiutato = true;
        cancel = true;
        return;
    }
    m_modulo->setModificato();
}

void Controparte::validaComune(bool &cancel)
{
    if (m_modulo->inCaricamento())
        return;
    comboCom *c = m_campi.comune;
    bool cambiato = false;
    if (!c->Match(cambiato)) {
        cancel = true;
        return;
    }
    if (!cambiato)
        return;
    // The form may add its own check. When it answers false, cancel stays as the check left it,
    // and province, CAP and the modified mark are not touched.
    if (controlloComune && !controlloComune(cancel))
        return;
    if (m_campi.provincia)
        m_campi.provincia->setValue(strToVar(c->Sigla()));
    // The CAP of the new comune replaces whatever was typed, so an earlier refusal no longer
    // applies.
    if (m_campi.cap)
        m_campi.cap->setValue(strToVar(c->cap()));
    m_capRifiutato = false;
    m_comuneIniziale = c->Value().toLong();
    m_modulo->setModificato();
}

bool Controparte::regCEAccettato() const
{
    // No box connected, an empty box and a code found by esisteRegCE are all accepted.
    if (!m_regCE || m_regCE->isEmpty() || esisteRegCE(nvlStr(m_regCE->Value())))
        return true;
    // a code its box refused can reach the save through the save question: it is refused there too
    msgInfo(QString::fromUtf8(kRegCEErrato));
    m_regCE->SelectAll();
    m_modulo->mettiFuoco(m_regCE);
    return false;
}

void Controparte::collegaRegCE(slxText *box, slxButton *pulsante)
{
    // Remembered so that regCEAccettato can repeat the check at save time; until this is called
    // that check passes.
    m_regCE = box;
    connect(box, &slxText::Validate, this, [this, box](bool &cancel) {
        if (m_modulo->inCaricamento())
            return;
        bool cambiato = false;
        if (!box->Match(cambiato)) {
            cancel = true;
            return;
        }
        if (!cambiato)
            return;
        // Stricter than the CAP: an unknown code is not accepted at the second exit either.
        if (!box->isEmpty() && !esisteRegCE(nvlStr(box->Value()))) {
            msgInfo(QString::fromUtf8(kRegCEErrato));
            // every further exit checks again until the code is corrected or emptied
            box->oldValue = Value::null();
            cancel = true;
            return;
        }
        m_modulo->setModificato();
    });
    pulsante->setToolTip(QStringLiteral("Apre tabella codici regolamento"));
    pulsante->setCausesValidation(false);
    FocusValidator::setFills(pulsante, box);
    connect(pulsante, &slxButton::Click, this, [this, box, pulsante]() {
        const bool scelta = modal->showRegCE(box->Text().trimmed());
        // A code picked from the table marks the module as modified even when it equals the one
        // already in the box. Without a choice the box is left alone, and only the focus is
        // settled.
        if (scelta) {
            box->setValue(modal->Key);
            m_modulo->setModificato();
        }
        m_modulo->fuocoDopoScelta(scelta, box, pulsante);
    });
}
