// Keystrokes in the typed text box: number fields, the date mask, the character filters of text
// fields, the moves of the focus (auto-tab, Enter, arrows) and pasting.
#include "ControlsTestSupport.h"
#include "KeyQueue.h"
#include "SystemServices.h"
#include "slxText.h"
#include "slxTextEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

#include <iterator>

namespace {

// Two fields side by side: the one under test and the next one in the tab order.
class TextKeysTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        m_field = add<slxText>(10, 10, 200, 22);
        m_next = add<slxText>(10, 40, 200, 22);
        // the forms' pattern: what was typed becomes the value when the field is left
        QObject::connect(m_field, &slxText::Validate, m_field, [this](bool &cancel) {
            bool mod = false;
            cancel = !m_field->Match(mod);
        });
    }
    void start()
    {
        showForm();
        focusOn(m_field);
        ASSERT_TRUE(hasFocusWithin(m_field));
    }
    bool movedOn() const { return hasFocusWithin(m_next); }
    void quantity()
    {
        m_field->setControlType(3);
        m_field->setIntDigits(7);
        m_field->setDecDigits(3);
        m_field->setAlignment(1);
    }

    slxText *m_field = nullptr;
    slxText *m_next = nullptr;
    ScriptedMessageBoxes m_boxes;
};

// ---------------------------------------------------------------------------------------------
// Number fields

// The number boxes of the program: a quantity, a capacity in whole tonnes, a REA number (no grouping
// shown), a staff count and the months of activity.
struct NumberBox
{
    const char *name;
    int controlType;
    int intDigits;
    int decDigits;
    bool thousands;
};

const NumberBox kQuantita{"quantita", 3, 7, 3, true};
const NumberBox kCapacita{"capacita", 2, 9, 0, true};
const NumberBox kRea{"rea", 2, 9, 0, false};
const NumberBox kAddetti{"addetti", 2, 5, 0, true};
const NumberBox kMesi{"mesi", 2, 2, 0, false};
const NumberBox kDueDecimali{"dueDecimali", 3, 7, 2, true};

struct NumberCase
{
    const char *name;
    const NumberBox *box;
    const char *keys;
    const char *text; // the edit text afterwards: the focus never moves on by itself
    double value;     // the value stored once the box is left with Tab
    bool said;        // a key was refused, and that was said
};

void PrintTo(const NumberCase &c, std::ostream *os)
{
    *os << c.box->name << "_" << c.name;
}

class NumberKeysTest : public TextKeysTest, public ::testing::WithParamInterface<NumberCase>
{};

// Every kind of number box takes a number in the form it shows and in a keyboard's short forms; a key
// the number cannot take is refused and said, and the focus stays in the box until the user leaves it.
TEST_P(NumberKeysTest, TypedNumberIsStoredAsTypedOrTheRefusedKeyIsSaid)
{
    const NumberCase &c = GetParam();
    m_field->setControlType(c.box->controlType);
    m_field->setIntDigits(c.box->intDigits);
    m_field->setDecDigits(c.box->decDigits);
    m_field->setShowThouSep(c.box->thousands);
    start();
    typeKeys(QString::fromUtf8(c.keys));
    EXPECT_FALSE(movedOn());
    EXPECT_EQ(m_field->Text(), QString::fromUtf8(c.text));
    EXPECT_EQ(!m_boxes.notices().isEmpty(), c.said) << m_boxes.notices().join(u'|').toStdString();
    EXPECT_EQ(m_boxes.count(), 0);
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_TRUE(movedOn());
    EXPECT_DOUBLE_EQ(m_field->Value().toDouble(), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberKeysTest,
    ::testing::Values(NumberCase{"comma", &kQuantita, "1234,5", "1234,5", 1234.5, false},
                      NumberCase{"leadingComma", &kQuantita, ",5", ",5", 0.5, false},
                      // the point groups thousands: one that cannot is refused, and the digits after it
                      NumberCase{"thousandsPoint", &kQuantita, "1.250", "1.250", 1250, false},
                      NumberCase{"thousandsPoints", &kQuantita, "28.500", "28.500", 28500, false},
                      NumberCase{"pointAfterFourDigits", &kQuantita, "1234.5", "1234", 1234, true},
                      NumberCase{"leadingPoint", &kQuantita, ".5", "0,000", 0, true},
                      NumberCase{"shownForm", &kQuantita, "1.500,25", "1.500,25", 1500.25, false},
                      NumberCase{"shownFormMillions", &kQuantita, "1.250.000,5", "1.250.000,5", 1250000.5,
                                 false},
                      NumberCase{"thirdDecimalStays", &kQuantita, "1,234", "1,234", 1.234, false},
                      NumberCase{"fourthDecimal", &kQuantita, "0,1234", "0,123", 0.123, true},
                      NumberCase{"groupOfFour", &kQuantita, "7.5556", "7.555", 7555, true},
                      NumberCase{"eighthIntegerDigit", &kQuantita, "12345678", "1234567", 1234567, true},
                      NumberCase{"letter", &kQuantita, "12a", "12", 12, true},
                      // a refused key stops the number there: what follows it goes with it
                      NumberCase{"blank", &kQuantita, "1 2", "1", 1, true},
                      NumberCase{"letterThenDigits", &kQuantita, "1e3", "1", 1, true},
                      NumberCase{"fifthDigitOfAGroup", &kQuantita, "1.2345", "1.234", 1234, true},
                      NumberCase{"refusedDigitThenComma", &kQuantita, "12345678,5", "1234567", 1234567, true},
                      NumberCase{"secondComma", &kQuantita, "1,2,5", "1,2", 1.2, true},
                      NumberCase{"secondCommaThenBackToDigits", &kQuantita, "1,2,3{BS}4", "1,4", 1.4, true},
                      NumberCase{"pointAfterComma", &kQuantita, "1,2.5", "1,2", 1.2, true},
                      NumberCase{"minusRefused", &kQuantita, "-5", "0,000", 0, true},
                      NumberCase{"backspace", &kQuantita, "12{BS}3", "13", 13, false},
                      NumberCase{"deleteAtEnd", &kQuantita, "12{DEL}", "12", 12, false},
                      // a deletion that would join too many digits is refused
                      NumberCase{"backspaceJoinsTooManyDigits", &kDueDecimali, "1234567,12{LEFT}{LEFT}{BS}",
                                 "1234567,12", 1234567.12, true},
                      NumberCase{"deleteSeparatorJoiningTooMany", &kDueDecimali,
                                 "1234567,1{HOME}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{DEL}",
                                 "1234567,1", 1234567.1, true},
                      NumberCase{"grouped", &kCapacita, "12.500", "12.500", 12500, false},
                      NumberCase{"plain", &kCapacita, "3000", "3000", 3000, false},
                      // a separator in a whole number, and the decimals after it, are refused
                      NumberCase{"comma", &kCapacita, "3000,5", "3000", 3000, true},
                      NumberCase{"thousandsWithAComma", &kCapacita, "1,500", "1", 1, true},
                      NumberCase{"pointThatGroupsNothing", &kCapacita, "12500.75", "12500", 12500, true},
                      NumberCase{"tenthDigit", &kCapacita, "1234567890", "123456789", 123456789, true},
                      NumberCase{"groupOfFour", &kCapacita, "3.0000", "3.000", 3000, true},
                      NumberCase{"grouped", &kRea, "123.456", "123.456", 123456, false},
                      NumberCase{"plain", &kAddetti, "150", "150", 150, false},
                      NumberCase{"sixthDigit", &kAddetti, "123456", "12345", 12345, true},
                      NumberCase{"secondDigitStays", &kMesi, "12", "12", 12, false},
                      NumberCase{"thirdDigit", &kMesi, "123", "12", 12, true},
                      NumberCase{"comma", &kMesi, "1,", "1", 1, true}),
    [](const ::testing::TestParamInfo<NumberCase> &i) {
        return std::string(i.param.box->name) + "_" + i.param.name;
    });

TEST_F(TextKeysTest, EnterMovesOnFromANumber)
{
    quantity();
    start();
    typeKeys(QStringLiteral("1{ENTER}"));
    EXPECT_TRUE(movedOn());
    EXPECT_EQ(m_field->Value(), Value(1.0));
}

// A negative number, where a box takes one: the minus first only.
TEST_F(TextKeysTest, MinusIsTakenFirstWhereTheBoxTakesNegativeNumbers)
{
    quantity();
    m_field->setNegativeNumbers(true);
    start();
    typeKeys(QStringLiteral("5-"));
    EXPECT_EQ(m_field->Text(), QStringLiteral("5"));
    typeKeys(QStringLiteral("{HOME}-"));
    EXPECT_EQ(m_field->Text(), QStringLiteral("-5"));
}

// A text the box cannot read once it is left (a grouping left unfinished, a point that groups
// nothing) is refused and said on leaving, the focus kept there with the text selected: never taken
// as another number. The number written as meant then goes.
struct UnfinishedCase
{
    const char *name;
    const NumberBox *box;
    const char *keys;
    const char *message;
    const char *fixed; // typed over the selected text, then Tab
    double value;
};

void PrintTo(const UnfinishedCase &c, std::ostream *os)
{
    *os << c.box->name << "_" << c.name;
}

class UnfinishedNumberTest : public TextKeysTest, public ::testing::WithParamInterface<UnfinishedCase>
{};

TEST_P(UnfinishedNumberTest, IsRefusedOnLeavingAndSaid)
{
    const UnfinishedCase &c = GetParam();
    m_field->setControlType(c.box->controlType);
    m_field->setIntDigits(c.box->intDigits);
    m_field->setDecDigits(c.box->decDigits);
    start();
    typeKeys(QString::fromUtf8(c.keys));
    m_boxes.answer(answer::Ok);
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_FALSE(movedOn());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.last().text, QString::fromUtf8(c.message));
    EXPECT_EQ(m_field->SelLength(), int(QString::fromUtf8(c.keys).size()));
    typeKeys(QString::fromUtf8(c.fixed) + QStringLiteral("{TAB}"));
    EXPECT_TRUE(movedOn());
    EXPECT_DOUBLE_EQ(m_field->Value().toDouble(), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnfinishedNumberTest,
    ::testing::Values(
        UnfinishedCase{"unfinishedGroup", &kCapacita, "1.25",
                       "Attenzione, il campo ammette solo numeri interi: il punto separa "
                       "le migliaia, a gruppi di tre cifre (12.500).",
                       "1.250", 1250},
        UnfinishedCase{"unfinishedGroup", &kQuantita, "1.25",
                       "Attenzione, il punto separa le migliaia, a gruppi di tre cifre (1.250); i "
                       "decimali seguono la virgola (1.250,5), che si scrive anche con il tasto del "
                       "punto del tastierino numerico.",
                       "1,25", 1.25},
        UnfinishedCase{"trailingPoint", &kQuantita, "12.",
                       "Attenzione, il punto separa le migliaia, a gruppi di tre cifre (1.250); i "
                       "decimali seguono la virgola (1.250,5), che si scrive anche con il tasto del "
                       "punto del tastierino numerico.",
                       "12", 12}),
    [](const ::testing::TestParamInfo<UnfinishedCase> &i) {
        return std::string(i.param.box->name) + "_" + i.param.name;
    });

// The keypad's decimal key writes the decimal comma of a number, shown as a comma as it is typed,
// whatever the keyboard's layout gives; in a text box it stays what the keyboard gives.
TEST_F(TextKeysTest, KeypadDecimalKeyWritesTheComma)
{
    quantity();
    start();
    typeKeys(QStringLiteral("12"));
    for (Qt::Key k : {Qt::Key_Period, Qt::Key_Comma}) {
        typeKeys(QStringLiteral("{BS}{BS}12"));
        QTest::keyClick(m_field->Testo(), k, Qt::KeypadModifier);
        EXPECT_EQ(m_field->Text(), QStringLiteral("12,"));
        typeKeys(QStringLiteral("{BS}"));
    }
    QTest::keyClick(m_field->Testo(), Qt::Key_Period, Qt::KeypadModifier);
    typeKeys(QStringLiteral("5{TAB}"));
    EXPECT_TRUE(m_boxes.notices().isEmpty()) << m_boxes.notices().join(u'|').toStdString();
    EXPECT_EQ(m_field->Value(), Value(12.5));

    m_field->setControlType(0);
    focusOn(m_field);
    typeKeys(QStringLiteral("^a"));
    QTest::keyClick(m_field->Testo(), Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(m_field->Text(), QStringLiteral("."));
}

// What a refused key says: beside the box and on the status line, without a box to answer.
TEST_F(TextKeysTest, RefusedDecimalIsSaidAndTheFocusStays)
{
    quantity();
    start();
    typeKeys(QStringLiteral("0,1234"));
    ASSERT_EQ(m_boxes.notices().size(), 1);
    EXPECT_EQ(m_boxes.notices().first(),
              QStringLiteral("Attenzione, il campo ammette al massimo 3 decimali. Il numero resta 0,123."));
    EXPECT_TRUE(hasFocusWithin(m_field));
}

TEST_F(TextKeysTest, QuantityShowsGroupsAndThreeDecimalsAfterLeaving)
{
    quantity();
    start();
    typeKeys(QStringLiteral("1234,5"));
    bool mod = false;
    ASSERT_TRUE(m_field->Match(mod));
    EXPECT_TRUE(mod);
    EXPECT_EQ(m_field->Value(), Value(1234.5));
    focusOn(m_next);
    EXPECT_EQ(m_field->Text(), QStringLiteral("1.234,500"));
    // entering again offers the edit form with its length limit
    focusOn(m_field);
    EXPECT_EQ(m_field->Text(), QStringLiteral("1234,500"));
    EXPECT_EQ(m_field->editLimit(), 11);
    EXPECT_EQ(m_field->SelLength(), 8); // wholly selected
}

TEST_F(TextKeysTest, DeletingFromAFullDecimalKeepsTheFocus)
{
    quantity();
    m_field->setValue(Value(1.234));
    start();
    ASSERT_EQ(m_field->Text(), QStringLiteral("1,234"));
    typeKeys(QStringLiteral("{HOME}{DEL}"));
    EXPECT_FALSE(movedOn());
    EXPECT_EQ(m_field->Text(), QStringLiteral(",234"));
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_EQ(m_field->Value(), Value(0.234));
}

TEST_F(TextKeysTest, RefusedBackspaceLeavesTheCharacterBeforeTheCaretSelected)
{
    m_field->setControlType(3);
    m_field->setIntDigits(3);
    m_field->setDecDigits(2);
    m_field->setMovesOnWhenFull(false);
    start();
    typeKeys(QStringLiteral("123,45{LEFT}{LEFT}{BS}"));
    EXPECT_EQ(m_field->Text(), QStringLiteral("123,45"));
    EXPECT_EQ(m_field->SelStart(), 3);
    EXPECT_EQ(m_field->SelLength(), 1);
}

// A number pasted over the whole text replaces it, blanks and a line break around it dropped, read by
// the rule of typing; a text the box cannot read changes nothing, and the box says why.
TEST_F(TextKeysTest, PastingANumberOverTheTextReplacesItOrNothing)
{
    quantity();
    m_field->setMovesOnWhenFull(false);
    start();
    typeKeys(QStringLiteral("99,5"));
    const QString prefisso =
        QStringLiteral("Attenzione, il testo incollato non è stato preso e il campo resta com'era: ");
    const struct
    {
        const char *clip;
        const char *reason;
    } rifiutati[] = {
        {"-3", "il campo non ammette numeri negativi."},
        {"0,1234", "il campo ammette al massimo 3 decimali."},
        {"1,2,3", "il numero ha già la virgola dei decimali."},
        {"12x", "nel campo si scrivono solo numeri."},
        {"1e3", "nel campo si scrivono solo numeri."},
        {"12345678", "il campo ammette al massimo 7 cifre prima della virgola."},
        {".5", "il punto separa le migliaia, a gruppi di tre cifre (1.250); i decimali seguono la virgola "
               "(1.250,5), che si scrive anche con il tasto del punto del tastierino numerico."},
        {"1.2345", "il punto separa le migliaia, a gruppi di tre cifre (1.250); i decimali seguono la "
                   "virgola (1.250,5), che si scrive anche con il tasto del punto del tastierino numerico."},
    };
    for (const auto &r : rifiutati) {
        QApplication::clipboard()->setText(QString::fromLatin1(r.clip));
        m_boxes.answer(answer::Ok);
        typeKeys(QStringLiteral("^a^v"));
        EXPECT_EQ(m_field->Text(), QStringLiteral("99,5")) << r.clip;
        EXPECT_EQ(m_boxes.last().text, prefisso + QString::fromUtf8(r.reason)) << r.clip;
    }
    QApplication::clipboard()->setText(QStringLiteral(" 1234,567\r\n"));
    typeKeys(QStringLiteral("^a^v"));
    EXPECT_EQ(m_field->Text(), QStringLiteral("1234,567"));
    EXPECT_FALSE(movedOn()); // pasting never moves the focus
    EXPECT_EQ(m_field->SelStart(), 8);
    // the other ways of pasting obey the same rule
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    m_boxes.answer(answer::Ok);
    m_field->SelectAll();
    m_field->Testo()->paste();
    EXPECT_EQ(m_field->Text(), QStringLiteral("1234,567"));
    EXPECT_EQ(m_boxes.count(), int(std::size(rifiutati)) + 1);
    // the point pasted groups thousands, as typed
    QApplication::clipboard()->setText(QStringLiteral("1.250"));
    typeKeys(QStringLiteral("^a^v{TAB}"));
    EXPECT_EQ(m_field->Value(), Value(1250.0));
}

// A paste goes where the caret is, or over the selection only, as in a text box: the number it makes
// is read as typed, and one the box cannot take is refused whole.
TEST_F(TextKeysTest, PastingANumberGoesAtTheCaret)
{
    const struct
    {
        const char *keys; // typed before the paste: the text and the caret or the selection
        const char *clip;
        const char *text; // the box's text afterwards
        bool refused;
    } casi[] = {
        {"12", "500", "12500", false},
        {"12", ",5", "12,5", false},
        {"1.2", "50", "1.250", false},
        {"12{HOME}", "3", "312", false},
        {"125{LEFT}+{LEFT}", "7", "175", false},
        {"1234567", "8", "1234567", true},
        {"12,5", ",3", "12,5", true},
        {"1.2", "5", "1.2", true}, // a paste at the end ends the number: 1.25 is no number
    };
    quantity();
    m_field->setMovesOnWhenFull(false);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.keys);
        start();
        typeKeys(QStringLiteral("^a{DEL}") + QString::fromLatin1(c.keys));
        QApplication::clipboard()->setText(QString::fromLatin1(c.clip));
        const int scatole = m_boxes.count();
        if (c.refused)
            m_boxes.answer(answer::Ok);
        typeKeys(QStringLiteral("^v"));
        EXPECT_EQ(m_field->Text(), QString::fromLatin1(c.text));
        EXPECT_EQ(m_boxes.count(), scatole + (c.refused ? 1 : 0));
        typeKeys(QStringLiteral("^a{DEL}"));
        focusOn(m_next);
    }
}

// Ctrl+A selects the whole text, so that what is typed next replaces it (it was appended).
TEST_F(TextKeysTest, CtrlASelectsAllSoThatTypingReplaces)
{
    for (const bool numero : {true, false}) {
        SCOPED_TRACE(numero ? "quantity" : "text");
        if (numero)
            quantity();
        else
            m_field->setControlType(0);
        m_field->setValue(numero ? Value(3999.0) : Value(QStringLiteral("ROMA")));
        start();
        typeKeys(QStringLiteral("{END}^a400"));
        EXPECT_EQ(m_field->Text(), QStringLiteral("400"));
        focusOn(m_next);
    }
}

TEST_F(TextKeysTest, LockedNumberFieldTakesNothing)
{
    quantity();
    m_field->setLocked(true);
    start();
    const QString before = m_field->Text();
    QApplication::clipboard()->setText(QStringLiteral("5"));
    typeKeys(QStringLiteral("12^v{BS}{DEL}"));
    EXPECT_EQ(m_field->Text(), before);
    EXPECT_FALSE(movedOn());
}

// The edit box's context menu cuts and deletes by the rules of the keys.
struct MenuCase
{
    const char *name;
    int controlType;
    const char *text; // the edit text when the command runs
    int selStart;
    int selLength;
    const char *command; // the menu entry
    const char *after;   // the edit text afterwards
    const char *clip;    // the clipboard afterwards
};

void PrintTo(const MenuCase &c, std::ostream *os)
{
    *os << c.name;
}

class MenuTest : public TextKeysTest, public ::testing::WithParamInterface<MenuCase>
{};

TEST_P(MenuTest, CutAndDeleteFollowTheFieldsRules)
{
    const MenuCase &c = GetParam();
    m_field->setControlType(c.controlType);
    if (c.controlType == 3) {
        m_field->setIntDigits(7);
        m_field->setDecDigits(3);
    }
    start();
    m_field->Testo()->setPlainText(QString::fromUtf8(c.text));
    m_field->setSelStart(c.selStart);
    m_field->setSelLength(c.selLength);
    QApplication::clipboard()->setText(QStringLiteral("before"));

    QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(2, 2),
                           m_field->Testo()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(m_field->Testo(), &open);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction *command = nullptr;
    for (QAction *a : menu->actions()) {
        EXPECT_TRUE(a->isSeparator() || a->objectName().startsWith(QLatin1String("edit-")) ||
                    a->objectName() == QLatin1String("select-all"))
            << a->text().toStdString();
        if (a->objectName() == QLatin1String(c.command))
            command = a;
    }
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    menu->close();
    settle();
    EXPECT_EQ(m_field->Text(), QString::fromUtf8(c.after));
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.clip));
    EXPECT_FALSE(movedOn()); // a menu command never moves the focus on
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuTest,
    ::testing::Values(
        // without its comma 1234567,891 would have ten integer digits
        MenuCase{"numberDeleteComma", 3, "1234567,891", 7, 1, "edit-delete", "1234567,891", "before"},
        MenuCase{"numberCutComma", 3, "1234567,891", 7, 1, "edit-cut", "1234567,891", "before"},
        MenuCase{"numberDeleteDecimals", 3, "1234567,891", 8, 3, "edit-delete", "1234567,", "before"},
        MenuCase{"numberCutDecimals", 3, "1234567,891", 8, 3, "edit-cut", "1234567,", "891"},
        MenuCase{"dateDeleteMonth", 1, "13/12/2014", 3, 2, "edit-delete", "13/  /2014", "before"},
        MenuCase{"dateDeleteSeparators", 1, "13/12/2014", 1, 6, "edit-delete", "1 /  / 014", "before"},
        MenuCase{"dateCut", 1, "13/12/2014", 3, 2, "edit-cut", "  /  /    ", "12"},
        MenuCase{"textCut", 0, "ROMA", 1, 2, "edit-cut", "RA", "OM"},
        MenuCase{"textDelete", 0, "ROMA", 0, 2, "edit-delete", "MA", "before"}),
    [](const ::testing::TestParamInfo<MenuCase> &i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------
// The date mask

class DateKeysTest : public TextKeysTest
{
protected:
    void SetUp() override
    {
        TextKeysTest::SetUp();
        m_field->setControlType(1);
    }
    void expectSelected(int pos)
    {
        EXPECT_EQ(m_field->SelStart(), pos);
        EXPECT_EQ(m_field->SelLength(), pos < 10 ? 1 : 0);
    }
};

TEST_F(DateKeysTest, FillsTheMaskAndMovesOnAfterTheYear)
{
    start();
    EXPECT_EQ(m_field->Text(), QStringLiteral("  /  /    "));
    EXPECT_EQ(m_field->SelLength(), 10);
    typeKeys(QStringLiteral("1"));
    EXPECT_EQ(m_field->Text(), QStringLiteral("1 /  /    "));
    expectSelected(1);
    typeKeys(QStringLiteral("3"));
    expectSelected(3); // over the separator
    typeKeys(QStringLiteral("12"));
    EXPECT_EQ(m_field->Text(), QStringLiteral("13/12/    "));
    expectSelected(6);
    typeKeys(QStringLiteral("201"));
    EXPECT_FALSE(movedOn());
    typeKeys(QStringLiteral("4"));
    EXPECT_TRUE(movedOn());
    EXPECT_EQ(m_field->Value(), Value(QDate(2014, 12, 13)));
}

TEST_F(DateKeysTest, NotMovingOnWhenFullTheFocusStays)
{
    m_field->setMovesOnWhenFull(false);
    start();
    typeKeys(QStringLiteral("13122014"));
    EXPECT_FALSE(movedOn());
    EXPECT_EQ(m_field->Text(), QStringLiteral("13/12/2014"));
    typeKeys(QStringLiteral("5")); // at the end: lost
    EXPECT_EQ(m_field->Text(), QStringLiteral("13/12/2014"));
}

struct DateCase
{
    const char *name;
    const char *keys;
    const char *text;
    int caret; // the start of the one character selected
};

void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << c.name;
}

class DateEditTest : public DateKeysTest, public ::testing::WithParamInterface<DateCase>
{};

TEST_P(DateEditTest, MaskEditing)
{
    const DateCase &c = GetParam();
    m_field->setMovesOnWhenFull(false);
    start();
    QApplication::clipboard()->setText(QStringLiteral("25/12/2013"));
    typeKeys(QString::fromUtf8(c.keys));
    EXPECT_EQ(m_field->Text(), QString::fromUtf8(c.text));
    if (c.caret >= 0)
        expectSelected(c.caret);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DateEditTest,
    ::testing::Values(DateCase{"backspaceAfterTheMonth", "1312{BS}", "13/1 /    ", 4},
                      DateCase{"backspaceOverTheFirstSeparator", "13{BS}", "1 /  /    ", 1},
                      DateCase{"backspaceInsideTheDay", "1{BS}", "  /  /    ", 0},
                      DateCase{"letterIgnored", "1a3", "13/  /    ", 3},
                      DateCase{"leftOverTheSeparator", "131{LEFT}", "13/1 /    ", 3},
                      DateCase{"leftCrossesTheSeparator", "13{LEFT}5", "15/  /    ", 3},
                      DateCase{"leftAtTheStartSelectsTheFirst", "{LEFT}{LEFT}", "  /  /    ", 0},
                      DateCase{"rightCrossesTheSeparator", "1{RIGHT}", "1 /  /    ", 3},
                      DateCase{"deleteClearsOnePosition", "131220{LEFT}{LEFT}{DEL}", "13/12/ 0  ", 6},
                      DateCase{"ctrlXEmptiesToTheTemplate", "1312^x", "  /  /    ", -1},
                      DateCase{"ctrlVTakesADate", "1^v", "25/12/2013", -1}),
    [](const ::testing::TestParamInfo<DateCase> &i) { return std::string(i.param.name); });

// A click inside a date puts the caret there: a date typed from that place fills the rest of the box
// and stays in it; the digits past its end are refused and said, never typed into the next field.
TEST_F(DateKeysTest, ADateTypedFromTheMiddleDoesNotMoveOnIntoTheNextField)
{
    m_field->setValue(Value(QDate(2011, 11, 5)));
    start();
    m_field->setSelStart(7);
    m_field->setSelLength(0);
    typeKeys(QStringLiteral("19072014"));
    EXPECT_FALSE(movedOn());
    EXPECT_EQ(m_field->Text(), QStringLiteral("05/11/2190"));
    EXPECT_TRUE(m_next->Text().isEmpty());
    ASSERT_EQ(m_boxes.notices().size(), 1);
    EXPECT_EQ(m_boxes.notices().last(),
              QStringLiteral("Attenzione, la data è già completa: \"7\" non è stato preso."));
}

TEST_F(DateKeysTest, DeleteBeforeASeparatorOnlyMovesPastIt)
{
    m_field->setMovesOnWhenFull(false);
    start();
    typeKeys(QStringLiteral("1312"));
    m_field->setSelStart(2);
    typeKeys(QStringLiteral("{DEL}"));
    EXPECT_EQ(m_field->Text(), QStringLiteral("13/12/    "));
    expectSelected(3);
}

TEST_F(DateKeysTest, ClipboardTextThatIsNoDateChangesNothing)
{
    start();
    typeKeys(QStringLiteral("13"));
    QApplication::clipboard()->setText(QStringLiteral("domani"));
    m_boxes.answer(answer::Ok);
    typeKeys(QStringLiteral("^v"));
    EXPECT_EQ(m_field->Text(), QStringLiteral("13/  /    "));
    EXPECT_EQ(m_boxes.last().text,
              QStringLiteral("Attenzione, il testo incollato non è una data: il campo resta com'era."));
}

// A date typed that is no date (a day or a month outside the calendar, a year left half typed) is
// refused where it is left, with a notice that says how a date is written (a beep alone says nothing
// on most desktops): the focus stays, the text stays to be mended, and the value is the one held
// before.
class DateNotADateTest : public DateKeysTest, public ::testing::WithParamInterface<const char *>
{};

TEST_P(DateNotADateTest, LeavingItIsRefusedInWords)
{
    m_field->setMovesOnWhenFull(false);
    start();
    typeKeys(QString::fromLatin1(GetParam()));
    const QString typed = m_field->Text();
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_FALSE(movedOn());
    EXPECT_EQ(m_boxes.count(), 0);
    ASSERT_EQ(m_boxes.notices().size(), 1);
    EXPECT_EQ(m_boxes.notices().last(), QStringLiteral("Attenzione, \"%1\" non è una data: scriverla come "
                                                       "gg/mm/aaaa, o cancellarla tutta.")
                                            .arg(typed.trimmed()));
    EXPECT_EQ(m_field->Text(), typed);
    EXPECT_TRUE(m_field->Value().isNull());
}

INSTANTIATE_TEST_SUITE_P(Table, DateNotADateTest, ::testing::Values("3056", "31022014", "1312201", "13"));

TEST_F(DateKeysTest, PastedDateIsWrittenInTheEditFormWhateverTheDisplayFormat)
{
    m_field->setDateFormat(2); // long date
    start();
    QApplication::clipboard()->setText(QStringLiteral("1/2/2014"));
    typeKeys(QStringLiteral("^v"));
    EXPECT_EQ(m_field->Text(), QStringLiteral("01/02/2014"));
    bool mod = false;
    EXPECT_TRUE(m_field->Match(mod));
    EXPECT_EQ(m_field->Value(), Value(QDate(2014, 2, 1)));
}

// ---------------------------------------------------------------------------------------------
// Text fields: the character filters

struct CharCase
{
    const char *name;
    int characters;
    const char *charTable;
    const char *keys;
    const char *text;
};

void PrintTo(const CharCase &c, std::ostream *os)
{
    *os << c.name;
}

class CharKeysTest : public TextKeysTest, public ::testing::WithParamInterface<CharCase>
{};

TEST_P(CharKeysTest, AdmitsTurnsOrRefuses)
{
    const CharCase &c = GetParam();
    m_field->setCharacters(c.characters);
    m_field->setCharTable(QString::fromUtf8(c.charTable));
    start();
    typeKeys(QString::fromUtf8(c.keys));
    EXPECT_EQ(m_field->Text(), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CharKeysTest,
    ::testing::Values(
        CharCase{"everything", 63, "", "aB 1-\xC3\xA8\xE2\x82\xAC", "aB 1-\xC3\xA8\xE2\x82\xAC"},
        CharCase{"outsideWindows1252", 63, "",
                 "a\xCE\xA9"
                 "b",
                 "ab"},
        CharCase{"names", 58, "", "via roma, 12/b", "VIA ROMA, 12/B"},
        CharCase{"namesRefuseAccents", 58, "", "citt\xC3\xA0", "CITT"},
        CharCase{"accentsWithBit1", 59, "", "citt\xC3\xA0", "CITT\xC3\x80"},
        CharCase{"taxCodes", 10, "", "rss mr1", "RSSMR1"}, CharCase{"provinceSigns", 46, "", "Rm -x", "Rm-x"},
        CharCase{"digits", 8, "", "1a2 3.", "123"}, CharCase{"postcodes", 56, "", "00 1a-", "00 1-"},
        CharCase{"lowerOnly", 4, "", "AbC", "abc"}, CharCase{"upperOnly", 2, "", "ab1 .", "AB"},
        CharCase{"charTable", 66, "-/", "a-b/c.d", "A-B/CD"},
        CharCase{"charTableHoldsNoLetters", 72, "x.", "1x.;", "1."}),
    [](const ::testing::TestParamInfo<CharCase> &i) { return std::string(i.param.name); });

TEST_F(TextKeysTest, KeyThatTheContainerCancelsIsNeitherFilteredNorInserted)
{
    m_field->setCharacters(58);
    QObject::connect(m_field, &slxText::KeyPress, [](int &keyAscii) {
        if (keyAscii >= 32 && !(keyAscii >= '0' && keyAscii <= '9'))
            keyAscii = 0;
    });
    start();
    typeKeys(QStringLiteral("a1b2 3{BS}"));
    EXPECT_EQ(m_field->Text(), QStringLiteral("12"));
}

TEST_F(TextKeysTest, KeyThatTheContainerChangesIsHandledAsChanged)
{
    m_field->setCharacters(8);
    QObject::connect(m_field, &slxText::KeyPress, [](int &keyAscii) {
        if (keyAscii == 'o')
            keyAscii = '0';
    });
    start();
    typeKeys(QStringLiteral("1o2"));
    EXPECT_EQ(m_field->Text(), QStringLiteral("102"));
}

TEST_F(TextKeysTest, FullTextFieldMovesOn)
{
    m_field->setMaxLength(16);
    m_field->setCharacters(10);
    start();
    typeKeys(QStringLiteral("rssmra80a01h50"));
    EXPECT_FALSE(movedOn());
    typeKeys(QStringLiteral("1"));
    EXPECT_FALSE(movedOn());
    typeKeys(QStringLiteral("z"));
    EXPECT_TRUE(movedOn());
    EXPECT_EQ(m_field->Text(), QStringLiteral("RSSMRA80A01H501Z"));
}

// A Return or a Tab pressed right after a full box moved on by itself is that same move: the next box
// keeps the focus and what is typed next goes into it. Any other key in between, and the next Return
// moves on as always.
TEST_F(TextKeysTest, ReturnRightAfterAnAutomaticMoveIsThatSameMove)
{
    auto *third = add<slxText>(10, 70, 200, 22);
    QObject::connect(m_next, &slxText::Validate, m_next, [this](bool &cancel) {
        bool mod = false;
        cancel = !m_next->Match(mod);
    });
    m_field->setMaxLength(5);
    m_field->setCharacters(8);
    start();
    for (const char *fine : {"{ENTER}", "{TAB}"}) {
        SCOPED_TRACE(fine);
        focusOn(m_field);
        typeKeys(QStringLiteral("66121"));
        ASSERT_TRUE(movedOn());
        typeKeys(QString::fromLatin1(fine));
        EXPECT_TRUE(movedOn()) << "the key after the automatic move moved on again";
        typeKeys(QStringLiteral("0141{ENTER}"));
        EXPECT_EQ(m_next->Text(), QStringLiteral("0141"));
        EXPECT_TRUE(hasFocusWithin(third));
    }
    // a Return typed so fast that it reaches the full box before the automatic move is made: still
    // one move, not two
    focusOn(m_field);
    for (QChar ch : QStringLiteral("66121"))
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(movedOn()) << "a Return pressed before the automatic move arrived made a second move";
    typeKeys(QStringLiteral("0141{ENTER}"));
    EXPECT_EQ(m_next->Text(), QStringLiteral("0141"));
    // a key between: the Return after it is a Return of its own
    focusOn(m_field);
    typeKeys(QStringLiteral("66121"));
    ASSERT_TRUE(movedOn());
    typeKeys(QStringLiteral("9{ENTER}"));
    EXPECT_TRUE(hasFocusWithin(third));
    // the year of a full date moves on likewise
    m_field->setControlType(1);
    focusOn(m_field);
    typeKeys(QStringLiteral("13122014"));
    ASSERT_TRUE(movedOn());
    typeKeys(QStringLiteral("{ENTER}"));
    EXPECT_TRUE(movedOn());
}

// A Return or a Tab pressed once the user could see the automatic move is the user's own: it moves
// on from where the move took the focus, a date as a code.
TEST_F(TextKeysTest, AReturnOrTabPressedAfterTheMoveWasSeenMovesOnAgain)
{
    auto *third = add<slxText>(10, 70, 200, 22);
    qint64 ora = 0;
    SystemServices::setMilliseconds([&ora]() { return ora; });
    struct
    {
        int controlType;
        const char *keys;
    } casi[] = {{0, "66121"}, {1, "13122014"}};
    m_field->setMaxLength(5);
    m_field->setCharacters(8);
    start();
    for (const auto &c : casi) {
        m_field->setControlType(c.controlType);
        for (const char *fine : {"{ENTER}", "{TAB}"}) {
            SCOPED_TRACE(std::string(c.keys) + fine);
            focusOn(m_field);
            typeKeys(QString::fromLatin1(c.keys));
            ASSERT_TRUE(movedOn());
            ora += KeyQueue::kAnticipo + 1;
            typeKeys(QString::fromLatin1(fine));
            EXPECT_TRUE(hasFocusWithin(third)) << "a key pressed after the move was seen was swallowed";
        }
    }
    SystemServices::setMilliseconds(nullptr);
}

// A box full at its length moves on by itself; Shift+Tab brings the user back to it, typed ahead of
// the move or once it was seen, and what is typed there then replaces the whole value, as in a box
// entered by any key: a date typed again is that date, never a mix of the old and the new one.
TEST_F(TextKeysTest, ABoxComeBackToWithShiftTabTakesAWholeNewValue)
{
    qint64 ora = 0;
    SystemServices::setMilliseconds([&ora]() { return ora; });
    struct
    {
        int controlType;
        const char *primo;
        const char *secondo;
        const char *atteso;
    } casi[] = {{1, "19072014", "26082014", "26/08/2014"}, {0, "66121", "77342", "77342"}};
    start();
    for (const auto &c : casi) {
        m_field->setControlType(c.controlType);
        m_field->setMaxLength(c.controlType == 1 ? 0 : 5);
        m_field->setCharacters(c.controlType == 1 ? 63 : 8);
        for (const bool visto : {false, true}) {
            SCOPED_TRACE(std::string(c.primo) + (visto ? ", the move seen" : ", typed ahead"));
            focusOn(m_next);
            focusOn(m_field);
            typeKeys(QString::fromLatin1(c.primo));
            ASSERT_TRUE(movedOn());
            if (visto)
                ora += KeyQueue::kAnticipo + 1;
            typeKeys(QStringLiteral("+{TAB}"));
            ASSERT_TRUE(hasFocusWithin(m_field));
            if (visto)
                ora += KeyQueue::kAnticipo + 1;
            typeKeys(QString::fromLatin1(c.secondo));
            EXPECT_EQ(m_field->Text(), QString::fromLatin1(c.atteso));
        }
    }
    SystemServices::setMilliseconds(nullptr);
}

// Typed ahead, each key handed over as the platform does, one pass of the event loop for each: a
// box entered by a click fills and moves on by itself, Shift+Tab comes back before the box was
// finished with, and a click in the middle of its text comes next. The box is entered anew as at a person's
// pace: the click selects the whole value, and what is typed then replaces it whole, nothing left of the old
// one.
TEST_F(TextKeysTest, ABoxComeBackToTypedAheadIsEnteredAnewBeforeTheNextClick)
{
    const auto tipoUnoAllaVolta = [](const QString &keys) {
        for (const QChar c : keys) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QCoreApplication::processEvents();
        }
    };
    struct
    {
        int controlType;
        const char *primo;
        const char *secondo;
        const char *atteso;
    } casi[] = {{1, "19072014", "26082014", "26/08/2014"}, {0, "66121", "77342", "77342"}};
    start();
    for (const auto &c : casi) {
        SCOPED_TRACE(c.primo);
        m_field->setControlType(c.controlType);
        m_field->setMaxLength(c.controlType == 1 ? 0 : 5);
        m_field->setCharacters(c.controlType == 1 ? 63 : 8);
        m_boxes.clear();
        focusOn(m_next);
        QWidget *dentro = m_field->Testo()->viewport();
        QTest::mouseClick(dentro, Qt::LeftButton, {}, dentro->rect().center());
        settle();
        tipoUnoAllaVolta(QString::fromLatin1(c.primo));
        ASSERT_TRUE(movedOn());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        ASSERT_TRUE(hasFocusWithin(m_field));
        QTest::mouseClick(dentro, Qt::LeftButton, {}, dentro->rect().center());
        QCoreApplication::processEvents();
        tipoUnoAllaVolta(QString::fromLatin1(c.secondo));
        settle();
        EXPECT_EQ(m_field->Text(), QString::fromLatin1(c.atteso));
        EXPECT_TRUE(m_boxes.notices().isEmpty()) << m_boxes.notices().join(u' ').toStdString();
    }
}

TEST_F(TextKeysTest, FullTextFieldNotMovingOnRefusesMore)
{
    m_field->setMaxLength(3);
    m_field->setMovesOnWhenFull(false);
    start();
    typeKeys(QStringLiteral("abcd"));
    EXPECT_FALSE(movedOn());
    EXPECT_EQ(m_field->Text(), QStringLiteral("abc"));
}

TEST_F(TextKeysTest, EnterAndArrowsMoveTheFocus)
{
    start();
    typeKeys(QStringLiteral("a{ENTER}"));
    EXPECT_TRUE(movedOn());
    typeKeys(QStringLiteral("{UP}"));
    EXPECT_TRUE(hasFocusWithin(m_field));
    typeKeys(QStringLiteral("{DOWN}"));
    EXPECT_TRUE(movedOn());
    typeKeys(QStringLiteral("+{UP}"));
    EXPECT_TRUE(movedOn()); // with Shift the arrows are the edit box's own
}

TEST_F(TextKeysTest, EnterStartsANewLineOnlyInAMultiLineField)
{
    m_field->setMultiLine(2);
    m_field->resize(200, 60);
    start();
    typeKeys(QStringLiteral("ab{ENTER}cd{DOWN}"));
    EXPECT_FALSE(movedOn());
    EXPECT_EQ(m_field->Text(), QStringLiteral("ab\ncd"));
    bool mod = false;
    EXPECT_TRUE(m_field->Match(mod));
    EXPECT_EQ(m_field->Value(), Value(QStringLiteral("abcd")));

    m_field->setMultiLine(1);
    typeKeys(QStringLiteral("{ENTER}"));
    EXPECT_TRUE(movedOn());
}

TEST_F(TextKeysTest, CtrlZUndoesWhatWasTypedSinceTheLastValue)
{
    m_field->setValue(Value(QStringLiteral("ROMA")));
    start();
    typeKeys(QStringLiteral("{END}xyz"));
    EXPECT_EQ(m_field->Text(), QStringLiteral("ROMAxyz"));
    typeKeys(QStringLiteral("^z"));
    EXPECT_EQ(m_field->Text(), QStringLiteral("ROMA"));
    EXPECT_EQ(m_field->SelLength(), 4);
}

// ---------------------------------------------------------------------------------------------
// Pasting into text fields follows the rules of typing

struct PasteCase
{
    const char *name;
    int characters;
    int maxLength;
    int multiLine;
    const char *clipboard;
    const char *text;
    const char *message; // the lines after the first of the message; none when nothing was lost
};

void PrintTo(const PasteCase &c, std::ostream *os)
{
    *os << c.name;
}

class PasteTest : public TextKeysTest, public ::testing::WithParamInterface<PasteCase>
{};

TEST_P(PasteTest, PastedTextGoesThroughTheCharacterRulesAndWhatIsLostIsSaid)
{
    const PasteCase &c = GetParam();
    m_field->setCharacters(c.characters);
    m_field->setMaxLength(c.maxLength);
    m_field->setMultiLine(c.multiLine);
    m_field->setMovesOnWhenFull(false);
    start();
    QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    const QString message =
        c.message ? QStringLiteral("Attenzione, il testo incollato è stato adattato al campo:\r") +
                        QString::fromUtf8(c.message)
                  : QString();
    // Ctrl+V, and the edit box's own paste (context menu, Shift+Insert)
    for (int modo = 0; modo < 2; ++modo) {
        SCOPED_TRACE(modo == 0 ? "Ctrl+V" : "paste");
        const int prima = m_boxes.count();
        if (c.message)
            m_boxes.answer(answer::Ok);
        m_field->SelectAll();
        if (modo == 0)
            typeKeys(QStringLiteral("^v"));
        else
            m_field->Testo()->paste();
        EXPECT_EQ(m_field->Text(), QString::fromUtf8(c.text));
        ASSERT_EQ(m_boxes.count(), prima + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(m_boxes.last().text, message);
            EXPECT_EQ(m_boxes.last().style, mbstyle::Information);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PasteTest,
    ::testing::Values(
        PasteCase{"upperCase", 58, 0, 0, "via Roma 1", "VIA ROMA 1", nullptr},
        PasteCase{"refusedCharacters", 10, 0, 0, "rss mra-80", "RSSMRA80",
                  "caratteri non ammessi, tolti: (spazio) -"},
        // a name box takes no accented letter: each becomes its plain letter
        PasteCase{"accentedLettersMadePlain", 58, 0, 0,
                  "\xC5\x81\xC3\xB3"
                  "d\xC5\xBA SP\xC3\x93\xC5\x81KA "
                  "\xC3\x80\xC3\x88\xC3\x8C END",
                  "LODZ SPOLKA AEI END",
                  "lettere sostituite dalla lettera semplice: \xC5\x81 \xC3\xB3 \xC5\xBA \xC3\x93 \xC3\x80 "
                  "\xC3\x88 \xC3\x8C"},
        // one that takes them keeps those that Windows-1252 holds
        PasteCase{"accentsKeptWhereTaken", 63, 0, 0,
                  "\xC5\x81\xC3\xB3"
                  "d\xC5\xBA",
                  "L\xC3\xB3"
                  "dz",
                  "lettere sostituite dalla lettera semplice: \xC5\x81 \xC5\xBA"},
        PasteCase{"outsideWindows1252", 63, 0, 0,
                  "a\xCE\xA9\xE2\x82\xAC"
                  "b\xF0\x9F\x98\x80",
                  "a\xE2\x82\xAC"
                  "b",
                  "caratteri non ammessi, tolti: \xCE\xA9 \xF0\x9F\x98\x80"},
        // a line break or a tab between words becomes a blank, and is said; around the text it goes
        PasteCase{"lineBreaksOfASingleLineField", 63, 0, 0, "ab\r\ncd\tef", "ab cd ef",
                  "sostituiti da uno spazio: (a capo) (tabulazione)"},
        PasteCase{"lineBreakInAStreet", 58, 0, 0, "via Giuseppe Verdi\n12", "VIA GIUSEPPE VERDI 12",
                  "sostituiti da uno spazio: (a capo)"},
        PasteCase{"lineBreakBesideABlank", 58, 0, 0, "via Verdi \r\n12", "VIA VERDI 12",
                  "sostituiti da uno spazio: (a capo)"},
        PasteCase{"lineBreaksAroundTheText", 58, 0, 0, "\r\n\tvia Verdi 12\r\n", "VIA VERDI 12", nullptr},
        PasteCase{"lineBreakWhereNoBlankIsTaken", 10, 0, 0, "rss\nmra", "RSSMRA",
                  "caratteri non ammessi, tolti: (a capo)"},
        PasteCase{"lineBreakWithOtherChanges", 58, 0, 0, "\xC5\x81odz\nul. Piotrkowska",
                  "LODZ UL. PIOTRKOWSKA",
                  "sostituiti da uno spazio: (a capo)\rlettere sostituite dalla lettera semplice: \xC5\x81"},
        PasteCase{"lineBreaksKeptWhereEnterMakesThem", 63, 0, 2, "ab\r\ncd", "ab\ncd", nullptr},
        PasteCase{"lengthLimit", 58, 5, 0, "abcdefgh", "ABCDE",
                  "caratteri oltre la lunghezza del campo, tolti: 3"}),
    [](const ::testing::TestParamInfo<PasteCase> &i) { return std::string(i.param.name); });

TEST_F(TextKeysTest, PasteFillingTheFieldMovesOn)
{
    m_field->setMaxLength(5);
    start();
    QApplication::clipboard()->setText(QStringLiteral("abcde"));
    typeKeys(QStringLiteral("^v"));
    EXPECT_TRUE(movedOn());
    // cut to the field's length, it says so first, then moves on
    focusOn(m_field);
    QApplication::clipboard()->setText(QStringLiteral("vwxyzab"));
    m_boxes.answer(answer::Ok);
    typeKeys(QStringLiteral("^v"));
    EXPECT_TRUE(movedOn());
    EXPECT_EQ(m_field->Value(), Value(QStringLiteral("vwxyz")));
}

} // namespace
