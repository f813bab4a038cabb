#pragma once

#include <QString>

// The Windows font names that the forms' design data use (Verdana, MS Sans Serif, Arial, Times New
// Roman, Courier New) are served by the installed Liberation and DejaVu fonts.
void installFontSubstitutions();

class QFont;
// A font by its Windows name and point size (e.g. "Verdana", 9.75).
QFont windowsFont(const QString &family, double pointSize, bool bold = false);
