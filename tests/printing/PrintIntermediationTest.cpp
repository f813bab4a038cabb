/*
 * Prints the intermediation section of one declaration and checks which pages come out and where
 * their figures stand. A test fills SezInt through carta and ModInt through unita, tied by intID
 * alone, then calls printAndCheck and reads the PDF back as placed words. The order of the inserts
 * is free, but all rows must be in place before printAndCheck, which is what produces the file.
 */
#include "PrintHarness.h"

namespace {

class IntermediationTest : public PrintTest
{
protected:
    // The base SetUp must run first, because dichiarazione writes through the database it
    // prepares. Declaration 1 made here is the one that carta ties its cards to and that stampa
    // prints by default.
    void SetUp() override
    {
        PrintTest::SetUp();
        dichiarazione();
    }
    // extra is a raw SQL assignment list, run as a second statement; without it the other columns
    // keep their defaults.
    void carta(int intID, const QString &code, const QString &extra = QString())
    {
        sql(QStringLiteral("INSERT INTO SezInt (intID, saID, rifCod) VALUES (%1, 1, '%2')")
                .arg(intID)
                .arg(code));
        if (!extra.isEmpty())
            sql(QStringLiteral("UPDATE SezInt SET %1 WHERE intID = %2").arg(extra).arg(intID));
    }
    void unita(int intID, TipoModuloInt tipo, const QString &name, const QString &extra = QString())
    {
        // %3 stands twice, so one name fills both fields: SOLO gives CodFisc CFSOLO and RagSoc
        // SOLO. It goes between the quotes unescaped and must hold no apostrophe.
        sql(QStringLiteral(
                "INSERT INTO ModInt (intID, tipoMod, CodFisc, RagSoc) VALUES (%1, %2, 'CF%3', '%3')")
                .arg(intID)
                .arg(valoreTipoMod(tipo))
                .arg(name));
        // last_insert_rowid means the row inserted just above, so no other insert may come between
        // the two statements.
        if (!extra.isEmpty())
            sql(QStringLiteral("UPDATE ModInt SET %1 WHERE miID = last_insert_rowid()").arg(extra));
    }
    QString printAndCheck()
    {
        // Only the fifth flag is set, the one that yields the INT cards and the pages of their
        // units.
        const QString path = stampa(QStringLiteral("00001"));
        expectQpdfClean(path);
        return path;
    }
    static QString footerOf(const QList<Word> &list, int page)
    {
        QStringList parts;
        for (const Word &w : list)
            if (w.page == page && w.y < 1.6 && w.y > 0.8)
                parts << w.text;
        return parts.join(u' ');
    }
};

TEST_F(IntermediationTest, CardsWithTheirCountsFollowedByTheirUnits)
{
    // The cards go in as 7, 3, 5 and must print as 3, 7, 5: by waste code first, then by intID.
    // Neither insertion order nor intID order alone would give that result.
    carta(7, QStringLiteral("160214"), QStringLiteral("intQta = 1234.5, intUmi = 2, sfAltro = -1"));
    carta(3, QStringLiteral("160214"));
    carta(5, QStringLiteral("200301"), QStringLiteral("intQta = 0, intUmi = 3"));
    // Four units fill a page in blocks 4.7 cm apart: the fourth starts at 22.4 - 3 x 4.7 = 8.3,
    // and the fifth opens a second page.
    for (int i = 1; i <= 5; ++i)
        unita(3, TipoModuloInt::UO, QStringLiteral("ORIGINE%1").arg(i));
    unita(3, TipoModuloInt::UD, QStringLiteral("DESTINO"),
          QStringLiteral(
              "prvIstat = 15, comIstat = 146, Via = 'VIA ROMA', Civico = '4', qtaMod = 2, umiMod = 1"));
    unita(3, TipoModuloInt::UD, QStringLiteral("ESTERO"),
          QStringLiteral("nazID = 276, qtaMod = 0, umiMod = 2"));
    unita(7, TipoModuloInt::UO, QStringLiteral("SOLO"), QStringLiteral("prvIstat = 15, comIstat = 2"));
    sql(QStringLiteral("UPDATE Comuni SET ComCap = NULL WHERE prvIstat = 15 AND comIstat = 2"));
    const QString path = printAndCheck();
    // Card 3 (0001), its two UO pages and one UD page; card 7 (0002) and its UO page; card 5 (0003).
    ASSERT_EQ(pageCount(path), 7);
    const QList<Word> w = words(path);
    const QStringList expected{"Scheda INT", "Scheda UO", "Scheda UO", "Modulo UD",
                               "Scheda INT", "Scheda UO", "Scheda INT"};
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(footerOf(w, p), expected[p - 1]) << p;
    expectAt(w, QStringLiteral("0001"), 6.5, 23.5, false, 1);
    expectAt(w, QStringLiteral("5"), 14.0, 17.7, true, 1);
    expectAt(w, QStringLiteral("2"), 14.0, 17.1, true, 1);
    expectAt(w, QStringLiteral("ORIGINE4"), 4.5, 8.3 - 1.5, false, 2);
    // The second UO page counts on to 00002 under the same card number 0001, while the UD page
    // after it starts again from 00001.
    expectAt(w, QStringLiteral("00002"), 6.5, 23.0, false, 3);
    expectAt(w, QStringLiteral("0001"), 6.5, 23.5, false, 3);
    expectAt(w, QStringLiteral("ORIGINE5"), 4.5, 22.4 - 1.5, false, 3);
    expectAt(w, QStringLiteral("00001"), 6.5, 23.0, false, 4);
    expectAt(w, QStringLiteral("20100"), 4.5, 22.4 - 3.0, false, 4);
    expectAt(w, QStringLiteral("Milano"), 5.9, 22.4 - 3.0, false, 4);
    expectAt(w, QStringLiteral("MI"), 4.5, 22.4 - 3.5, false, 4);
    expectAt(w, QStringLiteral("2,000"), 12.0, 22.4 - 4.5, true, 4);
    expectAt(w, QStringLiteral("GERMANIA"), 8.0, 17.7 - 4.0, false, 4);
    expectAt(w, QStringLiteral("t"), 12.75, 17.7 - 4.5, false, 4);
    // Card 7: no UD row leaves its count empty; a municipality without postcode prints its name alone.
    expectAt(w, QStringLiteral("1.234,500"), 12.0, 18.9, true, 5);
    expectAt(w, QStringLiteral("[X]"), 9.0, 20.5, false, 5);
    expectAt(w, QStringLiteral("1"), 14.0, 17.7, true, 5);
    expectAt(w, QStringLiteral("Abbiategrasso"), 4.5, 22.4 - 3.0, false, 6);
    // Card 5: no modules, no quantity, no unit.
    expectAt(w, QStringLiteral("0003"), 6.5, 23.5, false, 7);
    // The quantity and both count lines lie between 16.5 and 19.2. The left end is tested, so a
    // count ending at 14.0 would fail, while labels starting left of 12.0 pass.
    for (const Word &x : w) {
        if (x.page == 7 && x.y > 16.5 && x.y < 19.2) {
            EXPECT_LT(x.x, 12.0) << x.text.toStdString();
        }
    }
}

TEST_F(IntermediationTest, ModuleKindOutsideUOAndUDIsNotCountedOnTheCard)
{
    carta(1, QStringLiteral("160214"));
    // The cast makes a kind that is neither UO nor UD. Such a row must add no page, hence the
    // single page expected, and leave both counts on the card blank.
    unita(1, static_cast<TipoModuloInt>(0), QStringLiteral("NESSUNO"));
    const QString path = printAndCheck();
    ASSERT_EQ(pageCount(path), 1);
    const QList<Word> w = words(path);
    for (const Word &x : w)
        EXPECT_FALSE(x.y > 16.5 && x.y < 19.2 && x.x > 12.0) << x.text.toStdString();
}

} // namespace
