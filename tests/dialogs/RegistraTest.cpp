/*
 * Drives the Registra dialog with keys, clicks and direct value changes against a copy of the
 * "base" database, then checks what it shows, what it asks and what reaches the Setup table. Each
 * test calls startWith and then open, because the dialog is built on frmMain and its results are
 * read through db, both in use only once the application has started. Answers to message boxes are
 * queued before the action that raises them, since the box is answered while that action is still
 * running.
 */
#include "AppHarness.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "NullValues.h"
#include "slxTextEdit.h"
#include "ModalDriver.h"
#include "Recordset.h"
#include "Registra.h"
#include "comboCom.h"
#include "dbClass.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxText.h"
#include "vekClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RegistraTest : public ::testing::Test
{
protected:
    // Linking the databases and registering the empty "Registra" handler both come before start,
    // so that startup already finds them. An empty `lastYear` is the case of a user with no
    // previous year's data. The return type is void because ASSERT_TRUE cannot be used in a
    // function that returns a value.
    void startWith(const QString &lastYear = QString())
    {
        m_app.linkDatabases(m_app.copyDb(QStringLiteral("base")), lastYear);
        m_app.fake(QStringLiteral("Registra"), []() {});
        ASSERT_TRUE(m_app.start());
    }
    // Waits for the window to become active because QApplication::focusWidget() gives a widget
    // only in an active window, and the tests send keys to that widget. The check is an EXPECT, as
    // an ASSERT would not compile in a function returning a pointer.
    Registra *open()
    {
        auto *dlg = new Registra(frmMain);
        dlg->load();
        dlg->show();
        QApplication::setActiveWindow(dlg);
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        return dlg;
    }
    QString setupField(const char *column)
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM Setup"), db->vekCnn);
        return rs.eof() ? QStringLiteral("<none>") : nvlStr(rs.field(QLatin1String(column)));
    }
    AppHarness m_app;
};

TEST_F(RegistraTest, TypingTheFirmAndSaving)
{
    startWith();
    Registra *dlg = open();
    EXPECT_EQ(finestraCorrente, 103);
    EXPECT_FALSE(dlg->chkImport()->isVisible());
    EXPECT_FALSE(dlg->slb(0)->Enabled());
    dlg->slt(0)->setFocus();
    QTest::keyClicks(dlg->slt(0)->Testo(), QStringLiteral("bnclra70a41f205e"));
    QTest::keyClick(dlg->slt(0)->Testo(), Qt::Key_Tab);
    // The focus may sit on the control itself or on an editor inside it, so either is accepted.
    EXPECT_TRUE(dlg->slt(1)->hasFocus() || dlg->slt(1)->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("studio bianchi & c."));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(dlg->slt(1)->Value(), Value("STUDIO BIANCHI & C."));
    EXPECT_TRUE(dlg->slb(0)->Enabled());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("roma"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The value packs province and municipality as province * 1000 + municipality: 58 and 91 give
    // 58091, and the 58 is what `prvIstat` holds after the save.
    EXPECT_EQ(dlg->cmbCom()->Value().toLong(), 58091);
    EXPECT_EQ(dlg->slt(2)->Value(), Value("RM"));
    EXPECT_EQ(dlg->slt(5)->Value(), Value("00100")); // the empty postcode takes the municipality's
    EXPECT_EQ(dlg->salva(), Salvataggio::Salvato);
    EXPECT_EQ(setupField("codFisc"), QStringLiteral("BNCLRA70A41F205E"));
    EXPECT_EQ(setupField("ragSoc"), QStringLiteral("STUDIO BIANCHI & C."));
    EXPECT_EQ(setupField("prvIstat"), QStringLiteral("58"));
    EXPECT_TRUE(setupField("via").isEmpty());
    EXPECT_EQ(vek->Utente, QStringLiteral("STUDIO BIANCHI & C."));
    EXPECT_FALSE(dlg->slb(0)->Enabled());
    dlg->unload(1);
    EXPECT_EQ(finestraCorrente, 100);
}

TEST_F(RegistraTest, MissingFieldsRefuseTheSave)
{
    startWith();
    Registra *dlg = open();
    // The required fields are checked one at a time and the first one missing stops the save, so
    // each round fills one field and expects the complaint to move on to the next.
    m_app.boxes.answer(1);
    EXPECT_EQ(dlg->salva(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, campo Codice fiscale richiesto."));
    dlg->slt(0)->setValue(Value(QStringLiteral("BNCLRA70A41F205E")));
    m_app.boxes.answer(1);
    EXPECT_EQ(dlg->salva(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, campo Nome o Ragione sociale richiesto."));
    dlg->slt(1)->setValue(Value(QStringLiteral("X")));
    m_app.boxes.answer(1);
    EXPECT_EQ(dlg->salva(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, campo Comune richiesto."));
    EXPECT_EQ(setupField("ragSoc"), QStringLiteral("<none>"));
    dlg->unload(1);
}

TEST_F(RegistraTest, PostcodeAlreadyTypedIsKept)
{
    startWith();
    Registra *dlg = open();
    for (int i : {0, 1}) {
        dlg->slt(i)->setValue(Value(i == 0 ? QStringLiteral("BNCLRA70A41F205E") : QStringLiteral("X")));
        // Brings the old value level with the new one, so that neither field shows a pending
        // change when the focus moves.
        dlg->slt(i)->oldValue = dlg->slt(i)->Value();
    }
    dlg->slt(5)->setValue(Value(QStringLiteral("00199")));
    dlg->cmbCom()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("roma"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(dlg->slt(5)->Value(), Value("00199"));
    // No answer is queued for a question here, so the save button is turned off before the dialog
    // is unloaded.
    dlg->slb(0)->setEnabled(false);
    dlg->unload(1);
}

TEST_F(RegistraTest, WrongCheckCharacterCannotBeLeft)
{
    startWith();
    Registra *dlg = open();
    dlg->slt(0)->setFocus();
    // Same code as in the other tests but for its last character, X in place of E.
    QTest::keyClicks(dlg->slt(0)->Testo(), QStringLiteral("BNCLRA70A41F205X"));
    m_app.boxes.answer(7); // No: not confirmed
    QTest::keyClick(dlg->slt(0)->Testo(), Qt::Key_Tab);
    EXPECT_TRUE(dlg->slt(0)->isAncestorOf(QApplication::focusWidget()) || dlg->slt(0)->hasFocus());
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, codice fiscale errato,\rconfermi codice digiato?"));
    dlg->slb(0)->setEnabled(false);
    dlg->unload(1);
}

TEST_F(RegistraTest, AnsweringNoLeavesSetupAndUserAsTheyWere)
{
    startWith();
    Registra *dlg = open();
    dlg->slt(1)->setValue(Value(QStringLiteral("NUOVO")));
    // Nothing was typed, so the button is enabled by hand to give the dialog something to ask
    // about on closing.
    dlg->slb(0)->setEnabled(true);
    m_app.boxes.answer(7);
    dlg->slb(1)->Click();
    EXPECT_FALSE(dlg->isLoaded());
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione dati cambiati, vuoi salvarli?"));
    EXPECT_EQ(setupField("ragSoc"), QStringLiteral("<none>"));
    EXPECT_TRUE(vek->Utente.isEmpty());
}

// A name typed over the stored one, and the dialog closed at once by "Chiudi" (which checks no
// field) or by its close box: the name counts, the question comes, and Yes saves it.
TEST_F(RegistraTest, ANameTypedAndClosedAtOnceIsAskedAboutAndSaved)
{
    startWith();
    Registra *dlg = open();
    dlg->slt(0)->setValue(Value(QStringLiteral("BNCLRA70A41F205E")));
    dlg->slt(1)->setValue(Value(QStringLiteral("STUDIO BIANCHI")));
    // Province 58 and municipality 91, the pair that typing "roma" selects in the first test.
    dlg->cmbCom()->letValue(Value(58), Value(91));
    ASSERT_EQ(dlg->salva(), Salvataggio::Salvato);
    dlg->unload(1);
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Chiudi");
        dlg = open();
        // Each round types a name different from the stored one: BIANCHI becomes VERDI, then VERDI
        // becomes ROSSI. A repeated name would be no change to ask about.
        const QString nome = closeBox ? QStringLiteral("STUDIO ROSSI") : QStringLiteral("STUDIO VERDI");
        dlg->slt(1)->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(dlg->slt(1)->Testo(), nome.toLower());
        EXPECT_FALSE(dlg->slb(0)->Enabled()); // not left yet
        // Counted before closing, so that the later check proves exactly one box appeared, not
        // merely that the last one had the right text.
        const int prima = m_app.boxes.count();
        m_app.boxes.answer(answer::Yes);
        if (closeBox)
            dlg->close();
        else
            QTest::mouseClick(dlg->slb(1), Qt::LeftButton);
        EXPECT_FALSE(dlg->isLoaded());
        ASSERT_EQ(m_app.boxes.count(), prima + 1);
        EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione dati cambiati, vuoi salvarli?"));
        EXPECT_EQ(setupField("ragSoc"), nome);
        EXPECT_EQ(vek->Utente, nome);
    }
}

TEST_F(RegistraTest, FirstRegistrationTakesLastYearsDataAndOffersTheImport)
{
    QTemporaryDir other;
    const QString lastYear = copyFixtureDb(other, QStringLiteral("registered"));
    startWith(lastYear);
    ASSERT_TRUE(db->oldDbOpened());
    Registra *dlg = open();
    EXPECT_TRUE(dlg->chkImport()->isVisible());
    EXPECT_FALSE(dlg->chkImport()->isChecked());
    // Enabled with nothing typed: the data taken from last year is shown but not yet stored in
    // this year's Setup.
    EXPECT_TRUE(dlg->slb(0)->Enabled());
    EXPECT_EQ(dlg->slt(1)->Value(), Value("STUDIO BIANCHI & C."));
    EXPECT_EQ(dlg->cmbCom()->Value().toLong(), 15146);
    EXPECT_EQ(dlg->slt(2)->Value(), Value("MI"));
    EXPECT_FALSE(db->listRs.isOpen());
    EXPECT_EQ(dlg->salva(), Salvataggio::Salvato);
    dlg->chkImport()->setChecked(true);
    // Cleared first, so that a true value afterwards can only have been set by the unload.
    modal->Status = false;
    dlg->unload(1);
    EXPECT_TRUE(modal->Status);
    EXPECT_EQ(finestraCorrente, 103); // left for the import of firms
}

TEST_F(RegistraTest, ImportTickedWithoutSavedRowDoesNotStartTheImport)
{
    QTemporaryDir other;
    const QString lastYear = copyFixtureDb(other, QStringLiteral("registered"));
    startWith(lastYear);
    Registra *dlg = open();
    dlg->chkImport()->setChecked(true);
    // Unlike the test before, salva is never called: the tick alone must leave the status false
    // and bring the window number back to 100.
    dlg->slb(0)->setEnabled(false);
    modal->Status = false;
    dlg->unload(1);
    EXPECT_FALSE(modal->Status);
    EXPECT_EQ(finestraCorrente, 100);
}

} // namespace
