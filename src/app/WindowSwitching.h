#pragma once

#include <QtGlobal>

// Switches the workspace to the window of the given id; answers whether the caller may open it.
bool apriFinestra(qint32 id);
// Shows the splash window again, unless a mass closing is running.
void mostraLogo();
