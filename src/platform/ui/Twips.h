#pragma once

// Sizes in the design data are in twips (1/1440 inch); at 96 dots per inch a pixel is 15 twips.
namespace twips {

// Twips per pixel of the primary screen, rounded (15 at 96 dpi).
int perPixelX();
int perPixelY();
// Width of a vertical scroll bar in pixels.
int scrollBarWidthPx();

inline int toPxX(double tw)
{
    return int(tw) / perPixelX();
}
inline int toPxY(double tw)
{
    return int(tw) / perPixelY();
}

} // namespace twips
