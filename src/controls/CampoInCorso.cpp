#include "CampoInCorso.h"

#include "FocusValidator.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "slxCombo.h"
#include "slxGrid.h"
#include "slxText.h"

#include <QApplication>

namespace {

template <class T> T *risali(QWidget *w, const QWidget *fine)
{
    for (; w && w != fine; w = w->parentWidget())
        if (auto *t = qobject_cast<T *>(w))
            return t;
    return nullptr;
}

// A text box that is a grid's in-cell editor: the grid ends its edit itself.
bool editorDiGriglia(const slxText *t)
{
    return qobject_cast<const slxGrid *>(t->parentWidget()) != nullptr;
}

} // namespace

bool CampoInCorso::prendiLasciati(QWidget *form)
{
    FocusValidator &fv = FocusValidator::instance();
    if (!form || fv.validating())
        return true;
    const QList<slxText *> caselle = form->findChildren<slxText *>();
    for (slxText *t : caselle) {
        if (t->isEnabled() && !t->Locked() && !editorDiGriglia(t) && t->hasUnreadEdit() && !fv.validate(t))
            return false;
    }
    return fv.validatePending(form);
}

bool CampoInCorso::prendi(QWidget *form)
{
    FocusValidator &fv = FocusValidator::instance();
    if (!form || fv.validating())
        return true;
    // the control being typed into, also while another window (a question, a list) is in front
    QWidget *fuoco = QApplication::focusWidget();
    if (!FocusValidator::within(fuoco, form))
        fuoco = form->focusWidget();
    if (FocusValidator::within(fuoco, form)) {
        if (slxText *t = risali<slxText>(fuoco, form)) {
            if (t->Enabled() && !t->Locked() && t->editDiffers() && !fv.validate(t))
                return false;
        } else if (comboKgt *k = risali<comboKgt>(fuoco, form)) {
            if (k->Enabled() && k->Changed() && !fv.validate(k))
                return false;
        } else if (comboCom *c = risali<comboCom>(fuoco, form)) {
            // a municipality's name typed or picked and not yet looked up
            if (c->Enabled() && !c->Locked() && c->inputNonLetto() && !fv.validate(c))
                return false;
        } else if (slxCombo *l = risali<slxCombo>(fuoco, form)) {
            // a list item typed or picked and not yet checked against the list
            if (l->Enabled() && !l->Locked() && l->inputNonLetto() && !fv.validate(l))
                return false;
        }
    }
    if (!prendiLasciati(form))
        return false;
    const QList<slxGrid *> griglie = form->findChildren<slxGrid *>();
    for (slxGrid *g : griglie) {
        if (!g->Editing())
            continue;
        // leaving the editor checks and writes its value, which marks the form changed
        g->setEditing(false);
        if (g->Editing())
            return false;
    }
    return true;
}
