// The modal pick lists through the dialog hub: what each shows, the row it preselects, what a choice
// writes into the hub, and closing without a choice.
#include "ListsHarness.h"
#include "Recordset.h"
#include "fndBar.h"
#include "listAtt.h"
#include "listDic.h"
#include "listMod.h"
#include "listRegCE.h"
#include "slxText.h"
#include "tbButton.h"
#include "TipiModulo.h"

#include <memory>

namespace {

// Opens the pick lists through the hub's show functions and checks both the dialog and what the
// hub holds afterwards. A show call returns only when its dialog has closed, so each test first
// queues a handler with the driver; the handler receives the dialog, checks it and closes it or
// chooses a row. The test then reads the return value and the hub's fields. This helper turns the
// handler's plain widget into the expected list type; it uses EXPECT because a gtest ASSERT cannot
// stand in a function that returns a value.
template <class List> List *as(QWidget *w)
{
    auto *l = dynamic_cast<List *>(w);
    EXPECT_NE(l, nullptr);
    return l;
}

// The dialog made the active window, as the desktop makes it when it shows: its keys and its
// shortcuts reach it.
void attiva(QWidget *w)
{
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// The digit in each name is the declaration's id, while the text begins with the position shown:
// declaration 3 stands in row 2 and declaration 2 in row 4. Empty cells leave bars side by side,
// as in "VIA NESSUNA 1|||MI".
const QString kSa1 = QStringLiteral("1|ACQUA D'ORO SRL|VIA DANTE 7||Milano|MI");
const QString kSa3 = QStringLiteral("2|ACQUA D'ORO SRL|VIA TUSCOLANA ||Roma|RM");
const QString kSa4 = QStringLiteral("3|BIANCHI CARTA SNC|VIA NESSUNA 1|||MI");
const QString kSa2 = QStringLiteral("4|ROSSI & FIGLI SRL|VIA APPIA 12|si|Roma|RM");

// The key is a declaration id, or -1 for last year's list. lastYear says whether a second database
// is linked, and preselected is the 1-based row expected to be current.
struct DicCase
{
    const char *name;
    qint32 key;
    const char *codice;
    bool lastYear;
    const char *caption;
    int preselected;
};

class ListDicPreselection : public ListsTest, public ::testing::WithParamInterface<DicCase>
{};

TEST_P(ListDicPreselection, PreselectsTheDeclarationOrTheFirstOfItsTaxCode)
{
    const DicCase &c = GetParam();
    start(QStringLiteral("lists"), c.lastYear ? QStringLiteral("listslastyear") : QString());
    // Filled in by the handler and compared after the call. If no dialog came up it would still be
    // 0 and match neither 3 nor 4.
    int shown = 0;
    m_driver.on(QStringLiteral("listDic"), [&](QWidget *w) {
        listDic *l = as<listDic>(w);
        EXPECT_EQ(l->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(current(l->lv()), c.preselected);
        shown = l->lv()->topLevelItemCount();
        l->tbb(1)->Click();
    });
    EXPECT_FALSE(modal->showDichiarazioni(c.key, QString::fromUtf8(c.codice)));
    EXPECT_EQ(shown, c.lastYear ? 3 : 4);
}

// In ById, id 3 leads to row 2 although row 1 has the same tax code. In ByTaxCode, id 99 does not
// exist, so the tax code decides and gives row 1. In IdOfAnotherFirm, id 2 wins with row 4 even
// though the tax code belongs to another firm. With no match at all, the first row is current.
INSTANTIATE_TEST_SUITE_P(
    Table, ListDicPreselection,
    ::testing::Values(
        // the declaration asked for wins over an earlier one of the same tax code
        DicCase{"ById", 3, "01234567897", false, "Lista delle dichiarazioni inserite", 2},
        DicCase{"ByTaxCode", 99, "01234567897", false, "Lista delle dichiarazioni inserite", 1},
        DicCase{"IdOfAnotherFirm", 2, "01234567897", false, "Lista delle dichiarazioni inserite", 4},
        // tax codes compare exactly as stored
        DicCase{"TaxCodeOtherCase", 0, "rssmra80a01h501u", false, "Lista delle dichiarazioni inserite", 1},
        DicCase{"Nothing", 0, "", false, "Lista delle dichiarazioni inserite", 1},
        DicCase{"LastYear", -1, "01234567897", true, "Lista delle dichiarazioni dell'anno precedente", 1}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(ListsTest, ListDicShowsTheDeclarationsAndHandsBackTheChosenOne)
{
    start();
    m_driver.on(QStringLiteral("listDic"), [&](QWidget *w) {
        listDic *l = as<listDic>(w);
        EXPECT_EQ(rows(l->lv()), (QStringList{kSa1, kSa3, kSa4, kSa2}));
        // Read through the header's visual order, as rows() does, because the column shown first
        // need not be column 0 of the widget.
        EXPECT_EQ(l->lv()->headerItem()->text(l->lv()->header()->logicalIndex(0)), QStringLiteral("N°"));
        EXPECT_TRUE(l->tbb(0)->Enabled());
        shot(l, QStringLiteral("listDic"));
        select(l->lv(), 4);
        l->tbb(0)->Click();
    });
    EXPECT_TRUE(modal->showDichiarazioni(1, QStringLiteral("01234567897")));
    // Row 4 is declaration 2, and its id is expected as text. The dialog was opened on declaration
    // 1, so these values can only come from the chosen row.
    EXPECT_EQ(modal->Key, Value(QStringLiteral("2")));
    EXPECT_EQ(modal->Codice, Value(QStringLiteral("RSSMRA80A01H501U")));
    EXPECT_EQ(modal->ragioneSociale, Value(QStringLiteral("ROSSI & FIGLI SRL")));
}

// A chosen declaration leaves its firm name in the hub's firm fields; the hub's firm look-up still
// answers with the registry's firm it read, not with that name.
TEST_F(ListsTest, AChosenDeclarationDoesNotRenameTheFirmOfTheHubsLookUp)
{
    start();
    // The firm is added to the registry here with an address of its own, so that the look-up's
    // answer cannot be mistaken for data of a declaration.
    db->vekCnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via) VALUES "
                                      "('04444444444', 'FONDERIA VERDI SPA', 15, 146, 'VIA DEL FORNO')"));
    // The first look-up makes the hub read the firm. The second one below asks for the same code
    // after the choice has overwritten the name, and it must give the registry's name again.
    ASSERT_TRUE(modal->getDitta(Value(QStringLiteral("04444444444"))));
    m_driver.on(QStringLiteral("listDic"), [&](QWidget *w) {
        listDic *l = as<listDic>(w);
        select(l->lv(), 4);
        l->tbb(0)->Click();
    });
    ASSERT_TRUE(modal->showDichiarazioni(1, QStringLiteral("01234567897")));
    ASSERT_EQ(modal->ragioneSociale, Value(QStringLiteral("ROSSI & FIGLI SRL")));
    ASSERT_TRUE(modal->getDitta(Value(QStringLiteral("04444444444"))));
    EXPECT_EQ(modal->ragioneSociale, Value(QStringLiteral("FONDERIA VERDI SPA")));
    EXPECT_EQ(modal->via, Value(QStringLiteral("VIA DEL FORNO")));
}

TEST_F(ListsTest, ListDicLastYearReadsLastYearsDatabase)
{
    start(QStringLiteral("lists"), QStringLiteral("listslastyear"));
    m_driver.on(QStringLiteral("listDic"), [&](QWidget *w) {
        listDic *l = as<listDic>(w);
        // The second address and the count of three rows differ from the current year's data, so a
        // list read from the wrong database would show up here.
        EXPECT_EQ(rows(l->lv()),
                  (QStringList{QStringLiteral("1|ACQUA D'ORO SRL|VIA DANTE 7||Milano|MI"),
                               QStringLiteral("2|ACQUA D'ORO SRL|VIA CASILINA 3||Roma|RM"),
                               QStringLiteral("3|ROSSI & FIGLI SRL|VIA APPIA 12|si|Roma|RM")}));
        select(l->lv(), 2);
        l->tbb(0)->Click();
    });
    EXPECT_TRUE(modal->showDichiarazioni(-1, QStringLiteral("01234567897")));
    // Row 2 is declaration 9 of last year's database, an id that belongs to that database and not
    // to the current one.
    EXPECT_EQ(modal->Key, Value(QStringLiteral("9")));
}

// A double click starts the one-shot timer; the list closes with the double-clicked row only when it
// ticks, after the double click has been handled.
TEST_F(ListsTest, DoubleClickChoosesTheRowWhenTheTimerTicks)
{
    start();
    bool openAfterClick = false;
    m_driver.on(QStringLiteral("listDic"), [&](QWidget *w) {
        listDic *l = as<listDic>(w);
        doubleClick(l->lv(), l->lv()->topLevelItem(2));
        // Recorded while the handler runs, because the dialog is closed by the time the show call
        // returns. The handler itself does not close it: the timer's tick has to, or the call
        // would not return.
        openAfterClick = l->isLoaded() && l->timer1()->isActive();
        EXPECT_EQ(l->timer1()->interval(), 200);
    });
    EXPECT_TRUE(modal->showDichiarazioni(0, QString()));
    EXPECT_TRUE(openAfterClick);
    // Index 2 counts from zero, so it is the third row, BIANCHI CARTA SNC, which is declaration 4.
    EXPECT_EQ(modal->Key, Value(QStringLiteral("4")));
}

// Return on a row chooses it, as "Seleziona" does; on an empty list it does nothing.
TEST_F(ListsTest, ReturnChoosesTheCurrentRow)
{
    start();
    m_driver.on(QStringLiteral("listDic"), [&](QWidget *w) {
        listDic *l = as<listDic>(w);
        attiva(l);
        select(l->lv(), 3);
        l->lv()->setFocus();
        QTest::keyClick(l->lv(), Qt::Key_Return);
        EXPECT_FALSE(l->isLoaded());
        // If the key did nothing, the dialog is closed by hand; the test then fails on the check
        // above instead of waiting in the modal call.
        if (l->isLoaded())
            l->unload(1);
    });
    EXPECT_TRUE(modal->showDichiarazioni(0, QString()));
    EXPECT_EQ(modal->Key, Value(QStringLiteral("4")));
    // The declarations are deleted between the two showings, so the second dialog opens with no
    // row that Return could choose.
    ASSERT_TRUE(db->Execute(QStringLiteral("DELETE FROM SezAnag")));
    m_driver.on(QStringLiteral("listDic"), [](QWidget *w) {
        listDic *l = as<listDic>(w);
        attiva(l);
        l->lv()->setFocus();
        QTest::keyClick(l->lv(), Qt::Key_Return);
        EXPECT_TRUE(l->isLoaded());
        l->tbb(1)->Click();
    });
    EXPECT_FALSE(modal->showDichiarazioni(0, QString()));
}

TEST_F(ListsTest, ClosingWithoutAChoiceWritesNothing)
{
    start();
    // A marker in a field that a choice would overwrite. Finding it again after each round shows
    // that closing wrote no firm name.
    modal->ragioneSociale = Value(QStringLiteral("prima"));
    m_driver.on(QStringLiteral("listDic"), [](QWidget *w) { as<listDic>(w)->tbb(1)->Click(); });
    m_driver.on(QStringLiteral("listDic"), [](QWidget *w) { w->close(); }); // the close box
    // Esc, from the list or from the find box
    m_driver.on(QStringLiteral("listDic"), [](QWidget *w) {
        listDic *l = as<listDic>(w);
        attiva(l);
        l->lv()->setFocus();
        QTest::keyClick(l->lv(), Qt::Key_Escape);
        EXPECT_FALSE(l->isLoaded());
        if (l->isLoaded())
            l->unload(1);
    });
    m_driver.on(QStringLiteral("listDic"), [](QWidget *w) {
        listDic *l = as<listDic>(w);
        attiva(l);
        l->fb()->slt()->setFocus();
        // The key goes to whichever widget really holds the focus, since the find box may pass the
        // focus on to an inner editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(l->isLoaded());
        if (l->isLoaded())
            l->unload(1);
    });
    // One showing for each of the four handlers queued above: the close button, the close box, Esc
    // in the list and Esc in the find box.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(modal->showDichiarazioni(3, QString())) << i;
        // The 3 is the key passed to the call. It stays in the hub, so a caller has to go by the
        // returned false and not by Key.
        EXPECT_EQ(modal->Key, Value(3)) << i;
        EXPECT_EQ(modal->ragioneSociale, Value(QStringLiteral("prima"))) << i;
    }
}

TEST_F(ListsTest, AnEmptyListOffersOnlyChiudi)
{
    start();
    ASSERT_TRUE(db->Execute(QStringLiteral("DELETE FROM SezAnag")));
    m_driver.on(QStringLiteral("listDic"), [](QWidget *w) {
        listDic *l = as<listDic>(w);
        EXPECT_EQ(l->lv()->topLevelItemCount(), 0);
        EXPECT_FALSE(l->tbb(0)->Enabled());
        // Clicking the disabled button must have no effect. The dialog has to be still loaded
        // afterwards, and only then is it closed with the other button.
        l->tbb(0)->Click();
        EXPECT_TRUE(l->isLoaded());
        l->tbb(1)->Click();
    });
    EXPECT_FALSE(modal->showDichiarazioni(0, QString()));
}

// The key is the start of an activity code and may be shorter than a whole code; preselected is
// the 1-based row expected.
struct AttCase
{
    const char *key;
    int preselected;
};

class ListAttPreselection : public ListsTest, public ::testing::WithParamInterface<AttCase>
{};

TEST_P(ListAttPreselection, PreselectsTheFirstCodeThatBeginsWithTheKey)
{
    start();
    m_driver.on(QStringLiteral("listAtt"), [&](QWidget *w) {
        listAtt *l = as<listAtt>(w);
        EXPECT_EQ(current(l->lv()), GetParam().preselected);
        l->tbb(1)->Click();
    });
    modal->showAttEco(QString::fromUtf8(GetParam().key));
}

// Keys are compared with the code as stored, without dots: "3821" begins 382100 and gives row 2,
// though it does not begin the displayed 38.21.00. The empty key and the unknown "99" both end on
// row 1.
INSTANTIATE_TEST_SUITE_P(Table, ListAttPreselection,
                         ::testing::Values(AttCase{"01", 1}, AttCase{"38", 2}, AttCase{"3821", 2},
                                           AttCase{"", 1}, AttCase{"99", 1}));

TEST_F(ListsTest, ListAttHandsBackTheCodeAsStoredAndAsShown)
{
    start();
    m_driver.on(QStringLiteral("listAtt"), [&](QWidget *w) {
        listAtt *l = as<listAtt>(w);
        EXPECT_EQ(l->windowTitle(), QStringLiteral("Lista dei codici Istat delle attività economiche"));
        EXPECT_EQ(
            rows(l->lv()),
            (QStringList{QStringLiteral("01.11.00|Coltivazione di cereali (escluso il riso), legumi da "
                                        "granella e semi oleosi"),
                         QStringLiteral("38.21.00|Trattamento e smaltimento di rifiuti non pericolosi")}));
        shot(l, QStringLiteral("listAtt"));
        select(l->lv(), 1);
        l->tbb(0)->Click();
    });
    // The key "38" makes row 2 current, so choosing row 1 in the handler is a real change of row.
    EXPECT_TRUE(modal->showAttEco(QStringLiteral("38")));
    // Key carries the stored form without dots and Codice the displayed one with them, so a caller
    // must take the one it needs.
    EXPECT_EQ(modal->Key, Value(QStringLiteral("011100")));
    EXPECT_EQ(modal->Codice, Value(QStringLiteral("01.11.00")));
}

TEST_F(ListsTest, ListRegCEPreselectsTheCodeAndHandsBackCodeAndDescription)
{
    start();
    m_driver.on(QStringLiteral("listRegCE"), [&](QWidget *w) {
        listRegCE *l = as<listRegCE>(w);
        EXPECT_EQ(l->windowTitle(), QStringLiteral("Tabella codici regolamento (CE) 1013/2006"));
        // value(0) gives an empty string for an empty list, so a missing table fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(rows(l->lv()).value(0),
                  QStringLiteral(
                      "B1010|Rottami di metalli e leghe di metalli in forma metallica non dispersibile"));
        EXPECT_EQ(current(l->lv()), 2);
        shot(l, QStringLiteral("listRegCE"));
        select(l->lv(), 1);
        l->tbb(0)->Click();
    });
    EXPECT_TRUE(modal->showRegCE(QStringLiteral("GB040")));
    EXPECT_EQ(modal->Key, Value(QStringLiteral("B1010")));
    // In this list Codice holds the description, while the code itself travels in Key.
    EXPECT_EQ(
        modal->Codice,
        Value(QStringLiteral("Rottami di metalli e leghe di metalli in forma metallica non dispersibile")));
}

// The find bar searches the list's own column; its text comes back at the next showing of the same
// list only.
TEST_F(ListsTest, FindTextIsKeptPerList)
{
    start();
    m_driver.on(QStringLiteral("listDic"), [](QWidget *w) {
        listDic *l = as<listDic>(w);
        EXPECT_EQ(l->fb()->Text(), QString());
        l->fb()->setText(QStringLiteral("CARTA"));
        // The current row is moved to the last one first, so that mode 2 has nothing left to
        // search and must leave it where it is.
        select(l->lv(), 4);
        qint32 modo = 2;
        emit l->fb()->Find(modo); // from the last row nothing follows
        EXPECT_EQ(current(l->lv()), 4);
        modo = 0;
        // Mode 0 starts from the top whatever row is current: from row 4 it goes back to row 3,
        // BIANCHI CARTA SNC.
        emit l->fb()->Find(modo);
        EXPECT_EQ(current(l->lv()), 3);
        l->fb()->setText(QStringLiteral("carta"));
        // Moved away from the match, so that the lower-case search has to find row 3 again and
        // does not pass by standing still.
        select(l->lv(), 1);
        emit l->fb()->Find(modo);
        EXPECT_EQ(current(l->lv()), 3);
        l->tbb(1)->Click();
    });
    m_driver.on(QStringLiteral("listAtt"), [](QWidget *w) {
        listAtt *l = as<listAtt>(w);
        EXPECT_EQ(l->fb()->Text(), QString());
        // the description column: no code matches
        l->fb()->setText(QStringLiteral("rifiuti"));
        qint32 modo = 0;
        emit l->fb()->Find(modo);
        EXPECT_EQ(current(l->lv()), 2);
        l->tbb(1)->Click();
    });
    // The second showing must bring back "carta", the last text set in the first, and not the
    // earlier "CARTA".
    m_driver.on(QStringLiteral("listDic"), [](QWidget *w) {
        EXPECT_EQ(as<listDic>(w)->fb()->Text(), QStringLiteral("carta"));
        as<listDic>(w)->tbb(1)->Click();
    });
    m_driver.on(QStringLiteral("listAtt"), [](QWidget *w) {
        EXPECT_EQ(as<listAtt>(w)->fb()->Text(), QStringLiteral("rifiuti"));
        w->close();
    });
    // The two lists take turns, so a text shared between them would appear in the other list at
    // its next showing.
    modal->showDichiarazioni(0, QString());
    modal->showAttEco(QString());
    modal->showDichiarazioni(0, QString());
    modal->showAttEco(QString());
}

class ListModTest : public ListsTest
{
protected:
    // Three modules of one card: a firm, the private producers of a municipality, a firm without name.
    std::unique_ptr<Recordset> modules()
    {
        // The columns are module id, card id, module type, tax code, name and the private flag. %1
        // becomes the type's SQL form, and -1 in the last column marks the private producers. The
        // database must already be open, so start() comes before this helper.
        const char *const rows[] = {"(1, 10, %1, '01234567897', 'ACQUA D''ORO SRL', 0)",
                                    "(2, 10, %1, NULL, 'MILANO', -1)",
                                    "(3, 10, %1, 'RSSMRA80A01H501U', NULL, 0)"};
        for (const char *r : rows)
            EXPECT_TRUE(db->Execute(
                QStringLiteral(
                    "INSERT INTO ModRif (mrID, rifID, tipoMod, CodFisc, RagSoc, Privati) VALUES ") +
                QString::fromLatin1(r).arg(sqlTipoMod(TipoModulo::RT))));
        // Sorted by module id, which fixes the list positions 1, 2 and 3 that the tests rely on.
        auto rs = db->vekRs(QStringLiteral("SELECT * FROM ModRif WHERE rifID = 10 ORDER BY mrID"),
                            Recordset::LockType::Optimistic);
        rs->moveNext(); // the second module is shown
        return rs;
    }
};

// privati is the flag handed to the list, and rows are the lines it must then show.
struct ModRowsCase
{
    const char *name;
    bool privati;
    QStringList rows;
};

class ListModRows : public ListModTest, public ::testing::WithParamInterface<ModRowsCase>
{};

TEST_P(ListModRows, ShowsThePrivateProducersAsTheFlagSays)
{
    start();
    auto rs = modules();
    m_driver.on(QStringLiteral("listMod"), [&](QWidget *w) {
        listMod *l = as<listMod>(w);
        EXPECT_EQ(l->windowTitle(), QStringLiteral("Lista dei moduli RT"));
        EXPECT_EQ(rows(l->lv()), GetParam().rows);
        shot(l, QStringLiteral("listMod"));
        l->tbb(1)->Click();
    });
    // Button 1 closes without a choice, so the call must return false whatever the flag is.
    EXPECT_FALSE(modal->showModuli(QStringLiteral("Lista dei moduli RT"), *rs, Value(GetParam().privati)));
}

// With the flag, module 2 shows the private marker in place of its missing tax code and module 3
// has an empty name. Without it, module 2's tax code stays empty and module 3, which has no name,
// gets the marker in the name column.
INSTANTIATE_TEST_SUITE_P(Table, ListModRows,
                         ::testing::Values(ModRowsCase{"PrivateFlag",
                                                       true,
                                                       {QStringLiteral("1|01234567897|ACQUA D'ORO SRL"),
                                                        QStringLiteral("2|*** Privati ***|MILANO"),
                                                        QStringLiteral("3|RSSMRA80A01H501U|")}},
                                           ModRowsCase{
                                               "NoPrivateFlag",
                                               false,
                                               {QStringLiteral("1|01234567897|ACQUA D'ORO SRL"),
                                                QStringLiteral("2||MILANO"),
                                                QStringLiteral("3|RSSMRA80A01H501U|*** Privati ***")}}),
                         [](const auto &p) { return std::string(p.param.name); });

TEST_F(ListModTest, ChoosingTheCurrentModuleIsNoChoice)
{
    start();
    auto rs = modules();
    // Taken before the list opens: the list has to walk through the recordset to fill its rows,
    // and this bookmark shows whether it returned to its place.
    const Recordset::Bookmark second = rs->bookmark();
    m_driver.on(QStringLiteral("listMod"), [&](QWidget *w) {
        listMod *l = as<listMod>(w);
        EXPECT_EQ(current(l->lv()), 2);
        EXPECT_EQ(rs->bookmark(), second); // the walk left the recordset where it stood
        l->tbb(0)->Click();
    });
    EXPECT_FALSE(modal->showModuli(QStringLiteral("Lista dei moduli RT"), *rs, Value(true)));
    // The hub must not keep a pointer to the recordset after the call, because the recordset
    // belongs to the test and dies with it.
    EXPECT_EQ(modal->Cursore, nullptr);
}

TEST_F(ListModTest, ChoosingAnotherModuleHandsBackItsPositionAndBookmark)
{
    start();
    auto rs = modules();
    const Recordset::Bookmark second = rs->bookmark();
    // Steps on once only to learn the third module's bookmark, then goes back, so that the list
    // opens on the second module and the third counts as another one.
    rs->moveNext();
    const Recordset::Bookmark third = rs->bookmark();
    rs->setBookmark(second);
    m_driver.on(QStringLiteral("listMod"), [&](QWidget *w) {
        listMod *l = as<listMod>(w);
        doubleClick(l->lv(), l->lv()->topLevelItem(2));
    });
    EXPECT_TRUE(modal->showModuli(QStringLiteral("Lista dei moduli RT"), *rs, Value(false)));
    EXPECT_EQ(modal->Key, Value(3));
    EXPECT_EQ(modal->cursorBookMark, third);
    // the caller moves its recordset itself
    EXPECT_EQ(rs->bookmark(), second);
}

TEST_F(ListModTest, FewerThanTwoModulesOpenNoList)
{
    start();
    // modules() is not called here, so card 10 has no module rows to list.
    auto rs = db->vekRs(QStringLiteral("SELECT * FROM ModRif WHERE rifID = 10"));
    // The answer is queued before the call, because the message box appears inside showModuli and
    // needs a reply for the call to return.
    m_app.boxes.answer(1);
    EXPECT_FALSE(modal->showModuli(QStringLiteral("Lista dei moduli RT"), *rs, Value(false)));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Lista non disponibile."));
    EXPECT_TRUE(m_driver.shown().isEmpty());
}

} // namespace
