// Two copies of the program with card SA-AUT, or card MAT, of the same declaration open. The card is
// a part of the declaration's own row, so it exists once whichever copy fills it: values the two
// copies enter in different fields are both kept, the same field entered in both is refused at the
// second save in words that name it, and a deletion of the card is refused when the other copy
// stored a value since the card was opened (the deletion would not clear it), the card staying open.
#include "CardTestSupport.h"

#include "CardForm.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "SA_AUT.h"
#include "SA_MAT.h"
#include "SecondaCopia.h"
#include "WindowSwitching.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxText.h"

#include <QTest>

#include <functional>

namespace {

enum class Carta { Aut, Mat };

struct DueCopieCarta
{
    const char *nome;
    Carta carta;
    const char *comandoB; // what B types before it saves ("scrivi <box> <testo>")
    int casellaA;         // then A types `testoA` in its box (-1: A deletes the card)
    const char *testoA;
    const char *nominato; // what A's refusal names; empty: A's save goes in
    const char *colonna;  // the column B wrote, and what it holds at the end
    const char *finale;
};

void PrintTo(const DueCopieCarta &c, std::ostream *os)
{
    *os << c.nome;
}

class AutMatDueCopie : public CardTest, public ::testing::WithParamInterface<DueCopieCarta>
{
protected:
    CardForm *apriCarta(Carta c)
    {
        if (c == Carta::Aut)
            return apri<SA_AUT>(2, "SA_AUT");
        return apri<SA_MAT>(3, "SA_MAT");
    }
    static slxText *casella(CardForm *f, int i)
    {
        if (auto *a = dynamic_cast<SA_AUT *>(f))
            return a->slt(i);
        if (auto *m = dynamic_cast<SA_MAT *>(f))
            return m->slt(i);
        return nullptr;
    }
    static void elimina(CardForm *f)
    {
        if (auto *a = dynamic_cast<SA_AUT *>(f))
            a->eliminaScheda();
        else if (auto *m = dynamic_cast<SA_MAT *>(f))
            m->eliminaScheda();
    }
};

TEST_P(AutMatDueCopie, TheCardIsOneWhicheverCopyFillsIt)
{
    const DueCopieCarta &c = GetParam();
    if (!SecondaCopia::archivio().isEmpty()) {
        startSu(SecondaCopia::archivio(), "Sa1ID=10\r\n");
        CardForm *b = apriCarta(c.carta);
        ASSERT_TRUE(b);
        SecondaCopia::servi([b](const QString &comando) {
            return comandoSuScheda(
                comando, [b](int i) { return casella(b, i); },
                [b]() { return b->salvaScheda() == Salvataggio::Salvato; });
        });
        apriFinestra(100);
        return;
    }
    // declaration 10: neither card holds anything yet
    start("Sa1ID=10\r\n");
    CardForm *a = apriCarta(c.carta);
    ASSERT_TRUE(a);
    SecondaCopia b(db->vekCnn.path());
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    EXPECT_EQ(b.comando(QString::fromLatin1(c.comandoB)), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();

    m_app.boxes.clear();
    if (c.casellaA < 0) {
        m_app.boxes.answer(answer::Yes); // "sei sicuro?"
        m_app.boxes.answer(answer::Ok);
        elimina(a);
        EXPECT_TRUE(a->isLoaded());
    } else {
        ASSERT_TRUE(digita(casella(a, c.casellaA), QString::fromLatin1(c.testoA)));
        if (*c.nominato == '\0') {
            EXPECT_EQ(a->salvaScheda(), Salvataggio::Salvato);
        } else {
            m_app.boxes.answer(answer::Ok);
            EXPECT_EQ(a->salvaScheda(), Salvataggio::Rifiutato);
            EXPECT_EQ(casella(a, c.casellaA)->Value().toString(),
                      QString::number(QString::fromLatin1(c.testoA).toInt()));
        }
    }
    if (*c.nominato != '\0') {
        ASSERT_GE(m_app.boxes.count(), 1);
        const MessageBoxRecord box = m_app.boxes.last();
        EXPECT_EQ(box.title, QStringLiteral("Errore codice: 80040E38"));
        EXPECT_TRUE(
            box.text.startsWith(QStringLiteral("Attenzione, un'altra finestra del programma o un altro "
                                               "utente ha modificato questa scheda dopo che è stata "
                                               "aperta.")))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(c.casellaA < 0 ? QStringLiteral("La scheda non è stata eliminata.")
                                                     : QStringLiteral("La scheda non è stata salvata")))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.nominato))) << box.text.toStdString();
    } else {
        EXPECT_EQ(m_app.boxes.count(), 0);
    }
    const Value finale = campo(10, QString::fromLatin1(c.colonna));
    EXPECT_EQ(finale.isNull() ? QStringLiteral("Null") : finale.toString(), QString::fromLatin1(c.finale));
    salvaSchermata(QStringLiteral("aut-mat-due-copie-") + QString::fromLatin1(c.nome));
    if (a->isLoaded() && a->pulsanteSalva())
        a->pulsanteSalva()->setEnabled(false);
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(
    Schede, AutMatDueCopie,
    ::testing::Values(
        // B the EMAS number, A an authorisation date: one card with both
        DueCopieCarta{"AutCampiDiversi", Carta::Aut, "scrivi 5 4711", SA_AUT::VfuAut208, "01/02/2013", "",
                      "emasNumb", "4711"},
        // both the EMAS number
        DueCopieCarta{"AutStessoCampo", Carta::Aut, "scrivi 5 4711", SA_AUT::EmasNumero, "815",
                      "campo \"N° reg\"", "emasNumb", "4711"},
        // B stored the EMAS number; A deletes the card it opened empty
        DueCopieCarta{"AutEliminataDopoUnaModifica", Carta::Aut, "scrivi 5 4711", -1, "", "campo \"N° reg\"",
                      "emasNumb", "4711"},
        DueCopieCarta{"MatCampiDiversi", Carta::Mat, "scrivi 0 5", 1, "3", "", "msQta01", "5"},
        DueCopieCarta{"MatStessoCampo", Carta::Mat, "scrivi 0 5", 0, "7", "Ammendante compostato verde",
                      "msQta01", "5"},
        DueCopieCarta{"MatEliminataDopoUnaModifica", Carta::Mat, "scrivi 0 5", -1, "",
                      "Ammendante compostato verde", "msQta01", "5"}),
    [](const ::testing::TestParamInfo<DueCopieCarta> &i) { return std::string(i.param.nome); });

} // namespace
