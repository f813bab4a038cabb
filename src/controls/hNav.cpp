/*
 * Keeps a record position, four buttons and a caption in step. A click and a movement key both end
 * in buttonClicked, which asks the form through Navigate, changes m_value unless cancelled and
 * calls refreshBarra, where the buttons' state and the caption are derived from m_value and m_max.
 * Enabling and disabling go through applyEnabled, which saves the caption shown and restores it
 * later. A change of appearance runs computeBorder before layoutChildren, because the layout uses
 * the border width.
 */
#include "hNav.h"

#include "Drawing.h"
#include "ErrorBoundary.h"
#include "FocusValidator.h"
#include "Format.h"
#include "PropertyBag.h"
#include "slxLabel.h"
#include "slxModule.h"
#include "tbButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

// The dotted frame drawn over the label while the navigator has the focus; the clicks go through it.
class CorniceFuoco : public QWidget
{
public:
    explicit CorniceFuoco(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // Hidden explicitly, so that showing the navigator does not show the frame as well; only
        // focusInEvent does.
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        drawing::drawFocusRect(p, 2, 2, width() - 2, height() - 2);
    }
};

// Buttons and label are 375 twips square and high.
constexpr int kNavButtonTwips = 375;

// At 15 twips per pixel the 375 twips give 25 pixels; the integer division drops any fraction.
int navButtonPx()
{
    return kNavButtonTwips / twipsPerPixelX;
}
int labelHeightPx()
{
    return kNavButtonTwips / twipsPerPixelY;
}
} // namespace

// The buttons and the label must exist before the layout runs, and all four buttons start disabled
// because there is no record yet.
hNav::hNav(QWidget *parent) : QWidget(parent), m_text(QStringLiteral("Record"))
{
    initMetrics();
    // a click on a button takes the focus from the field being left, which the form may validate;
    // Tab reaches it too, so that its keys move the records
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, syscolor::toColor(syscolor::ButtonFaceColor));
    setPalette(pal);
    for (int i = 0; i < 2; ++i) {
        m_tbn[i] = new tbButton(this);
        m_tbn[i]->setPicture(navbuttons::picture(i));
    }
    m_label = new slxLabel(this);
    for (int i = 2; i < 4; ++i) {
        m_tbn[i] = new tbButton(this);
        m_tbn[i]->setPicture(navbuttons::picture(i));
    }
    for (int i = 0; i < 4; ++i) {
        m_tbn[i]->resize(navButtonPx(), navButtonPx());
        m_tbn[i]->setEnabled(false);
        connect(m_tbn[i], &tbButton::Click, this, [this, i]() { buttonClicked(i); });
    }
    m_label->setAlignment(2);
    m_label->setPosition(1);
    m_label->setAppearance(3);
    m_label->setBackColor(syscolor::ButtonFaceColor);
    m_label->setForeColor(syscolor::ButtonTextColor);
    m_label->setFont(ambientFont(this));
    m_label->resize(navButtonPx(), labelHeightPx());
    m_cornice = new CorniceFuoco(this);
    // The form's answer comes back through the reference, so a slot of Validate must be connected
    // directly to be able to cancel.
    FocusValidator::setValidateHandler(this, [this](bool &cancel) { emit Validate(cancel); });
    computeBorder();
    // Four buttons and a label as wide as one of them. The resize event of a hidden widget is put
    // off until it is shown, so the children are laid out here by an explicit call.
    resize(5 * navButtonPx(), labelHeightPx());
    layoutChildren();
}

hNav::~hNav() = default;

// ---------------------------------------------------------------------------------------------
// Properties

void hNav::setAppearance(qint32 value)
{
    m_appearance = value;
    notify("Appearance");
    computeBorder();
    layoutChildren();
    update();
}

OleColor hNav::BackColor() const
{
    return m_label->BackColor();
}

void hNav::setBackColor(OleColor value)
{
    m_label->setBackColor(value);
    for (tbButton *b : m_tbn)
        b->setBackColor(value);
    notify("BackColor");
}

bool hNav::ButtonsFlat() const
{
    return m_tbn[0]->Flat();
}

void hNav::setButtonsFlat(bool value)
{
    for (tbButton *b : m_tbn)
        b->setFlat(value);
    notify("ButtonsFlat");
}

void hNav::setCaption(const QString &value)
{
    // m_caption holds the property only: the captions refreshBarra puts on the label do not change
    // it, so Caption() can differ from the text on screen.
    m_caption = value;
    m_label->setCaption(value);
    notify("Caption");
}

void hNav::setEnabled(bool value)
{
    m_partsEnabled = value; // so the change event leaves the parts to applyEnabled below
    QWidget::setEnabled(value);
    notify("Enabled");
    // Called directly because Qt sends no change event when the effective state stays the same,
    // for instance inside a disabled parent.
    applyEnabled(value);
}

// The label and the buttons take the navigator's state; the caption shown when it is disabled comes
// back when it is enabled again.
void hNav::applyEnabled(bool value)
{
    m_partsEnabled = value;
    m_label->setEnabled(value);
    if (value) {
        // With an empty saved caption this falls back to the standard caption, or leaves the label
        // alone while m_value is 0.
        refreshBarra(m_savedCaption);
    } else {
        // Taken from the label and not from m_caption, since the text shown may be the standard
        // caption.
        m_savedCaption = m_label->Caption();
        for (tbButton *b : m_tbn)
            b->setEnabled(false);
    }
}

OleColor hNav::ForeColor() const
{
    return m_label->ForeColor();
}

void hNav::setForeColor(OleColor value)
{
    m_label->setForeColor(value);
    notify("ForeColor");
}

QFont hNav::Font() const
{
    return m_label->Font();
}

void hNav::setFont(const QFont &value)
{
    m_label->setFont(value);
    notify("Font");
}

qint32 hNav::LabelAppearance() const
{
    return m_label->Appearance();
}

void hNav::setLabelAppearance(qint32 value)
{
    m_label->setAppearance(value);
    notify("LabelAppearance");
}

void hNav::setText(const QString &value)
{
    m_text = value;
    notify("Text");
}

// Does not raise Navigate and does not check the range. setMax refreshes nothing, so set Max first
// and Value after it, for the buttons and the caption to use both.
void hNav::setValue(qint32 value)
{
    m_value = value;
    refreshBarra();
}

void hNav::setCausesValidation(bool value)
{
    m_causesValidation = value;
    FocusValidator::setCausesValidation(this, value);
}

// ---------------------------------------------------------------------------------------------
// Moving

void hNav::refreshBarra(const QString &pCaption)
{
    // With value 2 of 5 all four buttons are enabled; with 5 of 5 only the first two; with 0 of 0
    // none.
    m_tbn[0]->setEnabled(m_value > 1);
    m_tbn[1]->setEnabled(m_value > 1);
    m_tbn[2]->setEnabled(m_value < m_max);
    m_tbn[3]->setEnabled(m_value < m_max);
    if (!pCaption.isEmpty())
        m_label->setCaption(pCaption);
    else if (m_value > 0)
        m_label->setCaption(m_text + QStringLiteral(" ") + conteggio(m_value) + QStringLiteral(" di ") +
                            conteggio(m_max));
}

// Carries out one move, for a click or a key. The handler may cancel it or put another button code
// in its place; any code other than 0, 1 and 2 goes to the last record.
void hNav::buttonClicked(int index)
{
    bool cancel = false;
    qint32 bottone = index;
    emit Navigate(cancel, bottone);
    if (cancel)
        return;
    // m_value is read after the handler returns: a handler that sets Value itself and does not
    // cancel gets the move added on top. m_max is read here too, so a count changed by the handler
    // is the one used for the last record.
    switch (bottone) {
    case 0:
        m_value = 1;
        break;
    case 1:
        m_value = m_value - 1;
        break;
    case 2:
        m_value = m_value + 1;
        break;
    default:
        m_value = m_max;
        break;
    }
    refreshBarra();
}

// ---------------------------------------------------------------------------------------------
// Design data

void hNav::readProperties(const PropertyBag &bag)
{
    m_appearance = bag.readProperty(QStringLiteral("Appearance"), 0).toInt();
    m_label->setBackColor(bag.readProperty(QStringLiteral("BackColor"), syscolor::ButtonFaceColor).toUInt());
    const QVariant f = bag.readProperty(QStringLiteral("Font"));
    m_label->setFont(f.isValid() ? f.value<QFont>() : ambientFont(this));
    m_label->setForeColor(bag.readProperty(QStringLiteral("ForeColor"), syscolor::ButtonTextColor).toUInt());
    m_caption = bag.readProperty(QStringLiteral("Caption"), QString()).toString();
    m_text = bag.readProperty(QStringLiteral("Text"), QStringLiteral("Record")).toString();
    m_label->setAppearance(bag.readProperty(QStringLiteral("LabelAppearance"), 3).toInt());
    const bool flat = bag.readProperty(QStringLiteral("ButtonsFlat"), false).toBool();
    for (tbButton *b : m_tbn)
        b->setBackColor(m_label->BackColor());
    m_label->setCaption(m_caption);
    if (flat)
        for (tbButton *b : m_tbn)
            b->setFlat(true);
    computeBorder();
    layoutChildren();
    update();
    // Must come after the caption is loaded: a disabled navigator saves the label's text here, to
    // show it again when enabled.
    setEnabled(bag.readProperty(QStringLiteral("Enabled"), true).toBool());
}

// The defaults must stay the same as those in readProperties. Value and Max are not stored, as
// they belong to the running form.
void hNav::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("Appearance"), m_appearance, 0);
    bag.writeProperty(QStringLiteral("BackColor"), m_label->BackColor(), syscolor::ButtonFaceColor);
    bag.writeProperty(QStringLiteral("Caption"), m_caption, QString());
    bag.writeProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeProperty(QStringLiteral("Font"), m_label->Font(), ambientFont(this));
    bag.writeProperty(QStringLiteral("ForeColor"), m_label->ForeColor(), syscolor::ButtonTextColor);
    bag.writeProperty(QStringLiteral("Text"), m_text, QStringLiteral("Record"));
    bag.writeProperty(QStringLiteral("ButtonsFlat"), m_tbn[0]->Flat(), false);
    bag.writeProperty(QStringLiteral("LabelAppearance"), m_label->Appearance(), 3);
}

// ---------------------------------------------------------------------------------------------
// Look and layout

void hNav::computeBorder()
{
    // An unknown code becomes 0 before it is used, so paintEvent and writeProperties also see a
    // valid one.
    if (!navbuttons::isValidAppearance(m_appearance))
        m_appearance = 0;
    m_border = navbuttons::borderOf(m_appearance);
}

void hNav::layoutChildren()
{
    QWidget *const buttons[4] = {m_tbn[0], m_tbn[1], m_tbn[2], m_tbn[3]};
    navbuttons::layoutBar(this, buttons, m_label, m_label->height(), m_border.width);
    // The focus frame is a sibling of the label, so it has to be given the label's new place at
    // every layout and raised above it.
    m_cornice->setGeometry(m_label->geometry());
    m_cornice->raise();
}

void hNav::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void hNav::changeEvent(QEvent *event)
{
    // disabled or enabled through a QWidget pointer: the parts follow as they do through setEnabled
    if (event->type() == QEvent::EnabledChange && Enabled() != m_partsEnabled)
        applyEnabled(Enabled());
    QWidget::changeEvent(event);
}

// Turns the movement keys into button codes; other keys go to the base class, which lets the
// parent have them.
void hNav::keyPressEvent(QKeyEvent *event)
{
    int bottone = -1;
    switch (event->key()) {
    case Qt::Key_Home:
        bottone = 0;
        break;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        bottone = 1;
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
        bottone = 2;
        break;
    case Qt::Key_End:
        bottone = 3;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted before the modifiers are looked at: Ctrl or Alt with one of these keys does
    // nothing, and the parent does not receive it either.
    event->accept();
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return;
    // The button's state is the range check: at record 1 the previous button is disabled, so Page
    // Up cannot take the position to 0.
    if (m_tbn[bottone]->Enabled())
        buttonClicked(bottone);
}

void hNav::focusInEvent(QFocusEvent *event)
{
    m_cornice->show();
    QWidget::focusInEvent(event);
}

void hNav::focusOutEvent(QFocusEvent *event)
{
    m_cornice->hide();
    QWidget::focusOutEvent(event);
}

void hNav::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    navbuttons::paintBorder(p, m_appearance, m_border, width(), height());
}

bool hNav::event(QEvent *event)
{
    // QWidget::event calls the paint, key, focus and resize handlers, so this one guard encloses
    // them all.
    return errorboundary::guard([&]() { return QWidget::event(event); });
}
