/*
 * Prints waste cards and their RT, TE, MG, DR and RE modules from rows written straight into the
 * database, then checks the PDF by page count, footers and the position of single words. Each test
 * inserts cards first, then the modules that point to them, then the operations that point to
 * modules, and calls stampa() with "001", where the third flag selects the waste cards. Heights
 * are measured from the bottom of the page, so lower rows have a smaller y. The last test calls
 * the MG printer directly to check the heads used by other sections.
 */
#include "PrintHarness.h"

#include "PrintDriver.h"
#include "Stampe.h"

namespace {

class WasteTest : public PrintTest
{
protected:
    // Overriding SetUp() replaces the base version, so it has to be called explicitly, and before
    // dichiarazione() puts in the declaration that the cards refer to through saID 1.
    void SetUp() override
    {
        PrintTest::SetUp();
        dichiarazione();
    }
    // Extra columns are given as a ready-made SQL assignment list and applied by a second
    // statement, so a test names only the columns it cares about. The list must not hold place
    // markers such as %2, because the following arg() call would fill them.
    void carta(int rifID, const QString &code, const QString &extra = QString())
    {
        sql(QStringLiteral("INSERT INTO SezRif (rifID, saID, rifCod) VALUES (%1, 1, '%2')")
                .arg(rifID)
                .arg(code));
        if (!extra.isEmpty())
            sql(QStringLiteral("UPDATE SezRif SET %1 WHERE rifID = %2").arg(extra).arg(rifID));
    }
    // Works like carta(): the row is inserted with its keys and kind only, and the columns named
    // in extra are set afterwards. The key mrID must be unique across all cards, not just within
    // one.
    void modulo(int mrID, int rifID, TipoModulo tipo, const QString &extra = QString())
    {
        sql(QStringLiteral("INSERT INTO ModRif (mrID, rifID, tipoMod) VALUES (%1, %2, %3)")
                .arg(mrID)
                .arg(rifID)
                .arg(valoreTipoMod(tipo)));
        if (!extra.isEmpty())
            sql(QStringLiteral("UPDATE ModRif SET %1 WHERE mrID = %2").arg(extra).arg(mrID));
    }
    // The position tells the MG page which table the row belongs to: 1 is recovery, 2 disposal and
    // 3 disposal under art. 191. A null code is written as an unquoted SQL NULL, whereas an empty
    // but non-null string would be stored as ''.
    void operazione(int mrID, int position, const QString &code, double qta, int umi)
    {
        sql(QStringLiteral(
                "INSERT INTO RecRif (mrID, Posizione, Codice, qta, Umi) VALUES (%1, %2, %3, %4, %5)")
                .arg(mrID)
                .arg(position)
                .arg(code.isNull() ? QStringLiteral("NULL") : u'\'' + code + u'\'')
                .arg(qta)
                .arg(umi));
    }
    // The full lists of recovery (R1-R13) and disposal (D1-D15) operations.
    void elenchiCompleti()
    {
        // The loops leave out R1, R13, D1 and D15, so those four rows must already be in Codici
        // for the lists to be full. The marker %1 is replaced wherever it occurs: n = 2 gives (1,
        // 2, 'R2', 'Recupero 2').
        for (int n = 2; n <= 12; ++n)
            sql(QStringLiteral("INSERT INTO Codici VALUES (1, %1, 'R%1', 'Recupero %1')").arg(n));
        for (int n = 2; n <= 14; ++n)
            sql(QStringLiteral("INSERT INTO Codici VALUES (2, %1, 'D%1', 'Smaltimento %1')").arg(n));
    }
};

TEST_F(WasteTest, CardsPrintInCodeOrderEachFollowedByItsModules)
{
    // Cards 9 and 4 share a code and are entered in reverse key order. Card 4 must print first, on
    // page 1, and card 9 on page 7. Card 5 comes last despite its lower key, since the code is
    // compared before the key.
    carta(9, QStringLiteral("150101"));
    carta(4, QStringLiteral("150101"),
          QStringLiteral("qtaProd = 1500.25, umiProd = 2, qtaTerzi = 0, umiTerzi = NULL, sfLiquido = 5"));
    carta(5, QStringLiteral("170101"));
    // Entered in the order RE, DR, MG, TE, RT; printed RT, TE, MG, DR, RE.
    modulo(1, 4, TipoModulo::RE);
    modulo(2, 4, TipoModulo::DR);
    modulo(3, 4, TipoModulo::MG);
    modulo(4, 4, TipoModulo::TE);
    modulo(5, 4, TipoModulo::RT);
    const QString path = stampa(QStringLiteral("001"));
    expectQpdfClean(path);
    ASSERT_EQ(pageCount(path), 8);
    const QList<Word> w = words(path);
    EXPECT_EQ(footers(w, 8), (QStringList{"Scheda Rifiuti", "Modulo RT", "Modulo TE", "Modulo MG",
                                          "Modulo DR", "Modulo RE", "Scheda Rifiuti", "Scheda Rifiuti"}));
    // The card number is repeated on the pages of its modules, slightly lower in the head. It
    // counts cards in print order, so card 4 becomes 0001 and card 9 becomes 0002.
    expectAt(w, QStringLiteral("0001"), 6.0, 24.0, false, 1);
    expectAt(w, QStringLiteral("0001"), 6.0, 23.5, false, 2);
    expectAt(w, QStringLiteral("0002"), 6.0, 24.0, false, 7);
    expectAt(w, QStringLiteral("170101"), 15.0, 23.5, false, 8);
    expectAt(w, QStringLiteral("1.500,250"), 12.0, 19.4, true, 1);
    expectAt(w, QStringLiteral("t"), 12.5, 19.4, false, 1);
    // A quantity never entered shows no amount; a unit never set reads as kilograms.
    expectAt(w, QStringLiteral("Kg"), 12.5, 18.1, false, 1);
    expectAt(w, QStringLiteral("[X]"), 9.0, 21.6, false, 1);
    // One module of each kind counted on the card; none on the other cards.
    for (double y : {17.1, 14.8, 11.6, 8.4})
        expectAt(w, QStringLiteral("1"), 12.0, y, true, 1);
    expectAt(w, QStringLiteral("0"), 12.0, 17.1, true, 7);
}

TEST_F(WasteTest, RTModulesPrivateOriginFirstNumberedPerCard)
{
    carta(1, QStringLiteral("150101"));
    carta(2, QStringLiteral("150102"));
    modulo(10, 1, TipoModulo::RT,
           QStringLiteral("CodFisc = 'AAA', RagSoc = 'PRIMA SRL', prvIstat = 15, comIstat = 146"));
    // The flag is stored as -1 for true, so ascending order puts this module ahead of module 10
    // although its key is higher. Its name is stored but must not appear on the page of a private
    // origin.
    modulo(11, 1, TipoModulo::RT, QStringLiteral("Privati = -1, CodFisc = 'BBB', RagSoc = 'NASCOSTA'"));
    modulo(12, 1, TipoModulo::RT,
           QStringLiteral("CodFisc = 'CCC', RagSoc = 'ESTERA', nazID = 250, RegCE = 'B1010', qtaMod = 12.5, "
                          "umiMod = 1"));
    modulo(13, 2, TipoModulo::RT, QStringLiteral("CodFisc = 'DDD', qtaMod = 0, umiMod = 2"));
    const QString path = stampa(QStringLiteral("001"));
    // Page 1 is card 1, pages 2 to 4 its modules in the order 11, 10, 12, page 5 is card 2 and
    // page 6 its only module.
    ASSERT_EQ(pageCount(path), 6);
    const QList<Word> w = words(path);
    expectAt(w, QStringLiteral("00001"), 6.0, 23.0, false, 2);
    expectAt(w, QStringLiteral("BBB"), 4.5, 19.7, false, 2);
    expectAt(w, QStringLiteral("[X]"), 3.0, 21.2, false, 2);
    EXPECT_TRUE(find(w, QStringLiteral("NASCOSTA")).text.isEmpty());
    expectAt(w, QStringLiteral("AAA"), 4.5, 19.7, false, 3);
    expectAt(w, QStringLiteral("00002"), 6.0, 23.0, false, 3);
    expectAt(w, QStringLiteral("Milano"), 4.5, 17.5, false, 3);
    expectAt(w, QStringLiteral("FRANCIA"), 8.0, 13.3, false, 4);
    expectAt(w, QStringLiteral("B1010"), 8.0, 12.7, false, 4);
    // Amount and unit form one run of text starting at x 2.0. With a zero quantity the amount is
    // empty but the space before the unit remains, which is why the "t" on page 6 is expected at
    // 2.25.
    expectAt(w, QStringLiteral("12,500"), 2.0, 10.0, false, 4);
    EXPECT_TRUE(pageText(path, 4).contains(QStringLiteral("12,500 Kg")));
    // The second card's module starts again at 00001 and shows the unit alone.
    expectAt(w, QStringLiteral("00001"), 6.0, 23.0, false, 6);
    expectAt(w, QStringLiteral("t"), 2.25, 10.0, false, 6);
}

TEST_F(WasteTest, TEModulesHoldTenCarriersAPage)
{
    const struct
    {
        int carriers;
        int pages;
    } cases[] = {{1, 1}, {10, 1}, {11, 2}, {25, 3}};
    int rifID = 0;
    int mrID = 0;
    for (const auto &c : cases) {
        ++rifID;
        // Padding the key to two digits gives the codes 150101 to 150104, so code order equals key
        // order and the page of each case can be worked out in advance.
        carta(rifID, QStringLiteral("1501%1").arg(rifID, 2, 10, QChar(u'0')));
        for (int i = 1; i <= c.carriers; ++i)
            modulo(++mrID, rifID, TipoModulo::TE,
                   QStringLiteral("CodFisc = 'VET%1', RagSoc = 'VETTORE %1'").arg(i));
    }
    const QString path = stampa(QStringLiteral("001"));
    expectQpdfClean(path);
    // Four cards plus one, one, two and three carrier pages make eleven. The cards fall on pages
    // 1, 3, 5 and 8.
    ASSERT_EQ(pageCount(path), 4 + 1 + 1 + 2 + 3);
    const QList<Word> w = words(path);
    // Card 3 (eleven carriers): pages 6 and 7, the second with module 00002 and one block.
    expectAt(w, QStringLiteral("00002"), 6.0, 23.0, false, 7);
    expectAt(w, QStringLiteral("0003"), 6.0, 23.5, false, 7);
    expectAt(w, QStringLiteral("VET11"), 4.5, 21.1, false, 7);
    // The tenth block sits nine steps of 1.5 below the first, at 7.6. This also shows that
    // carriers follow their keys here, because sorted as text "VETTORE 10" would come before
    // "VETTORE 2".
    expectAt(w, QStringLiteral("VET10"), 4.5, 21.1 - 9 * 1.5, false, 6);
    // Card 4: 10, 10 and 5 blocks, modules 00001 to 00003.
    expectAt(w, QStringLiteral("00001"), 6.0, 23.0, false, 9);
    expectAt(w, QStringLiteral("00003"), 6.0, 23.0, false, 11);
    expectAt(w, QStringLiteral("VET25"), 4.5, 21.1 - 4 * 1.5, false, 11);
}

TEST_F(WasteTest, DRAndREBodies)
{
    carta(1, QStringLiteral("150101"));
    modulo(1, 1, TipoModulo::DR,
           QStringLiteral(
               "CodFisc = 'DEST', qtaMod = 2.5, umiMod = 2, qtaSmalt = 0, umiSmalt = 1, qtaDep = 1234.5, "
               "umiDep = 1, prvIstat = 58, comIstat = 91"));
    modulo(2, 1, TipoModulo::RE,
           QStringLiteral("Privati = 6, qtaMod = 77, umiMod = 1, prvIstat = 15, comIstat = 999"));
    // On RE modules the column Privati holds a number that picks a box rather than a yes or no.
    // The value 6 above ticks one box, while 3 matches none and must leave all of them empty.
    modulo(3, 1, TipoModulo::RE, QStringLiteral("Privati = 3"));
    const QString path = stampa(QStringLiteral("001"));
    ASSERT_EQ(pageCount(path), 4);
    const QList<Word> w = words(path);
    expectAt(w, QStringLiteral("2,500"), 2.0, 16.0, false, 2);
    expectAt(w, QStringLiteral("t"), 6.25, 16.0, false, 2);
    expectAt(w, QStringLiteral("Roma"), 4.5, 19.0, false, 2);
    expectAt(w, QStringLiteral("1.234,500"), 8.0, 12.0, false, 2);
    // A zero quantity shows its unit alone.
    expectAt(w, QStringLiteral("Kg"), 11.25, 12.5, false, 2);
    expectAt(w, QStringLiteral("[X]"), 11.0, 18.0, false, 3);
    expectAt(w, QStringLiteral("77,000"), 12.0, 16.5, true, 3);
    // A municipality missing from the list prints empty; the province still prints.
    expectAt(w, QStringLiteral("Milano"), 4.5, 21.0, false, 3);
    EXPECT_TRUE(find(w, QStringLiteral("[X]"), 4).text.isEmpty());
    // An empty box "[ ]" is read back as two words, so counting "[" counts the empty boxes; a
    // ticked "[X]" is a single word and would not be included.
    int boxes = 0;
    for (const Word &x : w)
        boxes += x.page == 4 && x.text == QStringLiteral("[");
    EXPECT_EQ(boxes, 4);
}

TEST_F(WasteTest, MGFullListsNeverRunOffThePage)
{
    elenchiCompleti();
    carta(1, QStringLiteral("150101"));
    modulo(1, 1, TipoModulo::MG,
           QStringLiteral("Privati = 7, qtaMod = 10, umiMod = 1, qtaSmalt = 0, umiSmalt = 2, discDep = 6"));
    operazione(1, 1, QStringLiteral("R13"), 50, 1);
    operazione(1, 2, QStringLiteral("D1"), 100, 2);
    const QString path = stampa(QStringLiteral("001"));
    expectQpdfClean(path);
    ASSERT_EQ(pageCount(path), 3);
    const QList<Word> w = words(path);
    EXPECT_EQ(footers(w, 3).mid(1), (QStringList{"Modulo MG 1/2", "Modulo MG 2/2"}));
    for (const Word &x : w)
        EXPECT_GT(x.y, 0.8) << x.text.toStdString() << " on page " << x.page;
    expectAt(w, QStringLiteral("[X]"), 1.6, 20.5, false, 2);
    // Rows are 0.5 high and R13 is the thirteenth, so it lands at 19.0 - 6.5 = 12.5. A further gap
    // of 0.2 puts the start of the disposal table at 12.3, and its heading takes 0.6 before the
    // first row, D1, at 11.2.
    expectAt(w, QStringLiteral("50,000"), 17.5, 19.0 - 13 * 0.5, true, 2);
    expectAt(w, QStringLiteral("100,000"), 17.5, 12.3 - 0.6 - 0.5, true, 2);
    expectAt(w, QStringLiteral("X"), 2.5, 3.4 - 1.5, false, 2);
    // The stock block moves to the second page, under the repeated head without the plant types.
    expectY(w, QStringLiteral("Giacenza"), 22.1, 3);
    expectAt(w, QStringLiteral("10,000"), 17.5, 21.5, true, 3);
    EXPECT_TRUE(find(w, QStringLiteral("TIPOLOGIA"), 3).text.isEmpty());
    expectAt(w, QStringLiteral("0001"), 17.0, 23.5, false, 3);
}

TEST_F(WasteTest, MGPagesFollowDisposalAndArt191Data)
{
    carta(1, QStringLiteral("150101"));
    // Module 1: nothing at all. Module 2: art. 191 only. Module 3: disposal and art. 191.
    modulo(1, 1, TipoModulo::MG, QStringLiteral("umiDep = 1, umiMod = 2"));
    modulo(2, 1, TipoModulo::MG, QStringLiteral("qta191 = 5, umi191 = 2, disc191 = 8"));
    // Operations at positions 2 and 3 give this module both a disposal and an art. 191 part, which
    // makes it the only one of the three to need a second page.
    modulo(3, 1, TipoModulo::MG);
    operazione(3, 2, QStringLiteral("D15"), 3, 1);
    operazione(3, 3, QStringLiteral("D1"), 4, 2);
    const QString path = stampa(QStringLiteral("001"));
    expectQpdfClean(path);
    ASSERT_EQ(pageCount(path), 5);
    const QList<Word> w = words(path);
    EXPECT_EQ(footers(w, 5).mid(1),
              (QStringList{"Modulo MG", "Modulo MG", "Modulo MG 1/2", "Modulo MG 2/2"}));
    const QString empty = pageText(path, 2);
    EXPECT_TRUE(empty.contains(QStringLiteral("Operazioni di smaltimento")));
    EXPECT_FALSE(empty.contains(QStringLiteral("art. 191")));
    // A unit without a quantity still shows.
    expectAt(w, QStringLiteral("Kg"), 18.75, 19.0 - 1.2 - 0.6 - 1.2 - 0.6 - 0.5, false, 2);
    // The art. 191 heading begins with the same words as the plain disposal heading. The line
    // break in the negative check below is what limits it to the plain one.
    const QString only191 = pageText(path, 3);
    EXPECT_TRUE(only191.contains(QStringLiteral("Operazioni di smaltimento art. 191")));
    EXPECT_FALSE(only191.contains(QStringLiteral("Operazioni di smaltimento\n")));
    // Only two recovery and two disposal codes are listed in this test, so each table takes two
    // rows of 0.5 plus 0.2, or 1.2. With two headings of 0.6 and one row of 0.5, the expected
    // height is 14.9.
    expectAt(w, QStringLiteral("5,000"), 17.5, 19.0 - 1.2 - 0.6 - 1.2 - 0.6 - 0.5, true, 3);
    expectAt(w, QStringLiteral("X"), 12.5, 19.0 - 1.2 - 0.6 - 1.2 - 0.6 - 1.5, false, 3);
    expectY(w, QStringLiteral("Operazioni"), 22.1, 5);
    // The card's MG modules are numbered in the order they were entered.
    expectAt(w, QStringLiteral("0002"), 17.0, 23.5, false, 3);
    expectAt(w, QStringLiteral("0003"), 17.0, 23.5, false, 5);
    EXPECT_TRUE(pageText(path, 5).contains(QStringLiteral("Operazioni di smaltimento art. 191")));
    // On the continuation page the heading stands at 22.1 and the first row 0.6 below it, at 21.5.
    // On page 4, D15 is in the second row, not the fifteenth, because rows follow the listed
    // codes.
    expectAt(w, QStringLiteral("4,000"), 17.5, 21.5, true, 5);
    expectAt(w, QStringLiteral("3,000"), 17.5, 19.0 - 1.2 - 0.6 - 0.5 * 2, true, 4);
}

TEST_F(WasteTest, MGSkipsOperationCodesOutsideTheirLists)
{
    carta(1, QStringLiteral("150101"));
    modulo(1, 1, TipoModulo::MG);
    // Every row has its own amount, so a failure names the row that slipped through. The cases are
    // a number above and below the list, a code with no number, a valid code at an unused position
    // and a NULL code.
    operazione(1, 1, QStringLiteral("R14"), 111, 1);
    operazione(1, 1, QStringLiteral("R0"), 222, 1);
    operazione(1, 2, QStringLiteral("D16"), 333, 1);
    // An unreadable code at position 3 must not count as art. 191 data; if it did, the art. 191
    // part would appear in the module.
    operazione(1, 3, QStringLiteral("DX"), 444, 1);
    operazione(1, 4, QStringLiteral("R1"), 555, 1);
    operazione(1, 1, QString(), 666, 1);
    operazione(1, 1, QStringLiteral("R1"), 777, 1);
    const QString path = stampa(QStringLiteral("001"));
    expectQpdfClean(path);
    // Nothing but R1 of the recovery list is printed, and no art. 191 part appears.
    ASSERT_EQ(pageCount(path), 2);
    const QString text = pageText(path, 2);
    for (const char *gone : {"111,000", "222,000", "333,000", "444,000", "555,000", "666,000", "art. 191"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(gone))) << gone;
    EXPECT_TRUE(text.contains(QStringLiteral("777,000")));
}

TEST_F(WasteTest, MGHeadsOfTheOtherSections)
{
    carta(1, QStringLiteral("150101"));
    modulo(1, 1, TipoModulo::MG);
    // The LEFT JOIN matters because module 1 has no operations: it still yields one row, with the
    // operation columns NULL, whereas an inner join would return nothing and no page would be
    // printed.
    const QString query =
        QStringLiteral("SELECT ModRif.*, Posizione, Codice, qta, umi FROM ModRif LEFT JOIN RecRif "
                       "ON ModRif.mrID = RecRif.mrID WHERE ModRif.mrID = ?");
    // Calling printMG() directly means the test has to do the framing itself: initPdf() before the
    // first page, and closePdf() with mostraEsito() before the path is read from m_opened.
    ASSERT_TRUE(initPdf(nuovaStampa(), 1, QStringLiteral("01234567897")).testo.isEmpty());
    // The two numbers after the key list choose the head. Here 1 and 2 give the ROT vehicle head,
    // 1 and 101 the packaging head, and 2 and 7 the RAEE head showing 7.
    printMG(ps(), 1, 3, QStringLiteral("160104"), query, {1}, 1, 2, 0, 0);
    printMG(ps(), 1, 4, QStringLiteral("150102"), query, {1}, 1, 101, 0, 0);
    printMG(ps(), 1, 5, QStringLiteral("160214"), query, {1}, 2, 7, 0, 0);
    // No module has key 99, so the query returns no rows and this call must add no page. That is
    // why four calls are expected to give three pages.
    printMG(ps(), 1, 6, QStringLiteral("160214"), query, {99}, 2, 7, 0, 0);
    mostraEsito(closePdf(ps()));
    const QString path = m_opened.last();
    expectQpdfClean(path);
    ASSERT_EQ(pageCount(path), 3);
    const QList<Word> w = words(path);
    EXPECT_TRUE(pageText(path, 1).contains(QStringLiteral("COMUNICAZIONE VEICOLI FUORI USO")));
    expectAt(w, QStringLiteral("ROT"), 15.5, 23.5, false, 1);
    expectAt(w, QStringLiteral("00003"), 6.5, 23.0, false, 1);
    expectAt(w, QStringLiteral("160104"), 15.0, 23.0, false, 1);
    EXPECT_TRUE(
        pageText(path, 2).contains(QStringLiteral("Modulo MG-IMB - Modulo Gestione Rifiuti di imballaggio")));
    expectY(w, QStringLiteral("Operazioni"), 22.1, 2);
    expectAt(w, QStringLiteral("7"), 15.5, 23.5, false, 3);
    EXPECT_EQ(footers(w, 3), (QStringList{"Scheda MG-VEIC", "Scheda MG-IMB", "Modulo MG-RAEE"}));
}

} // namespace
