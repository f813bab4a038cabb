// The find bar: searching a report-style list and a tree forwards and backwards, with and without a
// text, the column searched, the focus, and its design data.
#include "ControlsTestSupport.h"
#include "PropertyBag.h"
#include "fndBar.h"
#include "slxText.h"
#include "slxTextEdit.h"
#include "tbButton.h"

#include <QTreeWidget>

namespace {

// Fixture of a bar and a two-column list. Without regard to case, "ross" occurs in the first
// column at rows 1, 2 and 4 (inside "Grossi") and in the second column only at row 3, so the
// position reached tells which column was compared. The bar is not tied to the list: a test passes
// the list to findListView, or does so from a handler of Find.
class FindTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        m_bar = add<fndBar>(10, 10, 300, 27);
        m_list = add<QTreeWidget>(10, 50, 300, 200);
        m_list->setRootIsDecorated(false);
        m_list->setColumnCount(2);
        // the item's own text, and a first sub-item
        const char *const rows[][2] = {{"Rossi", "Via Roma"},
                                       {"ROSSINI", "Piazza Duomo"},
                                       {"Bianchi", "Via Rossetti"},
                                       {"Grossi", "Corso Italia"}};
        for (const auto &r : rows)
            new QTreeWidgetItem(m_list, {QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
        // Row 1 is made current here, so a test that selects nothing itself starts at position 1.
        m_list->setCurrentItem(m_list->topLevelItem(0));
        showForm();
    }
    // The 1-based position of the list's selected item (0 none).
    int current() const
    {
        QTreeWidgetItem *i = m_list->currentItem();
        return i ? m_list->indexOfTopLevelItem(i) + 1 : 0;
    }
    // Takes the same 1-based positions as current(). Position 0 asks for item -1, which Qt answers
    // with null, so it would leave no current item.
    void select(int position) { m_list->setCurrentItem(m_list->topLevelItem(position - 1)); }

    fndBar *m_bar = nullptr;
    QTreeWidget *m_list = nullptr;
};

// One call of findListView and its expected outcome. The mode is the number of the button: 0
// first, 1 previous, 2 next, 3 last.
struct Step
{
    int mode;
    bool found;
    // After a step that finds nothing this repeats the position before it, since a failed search
    // must not move the selection.
    int current; // afterwards
};

// A text, a column (0 the item's own text, 1 the first sub-item), a 1-based starting row and the
// steps. The steps run on the same list without a reset, so a step starts where the one before it
// ended.
struct SearchCase
{
    const char *name;
    const char *text;
    int column;
    int start;
    std::vector<Step> steps;
};

class FindListTest : public FindTest, public ::testing::WithParamInterface<SearchCase>
{};

TEST_P(FindListTest, StepsThroughTheList)
{
    const SearchCase &c = GetParam();
    m_bar->setText(QString::fromUtf8(c.text));
    select(c.start);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step &s = c.steps[i];
        // EXPECT lets the loop go on after a failure, but the steps build on one another, so the
        // lowest step number reported is the one to look at.
        EXPECT_EQ(m_bar->findListView(m_list, c.column, s.mode), s.found) << "step " << i;
        EXPECT_EQ(current(), s.current) << "step " << i;
    }
}

// In ForwardAndBack, mode 0 finds row 1, which was current already; next gives 2, then skips
// Bianchi for 4, then fails and stays at 4; previous returns to 2. With an empty text the result
// tells whether the selection moved, so mode 0 at row 1 is false there. The two last cases start
// on a row that matches at the end of the list, and the search fails without counting it.
// GoogleTest accepts only letters, digits and underscores in the case names.
INSTANTIATE_TEST_SUITE_P(
    Table, FindListTest,
    ::testing::Values(
        // the current item counts for first and last; there is no wrap-around
        SearchCase{"ForwardAndBack",
                   "ross",
                   0,
                   1,
                   {{0, true, 1}, {2, true, 2}, {2, true, 4}, {2, false, 4}, {1, true, 2}}},
        SearchCase{
            "LastThenPrevious", "ross", 0, 1, {{3, true, 4}, {1, true, 2}, {1, true, 1}, {1, false, 1}}},
        SearchCase{"BlanksAroundTheWordGo", "  ross  ", 0, 3, {{0, true, 1}}},
        SearchCase{"BlanksInsideStay", "ro ssi", 0, 1, {{0, false, 1}, {3, false, 1}}},
        SearchCase{"NoMatch", "verdi", 0, 2, {{0, false, 2}, {2, false, 2}, {3, false, 2}}},
        // column 1 compares the first sub-item only: Bianchi lives in Via Rossetti
        SearchCase{"SubItemColumn", "ross", 1, 1, {{0, true, 3}, {2, false, 3}, {1, false, 3}}},
        // without a text the buttons move one item, or to the ends, and stop there
        SearchCase{"EmptyTextMoves",
                   "",
                   0,
                   2,
                   {{0, true, 1},
                    {0, false, 1},
                    {1, false, 1},
                    {2, true, 2},
                    {3, true, 4},
                    {3, false, 4},
                    {2, false, 4},
                    {1, true, 3}}},
        SearchCase{"PreviousAtFirstWithoutComparing", "rossi", 0, 1, {{1, false, 1}}},
        SearchCase{"NextAtLastWithoutComparing", "grossi", 0, 4, {{2, false, 4}}}),
    [](const ::testing::TestParamInfo<SearchCase> &i) { return std::string(i.param.name); });

// With a single item the four modes return false, even mode 0 with "ross", which the item
// contains. In the list of four the same call on a matching current item returns true.
TEST_F(FindTest, ListOfOneItemFindsNothing)
{
    m_list->clear();
    new QTreeWidgetItem(m_list, {QStringLiteral("Rossi")});
    m_list->setCurrentItem(m_list->topLevelItem(0));
    for (const char *text : {"", "ross"}) {
        m_bar->setText(QString::fromUtf8(text));
        for (int mode = 0; mode < 4; ++mode)
            EXPECT_FALSE(m_bar->findListView(m_list, 0, mode)) << text << " " << mode;
    }
}

// With nothing current the position counts as 0. For an empty text, previous fails and selects
// nothing, while first and next both reach row 1. For "ross", next finds row 1 and last finds row
// 4.
TEST_F(FindTest, ListWithoutSelectionIsEnteredAtTheEnds)
{
    m_list->setCurrentItem(nullptr);
    m_list->clearSelection();
    ASSERT_EQ(current(), 0);
    m_bar->setText(QString());
    EXPECT_FALSE(m_bar->findListView(m_list, 0, 1));
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(m_bar->findListView(m_list, 0, 0));
    EXPECT_EQ(current(), 1);
    // Cleared again before the next call, which would otherwise start from the row the last one
    // selected.
    m_list->setCurrentItem(nullptr);
    EXPECT_TRUE(m_bar->findListView(m_list, 0, 2));
    EXPECT_EQ(current(), 1);
    m_list->setCurrentItem(nullptr);
    m_bar->setText(QStringLiteral("ross"));
    EXPECT_TRUE(m_bar->findListView(m_list, 0, 2));
    EXPECT_EQ(current(), 1);
    m_list->setCurrentItem(nullptr);
    EXPECT_TRUE(m_bar->findListView(m_list, 0, 3));
    EXPECT_EQ(current(), 4);
}

// The first click comes before Find is connected, so no search runs and the check covers the click
// alone. Once the handler is there, next goes from row 1 to row 2, and the successful search moves
// the focus to the list.
TEST_F(FindTest, FoundItemIsSelectedAndTakesTheFocusFromTheTextBox)
{
    focusOn(m_bar->slt());
    typeKeys(QStringLiteral("ross"));
    // the buttons take no focus: the text box keeps it while the search runs
    QTest::mouseClick(m_bar->tbn(3), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(hasFocusWithin(m_bar->slt()));

    QObject::connect(m_bar, &fndBar::Find, m_bar,
                     [this](qint32 &modo) { m_bar->findListView(m_list, 0, modo); });
    QTest::mouseClick(m_bar->tbn(2), Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_EQ(current(), 2);
    EXPECT_TRUE(m_list->topLevelItem(1)->isSelected());
    EXPECT_EQ(QApplication::focusWidget(), m_list);
}

// The counterpart of the test above: "verdi" is in no row, so row 1 stays current and the user can
// go on typing in the box.
TEST_F(FindTest, FailedSearchLeavesTheFocusInTheTextBox)
{
    QObject::connect(m_bar, &fndBar::Find, m_bar,
                     [this](qint32 &modo) { m_bar->findListView(m_list, 0, modo); });
    focusOn(m_bar->slt());
    typeKeys(QStringLiteral("verdi"));
    QTest::mouseClick(m_bar->tbn(0), Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(hasFocusWithin(m_bar->slt()));
}

// The code raised is the index of the button, 0 to 3, and is also the mode findListView takes, so
// a handler can pass it on unchanged.
TEST_F(FindTest, FindIsRaisedWithTheButtonsCode)
{
    QList<qint32> modes;
    QObject::connect(m_bar, &fndBar::Find, m_bar, [&](qint32 &modo) { modes.append(modo); });
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(m_bar->tbn(i), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(modes, (QList<qint32>{0, 1, 2, 3}));
    EXPECT_EQ(m_bar->tbn(0)->toolTip(), QStringLiteral("Cerca la prima ricorrenza"));
    EXPECT_EQ(m_bar->tbn(3)->toolTip(), QStringLiteral("Cerca l'ultima ricorrenza"));
}

// Return in the text box searches: the first item for a new text, the next for the text searched
// last; the item found is selected and the focus stays in the box, where the next key is typed.
TEST_F(FindTest, ReturnInTheTextBoxSearchesFirstThenNext)
{
    QList<qint32> modes;
    QObject::connect(m_bar, &fndBar::Find, m_bar, [&](qint32 &modo) {
        modes.append(modo);
        m_bar->findListView(m_list, 0, modo);
    });
    // Starting at row 3 shows that a new text is searched from the top: next would go from 3 to 4,
    // while first gives 1. Return on the same text then raises 2 and reaches row 2.
    select(3);
    focusOn(m_bar->slt());
    typeKeys(QStringLiteral("ross{ENTER}"));
    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(m_list->topLevelItem(0)->isSelected());
    EXPECT_TRUE(hasFocusWithin(m_bar->slt()));
    typeKeys(QStringLiteral("{ENTER}"));
    EXPECT_EQ(current(), 2);
    // A text set by code counts as new as well, so the following Return raises 0 again and not 2.
    m_bar->setText(QStringLiteral("bianchi"));
    focusOn(m_bar->slt());
    typeKeys(QStringLiteral("{ENTER}"));
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(modes, (QList<qint32>{0, 2, 0}));
}

// Typed text is taken over when the focus leaves the box; both the value of the box and the Text
// of the bar must hold it then.
TEST_F(FindTest, LeavingTheTextBoxTakesTheTypedText)
{
    focusOn(m_bar->slt());
    typeKeys(QStringLiteral("bianchi"));
    focusOn(m_list);
    EXPECT_EQ(m_bar->slt()->Value(), Value(QStringLiteral("bianchi")));
    EXPECT_EQ(m_bar->Text(), QStringLiteral("bianchi"));
}

// A tree whose nodes were not added in the order they show: the chapters first, then their codes.
class FindTreeTest : public FindTest
{
protected:
    void SetUp() override
    {
        FindTest::SetUp();
        m_tree = add<QTreeWidget>(320, 50, 150, 200);
        // Called while the tree is still empty, so that the order of creation is recorded: 01, 02,
        // 0201, 0101, 0102. On screen 0101 and 0102 stand before 02.
        fndBar::trackNodes(m_tree);
        auto *a = new QTreeWidgetItem(m_tree, {QStringLiteral("01 Rifiuti minerari")});
        auto *b = new QTreeWidgetItem(m_tree, {QStringLiteral("02 Rifiuti agricoli")});
        new QTreeWidgetItem(b, {QStringLiteral("0201 Rifiuti da agricoltura")});
        new QTreeWidgetItem(a, {QStringLiteral("0101 Rifiuti da estrazione")});
        new QTreeWidgetItem(a, {QStringLiteral("0102 Rifiuti da trattamento")});
        // The codes start out hidden under their chapters, which lets a test see whether a search
        // opens the branch.
        m_tree->collapseAll();
        m_tree->setCurrentItem(a);
        m_tree->show();
    }
    QString currentText() const { return m_tree->currentItem() ? m_tree->currentItem()->text(0) : QString(); }

    QTreeWidget *m_tree = nullptr;
};

// "rifiuti da" matches the three codes but neither chapter. Next from 01 therefore reaches 0201,
// added before 0101, then 0101 and 0102, and then fails. First and last follow the same order and
// give 0201 and 0102.
TEST_F(FindTreeTest, NodesAreVisitedInTheOrderTheyWereAdded)
{
    m_bar->setText(QStringLiteral("rifiuti da"));
    EXPECT_TRUE(m_bar->findTreeView(m_tree, 2));
    EXPECT_EQ(currentText(), QStringLiteral("0201 Rifiuti da agricoltura"));
    EXPECT_TRUE(m_bar->findTreeView(m_tree, 2));
    EXPECT_EQ(currentText(), QStringLiteral("0101 Rifiuti da estrazione"));
    EXPECT_TRUE(m_bar->findTreeView(m_tree, 2));
    EXPECT_EQ(currentText(), QStringLiteral("0102 Rifiuti da trattamento"));
    EXPECT_FALSE(m_bar->findTreeView(m_tree, 2));
    EXPECT_TRUE(m_bar->findTreeView(m_tree, 0));
    EXPECT_EQ(currentText(), QStringLiteral("0201 Rifiuti da agricoltura"));
    EXPECT_TRUE(m_bar->findTreeView(m_tree, 3));
    EXPECT_EQ(currentText(), QStringLiteral("0102 Rifiuti da trattamento"));
}

TEST_F(FindTreeTest, NodeInACollapsedBranchIsShownWithItsParents)
{
    // If the branch were open already, the check after the search would prove nothing.
    ASSERT_FALSE(m_tree->topLevelItem(1)->isExpanded());
    m_bar->setText(QStringLiteral("agricoltura"));
    EXPECT_TRUE(m_bar->findTreeView(m_tree, 0));
    EXPECT_EQ(currentText(), QStringLiteral("0201 Rifiuti da agricoltura"));
    EXPECT_TRUE(m_tree->topLevelItem(1)->isExpanded());
    EXPECT_EQ(QApplication::focusWidget(), m_tree);
}

// "02" also occurs in 0201 and 0102. Chapter 02 is found because it was added before them and the
// search, with no current node, begins at the first node.
TEST_F(FindTreeTest, TreeWithoutSelectedNodeIsSearchedFromTheStart)
{
    m_tree->setCurrentItem(nullptr);
    m_bar->setText(QStringLiteral("02"));
    EXPECT_TRUE(m_bar->findTreeView(m_tree, 2));
    EXPECT_EQ(currentText(), QStringLiteral("02 Rifiuti agricoli"));
}

// Without trackNodes the order is that of the tree itself: A, A1, B, B1. The empty text moves one
// node on, so next from A gives A1, although B and B1 were created earlier.
TEST_F(FindTest, UntrackedTreeIsSearchedParentsBeforeChildren)
{
    auto *tree = add<QTreeWidget>(320, 50, 150, 200);
    auto *a = new QTreeWidgetItem(tree, {QStringLiteral("A")});
    auto *b = new QTreeWidgetItem(tree, {QStringLiteral("B")});
    new QTreeWidgetItem(b, {QStringLiteral("B1")});
    new QTreeWidgetItem(a, {QStringLiteral("A1")});
    tree->setCurrentItem(a);
    m_bar->setText(QString());
    EXPECT_TRUE(m_bar->findTreeView(tree, 2));
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("A1"));
}

// The switch is passed on to the four buttons and the text box, while the bar itself goes on
// reporting that it is enabled.
TEST_F(FindTest, EnabledReachesButtonsAndTextBoxOnly)
{
    m_bar->setEnabled(false);
    EXPECT_TRUE(m_bar->isEnabled());
    EXPECT_FALSE(m_bar->slt()->isEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(m_bar->tbn(i)->isEnabled());
}

TEST_F(FindTest, DesignDataRoundTrip)
{
    // A bar left at its defaults writes nothing, so the bag holds just what was changed. On
    // failure the message names the keys that were written.
    PropertyBag empty;
    m_bar->writeProperties(empty);
    EXPECT_EQ(empty.count(), 0) << empty.keys().join(u',').toStdString();

    m_bar->setAppearance(6);
    m_bar->setBackColor(0x00E0E0E0);
    m_bar->setForeColor(0x000000FF);
    m_bar->setButtonsFlat(true);
    m_bar->setTextAppearance(5);
    m_bar->setTextBackColor(0x00F0FFFF);
    PropertyBag bag;
    m_bar->writeProperties(bag);
    EXPECT_EQ(bag.keys(), (QStringList{"Appearance", "BackColor", "ForeColor", "ButtonsFlat",
                                       "TextAppearance", "TextBackColor"}));

    fndBar copy(m_form);
    copy.readProperties(bag);
    EXPECT_EQ(copy.borderWidth(), 1);
    // The bar's own colour and flat setting must also arrive at its buttons, and the text box
    // settings at the box; reading them back from the parts proves that readProperties applies
    // them.
    EXPECT_EQ(copy.tbn(1)->BackColor(), OleColor(0x00E0E0E0));
    EXPECT_TRUE(copy.tbn(1)->Flat());
    EXPECT_EQ(copy.slt()->Appearance(), 5);
    EXPECT_EQ(copy.TextBackColor(), OleColor(0x00F0FFFF));
    // the text box shows the bar's colour, not its own
    EXPECT_EQ(copy.slt()->BackStyle(), 0);
    EXPECT_EQ(copy.slt()->palette().color(QPalette::Window), syscolor::toColor(0x00E0E0E0));
}

} // namespace
