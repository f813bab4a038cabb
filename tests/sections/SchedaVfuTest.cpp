// The vehicle cards AUT, ROT and FRA: opening empty and stored, editing, saving and reloading, the
// waste rows brought into line with the grids, the AUT rows kept in the card's own row, deleting
// with the modules, the fixed grid rows, and no module before the first save.
#include "CardTestSupport.h"
#include "WasteHarness.h"

#include "AppHarness.h"
#include "GrigliaSezione.h"
#include "ConsegnaFiglio.h"
#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "GridTable.h"
#include "MG_Sezione.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "ModuloRT.h"
#include "RegistraModuliDR.h"
#include "RegistraSchedeVfu.h"
#include "SchedaVfu.h"
#include "TE_Sezione.h"
#include "WindowSwitching.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>
#include <QTest>

namespace {

struct Carta
{
    qint32 tipo;
    qint32 id;
    const char *caption;
    const char *titolo;
    QStringList ricevute; // codes of the received grid of the fixture
    QStringList prodotte;
};

const Carta kAut{1,
                 6,
                 "Scheda AUT",
                 "Scheda AUT - Autodemolitore",
                 {"160104", "\"", "\"", "160106"},
                 {"160103", "160107", "160117", "160107"}};
const Carta kRot{2, 7, "Scheda ROT", "Scheda ROT - Rottamatore", {"160106", "160117"}, {"160117", "160119"}};
const Carta kFra{3, 8, "Scheda FRA", "Scheda FRA - Frantumatore", {"160106", "160117"}, {"191001", "191004"}};

class SchedaVfuTest : public WasteTest
{
protected:
    SchedaVfu *apri(qint32 tipo, qint32 saID)
    {
        if (!m_avviato) {
            start(QByteArray("Sa1ID=") + QByteArray::number(saID) + "\r\n", QStringLiteral("vfu"));
            registraSchedeVfu();
            registraModuliRT();
            registraModuliDR();
            registraModuliTE();
            registraModuliMG();
            m_avviato = true;
        }
        EXPECT_TRUE(apriFinestra(5 + tipo));
        auto *c = dynamic_cast<SchedaVfu *>(mostraFinestra(SchedaVfu::nomeFinestra(tipo)));
        flushEvents();
        return c;
    }
    // Closes the card when it is open (unchanged) and opens it again as the menu does.
    SchedaVfu *riapri(qint32 tipo)
    {
        if (finestraCorrente != 100 && FormBase::loadedForms().size() > 1)
            FormBase::loadedForms().last()->unload(1);
        flushEvents();
        return apri(tipo, 0);
    }
    // Types into the quantity box of a column on its page, and leaves it.
    static bool digitaQuantita(SchedaVfu *c, const char *colonna, const QString &testo)
    {
        slxText *box = c->quantita(QString::fromLatin1(colonna));
        for (int i = 0; i < 4; ++i)
            if (c->sllPan(i)->isAncestorOf(box))
                c->ts()->setCurrentIndex(i);
        return digita(box, testo);
    }

    static Value sezVfu(qint32 saID, qint32 tipo, const char *colonna)
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM SezVfu WHERE saID = ? AND vfuTipo = ?"), db->vekCnn,
                Recordset::LockType::ReadOnly, {Value(saID), Value(tipo)});
        return rs.eof() ? Value() : rs.field(QString::fromLatin1(colonna));
    }
    // The stored waste rows of a card as "Posizione rifCod qta Umi", in key order.
    static QStringList righe(qint32 vfuID)
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM RecVfu WHERE vfuID = ? ORDER BY rvID"), db->vekCnn,
                Recordset::LockType::ReadOnly, {Value(vfuID)});
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(rs.field(QStringLiteral("Posizione")).toLong())
                       .arg(rs.field(QStringLiteral("rifCod")).toString())
                       .arg(rs.field(QStringLiteral("qta")).toCurrency().toDouble())
                       .arg(rs.field(QStringLiteral("Umi")).toLong());
        return out;
    }
    static int area() { return frmMain->mdiArea()->viewport()->height(); }

    bool m_avviato = false;
};

// --- opening ---

class VfuVuota : public SchedaVfuTest, public ::testing::WithParamInterface<Carta>
{};

// A declaration without a row of the card kind: an empty new card with the full code list at 0 Kg
// (rows of no grid left out); only "Chiudi" usable.
TEST_P(VfuVuota, OpensAsAnEmptyNewCard)
{
    const Carta &k = GetParam();
    SchedaVfu *c = apri(k.tipo, 11);
    ASSERT_TRUE(c);
    EXPECT_EQ(finestraCorrente, k.id);
    EXPECT_EQ(c->windowTitle(), QString::fromUtf8(k.caption));
    EXPECT_EQ(c->sll(0)->Caption(), QString::fromUtf8(k.titolo));
    EXPECT_EQ(c->vfuID(), 0);
    EXPECT_EQ(codici(c->slg(0)), k.ricevute);
    EXPECT_EQ(codici(c->slg(1)), k.prodotte);
    for (int g = 0; g < 2; ++g) {
        for (int r = 1; r <= c->slg(g)->Rows(); ++r) {
            EXPECT_EQ(cella(c->slg(g), r, SchedaVfu::ColQuantita), QStringLiteral("0,000"));
            EXPECT_EQ(cella(c->slg(g), r, SchedaVfu::ColUmi), QStringLiteral("Kg"));
        }
    }
    for (const char *col : {"qtaTerzi", "qtaProprio", "qtaGiac", "msQta01", "msQta08"}) {
        ASSERT_TRUE(c->quantita(QString::fromLatin1(col))) << col;
        EXPECT_EQ(c->quantita(QString::fromLatin1(col))->Text(), QStringLiteral("0,000")) << col;
    }
    EXPECT_EQ(c->unita(QStringLiteral("umiTerzi"))->Value(), 1);
    for (int i : {0, 1, 3, 4, 5, 6})
        EXPECT_FALSE(c->slb(i)->Enabled()) << i;
    EXPECT_TRUE(c->slb(2)->Enabled());
    // the card fills the workspace, on its first page
    EXPECT_EQ(finestra(c)->height(), area());
    EXPECT_EQ(c->pagina(), 0);
    EXPECT_TRUE(c->sllPan(0)->isVisible());
    shot(QStringLiteral("vfu-%1-vuota").arg(k.tipo));
    c->unload(1);
}

INSTANTIATE_TEST_SUITE_P(Cards, VfuVuota, ::testing::Values(kAut, kRot, kFra));

// Card AUT of a stored declaration: the card's quantities, the waste rows in the first grid row of
// their code, the received rows 2 and 3 from qtaPre80/qtaPost80 (a stored row of their code is not
// theirs), a stored code the grid does not show left out.
TEST_F(SchedaVfuTest, AutLoadsItsRowAndWasteRows)
{
    SchedaVfu *c = apri(1, 10);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->vfuID(), 1);
    EXPECT_EQ(c->quantita(QStringLiteral("qtaTerzi"))->Text(), QStringLiteral("12,500"));
    EXPECT_EQ(c->unita(QStringLiteral("umiTerzi"))->Value(), 2);
    EXPECT_EQ(c->quantita(QStringLiteral("qta104"))->Text(), QStringLiteral("1,500"));
    EXPECT_EQ(c->quantita(QStringLiteral("msQta03"))->Text(), QStringLiteral("2,000"));
    EXPECT_EQ(c->quantita(QStringLiteral("msQta08"))->Text(), QStringLiteral("0,125"));
    EXPECT_FALSE(c->quantita(QStringLiteral("qtaPost80")));
    slxGrid *ric = c->slg(0);
    const QStringList attese[4] = {{"10,500", "t"}, {"4,250", "t"}, {"7,000", "Kg"}, {"3,000", "Kg"}};
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(cella(ric, r, SchedaVfu::ColQuantita), attese[r - 1][0]) << r;
        EXPECT_EQ(cella(ric, r, SchedaVfu::ColUmi), attese[r - 1][1]) << r;
    }
    // 160107 stands twice in the produced grid: the stored row fills the first
    EXPECT_EQ(cella(c->slg(1), 2, SchedaVfu::ColQuantita), QStringLiteral("1,250"));
    EXPECT_EQ(cella(c->slg(1), 4, SchedaVfu::ColQuantita), QStringLiteral("0,000"));
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(c->slb(i)->Enabled()) << i;
    EXPECT_FALSE(c->slb(0)->Enabled());
    shot(QStringLiteral("vfu-1-ricevuto"));
    c->ts()->setCurrentIndex(3);
    EXPECT_TRUE(c->sllPan(3)->isVisible());
    EXPECT_FALSE(c->sllPan(0)->isVisible());
    shot(QStringLiteral("vfu-1-riepilogo"));
    c->ts()->setCurrentIndex(2);
    shot(QStringLiteral("vfu-1-destinazione"));
    c->unload(1);
}

// --- saving ---

class VfuSalva : public SchedaVfuTest, public ::testing::WithParamInterface<Carta>
{};

// First save of an empty card, then reload: one SezVfu row of the declaration and kind with every
// bound column (0 and Kg where untouched), waste rows only for quantities above 0.
TEST_P(VfuSalva, FirstSaveThenReloadShowsWhatWasEntered)
{
    const Carta &k = GetParam();
    SchedaVfu *c = apri(k.tipo, 11);
    ASSERT_TRUE(c);
    EXPECT_TRUE(digitaQuantita(c, "qtaTerzi", QStringLiteral("3,5")));
    EXPECT_TRUE(c->slb(0)->Enabled());
    quantita(c->slg(0), 1, 2.25, 2);
    quantita(c->slg(1), 2, 0, 2); // a unit with no quantity stores nothing
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_FALSE(c->slb(0)->Enabled());
    EXPECT_GT(c->vfuID(), 0);
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(c->slb(i)->Enabled()) << i;
    const qint32 id = c->vfuID();
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM SezVfu WHERE saID = 11 AND vfuTipo = %1").arg(k.tipo)), 1);
    EXPECT_EQ(sezVfu(11, k.tipo, "qtaTerzi").toCurrency(), Currency::fromDouble(3.5));
    EXPECT_EQ(sezVfu(11, k.tipo, "umiTerzi").toLong(), 1);
    EXPECT_EQ(sezVfu(11, k.tipo, "qtaGiac").toCurrency(), Currency());
    EXPECT_EQ(sezVfu(11, k.tipo, "msUmi08").toLong(), 1);
    EXPECT_EQ(righe(id), QStringList{QStringLiteral("1 %1 2.25 2").arg(k.ricevute[0])});

    c = riapri(k.tipo);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->vfuID(), id);
    EXPECT_EQ(c->quantita(QStringLiteral("qtaTerzi"))->Text(), QStringLiteral("3,500"));
    EXPECT_EQ(cella(c->slg(0), 1, SchedaVfu::ColQuantita), QStringLiteral("2,250"));
    EXPECT_EQ(cella(c->slg(0), 1, SchedaVfu::ColUmi), QStringLiteral("t"));
    EXPECT_EQ(cella(c->slg(1), 2, SchedaVfu::ColUmi), QStringLiteral("Kg"));
    EXPECT_FALSE(c->slb(0)->Enabled());
    c->unload(1);
}

INSTANTIATE_TEST_SUITE_P(Cards, VfuSalva, ::testing::Values(kAut, kRot, kFra));

// Card AUT: the received rows 2 and 3 go to qtaPre80/qtaPost80 and never to RecVfu; every case of
// bringing the stored waste rows into line with the grids.
TEST_F(SchedaVfuTest, AutSaveReconcilesWasteRowsAndKeepsYearRowsInTheCard)
{
    SchedaVfu *c = apri(1, 10);
    ASSERT_TRUE(c);
    slxGrid *ric = c->slg(0);
    slxGrid *pro = c->slg(1);
    quantita(ric, 1, 10.5, 1); // 160104: same quantity, other unit -> rewritten
    quantita(ric, 2, 5, 1);    // before 1980 -> qtaPre80
    quantita(ric, 3, 6.5, 2);  // after 1980 -> qtaPost80
    quantita(ric, 4, 0, 1);    // 160106 stored, now 0 -> deleted
    quantita(pro, 1, 9, 2);    // 160103 new -> inserted
    quantita(pro, 4, 1, 1);    // the second 160107 row -> a row of its own
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(sezVfu(10, 1, "qtaPre80").toCurrency(), Currency::fromInt(5));
    EXPECT_EQ(sezVfu(10, 1, "umiPre80").toLong(), 1);
    EXPECT_EQ(sezVfu(10, 1, "qtaPost80").toCurrency(), Currency::fromDouble(6.5));
    EXPECT_EQ(sezVfu(10, 1, "umiPost80").toLong(), 2);
    // unchanged 160107 kept; 999999 (not in the list) and the row of the year rows' code, which the
    // grids do not show, stay as stored
    EXPECT_EQ(righe(1), (QStringList{"1 160104 10.5 1", "2 160107 1.25 1", "2 999999 5 1", "1 \" 99 1",
                                     "2 160103 9 2", "2 160107 1 1"}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RecVfu WHERE rvID = 3")), 1);

    c = riapri(1);
    ASSERT_TRUE(c);
    EXPECT_EQ(cella(c->slg(0), 2, SchedaVfu::ColQuantita), QStringLiteral("5,000"));
    EXPECT_EQ(cella(c->slg(0), 3, SchedaVfu::ColUmi), QStringLiteral("t"));
    EXPECT_EQ(cella(c->slg(1), 2, SchedaVfu::ColQuantita), QStringLiteral("1,250"));
    EXPECT_EQ(cella(c->slg(1), 4, SchedaVfu::ColQuantita), QStringLiteral("1,000"));
    c->unload(1);
}

// Card FRA: "Quantità a recupero di materia" of the in-house activity is qtaPost80; a change to
// summary fields alone leaves the waste rows as they were.
TEST_F(SchedaVfuTest, FraInHouseRecoveryIsQtaPost80AndSummaryEditsLeaveWasteRows)
{
    SchedaVfu *c = apri(3, 10);
    ASSERT_TRUE(c);
    slxText *recupero = c->quantita(QStringLiteral("qtaPost80"));
    ASSERT_TRUE(recupero);
    EXPECT_EQ(recupero->Text(), QStringLiteral("8,000"));
    EXPECT_EQ(c->unita(QStringLiteral("umiPost80"))->Value(), 2);
    EXPECT_TRUE(digitaQuantita(c, "qtaPost80", QStringLiteral("9")));
    EXPECT_TRUE(digitaQuantita(c, "qtaGiac", QStringLiteral("1,5")));
    const QStringList prima = righe(2);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(sezVfu(10, 3, "qtaPost80").toCurrency(), Currency::fromInt(9));
    EXPECT_EQ(sezVfu(10, 3, "qtaGiac").toCurrency(), Currency::fromDouble(1.5));
    EXPECT_EQ(righe(2), prima);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RecVfu WHERE rvID IN (6, 7)")), 2);
    shot(QStringLiteral("vfu-3-riepilogo"));
    c->ts()->setCurrentIndex(1);
    shot(QStringLiteral("vfu-3-prodotto"));
    c->unload(1);
}

// A save that fails midway writes nothing: the card's row and its waste rows are one transaction.
// The card stays changed and a later save writes one row.
TEST_F(SchedaVfuTest, AFailedSaveWritesNothing)
{
    SchedaVfu *c = apri(2, 11);
    ASSERT_TRUE(c);
    EXPECT_TRUE(digitaQuantita(c, "qtaTerzi", QStringLiteral("4")));
    quantita(c->slg(0), 1, 1, 1);
    db->vekCnn.execute(QStringLiteral(
        "CREATE TEMP TRIGGER rifiuta BEFORE INSERT ON RecVfu BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezVfu WHERE saID = 11")), 0);
    EXPECT_EQ(c->vfuID(), 0);
    EXPECT_TRUE(c->slb(0)->Enabled());
    EXPECT_FALSE(c->slb(3)->Enabled());
    db->vekCnn.execute(QStringLiteral("DROP TRIGGER rifiuta"));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezVfu WHERE saID = 11")), 1);
    EXPECT_EQ(righe(c->vfuID()), QStringList{"1 160106 1 1"});
    c->unload(1);
}

// The development menu opens card ROT with no declaration chosen: its save is refused saying that no
// declaration is chosen (nobody deleted one), nothing is stored and the values typed stay.
TEST_F(SchedaVfuTest, ASaveWithNoDeclarationChosenSaysWhatIsMissing)
{
    modoSviluppo = true;
    SchedaVfu *c = apri(2, 0);
    ASSERT_TRUE(c);
    EXPECT_TRUE(digitaQuantita(c, "qtaTerzi", QStringLiteral("4")));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(
        m_app.boxes.last().text,
        QStringLiteral("Attenzione, nessuna dichiarazione è stata scelta: la scheda non è stata salvata e "
                       "i valori digitati sono ancora sullo schermo.\rScegliere o inserire una "
                       "dichiarazione (scheda SA1), poi aprire di nuovo la scheda."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezVfu WHERE vfuTipo = 2 AND saID = 0")), 0);
    EXPECT_EQ(c->quantita(QStringLiteral("qtaTerzi"))->Text(), QStringLiteral("4,000"));
    EXPECT_TRUE(c->slb(0)->Enabled());
    c->pulsanteSalva()->setEnabled(false);
    c->unload(1);
}

// --- changes ---

// Typing the value a cell already has leaves the card unchanged; another value or unit changes it.
// The Delete key removes no grid row.
TEST_F(SchedaVfuTest, GridEditsMarkTheCardOnlyWhenTheValueChangesAndRowsStayFixed)
{
    SchedaVfu *c = apri(1, 10);
    ASSERT_TRUE(c);
    slxGrid *ric = c->slg(0);
    digitaCella(ric, 1, SchedaVfu::ColQuantita, QStringLiteral("10,5"));
    EXPECT_EQ(cella(ric, 1, SchedaVfu::ColQuantita), QStringLiteral("10,500"));
    EXPECT_FALSE(c->slb(0)->Enabled());

    ric->setFocus(Qt::TabFocusReason);
    ric->setRow(2);
    ric->setCol(SchedaVfu::ColCodice);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QApplication::processEvents();
    }
    EXPECT_EQ(ric->Rows(), 4);
    EXPECT_EQ(codici(ric), kAut.ricevute);
    EXPECT_EQ(cella(ric, 2, SchedaVfu::ColQuantita), QStringLiteral("4,250"));
    EXPECT_FALSE(c->slb(0)->Enabled());

    digitaCella(ric, 2, SchedaVfu::ColQuantita, QStringLiteral("4"));
    EXPECT_EQ(cella(ric, 2, SchedaVfu::ColQuantita), QStringLiteral("4,000"));
    EXPECT_TRUE(c->slb(0)->Enabled());
    m_app.boxes.answer(answer::No);
    c->unload(1);
}

TEST_F(SchedaVfuTest, AUnitPickerLeftWithAnotherUnitMarksTheCard)
{
    SchedaVfu *c = apri(2, 10);
    ASSERT_TRUE(c);
    c->ts()->setCurrentIndex(2);
    comboKgt *u = c->unita(QStringLiteral("umiTerzi"));
    u->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(esci(u));
    EXPECT_FALSE(c->slb(0)->Enabled());
    u->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_FALSE(c->slb(0)->Enabled());
    EXPECT_TRUE(esci(u));
    EXPECT_TRUE(c->slb(0)->Enabled());
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(sezVfu(10, 2, "umiTerzi").toLong(), 2);
    c->unload(1);
}

// Closing a changed card: "Chiudi" asks (Cancel keeps it open, No drops the changes); the window
// switch asks the same question before it closes the card, and No drops them.
TEST_F(SchedaVfuTest, ClosingAChangedCard)
{
    SchedaVfu *c = apri(3, 10);
    ASSERT_TRUE(c);
    EXPECT_TRUE(digitaQuantita(c, "qtaTerzi", QStringLiteral("7")));
    QPointer<SchedaVfu> p(c);
    m_app.boxes.answer(answer::Cancel);
    c->slb(2)->Click();
    flushEvents();
    ASSERT_TRUE(p);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(m_app.boxes.count(), 1);
    m_app.boxes.answer(answer::No);
    ASSERT_TRUE(apri(1, 0)); // another card from the menu
    EXPECT_FALSE(p);
    EXPECT_EQ(m_app.boxes.count(), 2);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(sezVfu(10, 3, "qtaTerzi").toCurrency(), Currency());
    c = riapri(3);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->quantita(QStringLiteral("qtaTerzi"))->Text(), QStringLiteral("0,000"));
    c->unload(1);
}

// --- deleting ---

// No changes nothing; Yes deletes the card with its waste rows and modules and closes it without
// the save question; the card then opens empty.
TEST_F(SchedaVfuTest, DeleteAsksThenRemovesTheCardWithItsModules)
{
    SchedaVfu *c = apri(1, 10);
    ASSERT_TRUE(c);
    EXPECT_TRUE(digitaQuantita(c, "qtaTerzi", QStringLiteral("1")));
    m_app.boxes.answer(answer::No);
    c->slb(1)->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino Scheda AUT e relativi moduli\rsei sicuro?"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezVfu WHERE vfuID = 1")), 1);
    QPointer<SchedaVfu> p(c);
    m_app.boxes.answer(answer::Yes);
    c->slb(1)->Click();
    flushEvents();
    EXPECT_FALSE(p);
    EXPECT_EQ(m_app.boxes.count(), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezVfu WHERE vfuID = 1")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RecVfu WHERE vfuID = 1")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModVfu WHERE vfuID = 1")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RecModVfu")), 0);
    // the other cards of the declaration stay
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezVfu WHERE saID = 10")), 2);
    c = riapri(1);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->vfuID(), 0);
    EXPECT_FALSE(c->slb(1)->Enabled());
    c->unload(1);
}

// --- modules (the hand-over to each module and back: ConsegnaModuloTest.cpp) ---

// A card with no stored row opens no module, until its first save.
TEST_F(SchedaVfuTest, ANewCardOpensModulesOnlyAfterItsFirstSave)
{
    SchedaVfu *c = apri(2, 11);
    ASSERT_TRUE(c);
    c->apriModulo(3);
    flushEvents();
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_FALSE(c->consegna()->ridotta());
    EXPECT_EQ(FormBase::loadedForms().size(), 2);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    c->slb(3)->Click();
    flushEvents();
    EXPECT_EQ(moduloAperto, 21);
    EXPECT_EQ(idScheda, c->vfuID());
    apriFinestra(100);
}

} // namespace
