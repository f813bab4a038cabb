// The summary and the registry opened from card SA1, as the user reaches them: the real windows
// registered in place of their stand-ins.
#include "Anagrafiche.h"
#include "CardTestSupport.h"
#include "FormBase.h"
#include "Globals.h"
#include "ModalDriver.h"
#include "SA2.h"
#include "SezAnag.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxText.h"
#include "tbButton.h"

#include <QTreeWidget>

namespace {

class DaSA1Test : public CardTest
{};

TEST_F(DaSA1Test, RiepilogoSummarisesTheCardsDeclarationWhileTheCardStaysOpen)
{
    start("Sa1ID=10\r\n");
    auto *card = apri<SezAnag>(1, "SezAnag");
    ASSERT_TRUE(card);
    ModalDriver driver;
    driver.on(QStringLiteral("SA2"), [card](QWidget *w) {
        auto *dlg = dynamic_cast<SA2 *>(w);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->lv()->topLevelItem(4)->text(0), QStringLiteral("  Schede RIF"));
        EXPECT_EQ(dlg->lv()->topLevelItem(4)->text(1), QStringLiteral("2"));
        // what the summary sheet reads of the card is there under the summary
        EXPECT_TRUE(card->isLoaded());
        EXPECT_EQ(card->slt(1)->Text(), QStringLiteral("ROSSI & FIGLI SRL"));
        emit dlg->slb(1)->Click();
    });
    emit card->tbb(4)->Click();
    EXPECT_EQ(driver.shown(), QStringList{QStringLiteral("SA2")});
    card->unload(1);
}

TEST_F(DaSA1Test, TheRegistryPicksTheFirmWhoseDeclarationsTheCardShows)
{
    start("Sa1ID=10\r\n");
    auto *card = apri<SezAnag>(1, "SezAnag");
    ASSERT_TRUE(card);
    ModalDriver driver;
    driver.on(QStringLiteral("Anagrafiche"), [](QWidget *w) {
        auto *dlg = dynamic_cast<Anagrafiche *>(w);
        ASSERT_TRUE(dlg);
        QTreeWidget *lv = dlg->lv();
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            if (lv->topLevelItem(i)->text(0) == QLatin1String("01234567897"))
                lv->setCurrentItem(lv->topLevelItem(i));
        emit dlg->tbb(0)->Click(); // "Seleziona"
    });
    emit card->tbb(7)->Click();
    EXPECT_EQ(driver.shown(), QStringList{QStringLiteral("Anagrafiche")});
    EXPECT_EQ(card->codFiscCorrente(), QStringLiteral("01234567897"));
    EXPECT_EQ(card->idCorrente(), 20); // that firm's declaration
    card->unload(1);
}

} // namespace
