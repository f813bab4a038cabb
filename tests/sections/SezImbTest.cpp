// The packaging card IMB: opening empty and stored, codes typed or picked on the insertion rows and
// their checks, removing added codes, the aluminium and steel parts of 150104 in every unit
// combination, the waste rows written only where changed, saving in one transaction, deleting, and
// the hand-over to the modules and to the waste-code tree.
#include "CardTestSupport.h"

#include "GrigliaSezione.h"
#include "WasteHarness.h"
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
#include "RegistraSezImb.h"
#include "SezImb.h"
#include "TE_Sezione.h"
#include "WindowSwitching.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "mainForm.h"
#include "modalClass.h"
#include "rifTree.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"
#include "tbButton.h"
#include "vekClass.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

const QString kInserisciImb = QStringLiteral("Inserire codice rifiuto o tasto <INS> per lista rifiuti");
const QString kEliminaImb = QStringLiteral("Premere il tasto <CANC> per eliminare il rifiuto");

class SezImbTest : public WasteTest
{
protected:
    // Starts the program on the fixture with declaration `saID` current; `prima` runs on the open
    // database before the card opens.
    SezImb *apri(qint32 saID, const std::function<void()> &prima = {})
    {
        if (!m_avviato) {
            start(QByteArray("Sa1ID=") + QByteArray::number(saID) + "\r\n", QStringLiteral("imb"));
            registraSezImb();
            registraModuliRT();
            registraModuliDR();
            registraModuliTE();
            registraModuliMG();
            m_avviato = true;
        }
        if (prima)
            prima();
        EXPECT_TRUE(apriFinestra(11));
        auto *c = dynamic_cast<SezImb *>(mostraFinestra(QStringLiteral("sezImb")));
        flushEvents();
        return c;
    }
    // Closes the card when it is open (unchanged) and opens it again as the menu does.
    SezImb *riapri()
    {
        if (finestraCorrente != 100 && FormBase::loadedForms().size() > 1)
            FormBase::loadedForms().last()->unload(1);
        flushEvents();
        return apri(0);
    }

    // Quantity and unit of a grid row as shown, "5,000 Kg".
    static QString riga(slxGrid *g, int r)
    {
        return cella(g, r, SezImb::ColQuantita) + u' ' + cella(g, r, SezImb::ColUmi);
    }
    static void tasto(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
    }
    // Types into the quantity box `i` on its page, and leaves it.
    static bool digitaCasella(SezImb *c, int i, const QString &testo)
    {
        c->ts()->setCurrentIndex(i == 0 ? 2 : 3);
        return digita(c->slt(i), testo);
    }
    // Types a six-character code into an insertion row: the full editor moves on by itself.
    static void digitaCodice(slxGrid *g, int r, const QString &codice)
    {
        vaiA(g, r, SezImb::ColCodice);
        digitaTasti(codice);
    }
    static int rigaDi(slxGrid *g, const QString &codice, int da = 1)
    {
        for (int r = da; r <= g->Rows(); ++r)
            if (cella(g, r, SezImb::ColCodice) == codice)
                return r;
        return 0;
    }
    static Value sezImb(const char *colonna)
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM SezImb WHERE saID = ?"), db->vekCnn,
                Recordset::LockType::ReadOnly, {Value(vek->Sa1ID)});
        return rs.eof() ? Value() : rs.field(QString::fromLatin1(colonna));
    }
    // The stored waste rows of a card as "riID Posizione rifCod qta Umi", in key order.
    static QStringList righe(qint32 siID)
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM RecImb WHERE siID = ? ORDER BY riID"), db->vekCnn,
                Recordset::LockType::ReadOnly, {Value(siID)});
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(rs.field(QStringLiteral("riID")).toLong())
                       .arg(rs.field(QStringLiteral("Posizione")).toLong())
                       .arg(rs.field(QStringLiteral("rifCod")).toString())
                       .arg(rs.field(QStringLiteral("qta")).toCurrency().toDouble())
                       .arg(rs.field(QStringLiteral("Umi")).toLong());
        return out;
    }
    static int area() { return frmMain->mdiArea()->viewport()->height(); }

    bool m_avviato = false;
};

const QStringList kRicevutoVuoto = {"", "150101", "150102", "[nuovo]", "", "150101", "150103", "[nuovo]"};
const QStringList kProdottoVuoto = {"150101", "150104-A", "150104-C", "150106", "[nuovo]"};

// --- opening ---

// A declaration without a packaging card: the two received blocks under their headings and the
// produced list with the aluminium and steel rows, all at 0 Kg, each block ending with its insertion
// row; every quantity 0; only "Chiudi" usable.
TEST_F(SezImbTest, OpensAsAnEmptyNewCard)
{
    SezImb *c = apri(11);
    ASSERT_TRUE(c);
    EXPECT_EQ(finestraCorrente, 11);
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Scheda IMB"));
    EXPECT_EQ(c->sll(0)->Caption(), QStringLiteral("Scheda IMB - Gestione rifiuti da imballaggio"));
    EXPECT_EQ(c->idSezione(), 0);
    slxGrid *ric = c->slg(0);
    slxGrid *pro = c->slg(1);
    EXPECT_EQ(codici(ric), kRicevutoVuoto);
    EXPECT_EQ(codici(pro), kProdottoVuoto);
    EXPECT_EQ(cella(ric, 1, SezImb::ColDescrizione), QStringLiteral("Rifiuto ricevuto da CIRCUITO CONAI"));
    EXPECT_EQ(cella(ric, 5, SezImb::ColDescrizione),
              QStringLiteral("Rifiuto ricevuto da circuito extra CONAI"));
    EXPECT_EQ(riga(ric, 1), QStringLiteral(" "));
    EXPECT_EQ(riga(ric, 2), QStringLiteral("0,000 Kg"));
    EXPECT_EQ(cella(pro, 2, SezImb::ColDescrizione), QStringLiteral("imballaggi metallici in alluminio"));
    EXPECT_EQ(cella(pro, 3, SezImb::ColDescrizione), QStringLiteral("imballaggi metallici in acciaio"));
    EXPECT_EQ(c->rigaAlluminio(), 2);
    EXPECT_EQ(c->rigaAcciaio(), 3);
    const int posizioni[] = {0, 1, 1, 1, 0, 2, 2, 2};
    for (int r = 1; r <= 8; ++r)
        EXPECT_EQ(ric->rowID(r), posizioni[r - 1]) << r;
    for (int r : {4, 8})
        EXPECT_EQ(ric->hfg()->cellBackColor(r, SezImb::ColCodice), OleColor(8454143)) << r;
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(c->slt(i)->Text(), QStringLiteral("0,000")) << i;
    for (int i : {0, 1, 3, 4, 5, 6})
        EXPECT_FALSE(c->slb(i)->Enabled()) << i;
    EXPECT_TRUE(c->slb(2)->Enabled());
    // the quantity of the first CONAI row is current; the card fills the workspace
    EXPECT_EQ(ric->Row(), 2);
    EXPECT_EQ(ric->Col(), int(SezImb::ColQuantita));
    EXPECT_EQ(finestra(c)->height(), area());
    EXPECT_TRUE(c->sllPan(0)->isVisible());
    c->unload(1);
}

// The tab strip from the keyboard: a Tab stop, and Ctrl+PgDn / Ctrl+PgUp switch to the next and
// previous page from anywhere in the card, round from the last to the first; the focus stays in the
// card.
TEST_F(SezImbTest, CtrlPageDownAndUpSwitchPagesFromAnywhereInTheCard)
{
    SezImb *c = apri(10);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->ts()->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    c->slg(0)->setFocus();
    flushEvents();
    const struct
    {
        Qt::Key key;
        int page;
    } keys[] = {{Qt::Key_PageDown, 1},
                {Qt::Key_PageDown, 2},
                {Qt::Key_PageDown, 3},
                {Qt::Key_PageDown, 0},
                {Qt::Key_PageUp, 3}};
    for (const auto &k : keys) {
        QTest::keyClick(QApplication::focusWidget(), k.key, Qt::ControlModifier);
        flushEvents();
        EXPECT_EQ(c->ts()->currentIndex(), k.page);
        EXPECT_TRUE(c->sllPan(k.page)->isVisible()) << k.page;
        EXPECT_TRUE(c->isAncestorOf(QApplication::focusWidget()));
    }
    // the arrows of the strip itself
    QTest::keyClick(c->ts(), Qt::Key_Left);
    EXPECT_EQ(c->ts()->currentIndex(), 2);
    c->unload(1);
}

// A stored card: its quantities, the stored rows in their list rows, a code not on its block's
// list as a user row at the end of the block (150103 is on the extra-CONAI list only), the 150104
// parts from the card's row and the stored 150104 row never shown.
TEST_F(SezImbTest, LoadsTheStoredCardAndItsWasteRows)
{
    SezImb *c = apri(10);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->idSezione(), 1);
    EXPECT_EQ(c->slt(0)->Text(), QStringLiteral("12,500"));
    EXPECT_EQ(c->kgt(0)->Value(), 2);
    EXPECT_EQ(c->slt(1)->Text(), QStringLiteral("3,000"));
    EXPECT_EQ(c->slt(2)->Text(), QStringLiteral("10,000"));
    EXPECT_EQ(c->slt(8)->Text(), QStringLiteral("0,125"));
    slxGrid *ric = c->slg(0);
    slxGrid *pro = c->slg(1);
    EXPECT_EQ(codici(ric),
              QStringList({"", "150101", "150102", "150103", "[nuovo]", "", "150101", "150103", "[nuovo]"}));
    EXPECT_EQ(riga(ric, 2), QStringLiteral("5,000 Kg"));
    EXPECT_EQ(riga(ric, 4), QStringLiteral("7,000 t"));
    EXPECT_EQ(cella(ric, 4, SezImb::ColDescrizione), QStringLiteral("imballaggi in legno"));
    EXPECT_EQ(ric->TextMatrix(4, SezImb::ColMarcatore).toString(), QStringLiteral("1"));
    EXPECT_EQ(ric->rowID(4), 1);
    EXPECT_EQ(riga(ric, 7), QStringLiteral("4,000 Kg"));
    EXPECT_EQ(riga(ric, 8), QStringLiteral("0,000 Kg"));
    EXPECT_EQ(codici(pro), QStringList({"150101", "150104-A", "150104-C", "150106", "170405", "[nuovo]"}));
    EXPECT_EQ(riga(pro, 2), QStringLiteral("1,000 t"));
    EXPECT_EQ(riga(pro, 3), QStringLiteral("500,000 Kg"));
    EXPECT_EQ(riga(pro, 5), QStringLiteral("2,000 t"));
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(c->slb(i)->Enabled()) << i;
    EXPECT_FALSE(c->slb(0)->Enabled());
    shot(QStringLiteral("imb-ricevuto"));
    c->ts()->setCurrentIndex(1);
    EXPECT_FALSE(c->slb(3)->isVisible());
    shot(QStringLiteral("imb-prodotto"));
    c->ts()->setCurrentIndex(2);
    shot(QStringLiteral("imb-destinazione"));
    c->ts()->setCurrentIndex(3);
    EXPECT_TRUE(c->sllPan(3)->isVisible());
    EXPECT_FALSE(c->sllPan(0)->isVisible());
    EXPECT_EQ(c->sllRT()->Caption(), QString());
    shot(QStringLiteral("imb-riepilogo"));
    c->unload(1);
}

// --- the 150104 pair ---

struct Coppia
{
    double a;
    int ua;
    double c;
    int uc;
    const char *riga; // the stored 150104 row as "qta Umi", empty for none
};

// Every unit combination of the aluminium and steel parts; a unit of 0 counts as kilograms.
const Coppia kCoppie[] = {
    {1, 2, 500, 1, "1500 1"}, {200, 1, 0.3, 2, "500 1"}, {2, 2, 1, 2, "3 2"}, {3, 1, 4, 1, "7 1"},
    {0, 1, 4, 2, "4 2"},      {5, 2, 0, 1, "5 2"},       {0, 2, 0, 2, ""},    {2, 0, 3, 2, "3002 1"},
    {2, 2, 3, 0, "2003 1"},   {2, 0, 3, 0, "5 1"},       {7, 0, 0, 1, "7 1"},
};

TEST_F(SezImbTest, The150104PartsAreStoredAsOneRowInEveryUnitCombination)
{
    SezImb *c = apri(11);
    ASSERT_TRUE(c);
    slxGrid *pro = c->slg(1);
    for (const Coppia &k : kCoppie) {
        const QString caso = QStringLiteral("%1/%2 %3/%4").arg(k.a).arg(k.ua).arg(k.c).arg(k.uc);
        quantita(pro, c->rigaAlluminio(), k.a, k.ua);
        quantita(pro, c->rigaAcciaio(), k.c, k.uc);
        ASSERT_EQ(c->salvaScheda(), Salvataggio::Salvato) << caso.toStdString();
        EXPECT_EQ(sezImb("qtaAll").toCurrency().toDouble(), k.a) << caso.toStdString();
        EXPECT_EQ(sezImb("umiAll").toLong(), k.ua) << caso.toStdString();
        EXPECT_EQ(sezImb("qtaAcc").toCurrency().toDouble(), k.c) << caso.toStdString();
        EXPECT_EQ(sezImb("umiAcc").toLong(), k.uc) << caso.toStdString();
        QStringList attese;
        if (*k.riga)
            attese << QStringLiteral("3 150104 ") + QString::fromLatin1(k.riga);
        QStringList stored;
        for (const QString &s : righe(c->idSezione()))
            stored << s.section(u' ', 1);
        EXPECT_EQ(stored, attese) << caso.toStdString();
    }
    c->unload(1);
}

// A code list without 150104: no aluminium and steel rows, and the card's stored parts are
// neither shown in nor taken from another row; a save leaves them, and the stored 150104 row, as
// they were.
TEST_F(SezImbTest, AListWithout150104LeavesThePartsAlone)
{
    SezImb *c = apri(10, []() {
        db->vekCnn.execute(QStringLiteral("DELETE FROM Codici WHERE codType = 31 AND codNumb = 304"));
    });
    ASSERT_TRUE(c);
    EXPECT_EQ(c->rigaAlluminio(), 0);
    EXPECT_EQ(codici(c->slg(1)), QStringList({"150101", "150106", "170405", "[nuovo]"}));
    EXPECT_EQ(cella(c->slg(1), 0, SezImb::ColQuantita), QStringLiteral("Quantità"));
    EXPECT_TRUE(digitaCasella(c, 1, QStringLiteral("9")));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(sezImb("qtaAll").toCurrency().toDouble(), 1);
    EXPECT_EQ(sezImb("umiAll").toLong(), 2);
    EXPECT_EQ(sezImb("qtaAcc").toCurrency().toDouble(), 500);
    EXPECT_EQ(sezImb("umiAcc").toLong(), 1);
    EXPECT_EQ(sezImb("qtaGiac").toCurrency().toDouble(), 9);
    EXPECT_EQ(righe(1), QStringList({"1 1 150101 5 1", "2 1 150103 7 2", "3 2 150101 4 1",
                                     "4 3 150104 1500 1", "5 3 170405 2 2"}));
    c->unload(1);
}

// --- editing ---

// The hint follows the current cell; typing the value a cell holds changes nothing, another value
// changes the card.
TEST_F(SezImbTest, HintsAndQuantityEdits)
{
    SezImb *c = apri(10);
    ASSERT_TRUE(c);
    slxGrid *ric = c->slg(0);
    vaiA(ric, 5, SezImb::ColCodice);
    EXPECT_EQ(c->sllRT()->Caption(), kInserisciImb);
    vaiA(ric, 4, SezImb::ColCodice);
    EXPECT_EQ(c->sllRT()->Caption(), kEliminaImb);
    vaiA(ric, 2, SezImb::ColCodice);
    EXPECT_EQ(c->sllRT()->Caption(), QString());
    vaiA(ric, 5, SezImb::ColQuantita);
    EXPECT_EQ(c->sllRT()->Caption(), QString());
    // headings, descriptions and insertion rows' quantities open no editor
    for (const auto &rc :
         {std::pair{1, 2}, std::pair{1, 3}, std::pair{2, 2}, std::pair{5, 3}, std::pair{2, 1}}) {
        vaiA(ric, rc.first, rc.second);
        tasto(Qt::Key_F2);
        EXPECT_FALSE(ric->Editing()) << rc.first << "," << rc.second;
    }
    digitaCella(ric, 2, SezImb::ColQuantita, QStringLiteral("5"));
    EXPECT_FALSE(c->slb(0)->Enabled());
    digitaCella(ric, 2, SezImb::ColQuantita, QStringLiteral("6,25"));
    EXPECT_EQ(riga(ric, 2), QStringLiteral("6,250 Kg"));
    EXPECT_TRUE(c->slb(0)->Enabled());
    m_app.boxes.answer(answer::No);
    c->unload(1);
}

struct Digitato
{
    int blocco; // 0 CONAI, 1 extra-CONAI, 2 produced
    const char *codice;
    const char *messaggio; // the refusal, empty when accepted, "=" when it finds its row in the block
};

// Codes typed on an insertion row: unknown, not selectable, already in the block (found there; 150104,
// which the block holds as its aluminium and steel rows, refused), or only in another block.
const Digitato kDigitati[] = {
    {0, "999999", "Attenzione, codice rifiuto errato."},
    {0, "150100", "Attenzione, codice rifiuto non selezionabile: 150100"},
    {0, "150101", "="},
    {0, "150103", "="},
    {1, "150103", "="},
    {2, "150104", "Attenzione, codice rifiuto già presente nella sezione."},
    {0, "150104", "Attenzione, codice rifiuto già presente nella sezione."},
    {1, "150102", ""},
    {2, "150103", ""},
    {2, "170405", "="},
    {0, "170405", ""},
};

class SezImbCodice : public SezImbTest, public ::testing::WithParamInterface<Digitato>
{};

TEST_P(SezImbCodice, ATypedCodeIsCheckedInItsBlock)
{
    const Digitato &k = GetParam();
    SezImb *c = apri(10);
    ASSERT_TRUE(c);
    slxGrid *g = c->slg(k.blocco == 2 ? 1 : 0);
    c->ts()->setCurrentIndex(k.blocco == 2 ? 1 : 0);
    const int r = k.blocco == 0 ? rigaDi(g, SezImb::testoNuovo()) : g->Rows();
    const int righePrima = g->Rows();
    m_app.boxes.answer(answer::Ok);
    digitaCodice(g, r, QString::fromLatin1(k.codice));
    if (QLatin1String(k.messaggio) == QLatin1String("=")) {
        flushEvents();
        // the row of the block that holds the code is found, its quantity current; the insertion
        // row stays as it was and nothing changed
        EXPECT_EQ(m_app.boxes.count(), 0);
        EXPECT_FALSE(g->Editing());
        EXPECT_EQ(cella(g, r, SezImb::ColCodice), SezImb::testoNuovo());
        EXPECT_EQ(g->Rows(), righePrima);
        EXPECT_LT(g->Row(), r);
        EXPECT_EQ(cella(g, g->Row(), SezImb::ColCodice), QString::fromLatin1(k.codice));
        EXPECT_EQ(g->Col(), int(SezImb::ColQuantita));
        EXPECT_FALSE(c->slb(0)->Enabled());
        m_app.boxes.answer(answer::No);
        c->unload(1);
        return;
    }
    if (*k.messaggio) {
        ASSERT_EQ(m_app.boxes.count(), 1);
        EXPECT_EQ(m_app.boxes.last().text, QString::fromUtf8(k.messaggio));
        // the editor stays open on the typed text; Esc gives the insertion row back
        EXPECT_TRUE(g->Editing());
        tasto(Qt::Key_Escape);
        EXPECT_EQ(cella(g, r, SezImb::ColCodice), SezImb::testoNuovo());
        EXPECT_EQ(g->Rows(), righePrima);
        EXPECT_FALSE(c->slb(0)->Enabled());
        c->unload(1);
        return;
    }
    EXPECT_EQ(m_app.boxes.count(), 0);
    EXPECT_EQ(cella(g, r, SezImb::ColCodice), QString::fromLatin1(k.codice));
    EXPECT_EQ(riga(g, r), QStringLiteral("0,000 Kg"));
    EXPECT_EQ(g->TextMatrix(r, SezImb::ColMarcatore).toString(), QStringLiteral("1"));
    EXPECT_EQ(g->hfg()->cellBackColor(r, SezImb::ColCodice), g->BackColor());
    EXPECT_EQ(cella(g, r + 1, SezImb::ColCodice), SezImb::testoNuovo());
    EXPECT_EQ(g->hfg()->cellBackColor(r + 1, SezImb::ColCodice), OleColor(8454143));
    EXPECT_EQ(g->rowID(r + 1), g->rowID(r));
    EXPECT_EQ(g->Row(), r);
    EXPECT_EQ(g->Col(), int(SezImb::ColQuantita));
    EXPECT_TRUE(c->slb(0)->Enabled());
    m_app.boxes.answer(answer::No);
    c->unload(1);
}

INSTANTIATE_TEST_SUITE_P(Codes, SezImbCodice, ::testing::ValuesIn(kDigitati));

// A code of a chapter foreign to packaging asks first, with the question of its grid; No (the
// default) refuses it, Yes accepts it. An editor left empty shows "[nuovo]" again.
TEST_F(SezImbTest, AForeignChapterAsksAndAnEmptyEditorRestoresTheRow)
{
    SezImb *c = apri(11);
    ASSERT_TRUE(c);
    slxGrid *ric = c->slg(0);
    m_app.boxes.answer(answer::No);
    digitaCodice(ric, 4, QStringLiteral("020104"));
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(
        m_app.boxes.last().text,
        QStringLiteral("Attenzione, è stato indicato un codice rifiuto ricevuto non compatibile con gli "
                       "imballaggi.\r\rConfermi codice digitato?"));
    EXPECT_TRUE(ric->Editing());
    tasto(Qt::Key_Escape);
    EXPECT_EQ(c->sllRT()->Caption(), kInserisciImb);
    vaiA(ric, 4, SezImb::ColCodice);
    tasto(Qt::Key_Return); // opens the editor, empty
    EXPECT_TRUE(ric->Editing());
    tasto(Qt::Key_Return);
    EXPECT_FALSE(ric->Editing());
    EXPECT_EQ(cella(ric, 4, SezImb::ColCodice), SezImb::testoNuovo());
    EXPECT_FALSE(c->slb(0)->Enabled());

    c->ts()->setCurrentIndex(1);
    slxGrid *pro = c->slg(1);
    m_app.boxes.answer(answer::Yes);
    digitaCodice(pro, 5, QStringLiteral("020104"));
    EXPECT_EQ(
        m_app.boxes.last().text,
        QStringLiteral("Attenzione, è stato indicato un rifiuto prodotto con codice non compatibile\rcon i "
                       "rifiuti derivanti dalla gestione degli imballaggi.\r\rConfermi codice digitato?"));
    EXPECT_EQ(cella(pro, 5, SezImb::ColCodice), QStringLiteral("020104"));
    EXPECT_TRUE(c->slb(0)->Enabled());
    m_app.boxes.answer(answer::No);
    c->unload(1);
}

// Codes added in every block, quantities typed, saved, reloaded in place.
TEST_F(SezImbTest, EditSaveAndReload)
{
    SezImb *c = apri(11);
    ASSERT_TRUE(c);
    slxGrid *ric = c->slg(0);
    digitaCodice(ric, 4, QStringLiteral("150103"));
    // the extra-CONAI block moved down one row
    EXPECT_EQ(codici(ric),
              QStringList({"", "150101", "150102", "150103", "[nuovo]", "", "150101", "150103", "[nuovo]"}));
    digitaCella(ric, 4, SezImb::ColQuantita, QStringLiteral("2,5"));
    digitaCella(ric, 3, SezImb::ColQuantita, QStringLiteral("1"));
    digitaCodice(ric, 9, QStringLiteral("150106"));
    digitaCella(ric, 9, SezImb::ColQuantita, QStringLiteral("8"));
    c->ts()->setCurrentIndex(1);
    slxGrid *pro = c->slg(1);
    digitaCodice(pro, 5, QStringLiteral("170405"));
    digitaCella(pro, 5, SezImb::ColQuantita, QStringLiteral("3"));
    quantita(pro, 2, 1, 2);
    quantita(pro, 1, 4, 2);
    c->ts()->setCurrentIndex(2);
    EXPECT_TRUE(digitaCasella(c, 0, QStringLiteral("11")));
    EXPECT_TRUE(c->slb(0)->Enabled());
    shot(QStringLiteral("imb-modificata"));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_FALSE(c->slb(0)->Enabled());
    EXPECT_EQ(c->idSezione(), sezImb("siID").toLong());
    EXPECT_EQ(sezImb("saID").toLong(), 11);
    EXPECT_EQ(sezImb("qtaTerzi").toCurrency().toDouble(), 11);
    QStringList senzaChiave;
    for (const QString &s : righe(c->idSezione()))
        senzaChiave << s.section(u' ', 1);
    EXPECT_EQ(senzaChiave, QStringList({"1 150102 1 1", "1 150103 2.5 1", "2 150106 8 1", "3 150101 4 2",
                                        "3 150104 1 2", "3 170405 3 1"}));
    c = riapri();
    ASSERT_TRUE(c);
    ric = c->slg(0);
    pro = c->slg(1);
    EXPECT_EQ(codici(ric), QStringList({"", "150101", "150102", "150103", "[nuovo]", "", "150101", "150103",
                                        "150106", "[nuovo]"}));
    EXPECT_EQ(riga(ric, 3), QStringLiteral("1,000 Kg"));
    EXPECT_EQ(riga(ric, 4), QStringLiteral("2,500 Kg"));
    EXPECT_EQ(riga(ric, 9), QStringLiteral("8,000 Kg"));
    EXPECT_EQ(codici(pro), QStringList({"150101", "150104-A", "150104-C", "150106", "170405", "[nuovo]"}));
    EXPECT_EQ(riga(pro, 1), QStringLiteral("4,000 t"));
    EXPECT_EQ(riga(pro, 2), QStringLiteral("1,000 t"));
    EXPECT_EQ(riga(pro, 5), QStringLiteral("3,000 Kg"));
    EXPECT_EQ(c->slt(0)->Text(), QStringLiteral("11,000"));
    for (int i = 3; i <= 6; ++i)
        EXPECT_TRUE(c->slb(i)->Enabled()) << i;
    c->unload(1);
}

// --- the waste rows ---

// A quantity set to 0 in the CONAI block deletes its row alone; the other stored rows stay as they
// are. Saving again after a change of a text box only rewrites no waste row.
TEST_F(SezImbTest, AQuantitySetToZeroDeletesItsRowAlone)
{
    SezImb *c = apri(10);
    ASSERT_TRUE(c);
    quantita(c->slg(0), 2, 0, 1);
    c->setModificato();
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(righe(1),
              QStringList({"2 1 150103 7 2", "3 2 150101 4 1", "4 3 150104 1500 1", "5 3 170405 2 2"}));
    db->vekCnn.execute(QStringLiteral("CREATE TEMP TRIGGER fermo BEFORE UPDATE ON RecImb BEGIN "
                                      "SELECT RAISE(ABORT, 'riga riscritta'); END"));
    db->vekCnn.execute(QStringLiteral("CREATE TEMP TRIGGER fermo2 BEFORE DELETE ON RecImb BEGIN "
                                      "SELECT RAISE(ABORT, 'riga eliminata'); END"));
    EXPECT_TRUE(digitaCasella(c, 1, QStringLiteral("4")));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(m_app.boxes.count(), 0);
    EXPECT_EQ(sezImb("qtaGiac").toCurrency().toDouble(), 4);
    c->unload(1);
}

// A save that fails midway writes nothing: the card's row and its waste rows are one transaction.
TEST_F(SezImbTest, AFailedSaveWritesNothing)
{
    SezImb *c = apri(11);
    ASSERT_TRUE(c);
    EXPECT_TRUE(digitaCasella(c, 1, QStringLiteral("4")));
    quantita(c->slg(0), 2, 1, 1);
    db->vekCnn.execute(QStringLiteral(
        "CREATE TEMP TRIGGER rifiuta BEFORE INSERT ON RecImb BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezImb WHERE saID = 11")), 0);
    EXPECT_EQ(c->idSezione(), 0);
    EXPECT_TRUE(c->slb(0)->Enabled());
    EXPECT_FALSE(c->slb(3)->Enabled());
    db->vekCnn.execute(QStringLiteral("DROP TRIGGER rifiuta"));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezImb WHERE saID = 11")), 1);
    QStringList stored;
    for (const QString &s : righe(c->idSezione()))
        stored << s.section(u' ', 1);
    EXPECT_EQ(stored, QStringList{"1 150101 1 1"});
    c->unload(1);
}

// --- removing an added code ---

// The Delete key does nothing on list rows, 150104 rows, headings, insertion rows and quantity
// cells; on an added code it asks, and Yes removes the row. Its stored row goes at the next save,
// its modules stay: the module forms list them as codes the card no longer backs.
TEST_F(SezImbTest, RemovingAnAddedCodeLeavesItsModulesAsOrphans)
{
    SezImb *c = apri(10);
    ASSERT_TRUE(c);
    slxGrid *ric = c->slg(0);
    for (const auto &rc : {std::pair{2, 1}, std::pair{1, 2}, std::pair{5, 1}, std::pair{4, 3}}) {
        vaiA(ric, rc.first, rc.second);
        tasto(Qt::Key_Delete);
    }
    c->ts()->setCurrentIndex(1);
    vaiA(c->slg(1), 2, SezImb::ColCodice);
    tasto(Qt::Key_Delete);
    EXPECT_EQ(m_app.boxes.count(), 0);
    EXPECT_EQ(c->slg(1)->Rows(), 6);
    c->ts()->setCurrentIndex(0);
    EXPECT_EQ(ric->Rows(), 9);

    vaiA(ric, 4, SezImb::ColCodice);
    m_app.boxes.answer(answer::No);
    tasto(Qt::Key_Delete);
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Elimino rifiuto selezionato ed i relativi moduli,\rsei sicuro?"));
    EXPECT_EQ(ric->Rows(), 9);
    m_app.boxes.answer(answer::Yes);
    tasto(Qt::Key_Delete);
    EXPECT_EQ(codici(ric),
              QStringList({"", "150101", "150102", "[nuovo]", "", "150101", "150103", "[nuovo]"}));
    EXPECT_TRUE(c->slb(0)->Enabled());
    // a code typed into the extra-CONAI block after the removal still lands in that block
    digitaCodice(ric, 8, QStringLiteral("150102"));
    EXPECT_EQ(ric->rowID(8), 2);

    // closing with No keeps the database as it was
    m_app.boxes.answer(answer::No);
    c->slb(2)->Click();
    flushEvents();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RecImb WHERE siID = 1 AND rifCod = '150103'")), 1);

    c = riapri();
    ASSERT_TRUE(c);
    ric = c->slg(0);
    vaiA(ric, 4, SezImb::ColCodice);
    m_app.boxes.answer(answer::Yes);
    tasto(Qt::Key_Delete);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RecImb WHERE siID = 1 AND rifCod = '150103'")), 0);
    // the module of the removed code is what the module forms show as an orphan code
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModImb m WHERE m.siID = 1 AND NOT EXISTS (SELECT 1 "
                                   "FROM RecImb r WHERE r.siID = m.siID AND r.rifCod = m.rifCod)")),
              1);
    c->unload(1);
}

// --- deleting ---

TEST_F(SezImbTest, DeleteAsksThenRemovesTheCardWithItsRowsAndModules)
{
    SezImb *c = apri(10);
    ASSERT_TRUE(c);
    EXPECT_TRUE(digitaCasella(c, 1, QStringLiteral("1")));
    m_app.boxes.answer(answer::No);
    c->slb(1)->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino Scheda IMB e relativi moduli\rsei sicuro?"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezImb WHERE siID = 1")), 1);
    QPointer<SezImb> p(c);
    m_app.boxes.answer(answer::Yes);
    c->slb(1)->Click();
    flushEvents();
    EXPECT_FALSE(p);
    EXPECT_EQ(m_app.boxes.count(), 2);
    for (const char *t : {"SezImb", "RecImb", "ModImb"})
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE siID = 1").arg(QLatin1String(t))), 0)
            << t;
    c = riapri();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->idSezione(), 0);
    EXPECT_FALSE(c->slb(1)->Enabled());
    c->unload(1);
}

// --- children (the hand-over to each module and back: ConsegnaModuloTest.cpp) ---

// A card with no stored row opens no module until its first save.
TEST_F(SezImbTest, ANewCardOpensModulesOnlyAfterItsFirstSave)
{
    SezImb *c = apri(11);
    ASSERT_TRUE(c);
    c->apriModulo(3);
    flushEvents();
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_FALSE(c->consegna()->ridotta());
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_TRUE(c->slb(1)->Enabled());
    c->slb(3)->Click();
    flushEvents();
    EXPECT_EQ(moduloAperto, 41);
    EXPECT_EQ(idScheda, c->idSezione());
    apriFinestra(100);
}

// The Insert key on an insertion row's code opens the waste-code tree (elsewhere it does nothing);
// the chosen code comes back into the insertion row's editor and is checked like a typed one.
// Closing the tree without a choice types nothing.
TEST_F(SezImbTest, TheWasteCodeTreeHandsBackItsChoice)
{
    SezImb *c = apri(11);
    ASSERT_TRUE(c);
    c->ts()->setCurrentIndex(1);
    slxGrid *pro = c->slg(1);
    vaiA(pro, 1, SezImb::ColCodice);
    tasto(Qt::Key_Insert);
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_EQ(FormBase::loadedForms().size(), 2);

    const auto albero = [&]() -> rifTree * {
        vaiA(pro, 5, SezImb::ColCodice);
        tasto(Qt::Key_Insert);
        flushEvents();
        EXPECT_EQ(moduloAperto, 90);
        EXPECT_TRUE(c->consegna()->ridotta());
        return dynamic_cast<rifTree *>(FormBase::loadedForms().last());
    };
    rifTree *t = albero();
    ASSERT_TRUE(t);
    shot(QStringLiteral("imb-albero"));
    t->tbb(1)->Click();
    EXPECT_TRUE(QTest::qWaitFor([c]() { return !c->consegna()->ridotta(); }, 2000));
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_FALSE(pro->Editing());
    EXPECT_EQ(cella(pro, 5, SezImb::ColCodice), SezImb::testoNuovo());

    t = albero();
    ASSERT_TRUE(t);
    for (QTreeWidgetItemIterator it(t->tv()); *it; ++it)
        if ((*it)->data(0, rifTree::kKeyRole).toString().mid(1) == QLatin1String("170405"))
            t->tv()->setCurrentItem(*it);
    ASSERT_TRUE(t->tbb(0)->Enabled());
    t->tbb(0)->Click();
    EXPECT_TRUE(QTest::qWaitFor([c]() { return !c->consegna()->ridotta(); }, 2000));
    EXPECT_EQ(moduloAperto, 0);
    ASSERT_TRUE(pro->Editing());
    tasto(Qt::Key_Return);
    EXPECT_EQ(cella(pro, 5, SezImb::ColCodice), QStringLiteral("170405"));
    EXPECT_EQ(cella(pro, 5, SezImb::ColDescrizione), QStringLiteral("ferro e acciaio"));
    EXPECT_EQ(cella(pro, 6, SezImb::ColCodice), SezImb::testoNuovo());
    EXPECT_TRUE(c->slb(0)->Enabled());
    m_app.boxes.answer(answer::No);
    c->unload(1);
}

} // namespace
