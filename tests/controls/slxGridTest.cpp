// The editable grid: rows and their ids, the Delete and Insert keys, the current cell and its
// guards, SelectRow, the mouse wheel, the focus colours and the frozen columns.
#include "GridTestSupport.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Fixture for the grid and the table inside it, hfg(). Data rows count from 1. The table counts
// its heading row as well and keeps one blank row when there are no data, so its Rows() is 2 while
// that of the grid is 0.
class GridTest : public GridFormTest
{
protected:
    QList<qint32> ids() const
    {
        QList<qint32> out;
        for (int r = 1; r <= m_grid->Rows(); ++r)
            out << m_grid->rowID(r);
        return out;
    }
    // Runs over the rows of the table, so the blank row of an empty grid gives one empty string
    // here, while ids() gives an empty list.
    QStringList codes() const
    {
        QStringList out;
        for (int r = 1; r < m_grid->hfg()->Rows(); ++r)
            out << cellText(r, 1);
        return out;
    }
    // Sent to whichever widget has the focus, as a real key would be, so the grid must have been
    // given the focus first.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
        settle();
    }
    // A wheel turn as the main window hands it on: the signed distance in the high 16 bits.
    void wheel(int delta) { m_grid->mouseWheel(qint32(quint32(quint16(qint16(delta))) << 16)); }
};

// Index 0 adds at the end, and the result is the row used: 1 for the blank row, which is filled
// instead of kept, then 2 for a new one. Values are shown in the form of their column, 12.5 as
// "12,500" and the 2 of column 4 as "t". A new row has id 0.
TEST_F(GridTest, EmptyGridReusesItsBlankRowThenAppends)
{
    m_grid->setRows(0);
    EXPECT_EQ(m_grid->hfg()->Rows(), 2);
    EXPECT_EQ(m_grid->addRow(0, {QStringLiteral("170101")}), 1);
    EXPECT_EQ(m_grid->Rows(), 1);
    EXPECT_EQ(cellText(1, 1), QStringLiteral("170101"));
    EXPECT_EQ(m_grid->addRow(0, {QStringLiteral("170102"), QStringLiteral("Cemento"), 12.5, 2}), 2);
    EXPECT_EQ(m_grid->Rows(), 2);
    EXPECT_EQ(cellText(2, 3), QStringLiteral("12,500"));
    EXPECT_EQ(cellText(2, 4), QStringLiteral("t"));
    EXPECT_EQ(m_grid->rowID(2), 0);
}

TEST_F(GridTest, SettingRowsToZeroLeavesOneBlankRow)
{
    fillRows(3);
    m_grid->setRowID(1, 77);
    m_grid->setRows(0);
    EXPECT_EQ(m_grid->hfg()->Rows(), 2);
    EXPECT_EQ(cellText(1, 1), QString());
    EXPECT_EQ(cellText(1, 2), QString());
    EXPECT_EQ(m_grid->rowID(1), 0);
    // a row written into the blank row shows nothing of the rows before
    m_grid->addRow(0, {QStringLiteral("99")});
    EXPECT_EQ(cellText(1, 2), QString());
}

// Inserting at 1 puts the new row before the old first one. The ids must move with their rows, or
// 101 would end up on the new row, which has to start with 0.
TEST_F(GridTest, InsertedRowMovesTheOthersWithTheirIds)
{
    fillRows(3);
    for (int r = 1; r <= 3; ++r)
        m_grid->setRowID(r, 100 + r);
    EXPECT_EQ(m_grid->addRow(1, {QStringLiteral("10")}), 1);
    EXPECT_EQ(codes(), (QStringList{"10", "11", "12", "13"}));
    EXPECT_EQ(ids(), (QList<qint32>{0, 101, 102, 103}));
}

// Row 2 goes first, then row 1, which leaves 13 with id 103. The last call only blanks that row.
// Called from code, delRow asks nothing and raises nothing, so the log stays empty.
TEST_F(GridTest, DelRowRemovesOrBlanksTheLastRow)
{
    fillRows(3);
    for (int r = 1; r <= 3; ++r)
        m_grid->setRowID(r, 100 + r);
    m_log.clear();
    m_grid->delRow(2);
    EXPECT_EQ(codes(), (QStringList{"11", "13"}));
    EXPECT_EQ(ids(), (QList<qint32>{101, 103}));
    m_grid->delRow(1);
    m_grid->delRow(5); // one data row: blanked whatever the index, its id kept
    EXPECT_EQ(m_grid->Rows(), 0);
    EXPECT_EQ(m_grid->hfg()->Rows(), 2);
    EXPECT_EQ(codes(), (QStringList{""}));
    EXPECT_EQ(m_grid->rowID(1), 103);
    EXPECT_TRUE(m_log.isEmpty()) << m_log.join(u';').toStdString();
}

// The key is reported first, then RequestDelete, then RowColChange. The last is raised although
// the position is still 2,3, since row 2 now holds what was row 3.
TEST_F(GridTest, DeleteKeyRemovesTheCurrentRowAfterAsking)
{
    fillRows(3);
    m_grid->setAllowDelete(true);
    start();
    m_grid->setRow(2);
    // Cleared after start and setRow, so that just the events of the key are compared.
    m_log.clear();
    key(Qt::Key_Delete);
    EXPECT_EQ(codes(), (QStringList{"11", "13"}));
    EXPECT_EQ(m_log, (QStringList{"KeyDown 46", "RequestDelete", "RowColChange 2,3"}));
}

// Unlike delRow on the last row, which keeps the id, the key also sets the id back to 0. The
// current cell is reported again as 1,3.
TEST_F(GridTest, DeleteKeyOnTheOnlyRowBlanksIt)
{
    fillRows(1);
    m_grid->setRowID(1, 55);
    m_grid->setCellBackColor(0x0000FF);
    m_grid->setAllowDelete(true);
    start();
    key(Qt::Key_Delete);
    EXPECT_EQ(m_grid->Rows(), 0);
    EXPECT_EQ(m_grid->hfg()->Rows(), 2);
    EXPECT_EQ(m_grid->rowID(1), 0);
    for (int c = 0; c <= m_grid->Cols(); ++c)
        EXPECT_EQ(cellText(1, c), QString()) << c;
    EXPECT_TRUE(m_log.contains(QStringLiteral("RowColChange 1,3")));
    // with no data rows the key does nothing more
    m_log.clear();
    key(Qt::Key_Delete);
    EXPECT_EQ(m_log, (QStringList{"KeyDown 46"}));
}

// The handler sets the reference to true, which stops the removal before anything changes: rows
// and ids stay, and no RowColChange follows.
TEST_F(GridTest, CancelledDeleteChangesNothing)
{
    fillRows(2);
    m_grid->setRowID(1, 7);
    m_grid->setAllowDelete(true);
    QObject::connect(m_grid, &slxGrid::RequestDelete, m_grid, [](bool &cancel) { cancel = true; });
    start();
    key(Qt::Key_Delete);
    EXPECT_EQ(codes(), (QStringList{"11", "12"}));
    EXPECT_EQ(ids(), (QList<qint32>{7, 0}));
    EXPECT_EQ(logOf(QStringLiteral("RowColChange")), QStringList());
}

// The two switches, the key pressed and what must follow. With dropKeyInKeyDown a handler sets the
// key code to 0, which tells the grid to ignore the key.
struct KeyCase
{
    const char *name;
    bool allowDelete;
    bool allowInsert;
    bool dropKeyInKeyDown;
    Qt::Key key;
    QStringList log;
    int rows; // afterwards
};

class GridKeyTest : public GridTest, public ::testing::WithParamInterface<KeyCase>
{};

TEST_P(GridKeyTest, DeleteInsertAndF2FollowTheSwitchesAndKeyDown)
{
    const KeyCase &c = GetParam();
    fillRows(2);
    m_grid->setAllowDelete(c.allowDelete);
    m_grid->setAllowInsert(c.allowInsert);
    if (c.dropKeyInKeyDown)
        QObject::connect(m_grid, &slxGrid::KeyDown, m_grid, [](int &k, int &) { k = 0; });
    start();
    key(c.key);
    // what the grid did, leaving out the keys the table reports
    QStringList done;
    for (const QString &e : m_log)
        if (!e.startsWith(QStringLiteral("Key")))
            done << e;
    EXPECT_EQ(done, c.log);
    EXPECT_EQ(m_grid->Rows(), c.rows);
    // F2 depends on neither switch, so the editor must be open after F2 unless the handler dropped
    // it, and closed after the other keys.
    EXPECT_EQ(m_grid->Editing(), c.key == Qt::Key_F2 && !c.dropKeyInKeyDown);
}

// Insert merely raises RequestInsert; the row count stays at 2 because adding a row is left to the
// handler. The dropped Delete and Insert cases have both switches on, so the zeroed code alone
// accounts for the missing events.
INSTANTIATE_TEST_SUITE_P(
    Table, GridKeyTest,
    ::testing::Values(
        KeyCase{"DeleteNotAllowed", false, false, false, Qt::Key_Delete, {}, 2},
        KeyCase{"InsertNotAllowed", false, false, false, Qt::Key_Insert, {}, 2},
        KeyCase{"InsertAddsNothingItself", false, true, false, Qt::Key_Insert, {"RequestInsert"}, 2},
        KeyCase{"DeleteDroppedInKeyDown", true, true, true, Qt::Key_Delete, {}, 2},
        KeyCase{"InsertDroppedInKeyDown", true, true, true, Qt::Key_Insert, {}, 2},
        KeyCase{"F2OpensTheEditor", false, false, false, Qt::Key_F2, {"RequestEdit 0 0"}, 2},
        KeyCase{"F2DroppedInKeyDown", false, false, true, Qt::Key_F2, {}, 2}),
    [](const ::testing::TestParamInfo<KeyCase> &i) { return std::string(i.param.name); });

// Of three rows, 4 is refused and row 1 stays current. Without data even a column that exists is
// refused, although the table still shows its blank row, so Col stays at 3.
TEST_F(GridTest, RowAndColBeyondTheDataAreIgnored)
{
    fillRows(3);
    m_grid->setRow(4);
    EXPECT_EQ(m_grid->Row(), 1);
    m_grid->setRow(3);
    EXPECT_EQ(m_grid->Row(), 3);
    m_grid->setRows(0);
    m_grid->setCol(2);
    EXPECT_EQ(m_grid->Col(), 3);
}

// The current cell starts at 1,3, a number column: 2.25 is shown as "2,250" but read back as the
// number. Column 0 takes plain text.
TEST_F(GridTest, TextOfTheCurrentCellIsTyped)
{
    fillRows(1);
    m_grid->setText(2.25);
    EXPECT_EQ(cellText(1, 3), QStringLiteral("2,250"));
    EXPECT_EQ(m_grid->Text(), Value(2.25));
    m_grid->setCol(0);
    m_grid->setText(QStringLiteral("R1"));
    EXPECT_EQ(m_grid->Text(), Value(QStringLiteral("R1")));
    EXPECT_EQ(m_grid->TextMatrix(1, 2), Value(QStringLiteral("Riga 1")));
}

// Two fixed columns make column 1 a frozen one. A colour set on the cell wins over the fixed
// colour even when it equals the normal background. The looks belong to the single cell, so row 1
// keeps its plain font and alignment 4.
TEST_F(GridTest, CellLooksOfTheCurrentCell)
{
    fillRows(2);
    m_grid->setFixedCols(2);
    m_grid->setRow(2);
    m_grid->setCol(1);
    // a cell of a frozen column takes the fixed colours until it is styled
    EXPECT_EQ(m_grid->cellBackColor(), m_grid->BackColorFixed());
    m_grid->setCellBackColor(m_grid->BackColor());
    m_grid->setCellAlignment(1);
    m_grid->setCellFontBold(true);
    m_grid->setCellForeColor(0x000080);
    EXPECT_EQ(m_grid->cellBackColor(), m_grid->BackColor());
    EXPECT_EQ(m_grid->cellAlignment(), 1);
    EXPECT_TRUE(m_grid->cellFontBold());
    EXPECT_EQ(m_grid->cellForeColor(), OleColor(0x000080));
    m_grid->setRow(1);
    EXPECT_FALSE(m_grid->cellFontBold());
    EXPECT_EQ(m_grid->cellAlignment(), 4);
}

// With ten rows in view, row 20 becomes the lowest, so the top row is 20 - 10 + 1 = 11. Going back
// to row 3 brings the top to 1. Row 31 does not exist and leaves row 3 current.
TEST_F(GridTest, SelectRowSelectsTheWholeRowAndShowsIt)
{
    fillRows(30);
    start();
    heightForRows(10);
    m_grid->SelectRow(20);
    GridTable *t = m_grid->hfg();
    EXPECT_EQ(t->Row(), 20);
    EXPECT_EQ(t->Col(), 1);
    EXPECT_EQ(t->RowSel(), 20);
    EXPECT_EQ(t->ColSel(), m_grid->Cols());
    EXPECT_EQ(t->TopRow(), 11);
    m_grid->SelectRow(3);
    EXPECT_EQ(t->TopRow(), 1);
    m_grid->SelectRow(31);
    EXPECT_EQ(t->Row(), 3);
}

TEST_F(GridTest, WheelScrollsOneRowAtATime)
{
    fillRows(6);
    start();
    heightForRows(5);
    GridTable *t = m_grid->hfg();
    ASSERT_EQ(t->TopRow(), 1);
    // The scrolling needs a hidden row: with six rows and room for five, the top row can go from 1
    // to 2 and no further.
    ASSERT_FALSE(t->RowIsVisible(6));
    wheel(120); // away from the user, already at the top
    EXPECT_EQ(t->TopRow(), 1);
    wheel(-120);
    EXPECT_EQ(t->TopRow(), 2);
    EXPECT_TRUE(t->RowIsVisible(6));
    wheel(-120); // the last row shows whole: nowhere to go
    EXPECT_EQ(t->TopRow(), 2);
    wheel(120);
    EXPECT_EQ(t->TopRow(), 1);
}

TEST_F(GridTest, WheelDoesNothingWhenEveryRowShows)
{
    fillRows(3);
    start();
    heightForRows(5);
    wheel(-120);
    EXPECT_EQ(m_grid->hfg()->TopRow(), 1);
}

// Scrolling by the wheel goes through mouseWheel. The table and its scroll bar must ignore wheel
// events of their own, or one turn would scroll twice. The turn sent here is downwards from the
// top, where any reaction would show.
TEST_F(GridTest, WheelTurnsReachingTheTableDoNotScrollItAgain)
{
    fillRows(20);
    start();
    heightForRows(5);
    GridTable *t = m_grid->hfg();
    const QPointF at(50, 50);
    QWheelEvent turn(at, t->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(t, &turn);
    QApplication::sendEvent(t->verticalScrollBar(), &turn);
    EXPECT_EQ(t->TopRow(), 1);
}

// The table has one pair of selection colours, which the grid exchanges as the focus comes and
// goes. Setting BackColorUnsel reaches the table at once, even while it has the focus.
TEST_F(GridTest, FocusColoursFollowTheTablesFocus)
{
    m_grid->setBackColorSel(0x00FF0000);
    m_grid->setForeColorSel(0x00FFFFFF);
    EXPECT_EQ(m_grid->hfg()->BackColorSel(), m_grid->BackColorUnsel());
    start();
    EXPECT_EQ(m_grid->hfg()->BackColorSel(), OleColor(0x00FF0000));
    EXPECT_EQ(m_grid->hfg()->ForeColorSel(), OleColor(0x00FFFFFF));
    m_grid->setBackColorUnsel(0x0000FF00);
    EXPECT_EQ(m_grid->hfg()->BackColorSel(), OleColor(0x0000FF00));
    focusOn(m_next);
    EXPECT_EQ(m_grid->hfg()->BackColorSel(), OleColor(0x0000FF00));
    EXPECT_EQ(m_grid->hfg()->ForeColorSel(), m_grid->ForeColorUnsel());
}

// Columns 0 and 1 are frozen. Neither Left from column 2 nor a click on row 2 of column 1 moves
// the current cell; the click does not change the row either. With column 4 scrolled to the left
// edge, it starts right after column 1, and the hidden column 2 has an empty rectangle.
// QRect::right() is the last pixel inside, hence the + 1.
TEST_F(GridTest, FrozenColumnsStayAndCannotBecomeCurrentByTheUser)
{
    fillRows(3);
    m_grid->setFixedCols(2);
    m_grid->setCol(2);
    m_grid->setAllowBigSelection(false);
    m_grid->resize(250, 240);
    start();
    GridTable *t = m_grid->hfg();
    key(Qt::Key_Left);
    EXPECT_EQ(m_grid->Col(), 2);
    const QRect frozen = t->cellRect(2, 1);
    QTest::mouseClick(t, Qt::LeftButton, {}, frozen.center());
    settle();
    EXPECT_EQ(m_grid->Row(), 1);
    EXPECT_EQ(m_grid->Col(), 2);
    // scrolling sideways moves the data columns past the frozen ones
    t->setLeftCol(4);
    ASSERT_EQ(t->LeftCol(), 4);
    EXPECT_EQ(t->cellRect(1, 1).left(), frozen.left());
    EXPECT_EQ(t->cellRect(1, 4).left(), t->cellRect(1, 1).right() + 1);
    EXPECT_TRUE(t->cellRect(1, 2).isEmpty());
}

// From 1,3, Down gives 2,3 and Right 2,4, with one event for either move. Ctrl+End goes to the
// last cell, 3,5.
TEST_F(GridTest, ArrowsMoveTheCurrentCellAndRaiseRowColChange)
{
    fillRows(3);
    start();
    key(Qt::Key_Down);
    key(Qt::Key_Right);
    EXPECT_EQ(logOf(QStringLiteral("RowColChange")), (QStringList{"RowColChange 2,3", "RowColChange 2,4"}));
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(m_grid->Row(), 3);
    EXPECT_EQ(m_grid->Col(), 5);
}

} // namespace
