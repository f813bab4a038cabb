// The commands of a clerk who works with the keyboard only, key by key: the buttons that fill a field
// right after it in the Tab chain, a municipality chosen from its list with Return, the controls
// reached by Tab and their access letters, Return on a button, Esc in a dialog, Ctrl+F4 on a card,
// the menus' access letters and where the focus lands after a save, at a module's opening and after
// a list closes. Offscreen the keys are key events; on a real display (scripts/e2e-shots.sh) they
// come from the X server.
#include "Percorso.h"

#include "Anagrafiche.h"
#include "CardTestSupport.h"
#include "CardForm.h"
#include "Connetti.h"
#include "Connection.h"
#include "Controparte.h"
#include "FocusValidator.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "RT_SP.h"
#include "Registra.h"
#include "SchedaRifiuto.h"
#include "SchedeSezione.h"
#include "SezAnag.h"
#include "SezRif.h"
#include "Tastiera.h"
#include "Verifica.h"
#include "comboCom.h"
#include "dbClass.h"
#include "expForm.h"
#include "fndBar.h"
#include "hNav.h"
#include "listDic.h"
#include "mainForm.h"
#include "prnDich.h"
#include "rifTree.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

using namespace percorso;
using tastiera::fuoco;
using tastiera::fuocoSu;
using tastiera::premi;
using tastiera::premiEMuovi;
using tastiera::scrivi;

namespace {

class Comandi : public Percorso
{
protected:
    // Presses Tab until `w` has the focus, at most `volte` times; answers whether it got it.
    static bool tabFino(QWidget *w, int volte = 60)
    {
        for (int i = 0; i < volte && !haFuoco(w); ++i)
            premiEMuovi(QStringLiteral("Tab"));
        return haFuoco(w);
    }

    // Waits until a workspace window of that name is loaded; answers it.
    template <class T> static T *attendi(const char *nome)
    {
        const bool caricata =
            QTest::qWaitFor([nome]() { return FormBase::find(QString::fromLatin1(nome)) != nullptr; }, 5000);
        Q_UNUSED(caricata); // the caller tells what a window that did not come missed
        flushEvents();
        return dynamic_cast<T *>(FormBase::find(QString::fromLatin1(nome)));
    }

    // Waits until the card is enabled and shown again after a child closed.
    static void tornata(QWidget *c)
    {
        EXPECT_TRUE(QTest::qWaitFor([c]() { return c->isEnabled() && c->isVisible(); }, 3000));
        flushEvents();
    }

    // Presses the access letter of `b`.
    static void lettera(slxButton *b)
    {
        const QChar l = tastiera::letteraDi(b->Caption());
        ASSERT_FALSE(l.isNull()) << b->Caption().toStdString() << " has no access letter";
        premi(QStringLiteral("alt+") + l);
    }

    qsizetype domande() const { return m_app.boxes.boxes().size(); }

    // Waits until the dialog that just showed has the focus, so that the keys go to it.
    static void inPrimoPiano(QWidget *dialogo)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [dialogo]() {
                QWidget *f = QApplication::focusWidget();
                return f && dialogo->isAncestorOf(f);
            },
            3000))
            << "the dialog does not take the focus";
    }

    // In the waste-code tree shown: the code whose description holds `testo` found with the find bar
    // and Return, then chosen with Tab (to the tree) and Return. Answers the code chosen.
    QString scegliNellAlbero(rifTree *albero, const QString &testo)
    {
        EXPECT_TRUE(QTest::qWaitFor([albero]() { return albero->isEnabled() && albero->isVisible(); }, 3000));
        EXPECT_TRUE(tabFino(albero->fb()->slt(), 6)) << "Tab never reaches the find box of the tree";
        scrivi(testo);
        premi(QStringLiteral("Return"));
        EXPECT_TRUE(QTest::qWaitFor([albero]() { return albero->tv()->currentItem() != nullptr; }, 3000))
            << "Return in the find box found nothing";
        EXPECT_TRUE(fuocoSu(albero->fb()->slt())) << "after Return the focus is on " << fuoco().toStdString();
        premi(QStringLiteral("Tab"));
        EXPECT_TRUE(fuocoSu(albero->tv())) << "Tab from the find box goes to " << fuoco().toStdString();
        QTreeWidgetItem *n = albero->tv()->currentItem();
        const QString codice = n ? n->data(0, rifTree::kKeyRole).toString().mid(1) : QString();
        premi(QStringLiteral("Return"));
        return codice;
    }
};

// --- the buttons that fill a field ---

struct CartaNuova
{
    const char *nome;
    const char *voce;  // of the Schede menu
    const char *form;  // its form
    const char *trova; // what the find bar of the tree looks for
    const char *tabella;
};

void PrintTo(const CartaNuova &c, std::ostream *os)
{
    *os << c.nome;
}

class CodiceDallAlbero : public Comandi, public ::testing::WithParamInterface<CartaNuova>
{};

// A new card's code chosen from the waste-code tree with the keys alone: Tab goes from the empty code
// to the list and tree buttons without a word about the code, the tree opens on the button's key, its
// find box and Return choose the code, and the focus comes back to the code filled; Return there goes
// on to the physical states, and the card is saved with its access letter.
TEST_P(CodiceDallAlbero, ANewCardsCodeIsChosenFromTheTreeByKeysAlone)
{
    const CartaNuova &k = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SchedaRifiuto>(k.voce);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->idCorrente(), 0);
    attiva();
    if (!fuocoSu(c->slt(0))) {
        c->slt(0)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(fuocoSu(c->slt(0)));
    }
    const qsizetype prima = domande();
    EXPECT_TRUE(premiEMuovi(QStringLiteral("Tab")));
    EXPECT_TRUE(haFuoco(c->slb(0))) << "Tab from the code goes to " << fuoco().toStdString();
    EXPECT_TRUE(premiEMuovi(QStringLiteral("Tab")));
    ASSERT_TRUE(haFuoco(c->slb(1))) << "the second Tab from the code goes to " << fuoco().toStdString();
    EXPECT_EQ(domande(), prima) << "Tab onto the buttons that fill the code checked the empty code";
    sulloSchermo(c, QStringLiteral("nuova-") + QString::fromLatin1(k.nome) + QStringLiteral("-albero"));

    premi(QStringLiteral("space"));
    auto *albero = attendi<rifTree>("rifTree");
    ASSERT_TRUE(albero) << "the tree did not open";
    const QString codice = scegliNellAlbero(albero, QString::fromLatin1(k.trova));
    ASSERT_TRUE(QTest::qWaitFor([]() { return FormBase::find(QStringLiteral("rifTree")) == nullptr; }, 3000))
        << "Return in the tree chose nothing";
    tornata(c);
    EXPECT_EQ(c->slt(0)->Text(), codice);
    EXPECT_FALSE(c->slt(1)->Text().isEmpty());
    EXPECT_TRUE(fuocoSu(c->slt(0))) << "after the choice the focus is on " << fuoco().toStdString();
    sulloSchermo(c,
                 QStringLiteral("nuova-") + QString::fromLatin1(k.nome) + QStringLiteral("-codice-scelto"));

    // Return goes past the buttons that fill the code
    premi(QStringLiteral("Return"));
    EXPECT_TRUE(fuocoSu(c->chk(0))) << "Return in the code goes to " << fuoco().toStdString();
    premi(QStringLiteral("space"));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->chk(0)->isChecked(); }, 3000));
    // a quantity, and the card saved with its access letter
    ASSERT_TRUE(tabFino(c->slt(2), 12));
    scrivi(QStringLiteral("250"));
    ASSERT_TRUE(c->pulsanteSalva()->Enabled());
    ASSERT_NO_FATAL_FAILURE(lettera(c->pulsanteSalva()));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return !c->pulsanteSalva()->Enabled(); }, 3000)) << "not saved";
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE rifCod = '%2'")
                        .arg(QString::fromLatin1(k.tabella), codice)),
              1);
    c->unload(0);
    flushEvents();
}

INSTANTIATE_TEST_SUITE_P(
    , CodiceDallAlbero,
    ::testing::Values(CartaNuova{"RIF", "smRIF", "SezRif", "imballaggi in legno", "SezRif"},
                      CartaNuova{"INT", "smINT", "SK_INT", "imballaggi in legno", "SezInt"}),
    [](const auto &i) { return std::string(i.param.nome); });

// The navigator of a window with several records, by its keys: three cards RIF, the third one new
// with its code from the tree; Home, PgDn, End and PgUp move through them.
TEST_F(Comandi, TheNavigatorKeysMoveThroughSeveralCards)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaRIF());
    ASSERT_NO_FATAL_FAILURE(secondaSchedaRIF());
    auto *c = menu<SezRif>("smRIF");
    ASSERT_TRUE(c);
    attiva();
    // a third card: "Nuova scheda" by its letter, the code from the tree
    slxButton *nuova = c->slb(8);
    ASSERT_NO_FATAL_FAILURE(lettera(nuova));
    ASSERT_TRUE(QTest::qWaitFor([c]() { return c->idCorrente() == 0; }, 3000));
    ASSERT_TRUE(fuocoSu(c->slt(0))) << fuoco().toStdString();
    ASSERT_TRUE(tabFino(c->slb(1), 3));
    premi(QStringLiteral("Return"));
    auto *albero = attendi<rifTree>("rifTree");
    ASSERT_TRUE(albero);
    const QString codice = scegliNellAlbero(albero, QStringLiteral("imballaggi in legno"));
    ASSERT_TRUE(QTest::qWaitFor([]() { return FormBase::find(QStringLiteral("rifTree")) == nullptr; }, 3000));
    tornata(c);
    ASSERT_EQ(c->slt(0)->Text(), codice);
    premi(QStringLiteral("Return"));
    premi(QStringLiteral("space"));
    ASSERT_TRUE(QTest::qWaitFor([c]() { return c->chk(0)->isChecked(); }, 3000));
    ASSERT_TRUE(tabFino(c->slt(2), 12));
    scrivi(QStringLiteral("75"));
    ASSERT_NO_FATAL_FAILURE(lettera(c->pulsanteSalva()));
    ASSERT_TRUE(QTest::qWaitFor([c]() { return !c->pulsanteSalva()->Enabled(); }, 3000));
    ASSERT_EQ(c->nav()->Max(), 3);

    ASSERT_TRUE(tabFino(c->nav(), 40)) << "Tab never reaches the navigator";
    const struct
    {
        const char *tasto;
        int posizione;
    } passi[] = {{"Home", 1}, {"Next", 2}, {"End", 3}, {"Prior", 2}, {"Prior", 1}, {"Prior", 1}, {"End", 3}};
    for (const auto &p : passi) {
        SCOPED_TRACE(p.tasto);
        if (!haFuoco(c->nav())) {
            ASSERT_TRUE(tabFino(c->nav(), 40));
        }
        premi(QString::fromLatin1(p.tasto));
        const QString atteso = QStringLiteral("Scheda RIF %1 di 3").arg(p.posizione);
        EXPECT_TRUE(QTest::qWaitFor([c, atteso]() { return c->nav()->slNav()->Caption() == atteso; }, 3000))
            << c->nav()->slNav()->Caption().toStdString();
    }
    EXPECT_EQ(c->slt(0)->Text(), codice);
    sulloSchermo(c, QStringLiteral("rif-tre-schede-da-tastiera"));
    c->unload(0);
    flushEvents();
}

// --- the municipality picker ---

// "ALBA" and Return open the list of the municipalities that begin with it; Return in the open list
// chooses ALBA and moves on to the street, where the next text goes.
TEST_F(Comandi, ReturnInTheOpenListOfMunicipalitiesChoosesAndMovesOn)
{
    // offscreen the focus comes back from a closed list only once the window is activated again
    // (the controls' tests cover the key there)
    if (!schermoReale())
        GTEST_SKIP() << "needs a real X display (scripts/e2e-shots.sh)";
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaRIF());
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);
    auto *m = apriFiglio<RT_SP>(c->slb(3));
    ASSERT_TRUE(m);
    attiva();
    // a new counterpart, its tax code first
    m->slt(Controparte::CodFisc)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(m->slt(Controparte::CodFisc)));
    scrivi(partitaIva("0244444444"));
    comboCom *comune = m->cmbCom();
    comune->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(comune));
    scrivi(QStringLiteral("ALBA"));
    premi(QStringLiteral("Return"));
    QAbstractItemView *lista = comune->innerList()->view();
    ASSERT_TRUE(QTest::qWaitFor([lista]() { return lista->isVisible(); }, 3000)) << "the list did not open";
    sulloSchermo(m, QStringLiteral("rt-comuni-alba"));
    premi(QStringLiteral("Return"));
    EXPECT_TRUE(QTest::qWaitFor([lista]() { return !lista->isVisible(); }, 3000));
    EXPECT_TRUE(fuocoSu(m->slt(Controparte::Via)))
        << "after the choice the focus is on " << fuoco().toStdString();
    scrivi(QStringLiteral("VIA ALBA"));
    flushEvents();
    EXPECT_EQ(comune->Text().toStdString(), "ALBA");
    EXPECT_EQ(m->slt(Controparte::Via)->Text().toStdString(), "VIA ALBA");
    m_app.boxes.answer(answer::No);
    m->unload(0);
    flushEvents();
}

// --- controls out of reach ---

// In a new declaration, "Copia informazioni Unità locale" is a Tab stop before the registered
// office's municipality, and its access letter copies the local unit's address there.
TEST_F(Comandi, TheCopyOfTheLocalUnitIsReachedByTabAndByItsAccessLetter)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SezAnag>("sms0");
    ASSERT_TRUE(c);
    c->tbb(0)->Click(); // "Nuova dic."
    flushEvents();
    ASSERT_TRUE(c->labCopy()->isVisibleTo(c));
    attiva();
    EXPECT_TRUE(digita(c->slt(SezAnag::CodFisc), partitaIva("0299999999")));
    EXPECT_TRUE(digita(c->slt(SezAnag::RagSoc), QStringLiteral("nuova ditta srl")));
    EXPECT_TRUE(scegliNome(c->cmbCom(0), c->cmbCom(0)->innerList()->lineEdit(), QStringLiteral("Pescara")));
    EXPECT_TRUE(digita(c->slt(SezAnag::Via), QStringLiteral("via roma")));
    EXPECT_TRUE(digita(c->slt(SezAnag::Civico), QStringLiteral("12")));
    auto *link = static_cast<QWidget *>(c->labCopy());
    // the link stands in the Tab chain between the months and the registered office
    c->slt(SezAnag::Mesi)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(c->slt(SezAnag::Mesi))) << fuoco().toStdString();
    EXPECT_TRUE(premiEMuovi(QStringLiteral("Tab")));
    EXPECT_TRUE(haFuoco(link)) << "Tab from the months goes to " << fuoco().toStdString();
    QTest::qWait(150);
    sulloSchermo(c, QStringLiteral("sa1-copia-con-fuoco"));
    auto *b = qobject_cast<slxButton *>(link);
    ASSERT_TRUE(b) << "the link is no button";
    ASSERT_NO_FATAL_FAILURE(lettera(b));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->cmbCom(1)->Value() == c->cmbCom(0)->Value(); }, 3000));
    EXPECT_EQ(c->slt(SezAnag::SlVia)->Text(), c->slt(SezAnag::Via)->Text());
    EXPECT_EQ(c->slt(SezAnag::SlCivico)->Text(), c->slt(SezAnag::Civico)->Text());
    m_app.boxes.answer(answer::No);
    c->unload(0);
    flushEvents();
}

// The links "Seleziona tutte" and "Deseleziona tutte" of the print dialog show a frame while they
// have the focus; Return presses them; Esc closes the dialog.
TEST_F(Comandi, ThePrintDialogsLinksShowTheFocusAndEscClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    bool chiusa = false;
    m_driver.on(QStringLiteral("prnDich"), [&](QWidget *w) {
        auto *d = static_cast<prnDich *>(w);
        QPointer<prnDich> guardia(d);
        inPrimoPiano(d);
        for (int i : {int(prnDich::SelezionaTutte), int(prnDich::DeselezionaTutte)}) {
            slxButton *b = d->slb(i);
            ASSERT_TRUE(tabFino(b, 20)) << b->Caption().toStdString() << " is not reached by Tab";
            const QImage conFuoco = b->grab().toImage();
            sulloSchermo(d, QStringLiteral("stampa-") + QString::number(i));
            premi(QStringLiteral("Return"));
            const bool tutte = i == prnDich::SelezionaTutte;
            EXPECT_TRUE(QTest::qWaitFor([d, tutte]() { return d->chk(0)->isChecked() == tutte; }, 3000))
                << "Return did not press " << b->Caption().toStdString();
            EXPECT_TRUE(premiEMuovi(QStringLiteral("Tab")));
            EXPECT_GT(tastiera::cambioDelBordo(b, conFuoco), 0.5)
                << b->Caption().toStdString() << " shows no focus frame";
        }
        premi(QStringLiteral("Escape"));
        chiusa = QTest::qWaitFor([guardia]() { return !guardia || !guardia->isVisible(); }, 3000);
        if (guardia && guardia->isVisible())
            guardia->unload(1);
    });
    frmMain->item(QStringLiteral("smp0"))->trigger();
    flushEvents();
    EXPECT_TRUE(chiusa) << "Esc did not close the print dialog";
}

// --- keys that act ---

// Return on a focused button presses it: "Annulla" of "Collega archivi", "Chiudi" of a card.
TEST_F(Comandi, ReturnOnAFocusedButtonPressesIt)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    bool chiusa = false;
    m_driver.on(QStringLiteral("Connetti"), [&](QWidget *w) {
        auto *d = static_cast<Connetti *>(w);
        QPointer<Connetti> guardia(d);
        inPrimoPiano(d);
        ASSERT_TRUE(tabFino(d->slb(Connetti::Annulla), 10));
        premi(QStringLiteral("Return"));
        chiusa = QTest::qWaitFor([guardia]() { return !guardia || !guardia->isVisible(); }, 3000);
        if (guardia && guardia->isVisible())
            guardia->unload(1);
    });
    frmMain->item(QStringLiteral("smu21"))->trigger();
    flushEvents();
    EXPECT_TRUE(chiusa) << "Return on \"Annulla\" did nothing";

    auto *c = menu<SezRif>("smRIF");
    ASSERT_TRUE(c);
    QPointer<SezRif> carta(c);
    attiva();
    c->slb(2)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(c->slb(2)));
    premi(QStringLiteral("Return"));
    EXPECT_TRUE(QTest::qWaitFor([carta]() { return !carta || !carta->isLoaded(); }, 3000))
        << "Return on \"Chiudi\" did nothing";
    if (carta && carta->isLoaded())
        carta->unload(0);
    flushEvents();
}

// Esc is a dialog's Cancel: it closes "Registrazione dati utente" (asking first when a field was
// changed), "Verifica dati inseriti", "Stampa dichiarazione" and the export dialog.
struct DialogoConEsc
{
    const char *nome;
    const char *voce;
    const char *form;
    std::function<void(QWidget *)> cambia; // a change made first, or nothing
    const char *domanda;                   // the question Esc asks then
};

void PrintTo(const DialogoConEsc &d, std::ostream *os)
{
    *os << d.nome;
}

class EscNelDialogo : public Comandi, public ::testing::WithParamInterface<DialogoConEsc>
{};

TEST_P(EscNelDialogo, EscClosesTheDialogAskingWhereEditsArePending)
{
    const DialogoConEsc &k = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    bool chiuso = false;
    m_driver.on(QString::fromLatin1(k.form), [&](QWidget *w) {
        QPointer<QWidget> guardia(w);
        inPrimoPiano(w);
        if (k.cambia) {
            k.cambia(w);
            m_app.boxes.answer(answer::No);
        }
        premi(QStringLiteral("Escape"));
        chiuso = QTest::qWaitFor([guardia]() { return !guardia || !guardia->isVisible(); }, 3000);
        if (guardia && guardia->isVisible())
            dynamic_cast<FormBase *>(guardia.data())->unload(1);
    });
    const qsizetype prima = domande();
    frmMain->item(QString::fromLatin1(k.voce))->trigger();
    flushEvents();
    EXPECT_TRUE(chiuso) << "Esc did not close " << k.form;
    if (k.domanda) {
        ASSERT_EQ(domande(), prima + 1);
        EXPECT_EQ(m_app.boxes.boxes().last().text.toStdString(), k.domanda);
    } else {
        EXPECT_EQ(domande(), prima);
    }
}

INSTANTIATE_TEST_SUITE_P(, EscNelDialogo,
                         ::testing::Values(DialogoConEsc{"registra", "smu20", "Registra", {}, nullptr},
                                           DialogoConEsc{
                                               "registra_cambiata", "smu20", "Registra",
                                               [](QWidget *w) {
                                                   auto *d = static_cast<Registra *>(w);
                                                   d->slt(Registra::Email)->setFocus(Qt::TabFocusReason);
                                                   ASSERT_TRUE(fuocoSu(d->slt(Registra::Email)));
                                                   scrivi(QStringLiteral("x@y.it"));
                                                   premi(QStringLiteral("Tab"));
                                               },
                                               "Attenzione dati cambiati, vuoi salvarli?"},
                                           DialogoConEsc{"verifica", "smu0", "Verifica", {}, nullptr},
                                           DialogoConEsc{"stampa", "smp0", "prnDich", {}, nullptr},
                                           DialogoConEsc{"esporta", "sme2", "expForm", {}, nullptr}),
                         [](const auto &i) { return std::string(i.param.nome); });

// The checks, the export and the print dialogs: every command button, option and check box that
// shows together has an access letter of its own (on each step of the export).
struct DialogoConLettere
{
    const char *nome;
    const char *voce;
    const char *form;
    std::function<QList<QWidget *>(QWidget *)> gruppi; // the parts shown together
};

void PrintTo(const DialogoConLettere &d, std::ostream *os)
{
    *os << d.nome;
}

class LettereNelDialogo : public Comandi, public ::testing::WithParamInterface<DialogoConLettere>
{};

TEST_P(LettereNelDialogo, EveryCommandOptionAndBoxHasALetterOfItsOwn)
{
    const DialogoConLettere &k = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    bool visto = false;
    m_driver.on(QString::fromLatin1(k.form), [&](QWidget *w) {
        visto = true;
        sulloSchermo(w, QStringLiteral("lettere-") + QString::fromLatin1(k.nome));
        for (QWidget *gruppo : k.gruppi(w)) {
            QHash<QChar, QString> prese;
            QList<QPair<QString, QWidget *>> controlli;
            for (slxButton *b : gruppo->findChildren<slxButton *>())
                if (b->isVisibleTo(gruppo) && !b->Caption().isEmpty())
                    controlli << qMakePair(b->Caption(), static_cast<QWidget *>(b));
            for (QAbstractButton *b : gruppo->findChildren<QAbstractButton *>())
                if (b->isVisibleTo(gruppo) &&
                    (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)))
                    controlli << qMakePair(b->text(), static_cast<QWidget *>(b));
            EXPECT_FALSE(controlli.isEmpty());
            for (const auto &[testo, controllo] : std::as_const(controlli)) {
                const QChar l = tastiera::letteraDi(testo);
                EXPECT_FALSE(l.isNull()) << testo.toStdString() << " has no access letter";
                if (l.isNull())
                    continue;
                EXPECT_FALSE(prese.contains(l))
                    << testo.toStdString() << " and " << prese.value(l).toStdString()
                    << " have the same access letter";
                prese.insert(l, testo);
            }
        }
        dynamic_cast<FormBase *>(w)->unload(1);
    });
    frmMain->item(QString::fromLatin1(k.voce))->trigger();
    flushEvents();
    EXPECT_TRUE(visto);
}

INSTANTIATE_TEST_SUITE_P(
    , LettereNelDialogo,
    ::testing::Values(
        DialogoConLettere{"verifica", "smu0", "Verifica", [](QWidget *w) { return QList<QWidget *>{w}; }},
        DialogoConLettere{
            "esporta", "sme2", "expForm",
            [](QWidget *w) {
                auto *f = static_cast<expForm *>(w);
                return QList<QWidget *>{f->slFrame(0)->parentWidget(), f->slFrame(1)->parentWidget()};
            }},
        DialogoConLettere{"stampa", "smp0", "prnDich", [](QWidget *w) { return QList<QWidget *>{w}; }}),
    [](const auto &i) { return std::string(i.param.nome); });

// An access letter acts before the key that follows it, also typed ahead of it: in the print dialog
// "Deseleziona tutte", "Sezione anagrafica" and "Stampa" typed in one go print that section alone
// (the box is ticked when "Stampa" reads it), with no message.
TEST_F(Comandi, AccessLettersTypedAheadInThePrintDialogActInTurn)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    const qsizetype stampe = m_pdf.size();
    const qsizetype avvisi = domande();
    m_driver.on(QStringLiteral("prnDich"), [&](QWidget *w) {
        auto *d = static_cast<prnDich *>(w);
        QPointer<prnDich> guardia(d);
        inPrimoPiano(d);
        QStringList tasti;
        for (const QString &c :
             {d->slb(prnDich::DeselezionaTutte)->Caption(), d->chk(prnDich::SezioneAnagrafica)->text(),
              d->slb(prnDich::Stampa)->Caption()})
            tasti << QStringLiteral("alt+") + tastiera::letteraDi(c);
        if (schermoReale()) {
            xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + tasti);
        } else {
            for (const QString &t : std::as_const(tasti))
                premi(t);
        }
        EXPECT_TRUE(QTest::qWaitFor([&]() { return m_pdf.size() > stampe || domande() > avvisi; }, 30000));
        if (guardia)
            guardia->unload(1);
    });
    frmMain->item(QStringLiteral("smp0"))->trigger();
    flushEvents();
    EXPECT_EQ(domande(), avvisi) << m_app.boxes.boxes().last().text.toStdString();
    EXPECT_EQ(m_pdf.size(), stampe + 1);
    EXPECT_EQ(prnDich::selezione(), QStringLiteral("10000000000"));
}

// The list of declarations opens on its find box with the declaration asked for selected: Return
// there, with nothing typed, chooses it; with a text typed, Return searches and the list stays.
TEST_F(Comandi, ReturnInTheEmptyFindBoxOfTheListOfDeclarationsChoosesTheRowShown)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    bool rimasta = false;
    m_driver.on(QStringLiteral("listDic"), [&](QWidget *w) {
        auto *l = static_cast<listDic *>(w);
        QPointer<listDic> guardia(l);
        inPrimoPiano(l);
        EXPECT_TRUE(fuocoSu(l->fb()->slt())) << fuoco().toStdString();
        EXPECT_TRUE(l->fb()->slt()->Text().isEmpty());
        premi(QStringLiteral("Return"));
        EXPECT_TRUE(QTest::qWaitFor([guardia]() { return !guardia || !guardia->isVisible(); }, 3000))
            << "Return chose nothing";
        if (guardia && guardia->isVisible())
            guardia->unload(1);
    });
    m_driver.on(QStringLiteral("listDic"), [&](QWidget *w) {
        auto *l = static_cast<listDic *>(w);
        QPointer<listDic> guardia(l);
        inPrimoPiano(l);
        EXPECT_TRUE(fuocoSu(l->fb()->slt())) << fuoco().toStdString();
        scrivi(QStringLiteral("RICICLA"));
        premi(QStringLiteral("Return"));
        QTest::qWait(300);
        rimasta = guardia && guardia->isVisible();
        EXPECT_TRUE(l->fb()->slt()->hasFocus());
        l->fb()->setText(QString()); // the list keeps its text for the next showing
        premi(QStringLiteral("Escape"));
        EXPECT_TRUE(QTest::qWaitFor([guardia]() { return !guardia || !guardia->isVisible(); }, 3000));
        if (guardia && guardia->isVisible())
            guardia->unload(1);
    });
    QString scelta = QStringLiteral("?");
    m_driver.on(QStringLiteral("expForm"), [&](QWidget *w) {
        auto *f = static_cast<expForm *>(w);
        QPointer<expForm> guardia(f);
        inPrimoPiano(f);
        for (int volta = 0; volta < 2; ++volta) {
            premi(QStringLiteral("alt+") + tastiera::letteraDi(f->slb(expForm::Lista)->Caption()));
            flushEvents();
            // the dialog takes the keys again, as the desktop makes it active
            if (!fuocoSu(f, 1000))
                QApplication::setActiveWindow(f);
            EXPECT_TRUE(fuocoSu(f)) << fuoco().toStdString();
            if (volta == 0)
                scelta = f->slt(expForm::Dichiarazione)->Text();
        }
        if (guardia)
            guardia->unload(1);
    });
    frmMain->item(QStringLiteral("sme2"))->trigger();
    flushEvents();
    EXPECT_EQ(scelta, kRagSoc);
    EXPECT_TRUE(rimasta) << "Return with a text typed chose the row";
}

// Ctrl+F4 closes a card or a module as its close box does: with the closing question when it was
// changed (Cancel keeps it, No closes it).
TEST_F(Comandi, CtrlF4ClosesACardOrAModuleWithItsQuestion)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaRIF());
    ASSERT_NO_FATAL_FAILURE(moduloRT());
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);
    auto *m = apriFiglio<RT_SP>(c->slb(3));
    ASSERT_TRUE(m && m->idModulo > 0);
    QPointer<RT_SP> modulo(m);
    attiva();
    m->slt(Controparte::Via)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(m->slt(Controparte::Via)));
    premi(QStringLiteral("End"));
    scrivi(QStringLiteral(" BIS"));
    const qsizetype prima = domande();
    m_app.boxes.answer(answer::Cancel);
    premi(QStringLiteral("ctrl+F4"));
    flushEvents();
    ASSERT_EQ(domande(), prima + 1) << "Ctrl+F4 asked nothing on the changed module";
    EXPECT_EQ(m_app.boxes.boxes().last().text, CardForm::domandaChiusura());
    ASSERT_TRUE(modulo && modulo->isLoaded()) << "Cancel did not keep the module";
    m_app.boxes.answer(answer::No);
    premi(QStringLiteral("ctrl+F4"));
    EXPECT_TRUE(QTest::qWaitFor([modulo]() { return !modulo || !modulo->isLoaded(); }, 3000));
    tornata(c);

    // the card, unchanged, goes without a word
    QPointer<SezRif> carta(c);
    c->slt(0)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(c->slt(0)));
    const qsizetype poi = domande();
    premi(QStringLiteral("ctrl+F4"));
    EXPECT_TRUE(QTest::qWaitFor([carta]() { return !carta || !carta->isLoaded(); }, 3000))
        << "Ctrl+F4 did not close the card";
    EXPECT_EQ(domande(), poi);
    flushEvents();
}

// Every item shown of every menu has an access letter, no two of one menu the same; the developer
// menu, hidden outside development mode, takes none (it would take its Alt key from the windows).
// Alt+P and E open the list of declarations.
TEST_F(Comandi, EveryMenuItemHasAnAccessLetterOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    std::function<void(const QString &, const QList<QAction *> &)> controlla =
        [&](const QString &dove, const QList<QAction *> &voci) {
            QHash<QChar, QString> prese;
            for (QAction *a : voci) {
                if (a->isSeparator() || !a->isVisible())
                    continue;
                const QChar l = tastiera::letteraDi(a->text());
                EXPECT_FALSE(l.isNull())
                    << dove.toStdString() << ": \"" << a->text().toStdString() << "\" has no access letter";
                if (!l.isNull() && prese.contains(l))
                    ADD_FAILURE() << dove.toStdString() << ": \"" << a->text().toStdString() << "\" and \""
                                  << prese.value(l).toStdString() << "\" share the letter "
                                  << QString(l).toStdString();
                prese.insert(l, a->text());
                if (a->menu())
                    controlla(dove + QStringLiteral(" > ") + a->text(), a->menu()->actions());
            }
        };
    controlla(QStringLiteral("menu bar"), frmMain->menuBar()->actions());
    QAction *sviluppo = frmMain->item(QStringLiteral("mmSviluppo"));
    ASSERT_TRUE(sviluppo);
    EXPECT_FALSE(sviluppo->isVisible());
    EXPECT_TRUE(tastiera::letteraDi(sviluppo->text()).isNull())
        << "the hidden menu takes " << sviluppo->text().toStdString();

    bool aperta = false;
    m_driver.on(QStringLiteral("prnList"), [&](QWidget *w) {
        aperta = true;
        dynamic_cast<FormBase *>(w)->unload(1);
    });
    attiva();
    premi(QStringLiteral("alt+p"));
    QMenu *stampe = nullptr;
    for (QAction *a : frmMain->menuBar()->actions())
        if (a->menu() && a->menu()->actions().contains(frmMain->item(QStringLiteral("smp10"))))
            stampe = a->menu();
    ASSERT_TRUE(stampe);
    ASSERT_TRUE(QTest::qWaitFor([stampe]() { return stampe->isVisible(); }, 3000)) << "Alt+P opened nothing";
    premi(QStringLiteral("e"));
    EXPECT_TRUE(QTest::qWaitFor([&]() { return aperta; }, 5000)) << "E in the menu Stampe opened nothing";
    if (stampe->isVisible())
        stampe->close();
    flushEvents();
}

// --- where the focus lands ---

// After "Salva scheda" of a section card, the focus is on the card's first field (or the field the card
// names for after a save), not on "Chiudi".
struct CartaSezione
{
    const char *nome;
    const char *voce;
    std::function<void(Percorso *)> entra; // the walk's step that enters the card
};

void PrintTo(const CartaSezione &c, std::ostream *os)
{
    *os << c.nome;
}

class SalvataggioSezione : public Comandi, public ::testing::WithParamInterface<CartaSezione>
{
public:
    void entraTRA() { schedaTRA(); }
    void entraAUT() { schedaAUT(); }
};

TEST_P(SalvataggioSezione, SaveLeavesTheFocusOnTheCardsFirstField)
{
    const CartaSezione &k = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(k.entra(this));
    SchedaSezione *c = schedaAperta();
    if (!c)
        c = menu<SchedaSezione>(k.voce);
    ASSERT_TRUE(c);
    attiva();
    // a quantity changed and saved with the keyboard
    slxText *box = nullptr;
    for (slxText *t : c->findChildren<slxText *>())
        if (t->isVisible() && t->isEnabled() && !t->Locked() && !t->Field().isEmpty() &&
            t->tipo() == TipoCampo::Decimale) {
            box = t;
            break;
        }
    ASSERT_TRUE(box);
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(box));
    premi(QStringLiteral("ctrl+a"));
    scrivi(QStringLiteral("7"));
    premi(QStringLiteral("Tab"));
    ASSERT_TRUE(QTest::qWaitFor([c]() { return c->pulsanteSalva()->Enabled(); }, 3000));
    c->pulsanteSalva()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(c->pulsanteSalva()));
    premi(QStringLiteral("space"));
    ASSERT_TRUE(QTest::qWaitFor([c]() { return !c->pulsanteSalva()->Enabled(); }, 3000)) << "not saved";
    flushEvents();
    // the card's first field, or the one it names when its first one switches what it shows (the
    // category picker of the equipment cards)
    QWidget *primo = c->campoDopoSalvataggio();
    ASSERT_TRUE(primo);
    EXPECT_TRUE(fuocoSu(primo)) << "after the save the focus is on " << fuoco().toStdString();
    sulloSchermo(c, QStringLiteral("salvata-") + QString::fromLatin1(k.nome));
    c->unload(0);
    flushEvents();
}

INSTANTIATE_TEST_SUITE_P(
    , SalvataggioSezione,
    ::testing::Values(CartaSezione{"TRA_RAEE", "smTRA",
                                   [](Percorso *p) { static_cast<SalvataggioSezione *>(p)->entraTRA(); }},
                      CartaSezione{"AUT", "smAUT",
                                   [](Percorso *p) { static_cast<SalvataggioSezione *>(p)->entraAUT(); }}),
    [](const auto &i) { return std::string(i.param.nome); });

// Module RT opens on its first field, the counterpart's tax code, whether it shows a new module or
// a stored one: not on an option of the origin, which a Space would switch.
TEST_F(Comandi, ModuleRTOpensOnItsFirstField)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaRIF());
    for (bool salvato : {false, true}) {
        SCOPED_TRACE(salvato ? "stored module" : "new module");
        if (salvato) {
            ASSERT_NO_FATAL_FAILURE(moduloRT());
        }
        auto *c = aperta<SezRif>("SezRif");
        ASSERT_TRUE(c);
        c->slb(3)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(fuocoSu(c->slb(3)));
        premi(QStringLiteral("space"));
        auto *m = attendi<RT_SP>("RT_SP");
        ASSERT_TRUE(m);
        EXPECT_EQ(m->idModulo > 0, salvato);
        EXPECT_TRUE(fuocoSu(m->slt(Controparte::CodFisc))) << "the module opens on " << fuoco().toStdString();
        sulloSchermo(m, QStringLiteral("rt-aperto-") +
                            (salvato ? QStringLiteral("salvato") : QStringLiteral("nuovo")));
        m->pulsanteChiudi()->Click();
        flushEvents();
        tornata(c);
    }
}

// After the waste-code tree or the firm registry closes, the focus is on the field filled when a
// choice was made, and back on the button that opened it when none was: on card RIF, in module RT
// and on card SA1 alike.
struct DopoLista
{
    const char *nome;
    bool sceglie; // a choice, or Esc
};

void PrintTo(const DopoLista &d, std::ostream *os)
{
    *os << d.nome;
}

class FuocoDopoLista : public Comandi, public ::testing::WithParamInterface<DopoLista>
{};

TEST_P(FuocoDopoLista, TheFocusGoesToTheFieldFilledOrBackToTheButton)
{
    const bool sceglie = GetParam().sceglie;
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaRIF());
    ASSERT_NO_FATAL_FAILURE(moduloRT());
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);
    // the registry, opened with its button from the firm's code, chosen with Return or left with Esc
    const auto rubrica = [this, sceglie](QWidget *w) {
        auto *a = static_cast<Anagrafiche *>(w);
        QPointer<Anagrafiche> guardia(a);
        inPrimoPiano(a);
        if (sceglie) {
            EXPECT_TRUE(tabFino(a->lv(), 6)) << "Tab never reaches the registry's list";
            premi(QStringLiteral("Return"));
        } else {
            premi(QStringLiteral("Escape"));
        }
        EXPECT_TRUE(QTest::qWaitFor([guardia]() { return !guardia || !guardia->isVisible(); }, 3000));
        if (guardia && guardia->isVisible())
            guardia->unload(1);
    };
    const auto premiEAttendi = [this](slxButton *b) {
        attiva();
        b->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(fuocoSu(b));
        premi(QStringLiteral("space"));
        ASSERT_TRUE(QTest::qWaitFor([&]() { return !m_driver.pending(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, 3000));
        attiva();
        flushEvents();
    };

    // module RT
    auto *m = apriFiglio<RT_SP>(c->slb(3));
    ASSERT_TRUE(m && m->idModulo > 0);
    m_driver.on(QStringLiteral("Anagrafiche"), rubrica);
    ASSERT_NO_FATAL_FAILURE(premiEAttendi(m->slb(RT_SP::Rubrica)));
    QWidget *atteso = sceglie ? static_cast<QWidget *>(m->slt(Controparte::CodFisc)) : m->slb(RT_SP::Rubrica);
    EXPECT_TRUE(fuocoSu(atteso)) << "RT: after the registry the focus is on " << fuoco().toStdString();
    m_app.boxes.answer(answer::No);
    m->pulsanteChiudi()->Click();
    flushEvents();
    m_app.boxes.clear();
    tornata(c);

    // the tree of card RIF
    attiva();
    c->slb(1)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(c->slb(1)));
    premi(QStringLiteral("space"));
    auto *albero = attendi<rifTree>("rifTree");
    ASSERT_TRUE(albero);
    if (sceglie) {
        scegliNellAlbero(albero, QStringLiteral("imballaggi in legno"));
    } else {
        ASSERT_TRUE(QTest::qWaitFor([albero]() { return albero->isEnabled() && albero->isVisible(); }, 3000));
        premi(QStringLiteral("Escape"));
    }
    ASSERT_TRUE(QTest::qWaitFor([]() { return FormBase::find(QStringLiteral("rifTree")) == nullptr; }, 3000));
    tornata(c);
    atteso = sceglie ? static_cast<QWidget *>(c->slt(0)) : c->slb(1);
    EXPECT_TRUE(fuocoSu(atteso)) << "RIF: after the tree the focus is on " << fuoco().toStdString();
    m_app.boxes.answer(answer::No);
    c->unload(0);
    flushEvents();
    m_app.boxes.clear();

    // card SA1
    auto *s = menu<SezAnag>("sms0");
    ASSERT_TRUE(s);
    m_driver.on(QStringLiteral("Anagrafiche"), rubrica);
    m_app.boxes.answer(answer::No);
    ASSERT_NO_FATAL_FAILURE(premiEAttendi(s->tbb(7)));
    atteso = sceglie ? static_cast<QWidget *>(s->slt(SezAnag::CodFisc)) : s->tbb(7);
    EXPECT_TRUE(fuocoSu(atteso)) << "SA1: after the registry the focus is on " << fuoco().toStdString();
    m_app.boxes.answer(answer::No);
    s->unload(0);
    flushEvents();
    m_app.boxes.clear();
}

INSTANTIATE_TEST_SUITE_P(, FuocoDopoLista,
                         ::testing::Values(DopoLista{"scelta", true}, DopoLista{"esc", false}),
                         [](const auto &i) { return std::string(i.param.nome); });

// "Trova" of a list shows the row found whole, above the list's horizontal scroll bar, also the row
// that the list's bottom edge cuts before the search: the firm registry of fifty firms.
class RigaTrovata : public Comandi
{
protected:
    struct Esito
    {
        QString cercata, trovata;
        QRect riga, vista;
        bool barra = false;
    };

    // Finds with the find box of `fb` the row of `lv` that the list's bottom edge cuts (by the text of
    // its column `colonna`), with the keys; answers where the row found then lies.
    static Esito cercaTagliata(QTreeWidget *lv, fndBar *fb, int colonna)
    {
        Esito e;
        QTest::qWait(200);
        for (int i = 0; i < lv->topLevelItemCount() && e.cercata.isEmpty(); ++i) {
            const QRect r = lv->visualItemRect(lv->topLevelItem(i));
            if (r.top() < lv->viewport()->height() && r.bottom() >= lv->viewport()->height())
                e.cercata = lv->topLevelItem(i)->text(colonna);
        }
        EXPECT_FALSE(e.cercata.isEmpty()) << "no row is cut by the list's bottom edge";
        EXPECT_TRUE(tabFino(fb->slt(), 8)) << "Tab never reaches the find box";
        premi(QStringLiteral("ctrl+a"));
        scrivi(e.cercata);
        premi(QStringLiteral("Return"));
        EXPECT_TRUE(QTest::qWaitFor([lv]() { return lv->currentItem() != nullptr; }, 3000))
            << "Return in the find box found nothing";
        EXPECT_TRUE(fuocoSu(fb->slt())) << "after Return the focus is on " << fuoco().toStdString();
        flushEvents();
        QTest::qWait(200);
        if (QTreeWidgetItem *r = lv->currentItem()) {
            e.trovata = r->text(colonna);
            e.riga = lv->visualItemRect(r);
        }
        e.vista = lv->viewport()->rect();
        e.barra = lv->horizontalScrollBar()->isVisible();
        return e;
    }

    static void verifica(const Esito &e)
    {
        EXPECT_EQ(e.trovata.toStdString(), e.cercata.toStdString());
        EXPECT_TRUE(e.barra) << "the list shows no horizontal scroll bar";
        EXPECT_TRUE(e.riga.top() >= e.vista.top() && e.riga.bottom() <= e.vista.bottom())
            << "the row found lies at " << e.riga.top() << ".." << e.riga.bottom() << ", the list shows "
            << e.vista.top() << ".." << e.vista.bottom();
    }
};

TEST_F(RigaTrovata, InTheFirmRegistry)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    for (int i = 0; i < 50; ++i)
        db->vekCnn.execute(
            QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via, Civico) "
                           "VALUES ('%1', 'TRASPORTI E RECUPERI DELLA VALLE DEL PESCARA %2 SRL', 68, "
                           "28, 'VIA DELLE INDUSTRIE DEL NUCLEO', '%2')")
                .arg(partitaIva(QString::number(2400000000LL + i).toLatin1().constData()))
                .arg(i, 2, 10, QLatin1Char('0')));
    auto *s = menu<SezAnag>("sms0");
    ASSERT_TRUE(s);
    Esito e;
    m_driver.on(QStringLiteral("Anagrafiche"), [&](QWidget *w) {
        auto *a = static_cast<Anagrafiche *>(w);
        QPointer<Anagrafiche> guardia(a);
        inPrimoPiano(a);
        e = cercaTagliata(a->lv(), a->fb(), 1);
        sulloSchermo(a, QStringLiteral("anagrafiche-trova"));
        premi(QStringLiteral("Escape"));
        EXPECT_TRUE(QTest::qWaitFor([guardia]() { return !guardia || !guardia->isVisible(); }, 3000));
        if (guardia && guardia->isVisible())
            guardia->unload(1);
    });
    attiva();
    s->tbb(7)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(s->tbb(7)));
    premi(QStringLiteral("space"));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !m_driver.pending(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, 3000));
    verifica(e);
    attiva();
    s->unload(0);
    flushEvents();
}

} // namespace
