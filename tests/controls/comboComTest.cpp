// The municipality picker on the fixture database: loading by ISTAT codes, typed names with one,
// several or no match, names with an apostrophe and a blank, a missing postcode, Required.
#include "ControlsTestSupport.h"
#include "DbFixture.h"
#include "FocusValidator.h"
#include "comboCom.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

namespace {

class MunicipalityTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        m_form = new QWidget;
        m_form->resize(400, 200);
        // the next field first: it takes the focus when the window opens
        m_next = new comboCom(m_form);
        m_next->setConnection(&db->vekCnn);
        m_next->setGeometry(10, 50, 220, 24);
        m_com = new comboCom(m_form);
        m_com->setConnection(&db->vekCnn);
        m_com->setGeometry(10, 10, 220, 24);
        QObject::connect(m_com, &comboCom::Validate, m_com, [this](bool &cancel) {
            bool mod = false;
            cancel = !m_com->Match(mod);
            m_results.append(cancel ? QStringLiteral("refused")
                             : mod  ? QStringLiteral("changed")
                                    : QStringLiteral("same"));
        });
        m_form->show();
        QApplication::setActiveWindow(m_form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
    }
    void TearDown() override
    {
        delete m_form;
        settle();
        DbFixture::TearDown();
    }
    // The focus comes to the picker from the next field.
    void enter()
    {
        m_next->setFocus(Qt::TabFocusReason);
        settle();
        m_com->setFocus(Qt::TabFocusReason);
        settle();
    }
    void typeAndLeave(const QString &text)
    {
        m_com->innerList()->lineEdit()->selectAll();
        typeKeys(text);
        typeKeys(QStringLiteral("{TAB}"));
    }
    bool stillThere() const { return m_com->isAncestorOf(QApplication::focusWidget()); }
    bool listOpen() const { return m_com->innerList()->view()->isVisible(); }
    // Closes the open list with Esc, as the user does, and waits for the focus to come back.
    void closeList()
    {
        QTest::keyClick(m_com->innerList()->view(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([this]() { return !listOpen(); }, 2000));
        // the offscreen platform hands the activation back late: the window manager's part
        QTest::qWait(50);
        QApplication::setActiveWindow(m_form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
        if (!stillThere())
            m_com->innerList()->setFocus(Qt::ActiveWindowFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([this]() { return stillThere(); }, 2000));
    }
    void expectEmpty() const
    {
        EXPECT_EQ(m_com->Value(), Value(0));
        EXPECT_EQ(m_com->Text(), QString());
        EXPECT_EQ(m_com->cap(), QString());
        EXPECT_EQ(m_com->Sigla(), QString());
        EXPECT_EQ(m_com->Provincia(), QString());
        EXPECT_EQ(m_com->CCIAA(), 0);
        EXPECT_EQ(m_com->istatProvincia(), 0);
        EXPECT_EQ(m_com->istatComune(), 0);
    }

    QWidget *m_form = nullptr;
    comboCom *m_com = nullptr;
    comboCom *m_next = nullptr;
    QStringList m_results;
};

TEST_F(MunicipalityTest, LoadsByIstatCodes)
{
    EXPECT_EQ(m_com->letValue(Value(58), Value(91)), 58091);
    EXPECT_EQ(m_com->Value(), Value(58091));
    EXPECT_EQ(m_com->istatProvincia(), 58);
    EXPECT_EQ(m_com->istatComune(), 91);
    EXPECT_EQ(m_com->Text(), QStringLiteral("Roma"));
    EXPECT_EQ(m_com->cap(), QStringLiteral("00100"));
    EXPECT_EQ(m_com->Sigla(), QStringLiteral("RM"));
    EXPECT_EQ(m_com->Provincia(), QStringLiteral("Roma"));
    EXPECT_EQ(m_com->CCIAA(), 58);
    // writing the value loads the same
    m_com->setValue(Value(15146));
    EXPECT_EQ(m_com->Text(), QStringLiteral("Milano"));
    m_com->setValue(Value(58091));
    EXPECT_EQ(m_com->Sigla(), QStringLiteral("RM"));
}

TEST_F(MunicipalityTest, LoadingNothingEmptiesThePicker)
{
    const QList<std::pair<Value, Value>> pairs = {{Value(0), Value(0)},
                                                  {Value::null(), Value(91)},
                                                  {Value(58), Value(999)},
                                                  {Value(QStringLiteral("x")), Value(1)}};
    for (const auto &p : pairs) {
        m_com->letValue(Value(58), Value(91));
        EXPECT_EQ(m_com->letValue(p.first, p.second), 0);
        expectEmpty();
    }
    m_com->setValue(Value::null());
    expectEmpty();
}

TEST_F(MunicipalityTest, MissingPostcodeReadsAsEmpty)
{
    EXPECT_EQ(m_com->letValue(Value(58), Value(116)), 58116);
    EXPECT_EQ(m_com->Text(), QStringLiteral("Villa San Giovanni in Tuscia"));
    EXPECT_EQ(m_com->cap(), QString());
    EXPECT_EQ(m_com->Sigla(), QStringLiteral("RM"));
    // and through a search
    enter();
    typeAndLeave(QStringLiteral("villa"));
    EXPECT_FALSE(stillThere());
    EXPECT_EQ(m_com->cap(), QString());
}

TEST_F(MunicipalityTest, MissingChamberReadsAsNone)
{
    db->vekCnn.execute(QStringLiteral("INSERT INTO Comuni (PrvIstat, ComIstat, ComDesc, ComCap, comCCIAA) "
                                      "VALUES (58, 200, 'Zagarolo', NULL, NULL)"));
    EXPECT_EQ(m_com->letValue(Value(58), Value(200)), 58200);
    EXPECT_EQ(m_com->CCIAA(), 0);
    EXPECT_EQ(m_com->cap(), QString());
    enter();
    typeAndLeave(QStringLiteral("zag"));
    EXPECT_FALSE(stillThere());
    EXPECT_EQ(m_com->Value(), Value(58200));
    EXPECT_EQ(m_com->CCIAA(), 0);
}

TEST_F(MunicipalityTest, TypedLettersAreUpperCaseAndAccentsCannotBeTyped)
{
    enter();
    m_com->innerList()->lineEdit()->selectAll();
    typeKeys(QStringLiteral("m\u00e8l\u03A9"));
    EXPECT_EQ(m_com->Text(), QStringLiteral("ML"));
}

TEST_F(MunicipalityTest, OneMatchIsTakenAtOnce)
{
    enter();
    typeAndLeave(QStringLiteral("mil"));
    EXPECT_FALSE(stillThere());
    EXPECT_EQ(m_results, QStringList{QStringLiteral("changed")});
    EXPECT_EQ(m_com->Value(), Value(15146));
    EXPECT_EQ(m_com->Text(), QStringLiteral("Milano"));
    EXPECT_EQ(m_com->Sigla(), QStringLiteral("MI"));
    EXPECT_EQ(m_com->cap(), QStringLiteral("20100"));
    EXPECT_EQ(m_boxes.count(), 0);
}

TEST_F(MunicipalityTest, SeveralMatchesSelectTheFirstAndOpenTheListAfter100ms)
{
    enter();
    QElapsedTimer clock;
    clock.start();
    typeAndLeave(QStringLiteral("san"));
    EXPECT_TRUE(stillThere());
    EXPECT_EQ(m_results, QStringList{QStringLiteral("refused")});
    EXPECT_EQ(m_boxes.count(), 0); // no message
    ASSERT_EQ(m_com->innerList()->count(), 2);
    EXPECT_EQ(m_com->Text(), QStringLiteral("San Teodoro"));
    EXPECT_EQ(m_com->innerList()->itemText(1), QStringLiteral("Sant'Angelo Romano"));
    EXPECT_TRUE(m_com->dropDownPending());
    EXPECT_FALSE(listOpen());
    ASSERT_TRUE(QTest::qWaitFor([this]() { return listOpen(); }, 2000));
    EXPECT_GE(clock.elapsed(), 100);
    closeList();
    // Tab again takes the selected name
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_FALSE(stillThere());
    EXPECT_EQ(m_com->Value(), Value(104022));
    EXPECT_EQ(m_com->Sigla(), QStringLiteral("OT"));
}

// Return or Tab in the open list takes the highlighted name, closes the list and moves on, as Return
// does in the box: what is typed next goes to the next field.
class PresaDallaLista : public MunicipalityTest, public ::testing::WithParamInterface<Qt::Key>
{};

TEST_P(PresaDallaLista, TheKeyInTheOpenListTakesTheHighlightedNameAndMovesOn)
{
    enter();
    typeAndLeave(QStringLiteral("san"));
    ASSERT_TRUE(QTest::qWaitFor([this]() { return listOpen(); }, 2000));
    QTest::keyClick(m_com->innerList()->view(), Qt::Key_Down);
    QTest::keyClick(m_com->innerList()->view(), GetParam());
    ASSERT_TRUE(QTest::qWaitFor([this]() { return !listOpen(); }, 2000));
    EXPECT_EQ(m_com->Text(), QStringLiteral("Sant'Angelo Romano"));
    // the offscreen platform hands the activation back late: the window manager's part
    QTest::qWait(50);
    QApplication::setActiveWindow(m_form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form));
    ASSERT_TRUE(QTest::qWaitFor([this]() { return !stillThere(); }, 2000));
    EXPECT_EQ(m_com->Value(), Value(58097));
    EXPECT_EQ(m_com->cap(), QStringLiteral("00010"));
    EXPECT_EQ(m_results, (QStringList{QStringLiteral("refused"), QStringLiteral("changed")}));
}

INSTANTIATE_TEST_SUITE_P(, PresaDallaLista, ::testing::Values(Qt::Key_Return, Qt::Key_Tab),
                         [](const auto &i) { return i.param == Qt::Key_Tab ? "tab" : "invio"; });

TEST_F(MunicipalityTest, ApostropheAndBlankInTheTypedName)
{
    enter();
    typeAndLeave(QStringLiteral("sant'a"));
    EXPECT_FALSE(stillThere());
    EXPECT_EQ(m_com->Value(), Value(58097));
    EXPECT_EQ(m_com->Text(), QStringLiteral("Sant'Angelo Romano"));

    enter();
    typeAndLeave(QStringLiteral("san t"));
    EXPECT_FALSE(stillThere());
    EXPECT_EQ(m_com->Text(), QStringLiteral("San Teodoro"));
    EXPECT_EQ(m_com->CCIAA(), 91);
}

TEST_F(MunicipalityTest, NoMatchIsRefusedOnceWithItsMessage)
{
    enter();
    m_boxes.answer(answer::Ok);
    typeAndLeave(QStringLiteral("xyz"));
    EXPECT_TRUE(stillThere());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.last().text, QStringLiteral("Attenzione, Comune non trovato!"));
    EXPECT_EQ(m_boxes.last().style, 64);
    EXPECT_EQ(m_com->Text(), QStringLiteral("XYZ"));
    EXPECT_EQ(m_com->innerList()->lineEdit()->selectedText(), QStringLiteral("XYZ"));
    // the same text again: refused without a second message
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_TRUE(stillThere());
    EXPECT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_results, (QStringList{QStringLiteral("refused"), QStringLiteral("refused")}));
}

TEST_F(MunicipalityTest, RetypingANameOfTheLastSearchNeedsNoQuery)
{
    enter();
    typeAndLeave(QStringLiteral("san"));
    ASSERT_TRUE(QTest::qWaitFor([this]() { return listOpen(); }, 2000));
    closeList();
    // a name of the list, typed in full, is taken from the list: the table is gone, so a query would fail
    db->vekCnn.execute(QStringLiteral("ALTER TABLE Comuni RENAME TO ComuniAltrove"));
    typeAndLeave(QStringLiteral("sant'angelo romano"));
    EXPECT_FALSE(stillThere());
    EXPECT_EQ(m_com->Value(), Value(58097));
}

TEST_F(MunicipalityTest, LeavingALoadedMunicipalityUntouchedRunsNoQuery)
{
    m_com->letValue(Value(58), Value(91));
    db->vekCnn.execute(QStringLiteral("ALTER TABLE Comuni RENAME TO ComuniAltrove"));
    enter();
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_FALSE(stillThere());
    EXPECT_EQ(m_results, QStringList{QStringLiteral("same")});
    EXPECT_EQ(m_com->Value(), Value(58091));
}

TEST_F(MunicipalityTest, RequiredOneWarnsOnceAfterEachLoad)
{
    m_com->Required = 1;
    m_com->MsgRequired = QStringLiteral("Attenzione, campo comune richiesto.");
    enter();
    m_boxes.answer(answer::Ok);
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_TRUE(stillThere());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.last().text, QStringLiteral("Attenzione, campo comune richiesto."));
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_FALSE(stillThere());
    // the next load arms it again
    m_com->letValue(Value(0), Value(0));
    enter();
    m_boxes.answer(answer::Ok);
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_TRUE(stillThere());
    EXPECT_EQ(m_boxes.count(), 2);
}

TEST_F(MunicipalityTest, RequiredTwoWithTheDefaultMessage)
{
    m_com->Required = 2;
    m_com->letValue(Value(58), Value(91));
    enter();
    for (int i = 0; i < 2; ++i) {
        m_boxes.answer(answer::Ok);
        typeAndLeave(QStringLiteral(" "));
        EXPECT_TRUE(stillThere());
    }
    ASSERT_EQ(m_boxes.count(), 2);
    EXPECT_EQ(m_boxes.last().text, QStringLiteral("Attenzione, campo Comune richiesto!"));
}

// A name typed and left for a button that checks nothing stays, and is checked when the focus next
// moves on; a check that skips it (the form filling itself) leaves it to the move after.
TEST_F(MunicipalityTest, ANameLeftForAButtonIsCheckedAtTheNextMove)
{
    auto *button = new QPushButton(QStringLiteral("Lista"), m_form);
    button->setGeometry(250, 10, 80, 24);
    button->show();
    FocusValidator::setCausesValidation(button, false);
    bool salta = false;
    QObject::disconnect(m_com, &comboCom::Validate, nullptr, nullptr);
    QObject::connect(m_com, &comboCom::Validate, m_com, [&](bool &cancel) {
        if (salta) {
            m_results << QStringLiteral("skipped");
            return;
        }
        bool mod = false;
        cancel = !m_com->Match(mod);
        m_results << (cancel ? QStringLiteral("refused")
                      : mod  ? QStringLiteral("changed")
                             : QStringLiteral("same"));
    });
    enter();
    m_com->innerList()->lineEdit()->selectAll();
    typeKeys(QStringLiteral("rom"));
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_TRUE(button->hasFocus());
    EXPECT_TRUE(m_results.isEmpty());
    EXPECT_EQ(m_com->Text(), QStringLiteral("ROM"));
    EXPECT_EQ(m_com->Value(), Value(0));
    salta = true;
    m_next->setFocus(Qt::OtherFocusReason);
    settle();
    salta = false;
    EXPECT_EQ(m_results, QStringList{QStringLiteral("skipped")}); // its check read nothing...
    button->setFocus(Qt::OtherFocusReason);
    settle();
    m_next->setFocus(Qt::OtherFocusReason);
    settle();
    EXPECT_EQ(m_com->Value(), Value(58091)); // ... and the next one took it
    EXPECT_EQ(m_results.last(), QStringLiteral("changed"));
}

// The picker's arrow: with nothing typed it says what to do; with the beginning of a name it opens the
// list of the municipalities that begin with it; over a loaded municipality it lists those that begin
// with its name, the loaded one still chosen, so that closing the list changes nothing.
TEST_F(MunicipalityTest, TheArrowListsTheNamesThatBeginWithTheText)
{
    QComboBox *list = m_com->innerList();
    const auto freccia = [&]() {
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() - 4, list->height() / 2));
        settle();
    };
    enter();
    m_boxes.answer(answer::Ok);
    freccia();
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.last().text, QStringLiteral("Attenzione, digitare l'inizio del nome del Comune."));
    EXPECT_FALSE(listOpen());

    typeKeys(QStringLiteral("san"));
    freccia();
    ASSERT_TRUE(QTest::qWaitFor([this]() { return listOpen(); }, 2000));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(1), QStringLiteral("Sant'Angelo Romano"));
    closeList();
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_EQ(m_results, QStringList{QStringLiteral("changed")});
    EXPECT_EQ(m_com->Value(), Value(104022));

    m_com->letValue(Value(58), Value(91));
    enter();
    freccia();
    ASSERT_TRUE(QTest::qWaitFor([this]() { return listOpen(); }, 2000));
    EXPECT_EQ(m_com->Text(), QStringLiteral("Roma"));
    closeList();
    typeKeys(QStringLiteral("{TAB}"));
    EXPECT_EQ(m_results.last(), QStringLiteral("same"));
    EXPECT_EQ(m_com->Value(), Value(58091));
    EXPECT_EQ(m_boxes.count(), 1);
}

// A pasted name follows the key rules: upper case, no line break, and an accented letter (which the
// names write as a plain letter and an apostrophe) becomes its plain letter, with a word.
TEST_F(MunicipalityTest, PastedNameFollowsTheKeyRules)
{
    enter();
    m_com->innerList()->lineEdit()->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("forl\u00ec\r\n"));
    m_boxes.answer(answer::Ok);
    typeKeys(QStringLiteral("^v"));
    EXPECT_EQ(m_com->Text(), QStringLiteral("FORLI"));
    EXPECT_EQ(m_boxes.last().text,
              QStringLiteral("Attenzione, il testo incollato è stato adattato al campo:\r"
                             "lettere sostituite dalla lettera semplice: \u00ec"));
}

TEST_F(MunicipalityTest, BackStyleZeroShowsTheContainersColourUntilEntered)
{
    m_form->setProperty("BackColor", QVariant(quint32(0x00C0FFFF)));
    m_com->setBackColor(0x00FFFFFF);
    m_com->setBackStyle(0);
    const QColor container = syscolor::toColor(0x00C0FFFF);
    EXPECT_EQ(m_com->innerList()->palette().color(QPalette::Base), container);
    enter();
    EXPECT_EQ(m_com->innerList()->palette().color(QPalette::Base), QColor(Qt::white));
    m_next->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_EQ(m_com->innerList()->palette().color(QPalette::Base), container);
}

} // namespace
