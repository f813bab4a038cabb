/*
 * Checks `VerificaFile`, which accepts or refuses a whole export file, and `RigheFile`, which cuts
 * a device into lines. Most tests take the golden lines, change them, join them again and verify
 * the bytes from a buffer, then compare the outcome's code and line and, in some, the field and
 * the message. A change that adds or removes records is followed by `rifaiTestata` where the
 * header has to agree again, so that the refusal comes from the change itself. The rest covers
 * line splitting, a device that fails while reading, and a huge file verified in a child process
 * under a memory limit.
 */
#include "FileDiProva.h"
#include "LetturaRecord.h"
#include "SubmissionLayout.h"
#include "TestSupport.h"
#include "VerificaFile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using submission::VerificaFile;

namespace {

using fileDiProva::record;
using fileDiProva::rifaiTestata;
using fileDiProva::unisci;

QList<QByteArray> righeGolden()
{
    // A fresh list for each caller, which may change it freely.
    return fileDiProva::righe();
}

// `bytes` is taken by value because QBuffer works on the array it is given and needs one that
// lives as long as it does. `anno` is the year the declarations must carry; a record of 2013 is
// refused against the default.
VerificaFile::Esito verifica(QByteArray bytes, qint32 anno = 2014)
{
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    return VerificaFile(anno).verifica(b);
}

} // namespace

TEST(VerifyTest, AFileOfTheWriterIsAcceptedWithItsDeclarations)
{
    QList<QByteArray> lines = righeGolden();
    const VerificaFile::Esito e = verifica(unisci(lines));
    EXPECT_TRUE(e.accettato) << e.codice << " " << e.riga;
    EXPECT_EQ(e.dichiarazioni, 2);
    // The header is a line but not a record: the 21 golden lines hold 20 records.
    EXPECT_EQ(e.totale, lines.size() - 1);
    EXPECT_FALSE(e.controlloDiverso);
}

TEST(VerifyTest, AControlCodeThatDoesNotMatchOnlyWarns)
{
    QList<QByteArray> lines = righeGolden();
    // The digit changes whatever it was, a 9 into 8 and anything else into 9, so the test does not
    // depend on the time in the golden file. The counts stay right, which leaves the control code
    // as the sole difference.
    lines[0][29] = lines[0][29] == '9' ? '8' : '9'; // a second of the export time
    const VerificaFile::Esito e = verifica(unisci(lines));
    EXPECT_TRUE(e.accettato);
    EXPECT_TRUE(e.controlloDiverso);
}

TEST(VerifyTest, EachMalformedFileGivesItsCodeAndLine)
{
    const QList<QByteArray> golden = righeGolden();
    const int ultima = golden.size(); // the line number of the last record
    // line indexes of the golden file: 1 AA, 2 AB, 3 and 4 BA, 5-8 BB, 9 BC, 10-13 BD and BE, 14 MA,
    // 15 DA, 16-18 DB, 19 AA, 20 AB
    int primoDA = 0;
    // Gives 15 with the golden file described above.
    for (int i = 0; i < golden.size(); ++i)
        if (golden[i].startsWith("DA")) {
            primoDA = i;
            break;
        }
    struct Case
    {
        const char *what;
        // Changes a copy of the golden lines in place, header included.
        std::function<void(QList<QByteArray> &)> cambia;
        // Left false where the header must disagree with the records, or where the change leaves
        // the counts as they were.
        bool rifai; // the header counts follow the change
        // A code of 0 is a refusal too: in this table it stands for fewer or more records than the
        // header's total.
        int codice;
        qint64 riga;
    };
    const Case cases[] = {
        {"empty file",
         [](QList<QByteArray> &l) {
             // One empty line stands for the empty file; the loop below turns it into no bytes at
             // all.
             l.clear();
             l << QByteArray();
         },
         false, 1, 1},
        {"header one character short", [](QList<QByteArray> &l) { l[0].chop(1); }, false, 1, 1},
        {"header of another format", [](QList<QByteArray> &l) { l[0].replace(3, 7, "6.00/15"); }, false, 2,
         1},
        {"header of another kind", [](QList<QByteArray> &l) { l[0].replace(11, 2, "02"); }, false, 3, 1},
        {"unknown record type", [](QList<QByteArray> &l) { l[3].replace(0, 2, "ZZ"); }, false, 4, 4},
        {"header type among the records", [](QList<QByteArray> &l) { l[3].replace(0, 2, "XX"); }, false, 4,
         4},
        {"record one character long", [](QList<QByteArray> &l) { l[4].append(' '); }, false, 5, 5},
        {"more records of a type than counted",
         [](QList<QByteArray> &l) {
             // A third BA record. The total is raised by hand, to 21, because a record beyond the
             // total would be refused with code 0; the count of BA stays at two, so the third one
             // is what fails.
             l.insert(5, l[4]);
             l[0].replace(30, 8, QByteArray::number(l.size() - 1).rightJustified(8, '0'));
         },
         false, 6, 6},
        {"declaration of another year", [](QList<QByteArray> &l) { l[1].replace(3, 4, "2013"); }, false, 7,
         2},
        {"module under another tax code", [](QList<QByteArray> &l) { l[5].replace(8, 1, "X"); }, false, 8, 6},
        {"first record is not AA", [](QList<QByteArray> &l) { l.removeAt(1); }, true, 8, 2},
        {"waste module after an intermediation card of the same number and code",
         [primoDA](QList<QByteArray> &l) {
             QByteArray bb = l[5];
             bb.replace(41, 11, l[primoDA].mid(41, 11));
             l.insert(primoDA + 1, bb);
         },
         true, 8, primoDA + 2},
        {"wrong key on the very last line",
         [ultima](QList<QByteArray> &l) { l[ultima - 1].replace(8, 1, "X"); }, false, 8, ultima},
        {"wrong length on the very last line", [ultima](QList<QByteArray> &l) { l[ultima - 1].chop(1); },
         false, 5, ultima},
        {"count of a type not used up", [](QList<QByteArray> &l) { l[0].replace(39 + 6 * 15, 5, "00001"); },
         false, 9, ultima},
        {"records end one line early", [](QList<QByteArray> &l) { l.removeLast(); }, false, 0, ultima - 1},
        {"a record beyond the total", [](QList<QByteArray> &l) { l.append(l.last()); }, false, 0, ultima + 1},
        {"a header that counts records but totals none",
         [](QList<QByteArray> &l) {
             l = l.mid(0, 1);
             l[0].replace(30, 8, "00000000");
         },
         false, 9, 1},
        {"a date that does not exist",
         [](QList<QByteArray> &l) {
             // The position comes from the layout, so the case keeps working if the fields of AA
             // move.
             const submission::RecordLayout &aa = *submission::recordLayout("AA");
             for (const submission::FieldSpec &f : aa.fields)
                 if (f.kind == submission::FieldKind::Date) {
                     // `start` counts from 1, the byte array from 0. The text is eight digits, as
                     // a date should be, but February has no 30th.
                     l[1].replace(f.start - 1, 8, "20150230");
                     break;
                 }
         },
         false, 10, 2},
        {"second packaging card in a declaration",
         [](QList<QByteArray> &l) {
             l.insert(3, record("IA", l[1]));
             l.insert(4, record("IA", l[1], "0000001,000;1;"));
         },
         true, 8, 5},
        {"packaging module without its card",
         [](QList<QByteArray> &l) { l.insert(3, record("IB", l[1], "150101;PP;")); }, true, 8, 4},
    };
    // Each case starts from an untouched copy, so the cases do not affect one another and can be
    // reordered. `what` is printed with a failure to tell which one it was.
    for (const Case &c : cases) {
        QList<QByteArray> lines = golden;
        c.cambia(lines);
        // Runs after the change, since it has to count the lines as they are now.
        if (c.rifai)
            rifaiTestata(lines);
        QByteArray bytes = unisci(lines);
        // Without this the single empty line would be written as a blank line and not as an empty
        // file.
        if (lines.size() == 1 && lines[0].isEmpty())
            bytes.clear();
        const VerificaFile::Esito e = verifica(bytes);
        EXPECT_FALSE(e.accettato) << c.what;
        EXPECT_EQ(e.codice, c.codice) << c.what;
        EXPECT_EQ(e.riga, c.riga) << c.what;
    }
}

// A date that does not exist is refused with its own code, naming the record and the field.
TEST(VerifyTest, ADateThatDoesNotExistNamesItsField)
{
    QList<QByteArray> lines = righeGolden();
    // Index 329 from 0 is character 330 in the message below, and eight digits reach character
    // 337.
    lines[1].replace(329, 8, "20150230"); // the date of the previous declaration
    const VerificaFile::Esito e = verifica(unisci(lines));
    EXPECT_FALSE(e.accettato);
    EXPECT_EQ(e.codice, 10);
    EXPECT_EQ(e.riga, 2);
    // Compared as UTF-8 text, which a failure prints in readable form; the source must be saved as
    // UTF-8 for the accented letter to match.
    EXPECT_EQ(e.dettaglio.toStdString(),
              "record AA, campo \"Annulla e sostituisce la precedente del\", saDataPrec (caratteri 330-337): "
              "\"20150230\" non è una data esistente.");
}

TEST(VerifyTest, AHeaderThatCountsNothingIsAFileWithoutDeclarations)
{
    // Only the header is kept. Unlike the header in the table above that totals none but still
    // counts records by type, this one is rebuilt and so agrees with itself.
    QList<QByteArray> lines = righeGolden().mid(0, 1);
    rifaiTestata(lines);
    // Checks the starting point: with any other total the rest would test something else.
    ASSERT_EQ(lines[0].mid(30, 8), "00000000");
    const VerificaFile::Esito e = verifica(unisci(lines));
    EXPECT_TRUE(e.accettato) << e.codice << " " << e.riga;
    EXPECT_EQ(e.dichiarazioni, 0);
    EXPECT_EQ(e.totale, 0);
    EXPECT_FALSE(e.controlloDiverso);
}

TEST(VerifyTest, PackagingRecordsAfterTheirCardPass)
{
    QList<QByteArray> lines = righeGolden();
    // a packaging card with a module and its materials record in the first declaration
    lines.insert(3, record("IA", lines[1]));
    // The three records go in at indexes 3 to 5, card first, because a module or a materials
    // record is accepted only after its card. `lines[1]` is still the AA record, as the inserts
    // come after it.
    lines.insert(4, record("IB", lines[1], "150101;PP;"));
    lines.insert(5, record("MA", lines[1], "IMB;00;"));
    // The control code is renewed along with the counts; otherwise the last expectation, that it
    // does not differ, would fail.
    rifaiTestata(lines);
    const VerificaFile::Esito e = verifica(unisci(lines));
    EXPECT_TRUE(e.accettato) << e.codice << " " << e.riga;
    EXPECT_FALSE(e.controlloDiverso);
}

TEST(VerifyTest, ABlankLineEndsTheScan)
{
    // The text after the blank line has an unknown record type and would be refused if it were
    // read.
    QByteArray bytes = unisci(righeGolden()) + "\r\nZZ garbage after the records\r\n";
    EXPECT_TRUE(verifica(bytes).accettato);
    // a file whose last line has no line end is read the same
    bytes = unisci(righeGolden());
    // Removes the two bytes of the final CR LF.
    bytes.chop(2);
    EXPECT_TRUE(verifica(bytes).accettato);
}

TEST(VerifyTest, ProgressCountsRecordsAndDeclarations)
{
    QByteArray bytes = unisci(righeGolden());
    // The helper `verifica` is not used here, because the callbacks have to be set on the object
    // before it runs.
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    VerificaFile v(2014);
    qint64 totale = 0, ultima = 0;
    qint32 dichiarazioni = 0;
    v.setTotale([&](qint64 t) { totale = t; });
    // Every call overwrites the values, so after the run they hold the last progress reported.
    v.setAvanzamento([&](qint64 righe, qint32 d) {
        ultima = righe;
        dichiarazioni = d;
    });
    // ASSERT, since the counts below say nothing about a run that was refused.
    ASSERT_TRUE(v.verifica(b).accettato);
    EXPECT_EQ(totale, 20);
    EXPECT_EQ(ultima, 20);
    EXPECT_EQ(dichiarazioni, 2);
}

namespace {

// The lines the reader gives for the bytes of a file.
QList<QByteArray> lette(QByteArray bytes)
{
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    submission::RigheFile file(b);
    QList<QByteArray> out;
    QByteArray riga;
    // `leggi` fills the same variable at each turn and answers false when there are no more lines,
    // so a blank line, which is also empty, does not end the loop.
    while (file.leggi(riga))
        out << riga;
    return out;
}

// A device that gives `buoni` bytes and then fails.
class DeviceGuasto : public QIODevice
{
public:
    // Opens itself, so that a test can hand it straight to the verifier.
    explicit DeviceGuasto(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // Hands out what is left, at most `max` bytes; a request that goes past the end is
        // answered in part and the error comes with the next one.
        const qint64 n = qMin<qint64>(max, m_bytes.size() - m_pos);
        if (n <= 0) {
            setErrorString(QStringLiteral("errore di I/O"));
            // For QIODevice -1 means an error, whereas 0 would mean no data and could pass for the
            // end of the file.
            return -1;
        }
        memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    // Pure virtual in QIODevice, so it has to exist although the device is opened for reading.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    // Bytes handed out so far, counted apart from the position QIODevice keeps for itself.
    qint64 m_pos = 0;
};

} // namespace

TEST(RigheFile, SplitsLinesAtTheirEnds)
{
    const QByteArray lunga(5000, 'x');
    // Exactly the longest line allowed, which must come back whole: the cut starts one character
    // later.
    const QByteArray massima(submission::RigheFile::LungaMassima, 'y');
    struct Caso
    {
        // The cases include a file without a final line end, a final CR without its LF, which is
        // dropped, and two line ends in a row, which give two empty lines and no third. A line
        // that is too long keeps one character more than the longest allowed, enough to tell it
        // from a valid one.
        QByteArray bytes;
        QList<QByteArray> attese;
    } casi[] = {
        {"", {}},
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\nB", {"A", "B"}},
        {"A\r\nB\r", {"A", "B"}},
        {"\r\n\r\n", {"", ""}},
        // a line longer than any record is cut one past the longest, the next is read whole
        {lunga + "\r\nB\r\n", {lunga.left(submission::RigheFile::LungaMassima + 1), "B"}},
        {lunga, {lunga.left(submission::RigheFile::LungaMassima + 1)}},
        {massima + "\r\n", {massima}},
    };
    // Only the first 20 bytes are printed with a failure, as some cases are thousands of
    // characters long.
    for (const Caso &c : casi)
        EXPECT_EQ(lette(c.bytes), c.attese) << c.bytes.left(20).toStdString();
}

TEST(RigheFile, LinesAcrossTheReadingBlocksComeWhole)
{
    // about 1.2 MB: the block boundaries fall inside lines and inside CR LF pairs
    QList<QByteArray> attese;
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 5 to 101 and start again after 97 lines. Each line is its own number
        // padded with zeros, and 19999 still fits in five digits, so no two lines are alike and a
        // lost, doubled or cut line shows.
        attese << QByteArray::number(i).rightJustified(5 + i % 97, '0');
        bytes += attese.last() + "\r\n";
    }
    EXPECT_EQ(lette(bytes), attese);
}

TEST(VerifyTest, ADeviceThatFailsHalfwayRefusesTheFile)
{
    const QByteArray bytes = unisci(righeGolden());
    // Fails at the first read, then part of the way through, then after the last byte. In the last
    // case all the records have arrived, but the error in place of a normal end must still refuse
    // the file.
    for (const qsizetype buoni : {qsizetype(0), qsizetype(700), bytes.size()}) {
        DeviceGuasto d(bytes.left(buoni));
        const VerificaFile::Esito e = VerificaFile(2014).verifica(d);
        EXPECT_FALSE(e.accettato) << buoni;
        // Just the start of the message is compared.
        EXPECT_TRUE(e.errore.startsWith(QStringLiteral("Errore di lettura del file"))) << buoni;
    }
}

// A file of some hundred megabytes (a record line that never ends) is refused at its line without
// being held in memory: a child process verifies it under a memory limit (its address space, or,
// under the address sanitizer that reserves terabytes of it, its peak resident memory).
TEST(VerifyTest, AHugeFileIsRefusedWithinBoundedMemory)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("enorme.000"));
    {
        // The inner block closes the file, so that everything is on disk before the child process
        // opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A good header, then the start of an AA record that the blocks of spaces make 160 MiB
        // long.
        f.write(righeGolden().first() + "\r\nAA2014");
        const QByteArray blocco(1 << 20, ' ');
        for (int i = 0; i < 160; ++i)
            ASSERT_EQ(f.write(blocco), blocco.size());
        f.write("\r\n");
    }
    // The child reports through its return value, since an expectation that failed there would not
    // reach this process. That is why the lambda answers numbers and uses no gtest macros.
    const int esito = inMemoriaLimitata(48 * 1024, [&]() {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return 2;
        const VerificaFile::Esito e = VerificaFile(2014).verifica(f);
        if (e.accettato || e.codice != 5 || e.riga != 2 || !e.errore.isEmpty())
            return 3;
        return 0;
    });
    // 77 says that the limit cannot be applied or measured on this system; it has to be handled
    // before the comparison with 0, which would count it as a failure.
    if (esito == 77)
        GTEST_SKIP() << "the memory of a child process cannot be limited or measured here";
    EXPECT_EQ(esito, 0) << "2: not opened, 3: wrong outcome, 4 or more: memory above the limit";
}

// A record that does not follow the record before it (its declaration's key, its card, the section
// of its card) is refused naming the first field that differs, with both values, or, where no record
// of its type may stand, its type and why.
TEST(VerifyTest, ARecordThatDoesNotFollowTheOneBeforeItNamesTheFieldThatDiffers)
{
    QList<QByteArray> golden = righeGolden();
    // after the first declaration's intermediation records: an electrical-equipment card with two
    // rows and a vehicle card with one
    const QByteArray &k = golden[1];
    golden.insert(19, record("RA", k, "TRA;01;"));
    golden.insert(20, record("RB", k, "TRA;01;200123;DR;0000004,000;2;"));
    golden.insert(21, record("RB", k, "TRA;01;200135;DR;0000001,000;2;"));
    golden.insert(22, record("VC", k, "AUT;"));
    golden.insert(23, record("VD", k, "AUT;RT;160104;0000002,000;2;"));
    struct Case
    {
        const char *what;
        std::function<void(QList<QByteArray> &)> cambia;
        qint64 riga;
        // The name of the field that differs, or `tipoRecord` where the record's type itself is
        // out of place.
        const char *campo;
        const char *dettaglio;
    };
    const Case cases[] = {
        {"category of an electrical-equipment row", [](QList<QByteArray> &l) { l[21].replace(45, 2, "02"); },
         22, "srRAEE",
         "record RB, campo srRAEE (caratteri 46-47): \"02\" è diverso dal record RB della riga n. 21 "
         "(\"01\"): "
         "un record segue la scheda di cui fa parte e ne ripete questo campo."},
        {"section of an electrical-equipment row",
         [](QList<QByteArray> &l) {
             // The content starts at index 41: "TRA;" takes four characters, "01;" three and
             // "200135;" seven, so the row kind DR is at 55. It is blanked together with the
             // change of section, and the section is the field that must be named.
             l[21].replace(41, 3, "CRR");
             l[21].replace(55, 2, "  ");
         },
         22, "sezione",
         "record RB, campo sezione (caratteri 42-44): \"CRR\" è diverso dal record RB della riga n. 21 "
         "(\"TRA\"): un record segue la scheda di cui fa parte e ne ripete questo campo."},
        {"card kind of a vehicle row", [](QList<QByteArray> &l) { l[23].replace(41, 3, "ROT"); }, 24,
         "tipoScheda",
         "record VD, campo tipoScheda (caratteri 42-44): \"ROT\" è diverso dal record VC "
         "della riga n. 23 (\"AUT\"): un record segue la scheda di cui fa parte e ne ripete questo campo."},
        {"waste code of a waste module", [](QList<QByteArray> &l) { l[6].replace(46, 6, "020101"); }, 7,
         "rifCod",
         "record BB, campo rifCod (caratteri 47-52): \"020101\" è diverso dal record BB della "
         "riga n. 6 (\"150101\"): un record segue la scheda di cui fa parte e ne ripete questo campo."},
        {"tax code of a module", [](QList<QByteArray> &l) { l[5].replace(8, 1, "X"); }, 6, "codFisc",
         "record BB, campo codFisc (caratteri 9-24): \"XSSMRA80A01H501U\" è diverso dal record BA della riga "
         "n. 5 (\"RSSMRA80A01H501U\"): i record di una dichiarazione ne ripetono anno, codice fiscale e "
         "timbro."},
        {"first record is not AA", [](QList<QByteArray> &l) { l.removeAt(1); }, 2, "tipoRecord",
         "record AB, campo tipoRecord (caratteri 1-2): \"AB\" è il primo record del file: ogni dichiarazione "
         "inizia con il suo record AA."},
        {"waste module after an intermediation card",
         [](QList<QByteArray> &l) {
             QByteArray bb = l[5];
             bb.replace(41, 11, l[15].mid(41, 11));
             l.insert(16, bb);
         },
         17, "tipoRecord",
         "record BB, campo tipoRecord (caratteri 1-2): \"BB\" segue il record DA della riga n. 16, di "
         "un'altra "
         "sezione: un modulo segue la scheda di cui fa parte."},
        {"second packaging card",
         [](QList<QByteArray> &l) {
             l.insert(3, record("IA", l[1]));
             l.insert(4, record("IA", l[1], "0000001,000;1;"));
         },
         5, "tipoRecord",
         "record IA, campo tipoRecord (caratteri 1-2): \"IA\" è la seconda scheda imballaggi della "
         "dichiarazione, che ne ha una sola."},
        {"packaging row without its card",
         [](QList<QByteArray> &l) { l.insert(3, record("IB", l[1], "150101;PP;")); }, 4, "tipoRecord",
         "record IB, campo tipoRecord (caratteri 1-2): \"IB\" non segue la scheda imballaggi (record IA) "
         "della "
         "sua dichiarazione."},
    };
    for (const Case &c : cases) {
        QList<QByteArray> lines = golden;
        c.cambia(lines);
        // Done for all the cases here, so that counts and total agree and a refusal can come only
        // from the order or the keys of the records.
        rifaiTestata(lines);
        const VerificaFile::Esito e = verifica(unisci(lines));
        EXPECT_FALSE(e.accettato) << c.what;
        EXPECT_EQ(e.codice, 8) << c.what;
        EXPECT_EQ(e.riga, c.riga) << c.what;
        // Wrapped in a QByteArray so that the text is compared and not the pointer.
        EXPECT_EQ(e.campo, QByteArray(c.campo)) << c.what;
        EXPECT_EQ(e.dettaglio.toStdString(), c.dettaglio) << c.what;
    }
}
