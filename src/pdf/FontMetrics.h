#pragma once

#include <QByteArray>

#include <array>

// The built-in metrics of one font family in one style: what the writer puts into a TrueType font's
// dictionary and descriptor, and what it measures text with. Built by the four family builders, which
// throw an AppError for a style outside 0 (regular), 1 (bold), 2 (italic) and 3 (bold italic).
struct FontMetrics
{
    QByteArray BaseFont;              // family name without blanks, then ",Bold", ",Italic" or ",BoldItalic"
    quint8 FirstChar = 0;             // first code with a width: 32, or 30 for Symbol
    quint8 LastChar = 0;              // last code with a width: 255
    QByteArray DescriptorEntries;     // the descriptor's entries from /Flags to /AvgWidth, on one line
    std::array<qint32, 256> Widths{}; // by character code; 0 below FirstChar
    qint32 MissingWidth = 0;          // counted for codes outside FirstChar..LastChar

    qint32 width(int code) const
    {
        return code >= FirstChar && code <= LastChar ? Widths[size_t(code)] : MissingWidth;
    }

    static FontMetrics metricsCourierNew(qint32 style);
    static FontMetrics metricsTimesNewRoman(qint32 style);
    static FontMetrics metricsSymbol(qint32 style);
    static FontMetrics metricsArial(qint32 style);
};
