/*
 * Runs a whole print from the selection string to the viewer, then checks the small helpers that
 * format and place text. Most driver tests queue an answer in m_boxes, print, and then look at
 * three things: the message shown, the PDF files left in the folder and the state in ps(). The
 * failures covered are a bad selection, a file that cannot be created, a section that breaks
 * midway and a viewer that refuses the file at once or later. Hooks such as setSectionPrint() and
 * setAvvisoTardivo() outlive a single call, so the tests that set these two hand them nullptr
 * again.
 */
#include "PrintHarness.h"

#include "ApritoreFinto.h"
#include "PrintHelpers.h"
#include "PrintState.h"
#include "RegistraStampe.h"
#include "SystemServices.h"
#include "clsPDFCreator.h"
#include "vekClass.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

using DriverTest = PrintTest;

TEST_F(DriverTest, SelectionThatIsNotNumericOrSelectsNothingIsRefused)
{
    const struct
    {
        const char *selection;
        const char *message;
    } cases[] = {
        {"", "Errore nell'inizializzazione della stampa!"},
        {"1x000000000", "Errore nell'inizializzazione della stampa!"},
        {"00000000000", "Nessuna sezione selezionata!"},
    };
    dichiarazione();
    for (const auto &c : cases) {
        // Clearing first makes the count of 1 below belong to this case alone, and the answer must
        // be queued before the box appears.
        m_boxes.clear();
        m_boxes.answer(answer::Ok);
        EXPECT_TRUE(stampa(QString::fromLatin1(c.selection)).isEmpty()) << c.selection;
        ASSERT_EQ(m_boxes.count(), 1) << c.selection;
        EXPECT_EQ(m_boxes.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(m_boxes.last().style, 16);
    }
    // A refused selection must not leave even an empty file behind.
    EXPECT_TRUE(pdfFiles().isEmpty());
}

TEST_F(DriverTest, SectionsPrintInTheirFixedOrderIntoOneFile)
{
    dichiarazione();
    QStringList calls;
    // The lambda below captures nothing, so it reaches the list through this static pointer, which
    // is valid only while calls exists.
    static QStringList *log = nullptr;
    log = &calls;
    setSectionPrint(11, [](PrintState &ps) {
        log->append(QStringLiteral("CR"));
        ps.pdf->BeginPage();
        piePagina(ps, QStringLiteral("Scheda CR-RAEE"));
        ps.pdf->EndPage();
    });
    const QString path = stampa(QStringLiteral("10000000001"));
    // Removed before the first ASSERT, which can leave the test early: a hook still in place would
    // later write through a pointer to a list that is gone.
    setSectionPrint(11, nullptr);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(calls, QStringList{QStringLiteral("CR")});
    expectQpdfClean(path);
    // The selection has digits 1 and 11 set; each gives one page, SA1 first.
    EXPECT_EQ(pageCount(path), 2);
    EXPECT_TRUE(pageText(path, 1).contains(QStringLiteral("SA1")));
    EXPECT_TRUE(pageText(path, 2).contains(QStringLiteral("Scheda CR-RAEE")));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("vek_2015_prn_")));
    // QFileInfo::path() has no slash at the end while vek->Path() does.
    EXPECT_EQ(QFileInfo(path).path() + u'/', vek->Path());
}

// The cards seen to print for any declaration, digits 1, 2 and 4, are left out. Unlike a selection
// of all zeros, this one is accepted, and the result is a valid PDF with zero pages instead of a
// message.
TEST_F(DriverTest, SelectedSectionsWithoutDataGiveAFileWithoutPages)
{
    dichiarazione();
    // RIF, INT and every section of another library: the declaration has none of them.
    const QString path = stampa(QStringLiteral("00101111111"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    expectQpdfClean(path);
    EXPECT_EQ(pageCount(path), 0);
}

TEST_F(DriverTest, HeaderShowsTaxCodeAndReferenceYear)
{
    dichiarazione();
    const QString path = stampa(QStringLiteral("11"));
    const QList<Word> list = words(path);
    // The last argument is the page, so the header is checked on the first page and again on the
    // second.
    expectAt(list, QStringLiteral("01234567897"), 1.5, 26.0, false, 1);
    expectAt(list, QStringLiteral("2014"), 18.0, 26.0, false, 1);
    expectAt(list, QStringLiteral("ANNO"), 18.0, 26.5, false, 2);
    // The year stays in the print state after the run; it is the reference year, not the 2015
    // found in the file names.
    EXPECT_EQ(ps().annoStampa, 2014);
}

TEST_F(DriverTest, ANewPrintDeletesTheFilesOfEarlierPrints)
{
    dichiarazione();
    const QString first = stampa(QStringLiteral("1"));
    ASSERT_TRUE(QFile::exists(first));
    const QString second = stampa(QStringLiteral("1"));
    // With equal names the next check would find the second file and say nothing about the first.
    ASSERT_NE(first, second);
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_EQ(pdfFiles(), QStringList{QFileInfo(second).fileName()});
}

TEST_F(DriverTest, FileNameStampIsDayTimeAndDigitInHexadecimal)
{
    // The parts are joined as decimal digits, 9 then 102030 then 7, before the conversion. Even
    // the last second of a 31st with digit 9, 312359599, fits in a signed 32-bit number.
    m_digit = 7;
    // 9 March, 10:20:30, digit 7: 91020307 = 0x56CDC13
    EXPECT_EQ(QFileInfo(nomeFilePdf(ps(), QStringLiteral("lst"))).fileName(),
              QStringLiteral("vek_2015_lst_56CDC13.pdf"));
}

TEST_F(DriverTest, AFileThatCannotBeCreatedIsReportedAndTheProgramGoesOn)
{
    dichiarazione();
    // The folder is set before vek is built again, so that the new object works with the missing
    // folder; vek is a plain owning pointer, hence the delete.
    vekClass::setProgramFolderForTests(m_dir.filePath(QStringLiteral("missing/folder")));
    delete vek;
    vek = new vekClass;
    m_boxes.answer(answer::Ok);
    EXPECT_TRUE(stampa(QStringLiteral("1")).isEmpty());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_TRUE(m_boxes.last().text.startsWith(QStringLiteral("Impossibile creare il file di stampa")));
    // After a failure no PDF object may stay in the state, or the next print would start from a
    // stale one.
    EXPECT_EQ(ps().pdf, nullptr);
}

TEST_F(DriverTest, APrintThatFailsMidwayLeavesNoFileAndSaysSo)
{
    dichiarazione();
    // The row in SezRif gives the RIF section something to print, and the dropped tables make it
    // fail there. With selection "101" the SA1 card comes first, so the file has already been
    // started when the error strikes.
    sql(QStringLiteral("DROP TABLE RecRif"));
    sql(QStringLiteral("DROP TABLE ModRif"));
    sql(QStringLiteral("INSERT INTO SezRif (rifID, saID, rifCod) VALUES (1, 1, '150101')"));
    m_boxes.answer(answer::Ok);
    EXPECT_TRUE(stampa(QStringLiteral("101")).isEmpty());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_TRUE(m_boxes.last().text.contains(QStringLiteral("il file incompleto è stato eliminato")));
    EXPECT_TRUE(pdfFiles().isEmpty());
    EXPECT_EQ(ps().pdf, nullptr);
}

TEST_F(DriverTest, ViewerThatRefusesTheFileIsReported)
{
    dichiarazione();
    // The opener reports failure at once. The print itself has succeeded, so the file is kept and
    // the message names it, unlike a print that breaks midway.
    SystemServices::setOpenFile([](const QString &) { return false; });
    m_boxes.answer(answer::Ok);
    mostraEsito(printDichiarazione(nuovaStampa(), 1, QStringLiteral("01234567897"), QStringLiteral("1")));
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(pdfFiles().size(), 1);
    EXPECT_TRUE(m_boxes.last().text.contains(pdfFiles().first()));
}

// The desktop's opener starts, so the print ends without a word, and fails a moment later (no
// program for PDF files): the user is told then where the file is, and why it did not open.
TEST_F(DriverTest, ViewerThatFailsAfterItStartedIsReportedWithThePath)
{
    dichiarazione();
    // mostraEsito also serves as the receiver of the late outcome, so both kinds of message are
    // shown the same way.
    setAvvisoTardivo(mostraEsito);
    SystemServices::setOpener([](const QString &, const std::function<void(int)> &failed) {
        // A zero timer fires only when the event loop runs, so the failure comes after the print
        // call has returned.
        QTimer::singleShot(0, [failed] { failed(3); });
        return true;
    });
    mostraEsito(printDichiarazione(nuovaStampa(), 1, QStringLiteral("01234567897"), QStringLiteral("1")));
    // The opener said it had started and the event loop has not run since, so there is nothing to
    // report yet.
    EXPECT_EQ(m_boxes.count(), 0);
    // Queued before the wait, because the box appears while qWaitFor() is running the event loop.
    m_boxes.answer(answer::Ok);
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_boxes.count() == 1; }, 5000));
    // Taken away before the ASSERT lines, which may end the test early.
    setAvvisoTardivo(nullptr);
    ASSERT_EQ(m_boxes.count(), 1);
    ASSERT_EQ(pdfFiles().size(), 1);
    EXPECT_EQ(m_boxes.last().text.toStdString(),
              (QStringLiteral("Il file di stampa è stato creato ma non è stato possibile aprirlo:\r") +
               vek->Path() + pdfFiles().first() +
               QStringLiteral("\rIl programma del sistema che apre i file è terminato con il codice 3 "
                              "(nessun programma per questo tipo di file)."))
                  .toStdString());
    EXPECT_EQ(m_boxes.last().style, 64);
}

// The desktop's own opener, xdg-open, answers nothing until it ends: its exit status is what tells
// that the file was not opened. Here a stand-in on the PATH fails as xdg-open does without a
// program for the file's kind; one that succeeds tells nothing.
TEST(DesktopOpener, AnOpenerThatFailsAfterItStartedIsToldWithItsExitStatus)
{
    ApritoreFinto apritore("");
    // Status 3 must reach the callback, status 0 must not. The script ends with 2 when its first
    // argument is not an existing file, so a path cut at a blank would show up as a wrong status.
    for (const int codice : {3, 0}) {
        // the file's path arrives whole, as one argument
        ASSERT_TRUE(
            apritore.scrivi(QStringLiteral("[ -f \"$1\" ] && exit %1\nexit 2\n").arg(codice).toLatin1()));
        std::optional<int> stato;
        bool finito = false;
        QTemporaryDir dir;
        // The blank in the name is what puts the single-argument rule to the test.
        const QString file = dir.filePath(QStringLiteral("una stampa.pdf"));
        // Creates the empty file, as the script checks that it exists.
        QFile(file).open(QIODevice::WriteOnly);
        EXPECT_TRUE(SystemServices::openFile(file, [&stato](int s) { stato = s; }));
        // the opener's end is seen when its process object goes
        QObject *processo = QCoreApplication::instance()->findChildren<QProcess *>().value(0);
        ASSERT_NE(processo, nullptr);
        // finito and stato are captured by reference and belong to this round of the loop, so the
        // opener has to end before the round does.
        QObject::connect(processo, &QObject::destroyed, [&finito] { finito = true; });
        EXPECT_TRUE(QTest::qWaitFor([&finito] { return finito; }, 10000));
        if (codice == 0)
            EXPECT_FALSE(stato.has_value());
        else
            EXPECT_EQ(stato, std::optional<int>(codice));
    }
}

TEST(PrintFormats, QuantitiesAndUnits)
{
    // Only an exact zero is left blank: a raw amount of 1 is 0,0001 and prints "0,000". Null and
    // text that is no number give an empty string too, without an error.
    const struct
    {
        Value value;
        const char *text;
    } quantities[] = {
        {Value(Currency::fromDouble(1234.5)), "1.234,500"},
        {Value(Currency::fromRaw(1)), "0,000"},
        {Value(Currency::fromDouble(-2.25)), "-2,250"},
        {Value(Currency()), ""},
        {Value::null(), ""},
        {Value(QStringLiteral("abc")), ""},
        {Value(QStringLiteral("12,5")), "12,500"},
        {Value(1000000), "1.000.000,000"},
    };
    // The pattern covers just the decimals; the points between thousands and the leading zero come
    // from formatoQuantita() itself.
    for (const auto &q : quantities)
        EXPECT_EQ(formatoQuantita(q.value, QStringLiteral(".000")), QString::fromLatin1(q.text)) << q.text;
    // The blank before the unit is part of the result. Codes other than 1 and 2 give no unit,
    // whereas the MAT card prints kilograms for a unit of 0.
    EXPECT_EQ(testoUnita(Value(1)), QStringLiteral(" Kg"));
    EXPECT_EQ(testoUnita(Value(2)), QStringLiteral(" t"));
    for (const Value &v : {Value(0), Value(3), Value::null()})
        EXPECT_EQ(testoUnita(v), QString());
    // Any number but 0 ticks the box, not just -1; null leaves it empty.
    EXPECT_EQ(casella(Value(-1)), QStringLiteral("[X]"));
    EXPECT_EQ(casella(Value(5)), QStringLiteral("[X]"));
    EXPECT_EQ(casella(Value::null()), QStringLiteral("[ ]"));
    EXPECT_EQ(casella(Value(0)), QStringLiteral("[ ]"));
}

} // namespace

namespace {

using HelpersTest = PrintTest;

TEST_F(HelpersTest, RowsGiveTheirYBackAndAlignedTextItsLeftEnd)
{
    // Passed by reference and possibly changed by the calls, so each case has its own variable.
    float yCampo = 5.0f, yFisso = 5.0f, xTesto = 19.0f, xCampo = 19.0f;
    const QList<Word> w = unaPagina([&] {
        ps().rigaBase = 22.3f;
        // Row 3 at a step of 0.5 under the base of 22.3 gives 22.3 - 3 * 0.5 = 20.8, which
        // replaces the 5.0 in yCampo. Row 0 in the next call means the y passed in is used as it
        // is.
        scriviCampo(ps(), Value(QStringLiteral("TRE")), yCampo, 10.0f, Fnt0, 10.0f, 3, 0.5f, 0);
        scriviCampo(ps(), Value(QStringLiteral("FISSO")), yFisso, 10.0f, Fnt0, 10.0f, 0, 0.5f, 0);
        // With alignment 1 the x is the right end of the text. scriviTesto() puts the left end
        // back into it, so a caller can go on to the left, while scriviCampo() leaves x as it was.
        scriviTesto(ps(), Value(QStringLiteral("DESTRA")), yFisso, xTesto, Fnt0, 10.0f, 0, 0.5f, 1);
        float y = 3.0f;
        scriviCampo(ps(), Value(QStringLiteral("CAMPO")), y, xCampo, Fnt0, 10.0f, 0, 0.5f, 1);
        scriviCampo(ps(), Value::null(), y, 2.0f, Fnt0, 10.0f, 0, 0.5f, 0);
    });
    EXPECT_FLOAT_EQ(yCampo, 20.8f);
    EXPECT_FLOAT_EQ(yFisso, 5.0f);
    expectAt(w, QStringLiteral("TRE"), 10.0, 20.8);
    expectAt(w, QStringLiteral("FISSO"), 10.0, 5.0);
    expectAt(w, QStringLiteral("DESTRA"), 19.0, 5.0, true);
    EXPECT_NEAR(xTesto, find(w, QStringLiteral("DESTRA")).x, 0.05);
    EXPECT_LT(xTesto, 18.0f);
    EXPECT_FLOAT_EQ(xCampo, 19.0f);
}

TEST_F(HelpersTest, OperationsTable)
{
    // A match at index 0 is not reported, and of two equal entries after it the lower index is
    // returned.
    EXPECT_EQ(indiceValore({QStringLiteral("R1"), QString(), QStringLiteral("R2")}, QStringLiteral("R1")),
              -1);
    EXPECT_EQ(indiceValore({QString(), QStringLiteral("R2"), QStringLiteral("R2")}, QStringLiteral("R2")), 1);

    // Each row holds code, position, quantity, unit and a mark that is "0" until the row has been
    // used and "-1" after.
    TabellaOperazioni table = {
        {QStringLiteral("160104"), QStringLiteral("1"), QStringLiteral("10,000"), QStringLiteral(" t"),
         QStringLiteral("0")},
        {QStringLiteral("160106"), QStringLiteral("1"), QStringLiteral("2,500"), QStringLiteral(" Kg"),
         QStringLiteral("0")},
        {QStringLiteral("160104"), QStringLiteral("2"), QStringLiteral("7,000"), QStringLiteral(" t"),
         QStringLiteral("0")},
        {QString(), QString(), QString(), QString(), QString()},
    };
    // The last argument is the column to mark. With 0 the row is found but left unmarked; with 4
    // the same search also sets its mark to "-1".
    EXPECT_EQ(trovaOperazione(table, QStringLiteral("160104"), 2, 0), 2);
    EXPECT_EQ(table[2][4], QStringLiteral("0"));
    EXPECT_EQ(trovaOperazione(table, QStringLiteral("160106"), 1, 4), 1);
    EXPECT_EQ(table[1][4], QStringLiteral("-1"));
    EXPECT_EQ(trovaOperazione(table, QStringLiteral("160106"), 2, 4), -1);
    // An empty code finds nothing, although the table ends with an empty row.
    EXPECT_EQ(trovaOperazione(table, QString(), 0, 4), -1);

    qint32 counter = 1;
    const QList<Word> w = unaPagina([&] {
        ps().rigaBase = 20.0f;
        // Without a mark column nothing is drawn and the counter stays at 1.
        stampaOperazioni(ps(), table, 1, counter, 0, 0.5f, 3.0f, 12.0f, 12.5f, 10.0f);
        EXPECT_EQ(counter, 1);
        // Row 1 is already marked: only the first row of position 1 is drawn, then nothing more.
        stampaOperazioni(ps(), table, 1, counter, 4, 0.5f, 3.0f, 12.0f, 12.5f, 10.0f);
        stampaOperazioni(ps(), table, 1, counter, 4, 0.5f, 3.0f, 12.0f, 12.5f, 10.0f);
    });
    // The one row drawn stands at 20.0 - 1 * 0.5 = 19.5 and moves the counter from 1 to 2. The
    // repeated call finds both rows of position 1 marked, so it neither prints the quantity twice
    // nor moves the counter.
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(table[0][4], QStringLiteral("-1"));
    // The row of position 2 keeps its "0" and stays available for a call that asks for that
    // position.
    EXPECT_EQ(table[2][4], QStringLiteral("0"));
    expectAt(w, QStringLiteral("10,000"), 12.0, 19.5, true);
    expectAt(w, QStringLiteral("t"), 12.75, 19.5);
    EXPECT_TRUE(find(w, QStringLiteral("2,500")).text.isEmpty());
    EXPECT_TRUE(find(w, QStringLiteral("7,000")).text.isEmpty());
}

} // namespace
