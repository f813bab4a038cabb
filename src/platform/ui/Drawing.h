#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QFont;
class QPainter;
class QPixmap;

// The drawing calls of the classic desktop look, painted with QPainter the same way: three-dimensional
// edges in the button-face, highlight, shadow and dark-shadow colours, prefix text ("&" underlines the
// next character) with an embossed disabled look, text measuring and word-wrapped text, pictures, and
// the dotted focus rectangle. Rectangles given as left, top, right, bottom leave the right and bottom
// bounds outside the drawn area.
namespace drawing {

// Edge kinds: an outer and an inner line, each raised or sunken.
namespace edge {
constexpr int RaisedOuter = 1;                    // BDR_RAISEDOUTER
constexpr int SunkenOuter = 2;                    // BDR_SUNKENOUTER
constexpr int RaisedInner = 4;                    // BDR_RAISEDINNER
constexpr int SunkenInner = 8;                    // BDR_SUNKENINNER
constexpr int Raised = RaisedOuter | RaisedInner; // EDGE_RAISED (5)
constexpr int Sunken = SunkenOuter | SunkenInner; // EDGE_SUNKEN (10)
constexpr int Etched = SunkenOuter | RaisedInner; // EDGE_ETCHED (6)
constexpr int Bump = RaisedOuter | SunkenInner;   // EDGE_BUMP (9)
} // namespace edge

// Sides an edge is drawn on.
namespace side {
constexpr int Left = 1;
constexpr int Top = 2;
constexpr int Right = 4;
constexpr int Bottom = 8;
constexpr int Rect = 15;
} // namespace side

// Text format flags of drawWrappedText.
namespace format {
constexpr int Center = 1;     // DT_CENTER
constexpr int Right = 2;      // DT_RIGHT
constexpr int VCenter = 4;    // DT_VCENTER (acts on single lines only, so not here)
constexpr int WordBreak = 16; // DT_WORDBREAK
} // namespace format

// One line of prefix text: what is shown, and the position of the underlined character (-1 none).
struct PrefixLine
{
    QString text;
    int underline = -1;
};

// Splits prefix text into its lines: "&x" underlines x, "&&" shows one "&"; CR LF, CR or LF break lines.
QList<PrefixLine> parsePrefixText(const QString &text);

// DrawEdge: the edge kind on the given sides of (left, top, right, bottom).
void drawEdge(QPainter &p, int left, int top, int right, int bottom, int edgeKind, int sides);

// A one-pixel black frame along the outermost pixels of (0, 0, width, height).
void drawSingleFrame(QPainter &p, int width, int height);

// DrawFocusRect: a dotted rectangle that inverts the pixels it covers, on (left, top, right, bottom).
void drawFocusRect(QPainter &p, int left, int top, int right, int bottom);

// DrawState with prefix text at (x, y) in the painter's font and `color`; a disabled caption is drawn
// embossed (highlight one pixel down and right, then shadow) whatever its colour. A size other than
// empty clips the text to (x, y, width, height).
void drawStateText(QPainter &p, int x, int y, const QString &prefixText, const QColor &color, bool disabled,
                   const QSize &clip = QSize());

// DrawState of a picture at (x, y) in `size`; disabled pictures are drawn embossed in the same two colours.
void drawStatePicture(QPainter &p, int x, int y, const QPixmap &picture, const QSize &size, bool disabled);

// DrawText in calculate mode: the width of the widest line and the height of all lines of prefix text.
QSize measurePrefixText(const QFont &font, const QString &prefixText);

// DrawText with word breaks into (left, top, right, bottom), aligned by `flags`, in the painter's font;
// answers the height the text takes. With `draw` false nothing is painted (calculate mode).
int drawWrappedText(QPainter *p, const QFont &font, const QRect &box, const QString &prefixText, int flags,
                    const QColor &color, bool draw = true);

} // namespace drawing
