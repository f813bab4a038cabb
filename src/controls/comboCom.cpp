/*
 * Lets the user type the start of a municipality's name and pick it from the names the database
 * finds. Match looks the typed text up and elencoDaTesto opens the list on request; both fill it
 * through search, while letValue loads one municipality by its codes. Each row's data is province
 * * 1000 + municipality, and m_details holds its other columns at the same index, so rows and
 * details must be added and cleared together. m_changedSinceFocus tells Match whether there is
 * anything to check, and m_settingByCode marks changes that are not the user's. A lookup needs
 * m_cnn to be set.
 */
#include "comboCom.h"

#include "AppError.h"
#include "Conversions.h"
#include "FocusValidator.h"
#include "TestoIncollato.h"
#include "MessageBoxes.h"
#include "NullValues.h"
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
#include <QSignalBlocker>

namespace {

// A whole number from a loosely typed code; what is missing or no number counts as 0.
qint32 codeOf(const ::Value &v)
{
    if (v.isNull() || v.isEmpty() || !conv::isNumeric(v))
        return 0;
    // A value that passes isNumeric can still fail to convert, for instance when it is out of
    // range; it counts as 0 too.
    try {
        return v.toLong();
    } catch (const AppError &) {
        return 0;
    }
}

// Strips only the plain blank, where QString::trimmed would also take tabs and other white space.
QString trimBlanksCombo(const QString &s)
{
    int a = 0, b = int(s.size());
    while (a < b && s[a] == u' ')
        ++a;
    while (b > a && s[b - 1] == u' ')
        --b;
    return s.mid(a, b - a);
}

} // namespace

comboCom::comboCom(QWidget *parent) : InnerCombo(parent)
{
    m_list->setEditable(true);
    // With another policy Return could add the typed text as a row that has no code and no entry
    // in m_details.
    m_list->setInsertPolicy(QComboBox::NoInsert);
    m_list->setCompleter(nullptr);
    m_list->setMaxVisibleItems(8);
    // Composed and dropped text would enter the field without passing through listKeyPress or
    // pasteText, which keep the names to upper-case plain characters.
    m_list->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_list->lineEdit()->setAcceptDrops(false);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_list);
    // The list, its edit field and its popup view are three separate receivers of events;
    // eventFilter tells them apart by the watched object.
    m_list->installEventFilter(this);
    m_list->lineEdit()->installEventFilter(this);
    m_list->view()->installEventFilter(this);

    // Match starts this timer, so the list opens shortly after Match has returned its answer
    // rather than in the middle of it.
    m_dropTimer.setSingleShot(true);
    m_dropTimer.setInterval(100);
    m_dropTimer.setTimerType(Qt::PreciseTimer); // never early
    connect(&m_dropTimer, &QTimer::timeout, this, [this]() {
        m_dropTimer.stop();
        m_list->setCursor(Qt::ArrowCursor);
        m_list->showPopup();
    });

    connect(m_list->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        // Editing a chosen name drops the choice, or Value would go on giving the old code for a
        // text that no longer matches it.
        if (m_list->currentIndex() < 0)
            return;
        QLineEdit *edit = m_list->lineEdit();
        // Setting the index to -1 empties the edit field, so the text and the caret are put back
        // afterwards. Both objects are blocked so that this is not signalled as further changes.
        const int cursor = edit->cursorPosition();
        const QSignalBlocker blockList(m_list);
        const QSignalBlocker blockEdit(edit);
        m_list->setCurrentIndex(-1);
        edit->setText(text);
        edit->setCursorPosition(cursor);
    });
    // Changes made by the code raise m_changedSinceFocus as well, but only those of the user raise
    // m_unchecked.
    const auto cambiato = [this]() {
        m_changedSinceFocus = true;
        if (!m_settingByCode)
            m_unchecked = true;
    };
    connect(m_list->lineEdit(), &QLineEdit::textChanged, this, cambiato);
    connect(m_list, &QComboBox::currentIndexChanged, this, cambiato);
    connect(m_list, &QComboBox::activated, this, cambiato);
    FocusValidator::setValidateHandler(this, [this](bool &cancel) { emit Validate(cancel); });
    // left for a control that checks nothing, a name typed or picked waits for the next check
    tieniInputNonLetto();
    applyColors(false);
    resize(160, m_list->sizeHint().height());
}

comboCom::~comboCom() = default;

// ---------------------------------------------------------------------------------------------
// Properties

void comboCom::applyColors(bool focused)
{
    // With style 1 the box has its own colour all the time; otherwise it takes the colour around
    // it and shows its own only while it has the focus.
    const OleColor c = (m_backStyle == 1 || focused) ? m_backColor : ambientBackColor(this);
    colourList(c, m_foreColor);
}

void comboCom::setBackColor(OleColor value)
{
    m_backColor = value;
    notify("BackColor");
    if (m_backStyle == 1)
        applyColors(m_list->hasFocus());
}

void comboCom::setBackStyle(qint32 value)
{
    m_backStyle = value;
    notify("BackStyle");
    applyColors(m_list->hasFocus());
}

void comboCom::setEnabled(bool value)
{
    QWidget::setEnabled(value);
    notify("Enabled");
}

void comboCom::setFont(const QFont &value)
{
    m_list->setFont(value);
    notify("Font");
    sizeRule();
}

void comboCom::setForeColor(OleColor value)
{
    m_foreColor = value;
    notify("ForeColor");
    applyColors(m_list->hasFocus());
}

void comboCom::setLocked(bool value)
{
    m_locked = value;
    notify("Locked");
    // Read-only stops typing in the edit field alone; the keys, clicks and wheel that would change
    // the choice are stopped by testing m_locked in the event handlers.
    m_list->lineEdit()->setReadOnly(value);
}

QString comboCom::Text() const
{
    return m_list->lineEdit()->text();
}

::Value comboCom::Value() const
{
    // A text that is typed but not chosen from the list has no code, so the value is 0 until a row
    // is selected.
    const int i = m_list->currentIndex();
    if (i < 0)
        return ::Value(0);
    return ::Value(m_list->itemData(i).toInt());
}

void comboCom::setValue(const ::Value &value)
{
    // Splits the combined code: 58091 becomes province 58 and municipality 91. A value that is no
    // number becomes 0 and just empties the box.
    const qint32 v = codeOf(value);
    letValue(::Value(v / 1000), ::Value(v % 1000));
}

const comboCom::Details *comboCom::selectedDetails() const
{
    const int i = m_list->currentIndex();
    return i >= 0 && i < m_details.size() ? &m_details[i] : nullptr;
}

qint32 comboCom::istatComune() const
{
    const int i = m_list->currentIndex();
    return i < 0 ? 0 : m_list->itemData(i).toInt() % 1000;
}

qint32 comboCom::istatProvincia() const
{
    const int i = m_list->currentIndex();
    return i < 0 ? 0 : m_list->itemData(i).toInt() / 1000;
}

QString comboCom::cap() const
{
    const Details *d = selectedDetails();
    return d ? d->cap : QString();
}

qint32 comboCom::CCIAA() const
{
    const Details *d = selectedDetails();
    return d ? codeOf(::Value(d->cciaa)) : 0;
}

QString comboCom::Provincia() const
{
    const Details *d = selectedDetails();
    return d ? d->provincia : QString();
}

QString comboCom::Sigla() const
{
    const Details *d = selectedDetails();
    return d ? d->sigla : QString();
}

void comboCom::setCausesValidation(bool value)
{
    m_causesValidation = value;
    FocusValidator::setCausesValidation(this, value);
}

// ---------------------------------------------------------------------------------------------
// Lookups

void comboCom::clearList()
{
    m_settingByCode = true;
    m_list->clear();
    // The edit field may hold typed text that belongs to no row, so it is cleared on its own.
    m_list->lineEdit()->clear();
    m_details.clear();
    m_settingByCode = false;
}

// Lowers m_settingByCode when done, so it must not be called inside a stretch that still needs the
// flag raised.
void comboCom::selectItem(int index)
{
    m_settingByCode = true;
    m_list->setCurrentIndex(index);
    m_settingByCode = false;
}

// Empties the box, then loads the one municipality with these codes and selects it. Returns the
// combined code, or 0 with the box left empty when a code is not positive or the pair is not in
// the database. The connection is needed only when both codes are positive.
qint32 comboCom::letValue(const ::Value &myProv, const ::Value &myCom)
{
    clearList();
    m_lastSearched.clear();
    const qint32 prov = codeOf(myProv);
    const qint32 com = codeOf(myCom);
    qint32 code = 0;
    if (prov > 0 && com > 0) {
        Q_ASSERT(m_cnn);
        auto rs = std::make_unique<Recordset>();
        rs->open(QStringLiteral("SELECT Comuni.ComDesc, Comuni.ComCap, Comuni.comCCIAA, Province.PrvDesc, "
                                "Province.PrvSigla FROM Comuni INNER JOIN Province ON Comuni.PrvIstat = "
                                "Province.PrvIstat WHERE (Comuni.PrvIstat = ? AND Comuni.ComIstat = ?)"),
                 *m_cnn, Recordset::LockType::ReadOnly, {::Value(prov), ::Value(com)});
        if (!rs->eof()) {
            code = prov * 1000 + com;
            // a missing postcode or chamber reads as empty
            m_lastSearched = nvlStr(rs->field(0));
            m_details.append(Details{nvlStr(rs->field(1)), nvlStr(rs->field(2)), nvlStr(rs->field(3)),
                                     nvlStr(rs->field(4))});
            // The first row added to an empty combo box becomes the current one by itself and
            // signals a change, hence the flag around addItem and not only in selectItem.
            m_settingByCode = true;
            m_list->addItem(m_lastSearched, code);
            m_settingByCode = false;
            selectItem(0);
        }
        rs->close();
    }
    // A value set by code starts afresh: the warning for a required field can be given again and
    // nothing waits to be checked.
    m_warned = false;
    m_unchecked = false;
    return code;
}

// Answers true when an empty box may stay empty. With Required at 2 it warns and refuses every
// time; with another positive value it refuses once and then lets the user go on until m_warned is
// lowered, as letValue does.
bool comboCom::requiredCheck()
{
    if (Required <= 0 || (Required != 2 && m_warned))
        return true;
    msgInfo(MsgRequired.isEmpty() ? QStringLiteral("Attenzione, campo Comune richiesto!") : MsgRequired);
    m_warned = true;
    return false;
}

// Fills the list with the names that begin with t and answers true only when exactly one was
// found. False covers three cases: the same text as last time, with the list left as it was; no
// name, with the text put back and a message shown; and several names, with the first one
// selected.
bool comboCom::search(const QString &t)
{
    if (t == m_lastSearched)
        return false;
    clearList();
    m_lastSearched = t;
    Q_ASSERT(m_cnn);
    auto rs = std::make_unique<Recordset>();
    // The order by name is needed beyond display: Match stops its scan of the rows at the first
    // name that sorts after the text.
    rs->open(QStringLiteral("SELECT Comuni.PrvIstat, Comuni.ComIstat, Comuni.ComDesc, Comuni.ComCap, "
                            "Comuni.comCCIAA, Province.PrvDesc, Province.PrvSigla FROM Comuni INNER JOIN "
                            "Province ON Comuni.PrvIstat = Province.PrvIstat WHERE (Comuni.ComDesc LIKE ?) "
                            "ORDER BY Comuni.ComDesc"),
             *m_cnn, Recordset::LockType::ReadOnly, {::Value(t + u'%')});
    if (rs->eof()) {
        rs->close();
        // clearList has emptied the edit field too; the text returns selected, so that the next
        // key replaces it.
        m_list->lineEdit()->setText(t);
        m_list->lineEdit()->selectAll();
        msgInfo(QStringLiteral("Attenzione, Comune non trovato!"));
        return false;
    }
    int rows = 0;
    // Raised for the whole loop, since adding the first row already changes the current index.
    m_settingByCode = true;
    while (!rs->eof()) {
        // Province 58 and municipality 91 give 58091; Value, istatComune and istatProvincia take
        // the code apart on the same base of 1000.
        const qint32 code = rs->field(0).toLong() * 1000 + rs->field(1).toLong();
        m_details.append(
            Details{nvlStr(rs->field(3)), nvlStr(rs->field(4)), nvlStr(rs->field(5)), nvlStr(rs->field(6))});
        m_list->addItem(nvlStr(rs->field(2)), code);
        ++rows;
        rs->moveNext();
    }
    m_settingByCode = false;
    rs->close();
    selectItem(0);
    return rows == 1;
}

// Opens the list for the arrow, F4 and Alt+Down. Several names already loaded, with one selected,
// are shown again without a query; a single loaded name or a text just typed is searched anew, so
// that its neighbours appear as well.
void comboCom::elencoDaTesto()
{
    if (m_locked)
        return;
    if (!m_list->hasFocus()) {
        m_list->setFocus(Qt::MouseFocusReason);
        if (!m_list->hasFocus())
            return; // the field being left refused to let the focus go
    }
    // the names of the last search that found several: the list as it is
    if (m_list->currentIndex() >= 0 && m_list->count() > 1) {
        m_list->showPopup();
        return;
    }
    const QString t = trimBlanksCombo(m_list->lineEdit()->text());
    if (t.isEmpty()) {
        msgInfo(QStringLiteral("Attenzione, digitare l'inizio del nome del Comune."));
        return;
    }
    // The municipalities that begin with the text, the one shown kept selected among them: a list
    // opened and closed again changes nothing.
    const qint32 prima = m_list->currentIndex() >= 0 ? m_list->currentData().toInt() : 0;
    // search empties the list and selects its first row, which raises m_changedSinceFocus; the
    // earlier state is kept to be restored if the same municipality ends up selected.
    const bool cambiato = m_changedSinceFocus;
    // search skips a text equal to the last one; emptying this forces the query.
    m_lastSearched.clear();
    search(t); // says it when none exists
    if (m_list->count() == 0)
        return;
    // The code identifies the municipality shown before, whatever row it now has; 0 means that
    // none was selected.
    const int i = prima != 0 ? m_list->findData(prima) : -1;
    if (i >= 0) {
        selectItem(i);
        m_changedSinceFocus = cambiato;
    }
    m_list->showPopup();
}

// Answers whether the content can be accepted. An unchanged box passes unless it is empty, where
// requiredCheck decides, and a selected row passes at once. A typed name is sought first among the
// loaded rows and then in the database, where only a single hit passes. Modificato reports whether
// anything changed since the focus came in.
bool comboCom::Match(bool &Modificato)
{
    const Lettura lettura{*this};
    Modificato = m_changedSinceFocus;
    if (!m_changedSinceFocus) {
        if (m_list->lineEdit()->text().isEmpty() && m_list->currentIndex() < 0)
            return requiredCheck();
        return true;
    }
    if (m_list->currentIndex() >= 0)
        return true;
    const QString t = trimBlanksCombo(m_list->lineEdit()->text());
    if (t.isEmpty())
        return requiredCheck();
    for (int i = 0; i < m_list->count(); ++i) {
        const int cmp = conv::compareNoCase(t, m_list->itemText(i));
        // The rows are in name order: "ROMA" goes past "RIMINI", is accepted on an equal name, and
        // ends the loop at "ROMANO", since no later row can match.
        if (cmp > 0)
            continue;
        if (cmp == 0) {
            selectItem(i);
            return true;
        }
        break;
    }
    const bool found = search(t);
    // Several names, new or left from the same search, need the user's choice: the list opens by
    // timer while the answer is false. A search without results leaves no rows and opens nothing.
    if (!found && m_list->count() > 1)
        m_dropTimer.start();
    return found;
}

// ---------------------------------------------------------------------------------------------
// Design data

void comboCom::readProperties(const PropertyBag &bag)
{
    // Members are set directly, without the setters and their notifications, and the colours,
    // lock, enabled state and size are applied once at the end.
    m_backColor = bag.readProperty(QStringLiteral("BackColor"), syscolor::WindowBackground).toUInt();
    m_backStyle = bag.readProperty(QStringLiteral("BackStyle"), 1).toInt();
    m_foreColor = bag.readProperty(QStringLiteral("ForeColor"), syscolor::WindowTextColor).toUInt();
    const bool enabled = bag.readProperty(QStringLiteral("Enabled"), true).toBool();
    const QVariant f = bag.readProperty(QStringLiteral("Font"));
    m_list->setFont(f.isValid() ? f.value<QFont>() : QFont());
    m_locked = bag.readProperty(QStringLiteral("Locked"), false).toBool();
    MsgRequired = bag.readProperty(QStringLiteral("MsgRequired"), QString()).toString();
    Required = bag.readProperty(QStringLiteral("Required"), 0).toInt();
    applyColors(false);
    m_list->lineEdit()->setReadOnly(m_locked);
    QWidget::setEnabled(enabled);
    sizeRule();
}

void comboCom::writeProperties(PropertyBag &bag) const
{
    // The default passed for a colour, the style, a flag or the message is the one readProperties
    // falls back on, so a change to one must be made in both.
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor, syscolor::WindowBackground);
    bag.writeProperty(QStringLiteral("BackStyle"), m_backStyle, 1);
    bag.writeProperty(QStringLiteral("ForeColor"), m_foreColor, syscolor::WindowTextColor);
    bag.writeProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeProperty(QStringLiteral("Font"), m_list->font(), ambientFont(this));
    bag.writeProperty(QStringLiteral("Locked"), m_locked, false);
    bag.writeProperty(QStringLiteral("MsgRequired"), MsgRequired, QString());
    bag.writeProperty(QStringLiteral("Required"), Required, 0);
}

// ---------------------------------------------------------------------------------------------
// Size, focus and keys

void comboCom::pasteText(const QString &text)
{
    if (m_locked)
        return;
    // the rules of typed characters: no accented letters (the names write an accent as an
    // apostrophe, so a pasted "Forlì" searches "FORLI"), lower case made upper case
    TestoIncollato incollato(text, [](QChar c) {
        const char16_t u = c.unicode();
        if (u < 32 || u >= 127)
            return QChar();
        return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
    });
    incollato.avvisa();
    // insert replaces the selected text, or adds at the caret when nothing is selected.
    m_list->lineEdit()->insert(incollato.testo());
}

// True swallows the key and false leaves it to the combo box. Tab, Backtab and Escape go through
// first, so that a locked box can still be left.
bool comboCom::listKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape)
        return false;
    const int shift = keycode::shiftOf(event->modifiers());
    if (m_locked && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                     key == Qt::Key_PageDown || key == Qt::Key_F4))
        return true; // a locked picker cannot be picked from
    if (key == Qt::Key_Insert && (shift & keycode::ShiftMask)) {
        pasteText(QApplication::clipboard()->text());
        return true;
    }
    // F4 and Alt+Down open the list as the arrow does
    if (key == Qt::Key_F4 || (key == Qt::Key_Down && (shift & keycode::AltMask))) {
        elencoDaTesto();
        return true;
    }
    int ascii = keycode::keyAsciiOf(event);
    // Tells a typed character from a key such as an arrow, which has no text and must reach the
    // combo box.
    const bool typesText = !event->text().isEmpty() && event->text()[0].unicode() >= 32 &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (ascii == 0)
        return typesText; // a character Windows-1252 cannot hold
    // Accented letters are dropped here when typed, while a pasted one becomes its plain letter
    // through TestoIncollato.
    if (ascii >= 128)
        return true;
    if (returnkey::handle(returnkey::Control::Picker, ascii))
        return true;
    // 22 is the control character of Ctrl+V; taking it here sends the paste through pasteText
    // instead of the edit field's own paste.
    if (ascii == 22) {
        pasteText(QApplication::clipboard()->text());
        return true;
    }
    // 'a' is 97 and becomes 65, 'A'. The key is swallowed even when the box is locked, and digits,
    // blanks and apostrophes fall through to the edit field as they are.
    if (ascii >= 'a' && ascii <= 'z') {
        if (!m_locked)
            m_list->lineEdit()->insert(QString(QChar(ascii - 32)));
        return true;
    }
    return false;
}

bool comboCom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return listKeyPress(static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn:
            // a focus that comes back from the open list or from another window never left
            if (!m_focusAway) {
                // Lowered only on a real entry, so that Match judges what happened during this
                // visit; a return from the open list keeps the flag.
                m_changedSinceFocus = false;
                if (m_backStyle == 0)
                    applyColors(true);
            }
            m_focusAway = false;
            return false;
        case QEvent::FocusOut: {
            // Kept for the next FocusIn, which uses it to tell a return from a new entry.
            m_focusAway = focusGoesAway(static_cast<QFocusEvent *>(event));
            if (!m_focusAway && m_backStyle == 0)
                applyColors(false);
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (m_locked)
                return true;
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                return false;
            // the arrow (the text area is the edit field's): the list of the names typed
            elencoDaTesto();
            return true;
        case QEvent::Wheel:
            // The wheel would step to another name, so a locked box swallows it.
            return m_locked;
        default:
            return false;
        }
    }
    if (watched == m_list->view() && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (!ke->text().isEmpty() && ke->text()[0].unicode() >= 32 && ke->text()[0].unicode() != 127 &&
            !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // a character typed into the open list goes on with the name the list was opened from,
            // as typed in the box (the list's own search would drop it, or pick another name): the
            // list closes and the box takes the key
            // (a key that still reaches the list as it closes goes on from what the box holds)
            const QString digitato =
                m_list->currentIndex() >= 0 ? m_lastSearched : m_list->lineEdit()->text();
            m_list->hidePopup();
            if (!m_locked) {
                QLineEdit *edit = m_list->lineEdit();
                {
                    const QSignalBlocker blockList(m_list);
                    // This empties the edit field, so the typed text is set after it. The blocker
                    // ends with this block, before the key is sent on.
                    m_list->setCurrentIndex(-1);
                }
                edit->setText(digitato);
                edit->end(false);
                // Sent to m_list and not to the edit field, so that the key passes through
                // listKeyPress: with the list opened from "RO", a typed "m" leaves "ROM" in the
                // box.
                QKeyEvent tasto(QEvent::KeyPress, ke->key(), ke->modifiers(), ke->text(), ke->isAutoRepeat());
                QApplication::sendEvent(m_list, &tasto);
            }
            return true;
        }
        // Tab, and Return (as its row says), in the open list takes the highlighted name, closes the
        // list and moves on, as Return does in the box; Shift+Tab moves back
        const bool invio = returnkey::isKey(ke->key()) &&
                           returnkey::move(returnkey::Control::OpenList) == returnkey::Move::ChooseAndMoveOn;
        const bool avanti = invio || (ke->key() == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier));
        // Arrows, paging keys and combinations with Ctrl or Alt stay with the list.
        if ((!avanti && ke->key() != Qt::Key_Backtab && ke->key() != Qt::Key_Tab) ||
            (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const QModelIndex current = m_list->view()->currentIndex();
        // Shift+Tab takes the highlighted name too; a locked box closes the list without changing
        // the choice.
        if (current.isValid() && !m_locked)
            selectItem(current.row());
        m_list->hidePopup();
        // Queued after the list is closed, so that the move starts from the box and not from the
        // popup.
        if (avanti)
            KeyQueue::sendTab();
        else
            KeyQueue::sendBacktab();
        return true;
    }
    if (watched == m_list->lineEdit()) {
        switch (event->type()) {
        case QEvent::ContextMenu: {
            auto *ce = static_cast<QContextMenuEvent *>(event);
            QMenu *menu = contextMenuWithPaste(m_list->lineEdit(),
                                               [this]() { pasteText(QApplication::clipboard()->text()); });
            // popup returns at once, so the menu has to delete itself when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(ce->globalPos());
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // On X11 the middle button pastes the selection straight into the field, past the
            // rules of pasteText, so its press and release are swallowed.
            return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton;
        default:
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}
