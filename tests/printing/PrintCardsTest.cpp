/*
 * Prints the cards of a declaration into a PDF, then reads the file back to check which words it
 * holds and where they stand. A test has dichiarazione() set up the records, changes SezAnag
 * through sql(), and calls stampa() with a selection in which each digit switches one card on by
 * its position. The y coordinate grows upwards, so later rows have smaller values. The last tests
 * skip the driver and draw the materials table alone on a page.
 */
#include "PrintHarness.h"

#include "PrintHelpers.h"
#include "PrintState.h"
#include "Stampe.h"
#include "clsPDFCreator.h"

namespace {

using CardsTest = PrintTest;

TEST_F(CardsTest, SA1PrintsTheDeclarationWhereTheCardPutsIt)
{
    dichiarazione();
    // The update needs the row that dichiarazione() prepares, so the order matters.
    sql(QStringLiteral(
        "UPDATE SezAnag SET REA = 123456, prefTel = '02', telefono = '5551234', attIstat = '012345', "
        "Addetti = 12, Mesi = 11, saCognome = 'ROSSI', saNome = 'MARIO', "
        "saDataComp = '2015-03-15 00:00:00', saAnnulla = -1, saDataPrec = '2014-04-30 00:00:00', "
        "slCivico = '12', slCap = '00100'"));
    const QString path = stampa(QStringLiteral("1"));
    expectQpdfClean(path);
    ASSERT_EQ(pageCount(path), 1);
    const QList<Word> w = words(path);
    expectY(w, QStringLiteral("SEZIONE"), 25.2);
    // The cross comes from saAnnulla = -1; the next test leaves that out and expects no "X".
    expectAt(w, QStringLiteral("X"), 1.5, 24.0);
    expectAt(w, QStringLiteral("ACQUA"), 3.2, 22.9);
    expectAt(w, QStringLiteral("123456"), 16.5, 21.5);
    expectAt(w, QStringLiteral("Milano"), 4.0, 21.0);
    expectAt(w, QStringLiteral("VIA"), 1.6, 19.8);
    expectAt(w, QStringLiteral("20100"), 3.0, 19.3);
    expectAt(w, QStringLiteral("02"), 14.0, 19.3);
    // attIstat '012345' is printed in pairs split by points.
    expectAt(w, QStringLiteral("01.23.45"), 14.0, 18.8);
    expectAt(w, QStringLiteral("Roma"), 4.0, 16.4);
    expectAt(w, QStringLiteral("APPIA"), 2.5, 15.2);
    // The record holds 12 in Addetti as well as in slCivico, so the position matters here as much
    // as the text.
    expectAt(w, QStringLiteral("12"), 16.0, 15.2);
    expectAt(w, QStringLiteral("00100"), 3.0, 14.8);
    expectAt(w, QStringLiteral("ROSSI"), 4.0, 13.6);
    expectAt(w, QStringLiteral("MARIO"), 4.0, 13.1);
    // These values contain blanks or could be split into several words, so they are looked up in
    // the page's text instead of by position.
    const QString text = pageText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("15 / 03 / 2015"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("30/04/2014"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("02   5551234")));
    expectY(w, QStringLiteral("SA1"), 1.5);
}

TEST_F(CardsTest, SA1WithoutAnnulmentReaOrPhoneAndWithAMissingMunicipality)
{
    dichiarazione();
    // The office's municipality is not in the reference list: the card still prints.
    sql(QStringLiteral("UPDATE SezAnag SET REA = 0, slComIstat = 999"));
    const QString path = stampa(QStringLiteral("1"));
    ASSERT_EQ(pageCount(path), 1);
    const QList<Word> w = words(path);
    // find() gives a word with empty text when there is no match, so this means the cross is
    // absent, while the next line shows its label is still printed.
    EXPECT_TRUE(find(w, QStringLiteral("X")).text.isEmpty());
    EXPECT_FALSE(find(w, QStringLiteral("annulla")).text.isEmpty());
    // The previous test found the REA number at x 16.5 on this row; nothing may stand from x 16 on
    // when REA is 0.
    for (const Word &x : w) {
        if (std::abs(x.y - 21.5) < 0.1) {
            EXPECT_LT(x.x, 16.0) << x.text.toStdString();
        }
    }
    expectAt(w, QStringLiteral("Roma"), 4.0, 16.4);
    // The office line "Comune" has no name after it.
    const Word comune = find(w, QStringLiteral("Comune"));
    for (const Word &x : w) {
        if (std::abs(x.y - 16.0) < 0.1) {
            EXPECT_LT(x.x, 3.9) << x.text.toStdString();
        }
    }
    // The loop above would also pass on a row with no words, so this makes sure the label was
    // printed.
    EXPECT_FALSE(comune.text.isEmpty());
}

TEST_F(CardsTest, CardsOfADeclarationWithoutItsRowDrawNothing)
{
    // No record has id 99. The run still succeeds and gives a file, but the three selected cards
    // add no page to it.
    const QString path = stampa(QStringLiteral("1101"), 99);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(pageCount(path), 0);
}

TEST_F(CardsTest, SAAUTDatesCapacitiesAndLandfills)
{
    dichiarazione();
    // Both date columns hold 5 March 2012, which the card shows in two forms: spaced with slashes,
    // and as the six digits 050312.
    sql(QStringLiteral(
        "UPDATE SezAnag SET vfuAut216 = '2012-03-05 00:00:00', emasData = '2012-03-05 00:00:00', "
        "emasNumb = 4321, Incenerimento = 0, incQta = 120000, incRifP = 0, incRifNP = NULL, "
        "crClass3 = 7, crQta3 = 2500, crClass4 = 0, crClass5 = 25"));
    const QString path = stampa(QStringLiteral("01"));
    expectQpdfClean(path);
    ASSERT_EQ(pageCount(path), 1);
    const QString text = pageText(path);
    const QList<Word> w = words(path);
    EXPECT_TRUE(text.contains(QStringLiteral("05 / 03 / 2012")));
    expectAt(w, QStringLiteral("050312"), 6.8, 17.5);
    expectAt(w, QStringLiteral("4321"), 14.5, 17.5);
    // The last argument, true, compares the right end of the word, as the figures are
    // right-aligned.
    expectAt(w, QStringLiteral("120000"), 17.0, 14.3, true);
    expectAt(w, QStringLiteral("2500"), 17.0, 8.1, true);
    // Capacity 0 prints "0", Null nothing.
    expectAt(w, QStringLiteral("0"), 17.0, 13.8, true);
    // An empty box "[ ]" is split at its blank into two words, while "[X]" stays one. Counting "["
    // and "[X]" therefore counts each box once.
    int crosses = 0, boxes = 0;
    for (const Word &x : w) {
        crosses += x.text == QStringLiteral("[X]");
        boxes += x.text == QStringLiteral("[") || x.text == QStringLiteral("[X]");
    }
    // Two plant boxes and fifteen landfill boxes; only landfill 3's "non pericolosi" is ticked.
    EXPECT_EQ(crosses, 1);
    EXPECT_EQ(boxes, 17);
    // The tick sits on the row of the 2500 from crQta3 and comes from crClass3 = 7; crClass4 = 0
    // and crClass5 = 25 tick nothing.
    expectAt(w, QStringLiteral("[X]"), 8.4, 8.1);
    expectY(w, QStringLiteral("SA-AUT"), 1.5);
}

TEST_F(CardsTest, MATQuantitiesKeepThreeDecimalsWithoutGrouping)
{
    dichiarazione();
    sql(QStringLiteral("UPDATE SezAnag SET msQta05 = 1234.5, msUmi05 = 1, msQta07 = 0, msUmi07 = 2, "
                       "msQta08 = NULL, msUmi08 = NULL, msQta09 = 3, msUmi09 = 0"));
    const QString path = stampa(QStringLiteral("0001"));
    expectQpdfClean(path);
    ASSERT_EQ(pageCount(path), 1);
    const QList<Word> w = words(path);
    // Rows are 0.5 apart: material 5 at 19.3, 7 at 18.3, 9 at 17.3.
    expectAt(w, QStringLiteral("1234,500"), 15.0, 19.3, true);
    expectAt(w, QStringLiteral("kg"), 16.0, 19.3);
    // Zero prints with its decimals, in tonnes.
    int zeros = 0;
    for (const Word &x : w)
        zeros += x.text == QStringLiteral("0,000");
    EXPECT_EQ(zeros, 20 - 3); // every material but 5 (1234,500), 8 (Null) and 9 (3,000)
    expectAt(w, QStringLiteral("t"), 16.0, 18.3);
    // A unit never set reads as kilograms, not as tonnes.
    expectAt(w, QStringLiteral("3,000"), 15.0, 17.3, true);
    EXPECT_TRUE(pageText(path).contains(QStringLiteral("Scheda MAT")));
    EXPECT_TRUE(pageText(path).contains(QStringLiteral("Altro")));
}

// The secondary-materials table drawn alone on a page.
class MaterialsTableTest : public PrintTest
{
protected:
    // counter and ruleY are both read back by the tests after the call, so they are passed by
    // reference. The words of the page replace those of an earlier draw().
    void draw(MaterialiSezione sezione, qint32 &counter, float &ruleY)
    {
        m_words = unaPagina([&] {
            ps().rigaBase = 20.0f;
            QStringList quantities(20), units(20);
            // The 4 is the same offset that printMateriali() receives below; entry 4 + 1 shows up
            // in the first row under the heading.
            quantities[4 + 1] = QStringLiteral("1.000,000");
            units[4 + 1] = QStringLiteral(" Kg");
            printMateriali(ps(), counter, ruleY, ps().rigaBase, 0.4f, 22.0f, quantities, units, 4, 9.8f,
                           10.3f, sezione);
        });
    }
    QList<Word> m_words;
};

TEST_F(MaterialsTableTest, PackagingTableRowsAndRules)
{
    qint32 counter = 10;
    float ruleY = 0.0f;
    draw(MaterialiSezione::Imballaggi, counter, ruleY);
    // Row n stands at 20.0 - n * 0.4. Starting from 10, the heading is row 11 (15.6), the first
    // material row 12 (15.2), "Legno" row 17 (13.2) and "Altro" row 18 (12.8). The counter moves
    // on by one, not by the rows drawn, and ruleY ends 0.1 below the last row.
    EXPECT_EQ(counter, 11);
    EXPECT_NEAR(ruleY, 12.7f, 1e-4);
    expectY(m_words, QStringLiteral("MATERIALI"), 15.6);
    expectAt(m_words, QStringLiteral("1.000,000"), 9.8, 15.2, true);
    expectAt(m_words, QStringLiteral("Kg"), 10.4, 15.2);
    expectAt(m_words, QStringLiteral("Legno"), 1.6, 13.2);
    expectAt(m_words, QStringLiteral("Altro"), 1.6, 12.8);
}

TEST_F(MaterialsTableTest, VehicleListAndUnknownKind)
{
    qint32 counter = 0;
    float ruleY = 0.0f;
    draw(MaterialiSezione::Veicoli, counter, ruleY);
    expectAt(m_words, QStringLiteral("Tessile"), 1.6, 20.0 - 8 * 0.4);
    expectAt(m_words, QStringLiteral("Altro"), 1.6, 20.0 - 9 * 0.4);
    // A start other than 0 shows that an unknown kind leaves the counter alone instead of
    // resetting it.
    counter = 3;
    draw(static_cast<MaterialiSezione>(4), counter, ruleY);
    EXPECT_EQ(counter, 3);
    EXPECT_TRUE(m_words.isEmpty());
}

} // namespace
