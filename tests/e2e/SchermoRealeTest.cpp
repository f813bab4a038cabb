// What only a real X display with a window manager shows (scripts/e2e-shots.sh runs these on a
// virtual one): the screen's own pixels of a card after the windows it opens close, the about box
// opened and closed by mouse and keyboard, a click that follows a question, the question on a
// changed card when another is chosen from the menu, the word on a print that the desktop could not
// open, text typed into a box that survives a list opened beside it, the word of a grid that refuses
// input, a value typed back after the message that refused it. The input is the X server's
// (xdotool), not events sent to the widgets. Offscreen these tests are skipped.
#include "Percorso.h"
#include "KeyQueue.h"
#include "ClickOrder.h"
#include "RispostaVera.h"

#include "ApritoreFinto.h"
#include "CardTestSupport.h"
#include "DR_Sezione.h"
#include "Anagrafiche.h"
#include "CardForm.h"
#include "GridTable.h"
#include "Globals.h"
#include "MG_SP.h"
#include "MessageBoxes.h"
#include "ModuloRT.h"
#include "NullValues.h"
#include "RT_SP.h"
#include "RE_SP.h"
#include "SK_INT.h"
#include "SA_AUT.h"
#include "SA_MAT.h"
#include "SchedaRaee.h"
#include "SchedaVfu.h"
#include "SchedeSezione.h"
#include "SezImb.h"
#include "SezAnag.h"
#include "SezRif.h"
#include "SystemServices.h"
#include "Tastiera.h"
#include "UO_UD.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "expForm.h"
#include "fndBar.h"
#include "hNav.h"
#include "listDic.h"
#include "listRif.h"
#include "mainForm.h"
#include "pickList.h"
#include "rifTree.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"
#include "tbButton.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <xcb/xcb.h>
#include <signal.h>
#include <functional>

using namespace percorso;
using tastiera::premi;

namespace {

class SchermoReale : public Percorso
{
protected:
    void SetUp() override
    {
        Percorso::SetUp();
        if (!schermoReale())
            GTEST_SKIP() << "needs a real X display (scripts/e2e-shots.sh)";
    }

    // Waits until the card handed back by a child is enabled again.
    static void tornata(CardForm *c)
    {
        EXPECT_TRUE(QTest::qWaitFor([c]() { return c->isEnabled() && c->isVisible(); }, 3000));
    }

    // The program started, card SA1 entered and saved, and opened again from the menu.
    void sa1Salvata(SezAnag *&c)
    {
        ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
        ASSERT_NO_FATAL_FAILURE(schedaSA1());
        c = menu<SezAnag>("sms0");
        ASSERT_TRUE(c);
        ASSERT_GT(c->idCorrente(), 0);
    }

    // Clicks into `box` and types `testo` there with the keyboard, without leaving it.
    static void scriviNelCampo(slxText *box, const QString &testo)
    {
        attiva();
        clicca(box, box->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([box]() { return haFuoco(box); }, 3000));
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), testo});
        ASSERT_TRUE(QTest::qWaitFor([&]() { return box->Text() == testo; }, 3000));
        ASSERT_TRUE(haFuoco(box));
    }

    // Opens, with a real click on the menu bar, the menu that holds the item `voce`; answers it.
    static QMenu *menuDi(QAction *voce)
    {
        QMenuBar *barra = frmMain->menuBar();
        QAction *titolo = nullptr;
        for (QAction *a : barra->actions())
            if (a->menu() && a->menu()->actions().contains(voce))
                titolo = a;
        EXPECT_TRUE(titolo) << voce->text().toStdString();
        if (!titolo)
            return nullptr;
        attiva();
        // the click goes where the screen shows the menu bar: once the window manager has placed the
        // window there, not where the window was asked to be
        EXPECT_TRUE(QTest::qWaitFor(
            [barra]() { return scarto(schermata(barra), barra->grab().toImage()) <= 0.02; }, kAttesaSchermo))
            << "the menu bar is not on the screen where it draws itself";
        clicca(barra, barra->actionGeometry(titolo).center());
        // a click the loaded machine lost is given again, as the user would once the menu did not open
        if (!QTest::qWaitFor([&]() { return titolo->menu()->isVisible(); }, kAttesaSchermo / 4)) {
            std::fprintf(stderr, "The menu %s did not open on a click: clicked again\n",
                         qPrintable(titolo->text()));
            clicca(barra, barra->actionGeometry(titolo).center());
        }
        EXPECT_TRUE(QTest::qWaitFor([&]() { return titolo->menu()->isVisible(); }, kAttesaSchermo))
            << "the menu " << titolo->text().toStdString() << " did not open on two clicks";
        return titolo->menu();
    }

    // Presses Tab until `w` has the focus, at most `volte` times; answers whether it got it.
    static bool tabFino(QWidget *w, int volte = 60)
    {
        for (int i = 0; i < volte && !haFuoco(w); ++i)
            tastiera::premiEMuovi(QStringLiteral("Tab"));
        return haFuoco(w);
    }

    // Gives the focus to a button by code and presses it with the space bar, as the user does once
    // the button has the focus.
    static void premiConLoSpazio(slxButton *b)
    {
        attiva();
        b->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(QTest::qWaitFor([b]() { return b->hasFocus(); }, 3000)) << b->Caption().toStdString();
        premi(QStringLiteral("space"));
    }

    // Presses a button that opens or closes a window, as above; answers the window it opened, when
    // it opened one.
    static FormBase *premiPulsante(slxButton *b)
    {
        const qsizetype prima = FormBase::loadedForms().size();
        premiConLoSpazio(b);
        if (!QTest::qWaitFor([prima]() { return FormBase::loadedForms().size() != prima; }, 3000))
            return nullptr;
        flushEvents();
        return FormBase::loadedForms().size() > prima ? FormBase::loadedForms().last() : nullptr;
    }

    // The focus is on a control that shows on the screen and is not the window's delete button.
    static void fuocoVisibile(const QString &dove)
    {
        QWidget *f = QApplication::focusWidget();
        ASSERT_TRUE(f) << dove.toStdString() << ": nothing has the focus";
        QWidget *c = tastiera::controlloDi(f);
        EXPECT_TRUE(c->isVisible() && c->width() > 8 && c->height() > 8)
            << dove.toStdString() << ": the focus is on " << tastiera::nome(c).toStdString();
    }
};

// The children of card RIF that are not modules (the modules are checked by the walk as each closes):
// the waste-code tree left with "Annulla" and with "Seleziona".
struct FiglioRif
{
    const char *nome;
    int pulsante;                           // the card's button that opens it
    std::function<void(FormBase *)> chiudi; // what the user does in it
};

// Closed with a real click, the tree once left the card's body unpainted on the screen (the
// workspace's colour where its bands and boxes are), while closed by code the card came back whole.
TEST_F(SchermoReale, CardRifIsPaintedWholeAfterEachChildCloses)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaRIF());
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);
    sulloSchermo(c, QStringLiteral("rif-aperta"));

    // opened and closed with the mouse, as the user does
    const FiglioRif figli[] = {
        {"albero-annulla", 1,
         [](FormBase *f) {
             tbButton *b = dynamic_cast<rifTree *>(f)->tbb(1);
             clicca(b, b->rect().center());
         }},
        {"albero-seleziona", 1,
         [](FormBase *f) {
             auto *t = dynamic_cast<rifTree *>(f);
             QTreeWidgetItem *n = nodoConChiave(t->tv(), rifTree::kKeyRole, QStringLiteral("K170405"));
             ASSERT_TRUE(n);
             t->tv()->setCurrentItem(n);
             clicca(t->tbb(0), t->tbb(0)->rect().center());
         }},
    };
    for (const FiglioRif &f : figli) {
        SCOPED_TRACE(f.nome);
        const int prima = int(FormBase::loadedForms().size());
        attiva();
        clicca(c->slb(f.pulsante), c->slb(f.pulsante)->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([prima]() { return FormBase::loadedForms().size() > prima; }, 3000));
        FormBase *figlio = ultimaFinestra();
        ASSERT_TRUE(figlio && figlio != c);
        flushEvents();
        f.chiudi(figlio);
        EXPECT_TRUE(QTest::qWaitFor([prima]() { return FormBase::loadedForms().size() == prima; }, 3000));
        flushEvents();
        tornata(c);
        sulloSchermo(c, QStringLiteral("rif-dopo-") + QString::fromLatin1(f.nome));
    }
}

// "? -> Informazioni su..." by mouse and by the item's access key: the box shows on the
// screen and stays until a key is pressed while it is shown; the release of the key that chose the
// item does not close it.
struct ApriInfo
{
    const char *nome;
    const char *sceglie; // the key that chooses the item (none: the item is clicked), held down...
    int tenuto;          // ... until the box shows, and then so many milliseconds (the key repeats)
};

class InfoReale : public SchermoReale, public ::testing::WithParamInterface<ApriInfo>
{};

TEST_P(InfoReale, AboutBoxShowsAndClosesOnAKeyPressedWhileItShows)
{
    const ApriInfo &modo = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    // the key held down repeats while the box shows
    struct Ripetizioni : QObject
    {
        int n = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->isAutoRepeat() &&
                QApplication::activeModalWidget())
                ++n;
            return false;
        }
    } ripetizioni;
    qApp->installEventFilter(&ripetizioni);
    // the key held down on purpose: the server repeats it, as it does for a finger
    ripetizioneTasti(true);
    bool mostrata = false;
    bool restaAperta = false;
    bool chiusaDalTasto = false;
    m_driver.on(QStringLiteral("infoForm"), [&](QWidget *d) {
        QPointer<QWidget> box(d);
        if (modo.sceglie) {
            QTest::qWait(modo.tenuto);
            xdotool({QStringLiteral("keyup"), QString::fromLatin1(modo.sceglie)});
        }
        // the key that opened it has been released
        restaAperta = box && !QTest::qWaitFor([&]() { return !box || !box->isVisible(); }, 500);
        if (!box)
            return;
        sulloSchermo(box, QStringLiteral("info-") + QString::fromLatin1(modo.nome));
        mostrata = box && scarto(schermata(box), box->grab().toImage()) <= 0.02;
        if (!box)
            return;
        xdotool({QStringLiteral("key"), QStringLiteral("space")});
        chiusaDalTasto = QTest::qWaitFor([&]() { return !box || !box->isVisible(); }, kAttesaSchermo);
        if (box && box->isVisible())
            dynamic_cast<FormBase *>(box.data())->unload(1);
    });
    QAction *voce = frmMain->item(QStringLiteral("smh3"));
    ASSERT_TRUE(voce);
    QMenu *info = menuDi(voce);
    ASSERT_TRUE(info);
    if (!modo.sceglie) {
        clicca(info, info->actionGeometry(voce).center());
    } else {
        if (QString::fromLatin1(modo.sceglie) == QLatin1String("Return")) {
            // Return chooses the item the mouse points at
            const QPoint p = info->mapToGlobal(info->actionGeometry(voce).center());
            xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
            ASSERT_TRUE(QTest::qWaitFor([&]() { return info->activeAction() == voce; }, kAttesaSchermo));
        }
        xdotool({QStringLiteral("keydown"), QString::fromLatin1(modo.sceglie)});
    }
    EXPECT_TRUE(QTest::qWaitFor([&]() { return !m_driver.pending(); }, kAttesaSchermo))
        << "the box never showed";
    EXPECT_TRUE(mostrata) << "the box is not on the screen";
    EXPECT_TRUE(restaAperta) << "the box closed by itself";
    EXPECT_TRUE(chiusaDalTasto) << "a key pressed while it showed did not close it";
    EXPECT_TRUE(
        QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, kAttesaSchermo));
    qApp->removeEventFilter(&ripetizioni);
    ripetizioneTasti(false);
    if (modo.tenuto > 0) {
        EXPECT_GT(ripetizioni.n, 0) << "the key held down did not repeat";
    }
}

INSTANTIATE_TEST_SUITE_P(, InfoReale,
                         ::testing::Values(ApriInfo{"mouse", nullptr, 0}, ApriInfo{"tasto", "i", 0},
                                           ApriInfo{"invio_tenuto", "Return", 2500}),
                         [](const auto &i) { return std::string(i.param.nome); });

// A click on "Salva" that leaves the date of card SA1 for a date of another year: the question
// "verificare la data" is answered No (on the real box, by mouse) and the click saves, once.
TEST_F(SchermoReale, ClickAfterTheQuestionOfTheFieldLeftTakesEffect)
{
    SezAnag *c = nullptr;
    ASSERT_NO_FATAL_FAILURE(sa1Salvata(c));
    // the real box: answered No with the mouse while it shows
    RispostaVera risposta(QStringLiteral("verificare la data"), QStringLiteral("No"), {},
                          QStringLiteral("sa1-data"));
    // a date of another year; the question comes when the date is left (full, or by the click)
    riempi(c->slt(20), QStringLiteral("16022014"));
    ASSERT_TRUE(c->Salva()->Enabled());
    attiva();
    clicca(c->Salva(), c->Salva()->rect().center());
    const bool salvata = QTest::qWaitFor([c]() { return !c->Salva()->Enabled(); }, 5000);
    EXPECT_TRUE(risposta.vista()) << "the date question was not asked";
    EXPECT_TRUE(salvata) << "the click on Salva did nothing";
    c->unload(0);
    flushEvents();
}

// A click on "Salva" that leaves a field whose check asks a question and keeps the focus there: the
// question took the click's release (a click on its button), or no release came at all (answered by
// a key). Once the field is right, the next click on "Salva" saves, the first time.
struct RispostaAddetti
{
    const char *nome;
    const char *pulsante; // the box's button clicked...
    const char *tasto;    // ... or the key pressed
};

class DopoDomanda : public SchermoReale, public ::testing::WithParamInterface<RispostaAddetti>
{};

TEST_P(DopoDomanda, NextClickOnSalvaSavesAtOnce)
{
    const RispostaAddetti &modo = GetParam();
    SezAnag *c = nullptr;
    ASSERT_NO_FATAL_FAILURE(sa1Salvata(c));
    {
        // "Sì" (verify) keeps the focus on the number of employees, and the click is refused
        RispostaVera risposta(QStringLiteral("verificare numero addetti"), QString::fromUtf8(modo.pulsante),
                              QString::fromLatin1(modo.tasto), QStringLiteral("sa1-addetti-") + modo.nome);
        ASSERT_FALSE(riempi(c->slt(10), QStringLiteral("150")));
        attiva();
        clicca(c->Salva(), c->Salva()->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&]() { return risposta.vista(); }, 5000))
            << "the question was not asked";
        ASSERT_TRUE(QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, 3000));
        flushEvents();
    }
    // the window manager gives the card back its activation, and the field its focus
    attiva();
    EXPECT_TRUE(QTest::qWaitFor([c]() { return haFuoco(c->slt(10)); }, 3000));
    EXPECT_TRUE(c->Salva()->Enabled());
    // corrected, and saved with one click
    ASSERT_FALSE(riempi(c->slt(10), QStringLiteral("15")));
    attiva();
    clicca(c->Salva(), c->Salva()->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([c]() { return !c->Salva()->Enabled(); }, 3000))
        << "the first click on Salva after the question did nothing";
    EXPECT_EQ(conta(QStringLiteral("SELECT Addetti FROM SezAnag WHERE saID = %1").arg(c->idCorrente())), 15);
    c->unload(0);
    flushEvents();
}

INSTANTIATE_TEST_SUITE_P(, DopoDomanda,
                         ::testing::Values(RispostaAddetti{"tasto", "", "Return"},
                                           RispostaAddetti{"mouse", "S\xc3\xac", ""}),
                         [](const auto &i) { return std::string(i.param.nome); });

// Another card chosen from the menu while the open one has an unsaved change: the question shows on
// the screen, and "Annulla" keeps the card, its change and its "Salva".
TEST_F(SchermoReale, CardChosenFromTheMenuOverAChangedOneAsksFirst)
{
    SezAnag *c = nullptr;
    ASSERT_NO_FATAL_FAILURE(sa1Salvata(c));
    ASSERT_TRUE(digita(c->slt(19), QStringLiteral("maria")));
    const QString nome = c->slt(19)->Text();
    ASSERT_TRUE(c->Salva()->Enabled());
    const int finestre = int(FormBase::loadedForms().size());
    QAction *voce = frmMain->item(QStringLiteral("sms1"));
    ASSERT_TRUE(voce && voce->isEnabled());
    {
        RispostaVera risposta(QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"),
                              QStringLiteral("Annulla"), {}, QStringLiteral("sa1-cambio-finestra"));
        QMenu *schede = menuDi(voce);
        ASSERT_TRUE(schede);
        clicca(schede, schede->actionGeometry(voce).center());
        EXPECT_TRUE(QTest::qWaitFor([&]() { return risposta.vista(); }, 5000))
            << "the question was not asked";
        ASSERT_TRUE(QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, 3000));
        flushEvents();
    }
    EXPECT_EQ(FormBase::find(QStringLiteral("SezAnag")), c);
    EXPECT_EQ(int(FormBase::loadedForms().size()), finestre);
    EXPECT_EQ(c->slt(19)->Text(), nome);
    EXPECT_TRUE(c->Salva()->Enabled());
    sulloSchermo(c, QStringLiteral("sa1-dopo-annulla"));
    m_app.boxes.answer(answer::No);
    c->unload(0);
    flushEvents();
}

// The middle of the close box on the title bar that the workspace draws over a card or a module.
QPoint casellaDiChiusura(QMdiSubWindow *sub)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.text = sub->windowTitle();
    opt.icon = sub->windowIcon();
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = int(sub->windowState());
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    const int bordo = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const int altezza = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    opt.rect = QRect(bordo, bordo, sub->width() - 2 * bordo, altezza - bordo);
    return sub->style()
        ->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, sub)
        .center();
}

// Card ROT hands over to its module of the vehicles received: the card stands disabled below it. A
// real click on the card's own close box leaves the card open and the module with its unsaved
// quantity; the module still asks at its end, and once it has ended the same click closes the card.
TEST_F(SchermoReale, ACardUnderItsOpenModuleIsNotClosedByItsCloseBox)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedeROT_FRA());
    auto *c = menu<SchedaVfu>("smROT");
    ASSERT_TRUE(c);
    ASSERT_GT(c->vfuID(), 0);
    // vehicles received, for the module of their counterparts to file under
    slxGrid *ricevuti = c->slg(0);
    int r = 0;
    for (int i = 1; i <= ricevuti->Rows() && r == 0; ++i)
        if (ricevuti->hfg()->TextMatrix(i, 1).size() == 6)
            r = i;
    ASSERT_GT(r, 0);
    for (int i = 0; i < 4; ++i)
        if (c->sllPan(i)->isAncestorOf(ricevuti))
            c->ts()->setCurrentIndex(i);
    flushEvents();
    cella(ricevuti, r, SchedaVfu::ColQuantita, QStringLiteral("1000"));
    salva(c);
    ASSERT_TRUE(c->slb(3)->Enabled());
    auto *m = apriFiglio<ModuloRT>(c->slb(3));
    ASSERT_TRUE(m);
    ASSERT_GT(m->selettore()->conteggio(), 0);
    scegliVoce(m->selettore(), m->selettore()->voce(0).chiave);
    m->opzione(ModuloRtDr::Privati)->click();
    flushEvents();
    ASSERT_NO_FATAL_FAILURE(scriviNelCampo(m->slt(7), QStringLiteral("250")));
    ASSERT_TRUE(m->pulsanteSalva()->Enabled());
    ASSERT_FALSE(c->isEnabled()) << "the card is not disabled under its module";

    const QPointer<SchedaVfu> carta(c);
    const QPointer<ModuloRT> modulo(m);
    auto *sub = qobject_cast<QMdiSubWindow *>(c->parentWidget());
    ASSERT_TRUE(sub);
    const QPoint chiusura = casellaDiChiusura(sub);
    ASSERT_TRUE(sub->rect().contains(chiusura));
    const qsizetype domandePrima = m_app.boxes.count();
    clicca(sub, chiusura);
    QTest::qWait(500);
    flushEvents();
    ASSERT_TRUE(carta && carta->isLoaded()) << "the card's close box closed it under its open module";
    ASSERT_TRUE(modulo && modulo->isLoaded());
    EXPECT_EQ(m_app.boxes.count(), domandePrima) << "the click asked something";
    EXPECT_EQ(m->slt(7)->Text(), QStringLiteral("250"));
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    EXPECT_FALSE(c->isEnabled());
    foto(QStringLiteral("rot-chiusura-sotto-modulo"));

    // the module's end asks about its quantity; No hands back to the card
    m_app.boxes.answer(answer::No);
    clicca(m->pulsanteChiudi(), m->pulsanteChiudi()->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([modulo]() { return !modulo || !modulo->isLoaded(); }, 5000));
    ASSERT_EQ(m_app.boxes.count(), domandePrima + 1) << "the module ended without its question";
    EXPECT_EQ(m_app.boxes.last().text, CardForm::domandaChiusura());
    tornata(c);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModVfu")), 0);

    // the card, on its own again, goes at the same click
    clicca(sub, chiusura);
    EXPECT_TRUE(QTest::qWaitFor([carta]() { return !carta || !carta->isLoaded(); }, 5000))
        << "the close box clicked is not the card's";
    flushEvents();
}

// The tab strips of the electrical-equipment card and of its delivered module are Tab stops: the
// arrows switch their pages, and so do Ctrl+PgDn and Ctrl+PgUp from a field of the page.
TEST_F(SchermoReale, TabStripsOfTheElectricalCardAndItsDeliveredModuleAreReachedByKeys)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaTRA());
    auto *c = aperta<SchedaRaee>("raee_TRA");
    ASSERT_TRUE(c);
    c->ts()->setCurrentIndex(0);
    attiva();
    c->cmbCat()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabFino(c->ts())) << "Tab never reaches the tab strip of the card";
    premi(QStringLiteral("Right"));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->ts()->currentIndex() == 1; }, 3000));
    premi(QStringLiteral("ctrl+Next"));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->ts()->currentIndex() == 2; }, 3000));
    EXPECT_EQ(KeyQueue::captionText(c->ts()->tabText(c->ts()->currentIndex())),
              QStringLiteral("Destinazione del rifiuto"));
    // from a field of the page
    ASSERT_TRUE(tabFino(c->slt(0), 10));
    premi(QStringLiteral("ctrl+Prior"));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->ts()->currentIndex() == 1; }, 3000));
    premi(QStringLiteral("ctrl+Next"));
    ASSERT_TRUE(QTest::qWaitFor([c]() { return c->ts()->currentIndex() == 2; }, 3000));
    sulloSchermo(c, QStringLiteral("tra-destinazione-da-tastiera"));

    // the delivered module, opened from its button with the keyboard
    auto *m = dynamic_cast<DR_Sezione *>(premiPulsante(c->slb(c->impostazioni().slbModulo[1])));
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->ts()->isEnabled());
    // the new module opens on its empty tax code, which is not left empty: the keys go on from the
    // list of codes
    ASSERT_TRUE(QTest::qWaitFor([m]() { return haFuoco(m->slt(0)); }, 3000));
    m->selettore()->cmbRif()->setFocus(Qt::MouseFocusReason);
    flushEvents();
    ASSERT_TRUE(tabFino(m->ts())) << "Tab never reaches the tab strip of the module";
    premi(QStringLiteral("Right"));
    EXPECT_TRUE(QTest::qWaitFor([m]() { return m->ts()->currentIndex() == 1; }, 3000));
    EXPECT_EQ(KeyQueue::captionText(m->ts()->tabText(m->ts()->currentIndex())),
              QStringLiteral("Operazioni di recupero"));
    // Ctrl+PgDn goes on from the strip, and puts the focus on the page's first field
    premi(QStringLiteral("ctrl+Next"));
    EXPECT_TRUE(QTest::qWaitFor([m]() { return m->ts()->currentIndex() == 2; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([m]() { return haFuoco(m->slg(1)); }, 3000))
        << "after Ctrl+PgDn the focus is on "
        << tastiera::nome(tastiera::controlloDi(QApplication::focusWidget())).toStdString();
    sulloSchermo(m, QStringLiteral("dr-raee-smaltimento-da-tastiera"));
    m->pulsanteChiudi()->Click();
    flushEvents();
    tornata(c);
    c->unload(0);
    flushEvents();
}

// The list of declarations, chosen in the export dialog with the keyboard: Esc leaves it without a
// choice, Return chooses the row.
TEST_F(SchermoReale, ListOfDeclarationsIsChosenWithReturnAndLeftWithEsc)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    bool chiusaConEsc = false;
    m_driver.on(QStringLiteral("listDic"), [&](QWidget *w) {
        QPointer<QWidget> l(w);
        premi(QStringLiteral("Escape"));
        chiusaConEsc = QTest::qWaitFor([l]() { return !l || !l->isVisible(); }, 3000);
        if (l && l->isVisible())
            dynamic_cast<FormBase *>(l.data())->unload(1);
    });
    m_driver.on(QStringLiteral("listDic"), [&](QWidget *w) {
        QPointer<listDic> l(static_cast<listDic *>(w));
        // Tab goes from the find box to the list, where Return chooses the row
        l->fb()->slt()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([l]() { return l && l->fb()->slt()->hasFocus(); }, 3000));
        ASSERT_TRUE(tabFino(l->lv(), 3));
        premi(QStringLiteral("Return"));
        EXPECT_TRUE(QTest::qWaitFor([l]() { return !l || !l->isVisible(); }, 3000)) << "Return chose nothing";
        if (l && l->isVisible())
            l->unload(1);
    });
    QString scelta, primaScelta = QStringLiteral("?");
    m_driver.on(QStringLiteral("expForm"), [&](QWidget *w) {
        auto *f = static_cast<expForm *>(w);
        f->optExp(0)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(tabFino(f->slb(2), 6)) << "Tab never reaches \"Lista\"";
        premi(QStringLiteral("space"));
        EXPECT_TRUE(QTest::qWaitFor([f]() { return f->isActiveWindow(); }, 3000));
        primaScelta = f->slt(0)->Text();
        ASSERT_TRUE(tabFino(f->slb(2), 6));
        premi(QStringLiteral("space"));
        EXPECT_TRUE(QTest::qWaitFor([f]() { return f->isActiveWindow(); }, 3000));
        scelta = f->slt(0)->Text();
        f->unload(1);
    });
    frmMain->item(QStringLiteral("sme2"))->trigger();
    flushEvents();
    EXPECT_TRUE(chiusaConEsc) << "Esc did not close the list";
    EXPECT_EQ(primaScelta, QString());
    EXPECT_EQ(scelta, kRagSoc);
}

// The list of RIF cards, a workspace child: Esc leaves it and the card keeps its code, Return on
// another row shows that card; the find box searches with Return; the record navigator of the card
// is a Tab stop whose Page Up moves to the card before.
TEST_F(SchermoReale, ListOfRifCardsAndTheNavigatorWorkByKeys)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaRIF());
    ASSERT_NO_FATAL_FAILURE(secondaSchedaRIF());
    auto *c = menu<SezRif>("smRIF");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Scheda RIF 2 di 2"));
    const QString codice = c->slt(0)->Text();

    // the navigator
    attiva();
    c->slt(0)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([c]() { return c->slt(0)->hasFocus(); }, 3000));
    tastiera::premiEMuovi(QStringLiteral("shift+Tab"));
    ASSERT_TRUE(tabFino(c->nav(), 40)) << "Tab never reaches the record navigator";
    premi(QStringLiteral("Prior"));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->nav()->slNav()->Caption() == "Scheda RIF 1 di 2"; }, 3000));
    // the card shown puts the focus on its code, as a move of the record does
    EXPECT_TRUE(QTest::qWaitFor([c]() { return haFuoco(c->slt(0)); }, 3000));
    ASSERT_TRUE(tabFino(c->nav(), 40));
    premi(QStringLiteral("End"));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->nav()->slNav()->Caption() == "Scheda RIF 2 di 2"; }, 3000));
    sulloSchermo(c, QStringLiteral("rif-navigatore-da-tastiera"));

    // Esc: no choice
    auto *l = dynamic_cast<listRif *>(premiPulsante(c->slb(0)));
    ASSERT_TRUE(l);
    QPointer<listRif> lista(l);
    premi(QStringLiteral("Escape"));
    EXPECT_TRUE(QTest::qWaitFor([lista]() { return !lista; }, 3000)) << "Esc did not close the list";
    if (lista)
        lista->unload(1);
    flushEvents();
    tornata(c);
    EXPECT_EQ(c->slt(0)->Text(), codice);

    // the find box and Return
    l = dynamic_cast<listRif *>(premiPulsante(c->slb(0)));
    ASSERT_TRUE(l);
    lista = l;
    l->fb()->slt()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([l]() { return l->fb()->slt()->hasFocus(); }, 3000));
    xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("ferro")});
    premi(QStringLiteral("Return"));
    EXPECT_TRUE(QTest::qWaitFor([l]() { return l->lv()->currentItem() != nullptr; }, 3000))
        << "Return in the find box found nothing";
    ASSERT_TRUE(l->lv()->currentItem());
    EXPECT_EQ(l->lv()->currentItem()->text(1), QStringLiteral("170405"));
    // the focus stays in the find box; Tab goes on to the row found, Return there chooses it
    EXPECT_TRUE(l->fb()->slt()->hasFocus());
    sulloSchermo(l, QStringLiteral("lista-rif-da-tastiera"));
    premi(QStringLiteral("Tab"));
    EXPECT_TRUE(QTest::qWaitFor([l]() { return l->lv()->hasFocus(); }, 3000));
    premi(QStringLiteral("Return"));
    EXPECT_TRUE(QTest::qWaitFor([lista]() { return !lista; }, 3000)) << "Return chose nothing";
    if (lista)
        lista->unload(1);
    flushEvents();
    tornata(c);
    EXPECT_EQ(c->slt(0)->Text(), QStringLiteral("170405"));
    c->unload(0);
    flushEvents();
}

// Alt+S on a new card INT whose required code is empty: the menu opens, no check runs, and Esc gives
// the focus back to the code.
TEST_F(SchermoReale, AltOpensTheMenuWithoutCheckingTheFieldBeingTyped)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SK_INT>("smINT");
    ASSERT_TRUE(c);
    attiva();
    c->slt(0)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([c]() { return haFuoco(c->slt(0)); }, 3000));
    QAction *voce = frmMain->item(QStringLiteral("sms0"));
    ASSERT_TRUE(voce);
    QMenu *schede = nullptr;
    for (QAction *a : frmMain->menuBar()->actions())
        if (a->menu() && a->menu()->actions().contains(voce))
            schede = a->menu();
    ASSERT_TRUE(schede);
    const qsizetype domande = m_app.boxes.boxes().size();
    premi(QStringLiteral("alt+s"));
    EXPECT_TRUE(QTest::qWaitFor([schede]() { return schede->isVisible(); }, 3000)) << "the menu did not open";
    if (schede->isVisible())
        sulloSchermo(schede, QStringLiteral("int-menu-schede"));
    premi(QStringLiteral("Escape"));
    EXPECT_TRUE(QTest::qWaitFor([schede]() { return !schede->isVisible(); }, 3000));
    if (!haFuoco(c->slt(0)))
        premi(QStringLiteral("Escape"));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return haFuoco(c->slt(0)); }, 3000));
    EXPECT_EQ(m_app.boxes.boxes().size(), domande) << "a check ran when the menu took the focus";
    c->unload(0);
    flushEvents();
}

// Ctrl+Tab in module MG does not give the greyed-out card under it the focus: the focus stays in the
// module, where Tab goes on moving it.
TEST_F(SchermoReale, CtrlTabInAModuleKeepsTheFocusInTheModule)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaRIF());
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);
    auto *m = dynamic_cast<MG_SP *>(premiPulsante(c->slb(6)));
    ASSERT_TRUE(m);
    attiva();
    m->Impianto()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([m]() { return haFuoco(m); }, 3000));
    premi(QStringLiteral("ctrl+Tab"));
    QTest::qWait(300);
    flushEvents();
    EXPECT_TRUE(QTest::qWaitFor([m]() { return haFuoco(m); }, 3000))
        << "the focus went to "
        << (QApplication::focusWidget() ? tastiera::nome(QApplication::focusWidget()).toStdString()
                                        : "nothing");
    EXPECT_EQ(frmMain->mdiArea()->activeSubWindow(), m->parentWidget());
    QWidget *prima = QApplication::focusWidget();
    EXPECT_TRUE(tastiera::premiEMuovi(QStringLiteral("Tab")));
    EXPECT_TRUE(haFuoco(m) && QApplication::focusWidget() != prima) << "Tab does nothing";
    sulloSchermo(m, QStringLiteral("mg-dopo-ctrl-tab"));
    m->pulsanteChiudi()->Click();
    flushEvents();
    tornata(c);
}

// Where the focus lands: after module RE is saved with its button, on its first field (visible, not
// "Elimina modulo"); after a module closes, back on the card's button that opened it.
TEST_F(SchermoReale, FocusLandsOnAVisibleHarmlessControlAfterASaveAndAChildsClosing)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaRIF());
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);

    // RE saved by keyboard
    auto *re = dynamic_cast<RE_SP *>(premiPulsante(c->slb(10)));
    ASSERT_TRUE(re);
    EXPECT_TRUE(
        scegliNome(re->cmbComune(), re->cmbComune()->innerList()->lineEdit(), QStringLiteral("San Salvo")));
    re->chk(1)->click();
    EXPECT_TRUE(digita(re->slt(1), QStringLiteral("1000")));
    ASSERT_TRUE(re->slb(0)->Enabled());
    premiConLoSpazio(re->slb(0));
    ASSERT_TRUE(QTest::qWaitFor([re]() { return !re->slb(0)->Enabled(); }, 3000)) << "not saved";
    flushEvents();
    fuocoVisibile(QStringLiteral("RE saved"));
    EXPECT_NE(QApplication::focusWidget(), re->pulsanteElimina()) << "the focus is on \"Elimina modulo\"";
    EXPECT_EQ(QApplication::focusWidget(), re->primoCampoDa(tastiera::primoControllo(re), true))
        << "the focus is on "
        << tastiera::nome(tastiera::controlloDi(QApplication::focusWidget())).toStdString();
    sulloSchermo(re, QStringLiteral("re-salvato-da-tastiera"));

    // closed by keyboard: back on its button
    premiPulsante(re->pulsanteChiudi());
    tornata(c);
    flushEvents();
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->slb(10)->hasFocus(); }, 3000))
        << "after RE the focus is on "
        << (QApplication::focusWidget() ? tastiera::nome(QApplication::focusWidget()).toStdString()
                                        : "nothing");

    // MG: opened by keyboard, the workspace's window cycle tried (which once left nothing with the
    // focus), closed
    auto *mg = dynamic_cast<MG_SP *>(premiPulsante(c->slb(6)));
    ASSERT_TRUE(mg);
    premi(QStringLiteral("ctrl+Tab"));
    QTest::qWait(300);
    premi(QStringLiteral("ctrl+Tab"));
    QTest::qWait(300);
    mg->pulsanteChiudi()->Click();
    tornata(c);
    flushEvents();
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->slb(6)->hasFocus(); }, 3000))
        << "after MG the focus is on "
        << (QApplication::focusWidget() ? tastiera::nome(QApplication::focusWidget()).toStdString()
                                        : "nothing");
    sulloSchermo(c, QStringLiteral("rif-dopo-mg-da-tastiera"));
    c->unload(0);
    flushEvents();

    // UO of card INT
    ASSERT_NO_FATAL_FAILURE(schedaINT());
    auto *i = aperta<SK_INT>("SK_INT");
    ASSERT_TRUE(i);
    auto *uo = dynamic_cast<UO_UD *>(premiPulsante(i->slb(6)));
    ASSERT_TRUE(uo);
    premiPulsante(uo->pulsanteChiudi());
    tornata(i);
    flushEvents();
    fuocoVisibile(QStringLiteral("UO closed"));
    EXPECT_TRUE(QTest::qWaitFor([i]() { return i->slb(6)->hasFocus(); }, 3000))
        << "after UO the focus is on "
        << (QApplication::focusWidget() ? tastiera::nome(QApplication::focusWidget()).toStdString()
                                        : "nothing");
    sulloSchermo(i, QStringLiteral("int-dopo-uo-da-tastiera"));
    i->unload(0);
    flushEvents();
}

// Text typed into a box and not yet left, then a click on a button that opens a list and checks no
// field on the way: the typed text is still in the box when the list closes (by a choice or by its
// "Chiudi"), and closing the window asks to save it.
struct TestoDopoLista
{
    const char *nome;
    int casella;       // the box of card SA1
    const char *testo; // typed into it
    bool sceglie;      // the list is closed by choosing another activity (else by "Chiudi")
};

void PrintTo(const TestoDopoLista &k, std::ostream *os)
{
    *os << k.nome;
}

class TestoDopoListaSA1 : public SchermoReale, public ::testing::WithParamInterface<TestoDopoLista>
{};

TEST_P(TestoDopoListaSA1, TypedTextSurvivesTheActivityListAndIsSaved)
{
    const TestoDopoLista &k = GetParam();
    SezAnag *c = nullptr;
    ASSERT_NO_FATAL_FAILURE(sa1Salvata(c));
    const qint32 id = c->idCorrente();
    slxText *box = c->slt(k.casella);
    const QString testo = QString::fromLatin1(k.testo);
    ASSERT_NO_FATAL_FAILURE(scriviNelCampo(box, testo));

    QString scelta;
    m_driver.on(QStringLiteral("listAtt"), [&](QWidget *d) {
        auto *l = dynamic_cast<pickList *>(d);
        ASSERT_TRUE(QTest::qWaitFor([l]() { return l->isActiveWindow(); }, 3000));
        if (!k.sceglie) {
            clicca(l->tbb(1), l->tbb(1)->rect().center());
            return;
        }
        QTreeWidgetItem *riga = l->lv()->itemBelow(l->lv()->currentItem());
        ASSERT_TRUE(riga);
        scelta = riga->data(0, Qt::UserRole).toString();
        l->lv()->scrollToItem(riga);
        flushEvents();
        clicca(l->lv()->viewport(), l->lv()->visualItemRect(riga).center());
        ASSERT_TRUE(QTest::qWaitFor([&]() { return l->lv()->currentItem() == riga; }, 3000));
        clicca(l->tbb(0), l->tbb(0)->rect().center());
    });
    attiva();
    clicca(c->tbb(8), c->tbb(8)->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !m_driver.pending(); }, 5000)) << "the list did not open";
    ASSERT_TRUE(QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, 5000));
    flushEvents();
    attiva();
    sulloSchermo(c, QStringLiteral("sa1-dopo-lista-") + QString::fromLatin1(k.nome));
    EXPECT_EQ(box->Text().toStdString(), testo.toStdString())
        << "the typed text was dropped when the list closed";
    const QString attivita = nvlStr(c->slt(SezAnag::Attivita)->Value());

    // the card's own "Chiudi" asks, and Yes saves what was typed
    {
        RispostaVera risposta(CardForm::domandaChiusura(), QString::fromUtf8("S\xc3\xac"), {},
                              QStringLiteral("sa1-chiudi-") + QString::fromLatin1(k.nome));
        attiva();
        clicca(c->tbb(5), c->tbb(5)->rect().center());
        EXPECT_TRUE(QTest::qWaitFor([&]() { return risposta.vista(); }, 5000)) << "closing asked nothing";
        EXPECT_TRUE(
            QTest::qWaitFor([]() { return FormBase::find(QStringLiteral("SezAnag")) == nullptr; }, 5000));
        flushEvents();
    }
    const char *colonna = k.casella == SezAnag::PrefTel ? "prefTel" : "telefono";
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag WHERE saID = %1 AND %2 = '%3'")
                        .arg(id)
                        .arg(QString::fromLatin1(colonna), testo)),
              1)
        << "the typed text was not saved";
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag WHERE saID = %1 AND attIstat = '%2'")
                        .arg(id)
                        .arg(k.sceglie ? scelta : attivita)),
              1);
}

INSTANTIATE_TEST_SUITE_P(, TestoDopoListaSA1,
                         ::testing::Values(TestoDopoLista{"prefisso_chiudi", SezAnag::PrefTel, "085", false},
                                           TestoDopoLista{"prefisso_scelta", SezAnag::PrefTel, "085", true},
                                           TestoDopoLista{"numero_chiudi", SezAnag::Telefono, "4455", false},
                                           TestoDopoLista{"numero_scelta", SezAnag::Telefono, "4455", true}),
                         [](const auto &i) { return std::string(i.param.nome); });

// The same in module RT: the house number typed, then the registry button beside the tax code, the
// registry closed with its "Chiudi"; the module's "Chiudi" asks, and Yes saves the number.
TEST_F(SchermoReale, HouseNumberTypedBeforeTheRegistrySurvivesInModuleRT)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaRIF());
    ASSERT_NO_FATAL_FAILURE(moduloRT());
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);
    auto *m = apriFiglio<RT_SP>(c->slb(3));
    ASSERT_TRUE(m && m->idModulo > 0);
    const qint32 id = m->idModulo;
    flushEvents();
    slxText *civico = m->slt(Controparte::Civico);
    ASSERT_NO_FATAL_FAILURE(scriviNelCampo(civico, QStringLiteral("15B")));

    m_driver.on(QStringLiteral("Anagrafiche"), [](QWidget *d) {
        auto *a = dynamic_cast<Anagrafiche *>(d);
        ASSERT_TRUE(QTest::qWaitFor([a]() { return a->isActiveWindow(); }, 3000));
        clicca(a->tbb(3), a->tbb(3)->rect().center());
    });
    attiva();
    slxButton *rubrica = m->slb(RT_SP::Rubrica);
    clicca(rubrica, rubrica->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !m_driver.pending(); }, 5000)) << "the registry did not open";
    ASSERT_TRUE(QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, 5000));
    flushEvents();
    attiva();
    sulloSchermo(m, QStringLiteral("rt-dopo-rubrica"));
    EXPECT_EQ(civico->Text().toStdString(), "15B") << "the typed number was dropped when the registry closed";

    {
        RispostaVera risposta(CardForm::domandaChiusura(), QString::fromUtf8("S\xc3\xac"), {},
                              QStringLiteral("rt-chiudi"));
        attiva();
        clicca(m->pulsanteChiudi(), m->pulsanteChiudi()->rect().center());
        EXPECT_TRUE(QTest::qWaitFor([&]() { return risposta.vista(); }, 5000)) << "closing asked nothing";
        EXPECT_TRUE(
            QTest::qWaitFor([]() { return FormBase::find(QStringLiteral("RT_SP")) == nullptr; }, 5000));
        flushEvents();
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE mrID = %1 AND civico = '15B'").arg(id)),
              1)
        << "the typed number was not saved";
}

// A new DR module of card IMB, not saved yet, takes no operation: a click on a quantity of the
// operations and a typed digit are refused with a word. Once saved, the same click and keys enter it.
TEST_F(SchermoReale, ANewModulesOperationGridSaysWhyItRefusesInput)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaIMB());
    SchedaSezione *c = schedaAperta();
    ASSERT_TRUE(c);
    DR_Sezione *m = nuovoModuloDR(c, QStringLiteral("K150101"));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->idModulo, 0);
    flushEvents();
    const int riga = m->rigaOperazione(1, QStringLiteral("R3"));
    ASSERT_GT(riga, 0);
    slxGrid *g = m->slg(0);
    GridTable *t = g->hfg();
    attiva();
    // the module opens on its empty tax code, which a page of operations does not take the focus
    // from: the user comes from the list of codes
    m->selettore()->cmbRif()->setFocus(Qt::MouseFocusReason);
    flushEvents();
    clicca(m->ts(), m->ts()->tabRect(1).center());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return g->isVisible(); }, 3000));
    t->showCell(riga, 2);
    flushEvents();
    {
        RispostaVera risposta(QStringLiteral("Salvare il modulo prima di indicare le operazioni"), QString(),
                              QStringLiteral("Return"), QStringLiteral("dr-imb-operazioni-nuovo"));
        clicca(t, t->cellRect(riga, 2).center());
        xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("3")});
        EXPECT_TRUE(QTest::qWaitFor([&]() { return risposta.vista(); }, 5000)) << "the refusal said nothing";
        ASSERT_TRUE(QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, 3000));
        flushEvents();
    }
    EXPECT_FALSE(g->Editing());
    EXPECT_EQ(g->TextMatrix(riga, 2).toDouble(), 0.0);
    sulloSchermo(m, QStringLiteral("dr-imb-dopo-avviso"));

    // saved with its counterpart and quantity, it takes the operation
    clicca(m->ts(), m->ts()->tabRect(0).center());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !g->isVisible(); }, 3000));
    EXPECT_TRUE(digita(m->slt(0), kAcciaieria));
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("acciaierie del sangro spa")));
    EXPECT_TRUE(scegliNome(m->cmbCom(), m->cmbCom()->innerList()->lineEdit(), QStringLiteral("Lanciano")));
    EXPECT_TRUE(digita(m->slt(3), QStringLiteral("zona industriale")));
    EXPECT_TRUE(digita(m->slt(DR_Sezione::Quantita), QStringLiteral("300")));
    ASSERT_TRUE(m->pulsanteSalva()->Enabled());
    m->pulsanteSalva()->Click();
    ASSERT_GT(m->idModulo, 0);
    operazione(m->ts(), 1, g, riga, QStringLiteral("300"));
    EXPECT_EQ(g->TextMatrix(riga, 2).toDouble(), 300.0);
    m_app.boxes.answer(answer::No);
    m->unload(0);
    flushEvents();
}

// With no program for PDF files, the desktop's opener (xdg-open) starts, so the print ends without
// a word, and fails a moment later: the message that follows says where the file is. The opener is a
// stand-in on the PATH that fails as xdg-open does then (exit status 3).
TEST_F(SchermoReale, APrintTheDesktopCannotOpenSaysWhereItIs)
{
    SezAnag *c = nullptr;
    ASSERT_NO_FATAL_FAILURE(sa1Salvata(c));
    ApritoreFinto apritore("sleep 0.2\nexit 3\n");
    SystemServices::setOpener(nullptr); // the desktop's own opener
    {
        RispostaVera risposta(
            QStringLiteral("Il file di stampa è stato creato ma non è stato possibile aprirlo"), {},
            QStringLiteral("Return"), QStringLiteral("stampa-non-aperta"));
        stampa(QStringLiteral("10000000000"));
        EXPECT_TRUE(QTest::qWaitFor([&]() { return risposta.vista(); }, 10000)) << "nothing was said";
        ASSERT_TRUE(QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, 3000));
        flushEvents();
    }
    const QStringList stampe = QDir(m_app.folder()).entryList({QStringLiteral("vek_2015_prn_*.pdf")});
    EXPECT_EQ(stampe.size(), 1);
    sulloSchermo(frmMain, QStringLiteral("stampa-non-aperta-dopo"));
}

// Quantities typed with real keys in the forms a user types them: from the decimal separator (",5"),
// and as the boxes show them ("1.250,5", "1.500,25"). A grid cell's quantity, typed after a click on
// the cell and confirmed with Return, is the number typed: the separator opens the cell's editor and
// stays, and a full number of decimals does not end the edit (the rest once went into a new edit of
// the cell, or into the next box).
class QuantitaNellaForma : public SchermoReale, public ::testing::WithParamInterface<const char *>
{
protected:
    // The first grid row that shows `codice` in the code column.
    static int rigaCodice(slxGrid *g, const QString &codice)
    {
        for (int r = 1; r <= g->Rows(); ++r)
            if (g->hfg()->TextMatrix(r, 1) == codice)
                return r;
        return 0;
    }
    // Clicks a grid's cell, types `testo` and Return with real keys; answers the cell's value.
    static double nellaCella(slxGrid *g, const QPoint &cella, const QString &testo)
    {
        GridTable *t = g->hfg();
        t->showCell(cella.y(), cella.x());
        flushEvents();
        attiva();
        clicca(t, t->cellRect(cella.y(), cella.x()).center());
        EXPECT_TRUE(QTest::qWaitFor([&]() { return t->Row() == cella.y() && t->Col() == cella.x(); }, 3000));
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), testo});
        premi(QStringLiteral("Return"));
        QTest::qWait(200);
        flushEvents();
        return g->TextMatrix(cella.y(), cella.x()).toDouble();
    }
    // Opens the form `nome` and answers where to type: a grid and two of its cells (x column, y row),
    // or two boxes; and the window to close.
    void apri(const QString &nome, slxGrid *&g, QPoint &a, QPoint &b, slxText *&box1, slxText *&box2,
              CardForm *&finestra)
    {
        if (nome == QLatin1String("imb")) {
            auto *c = menu<SezImb>("sms10");
            ASSERT_TRUE(c);
            finestra = c;
            g = c->slg(0);
            const int r = rigaCodice(g, QStringLiteral("150101"));
            const int s = rigaCodice(g, QStringLiteral("150102"));
            ASSERT_GT(r, 0);
            ASSERT_GT(s, 0);
            a = QPoint(SezImb::ColQuantita, r);
            b = QPoint(SezImb::ColQuantita, s);
        } else if (nome == QLatin1String("aut")) {
            auto *c = menu<SchedaVfu>("smAUT");
            ASSERT_TRUE(c);
            finestra = c;
            g = c->slg(0);
            const int r = rigaCodice(g, QStringLiteral("160104"));
            ASSERT_GT(r, 0);
            a = QPoint(SchedaVfu::ColQuantita, r + 1);
            b = QPoint(SchedaVfu::ColQuantita, r + 2);
        } else if (nome == QLatin1String("dr_raee")) {
            // the card saved with a delivered quantity; its DR module takes operations once it is
            // saved with its counterpart
            ASSERT_NO_FATAL_FAILURE(schedaTRA());
            SchedaSezione *c = schedaAperta();
            ASSERT_TRUE(c);
            DR_Sezione *m = nuovoModuloDR(c, QStringLiteral("K200123"));
            ASSERT_TRUE(m);
            finestra = m;
            EXPECT_TRUE(digita(m->slt(0), kAcciaieria));
            EXPECT_TRUE(digita(m->slt(1), QStringLiteral("acciaierie del sangro spa")));
            EXPECT_TRUE(
                scegliNome(m->cmbCom(), m->cmbCom()->innerList()->lineEdit(), QStringLiteral("Lanciano")));
            EXPECT_TRUE(digita(m->slt(3), QStringLiteral("zona industriale")));
            EXPECT_TRUE(digita(m->slt(DR_Sezione::Quantita), QStringLiteral("500")));
            ASSERT_TRUE(m->pulsanteSalva()->Enabled());
            m->pulsanteSalva()->Click();
            ASSERT_GT(m->idModulo, 0);
            attiva();
            clicca(m->ts(), m->ts()->tabRect(1).center());
            g = m->slg(0);
            ASSERT_TRUE(QTest::qWaitFor([g]() { return g->isVisible(); }, 3000));
            a = QPoint(2, m->rigaOperazione(1, QStringLiteral("R4")));
            b = QPoint(2, m->rigaOperazione(1, QStringLiteral("R5")));
            ASSERT_GT(a.y(), 0);
            ASSERT_GT(b.y(), 0);
        } else {
            auto *c = menu<SA_MAT>("smMat");
            ASSERT_TRUE(c);
            finestra = c;
            box1 = c->slt(0);
            box2 = c->slt(3);
        }
    }
};

// Quantities typed with real keys in the forms a user types them: from the decimal separator (",5"),
// and as the boxes show them ("1.250,5", "1.500,25"). A grid cell's quantity, typed after a click on
// the cell and confirmed with Return, is the number typed: the separator opens the cell's editor and
// stays, and a full number of decimals does not end the edit (the rest once went into a new edit of
// the cell, or into the next box).
TEST_P(QuantitaNellaForma, QuantityIsStoredAsTyped)
{
    const QString nome = QString::fromLatin1(GetParam());
    slxGrid *g = nullptr;
    QPoint primo, secondo;
    slxText *box1 = nullptr, *box2 = nullptr;
    CardForm *finestra = nullptr;
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(apri(nome, g, primo, secondo, box1, box2, finestra));
    if (g) {
        EXPECT_DOUBLE_EQ(nellaCella(g, primo, QStringLiteral(",5")), 0.5);
        EXPECT_DOUBLE_EQ(nellaCella(g, secondo, QStringLiteral("1.250,5")), 1250.5);
        EXPECT_FALSE(g->Editing());
        EXPECT_EQ(g->hfg()->TextMatrix(secondo.y(), secondo.x()), QStringLiteral("1.250,500"));
    } else {
        ASSERT_TRUE(box1 && box2);
        ASSERT_NO_FATAL_FAILURE(scriviNelCampo(box1, QStringLiteral("1.500,25")));
        premi(QStringLiteral("Tab"));
        ASSERT_NO_FATAL_FAILURE(scriviNelCampo(box2, QStringLiteral(",5")));
        premi(QStringLiteral("Tab"));
        flushEvents();
        EXPECT_EQ(box1->Value(), Value(1500.25));
        EXPECT_EQ(box2->Value(), Value(0.5));
        EXPECT_EQ(box1->Text(), QStringLiteral("1.500,250"));
        // a fourth decimal is refused and said; the focus stays in the box, the unit untouched
        auto *mat = static_cast<SA_MAT *>(finestra);
        slxText *box3 = mat->slt(1);
        const int unita = mat->kgt(1)->Value();
        frmMain->statusBar()->clearMessage();
        attiva();
        clicca(box3, box3->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([box3]() { return haFuoco(box3); }, 3000));
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"),
                 QStringLiteral("7,5556")});
        EXPECT_TRUE(QTest::qWaitFor([box3]() { return box3->Text() == QStringLiteral("7,555"); }, 3000))
            << box3->Text().toStdString();
        EXPECT_TRUE(haFuoco(box3)) << "the refused decimal moved the focus";
        EXPECT_EQ(
            frmMain->statusBar()->currentMessage(),
            QStringLiteral("Attenzione, il campo ammette al massimo 3 decimali. Il numero resta 7,555."));
        EXPECT_EQ(mat->kgt(1)->Value(), unita);
        QTest::qWait(300); // the word beside the box painted
        sulloSchermo(frmMain, QStringLiteral("quantita-mat-quarto-decimale"));
        premi(QStringLiteral("Tab"));
        EXPECT_TRUE(QTest::qWaitFor([box3]() { return !haFuoco(box3); }, 3000))
            << "Tab did not leave the box";
        flushEvents();
        EXPECT_EQ(box3->Value(), Value(7.555));
    }
    sulloSchermo(finestra, QStringLiteral("quantita-") + nome);
    if (finestra->modificato())
        m_app.boxes.answer(answer::No); // closing asks about what was typed
    finestra->unload(0);
    flushEvents();
}

INSTANTIATE_TEST_SUITE_P(, QuantitaNellaForma, ::testing::Values("imb", "aut", "dr_raee", "mat"),
                         [](const auto &i) { return std::string(i.param); });

// Keys into a grid (card AUT): the card opens on its grid, and Tab from the tab strip above it enters
// it again, the current cell, with its frame, on the first editable cell of the first row; a quantity
// typed there is stored; Down and a number
// reach the next row's quantity. A key that no cell takes (digits on the "[nuovo]" row of card
// TRA-RAEE) is said on the status line, never dropped in silence.
TEST_F(SchermoReale, KeysIntoAGridFromItsTabStripReachTheFirstEditableCell)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SchedaVfu>("smAUT");
    ASSERT_TRUE(c);
    slxGrid *g = c->slg(0);
    attiva();
    ASSERT_TRUE(QTest::qWaitFor([g]() { return haFuoco(g); }, 3000))
        << "the card opens on "
        << tastiera::nome(tastiera::controlloDi(QApplication::focusWidget())).toStdString();
    EXPECT_EQ(g->Col(), int(SchedaVfu::ColQuantita)) << "the card opens on a cell that takes nothing";
    ASSERT_TRUE(tastiera::premiEMuovi(QStringLiteral("shift+Tab")));
    ASSERT_TRUE(QTest::qWaitFor([c]() { return c->ts()->hasFocus(); }, 3000))
        << "Shift+Tab from the grid went to "
        << tastiera::nome(tastiera::controlloDi(QApplication::focusWidget())).toStdString();
    ASSERT_TRUE(tastiera::premiEMuovi(QStringLiteral("Tab")));
    ASSERT_TRUE(haFuoco(g))
        << "Tab from the tab strip went to "
        << tastiera::nome(tastiera::controlloDi(QApplication::focusWidget())).toStdString();
    const int riga = g->Row();
    EXPECT_EQ(g->Col(), int(SchedaVfu::ColQuantita)) << "the current cell is not on the quantity";
    // the current cell shows on the screen with its frame, as the grid draws it with the focus
    GridTable *t0 = g->hfg();
    const QRect cella = t0->cellRect(riga, SchedaVfu::ColQuantita);
    ASSERT_TRUE(t0->rect().contains(cella)) << "the current cell is out of sight";
    EXPECT_TRUE(QTest::qWaitFor(
        [&]() { return scarto(schermata(t0).copy(cella), t0->grab(cella).toImage()) == 0.0; }, 3000))
        << "the screen does not show the current cell as the grid draws it";
    sulloSchermo(c, QStringLiteral("aut-griglia-da-tastiera"));
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("100")});
    premi(QStringLiteral("Return"));
    EXPECT_TRUE(
        QTest::qWaitFor([&]() { return g->TextMatrix(riga, SchedaVfu::ColQuantita) == Value(100.0); }, 3000))
        << "the quantity typed on entering the grid was not stored";
    EXPECT_TRUE(c->pulsanteSalva()->Enabled());
    premi(QStringLiteral("Escape"));
    flushEvents();
    m_app.boxes.answer(answer::No);
    c->unload(0);
    flushEvents();

    // card TRA-RAEE: down to the "[nuovo]" row, where the quantity takes nothing
    auto *t = menu<SchedaRaee>("smTRA");
    ASSERT_TRUE(t);
    slxGrid *r = t->slg(0);
    frmMain->statusBar()->clearMessage();
    attiva();
    t->cmbCat()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabFino(r, 10));
    // past the heading, on the first code's quantity
    EXPECT_EQ(r->hfg()->TextMatrix(r->Row(), 1), QStringLiteral("200121"));
    EXPECT_EQ(r->Col(), 3);
    for (int i = 0; i < r->Rows() && r->hfg()->TextMatrix(r->Row(), 1) != QStringLiteral("[nuovo]"); ++i)
        premi(QStringLiteral("Down"));
    ASSERT_EQ(r->hfg()->TextMatrix(r->Row(), 1), QStringLiteral("[nuovo]"));
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("300")});
    EXPECT_TRUE(QTest::qWaitFor([]() { return !frmMain->statusBar()->currentMessage().isEmpty(); }, 3000))
        << "the digits went nowhere without a word";
    EXPECT_FALSE(r->Editing());
    QTest::qWait(300); // the status line painted
    sulloSchermo(frmMain, QStringLiteral("tra-nuovo-tasti-rifiutati"));
    t->unload(0);
    flushEvents();
}

// Card SA1's address typed with the keyboard: the postcode moves on by itself at its fifth digit, and
// the Return the clerk presses after it is that same move: the prefix and the number land in their
// own boxes.
TEST_F(SchermoReale, ReturnRightAfterAnAutomaticMoveIsThatSameMove)
{
    SezAnag *c = nullptr;
    ASSERT_NO_FATAL_FAILURE(sa1Salvata(c));
    slxText *cap = c->slt(SezAnag::Cap);
    ASSERT_NO_FATAL_FAILURE(scriviNelCampo(cap, QStringLiteral("6612")));
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("1")});
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !haFuoco(cap); }, 3000))
        << "the full postcode did not move on";
    ASSERT_TRUE(haFuoco(c->slt(SezAnag::PrefTel)));
    premi(QStringLiteral("Return"));
    xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("0141")});
    premi(QStringLiteral("Return"));
    xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("654321")});
    premi(QStringLiteral("Return"));
    flushEvents();
    EXPECT_EQ(c->slt(SezAnag::PrefTel)->Text(), QStringLiteral("0141"));
    EXPECT_EQ(c->slt(SezAnag::Telefono)->Text(), QStringLiteral("654321"));
    sulloSchermo(c, QStringLiteral("sa1-indirizzo-dopo-invio"));
    m_app.boxes.answer(answer::No);
    c->unload(0);
    flushEvents();
}

// A street pasted with real keys (Ctrl+V) from an address written on two lines: the line break becomes
// a blank, so that the words stay apart, and the paste's message says so (it joined them in silence).
TEST_F(SchermoReale, PastedLineBreakBecomesABlankAndIsSaid)
{
    SezAnag *c = nullptr;
    ASSERT_NO_FATAL_FAILURE(sa1Salvata(c));
    slxText *via = c->slt(SezAnag::Via);
    QApplication::clipboard()->setText(QStringLiteral("via Giuseppe Verdi\n12"));
    attiva();
    clicca(via, via->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([via]() { return haFuoco(via); }, 3000));
    {
        RispostaVera risposta(QStringLiteral("sostituiti da uno spazio: (a capo)"), {},
                              QStringLiteral("Return"), QStringLiteral("sa1-incolla-a-capo"));
        premi(QStringLiteral("ctrl+a"));
        premi(QStringLiteral("ctrl+v"));
        EXPECT_TRUE(QTest::qWaitFor([&]() { return risposta.vista(); }, 5000)) << "the paste said nothing";
        ASSERT_TRUE(QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, 3000));
        flushEvents();
    }
    EXPECT_EQ(via->Text(), QStringLiteral("VIA GIUSEPPE VERDI 12"));
    sulloSchermo(c, QStringLiteral("sa1-via-incollata"));
    m_app.boxes.answer(answer::No);
    c->unload(0);
    flushEvents();
}

// The window manager slow to pass a click on (stopped a moment, as a busy machine makes it): the keys
// typed right after the click reach the program before it. They wait for the click and land where it
// clicked: in a card, the box clicked (they went into the box left); in a grid, the quantity of the
// row clicked (they went into the row current before, "123" added to its value).
TEST_F(SchermoReale, KeysTypedWhileTheWindowManagerHoldsAClickGoWhereItClicks)
{
    if (pidGestoreFinestre() == 0)
        GTEST_SKIP() << "needs a real display whose window manager runs under scripts/wm-watch.sh";
    ASSERT_TRUE(ClickOrder::active()) << "the display tells of no clicks";
    // a click at `p` and `tasti` right after it, the window manager stopped until the keys are with
    // the program; then the keys land as `arrivati` says, and `altrove` (what changed where the focus
    // was, empty when nothing) stays empty before and after the click arrives
    const auto clicTrattenuto = [this](QPoint p, const QStringList &tasti,
                                       const std::function<bool()> &arrivati,
                                       const std::function<std::string()> &altrove) {
        flushEvents();
        const qint64 wm = pidGestoreFinestre();
        ASSERT_GT(wm, 0);
        ASSERT_EQ(::kill(pid_t(wm), SIGSTOP), 0);
        xdotool(QStringList{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                            QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("key"),
                            QStringLiteral("--delay"), QStringLiteral("0")} +
                tasti);
        // the keys are with the program, the click with the window manager
        QGuiApplication::sync();
        QTest::qWait(300);
        const std::string primaDelClic = altrove();
        const int tenuti = ClickOrder::keysHeld();
        ASSERT_EQ(::kill(pid_t(wm), SIGCONT), 0);
        EXPECT_TRUE(primaDelClic.empty()) << "before the click arrived: " << primaDelClic;
        EXPECT_EQ(tenuti, 2 * tasti.size()) << "keys (pressed and let go) kept for the click";
        EXPECT_TRUE(QTest::qWaitFor(arrivati, 5000)) << "the keys did not land where clicked";
        EXPECT_TRUE(altrove().empty()) << altrove();
        EXPECT_EQ(ClickOrder::keysHeld(), 0);
    };

    // the control the keys reached shows on the screen as it draws itself, every pixel; then the
    // window's picture, and the window closed without saving
    const auto mostrato = [this](QWidget *dove, CardForm *finestra, const QString &nome) {
        EXPECT_TRUE(QTest::qWaitFor(
            [dove]() { return scarto(schermata(dove), dove->grab().toImage()) == 0.0; }, kAttesaSchermo))
            << "the screen does not show what the keys typed";
        sulloSchermo(finestra, nome);
        m_app.boxes.answer(answer::No);
        finestra->unload(0);
        flushEvents();
    };

    SezAnag *sa = nullptr;
    ASSERT_NO_FATAL_FAILURE(sa1Salvata(sa));
    {
        SCOPED_TRACE("a box of card SA1");
        slxText *nome = sa->slt(SezAnag::RagSoc), *via = sa->slt(SezAnag::Via);
        const QString nomePrima = nome->Text();
        via->setValue(::Value::null());
        attiva();
        clicca(nome, nome->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([nome]() { return haFuoco(nome); }, 3000));
        ASSERT_NO_FATAL_FAILURE(clicTrattenuto(
            via->mapToGlobal(via->rect().center()),
            {QStringLiteral("v"), QStringLiteral("e"), QStringLiteral("r"), QStringLiteral("d"),
             QStringLiteral("i")},
            [via]() { return via->Text() == QStringLiteral("VERDI"); },
            [nome, nomePrima]() {
                return nome->Text() == nomePrima ? std::string()
                                                 : "the name is " + nome->Text().toStdString();
            }));
        ASSERT_NO_FATAL_FAILURE(mostrato(via, sa, QStringLiteral("tasti-dopo-un-clic-trattenuto-sa1")));
    }
    {
        SCOPED_TRACE("a quantity of card AUT's grid");
        auto *aut = menu<SchedaVfu>("smAUT");
        ASSERT_TRUE(aut);
        slxGrid *g = aut->slg(0);
        GridTable *t = g->hfg();
        attiva();
        ASSERT_TRUE(QTest::qWaitFor([g]() { return haFuoco(g); }, 3000));
        const int q = SchedaVfu::ColQuantita, prima = g->Row();
        int clic = prima + 1;
        while (clic <= g->Rows() && (t->RowHeight(clic) <= 0 || t->TextMatrix(clic, 1).trimmed().isEmpty()))
            ++clic;
        ASSERT_LE(clic, g->Rows());
        t->showCell(clic, q);
        const QString quantitaPrima = t->TextMatrix(prima, q);
        ASSERT_NO_FATAL_FAILURE(clicTrattenuto(
            t->mapToGlobal(t->cellRect(clic, q).center()),
            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("Return")},
            [g, clic, q]() { return g->TextMatrix(clic, q) == Value(123.0); },
            [t, prima, q, quantitaPrima]() {
                return t->TextMatrix(prima, q) == quantitaPrima ? std::string()
                                                                : "row " + std::to_string(prima) + " holds " +
                                                                      t->TextMatrix(prima, q).toStdString();
            }));
        ASSERT_NO_FATAL_FAILURE(mostrato(t, aut, QStringLiteral("tasti-dopo-un-clic-trattenuto-aut")));
    }
}

// The harness itself on a busy machine. A key that xdotool taps may be released most of a second
// late (the tool held up between the press and the release): it is still one character, not a key
// held down that the X server repeats. And a card typed by the helpers with synthetic keys while
// another window has just taken the activation from it: the window is made active first, so that
// every box typed into has had the focus and keeps its value.
TEST_F(SchermoReale, TheHarnessTypesOnceIntoAnActiveWindowWhateverTheMachineHoldsUp)
{
    if (pidGestoreFinestre() == 0)
        GTEST_SKIP() << "needs a real display whose window manager runs under scripts/wm-watch.sh";
    SezAnag *c = nullptr;
    ASSERT_NO_FATAL_FAILURE(sa1Salvata(c));
    slxText *via = c->slt(SezAnag::Via);
    attiva();
    clicca(via, via->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([via]() { return haFuoco(via); }, 3000));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("keydown"), QStringLiteral("v"),
             QStringLiteral("sleep"), QStringLiteral("1.4"), QStringLiteral("keyup"), QStringLiteral("v")});
    inputArrivato();
    QGuiApplication::sync();
    QTest::qWait(200);
    flushEvents();
    EXPECT_EQ(via->Text(), QStringLiteral("V")) << "a tap released late repeated";
    m_app.boxes.answer(answer::No);
    c->unload(0);
    flushEvents();

    // another window put on the display takes the activation from a new card SA1
    auto *sa1 = menu<SezAnag>("sms0");
    ASSERT_TRUE(sa1);
    xcb_connection_t *x = connessioneX();
    ASSERT_TRUE(x);
    const xcb_screen_t *schermo = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t altra = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, altra, schermo->root, 900, 700, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, schermo->root_visual, 0, nullptr);
    xcb_map_window(x, altra);
    xcb_flush(x);
    EXPECT_TRUE(QTest::qWaitFor([]() { return !frmMain->isActiveWindow(); }, 5000));
    EXPECT_TRUE(digita(sa1->slt(0), kDitta));
    EXPECT_TRUE(digita(sa1->slt(1), QStringLiteral("prova srl")));
    EXPECT_EQ(sa1->slt(0)->Value(), Value(kDitta));
    EXPECT_EQ(sa1->slt(1)->Text(), QStringLiteral("PROVA SRL"));
    xcb_destroy_window(x, altra);
    xcb_flush(x);
    m_app.boxes.answer(answer::No);
    sa1->unload(0);
    flushEvents();
}

} // namespace

// A quantity refused on leaving its box, said by the real message box, then typed back to the stored
// value: the card is as it was, "Salva" dark, at a person's pace as with the value and the Tab that
// leaves the box typed at once. The focus left the box for the message box and came back to the same
// edit, which is no new entry into the box.
struct RifiutoRipreso
{
    const char *nome;
    bool avanti; // the value typed back and the Tab typed at once, no look in between
};

class DopoRifiuto : public SchermoReale, public ::testing::WithParamInterface<RifiutoRipreso>
{};

TEST_P(DopoRifiuto, AValueTypedBackLeavesTheCardUnchanged)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaSA_AUT());
    auto *c = menu<SA_AUT>("sms1");
    ASSERT_TRUE(c);
    slxText *qta = c->slt(SA_AUT::ConQta);
    ASSERT_FALSE(c->pulsanteSalva()->Enabled());
    attiva();
    clicca(qta, qta->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([qta]() { return haFuoco(qta); }, 3000));
    const auto tasti = [](const QStringList &t, int ritardo) {
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(ritardo)} + t);
    };
    {
        // a point out of place: refused when the box is left, the box's text selected
        RispostaVera risposta(QStringLiteral("il punto separa le migliaia"), {}, QStringLiteral("Return"),
                              QStringLiteral("sa-aut-capacita-rifiutata"));
        tasti({"1", "2", "period", "0", "0", "Tab"}, 40);
        EXPECT_TRUE(QTest::qWaitFor([&]() { return risposta.vista(); }, 5000)) << "the value was not refused";
        ASSERT_TRUE(QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, 3000));
        flushEvents();
    }
    attiva();
    ASSERT_TRUE(QTest::qWaitFor([qta]() { return haFuoco(qta); }, 3000));
    EXPECT_TRUE(c->pulsanteSalva()->Enabled()) << "a value other than the stored one was typed";
    if (GetParam().avanti) {
        tasti({"1", "2", "0", "0", "Tab"}, 1);
    } else {
        tasti({"1", "2", "0", "0"}, 40);
        ASSERT_TRUE(QTest::qWaitFor([qta]() { return qta->Text() == QStringLiteral("1200"); }, 3000))
            << qta->Text().toStdString();
        flushEvents();
        EXPECT_FALSE(c->pulsanteSalva()->Enabled()) << "the stored value typed back, yet Salva is lit";
        premi(QStringLiteral("Tab"));
    }
    ASSERT_TRUE(QTest::qWaitFor([qta]() { return !haFuoco(qta); }, 3000));
    flushEvents();
    EXPECT_FALSE(c->pulsanteSalva()->Enabled()) << "the box left as it was, yet Salva is lit";
    // a real change still lights it
    attiva();
    clicca(qta, qta->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([qta]() { return haFuoco(qta); }, 3000));
    tasti({"1", "3", "0", "0"}, 40);
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->pulsanteSalva()->Enabled(); }, 3000));
    m_app.boxes.answer(answer::No);
    c->unload(0);
    flushEvents();
}

INSTANTIATE_TEST_SUITE_P(, DopoRifiuto,
                         ::testing::Values(RifiutoRipreso{"a_tempo", false},
                                           RifiutoRipreso{"in_anticipo", true}),
                         [](const auto &i) { return std::string(i.param.nome); });
