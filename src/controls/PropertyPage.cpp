/*
 * Gives design-time pages their common working parts: the selected controls, the changed flag and
 * ready-made text boxes that raise that flag when edited. Each box carries dynamic properties that
 * tell the one shared event filter whether it takes only digits and whether its text is selected
 * on entry. A derived page fills its fields in SelectionChanged and writes them back in
 * ApplyChanges.
 */
#include "PropertyPage.h"

#include "ErrorBoundary.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {
const char *const kNumberProp = "vekNumberBox";
const char *const kSelectProp = "vekSelectOnFocus";
} // namespace

PropertyPage::PropertyPage(const QString &caption, QWidget *parent) : QWidget(parent), m_caption(caption)
{
    setWindowTitle(caption);
}

void PropertyPage::setSelectedControls(const QList<QWidget *> &controls)
{
    // Stored before the virtual call, so that SelectionChanged finds the new list in
    // SelectedControls.
    m_selected = controls;
    SelectionChanged();
}

void PropertyPage::setChanged(bool value)
{
    if (m_changed == value)
        return;
    m_changed = value;
    emit changedChanged(value);
}

void PropertyPage::watch(QWidget *field)
{
    // These signals are not emitted by setText or setCurrentIndex, so a page that loads its fields
    // that way stays unchanged. A widget of another kind is ignored.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        connect(edit, &QLineEdit::textEdited, this, [this]() { setChanged(true); });
    else if (auto *combo = qobject_cast<QComboBox *>(field))
        connect(combo, &QComboBox::activated, this, [this]() { setChanged(true); });
    else if (auto *button = qobject_cast<QAbstractButton *>(field))
        connect(button, &QAbstractButton::clicked, this, [this]() { setChanged(true); });
}

QLineEdit *PropertyPage::textBox(bool selectOnFocus)
{
    auto *box = new QLineEdit(this);
    box->setProperty(kSelectProp, selectOnFocus);
    box->installEventFilter(this);
    watch(box);
    return box;
}

QLineEdit *PropertyPage::numberBox(int maxLength)
{
    QLineEdit *box = textBox();
    box->setMaxLength(maxLength);
    box->setProperty(kNumberProp, true);
    box->setText(QStringLiteral("0"));
    return box;
}

qint32 PropertyPage::numberOf(const QLineEdit *box)
{
    // toInt gives 0 for an empty text and also for a number too large for an int.
    return box->text().toInt();
}

bool PropertyPage::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // the whole text is selected when the box is entered (after the click has placed the caret)
        if (box->property(kSelectProp).toBool())
            QTimer::singleShot(0, box, [box]() { box->selectAll(); });
        break;
    case QEvent::FocusOut:
        if (box->property(kNumberProp).toBool() && box->text().isEmpty())
            box->setText(QStringLiteral("0"));
        break;
    case QEvent::KeyPress: {
        if (!box->property(kNumberProp).toBool())
            break;
        // Backspace and Ctrl+C carry a control character below 32 and arrow keys carry no text, so
        // they all pass; a letter is swallowed here.
        const QString t = static_cast<QKeyEvent *>(event)->text();
        // digits and control characters only
        if (t.size() == 1 && t[0].unicode() >= 32 && !(t[0] >= u'0' && t[0] <= u'9'))
            return true;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool PropertyPage::event(QEvent *event)
{
    return errorboundary::guard([&]() { return QWidget::event(event); });
}
