#include "slxButton.h"

#include "Drawing.h"
#include "ErrorBoundary.h"
#include "FocusValidator.h"
#include "KeyQueue.h"
#include "PropertyBag.h"
#include "slxModule.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

namespace {
QSize naturalSize(const QPixmap &p)
{
    if (p.isNull())
        return QSize(0, 0);
    const QSizeF s = p.deviceIndependentSize();
    return QSize(qRound(s.width()), qRound(s.height()));
}
} // namespace

slxButton::slxButton(QWidget *parent)
    : QWidget(parent), m_backColor(syscolor::ButtonFaceColor), m_foreColor(syscolor::ButtonTextColor),
      m_foreDown(syscolor::ButtonTextColor), m_foreOver(syscolor::ButtonTextColor)
{
    initMetrics();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    applyBackColor();
    m_overTimer.setInterval(10);
    connect(&m_overTimer, &QTimer::timeout, this, &slxButton::overTimerTick);
    FocusValidator::setValidateHandler(this, [this](bool &cancel) { emit Validate(cancel); });
    setBorder();
    measureCaption();
    measurePicture();
}

slxButton::~slxButton() = default;

void slxButton::applyBackColor()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, syscolor::toColor(m_backColor));
    setPalette(pal);
}

void slxButton::setBackColor(OleColor value)
{
    m_backColor = value;
    notify("BackColor");
    applyBackColor();
    update();
}

void slxButton::setBorderFocus(bool value)
{
    m_borderFocus = value;
    notify("BorderFocus");
}

void slxButton::setCaption(const QString &value)
{
    m_caption = value;
    notify("Caption");
    setAccessKey();
    measureCaption();
    layoutContent();
    update();
}

void slxButton::setEnabled(bool value)
{
    m_enabled = value;
    notify("Enabled");
    QWidget::setEnabled(value);
    update();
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

void slxButton::setFont(const QFont &value)
{
    QWidget::setFont(value);
    notify("Font");
    measureCaption();
    layoutContent();
    update();
}

void slxButton::setForeColor(OleColor value)
{
    m_foreColor = value;
    notify("ForeColor");
    update();
}

void slxButton::setForeDown(OleColor value)
{
    m_foreDown = value;
    notify("ForeDown");
}

void slxButton::setForeOver(OleColor value)
{
    m_foreOver = value;
    notify("ForeOver");
}

void slxButton::setMouseIcon(const QPixmap &value)
{
    m_mouseIcon = value;
    notify("MouseIcon");
    applyMousePointer(this, m_mousePointer, m_mouseIcon);
}

void slxButton::setMousePointer(qint16 value)
{
    m_mousePointer = value;
    notify("MousePointer");
    applyMousePointer(this, m_mousePointer, m_mouseIcon);
}

void slxButton::setPicPosition(qint32 value)
{
    m_picPosition = value;
    notify("PicPosition");
    layoutContent();
    update();
}

void slxButton::setPicture(const QPixmap &value)
{
    m_picture = value;
    notify("Picture");
    measurePicture();
    layoutContent();
    update();
}

void slxButton::setPictureDown(const QPixmap &value)
{
    m_pictureDown = value;
    notify("PictureDown");
    update();
}

void slxButton::setPictureOver(const QPixmap &value)
{
    m_pictureOver = value;
    notify("PictureOver");
}

void slxButton::setSpacing(qint32 value)
{
    m_spacing = value;
    notify("Spacing");
    layoutContent();
    update();
}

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
    setBorder();
    update();
}

void slxButton::setToggle(bool value)
{
    m_toggle = value;
    notify("Toggle");
    update();
}

void slxButton::setCausesValidation(bool value)
{
    m_causesValidation = value;
    FocusValidator::setCausesValidation(this, value);
}

void slxButton::readProperties(const PropertyBag &bag)
{
    m_backColor = bag.readProperty(QStringLiteral("BackColor"), syscolor::ButtonFaceColor).toUInt();
    applyBackColor();
    m_borderFocus = bag.readProperty(QStringLiteral("BorderFocus"), false).toBool();
    m_caption = bag.readProperty(QStringLiteral("Caption"), QString()).toString();
    m_enabled = bag.readProperty(QStringLiteral("Enabled"), true).toBool();
    m_flatOver = bag.readProperty(QStringLiteral("FlatOver"), false).toBool();
    m_focusRect = bag.readProperty(QStringLiteral("FocusRect"), true).toBool();
    const QVariant f = bag.readProperty(QStringLiteral("Font"));
    QWidget::setFont(f.isValid() ? f.value<QFont>() : QFont());
    m_foreColor = bag.readProperty(QStringLiteral("ForeColor"), syscolor::ButtonTextColor).toUInt();
    m_foreDown = bag.readProperty(QStringLiteral("ForeDown"), syscolor::ButtonTextColor).toUInt();
    m_foreOver = bag.readProperty(QStringLiteral("ForeOver"), syscolor::ButtonTextColor).toUInt();
    m_mouseIcon = bag.readProperty(QStringLiteral("MouseIcon")).value<QPixmap>();
    m_mousePointer = qint16(bag.readProperty(QStringLiteral("MousePointer"), 0).toInt());
    applyMousePointer(this, m_mousePointer, m_mouseIcon);
    m_picPosition = bag.readProperty(QStringLiteral("PicPosition"), 0).toInt();
    m_picture = bag.readProperty(QStringLiteral("Picture")).value<QPixmap>();
    m_pictureDown = bag.readProperty(QStringLiteral("PictureDown")).value<QPixmap>();
    m_pictureOver = bag.readProperty(QStringLiteral("PictureOver")).value<QPixmap>();
    m_spacing = bag.readProperty(QStringLiteral("Spacing"), 5).toInt();
    m_state = bag.readProperty(QStringLiteral("State"), 0).toInt();
    m_style = bag.readProperty(QStringLiteral("Style"), 1).toInt();
    m_toggle = bag.readProperty(QStringLiteral("Toggle"), false).toBool();
    QWidget::setEnabled(m_enabled);
    setAccessKey();
    measureCaption();
    setBorder();
    measurePicture();
    layoutContent();
    update();
}

void slxButton::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor, syscolor::ButtonFaceColor);
    bag.writeProperty(QStringLiteral("BorderFocus"), m_borderFocus, false);
    bag.writeProperty(QStringLiteral("Caption"), m_caption, QString());
    bag.writeProperty(QStringLiteral("Enabled"), m_enabled, true);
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
    delete m_accessKey;
    const QString key = accessKeyOf(m_caption);
    if (key.isEmpty())
        return;
    m_accessKey = new QShortcut(QKeySequence(QStringLiteral("Alt+") + key.toUpper()), this);
    m_accessKey->setContext(Qt::WindowShortcut);
    connect(m_accessKey, &QShortcut::activated, this, [this]() {
        if (!isEnabled() || !isVisible())
            return;
        // the access key takes the focus there first; a field that refuses to be left keeps it
        setFocus(Qt::ShortcutFocusReason);
        if (hasFocus())
            clickAction();
    });
}

void slxButton::measureCaption()
{
    m_captionBox.moveTo(0, 0);
    if (m_caption.isEmpty())
        m_captionBox.setSize(QSize(0, 0));
    else
        m_captionBox.setSize(drawing::measurePrefixText(font(), m_caption));
}

void slxButton::measurePicture()
{
    m_pictureBox.setSize(naturalSize(m_picture));
}

void slxButton::setBorder()
{
    using namespace drawing::edge;
    if (m_style == 1) {
        m_borderWidth = 1;
        m_upEdge = RaisedInner;
        m_downEdge = SunkenOuter;
    } else {
        m_borderWidth = 2;
        m_upEdge = Raised;
        m_downEdge = Sunken;
    }
}

void slxButton::layoutContent()
{
    layoutButtonContent(m_pictureBox, m_captionBox, width(), height(), m_borderWidth, m_spacing,
                        m_picPosition);
}

void slxButton::clickAction()
{
    if (m_toggle) {
        m_state = m_state == 1 ? 0 : 1;
        update();
    }
    emit Click();
}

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
    const bool down = m_pressed || (m_toggle && m_state == 1);
    OleColor fore;
    int edgeKind;
    int offset;
    const QPixmap *pic = &m_picture;
    if (down) {
        fore = m_foreDown;
        edgeKind = m_downEdge;
        offset = m_borderWidth;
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
        edgeKind = m_flatOver ? 0 : m_upEdge;
        offset = 0;
    }
    int l = 0, t = 0, r = W, b = H;
    if (m_focus && m_borderFocus) {
        drawing::drawSingleFrame(p, W, H);
        l = 1;
        t = 1;
        r = W - 1;
        b = H - 1;
    }
    if (edgeKind != 0)
        drawing::drawEdge(p, l, t, r, b, edgeKind, drawing::side::Rect);
    if (m_pictureBox.width() != 0)
        drawing::drawStatePicture(p, m_pictureBox.x() + offset, m_pictureBox.y() + offset, *pic,
                                  m_pictureBox.size(), disabled);
    if (m_captionBox.width() != 0) {
        p.setFont(font());
        drawing::drawStateText(p, m_captionBox.x() + offset, m_captionBox.y() + offset, m_caption,
                               syscolor::toColor(fore), disabled);
    }
    if (m_focus && m_focusRect) {
        const int inset = m_borderWidth + 2;
        drawing::drawFocusRect(p, l + inset, t + inset, r - inset, b - inset);
    }
}

void slxButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void slxButton::mousePressEvent(QMouseEvent *event)
{
    m_overTimer.stop();
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
}

void slxButton::mouseMoveEvent(QMouseEvent *event)
{
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons == Qt::NoButton) {
        if (!m_hover) {
            m_hover = true;
            m_overTimer.start();
            update();
            emit MouseIn();
        }
        return;
    }
    if (buttons == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        const bool inside = pos.x() >= 0 && pos.x() <= width() && pos.y() >= 0 && pos.y() <= height();
        if (inside && !m_pressed) {
            m_pressed = true;
            update();
        } else if (!inside && m_pressed) {
            m_pressed = false;
            update();
        }
    }
}

void slxButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        update();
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
        if (!m_pressed) {
            m_pressed = true;
            update();
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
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
    m_focus = false;
    QWidget::showEvent(event);
}

void slxButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        measureCaption();
        layoutContent();
        update();
    }
    QWidget::changeEvent(event);
}

bool slxButton::event(QEvent *event)
{
    return errorboundary::guard([&]() { return QWidget::event(event); });
}
