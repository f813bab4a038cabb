/*
 * Draws a push button and turns mouse, keyboard and access key input into Click. These inputs and
 * click() all end in clickAction, which flips the state of a toggle button before raising the
 * signal. m_pressed, m_hover and m_focus record what the user is doing, and paintEvent chooses
 * colours, edge and picture from them. Hovering begins in mouseMoveEvent and ends in
 * overTimerTick, a poll that is suspended while a mouse button is held. Since a Click handler may
 * destroy the button, no member may be used after clickAction without a check.
 */
#include "slxButton.h"

#include "Drawing.h"
#include "KeyQueue.h"
#include "PropertyBag.h"
#include "slxModule.h"
#include "ReturnKey.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

slxButton::slxButton(QWidget *parent) : ButtonBase(parent), m_foreDown(syscolor::ButtonTextColor)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(&m_overTimer, &QTimer::timeout, this, &slxButton::overTimerTick);
    // Sets the edges and the content offset for the initial style, so that the first paint has
    // them.
    setBorder();
}

slxButton::~slxButton() = default;

void slxButton::setBorderFocus(bool value)
{
    m_borderFocus = value;
    notify("BorderFocus");
}

void slxButton::setFlatOver(bool value)
{
    m_flatOver = value;
    notify("FlatOver");
    layoutContent();
    update();
}

void slxButton::setFocusRect(bool value)
{
    m_focusRect = value;
    notify("FocusRect");
}

void slxButton::setForeDown(OleColor value)
{
    m_foreDown = value;
    notify("ForeDown");
}

// Changes the look without raising Click. Only the value 1 counts as down, and only while Toggle
// is on.
void slxButton::setState(qint32 value)
{
    m_state = value;
    notify("State");
    update();
}

void slxButton::setStyle(qint32 value)
{
    m_style = value;
    notify("Style");
    // The edge codes are derived from the style, so they must be renewed before the repaint.
    setBorder();
    update();
}

void slxButton::setToggle(bool value)
{
    m_toggle = value;
    notify("Toggle");
    update();
}

// Assigns the fields directly, so propertyChanged is not raised for these assignments. The derived
// data is rebuilt at the end, when the whole set of values is in place.
void slxButton::readProperties(const PropertyBag &bag)
{
    m_backColor = bag.readProperty(QStringLiteral("BackColor"), syscolor::ButtonFaceColor).toUInt();
    applyBackColor();
    m_borderFocus = bag.readProperty(QStringLiteral("BorderFocus"), false).toBool();
    m_caption = bag.readProperty(QStringLiteral("Caption"), QString()).toString();
    const bool enabled = bag.readProperty(QStringLiteral("Enabled"), true).toBool();
    m_flatOver = bag.readProperty(QStringLiteral("FlatOver"), false).toBool();
    m_focusRect = bag.readProperty(QStringLiteral("FocusRect"), true).toBool();
    const QVariant f = bag.readProperty(QStringLiteral("Font"));
    QWidget::setFont(f.isValid() ? f.value<QFont>() : QFont());
    m_foreColor = bag.readProperty(QStringLiteral("ForeColor"), syscolor::ButtonTextColor).toUInt();
    m_foreDown = bag.readProperty(QStringLiteral("ForeDown"), syscolor::ButtonTextColor).toUInt();
    m_foreOver = bag.readProperty(QStringLiteral("ForeOver"), syscolor::ButtonTextColor).toUInt();
    m_mouseIcon = bag.readProperty(QStringLiteral("MouseIcon")).value<QPixmap>();
    m_mousePointer = qint16(bag.readProperty(QStringLiteral("MousePointer"), 0).toInt());
    applyMousePointer();
    m_picPosition = bag.readProperty(QStringLiteral("PicPosition"), 0).toInt();
    m_picture = bag.readProperty(QStringLiteral("Picture")).value<QPixmap>();
    m_pictureDown = bag.readProperty(QStringLiteral("PictureDown")).value<QPixmap>();
    m_pictureOver = bag.readProperty(QStringLiteral("PictureOver")).value<QPixmap>();
    m_spacing = bag.readProperty(QStringLiteral("Spacing"), 5).toInt();
    m_state = bag.readProperty(QStringLiteral("State"), 0).toInt();
    m_style = bag.readProperty(QStringLiteral("Style"), 1).toInt();
    m_toggle = bag.readProperty(QStringLiteral("Toggle"), false).toBool();
    QWidget::setEnabled(enabled);
    // The access key and the caption's measure depend on the caption and font loaded above; the
    // layout comes last, after the caption, border and picture have been dealt with.
    setAccessKey();
    measureCaption();
    setBorder();
    measurePicture();
    layoutContent();
    update();
}

// Each default must equal the one in readProperties. A picture is written only when there is one,
// and reading a missing entry gives a null pixmap again.
void slxButton::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor, syscolor::ButtonFaceColor);
    bag.writeProperty(QStringLiteral("BorderFocus"), m_borderFocus, false);
    bag.writeProperty(QStringLiteral("Caption"), m_caption, QString());
    bag.writeProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeProperty(QStringLiteral("FlatOver"), m_flatOver, false);
    bag.writeProperty(QStringLiteral("FocusRect"), m_focusRect, true);
    bag.writeProperty(QStringLiteral("Font"), font(), ambientFont(this));
    bag.writeProperty(QStringLiteral("ForeColor"), m_foreColor, syscolor::ButtonTextColor);
    bag.writeProperty(QStringLiteral("ForeDown"), m_foreDown, syscolor::ButtonTextColor);
    bag.writeProperty(QStringLiteral("ForeOver"), m_foreOver, syscolor::ButtonTextColor);
    if (!m_mouseIcon.isNull())
        bag.writeProperty(QStringLiteral("MouseIcon"), m_mouseIcon);
    bag.writeProperty(QStringLiteral("MousePointer"), m_mousePointer, qint16(0));
    bag.writeProperty(QStringLiteral("PicPosition"), m_picPosition, 0);
    if (!m_picture.isNull())
        bag.writeProperty(QStringLiteral("Picture"), m_picture);
    if (!m_pictureDown.isNull())
        bag.writeProperty(QStringLiteral("PictureDown"), m_pictureDown);
    if (!m_pictureOver.isNull())
        bag.writeProperty(QStringLiteral("PictureOver"), m_pictureOver);
    bag.writeProperty(QStringLiteral("Spacing"), m_spacing, 5);
    bag.writeProperty(QStringLiteral("State"), m_state, 0);
    bag.writeProperty(QStringLiteral("Style"), m_style, 1);
    bag.writeProperty(QStringLiteral("Toggle"), m_toggle, false);
}

void slxButton::setAccessKey()
{
    rifaiLetteraDiAccesso([this]() {
        // The shortcut may arrive while the button is disabled or hidden, and then it must neither
        // take the focus nor click.
        if (!isEnabled() || !isVisible())
            return;
        // the access key takes the focus there first; a field that refuses to be left keeps it
        setFocus(Qt::ShortcutFocusReason);
        if (hasFocus())
            clickAction();
    });
}

// m_contentBorder is both the distance the content moves when pressed and part of the focus
// rectangle's inset: 1 pixel with the thin edges of style 1, 2 with the double edges of any other
// style.
void slxButton::setBorder()
{
    using namespace drawing::edge;
    if (m_style == 1) {
        m_contentBorder = 1;
        m_upEdge = RaisedInner;
        m_downEdge = SunkenOuter;
    } else {
        m_contentBorder = 2;
        m_upEdge = Raised;
        m_downEdge = Sunken;
    }
}

// The state changes before the signal, so a handler reads the new one: 0 becomes 1, 1 becomes 0,
// and any other value becomes 1. The signal stays last because the handler may delete the button.
void slxButton::clickAction()
{
    if (m_toggle) {
        m_state = m_state == 1 ? 0 : 1;
        update();
    }
    emit Click();
}

// A click made by code: it does not look at the enabled state or move the focus, but it flips a
// toggle button as a user's click does.
void slxButton::click()
{
    clickAction();
}

// Ends the hover once the pointer has left. The timer is stopped and the flag cleared before
// MouseOut, so each MouseIn is followed by a single MouseOut.
void slxButton::overTimerTick()
{
    if (pointerIsOver(this))
        return;
    m_overTimer.stop();
    m_hover = false;
    update();
    emit MouseOut();
}

void slxButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int W = width(), H = height();
    const bool disabled = !isEnabled();
    // Down wins over hover, so a toggle button in state 1 keeps its pressed look under the
    // pointer.
    const bool down = m_pressed || (m_toggle && m_state == 1);
    OleColor fore;
    int edgeKind;
    int offset;
    const QPixmap *pic = &m_picture;
    if (down) {
        fore = m_foreDown;
        edgeKind = m_downEdge;
        offset = m_contentBorder;
        // Falls back from the down picture to the hover picture, and from that to the normal one.
        if (!m_pictureDown.isNull())
            pic = &m_pictureDown;
        else if (!m_pictureOver.isNull())
            pic = &m_pictureOver;
    } else if (m_hover) {
        fore = m_foreOver;
        edgeKind = m_upEdge;
        offset = 0;
        if (!m_pictureOver.isNull())
            pic = &m_pictureOver;
    } else {
        fore = m_foreColor;
        // A flat button has no edge at rest; it gets one when hovered or down.
        edgeKind = m_flatOver ? 0 : m_upEdge;
        offset = 0;
    }
    int l = 0, t = 0, r = W, b = H;
    // The focus frame takes the outermost pixel on each side, so the edge and the focus rectangle
    // move in by one.
    if (m_focus && m_borderFocus) {
        drawing::drawSingleFrame(p, W, H);
        l = 1;
        t = 1;
        r = W - 1;
        b = H - 1;
    }
    if (edgeKind != 0)
        drawing::drawEdge(p, l, t, r, b, edgeKind, drawing::side::Rect);
    // An empty box means there is nothing to draw. While down, the offset shifts the picture and
    // the caption together: with style 1, a picture at 6,4 is drawn at 7,5.
    if (m_pictureBox.width() != 0)
        drawing::drawStatePicture(p, m_pictureBox.x() + offset, m_pictureBox.y() + offset, *pic,
                                  m_pictureBox.size(), disabled);
    if (m_captionBox.width() != 0) {
        p.setFont(font());
        drawing::drawStateText(p, m_captionBox.x() + offset, m_captionBox.y() + offset, m_caption,
                               syscolor::toColor(fore), disabled);
    }
    if (m_focus && m_focusRect) {
        // With style 1 the inset is 3: a 100 by 25 button without the frame gets the rectangle
        // from 3,3 to 97,22.
        const int inset = m_contentBorder + 2;
        drawing::drawFocusRect(p, l + inset, t + inset, r - inset, b - inset);
    }
}

void slxButton::mousePressEvent(QMouseEvent *event)
{
    // Stops the hover check for as long as the button is held, so dragging out of the button does
    // not raise MouseOut; the release starts it again.
    m_overTimer.stop();
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
}

void slxButton::mouseMoveEvent(QMouseEvent *event)
{
    const Qt::MouseButtons buttons = event->buttons();
    // A move with no button held starts the hover once; later moves find m_hover set and raise
    // nothing.
    if (buttons == Qt::NoButton) {
        if (!m_hover) {
            m_hover = true;
            m_overTimer.start();
            update();
            emit MouseIn();
        }
        return;
    }
    // With the left button alone held, the button rises when the pointer leaves it and sinks when
    // it comes back, so releasing outside does not click.
    if (buttons == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        const bool in = inside(pos);
        if (in && !m_pressed) {
            m_pressed = true;
            update();
        } else if (!in && m_pressed) {
            m_pressed = false;
            update();
        }
    }
}

void slxButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        // Cleared before the click, so that a dialog opened by the handler does not leave the
        // button drawn as pressed.
        m_pressed = false;
        update();
        // The guarded pointer turns null if the handler deletes the button; m_hover below may be
        // read only when it has not.
        QPointer<slxButton> self(this);
        clickAction();
        if (!self)
            return; // the click closed the form
    }
    if (m_hover)
        m_overTimer.start();
}

void slxButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // Space only presses here and the click waits for the release; repeats of a held key find
        // m_pressed already set.
        if (!m_pressed) {
            m_pressed = true;
            update();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Return presses the focused button at once, as its access key does; a key held down
        // presses it once
        const returnkey::Move m = returnkey::move(returnkey::Control::Button);
        if (m != returnkey::Move::Press)
            returnkey::moveFocus(m);
        else if (!event->isAutoRepeat())
            clickAction();
        break;
    }
    case Qt::Key_Up:
    case Qt::Key_Left:
        // The arrows walk through the controls like Tab and Shift+Tab.
        KeyQueue::sendBacktab();
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        KeyQueue::sendTab();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void slxButton::keyReleaseEvent(QKeyEvent *event)
{
    // Some platforms send releases for a repeating key, which must not click. Requiring m_pressed
    // ignores a Space that was pressed in another control and released here.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_pressed) {
        m_pressed = false;
        update();
        clickAction();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void slxButton::focusInEvent(QFocusEvent *event)
{
    m_focus = true;
    if (m_flatOver || m_focusRect || m_borderFocus)
        update();
    QWidget::focusInEvent(event);
}

void slxButton::focusOutEvent(QFocusEvent *event)
{
    m_focus = false;
    if (m_flatOver || m_focusRect || m_borderFocus)
        update();
    QWidget::focusOutEvent(event);
}

void slxButton::showEvent(QShowEvent *event)
{
    // Focus drawing starts afresh at each show; focusInEvent sets the flag again when the focus
    // arrives.
    m_focus = false;
    QWidget::showEvent(event);
}
