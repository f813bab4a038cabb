#pragma once

#include "SystemColors.h"

#include <QFont>
#include <QRect>

#include <functional>
#include <QString>

class QPixmap;
class QWidget;

// What the kit's controls share: the screen metrics, the access key of a caption, the frame table of
// `Appearance`, and the container's ambient values.

// Twips per screen pixel (rounded) and the width of a vertical scroll bar in twips; 0 until the first
// kit control is created.
extern qint32 twipsPerPixelX;
extern qint32 twipsPerPixelY;
extern qint32 vScrollWidth;

// Sets the three metrics once; later calls return at once.
void initMetrics();

// The access key of a caption: the character after the first "&" that is neither the last character
// nor followed by another "&"; the empty text when there is none.
QString accessKeyOf(const QString &caption);
// A caption as it reads on the screen: without its access-key mark ("&&" shows one "&"). Code that
// tells a button by its caption compares this text.
QString captionText(const QString &caption);

// The insets of a text area inside a frame, in pixels.
struct TextInsets
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
};

// The edge kind of an `Appearance` value (0 for none, for the single frame and for unknown values)
// and the insets of the text area inside it.
qint32 edgeOfAppearance(qint32 appearance, TextInsets &insets);

// The side flags a frame of `Appearance` is drawn on: all four below 10, the bottom from 10 up.
qint32 sidesOfAppearance(qint32 appearance);

// The container's ambient values. A container may carry its own colours in the dynamic properties
// "BackColor" and "ForeColor" (32-bit colour values); otherwise they are the button face and the
// button text colours, the defaults of the program's forms.
OleColor ambientBackColor(const QWidget *control);
OleColor ambientForeColor(const QWidget *control);
QFont ambientFont(const QWidget *control);

// Sets the pointer shape of a surface from a `MousePointer` value (99: the custom `MouseIcon`).
void applyMousePointer(QWidget *surface, qint16 pointer, const QPixmap &icon);

// True when the window under the pointer is `control` itself (the hover timers' test).
bool pointerIsOver(const QWidget *control);

// Places the picture and the caption of a drawn button in a W x H surface (pixels): `picture` and
// `caption` carry their sizes in and their positions out; `border` is the border width, `spacing` the
// pixels between edge, picture and caption, `picPosition` the placement 0 to 6 (other values leave
// both boxes where they are).
void layoutButtonContent(QRect &picture, QRect &caption, int W, int H, int border, int spacing,
                         qint32 picPosition);

class QLineEdit;
class QMenu;

// The edit field's standard context menu, whose paste command runs `paste` instead (so that pasted
// text goes through the control's own character rules).
QMenu *contextMenuWithPaste(QLineEdit *edit, const std::function<void()> &paste);
