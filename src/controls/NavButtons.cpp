#include "NavButtons.h"

#include <QWidget>

#include <algorithm>

#include "Drawing.h"

#include <QPainter>

namespace navbuttons {

QPixmap picture(int index)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // a triangle of five pixel columns, its tip towards the direction of the move; the end buttons
    // add a bar of two pixels on the side of the tip
    const bool left = index == 0 || index == 1;
    const bool bar = index == 0 || index == 3;
    const int shift = bar ? (left ? 1 : -1) : 0;
    for (int i = 0; i < 5; ++i) {
        const int x = (left ? 6 + i : 9 - i) + shift;
        p.fillRect(QRect(x, 7 - i, 1, 2 + 2 * i), Qt::black);
    }
    if (bar)
        p.fillRect(left ? QRect(4, 3, 2, 10) : QRect(10, 3, 2, 10), Qt::black);
    return pm;
}

bool isValidAppearance(qint32 appearance)
{
    return appearance >= 0 && appearance <= 9;
}

Border borderOf(qint32 appearance)
{
    using namespace drawing::edge;
    static const Border table[] = {
        {0, 0},      {0, 1},           {Raised, 2},      {RaisedInner, 1}, {RaisedOuter, 1},
        {Sunken, 2}, {SunkenOuter, 1}, {SunkenInner, 1}, {Bump, 2},        {Etched, 2},
    };
    return isValidAppearance(appearance) ? table[appearance] : Border{};
}

void paintBorder(QPainter &p, qint32 appearance, const Border &border, int width, int height)
{
    if (border.edge != 0)
        drawing::drawEdge(p, 0, 0, width, height, border.edge, drawing::side::Rect);
    else if (appearance == 1)
        drawing::drawSingleFrame(p, width, height);
}

void layoutBar(QWidget *bar, QWidget *const buttons[4], QWidget *middle, int innerHeight, int borderWidth)
{
    const int a = buttons[0]->width();
    const int b = borderWidth;
    // the resize of a hidden bar reaches it only when shown: lay out for the new size at once
    const int h = innerHeight + 2 * b;
    const int w = std::max(bar->width(), 2 * b + 5 * a);
    if (bar->height() != h || bar->width() != w)
        bar->resize(w, h);
    buttons[0]->move(b, b);
    buttons[1]->move(b + a, b);
    middle->setGeometry(b + 2 * a, b, w - 4 * a - 2 * b, middle->height());
    buttons[2]->move(middle->x() + middle->width(), b);
    buttons[3]->move(buttons[2]->x() + a, b);
}

} // namespace navbuttons
