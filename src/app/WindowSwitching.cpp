#include "WindowSwitching.h"

#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"

#include <QCoreApplication>
#include <QEventLoop>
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

bool apriFinestra(qint32 id)
{
    if (id == finestraCorrente)
        return false;
    if (id > 100 && finestraCorrente == 100)
        return true;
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

void mostraLogo()
{
    if (chiusuraInCorso == 0)
        showSplash();
}
