// The short ways a keyboard user takes through a module's counterpart and through the grids whose rows
// are a fixed list of codes: a tax code that brings its firm from the registry moves on to the
// quantity, and typing a code finds its row. Offscreen the keys are key events; on a real display
// (scripts/e2e-shots.sh) they come from the X server, each at a person's pace or typed ahead.
#include "Percorso.h"

#include "CardTestSupport.h"
#include "DR_Sezione.h"
#include "MessageBoxes.h"
#include "slxLabel.h"
#include "slxButton.h"
#include "SchedaRaee.h"
#include "KeyQueue.h"
#include "SchedaVfu.h"
#include "SezImb.h"
#include "SchedeSezione.h"
#include "Tastiera.h"
#include "dbClass.h"
#include "slxGrid.h"
#include "slxText.h"
#include "GridTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>
#include <QTest>

using namespace percorso;
using tastiera::fuoco;
using tastiera::fuocoSu;
using tastiera::premi;
using tastiera::scrivi;

namespace {

class Righe : public Percorso
{
protected:
    // Card SA1 and card AUT, the receiving firm in the registry.
    void schedaConRubrica()
    {
        ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
        ASSERT_NO_FATAL_FAILURE(schedaSA1());
        ASSERT_NO_FATAL_FAILURE(schedaAUT());
        db->vekCnn.execute(
            QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via, Civico, CAP) "
                           "SELECT ?, 'ACCIAIERIE DEL SANGRO SPA', prvIstat, comIstat, 'ZONA INDUSTRIALE', "
                           "'1', '66034' FROM Comuni WHERE comDesc = 'LANCIANO'"),
            {Value(kAcciaieria)});
    }

    // A new DR module of the received vehicles opened below the card, its tax code box with the focus.
    DR_Sezione *moduloDR()
    {
        SchedaSezione *c = schedaAperta();
        if (!c)
            return nullptr;
        DR_Sezione *m = nuovoModuloDR(c, QStringLiteral("K160104"));
        if (m) {
            attiva();
            m->slt(0)->setFocus(Qt::OtherFocusReason);
            flushEvents();
        }
        return m;
    }

    // Closes the module without saving it.
    void chiudi(DR_Sezione *m)
    {
        m_app.boxes.answer(answer::No);
        m->unload(0);
        flushEvents();
        m_app.boxes.clear();
    }
};

// The tax code of a firm the registry knows brings its name and address: the key that leaves the box
// (Return, or Tab past the module's list buttons) lands on the quantity, where the number typed next
// goes. A code the registry does not know moves on to the name, as always.
TEST_F(Righe, ATaxCodeTheRegistryKnowsMovesOnToTheQuantity)
{
    const struct
    {
        const char *nome;
        bool nota; // the registry knows the code
        QStringList tasti;
        bool allaQuantita;
    } casi[] = {
        {"known, Return", true, {QStringLiteral("Return")}, true},
        {"known, Tab past the list buttons", true, {"Tab", "Tab", "Tab"}, true},
        {"unknown, Return", false, {QStringLiteral("Return")}, false},
    };
    ASSERT_NO_FATAL_FAILURE(schedaConRubrica());
    for (const auto &k : casi) {
        SCOPED_TRACE(k.nome);
        DR_Sezione *m = moduloDR();
        ASSERT_TRUE(m);
        ASSERT_TRUE(fuocoSu(m->slt(0))) << fuoco().toStdString();
        scrivi(k.nota ? kAcciaieria : kFornitore);
        for (const QString &t : k.tasti)
            premi(t);
        flushEvents();
        if (!k.allaQuantita) {
            EXPECT_TRUE(fuocoSu(m->slt(1))) << "the focus is on " << fuoco().toStdString();
            EXPECT_TRUE(m->slt(1)->isEmpty());
            chiudi(m);
            continue;
        }
        EXPECT_TRUE(fuocoSu(m->slt(DR_Sezione::Quantita))) << "the focus is on " << fuoco().toStdString();
        EXPECT_EQ(m->slt(1)->Text().toStdString(), "ACCIAIERIE DEL SANGRO SPA");
        EXPECT_EQ(m->slt(3)->Text().toStdString(), "ZONA INDUSTRIALE");
        scrivi(QStringLiteral("1.000"));
        premi(QStringLiteral("Tab"));
        flushEvents();
        EXPECT_EQ(m->slt(DR_Sezione::Quantita)->Value().toDouble(), 1000.0);
        sulloSchermo(m, QStringLiteral("dr-veic-dalla-rubrica"));
        chiudi(m);
    }
}

// In the grid of the recovery operations, typing an operation's code makes its row current, on its
// quantity: "R9" finds R9, "R1" R1, a "3" after it R13; the search ends only by Return (or an arrow,
// Esc), never by itself, so that no digit of the quantity is taken for the code. A letter no code goes
// on with is refused and said, the row kept. The quantity typed after Return is stored on the row
// found.
TEST_F(Righe, TypingAnOperationsCodeFindsItsRow)
{
    const struct
    {
        const char *tasti; // the code's keys, then Return when the case says so
        bool invio;
        const char *riga; // the code of the row found
        bool cercaAncora; // the search is still on, waiting for more of the code or Return
    } casi[] = {
        {"R9", false, "R9", true},   {"r4", false, "R4", true}, {"R1", false, "R1", true},
        {"R13", false, "R13", true}, {"R1", true, "R1", false},
    };
    ASSERT_NO_FATAL_FAILURE(schedaConRubrica());
    DR_Sezione *m = moduloDR();
    ASSERT_TRUE(m);
    scrivi(kAcciaieria);
    premi(QStringLiteral("Return"));
    ASSERT_TRUE(fuocoSu(m->slt(DR_Sezione::Quantita))) << fuoco().toStdString();
    scrivi(QStringLiteral("5000"));
    premi(QStringLiteral("ctrl+Next"));
    slxGrid *g = m->slg(0);
    ASSERT_TRUE(fuocoSu(g)) << "after Ctrl+PgDn the focus is on " << fuoco().toStdString();
    for (const auto &k : casi) {
        SCOPED_TRACE(k.tasti);
        premi(QStringLiteral("ctrl+Home"));
        scrivi(QString::fromLatin1(k.tasti));
        if (k.invio)
            premi(QStringLiteral("Return"));
        flushEvents();
        EXPECT_EQ(g->Row(), m->rigaOperazione(1, QString::fromLatin1(k.riga)));
        EXPECT_EQ(g->Col(), 2);
        EXPECT_EQ(g->codiceCercato().isEmpty(), !k.cercaAncora) << g->codiceCercato().toStdString();
        premi(QStringLiteral("Escape"));
        flushEvents();
        EXPECT_TRUE(g->codiceCercato().isEmpty());
    }

    // a letter that no code begins with is refused as a number's key; one that no code goes on
    // with is said, and the row stays
    m_app.boxes.clear();
    scrivi(QStringLiteral("R4"));
    premi(QStringLiteral("Return"));
    const int r4 = m->rigaOperazione(1, QStringLiteral("R4"));
    ASSERT_EQ(g->Row(), r4);
    scrivi(QStringLiteral("D"));
    flushEvents();
    ASSERT_FALSE(m_app.boxes.notices().isEmpty()) << "a D on the quantity says nothing";
    EXPECT_EQ(g->Row(), r4);
    scrivi(QStringLiteral("RX"));
    flushEvents();
    EXPECT_EQ(m_app.boxes.notices().last().toStdString(),
              "Attenzione, nessuna riga ha un codice che comincia con \"RX\".");
    premi(QStringLiteral("Escape"));

    // the quantity typed after the code and Return goes on its row; the module saved by the first edit
    scrivi(QStringLiteral("R9"));
    premi(QStringLiteral("Return"));
    scrivi(QStringLiteral("5.000"));
    premi(QStringLiteral("Return"));
    flushEvents();
    const int r9 = m->rigaOperazione(1, QStringLiteral("R9"));
    EXPECT_EQ(g->TextMatrix(r9, 2).toDouble(), 5000.0);
    EXPECT_EQ(g->TextMatrix(r4, 2).toDouble(), 0.0);
    EXPECT_GT(m->idModulo, 0);
    sulloSchermo(m, QStringLiteral("dr-veic-r9"));
    chiudi(m);
}

// The produced waste of card AUT: on the code column a code typed finds its row, the frame on its code
// while it is typed; Return puts it on the row's quantity, and the quantity typed next is that row's.
TEST_F(Righe, TypingAWasteCodeOnTheCodeColumnFindsItsRow)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SchedaVfu>("smAUT");
    ASSERT_TRUE(c);
    attiva();
    premi(QStringLiteral("ctrl+Next"));
    slxGrid *g = c->slg(1);
    ASSERT_TRUE(fuocoSu(g)) << "after Ctrl+PgDn the focus is on " << fuoco().toStdString();
    ASSERT_EQ(g->Col(), int(SchedaVfu::ColQuantita));
    int riga = 0;
    for (int r = 1; r <= g->Rows(); ++r)
        if (g->hfg()->TextMatrix(r, SchedaVfu::ColCodice) == QStringLiteral("160112"))
            riga = r;
    ASSERT_GT(riga, g->Row() + 6);
    premi(QStringLiteral("Home"));
    ASSERT_EQ(g->Col(), int(SchedaVfu::ColCodice));
    scrivi(QStringLiteral("160112"));
    flushEvents();
    EXPECT_EQ(g->Row(), riga);
    EXPECT_EQ(g->Col(), int(SchedaVfu::ColCodice));
    premi(QStringLiteral("Return"));
    EXPECT_EQ(g->Col(), int(SchedaVfu::ColQuantita));
    scrivi(QStringLiteral("30"));
    premi(QStringLiteral("Return"));
    flushEvents();
    EXPECT_EQ(g->hfg()->TextMatrix(riga, SchedaVfu::ColQuantita).toStdString(), "30,000");
    sulloSchermo(c, QStringLiteral("aut-prodotto-per-codice"));
    m_app.boxes.answer(answer::No);
    c->unload(0);
    flushEvents();
    m_app.boxes.clear();
}

// On the code column of every card's grid of waste codes (AUT, IMB, TRA-RAEE, CR-RAEE) a code typed
// finds its row, one behaviour for all; Return then puts the frame on the row's quantity, where the
// number typed next goes.
struct CodiceCercato
{
    const char *nome;
    const char *voce; // of the Schede menu
    int griglia;
};

void PrintTo(const CodiceCercato &c, std::ostream *os)
{
    *os << c.nome;
}

class CodiceSullaColonna : public Righe, public ::testing::WithParamInterface<CodiceCercato>
{};

TEST_P(CodiceSullaColonna, TypingAWasteCodeOnTheCodeColumnFindsItsRow)
{
    const CodiceCercato &p = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = dynamic_cast<SchedaSezione *>(apriDalMenu(p.voce));
    ASSERT_TRUE(c);
    attiva();
    // the grid of the walk, in the order the card made them
    QList<slxGrid *> griglie;
    for (slxGrid *x : c->findChildren<slxGrid *>())
        if (x->CodeCol() > 0)
            griglie << x;
    ASSERT_GT(griglie.size(), p.griglia);
    slxGrid *g = griglie.at(p.griglia);
    // the page of the grid shown
    if (QTabBar *ts = schede(c))
        for (int i = 0; i < ts->count() && !g->isVisible(); ++i) {
            ts->setCurrentIndex(i);
            flushEvents();
        }
    ASSERT_TRUE(g->isVisible());
    const int colCodice = g->CodeCol();
    // the last row a code names, away from the first
    int riga = 0;
    QString codice;
    for (int r = 1; r <= g->Rows(); ++r) {
        const QString t = g->hfg()->TextMatrix(r, colCodice).trimmed();
        if (t.size() == 6 && t.front().isDigit()) {
            riga = r;
            codice = t;
        }
    }
    ASSERT_GT(riga, 2) << "no row of a code far enough down";
    g->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(fuocoSu(g)) << fuoco().toStdString();
    premi(QStringLiteral("ctrl+Home"));
    premi(QStringLiteral("Home"));
    flushEvents();
    ASSERT_EQ(g->Col(), colCodice);
    ASSERT_NE(g->Row(), riga);
    const qsizetype da = m_app.boxes.notices().size();
    scrivi(codice);
    flushEvents();
    EXPECT_EQ(g->hfg()->TextMatrix(g->Row(), colCodice).trimmed(), codice)
        << codice.toStdString() << ": " << m_app.boxes.notices().mid(da).join(u'|').toStdString();
    riga = g->Row();
    EXPECT_EQ(g->Col(), colCodice);
    EXPECT_EQ(m_app.boxes.notices().size(), da) << m_app.boxes.notices().mid(da).join(u'|').toStdString();
    premi(QStringLiteral("Return"));
    flushEvents();
    EXPECT_EQ(g->Col(), colCodice + 2);
    scrivi(QStringLiteral("30"));
    premi(QStringLiteral("Return"));
    flushEvents();
    EXPECT_EQ(g->hfg()->TextMatrix(riga, colCodice + 2).trimmed().toStdString(), "30,000");
    // on an insertion row, a code its block holds already finds that row, as anywhere else on the
    // code column; the insertion row stays as it was
    int inserimento = 0;
    for (int r = 2; r <= g->Rows() && !inserimento; ++r)
        if (g->hfg()->TextMatrix(r, colCodice).trimmed().startsWith(u'[') &&
            g->hfg()->TextMatrix(r - 1, colCodice).trimmed().size() == 6)
            inserimento = r;
    if (inserimento > 0) {
        const QString sopra = g->hfg()->TextMatrix(inserimento - 1, colCodice).trimmed();
        const QString segnaposto = g->hfg()->TextMatrix(inserimento, colCodice);
        g->setRow(inserimento);
        g->setCol(colCodice);
        flushEvents();
        const qsizetype domande = m_app.boxes.boxes().size();
        const qsizetype avvisi = m_app.boxes.notices().size();
        scrivi(sopra);
        premi(QStringLiteral("Return"));
        flushEvents();
        EXPECT_EQ(g->Row(), inserimento - 1)
            << sopra.toStdString()
            << " on the insertion row: " << m_app.boxes.notices().mid(avvisi).join(u'|').toStdString();
        EXPECT_EQ(m_app.boxes.boxes().size(), domande) << "a code its block holds was refused";
        EXPECT_EQ(g->hfg()->TextMatrix(inserimento, colCodice), segnaposto);
        scrivi(QStringLiteral("45"));
        premi(QStringLiteral("Return"));
        flushEvents();
        EXPECT_EQ(g->hfg()->TextMatrix(inserimento - 1, colCodice + 2).trimmed().toStdString(), "45,000");
    }
    sulloSchermo(c, QStringLiteral("codice-sulla-colonna-") + QString::fromLatin1(p.nome));
    m_app.boxes.answer(answer::No);
    c->unload(0);
    flushEvents();
    m_app.boxes.clear();
}

INSTANTIATE_TEST_SUITE_P(Table, CodiceSullaColonna,
                         ::testing::Values(CodiceCercato{"AUT", "smAUT", 1}, CodiceCercato{"IMB", "sms10", 0},
                                           CodiceCercato{"TRA_RAEE", "smTRA", 0},
                                           CodiceCercato{"CR_RAEE", "smCR", 0}),
                         [](const ::testing::TestParamInfo<CodiceCercato> &i) {
                             return std::string(i.param.nome);
                         });

// The user looks at the screen before each key, or types ahead.
void passo(bool ritmo)
{
    if (ritmo)
        QTest::qWait(int(KeyQueue::kAnticipo) + 200);
    QApplication::processEvents();
}

// Card AUT's received vehicles, a list of fixed codes: Return after a quantity goes down to the next
// code's quantity (the unit stays a Right arrow away), so the three rows of 160104 are typed one
// Return after the other; the last one, left by Ctrl+PgDn without Return, is kept as leaving the
// cell keeps it, and "Salva scheda" stores all three.
TEST_F(Righe, ReturnAfterAQuantityGoesDownToTheNextCodesQuantity)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    for (bool ritmo : {true, false}) {
        SCOPED_TRACE(ritmo ? "at a person's pace" : "typed ahead");
        auto *c = menu<SchedaVfu>("smAUT");
        ASSERT_TRUE(c);
        attiva();
        slxGrid *g = c->slg(0);
        ASSERT_TRUE(fuocoSu(g)) << "AUT opens on " << fuoco().toStdString();
        ASSERT_EQ(g->hfg()->TextMatrix(g->Row(), SchedaVfu::ColCodice), QStringLiteral("160104"));
        const int r = g->Row();
        const char *const quantita[] = {"1000", "200", "800"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(g->Row(), r + i);
            ASSERT_EQ(g->Col(), int(SchedaVfu::ColQuantita));
            scrivi(QString::fromLatin1(quantita[i]));
            passo(ritmo);
            if (ritmo && i == 2)
                sulloSchermo(c, QStringLiteral("aut-ricevuto-invio"));
            premi(i < 2 ? QStringLiteral("Return") : QStringLiteral("ctrl+Next"));
            passo(ritmo);
        }
        flushEvents();
        EXPECT_EQ(c->ts()->currentIndex(), 1);
        EXPECT_TRUE(fuocoSu(c->slg(1))) << fuoco().toStdString();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g->TextMatrix(r + i, SchedaVfu::ColQuantita).toDouble(),
                      QString::fromLatin1(quantita[i]).toDouble())
                << "row " << r + i;
        EXPECT_EQ(g->TextMatrix(r, SchedaVfu::ColUmi).toLong(), 1);
        ASSERT_TRUE(c->pulsanteSalva()->Enabled());
        if (ritmo) {
            m_app.boxes.answer(answer::No);
            c->unload(0);
            flushEvents();
            m_app.boxes.clear();
            continue;
        }
        premi(QStringLiteral("alt+") + tastiera::letteraDi(c->pulsanteSalva()->Caption()));
        EXPECT_TRUE(QTest::qWaitFor([c]() { return !c->pulsanteSalva()->Enabled(); }, 3000)) << "not saved";
        EXPECT_EQ(
            conta(QStringLiteral("SELECT COUNT(*) FROM SezVfu JOIN RecVfu USING (vfuID) WHERE vfuTipo = 1 "
                                 "AND qtaPre80 = 200 AND qtaPost80 = 800 AND rifCod = '160104' "
                                 "AND qta = 1000")),
            1);
        c->unload(0);
        flushEvents();
    }
}

// A quantity typed into a grid of a section card lights "Salva scheda" as it is typed, as a box's
// value does: the letter of "Salva scheda" then saves the card with the value still being typed (the
// save ends the edit, which writes the cell) - the new card, and again the stored card with another
// value, at a person's pace and typed ahead. The value the cell holds typed back, or the edit dropped
// with Esc, changes nothing: "Salva scheda" stays off.
TEST_F(Righe, AQuantityBeingTypedIntoACardsGridIsSavedByTheLetterOfSalva)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    const struct
    {
        const char *voce;
        const char *righe; // the table of the card's rows
        const char *codice;
    } casi[] = {{"smAUT", "RecVfu", "160104"}, {"sms10", "RecImb", "150101"}, {"smTRA", "RecRaee", "200121"}};
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.voce);
        const char *const valori[] = {"1000", "1500"};
        for (bool ritmo : {true, false}) {
            SCOPED_TRACE(ritmo ? "at a person's pace" : "typed ahead");
            auto *c = menu<SchedaSezione>(caso.voce);
            ASSERT_TRUE(c);
            attiva();
            // the RAEE card opens on its category: Return goes on to the grid
            if (dynamic_cast<SchedaRaee *>(c))
                premi(QStringLiteral("Return"));
            flushEvents();
            slxGrid *g = nullptr;
            (void)QTest::qWaitFor(
                [c, &g]() {
                    for (slxGrid *x : c->findChildren<slxGrid *>())
                        if (x->isVisible() && x->isAncestorOf(QApplication::focusWidget()))
                            g = x;
                    return g != nullptr;
                },
                3000);
            ASSERT_TRUE(g) << "the card opens on " << fuoco().toStdString();
            ASSERT_EQ(g->hfg()->TextMatrix(g->Row(), 1).trimmed().toStdString(), caso.codice);
            EXPECT_FALSE(c->pulsanteSalva()->Enabled());

            // the value the cell holds, typed back, and then Esc: nothing to save
            const QString tenuto = QString::number(g->TextMatrix(g->Row(), g->Col()).toDouble());
            scrivi(tenuto);
            passo(ritmo);
            EXPECT_FALSE(c->pulsanteSalva()->Enabled()) << tenuto.toStdString() << " typed back lit it";
            premi(QStringLiteral("Escape"));
            passo(ritmo);
            EXPECT_FALSE(c->pulsanteSalva()->Enabled());
            scrivi(QStringLiteral("7"));
            passo(ritmo);
            EXPECT_TRUE(QTest::qWaitFor([c]() { return c->pulsanteSalva()->Enabled(); }, 3000))
                << "a value typed did not light \"Salva scheda\"";
            premi(QStringLiteral("Escape"));
            passo(ritmo);
            EXPECT_FALSE(c->pulsanteSalva()->Enabled()) << "Esc left the card changed";

            // a value typed, and the letter of "Salva scheda"
            const QString valore = QString::fromLatin1(valori[ritmo ? 0 : 1]);
            scrivi(valore);
            passo(ritmo);
            if (ritmo)
                sulloSchermo(c, QStringLiteral("griglia-scheda-salva-") + QString::fromLatin1(caso.voce));
            premi(QStringLiteral("alt+") + tastiera::letteraDi(c->pulsanteSalva()->Caption()));
            EXPECT_TRUE(QTest::qWaitFor([c]() { return !c->pulsanteSalva()->Enabled(); }, 3000))
                << "not saved; " << m_app.boxes.notices().join(u'/').toStdString();
            flushEvents();
            EXPECT_EQ(
                conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE rifCod = '%2' AND qta = %3")
                          .arg(QString::fromLatin1(caso.righe), QString::fromLatin1(caso.codice), valore)),
                1);
            c->unload(0);
            flushEvents();
        }
    }
}

// Card CR-RAEE opens on its category: the number typed chooses it, and Return goes past the estimate
// box and the tab strip to the first code's quantity, where the number typed next goes. Tab still
// stops on the estimate box; the band's access letter comes back to the category.
TEST_F(Righe, TheCategoryIsTypedAndReturnGoesOnToTheFirstCodesQuantity)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    for (bool ritmo : {true, false}) {
        SCOPED_TRACE(ritmo ? "at a person's pace" : "typed ahead");
        auto *c = menu<SchedaRaee>("smCR");
        ASSERT_TRUE(c);
        attiva();
        ASSERT_TRUE(fuocoSu(c->cmbCat())) << "CR-RAEE opens on " << fuoco().toStdString();
        scrivi(QStringLiteral("4"));
        passo(ritmo);
        EXPECT_EQ(c->categoria(), 4);
        premi(QStringLiteral("Return"));
        passo(ritmo);
        scrivi(QStringLiteral("40"));
        passo(ritmo);
        premi(QStringLiteral("Return"));
        flushEvents();
        slxGrid *g = c->slg(0);
        int primo = 0; // the first code's row, under the headings
        for (int r = g->Rows(); r >= 1; --r)
            if (g->hfg()->TextMatrix(r, 1).trimmed() == QStringLiteral("200121"))
                primo = r;
        ASSERT_GT(primo, 0);
        EXPECT_EQ(g->hfg()->TextMatrix(primo, 3).trimmed(), QStringLiteral("40,000"))
            << fuoco().toStdString();
        EXPECT_FALSE(c->chkStima()->isChecked());
        EXPECT_TRUE(c->pulsanteSalva()->Enabled());
        if (ritmo)
            sulloSchermo(c, QStringLiteral("cr-categoria-invio"));

        // the letter of "Categoria RAEE" from the grid, then Tab: the estimate box
        const QChar l = tastiera::letteraDi(c->sll(SchedaRaee::BandaCategoria)->Caption());
        ASSERT_FALSE(l.isNull()) << c->sll(SchedaRaee::BandaCategoria)->Caption().toStdString();
        premi(QStringLiteral("alt+") + l);
        EXPECT_TRUE(fuocoSu(c->cmbCat())) << fuoco().toStdString();
        premi(QStringLiteral("Tab"));
        EXPECT_TRUE(fuocoSu(c->chkStima())) << fuoco().toStdString();
        m_app.boxes.answer(answer::No);
        c->unload(0);
        flushEvents();
        m_app.boxes.clear();
    }
}

} // namespace
