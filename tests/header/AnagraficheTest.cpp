// The registry of counterpart firms: the list and its preselection, the choice through the hub, the
// edit panel with its checks and save, the save question when leaving the panel, deletion, the find
// text kept between showings.
#include "Anagrafiche.h"
#include "HeaderTestSupport.h"
#include "Helpers.h"
#include "ModalDriver.h"
#include "comboCom.h"
#include "fndBar.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "slxTextEdit.h"
#include "tbButton.h"

#include <QScrollBar>

namespace {

// Drives the registry of firms from the outside, by key presses, clicks and emitted button
// signals, then compares the list, the edit panel, the message boxes and the Ditte table with what
// is expected. A dialog is shown either directly through open(), or by the hub's showDitte, where
// a ModalDriver handler plays the user while that call waits. Answers to message boxes are queued
// in m_app.boxes before the step that raises the box. Row numbers rest on the order by name:
// BIANCHI 0, L'ACQUA D'ORO 1, ROSSI 2, ZETA 3. Two tests run the same body in two copies of the
// program, and SecondaCopia::archivio() tells which copy is running.
const QString kBianchi = QStringLiteral("12345678903");
const QString kAcqua = QStringLiteral("01234567897");
const QString kRossiAnagrafica = QStringLiteral("RSSMRA80A01H501U");
const QString kZeta = QStringLiteral("98765432109");

// Shared ground for the tests: four known firms in the table, plus helpers to open the dialog,
// enter its panel, type as a user does and read a stored field back. The parameterized suites
// further down derive from it, so a change to the firms here shifts their rows and expected names
// too.
class AnagraficheTest : public HeaderTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the statements below already use the database it
        // prepares.
        HeaderTest::SetUp();
        // The find text is static and survives a dialog, so without this a test would start with
        // the text left by the one before it in the same process.
        Anagrafiche::testoRicerca.clear();
        if (!SecondaCopia::archivio().isEmpty())
            return; // the other copy of a test of two copies: the firms are the first copy's
        // Whatever firms the base set-up leaves are removed, so that the row counts and positions
        // in the tests depend on these four alone.
        sql(QStringLiteral("DELETE FROM Ditte"));
        // The rows are inserted out of name order on purpose for the list test: kAcqua goes in
        // first yet must appear second. The nulls matter as well: BIANCHI has no municipality and
        // no street number, ROSSI has a number but no street, ZETA has no telephone.
        const QString insert =
            QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via, Civico, "
                           "CAP, prefTel, telefono) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        sql(insert, {kAcqua, "L'ACQUA D'ORO SRL", 15, 146, "VIA DANTE", "7", "20121", "02", "1234567"});
        sql(insert, {kRossiAnagrafica, "ROSSI MARIO", 58, 91, Value::null(), "3", "00100", Value::null(),
                     Value::null()});
        sql(insert, {kBianchi, "BIANCHI SPA", Value::null(), Value::null(), "VIA PO", Value::null(), "10100",
                     "011", "7"});
        sql(insert, {kZeta, "ZETA SNC", 58, 4, "VIA VERDI", "1", "00021", Value::null(), Value::null()});
    }
    // Shows the dialog without the hub's modal call, so the test keeps control while it is open.
    // The key has to be in modal->Key before the dialog is created and shown, since that is where
    // the preselection comes from; an empty key is passed as null. The caller ends with unload(1).
    Anagrafiche *open(const QString &key = QString())
    {
        modal->Key = key.isEmpty() ? Value::null() : Value(key);
        return show(new Anagrafiche(frmMain));
    }
    // Opens the panel on the firm at a list position.
    static void modifica(Anagrafiche *dlg, int row)
    {
        lists::rendiCorrente(dlg->lv(), dlg->lv()->topLevelItem(row));
        emit dlg->tbb(1)->Click();
        ASSERT_TRUE(dlg->sllEdit()->isVisible());
    }
    // Types into a field and leaves it with Tab, since leaving is what makes the entry count:
    // upper case, the enabled save button and the municipality look-up follow from it. The Tab
    // goes to whatever holds the focus by then, so some widget must have it.
    static void type(QWidget *w, const QString &text)
    {
        QTest::keyClicks(w, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Reads one stored field as text. The field name is pasted into the statement because SQL
    // cannot bind a column name, while the tax code is bound. No row gives "<gone>", which stays
    // distinct from a stored NULL, read as "<null>".
    static QString ditta(const QString &codFisc, const char *field)
    {
        const QStringList v = column(
            QStringLiteral("SELECT %1 FROM Ditte WHERE CodFisc = ?").arg(QLatin1String(field)), {codFisc});
        return v.isEmpty() ? QStringLiteral("<gone>") : v.first();
    }
    // The state while the list is in use and holds firms: the three commands and the find bar are
    // all available. It is not the opposite of toolbarDisabled: a half-enabled toolbar fails both.
    static bool toolbarEnabled(Anagrafiche *dlg)
    {
        return dlg->tbb(0)->Enabled() && dlg->tbb(1)->Enabled() && dlg->tbb(2)->Enabled() &&
               dlg->fb()->Enabled();
    }
    // The state while the panel is open or the list is empty. Button 3, "Chiudi", has to stay
    // enabled, or the user could not leave the window.
    static bool toolbarDisabled(Anagrafiche *dlg)
    {
        return !dlg->tbb(0)->Enabled() && !dlg->tbb(1)->Enabled() && !dlg->tbb(2)->Enabled() &&
               !dlg->fb()->Enabled() && dlg->tbb(3)->Enabled();
    }
};

TEST_F(AnagraficheTest, ListsTheFirmsByNameWithTheirPlace)
{
    Anagrafiche *dlg = open();
    // Each row reads tax code, name, street with number, municipality and province. The last two
    // come from the pair of codes: 15 and 146 give Milano and MI, 58 and 91 give Roma and RM, and
    // BIANCHI with null codes leaves both empty.
    EXPECT_EQ(rows(dlg->lv()), (QStringList{
                                   kBianchi + QStringLiteral("|BIANCHI SPA|VIA PO||"),
                                   kAcqua + QStringLiteral("|L'ACQUA D'ORO SRL|VIA DANTE, 7|Milano|MI"),
                                   // no street but a number: the comma shows
                                   kRossiAnagrafica + QStringLiteral("|ROSSI MARIO|, 3|Roma|RM"),
                                   kZeta + QStringLiteral("|ZETA SNC|VIA VERDI, 1|Affile|RM"),
                               }));
    const QTreeWidget *lv = dlg->lv();
    EXPECT_EQ(lv->headerItem()->text(4), QStringLiteral("Prov."));
    EXPECT_EQ(lv->columnWidth(0), 180);
    EXPECT_GT(lv->columnWidth(1), 200); // fitted to the visible width
    EXPECT_TRUE(lv->isVisible());
    EXPECT_FALSE(dlg->sllEdit()->isVisible());
    EXPECT_TRUE(toolbarEnabled(dlg));
    // The list's recordset belongs to the shared db object, so it must be closed once the rows are
    // read and not stay open as long as the window does.
    EXPECT_FALSE(db->listRs.isOpen());
    dlg->unload(1);
}

// The key must match a tax code exactly; a key that matches none, or no key, falls back to row 0,
// so that a list with firms has a current row for the commands. The current row is checked to be
// selected as well, since in a tree widget the two are separate states.
TEST_F(AnagraficheTest, PreselectsOnlyTheExactTaxCode)
{
    struct Case
    {
        QString key;
        int row;
    };
    const Case cases[] = {{kRossiAnagrafica, 2},
                          {kZeta, 3},
                          {kRossiAnagrafica.toLower(), 0}, // differs in letter case: not preselected
                          {QStringLiteral("XXX"), 0},
                          {QString(), 0}};
    for (const Case &c : cases) {
        Anagrafiche *dlg = open(c.key);
        EXPECT_EQ(current(dlg->lv()), c.row) << c.key.toStdString();
        EXPECT_TRUE(dlg->lv()->currentItem()->isSelected());
        dlg->unload(1);
        // Lets the events left by the closed dialog run before the next case opens another one.
        flushEvents();
    }
}

TEST_F(AnagraficheTest, ChoosingByDoubleClickFillsTheHubsFirmFields)
{
    ModalDriver driver;
    // The handler runs while showDitte is waiting on the dialog, so what is checked and clicked in
    // it happens with the window open.
    driver.on(QStringLiteral("Anagrafiche"), [](QWidget *w) {
        auto *dlg = static_cast<Anagrafiche *>(w);
        QTreeWidget *lv = dlg->lv();
        // The hub's argument arrived as the preselection: ROSSI is row 2. The double click then
        // goes to row 3, so the result can only come from the choice and not from the key passed
        // in.
        EXPECT_EQ(current(lv), 2);
        // visualItemRect gives coordinates of the viewport, which is why the mouse events go to
        // the viewport and not to the tree itself.
        const QRect r = lv->visualItemRect(lv->topLevelItem(3));
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, r.center());
    });
    EXPECT_TRUE(modal->showDitte(Value(kRossiAnagrafica)));
    EXPECT_EQ(driver.shown(), QStringList{QStringLiteral("Anagrafiche")});
    EXPECT_EQ(modal->Key, Value(kZeta));
    // The choice hands over the whole firm and not just its key: these values are the ZETA row
    // written in SetUp, including 58 and 4 for the municipality.
    EXPECT_EQ(modal->CodiceFiscale, Value(kZeta));
    EXPECT_EQ(modal->ragioneSociale, Value("ZETA SNC"));
    EXPECT_EQ(modal->istatProvincia.toLong(), 58);
    EXPECT_EQ(modal->istatComune.toLong(), 4);
    EXPECT_EQ(modal->via, Value("VIA VERDI"));
    EXPECT_EQ(modal->cap, Value("00021"));
}

// The keyboard: Return on a firm chooses it; Esc leaves the edit panel for the list, and the list
// without a choice.
TEST_F(AnagraficheTest, ReturnChoosesAFirmAndEscLeavesThePanelAndTheList)
{
    ModalDriver driver;
    driver.on(QStringLiteral("Anagrafiche"), [](QWidget *w) {
        auto *dlg = static_cast<Anagrafiche *>(w);
        QApplication::setActiveWindow(dlg);
        // Keyboard focus counts only in an active window, so the test waits for activation before
        // it sets the focus and sends keys.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        dlg->lv()->setFocus();
        lists::rendiCorrente(dlg->lv(), dlg->lv()->topLevelItem(3));
        QTest::keyClick(dlg->lv(), Qt::Key_Return);
        EXPECT_FALSE(dlg->isLoaded());
        // If the key did not close the dialog, it is closed here, so that the check above fails
        // without leaving showDitte waiting.
        if (dlg->isLoaded())
            dlg->unload(1);
    });
    EXPECT_TRUE(modal->showDitte(Value(kRossiAnagrafica)));
    EXPECT_EQ(modal->Key, Value(kZeta));

    driver.on(QStringLiteral("Anagrafiche"), [](QWidget *w) {
        auto *dlg = static_cast<Anagrafiche *>(w);
        QApplication::setActiveWindow(dlg);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        dlg->lv()->setFocus();
        QTest::keyClick(dlg->lv(), Qt::Key_F2);
        EXPECT_TRUE(dlg->sllEdit()->isVisible());
        // Esc is sent to the field that holds the focus, as a real key press would be, so the
        // panel has to react although the key starts in one of its inner editors.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(dlg->sllEdit()->isVisible());
        // Closing the panel must give the focus back to the list; otherwise the user's next Esc
        // would not reach it.
        EXPECT_TRUE(dlg->lv()->hasFocus());
        QTest::keyClick(dlg->lv(), Qt::Key_Escape);
        EXPECT_FALSE(dlg->isLoaded());
        if (dlg->isLoaded())
            dlg->unload(1);
    });
    // Status is set to true beforehand so that the false read afterwards proves that leaving
    // without a choice resets it.
    modal->Status = true;
    EXPECT_FALSE(modal->showDitte(Value(kRossiAnagrafica)));
    EXPECT_FALSE(modal->Status);
}

// Two copies of the program: while this copy's list of firms is open, the other copy deletes the
// firm shown in it (its registry, "Elimina"). Chosen with a double click, the firm is said gone, and
// the hub fills nothing.
TEST_F(AnagraficheTest, AFirmTheOtherCopyDeletedIsSaidGoneWhenChosen)
{
    // This branch is the other copy. It opens its own list on the same firm and answers commands
    // until told to stop; the rest of the body belongs to the first copy.
    if (!SecondaCopia::archivio().isEmpty()) {
        Anagrafiche *b = open(kZeta);
        SecondaCopia::servi([this, b](const QString &comando) {
            if (comando != QLatin1String("elimina"))
                return QStringLiteral("comando sconosciuto");
            // The answer is queued first because eliminaDitta asks its question before it returns.
            // The reply is the firm's name as read after the deletion, so "<gone>" tells the first
            // copy that the row has really left the table.
            m_app.boxes.answer(answer::Yes);
            b->eliminaDitta();
            return ditta(kZeta, "RagSoc");
        });
        b->unload(1);
        return;
    }
    // the hub has looked the firm up before
    ASSERT_TRUE(modal->getDitta(Value(kZeta)));
    SecondaCopia b(db->vekCnn.path());
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    ModalDriver driver;
    driver.on(QStringLiteral("Anagrafiche"), [&b](QWidget *w) {
        auto *dlg = static_cast<Anagrafiche *>(w);
        QTreeWidget *lv = dlg->lv();
        EXPECT_EQ(current(lv), 3);
        // The deletion happens after this list was filled, so row 3 still shows a firm that the
        // table no longer has when the double click lands on it.
        EXPECT_EQ(b.comando(QStringLiteral("elimina")), QStringLiteral("<gone>"));
        const QRect r = lv->visualItemRect(lv->topLevelItem(3));
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_FALSE(dlg->isLoaded());
        if (dlg->isLoaded())
            dlg->unload(1);
    });
    m_app.boxes.answer(answer::Ok);
    // The look-up above filled the name with ZETA's; it is emptied so that the check after the
    // call can tell whether the hub filled it again.
    modal->ragioneSociale = Value();
    EXPECT_FALSE(modal->showDitte(Value(kZeta)));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, la ditta scelta (codice fiscale 98765432109) non è più presente "
                             "nell'anagrafica: è stata eliminata da un'altra finestra del programma o da un "
                             "altro utente."));
    EXPECT_TRUE(modal->ragioneSociale.isEmpty() || modal->ragioneSociale.isNull());
    EXPECT_FALSE(modal->getDitta(Value(kZeta)));
}

// Two copies of the program on one registry; the other copy changes and deletes firms with SQL as its
// own registry or import would. This copy's look-up of a firm (a module or card SA1 typing its tax code)
// reads the registry as it is now, not as this copy read it last; its edit panel saves only over the
// values it read, naming the firm and the field in the refusal; and a firm that is gone is said gone,
// both when its edit panel would open and when it saves.
TEST_F(AnagraficheTest, TheOtherCopysChangesToAFirmAreSeenAndNamed)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        // The other copy here is a plain runner of statements: the four characters "sql " are cut
        // off and the rest is executed on its own connection. It replies "ok" only after
        // execution, so the first copy can rely on the change having been made.
        SecondaCopia::servi([this](const QString &comando) {
            if (!comando.startsWith(QLatin1String("sql ")))
                return QStringLiteral("comando sconosciuto");
            db->vekCnn.execute(comando.mid(4));
            return QStringLiteral("ok");
        });
        return;
    }
    ASSERT_TRUE(modal->getDitta(Value(kZeta)));
    SecondaCopia b(db->vekCnn.path());
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    // Has the other copy run one statement and waits for its "ok", which keeps the steps of the
    // two copies in a fixed order. The statement travels as text, so the tax codes are written
    // into it and not bound.
    const auto altra = [&b](const QString &istruzione) {
        EXPECT_EQ(b.comando(QStringLiteral("sql ") + istruzione), QStringLiteral("ok"))
            << istruzione.toStdString();
    };

    // the look-up reads the other copy's new name and address
    altra(QStringLiteral("UPDATE Ditte SET RagSoc = 'ZETA NUOVA', Via = 'VIA NUOVA' WHERE CodFisc = '%1'")
              .arg(kZeta));
    ASSERT_TRUE(modal->getDitta(Value(kZeta)));
    EXPECT_EQ(modal->ragioneSociale, Value("ZETA NUOVA"));
    EXPECT_EQ(modal->via, Value("VIA NUOVA"));

    // a change to another field is kept beside this copy's; the same field is refused in words
    Anagrafiche *dlg = open();
    modifica(dlg, 3);
    ASSERT_EQ(dlg->slt(1)->Text(), QStringLiteral("ZETA NUOVA"));
    // Home drops any selection and puts the cursor at the start, so the letter goes before the
    // name: ZETA NUOVA becomes AZETA NUOVA.
    QTest::keyClick(dlg->slt(1)->Testo(), Qt::Key_Home);
    type(dlg->slt(1)->Testo(), QStringLiteral("A"));
    // The number changes after the panel has read the firm. A save that wrote back every field
    // would restore the old "1"; the stored "9" beside the new name shows that the two changes
    // live together.
    altra(QStringLiteral("UPDATE Ditte SET Civico = '9' WHERE CodFisc = '%1'").arg(kZeta));
    EXPECT_EQ(dlg->salvaAnagrafica(), Salvataggio::Salvato);
    EXPECT_EQ(ditta(kZeta, "RagSoc"), QStringLiteral("AZETA NUOVA"));
    EXPECT_EQ(ditta(kZeta, "Civico"), QStringLiteral("9"));
    dlg->slt(6)->setFocus();
    type(dlg->slt(6)->Testo(), QStringLiteral("555"));
    // Now both copies change the same field: the panel read an empty telephone, the user typed 555
    // and the table holds 777. The value read no longer matches the stored one, so the save is
    // refused.
    altra(QStringLiteral("UPDATE Ditte SET telefono = '777' WHERE CodFisc = '%1'").arg(kZeta));
    // Clearing the boxes makes the count below refer to this save alone.
    m_app.boxes.clear();
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(dlg->salvaAnagrafica(), Salvataggio::Rifiutato);
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().title, QStringLiteral("Errore codice: 80040E38"));
    EXPECT_EQ(
        m_app.boxes.last().text,
        QStringLiteral("Attenzione, un'altra finestra del programma o un altro utente ha modificato "
                       "questa ditta dopo che è stata aperta.\rValori modificati anche in questa "
                       "finestra: campo \"Prefisso e n° telefonico\".\rLa ditta non è stata salvata e i "
                       "valori digitati sono ancora sullo schermo.\rPer vedere la modifica dell'altra "
                       "finestra chiudere la modifica senza salvare e riaprirla, poi digitare di nuovo "
                       "i propri valori."));
    // A refusal loses nothing on either side: the typed 555 stays on screen and the other copy's
    // 777 stays in the table.
    EXPECT_EQ(dlg->slt(6)->Text(), QStringLiteral("555"));
    EXPECT_EQ(ditta(kZeta, "telefono"), QStringLiteral("777"));

    // deleted while its panel is open: said gone, the typed values kept
    altra(QStringLiteral("DELETE FROM Ditte WHERE CodFisc = '%1'").arg(kZeta));
    m_app.boxes.clear();
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(dlg->salvaAnagrafica(), Salvataggio::Rifiutato);
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, un'altra finestra del programma o un altro utente ha eliminato "
                             "questa ditta dopo che è stata aperta.\rLa ditta non è stata salvata e i valori "
                             "digitati sono ancora sullo schermo.\rLa ditta non è più nell'anagrafica: "
                             "chiudere la modifica senza salvare."));
    EXPECT_EQ(dlg->slt(6)->Text(), QStringLiteral("555"));
    EXPECT_FALSE(modal->getDitta(Value(kZeta)));
    // The refused edits still count as unsaved, so leaving the panel asks its question; "No" is
    // the only way out that does not try to save a firm that is gone.
    m_app.boxes.answer(answer::No);
    emit dlg->slb(1)->Click();
    ASSERT_FALSE(dlg->sllEdit()->isVisible());

    // deleted while the list shows it: "Modifica" says so, opens no empty panel and drops the row
    altra(QStringLiteral("DELETE FROM Ditte WHERE CodFisc = '%1'").arg(kBianchi));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
    lists::rendiCorrente(dlg->lv(), dlg->lv()->topLevelItem(0));
    ASSERT_EQ(dlg->lv()->currentItem()->text(0), kBianchi);
    m_app.boxes.clear();
    m_app.boxes.answer(answer::Ok);
    emit dlg->tbb(1)->Click();
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, la ditta BIANCHI SPA (codice fiscale 12345678903) non è più "
                             "presente nell'anagrafica: è stata eliminata da un'altra finestra del programma "
                             "o da un altro utente."));
    EXPECT_FALSE(dlg->sllEdit()->isVisible());
    EXPECT_TRUE(toolbarEnabled(dlg));
    // The list held four rows and lost one. ZETA was deleted from the table earlier but keeps its
    // row, since a row is dropped when a command finds its firm gone and not when the other copy
    // deletes it.
    EXPECT_EQ(dlg->lv()->topLevelItemCount(), 3);
    EXPECT_NE(dlg->lv()->currentItem()->text(0), kBianchi);
    if (!qEnvironmentVariableIsEmpty("VEK_SHOTS")) {
        EXPECT_TRUE(screenshot(dlg, QStringLiteral("Anagrafiche-ditta-eliminata")));
    }
    dlg->unload(1);
}

// With no current row, F2 and a double click on the empty area must do nothing: no panel opens and
// the window stays. Only "Chiudi" ends it, and the hub reports that no firm was chosen, with
// Status back to false.
TEST_F(AnagraficheTest, EmptyRegistryOffersOnlyChiudi)
{
    sql(QStringLiteral("DELETE FROM Ditte"));
    ModalDriver driver;
    driver.on(QStringLiteral("Anagrafiche"), [](QWidget *w) {
        auto *dlg = static_cast<Anagrafiche *>(w);
        EXPECT_EQ(dlg->lv()->topLevelItemCount(), 0);
        EXPECT_TRUE(toolbarDisabled(dlg));
        dlg->lv()->setFocus();
        QTest::keyClick(dlg->lv(), Qt::Key_F2);
        QTest::mouseDClick(dlg->lv()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_FALSE(dlg->sllEdit()->isVisible());
        EXPECT_TRUE(dlg->isLoaded());
        emit dlg->tbb(3)->Click();
    });
    modal->Status = true;
    EXPECT_FALSE(modal->showDitte(Value(kRossiAnagrafica)));
    EXPECT_FALSE(modal->Status);
}

TEST_F(AnagraficheTest, F2OpensThePanelOnTheSelectedFirm)
{
    Anagrafiche *dlg = open(kAcqua);
    dlg->lv()->setFocus();
    QTest::keyClick(dlg->lv(), Qt::Key_F2);
    ASSERT_TRUE(dlg->sllEdit()->isVisible());
    EXPECT_FALSE(dlg->lv()->isVisible());
    EXPECT_TRUE(toolbarDisabled(dlg));
    // Button 0 saves and is enabled only once a field has changed; a panel just opened has nothing
    // to save.
    EXPECT_FALSE(dlg->slb(0)->Enabled());
    // The fields are composite widgets whose inner editor takes the focus, so the test asks
    // whether the name field contains the focused widget and not whether it is that widget.
    EXPECT_TRUE(dlg->slt(1)->isAncestorOf(QApplication::focusWidget()));
    // The field numbers do not follow the order on screen: 0 tax code, 1 name, 2 street, 3 number,
    // 4 province, 7 postal code, 5 telephone prefix, 6 telephone number, with the municipality in
    // the combo box.
    const QStringList shown = {dlg->slt(0)->Text(), dlg->slt(1)->Text(),   dlg->slt(2)->Text(),
                               dlg->slt(3)->Text(), dlg->cmbCom()->Text(), dlg->slt(4)->Text(),
                               dlg->slt(7)->Text(), dlg->slt(5)->Text(),   dlg->slt(6)->Text()};
    EXPECT_EQ(shown, (QStringList{kAcqua, QStringLiteral("L'ACQUA D'ORO SRL"), QStringLiteral("VIA DANTE"),
                                  QStringLiteral("7"), QStringLiteral("Milano"), QStringLiteral("MI"),
                                  QStringLiteral("20121"), QStringLiteral("02"), QStringLiteral("1234567")}));
    dlg->unload(1);
}

TEST_F(AnagraficheTest, SavingThePanelWritesTheRowAndRefreshesItsListRowInPlace)
{
    Anagrafiche *dlg = open();
    modifica(dlg, 2); // ROSSI MARIO: no street, number 3
    QTest::keyClick(dlg->slt(1)->Testo(), Qt::Key_Home);
    type(dlg->slt(1)->Testo(), QStringLiteral("z"));
    // The typed "z" is turned into upper case when the field is left, and likewise "12b" becomes
    // "12B" below.
    EXPECT_EQ(dlg->slt(1)->Value(), Value("ZROSSI MARIO"));
    EXPECT_TRUE(dlg->slb(0)->Enabled());
    EXPECT_TRUE(dlg->slt(2)->isAncestorOf(QApplication::focusWidget())); // "Via:" next
    dlg->slt(3)->setFocus();
    // The old number is selected so that typing replaces it; otherwise "12b" could join the "3"
    // already there.
    dlg->slt(3)->SelectAll();
    type(dlg->slt(3)->Testo(), QStringLiteral("12b"));
    EXPECT_EQ(dlg->slt(3)->Value(), Value("12B"));

    EXPECT_EQ(dlg->salvaAnagrafica(), Salvataggio::Salvato);
    EXPECT_EQ(ditta(kRossiAnagrafica, "RagSoc"), QStringLiteral("ZROSSI MARIO"));
    EXPECT_EQ(ditta(kRossiAnagrafica, "Civico"), QStringLiteral("12B"));
    // A street left empty stays NULL in the table and does not become an empty string.
    EXPECT_EQ(ditta(kRossiAnagrafica, "Via"), QStringLiteral("<null>"));
    EXPECT_EQ(ditta(kRossiAnagrafica, "prvIstat"), QStringLiteral("58"));
    EXPECT_FALSE(dlg->slb(0)->Enabled());
    EXPECT_TRUE(dlg->sllEdit()->isVisible()); // the panel stays open
    // the row keeps its place; with no street the place is empty
    EXPECT_EQ(rows(dlg->lv()).at(2), kRossiAnagrafica + QStringLiteral("|ZROSSI MARIO||Roma|RM"));
    EXPECT_EQ(current(dlg->lv()), 2);

    emit dlg->slb(1)->Click(); // nothing changed since the save: no question
    EXPECT_EQ(m_app.boxes.count(), 0);
    EXPECT_TRUE(dlg->lv()->isVisible());
    EXPECT_FALSE(dlg->sllEdit()->isVisible());
    EXPECT_TRUE(toolbarEnabled(dlg));
    dlg->unload(1);
    flushEvents();
    // the next showing sorts by the new name
    dlg = open();
    // ZROSSI MARIO comes after ZETA SNC, because R follows E, so the firm moves from row 2 to row
    // 3. Saving does not sort the open list again; the order changes when the list is next read.
    EXPECT_EQ(dlg->lv()->topLevelItem(3)->text(1), QStringLiteral("ZROSSI MARIO"));
    dlg->unload(1);
}

TEST_F(AnagraficheTest, ChoosingAMunicipalityReplacesTheCapAndNoneStoresZero)
{
    Anagrafiche *dlg = open();
    modifica(dlg, 0); // BIANCHI SPA: no municipality
    // Null codes read as 0 in the combo box, and a save writes that 0 to both columns in place of
    // the NULLs, even though the user changed nothing.
    EXPECT_EQ(dlg->cmbCom()->Value().toLong(), 0);
    EXPECT_TRUE(dlg->slt(4)->Text().isEmpty());
    EXPECT_EQ(dlg->salvaAnagrafica(), Salvataggio::Salvato);
    EXPECT_EQ(ditta(kBianchi, "prvIstat"), QStringLiteral("0"));
    EXPECT_EQ(ditta(kBianchi, "comIstat"), QStringLiteral("0"));

    EXPECT_EQ(dlg->slt(7)->Text(), QStringLiteral("10100"));
    dlg->cmbCom()->setFocus();
    // The name is matched without regard to letter case. Leaving the box sets the province and
    // overwrites the postal code, 10100 with 00021, so an address does not keep the code of
    // another municipality.
    type(QApplication::focusWidget(), QStringLiteral("affile"));
    EXPECT_EQ(dlg->slt(4)->Text(), QStringLiteral("RM"));
    EXPECT_EQ(dlg->slt(7)->Text(), QStringLiteral("00021"));
    EXPECT_TRUE(dlg->slb(0)->Enabled());
    EXPECT_EQ(dlg->salvaAnagrafica(), Salvataggio::Salvato);
    EXPECT_EQ(ditta(kBianchi, "prvIstat"), QStringLiteral("58"));
    EXPECT_EQ(ditta(kBianchi, "comIstat"), QStringLiteral("4"));
    EXPECT_EQ(ditta(kBianchi, "CAP"), QStringLiteral("00021"));
    EXPECT_EQ(rows(dlg->lv()).at(0), kBianchi + QStringLiteral("|BIANCHI SPA|VIA PO|Affile|RM"));
    dlg->unload(1);
}

TEST_F(AnagraficheTest, AnUnknownMunicipalityKeepsTheFocus)
{
    Anagrafiche *dlg = open();
    modifica(dlg, 0);
    dlg->cmbCom()->setFocus();
    m_app.boxes.answer(1);
    // The Tab sent by type() tries to leave the box; since "zzz" matches no municipality, the
    // message appears and the focus has to stay there until the entry is corrected.
    type(QApplication::focusWidget(), QStringLiteral("zzz"));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, Comune non trovato!"));
    EXPECT_TRUE(dlg->cmbCom()->isAncestorOf(QApplication::focusWidget()));
    dlg->unload(1);
}

// Leaving a changed panel: each answer to the save question, with a valid and with an empty name.
struct LeaveCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char *name;
    int answer;         // to "Attenzione dati cambiati, vuoi salvarli?"
    bool emptyName;     // the save is refused
    bool panelOpen;     // afterwards
    const char *stored; // RagSoc afterwards
};

class LeavePanelTest : public AnagraficheTest, public ::testing::WithParamInterface<LeaveCase>
{};

// The save question is the first box. With an empty name and "Yes" the save then raises a second
// one, so two answers are queued, the panel stays open with the edits and the stored name is still
// L'ACQUA D'ORO SRL. "No" drops the edits and goes back to the list, "Cancel" changes nothing.
TEST_P(LeavePanelTest, AnswersToTheSaveQuestion)
{
    const LeaveCase &c = GetParam();
    Anagrafiche *dlg = open(kAcqua);
    modifica(dlg, 1);
    dlg->slt(1)->setValue(c.emptyName ? Value::null() : Value("ACQUA NUOVA SRL"));
    dlg->slt(2)->setValue(Value("VIA NUOVA"));
    // Values set from code do not pass through typing, so the save button is enabled by hand. Its
    // enabled state is what the panel takes as "there are unsaved changes", and without it
    // chiudiModifica would close with no question.
    dlg->slb(0)->setEnabled(true);
    m_app.boxes.answer(c.answer);
    if (c.emptyName && c.answer == answer::Yes)
        m_app.boxes.answer(answer::Ok);
    dlg->chiudiModifica();
    EXPECT_EQ(m_app.boxes.boxes().at(0).text, QStringLiteral("Attenzione dati cambiati, vuoi salvarli?"));
    EXPECT_EQ(m_app.boxes.boxes().at(0).style, 35);
    if (m_app.boxes.count() > 1) {
        EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, campo Ragione sociale richiesto."));
    }
    EXPECT_EQ(dlg->sllEdit()->isVisible(), c.panelOpen);
    EXPECT_EQ(dlg->lv()->isVisible(), !c.panelOpen);
    EXPECT_EQ(ditta(kAcqua, "RagSoc"), QString::fromUtf8(c.stored));
    if (c.panelOpen) {
        // the edits are still there to be corrected or saved
        EXPECT_EQ(dlg->slt(2)->Value(), Value("VIA NUOVA"));
        EXPECT_TRUE(toolbarDisabled(dlg));
        dlg->slb(0)->setEnabled(false); // closed without its question
    } else {
        EXPECT_TRUE(toolbarEnabled(dlg));
    }
    dlg->unload(1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LeavePanelTest,
    ::testing::Values(LeaveCase{"YesSaves", answer::Yes, false, false, "ACQUA NUOVA SRL"},
                      LeaveCase{"YesRefusedKeepsTheEdits", answer::Yes, true, true, "L'ACQUA D'ORO SRL"},
                      LeaveCase{"NoDiscards", answer::No, false, false, "L'ACQUA D'ORO SRL"},
                      LeaveCase{"CancelStays", answer::Cancel, false, true, "L'ACQUA D'ORO SRL"}),
    [](const ::testing::TestParamInfo<LeaveCase> &c) { return std::string(c.param.name); });

// Closing the window while a firm is being corrected (the toolbar's "Chiudi", the close box), the
// name typed and not yet left: the name counts, and the panel's own question comes before the
// window goes.
struct CloseCase
{
    const char *name;
    bool closeBox;
    int answer;         // to "Attenzione dati cambiati, vuoi salvarli?"
    bool closed;        // afterwards
    const char *stored; // RagSoc afterwards
};

// A separate fixture class, with the same firms, because a parameterized suite is tied to one
// parameter type.
class ClosePanelTest : public AnagraficheTest, public ::testing::WithParamInterface<CloseCase>
{};

// Both ways of closing must first take in the field being typed in and then ask. "Yes" saves and
// closes, "No" closes and leaves the old name stored, "Cancel" keeps the window, now with the
// typed name in upper case.
TEST_P(ClosePanelTest, ClosingTheWindowFromThePanelAsksFirst)
{
    const CloseCase &c = GetParam();
    Anagrafiche *dlg = open();
    modifica(dlg, 1);
    dlg->slt(1)->setFocus();
    flushEvents();
    // The keys are sent without the final Tab, so the entry has not been taken in yet and the save
    // button is still disabled. A close that looked only at the button would lose the name without
    // asking.
    QTest::keyClicks(dlg->slt(1)->Testo(), QStringLiteral("acqua nuova srl"));
    EXPECT_FALSE(dlg->slb(0)->Enabled()); // not left yet
    m_app.boxes.answer(c.answer);
    if (c.closeBox)
        dlg->close();
    else
        emit dlg->tbb(3)->Click();
    // Exactly one box: the panel's question must not be asked a second time when the window itself
    // goes.
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione dati cambiati, vuoi salvarli?"));
    EXPECT_EQ(dlg->isLoaded(), !c.closed);
    EXPECT_EQ(ditta(kAcqua, "RagSoc"), QString::fromUtf8(c.stored));
    if (dlg->isLoaded()) {
        EXPECT_EQ(dlg->slt(1)->Text(), QStringLiteral("ACQUA NUOVA SRL"));
        // With the button disabled, the kept edits no longer count as changes, so the unload that
        // follows asks nothing.
        dlg->slb(0)->setEnabled(false);
        dlg->unload(1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClosePanelTest,
    ::testing::Values(CloseCase{"ChiudiYesSaves", false, answer::Yes, true, "ACQUA NUOVA SRL"},
                      CloseCase{"CloseBoxYesSaves", true, answer::Yes, true, "ACQUA NUOVA SRL"},
                      CloseCase{"ChiudiNoDrops", false, answer::No, true, "L'ACQUA D'ORO SRL"},
                      CloseCase{"CloseBoxCancelStays", true, answer::Cancel, false, "L'ACQUA D'ORO SRL"}),
    [](const ::testing::TestParamInfo<CloseCase> &c) { return std::string(c.param.name); });

TEST_F(AnagraficheTest, EmptyNameIsRefusedWithItsMessage)
{
    Anagrafiche *dlg = open();
    modifica(dlg, 1);
    dlg->slt(1)->setValue(Value::null());
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(dlg->salvaAnagrafica(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, campo Ragione sociale richiesto."));
    EXPECT_EQ(m_app.boxes.last().style, mbstyle::Information);
    // The focus moves to the field at fault, so the user can correct it straight away.
    EXPECT_TRUE(dlg->slt(1)->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(ditta(kAcqua, "RagSoc"), QStringLiteral("L'ACQUA D'ORO SRL"));
    dlg->slb(0)->setEnabled(false);
    dlg->unload(1);
}

TEST_F(AnagraficheTest, AFirmGoneMeanwhileOpensNoPanelAndLeavesTheList)
{
    Anagrafiche *dlg = open();
    // The panel is filled with another firm first, so that one opened by mistake for the missing
    // firm would show L'ACQUA D'ORO's values instead of merely being blank.
    modifica(dlg, 1); // fills the panel with L'ACQUA D'ORO
    dlg->chiudiModifica();
    sql(QStringLiteral("DELETE FROM Ditte WHERE CodFisc = ?"), {kZeta}); // by another program
    lists::rendiCorrente(dlg->lv(), dlg->lv()->topLevelItem(3));
    m_app.boxes.answer(answer::Ok);
    emit dlg->tbb(1)->Click();
    EXPECT_EQ(m_app.boxes.last().style, mbstyle::Exclamation);
    EXPECT_TRUE(m_app.boxes.last().text.startsWith(
        QStringLiteral("Attenzione, la ditta ZETA SNC (codice fiscale 98765432109) non è più presente")));
    EXPECT_FALSE(dlg->sllEdit()->isVisible());
    EXPECT_EQ(dlg->lv()->topLevelItemCount(), 3);
    EXPECT_EQ(dlg->lv()->currentItem()->text(0), kRossiAnagrafica); // the row before it, now the last
    EXPECT_EQ(ditta(kZeta, "RagSoc"), QStringLiteral("<gone>"));
    dlg->unload(1);
}

// "No" must leave both the table and the list as they were. "Yes" removes row 1 from both; the row
// after it, ROSSI, moves up and becomes current. When the deleted row is the last one, the row
// before it is taken.
TEST_F(AnagraficheTest, DeletingAsksAndRemovesTheRowFromTableAndList)
{
    Anagrafiche *dlg = open();
    lists::rendiCorrente(dlg->lv(), dlg->lv()->topLevelItem(1));
    m_app.boxes.answer(answer::No);
    emit dlg->tbb(2)->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino ditta: L'ACQUA D'ORO SRL\rsei sicuro?"));
    EXPECT_EQ(m_app.boxes.last().style, 292);
    EXPECT_EQ(dlg->lv()->topLevelItemCount(), 4);
    EXPECT_EQ(ditta(kAcqua, "RagSoc"), QStringLiteral("L'ACQUA D'ORO SRL"));

    m_app.boxes.answer(answer::Yes);
    emit dlg->tbb(2)->Click();
    EXPECT_EQ(ditta(kAcqua, "RagSoc"), QStringLiteral("<gone>"));
    EXPECT_EQ(column(QStringLiteral("SELECT CodFisc FROM Ditte ORDER BY RagSoc")),
              (QStringList{kBianchi, kRossiAnagrafica, kZeta}));
    EXPECT_EQ(dlg->lv()->topLevelItemCount(), 3);
    EXPECT_EQ(dlg->lv()->currentItem()->text(0), kRossiAnagrafica); // the neighbour takes the selection
    EXPECT_TRUE(dlg->lv()->currentItem()->isSelected());
    dlg->unload(1);
}

// The hub must not answer from an earlier reading: the same tax code is looked up before the edit,
// after the save and after the deletion, and gives the old name, the new name and then nothing.
TEST_F(AnagraficheTest, TheHubsFirmLookUpFollowsEditsAndDeletions)
{
    ASSERT_TRUE(modal->getDitta(Value(kRossiAnagrafica)));
    EXPECT_EQ(modal->ragioneSociale, Value("ROSSI MARIO"));
    Anagrafiche *dlg = open();
    modifica(dlg, 2); // ROSSI MARIO
    QTest::keyClick(dlg->slt(1)->Testo(), Qt::Key_Home);
    type(dlg->slt(1)->Testo(), QStringLiteral("z"));
    ASSERT_EQ(dlg->salvaAnagrafica(), Salvataggio::Salvato);
    ASSERT_TRUE(modal->getDitta(Value(kRossiAnagrafica)));
    EXPECT_EQ(modal->ragioneSociale, Value("ZROSSI MARIO"));

    emit dlg->slb(1)->Click();
    lists::rendiCorrente(dlg->lv(), dlg->lv()->topLevelItem(2)); // the renamed row keeps its place
    ASSERT_EQ(dlg->lv()->currentItem()->text(0), kRossiAnagrafica);
    m_app.boxes.answer(answer::Yes);
    emit dlg->tbb(2)->Click();
    ASSERT_EQ(ditta(kRossiAnagrafica, "RagSoc"), QStringLiteral("<gone>"));
    dlg->unload(1);
    // a module entering the tax code finds no firm, and registers it again
    EXPECT_FALSE(modal->getDitta(Value(kRossiAnagrafica)));
    modal->CodiceFiscale = Value(kRossiAnagrafica);
    modal->ragioneSociale = Value(QStringLiteral("ROSSI MARIO"));
    // With the firm gone, the hub's save has to insert a row; one that still counted on the
    // deleted firm would update nothing and store no name.
    EXPECT_EQ(modal->salvaDitta(0), Salvataggio::Salvato);
    EXPECT_EQ(ditta(kRossiAnagrafica, "RagSoc"), QStringLiteral("ROSSI MARIO"));
}

TEST_F(AnagraficheTest, DeletingTheLastFirmDisablesTheCommands)
{
    sql(QStringLiteral("DELETE FROM Ditte WHERE CodFisc <> ?"), {kZeta});
    Anagrafiche *dlg = open();
    m_app.boxes.answer(answer::Yes);
    // Once the only row is gone there is no neighbour to select, so the commands must go off by
    // themselves and leave the toolbar as it is for a list opened empty.
    dlg->eliminaDitta();
    EXPECT_EQ(dlg->lv()->topLevelItemCount(), 0);
    EXPECT_TRUE(toolbarDisabled(dlg));
    dlg->unload(1);
}

TEST_F(AnagraficheTest, AFailingDeleteLeavesTheList)
{
    // The trigger makes the database itself refuse the deletion. Two answers are queued, for the
    // question and for the error message. The list must keep its four rows, so a row may be
    // removed only after the table has accepted the deletion.
    sql(QStringLiteral(
        "CREATE TRIGGER keep BEFORE DELETE ON Ditte BEGIN SELECT RAISE(ABORT, 'bloccata'); END"));
    Anagrafiche *dlg = open();
    m_app.boxes.answer(answer::Yes);
    m_app.boxes.answer(answer::Ok);
    dlg->eliminaDitta();
    EXPECT_EQ(m_app.boxes.last().style, mbstyle::Critical);
    EXPECT_EQ(dlg->lv()->topLevelItemCount(), 4);
    EXPECT_TRUE(toolbarEnabled(dlg));
    dlg->unload(1);
}

TEST_F(AnagraficheTest, ATaxCodeWithAQuoteIsEditedAndDeletedAsItStands)
{
    // codes written by other programs may hold any character; they reach SQL only as bound values
    const QString odd = QStringLiteral("D'ANGELO' OR '1'");
    sql(QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc) VALUES (?, 'AAA')"), {odd});
    Anagrafiche *dlg = open(odd);
    ASSERT_EQ(current(dlg->lv()), 0);
    modifica(dlg, 0);
    EXPECT_EQ(dlg->slt(0)->Text(), odd);
    dlg->slt(1)->setValue(Value("AAB"));
    EXPECT_EQ(dlg->salvaAnagrafica(), Salvataggio::Salvato);
    dlg->chiudiModifica();
    EXPECT_EQ(column(QStringLiteral("SELECT RagSoc FROM Ditte ORDER BY RagSoc")),
              (QStringList{"AAB", "BIANCHI SPA", "L'ACQUA D'ORO SRL", "ROSSI MARIO", "ZETA SNC"}));
    m_app.boxes.answer(answer::Yes);
    dlg->eliminaDitta();
    // The four other firms are all still there, so the deletion matched this one code and nothing
    // else.
    EXPECT_EQ(column(QStringLiteral("SELECT CodFisc FROM Ditte ORDER BY RagSoc")),
              (QStringList{kBianchi, kAcqua, kRossiAnagrafica, kZeta}));
    dlg->unload(1);
}

TEST_F(AnagraficheTest, FindSearchesTheNamesAndItsTextOutlivesTheWindow)
{
    Anagrafiche *dlg = open();
    EXPECT_TRUE(dlg->fb()->Text().isEmpty());
    // The blanks in front are ignored, and so is letter case: "sp" finds BIANCHI SPA at row 0.
    dlg->fb()->setText(QStringLiteral("  sp"));
    emit dlg->fb()->tbn(0)->Click(); // first occurrence
    EXPECT_EQ(current(dlg->lv()), 0);
    dlg->fb()->setText(QStringLiteral("snc"));
    emit dlg->fb()->tbn(0)->Click();
    EXPECT_EQ(current(dlg->lv()), 3);
    dlg->fb()->setText(QStringLiteral("ro")); // "L'ACQUA D'ORO", "ROSSI"
    // Two names contain "ro", at rows 1 and 2. The last match is therefore row 2, and the step
    // back from there lands on row 1.
    emit dlg->fb()->tbn(3)->Click();          // last
    EXPECT_EQ(current(dlg->lv()), 2);
    emit dlg->fb()->tbn(1)->Click(); // previous
    EXPECT_EQ(current(dlg->lv()), 1);
    dlg->unload(1);
    flushEvents();
    dlg = open();
    // The new window starts with the text of the one just closed, held in the static testoRicerca.
    EXPECT_EQ(dlg->fb()->Text(), QStringLiteral("ro"));
    dlg->unload(1);
}

TEST_F(AnagraficheTest, Screenshots)
{
    // Pictures are made only on request, so an ordinary run reports this test as skipped.
    if (qEnvironmentVariableIsEmpty("VEK_SHOTS"))
        GTEST_SKIP() << "VEK_SHOTS not set";
    Anagrafiche *dlg = open(kRossiAnagrafica);
    dlg->fb()->setText(QStringLiteral("rossi"));
    EXPECT_TRUE(screenshot(dlg, QStringLiteral("Anagrafiche-lista")));
    // Scrolled fully to the right, for a picture of the columns that may not fit in the first one.
    dlg->lv()->horizontalScrollBar()->setValue(dlg->lv()->horizontalScrollBar()->maximum());
    EXPECT_TRUE(screenshot(dlg, QStringLiteral("Anagrafiche-lista-destra")));
    modifica(dlg, 2);
    EXPECT_TRUE(screenshot(dlg, QStringLiteral("Anagrafiche-modifica")));
    dlg->unload(1);
}

} // namespace
