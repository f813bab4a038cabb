#include "RefDataSupport.h"

#include <QSet>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

QList<int> groupNumbers(const QMap<int, QList<LayoutRow>> &groups)
{
    return groups.keys();
}

std::string str(const QString &s)
{
    return s.toStdString();
}

// --- Operation lists: the grids of the MG and DR modules -----------------------------------

struct OperationCase
{
    const char *name;
    int codType;
    QStringList codes; // in codNumb order
};

QStringList numbered(const char *letter, QList<int> numbers)
{
    QStringList out;
    for (int n : numbers)
        out << QString::fromLatin1(letter) + QString::number(n);
    return out;
}

void PrintTo(const OperationCase &c, std::ostream *os)
{
    *os << c.name;
}

class OperationList : public ::testing::TestWithParam<OperationCase>
{};

// Each grid row stores its `codAlfa` as the operation code, which the submission writer turns into
// its cell by the number after the letter.
TEST_P(OperationList, HoldsTheOperationsInOrderWithTheirLabels)
{
    const OperationCase &c = GetParam();
    const QList<LayoutRow> rows = codeList(c.codType);
    QStringList codes;
    for (const LayoutRow &r : rows) {
        codes << r.code();
        EXPECT_FALSE(textOf(r.desc).trimmed().isEmpty()) << str(r.code());
    }
    EXPECT_EQ(str(codes.join(u' ')), str(c.codes.join(u' ')));
}

INSTANTIATE_TEST_SUITE_P(
    Codici, OperationList,
    ::testing::Values(
        OperationCase{"MgRecovery", 1, numbered("R", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})},
        OperationCase{"MgDisposal", 2, numbered("D", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
        OperationCase{"DrRecovery", 11, numbered("R", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})},
        OperationCase{"DrDisposal", 12, numbered("D", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})}),
    [](const ::testing::TestParamInfo<OperationCase> &p) { return std::string(p.param.name); });

// The MG and DR grids show the same operation with the same label.
TEST(OperationLists, AnOperationHasOneLabel)
{
    QHash<QString, QString> label;
    for (int type : {1, 2, 11, 12}) {
        for (const LayoutRow &r : codeList(type)) {
            const QString desc = textOf(r.desc);
            if (label.contains(r.code())) {
                EXPECT_EQ(str(label.value(r.code())), str(desc)) << "type " << type << ", " << str(r.code());
            } else {
                label.insert(r.code(), desc);
            }
        }
    }
}

// --- Card layouts ---------------------------------------------------------------------------

// No group lists a code twice: the cards fill the first row of a stored code only, and refuse a
// second entry of a code in the same block.
void expectCodesOncePerGroup(const QMap<int, QList<LayoutRow>> &groups)
{
    for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
        QSet<QString> seen;
        for (const LayoutRow &r : g.value()) {
            if (!r.isCode())
                continue;
            EXPECT_FALSE(seen.contains(r.code())) << "group " << g.key() << ": " << str(r.code()) << " twice";
            seen.insert(r.code());
        }
    }
}

// Vehicle cards AUT, ROT and FRA: lists 4, 5 and 6.
struct VehicleCase
{
    const char *name;
    int codType;
    QList<int> subRows; // codNumb of the rows that split the first received code
};

void PrintTo(const VehicleCase &c, std::ostream *os)
{
    *os << c.name;
}

class VehicleLayout : public ::testing::TestWithParam<VehicleCase>
{};

TEST_P(VehicleLayout, GroupsAreReceivedAndProducedWithACodeOnEveryRow)
{
    const QMap<int, QList<LayoutRow>> groups = groupsOf(GetParam().codType);
    EXPECT_EQ(groupNumbers(groups), (QList<int>{1, 2}));
    for (const QList<LayoutRow> &rows : groups) {
        for (const LayoutRow &r : rows) {
            EXPECT_TRUE(r.isCode() || r.isSubRow()) << "codNumb " << r.numb << " has no code";
            EXPECT_FALSE(textOf(r.desc).trimmed().isEmpty()) << "codNumb " << r.numb;
        }
    }
}

// Card AUT keeps the quantities of rows 102 and 103 in `qtaPre80` and `qtaPost80`: the two
// sub-rows stand right after the first received code; no other list has sub-rows.
TEST_P(VehicleLayout, SubRowsFollowTheFirstReceivedCode)
{
    const VehicleCase &c = GetParam();
    const QList<LayoutRow> received = groupsOf(c.codType).value(1);
    QList<int> subRows;
    for (const LayoutRow &r : received)
        if (r.isSubRow())
            subRows << r.numb;
    EXPECT_EQ(subRows, c.subRows) << "codNumb of the sub-rows";
    if (!c.subRows.isEmpty()) {
        ASSERT_GE(received.size(), c.subRows.size() + 1);
        EXPECT_TRUE(received[0].isCode());
        for (int i = 0; i < c.subRows.size(); ++i)
            EXPECT_EQ(received[i + 1].numb, c.subRows[i]);
    }
}

// The vehicle grids label a code with `codDesc`: the catalogue's own description.
TEST_P(VehicleLayout, CodesAreCatalogueEntriesWithTheirDescription)
{
    const QMap<int, QList<LayoutRow>> groups = groupsOf(GetParam().codType);
    for (const QList<LayoutRow> &rows : groups) {
        for (const LayoutRow &r : rows) {
            if (!r.isCode())
                continue;
            ASSERT_TRUE(isSelectableEntry(r.code())) << str(r.code());
            EXPECT_EQ(str(textOf(r.desc)), str(wasteCatalogue().value(r.code()).desc)) << str(r.code());
        }
    }
    expectCodesOncePerGroup(groups);
}

INSTANTIATE_TEST_SUITE_P(Codici, VehicleLayout,
                         ::testing::Values(VehicleCase{"AUT", 4, {102, 103}}, VehicleCase{"ROT", 5, {}},
                                           VehicleCase{"FRA", 6, {}}),
                         [](const ::testing::TestParamInfo<VehicleCase> &p) {
                             return std::string(p.param.name);
                         });

// Electrical-equipment cards TRA-RAEE and CR-RAEE: lists 21 and 22.
struct WeeeCase
{
    const char *name;
    int codType;
    QList<int> groups;
    int deletableAbove; // a code row whose codNumb mod 100 exceeds this may be removed by the user
};

void PrintTo(const WeeeCase &c, std::ostream *os)
{
    *os << c.name;
}

class WeeeLayout : public ::testing::TestWithParam<WeeeCase>
{};

// The grid of a TRA-RAEE card that a row goes to: the second from the first codNumb above 299.
int weeeGrid(const WeeeCase &c, int numb)
{
    return c.codType == 21 && numb > 299 ? 1 : 0;
}

TEST_P(WeeeLayout, GroupsAreTheCardPositions)
{
    const WeeeCase &c = GetParam();
    EXPECT_EQ(groupNumbers(groupsOf(c.codType)), c.groups);
}

// The user's codes of a group are inserted before its row group x 100 + 99, the last of the group;
// the user rows are numbered group x 100 + 90, so the fixed rows stand below that and below the
// number from which the Delete key would remove them.
TEST_P(WeeeLayout, EachGroupEndsWithItsInsertionRow)
{
    const WeeeCase &c = GetParam();
    const QMap<int, QList<LayoutRow>> groups = groupsOf(c.codType);
    for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
        SCOPED_TRACE("group " + std::to_string(g.key()));
        const QList<LayoutRow> &rows = g.value();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_TRUE(rows.last().isInsertion());
        EXPECT_EQ(rows.last().numb, g.key() * 100 + 99);
        for (int i = 0; i + 1 < rows.size(); ++i) {
            const LayoutRow &r = rows[i];
            EXPECT_TRUE(r.isHeading() || r.isCode()) << "codNumb " << r.numb;
            if (r.isCode()) {
                EXPECT_LE(r.numb % 100, c.deletableAbove) << "codNumb " << r.numb << " could be deleted";
            }
        }
    }
}

// A code entered by the user is compared with the codes above it up to the nearest heading: a
// group that shares its grid with an earlier one opens with a heading, or a code of the earlier
// group would be refused in it.
TEST_P(WeeeLayout, GroupsSharingAGridAreSeparatedByAHeading)
{
    const WeeeCase &c = GetParam();
    const QMap<int, QList<LayoutRow>> groups = groupsOf(c.codType);
    QSet<int> gridsSeen;
    for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
        const int grid = weeeGrid(c, g.value().first().numb);
        for (const LayoutRow &r : g.value())
            EXPECT_EQ(weeeGrid(c, r.numb), grid) << "group " << g.key() << " spans two grids";
        if (gridsSeen.contains(grid)) {
            EXPECT_TRUE(g.value().first().isHeading()) << "group " << g.key();
        }
        gridsSeen.insert(grid);
    }
}

// Code rows are labelled with the catalogue's description, so every code is an entry of it.
TEST_P(WeeeLayout, CodesAreCatalogueEntries)
{
    const QMap<int, QList<LayoutRow>> groups = groupsOf(GetParam().codType);
    for (const QList<LayoutRow> &rows : groups) {
        for (const LayoutRow &r : rows) {
            if (r.isCode()) {
                EXPECT_TRUE(isSelectableEntry(r.code())) << str(r.code());
            }
        }
    }
    expectCodesOncePerGroup(groups);
}

INSTANTIATE_TEST_SUITE_P(Codici, WeeeLayout,
                         ::testing::Values(WeeeCase{"TRA", 21, {1, 2, 3}, 50}, WeeeCase{"CR", 22, {1}, 30}),
                         [](const ::testing::TestParamInfo<WeeeCase> &p) {
                             return std::string(p.param.name);
                         });

// Packaging card IMB: list 31.
TEST(PackagingLayout, GroupsAreTheTwoCircuitsAndTheProducedWithACodeOnEveryRow)
{
    const QMap<int, QList<LayoutRow>> groups = groupsOf(31);
    EXPECT_EQ(groupNumbers(groups), (QList<int>{1, 2, 3}));
    for (const QList<LayoutRow> &rows : groups) {
        for (const LayoutRow &r : rows) {
            EXPECT_TRUE(r.isCode()) << "codNumb " << r.numb;
        }
    }
}

// The print ends the walk of the CONAI group at row 108 and of the other received group at 208.
TEST(PackagingLayout, ReceivedGroupsEndWhereThePrintClosesThem)
{
    const QMap<int, QList<LayoutRow>> groups = groupsOf(31);
    ASSERT_FALSE(groups.value(1).isEmpty());
    ASSERT_FALSE(groups.value(2).isEmpty());
    EXPECT_EQ(groups.value(1).last().numb, 108);
    EXPECT_EQ(groups.value(2).last().numb, 208);
}

// The produced grid shows 150104 as "150104-A" and "150104-C", kept apart in `SezImb`; the print
// adds the two after row 304.
TEST(PackagingLayout, ProducedMetalPackagingIsRow304)
{
    const QList<LayoutRow> produced = groupsOf(31).value(3);
    int count = 0;
    for (const LayoutRow &r : produced) {
        if (r.code() == QLatin1String("150104")) {
            ++count;
            EXPECT_EQ(r.numb, 304);
        }
    }
    EXPECT_EQ(count, 1);
}

// The grids label a code with `codDesc`; the packaging checks warn about codes outside chapters 15,
// 17, 19 and 20, which a listed code must never cause.
TEST(PackagingLayout, CodesAreCatalogueEntriesCompatibleWithPackaging)
{
    const QMap<int, QList<LayoutRow>> groups = groupsOf(31);
    const QStringList chapters{QStringLiteral("15"), QStringLiteral("17"), QStringLiteral("19"),
                               QStringLiteral("20")};
    for (const QList<LayoutRow> &rows : groups) {
        for (const LayoutRow &r : rows) {
            ASSERT_TRUE(isSelectableEntry(r.code())) << str(r.code());
            EXPECT_TRUE(chapters.contains(r.code().left(2))) << str(r.code());
            EXPECT_EQ(str(textOf(r.desc)), str(wasteCatalogue().value(r.code()).desc)) << str(r.code());
        }
    }
    expectCodesOncePerGroup(groups);
}

// --- Codes that the cards, prints and checks name -------------------------------------------

enum class Place { Listed, FirstOfGroup, LastOfGroup, LastOfList };

struct NamedCodeCase
{
    const char *name;
    const char *code;
    int codType;
    int group;
    Place place;
    const char *after; // a code that must come earlier in the same group, or null
};

void PrintTo(const NamedCodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class NamedCode : public ::testing::TestWithParam<NamedCodeCase>
{};

TEST_P(NamedCode, StandsWhereItIsNamed)
{
    const NamedCodeCase &c = GetParam();
    const QString code = QString::fromLatin1(c.code);
    EXPECT_TRUE(isSelectableEntry(code));

    const QMap<int, QList<LayoutRow>> groups = groupsOf(c.codType);
    QList<LayoutRow> codes;
    for (const LayoutRow &r : groups.value(c.group))
        if (r.isCode())
            codes << r;
    int at = -1;
    for (int i = 0; i < codes.size() && at < 0; ++i)
        if (codes[i].code() == code)
            at = i;
    ASSERT_GE(at, 0) << "not in group " << c.group << " of list " << c.codType;

    switch (c.place) {
    case Place::Listed:
        break;
    case Place::FirstOfGroup:
        EXPECT_EQ(at, 0);
        break;
    case Place::LastOfGroup:
        EXPECT_EQ(at, codes.size() - 1);
        break;
    case Place::LastOfList:
        EXPECT_EQ(at, codes.size() - 1);
        EXPECT_EQ(groups.lastKey(), c.group);
        break;
    }
    if (c.after) {
        int before = -1;
        for (int i = 0; i < at; ++i)
            if (codes[i].code() == QLatin1String(c.after))
                before = i;
        EXPECT_GE(before, 0) << c.after << " does not come before it";
    }
}

INSTANTIATE_TEST_SUITE_P(Codici, NamedCode,
                         ::testing::Values(
                             // card AUT and its checks: the first received row, split by year of production
                             NamedCodeCase{"Aut160104", "160104", 4, 1, Place::FirstOfGroup, nullptr},
                             // the vehicle prints close their sections at these codes
                             NamedCodeCase{"Aut160122", "160122", 4, 1, Place::LastOfGroup, nullptr},
                             NamedCodeCase{"Aut160807", "160807", 4, 2, Place::Listed, nullptr},
                             NamedCodeCase{"Aut130113", "130113", 4, 2, Place::Listed, "160807"},
                             NamedCodeCase{"Aut130208", "130208", 4, 2, Place::Listed, "130113"},
                             NamedCodeCase{"Rot160199", "160199", 5, 1, Place::LastOfGroup, nullptr},
                             NamedCodeCase{"Fra160199", "160199", 6, 1, Place::LastOfGroup, nullptr},
                             // the TRA-RAEE print closes its groups and pages at these codes
                             NamedCodeCase{"Tra200136", "200136", 21, 1, Place::LastOfGroup, nullptr},
                             NamedCodeCase{"Tra160216", "160216", 21, 2, Place::LastOfGroup, nullptr},
                             NamedCodeCase{"Tra160215", "160215", 21, 3, Place::Listed, nullptr},
                             NamedCodeCase{"Tra191212", "191212", 21, 3, Place::LastOfList, "160215"},
                             // card IMB: the produced metal packaging kept as aluminium and steel
                             NamedCodeCase{"Imb150104", "150104", 31, 3, Place::Listed, nullptr}),
                         [](const ::testing::TestParamInfo<NamedCodeCase> &p) {
                             return std::string(p.param.name);
                         });

} // namespace
