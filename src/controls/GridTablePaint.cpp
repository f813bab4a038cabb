// The painting of the table: the text a cell shows and its font, the cells, their grid lines, the
// frame of the current cell and the border.
#include "GridTable.h"

#include "Conversions.h"
#include "Drawing.h"
#include "Twips.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>
#include <QPen>

#include <algorithm>
#include <vector>

namespace {

// Text keeps this distance from the cell's left and right lines.
constexpr int kTextMargin = 2;

// The codes run left, centre, right in threes, each as top, middle, bottom: 7 is the second of the
// third group, so right and centred vertically. A code outside 0 to 8, such as the columns'
// default 9, leaves the side to the text.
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

// ---------------------------------------------------------------------------------------------
// Painting

QFont GridTable::cellFont(int row, int col) const
{
    const Cell &cell = cellAt(row, col);
    QFont f = isFixed(row, col) ? m_fontFixed : m_font;
    // Two bits per style: HasBold says that the cell decides, Bold says what. HasBold without Bold
    // gives plain text even where the table's font is bold.
    if (cell.flags & HasBold)
        f.setBold(cell.flags & Bold);
    if (cell.flags & HasItalic)
        f.setItalic(cell.flags & Italic);
    return f;
}

int GridTable::textWidth(int row, int col, int cellWidth) const
{
    // Must agree with the area paintCell draws in, or shownText would report another cut than the
    // one on screen. A 60-pixel cell with a 1-pixel line leaves 60 - 1 - 4 = 55 in both.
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
    // With digits of 7 pixels, a mark of 10 and room for 40, 1234567 (49) is too wide; 12345 and
    // the mark take 45, 1234 and the mark 38, so 1234… shows. When no digit fits, the mark stands
    // alone, even if it is too wide itself.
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

void GridTable::paintGridLines(QPainter &p, const QRect &rect, bool fixed)
{
    const qint32 kind = fixed ? m_gridLinesFixed : m_gridLines;
    if (kind == 0)
        return;
    // A width of 0 still draws 1 pixel, as textWidth and paintCell reckon too; the kind alone
    // turns the lines off.
    const int lw = std::max<int>(fixed ? m_gridLineWidthFixed : m_gridLineWidth, 1);
    const int x = rect.left(), y = rect.top(), w = rect.width(), h = rect.height();
    if (kind == 2 || kind == 3) {
        // inset lines make the cells stand out, raised lines sink them in
        const QColor light = syscolor::systemColor(syscolor::ButtonHighlight);
        const QColor dark = syscolor::systemColor(syscolor::ButtonShadow);
        const QColor &topLeft = kind == 2 ? light : dark;
        const QColor &bottomRight = kind == 2 ? dark : light;
        // The top and left edges stay 1 pixel thick whatever the line width. The bottom and right
        // ones take the full width and are painted last, so the corners they share are theirs.
        p.fillRect(QRect(x, y, w - lw, 1), topLeft);
        p.fillRect(QRect(x, y, 1, h - lw), topLeft);
        p.fillRect(QRect(x + w - lw, y, lw, h), bottomRight);
        p.fillRect(QRect(x, y + h - lw, w, lw), bottomRight);
        return;
    }
    const QColor line = syscolor::toColor(fixed ? m_gridColorFixed : m_gridColor);
    // Right and bottom edges are enough, since the neighbours to the left and above supply the
    // others. For x = 100, w = 60 and a line width of 2, the right line covers pixels 158 and 159.
    p.fillRect(QRect(x + w - lw, y, lw, h), line);
    p.fillRect(QRect(x, y + h - lw, w, lw), line);
}

void GridTable::paintCell(QPainter &p, int row, int col, const QRect &rect, bool focused)
{
    const Cell &cell = cellAt(row, col);
    const bool fixed = isFixed(row, col);
    // 1 shows the selection always, 2 while the table has the focus, other values not at all. The
    // current cell keeps its normal colours and so stands out within a selection; elsewhere the
    // selection colours go before a cell's own.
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
    // Text is left out where the two margins would use up the whole width.
    if (!cell.text.isEmpty() && inner.width() > 2 * kTextMargin) {
        const QFont f = cellFont(row, col);
        p.setFont(f);
        p.setPen(syscolor::toColor(fore));
        const qint32 align = cell.align >= 0 ? cell.align
                             : fixed         ? m_colInfo[size_t(col)].fixedAlign
                                             : m_colInfo[size_t(col)].align;
        int flags = alignmentFlags(align, cell.text);
        const bool numbers = !fixed && m_colInfo[size_t(col)].numbers;
        // A wrapped number could show just its first line and pass for another number, so these
        // columns keep to one line.
        if (m_wordWrap && !numbers)
            flags |= Qt::TextWordWrap;
        const QRect area = inner.adjusted(kTextMargin, 0, -kTextMargin, 0);
        p.save();
        // Narrows the clip set by paintEvent, so that text too tall or wide stays off the lines
        // and the neighbours; the restore brings the wider clip back for the next cell.
        p.setClipRect(inner, Qt::IntersectClip);
        p.drawText(area, flags, fittedText(row, col, f, area.width()));
        p.restore();
    }
    // Comes last because inset and raised lines cover the first pixel row and column of the filled
    // background.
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
    // With one fixed column and the left column at 5, the order is 0, 5, 6 and on. QRect::right()
    // is the last pixel inside, so with the + 1 a column starting on it still counts. Hidden
    // columns get no entry.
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
    // Keeps the cells cut off at the right and bottom from running over the scroll bars and the
    // border.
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
                // The 2-pixel pen is centred on the outline, so moving that in by 1 keeps the
                // whole frame within the cell.
                p.drawRect(inner.adjusted(1, 1, -1, -1));
            }
        }
    }
    // The corner between the bars and the border lie outside the client area, so its clip has to
    // go before they are painted.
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
