#include "SystemColors.h"

namespace syscolor {

QColor systemColor(int index)
{
    // The classic desktop scheme.
    static const QRgb table[] = {
        qRgb(0xD4, 0xD0, 0xC8), // scroll bar
        qRgb(0x3A, 0x6E, 0xA5), // desktop
        qRgb(0x0A, 0x24, 0x6A), // active caption
        qRgb(0x80, 0x80, 0x80), // inactive caption
        qRgb(0xD4, 0xD0, 0xC8), // menu
        qRgb(0xFF, 0xFF, 0xFF), // window
        qRgb(0x00, 0x00, 0x00), // window frame
        qRgb(0x00, 0x00, 0x00), // menu text
        qRgb(0x00, 0x00, 0x00), // window text
        qRgb(0xFF, 0xFF, 0xFF), // caption text
        qRgb(0xD4, 0xD0, 0xC8), // active border
        qRgb(0xD4, 0xD0, 0xC8), // inactive border
        qRgb(0x80, 0x80, 0x80), // application workspace
        qRgb(0x0A, 0x24, 0x6A), // highlight
        qRgb(0xFF, 0xFF, 0xFF), // highlight text
        qRgb(0xD4, 0xD0, 0xC8), // button face
        qRgb(0x80, 0x80, 0x80), // button shadow
        qRgb(0x80, 0x80, 0x80), // grey text
        qRgb(0x00, 0x00, 0x00), // button text
        qRgb(0xD4, 0xD0, 0xC8), // inactive caption text
        qRgb(0xFF, 0xFF, 0xFF), // button highlight
        qRgb(0x40, 0x40, 0x40), // 3-D dark shadow
        qRgb(0xD4, 0xD0, 0xC8), // 3-D light
        qRgb(0x00, 0x00, 0x00), // tool tip text
        qRgb(0xFF, 0xFF, 0xE1), // tool tip background
    };
    if (index < 0 || index >= int(sizeof(table) / sizeof(table[0])))
        return QColor(Qt::black);
    return QColor(table[index]);
}

QColor toColor(OleColor value)
{
    if (value & 0x80000000u)
        return systemColor(int(value & 0xFFFFu));
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

OleColor fromColor(const QColor &color)
{
    return OleColor(color.red()) | (OleColor(color.green()) << 8) | (OleColor(color.blue()) << 16);
}

} // namespace syscolor
