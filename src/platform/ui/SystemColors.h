#pragma once

#include <QColor>
#include <QtGlobal>

// Colours as the forms' design data hold them: a 32-bit value that is either an RGB value laid out
// 0x00BBGGRR, or 0x80000000 plus the index of a system colour. System colours are those of the
// classic desktop look, the same on every machine, so the program looks the same everywhere.
using OleColor = quint32;

namespace syscolor {

// System colour indexes.
constexpr int ScrollBar = 0;
constexpr int Background = 1;
constexpr int ActiveCaption = 2;
constexpr int InactiveCaption = 3;
constexpr int Menu = 4;
constexpr int Window = 5;
constexpr int WindowFrame = 6;
constexpr int MenuText = 7;
constexpr int WindowText = 8;
constexpr int CaptionText = 9;
constexpr int ActiveBorder = 10;
constexpr int InactiveBorder = 11;
constexpr int AppWorkspace = 12;
constexpr int Highlight = 13;
constexpr int HighlightText = 14;
constexpr int ButtonFace = 15;
constexpr int ButtonShadow = 16;
constexpr int GrayText = 17;
constexpr int ButtonText = 18;
constexpr int InactiveCaptionText = 19;
constexpr int ButtonHighlight = 20;
constexpr int DarkShadow3D = 21;
constexpr int Light3D = 22;
constexpr int InfoText = 23;
constexpr int InfoBackground = 24;

// The 32-bit value of a system colour.
constexpr OleColor system(int index)
{
    return 0x80000000u + OleColor(index);
}

constexpr OleColor WindowBackground = system(Window);    // 0x80000005
constexpr OleColor WindowTextColor = system(WindowText); // 0x80000008
constexpr OleColor ButtonFaceColor = system(ButtonFace); // 0x8000000F
constexpr OleColor ButtonShadowColor = system(ButtonShadow);
constexpr OleColor GrayTextColor = system(GrayText);
constexpr OleColor ButtonTextColor = system(ButtonText); // 0x80000012

// The 32-bit value of a colour given by its red, green and blue parts (0x00BBGGRR).
constexpr OleColor rgb(unsigned r, unsigned g, unsigned b)
{
    return OleColor(r) | OleColor(g) << 8 | OleColor(b) << 16;
}

// The colour of a system colour index (black for an unknown index).
QColor systemColor(int index);

// The colour a 32-bit value stands for.
QColor toColor(OleColor value);

// The 32-bit RGB value of a colour (never a system colour).
OleColor fromColor(const QColor &color);

} // namespace syscolor
