// The section cards: the vehicle cards AUT, ROT and FRA, the electrical-equipment cards TRA-RAEE and
// CR-RAEE, the packaging card IMB, each with its waste rows typed into its grids.
#include "Percorso.h"

#include "CardTestSupport.h"
#include "FormBase.h"
#include "Globals.h"
#include "GridTable.h"
#include "SchedaRaee.h"
#include "SchedaVfu.h"
#include "SezImb.h"
#include "comboKgt.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QComboBox>
#include <QTabBar>

using namespace percorso;

namespace {

// The first grid row that shows `codice` (any code when empty) in the code column.
int riga(slxGrid *g, const QString &codice = QString())
{
    for (int r = 1; r <= g->Rows(); ++r) {
        const QString c = g->hfg()->TextMatrix(r, 1);
        if (codice.isEmpty() ? (c.size() == 6 && c.at(0).isDigit()) : c == codice)
            return r;
    }
    return 0;
}

QString codice(slxGrid *g, int r)
{
    return g->hfg()->TextMatrix(r, 1);
}

// Shows the page of a card that holds `w`.
template <class Card> void mostra(Card *c, QWidget *w, int pagine)
{
    for (int i = 0; i < pagine; ++i)
        if (c->sllPan(i)->isAncestorOf(w))
            c->ts()->setCurrentIndex(i);
    flushEvents();
}

} // namespace

void Percorso::schedeVeicoli()
{
    // card kind, the produced code typed, its quantity and what the unit did with it itself
    const struct
    {
        const char *voce;
        const char *codice;
        const char *qta;
        const char *colonna;
    } schede[] = {{"smAUT", "160107", "50", "qtaProprio"},
                  {"smROT", "", "2000", "qtaProprio"},
                  {"smFRA", "", "3000", "qtaProprio"}};
    for (const auto &s : schede) {
        auto *c = menu<SchedaVfu>(s.voce);
        ASSERT_TRUE(c) << s.voce;
        EXPECT_EQ(c->vfuID(), 0);
        slxGrid *prodotti = c->slg(1);
        const int r = riga(prodotti, QString::fromLatin1(s.codice));
        ASSERT_GT(r, 0) << s.voce;
        mostra(c, prodotti, 4);
        cella(prodotti, r, SchedaVfu::ColQuantita, QString::fromLatin1(s.qta));
        slxText *box = c->quantita(QString::fromLatin1(s.colonna));
        ASSERT_TRUE(box);
        mostra(c, box, 4);
        EXPECT_TRUE(digita(box, QString::fromLatin1(s.qta)));
        foto(QStringLiteral("vfu-%1").arg(c->vfuTipo()));
        ASSERT_TRUE(c->slb(0)->Enabled()) << s.voce;
        c->slb(0)->Click();
        ASSERT_GT(c->vfuID(), 0) << s.voce;
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RecVfu WHERE vfuID = %1 AND rifCod = '%2'")
                            .arg(c->vfuID())
                            .arg(codice(prodotti, r))),
                  1)
            << s.voce;
        c->unload(0);
        flushEvents();
    }
}

void Percorso::schedeRaee()
{
    // TRA-RAEE, category 1: a produced waste kept in stock
    auto *c = menu<SchedaRaee>("smTRA");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->categoria(), 1);
    slxGrid *prodotti = c->slg(1);
    c->ts()->setCurrentIndex(1);
    flushEvents();
    const int r = riga(prodotti);
    ASSERT_GT(r, 0);
    cella(prodotti, r, 3, QStringLiteral("100"));
    c->ts()->setCurrentIndex(3);
    flushEvents();
    EXPECT_TRUE(digita(c->slt(1), QStringLiteral("100")));
    foto(QStringLiteral("tra-raee"));
    salvaEChiudi(c);

    // CR-RAEE, category 4: equipment in stock
    auto *cr = menu<SchedaRaee>("smCR");
    ASSERT_TRUE(cr);
    cr->cmbCat()->setCurrentIndex(3);
    cr->cambiaCategoria(3);
    EXPECT_EQ(cr->categoria(), 4);
    cr->ts()->setCurrentIndex(cr->ts()->count() - 1);
    flushEvents();
    EXPECT_TRUE(digita(cr->slt(1), QStringLiteral("40")));
    foto(QStringLiteral("cr-raee"));
    salvaEChiudi(cr);
}

void Percorso::schedaIMB()
{
    auto *c = menu<SezImb>("sms10");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->idSezione(), 0);
    c->ts()->setCurrentIndex(1);
    flushEvents();
    slxGrid *prodotti = c->slg(1);
    const int r = riga(prodotti, QStringLiteral("150101"));
    ASSERT_GT(r, 0);
    cella(prodotti, r, SezImb::ColQuantita, QStringLiteral("1200"));
    c->ts()->setCurrentIndex(3);
    flushEvents();
    EXPECT_TRUE(digita(c->slt(1), QStringLiteral("1200")));
    foto(QStringLiteral("imb"));
    salvaEChiudi(c);
}
