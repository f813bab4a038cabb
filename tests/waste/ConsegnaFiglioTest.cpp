// The hand-over between a card and its children: the card collapsed and disabled while a module, the
// list of cards or the waste-code tree is open, restored when it closes, and the choice of the list or
// the tree taken on the way back.
#include "CardTestSupport.h"
#include "WasteHarness.h"

#include "AppError.h"
#include "ConsegnaFiglio.h"
#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "SK_INT.h"
#include "SezRif.h"
#include "WindowSwitching.h"
#include "hNav.h"
#include "listRif.h"
#include "mainForm.h"
#include "modalClass.h"
#include "rifTree.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "tbButton.h"
#include "vekClass.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

namespace {

class ConsegnaFiglioTest : public WasteTest
{
protected:
    // The form loaded after the card (its child), or null.
    static FormBase *figlio()
    {
        const QList<FormBase *> loaded = FormBase::loadedForms();
        return loaded.size() >= 3 ? loaded.last() : nullptr;
    }
    static int area() { return frmMain->mdiArea()->viewport()->height(); }
    // Waits until the card is restored after its child closed.
    static bool ripristinata(SchedaRifiuto *c)
    {
        return QTest::qWaitFor([c]() { return !c->consegna()->ridotta(); }, 2000);
    }
    static void collassata(SchedaRifiuto *c, int bandaPulsanti)
    {
        EXPECT_TRUE(c->consegna()->ridotta());
        EXPECT_EQ(finestra(c)->height(), c->altezzaRidotta());
        EXPECT_LT(c->altezzaRidotta(), area() / 2);
        EXPECT_FALSE(c->sll(bandaPulsanti)->isVisible());
        EXPECT_FALSE(c->isEnabled());
        EXPECT_FALSE(c->slb(0)->Enabled());
        EXPECT_FALSE(c->slb(1)->Enabled());
        EXPECT_FALSE(c->nav()->Enabled());
    }
    // Picks the node of `key` ("K150101") in the tree, as the user does.
    static void scegli(rifTree *t, const QString &key)
    {
        QTreeWidgetItem *n = nodoConChiave(t->tv(), rifTree::kKeyRole, key);
        if (!n) {
            ADD_FAILURE() << "no node " << key.toStdString();
            return;
        }
        t->tv()->setCurrentItem(n);
        t->tbb(0)->Click();
    }
    static void normale(SchedaRifiuto *c, int bandaPulsanti)
    {
        EXPECT_FALSE(c->consegna()->ridotta());
        EXPECT_EQ(finestra(c)->height(), area());
        EXPECT_EQ(finestra(c)->width(), frmMain->mdiArea()->viewport()->width());
        EXPECT_TRUE(c->sll(bandaPulsanti)->isVisible());
        EXPECT_TRUE(c->isEnabled());
        EXPECT_TRUE(c->slb(0)->Enabled());
        EXPECT_TRUE(c->slb(1)->Enabled());
        EXPECT_TRUE(c->nav()->Enabled());
        EXPECT_EQ(moduloAperto, 0);
    }
};

// Every module button of both cards: the card collapses above the module, which fills the rest
// of the workspace, and comes back when the module closes.
struct Modulo
{
    bool rif;
    int pulsante;
    qint32 codice;
    const char *form;
};

class ConsegnaModulo : public ConsegnaFiglioTest, public ::testing::WithParamInterface<Modulo>
{};

TEST_P(ConsegnaModulo, CollapsesTheCardAndRestoresItWhenTheModuleCloses)
{
    const Modulo &m = GetParam();
    SchedaRifiuto *c = m.rif ? static_cast<SchedaRifiuto *>(apriRif("Sa1ID=10\r\nRifID=2\r\n"))
                             : static_cast<SchedaRifiuto *>(apriInt("Sa1ID=10\r\nIntID=8\r\n"));
    const int banda = m.rif ? 5 : 4;
    normale(c, banda);
    vek->RifID = 0;
    if (m.codice == 4)
        m_app.boxes.answer(answer::Ok); // 150101 is a packaging code
    c->slb(m.pulsante)->Click();
    flushEvents();
    EXPECT_EQ(moduloAperto, m.codice);
    collassata(c, banda);
    if (m.rif) {
        EXPECT_EQ(vek->RifID, 2);
    }
    FormBase *f = figlio();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->formName(), QString::fromLatin1(m.form));
    const QRect sotto = finestra(f->widget())->geometry();
    EXPECT_EQ(sotto.top(), finestra(c)->geometry().bottom() + 1);
    EXPECT_EQ(sotto.left(), 0);
    EXPECT_EQ(sotto.bottom(), area() - 1);
    shot(QStringLiteral("%1-modulo-%2")
             .arg(m.rif ? QStringLiteral("rif") : QStringLiteral("int"))
             .arg(m.codice));

    // the same button again opens nothing more
    const int caricate = int(FormBase::loadedForms().size());
    c->apriModulo(m.codice);
    EXPECT_EQ(FormBase::loadedForms().size(), caricate);

    f->unload(unloadmode::FormControlMenu);
    EXPECT_TRUE(ripristinata(c));
    normale(c, banda);
    EXPECT_TRUE(haFuoco(c->slt(0)) || QApplication::focusWidget() == nullptr);
    c->unload(1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ConsegnaModulo,
                         ::testing::Values(Modulo{true, 3, 1, "RT_SP"}, Modulo{true, 5, 2, "DR_SP"},
                                           Modulo{true, 4, 3, "TE_SP"}, Modulo{true, 6, 4, "MG_SP"},
                                           Modulo{true, 10, 5, "RE_SP"}, Modulo{false, 6, 11, "UO_UD"},
                                           Modulo{false, 7, 12, "UO_UD"}));

// The greyed-out card activated while its module is open (the workspace's window cycle, a click on
// its caption) hands the activation straight back to the module; when the module closes, the focus is
// back on the button that opened it.
TEST_F(ConsegnaFiglioTest, TheCardHandsTheActivationBackAndTakesTheFocusOnItsButton)
{
    SezRif *c = apriRif("Sa1ID=10\r\nRifID=2\r\n");
    c->slb(3)->setFocus();
    flushEvents();
    c->slb(3)->Click();
    flushEvents();
    FormBase *f = figlio();
    ASSERT_TRUE(f);
    QMdiArea *mdi = frmMain->mdiArea();
    mdi->setActiveSubWindow(finestra(c));
    EXPECT_TRUE(QTest::qWaitFor([&]() { return mdi->activeSubWindow() == finestra(f->widget()); }, 2000));
    f->unload(unloadmode::FormControlMenu);
    EXPECT_TRUE(ripristinata(c));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->slb(3)->hasFocus(); }, 2000));
    // a button disabled meanwhile gives the focus to the card's first control
    c->slb(10)->setFocus();
    flushEvents();
    c->slb(10)->Click();
    flushEvents();
    f = figlio();
    ASSERT_TRUE(f);
    c->slb(10)->setEnabled(false);
    f->unload(unloadmode::FormControlMenu);
    EXPECT_TRUE(ripristinata(c));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return haFuoco(c->slt(0)); }, 2000));
    c->unload(1);
}

TEST_F(ConsegnaFiglioTest, ModuleMgOnANewCardSavesItFirst)
{
    SezRif *c = apriRif("Sa1ID=12\r\n");
    EXPECT_TRUE(digita(c->slt(0), QStringLiteral("160214")));
    // no physical state: the check's message, no child
    m_app.boxes.answer(answer::Ok); // the WEEE reminder
    m_app.boxes.answer(answer::Ok);
    c->slb(6)->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, selezionare almeno uno \"STATO FISICO\""));
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_FALSE(c->consegna()->ridotta());
    EXPECT_EQ(FormBase::loadedForms().size(), 2);
    // with a state: the card is saved (after the question about quantities) and MG opens on it
    c->chk(0)->click();
    m_app.boxes.answer(answer::Ok);
    m_app.boxes.answer(answer::Yes);
    c->slb(6)->Click();
    flushEvents();
    EXPECT_EQ(moduloAperto, 4);
    EXPECT_GT(c->idCorrente(), 0);
    EXPECT_EQ(vek->RifID, c->idCorrente());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRif WHERE saID = 12")), 1);
    ASSERT_TRUE(figlio());
    EXPECT_EQ(figlio()->formName(), QStringLiteral("MG_SP"));
    apriFinestra(100);
}

// A child that cannot be shown reports why and leaves the card usable.
TEST_F(ConsegnaFiglioTest, AChildThatFailsToOpenGivesTheCardBack)
{
    SezRif *c = apriRif("Sa1ID=10\r\nRifID=1\r\n");
    FormRegistry::set(QStringLiteral("RT_SP"), [](QWidget *) -> FormBase * {
        throw AppError(AppError::InvalidProcedureCall, QStringLiteral("Finestra non disponibile: RT_SP"),
                       QStringLiteral("Vek"));
    });
    m_app.boxes.answer(answer::Ok);
    c->slb(3)->Click();
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_TRUE(m_app.boxes.last().text.contains(QStringLiteral("Finestra non disponibile: RT_SP")));
    EXPECT_TRUE(ripristinata(c));
    flushEvents();
    normale(c, 5);
    c->unload(1);
}

// The list of cards: a choice shows the chosen card; the shown card or no choice changes nothing;
// with unsaved changes the choice asks first and Cancel drops it.
TEST_F(ConsegnaFiglioTest, TheListHandsBackTheChosenCard)
{
    SezRif *c = apriRif("Sa1ID=10\r\nRifID=1\r\n");
    c->slb(0)->Click();
    flushEvents();
    EXPECT_EQ(moduloAperto, 80);
    auto *l = dynamic_cast<listRif *>(figlio());
    ASSERT_TRUE(l);
    EXPECT_EQ(l->windowTitle(), QStringLiteral("Lista delle schede RIF inserite"));
    EXPECT_EQ(l->lv()->topLevelItemCount(), 3);
    EXPECT_EQ(l->lv()->indexOfTopLevelItem(l->lv()->currentItem()), 1); // the card shown
    collassata(c, 5);
    shot(QStringLiteral("rif-lista"));
    l->lv()->setCurrentItem(l->lv()->topLevelItem(2));
    l->tbb(0)->Click();
    EXPECT_TRUE(ripristinata(c));
    flushEvents();
    normale(c, 5);
    EXPECT_EQ(c->idCorrente(), 3);
    EXPECT_EQ(c->nav()->Value(), 3);
    EXPECT_EQ(vek->RifID, 3);

    // the card shown: nothing changes; no choice: nothing changes
    for (int way = 0; way < 2; ++way) {
        c->slb(0)->Click();
        l = dynamic_cast<listRif *>(figlio());
        ASSERT_TRUE(l);
        if (way == 0)
            l->tbb(0)->Click();
        else
            l->tbb(1)->Click();
        EXPECT_TRUE(ripristinata(c));
        flushEvents();
        EXPECT_EQ(c->idCorrente(), 3);
        EXPECT_EQ(moduloAperto, 0);
    }

    // unsaved changes: Cancel drops the choice, the changes stay
    c->chk(6)->click();
    c->slb(0)->Click();
    l = dynamic_cast<listRif *>(figlio());
    ASSERT_TRUE(l);
    l->lv()->setCurrentItem(l->lv()->topLevelItem(0));
    m_app.boxes.answer(answer::Cancel);
    l->tbb(0)->Click();
    EXPECT_TRUE(ripristinata(c));
    EXPECT_TRUE(QTest::qWaitFor([]() { return moduloAperto == 0; }, 2000));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(c->idCorrente(), 3);
    EXPECT_TRUE(c->chk(6)->isChecked());
    EXPECT_TRUE(c->slb(7)->Enabled());
    // No: the choice is taken and the changes dropped
    c->slb(0)->Click();
    l = dynamic_cast<listRif *>(figlio());
    ASSERT_TRUE(l);
    l->lv()->setCurrentItem(l->lv()->topLevelItem(0));
    m_app.boxes.answer(answer::No);
    l->tbb(0)->Click();
    EXPECT_TRUE(ripristinata(c));
    EXPECT_TRUE(QTest::qWaitFor([]() { return moduloAperto == 0; }, 2000));
    EXPECT_EQ(c->idCorrente(), 2);
    EXPECT_FALSE(
        campo(QStringLiteral("SezRif"), QStringLiteral("rifID"), 3, QStringLiteral("sfAltro")).toBool());
    c->unload(1);
}

TEST_F(ConsegnaFiglioTest, TheTreeHandsBackACodeForANewCard)
{
    SezRif *c = apriRif("Sa1ID=10\r\nRifID=2\r\n");
    c->slb(1)->Click();
    flushEvents();
    EXPECT_EQ(moduloAperto, 90);
    auto *t = dynamic_cast<rifTree *>(figlio());
    ASSERT_TRUE(t);
    collassata(c, 5);
    shot(QStringLiteral("rif-albero"));
    // a code of an existing card: the duplicate question (No shows that card)
    m_app.boxes.answer(answer::No);
    scegli(t, QStringLiteral("K150104"));
    EXPECT_TRUE(ripristinata(c));
    EXPECT_TRUE(QTest::qWaitFor([]() { return moduloAperto == 0; }, 2000));
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, scheda rifiuto già presente,\rvuoi inserirne una nuova?"));
    EXPECT_EQ(c->idCorrente(), 1);

    // a code without a card: a new card for it
    c->slb(1)->Click();
    t = dynamic_cast<rifTree *>(figlio());
    ASSERT_TRUE(t);
    scegli(t, QStringLiteral("K150110"));
    EXPECT_TRUE(ripristinata(c));
    EXPECT_TRUE(QTest::qWaitFor([]() { return moduloAperto == 0; }, 2000));
    EXPECT_EQ(c->idCorrente(), 0);
    EXPECT_EQ(c->slt(0)->Text(), QStringLiteral("150110"));
    EXPECT_EQ(c->codiceCorrente(), QStringLiteral("150110"));
    EXPECT_EQ(c->slt(1)->Text(),
              QStringLiteral(
                  "imballaggi contenenti residui di sostanze pericolose o contaminati da tali sostanze"));
    EXPECT_TRUE(c->slb(6)->Enabled());
    EXPECT_TRUE(haFuoco(c->slt(0)));
    c->unload(1);
}

// Closing the whole workspace from the menu closes the child, then the card; the changed card asks
// first, and No drops its change.
TEST_F(ConsegnaFiglioTest, SwitchingWindowsClosesTheChildThenTheCard)
{
    SezRif *c = apriRif("Sa1ID=10\r\nRifID=1\r\n");
    QPointer<SezRif> card(c);
    c->chk(6)->click();
    c->slb(1)->Click();
    flushEvents();
    ASSERT_EQ(FormBase::loadedForms().size(), 3);
    m_app.boxes.answer(answer::No);
    EXPECT_TRUE(apriFinestra(2));
    flushEvents();
    EXPECT_FALSE(card);
    EXPECT_EQ(FormBase::loadedForms().size(), 1); // the main window
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(vek->RifID, 1);
    // the tree leaves its code; the card clears it when it opens again
    SezRif *d = dynamic_cast<SezRif *>(mostraFinestra(QStringLiteral("SezRif")));
    ASSERT_TRUE(d);
    EXPECT_EQ(moduloAperto, 0);
    d->unload(1);
}

} // namespace
