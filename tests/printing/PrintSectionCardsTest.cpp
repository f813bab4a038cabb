#include "SectionsHarness.h"

#include "Stampe.h"

namespace {

using SectionCardsTest = SectionsTest;

TEST_F(SectionCardsTest, DeclarationWithoutACardOfTheKindPrintsNothingForIt)
{
    // Modules are reached only through their card: a card of another kind prints neither.
    veicoli(1, 2);
    modulo("ModVfu", 1, 1, TipoModulo::RT, QStringLiteral("160117"));
    const QString path = stampa(QStringLiteral("00000101111"));
    expectQpdfClean(path);
    EXPECT_EQ(pageCount(path), 0);
}

TEST_F(SectionCardsTest, AUTQuantitiesStandBesideTheirCodesAndTheSecondPageHasNoHeader)
{
    veicoli(1, 1, QStringLiteral("qtaPre80 = 10, umiPre80 = 2, qtaPost80 = 0, umiPost80 = 1"));
    rifiuto("RecVfu", 1, 1, QStringLiteral("160104"), 100, 1);
    // Listed as a produced code only: a received row of it has no line.
    rifiuto("RecVfu", 1, 1, QStringLiteral("160103"), 77, 1);
    rifiuto("RecVfu", 1, 2, QStringLiteral("130208"), 3, 2);
    modulo("ModVfu", 1, 1, TipoModulo::DR, QStringLiteral("160103"));
    modulo("ModVfu", 2, 1, TipoModulo::DR, QStringLiteral("160103"));
    const QString path = stampa(QStringLiteral("00000100000"));
    expectQpdfClean(path);
    ASSERT_EQ(pageCount(path), 4);
    const QList<Word> w = words(path);
    EXPECT_EQ(footers(w, 4), (QStringList{"Scheda AUT", "Scheda AUT", "Scheda DR-VEIC", "Scheda DR-VEIC"}));
    // Row 3 of the first page: 24.1 - 3 x 0.45.
    expectAt(w, QStringLiteral("160104"), 3.0 - 0.75, 22.75, false, 1);
    expectAt(w, QStringLiteral("100,000"), 8.0, 22.75, true, 1);
    expectAt(w, QStringLiteral("10,000"), 16.5, 22.3, true, 1);
    // A zero quantity is blank, its unit (" Kg", from x 17.0) still shows.
    expectAt(w, QStringLiteral("Kg"), 17.25, 21.85, false, 1);
    EXPECT_TRUE(find(w, QStringLiteral("77,000")).text.isEmpty());
    // Second page: notes and footer but no header object; the produced oil at column 16.5.
    EXPECT_TRUE(find(w, QStringLiteral("CODICE"), 2).text.isEmpty());
    expectAt(w, QStringLiteral("3,000"), 16.5, 26.6 - 6 * 0.45, true, 2);
    // The DR count stands in the lower half: the last code on row 14, the count on row 19.
    expectAt(w, QStringLiteral("00002"), 14.0, 26.6 - 19 * 0.45, false, 2);
}

TEST_F(SectionCardsTest, ROTAndFRAPlaceWasteRowsOnTheirSectionsCodes)
{
    veicoli(1, 2);
    rifiuto("RecVfu", 1, 1, QStringLiteral("160117"), 40, 2);
    // Only among the produced codes: not drawn in the received section.
    rifiuto("RecVfu", 1, 1, QStringLiteral("160119"), 41, 2);
    rifiuto("RecVfu", 1, 2, QStringLiteral("160119"), 42, 2);
    veicoli(2, 3,
            QStringLiteral("qtaProprio = 5, umiProprio = 1, qtaPost80 = 6, umiPost80 = 1, qtaPre80 = 9, "
                           "qta104 = 8"));
    const QString path = stampa(QStringLiteral("00000011000"));
    expectQpdfClean(path);
    ASSERT_EQ(pageCount(path), 2);
    const QList<Word> w = words(path);
    EXPECT_EQ(footers(w, 2), (QStringList{"Scheda ROT", "Scheda FRA"}));
    // ROT: rigaBase 23.6, step 0.45; "160117" is the second received code (row 4).
    expectAt(w, QStringLiteral("40,000"), 8.0, 23.6 - 4 * 0.45, true, 1);
    EXPECT_TRUE(find(w, QStringLiteral("41,000")).text.isEmpty());
    // Produced codes from row 12; "160119" is the fourth.
    expectAt(w, QStringLiteral("42,000"), 8.0, 23.6 - 15 * 0.45, true, 1);
    // FRA: its own quantities under the activity, pre-1980 and 160104 stock not printed; its footer
    // 0.2 lower than the others.
    EXPECT_TRUE(pageText(path, 2).contains(QStringLiteral("Quantità a smaltimento")));
    // The last code on row 17, so the summary starts on row 30 (rigaBase 24.2, step 0.4).
    expectAt(w, QStringLiteral("5,000"), 12.0, 24.2 - 31 * 0.4, true, 2);
    expectAt(w, QStringLiteral("6,000"), 12.0, 24.2 - 32 * 0.4, true, 2);
    EXPECT_TRUE(find(w, QStringLiteral("9,000")).text.isEmpty());
    EXPECT_TRUE(find(w, QStringLiteral("8,000")).text.isEmpty());
    expectY(w, QStringLiteral("FRA"), 1.3, 2);
}

TEST_F(SectionCardsTest, IMBCodesMissingFromTheListFollowTheirGroup)
{
    imballaggi(1,
               QStringLiteral("qtaAll = 0, umiAll = 2, qtaAcc = 2.5, umiAcc = 2, qtaGiac = 1, umiGiac = 1"));
    rifiuto("RecImb", 1, 1, QStringLiteral("150102"), 1, 1);
    rifiuto("RecImb", 1, 2, QStringLiteral("170101"), 2, 1);
    rifiuto("RecImb", 1, 3, QStringLiteral("150104"), 99, 1);
    const QString path = stampa(QStringLiteral("00000000100"));
    expectQpdfClean(path);
    ASSERT_EQ(pageCount(path), 2);
    const QList<Word> w = words(path);
    // Page 1: rigaBase 24.2, pitch 0.4. CONAI codes on rows 4 to 11, "150102" on row 5.
    expectAt(w, QStringLiteral("1,000"), 9.8, 24.2 - 5 * 0.4, true, 1);
    // Outside the circuit: heading 12, columns 13, codes 14 to 21, the extra code on row 22.
    expectAt(w, QStringLiteral("170101"), 3.0 - 0.75, 24.2 - 22 * 0.4, false, 1);
    expectAt(w, QStringLiteral("2,000"), 9.8, 24.2 - 22 * 0.4, true, 1);
    // Produced 150104 shows no quantity; aluminium blank shows no unit, steel shows its own.
    EXPECT_TRUE(find(w, QStringLiteral("99,000")).text.isEmpty());
    // Produced: heading 23, columns 24, "150104" on row 28, aluminium 29, steel 30.
    expectAt(w, QStringLiteral("2,500"), 9.8, 24.2 - 30 * 0.4, true, 1);
    int units = 0;
    for (const Word &x : w)
        units += x.page == 1 && x.text == QStringLiteral("t");
    EXPECT_EQ(units, 1);
    // Page 2: the stock on row 13 of 24.6 with pitch 0.4; the materials' closing rule at 16.1.
    expectAt(w, QStringLiteral("1,000"), 9.8, 24.6 - 13 * 0.4, true, 2);
    EXPECT_EQ(footers(w, 2), (QStringList{"Scheda IMB 1/2", "Scheda IMB 2/2"}));
}

TEST_F(SectionCardsTest, WEEECardsOnePerCategoryAndExtraRowsInTheGroupOfTheirPosition)
{
    raee(1, 1, 5);
    raee(2, 1, 2);
    // A household code stored as professional: an extra row of the professional group.
    rifiuto("RecRaee", 1, 2, QStringLiteral("200121"), 6, 1);
    rifiuto("RecRaee", 1, 3, QStringLiteral("170101"), 7, 2);
    modulo("ModRaee", 1, 1, TipoModulo::RT, QStringLiteral("200121"));
    modulo("ModRaee", 2, 2, TipoModulo::RT, QStringLiteral("200121"));
    raee(3, 2, 1);
    const QString path = stampa(QStringLiteral("00000000011"));
    expectQpdfClean(path);
    const QList<Word> w = words(path);
    ASSERT_EQ(pageCount(path), 9);
    // Category 2 first, its module 00001; then category 5 with its own 00001; then CR.
    EXPECT_EQ(footers(w, 9), (QStringList{"Scheda TRA-RAEE", "Scheda TRA-RAEE", "Scheda TRA-RAEE",
                                          "Modulo RT-RAEE", "Scheda TRA-RAEE", "Scheda TRA-RAEE",
                                          "Scheda TRA-RAEE", "Modulo RT-RAEE", "Scheda CR-RAEE"}));
    expectAt(w, QStringLiteral("2"), 15.5, 24.0, false, 1);
    expectAt(w, QStringLiteral("00001"), 6.5, 23.0, false, 4);
    expectAt(w, QStringLiteral("5"), 15.5, 24.0, false, 5);
    expectAt(w, QStringLiteral("00001"), 6.5, 23.0, false, 8);
    // rigaBase 22.7, pitch 0.45: household codes on rows 3 to 6, "RAEE Professionali" on row 8,
    // its seven codes on rows 8 to 14, the stray household code on row 15.
    expectAt(w, QStringLiteral("6,000"), 16.5, 22.7 - 15 * 0.45, true, 5);
    expectAt(w, QStringLiteral("200121"), 8.0 - 0.76, 22.7 - 15 * 0.45, false, 5);
    // The produced code that the layout lacks comes after the second walk, on page 2.
    expectAt(w, QStringLiteral("7,000"), 16.5, 26.6 - 14 * 0.45, true, 6);
    EXPECT_TRUE(pageText(path, 6).contains(QStringLiteral("170101")));
}

} // namespace
