// The section cards: the vehicle cards AUT, ROT and FRA, the electrical-equipment cards TRA-RAEE and
// CR-RAEE, the packaging card IMB, each with its waste rows typed into its grids and, where it
// received or delivered waste, its modules.
//
// The figures agree as the checks want them: what a card received is what its RT modules say, what it
// delivered what its DR modules say and their operations; the 160104 of card AUT is the sum of the
// vehicles before and after 1980.
#include "Percorso.h"

#include "CardTestSupport.h"
#include "FormBase.h"
#include "Globals.h"
#include "GridTable.h"
#include "ModuloRtDr.h"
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

// Shows the page of a vehicle card that holds `w`.
void mostra(SchedaVfu *c, QWidget *w)
{
    for (int i = 0; i < 4; ++i)
        if (c->sllPan(i)->isAncestorOf(w))
            c->ts()->setCurrentIndex(i);
    flushEvents();
}

// Types a quantity into a vehicle card's box of `colonna` on its page.
bool quantitaVfu(SchedaVfu *c, const char *colonna, const QString &qta)
{
    slxText *box = c->quantita(QString::fromLatin1(colonna));
    if (!box)
        return false;
    mostra(c, box);
    return digita(box, qta);
}

// Types a quantity into the first row of grid `g` that shows `codice` (any code when empty), on the
// card's page `pagina`; answers the code of that row.
template <class Card>
QString quantitaGriglia(Card *c, int pagina, int g, const QString &cod, const QString &qta)
{
    c->ts()->setCurrentIndex(pagina);
    flushEvents();
    const int r = riga(c->slg(g), cod);
    EXPECT_GT(r, 0) << cod.toStdString();
    if (r == 0)
        return QString();
    Percorso::cella(c->slg(g), r, 3, qta);
    return codice(c->slg(g), r);
}

// Types a quantity into box `i` on the card's page `pagina`, and leaves it.
template <class Card> void quantitaCasella(Card *c, int pagina, int i, const QString &qta)
{
    c->ts()->setCurrentIndex(pagina);
    flushEvents();
    EXPECT_TRUE(digita(c->slt(i), qta)) << i;
}

} // namespace

void Percorso::schedaAUT()
{
    auto *c = menu<SchedaVfu>("smAUT");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->vfuID(), 0);
    // received: 160104, then the rows of the vehicles before and after 1980
    slxGrid *ricevuti = c->slg(0);
    const int r = riga(ricevuti, QStringLiteral("160104"));
    ASSERT_GT(r, 0);
    mostra(c, ricevuti);
    cella(ricevuti, r, SchedaVfu::ColQuantita, QStringLiteral("1000"));
    cella(ricevuti, r + 1, SchedaVfu::ColQuantita, QStringLiteral("200"));
    cella(ricevuti, r + 2, SchedaVfu::ColQuantita, QStringLiteral("800"));
    foto(QStringLiteral("aut-ricevuto"));
    // produced: oil filters, reused by the unit itself
    slxGrid *prodotti = c->slg(1);
    const int p = riga(prodotti, QStringLiteral("160107"));
    ASSERT_GT(p, 0);
    mostra(c, prodotti);
    cella(prodotti, p, SchedaVfu::ColQuantita, QStringLiteral("50"));
    EXPECT_TRUE(quantitaVfu(c, "qtaProprio", QStringLiteral("50")));
    // delivered to a third party for material recovery
    EXPECT_TRUE(quantitaVfu(c, "qtaTerzi", QStringLiteral("1000")));
    EXPECT_TRUE(quantitaVfu(c, "qtaRecMat", QStringLiteral("1000")));
    foto(QStringLiteral("aut"));
    salva(c);
    ASSERT_GT(c->vfuID(), 0);
    // the vehicles' rows are kept in the card's own row, the others as waste rows
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RecVfu WHERE vfuID = %1").arg(c->vfuID())), 2);
}

void Percorso::moduliAUT()
{
    SchedaSezione *c = schedaAperta();
    ASSERT_TRUE(c);
    moduloRTSezione(c, QStringLiteral("K160104"), ModuloRtDr::Privati, QStringLiteral("1000"));
    moduloDRSezione(c, QStringLiteral("K160104"), QStringLiteral("1000"), QStringLiteral("R4"));
    moduloTESezione(c, QStringLiteral("K160104"), QStringLiteral("1000"));
    moduloMGSezione(c, QStringLiteral("K160107"), QStringLiteral("R9"), QStringLiteral("50"));
    c->unload(0);
    flushEvents();
}

void Percorso::schedeROT_FRA()
{
    // the card kind, its produced quantity and what the unit did with it itself
    const struct
    {
        const char *voce;
        const char *qta;
    } schede[] = {{"smROT", "2000"}, {"smFRA", "3000"}};
    for (const auto &s : schede) {
        auto *c = menu<SchedaVfu>(s.voce);
        ASSERT_TRUE(c) << s.voce;
        slxGrid *prodotti = c->slg(1);
        const int r = riga(prodotti);
        ASSERT_GT(r, 0) << s.voce;
        mostra(c, prodotti);
        cella(prodotti, r, SchedaVfu::ColQuantita, QString::fromLatin1(s.qta));
        EXPECT_TRUE(quantitaVfu(c, "qtaProprio", QString::fromLatin1(s.qta)));
        foto(QStringLiteral("vfu-%1").arg(c->vfuTipo()));
        salva(c);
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

void Percorso::schedaTRA()
{
    auto *c = menu<SchedaRaee>("smTRA");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->categoria(), 1);
    // received: household lamps and screens; produced: a waste of the treatment
    quantitaGriglia(c, 0, 0, QStringLiteral("200123"), QStringLiteral("500"));
    m_prodottoTra = quantitaGriglia(c, 1, 1, QString(), QStringLiteral("100"));
    // delivered, and in stock
    quantitaCasella(c, 2, 0, QStringLiteral("500"));
    quantitaCasella(c, 3, 1, QStringLiteral("100"));
    foto(QStringLiteral("tra-raee"));
    salva(c);
    EXPECT_GT(c->idSezione(), 0);
}

void Percorso::moduliTRA()
{
    SchedaSezione *c = schedaAperta();
    ASSERT_TRUE(c);
    moduloRTSezione(c, QStringLiteral("K200123"), ModuloRtDr::Italia, QStringLiteral("500"));
    moduloDRSezione(c, QStringLiteral("K200123"), QStringLiteral("500"), QStringLiteral("R4"));
    moduloTESezione(c, QStringLiteral("K200123"), QStringLiteral("500"));
    moduloMGSezione(c, QStringLiteral("K") + m_prodottoTra, QStringLiteral("R4"), QStringLiteral("60"));
    c->unload(0);
    flushEvents();
}

void Percorso::schedaCR()
{
    auto *c = menu<SchedaRaee>("smCR");
    ASSERT_TRUE(c);
    c->cmbCat()->setCurrentIndex(3);
    c->cambiaCategoria(3);
    EXPECT_EQ(c->categoria(), 4);
    quantitaGriglia(c, 0, 0, QStringLiteral("200123"), QStringLiteral("40"));
    quantitaCasella(c, c->ts()->count() - 1, 1, QStringLiteral("40"));
    foto(QStringLiteral("cr-raee"));
    salva(c);
    EXPECT_GT(c->idSezione(), 0);
}

void Percorso::moduliCR()
{
    SchedaSezione *c = schedaAperta();
    ASSERT_TRUE(c);
    moduloRTSezione(c, QStringLiteral("K200123"), ModuloRtDr::Estero, QStringLiteral("40"));
    c->unload(0);
    flushEvents();
}

void Percorso::schedaIMB()
{
    auto *c = menu<SezImb>("sms10");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->idSezione(), 0);
    // received in the CONAI circuit (the first block of the received grid), and produced
    quantitaGriglia(c, 0, 0, QStringLiteral("150101"), QStringLiteral("300"));
    quantitaGriglia(c, 1, 1, QStringLiteral("150101"), QStringLiteral("1200"));
    // delivered, and in stock
    quantitaCasella(c, 2, 0, QStringLiteral("300"));
    quantitaCasella(c, 3, 1, QStringLiteral("1200"));
    foto(QStringLiteral("imb"));
    salva(c);
    EXPECT_GT(c->idSezione(), 0);
}

void Percorso::moduliIMB()
{
    SchedaSezione *c = schedaAperta();
    ASSERT_TRUE(c);
    moduloRTSezione(c, QStringLiteral("K1150101"), ModuloRtDr::Italia, QStringLiteral("300"));
    moduloDRSezione(c, QStringLiteral("K150101"), QStringLiteral("300"), QStringLiteral("R3"));
    moduloTESezione(c, QStringLiteral("K150101"), QStringLiteral("300"));
    moduloMGSezione(c, QStringLiteral("K150101"), QStringLiteral("R3"), QStringLiteral("400"));
    c->unload(0);
    flushEvents();
}
