// The waste-code tree: how it files the table, what the detail panel shows, which nodes may be
// picked at each selection level, what a choice hands back, and closing without one.
#include "Connection.h"
#include "ListsHarness.h"
#include "Recordset.h"
#include "TestPaths.h"
#include "WindowSwitching.h"
#include "fndBar.h"
#include "rifTree.h"
#include "slxText.h"
#include "tbButton.h"
#include "NullValues.h"

#include <QFile>
#include <QLabel>
#include <QPointer>

namespace {

// Runs the waste-code tree in the workspace and checks how it files its nodes, what its panel
// shows and what a choice leaves in the shared modal hub. A test calls start(), then open(), which
// shows a caller card and the tree below it; after that node() finds a node by its key so the test
// can select it, and the panel helpers read what the selection shows. A key is a letter, F for
// chapters, G for sub-chapters and K for codes, followed by six digits. closeAndFlush() lets a
// closing finish and checks that the tree is gone.
class RifTreeTest : public ListsTest
{
protected:
    // The selection level is a global that outlives the test, so it goes back to 0; otherwise the
    // next test would run with another test's level.
    void TearDown() override { livelloFiltroRifiuto = 0; }

    // An empty code opens the tree with nothing selected. The caller is disabled here by the test,
    // so that finding it enabled later proves the tree did that on closing.
    rifTree *open(const QString &code)
    {
        m_caller = CallerCard::open();
        auto *t = dynamic_cast<rifTree *>(FormRegistry::create(QStringLiteral("rifTree"), nullptr));
        t->Visualizza(code);
        m_caller->setEnabled(false);
        m_tree = t;
        return t;
    }
    // The node of a key ("ROOT", "F150000", "G150100", "K150101"), searched through the whole tree.
    QTreeWidgetItem *node(const QString &key) const
    {
        // Walks the tree with a stack of its own instead of recursion. Nodes are visited in no
        // useful order, which does not matter when a single key is sought; a key that is not found
        // gives null.
        QList<QTreeWidgetItem *> stack;
        for (int i = 0; i < m_tree->tv()->topLevelItemCount(); ++i)
            stack << m_tree->tv()->topLevelItem(i);
        while (!stack.isEmpty()) {
            QTreeWidgetItem *n = stack.takeLast();
            if (n->data(0, rifTree::kKeyRole).toString() == key)
                return n;
            for (int i = 0; i < n->childCount(); ++i)
                stack << n->child(i);
        }
        return nullptr;
    }
    // A null node gives an empty key, so a missing current node or parent fails the comparison
    // instead of crashing the test.
    static QString keyOf(const QTreeWidgetItem *n)
    {
        return n ? n->data(0, rifTree::kKeyRole).toString() : QString();
    }
    QString panelCode() const { return nvlStr(m_tree->slt(0)->Value()); }
    QString panelDesc() const { return nvlStr(m_tree->slt(1)->Value()); }
    // isHidden() tells whether the label itself was hidden, while isVisible() would also depend on
    // the windows around it being shown.
    bool hazardShown() const { return !m_tree->labPer()->isHidden(); }
    void closeAndFlush()
    {
        // The pointer turns null only when the window has been deleted, so pending events are
        // handled before it is checked.
        flushEvents();
        EXPECT_FALSE(m_tree);
    }

    QPointer<CallerCard> m_caller;
    QPointer<rifTree> m_tree;
};

TEST_F(RifTreeTest, OpensOnTheGivenCodeWhichIsNoChoice)
{
    start();
    rifTree *t = open(QStringLiteral("150101"));
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Tabella rifiuti speciali"));
    QTreeWidgetItem *root = t->tv()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Tabella rifiuti"));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(
        node(QStringLiteral("F150000"))->text(0),
        QStringLiteral("15 - RIFIUTI DI IMBALLAGGIO, ASSORBENTI, STRACCI, MATERIALI FILTRANTI E INDUMENTI "
                       "PROTETTIVI (NON SPECIFICATI ALTRIMENTI)"));
    // The chapter and sub-chapter above the given code are open so that its node can be seen,
    // while the neighbouring chapter stays closed.
    EXPECT_TRUE(node(QStringLiteral("F150000"))->isExpanded());
    EXPECT_TRUE(node(QStringLiteral("G150100"))->isExpanded());
    EXPECT_FALSE(node(QStringLiteral("F160000"))->isExpanded());
    EXPECT_EQ(keyOf(t->tv()->currentItem()), QStringLiteral("K150101"));
    // A node shows only the digits its parent does not already give: 150101 under 150100 is shown
    // as "01".
    EXPECT_EQ(t->tv()->currentItem()->text(0), QStringLiteral("01 - imballaggi in carta e cartone"));
    EXPECT_EQ(panelCode(), QStringLiteral("150101"));
    EXPECT_EQ(panelDesc(), QStringLiteral("imballaggi in carta e cartone"));
    EXPECT_FALSE(hazardShown());
    EXPECT_TRUE(t->tbb(0)->Enabled());
    const QRect frame = qobject_cast<QMdiSubWindow *>(t->parentWidget())->geometry();
    EXPECT_EQ(frame.top(), m_caller->sub()->geometry().bottom() + 1);
    EXPECT_EQ(frame.width(), frmMain->mdiArea()->viewport()->width());
    shot(t, QStringLiteral("rifTree"));
    modal->Key = Value(7);
    // The button is enabled, yet picking the code the tree was opened with counts as no choice:
    // the tree closes and Status stays false.
    t->tbb(0)->Click();
    closeAndFlush();
    EXPECT_FALSE(modal->Status);
    EXPECT_TRUE(m_caller->isEnabled());
}

// The key names the node to select, and enabled says whether that node may be picked at this
// level.
struct LevelCase
{
    const char *name;
    int level;
    const char *key;
    bool enabled;
};

class RifTreeLevels : public RifTreeTest, public ::testing::WithParamInterface<LevelCase>
{};

TEST_P(RifTreeLevels, SelectionLevelDecidesWhatMayBePicked)
{
    const LevelCase &c = GetParam();
    start();
    // Set before the tree opens, so that the tree works under this level from the beginning.
    livelloFiltroRifiuto = c.level;
    rifTree *t = open(QString());
    const QString key = QString::fromLatin1(c.key);
    t->tv()->setCurrentItem(node(key));
    EXPECT_EQ(t->tbb(0)->Enabled(), c.enabled);
    // mid(1) drops the kind letter, so "G150100" must show 150100 in the panel. The root stands
    // for no code and leaves it empty.
    EXPECT_EQ(panelCode(), key == QLatin1String("ROOT") ? QString() : key.mid(1));
    if (!c.enabled) {
        // A real mouse press and release, which Qt does not act on for a disabled button; the tree
        // must still be there afterwards.
        QTest::mouseClick(t->tbb(0), Qt::LeftButton);
        EXPECT_TRUE(m_tree);
        t->tbb(1)->Click();
        closeAndFlush();
        EXPECT_FALSE(modal->Status);
        return;
    }
    t->tbb(0)->Click();
    closeAndFlush();
    EXPECT_TRUE(modal->Status);
    EXPECT_EQ(modal->codiceRifiuto, key.mid(1));
}

// At level 0 a code may be picked but neither a sub-chapter nor a chapter. Level 2 admits the
// sub-chapter and still refuses the chapter, level 4 admits the chapter, and the root is refused
// even there.
INSTANTIATE_TEST_SUITE_P(Table, RifTreeLevels,
                         ::testing::Values(LevelCase{"Level0Code", 0, "K160214", true},
                                           LevelCase{"Level0SubChapter", 0, "G150100", false},
                                           LevelCase{"Level0Chapter", 0, "F150000", false},
                                           LevelCase{"Level2SubChapter", 2, "G150100", true},
                                           LevelCase{"Level2Chapter", 2, "F150000", false},
                                           LevelCase{"Level4Chapter", 4, "F160000", true},
                                           LevelCase{"Level4Root", 4, "ROOT", false}),
                         [](const auto &p) { return std::string(p.param.name); });

TEST_F(RifTreeTest, OpenedWithoutACodeSelectsNothingUntilTheUserDoes)
{
    start();
    rifTree *t = open(QString());
    // With no code given not even the root is current, so the button has nothing to pick and
    // starts disabled.
    EXPECT_EQ(t->tv()->currentItem(), nullptr);
    EXPECT_FALSE(t->tbb(0)->Enabled());
    EXPECT_EQ(panelCode(), QString());
    t->tv()->setCurrentItem(node(QStringLiteral("K160213")));
    EXPECT_TRUE(hazardShown());
    EXPECT_EQ(panelDesc(),
              QStringLiteral("apparecchiature fuori uso, contenenti componenti pericolosi diversi da "
                             "quelli di cui alle voci 16 02 09 e 16 02 12"));
    shot(t, QStringLiteral("rifTree-hazardous"));
    // the root empties the panel again
    t->tv()->setCurrentItem(t->tv()->topLevelItem(0));
    EXPECT_EQ(panelCode(), QString());
    EXPECT_EQ(panelDesc(), QString());
    EXPECT_FALSE(hazardShown());
    EXPECT_FALSE(t->tbb(0)->Enabled());
    // Selected again because the root, current until now, may not be picked.
    t->tv()->setCurrentItem(node(QStringLiteral("K160213")));
    // Enter in the tree picks the code of the panel
    QTest::keyClick(t->tv(), Qt::Key_Return);
    closeAndFlush();
    EXPECT_TRUE(modal->Status);
    EXPECT_EQ(modal->codiceRifiuto, QStringLiteral("160213"));
    EXPECT_TRUE(modal->Pericoloso);
    EXPECT_TRUE(modal->descRifiuto.startsWith(QStringLiteral("apparecchiature fuori uso, contenenti")));
    EXPECT_TRUE(m_caller->isEnabled());
}

struct GivenCase
{
    const char *code;
};

class RifTreeGiven : public RifTreeTest, public ::testing::WithParamInterface<GivenCase>
{};

// A given code that is not a code of the table selects nothing.
TEST_P(RifTreeGiven, SelectsNothingForAGivenCodeThatIsNoCode)
{
    start();
    rifTree *t = open(QString::fromLatin1(GetParam().code));
    EXPECT_EQ(t->tv()->currentItem(), nullptr);
    EXPECT_FALSE(t->tbb(0)->Enabled());
    EXPECT_EQ(panelCode(), QString());
    t->tbb(1)->Click();
    closeAndFlush();
}

// 999999 is not in the table. 150100 and 150000 are there, but as a sub-chapter and a chapter, and
// 1501 is too short to be a code; none of them may become the current node.
INSTANTIATE_TEST_SUITE_P(Table, RifTreeGiven,
                         ::testing::Values(GivenCase{"999999"}, GivenCase{"150100"}, GivenCase{"150000"},
                                           GivenCase{"1501"}));

TEST_F(RifTreeTest, DoubleClickPicksOnlyWhatMayBePicked)
{
    start();
    rifTree *t = open(QStringLiteral("150101"));
    QTreeWidgetItem *sub = node(QStringLiteral("G160200"));
    // The chapter is opened first because a node inside a closed branch has no place on the
    // screen, and the double click needs its rectangle.
    node(QStringLiteral("F160000"))->setExpanded(true);
    t->tv()->setCurrentItem(sub);
    doubleClick(t->tv(), sub);
    // At level 0 a sub-chapter may not be picked, so the double click must leave the tree open.
    EXPECT_TRUE(m_tree);
    // This node needs no expanding, since opening on 150101 already opened the branch that holds
    // it.
    QTreeWidgetItem *code = node(QStringLiteral("K150104"));
    t->tv()->setCurrentItem(code);
    doubleClick(t->tv(), code);
    closeAndFlush();
    EXPECT_TRUE(modal->Status);
    EXPECT_EQ(modal->codiceRifiuto, QStringLiteral("150104"));
    EXPECT_EQ(modal->descRifiuto, QStringLiteral("imballaggi metallici"));
    EXPECT_FALSE(modal->Pericoloso);
}

TEST_F(RifTreeTest, FindSearchesTheNodeTextsInTableOrder)
{
    start();
    rifTree *t = open(QString());
    t->fb()->setText(QStringLiteral("IMBALLAGGI"));
    // Mode 0 finds the first node in the tree. That is the chapter, whose text contains the word
    // inside "IMBALLAGGIO".
    qint32 modo = 0;
    emit t->fb()->Find(modo);
    EXPECT_EQ(keyOf(t->tv()->currentItem()), QStringLiteral("F150000"));
    EXPECT_EQ(panelCode(), QStringLiteral("150000"));
    modo = 2;
    // Each search goes on from the node before, from the chapter down to its sub-chapter and then
    // through the codes below it.
    const char *const next[] = {"G150100", "K150101", "K150104", "K150110"};
    for (const char *k : next) {
        emit t->fb()->Find(modo);
        EXPECT_EQ(keyOf(t->tv()->currentItem()), QString::fromLatin1(k));
    }
    EXPECT_EQ(panelCode(), QStringLiteral("150110"));
    EXPECT_TRUE(hazardShown());
    // A text found nowhere must leave the current node as it was.
    t->fb()->setText(QStringLiteral("introvabile"));
    emit t->fb()->Find(modo);
    EXPECT_EQ(keyOf(t->tv()->currentItem()), QStringLiteral("K150110"));
    t->tbb(1)->Click();
    closeAndFlush();
}

TEST_F(RifTreeTest, ClosingWithoutAChoiceHandsNothingBack)
{
    start();
    // A code already in the hub, different from the node selected below. It must survive each way
    // of closing.
    modal->codiceRifiuto = QStringLiteral("150101");
    for (int way = 0; way < 4; ++way) {
        rifTree *t = open(QString());
        t->tv()->setCurrentItem(node(QStringLiteral("K160214")));
        modal->Status = true; // left by another window meanwhile
        if (way == 0) {
            t->tbb(1)->Click();
        } else if (way == 1) {
            t->close();
        } else if (way == 2) {
            apriFinestra(1);
        } else {
            t->tv()->setFocus();
            QTest::keyClick(t->tv(), Qt::Key_Escape);
        }
        closeAndFlush();
        EXPECT_FALSE(modal->Status) << way;
        EXPECT_EQ(modal->codiceRifiuto, QStringLiteral("150101")) << way;
        // The workspace switch may close the caller too, so it is used only if it still exists,
        // and then unloaded before the next round.
        if (m_caller) {
            EXPECT_TRUE(m_caller->isEnabled()) << way;
            m_caller->unload(1);
        }
        flushEvents();
    }
}

// A table that lacks chapter and sub-chapter rows: every code stays under the node of its own code
// prefix, or under the root when the table has none.
TEST_F(RifTreeTest, FilesEachCodeUnderTheNodeOfItsPrefix)
{
    start(QStringLiteral("wastegaps"));
    rifTree *t = open(QStringLiteral("030201"));
    // One expected node: its key, the key of the node it must hang under and the text it must
    // show.
    struct Placement
    {
        const char *key;
        const char *parent;
        const char *text;
    };
    // The text leaves out the digits given by the parent. 030201 lacks its sub-chapter, hangs
    // under chapter 03 and shows 0201; 020101 has neither level, hangs under the root and shows
    // all six digits. Sub-chapter 040100 without its chapter shows 0401, without the closing
    // zeros.
    const Placement placements[] = {
        {"F010000", "ROOT", "01 - RIFIUTI DEL PRIMO CAPITOLO"},
        {"G010100", "F010000", "01 - rifiuti del primo sottocapitolo"},
        {"K010102", "G010100", "02 - secondo rifiuto"},
        {"K020101", "ROOT", "020101 - rifiuto senza capitolo e sottocapitolo"},
        {"K030201", "F030000", "0201 - rifiuto senza sottocapitolo"},
        {"G030300", "F030000", "03 - rifiuti del terzo sottocapitolo"},
        {"K030301", "G030300", "01 - terzo rifiuto"},
        {"G040100", "ROOT", "0401 - sottocapitolo senza capitolo"},
        {"K040101", "G040100", "01 - quarto rifiuto"},
    };
    for (const Placement &p : placements) {
        QTreeWidgetItem *n = node(QString::fromLatin1(p.key));
        // Stops the test here, as the lines below read the node and could not do so through a null
        // pointer.
        ASSERT_NE(n, nullptr) << p.key;
        EXPECT_EQ(keyOf(n->parent()), QString::fromLatin1(p.parent)) << p.key;
        EXPECT_EQ(n->text(0), QString::fromUtf8(p.text)) << p.key;
    }
    // the given code is found where it was filed, and its panel reads from the row itself
    EXPECT_EQ(keyOf(t->tv()->currentItem()), QStringLiteral("K030201"));
    EXPECT_EQ(panelDesc(), QStringLiteral("rifiuto senza sottocapitolo"));
    EXPECT_TRUE(hazardShown());
    shot(t, QStringLiteral("rifTree-gaps"));
    // A different code from the given 030201, so that picking it is a choice. It also shows that a
    // code filed directly under the root can be picked.
    t->tv()->setCurrentItem(node(QStringLiteral("K020101")));
    t->tbb(0)->Click();
    closeAndFlush();
    EXPECT_TRUE(modal->Status);
    EXPECT_EQ(modal->codiceRifiuto, QStringLiteral("020101"));
    EXPECT_EQ(modal->descRifiuto, QStringLiteral("rifiuto senza capitolo e sottocapitolo"));
}

// The delivered list: every six-digit code is reachable under its chapter and sub-chapter, and the
// hazardous ones carry the hazard picture and show "Pericoloso".
TEST_F(RifTreeTest, FullDeliveredListEveryCodeReachableAndHazardMarked)
{
    // Works on a copy in the test's own folder, so the delivered database stays unchanged.
    const QString copy = m_app.folder() + QStringLiteral("Vek2015.db");
    ASSERT_TRUE(QFile::copy(testPaths::builtDb(), copy));
    // QFile::copy() takes over the permissions of its source, so a read-only original would give a
    // read-only copy; the owner is given write access.
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // start() is not used here because it links a fixture copy; the same steps are made by hand
    // with the delivered database.
    m_app.linkDatabases(copy);
    ASSERT_TRUE(m_app.start());
    frmMain->resize(1100, 760);
    rifTree *t = open(QString());
    Recordset rs;
    rs.open(QStringLiteral("SELECT RifCod, RifClass FROM Rifiuti ORDER BY RifCod"), db->vekCnn);
    int codes = 0, hazardous = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const QString cod = rs.field(0).toString();
        // Codes that end in 00 are chapters and sub-chapters; they are checked as parents of the
        // codes and not counted themselves.
        if (cod.endsWith(QLatin1String("00")))
            continue;
        ++codes;
        QTreeWidgetItem *n = node(u'K' + cod);
        ASSERT_NE(n, nullptr) << cod.toStdString();
        // For 150101 the parent must be G150100 and the parent above it F150000.
        EXPECT_EQ(keyOf(n->parent()), u'G' + cod.left(4) + QStringLiteral("00")) << cod.toStdString();
        EXPECT_EQ(keyOf(n->parent()->parent()), u'F' + cod.left(2) + QStringLiteral("0000"))
            << cod.toStdString();
        const bool p = nvlStr(rs.field(1)) == QLatin1String("P");
        hazardous += p;
        // Compared in both directions: a hazardous code must have the hazard picture, and another
        // code must not have it.
        EXPECT_EQ(n->data(0, rifTree::kImageRole).toInt() == rifTree::Pericoloso, p) << cod.toStdString();
    }
    // Lower limits instead of exact counts leave room for changes in the table, yet an empty or
    // cut-down table, which the loop above would pass without complaint, fails here.
    EXPECT_GT(codes, 800);
    EXPECT_GT(hazardous, 350);
    // the hazard shows in the panel of a hazardous code
    t->tv()->setCurrentItem(node(QStringLiteral("K150110")));
    EXPECT_TRUE(hazardShown());
    t->tbb(1)->Click();
    closeAndFlush();
}

} // namespace
