// The typed text box: values and their coercion, Match and Required, display forms, layout, and what
// the focus does to the text.
#include "ControlsTestSupport.h"
#include "FocusValidator.h"
#include "Fonts.h"
#include "MessageBoxes.h"
#include "slxText.h"
#include "slxTextEdit.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>

namespace {

class TextTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        m_field = add<slxText>(10, 10, 200, 22);
        m_next = add<slxText>(10, 40, 200, 22);
    }
    // The edit text as the user left it, then Match.
    bool matchText(const QString &text, bool &mod)
    {
        m_field->Testo()->setPlainText(text);
        return m_field->Match(mod);
    }
    slxText *m_field = nullptr;
    slxText *m_next = nullptr;
    ScriptedMessageBoxes m_boxes;
};

// ---------------------------------------------------------------------------------------------
// Assigning Value

struct CoerceCase
{
    const char *name;
    int controlType;
    Value assigned;
    Value held;
};

void PrintTo(const CoerceCase &c, std::ostream *os)
{
    *os << c.name;
}

class CoerceTest : public TextTest, public ::testing::WithParamInterface<CoerceCase>
{};

TEST_P(CoerceTest, ValueTakesTheTypeOfTheField)
{
    const CoerceCase &c = GetParam();
    m_field->setControlType(c.controlType);
    m_field->setValue(c.assigned);
    EXPECT_EQ(m_field->Value().type(), c.held.type());
    EXPECT_EQ(m_field->Value(), c.held);
    EXPECT_EQ(m_field->oldValue, c.held);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CoerceTest,
    ::testing::Values(CoerceCase{"textEmpty", 0, Value(QString()), Value::null()},
                      CoerceCase{"textNull", 0, Value::null(), Value::null()},
                      CoerceCase{"textNumber", 0, Value(5), Value(QStringLiteral("5"))},
                      CoerceCase{"dateText", 1, Value(QStringLiteral("13/12/2014")),
                                 Value(QDate(2014, 12, 13))},
                      CoerceCase{"dateNoDate", 1, Value(QStringLiteral("abc")), Value::null()},
                      CoerceCase{"dateNull", 1, Value::null(), Value::null()},
                      CoerceCase{"integerRounded", 2, Value(7.6), Value(8)},
                      CoerceCase{"integerHalfToEven", 2, Value(6.5), Value(6)},
                      CoerceCase{"integerText", 2, Value(QStringLiteral("abc")), Value(0)},
                      CoerceCase{"integerGroupedText", 2, Value(QStringLiteral("1.234")), Value(1234)},
                      CoerceCase{"integerNull", 2, Value::null(), Value(0)},
                      CoerceCase{"integerTooLarge", 2, Value(1e12), Value(0)},
                      CoerceCase{"decimalCommaText", 3, Value(QStringLiteral("12,5")), Value(12.5)},
                      CoerceCase{"decimalNoNumber", 3, Value(QStringLiteral("x")), Value(0.0)},
                      CoerceCase{"currency", 4, Value(12.5), Value(Currency::fromDouble(12.5))}),
    [](const ::testing::TestParamInfo<CoerceCase> &i) { return std::string(i.param.name); });

TEST_F(TextTest, ControlTypeSetsItsDecimalsAndEmptiesTheValue)
{
    m_field->setControlType(3);
    m_field->setValue(Value(3.5));
    m_field->setControlType(4);
    EXPECT_EQ(m_field->DecDigits(), 2);
    EXPECT_EQ(m_field->Value(), Value(Currency()));
    m_field->setDecDigits(5); // ignored for currency
    EXPECT_EQ(m_field->DecDigits(), 2);
    m_field->setControlType(2);
    EXPECT_EQ(m_field->DecDigits(), 0);
    m_field->setDecDigits(3); // ignored for integers
    EXPECT_EQ(m_field->DecDigits(), 0);
    EXPECT_EQ(m_field->displayFormat(), QStringLiteral("#,##0"));
    EXPECT_EQ(m_field->editFormat(), QStringLiteral("0"));
    EXPECT_EQ(m_field->editLength(), 5);
    m_field->setNegativeNumbers(true);
    EXPECT_EQ(m_field->editLength(), 6);
}

TEST_F(TextTest, QuantityPatterns)
{
    m_field->setControlType(3);
    m_field->setIntDigits(7);
    m_field->setDecDigits(3);
    EXPECT_EQ(m_field->displayFormat(), QStringLiteral("#,##0.000"));
    EXPECT_EQ(m_field->editFormat(), QStringLiteral("0.000"));
    EXPECT_EQ(m_field->editLength(), 11);
    m_field->setValue(Value(1234.5));
    EXPECT_EQ(m_field->Text(), QStringLiteral("1.234,500"));
}

// ---------------------------------------------------------------------------------------------
// Display forms

struct DisplayCase
{
    const char *name;
    int controlType;
    int decDigits;
    bool showZero;
    bool thouSep;
    int currencyPos;
    int dateFormat;
    const char *mask;
    Value value;
    const char *shown;
};

void PrintTo(const DisplayCase &c, std::ostream *os)
{
    *os << c.name;
}

class DisplayTest : public TextTest, public ::testing::WithParamInterface<DisplayCase>
{};

TEST_P(DisplayTest, ShowsTheValue)
{
    const DisplayCase &c = GetParam();
    m_field->setControlType(c.controlType);
    if (c.controlType == 3)
        m_field->setDecDigits(c.decDigits);
    m_field->setShowZero(c.showZero);
    m_field->setShowThouSep(c.thouSep);
    m_field->setCurrencyPos(c.currencyPos);
    m_field->setDateFormat(c.dateFormat);
    m_field->setDisplayMask(QString::fromUtf8(c.mask));
    m_field->setValue(c.value);
    EXPECT_EQ(m_field->Text(), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DisplayTest,
    ::testing::Values(
        DisplayCase{"zeroShown", 3, 3, true, true, 0, 0, "", Value(0.0), "0,000"},
        DisplayCase{"zeroHidden", 3, 3, false, true, 0, 0, "", Value(0.0), ""},
        DisplayCase{"rounded", 3, 3, true, true, 0, 0, "", Value(1.2346), "1,235"},
        DisplayCase{"signBefore", 3, 2, true, true, 1, 0, "", Value(12.5), "\xE2\x82\xAC 12,50"},
        DisplayCase{"signAfter", 3, 2, true, true, 2, 0, "", Value(12.5), "12,50\xE2\x82\xAC "},
        DisplayCase{"integerWithoutGroups", 2, 0, true, false, 0, 0, "", Value(123456789), "123456789"},
        DisplayCase{"integerGroups", 2, 0, true, true, 0, 0, "", Value(123456), "123.456"},
        DisplayCase{"shortDate", 1, 0, true, true, 0, 0, "", Value(QDate(2014, 12, 13)), "13/12/2014"},
        DisplayCase{"mediumDate", 1, 0, true, true, 0, 1, "", Value(QDate(2014, 12, 13)), "13-dic-14"},
        DisplayCase{"longDate", 1, 0, true, true, 0, 2, "", Value(QDate(2014, 12, 13)),
                    "sabato 13 dicembre 2014"},
        DisplayCase{"activityMask", 0, 0, true, true, 0, 0, "!@@.@@.@@", Value(QStringLiteral("381200")),
                    "38.12.00"}),
    [](const ::testing::TestParamInfo<DisplayCase> &i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------
// Match

struct MatchCase
{
    const char *name;
    int controlType;
    Value loaded;
    const char *typed;
    Value value;
    bool modificato;
};

void PrintTo(const MatchCase &c, std::ostream *os)
{
    *os << c.name;
}

class MatchTest : public TextTest, public ::testing::WithParamInterface<MatchCase>
{};

TEST_P(MatchTest, ParsesTheEditText)
{
    const MatchCase &c = GetParam();
    m_field->setControlType(c.controlType);
    if (c.controlType == 3) {
        m_field->setIntDigits(7);
        m_field->setDecDigits(3);
    }
    m_field->setValue(c.loaded);
    bool mod = !c.modificato;
    EXPECT_TRUE(matchText(QString::fromUtf8(c.typed), mod));
    EXPECT_EQ(m_field->Value(), c.value);
    EXPECT_EQ(mod, c.modificato);
    if (mod) {
        EXPECT_EQ(m_field->oldValue, c.value);
    }
    // a change is reported once
    EXPECT_TRUE(m_field->Match(mod));
    EXPECT_FALSE(mod);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MatchTest,
    ::testing::Values(
        MatchCase{"decimalComma", 3, Value(0.0), "12,5", Value(12.5), true},
        // the point is the thousands point, as the box shows it
        MatchCase{"thousandsPoint", 3, Value(0.0), "1.250", Value(1250.0), true},
        MatchCase{"leadingComma", 3, Value(0.0), ",5", Value(0.5), true},
        MatchCase{"loneComma", 3, Value(0.0), ",", Value(0.0), false},
        MatchCase{"currencyLeadingComma", 4, Value(0), ",5", Value(Currency::fromDouble(0.5)), true},
        MatchCase{"emptyNumber", 3, Value(5.0), "", Value(0.0), true},
        MatchCase{"editFormUnchanged", 3, Value(1234.5), "1234,500", Value(1234.5), false},
        MatchCase{"roundedShownValueIsStored", 3, Value(1.2346), "1,235", Value(1.235), true},
        MatchCase{"integer", 2, Value(0), " 42 ", Value(42), true},
        MatchCase{"currencyComma", 4, Value(0), "12,5", Value(Currency::fromDouble(12.5)), true},
        MatchCase{"textTrimmed", 0, Value::null(), "  roma  ", Value(QStringLiteral("roma")), true},
        MatchCase{"textCaseCounts", 0, Value(QStringLiteral("ROMA")), "Roma", Value(QStringLiteral("Roma")),
                  true},
        MatchCase{"textLinesJoined", 0, Value::null(), "ab\ncd", Value(QStringLiteral("abcd")), true},
        MatchCase{"textLineBreaksOnlyIsEmpty", 0, Value(QStringLiteral("x")), "\n\n", Value::null(), true},
        MatchCase{"textEmptied", 0, Value(QStringLiteral("x")), "   ", Value::null(), true},
        MatchCase{"dateTemplate", 1, Value(QDate(2014, 1, 1)), "  /  /    ", Value::null(), true},
        MatchCase{"date", 1, Value::null(), "13/12/2014", Value(QDate(2014, 12, 13)), true},
        // a date is compared by its day: a stored time of day is no change, and stays
        MatchCase{"sameDayKeepsItsTime", 1, Value(QDateTime(QDate(2025, 3, 4), QTime(14, 35, 10))),
                  "04/03/2025", Value(QDateTime(QDate(2025, 3, 4), QTime(14, 35, 10))), false},
        MatchCase{"otherDay", 1, Value(QDateTime(QDate(2025, 3, 4), QTime(14, 35, 10))), "05/03/2025",
                  Value(QDate(2025, 3, 5)), true},
        // the form a number box shows
        MatchCase{"shownForm", 3, Value(0.0), "1.500,25", Value(1500.25), true},
        MatchCase{"groupedInteger", 2, Value(0), "12.500", Value(12500), true}),
    [](const ::testing::TestParamInfo<MatchCase> &i) { return std::string(i.param.name); });

// A text the box cannot read is refused on leaving and said, the focus kept and the text selected;
// the value stays what it was, never another number (nor 0).
struct RefusedCase
{
    const char *name;
    int controlType;
    const char *typed;
    const char *message;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class MatchRefusesTest : public TextTest, public ::testing::WithParamInterface<RefusedCase>
{};

TEST_P(MatchRefusesTest, TextTheBoxCannotReadIsRefusedAndSaid)
{
    const RefusedCase &c = GetParam();
    m_field->setControlType(c.controlType);
    m_field->setIntDigits(7);
    m_field->setDecDigits(3);
    m_field->setValue(Value(42));
    const Value prima = m_field->Value();
    m_boxes.answer(answer::Ok);
    bool mod = false;
    EXPECT_FALSE(matchText(QString::fromUtf8(c.typed), mod));
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.last().text, QString::fromUtf8(c.message));
    EXPECT_EQ(m_field->Value(), prima);
    EXPECT_EQ(m_field->SelLength(), int(QString::fromUtf8(c.typed).size()));
}

const char *const kPunto =
    "Attenzione, il punto separa le migliaia, a gruppi di tre cifre (1.250); i decimali seguono la "
    "virgola (1.250,5), che si scrive anche con il tasto del punto del tastierino numerico.";

INSTANTIATE_TEST_SUITE_P(
    Table, MatchRefusesTest,
    ::testing::Values(
        RefusedCase{"leadingPoint", 3, ".5", kPunto}, RefusedCase{"trailingPoint", 3, "12.", kPunto},
        RefusedCase{"pointBeforeFourDigits", 3, "1250.5", kPunto},
        RefusedCase{"unfinishedGroup", 3, "1.25", kPunto}, RefusedCase{"currencyPoint", 4, "12.5", kPunto},
        RefusedCase{"loneMinus", 3, "-", "Attenzione, il campo non ammette numeri negativi."},
        // a letter that came in beside the keys (an access key typed as text)
        RefusedCase{"letterAfterTheNumber", 3, "2.500,75m", "Attenzione, nel campo si scrivono solo numeri."},
        RefusedCase{"integerComma", 2, "28,5",
                    "Attenzione, il campo ammette solo numeri interi: la virgola non è ammessa."}),
    [](const ::testing::TestParamInfo<RefusedCase> &i) { return std::string(i.param.name); });

TEST_F(TextTest, NoDateIsRefusedWithABeepAndNoMessage)
{
    m_field->setControlType(1);
    m_field->setValue(Value(QDate(2014, 1, 1)));
    bool mod = true;
    EXPECT_FALSE(matchText(QStringLiteral("31/02/2014"), mod));
    EXPECT_TRUE(mod); // left untouched
    EXPECT_EQ(m_field->Value(), Value(QDate(2014, 1, 1)));
    EXPECT_EQ(m_field->oldValue, Value(QDate(2014, 1, 1)));
    EXPECT_EQ(m_field->SelLength(), 10);
    EXPECT_EQ(m_boxes.count(), 0);
}

TEST_F(TextTest, FormResettingOldValueMakesTheNextMatchReportAChange)
{
    m_field->setValue(Value(QStringLiteral("X")));
    bool mod = true;
    EXPECT_TRUE(m_field->Match(mod));
    EXPECT_FALSE(mod);
    m_field->oldValue = Value::null();
    EXPECT_TRUE(m_field->Match(mod));
    EXPECT_TRUE(mod);
}

// ---------------------------------------------------------------------------------------------
// Required

TEST_F(TextTest, RequiredOneWarnsOncePerLoadedValue)
{
    m_field->setRequired(1);
    m_field->setValue(Value(QStringLiteral("ROSSI")));
    m_boxes.answer(answer::Ok);
    bool mod = false;
    EXPECT_FALSE(matchText(QString(), mod));
    EXPECT_TRUE(mod);
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.last().text, QStringLiteral("Attenzione, campo richiesto!"));
    EXPECT_EQ(m_boxes.last().style, 64);
    // the second attempt is accepted and the change was already reported
    EXPECT_TRUE(m_field->Match(mod));
    EXPECT_FALSE(mod);
    EXPECT_EQ(m_boxes.count(), 1);
    // a loaded value arms the warning again
    m_field->setValue(Value::null());
    m_boxes.answer(answer::Ok);
    EXPECT_FALSE(m_field->Match(mod));
    EXPECT_EQ(m_boxes.count(), 2);
}

TEST_F(TextTest, RequiredTwoWarnsEveryTimeWithItsMessage)
{
    m_field->setControlType(3);
    m_field->setRequired(2);
    m_field->setMsgRequired(QStringLiteral("Attenzione, quantit\u00e0 richiesta."));
    bool mod = false;
    for (int i = 0; i < 3; ++i) {
        m_boxes.answer(answer::Ok);
        EXPECT_FALSE(matchText(QStringLiteral("0"), mod)); // 0 counts as empty
    }
    ASSERT_EQ(m_boxes.count(), 3);
    EXPECT_EQ(m_boxes.last().text, QStringLiteral("Attenzione, quantit\u00e0 richiesta."));
    EXPECT_TRUE(matchText(QStringLiteral("1"), mod));
}

TEST_F(TextTest, IsEmptyByType)
{
    EXPECT_TRUE(m_field->isEmpty());
    m_field->setValue(Value(QStringLiteral("a")));
    EXPECT_FALSE(m_field->isEmpty());
    m_field->setControlType(2);
    EXPECT_TRUE(m_field->isEmpty());
    m_field->setValue(Value(-1));
    EXPECT_FALSE(m_field->isEmpty());
}

// The whole protocol on a form: Validate calls Match, a refusal keeps the focus.
TEST_F(TextTest, RequiredFieldKeepsTheFocusOnceThenLetsGo)
{
    m_field->setRequired(1);
    int changes = 0;
    QObject::connect(m_field, &slxText::Validate, m_field, [&](bool &cancel) {
        bool mod = false;
        cancel = !m_field->Match(mod);
        if (!cancel && mod)
            ++changes;
    });
    showForm();
    focusOn(m_field);
    m_boxes.answer(answer::Ok);
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_TRUE(hasFocusWithin(m_field));
    EXPECT_EQ(m_boxes.count(), 1);
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_TRUE(hasFocusWithin(m_next));
    EXPECT_EQ(changes, 0);
    // typed text reaches Value through Match and is reported as a change
    focusOn(m_field);
    typeKeys(QStringLiteral("abc{ENTER}"));
    EXPECT_TRUE(hasFocusWithin(m_next));
    EXPECT_EQ(m_field->Value(), Value(QStringLiteral("abc")));
    EXPECT_EQ(changes, 1);
}

// A move of the focus by code is validated after it happened: Match still reads what was typed, and
// a refusal brings the focus back to the typed text.
TEST_F(TextTest, FocusMovedByCodeMatchesWhatWasTyped)
{
    QObject::connect(m_field, &slxText::Validate, m_field, [this](bool &cancel) {
        bool mod = false;
        cancel = !m_field->Match(mod);
    });
    m_field->setDisplayMask(QStringLiteral("!@@.@@.@@"));
    showForm();
    focusOn(m_field);
    typeKeys(QStringLiteral("381200"));
    focusOn(m_next);
    EXPECT_EQ(m_field->Value(), Value(QStringLiteral("381200")));
    EXPECT_EQ(m_field->Text(), QStringLiteral("38.12.00"));

    m_field->setControlType(1);
    focusOn(m_field);
    typeKeys(QStringLiteral("31022014"));
    focusOn(m_next);
    EXPECT_TRUE(hasFocusWithin(m_field));
    EXPECT_EQ(m_field->Text(), QStringLiteral("31/02/2014"));
    EXPECT_TRUE(m_field->Value().isNull());
}

// A form that fills a box while it has the focus (after a look-up, say) shows the edit form, which
// Match reads back: the grouped display form "12.345,5" would otherwise come back as 12,345.
TEST_F(TextTest, ValueGivenWhileFocusedReadsBackUnchanged)
{
    QObject::connect(m_field, &slxText::Validate, m_field, [this](bool &cancel) {
        bool mod = false;
        cancel = !m_field->Match(mod);
    });
    m_field->setControlType(3);
    m_field->setDecDigits(1);
    m_field->setShowThouSep(true);
    showForm();
    focusOn(m_field);
    m_field->setValue(Value(12345.5));
    EXPECT_EQ(m_field->Text(), QStringLiteral("12345,5"));
    focusOn(m_next);
    EXPECT_EQ(m_field->Value(), Value(12345.5));
    EXPECT_EQ(m_field->Text(), QStringLiteral("12.345,5"));
}

TEST_F(TextTest, TypedTextIsDroppedWhenTheFieldIsLeftWithoutMatch)
{
    m_field->setValue(Value(QStringLiteral("ROMA")));
    showForm();
    focusOn(m_field);
    typeKeys(QStringLiteral("MILANO"));
    focusOn(m_next);
    EXPECT_EQ(m_field->Text(), QStringLiteral("ROMA"));
    EXPECT_EQ(m_field->Value(), Value(QStringLiteral("ROMA")));
}

// A control that does not cause validation takes the focus (a list button): the field runs no Match
// then and keeps what was typed, as typed; the next move of the focus to a field that validates checks
// it, and the value and its display form follow. A check that skips its Match (the form filling
// itself) leaves it for the move after.
TEST_F(TextTest, LeavingForAControlThatDoesNotValidateKeepsTheTypedTextForTheNextCheck)
{
    struct Case
    {
        const char *name;
        int controlType;
        const char *mask;
        Value value;
        const char *typed;
        Value matched;
        const char *shown;
    };
    const Case cases[] = {
        {"quantity", 3, "", Value(1234.5), "99,5", Value(99.5), "99,500"},
        {"masked code", 0, "!@@.@@.@@", Value(QStringLiteral("381200")), "111111",
         Value(QStringLiteral("111111")), "11.11.11"},
    };
    auto *button = new QPushButton(QStringLiteral("Lista"), m_form);
    button->setGeometry(10, 80, 80, 24);
    FocusValidator::setCausesValidation(button, false);
    int matches = 0;
    bool skip = false;
    QObject::connect(m_field, &slxText::Validate, m_field, [&](bool &cancel) {
        if (skip)
            return;
        bool mod = false;
        ++matches;
        cancel = !m_field->Match(mod);
    });
    showForm();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_field->setControlType(c.controlType);
        if (c.controlType == 3) {
            m_field->setIntDigits(7);
            m_field->setDecDigits(3);
        }
        m_field->setDisplayMask(QString::fromLatin1(c.mask));
        m_field->setValue(c.value);
        matches = 0;
        focusOn(m_field);
        typeKeys(QString::fromLatin1(c.typed));
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        EXPECT_TRUE(button->hasFocus());
        EXPECT_EQ(m_field->Text(), QString::fromLatin1(c.typed));
        EXPECT_TRUE(m_field->hasUnreadEdit());
        EXPECT_EQ(matches, 0);
        EXPECT_EQ(m_field->Value(), c.value);
        // moved on by the form while it fills itself: its check does not read the box
        skip = true;
        focusOn(m_next);
        skip = false;
        EXPECT_EQ(m_field->Text(), QString::fromLatin1(c.typed));
        // back to the button, then on to a field: checked now
        focusOn(button);
        focusOn(m_next);
        EXPECT_TRUE(hasFocusWithin(m_next));
        EXPECT_EQ(matches, 1);
        EXPECT_EQ(m_field->Value(), c.matched);
        EXPECT_EQ(m_field->Text(), QString::fromLatin1(c.shown));
        EXPECT_FALSE(m_field->hasUnreadEdit());
    }
}

// A locked box shows a value it does not take: Tab and Shift+Tab pass it by, a click still selects
// it; unlocked it is a stop again.
TEST_F(TextTest, LockedBoxIsNoTabStopButTakesAClick)
{
    FocusValidator::install();
    auto *locked = add<slxText>(10, 70, 200, 22);
    QWidget::setTabOrder(m_field, locked);
    QWidget::setTabOrder(locked, m_next);
    locked->setValue(Value(QStringLiteral("PE")));
    locked->setLocked(true);
    showForm();
    focusOn(m_field);
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_TRUE(hasFocusWithin(m_next));
    typeKeys(QStringLiteral("+{TAB}"));
    EXPECT_TRUE(hasFocusWithin(m_field));
    QTest::mouseClick(locked->Testo()->viewport(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(hasFocusWithin(locked));
    locked->setLocked(false);
    focusOn(m_field);
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_TRUE(hasFocusWithin(locked));
}

// The field left for a button and refused by its check when the focus next moves: the focus goes to
// it, with what was typed; entering it again keeps that text.
TEST_F(TextTest, AFieldLeftForAButtonAndRefusedLaterGetsTheFocusWithItsText)
{
    auto *button = new QPushButton(QStringLiteral("Lista"), m_form);
    button->setGeometry(10, 80, 80, 24);
    FocusValidator::setCausesValidation(button, false);
    m_field->setControlType(1);
    QObject::connect(m_field, &slxText::Validate, m_field, [this](bool &cancel) {
        bool mod = false;
        cancel = !m_field->Match(mod);
    });
    showForm();
    focusOn(m_field);
    typeKeys(QStringLiteral("3102"));
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_EQ(m_field->Text(), QStringLiteral("31/02/    "));
    focusOn(m_next);
    EXPECT_TRUE(hasFocusWithin(m_field));
    EXPECT_EQ(m_field->Text(), QStringLiteral("31/02/    "));
    EXPECT_TRUE(m_field->Value().isNull());
}

TEST_F(TextTest, TypedTextSurvivesAVisitToAnotherWindow)
{
    showForm();
    focusOn(m_field);
    typeKeys(QStringLiteral("MIL"));
    QWidget other;
    other.resize(100, 100);
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.hide();
    QApplication::setActiveWindow(m_form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
    settle();
    EXPECT_TRUE(hasFocusWithin(m_field));
    EXPECT_EQ(m_field->Text(), QStringLiteral("MIL"));
    EXPECT_EQ(m_field->SelStart(), 3); // the caret where the user left it
}

TEST_F(TextTest, ChangeComesFromTheEditBoxNotFromAssigningValue)
{
    m_field->setControlType(3);
    QSignalSpy spy(m_field, &slxText::Change);
    m_field->setValue(Value(1234.5));
    EXPECT_EQ(spy.count(), 0);
    showForm();
    focusOn(m_field); // the edit form replaces the display form
    EXPECT_EQ(spy.count(), 1);
    typeKeys(QStringLiteral("7"));
    EXPECT_EQ(spy.count(), 2);
    focusOn(m_next);
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(TextTest, SameValueAgainKeepsTheBoxUpToDate)
{
    m_field->setControlType(2);
    m_field->setValue(Value(12));
    QSignalSpy spy(m_field->Testo(), &QPlainTextEdit::textChanged);
    m_field->setValue(Value(12));
    EXPECT_EQ(spy.count(), 0); // nothing to redo
    // the same value over a text put in the box some other way shows its display form again
    m_field->Testo()->setPlainText(QStringLiteral("99"));
    m_field->setValue(Value(12));
    EXPECT_EQ(m_field->Text(), QStringLiteral("12"));
    // and after a property that changes how it shows
    m_field->setControlType(0);
    m_field->setValue(Value(QStringLiteral("381200")));
    m_field->setDisplayMask(QStringLiteral("!@@.@@.@@"));
    m_field->setValue(Value(QStringLiteral("381200")));
    EXPECT_EQ(m_field->Text(), QStringLiteral("38.12.00"));
    m_field->setControlType(4);
    m_field->setValue(Value(Currency::fromRaw(15000)));
    m_field->setCurrencyChar(QStringLiteral(" EUR"));
    m_field->setCurrencyPos(2);
    m_field->setValue(Value(Currency::fromRaw(15000)));
    EXPECT_EQ(m_field->Text(), QStringLiteral("1,50 EUR"));
}

// ---------------------------------------------------------------------------------------------
// Layout

TEST_F(TextTest, RightAlignedTextSitsAgainstTheRightInset)
{
    m_field->setAppearance(5); // sunken: insets 3, 3, 3, 5
    m_field->resize(200, 30);
    m_field->setAlignment(1);
    m_field->setValue(Value(QStringLiteral("12")));
    const QRect box = m_field->Testo()->geometry();
    EXPECT_EQ(box.right() + 1, 200 - 3);
    EXPECT_LT(box.width(), 40);
    EXPECT_EQ(box.top(), 3);
    EXPECT_EQ(box.height(), 30 - 3 - 5);

    m_field->setValue(Value(QString(60, u'W'))); // wider than the room
    EXPECT_EQ(m_field->Testo()->geometry(), QRect(3, 3, 194, 22));

    m_field->setValue(Value::null()); // empty: 90 pixels
    EXPECT_EQ(m_field->Testo()->geometry().width(), 90);
    EXPECT_EQ(m_field->Testo()->geometry().right() + 1, 197);

    m_field->setAlignment(2);
    EXPECT_EQ(m_field->Testo()->geometry().left(), 3 + (194 - 90) / 2);
}

// A one-line box shows the value it is given, whatever an earlier value left scrolled.
TEST_F(TextTest, AOneLineBoxShowsItsLineFromTheTop)
{
    m_field->setAppearance(5);
    m_field->setAlignment(1);
    m_field->setFont(windowsFont(QStringLiteral("Verdana"), 9.75));
    m_field->resize(100, 22);
    showForm();
    m_field->setValue(Value(QStringLiteral("5,000")));
    QScrollBar *bar = m_field->Testo()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_GT(bar->maximum(), 0); // the line is taller than the room
    m_field->setValue(Value(QStringLiteral("10,000")));
    EXPECT_EQ(bar->value(), 0);
}

// A one-line box never wraps (a number broken at its grouping point showed as "1."); a number wider
// than its box shows from its first digit with the mark "…" at the right end, never as another
// number; the mark goes while the box is edited. A box of several lines wraps.
TEST_F(TextTest, AOneLineBoxNeverWrapsAndANumberTooWideIsMarkedCut)
{
    const auto righe = [this]() {
        int n = 0;
        for (QTextBlock b = m_field->Testo()->document()->firstBlock(); b.isValid(); b = b.next())
            n += b.layout()->lineCount();
        return n;
    };
    m_field->setAppearance(5);
    m_field->setAlignment(1);
    m_field->setFont(windowsFont(QStringLiteral("Verdana"), 9.75));
    m_field->setControlType(3);
    m_field->setIntDigits(7);
    m_field->setDecDigits(3);
    m_field->resize(60, 22);
    showForm();
    focusOn(m_next);
    m_field->setValue(Value(1250000.0));
    settle();
    EXPECT_EQ(m_field->Text(), QStringLiteral("1.250.000,000"));
    EXPECT_EQ(righe(), 1);
    EXPECT_TRUE(m_field->Testo()->shownCut());
    focusOn(m_field);
    EXPECT_FALSE(m_field->Testo()->shownCut()); // edited: the text scrolls with the caret
    focusOn(m_next);
    m_field->resize(160, 22);
    settle();
    EXPECT_FALSE(m_field->Testo()->shownCut());

    // a text box: one line, scrolled while typed, never marked
    m_field->setControlType(0);
    m_field->resize(60, 22);
    m_field->setValue(Value(QStringLiteral("VIA DELLE INDUSTRIE CHIMICHE")));
    settle();
    EXPECT_EQ(righe(), 1);
    EXPECT_FALSE(m_field->Testo()->shownCut());
    m_field->setMultiLine(1);
    m_field->resize(60, 80);
    m_field->setValue(Value(QStringLiteral("VIA DELLE INDUSTRIE CHIMICHE")));
    settle();
    EXPECT_GT(righe(), 1);
}

TEST_F(TextTest, EditingHappensOverTheWholeWidth)
{
    m_field->setAlignment(1);
    m_field->setValue(Value(QStringLiteral("12")));
    showForm();
    focusOn(m_field);
    EXPECT_EQ(m_field->Testo()->geometry().width(), 200 - 2);
    focusOn(m_next);
    EXPECT_LT(m_field->Testo()->geometry().width(), 100);
}

TEST_F(TextTest, HeightIsAtLeastOneLineInsideTheFrame)
{
    showForm();
    const TextInsets in = m_field->insets();
    const int minH = QFontMetrics(m_field->font()).height() + in.top + in.bottom;
    m_field->resize(200, 5);
    EXPECT_EQ(m_field->height(), minH);
    m_field->resize(200, 80);
    EXPECT_EQ(m_field->height(), 80);
    m_field->setAutoSize(true);
    EXPECT_EQ(m_field->height(), minH);
}

TEST_F(TextTest, ScrollBarsFollowTheirValue)
{
    m_field->setScrollBars(2);
    EXPECT_EQ(m_field->Testo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(m_field->Testo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    m_field->setScrollBars(3);
    EXPECT_EQ(m_field->Testo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(TextTest, BackStyleZeroShowsTheContainersColourUntilEntered)
{
    m_form->setProperty("BackColor", QVariant(quint32(0x00C0FFFF)));
    m_field->setBackColor(0x00FFFFFF);
    m_field->setBackStyle(0);
    const QColor container = syscolor::toColor(0x00C0FFFF);
    EXPECT_EQ(m_field->palette().color(QPalette::Window), container);
    showForm();
    focusOn(m_field);
    EXPECT_EQ(m_field->palette().color(QPalette::Window), QColor(Qt::white));
    focusOn(m_next);
    EXPECT_EQ(m_field->palette().color(QPalette::Window), container);
}

} // namespace
