#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <bitset>
#include <map>
#include <vector>

// A TrueType font file to be embedded in a PDF file as the program of a simple font with the
// Windows-1252 (WinAnsi) encoding. The characters drawn with the font are marked as they are used;
// at the end the font is written as a subset: every glyph keeps its number, so the font's own
// character map still applies, but only the glyphs of the used characters (and the components they
// are built from) keep their outlines, and the tables a PDF reader does not use are left out.
class TrueTypeFont
{
public:
    // Reads and checks the file. False, with nothing kept, when it cannot be read or is not a
    // TrueType font this class can subset.
    bool load(const QString &path);
    bool isLoaded() const { return !m_data.isEmpty(); }

    // Marks the characters of a Windows-1252 text as used.
    void markUsed(const QByteArray &text);

    // The font program with the glyphs of the used characters.
    QByteArray subset() const;

private:
    struct Table
    {
        quint32 offset = 0;
        quint32 length = 0;
    };

    bool readTables();
    bool readGlyphLocations();
    bool readCharacterMap();
    quint16 glyphOf(quint32 codePoint) const;
    void addGlyph(quint16 glyph, std::vector<bool> &keep, int depth = 0) const;
    QByteArray tableData(quint32 tag) const;

    QByteArray m_data;
    std::map<quint32, Table> m_tables;
    std::vector<quint32> m_glyphOffsets; // glyph i spans m_glyphOffsets[i] to [i + 1] in 'glyf'
    std::array<quint16, 256> m_glyphOfCode{};
    std::array<quint16, 256>
        m_altGlyphOfCode{}; // the glyph a reader may take instead (no-break space, soft hyphen)
    std::bitset<256> m_used;
    // The (3,1) format 4 character map, kept as the offset of its subtable.
    quint32 m_cmapSubtable = 0;
};
