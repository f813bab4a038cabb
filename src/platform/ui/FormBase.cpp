/*
 * Keeps each form's loaded state and the shared list of loaded forms, and takes a form through its
 * closing. Loading enters the form in the list and runs its load hook; unloading asks two hooks,
 * either of which can cancel, then drops it from the list and destroys its window. A close event
 * from the window goes through the same unload.
 */
#include "FormBase.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace {
QList<FormBase *> &loadedList()
{
    static QList<FormBase *> list;
    return list;
}
} // namespace

FormBase::FormBase(QWidget *self) : m_self(self) {}

FormBase::~FormBase()
{
    loadedList().removeAll(this);
}

void FormBase::load()
{
    if (m_loaded)
        return;
    // Set before the hook runs, so that a load() called from inside it returns at once and find()
    // already sees the form.
    m_loaded = true;
    loadedList().append(this);
    formLoad();
}

QList<FormBase *> FormBase::loadedForms()
{
    return loadedList();
}

FormBase *FormBase::find(const QString &name)
{
    const auto &list = loadedList();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if ((*it)->formName() == name)
            return *it;
    return nullptr;
}

bool FormBase::unload(int reason)
{
    // A form that is not loaded counts as gone: the answer is true and no hook runs.
    if (!m_loaded || m_unloading)
        return !m_loaded;
    bool cancel = false;
    formQueryUnload(cancel, reason);
    if (cancel)
        return false;
    formUnload(cancel);
    if (cancel)
        return false;
    // The state changes before the window goes, so a close event raised on the way is accepted
    // without asking the hooks again.
    m_unloading = true;
    m_loaded = false;
    loadedList().removeAll(this);
    destroyWindow();
    return true;
}

void FormBase::destroyWindow()
{
    QWidget *w = m_self;
    if (auto *dlg = qobject_cast<QDialog *>(w)) {
        if (dlg->isVisible())
            dlg->done(QDialog::Rejected);
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        sub->hide();
        // The subwindow is the form widget's parent, so deleting it deletes the widget too.
        sub->deleteLater();
        return;
    }
    w->hide();
    w->deleteLater();
}

void FormBase::handleCloseEvent(QCloseEvent *event)
{
    if (m_unloading || !m_loaded) {
        event->accept();
        return;
    }
    // A form that handed over to another window (a card under the module it opened) stands disabled
    // until that window ends, and a disabled window takes no close from its own close box either.
    if (!m_self->isEnabled()) {
        event->ignore();
        return;
    }
    if (unload(unloadmode::FormControlMenu))
        event->accept();
    else
        event->ignore();
}
