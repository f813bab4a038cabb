/*
 * Runs a two-entry list whose index stands for the unit, index 0 for value 1 and index 1 for value
 * 2. The picker is the focus proxy's owner and filters the events of its inner list, so keys,
 * focus changes and mouse input pass through eventFilter before the list sees them. Keys go on to
 * listKeyPress, which offers them to the KeyPress handlers and then lets the list take them,
 * swallows them or sends a replacement. Focus events maintain the index against which Changed
 * compares. Setters store the new state, pass it to the list or the validator where needed, and
 * most announce it through propertyChanged.
 */
#include "comboKgt.h"

#include "Conversions.h"
#include "FocusValidator.h"
#include "KeyCodes.h"
#include "KeyQueue.h"
#include "MessageBoxes.h"
#include "PropertyBag.h"
#include "slxModule.h"
#include "ReturnKey.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

namespace {
bool equalsNumber(const ::Value &v, double n)
{
    if (v.isNull() || v.isEmpty() || !conv::isNumeric(v))
        return false;
    return v.toDouble() == n;
}
} // namespace

// The focus proxy hands the focus to the inner list, so the keys arrive there and not at the
// picker; that is why the event filter sits on the list. The entries are added in the order Value
// relies on: "Kg" at index 0, "t" at index 1.
comboKgt::comboKgt(QWidget *parent) : InnerCombo(parent)
{
    m_list->addItem(QStringLiteral("Kg"));
    m_list->addItem(QStringLiteral("t"));
    m_list->setCurrentIndex(0);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_list);
    m_list->installEventFilter(this);
    FocusValidator::setValidateHandler(this, [this](bool &cancel) { emit Validate(cancel); });
    // the unit of the quantity before it: Return in the quantity goes on to the next quantity, Tab
    // reaches the unit
    FocusValidator::setCompanion(this);
    applyColors();
    resize(50, m_list->sizeHint().height());
}

comboKgt::~comboKgt() = default;

void comboKgt::applyColors()
{
    colourList(m_backColor, m_foreColor, true);
}

void comboKgt::setBackColor(OleColor value)
{
    m_backColor = value;
    notify("BackColor");
    applyColors();
}

bool comboKgt::Changed() const
{
    // Compares positions, not events: with Kg (0) at focus, choosing t (1) answers true, and going
    // back to Kg answers false again.
    return m_list->currentIndex() != m_selectionAtFocus;
}

void comboKgt::setEnabled(bool value)
{
    // Enabled() reads WA_ForceDisabled, which this call sets or clears, so it tells the picker's
    // own setting and stays true when only a parent is disabled.
    QWidget::setEnabled(value);
    notify("Enabled");
}

void comboKgt::setField(const QString &value)
{
    m_field = value;
    notify("Field");
}

void comboKgt::setFont(const QFont &value)
{
    // The font belongs to the inner list, and sizeRule comes last so that it runs with the new
    // font in place.
    m_list->setFont(value);
    notify("Font");
    sizeRule();
}

void comboKgt::setForeColor(OleColor value)
{
    m_foreColor = value;
    notify("ForeColor");
    applyColors();
}

void comboKgt::setLocked(bool value)
{
    m_locked = value;
    notify("Locked");
}

QString comboKgt::Text() const
{
    return m_list->currentText();
}

qint16 comboKgt::Value() const
{
    // Index 0 gives 1 and index 1 gives 2; a list with nothing selected has index -1 and gives 0.
    return qint16(m_list->currentIndex() + 1);
}

void comboKgt::setValue(const ::Value &value)
{
    // Whatever does not equal 2 selects Kg, so null, text that is no number and 3 all end as value
    // 1. Text4Value is stricter and answers an empty string for them.
    m_list->setCurrentIndex(equalsNumber(value, 2) ? 1 : 0);
    notify("Value");
}

void comboKgt::setCausesValidation(bool value)
{
    // The member only serves the getter; FocusValidator has to be told separately.
    m_causesValidation = value;
    FocusValidator::setCausesValidation(this, value);
}

QString comboKgt::Text4Value(const ::Value &Valore) const
{
    if (equalsNumber(Valore, 2))
        return QStringLiteral("t");
    if (equalsNumber(Valore, 1))
        return QStringLiteral("Kg");
    return QString();
}

qint16 comboKgt::Value4Text(const QString &Testo) const
{
    if (Testo == QLatin1String("t"))
        return 2;
    if (Testo == QLatin1String("Kg"))
        return 1;
    return 0;
}

void comboKgt::readProperties(const PropertyBag &bag)
{
    m_backColor = bag.readProperty(QStringLiteral("BackColor"), syscolor::WindowBackground).toUInt();
    m_foreColor = bag.readProperty(QStringLiteral("ForeColor"), syscolor::WindowTextColor).toUInt();
    // Enabled is read here but applied near the end, through QWidget::setEnabled, so that loading
    // it sends no notification. The colours, the field and the lock are likewise written straight
    // to their members; Value is the one that goes through its setter and is announced.
    const bool enabled = bag.readProperty(QStringLiteral("Enabled"), true).toBool();
    m_field = bag.readProperty(QStringLiteral("Field"), QString()).toString();
    const QVariant f = bag.readProperty(QStringLiteral("Font"));
    m_list->setFont(f.isValid() ? f.value<QFont>() : QFont());
    m_locked = bag.readProperty(QStringLiteral("Locked"), false).toBool();
    const QVariant v = bag.readProperty(QStringLiteral("Value"), 1);
    setValue(::Value(v.toInt()));
    applyColors();
    QWidget::setEnabled(enabled);
    sizeRule();
}

void comboKgt::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor, syscolor::WindowBackground);
    bag.writeProperty(QStringLiteral("ForeColor"), m_foreColor, syscolor::WindowTextColor);
    bag.writeProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeProperty(QStringLiteral("Field"), m_field, QString());
    bag.writeProperty(QStringLiteral("Font"), m_list->font(), ambientFont(this));
    bag.writeProperty(QStringLiteral("Locked"), m_locked, false);
    // The default is cast to qint16 to have the same type as what Value() returns; 1 is also what
    // readProperties assumes when the entry is absent.
    bag.writeProperty(QStringLiteral("Value"), Value(), qint16(1));
}

bool comboKgt::listKeyPress(QKeyEvent *event)
{
    // Set while the replacement character is on its way to the list: without this exit that event
    // would come back through the filter and be offered to the KeyPress handlers a second time.
    if (m_forwarding)
        return false;
    const int key = event->key();
    // These keys bypass the handlers and the lock, so the user can still leave a locked picker or
    // close its list.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape)
        return false;
    int ascii = keycode::keyAsciiOf(event);
    if (ascii == 0)
        return m_locked; // a locked list is not moved by the arrow keys either
    // Both the KeyPress handlers and returnkey::handle may alter ascii; this copy shows afterwards
    // whether the character is still the one typed.
    const int typed = ascii;
    // A handler may delete the picker. The guarded pointer notices it, and the event is then
    // reported as consumed without touching any member.
    QPointer<comboKgt> self(this);
    emit KeyPress(ascii);
    if (!self)
        return true;
    returnkey::handle(returnkey::Control::UnitPicker, ascii);
    // a locked list takes no character, but Enter moves on as in any other field
    if (ascii == 0 || m_locked)
        return true;
    // the unit is chosen by its letter (k, or "kg", and t): a digit or another character, typed where
    // a quantity was meant, is said, never dropped in silence
    const QChar lettera = keycode::charOfAscii(ascii).toLower();
    // The test looks at the character the handlers left, not the one typed. A 5 (53) is refused
    // with the notice, while control characters below 32, such as Backspace (8), go on.
    if (ascii >= 32 && lettera != u'k' && lettera != u'g' && lettera != u't') {
        MessageBoxes::notice(
            QStringLiteral(
                "Attenzione, nella casella dell'unità di misura si sceglie Kg (tasto K) o t (tasto T): "
                "%1 non è stato preso; la quantità si scrive nel campo accanto.")
                .arg(ascii == 32 ? QStringLiteral("lo spazio")
                                 : QStringLiteral("il tasto \"%1\"").arg(keycode::charOfAscii(ascii))),
            this);
        return true;
    }
    if (ascii != typed) {
        // the inner list receives the character the handler chose
        const QChar c = keycode::charOfAscii(ascii);
        // A null character is not sent, but the original key is consumed all the same.
        if (!c.isNull()) {
            QKeyEvent changed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            m_forwarding = true;
            QApplication::sendEvent(m_list, &changed);
            m_forwarding = false;
        }
        return true;
    }
    // The unchanged key goes to the list, whose own keyboard search selects the entry.
    return false;
}

bool comboKgt::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return listKeyPress(static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn:
            // a focus that comes back from the open list or from another window never left
            if (!m_focusAway)
                m_selectionAtFocus = qint16(m_list->currentIndex());
            m_focusAway = false;
            return false;
        case QEvent::FocusOut:
            // Remembered for the next FocusIn: opening the list must not reset the starting index,
            // or Changed would forget a switch made before it.
            m_focusAway = focusGoesAway(static_cast<QFocusEvent *>(event));
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // When locked, swallowing presses and the wheel keeps the mouse from opening the list
            // or changing the entry; otherwise the list handles them.
            return m_locked;
        default:
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}
