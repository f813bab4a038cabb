#pragma once

#include <QString>

class ButtonBase;
class QWidget;

// The access letters of the command buttons of a window that does not choose its own: a dialog, a
// list, the waste-code tree. Each kit button with a caption (a push button or a toolbar button) takes
// a letter of its caption, so that a keyboard user reaches every command with Alt and the letter; a
// letter the window already gives (a caption with its own "&", a check box or an option) stays, and
// a window of the workspace leaves the menu bar's letters free. The cards and modules choose theirs,
// fields and pages too, by the same choice of letter.
namespace lettere {

// A caption without its access-key mark ("&&", an ampersand shown, stays).
QString senzaLettera(const QString &caption);
// The access letters that the marks of `testo` give, lower case, in order ("&&", an ampersand shown,
// gives none): those a menu bar's or a button's caption takes.
QString lettereDi(const QString &testo);
// The place in `testo` of the access letter it takes, not one of `prese`: the first free initial of
// its words, else of its capitals, else of its letters and digits; -1 when all are taken.
qsizetype sceltaLettera(const QString &testo, const QString &prese);
// The access letters of the menu bar of the main window `finestra` stands in, lower case; none for a
// window of its own (a modal dialog), where the menu bar takes no keys.
QString delMenu(const QWidget *finestra);
// Whether `b` is one of a window's own commands (save, new, delete, close): these take their letters
// before the other buttons, so that each has the same letter in every window.
bool comandoProprio(const ButtonBase *b);
// Gives each command button of `finestra` without an access letter one of its caption's, the window's
// own commands first (save, new, delete, close), so that each has the same letter in every window.
void aiComandi(QWidget *finestra);
// From now on every window of the program that is not a card or a module gets the letters of its
// command buttons when it shows, and again when one of their captions changes. Idempotent.
void installa();

} // namespace lettere
