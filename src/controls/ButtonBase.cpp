/*
 * Keeps a button's caption, picture and colours and turns them into two rectangles, one for each
 * piece of content. Measuring sets the size of a rectangle and layout then places both inside the
 * widget, so a setter that changes a size measures first, lays out next and repaints last. A
 * resize needs the layout alone. Setters announce the new value through the property signal,
 * mostly before the geometry is renewed, so a listener reading the boxes at that moment may still
 * find the old ones.
 */
#include "ButtonBase.h"

#include "Drawing.h"
#include "ErrorBoundary.h"
#include "FocusValidator.h"
#include "KeyQueue.h"
#include "LettereComandi.h"
#include "slxModule.h"

#include <QEvent>
#include <QShortcut>

namespace {
// Size in logical pixels, the unit of the widget's own width and height: a 32 by 32 pixmap with a
// device pixel ratio of 2 counts as 16 by 16.
QSize naturalSize(const QPixmap &p)
{
    if (p.isNull())
        return QSize(0, 0);
    const QSizeF s = p.deviceIndependentSize();
    return QSize(qRound(s.width()), qRound(s.height()));
}
} // namespace

ButtonBase::ButtonBase(QWidget *parent)
    : QWidget(parent), m_backColor(syscolor::ButtonFaceColor), m_foreColor(syscolor::ButtonTextColor),
      m_foreOver(syscolor::ButtonTextColor)
{
    initMetrics();
    setMouseTracking(true);
    setAutoFillBackground(true);
    applyBackColor();
    m_overTimer.setInterval(10);
    FocusValidator::setValidateHandler(this, [this](bool &cancel) { emit Validate(cancel); });
    measureCaption();
    measurePicture();
    // the windows without letters of their own take them for their commands when they show
    lettere::installa();
}

ButtonBase::~ButtonBase() = default;

// The palette's Window role is what Qt fills the widget with, because the constructor turned on
// autoFillBackground.
void ButtonBase::applyBackColor()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, syscolor::toColor(m_backColor));
    setPalette(pal);
}

void ButtonBase::applyMousePointer()
{
    ::applyMousePointer(this, m_mousePointer, m_mouseIcon);
}

void ButtonBase::setBackColor(OleColor value)
{
    m_backColor = value;
    notify("BackColor");
    applyBackColor();
    update();
}

void ButtonBase::setCaption(const QString &value)
{
    m_caption = value;
    // the name the keyboard's messages give the button: its caption without the access-letter mark
    QString nome;
    // A mark is skipped and the character after it is taken as it is, so "&Apri" gives "Apri" and
    // "Dati && note" gives "Dati & note". A lone mark at the very end has nothing to introduce and
    // stays in the name.
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'&' && i + 1 < value.size())
            ++i;
        nome += value[i];
    }
    setAccessibleName(nome);
    notify("Caption");
    // The hook runs before measuring, so whatever a derived button changes in it is already in
    // place for the layout.
    captionAssigned();
    measureCaption();
    layoutContent();
    update();
}

void ButtonBase::setEnabled(bool value)
{
    QWidget::setEnabled(value);
    notify("Enabled");
    update();
}

void ButtonBase::setFont(const QFont &value)
{
    QWidget::setFont(value);
    notify("Font");
    measureCaption();
    layoutContent();
    update();
}

void ButtonBase::setForeColor(OleColor value)
{
    m_foreColor = value;
    notify("ForeColor");
    foreColorAssigned();
    update();
}

void ButtonBase::setForeOver(OleColor value)
{
    m_foreOver = value;
    notify("ForeOver");
}

void ButtonBase::setMouseIcon(const QPixmap &value)
{
    m_mouseIcon = value;
    notify("MouseIcon");
    applyMousePointer();
}

void ButtonBase::setMousePointer(qint16 value)
{
    m_mousePointer = value;
    notify("MousePointer");
    applyMousePointer();
}

void ButtonBase::setPicPosition(qint32 value)
{
    m_picPosition = value;
    notify("PicPosition");
    layoutContent();
    update();
}

void ButtonBase::setPicture(const QPixmap &value)
{
    m_picture = value;
    notify("Picture");
    measurePicture();
    layoutContent();
    update();
}

void ButtonBase::setSpacing(qint32 value)
{
    m_spacing = value;
    notify("Spacing");
    layoutContent();
    update();
}

// The validator gets its own notice of the flag, so a change must pass through here and not only
// through the member.
void ButtonBase::setCausesValidation(bool value)
{
    m_causesValidation = value;
    FocusValidator::setCausesValidation(this, value);
}

void ButtonBase::measureCaption()
{
    m_captionBox.moveTo(0, 0);
    if (m_caption.isEmpty())
        m_captionBox.setSize(QSize(0, 0));
    else
        m_captionBox.setSize(drawing::measurePrefixText(font(), m_caption));
}

void ButtonBase::measurePicture()
{
    m_pictureBox.setSize(naturalSize(m_picture));
}

void ButtonBase::layoutContent()
{
    layoutButtonContent(m_pictureBox, m_captionBox, width(), height(), m_contentBorder, m_spacing,
                        m_picPosition);
}

// The right and bottom edges count as inside: in a button 80 wide, x = 80 is accepted although its
// last pixel is 79.
bool ButtonBase::inside(const QPoint &pos) const
{
    return pos.x() >= 0 && pos.x() <= width() && pos.y() >= 0 && pos.y() <= height();
}

void ButtonBase::rifaiLetteraDiAccesso(const std::function<void()> &premuta)
{
    // The old shortcut goes first, so two never answer to the same letter. The guarded pointer
    // becomes null by itself, which makes a caption without a letter end here with no shortcut.
    delete m_accessKey;
    const QString key = accessKeyOf(m_caption);
    if (key.isEmpty())
        return;
    KeyQueue::install();
    m_accessKey = new QShortcut(QKeySequence(QStringLiteral("Alt+") + key.toUpper()), this);
    m_accessKey->setContext(Qt::WindowShortcut);
    connect(m_accessKey, &QShortcut::activated, this, premuta);
}

void ButtonBase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void ButtonBase::changeEvent(QEvent *event)
{
    // Also catches a font that reaches the button from its parent or through a QWidget pointer,
    // where this class's setFont does not run.
    if (event->type() == QEvent::FontChange) {
        measureCaption();
        layoutContent();
        update();
    }
    QWidget::changeEvent(event);
}

bool ButtonBase::event(QEvent *event)
{
    return errorboundary::guard([&]() { return QWidget::event(event); });
}
