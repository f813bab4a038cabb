#include "RefDataSupport.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

TEST(Territory, MunicipalityCodesAreUniquePerProvince)
{
    const QList<QList<Value>> dup = queryRows(QStringLiteral(
        "SELECT PrvIstat, ComIstat, count(*) FROM Comuni GROUP BY PrvIstat, ComIstat HAVING count(*) > 1"));
    for (const QList<Value> &r : dup)
        ADD_FAILURE() << "municipality " << r[0].toLong() << "/" << r[1].toLong() << " " << r[2].toLong()
                      << " times";
    EXPECT_EQ(queryRows(QStringLiteral("SELECT 1 FROM Comuni WHERE PrvIstat <= 0 OR ComIstat <= 0")).size(),
              0)
        << "(0, 0) stands for a foreign counterpart";
    EXPECT_EQ(
        queryRows(QStringLiteral("SELECT 1 FROM Comuni WHERE ComDesc IS NULL OR trim(ComDesc) = ''")).size(),
        0);
}

// The start-up, the checks and the prints join a declaration's municipality to its province with
// inner joins: a municipality without its province would hide its declarations.
TEST(Territory, EveryMunicipalityHasItsProvince)
{
    const QStringList orphans =
        queryTexts(QStringLiteral("SELECT c.ComDesc FROM Comuni c LEFT JOIN Province p ON p.PrvIstat = "
                                  "c.PrvIstat WHERE p.PrvIstat IS NULL"));
    EXPECT_TRUE(orphans.isEmpty()) << orphans.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(queryRows(QStringLiteral("SELECT 1 FROM Province p WHERE NOT EXISTS "
                                       "(SELECT 1 FROM Comuni c WHERE c.PrvIstat = p.PrvIstat)"))
                  .size(),
              0)
        << "a province without municipalities";
}

// A province sign is typed to choose the chamber of commerce: each sign names one province.
TEST(Territory, ProvinceSignsAreUniquePairsOfCapitals)
{
    static const QRegularExpression sign(QStringLiteral("^[A-Z]{2}$"));
    QSet<QString> seen;
    for (const QList<Value> &r :
         queryRows(QStringLiteral("SELECT PrvIstat, PrvSigla, PrvDesc FROM Province"))) {
        const QString s = textOf(r[1]);
        EXPECT_TRUE(sign.match(s).hasMatch()) << r[0].toLong() << ": '" << s.toStdString() << "'";
        EXPECT_FALSE(seen.contains(s)) << s.toStdString() << " twice";
        EXPECT_FALSE(textOf(r[2]).trimmed().isEmpty()) << r[0].toLong();
        seen.insert(s);
    }
}

// Every competent chamber, of a province or of a municipality, is a province that is its own chamber.
TEST(Territory, ChambersAreProvincesWithAChamberOfTheirOwn)
{
    const QStringList bad = queryTexts(QStringLiteral(
        "SELECT 'province ' || p.PrvIstat FROM Province p LEFT JOIN Province c ON c.PrvIstat = p.prvCCIAA "
        "WHERE c.PrvIstat IS NULL OR c.prvCCIAA <> c.PrvIstat "
        "UNION ALL SELECT 'municipality ' || m.ComDesc FROM Comuni m LEFT JOIN Province c ON c.PrvIstat = "
        "m.comCCIAA "
        "WHERE c.PrvIstat IS NULL OR c.prvCCIAA <> c.PrvIstat"));
    EXPECT_TRUE(bad.isEmpty()) << bad.join(QStringLiteral(", ")).toStdString();
}

// The sign lookup answers the chamber through `prvCCIAA`: the provinces without a chamber of their
// own in 2014 and one that has its own.
struct ChamberCase
{
    const char *sign;
    const char *competent;
};

void PrintTo(const ChamberCase &c, std::ostream *os)
{
    *os << c.sign;
}

class ProvinceChamber : public ::testing::TestWithParam<ChamberCase>
{};

TEST_P(ProvinceChamber, IsTheCompetentOne)
{
    const QStringList competent = queryTexts(
        QStringLiteral("SELECT c.PrvSigla FROM Province p INNER JOIN Province c ON c.PrvIstat = p.prvCCIAA "
                       "WHERE p.PrvSigla = ?"),
        {Value(GetParam().sign)});
    EXPECT_EQ(competent.join(u' ').toStdString(), std::string(GetParam().competent));
}

INSTANTIATE_TEST_SUITE_P(Province, ProvinceChamber,
                         ::testing::Values(ChamberCase{"OT", "SS"}, ChamberCase{"OG", "NU"},
                                           ChamberCase{"VS", "CA"}, ChamberCase{"CI", "CA"},
                                           ChamberCase{"BT", "BA"}, ChamberCase{"MI", "MI"},
                                           ChamberCase{"FM", "FM"}, ChamberCase{"MB", "MB"}),
                         [](const ::testing::TestParamInfo<ChamberCase> &p) {
                             return std::string(p.param.sign);
                         });

// Only the municipalities that kept their old chamber differ from their province's: Budoni and
// San Teodoro (Olbia-Tempio) stay with Nuoro; Margherita di Savoia, San Ferdinando di Puglia and
// Trinitapoli (Barletta-Andria-Trani) with Foggia.
TEST(Territory, MunicipalitiesFollowTheirProvinceChamberButTheNamedOnes)
{
    const QStringList exceptions = queryTexts(QStringLiteral(
        "SELECT m.ComDesc || ' ' || p.PrvSigla || '>' || c.PrvSigla FROM Comuni m "
        "INNER JOIN Province p ON p.PrvIstat = m.PrvIstat INNER JOIN Province c ON c.PrvIstat = m.comCCIAA "
        "WHERE m.comCCIAA <> p.prvCCIAA ORDER BY m.ComDesc"));
    EXPECT_EQ(exceptions.join(QStringLiteral("; ")).toStdString(),
              "Budoni OT>NU; Margherita di Savoia BT>FG; San Ferdinando di Puglia BT>FG; San Teodoro OT>NU; "
              "Trinitapoli BT>FG");
}

// Codes copied from last year's database pass through `ComConv`: each leads to a municipality of
// today, and no code of today is converted away.
TEST(Territory, OldMunicipalityCodesLeadToCurrentOnes)
{
    const QStringList dangling = queryTexts(
        QStringLiteral("SELECT v.prvOld || '/' || v.comOld FROM ComConv v LEFT JOIN Comuni m "
                       "ON m.PrvIstat = v.prvNew AND m.ComIstat = v.comNew WHERE m.PrvIstat IS NULL"));
    EXPECT_TRUE(dangling.isEmpty()) << dangling.join(QStringLiteral(", ")).toStdString();
    const QStringList current =
        queryTexts(QStringLiteral("SELECT m.ComDesc FROM ComConv v INNER JOIN Comuni m ON m.PrvIstat = "
                                  "v.prvOld AND m.ComIstat = v.comOld"));
    EXPECT_TRUE(current.isEmpty()) << current.join(QStringLiteral(", ")).toStdString();
}

} // namespace
