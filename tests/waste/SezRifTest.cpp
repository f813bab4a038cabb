// Card RIF: which card it opens on, loading, new cards by code, the save checks, the duplicate-code
// question, deleting, moving between cards, closing, and the reminder before module MG.
#include "CardTestSupport.h"
#include "WasteHarness.h"

#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "RegistraSchede.h"
#include "SecondaCopia.h"
#include "SezAnag.h"
#include "SezRif.h"
#include "WindowSwitching.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "ConsegnaFiglio.h"
#include "hNav.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "tbButton.h"
#include "vekClass.h"

#include <QAction>
#include <QCheckBox>
#include <QPointer>
#include <QTest>

namespace {

class SezRifTest : public WasteTest
{
protected:
    static Value rif(qint32 id, const char *column)
    {
        return campo(QStringLiteral("SezRif"), QStringLiteral("rifID"), id, QString::fromLatin1(column));
    }
    static int schede(qint32 saID)
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM SezRif WHERE saID = %1").arg(saID));
    }
    static QString codice(SezRif *c) { return c->slt(0)->Text(); }
    static bool moduliAbilitati(SezRif *c)
    {
        for (int i : {3, 4, 5, 6, 10}) {
            if (!c->slb(i)->Enabled())
                return false;
        }
        return true;
    }
    static bool moduliDisabilitati(SezRif *c)
    {
        for (int i : {3, 4, 5, 6, 10}) {
            if (c->slb(i)->Enabled())
                return false;
        }
        return true;
    }
};

// The card shown first: the one named by RifID, or the last in code order when RifID names none of
// the declaration's cards.
struct Apertura
{
    const char *vek;
    int posizione;
    const char *codice;
    qint32 id;
};

class SezRifApertura : public SezRifTest, public ::testing::WithParamInterface<Apertura>
{};

TEST_P(SezRifApertura, OpensOnTheNamedCardOrTheLast)
{
    const Apertura &a = GetParam();
    SezRif *c = apriRif(a.vek);
    ASSERT_TRUE(c);
    EXPECT_EQ(finestraCorrente, 4);
    EXPECT_EQ(c->nav()->Max(), 3);
    EXPECT_EQ(c->nav()->Value(), a.posizione);
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Scheda RIF %1 di 3").arg(a.posizione));
    EXPECT_EQ(codice(c), QString::fromLatin1(a.codice));
    EXPECT_EQ(c->idCorrente(), a.id);
    EXPECT_EQ(vek->RifID, a.id);
    c->unload(1);
}

INSTANTIATE_TEST_SUITE_P(Cards, SezRifApertura,
                         ::testing::Values(Apertura{"Sa1ID=10\r\nRifID=1\r\n", 2, "150104", 1},
                                           Apertura{"Sa1ID=10\r\nRifID=2\r\n", 1, "150101", 2},
                                           Apertura{"Sa1ID=10\r\nRifID=0\r\n", 3, "160214", 3},
                                           // a card of another declaration, a deleted card
                                           Apertura{"Sa1ID=10\r\nRifID=5\r\n", 3, "160214", 3},
                                           Apertura{"Sa1ID=10\r\nRifID=999\r\n", 3, "160214", 3}));

TEST_F(SezRifTest, LoadsFlagsQuantitiesUnitsAndTheDescription)
{
    SezRif *c = apriRif("Sa1ID=10\r\nRifID=1\r\n");
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Scheda RIF - Rifiuti"));
    EXPECT_EQ(c->slt(1)->Text(), QStringLiteral("imballaggi metallici"));
    EXPECT_TRUE(c->chk(0)->isChecked());
    EXPECT_FALSE(c->chk(3)->isChecked());
    EXPECT_EQ(c->slt(2)->Text(), QStringLiteral("100,500"));
    EXPECT_EQ(c->kgt(0)->Value(), 1);
    EXPECT_EQ(c->slt(10)->Text(), QStringLiteral("2,000"));
    EXPECT_EQ(c->kgt(8)->Value(), 2);
    EXPECT_TRUE(moduliAbilitati(c));
    EXPECT_TRUE(c->slb(9)->Enabled());
    EXPECT_FALSE(c->slb(7)->Enabled());
    shot(QStringLiteral("rif"));

    // a change of a flag, a quantity or a unit enables Save; saving writes them and disables it
    c->chk(3)->click();
    EXPECT_TRUE(c->slb(7)->Enabled());
    EXPECT_TRUE(digita(c->slt(5), QStringLiteral("12,25")));
    c->kgt(3)->setValue(Value(2));
    // Save, clicked, takes the focus from the unit picker
    QTest::mouseClick(c->slb(7), Qt::LeftButton);
    flushEvents();
    EXPECT_FALSE(c->slb(7)->Enabled());
    EXPECT_TRUE(rif(1, "sfLiquido").toBool());
    EXPECT_TRUE(rif(1, "sfSolidoP").toBool());
    EXPECT_EQ(rif(1, "qtaTras").toDouble(), 12.25);
    EXPECT_EQ(rif(1, "umiTras"), Value(2));
    EXPECT_EQ(rif(1, "rifCod"), Value(QStringLiteral("150104")));
    c->unload(1);
}

TEST_F(SezRifTest, ADeclarationWithoutCardsOpensOnANewCardWithoutCode)
{
    SezRif *c = apriRif("Sa1ID=12\r\nRifID=1\r\n");
    EXPECT_EQ(c->nav()->Max(), 0);
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Nuova scheda RIF"));
    EXPECT_TRUE(c->slt(0)->isEmpty());
    EXPECT_TRUE(c->codiceCorrente().isEmpty());
    EXPECT_TRUE(moduliDisabilitati(c));
    EXPECT_FALSE(c->slb(9)->Enabled());
    // fewer than two cards: the list button does nothing
    c->slb(0)->Click();
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_FALSE(c->consegna()->ridotta());

    // Save on a card without an accepted code does nothing and says nothing
    c->chk(1)->click();
    EXPECT_TRUE(c->slb(7)->Enabled());
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(m_app.boxes.count(), 0);
    EXPECT_EQ(schede(12), 0);
    EXPECT_TRUE(c->slb(7)->Enabled());

    // a code accepted clears what was entered before it (the question about the changes first)
    m_app.boxes.answer(answer::No);
    EXPECT_TRUE(digita(c->slt(0), QStringLiteral("150110")));
    EXPECT_EQ(c->codiceCorrente(), QStringLiteral("150110"));
    EXPECT_FALSE(c->chk(1)->isChecked());
    EXPECT_EQ(c->slt(1)->Text(),
              QStringLiteral(
                  "imballaggi contenenti residui di sostanze pericolose o contaminati da tali sostanze"));
    // a new card with a code may open module MG only
    EXPECT_TRUE(c->slb(6)->Enabled());
    for (int i : {3, 4, 5, 9, 10})
        EXPECT_FALSE(c->slb(i)->Enabled()) << i;

    // the save checks: a physical state, then a quantity (No refuses, Yes saves)
    c->slb(7)->setEnabled(true);
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, selezionare almeno uno \"STATO FISICO\""));
    EXPECT_EQ(m_app.boxes.last().style, mbstyle::Information);
    c->chk(2)->click();
    m_app.boxes.answer(answer::No);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, nessuna quantità inserita, salvo lo stesso la scheda?"));
    EXPECT_EQ(m_app.boxes.last().style, mbstyle::YesNo + mbstyle::Question + mbstyle::DefaultButton2);
    EXPECT_EQ(schede(12), 0);
    m_app.boxes.answer(answer::Yes);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    ASSERT_EQ(schede(12), 1);
    const qint32 id = c->idCorrente();
    EXPECT_GT(id, 5);
    EXPECT_EQ(vek->RifID, id);
    EXPECT_EQ(rif(id, "saID"), Value(12));
    EXPECT_EQ(rif(id, "rifCod"), Value(QStringLiteral("150110")));
    EXPECT_TRUE(rif(id, "sfFangoso").toBool());
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Scheda RIF 1 di 1"));
    EXPECT_TRUE(moduliAbilitati(c));
    EXPECT_TRUE(c->slb(9)->Enabled());
    EXPECT_FALSE(c->slb(7)->Enabled());
    c->unload(1);
    EXPECT_EQ(vek->RifID, id);
}

TEST_F(SezRifTest, ACodeOfAnExistingCardAsksBeforeASecondCard)
{
    SezRif *c = apriRif("Sa1ID=10\r\nRifID=2\r\n");
    // No: the existing card is shown
    m_app.boxes.answer(answer::No);
    EXPECT_TRUE(digita(c->slt(0), QStringLiteral("160214")));
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, scheda rifiuto già presente,\rvuoi inserirne una nuova?"));
    EXPECT_EQ(m_app.boxes.last().style, mbstyle::YesNo + mbstyle::Question);
    EXPECT_EQ(c->idCorrente(), 3);
    EXPECT_EQ(c->nav()->Value(), 3);
    EXPECT_TRUE(c->chk(0)->isChecked());

    // Yes: a second card with the same code, appended after the others
    m_app.boxes.answer(answer::Yes);
    EXPECT_TRUE(digita(c->slt(0), QStringLiteral("150101")));
    EXPECT_EQ(c->idCorrente(), 0);
    EXPECT_EQ(c->codiceCorrente(), QStringLiteral("150101"));
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Nuova scheda RIF"));
    c->chk(4)->click();
    EXPECT_TRUE(digita(c->slt(2), QStringLiteral("5")));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRif WHERE saID = 10 AND rifCod = '150101'")), 2);
    EXPECT_EQ(c->nav()->Value(), 4);
    EXPECT_EQ(c->nav()->Max(), 4);
    // the stored cards kept their codes
    EXPECT_EQ(rif(2, "rifCod"), Value(QStringLiteral("150101")));
    EXPECT_EQ(rif(3, "rifCod"), Value(QStringLiteral("160214")));
    // the navigator and the row set agree: the card before the new one is the last in code order
    c->nav()->tbn(1)->Click();
    EXPECT_EQ(c->idCorrente(), 3);
    c->unload(1);
}

// Two copies of the program, each with card RIF open on a declaration: a code of a card that the other
// copy stored asks the question of a code already present, whichever copy made the card; and a card both
// copies begin with one code asks it at the second save (Yes saves a second card, No shows the stored
// one).
TEST_F(SezRifTest, ACodeOfACardTheOtherCopyStoredAsksItsQuestion)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        m_archivio = SecondaCopia::archivio();
        SezRif *b = apriRif("Sa1ID=12\r\n");
        ASSERT_TRUE(b);
        SecondaCopia::servi([b](const QString &comando) {
            const QString resto = comando.section(u' ', 1);
            if (comando.startsWith(QLatin1String("codice ")))
                return digita(b->slt(0), resto) ? QStringLiteral("ok") : QStringLiteral("no");
            if (comando == QLatin1String("stato")) {
                b->chk(2)->click();
                return QStringLiteral("ok");
            }
            if (comando.startsWith(QLatin1String("qta ")))
                return digita(b->slt(2), resto) ? QStringLiteral("ok") : QStringLiteral("no");
            if (comando == QLatin1String("salva"))
                return b->salvaScheda() == Salvataggio::Salvato ? QStringLiteral("salvato")
                                                                : QStringLiteral("rifiutato");
            return QStringLiteral("comando sconosciuto");
        });
        b->unload(1);
        return;
    }
    SezRif *a = apriRif("Sa1ID=12\r\n");
    ASSERT_TRUE(a);
    SecondaCopia b(db->vekCnn.path());
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    const auto cartaDiB = [&b](const QString &codice) {
        EXPECT_EQ(b.comando(QStringLiteral("codice ") + codice), QStringLiteral("ok"));
        EXPECT_EQ(b.comando(QStringLiteral("stato")), QStringLiteral("ok"));
        EXPECT_EQ(b.comando(QStringLiteral("qta 5")), QStringLiteral("ok"));
    };
    const auto quante = [](const char *codice) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM SezRif WHERE saID = 12 AND rifCod = '%1'")
                         .arg(QLatin1String(codice)));
    };

    // B stored a card of 150110; A types that code: the question, and No shows B's card
    cartaDiB(QStringLiteral("150110"));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    m_app.boxes.clear();
    m_app.boxes.answer(answer::No);
    EXPECT_TRUE(digita(a->slt(0), QStringLiteral("150110")));
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, scheda rifiuto già presente,\rvuoi inserirne una nuova?"));
    EXPECT_GT(a->idCorrente(), 0);
    EXPECT_EQ(a->nav()->slNav()->Caption(), QStringLiteral("Scheda RIF 1 di 1"));
    EXPECT_EQ(quante("150110"), 1);

    // both begin a card of 160213; B saves first, A's save asks: Yes stores a second card
    cartaDiB(QStringLiteral("160213"));
    m_app.boxes.clear();
    EXPECT_TRUE(digita(a->slt(0), QStringLiteral("160213")));
    EXPECT_EQ(m_app.boxes.count(), 0); // none stored yet
    a->chk(2)->click();
    EXPECT_TRUE(digita(a->slt(2), QStringLiteral("3")));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    m_app.boxes.answer(answer::Yes);
    EXPECT_EQ(a->salvaScheda(), Salvataggio::Salvato);
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_TRUE(m_app.boxes.last().text.startsWith(QStringLiteral(
        "Attenzione, un'altra finestra del programma o un altro utente ha inserito una scheda con lo "
        "stesso codice dopo che questa è stata aperta: la scheda non è stata salvata.\rscheda "
        "rifiuto già presente,\rvuoi inserirne una nuova?")))
        << m_app.boxes.last().text.toStdString();
    EXPECT_EQ(quante("160213"), 2);
    EXPECT_EQ(a->nav()->Max(), 3);

    // again with 160214: No shows the card B stored, nothing of A's is written
    cartaDiB(QStringLiteral("160214"));
    m_app.boxes.clear();
    EXPECT_TRUE(digita(a->slt(0), QStringLiteral("160214")));
    a->chk(2)->click();
    EXPECT_TRUE(digita(a->slt(2), QStringLiteral("3")));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
    m_app.boxes.answer(answer::No);
    EXPECT_EQ(a->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(quante("160214"), 1);
    EXPECT_EQ(a->codiceCorrente(), QStringLiteral("160214"));
    EXPECT_GT(a->idCorrente(), 0);
    EXPECT_EQ(a->slt(2)->Text(), QStringLiteral("5,000"));
    a->unload(1);
}

// Two copies of the program on one declaration; the other copy deletes it with its card SA1. This
// copy's new card on it is refused in words that say the declaration is gone (not the database's
// "related record" error), with the typed values kept and nothing stored; the menu then opens no card
// on it, says why, and no longer keeps it as the current declaration.
TEST_F(SezRifTest, ADeclarationTheOtherCopyDeletedIsSaidGone)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        m_archivio = SecondaCopia::archivio();
        start("Sa1ID=12\r\n");
        registraSchedeTestata();
        ASSERT_TRUE(apriFinestra(1));
        auto *b = dynamic_cast<SezAnag *>(mostraFinestra(QStringLiteral("SezAnag")));
        ASSERT_TRUE(b);
        ASSERT_EQ(b->idCorrente(), 12);
        SecondaCopia::servi([this, b](const QString &comando) {
            if (comando != QLatin1String("elimina"))
                return QStringLiteral("comando sconosciuto");
            m_app.boxes.answer(answer::Yes);
            b->tbb(3)->Click(); // "Elimina"
            return b->idCorrente() != 12 ? QStringLiteral("eliminata") : QStringLiteral("rimasta");
        });
        apriFinestra(100);
        return;
    }
    SezRif *a = apriRif("Sa1ID=12\r\n");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->idCorrente(), 0);
    SecondaCopia b(db->vekCnn.path());
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    EXPECT_EQ(b.comando(QStringLiteral("elimina")), QStringLiteral("eliminata"));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag WHERE saID = 12")), 0);

    // a new card entered and saved on it
    m_app.boxes.clear();
    EXPECT_TRUE(digita(a->slt(0), QStringLiteral("150110")));
    a->chk(2)->click();
    EXPECT_TRUE(digita(a->slt(2), QStringLiteral("3")));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(a->salvaScheda(), Salvataggio::Rifiutato);
    ASSERT_EQ(m_app.boxes.count(), 1);
    const MessageBoxRecord box = m_app.boxes.last();
    EXPECT_TRUE(box.title.startsWith(QStringLiteral("Errore codice: "))) << box.title.toStdString();
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Attenzione, un'altra finestra del programma o un altro "
                                                   "utente ha eliminato la dichiarazione corrente")))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("La dichiarazione non esiste più")))
        << box.text.toStdString();
    EXPECT_FALSE(box.text.contains(QStringLiteral("correlato"))) << box.text.toStdString();
    EXPECT_EQ(codice(a), QStringLiteral("150110"));
    EXPECT_EQ(a->slt(2)->Text(), QStringLiteral("3,000"));
    EXPECT_EQ(a->idCorrente(), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRif")), 5);
    shot(QStringLiteral("dichiarazione-eliminata-scheda"));

    // closed without saving; the menu's next card is not opened on it
    m_app.boxes.answer(answer::No);
    a->unload(1);
    flushEvents();
    m_app.boxes.clear();
    m_app.boxes.answer(answer::Ok);
    frmMain->item(QStringLiteral("smINT"))->trigger();
    flushEvents();
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_TRUE(m_app.boxes.last().text.startsWith(
        QStringLiteral("Attenzione, la dichiarazione corrente non è più presente in archivio: è stata "
                       "eliminata da un'altra finestra del programma o da un altro utente.")))
        << m_app.boxes.last().text.toStdString();
    EXPECT_EQ(FormBase::find(QStringLiteral("SK_INT")), nullptr);
    EXPECT_EQ(vek->Sa1ID, 0);
    EXPECT_TRUE(frmMain->dichiarazione().isEmpty());
    EXPECT_FALSE(frmMain->item(QStringLiteral("sms4"))->isEnabled()); // "Comunicazione rifiuti"
}

// A code that is not in the table or may not be chosen is refused and keeps the focus. An unchanged
// card becomes a new, empty one; a card holding values not saved yet (a physical state clicked, a
// quantity typed) keeps them, and its own code comes back in the box. The stored card keeps its row.
enum class Modifica { Nessuna, Stato, Quantita };

struct CodiceRifiutato
{
    const char *codice;
    const char *messaggio;
    Modifica modifica;
};

class SezRifCodiceRifiutato : public SezRifTest, public ::testing::WithParamInterface<CodiceRifiutato>
{};

TEST_P(SezRifCodiceRifiutato, KeepsTheFocusAndEveryValueNotSaved)
{
    const CodiceRifiutato &k = GetParam();
    SezRif *c = apriRif("Sa1ID=10\r\nRifID=1\r\n");
    const double qtaSalvata = c->slt(2)->Value().toDouble();
    switch (k.modifica) {
    case Modifica::Nessuna:
        break;
    case Modifica::Stato:
        c->chk(5)->click();
        break;
    case Modifica::Quantita:
        EXPECT_FALSE(riempi(c->slt(2), QStringLiteral("12,5")));
        break;
    }
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(riempi(c->slt(0), QString::fromLatin1(k.codice)));
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text, QString::fromUtf8(k.messaggio));
    EXPECT_TRUE(haFuoco(c->slt(0)));
    if (k.modifica == Modifica::Nessuna) {
        EXPECT_EQ(c->idCorrente(), 0);
        EXPECT_TRUE(c->codiceCorrente().isEmpty());
        EXPECT_TRUE(c->slt(1)->isEmpty());
        EXPECT_FALSE(c->chk(0)->isChecked());
        EXPECT_EQ(c->slt(2)->Value().toDouble(), 0.0);
        EXPECT_TRUE(moduliDisabilitati(c));
    } else {
        // the card as it was, its change still to be saved
        EXPECT_EQ(c->idCorrente(), 1);
        EXPECT_EQ(codice(c), QStringLiteral("150104"));
        EXPECT_EQ(c->codiceCorrente(), QStringLiteral("150104"));
        EXPECT_FALSE(c->slt(1)->isEmpty());
        EXPECT_EQ(c->chk(5)->isChecked(), k.modifica == Modifica::Stato);
        EXPECT_EQ(c->slt(2)->Value().toDouble(), k.modifica == Modifica::Quantita ? 12.5 : qtaSalvata);
        EXPECT_TRUE(c->slb(7)->Enabled());
    }
    EXPECT_EQ(rif(1, "rifCod"), Value(QStringLiteral("150104")));
    EXPECT_FALSE(rif(1, "sfVischioso").toBool());
    EXPECT_EQ(rif(1, "qtaProd").toDouble(), qtaSalvata);
    if (k.modifica == Modifica::Nessuna) {
        // an empty code is refused every time
        m_app.boxes.answer(answer::Ok);
        EXPECT_FALSE(digita(c->slt(0), QString()));
        EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, codice rifiuto obbligatorio."));
        m_app.boxes.answer(answer::Ok);
        EXPECT_FALSE(esci(c->slt(0)));
        EXPECT_EQ(m_app.boxes.count(), 3);
    } else {
        // the change kept is the one a save then stores, on the card's own row
        m_app.boxes.answer(answer::Yes);
    }
    c->slb(2)->Click();
    flushEvents();
    if (k.modifica == Modifica::Stato) {
        EXPECT_TRUE(rif(1, "sfVischioso").toBool());
    }
    if (k.modifica == Modifica::Quantita) {
        EXPECT_EQ(rif(1, "qtaProd").toDouble(), 12.5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SezRifCodiceRifiutato,
    ::testing::Values(
        CodiceRifiutato{"999999", "Attenzione, codice rifiuto non trovato: 999999", Modifica::Nessuna},
        CodiceRifiutato{"150100", "Attenzione, codice rifiuto non selezionabile: 150100", Modifica::Nessuna},
        CodiceRifiutato{"999999", "Attenzione, codice rifiuto non trovato: 999999", Modifica::Stato},
        CodiceRifiutato{"150100", "Attenzione, codice rifiuto non selezionabile: 150100", Modifica::Stato},
        CodiceRifiutato{"999999", "Attenzione, codice rifiuto non trovato: 999999", Modifica::Quantita},
        CodiceRifiutato{"150100", "Attenzione, codice rifiuto non selezionabile: 150100",
                        Modifica::Quantita}));

TEST_F(SezRifTest, AnotherCodeOverAChangedCardAsksToSaveFirst)
{
    SezRif *c = apriRif("Sa1ID=10\r\nRifID=1\r\n");
    c->chk(6)->click();
    // Cancel: the old code comes back, the focus stays, nothing is written
    m_app.boxes.answer(answer::Cancel);
    EXPECT_FALSE(riempi(c->slt(0), QStringLiteral("150110")));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(codice(c), QStringLiteral("150104"));
    EXPECT_EQ(c->idCorrente(), 1);
    EXPECT_TRUE(c->chk(6)->isChecked());
    EXPECT_FALSE(rif(1, "sfAltro").toBool());
    // Yes: the change is saved on the stored card, which keeps its code; a new card starts
    m_app.boxes.answer(answer::Yes);
    EXPECT_TRUE(digita(c->slt(0), QStringLiteral("150110")));
    EXPECT_TRUE(rif(1, "sfAltro").toBool());
    EXPECT_EQ(rif(1, "rifCod"), Value(QStringLiteral("150104")));
    EXPECT_EQ(c->idCorrente(), 0);
    EXPECT_EQ(c->codiceCorrente(), QStringLiteral("150110"));
    c->unload(1);
}

TEST_F(SezRifTest, NavigationAsksAboutChangesAndCancelStays)
{
    SezRif *c = apriRif("Sa1ID=10\r\nRifID=1\r\n");
    c->nav()->tbn(2)->Click();
    EXPECT_EQ(c->idCorrente(), 3);
    EXPECT_EQ(c->nav()->Value(), 3);
    c->chk(1)->click();
    m_app.boxes.answer(answer::Cancel);
    c->nav()->tbn(0)->Click();
    EXPECT_EQ(c->idCorrente(), 3);
    EXPECT_EQ(c->nav()->Value(), 3);
    m_app.boxes.answer(answer::No);
    c->nav()->tbn(0)->Click();
    EXPECT_EQ(c->idCorrente(), 2);
    EXPECT_EQ(c->nav()->Value(), 1);
    EXPECT_FALSE(rif(3, "sfSolidoNP").toBool());
    EXPECT_FALSE(c->slb(7)->Enabled());
    c->unload(1);
}

// Deleting: the last card of the row set shows the one before, another card the one after, the
// only card leaves a new card.
TEST_F(SezRifTest, DeletingShowsTheNextThePreviousOrANewCard)
{
    SezRif *c = apriRif("Sa1ID=10\r\nRifID=2\r\n");
    m_app.boxes.answer(answer::No);
    c->slb(9)->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino scheda RIF e relativi moduli,\rsei sicuro?"));
    EXPECT_EQ(schede(10), 3);

    m_app.boxes.answer(answer::Yes);
    c->slb(9)->Click(); // the first: the next is shown
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRif WHERE rifID = 2")), 0);
    EXPECT_EQ(c->idCorrente(), 1);
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Scheda RIF 1 di 2"));

    c->nav()->tbn(3)->Click();
    m_app.boxes.answer(answer::Yes);
    c->slb(9)->Click(); // the last: the previous is shown
    EXPECT_EQ(c->idCorrente(), 1);
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Scheda RIF 1 di 1"));

    m_app.boxes.answer(answer::Yes);
    c->slb(9)->Click(); // the only one: a new card without code
    EXPECT_EQ(schede(10), 0);
    EXPECT_EQ(c->idCorrente(), 0);
    EXPECT_TRUE(c->slt(0)->isEmpty());
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Nuova scheda RIF"));
    EXPECT_TRUE(moduliDisabilitati(c));
    EXPECT_FALSE(c->slb(9)->Enabled());
    EXPECT_TRUE(haFuoco(c->slt(0)));
    c->unload(1);
    EXPECT_EQ(vek->RifID, 0);
}

TEST_F(SezRifTest, ClosingAChangedCardAsksAndARefusedSaveKeepsItOpen)
{
    SezRif *c = apriRif("Sa1ID=10\r\nRifID=1\r\n");
    QPointer<SezRif> guard(c);
    c->chk(0)->click(); // no physical state left
    m_app.boxes.answer(answer::Yes);
    m_app.boxes.answer(answer::Ok);
    c->slb(2)->Click();
    EXPECT_EQ(m_app.boxes.boxes().at(0).text,
              QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, selezionare almeno uno \"STATO FISICO\""));
    EXPECT_TRUE(c->isLoaded());
    m_app.boxes.answer(answer::No);
    c->slb(2)->Click();
    flushEvents();
    EXPECT_FALSE(guard);
    EXPECT_TRUE(rif(1, "sfSolidoP").toBool());
    EXPECT_EQ(vek->RifID, 1);
}

// A switch of window from the menu over a changed card asks the card's question before anything
// closes: Yes saves and switches, No drops the change and switches, Cancel (or a save its checks
// refuse) keeps the card open with the change and opens nothing.
struct CambioFinestra
{
    const char *caso;
    int risposta;
    bool rifiutata; // the card has no physical state left: its save is refused
    bool cambiata;  // the switch happened
    double salvata; // the quantity stored afterwards
};

class SezRifCambioFinestra : public SezRifTest, public ::testing::WithParamInterface<CambioFinestra>
{};

TEST_P(SezRifCambioFinestra, AsksBeforeTheMenuSwitchesWindow)
{
    const CambioFinestra &k = GetParam();
    SezRif *c = apriRif("Sa1ID=10\r\nRifID=1\r\n");
    ASSERT_TRUE(c);
    QPointer<SezRif> guard(c);
    if (k.rifiutata)
        c->chk(0)->click();
    EXPECT_TRUE(digita(c->slt(2), QStringLiteral("350")));
    ASSERT_TRUE(c->slb(7)->Enabled());
    m_app.boxes.answer(k.risposta);
    if (k.rifiutata)
        m_app.boxes.answer(answer::Ok);
    frmMain->item(QStringLiteral("smINT"))->trigger();
    flushEvents();
    EXPECT_EQ(m_app.boxes.boxes().at(0).text,
              QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(m_app.boxes.boxes().at(0).style, 35);
    EXPECT_EQ(rif(1, "qtaProd").toDouble(), k.salvata);
    EXPECT_EQ(guard.isNull(), k.cambiata);
    EXPECT_EQ(finestraCorrente, k.cambiata ? 5 : 4);
    EXPECT_EQ(FormBase::find(QStringLiteral("SK_INT")) != nullptr, k.cambiata);
    if (!k.cambiata) {
        EXPECT_TRUE(c->isLoaded());
        EXPECT_TRUE(c->slb(7)->Enabled());
        EXPECT_EQ(c->slt(2)->Text(), QStringLiteral("350,000"));
        m_app.boxes.answer(answer::No);
    }
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(Risposte, SezRifCambioFinestra,
                         ::testing::Values(CambioFinestra{"Si", answer::Yes, false, true, 350},
                                           CambioFinestra{"No", answer::No, false, true, 100.5},
                                           CambioFinestra{"Annulla", answer::Cancel, false, false, 100.5},
                                           CambioFinestra{"Rifiutata", answer::Yes, true, false, 100.5}),
                         [](const ::testing::TestParamInfo<CambioFinestra> &i) {
                             return std::string(i.param.caso);
                         });

// Closing the main window asks for every changed window, the newest first, before any closes: a
// Cancel keeps the program running with every window and its change; No for each lets it end.
TEST_F(SezRifTest, ClosingTheMainWindowAsksForEachChangedWindowFirst)
{
    SezRif *c = apriRif("Sa1ID=10\r\nRifID=1\r\n");
    ASSERT_TRUE(c);
    EXPECT_TRUE(digita(c->slt(2), QStringLiteral("350")));
    c->slb(3)->Click(); // module RT below the card
    flushEvents();
    auto *modulo = dynamic_cast<CardForm *>(FormBase::loadedForms().last());
    ASSERT_TRUE(modulo);
    ASSERT_NE(modulo, c);
    modulo->setModificato();
    QPointer<QWidget> guardiaModulo(modulo->widget());
    QPointer<mainForm> principale(frmMain);

    m_app.boxes.answer(answer::No);     // the module
    m_app.boxes.answer(answer::Cancel); // the card
    frmMain->close();
    flushEvents();
    EXPECT_EQ(m_app.boxes.count(), 2);
    ASSERT_TRUE(principale);
    EXPECT_TRUE(frmMain->isVisible());
    EXPECT_TRUE(guardiaModulo);
    EXPECT_TRUE(c->isLoaded());
    EXPECT_TRUE(c->slb(7)->Enabled());
    EXPECT_EQ(rif(1, "qtaProd").toDouble(), 100.5);

    m_app.boxes.answer(answer::No);
    m_app.boxes.answer(answer::No);
    frmMain->close();
    flushEvents();
    EXPECT_EQ(m_app.boxes.count(), 4);
    EXPECT_FALSE(guardiaModulo);
    EXPECT_FALSE(principale);
}

// The reminder shown before module MG: packaging codes, electrical-equipment codes, no other.
struct Avviso
{
    const char *vek;
    const char *primaRiga; // "" when no box
};

class SezRifAvviso : public SezRifTest, public ::testing::WithParamInterface<Avviso>
{};

TEST_P(SezRifAvviso, BeforeModuleMg)
{
    SezRif *c = apriRif(GetParam().vek);
    const QString attesa = QString::fromUtf8(GetParam().primaRiga);
    if (!attesa.isEmpty())
        m_app.boxes.answer(answer::Ok);
    c->avvisoImballaggiRaee();
    if (attesa.isEmpty()) {
        EXPECT_EQ(m_app.boxes.count(), 0);
    } else {
        ASSERT_EQ(m_app.boxes.count(), 1);
        EXPECT_EQ(m_app.boxes.last().text.section(u'\r', 1, 1), attesa);
        EXPECT_EQ(m_app.boxes.last().text.section(u'\r', 0, 0), QStringLiteral("ATTENZIONE:"));
        EXPECT_EQ(m_app.boxes.last().style, mbstyle::Information);
    }
    c->unload(1);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SezRifAvviso,
    ::testing::Values(
        Avviso{"Sa1ID=10\r\nRifID=2\r\n",
               "soggetti che effettuano attività di gestione di rifiuti di imballaggio"},
        Avviso{
            "Sa1ID=10\r\nRifID=3\r\n",
            "si ricorda che i soggetti che effettuano attività di gestione dei rifiuti di apparecchiature"},
        Avviso{"Sa1ID=11\r\nRifID=6\r\n", ""}));

TEST_F(SezRifTest, TheReminderNamesTheWeeeNotice)
{
    SezRif *c = apriRif("Sa1ID=10\r\nRifID=3\r\n");
    m_app.boxes.answer(answer::Ok);
    c->avvisoImballaggiRaee();
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("ATTENZIONE:\rsi ricorda che i soggetti che effettuano attività di gestione dei "
                             "rifiuti di apparecchiature\relettriche ed elettroniche rientranti nel campo di "
                             "applicazione del D.Lgs. 151/2005\rdevono compilare la \"Comunicazione RAEE\""));
    c->unload(1);
}

} // namespace
