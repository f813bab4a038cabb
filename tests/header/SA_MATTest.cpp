/*
 * Tests the secondary materials card, which holds twenty quantities, each with its unit.
 * Declaration 20 has quantities and declaration 10 has none, and results are read back from the
 * columns with campo(). Boxes count from 0 and columns from 1, so slt(2) and kgt(2) belong to
 * msQta03 and msUmi03. As the message boxes are scripted, an answer is queued before each call
 * that asks something.
 */
#include "CardTestSupport.h"

#include "FormBase.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "SA_MAT.h"
#include "comboKgt.h"
#include "slxButton.h"
#include "slxText.h"
#include "vekClass.h"

#include <QComboBox>
#include <QTest>

namespace {

class SA_MATTest : public CardTest
{
protected:
    SA_MAT *apriMat(const QByteArray &vekSection)
    {
        start(vekSection);
        return apri<SA_MAT>(3, "SA_MAT");
    }
    // Pads the number to two digits, as the column names need: 3 gives msQta03 and 20 gives
    // msQta20.
    static QString msQta(int nn) { return QStringLiteral("msQta%1").arg(nn, 2, 10, QLatin1Char('0')); }
    static QString msUmi(int nn) { return QStringLiteral("msUmi%1").arg(nn, 2, 10, QLatin1Char('0')); }
};

TEST_F(SA_MATTest, QuantitiesAndUnitsLoadAndSave)
{
    SA_MAT *c = apriMat("Sa1ID=20\r\n");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->slt(2)->Text(), QStringLiteral("12,500"));
    EXPECT_EQ(c->kgt(2)->Value(), 2);
    EXPECT_EQ(c->kgt(0)->Value(), 1); // 0 in the column reads as Kg
    EXPECT_TRUE(c->slb(1)->Enabled());
    EXPECT_FALSE(c->slb(0)->Enabled());

    // the unit alone counts as a change
    c->kgt(5)->setFocus();
    // One step down the list turns the unit from 1 to 2, which the save must store in msUmi06.
    QTest::keyClick(c->kgt(5)->innerList(), Qt::Key_Down);
    EXPECT_TRUE(esci(c->kgt(5)));
    EXPECT_TRUE(c->slb(0)->Enabled());
    // the largest quantity, and an emptied box
    EXPECT_TRUE(digita(c->slt(0), QStringLiteral("9999999,999")));
    EXPECT_TRUE(digita(c->slt(2), QString()));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(campo(20, msUmi(6)), Value(2));
    // The raw value counts ten-thousandths: 9999999.999 times 10000 is 99999999990. Comparing it
    // as a whole number avoids the rounding of a double.
    EXPECT_EQ(campo(20, msQta(1)).toCurrency(), Currency::fromRaw(99999999990));
    EXPECT_EQ(campo(20, msQta(3)).toDouble(), 0.0);
    EXPECT_FALSE(c->slb(0)->Enabled());
    c->unload(1);
}

TEST_F(SA_MATTest, AnEighthIntegerDigitIsNotTaken)
{
    SA_MAT *c = apriMat("Sa1ID=20\r\n");
    digita(c->slt(4), QStringLiteral("12345678"));
    // The first seven digits stay and the 8 is dropped; the box is not emptied.
    EXPECT_EQ(c->slt(4)->Value().toDouble(), 1234567.0);
    // Takes back the mark of the unsaved digits before the closing, as no answer is queued for a
    // question.
    c->slb(0)->setEnabled(false);
    c->unload(1);
}

TEST_F(SA_MATTest, DeleteEnabledOnlyWithQuantitiesOrAfterASave)
{
    SA_MAT *c = apriMat("Sa1ID=10\r\n");
    EXPECT_FALSE(c->slb(1)->Enabled());
    // Saving an untouched card succeeds, and from then on it can be deleted although its
    // quantities are all 0.
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_TRUE(c->slb(1)->Enabled());
    c->unload(1);
}

TEST_F(SA_MATTest, DeleteClearsEveryPairAndClosesWithoutQuestion)
{
    SA_MAT *c = apriMat("Sa1ID=20\r\n");
    c->slt(0)->setValue(Value(5.0));
    c->setModificato();
    m_app.boxes.answer(answer::Yes);
    c->eliminaScheda();
    // One box in all: despite the pending edit, closing after the deletion does not ask about
    // saving.
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino scheda Materiali Secondari\rsei sicuro?"));
    EXPECT_FALSE(c->isLoaded());
    for (int nn = 1; nn <= 20; ++nn) {
        EXPECT_EQ(campo(20, msQta(nn)).toDouble(), 0.0) << nn;
        // A cleared unit goes back to 1, that is Kg, and not to 0.
        EXPECT_EQ(campo(20, msUmi(nn)), Value(1)) << nn;
    }
}

TEST_F(SA_MATTest, YesToTheClosingQuestionSavesAndCloses)
{
    SA_MAT *c = apriMat("Sa1ID=20\r\n");
    c->slt(19)->setValue(Value(3.25));
    c->setModificato();
    m_app.boxes.answer(answer::Yes);
    // Closing with 0 lets the card ask about the pending edit, and the queued Yes makes it save
    // before it goes.
    EXPECT_TRUE(c->unload(0));
    EXPECT_EQ(campo(20, msQta(20)).toDouble(), 3.25);
}

TEST_F(SA_MATTest, ARowThatIsGoneShowsAnErrorAndTheCardCloses)
{
    start("Sa1ID=20\r\n");
    // The start needs a declaration that exists; the id is swapped afterwards so that the card
    // itself fails to find its row.
    vek->Sa1ID = 999;
    m_app.boxes.answer(answer::Ok);
    apriForm(3, "SA_MAT");
    EXPECT_EQ(FormBase::find(QStringLiteral("SA_MAT")), nullptr);
    EXPECT_EQ(m_app.boxes.last().style, mbstyle::Critical);
    vek->Sa1ID = 20;
}

} // namespace
