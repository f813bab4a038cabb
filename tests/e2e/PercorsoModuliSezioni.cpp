// The modules of the section cards (vehicles, electrical equipment, packaging): each opened by its
// card's button below the card, a code chosen in its list, the counterpart and the quantity entered,
// saved, and closed again.
#include "Percorso.h"

#include "CardTestSupport.h"
#include "DR_Sezione.h"
#include "Globals.h"
#include "MG_Sezione.h"
#include "ModuloRT.h"
#include "SchedaRaee.h"
#include "SchedaVfu.h"
#include "SchedeSezione.h"
#include "SelettoreRifiuto.h"
#include "SezImb.h"
#include "TE_Sezione.h"
#include "hNav.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

using namespace percorso;

namespace {

// The button of a section card that opens its module of kind `tipo` (1 RT, 2 DR, 3 TE, 4 MG).
slxButton *pulsanteModulo(SchedaSezione *c, int tipo)
{
    if (auto *raee = dynamic_cast<SchedaRaee *>(c))
        return raee->slb(raee->impostazioni().slbModulo[tipo - 1]);
    if (auto *vfu = dynamic_cast<SchedaVfu *>(c))
        return vfu->slb(2 + tipo);
    if (auto *imb = dynamic_cast<SezImb *>(c))
        return imb->slb(2 + tipo);
    return nullptr;
}

// Opens a card's module of kind `tipo` and chooses the code of key `chiave` in its list, as the
// user does.
template <class T> T *apriModulo(SchedaSezione *c, int tipo, const QString &chiave)
{
    slxButton *b = pulsanteModulo(c, tipo);
    EXPECT_TRUE(b && b->Enabled());
    if (!b)
        return nullptr;
    auto *m = Percorso::apriFiglio<T>(b);
    EXPECT_TRUE(m) << "module " << tipo;
    if (!m)
        return nullptr;
    scegliVoce(m->selettore(), chiave);
    return m;
}

// Closes a module with its "Chiudi" and waits for its card to be usable again.
void chiudi(ModuloForm *m, SchedaSezione *c)
{
    const QString nome = c->formName().toLower() + QStringLiteral("-dopo-") + m->formName().toLower();
    m->pulsanteChiudi()->Click();
    flushEvents();
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->isEnabled(); }, 2000));
    Percorso::sulloSchermo(c, nome);
}

} // namespace

SchedaSezione *Percorso::schedaAperta()
{
    for (FormBase *f : FormBase::loadedForms())
        if (auto *c = dynamic_cast<SchedaSezione *>(f))
            return c;
    return nullptr;
}

DR_Sezione *Percorso::nuovoModuloDR(SchedaSezione *scheda, const QString &chiave)
{
    return apriModulo<DR_Sezione>(scheda, 2, chiave);
}

ModuloForm *Percorso::apriModuloSezione(SchedaSezione *scheda, int tipo, const QString &chiave)
{
    return apriModulo<ModuloSezione>(scheda, tipo, chiave);
}

void Percorso::moduloRTSezione(SchedaSezione *c, const QString &chiave, int origine, const QString &qta)
{
    auto *m = apriModulo<ModuloRT>(c, 1, chiave);
    ASSERT_TRUE(m);
    const auto o = ModuloRtDr::Origine(origine);
    if (o != ModuloRtDr::Italia)
        m->opzione(o)->click();
    if (o == ModuloRtDr::Italia) {
        // a firm of the registry: its name and address come with its tax code
        EXPECT_TRUE(digita(m->slt(0), kFornitore));
        EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("METALLI TEATINI SRL"));
        EXPECT_EQ(m->slt(3)->Text(), QStringLiteral("VIA DEL PORTO"));
    } else if (o == ModuloRtDr::Estero) {
        EXPECT_TRUE(digita(m->slt(0), QStringLiteral("DE811569869")));
        EXPECT_TRUE(digita(m->slt(1), QStringLiteral("elektro recycling gmbh")));
        EXPECT_TRUE(
            scegliNome(m->cmbNaz(), m->cmbNaz()->findChild<QLineEdit *>(), QStringLiteral("GERMANIA")));
    }
    EXPECT_TRUE(digita(m->slt(7), qta));
    foto(QStringLiteral("rt-") + c->formName().toLower());
    ASSERT_TRUE(m->pulsanteSalva()->Enabled());
    m->pulsanteSalva()->Click();
    EXPECT_GT(m->idModulo, 0);
    EXPECT_EQ(m->nav()->slNav()->Caption(), QStringLiteral("Modulo 1 di 1"));
    chiudi(m, c);
}

void Percorso::moduloDRSezione(SchedaSezione *c, const QString &chiave, const QString &qta,
                               const QString &operazione)
{
    auto *m = apriModulo<DR_Sezione>(c, 2, chiave);
    ASSERT_TRUE(m);
    EXPECT_TRUE(digita(m->slt(0), kAcciaieria));
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("ACCIAIERIE DEL SANGRO SPA"));
    EXPECT_TRUE(digita(m->slt(7), qta));
    ASSERT_TRUE(m->pulsanteSalva()->Enabled());
    m->pulsanteSalva()->Click();
    EXPECT_GT(m->idModulo, 0);
    // the operations, once the module is stored
    const int riga = m->rigaOperazione(1, operazione);
    ASSERT_GT(riga, 0) << operazione.toStdString();
    Percorso::operazione(m->ts(), 1, m->slg(0), riga, qta);
    foto(QStringLiteral("dr-") + c->formName().toLower());
    ASSERT_TRUE(m->pulsanteSalva()->Enabled());
    m->pulsanteSalva()->Click();
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    chiudi(m, c);
}

void Percorso::moduloTESezione(SchedaSezione *c, const QString &chiave, const QString &qta)
{
    auto *m = apriModulo<TE_Sezione>(c, 3, chiave);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->chiaveModulo(), QStringLiteral("K0"));
    EXPECT_TRUE(digita(m->slt(0), kTrasportatore));
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("AUTOTRASPORTI MAJELLA SNC"));
    EXPECT_TRUE(digita(m->slt(2), qta));
    ASSERT_TRUE(m->pulsanteSalva()->Enabled());
    m->pulsanteSalva()->Click();
    EXPECT_GT(m->idModulo, 0);
    foto(QStringLiteral("te-") + c->formName().toLower());
    chiudi(m, c);
}

void Percorso::moduloMGSezione(SchedaSezione *c, const QString &chiave, const QString &operazione,
                               const QString &qta)
{
    auto *m = apriModulo<MG_Sezione>(c, 4, chiave);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->idModulo, 0);
    const int riga = m->rigaOperazione(1, operazione);
    ASSERT_GT(riga, 0) << operazione.toStdString();
    Percorso::operazione(m->ts(), 0, m->slg(0), riga, qta);
    foto(QStringLiteral("mg-") + c->formName().toLower());
    ASSERT_TRUE(m->pulsanteSalva()->Enabled());
    m->pulsanteSalva()->Click();
    EXPECT_GT(m->idModulo, 0);
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    chiudi(m, c);
}
