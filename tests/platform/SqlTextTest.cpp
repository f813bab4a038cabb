/*
 * Pins three helpers that work on SQL text alone, with no database open. One turns bare True and
 * False into numbers, one tells whether the text left after a statement holds another one, and one
 * pairs each "?" with the column it fills. The cases lean on quotes, brackets, comments and
 * qualified names, where a plain text search would go wrong.
 */
#include "SqlText.h"

#include <gtest/gtest.h>

namespace {

struct RewriteCase
{
    const char *sql;
    const char *expected;
};

class RewriteBooleansTest : public ::testing::TestWithParam<RewriteCase>
{};

TEST_P(RewriteBooleansTest, RewritesBareWordsOnly)
{
    EXPECT_EQ(sqltext::rewriteBooleans(QString::fromUtf8(GetParam().sql)),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RewriteBooleansTest,
    ::testing::Values(RewriteCase{"WHERE (saExp = True) AND x = false", "WHERE (saExp = (-1)) AND x = 0"},
                      // the sign before a True survives: "5--1" would start a comment
                      RewriteCase{"SELECT 5-True, 5 - TRUE", "SELECT 5-(-1), 5 - (-1)"},
                      RewriteCase{"SELECT 'True', \"True\", [True], t.True, TrueValue",
                                  "SELECT 'True', \"True\", [True], t.True, TrueValue"},
                      // an apostrophe inside a comment opens no literal
                      RewriteCase{"SELECT 1 -- l'anno\nWHERE a = True", "SELECT 1 -- l'anno\nWHERE a = (-1)"},
                      RewriteCase{"SELECT /* l'anno True */ True", "SELECT /* l'anno True */ (-1)"},
                      RewriteCase{"SELECT 'it''s True' , True", "SELECT 'it''s True' , (-1)"}));

TEST(SqlTail, OnlyBlanksCommentsAndSemicolonsAreBlank)
{
    // A null pointer counts as an empty tail, so a caller need not test for it first.
    EXPECT_TRUE(sqltext::isBlankTail(nullptr));
    EXPECT_TRUE(sqltext::isBlankTail(""));
    EXPECT_TRUE(sqltext::isBlankTail(" ; -- fine\n /* nota */ ;\n"));
    EXPECT_FALSE(sqltext::isBlankTail("; DELETE FROM Ditte"));
    EXPECT_FALSE(sqltext::isBlankTail("/* x */ DROP TABLE Setup"));
}

TEST(ParamTargets, MarksWrittenWholeToAColumn)
{
    // There is one entry per "?", not per column: the 'x' uses up Via without an entry, (?) still
    // counts as a whole value, and ? || 'a' gives an empty entry because the column receives more
    // than the mark.
    auto targets = sqltext::paramTargets(QStringLiteral(
        "INSERT INTO Ditte (CodFisc, [RagSoc], \"Via\", Civico) VALUES (?, (?), 'x', ? || 'a')"));
    EXPECT_EQ(targets.table, QStringLiteral("Ditte"));
    EXPECT_EQ(targets.columns, QStringList({QStringLiteral("CodFisc"), QStringLiteral("RagSoc"), QString()}));

    targets = sqltext::paramTargets(QStringLiteral(
        "UPDATE SezAnag SET ragSoc = ?, msQta20 = ?, via = coalesce(?, 'a') WHERE (saID = ?)"));
    EXPECT_EQ(targets.table, QStringLiteral("SezAnag"));
    EXPECT_EQ(targets.columns,
              QStringList({QStringLiteral("ragSoc"), QStringLiteral("msQta20"), QString(), QString()}));

    // a "?" inside a literal is no mark; a condition's marks have no column
    targets = sqltext::paramTargets(QStringLiteral("DELETE FROM Ditte WHERE CodFisc = ? AND x = '?'"));
    EXPECT_EQ(targets.columns, QStringList({QString()}));
    // Each row of VALUES starts again at the first column, so the third mark belongs to A; the
    // literal 1 takes B.
    targets = sqltext::paramTargets(QStringLiteral("INSERT INTO Ditte (A, B) VALUES (?, ?), (?, 1)"));
    EXPECT_EQ(targets.columns, QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}));
}

} // namespace
