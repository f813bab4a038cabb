#include "Images.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace images {

namespace {

QPixmap blank(int size)
{
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    return p;
}

QColor cardColor(int id)
{
    static const QColor colours[] = {QColor(40, 90, 160),  QColor(120, 70, 150), QColor(60, 140, 90),
                                     QColor(170, 90, 30),  QColor(150, 110, 30), QColor(90, 90, 90),
                                     QColor(110, 80, 60),  QColor(70, 70, 120),  QColor(30, 120, 130),
                                     QColor(30, 100, 150), QColor(140, 60, 60)};
    return colours[(id - 1) % 11];
}

const char *cardLabel(int id)
{
    static const char *labels[] = {"SA1", "AUT", "MAT", "RIF", "INT", "AUT",
                                   "ROT", "FRA", "TRA", "CR",  "IMB"};
    return labels[(id - 1) % 11];
}

// The colour between two others, at t from 0 (the first) to 1 (the second).
QRgb mix(QRgb a, QRgb b, double t)
{
    auto channel = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return qRgba(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)),
                 channel(qAlpha(a), qAlpha(b)));
}

// `top` (not premultiplied) with its alpha times `a` over the premultiplied `under`.
QRgb over(QRgb top, double a, QRgb under)
{
    a *= qAlpha(top) / 255.0;
    auto channel = [a](int src, int dst) { return int(src * a + dst * (1 - a) + 0.5); };
    return qRgba(channel(qRed(top), qRed(under)), channel(qGreen(top), qGreen(under)),
                 channel(qBlue(top), qBlue(under)), channel(255, qAlpha(under)));
}

// A disc (the ellipse that fills `r`) painted over the picture pixel by pixel in the colour that
// `colourAt` gives each pixel's centre, its edge smoothed over about one pixel. Qt's painter would
// hand a gradient with smoothed edges to worker threads that it starts on first use, which costs more
// at start-up than the pictures themselves.
template <typename ColourAt> void gradientDisc(QImage &img, const QRectF &r, ColourAt colourAt)
{
    const double cx = r.center().x(), cy = r.center().y();
    const double rx = r.width() / 2, ry = r.height() / 2;
    const double scale = std::min(rx, ry); // pixels per unit of the ellipse's own measure
    const int top = std::max(0, int(std::floor(r.top())));
    const int bottom = std::min(img.height(), int(std::ceil(r.bottom())));
    const int left = std::max(0, int(std::floor(r.left())));
    const int right = std::min(img.width(), int(std::ceil(r.right())));
    for (int y = top; y < bottom; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const double py = y + 0.5, dy = (py - cy) / ry;
        for (int x = left; x < right; ++x) {
            const double px = x + 0.5, dx = (px - cx) / rx;
            const double cover = std::min(1.0, (1.0 - std::sqrt(dx * dx + dy * dy)) * scale + 0.5);
            if (cover <= 0)
                continue;
            const QRgb c = colourAt(px, py);
            line[x] = cover == 1 && qAlpha(c) == 255 ? c : over(c, cover, line[x]);
        }
    }
}

// A gradient from `inner` at the centre to `outer` at the radius and beyond.
auto radial(double cx, double cy, double radius, QRgb inner, QRgb outer)
{
    return [=](double x, double y) {
        const double t = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / radius;
        return mix(inner, outer, std::min(1.0, t));
    };
}

// A leaf's fill (brush) and its outline and vein (pen), drawn with the painter's brush and pen.
void drawLeafParts(QPainter &p, const QRectF &r)
{
    QPainterPath leaf;
    leaf.moveTo(r.left(), r.bottom());
    leaf.cubicTo(r.left(), r.top() + r.height() * 0.2, r.right() - r.width() * 0.2, r.top(), r.right(),
                 r.top());
    leaf.cubicTo(r.right(), r.top() + r.height() * 0.6, r.left() + r.width() * 0.5, r.bottom(), r.left(),
                 r.bottom());
    p.drawPath(leaf);
    p.drawLine(QLineF(r.bottomLeft(), r.center()));
}

void drawLeaf(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setBrush(c);
    p.setPen(QPen(c.darker(140), 1));
    drawLeafParts(p, r);
}

} // namespace

QPixmap menuIcon(int index)
{
    QPixmap px = blank(32);
    if (index < 1 || index > kMenuCount)
        return px;
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    // a card: a sheet with a coloured band and the card's name
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3.5, 2.5, 25, 27), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(cardColor(index));
    p.drawRect(QRectF(4, 3, 24, 10));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 3, 24, 10), Qt::AlignCenter, QString::fromLatin1(cardLabel(index)));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (int y = 17; y <= 26; y += 3)
        p.drawLine(8, y, 24, y);
    return px;
}

QPixmap small(int index)
{
    QPixmap px = blank(16);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen dark(QColor(50, 50, 50), 1.2);
    switch (index) {
    case 1: // open folder
    case 11:
        p.setPen(dark);
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 3, 5, 2));
        break;
    case 2: { // close: an open door with an arrow
        p.setPen(dark);
        p.setBrush(QColor(180, 120, 70));
        p.drawRect(QRectF(3.5, 1.5, 8, 13));
        p.setBrush(QColor(200, 40, 40));
        p.setPen(QPen(QColor(200, 40, 40), 2));
        p.drawLine(QPointF(8, 8), QPointF(15, 8));
        p.drawLine(QPointF(15, 8), QPointF(12, 5));
        p.drawLine(QPointF(15, 8), QPointF(12, 11));
        break;
    }
    case 3: // registry: an address card
        p.setPen(dark);
        p.setBrush(QColor(250, 245, 220));
        p.drawRect(QRectF(1.5, 3.5, 13, 10));
        p.setBrush(QColor(60, 110, 180));
        p.drawEllipse(QRectF(3, 5.5, 4, 4));
        p.drawLine(QPointF(9, 7), QPointF(13, 7));
        p.drawLine(QPointF(9, 10), QPointF(13, 10));
        break;
    case 4: // find: a magnifier
        p.setPen(QPen(QColor(50, 50, 50), 2));
        p.setBrush(QColor(200, 230, 250));
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.drawLine(QPointF(9, 9), QPointF(14, 14));
        break;
    case 5: // list
        p.setPen(dark);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        for (int y = 4; y <= 12; y += 3) {
            p.fillRect(QRectF(3.5, y, 2, 2), QColor(60, 110, 180));
            p.drawLine(QPointF(7, y + 1), QPointF(13, y + 1));
        }
        break;
    case 6: // save: a diskette
        p.setPen(dark);
        p.setBrush(QColor(60, 90, 160));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 2, 8, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(4.5, 10, 7, 4.5));
        break;
    case 7: // delete: a red cross
        p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    case 8: // import: an arrow into a tray
        p.setPen(dark);
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRectF(1.5, 10.5, 13, 4));
        p.setPen(QPen(QColor(30, 140, 60), 2.5));
        p.drawLine(QPointF(8, 1), QPointF(8, 9));
        p.drawLine(QPointF(8, 9.5), QPointF(4.5, 6));
        p.drawLine(QPointF(8, 9.5), QPointF(11.5, 6));
        break;
    case 9: // choose: a pointing arrow
        p.setPen(QPen(QColor(40, 90, 170), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 8.5), QPointF(6.5, 12));
        p.drawLine(QPointF(6.5, 12), QPointF(13, 4));
        break;
    case 10: { // edit: a pencil over a line of writing
        p.setPen(QPen(QColor(60, 110, 180), 1));
        p.drawLine(QPointF(2, 14.5), QPointF(9, 14.5));
        const QPointF corpo[4] = {QPointF(11.5, 1.5), QPointF(14.5, 4.5), QPointF(6, 13), QPointF(3, 10)};
        p.setPen(dark);
        p.setBrush(QColor(240, 190, 40));
        p.drawPolygon(corpo, 4);
        const QPointF punta[3] = {QPointF(3, 10), QPointF(6, 13), QPointF(1.5, 14.5)};
        p.setBrush(QColor(230, 200, 160));
        p.drawPolygon(punta, 3);
        p.setPen(QPen(QColor(200, 80, 80), 1.2));
        p.drawLine(QPointF(10, 3), QPointF(13, 6));
        break;
    }
    case 12:
    case 13:
    case 14:
    case 16: { // first, previous, next, last
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 60));
        const bool fwd = index == 14 || index == 16;
        QPolygonF t;
        if (fwd)
            t << QPointF(5, 3) << QPointF(12, 8) << QPointF(5, 13);
        else
            t << QPointF(11, 3) << QPointF(4, 8) << QPointF(11, 13);
        p.drawPolygon(t);
        if (index == 12)
            p.drawRect(QRectF(2, 3, 2, 10));
        if (index == 16)
            p.drawRect(QRectF(12, 3, 2, 10));
        break;
    }
    case 15: // new: a blank page with a star
        p.setPen(dark);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 190, 30));
        p.drawEllipse(QRectF(9, 1, 6, 6));
        break;
    case 17: // refresh
        p.setPen(QPen(QColor(30, 120, 60), 2));
        p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 300 * 16);
        break;
    case 18: // information
    case 19: // warning
        p.setPen(Qt::NoPen);
        p.setBrush(index == 18 ? QColor(40, 90, 170) : QColor(230, 170, 20));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(8, index == 18 ? 7 : 4), QPointF(8, index == 18 ? 12 : 9));
        p.drawPoint(QPointF(8, index == 18 ? 4.5 : 11.5));
        break;
    case 20: // a small green disc: a category that has a card, a code that has modules
    case 21: // a small red disc: modules of a code the card does not back
        p.setPen(QPen(index == 20 ? QColor(20, 110, 40) : QColor(140, 20, 20), 1));
        p.setBrush(index == 20 ? QColor(40, 180, 70) : QColor(220, 40, 40));
        p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
        break;
    case 22: // the waste-code tree
        p.setPen(dark);
        p.drawLine(QPointF(3.5, 3), QPointF(3.5, 13.5));
        p.drawLine(QPointF(3.5, 8), QPointF(8, 8));
        p.drawLine(QPointF(3.5, 13.5), QPointF(8, 13.5));
        p.setBrush(QColor(60, 150, 80));
        p.drawRect(QRectF(1.5, 1, 4, 3.5));
        p.drawRect(QRectF(8, 6, 6, 4));
        p.drawRect(QRectF(8, 11.5, 6, 4));
        break;
    default:
        break;
    }
    return px;
}

QPixmap large(int index)
{
    QPixmap px = blank(32);
    if (index != 1)
        return px;
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    // browse: an open folder
    p.setPen(QPen(QColor(120, 90, 20), 1.5));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(QRectF(3, 9, 26, 18));
    p.drawRect(QRectF(3, 6, 10, 4));
    p.setBrush(QColor(250, 220, 130));
    QPolygonF front;
    front << QPointF(6, 13) << QPointF(31, 13) << QPointF(27, 27) << QPointF(3, 27);
    p.drawPolygon(front);
    return px;
}

QIcon programIcon()
{
    return QIcon(programIconPixmap(64));
}

QPixmap programIconPixmap(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const double s = size / 64.0; // drawn on a 64 x 64 grid
    gradientDisc(img, QRectF(2 * s, 2 * s, 60 * s, 60 * s),
                 radial(32 * s, 28 * s, 34 * s, qRgb(120, 190, 240), qRgb(30, 90, 160)));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s, s);
    drawLeaf(p, QRectF(14, 12, 36, 38), QColor(70, 170, 80));
    p.end();
    return QPixmap::fromImage(std::move(img));
}

QPixmap splashBackground(const QSize &size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    const double w = size.width(), h = size.height();
    {
        // the gradient is white at its rim, so the disc's edge needs no smoothing (the painter hands
        // only smoothed gradient fills to its worker threads)
        QPainter p(&img);
        QRadialGradient g(QPointF(w / 2, h / 2), w / 2);
        g.setColorAt(0, QColor(225, 240, 250));
        g.setColorAt(1, Qt::white);
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0, 0, w, h));
    }
    // a quarter-strength leaf: its fill, then its outline and vein, each drawn opaque on a layer of its
    // own and laid over at a quarter (a painter's opacity or a translucent colour would also start the
    // painter's worker threads)
    const QColor leaf(90, 170, 100);
    const QRectF where(w * 0.2, h * 0.15, w * 0.6, h * 0.7);
    for (const bool outline : {false, true}) {
        QImage layer(size, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(outline ? QBrush(Qt::NoBrush) : QBrush(leaf));
        p.setPen(outline ? QPen(leaf.darker(140), 1) : QPen(Qt::NoPen));
        drawLeafParts(p, where);
        p.end();
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            const auto *leafLine = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                if (qAlpha(leafLine[x]) != 0)
                    line[x] = over(qUnpremultiply(leafLine[x]), 0.25, line[x]);
            }
        }
    }
    return QPixmap::fromImage(std::move(img));
}

QPixmap splashEmblem(const QSize &size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const double h = size.height() * 0.8;
    const QRgb top = qRgb(60, 140, 210), bottom = qRgb(20, 70, 140);
    gradientDisc(img, QRectF(size.width() - h - 4, 4, h, h),
                 [=](double, double y) { return mix(top, bottom, std::clamp(y / h, 0.0, 1.0)); });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawLeaf(p, QRectF(size.width() - h * 0.85, h * 0.2, h * 0.6, h * 0.6), QColor(110, 200, 110));
    p.end();
    return QPixmap::fromImage(std::move(img));
}

} // namespace images
