/*
 * Draws a toolbar button and runs its look as a small state machine: the mouse handlers set the
 * edge, the content offset and the caption colour, and painting only reads them. A move with no
 * button held starts the hover look together with a timer, whose ticks find out when the pointer
 * has gone and end it. A press stops that timer, so a release or a later move has to start it
 * again. The property bag functions load and store the settings, and loading derives the live look
 * from them again.
 */
#include "tbButton.h"

#include "Drawing.h"
#include "PropertyBag.h"
#include "slxModule.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

// The starting edge is the resting edge of a button that is not flat, in agreement with m_flat
// being false until a property changes it.
tbButton::tbButton(QWidget *parent)
    : ButtonBase(parent), m_underlineColor(syscolor::ButtonShadowColor), m_edge(drawing::edge::RaisedInner),
      m_textColor(syscolor::ButtonTextColor)
{
    // a toolbar button, like the platform's, does not take the focus from the field being edited
    setFocusPolicy(Qt::NoFocus);
    // the hover timer runs while the pointer is over the button
    connect(&m_overTimer, &QTimer::timeout, this, &tbButton::overTimerTick);
}

tbButton::~tbButton() = default;

// Zero means no edge at all, which is also what lets paintEvent draw the underline.
int tbButton::restingEdge() const
{
    return m_flat ? 0 : drawing::edge::RaisedInner;
}

void tbButton::setFlat(bool value)
{
    m_flat = value;
    notify("Flat");
    // m_flat has its new value by now, so restingEdge answers for the new style.
    m_edge = restingEdge();
    update();
}

void tbButton::setUnderline(bool value)
{
    m_underline = value;
    notify("Underline");
}

void tbButton::setUnderlineColor(OleColor value)
{
    m_underlineColor = value;
    notify("UnderlineColor");
}

// Fields are assigned directly, without the setters and their notifications. Apart from the font,
// the defaults must stay equal to those given in writeProperties.
void tbButton::readProperties(const PropertyBag &bag)
{
    m_backColor = bag.readProperty(QStringLiteral("BackColor"), syscolor::ButtonFaceColor).toUInt();
    applyBackColor();
    m_caption = bag.readProperty(QStringLiteral("Caption"), QString()).toString();
    const bool enabled = bag.readProperty(QStringLiteral("Enabled"), true).toBool();
    m_flat = bag.readProperty(QStringLiteral("Flat"), false).toBool();
    const QVariant f = bag.readProperty(QStringLiteral("Font"));
    QWidget::setFont(f.isValid() ? f.value<QFont>() : QFont());
    m_foreColor = bag.readProperty(QStringLiteral("ForeColor"), syscolor::ButtonTextColor).toUInt();
    m_foreOver = bag.readProperty(QStringLiteral("ForeOver"), syscolor::ButtonTextColor).toUInt();
    m_mouseIcon = bag.readProperty(QStringLiteral("MouseIcon")).value<QPixmap>();
    m_mousePointer = qint16(bag.readProperty(QStringLiteral("MousePointer"), 0).toInt());
    applyMousePointer();
    m_picPosition = bag.readProperty(QStringLiteral("PicPosition"), 0).toInt();
    m_picture = bag.readProperty(QStringLiteral("Picture")).value<QPixmap>();
    m_spacing = bag.readProperty(QStringLiteral("Spacing"), 5).toInt();
    m_underline = bag.readProperty(QStringLiteral("Underline"), false).toBool();
    m_underlineColor =
        bag.readProperty(QStringLiteral("UnderlineColor"), syscolor::ButtonShadowColor).toUInt();
    QWidget::setEnabled(enabled);
    // The live colour and edge are copies, so they are derived again once the properties behind
    // them are loaded.
    m_textColor = m_foreColor;
    m_edge = restingEdge();
    setAccessKey();
    measureCaption();
    measurePicture();
    layoutContent();
    update();
}

void tbButton::setAccessKey()
{
    // the button takes no focus: the letter clicks it where the focus stands, as the mouse does
    rifaiLetteraDiAccesso([this]() {
        // Tested when the letter is pressed, not when it is registered, so a button disabled or
        // hidden later does not click.
        if (isEnabled() && isVisible())
            emit Click();
    });
}

void tbButton::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor, syscolor::ButtonFaceColor);
    bag.writeProperty(QStringLiteral("Caption"), m_caption, QString());
    bag.writeProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeProperty(QStringLiteral("Flat"), m_flat, false);
    bag.writeProperty(QStringLiteral("Font"), font(), ambientFont(this));
    bag.writeProperty(QStringLiteral("ForeColor"), m_foreColor, syscolor::ButtonTextColor);
    bag.writeProperty(QStringLiteral("ForeOver"), m_foreOver, syscolor::ButtonTextColor);
    // A null picture is left out of the bag; reading an absent entry gives a null pixmap again.
    if (!m_mouseIcon.isNull())
        bag.writeProperty(QStringLiteral("MouseIcon"), m_mouseIcon);
    bag.writeProperty(QStringLiteral("MousePointer"), m_mousePointer, qint16(0));
    bag.writeProperty(QStringLiteral("PicPosition"), m_picPosition, 0);
    if (!m_picture.isNull())
        bag.writeProperty(QStringLiteral("Picture"), m_picture);
    bag.writeProperty(QStringLiteral("Spacing"), m_spacing, 5);
    bag.writeProperty(QStringLiteral("Underline"), m_underline, false);
    bag.writeProperty(QStringLiteral("UnderlineColor"), m_underlineColor, syscolor::ButtonShadowColor);
}

// Does nothing while the pointer is over the button; the first tick that finds it gone stops the
// timer and restores the resting look.
void tbButton::overTimerTick()
{
    if (pointerIsOver(this))
        return;
    m_overTimer.stop();
    if (m_flat) {
        m_edge = 0;
        m_textColor = m_foreColor;
        update();
    } else {
        // The hover edge of a button that is not flat equals its resting edge, so only a different
        // colour calls for a repaint.
        m_textColor = m_foreColor;
        if (m_foreColor != m_foreOver)
            update();
    }
}

void tbButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int W = width(), H = height();
    const bool disabled = !isEnabled();
    // Edge and underline exclude each other: a flat underlined button loses the line while hovered
    // or pressed. With a height of 28 the line fills row 27.
    if (m_edge != 0)
        drawing::drawEdge(p, 0, 0, W, H, m_edge, drawing::side::Rect);
    else if (m_underline)
        p.fillRect(QRect(0, H - 1, W, 1), syscolor::toColor(m_underlineColor));
    if (m_pictureBox.width() != 0)
        drawing::drawStatePicture(p, m_pictureBox.x() + m_offset, m_pictureBox.y() + m_offset, m_picture,
                                  m_pictureBox.size(), disabled);
    if (m_captionBox.width() != 0) {
        p.setFont(font());
        drawing::drawStateText(p, m_captionBox.x() + m_offset, m_captionBox.y() + m_offset, m_caption,
                               syscolor::toColor(m_textColor), disabled);
    }
}

void tbButton::mousePressEvent(QMouseEvent *event)
{
    // A tick during a drag outside the button would overwrite the look that mouseMoveEvent manages
    // while a button is held.
    m_overTimer.stop();
    if (event->button() == Qt::LeftButton) {
        m_edge = drawing::edge::SunkenOuter;
        m_offset = 1;
        m_textColor = m_foreOver;
        update();
    }
}

void tbButton::mouseMoveEvent(QMouseEvent *event)
{
    using namespace drawing::edge;
    const Qt::MouseButtons buttons = event->buttons();
    const bool in = inside(event->position().toPoint());
    if (buttons == Qt::NoButton) {
        // A running timer means the hover look is already on. A button with a permanent edge and
        // equal colours has no hover look to show.
        if (m_overTimer.isActive() || (!m_flat && m_foreColor == m_foreOver))
            return;
        m_edge = RaisedInner;
        m_textColor = m_foreOver;
        update();
        m_overTimer.start();
    } else if (buttons == Qt::LeftButton) {
        // The edge itself records the side the pointer was last on, sunken inside and raised
        // outside, so the look changes only when the border is crossed.
        if (in && m_edge == RaisedInner) {
            m_edge = SunkenOuter;
            m_offset = 1;
            m_textColor = m_foreOver;
            update();
        } else if (!in && m_edge == SunkenOuter) {
            m_edge = RaisedInner;
            m_offset = 0;
            m_textColor = m_foreColor;
            update();
        }
    } else {
        const OleColor wanted = in ? m_foreOver : m_foreColor;
        if (m_textColor != wanted) {
            m_textColor = wanted;
            update();
        }
    }
}

void tbButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool in = inside(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        if (in) {
            m_edge = drawing::edge::RaisedInner;
            m_offset = 0;
            update();
            // The look is restored before the signal, because a handler may destroy the button;
            // the pointer then turns null and no member may be touched.
            QPointer<tbButton> self(this);
            emit Click();
            if (!self)
                return; // the click closed the form
            // The press stopped the timer, and without a new start nothing would notice the
            // pointer leaving.
            if (m_flat || m_foreColor != m_foreOver)
                m_overTimer.start();
        } else if (m_flat) {
            m_edge = 0;
            update();
        }
    } else if (m_flat && !in) {
        // The press of this other button stopped the timer as well, so no tick is left to clear
        // the hover edge.
        m_edge = 0;
        update();
    }
}
