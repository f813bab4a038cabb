#include "Currency.h"

#include "AppError.h"

#include <cmath>

Currency Currency::fromDouble(double value)
{
    const double scaled = value * double(Scale);
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18)
        throw AppError(AppError::Overflow, QStringLiteral("Overflow"));
    // Half to even on the fourth decimal. A value written in decimal as an exact half lands a hair
    // off it in binary, so a small tolerance decides what counts as a half.
    const double fl = std::floor(scaled);
    const double diff = scaled - fl;
    qint64 r;
    if (std::fabs(diff - 0.5) < 1e-6)
        r = (qint64(fl) % 2 == 0) ? qint64(fl) : qint64(fl) + 1;
    else
        r = std::llround(scaled);
    return Currency(r);
}
