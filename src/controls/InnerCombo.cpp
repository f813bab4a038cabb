/*
 * Wraps a platform combo box in a control that follows its height and passes its colours on.
 * Resize and font events both lead to sizeRule, which lays out the list and then corrects the
 * control's own height. The focus test and the pending-input flag serve the combos built on this
 * class.
 */
#include "InnerCombo.h"

#include "ErrorBoundary.h"
#include "FocusValidator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>

InnerCombo::InnerCombo(QWidget *parent) : QWidget(parent), m_list(new QComboBox(this)) {}

void InnerCombo::tieniInputNonLetto()
{
    // The flag is read when the validator asks, not when it is registered.
    FocusValidator::setUnreadInput(this, [this]() { return m_unchecked; });
}

QFont InnerCombo::Font() const
{
    return m_list->font();
}

void InnerCombo::sizeRule()
{
    // the list is laid out at once, whatever order the resize events come in
    const int h = m_list->sizeHint().height();
    m_list->setGeometry(0, 0, width(), h);
    // This resize leads back here through resizeEvent; the height then matches and the round ends.
    if (height() != h)
        resize(width(), h);
}

void InnerCombo::colourList(OleColor back, OleColor fore, bool buttonToo)
{
    QPalette pal = m_list->palette();
    // The disabled group is left out, so a disabled list keeps its own colours.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Base, syscolor::toColor(back));
        pal.setColor(g, QPalette::Text, syscolor::toColor(fore));
        if (buttonToo) {
            pal.setColor(g, QPalette::Button, syscolor::toColor(back));
            pal.setColor(g, QPalette::ButtonText, syscolor::toColor(fore));
        }
    }
    m_list->setPalette(pal);
    QPalette own = palette();
    own.setColor(QPalette::Window, syscolor::toColor(back));
    setPalette(own);
}

bool InnerCombo::focusGoesAway(const QFocusEvent *event) const
{
    const Qt::FocusReason r = event->reason();
    if (r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason)
        return true;
    // opening the list hands the focus to it for any reason the platform gives
    const QWidget *now = QApplication::focusWidget();
    // With no focus widget at all the answer is false.
    return now && now->window() == m_list->view()->window() && now->window() != window();
}

void InnerCombo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    sizeRule();
}

void InnerCombo::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        sizeRule();
    QWidget::changeEvent(event);
}

bool InnerCombo::event(QEvent *event)
{
    return errorboundary::guard([&]() { return QWidget::event(event); });
}
