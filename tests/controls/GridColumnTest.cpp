// The grid's column model: how values become cell texts and back for every column type (under any
// system locale), the column operations, the expanded column and the design data of a grid.
#include "GridTestSupport.h"
#include "ReturnKey.h"
#include "PropertyBag.h"

namespace {

// One row of the conversion table: value is written to a cell, text is what the cell must then
// show, and readBack is what reading the cell must give. The last differs from value where the
// text loses the type, as with the integer 42, which comes back as the double 42.0.
struct ConversionCase
{
    // Used as the suffix of the test's name, so it must be unique in the table and made of
    // characters that GoogleTest accepts there, with no spaces or punctuation.
    const char *name;
    int type; // -1: column 0
    const char *format;
    Value value;
    const char *text;
    Value readBack;
};

class ConversionTest : public FormTest, public ::testing::WithParamInterface<ConversionCase>
{};

// Writes and reads through slxGrid, which converts, but checks the text through hfg(), which shows
// what the cell really holds. Without that middle check, two conversions wrong in opposite ways
// could cancel out.
TEST_P(ConversionTest, ValueToTextAndBack)
{
    const ConversionCase &c = GetParam();
    slxGrid grid(m_form);
    grid.setRows(1);
    // Column 1 is the one that a new grid already has. The type and format are set on its model
    // before the write, because they decide how the value becomes text.
    auto col = grid.ColumnHeader(1);
    if (c.type >= 0) {
        col->FieldType = tipoCampoDi(c.type);
        col->FieldFormat = QString::fromUtf8(c.format);
    }
    const int column = c.type < 0 ? 0 : 1;
    grid.setTextMatrix(1, column, c.value);
    EXPECT_EQ(grid.hfg()->TextMatrix(1, column), QString::fromUtf8(c.text));
    const Value back = grid.TextMatrix(1, column);
    // Nulls are settled first, so a null is never compared by value. The type is checked besides
    // the value, so that a unit column's integer 2 can't pass for a double 2.0, whatever the
    // equality operator makes of the two.
    EXPECT_EQ(back.isNull(), c.readBack.isNull());
    if (!c.readBack.isNull()) {
        EXPECT_EQ(back, c.readBack) << back.toString().toStdString();
        EXPECT_EQ(back.type(), c.readBack.type());
    }
}

// Both day and month are 12 or less, so a swap would still be a valid date: the cell must show
// 12/03/2014, and reading it month first would give 3 December and fail.
const QDate kDate(2014, 3, 12);

// An empty cell reads differently by type: 0.0 in a type 3 column, null for text and dates,
// integer 0 for units. Numeric cells keep the text that they were given and are parsed on reading,
// so "12abc" stays on show but reads 12.0. Units show a label for a code: 2 gives "t", which reads
// back as 2, while 0 and null both show nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ConversionTest,
    ::testing::Values(
        ConversionCase{"QuantityFormatted", 3, "#,##0.000", Value(1234.5), "1.234,500", Value(1234.5)},
        ConversionCase{"QuantityNegative", 3, "#,##0.000", Value(-1234.5), "-1.234,500", Value(-1234.5)},
        ConversionCase{"QuantityNull", 3, "#,##0.000", Value::null(), "", Value(0.0)},
        ConversionCase{"DecimalUnformatted", 3, "", Value(1234.5), "1234,5", Value(1234.5)},
        ConversionCase{"DecimalNullIsEmptyAndReadsZero", 3, "", Value::null(), "", Value(0.0)},
        ConversionCase{"IntegerReadsAsDouble", 2, "", Value(42), "42", Value(42.0)},
        ConversionCase{"IntegerIgnoresWhatFollows", 2, "", Value(QStringLiteral("12abc")), "12abc",
                       Value(12.0)},
        ConversionCase{"IntegerWithoutNumberIsZero", 2, "", Value(QStringLiteral("abc")), "abc", Value(0.0)},
        // a hexadecimal beyond 32 bits is no number a cell can hold
        ConversionCase{"HexadecimalOverflowIsZero", 3, "", Value(QStringLiteral("&H8000000000000000")),
                       "&H8000000000000000", Value(0.0)},
        ConversionCase{"Currency", 4, "", Value(Currency::fromDouble(12.34)), "12,34", Value(12.34)},
        ConversionCase{"Text", 0, "", Value(QStringLiteral("170101")), "170101",
                       Value(QStringLiteral("170101"))},
        ConversionCase{"TextNull", 0, "", Value::null(), "", Value::null()},
        ConversionCase{"TextNumberUsesTheDecimalComma", 0, "", Value(2.5), "2,5",
                       Value(QStringLiteral("2,5"))},
        ConversionCase{"Date", 1, "", Value(kDate), "12/03/2014", Value(kDate)},
        ConversionCase{"DateNull", 1, "", Value::null(), "", Value::null()},
        ConversionCase{"UnitTonnes", 5, "", Value(2), "t", Value(2)},
        ConversionCase{"UnitKilograms", 5, "", Value(1), "Kg", Value(1)},
        ConversionCase{"UnitNull", 5, "", Value::null(), "", Value(0)},
        ConversionCase{"UnitZero", 5, "", Value(0), "", Value(0)},
        ConversionCase{"FixedColumnPlainText", -1, "", Value(QStringLiteral("R13")), "R13",
                       Value(QStringLiteral("R13"))}),
    [](const ::testing::TestParamInfo<ConversionCase> &i) { return std::string(i.param.name); });

// Works on a grid with three known columns and one filled row, to tell apart three things that can
// move separately: the column model, the headers on show and the cell texts.
class ColumnModelTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        m_grid = new slxGrid(m_form);
        m_grid->setGeometry(10, 10, 400, 200);
        // The initial column goes first, so Cols() is 0, 1 and 2 as the three are added and their
        // widths come out as 1000, 1100 and 1200. The tests below recognise a column by these
        // widths.
        m_grid->delColumn(1);
        for (const char *c : {"Uno", "Due", "Tre"})
            m_grid->AddColumn(QString::fromUtf8(c), 1000 + int(m_grid->Cols()) * 100, true);
        m_grid->Refresh();
        // Each cell is named after the column that it starts in, so a later test can see whether
        // it stayed there when the headers moved.
        for (int c = 1; c <= 3; ++c)
            m_grid->setTextMatrix(1, c, QStringLiteral("c%1").arg(c));
    }
    // Reads row 0 of the inner grid, not the captions in the model, so it gives what is on show
    // even when the model has already changed.
    QStringList headers() const
    {
        QStringList h;
        for (int c = 1; c <= m_grid->Cols(); ++c)
            h << m_grid->hfg()->TextMatrix(0, c);
        return h;
    }
    // The texts of the first data row, taken from the inner grid without conversion.
    QStringList cells() const
    {
        QStringList h;
        for (int c = 1; c <= m_grid->Cols(); ++c)
            h << m_grid->hfg()->TextMatrix(1, c);
        return h;
    }

    slxGrid *m_grid = nullptr;
};

TEST_F(ColumnModelTest, ChangedHeaderShowsAfterRefreshColumnButIsSavedAtOnce)
{
    // ColumnHeader gives access to the model's own column, so this assignment changes what
    // writeProperties stores. Nothing is redrawn until RefreshColumn copies the column to the
    // inner grid.
    m_grid->ColumnHeader(2)->Caption = QStringLiteral("Quantità");
    EXPECT_EQ(headers(), (QStringList{"Uno", "Due", "Tre"}));
    PropertyBag bag;
    m_grid->writeProperties(bag);
    EXPECT_EQ(bag.readProperty(QStringLiteral("col02caption")).toString(), QStringLiteral("Quantità"));
    m_grid->RefreshColumn(2, m_grid->ColumnHeader(2));
    EXPECT_EQ(headers(), (QStringList{"Uno", "Quantità", "Tre"}));
}

TEST_F(ColumnModelTest, HiddenColumnKeepsItsWidthInTheModel)
{
    auto c = m_grid->ColumnHeader(2);
    c->Visible = false;
    m_grid->RefreshColumn(2, c);
    // Hiding sets just the displayed width to 0. The model keeps 1100, and that is the width
    // stored, so hiding a column doesn't lose its size from the design data.
    EXPECT_EQ(m_grid->colWidth(2), 0);
    EXPECT_EQ(c->Width, 1100);
    PropertyBag bag;
    m_grid->writeProperties(bag);
    EXPECT_EQ(bag.readProperty(QStringLiteral("Col02Width")).toInt(), 1100);
    // The fallback is true, so a missing key would fail the check: the hidden state must really
    // have been written.
    EXPECT_FALSE(bag.readProperty(QStringLiteral("Col02Visible"), true).toBool());
}

TEST_F(ColumnModelTest, InsertAppendsBeyondTheLastOrForMinusOne)
{
    QList<QString> notified;
    QObject::connect(m_grid, &slxGrid::propertyChanged, m_grid, [&](const QString &n) { notified << n; });
    // Starting from three columns, -1 appends the fourth and 9, being past the end, appends the
    // fifth. No gap is filled with columns 6 to 8.
    m_grid->InsColumn(-1);
    m_grid->InsColumn(9);
    EXPECT_EQ(m_grid->Cols(), 5);
    EXPECT_EQ(headers(), (QStringList{"Uno", "Due", "Tre", "", ""}));
    // An appended column starts with an empty caption, alignments 4 and 1 and width 1440.
    EXPECT_EQ(m_grid->ColumnHeader(5)->CaptionAlign, 4);
    EXPECT_EQ(m_grid->ColumnHeader(5)->FieldAlign, 1);
    EXPECT_EQ(m_grid->colWidth(5), 1440);
    EXPECT_TRUE(notified.contains(QStringLiteral("Cols")));
}

TEST_F(ColumnModelTest, InsertMovesHeadersButNotCells)
{
    // The new column takes position 1 and pushes captions and widths to the right, so Uno arrives
    // at column 2 with its 1000. The texts stay put: "c1" is now under the blank header. A caller
    // that wants the data to follow its header has to move or refill it.
    m_grid->InsColumn(1);
    EXPECT_EQ(headers(), (QStringList{"", "Uno", "Due", "Tre"}));
    EXPECT_EQ(cells(), (QStringList{"c1", "c2", "c3", ""}));
    EXPECT_EQ(m_grid->colWidth(2), 1000);
    EXPECT_EQ(m_grid->colWidth(1), 1440);
}

TEST_F(ColumnModelTest, DeleteMovesHeadersAndDropsTheLastCells)
{
    m_grid->delColumn(2);
    EXPECT_EQ(m_grid->Cols(), 2);
    EXPECT_EQ(headers(), (QStringList{"Uno", "Tre"}));
    // the removed column's cells stay under the next header; the last column's go
    EXPECT_EQ(cells(), (QStringList{"c1", "c2"}));
    // 1200 is the width of Tre, which has moved into position 2 along with its caption.
    EXPECT_EQ(m_grid->colWidth(2), 1200);
}

TEST_F(ColumnModelTest, RefreshAppliesTheFixedRowAndColumn)
{
    // The setters take effect at once, with no call to Refresh from the test.
    m_grid->setFixedWidth(570);
    m_grid->setFixedHeight(300);
    EXPECT_EQ(m_grid->colWidth(0), 570);
    EXPECT_EQ(m_grid->hfg()->RowHeight(0), 300);
    m_grid->setFixedCol(false);
    m_grid->setFixedRow(false);
    EXPECT_EQ(m_grid->colWidth(0), 0);
    EXPECT_EQ(m_grid->hfg()->RowHeight(0), 0);
    // A width set while the fixed column is off is remembered but not shown: it stays at 0 here
    // and becomes 600 when the column is turned on again.
    m_grid->setFixedWidth(600);
    EXPECT_EQ(m_grid->colWidth(0), 0);
    m_grid->setFixedCol(true);
    EXPECT_EQ(m_grid->colWidth(0), 600);
}

TEST_F(ColumnModelTest, ExpandedColumnTakesTheRemainingWidth)
{
    showForm();
    // without an expanded column nothing is ever adjusted
    m_grid->resize(500, 200);
    // The grid has grown from 400 to 500 pixels and column 2 still has its own 1100.
    EXPECT_EQ(m_grid->colWidth(2), 1100);

    m_grid->setExpandedCol(2);
    // The resize to 500 above makes this a real change of size; setting the size that a widget
    // already has brings no resize event.
    m_grid->resize(400, 200);
    // Widget sizes are in pixels and column widths in twips, so the sum below converts. At 15
    // twips a pixel, for example, it gives 6000 - 75 - 2500 = 3425.
    const int tpp = twipsPerPixelX;
    // the 3D border takes 5 pixels; columns 0, 1 and 3 keep their widths
    const int expected = 400 * tpp - 5 * tpp - (300 + 1000 + 1200);
    EXPECT_EQ(m_grid->colWidth(2), expected);
    // The expanded width is for display and leaves the model alone, so the column's own width is
    // what would be stored.
    EXPECT_EQ(m_grid->ColumnHeader(2)->Width, 1100);

    // rows beyond the visible ones bring the vertical scroll bar, whose width is left free
    for (int i = 0; i < m_grid->visibleRows() + 1; ++i)
        m_grid->addRow(0);
    // The grid began with one row, so with v visible rows the loop has brought it to v + 2.
    EXPECT_EQ(m_grid->colWidth(2), expected - vScrollWidth);
    // back to the visible-row count: the width comes back
    m_grid->delRow(1);
    // Now v + 1 rows: still one too many, so the scroll bar's room stays reserved. The next
    // deletion leaves v and frees it.
    EXPECT_EQ(m_grid->colWidth(2), expected - vScrollWidth);
    m_grid->delRow(1);
    EXPECT_EQ(m_grid->colWidth(2), expected);
}

TEST_F(ColumnModelTest, ExpandedColumnKeepsItsWidthWhenTooLittleRemains)
{
    showForm();
    m_grid->setExpandedCol(2);
    // At 15 twips a pixel, for example, 180 pixels less the border's 5 make 2625, and the other
    // columns take 2500 of them. The 125 left are under the ten pixels (150) allowed below, so the
    // column stands at its model width of 1100.
    m_grid->resize(180, 200);
    EXPECT_EQ(m_grid->colWidth(2), 1100);
    EXPECT_LE(m_grid->expandCol(2), 10 * twipsPerPixelX);
}

// A suite of its own, without the columns that ColumnModelTest sets up, since these tests need
// grids as constructed or as read from a bag.
class GridDesignDataTest : public FormTest
{};

TEST_F(GridDesignDataTest, NewGridStoresNothingAndHasOneColumn)
{
    slxGrid grid(m_form);
    EXPECT_EQ(grid.Cols(), 1);
    EXPECT_EQ(grid.Rows(), 1);
    PropertyBag bag;
    grid.writeProperties(bag);
    // the new column's alignments (4 and 1) differ from the stored defaults (9)
    EXPECT_EQ(bag.keys(), (QStringList{"Col01hAlign", "Col01Align"}));

    // The bag holds no Cols key, yet the copy gets its one column and the two alignments stored
    // for it.
    slxGrid copy(m_form);
    copy.readProperties(bag);
    EXPECT_EQ(copy.ColumnHeader(1)->CaptionAlign, 4);
    EXPECT_EQ(copy.ColumnHeader(1)->FieldAlign, 1);
}

// A missing alignment key means 9, not the 4 or 1 of a newly created column. This is why a new
// grid has to store its alignments: left out, they would come back as 9.
TEST_F(GridDesignDataTest, MissingColsGivesOneColumnWithStoredDefaults)
{
    PropertyBag bag;
    slxGrid grid(m_form);
    grid.readProperties(bag);
    EXPECT_EQ(grid.Cols(), 1);
    EXPECT_EQ(grid.ColumnHeader(1)->CaptionAlign, 9);
    EXPECT_EQ(grid.ColumnHeader(1)->FieldAlign, 9);
    EXPECT_EQ(grid.ColumnHeader(1)->Width, 1440);
}

TEST_F(GridDesignDataTest, StoredColumnsInLowerCaseAreRead)
{
    PropertyBag bag;
    // The stored count includes the fixed column 0, so 4 here gives Cols() == 3, with the models
    // numbered 1 to 3.
    bag.writeProperty(QStringLiteral("cols"), 4);
    bag.writeProperty(QStringLiteral("rows"), 0);
    bag.writeProperty(QStringLiteral("fixedwidth"), 570);
    bag.writeProperty(QStringLiteral("expandedcol"), 1);
    bag.writeProperty(QStringLiteral("col01caption"), QStringLiteral("Operazioni di recupero"));
    bag.writeProperty(QStringLiteral("col02caption"), QStringLiteral("Quantità"));
    bag.writeProperty(QStringLiteral("col02type"), 3);
    bag.writeProperty(QStringLiteral("col02mask"), QStringLiteral("#,##0.000"));
    bag.writeProperty(QStringLiteral("col02len"), 7);
    bag.writeProperty(QStringLiteral("col02dec"), 3);
    bag.writeProperty(QStringLiteral("col02edit"), true);
    bag.writeProperty(QStringLiteral("col02align"), 7);
    bag.writeProperty(QStringLiteral("col03type"), 5);
    bag.writeProperty(QStringLiteral("col03width"), 700);
    slxGrid grid(m_form);
    grid.readProperties(bag);
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(grid.Rows(), 0);
    // With no data rows the inner grid still has two rows, one more than the header, so its row
    // count can't be used as Rows().
    EXPECT_EQ(grid.hfg()->Rows(), 2);
    EXPECT_EQ(grid.colWidth(0), 570);
    EXPECT_EQ(grid.ExpandedCol(), 1);
    auto q = grid.ColumnHeader(2);
    EXPECT_EQ(q->FieldType, TipoCampo::Decimale);
    EXPECT_EQ(q->FieldFormat, QStringLiteral("#,##0.000"));
    EXPECT_EQ(q->FieldLen, 7);
    EXPECT_EQ(q->FieldDec, 3);
    EXPECT_TRUE(q->Editable);
    // These last checks look at the inner grid and the displayed widths, to show that reading a
    // bag also applies the columns and doesn't just fill the model.
    EXPECT_EQ(grid.hfg()->ColAlignment(2), 7);
    EXPECT_EQ(grid.hfg()->TextMatrix(0, 1), QStringLiteral("Operazioni di recupero"));
    EXPECT_EQ(grid.colWidth(3), 700);
}

TEST_F(GridDesignDataTest, ConfiguredGridReadsBackTheSame)
{
    slxGrid grid(m_form);
    grid.setAllowDelete(true);
    grid.setReturnMove(returnkey::Move::NextRowSameColumn);
    grid.setBackColorUnsel(0x00C0FFC0);
    grid.setGridLines(2);
    grid.setFocusRect(0);
    grid.setAllowBigSelection(false);
    grid.setFixedWidth(570);
    grid.setRows(0);
    grid.setFont(QFont(QStringLiteral("Verdana"), 10));
    grid.setGridLineWidth(2);
    // Added to the column that the grid starts with, so there are two, and Cols is stored as 3
    // with the fixed one.
    auto c = grid.AddColumn(QStringLiteral("Quantità"), 1400, false);
    c->FieldType = TipoCampo::Decimale;
    c->FieldName = QStringLiteral("Quantita");
    PropertyBag bag;
    grid.writeProperties(bag);
    EXPECT_EQ(bag.keys().first(), QStringLiteral("AllowBigSelection"));
    EXPECT_TRUE(bag.contains(QStringLiteral("Cols")));
    EXPECT_EQ(bag.readProperty(QStringLiteral("Cols")).toInt(), 3);
    // The grid's own properties come first and the columns follow in number order, so the last key
    // belongs to column 2.
    EXPECT_EQ(bag.keys().last(), QStringLiteral("Col02Align"));

    slxGrid copy(m_form);
    copy.readProperties(bag);
    PropertyBag again;
    copy.writeProperties(again);
    EXPECT_EQ(again.keys(), bag.keys());
    for (const QString &k : bag.keys())
        EXPECT_EQ(again.readProperty(k), bag.readProperty(k)) << k.toStdString();
    // The bag comparison can't show whether the values were applied, so two are followed to where
    // they are used: the font on the object from slt(), and the BackColorUnsel colour, which
    // arrives as the inner grid's BackColorSel.
    EXPECT_EQ(copy.slt()->Font().family(), QStringLiteral("Verdana"));
    EXPECT_EQ(copy.hfg()->BackColorSel(), OleColor(0x00C0FFC0));
}

} // namespace
