// The list of a declaration's cards: a workspace child below its collapsed caller that hands the
// chosen card back through the hub.
#include "ListsHarness.h"
#include "WindowSwitching.h"
#include "fndBar.h"
#include "listRif.h"
#include "tbButton.h"

#include <QPointer>

namespace {

// Runs the card list inside the started program and checks its rows, its place in the workspace
// and what it leaves in the shared modal hub. Each test calls start() first, because open() needs
// the main window; open() then shows a caller card and the list below it. The windows are held in
// QPointers, which turn null on deletion, so tests that expect a closed list flush events first.
// The query below left-joins the waste table, so a card whose code is absent there still gives a
// row.
const QString kSqlRif = QStringLiteral(
    "SELECT SezRif.rifID, SezRif.rifCod, Rifiuti.rifDesc, Rifiuti.rifClass FROM SezRif LEFT JOIN Rifiuti ON "
    "SezRif.rifCod = Rifiuti.rifCod WHERE SezRif.saID = ? ORDER BY SezRif.rifCod, SezRif.rifID");

class ListRifTest : public ListsTest
{
protected:
    // The caller goes up first because the list is placed below it. The key is the card the caller
    // stands on, 0 for one not yet saved, and saId fills the query's single placeholder.
    listRif *open(qint32 key, qint32 saId = 1)
    {
        m_caller = CallerCard::open();
        auto *l = dynamic_cast<listRif *>(FormRegistry::create(QStringLiteral("listRif"), nullptr));
        l->Visualizza(QStringLiteral("Lista delle schede RIF inserite"), key, kSqlRif, {Value(saId)});
        // Disabled by the test itself, so that a later isEnabled() check proves that the closing
        // list turned the caller on again.
        m_caller->setEnabled(false);
        m_list = l;
        return l;
    }

    QPointer<CallerCard> m_caller;
    QPointer<listRif> m_list;
};

TEST_F(ListRifTest, OpensBelowTheCallerWithItsCardCurrent)
{
    start();
    listRif *l = open(11);
    EXPECT_EQ(l->windowTitle(), QStringLiteral("Lista delle schede RIF inserite"));
    EXPECT_EQ(
        rows(l->lv()),
        (QStringList{QStringLiteral("150101|imballaggi in carta e cartone| "),
                     QStringLiteral("150110|imballaggi contenenti residui di sostanze pericolose o "
                                    "contaminati da tali sostanze|si"),
                     QStringLiteral("160214|apparecchiature fuori uso, diverse da quelle di cui alle voci "
                                    "da 16 02 09 a 16 02 13| ")}));
    // Card 11 has code 150110, second in the order by code, so position 2 is current.
    EXPECT_EQ(current(l->lv()), 2);
    const QRect frame = qobject_cast<QMdiSubWindow *>(l->parentWidget())->geometry();
    // QRect::bottom() is top + height - 1: a caller at 0 and 90 high ends at 89, and the list must
    // begin at 90.
    EXPECT_EQ(frame.top(), m_caller->sub()->geometry().bottom() + 1);
    EXPECT_EQ(frame.left(), 0);
    EXPECT_EQ(frame.width(), frmMain->mdiArea()->viewport()->width());
    EXPECT_EQ(frame.bottom(), frmMain->mdiArea()->viewport()->height() - 1);
    EXPECT_TRUE(l->tbb(0)->Enabled());
    EXPECT_FALSE(modal->Status);
    shot(l, QStringLiteral("listRif"));
    l->tbb(1)->Click();
}

// Here key is the caller's card and row the 1-based row to choose. When status is false, id, code
// and hazardous are not read.
struct ChoiceCase
{
    const char *name;
    qint32 key;
    int row;
    bool status;
    qint32 id;
    const char *code;
    bool hazardous;
};

class ListRifChoice : public ListRifTest, public ::testing::WithParamInterface<ChoiceCase>
{};

TEST_P(ListRifChoice, HandsBackAnotherCardWithItsWasteCode)
{
    const ChoiceCase &c = GetParam();
    start();
    // A marker that no card has as its id; the own-card case expects to find it untouched.
    modal->Key = Value(-5);
    listRif *l = open(c.key);
    select(l->lv(), c.row);
    l->tbb(0)->Click();
    flushEvents();
    EXPECT_FALSE(m_list);
    EXPECT_TRUE(m_caller->isEnabled());
    EXPECT_EQ(modal->Status, c.status);
    if (!c.status) {
        EXPECT_EQ(modal->Key, Value(-5));
        return;
    }
    EXPECT_EQ(modal->Key, Value(c.id));
    EXPECT_EQ(modal->codiceRifiuto, QString::fromUtf8(c.code));
    EXPECT_EQ(modal->Pericoloso, c.hazardous);
    // the fields describe the card's code as the table does, so the hub answers from them
    const QString desc = modal->descRifiuto;
    // The description was copied beforehand, since the look-up may refill the field and the check
    // would then compare it with itself.
    modal->codiceRifiuto.clear();
    ASSERT_TRUE(modal->getRifiuto(Value(QString::fromUtf8(c.code))));
    EXPECT_EQ(modal->descRifiuto, desc);
    EXPECT_EQ(modal->Pericoloso, c.hazardous);
}

// Cards 10, 11 and 12 stand in rows 1, 2 and 3. OwnCard opens on 11 and chooses row 2, the same
// card, so no result is expected.
INSTANTIATE_TEST_SUITE_P(Table, ListRifChoice,
                         ::testing::Values(ChoiceCase{"AnotherCard", 11, 3, true, 12, "160214", false},
                                           ChoiceCase{"Hazardous", 10, 2, true, 11, "150110", true},
                                           ChoiceCase{"OwnCard", 11, 2, false, 0, "", false},
                                           // a card not yet saved: any row is a choice
                                           ChoiceCase{"UnsavedCard", 0, 1, true, 10, "150101", false}),
                         [](const auto &p) { return std::string(p.param.name); });

TEST_F(ListRifTest, DoubleClickChoosesWhenTheTimerTicks)
{
    start();
    listRif *l = open(11);
    doubleClick(l->lv(), l->lv()->topLevelItem(0));
    EXPECT_TRUE(l->timer1()->isActive());
    EXPECT_TRUE(m_list);
    // Either sign of closing is accepted, because the window may already be deleted or only
    // unloaded when the condition is polled.
    EXPECT_TRUE(QTest::qWaitFor([&]() { return !m_list || !m_list->isLoaded(); }, 2000));
    EXPECT_TRUE(modal->Status);
    EXPECT_EQ(modal->Key, Value(10));
}

TEST_F(ListRifTest, ReturnChoosesTheCurrentRow)
{
    start();
    listRif *l = open(11);
    l->lv()->setCurrentItem(l->lv()->topLevelItem(0));
    l->lv()->setFocus();
    QTest::keyClick(l->lv(), Qt::Key_Return);
    flushEvents();
    EXPECT_FALSE(m_list);
    EXPECT_TRUE(modal->Status);
    EXPECT_EQ(modal->Key, Value(10));
}

TEST_F(ListRifTest, ADeclarationWithoutCardsOffersOnlyChiudi)
{
    start();
    listRif *l = open(0, 2);
    EXPECT_EQ(l->lv()->topLevelItemCount(), 0);
    EXPECT_FALSE(l->tbb(0)->Enabled());
    l->close();
    flushEvents();
    EXPECT_FALSE(m_list);
    EXPECT_TRUE(m_caller->isEnabled());
    EXPECT_FALSE(modal->Status);
}

// Closing by Chiudi, by the close box, by a switch of the workspace or by Esc hands nothing back, even when
// another window left a True result in the hub meanwhile.
TEST_F(ListRifTest, ClosingWithoutAChoiceHandsNothingBack)
{
    start();
    for (int way = 0; way < 4; ++way) {
        listRif *l = open(11);
        // Set after the list has opened, so clearing the flag at opening is not enough: the
        // closing has to do it.
        modal->Status = true;
        if (way == 0) {
            l->tbb(1)->Click();
        } else if (way == 1) {
            l->close();
        } else if (way == 2) {
            apriFinestra(1);
        } else {
            l->lv()->setFocus();
            QTest::keyClick(l->lv(), Qt::Key_Escape);
        }
        flushEvents();
        EXPECT_FALSE(m_list) << way;
        EXPECT_FALSE(modal->Status) << way;
        // The caller may be gone as well after the workspace switch. Where it survives it is
        // unloaded, so the next round starts with one caller.
        if (m_caller) {
            EXPECT_TRUE(m_caller->isEnabled()) << way;
            m_caller->unload(1);
        }
        flushEvents();
    }
}

TEST_F(ListRifTest, FindSearchesTheDescriptions)
{
    start();
    listRif *l = open(0);
    l->fb()->setText(QStringLiteral("IMBALLAGGI"));
    // Mode 0 finds the first match and mode 2 goes on below the current row. Rows 1 and 2 contain
    // the word in lower case, row 3 does not, so the last search stays on 2.
    qint32 modo = 0;
    emit l->fb()->Find(modo);
    EXPECT_EQ(current(l->lv()), 1);
    modo = 2;
    emit l->fb()->Find(modo);
    EXPECT_EQ(current(l->lv()), 2);
    emit l->fb()->Find(modo);
    EXPECT_EQ(current(l->lv()), 2);
    l->tbb(1)->Click();
}

} // namespace
