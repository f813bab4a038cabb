#include "Drawing.h"

#include "SystemColors.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace drawing {

namespace {

// Colours of one line of an edge: top-left and bottom-right.
struct LineColors
{
    bool drawn = false;
    QColor topLeft;
    QColor bottomRight;
};

// `kind` is 1 raised or 2 sunken; `outer` tells which of the two lines of an edge it is.
LineColors lineColors(int kind, bool outer)
{
    using namespace syscolor;
    LineColors c;
    if (kind != 1 && kind != 2)
        return c;
    c.drawn = true;
    if (outer) {
        c.topLeft = systemColor(kind == 1 ? Light3D : ButtonShadow);
        c.bottomRight = systemColor(kind == 1 ? DarkShadow3D : ButtonHighlight);
    } else {
        c.topLeft = systemColor(kind == 1 ? ButtonHighlight : DarkShadow3D);
        c.bottomRight = systemColor(kind == 1 ? ButtonShadow : Light3D);
    }
    return c;
}

void fillPixels(QPainter &p, int x, int y, int w, int h, const QColor &color)
{
    if (w > 0 && h > 0)
        p.fillRect(QRect(x, y, w, h), color);
}

// One ring of an edge on (l, t, r, b); shrinks the rectangle by the sides drawn.
void drawRing(QPainter &p, int &l, int &t, int &r, int &b, const LineColors &c, int sides)
{
    if (!c.drawn)
        return;
    // top-left lines stop one pixel short of the far corners; the bottom-right lines cover them
    if (sides & side::Left)
        fillPixels(p, l, t, 1, b - t - 1, c.topLeft);
    if (sides & side::Top)
        fillPixels(p, l, t, r - l - 1, 1, c.topLeft);
    if (sides & side::Right)
        fillPixels(p, r - 1, t, 1, b - t, c.bottomRight);
    if (sides & side::Bottom)
        fillPixels(p, l, b - 1, r - l, 1, c.bottomRight);
    if (sides & side::Left)
        ++l;
    if (sides & side::Top)
        ++t;
    if (sides & side::Right)
        --r;
    if (sides & side::Bottom)
        --b;
}

void drawLine(QPainter &p, const QFontMetrics &fm, int x, int baseline, const PrefixLine &line)
{
    p.drawText(x, baseline, line.text);
    if (line.underline >= 0 && line.underline < line.text.size()) {
        const int ux = x + fm.horizontalAdvance(line.text.left(line.underline));
        const int uw = fm.horizontalAdvance(line.text.mid(line.underline, 1));
        const int uy = baseline + std::max(1, fm.underlinePos());
        const int spessore = std::max(1, int(fm.lineWidth()));
        // in a text underlined whole (a link) the letter's line would be lost in the font's own: it
        // is drawn three times as thick, from the font's line down, so the letter still shows
        p.fillRect(QRect(ux, uy, std::max(1, uw), p.font().underline() ? 3 * spessore : spessore),
                   p.pen().color());
    }
}

// Word breaks of one line of prefix text within `width` pixels.
QList<PrefixLine> wrapLine(const QFontMetrics &fm, const PrefixLine &line, int width)
{
    QList<PrefixLine> out;
    const QString &t = line.text;
    int start = 0;
    while (start < t.size()) {
        // the longest run of whole words that fits; a single word too long stays whole
        int end = start;
        int lastBreak = -1;
        while (end < t.size()) {
            if (t[end] == u' ')
                lastBreak = end;
            if (fm.horizontalAdvance(t.mid(start, end - start + 1)) > width && end > start)
                break;
            ++end;
        }
        int cut = end;
        if (end < t.size()) {
            if (lastBreak > start)
                cut = lastBreak;
            else {
                // no blank to break at: the word runs on to its end
                while (cut < t.size() && t[cut] != u' ')
                    ++cut;
            }
        }
        PrefixLine segment;
        segment.text = t.mid(start, cut - start);
        if (line.underline >= start && line.underline < cut)
            segment.underline = line.underline - start;
        out.append(segment);
        start = cut;
        while (start < t.size() && t[start] == u' ')
            ++start;
    }
    if (out.isEmpty())
        out.append(PrefixLine{});
    return out;
}

} // namespace

QList<PrefixLine> parsePrefixText(const QString &text)
{
    QList<PrefixLine> lines;
    PrefixLine cur;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lines.append(cur);
            cur = PrefixLine{};
            continue;
        }
        if (c == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                cur.text += u'&';
                ++i;
            } else if (i + 1 < text.size() && text[i + 1] != u'\r' && text[i + 1] != u'\n') {
                if (cur.underline < 0)
                    cur.underline = int(cur.text.size());
            }
            continue;
        }
        cur.text += c;
    }
    lines.append(cur);
    return lines;
}

void drawEdge(QPainter &p, int left, int top, int right, int bottom, int edgeKind, int sides)
{
    int l = left, t = top, r = right, b = bottom;
    const int outer = edgeKind & 3;
    const int inner = (edgeKind >> 2) & 3;
    if (outer == 1 || outer == 2) {
        drawRing(p, l, t, r, b, lineColors(outer, true), sides);
        drawRing(p, l, t, r, b, lineColors(inner, false), sides);
    } else {
        // an inner line alone lies on the outermost pixels
        drawRing(p, l, t, r, b, lineColors(inner, false), sides);
    }
}

void drawSingleFrame(QPainter &p, int width, int height)
{
    if (width < 1 || height < 1)
        return;
    const QColor black(Qt::black);
    p.fillRect(QRect(0, 0, width, 1), black);
    p.fillRect(QRect(0, height - 1, width, 1), black);
    p.fillRect(QRect(0, 0, 1, height), black);
    p.fillRect(QRect(width - 1, 0, 1, height), black);
}

void drawFocusRect(QPainter &p, int left, int top, int right, int bottom)
{
    if (right - left < 1 || bottom - top < 1)
        return;
    p.save();
    // Difference with white inverts what lies beneath, as the platform's exclusive-or pen does.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    const QColor white(Qt::white);
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0)
            p.fillRect(QRect(x, y, 1, 1), white);
    };
    for (int x = left; x < right; ++x) {
        dot(x, top);
        if (bottom - 1 > top)
            dot(x, bottom - 1);
    }
    for (int y = top + 1; y < bottom - 1; ++y) {
        dot(left, y);
        if (right - 1 > left)
            dot(right - 1, y);
    }
    p.restore();
}

void drawStateText(QPainter &p, int x, int y, const QString &prefixText, const QColor &color, bool disabled,
                   const QSize &clip)
{
    const QList<PrefixLine> lines = parsePrefixText(prefixText);
    const QFontMetrics fm(p.font());
    p.save();
    if (clip.isValid() && !clip.isEmpty())
        p.setClipRect(QRect(x, y, clip.width(), clip.height()).adjusted(0, 0, 1, 1), Qt::IntersectClip);
    auto paintAll = [&](int ox, int oy, const QColor &c) {
        p.setPen(c);
        int baseline = oy + fm.ascent();
        for (const PrefixLine &line : lines) {
            drawLine(p, fm, ox, baseline, line);
            baseline += fm.height();
        }
    };
    if (disabled) {
        // the embossed look is made of whole pixels, as the platform draws it
        QFont crisp = p.font();
        crisp.setStyleStrategy(QFont::NoAntialias);
        p.setFont(crisp);
        paintAll(x + 1, y + 1, syscolor::systemColor(syscolor::ButtonHighlight));
        paintAll(x, y, syscolor::systemColor(syscolor::ButtonShadow));
    } else {
        paintAll(x, y, color);
    }
    p.restore();
}

void drawStatePicture(QPainter &p, int x, int y, const QPixmap &picture, const QSize &size, bool disabled)
{
    if (picture.isNull())
        return;
    const QRect target(x, y, size.width(), size.height());
    if (!disabled) {
        p.drawPixmap(target, picture);
        return;
    }
    // Embossed: the dark pixels of the picture become a shape, drawn in highlight one pixel down and
    // right and then in shadow.
    QImage src = picture.toImage().convertToFormat(QImage::Format_ARGB32).scaled(size);
    auto shape = [&](const QColor &c) {
        QImage img(src.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        for (int yy = 0; yy < src.height(); ++yy) {
            const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(yy));
            for (int xx = 0; xx < src.width(); ++xx) {
                const QRgb px = line[xx];
                if (qAlpha(px) >= 128 && qGray(px) < 192)
                    img.setPixel(xx, yy, c.rgba());
            }
        }
        return img;
    };
    p.drawImage(QPoint(x + 1, y + 1), shape(syscolor::systemColor(syscolor::ButtonHighlight)));
    p.drawImage(QPoint(x, y), shape(syscolor::systemColor(syscolor::ButtonShadow)));
}

QSize measurePrefixText(const QFont &font, const QString &prefixText)
{
    const QFontMetrics fm(font);
    const QList<PrefixLine> lines = parsePrefixText(prefixText);
    int w = 0;
    for (const PrefixLine &line : lines)
        w = std::max(w, fm.horizontalAdvance(line.text));
    return QSize(w, int(lines.size()) * fm.height());
}

int drawWrappedText(QPainter *p, const QFont &font, const QRect &box, const QString &prefixText, int flags,
                    const QColor &color, bool draw)
{
    const QFontMetrics fm(font);
    QList<PrefixLine> lines;
    for (const PrefixLine &line : parsePrefixText(prefixText)) {
        if (flags & format::WordBreak)
            lines += wrapLine(fm, line, box.width());
        else
            lines.append(line);
    }
    const int height = int(lines.size()) * fm.height();
    if (!draw || !p)
        return height;
    p->save();
    p->setFont(font);
    p->setPen(color);
    p->setClipRect(box, Qt::IntersectClip);
    int baseline = box.top() + fm.ascent();
    for (const PrefixLine &line : lines) {
        const int w = fm.horizontalAdvance(line.text);
        int x = box.left();
        if (flags & format::Center)
            x = box.left() + (box.width() - w) / 2;
        else if (flags & format::Right)
            x = box.left() + box.width() - w;
        drawLine(*p, fm, x, baseline, line);
        baseline += fm.height();
    }
    p->restore();
    return height;
}

} // namespace drawing
