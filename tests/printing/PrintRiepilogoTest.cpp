/*
 * Prints the summary sheet and checks its header, its rows of counts and the replacement of
 * earlier prints. Most tests build the data with dati and pass it to stampa, which takes the
 * declaration number and tax code from the global vek, so both must be set beforehand. The last
 * test goes the whole way instead, from database rows through the SezAnag and SA2 windows to the
 * click that prints.
 */
#include "PrintHarness.h"

#include "PrintRiepilogo.h"
#include "AvvioStampa.h"
#include "RegistraStampe.h"
#include "Globals.h"
#include "SA2.h"
#include "SezAnag.h"
#include "slxText.h"
#include "slxButton.h"
#include "vekClass.h"

#include <QFile>

namespace {

class RiepilogoTest : public PrintTest
{
protected:
    // This overload hides the inherited stampa, so a test that prints a declaration has to write
    // PrintTest::stampa.
    QString stampa(const DatiRiepilogo &d)
    {
        const qsizetype before = m_opened.size();
        mostraEsito(printRiepilogo(nuovaStampa(), vek->Sa1ID, vek->CodiceFiscale, d));
        return m_opened.size() > before ? m_opened.last() : QString();
    }
    static DatiRiepilogo dati(const QString &civico)
    {
        // The values are matched to the fields by position, so their order must follow
        // DatiRiepilogo. The rows start empty and are filled below.
        DatiRiepilogo d{QStringLiteral("ROSSI NON SALVATA"),
                        QStringLiteral("Milano"),
                        QStringLiteral("MI"),
                        QStringLiteral("VIA DANTE"),
                        civico,
                        QStringLiteral("20100"),
                        {}};
        // A heading carries a single blank as its count, and leading spaces in the label mark the
        // level: two for a card, four for a module.
        d.righe = {{QStringLiteral("SEZIONE ANAGRAFICA"), QStringLiteral(" ")},
                   {QStringLiteral("  Scheda SA1"), QStringLiteral("1")},
                   {QStringLiteral("COMUNICAZIONE RIFIUTI"), QStringLiteral(" ")},
                   {QStringLiteral("  Schede RIF"), QStringLiteral("2")},
                   {QStringLiteral("    Moduli RT"), QStringLiteral("1.234")}};
        return d;
    }
};

TEST_F(RiepilogoTest, HeaderFromTheCardAndLinesWithTheirCounts)
{
    // The tax code ends at 19.0 whatever its length, so 16 characters start further left than 11.
    // Running both shows that the fields below follow its left end and not a fixed column.
    for (const char *codFisc : {"RSSMRA80A01H501U", "01234567897"}) {
        vek->Sa1ID = 1;
        vek->CodiceFiscale = QString::fromLatin1(codFisc);
        const QString path = stampa(dati(QStringLiteral("7")));
        ASSERT_FALSE(path.isEmpty());
        expectQpdfClean(path);
        EXPECT_EQ(pageCount(path), 1);
        const QList<Word> w = words(path);
        // When the code is missing, find answers an empty word whose right end is 0.0, and the
        // next check fails.
        const Word cf = find(w, QString::fromLatin1(codFisc));
        EXPECT_NEAR(cf.right, 19.0, 0.15);
        // The province sign and the postcode start where the tax code starts.
        expectAt(w, QStringLiteral("MI"), cf.x, 26.5, false, 1);
        expectAt(w, QStringLiteral("20100"), cf.x, 26.0, false, 1);
        expectAt(w, QStringLiteral("2014"), 5.5, 27.5, false, 1);
        // The name as the card shows it, saved or not.
        expectAt(w, QStringLiteral("ROSSI"), 5.5, 27.0, false, 1);
    }
}

TEST_F(RiepilogoTest, LinesAndAnAddressWithoutCivicNumber)
{
    vek->Sa1ID = 1;
    vek->CodiceFiscale = QStringLiteral("01234567897");
    // Without a civic number the comma after the street must go too, which the check on "DANTE,"
    // covers.
    const QString path = stampa(dati(QString()));
    const QList<Word> w = words(path);
    const QString text = pageText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("VIA DANTE")));
    EXPECT_FALSE(text.contains(QStringLiteral("DANTE,")));
    // Row n at 24.4 - 0.46 n; headings in 10 points without a count, cards and modules with theirs.
    expectAt(w, QStringLiteral("SEZIONE"), 3.0, 24.4 - 0.46, false, 1);
    expectAt(w, QStringLiteral("1"), 14.0, 24.4 - 0.46 * 2, true, 1);
    expectAt(w, QStringLiteral("2"), 14.0, 24.4 - 0.46 * 4, true, 1);
    // The fifth row stands at 24.4 - 2.3 = 22.1; headings take up a row like the others, so they
    // count in n.
    expectAt(w, QStringLiteral("1.234"), 14.0, 24.4 - 0.46 * 5, true, 1);
    EXPECT_EQ(footers(w, 1), QStringList{QStringLiteral("Scheda RIEPILOGATIVA")});
    conserva(path, QStringLiteral("riepilogo.pdf"));
    // The title is centred, so only its height is checked. The same word also stands in the
    // footer, but far from 25.2.
    expectY(w, QStringLiteral("RIEPILOGATIVA"), 25.2, 1);
}

TEST_F(RiepilogoTest, ReplacesAnEarlierPrintOfADeclaration)
{
    dichiarazione();
    const QString first = PrintTest::stampa(QStringLiteral("1"));
    ASSERT_TRUE(QFile::exists(first));
    vek->Sa1ID = 1;
    vek->CodiceFiscale = QStringLiteral("01234567897");
    const QString sheet = stampa(dati(QString()));
    EXPECT_FALSE(QFile::exists(first));
    // Unlike a list, the summary removes the declaration's print, so it is the only PDF left in
    // the folder.
    EXPECT_EQ(pdfFiles(), QStringList{QFileInfo(sheet).fileName()});
}

} // namespace

namespace {

TEST_F(RiepilogoTest, TheSummaryWindowPrintsItsLines)
{
    dichiarazione();
    // One card with one RT module, tied by rifID 1, gives the summary window something to count.
    sql(QStringLiteral("INSERT INTO SezRif (rifID, saID, rifCod) VALUES (1, 1, '150101')"));
    sql(QStringLiteral("INSERT INTO ModRif (rifID, tipoMod) VALUES (1, %1)").arg(sqlTipoMod(TipoModulo::RT)));
    vek->Sa1ID = 1;
    vek->CodiceFiscale = QStringLiteral("01234567897");
    // Must come before the click: it connects the windows to the print code, a link held in static
    // state that setStampa(nullptr) clears at the end.
    registraStampe();
    auto *card = new SezAnag;
    card->load();
    // A name edited on the card and not saved prints as edited.
    card->slt(1)->setValue(Value(QStringLiteral("NOME MODIFICATO")));
    auto *summary = new SA2;
    summary->load();
    ASSERT_TRUE(summary->slb(0)->Enabled());
    // The signal is emitted directly in place of a mouse click. The card must still be open here,
    // as the edited name exists only in its field.
    emit summary->slb(0)->Click();
    summary->unload(1);
    delete summary;
    // This global affects how the card unloads, so it is set just around that call and put back to
    // 0 for later tests.
    chiusuraInCorso = 2; // no splash window to show again here
    card->unload(1);
    chiusuraInCorso = 0;
    delete card;
    SA2::setStampa(nullptr);
    // Checked only after the windows are deleted and the globals restored, because a failing
    // ASSERT leaves the test at once.
    ASSERT_EQ(m_opened.size(), 1);
    const QList<Word> w = words(m_opened.last());
    EXPECT_EQ(footers(w, 1), QStringList{QStringLiteral("Scheda RIEPILOGATIVA")});
    const QString text = pageText(m_opened.last());
    EXPECT_TRUE(text.contains(QStringLiteral("Schede RIF"))) << text.toStdString();
    expectAt(w, QStringLiteral("01234567897"), 19.0, 27.5, true, 1);
    expectAt(w, QStringLiteral("NOME"), 5.5, 27.0, false, 1);
    expectAt(w, QStringLiteral("VIA"), 5.5, 26.0, false, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("VIA DANTE, 7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("20100")));
}

} // namespace
