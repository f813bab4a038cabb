// Module MG: opening on the card's modules, the operation grids from the code list, the save checks
// and their messages, the operation rows rewritten on save (in one transaction with the module),
// deleting, the list of modules and the save prompts.
#include "CardTestSupport.h"
#include "WasteHarness.h"

#include "Connection.h"
#include "FormBase.h"
#include "Globals.h"
#include "NullValues.h"
#include "MG_SP.h"
#include "MessageBoxes.h"
#include "SezRif.h"
#include "WindowSwitching.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "hNav.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"
#include "tbButton.h"
#include "vekClass.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

namespace {

class MG_SPTest : public WasteTest
{
protected:
    // Card RIF `rifID` of declaration 10 with its module MG open.
    MG_SP *apriMG(qint32 rifID)
    {
        SezRif *c = apriRif("Sa1ID=10\r\nRifID=" + QByteArray::number(rifID) + "\r\n",
                            QStringLiteral("wastemodules"));
        if (!c)
            return nullptr;
        m_app.boxes.answer(answer::Ok); // the packaging reminder of codes 1501xx
        c->slb(6)->Click();
        flushEvents();
        return dynamic_cast<MG_SP *>(FormBase::loadedForms().last());
    }
    static QString barra(MG_SP *m) { return m->nav()->slNav()->Caption(); }
    static QStringList lista(MG_SP *m)
    {
        QStringList righe;
        for (int i = 0; i < m->lv()->topLevelItemCount(); ++i)
            righe << m->lv()->topLevelItem(i)->text(1) + u' ' + m->lv()->topLevelItem(i)->text(0);
        return righe;
    }
    static Value quantita(MG_SP *m, int griglia, int posizione, const char *codice)
    {
        return m->slg(griglia)->TextMatrix(m->rigaOperazione(posizione, QString::fromLatin1(codice)), 2);
    }
    static void metti(MG_SP *m, int griglia, const char *codice, double qta, int umi = 1)
    {
        const int riga = m->rigaOperazione(griglia + 1, QString::fromLatin1(codice));
        m->slg(griglia)->setTextMatrix(riga, 2, Value(qta));
        m->slg(griglia)->setTextMatrix(riga, 3, Value(umi));
    }
    // The stored operation rows of a module: "rrID Posizione Codice qta Umi".
    static QStringList operazioni(qint32 mrID)
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM RecRif WHERE mrID = ? ORDER BY rrID"), db->vekCnn,
                Recordset::LockType::ReadOnly, {Value(mrID)});
        QStringList righe;
        for (; !rs.eof(); rs.moveNext()) {
            righe << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(rs.field(QStringLiteral("rrID")).toLong())
                         .arg(rs.field(QStringLiteral("Posizione")).toLong())
                         .arg(nvlStr(rs.field(QStringLiteral("Codice"))))
                         .arg(rs.field(QStringLiteral("qta")).toDouble())
                         .arg(rs.field(QStringLiteral("Umi")).toLong());
        }
        return righe;
    }
    static Value modulo(qint32 mrID, const char *column)
    {
        return campo(QStringLiteral("ModRif"), QStringLiteral("mrID"), mrID, QString::fromLatin1(column));
    }
};

TEST_F(MG_SPTest, OpensOnTheNewestModuleWithWhatTheGridsCanShow)
{
    MG_SP *m = apriMG(1);
    ASSERT_TRUE(m);
    EXPECT_EQ(moduloAperto, 4);
    EXPECT_EQ(finestraCorrente, 4); // the card's
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Modulo MG"));
    EXPECT_EQ(barra(m), QStringLiteral("Modulo MG 3 di 3"));
    EXPECT_EQ(m->idModulo, 3);
    EXPECT_EQ(lista(m), (QStringList{"1 Discarica (D1,D5,D12)",
                                     "2 Recupero di materia (R2,R3,R4,R5,R6,R7,R8,R9,R13)", "3 "}));
    // the grids hold the code list: R codes in the first, D codes in the other two
    EXPECT_EQ(m->slg(0)->Rows(), 2);
    EXPECT_EQ(m->slg(1)->Rows(), 2);
    EXPECT_EQ(m->slg(2)->Rows(), 2);
    EXPECT_EQ(m->slg(0)->TextMatrix(1, 0).toString(), QStringLiteral("R1"));
    EXPECT_EQ(m->slg(2)->TextMatrix(2, 0).toString(), QStringLiteral("D15"));
    EXPECT_EQ(m->rigaOperazione(2, QStringLiteral("D15")), m->rigaOperazione(3, QStringLiteral("D15")));
    // a plant type outside the table shows the empty entry, a class outside 6-8 no box
    EXPECT_EQ(m->Impianto()->currentIndex(), 0);
    EXPECT_EQ(m->slt(3)->Text(), QStringLiteral("1,500"));
    EXPECT_EQ(m->kgt(3)->Value(), 2);
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("2,000"));
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(m->chk191(k)->isChecked());
    // stored operations: shown in their grid; an unknown code and a position outside 1-3 are not
    EXPECT_EQ(quantita(m, 0, 1, "R13").toDouble(), 2.0);
    EXPECT_EQ(quantita(m, 2, 3, "D15").toDouble(), 4.0);
    EXPECT_EQ(m->slg(2)->TextMatrix(m->rigaOperazione(3, QStringLiteral("D15")), 3).toLong(), 2);
    EXPECT_EQ(quantita(m, 0, 1, "R1").toDouble(), 0.0);
    EXPECT_EQ(quantita(m, 1, 2, "D15").toDouble(), 0.0);
    EXPECT_FALSE(m->slb(0)->Enabled());
    EXPECT_TRUE(m->slb(2)->Enabled());
    m->ts()->setCurrentIndex(3);
    shot(QStringLiteral("mg-giacenza"));
    m->ts()->setCurrentIndex(0);
    shot(QStringLiteral("mg-recupero"));

    // the first module: landfill quantity with its class on the disposal panel
    m->nav()->tbn(0)->Click();
    EXPECT_EQ(barra(m), QStringLiteral("Modulo MG 1 di 3"));
    EXPECT_EQ(m->Impianto()->currentText(), QStringLiteral("Discarica (D1,D5,D12)"));
    EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("5,000"));
    EXPECT_TRUE(m->chkDisc(0)->isChecked());
    EXPECT_EQ(quantita(m, 1, 2, "D1").toDouble(), 5.0);
    m->ts()->setCurrentIndex(1);
    shot(QStringLiteral("mg-smaltimento"));
    apriFinestra(100);
}

TEST_F(MG_SPTest, ACardWithoutModulesOpensOnANewOneAndNeedsAQuantity)
{
    MG_SP *m = apriMG(2);
    ASSERT_TRUE(m);
    EXPECT_EQ(barra(m), QStringLiteral("Nuovo modulo MG"));
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_FALSE(m->slb(2)->Enabled());
    m->slb(4)->Click(); // no module stored: the list does not open
    EXPECT_FALSE(m->panList()->isVisible());

    m->Impianto()->setCurrentIndex(3);
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione,\rinserire almeno una quantità."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE rifID = 2")), 0);

    // the stock alone is a quantity
    m->ts()->setCurrentIndex(3);
    EXPECT_TRUE(digita(m->slt(2), QStringLiteral("4,25")));
    EXPECT_TRUE(m->slb(0)->Enabled());
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    const qint32 id = m->idModulo;
    ASSERT_GT(id, 0);
    EXPECT_EQ(modulo(id, "rifID").toLong(), 2);
    EXPECT_EQ(modulo(id, "tipoMod").toLong(), valoreTipoMod(TipoModulo::MG));
    EXPECT_EQ(modulo(id, "Privati").toLong(), 3);
    EXPECT_EQ(modulo(id, "qtaMod").toDouble(), 4.25);
    EXPECT_EQ(modulo(id, "umiDep").toLong(), 2);
    EXPECT_EQ(modulo(id, "umi191").toLong(), 2);
    EXPECT_EQ(barra(m), QStringLiteral("Modulo MG 1 di 1"));
    EXPECT_EQ(lista(m), QStringList{"1 Inceneritore (D10)"});
    EXPECT_FALSE(m->slb(0)->Enabled());
    EXPECT_TRUE(m->slb(2)->Enabled());

    // a stored module with no quantity left is told it may be deleted
    m->slt(2)->setValue(Value(0));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione,\rinserire almeno una quantità o eliminare il modulo."));
    apriFinestra(100);
}

// The landfill checks: a quantity needs its class and a class its quantity, on each panel, and no
// quantity is below zero; the refusal shows the panel and puts the focus on the quantity.
struct Discarica
{
    int box; // slt(0) to slt(3)
    double qta;
    int classe; // box of the group ticked, -1 none
    int tab;
    const char *testo;
};

class MG_SPDiscarica : public MG_SPTest, public ::testing::WithParamInterface<Discarica>
{};

TEST_P(MG_SPDiscarica, RefusesAQuantityWithoutClassAndAClassWithoutQuantity)
{
    const Discarica &d = GetParam();
    MG_SP *m = apriMG(2);
    ASSERT_TRUE(m);
    metti(m, 0, "R1", 1.0); // a quantity elsewhere does not help
    m->slt(d.box)->setValue(Value(d.qta));
    if (d.classe >= 0)
        (d.box == 0 ? m->chkDisc(d.classe) : m->chk191(d.classe))->click();
    m->ts()->setCurrentIndex(3);
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione,\r") + QString::fromUtf8(d.testo));
    EXPECT_EQ(m->ts()->currentIndex(), d.tab);
    EXPECT_TRUE(m->sllPan(d.tab)->isVisible());
    EXPECT_TRUE(haFuoco(m->slt(d.box)));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE rifID = 2")), 0);
    chiudiFinestreAperte();
}

INSTANTIATE_TEST_SUITE_P(
    Checks, MG_SPDiscarica,
    ::testing::Values(
        Discarica{0, 5, -1, 1,
                  "è stata inserita una quantità in discarica senza indicare la relativa classificazione."},
        Discarica{0, 0, 1, 1,
                  "è stata indicata la classificazione della discarica, ma non la quantità depositata."},
        Discarica{1, 5, -1, 2,
                  "è stata inserita una quantità in discarica art. 191 senza indicare la relativa "
                  "classificazione."},
        Discarica{1, 0, 2, 2,
                  "è stata indicata la classificazione della discarica, ma non la quantità depositata."},
        // a quantity below zero (from another copy of the data) is named with its value, its class
        // ticked or not
        Discarica{0, -5, 0, 1,
                  "la quantità depositata in discarica nell'anno è negativa (-5,000): indicare una "
                  "quantità positiva o zero."},
        Discarica{1, -2.5, -1, 2,
                  "la quantità depositata in discarica art. 191 nell'anno è negativa (-2,500): indicare "
                  "una quantità positiva o zero."},
        Discarica{3, -1, -1, 3,
                  "la quantità in giacenza al 31/12 da avviare a smaltimento è negativa (-1,000): "
                  "indicare una quantità positiva o zero."}));

TEST_F(MG_SPTest, ClassBoxesAreExclusiveAndSavedAsTheirCode)
{
    MG_SP *m = apriMG(2);
    ASSERT_TRUE(m);
    m->ts()->setCurrentIndex(1);
    m->chkDisc(0)->click();
    EXPECT_TRUE(m->slb(0)->Enabled());
    m->chkDisc(2)->click();
    EXPECT_FALSE(m->chkDisc(0)->isChecked());
    EXPECT_TRUE(m->chkDisc(2)->isChecked());
    m->chk191(1)->click();
    m->chk191(1)->click(); // unticking leaves the group empty
    EXPECT_FALSE(m->chk191(1)->isChecked());
    m->slt(0)->setValue(Value(7.5));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(modulo(m->idModulo, "discDep").toLong(), 8);
    EXPECT_EQ(modulo(m->idModulo, "disc191").toLong(), 0);
    EXPECT_EQ(modulo(m->idModulo, "qtaDep").toDouble(), 7.5);
    apriFinestra(100);
}

// One operation row per grid row with a quantity: a quantity set to 0 deletes its own row, the
// others stay as stored.
TEST_F(MG_SPTest, OperationRowsAreWrittenOnSave)
{
    MG_SP *m = apriMG(2);
    ASSERT_TRUE(m);
    metti(m, 0, "R1", 3.0);
    metti(m, 1, "D1", 2.0, 2);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    const qint32 id = m->idModulo;
    const QStringList prima = operazioni(id);
    ASSERT_EQ(prima.size(), 2);
    EXPECT_TRUE(prima[0].endsWith(QStringLiteral(" 1 R1 3 1")));
    EXPECT_TRUE(prima[1].endsWith(QStringLiteral(" 2 D1 2 2")));
    const QString secondoID = prima[1].section(u' ', 0, 0);

    // R1 back to 0: its row goes, D1 keeps its own
    metti(m, 0, "R1", 0.0);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(operazioni(id), QStringList{secondoID + QStringLiteral(" 2 D1 2 2")});

    // a D code in both disposal grids gives two rows
    metti(m, 2, "D1", 1.5);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    const QStringList dopo = operazioni(id);
    ASSERT_EQ(dopo.size(), 2);
    EXPECT_TRUE(dopo[1].endsWith(QStringLiteral(" 3 D1 1.5 1")));

    // what was saved comes back
    m->unload(unloadmode::FormCode);
    flushEvents();
    SezRif *c = dynamic_cast<SezRif *>(FormBase::loadedForms().last());
    ASSERT_TRUE(c);
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->isEnabled(); }, 2000));
    m_app.boxes.answer(answer::Ok);
    c->slb(6)->Click();
    flushEvents();
    m = dynamic_cast<MG_SP *>(FormBase::loadedForms().last());
    ASSERT_TRUE(m);
    EXPECT_EQ(quantita(m, 1, 2, "D1").toDouble(), 2.0);
    EXPECT_EQ(m->slg(1)->TextMatrix(m->rigaOperazione(2, QStringLiteral("D1")), 3).toLong(), 2);
    EXPECT_EQ(quantita(m, 2, 3, "D1").toDouble(), 1.5);
    EXPECT_EQ(quantita(m, 0, 1, "R1").toDouble(), 0.0);
    apriFinestra(100);
}

// An edit typed in a grid marks the module changed; an edit that leaves the value does not.
TEST_F(MG_SPTest, AnEditInTheGridMarksTheModuleChanged)
{
    MG_SP *m = apriMG(2);
    ASSERT_TRUE(m);
    slxGrid *g = m->slg(0);
    g->setFocus();
    g->setRow(1);
    g->setCol(2);
    flushEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    flushEvents();
    EXPECT_FALSE(m->slb(0)->Enabled());
    g->setRow(1);
    g->setCol(2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_8);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    flushEvents();
    EXPECT_EQ(g->TextMatrix(1, 2).toDouble(), 8.0);
    EXPECT_TRUE(m->slb(0)->Enabled());
    chiudiFinestreAperte();
}

TEST_F(MG_SPTest, DeletingMovesToTheModuleThatTakesItsPlace)
{
    MG_SP *m = apriMG(1);
    ASSERT_TRUE(m);
    // the last of three: the second shows, at 2 of 2
    m_app.boxes.answer(answer::Yes);
    m->slb(2)->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino modulo MG\rsei sicuro?"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE mrID = 3")), 0);
    EXPECT_TRUE(operazioni(3).isEmpty());
    EXPECT_EQ(barra(m), QStringLiteral("Modulo MG 2 di 2"));
    EXPECT_EQ(m->idModulo, 2);
    // the first of two: the former second shows at 1 of 1 and the list closes up
    m->nav()->tbn(0)->Click();
    m_app.boxes.answer(answer::Yes);
    m->slb(2)->Click();
    EXPECT_EQ(barra(m), QStringLiteral("Modulo MG 1 di 1"));
    EXPECT_EQ(m->idModulo, 2);
    EXPECT_EQ(lista(m), QStringList{"1 Recupero di materia (R2,R3,R4,R5,R6,R7,R8,R9,R13)"});
    // No changes nothing
    m_app.boxes.answer(answer::No);
    m->slb(2)->Click();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE mrID = 2")), 1);
    // the only one: a new, empty module
    m_app.boxes.answer(answer::Yes);
    m->slb(2)->Click();
    EXPECT_EQ(barra(m), QStringLiteral("Nuovo modulo MG"));
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_FALSE(m->slb(2)->Enabled());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE rifID = 1 AND tipoMod = %1")
                        .arg(sqlTipoMod(TipoModulo::MG))),
              0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE rifID = 1 AND tipoMod = %1")
                        .arg(sqlTipoMod(TipoModulo::RE))),
              4);
    apriFinestra(100);
}

// Picking another module from the list asks first to save the changes of the module on screen.
TEST_F(MG_SPTest, PickingFromTheListAsksToSaveChangesFirst)
{
    MG_SP *m = apriMG(1);
    ASSERT_TRUE(m);
    m->slb(4)->Click();
    EXPECT_TRUE(m->panList()->isVisible());
    EXPECT_FALSE(m->sll(1)->isEnabled());
    EXPECT_EQ(m->lv()->indexOfTopLevelItem(m->lv()->currentItem()), 2);
    shot(QStringLiteral("mg-lista"));
    m->lv()->setCurrentItem(m->lv()->topLevelItem(1));
    m->selezionaDaLista();
    EXPECT_FALSE(m->panList()->isVisible());
    EXPECT_TRUE(m->sll(1)->isEnabled());
    EXPECT_EQ(barra(m), QStringLiteral("Modulo MG 2 di 3"));
    EXPECT_EQ(m->idModulo, 2);

    // a change, then another module: Cancel keeps the module and its change
    m->slt(2)->setValue(Value(9.0));
    m->Impianto()->setCurrentIndex(5);
    emit m->Impianto()->activated(5);
    ASSERT_TRUE(m->slb(0)->Enabled());
    m->slb(4)->Click();
    m->lv()->setCurrentItem(m->lv()->topLevelItem(0));
    m_app.boxes.answer(answer::Cancel);
    m->selezionaDaLista();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(m->idModulo, 2);
    EXPECT_TRUE(m->slb(0)->Enabled());
    // Yes saves it, then the picked module shows; the list shows the new plant type
    m->slb(4)->Click();
    m->lv()->setCurrentItem(m->lv()->topLevelItem(0));
    m_app.boxes.answer(answer::Yes);
    m->selezionaDaLista();
    EXPECT_EQ(modulo(2, "qtaMod").toDouble(), 9.0);
    EXPECT_EQ(modulo(2, "Privati").toLong(), 5);
    EXPECT_EQ(lista(m)[1], QStringLiteral("2 Impianto di coincenerimento (R1)"));
    EXPECT_EQ(barra(m), QStringLiteral("Modulo MG 1 di 3"));
    EXPECT_EQ(m->idModulo, 1);

    // a new module on position 1: the list stands on entry 1, and picking it keeps the new module
    m->slb(1)->Click();
    EXPECT_EQ(barra(m), QStringLiteral("Nuovo modulo MG"));
    m->slb(4)->Click();
    EXPECT_EQ(m->lv()->indexOfTopLevelItem(m->lv()->currentItem()), 0);
    m->selezionaDaLista();
    EXPECT_EQ(m->idModulo, 0);
    apriFinestra(100);
}

TEST_F(MG_SPTest, LeavingAChangedModuleAsks)
{
    MG_SP *m = apriMG(1);
    ASSERT_TRUE(m);
    // the navigator: No drops the change and moves
    m->slt(2)->setValue(Value(1.0));
    m->chk191(0)->click();
    m_app.boxes.answer(answer::No);
    m->nav()->tbn(0)->Click();
    EXPECT_EQ(barra(m), QStringLiteral("Modulo MG 1 di 3"));
    EXPECT_FALSE(m->slb(0)->Enabled());
    EXPECT_EQ(modulo(3, "disc191").toLong(), 9);
    // closing: Yes with a refused check keeps the window open
    m->slt(0)->setValue(Value(0));
    m->chkDisc(1)->click(); // a class without a landfill quantity
    m_app.boxes.answer(answer::Yes);
    m_app.boxes.answer(answer::Ok);
    m->slb(3)->Click();
    flushEvents();
    EXPECT_TRUE(m->isLoaded());
    EXPECT_EQ(moduloAperto, 4);
    // Cancel keeps it open too; No closes and hands the card back
    m_app.boxes.answer(answer::Cancel);
    m->slb(3)->Click();
    EXPECT_TRUE(m->isLoaded());
    QPointer<QWidget> w = m;
    m_app.boxes.answer(answer::No);
    m->slb(3)->Click();
    flushEvents();
    EXPECT_TRUE(w.isNull() || !m->isLoaded());
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_EQ(modulo(1, "discDep").toLong(), 6);
    apriFinestra(100);
}

// A save that fails halfway writes nothing: neither the module nor any of its operation rows.
TEST_F(MG_SPTest, AFailedSaveWritesNeitherTheModuleNorItsRows)
{
    MG_SP *m = apriMG(2);
    ASSERT_TRUE(m);
    db->vekCnn.execute(
        QStringLiteral("CREATE TEMP TRIGGER rifiuta AFTER INSERT ON RecRif WHEN NEW.Posizione = 2 "
                       "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    metti(m, 0, "R1", 3.0);
    metti(m, 1, "D1", 2.0);
    m_app.boxes.answer(answer::Ok); // the error
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_TRUE(m_app.boxes.last().text.startsWith(QStringLiteral("Il valore viola una regola")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE rifID = 2")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RecRif")), 5);
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_EQ(barra(m), QStringLiteral("Nuovo modulo MG"));
    // once the fault is gone the same module saves once
    db->vekCnn.execute(QStringLiteral("DROP TRIGGER rifiuta"));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE rifID = 2")), 1);
    EXPECT_EQ(operazioni(m->idModulo).size(), 2);
    EXPECT_EQ(barra(m), QStringLiteral("Modulo MG 1 di 1"));
    apriFinestra(100);
}

} // namespace
