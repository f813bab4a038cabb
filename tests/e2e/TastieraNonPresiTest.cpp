// Keys typed where the focus is on a control that cannot take them: the old habits of a keyboard user
// and values typed ahead of the focus. Each key either lands where the user meant it or is refused and
// said; nothing typed is dropped in silence. On a real display (scripts/e2e-shots.sh) the keys come
// from the X server, each at a person's pace or typed ahead; offscreen they are key events.
#include "Percorso.h"

#include "CardTestSupport.h"
#include "DR_Sezione.h"
#include "FormBase.h"
#include "Globals.h"
#include "KeyQueue.h"
#include "SA_AUT.h"
#include "SchedaVfu.h"
#include "SezImb.h"
#include "TE_Sezione.h"
#include "Tastiera.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxText.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabBar>
#include <QTest>
#include <QToolTip>

using namespace percorso;
using tastiera::fuoco;
using tastiera::fuocoSu;
using tastiera::premi;
using tastiera::scrivi;

namespace {

// The user looks at the screen before each key, or types ahead.
void attesa(bool ritmo)
{
    if (ritmo)
        QTest::qWait(int(KeyQueue::kAnticipo) + 200);
    QApplication::processEvents();
}

class NonPresi : public Percorso
{
protected:
    // Whether a notice since `da` says the key of `c`, as the refusals name it.
    bool detto(qsizetype da, QChar c) const
    {
        const QStringList avvisi = m_app.boxes.notices().mid(da);
        for (const QString &a : avvisi)
            if (a.contains(QStringLiteral("\"%1\"").arg(c)) || a.contains(QStringLiteral("non è scritto")))
                return true;
        return false;
    }
    QString avvisi(qsizetype da) const { return m_app.boxes.notices().mid(da).join(u'|'); }
    // The window as the screen shows it, once the word beside the control (a tooltip over the
    // window, which the window's own drawing lacks) is gone.
    static void schermo(QWidget *w, const QString &nome)
    {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([]() { return !QToolTip::isVisible(); }, 2000));
        QTest::qWait(100);
        sulloSchermo(w, nome);
    }
};

// Card SA-AUT's landfill page: Return from a capacity goes on to the next control, a row's check box;
// a capacity typed there is said, never dropped, and the one typed first stays.
TEST_F(NonPresi, ACapacityTypedOnTheNextRowsCheckBoxIsSaid)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    for (bool ritmo : {true, false}) {
        SCOPED_TRACE(ritmo ? "at a person's pace" : "typed ahead");
        auto *c = menu<SA_AUT>("sms1");
        ASSERT_TRUE(c);
        attiva();
        c->ts()->setCurrentIndex(1);
        flushEvents();
        c->ckc(8)->click();
        slxText *capacita = c->slt(SA_AUT::CrQta1);
        capacita->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(fuocoSu(capacita)) << fuoco().toStdString();
        const qsizetype da = m_app.boxes.notices().size();
        scrivi(QStringLiteral("3500"));
        attesa(ritmo);
        premi(QStringLiteral("Return"));
        attesa(ritmo);
        QWidget *dopo = QApplication::focusWidget();
        const QString dove = fuoco();
        scrivi(QStringLiteral("200"));
        attesa(ritmo);
        flushEvents();
        EXPECT_EQ(capacita->Value().toDouble(), 3500.0);
        // the 200 is in the control the focus reached, or said there
        auto *box = dopo ? qobject_cast<slxText *>(dopo->parentWidget()) : nullptr;
        if (!box || box->Text() != QStringLiteral("200")) {
            EXPECT_TRUE(detto(da, u'2'))
                << "200 typed on " << dove.toStdString() << " went unsaid: " << avvisi(da).toStdString();
        }
        if (ritmo)
            schermo(c, QStringLiteral("sa-aut-capacita-sulla-casella"));
        m_app.boxes.answer(answer::No);
        c->unload(0);
        flushEvents();
        m_app.boxes.clear();
    }
}

// Card ROT: Tab from a quantity reaches its unit picker; the digits typed there are said, never
// dropped, and the unit stays.
TEST_F(NonPresi, DigitsOnAUnitPickerReachedByTabAreSaid)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    for (bool ritmo : {true, false}) {
        SCOPED_TRACE(ritmo ? "at a person's pace" : "typed ahead");
        auto *c = menu<SchedaVfu>("smROT");
        ASSERT_TRUE(c);
        attiva();
        slxText *box = c->quantita(QStringLiteral("qtaProprio"));
        ASSERT_TRUE(box);
        QTabBar *ts = c->ts();
        for (int i = 0; ts && i < ts->count() && !box->isVisible(); ++i) {
            ts->setCurrentIndex(i);
            flushEvents();
        }
        box->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(fuocoSu(box)) << fuoco().toStdString();
        const qsizetype da = m_app.boxes.notices().size();
        scrivi(QStringLiteral("2000"));
        attesa(ritmo);
        premi(QStringLiteral("Tab"));
        attesa(ritmo);
        comboKgt *unita = nullptr;
        for (QWidget *w = QApplication::focusWidget(); w && !unita; w = w->parentWidget())
            unita = qobject_cast<comboKgt *>(w);
        ASSERT_TRUE(unita) << "Tab from the quantity went to " << fuoco().toStdString();
        const int prima = unita->Value();
        scrivi(QStringLiteral("300"));
        attesa(ritmo);
        flushEvents();
        EXPECT_EQ(box->Value().toDouble(), 2000.0);
        EXPECT_EQ(unita->Value(), prima);
        EXPECT_TRUE(detto(da, u'3')) << avvisi(da).toStdString();
        if (ritmo)
            schermo(c, QStringLiteral("rot-cifre-sull-unita"));
        m_app.boxes.answer(answer::No);
        c->unload(0);
        flushEvents();
        m_app.boxes.clear();
    }
}

// A TE module of card AUT, typed ahead: Tab from the tax code lands on the button of the transporters'
// list; the name typed there is said, and its blank does not press the button (the list stays shut).
TEST_F(NonPresi, ANameTypedOnTheListButtonIsSaidAndItsBlankPressesNothing)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaAUT());
    auto *c = dynamic_cast<SchedaVfu *>(schedaAperta());
    ASSERT_TRUE(c);
    for (bool ritmo : {true, false}) {
        SCOPED_TRACE(ritmo ? "at a person's pace" : "typed ahead");
        auto *m = apriFiglio<TE_Sezione>(c->slb(5));
        ASSERT_TRUE(m);
        attiva();
        m->slt(TE_Sezione::CodFisc)->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(fuocoSu(m->slt(TE_Sezione::CodFisc))) << fuoco().toStdString();
        const int finestre = int(FormBase::loadedForms().size());
        const qsizetype da = m_app.boxes.notices().size();
        scrivi(kTrasportatore);
        attesa(ritmo);
        premi(QStringLiteral("Tab"));
        attesa(ritmo);
        const bool sulPulsante = m->slb(TE_Sezione::Rubrica)->hasFocus();
        scrivi(QStringLiteral("TRASP B"));
        attesa(ritmo);
        flushEvents();
        EXPECT_EQ(int(FormBase::loadedForms().size()), finestre) << "a window opened";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a dialog opened";
        if (sulPulsante) {
            EXPECT_TRUE(detto(da, u'T')) << avvisi(da).toStdString();
            EXPECT_TRUE(m_app.boxes.notices().mid(da).join(u'|').contains(QStringLiteral("lo spazio")))
                << avvisi(da).toStdString();
        }
        if (ritmo)
            schermo(m, QStringLiteral("te-veic-nome-sul-pulsante"));
        m_app.boxes.answer(answer::No);
        m->unload(0);
        flushEvents();
        m_app.boxes.clear();
    }
}

// A DR module of card IMB, the old habit of a keyboard user: Ctrl+PgDn, which now puts the current
// cell on R1 itself, then Tab, three Down arrows, a quantity and Return. Tab leaves the grid; the
// arrows and the digits typed where it lands are said, never dropped, and no operation takes a value.
TEST_F(NonPresi, TheOldHabitOfTheOperationsPageIsSaidWhereItGoesAstray)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaIMB());
    db->vekCnn.execute(
        QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via, Civico, CAP) "
                       "SELECT ?, 'ACCIAIERIE DEL SANGRO SPA', prvIstat, comIstat, 'ZONA INDUSTRIALE', "
                       "'1', '66034' FROM Comuni WHERE comDesc = 'LANCIANO'"),
        {Value(kAcciaieria)});
    SchedaSezione *c = schedaAperta();
    ASSERT_TRUE(c);
    for (bool ritmo : {true, false}) {
        SCOPED_TRACE(ritmo ? "at a person's pace" : "typed ahead");
        DR_Sezione *m = nuovoModuloDR(c, QStringLiteral("K150101"));
        ASSERT_TRUE(m);
        attiva();
        m->slt(0)->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(fuocoSu(m->slt(0))) << fuoco().toStdString();
        scrivi(kAcciaieria);
        premi(QStringLiteral("Return"));
        ASSERT_TRUE(fuocoSu(m->slt(DR_Sezione::Quantita))) << fuoco().toStdString();
        scrivi(QStringLiteral("5000"));
        attesa(ritmo);
        const qsizetype da = m_app.boxes.notices().size();
        premi(QStringLiteral("ctrl+Next"));
        attesa(ritmo);
        QStringList percorso;
        for (const char *t : {"Tab", "Down", "Down", "Down"}) {
            premi(QString::fromLatin1(t));
            attesa(ritmo);
            percorso << fuoco();
        }
        scrivi(QStringLiteral("3.250,75"));
        attesa(ritmo);
        premi(QStringLiteral("Return"));
        attesa(ritmo);
        flushEvents();
        const std::string dove = percorso.join(QStringLiteral(" > ")).toStdString();
        // the quantity landed in a cell the user reached, or every key that went astray was said
        bool inCella = false;
        for (int g = 0; g < 2; ++g)
            for (int r = 1; r < m->slg(g)->Rows(); ++r) {
                const double v = m->slg(g)->TextMatrix(r, 2).toDouble();
                if (v != 0.0) {
                    EXPECT_EQ(v, 3250.75) << "row " << r << " of grid " << g << " after " << dove;
                    inCella = true;
                }
            }
        if (!inCella) {
            EXPECT_TRUE(detto(da, u'3')) << dove << ": " << avvisi(da).toStdString();
        }
        EXPECT_EQ(m->slt(DR_Sezione::Quantita)->Value().toDouble(), 5000.0);
        if (ritmo)
            schermo(m, QStringLiteral("dr-imb-vecchia-abitudine"));
        m_app.boxes.answer(answer::No);
        m->unload(0);
        flushEvents();
        m_app.boxes.clear();
    }
}

} // namespace
