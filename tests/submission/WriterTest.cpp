/*
 * Exercises the exporter that turns declarations from the test database into a submission file of
 * fixed-width records, checking both its bytes and how it fails. A run goes in a fixed order:
 * startExport on a device or a path, addDichiarazione for each id, then endExport, whose argument
 * is true to abort; an export to a path also needs chiudiFile before the file appears. The fixture
 * supplies the database, the 2014 export helpers and a clock with a known time, so stamps and
 * golden bytes can be compared exactly. Two buffer subclasses stand in for the target, one to
 * provoke a write error and one to count accesses.
 */
#include "SubmissionFixture.h"

#include "Recordset.h"
#include "SubmissionLayout.h"

#include <QDir>
#include <QFileInfo>

namespace {

// An in-memory device that runs out of space. The limit applies to the end position of a write and
// not to the total written, so rewriting bytes near the start still works after later ones were
// refused.
class FailingDevice : public QBuffer
{
public:
    explicit FailingDevice(qint64 limit) : m_limit(limit) {}

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        // The write is refused whole, before any byte is stored: at position 0 with a limit of
        // 100, a write of 100 bytes passes and one of 101 fails. The text set here is what the
        // last test looks for in the writer's lastError.
        if (pos() + len > m_limit) {
            setErrorString(QStringLiteral("Spazio esaurito sul dispositivo"));
            return -1;
        }
        return QBuffer::writeData(data, len);
    }

private:
    qint64 m_limit;
};

// A buffer that counts the writes it takes and the moves of its position.
class ContaScritture : public QBuffer
{
public:
    int scritture = 0;
    int spostamenti = 0;

    bool seek(qint64 pos) override
    {
        ++spostamenti;
        return QBuffer::seek(pos);
    }

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        ++scritture;
        return QBuffer::writeData(data, len);
    }
};

} // namespace

using WriterTest = SubmissionFixture;

TEST_F(WriterTest, GoldenFileOfTwoDeclarations)
{
    riempiDichiarazione();
    const QByteArray file = esporta({5, 7});
    EXPECT_TRUE(confrontaGolden(QStringLiteral("due-dichiarazioni.000"), file));
    // the fuzzer of the file's reader starts from the same bytes, renewed with them
    EXPECT_TRUE(golden::confrontaNelCheckout(QStringLiteral("fuzz/corpus/submission/due-dichiarazioni.000"),
                                             file, &campoAllaColonna));
}

// A declaration's records reach the device in one write, with their reserved lines (AB, the cards)
// already filled: the device is never moved back inside a declaration; the header alone is written
// over at the end. The bytes are those of the golden file.
TEST_F(WriterTest, ADeclarationReachesTheDeviceInOneWrite)
{
    riempiDichiarazione();
    ContaScritture device;
    device.open(QIODevice::ReadWrite);
    expClass exp(m_cnn, 2014, &SubmissionFixture::clock);
    ASSERT_TRUE(exp.startExport(&device));
    for (qint32 id : {5, 7}) {
        // Zeroed for each declaration, so what startExport wrote is not counted; the header
        // rewrite in endExport comes after the last check.
        device.scritture = device.spostamenti = 0;
        ASSERT_TRUE(exp.addDichiarazione(id)) << exp.lastError().toStdString();
        EXPECT_EQ(device.scritture, 1) << id;
        EXPECT_EQ(device.spostamenti, 0) << id;
    }
    ASSERT_TRUE(exp.endExport(false));
    EXPECT_TRUE(confrontaGolden(QStringLiteral("due-dichiarazioni.000"), device.data()));
}

TEST_F(WriterTest, EveryLineHasTheLengthOfItsTypeAndEndsWithCrLf)
{
    riempiDichiarazione();
    const QByteArray written = esporta({5, 6, 7});
    ASSERT_TRUE(written.endsWith("\r\n"));
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(written.count("\r\n"), written.count('\n'));
    const QList<QByteArray> lines = righe(written);
    for (const QByteArray &line : lines) {
        // The first two characters of a line are its record type and select the layout. An unknown
        // type must stop the test here, since the length is read through this pointer next.
        const submission::RecordLayout *r = submission::recordLayout(line.left(2));
        ASSERT_NE(r, nullptr) << line.constData();
        EXPECT_EQ(line.size(), r->length) << line.left(2).constData();
    }
    // the header counts every line after it
    EXPECT_EQ(lines.first().mid(30, 8).toInt(), lines.size() - 1);
}

TEST_F(WriterTest, AnEmptyExportIsAHeaderWithZeroCounts)
{
    const QList<QByteArray> lines = righe(esporta({}));
    ASSERT_EQ(lines.size(), 1);
    // Offsets in the header: eight digits and a separator at 30 to 38, then 28 counts of five
    // digits and a separator, 28 * 6 = 168 characters, at 39 to 206.
    EXPECT_EQ(lines[0].mid(30, 9), "00000000;");
    EXPECT_EQ(lines[0].mid(39, 168), QByteArray("00000;").repeated(28));
    EXPECT_EQ(lines[0].mid(213, 17), "BNCLRA70A41F205X;");
}

TEST_F(WriterTest, AbortedExportLeavesTheHeaderBlank)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    expClass exp(m_cnn, 2014, &SubmissionFixture::clock);
    ASSERT_TRUE(exp.startExport(&buffer));
    EXPECT_TRUE(exp.addDichiarazione(5));
    EXPECT_TRUE(exp.addDichiarazione(7));
    exp.endExport(true);
    // The first line stays 482 spaces plus CR LF, 484 bytes, even though two declarations were
    // accepted: its values are filled in only when the export ends without abort.
    EXPECT_EQ(buffer.data().left(484), QByteArray(482, ' ') + "\r\n");
}

TEST_F(WriterTest, StampsOfLongAndShortIds)
{
    exec(QStringLiteral(
        "INSERT INTO SezAnag (saID, codFisc, ragSoc) VALUES (12, 'AAA', 'A'), (1234, 'BBB', 'B')"));
    const QList<QByteArray> lines = righe(esporta({12, 1234}));
    // The field is 15 characters wide: the id padded to at least three digits, followed by the
    // stamp 150207140309. 012 plus the 12 digits fits exactly; 1234 would make 16, so the stamp
    // loses its last digit.
    EXPECT_EQ(lines[1].mid(25, 15), "012150207140309");
    EXPECT_EQ(lines[3].mid(25, 15), "123415020714030");
    EXPECT_EQ(lines[1].left(25), "AA;2014;AAA             ;");
}

TEST_F(WriterTest, AValueThatDoesNotFitRefusesTheExportNamingTheDeclaration)
{
    struct Case
    {
        const char *what;
        const char *sql;
        // Column name that the error message must contain.
        const char *field;
    };
    const Case cases[] = {
        {"negative employees", "UPDATE SezAnag SET Addetti = -3 WHERE saID = 5", "Addetti"},
        {"ten-digit REA", "UPDATE SezAnag SET REA = 1234567890 WHERE saID = 5", "REA"},
        {"quantity of ten million",
         "INSERT INTO SezRif (saID, rifCod, qtaProd, umiProd) VALUES (5, '150101', 10000000, 2)", "qtaProd"},
        {"plant type of three digits",
         "INSERT INTO ModRif (rifID, tipoMod, Privati, qtaDep) SELECT rifID, {MG}, 100, 1 FROM SezRif WHERE "
         "saID = 5",
         "Privati"}};
    for (const Case &c : cases) {
        // Each case starts from a fresh setup; otherwise the -3 left by the first case would be
        // what the second one fails on.
        m_cnn.close();
        SetUp();
        // The last case inserts by selecting from SezRif, and with no row for declaration 5 it
        // would insert nothing and leave the export valid.
        exec(QStringLiteral("INSERT INTO SezRif (saID, rifCod) VALUES (5, '020101')"));
        exec(conTipiModulo(QString::fromUtf8(c.sql)));
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        expClass exp(m_cnn, 2014, &SubmissionFixture::clock);
        ASSERT_TRUE(exp.startExport(&buffer));
        // Declaration 7 is accepted here and refused after the failure on 5, which shows that the
        // refusal comes from the writer's state and not from the data of 7.
        EXPECT_TRUE(exp.addDichiarazione(7));
        EXPECT_FALSE(exp.addDichiarazione(5)) << c.what;
        EXPECT_TRUE(exp.lastError().contains(QStringLiteral("ROSSI & FIGLI SRL"))) << c.what;
        EXPECT_TRUE(exp.lastError().contains(QString::fromLatin1(c.field))) << exp.lastError().toStdString();
        // a failed writer writes nothing more
        EXPECT_FALSE(exp.addDichiarazione(7));
        EXPECT_FALSE(exp.endExport(false));
    }
}

TEST_F(WriterTest, AMissingSenderRefusesTheExportBeforeAnythingIsWritten)
{
    for (const char *sql : {"DELETE FROM Setup", "UPDATE Setup SET comIstat = 999"}) {
        m_cnn.close();
        SetUp();
        exec(QString::fromLatin1(sql));
        const QString path = m_dir.filePath(QStringLiteral("Vek2014.000"));
        expClass exp(m_cnn, 2014, &SubmissionFixture::clock);
        EXPECT_FALSE(exp.startExport(path)) << sql;
        EXPECT_TRUE(exp.lastError().contains(QStringLiteral("dati dell'utente")));
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(WriterTest, FileIsInPlaceOnlyAfterItIsClosed)
{
    const QString path = m_dir.filePath(QStringLiteral("Vek2014.000"));
    {
        expClass exp(m_cnn, 2014, &SubmissionFixture::clock);
        ASSERT_TRUE(exp.startExport(path));
        EXPECT_TRUE(exp.addDichiarazione(5));
        EXPECT_TRUE(exp.endExport(false));
        // endExport completes the content, but the target name must stay free until chiudiFile.
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(exp.chiudiFile()) << exp.lastError().toStdString();
    }
    // The header of 484 bytes plus the 340 and 259 bytes of declaration 5, line ends included.
    EXPECT_EQ(QFileInfo(path).size(), 484 + 340 + 259);
    {
        // a writer released or aborted midway leaves the earlier file untouched
        expClass exp(m_cnn, 2014, &SubmissionFixture::clock);
        ASSERT_TRUE(exp.startExport(path));
        EXPECT_TRUE(exp.addDichiarazione(7));
        // Aborted without chiudiFile; the closing brace then destroys the writer, so the size
        // below is read after its cleanup.
        EXPECT_TRUE(exp.endExport(true));
    }
    EXPECT_EQ(QFileInfo(path).size(), 484 + 340 + 259);
}

// A submission file written on a full disk: whether the failure shows while the records are
// written or when the file is closed, the export is never reported as done, the cause is said and
// the earlier file stays whole.
TEST_F(WriterTest, AFullDiskKeepsTheEarlierFileAndSaysTheCause)
{
    FullDisk disk;
    if (!disk.ready())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString path = disk.path(QStringLiteral("Vek2014.000"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Written before the disk is filled, as there would be no room for it afterwards.
    old.write("earlier export\r\n");
    old.close();
    disk.fill();
    expClass exp(m_cnn, 2014, &SubmissionFixture::clock);
    ASSERT_TRUE(exp.startExport(path));
    // The chain stops at the first step that fails, so the test holds whichever of the three
    // notices the full disk.
    const bool done = exp.addDichiarazione(5) && exp.endExport(false) && exp.chiudiFile();
    EXPECT_FALSE(done);
    if (!done)
        exp.endExport(true);
    // Checked after the abort, which must not erase the cause. The first letter is left out so
    // that both "Disco" and "disco" match.
    EXPECT_TRUE(exp.lastError().contains(QStringLiteral("isco è pieno."))) << exp.lastError().toStdString();
    EXPECT_TRUE(exp.lastError().contains(path)) << exp.lastError().toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("earlier export\r\n"));
}

TEST_F(WriterTest, OpeningFailsInAFolderThatDoesNotExist)
{
    const QString path = m_dir.filePath(QStringLiteral("manca/Vek2014.000"));
    expClass exp(m_cnn, 2014, &SubmissionFixture::clock);
    EXPECT_FALSE(exp.startExport(path));
    EXPECT_TRUE(exp.lastError().startsWith(QStringLiteral("Errore apertura file di esportazione: ") +
                                           QDir::toNativeSeparators(path) + QStringLiteral("\r\n")));
    // A writer whose start failed must not report success at the end either.
    EXPECT_FALSE(exp.endExport(false));
}

TEST_F(WriterTest, AFailingDeviceIsReportedAndNeverSuccess)
{
    riempiDichiarazione();
    // With 100 the 484-byte header cannot fit; 2000 leaves room for it, so the error comes later
    // in the export.
    for (const qint64 limit : {100, 2000}) {
        FailingDevice device(limit);
        device.open(QIODevice::ReadWrite);
        expClass exp(m_cnn, 2014, &SubmissionFixture::clock);
        const bool started = exp.startExport(&device);
        const bool added = started && exp.addDichiarazione(5);
        EXPECT_FALSE(started && added && exp.endExport(false)) << limit;
        EXPECT_TRUE(exp.lastError().contains(QStringLiteral("Spazio esaurito")))
            << exp.lastError().toStdString();
    }
}
