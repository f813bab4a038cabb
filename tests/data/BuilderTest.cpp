// The database builder on a small archive of municipalities and list of countries: which code
// converts to which, and the lists it refuses to build from.
#include "Connection.h"
#include "Recordset.h"
#include "TestPaths.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

QString fixture(const char *name)
{
    return name && *name
               ? testPaths::source(QStringLiteral("tests/fixtures/builder/")) + QString::fromLatin1(name)
               : QString();
}

struct BuildCase
{
    const char *name;
    const char *successors; // file of named successors, or ""
    const char *shortNames; // file of short country names, or ""
    const char *error;      // what the builder says when it refuses, or nullptr
};

void PrintTo(const BuildCase &c, std::ostream *os)
{
    *os << c.name;
}

class Builder : public ::testing::TestWithParam<BuildCase>
{
protected:
    // Runs the builder; answers its exit code and puts what it wrote on stderr into `err`.
    int build(const BuildCase &c, QString *err)
    {
        QStringList args{QStringLiteral("--schema"),
                         testPaths::source(QStringLiteral("data/schema.sql")),
                         QStringLiteral("--out"),
                         m_out,
                         QStringLiteral("--municipalities"),
                         fixture("archive.csv"),
                         QStringLiteral("--on"),
                         QStringLiteral("2015-01-01"),
                         QStringLiteral("--since"),
                         QStringLiteral("1995-01-01"),
                         QStringLiteral("--provinces"),
                         fixture("provinces.csv"),
                         QStringLiteral("--countries"),
                         fixture("countries.csv")};
        if (*c.successors)
            args << QStringLiteral("--successors") << fixture(c.successors);
        if (*c.shortNames)
            args << QStringLiteral("--short-names") << fixture(c.shortNames);
        QProcess p;
        p.start(testPaths::dbBuilder(), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
    QStringList rows(const QString &sql)
    {
        Connection cnn;
        cnn.open(m_out, Connection::Mode::ReadOnly);
        Recordset rs;
        rs.open(sql, cnn, Recordset::LockType::ReadOnly);
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << rs.field(0).toString();
        return out;
    }

    QTemporaryDir m_dir;
    QString m_out = m_dir.filePath(QStringLiteral("built.db"));
};

TEST_P(Builder, BuildsOrSaysWhy)
{
    const BuildCase &c = GetParam();
    QString err;
    const int code = build(c, &err);
    if (c.error) {
        EXPECT_NE(code, 0);
        EXPECT_TRUE(err.contains(QString::fromLatin1(c.error))) << err.toStdString();
        EXPECT_FALSE(QFile::exists(m_out)) << "a refused build leaves no database";
        return;
    }
    ASSERT_EQ(code, 0) << err.toStdString();
    // in force on the day, by their transliterated names
    EXPECT_EQ(rows(QStringLiteral("SELECT PrvIstat || '/' || ComIstat || ' ' || ComDesc FROM Comuni "
                                  "ORDER BY PrvIstat, ComIstat")),
              (QStringList{QStringLiteral("1/3 GAMMA"), QStringLiteral("1/10 ALFABETA"),
                           QStringLiteral("1/11 NUOVO"), QStringLiteral("1/12 FORLI'"),
                           QStringLiteral("3/1 DELTA")}));
    // merged (one successor, or the named one of several), merged twice, moved to another
    // province; a code that ceased before the cut-off stays out
    EXPECT_EQ(rows(QStringLiteral("SELECT prvOld || '/' || comOld || '>' || prvNew || '/' || comNew "
                                  "FROM ComConv ORDER BY prvOld, comOld")),
              (QStringList{QStringLiteral("1/1>1/10"), QStringLiteral("1/2>1/10"), QStringLiteral("1/4>1/11"),
                           QStringLiteral("1/5>1/11"), QStringLiteral("2/1>3/1")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT nazID || ' ' || nazDesc FROM Nazioni ORDER BY nazID")),
              (QStringList{QStringLiteral("215 FRANCIA"), QStringLiteral("314 REP. POP. CINESE")}));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Builder,
    ::testing::Values(BuildCase{"Complete", "successors.csv", "short-names.csv", nullptr},
                      BuildCase{"SeveralCreatedThatDay", "", "short-names.csv",
                                "001001 ALFA (ended 2013-12-31): no single successor"},
                      BuildCase{"SuccessorNamedWhereNotNeeded", "successors-extra.csv", "short-names.csv",
                                "002001: successor given but not needed"},
                      BuildCase{"CountryNameTooLong", "successors.csv", "", "longer than 20 characters"},
                      BuildCase{"ShortNameOfAnotherCountry", "successors.csv", "short-names-clash.csv",
                                "name used twice"}),
    [](const ::testing::TestParamInfo<BuildCase> &p) { return std::string(p.param.name); });

} // namespace
