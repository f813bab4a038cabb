/*
 * Exercises the tax code check, the message box helpers, the save and delete questions and the
 * waste code rules. Where a box may appear, a test queues the answer in m_boxes, calls the helper,
 * then reads back how many boxes came up and their text, title and style. One test takes the
 * scripted responder away to read a real QMessageBox from a timer. The tests share the globals
 * vek, chiusuraInCorso and livelloFiltroRifiuto, so the fixture builds the first before each test
 * and resets the three after it.
 */
#include "AppHarness.h"
#include "CodFisc.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "Lookups.h"
#include "vekClass.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A settings object on a temporary program folder, so that message boxes carry their title.
class HelpersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the object is built, so that whatever the constructor takes from the program
        // folder comes from the temporary one.
        vekClass::setProgramFolderForTests(m_dir.path());
        vek = new vekClass;
    }
    void TearDown() override
    {
        vek->rilasciaSenzaScrivere();
        delete vek;
        vek = nullptr;
        vekClass::setProgramFolderForTests(QString());
        // Tests below set these two globals directly; left at 2 or 4 they would change what the
        // next test sees.
        chiusuraInCorso = 0;
        livelloFiltroRifiuto = 0;
    }
    // A member, so the folder outlives TearDown and is removed only when the fixture itself is
    // destroyed.
    QTemporaryDir m_dir;
    ScriptedMessageBoxes m_boxes;
};

struct CodFiscCase
{
    const char *code;
    bool allowEmpty;
    bool lenient;
    int answer;       // queued answer, 0 = no box expected
    const char *text; // start of the expected box text
    int style;
    bool expected;
};

// WithParamInterface adds the row to HelpersTest, so each code runs with a fresh vek and an empty
// queue of boxes.
class CodFiscTest : public HelpersTest, public ::testing::WithParamInterface<CodFiscCase>
{};

TEST_P(CodFiscTest, AcceptsRefusesOrAsks)
{
    const CodFiscCase &c = GetParam();
    // The text decides whether a box is expected. A row with a text and answer 0 expects a box
    // that merely informs, and 1 is queued to close it; 6 accepts and 7 refuses where the box
    // asks.
    if (c.answer)
        m_boxes.answer(c.answer);
    else if (c.text)
        m_boxes.answer(1);
    EXPECT_EQ(checkCodFisc(Value(QString::fromUtf8(c.code)), c.allowEmpty, c.lenient), c.expected) << c.code;
    if (c.text) {
        // An assertion that stops the test, since last() below needs a box to read.
        ASSERT_EQ(m_boxes.count(), 1) << c.code;
        EXPECT_TRUE(m_boxes.last().text.startsWith(QString::fromUtf8(c.text)))
            << m_boxes.last().text.toStdString();
        EXPECT_EQ(m_boxes.last().style, c.style);
        EXPECT_EQ(m_boxes.last().title, QStringLiteral("Vek 2015"));
    } else {
        EXPECT_EQ(m_boxes.count(), 0) << c.code;
    }
}

const char *kRequired = "Attenzione, campo codice fiscale richiesto!";
const char *kForm = "Attenzione, campo codice fiscale formalmente errato!";
const char *kFormConfirm = "Attenzione, codice fiscale formalmente errato,\rconfermi codice digiato?";
const char *kCheck = "Attenzione, codice fiscale errato,\rconfermi codice digiato?";

// The check character of AAAAAA00A00A000 shows the sum: its eight odd places hold A or 0, worth 1
// each, its even places are worth 0, and 8 counted from A = 0 gives I, so the same code ending in
// J is wrong. The lenient flag lets a wrong check character pass without a box, and turns the
// refusal of a malformed code into a question.
INSTANTIATE_TEST_SUITE_P(
    Codes, CodFiscTest,
    ::testing::Values(CodFiscCase{"", false, false, 0, kRequired, 16, false},
                      CodFiscCase{"   ", true, false, 0, nullptr, 0, true},
                      CodFiscCase{"RSSMRA80A01H501U", false, false, 0, nullptr, 0, true},
                      CodFiscCase{" rssmra80a01h501u ", false, false, 0, nullptr, 0, true},
                      CodFiscCase{"AAAAAA00A00A000I", false, false, 0, nullptr, 0, true},
                      CodFiscCase{"AAAAAA00A00A000J", false, false, 6, kCheck, 36, true},
                      CodFiscCase{"AAAAAA00A00A000J", false, false, 7, kCheck, 36, false},
                      CodFiscCase{"AAAAAA00A00A000J", false, true, 0, nullptr, 0, true},
                      CodFiscCase{"00000000000", false, false, 0, nullptr, 0, true},
                      CodFiscCase{"01234567897", false, false, 0, nullptr, 0, true},
                      CodFiscCase{"01234567890", false, false, 7, kCheck, 36, false},
                      CodFiscCase{"RSSMRAA0A01H501U", false, false, 0, kForm, 16,
                                  false}, // a letter in position 7 that stands for no digit
                      CodFiscCase{"RSSMRAA0A01H501U", false, true, 6, kFormConfirm, 36, true},
                      // substitute letters in digit places, check character on the code as written
                      CodFiscCase{"RSSMRA80A01H50MM", false, false, 0, nullptr, 0, true},
                      CodFiscCase{"rssmrausalmhrlmk", false, false, 0, nullptr, 0, true},
                      CodFiscCase{"RSSMRA80A01H50MU", false, false, 7, kCheck, 36, false},
                      CodFiscCase{"RSSMRAW0A01H501U", false, false, 0, kForm, 16, false},
                      // judged character by character: no letter turns into two, none into an
                      // ASCII letter, and blanks alone are trimmed
                      CodFiscCase{"RSSMRA80A01H50ß", false, false, 0, kForm, 16, false},
                      CodFiscCase{"RSSMRA80A01H501\u0131", false, false, 0, kForm, 16, false},
                      CodFiscCase{"\tRSSMRA80A01H501U", false, false, 0, kForm, 16, false},
                      CodFiscCase{"0123456789", false, false, 0, kForm, 16, false},
                      CodFiscCase{"RSSMRA80A01H501UX", false, true, 7, kFormConfirm, 36, false},
                      CodFiscCase{"RSSMRÀ80A01H501U", false, false, 0, kForm, 16, false},
                      CodFiscCase{"RSSMRA80 01H501U", false, false, 0, kForm, 16, false}));

// The argument is the code without its check character: 15 characters for a person, 10 digits for
// the numeric form. Any other length gives a null QChar.
TEST(CodFiscCheckChar, FollowsThePublishedRules)
{
    EXPECT_EQ(codFiscCheckChar(QStringLiteral("BNCLRA70A41F205")), QChar(u'E'));
    EXPECT_EQ(codFiscCheckChar(QStringLiteral("bnclra70a41f205")), QChar(u'E'));
    // Substitute letters weigh as the letters they are, not as the digits they replace: the odd
    // places add up to 89 and the even ones to 77, and 166 modulo 26 is 10, which is K.
    EXPECT_EQ(codFiscCheckChar(QStringLiteral("RSSMRAUSALMHRLM")), QChar(u'K'));
    // Digits in odd places add up to 25; those in even places are doubled, less 9 when above 9,
    // and give 4 + 8 + 3 + 7 + 0 = 22. The total 47 needs 3 to reach the next ten.
    EXPECT_EQ(codFiscCheckChar(QStringLiteral("1234567890")), QChar(u'3'));
    // characters the rule cannot weigh give no check character, and are never read as an index
    for (const char *code : {"BNCLRA70A41F20!", "BNCLRA70A41F20\xC3\xA0", "12345678x0", "BNCLRA70A41F20"})
        EXPECT_TRUE(codFiscCheckChar(QString::fromUtf8(code)).isNull()) << code;
}

TEST_F(HelpersTest, MsgErroreTitles)
{
    m_boxes.answer(1);
    m_boxes.answer(1);
    m_boxes.answer(1);
    msgErrore(QString(), AppError(5, QStringLiteral("Chiamata non valida"), QStringLiteral("Vek")));
    msgErrore(QStringLiteral("Connessione database VEK"),
              AppError(255, QStringLiteral("x"), QStringLiteral("s")));
    // As a qint32 this code is negative, yet the title must show its eight hexadecimal digits.
    // With a title given, the code follows it in brackets, 255 as FF; without one, the title is
    // made from the code alone.
    msgErrore(QString(), AppError(qint32(0x80004005), QStringLiteral("d"), QStringLiteral("SQLite")));
    ASSERT_EQ(m_boxes.count(), 3);
    EXPECT_EQ(m_boxes.boxes()[0].title, QStringLiteral("Errore codice: 5"));
    EXPECT_EQ(m_boxes.boxes()[0].text, QStringLiteral("Chiamata non valida\rVek"));
    EXPECT_EQ(m_boxes.boxes()[0].style, 16);
    EXPECT_EQ(m_boxes.boxes()[1].title, QStringLiteral("Connessione database VEK (FF)"));
    EXPECT_EQ(m_boxes.boxes()[2].title, QStringLiteral("Errore codice: 80004005"));
}

// The real box shows every character of its text: a carriage return is a line break, a tab, a NUL
// or another control character (from a file read or a text pasted) is named in its place instead of
// moving, hiding or cutting what follows, and a "<" is shown as it is, never read as markup.
TEST_F(HelpersTest, TheBoxShowsEveryCharacterOfItsText)
{
    struct Caso
    {
        QString testo, mostrato;
    };
    const Caso casi[] = {
        {QStringLiteral("Impossibile trovare il file '/dati/archivio\tvecchio.db'.\rVek"),
         QStringLiteral("Impossibile trovare il file '/dati/archivio<TAB>vecchio.db'.\nVek")},
        {QStringLiteral("Ditta \"ACME") + QChar(0) + QStringLiteral("SRL\" non trovata."),
         QStringLiteral("Ditta \"ACME<NUL>SRL\" non trovata.")},
        {QStringLiteral("Nome \"A\x1B[1mB\x7F\"\r\nfine"),
         QStringLiteral("Nome \"A<0x1B>[1mB<0x7F>\"\nfine")},
        {QStringLiteral("Ditta \"<b>ROSSI</b>\""), QStringLiteral("Ditta \"<b>ROSSI</b>\"")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.mostrato.toStdString());
        // Without a responder msgInfo opens the real box and blocks in its event loop, so the text
        // has to be read from inside that loop by the timer.
        MessageBoxes::setResponder(nullptr);
        QString letto;
        bool chiaro = false;
        QTimer lettore;
        lettore.setInterval(20);
        QObject::connect(&lettore, &QTimer::timeout, [&]() {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The timer may fire before the box is on screen; the next tick, 20 ms later, tries
            // again.
            if (!box || !box->isVisible())
                return;
            letto = box->text();
            chiaro = box->textFormat() == Qt::PlainText;
            // Closing the box is what lets msgInfo return; without it the test would hang here.
            box->done(0);
        });
        lettore.start();
        msgInfo(c.testo);
        lettore.stop();
        MessageBoxes::setResponder(&m_boxes);
        EXPECT_EQ(letto, c.mostrato);
        EXPECT_TRUE(chiaro);
        // what a scripted answer sees is what the user reads, the line breaks as given
        m_boxes.answer(1);
        msgInfo(c.testo);
        QString atteso = c.mostrato;
        // The real box shows each break as a newline, while the scripted one keeps what was given.
        // So the newline in the expected text goes back to "\r\n" or to a lone "\r", whichever the
        // input had; texts without a break are compared unchanged.
        if (c.testo.contains(u'\r'))
            atteso = c.testo.contains(QStringLiteral("\r\n")) ? atteso.replace(u'\n', QStringLiteral("\r\n"))
                                                              : atteso.replace(u'\n', u'\r');
        EXPECT_EQ(m_boxes.last().text, atteso);
    }
}

TEST_F(HelpersTest, MsgInfoAnswersTrueWhateverTheBox)
{
    // Even 0, an answer that stands for no choice in these tests, must not turn the result into
    // false.
    m_boxes.answer(0);
    EXPECT_TRUE(msgInfo(QStringLiteral("Attenzione, prova.")));
    EXPECT_EQ(m_boxes.last().style, 64);
    EXPECT_EQ(m_boxes.last().title, QStringLiteral("Vek 2015"));
}

TEST_F(HelpersTest, ConfermaEliminaAsksWithNoAsDefault)
{
    m_boxes.answer(7);
    EXPECT_FALSE(confermaElimina(QStringLiteral("modulo corrente,")));
    // The caller's words bring their own comma; the helper adds only the verb before them and the
    // question after.
    EXPECT_EQ(m_boxes.last().text, QStringLiteral("Elimino modulo corrente,\rsei sicuro?"));
    EXPECT_EQ(m_boxes.last().style, 292);
    EXPECT_EQ(ScriptedMessageBoxes::defaultAnswer(292), 7); // Enter at once answers No
    m_boxes.answer(6);
    EXPECT_TRUE(confermaElimina(QStringLiteral("scheda RIF e relativi moduli,")));
}

// chiediSalva: asks only for the user's or the program's own close of a modified window, outside a
// mass closing.
TEST_F(HelpersTest, ChiediSalvaMatrix)
{
    const QString prompt = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");
    for (int reason = 0; reason <= 5; ++reason) {
        for (qint16 closing : {qint16(0), qint16(2)}) {
            for (bool modified : {false, true}) {
                chiusuraInCorso = closing;
                // Reason and closing are added together: reason 1 with closing 0 gives 1 and asks,
                // reason 0 with closing 2 gives 2 and stays silent. Of the 24 combinations only
                // two ask, reasons 0 and 1 of a modified window with closing 0.
                const bool asks = reason + closing < 2 && modified;
                // Answers 7 and 2 both return false, and only cancel tells them apart, so a caller
                // must look at both results. Where no box is due the answer plays no part, and one
                // pass is enough.
                for (int a : {6, 7, 2}) {
                    m_boxes.clear();
                    if (asks)
                        m_boxes.answer(a);
                    bool cancel = false;
                    const bool save = chiediSalva(cancel, reason, modified, prompt);
                    SCOPED_TRACE(testing::Message() << "reason " << reason << " closing " << closing
                                                    << " modified " << modified << " answer " << a);
                    EXPECT_EQ(m_boxes.count(), asks ? 1 : 0);
                    EXPECT_EQ(save, asks && a == 6);
                    EXPECT_EQ(cancel, asks && a == 2);
                    if (asks) {
                        EXPECT_EQ(m_boxes.last().style, 35);
                        EXPECT_EQ(m_boxes.last().text, prompt);
                    }
                    if (!asks)
                        break;
                }
            }
        }
    }
}

TEST_F(HelpersTest, ChiediSalvaModificheAsksOnlyWhenModified)
{
    bool cancel = false;
    EXPECT_FALSE(chiediSalvaModifiche(cancel, false, QStringLiteral("x")));
    EXPECT_EQ(m_boxes.count(), 0);
    m_boxes.answer(2);
    EXPECT_FALSE(chiediSalvaModifiche(cancel, true, QStringLiteral("x")));
    EXPECT_TRUE(cancel);
    m_boxes.answer(6);
    // Set back by hand, because the previous call left it true and the check below must show that
    // answer 6 does not raise it.
    cancel = false;
    EXPECT_TRUE(chiediSalvaModifiche(cancel, true, QStringLiteral("x")));
    EXPECT_FALSE(cancel);
}

struct CodeCase
{
    const char *code;
    bool imballaggio, compatibile, raee;
};

// Needs no HelpersTest: the three functions are judged on the code alone, with no settings object
// and no boxes.
class ClassifierTest : public ::testing::TestWithParam<CodeCase>
{};

TEST_P(ClassifierTest, ClassifiesWasteCodes)
{
    const CodeCase &c = GetParam();
    const QString code = QString::fromLatin1(c.code);
    EXPECT_EQ(isImballaggio(code), c.imballaggio) << c.code;
    EXPECT_EQ(compatibileImballaggi(code), c.compatibile) << c.code;
    EXPECT_EQ(isRaee(code), c.raee) << c.code;
}

// The rows sit on the edges of the ranges: 150109 is still packaging and 150110 is not, 160216 is
// the last of its run and 160217 falls outside. The answers are independent, as 200135 is both
// compatible and raee, and the five-digit 15010 is compatible without being packaging.
INSTANTIATE_TEST_SUITE_P(
    Codes, ClassifierTest,
    ::testing::Values(CodeCase{"150101", true, true, false}, CodeCase{"150109", true, true, false},
                      CodeCase{"150110", false, true, false}, CodeCase{"15010", false, true, false},
                      CodeCase{"160210", false, false, true}, CodeCase{"160216", false, false, true},
                      CodeCase{"160217", false, false, false}, CodeCase{"200135", false, true, true},
                      CodeCase{"200121", false, true, true}, CodeCase{"200122", false, true, false},
                      CodeCase{"170101", false, true, false}, CodeCase{"190101", false, true, false},
                      CodeCase{"161001", false, false, false}));

TEST_F(HelpersTest, WasteCodeSelectionLevels)
{
    struct L
    {
        int level;
        bool chapter, subChapter, entry;
    };
    // Each level opens one more layer: 0 takes full entries such as 150101, 2 adds codes ending in
    // 00 such as 150100, 4 adds whole chapters such as 150000.
    for (const L &l : {L{0, false, false, true}, L{2, false, true, true}, L{4, true, true, true}}) {
        livelloFiltroRifiuto = l.level;
        EXPECT_EQ(rifiutoSelezionabile(QStringLiteral("150000"), true), l.chapter) << l.level;
        EXPECT_EQ(rifiutoSelezionabile(QStringLiteral("150100"), true), l.subChapter) << l.level;
        EXPECT_EQ(rifiutoSelezionabile(QStringLiteral("150101"), true), l.entry) << l.level;
    }
    EXPECT_EQ(m_boxes.count(), 0); // silent
    // The loop ends at level 4, where 150100 may be chosen; the refusal below needs level 0.
    livelloFiltroRifiuto = 0;
    m_boxes.answer(1);
    EXPECT_FALSE(rifiutoSelezionabile(QStringLiteral("150100"), false));
    EXPECT_EQ(m_boxes.last().text, QStringLiteral("Attenzione, codice rifiuto non selezionabile: 150100"));
    EXPECT_EQ(m_boxes.last().style, 64);
}

} // namespace
