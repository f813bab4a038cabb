#include "SectionsHarness.h"

#include "Stampe.h"

namespace {

using SectionModulesTest = SectionsTest;

TEST_F(SectionModulesTest, RTModulesInCodePrivateAndKeyOrderNumberedPerCard)
{
    veicoli(1, 3);
    modulo("ModVfu", 3, 1, TipoModulo::RT, QStringLiteral("160117"), QStringLiteral("CodFisc = 'TERZO'"));
    modulo("ModVfu", 2, 1, TipoModulo::RT, QStringLiteral("160106"),
           QStringLiteral("CodFisc = 'SECONDO', Privati = -1"));
    modulo("ModVfu", 1, 1, TipoModulo::RT, QStringLiteral("160106"),
           QStringLiteral("CodFisc = 'PRIMO', prvIstat = 0, comIstat = 0, nazID = 250, RegCE = 'B1010', "
                          "qtaMod = 0, umiMod = 1"));
    imballaggi(1);
    const struct
    {
        int flag;
        const char *conai; // "[" of an empty mark "[ ]"
        const char *extra;
    } marks[] = {{1, "[X]", "["}, {2, "[", "[X]"}, {5, "[", "["}};
    for (int i = 0; i < 3; ++i)
        modulo("ModImb", 10 + i, 1, TipoModulo::RT, QStringLiteral("15010%1").arg(i + 1),
               QStringLiteral("mbFlag = %1").arg(marks[i].flag));
    const QString path = stampa(QStringLiteral("00000001100"));
    expectQpdfClean(path);
    const QList<Word> w = words(path);
    // FRA, its three RT pages; IMB's two pages and its three RT pages.
    ASSERT_EQ(pageCount(path), 9);
    // Within a code, the stored private flag in ascending order (true is stored -1), then the key.
    const char *const order[] = {"SECONDO", "PRIMO", "TERZO"};
    for (int i = 0; i < 3; ++i) {
        expectAt(w, QString::fromLatin1(order[i]), 4.5, 19.2, false, 2 + i);
        expectAt(w, QStringLiteral("0000%1").arg(i + 1), 6.5, 23.0, false, 2 + i);
        expectAt(w, QStringLiteral("FRA"), 15.5, 23.5, false, 2 + i);
    }
    expectAt(w, QStringLiteral("[X]"), 3.0, 21.2, false, 2);
    // From abroad: the country and the EC code, no province or municipality; a zero quantity shows
    // its unit alone.
    EXPECT_TRUE(pageText(path, 3).contains(QStringLiteral("FRANCIA")));
    expectAt(w, QStringLiteral("B1010"), 8.0, 12.2, false, 3);
    expectAt(w, QStringLiteral("Kg"), 2.25, 9.5, false, 3);
    for (int i = 0; i < 3; ++i) {
        const int page = 7 + i;
        expectAt(w, QString::fromLatin1(marks[i].conai), 7.0, 21.2, false, page);
        expectAt(w, QString::fromLatin1(marks[i].extra), 14.5, 21.2, false, page);
        expectAt(w, QStringLiteral("0000%1").arg(i + 1), 6.5, 23.0, false, page);
    }
    EXPECT_EQ(footers(w, 9).mid(6), (QStringList{"Scheda RT-IMB", "Scheda RT-IMB", "Scheda RT-IMB"}));
}

TEST_F(SectionModulesTest, TEPagesHoldOneCodeAndSevenOrNineCarriers)
{
    veicoli(1, 1);
    raee(1, 2, 4);
    for (int i = 1; i <= 9; ++i) {
        const QString name = QStringLiteral("'VETTORE %1'").arg(QChar(u'A' + (9 - i)));
        modulo("ModVfu", i, 1, TipoModulo::TE, QStringLiteral("160104"), QStringLiteral("RagSoc = ") + name);
        modulo("ModRaee", i, 1, TipoModulo::TE, QStringLiteral("200121"), QStringLiteral("RagSoc = ") + name);
    }
    modulo("ModVfu", 10, 1, TipoModulo::TE, QStringLiteral("160106"),
           QStringLiteral("qtaMod = 0, umiMod = 2"));
    const QString path = stampa(QStringLiteral("00000100001"));
    expectQpdfClean(path);
    const QList<Word> w = words(path);
    // AUT (2 pages), TE-VEIC: 7 + 2 carriers of one code, then the next code alone; CR, TE-RAEE.
    ASSERT_EQ(pageCount(path), 7);
    EXPECT_EQ(footers(w, 7), (QStringList{"Scheda AUT", "Scheda AUT", "Scheda TE-VEIC", "Scheda TE-VEIC",
                                          "Scheda TE-VEIC", "Scheda CR-RAEE", "Modulo TE-RAEE"}));
    auto blocks = [&w](int page) {
        int n = 0;
        for (const Word &x : w)
            n += x.page == page && x.text == QStringLiteral("Trasportatore:");
        return n;
    };
    EXPECT_EQ(blocks(3), 7);
    EXPECT_EQ(blocks(4), 2);
    EXPECT_EQ(blocks(5), 1);
    EXPECT_EQ(blocks(7), 9);
    // In the order of the names; the second page of a code is the next module.
    expectY(w, QStringLiteral("A"), 22.5 - 1.5, 3);
    expectAt(w, QStringLiteral("00002"), 6.5, 23.0, false, 4);
    expectAt(w, QStringLiteral("160104"), 15.0, 23.0, false, 4);
    expectAt(w, QStringLiteral("00003"), 6.5, 23.0, false, 5);
    // A zero quantity with unit 2: no figure, " t" from x 9.5.
    expectAt(w, QStringLiteral("t"), 9.75, 22.5 - 2.0, false, 5);
}

TEST_F(SectionModulesTest, DRQuantitiesOnTheLinesOfTheirCodesAndUnknownCodesLeftOut)
{
    veicoli(1, 2);
    modulo("ModVfu", 1, 1, TipoModulo::DR, QStringLiteral("160117"),
           QStringLiteral("qtaMod = 3, umiMod = 2"));
    operazione("RecModVfu", 1, 1, QStringLiteral("R1"), 1234.5, 1);
    operazione("RecModVfu", 1, 2, QStringLiteral("D15"), 7, 2);
    // A list row beyond the room of its list is left out of the table.
    sql(QStringLiteral("INSERT INTO Codici (codType, codNumb, codAlfa) VALUES (11, 14, 'R14')"));
    operazione("RecModVfu", 1, 1, QStringLiteral("R14"), 13, 1);
    // A code outside the list, and a disposal code stored as a recovery: no line of the table.
    operazione("RecModVfu", 1, 1, QStringLiteral("R99"), 11, 1);
    operazione("RecModVfu", 1, 1, QStringLiteral("D1"), 12, 1);
    modulo("ModVfu", 2, 1, TipoModulo::DR, QStringLiteral("160117"));
    imballaggi(1);
    modulo("ModImb", 1, 1, TipoModulo::DR, QStringLiteral("150104"), QStringLiteral("mbFlag = 1"));
    modulo("ModImb", 2, 1, TipoModulo::DR, QStringLiteral("150101"));
    const QString path = stampa(QStringLiteral("00000010100"));
    expectQpdfClean(path);
    const QList<Word> w = words(path);
    // ROT, its two DR pages; IMB's two pages and its two DR pages.
    ASSERT_EQ(pageCount(path), 7);
    expectAt(w, QStringLiteral("1.234,500"), 7.0, 11.5, true, 2);
    expectAt(w, QStringLiteral("Kg"), 7.75, 11.5, false, 2);
    // D15 is the fifteenth disposal code: the right column's row 15.
    expectAt(w, QStringLiteral("7,000"), 15.5, 12.0 - 15 * 0.5, true, 2);
    EXPECT_TRUE(find(w, QStringLiteral("11,000")).text.isEmpty());
    EXPECT_TRUE(find(w, QStringLiteral("12,000")).text.isEmpty());
    EXPECT_TRUE(find(w, QStringLiteral("13,000")).text.isEmpty());
    EXPECT_TRUE(find(w, QStringLiteral("R14")).text.isEmpty());
    // The 28 captions are drawn on a module without operation rows as well.
    for (const char *code : {"R13", "D1", "D15"})
        EXPECT_FALSE(find(w, QString::fromLatin1(code), 3).text.isEmpty()) << code;
    expectAt(w, QStringLiteral("00002"), 6.5, 23.5, false, 3);
    expectAt(w, QStringLiteral("ROT"), 15.5, 24.0, false, 3);
    // Packaging: the aluminium mark on the second identification row, one page per module.
    expectAt(w, QStringLiteral("[X]"), 9.5, 23.6, false, 6);
    expectAt(w, QStringLiteral("["), 9.5, 23.6, false, 7);
    expectAt(w, QStringLiteral("00002"), 6.5, 23.95, false, 7);
}

TEST_F(SectionModulesTest, MGModulesInCodeOrderEachOnItsOwnPages)
{
    veicoli(1, 1);
    veicoli(2, 2);
    modulo("ModVfu", 1, 1, TipoModulo::MG, QStringLiteral("160122"),
           QStringLiteral("qtaMod = 1, umiMod = 1"));
    modulo("ModVfu", 2, 1, TipoModulo::MG, QStringLiteral("160104"),
           QStringLiteral("qtaMod = 2, umiMod = 1"));
    // A second module of one code (the forms make none) prints on its own, not merged.
    modulo("ModVfu", 3, 1, TipoModulo::MG, QStringLiteral("160104"),
           QStringLiteral("qtaMod = 3, umiMod = 1"));
    operazione("RecModVfu", 3, 1, QStringLiteral("R13"), 4, 1);
    // ROT's module: only on ROT's pages.
    modulo("ModVfu", 4, 2, TipoModulo::MG, QStringLiteral("160106"),
           QStringLiteral("qtaMod = 5, umiMod = 1"));
    const QString path = stampa(QStringLiteral("00000110000"));
    expectQpdfClean(path);
    const QList<Word> w = words(path);
    ASSERT_EQ(pageCount(path), 7);
    EXPECT_EQ(footers(w, 7), (QStringList{"Scheda AUT", "Scheda AUT", "Scheda MG-VEIC", "Scheda MG-VEIC",
                                          "Scheda MG-VEIC", "Scheda ROT", "Scheda MG-VEIC"}));
    const struct
    {
        int page;
        const char *number;
        const char *code;
        const char *stock;
    } pages[] = {{3, "00001", "160104", "2,000"},
                 {4, "00002", "160104", "3,000"},
                 {5, "00003", "160122", "1,000"},
                 {7, "00001", "160106", "5,000"}};
    for (const auto &p : pages) {
        expectAt(w, QString::fromLatin1(p.number), 6.5, 23.0, false, p.page);
        expectAt(w, QString::fromLatin1(p.code), 15.0, 23.0, false, p.page);
        EXPECT_FALSE(find(w, QString::fromLatin1(p.stock), p.page).text.isEmpty()) << p.page;
    }
    EXPECT_FALSE(find(w, QStringLiteral("4,000"), 4).text.isEmpty());
    EXPECT_TRUE(find(w, QStringLiteral("4,000"), 3).text.isEmpty());
}

TEST_F(SectionModulesTest, ADatabaseErrorInASectionPrintIsReportedAndLeavesNoFile)
{
    veicoli(1, 1);
    modulo("ModVfu", 1, 1, TipoModulo::DR, QStringLiteral("160104"));
    sql(QStringLiteral("DROP TABLE RecModVfu"));
    m_boxes.answer(answer::Ok);
    EXPECT_TRUE(stampa(QStringLiteral("10000100000")).isEmpty());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_TRUE(m_boxes.last().text.contains(QStringLiteral("il file incompleto è stato eliminato")));
    EXPECT_TRUE(pdfFiles().isEmpty());
}

} // namespace
