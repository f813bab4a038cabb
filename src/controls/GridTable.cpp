#include "GridTable.h"

#include "Conversions.h"
#include "Drawing.h"
#include "ErrorBoundary.h"
#include "KeyCodes.h"
#include "Twips.h"
#include "slxModule.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// A column that never had a width takes this one.
constexpr qint32 kDefaultColTwips = 960;
// Text keeps this distance from the cell's left and right lines.
constexpr int kTextMargin = 2;

int alignmentFlags(qint32 code, const QString &text)
{
    switch (code) {
    case 0:
        return Qt::AlignLeft | Qt::AlignTop;
    case 1:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 2:
        return Qt::AlignLeft | Qt::AlignBottom;
    case 3:
        return Qt::AlignHCenter | Qt::AlignTop;
    case 4:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case 5:
        return Qt::AlignHCenter | Qt::AlignBottom;
    case 6:
        return Qt::AlignRight | Qt::AlignTop;
    case 7:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 8:
        return Qt::AlignRight | Qt::AlignBottom;
    default:
        // general: numbers to the right, any other text to the left
        return (conv::parseNumber(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

} // namespace

GridTable::GridTable(QWidget *parent)
    : QWidget(parent), m_backColor(syscolor::WindowBackground), m_backColorBkg(syscolor::ButtonFaceColor),
      m_backColorFixed(syscolor::ButtonFaceColor), m_backColorSel(syscolor::system(syscolor::Highlight)),
      m_foreColor(syscolor::WindowTextColor), m_foreColorFixed(syscolor::ButtonTextColor),
      m_foreColorSel(syscolor::system(syscolor::HighlightText)), m_gridColor(syscolor::ButtonTextColor),
      m_gridColorFixed(0xC0C0C0), m_vBar(new QScrollBar(Qt::Vertical, this)),
      m_hBar(new QScrollBar(Qt::Horizontal, this))
{
    initMetrics();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font = font();
    m_fontFixed = font();
    for (QScrollBar *bar : {m_vBar, m_hBar}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        bar->installEventFilter(this);
    }
    connect(m_vBar, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_updatingBars)
            setTopRow(m_fixedRows + v);
    });
    connect(m_hBar, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_updatingBars)
            setLeftCol(m_fixedCols + v);
    });
    updateDefaultRowHeight();
    setRows(2);
    setCols(2);
}

GridTable::~GridTable() = default;

// ---------------------------------------------------------------------------------------------
// Structure

void GridTable::setRows(int value)
{
    value = std::max(value, 0);
    if (value == m_rowCount)
        return;
    m_rowInfo.resize(size_t(value));
    m_cells.resize(size_t(value) * size_t(m_colCount));
    m_rowCount = value;
    if (m_fixedRows > value)
        m_fixedRows = value;
    const int last = std::max(value - 1, 0);
    if (m_rowSel > last)
        m_rowSel = last;
    if (m_row > last) {
        m_row = last;
        emit RowColChange();
    }
    clampScroll();
    updateScrollBars();
    update();
}

void GridTable::setCols(int value)
{
    value = std::max(value, 0);
    if (value == m_colCount)
        return;
    // the cells move to their places in rows of the new width
    std::vector<Cell> cells(size_t(m_rowCount) * size_t(value));
    const int keep = std::min(value, m_colCount);
    for (int r = 0; r < m_rowCount; ++r)
        for (int c = 0; c < keep; ++c)
            cells[size_t(r) * size_t(value) + size_t(c)] = std::move(cellAt(r, c));
    m_cells.swap(cells);
    m_colInfo.resize(size_t(value));
    m_colCount = value;
    if (m_fixedCols > value)
        m_fixedCols = value;
    const int last = std::max(value - 1, 0);
    if (m_colSel > last)
        m_colSel = last;
    if (m_col > last) {
        m_col = last;
        emit RowColChange();
    }
    clampScroll();
    updateScrollBars();
    update();
}

void GridTable::setFixedCols(int value)
{
    m_fixedCols = std::clamp(value, 0, std::max(m_colCount - 1, 0));
    if (m_colSel < m_fixedCols)
        m_colSel = m_fixedCols;
    if (m_col < m_fixedCols)
        setCol(m_fixedCols);
    clampScroll();
    updateScrollBars();
    update();
}

void GridTable::insertRow(int at)
{
    at = std::clamp(at, 0, m_rowCount);
    m_rowInfo.insert(m_rowInfo.begin() + at, RowInfo());
    if (at == m_rowCount)
        m_cells.resize(m_cells.size() + size_t(m_colCount));
    else
        m_cells.insert(m_cells.begin() + std::ptrdiff_t(at) * m_colCount, size_t(m_colCount), Cell());
    ++m_rowCount;
    updateScrollBars();
    update();
}

void GridTable::removeRow(int at)
{
    if (at < 0 || at >= m_rowCount)
        return;
    m_rowInfo.erase(m_rowInfo.begin() + at);
    const auto first = m_cells.begin() + std::ptrdiff_t(at) * m_colCount;
    m_cells.erase(first, first + m_colCount);
    --m_rowCount;
    const int last = std::max(m_rowCount - 1, 0);
    if (m_rowSel > last)
        m_rowSel = last;
    if (m_row > last) {
        m_row = last;
        emit RowColChange();
    }
    clampScroll();
    updateScrollBars();
    update();
}

// ---------------------------------------------------------------------------------------------
// Cells

QString GridTable::TextMatrix(int row, int col) const
{
    return validCell(row, col) ? cellAt(row, col).text : QString();
}

void GridTable::setTextMatrix(int row, int col, const QString &text)
{
    if (!validCell(row, col))
        return;
    cellAt(row, col).text = text;
    const QRect r = cellRect(row, col);
    if (!r.isEmpty())
        update(r);
}

qint32 GridTable::cellAlignment(int row, int col) const
{
    if (!validCell(row, col))
        return 0;
    const qint8 a = cellAt(row, col).align;
    if (a >= 0)
        return a;
    return isFixed(row, col) ? FixedAlignment(col) : ColAlignment(col);
}

void GridTable::setCellAlignment(int row, int col, qint32 value)
{
    if (!validCell(row, col))
        return;
    cellAt(row, col).align = qint8(std::clamp(value, 0, 9));
    update();
}

OleColor GridTable::cellBackColor(int row, int col) const
{
    if (!validCell(row, col))
        return 0;
    const Cell &c = cellAt(row, col);
    if (c.flags & HasBack)
        return c.back;
    return isFixed(row, col) ? m_backColorFixed : m_backColor;
}

void GridTable::setCellBackColor(int row, int col, OleColor value)
{
    if (!validCell(row, col))
        return;
    Cell &c = cellAt(row, col);
    c.back = value;
    c.flags |= HasBack;
    update();
}

OleColor GridTable::cellForeColor(int row, int col) const
{
    if (!validCell(row, col))
        return 0;
    const Cell &c = cellAt(row, col);
    if (c.flags & HasFore)
        return c.fore;
    return isFixed(row, col) ? m_foreColorFixed : m_foreColor;
}

void GridTable::setCellForeColor(int row, int col, OleColor value)
{
    if (!validCell(row, col))
        return;
    Cell &c = cellAt(row, col);
    c.fore = value;
    c.flags |= HasFore;
    update();
}

bool GridTable::cellFontBold(int row, int col) const
{
    if (!validCell(row, col))
        return false;
    const Cell &c = cellAt(row, col);
    if (c.flags & HasBold)
        return c.flags & Bold;
    return (isFixed(row, col) ? m_fontFixed : m_font).bold();
}

void GridTable::setCellFontBold(int row, int col, bool value)
{
    if (!validCell(row, col))
        return;
    Cell &c = cellAt(row, col);
    c.flags = quint8((value ? c.flags | Bold : c.flags & ~Bold) | HasBold);
    update();
}

bool GridTable::cellFontItalic(int row, int col) const
{
    if (!validCell(row, col))
        return false;
    const Cell &c = cellAt(row, col);
    if (c.flags & HasItalic)
        return c.flags & Italic;
    return (isFixed(row, col) ? m_fontFixed : m_font).italic();
}

void GridTable::setCellFontItalic(int row, int col, bool value)
{
    if (!validCell(row, col))
        return;
    Cell &c = cellAt(row, col);
    c.flags = quint8((value ? c.flags | Italic : c.flags & ~Italic) | HasItalic);
    update();
}

void GridTable::clearRow(int row)
{
    if (row < 0 || row >= m_rowCount)
        return;
    for (int c = 0; c < m_colCount; ++c)
        cellAt(row, c).text.clear();
    update();
}

qint32 GridTable::RowData(int row) const
{
    return row >= 0 && row < m_rowCount ? m_rowInfo[size_t(row)].data : 0;
}

void GridTable::setRowData(int row, qint32 value)
{
    if (row >= 0 && row < m_rowCount)
        m_rowInfo[size_t(row)].data = value;
}

// ---------------------------------------------------------------------------------------------
// Sizes and alignments

qint32 GridTable::ColWidth(int col) const
{
    if (col < 0 || col >= m_colCount)
        return 0;
    const qint32 w = m_colInfo[size_t(col)].width;
    return w < 0 ? kDefaultColTwips : w;
}

void GridTable::setColWidth(int col, qint32 twips)
{
    if (col < 0 || col >= m_colCount)
        return;
    m_colInfo[size_t(col)].width = std::max(twips, 0);
    clampScroll();
    updateScrollBars();
    update();
}

qint32 GridTable::RowHeight(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return 0;
    return rowHeightPx(row) * twipsPerPixelY;
}

void GridTable::setRowHeight(int row, qint32 twips)
{
    if (row < 0 || row >= m_rowCount)
        return;
    m_rowInfo[size_t(row)].height = std::max(twips, 0);
    clampScroll();
    updateScrollBars();
    update();
}

qint32 GridTable::ColAlignment(int col) const
{
    return col >= 0 && col < m_colCount ? m_colInfo[size_t(col)].align : 0;
}

void GridTable::setColAlignment(int col, qint32 value)
{
    if (col < 0 || col >= m_colCount)
        return;
    m_colInfo[size_t(col)].align = qint8(std::clamp(value, 0, 9));
    update();
}

qint32 GridTable::FixedAlignment(int col) const
{
    return col >= 0 && col < m_colCount ? m_colInfo[size_t(col)].fixedAlign : 0;
}

void GridTable::setFixedAlignment(int col, qint32 value)
{
    if (col < 0 || col >= m_colCount)
        return;
    m_colInfo[size_t(col)].fixedAlign = qint8(std::clamp(value, 0, 9));
    update();
}

bool GridTable::colNumbers(int col) const
{
    return col >= 0 && col < m_colCount && m_colInfo[size_t(col)].numbers;
}

void GridTable::setColNumbers(int col, bool value)
{
    if (col < 0 || col >= m_colCount)
        return;
    m_colInfo[size_t(col)].numbers = value;
    update();
}

QFont GridTable::cellFont(int row, int col) const
{
    const Cell &cell = cellAt(row, col);
    QFont f = isFixed(row, col) ? m_fontFixed : m_font;
    if (cell.flags & HasBold)
        f.setBold(cell.flags & Bold);
    if (cell.flags & HasItalic)
        f.setItalic(cell.flags & Italic);
    return f;
}

int GridTable::textWidth(int row, int col, int cellWidth) const
{
    const int lw = isFixed(row, col) ? (m_gridLinesFixed == 0 ? 0 : std::max<int>(m_gridLineWidthFixed, 1))
                                     : (m_gridLines == 0 ? 0 : std::max<int>(m_gridLineWidth, 1));
    return cellWidth - lw - 2 * kTextMargin;
}

QString GridTable::fittedText(int row, int col, const QFont &font, int width) const
{
    const QString &text = cellAt(row, col).text;
    if (isFixed(row, col) || !m_colInfo[size_t(col)].numbers)
        return text;
    // the width as laid out, fractions of a pixel included: a text a fraction too wide is cut
    const QFontMetricsF fm(font);
    if (fm.horizontalAdvance(text) <= width)
        return text;
    // the digits that fit, from the first, and the mark that the number goes on
    const QString mark(QChar(0x2026));
    QString shown = text;
    while (!shown.isEmpty() && fm.horizontalAdvance(shown + mark) > width)
        shown.chop(1);
    return shown + mark;
}

QString GridTable::shownText(int row, int col) const
{
    if (!validCell(row, col))
        return QString();
    return fittedText(row, col, cellFont(row, col), textWidth(row, col, colWidthPx(col)));
}

int GridTable::rowHeightPx(int row) const
{
    const qint32 h = m_rowInfo[size_t(row)].height;
    return h < 0 ? m_defaultRowPx : h / twipsPerPixelY;
}

int GridTable::colWidthPx(int col) const
{
    const qint32 w = m_colInfo[size_t(col)].width;
    return (w < 0 ? kDefaultColTwips : w) / twipsPerPixelX;
}

void GridTable::updateDefaultRowHeight()
{
    const int h = std::max(QFontMetrics(m_font).height(), QFontMetrics(m_fontFixed).height());
    m_defaultRowPx = h + 3;
}

// ---------------------------------------------------------------------------------------------
// Current cell, selection, scrolling

void GridTable::setRow(int value)
{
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

int GridTable::maxTopRow(int dataHeight) const
{
    if (m_rowCount <= m_fixedRows)
        return m_fixedRows;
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
    const int top = std::clamp(m_topRow, m_fixedRows,
                               std::max(maxTopRow(client.height() - fixedHeightPx()), m_fixedRows));
    const int left = std::clamp(m_leftCol, m_fixedCols,
                                std::max(maxLeftCol(client.width() - fixedWidthPx()), m_fixedCols));
    const bool changed = top != m_topRow || left != m_leftCol;
    m_topRow = top;
    m_leftCol = left;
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
    for (int pass = 0; pass < 3; ++pass) {
        const int cw = innerW - (needV ? sb : 0), ch = innerH - (needH ? sb : 0);
        const bool v = (m_scrollBars & 2) && maxTopRow(ch - fixedHeightPx()) > m_fixedRows;
        const bool h = (m_scrollBars & 1) && maxLeftCol(cw - fixedWidthPx()) > m_fixedCols;
        if (v == needV && h == needH)
            break;
        needV = v;
        needH = h;
    }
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
        m_vBar->setPageStep(std::max(m_rowCount - m_fixedRows - (maxTop - m_fixedRows), 1));
    }
    if (needH) {
        m_hBar->setGeometry(b, b + client.height(), client.width(), sb);
        m_hBar->setRange(0, maxLeft - m_fixedCols);
        m_hBar->setPageStep(std::max(m_colCount - m_fixedCols - (maxLeft - m_fixedCols), 1));
    }
    m_updatingBars = false;
    clampScroll();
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

// ---------------------------------------------------------------------------------------------
// Looks

void GridTable::setAllowBigSelection(bool value)
{
    m_allowBigSelection = value;
}

void GridTable::setAppearance(qint32 value)
{
    m_appearance = value;
    updateScrollBars();
    update();
}

void GridTable::setBackColor(OleColor value)
{
    m_backColor = value;
    update();
}

void GridTable::setBackColorBkg(OleColor value)
{
    m_backColorBkg = value;
    update();
}

void GridTable::setBackColorFixed(OleColor value)
{
    m_backColorFixed = value;
    update();
}

void GridTable::setBackColorSel(OleColor value)
{
    m_backColorSel = value;
    update();
}

void GridTable::setBorderStyle(qint32 value)
{
    m_borderStyle = value;
    updateScrollBars();
    update();
}

void GridTable::setFocusRect(qint32 value)
{
    m_focusRect = value;
    update();
}

void GridTable::setFont(const QFont &value)
{
    m_font = value;
    updateDefaultRowHeight();
    clampScroll();
    updateScrollBars();
    update();
}

void GridTable::setFontFixed(const QFont &value)
{
    m_fontFixed = value;
    updateDefaultRowHeight();
    clampScroll();
    updateScrollBars();
    update();
}

void GridTable::setForeColor(OleColor value)
{
    m_foreColor = value;
    update();
}

void GridTable::setForeColorFixed(OleColor value)
{
    m_foreColorFixed = value;
    update();
}

void GridTable::setForeColorSel(OleColor value)
{
    m_foreColorSel = value;
    update();
}

void GridTable::setGridColor(OleColor value)
{
    m_gridColor = value;
    update();
}

void GridTable::setGridColorFixed(OleColor value)
{
    m_gridColorFixed = value;
    update();
}

void GridTable::setGridLines(qint32 value)
{
    m_gridLines = value;
    update();
}

void GridTable::setGridLinesFixed(qint32 value)
{
    m_gridLinesFixed = value;
    update();
}

void GridTable::setGridLineWidth(qint16 value)
{
    m_gridLineWidth = value;
    update();
}

void GridTable::setGridLineWidthFixed(qint16 value)
{
    m_gridLineWidthFixed = value;
    update();
}

void GridTable::setHighLight(qint32 value)
{
    m_highLight = value;
    update();
}

void GridTable::setScrollBars(qint32 value)
{
    m_scrollBars = value;
    updateScrollBars();
    update();
}

void GridTable::setSelectionMode(qint32 value)
{
    m_selectionMode = value;
    update();
}

void GridTable::setWordWrap(bool value)
{
    m_wordWrap = value;
    update();
}

// ---------------------------------------------------------------------------------------------
// Painting

void GridTable::paintGridLines(QPainter &p, const QRect &rect, bool fixed)
{
    const qint32 kind = fixed ? m_gridLinesFixed : m_gridLines;
    if (kind == 0)
        return;
    const int lw = std::max<int>(fixed ? m_gridLineWidthFixed : m_gridLineWidth, 1);
    const int x = rect.left(), y = rect.top(), w = rect.width(), h = rect.height();
    if (kind == 2 || kind == 3) {
        // inset lines make the cells stand out, raised lines sink them in
        const QColor light = syscolor::systemColor(syscolor::ButtonHighlight);
        const QColor dark = syscolor::systemColor(syscolor::ButtonShadow);
        const QColor &topLeft = kind == 2 ? light : dark;
        const QColor &bottomRight = kind == 2 ? dark : light;
        p.fillRect(QRect(x, y, w - lw, 1), topLeft);
        p.fillRect(QRect(x, y, 1, h - lw), topLeft);
        p.fillRect(QRect(x + w - lw, y, lw, h), bottomRight);
        p.fillRect(QRect(x, y + h - lw, w, lw), bottomRight);
        return;
    }
    const QColor line = syscolor::toColor(fixed ? m_gridColorFixed : m_gridColor);
    p.fillRect(QRect(x + w - lw, y, lw, h), line);
    p.fillRect(QRect(x, y + h - lw, w, lw), line);
}

void GridTable::paintCell(QPainter &p, int row, int col, const QRect &rect, bool focused)
{
    const Cell &cell = cellAt(row, col);
    const bool fixed = isFixed(row, col);
    const bool highlight = m_highLight == 1 || (m_highLight == 2 && focused);
    const bool selected = !fixed && highlight && !(row == m_row && col == m_col) && inSelection(row, col);
    const OleColor back = selected                 ? m_backColorSel
                          : (cell.flags & HasBack) ? cell.back
                          : fixed                  ? m_backColorFixed
                                                   : m_backColor;
    const OleColor fore = selected                 ? m_foreColorSel
                          : (cell.flags & HasFore) ? cell.fore
                          : fixed                  ? m_foreColorFixed
                                                   : m_foreColor;
    const qint32 kind = fixed ? m_gridLinesFixed : m_gridLines;
    const int lw = kind == 0 ? 0 : std::max<int>(fixed ? m_gridLineWidthFixed : m_gridLineWidth, 1);
    const QRect inner = rect.adjusted(0, 0, -lw, -lw);
    p.fillRect(inner, syscolor::toColor(back));
    if (!cell.text.isEmpty() && inner.width() > 2 * kTextMargin) {
        const QFont f = cellFont(row, col);
        p.setFont(f);
        p.setPen(syscolor::toColor(fore));
        const qint32 align = cell.align >= 0 ? cell.align
                             : fixed         ? m_colInfo[size_t(col)].fixedAlign
                                             : m_colInfo[size_t(col)].align;
        int flags = alignmentFlags(align, cell.text);
        const bool numbers = !fixed && m_colInfo[size_t(col)].numbers;
        if (m_wordWrap && !numbers)
            flags |= Qt::TextWordWrap;
        const QRect area = inner.adjusted(kTextMargin, 0, -kTextMargin, 0);
        p.save();
        p.setClipRect(inner, Qt::IntersectClip);
        p.drawText(area, flags, fittedText(row, col, f, area.width()));
        p.restore();
    }
    paintGridLines(p, rect, fixed);
}

void GridTable::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect client = clientRect();
    p.fillRect(rect(), syscolor::toColor(m_backColorBkg));
    const bool focused = hasFocus();

    // the columns and rows that show: the fixed ones, then the scrolling ones from the left column
    // and the top row on
    struct Span
    {
        int index, pos, size;
    };
    std::vector<Span> cols, rows;
    int x = client.left();
    for (int c = firstShownCol(); c < m_colCount && x < client.right() + 1; c = nextShownCol(c)) {
        const int w = colWidthPx(c);
        if (w > 0)
            cols.push_back({c, x, w});
        x += w;
    }
    int y = client.top();
    for (int r = firstShownRow(); r < m_rowCount && y < client.bottom() + 1; r = nextShownRow(r)) {
        const int h = rowHeightPx(r);
        if (h > 0)
            rows.push_back({r, y, h});
        y += h;
    }
    p.save();
    p.setClipRect(client & event->rect());
    const QRect dirty = event->rect();
    for (const Span &rs : rows) {
        if (rs.pos > dirty.bottom() || rs.pos + rs.size <= dirty.top())
            continue;
        for (const Span &cs : cols) {
            if (cs.pos > dirty.right() || cs.pos + cs.size <= dirty.left())
                continue;
            paintCell(p, rs.index, cs.index, QRect(cs.pos, rs.pos, cs.size, rs.size), focused);
        }
    }
    // The current cell shows its frame while the table has the focus, whatever the design asks
    // (a grid designed without one draws the light frame): a user of the keys sees where they go.
    if (focused && !isFixed(m_row, m_col)) {
        const QRect r = cellRect(m_row, m_col);
        if (!r.isEmpty()) {
            const int lw = m_gridLines == 0 ? 0 : std::max<int>(m_gridLineWidth, 1);
            const QRect inner = r.adjusted(0, 0, -lw, -lw);
            if (m_focusRect != 2) {
                drawing::drawFocusRect(p, inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1);
            } else {
                p.setPen(QPen(syscolor::toColor(m_foreColor), 2));
                p.setBrush(Qt::NoBrush);
                p.drawRect(inner.adjusted(1, 1, -1, -1));
            }
        }
    }
    p.restore();
    if (m_vOn && m_hOn) {
        const int sb = twips::scrollBarWidthPx();
        p.fillRect(QRect(client.right() + 1, client.bottom() + 1, sb, sb),
                   syscolor::toColor(syscolor::ButtonFaceColor));
    }
    if (m_borderStyle == 1) {
        if (m_appearance == 1)
            drawing::drawEdge(p, 0, 0, width(), height(), drawing::edge::Sunken, drawing::side::Rect);
        else
            drawing::drawSingleFrame(p, width(), height());
    }
}

void GridTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateScrollBars();
}

// ---------------------------------------------------------------------------------------------
// Keys

int GridTable::nextVisibleCol(int from, int step) const
{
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
    if (row < 0)
        col = -1;
    if (col < 0)
        row = -1;
}

void GridTable::emitMouse(QMouseEvent *event, bool down)
{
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
            if (!isFixed(row, col)) {
                moveCurrent(row, col, event->modifiers() & Qt::ShiftModifier);
                m_dragging = true;
            } else if (m_allowBigSelection) {
                // a fixed cell selects its column, its row, or (the corner) everything
                const bool wholeCols = row < m_fixedRows;
                const bool wholeRows = col < m_fixedCols;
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
    if ((watched == m_vBar || watched == m_hBar) && event->type() == QEvent::Wheel) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GridTable::focusInEvent(QFocusEvent *event)
{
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
    return errorboundary::guard([&]() { return QWidget::event(event); });
}
