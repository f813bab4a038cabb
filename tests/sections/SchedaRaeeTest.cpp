// The electrical-equipment cards: opening on the lowest category with a card, the rows of the grids,
// entering and removing codes, saving the rows and the modules of dropped codes, switching category,
// saving and deleting the card, and the hand-over to the modules and to the waste-code tree.
#include "RaeeHarness.h"

#include "CardTestSupport.h"
#include "ConsegnaFiglio.h"
#include "FormBase.h"
#include "Globals.h"
#include "NullValues.h"
#include "MessageBoxes.h"
#include "SchedaRaee.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "mainForm.h"
#include "rifTree.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"
#include "slxTextEdit.h"
#include "tbButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

namespace {

const QString kInserisci = QStringLiteral("Inserire codice rifiuto o tasto <INS> per lista rifiuti");
const QString kElimina = QStringLiteral("Premere il tasto <CANC> per eliminare il rifiuto");

// The row numbers of a grid, top to bottom.
QList<qint32> numeri(const slxGrid *g)
{
    QList<qint32> out;
    for (qint32 r = 1; r <= g->Rows(); ++r)
        out << g->rowID(r);
    return out;
}

// The code column of a grid, top to bottom ("" for headings).
QStringList codiciRaee(const slxGrid *g)
{
    QStringList out;
    for (qint32 r = 1; r <= g->Rows(); ++r)
        out << nvlStr(g->TextMatrix(r, 1));
    return out;
}

// Types `text` into a cell of the grid, as the user does, and confirms it with Enter; a full code
// confirms itself (the editor moves on when it is full).
void digitaCellaRaee(slxGrid *g, qint32 r, qint32 c, const QString &text)
{
    g->setFocus();
    g->setRow(r);
    g->setCol(c);
    flushEvents();
    for (QChar ch : text) {
        QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        flushEvents();
    }
    if (c != 1 || text.size() < 6) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        flushEvents();
    }
}

void premiCanc(slxGrid *g, qint32 r)
{
    g->setFocus();
    g->setRow(r);
    g->setCol(1);
    flushEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    flushEvents();
}

bool pulsantiScheda(SchedaRaee *c, bool on)
{
    bool ok = c->slb(1)->Enabled() == on;
    for (int i = 3; i <= 6; ++i)
        ok = ok && c->slb(i)->Enabled() == on;
    return ok;
}

TEST_F(RaeeTest, TraOpensOnTheLowestCategoryWithACard)
{
    SchedaRaee *c = apriTra();
    ASSERT_TRUE(c);
    EXPECT_EQ(finestraCorrente, 9);
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Scheda TRA-RAEE"));
    EXPECT_EQ(c->categoria(), 3);
    EXPECT_EQ(c->cmbCat()->currentText(), QStringLiteral("3"));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(!c->cmbCat()->itemIcon(i).isNull(), i == 2 || i == 6) << "category " << i + 1;
    EXPECT_EQ(c->idSezione(), 2);
    EXPECT_TRUE(c->chkStima()->isChecked());
    EXPECT_EQ(c->slt(0)->Value(), Value(12.5));
    EXPECT_EQ(c->kgt(0)->Value(), 2);
    EXPECT_EQ(c->slt(2)->Value(), Value(4.25));
    EXPECT_EQ(c->slt(12)->Value(), Value(9));
    EXPECT_EQ(c->kgt(12)->Value(), 2);

    // received waste: layout rows, the stored codes missing from the layout as user rows above their
    // position's insertion row; the stored code missing from the waste table is not shown
    EXPECT_EQ(numeri(c->slg(0)), (QList<qint32>{0, 101, 102, 151, 190, 199, 0, 201, 290, 290, 299}));
    EXPECT_EQ(codiciRaee(c->slg(0)), (QStringList{"", "200123", "200136", "160214", "160211", "[nuovo]", "",
                                                  "160213", "160211", "200123", "[nuovo]"}));
    EXPECT_EQ(c->slg(0)->TextMatrix(2, 3), Value(10));
    EXPECT_EQ(c->slg(0)->TextMatrix(5, 3), Value(3));
    EXPECT_EQ(c->slg(0)->TextMatrix(5, 4), Value(2));
    EXPECT_EQ(c->slg(0)->TextMatrix(3, 3), Value(0));
    EXPECT_EQ(c->slg(0)->TextMatrix(3, 4), Value(1));
    // produced waste in the second grid; a layout code missing from the waste table has no description
    EXPECT_EQ(numeri(c->slg(1)), (QList<qint32>{0, 301, 302, 399}));
    EXPECT_EQ(c->slg(1)->TextMatrix(2, 3), Value(7));
    EXPECT_TRUE(c->slg(1)->TextMatrix(3, 2).isNull());

    EXPECT_FALSE(c->slb(0)->Enabled());
    EXPECT_TRUE(pulsantiScheda(c, true));
    EXPECT_EQ(c->ts()->count(), 4);
    shot(QStringLiteral("raee_tra"));
    c->mostraPagina(3);
    shot(QStringLiteral("raee_tra_riepilogo"));
    c->mostraPagina(2);
    shot(QStringLiteral("raee_tra_destinazione"));
    // a load shows the first page again
    c->cambiaCategoria(6);
    EXPECT_EQ(c->tabCorrente(), 0);
    EXPECT_EQ(c->ts()->currentIndex(), 0);
    EXPECT_EQ(c->idSezione(), 1);
    c->unload(1);
}

TEST_F(RaeeTest, CrWithoutCardsOpensOnAnEmptyCategoryOne)
{
    SchedaRaee *c = apriCr(21);
    ASSERT_TRUE(c);
    EXPECT_EQ(finestraCorrente, 10);
    EXPECT_EQ(c->categoria(), 1);
    EXPECT_EQ(c->idSezione(), 0);
    EXPECT_FALSE(c->chkStima()->isChecked());
    EXPECT_TRUE(c->optAtt(0)->isChecked());
    for (int i : {0, 1}) {
        EXPECT_EQ(c->slt(i)->Value(), Value(0));
        EXPECT_EQ(c->kgt(i)->Value(), 1);
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(c->cmbCat()->itemIcon(i).isNull());
    EXPECT_FALSE(c->slb(0)->Enabled());
    EXPECT_TRUE(pulsantiScheda(c, false));
    EXPECT_EQ(numeri(c->slg()), (QList<qint32>{0, 101, 102, 131, 199, 0, 201}));
    EXPECT_EQ(c->ts()->count(), 2);
    // a heading of a position is centred
    c->slg()->setRow(1);
    c->slg()->setCol(2);
    EXPECT_EQ(c->slg()->cellAlignment(), 4);
    EXPECT_TRUE(c->slg()->cellFontBold());
    c->unload(1);
}

// The hint line follows the current cell, and the Delete key removes only what it offers to remove.
TEST_F(RaeeTest, HintAndDeleteKeyFollowTheRowKind)
{
    SchedaRaee *c = apriTra();
    ASSERT_TRUE(c);
    slxGrid *g = c->slg(0);
    struct Caso
    {
        qint32 riga, colonna;
        QString messaggio;
    };
    const Caso casi[] = {{1, 1, QString()}, // heading
                         {2, 1, QString()}, // layout code row
                         {4, 1, kElimina},  // layout code row beyond the removable limit
                         {5, 1, kElimina},  // user row
                         {6, 1, kInserisci}, {5, 3, QString()}};
    g->setFocus();
    for (const Caso &k : casi) {
        g->setRow(k.riga);
        g->setCol(k.colonna);
        flushEvents();
        EXPECT_EQ(c->sllMess(0)->Caption(), k.messaggio) << k.riga << "," << k.colonna;
    }
    // nothing asked and nothing removed where the hint offers no deletion
    for (qint32 r : {1, 2, 6}) {
        premiCanc(g, r);
        EXPECT_EQ(g->Rows(), 11);
    }
    EXPECT_EQ(m_app.boxes.count(), 0);
    EXPECT_FALSE(c->slb(0)->Enabled());
    // No keeps the row, Yes removes it and marks the card changed
    m_app.boxes.answer(answer::No);
    premiCanc(g, 5);
    EXPECT_EQ(g->Rows(), 11);
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Elimino rifiuto selezionato ed i relativi moduli,\rsei sicuro?"));
    m_app.boxes.answer(answer::Yes);
    premiCanc(g, 5);
    EXPECT_EQ(g->Rows(), 10);
    EXPECT_EQ(g->rowID(5), 199);
    EXPECT_TRUE(c->slb(0)->Enabled());
    m_app.boxes.answer(answer::No);
    c->unload(1);
}

TEST_F(RaeeTest, ACodeTypedInAnInsertionRowBecomesAUserRow)
{
    SchedaRaee *c = apriTra();
    ASSERT_TRUE(c);
    slxGrid *g = c->slg(0);
    struct Caso
    {
        QString codice;
        QString messaggio; // empty: accepted
    };
    const Caso rifiutati[] = {
        {QStringLiteral("123456"), QStringLiteral("Attenzione, codice rifiuto errato.")},
        {QStringLiteral("160211"), QStringLiteral("Attenzione, codice rifiuto già presente nella sezione.")},
        {QStringLiteral("200123"), QStringLiteral("Attenzione, codice rifiuto già presente nella sezione.")}};
    for (const Caso &k : rifiutati) {
        m_app.boxes.answer(answer::Ok);
        digitaCellaRaee(g, 6, 1, k.codice);
        EXPECT_EQ(m_app.boxes.last().text, k.messaggio) << k.codice.toStdString();
        EXPECT_TRUE(g->Editing());
        EXPECT_EQ(m_app.boxes.count(), 1);
        // emptied and confirmed: the insertion row again, nothing changed
        g->slt()->Testo()->selectAll();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        flushEvents();
        m_app.boxes.clear();
        EXPECT_FALSE(g->Editing());
        EXPECT_EQ(g->TextMatrix(6, 1), Value(QStringLiteral("[nuovo]")));
        EXPECT_EQ(c->sllMess(0)->Caption(), kInserisci);
        EXPECT_FALSE(c->slb(0)->Enabled());
    }
    // a code of another position, and one that is no WEEE code, are accepted
    digitaCellaRaee(g, 6, 1, QStringLiteral("160213"));
    EXPECT_EQ(numeri(g).mid(4, 3), (QList<qint32>{190, 190, 199}));
    EXPECT_EQ(g->TextMatrix(6, 1), Value(QStringLiteral("160213")));
    EXPECT_EQ(g->TextMatrix(6, 3), Value(0));
    EXPECT_EQ(g->TextMatrix(6, 4), Value(1));
    EXPECT_FALSE(g->TextMatrix(6, 2).isNull());
    EXPECT_EQ(g->TextMatrix(7, 1), Value(QStringLiteral("[nuovo]")));
    EXPECT_EQ(g->Row(), 6);
    EXPECT_EQ(g->Col(), 3);
    EXPECT_TRUE(c->slb(0)->Enabled());
    digitaCellaRaee(g, 7, 1, QStringLiteral("150101"));
    EXPECT_EQ(g->TextMatrix(7, 1), Value(QStringLiteral("150101")));
    // a code without description refuses quantities
    digitaCellaRaee(c->slg(1), 3, 3, QStringLiteral("5"));
    EXPECT_EQ(c->slg(1)->TextMatrix(3, 3), Value(0));
    m_app.boxes.answer(answer::No);
    c->unload(1);
}

// Saving brings the stored rows in line with the grids; the modules of a code go only when no stored
// row of that code is left; a stored row that the grids never showed stays.
TEST_F(RaeeTest, SavingReconcilesTheRowsAndDropsTheModulesOfDroppedCodes)
{
    SchedaRaee *c = apriTra();
    ASSERT_TRUE(c);
    slxGrid *g = c->slg(0);
    // nothing changed: nothing written
    const QStringList prima = righe(2);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(righe(2), prima);

    digitaCellaRaee(g, 2, 3, QStringLiteral("0"));   // layout row 200123 of position 1 back to 0
    digitaCellaRaee(g, 3, 3, QStringLiteral("1,5")); // layout row 200136 gets a quantity
    m_app.boxes.answer(answer::Yes);
    premiCanc(g, 5); // user row 160211 of position 1
    EXPECT_TRUE(c->slb(0)->Enabled());
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_FALSE(c->slb(0)->Enabled());
    EXPECT_EQ(righe(2), (QStringList{"2:160211:4:1", "3:160214:7:1", "1:999999:1:1", "2:200123:2:1",
                                     "1:200136:1.5:1"}));
    // 160211 and 200123 are still stored in position 2: their modules stay
    EXPECT_EQ(moduli(2), (QStringList{"160211", "200123", "160214"}));

    // the last row of 160211 goes, and its module with it
    const qint32 r = codiciRaee(g).indexOf(QStringLiteral("160211")) + 1;
    m_app.boxes.answer(answer::Yes);
    premiCanc(g, r);
    // a unit changed alone is written
    digitaCellaRaee(c->slg(1), 2, 4, QStringLiteral("t"));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(righe(2), (QStringList{"3:160214:7:2", "1:999999:1:1", "2:200123:2:1", "1:200136:1.5:1"}));
    EXPECT_EQ(moduli(2), (QStringList{"200123", "160214"}));
    c->unload(1);
}

// A code stored twice in one position keeps both rows and both quantities; a stored row whose position
// has no insertion row is left as stored.
TEST_F(RaeeTest, StoredRowsMatchGridRowsOneToOne)
{
    SchedaRaee *c = apriCr();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->categoria(), 4);
    slxGrid *g = c->slg();
    EXPECT_EQ(codiciRaee(g),
              (QStringList{"", "200123", "200136", "160213", "200123", "[nuovo]", "", "160214"}));
    EXPECT_EQ(g->TextMatrix(2, 3), Value(1));
    EXPECT_EQ(g->TextMatrix(5, 3), Value(2));
    EXPECT_TRUE(c->slb(5)->Enabled()); // activity in the local unit: MG-RAEE
    digitaCellaRaee(g, 2, 3, QStringLiteral("8"));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(righe(3),
              (QStringList{"1:200136:5:1", "2:160214:6:1", "2:160211:1:1", "1:200123:8:1", "1:200123:2:1"}));
    c->unload(1);
}

// Picking another category with unsaved changes: No drops them, Cancel stays, Yes saves the category
// on display first. A quantity typed and not yet left is taken by the switch and counts as a change.
TEST_F(RaeeTest, SwitchingCategoryWithUnsavedChanges)
{
    struct Caso
    {
        int risposta;
        int categoria;     // shown afterwards
        double qtaSalvata; // srQta of category 3 afterwards
    };
    const Caso casi[] = {{answer::No, 7, 12.5}, {answer::Cancel, 3, 12.5}, {answer::Yes, 7, 99}};
    for (const Caso &k : casi) {
        SchedaRaee *c = apriTra();
        ASSERT_TRUE(c);
        c->mostraPagina(2);
        c->slt(0)->setFocus();
        flushEvents();
        QTest::keyClicks(c->slt(0)->Testo(), QStringLiteral("99"));
        flushEvents();
        EXPECT_TRUE(c->slb(0)->Enabled()); // lit by the typing, not taken yet
        m_app.boxes.answer(k.risposta);
        c->cmbCat()->setCurrentIndex(6);
        c->cambiaCategoria(6);
        EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
        EXPECT_EQ(c->categoria(), k.categoria);
        EXPECT_EQ(c->cmbCat()->currentIndex(), k.categoria - 1);
        EXPECT_EQ(conta(QStringLiteral("SELECT srQta * 1000 FROM SezRaee WHERE srID = 2")),
                  int(k.qtaSalvata * 1000));
        if (k.risposta == answer::Cancel) {
            EXPECT_TRUE(c->slb(0)->Enabled());
            EXPECT_EQ(c->slt(0)->Text(), QStringLiteral("99"));
            m_app.boxes.answer(answer::No);
        }
        c->unload(1);
        m_app.shutdown();
    }
}

// A quantity marks the card changed only when its value differs from the one shown: the stored
// value typed again leaves "Salva scheda" off and "Chiudi" closes without a question, in a box as in
// a grid cell. "Chiudi" takes a different value still being typed (clicked, it leaves the focus in
// the box) and asks.
TEST_F(RaeeTest, OnlyADifferentQuantityMarksTheCardChanged)
{
    struct Caso
    {
        const char *testo; // typed over srQta 12,500; a box filled to its last decimal moves on
        bool esce;         // left with Tab
        bool cambiata;
    };
    const Caso casi[] = {
        {"12,500", true, false}, {"12,5", false, false}, {"13", true, true}, {"13", false, true}};
    for (const Caso &k : casi) {
        SCOPED_TRACE(std::string(k.testo) + (k.esce ? " left" : " typed"));
        SchedaRaee *c = apriTra();
        ASSERT_TRUE(c);
        QPointer<SchedaRaee> guardia(c);
        const int domande = m_app.boxes.count();
        c->mostraPagina(2);
        if (k.esce)
            EXPECT_TRUE(digita(c->slt(0), QString::fromLatin1(k.testo)));
        else
            EXPECT_FALSE(riempi(c->slt(0), QString::fromLatin1(k.testo)));
        EXPECT_EQ(c->slb(0)->Enabled(), k.cambiata); // lit by the typing, left or not
        if (k.cambiata)
            m_app.boxes.answer(answer::Cancel);
        QTest::mouseClick(c->slb(2), Qt::LeftButton);
        flushEvents();
        EXPECT_EQ(m_app.boxes.count() - domande, k.cambiata ? 1 : 0);
        EXPECT_EQ(guardia.isNull(), !k.cambiata);
        if (guardia) {
            EXPECT_EQ(m_app.boxes.last().text,
                      QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
            EXPECT_TRUE(c->slb(0)->Enabled());
            EXPECT_EQ(c->slt(0)->Value().toDouble(), 13.0);
            m_app.boxes.answer(answer::No);
            c->unload(1);
        }
        EXPECT_EQ(conta(QStringLiteral("SELECT srQta * 1000 FROM SezRaee WHERE srID = 2")), 12500);
        m_app.shutdown();
    }

    // a grid cell given its own value again
    SchedaRaee *c = apriTra();
    ASSERT_TRUE(c);
    slxGrid *g = c->slg(0);
    const QString valore = QString::number(g->TextMatrix(2, 3).toDouble()).replace(u'.', u',');
    digitaCellaRaee(g, 2, 3, valore);
    EXPECT_FALSE(c->slb(0)->Enabled());
    digitaCellaRaee(g, 2, 3, valore + QStringLiteral("1"));
    EXPECT_TRUE(c->slb(0)->Enabled());
    m_app.boxes.answer(answer::No);
    c->unload(1);
}

TEST_F(RaeeTest, FirstSaveInsertsTheCardThenUpdatesIt)
{
    SchedaRaee *c = apriTra();
    ASSERT_TRUE(c);
    c->cmbCat()->setCurrentIndex(0);
    c->cambiaCategoria(0);
    EXPECT_EQ(c->idSezione(), 0);
    EXPECT_TRUE(pulsantiScheda(c, false));
    digitaCellaRaee(c->slg(0), 5, 1, QStringLiteral("200135"));
    // Yes to the question of the switch saves category 1, then shows category 2 without a card
    m_app.boxes.answer(answer::Yes);
    c->cmbCat()->setCurrentIndex(1);
    c->cambiaCategoria(1);
    EXPECT_EQ(c->categoria(), 2);
    EXPECT_EQ(c->idSezione(), 0);
    const QString uno =
        QStringLiteral("SELECT COUNT(*) FROM SezRaee WHERE saID = 20 AND srTipo = 1 AND srRAEE = 1");
    EXPECT_EQ(conta(uno), 1);
    EXPECT_FALSE(c->cmbCat()->itemIcon(0).isNull());
    EXPECT_TRUE(c->cmbCat()->itemIcon(1).isNull());

    c->cambiaCategoria(0);
    EXPECT_NE(c->idSezione(), 0);
    EXPECT_EQ(righe(c->idSezione()), (QStringList{"1:200135:0:1"}));
    EXPECT_TRUE(pulsantiScheda(c, true));
    c->chkStima()->click();
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(conta(uno), 1);
    EXPECT_EQ(conta(QStringLiteral(
                  "SELECT COUNT(*) FROM SezRaee WHERE srRAEE = 1 AND srTipo = 1 AND srStima <> 0")),
              1);
    // the focus on the first field of the page shown: not on "Chiudi", nor on the category picker,
    // whose digits would switch the card
    EXPECT_FALSE(haFuoco(c->cmbCat()));
    EXPECT_FALSE(haFuoco(c->slb(SchedaRaee::Chiudi)));
    EXPECT_TRUE(QApplication::focusWidget() && c->isAncestorOf(QApplication::focusWidget()));
    c->unload(1);
}

TEST_F(RaeeTest, DeletingACardTakesItsRowsAndModules)
{
    SchedaRaee *c = apriTra();
    ASSERT_TRUE(c);
    m_app.boxes.answer(answer::No);
    c->eliminaScheda();
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Elimino Scheda TRA-RAEE categoria RAEE: 3\rsei sicuro?"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRaee WHERE srID = 2")), 1);
    m_app.boxes.answer(answer::Yes);
    c->eliminaScheda();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRaee WHERE srID = 2")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RecRaee WHERE srID = 2")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModRaee WHERE srID = 2")), 0);
    EXPECT_EQ(c->categoria(), 3);
    EXPECT_EQ(c->idSezione(), 0);
    EXPECT_TRUE(c->cmbCat()->itemIcon(2).isNull());
    EXPECT_TRUE(pulsantiScheda(c, false));
    // the other category still loads from the row set
    c->cambiaCategoria(6);
    EXPECT_EQ(c->idSezione(), 1);
    c->unload(1);
}

// A save that fails writes nothing: neither the card's row nor its waste rows.
TEST_F(RaeeTest, AFailedSaveWritesNothing)
{
    SchedaRaee *c = apriTra();
    ASSERT_TRUE(c);
    c->cmbCat()->setCurrentIndex(0);
    c->cambiaCategoria(0);
    digitaCellaRaee(c->slg(0), 5, 1, QStringLiteral("200135"));
    db->vekCnn.execute(QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON RecRaee "
                                      "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRaee WHERE srRAEE = 1")), 0);
    EXPECT_EQ(c->idSezione(), 0);
    EXPECT_TRUE(c->cmbCat()->itemIcon(0).isNull());
    EXPECT_FALSE(c->cmbCat()->itemIcon(2).isNull());
    EXPECT_TRUE(c->slb(0)->Enabled());
    db->vekCnn.execute(QStringLiteral("DROP TRIGGER rifiuta"));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRaee WHERE srRAEE = 1")), 1);
    c->cambiaCategoria(2);
    EXPECT_EQ(c->idSezione(), 2);

    // a stored card: its row keeps its values, and the next save updates that same row
    c->mostraPagina(2);
    EXPECT_TRUE(digita(c->slt(0), QStringLiteral("77")));
    digitaCellaRaee(c->slg(0), 2, 3, QStringLiteral("11"));
    db->vekCnn.execute(QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE ON RecRaee "
                                      "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(conta(QStringLiteral("SELECT srQta * 10 FROM SezRaee WHERE srID = 2")), 125);
    EXPECT_EQ(righe(2).first(), QStringLiteral("1:200123:10:1"));
    db->vekCnn.execute(QStringLiteral("DROP TRIGGER rifiuta"));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(conta(QStringLiteral("SELECT srQta FROM SezRaee WHERE srID = 2")), 77);
    EXPECT_EQ(righe(2).first(), QStringLiteral("1:200123:11:1"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRaee WHERE srTipo = 1 AND srRAEE = 3")), 1);
    c->unload(1);
}

// CR: the MG module needs "Si"; the option marks the card changed.
TEST_F(RaeeTest, CrActivityOptionEnablesModuleMg)
{
    SchedaRaee *c = apriCr();
    ASSERT_TRUE(c);
    c->cambiaCategoria(5);
    EXPECT_EQ(c->categoria(), 6);
    EXPECT_FALSE(c->slb(5)->Enabled());
    EXPECT_TRUE(c->slb(6)->Enabled());
    c->mostraPagina(1);
    c->optAtt(1)->click();
    EXPECT_TRUE(c->slb(5)->Enabled());
    EXPECT_TRUE(c->slb(0)->Enabled());
    shot(QStringLiteral("raee_cr_destinazione"));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRaee WHERE srID = 4 AND srUL <> 0")), 1);
    c->cambiaCategoria(3);
    shot(QStringLiteral("raee_cr"));
    c->unload(1);
}

TEST_F(RaeeTest, ModuleOpensBelowTheCollapsedCardAndHandsItBack)
{
    SchedaRaee *c = apriCr();
    ASSERT_TRUE(c);
    const int piena = c->consegna()->finestra()->height();
    c->slb(3)->Click(); // DR-RAEE
    flushEvents();
    EXPECT_EQ(idScheda, 3);
    EXPECT_EQ(codTypeScheda, 22);
    EXPECT_TRUE(c->consegna()->ridotta());
    EXPECT_FALSE(c->isEnabled());
    EXPECT_EQ(c->sll(0)->Caption(),
              QStringLiteral("Scheda CR-RAEE - Centri di raccolta - Categoria RAEE = 4"));
    shot(QStringLiteral("raee_cr_modulo"));
    FormBase *modulo = FormBase::loadedForms().last();
    ASSERT_NE(modulo->widget(), c);
    modulo->unload(1);
    EXPECT_TRUE(QTest::qWaitFor([c]() { return !c->consegna()->ridotta(); }, 2000));
    EXPECT_EQ(c->consegna()->finestra()->height(), piena);
    EXPECT_EQ(c->sll(0)->Caption(), QStringLiteral("Scheda CR-RAEE - Centri di raccolta"));
    EXPECT_EQ(moduloAperto, 0);
    c->unload(1);
}

// Insert on an insertion row opens the waste-code tree; the code chosen there enters that row.
TEST_F(RaeeTest, TheTreeHandsTheChosenCodeToTheGrid)
{
    SchedaRaee *c = apriTra();
    ASSERT_TRUE(c);
    slxGrid *g = c->slg(0);
    g->setFocus();
    g->setRow(6);
    g->setCol(1);
    flushEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    flushEvents();
    EXPECT_EQ(moduloAperto, 90);
    auto *t = dynamic_cast<rifTree *>(FormBase::loadedForms().last());
    ASSERT_TRUE(t);
    QList<QTreeWidgetItem *> stack;
    for (int i = 0; i < t->tv()->topLevelItemCount(); ++i)
        stack << t->tv()->topLevelItem(i);
    while (!stack.isEmpty()) {
        QTreeWidgetItem *n = stack.takeLast();
        if (n->data(0, rifTree::kKeyRole).toString() == QStringLiteral("K200135")) {
            t->tv()->setCurrentItem(n);
            t->tbb(0)->Click();
            break;
        }
        for (int i = 0; i < n->childCount(); ++i)
            stack << n->child(i);
    }
    EXPECT_TRUE(QTest::qWaitFor([c]() { return !c->consegna()->ridotta(); }, 2000));
    flushEvents();
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_EQ(g->TextMatrix(6, 1), Value(QStringLiteral("200135")));
    EXPECT_EQ(g->rowID(6), 190);
    EXPECT_EQ(g->TextMatrix(7, 1), Value(QStringLiteral("[nuovo]")));
    EXPECT_TRUE(c->slb(0)->Enabled());
    m_app.boxes.answer(answer::No);
    c->unload(1);
}

} // namespace
