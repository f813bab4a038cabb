#include "VekForm.h"

#include <QAbstractButton>
#include <QCloseEvent>

VekForm::VekForm(QWidget *parent) : QWidget(parent), FormBase(this) {}

void VekForm::closeEvent(QCloseEvent *event) { handleCloseEvent(event); }

VekDialog::VekDialog(QWidget *parent) : QDialog(parent), FormBase(this)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

int VekDialog::showModal()
{
    load();
    if (!isLoaded())
        return QDialog::Rejected; // unloaded during its own Load
    return exec();
}

void VekDialog::closeEvent(QCloseEvent *event) { handleCloseEvent(event); }

void VekDialog::reject()
{
    if (m_cancel && m_cancel->isEnabled() && m_cancel->isVisible())
        m_cancel->click();
}
