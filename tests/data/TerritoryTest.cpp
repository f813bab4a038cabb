#include "CsvReader.h"
#include "RefDataSupport.h"
#include "TestPaths.h"

#include <QFile>

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

// The municipalities in force on 1 January 2015, in the 110 provinces of the time.
TEST(Territory, MunicipalitiesOfTheStartOf2015)
{
    EXPECT_EQ(queryTexts(QStringLiteral("SELECT count(*) FROM Comuni")).join(u','), QStringLiteral("8048"));
    EXPECT_EQ(queryTexts(QStringLiteral("SELECT count(*) FROM Province")).join(u','), QStringLiteral("110"));
}

// The picker discards typed characters above 127 and turns letters into capitals: every name is
// written with what can be typed, accents as an apostrophe.
TEST(Territory, NamesAreWrittenAsThePickerTypesThem)
{
    static const QRegularExpression typeable(QStringLiteral("^[A-Z][A-Z' -]*$"));
    for (const QString &name : queryTexts(QStringLiteral("SELECT ComDesc FROM Comuni")))
        EXPECT_TRUE(typeable.match(name).hasMatch()) << name.toStdString();
}

struct MunicipalityCase
{
    const char *name;
    const char *sign;
    int code; // province x 1000 + municipality; 0: absent
    const char *cap;
};

void PrintTo(const MunicipalityCase &c, std::ostream *os)
{
    *os << c.name;
}

class Municipality : public ::testing::TestWithParam<MunicipalityCase>
{};

TEST_P(Municipality, IsListedAsOfItsTime)
{
    const MunicipalityCase &c = GetParam();
    const QList<QList<Value>> rows =
        queryRows(QStringLiteral("SELECT c.PrvIstat * 1000 + c.ComIstat, p.PrvSigla, c.ComCap FROM Comuni c "
                                 "INNER JOIN Province p ON p.PrvIstat = c.PrvIstat WHERE c.ComDesc = ?"),
                  {Value(QString::fromLatin1(c.name))});
    if (c.code == 0) {
        EXPECT_TRUE(rows.isEmpty());
        return;
    }
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toLong(), c.code);
    EXPECT_EQ(textOf(rows[0][1]).toStdString(), c.sign);
    EXPECT_EQ(textOf(rows[0][2]).toStdString(), c.cap);
}

INSTANTIATE_TEST_SUITE_P(
    Comuni, Municipality,
    ::testing::Values(
        // merged into Corigliano-Rossano only in 2018
        MunicipalityCase{"ROSSANO", "CS", 78108, ""}, MunicipalityCase{"CORIGLIANO CALABRO", "CS", 78044, ""},
        MunicipalityCase{"CORIGLIANO-ROSSANO", "", 0, ""},
        // accents written as an apostrophe; a capital with several postcodes has its generic one
        MunicipalityCase{"FORLI'", "FC", 40012, "47100"}, MunicipalityCase{"CANTU'", "CO", 13041, "22063"},
        MunicipalityCase{"ROMA", "RM", 58091, "00100"},
        // created on 1 January 2015, and the towns it replaced
        MunicipalityCase{"PREDAIA", "TN", 22230, "38012"}, MunicipalityCase{"VERVO'", "", 0, ""},
        // merged on 30 January 2015, after the list's date; renamed on the same day
        MunicipalityCase{"PEREGO", "LC", 97066, ""}, MunicipalityCase{"LA VALLETTA BRIANZA", "", 0, ""},
        MunicipalityCase{"CASTELLINALDO", "CN", 4051, "12050"}),
    [](const ::testing::TestParamInfo<MunicipalityCase> &p) {
        std::string n;
        for (const char *c = p.param.name; *c; ++c)
            n += std::isalpha(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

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
              "BUDONI OT>NU; MARGHERITA DI SAVOIA BT>FG; SAN FERDINANDO DI PUGLIA BT>FG; SAN TEODORO OT>NU; "
              "TRINITAPOLI BT>FG");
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

// The codes in force on a day according to the archive of municipalities the list is built from.
QSet<int> codesInForce(const QString &day)
{
    QFile f(testPaths::source(QStringLiteral("data/anpr/ANPR_archivio_comuni.csv")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    CsvReader r(QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)));
    const QStringList h = r.readRecord();
    const int start = h.indexOf(QStringLiteral("DATAISTITUZIONE"));
    const int end = h.indexOf(QStringLiteral("DATACESSAZIONE"));
    const int code = h.indexOf(QStringLiteral("CODISTAT"));
    QSet<int> out;
    while (!r.atEnd()) {
        const QStringList rec = r.readRecord();
        if (rec.size() > code && rec.value(start) <= day && day <= rec.value(end))
            out.insert(rec[code].toInt());
    }
    return out;
}

// A declaration copied from last year's database keeps its municipality's code when it is still
// listed and passes through the conversion otherwise: each code of the lists of the end of 2013
// and of 2014 leads to a listed municipality.
TEST(Territory, CodesOfTheLastTwoYearsLeadToListedMunicipalities)
{
    QSet<int> listed;
    for (const QList<Value> &r : queryRows(QStringLiteral("SELECT PrvIstat * 1000 + ComIstat FROM Comuni")))
        listed.insert(r[0].toLong());
    QHash<int, int> conv;
    for (const QList<Value> &r :
         queryRows(QStringLiteral("SELECT prvOld * 1000 + comOld, prvNew * 1000 + comNew FROM ComConv")))
        conv.insert(r[0].toLong(), r[1].toLong());
    for (const char *day : {"2013-12-31", "2014-12-31"}) {
        const QSet<int> codes = codesInForce(QString::fromLatin1(day));
        ASSERT_GT(codes.size(), 8000) << day;
        int converted = 0;
        for (int code : codes) {
            if (listed.contains(code))
                continue;
            ++converted;
            EXPECT_TRUE(conv.contains(code)) << day << ": " << code << " neither listed nor converted";
            EXPECT_TRUE(listed.contains(conv.value(code)))
                << day << ": " << code << " -> " << conv.value(code);
        }
        EXPECT_GT(converted, 0) << day;
    }
}

struct ConversionCase
{
    const char *name;
    int from;
    int to;
};

void PrintTo(const ConversionCase &c, std::ostream *os)
{
    *os << c.name;
}

class Conversion : public ::testing::TestWithParam<ConversionCase>
{};

TEST_P(Conversion, LeadsToTheSuccessor)
{
    const ConversionCase &c = GetParam();
    const QStringList to = queryTexts(
        QStringLiteral("SELECT prvNew * 1000 + comNew FROM ComConv WHERE prvOld = ? AND comOld = ?"),
        {Value(c.from / 1000), Value(c.from % 1000)});
    EXPECT_EQ(to.join(u',').toStdString(), std::to_string(c.to));
}

INSTANTIATE_TEST_SUITE_P(
    ComConv, Conversion,
    ::testing::Values(
        // one municipality created that day in the province
        ConversionCase{"BazzanoToValsamoggia", 37004, 37061},
        // several created that day: the named successor
        ConversionCase{"VervoToPredaia", 22214, 22230}, ConversionCase{"DaoneToValdaone", 22072, 22232},
        ConversionCase{"CivennaToBellagio", 13070, 13250}, ConversionCase{"OldBellagioToNew", 13019, 13250},
        ConversionCase{"LariToCascianaTermeLari", 50017, 50040},
        // moved to a new province: the same town under its new code
        ConversionCase{"AgrateBrianzaToMonza", 15003, 108001},
        // merged in 2010
        ConversionCase{"BezzeccaToLedro", 22014, 22229}),
    [](const ::testing::TestParamInfo<ConversionCase> &p) { return std::string(p.param.name); });

} // namespace
