#include "slxText.h"

#include "AppError.h"
#include "Conversions.h"
#include "Cp1252.h"
#include "Drawing.h"
#include "ErrorBoundary.h"
#include "FocusValidator.h"
#include "Format.h"
#include "KeyCodes.h"
#include "KeyQueue.h"
#include "MessageBoxes.h"
#include "NumeroDigitato.h"
#include "PropertyBag.h"
#include "TestoIncollato.h"
#include "slxTextEdit.h"
#include "ReturnKey.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>

namespace {

const char *const kMonthsShort[] = {"gen", "feb", "mar", "apr", "mag", "giu",
                                    "lug", "ago", "set", "ott", "nov", "dic"};
const char *const kMonthsLong[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                   "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
const char *const kWeekdays[] = {"lunedì",  "martedì", "mercoledì", "giovedì",
                                 "venerdì", "sabato",  "domenica"};

// Blanks removed at both ends (the platform's Trim: blanks only).
QString trimBlanks(const QString &s)
{
    int a = 0, b = int(s.size());
    while (a < b && s[a] == u' ')
        ++a;
    while (b > a && s[b - 1] == u' ')
        --b;
    return s.mid(a, b - a);
}

// A key that types a character (not a command with Ctrl or Alt, not an edit key).
bool typesCharacter(const QKeyEvent *event)
{
    return !event->text().isEmpty() && event->text()[0].unicode() >= 32 &&
           event->text()[0].unicode() != 127 &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// The named date formats with the Italian settings.
QString formatNamedDate(const QDate &d, const QString &name)
{
    if (name == QLatin1String("Long Date"))
        return QString::fromUtf8(kWeekdays[d.dayOfWeek() - 1]) + u' ' + QString::number(d.day()) + u' ' +
               QString::fromLatin1(kMonthsLong[d.month() - 1]) + u' ' + QString::number(d.year());
    if (name == QLatin1String("Medium Date"))
        return QStringLiteral("%1-%2-%3")
            .arg(d.day(), 2, 10, QChar(u'0'))
            .arg(QString::fromLatin1(kMonthsShort[d.month() - 1]))
            .arg(d.year() % 100, 2, 10, QChar(u'0'));
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(d.month(), 2, 10, QChar(u'0'))
        .arg(d.year(), 4, 10, QChar(u'0'));
}

QString shortDate(const QDateTime &dt)
{
    return formatNamedDate(dt.date(), QStringLiteral("Short Date"));
}

// Converts a number to a 32-bit integer; what does not fit becomes 0.
::Value safeLong(const ::Value &v)
{
    try {
        return ::Value(v.toLong());
    } catch (const AppError &) {
        return ::Value(0);
    }
}

::Value safeCurrency(double d)
{
    if (!std::isfinite(d) || std::fabs(d) > 922337203685477.0)
        return ::Value(::Currency());
    return ::Value(::Currency::fromDouble(d));
}

QVariant toVariant(const ::Value &v)
{
    switch (v.type()) {
    case ::Value::Type::Long:
        return QVariant(v.longValue());
    case ::Value::Type::Double:
        return QVariant(v.doubleValue());
    case ::Value::Type::Currency:
        return QVariant(v.currencyValue().toDouble());
    case ::Value::Type::Boolean:
        return QVariant(v.boolValue());
    case ::Value::Type::Date:
        return QVariant(v.dateValue());
    case ::Value::Type::Text:
        return QVariant(v.textValue());
    default:
        return QVariant();
    }
}

::Value fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return ::Value::null();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
        return ::Value(v.toInt());
    case QMetaType::Double:
    case QMetaType::Float:
        return ::Value(v.toDouble());
    case QMetaType::Bool:
        return ::Value(v.toBool());
    case QMetaType::QDateTime:
        return ::Value(v.toDateTime());
    case QMetaType::QDate:
        return ::Value(v.toDate());
    default:
        return ::Value(v.toString());
    }
}

} // namespace

QString slxText::modelloData()
{
    return QStringLiteral("  /  /    ");
}

slxText::slxText(QWidget *parent)
    : QWidget(parent), m_testo(new slxTextEdit(this)), m_currencyChar(QStringLiteral("\u20AC ")),
      m_foreColor(ambientForeColor(this))
{
    initMetrics();
    oldValue = ::Value::null();
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_testo);
    m_testo->installEventFilter(this);
    m_testo->viewport()->installEventFilter(this);
    m_testo->setPasteHandler([this](const QString &text) { pasteText(text); });
    m_testo->setMouseReleaseHandler([this](QMouseEvent *event) {
        QPointer<slxText> self(this);
        emitMouse(event, 2, m_testo->pos());
        if (!self)
            return;
        if (m_selectOnMouseUp) {
            SelectAll();
            m_selectOnMouseUp = false;
        }
        if (event->button() == Qt::LeftButton)
            emit Click();
    });
    // the context menu cuts and deletes by the same rules as Ctrl+X and Delete
    m_testo->setCutHandler([this]() { keyPressOwn(24); });
    m_testo->setDeleteHandler([this]() { deleteSelection(); });
    connect(m_testo, &QPlainTextEdit::textChanged, this, &slxText::onTextChanged);
    FocusValidator::setValidateHandler(this, [this](bool &cancel) {
        QPointer<slxText> self(this);
        emit Validate(cancel);
        if (self && !cancel)
            afterLateCheck();
    });
    // Left for a control that does not cause validation (a list button), the box keeps what was
    // typed into it until a check reads it.
    FocusValidator::setUnreadInput(this, [this]() { return hasUnreadEdit(); });
    measureLineHeight();
    computeEdge();
    applyColors(false);
    applyLineWrap();
    relayout();
}

slxText::~slxText() = default;

// ---------------------------------------------------------------------------------------------
// Properties

void slxText::setAlignment(qint32 value)
{
    m_alignment = value;
    notify("Alignment");
    relayout();
}

void slxText::setAppearance(qint32 value)
{
    m_appearance = value;
    notify("Appearance");
    computeEdge();
    relayout();
    update();
}

void slxText::setAutoSize(bool value)
{
    m_autoSize = value;
    notify("AutoSize");
    if (value)
        relayout();
}

void slxText::setMovesOnWhenFull(bool value)
{
    m_movesOnWhenFull = value;
    notify("AutoTab");
}

void slxText::setBackColor(OleColor value)
{
    m_backColor = value;
    notify("BackColor");
    if (m_backStyle == 1) {
        applyColors(m_hasFocus);
        update();
    }
}

void slxText::setBackStyle(qint32 value)
{
    m_backStyle = value;
    notify("BackStyle");
    applyColors(m_hasFocus);
    update();
}

void slxText::setCharacters(qint32 value)
{
    m_characters = value;
    notify("Characters");
}

void slxText::setCharTable(const QString &value)
{
    m_charTable = value;
    notify("CharTable");
}

void slxText::setControlType(qint32 value)
{
    m_controlType = tipoCampoDi(value);
    notify("ControlType");
    applyLineWrap();
    if (m_controlType == TipoCampo::Intero)
        m_decDigits = 0;
    else if (m_controlType == TipoCampo::Valuta)
        m_decDigits = 2;
    m_value = emptyValue();
    if (m_controlType == TipoCampo::Data)
        setupDateFormat();
    else if (isNumberType())
        buildNumberFormats();
    oldValue = m_value;
}

void slxText::setCurrencyChar(const QString &value)
{
    m_currencyChar = value;
    notify("CurrencyChar");
}

void slxText::setCurrencyPos(qint32 value)
{
    m_currencyPos = value;
    notify("CurrencyPos");
}

void slxText::setDateFormat(qint32 value)
{
    m_dateFormat = value;
    notify("DateFormat");
    if (m_controlType == TipoCampo::Data) {
        setupDateFormat();
        showDisplay();
    }
}

void slxText::setDecDigits(qint32 value)
{
    if (m_controlType == TipoCampo::Intero || m_controlType == TipoCampo::Valuta)
        return;
    m_decDigits = value;
    notify("DecDigits");
    if (m_controlType == TipoCampo::Decimale) {
        buildNumberFormats();
        showDisplay();
    }
}

void slxText::setDisplayMask(const QString &value)
{
    m_displayMask = value;
    notify("DisplayMask");
}

void slxText::setEnabled(bool value)
{
    QWidget::setEnabled(value);
    notify("Enabled");
}

void slxText::setField(const QString &value)
{
    m_field = value;
    notify("Field");
}

void slxText::setFont(const QFont &value)
{
    QWidget::setFont(value);
    notify("Font");
    m_testo->setFont(font());
    measureLineHeight();
    if (m_autoSize)
        relayout();
}

void slxText::setForeColor(OleColor value)
{
    m_foreColor = value;
    notify("ForeColor");
    applyColors(m_hasFocus);
}

void slxText::setIntDigits(qint32 value)
{
    m_intDigits = value;
    notify("IntDigits");
    if (isNumberType()) {
        buildNumberFormats();
        showDisplay();
    }
}

void slxText::setLocked(bool value)
{
    m_locked = value;
    notify("Locked");
    applyLocked();
}

void slxText::applyLocked()
{
    m_testo->setReadOnly(m_locked);
    // a locked box only shows its value: a click still selects it (to copy), Tab passes it by
    const Qt::FocusPolicy policy = m_locked ? Qt::ClickFocus : Qt::StrongFocus;
    setFocusPolicy(policy);
    m_testo->setFocusPolicy(policy);
}

void slxText::setMaxLength(qint32 value)
{
    m_maxLength = value;
    notify("MaxLength");
}

void slxText::setMsgRequired(const QString &value)
{
    m_msgRequired = value;
    notify("MsgRequired");
}

void slxText::setMultiLine(qint32 value)
{
    m_multiLine = value;
    notify("MultiLine");
    applyLineWrap();
}

void slxText::applyLineWrap()
{
    // a one-line box never wraps: a number broken at its grouping point would show as another one
    m_testo->setLineWrapMode(m_multiLine == 0 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    m_testo->setMarkCut(isNumberType() && m_multiLine == 0);
}

void slxText::setNegativeNumbers(bool value)
{
    m_negativeNumbers = value;
    notify("NegativeNumbers");
    if (isNumberType())
        buildNumberFormats();
}

void slxText::setOleDropMode(qint16 value)
{
    m_oleDropMode = value;
    notify("OleDropMode");
    m_testo->setAcceptDrops(value != 0);
}

void slxText::setRequired(qint32 value)
{
    m_required = value;
    notify("Required");
}

void slxText::setScrollBars(qint32 value)
{
    m_scrollBars = value;
    notify("ScrollBars");
    applyScrollBars();
}

qint32 slxText::SelLength() const
{
    const QTextCursor c = m_testo->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void slxText::setSelLength(qint32 value)
{
    notify("SelLength");
    setSelection(SelStart(), value);
}

qint32 slxText::SelStart() const
{
    return m_testo->textCursor().selectionStart();
}

void slxText::setSelStart(qint32 value)
{
    notify("SelStart");
    setSelection(value, 0);
}

QString slxText::SelText() const
{
    QString s = m_testo->textCursor().selectedText();
    s.replace(QChar(0x2029), u'\n');
    return s;
}

void slxText::setShowThouSep(bool value)
{
    m_showThouSep = value;
    notify("ShowThouSep");
    if (isNumberType()) {
        buildNumberFormats();
        showDisplay();
    }
}

void slxText::setShowZero(bool value)
{
    m_showZero = value;
    notify("ShowZero");
    if (isNumberType()) {
        buildNumberFormats();
        showDisplay();
        relayout();
    }
}

QString slxText::Text() const
{
    return m_testo->toPlainText();
}

void slxText::setValue(const ::Value &value)
{
    ::Value v = coerce(value);
    // The same value over its own display form (a counter that did not move) costs nothing more.
    const bool shown = m_displayShown && !m_hasFocus && v.type() == m_value.type() && v == m_value;
    m_settingValue = true;
    m_value = std::move(v);
    if (!shown) {
        if (m_hasFocus || m_leavePending) {
            // A value given while the box is being edited shows in its edit form, the form that
            // Match reads back when the box is left (a display form may carry a currency sign).
            showEditText();
        } else {
            showDisplay();
            if (m_alignment != 0)
                relayout();
        }
    }
    // a one-line box shows its value from the top: its line may be a little taller than the room,
    // and a scroll left by an earlier value would hide the new one
    if (m_multiLine == 0)
        m_testo->verticalScrollBar()->setValue(0);
    oldValue = m_value;
    m_requiredWarned = false;
    m_settingValue = false;
}

void slxText::setCausesValidation(bool value)
{
    m_causesValidation = value;
    FocusValidator::setCausesValidation(this, value);
}

// ---------------------------------------------------------------------------------------------
// Design data

void slxText::readProperties(const PropertyBag &bag)
{
    m_alignment = bag.readProperty(QStringLiteral("Alignment"), 0).toInt();
    m_appearance = bag.readProperty(QStringLiteral("Appearance"), 0).toInt();
    m_autoSize = bag.readProperty(QStringLiteral("AutoSize"), false).toBool();
    m_movesOnWhenFull = bag.readProperty(QStringLiteral("AutoTab"), true).toBool();
    m_backColor = bag.readProperty(QStringLiteral("BackColor"), syscolor::WindowBackground).toUInt();
    m_backStyle = bag.readProperty(QStringLiteral("BackStyle"), 1).toInt();
    m_characters = bag.readProperty(QStringLiteral("Characters"), 63).toInt();
    m_charTable = bag.readProperty(QStringLiteral("CharTable"), QString()).toString();
    m_controlType = tipoCampoDi(bag.readProperty(QStringLiteral("ControlType"), 0).toInt());
    m_currencyChar = bag.readProperty(QStringLiteral("CurrencyChar"), QStringLiteral("\u20AC ")).toString();
    m_currencyPos = bag.readProperty(QStringLiteral("CurrencyPos"), 0).toInt();
    m_dateFormat = bag.readProperty(QStringLiteral("DateFormat"), 0).toInt();
    m_decDigits = bag.readProperty(QStringLiteral("DecDigits"), 2).toInt();
    m_displayMask = bag.readProperty(QStringLiteral("DisplayMask"), QString()).toString();
    const bool enabled = bag.readProperty(QStringLiteral("Enabled"), true).toBool();
    m_field = bag.readProperty(QStringLiteral("Field"), QString()).toString();
    const QVariant f = bag.readProperty(QStringLiteral("Font"));
    QWidget::setFont(f.isValid() ? f.value<QFont>() : QFont());
    m_foreColor = bag.readProperty(QStringLiteral("ForeColor"), ambientForeColor(this)).toUInt();
    m_intDigits = bag.readProperty(QStringLiteral("IntDigits"), 5).toInt();
    m_locked = bag.readProperty(QStringLiteral("Locked"), false).toBool();
    m_maxLength = bag.readProperty(QStringLiteral("MaxLength"), 0).toInt();
    m_msgRequired = bag.readProperty(QStringLiteral("MsgRequired"), QString()).toString();
    m_multiLine = bag.readProperty(QStringLiteral("MultiLine"), 0).toInt();
    applyLineWrap();
    m_negativeNumbers = bag.readProperty(QStringLiteral("Negative"), false).toBool();
    m_required = bag.readProperty(QStringLiteral("Required"), 0).toInt();
    m_scrollBars = bag.readProperty(QStringLiteral("ScrollBars"), 0).toInt();
    m_showThouSep = bag.readProperty(QStringLiteral("ShowThouSep"), true).toBool();
    m_showZero = bag.readProperty(QStringLiteral("ShowZero"), true).toBool();
    const ::Value stored = fromVariant(bag.readProperty(QStringLiteral("Value")));
    m_oleDropMode = qint16(bag.readProperty(QStringLiteral("OLEDropMode"), 0).toInt());
    m_testo->setAcceptDrops(m_oleDropMode != 0);

    applyColors(false);
    m_testo->setFont(font());
    applyLocked();
    QWidget::setEnabled(enabled);
    measureLineHeight();
    if (m_scrollBars != 0)
        applyScrollBars();
    computeEdge();
    if (m_controlType == TipoCampo::Data)
        setupDateFormat();
    else if (isNumberType())
        buildNumberFormats();
    setValue(stored);
    relayout();
    update();
}

void slxText::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("Alignment"), m_alignment, 0);
    bag.writeProperty(QStringLiteral("Appearance"), m_appearance, 0);
    bag.writeProperty(QStringLiteral("AutoSize"), m_autoSize, false);
    bag.writeProperty(QStringLiteral("AutoTab"), m_movesOnWhenFull, true);
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor, syscolor::WindowBackground);
    bag.writeProperty(QStringLiteral("BackStyle"), m_backStyle, 1);
    bag.writeProperty(QStringLiteral("Characters"), m_characters, 63);
    bag.writeProperty(QStringLiteral("CharTable"), m_charTable, QString());
    bag.writeProperty(QStringLiteral("ControlType"), valoreTipoCampo(m_controlType), 0);
    bag.writeProperty(QStringLiteral("CurrencyChar"), m_currencyChar, QStringLiteral("\u20AC "));
    bag.writeProperty(QStringLiteral("CurrencyPos"), m_currencyPos, 0);
    bag.writeProperty(QStringLiteral("DateFormat"), m_dateFormat, 0);
    bag.writeProperty(QStringLiteral("DecDigits"), m_decDigits, 2);
    bag.writeProperty(QStringLiteral("DisplayMask"), m_displayMask, QString());
    bag.writeProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeProperty(QStringLiteral("Field"), m_field, QString());
    bag.writeProperty(QStringLiteral("Font"), font(), ambientFont(this));
    bag.writeProperty(QStringLiteral("ForeColor"), m_foreColor, ambientForeColor(this));
    bag.writeProperty(QStringLiteral("IntDigits"), m_intDigits, 5);
    bag.writeProperty(QStringLiteral("Locked"), m_locked, false);
    bag.writeProperty(QStringLiteral("MaxLength"), m_maxLength, 0);
    bag.writeProperty(QStringLiteral("MsgRequired"), m_msgRequired, QString());
    bag.writeProperty(QStringLiteral("MultiLine"), m_multiLine, 0);
    bag.writeProperty(QStringLiteral("Negative"), m_negativeNumbers, false);
    bag.writeProperty(QStringLiteral("Required"), m_required, 0);
    bag.writeProperty(QStringLiteral("ScrollBars"), m_scrollBars, 0);
    bag.writeProperty(QStringLiteral("ShowThouSep"), m_showThouSep, true);
    bag.writeProperty(QStringLiteral("ShowZero"), m_showZero, true);
    if (!m_value.isNull())
        bag.writeProperty(QStringLiteral("Value"), toVariant(m_value));
    bag.writeProperty(QStringLiteral("OLEDropMode"), m_oleDropMode, qint16(0));
}

// ---------------------------------------------------------------------------------------------
// Value, forms and patterns

::Value slxText::emptyValue() const
{
    switch (m_controlType) {
    case TipoCampo::Intero:
        return ::Value(0);
    case TipoCampo::Decimale:
        return ::Value(0.0);
    case TipoCampo::Valuta:
        return ::Value(::Currency());
    default:
        return ::Value::null();
    }
}

::Value slxText::coerce(const ::Value &v) const
{
    switch (m_controlType) {
    case TipoCampo::Data:
        if (v.type() == ::Value::Type::Date)
            return v;
        if (v.type() == ::Value::Type::Text) {
            const auto d = conv::parseDate(v.textValue());
            if (d)
                return ::Value(*d);
        }
        return ::Value::null();
    case TipoCampo::Intero:
        return conv::isNumeric(v) && !v.isEmpty() ? safeLong(v) : ::Value(0);
    case TipoCampo::Decimale:
        if (conv::isNumeric(v) && !v.isEmpty())
            return ::Value(v.toDouble());
        return ::Value(0.0);
    case TipoCampo::Valuta:
        if (conv::isNumeric(v) && !v.isEmpty()) {
            if (v.type() == ::Value::Type::Currency)
                return v;
            return safeCurrency(v.toDouble());
        }
        return ::Value(::Currency());
    default:
        if (v.isNull() || v.isEmpty())
            return ::Value::null();
        {
            const QString s = v.toString();
            return s.isEmpty() ? ::Value::null() : ::Value(s);
        }
    }
}

void slxText::buildNumberFormats()
{
    const QString intPart = m_showThouSep ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (m_decDigits <= 0) {
        m_displayFormat = intPart;
        m_editFormat = QStringLiteral("0");
        m_editLength = m_intDigits;
    } else {
        const QString zeros(m_decDigits, u'0');
        m_displayFormat = intPart + u'.' + zeros;
        m_editFormat = QStringLiteral("0.") + zeros;
        m_editLength = m_intDigits + m_decDigits + 1;
    }
    if (m_negativeNumbers)
        ++m_editLength;
}

void slxText::setupDateFormat()
{
    if (m_dateFormat == 0)
        m_displayFormat = QStringLiteral("Short Date");
    else if (m_dateFormat == 2)
        m_displayFormat = QStringLiteral("Long Date");
    else
        m_displayFormat = QStringLiteral("Medium Date");
}

QString slxText::displayText() const
{
    if (m_controlType == TipoCampo::Data)
        return m_value.isNull() ? QString() : formatNamedDate(m_value.dateValue().date(), m_displayFormat);
    if (isNumberType()) {
        if (!m_showZero && m_value == ::Value(0))
            return QString();
        QString s = formatValue(m_value, m_displayFormat);
        if (!m_currencyChar.isEmpty() && m_currencyPos != 0)
            s = m_currencyPos == 1 ? m_currencyChar + s : s + m_currencyChar;
        return s;
    }
    if (m_value.isNull())
        return QString();
    if (!m_displayMask.isEmpty())
        return formatValue(m_value, m_displayMask);
    return m_value.toString();
}

QString slxText::editText() const
{
    if (m_controlType == TipoCampo::Data)
        return m_value.isNull() ? modelloData() : shortDate(m_value.dateValue());
    if (isNumberType())
        return formatValue(m_value, m_editFormat);
    return m_value.isNull() ? QString() : m_value.toString();
}

void slxText::showDisplay()
{
    setEditText(displayText());
    m_readText = m_testo->toPlainText();
    m_displayShown = true;
}

void slxText::setEditText(const QString &text)
{
    // m_lastText follows every change of the edit box's text
    if (m_lastText == text)
        return;
    m_testo->setPlainText(text);
}

// ---------------------------------------------------------------------------------------------
// Look and layout

void slxText::measureLineHeight()
{
    m_lineHeight = QFontMetrics(font()).height();
}

void slxText::computeEdge()
{
    m_edge = edgeOfAppearance(m_appearance, m_insets);
}

void slxText::applyColors(bool focused)
{
    // a disabled box takes the face colour of a disabled edit, so that it does not look open to typing
    const OleColor surface = (m_backStyle == 1 || focused)
                                 ? (isEnabled() ? m_backColor : syscolor::ButtonFaceColor)
                                 : ambientBackColor(this);
    const QColor back = syscolor::toColor(surface);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, back);
    setPalette(pal);
    QPalette ep = m_testo->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        ep.setColor(g, QPalette::Base, back);
        ep.setColor(g, QPalette::Window, back);
        ep.setColor(g, QPalette::Highlight, syscolor::systemColor(syscolor::Highlight));
        ep.setColor(g, QPalette::HighlightedText, syscolor::systemColor(syscolor::HighlightText));
        ep.setColor(g, QPalette::Text,
                    g == QPalette::Disabled ? syscolor::systemColor(syscolor::GrayText)
                                            : syscolor::toColor(m_foreColor));
    }
    m_testo->setPalette(ep);
}

void slxText::applyScrollBars()
{
    m_testo->setHorizontalScrollBarPolicy((m_scrollBars & 1) ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAlwaysOff);
    m_testo->setVerticalScrollBarPolicy((m_scrollBars & 2) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void slxText::relayout()
{
    const int minH = m_lineHeight + m_insets.top + m_insets.bottom;
    // a hidden box gets its resize event only when shown: lay the edit box out for the new height now
    if (height() < minH || (m_autoSize && height() != minH))
        resize(width(), minH);
    const int innerH = height() - m_insets.top - m_insets.bottom;
    if (m_alignment != 0) {
        // the text's width, and room for the caret
        int w = QFontMetrics(font()).horizontalAdvance(m_testo->toPlainText());
        w = w == 0 ? 90 : w + 2;
        const int free = width() - m_insets.left - m_insets.right - w;
        const int offset = m_alignment == 1 ? free : free / 2;
        if (offset >= m_insets.left) {
            m_testo->setGeometry(m_insets.left + offset, m_insets.top, w, innerH);
            toTopLine();
            return;
        }
    }
    m_testo->setGeometry(m_insets.left, m_insets.top, width() - m_insets.left - m_insets.right, innerH);
    toTopLine();
}

void slxText::toTopLine()
{
    // a longer text put in while the edit box was narrower wrapped and scrolled to its last line; in
    // the wider box it is one line again, shown from the top
    if (m_multiLine == 0)
        m_testo->verticalScrollBar()->setValue(0);
}

void slxText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_edge != 0)
        drawing::drawEdge(p, 0, 0, width(), height(), m_edge, sidesOfAppearance(m_appearance));
    else if (m_appearance == 1)
        drawing::drawSingleFrame(p, width(), height());
}

void slxText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void slxText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_testo->setFont(font());
        measureLineHeight();
    }
    if (event->type() == QEvent::EnabledChange)
        applyColors(m_hasFocus);
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Validation

bool slxText::isEmpty() const
{
    if (m_controlType == TipoCampo::Testo || m_controlType == TipoCampo::Data)
        return m_value.isNull();
    return m_value == ::Value(0);
}

void slxText::SelectAll()
{
    setSelection(0, int(m_testo->toPlainText().size()));
}

bool slxText::readEditText(const QString &raw, ::Value &v) const
{
    const QString trimmed = trimBlanks(raw);
    switch (m_controlType) {
    case TipoCampo::Testo:
        if (trimmed.isEmpty()) {
            v = ::Value::null();
        } else {
            QString s;
            for (QChar c : trimmed)
                if (c.unicode() >= 32)
                    s += c;
            // a text made only of line breaks is as empty as a blank one
            v = trimBlanks(s).isEmpty() ? ::Value::null() : ::Value(s);
        }
        return true;
    case TipoCampo::Data:
        if (raw == modelloData() || trimmed.isEmpty()) {
            v = ::Value::null();
            return true;
        }
        if (const auto d = conv::parseDate(trimmed)) {
            v = ::Value(*d);
            return true;
        }
        return false;
    default: {
        // the number as the box shows it; a text it cannot read (a grouping left unfinished, a
        // character no key would have let in) is refused and said, never taken as another number
        const NumeroDigitato::Lettura letto = NumeroDigitato::leggi(trimmed, numberRules(), true);
        if (letto.esito != NumeroDigitato::Esito::Ammesso)
            return false;
        const double n = letto.valore;
        if (m_controlType == TipoCampo::Intero)
            v = safeLong(::Value(n));
        else if (m_controlType == TipoCampo::Valuta)
            v = safeCurrency(n);
        else
            v = ::Value(n);
        return true;
    }
    }
}

NumeroDigitato::Regole slxText::numberRules() const
{
    return NumeroDigitato::regole(m_controlType, m_intDigits, m_decDigits, m_negativeNumbers);
}

bool slxText::hasUnreadEdit() const
{
    // a box that no form checks has nothing that would read it: it drops what was typed
    static const QMetaMethod validate = QMetaMethod::fromSignal(&slxText::Validate);
    return m_testo->toPlainText() != m_readText && isSignalConnected(validate);
}

bool slxText::differsFromOld(const ::Value &v) const
{
    if (sameDay(v))
        return false;
    return (v.isNull() && !oldValue.isNull()) || (!v.isNull() && (oldValue.isNull() || oldValue != v));
}

bool slxText::sameDay(const ::Value &v) const
{
    // a date is typed by its day: a stored time of day is no change the user made
    return m_controlType == TipoCampo::Data && !v.isNull() && !oldValue.isNull() &&
           v.type() == ::Value::Type::Date && oldValue.type() == ::Value::Type::Date &&
           v.dateValue().date() == oldValue.dateValue().date();
}

bool slxText::editDiffers() const
{
    ::Value v;
    if (!readEditText(m_testo->toPlainText(), v))
        return true; // a text that is no date: its check reports it
    return differsFromOld(v);
}

bool slxText::Match(bool &Modificato)
{
    const QString raw = m_testo->toPlainText();
    ::Value v;
    if (!readEditText(raw, v)) {
        if (isNumberType()) {
            const NumeroDigitato::Regole regole = numberRules();
            showMsg(
                NumeroDigitato::avviso(NumeroDigitato::leggi(trimBlanks(raw), regole, true).esito, regole),
                mbstyle::Information);
        } else if (m_controlType == TipoCampo::Data) {
            // the field keeps the focus: a beep and a notice (no box) say why, and how a date is written
            MessageBoxes::notice(QStringLiteral("Attenzione, \"%1\" non è una data: scriverla come "
                                                "gg/mm/aaaa, o cancellarla tutta.")
                                     .arg(raw.trimmed()),
                                 this);
        } else {
            MessageBoxes::beep();
        }
        SelectAll();
        return false;
    }
    if (sameDay(v))
        v = oldValue; // the day typed is the day held: its time of day stays
    m_readText = raw;
    m_value = v;
    m_displayShown = false;
    Modificato = differsFromOld(v);
    if (Modificato)
        oldValue = v;
    if (m_required > 0 && isEmpty() && (m_required == 2 || !m_requiredWarned)) {
        m_requiredWarned = true;
        showMsg(m_msgRequired.isEmpty() ? QStringLiteral("Attenzione, campo richiesto!") : m_msgRequired,
                mbstyle::Information);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Focus

QWidget *slxText::containerForm() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<QMdiSubWindow *>(w) || w->isWindow())
            return w;
    }
    return window();
}

void slxText::focusEntry()
{
    m_hasFocus = true;
    m_numberRefused = false;
    m_charRefused = false;
    m_letterNotTaken.clear();
    m_fullSaid = false;
    m_dateFromStart = false;
    if (m_keepEditText || m_leavePending) {
        // the focus comes back before the field was finished with: text and selection stay
        m_keepEditText = false;
        m_leavePending = false;
        return;
    }
    if (m_alignment != 0) {
        const int innerH = height() - m_insets.top - m_insets.bottom;
        m_testo->setGeometry(m_insets.left, m_insets.top, width() - 2 * m_insets.left, innerH);
    }
    if (m_backStyle == 0) {
        applyColors(true);
        update();
    }
    if (hasUnreadEdit()) {
        // back to a box left with text that no check has read: the text stays as it was typed
        m_editLimit = editLimitOfType();
        if (m_multiLine == 0)
            SelectAll();
    } else {
        showEditText();
    }
    m_selectOnMouseUp = true;
}

qint32 slxText::editLimitOfType() const
{
    if (m_controlType == TipoCampo::Data)
        return 10;
    if (isNumberType())
        return m_editLength;
    return m_maxLength;
}

void slxText::showEditText()
{
    const qint32 limit = editLimitOfType();
    m_editLimit = 0; // no automatic Tab while the text is put in
    setEditText(editText());
    m_readText = m_testo->toPlainText();
    m_displayShown = false;
    setSelection(0, 0); // putting the text in places the caret at its start
    m_editLimit = limit;
    if (m_multiLine == 0)
        SelectAll();
}

void slxText::focusLeave()
{
    m_hasFocus = false;
    QWidget *form = containerForm();
    if (form && form->focusWidget() == m_testo) {
        // the focus went to another window and will come back here
        m_keepEditText = true;
        return;
    }
    // A move of the focus that is validated after it happened (by code, by an access key) runs
    // Validate, and so Match, right after this: the edit text must still be there for it. The field
    // is finished with once that is over.
    // Keys and clicks typed ahead wait for it, as for the move itself: a box come back to by Tab,
    // Shift+Tab or a click is entered anew, its whole value selected, at any pace.
    m_leavePending = true;
    KeyQueue::afterMove(this, [this]() { finishLeave(); });
}

void slxText::finishLeave()
{
    if (!m_leavePending || m_hasFocus)
        return;
    m_leavePending = false;
    drawLeft();
}

void slxText::drawLeft()
{
    setSelection(0, 0);
    m_editLimit = 0;
    // Text that no check has read (the box was left for a control that checks nothing, or by the
    // form's own move) stays as it was typed, until the focus next moves on or the form takes it.
    if (!hasUnreadEdit())
        showDisplay();
    if (m_backStyle == 0) {
        applyColors(false);
        update();
    }
    if (m_alignment != 0)
        relayout();
}

void slxText::afterLateCheck()
{
    // A box checked after the focus had left it (left earlier for a list button, taken by its form)
    // shows the value its check took.
    if (m_keepEditText && containerForm() && containerForm()->focusWidget() != m_testo)
        m_keepEditText = false; // the focus came back elsewhere in its window
    if (m_hasFocus || m_leavePending || m_keepEditText || m_displayShown || hasUnreadEdit())
        return;
    drawLeft();
}

// ---------------------------------------------------------------------------------------------
// Events of the edit box

bool slxText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_testo) {
        if (event->type() == KeyQueue::letterNotTakenEvent()) {
            m_letterNotTaken =
                QStringLiteral("Alt+") + QChar(static_cast<QKeyEvent *>(event)->key()).toUpper();
            return true;
        }
        switch (event->type()) {
        case QEvent::KeyPress:
            return testoKeyPress(static_cast<QKeyEvent *>(event));
        case QEvent::KeyRelease: {
            auto *ke = static_cast<QKeyEvent *>(event);
            if (m_forwarding || ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab)
                return false;
            int keyCode = keycode::keyCodeOf(ke);
            int shift = keycode::shiftOf(ke->modifiers());
            if (keyCode != 0)
                emit KeyUp(keyCode, shift);
            return false;
        }
        case QEvent::FocusIn:
            focusEntry();
            // a click into the box selects its text when the button comes up, also when the box was
            // left a moment ago and not yet finished with (keys typed ahead of its move on): as at a
            // person's pace, what is typed next replaces the value, never a part of it
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason && m_multiLine == 0)
                m_selectOnMouseUp = true;
            return false;
        case QEvent::FocusOut:
            focusLeave();
            return false;
        default:
            return false;
        }
    }
    if (watched == m_testo->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_numberRefused = false; // the caret placed anew: what is typed next is a new start
            m_letterNotTaken.clear();
            emitMouse(static_cast<QMouseEvent *>(event), 0, m_testo->pos());
            return false;
        case QEvent::MouseMove:
            emitMouse(static_cast<QMouseEvent *>(event), 1, m_testo->pos());
            return false;
        default:
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void slxText::emitMouse(QMouseEvent *event, int which, const QPoint &offset)
{
    int button = 0;
    const Qt::MouseButtons b = which == 1 ? event->buttons() : Qt::MouseButtons(event->button());
    if (b & Qt::LeftButton)
        button |= 1;
    if (b & Qt::RightButton)
        button |= 2;
    if (b & Qt::MiddleButton)
        button |= 4;
    int shift = keycode::shiftOf(event->modifiers());
    float x = float(event->position().x() + offset.x());
    float y = float(event->position().y() + offset.y());
    if (which == 0)
        emit MouseDown(button, shift, x, y);
    else if (which == 1)
        emit MouseMove(button, shift, x, y);
    else
        emit MouseUp(button, shift, x, y);
}

void slxText::mousePressEvent(QMouseEvent *event)
{
    emitMouse(event, 0, QPoint());
    QWidget::mousePressEvent(event);
}

void slxText::mouseMoveEvent(QMouseEvent *event)
{
    emitMouse(event, 1, QPoint());
    QWidget::mouseMoveEvent(event);
}

void slxText::mouseReleaseEvent(QMouseEvent *event)
{
    QPointer<slxText> self(this);
    emitMouse(event, 2, QPoint());
    if (self && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

void slxText::onTextChanged()
{
    const QString text = m_testo->toPlainText();
    if (text == m_lastText)
        return; // a change of format only
    m_lastText = text;
    m_displayShown = false;
    m_fullSaid = false;
    if (m_controlType == TipoCampo::Testo && m_movesOnWhenFull && !m_charRefused && m_editLimit > 0 &&
        m_testo->textCursor().position() == m_editLimit)
        KeyQueue::sendFieldFullTab();
    if (!m_settingValue)
        emit Change();
}

// ---------------------------------------------------------------------------------------------
// Keys

bool slxText::testoKeyPress(QKeyEvent *event)
{
    if (m_forwarding)
        return false;
    const int key = event->key();
    // Tab moves the focus; Esc belongs to the dialog that holds the field
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape)
        return false;
    // the characters refused after a refused key of a number end with the first key that types none
    // (Backspace, an arrow, a paste)
    if (m_numberRefused && !typesCharacter(event))
        m_numberRefused = false;
    // what is typed after an access letter the window could not take was meant for the field of
    // that letter: none of it joins this field's value ("10", Alt+D, "1001" is no 101001)
    if (!m_letterNotTaken.isEmpty()) {
        if (typesCharacter(event)) {
            sayAfterLetter();
            return true;
        }
        m_letterNotTaken.clear();
    }
    QPointer<slxText> self(this);
    const int originalCode = keycode::keyCodeOf(event);
    int keyCode = originalCode;
    int shift = keycode::shiftOf(event->modifiers());
    if (keyCode != 0) {
        emit KeyDown(keyCode, shift);
        if (!self)
            return true;
    }
    bool downConsumed = false;
    if (keyCode != 0)
        downConsumed = keyDownOwn(keyCode, shift);
    int ascii = keycode::keyAsciiOf(event);
    // the keypad's decimal key writes the decimal comma of a number, whatever the keyboard's layout
    if (ascii != 0 && isNumberType() && keycode::isKeypadDecimal(event))
        ascii = ',';
    if (ascii == 0 && !event->text().isEmpty() && event->text()[0].unicode() >= 32 &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return true; // a character that Windows-1252 cannot hold
    if (ascii != 0 && ascii != keycode::Tab) {
        emit KeyPress(ascii);
        if (!self)
            return true;
        keyPressOwn(ascii);
        return true;
    }
    if (originalCode == 0)
        return false; // a key the control does not know: the edit box's own
    if (downConsumed || keyCode == 0)
        return true;
    if (keyCode != originalCode) {
        // the container changed the key: the edit box receives the new one
        const Qt::Key k = keycode::qtKeyOf(keyCode);
        if (k != Qt::Key_unknown) {
            Qt::KeyboardModifiers mods;
            if (shift & keycode::ShiftMask)
                mods |= Qt::ShiftModifier;
            if (shift & keycode::CtrlMask)
                mods |= Qt::ControlModifier;
            QKeyEvent changed(QEvent::KeyPress, k, mods);
            m_forwarding = true;
            QApplication::sendEvent(m_testo, &changed);
            m_forwarding = false;
        }
        return true;
    }
    return false;
}

void slxText::setSelection(int start, int length)
{
    const int n = int(m_testo->toPlainText().size());
    start = std::clamp(start, 0, n);
    const int end = std::clamp(start + std::max(0, length), 0, n);
    QTextCursor c = m_testo->textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    m_testo->setTextCursor(c);
}

void slxText::removeSelection()
{
    QTextCursor c = m_testo->textCursor();
    c.removeSelectedText();
    m_testo->setTextCursor(c);
}

QString slxText::candidateText(const QString &insert) const
{
    const QString t = m_testo->toPlainText();
    const QTextCursor c = m_testo->textCursor();
    return t.left(c.selectionStart()) + insert + t.mid(c.selectionEnd());
}

void slxText::insertTyped(const QString &s)
{
    if (m_locked)
        return;
    const int len = int(m_testo->toPlainText().size());
    // a number is bounded by its digits (checkNumber), which its grouping points do not count
    if (m_editLimit > 0 && !isNumberType() && len - SelLength() + int(s.size()) > m_editLimit) {
        sayFull(s);
        return;
    }
    QTextCursor c = m_testo->textCursor();
    c.insertText(s);
    m_testo->setTextCursor(c);
}

void slxText::sayAfterLetter()
{
    const QString t = m_testo->toPlainText();
    QString resta;
    if (t.isEmpty())
        resta = QStringLiteral("il campo resta vuoto.");
    else if (isNumberType())
        resta = QStringLiteral("il numero resta %1.").arg(t);
    else
        resta = QStringLiteral("il campo resta \"%1\".").arg(t);
    MessageBoxes::notice(QStringLiteral("Attenzione, quel che segue %1 non è scritto in questo campo: ")
                                 .arg(m_letterNotTaken) +
                             resta,
                         this);
}

void slxText::sayFull(const QString &typed)
{
    if (m_fullSaid)
        return;
    m_fullSaid = true;
    const QString tasto = typed == QStringLiteral(" ") ? QStringLiteral("lo spazio") : u'"' + typed + u'"';
    MessageBoxes::notice(
        m_controlType == TipoCampo::Data
            ? QStringLiteral("Attenzione, la data è già completa: %1 non è stato preso.").arg(tasto)
            : QStringLiteral("Attenzione, il campo ammette al più %1 caratteri ed è pieno: %2 "
                             "non è stato preso.")
                  .arg(m_editLimit)
                  .arg(tasto),
        this);
}

int slxText::filterChar(int code) const
{
    const int ch = m_characters;
    if (ch == 63)
        return code;
    if (code >= 128 && !(ch & 1))
        return 0;
    const bool lower = (code >= 97 && code <= 122) || (code >= 224 && code <= 254);
    const bool upper = (code >= 65 && code <= 90) || (code >= 192 && code <= 222);
    if (lower) {
        if (ch & 4)
            return code;
        if (ch & 2)
            return code - 32;
        return 0;
    }
    if (upper) {
        if (ch & 2)
            return code;
        if (ch & 4)
            return code + 32;
        return 0;
    }
    if (code >= 48 && code <= 57)
        return (ch & 8) ? code : 0;
    if (code == 32)
        return (ch & 16) ? code : 0;
    if (ch & 32)
        return code;
    if ((ch & 64) && m_charTable.contains(keycode::charOfAscii(code)))
        return code;
    return 0;
}

bool slxText::keyDownOwn(int keyCode, int shift)
{
    const bool shifted = shift & keycode::ShiftMask;
    switch (keyCode) {
    case keycode::Delete:
        if (m_controlType == TipoCampo::Data)
            return dateDelete();
        if (isNumberType()) {
            const int len = int(m_testo->toPlainText().size());
            if (SelLength() == 0 && SelStart() == len)
                return false;
            if (SelLength() == 0)
                setSelection(SelStart(), 1);
            if (m_locked)
                return true; // a locked box deletes nothing
            if (!checkNumber(candidateText(QString()), true))
                return true;
            removeSelection();
            return true;
        }
        return false;
    case keycode::Left:
        if (m_controlType == TipoCampo::Data && !shifted) {
            const int c = SelStart();
            int to = 0;
            if (c > 0)
                to = (c == 3 || c == 6) ? c - 2 : c - 1;
            setSelection(to, 1);
            return true;
        }
        return false;
    case keycode::Right:
        if (m_controlType == TipoCampo::Data && !shifted) {
            const int c = SelStart();
            if (c < 10)
                setSelection((c == 1 || c == 4) ? c + 2 : c + 1, 1);
            return true;
        }
        return false;
    case keycode::Down:
    case keycode::Up:
        if (!shifted && m_multiLine == 0) {
            if (keyCode == keycode::Down)
                KeyQueue::sendTab();
            else
                KeyQueue::sendBacktab();
            return true;
        }
        return false;
    case keycode::Back:
        // the edit box's word deletion would escape the rules of dates and numbers
        return (shift & keycode::CtrlMask) && m_controlType != TipoCampo::Testo;
    default:
        return false;
    }
}

void slxText::deleteSelection()
{
    if (m_locked || SelLength() == 0)
        return;
    if (m_controlType == TipoCampo::Data) {
        dateDelete();
        return;
    }
    if (isNumberType() && !checkNumber(candidateText(QString()), true))
        return;
    removeSelection();
}

void slxText::keyPressOwn(int keyAscii)
{
    if (keyAscii == 0)
        return;
    if (keyAscii == 3) {
        m_testo->copy();
        return;
    }
    if (returnkey::is(keyAscii)) {
        const returnkey::Move m =
            returnkey::move(m_multiLine == 2 ? returnkey::Control::MultiLineBox : returnkey::Control::Box);
        if (m == returnkey::Move::LineBreak)
            insertTyped(QStringLiteral("\n"));
        else
            returnkey::moveFocus(m);
        return;
    }
    if (keyAscii == 1) {
        SelectAll(); // Ctrl+A: what is typed next replaces the whole text
        return;
    }
    if (keyAscii == 26) {
        // the edit form of the current value replaces everything typed since
        showEditText();
        m_selectOnMouseUp = true;
        return;
    }
    if (m_controlType == TipoCampo::Data)
        dateKeyPress(keyAscii);
    else if (isNumberType())
        numberKeyPress(keyAscii);
    else
        textKeyPress(keyAscii);
}

void slxText::textKeyPress(int keyAscii)
{
    if (keyAscii < 32) {
        // the edit box's own keys
        switch (keyAscii) {
        case keycode::Back:
            if (m_locked)
                return;
            if (SelLength() > 0) {
                removeSelection();
            } else {
                QTextCursor c = m_testo->textCursor();
                c.deletePreviousChar();
                m_testo->setTextCursor(c);
            }
            return;
        case 22:
            if (!m_locked)
                m_testo->paste();
            return;
        case 24:
            if (!m_locked)
                m_testo->cut();
            return;
        default:
            return;
        }
    }
    const int code = filterChar(keyAscii);
    if (code == 0) {
        // a character the field does not take is said, and the field no longer moves on by itself
        // when it fills up: what is being typed is not what the field expects (a quantity typed into
        // a postcode would go half there and half into the next box)
        if (!m_locked) {
            m_charRefused = true;
            const QChar r = keycode::charOfAscii(keyAscii);
            MessageBoxes::notice(r == u' '
                                     ? QStringLiteral("Attenzione, lo spazio non è ammesso in questo campo.")
                                     : QStringLiteral("Attenzione, il carattere \"%1\" non è ammesso in "
                                                      "questo campo.")
                                           .arg(r),
                                 this);
        }
        return;
    }
    const QChar c = keycode::charOfAscii(code);
    if (!c.isNull())
        insertTyped(QString(c));
}

void slxText::pasteText(const QString &clip)
{
    if (m_locked)
        return;
    if (m_controlType == TipoCampo::Data || isNumberType()) {
        // a number or a date copied from a list may come with blanks or a line break around it
        const QString t = clip.trimmed();
        if (t.isEmpty())
            return;
        if (m_controlType == TipoCampo::Data) {
            const auto d = conv::parseDate(t);
            if (!d) {
                showMsg(
                    QStringLiteral("Attenzione, il testo incollato non è una data: il campo resta com'era."),
                    mbstyle::Information);
                return;
            }
            // the edit form, which the mask and Match read
            setEditText(shortDate(*d).left(10));
        } else {
            // The paste goes where the caret is, or over the selection only, as in a text box; the
            // number it makes follows the rule of typing, and a text the box cannot read is refused
            // whole, with the reason. A paste that ends the text ends the number: its last group of
            // thousands is whole.
            const NumeroDigitato::Regole regole = numberRules();
            const bool allaFine = m_testo->textCursor().selectionEnd() >= m_testo->toPlainText().size();
            const NumeroDigitato::Esito esito =
                NumeroDigitato::leggi(candidateText(t), regole, allaFine).esito;
            if (esito != NumeroDigitato::Esito::Ammesso) {
                showMsg(NumeroDigitato::avvisoIncollato(esito, regole), mbstyle::Information);
                return;
            }
            m_numberRefused = false;
            QTextCursor c = m_testo->textCursor();
            c.insertText(t);
            m_testo->setTextCursor(c);
            return;
        }
        SelectAll();
        return;
    }
    // Text: the rules of typed characters apply to every pasted one; what is changed is said before
    // the text goes in (a field it fills moves on right after).
    TestoIncollato incollato(clip, [this](QChar c) { return carattereIncollato(c); });
    if (m_editLimit > 0)
        incollato.limita(m_editLimit - (int(m_testo->toPlainText().size()) - SelLength()));
    incollato.avvisa();
    if (incollato.testo().isEmpty())
        return;
    QTextCursor c = m_testo->textCursor();
    c.insertText(incollato.testo());
    m_testo->setTextCursor(c);
}

QChar slxText::carattereIncollato(QChar c) const
{
    if (c == u'\n')
        return m_multiLine == 2 ? c : QChar();
    const int code = cp1252::byteOf(c);
    if (c.unicode() < 32 || code < 0 || code == 127)
        return QChar();
    const int kept = filterChar(code);
    return kept != 0 ? keycode::charOfAscii(kept) : QChar();
}

TestoIncollato slxText::adatta(const QString &testo) const
{
    TestoIncollato adattato(testo, [this](QChar c) { return carattereIncollato(c); });
    if (m_controlType == TipoCampo::Testo && m_maxLength > 0)
        adattato.limita(m_maxLength);
    return adattato;
}

bool slxText::event(QEvent *event)
{
    return errorboundary::guard([&]() { return QWidget::event(event); });
}
