/*
 * Gives workspace forms and modal dialogs one shared behaviour: both get the button-face
 * background, run their events under errorboundary::guard and pass close events to
 * handleCloseEvent instead of Qt's default handling.
 */
#include "VekForm.h"

#include "ErrorBoundary.h"

#include <QAbstractButton>
#include <QCloseEvent>

#include "SystemColors.h"

namespace {
// Forms have the button-face background of the classic desktop look, like the kit's controls.
void classicBackground(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, syscolor::systemColor(syscolor::ButtonFace));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
} // namespace

VekForm::VekForm(QWidget *parent) : QWidget(parent), FormBase(this)
{
    classicBackground(this);
}

void VekForm::closeEvent(QCloseEvent *event)
{
    handleCloseEvent(event);
}

VekDialog::VekDialog(QWidget *parent) : QDialog(parent), FormBase(this)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    classicBackground(this);
}

void VekDialog::fixedDialog(const QString &caption, int width, int height, bool closeBox)
{
    setWindowTitle(caption);
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox)
        flags |= Qt::WindowCloseButtonHint;
    // This replaces the whole flag set. With CustomizeWindowHint only the hints named here appear,
    // so leaving out the close hint removes the box. Setting flags also hides a visible window, so
    // this belongs before showModal.
    setWindowFlags(flags);
    setFixedSize(width, height);
}

int VekDialog::showModal()
{
    load();
    if (!isLoaded())
        return QDialog::Rejected; // unloaded during its own Load
    return exec();
}

void VekDialog::closeEvent(QCloseEvent *event)
{
    handleCloseEvent(event);
}

void VekDialog::reject()
{
    // Qt sends Esc here. QDialog::reject is not called, so the dialog closes only if the button's
    // handler does it; a destroyed button reads as null through the QPointer.
    if (!m_cancel || !m_cancel->isEnabled() || !m_cancel->isVisible())
        return;
    if (m_press)
        m_press();
    else if (auto *b = qobject_cast<QAbstractButton *>(m_cancel.data()))
        b->click();
}

bool VekForm::event(QEvent *event)
{
    return errorboundary::guard([&]() { return QWidget::event(event); });
}

bool VekDialog::event(QEvent *event)
{
    return errorboundary::guard([&]() { return QDialog::event(event); });
}
