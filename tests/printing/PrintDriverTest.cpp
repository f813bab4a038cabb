#include "PrintHarness.h"

#include "PrintHelpers.h"
#include "PrintState.h"
#include "clsPDFCreator.h"
#include "vekClass.h"

#include <QFile>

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
        m_boxes.clear();
        m_boxes.answer(answer::Ok);
        EXPECT_TRUE(stampa(QString::fromLatin1(c.selection)).isEmpty()) << c.selection;
        ASSERT_EQ(m_boxes.count(), 1) << c.selection;
        EXPECT_EQ(m_boxes.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(m_boxes.last().style, 16);
    }
    EXPECT_TRUE(pdfFiles().isEmpty());
}

TEST_F(DriverTest, SectionsPrintInTheirFixedOrderIntoOneFile)
{
    dichiarazione();
    QStringList calls;
    static QStringList *log = nullptr;
    log = &calls;
    setSectionPrint(11, [] {
        log->append(QStringLiteral("CR"));
        pdf->BeginPage();
        piePagina(QStringLiteral("Scheda CR-RAEE"));
        pdf->EndPage();
    });
    const QString path = stampa(QStringLiteral("10000000001"));
    setSectionPrint(11, nullptr);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(calls, QStringList{QStringLiteral("CR")});
    expectQpdfClean(path);
    EXPECT_EQ(pageCount(path), 2);
    EXPECT_TRUE(pageText(path, 1).contains(QStringLiteral("SA1")));
    EXPECT_TRUE(pageText(path, 2).contains(QStringLiteral("Scheda CR-RAEE")));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("vek_2015_prn_")));
    EXPECT_EQ(QFileInfo(path).path() + u'/', vek->Path());
}

TEST_F(DriverTest, SelectedSectionsWithoutDataGiveAFileWithoutPages)
{
    dichiarazione();
    // RIF, INT and every section of another library: the declaration has none of them.
    const QString path = stampa(QStringLiteral("00101111111"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(pageCount(path), 0);
}

TEST_F(DriverTest, HeaderShowsTaxCodeAndReferenceYear)
{
    dichiarazione();
    const QString path = stampa(QStringLiteral("11"));
    const QList<Word> list = words(path);
    expectAt(list, QStringLiteral("01234567897"), 1.5, 26.0, false, 1);
    expectAt(list, QStringLiteral("2014"), 18.0, 26.0, false, 1);
    expectAt(list, QStringLiteral("ANNO"), 18.0, 26.5, false, 2);
    EXPECT_EQ(annoStampa, 2014);
}

TEST_F(DriverTest, ANewPrintDeletesTheFilesOfEarlierPrints)
{
    dichiarazione();
    const QString first = stampa(QStringLiteral("1"));
    ASSERT_TRUE(QFile::exists(first));
    const QString second = stampa(QStringLiteral("1"));
    ASSERT_NE(first, second);
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_EQ(pdfFiles(), QStringList{QFileInfo(second).fileName()});
}

TEST_F(DriverTest, FileNameStampIsDayTimeAndDigitInHexadecimal)
{
    m_digit = 7;
    // 9 March, 10:20:30, digit 7: 91020307 = 0x56CDC13
    EXPECT_EQ(QFileInfo(nomeFilePdf(QStringLiteral("lst"))).fileName(),
              QStringLiteral("vek_2015_lst_56CDC13.pdf"));
}

TEST_F(DriverTest, AFileThatCannotBeCreatedIsReportedAndTheProgramGoesOn)
{
    dichiarazione();
    vekClass::setProgramFolderForTests(m_dir.filePath(QStringLiteral("missing/folder")));
    delete vek;
    vek = new vekClass;
    m_boxes.answer(answer::Ok);
    EXPECT_TRUE(stampa(QStringLiteral("1")).isEmpty());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_TRUE(m_boxes.last().text.startsWith(QStringLiteral("Impossibile creare il file di stampa")));
    EXPECT_EQ(pdf, nullptr);
}

TEST_F(DriverTest, APrintThatFailsMidwayLeavesNoFileAndSaysSo)
{
    dichiarazione();
    sql(QStringLiteral("DROP TABLE RecRif"));
    sql(QStringLiteral("DROP TABLE ModRif"));
    sql(QStringLiteral("INSERT INTO SezRif (rifID, saID, rifCod) VALUES (1, 1, '150101')"));
    m_boxes.answer(answer::Ok);
    EXPECT_TRUE(stampa(QStringLiteral("101")).isEmpty());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_TRUE(m_boxes.last().text.contains(QStringLiteral("il file incompleto è stato eliminato")));
    EXPECT_TRUE(pdfFiles().isEmpty());
    EXPECT_EQ(pdf, nullptr);
}

TEST_F(DriverTest, ViewerThatRefusesTheFileIsReported)
{
    dichiarazione();
    SystemServices::setOpenFile([](const QString &) { return false; });
    m_boxes.answer(answer::Ok);
    printDichiarazione(1, QStringLiteral("01234567897"), QStringLiteral("1"));
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(pdfFiles().size(), 1);
    EXPECT_TRUE(m_boxes.last().text.contains(pdfFiles().first()));
}

TEST(PrintFormats, QuantitiesAndUnits)
{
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
    for (const auto &q : quantities)
        EXPECT_EQ(formatoQuantita(q.value, QStringLiteral(".000")), QString::fromLatin1(q.text)) << q.text;
    EXPECT_EQ(testoUnita(Value(1)), QStringLiteral(" Kg"));
    EXPECT_EQ(testoUnita(Value(2)), QStringLiteral(" t"));
    for (const Value &v : {Value(0), Value(3), Value::null()})
        EXPECT_EQ(testoUnita(v), QString());
    EXPECT_EQ(casella(Value(-1)), QStringLiteral("[X]"));
    EXPECT_EQ(casella(Value(5)), QStringLiteral("[X]"));
    EXPECT_EQ(casella(Value::null()), QStringLiteral("[ ]"));
    EXPECT_EQ(casella(Value(0)), QStringLiteral("[ ]"));
}

} // namespace
