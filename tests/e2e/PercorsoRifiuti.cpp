// The waste section (card RIF with its modules RT, DR, TE, MG and RE) and the intermediation
// section (card INT with its modules UO and UD).
//
// The figures agree as the checks want them: produced 4,000 + received 6,000 (RT) + produced
// outside 1,000 (RE) = delivered 3,000 (DR) + held by the producer 500 + sent to recovery in the
// unit 6,500 (MG: R4) + held by the manager 1,000 (MG).
#include "Percorso.h"

#include "Anagrafiche.h"
#include "CardTestSupport.h"
#include "DR_SP.h"
#include "Globals.h"
#include "MG_SP.h"
#include "MessageBoxes.h"
#include "RE_SP.h"
#include "RT_SP.h"
#include "SK_INT.h"
#include "SezRif.h"
#include "TE_SP.h"
#include "UO_UD.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "hNav.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

using namespace percorso;

namespace {

// Picks the entry of a drop-down list that holds `dato`, with the keyboard, as the user does.
void voce(QComboBox *combo, int dato)
{
    combo->setFocus();
    QApplication::processEvents();
    QTest::keyClick(combo, Qt::Key_Home);
    // Home has put the list on its first entry, so the index of `dato` is the number of Down keys:
    // index 3 takes three. A value the list does not hold gives -1, no key is sent and the first
    // entry stays chosen.
    for (int i = 0; i < combo->findData(dato); ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QApplication::processEvents();
}

// Chooses tonnes in a unit picker and leaves it.
void tonnellate(comboKgt *kgt)
{
    kgt->setFocus();
    QApplication::processEvents();
    // A single Down from the entry now shown, so this works only while tonnes stand right below
    // it; call it once on a picker still at its starting unit.
    QTest::keyClick(kgt->innerList(), Qt::Key_Down);
    esci(kgt);
}

bool nazione(slxCombo *cmb, const QString &nome)
{
    return scegliNome(cmb, cmb->findChild<QLineEdit *>(), nome);
}

// Closes a module with its "Chiudi" and answers the card it hands back to.
template <class Card> Card *chiudiModulo(ModuloForm *m)
{
    // The name is taken before the click, since `m` is not to be used once it has been closed.
    const QString modulo = m->formName().toLower();
    m->pulsanteChiudi()->Click();
    flushEvents();
    // The card is expected to be the last form loaded once the module has gone. Another kind of
    // form there gives a null pointer and a failure; otherwise up to 2 s are allowed for the card
    // to be enabled again.
    auto *c = dynamic_cast<Card *>(FormBase::loadedForms().last());
    EXPECT_TRUE(c && QTest::qWaitFor([c]() { return c->isEnabled(); }, 2000));
    if (c)
        Percorso::sulloSchermo(c, c->formName().toLower() + QStringLiteral("-dopo-") + modulo);
    return c;
}

} // namespace

void Percorso::schedaRIF()
{
    auto *c = menu<SezRif>("smRIF");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Nuova scheda RIF"));
    EXPECT_TRUE(digita(c->slt(0), QStringLiteral("170405")));
    EXPECT_EQ(c->slt(1)->Text(), QStringLiteral("ferro e acciaio"));
    c->chk(1)->click();
    // Quantities in kilograms that the modules must match: box 3 is the 6 t of `moduloRT`, box 4
    // the 1,000 of `moduloRE`, box 6 the 3,000 of `moduloDR` and box 9 the 6,500 of R4 in
    // `moduloMG`. Change a figure here and in its module together.
    const struct
    {
        int box;
        const char *qta;
    } quantita[] = {{2, "4000"}, {3, "6000"}, {4, "1000"}, {5, "2000"}, {6, "3000"}, {7, "500"}, {9, "6500"}};
    for (const auto &q : quantita)
        EXPECT_TRUE(digita(c->slt(q.box), QString::fromLatin1(q.qta))) << q.box;
    foto(QStringLiteral("rif"));
    ASSERT_TRUE(c->slb(7)->Enabled());
    c->slb(7)->Click();
    EXPECT_FALSE(c->slb(7)->Enabled());
    ASSERT_GT(c->idCorrente(), 0);
    EXPECT_EQ(vek->RifID, c->idCorrente());
}

// Needs the card left open by `schedaRIF`. The firm saved here is looked up again by its tax code
// or name in `moduloTE`, `moduliUO_UD` and the RT modules of the section cards, so this step comes
// before them.
void Percorso::moduloRT()
{
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);
    auto *m = apriFiglio<RT_SP>(c->slb(3));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->opt(RT_SP::Italia)->isChecked());
    // a new firm: added to the registry by the save
    EXPECT_TRUE(digita(m->slt(0), kFornitore));
    // The flag is false while the firm is new and true after the save below, which shows that
    // saving the module also registered the firm.
    EXPECT_FALSE(m->dittaInRubrica);
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("metalli teatini srl")));
    EXPECT_TRUE(
        scegliNome(m->cmbCom(), m->cmbCom()->innerList()->lineEdit(), QStringLiteral("Guardiagrele")));
    // The province is not typed: it comes with the choice of the comune.
    EXPECT_EQ(m->slt(2)->Text(), QStringLiteral("CH"));
    EXPECT_TRUE(digita(m->slt(3), QStringLiteral("via del porto")));
    EXPECT_TRUE(digita(m->slt(4), QStringLiteral("3")));
    // Typed as 6 and then switched to tonnes, this is the 6,000 kg of the card's box 3, and tries
    // the unit picker as well.
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("6")));
    tonnellate(m->kgt());
    foto(QStringLiteral("rt"));
    ASSERT_TRUE(m->pulsanteSalva()->Enabled());
    m->pulsanteSalva()->Click();
    EXPECT_GT(m->idModulo, 0);
    EXPECT_TRUE(m->dittaInRubrica);
    EXPECT_EQ(m->nav()->slNav()->Caption(), QStringLiteral("Modulo 1 di 1"));
    chiudiModulo<SezRif>(m);
}

void Percorso::moduloDR()
{
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);
    auto *m = apriFiglio<DR_SP>(c->slb(5)); // "Moduli DR"
    ASSERT_TRUE(m);
    // First use of this firm, so its name and address are typed in full; `moduliUO_UD` and
    // `moduloDRSezione` later enter the tax code alone and rely on the registry.
    EXPECT_TRUE(digita(m->slt(0), kAcciaieria));
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("acciaierie del sangro spa")));
    EXPECT_TRUE(scegliNome(m->cmbCom(), m->cmbCom()->innerList()->lineEdit(), QStringLiteral("Lanciano")));
    EXPECT_TRUE(digita(m->slt(3), QStringLiteral("zona industriale")));
    EXPECT_TRUE(digita(m->slt(6), QStringLiteral("3000")));
    foto(QStringLiteral("dr"));
    ASSERT_TRUE(m->pulsanteSalva()->Enabled());
    m->pulsanteSalva()->Click();
    EXPECT_GT(m->idModulo, 0);
    chiudiModulo<SezRif>(m);
}

void Percorso::moduloTE()
{
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);
    auto *m = apriFiglio<TE_SP>(c->slb(4)); // "Moduli TE"
    ASSERT_TRUE(m);
    // a new transporter, then the supplier of the waste chosen from the registry
    EXPECT_TRUE(digita(m->slt(0), kTrasportatore));
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("autotrasporti majella snc")));
    m->pulsanteSalva()->Click();
    EXPECT_GT(m->idModulo, 0);
    m->pulsanteNuovo()->Click();
    // Set before button 0 opens the registry. The row is found by the tax code in column 0, so
    // `moduloRT` must have registered the supplier; without it the ASSERT ends the handler with
    // nothing chosen.
    m_driver.on(QStringLiteral("Anagrafiche"), [](QWidget *w) {
        auto *dlg = static_cast<Anagrafiche *>(w);
        QTreeWidget *lv = dlg->lv();
        QTreeWidgetItem *riga = nullptr;
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            if (lv->topLevelItem(i)->text(0) == kFornitore)
                riga = lv->topLevelItem(i);
        ASSERT_TRUE(riga);
        lv->setCurrentItem(riga);
        dlg->confermaScelta();
    });
    m->slb(0)->Click();
    flushEvents();
    // The registry was a modal dialog, so the main window has to be made active again before the
    // walk goes on.
    attiva();
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("METALLI TEATINI SRL"));
    // The save is clicked only when there is something to save, so the step holds whether or not
    // the choice left the button enabled.
    if (m->pulsanteSalva()->Enabled())
        m->pulsanteSalva()->Click();
    EXPECT_EQ(m->lv()->topLevelItemCount(), 3);
    foto(QStringLiteral("te"));
    chiudiModulo<SezRif>(m);
}

void Percorso::moduloMG()
{
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);
    auto *m = apriFiglio<MG_SP>(c->slb(6));
    ASSERT_TRUE(m);
    // 7 is the value stored with the entry, not its position in the list; the text checked next
    // proves that the right plant was picked.
    voce(m->Impianto(), 7);
    EXPECT_EQ(m->Impianto()->currentText(),
              QStringLiteral("Recupero di materia (R2,R3,R4,R5,R6,R7,R8,R9,R13)"));
    operazione(m->ts(), 0, m->slg(0), m->rigaOperazione(1, QStringLiteral("R4")), QStringLiteral("6500"));
    foto(QStringLiteral("mg"));
    // The stock left with the manager closes the balance of the card: 4,000 + 6,000 + 1,000 =
    // 11,000 coming in, and 3,000 + 500 + 6,500 + 1,000 = 11,000 going out or held.
    m->ts()->setCurrentIndex(3);
    EXPECT_TRUE(digita(m->slt(2), QStringLiteral("1000")));
    foto(QStringLiteral("mg-giacenza"));
    ASSERT_TRUE(m->slb(0)->Enabled());
    m->slb(0)->Click();
    EXPECT_GT(m->idModulo, 0);
    EXPECT_FALSE(m->slb(0)->Enabled());
    chiudiModulo<SezRif>(m);
}

void Percorso::moduloRE()
{
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);
    auto *m = apriFiglio<RE_SP>(c->slb(10));
    ASSERT_TRUE(m);
    EXPECT_TRUE(
        scegliNome(m->cmbComune(), m->cmbComune()->innerList()->lineEdit(), QStringLiteral("San Salvo")));
    m->chk(1)->click();
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("1000")));
    foto(QStringLiteral("re"));
    ASSERT_TRUE(m->slb(0)->Enabled());
    m->slb(0)->Click();
    EXPECT_GT(m->idModulo, 0);
    chiudiModulo<SezRif>(m);
}

// Starts from the card RIF still open, and expects exactly one card stored before it: the caption
// after the save must read "2 di 2".
void Percorso::secondaSchedaRIF()
{
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);
    c->slb(8)->Click(); // "Nuova scheda"
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Nuova scheda RIF"));
    EXPECT_TRUE(digita(c->slt(0), QStringLiteral("191212")));
    c->chk(1)->click();
    // The second card balances by itself: 3,000 in box 2 against 1,000 in box 9 and 2,000 in box
    // 10. The two modules below carry the same amounts, R1 for the 1,000 and the landfill for the
    // 2,000.
    for (const auto &q : {std::pair<int, const char *>{2, "3000"}, {9, "1000"}, {10, "2000"}})
        EXPECT_TRUE(digita(c->slt(q.first), QString::fromLatin1(q.second))) << q.first;
    c->slb(7)->Click();
    EXPECT_FALSE(c->slb(7)->Enabled());
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Scheda RIF 2 di 2"));

    auto *m = apriFiglio<MG_SP>(c->slb(6));
    ASSERT_TRUE(m);
    // the landfill, 2 t of non-hazardous waste
    voce(m->Impianto(), 1);
    m->ts()->setCurrentIndex(1);
    // Entered in tonnes on this page, unlike the operations grid: 2 here stands for the 2,000 kg
    // in box 10 of the card.
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("2")));
    m->chkDisc(1)->click();
    foto(QStringLiteral("mg-discarica"));
    m->slb(0)->Click();
    EXPECT_GT(m->idModulo, 0);
    // the co-incineration plant: R1
    m->pulsanteNuovo()->Click();
    // An id of 0 marks a module not yet stored, so the next save adds a second one and leaves the
    // landfill's as it is.
    EXPECT_EQ(m->idModulo, 0);
    voce(m->Impianto(), 5);
    operazione(m->ts(), 0, m->slg(0), m->rigaOperazione(1, QStringLiteral("R1")), QStringLiteral("1000"));
    m->slb(0)->Click();
    EXPECT_GT(m->idModulo, 0);
    EXPECT_EQ(m->nav()->slNav()->Caption(), QStringLiteral("Modulo MG 2 di 2"));
    // The card is closed too, so the steps that look for an open `SezRif` must all have run by
    // now.
    chiudiModulo<SezRif>(m)->unload(0);
    flushEvents();
}

void Percorso::schedaINT()
{
    auto *c = menu<SK_INT>("smINT");
    ASSERT_TRUE(c);
    EXPECT_TRUE(digita(c->slt(0), QStringLiteral("170201")));
    c->chk(1)->click();
    // The brokered quantity that the modules share out: 800 from one origin (UO), and 500 + 300 to
    // two destinations (UD).
    EXPECT_TRUE(digita(c->slt(2), QStringLiteral("800")));
    foto(QStringLiteral("int"));
    ASSERT_TRUE(c->slb(3)->Enabled());
    c->slb(3)->Click();
    EXPECT_FALSE(c->slb(3)->Enabled());
    EXPECT_GT(c->idCorrente(), 0);
}

void Percorso::moduliUO_UD()
{
    auto *c = aperta<SK_INT>("SK_INT");
    ASSERT_TRUE(c);
    // the unit of origin: a firm of the registry, prefilled
    auto *m = apriFiglio<UO_UD>(c->slb(6));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tipoMod(), TipoModuloInt::UO);
    // Only the tax code is typed: the address checked below comes from the registry, where
    // `moduloRT` put the firm.
    EXPECT_TRUE(digita(m->slt(0), kFornitore));
    EXPECT_TRUE(m->dittaInRubrica);
    EXPECT_EQ(m->slt(3)->Text(), QStringLiteral("VIA DEL PORTO"));
    EXPECT_TRUE(digita(m->slt(6), QStringLiteral("800")));
    foto(QStringLiteral("uo"));
    m->pulsanteSalva()->Click();
    EXPECT_GT(m->idModulo, 0);
    // The card is taken again from the close, which also waits until it is enabled; its button for
    // the UD modules is clicked next.
    c = chiudiModulo<SK_INT>(m);
    ASSERT_TRUE(c);

    // the units of destination: one in Italy, one abroad
    m = apriFiglio<UO_UD>(c->slb(7));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tipoMod(), TipoModuloInt::UD);
    EXPECT_TRUE(digita(m->slt(0), kAcciaieria));
    EXPECT_TRUE(m->dittaInRubrica);
    EXPECT_TRUE(digita(m->slt(6), QStringLiteral("500")));
    m->pulsanteSalva()->Click();
    EXPECT_GT(m->idModulo, 0);
    // The second destination is a new module of the same window. Option 1 makes it a foreign firm,
    // so name and country are entered by hand instead of coming from the registry.
    m->pulsanteNuovo()->Click();
    m->opt(1)->click();
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("FR40303265045")));
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("recyclage du nord sa")));
    EXPECT_TRUE(nazione(m->cmbNaz(), QStringLiteral("FRANCIA")));
    EXPECT_TRUE(digita(m->slt(6), QStringLiteral("300")));
    foto(QStringLiteral("ud"));
    m->pulsanteSalva()->Click();
    // "2 di 2" counts the UD modules alone; the UO module saved before is not among them.
    EXPECT_EQ(m->nav()->slNav()->Caption(), QStringLiteral("Modulo 2 di 2"));
    chiudiModulo<SK_INT>(m)->unload(0);
    flushEvents();
}
