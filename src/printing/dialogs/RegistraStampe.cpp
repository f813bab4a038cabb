/*
 * Connects the prints to the windows that start them. The two print dialogs are registered as
 * factories, while the summary window receives a callback that gathers its data from the open
 * windows, prints and shows the outcome. That callback builds its print state each time it runs,
 * so it uses the years and the declaration current at that moment.
 */
#include "RegistraStampe.h"

#include "FormRegistry.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "PrintDriver.h"
#include "PrintRiepilogo.h"
#include "SA2.h"
#include "SezAnag.h"
#include "comboCom.h"
#include "dbClass.h"
#include "prnDich.h"
#include "prnList.h"
#include "slxText.h"
#include "vekClass.h"

#include <QTreeWidget>

namespace {

// The newest loaded form of a class.
template <typename T> T *aperta()
{
    // Searched from the end, where the newest form stands; the result is null when no form of the
    // class is loaded, so callers must test it.
    const QList<FormBase *> forms = FormBase::loadedForms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if (auto *f = dynamic_cast<T *>(*it))
            return f;
    return nullptr;
}

} // namespace

DatiRiepilogo datiRiepilogo()
{
    DatiRiepilogo d;
    // What card SA1 shows, saved or not.
    if (auto *card = aperta<SezAnag>()) {
        // Without an open card these fields keep the values DatiRiepilogo is constructed with.
        d.nome = card->slt(1)->Text();
        d.comune = card->cmbCom(0)->Text();
        d.provincia = card->slt(3)->Text();
        d.via = card->slt(4)->Text();
        d.civico = card->slt(5)->Text();
        d.cap = card->slt(6)->Text();
    }
    // An open summary window adds one pair of texts per top-level line, in display order.
    if (auto *summary = aperta<SA2>()) {
        QTreeWidget *lv = summary->lv();
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            d.righe.append({lv->topLevelItem(i)->text(0), lv->topLevelItem(i)->text(1)});
    }
    return d;
}

PrintState statoStampa()
{
    return PrintState(db ? &db->vekCnn : nullptr, vek->Path(), vek->AnnoElaborazione(),
                      vek->AnnoDichiarazione());
}

void mostraEsito(const EsitoStampa &esito)
{
    if (esito.testo.isEmpty())
        return;
    if (esito.titolo.isEmpty())
        showMsg(esito.testo, esito.stile);
    else
        MessageBoxes::show(esito.testo, esito.stile, esito.titolo);
}

void registraStampe()
{
    FormRegistry::set(QStringLiteral("prnDich"), [](QWidget *p) { return new prnDich(p); });
    FormRegistry::set(QStringLiteral("prnList"), [](QWidget *p) { return new prnList(p); });
    setAvvisoTardivo(mostraEsito);
    SA2::setStampa([] {
        PrintState ps = statoStampa();
        mostraEsito(printRiepilogo(ps, vek->Sa1ID, vek->CodiceFiscale, datiRiepilogo()));
    });
}
