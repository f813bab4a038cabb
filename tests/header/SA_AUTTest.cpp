/*
 * Tests the authorisations card on declarations 10 and 20: loading, landfill classes, saving,
 * deleting and a row that is gone. A test starts the application with a vek section that selects
 * the declaration, opens the card, works on its boxes and reads the stored columns back with
 * campo(). Message boxes are scripted, so answers must be queued before the call that raises the
 * questions, and in the order in which they come.
 */
#include "CardTestSupport.h"

#include "FormBase.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "SA_AUT.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"

#include <QCheckBox>
#include <QTabBar>

namespace {

class SA_AUTTest : public CardTest
{
protected:
    // start() comes first because the section carries the Sa1ID that the card loads. The 2 is the
    // card's number, which finestraCorrente reports once it is open.
    SA_AUT *apriAut(const QByteArray &vekSection)
    {
        start(vekSection);
        return apri<SA_AUT>(2, "SA_AUT");
    }
};

TEST_F(SA_AUTTest, LoadsTheRowOfTheCurrentDeclaration)
{
    SA_AUT *c = apriAut("Sa1ID=20\r\n");
    ASSERT_TRUE(c);
    EXPECT_EQ(finestraCorrente, 2);
    EXPECT_EQ(c->slt(4)->Text(), QStringLiteral("04/05/2013"));
    EXPECT_EQ(c->slt(5)->Value(), Value(4711));
    EXPECT_TRUE(c->chk(0)->isChecked());
    // A ticked chk(0) enables its capacity boxes, while the unticked chk(1) leaves slt(10)
    // disabled.
    EXPECT_TRUE(c->slt(7)->Enabled());
    EXPECT_EQ(c->slt(7)->Value(), Value(500));
    EXPECT_FALSE(c->chk(1)->isChecked());
    EXPECT_FALSE(c->slt(10)->Enabled());
    // The fifteen boxes are five rows of three, for the values 6, 7 and 8. Box k belongs to row k
    // / 3 + 1 and stands for 6 + k % 3, so the 7 in crClass2 ticks box 4 and no other.
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(c->ckc(k)->isChecked(), k == 4) << k; // crClass2 = 7
    EXPECT_TRUE(c->slb(2)->Enabled());
    EXPECT_FALSE(c->slb(0)->Enabled());
    EXPECT_TRUE(c->slPan(0)->isVisibleTo(c));
    EXPECT_FALSE(c->slPan(1)->isVisibleTo(c));
    c->unload(1);
}

TEST_F(SA_AUTTest, LandfillClassesOneTickPerRowStoredAsSixSevenEight)
{
    SA_AUT *c = apriAut("Sa1ID=10\r\n");
    EXPECT_FALSE(c->slb(2)->Enabled()); // no datum of the card yet
    // a capacity without a class is refused, on the landfill panel
    c->slt(15)->setValue(Value(120));
    // The refusal is a message box, so its answer has to be waiting before the save.
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione,\ril tipo di discarica è obbligatorio se è "
                                                      "presente la capacità residua della discarica."));
    EXPECT_EQ(c->pannelloCorrente(), 1);
    EXPECT_EQ(c->ts()->currentIndex(), 1);
    // A refused save must leave the row as it was: the 120 is on the screen but not in the column.
    EXPECT_EQ(campo(10, QStringLiteral("crQta3")), Value(0));

    c->ckc(0)->click(); // row 1 "pericolosi"
    c->ckc(1)->click(); // row 1 "non pericolosi" unticks it
    EXPECT_FALSE(c->ckc(0)->isChecked());
    c->ckc(8)->click();  // row 3 "Inerti"
    // The rule works one way: a capacity needs a class, but a class may stand without a capacity.
    c->ckc(12)->click(); // row 5 "pericolosi", no capacity: accepted
    EXPECT_TRUE(c->slb(0)->Enabled());
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    // Boxes 1, 8 and 12 remain ticked: row 1 gets 7, row 3 gets 8, row 5 gets 6, and the rows
    // without a tick get 0.
    const int expected[5] = {7, 0, 8, 0, 6};
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(campo(10, QStringLiteral("crClass%1").arg(r)), Value(expected[r - 1])) << r;
    EXPECT_EQ(campo(10, QStringLiteral("crQta3")), Value(120));
    EXPECT_TRUE(c->slb(2)->Enabled());
    EXPECT_FALSE(c->slb(0)->Enabled());

    c->ckc(1)->click(); // unticking the ticked box leaves the row without class
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(campo(10, QStringLiteral("crClass1")), Value(0));
    c->unload(1);
}

TEST_F(SA_AUTTest, UntickedIncinerationSavesZeroCapacities)
{
    SA_AUT *c = apriAut("Sa1ID=20\r\n");
    c->chk(0)->click();
    EXPECT_FALSE(c->slt(7)->Enabled());
    EXPECT_EQ(c->slt(7)->Value(), Value(500)); // not cleared on screen until the save
    // The save writes 0 to the three incineration columns along with the flag, and the card then
    // shows the zeros as well.
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_FALSE(campo(20, QStringLiteral("Incenerimento")).toBool());
    for (const char *col : {"incQta", "incRifP", "incRifNP"})
        EXPECT_EQ(campo(20, QLatin1String(col)), Value(0)) << col;
    EXPECT_EQ(c->slt(7)->Value(), Value(0));
    c->unload(1);
}

TEST_F(SA_AUTTest, DeleteClearsTheRowAndTheClosingOffersToWriteTheEditsBack)
{
    SA_AUT *c = apriAut("Sa1ID=20\r\n");
    // An edit left unsaved, so that the card still counts as modified when the deletion closes it
    // and a second question follows.
    c->slt(5)->setValue(Value(99));
    c->setModificato();
    m_app.boxes.answer(answer::Yes); // delete
    m_app.boxes.answer(answer::No);  // then do not save the edits
    c->eliminaScheda();
    // Two boxes have been shown by now, so the last but one is the question about the deletion.
    EXPECT_EQ(m_app.boxes.boxes()[m_app.boxes.count() - 2].text,
              QStringLiteral("Elimino scheda autorizzazioni\rsei sicuro?"));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_FALSE(c->isLoaded());
    EXPECT_TRUE(campo(20, QStringLiteral("emasData")).isNull());
    EXPECT_EQ(campo(20, QStringLiteral("emasNumb")), Value(0));
    EXPECT_EQ(campo(20, QStringLiteral("crClass2")), Value(0));
    EXPECT_EQ(campo(20, QStringLiteral("crQta2")), Value(0));
    EXPECT_EQ(campo(20, QStringLiteral("msQta03")).toDouble(), 12.5); // MAT untouched
    flushEvents();

    // A new card on the cleared row: its delete button is off because nothing of the card is
    // stored any more.
    c = apri<SA_AUT>(2, "SA_AUT");
    EXPECT_FALSE(c->slb(2)->Enabled());
    c->slt(5)->setValue(Value(77));
    c->setModificato();
    m_app.boxes.answer(answer::Yes);
    m_app.boxes.answer(answer::Yes); // Yes writes back what the card still shows
    c->eliminaScheda();
    // The deletion had set the column to 0; the Yes to the second question stored the 77 after it.
    EXPECT_EQ(campo(20, QStringLiteral("emasNumb")), Value(77));
}

TEST_F(SA_AUTTest, ARowThatIsGoneShowsAnErrorAndTheCardCloses)
{
    start("Sa1ID=20\r\n");
    // Changed after a normal start, so that it is the opening of the card that meets the missing
    // row.
    vek->Sa1ID = 999;
    m_app.boxes.answer(answer::Ok);
    // Called directly because no card is left to return.
    apriForm(2, "SA_AUT");
    EXPECT_EQ(FormBase::find(QStringLiteral("SA_AUT")), nullptr);
    EXPECT_EQ(m_app.boxes.last().style, mbstyle::Critical);
    EXPECT_TRUE(m_app.boxes.last().text.startsWith(QStringLiteral("Attenzione")));
    vek->Sa1ID = 20;
}

} // namespace
