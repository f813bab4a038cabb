// Module MG: opening on the card's modules, the operation grids from the code list, the save checks
// and their messages, the operation rows rewritten on save (in one transaction with the module),
// deleting, the list of modules and the save prompts.
#include "CardTestSupport.h"
#include "WasteHarness.h"

#include "Connection.h"
#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "NullValues.h"
#include "MG_SP.h"
#include "MessageBoxes.h"
#include "RegistraSchede.h"
#include "SecondaCopia.h"
#include "SezAnag.h"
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

// Two copies of the program with module MG 1 of the same card open (a landfill: 5 Kg of class
// "rifiuti pericolosi", operation D1 of 5 t). A landfill class and its quantity are one value, and so
// are an operation's code and its quantity: B saves one part, A, which read the old one, changes the
// other part; A's save is refused in words, naming what clashed, its typed values kept, nothing of A's
// written. A change of another value merges.
enum class CambioA { Quantita, Classe, SpostaOperazione, AltraClasse };

struct ScontroMG
{
    const char *nome;
    const char *comandoB; // what B changes before it saves
    CambioA cambioA;      // what A changes afterwards
    const char *nominato; // what A's refusal names; empty: A's save goes in
    // what module 1 holds at the end: the landfill's class and quantity, its operation rows
    // ("Posizione Codice qta Umi", in storing order)
    qint32 discDep;
    double qtaDep;
    QStringList righe;
};

void PrintTo(const ScontroMG &s, std::ostream *os)
{
    *os << s.nome;
}

class MG_SPDueCopie : public MG_SPTest, public ::testing::WithParamInterface<ScontroMG>
{
protected:
    // Module MG 1 of card 1 open. `prepara`: its landfill quantity first stored in tonnes, as the
    // module writes it (the fixture's Kg would be a change of every save).
    MG_SP *apriPrimo(bool prepara)
    {
        MG_SP *m = apriMG(1);
        if (m && prepara) {
            esegui(QStringLiteral("UPDATE ModRif SET umiDep = 2, umi191 = 2 WHERE mrID = 1"));
            m->unload(unloadmode::FormCode);
            flushEvents();
            auto *c = dynamic_cast<SezRif *>(FormBase::find(QStringLiteral("SezRif")));
            if (!c || !QTest::qWaitFor([c]() { return c->isEnabled(); }, 2000))
                return nullptr;
            m_app.boxes.answer(answer::Ok); // the packaging reminder
            c->slb(6)->Click();
            flushEvents();
            m = dynamic_cast<MG_SP *>(FormBase::loadedForms().last());
        }
        if (!m)
            return nullptr;
        m->nav()->tbn(0)->Click();
        flushEvents();
        return m->idModulo == 1 ? m : nullptr;
    }
    // B's commands: "classe k" ticks landfill class box k, "deposito q" the landfill quantity,
    // "operazione <griglia> <codice> <qta> <umi>" an operation row, "salva".
    static QString comando(MG_SP *m, const QString &c)
    {
        const QStringList p = c.split(u' ');
        if (p[0] == QLatin1String("classe")) {
            m->chkDisc(p[1].toInt())->click();
            return QStringLiteral("ok");
        }
        if (p[0] == QLatin1String("deposito")) {
            m->slt(0)->setValue(Value(p[1].toDouble()));
            return QStringLiteral("ok");
        }
        if (p[0] == QLatin1String("operazione") && p.size() == 5) {
            metti(m, p[1].toInt(), p[2].toLatin1().constData(), p[3].toDouble(), p[4].toInt());
            return QStringLiteral("ok");
        }
        if (p[0] == QLatin1String("salva"))
            return m->salvaModulo() == Salvataggio::Salvato ? QStringLiteral("salvato")
                                                            : QStringLiteral("rifiutato");
        return QStringLiteral("comando sconosciuto");
    }
    static void cambia(MG_SP *a, CambioA c)
    {
        switch (c) {
        case CambioA::Quantita: // 6 Kg, of the class as read
            a->slt(0)->setValue(Value(6.0));
            break;
        case CambioA::Classe: // class "rifiuti inerti", for the quantity as read
            a->chkDisc(2)->click();
            break;
        case CambioA::SpostaOperazione: // the 5 t read on D1 go to D15
            metti(a, 1, "D1", 0.0);
            metti(a, 1, "D15", 5.0, 2);
            break;
        case CambioA::AltraClasse:
            a->chkDisc(1)->click();
            break;
        }
    }
};

TEST_P(MG_SPDueCopie, AClassOrCodeAndItsQuantityClashAsOneValue)
{
    const ScontroMG &s = GetParam();
    if (!SecondaCopia::archivio().isEmpty()) {
        m_archivio = SecondaCopia::archivio();
        MG_SP *b = apriPrimo(false);
        ASSERT_TRUE(b);
        SecondaCopia::servi([b](const QString &c) { return comando(b, c); });
        apriFinestra(100);
        return;
    }
    MG_SP *a = apriPrimo(true);
    ASSERT_TRUE(a);
    SecondaCopia b(db->vekCnn.path());
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    EXPECT_EQ(b.comando(QString::fromLatin1(s.comandoB)), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();

    cambia(a, s.cambioA);
    a->setModificato();
    m_app.boxes.clear();
    if (*s.nominato == '\0') {
        EXPECT_EQ(a->salvaModulo(), Salvataggio::Salvato);
        EXPECT_EQ(m_app.boxes.count(), 0);
    } else {
        m_app.boxes.answer(answer::Ok);
        EXPECT_EQ(a->salvaModulo(), Salvataggio::Rifiutato);
        ASSERT_EQ(m_app.boxes.count(), 1);
        const MessageBoxRecord box = m_app.boxes.last();
        EXPECT_EQ(box.title, QStringLiteral("Errore codice: 80040E38"));
        EXPECT_TRUE(box.text.contains(QStringLiteral("ha modificato questo modulo dopo che è stato aperto")))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QString::fromUtf8(s.nominato))) << box.text.toStdString();
        EXPECT_TRUE(a->slb(0)->Enabled());
    }
    EXPECT_EQ(modulo(1, "discDep").toLong(), s.discDep);
    EXPECT_EQ(modulo(1, "qtaDep").toDouble(), s.qtaDep);
    QStringList righe;
    for (const QString &r : operazioni(1))
        righe << r.section(u' ', 1);
    EXPECT_EQ(righe, s.righe);
    shot(QStringLiteral("mg-due-copie-") + QString::fromLatin1(s.nome));
    a->slb(0)->setEnabled(false); // closed without saving
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(Valori, MG_SPDueCopie,
                         ::testing::Values(
                             // B: class "rifiuti non pericolosi"; A: 6 Kg of the class it read
                             ScontroMG{"ClasseControQuantita",
                                       "classe 1",
                                       CambioA::Quantita,
                                       "campo \"Quantità depositata in discarica nell'anno (Smaltimento)\"",
                                       7,
                                       5,
                                       {QStringLiteral("2 D1 5 2")}},
                             // B: 8 Kg; A: another class for the 5 Kg it read
                             ScontroMG{"QuantitaControClasse",
                                       "deposito 8",
                                       CambioA::Classe,
                                       "campo \"Quantità depositata in discarica nell'anno (Smaltimento)\"",
                                       6,
                                       8,
                                       {QStringLiteral("2 D1 5 2")}},
                             // B: D1 6 t; A moves the 5 t it read from D1 to D15
                             ScontroMG{"CodiceControQuantita",
                                       "operazione 1 D1 6 2",
                                       CambioA::SpostaOperazione,
                                       "riga dell'operazione D1",
                                       6,
                                       5,
                                       {QStringLiteral("2 D1 6 2")}},
                             // B: another operation; A: the landfill's class: both stay
                             ScontroMG{"AltroValore",
                                       "operazione 1 D15 2 1",
                                       CambioA::AltraClasse,
                                       "",
                                       7,
                                       5,
                                       {QStringLiteral("2 D1 5 2"), QStringLiteral("2 D15 2 1")}}),
                         [](const ::testing::TestParamInfo<ScontroMG> &i) {
                             return std::string(i.param.nome);
                         });

// Two copies of the program on one declaration: while this copy shows card RIF with its module MG,
// the other stores a module MG of the same card and a new card. The module's counter follows at once,
// the card's once the module closes and the card is in use again; the records shown stay.
TEST_F(MG_SPTest, TheCountersFollowTheRowsTheOtherCopyAdds)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        m_archivio = SecondaCopia::archivio();
        SezRif *b = apriRif("Sa1ID=10\r\nRifID=3\r\n", QStringLiteral("wastemodules"));
        ASSERT_TRUE(b);
        SecondaCopia::servi([b](const QString &comando) {
            if (comando == QLatin1String("scheda")) {
                b->nuovaScheda(2);
                if (!digita(b->slt(0), QStringLiteral("160213")))
                    return QStringLiteral("codice non lasciato");
                b->chk(0)->click();
                if (!digita(b->slt(2), QStringLiteral("4")))
                    return QStringLiteral("quantità non lasciata");
                return b->salvaScheda() == Salvataggio::Salvato ? QStringLiteral("salvato")
                                                                : QStringLiteral("rifiutato");
            }
            if (comando.startsWith(QLatin1String("sql "))) {
                db->vekCnn.execute(comando.mid(4));
                return QStringLiteral("ok");
            }
            return QStringLiteral("comando sconosciuto");
        });
        b->unload(1);
        return;
    }
    MG_SP *a = apriMG(1);
    ASSERT_TRUE(a);
    auto *c = dynamic_cast<SezRif *>(FormBase::find(QStringLiteral("SezRif")));
    ASSERT_TRUE(c);
    EXPECT_EQ(barra(a), QStringLiteral("Modulo MG 3 di 3"));
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Scheda RIF 2 di 3"));
    SecondaCopia b(db->vekCnn.path());
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    EXPECT_EQ(b.comando(QStringLiteral("sql INSERT INTO ModRif (rifID, tipoMod, Privati, qtaSmalt, umiSmalt) "
                                       "VALUES (1, 4, 2, 3, 1)")),
              QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("scheda")), QStringLiteral("salvato"));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();

    EXPECT_TRUE(QTest::qWaitFor([a]() { return barra(a) == QStringLiteral("Modulo MG 3 di 4"); }, 5000))
        << barra(a).toStdString();
    EXPECT_EQ(a->idModulo, 3);
    a->unload(unloadmode::FormCode);
    flushEvents();
    EXPECT_TRUE(QTest::qWaitFor(
        [c]() { return c->nav()->slNav()->Caption() == QStringLiteral("Scheda RIF 2 di 4"); }, 5000))
        << c->nav()->slNav()->Caption().toStdString();
    EXPECT_EQ(c->idCorrente(), 1);
    // the new card comes next in code order
    c->nav()->tbn(2)->Click();
    EXPECT_EQ(c->slt(0)->Text(), QStringLiteral("160213"));
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Scheda RIF 3 di 4"));
    shot(QStringLiteral("contatori-due-copie"));
    apriFinestra(100);
}

} // namespace

namespace {

// Two copies of the program on one declaration; the other copy deletes the whole declaration with its
// card SA1 while this copy has a card RIF and a new module MG of it open, both changed. Each save is
// refused in words that say the declaration is gone (not that the card or the module could be opened
// again), the typed values kept and nothing stored.
TEST_F(MG_SPTest, TheDeclarationTheOtherCopyDeletedIsNamedByTheCardAndTheModule)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        m_archivio = SecondaCopia::archivio();
        start("Sa1ID=10\r\n");
        registraSchedeTestata();
        ASSERT_TRUE(apriFinestra(1));
        auto *b = dynamic_cast<SezAnag *>(mostraFinestra(QStringLiteral("SezAnag")));
        ASSERT_TRUE(b);
        ASSERT_EQ(b->idCorrente(), 10);
        SecondaCopia::servi([this, b](const QString &comando) {
            if (comando != QLatin1String("elimina"))
                return QStringLiteral("comando sconosciuto");
            m_app.boxes.answer(answer::Yes);
            b->tbb(3)->Click(); // "Elimina"
            return b->idCorrente() != 10 ? QStringLiteral("eliminata") : QStringLiteral("rimasta");
        });
        apriFinestra(100);
        return;
    }
    MG_SP *m = apriMG(3); // card 160214, which has no module MG yet
    ASSERT_TRUE(m);
    m_app.boxes.clear();
    auto *c = dynamic_cast<SezRif *>(FormBase::find(QStringLiteral("SezRif")));
    ASSERT_TRUE(c);
    ASSERT_EQ(c->idCorrente(), 3);
    metti(m, 0, "R1", 3.0);
    SecondaCopia b(db->vekCnn.path());
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    EXPECT_EQ(b.comando(QStringLiteral("elimina")), QStringLiteral("eliminata"));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag WHERE saID = 10")), 0);

    const auto detto = [this](const char *finestra) {
        ASSERT_EQ(m_app.boxes.count(), 1);
        const MessageBoxRecord box = m_app.boxes.last();
        EXPECT_EQ(box.title, QStringLiteral("Errore codice: 80040E38"));
        EXPECT_TRUE(
            box.text.startsWith(QStringLiteral("Attenzione, un'altra finestra del programma o un altro "
                                               "utente ha eliminato la dichiarazione corrente dopo che ") +
                                QString::fromUtf8(finestra)))
            << box.text.toStdString();
        EXPECT_TRUE(
            box.text.endsWith(QStringLiteral("La dichiarazione non esiste più: chiudere la finestra senza "
                                             "salvare e scegliere un'altra dichiarazione.")))
            << box.text.toStdString();
        m_app.boxes.clear();
    };
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    detto("questo modulo è stato aperto.");
    EXPECT_EQ(m->slg(0)->TextMatrix(m->rigaOperazione(1, QStringLiteral("R1")), 2).toDouble(), 3.0);
    // the module closed without saving, the card still open on the declaration and changed
    m_app.boxes.answer(answer::No);
    m->unload(1);
    flushEvents();
    m_app.boxes.clear();
    c->chk(5)->click();
    ASSERT_TRUE(c->chk(5)->isChecked());
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    detto("questa scheda è stata aperta.");
    EXPECT_TRUE(c->chk(5)->isChecked());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRif")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE rifID = 3")), 0);

    m_app.boxes.answer(answer::No);
    m_app.boxes.answer(answer::No);
    apriFinestra(100);
    m_app.boxes.clear();
}

} // namespace
