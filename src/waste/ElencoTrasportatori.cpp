/*
 * Keeps a three-column list in step with a form that edits one row's record at a time. A row
 * change, whether by click or by a tax code already listed, goes through `seleziona`, which may
 * have the form ask about saving before `caricaRiga` loads the record. `m_chiave` names the loaded
 * row, and later steps compare against it or look the row up by it. Code that moves the current
 * row itself raises `m_selezionando`, so the widget's signal does not start a second load.
 * `collega` must run before the first load, which switches the boxes it stores; filling goes
 * `svuota`, `aggiungi`, `aggiungiNuovo`, `completa`.
 */
#include "ElencoTrasportatori.h"

#include "CodFisc.h"
#include "FocusValidator.h"
#include "Format.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "NullValues.h"
#include "ModuloForm.h"
#include "Recordset.h"
#include "Twips.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxText.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

// Both values sit on column 0 of an item. "[Nuovo]" gets a key but no bookmark, so the bookmark is
// read only after the key has proved different from `kNuovo`.
constexpr int kRuoloChiave = Qt::UserRole, kRuoloSegnalibro = Qt::UserRole + 1;

QString numero(int posizione)
{
    return formatValue(Value(posizione), QStringLiteral("#,###"));
}

} // namespace

const QString ElencoTrasportatori::kNuovo = QStringLiteral("K0");

ElencoTrasportatori::ElencoTrasportatori(ModuloForm *form, QWidget *parent, int larghezzaCodice,
                                         int larghezzaNumero)
    : QObject(form), m_form(form), m_lv(new QTreeWidget(parent))
{
    // Logical columns are 0 tax code, 1 name, 2 number. Moving the section further down changes
    // only the order on screen, so texts and widths go on using these indexes.
    m_lv->setColumnCount(3);
    m_lv->setHeaderLabels(
        {QStringLiteral("Codice fiscale"), QStringLiteral("Ragione sociale"), QStringLiteral("N°")});
    m_lv->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    m_lv->setRootIsDecorated(false);
    m_lv->setUniformRowHeights(true);
    m_lv->setAllColumnsShowFocus(true);
    m_lv->setSelectionMode(QAbstractItemView::SingleSelection);
    // Once the number has moved to the front, the name is the last section on screen; with
    // stretching on, Qt would size it and override the widths set from code.
    m_lv->header()->setStretchLastSection(false);
    m_lv->header()->setSectionsMovable(true);
    m_lv->setColumnWidth(0, twips::toPxX(larghezzaCodice));
    // until the list is filled and the name takes the width left
    m_lv->setColumnWidth(1, twips::toPxX(3000));
    m_lv->setColumnWidth(2, twips::toPxX(larghezzaNumero));
    // the number comes first
    m_lv->header()->moveSection(2, 0);
    // choosing a row does not make the field being edited check itself
    FocusValidator::setCausesValidation(m_lv, false);
    // Also fires for moves by keyboard and from code. `cur` is null when no row is left current.
    connect(m_lv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *cur, QTreeWidgetItem *) {
        if (!m_selezionando && cur)
            seleziona(cur);
    });
}

void ElencoTrasportatori::collega(slxText *codFisc, slxText *ragSoc, slxButton *rubrica)
{
    m_codFisc = codFisc;
    m_ragSoc = ragSoc;
    m_rubrica = rubrica;
    connect(codFisc, &slxText::Validate, this, &ElencoTrasportatori::validaCodFisc);
    rubrica->setToolTip(QStringLiteral("Apre lista delle anagrafiche"));
    rubrica->setCausesValidation(false);
    FocusValidator::setFills(rubrica, codFisc);
}

void ElencoTrasportatori::svuota()
{
    // Clearing the tree can change the current row, hence the guard. The empty key then means that
    // no row is loaded.
    m_selezionando = true;
    m_lv->clear();
    m_selezionando = false;
    m_chiave.clear();
}

QTreeWidgetItem *ElencoTrasportatori::aggiungi(qint32 id, const QString &codFisc, const QString &ragSoc,
                                               int segnalibro)
{
    m_selezionando = true;
    auto *item = new QTreeWidgetItem(m_lv);
    m_selezionando = false;
    item->setText(0, codFisc);
    item->setText(1, ragSoc);
    // The item is already in the tree, so the count includes it: the third one added gets 3. This
    // holds only while "[Nuovo]" has not been added yet.
    item->setText(2, numero(m_lv->topLevelItemCount()));
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // Id 12 gives "K12". An id of 0 would collide with `kNuovo`.
    item->setData(0, kRuoloChiave, QStringLiteral("K%1").arg(id));
    item->setData(0, kRuoloSegnalibro, segnalibro);
    return item;
}

QTreeWidgetItem *ElencoTrasportatori::aggiungiNuovo()
{
    m_selezionando = true;
    auto *item = new QTreeWidgetItem(m_lv);
    m_selezionando = false;
    item->setText(0, QStringLiteral("[Nuovo]"));
    item->setText(1, QStringLiteral(" "));
    item->setText(2, QStringLiteral("*"));
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(0, kRuoloChiave, kNuovo);
    return item;
}

void ElencoTrasportatori::completa(QTreeWidgetItem *prima)
{
    // The row count is kept because `salvato` and `rimuovi` pass it back when they fit the column
    // again.
    m_righeVisibili = adattaColonna(m_lv, 2, 0, true, 0);
    mostra(prima);
    caricaRiga(prima);
}

// Linear search by key; null when no row has it, as with the empty key left by `svuota`.
QTreeWidgetItem *ElencoTrasportatori::riga(const QString &chiave) const
{
    for (int i = 0; i < m_lv->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_lv->topLevelItem(i);
        if (item->data(0, kRuoloChiave).toString() == chiave)
            return item;
    }
    return nullptr;
}

void ElencoTrasportatori::mostra(QTreeWidgetItem *item)
{
    // The flag is not a counter: it is false on return, so calling this inside another guarded
    // stretch would end that guard early.
    m_selezionando = true;
    m_lv->setCurrentItem(item);
    m_selezionando = false;
    m_lv->scrollToItem(item);
}

void ElencoTrasportatori::seleziona(QTreeWidgetItem *item, bool senzaDomanda)
{
    if (item->data(0, kRuoloChiave).toString() == m_chiave)
        return;
    // After a click the widget has already moved to the new row, so a refusal must put the
    // highlight back on the row whose record is still in the panel.
    if (!senzaDomanda && !m_form->askSave()) {
        if (QTreeWidgetItem *corrente = riga(m_chiave))
            mostra(corrente);
        return;
    }
    mostra(item);
    caricaRiga(item);
}

// `m_chiave` changes only at the end, after the form has loaded. Setting `dittaInRubrica` to true
// means no registration is due until `cercaCodFisc` finds an unknown firm.
void ElencoTrasportatori::caricaRiga(QTreeWidgetItem *item)
{
    m_nomeRubrica = Value::null();
    const QString chiave = item->data(0, kRuoloChiave).toString();
    if (chiave == kNuovo) {
        m_form->nuovoModulo();
    } else {
        // The bookmark must be set first, because `caricaModulo` shows the current row of
        // `rsModuli`.
        m_form->rsModuli()->setBookmark(item->data(0, kRuoloSegnalibro).toInt());
        m_form->caricaModulo(false);
    }
    fissaCodice(chiave != kNuovo);
    // Comes after the load, so the row starts with saving off whatever the load did to the button.
    m_form->pulsanteSalva()->setEnabled(false);
    m_form->dittaInRubrica = true;
    m_chiave = chiave;
}

void ElencoTrasportatori::fissaCodice(bool fisso)
{
    m_codFisc->setEnabled(!fisso);
    m_rubrica->setEnabled(!fisso);
}

void ElencoTrasportatori::nuovo()
{
    if (m_chiave == kNuovo)
        return;
    QTreeWidgetItem *item = riga(kNuovo);
    mostra(item);
    // `mostra` leaves `m_chiave` alone, so the key still differs here and the row really is
    // loaded.
    seleziona(item, true);
    m_form->mettiFuoco(m_codFisc);
}

void ElencoTrasportatori::validaCodFisc(bool &cancel)
{
    if (m_form->inCaricamento())
        return;
    bool cambiato = false;
    if (!m_codFisc->Match(cambiato)) {
        cancel = true;
        return;
    }
    // An unchanged code is not looked up again, so leaving the box does not reload the row or
    // overwrite the name.
    if (!cambiato)
        return;
    if (!checkCodFisc(m_codFisc->Value(), false, true)) {
        // the same text is checked again at the next exit
        m_codFisc->oldValue = Value::null();
        cancel = true;
        return;
    }
    // Afterwards `m_chiave` tells the outcome: another key means a listed row was loaded, "K0"
    // with a registry name means a known firm. A 12-character code leaves that name null, so the
    // focus moves on normally.
    cercaCodFisc();
    // the firm's name is on screen: the user's next value is the quantity, as in the counterpart
    // modules
    if (dopoControparte && m_form->dittaInRubrica && !m_ragSoc->isEmpty() &&
        (m_chiave != kNuovo || !m_nomeRubrica.isNull()))
        FocusValidator::tabLandsOn(dopoControparte);
}

bool ElencoTrasportatori::cercaCodFisc()
{
    const QString codice = m_codFisc->Text().trimmed();
    // Leaves out the closing "[Nuovo]" row: with 4 rows, indexes 0 to 2 are compared.
    const int trasportatori = m_lv->topLevelItemCount() - 1;
    for (int i = 0; i < trasportatori; ++i) {
        QTreeWidgetItem *item = m_lv->topLevelItem(i);
        if (item->text(0) == codice) {
            // With saving off, the `askSave` inside `seleziona` has no pending entry to ask about.
            if (scartaNuovoSeElencato && m_chiave == kNuovo)
                m_form->pulsanteSalva()->setEnabled(false);
            seleziona(item);
            // The current item is the row found or, if the user refused to leave, the one still
            // loaded.
            m_lv->scrollToItem(m_lv->currentItem());
            return true;
        }
    }
    // Only shown, not passed to `caricaRiga`, which would start a new module over the code just
    // typed.
    mostra(riga(kNuovo));
    m_chiave = kNuovo;
    m_nomeRubrica = Value::null();
    if (codice.size() == 11 || codice.size() == 16) {
        m_form->dittaInRubrica = modal->getDitta(Value(codice));
        if (m_form->dittaInRubrica)
            m_nomeRubrica = modal->ragioneSociale;
        // For a firm the registry lacks this sets null and clears the name; with other code
        // lengths the name stays as it was.
        m_ragSoc->setValue(m_nomeRubrica);
    } else {
        // a code of unusual length counts as known and is never registered
        m_form->dittaInRubrica = true;
    }
    if (preparaNuovo)
        preparaNuovo();
    m_form->pulsanteSalva()->setEnabled(true);
    m_form->pulsanteNuovo()->setEnabled(false);
    m_form->pulsanteElimina()->setEnabled(false);
    return false;
}

void ElencoTrasportatori::apriRubrica()
{
    const bool scelta = modal->showDitte(m_codFisc->Value());
    if (scelta) {
        // The search is called directly, so a picked firm does not go through the checks in
        // `validaCodFisc`.
        m_codFisc->setValue(modal->Key);
        cercaCodFisc();
    }
    m_form->fuocoDopoScelta(scelta, m_codFisc, m_rubrica);
}

bool ElencoTrasportatori::registrazioneDovuta() const
{
    return !m_form->dittaInRubrica;
}

void ElencoTrasportatori::registra()
{
    // The shared `modal` values are overwritten below; these copies let `esitoRegistrazione`
    // restore them, so it must follow a call to this method.
    m_codFiscPrima = modal->CodiceFiscale;
    m_nomePrima = modal->ragioneSociale;
    modal->CodiceFiscale = m_codFisc->Value();
    modal->ragioneSociale = m_ragSoc->Value();
    modal->salvaDitta(0);
}

void ElencoTrasportatori::esitoRegistrazione(Salvataggio esito)
{
    if (esito == Salvataggio::Salvato) {
        // On any other outcome the flag stays false, so a new attempt registers the firm again.
        m_form->dittaInRubrica = true;
    } else {
        // rolled back with the module: the hub forgets the firm too
        modal->CodiceFiscale = m_codFiscPrima;
        modal->ragioneSociale = m_nomePrima;
    }
}

bool ElencoTrasportatori::salvato(qint32 id, int segnalibro)
{
    QTreeWidgetItem *item = riga(m_chiave);
    if (!item)
        return false;
    const bool nuovo = m_chiave == kNuovo;
    if (nuovo) {
        // The row changes from "K0" to, say, "K12" before `aggiungiNuovo` runs, so only one row
        // ever holds "K0".
        m_chiave = QStringLiteral("K%1").arg(id);
        item->setData(0, kRuoloChiave, m_chiave);
        item->setData(0, kRuoloSegnalibro, segnalibro);
        item->setText(0, nvlStr(m_codFisc->Value()));
        // Replaces the "*": after three transporters the row is at index 3 and shows 4.
        item->setText(2, numero(m_lv->indexOfTopLevelItem(item) + 1));
        aggiungiNuovo();
        m_righeVisibili = adattaColonna(m_lv, 2, m_righeVisibili, true, 0);
        fissaCodice(true);
        // a name typed over the one the registry filled in is the module's own: said, since the
        // registry keeps its name
        const QString nome = nvlStr(m_ragSoc->Value()), daRubrica = nvlStr(m_nomeRubrica);
        if (!m_nomeRubrica.isNull() && nome != daRubrica)
            MessageBoxes::notice(QStringLiteral("Attenzione, il trasportatore è registrato con il nome \"") +
                                     nome + QStringLiteral("\", diverso da quello dell'anagrafica: \"") +
                                     daRubrica + QStringLiteral("\"."),
                                 m_ragSoc);
        m_nomeRubrica = Value::null();
    }
    item->setText(1, nvlStr(m_ragSoc->Value()));
    return nuovo;
}

void ElencoTrasportatori::rimuovi(QTreeWidgetItem *item)
{
    // Read before the deletion, after which `item` is no longer valid. Removing the second of four
    // transporters gives 1; the rows now at 1 and 2 are renumbered 2 and 3.
    const int pos = m_lv->indexOfTopLevelItem(item);
    m_selezionando = true;
    delete item;
    m_selezionando = false;
    const int trasportatori = m_lv->topLevelItemCount() - 1;
    for (int i = pos; i < trasportatori; ++i)
        m_lv->topLevelItem(i)->setText(2, numero(i + 1));
    // the item that follows is shown; the deleted one's changes went with it, so nothing is asked
    m_chiave.clear();
    m_form->pulsanteSalva()->setEnabled(false);
    // `pos` still points to a row because "[Nuovo]" follows the transporters; `item` must
    // therefore not be "[Nuovo]" itself.
    seleziona(m_lv->topLevelItem(pos), true);
    m_righeVisibili = adattaColonna(m_lv, 2, m_righeVisibili, false, 0);
}
