#include "WindowSwitching.h"

#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "mainForm.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QWidget>

namespace {

void showSplash()
{
    if (FormBase *logo = FormBase::find(QStringLiteral("Logo"))) {
        logo->widget()->show();
        return;
    }
    mostraFinestra(QStringLiteral("Logo"));
}

} // namespace

bool salvaFinestreAperte()
{
    const QList<FormBase *> forms = FormBase::loadedForms();
    for (qsizetype i = forms.size() - 1; i > 0; --i) {
        // a save may close other windows: ask only those still loaded
        if (FormBase::loadedForms().contains(forms[i]) && !forms[i]->saveBeforeClosing())
            return false;
    }
    return true;
}

bool apriFinestra(qint32 id)
{
    if (id == finestraCorrente)
        return false;
    if (id > 100 && finestraCorrente == 100)
        return true;
    // Typed work is never dropped without a word: each changed window asks first, and a Cancel
    // keeps every window open and the switch undone.
    if (!salvaFinestreAperte())
        return false;
    chiusuraInCorso = 2;
    // Newest first; the main window, loaded first, stays. Pending events run after each unload,
    // except the user's input, which waits until the closing is over (no re-entry from it).
    while (FormBase::loadedForms().size() > 1) {
        FormBase *last = FormBase::loadedForms().last();
        if (!last->unload(1))
            break; // a window that refuses would keep the closing from ending
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    chiusuraInCorso = 0;
    if (id > 100)
        showSplash();
    return true;
}

bool chiudiFinestreAperte()
{
    while (FormBase::loadedForms().size() > 1) {
        FormBase *last = FormBase::loadedForms().last();
        if (frmMain && last == static_cast<FormBase *>(frmMain))
            break;
        const bool inWorkspace = qobject_cast<QMdiSubWindow *>(last->widget()->parentWidget()) != nullptr;
        if (!last->unload(inWorkspace ? unloadmode::FormMdiForm : unloadmode::FormOwner))
            return false;
    }
    return true;
}

bool apriDialogo(qint32 id)
{
    // apriFinestra answers false either for the window already current or for a cancelled switch
    return apriFinestra(id) || finestraCorrente == id;
}

void mostraLogo()
{
    if (chiusuraInCorso == 0)
        showSplash();
}
