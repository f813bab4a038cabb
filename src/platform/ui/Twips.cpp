/*
 * Derives the twips-to-pixel ratio afresh from the primary screen's logical DPI on each call, and
 * asks the application's style for the scroll bar width.
 */
#include "Twips.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include <cmath>

namespace twips {

namespace {
int fromDpi(qreal dpi)
{
    if (dpi <= 0)
        return 15;
    // 144 dpi gives 10; above 2880 dpi the quotient rounds to 0, and the minimum of 1 keeps toPxX
    // and toPxY from dividing by zero.
    return std::max(1, int(std::lround(1440.0 / dpi)));
}
} // namespace

int perPixelX()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return fromDpi(s ? s->logicalDotsPerInchX() : 96);
}

int perPixelY()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return fromDpi(s ? s->logicalDotsPerInchY() : 96);
}

int scrollBarWidthPx()
{
    return qApp && QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                                         : 17;
}

} // namespace twips
