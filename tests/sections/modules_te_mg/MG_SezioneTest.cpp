// Module MG of the vehicle, electrical-equipment and packaging cards: opening below the card with
// the card's codes and their marks, the operation grids from the code list, loading a code's module,
// the landfill classes, the checks and their messages, the save of the module with its operation
// rows (each written only when its grid row changed, one transaction), deleting, and the code list
// with no code.
#include "CardTestSupport.h"
#include "WasteHarness.h"
#include "../modules_rt_dr/SchedeSezione.h"

#include "Connection.h"
#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "GridTable.h"
#include "Helpers.h"
#include "MG_Sezione.h"
#include "MessageBoxes.h"
#include "RegistraRaee.h"
#include "RegistraSchedeVfu.h"
#include "RegistraSezImb.h"
#include "SchedaSezione.h"
#include "SchedaVfu.h"
#include "WindowSwitching.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTabBar>
#include <QTest>

namespace {

// One section: the card that opens the module and the tables the module writes.
struct Sez
{
    Sezione sezione;
    const char *nome;   // the form's name
    const char *moduli; // module table and its key
    const char *chiave;
    const char *operazioni; // operation rows
    const char *scheda;     // the parent card's key
};

const Sez kVeic{Sezione::Veic, "MG_VEIC", "ModVfu", "mvID", "RecModVfu", "vfuID"};
const Sez kRaee{Sezione::Raee, "MG_RAEE", "ModRaee", "msrID", "RecModRaee", "srID"};
const Sez kImb{Sezione::Imb, "MG_IMB", "ModImb", "mbID", "RecModImb", "siID"};

class MG_SezioneTest : public WasteTest
{
protected:
    // The card of `sezione` of declaration `saID` (vehicles: card kind `tipo`) with its module MG open.
    MG_Sezione *apriMG(Sezione sezione, qint32 saID = 30, qint32 tipo = 1)
    {
        start(QByteArray("Sa1ID=") + QByteArray::number(saID) + "\r\n", QStringLiteral("mgmodules"));
        registraSchedeSezioni();
        registraModuliMG();
        return apriModuloDi<MG_Sezione>(apriSchedaSezione(sezione, tipo), 6);
    }
    // The code list as "code:picture".
    static QStringList codici(MG_Sezione *m) { return vociSelettore(m->selettore()); }
    static void scegli(MG_Sezione *m, const char *codice)
    {
        QComboBox *cmb = m->selettore()->cmbRif();
        cmb->setCurrentIndex(cmb->findText(QString::fromLatin1(codice)));
        m->selettore()->cambia();
    }
    // The grid's column `colonna` from row 1 on, as text.
    static QStringList colonna(slxGrid *g, int colonna)
    {
        QStringList out;
        for (int r = 1; r <= g->Rows(); ++r)
            out << g->TextMatrix(r, colonna).toString();
        return out;
    }
    static Value quantita(MG_Sezione *m, int posizione, const char *codice, int col = 2)
    {
        const int riga = m->rigaOperazione(posizione, QString::fromLatin1(codice));
        return riga == 0 ? Value() : m->slg(posizione - 1)->TextMatrix(riga, col);
    }
    static void metti(MG_Sezione *m, int posizione, const char *codice, double qta, int umi = 1)
    {
        const int riga = m->rigaOperazione(posizione, QString::fromLatin1(codice));
        ASSERT_GT(riga, 0) << codice;
        m->slg(posizione - 1)->setTextMatrix(riga, 2, Value(qta));
        m->slg(posizione - 1)->setTextMatrix(riga, 3, Value(umi));
        m->setModificato();
    }
    // The stored operation rows of a module: "key Posizione Codice qta Umi", in key order.
    static QStringList operazioni(const Sez &s, qint32 id)
    {
        return righeOperazioni(QString::fromLatin1(s.operazioni), QString::fromLatin1(s.chiave), id);
    }
    static Value modulo(const Sez &s, qint32 id, const char *colonna)
    {
        return campo(QString::fromLatin1(s.moduli), QString::fromLatin1(s.chiave), id,
                     QString::fromLatin1(colonna));
    }
    // The MG modules of a code on the card open (`idScheda`).
    static int moduliMG(const Sez &s, const char *codice)
    {
        return conta(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3 AND tipoMod = %5 AND rifCod = '%4'")
                .arg(QString::fromLatin1(s.moduli), QString::fromLatin1(s.scheda))
                .arg(idScheda)
                .arg(QString::fromLatin1(codice))
                .arg(sqlTipoMod(TipoModulo::MG)));
    }
    // Every tab of the form, each to its own picture.
    void schermate(MG_Sezione *m, const QString &nome)
    {
        const char *schede[4] = {"recupero", "smaltimento", "art191", "giacenza"};
        for (int t = 3; t >= 0; --t) {
            m->ts()->setCurrentIndex(t);
            shot(nome + u'-' + QString::fromLatin1(schede[t]));
        }
    }
};

// --- opening and loading ---

// What each section shows on opening: its code list with the marks, the first code's module.
struct Apertura
{
    Sez sez;
    qint32 moduloAperto;
    const char *caption;
    const char *titolo;
    QStringList codici;
    const char *descrizione;
};

class MG_SezioneApertura : public MG_SezioneTest, public ::testing::WithParamInterface<Apertura>
{};

TEST_P(MG_SezioneApertura, OpensBelowTheCardOnItsFirstCode)
{
    const Apertura &a = GetParam();
    MG_Sezione *m = apriMG(a.sez.sezione);
    ASSERT_TRUE(m);
    EXPECT_EQ(moduloAperto, a.moduloAperto);
    EXPECT_EQ(m->windowTitle(), QString::fromLatin1(a.caption));
    EXPECT_EQ(m->sll(0)->Caption(), QString::fromUtf8(a.titolo));
    EXPECT_EQ(codici(m), a.codici);
    EXPECT_EQ(m->selettore()->cmbRif()->currentIndex(), 0);
    EXPECT_EQ(m->slt(4)->Text(), QString::fromUtf8(a.descrizione));
    // the description reaches to 4 pixels short of the band's right edge
    EXPECT_EQ(m->slt(4)->geometry().right() + 1, m->slt(4)->parentWidget()->width() - 4);
    // the grids follow the list order of the operations, a D operation in both disposal grids
    EXPECT_EQ(colonna(m->slg(0), 0), (QStringList{"R1", "R5", "R13"}));
    EXPECT_EQ(colonna(m->slg(1), 0), (QStringList{"D1", "D9", "D10", "D15"}));
    EXPECT_EQ(colonna(m->slg(2), 0), colonna(m->slg(1), 0));
    EXPECT_EQ(m->slg(1)->Row(), 1);
    EXPECT_EQ(m->slg(1)->Col(), 2);
    // the code keeps the bold of the fixed cells, the description reads like a data cell
    for (int g = 0; g < 3; ++g) {
        EXPECT_TRUE(m->slg(g)->hfg()->cellFontBold(1, 0)) << g;
        EXPECT_FALSE(m->slg(g)->hfg()->cellFontBold(1, 1)) << g;
        EXPECT_FALSE(m->slg(g)->hfg()->cellFontBold(1, 2)) << g;
    }
    EXPECT_EQ(m->pannelloCorrente(), 0);
    EXPECT_TRUE(m->sllPan(0)->isVisible());
    EXPECT_FALSE(m->slb(0)->Enabled());
    EXPECT_TRUE(m->slb(1)->Enabled()); // the first code has its module
    EXPECT_TRUE(m->slb(2)->Enabled());
    schermate(m, QString::fromLatin1(a.sez.nome).toLower());

    // closing hands the workspace back to the card
    m->slb(2)->Click();
    flushEvents();
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_TRUE(FormBase::loadedForms().last()->widget()->isEnabled());
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(
    Sezioni, MG_SezioneApertura,
    ::testing::Values(
        // a code with modules and card rows is green even when they add up to 0; a module's code that
        // the card lacks is red; a code with only a module of another kind has no mark
        Apertura{kVeic,
                 24,
                 "Modulo MG-VEIC",
                 "Modulo MG-VEIC - Attività di gestione dei rifiuti",
                 {"160104:20", "160106:21", "160117:0"},
                 "veicoli fuori uso"},
        // electrical equipment: red when the card's quantities add up to 0
        Apertura{kRaee,
                 34,
                 "Modulo MG-RAEE",
                 "Modulo MG-RAEE - Gestione rifiuti di apparecchiature elettriche ed elettroniche",
                 {"160213:20", "200123:21", "200136:0"},
                 "apparecchiature fuori uso, contenenti componenti pericolosi diversi da quelli di cui alle "
                 "voci 16 "
                 "02 09 e 16 02 12"},
        Apertura{kImb,
                 44,
                 "Modulo MG-IMB",
                 "Modulo MG-IMB - Modulo Gestione Rifiuti di Imballagio",
                 {"150101:20", "150103:0"},
                 "imballaggi in carta e cartone"}),
    [](const ::testing::TestParamInfo<Apertura> &i) { return std::string(i.param.sez.nome); });

TEST_F(MG_SezioneTest, LoadsAStoredModuleAndItsOperationsIntoTheirGrids)
{
    MG_Sezione *m = apriMG(Sezione::Veic);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->idModulo, 1);
    // stock and landfill
    EXPECT_EQ(m->slt(2)->Text(), QStringLiteral("1,500"));
    EXPECT_EQ(m->kgt(2)->Value(), 2);
    EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("5,000"));
    EXPECT_FALSE(m->chkDisc(0)->isChecked());
    EXPECT_TRUE(m->chkDisc(1)->isChecked());
    EXPECT_FALSE(m->chkDisc(2)->isChecked());
    // each operation in the grid of its position; a code that differs in case and a position
    // outside 1-3 are not shown
    EXPECT_EQ(quantita(m, 1, "R13").toDouble(), 2.0);
    EXPECT_EQ(quantita(m, 1, "R13", 3).toLong(), 2);
    EXPECT_EQ(quantita(m, 2, "D1").toDouble(), 5.0);
    EXPECT_EQ(quantita(m, 3, "D10").toDouble(), 4.0);
    EXPECT_EQ(quantita(m, 2, "D10").toDouble(), 0.0);
    EXPECT_EQ(quantita(m, 2, "D15").toDouble(), 0.0);
    EXPECT_EQ(quantita(m, 1, "R1").toDouble(), 0.0);
    // the load marks nothing changed
    EXPECT_FALSE(m->slb(0)->Enabled());

    // another code: a class outside 6-8 ticks no box; grids and boxes start from zero
    m->ts()->setCurrentIndex(2);
    scegli(m, "160106");
    EXPECT_EQ(m->pannelloCorrente(), 0);
    EXPECT_EQ(m->idModulo, 2);
    EXPECT_EQ(m->slt(3)->Text(), QStringLiteral("2,000"));
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(m->chk191(k)->isChecked()) << k;
    EXPECT_EQ(quantita(m, 1, "R13").toDouble(), 0.0);
    EXPECT_EQ(quantita(m, 1, "R13", 3).toLong(), 1);
    EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("0,000"));

    // a code without module: a new, empty one
    scegli(m, "160117");
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_EQ(m->slt(3)->Text(), QStringLiteral("0,000"));
    EXPECT_EQ(m->kgt(2)->Value(), 1);
    EXPECT_FALSE(m->slb(1)->Enabled());
    EXPECT_FALSE(m->slb(0)->Enabled());
    apriFinestra(100);
}

// --- "Tutti i CER" and the empty list ---

TEST_F(MG_SezioneTest, AllCodesOfAVehicleCardAreItsOwnLayout)
{
    // the scrap dealer's card: its codes 160106 and 160117 (this one with a module)
    MG_Sezione *m = apriMG(Sezione::Veic, 30, 2);
    ASSERT_TRUE(m);
    EXPECT_EQ(codici(m), (QStringList{"160106:0", "160117:20"}));
    scegli(m, "160117");
    EXPECT_TRUE(m->chk191(0)->isChecked());
    // ticked: the scrap dealer's layout (160106, 160119), not the dismantler's (160104), merged with
    // the codes that have modules (160117, red now: the layout lacks it); the code loaded stays chosen
    m->selettore()->chkAll()->click();
    EXPECT_EQ(codici(m), (QStringList{"160106:0", "160117:21", "160119:0"}));
    EXPECT_EQ(m->selettore()->cmbRif()->currentText(), QStringLiteral("160117"));
    EXPECT_EQ(m->idModulo, 4);
    apriFinestra(100);
}

TEST_F(MG_SezioneTest, WithNoCodeNothingCanBeSavedOrDeleted)
{
    // a dismantler's card with no rows and no modules
    MG_Sezione *m = apriMG(Sezione::Veic, 31, 1);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->selettore()->conteggio(), 0);
    EXPECT_EQ(m->slt(4)->Text(), QStringLiteral("Nessun rifiuto trovato."));
    EXPECT_FALSE(m->ts()->isEnabled());
    EXPECT_FALSE(m->slg(0)->isEnabled());
    EXPECT_FALSE(m->slb(0)->Enabled());
    EXPECT_FALSE(m->slb(1)->Enabled());
    EXPECT_TRUE(m->slb(2)->Enabled());
    // nothing to file a module under
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModVfu WHERE vfuID = 3")), 0);

    // "Tutti i CER" lists the layout and the area comes back
    m->selettore()->chkAll()->click();
    EXPECT_EQ(codici(m), (QStringList{"160104:0", "160117:0", "160119:0"}));
    EXPECT_TRUE(m->ts()->isEnabled());
    EXPECT_TRUE(m->slg(0)->isEnabled());
    EXPECT_FALSE(m->slb(1)->Enabled());

    // emptied again while the stock panel shows: it keeps its values but takes no edit
    m->ts()->setCurrentIndex(3);
    EXPECT_TRUE(m->slt(2)->isEnabled());
    m->selettore()->chkAll()->click();
    EXPECT_EQ(m->selettore()->conteggio(), 0);
    EXPECT_TRUE(m->sllPan(3)->isVisible());
    EXPECT_FALSE(m->slt(2)->isEnabled());
    EXPECT_FALSE(m->slb(0)->Enabled());
    apriFinestra(100);
}

// --- editing rules ---

TEST_F(MG_SezioneTest, LandfillClassesExcludeEachOtherWithinTheirGroup)
{
    MG_Sezione *m = apriMG(Sezione::Veic);
    ASSERT_TRUE(m);
    m->ts()->setCurrentIndex(1);
    m->chk191(0)->click();
    m->chkDisc(2)->click(); // "rifiuti inerti" over "rifiuti non pericolosi"
    EXPECT_FALSE(m->chkDisc(0)->isChecked());
    EXPECT_FALSE(m->chkDisc(1)->isChecked());
    EXPECT_TRUE(m->chkDisc(2)->isChecked());
    EXPECT_TRUE(m->chk191(0)->isChecked()); // the other group is untouched
    EXPECT_TRUE(m->slb(0)->Enabled());

    // unticking the ticked box leaves no class, and is a change as well
    m_app.boxes.answer(answer::No); // the question for the changes left behind
    scegli(m, "160106");
    EXPECT_EQ(m->idModulo, 2);
    EXPECT_FALSE(m->slb(0)->Enabled());
    m->chkDisc(0)->click();
    m->chkDisc(0)->click();
    EXPECT_FALSE(m->chkDisc(0)->isChecked());
    EXPECT_TRUE(m->slb(0)->Enabled());
    chiudiFinestreAperte();
}

TEST_F(MG_SezioneTest, TypedQuantitiesAndUnitsMarkTheModuleChanged)
{
    MG_Sezione *m = apriMG(Sezione::Imb);
    ASSERT_TRUE(m);
    m->ts()->setCurrentIndex(3);
    EXPECT_TRUE(digita(m->slt(3), QStringLiteral("0,000"))); // the same value: no change
    EXPECT_FALSE(m->slb(0)->Enabled());
    EXPECT_TRUE(digita(m->slt(3), QStringLiteral("12,5")));
    EXPECT_TRUE(m->slb(0)->Enabled());
    EXPECT_EQ(m->slt(3)->Text(), QStringLiteral("12,500"));
    chiudiFinestreAperte();
}

TEST_F(MG_SezioneTest, AUnitSwitchedAndBackIsNoChange)
{
    MG_Sezione *m = apriMG(Sezione::Imb);
    ASSERT_TRUE(m);
    m->ts()->setCurrentIndex(3);
    comboKgt *k = m->kgt(3);
    k->setFocus();
    flushEvents();
    k->innerList()->setCurrentIndex(1);
    k->innerList()->setCurrentIndex(0);
    EXPECT_TRUE(esci(k));
    EXPECT_FALSE(m->slb(0)->Enabled());
    k->setFocus();
    flushEvents();
    k->innerList()->setCurrentIndex(1);
    EXPECT_TRUE(esci(k));
    EXPECT_TRUE(m->slb(0)->Enabled());
    EXPECT_EQ(k->Value(), 2);
    chiudiFinestreAperte();
}

// A cell's editor left with the value it opened with is no change; a unit switched alone is one.
TEST_F(MG_SezioneTest, AGridCellLeftUnchangedIsNoChangeItsUnitAloneIsOne)
{
    MG_Sezione *m = apriMG(Sezione::Veic);
    ASSERT_TRUE(m);
    m->ts()->setCurrentIndex(1);
    slxGrid *g = m->slg(1);
    const int d1 = m->rigaOperazione(2, QStringLiteral("D1"));
    ASSERT_GT(d1, 0);
    ASSERT_DOUBLE_EQ(g->TextMatrix(d1, 2).toDouble(), 5.0); // as stored
    g->setFocus();
    flushEvents();
    for (int riga : {d1, 1}) {
        g->setRow(riga);
        g->setCol(2);
        g->setEditing(true);
        flushEvents();
        ASSERT_TRUE(g->Editing());
        g->setEditing(false);
        flushEvents();
        EXPECT_FALSE(g->Editing());
        EXPECT_FALSE(m->slb(0)->Enabled()) << riga;
    }
    // the unit of an operation that takes a value (a landfill row's takes none)
    const int d9 = m->rigaOperazione(2, QStringLiteral("D9"));
    ASSERT_GT(d9, 0);
    ASSERT_EQ(g->TextMatrix(d9, 3).toLong(), 1);
    g->setRow(d9);
    g->setCol(3);
    g->setEditing(true);
    flushEvents();
    ASSERT_TRUE(g->Editing());
    // the unit's editor opens with its list shown
    g->cmb(0)->innerList()->hidePopup();
    flushEvents();
    g->cmb(0)->innerList()->setCurrentIndex(1);
    g->setEditing(false);
    flushEvents();
    EXPECT_TRUE(m->slb(0)->Enabled());
    EXPECT_EQ(g->TextMatrix(d9, 3).toLong(), 2);
    chiudiFinestreAperte();
}

// A value typed into a cell lights "Salva modulo" as it is typed, so that its letter saves it; typed
// back to the value the cell held, or dropped with Esc, it leaves the module as unchanged as it was.
TEST_F(MG_SezioneTest, ACellBeingTypedLightsSaveOnlyWhileItHoldsAnotherValue)
{
    MG_Sezione *m = apriMG(Sezione::Veic);
    ASSERT_TRUE(m);
    m->ts()->setCurrentIndex(1);
    slxGrid *g = m->slg(1);
    const int d1 = m->rigaOperazione(2, QStringLiteral("D1"));
    ASSERT_GT(d1, 0);
    ASSERT_DOUBLE_EQ(g->TextMatrix(d1, 2).toDouble(), 5.0); // as stored
    g->setFocus();
    g->setRow(d1);
    g->setCol(2);
    flushEvents();
    auto digita = [](const char *testo) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(testo));
        flushEvents();
    };
    auto tasto = [](Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, mod);
        flushEvents();
    };
    // typed: lit at once, before the edit ends
    digita("7");
    ASSERT_TRUE(g->Editing());
    EXPECT_TRUE(m->slb(0)->Enabled());
    // typed back to the stored value: off again
    tasto(Qt::Key_Backspace);
    digita("5");
    EXPECT_FALSE(m->slb(0)->Enabled());
    // typed again and dropped with Esc: the cell keeps its value, nothing to save
    tasto(Qt::Key_A, Qt::ControlModifier);
    digita("9");
    EXPECT_TRUE(m->slb(0)->Enabled());
    tasto(Qt::Key_Escape);
    EXPECT_FALSE(g->Editing());
    EXPECT_DOUBLE_EQ(g->TextMatrix(d1, 2).toDouble(), 5.0);
    EXPECT_FALSE(m->slb(0)->Enabled());
    // a module changed before the edit stays changed whatever the edit does
    m->setModificato();
    digita("8");
    tasto(Qt::Key_Escape);
    EXPECT_TRUE(m->slb(0)->Enabled());
    chiudiFinestreAperte();
}

// The landfill rows of the disposal grids (D1 here) take no value, in either grid: a key typed on their
// quantity or unit says where landfill is entered, and nothing changes. A value an older database
// holds there (5 t on D1 of the first grid) may stay, or be taken out with 0; another is refused.
TEST_F(MG_SezioneTest, TheLandfillRowsTakeNoValue)
{
    MG_Sezione *m = apriMG(Sezione::Veic);
    ASSERT_TRUE(m);
    auto tasti = [](const char *testo) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(testo));
        flushEvents();
    };
    auto invio = []() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        flushEvents();
    };
    const struct
    {
        int pagina, griglia; // the tab and the grid
        const char *codice;
        int colonna;
        const char *digitato;
        bool detto;
    } casi[] = {
        {1, 1, "D1", 3, "t", true}, {2, 2, "D1", 2, "3", true},  {2, 2, "D1", 3, "3", true},
        {2, 2, "D1", 3, "t", true}, {1, 1, "D9", 2, "3", false}, {2, 2, "D15", 2, "3", false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.codice) + " column " + std::to_string(c.colonna) + " grid " +
                     std::to_string(c.griglia));
        m->ts()->setCurrentIndex(c.pagina);
        slxGrid *g = m->slg(c.griglia);
        const int r = m->rigaOperazione(c.griglia + 1, QString::fromLatin1(c.codice));
        ASSERT_GT(r, 0);
        const double prima = g->TextMatrix(r, 2).toDouble();
        const qsizetype avvisi = m_app.boxes.notices().size();
        g->setFocus();
        g->setRow(r);
        g->setCol(c.colonna);
        flushEvents();
        tasti(c.digitato);
        if (c.detto) {
            EXPECT_FALSE(g->Editing());
            ASSERT_EQ(m_app.boxes.notices().size(), avvisi + 1);
            EXPECT_TRUE(m_app.boxes.notices().last().contains(
                QStringLiteral("\"Deposito definitivo effettuato nell'unità locale\"")))
                << m_app.boxes.notices().last().toStdString();
            EXPECT_EQ(g->TextMatrix(r, 2).toDouble(), prima);
            continue;
        }
        ASSERT_TRUE(g->Editing());
        invio();
        EXPECT_EQ(g->TextMatrix(r, 2).toDouble(), 3.0);
        EXPECT_EQ(m_app.boxes.notices().size(), avvisi);
    }

    // the stored 5 t: another value refused (the cell stays open on it), 0 takes it out
    m->ts()->setCurrentIndex(1);
    slxGrid *g = m->slg(1);
    const int d1 = m->rigaOperazione(2, QStringLiteral("D1"));
    ASSERT_DOUBLE_EQ(g->TextMatrix(d1, 2).toDouble(), 5.0);
    g->setFocus();
    g->setRow(d1);
    g->setCol(2);
    flushEvents();
    tasti("7");
    ASSERT_TRUE(g->Editing());
    invio();
    EXPECT_TRUE(g->Editing());
    EXPECT_TRUE(m_app.boxes.notices().last().startsWith(QStringLiteral("Attenzione, su D1, D5 e D12")))
        << m_app.boxes.notices().last().toStdString();
    EXPECT_DOUBLE_EQ(g->TextMatrix(d1, 2).toDouble(), 5.0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    tasti("0");
    invio();
    EXPECT_FALSE(g->Editing());
    EXPECT_DOUBLE_EQ(g->TextMatrix(d1, 2).toDouble(), 0.0);
    chiudiFinestreAperte();
}

// Enter on the focus stop after the last unit moves on in the vehicle and packaging forms; the
// electrical-equipment form's stop handles no keys.
struct Tappo
{
    Sez sez;
    bool avanti;
};

class MG_SezioneTappo : public MG_SezioneTest, public ::testing::WithParamInterface<Tappo>
{};

TEST_P(MG_SezioneTappo, EnterOnTheStopMovesOnWhereItHasAKeyHandler)
{
    const Tappo &t = GetParam();
    MG_Sezione *m = apriMG(t.sez.sezione);
    ASSERT_TRUE(m);
    m->ts()->setCurrentIndex(3);
    m->tappo()->setFocus();
    flushEvents();
    ASSERT_TRUE(haFuoco(m->tappo()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    flushEvents();
    EXPECT_EQ(haFuoco(m->tappo()), !t.avanti);
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(Sezioni, MG_SezioneTappo,
                         ::testing::Values(Tappo{kVeic, true}, Tappo{kRaee, false}, Tappo{kImb, true}),
                         [](const ::testing::TestParamInfo<Tappo> &i) {
                             return std::string(i.param.sez.nome);
                         });

// "Chiudi" with unsaved changes: Cancel and a refused save keep the form, No closes it unsaved.
TEST_F(MG_SezioneTest, ClosingAChangedModuleAsks)
{
    MG_Sezione *m = apriMG(Sezione::Imb);
    ASSERT_TRUE(m);
    QPointer<QWidget> form(m);
    m->ts()->setCurrentIndex(1);
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("5")));
    m_app.boxes.answer(answer::Cancel);
    m->slb(2)->Click();
    flushEvents();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    ASSERT_TRUE(form);

    m_app.boxes.answer(answer::Yes);
    m_app.boxes.answer(answer::Ok); // the landfill quantity has no class
    m->slb(2)->Click();
    flushEvents();
    ASSERT_TRUE(form);
    EXPECT_TRUE(m_app.boxes.last().text.startsWith(QStringLiteral("Attenzione,\rè stata inserita")));
    EXPECT_TRUE(m->slb(0)->Enabled());

    m_app.boxes.answer(answer::No);
    m->slb(2)->Click();
    EXPECT_TRUE(QTest::qWaitFor([&form]() { return form.isNull(); }, 2000));
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_EQ(modulo(kImb, 1, "qtaDep").toDouble(), 0.0);
    apriFinestra(100);
}

// "Chiudi" takes what is still being typed: in a quantity box, or in a grid cell's editor.
TEST_F(MG_SezioneTest, ClosingTakesTheEditStillInTheFocusedField)
{
    MG_Sezione *m = apriMG(Sezione::Veic);
    ASSERT_TRUE(m);
    QPointer<QWidget> form(m);
    m->ts()->setCurrentIndex(3);
    EXPECT_FALSE(riempi(m->slt(2), QStringLiteral("8")));
    EXPECT_TRUE(m->slb(0)->Enabled()) << "the typing does not light \"Salva modulo\"";
    m_app.boxes.answer(answer::Cancel);
    m->slb(2)->Click();
    flushEvents();
    ASSERT_TRUE(form);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_TRUE(m->slb(0)->Enabled());

    // a grid cell being edited: Yes saves what it holds
    m->ts()->setCurrentIndex(0);
    slxGrid *g = m->slg(0);
    g->setFocus();
    g->setRow(m->rigaOperazione(1, QStringLiteral("R5")));
    g->setCol(2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("6"));
    flushEvents();
    ASSERT_TRUE(g->Editing());
    m_app.boxes.answer(answer::Yes);
    m->slb(2)->Click();
    EXPECT_TRUE(QTest::qWaitFor([&form]() { return form.isNull(); }, 2000));
    EXPECT_EQ(modulo(kVeic, 1, "qtaMod").toDouble(), 8.0);
    EXPECT_EQ(operazioni(kVeic, 1).filter(QStringLiteral(" 1 R5 ")).size(), 1);
    apriFinestra(100);
}

// --- checks ---

// The check before a save: a landfill quantity needs its class, a class its quantity; the refusal
// brings the tab forward and puts the focus on the quantity; at least one quantity is needed.
struct Controllo
{
    const char *caso;
    int box; // the landfill quantity set: 0, 1, or -1 none
    double qta;
    int classe;         // box of that group ticked, -1 none
    bool altraQuantita; // a grid quantity besides
    int tab;            // tab shown after the refusal, -1 unchanged
    const char *testo;  // message after "Attenzione," and the line break; null: saved
};

class MG_SezioneControllo : public MG_SezioneTest, public ::testing::WithParamInterface<Controllo>
{};

TEST_P(MG_SezioneControllo, RefusesWithItsMessageOrSaves)
{
    const Controllo &c = GetParam();
    // a code without module: every quantity 0, no class
    MG_Sezione *m = apriMG(Sezione::Imb);
    ASSERT_TRUE(m);
    scegli(m, "150103");
    ASSERT_EQ(m->idModulo, 0);
    if (c.box >= 0)
        m->slt(c.box)->setValue(Value(c.qta));
    if (c.classe >= 0)
        (c.box == 1 ? m->chk191(c.classe) : m->chkDisc(c.classe))->setChecked(true);
    if (c.altraQuantita)
        metti(m, 3, "D15", 1.0);
    m->ts()->setCurrentIndex(3);
    if (!c.testo) {
        EXPECT_TRUE(m->controllaModulo());
        chiudiFinestreAperte();
        return;
    }
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(m->controllaModulo());
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione,\r") + QString::fromUtf8(c.testo));
    EXPECT_EQ(m_app.boxes.last().style, 64);
    EXPECT_EQ(m->ts()->currentIndex(), c.tab < 0 ? 3 : c.tab);
    EXPECT_EQ(m->pannelloCorrente(), c.tab < 0 ? 3 : c.tab);
    if (c.tab >= 0) {
        EXPECT_TRUE(haFuoco(m->slt(c.box)));
    }
    chiudiFinestreAperte();
}

INSTANTIATE_TEST_SUITE_P(
    Regole, MG_SezioneControllo,
    ::testing::Values(
        Controllo{"DiscaricaSenzaClasse", 0, 5, -1, true, 1,
                  "è stata inserita una quantità in discarica senza indicare la relativa classificazione."},
        Controllo{"ClasseSenzaQuantita", 0, 0, 2, true, 1,
                  "è stata indicata la classificazione della discarica, ma non la quantità depositata."},
        Controllo{"Art191SenzaClasse", 1, 2, -1, true, 2,
                  "è stata inserita una quantità in discarica art. 191 senza indicare la relativa "
                  "classificazione."},
        Controllo{"Art191ClasseSenzaQuantita", 1, 0, 0, true, 2,
                  "è stata indicata la classificazione della discarica, ma non la quantità depositata."},
        Controllo{"NessunaQuantita", -1, 0, -1, false, -1, "inserire almeno una quantità."},
        Controllo{"DiscaricaConClasse", 0, 5, 1, false, -1, nullptr},
        Controllo{"SoloGrigliaArt191", -1, 0, -1, true, -1, nullptr},
        Controllo{"SoloGiacenza", 3, 1, -1, false, -1, nullptr}),
    [](const ::testing::TestParamInfo<Controllo> &i) { return std::string(i.param.caso); });

TEST_F(MG_SezioneTest, AStoredModuleWithNoQuantityIsToldItMayBeDeleted)
{
    MG_Sezione *m = apriMG(Sezione::Imb);
    ASSERT_TRUE(m);
    m->slt(2)->setValue(Value(0));
    metti(m, 2, "D9", 0.0);
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione,\rinserire almeno una quantità o eliminare il modulo."));
    EXPECT_TRUE(m->slb(0)->Enabled());
    EXPECT_EQ(modulo(kImb, 1, "qtaMod").toDouble(), 2.0);
    chiudiFinestreAperte();
}

// --- saving ---

TEST_F(MG_SezioneTest, SavingWritesTheOperationRowsOfTheGridRowsChanged)
{
    MG_Sezione *m = apriMG(Sezione::Veic);
    ASSERT_TRUE(m);
    // five stored rows, in order of position and code: (1 R13) (2 D1) (2 d15) (3 D10) (4 R1); no grid
    // shows d15 (codes compare exactly) nor position 4
    metti(m, 1, "R1", 7.0);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    // the grid row entered adds its row; the others, and those no grid shows, stay as stored
    EXPECT_EQ(operazioni(kVeic, 1), (QStringList{"1 1 R13 2 2", "2 2 D1 5 2", "3 2 d15 3 1", "4 3 D10 4 1",
                                                 "5 4 R1 1 1", "6 1 R1 7 1"}));
    EXPECT_FALSE(m->slb(0)->Enabled());
    EXPECT_EQ(codici(m).first(), QStringLiteral("160104:20")); // a stored module keeps its mark

    // the same code in both disposal grids gives one row per position
    metti(m, 2, "D9", 1.25, 2);
    metti(m, 3, "D9", 3.0);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    const QStringList righe = operazioni(kVeic, 1);
    ASSERT_EQ(righe.size(), 8);
    EXPECT_EQ(righe.mid(6), (QStringList{"7 2 D9 1.25 2", "8 3 D9 3 1"}));

    // the module row: values, landfill units always tonnes, classes; the reload shows them
    m->slt(1)->setValue(Value(2.5));
    m->chk191(0)->setChecked(true);
    m->kgt(3)->setValue(Value(2));
    m->slt(3)->setValue(Value(0.75));
    m->setModificato();
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(modulo(kVeic, 1, "qta191").toDouble(), 2.5);
    EXPECT_EQ(modulo(kVeic, 1, "disc191").toLong(), 6);
    EXPECT_EQ(modulo(kVeic, 1, "discDep").toLong(), 7);
    EXPECT_EQ(modulo(kVeic, 1, "umiDep").toLong(), 2);
    EXPECT_EQ(modulo(kVeic, 1, "umi191").toLong(), 2);
    EXPECT_EQ(modulo(kVeic, 1, "umiSmalt").toLong(), 2);
    EXPECT_EQ(modulo(kVeic, 1, "qtaSmalt").toDouble(), 0.75);
    scegli(m, "160106");
    scegli(m, "160104");
    EXPECT_TRUE(m->chk191(0)->isChecked());
    EXPECT_EQ(quantita(m, 3, "D9").toDouble(), 3.0);
    EXPECT_EQ(quantita(m, 2, "D9", 3).toLong(), 2);

    // no positive grid row left: every operation row the grids show goes, the others stay
    for (int g = 0; g < 3; ++g)
        for (int r = 1; r <= m->slg(g)->Rows(); ++r)
            m->slg(g)->setTextMatrix(r, 2, Value(0.0));
    m->setModificato();
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(operazioni(kVeic, 1), (QStringList{"3 2 d15 3 1", "5 4 R1 1 1"}));
    apriFinestra(100);
}

// The first save of a code's module adds the row and marks the code: green when the card holds the
// code (electrical equipment: when the card's first row of it has a quantity), red otherwise.
struct PrimoSalvataggio
{
    Sez sez;
    qint32 tipo; // vehicle card kind
    bool tutti;  // list every code first
    const char *codice;
    int immagine;
};

class MG_SezionePrimo : public MG_SezioneTest, public ::testing::WithParamInterface<PrimoSalvataggio>
{};

TEST_P(MG_SezionePrimo, AddsTheModuleAndMarksTheCode)
{
    const PrimoSalvataggio &p = GetParam();
    MG_Sezione *m = apriMG(p.sez.sezione, 30, p.tipo);
    ASSERT_TRUE(m);
    if (p.tutti)
        m->selettore()->chkAll()->click();
    scegli(m, p.codice);
    ASSERT_EQ(m->idModulo, 0);
    ASSERT_EQ(moduliMG(p.sez, p.codice), 0);
    m->ts()->setCurrentIndex(3);
    EXPECT_TRUE(digita(m->slt(2), QStringLiteral("3")));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    const qint32 id = m->idModulo;
    ASSERT_GT(id, 0);
    EXPECT_EQ(moduliMG(p.sez, p.codice), 1);
    EXPECT_EQ(modulo(p.sez, id, "tipoMod").toLong(), valoreTipoMod(TipoModulo::MG));
    EXPECT_EQ(modulo(p.sez, id, "rifCod").toString(), QString::fromLatin1(p.codice));
    EXPECT_EQ(modulo(p.sez, id, "qtaMod").toDouble(), 3.0);
    EXPECT_EQ(modulo(p.sez, id, "umiDep").toLong(), 2);
    EXPECT_TRUE(operazioni(p.sez, id).isEmpty());
    EXPECT_EQ(m->selettore()->voceCorrente()->immagine, p.immagine);
    EXPECT_TRUE(m->slb(1)->Enabled());
    EXPECT_FALSE(m->slb(0)->Enabled());
    // a second save updates the same row
    EXPECT_TRUE(digita(m->slt(2), QStringLiteral("4")));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(moduliMG(p.sez, p.codice), 1);
    EXPECT_EQ(modulo(p.sez, id, "qtaMod").toDouble(), 4.0);
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(Immagini, MG_SezionePrimo,
                         ::testing::Values(PrimoSalvataggio{kVeic, 1, false, "160117", 20},
                                           PrimoSalvataggio{kVeic, 1, true, "160119", 21},
                                           PrimoSalvataggio{kVeic, 2, true, "160119", 21},
                                           PrimoSalvataggio{kRaee, 1, false, "200136", 21},
                                           PrimoSalvataggio{kImb, 1, false, "150103", 20},
                                           PrimoSalvataggio{kImb, 1, true, "150102", 21}));

// A save that fails halfway writes nothing: neither the module nor any of its operation rows.
TEST_F(MG_SezioneTest, AFailedSaveWritesNeitherTheModuleNorItsRows)
{
    MG_Sezione *m = apriMG(Sezione::Imb);
    ASSERT_TRUE(m);
    scegli(m, "150103");
    db->vekCnn.execute(
        QStringLiteral("CREATE TEMP TRIGGER rifiuta AFTER INSERT ON RecModImb WHEN NEW.Posizione = 2 "
                       "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    metti(m, 1, "R5", 3.0);
    metti(m, 2, "D1", 2.0);
    m_app.boxes.answer(answer::Ok); // the error
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(moduliMG(kImb, "150103"), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RecModImb")), 1);
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_TRUE(m->slb(0)->Enabled());
    EXPECT_EQ(m->selettore()->voceCorrente()->immagine, 0);
    // once the fault is gone the same module saves once
    db->vekCnn.execute(QStringLiteral("DROP TRIGGER rifiuta"));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(moduliMG(kImb, "150103"), 1);
    EXPECT_EQ(operazioni(kImb, m->idModulo).size(), 2);
    apriFinestra(100);
}

// The save question when another code is chosen: Yes saves the module left under its own code.
TEST_F(MG_SezioneTest, ChoosingAnotherCodeSavesTheOneLeftUnderItsOwnCode)
{
    MG_Sezione *m = apriMG(Sezione::Raee);
    ASSERT_TRUE(m);
    metti(m, 1, "R1", 9.0);
    m_app.boxes.answer(answer::Cancel);
    scegli(m, "200123");
    EXPECT_EQ(m->selettore()->cmbRif()->currentText(), QStringLiteral("160213"));
    EXPECT_TRUE(m->slb(0)->Enabled());
    EXPECT_EQ(quantita(m, 1, "R1").toDouble(), 9.0);

    m_app.boxes.answer(answer::Yes);
    scegli(m, "200123");
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(operazioni(kRaee, 2), QStringList{QStringLiteral("2 1 R1 9 1")});
    EXPECT_EQ(m->idModulo, 1);
    EXPECT_EQ(quantita(m, 1, "R5").toDouble(), 1.0);
    apriFinestra(100);
}

// --- deleting ---

TEST_F(MG_SezioneTest, DeletingLeavesTheCodeListedWithoutMark)
{
    MG_Sezione *m = apriMG(Sezione::Veic);
    ASSERT_TRUE(m);
    m_app.boxes.answer(answer::No);
    m->slb(1)->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino modulo MG-VEIC\rsei sicuro?"));
    EXPECT_EQ(m_app.boxes.last().style, 292);
    EXPECT_EQ(moduliMG(kVeic, "160104"), 1);

    m_app.boxes.answer(answer::Yes);
    m->slb(1)->Click();
    EXPECT_EQ(moduliMG(kVeic, "160104"), 0);
    EXPECT_TRUE(operazioni(kVeic, 1).isEmpty()); // the operation rows go with their module
    EXPECT_EQ(codici(m), (QStringList{"160104:0", "160106:21", "160117:0"}));
    EXPECT_EQ(m->selettore()->cmbRif()->currentText(), QStringLiteral("160104"));
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("0,000"));
    EXPECT_FALSE(m->chkDisc(1)->isChecked());
    EXPECT_FALSE(m->slb(0)->Enabled());
    EXPECT_FALSE(m->slb(1)->Enabled());

    // saving the code again adds a new module row and marks it again
    metti(m, 1, "R5", 1.0);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_GT(m->idModulo, 4);
    EXPECT_EQ(codici(m).first(), QStringLiteral("160104:20"));
    apriFinestra(100);
}

} // namespace
