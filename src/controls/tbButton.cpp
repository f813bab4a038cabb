#include "tbButton.h"

#include "Drawing.h"
#include "ErrorBoundary.h"
#include "FocusValidator.h"
#include "PropertyBag.h"
#include "slxModule.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {
QSize naturalSize(const QPixmap &p)
{
    if (p.isNull())
        return QSize(0, 0);
    const QSizeF s = p.deviceIndependentSize();
    return QSize(qRound(s.width()), qRound(s.height()));
}
} // namespace

tbButton::tbButton(QWidget *parent)
    : QWidget(parent), m_backColor(syscolor::ButtonFaceColor), m_foreColor(syscolor::ButtonTextColor),
      m_foreOver(syscolor::ButtonTextColor), m_underlineColor(syscolor::ButtonShadowColor),
      m_edge(drawing::edge::RaisedInner), m_textColor(syscolor::ButtonTextColor)
{
    initMetrics();
    // a toolbar button, like the platform's, does not take the focus from the field being edited
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    applyBackColor();
    m_overTimer.setInterval(10);
    connect(&m_overTimer, &QTimer::timeout, this, &tbButton::overTimerTick);
    FocusValidator::setValidateHandler(this, [this](bool &cancel) { emit Validate(cancel); });
    measureCaption();
    measurePicture();
}

tbButton::~tbButton() = default;

int tbButton::restingEdge() const
{
    return m_flat ? 0 : drawing::edge::RaisedInner;
}

void tbButton::applyBackColor()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, syscolor::toColor(m_backColor));
    setPalette(pal);
}

void tbButton::setBackColor(OleColor value)
{
    m_backColor = value;
    notify("BackColor");
    applyBackColor();
    update();
}

void tbButton::setCaption(const QString &value)
{
    m_caption = value;
    notify("Caption");
    measureCaption();
    layoutContent();
    update();
}

void tbButton::setEnabled(bool value)
{
    m_enabled = value;
    notify("Enabled");
    QWidget::setEnabled(value);
    update();
}

void tbButton::setFlat(bool value)
{
    m_flat = value;
    notify("Flat");
    m_edge = restingEdge();
    update();
}

void tbButton::setFont(const QFont &value)
{
    QWidget::setFont(value);
    notify("Font");
    measureCaption();
    layoutContent();
    update();
}

void tbButton::setForeColor(OleColor value)
{
    m_foreColor = value;
    notify("ForeColor");
    m_textColor = value;
    update();
}

void tbButton::setForeOver(OleColor value)
{
    m_foreOver = value;
    notify("ForeOver");
}

void tbButton::setMouseIcon(const QPixmap &value)
{
    m_mouseIcon = value;
    notify("MouseIcon");
    applyMousePointer(this, m_mousePointer, m_mouseIcon);
}

void tbButton::setMousePointer(qint16 value)
{
    m_mousePointer = value;
    notify("MousePointer");
    applyMousePointer(this, m_mousePointer, m_mouseIcon);
}

void tbButton::setPicPosition(qint32 value)
{
    m_picPosition = value;
    notify("PicPosition");
    layoutContent();
    update();
}

void tbButton::setPicture(const QPixmap &value)
{
    m_picture = value;
    notify("Picture");
    measurePicture();
    layoutContent();
    update();
}

void tbButton::setSpacing(qint32 value)
{
    m_spacing = value;
    notify("Spacing");
    layoutContent();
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

void tbButton::setCausesValidation(bool value)
{
    m_causesValidation = value;
    FocusValidator::setCausesValidation(this, value);
}

void tbButton::readProperties(const PropertyBag &bag)
{
    m_backColor = bag.readProperty(QStringLiteral("BackColor"), syscolor::ButtonFaceColor).toUInt();
    applyBackColor();
    m_caption = bag.readProperty(QStringLiteral("Caption"), QString()).toString();
    m_enabled = bag.readProperty(QStringLiteral("Enabled"), true).toBool();
    m_flat = bag.readProperty(QStringLiteral("Flat"), false).toBool();
    const QVariant f = bag.readProperty(QStringLiteral("Font"));
    QWidget::setFont(f.isValid() ? f.value<QFont>() : QFont());
    m_foreColor = bag.readProperty(QStringLiteral("ForeColor"), syscolor::ButtonTextColor).toUInt();
    m_foreOver = bag.readProperty(QStringLiteral("ForeOver"), syscolor::ButtonTextColor).toUInt();
    m_mouseIcon = bag.readProperty(QStringLiteral("MouseIcon")).value<QPixmap>();
    m_mousePointer = qint16(bag.readProperty(QStringLiteral("MousePointer"), 0).toInt());
    applyMousePointer(this, m_mousePointer, m_mouseIcon);
    m_picPosition = bag.readProperty(QStringLiteral("PicPosition"), 0).toInt();
    m_picture = bag.readProperty(QStringLiteral("Picture")).value<QPixmap>();
    m_spacing = bag.readProperty(QStringLiteral("Spacing"), 5).toInt();
    m_underline = bag.readProperty(QStringLiteral("Underline"), false).toBool();
    m_underlineColor =
        bag.readProperty(QStringLiteral("UnderlineColor"), syscolor::ButtonShadowColor).toUInt();
    QWidget::setEnabled(m_enabled);
    m_textColor = m_foreColor;
    m_edge = restingEdge();
    measureCaption();
    measurePicture();
    layoutContent();
    update();
}

void tbButton::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor, syscolor::ButtonFaceColor);
    bag.writeProperty(QStringLiteral("Caption"), m_caption, QString());
    bag.writeProperty(QStringLiteral("Enabled"), m_enabled, true);
    bag.writeProperty(QStringLiteral("Flat"), m_flat, false);
    bag.writeProperty(QStringLiteral("Font"), font(), ambientFont(this));
    bag.writeProperty(QStringLiteral("ForeColor"), m_foreColor, syscolor::ButtonTextColor);
    bag.writeProperty(QStringLiteral("ForeOver"), m_foreOver, syscolor::ButtonTextColor);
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

void tbButton::measureCaption()
{
    m_captionBox.moveTo(0, 0);
    if (m_caption.isEmpty())
        m_captionBox.setSize(QSize(0, 0));
    else
        m_captionBox.setSize(drawing::measurePrefixText(font(), m_caption));
}

void tbButton::measurePicture()
{
    m_pictureBox.setSize(naturalSize(m_picture));
}

void tbButton::layoutContent()
{
    layoutButtonContent(m_pictureBox, m_captionBox, width(), height(), 0, m_spacing, m_picPosition);
}

bool tbButton::inside(const QPoint &pos) const
{
    return pos.x() >= 0 && pos.x() <= width() && pos.y() >= 0 && pos.y() <= height();
}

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

void tbButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void tbButton::mousePressEvent(QMouseEvent *event)
{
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
        if (m_overTimer.isActive() || (!m_flat && m_foreColor == m_foreOver))
            return;
        m_edge = RaisedInner;
        m_textColor = m_foreOver;
        update();
        m_overTimer.start();
    } else if (buttons == Qt::LeftButton) {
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
            QPointer<tbButton> self(this);
            emit Click();
            if (!self)
                return; // the click closed the form
            if (m_flat || m_foreColor != m_foreOver)
                m_overTimer.start();
        } else if (m_flat) {
            m_edge = 0;
            update();
        }
    } else if (m_flat && !in) {
        m_edge = 0;
        update();
    }
}

void tbButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        measureCaption();
        layoutContent();
        update();
    }
    QWidget::changeEvent(event);
}

bool tbButton::event(QEvent *event)
{
    return errorboundary::guard([&]() { return QWidget::event(event); });
}
