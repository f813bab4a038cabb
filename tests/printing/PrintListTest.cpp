/*
 * Prints the list of declarations and checks its order, page breaks, province filter and the fate
 * of earlier PDF files. Tests insert declarations, adjust single columns by SQL and call elenco,
 * which starts a fresh print state and answers the path handed to the viewer. An empty path
 * therefore means that no file was opened, and the message box record then tells why.
 */
#include "PrintHarness.h"

#include "PrintState.h"
#include "Stampe.h"

namespace {

class ListTest : public PrintTest
{
protected:
    QString elenco(int province)
    {
        // m_opened grows over the whole test, so the size before the print tells a new file from
        // one opened earlier.
        const qsizetype before = m_opened.size();
        mostraEsito(printElenco(nuovaStampa(), province));
        return m_opened.size() > before ? m_opened.last() : QString();
    }
};

TEST_F(ListTest, SixteenDeclarationsTakeTwoPagesInNameOrder)
{
    // Names run against the numbers: declaration 1 is DITTA P and 16 is DITTA A, so a list in saID
    // order would fail.
    for (int i = 1; i <= 16; ++i)
        dichiarazione(i, QStringLiteral("DITTA %1").arg(QChar(u'A' + (16 - i))));
    sql(QStringLiteral("UPDATE SezAnag SET ExpID = 4 WHERE saID = 16"));
    sql(QStringLiteral("UPDATE SezAnag SET civico = NULL WHERE saID = 15"));
    const QString path = elenco(0);
    expectQpdfClean(path);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("vek_2015_lst_")));
    ASSERT_EQ(pageCount(path), 2);
    const QList<Word> w = words(path);
    // "DITTA A" is declaration 16, first in name order, and exported.
    expectAt(w, QStringLiteral("DITTA"), 0.5, 23.0, false, 1);
    // Fifteen entries fit on a page, 1.5 cm apart: the last stands at 23.0 - 21.0 = 2.0, and the
    // sixteenth goes to the top of page 2.
    expectAt(w, QStringLiteral("DITTA"), 0.5, 23.0 - 1.5 * 14, false, 1);
    expectAt(w, QStringLiteral("DITTA"), 0.5, 23.0, false, 2);
    expectAt(w, QStringLiteral("Esportata"), 12.0, 22.5, false, 1);
    expectAt(w, QStringLiteral("Milano"), 12.0, 23.0, false, 1);
    expectAt(w, QStringLiteral("MI"), 16.3, 23.0, false, 1);
    expectAt(w, QStringLiteral("01234567897"), 20.5, 23.0, true, 1);
    const QString first = pageText(path, 1);
    EXPECT_LT(first.indexOf(QStringLiteral("DITTA A")), first.indexOf(QStringLiteral("DITTA B")));
    EXPECT_TRUE(first.contains(QStringLiteral("DITTA O")));
    EXPECT_TRUE(pageText(path, 2).contains(QStringLiteral("DITTA P")));
    // Declaration 15 ("DITTA B") has no civic number: its street stands alone.
    EXPECT_EQ(pageText(path).count(QStringLiteral("VIA DANTE, 7")), 15);
    EXPECT_EQ(pageText(path).count(QStringLiteral("Non Esportata")), 15);
    EXPECT_TRUE(pageText(path, 2).contains(QStringLiteral("Pagina 2")));
    EXPECT_FALSE(pageText(path).contains(QStringLiteral("CCIAA:")));
}

TEST_F(ListTest, FilterByChamberAndNothingToList)
{
    dichiarazione(1, QStringLiteral("MILANESE SRL"));
    dichiarazione(2, QStringLiteral("ROMANA SRL"));
    // Only the unit's province moves to 58. Declaration 1 already has its office there
    // (slPrvIstat), so its absence from the list shows that the filter looks at prvIstat.
    sql(QStringLiteral("UPDATE SezAnag SET prvIstat = 58, comIstat = 91 WHERE saID = 2"));
    const QString path = elenco(58);
    ASSERT_FALSE(path.isEmpty());
    const QString text = pageText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("CCIAA: Roma")));
    EXPECT_TRUE(text.contains(QStringLiteral("ROMANA")));
    EXPECT_FALSE(text.contains(QStringLiteral("MILANESE")));
    // This must be read before the next elenco, which replaces the state that ps() answers.
    EXPECT_EQ(ps().provinciaElenco, 58);

    // The answer has to be queued before the call that raises the box.
    m_boxes.answer(answer::Ok);
    EXPECT_TRUE(elenco(71).isEmpty());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.last().text, QStringLiteral("Nessuna dichiarazione estratta"));
    EXPECT_EQ(m_boxes.last().title, QStringLiteral("Stampa elenco delle dichiarazioni"));
    EXPECT_EQ(m_boxes.last().style, 0);
    // The earlier list stays when there is nothing to list.
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(ListTest, ANewListReplacesTheEarlierListOnly)
{
    dichiarazione();
    // Printed before both lists, so that each of them has a chance to remove it; a list may delete
    // only an earlier list.
    const QString declaration = stampa(QStringLiteral("1"));
    const QString first = elenco(0);
    ASSERT_TRUE(QFile::exists(first));
    const QString second = elenco(0);
    // The clock is fixed in SetUp, so the two names must differ by more than the time.
    EXPECT_NE(first, second);
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_TRUE(QFile::exists(declaration));
}

} // namespace
