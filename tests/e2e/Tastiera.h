#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class slxButton;

// The keyboard as a clerk who works without a mouse uses it. On a real display the keys go through
// the X server (xdotool) to the window that has the focus; offscreen they are sent to the focused
// widget as key events, shortcuts first, as the platform delivers them.
namespace tastiera {

// Presses a key named as xdotool names it: "Tab", "shift+Tab", "Return", "Escape", "space", "Prior",
// "Next", "Home", "End", "Left", "Right", "ctrl+Next", "ctrl+Tab", "alt+s", ...
void premi(const QString &tasto);
// Presses `tasto` and waits until the focus has moved; answers whether it moved.
bool premiEMuovi(const QString &tasto);
// Types `testo` key by key into the control that has the focus.
void scrivi(const QString &testo);
// Waits until the focus is on `w` or one of its parts; answers whether it came there.
bool fuocoSu(QWidget *w, int ms = 3000);
// What has the focus now, named for a failure's message.
QString fuoco();

// The control that a focused widget belongs to: the kit's compound controls (text box, pickers,
// grid, navigator) answer for their parts.
QWidget *controlloDi(QWidget *w);
// A name for a control in a failure's message: its kind, its caption or column, its place.
QString nome(QWidget *controllo);
// Whether a control takes input from the user (a display-only box does not).
bool prendeInput(QWidget *controllo);
// The controls of `finestra` that take input and are shown and enabled now.
QList<QWidget *> controlliDiInput(QWidget *finestra);
// The shown widgets that lie over part of a control that takes input: its siblings stacked above it
// whose place overlaps its own, each said as "<control> is covered by <widget>".
QStringList coperture(QWidget *finestra);
// The first control of `finestra` that Tab stops at.
QWidget *primoControllo(QWidget *finestra);

// Walks once round the Tab chain of `finestra`, forward or back (Shift+Tab), from the focused
// control: the controls met in turn, starting with that one, until it has the focus again. `errore`
// tells why a walk ended before: the focus left the window or did not move.
struct Giro
{
    QList<QWidget *> controlli;
    QString errore;
    QHash<QWidget *, QImage> pulsanti; // the kit's buttons met, as each looked with the focus
};
Giro giro(QWidget *finestra, bool avanti);

// The keyboard-only pass of what `finestra` shows now: from its first control, Tab reaches every
// control that takes input and comes back to it, Shift+Tab meets the same controls in the reverse
// order, and Tab stops at no display-only box. Failures are named after `titolo`. With `pulsanti`,
// also the command buttons of a card or module as `verificaPulsanti` wants them, and every button
// that Tab meets shows a frame along its edge while it has the focus.
void verificaCatena(QWidget *finestra, const QString &titolo, bool pulsanti = false);

// The access letter of a caption ("&Salva" -> 's'), lower case; a null character when it has none.
QChar letteraDi(const QString &caption);
// The access letters the main window's menu bar takes, lower case.
QString lettereDelMenu();
// The command buttons of `finestra` shown now: the kit's buttons with a caption.
QList<slxButton *> pulsantiDiComando(QWidget *finestra);
// Every command button of `finestra` shown now has an access letter (underlined in its caption,
// Alt+letter its key), no two buttons of the window the same one, none that the menu bar takes.
void verificaPulsanti(QWidget *finestra, const QString &titolo);
// The share (0..1) of the pixels along the edge of `b` that differ between the button drawn
// without the focus and `conFuoco`, its picture while it had it.
double cambioDelBordo(slxButton *b, const QImage &conFuoco);

} // namespace tastiera
