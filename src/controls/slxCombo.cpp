/*
 * Wraps an editable QComboBox so that its items can be read and chosen by key, and keeps typed
 * text apart from a chosen item until Match ties the two together. An item's data is its slot: the
 * numeric key itself, or in text-key mode an index into m_keys that stays valid when items are
 * inserted before it. Refresh and AddItem fill the list and the slots; Value, setValue and getText
 * translate through them; select changes the selection by code and raises Click. Keys and mouse
 * actions on the inner widgets pass through eventFilter first, where the lock is enforced and
 * event handlers can change a key.
 */
#include "slxCombo.h"

#include "Conversions.h"
#include "Cp1252.h"
#include "FocusValidator.h"
#include "TestoIncollato.h"
#include "MessageBoxes.h"
#include "KeyCodes.h"
#include "KeyQueue.h"
#include "PropertyBag.h"
#include "Recordset.h"
#include "slxModule.h"
#include "ReturnKey.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>

slxCombo::slxCombo(QWidget *parent) : InnerCombo(parent)
{
    m_list->setEditable(true);
    // With NoInsert and no completer the typed text never becomes an item or gets completed by Qt,
    // so Match alone decides what it stands for.
    m_list->setInsertPolicy(QComboBox::NoInsert);
    m_list->setCompleter(nullptr);
    m_list->setMaxVisibleItems(8);
    m_list->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_list->lineEdit()->setAcceptDrops(false);
    m_list->setGeometry(0, 0, width(), m_list->sizeHint().height());
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_list);
    // An editable QComboBox is the focus proxy of its edit field, so keys and focus changes arrive
    // at the list, while mouse presses and the context menu arrive at the edit field. Both need
    // the filter.
    m_list->installEventFilter(this);
    m_list->lineEdit()->installEventFilter(this);
    m_list->view()->viewport()->installEventFilter(this);

    // typing drops the selection but keeps the text
    connect(m_list->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        // With nothing selected there is no selection to drop, and the text is left alone.
        if (m_list->currentIndex() < 0)
            return;
        QLineEdit *edit = m_list->lineEdit();
        const int cursor = edit->cursorPosition();
        // Setting the index to -1 also empties the edit field, so text and cursor are put back.
        // Both objects are silenced meanwhile, or the clearing and the restoring would each raise
        // Change for one keystroke.
        const QSignalBlocker blockList(m_list);
        const QSignalBlocker blockEdit(edit);
        m_list->setCurrentIndex(-1);
        edit->setText(text);
        edit->setCursorPosition(cursor);
    });
    connect(m_list->lineEdit(), &QLineEdit::textChanged, this, [this]() {
        if (!m_settingByCode)
            m_unchecked = true;
        emit Change();
    });
    // Qt sends this signal for a pick by the user and not for setCurrentIndex, which is why select
    // raises Click itself.
    connect(m_list, &QComboBox::activated, this, [this]() {
        if (!m_settingByCode)
            emit Click();
    });
    FocusValidator::setValidateHandler(this, [this](bool &cancel) { emit Validate(cancel); });
    // left for a control that checks nothing, a text typed or picked waits for the next check
    tieniInputNonLetto();
    applyColors();
    resize(120, m_list->sizeHint().height());
}

slxCombo::~slxCombo() = default;

// ---------------------------------------------------------------------------------------------
// Properties

void slxCombo::applyColors()
{
    colourList(m_backColor, m_foreColor);
}

void slxCombo::setBackColor(OleColor value)
{
    m_backColor = value;
    notify("BackColor");
    applyColors();
}

int slxCombo::Count() const
{
    return m_list->count();
}

// Enabled reads WA_ForceDisabled, which Qt sets on an explicit disable, so a combo that is grey
// only because its parent is disabled still counts as enabled.
void slxCombo::setEnabled(bool value)
{
    QWidget::setEnabled(value);
    notify("Enabled");
}

void slxCombo::setFont(const QFont &value)
{
    m_list->setFont(value);
    notify("Font");
    sizeRule();
}

void slxCombo::setForeColor(OleColor value)
{
    m_foreColor = value;
    notify("ForeColor");
    applyColors();
}

QWidget *slxCombo::hWnd() const
{
    return m_list;
}

// Switching to text keys starts with eleven empty keys. Items already in the list keep their
// slots, which from then on are read as positions in m_keys, so the mode belongs before the
// filling.
void slxCombo::setKeyString(bool value)
{
    m_keyString = value;
    notify("KeyString");
    if (value) {
        m_keys.clear();
        for (int i = 0; i < 11; ++i)
            m_keys.append(QString());
    }
}

QString slxCombo::List(int Indice) const
{
    return m_list->itemText(Indice);
}

int slxCombo::ListIndex() const
{
    return m_list->currentIndex();
}

void slxCombo::setListIndex(int value)
{
    select(value);
}

// Read-only stops just the typing in the edit field. Picking by arrow keys, mouse or wheel is
// stopped in listKeyPress and eventFilter, and pasting in pasteText.
void slxCombo::setLocked(bool value)
{
    m_locked = value;
    notify("Locked");
    m_list->lineEdit()->setReadOnly(value);
}

void slxCombo::setMatchEntry(qint32 value)
{
    m_matchEntry = value;
    notify("MatchEntry");
}

void slxCombo::setMouseIcon(const QPixmap &value)
{
    m_mouseIcon = value;
    notify("MouseIcon");
    applyMousePointer(m_list, m_mousePointer, m_mouseIcon);
}

void slxCombo::setMousePointer(qint16 value)
{
    m_mousePointer = value;
    notify("MousePointer");
    applyMousePointer(m_list, m_mousePointer, m_mouseIcon);
}

void slxCombo::setOleDropMode(qint16 value)
{
    m_oleDropMode = value;
    notify("OLEDropMode");
}

QString slxCombo::Text() const
{
    return m_list->lineEdit()->text();
}

void slxCombo::setCausesValidation(bool value)
{
    m_causesValidation = value;
    FocusValidator::setCausesValidation(this, value);
}

// ---------------------------------------------------------------------------------------------
// Items and keys

int slxCombo::slot(int index) const
{
    // An index outside the list has no data and gives 0, the same as an item added without a key.
    return m_list->itemData(index).toInt();
}

QString slxCombo::keyOf(int index) const
{
    const int p = slot(index);
    return p >= 0 && p < m_keys.size() ? m_keys[p] : QString();
}

// An index outside the list counts as no selection. The flag keeps the text change made here from
// being marked as unchecked input, and it is down again before Click, so that a handler works
// under normal conditions. Selecting nothing raises no Click.
void slxCombo::select(int index)
{
    if (index < -1 || index >= m_list->count())
        index = -1;
    m_unchecked = false;
    m_settingByCode = true;
    m_list->setCurrentIndex(index);
    // Typed text that matched no item must not outlive a selection set to nothing.
    if (index < 0)
        m_list->lineEdit()->clear();
    m_settingByCode = false;
    if (index >= 0)
        emit Click();
}

::Value slxCombo::Value() const
{
    // No selection reads as Null with text keys and as 0 with numeric ones.
    const int i = m_list->currentIndex();
    if (i < 0)
        return m_keyString ? ::Value::null() : ::Value(0);
    if (m_keyString)
        return ::Value(keyOf(i));
    return ::Value(slot(i));
}

void slxCombo::setValue(const ::Value &value)
{
    if (!m_keyString) {
        const qint32 key = value.toLong(); // no number: an error for the caller
        int found = -1;
        // Numeric keys start at 1. Zero or less selects nothing, which fits the 0 that Value gives
        // for an empty selection.
        if (key >= 1) {
            for (int i = 0; i < m_list->count(); ++i) {
                if (slot(i) == key) {
                    found = i;
                    break;
                }
            }
        }
        select(found);
        return;
    }
    if (value.isNull()) {
        select(-1);
        return;
    }
    const QString key = value.toString();
    int found = -1;
    // Slots and list positions differ once AddItem has sorted an item in. After adding Roma with
    // key RM and then Milano with key MI, m_keys holds RM, MI while the list shows Milano, Roma:
    // key MI is found at p = 1, and the item whose slot is 1 stands at i = 0. Stopping at the item
    // count leaves out the spare empty keys at the end.
    for (int p = 0; p < m_list->count() && p < m_keys.size(); ++p) {
        if (conv::compareNoCase(m_keys[p], key) == 0) {
            for (int i = 0; i < m_list->count(); ++i) {
                if (slot(i) == p) {
                    found = i;
                    break;
                }
            }
            break;
        }
    }
    select(found);
}

void slxCombo::Refresh()
{
    if (sqlString.isEmpty())
        return;
    Q_ASSERT(m_cnn);
    auto rs = std::make_unique<Recordset>();
    rs->open(sqlString, *m_cnn, Recordset::LockType::ReadOnly);
    // The count is taken before reading because it sizes m_keys below.
    const int rows = rs->recordCount();
    const QSignalBlocker blockList(m_list);
    const QSignalBlocker blockEdit(m_list->lineEdit());
    Clear();
    if (m_keyString) {
        m_keys.clear();
        // One place for each row and one spare. Rows with a Null text are skipped, so the item
        // count used as index never passes the row count.
        for (int i = 0; i < rows + 1; ++i)
            m_keys.append(QString());
    }
    while (!rs->eof()) {
        const ::Value text = rs->field(1);
        if (!text.isNull()) {
            // The count before adding is the new item's position, so after a Refresh slot and
            // position agree in text-key mode.
            const int n = m_list->count();
            if (m_keyString) {
                m_keys[n] = rs->field(0).toString();
                m_list->addItem(text.toString(), n);
            } else {
                m_list->addItem(text.toString(), rs->field(0).toLong());
            }
        }
        rs->moveNext();
    }
    rs->close();
    // the list takes no selection of its own
    m_settingByCode = true;
    // QComboBox selects the first item that enters an empty list, and that choice is taken back
    // here.
    m_list->setCurrentIndex(-1);
    m_list->lineEdit()->clear();
    m_settingByCode = false;
}

// The new text goes before the first item that sorts after it, so an equal text lands behind those
// already there. This holds the order that Match relies on, provided the list was in order before.
void slxCombo::AddItem(const QString &Testo, const ::Value &Valore)
{
    int at = m_list->count();
    for (int i = 0; i < m_list->count(); ++i) {
        if (conv::compareNoCase(m_list->itemText(i), Testo) > 0) {
            at = i;
            break;
        }
    }
    const int before = m_list->currentIndex();
    if (before < 0) {
        // inserting selects nothing: the edit text stays as it was
        const QString text = m_list->lineEdit()->text();
        const QSignalBlocker blockList(m_list);
        const QSignalBlocker blockEdit(m_list->lineEdit());
        m_list->insertItem(at, Testo, 0);
        m_list->setCurrentIndex(-1);
        m_list->lineEdit()->setText(text);
    } else {
        m_list->insertItem(at, Testo, 0);
    }
    if (Valore.isEmpty())
        return;
    if (!m_keyString) {
        m_list->setItemData(at, Valore.toLong());
        return;
    }
    // The key takes the slot numbered by the last position, not by the place of insertion. As
    // items are added one at a time or cleared together, no earlier item holds that slot, and
    // existing slots need no renumbering. With p = 0 the list of keys grows to eleven entries.
    const int p = m_list->count() - 1;
    while (m_keys.size() <= p + 10)
        m_keys.append(QString());
    m_keys[p] = Valore.toString();
    m_list->setItemData(at, p);
}

// The old texts in m_keys stay. Lookups stop at the item count, and later additions overwrite the
// slots from 0 up.
void slxCombo::Clear()
{
    m_settingByCode = true;
    m_list->clear();
    m_list->lineEdit()->clear();
    m_settingByCode = false;
}

QString slxCombo::getText(const ::Value &Codice) const
{
    // Unlike setValue, this lookup also accepts numeric keys below 1. A key that is not found
    // gives an empty text, and the selection does not change.
    if (!m_keyString) {
        const qint32 key = Codice.toLong();
        for (int i = 0; i < m_list->count(); ++i)
            if (slot(i) == key)
                return m_list->itemText(i);
        return QString();
    }
    const QString key = Codice.toString();
    for (int p = 0; p < m_list->count() && p < m_keys.size(); ++p) {
        if (conv::compareNoCase(m_keys[p], key) == 0) {
            for (int i = 0; i < m_list->count(); ++i)
                if (slot(i) == p)
                    return m_list->itemText(i);
            return QString();
        }
    }
    return QString();
}

// Turns the text into a selection. A selected item passes at once, since typing would have dropped
// it, and an empty list clears the text and passes. False means that a message was shown and the
// value is refused. Modificato compares the selection with the one noted when the focus came in.
bool slxCombo::Match(bool &Modificato)
{
    const Lettura lettura{*this};
    bool result = true;
    if (m_list->currentIndex() >= 0) {
        result = true;
    } else if (m_list->count() == 0) {
        m_list->lineEdit()->clear();
        result = true;
    } else {
        const QString text = m_list->lineEdit()->text().trimmed();
        if (!text.isEmpty()) {
            int stop = -1;
            int cmp = 1;
            // The scan ends at the first item not below the text, so it needs a list in ascending
            // order; Refresh takes the order of its query. With MatchEntry other than 0 only the
            // beginning is compared: among Milano, Roma, Torino the text Ro stops at Roma with 0
            // and selects it, while Ra stops there below 0 and is refused.
            for (int i = 0; i < m_list->count(); ++i) {
                const QString item = m_list->itemText(i);
                cmp = conv::compareNoCase(text, m_matchEntry == 0 ? item : item.left(text.size()));
                if (cmp <= 0) {
                    stop = i;
                    break;
                }
            }
            if (stop >= 0 && cmp == 0) {
                select(stop);
                result = true;
            } else {
                msgInfo(QStringLiteral(
                    "Attenzione, il testo digitato non corrisponde a nessuna voce in elenco!"));
                result = false;
            }
        } else if (Required > 0 && (Required == 2 || !m_warned)) {
            msgInfo(MsgRequired.isEmpty() ? QStringLiteral("Attenzione, campo richiesto!") : MsgRequired);
            m_warned = true;
            result = false;
        }
    }
    Modificato = m_list->currentIndex() != m_selectionAtFocus;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Design data

void slxCombo::readProperties(const PropertyBag &bag)
{
    // The fields are filled directly, without the setters, so loading reports no property changes.
    // The inner widgets get their values afterwards in one go.
    m_backColor = bag.readProperty(QStringLiteral("BackColor"), syscolor::WindowBackground).toUInt();
    m_foreColor = bag.readProperty(QStringLiteral("ForeColor"), syscolor::WindowTextColor).toUInt();
    const bool enabled = bag.readProperty(QStringLiteral("Enabled"), true).toBool();
    const QVariant f = bag.readProperty(QStringLiteral("Font"));
    m_list->setFont(f.isValid() ? f.value<QFont>() : QFont());
    m_locked = bag.readProperty(QStringLiteral("Locked"), false).toBool();
    m_mouseIcon = bag.readProperty(QStringLiteral("MouseIcon")).value<QPixmap>();
    m_mousePointer = qint16(bag.readProperty(QStringLiteral("MousePointer"), 0).toInt());
    m_oleDragMode = qint16(bag.readProperty(QStringLiteral("OLEDragMode"), 0).toInt());
    m_oleDropMode = qint16(bag.readProperty(QStringLiteral("OLEDropMdoe"), 0).toInt());
    m_matchEntry = bag.readProperty(QStringLiteral("MatchEntry"), 0).toInt();
    m_keyString = bag.readProperty(QStringLiteral("KeyString"), false).toBool();
    sqlString = bag.readProperty(QStringLiteral("SqlString"), QString()).toString();
    MsgRequired = bag.readProperty(QStringLiteral("MsgRequired"), QString()).toString();
    Required = bag.readProperty(QStringLiteral("Required"), 0).toInt();
    applyColors();
    m_list->lineEdit()->setReadOnly(m_locked);
    applyMousePointer(m_list, m_mousePointer, m_mouseIcon);
    QWidget::setEnabled(enabled);
    if (m_keyString) {
        m_keys.clear();
        for (int i = 0; i < 11; ++i)
            m_keys.append(QString());
    }
    sizeRule();
}

void slxCombo::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor, syscolor::WindowBackground);
    bag.writeProperty(QStringLiteral("ForeColor"), m_foreColor, syscolor::WindowTextColor);
    bag.writeProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeProperty(QStringLiteral("Font"), m_list->font(), ambientFont(this));
    bag.writeProperty(QStringLiteral("Locked"), m_locked, false);
    // Without an icon no entry is written, and reading a missing entry gives a null pixmap again.
    if (!m_mouseIcon.isNull())
        bag.writeProperty(QStringLiteral("MouseIcon"), m_mouseIcon);
    bag.writeProperty(QStringLiteral("MousePointer"), m_mousePointer, qint16(0));
    bag.writeProperty(QStringLiteral("OLEDragMode"), m_oleDragMode, qint16(0));
    // The key is spelled as in readProperties; the two must stay alike or the stored value is not
    // found.
    bag.writeProperty(QStringLiteral("OLEDropMdoe"), m_oleDropMode, qint16(0));
    bag.writeProperty(QStringLiteral("MatchEntry"), m_matchEntry, 0);
    bag.writeProperty(QStringLiteral("KeyString"), m_keyString, false);
    bag.writeProperty(QStringLiteral("SqlString"), sqlString, QString());
    bag.writeProperty(QStringLiteral("MsgRequired"), MsgRequired, QString());
    bag.writeProperty(QStringLiteral("Required"), Required, 0);
}

// ---------------------------------------------------------------------------------------------
// Size, focus and keys

void slxCombo::pasteText(const QString &text)
{
    // QLineEdit::insert works on a read-only field too, so the lock has to be tested here.
    if (m_locked)
        return;
    // a one-line field holds no line breaks, and nothing that Windows-1252 cannot hold
    TestoIncollato incollato(text, [](QChar c) {
        return c.unicode() >= 32 && c.unicode() != 127 && cp1252::canEncode(c) ? c : QChar();
    });
    incollato.avvisa();
    m_list->lineEdit()->insert(incollato.testo());
}

// Returns true when the key is used up and must not reach the list. KeyDown comes first, then
// KeyPress, and each handler can change the code it is given. Tab, Backtab and Esc pass without
// either event.
bool slxCombo::listKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape)
        return false;
    // A handler may delete the control, so no member is touched after an event until this pointer
    // has been tested.
    QPointer<slxCombo> self(this);
    const int originalCode = keycode::keyCodeOf(event);
    int keyCode = originalCode;
    int shift = keycode::shiftOf(event->modifiers());
    if (keyCode != 0) {
        emit KeyDown(keyCode, shift);
        if (!self)
            return true;
    }
    // These keys would move the selection or, with F4 (F1 + 3), open the list, which a locked
    // combo must not allow.
    if (m_locked && (keyCode == keycode::Up || keyCode == keycode::Down || keyCode == keycode::PageUp ||
                     keyCode == keycode::PageDown || keyCode == keycode::F1 + 3))
        return true;
    // The edit field's own paste would skip the character filter of pasteText.
    if (keyCode == keycode::Insert && (shift & keycode::ShiftMask)) {
        pasteText(QApplication::clipboard()->text());
        return true;
    }
    int ascii = keycode::keyAsciiOf(event);
    if (ascii == keycode::Tab)
        ascii = 0;
    const bool typesText = !event->text().isEmpty() && event->text()[0].unicode() >= 32 &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (ascii == 0) {
        if (typesText)
            return true; // a character Windows-1252 cannot hold
        // For a key without a character, a handler cancels it by setting KeyCode to 0.
        return originalCode != 0 && keyCode == 0;
    }
    const int typed = ascii;
    emit KeyPress(ascii);
    if (!self)
        return true;
    returnkey::handle(returnkey::Control::Picker, ascii);
    if (ascii == 0)
        return true;
    if (ascii == 22) {
        pasteText(QApplication::clipboard()->text());
        return true;
    }
    // A handler that turns 97 into 65 makes the codes differ: the replacement is inserted by hand
    // and the original key is swallowed, or both would appear.
    if (ascii != typed) {
        const QChar c = keycode::charOfAscii(ascii);
        if (!c.isNull() && ascii >= 32 && !m_locked)
            m_list->lineEdit()->insert(QString(c));
        return true;
    }
    return false;
}

bool slxCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return listKeyPress(static_cast<QKeyEvent *>(event));
        case QEvent::KeyRelease: {
            auto *ke = static_cast<QKeyEvent *>(event);
            int keyCode = keycode::keyCodeOf(ke);
            int shift = keycode::shiftOf(ke->modifiers());
            if (keyCode != 0 && keyCode != keycode::Tab)
                emit KeyUp(keyCode, shift);
            return false;
        }
        case QEvent::FocusIn:
            // a focus that comes back from the open list or from another window never left
            if (!m_focusAway)
                m_selectionAtFocus = m_list->currentIndex();
            m_focusAway = false;
            return false;
        case QEvent::FocusOut:
            m_focusAway = focusGoesAway(static_cast<QFocusEvent *>(event));
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (event->type() == QEvent::MouseButtonDblClick)
                emit DblClick();
            // Swallowing the press keeps a locked list from opening.
            return m_locked;
        case QEvent::Wheel:
            return m_locked;
        default:
            return false;
        }
    }
    if (watched == m_list->lineEdit()) {
        switch (event->type()) {
        case QEvent::ContextMenu: {
            auto *ce = static_cast<QContextMenuEvent *>(event);
            QMenu *menu = contextMenuWithPaste(m_list->lineEdit(),
                                               [this]() { pasteText(QApplication::clipboard()->text()); });
            // popup returns at once, so the menu must delete itself when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(ce->globalPos());
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // no pasting of the selection with the middle button
            return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton;
        case QEvent::MouseButtonDblClick:
            emit DblClick();
            return false;
        default:
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}
