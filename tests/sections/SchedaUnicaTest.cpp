// Two copies of the program on one database, each with the same new card open (a declaration holds it
// once: a vehicle card of a kind, the packaging card, an equipment card of a kind and category), each
// entering a row. The first save stores the card; the second meets it: nothing is written, the user is
// told in words that another window stored it, the typed values stay, and is asked whether to open the
// stored card, which Yes shows. The database holds the card once.
#include "CardTestSupport.h"
#include "WasteHarness.h"
#include "modules_rt_dr/SchedeSezione.h"

#include "CardForm.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "NullValues.h"
#include "Recordset.h"
#include "SchedaRaee.h"
#include "SecondaCopia.h"
#include "SezImb.h"
#include "WindowSwitching.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "QStringPrint.h"

namespace {

struct CartaUnica
{
    const char *nome;
    Sezione sezione;
    const char *preparazione; // the declaration's cards of the kind go
    const char *conta;        // the cards of the kind stored
    int colCodice, colQta;
    int griglia;
    const char *codiceB, *codiceA; // the rows each copy enters
};

void PrintTo(const CartaUnica &c, std::ostream *os)
{
    *os << c.nome;
}

class SchedaUnica : public WasteTest, public ::testing::WithParamInterface<CartaUnica>
{
protected:
    SchedaSezione *apri(const CartaUnica &c, bool prepara)
    {
        start("Sa1ID=10\r\n", QStringLiteral("drmodules"));
        if (prepara)
            esegui(QString::fromLatin1(c.preparazione));
        registraSchedeSezioni();
        return apriSchedaSezione(c.sezione);
    }
    static slxGrid *griglia(CardForm *w, int g)
    {
        if (auto *x = dynamic_cast<SezImb *>(w))
            return x->slg(g);
        if (auto *x = dynamic_cast<SchedaVfu *>(w))
            return x->slg(g);
        if (auto *x = dynamic_cast<SchedaRaee *>(w))
            return x->slg(g);
        return nullptr;
    }
    static int riga(CardForm *w, const CartaUnica &c, const QString &codice)
    {
        slxGrid *g = griglia(w, c.griglia);
        for (int r = 1; g && r <= g->Rows(); ++r)
            if (nvlStr(g->TextMatrix(r, c.colCodice)) == codice)
                return r;
        return 0;
    }
    static bool metti(CardForm *w, const CartaUnica &c, const QString &codice, double qta)
    {
        const int r = riga(w, c, codice);
        if (r == 0)
            return false;
        griglia(w, c.griglia)->setTextMatrix(r, c.colQta, Value(qta));
        w->setModificato();
        return true;
    }
};

TEST_P(SchedaUnica, ACardHeldOnceIsMadeOnceAndTheSecondSaveOffersTheStoredOne)
{
    const CartaUnica &c = GetParam();
    if (!SecondaCopia::archivio().isEmpty()) {
        m_archivio = SecondaCopia::archivio();
        SchedaSezione *b = apri(c, false);
        ASSERT_TRUE(b);
        SecondaCopia::servi([b, &c](const QString &comando) {
            if (comando == QLatin1String("entra"))
                return metti(b, c, QLatin1String(c.codiceB), 7) ? QStringLiteral("ok") : QStringLiteral("no");
            if (comando == QLatin1String("salva"))
                return b->salvaScheda() == Salvataggio::Salvato ? QStringLiteral("salvato")
                                                                : QStringLiteral("rifiutato");
            return QStringLiteral("comando sconosciuto");
        });
        b->pulsanteSalva()->setEnabled(false);
        apriFinestra(100);
        return;
    }
    SchedaSezione *a = apri(c, true);
    ASSERT_TRUE(a);
    ASSERT_EQ(conta(QString::fromLatin1(c.conta)), 0);
    SecondaCopia b(db->vekCnn.path());
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    // both enter a row of the new card; B saves first
    EXPECT_EQ(b.comando(QStringLiteral("entra")), QStringLiteral("ok"));
    ASSERT_TRUE(metti(a, c, QLatin1String(c.codiceA), 4));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();

    // A's save meets B's card: refused, said, the typed value kept; No keeps it on the screen
    m_app.boxes.clear();
    m_app.boxes.answer(answer::No);
    EXPECT_EQ(a->salvaScheda(), Salvataggio::Rifiutato);
    ASSERT_EQ(m_app.boxes.count(), 1);
    const MessageBoxRecord box = m_app.boxes.last();
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Attenzione, un'altra finestra del programma o un altro "
                                                   "utente ha già inserito la scheda ")))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("Vuoi aprire la scheda salvata dall'altra finestra?")))
        << box.text.toStdString();
    EXPECT_EQ(box.style, mbstyle::YesNo + mbstyle::Question + mbstyle::DefaultButton2);
    EXPECT_EQ(conta(QString::fromLatin1(c.conta)), 1);
    EXPECT_EQ(griglia(a, c.griglia)->TextMatrix(riga(a, c, QLatin1String(c.codiceA)), c.colQta).toDouble(),
              4.0);
    EXPECT_TRUE(a->modificato());
    shot(QStringLiteral("scheda-unica-") + QString::fromLatin1(c.nome));

    // asked again, Yes: the window shows the card B stored, unchanged
    m_app.boxes.clear();
    m_app.boxes.answer(answer::Yes);
    EXPECT_EQ(a->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(conta(QString::fromLatin1(c.conta)), 1);
    EXPECT_EQ(griglia(a, c.griglia)->TextMatrix(riga(a, c, QLatin1String(c.codiceB)), c.colQta).toDouble(),
              7.0);
    EXPECT_EQ(griglia(a, c.griglia)->TextMatrix(riga(a, c, QLatin1String(c.codiceA)), c.colQta).toDouble(),
              0.0);
    EXPECT_FALSE(a->modificato());
    // and saves onto it from now on
    ASSERT_TRUE(metti(a, c, QLatin1String(c.codiceA), 5));
    EXPECT_EQ(a->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(conta(QString::fromLatin1(c.conta)), 1);
    a->pulsanteSalva()->setEnabled(false);
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(
    Schede, SchedaUnica,
    ::testing::Values(CartaUnica{"AUT", Sezione::Veic, "DELETE FROM SezVfu WHERE saID = 10",
                                 "SELECT COUNT(*) FROM SezVfu WHERE saID = 10 AND vfuTipo = 1", 1, 3, 1,
                                 "160103", "160117"},
                      CartaUnica{"IMB", Sezione::Imb, "DELETE FROM SezImb WHERE saID = 10",
                                 "SELECT COUNT(*) FROM SezImb WHERE saID = 10", 1, 3, 0, "150101", "150103"},
                      CartaUnica{"TRA_RAEE", Sezione::Raee, "DELETE FROM SezRaee WHERE saID = 10",
                                 "SELECT COUNT(*) FROM SezRaee WHERE saID = 10 AND srTipo = 1", 1, 3, 0,
                                 "200123", "200136"}),
    [](const ::testing::TestParamInfo<CartaUnica> &i) { return std::string(i.param.nome); });

} // namespace
