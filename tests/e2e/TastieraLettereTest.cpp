// The shorter ways of the keyboard through the header and waste windows: a check box ticked by its
// access letter, the quantities of card MAT named by their materials, and Return at the end of a
// field going on to the next field past the controls that take no value (a tab strip, a record
// navigator, the button that lists the modules). Offscreen the keys are key events; on a real
// display (scripts/e2e-shots.sh) they come from the X server.
#include "Percorso.h"

#include "CardForm.h"
#include "CardTestSupport.h"
#include "MG_SP.h"
#include "SA_AUT.h"
#include "SA_MAT.h"
#include "SchedaRaee.h"
#include "SezRif.h"
#include "Tastiera.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QShortcut>
#include <QTabBar>
#include <QPointer>
#include <QTest>

using namespace percorso;
using tastiera::fuoco;
using tastiera::fuocoSu;
using tastiera::premi;
using tastiera::scrivi;

namespace {

class Lettere : public Percorso
{
protected:
    // The access letter of a check box, as xdotool names the key ("alt+o"); empty when it has none.
    static QString tastoDi(const QCheckBox *b) { return b->shortcut().toString().toLower(); }

    // Every access letter of the window's check boxes is its own: none that the menu bar, a command
    // button, a field's label or another box of the window takes.
    static void lettereProprie(CardForm *f, const QString &titolo)
    {
        QString prese = tastiera::lettereDelMenu();
        for (slxButton *b : tastiera::pulsantiDiComando(f))
            prese += tastiera::letteraDi(b->Caption());
        for (slxLabel *l : f->findChildren<slxLabel *>())
            if (l->campo())
                prese += tastiera::letteraDi(l->Caption());
        for (QShortcut *s : f->findChildren<QShortcut *>())
            if (s->key().toString().startsWith(QLatin1String("Alt+")))
                prese += s->key().toString().back().toLower();
        for (QCheckBox *b : f->findChildren<QCheckBox *>()) {
            const QChar l = tastiera::letteraDi(b->text());
            if (l.isNull())
                continue;
            EXPECT_FALSE(prese.contains(l)) << titolo.toStdString() << ": \"" << b->text().toStdString()
                                            << "\" takes a letter already taken";
            prese += l;
        }
    }
};

// Card RIF: the quantities keep the letters of their captions, the physical states take the letters
// left free after them; a state is ticked by its letter, the focus with it, and Return goes on to the
// first quantity. Alt+letter again unticks it, as a click does.
TEST_F(Lettere, APhysicalStateIsTickedByItsAccessLetterAndReturnGoesOnToTheFirstQuantity)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SezRif>("smRIF");
    ASSERT_TRUE(c);
    attiva();
    ASSERT_TRUE(fuocoSu(c->slt(0))) << "the card opens on " << fuoco().toStdString();
    scrivi(QStringLiteral("170405"));
    // the full code moved on to the physical states
    ASSERT_TRUE(fuocoSu(c->chk(0))) << "the full code moved to " << fuoco().toStdString();

    // the quantities, which come after the states in the Tab chain, have their letters
    for (int box : {2, 3, 4, 6, 9}) {
        bool conLettera = false;
        for (QShortcut *s : c->slt(box)->findChildren<QShortcut *>(Qt::FindDirectChildrenOnly))
            conLettera = conLettera || s->key().toString().startsWith(QLatin1String("Alt+"));
        EXPECT_TRUE(conLettera) << "the quantity " << box << " has no access letter";
    }
    lettereProprie(c, QStringLiteral("RIF"));
    QCheckBox *stato = nullptr;
    for (int i = 0; i < 8 && !stato; ++i)
        if (!tastoDi(c->chk(i)).isEmpty())
            stato = c->chk(i);
    ASSERT_TRUE(stato) << "no physical state has an access letter";
    const QString lettera = tastoDi(stato);
    premi(lettera);
    EXPECT_TRUE(QTest::qWaitFor([stato]() { return stato->isChecked(); }, 3000))
        << "the letter ticked nothing";
    EXPECT_TRUE(fuocoSu(stato)) << "after the letter the focus is on " << fuoco().toStdString();
    EXPECT_TRUE(c->pulsanteSalva()->Enabled()) << "ticking the state did not mark the card changed";
    sulloSchermo(c, QStringLiteral("lettere-rif-stato"));
    premi(QStringLiteral("Return"));
    EXPECT_TRUE(fuocoSu(c->slt(2))) << "Return on the state went to " << fuoco().toStdString();

    premi(lettera);
    EXPECT_TRUE(QTest::qWaitFor([stato]() { return !stato->isChecked(); }, 3000))
        << "the letter again did not untick the state";
    EXPECT_TRUE(fuocoSu(stato));
    c->unload(2);
    flushEvents();
}

TEST_F(Lettere, TheCardOfAuthorisationsGoesFromTheLastDateToThePlantsAndTicksThemByLetter)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *a = menu<SA_AUT>("sms1");
    ASSERT_TRUE(a);
    attiva();
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(tastoDi(a->chk(i)).isEmpty()) << a->chk(i)->text().toStdString() << " has no letter";
    for (int k = 0; k < 15; ++k)
        EXPECT_TRUE(tastoDi(a->ckc(k)).isEmpty())
            << "the class " << k << " of the landfill takes " << tastoDi(a->ckc(k)).toStdString();
    lettereProprie(a, QStringLiteral("SA-AUT"));

    a->slt(SA_AUT::Iso14000)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(a->slt(SA_AUT::Iso14000)));
    scrivi(QStringLiteral("15092013"));
    EXPECT_TRUE(fuocoSu(a->chk(0))) << "the full date moved to " << fuoco().toStdString();
    // Tab typed still stops on the strip
    a->slt(SA_AUT::Iso14000)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(a->slt(SA_AUT::Iso14000)));
    premi(QStringLiteral("Tab"));
    EXPECT_TRUE(fuocoSu(a->ts())) << "Tab from the date went to " << fuoco().toStdString();

    premi(tastoDi(a->chk(1)));
    EXPECT_TRUE(QTest::qWaitFor([a]() { return a->chk(1)->isChecked(); }, 3000));
    // the capacities it opens follow it
    EXPECT_TRUE(QTest::qWaitFor([a]() { return a->slt(SA_AUT::ConQta)->isEnabled(); }, 3000));
    premi(QStringLiteral("Return"));
    EXPECT_TRUE(fuocoSu(a->slt(SA_AUT::ConQta))) << "Return on the box went to " << fuoco().toStdString();
    sulloSchermo(a, QStringLiteral("lettere-sa-aut"));
    a->unload(2);
    flushEvents();
}

// Down and Up on a check box go to the box straight below or above it: the landfill's classes of
// card SA-AUT, one row under the other, and card RIF's physical states in two rows.
TEST_F(Lettere, DownAndUpOnACheckBoxGoToTheBoxBelowAndAbove)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *a = menu<SA_AUT>("sms1");
    ASSERT_TRUE(a);
    attiva();
    a->ts()->setCurrentIndex(1);
    a->ckc(2)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(a->ckc(2)));
    // the third class of each row, down to the last row, then up again
    for (int k : {5, 8, 11, 14}) {
        premi(QStringLiteral("Down"));
        EXPECT_TRUE(fuocoSu(a->ckc(k))) << "Down went to " << fuoco().toStdString() << ", not class " << k;
    }
    premi(QStringLiteral("Up"));
    EXPECT_TRUE(fuocoSu(a->ckc(11))) << "Up went to " << fuoco().toStdString();
    premi(QStringLiteral("space"));
    EXPECT_TRUE(QTest::qWaitFor([a]() { return a->ckc(11)->isChecked(); }, 3000));
    EXPECT_FALSE(a->ckc(8)->isChecked() || a->ckc(14)->isChecked()) << "the arrows ticked a box";
    a->unload(2);
    flushEvents();
    m_app.boxes.clear();

    auto *c = menu<SezRif>("smRIF");
    ASSERT_TRUE(c);
    attiva();
    ASSERT_TRUE(fuocoSu(c->slt(0)));
    scrivi(QStringLiteral("170405"));
    ASSERT_TRUE(fuocoSu(c->chk(0))) << "the full code moved to " << fuoco().toStdString();
    premi(QStringLiteral("Down"));
    EXPECT_TRUE(fuocoSu(c->chk(4))) << "Down from the first state went to " << fuoco().toStdString();
    premi(QStringLiteral("Up"));
    EXPECT_TRUE(fuocoSu(c->chk(0))) << "Up went to " << fuoco().toStdString();
    c->unload(2);
    flushEvents();
}

// Card MAT: each quantity is named by its material, whose access letter puts the focus there; the
// caption "quantità" beside every box takes none.
TEST_F(Lettere, EachQuantityOfTheSecondaryMaterialsIsReachedByItsMaterialsLetter)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *m = menu<SA_MAT>("smMat");
    ASSERT_TRUE(m);
    attiva();
    QHash<QWidget *, slxLabel *> nomi;
    for (slxLabel *l : m->findChildren<slxLabel *>()) {
        if (l->Caption().remove(u'&') == QStringLiteral("quantità")) {
            EXPECT_TRUE(tastiera::letteraDi(l->Caption()).isNull()) << "\"quantità\" takes a letter";
        }
        if (l->campo())
            nomi.insert(l->campo(), l);
    }
    for (int i : {3, 5, 11}) {
        slxLabel *nome = nomi.value(m->slt(i));
        ASSERT_TRUE(nome) << "the quantity " << i + 1 << " has no label that names it";
        const QChar l = tastiera::letteraDi(nome->Caption());
        ASSERT_FALSE(l.isNull()) << nome->Caption().toStdString() << " has no access letter";
        premi(QStringLiteral("alt+") + l);
        EXPECT_TRUE(fuocoSu(m->slt(i)))
            << nome->Caption().toStdString() << ": the focus is on " << fuoco().toStdString();
    }
    scrivi(QStringLiteral("80"));
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    sulloSchermo(m, QStringLiteral("lettere-mat"));
    m->unload(2);
    flushEvents();
}

// Module MG: Return on the plant chosen goes on to the operations of the page shown, past the list
// of modules, the navigator and the tab strip, where Tab stops one by one.
TEST_F(Lettere, ReturnOnThePlantOfModuleMGGoesOnToItsOperations)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SezRif>("smRIF");
    ASSERT_TRUE(c);
    attiva();
    EXPECT_TRUE(digita(c->slt(0), QStringLiteral("170405")));
    c->chk(1)->click();
    EXPECT_TRUE(digita(c->slt(2), QStringLiteral("4000")));
    ASSERT_NO_FATAL_FAILURE(salva(c));
    auto *mg = apriFiglio<MG_SP>(c->slb(6));
    ASSERT_TRUE(mg);
    attiva();
    ASSERT_TRUE(fuocoSu(mg->Impianto())) << "the module opens on " << fuoco().toStdString();
    premi(QStringLiteral("Tab"));
    EXPECT_FALSE(fuocoSu(mg->slg(0), 300)) << "Tab from the plant jumped to the operations";
    mg->Impianto()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(mg->Impianto()));
    premi(QStringLiteral("Return"));
    EXPECT_TRUE(fuocoSu(mg->slg(0))) << "Return on the plant went to " << fuoco().toStdString();
    sulloSchermo(mg, QStringLiteral("lettere-mg"));
    mg->unload(2);
    flushEvents();
    c->unload(2);
    flushEvents();
}

// Card CR-RAEE: the letter of "Salva scheda" is the card's, whatever field has the focus on any page:
// with a change it saves, right after a value typed ahead too; with nothing to save it is said, and
// the menu bar's own letter (the menu "Schede") never opens in its place.
TEST_F(Lettere, TheSaveLetterOfAnEquipmentCardIsTheCardsOnEveryField)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaCR());
    auto *c = dynamic_cast<SchedaRaee *>(schedaAperta());
    ASSERT_TRUE(c);
    attiva();
    const QChar lettera = tastiera::letteraDi(c->pulsanteSalva()->Caption());
    ASSERT_FALSE(lettera.isNull());
    const QString tasto = QStringLiteral("alt+") + lettera;
    auto nessunMenu = [](const std::string &dove) {
        QTest::qWait(150);
        QWidget *popup = QApplication::activePopupWidget();
        EXPECT_EQ(popup, nullptr) << tastiera::nome(popup).toStdString() << " opened on " << dove;
        if (popup)
            popup->close();
        flushEvents();
    };
    for (int pagina = 0; pagina < c->ts()->count(); ++pagina) {
        c->ts()->setCurrentIndex(pagina);
        flushEvents();
        const QList<QWidget *> controlli = tastiera::controlliDiInput(c);
        for (QWidget *w : controlli) {
            const std::string dove =
                c->ts()->tabText(pagina).toStdString() + ", " + tastiera::nome(w).toStdString();
            SCOPED_TRACE(dove);
            if (!w->isVisible() || !w->isEnabled())
                continue;
            w->setFocus(Qt::OtherFocusReason);
            if (!fuocoSu(w, 1000))
                continue;
            ASSERT_FALSE(c->pulsanteSalva()->Enabled());
            const qsizetype da = m_app.boxes.notices().size();
            premi(tasto);
            nessunMenu(dove);
            EXPECT_GT(m_app.boxes.notices().size(), da) << "the letter went unsaid";
        }
    }
    // a quantity typed ahead, then the letter at once, and again once the screen shows it
    for (bool ritmo : {false, true}) {
        SCOPED_TRACE(ritmo ? "at a person's pace" : "typed ahead");
        const int pagina = c->ts()->count() - 1;
        c->ts()->setCurrentIndex(pagina);
        flushEvents();
        slxText *box = c->slt(1);
        box->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(fuocoSu(box)) << fuoco().toStdString();
        premi(QStringLiteral("ctrl+a"));
        const QString valore = ritmo ? QStringLiteral("35") : QStringLiteral("30");
        scrivi(valore);
        if (ritmo)
            QTest::qWait(600);
        premi(tasto);
        nessunMenu("the quantity");
        EXPECT_TRUE(QTest::qWaitFor([c]() { return !c->pulsanteSalva()->Enabled(); }, 3000))
            << "nothing saved";
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRaee")), 1);
        EXPECT_EQ(box->Value().toDouble(), valore.toDouble());
        // after the save the letter is said, never the menu
        const qsizetype da = m_app.boxes.notices().size();
        premi(tasto);
        nessunMenu("after the save");
        EXPECT_GT(m_app.boxes.notices().size(), da) << "the letter went unsaid after the save";
    }
    c->unload(0);
    flushEvents();
}

} // namespace
