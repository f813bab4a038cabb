/*
 * Links a module form to its waste-code selector and works out where the user's entry begins.
 * `bandaCodice` creates the selector and gives it callbacks into the form, so a choice in the list
 * comes back through `cambioCodice` and an empty list through `abilitaArea`. Form and selector
 * share one key string through `m_chiave`: the selector writes it, the form reads it. Until
 * `bandaCodice` has run there is no selector, which the focus methods allow for.
 */
#include "ModuloSezione.h"

#include "Fonts.h"
#include "FormRegistry.h"
#include "ListBand.h"
#include "Globals.h"
#include "NullValues.h"
#include "Recordset.h"
#include "dbClass.h"
#include "hNav.h"
#include "slxButton.h"
#include "slxLabel.h"

#include <QApplication>
#include <QComboBox>

// With no storage passed, the key lives in the form's own `m_chiaveLocale` and goes with it.
// `m_sezione` is a reference, so what `sezioneModuli` returns must outlive the form.
ModuloSezione::ModuloSezione(Sezione sezione, TipoModulo tipoMod, const QString &caption,
                             const QString &titolo, int widthTw, int heightTw, QWidget *parent,
                             QString *chiaveRifiuto)
    : ModuloForm(caption, titolo, widthTw, heightTw, parent, sezioneModuli(sezione).sfondo),
      m_sezione(sezioneModuli(sezione)), m_tipoMod(tipoMod),
      m_chiave(chiaveRifiuto ? chiaveRifiuto : &m_chiaveLocale)
{}

ModuloSezione::~ModuloSezione() = default;

QWidget *ModuloSezione::primoCampo()
{
    QWidget *f = QApplication::focusWidget();
    QWidget *codice = m_selettore ? m_selettore->cmbRif() : nullptr;
    // A field that already has the focus and takes a value keeps it; the list of codes does not
    // count, as its code is already chosen.
    if (prendeValore(f) && f != codice)
        return f;
    if (QWidget *w = campoDopoCodice())
        return w;
    return ModuloForm::primoCampo();
}

QWidget *ModuloSezione::campoDopoCodice()
{
    QWidget *codice = m_selettore ? m_selettore->cmbRif() : nullptr;
    if (!codice || !codice->isVisible() || !codice->isEnabled())
        return nullptr;
    // past the band of the code ("Tutti i CER" chooses which codes the list shows)
    QWidget *banda = codice->parentWidget();
    QWidget *w = codice;
    // Follows the chain of fields from the list until one lies outside the band. Coming back to
    // the list means there is none; the limit of 200 steps ends a chain that never returns to it.
    for (int passo = 0; passo < 200; ++passo) {
        w = primoCampoDa(w, false);
        if (!w || w == codice)
            break;
        if (!banda->isAncestorOf(w))
            return w;
    }
    return nullptr;
}

QString ModuloSezione::nomeForm(const char *famiglia, Sezione sezione)
{
    return QString::fromLatin1(famiglia) + QLatin1Char('_') +
           QString::fromLatin1(sezioneModuli(sezione).sigla);
}

void ModuloSezione::registra(const char *famiglia, const std::function<ModuloSezione *(Sezione)> &crea)
{
    for (Sezione s : {Sezione::Veic, Sezione::Raee, Sezione::Imb}) {
        // `s` and `crea` are captured by value because the registered function runs after this
        // loop, and the caller's `crea`, are gone.
        FormRegistry::set(nomeForm(famiglia, s), [s, crea](QWidget *) -> FormBase * {
            ModuloSezione *form = crea(s);
            lists::finestraFissa(form);
            return form;
        });
    }
}

slxLabel *ModuloSezione::bandaCodice(int top, int height, bool conTutti, int topDescrizione)
{
    slxLabel *b = banda(this, QStringLiteral("Codice rifiuto"), top, height);
    b->setAlignment(0);
    b->setProperty("BackColor", property("BackColor"));
    allarga(b);
    m_selettore = new SelettoreRifiuto(this, b, m_sezione, m_tipoMod, m_chiave, conTutti, topDescrizione);
    m_selettore->askSave = [this]() { return askSave(); };
    m_selettore->cambioCodice = [this](const VoceRifiuto &voce) { cambioCodice(voce); };
    m_selettore->abilitaArea = [this](bool abilitata) { abilitaArea(abilitata); };
    m_selettore->chiudiModuli = [this]() { chiudiModuli(); };
    m_selettore->dopoCodice = [this]() { return campoDopoCodice(); };
    // Alt+its letter goes back to the list of codes from anywhere in the module
    nominaCampo(b, m_selettore->cmbRif());
    contenutoNormale({b});
    return b;
}

void ModuloSezione::abilitaArea(bool abilitata)
{
    if (nav())
        nav()->setEnabled(abilitata);
    if (!abilitata) {
        // no code to file a module under: nothing to save, start or delete
        for (slxButton *b : {pulsanteSalva(), pulsanteNuovo(), pulsanteElimina()}) {
            if (b)
                b->setEnabled(false);
        }
    }
}

int ModuloSezione::immagineCodice() const
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT qta FROM %1 WHERE (%2 = ? AND rifCod = ?)")
                .arg(QString::fromLatin1(m_sezione.righe), QString::fromLatin1(m_sezione.chiaveScheda)),
            db->vekCnn, Recordset::LockType::ReadOnly, {Value(idScheda), Value(codiceRifiuto())});
    if (rs.eof())
        return 21;
    // Where the section asks for a quantity, a first row with `qta` 0 gives 21 and one with 2.5
    // gives 20; elsewhere the row's existence is enough for 20.
    if (m_sezione.verdeSeTotaleNonZero && !(nvlCur(rs.field(0)) > Currency()))
        return 21;
    return 20;
}
