// The hand-over from a vehicle or packaging card to each of its modules and back: the card collapses
// to its title band above the module, tells it its row (and the vehicle card its code list), and
// comes back at full height with its unsaved values when the module closes.
#include "CardTestSupport.h"
#include "WasteHarness.h"

#include "AppHarness.h"
#include "ConsegnaFiglio.h"
#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "MG_Sezione.h"
#include "ModuloRT.h"
#include "RegistraModuliDR.h"
#include "RegistraSchedeVfu.h"
#include "RegistraSezImb.h"
#include "SchedaVfu.h"
#include "SezImb.h"
#include "TE_Sezione.h"
#include "WindowSwitching.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>

namespace {

struct Consegna
{
    const char *nome;
    qint32 tipoVfu; // the vehicle card's kind (1 AUT, 2 ROT, 3 FRA); 0 for the packaging card IMB
    int pulsante;   // the module's button
    qint32 codice;  // moduloAperto while the module is open
    const char *form;
};

class ConsegnaModulo : public WasteTest, public ::testing::WithParamInterface<Consegna>
{
protected:
    // Starts the program on declaration 10 of the card's fixture and opens the card as the menu does.
    SchedaSezione *apri(qint32 tipoVfu)
    {
        start("Sa1ID=10\r\n", tipoVfu ? QStringLiteral("vfu") : QStringLiteral("imb"));
        if (tipoVfu)
            registraSchedeVfu();
        else
            registraSezImb();
        registraModuliRT();
        registraModuliDR();
        registraModuliTE();
        registraModuliMG();
        EXPECT_TRUE(apriFinestra(tipoVfu ? 5 + tipoVfu : 11));
        FormBase *f = mostraFinestra(tipoVfu ? SchedaVfu::nomeFinestra(tipoVfu) : QStringLiteral("sezImb"));
        flushEvents();
        return dynamic_cast<SchedaSezione *>(f);
    }
    // The quantity of what was delivered to third parties, its page brought forward.
    static slxText *casellaTerzi(SchedaSezione *c)
    {
        if (auto *imb = dynamic_cast<SezImb *>(c)) {
            imb->ts()->setCurrentIndex(SezImb::PaginaRiepilogo);
            return imb->slt(1);
        }
        auto *vfu = dynamic_cast<SchedaVfu *>(c);
        slxText *box = vfu->quantita(QStringLiteral("qtaTerzi"));
        for (int i = 0; i < 4; ++i)
            if (vfu->sllPan(i)->isAncestorOf(box))
                vfu->ts()->setCurrentIndex(i);
        return box;
    }
    static int area() { return frmMain->mdiArea()->viewport()->height(); }
};

TEST_P(ConsegnaModulo, HandsOverToTheModuleAndBack)
{
    const Consegna &m = GetParam();
    SchedaSezione *c = apri(m.tipoVfu);
    ASSERT_TRUE(c);
    auto *vfu = dynamic_cast<SchedaVfu *>(c);
    auto *imb = dynamic_cast<SezImb *>(c);
    ASSERT_TRUE(vfu || imb);
    slxText *terzi = casellaTerzi(c);
    EXPECT_TRUE(digita(terzi, QStringLiteral("2")));
    if (imb)
        imb->ts()->setCurrentIndex(m.pulsante == SezImb::ModuloRT
                                       ? SezImb::PaginaRicevuto
                                       : SezImb::PaginaDestinazione); // the button's page
    QTabBar *ts = vfu ? vfu->ts() : imb->ts();
    slxButton *pulsante = vfu ? vfu->slb(m.pulsante) : imb->slb(m.pulsante);
    pulsante->Click();
    flushEvents();
    EXPECT_EQ(moduloAperto, m.codice);
    EXPECT_EQ(idScheda, vfu ? vfu->vfuID() : imb->idSezione());
    if (vfu) {
        EXPECT_EQ(codTypeScheda, vfu->codType());
    }
    EXPECT_TRUE(c->consegna()->ridotta());
    EXPECT_FALSE(c->isEnabled());
    EXPECT_EQ(finestra(c)->height(), c->altezzaRidotta());
    // only the title band shows: the card ends where its tab strip begins
    EXPECT_EQ(c->height(), ts->y());
    const QList<FormBase *> caricate = FormBase::loadedForms();
    ASSERT_GE(caricate.size(), 3);
    FormBase *f = caricate.last();
    EXPECT_EQ(f->formName(), QString::fromLatin1(m.form));
    EXPECT_EQ(finestra(f->widget())->geometry().top(), finestra(c)->geometry().bottom() + 1);
    shot(vfu ? QStringLiteral("vfu-%1-modulo-%2").arg(m.tipoVfu).arg(m.codice)
             : QStringLiteral("imb-modulo-%1").arg(m.codice));
    // the card's own close box (and Ctrl+F4, its window's close command) closes nothing while the
    // module is open: the card is given back by the module's end alone
    finestra(c)->close();
    flushEvents();
    EXPECT_TRUE(c->isLoaded());
    EXPECT_TRUE(c->consegna()->ridotta());
    EXPECT_TRUE(FormBase::loadedForms().contains(f));
    EXPECT_EQ(moduloAperto, m.codice);

    f->unload(unloadmode::FormControlMenu);
    EXPECT_TRUE(QTest::qWaitFor([c]() { return !c->consegna()->ridotta(); }, 2000));
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_TRUE(c->isEnabled());
    EXPECT_EQ(finestra(c)->height(), area());
    EXPECT_TRUE((vfu ? vfu->sll(SchedaVfu::BandaPulsanti) : imb->sll(SezImb::BandaPulsanti))->isVisible());
    EXPECT_EQ(terzi->Text(), QStringLiteral("2,000"));
    EXPECT_TRUE((vfu ? vfu->slb(SchedaVfu::SalvaScheda) : imb->slb(SezImb::SalvaScheda))->Enabled());
    chiudiFinestreAperte();
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ConsegnaModulo,
    ::testing::Values(Consegna{"AutRT", 1, DisegnoSchedaGriglie::ModuloRT, 21, "RT_VEIC"},
                      Consegna{"RotDR", 2, DisegnoSchedaGriglie::ModuloDR, 22, "DR_VEIC"},
                      Consegna{"FraTE", 3, DisegnoSchedaGriglie::ModuloTE, 23, "TE_VEIC"},
                      Consegna{"AutMG", 1, DisegnoSchedaGriglie::ModuloMG, 24, "MG_VEIC"},
                      Consegna{"ImbRT", 0, DisegnoSchedaGriglie::ModuloRT, 41, "RT_IMB"},
                      Consegna{"ImbDR", 0, DisegnoSchedaGriglie::ModuloDR, 42, "DR_IMB"},
                      Consegna{"ImbTE", 0, DisegnoSchedaGriglie::ModuloTE, 43, "TE_IMB"},
                      Consegna{"ImbMG", 0, DisegnoSchedaGriglie::ModuloMG, 44, "MG_IMB"}),
    [](const ::testing::TestParamInfo<Consegna> &i) { return std::string(i.param.nome); });

} // namespace
