// The table's store: its rows and columns, the cells with their own looks, the value of each row,
// the sizes and alignments of columns and rows, and the looks it is drawn with.
#include "GridTable.h"

#include "slxModule.h"

#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// A column that never had a width takes this one.
constexpr qint32 kDefaultColTwips = 960;

} // namespace

// The colours start from the system palette, and the two scroll bars are children of the grid, so
// Qt deletes them with it.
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
    // Qt no longer clears the background before painting, so the paint code has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font = font();
    m_fontFixed = font();
    for (QScrollBar *bar : {m_vBar, m_hBar}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        bar->installEventFilter(this);
    }
    // The bar counts scrollable rows only: with 2 fixed rows, value 0 shows row 2 at the top and
    // value 3 shows row 5. The flag keeps changes made while the bars are being updated from
    // scrolling the table again.
    connect(m_vBar, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_updatingBars)
            setTopRow(m_fixedRows + v);
    });
    connect(m_hBar, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_updatingBars)
            setLeftCol(m_fixedCols + v);
    });
    // Needs both fonts, assigned above, and comes before the first rows because a row without a
    // height of its own takes this value.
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
    // Cells are stored row after row, so a change at the end moves none of the others: going from
    // 3 to 5 rows of 4 columns extends the store from 12 to 20 cells, and the first 12 keep their
    // places.
    m_rowInfo.resize(size_t(value));
    m_cells.resize(size_t(value) * size_t(m_colCount));
    m_rowCount = value;
    if (m_fixedRows > value)
        m_fixedRows = value;
    // With no rows left this gives 0, so the current row can be 0 in an empty table. That is why
    // the cell accessors check their indexes. The selection's end is corrected first, so a handler
    // of RowColChange finds both numbers within the new limit.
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
    // The row width is part of each cell's position, so a plain resize would mix the rows up:
    // going from 2 to 3 columns, the first cell of row 1 moves from index 2 to index 3. Columns
    // beyond the new count are dropped with their contents.
    for (int r = 0; r < m_rowCount; ++r)
        for (int c = 0; c < keep; ++c)
            cells[size_t(r) * size_t(value) + size_t(c)] = std::move(cellAt(r, c));
    m_cells.swap(cells);
    m_colInfo.resize(size_t(value));
    // Changed only after the move, because the old cells are found with the old column count.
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
    // This setter leaves at least one column free to scroll: with 4 columns a request for 6 gives
    // 3, and with a single column it gives 0.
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
    // A position past the end appends and a negative one inserts at the top. The current row, the
    // selection and the number of fixed rows keep their values, so after an insertion above the
    // current row the same number refers to what was the row before it.
    at = std::clamp(at, 0, m_rowCount);
    m_rowInfo.insert(m_rowInfo.begin() + at, RowInfo());
    // With 3 columns, a row inserted at 1 puts its 3 empty cells at index 3, and the later cells
    // move down together with their looks.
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
    // The row's information and its block of cells go together; if only one were erased, data and
    // heights would no longer match the texts below.
    const auto first = m_cells.begin() + std::ptrdiff_t(at) * m_colCount;
    m_cells.erase(first, first + m_colCount);
    --m_rowCount;
    const int last = std::max(m_rowCount - 1, 0);
    if (m_rowSel > last)
        m_rowSel = last;
    // RowColChange is sent only when the current row's number has to change. Removing a row above
    // it keeps the number, which then refers to the following row, without a signal.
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
    // An index outside the table reads as an empty string, the same answer as for an empty cell.
    return validCell(row, col) ? cellAt(row, col).text : QString();
}

void GridTable::setTextMatrix(int row, int col, const QString &text)
{
    if (!validCell(row, col))
        return;
    cellAt(row, col).text = text;
    // Only this cell's rectangle is repainted, which keeps filling a large table cheap; an empty
    // rectangle asks for no repaint.
    const QRect r = cellRect(row, col);
    if (!r.isEmpty())
        update(r);
}

qint32 GridTable::cellAlignment(int row, int col) const
{
    if (!validCell(row, col))
        return 0;
    // A negative value means that the cell has no alignment of its own. It then follows its
    // column, by the fixed alignment in a fixed row or column and by the ordinary one elsewhere.
    const qint8 a = cellAt(row, col).align;
    if (a >= 0)
        return a;
    return isFixed(row, col) ? FixedAlignment(col) : ColAlignment(col);
}

void GridTable::setCellAlignment(int row, int col, qint32 value)
{
    if (!validCell(row, col))
        return;
    // Out of range values go to the nearest limit: 12 is stored as 9 and -1 as 0. So this setter
    // cannot give a cell back to its column's alignment.
    cellAt(row, col).align = qint8(std::clamp(value, 0, 9));
    update();
}

OleColor GridTable::cellBackColor(int row, int col) const
{
    if (!validCell(row, col))
        return 0;
    const Cell &c = cellAt(row, col);
    // A flag tells whether the colour was set, since 0 is itself a valid colour and could not
    // serve as "none".
    if (c.flags & HasBack)
        return c.back;
    return isFixed(row, col) ? m_backColorFixed : m_backColor;
}

// Once set, the cell's colour wins over the table's, and a later setBackColor or setBackColorFixed
// does not reach this cell.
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
    // Two bits are needed: HasBold says that the cell decides for itself, Bold says what it
    // decided. A cell set to false therefore stays plain even when the table's font is bold.
    if (c.flags & HasBold)
        return c.flags & Bold;
    return (isFixed(row, col) ? m_fontFixed : m_font).bold();
}

void GridTable::setCellFontBold(int row, int col, bool value)
{
    if (!validCell(row, col))
        return;
    Cell &c = cellAt(row, col);
    // The value bit is set or cleared and HasBold is added in both cases; the italic bits and the
    // colour flags pass through unchanged.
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

// Empties the texts only. Colours, alignments, font flags, the row's height and its data value
// stay for the next contents.
void GridTable::clearRow(int row)
{
    if (row < 0 || row >= m_rowCount)
        return;
    for (int c = 0; c < m_colCount; ++c)
        cellAt(row, c).text.clear();
    update();
}

// 0 stands both for a row outside the table and for a row whose value is 0, so a caller who must
// tell them apart checks the index first.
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
    // Negative means never set, which gives 960 twips. A width of 0 is a real setting and is
    // returned as 0.
    const qint32 w = m_colInfo[size_t(col)].width;
    return w < 0 ? kDefaultColTwips : w;
}

void GridTable::setColWidth(int col, qint32 twips)
{
    if (col < 0 || col >= m_colCount)
        return;
    // Negative widths become 0, so a column cannot be returned to the default width through this
    // setter. A narrower or wider column changes what fits in the view, hence the scroll position
    // is limited again before the bars are updated.
    m_colInfo[size_t(col)].width = std::max(twips, 0);
    clampScroll();
    updateScrollBars();
    update();
}

qint32 GridTable::RowHeight(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return 0;
    // Converted back from whole pixels, unlike ColWidth, which returns the stored twips. If a
    // pixel is 15 twips, a height set to 310 is drawn as 20 pixels and read back as 300.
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
    // Marks the column only; the texts already in its cells are not changed.
    m_colInfo[size_t(col)].numbers = value;
    update();
}

// Does not check the index: callers must pass an existing row, as RowHeight does. A height below
// one pixel is cut to 0 by the division.
int GridTable::rowHeightPx(int row) const
{
    const qint32 h = m_rowInfo[size_t(row)].height;
    return h < 0 ? m_defaultRowPx : h / twipsPerPixelY;
}

// The default width too is in twips and goes through the same division, whereas the default row
// height is already in pixels.
int GridTable::colWidthPx(int col) const
{
    const qint32 w = m_colInfo[size_t(col)].width;
    return (w < 0 ? kDefaultColTwips : w) / twipsPerPixelX;
}

// The taller font decides, so fixed and ordinary cells of a row both fit: font heights of 13 and
// 16 give 19 pixels. Rows with a height of their own are not affected.
void GridTable::updateDefaultRowHeight()
{
    const int h = std::max(QFontMetrics(m_font).height(), QFontMetrics(m_fontFixed).height());
    m_defaultRowPx = h + 3;
}

// ---------------------------------------------------------------------------------------------
// Looks

void GridTable::setAllowBigSelection(bool value)
{
    m_allowBigSelection = value;
}

// The bars are worked out again here, as for the border style; the colour setters need only a
// repaint.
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

// Changes the font of the ordinary cells alone, not the widget's own. The default height comes
// first because the scroll limits and the bars depend on the height of the rows that use it.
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

// Stores the mode and repaints; the current cell and the selection's end stay where they were.
void GridTable::setSelectionMode(qint32 value)
{
    m_selectionMode = value;
    update();
}

// Row heights do not follow the wrapping: a text that needs more lines gets more room only through
// setRowHeight.
void GridTable::setWordWrap(bool value)
{
    m_wordWrap = value;
    update();
}
