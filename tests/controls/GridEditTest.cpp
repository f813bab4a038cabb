// Editing in the grid: what starts an edit, the container's RequestEdit and ValidateEdit, the editor
// laid over the cell (frozen columns included), the keys it passes on, the ways an edit ends and where
// the current cell goes after Enter.
#include "GridTestSupport.h"
#include "ReturnKey.h"

#include <QAbstractItemView>
#include <QClipboard>

namespace {

class EditTest : public GridFormTest
{
protected:
    void SetUp() override
    {
        GridFormTest::SetUp();
        fillRows(3);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
        settle();
    }
    void clickCell(int row, int col)
    {
        GridTable *t = m_grid->hfg();
        QTest::mouseClick(t, Qt::LeftButton, {}, t->cellRect(row, col).center());
        settle();
    }
    bool popupShown() const { return m_grid->cmb(0)->innerList()->view()->isVisible(); }
    void closePopup()
    {
        m_grid->cmb(0)->innerList()->hidePopup();
        settle();
        m_grid->cmb(0)->innerList()->setFocus(Qt::OtherFocusReason);
        settle();
    }
};

TEST_F(EditTest, TypeFiveEnterEnter)
{
    start();
    typeKeys(QStringLiteral("5"));
    ASSERT_TRUE(m_grid->Editing());
    ASSERT_TRUE(inTextEditor());
    // the typed digit replaced the old value, which was offered selected
    EXPECT_EQ(editText(), QStringLiteral("5"));
    typeKeys(QStringLiteral("{ENTER}"));
    EXPECT_EQ(cellText(1, 3), QStringLiteral("5,000"));
    EXPECT_EQ(m_grid->TextMatrix(1, 3), Value(5.0));
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_FALSE(m_grid->slt()->isVisible());
    EXPECT_TRUE(inTable());
    // on to the next editable column of the row
    EXPECT_EQ(m_grid->Row(), 1);
    EXPECT_EQ(m_grid->Col(), 4);
    EXPECT_EQ(m_log, (QStringList{"KeyDown 53", "KeyPress 53", "RequestEdit 53 0",
                                  // the replayed digit reaches the editor as if typed there
                                  "KeyDown 53", "KeyPress 53", "KeyDown 13", "KeyPress 13", "ValidateEdit 5",
                                  "RowColChange 1,4", "RowColChange 1,4"}));

    // Enter on the unit cell opens the picker with its list dropped down
    m_log.clear();
    typeKeys(QStringLiteral("{ENTER}"));
    EXPECT_TRUE(m_grid->Editing());
    EXPECT_TRUE(m_grid->cmb(0)->isVisible());
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(m_log, (QStringList{"KeyDown 13", "KeyPress 13", "RequestEdit 0 1"}));

    closePopup();
    m_log.clear();
    typeKeys(QStringLiteral("t{ENTER}"));
    EXPECT_EQ(cellText(1, 4), QStringLiteral("t"));
    EXPECT_EQ(m_grid->TextMatrix(1, 4), Value(2));
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_EQ(m_grid->Col(), 5);
    EXPECT_EQ(logOf(QStringLiteral("ValidateEdit")), (QStringList{"ValidateEdit 2"}));
}

// The unit picker is one editor for every unit cell: a letter that opens it on a cell starts a search
// of its own, whatever was typed into it on another cell a moment before (within the keyboard's typing
// interval the list would take "t" after "t" as the next unit that begins with t).
TEST_F(EditTest, ALetterTypedOnAUnitCellChoosesThatUnitRightAfterTheSameLetterOnAnother)
{
    start();
    clickCell(1, 4);
    typeKeys(QStringLiteral("t{ENTER}"));
    ASSERT_EQ(m_grid->TextMatrix(1, 4), Value(2));
    clickCell(2, 4);
    typeKeys(QStringLiteral("t{ENTER}"));
    EXPECT_EQ(cellText(2, 4), QStringLiteral("t"));
    EXPECT_EQ(m_grid->TextMatrix(2, 4), Value(2));
    clickCell(3, 4);
    typeKeys(QStringLiteral("k{ENTER}"));
    EXPECT_EQ(cellText(3, 4), QStringLiteral("Kg"));
}

struct TriggerCase
{
    const char *name;
    int col;
    int type;         // -1: the column's own
    const char *keys; // "F2" for that key
    bool opens;
    const char *editText; // for the text editor
    int pickerValue;      // for the picker, 0: the text editor
};

class TriggerTest : public EditTest, public ::testing::WithParamInterface<TriggerCase>
{};

TEST_P(TriggerTest, KeysThatStartAnEdit)
{
    const TriggerCase &c = GetParam();
    if (c.type >= 0) {
        m_grid->ColumnHeader(c.col)->FieldType = tipoCampoDi(c.type);
        m_grid->ColumnHeader(c.col)->FieldFormat.clear();
    }
    m_grid->setCol(c.col);
    start();
    if (QLatin1String(c.keys) == QLatin1String("F2"))
        key(Qt::Key_F2);
    else
        typeKeys(QString::fromUtf8(c.keys));
    EXPECT_EQ(m_grid->Editing(), c.opens);
    if (!c.opens) {
        EXPECT_TRUE(inTable());
        EXPECT_TRUE(logOf(QStringLiteral("RequestEdit")).isEmpty());
        return;
    }
    if (c.pickerValue == 0) {
        EXPECT_TRUE(inTextEditor());
        EXPECT_EQ(editText(), QString::fromUtf8(c.editText));
    } else {
        EXPECT_TRUE(hasFocusWithin(m_grid->cmb(0)) || popupShown());
        EXPECT_EQ(m_grid->cmb(0)->Value(), c.pickerValue);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TriggerTest,
    ::testing::Values(TriggerCase{"LetterInDecimal", 3, -1, "a", false, "", 0},
                      TriggerCase{"LetterInInteger", 3, 2, "x", false, "", 0},
                      TriggerCase{"DigitInInteger", 3, 2, "7", true, "7", 0},
                      TriggerCase{"FourInDate", 5, -1, "4", false, "", 0},
                      TriggerCase{"TwoInDate", 5, -1, "2", true, "2 /  /    ", 0},
                      TriggerCase{"SpaceInText", 1, -1, " ", false, "", 0},
                      TriggerCase{"LetterInTextTurnsUpperCase", 1, -1, "a", true, "A", 0},
                      TriggerCase{"EnterOffersTheValue", 1, -1, "{ENTER}", true, "11", 0},
                      TriggerCase{"F2OffersTheValue", 3, -1, "F2", true, "0,000", 0},
                      TriggerCase{"ReadOnlyColumn", 2, -1, "{ENTER}", false, "", 0},
                      TriggerCase{"TInUnit", 4, -1, "t", true, "", 2},
                      TriggerCase{"F2InUnit", 4, -1, "F2", true, "", 1}),
    [](const ::testing::TestParamInfo<TriggerCase> &i) { return std::string(i.param.name); });

// A quantity typed as a box takes it: from its decimal comma (the comma opens the cell's editor and
// stays), with points that group thousands; a full number of decimals does not end the edit. What
// the number cannot take is refused and said.
struct QuantityCase
{
    const char *name;
    const char *keys; // typed on the quantity cell, then Enter
    double value;
    bool said;
};

class QuantityKeysTest : public EditTest, public ::testing::WithParamInterface<QuantityCase>
{};

TEST_P(QuantityKeysTest, QuantityIsWrittenAsTyped)
{
    const QuantityCase &c = GetParam();
    start();
    typeKeys(QString::fromLatin1(c.keys) + QStringLiteral("{ENTER}"));
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_DOUBLE_EQ(m_grid->TextMatrix(1, 3).toDouble(), c.value);
    // one edit, ended by Enter: on to the unit of the same row
    EXPECT_EQ(logOf(QStringLiteral("RequestEdit")).size(), 1);
    EXPECT_EQ(m_grid->Row(), 1);
    EXPECT_EQ(m_grid->Col(), 4);
    EXPECT_EQ(!m_boxes.notices().isEmpty(), c.said) << m_boxes.notices().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, QuantityKeysTest,
                         ::testing::Values(QuantityCase{"comma", ",5", 0.5, false},
                                           QuantityCase{"commaTwoDecimals", ",25", 0.25, false},
                                           QuantityCase{"thousandsPoint", "1.250", 1250, false},
                                           QuantityCase{"shownForm", "1.250,5", 1250.5, false},
                                           QuantityCase{"millions", "9.999.999,999", 9999999.999, false},
                                           QuantityCase{"threeDecimals", "1,234", 1.234, false},
                                           QuantityCase{"fourthDecimal", "0,1234", 0.123, true},
                                           QuantityCase{"groupOfFour", "7.5556", 7555, true},
                                           QuantityCase{"secondComma", "1,2,3", 1.2, true},
                                           // a refused key stops the number there: "1e3" is no 13
                                           QuantityCase{"letterThenDigits", "1e3", 1, true},
                                           QuantityCase{"fifthDigitOfAGroup", "1.2345", 1234, true}),
                         [](const ::testing::TestParamInfo<QuantityCase> &i) {
                             return std::string(i.param.name);
                         });

// A point first cannot group thousands: it is refused and said, and so are the digits after it (".5"
// never becomes 5); a quantity left unfinished ("12.") is refused when the edit ends, the editor
// kept open; the keypad's decimal key writes the comma.
TEST_F(EditTest, QuantityThatCannotBeReadIsRefusedAndSaid)
{
    start();
    typeKeys(QStringLiteral(".5"));
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_EQ(cellText(1, 3), QStringLiteral("0,000"));
    ASSERT_EQ(m_boxes.notices().size(), 2);
    EXPECT_EQ(
        m_boxes.notices().first(),
        QStringLiteral("Attenzione, il punto separa le migliaia, a gruppi di tre cifre (1.250); i decimali "
                       "seguono la virgola (1.250,5), che si scrive anche con il tasto del punto del "
                       "tastierino numerico. Il numero resta 0,000."));
    EXPECT_EQ(m_boxes.notices().last(),
              QStringLiteral("Attenzione, quel che segue il tasto non ammesso non è scritto: il numero resta "
                             "0,000."));

    m_grid->setRow(2);
    settle();
    typeKeys(QStringLiteral("12."));
    m_boxes.answer(answer::Ok);
    typeKeys(QStringLiteral("{ENTER}"));
    EXPECT_TRUE(m_grid->Editing());
    EXPECT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(cellText(2, 3), QStringLiteral("0,000"));
    typeKeys(QStringLiteral("12"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Period, Qt::KeypadModifier);
    typeKeys(QStringLiteral("5{ENTER}"));
    EXPECT_EQ(cellText(2, 3), QStringLiteral("12,500"));

    // the keypad's key as the first one opens the edit with the comma
    m_grid->setCol(3);
    m_grid->setRow(3);
    settle();
    QTest::keyClick(m_grid->hfg(), Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_TRUE(m_grid->Editing());
    EXPECT_EQ(editText(), QStringLiteral(","));
}

// A character that opens no edit is said, in the grid's own words, never dropped in silence.
TEST_F(EditTest, KeysNoCellTakesAreSaid)
{
    showForm();
    m_grid->setCol(2);
    m_grid->setFocus(Qt::MouseFocusReason);
    settle();
    typeKeys(QStringLiteral("5"));
    EXPECT_FALSE(m_grid->Editing());
    ASSERT_EQ(m_boxes.notices().size(), 1);
    EXPECT_EQ(m_boxes.notices().last(),
              QStringLiteral("Attenzione, questa cella non si può modificare: si scrive "
                             "nelle colonne \"Codice\", \"Quantità\", \"U.M.\", \"Data\"."));
    // so is Enter, which opens nothing there
    typeKeys(QStringLiteral("{ENTER}"));
    ASSERT_EQ(m_boxes.notices().size(), 2);
    EXPECT_EQ(m_boxes.notices().last(), m_boxes.notices().first());

    // a number's first key: refused in the words the cell's editor, and every box, uses
    m_grid->setCol(3);
    const QString tenuto = cellText(m_grid->Row(), 3);
    typeKeys(QStringLiteral("a"));
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_EQ(
        m_boxes.notices().last(),
        QStringLiteral("Attenzione, nel campo si scrivono solo numeri. Il numero resta %1.").arg(tenuto));
    // and the digits after it with it: "a7" is no 7
    typeKeys(QStringLiteral("7"));
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_EQ(
        m_boxes.notices().last(),
        QStringLiteral("Attenzione, quel che segue il tasto non ammesso non è scritto: il numero resta %1.")
            .arg(tenuto));
    EXPECT_EQ(cellText(m_grid->Row(), 3), tenuto);

    // a cell the container refuses: said by the grid, naming where else it is written, unless the
    // container said why
    m_grid->setRow(2);
    settle();
    onRequest = [](bool &cancel, int &, Value &) { cancel = true; };
    typeKeys(QStringLiteral("7"));
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_EQ(m_boxes.notices().size(), 5);
    EXPECT_EQ(m_boxes.notices().last(),
              QStringLiteral("Attenzione, questa cella non si può modificare: si scrive "
                             "nelle colonne \"Codice\", \"U.M.\", \"Data\"."));
    onRequest = [](bool &cancel, int &, Value &) {
        cancel = true;
        msgInfo(QStringLiteral("Salvare prima"));
    };
    m_boxes.answer(answer::Ok);
    typeKeys(QStringLiteral("7"));
    EXPECT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.notices().size(), 5);

    // several cells selected
    onRequest = nullptr;
    m_grid->SelectRow(2);
    typeKeys(QStringLiteral("7"));
    EXPECT_EQ(m_boxes.notices().last(),
              QStringLiteral("Attenzione, per scrivere in una cella selezionarne una sola."));
}

// Entering the grid by keys (Tab, Shift+Tab) puts the current cell on the first editable cell of the
// first data row, whatever cell was current before, where a typed number goes at once; a click keeps
// the cell clicked.
TEST_F(EditTest, EnteringByKeysPutsTheCurrentCellOnTheFirstEditableCell)
{
    showForm();
    for (const char *tasto : {"+{TAB}", "{TAB}"}) {
        SCOPED_TRACE(tasto);
        m_grid->setRow(2);
        m_grid->setCol(tasto[0] == '+' ? 2 : 4);
        focusOn(m_next);
        m_log.clear();
        typeKeys(QString::fromLatin1(tasto));
        ASSERT_TRUE(inTable());
        EXPECT_EQ(m_grid->Row(), 1);
        EXPECT_EQ(m_grid->Col(), 1);
        EXPECT_TRUE(m_grid->hfg()->selectionIsCurrentCell());
        ASSERT_FALSE(logOf(QStringLiteral("RowColChange")).isEmpty());
        EXPECT_EQ(logOf(QStringLiteral("RowColChange")).last(), QStringLiteral("RowColChange 1,1"));
    }
    typeKeys(QStringLiteral("{DOWN}{RIGHT}{RIGHT}"));
    EXPECT_EQ(m_grid->Row(), 2);
    EXPECT_EQ(m_grid->Col(), 3);
    typeKeys(QStringLiteral("40{ENTER}"));
    EXPECT_EQ(m_grid->TextMatrix(2, 3), Value(40.0));
    EXPECT_TRUE(m_boxes.notices().isEmpty());

    // a cell made current by a click stays
    focusOn(m_next);
    m_grid->setCol(2);
    QTest::mouseClick(m_grid->hfg(), Qt::LeftButton, {}, m_grid->hfg()->cellRect(3, 2).center());
    settle();
    EXPECT_EQ(m_grid->Col(), 2);
    EXPECT_EQ(m_grid->Row(), 3);

    // a grid that names its entry column is entered there, on the first row
    m_grid->setEntryCol(3);
    m_grid->setRow(2);
    focusOn(m_next);
    typeKeys(QStringLiteral("+{TAB}"));
    ASSERT_TRUE(inTable());
    EXPECT_EQ(m_grid->Row(), 1);
    EXPECT_EQ(m_grid->Col(), 3);
}

// A number typed on a unit cell goes where the row's quantity is written; Ctrl+V on a cell not being
// edited pastes into it by the rules of typing; neither is lost without a word.
TEST_F(EditTest, ANumberOnAUnitCellAndAPasteGoWhereTheyCanBeWritten)
{
    m_grid->setCol(4);
    start();
    typeKeys(QStringLiteral("25{ENTER}"));
    EXPECT_EQ(m_grid->TextMatrix(1, 3), Value(25.0));
    EXPECT_EQ(m_grid->TextMatrix(1, 4), Value(1));
    EXPECT_TRUE(m_boxes.notices().isEmpty());

    m_grid->setRow(2);
    m_grid->setCol(3);
    settle();
    QApplication::clipboard()->setText(QStringLiteral("1.250,5"));
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(m_grid->Editing());
    typeKeys(QStringLiteral("{ENTER}"));
    EXPECT_EQ(m_grid->TextMatrix(2, 3), Value(1250.5));
    // where nothing can be pasted, that is said
    m_grid->setRow(2);
    m_grid->setCol(2);
    settle();
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(m_grid->Editing());
    ASSERT_EQ(m_boxes.notices().size(), 1);
    EXPECT_TRUE(m_boxes.notices().last().startsWith(
        QStringLiteral("Attenzione, questa cella non si può modificare")));
}

TEST_F(EditTest, EnterOrF2InAUnitCellDropsTheListDown)
{
    m_grid->setCol(4);
    start();
    key(Qt::Key_F2);
    EXPECT_TRUE(popupShown());
}

TEST_F(EditTest, CancelledRequestLeavesTheCellAndLosesTheKey)
{
    onRequest = [](bool &cancel, int &, Value &) { cancel = true; };
    start();
    typeKeys(QStringLiteral("7"));
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_FALSE(m_grid->slt()->isVisible());
    EXPECT_TRUE(inTable());
    EXPECT_EQ(cellText(1, 3), QStringLiteral("0,000"));
}

TEST_F(EditTest, RequestMayEmptyTheEditorOrChangeTheKey)
{
    onRequest = [](bool &, int &, Value &v) { v = Value(QString()); };
    m_grid->setCol(1);
    start();
    key(Qt::Key_F2);
    EXPECT_EQ(editText(), QString());
    typeKeys(QStringLiteral("{ENTER}"));
    EXPECT_EQ(cellText(1, 1), QString());

    onRequest = [](bool &, int &k, Value &) { k = '6'; };
    m_grid->setCol(3);
    settle();
    typeKeys(QStringLiteral("5"));
    EXPECT_EQ(editText(), QStringLiteral("6"));
}

TEST_F(EditTest, RefusedValidationKeepsTheEditorAndTheOldText)
{
    bool refuse = true;
    onValidate = [&](bool &cancel, Value &) { cancel = refuse; };
    start();
    typeKeys(QStringLiteral("5{ENTER}"));
    EXPECT_TRUE(m_grid->Editing());
    EXPECT_TRUE(inTextEditor());
    EXPECT_EQ(cellText(1, 3), QStringLiteral("0,000"));
    EXPECT_EQ(m_grid->slt()->SelLength(), editText().size());
    refuse = false;
    typeKeys(QStringLiteral("{ENTER}"));
    EXPECT_EQ(cellText(1, 3), QStringLiteral("5,000"));
    EXPECT_FALSE(m_grid->Editing());
}

TEST_F(EditTest, ValidationMayChangeTheValueWritten)
{
    onValidate = [](bool &, Value &v) { v = Value(v.toDouble() * 2); };
    start();
    typeKeys(QStringLiteral("4{ENTER}"));
    EXPECT_EQ(cellText(1, 3), QStringLiteral("8,000"));
}

// Esc cancels the edit: the cell keeps the value it had before, in the text editor as in the unit
// picker.
TEST_F(EditTest, EscCancelsTheEditAndDoesNotMoveOn)
{
    start();
    typeKeys(QStringLiteral("7{ENTER}"));
    m_grid->setRow(1);
    m_grid->setCol(3);
    settle();
    typeKeys(QStringLiteral("15250,5{ESC}"));
    EXPECT_EQ(cellText(1, 3), QStringLiteral("7,000"));
    EXPECT_EQ(m_grid->TextMatrix(1, 3), Value(7.0));
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_TRUE(inTable());
    EXPECT_EQ(m_grid->Col(), 3);
    EXPECT_TRUE(m_log.contains(QStringLiteral("KeyPress 27")));
}

// A quantity typed with its decimal point first: the point is the decimal point.
TEST_F(EditTest, AQuantityTypedWithALeadingCommaIsAFraction)
{
    start();
    typeKeys(QStringLiteral("{ENTER},5{ENTER}"));
    EXPECT_EQ(cellText(1, 3), QStringLiteral("0,500"));
    EXPECT_EQ(m_grid->TextMatrix(1, 3), Value(0.5));
}

TEST_F(EditTest, ClickOnAnotherCellWritesTheValue)
{
    start();
    typeKeys(QStringLiteral("8"));
    clickCell(2, 1);
    EXPECT_EQ(cellText(1, 3), QStringLiteral("8,000"));
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_EQ(m_grid->Row(), 2);
    EXPECT_EQ(m_grid->Col(), 1);
}

TEST_F(EditTest, ArrowsWriteAndMoveOneRow)
{
    start();
    typeKeys(QStringLiteral("3{DOWN}"));
    EXPECT_EQ(cellText(1, 3), QStringLiteral("3,000"));
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_EQ(m_grid->Row(), 2);
    EXPECT_EQ(m_grid->Col(), 3);
    typeKeys(QStringLiteral("2{UP}"));
    EXPECT_EQ(cellText(2, 3), QStringLiteral("2,000"));
    EXPECT_EQ(m_grid->Row(), 1);
}

TEST_F(EditTest, ArrowsAtTheEndsAreDropped)
{
    start();
    typeKeys(QStringLiteral("3{UP}"));
    EXPECT_TRUE(m_grid->Editing());
    EXPECT_EQ(editText(), QStringLiteral("3"));
    typeKeys(QStringLiteral("{ESC}"));
    m_grid->setRow(3);
    typeKeys(QStringLiteral("4{DOWN}"));
    EXPECT_TRUE(m_grid->Editing());
    EXPECT_TRUE(inTextEditor());
    EXPECT_EQ(cellText(3, 3), QStringLiteral("0,000"));
}

TEST_F(EditTest, BadDateStaysInTheEditorWithoutValidateEdit)
{
    m_grid->setCol(5);
    start();
    typeKeys(QStringLiteral("31022014"));
    settle();
    EXPECT_TRUE(m_grid->Editing());
    EXPECT_TRUE(inTextEditor());
    EXPECT_EQ(editText(), QStringLiteral("31/02/2014"));
    EXPECT_TRUE(logOf(QStringLiteral("ValidateEdit")).isEmpty());
    EXPECT_EQ(cellText(1, 5), QString());
    // a good date goes in
    typeKeys(QStringLiteral("28022014"));
    settle();
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_EQ(cellText(1, 5), QStringLiteral("28/02/2014"));
    EXPECT_EQ(logOf(QStringLiteral("ValidateEdit")), (QStringList{"ValidateEdit 28/02/2014"}));
}

TEST_F(EditTest, EditorTakesTheColumnsSettings)
{
    m_grid->setCol(1);
    start();
    key(Qt::Key_F2);
    EXPECT_EQ(m_grid->slt()->ControlType(), 0);
    EXPECT_EQ(m_grid->slt()->MaxLength(), 6);
    typeKeys(QStringLiteral("{ESC}"));
    m_grid->setCol(3);
    key(Qt::Key_F2);
    EXPECT_EQ(m_grid->slt()->ControlType(), 3);
    EXPECT_EQ(m_grid->slt()->IntDigits(), 7);
    EXPECT_EQ(m_grid->slt()->DecDigits(), 3);
    m_grid->slt()->SelectAll();
    // an eighth integer digit is refused
    typeKeys(QStringLiteral("12345678"));
    EXPECT_EQ(editText(), QStringLiteral("1234567"));
}

struct AdvanceCase
{
    const char *name;
    returnkey::Move move;
    bool onlyQuantity; // only column 3 editable
    int row, col;      // the edited cell
    int toRow, toCol;  // the current cell afterwards (0: the focus went to the next control)
};

class AdvanceTest : public EditTest, public ::testing::WithParamInterface<AdvanceCase>
{};

TEST_P(AdvanceTest, EnterMovesByTheGridsReturnMove)
{
    const AdvanceCase &c = GetParam();
    m_grid->setReturnMove(c.move);
    if (c.onlyQuantity)
        for (int col : {1, 4, 5})
            m_grid->ColumnHeader(col)->Editable = false;
    m_grid->setRow(c.row);
    m_grid->setCol(c.col);
    start();
    key(Qt::Key_F2);
    ASSERT_TRUE(m_grid->Editing());
    typeKeys(QStringLiteral("{ENTER}"));
    settle();
    EXPECT_FALSE(m_grid->Editing());
    if (c.toRow == 0) {
        EXPECT_TRUE(hasFocusWithin(m_next));
        EXPECT_EQ(m_grid->Row(), c.row);
        return;
    }
    EXPECT_TRUE(inTable());
    EXPECT_EQ(m_grid->Row(), c.toRow);
    EXPECT_EQ(m_grid->Col(), c.toCol);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdvanceTest,
    ::testing::Values(
        AdvanceCase{"NextEditableColumn", returnkey::Move::NextEditableCell, false, 1, 3, 1, 4},
        AdvanceCase{"LastColumnToNextRow", returnkey::Move::NextEditableCell, false, 1, 5, 2, 1},
        AdvanceCase{"OnlyColumnToNextRow", returnkey::Move::NextEditableCell, true, 2, 3, 3, 3},
        AdvanceCase{"LastRowToNextControl", returnkey::Move::NextEditableCell, true, 3, 3, 0, 0},
        AdvanceCase{"DownTheColumn", returnkey::Move::NextRowSameColumn, false, 1, 3, 2, 3},
        AdvanceCase{"DownFromLastRowToNextControl", returnkey::Move::NextRowSameColumn, false, 3, 3, 0, 0},
        AdvanceCase{"Stays", returnkey::Move::Stay, false, 2, 3, 2, 3}),
    [](const ::testing::TestParamInfo<AdvanceCase> &i) { return std::string(i.param.name); });

TEST_F(EditTest, EditingProperty)
{
    start();
    m_grid->setCol(2);
    m_grid->setEditing(true);
    EXPECT_FALSE(m_grid->Editing());
    m_grid->setCol(0);
    m_grid->setEditing(true);
    EXPECT_FALSE(m_grid->Editing());
    // a whole row selected: typing opens nothing, Editing does
    m_grid->SelectRow(2);
    typeKeys(QStringLiteral("a"));
    EXPECT_FALSE(m_grid->Editing());
    m_grid->setEditing(true);
    EXPECT_TRUE(m_grid->Editing());
    EXPECT_TRUE(inTextEditor());
    m_grid->slt()->SelectAll();
    typeKeys(QStringLiteral("99"));
    m_grid->setEditing(false);
    settle();
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_TRUE(inTable());
    EXPECT_EQ(cellText(2, 1), QStringLiteral("99"));
}

TEST_F(EditTest, SecondClickOpensTheEditorButADoubleClickDoesNot)
{
    start();
    clickCell(2, 3);
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_EQ(m_grid->Row(), 2);
    clickCell(2, 3);
    EXPECT_TRUE(m_grid->Editing());
    typeKeys(QStringLiteral("{ESC}"));

    // a double click on a new cell: current, and the flag cleared
    GridTable *t = m_grid->hfg();
    const QPoint at = t->cellRect(3, 3).center();
    QTest::mousePress(t, Qt::LeftButton, {}, at);
    QTest::mouseRelease(t, Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), t->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t, &dbl);
    QTest::mouseRelease(t, Qt::LeftButton, {}, at);
    settle();
    EXPECT_FALSE(m_grid->Editing());
    clickCell(3, 3);
    EXPECT_FALSE(m_grid->Editing());
    clickCell(3, 3);
    EXPECT_TRUE(m_grid->Editing());
}

TEST_F(EditTest, RightButtonClearsTheSecondClick)
{
    start();
    clickCell(2, 3);
    GridTable *t = m_grid->hfg();
    QTest::mouseClick(t, Qt::RightButton, {}, t->cellRect(2, 3).center());
    clickCell(2, 3);
    EXPECT_FALSE(m_grid->Editing());
}

// A scroll while an editor is open hides it; the value typed so far is validated and written, as on
// any other way of leaving the editor.
TEST_F(EditTest, ScrollHidesTheEditorAndWritesItsValue)
{
    fillRows(10);
    m_grid->setRow(1);
    m_grid->setCol(3);
    start();
    heightForRows(5);
    typeKeys(QStringLiteral("9"));
    ASSERT_TRUE(m_grid->Editing());
    m_grid->mouseWheel(-120 * 65536);
    settle();
    EXPECT_EQ(m_grid->hfg()->TopRow(), 2);
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_FALSE(m_grid->slt()->isVisible());
    EXPECT_TRUE(inTable());
    EXPECT_EQ(cellText(1, 3), QStringLiteral("9,000"));
    EXPECT_EQ(logOf(QStringLiteral("ValidateEdit")), (QStringList{"ValidateEdit 9"}));
    // a later focus change does not validate the closed edit again
    focusOn(m_next);
    EXPECT_EQ(logOf(QStringLiteral("ValidateEdit")).size(), 1);
}

TEST_F(EditTest, ScrollDropsARefusedValue)
{
    fillRows(10);
    start();
    heightForRows(5);
    onValidate = [](bool &cancel, Value &) { cancel = true; };
    typeKeys(QStringLiteral("9"));
    m_grid->hfg()->setTopRow(3);
    settle();
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_FALSE(m_grid->slt()->isVisible());
    EXPECT_EQ(cellText(1, 3), QStringLiteral("0,000"));
}

TEST_F(EditTest, LeavingForAControlThatDoesNotValidateStillWritesTheValue)
{
    m_next->setCausesValidation(false);
    start();
    typeKeys(QStringLiteral("4"));
    focusOn(m_next);
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_FALSE(m_grid->slt()->isVisible());
    EXPECT_EQ(cellText(1, 3), QStringLiteral("4,000"));
}

TEST_F(EditTest, EditorFollowsTheFrozenColumns)
{
    m_grid->setFixedCols(2);
    m_grid->resize(250, 200);
    m_grid->setCol(4);
    start();
    GridTable *t = m_grid->hfg();
    t->setLeftCol(4);
    ASSERT_EQ(t->LeftCol(), 4);
    key(Qt::Key_F2);
    ASSERT_TRUE(m_grid->cmb(0)->isVisible());
    closePopup();
    const QRect cell = t->cellRect(1, 4);
    const QRect frozen = t->cellRect(1, 1);
    EXPECT_EQ(cell.left(), frozen.right() + 1);
    const QRect ed = m_grid->cmb(0)->geometry();
    EXPECT_EQ(ed.topLeft(), cell.topLeft() - QPoint(2, 2));
    EXPECT_EQ(ed.width(), cell.width() + 2);
    typeKeys(QStringLiteral("{ESC}"));

    m_grid->setCol(5);
    key(Qt::Key_F2);
    const QRect dateCell = t->cellRect(1, 5);
    EXPECT_EQ(m_grid->slt()->geometry().topLeft(), dateCell.topLeft() - QPoint(2, 2));
    EXPECT_EQ(m_grid->slt()->width(), dateCell.width() + 2);
}

TEST_F(EditTest, EditorOpensOnACellScrolledOutOfSight)
{
    fillRows(10);
    start();
    heightForRows(5);
    m_grid->setRow(12);
    m_grid->setCol(3);
    ASSERT_FALSE(m_grid->hfg()->RowIsVisible(12));
    m_grid->setEditing(true);
    EXPECT_TRUE(m_grid->Editing());
    EXPECT_TRUE(m_grid->hfg()->RowIsVisible(12));
    EXPECT_EQ(m_grid->slt()->y(), m_grid->hfg()->cellRect(12, 3).top() - 2);
}

TEST_F(EditTest, HidingTheGridEndsTheEdit)
{
    start();
    typeKeys(QStringLiteral("6"));
    m_grid->hide();
    settle();
    EXPECT_FALSE(m_grid->Editing());
    EXPECT_EQ(cellText(1, 3), QStringLiteral("6,000"));
    // the grid shown again edits as before
    m_grid->show();
    focusOn(m_grid);
    m_grid->setEditing(true);
    EXPECT_TRUE(m_grid->Editing());
}

} // namespace
