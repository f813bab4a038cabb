// In-place editing of the editable grid: when an edit may start, the container's RequestEdit, the
// editor laid over the cell, the keys the editor passes on, the end of the edit (the editor's own
// check, ValidateEdit, the write) and the move to the next cell after Enter.
#include "slxGrid.h"

#include "FocusValidator.h"
#include "GridTable.h"
#include "KeyCodes.h"
#include "KeyQueue.h"
#include "MessageBoxes.h"
#include "comboKgt.h"
#include "slxText.h"
#include "slxTextEdit.h"
#include "ReturnKey.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include <algorithm>

namespace {

// Ctrl+V as the controls' key events give it.
constexpr int kIncolla = 22;

// Types a character into `target` as the keyboard would.
void typeChar(QWidget *target, int keyAscii)
{
    const QChar c = keycode::charOfAscii(keyAscii);
    if (c.isNull())
        return;
    const QChar upper = c.toUpper();
    const Qt::Key key = upper.unicode() < 128 ? keycode::qtKeyOf(upper.unicode()) : Qt::Key_unknown;
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// When an edit may start

bool slxGrid::cellEditable()
{
    if (m_rows <= 0)
        return false;
    const std::shared_ptr<gridColumn> c = ColumnHeader(m_hfg->Col());
    if (!c || !c->Editable)
        return false;
    m_colType = c->FieldType;
    return true;
}

NumeroDigitato::Regole slxGrid::numberRules() const
{
    const std::shared_ptr<gridColumn> c = ColumnHeader(m_hfg->Col());
    return NumeroDigitato::regole(m_colType, c ? c->FieldLen : 0, c ? c->FieldDec : 0,
                                  m_slt->NegativeNumbers());
}

bool slxGrid::keyStartsEdit(int KeyAscii) const
{
    if (tipoNumerico(m_colType)) {
        // a number starts with what its editor would take as the first character
        const QChar c = keycode::charOfAscii(KeyAscii);
        return !c.isNull() && NumeroDigitato::leggi(QString(c), numberRules(), false).esito ==
                                  NumeroDigitato::Esito::Ammesso;
    }
    switch (m_colType) {
    case TipoCampo::Testo:
        return true;
    case TipoCampo::Data:
        // the first digit of a day
        return KeyAscii >= '0' && KeyAscii <= '3';
    default:
        return false;
    }
}

qint32 slxGrid::numberColumnOf(qint32 row) const
{
    // the nearest editable number column left of the current cell, else right of it
    if (row <= 0)
        return 0;
    const qint32 da = m_hfg->Col();
    const auto numero = [this](qint32 col) {
        const std::shared_ptr<gridColumn> c = ColumnHeader(col);
        return c && c->Editable && c->Visible && tipoNumerico(c->FieldType);
    };
    for (qint32 col = da - 1; col >= 1; --col)
        if (numero(col))
            return col;
    for (qint32 col = da + 1; col <= Cols(); ++col)
        if (numero(col))
            return col;
    return 0;
}

QString slxGrid::keyRefusal(int KeyAscii) const
{
    if (tipoNumerico(m_colType)) {
        // the words of the editor, which would refuse the same character
        const NumeroDigitato::Regole regole = numberRules();
        return NumeroDigitato::avvisoTenuto(
            NumeroDigitato::leggi(QString(keycode::charOfAscii(KeyAscii)), regole, false).esito, regole,
            m_hfg->TextMatrix(m_hfg->Row(), m_hfg->Col()));
    }
    const std::shared_ptr<gridColumn> c = ColumnHeader(m_hfg->Col());
    const QString colonna = c ? QStringLiteral("\"%1\"").arg(c->Caption.simplified()) : QString();
    switch (m_colType) {
    case TipoCampo::Data:
        return QStringLiteral("Attenzione, nella colonna %1 si scrive una data (gg/mm/aaaa).").arg(colonna);
    case TipoCampo::Unita:
        return QStringLiteral("Attenzione, nella colonna %1 si sceglie l'unità di misura dall'elenco "
                              "(Invio lo apre): la quantità non si scrive qui.")
            .arg(colonna);
    default:
        return QStringLiteral("Attenzione, il testo di una cella non comincia con uno spazio.");
    }
}

QString slxGrid::notEditableText() const
{
    if (m_rows <= 0)
        return QStringLiteral("Attenzione, la griglia non ha righe da compilare.");
    QStringList editabili;
    for (qint32 i = 1; i <= Cols(); ++i) {
        const std::shared_ptr<gridColumn> c = ColumnHeader(i);
        if (c && c->Editable && c->Visible)
            editabili << QStringLiteral("\"%1\"").arg(c->Caption.simplified());
    }
    if (editabili.isEmpty())
        return QStringLiteral("Attenzione, la griglia non si può modificare.");
    return QStringLiteral("Attenzione, questa cella non si può modificare: si scrive nelle colonne %1.")
        .arg(editabili.join(QStringLiteral(", ")));
}

QString slxGrid::refusedCellText() const
{
    // the column takes values on other rows only: the columns that take them besides it
    QStringList altre;
    for (qint32 i = 1; i <= Cols(); ++i) {
        const std::shared_ptr<gridColumn> c = ColumnHeader(i);
        if (i != m_hfg->Col() && c && c->Editable && c->Visible)
            altre << QStringLiteral("\"%1\"").arg(c->Caption.simplified());
    }
    if (altre.isEmpty())
        return QStringLiteral("Attenzione, questa cella non si può modificare.");
    return (altre.size() == 1
                ? QStringLiteral(
                      "Attenzione, questa cella non si può modificare: si scrive nella colonna %1.")
                : QStringLiteral(
                      "Attenzione, questa cella non si può modificare: si scrive nelle colonne %1."))
        .arg(altre.join(QStringLiteral(", ")));
}

void slxGrid::refuseKey(const QString &text)
{
    MessageBoxes::notice(text, m_hfg, m_hfg->cellRect(m_hfg->Row(), m_hfg->Col()) & m_hfg->rect());
}

void slxGrid::setEditing(bool value)
{
    if (value) {
        if (!m_editing && cellEditable())
            openEditor(0);
    } else if (m_editing && focusInEditor()) {
        m_hfg->setFocus(Qt::OtherFocusReason);
    }
}

// ---------------------------------------------------------------------------------------------
// The table's events

void slxGrid::tableKeyDown(int &KeyCode, int &Shift)
{
    QPointer<slxGrid> self(this);
    emit KeyDown(KeyCode, Shift);
    if (!self)
        return;
    switch (KeyCode) {
    case keycode::Up:
    case keycode::Down:
    case keycode::Left:
    case keycode::Right:
    case keycode::PageUp:
    case keycode::PageDown:
    case keycode::Home:
    case keycode::End:
        endCodeSearch();
        // a move with nowhere to go is said (with Shift the key stretches the selection)
        if (m_rows > 0 && !(Shift & keycode::ShiftMask) && !keyMoves(KeyCode, Shift))
            refuseKey(noMoveText(KeyCode));
        break;
    case keycode::Delete:
        endCodeSearch();
        deleteKey();
        break;
    case keycode::Insert:
        if (m_allowInsert) {
            bool cancel = false;
            emit RequestInsert(cancel);
        }
        break;
    case keycode::F1 + 1: // F2
        if (!m_hfg->selectionIsCurrentCell())
            break;
        if (cellEditable()) {
            openEditor(0, true);
            KeyCode = 0;
        } else {
            refuseKey(notEditableText());
        }
        break;
    default:
        break;
    }
}

void slxGrid::tableKeyPress(int &KeyAscii)
{
    if (!m_letterNotTaken.isEmpty()) {
        if (KeyAscii >= 32 || KeyAscii == kIncolla) {
            refuseKey(QStringLiteral("Attenzione, quel che segue %1 non è scritto nella griglia.")
                          .arg(m_letterNotTaken));
            KeyAscii = 0;
            return;
        }
        m_letterNotTaken.clear();
    }
    QPointer<slxGrid> self(this);
    emit KeyPress(KeyAscii);
    if (!self || KeyAscii == 0)
        return;
    // a code typed finds its row
    if (!m_cercato.isEmpty() || startsCodeSearch(KeyAscii)) {
        const int key = KeyAscii;
        KeyAscii = 0;
        searchCode(key);
        return;
    }
    // a character typed where no edit starts is said, never dropped in silence; so is a paste, and so
    // are Return and Backspace where they change nothing
    const bool character = KeyAscii >= 32 || KeyAscii == kIncolla;
    const bool said = character || KeyAscii == keycode::Return || KeyAscii == keycode::Back;
    if (!m_hfg->selectionIsCurrentCell()) {
        if (said)
            refuseKey(QStringLiteral("Attenzione, per scrivere in una cella selezionarne una sola."));
        return;
    }
    // the keypad's decimal key writes the decimal comma of a number, as in a box
    const int numero = m_hfg->keypadDecimal() && (KeyAscii == '.' || KeyAscii == ',') ? ',' : KeyAscii;
    // a number typed on a row's code or description that a click chose goes to the row's quantity
    if (numberKey(numero) && clickedNoValueCell()) {
        KeyAscii = 0;
        numberToQuantity(numero, false);
        return;
    }
    if (!cellEditable()) {
        if (said)
            refuseKey(notEditableText());
        return;
    }
    if (tipoNumerico(m_colType))
        KeyAscii = numero;
    // as in a box, the characters that follow a refused key of a number are refused with it ("-5" is
    // no 5)
    if (m_numberRefused && character && KeyAscii != kIncolla && tipoNumerico(m_colType)) {
        refuseKey(NumeroDigitato::avvisoDopoRifiuto(m_hfg->TextMatrix(m_hfg->Row(), m_hfg->Col())));
        return;
    }
    m_numberRefused = false;
    if (m_colType == TipoCampo::Unita && numberKey(KeyAscii)) {
        // a number typed on a unit: it goes where the row's quantity is written while that holds no
        // value, or is said
        const int key = KeyAscii;
        KeyAscii = 0;
        numberToQuantity(key, true);
        return;
    }
    if (KeyAscii == kIncolla) {
        // Ctrl+V on a cell not being edited: the cell's editor opens and takes the paste, by the
        // rules of what is typed into it
        KeyAscii = 0;
        if (m_colType == TipoCampo::Unita) {
            refuseKey(keyRefusal(kIncolla));
            return;
        }
        openEditor(0);
        if (m_editing && m_editor == m_slt) {
            m_slt->SelectAll();
            QKeyEvent incolla(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(kIncolla)));
            QApplication::sendEvent(m_slt->Testo(), &incolla);
        }
        return;
    }
    if (returnkey::is(KeyAscii) &&
        returnkey::move(returnkey::Control::GridCell) == returnkey::Move::OpenEditor) {
        KeyAscii = 0;
        openEditor(0, true);
    } else if (KeyAscii > 32 && (m_colType == TipoCampo::Unita || keyStartsEdit(KeyAscii))) {
        const int key = KeyAscii;
        KeyAscii = 0;
        openEditor(key);
    } else if (character) {
        refuseKey(keyRefusal(KeyAscii));
        m_numberRefused = tipoNumerico(m_colType);
    } else if (KeyAscii == keycode::Back) {
        refuseKey(QStringLiteral("Attenzione, per cambiare il valore della cella scriverne un altro, "
                                 "o premere F2 per correggerlo."));
    }
}

void slxGrid::tableClick()
{
    if (!m_cercato.isEmpty()) {
        // The click landed on the cell the code typed has found (a click elsewhere moved the current
        // cell, which ended the code): the code goes on, and the click opens nothing. On a real display
        // a click and the keys typed right after it may come in either order, or the keys between its
        // press and its release; a code is ended only by a key the user presses for it, so that none
        // of its characters is ever taken as the quantity.
        m_clickOnFrozen = false;
        m_secondClick = false;
        return;
    }
    if (m_clickOnFrozen) {
        // a row chosen by its frozen code: no first click of two that would open its entry cell
        m_clickOnFrozen = false;
        m_secondClick = false;
        return;
    }
    if (!m_hfg->selectionIsCurrentCell()) {
        m_hfg->setRowSel(m_hfg->Row());
        m_hfg->setColSel(m_hfg->Col());
        m_secondClick = false;
        return;
    }
    if (m_secondClick) {
        m_secondClick = false;
        if (cellEditable())
            openEditor(0);
    } else {
        m_secondClick = true;
    }
}

void slxGrid::tableRowColChange()
{
    // the current cell moved by anything but the code typed (a click on another cell, the container):
    // the code typed no longer names the current row
    if (!m_searchMoving)
        endCodeSearch();
    m_letterNotTaken.clear();
    m_secondClick = false;
    m_clickRow = m_clickCol = -1;
    m_numberRefused = false;
    if (m_rows > 0)
        emit RowColChange();
}

void slxGrid::tableFocus(bool in)
{
    m_hfg->setBackColorSel(in ? m_backColorSel : m_backColorUnsel);
    m_hfg->setForeColorSel(in ? m_foreColorSel : m_foreColorUnsel);
    if (!in) {
        m_secondClick = false;
        m_clickRow = m_clickCol = -1;
        // the code typed ends when the focus leaves the grid; not when the window loses the focus for
        // a moment (another window activated, a popup), where the grid keeps it within its window and
        // gets it back with the keys that follow
        if (QWidget *w = m_hfg->window(); !w || w->focusWidget() != m_hfg)
            endCodeSearch();
    }
}

// ---------------------------------------------------------------------------------------------
// Opening the editor

void slxGrid::openEditor(int KeyAscii, bool sayRefusal)
{
    m_editRow = m_hfg->Row();
    m_editCol = m_hfg->Col();
    ::Value valore = cellValue(m_editRow, m_editCol);
    bool cancel = false;
    int key = KeyAscii;
    const int boxes = MessageBoxes::shownCount();
    QPointer<slxGrid> self(this);
    m_refusalSaid = false;
    emit RequestEdit(cancel, key, valore);
    if (!self)
        return;
    if (cancel) {
        // a key the container refused without a word of its own
        if ((sayRefusal || (KeyAscii > 0 && KeyAscii != keycode::Return)) && !m_refusalSaid &&
            MessageBoxes::shownCount() == boxes)
            refuseKey(refusedCellText());
        m_refusalSaid = false;
        return;
    }
    m_editing = true;
    m_lastKey = 0;
    m_editValidated = false;

    const std::shared_ptr<gridColumn> c = ColumnHeader(m_editCol);
    QWidget *editor;
    if (m_colType == TipoCampo::Unita) {
        m_cmb->setValue(valore);
        editor = m_cmb;
    } else {
        // the settings the text box gives itself for a type come first, the column's after them
        m_slt->setControlType(m_colType);
        if (c) {
            if (m_colType == TipoCampo::Testo)
                m_slt->setMaxLength(c->FieldLen);
            if (tipoNumerico(m_colType))
                m_slt->setIntDigits(c->FieldLen);
            if (m_colType == TipoCampo::Decimale)
                m_slt->setDecDigits(c->FieldDec);
        }
        m_slt->setValue(valore);
        // a leaving of the previous edit still queued would keep that edit's text
        QCoreApplication::sendPostedEvents(m_slt, QEvent::MetaCall);
        editor = m_slt;
    }

    // laid over the cell: two pixels to the left and above it, two pixels wider, its own height;
    // sized once it shows, so that it lays out its insides for the new size at once
    m_hfg->showCell(m_editRow, m_editCol);
    const QRect cell = m_hfg->cellRect(m_editRow, m_editCol);
    m_editor = editor;
    editor->show();
    editor->move(cell.left() - 2, cell.top() - 2);
    editor->resize(cell.width() + 2, editor->height());
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);

    if (editor == m_cmb) {
        if (key == keycode::Return || key <= 0) {
            m_cmb->innerList()->showPopup();
        } else {
            // one picker serves every unit cell: the letter that opens it here starts a search of its
            // own, or a letter typed on another cell a moment before would join it (the list takes "t"
            // after "t" as the next unit that begins with t)
            m_cmb->innerList()->view()->keyboardSearch(QString());
            typeChar(m_cmb->innerList(), key);
        }
    } else if (key > 0 && key != keycode::Return) {
        typeChar(m_slt->Testo(), key);
    }
}

// ---------------------------------------------------------------------------------------------
// While the editor is open

QWidget *slxGrid::openEditorWidget() const
{
    // shown within the grid, whether or not the grid itself shows at the moment
    QWidget *editor = m_editor.data();
    return editor && editor->isVisibleTo(this) ? editor : nullptr;
}

bool slxGrid::focusInEditor() const
{
    return FocusValidator::within(QApplication::focusWidget(), openEditorWidget());
}

void slxGrid::editorKeyDown(int &KeyCode, int &Shift)
{
    QPointer<slxGrid> self(this);
    emit KeyDown(KeyCode, Shift);
    if (!self || !openEditorWidget())
        return;
    if (KeyCode != keycode::Down && KeyCode != keycode::Up)
        return;
    const bool down = KeyCode == keycode::Down;
    KeyCode = 0;
    // Up at the first data row and Down at the last row go nowhere: the edit stays, and that is said
    if (down ? m_editRow >= m_hfg->Rows() - 1 : m_editRow <= m_hfg->FixedRows()) {
        refuseKey(noMoveText(down ? keycode::Down : keycode::Up));
        return;
    }
    if (!leaveEditor())
        return;
    m_hfg->setFocus(Qt::OtherFocusReason);
    KeyQueue::send(down ? Qt::Key_Down : Qt::Key_Up);
}

void slxGrid::editorKeyPress(int &KeyAscii)
{
    QPointer<slxGrid> self(this);
    emit KeyPress(KeyAscii);
    if (!self)
        return;
    m_lastKey = KeyAscii;
}

bool slxGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_hfg) {
        // what is typed after an access letter the window could not take was meant for the field
        // of that letter: none of it goes into a cell, until a key that types nothing, a click or
        // the focus coming back
        if (event->type() == KeyQueue::letterNotTakenEvent()) {
            m_letterNotTaken =
                QStringLiteral("Alt+") + QChar(static_cast<QKeyEvent *>(event)->key()).toUpper();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn)
            m_letterNotTaken.clear();
        return false;
    }
    // Esc in either editor: the editors leave it to their window, the grid ends the edit with it
    if ((watched == m_slt->Testo() || watched == m_cmb->innerList()) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && openEditorWidget()) {
        QPointer<slxGrid> self(this);
        int key = keycode::Escape;
        emit KeyPress(key);
        if (!self)
            return true;
        m_lastKey = key;
        if (key == keycode::Escape) {
            // Esc cancels the edit: the cell keeps the value it had, whatever was typed
            m_editValidated = true;
            m_hfg->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Leaving the editor

bool slxGrid::leaveEditor()
{
    ::Value valore;
    const bool text = m_editor == m_slt;
    // the value the cell held: an edit refused below stays an edit of it (Match takes what it reads
    // as the box's own)
    const ::Value tenuto = m_slt->oldValue;
    if (text) {
        bool modificato = false;
        if (!m_slt->Match(modificato))
            return false;
        valore = m_slt->Value();
    } else {
        valore = ::Value(int(m_cmb->Value()));
    }
    QPointer<slxGrid> self(this);
    bool cancel = false;
    emit ValidateEdit(cancel, valore);
    if (!self)
        return false;
    if (cancel) {
        if (text) {
            m_slt->oldValue = tenuto;
            m_slt->SelectAll();
        }
        return false;
    }
    // a container that moved the current cell itself (a code accepted goes on to its quantity) has
    // chosen where the next key goes
    const bool mossa = m_hfg->Row() != m_editRow || m_hfg->Col() != m_editCol;
    writeCell(m_editRow, m_editCol, valore);
    m_editValidated = true;
    if (!mossa)
        advanceCell();
    return true;
}

void slxGrid::editorValidate(bool &Cancel)
{
    // an editor already closed, or one whose value was already taken, lets the focus go
    if (!openEditorWidget() || m_editValidated)
        return;
    Cancel = !leaveEditor();
}

void slxGrid::enteredByKeys()
{
    // Entering the grid by keys (Tab, Shift+Tab, an access key, a page switch) puts the current
    // cell, with its frame, on the first editable cell of the first data row, whatever was current
    // before: what is typed next goes where the user sees the frame.
    if (m_rows <= 0 || m_editing)
        return;
    if (m_entryCol > 0) {
        const std::shared_ptr<gridColumn> c = ColumnHeader(m_entryCol);
        if (c && c->Editable && c->Visible) {
            // the first row whose cell there holds a value (a heading row holds none)
            qint32 riga = m_hfg->FixedRows();
            for (qint32 r = m_hfg->FixedRows(); r < m_hfg->FixedRows() + m_rows; ++r) {
                if (!m_hfg->TextMatrix(r, m_entryCol).trimmed().isEmpty()) {
                    riga = r;
                    break;
                }
            }
            moveTo(riga, m_entryCol);
            m_hfg->showCell(m_hfg->Row(), m_entryCol);
            return;
        }
    }
    // a frozen column never becomes current by the user's keys
    for (qint32 col = std::max(1, m_hfg->FixedCols()); col <= Cols(); ++col) {
        const std::shared_ptr<gridColumn> c = ColumnHeader(col);
        if (c && c->Editable && c->Visible) {
            moveTo(m_hfg->FixedRows(), col);
            m_hfg->showCell(m_hfg->Row(), col);
            return;
        }
    }
}

void slxGrid::editorFocusChanged(QWidget *old, QWidget *now)
{
    if (now == m_hfg && !FocusValidator::within(old, this)) {
        const Qt::FocusReason reason = m_hfg->focusInReason();
        const std::shared_ptr<gridColumn> current = ColumnHeader(m_hfg->Col());
        // by keys; or by the program (the window opens on the grid) onto a cell that takes nothing:
        // a cell its window made current, and one the mouse chose, stay
        const bool cellaMorta = !current || !current->Editable || !current->Visible;
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::ShortcutFocusReason || (reason == Qt::OtherFocusReason && cellaMorta))
            enteredByKeys();
    }
    QWidget *editor = openEditorWidget();
    if (!editor || !FocusValidator::within(old, editor) || FocusValidator::within(now, editor))
        return;
    // the focus went to another window (a message box, the picker's list, another program) and
    // comes back; a cancelled validation has already put it back
    if (!now || now->window() != window() || focusInEditor())
        return;
    if (!m_editValidated)
        endEditUnvalidated();
    editorFocusLost();
}

void slxGrid::endEditUnvalidated()
{
    // The focus left for a control that does not cause validation: the edit ends through the same
    // checks, and a refused value is dropped, since the focus cannot be kept.
    m_lastKey = 0;
    leaveEditor();
    m_editValidated = true;
}

void slxGrid::endEditByScroll()
{
    if (!openEditorWidget())
        return;
    // A scroll hides the editor: its value is validated and written as on any other way of leaving
    // it; a refused value is dropped, since the editor cannot stay over a cell that moved.
    if (!m_editValidated)
        endEditUnvalidated();
    if (focusInEditor())
        m_hfg->setFocus(Qt::OtherFocusReason);
    if (openEditorWidget())
        editorFocusLost();
}

void slxGrid::editorFocusLost()
{
    if (m_editor)
        m_editor->hide();
    m_editor = nullptr;
    m_editing = false;
}

// ---------------------------------------------------------------------------------------------
// Moving on after Enter

void slxGrid::advanceCell()
{
    if (!returnkey::is(m_lastKey) || (m_returnMove != returnkey::Move::NextEditableCell &&
                                      m_returnMove != returnkey::Move::NextRowSameColumn))
        return;
    const int lastRow = m_hfg->Rows() - 1;
    const auto editable = [this](int col) {
        const std::shared_ptr<gridColumn> c = ColumnHeader(col);
        return c && c->Editable;
    };
    if (m_returnMove == returnkey::Move::NextEditableCell) {
        for (int col = m_editCol + 1; col <= Cols(); ++col)
            if (editable(col)) {
                moveTo(m_editRow, col);
                return;
            }
        if (m_editRow >= lastRow) {
            KeyQueue::sendTab();
            return;
        }
        for (int col = 1; col <= m_editCol; ++col)
            if (editable(col)) {
                moveTo(m_editRow + 1, col);
                return;
            }
        return;
    }
    if (m_editRow >= lastRow) {
        KeyQueue::sendTab();
        return;
    }
    moveTo(m_editRow + 1, m_editCol);
}

void slxGrid::moveTo(int row, int col)
{
    m_hfg->setCol(col);
    m_hfg->setColSel(col);
    m_hfg->setRow(row);
    m_hfg->setRowSel(row);
    emit RowColChange();
}
