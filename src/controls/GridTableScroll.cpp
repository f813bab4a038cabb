// Where the table's cells show: the current cell and the selection, the top row and the left column
// of the scrolling part with its scroll bars, and the place of a cell or of a point.
#include "GridTable.h"

#include "Twips.h"
#include "slxModule.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Current cell, selection, scrolling

void GridTable::setRow(int value)
{
    // An index out of range, or equal to the current row, is ignored without a signal. The other
    // end of the selection, m_rowSel, stays where it is, so moving the current row alone stretches
    // or shrinks the selection.
    if (value < 0 || value >= m_rowCount || value == m_row)
        return;
    m_row = value;
    update();
    emit RowColChange();
}

void GridTable::setCol(int value)
{
    if (value < 0 || value >= m_colCount || value == m_col)
        return;
    m_col = value;
    update();
    emit RowColChange();
}

// Only a repaint follows, with no RowColChange, because the current cell has not moved; setColSel
// does the same.
void GridTable::setRowSel(int value)
{
    if (value < 0 || value >= m_rowCount)
        return;
    m_rowSel = value;
    update();
}

void GridTable::setColSel(int value)
{
    if (value < 0 || value >= m_colCount)
        return;
    m_colSel = value;
    update();
}

int GridTable::borderWidth() const
{
    if (m_borderStyle != 1)
        return 0;
    return m_appearance == 1 ? 2 : 1;
}

int GridTable::fixedHeightPx() const
{
    int h = 0;
    // The second bound keeps the sum right when the table has fewer rows than fixed rows.
    for (int r = 0; r < m_fixedRows && r < m_rowCount; ++r)
        h += rowHeightPx(r);
    return h;
}

int GridTable::fixedWidthPx() const
{
    int w = 0;
    for (int c = 0; c < m_fixedCols && c < m_colCount; ++c)
        w += colWidthPx(c);
    return w;
}

// Walks up from the last row while whole rows fit in dataHeight, so the result is the first row of
// the last full page. With 10 rows of 20 px, 1 of them fixed, and 70 px of room, rows 9, 8 and 7
// take 60 and row 6 would make 80: the result is 7.
int GridTable::maxTopRow(int dataHeight) const
{
    if (m_rowCount <= m_fixedRows)
        return m_fixedRows;
    // Stands when not even the last row fits, so that this row can still be scrolled to.
    int top = m_rowCount - 1;
    int sum = 0;
    for (int r = m_rowCount - 1; r >= m_fixedRows; --r) {
        const int h = rowHeightPx(r);
        if (sum + h > dataHeight)
            break;
        sum += h;
        top = r;
    }
    return top;
}

int GridTable::maxLeftCol(int dataWidth) const
{
    if (m_colCount <= m_fixedCols)
        return m_fixedCols;
    int left = m_colCount - 1;
    int sum = 0;
    for (int c = m_colCount - 1; c >= m_fixedCols; --c) {
        const int w = colWidthPx(c);
        if (sum + w > dataWidth)
            break;
        sum += w;
        left = c;
    }
    return left;
}

// Subtracts the bars according to m_vOn and m_hOn, so these must be current before anything is
// measured with it.
QRect GridTable::clientRect() const
{
    const int b = borderWidth();
    const int sb = twips::scrollBarWidthPx();
    return QRect(b, b, std::max(width() - 2 * b - (m_vOn ? sb : 0), 0),
                 std::max(height() - 2 * b - (m_hOn ? sb : 0), 0));
}

void GridTable::clampScroll()
{
    const QRect client = clientRect();
    // std::clamp needs an upper bound that is not below the lower one; the std::max ensures it.
    const int top = std::clamp(m_topRow, m_fixedRows,
                               std::max(maxTopRow(client.height() - fixedHeightPx()), m_fixedRows));
    const int left = std::clamp(m_leftCol, m_fixedCols,
                                std::max(maxLeftCol(client.width() - fixedWidthPx()), m_fixedCols));
    const bool changed = top != m_topRow || left != m_leftCol;
    m_topRow = top;
    m_leftCol = left;
    // Both positions are stored before the signal, so a Scroll handler sees them together and a
    // change of both gives one signal.
    if (changed) {
        update();
        emit Scroll();
    }
}

void GridTable::updateScrollBars()
{
    if (m_updatingBars)
        return;
    m_updatingBars = true;
    const int b = borderWidth();
    const int sb = twips::scrollBarWidthPx();
    const int innerW = width() - 2 * b, innerH = height() - 2 * b;
    bool needV = false, needH = false;
    // A bar takes room from the other direction and can make the other bar necessary. If the rows
    // fit in 100 px but not in 84 and the columns need a bar of 16 px, the first pass turns on the
    // horizontal bar, the second the vertical one, and the third confirms both. Less room never
    // lowers the maxima, so bars only come on during the loop and three passes are enough.
    for (int pass = 0; pass < 3; ++pass) {
        const int cw = innerW - (needV ? sb : 0), ch = innerH - (needH ? sb : 0);
        const bool v = (m_scrollBars & 2) && maxTopRow(ch - fixedHeightPx()) > m_fixedRows;
        const bool h = (m_scrollBars & 1) && maxLeftCol(cw - fixedWidthPx()) > m_fixedCols;
        if (v == needV && h == needH)
            break;
        needV = v;
        needH = h;
    }
    // Must precede clientRect(), which reads these flags.
    m_vOn = needV;
    m_hOn = needH;
    const QRect client = clientRect();
    const int maxTop = std::max(maxTopRow(client.height() - fixedHeightPx()), m_fixedRows);
    const int maxLeft = std::max(maxLeftCol(client.width() - fixedWidthPx()), m_fixedCols);
    m_vBar->setVisible(needV);
    m_hBar->setVisible(needH);
    if (needV) {
        m_vBar->setGeometry(b + client.width(), b, sb, client.height());
        m_vBar->setRange(0, maxTop - m_fixedRows);
        // The step comes to m_rowCount - maxTop, the rows of the last page: 10 rows, 1 fixed and
        // maxTop 7 give a range of 0 to 6 and a step of 3.
        m_vBar->setPageStep(std::max(m_rowCount - m_fixedRows - (maxTop - m_fixedRows), 1));
    }
    if (needH) {
        m_hBar->setGeometry(b, b + client.height(), client.width(), sb);
        m_hBar->setRange(0, maxLeft - m_fixedCols);
        m_hBar->setPageStep(std::max(m_colCount - m_fixedCols - (maxLeft - m_fixedCols), 1));
    }
    // Lowered because clampScroll may emit Scroll: a handler that calls setTopRow then still moves
    // the bar.
    m_updatingBars = false;
    clampScroll();
    // Raised again so that a nested updateScrollBars returns at once. The values come after the
    // ranges because a scroll bar limits its value to its range.
    m_updatingBars = true;
    m_vBar->setValue(m_topRow - m_fixedRows);
    m_hBar->setValue(m_leftCol - m_fixedCols);
    m_updatingBars = false;
}

void GridTable::setTopRow(int value)
{
    const QRect client = clientRect();
    value =
        std::clamp(value, m_fixedRows, std::max(maxTopRow(client.height() - fixedHeightPx()), m_fixedRows));
    if (value == m_topRow)
        return;
    m_topRow = value;
    // The bar follows the new top row, unless the bars are already being set further up the call.
    if (!m_updatingBars) {
        m_updatingBars = true;
        m_vBar->setValue(m_topRow - m_fixedRows);
        m_updatingBars = false;
    }
    update();
    emit Scroll();
}

void GridTable::setLeftCol(int value)
{
    const QRect client = clientRect();
    value =
        std::clamp(value, m_fixedCols, std::max(maxLeftCol(client.width() - fixedWidthPx()), m_fixedCols));
    if (value == m_leftCol)
        return;
    m_leftCol = value;
    if (!m_updatingBars) {
        m_updatingBars = true;
        m_hBar->setValue(m_leftCol - m_fixedCols);
        m_updatingBars = false;
    }
    update();
    emit Scroll();
}

bool GridTable::RowIsVisible(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return false;
    if (row < m_fixedRows)
        return true;
    if (row < m_topRow)
        return false;
    // A row counts as visible when its top edge lies inside, even if its lower part is cut off.
    // With a limit of 100, 20 px of fixed rows and rows of 20 px, the fourth scrolling row shown
    // starts at 80 and is visible; the fifth starts at 100 and is not.
    const int limit = clientRect().height();
    int y = fixedHeightPx();
    for (int r = m_topRow; r < row; ++r) {
        y += rowHeightPx(r);
        if (y >= limit)
            return false;
    }
    return y < limit;
}

bool GridTable::ColIsVisible(int col) const
{
    if (col < 0 || col >= m_colCount)
        return false;
    if (col < m_fixedCols)
        return true;
    if (col < m_leftCol)
        return false;
    const int limit = clientRect().width();
    int x = fixedWidthPx();
    for (int c = m_leftCol; c < col; ++c) {
        x += colWidthPx(c);
        if (x >= limit)
            return false;
    }
    return x < limit;
}

qint32 GridTable::RowPos(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return 0;
    int y = 0;
    if (row < m_fixedRows) {
        for (int r = 0; r < row; ++r)
            y += rowHeightPx(r);
    } else if (row >= m_topRow) {
        y = fixedHeightPx();
        for (int r = m_topRow; r < row; ++r)
            y += rowHeightPx(r);
    } else {
        // A row scrolled off above is measured backwards and can come out negative: with 20 px of
        // fixed rows, rows of 20 px and top row 5, row 3 lies at 20 - 40 = -20 px.
        y = fixedHeightPx();
        for (int r = row; r < m_topRow; ++r)
            y -= rowHeightPx(r);
    }
    return y * twipsPerPixelY;
}

qint32 GridTable::ColPos(int col) const
{
    if (col < 0 || col >= m_colCount)
        return 0;
    int x = 0;
    if (col < m_fixedCols) {
        for (int c = 0; c < col; ++c)
            x += colWidthPx(c);
    } else if (col >= m_leftCol) {
        x = fixedWidthPx();
        for (int c = m_leftCol; c < col; ++c)
            x += colWidthPx(c);
    } else {
        x = fixedWidthPx();
        for (int c = col; c < m_leftCol; ++c)
            x -= colWidthPx(c);
    }
    return x * twipsPerPixelX;
}

QRect GridTable::cellRect(int row, int col) const
{
    if (!RowIsVisible(row) || !ColIsVisible(col))
        return QRect();
    const QRect client = clientRect();
    // The positions are twips from the corner of the client area, hence the division and the
    // shift. The rectangle is not clipped, so a partly shown cell reaches past the edge.
    return QRect(client.left() + ColPos(col) / twipsPerPixelX, client.top() + RowPos(row) / twipsPerPixelY,
                 colWidthPx(col), rowHeightPx(row));
}

void GridTable::showCell(int row, int col)
{
    const QRect client = clientRect();
    if (row >= m_fixedRows && row < m_rowCount) {
        const int dataH = client.height() - fixedHeightPx();
        if (row < m_topRow) {
            setTopRow(row);
        } else {
            int y = 0;
            for (int r = m_topRow; r <= row && y <= dataH; ++r)
                y += rowHeightPx(r);
            if (y > dataH) {
                // Scrolls just far enough to make this the last whole row: with 60 px of room and
                // rows of 20 px, row 6 gives top row 4. A row taller than the room becomes the top
                // row itself.
                int top = row, sum = rowHeightPx(row);
                while (top - 1 >= m_fixedRows && sum + rowHeightPx(top - 1) <= dataH)
                    sum += rowHeightPx(--top);
                setTopRow(top);
            }
        }
    }
    if (col >= m_fixedCols && col < m_colCount) {
        const int dataW = client.width() - fixedWidthPx();
        if (col < m_leftCol) {
            setLeftCol(col);
        } else {
            int x = 0;
            for (int c = m_leftCol; c <= col && x <= dataW; ++c)
                x += colWidthPx(c);
            if (x > dataW) {
                int left = col, sum = colWidthPx(col);
                while (left - 1 >= m_fixedCols && sum + colWidthPx(left - 1) <= dataW)
                    sum += colWidthPx(--left);
                setLeftCol(left);
            }
        }
    }
}

bool GridTable::inSelection(int row, int col) const
{
    // Either end of the selection may be the greater, so both are ordered first.
    const bool rows = row >= std::min(m_row, m_rowSel) && row <= std::max(m_row, m_rowSel);
    const bool cols = col >= std::min(m_col, m_colSel) && col <= std::max(m_col, m_colSel);
    switch (m_selectionMode) {
    case 1:
        return rows;
    case 2:
        return cols;
    default:
        return rows && cols;
    }
}

void GridTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateScrollBars();
}

// ---------------------------------------------------------------------------------------------
// Where a point falls

void GridTable::cellAtPoint(const QPoint &pos, int &row, int &col) const
{
    row = -1;
    col = -1;
    const QRect client = clientRect();
    if (!client.contains(pos))
        return;
    int y = client.top();
    for (int r = firstShownRow(); r < m_rowCount && y <= client.bottom(); r = nextShownRow(r)) {
        const int h = rowHeightPx(r);
        // A row of height zero can never match, so a point falls through to the next row.
        if (pos.y() >= y && pos.y() < y + h) {
            row = r;
            break;
        }
        y += h;
    }
    int x = client.left();
    for (int c = firstShownCol(); c < m_colCount && x <= client.right(); c = nextShownCol(c)) {
        const int w = colWidthPx(c);
        if (pos.x() >= x && pos.x() < x + w) {
            col = c;
            break;
        }
        x += w;
    }
    // A point beside the last column or below the last row is in no cell: the caller gets both
    // indexes or -1 twice.
    if (row < 0)
        col = -1;
    if (col < 0)
        row = -1;
}
