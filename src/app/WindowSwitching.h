#pragma once

#include <QtGlobal>

// Switches the workspace to the window of the given id; answers whether the caller may open it.
bool apriFinestra(qint32 id);
// The switch before a dialog opens (ids above 100): false only when the user kept a changed window
// open (Cancel, or a refused save), and the dialog then does not open.
bool apriDialogo(qint32 id);
// Before the windows close together (a switch of window, the shutdown): every loaded window but the
// main one, newest first, offers to save what the user changed in it. False as soon as one must stay
// open (the user cancelled, or a save was refused): then nothing may be closed.
bool salvaFinestreAperte();
// Closes every window but the main one, newest first, asking nothing: the end of the main window's
// closing (close reason 4 for the workspace's windows, 5 for the others). False when one stayed.
bool chiudiFinestreAperte();
// Shows the splash window again, unless a mass closing is running.
void mostraLogo();
