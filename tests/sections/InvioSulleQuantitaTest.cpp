// Return after a quantity ends the value, its unit included: in a grid whose rows are a list of codes
// it goes down to the next row's quantity, and in a quantity box it goes on past the box's unit, so
// that a second quantity typed next lands on the next quantity and never on a unit, nor over the first.
// Both paces: a key at a time, each move seen, and typed ahead.
#include "CardTestSupport.h"
#include "WasteHarness.h"
#include "modules_rt_dr/SchedeSezione.h"

#include "GestioneMG.h"
#include "MG_Sezione.h"
#include "MessageBoxes.h"
#include "SchedaRaee.h"
#include "WindowSwitching.h"
#include "comboKgt.h"
#include "slxGrid.h"
#include "slxText.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <functional>
#include <string>

namespace {

// Where the two quantities are typed: a grid's quantity cell on `riga` (the next row's below it), or
// a box with its unit, and the box with its unit that the second quantity is meant for.
struct Bersaglio
{
    slxGrid *griglia = nullptr;
    int riga = 0, colQuantita = 0, colUnita = 0;
    slxText *casella = nullptr;
    comboKgt *unita = nullptr;
    slxText *casellaDopo = nullptr;
    comboKgt *unitaDopo = nullptr;
};

class InvioSulleQuantita;

struct Caso
{
    const char *nome;
    bool digitatoAvanti;
    // Opens the window and shows the page of the quantity; answers where to type.
    std::function<Bersaglio(InvioSulleQuantita &)> apri;
};

void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nome;
}

class InvioSulleQuantita : public WasteTest, public ::testing::WithParamInterface<Caso>
{
public:
    void avvia(qint32 saID, const char *fixture)
    {
        start(QByteArray("Sa1ID=") + QByteArray::number(saID) + "\r\n", QString::fromLatin1(fixture));
        registraSchedeSezioni();
        registraModuliMG();
    }
};

SchedaRaee *schedaTraRaee(InvioSulleQuantita &t)
{
    t.avvia(20, "raee");
    EXPECT_TRUE(apriFinestra(9));
    auto *c = dynamic_cast<SchedaRaee *>(mostraFinestra(QStringLiteral("raee_TRA")));
    flushEvents();
    return c;
}

Bersaglio grigliaTraRaee(InvioSulleQuantita &t)
{
    SchedaRaee *c = schedaTraRaee(t);
    if (!c)
        return {};
    // 200123 and 200136, the first two codes of "Origine del rifiuto"
    Bersaglio b;
    b.griglia = c->slg(0);
    b.riga = 2;
    b.colQuantita = 3;
    b.colUnita = 4;
    return b;
}

Bersaglio casellaTraRaee(InvioSulleQuantita &t)
{
    SchedaRaee *c = schedaTraRaee(t);
    if (!c)
        return {};
    // "Riepilogo attività": a quantity with its unit on each row
    c->ts()->setCurrentIndex(3);
    flushEvents();
    Bersaglio b;
    b.casella = c->slt(2);
    b.unita = c->kgt(2);
    b.casellaDopo = c->slt(3);
    b.unitaDopo = c->kgt(3);
    return b;
}

MG_Sezione *moduloMG(InvioSulleQuantita &t)
{
    t.avvia(30, "mgmodules");
    return apriModuloDi<MG_Sezione>(apriSchedaSezione(Sezione::Veic, 1), 6);
}

Bersaglio grigliaOperazioniMG(InvioSulleQuantita &t)
{
    MG_Sezione *m = moduloMG(t);
    if (!m)
        return {};
    m->ts()->setCurrentIndex(0);
    flushEvents();
    Bersaglio b;
    b.griglia = m->slg(0);
    b.riga = m->rigaOperazione(1, QStringLiteral("R1"));
    EXPECT_GT(b.griglia->Rows(), b.riga + 1);
    b.colQuantita = 2;
    b.colUnita = 3;
    return b;
}

Bersaglio giacenzaMG(InvioSulleQuantita &t)
{
    MG_Sezione *m = moduloMG(t);
    if (!m)
        return {};
    m->ts()->setCurrentIndex(3);
    flushEvents();
    Bersaglio b;
    b.casella = m->slt(GestioneMG::GiacenzaRecupero);
    b.unita = m->kgt(GestioneMG::GiacenzaRecupero);
    b.casellaDopo = m->slt(GestioneMG::GiacenzaSmaltimento);
    b.unitaDopo = m->kgt(GestioneMG::GiacenzaSmaltimento);
    return b;
}

// Types `testo` into the focused control, a key at a time with each move seen, or typed ahead.
void scrivi(const QString &testo, bool avanti)
{
    for (QChar ch : testo) {
        if (ch == u'\r')
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        if (!avanti)
            flushEvents();
    }
    flushEvents();
}

bool dentro(const QWidget *w, const QWidget *contenitore)
{
    return w && contenitore && (w == contenitore || contenitore->isAncestorOf(w));
}

TEST_P(InvioSulleQuantita, ReturnGoesPastTheUnitToTheNextQuantity)
{
    const Caso &c = GetParam();
    const Bersaglio b = c.apri(*this);
    if (b.griglia) {
        slxGrid *g = b.griglia;
        ASSERT_GT(b.riga, 0);
        const Value unita1 = g->TextMatrix(b.riga, b.colUnita);
        const Value unita2 = g->TextMatrix(b.riga + 1, b.colUnita);
        g->setFocus(Qt::OtherFocusReason);
        flushEvents();
        g->setRow(b.riga);
        g->setCol(b.colQuantita);
        flushEvents();
        scrivi(QStringLiteral("5.000\r"), c.digitatoAvanti);
        EXPECT_NE(g->Col(), b.colUnita) << "Return after the quantity stopped on its unit";
        EXPECT_EQ(g->Row(), b.riga + 1);
        EXPECT_EQ(g->Col(), b.colQuantita);
        scrivi(QStringLiteral("6.000\r"), c.digitatoAvanti);
        EXPECT_FALSE(g->Editing());
        EXPECT_EQ(g->TextMatrix(b.riga, b.colQuantita).toDouble(), 5000.0);
        EXPECT_EQ(g->TextMatrix(b.riga + 1, b.colQuantita).toDouble(), 6000.0)
            << "the second quantity did not land on the next row's";
        EXPECT_EQ(g->TextMatrix(b.riga, b.colUnita), unita1);
        EXPECT_EQ(g->TextMatrix(b.riga + 1, b.colUnita), unita2);
        EXPECT_EQ(g->Row(), b.riga + 2);
        EXPECT_EQ(g->Col(), b.colQuantita);
    } else {
        ASSERT_TRUE(b.casella && b.unita);
        ASSERT_TRUE(b.unita->isVisible());
        const qint16 unita = b.unita->Value();
        b.casella->setFocus(Qt::TabFocusReason);
        flushEvents();
        ASSERT_TRUE(haFuoco(b.casella));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        scrivi(QStringLiteral("5.000\r"), c.digitatoAvanti);
        EXPECT_FALSE(dentro(QApplication::focusWidget(), b.unita))
            << "Return after the quantity stopped on its unit";
        EXPECT_FALSE(haFuoco(b.casella));
        EXPECT_EQ(b.casella->Value().toDouble(), 5000.0);
        EXPECT_EQ(b.unita->Value(), unita);
        if (b.casellaDopo) {
            const qint16 unitaDopo = b.unitaDopo->Value();
            EXPECT_TRUE(haFuoco(b.casellaDopo));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            scrivi(QStringLiteral("6.000\r"), c.digitatoAvanti);
            EXPECT_FALSE(dentro(QApplication::focusWidget(), b.unitaDopo))
                << "Return after the quantity stopped on its unit";
            EXPECT_EQ(b.casellaDopo->Value().toDouble(), 6000.0);
            EXPECT_EQ(b.unitaDopo->Value(), unitaDopo);
            EXPECT_EQ(b.casella->Value().toDouble(), 5000.0);
        }
    }
    EXPECT_TRUE(m_app.boxes.notices().isEmpty()) << m_app.boxes.notices().join(u'\n').toStdString();
    m_app.boxes.answer(answer::No);
    chiudiFinestreAperte();
}

INSTANTIATE_TEST_SUITE_P(Quantita, InvioSulleQuantita,
                         ::testing::Values(Caso{"TraRaeeGrid", false, grigliaTraRaee},
                                           Caso{"TraRaeeGridTypedAhead", true, grigliaTraRaee},
                                           Caso{"TraRaeeBox", false, casellaTraRaee},
                                           Caso{"TraRaeeBoxTypedAhead", true, casellaTraRaee},
                                           Caso{"MgOperationGrid", false, grigliaOperazioniMG},
                                           Caso{"MgOperationGridTypedAhead", true, grigliaOperazioniMG},
                                           Caso{"MgStockBoxes", false, giacenzaMG},
                                           Caso{"MgStockBoxesTypedAhead", true, giacenzaMG}),
                         [](const auto &i) { return std::string(i.param.nome); });

} // namespace
