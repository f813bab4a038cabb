#include "RefDataSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The waste-code tree hangs every entry under the chapter and sub-chapter read last, so a
// missing heading row would put entries under the wrong parent.
TEST(WasteCatalogue, EveryEntryHasItsChapterAndSubChapter)
{
    const QHash<QString, WasteEntry> &cat = wasteCatalogue();
    ASSERT_FALSE(cat.isEmpty());
    static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
    for (auto it = cat.cbegin(); it != cat.cend(); ++it) {
        const QString &code = it.key();
        SCOPED_TRACE(code.toStdString());
        EXPECT_TRUE(sixDigits.match(code).hasMatch());
        EXPECT_FALSE(it.value().desc.trimmed().isEmpty());
        EXPECT_FALSE(code.startsWith(QLatin1String("00")));
        if (code.endsWith(QLatin1String("0000")))
            continue;
        EXPECT_TRUE(cat.contains(code.left(2) + QStringLiteral("0000"))) << "no chapter row";
        if (!code.endsWith(QLatin1String("00"))) {
            EXPECT_TRUE(cat.contains(code.left(4) + QStringLiteral("00"))) << "no sub-chapter row";
        }
    }
}

// The tree marks a code hazardous when its class is not Null, the card lists and the hub when it
// is "P": the two readings agree only with "P" or nothing. Chapter and sub-chapter rows carry none.
TEST(WasteCatalogue, HazardClassIsPOrEmpty)
{
    const QHash<QString, WasteEntry> &cat = wasteCatalogue();
    for (auto it = cat.cbegin(); it != cat.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_TRUE(it.value().cls.isEmpty() || it.value().cls == QLatin1String("P"))
            << it.value().cls.toStdString();
        if (it.key().endsWith(QLatin1String("00"))) {
            EXPECT_TRUE(it.value().cls.isEmpty());
        }
    }
}

// "diversi da quelli di cui alla voce 06 03 11" and the like: each entry named by another one
// is in the catalogue, so neither half of a hazardous / non-hazardous pair is missing.
TEST(WasteCatalogue, EntriesNamedInDescriptionsExist)
{
    static const QRegularExpression ref(QStringLiteral("\\b(\\d\\d) (\\d\\d)(?: (\\d\\d))?\\b"));
    const QHash<QString, WasteEntry> &cat = wasteCatalogue();
    for (auto it = cat.cbegin(); it != cat.cend(); ++it) {
        auto m = ref.globalMatch(it.value().desc);
        while (m.hasNext()) {
            const QRegularExpressionMatch hit = m.next();
            const QString named = hit.captured(1) + hit.captured(2) +
                                  (hit.captured(3).isEmpty() ? QStringLiteral("00") : hit.captured(3));
            EXPECT_TRUE(cat.contains(named)) << it.key().toStdString() << " names " << named.toStdString();
        }
    }
}

// Codes that the classifiers of the program compare against (packaging 150101 to 150109; the
// electrical-equipment codes 160210 to 160216, 200121, 200123, 200135, 200136): each is an entry.
TEST(WasteCatalogue, ClassifierCodesAreEntries)
{
    const char *codes[] = {"150101", "150109", "160210", "160211", "160212", "160213", "160214",
                           "160215", "160216", "200121", "200123", "200135", "200136"};
    for (const char *c : codes)
        EXPECT_TRUE(isSelectableEntry(QString::fromLatin1(c))) << c;
}

// The List of Waste as in force in 2014: 839 entries, 405 of them hazardous.
TEST(WasteCatalogue, HoldsTheWholeList)
{
    const QHash<QString, WasteEntry> &cat = wasteCatalogue();
    int entries = 0, hazardous = 0;
    for (auto it = cat.cbegin(); it != cat.cend(); ++it) {
        if (it.key().endsWith(QLatin1String("00")))
            continue;
        ++entries;
        if (it.value().cls == QLatin1String("P"))
            ++hazardous;
    }
    EXPECT_EQ(entries, 839);
    EXPECT_EQ(hazardous, 405);
    ASSERT_TRUE(cat.contains(QStringLiteral("040103")));
    EXPECT_EQ(cat.value(QStringLiteral("040103")).cls.toStdString(), "P");
}

} // namespace
