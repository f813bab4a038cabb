// What only a real X display with a window manager shows (scripts/e2e-shots.sh runs these on a
// virtual one): the screen's own pixels of a card after the windows it opens close, the about box
// opened and closed by mouse and keyboard, a click that follows a question. The input is the X
// server's (xdotool), not events sent to the widgets. Offscreen these tests are skipped.
#include "Percorso.h"

#include "CardTestSupport.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "SezAnag.h"
#include "SezRif.h"
#include "hNav.h"
#include "mainForm.h"
#include "rifTree.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "tbButton.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace percorso;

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
    QStringList tasti;   // keys after the menu "?" opened with the mouse; none: the item is clicked
    const char *sceglie; // the key that chooses the item: held down until the box shows
};

class InfoReale : public SchermoReale, public ::testing::WithParamInterface<ApriInfo>
{};

TEST_P(InfoReale, AboutBoxShowsAndClosesOnAKeyPressedWhileItShows)
{
    const ApriInfo &modo = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    bool mostrata = false;
    bool restaAperta = false;
    bool chiusaDalTasto = false;
    m_driver.on(QStringLiteral("infoForm"), [&](QWidget *d) {
        QPointer<QWidget> box(d);
        if (modo.sceglie)
            xdotool({QStringLiteral("keyup"), QString::fromLatin1(modo.sceglie)});
        sulloSchermo(d, QStringLiteral("info-") + QString::fromLatin1(modo.nome));
        mostrata = box && scarto(schermata(box), box->grab().toImage()) <= 0.02;
        // the key that opened it has long been released
        restaAperta = box && !QTest::qWaitFor([&]() { return !box || !box->isVisible(); }, 500);
        if (!box)
            return;
        xdotool({QStringLiteral("key"), QStringLiteral("space")});
        chiusaDalTasto = QTest::qWaitFor([&]() { return !box || !box->isVisible(); }, 3000);
        if (box && box->isVisible())
            dynamic_cast<FormBase *>(box.data())->unload(1);
    });
    QAction *voce = frmMain->item(QStringLiteral("smh3"));
    ASSERT_TRUE(voce);
    QMenuBar *barra = frmMain->menuBar();
    QAction *info = nullptr;
    for (QAction *a : barra->actions())
        if (a->menu() && a->menu()->actions().contains(voce))
            info = a;
    ASSERT_TRUE(info);
    attiva();
    clicca(barra, barra->actionGeometry(info).center());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return info->menu()->isVisible(); }, 3000));
    if (!modo.sceglie) {
        clicca(info->menu(), info->menu()->actionGeometry(voce).center());
    } else {
        QStringList argomenti = {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
        if (!modo.tasti.isEmpty())
            xdotool(argomenti << modo.tasti);
        xdotool({QStringLiteral("keydown"), QString::fromLatin1(modo.sceglie)});
    }
    EXPECT_TRUE(QTest::qWaitFor([&]() { return !m_driver.pending(); }, 5000)) << "the box never showed";
    EXPECT_TRUE(mostrata) << "the box is not on the screen";
    EXPECT_TRUE(restaAperta) << "the box closed by itself";
    EXPECT_TRUE(chiusaDalTasto) << "a key pressed while it showed did not close it";
    EXPECT_TRUE(QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, 3000));
}

INSTANTIATE_TEST_SUITE_P(, InfoReale,
                         ::testing::Values(ApriInfo{"mouse", {}, nullptr}, ApriInfo{"tasto", {}, "i"}),
                         [](const auto &i) { return std::string(i.param.nome); });

// A click on "Salva" that leaves the date of card SA1 for a date of another year: the question
// "verificare la data" is answered No (on the real box, by mouse) and the click saves, once.
TEST_F(SchermoReale, ClickAfterTheQuestionOfTheFieldLeftTakesEffect)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SezAnag>("sms0");
    ASSERT_TRUE(c);
    ASSERT_GT(c->idCorrente(), 0);
    // the real box: answered No with the mouse while it shows
    struct BoxVere
    {
        MessageBoxResponder *scriptate = MessageBoxes::responder();
        BoxVere() { MessageBoxes::setResponder(nullptr); }
        ~BoxVere() { MessageBoxes::setResponder(scriptate); }
    } boxVere;
    bool domanda = false;
    QTimer rispondi;
    rispondi.setInterval(50);
    QObject::connect(&rispondi, &QTimer::timeout, [&]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || domanda)
            return;
        domanda = box->text().contains(QStringLiteral("verificare la data"));
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QStringLiteral("No")) {
                QTimer::singleShot(200, b, [b]() { clicca(b, b->rect().center()); });
                return;
            }
    });
    rispondi.start();
    // a date of another year; the question comes when the date is left (full, or by the click)
    riempi(c->slt(20), QStringLiteral("16022014"));
    ASSERT_TRUE(c->Salva()->Enabled());
    attiva();
    clicca(c->Salva(), c->Salva()->rect().center());
    const bool salvata = QTest::qWaitFor([c]() { return !c->Salva()->Enabled(); }, 5000);
    rispondi.stop();
    EXPECT_TRUE(domanda) << "the date question was not asked";
    EXPECT_TRUE(salvata) << "the click on Salva did nothing";
    c->unload(0);
    flushEvents();
}

} // namespace
