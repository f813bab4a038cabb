// The keys, the mouse and the focus on the table: each raised as an event before the table moves its
// current cell or its selection by it.
#include "GridTable.h"

#include "ErrorBoundary.h"
#include "KeyCodes.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Keys

int GridTable::nextVisibleCol(int from, int step) const
{
    // The walk keeps out of the fixed columns and passes hidden ones (0 pixels wide). When nothing
    // further on shows, it hands back `from` itself, so a caller may start one place outside the
    // range and tell from the result that no column was found.
    for (int c = from + step; c >= m_fixedCols && c < m_colCount; c += step)
        if (colWidthPx(c) > 0)
            return c;
    return from;
}

int GridTable::nextVisibleRow(int from, int step) const
{
    for (int r = from + step; r >= m_fixedRows && r < m_rowCount; r += step)
        if (rowHeightPx(r) > 0)
            return r;
    return from;
}

// With `extend` the current cell stays as the anchor, the far end of the selection goes to the new
// cell and RowColChange is not raised. Otherwise the selection shrinks to that one cell. The
// position is not checked here: callers pass a cell of the scrolling part.
void GridTable::moveCurrent(int row, int col, bool extend)
{
    if (extend) {
        m_rowSel = row;
        m_colSel = col;
        update();
        showCell(row, col);
        return;
    }
    m_rowSel = row;
    m_colSel = col;
    if (row != m_row || col != m_col) {
        m_row = row;
        m_col = col;
        update();
        emit RowColChange();
    } else {
        update();
    }
    showCell(row, col);
}

bool GridTable::navigate(int keyCode, int shift)
{
    const bool extend = shift & keycode::ShiftMask;
    const bool ctrl = shift & keycode::CtrlMask;
    // with Shift the end of the selection moves, otherwise the current cell
    const int fromRow = extend ? m_rowSel : m_row;
    const int fromCol = extend ? m_colSel : m_col;
    int row = fromRow, col = fromCol;
    // Rows to a page, counted at the default height: 200 pixels inside, 16 of them fixed, and 16
    // to a row give 184 / 16 = 11. The page keys take that many steps over visible rows, at least
    // one.
    const int page = std::max(clientRect().height() - fixedHeightPx(), 1) / std::max(m_defaultRowPx, 1);
    switch (keyCode) {
    case keycode::Up:
        row = nextVisibleRow(fromRow, -1);
        break;
    case keycode::Down:
        row = nextVisibleRow(fromRow, 1);
        break;
    case keycode::Left:
        col = nextVisibleCol(fromCol, -1);
        break;
    case keycode::Right:
        col = nextVisibleCol(fromCol, 1);
        break;
    case keycode::PageUp:
        for (int i = 0; i < std::max(page, 1); ++i)
            row = nextVisibleRow(row, -1);
        break;
    case keycode::PageDown:
        for (int i = 0; i < std::max(page, 1); ++i)
            row = nextVisibleRow(row, 1);
        break;
    case keycode::Home:
        // Starts one before the first scrolling column, as End starts one past the last; with Ctrl
        // the rows are searched the same way.
        col = nextVisibleCol(m_fixedCols - 1, 1);
        if (ctrl)
            row = nextVisibleRow(m_fixedRows - 1, 1);
        break;
    case keycode::End:
        col = nextVisibleCol(m_colCount, -1);
        if (ctrl)
            row = nextVisibleRow(m_rowCount, -1);
        break;
    default:
        return false;
    }
    // Catches the starting places that Home and End get back when no column or row shows: the key
    // still counts as a navigation key, but nothing moves.
    if (row < m_fixedRows || row >= m_rowCount || col < m_fixedCols || col >= m_colCount)
        return true;
    moveCurrent(row, col, extend);
    return true;
}

void GridTable::keyPressEvent(QKeyEvent *event)
{
    QPointer<GridTable> self(this);
    int keyCode = keycode::keyCodeOf(event);
    int shift = keycode::shiftOf(event->modifiers());
    // A handler that sets the code to 0 stops the move, and one that changes it steers the move by
    // the new code. KeyPress can follow either way, with its character taken from the event.
    // `self` is checked because a handler may delete the table.
    if (keyCode != 0) {
        emit KeyDown(keyCode, shift);
        if (!self)
            return;
        if (keyCode != 0)
            navigate(keyCode, shift);
        if (!self)
            return;
    }
    int ascii = keycode::keyAsciiOf(event);
    // Noted before KeyPress, so that its handler can ask keypadDecimal() about this very key.
    m_keypadDecimal = keycode::isKeypadDecimal(event);
    if (ascii != 0 && ascii != keycode::Tab)
        emit KeyPress(ascii);
    event->accept();
}

void GridTable::keyReleaseEvent(QKeyEvent *event)
{
    int keyCode = keycode::keyCodeOf(event);
    int shift = keycode::shiftOf(event->modifiers());
    if (keyCode != 0 && keyCode != keycode::Tab)
        emit KeyUp(keyCode, shift);
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Mouse

void GridTable::emitMouse(QMouseEvent *event, bool down)
{
    // A button other than left, right or middle goes out as 0. The signal's arguments refer to
    // locals, so what a handler writes into them is dropped.
    int button = 0;
    const Qt::MouseButton b = event->button();
    if (b == Qt::LeftButton)
        button = 1;
    else if (b == Qt::RightButton)
        button = 2;
    else if (b == Qt::MiddleButton)
        button = 4;
    int shift = keycode::shiftOf(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    if (down)
        emit MouseDown(button, shift, x, y);
    else
        emit MouseUp(button, shift, x, y);
}

void GridTable::mousePressEvent(QMouseEvent *event)
{
    m_doubleClickPress = false;
    if (event->button() == Qt::LeftButton) {
        int row, col;
        cellAtPoint(event->position().toPoint(), row, col);
        if (row >= 0) {
            // The clicked cell becomes current before MouseDown goes out, so a handler of
            // MouseDown reads the new position.
            if (!isFixed(row, col)) {
                moveCurrent(row, col, event->modifiers() & Qt::ShiftModifier);
                m_dragging = true;
            } else if (m_allowBigSelection) {
                // a fixed cell selects its column, its row, or (the corner) everything
                const bool wholeCols = row < m_fixedRows;
                const bool wholeRows = col < m_fixedCols;
                // With one fixed row and column, 10 rows and 5 columns, a click on the heading of
                // column 3 makes cell 1, 3 current and stretches the selection to row 9, column 3.
                // The ends are set after moveCurrent, which would shrink them again.
                const int r0 = wholeCols ? m_fixedRows : row;
                const int c0 = wholeRows ? m_fixedCols : col;
                if (r0 < m_rowCount && c0 < m_colCount) {
                    moveCurrent(r0, c0, false);
                    m_rowSel = wholeCols ? m_rowCount - 1 : row;
                    m_colSel = wholeRows ? m_colCount - 1 : col;
                    update();
                }
            }
        }
    }
    emitMouse(event, true);
}

void GridTable::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    int row, col;
    cellAtPoint(event->position().toPoint(), row, col);
    // Outside the cells cellAtPoint gives -1, which fails these tests, so the selection keeps its
    // last end. The current cell stays where the drag began.
    if (row >= m_fixedRows && col >= m_fixedCols && (row != m_rowSel || col != m_colSel)) {
        m_rowSel = row;
        m_colSel = col;
        update();
    }
}

void GridTable::mouseReleaseEvent(QMouseEvent *event)
{
    QPointer<GridTable> self(this);
    m_dragging = false;
    // Read and cleared before MouseUp: the second release of a double click raises MouseUp but no
    // further Click.
    const bool secondOfDouble = m_doubleClickPress;
    m_doubleClickPress = false;
    emitMouse(event, false);
    if (self && event->button() == Qt::LeftButton && !secondOfDouble)
        emit Click();
}

void GridTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_doubleClickPress = true;
    if (event->button() == Qt::LeftButton) {
        // The second press of a double click comes as this event, not as a press: when keys moved
        // the current cell since the first one (Return after a quantity goes on to its unit), the
        // cell clicked becomes current again, or what is typed next would go to the other cell.
        int row, col;
        cellAtPoint(event->position().toPoint(), row, col);
        if (row >= 0 && !isFixed(row, col) && (row != m_row || col != m_col))
            moveCurrent(row, col, false);
        emit DblClick();
    }
}

void GridTable::wheelEvent(QWheelEvent *event)
{
    // the main window's wheel hook scrolls the grid that has the focus
    event->accept();
}

bool GridTable::eventFilter(QObject *watched, QEvent *event)
{
    // Wheel turns over the bars are swallowed, or QScrollBar would scroll by itself.
    if ((watched == m_vBar || watched == m_hBar) && event->type() == QEvent::Wheel) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GridTable::focusInEvent(QFocusEvent *event)
{
    // Kept before GotFocus, whose handler may ask for it. The repaint is needed because the frame
    // and the highlight can depend on the focus.
    m_focusInReason = event->reason();
    QWidget::focusInEvent(event);
    update();
    emit GotFocus();
}

void GridTable::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
    emit LostFocus();
}

bool GridTable::event(QEvent *event)
{
    // QWidget::event calls the key, mouse, focus and paint handlers, so one guard here surrounds
    // them.
    return errorboundary::guard([&]() { return QWidget::event(event); });
}
