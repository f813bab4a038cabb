/*
 * Checks the report file from its text down to its bytes, and how it behaves when nothing is found
 * or the disk fails. A report is used in a fixed order: iniziaDichiarazione() starts a
 * declaration, a warning or error opens a finding, rows and comparisons add to it, and chiudi()
 * finishes the file and tells whether it worked. Some tests drive CheckReport directly, others let
 * CheckRun do it over a test database. The findings are also kept in memory, so a test can read
 * them without the file.
 */
#include "CheckFixture.h"
#include "Cp1252.h"

#include <QFile>

namespace {

// Returns an empty list if the file can't be opened, which a comparison with the expected lines
// then shows as a failure.
QStringList righeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList out = cp1252::decode(bytes).split(QStringLiteral("\r\n"));
    // The file ends with a line break, so the split leaves one empty item at the end that is not a
    // line. Without the final break this would drop a real line, which is why the ending is
    // checked first.
    out.removeLast();
    return out;
}

Currency chili(double v)
{
    return Currency::fromDouble(v);
}

TEST(CheckReport, WritesBannerHeadingFindingsAndComparisons)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vek2015Err.txt"));
    {
        // The report lives in an inner block, so it is closed and destroyed before the file is
        // read back.
        CheckReport r(path);
        DatiDichiarazione d;
        d.saID = 7;
        d.codFisc = QStringLiteral("RSSMRA80A01F205X");
        d.ragSoc = QStringLiteral("ROSSI & FIGLI SRL");
        d.comDesc = QStringLiteral("Milano");
        d.prvDesc = QStringLiteral("Milano");
        d.via = QStringLiteral("VIA ROMA");
        d.rea = QStringLiteral("123456");
        r.iniziaDichiarazione(d);
        r.scriviAttenzione(QStringLiteral("Scheda SA-AUT"));
        // Severity 1 stands for a warning; the error written below raises it to 2.
        EXPECT_EQ(r.gravita(), 1);
        r.scriviRiga(QStringLiteral("prima riga"));
        // An empty row is still written, as the margin alone, and must not be dropped.
        r.scriviRiga(QString());
        r.scriviErrore(QStringLiteral("Scheda RIF codice: 170101"));
        // 999 kg is not a whole number of tonnes, so both values stay in kilograms.
        r.scriviConfronto(QStringLiteral("A"), chili(1000), QStringLiteral("B"), chili(999));
        r.scriviAttenzione(QStringLiteral("dopo"));
        // A warning written after an error does not lower the severity: it keeps the worst value
        // of the declaration.
        EXPECT_EQ(r.gravita(), 2);
        // 2,000 and 0 are both whole tonnes, so the line reads 2 t and 0 t.
        r.scriviConfronto(QStringLiteral("A"), chili(2000), QStringLiteral("B"), chili(0));
        // The third value, 3,500 kg, forces the whole line back to kilograms, though 5,000 and
        // 12,000 alone would be printed in tonnes.
        r.scriviConfronto(QStringLiteral("A"), chili(5000), QStringLiteral("B"), chili(12000),
                          QStringLiteral("C"), chili(3500));
        // Decimals are decided value by value, unlike the unit: 1.500,500 stands next to 1.500.
        r.scriviConfronto(QStringLiteral("A"), chili(1500.5), QStringLiteral("B"), chili(1500));
        r.scriviConfronto(QStringLiteral("A"), chili(0), QStringLiteral("B"), chili(500));
        // The same structure is reused for a second declaration. The fiscal code and places stay
        // as they were, while the cleared street and REA must still give their labels with nothing
        // after them.
        d.saID = 8;
        d.ragSoc = QStringLiteral("VERDI");
        d.via.clear();
        d.rea.clear();
        r.iniziaDichiarazione(d);
        // Severity starts again from zero with each declaration, so the first one's error does not
        // count against the second.
        EXPECT_EQ(r.gravita(), 0);
        r.scriviErrore(QStringLiteral("seconda"));
        EXPECT_TRUE(r.chiudi());
    }
    // The margin is as wide as the arrow and its blank, so the rows line up under the title.
    const QString m = QString(11, u' ');
    // The banner appears once at the top, while the heading is repeated for each declaration. The
    // explanatory line comes before each finding, and a blank line follows each comparison.
    const QStringList attese = {
        QStringLiteral("******************* ATTENZIONE *******************"),
        QStringLiteral("Si ricorda che il programma non segnala errori se"),
        QStringLiteral("il controllo evidenzia differenze inferiori al 5%."),
        QString(50, u'*'),
        QString(),
        QString(),
        QStringLiteral("------------ CONTROLLO DI CONGRUENZA ------------"),
        QStringLiteral("Nome o Ragione sociale: ROSSI & FIGLI SRL"),
        QStringLiteral("Codice fiscale: RSSMRA80A01F205X"),
        QStringLiteral("Unità locale sita in:"),
        QStringLiteral("Comune: Milano"),
        QStringLiteral("Provincia: Milano"),
        QStringLiteral("Via: VIA ROMA Civico: "),
        QStringLiteral("REA: 123456"),
        QStringLiteral("------------ ELENCO ERRORI RILEVATI ------------"),
        QString(),
        QStringLiteral("ATTENZIONE Il dato va verificato al fine di essere sicuri della sua correttezza!"),
        QStringLiteral("---------> Scheda SA-AUT"),
        m + QStringLiteral("prima riga"),
        m,
        QStringLiteral("**ERRORE** Se non corretto, impedisce l'esportazione della dichiarazione!"),
        QStringLiteral("---------> Scheda RIF codice: 170101"),
        m + QStringLiteral("A: 1.000 Kg - B: 999 Kg"),
        QString(),
        QStringLiteral("ATTENZIONE Il dato va verificato al fine di essere sicuri della sua correttezza!"),
        QStringLiteral("---------> dopo"),
        m + QStringLiteral("A: 2 t - B: 0 t"),
        QString(),
        m + QStringLiteral("A: 5.000 Kg - B: 12.000 Kg - C: 3.500 Kg"),
        QString(),
        m + QStringLiteral("A: 1.500,500 Kg - B: 1.500 Kg"),
        QString(),
        m + QStringLiteral("A: 0 Kg - B: 500 Kg"),
        QString(),
        QString(),
        QStringLiteral("------------ CONTROLLO DI CONGRUENZA ------------"),
        QStringLiteral("Nome o Ragione sociale: VERDI"),
        QStringLiteral("Codice fiscale: RSSMRA80A01F205X"),
        QStringLiteral("Unità locale sita in:"),
        QStringLiteral("Comune: Milano"),
        QStringLiteral("Provincia: Milano"),
        QStringLiteral("Via:  Civico: "),
        QStringLiteral("REA: "),
        QStringLiteral("------------ ELENCO ERRORI RILEVATI ------------"),
        QString(),
        QStringLiteral("**ERRORE** Se non corretto, impedisce l'esportazione della dichiarazione!"),
        QStringLiteral("---------> seconda"),
    };
    // Comparing the whole list also catches a blank line too many or too few.
    EXPECT_EQ(righeFile(path), attese);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // In UTF-8 the same letter would take two bytes, C3 A0. The blank after the escape matters as
    // well: a hexadecimal digit there would be read as part of it.
    EXPECT_TRUE(f.readAll().contains("Unit\xe0 locale")); // the ANSI code page, not UTF-8
}

// The names of a heading read back from the file as they were written: an apostrophe, a typographic
// one, accented capitals, the euro sign and a ";" as they are; a letter the code page lacks (from
// another program's database) by its code, never as "?"; a blank civic number as nothing.
TEST(CheckReport, TheNamesOfAHeadingReadBackAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vek2015Err.txt"));
    DatiDichiarazione d;
    d.saID = 5;
    d.codFisc = QStringLiteral("RSSMRA80A01H501U");
    // The euro sign and the accented capitals exist in the code page, so they must come back
    // unchanged.
    d.ragSoc = QString::fromUtf8("L'ANTICA BOTTEGA DEL CAFFÈ DI FORLÌ E DEL PERÙ € SNC");
    d.comDesc = QString::fromUtf8("Forlì");
    d.prvDesc = QString::fromUtf8("Forlì-Cesena");
    // The typographic apostrophe and Ó have a place in the code page, but Ł does not: SPÓŁKA must
    // come out as SPÓ[U+0141]KA.
    d.via = QString::fromUtf8("VIA DELL’ÀNGELO; SPÓŁKA");
    {
        CheckReport r(path);
        r.iniziaDichiarazione(d);
        r.scriviErrore(QStringLiteral("Scheda SA1"));
        EXPECT_TRUE(r.chiudi());
    }
    const QStringList righe = righeFile(path);
    for (const QString &attesa :
         {QString::fromUtf8("Nome o Ragione sociale: L'ANTICA BOTTEGA DEL CAFFÈ DI FORLÌ E DEL PERÙ € SNC"),
          QString::fromUtf8("Comune: Forlì"), QString::fromUtf8("Provincia: Forlì-Cesena"),
          QString::fromUtf8("Via: VIA DELL’ÀNGELO; SPÓ[U+0141]KA Civico: ")})
        EXPECT_TRUE(righe.contains(attesa)) << attesa.toStdString();
}

TEST(CheckReport, WholeTonnesTakeTheTonneUnit)
{
    QTemporaryDir dir;
    // Declared after the directory and so destroyed before it, which releases the file before the
    // directory is removed.
    CheckReport r(dir.filePath(QStringLiteral("r.txt")));
    r.iniziaDichiarazione({});
    r.scriviErrore(QStringLiteral("t"));
    r.scriviConfronto(QStringLiteral("A"), chili(5000), QStringLiteral("B"), chili(12000));
    // Zero counts as whole tonnes, so it does not force kilograms on the 3 t beside it.
    r.scriviConfronto(QStringLiteral("A"), chili(0), QStringLiteral("B"), chili(3000));
    r.scriviConfronto(QStringLiteral("A"), chili(5000), QStringLiteral("B"), chili(2500));
    // Read from memory, so this test does not depend on the file being closed.
    EXPECT_EQ(r.findings()[0].righe,
              (QStringList{QStringLiteral("A: 5 t - B: 12 t"), QStringLiteral("A: 0 t - B: 3 t"),
                           QStringLiteral("A: 5.000 Kg - B: 2.500 Kg")}));
}

TEST(CheckReport, RunWithoutFindingsLeavesTheEarlierFile)
{
    CheckDb db;
    // A sound section gives the declaration nothing to report, so the run has no reason to open
    // the file.
    db.sezioneSana(db.dichiarazione());
    QFile old(db.reportPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier run\r\n");
    old.close();
    // The earlier file exists before this point: neither creating the report nor running the
    // checks may empty it.
    CheckReport report(db.reportPath());
    Recordset lista;
    CheckRun run(db.cnn(), lista, report);
    EXPECT_EQ(run.eseguiVerifica({}), CheckRun::Esito::Completata);
    // scritto() stays false, which lets a caller tell that the file on disk is not from this run.
    EXPECT_FALSE(report.scritto());
    EXPECT_EQ(righeFile(db.reportPath()), QStringList{QStringLiteral("earlier run")});
}

TEST(CheckReport, UnwritableFileIsReportedAndTheRunStillCountsAndMarks)
{
    CheckDb db;
    const qint32 a = db.dichiarazione();                     // only the registry part: wrong
    const qint32 b = db.dichiarazione({{"codFisc", "ZZZ"}}); // clean
    db.sezioneSana(b);
    // A plain file takes the place of a directory, so the path "file/Vek2015Err.txt" below can't
    // be opened.
    QFile blocker(db.dir().filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CheckReport report(db.dir().filePath(QStringLiteral("file/Vek2015Err.txt")));
    Recordset lista;
    CheckRun run(db.cnn(), lista, report);
    SelezioneVerifica sel;
    // With marking on, the run stores its outcome in the declarations, which saExp() reads back at
    // the end.
    sel.marcatura = true;
    EXPECT_EQ(run.eseguiVerifica(sel), CheckRun::Esito::Completata);
    EXPECT_FALSE(report.erroreFile().isEmpty());
    // True although no file could be made: it says that there were findings to write, so the
    // failure has to be read from erroreFile().
    EXPECT_TRUE(report.scritto());
    EXPECT_EQ(run.conteggi().errate, 1);
    EXPECT_EQ(run.conteggi().corrette, 1);
    // The marks must follow the checks and not the file: the wrong declaration is not marked for
    // export and the sound one is.
    EXPECT_FALSE(db.saExp(a));
    EXPECT_TRUE(db.saExp(b));
}

// A report small enough to stay in the file object's buffer, closed on a full disk: the earlier
// report stays whole and the failure is told, never a run "ended well" over an empty file.
TEST(CheckReport, AFullDiskKeepsTheEarlierReportAndSaysTheCause)
{
    FullDisk disk;
    // Needs a disk that can really be filled; where none can be set up the test is skipped with
    // the reason, not failed.
    if (!disk.ready())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString path = disk.path(QStringLiteral("Vek2015Err.txt"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // 13 bytes repeated 400 times make 5,200 bytes, far more than the new report, so a partial
    // overwrite would show.
    const QByteArray earlier = QByteArray("earlier run\r\n").repeated(400);
    old.write(earlier);
    // The earlier report must be on the disk before the space runs out, so it is closed before
    // fill().
    old.close();
    disk.fill();
    CheckReport r(path);
    DatiDichiarazione d;
    d.saID = 7;
    d.ragSoc = QStringLiteral("ROSSI");
    r.iniziaDichiarazione(d);
    r.scriviErrore(QStringLiteral("Scheda RIF codice: 170101"));
    // The writes above may stay in a buffer, so the failure has to come out when the report is
    // closed.
    EXPECT_FALSE(r.chiudi());
    EXPECT_EQ(r.erroreFile(),
              QStringLiteral("Impossibile scrivere il file '%1': il disco è pieno.").arg(path));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // Compared byte by byte: the earlier content must be neither cut short nor mixed with the new
    // one.
    EXPECT_EQ(old.readAll(), earlier);
}

} // namespace
