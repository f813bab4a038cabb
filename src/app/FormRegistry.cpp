/*
 * Keeps a table from form names to creator functions and builds forms from it on request.
 * Registration fills the table first; mostraFinestra and mostraDialogo then create a form through
 * it and show it by way of the main window, so frmMain must exist by then.
 */
#include "FormRegistry.h"

#include "AppError.h"
#include "FormBase.h"
#include "Globals.h"
#include "VekForm.h"
#include "mainForm.h"

#include <QHash>

namespace {
QHash<QString, FormRegistry::Creator> &creators()
{
    // Built at the first call, so it is ready however early a registration comes.
    static QHash<QString, FormRegistry::Creator> c;
    return c;
}
} // namespace

void FormRegistry::set(const QString &name, Creator creator)
{
    // A name registered again replaces its earlier creator.
    creators().insert(name, std::move(creator));
}

bool FormRegistry::has(const QString &name)
{
    return creators().contains(name);
}

void FormRegistry::clear()
{
    creators().clear();
}

FormBase *FormRegistry::create(const QString &name, QWidget *parent)
{
    const auto it = creators().constFind(name);
    if (it == creators().constEnd())
        throw AppError(AppError::InvalidProcedureCall,
                       QStringLiteral("Finestra non disponibile: %1").arg(name), QStringLiteral("Vek"));
    FormBase *f = it.value()(parent);
    // The name is set after construction, so a form's constructor cannot rely on it.
    f->setFormName(name);
    return f;
}

FormBase *mostraFinestra(const QString &name)
{
    FormBase *f = FormRegistry::create(name, nullptr);
    frmMain->showChild(f);
    return f;
}

void mostraDialogo(const QString &name)
{
    FormBase *f = FormRegistry::create(name, frmMain);
    if (auto *dlg = dynamic_cast<VekDialog *>(f)) {
        dlg->showModal();
        return;
    }
    // a form that is not a dialog still runs to its end before the caller goes on
    f->load();
}
