/*
 * Gives the module forms their shared bands, controls and record handling over one updatable row
 * set. Loading copies the current row into the controls under a Caricamento guard, so that filling
 * a control does not count as a user's edit. Saving goes the other way: salvaConControparte wraps
 * the form's callbacks and passes them to scriviModulo, which runs them in one transaction and
 * adds a row when idModulo is 0. A derived form must call costruisciPiede before the button states
 * are set, and apriModuli before a row is shown, written or deleted.
 */
#include "ModuloForm.h"

#include "Conflitto.h"

#include "AppError.h"
#include "ConsegnaFiglio.h"
#include "FocusValidator.h"
#include "Fonts.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "NullValues.h"
#include "Recordset.h"
#include "Twips.h"
#include "dbClass.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "hNav.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QMdiSubWindow>
#include <QApplication>
#include <QRadioButton>

namespace {

// These sizes are twips and need converting before they reach a Qt geometry call; at 15 twips to
// the pixel, 420 gives 28 pixels.
constexpr int kAltezzaTitolo = 420, kAltezzaPiede = 540;
constexpr int kHModulo = 330;
// A label placed at 120 with this width ends at 2640, which leaves 60 twips free before the box at
// 2700.
constexpr int kEtichetta = 2520, kBox = 2700; // width of the labels, left of the boxes in the bands
constexpr int kMargine = 120, kLarghezzaPulsante = 1980, kAltezzaPulsante = 420;

} // namespace

ModuloForm::ModuloForm(const QString &caption, const QString &titolo, int widthTw, int heightTw,
                       QWidget *parent, OleColor sfondo)
    : CardForm(0, caption, widthTw, heightTw, parent)
{
    // the form takes the size of the room below its card
    setMinimumSize(0, 0);
    // Qt clamps a resize to the minimum and maximum size, so both limits must be open for the
    // resize in colloca to take full effect.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSfondo(this, sfondo);

    // resizeEvent uses the heading unchecked, so it has to exist from the constructor on; the foot
    // band and the navigator come later and are tested for null there.
    m_titolo = new slxLabel(this);
    m_titolo->setCaption(titolo);
    m_titolo->setAlignment(2);
    m_titolo->setAppearance(11);
    m_titolo->setFont(windowsFont(QStringLiteral("Verdana"), 12, true));
    m_titolo->setGeometry(0, 0, width(), twips::toPxY(kAltezzaTitolo));
}

// Defined here because the header only forward-declares Recordset, and the unique_ptr that owns
// the row set needs the complete type to delete it.
ModuloForm::~ModuloForm() = default;

// Each button is stored twice: in the caller's pointer and in a member. The base enables, disables
// and moves the buttons through the members, so the four out pointers must be valid and this must
// run before statoCaricato or statoNuovo.
void ModuloForm::costruisciPiede(slxButton **salva, slxButton **nuovo, slxButton **elimina,
                                 slxButton **chiudi)
{
    m_piede = new slxLabel(this);
    m_piede->setAppearance(10);
    m_piede->setGeometry(0, height() - twips::toPxY(kAltezzaPiede), width(), twips::toPxY(kAltezzaPiede));
    // All four buttons start at the same left position. resizeEvent spreads them, taking the place
    // and width of the save button as its measure.
    auto crea = [this](const char *caption, int picture) {
        return pulsante(m_piede, QString::fromUtf8(caption), picture, kMargine, 60, kLarghezzaPulsante,
                        kAltezzaPulsante);
    };
    m_salva = *salva = crea("Salva modulo", 6);
    m_nuovo = *nuovo = crea("Nuovo modulo", 15);
    m_elimina = *elimina = crea("Elimina modulo", 7);
    m_chiudi = *chiudi = crea("Chiudi", 2);
    m_elimina->setToolTip(QStringLiteral("Elimina modulo"));
    m_salva->setEnabled(false);
    setPulsanteSalva(m_salva);
    m_nuovo->setCausesValidation(false);
    m_elimina->setCausesValidation(false);
    connect(m_salva, &slxButton::Click, this, [this]() { salvaModulo(); });
    // Starting anew drops what is typed, so it waits for askSave; the delete button has no such
    // step because eliminaModulo asks its own question.
    connect(m_nuovo, &slxButton::Click, this, [this]() {
        if (askSave())
            nuovoDaCapo();
    });
    connect(m_elimina, &slxButton::Click, this, [this]() { eliminaModulo(); });
    collegaChiudi(m_chiudi);
}

QWidget *ModuloForm::primoCampo()
{
    QWidget *f = QApplication::focusWidget();
    return prendeValore(f) ? f : CardForm::primoCampo();
}

// The form's pixel width is turned into twips and loses 120, which is 60 on each side: a form 9000
// twips wide gets a band of 8880. Registering the band with allarga keeps the two margins equal on
// later resizes. The background colour is copied once, at creation.
slxLabel *ModuloForm::pannello(const QString &caption, int top, int height)
{
    slxLabel *l = cornice(this, caption, 60, top, twips::perPixelX() * width() - 120, height);
    l->setProperty("BackColor", property("BackColor"));
    allarga(l);
    return l;
}

// Only the name box is bound to a column through lega. The tax code box has no field name, so its
// value travels through Controparte and codFiscModulo instead of the bound boxes.
slxButton *ModuloForm::righeControparte(slxLabel *banda, Controparte::Campi &campi)
{
    slxLabel *etichettaCodice =
        etichetta(banda, QStringLiteral("Codice fiscale:"), 120, 315, kEtichetta, kHModulo);
    campi.codFisc = casella(banda, {kBox, 300, 2200, kHModulo, nullptr, CampoTesto::Testo, 10, 16, false, 0,
                                    2, "Attenzione, Codice fiscale richiesto."});
    nominaCampo(etichettaCodice, campi.codFisc);
    slxButton *lista = pulsante(banda, QString(), 4, kBox + 2280, 290, 420, 350);
    lista->setToolTip(QStringLiteral("Apre lista dei moduli inseriti"));
    lista->setCausesValidation(false);
    // the list of modules and the registry follow the tax code in the Tab chain
    FocusValidator::setFills(lista, campi.codFisc);
    // Kept so that listaModuli can name this button as the place for the focus when the list is
    // closed without a choice.
    m_lista = lista;
    campi.rubrica = pulsante(banda, QString(), 3, kBox + 2760, 290, 420, 350);
    etichetta(banda, QStringLiteral("Nome o ragione sociale:"), 120, 735, kEtichetta, kHModulo);
    campi.ragSoc = casella(banda, {kBox, 720, 8800, kHModulo, "ragSoc", CampoTesto::Testo, 58, 60, false, 0,
                                   1, "Attenzione, campo nome o ragione sociale richiesto."});
    lega(campi.ragSoc);
    return lista;
}

// Street, number and postal code are bound boxes; the municipality picker and the locked province
// box are not, and are left to the code that handles the counterpart. The required messages set
// here are the ones controllaUnita shows.
void ModuloForm::righeSede(slxLabel *banda, Controparte::Campi &campi)
{
    etichetta(banda, QStringLiteral("Comune:"), 120, 315, kEtichetta, kHModulo);
    campi.comune = new comboCom(banda);
    // The null test lets the controls be built without a database; opening or writing the modules
    // does need one.
    campi.comune->setConnection(db ? &db->vekCnn : nullptr);
    campi.comune->setGeometry(twips(kBox, 300, 4200, kHModulo));
    campi.comune->Required = 1;
    campi.comune->MsgRequired = QStringLiteral("Attenzione, campo comune richiesto.");
    etichetta(banda, QStringLiteral("Provincia:"), 7020, 315, 1100, kHModulo);
    campi.provincia =
        casella(banda, {8160, 300, 500, kHModulo, nullptr, CampoTesto::Testo, 46, 2, false, 2, 0, nullptr});
    campi.provincia->setLocked(true);
    etichetta(banda, QStringLiteral("Via:"), 120, 735, kEtichetta, kHModulo);
    campi.via = casella(banda, {kBox, 720, 4200, kHModulo, "via", CampoTesto::Testo, 58, 30, false, 0, 1,
                                "Attenzione, campo via richiesto."});
    etichetta(banda, QStringLiteral("N. civico:"), 7020, 735, 1100, kHModulo);
    campi.civico =
        casella(banda, {8160, 720, 900, kHModulo, "civico", CampoTesto::Testo, 58, 6, false, 0, 0, nullptr});
    etichetta(banda, QStringLiteral("C.A.P.:"), 9240, 735, 800, kHModulo);
    campi.cap =
        casella(banda, {10080, 720, 800, kHModulo, "cap", CampoTesto::Testo, 8, 5, false, 0, 0, nullptr});
    for (slxText *t : {campi.via, campi.civico, campi.cap})
        lega(t);
}

slxCombo *ModuloForm::comboNazione(slxLabel *banda, int top)
{
    etichetta(banda, QStringLiteral("Paese estero:"), 120, top + 15, kEtichetta, kHModulo);
    auto *c = new slxCombo(banda);
    c->setConnection(db ? &db->vekCnn : nullptr);
    c->setGeometry(twips(kBox, top, 4200, kHModulo));
    c->sqlString = QStringLiteral("SELECT nazID, nazDesc FROM Nazioni ORDER BY nazDesc");
    c->setMatchEntry(1);
    c->Required = 1;
    c->MsgRequired = QStringLiteral("Attenzione, Paese estero richiesto.");
    connect(c, &slxCombo::Validate, this, [this, c](bool &cancel) {
        // caricaUnita and nuovoModuloUnita set the country from code. Without this exit a check
        // running at that time could refuse the value or mark an untouched module as changed.
        if (inCaricamento())
            return;
        bool cambiato = false;
        // A text that matches no country keeps the user in the field; a match marks the module
        // only when it differs from the previous choice.
        if (!c->Match(cambiato))
            cancel = true;
        else if (cambiato)
            setModificato();
    });
    return c;
}

slxText *ModuloForm::rigaRegCE(slxLabel *banda, int top, slxButton **bottone)
{
    etichetta(banda, QStringLiteral("Codice regolamento (CE) 1013/2006:"), 120, top + 15, 4300, kHModulo);
    slxText *box =
        casella(banda, {4500, top, 1000, kHModulo, "RegCE", CampoTesto::Testo, 10, 6, false, 0, 0, nullptr});
    lega(box);
    *bottone = pulsante(banda, QString(), 5, 5580, top - 10, 420, 350);
    return box;
}

comboKgt *ModuloForm::unita(QWidget *banda, int left, int top, const char *field)
{
    auto *k = new comboKgt(banda);
    k->setGeometry(twips(left, top, 840, kHModulo));
    k->setField(QString::fromLatin1(field));
    lega(k);
    // This check never refuses: it ignores the cancel argument and only records a changed unit,
    // except while a module is being loaded.
    connect(k, &comboKgt::Validate, this, [this, k](bool &) {
        if (!inCaricamento() && k->Changed())
            setModificato();
    });
    return k;
}

// The message comes before the focus move, so the focus lands on the control once the user has
// answered. The constant false lets a check return this call directly.
bool ModuloForm::rifiuta(QWidget *w, const QString &messaggio)
{
    msgInfo(messaggio);
    mettiFuoco(w);
    return false;
}

// The country picker is read only for a unit abroad, and the tax code, municipality and street
// only for one in Italy. A picker value of 0 means nothing chosen: nuovoModuloUnita sets the
// country to 0, so a new module abroad is refused until a country is picked.
bool ModuloForm::controllaUnita(const Controparte::Campi &c, bool estero, slxCombo *nazione,
                                slxText *quantita)
{
    if (!estero) {
        if (c.codFisc->isEmpty()) {
            pulsanteSalva()->setEnabled(false);
            return rifiuta(c.codFisc, c.codFisc->MsgRequired());
        }
        if (c.ragSoc->isEmpty())
            return rifiuta(c.ragSoc, c.ragSoc->MsgRequired());
        if (c.comune->Value().toLong() == 0)
            return rifiuta(c.comune, c.comune->MsgRequired);
        if (c.via->isEmpty())
            return rifiuta(c.via, c.via->MsgRequired());
    } else {
        if (c.ragSoc->isEmpty())
            return rifiuta(c.ragSoc, c.ragSoc->MsgRequired());
        if (nazione->Value().toLong() == 0)
            return rifiuta(nazione, nazione->MsgRequired);
    }
    if (quantita->isEmpty())
        return rifiuta(quantita, quantita->MsgRequired());
    return true;
}

// Overwrites idModulo and the controls from the current row, so the row set must stand on a row
// and the caller must hold a Caricamento guard, as caricaModuloUnita does.
bool ModuloForm::caricaUnita(const QString &chiave, Controparte *controparte, slxCombo *nazione)
{
    Recordset &rs = *m_rsModuli;
    idModulo = rs.field(chiave).toLong();
    controparte->carica(rs);
    caricaCampi(rs);
    nazione->setValue(rs.field(QStringLiteral("nazID")));
    const Value com = rs.field(QStringLiteral("comIstat"));
    // The null test comes first to keep a missing code apart from a stored zero: 0 answers true,
    // while null and 12 both answer false.
    return !com.isNull() && com.toLong() == 0;
}

void ModuloForm::caricaModuloUnita(const QString &chiave, Controparte *controparte, slxCombo *nazione,
                                   QRadioButton *const *destinazione, bool conFocus)
{
    Caricamento guard(this);
    const bool estero = caricaUnita(chiave, controparte, nazione);
    destinazione[estero ? 1 : 0]->setChecked(true);
    // Called explicitly because a radio button that is already checked emits no toggled signal, so
    // two modules in a row on the same side would otherwise skip this step.
    applicaDestinazione(estero);
    statoCaricato();
    if (conFocus) {
        slxText *codFisc = controparte->campi().codFisc;
        codFisc->SelectAll();
        mettiFuoco(codFisc);
    }
}

// statoNuovo clears idModulo first, so the counterpart is filled for a module that already counts
// as new. dittaInRubrica must be settled before the call, and the caller holds the Caricamento
// guard.
void ModuloForm::nuovaControparte(Controparte *controparte)
{
    statoNuovo();
    codFiscModulo = controparte->campi().codFisc->Text().trimmed();
    controparte->riempi();
}

// Leaves the tax code and the chosen side as they are, so a new module can start from a code just
// typed; daCapoUnita is the method that clears both.
void ModuloForm::nuovoModuloUnita(Controparte *controparte, slxCombo *nazione, slxText *regCE,
                                  slxText *quantita, comboKgt *unita)
{
    Caricamento guard(this);
    nuovaControparte(controparte);
    nazione->setValue(Value(0));
    if (regCE)
        regCE->setValue(Value::null());
    quantita->setValue(Value(0));
    unita->setValue(Value(1));
}

void ModuloForm::daCapoUnita(Controparte *controparte, QRadioButton *const *destinazione)
{
    slxText *codFisc = controparte->campi().codFisc;
    {
        // The guard covers only the reset. The tax code and dittaInRubrica must be cleared before
        // nuovoModulo, which reads them: in the other order the new module would take over the
        // previous counterpart.
        Caricamento guard(this);
        codFisc->setValue(Value::null());
        dittaInRubrica = false;
        destinazione[0]->setChecked(true);
        applicaDestinazione(false);
    }
    nuovoModulo();
    mettiFuoco(codFisc);
}

// A refusal by regCEAccettato ends the save before anything is written. After that the work runs
// inside scriviModulo, and a refusal because the module is already present becomes a question
// whose Yes calls this method again with the same callbacks. Only a committed save reaches the
// stored state and the focus move.
Salvataggio ModuloForm::salvaConControparte(Controparte *controparte, const QString &chiave,
                                            const std::function<void(Recordset &)> &nuovaRiga,
                                            const std::function<void(Recordset &)> &assegna,
                                            const std::function<void(Recordset &)> &dopoRiga,
                                            const ConRighe &righe)
{
    if (!controparte->regCEAccettato())
        return Salvataggio::Rifiutato;
    // Asked once, before the transaction, so that the registration inside it and the report of its
    // outcome afterwards follow the same answer.
    const bool registra = controparte->registrazioneDovuta();
    const Salvataggio esito = scriviModulo(
        chiave,
        [&](Recordset &rs) {
            // scriviModulo calls this step only for a new row, so changing a stored module is not
            // compared with others. It runs inside the transaction, and its exception stops the
            // save before the row is updated.
            moduloDelCodiceNuovo(chiave, codFiscModulo);
            nuovaRiga(rs);
        },
        [&](Recordset &rs) {
            // The form's own assegna comes last, so it can replace a column that the bound boxes
            // or the counterpart have just set.
            scriviCampi(rs);
            controparte->scrivi(rs);
            assegna(rs);
            if (registra)
                controparte->registra();
        },
        dopoRiga, righe);
    // The outcome is reported for a refused save too, because the registration belongs to the same
    // transaction and is undone with it.
    if (registra)
        controparte->esitoRegistrazione(esito);
    if (esito == Salvataggio::Rifiutato && giaPresente() != 0)
        return rispostaModuloPresente(chiave, giaPresente(), [&]() {
            return salvaConControparte(controparte, chiave, nuovaRiga, assegna, dopoRiga, righe);
        });
    if (esito == Salvataggio::Rifiutato)
        return esito;
    controparte->mostraSalvato();
    statoCaricato();
    mettiFuoco(controparte->campi().codFisc);
    return Salvataggio::Salvato;
}

// Compares the keys this form knows with those stored now. If it has read 3 and 5 and the table
// also holds 9 with the same tax code, 9 is thrown as RigaGiaPresente; once the user has accepted
// 9 it is in m_moduliNoti and passes. An empty code or a missing column skips the comparison.
void ModuloForm::moduloDelCodiceNuovo(const QString &chiave, const QString &codiceModulo)
{
    const QString codice = codiceModulo.trimmed();
    Recordset &rs = *m_rsModuli;
    const int colCodice = rs.fieldIndex(QStringLiteral("codFisc"));
    const int colChiave = rs.fieldIndex(chiave);
    if (codice.isEmpty() || colCodice < 0 || colChiave < 0)
        return;
    // the modules this form read (the one being added has no key yet)
    QSet<qint64> noti = m_moduliNoti;
    // The keys go into a local copy, so m_moduliNoti keeps only the modules the user agreed to.
    // The pending row has a null key and is passed over.
    for (const Value &v : rs.valoriCampo(colChiave))
        if (!v.isNull())
            noti.insert(qint64(v.toDouble()));
    // the card's modules as stored now, read by the form's own query inside the save's transaction
    Recordset ora;
    // A second, read-only row set is used because rs holds the row being added, which a requery of
    // rs would disturb.
    ora.open(rs.testo(), db->vekCnn, Recordset::LockType::ReadOnly, rs.parametri());
    for (; !ora.eof(); ora.moveNext()) {
        const qint64 id = qint64(ora.field(colChiave).toDouble());
        if (nvlStr(ora.field(colCodice)) == codice && !noti.contains(id))
            throw RigaGiaPresente(rs.tabellaBase(), id);
    }
}

Salvataggio ModuloForm::rispostaModuloPresente(const QString &chiave, qint64 id,
                                               const std::function<Salvataggio()> &salvaDiNuovo)
{
    MessageBoxes::beep();
    const int risposta = showMsg(
        QStringLiteral("Attenzione, un'altra finestra del programma o un altro utente ha inserito un modulo "
                       "con lo stesso codice fiscale dopo che questo è stato aperto: il modulo non è stato "
                       "salvato.\rvuoi inserirne uno di nuovo?\r(No: mostra il modulo salvato dall'altra "
                       "finestra; i valori digitati in questo andranno persi.)"),
        mbstyle::YesNo + mbstyle::Question);
    if (risposta == answer::Yes) {
        // The key must be known before the retry, or the same module would be refused again. A
        // different module stored in the meantime still raises a new question.
        m_moduliNoti.insert(id);
        return salvaDiNuovo();
    }
    // the module the other window stored, among the card's modules read again
    Recordset &rs = *m_rsModuli;
    rs.requery();
    // The navigator counts from 1, so a module found in the third row gives position 3. If it is
    // no longer among the rows, the loop ends without loading anything and the answer is still a
    // refusal.
    int pos = 1;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++pos) {
        if (qint64(rs.field(chiave).toDouble()) == id) {
            if (m_nav) {
                // The maximum goes first so that the new position lies within the range when it is
                // set.
                m_nav->setMax(rs.recordCount());
                m_nav->setValue(pos);
            }
            // The user has agreed to lose the typed values, so the pending save is cancelled
            // before the stored module replaces them.
            pulsanteSalva()->setEnabled(false);
            caricaModulo(true);
            return Salvataggio::Rifiutato;
        }
    }
    return Salvataggio::Rifiutato;
}

// Needs a navigator, which is used here without a null test. The question about unsaved changes
// comes only after a module is chosen, and a refusal there returns before the bookmark is applied
// or another module is loaded.
bool ModuloForm::listaModuli(const QString &intestazione, bool privati)
{
    Recordset &rs = *m_rsModuli;
    if (!modal->showModuli(intestazione, rs, Value(privati))) {
        fuocoDopoScelta(false, nullptr, m_lista);
        return false;
    }
    if (!askSave())
        return false;
    rs.setBookmark(modal->cursorBookMark);
    m_nav->setValue(modal->Key.toLong());
    caricaModulo(true);
    return true;
}

hNav *ModuloForm::navigatore(QWidget *parent, int left, int top, int width, int height)
{
    m_nav = new hNav(parent);
    m_nav->setText(QStringLiteral("Modulo"));
    m_nav->setGeometry(twips(left, top, width, height));
    m_nav->setCausesValidation(false);
    collegaNavigatore(
        m_nav, [this]() { return m_rsModuli.get(); }, domandaChiusura());
    return m_nav;
}

void ModuloForm::resizeEvent(QResizeEvent *event)
{
    CardForm::resizeEvent(event);
    m_titolo->setGeometry(0, 0, width(), m_titolo->height());
    // The right margin is made equal to the left one: a band at x 4 in a form 600 pixels wide
    // becomes 592 wide.
    for (QWidget *w : std::as_const(m_allargate))
        w->setGeometry(w->x(), w->y(), width() - 2 * w->x(), w->height());
    // Runs after the bands are stretched, since the parent may be one of them and its new width is
    // needed. The navigator ends 4 pixels before the parent's right edge, and its width never goes
    // below 0.
    if (m_nav && m_nav->parentWidget())
        m_nav->resize(std::max(0, m_nav->parentWidget()->width() - 4 - m_nav->x()), m_nav->height());
    if (m_piede) {
        m_piede->setGeometry(0, height() - m_piede->height(), width(), m_piede->height());
        // "Chiudi" at the right edge with the margin "Salva modulo" has at the left; the two others
        // evenly between them
        const int sinistra = m_salva->x();
        const int w = m_salva->width();
        // With width 800, margin 8 and buttons of 132, 256 pixels remain and the gap is 85,
        // placing the middle buttons at 225 and 442. The last goes to 660 rather than 659, taking
        // up the rounding. At width 500 the gap is 0 and the last stays at 404, so the buttons do
        // not overlap but it runs past the right edge.
        const int gap = std::max(0, (width() - 2 * sinistra - 4 * w) / 3);
        m_nuovo->move(sinistra + w + gap, m_salva->y());
        m_elimina->move(sinistra + 2 * (w + gap), m_salva->y());
        m_chiudi->move(std::max(sinistra + 3 * (w + gap), width() - sinistra - w), m_salva->y());
    }
}

void ModuloForm::colloca()
{
    ConsegnaFiglio::collocaModulo(this);
    // Inside an MDI subwindow the form fills the contents area; with another parent it keeps the
    // size collocaModulo left. dopoCollocazione comes last so that compact layouts see the final
    // size.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        resize(sub->contentsRect().size());
    dopoCollocazione();
}

int ModuloForm::altezzaModulo() const
{
    return height() * twips::perPixelY();
}

void ModuloForm::chiudi()
{
    // Held in a member so that it outlasts this call, and created before the rows are closed so
    // that checks raised from then on find the form loading.
    m_chiusura = std::make_unique<Caricamento>(this);
    chiudiModuli();
}

void ModuloForm::dopoChiusura()
{
    ConsegnaFiglio::rilasciaModulo(this);
}

// The member is assigned only when the query succeeds, so after an AppError the previous row set,
// if there was one, is still in place. Other exceptions pass through.
bool ModuloForm::apriModuli(const QString &sql, const QList<Value> &params)
{
    try {
        m_rsModuli = db->vekRs(sql, Recordset::LockType::Optimistic, params);
    } catch (const AppError &e) {
        msgErrore(QString(), e);
        return false;
    }
    return true;
}

// Can be called repeatedly: a form may have closed its rows already when chiudi calls this again.
void ModuloForm::chiudiModuli()
{
    if (m_rsModuli)
        m_rsModuli->close();
    m_rsModuli.reset();
}

// Expects a freshly opened row set, where being at the end means there are no rows. With four rows
// the last becomes current and the navigator shows 4 of 4; a navigator must exist in that case.
void ModuloForm::primoModulo()
{
    Recordset &rs = *m_rsModuli;
    if (rs.eof()) {
        nuovoModulo();
        return;
    }
    rs.moveLast();
    m_nav->setMax(rs.recordCount());
    m_nav->setValue(m_nav->Max());
    caricaModulo(false);
}

void ModuloForm::statoCaricato()
{
    // "Nuovo modulo" is on before "Salva modulo" goes off, so that the focus that leaves a disabled
    // "Salva modulo" does not stop on "Elimina modulo"
    m_nuovo->setEnabled(true);
    m_elimina->setEnabled(true);
    m_salva->setEnabled(false);
}

void ModuloForm::statoNuovo()
{
    if (m_nav)
        m_nav->setCaption(QStringLiteral("Nuovo modulo"));
    // Zero is what recordNuovo and scriviModulo test, so from here the next save adds a row
    // instead of updating the current one.
    idModulo = 0;
    m_elimina->setEnabled(false);
    m_salva->setEnabled(false);
    m_nuovo->setEnabled(false);
}

bool ModuloForm::askSave()
{
    return CardForm::askSave(domandaChiusura());
}

Salvataggio ModuloForm::scriviModulo(const QString &chiave, const std::function<void(Recordset &)> &nuovaRiga,
                                     const std::function<void(Recordset &)> &assegna,
                                     const std::function<void(Recordset &)> &dopoRiga, const ConRighe &righe)
{
    Recordset &rs = *m_rsModuli;
    // Decided before the transaction and kept, so the steps before and after the write agree on
    // whether the row is new.
    const bool nuovo = idModulo == 0;
    const bool scritto = scrivi(db->vekCnn, rs, [&]() {
        if (nuovo) {
            rs.addNew();
            nuovaRiga(rs);
        }
        if (righe) {
            // The caller's function chooses when the row is written and gets its key back after
            // the update, since the rows it writes next have to refer to that key.
            righe([&]() {
                assegna(rs);
                rs.update();
                return rs.field(chiave).toLong();
            });
        } else {
            assegna(rs);
            rs.update();
        }
        // Runs after the update but still inside the transaction, so the key is available and a
        // failure here also undoes the module's row.
        if (dopoRiga)
            dopoRiga(rs);
    });
    if (!scritto)
        return Salvataggio::Rifiutato;
    // idModulo changes only after the commit. A refused new module therefore stays at 0 and the
    // next attempt adds it again; on success a navigator at maximum 4 moves to 5 of 5.
    if (nuovo) {
        idModulo = rs.field(chiave).toLong();
        if (m_nav) {
            m_nav->setMax(m_nav->Max() + 1);
            m_nav->setValue(m_nav->Max());
        }
    }
    return Salvataggio::Salvato;
}

// A declined question or a refused delete leaves the module on screen as it was. After a delete,
// dopoEliminazione tells whether a row is left to show; if not, nuovoDaCapo is called directly,
// without the save question its button asks.
void ModuloForm::eliminaModulo()
{
    if (!confermaElimina(QStringLiteral("modulo corrente,")))
        return;
    Recordset &rs = *m_rsModuli;
    if (!scrivi(db->vekCnn, rs, [&rs]() { rs.del(); }))
        return;
    // the deleted module's unsaved changes go with it
    pulsanteSalva()->setEnabled(false);
    if (dopoEliminazione(m_nav, rs))
        caricaModulo(true);
    else
        nuovoDaCapo();
}

QString ModuloForm::nomeLinea(const Scontro &scontro) const
{
    // The list is tested before last(), which requires at least one element. The final identity
    // value names the line: 7 gives "riga dell'operazione 7", and a blank one gives an empty name.
    const QString codice = scontro.identita.isEmpty() ? QString() : nvlStr(scontro.identita.last()).trimmed();
    return codice.isEmpty() ? QString() : QStringLiteral("riga dell'operazione ") + codice;
}
