// Card INT: opening on IntID, the save checks in their order, new cards, the duplicate question,
// deleting, and the IntID kept when a new card is left unsaved.
#include "CardTestSupport.h"
#include "WasteHarness.h"

#include "FormRegistry.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "SK_INT.h"
#include "WindowSwitching.h"
#include "comboKgt.h"
#include "ConsegnaFiglio.h"
#include "hNav.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "tbButton.h"
#include "vekClass.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QPointer>

namespace {

// Each test opens the INT card through apriInt with a text of identifiers, drives its controls and
// then compares three things: what the form shows, the row in SezInt, and the shared vek->IntID
// that the card keeps in step with the saved card on display.
class SK_INTTest : public WasteTest
{
protected:
    // Reads the column from the table itself, so an expectation built on it tests what was stored
    // and not what the form still shows.
    static Value riga(qint32 id, const char *column)
    {
        return campo(QStringLiteral("SezInt"), QStringLiteral("intID"), id, QString::fromLatin1(column));
    }
    // True only when all three buttons are in the asked state. It is no plain negation: with one
    // button on and two off, both the call with true and the call with false fail.
    static bool pulsantiScheda(SK_INT *c, bool on)
    {
        return c->slb(6)->Enabled() == on && c->slb(7)->Enabled() == on && c->slb(5)->Enabled() == on;
    }
};

TEST_F(SK_INTTest, OpensOnIntIdAndLoadsTheCard)
{
    SK_INT *c = apriInt("Sa1ID=10\r\nIntID=7\r\n");
    ASSERT_TRUE(c);
    EXPECT_EQ(finestraCorrente, 5);
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Scheda INT"));
    EXPECT_EQ(
        c->sll(0)->Caption(),
        QStringLiteral("Scheda INT - Totale rifiuti commercializzati ed intermediati senza detenzione"));
    // Card 7 stands second and card 8 first, so the position in the navigator does not follow the
    // ids.
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Scheda INT 2 di 2"));
    EXPECT_EQ(c->slt(0)->Text(), QStringLiteral("160213"));
    EXPECT_TRUE(c->chk(3)->isChecked());
    // The comma is the decimal sign: this is fifty with three decimals, just as "2,5" typed in the
    // next test is stored as 2.5.
    EXPECT_EQ(c->slt(2)->Text(), QStringLiteral("50,000"));
    EXPECT_EQ(c->kgt()->Value(), 2);
    EXPECT_TRUE(pulsantiScheda(c, true));
    EXPECT_FALSE(c->slb(3)->Enabled());
    EXPECT_EQ(vek->IntID, 7);
    // the module buttons stand inside the quantity band
    for (int i : {6, 7})
        EXPECT_TRUE(c->sll(3)->rect().contains(c->slb(i)->geometry())) << i;
    shot(QStringLiteral("int"));
    // Moving to the other card must update the shared IntID at once, without waiting for a save or
    // for the form to close.
    c->nav()->tbn(0)->Click();
    EXPECT_EQ(vek->IntID, 8);
    c->unload(1);
}

// The checks in their order: the code, the quantity (even with no physical state), the state.
TEST_F(SK_INTTest, SaveChecksCodeThenQuantityThenState)
{
    // No IntID is given and declaration 12 has no INT rows, so the form starts on a new card.
    SK_INT *c = apriInt("Sa1ID=12\r\n");
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Nuova scheda INT"));
    EXPECT_TRUE(pulsantiScheda(c, false));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, codice rifiuto obbligatorio."));
    EXPECT_TRUE(digita(c->slt(0), QStringLiteral("150110")));
    // no module button opens on a new card with a code
    EXPECT_TRUE(pulsantiScheda(c, false));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, quantità richiesta."));
    EXPECT_TRUE(haFuoco(c->slt(2)));
    EXPECT_TRUE(digita(c->slt(2), QStringLiteral("2,5")));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, selezionare almeno uno \"STATO FISICO\""));
    // Three refused saves must not have left a partial row behind.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezInt WHERE saID = 12")), 0);
    c->chk(6)->click();
    c->kgt()->setValue(Value(2));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    const qint32 id = c->idCorrente();
    // Ids 7 and 8 belong to the cards of declaration 10, so an inserted row has to come after
    // them.
    EXPECT_GT(id, 8);
    EXPECT_EQ(vek->IntID, id);
    EXPECT_EQ(riga(id, "saID"), Value(12));
    EXPECT_EQ(riga(id, "rifCod"), Value(QStringLiteral("150110")));
    EXPECT_EQ(riga(id, "intQta").toDouble(), 2.5);
    EXPECT_EQ(riga(id, "intUmi"), Value(2));
    EXPECT_TRUE(riga(id, "sfAltro").toBool());
    EXPECT_TRUE(pulsantiScheda(c, true));
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Scheda INT 1 di 1"));
    c->unload(1);
}

TEST_F(SK_INTTest, TheQuantityBoxWarnsOnceAndTheSaveRefusesZeroEveryTime)
{
    SK_INT *c = apriInt("Sa1ID=10\r\nIntID=8\r\n");
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(digita(c->slt(2), QStringLiteral("0")));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, quantità richiesta."));
    // The second exit passes with the zero still in the box, and the count of one shows that no
    // new warning came up.
    EXPECT_TRUE(esci(c->slt(2)));
    EXPECT_EQ(m_app.boxes.count(), 1);
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    // One warning from the box plus one from each of the two saves makes three: having warned once
    // at the box does not let a later save through.
    EXPECT_EQ(m_app.boxes.count(), 3);
    EXPECT_EQ(riga(8, "intQta").toDouble(), 3.0);
    // The refused zero is still on the form and no further answer is queued, so the button is
    // switched off by hand before closing.
    c->slb(3)->setEnabled(false);
    c->unload(1);
}

// Unlike on the card RIF, "Nuova scheda" makes the box being left check its entry first.
TEST_F(SK_INTTest, NewCardChecksTheEntryBeingLeft)
{
    SK_INT *c = apriInt("Sa1ID=10\r\nIntID=8\r\n");
    // This only changes the text and does not leave the box, so its check has not run yet; the
    // single message counted below comes from the click.
    EXPECT_FALSE(riempi(c->slt(2), QString()));
    m_app.boxes.answer(answer::Ok);
    // Sent as a mouse event so that the focus change and the click are handled in their real
    // order: the box refuses to be left, and card 8 stays.
    QTest::mouseClick(c->slb(4), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, quantità richiesta."));
    EXPECT_TRUE(haFuoco(c->slt(2)));
    EXPECT_EQ(c->idCorrente(), 8);
    // the box warns once: the click then goes through, after the question about the change
    m_app.boxes.answer(answer::No);
    QTest::mouseClick(c->slb(4), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(c->idCorrente(), 0);
    EXPECT_TRUE(c->slt(0)->isEmpty());
    // Answering No dropped the emptied quantity, so the row keeps its 3.
    EXPECT_EQ(riga(8, "intQta").toDouble(), 3.0);
    c->unload(1);
}

TEST_F(SK_INTTest, DuplicateCodeAndDeletingTheOnlyCard)
{
    SK_INT *c = apriInt("Sa1ID=10\r\nIntID=8\r\n");
    // No means that no second card with this code is wanted: the form leaves card 8 and shows card
    // 7, which already has it.
    m_app.boxes.answer(answer::No);
    EXPECT_TRUE(digita(c->slt(0), QStringLiteral("160213")));
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, scheda INT già presente,\rvuoi inserirne una nuova?"));
    EXPECT_EQ(c->idCorrente(), 7);

    m_app.boxes.answer(answer::No);
    c->slb(5)->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino scheda INT e relativi moduli\rsei sicuro?"));
    // The No above deleted nothing, so cards 7 and 8 are both still there and it takes two
    // confirmed rounds to reach zero rows.
    for (int i = 0; i < 2; ++i) {
        m_app.boxes.answer(answer::Yes);
        c->slb(5)->Click();
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezInt WHERE saID = 10")), 0);
    EXPECT_TRUE(c->slt(0)->isEmpty());
    EXPECT_TRUE(pulsantiScheda(c, false));
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Nuova scheda INT"));
    c->unload(1);
}

// Closing on a new, unsaved card keeps IntID at the card last shown, which the card opens on again.
TEST_F(SK_INTTest, ClosingOnANewCardKeepsTheLastCardShown)
{
    SK_INT *c = apriInt("Sa1ID=10\r\nIntID=8\r\n");
    c->slb(4)->Click();
    EXPECT_EQ(c->idCorrente(), 0);
    EXPECT_TRUE(c->slt(0)->isEmpty());
    c->slb(2)->Click();
    // Lets the pending events of the closing run before the shared IntID is read.
    flushEvents();
    EXPECT_EQ(vek->IntID, 8);
    apriFinestra(1);
    EXPECT_TRUE(apriFinestra(5));
    // The form is looked up anew, since c points to the window that was closed; the cast gives
    // null if another type of window comes back, which the assertion below catches.
    auto *d = dynamic_cast<SK_INT *>(mostraFinestra(QStringLiteral("SK_INT")));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->idCorrente(), 8);
    d->unload(1);
}

} // namespace
