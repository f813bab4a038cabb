#include "IniFile.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.filePath(QStringLiteral("vek2015.ini")); }
    void writeRaw(const QByteArray &content)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray readRaw()
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, MissingFileGivesDefaults)
{
    IniFile ini(path());
    EXPECT_EQ(ini.read(QStringLiteral("Vek"), QStringLiteral("Box"), QStringLiteral("Vek 2015")),
              QStringLiteral("Vek 2015"));
    EXPECT_EQ(ini.readInt(QStringLiteral("Vek"), QStringLiteral("Sa1ID")), 0);
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniFileTest, DefaultOnlyForMissingKey)
{
    writeRaw("[Vek]\r\nBox=\r\nSa1ID=57\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.read(QStringLiteral("Vek"), QStringLiteral("Box"), QStringLiteral("Vek 2015")), QString());
    EXPECT_EQ(ini.read(QStringLiteral("Vek"), QStringLiteral("Missing"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ini.read(QStringLiteral("Other"), QStringLiteral("Box"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(IniFileTest, SectionsAndKeysIgnoreCase)
{
    writeRaw("[path]\r\nvek2014 = C:/dati/Vek2015.db \r\n[Vek]\r\nSA1ID=12\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.read(QStringLiteral("PATH"), QStringLiteral("Vek2014")),
              QStringLiteral("C:/dati/Vek2015.db"));
    EXPECT_EQ(ini.readInt(QStringLiteral("vek"), QStringLiteral("Sa1ID")), 12);
}

TEST_F(IniFileTest, IntegersReadTheLeadingNumber)
{
    writeRaw("[Vek]\nA=57abc\nB=abc\nC=-3\nD=\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readInt(QStringLiteral("Vek"), QStringLiteral("A")), 57);
    EXPECT_EQ(ini.readInt(QStringLiteral("Vek"), QStringLiteral("B")), 0);
    EXPECT_EQ(ini.readInt(QStringLiteral("Vek"), QStringLiteral("C")), -3);
    EXPECT_EQ(ini.readInt(QStringLiteral("Vek"), QStringLiteral("D")), 0);
    EXPECT_EQ(ini.readInt(QStringLiteral("Vek"), QStringLiteral("Z"), 9), 9);
}

TEST_F(IniFileTest, LongValuesAreCutTo254)
{
    writeRaw("[Vek]\nLong=" + QByteArray(300, 'x') + "\n");
    EXPECT_EQ(IniFile(path()).read(QStringLiteral("Vek"), QStringLiteral("Long")).size(), 254);
}

// A line far longer than any the program writes (a path) is garbage: the reader keeps no more of it
// than its bound and goes on, so its key reads as missing and the lines after it read as usual, in
// bounded memory. A write keeps every other line and leaves the garbage out.
TEST_F(IniFileTest, AHugeLineIsSkippedInBoundedMemory)
{
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Vek]\r\nSa1ID=5\r\nBox=Vek ");
        // 200 MB on the line of the key, as a hole in the file that takes no room on the disk
        ASSERT_TRUE(f.resize(f.size() + 200 * 1024 * 1024));
        ASSERT_TRUE(f.seek(f.size()));
        f.write("\r\nRifID=7\r\n[PATH]\r\nVek2014=/dati/Vek2015.db\r\n");
    }
    const int esito = inMemoriaLimitata(48 * 1024, [this]() {
        IniFile ini(path());
        if (ini.read(QStringLiteral("Vek"), QStringLiteral("Box"), QStringLiteral("Vek 2015")) !=
            QLatin1String("Vek 2015"))
            return 1;
        if (ini.readInt(QStringLiteral("Vek"), QStringLiteral("Sa1ID")) != 5 ||
            ini.readInt(QStringLiteral("Vek"), QStringLiteral("RifID")) != 7)
            return 2;
        if (ini.read(QStringLiteral("PATH"), QStringLiteral("Vek2014")) != QLatin1String("/dati/Vek2015.db"))
            return 3;
        return ini.write(QStringLiteral("Vek"), QStringLiteral("IntID"), QStringLiteral("3")) ? 0 : 5;
    });
    if (esito == 77)
        GTEST_SKIP() << "the memory of a child process cannot be limited or measured here";
    ASSERT_EQ(esito, 0) << "1: the huge value was read, 2 and 3: the lines after it were not, 4 or more: "
                           "memory above the limit, 5: the write failed";
    EXPECT_EQ(readRaw(), QByteArray("[Vek]\r\nSa1ID=5\r\nRifID=7\r\nIntID=3\r\n[PATH]\r\n"
                                    "Vek2014=/dati/Vek2015.db\r\n"));
}

// A line within the bound is read whole, its value cut to 254 characters as always.
TEST_F(IniFileTest, ALongLineWithinTheBoundIsRead)
{
    writeRaw("[Vek]\nBox=" + QByteArray(60000, 'x') + "\nSa1ID=5\n");
    IniFile ini(path());
    EXPECT_EQ(ini.read(QStringLiteral("Vek"), QStringLiteral("Box")), QString(254, u'x'));
    EXPECT_EQ(ini.readInt(QStringLiteral("Vek"), QStringLiteral("Sa1ID")), 5);
}

TEST_F(IniFileTest, WriteCreatesFileSectionAndKeyAndIsSeenAtOnce)
{
    IniFile ini(path());
    EXPECT_TRUE(
        ini.write(QStringLiteral("PATH"), QStringLiteral("Vek2014"), QStringLiteral("/dati/Vek2015.db")));
    EXPECT_EQ(ini.read(QStringLiteral("Path"), QStringLiteral("VEK2014")),
              QStringLiteral("/dati/Vek2015.db"));
    ini.write(QStringLiteral("Vek"), QStringLiteral("Sa1ID"), QStringLiteral("57"));
    ini.write(QStringLiteral("vek"), QStringLiteral("RifID"), QStringLiteral("0"));
    ini.write(QStringLiteral("VEK"), QStringLiteral("sa1id"), QStringLiteral("58"));
    EXPECT_EQ(readRaw(),
              QByteArray("[PATH]\r\nVek2014=/dati/Vek2015.db\r\n[Vek]\r\nSa1ID=58\r\nRifID=0\r\n"));
}

TEST_F(IniFileTest, WriteKeepsOtherLinesAndLineEnds)
{
    writeRaw("; settings\n[Vek]\nBox=Mia\n\n[PATH]\nVek2014=a\n");
    IniFile ini(path());
    ini.write(QStringLiteral("Vek"), QStringLiteral("Sa1ID"), QStringLiteral("3"));
    EXPECT_EQ(readRaw(), QByteArray("; settings\n[Vek]\nBox=Mia\nSa1ID=3\n\n[PATH]\nVek2014=a\n"));
}

TEST_F(IniFileTest, TextIsWindows1252)
{
    IniFile ini(path());
    ini.write(QStringLiteral("Vek"), QStringLiteral("Box"), QString::fromUtf8("Società €"));
    EXPECT_EQ(readRaw(), QByteArray("[Vek]\r\nBox=Societ\xE0 \x80\r\n"));
    EXPECT_EQ(ini.read(QStringLiteral("Vek"), QStringLiteral("Box")), QString::fromUtf8("Società €"));
}

TEST_F(IniFileTest, WriteIntoUnwritablePlaceReportsFalse)
{
    IniFile ini(m_dir.filePath(QStringLiteral("no/such/folder/vek.ini")));
    EXPECT_FALSE(ini.write(QStringLiteral("Vek"), QStringLiteral("Sa1ID"), QStringLiteral("1")));
}

TEST_F(IniFileTest, NumbersBeyond32BitsReadAsTheDefault)
{
    writeRaw("[Vek]\nBig=2147483648\nHuge=99999999999999999999\nLow=-2147483649\nMax=2147483647\n"
             "Min=-2147483648\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readInt(QStringLiteral("Vek"), QStringLiteral("Big"), 7), 7);
    EXPECT_EQ(ini.readInt(QStringLiteral("Vek"), QStringLiteral("Huge")), 0);
    EXPECT_EQ(ini.readInt(QStringLiteral("Vek"), QStringLiteral("Low"), 7), 7);
    EXPECT_EQ(ini.readInt(QStringLiteral("Vek"), QStringLiteral("Max")), 2147483647);
    EXPECT_EQ(ini.readInt(QStringLiteral("Vek"), QStringLiteral("Min")), -2147483647 - 1);
}

TEST_F(IniFileTest, ByteOrderMarkDoesNotHideTheFirstSection)
{
    writeRaw("\xEF\xBB\xBF[PATH]\r\nVek2014=/dati/Societ\xC3\xA0/Vek2015.db\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.read(QStringLiteral("PATH"), QStringLiteral("Vek2014")),
              QString::fromUtf8("/dati/Società/Vek2015.db"));
    // written back in the file's own encoding, mark kept, the first section not doubled
    EXPECT_TRUE(ini.write(QStringLiteral("PATH"), QStringLiteral("Vek2013"), QString::fromUtf8("/è")));
    EXPECT_EQ(readRaw(), QByteArray("\xEF\xBB\xBF[PATH]\r\nVek2014=/dati/Societ\xC3\xA0/Vek2015.db\r\n"
                                    "Vek2013=/\xC3\xA8\r\n"));
}

// Every value the file can hold comes back as it was written: an equals sign, a semicolon and a
// bracket inside it, blanks at both ends, quotes around it, letters of the code page, nothing at all,
// a path as long as a value may be. Blanks at the ends and quotes around are kept by writing the value
// between quotes, which the reading takes off as it always did.
TEST_F(IniFileTest, EveryValueTheFileCanHoldIsReadBackAsWritten)
{
    writeRaw("[Vek]\r\nSa1ID=1\r\n");
    IniFile ini(path());
    QString lungo = QStringLiteral("/dati/");
    while (lungo.size() < IniFile::MaxValueLength)
        lungo += QStringLiteral("cartella/");
    lungo = lungo.left(IniFile::MaxValueLength - 10) + QStringLiteral("Vek2015.db");
    ASSERT_EQ(lungo.size(), IniFile::MaxValueLength);
    const QString valori[] = {
        QStringLiteral("a=b=c"),
        QStringLiteral("; non un commento"),
        QStringLiteral("[PATH]"),
        QStringLiteral("x;y[z]=w"),
        QStringLiteral("  due spazi  "),
        QStringLiteral(" /dati/Vek 2015.db "),
        QStringLiteral("\tcon tabulazione"),
        QStringLiteral("\"tra virgolette\""),
        QStringLiteral("'tra apici'"),
        QStringLiteral("\"aperte"),
        QStringLiteral("\""),
        QString::fromUtf8("/dati/Società/PERÙ € Œ/Vek2015.db"),
        QString(),
        QStringLiteral(" "),
        lungo,
        QStringLiteral("  ") + lungo.left(IniFile::MaxValueLength - 4) + QStringLiteral("  "),
    };
    int n = 0;
    for (const QString &v : valori) {
        const QString chiave = QStringLiteral("Chiave%1").arg(++n);
        QString errore;
        EXPECT_TRUE(ini.write(QStringLiteral("Vek"), chiave, v, &errore)) << v.toStdString();
        EXPECT_EQ(ini.read(QStringLiteral("Vek"), chiave, QStringLiteral("assente")).toStdString(),
                  v.toStdString());
    }
    // each value read again after all were written: no line took another's place
    n = 0;
    for (const QString &v : valori)
        EXPECT_EQ(ini.read(QStringLiteral("Vek"), QStringLiteral("Chiave%1").arg(++n)).toStdString(),
                  v.toStdString());
    EXPECT_EQ(ini.readInt(QStringLiteral("Vek"), QStringLiteral("Sa1ID")), 1);
}

// A value the file would give back otherwise is not written: a letter the code page does not have
// (it would come back as "?"), a value longer than a reading gives back. The file stays as it was and
// the refusal says why. A file the user saved in UTF-8 (with its mark) takes every letter.
TEST_F(IniFileTest, AValueThatWouldComeBackOtherwiseIsRefusedSayingWhy)
{
    writeRaw("[Vek]\r\nSa1ID=1\r\n");
    IniFile ini(path());
    const struct
    {
        QString valore;
        const char *causa;
    } casi[] = {
        {QString::fromUtf8("/home/łukasz/Vek2015.db"), "ł"},
        {QString::fromUtf8("/dati/数据/Vek2015.db"), "数"},
        {QString(IniFile::MaxValueLength + 1, u'x'), "254"},
    };
    for (const auto &c : casi) {
        QString errore;
        EXPECT_FALSE(ini.write(QStringLiteral("PATH"), QStringLiteral("Vek2014"), c.valore, &errore));
        EXPECT_TRUE(errore.contains(QString::fromUtf8(c.causa))) << errore.toStdString();
        EXPECT_EQ(readRaw(), QByteArray("[Vek]\r\nSa1ID=1\r\n"));
    }
    writeRaw("\xEF\xBB\xBF[Vek]\r\nSa1ID=1\r\n");
    EXPECT_TRUE(ini.write(QStringLiteral("PATH"), QStringLiteral("Vek2014"), casi[0].valore));
    EXPECT_EQ(ini.read(QStringLiteral("PATH"), QStringLiteral("Vek2014")), casi[0].valore);
}

// A name or value that would break out of its line is refused and the file is left as it was.
TEST_F(IniFileTest, LineBreaksCannotInjectSectionsOrKeys)
{
    writeRaw("[Vek]\r\nSa1ID=1\r\n");
    IniFile ini(path());
    const struct
    {
        const char *section, *key, *value;
    } cases[] = {
        {"Vek", "Box", "x\r\n[PATH]\r\nVek2014=/altro.db"},
        {"Vek", "Box", "x\nSa1ID=99"},
        {"Vek", "Box", "x\rSa1ID=99"},
        {"Vek", "Box\nSa1ID", "99"},
        {"Vek", "Sa1ID=9", "1"},
        {"Vek]\n[PATH", "Vek2014", "/altro.db"},
        {"Vek", "", "1"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(
            ini.write(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value)))
            << c.key << " " << c.value;
        EXPECT_EQ(readRaw(), QByteArray("[Vek]\r\nSa1ID=1\r\n"));
    }
    EXPECT_EQ(ini.read(QStringLiteral("PATH"), QStringLiteral("Vek2014"), QStringLiteral("none")),
              QStringLiteral("none"));
}

// A settings file that cannot be written says why, in Italian, with its path: a folder that does
// not exist, a folder the user may not write into.
TEST(IniFileCauses, AFailedWriteSaysTheCause)
{
    VEK_RUN_WITHOUT_ROOT();
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("manca/vek2015.ini"));
    QString error;
    EXPECT_FALSE(
        IniFile(missing).write(QStringLiteral("Vek"), QStringLiteral("Sa1ID"), QStringLiteral("1"), &error));
    EXPECT_EQ(error,
              QStringLiteral("Impossibile scrivere il file '%1': la cartella non esiste.").arg(missing));

    const QString locked = dir.filePath(QStringLiteral("vek2015.ini"));
    ASSERT_TRUE(IniFile(locked).write(QStringLiteral("Vek"), QStringLiteral("Sa1ID"), QStringLiteral("1")));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(
        IniFile(locked).write(QStringLiteral("Vek"), QStringLiteral("Sa1ID"), QStringLiteral("2"), &error));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(error, QStringLiteral("Impossibile scrivere il file '%1': accesso negato.").arg(locked));
    EXPECT_EQ(IniFile(locked).read(QStringLiteral("Vek"), QStringLiteral("Sa1ID")), QStringLiteral("1"));
}

// On a full disk the settings file is not replaced by an empty one: the earlier file stays and the
// cause is said.
TEST(IniFileFullDisk, AFailedWriteKeepsTheEarlierFileAndSaysTheCause)
{
    FullDisk disk;
    if (!disk.ready())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString path = disk.path(QStringLiteral("vek2015.ini"));
    IniFile ini(path);
    ASSERT_TRUE(ini.write(QStringLiteral("Archivi"), QStringLiteral("Vek"), QStringLiteral("/a/Vek2015.db")));
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray earlier = before.readAll();
    before.close();
    disk.fill();
    QString error;
    EXPECT_FALSE(
        ini.write(QStringLiteral("Archivi"), QStringLiteral("Vek"), QStringLiteral("/b/Vek2015.db"), &error));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), earlier);
    EXPECT_EQ(error, QStringLiteral("Impossibile scrivere il file '%1': il disco è pieno.").arg(path));
    EXPECT_EQ(QDir(disk.path(QString())).entryList(QDir::Files), QStringList{QStringLiteral("vek2015.ini")})
        << "no temporary file left behind";
}

} // namespace
