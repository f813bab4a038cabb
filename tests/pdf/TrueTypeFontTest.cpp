// The TrueType programs embedded by the PDF writer: checking a file before use and subsetting it.
#include "TrueTypeFont.h"

#include "FontFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

quint32 be32(const QByteArray &d, qsizetype at)
{
    return (quint32(uchar(d[at])) << 24) | (quint32(uchar(d[at + 1])) << 16) |
           (quint32(uchar(d[at + 2])) << 8) | quint32(uchar(d[at + 3]));
}

// The tables of a font program, by tag.
QMap<QByteArray, QByteArray> tablesOf(const QByteArray &font)
{
    QMap<QByteArray, QByteArray> tables;
    const int count = (uchar(font[4]) << 8) | uchar(font[5]);
    for (int i = 0; i < count; ++i) {
        const qsizetype at = 12 + 16 * i;
        tables[font.mid(at, 4)] = font.mid(be32(font, at + 8), be32(font, at + 12));
    }
    return tables;
}

// Size of the outline of glyph g in a subset (whose locations are always long offsets).
quint32 glyphSize(const QByteArray &font, int g)
{
    const QByteArray loca = tablesOf(font).value("loca");
    return be32(loca, 4 * (g + 1)) - be32(loca, 4 * g);
}

// A font program written to a file of the folder; answers its path.
QString written(const QTemporaryDir &dir, const QByteArray &font)
{
    QFile out(dir.filePath(QStringLiteral("font.ttf")));
    out.open(QIODevice::WriteOnly);
    out.write(font);
    return out.fileName();
}

QString serif()
{
    return FontFiles::trueTypeFile("TimesNewRoman", 0);
}

TEST(TrueTypeFont, InstalledFilesOfTheThreeFamiliesAreFound)
{
    for (const char *family : {"CourierNew", "TimesNewRoman", "Arial"})
        for (int style = 0; style < 4; ++style)
            EXPECT_FALSE(FontFiles::trueTypeFile(family, style).isEmpty()) << family << style;
    EXPECT_TRUE(FontFiles::trueTypeFile("Symbol", 0).isEmpty());
    EXPECT_TRUE(FontFiles::trueTypeFile("Arial", 4).isEmpty());
}

TEST(TrueTypeFont, DamagedFilesAreNotTakenForFonts)
{
    QFile file(serif());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    QByteArray badTable = whole;
    badTable[12 + 8] = char(0x7F); // first table's offset far beyond the file
    QTemporaryDir dir;
    int n = 0;
    for (const QByteArray &bytes : {QByteArray(), QByteArray("not a font at all"), whole.left(100),
                                    whole.left(whole.size() / 2), badTable}) {
        const QString path = dir.filePath(QString::number(++n));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
        TrueTypeFont font;
        EXPECT_FALSE(font.load(path)) << n;
        EXPECT_FALSE(font.isLoaded()) << n;
    }
    TrueTypeFont font;
    EXPECT_FALSE(font.load(dir.filePath(QStringLiteral("missing.ttf"))));
}

// Only the glyphs drawn keep their outlines, with the components of composite glyphs: the accented
// letter è is built from e and a grave accent, so marking è alone keeps e too.
TEST(TrueTypeFont, SubsetKeepsTheUsedGlyphsAndTheirComponents)
{
    TrueTypeFont font;
    ASSERT_TRUE(font.load(serif()));
    font.markUsed(QByteArray("\xE8", 1));
    const QByteArray subset = font.subset();
    QFile file(serif());
    file.open(QIODevice::ReadOnly);
    EXPECT_LT(subset.size(), file.size() / 4);

    const QMap<QByteArray, QByteArray> tables = tablesOf(subset);
    for (const char *tag : {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "post"})
        EXPECT_TRUE(tables.contains(tag)) << tag;
    EXPECT_FALSE(tables.contains("GPOS"));
    EXPECT_FALSE(tables.contains("kern"));
    EXPECT_EQ(be32(tables.value("post"), 0), 0x00030000u);

    const int egrave = 168, e = 72, a = 36;
    EXPECT_GT(glyphSize(subset, egrave), 0u);
    EXPECT_GT(glyphSize(subset, e), 0u);
    EXPECT_EQ(glyphSize(subset, a), 0u);
    EXPECT_GT(glyphSize(subset, 0), 0u); // the missing glyph is always kept

    // The whole program adds up to the checksum every TrueType file carries.
    quint32 sum = 0;
    for (qsizetype i = 0; i + 3 < subset.size(); i += 4)
        sum += be32(subset, i);
    EXPECT_EQ(sum, 0xB1B0AFBAu);

    // The subset is itself a font this class reads.
    QTemporaryDir dir;
    TrueTypeFont again;
    EXPECT_TRUE(again.load(written(dir, subset)));
}

// A font in which the letter A (glyph 36) is a composite glyph made of another glyph, itself made of
// another, and so on along `links` glyphs: the chain, in order, goes to `chain`.
QByteArray chainedFont(int links, QList<int> *chain)
{
    QFile file(serif());
    file.open(QIODevice::ReadOnly);
    QByteArray font = file.readAll();
    const int count = (uchar(font[4]) << 8) | uchar(font[5]);
    QMap<QByteArray, quint32> offsets;
    for (int i = 0; i < count; ++i)
        offsets[font.mid(12 + 16 * i, 4)] = be32(font, 12 + 16 * i + 8);
    auto be16 = [&](qsizetype at) { return (quint32(uchar(font[at])) << 8) | quint32(uchar(font[at + 1])); };
    const bool longLoca = be16(offsets["head"] + 50) == 1;
    const int glyphs = int(be16(offsets["maxp"] + 4));
    auto location = [&](int g) {
        return longLoca ? be32(font, offsets["loca"] + 4 * g) : 2 * be16(offsets["loca"] + 2 * g);
    };
    chain->clear();
    for (int g = 36; g < glyphs && chain->size() <= links; ++g)
        if (g == 36 || location(g + 1) - location(g) >= 16)
            chain->append(g);
    for (int i = 0; i + 1 < chain->size(); ++i) {
        const qsizetype at = offsets["glyf"] + location(chain->at(i));
        const int next = chain->at(i + 1);
        font[at] = char(0xFF);
        font[at + 1] = char(0xFF); // a composite glyph; the bounding box stays
        font[at + 10] = 0;
        font[at + 11] = 0; // flags: byte offsets, the last component
        font[at + 12] = char(next >> 8);
        font[at + 13] = char(next & 0xFF);
        font[at + 14] = 0;
        font[at + 15] = 0;
    }
    return font;
}

// A crafted font may nest composite glyphs without end: the subset follows a bounded depth.
TEST(TrueTypeFont, DeepCompositeChainsAreFollowedToABound)
{
    QList<int> chain;
    const QByteArray crafted = chainedFont(200, &chain);
    ASSERT_EQ(chain.size(), 201);
    QTemporaryDir dir;
    TrueTypeFont font;
    ASSERT_TRUE(font.load(written(dir, crafted)));
    font.markUsed(QByteArray("A"));
    const QByteArray subset = font.subset();
    EXPECT_GT(glyphSize(subset, chain[0]), 0u);
    EXPECT_GT(glyphSize(subset, chain[32]), 0u);
    EXPECT_EQ(glyphSize(subset, chain[33]), 0u);
    EXPECT_EQ(glyphSize(subset, chain[200]), 0u);
}

} // namespace
