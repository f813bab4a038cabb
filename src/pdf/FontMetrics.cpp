/*
 * Puts together what a PDF needs to describe a font: its name with the style, the text of its
 * descriptor entries and the widths of its characters. The four public methods differ only in the
 * tables they choose; build does the common work. A style outside 0 to 3 ends in an AppError
 * before any table is indexed with it.
 */
#include "FontMetrics.h"

#include "AppError.h"
#include "StandardFontMetrics.h"

namespace {

// The font descriptor values of one family in one style.
struct Descriptor
{
    int flags;
    int bbox[4];
    // Also copied as a number into MissingWidth, beside its place in the descriptor text.
    int missingWidth;
    // Written twice, as StemV and as StemH.
    int stem;
    int italicAngle;
    int capHeight;
    int xHeight;
    int ascent;
    int descent;
    int leading;
    int maxWidth;
    int avgWidth;
};

// Styles 0 to 3 of each family. Every bold style carries the ForceBold flag (16384).
constexpr Descriptor kCourierNew[4] = {
    {34, {-250, -300, 720, 1000}, 600, 109, 0, 833, 417, 833, -300, 133, 600, 600},
    {16418, {-250, -300, 720, 1000}, 600, 191, 0, 833, 417, 833, -300, 133, 600, 600},
    {98, {-250, -300, 720, 1000}, 600, 109, -11, 833, 417, 833, -300, 133, 600, 600},
    {16482, {-250, -300, 720, 1000}, 600, 191, -11, 833, 417, 833, -300, 133, 600, 600},
};
constexpr Descriptor kTimesNewRoman[4] = {
    {34, {-250, -216, 1200, 1000}, 333, 73, 0, 891, 446, 891, -216, 149, 1000, 401},
    {16418, {-250, -216, 1201, 1000}, 333, 136, 0, 891, 446, 891, -216, 149, 1001, 401},
    {98, {-250, -216, 1200, 1000}, 333, 73, -11, 891, 446, 891, -216, 149, 1000, 402},
    {16482, {-250, -216, 1200, 1000}, 333, 131, -11, 891, 446, 891, -216, 149, 1000, 412},
};
constexpr Descriptor kSymbol[4] = {
    {6, {-250, -220, 1246, 1005}, 332, 109, 0, 1005, 503, 1005, -220, 225, 1038, 601},
    {16390, {-250, -220, 1246, 1005}, 332, 191, 0, 1005, 503, 1005, -220, 225, 1038, 600},
    {70, {-250, -220, 1246, 1005}, 332, 109, -11, 1005, 503, 1005, -220, 225, 1038, 600},
    {16454, {-250, -220, 1246, 1005}, 332, 191, -11, 1005, 503, 1005, -220, 225, 1038, 600},
};
constexpr Descriptor kArial[4] = {
    {32, {-250, -221, 1190, 1000}, 272, 80, 0, 905, 453, 905, -212, 150, 992, 441},
    {16416, {-250, -212, 1120, 1000}, 311, 153, 0, 905, 453, 905, -212, 150, 933, 479},
    {96, {-250, -212, 1134, 1000}, 259, 80, -11, 905, 453, 905, -212, 150, 945, 441},
    {16480, {-250, -212, 1120, 1000}, 311, 153, -11, 905, 453, 905, -212, 150, 933, 479},
};

// Guards the arrays of four that are indexed by style; it has to run before the first such access.
void checkStyle(qint32 style)
{
    if (style < 0 || style > 3)
        throw AppError(AppError::InvalidProcedureCall,
                       QStringLiteral("Stile di carattere non valido: %1").arg(style),
                       QStringLiteral("clsPDFCreator"));
}

QByteArray styleSuffix(qint32 style)
{
    static const char *const suffixes[4] = {"", ",Bold", ",Italic", ",BoldItalic"};
    return QByteArray(suffixes[style]);
}

// Gives only the entries, without the enclosing dictionary marks. The first entry has no leading
// space, and each later one brings its own.
QByteArray descriptorEntries(const Descriptor &d)
{
    QByteArray s;
    s += "/Flags " + QByteArray::number(d.flags);
    s += " /FontBBox [" + QByteArray::number(d.bbox[0]) + ' ' + QByteArray::number(d.bbox[1]) + ' ' +
         QByteArray::number(d.bbox[2]) + ' ' + QByteArray::number(d.bbox[3]) + ']';
    s += " /MissingWidth " + QByteArray::number(d.missingWidth);
    s += " /StemV " + QByteArray::number(d.stem);
    s += " /StemH " + QByteArray::number(d.stem);
    s += " /ItalicAngle " + QByteArray::number(d.italicAngle);
    s += " /CapHeight " + QByteArray::number(d.capHeight);
    s += " /XHeight " + QByteArray::number(d.xHeight);
    s += " /Ascent " + QByteArray::number(d.ascent);
    s += " /Descent " + QByteArray::number(d.descent);
    s += " /Leading " + QByteArray::number(d.leading);
    s += " /MaxWidth " + QByteArray::number(d.maxWidth);
    s += " /AvgWidth " + QByteArray::number(d.avgWidth);
    return s;
}

// descriptors is a reference to an array of exactly four, so a table with another number of styles
// does not compile. widths must hold an entry for each character from firstChar to 255.
FontMetrics build(const char *stem, qint32 style, const Descriptor (&descriptors)[4], int firstChar,
                  const qint16 *widths)
{
    checkStyle(style);
    const Descriptor &d = descriptors[style];
    FontMetrics m;
    m.BaseFont = QByteArray(stem) + styleSuffix(style);
    m.FirstChar = quint8(firstChar);
    m.LastChar = 255;
    m.DescriptorEntries = descriptorEntries(d);
    m.MissingWidth = d.missingWidth;
    // The source table starts at firstChar while Widths is indexed by the character code itself:
    // with a first character of 32, code 65 takes widths[33].
    for (int c = firstChar; c <= 255; ++c)
        m.Widths[size_t(c)] = widths[c - firstChar];
    return m;
}

} // namespace

// Every style uses the one width table, because the font is monospaced and bold or italic does not
// change the advance. The style never indexes that table, so the check in build is enough.
FontMetrics FontMetrics::metricsCourierNew(qint32 style)
{
    return build("CourierNew", style, kCourierNew, standard_font_metrics::kLatinFirst,
                 standard_font_metrics::kCourierNew[0]);
}

FontMetrics FontMetrics::metricsTimesNewRoman(qint32 style)
{
    // build checks the style too, but its arguments are evaluated first, and one of them already
    // indexes the width table by style.
    checkStyle(style);
    return build("TimesNewRoman", style, kTimesNewRoman, standard_font_metrics::kLatinFirst,
                 standard_font_metrics::kTimesNewRoman[style]);
}

// All four styles share the first width table; only the descriptor and the name change with the
// style.
FontMetrics FontMetrics::metricsSymbol(qint32 style)
{
    return build("Symbol", style, kSymbol, standard_font_metrics::kSymbolFirst,
                 standard_font_metrics::kSymbol[0]);
}

FontMetrics FontMetrics::metricsArial(qint32 style)
{
    // Needed before the remainder below, which would turn style 5 into a valid index 1 and style
    // -1 into index -1.
    checkStyle(style);
    // Italic shares the upright widths, bold italic the bold ones.
    return build("Arial", style, kArial, standard_font_metrics::kLatinFirst,
                 standard_font_metrics::kArial[style % 2]);
}
