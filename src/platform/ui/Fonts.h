#pragma once

#include <QString>

// The Windows font names that the forms' design data use (Verdana, MS Sans Serif, Arial, Times New
// Roman, Courier New) are served by the installed Liberation and DejaVu fonts.
void installFontSubstitutions();

class QFont;
// A font by its Windows name and point size (e.g. "Verdana", 9.75).
QFont windowsFont(const QString &family, double pointSize, bool bold = false);

// The first text drawn waits for the font system: fontconfig reads the system's font configuration
// (dozens of small XML files), then Qt lists the installed fonts. A thread of its own does both beside
// the rest of start-up:
// - startFontWarmup(), first thing in main(), reads the font configuration;
// - fontWarmupApplicationReady(), once the application object is made, lets it list the fonts;
// - awaitFontConfiguration() waits until the configuration is read, before the first text is
//   measured, so that it is not read twice;
// - endFontWarmup() waits for the thread; the application object calls it before it goes.
// Any order is safe: fontconfig keeps the configuration read first and Qt's font database locks
// itself; a step out of order, or twice, does nothing.
void startFontWarmup();
void fontWarmupApplicationReady();
void awaitFontConfiguration();
void endFontWarmup();
