#pragma once

#include <QList>
#include <QString>

class QWidget;

// The keyboard as a clerk who works without a mouse uses it. On a real display the keys go through
// the X server (xdotool) to the window that has the focus; offscreen they are sent to the focused
// widget as key events, shortcuts first, as the platform delivers them.
namespace tastiera {

// Presses a key named as xdotool names it: "Tab", "shift+Tab", "Return", "Escape", "space", "Prior",
// "Next", "Home", "End", "Left", "Right", "ctrl+Next", "ctrl+Tab", "alt+s", ...
void premi(const QString &tasto);
// Presses `tasto` and waits until the focus has moved; answers whether it moved.
bool premiEMuovi(const QString &tasto);

// The control that a focused widget belongs to: the kit's compound controls (text box, pickers,
// grid, navigator) answer for their parts.
QWidget *controlloDi(QWidget *w);
// A name for a control in a failure's message: its kind, its caption or column, its place.
QString nome(QWidget *controllo);
// Whether a control takes input from the user (a display-only box does not).
bool prendeInput(QWidget *controllo);
// The controls of `finestra` that take input and are shown and enabled now.
QList<QWidget *> controlliDiInput(QWidget *finestra);
// The first control of `finestra` that Tab stops at.
QWidget *primoControllo(QWidget *finestra);

// Walks once round the Tab chain of `finestra`, forward or back (Shift+Tab), from the focused
// control: the controls met in turn, starting with that one, until it has the focus again. `errore`
// tells why a walk ended before: the focus left the window or did not move.
struct Giro
{
    QList<QWidget *> controlli;
    QString errore;
};
Giro giro(QWidget *finestra, bool avanti);

// The keyboard-only pass of what `finestra` shows now: from its first control, Tab reaches every
// control that takes input and comes back to it, Shift+Tab meets the same controls in the reverse
// order, and Tab stops at no display-only box. Failures are named after `titolo`.
void verificaCatena(QWidget *finestra, const QString &titolo);

} // namespace tastiera
