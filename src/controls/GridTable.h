#pragma once

#include "SystemColors.h"

#include <QFont>
#include <QWidget>

#include <vector>

class QScrollBar;

// The table under the editable grid: fixed rows and columns, a flat store of cells (text, colours,
// alignment, bold and italic), a 32-bit value per row, row insertion and removal, the current cell and
// the selection, the top row and the left column of the scrolling part, column widths and row heights
// (twips), with the looks (colours, grid lines, fonts, border) that the grid passes through. It paints its
// cells itself and scrolls by whole rows and columns.
//
// It raises its key and mouse events before it acts on them (a handler may change or cancel a key),
// RowColChange when the current cell changes, and Scroll when the top row or the left column does.
// The mouse wheel does nothing here: the main window hands wheel turns to the grid.
//
// GridTable.cpp holds the store, GridTableScroll.cpp where cells show, GridTablePaint.cpp the painting
// and GridTableInput.cpp the keys, the mouse and the focus.
class GridTable : public QWidget
{
    Q_OBJECT
public:
    explicit GridTable(QWidget *parent = nullptr);
    ~GridTable() override;

    // Structure
    int Rows() const { return m_rowCount; }
    void setRows(int value);
    int Cols() const { return m_colCount; }
    void setCols(int value);
    int FixedRows() const { return m_fixedRows; }
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int value);
    // A blank row (row value 0) before row `at`; `at` equal to Rows appends.
    void insertRow(int at);
    void removeRow(int at);

    // Cells
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    // The cell's own alignment, or the one of its column when it has none.
    qint32 cellAlignment(int row, int col) const;
    void setCellAlignment(int row, int col, qint32 value);
    // The cell's own colours, or those it is drawn with when it has none.
    OleColor cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, OleColor value);
    OleColor cellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, OleColor value);
    bool cellFontBold(int row, int col) const;
    void setCellFontBold(int row, int col, bool value);
    bool cellFontItalic(int row, int col) const;
    void setCellFontItalic(int row, int col, bool value);
    // Empties the texts of a row; the cells keep their own looks.
    void clearRow(int row);
    qint32 RowData(int row) const;
    void setRowData(int row, qint32 value);

    // Sizes (twips) and alignments of columns and rows
    qint32 ColWidth(int col) const;
    void setColWidth(int col, qint32 twips);
    qint32 RowHeight(int row) const;
    void setRowHeight(int row, qint32 twips);
    qint32 ColAlignment(int col) const;
    void setColAlignment(int col, qint32 value);
    qint32 FixedAlignment(int col) const;
    void setFixedAlignment(int col, qint32 value);
    // A column of numbers: its cells never wrap, and a number wider than its cell is drawn cut, with
    // the mark "…" at its end, never as another number.
    bool colNumbers(int col) const;
    void setColNumbers(int col, bool value);
    // The text a cell shows: its text, or for a cell of a column of numbers too narrow for it, the
    // part that fits followed by "…".
    QString shownText(int row, int col) const;

    // Current cell, selection and scrolling
    int Row() const { return m_row; }
    void setRow(int value);
    int Col() const { return m_col; }
    void setCol(int value);
    int RowSel() const { return m_rowSel; }
    void setRowSel(int value);
    int ColSel() const { return m_colSel; }
    void setColSel(int value);
    bool selectionIsCurrentCell() const { return m_rowSel == m_row && m_colSel == m_col; }
    int TopRow() const { return m_topRow; }
    void setTopRow(int value);
    int LeftCol() const { return m_leftCol; }
    void setLeftCol(int value);
    // A row or column counts as visible when any part of it shows.
    bool RowIsVisible(int row) const;
    bool ColIsVisible(int col) const;
    // Distance in twips from the top or left edge of the cell area, for a visible row or column.
    qint32 RowPos(int row) const;
    qint32 ColPos(int col) const;
    // The rectangle of a visible cell in the table's own coordinates (pixels); empty otherwise.
    QRect cellRect(int row, int col) const;
    // The area inside the border and the scroll bars.
    QRect clientRect() const;
    // The cell shown at `pos` (the table's own coordinates); -1, -1 outside the cells.
    void cellAtPoint(const QPoint &pos, int &row, int &col) const;
    // Scrolls so that the cell shows.
    void showCell(int row, int col);

    // Looks
    bool AllowBigSelection() const { return m_allowBigSelection; }
    void setAllowBigSelection(bool value);
    qint32 AllowUserResizing() const { return m_allowUserResizing; }
    void setAllowUserResizing(qint32 value) { m_allowUserResizing = value; }
    qint32 Appearance() const { return m_appearance; }
    void setAppearance(qint32 value);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor value);
    OleColor BackColorBkg() const { return m_backColorBkg; }
    void setBackColorBkg(OleColor value);
    OleColor BackColorFixed() const { return m_backColorFixed; }
    void setBackColorFixed(OleColor value);
    OleColor BackColorSel() const { return m_backColorSel; }
    void setBackColorSel(OleColor value);
    qint32 BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint32 value);
    qint32 FocusRect() const { return m_focusRect; }
    // Why the table last took the focus (a Tab, a click, the program).
    Qt::FocusReason focusInReason() const { return m_focusInReason; }
    void setFocusRect(qint32 value);
    QFont Font() const { return m_font; }
    void setFont(const QFont &value);
    QFont FontFixed() const { return m_fontFixed; }
    void setFontFixed(const QFont &value);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor value);
    OleColor ForeColorFixed() const { return m_foreColorFixed; }
    void setForeColorFixed(OleColor value);
    OleColor ForeColorSel() const { return m_foreColorSel; }
    void setForeColorSel(OleColor value);
    OleColor GridColor() const { return m_gridColor; }
    void setGridColor(OleColor value);
    OleColor GridColorFixed() const { return m_gridColorFixed; }
    void setGridColorFixed(OleColor value);
    qint32 GridLines() const { return m_gridLines; }
    void setGridLines(qint32 value);
    qint32 GridLinesFixed() const { return m_gridLinesFixed; }
    void setGridLinesFixed(qint32 value);
    qint16 GridLineWidth() const { return m_gridLineWidth; }
    void setGridLineWidth(qint16 value);
    qint16 GridLineWidthFixed() const { return m_gridLineWidthFixed; }
    void setGridLineWidthFixed(qint16 value);
    qint32 HighLight() const { return m_highLight; }
    // The key last pressed on the table was the keypad's decimal key.
    bool keypadDecimal() const { return m_keypadDecimal; }
    void setHighLight(qint32 value);
    qint32 OleDropMode() const { return m_oleDropMode; }
    void setOleDropMode(qint32 value) { m_oleDropMode = value; }
    qint32 RowSizingMode() const { return m_rowSizingMode; }
    void setRowSizingMode(qint32 value) { m_rowSizingMode = value; }
    qint32 ScrollBars() const { return m_scrollBars; }
    void setScrollBars(qint32 value);
    qint32 SelectionMode() const { return m_selectionMode; }
    void setSelectionMode(qint32 value);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool value);

    QScrollBar *verticalScrollBar() const { return m_vBar; }
    QScrollBar *horizontalScrollBar() const { return m_hBar; }

signals:
    void KeyDown(int &KeyCode, int &Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int &Shift);
    void MouseDown(int &Button, int &Shift, float &X, float &Y);
    void MouseUp(int &Button, int &Shift, float &X, float &Y);
    void Click();
    void DblClick();
    void RowColChange();
    void Scroll();
    void GotFocus();
    void LostFocus();

protected:
    // Runs the handlers inside the error boundary (see ErrorBoundary.h).
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Cell
    {
        QString text;
        OleColor back = 0;
        OleColor fore = 0;
        qint8 align = -1; // -1: the column's
        quint8 flags = 0; // CellFlag
    };
    // A cell's own colours and font style; a style set either way (bold or not) overrides the font's.
    enum CellFlag : quint8 { HasBack = 1, HasFore = 2, Bold = 4, Italic = 8, HasBold = 16, HasItalic = 32 };
    struct RowInfo
    {
        qint32 data = 0;
        qint32 height = -1; // twips; -1: the default height
    };
    struct ColInfo
    {
        qint32 width = -1; // twips; -1: the default width
        qint8 align = 9;
        qint8 fixedAlign = 9;
        bool numbers = false;
    };

    bool validCell(int row, int col) const
    {
        return row >= 0 && row < m_rowCount && col >= 0 && col < m_colCount;
    }
    Cell &cellAt(int row, int col) { return m_cells[size_t(row) * size_t(m_colCount) + size_t(col)]; }
    const Cell &cellAt(int row, int col) const
    {
        return m_cells[size_t(row) * size_t(m_colCount) + size_t(col)];
    }
    bool isFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }
    int rowHeightPx(int row) const;
    int colWidthPx(int col) const;
    int borderWidth() const;
    int fixedHeightPx() const;
    int fixedWidthPx() const;
    // The rows and columns that show, in order: the fixed ones, then the scrolling ones from the top
    // row and the left column on.
    int firstShownRow() const { return m_fixedRows > 0 ? 0 : m_topRow; }
    int nextShownRow(int row) const { return row + 1 == m_fixedRows ? m_topRow : row + 1; }
    int firstShownCol() const { return m_fixedCols > 0 ? 0 : m_leftCol; }
    int nextShownCol(int col) const { return col + 1 == m_fixedCols ? m_leftCol : col + 1; }
    int maxTopRow(int dataHeight) const;
    int maxLeftCol(int dataWidth) const;
    void updateScrollBars();
    void updateDefaultRowHeight();
    void clampScroll();
    bool inSelection(int row, int col) const;
    void moveCurrent(int row, int col, bool extend);
    bool navigate(int keyCode, int shift);
    int nextVisibleCol(int from, int step) const;
    int nextVisibleRow(int from, int step) const;
    void emitMouse(QMouseEvent *event, bool down);
    void paintCell(QPainter &p, int row, int col, const QRect &rect, bool focused);
    // The font a cell is drawn with, and the width its text has within a cell of `cellWidth` pixels.
    QFont cellFont(int row, int col) const;
    int textWidth(int row, int col, int cellWidth) const;
    QString fittedText(int row, int col, const QFont &font, int width) const;
    void paintGridLines(QPainter &p, const QRect &rect, bool fixed);

    std::vector<Cell> m_cells;
    std::vector<RowInfo> m_rowInfo;
    std::vector<ColInfo> m_colInfo;
    int m_rowCount = 0;
    int m_colCount = 0;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = 1;
    int m_col = 1;
    int m_rowSel = 1;
    int m_colSel = 1;
    int m_topRow = 1;
    int m_leftCol = 1;
    int m_defaultRowPx = 16;

    bool m_allowBigSelection = true;
    qint32 m_allowUserResizing = 0;
    qint32 m_appearance = 1;
    OleColor m_backColor;
    OleColor m_backColorBkg;
    OleColor m_backColorFixed;
    OleColor m_backColorSel;
    qint32 m_borderStyle = 1;
    qint32 m_focusRect = 1;
    Qt::FocusReason m_focusInReason = Qt::OtherFocusReason;
    QFont m_font;
    QFont m_fontFixed;
    OleColor m_foreColor;
    OleColor m_foreColorFixed;
    OleColor m_foreColorSel;
    OleColor m_gridColor;
    OleColor m_gridColorFixed;
    qint32 m_gridLines = 1;
    qint32 m_gridLinesFixed = 2;
    qint16 m_gridLineWidth = 1;
    qint16 m_gridLineWidthFixed = 1;
    qint32 m_highLight = 1;
    qint32 m_oleDropMode = 0;
    qint32 m_rowSizingMode = 0;
    qint32 m_scrollBars = 3;
    qint32 m_selectionMode = 0;
    bool m_wordWrap = false;

    QScrollBar *m_vBar;
    QScrollBar *m_hBar;
    bool m_vOn = false; // the scroll bars are shown
    bool m_hOn = false;
    bool m_updatingBars = false;
    bool m_dragging = false;
    bool m_doubleClickPress = false;
    bool m_keypadDecimal = false;
};
