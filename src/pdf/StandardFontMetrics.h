#pragma once

#include <QtGlobal>

// Width tables of the writer's built-in font metrics, in thousandths of the em, one row per style
// column, one entry per character code from the table's first code to 255. The tables are generated
// by tools/pdfmetrics/generate_metrics.py and committed; the file that defines them is not edited by hand.
namespace standard_font_metrics {

constexpr int kLatinFirst = 32;  // first code of the Courier New, Times New Roman and Arial tables
constexpr int kSymbolFirst = 30; // first code of the Symbol table
constexpr int kLatinCount = 256 - kLatinFirst;
constexpr int kSymbolCount = 256 - kSymbolFirst;

extern const qint16 kCourierNew[1][kLatinCount];
extern const qint16 kTimesNewRoman[4][kLatinCount];
extern const qint16 kArial[2][kLatinCount];
extern const qint16 kSymbol[1][kSymbolCount];

} // namespace standard_font_metrics
