// Delivered-waste modules of the vehicle, electrical-equipment and packaging cards: the code list of
// the card and of "Tutti i CER" with its pictures, the empty state, the pages and the operation grids,
// loading and saving a module with its operation rows in one transaction and the reuse of stored
// rows, the counterpart chain and a destination abroad, deleting, the save questions, and the
// aluminium box of the packaging module.
#include "CardTestSupport.h"
#include "WasteHarness.h"

#include "Connection.h"
#include "Controparte.h"
#include "DR_Sezione.h"
#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "Helpers.h"
#include "KeyQueue.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "RegistraModuliDR.h"
#include "RegistraRaee.h"
#include "RegistraSchedeVfu.h"
#include "RegistraSezImb.h"
#include "SchedeSezione.h"
#include "SchedaVfu.h"
#include "SezImb.h"
#include "WindowSwitching.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "hNav.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"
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

namespace {

// What differs per section in the fixture: card 1 of each section in declaration 10.
struct Caso
{
    Sezione sezione;
    const char *titolo;
    const char *moduli, *chiave, *operazioni;
    QStringList voci;          // the card's codes with their pictures, "code:picture"
    QStringList tutti;         // with "Tutti i CER"
    const char *conOperazioni; // a code whose first module has operations
};

const Caso kVeic{Sezione::Veic,
                 "Modulo DR-VEIC - Rifiuto destinato a terzi",
                 "ModVfu",
                 "mvID",
                 "RecModVfu",
                 {"160104:20", "160106:0", "160107:0", "191001:21"},
                 {"160103:0", "160104:20", "160106:0", "160107:0", "160117:0", "191001:21"},
                 "160104"};
const Caso kRaee{Sezione::Raee,
                 "Modulo DR-RAEE - Rifiuti da apparecchiature elettriche ed elettroniche conferiti a terzi",
                 "ModRaee",
                 "msrID",
                 "RecModRaee",
                 {"160214:21", "200123:20", "200136:0"},
                 {"160213:0", "160214:21", "200123:20", "200136:0"},
                 "200123"};
const Caso kImb{Sezione::Imb,
                "Modulo DR-IMB - Rifiuti da imballaggi conferiti a terzi",
                "ModImb",
                "mbID",
                "RecModImb",
                {"150101:0", "150102:20", "150104:20"},
                {"150101:0", "150102:20", "150103:0", "150104:20", "150106:0"},
                "150104"};

class DR_SezioneTest : public WasteTest
{
protected:
    // Opens the section's card of declaration 10 (for the vehicles the card of kind `tipoVfu`) and
    // its DR module; `altezza`: the main window's height when not the usual one.
    DR_Sezione *apri(Sezione sezione, qint32 tipoVfu = 1, int altezza = 0)
    {
        DR_Sezione::dimenticaCodici();
        start("Sa1ID=10\r\n", QStringLiteral("drmodules"));
        registraSchedeSezioni();
        registraModuliDR();
        if (altezza > 0) {
            frmMain->resize(frmMain->width(), altezza);
            flushEvents();
        }
        return apriModuloDi<DR_Sezione>(apriSchedaSezione(sezione, tipoVfu), 4);
    }

    // The selector's items as "code:picture".
    static QStringList voci(DR_Sezione *m) { return vociSelettore(m->selettore()); }
    // Chooses a code in the list as the user does.
    static void scegliCodice(DR_Sezione *m, const QString &codice)
    {
        QComboBox *cmb = m->selettore()->cmbRif();
        const int i = cmb->findText(codice);
        ASSERT_GE(i, 0) << codice.toStdString();
        cmb->setCurrentIndex(i);
        m->selettore()->cambia();
        flushEvents();
    }
    static void tutti(DR_Sezione *m, bool spuntato)
    {
        m->selettore()->chkAll()->setChecked(spuntato);
        flushEvents();
    }
    static QString barra(DR_Sezione *m) { return m->nav()->slNav()->Caption(); }
    // The quantity of an operation in its grid (position 1 recovery, 2 disposal).
    static double quantita(DR_Sezione *m, int posizione, const char *codice)
    {
        return m->slg(posizione - 1)
            ->TextMatrix(m->rigaOperazione(posizione, QString::fromLatin1(codice)), 2)
            .toDouble();
    }
    static void metti(DR_Sezione *m, int posizione, const char *codice, double qta, int umi = 1)
    {
        const int riga = m->rigaOperazione(posizione, QString::fromLatin1(codice));
        ASSERT_GT(riga, 0) << codice;
        m->slg(posizione - 1)->setTextMatrix(riga, 2, Value(qta));
        m->slg(posizione - 1)->setTextMatrix(riga, 3, Value(umi));
    }
    // The stored operation rows of a module: "key position code quantity unit", in key order.
    static QStringList operazioni(const Caso &k, qint32 id)
    {
        return righeOperazioni(QString::fromLatin1(k.operazioni), QString::fromLatin1(k.chiave), id);
    }
    static Value modulo(const Caso &k, qint32 id, const char *colonna)
    {
        return campo(QString::fromLatin1(k.moduli), QString::fromLatin1(k.chiave), id,
                     QString::fromLatin1(colonna));
    }
    // Types a quantity into the module's quantity box and leaves it.
    static void quantitaModulo(DR_Sezione *m, const QString &testo)
    {
        m->slt(7)->setFocus();
        flushEvents();
        EXPECT_TRUE(digita(m->slt(7), testo));
    }
    // Chooses the tab page `i` (1 to 3) as a click does.
    static void pagina(DR_Sezione *m, int i)
    {
        m->ts()->setCurrentIndex(i - 1);
        flushEvents();
    }
    static bool paginaDestinazione(DR_Sezione *m)
    {
        return m->sll(2)->isVisible() && m->sll(3)->isVisible() && m->sll(6)->isVisible();
    }
};

class DR_SezioneCaso : public DR_SezioneTest, public ::testing::WithParamInterface<Caso>
{};

// The list holds the card's codes merged with the codes that have DR modules; "Tutti i CER" lists the
// reference codes of the card's kind instead and keeps the code chosen.
TEST_P(DR_SezioneCaso, ListsTheCardsCodesAndAllCodesOfItsKind)
{
    const Caso &k = GetParam();
    DR_Sezione *m = apri(k.sezione);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->windowTitle(),
              QStringLiteral("Modulo DR-") + QString::fromLatin1(sezioneModuli(k.sezione).sigla));
    EXPECT_EQ(m->titolo()->Caption(), QString::fromUtf8(k.titolo));
    EXPECT_EQ(voci(m), k.voci);
    // the first code is chosen, its last module shown on the first page
    EXPECT_EQ(m->selettore()->cmbRif()->currentText(), k.voci.first().section(u':', 0, 0));
    EXPECT_EQ(m->tabCorrente(), 1);
    EXPECT_TRUE(paginaDestinazione(m));
    EXPECT_FALSE(m->slg(0)->isVisible());
    EXPECT_EQ(m->ts()->count(), 3);
    EXPECT_EQ(KeyQueue::captionText(m->ts()->tabText(2)), QStringLiteral("Operazioni di smaltimento"));

    const QString scelto = m->selettore()->cmbRif()->currentText();
    tutti(m, true);
    EXPECT_EQ(voci(m), k.tutti);
    EXPECT_EQ(m->selettore()->cmbRif()->currentText(), scelto);
    tutti(m, false);
    EXPECT_EQ(voci(m), k.voci);
    EXPECT_EQ(m->selettore()->cmbRif()->currentText(), scelto);
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(Sezioni, DR_SezioneCaso, ::testing::Values(kVeic, kRaee, kImb));

TEST_F(DR_SezioneTest, ShowsTheLastModuleWithItsOperations)
{
    DR_Sezione *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    EXPECT_EQ(barra(m), QStringLiteral("Modulo 2 di 2"));
    EXPECT_EQ(m->idModulo, 2);
    // the grids hold the operation codes in code-list order
    EXPECT_EQ(m->slg(0)->Rows(), 4);
    EXPECT_EQ(m->slg(1)->Rows(), 2);
    EXPECT_EQ(m->slg(0)->TextMatrix(4, 0).toString(), QStringLiteral("R13"));
    EXPECT_EQ(m->slg(1)->TextMatrix(2, 0).toString(), QStringLiteral("D15"));
    EXPECT_EQ(m->slg(1)->TextMatrix(2, 2).toDouble(), 0.5);
    // abroad: the foreign fields, the Italian ones off
    EXPECT_EQ(m->origine(), ModuloRtDr::Estero);
    EXPECT_EQ(m->cmbNaz()->Value().toLong(), 250);
    EXPECT_EQ(m->slt(6)->Text(), QStringLiteral("B1010"));
    EXPECT_FALSE(m->cmbCom()->isEnabled());
    EXPECT_FALSE(m->slb(1)->Enabled());
    EXPECT_TRUE(m->slb(3)->Enabled());
    EXPECT_EQ(quantita(m, 1, "R1"), 1.0);
    EXPECT_EQ(quantita(m, 1, "R4"), 0.0);

    // the first: in Italy, its operations in tonnes; an operation code no grid lists is not shown
    m->nav()->tbn(0)->Click();
    flushEvents();
    EXPECT_EQ(barra(m), QStringLiteral("Modulo 1 di 2"));
    EXPECT_NE(m->origine(), ModuloRtDr::Estero);
    EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("01234567897"));
    EXPECT_EQ(m->slt(2)->Text(), QStringLiteral("MI"));
    EXPECT_EQ(quantita(m, 1, "R4"), 3.0);
    EXPECT_EQ(m->slg(0)->TextMatrix(m->rigaOperazione(1, QStringLiteral("R4")), 3).toLong(), 2);
    EXPECT_EQ(quantita(m, 1, "R13"), 1.5);
    EXPECT_EQ(quantita(m, 2, "D15"), 0.5);
    EXPECT_EQ(quantita(m, 1, "R1"), 0.0);
    EXPECT_EQ(m->rigaOperazione(1, QStringLiteral("R99")), 0);
    EXPECT_FALSE(m->slb(4)->Enabled());
    EXPECT_TRUE(m->slb(5)->Enabled());
    EXPECT_TRUE(m->slb(2)->Enabled());
    apriFinestra(100);
}

// Each grid row with a quantity keeps its own stored row: a quantity set to 0 deletes its row, one
// entered adds a row, the others stay as stored.
TEST_F(DR_SezioneTest, EachOperationRowIsWrittenOnlyWhenItsGridRowChanged)
{
    DR_Sezione *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->idModulo, 2);
    EXPECT_EQ(operazioni(kVeic, 2), (QStringList{"5 1 R1 1 1", "6 1 R3 1 1", "7 2 D15 0.5 1"}));
    metti(m, 1, "R1", 0.0);
    metti(m, 2, "D15", 0.0);
    metti(m, 2, "D1", 2.0, 2);
    m->setModificato();
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(operazioni(kVeic, 2), (QStringList{"6 1 R3 1 1", "8 2 D1 2 2"}));
    // a quantity back to 0 loses its row; the module row is kept
    metti(m, 2, "D1", 0.0);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(operazioni(kVeic, 2), QStringList{"6 1 R3 1 1"});
    EXPECT_EQ(modulo(kVeic, 2, "qtaMod").toDouble(), 2.5);
    apriFinestra(100);
}

// A new module takes no operation until its first save, and says so at the key that is refused; then
// the grids take edits, and what was saved comes back at the next opening.
TEST_F(DR_SezioneTest, ANewModuleTakesOperationsAfterItsFirstSave)
{
    DR_Sezione *m = apri(Sezione::Imb);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->selettore()->cmbRif()->currentText(), QStringLiteral("150101"));
    EXPECT_EQ(barra(m), QStringLiteral("Nuovo modulo"));
    EXPECT_EQ(m->nav()->Max(), 0);
    EXPECT_FALSE(m->alluminio()->isVisible());
    // the module opens on its empty tax code, which a grid page may not take the focus from: the
    // operations are looked at from the list of codes
    ASSERT_TRUE(haFuoco(m->slt(0)));
    m->selettore()->cmbRif()->setFocus();
    flushEvents();

    pagina(m, 2);
    slxGrid *g = m->slg(0);
    EXPECT_TRUE(g->isVisible());
    EXPECT_FALSE(m->sll(3)->isVisible());
    g->setFocus();
    g->setRow(1);
    g->setCol(2);
    const int riquadri = m_app.boxes.count();
    m_app.boxes.answer(answer::Ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    flushEvents();
    EXPECT_FALSE(g->Editing());
    EXPECT_EQ(g->TextMatrix(1, 2).toDouble(), 0.0);
    ASSERT_EQ(m_app.boxes.count(), riquadri + 1);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Salvare il modulo prima di indicare le operazioni"));
    pagina(m, 1);

    // a registry firm: its name and address come from the registry, which is not written again
    const int ditte = conta(QStringLiteral("SELECT COUNT(*) FROM Ditte"));
    m->slt(0)->setFocus();
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("L'ACQUA D'ORO SRL"));
    EXPECT_EQ(m->slt(3)->Text(), QStringLiteral("VIA DANTE"));
    quantitaModulo(m, QStringLiteral("12,5"));
    EXPECT_TRUE(m->slb(4)->Enabled());
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    const qint32 id = m->idModulo;
    EXPECT_GT(id, 0);
    EXPECT_EQ(barra(m), QStringLiteral("Modulo 1 di 1"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte")), ditte);
    EXPECT_TRUE(operazioni(kImb, id).isEmpty());
    EXPECT_EQ(modulo(kImb, id, "rifCod").toString(), QStringLiteral("150101"));
    EXPECT_EQ(modulo(kImb, id, "mbFlag").toLong(), 0);
    // its first module marks the code
    EXPECT_EQ(voci(m).first(), QStringLiteral("150101:20"));

    // the same value again is no change; another is
    pagina(m, 2);
    g->setFocus();
    g->setRow(1);
    g->setCol(2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    flushEvents();
    EXPECT_FALSE(m->slb(4)->Enabled());
    g->setRow(1);
    g->setCol(2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    flushEvents();
    EXPECT_EQ(g->TextMatrix(1, 2).toDouble(), 7.0);
    EXPECT_TRUE(m->slb(4)->Enabled());
    // a unit from Kg to t is a change too
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    g->setFocus();
    g->setRow(1);
    g->setCol(3);
    flushEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T);
    flushEvents();
    ASSERT_TRUE(g->Editing());
    g->cmb(0)->innerList()->hidePopup();
    flushEvents();
    g->cmb(0)->innerList()->setFocus(Qt::OtherFocusReason);
    flushEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    flushEvents();
    EXPECT_EQ(g->TextMatrix(1, 3).toLong(), 2);
    EXPECT_TRUE(m->slb(4)->Enabled());
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(operazioni(kImb, id).size(), 1);
    EXPECT_TRUE(operazioni(kImb, id).first().endsWith(QStringLiteral(" 1 R1 7 2")));

    // reopened: the code comes back, with its module and operation
    m->unload(unloadmode::FormCode);
    flushEvents();
    auto *c = dynamic_cast<SezImb *>(FormBase::loadedForms().last());
    ASSERT_TRUE(c);
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->isEnabled(); }, 2000));
    c->apriModulo(4);
    flushEvents();
    m = dynamic_cast<DR_Sezione *>(FormBase::loadedForms().last());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->selettore()->cmbRif()->currentText(), QStringLiteral("150101"));
    EXPECT_EQ(m->idModulo, id);
    EXPECT_EQ(m->slt(7)->Text(), QStringLiteral("12,500"));
    EXPECT_EQ(quantita(m, 1, "R1"), 7.0);
    EXPECT_EQ(m->slg(0)->TextMatrix(1, 3).toLong(), 2);
    apriFinestra(100);
}

// A new module stored at the first edit of its operations and then closed with No leaves nothing of
// itself behind: a firm that its store put into the registry goes with it, unless a row of another
// module names the firm meanwhile; a firm the registry held before stays.
enum class Ditta { Nuova, NuovaUsataAltrove, DaRubrica };

class DR_SezioneDittaProvvisoria : public DR_SezioneTest, public ::testing::WithParamInterface<Ditta>
{};

TEST_P(DR_SezioneDittaProvvisoria, GoesWithTheModuleDroppedOnlyWhenNothingElseNamesIt)
{
    const Ditta k = GetParam();
    DR_Sezione *m = apri(Sezione::Imb);
    ASSERT_TRUE(m);
    QPointer<DR_Sezione> guardia(m);
    const QString codFisc =
        k == Ditta::DaRubrica ? QStringLiteral("01234567897") : QStringLiteral("12345678903");
    const QString ditta = QStringLiteral("SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1'").arg(codFisc);
    const QString moduli = QStringLiteral("SELECT COUNT(*) FROM ModImb");
    const int moduliPrima = conta(moduli);
    const int ditte = conta(QStringLiteral("SELECT COUNT(*) FROM Ditte"));
    ASSERT_EQ(conta(ditta), k == Ditta::DaRubrica ? 1 : 0);
    m->slt(0)->setFocus();
    EXPECT_TRUE(digita(m->slt(0), codFisc));
    if (k != Ditta::DaRubrica) {
        m->slt(1)->setFocus();
        EXPECT_TRUE(digita(m->slt(1), QStringLiteral("NUOVA DITTA SPA")));
        m->cmbCom()->setValue(Value(15146));
        m->slt(3)->setValue(Value(QStringLiteral("VIA NUOVA")));
    }
    quantitaModulo(m, QStringLiteral("1"));

    // the first key on an operation stores the module, and a new firm with it
    pagina(m, 2);
    slxGrid *g = m->slg(0);
    g->setFocus();
    g->setRow(1);
    g->setCol(2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    flushEvents();
    ASSERT_GT(m->idModulo, 0);
    EXPECT_EQ(conta(moduli), moduliPrima + 1);
    EXPECT_EQ(conta(ditta), 1);
    if (k == Ditta::NuovaUsataAltrove)
        // another window names the firm in a module of its own
        db->vekCnn.execute(QStringLiteral("UPDATE ModVfu SET codFisc = ? WHERE mvID = 2"), {Value(codFisc)});

    m_app.boxes.answer(answer::No);
    QTest::mouseClick(m->pulsanteChiudi(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&guardia]() { return guardia.isNull(); }, 2000));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(conta(moduli), moduliPrima);
    EXPECT_EQ(conta(ditta), k == Ditta::Nuova ? 0 : 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte")),
              ditte + (k == Ditta::NuovaUsataAltrove ? 1 : 0));
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(Ditte, DR_SezioneDittaProvvisoria,
                         ::testing::Values(Ditta::Nuova, Ditta::NuovaUsataAltrove, Ditta::DaRubrica),
                         [](const ::testing::TestParamInfo<Ditta> &i) {
                             return std::string(i.param == Ditta::Nuova               ? "Nuova"
                                                : i.param == Ditta::NuovaUsataAltrove ? "NuovaUsataAltrove"
                                                                                      : "DaRubrica");
                         });

// A card without codes or DR modules opens with nothing to enter; "Tutti i CER" offers its kind's
// codes.
TEST_F(DR_SezioneTest, ACardWithoutCodesOpensEmpty)
{
    DR_Sezione *m = apri(Sezione::Veic, 2);
    ASSERT_TRUE(m);
    auto vuoto = [m](bool atteso) {
        EXPECT_EQ(m->selettore()->cmbRif()->isEnabled(), !atteso);
        for (int i = 2; i <= 5; ++i)
            EXPECT_EQ(m->sll(i)->isEnabled(), !atteso) << i;
        EXPECT_EQ(m->slt(7)->isEnabled(), !atteso);
        EXPECT_EQ(m->kgt()->isEnabled(), !atteso);
        EXPECT_EQ(m->ts()->isEnabled(), !atteso);
        EXPECT_EQ(m->nav()->isEnabled(), !atteso);
    };
    EXPECT_EQ(m->selettore()->descrizione()->Text(), QStringLiteral("Nessun rifiuto trovato."));
    vuoto(true);
    EXPECT_FALSE(m->slb(4)->Enabled());
    EXPECT_FALSE(m->slb(5)->Enabled());
    EXPECT_FALSE(m->slb(2)->Enabled());
    EXPECT_TRUE(m->slb(6)->Enabled());
    salvaSchermata(QStringLiteral("dr-veic-vuoto"));
    // the letter of a page of the disabled strip is said, and types nothing
    const QKeySequence pagina = QKeySequence::mnemonic(m->ts()->tabText(1));
    ASSERT_FALSE(pagina.isEmpty()) << m->ts()->tabText(1).toStdString();
    QApplication::setActiveWindow(m->window());
    m->slb(6)->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(m->slb(6)->hasFocus());
    const qsizetype avvisi = m_app.boxes.notices().size();
    QTest::keyClick(m->slb(6), Qt::Key(pagina[0].key() & ~Qt::KeyboardModifierMask), Qt::AltModifier);
    ASSERT_EQ(m_app.boxes.notices().size(), avvisi + 1);
    EXPECT_TRUE(m_app.boxes.notices().last().contains(QStringLiteral("\"Operazioni di recupero\"")) &&
                m_app.boxes.notices().last().contains(QStringLiteral("non è disponibile")))
        << m_app.boxes.notices().last().toStdString();
    EXPECT_EQ(m->ts()->currentIndex(), 0);

    tutti(m, true);
    vuoto(false);
    EXPECT_EQ(voci(m), (QStringList{"160106:0", "160117:0"}));
    EXPECT_EQ(m->selettore()->cmbRif()->currentText(), QStringLiteral("160106"));
    EXPECT_EQ(barra(m), QStringLiteral("Nuovo modulo"));

    // a module of a code the card does not hold is marked red at its first save
    m->slt(0)->setFocus();
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("12345678903")));
    EXPECT_TRUE(m->slt(1)->Text().isEmpty());
    m->slt(1)->setFocus();
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("NUOVA DITTA SPA")));
    m->cmbCom()->setValue(Value(15146));
    m->slt(3)->setValue(Value(QStringLiteral("VIA NUOVA")));
    quantitaModulo(m, QStringLiteral("1"));
    const int ditte = conta(QStringLiteral("SELECT COUNT(*) FROM Ditte"));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(voci(m).first(), QStringLiteral("160106:21"));
    // a new Italian recipient enters the registry with its address
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte")), ditte + 1);
    EXPECT_EQ(
        campo(QStringLiteral("Ditte"), QStringLiteral("rowid"), ditte + 1, QStringLiteral("Via")).toString(),
        QStringLiteral("VIA NUOVA"));

    // cleared again the module's code stays listed, now among the card's module codes
    tutti(m, false);
    EXPECT_EQ(voci(m), QStringList{"160106:21"});
    apriFinestra(100);
}

TEST_F(DR_SezioneTest, AnEmptyListAgainIsTheEmptyState)
{
    DR_Sezione *m = apri(Sezione::Veic, 2);
    ASSERT_TRUE(m);
    tutti(m, true);
    EXPECT_TRUE(m->ts()->isEnabled());
    tutti(m, false);
    EXPECT_FALSE(m->ts()->isEnabled());
    EXPECT_FALSE(m->nav()->isEnabled());
    EXPECT_FALSE(m->slb(5)->Enabled());
    EXPECT_EQ(m->selettore()->descrizione()->Text(), QStringLiteral("Nessun rifiuto trovato."));
    apriFinestra(100);
}

// Leaving a changed module by another code or by "Tutti i CER" asks first.
TEST_F(DR_SezioneTest, AsksBeforeAChangedModuleIsLeft)
{
    DR_Sezione *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    quantitaModulo(m, QStringLiteral("9"));
    ASSERT_TRUE(m->slb(4)->Enabled());

    m_app.boxes.answer(answer::Cancel);
    scegliCodice(m, QStringLiteral("160106"));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(m->selettore()->cmbRif()->currentText(), QStringLiteral("160104"));
    EXPECT_EQ(m->slt(7)->Text(), QStringLiteral("9,000"));
    EXPECT_TRUE(m->slb(4)->Enabled());

    m_app.boxes.answer(answer::Cancel);
    tutti(m, true);
    EXPECT_FALSE(m->selettore()->chkAll()->isChecked());
    EXPECT_EQ(voci(m), kVeic.voci);
    EXPECT_TRUE(m->slb(4)->Enabled());

    // No: rebuilt without a second question, the module as stored
    const int domande = m_app.boxes.count();
    m_app.boxes.answer(answer::No);
    tutti(m, true);
    EXPECT_EQ(m_app.boxes.count(), domande + 1);
    EXPECT_EQ(voci(m), kVeic.tutti);
    EXPECT_EQ(m->slt(7)->Text(), QStringLiteral("2,500"));
    EXPECT_FALSE(m->slb(4)->Enabled());
    EXPECT_EQ(modulo(kVeic, 2, "qtaMod").toDouble(), 2.5);

    // Yes saves, then the other code shows
    quantitaModulo(m, QStringLiteral("3"));
    m_app.boxes.answer(answer::Yes);
    scegliCodice(m, QStringLiteral("160103"));
    EXPECT_EQ(modulo(kVeic, 2, "qtaMod").toDouble(), 3.0);
    EXPECT_EQ(barra(m), QStringLiteral("Nuovo modulo"));
    apriFinestra(100);
}

// "Chiudi" takes the quantity still being typed (a click on it leaves the focus in the box; the typing
// lit "Salva modulo" already): the closing question follows, Cancel keeps the module with the change,
// Yes stores it.
TEST_F(DR_SezioneTest, CloseTakesTheQuantityStillBeingTyped)
{
    DR_Sezione *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    QPointer<DR_Sezione> guardia(m);
    EXPECT_FALSE(riempi(m->slt(7), QStringLiteral("9")));
    EXPECT_TRUE(m->slb(4)->Enabled()) << "the quantity being typed does not light \"Salva modulo\"";
    m_app.boxes.answer(answer::Cancel);
    QTest::mouseClick(m->pulsanteChiudi(), Qt::LeftButton);
    flushEvents();
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    ASSERT_TRUE(guardia);
    EXPECT_TRUE(m->slb(4)->Enabled());
    m_app.boxes.answer(answer::Yes);
    QTest::mouseClick(m->pulsanteChiudi(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&guardia]() { return guardia.isNull(); }, 2000));
    EXPECT_EQ(modulo(kVeic, 2, "qtaMod").toDouble(), 9.0);
    apriFinestra(100);
}

// The tax code of a module of the code shows that module; another code starts a new one.
TEST_F(DR_SezioneTest, ATaxCodeLeadsToItsModuleOrANewOne)
{
    DR_Sezione *m = apri(Sezione::Raee);
    ASSERT_TRUE(m);
    scegliCodice(m, QStringLiteral("200123"));
    EXPECT_EQ(barra(m), QStringLiteral("Modulo 1 di 1"));
    m->slb(5)->Click();
    flushEvents();
    EXPECT_EQ(barra(m), QStringLiteral("Nuovo modulo"));
    EXPECT_TRUE(haFuoco(m->slt(0)));
    m_app.boxes.answer(answer::No); // no second module for this firm
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_TRUE(
        m_app.boxes.last().text.startsWith(QStringLiteral("Esiste già un modulo con questo codice fiscale")));
    EXPECT_EQ(m->idModulo, 1);
    EXPECT_EQ(barra(m), QStringLiteral("Modulo 1 di 1"));
    EXPECT_EQ(quantita(m, 1, "R4"), 6.0);

    // abroad any code is taken and the registry is not asked
    m->slb(5)->Click();
    flushEvents();
    m->opzione(ModuloRtDr::Estero)->click();
    flushEvents();
    m->slt(0)->setFocus();
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("XX-1")));
    EXPECT_TRUE(m->slt(1)->Text().isEmpty());
    EXPECT_EQ(m->origine(), ModuloRtDr::Estero); // the destination the user chose stays chosen
    apriFinestra(100);
}

// A destination abroad is stored without municipality, with its country, and comes back abroad.
TEST_F(DR_SezioneTest, ADestinationAbroad)
{
    DR_Sezione *m = apri(Sezione::Raee);
    ASSERT_TRUE(m);
    scegliCodice(m, QStringLiteral("200123"));
    m->slb(5)->Click();
    flushEvents();
    m->opzione(ModuloRtDr::Estero)->click();
    flushEvents();
    EXPECT_TRUE(m->cmbNaz()->isEnabled());
    EXPECT_FALSE(m->cmbCom()->isEnabled());
    m->slt(1)->setValue(Value(QStringLiteral("ENTSORGUNG GMBH")));
    m->slt(7)->setValue(Value(4));
    m->setModificato();
    // no country yet
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, Paese estero richiesto."));
    m->cmbNaz()->setValue(Value(276));
    const int ditte = conta(QStringLiteral("SELECT COUNT(*) FROM Ditte"));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    const qint32 id = m->idModulo;
    EXPECT_EQ(modulo(kRaee, id, "prvIstat").toLong(), 0);
    EXPECT_EQ(modulo(kRaee, id, "comIstat").toLong(), 0);
    EXPECT_TRUE(modulo(kRaee, id, "CodFisc").isNull());
    EXPECT_EQ(modulo(kRaee, id, "nazID").toLong(), 276);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte")), ditte);
    EXPECT_EQ(barra(m), QStringLiteral("Modulo 2 di 2"));
    // the picture of a code with modules stays
    EXPECT_TRUE(voci(m).contains(QStringLiteral("200123:20")));

    m->nav()->tbn(0)->Click();
    flushEvents();
    EXPECT_NE(m->origine(), ModuloRtDr::Estero);
    m->nav()->tbn(3)->Click();
    flushEvents();
    EXPECT_EQ(m->origine(), ModuloRtDr::Estero);
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("ENTSORGUNG GMBH"));
    apriFinestra(100);
}

// The first module of a code marks it by the card total of the code, as the list does when it is
// built again: green for a code held in household and professional rows whose first row is empty,
// red for a code of the card's kind the card does not hold.
TEST_F(DR_SezioneTest, TheFirstModuleMarksItsCodeAsTheListWould)
{
    DR_Sezione *m = apri(Sezione::Raee);
    ASSERT_TRUE(m);
    tutti(m, true);
    for (const char *codice : {"200136", "160213"}) {
        scegliCodice(m, QString::fromLatin1(codice));
        m->opzione(ModuloRtDr::Estero)->click();
        m->slt(1)->setValue(Value(QStringLiteral("ENTSORGUNG GMBH")));
        m->cmbNaz()->setValue(Value(276));
        m->slt(7)->setValue(Value(1));
        m->setModificato();
        EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato) << codice;
    }
    const QStringList dopoIlSalvataggio = voci(m);
    EXPECT_EQ(dopoIlSalvataggio, (QStringList{"160213:21", "160214:21", "200123:20", "200136:20"}));
    tutti(m, false);
    tutti(m, true);
    EXPECT_EQ(voci(m), dopoIlSalvataggio);
    apriFinestra(100);
}

// The checks before a save, in their order, with the field that gets the focus.
struct Controllo
{
    bool estero;
    const char *vuoto; // what is left empty
    const char *messaggio;
};

class DR_SezioneControlli : public DR_SezioneTest, public ::testing::WithParamInterface<Controllo>
{};

TEST_P(DR_SezioneControlli, RefusesTheFirstMissingField)
{
    const Controllo &k = GetParam();
    DR_Sezione *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    m->nav()->tbn(0)->Click(); // the Italian module
    flushEvents();
    {
        if (k.estero) {
            m->opzione(ModuloRtDr::Estero)->click();
            flushEvents();
        }
        const QString vuoto = QString::fromLatin1(k.vuoto);
        if (vuoto == QLatin1String("ragSoc"))
            m->slt(1)->setValue(Value::null());
        else if (vuoto == QLatin1String("comune"))
            m->cmbCom()->setValue(Value(0));
        else if (vuoto == QLatin1String("via"))
            m->slt(3)->setValue(Value::null());
        else if (vuoto == QLatin1String("qta"))
            m->slt(7)->setValue(Value(0));
        else if (vuoto == QLatin1String("codFisc"))
            m->slt(0)->setValue(Value::null());
    }
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QString::fromUtf8(k.messaggio));
    chiudiFinestreAperte();
}

INSTANTIATE_TEST_SUITE_P(
    Controlli, DR_SezioneControlli,
    ::testing::Values(Controllo{false, "codFisc", "Attenzione, Codice fiscale richiesto."},
                      Controllo{false, "ragSoc", "Attenzione, campo nome o ragione sociale richiesto."},
                      Controllo{false, "comune", "Attenzione, campo comune richiesto."},
                      Controllo{false, "via", "Attenzione, campo via richiesto."},
                      Controllo{false, "qta", "Attenzione, quantità richiesta."},
                      Controllo{true, "ragSoc", "Attenzione, campo nome o ragione sociale richiesto."},
                      Controllo{true, "nazione", "Attenzione, Paese estero richiesto."}));

// Deleting a module deletes its operation rows; the last of a code leaves a new module and the
// code's picture goes.
TEST_F(DR_SezioneTest, DeletingTakesTheOperationsAlongAndThePictureWithTheLast)
{
    DR_Sezione *m = apri(Sezione::Raee);
    ASSERT_TRUE(m);
    scegliCodice(m, QStringLiteral("200123"));
    ASSERT_EQ(m->idModulo, 1);
    ASSERT_EQ(operazioni(kRaee, 1).size(), 2);
    quantitaModulo(m, QStringLiteral("5")); // dropped without a question
    m_app.boxes.answer(answer::Yes);
    m->slb(2)->Click();
    flushEvents();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino modulo corrente,\rsei sicuro?"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModRaee WHERE msrID = 1")), 0);
    EXPECT_TRUE(operazioni(kRaee, 1).isEmpty());
    EXPECT_EQ(voci(m), (QStringList{"160214:21", "200123:0", "200136:0"}));
    EXPECT_EQ(barra(m), QStringLiteral("Nuovo modulo"));
    EXPECT_FALSE(m->slb(4)->Enabled());
    EXPECT_NE(m->origine(), ModuloRtDr::Estero);
    EXPECT_TRUE(m->slt(0)->Text().isEmpty());
    EXPECT_EQ(quantita(m, 1, "R4"), 0.0);
    apriFinestra(100);
}

// A failure while the operation rows are written leaves neither the module nor its rows.
TEST_F(DR_SezioneTest, AFailedSaveWritesNeitherTheModuleNorItsOperations)
{
    DR_Sezione *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    metti(m, 1, "R4", 2.0);
    m->setModificato();
    db->vekCnn.execute(
        QStringLiteral("CREATE TEMP TRIGGER rifiuta BEFORE INSERT ON RecModVfu WHEN NEW.Codice = 'R4' "
                       "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    quantitaModulo(m, QStringLiteral("8"));
    m_app.boxes.answer(answer::Ok); // the error
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(modulo(kVeic, 2, "qtaMod").toDouble(), 2.5);
    EXPECT_EQ(operazioni(kVeic, 2), (QStringList{"5 1 R1 1 1", "6 1 R3 1 1", "7 2 D15 0.5 1"}));
    EXPECT_TRUE(m->slb(4)->Enabled());

    // a new module: nothing stays, nothing is counted
    db->vekCnn.execute(QStringLiteral("DROP TRIGGER rifiuta"));
    db->vekCnn.execute(QStringLiteral("CREATE TEMP TRIGGER rifiuta AFTER INSERT ON ModVfu "
                                      "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    m_app.boxes.answer(answer::No);
    m->slb(5)->Click();
    flushEvents();
    m->opzione(ModuloRtDr::Estero)->click();
    m->slt(1)->setValue(Value(QStringLiteral("ALTROVE SA")));
    m->cmbNaz()->setValue(Value(250));
    m->slt(7)->setValue(Value(1));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_EQ(m->nav()->Max(), 2);
    EXPECT_EQ(m->rsModuli()->recordCount(), 2);
    db->vekCnn.execute(QStringLiteral("DROP TRIGGER rifiuta"));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(m->rsModuli()->recordCount(), 3);
    EXPECT_EQ(barra(m), QStringLiteral("Modulo 3 di 3"));
    apriFinestra(100);
}

// The pages: a grid page hides the destination; loading or starting a module shows it again; only
// the vehicles' module gives the grid the focus.
TEST_F(DR_SezioneTest, PagesAndTheirFocus)
{
    DR_Sezione *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    pagina(m, 2);
    EXPECT_TRUE(m->slg(0)->isVisible());
    EXPECT_FALSE(paginaDestinazione(m));
    EXPECT_TRUE(haFuoco(m->slg(0)) || m->slg(0)->isAncestorOf(QApplication::focusWidget()));
    pagina(m, 3);
    EXPECT_FALSE(m->slg(0)->isVisible());
    EXPECT_TRUE(m->slg(1)->isVisible());
    EXPECT_FALSE(paginaDestinazione(m));
    m->nav()->tbn(0)->Click();
    flushEvents();
    EXPECT_EQ(m->tabCorrente(), 1);
    EXPECT_EQ(m->ts()->currentIndex(), 0);
    EXPECT_TRUE(paginaDestinazione(m));
    EXPECT_FALSE(m->slg(1)->isVisible());
    // another code shows the destination page too
    pagina(m, 3);
    scegliCodice(m, QStringLiteral("160106"));
    EXPECT_EQ(m->tabCorrente(), 1);
    EXPECT_TRUE(paginaDestinazione(m));
    EXPECT_FALSE(m->slg(1)->isVisible());
    scegliCodice(m, QStringLiteral("160104"));
    pagina(m, 2);
    m->slb(5)->Click();
    flushEvents();
    EXPECT_EQ(m->tabCorrente(), 1);
    EXPECT_TRUE(paginaDestinazione(m));
    // the empty tax code of the new module has the focus: leaving it for a grid is refused there
    ASSERT_TRUE(haFuoco(m->slt(0)));
    m_app.boxes.answer(answer::Ok);
    pagina(m, 3);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, Codice fiscale richiesto."));
    EXPECT_EQ(m->tabCorrente(), 1);
    EXPECT_EQ(m->ts()->currentIndex(), 0);
    EXPECT_TRUE(paginaDestinazione(m));
    EXPECT_TRUE(haFuoco(m->slt(0)));
    apriFinestra(100);
}

TEST_F(DR_SezioneTest, OnlyTheVehiclesGridTakesTheFocus)
{
    DR_Sezione *m = apri(Sezione::Raee);
    ASSERT_TRUE(m);
    m->slt(0)->setFocus();
    flushEvents();
    pagina(m, 2);
    EXPECT_TRUE(m->slg(0)->isVisible());
    EXPECT_FALSE(m->slg(0)->isAncestorOf(QApplication::focusWidget()) || haFuoco(m->slg(0)));
    apriFinestra(100);
}

// Below the designed height one destination band shows at a time, also after a grid page.
TEST_F(DR_SezioneTest, TheCompactLayoutShowsOneDestinationBand)
{
    // a workspace that leaves the module less than its designed height
    DR_Sezione *m = apri(Sezione::Veic, 1, 560);
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->compatto());
    EXPECT_EQ(m->origine(), ModuloRtDr::Estero);
    EXPECT_FALSE(m->sll(4)->isVisible());
    EXPECT_TRUE(m->sll(5)->isVisible());
    EXPECT_EQ(m->sll(5)->y(), m->sll(4)->y());
    pagina(m, 3);
    pagina(m, 1);
    EXPECT_FALSE(m->sll(4)->isVisible());
    EXPECT_TRUE(m->sll(5)->isVisible());
    m->opzione(ModuloRtDr::Italia)->click();
    flushEvents();
    EXPECT_TRUE(m->sll(4)->isVisible());
    EXPECT_FALSE(m->sll(5)->isVisible());
    shot(QStringLiteral("dr-veic-compatto"));
    chiudiFinestreAperte();
}

// The packaging module's aluminium box: shown for code 150104 only, loaded, changed by hand, saved.
TEST_F(DR_SezioneTest, TheAluminiumBoxOfPackaging)
{
    DR_Sezione *m = apri(Sezione::Imb);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->alluminio()->isVisible());
    scegliCodice(m, QStringLiteral("150104"));
    EXPECT_TRUE(m->alluminio()->isVisible());
    EXPECT_TRUE(m->alluminio()->isChecked());
    EXPECT_FALSE(m->slb(4)->Enabled());
    QTest::mouseClick(m->alluminio(), Qt::LeftButton, {}, QPoint(m->alluminio()->width() - 8, 8));
    flushEvents();
    EXPECT_FALSE(m->alluminio()->isChecked());
    EXPECT_TRUE(m->slb(4)->Enabled());
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(modulo(kImb, 1, "mbFlag").toLong(), 0);
    // Enter on the box moves on
    m->alluminio()->setFocus();
    QTest::keyClick(m->alluminio(), Qt::Key_Return);
    flushEvents();
    EXPECT_FALSE(m->alluminio()->hasFocus());
    // a new module starts clear
    m->alluminio()->setChecked(true);
    m_app.boxes.answer(answer::No);
    m->slb(5)->Click();
    flushEvents();
    EXPECT_FALSE(m->alluminio()->isChecked());
    scegliCodice(m, QStringLiteral("150102"));
    EXPECT_FALSE(m->alluminio()->isVisible());
    apriFinestra(100);
}

// Pictures of the three sections' forms with data on each page.
TEST_P(DR_SezioneCaso, Screenshots)
{
    if (qEnvironmentVariable("VEK_SHOTS").isEmpty())
        GTEST_SKIP() << "set VEK_SHOTS to a folder to save the pictures of these forms";
    const Caso &k = GetParam();
    DR_Sezione *m = apri(k.sezione);
    ASSERT_TRUE(m);
    scegliCodice(m, QString::fromLatin1(k.conOperazioni));
    m->nav()->tbn(0)->Click();
    flushEvents();
    const QString nome =
        QStringLiteral("dr-") + QString::fromLatin1(sezioneModuli(k.sezione).sigla).toLower();
    salvaSchermata(nome + QStringLiteral("-destinazione"));
    pagina(m, 2);
    salvaSchermata(nome + QStringLiteral("-recupero"));
    pagina(m, 3);
    salvaSchermata(nome + QStringLiteral("-smaltimento"));
    apriFinestra(100);
}

} // namespace
