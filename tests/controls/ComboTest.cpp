// The lookup combo and the kilogram/tonne picker.
#include "ControlsTestSupport.h"
#include "DbFixture.h"
#include "comboKgt.h"
#include "slxCombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

const char *const kNotInList = "Attenzione, il testo digitato non corrisponde a nessuna voce in elenco!";

// A form with a lookup combo filled from the countries of the fixture database, and a next field.
class LookupComboTest : public DbFixture
{
protected:
    // Opens the database before the combos that use its connection, and makes sure the window is
    // active before a test types into it.
    void SetUp() override
    {
        DbFixture::SetUp();
        m_form = new QWidget;
        m_form->resize(400, 200);
        // the next field first: it takes the focus when the window opens
        m_next = new slxCombo(m_form);
        m_next->setConnection(&db->vekCnn);
        m_next->setGeometry(10, 50, 200, 24);
        m_combo = new slxCombo(m_form);
        m_combo->setConnection(&db->vekCnn);
        m_combo->setGeometry(10, 10, 200, 24);
        // With 1 the beginning of an entry is enough to select it; with 0 the whole text is
        // needed. The typed cases below try both.
        m_combo->setMatchEntry(1);
        // The first column gives the key of each entry and the second its text.
        m_combo->sqlString = QStringLiteral("SELECT nazID, nazDesc FROM Nazioni ORDER BY nazDesc");
        // Leaving the combo is decided here: Match() tells whether the text fits the list and
        // reports through `mod` whether the selection changed. A refused leaving adds nothing to
        // m_modified, so the list holds one value per accepted one.
        QObject::connect(m_combo, &slxCombo::Validate, m_combo, [this](bool &cancel) {
            bool mod = false;
            cancel = !m_combo->Match(mod);
            if (!cancel)
                m_modified.append(mod);
        });
        // Runs the query, so the connection and sqlString must be set before it.
        m_combo->Refresh();
        m_form->show();
        QApplication::setActiveWindow(m_form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
    }
    void TearDown() override
    {
        // Deletes both combos along with the form. It has to happen before the base class tears
        // down, because they were given a pointer to the database's connection.
        delete m_form;
        settle();
        DbFixture::TearDown();
    }
    // The focus comes to the combo from the next field.
    void enter()
    {
        // The focus goes to the other combo first because setFocus on a field that already has it
        // raises no focus event, and the combo would not start a new entry.
        m_next->setFocus(Qt::TabFocusReason);
        settle();
        m_combo->setFocus(Qt::TabFocusReason);
        settle();
    }
    // The focus lies on a widget inside the combo, so the combo is asked whether it contains that
    // widget.
    bool stillThere() const { return m_combo->isAncestorOf(QApplication::focusWidget()); }
    // Types a text over whatever the edit field holds and tries to leave the field.
    void typeAndLeave(const QString &text)
    {
        // With everything selected, the first key typed replaces the old text.
        m_combo->innerList()->lineEdit()->selectAll();
        // An empty text has no keys to type, so Delete removes the selected text instead.
        typeKeys(text.isEmpty() ? QStringLiteral("{DEL}") : text);
        typeKeys(QStringLiteral("{TAB}"));
    }

    QWidget *m_form = nullptr;
    slxCombo *m_combo = nullptr;
    slxCombo *m_next = nullptr;
    QList<bool> m_modified; // Modificato of each accepted leaving
};

TEST_F(LookupComboTest, RefreshFillsTextsAndKeysInTheQueryOrder)
{
    ASSERT_EQ(m_combo->Count(), 3);
    EXPECT_EQ(m_combo->List(0), QStringLiteral("FRANCIA"));
    EXPECT_EQ(m_combo->List(2), QStringLiteral("SVIZZERA"));
    EXPECT_EQ(m_combo->getText(Value(276)), QStringLiteral("GERMANIA"));
    // A key that is not in the list gives an empty text.
    EXPECT_EQ(m_combo->getText(Value(1)), QString());
    EXPECT_EQ(m_combo->ListIndex(), -1);
    // With numeric keys, no selection reads as 0; with text keys it reads as null, as
    // AddItemKeepsTextOrderInBothKeyModes shows.
    EXPECT_EQ(m_combo->Value(), Value(0));
}

TEST_F(LookupComboTest, ValueSelectsByKey)
{
    m_combo->setValue(Value(756));
    EXPECT_EQ(m_combo->Text(), QStringLiteral("SVIZZERA"));
    EXPECT_EQ(m_combo->Value(), Value(756));
    for (const Value &none : {Value(0), Value(-3), Value(999)}) {
        // Each round starts from a real selection, so that every one of the three values has
        // something to clear: zero, a negative key and a key missing from the list.
        m_combo->setValue(Value(756));
        m_combo->setValue(none);
        EXPECT_EQ(m_combo->ListIndex(), -1);
        EXPECT_EQ(m_combo->Text(), QString());
    }
}

struct TypedCase
{
    const char *name;
    int matchEntry;
    const char *typed;
    bool accepted;
    // Left empty in the refused cases, where the typed text is compared instead.
    const char *selected; // when accepted
};

void PrintTo(const TypedCase &c, std::ostream *os)
{
    *os << c.name;
}

class LookupTypedTest : public LookupComboTest, public ::testing::WithParamInterface<TypedCase>
{};

TEST_P(LookupTypedTest, TypedTextAgainstTheList)
{
    const TypedCase &c = GetParam();
    // Replaces the value given in SetUp, before the focus enters.
    m_combo->setMatchEntry(c.matchEntry);
    enter();
    // The answer is queued beforehand because the message box opens while the field is being left,
    // inside typeAndLeave.
    if (!c.accepted)
        m_boxes.answer(answer::Ok);
    typeAndLeave(QString::fromUtf8(c.typed));
    EXPECT_EQ(stillThere(), !c.accepted);
    if (c.accepted) {
        EXPECT_EQ(m_combo->Text(), QString::fromUtf8(c.selected));
        EXPECT_EQ(m_boxes.count(), 0);
    } else {
        ASSERT_EQ(m_boxes.count(), 1);
        EXPECT_EQ(m_boxes.last().text, QString::fromUtf8(kNotInList));
        EXPECT_EQ(m_boxes.last().style, 64);
        // A refused text selects nothing, and it is not wiped either, so the user can correct it.
        EXPECT_EQ(m_combo->ListIndex(), -1);
        EXPECT_EQ(m_combo->Text(), QString::fromUtf8(c.typed)); // the typed text stays
    }
}

// The list reads FRANCIA, GERMANIA, SVIZZERA. "gf" sorts after GERMANIA and before SVIZZERA, so
// the search meets a greater entry, while "zz" sorts after all three. The accepted cases also show
// that upper and lower case count as equal and that blanks around the text are ignored.
INSTANTIATE_TEST_SUITE_P(Table, LookupTypedTest,
                         ::testing::Values(TypedCase{"prefix", 1, "ger", true, "GERMANIA"},
                                           TypedCase{"prefixStopsAtAGreaterItem", 1, "gf", false, ""},
                                           TypedCase{"afterTheWholeList", 1, "zz", false, ""},
                                           TypedCase{"wholeTextRefusesAPrefix", 0, "ger", false, ""},
                                           TypedCase{"wholeText", 0, "germania", true, "GERMANIA"},
                                           TypedCase{"blanksAround", 0, " francia ", true, "FRANCIA"}),
                         [](const ::testing::TestParamInfo<TypedCase> &i) {
                             // GoogleTest builds the test's name from this text, so the name of a
                             // new row must be unique and made of letters and digits.
                             return std::string(i.param.name);
                         });

TEST_F(LookupComboTest, ModificatoTellsWhetherTheSelectionChangedSinceTheFocusEntered)
{
    enter();
    typeAndLeave(QStringLiteral("ger"));
    // Going from no selection to GERMANIA is a change. In the second visit the same country is
    // typed over itself, so the text was edited but the selection ends as it began.
    EXPECT_EQ(m_modified, QList<bool>{true});
    enter(); // GERMANIA selected
    typeAndLeave(QStringLiteral("germania"));
    EXPECT_EQ(m_modified, (QList<bool>{true, false}));
}

TEST_F(LookupComboTest, RequiredOneRefusesOnceInTheControlsLife)
{
    m_combo->Required = 1;
    enter();
    // Only one answer is queued, for the single warning expected.
    m_boxes.answer(answer::Ok);
    typeAndLeave(QStringLiteral("   ")); // blanks only count as empty
    EXPECT_TRUE(stillThere());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.last().text, QStringLiteral("Attenzione, campo richiesto!"));
    // The second Tab leaves the field although it is still empty.
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_FALSE(stillThere());
    // a new record loaded: still no second warning
    m_combo->setValue(Value(250));
    // Selecting a country and clearing it again must not bring the warning back.
    m_combo->setValue(Value(0));
    enter();
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_FALSE(stillThere());
    EXPECT_EQ(m_boxes.count(), 1);
}

TEST_F(LookupComboTest, RequiredTwoRefusesEveryTime)
{
    m_combo->Required = 2;
    m_combo->MsgRequired = QStringLiteral("Attenzione, Paese estero richiesto.");
    enter();
    for (int i = 0; i < 2; ++i) {
        // Each Tab opens a box of its own, so each round queues its own answer. The focus never
        // leaves the combo, which is why enter() is called once.
        m_boxes.answer(answer::Ok);
        typeKeys(QStringLiteral("{TAB}"));
        EXPECT_TRUE(stillThere());
    }
    ASSERT_EQ(m_boxes.count(), 2);
    EXPECT_EQ(m_boxes.last().text, QStringLiteral("Attenzione, Paese estero richiesto."));
}

TEST_F(LookupComboTest, EmptyListClearsWhatWasTypedAndAccepts)
{
    // With no entries there is nothing to match, so the typed text is dropped and the leaving
    // accepted without a message; no answer is queued for one.
    m_combo->Clear();
    enter();
    typeAndLeave(QStringLiteral("abc"));
    EXPECT_FALSE(stillThere());
    EXPECT_EQ(m_combo->Text(), QString());
}

TEST_F(LookupComboTest, RefreshWithoutQueryKeepsTheListAndNullTextsAreSkipped)
{
    m_combo->sqlString.clear();
    m_combo->Refresh();
    EXPECT_EQ(m_combo->Count(), 3);
    // The row with the NULL text is left out. The count of 1 also shows that a query that does run
    // replaces the three countries instead of adding to them.
    m_combo->sqlString = QStringLiteral("SELECT 1, NULL UNION ALL SELECT 2, 'B' ORDER BY 1");
    m_combo->Refresh();
    ASSERT_EQ(m_combo->Count(), 1);
    EXPECT_EQ(m_combo->getText(Value(2)), QStringLiteral("B"));
}

TEST_F(LookupComboTest, EnterRaisesKeyPressThenMovesOn)
{
    QList<int> pressed;
    // KeyPress hands over the code of each character typed; 13 is Enter.
    QObject::connect(m_combo, &slxCombo::KeyPress, [&](int &k) { pressed.append(k); });
    enter();
    // Enter leaves the field the way Tab does, so the beginning "ger" is completed to GERMANIA on
    // the way out.
    typeKeys(QStringLiteral("ger{ENTER}"));
    EXPECT_EQ(pressed, (QList<int>{'g', 'e', 'r', 13}));
    EXPECT_FALSE(stillThere());
    EXPECT_EQ(m_combo->Text(), QStringLiteral("GERMANIA"));
}

// A line break within the text becomes a blank (the one-line field takes no line break); it and what
// Windows-1252 cannot hold are said.
TEST_F(LookupComboTest, PastedTextLosesLineBreaksAndWhatWindows1252CannotHold)
{
    enter();
    // The Greek letter has no place in Windows-1252 and is dropped, while the pair \r\n becomes a
    // single blank, not two: the field ends up with "ger mania".
    QApplication::clipboard()->setText(QStringLiteral("ger\u03A9\r\nmania"));
    m_boxes.answer(answer::Ok);
    typeKeys(QStringLiteral("^v"));
    EXPECT_EQ(m_combo->Text(), QStringLiteral("ger mania"));
    EXPECT_EQ(m_boxes.last().text,
              QStringLiteral("Attenzione, il testo incollato è stato adattato al campo:\r"
                             "sostituiti da uno spazio: (a capo)\r"
                             "caratteri non ammessi, tolti: \u03A9"));
}

TEST(LookupComboItems, AddItemKeepsTextOrderInBothKeyModes)
{
    // These combos have no form and no database; their entries come from AddItem alone.
    slxCombo numeric;
    numeric.AddItem(QStringLiteral("B"), Value(2));
    numeric.AddItem(QStringLiteral("A"), Value(1));
    // The second "B" lands after the first, so entries with equal texts keep the order in which
    // they were added: keys 1, 2, 3 from top to bottom.
    numeric.AddItem(QStringLiteral("B"), Value(3));
    ASSERT_EQ(numeric.Count(), 3);
    EXPECT_EQ(numeric.List(0), QStringLiteral("A"));
    EXPECT_EQ(numeric.List(2), QStringLiteral("B"));
    EXPECT_EQ(numeric.getText(Value(3)), QStringLiteral("B"));
    numeric.setListIndex(2);
    EXPECT_EQ(numeric.Value(), Value(3));

    slxCombo text;
    // The kind of key is chosen before the first entry is added.
    text.setKeyString(true);
    EXPECT_TRUE(text.Value().isNull());
    text.AddItem(QStringLiteral("B"), Value(QStringLiteral("x")));
    text.AddItem(QStringLiteral("A"), Value(QStringLiteral("y")));
    text.AddItem(QStringLiteral("B"), Value(QStringLiteral("z")));
    text.setListIndex(0);
    EXPECT_EQ(text.Value(), Value(QStringLiteral("y")));
    text.setValue(Value(QStringLiteral("Z")));
    // The key was added as "z" and is found as "Z": text keys are compared without regard to case.
    EXPECT_EQ(text.ListIndex(), 2);
    EXPECT_EQ(text.getText(Value(QStringLiteral("X"))), QStringLiteral("B"));
    text.setValue(Value::null());
    EXPECT_EQ(text.ListIndex(), -1);
}

// ---------------------------------------------------------------------------------------------
// Kilogram/tonne picker

TEST(UnitPicker, ValueAndTexts)
{
    comboKgt k;
    EXPECT_EQ(k.Value(), 1);
    EXPECT_EQ(k.Text(), QStringLiteral("Kg"));
    k.setValue(Value(2));
    EXPECT_EQ(k.Value(), 2);
    EXPECT_EQ(k.Text(), QStringLiteral("t"));
    for (const Value &v : {Value(1), Value(0), Value(3), Value::null(), Value(QStringLiteral("abc"))}) {
        // Set back to tonnes each time, so that the return to 1 is seen for every value, the null
        // and the text included.
        k.setValue(Value(2));
        k.setValue(v);
        EXPECT_EQ(k.Value(), 1);
    }
    EXPECT_EQ(k.Text4Value(Value(1)), QStringLiteral("Kg"));
    EXPECT_EQ(k.Text4Value(Value(2)), QStringLiteral("t"));
    // The conversions are stricter than setValue: a number outside 1 and 2 gives an empty text
    // instead of "Kg", and a unit written in the wrong case gives 0.
    EXPECT_EQ(k.Text4Value(Value(0)), QString());
    EXPECT_EQ(k.Text4Value(Value(3)), QString());
    EXPECT_EQ(k.Value4Text(QStringLiteral("t")), 2);
    EXPECT_EQ(k.Value4Text(QStringLiteral("Kg")), 1);
    EXPECT_EQ(k.Value4Text(QStringLiteral("kg")), 0);
    EXPECT_EQ(k.Value4Text(QStringLiteral("T")), 0);
}

// The second picker is only there to receive the focus when the first is left.
class UnitPickerTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        m_unit = add<comboKgt>(10, 10, 60, 22);
        m_next = add<comboKgt>(10, 40, 60, 22);
        showForm();
    }
    comboKgt *m_unit = nullptr;
    comboKgt *m_next = nullptr;
};

TEST_F(UnitPickerTest, ChangedAgainstTheUnitAtFocus)
{
    focusOn(m_unit);
    EXPECT_FALSE(m_unit->Changed());
    typeKeys(QStringLiteral("{DOWN}"));
    EXPECT_EQ(m_unit->Value(), 2);
    EXPECT_TRUE(m_unit->Changed());
    // Going back to the first unit undoes the change: Changed() compares with the unit held when
    // the focus came, and does not note that a key was pressed.
    typeKeys(QStringLiteral("{UP}"));
    EXPECT_FALSE(m_unit->Changed());
}

TEST_F(UnitPickerTest, UnitPickedFromTheOpenListIsAChange)
{
    focusOn(m_unit);
    m_unit->innerList()->showPopup();
    QAbstractItemView *list = m_unit->innerList()->view();
    ASSERT_TRUE(QTest::qWaitFor([list]() { return list->isVisible(); }, 2000));
    // The keys go to the open list itself, not to the picker.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([list]() { return !list->isVisible(); }, 2000));
    settle();
    EXPECT_EQ(m_unit->Value(), 2);
    // Opening and closing the list must not reset the unit that Changed() compares with.
    EXPECT_TRUE(m_unit->Changed());
}

TEST_F(UnitPickerTest, EnterRaisesKeyPressThenMovesOn)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        m_unit->setLocked(locked);
        QList<int> pressed;
        // The connection is kept so it can be cut at the end of the round: the handler holds a
        // reference to `pressed`, which ends with the loop body.
        const auto c = QObject::connect(m_unit, &comboKgt::KeyPress, [&](int &k) { pressed.append(k); });
        focusOn(m_unit);
        typeKeys(QStringLiteral("{ENTER}"));
        EXPECT_EQ(pressed, QList<int>{13});
        EXPECT_TRUE(hasFocusWithin(m_next));
        QObject::disconnect(c);
    }
}

TEST_F(UnitPickerTest, LockedPickerRaisesKeyPressButKeepsItsUnit)
{
    m_unit->setLocked(true);
    QList<int> pressed;
    QObject::connect(m_unit, &comboKgt::KeyPress, [&](int &k) { pressed.append(k); });
    focusOn(m_unit);
    // Tries both ways of changing the unit, by letter and by arrow. Only the letter is a
    // character, so only it raises KeyPress.
    typeKeys(QStringLiteral("t{DOWN}"));
    EXPECT_EQ(pressed, QList<int>{'t'});
    EXPECT_EQ(m_unit->Value(), 1);
    EXPECT_FALSE(m_unit->Changed());
    EXPECT_TRUE(hasFocusWithin(m_unit));
}

TEST_F(UnitPickerTest, KeyPressHandlerDecidesWhatTheListReceives)
{
    // The handler gets the code by reference and may replace it: "x" is typed, the list receives
    // "t" and selects tonnes.
    QObject::connect(m_unit, &comboKgt::KeyPress, [](int &k) {
        if (k == 'x')
            k = 't';
    });
    focusOn(m_unit);
    typeKeys(QStringLiteral("x"));
    EXPECT_EQ(m_unit->Value(), 2);
}

TEST_F(UnitPickerTest, ValidateSeesTheChange)
{
    QList<bool> seen;
    // Changed() is read inside the handler, so the value is the one seen while the field is being
    // left. The handler does not touch its argument, and the focus moves on.
    QObject::connect(m_unit, &comboKgt::Validate, [&](bool &) { seen.append(m_unit->Changed()); });
    focusOn(m_unit);
    typeKeys(QStringLiteral("{DOWN}{TAB}"));
    EXPECT_EQ(seen, QList<bool>{true});
    EXPECT_TRUE(hasFocusWithin(m_next));
}

} // namespace
