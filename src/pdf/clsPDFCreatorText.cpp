// Fonts and text of clsPDFCreator.
#include "clsPDFCreator.h"

#include "AppError.h"
#include "Cp1252.h"
#include "FontFiles.h"
#include "TrueTypeFont.h"

#include <cmath>

namespace {

// A PDF name ends at a blank, so "Times New Roman" has to be written as TimesNewRoman. Only the
// plain space is removed; other white space stays.
QByteArray withoutBlanks(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char(' '));
    return cp1252::encode(s);
}

// One entry of the font resources: name "F1" and object 5 give "/F1 5 0 R " and a carriage return,
// which keeps it apart from the entry appended next.
QByteArray resourceEntry(const QByteArray &name, qint32 object)
{
    return '/' + name + ' ' + QByteArray::number(object) + " 0 R \r";
}

// The Windows-1252 bytes of a text: its Latin-1 bytes when every character is in the range the two
// share (nearly every text, converted at once), the code page's own conversion otherwise.
QByteArray codesOf(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The euro sign (U+20AC) fails the first test and goes through the code page; "é" (0xE9)
        // passes both and keeps its value as its byte.
        if (u > 0xFF || (u >= 0x80 && u < 0xA0))
            return cp1252::encode(text);
    }
    return text.toLatin1();
}

} // namespace

// Writes a font object that has neither widths nor a descriptor, and adds nothing to m_fonts. A
// name loaded only here is therefore unknown to findFont: Length gives 0 for it and DrawText does
// not shift its text for alignment.
void clsPDFCreator::LoadFontStandard(const QString &name, const QString &baseFont, qint32 style)
{
    requireNoStream("LoadFontStandard");
    // Any style other than 1, 2 or 3 gives the plain font; it is not refused.
    const char *suffix = style == 1 ? ",Bold" : style == 2 ? ",Italic" : style == 3 ? ",BoldItalic" : "";
    const QByteArray resource = cp1252::encode(name);
    const qint32 font = beginIndirectObj();
    writeLine("<< /Type /Font /Subtype /Type1 /Name /" + resource + " /BaseFont /" + withoutBlanks(baseFont) +
              suffix + " /Encoding /WinAnsiEncoding >>");
    endIndirectObj();
    m_fontResources += resourceEntry(resource, font);
}

// Writes the font object and then its descriptor, and keeps the metrics in m_fonts for measuring
// and drawing. The numbers follow one another: with font 7, the descriptor is 8 and an embedded
// program 9, so no other object may be begun in between.
void clsPDFCreator::LoadFont(const QString &name, const QString &baseFont, qint32 style)
{
    requireNoStream("LoadFont");
    if (m_fontCount == 32767)
        throw AppError(AppError::Overflow, QStringLiteral("Overflow"), QStringLiteral("clsPDFCreator"));

    // The metrics first: an invalid style fails here, before anything is written.
    const QByteArray key = withoutBlanks(baseFont).toUpper();
    LoadedFont loaded;
    loaded.name = name;
    loaded.code = cp1252::encode(name);
    // Blanks and case do not count in the comparison. A family not listed here takes the Arial
    // metrics, and the BaseFont written below comes from the metrics, not from the argument.
    if (key == "TIMESNEWROMAN")
        loaded.metrics = FontMetrics::metricsTimesNewRoman(style);
    else if (key == "COURIERNEW")
        loaded.metrics = FontMetrics::metricsCourierNew(style);
    else if (key == "SYMBOL")
        loaded.metrics = FontMetrics::metricsSymbol(style);
    else
        loaded.metrics = FontMetrics::metricsArial(style);
    const FontMetrics &m = loaded.metrics;
    // The family is the part before the comma, "Arial" for "Arial,Bold"; the style is passed on
    // separately.
    const QByteArray family =
        m.BaseFont.left(m.BaseFont.indexOf(',') < 0 ? m.BaseFont.size() : m.BaseFont.indexOf(','));
    const QString programFile = FontFiles::trueTypeFile(family, style);
    if (!programFile.isEmpty()) {
        auto program = std::make_unique<TrueTypeFont>();
        // When the program cannot be loaded the font is still usable: loaded.program stays null
        // and the descriptor gets no /FontFile2.
        if (program->load(programFile))
            loaded.program = std::move(program);
    }

    const QByteArray resource = cp1252::encode(name);
    const qint32 font = beginIndirectObj();
    QByteArray item =
        "<< /Type /Font \r/Subtype /TrueType\r/Name /" + resource + "\r/BaseFont /" + m.BaseFont;
    item +=
        "\r/FirstChar " + QByteArray::number(m.FirstChar) + "\r/LastChar " + QByteArray::number(m.LastChar);
    item +=
        "\r/FontDescriptor " + QByteArray::number(font + 1) + " 0 R\r/Encoding /WinAnsiEncoding\r/Widths [";
    writeLine(item);
    QByteArray line;
    // Widths is indexed by the character code itself, not by its distance from FirstChar. The
    // array must hold LastChar - FirstChar + 1 numbers.
    for (int c = m.FirstChar; c <= m.LastChar; ++c) {
        line += QByteArray::number(m.Widths[size_t(c)]) + ' ';
        // Sixteen widths to a line; the second test writes out a last line that is shorter. Codes
        // 32 to 255, for example, would make 224 widths on 14 lines.
        if ((c - m.FirstChar + 1) % 16 == 0 || c == m.LastChar) {
            writeLine(line);
            line.clear();
        }
    }
    writeLine("] >>");
    endIndirectObj();
    m_fontResources += resourceEntry(resource, font);
    ++m_fontCount;

    const qint32 descriptor = beginIndirectObj();
    item = "<<\r/Type /FontDescriptor\r/FontName /" + m.BaseFont + '\r' + m.DescriptorEntries + '\r';
    if (loaded.program) {
        // The embedded program takes the next number; it is written when the file is closed, once the
        // characters drawn with the font are known.
        loaded.programObject = descriptor + 1;
        m_lastObject = loaded.programObject;
        // Object n has its entry at index n - 1, so the table must grow with m_lastObject; -1
        // stands there until the object has a position.
        m_xrefEntries.resize(size_t(m_lastObject), -1);
        item += "/FontFile2 " + QByteArray::number(loaded.programObject) + " 0 R\r";
    }
    item += ">>";
    writeLine(item);
    endIndirectObj();
    m_fonts.push_back(std::move(loaded));
}

// Returns the font or null. The last one found is tried first, by its exact name, as a page tends
// to repeat a font; otherwise the first loaded font that matches without regard to case wins.
// m_lastFont is an index, so it stays right when m_fonts grows.
const clsPDFCreator::LoadedFont *clsPDFCreator::findFont(const QString &fontName) const
{
    if (m_lastFont >= 0 && m_fonts[size_t(m_lastFont)].name == fontName)
        return &m_fonts[size_t(m_lastFont)];
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i].name.compare(fontName, Qt::CaseInsensitive) == 0) {
            m_lastFont = qsizetype(i);
            return &m_fonts[i];
        }
    }
    return nullptr;
}

// The width of a text in the current unit: the glyph widths at the size, the word spacing after
// every blank (code 32) and the character spacing after every character, scaled horizontally.
float clsPDFCreator::measure(const QByteArray &codes, const LoadedFont &font, float fontSize) const
{
    qint64 sum = 0;
    qint64 spaces = 0;
    for (char c : codes) {
        // Without the cast, codes above 127 would be negative where char is signed.
        const int code = uchar(c);
        sum += font.metrics.width(code);
        if (code == 32)
            ++spaces;
    }
    // Glyph widths are in thousandths of the font size. A sum of 1500 at size 10 is 15 points; one
    // blank with word spacing 2 and four characters with spacing 0.5 make it 19, and a scaling of
    // 50 halves that to 9.5.
    const double points = (double(sum) * double(fontSize) / 1000.0 + double(spaces) * double(m_wordSpacing) +
                           double(codes.size()) * double(m_charSpacing)) *
                          double(m_horizontalScaling) / 100.0;
    return fromPoints(float(points));
}

float clsPDFCreator::Length(const QString &phrase, const QString &fontName, float fontSize) const
{
    const LoadedFont *font = findFont(fontName);
    if (!font)
        return 0.0f;
    // A character outside the code page counts as "?".
    return measure(codesOf(phrase), *font, fontSize);
}

// Writes one complete text object. x is changed for the caller too: with x 100 and a width of 30,
// align 1 makes it 70 (the text ends at 100) and align 2 makes it 85 (centred on 100). Any other
// align leaves it alone.
void clsPDFCreator::DrawText(float &x, float y, const QString &text, const QString &fontName, float fontSize,
                             qint32 align, float rotate)
{
    requireStream("DrawText");
    const QByteArray codes = codesOf(text);
    const LoadedFont *font = findFont(fontName);
    if (font && (align == 1 || align == 2)) {
        const float width = measure(codes, *font, fontSize);
        x = align == 1 ? x - width : x - width / 2;
    }
    // Must happen for every text drawn, since the embedded program is written from the characters
    // marked here.
    if (font && font->program)
        font->program->markUsed(codes);

    put("BT\r\n/");
    // the name as the caller wrote it (the look-up ignores case, the resource name does not)
    if (font && font->name == fontName)
        put(font->code);
    else
        put(cp1252::encode(fontName));
    put(" ", 1);
    putNumber(fontSize);
    put(" Tf\r\n");
    const float X = toPoints(x);
    const float Y = toPoints(y);
    // BT resets the text matrix, so the Td offset is an absolute position.
    if (rotate == 0.0f) {
        putNumber(X);
        put(" ", 1);
        putNumber(Y);
        put(" Td\r\n");
    } else {
        const float k = 3.141592f / 180.0f;
        const float angle = k * rotate;
        const float s = float(std::sin(double(angle)));
        const float c = float(std::cos(double(angle)));
        // The matrix is cos, sin, -sin, cos, then the position. A rotation of 90 degrees gives
        // about 0 1 -1 0, which turns the baseline from the x axis to the y axis.
        for (float v : {c, s, -s, c, X}) {
            putNumber(v);
            put(" ", 1);
        }
        putNumber(Y);
        put(" Tm\r\n");
    }
    put("(", 1);
    putEscaped(codes);
    put(") Tj\r\nET\r\n");
}

// The value goes both into the page and into m_charSpacing, which measure reads; if only one were
// set, aligned text would be placed by a wrong width. The same holds for the next two setters.
void clsPDFCreator::SetCharSpacing(float value)
{
    requireStream("SetCharSpacing");
    m_charSpacing = value;
    putNumber(value);
    writeLine(" Tc");
}

void clsPDFCreator::SetWordSpacing(float value)
{
    requireStream("SetWordSpacing");
    m_wordSpacing = value;
    putNumber(value);
    writeLine(" Tw");
}

// A percentage: 100 is the normal width.
void clsPDFCreator::SetTextHorizontalScaling(float value)
{
    requireStream("SetTextHorizontalScaling");
    m_horizontalScaling = value;
    putNumber(value);
    writeLine(" Tz");
}

// A mode outside 0 to 2 is ignored without an error. The mode is not kept, since measure does not
// depend on it.
void clsPDFCreator::SetTextRenderingMode(float mode)
{
    requireStream("SetTextRenderingMode");
    if (mode < 0 || mode > 2)
        return;
    putNumber(mode);
    writeLine(" Tr");
}
