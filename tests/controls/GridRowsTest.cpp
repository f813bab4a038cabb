// Grids whose rows are a fixed list of codes, as the cards and modules lay them out: where a code typed,
// a quantity typed, Return, a click on a row and the keys the grid cannot take go. Two shapes:
//   operations: the code in the frozen column 0, the description in the frozen column 1, the quantity
//               and its unit in columns 2 and 3 (the operation grids R1..R13, D1..D15);
//   wastes:     a column 0 of no width, the code in column 1, the description in 2, the quantity and
//               unit in 3 and 4, and an insertion row "[nuovo]" whose code is typed (the waste grids).
#include "ControlsTestSupport.h"

#include "GridTable.h"
#include "ReturnKey.h"
#include "comboKgt.h"
#include "slxGrid.h"
#include "slxText.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QRegularExpression>

#include <map>
#include <string>
#include <vector>

namespace {

const QString kNuovo = QStringLiteral("[nuovo]");

class RowsTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        m_form->resize(520, 760);
        m_grid = new slxGrid(m_form);
        m_grid->setGeometry(10, 10, 500, 700);
        m_next = new slxText(m_form);
        m_next->setGeometry(10, 720, 200, 22);
    }

    std::shared_ptr<gridColumn> column(const QString &caption, int width, TipoCampo type, bool editable)
    {
        auto c = m_grid->AddColumn(caption, width, true);
        c->FieldType = type;
        c->Editable = editable;
        if (type == TipoCampo::Decimale) {
            c->FieldLen = 7;
            c->FieldDec = 3;
            c->FieldFormat = QStringLiteral("#,##0.000");
        } else if (type == TipoCampo::Testo) {
            c->FieldLen = 6;
        }
        return c;
    }

    // The operation grid, as the modules set it up: Return after a quantity goes down to the next
    // operation's quantity.
    void operations(bool bigSelection = false)
    {
        m_waste = false;
        m_grid->setRows(0);
        m_grid->delColumn(1);
        column(QStringLiteral("Operazioni"), 3000, TipoCampo::Testo, false);
        column(QStringLiteral("Quantità"), 1500, TipoCampo::Decimale, true);
        column(QStringLiteral("Umi"), 700, TipoCampo::Unita, true);
        m_grid->Refresh();
        m_grid->setFixedCols(2);
        m_grid->setCodeCol(0);
        m_grid->setReturnMove(returnkey::move(returnkey::Control::GridOfCodesValue));
        m_grid->setAllowBigSelection(bigSelection);
        QStringList codes;
        for (int i = 1; i <= 13; ++i)
            codes << QStringLiteral("R%1").arg(i);
        for (int i = 1; i <= 15; ++i)
            codes << QStringLiteral("D%1").arg(i);
        for (const QString &c : codes) {
            const int r = m_grid->addRow(0, {QStringLiteral("Operazione ") + c, 0.0, 1});
            m_grid->setTextMatrix(r, 0, Value(c));
        }
        m_grid->setRow(1);
        m_grid->setCol(2);
        m_qta = 2;
    }

    // The waste grid of a section card: codes whose cell takes a value on the insertion row only, where
    // a code accepted moves the current cell to its quantity, as the cards do.
    void wastes()
    {
        m_waste = true;
        m_grid->setRows(0);
        m_grid->delColumn(1);
        column(QStringLiteral("Cod. CER"), 1000, TipoCampo::Testo, true);
        column(QStringLiteral("Descrizione"), 2000, TipoCampo::Testo, false);
        column(QStringLiteral("Quantità"), 1500, TipoCampo::Decimale, true);
        column(QStringLiteral("Umi"), 700, TipoCampo::Unita, true);
        m_grid->setFixedWidth(0);
        m_grid->Refresh();
        m_grid->setEntryCol(3);
        m_grid->setCodeCol(1);
        m_grid->setReturnMove(returnkey::move(returnkey::Control::GridOfCodesValue));
        m_grid->setAllowDelete(true);
        for (const char *c : {"160104", "160106", "160112", "160117", "160118"})
            m_grid->addRow(0,
                           {QString::fromLatin1(c), QStringLiteral("Rifiuto ") + QLatin1String(c), 0.0, 1});
        m_grid->addRow(0, {kNuovo});
        m_grid->setCodeEntryRows([this](qint32 r) { return m_grid->hfg()->TextMatrix(r, 1) == kNuovo; });
        QObject::connect(m_grid, &slxGrid::RequestEdit, m_grid, [this](bool &cancel, int &, Value &valore) {
            const bool entry = m_grid->hfg()->TextMatrix(m_grid->Row(), 1) == kNuovo;
            cancel = (m_grid->Col() == 1) != entry;
            if (!cancel && entry)
                valore = Value(QString());
        });
        QObject::connect(m_grid, &slxGrid::RequestDelete, m_grid, [](bool &cancel) { cancel = true; });
        QObject::connect(m_grid, &slxGrid::ValidateEdit, m_grid, [this](bool &, Value &valore) {
            if (m_grid->Col() != 1)
                return;
            const int r = m_grid->Row();
            m_grid->setTextMatrix(r, 2, Value(QStringLiteral("Rifiuto ") + valore.toString()));
            m_grid->setTextMatrix(r, 3, Value(0.0));
            m_grid->setTextMatrix(r, 4, Value(1));
            m_grid->addRow(r + 1, {kNuovo});
            m_grid->setRow(r);
            m_grid->setCol(3);
        });
        m_grid->setRow(1);
        m_grid->setCol(3);
        m_qta = 3;
    }

    void start()
    {
        showForm();
        m_grid->setFocus(Qt::MouseFocusReason);
        settle();
    }

    int codeCol() const { return m_waste ? 1 : 0; }
    int rowOf(const QString &code) const
    {
        for (int r = 1; r <= m_grid->Rows(); ++r)
            if (m_grid->hfg()->TextMatrix(r, codeCol()) == code)
                return r;
        return 0;
    }
    QString codeOf(int row) const { return m_grid->hfg()->TextMatrix(row, codeCol()); }
    // The quantities that are not zero, by code.
    std::map<std::string, double> quantities() const
    {
        std::map<std::string, double> out;
        for (int r = 1; r <= m_grid->Rows(); ++r) {
            const double q = m_grid->TextMatrix(r, m_qta).toDouble();
            if (q != 0)
                out[codeOf(r).toStdString()] = q;
        }
        return out;
    }
    void clickCell(int row, int col)
    {
        GridTable *t = m_grid->hfg();
        QTest::mouseClick(t, Qt::LeftButton, {}, t->cellRect(row, col).center());
        settle();
    }

    slxGrid *m_grid = nullptr;
    slxText *m_next = nullptr;
    bool m_waste = false;
    int m_qta = 2;
    ScriptedMessageBoxes m_boxes;
};

// Keys typed on a grid, from the first row's quantity: where the code search and the quantities go.
struct KeysCase
{
    const char *name;
    bool waste;
    const char *keys;
    const char *row; // the code of the row current at the end
    int col;         // the current column at the end: the quantity's, or -1 the code's
    bool searching;  // the search is still on at the end
    std::map<std::string, double> stored;
    int refused; // keys refused and said
};

void PrintTo(const KeysCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeysTest : public RowsTest, public ::testing::WithParamInterface<KeysCase>
{};

TEST_P(KeysTest, KeysGoWhereTheyAreMeantOrAreSaid)
{
    const KeysCase &c = GetParam();
    if (c.waste)
        wastes();
    else
        operations();
    start();
    typeKeys(QString::fromLatin1(c.keys));
    EXPECT_EQ(quantities(), c.stored);
    EXPECT_EQ(m_boxes.notices().size(), c.refused) << m_boxes.notices().join(u'\n').toStdString();
    EXPECT_EQ(codeOf(m_grid->Row()).toStdString(), c.row);
    EXPECT_EQ(m_grid->Col(), c.col < 0 ? codeCol() : m_qta);
    EXPECT_EQ(!m_grid->codiceCercato().isEmpty(), c.searching) << m_grid->codiceCercato().toStdString();
    EXPECT_FALSE(m_grid->Editing());
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeysTest,
    ::testing::Values(
        // a code is ended by Return (or an arrow) alone: a digit that no code goes on with is refused and
        // said, never taken as the start of the quantity
        KeysCase{"ADigitPastAWholeCodeIsRefused", false, "R1250", "R12", 0, true, {}, 2},
        KeysCase{"ACommaPastACodeIsRefused", false, "R10,5", "R10", 0, true, {}, 2},
        KeysCase{"ADisposalCodeAndItsQuantity", false, "D1250", "D12", 0, true, {}, 2},
        KeysCase{"ReturnEndsTheCode", false, "R1{ENTER}250{ENTER}", "R2", 0, false, {{"R1", 250}}, 0},
        KeysCase{"ThreeAfterR1IsR13", false, "R13{ENTER}35{ENTER}", "D1", 0, false, {{"R13", 35}}, 0},
        KeysCase{"AnArrowEndsTheCodeAndMoves", false, "R1{DOWN}3{ENTER}", "R3", 0, false, {{"R2", 3}}, 0},
        KeysCase{"EscEndsTheCodeWhereItIs", false, "r4{ESC}7{ENTER}", "R5", 0, false, {{"R4", 7}}, 0},
        // Return after a quantity goes down to the next row's quantity: a value never replaces the last
        KeysCase{"QuantitiesOneReturnAfterTheOther",
                 false,
                 "5.000{ENTER}6.000{ENTER}",
                 "R3",
                 0,
                 false,
                 {{"R1", 5000}, {"R2", 6000}},
                 0},
        // the waste codes: typed on the code column, which the arrows reach
        KeysCase{"AWasteCodeFindsItsRow", true, "{HOME}160112", "160112", -1, true, {}, 0},
        KeysCase{"AWasteCodeThenItsQuantity",
                 true,
                 "{HOME}160112{ENTER}30{ENTER}",
                 "160117",
                 0,
                 false,
                 {{"160112", 30}},
                 0},
        KeysCase{"AWasteCodeRunIntoItsQuantity", true, "{HOME}16011230{ENTER}", "160112", 0, false, {}, 2},
        KeysCase{
            "ADigitOnTheQuantityIsAQuantity", true, "160{ENTER}", "160106", 0, false, {{"160104", 160}}, 0}),
    [](const ::testing::TestParamInfo<KeysCase> &i) { return std::string(i.param.name); });

// On the insertion row the code column takes the code typed, no search there: the whole code ends its
// cell as a full box does, and the card puts the current cell on its quantity.
TEST_F(RowsTest, ACodeTypedOnTheInsertionRowIsItsCode)
{
    wastes();
    const int nuova = rowOf(kNuovo);
    m_grid->setRow(nuova);
    m_grid->setCol(1);
    start();
    typeKeys(QStringLiteral("16021"));
    ASSERT_TRUE(m_grid->Editing());
    EXPECT_TRUE(m_grid->codiceCercato().isEmpty());
    typeKeys(QStringLiteral("4"));
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_EQ(codeOf(nuova), QStringLiteral("160214"));
    EXPECT_EQ(m_grid->Row(), nuova);
    EXPECT_EQ(m_grid->Col(), 3);
    typeKeys(QStringLiteral("12{ENTER}"));
    EXPECT_EQ(m_grid->TextMatrix(nuova, 3).toDouble(), 12.0);
    EXPECT_TRUE(m_boxes.notices().isEmpty()) << m_boxes.notices().join(u'\n').toStdString();
}

// A digit typed on a unit cell goes to its row's quantity while that holds no value; over a quantity
// that holds one it is refused and said, and the quantity is kept.
struct UnitCase
{
    const char *name;
    double before;
    double after;
    int refused;
};

void PrintTo(const UnitCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnitTest : public RowsTest, public ::testing::WithParamInterface<UnitCase>
{};

TEST_P(UnitTest, ADigitOnAUnitNeverReplacesAQuantityThatHoldsAValue)
{
    const UnitCase &c = GetParam();
    operations();
    m_grid->setTextMatrix(1, 2, Value(c.before));
    m_grid->setCol(3);
    start();
    typeKeys(QStringLiteral("6,"));
    if (m_grid->Editing())
        typeKeys(QStringLiteral("{ENTER}"));
    EXPECT_EQ(m_grid->TextMatrix(1, 2).toDouble(), c.after);
    ASSERT_EQ(m_boxes.notices().size(), c.refused) << m_boxes.notices().join(u'\n').toStdString();
    if (c.refused) {
        EXPECT_TRUE(m_boxes.notices().first().contains(QStringLiteral("5.000,000")))
            << m_boxes.notices().first().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UnitTest,
                         ::testing::Values(UnitCase{"EmptyQuantity", 0, 6, 0},
                                           UnitCase{"FilledQuantity", 5000, 5000, 2}),
                         [](const ::testing::TestParamInfo<UnitCase> &i) {
                             return std::string(i.param.name);
                         });

// A click on a row's code or description makes that row the one typed into: the number typed next
// goes to its quantity, whichever row was current before.
struct ClickCase
{
    const char *name;
    bool waste;
    bool bigSelection;
    int col; // the cell clicked
};

void PrintTo(const ClickCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClickTest : public RowsTest, public ::testing::WithParamInterface<ClickCase>
{};

TEST_P(ClickTest, AClickOnARowMakesItTheRowTypedInto)
{
    const ClickCase &c = GetParam();
    if (c.waste)
        wastes();
    else
        operations(c.bigSelection);
    m_grid->setTextMatrix(1, m_qta, Value(40.0));
    start();
    clickCell(4, c.col);
    EXPECT_EQ(m_grid->Row(), 4);
    typeKeys(QStringLiteral("7{ENTER}"));
    EXPECT_EQ(m_grid->TextMatrix(4, m_qta).toDouble(), 7.0);
    EXPECT_EQ(m_grid->TextMatrix(1, m_qta).toDouble(), 40.0);
    EXPECT_TRUE(m_boxes.notices().isEmpty()) << m_boxes.notices().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, ClickTest,
                         ::testing::Values(ClickCase{"OperationCode", false, false, 0},
                                           ClickCase{"OperationDescription", false, false, 1},
                                           ClickCase{"OperationCodeWithRowSelection", false, true, 0},
                                           ClickCase{"WasteCode", true, false, 1},
                                           ClickCase{"WasteDescription", true, false, 2}),
                         [](const ::testing::TestParamInfo<ClickCase> &i) {
                             return std::string(i.param.name);
                         });

// A click and the keys of a code, in the order the program may get them on a real display: a window
// manager that holds a click a moment lets the keys typed after it come first, or between its press and
// its release; the window may lose its activation for a moment. The code typed goes on whatever comes
// between its keys, and none of its characters ever becomes a quantity: "D1" then "08544" finds D10 and
// refuses 8, 5, 4, 4.
struct OrderCase
{
    const char *name;
    // the steps: keys as typeKeys takes them, or "<press X>" / "<release X>" / "<click X>" on the
    // quantity of the row of code X, "<away>" the window deactivated and activated again
    std::vector<const char *> steps;
    const char *row; // the code of the row current at the end
    std::map<std::string, double> stored;
    int refused;
};

void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class OrderTest : public RowsTest, public ::testing::WithParamInterface<OrderCase>
{};

TEST_P(OrderTest, NoCharacterOfACodeJoinsTheQuantity)
{
    const OrderCase &c = GetParam();
    operations();
    m_grid->setTextMatrix(rowOf(QStringLiteral("R1")), m_qta, Value(6248.0));
    m_grid->setRow(rowOf(QStringLiteral("R5")));
    start();
    GridTable *t = m_grid->hfg();
    static const QRegularExpression passo(QStringLiteral("^<(press|release|click|away) ?(\\w*)>$"));
    for (const char *step : c.steps) {
        const QRegularExpressionMatch m = passo.match(QString::fromLatin1(step));
        if (!m.hasMatch()) {
            typeKeys(QString::fromLatin1(step));
            continue;
        }
        const QString what = m.captured(1);
        const QPoint p = t->cellRect(rowOf(m.captured(2)), m_qta).center();
        if (what == QLatin1String("press")) {
            QTest::mousePress(t, Qt::LeftButton, {}, p);
        } else if (what == QLatin1String("release")) {
            QTest::mouseRelease(t, Qt::LeftButton, {}, p);
        } else if (what == QLatin1String("click")) {
            QTest::mouseClick(t, Qt::LeftButton, {}, p);
        } else {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(t, &out);
            QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(t, &in);
        }
        settle();
    }
    std::map<std::string, double> stored = c.stored;
    stored.emplace("R1", 6248.0);
    EXPECT_EQ(quantities(), stored);
    EXPECT_EQ(m_boxes.notices().size(), c.refused) << m_boxes.notices().join(u'\n').toStdString();
    EXPECT_EQ(codeOf(m_grid->Row()).toStdString(), c.row);
    EXPECT_FALSE(m_grid->Editing());
}

INSTANTIATE_TEST_SUITE_P(
    Table, OrderTest,
    ::testing::Values(
        OrderCase{"ClickThenCode", {"<click D1>", "D1", "08544{ENTER}"}, "D10", {}, 4},
        OrderCase{"TheLetterBeforeTheClick", {"D", "<click D1>", "108544{ENTER}"}, "D10", {}, 4},
        OrderCase{"TheLetterBetweenPressAndRelease",
                  {"<press D1>", "D", "<release D1>", "108544{ENTER}"},
                  "D10",
                  {},
                  4},
        OrderCase{
            "ASecondClickWithinTheCode", {"<click D1>", "D", "<click D1>", "108544{ENTER}"}, "D10", {}, 4},
        OrderCase{"TheWindowAwayWithinTheCode", {"<click D1>", "D", "<away>", "108544{ENTER}"}, "D10", {}, 4},
        // on the recovery grid: R then a click on R1 (held by the window manager), then 2 for R2
        OrderCase{"ACodeOfAnotherRowAroundTheClick",
                  {"R", "<click R1>", "2{ENTER}3189{ENTER}"},
                  "R3",
                  {{"R2", 3189}},
                  0},
        // a click on another row than the one found ends the code: that row is the one typed into
        OrderCase{"AClickOnAnotherRowEndsTheCode", {"D", "<click R4>", "7{ENTER}"}, "R5", {{"R4", 7}}, 0},
        // Return ends the code: the digits after it are the quantity
        OrderCase{
            "ReturnThenTheQuantity", {"<click D1>", "D1{ENTER}", "8544{ENTER}"}, "D2", {{"D1", 8544}}, 0}),
    [](const ::testing::TestParamInfo<OrderCase> &i) { return std::string(i.param.name); });

// Every key the grid cannot take is said, and changes nothing.
struct RefusedCase
{
    const char *name;
    bool waste;
    int row, col; // the current cell, reached by keys
    const char *keys;
    const char *said; // the start of what is said
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedTest : public RowsTest, public ::testing::WithParamInterface<RefusedCase>
{};

TEST_P(RefusedTest, AKeyTheGridCannotTakeIsSaid)
{
    const RefusedCase &c = GetParam();
    if (c.waste)
        wastes();
    else
        operations();
    m_grid->setRow(c.row < 0 ? m_grid->Rows() + 1 + c.row : c.row);
    m_grid->setCol(c.col);
    m_grid->setTextMatrix(1, m_qta, Value(40.0));
    start();
    const int row = m_grid->Row(), col = m_grid->Col();
    typeKeys(QString::fromLatin1(c.keys));
    ASSERT_EQ(m_boxes.notices().size(), 1) << m_boxes.notices().join(u'\n').toStdString();
    EXPECT_TRUE(m_boxes.notices().first().startsWith(QString::fromUtf8(c.said)))
        << m_boxes.notices().first().toStdString();
    EXPECT_EQ(m_grid->Row(), row);
    EXPECT_EQ(m_grid->Col(), col);
    EXPECT_EQ(quantities(), (std::map<std::string, double>{{codeOf(1).toStdString(), 40.0}}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedTest,
    ::testing::Values(
        RefusedCase{"UpOnTheFirstRow", false, 1, 2, "{UP}", "Attenzione, sopra questa riga"},
        RefusedCase{"DownOnTheLastRow", false, -1, 2, "{DOWN}", "Attenzione, sotto questa riga"},
        RefusedCase{"LeftOfTheQuantity", false, 3, 2, "{LEFT}", "Attenzione, a sinistra"},
        RefusedCase{"RightOfTheUnit", false, 3, 3, "{RIGHT}", "Attenzione, a destra"},
        RefusedCase{"DeleteWhereNoRowIsDeleted", false, 3, 2, "{DEL}", "Attenzione, le righe"},
        RefusedCase{"BackspaceOnAQuantity", false, 1, 2, "{BS}", "Attenzione, per cambiare"},
        RefusedCase{"ReturnOnADescription", true, 2, 2, "{ENTER}", "Attenzione, questa cella"},
        RefusedCase{"ReturnOnACode", true, 2, 1, "{ENTER}", "Attenzione, questa cella"},
        RefusedCase{"DeleteOfARowTheCardKeeps", true, 2, 1, "{DEL}", "Attenzione, questa riga"},
        // in the editor: Down on the last row keeps the edit, with a word
        RefusedCase{"DownFromTheEditorOnTheLastRow", false, -1, 2, "9{DOWN}{ESC}", "Attenzione, sotto"}),
    [](const ::testing::TestParamInfo<RefusedCase> &i) { return std::string(i.param.name); });

} // namespace
