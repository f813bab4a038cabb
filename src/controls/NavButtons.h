#pragma once

#include <QPixmap>
#include <QtGlobal>

class QPainter;
class QWidget;

// What the record navigator and the find bar share: the pictures of their four buttons and the
// border that their `Appearance` draws around them.
namespace navbuttons {

// The 16 x 16 picture of button `index`: 0 a bar and a left-pointing triangle (first), 1 a
// left-pointing triangle (previous), 2 a right-pointing triangle (next), 3 a right-pointing triangle
// and a bar (last).
QPixmap picture(int index);

// The border of an `Appearance` value from 0 to 9: the edge kind drawn along the control's edge (0
// for none and for the single black frame of 1) and its width in pixels.
struct Border
{
    qint32 edge = 0;
    int width = 0;
};
// False for a value outside 0 to 9 (the control then sets its `Appearance` back to 0).
bool isValidAppearance(qint32 appearance);
Border borderOf(qint32 appearance);

// Draws the border on a control of `width` x `height` pixels.
void paintBorder(QPainter &p, qint32 appearance, const Border &border, int width, int height);

// Lays out a bar of two buttons, a middle control and two more buttons inside the border: the bar is
// `innerHeight` plus the border high and at least five buttons wide; the middle control keeps its height.
void layoutBar(QWidget *bar, QWidget *const buttons[4], QWidget *middle, int innerHeight, int borderWidth);

} // namespace navbuttons
