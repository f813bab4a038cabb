/*
 * Parses a TrueType file held in memory and writes a smaller one with outlines only for the glyphs
 * in use. Loading runs three checks in turn: the table directory, the glyph offsets, then the
 * character map, which fills the two code-to-glyph arrays. Markings collect in a bitset until
 * subset() turns them into glyphs, follows composite glyphs to their components and rebuilds the
 * file. The byte helpers check no bounds, so later reads rely on the limits proved during loading.
 * Subsetting needs a successful load first, and changes no member.
 */
#include "TrueTypeFont.h"

#include "Cp1252.h"

#include <QFile>

#include <algorithm>

namespace {

// Packs four letters big-endian, so the result equals what u32 reads from a table directory:
// "glyf" gives 0x676C7966. The array of five is the four letters and the closing null.
constexpr quint32 tag(const char (&t)[5])
{
    return (quint32(quint8(t[0])) << 24) | (quint32(quint8(t[1])) << 16) | (quint32(quint8(t[2])) << 8) |
           quint32(quint8(t[3]));
}

// The tables a PDF reader uses from an embedded TrueType program; the rest are left out.
const quint32 kKeptTables[] = {tag("OS/2"), tag("cmap"), tag("cvt "), tag("fpgm"), tag("gasp"),
                               tag("glyf"), tag("head"), tag("hhea"), tag("hmtx"), tag("loca"),
                               tag("maxp"), tag("name"), tag("post"), tag("prep")};

// Callers must have checked that at + 1 lies inside d. The casts to quint8 keep a byte above 0x7F
// from being sign-extended into the other half.
quint16 u16(const QByteArray &d, quint32 at)
{
    return quint16((quint8(d[at]) << 8) | quint8(d[at + 1]));
}

qint16 s16(const QByteArray &d, quint32 at)
{
    return qint16(u16(d, at));
}

quint32 u32(const QByteArray &d, quint32 at)
{
    return (quint32(u16(d, at)) << 16) | u16(d, at + 2);
}

void put16(QByteArray &d, quint16 v)
{
    d.append(char(v >> 8));
    d.append(char(v & 0xFF));
}

void put32(QByteArray &d, quint32 v)
{
    put16(d, quint16(v >> 16));
    put16(d, quint16(v & 0xFFFF));
}

void set32(QByteArray &d, qsizetype at, quint32 v)
{
    d[at] = char(v >> 24);
    d[at + 1] = char((v >> 16) & 0xFF);
    d[at + 2] = char((v >> 8) & 0xFF);
    d[at + 3] = char(v & 0xFF);
}

void padTo4(QByteArray &d)
{
    while (d.size() % 4)
        d.append('\0');
}

// Sums big-endian words modulo 2^32. One to three bytes left at the end are not counted, so data
// is padded with padTo4 first.
quint32 checksum(const QByteArray &d)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i + 3 < d.size(); i += 4)
        sum += u32(d, quint32(i));
    return sum;
}

} // namespace

bool TrueTypeFont::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_data = file.readAll();
    m_used.reset();
    // The order matters: readTables proves that the required tables exist and lie inside the file,
    // and the other two look them up without asking again.
    if (readTables() && readGlyphLocations() && readCharacterMap())
        return true;
    // isLoaded goes by m_data alone, so emptying it is what marks the font as unusable.
    m_data.clear();
    m_tables.clear();
    m_glyphOffsets.clear();
    return false;
}

bool TrueTypeFont::readTables()
{
    m_tables.clear();
    const auto size = quint64(m_data.size());
    if (size < 12 || u32(m_data, 0) != 0x00010000)
        return false;
    const quint16 count = u16(m_data, 4);
    if (12 + 16 * quint64(count) > size)
        return false;
    for (quint16 i = 0; i < count; ++i) {
        const quint32 at = 12 + 16 * quint32(i);
        const Table t{u32(m_data, at + 8), u32(m_data, at + 12)};
        // The sum is taken in 64 bits, since two large 32-bit values could wrap round and pass as
        // a small end position.
        if (quint64(t.offset) + t.length > size)
            return false;
        m_tables[u32(m_data, at)] = t;
    }
    for (quint32 needed :
         {tag("head"), tag("hhea"), tag("hmtx"), tag("loca"), tag("maxp"), tag("glyf"), tag("cmap")})
        if (!m_tables.count(needed))
            return false;
    // These lengths cover the fixed fields read or rewritten later: the offset format at byte 50
    // of "head" and the glyph count at byte 4 of "maxp".
    return m_tables[tag("head")].length >= 54 && m_tables[tag("maxp")].length >= 6;
}

bool TrueTypeFont::readGlyphLocations()
{
    const Table head = m_tables[tag("head")];
    const Table loca = m_tables[tag("loca")];
    const Table glyf = m_tables[tag("glyf")];
    const quint16 glyphs = u16(m_data, m_tables[tag("maxp")].offset + 4);
    const bool longOffsets = s16(m_data, head.offset + 50) == 1;
    const quint32 entry = longOffsets ? 4 : 2;
    // There is one entry more than there are glyphs, because the end of a glyph is the start of
    // the next.
    if (glyphs == 0 || quint64(glyphs + 1) * entry > loca.length)
        return false;
    m_glyphOffsets.resize(size_t(glyphs) + 1);
    for (quint32 i = 0; i <= glyphs; ++i) {
        const quint32 at = loca.offset + i * entry;
        // The short format stores half the offset: an entry of 0x0123 means byte 0x0246.
        const quint32 offset = longOffsets ? u32(m_data, at) : quint32(u16(m_data, at)) * 2;
        // Ascending offsets within "glyf" let addGlyph and subset subtract neighbours without
        // wrapping and read the outlines without further checks.
        if (offset > glyf.length || (i > 0 && offset < m_glyphOffsets[i - 1]))
            return false;
        m_glyphOffsets[i] = offset;
    }
    return true;
}

bool TrueTypeFont::readCharacterMap()
{
    const Table cmap = m_tables[tag("cmap")];
    if (cmap.length < 4)
        return false;
    const quint16 count = u16(m_data, cmap.offset + 2);
    if (4 + 8 * quint64(count) > cmap.length)
        return false;
    m_cmapSubtable = 0;
    for (quint16 i = 0; i < count; ++i) {
        const quint32 at = cmap.offset + 4 + 8 * quint32(i);
        if (u16(m_data, at) == 3 && u16(m_data, at + 2) == 1) {
            const quint32 sub = cmap.offset + u32(m_data, at + 4);
            if (quint64(sub) + 14 <= quint64(cmap.offset) + cmap.length && u16(m_data, sub) == 4)
                m_cmapSubtable = sub;
        }
    }
    if (m_cmapSubtable == 0)
        return false;
    const quint32 sub = m_cmapSubtable;
    const quint32 segments2 = u16(m_data, sub + 6);
    // The field holds twice the segment count. With 3 segments it is 6, and 16 + 4 * 6 = 40 bytes
    // cover the header, the four arrays and the two bytes between the first two.
    if (quint64(sub) + 16 + 4 * quint64(segments2) > quint64(cmap.offset) + cmap.length)
        return false;
    for (int code = 0; code < 256; ++code) {
        m_glyphOfCode[size_t(code)] = code < 32 ? 0 : glyphOf(cp1252::charOf(uchar(code)).unicode());
        m_altGlyphOfCode[size_t(code)] = 0;
    }
    m_altGlyphOfCode[0xA0] = glyphOf(0x20); // a reader may show the no-break space with "space"
    m_altGlyphOfCode[0xAD] = glyphOf(0x2D); // and the soft hyphen with "hyphen"
    return true;
}

// Finds the first segment that contains the code point and derives the glyph from it; 0, the
// missing glyph, when there is none.
quint16 TrueTypeFont::glyphOf(quint32 codePoint) const
{
    const quint32 sub = m_cmapSubtable;
    const quint32 segments = u16(m_data, sub + 6) / 2;
    const quint32 ends = sub + 14;
    const quint32 starts = ends + 2 * segments + 2;
    const quint32 deltas = starts + 2 * segments;
    const quint32 rangeOffsets = deltas + 2 * segments;
    const quint64 limit = quint64(m_tables.at(tag("cmap")).offset) + m_tables.at(tag("cmap")).length;
    for (quint32 i = 0; i < segments; ++i) {
        if (codePoint > u16(m_data, ends + 2 * i) || codePoint < u16(m_data, starts + 2 * i))
            continue;
        const quint16 start = u16(m_data, starts + 2 * i);
        const quint16 delta = u16(m_data, deltas + 2 * i);
        const quint16 rangeOffset = u16(m_data, rangeOffsets + 2 * i);
        // The addition is meant to wrap at 65536: code point 65 with delta 65508 gives glyph 37.
        if (rangeOffset == 0)
            return quint16(codePoint + delta);
        // The range offset counts from the position of its own entry in the file, hence the 2 * i
        // in the sum.
        const quint64 at = quint64(rangeOffsets) + 2 * i + rangeOffset + 2 * (codePoint - start);
        if (at + 2 > limit)
            return 0;
        const quint16 glyph = u16(m_data, quint32(at));
        return glyph == 0 ? 0 : quint16(glyph + delta);
    }
    return 0;
}

void TrueTypeFont::markUsed(const QByteArray &text)
{
    // Through uchar, as a plain char may be signed and a code from 128 up would become a negative
    // index.
    for (char c : text)
        m_used.set(uchar(c));
}

void TrueTypeFont::addGlyph(quint16 glyph, std::vector<bool> &keep, int depth) const
{
    // Real fonts nest composite glyphs a few levels deep; a damaged or crafted font could chain
    // thousands and exhaust the stack. Components nested deeper than this are not kept.
    constexpr int maxDepth = 32;
    if (size_t(glyph) + 1 >= m_glyphOffsets.size() || keep[glyph] || depth > maxDepth)
        return;
    // Set before the components are visited, so glyphs that refer to each other in a circle end
    // the recursion.
    keep[glyph] = true;
    const quint32 start = m_glyphOffsets[glyph];
    const quint32 end = m_glyphOffsets[size_t(glyph) + 1];
    // Shorter than the glyph header, such as the empty outline of a blank: there are no components
    // to follow.
    if (end - start < 10)
        return;
    const quint32 base = m_tables.at(tag("glyf")).offset;
    if (s16(m_data, base + start) >= 0)
        return; // a simple glyph
    // A composite glyph: keep each of its components.
    constexpr quint16 argsAreWords = 0x0001, haveScale = 0x0008, moreComponents = 0x0020,
                      haveXYScale = 0x0040, haveTwoByTwo = 0x0080;
    quint32 at = start + 10;
    for (;;) {
        if (at + 4 > end)
            return;
        const quint16 flags = u16(m_data, base + at);
        addGlyph(u16(m_data, base + at + 2), keep, depth + 1);
        // Moves past one component record of varying size: flags 0x0029 (word arguments, one
        // scale, more to come) take 4 + 4 + 2 = 10 bytes.
        at += 4 + ((flags & argsAreWords) ? 4 : 2);
        if (flags & haveScale)
            at += 2;
        else if (flags & haveXYScale)
            at += 4;
        else if (flags & haveTwoByTwo)
            at += 8;
        if (!(flags & moreComponents))
            return;
    }
}

QByteArray TrueTypeFont::tableData(quint32 t) const
{
    const Table table = m_tables.at(t);
    return m_data.mid(table.offset, table.length);
}

QByteArray TrueTypeFont::subset() const
{
    const size_t glyphs = m_glyphOffsets.size() - 1;
    std::vector<bool> keep(glyphs, false);
    // Glyph 0 is kept whatever was marked, as it stands for characters the font lacks.
    addGlyph(0, keep);
    for (int code = 32; code < 256; ++code) {
        if (!m_used.test(size_t(code)))
            continue;
        addGlyph(m_glyphOfCode[size_t(code)], keep);
        addGlyph(m_altGlyphOfCode[size_t(code)], keep);
    }

    // Outlines of the kept glyphs; every other glyph becomes empty. Offsets are written long.
    const QByteArray glyfIn = tableData(tag("glyf"));
    QByteArray glyf;
    QByteArray loca;
    for (size_t g = 0; g < glyphs; ++g) {
        // Written for dropped glyphs too, which then start where the next one does. If glyphs 0
        // and 2 have 50 and 30 bytes and glyph 1 is dropped, the padded offsets are 0, 52, 52 and
        // 84.
        put32(loca, quint32(glyf.size()));
        if (keep[g]) {
            glyf += glyfIn.mid(m_glyphOffsets[g], m_glyphOffsets[g + 1] - m_glyphOffsets[g]);
            padTo4(glyf);
        }
    }
    put32(loca, quint32(glyf.size()));

    std::vector<std::pair<quint32, QByteArray>> tables;
    for (quint32 t : kKeptTables) {
        if (!m_tables.count(t))
            continue;
        QByteArray data;
        if (t == tag("glyf")) {
            data = glyf;
        } else if (t == tag("loca")) {
            data = loca;
        } else if (t == tag("post")) {
            // Version 3 keeps the header and drops the glyph names: the character map serves.
            data = tableData(t).left(32);
            if (data.size() < 32)
                continue;
            set32(data, 0, 0x00030000);
        } else {
            data = tableData(t);
            if (t == tag("head")) {
                set32(data, 8, 0); // checkSumAdjustment, set below
                data[50] = 0;      // indexToLocFormat: long offsets
                data[51] = 1;
            }
        }
        tables.emplace_back(t, data);
    }
    // The directory must be in ascending order of tag for readers that search it by halves.
    std::sort(tables.begin(), tables.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    const auto count = quint16(tables.size());
    quint16 power = 1, log2 = 0;
    // Finds the largest power of two not above the table count, for the header's search fields: 14
    // tables give 8 and 3, written as 128, 3 and 96.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    put32(out, 0x00010000);
    put16(out, count);
    put16(out, quint16(power * 16));
    put16(out, log2);
    put16(out, quint16(count * 16 - power * 16));
    quint32 offset = 12 + 16 * quint32(count);
    qsizetype headAt = -1;
    for (auto &[t, data] : tables) {
        QByteArray padded = data;
        padTo4(padded);
        put32(out, t);
        put32(out, checksum(padded));
        put32(out, offset);
        // The directory states the length without padding, while the checksum and the next offset
        // include it.
        put32(out, quint32(data.size()));
        if (t == tag("head"))
            headAt = offset;
        offset += quint32(padded.size());
    }
    // Same order and padding as in the loop above, or the offsets already written would point
    // elsewhere.
    for (auto &entry : tables) {
        out += entry.second;
        padTo4(out);
    }
    if (headAt >= 0)
        set32(out, headAt + 8, 0xB1B0AFBA - checksum(out));
    return out;
}
