/*
 * Holds free functions that the controls call for metrics, frames, ambient values, pointer shapes
 * and button layout. The only state that lasts between calls is the three metrics, which read 0
 * until initMetrics has run; slxText calls it first in its constructor body. Frames take two
 * steps: edgeOfAppearance gives the edge kind and the insets to lay out by, and sidesOfAppearance
 * then tells the painting code which sides to draw. The ambient functions look at the direct
 * parent on each call and store nothing.
 */
#include "slxModule.h"

#include "Drawing.h"
#include "KeyQueue.h"
#include "Twips.h"

#include <QApplication>
#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

qint32 twipsPerPixelX = 0;
qint32 twipsPerPixelY = 0;
qint32 vScrollWidth = 0;

void initMetrics()
{
    // The horizontal metric doubles as the flag that the set-up is done.
    if (twipsPerPixelX != 0)
        return;
    twipsPerPixelX = twips::perPixelX();
    twipsPerPixelY = twips::perPixelY();
    // The scroll bar width comes in pixels, so twipsPerPixelX must be set before this product.
    vScrollWidth = twips::scrollBarWidthPx() * twipsPerPixelX;
}

QString accessKeyOf(const QString &caption)
{
    // Stopping one short of the end keeps caption[i + 1] in range, so an empty caption or a final
    // "&" gives no key.
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == u'&' && caption[i + 1] != u'&')
            return caption.mid(i + 1, 1);
    }
    return QString();
}

QString captionText(const QString &caption)
{
    return KeyQueue::captionText(caption);
}

qint32 edgeOfAppearance(qint32 appearance, TextInsets &insets)
{
    using namespace drawing::edge;
    struct Row
    {
        qint32 edge;
        qint32 left;
        qint32 bottom;
    };
    // Indexed by `Appearance`: top and right are copied from left below, so value 10 gives Bump
    // with insets 1, 1, 1 and 5 at the bottom.
    static const Row table[] = {
        {0, 1, 3},           {0, 2, 4},      {Raised, 3, 5},      {RaisedInner, 2, 4},
        {RaisedOuter, 2, 4}, {Sunken, 3, 5}, {SunkenOuter, 2, 4}, {SunkenInner, 2, 4},
        {Bump, 3, 5},        {Etched, 3, 5}, {Bump, 1, 5},        {Etched, 1, 5},
    };
    qint32 edge = 0;
    // An unknown value leaves the caller's left and bottom insets as they were.
    if (appearance >= 0 && appearance <= 11) {
        const Row &r = table[appearance];
        edge = r.edge;
        insets.left = r.left;
        insets.bottom = r.bottom;
    }
    insets.top = insets.left;
    insets.right = insets.left;
    return edge;
}

qint32 sidesOfAppearance(qint32 appearance)
{
    return appearance < 10 ? drawing::side::Rect : drawing::side::Bottom;
}

OleColor ambientBackColor(const QWidget *control)
{
    const QWidget *container = control ? control->parentWidget() : nullptr;
    const QVariant v = container ? container->property("BackColor") : QVariant();
    return v.isValid() ? OleColor(v.toUInt()) : syscolor::ButtonFaceColor;
}

OleColor ambientForeColor(const QWidget *control)
{
    const QWidget *container = control ? control->parentWidget() : nullptr;
    const QVariant v = container ? container->property("ForeColor") : QVariant();
    return v.isValid() ? OleColor(v.toUInt()) : syscolor::ButtonTextColor;
}

QFont ambientFont(const QWidget *control)
{
    const QWidget *container = control ? control->parentWidget() : nullptr;
    return container ? container->font() : QApplication::font();
}

void applyMousePointer(QWidget *surface, qint16 pointer, const QPixmap &icon)
{
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,     Qt::ArrowCursor,   Qt::CrossCursor,     Qt::IBeamCursor,
        Qt::ArrowCursor,     Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,
        Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::UpArrowCursor,   Qt::WaitCursor,
        Qt::ForbiddenCursor, Qt::BusyCursor,    Qt::WhatsThisCursor, Qt::SizeAllCursor,
    };
    if (pointer == 0) {
        surface->unsetCursor();
    } else if (pointer == 99) {
        if (icon.isNull())
            surface->unsetCursor();
        else
            surface->setCursor(QCursor(icon));
    } else if (pointer > 0 && pointer < qint16(sizeof(shapes) / sizeof(shapes[0]))) {
        // The table has 16 entries, so 1 to 15 reach it.
        surface->setCursor(shapes[pointer]);
    } else {
        surface->unsetCursor();
    }
}

bool pointerIsOver(const QWidget *control)
{
    // widgetAt gives the innermost widget, so a pointer over a child of `control` yields false.
    return QApplication::widgetAt(QCursor::pos()) == control;
}

void layoutButtonContent(QRect &picture, QRect &caption, int W, int H, int b, int s, qint32 picPosition)
{
    const int pw = picture.width(), ph = picture.height();
    const int tw = caption.width(), th = caption.height();
    const bool hasPicture = pw != 0;
    const bool hasCaption = tw != 0;
    // Centres the caption between the given edges; one larger than the area starts before its left
    // or top edge.
    auto centre = [&](int l, int t, int r, int bt) {
        caption.moveTo(l + (r - l - tw) / 2, t + (bt - t - th) / 2);
    };
    if (!hasPicture && !hasCaption)
        return;
    if (!hasPicture) {
        centre(0, 0, W, H);
        return;
    }
    if (!hasCaption) {
        picture.moveTo((W - pw) / 2, (H - ph) / 2);
        return;
    }
    switch (picPosition) {
    // With W 100, b 2, s 4, a picture 16 wide and a caption 40 wide, the picture goes to x 6 and
    // the caption to 22 + (78 - 40) / 2 = 41.
    case 0:
        picture.moveTo(b + s, (H - ph) / 2);
        centre(picture.x() + pw, 0, W, H);
        break;
    case 1:
        picture.moveTo((W - pw) / 2, b + s);
        centre(0, picture.y() + ph, W, H);
        break;
    case 2:
        picture.moveTo(W - pw - s - b, (H - ph) / 2);
        centre(0, 0, picture.x(), H);
        break;
    case 3:
        picture.moveTo((W - pw) / 2, H - s - ph - b);
        centre(0, 0, W, picture.y());
        break;
    // Picture, gap and caption are centred as one group; the same sizes give x 20 and 40.
    case 4:
        picture.moveTo((W - pw - tw - s) / 2, (H - ph) / 2);
        caption.moveTo(picture.x() + pw + s, (H - th) / 2);
        break;
    case 5:
        picture.moveTo(b + s, (H - ph) / 2);
        caption.moveTo(picture.x() + pw + s, (H - th) / 2);
        break;
    case 6:
        picture.moveTo(W - pw - s - b, (H - ph) / 2);
        caption.moveTo(picture.x() - tw - s, (H - th) / 2);
        break;
    default:
        break;
    }
}

QMenu *contextMenuWithPaste(QLineEdit *edit, const std::function<void()> &paste)
{
    // The caller owns the returned menu and must delete it.
    QMenu *menu = edit->createStandardContextMenu();
    for (QAction *a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-paste")) {
            // Without this the field's own paste would run as well as `paste`.
            a->disconnect();
            QObject::connect(a, &QAction::triggered, edit, [paste]() { paste(); });
        }
    }
    return menu;
}
