// The windows a clerk reaches from the cards with the keyboard alone: the firm registry opened from a
// module, the waste-code tree opened by Insert on a card's grid, the import dialog and the list of
// exports. Each opens with the focus where the user types first, every command it shows has an access
// letter of its own (none that the menu bar takes, for a window of the workspace), the letter acts,
// a command not available now is said, and Esc leaves the dialogs. Offscreen the keys are key events;
// on a real display (scripts/e2e-shots.sh) they come from the X server, at a person's pace and typed
// ahead.
#include "Percorso.h"

#include "Anagrafiche.h"
#include "ButtonBase.h"
#include "Globals.h"
#include "Importa.h"
#include "SezAnag.h"
#include "listDic.h"
#include "KeyQueue.h"
#include "ModuloRT.h"
#include "ModuloRtDr.h"
#include "SchedaRaee.h"
#include "SchedaVfu.h"
#include "SchedeSezione.h"
#include "SezImb.h"
#include "Tastiera.h"
#include "TipiModulo.h"
#include "dbClass.h"
#include "expList.h"
#include "fndBar.h"
#include "mainForm.h"
#include "rifTree.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"
#include "tbButton.h"

#include <QApplication>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <signal.h>

using namespace percorso;
using tastiera::fuoco;
using tastiera::fuocoSu;
using tastiera::premi;
using tastiera::scrivi;

namespace {

class Finestre : public Percorso
{
protected:
    // Starts with last year's database linked and opens SA1, the focus on its tax code.
    void sa1ConLAnnoPrima(SezAnag *&s)
    {
        ASSERT_NO_FATAL_FAILURE(
            avvia(QStringLiteral("Vek2015.db"),
                  m_app.copyDb(QStringLiteral("headerlastyear"), QStringLiteral("Vek2014.db"))));
        s = menu<SezAnag>("sms0");
        ASSERT_TRUE(s);
        attiva();
        flushEvents();
        ASSERT_TRUE(fuocoSu(s->slt(SezAnag::CodFisc))) << "SA1 opens on " << fuoco().toStdString();
    }

    // The user looks at the screen before the next key: longer than the rhythm of typing.
    static void guarda(bool anticipato)
    {
        if (anticipato)
            return;
        if (schermoReale())
            QTest::qWait(int(KeyQueue::kAnticipo) + 300);
        flushEvents();
    }

    // Every command button `finestra` shows (the kit's push and toolbar buttons with a caption) has an
    // access letter, no two the same, and, in a window of the workspace, none that the menu bar takes.
    // Answers the letter of the button whose caption is `comando`.
    static QChar lettere(QWidget *finestra, const QString &titolo, const QString &comando = QString())
    {
        const bool nelloSpazio = !finestra->isWindow();
        const QString menu = nelloSpazio ? tastiera::lettereDelMenu() : QString();
        QHash<QChar, QString> prese;
        QChar trovata;
        for (ButtonBase *b : finestra->findChildren<ButtonBase *>()) {
            if (!b->isVisibleTo(finestra) || b->Caption().isEmpty())
                continue;
            const QString testo = KeyQueue::captionText(b->Caption());
            const QChar l = tastiera::letteraDi(b->Caption());
            EXPECT_FALSE(l.isNull()) << titolo.toStdString() << ": \"" << testo.toStdString()
                                     << "\" has no access letter";
            if (l.isNull())
                continue;
            EXPECT_FALSE(prese.contains(l))
                << titolo.toStdString() << ": \"" << testo.toStdString() << "\" and \""
                << prese.value(l).toStdString() << "\" have the same letter";
            EXPECT_FALSE(menu.contains(l)) << titolo.toStdString() << ": \"" << testo.toStdString()
                                           << "\" takes the menu's Alt+" << l.toLatin1();
            prese.insert(l, testo);
            if (testo == comando)
                trovata = l;
        }
        EXPECT_TRUE(comando.isEmpty() || !trovata.isNull())
            << titolo.toStdString() << ": no command \"" << comando.toStdString() << "\"";
        return trovata;
    }

    // Presses Alt with `l` and answers the notice it gave within a moment (none: empty).
    QString avviso(QChar l)
    {
        m_app.boxes.clear();
        premi(QStringLiteral("alt+") + l);
        if (!QTest::qWaitFor([this]() { return !m_app.boxes.notices().isEmpty(); }, 2000))
            return QString();
        return m_app.boxes.notices().join(u'/');
    }

    // The firms of the registry.
    static void ditte()
    {
        const struct
        {
            QString codice;
            const char *nome;
        } elenco[] = {{kFornitore, "METALLI TEATINI SRL"},
                      {kAcciaieria, "ACCIAIERIE DEL SANGRO SPA"},
                      {kTrasportatore, "AUTOTRASPORTI MAJELLA SNC"}};
        for (const auto &d : elenco)
            db->vekCnn.execute(
                QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via, Civico) "
                               "VALUES (?, ?, 69, 46, 'ZONA INDUSTRIALE', '1')"),
                {Value(d.codice), Value(QString::fromLatin1(d.nome))});
    }
};

// --- the firm registry from a module ---

class RegistroDalModulo : public Finestre, public ::testing::WithParamInterface<bool>
{};

// Module RT-VEIC, its tax code empty: Tab twice to the registry's button and Space open the registry
// on its find box; the firm's name found there, the letter of "Modifica" opens the firm's panel, Esc
// goes back to the list, and the letter of "Seleziona" gives the firm to the module: its tax code and
// name filled, the focus on the tax code. The quantity and the save by their letters store it. The
// same keys give the same module at a person's pace and typed ahead.
TEST_P(RegistroDalModulo, TheFirmIsChosenByTheRegistrysLettersAndStored)
{
    const bool anticipato = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaAUT());
    ditte();
    auto *carta = dynamic_cast<SchedaVfu *>(schedaAperta());
    ASSERT_TRUE(carta);
    slxButton *apre = carta->slb(3);
    for (int p = 0; p < carta->ts()->count(); ++p)
        if (carta->sllPan(p)->isAncestorOf(apre))
            carta->ts()->setCurrentIndex(p);
    attiva();
    flushEvents();
    const qsizetype prima = FormBase::loadedForms().size();
    premi(QStringLiteral("alt+") + tastiera::letteraDi(apre->Caption()));
    ASSERT_TRUE(QTest::qWaitFor([prima]() { return FormBase::loadedForms().size() > prima; }, 5000));
    flushEvents();
    auto *m = dynamic_cast<ModuloRT *>(ultimaFinestra());
    ASSERT_TRUE(m);
    ASSERT_TRUE(fuocoSu(m->slt(0))) << "RT-VEIC opens on " << fuoco().toStdString();

    QChar seleziona, modifica;
    bool visto = false;
    m_driver.on(QStringLiteral("Anagrafiche"), [&](QWidget *w) {
        auto *a = static_cast<Anagrafiche *>(w);
        visto = true;
        EXPECT_TRUE(fuocoSu(a->fb()->slt())) << "the registry opens on " << fuoco().toStdString();
        sulloSchermo(a, QStringLiteral("registro-dal-modulo"));
        seleziona = lettere(a, QStringLiteral("Anagrafiche"), QStringLiteral("Seleziona"));
        modifica = lettere(a, QStringLiteral("Anagrafiche"), QStringLiteral("Modifica"));
        if (seleziona.isNull() || modifica.isNull()) {
            a->unload(1);
            return;
        }
        scrivi(QStringLiteral("sangro"));
        premi(QStringLiteral("Return"));
        guarda(anticipato);
        premi(QStringLiteral("alt+") + modifica);
        EXPECT_TRUE(QTest::qWaitFor([a]() { return a->sllEdit()->isVisible(); }, 3000))
            << "the letter of \"Modifica\" did not open the firm's panel";
        EXPECT_EQ(a->slt(Anagrafiche::RagSoc)->Text().toStdString(), "ACCIAIERIE DEL SANGRO SPA");
        sulloSchermo(a, QStringLiteral("registro-modifica"));
        lettere(a, QStringLiteral("Anagrafiche - modifica"));
        guarda(anticipato);
        premi(QStringLiteral("Escape"));
        EXPECT_TRUE(QTest::qWaitFor([a]() { return a->lv()->isVisible(); }, 3000))
            << "Esc did not leave the firm's panel";
        guarda(anticipato);
        premi(QStringLiteral("alt+") + seleziona);
    });
    premi(QStringLiteral("Tab"));
    guarda(anticipato);
    premi(QStringLiteral("Tab"));
    guarda(anticipato);
    premi(QStringLiteral("space"));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !m_driver.pending(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, 5000));
    ASSERT_TRUE(visto);
    if (!schermoReale())
        attiva(); // offscreen no window manager gives the window back its activation
    EXPECT_EQ(m->slt(0)->Text().toStdString(), kAcciaieria.toStdString());
    EXPECT_EQ(m->slt(1)->Text().toStdString(), "ACCIAIERIE DEL SANGRO SPA");
    EXPECT_TRUE(fuocoSu(m->slt(0))) << "after the choice the focus is on " << fuoco().toStdString();
    slxLabel *nomeQta = nullptr;
    for (slxLabel *l : m->findChildren<slxLabel *>())
        if (l->campo() == m->slt(ModuloRtDr::Quantita))
            nomeQta = l;
    ASSERT_TRUE(nomeQta);
    premi(QStringLiteral("alt+") + tastiera::letteraDi(nomeQta->Caption()));
    guarda(anticipato);
    scrivi(QStringLiteral("750"));
    premi(QStringLiteral("alt+") + tastiera::letteraDi(m->pulsanteSalva()->Caption()));
    EXPECT_TRUE(QTest::qWaitFor([m]() { return m->idModulo > 0; }, 3000))
        << "not saved; " << m_app.boxes.notices().join(u'/').toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModVfu WHERE tipoMod = %1 AND CodFisc = '%2' AND "
                                   "qtaMod = 750")
                        .arg(sqlTipoMod(TipoModulo::RT), kAcciaieria)),
              1);
    m->pulsanteChiudi()->Click();
    flushEvents();
}

INSTANTIATE_TEST_SUITE_P(, RegistroDalModulo, ::testing::Values(false, true),
                         [](const auto &i) { return i.param ? "TypedAhead" : "AtAPersonsPace"; });

// --- the waste-code tree from a card's grid ---

struct AlberoDellaCarta
{
    const char *nome;
    const char *trova; // what the find box looks for
};

void PrintTo(const AlberoDellaCarta &a, std::ostream *os)
{
    *os << a.nome;
}

class AlberoDaInsert : public Finestre, public ::testing::WithParamInterface<AlberoDellaCarta>
{};

// On the insertion row of the received grid ("[nuovo]"), Insert opens the waste-code tree below the
// card, on its find box, with the text typed right after Insert in it; Return finds the code, Tab goes
// to the tree, and the letter of "Seleziona" puts the code into the row. Esc leaves the tree, nothing
// chosen.
TEST_P(AlberoDaInsert, TheCodeIsChosenByTheLetterOfSeleziona)
{
    const AlberoDellaCarta &k = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    if (QString::fromLatin1(k.nome) == QLatin1String("TRA"))
        ASSERT_NO_FATAL_FAILURE(schedaTRA());
    else
        ASSERT_NO_FATAL_FAILURE(schedaIMB());
    SchedaSezione *c = schedaAperta();
    ASSERT_TRUE(c);
    schede(c)->setCurrentIndex(0);
    attiva();
    flushEvents();
    slxGrid *g = nullptr;
    for (slxGrid *x : c->findChildren<slxGrid *>())
        if (x->isVisible() && !g)
            g = x;
    ASSERT_TRUE(g);
    g->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(g));
    for (int i = 0; i < 80 && g->TextMatrix(g->Row(), 1).toString() != QLatin1String("[nuovo]"); ++i)
        premi(QStringLiteral("Down"));
    for (int i = 0; i < 6 && g->Col() > 1; ++i)
        premi(QStringLiteral("Left"));
    const int riga = g->Row();
    ASSERT_EQ(g->TextMatrix(riga, 1).toString().toStdString(), "[nuovo]");
    ASSERT_EQ(g->Col(), 1);

    for (bool sceglie : {false, true}) {
        SCOPED_TRACE(sceglie ? "chosen" : "left with Esc");
        premi(QStringLiteral("Insert"));
        scrivi(QString::fromLatin1(k.trova));
        ASSERT_TRUE(
            QTest::qWaitFor([]() { return FormBase::find(QStringLiteral("rifTree")) != nullptr; }, 5000))
            << "Insert did not open the tree";
        auto *albero = dynamic_cast<rifTree *>(FormBase::find(QStringLiteral("rifTree")));
        ASSERT_TRUE(albero);
        EXPECT_TRUE(fuocoSu(albero->fb()->slt())) << "the tree opens on " << fuoco().toStdString();
        EXPECT_TRUE(
            QTest::qWaitFor([&]() { return albero->fb()->Text() == QString::fromLatin1(k.trova); }, 3000))
            << "the find box holds \"" << albero->fb()->Text().toStdString() << "\"";
        premi(QStringLiteral("Return"));
        EXPECT_TRUE(QTest::qWaitFor([albero]() { return albero->tv()->currentItem() != nullptr; }, 3000));
        premi(QStringLiteral("Tab"));
        EXPECT_TRUE(fuocoSu(albero->tv())) << "Tab from the find box goes to " << fuoco().toStdString();
        QTreeWidgetItem *n = albero->tv()->currentItem();
        const QString codice = n ? n->data(0, rifTree::kKeyRole).toString().mid(1) : QString();
        const QChar seleziona = lettere(albero, QStringLiteral("rifTree"), QStringLiteral("Seleziona"));
        sulloSchermo(albero, QStringLiteral("albero-") + QString::fromLatin1(k.nome));
        if (sceglie && !seleziona.isNull())
            premi(QStringLiteral("alt+") + seleziona);
        else
            premi(QStringLiteral("Escape"));
        ASSERT_TRUE(
            QTest::qWaitFor([]() { return FormBase::find(QStringLiteral("rifTree")) == nullptr; }, 3000))
            << "the tree stays open";
        EXPECT_TRUE(QTest::qWaitFor([c]() { return c->isEnabled() && c->isVisible(); }, 3000));
        flushEvents();
        EXPECT_TRUE(fuocoSu(g)) << "after the tree the focus is on " << fuoco().toStdString();
        if (g->Editing())
            premi(QStringLiteral("Return"));
        flushEvents();
        EXPECT_EQ(g->TextMatrix(riga, 1).toString().toStdString(),
                  sceglie ? codice.toStdString() : std::string("[nuovo]"));
        sulloSchermo(c, QStringLiteral("albero-dopo-") + QString::fromLatin1(k.nome));
    }
    m_app.boxes.answer(answer::No);
    c->unload(0);
    flushEvents();
}

INSTANTIATE_TEST_SUITE_P(
    , AlberoDaInsert,
    ::testing::Values(AlberoDellaCarta{"TRA", "imballaggi in legno"},
                      AlberoDellaCarta{
                          "IMB",
                          "fuori uso, diverse da quelle di cui alla voce 20 01 21 e 20 01 23, contenenti"}),
    [](const auto &i) { return std::string(i.param.nome); });

// --- the import dialog and the list of exports ---

// The import dialog from the menu by its letters opens on "Sfoglia" (the file box only shows the file
// chosen); "Avvia importazione", not available before a file passed its check, is said by its letter;
// Esc closes the dialog. The list of exports opens on its list; "Elimina", with no export to delete,
// is said, and the letter of "Chiudi" closes it.
TEST_F(Finestre, TheImportDialogAndTheListOfExportsAreUsedByTheirLetters)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    bool chiuso = false;
    m_driver.on(QStringLiteral("Importa"), [&](QWidget *w) {
        auto *f = static_cast<Importa *>(w);
        QPointer<Importa> guardia(f);
        EXPECT_TRUE(fuocoSu(f->slb(Importa::Sfoglia))) << "the dialog opens on " << fuoco().toStdString();
        sulloSchermo(f, QStringLiteral("importa-apertura"));
        const QChar avvia = lettere(f, QStringLiteral("Importa"), QStringLiteral("Avvia importazione"));
        lettere(f, QStringLiteral("Importa"), QStringLiteral("Chiudi"));
        if (!avvia.isNull()) {
            EXPECT_TRUE(avviso(avvia).contains(QStringLiteral("\"Avvia importazione\"")))
                << m_app.boxes.notices().join(u'/').toStdString();
        }
        EXPECT_TRUE(f->isVisible());
        premi(QStringLiteral("Escape"));
        chiuso = QTest::qWaitFor([guardia]() { return !guardia || !guardia->isVisible(); }, 3000);
        if (guardia && guardia->isVisible())
            guardia->unload(1);
    });
    attiva();
    for (const char *tasto : {"alt+u", "i", "d"}) {
        premi(QString::fromLatin1(tasto));
        QTest::qWait(200);
    }
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !m_driver.pending(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, 3000));
    EXPECT_TRUE(chiuso) << "Esc did not close the import dialog";

    attiva();
    for (const char *tasto : {"alt+u", "e", "l"}) {
        premi(QString::fromLatin1(tasto));
        QTest::qWait(200);
    }
    ASSERT_TRUE(QTest::qWaitFor([]() { return FormBase::find(QStringLiteral("expList")) != nullptr; }, 5000));
    QPointer<expList> lista(aperta<expList>("expList"));
    ASSERT_TRUE(lista);
    EXPECT_TRUE(fuocoSu(lista->lv())) << "the list of exports opens on " << fuoco().toStdString();
    sulloSchermo(lista, QStringLiteral("esportazioni-apertura"));
    const QChar elimina = lettere(lista, QStringLiteral("expList"), QStringLiteral("Elimina"));
    const QChar chiudi = lettere(lista, QStringLiteral("expList"), QStringLiteral("Chiudi"));
    if (!elimina.isNull()) {
        EXPECT_TRUE(avviso(elimina).contains(QStringLiteral("\"Elimina\"")))
            << m_app.boxes.notices().join(u'/').toStdString();
    }
    ASSERT_TRUE(lista);
    if (!chiudi.isNull())
        premi(QStringLiteral("alt+") + chiudi);
    EXPECT_TRUE(QTest::qWaitFor([lista]() { return !lista || !lista->isLoaded(); }, 3000))
        << "the letter of \"Chiudi\" did not close the list";
    if (lista && lista->isLoaded())
        lista->unload(0);
    flushEvents();
}

} // namespace

namespace {

// --- last year's declaration copied into card SA1 ---

// Card SA1 on a new declaration, last year's database linked: the letter of "SA1 anno prec." opens
// last year's list of declarations on its find box, Return there chooses the declaration shown, and
// the card holds its copy with the focus on the name, selected, and "Salva" lit; a name typed then
// replaces it, and Tab goes on to the next field.
TEST_F(Finestre, LastYearsDeclarationIsCopiedIntoSA1ByTheKeys)
{
    SezAnag *s = nullptr;
    ASSERT_NO_FATAL_FAILURE(sa1ConLAnnoPrima(s));
    ASSERT_TRUE(s->tbb(2)->Enabled());
    bool vista = false;
    m_driver.on(QStringLiteral("listDic"), [&](QWidget *w) {
        auto *l = static_cast<listDic *>(w);
        vista = true;
        EXPECT_TRUE(fuocoSu(l->fb()->slt())) << "the list opens on " << fuoco().toStdString();
        EXPECT_GT(l->lv()->topLevelItemCount(), 0);
        lettere(l, QStringLiteral("listDic"));
        sulloSchermo(l, QStringLiteral("anno-precedente-lista"));
        premi(QStringLiteral("Return"));
    });
    premi(QStringLiteral("alt+") + tastiera::letteraDi(s->tbb(2)->Caption()));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !m_driver.pending(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, 3000));
    ASSERT_TRUE(vista);
    if (!schermoReale())
        attiva();
    EXPECT_TRUE(fuocoSu(s->slt(SezAnag::RagSoc)))
        << "after the copy the focus is on " << fuoco().toStdString();
    EXPECT_EQ(s->slt(SezAnag::RagSoc)->Text().toStdString(), "SARDA AMBIENTE SRL");
    EXPECT_TRUE(s->pulsanteSalva()->Enabled());
    sulloSchermo(s, QStringLiteral("anno-precedente-copiata"));
    guarda(false);
    scrivi(QStringLiteral("sarda ambiente e servizi srl"));
    premi(QStringLiteral("Tab"));
    EXPECT_EQ(s->slt(SezAnag::RagSoc)->Text().toStdString(), "SARDA AMBIENTE E SERVIZI SRL");
    EXPECT_TRUE(fuocoSu(s->slt(SezAnag::Rea))) << "Tab from the name goes to " << fuoco().toStdString();
    m_app.boxes.answer(answer::No);
    s->unload(0);
    flushEvents();
}

// The window manager of the display killed while the user types (scripts/wm-watch.sh starts it
// again): without one no window is active and the keys reach none. The keys wait for the one started
// again and reach the focused box, in the list of last year's declarations shown over card SA1 and in
// the card after the list has closed (its frame taken away late) and a box of the card clicked.
TEST_F(Finestre, KeysReachTheFocusedBoxOnceTheWindowManagerIsBack)
{
    if (!schermoReale() || pidGestoreFinestre() == 0)
        GTEST_SKIP() << "needs a real display whose window manager runs under scripts/wm-watch.sh";
    // kills the window manager that answers now and waits until its process is gone
    const auto uccidi = []() {
        const qint64 pid = pidGestoreFinestre();
        ASSERT_GT(pid, 0) << "no window manager answers";
        ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
        ASSERT_TRUE(QTest::qWaitFor([pid]() { return ::kill(pid_t(pid), 0) != 0; }, 10000));
    };
    SezAnag *s = nullptr;
    ASSERT_NO_FATAL_FAILURE(sa1ConLAnnoPrima(s));
    QString cercato;
    m_driver.on(QStringLiteral("listDic"), [&](QWidget *w) {
        auto *l = static_cast<listDic *>(w);
        ASSERT_TRUE(fuocoSu(l->fb()->slt())) << "the list opens on " << fuoco().toStdString();
        ASSERT_NO_FATAL_FAILURE(uccidi());
        scrivi(QStringLiteral("sarda"));
        EXPECT_TRUE(fuocoSu(l->fb()->slt())) << "the focus is on " << fuoco().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&]() { return l->fb()->Text().size() >= 5; }, 5000));
        cercato = l->fb()->Text();
        // the list closes while the window manager is held still a moment: its frame stays over the
        // card, and the click on the name below waits for it to go
        const qint64 wm = pidGestoreFinestre();
        ASSERT_EQ(::kill(pid_t(wm), SIGSTOP), 0);
        QTimer::singleShot(1500, [wm]() { ::kill(pid_t(wm), SIGCONT); });
        premi(QStringLiteral("Escape"));
    });
    // gone before the key that opens the list
    ASSERT_NO_FATAL_FAILURE(uccidi());
    premi(QStringLiteral("alt+") + tastiera::letteraDi(s->tbb(2)->Caption()));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !m_driver.pending(); }, 20000)) << "the list never showed";
    ASSERT_TRUE(QTest::qWaitFor([]() { return QApplication::activeModalWidget() == nullptr; }, 20000));
    EXPECT_EQ(cercato.toUpper().toStdString(), "SARDA") << "the keys typed into the list's box";
    // gone while the card is active again, a box of its own clicked
    slxText *nome = s->slt(SezAnag::RagSoc);
    attiva();
    clicca(nome, nome->rect().center());
    ASSERT_TRUE(fuocoSu(nome, 20000)) << "the click on the name left the focus on " << fuoco().toStdString();
    ASSERT_NO_FATAL_FAILURE(uccidi());
    scrivi(QStringLiteral("verdi"));
    EXPECT_TRUE(fuocoSu(nome)) << "the focus is on " << fuoco().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&]() { return nome->Text().size() >= 5; }, 5000));
    EXPECT_EQ(nome->Text().toUpper().toStdString(), "VERDI") << "the keys typed into the card's name";
    m_app.boxes.answer(answer::No);
    s->unload(0);
    flushEvents();
}

} // namespace
