/*
 * Draws a caption inside an optional frame, reports mouse activity in twips, and can give another
 * widget an Alt shortcut taken from the caption. The setters store a value, call notify, then
 * refresh what depends on it: edge, text format, text colour, pointer or layout. layoutText turns
 * caption, font, margins and size into m_box, and paintEvent draws from that stored result, so a
 * change to those inputs has to run layoutText again. readProperties fills the same fields
 * directly and lays the text out last.
 */
#include "slxLabel.h"

#include "Drawing.h"
#include "ErrorBoundary.h"
#include "FocusValidator.h"
#include "KeyCodes.h"
#include "KeyQueue.h"
#include "PropertyBag.h"
#include "slxModule.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

// Members are initialised in the order the header declares them, so m_foreColor has to be declared
// before m_textColor, which copies it.
slxLabel::slxLabel(QWidget *parent)
    : QWidget(parent), m_backColor(ambientBackColor(this)), m_foreColor(ambientForeColor(this)),
      m_textColor(m_foreColor)
{
    initMetrics();
    setFocusPolicy(Qt::NoFocus);
    // paintEvent fills no background itself: Qt does it from the palette's Window colour, which
    // applyBackColor sets.
    setAutoFillBackground(true);
    applyBackColor();
    FocusValidator::setValidateHandler(this, [this](bool &cancel) { emit Validate(cancel); });
    computeEdge();
    computeFormat();
}

slxLabel::~slxLabel()
{
    // The shortcut is a child of the field, not of this label, so Qt would leave it answering its
    // key after the label had gone.
    delete m_chiaveCampo;
}

void slxLabel::setCampo(QWidget *campo)
{
    m_campo = campo;
    chiaveDelCampo();
}

// Rebuilds the shortcut from scratch. setCampo and setCaption both call it, so field and caption
// may arrive in either order; without a field or an access key none is created.
void slxLabel::chiaveDelCampo()
{
    delete m_chiaveCampo;
    if (!m_campo || m_accessKeys.isEmpty())
        return;
    KeyQueue::install();
    // the key belongs to the field: one disabled or hidden takes none, and the watch names it
    m_chiaveCampo = new QShortcut(QKeySequence(QStringLiteral("Alt+") + m_accessKeys.toUpper()), m_campo);
    // The key works wherever the focus is in the field's window, not just while the field has it.
    m_chiaveCampo->setContext(Qt::WindowShortcut);
    // A "&" is dropped and the character after it kept: "&Codice:" becomes "Codice:", and "A && B"
    // becomes "A & B". One at the very end marks nothing and stays. A closing colon is cut off
    // afterwards.
    QString nome;
    for (qsizetype i = 0; i < m_caption.size(); ++i) {
        if (m_caption[i] == u'&' && i + 1 < m_caption.size())
            ++i;
        nome += m_caption[i];
    }
    nome = nome.trimmed();
    if (nome.endsWith(u':'))
        nome.chop(1);
    // A name the field already carries wins over the caption.
    if (m_campo->accessibleName().isEmpty())
        m_campo->setAccessibleName(nome);
    connect(m_chiaveCampo, &QShortcut::activated, m_campo, [campo = m_campo]() {
        if (campo && campo->isVisible() && campo->isEnabled())
            campo->setFocus(Qt::ShortcutFocusReason);
    });
}

qint32 slxLabel::sides() const
{
    return sidesOfAppearance(m_appearance);
}

void slxLabel::applyBackColor()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, syscolor::toColor(m_backColor));
    setPalette(pal);
}

void slxLabel::computeEdge()
{
    using namespace drawing::edge;
    // the edge column of the frame table; 11 and every value outside it give an etched edge
    static const qint32 edges[] = {0,           0,           Raised, RaisedInner, RaisedOuter, Sunken,
                                   SunkenOuter, SunkenInner, Bump,   Etched,      Bump};
    // The range test keeps the index inside the table. Appearances 0 and 1 both give no edge;
    // paintEvent tells them apart by drawing a single frame for 1.
    m_edge = (m_appearance >= 0 && m_appearance <= 10) ? edges[m_appearance] : Etched;
}

// m_format serves the multi-line caption, both when it is measured and when it is drawn. A single
// line is aligned by moving its box instead.
void slxLabel::computeFormat()
{
    using namespace drawing::format;
    if (m_alignment == 2)
        m_format = WordBreak | VCenter | Center;
    else if (m_alignment == 1)
        m_format = WordBreak | VCenter | Right;
    else
        m_format = WordBreak | VCenter;
}

// Only a disabled multi-line caption turns grey here. For a single line paintEvent passes the
// disabled state to drawStateText.
void slxLabel::colourRule()
{
    m_textColor = (!Enabled() && m_multiLine) ? syscolor::GrayTextColor : m_foreColor;
}

void slxLabel::setAlignment(qint32 value)
{
    m_alignment = value;
    notify("Alignment");
    // Must come before layoutText, which measures wrapped text with m_format.
    computeFormat();
    layoutText();
}

void slxLabel::setAppearance(qint32 value)
{
    m_appearance = value;
    notify("Appearance");
    computeEdge();
    layoutText();
}

void slxLabel::setBackColor(OleColor value)
{
    m_backColor = value;
    notify("BackColor");
    applyBackColor();
    update();
}

void slxLabel::setCaption(const QString &value)
{
    m_caption = value;
    notify("Caption");
    m_accessKeys = accessKeyOf(m_caption);
    chiaveDelCampo();
    layoutText();
}

void slxLabel::setEnabled(bool value)
{
    QWidget::setEnabled(value);
    notify("Enabled");
    colourRule();
    update();
}

void slxLabel::setFont(const QFont &value)
{
    QWidget::setFont(value);
    notify("Font");
    layoutText();
}

void slxLabel::setForeColor(OleColor value)
{
    m_foreColor = value;
    notify("ForeColor");
    colourRule();
    update();
}

void slxLabel::setMarginX(qint32 value)
{
    m_marginX = value;
    notify("MarginX");
    layoutText();
}

void slxLabel::setMarginY(qint32 value)
{
    m_marginY = value;
    notify("MarginY");
    layoutText();
}

void slxLabel::setMouseIcon(const QPixmap &value)
{
    m_mouseIcon = value;
    notify("MouseIcon");
    applyMousePointer(this, m_mousePointer, m_mouseIcon);
}

void slxLabel::setMousePointer(qint16 value)
{
    m_mousePointer = value;
    notify("MousePointer");
    applyMousePointer(this, m_mousePointer, m_mouseIcon);
}

void slxLabel::setMultiLine(bool value)
{
    m_multiLine = value;
    notify("MultiLine");
    colourRule();
    computeFormat();
    layoutText();
}

void slxLabel::setPosition(qint32 value)
{
    m_position = value;
    notify("Position");
    layoutText();
}

// Writes the fields without notify. Setting the font can already trigger a layout through
// changeEvent while later fields still hold old values; the layoutText at the end replaces that
// result.
void slxLabel::readProperties(const PropertyBag &bag)
{
    m_alignment = bag.readProperty(QStringLiteral("Alignment"), 0).toInt();
    m_appearance = bag.readProperty(QStringLiteral("Appearance"), 0).toInt();
    m_backColor = bag.readProperty(QStringLiteral("BackColor"), ambientBackColor(this)).toUInt();
    applyBackColor();
    m_caption = bag.readProperty(QStringLiteral("Caption"), QString()).toString();
    const bool enabled = bag.readProperty(QStringLiteral("Enabled"), true).toBool();
    const QVariant f = bag.readProperty(QStringLiteral("Font"));
    QWidget::setFont(f.isValid() ? f.value<QFont>() : QFont());
    m_foreColor = bag.readProperty(QStringLiteral("ForeColor"), ambientForeColor(this)).toUInt();
    // The defaults 5 and 3 are repeated in writeProperties and must be changed in both places.
    m_marginX = bag.readProperty(QStringLiteral("MarginX"), 5).toInt();
    m_marginY = bag.readProperty(QStringLiteral("MarginY"), 3).toInt();
    m_mouseIcon = bag.readProperty(QStringLiteral("MouseIcon")).value<QPixmap>();
    m_mousePointer = qint16(bag.readProperty(QStringLiteral("MousePointer"), 0).toInt());
    applyMousePointer(this, m_mousePointer, m_mouseIcon);
    m_multiLine = bag.readProperty(QStringLiteral("MultiLine"), false).toBool();
    m_position = bag.readProperty(QStringLiteral("Position"), 0).toInt();
    m_textColor = m_foreColor;
    // Applied after MultiLine and ForeColor are read, because the change event runs colourRule,
    // which uses both.
    QWidget::setEnabled(enabled);
    colourRule();
    computeEdge();
    computeFormat();
    m_accessKeys = accessKeyOf(m_caption);
    layoutText();
}

void slxLabel::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("Alignment"), m_alignment, 0);
    bag.writeProperty(QStringLiteral("Appearance"), m_appearance, 0);
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor, ambientBackColor(this));
    bag.writeProperty(QStringLiteral("Caption"), m_caption, QString());
    bag.writeProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeProperty(QStringLiteral("Font"), font(), ambientFont(this));
    bag.writeProperty(QStringLiteral("ForeColor"), m_foreColor, ambientForeColor(this));
    bag.writeProperty(QStringLiteral("MarginX"), m_marginX, 5);
    bag.writeProperty(QStringLiteral("MarginY"), m_marginY, 3);
    if (!m_mouseIcon.isNull())
        bag.writeProperty(QStringLiteral("MouseIcon"), m_mouseIcon);
    bag.writeProperty(QStringLiteral("MousePointer"), m_mousePointer, qint16(0));
    bag.writeProperty(QStringLiteral("MultiLine"), m_multiLine, false);
    bag.writeProperty(QStringLiteral("Position"), m_position, 0);
}

void slxLabel::layoutText()
{
    // m_box keeps its old contents here; paintEvent returns before reading it when the caption is
    // empty.
    if (m_caption.isEmpty()) {
        update();
        return;
    }
    const int Wp = width(), Hp = height();
    int left = m_marginX, top = m_marginY, right = Wp - m_marginX - 1, bottom = Hp - m_marginY - 1;
    if (m_multiLine) {
        // A null painter makes this call a measurement only. With 33 pixels available and a text
        // 13 high, position 1 moves the top down by 10 and any other non-zero position by 20. A
        // text too tall stays at the top margin.
        if (m_position != 0) {
            const int h =
                drawing::drawWrappedText(nullptr, font(), QRect(left, top, right - left, bottom - top),
                                         m_caption, m_format, QColor(), false);
            if (h < bottom - top)
                top += m_position == 1 ? (bottom - top - h) / 2 : bottom - top - h;
        }
        // Here m_box holds left, top, right, bottom; the single-line branch stores left, top,
        // width, height. paintEvent must branch on m_multiLine in the same way.
        m_box[0] = left;
        m_box[1] = top;
        m_box[2] = right;
        m_box[3] = bottom;
    } else {
        const QFontMetrics fm(font());
        // With width 100 and margin 5, left is 5 and right 94, so 89 pixels are free. A text 40
        // wide starts at 29 when centred and at 54 when right-aligned; one that does not fit
        // starts at the margin.
        if (m_alignment != 0) {
            const int tw = fm.horizontalAdvance(m_caption); // every character, an "&" too
            if (tw < right - left)
                left += m_alignment == 2 ? (right - left - tw) / 2 : right - left - tw;
        }
        const int width = right - left;
        const int th = fm.height();
        if (m_position == 0)
            top = m_marginY;
        else if (m_position == 1)
            top = m_marginY + (bottom - m_marginY - th) / 2;
        else
            top = Hp - th - m_marginY;
        m_box[0] = left;
        m_box[1] = top;
        m_box[2] = width;
        m_box[3] = th;
    }
    update();
}

void slxLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int Wp = width(), Hp = height();
    if (m_edge != 0)
        drawing::drawEdge(p, 0, 0, Wp, Hp, m_edge, sides());
    else if (m_appearance == 1)
        drawing::drawSingleFrame(p, Wp, Hp);
    if (m_caption.isEmpty())
        return;
    p.setFont(font());
    if (m_multiLine) {
        drawing::drawWrappedText(&p, font(),
                                 QRect(m_box[0], m_box[1], m_box[2] - m_box[0], m_box[3] - m_box[1]),
                                 m_caption, m_format, syscolor::toColor(m_textColor));
    } else {
        drawing::drawStateText(p, m_box[0], m_box[1], m_caption, syscolor::toColor(m_textColor), !isEnabled(),
                               QSize(m_box[2], m_box[3]));
    }
}

void slxLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutText();
}

// The base handlers are not called, so the event stays accepted and does not pass on to the
// parent.
void slxLabel::mouseEvent(QMouseEvent *event, int which)
{
    int button = 0;
    // A move event has no button of its own, so the held ones are read: left and right together
    // give 3. Press and release report just the button that changed.
    const Qt::MouseButtons b = which == 1 ? event->buttons() : Qt::MouseButtons(event->button());
    if (b & Qt::LeftButton)
        button |= 1;
    if (b & Qt::RightButton)
        button |= 2;
    if (b & Qt::MiddleButton)
        button |= 4;
    int shift = keycode::shiftOf(event->modifiers());
    float x = float(event->position().x() * twipsPerPixelX);
    float y = float(event->position().y() * twipsPerPixelY);
    if (which == 0)
        emit MouseDown(button, shift, x, y);
    else if (which == 1)
        emit MouseMove(button, shift, x, y);
    else
        emit MouseUp(button, shift, x, y);
}

void slxLabel::mousePressEvent(QMouseEvent *event)
{
    mouseEvent(event, 0);
}

void slxLabel::mouseMoveEvent(QMouseEvent *event)
{
    mouseEvent(event, 1);
}

void slxLabel::mouseReleaseEvent(QMouseEvent *event)
{
    mouseEvent(event, 2);
    // MouseUp goes out before Click, and a release outside the label gives no Click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

// Also catches a font or enabled state inherited from a parent, which passes through none of the
// setters.
void slxLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        layoutText();
    if (event->type() == QEvent::EnabledChange) {
        // also when set through a QWidget pointer
        colourRule();
        update();
    }
    QWidget::changeEvent(event);
}

bool slxLabel::event(QEvent *event)
{
    // Qt dispatches the paint, resize, mouse and change handlers through QWidget::event, so this
    // one guard covers them and the slots their signals call directly.
    return errorboundary::guard([&]() { return QWidget::event(event); });
}
