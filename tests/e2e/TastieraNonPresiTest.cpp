// Keys typed where the focus is on a control that cannot take them: the old habits of a keyboard user
// and values typed ahead of the focus. Each key either lands where the user meant it or is refused and
// said; nothing typed is dropped in silence. On a real display (scripts/e2e-shots.sh) the keys come
// from the X server, each at a person's pace or typed ahead; offscreen they are key events.
#include "Percorso.h"

#include "CardTestSupport.h"
#include "DR_Sezione.h"
#include "CardForm.h"
#include "FormBase.h"
#include "Globals.h"
#include "KeyQueue.h"
#include "ModuloRT.h"
#include "SA_AUT.h"
#include "SchedaRaee.h"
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
#include <QComboBox>
#include <QRadioButton>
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

// Tab from a quantity reaches its unit picker (card ROT, module RT-RAEE); the digits typed there are
// said, never dropped, and the unit stays.
class CifreSullUnita : public NonPresi, public ::testing::WithParamInterface<const char *>
{};

TEST_P(CifreSullUnita, DigitsOnAUnitPickerReachedByTabAreSaid)
{
    const bool modulo = QLatin1String(GetParam()) == QLatin1String("RT_RAEE");
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    SchedaSezione *carta = nullptr;
    if (modulo) {
        ASSERT_NO_FATAL_FAILURE(schedaTRA());
        carta = schedaAperta();
        ASSERT_TRUE(carta);
    }
    for (bool ritmo : {true, false}) {
        SCOPED_TRACE(ritmo ? "at a person's pace" : "typed ahead");
        CardForm *c = nullptr;
        slxText *box = nullptr;
        if (modulo) {
            auto *m = dynamic_cast<ModuloRT *>(apriModuloSezione(carta, 1, QStringLiteral("K200123")));
            ASSERT_TRUE(m);
            c = m;
            // from private persons: the module asks for no counterpart
            m->opzione(ModuloRtDr::Privati)->click();
            flushEvents();
            box = m->slt(ModuloRtDr::Quantita);
        } else {
            auto *rot = menu<SchedaVfu>("smROT");
            ASSERT_TRUE(rot);
            c = rot;
            box = rot->quantita(QStringLiteral("qtaProprio"));
            QTabBar *ts = rot->ts();
            for (int i = 0; box && ts && i < ts->count() && !box->isVisible(); ++i) {
                ts->setCurrentIndex(i);
                flushEvents();
            }
        }
        ASSERT_TRUE(box);
        attiva();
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
            schermo(c, QStringLiteral("cifre-sull-unita-") + QString::fromLatin1(GetParam()));
        m_app.boxes.answer(answer::No);
        c->unload(0);
        flushEvents();
        m_app.boxes.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CifreSullUnita, ::testing::Values("ROT", "RT_RAEE"),
                         [](const ::testing::TestParamInfo<const char *> &i) {
                             return std::string(i.param);
                         });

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

// A DR module of a section card (IMB, TRA-RAEE), the old habit of a keyboard user: Ctrl+PgDn, which
// now puts the current cell on R1 itself, then Tab, three Down arrows, a quantity and Return. Tab
// leaves the grid; the arrows and the digits typed where it lands are said, never dropped, and no
// operation takes a value.
struct Abitudine
{
    const char *scheda; // the card the module belongs to
    const char *chiave; // the code of the module
    const char *foto;
};

void PrintTo(const Abitudine &a, std::ostream *os)
{
    *os << a.scheda;
}

class VecchiaAbitudine : public NonPresi, public ::testing::WithParamInterface<Abitudine>
{};

TEST_P(VecchiaAbitudine, TheOldHabitOfTheOperationsPageIsSaidWhereItGoesAstray)
{
    const Abitudine &a = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    if (QLatin1String(a.scheda) == QLatin1String("IMB")) {
        ASSERT_NO_FATAL_FAILURE(schedaIMB());
    } else {
        ASSERT_NO_FATAL_FAILURE(schedaTRA());
    }
    db->vekCnn.execute(
        QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via, Civico, CAP) "
                       "SELECT ?, 'ACCIAIERIE DEL SANGRO SPA', prvIstat, comIstat, 'ZONA INDUSTRIALE', "
                       "'1', '66034' FROM Comuni WHERE comDesc = 'LANCIANO'"),
        {Value(kAcciaieria)});
    SchedaSezione *c = schedaAperta();
    ASSERT_TRUE(c);
    for (bool ritmo : {true, false}) {
        SCOPED_TRACE(ritmo ? "at a person's pace" : "typed ahead");
        DR_Sezione *m = nuovoModuloDR(c, QString::fromLatin1(a.chiave));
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
            schermo(m, QString::fromLatin1(a.foto));
        m_app.boxes.answer(answer::No);
        m->unload(0);
        flushEvents();
        m_app.boxes.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, VecchiaAbitudine,
                         ::testing::Values(Abitudine{"IMB", "K150101", "dr-imb-vecchia-abitudine"},
                                           Abitudine{"TRA-RAEE", "K200123", "dr-raee-vecchia-abitudine"}),
                         [](const ::testing::TestParamInfo<Abitudine> &i) {
                             return i.param.scheda[0] == 'I' ? std::string("IMB") : std::string("TRA_RAEE");
                         });

// Card CR-RAEE, a new card: a value typed where the card opens, Return, and another value. Each lands
// in the control the focus was on when its first key was typed, or is said there; none is dropped.
TEST_F(NonPresi, TwoValuesWithReturnOnANewEquipmentCardLandOrAreSaid)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    for (bool ritmo : {true, false}) {
        SCOPED_TRACE(ritmo ? "at a person's pace" : "typed ahead");
        auto *c = menu<SchedaRaee>("smCR");
        ASSERT_TRUE(c);
        attiva();
        QStringList percorso;
        bool tuttoPreso = true;
        for (const QString &valore : {QStringLiteral("1306"), QStringLiteral("1307")}) {
            QWidget *dove = tastiera::controlloDi(QApplication::focusWidget());
            percorso << fuoco();
            const qsizetype da = m_app.boxes.notices().size();
            scrivi(valore);
            attesa(ritmo);
            premi(QStringLiteral("Return"));
            attesa(ritmo);
            flushEvents();
            // what the control holds now, or the word said for it
            QString preso;
            if (auto *box = qobject_cast<slxText *>(dove))
                preso = box->Text();
            else if (auto *lista = qobject_cast<QComboBox *>(dove))
                preso = lista->currentText();
            else if (auto *g = qobject_cast<slxGrid *>(dove))
                for (int r = 1; r < g->Rows() && preso.isEmpty(); ++r)
                    for (int col = 0; col < g->Cols(); ++col) {
                        const Value v = g->TextMatrix(r, col);
                        const QString t = v.isNull() ? QString() : v.toString();
                        if (QString(t).remove(u'.').startsWith(valore))
                            preso = t;
                    }
            bool detta = false;
            for (QChar cifra : valore)
                detta = detta || detto(da, cifra);
            tuttoPreso = tuttoPreso && (preso.remove(u'.').startsWith(valore) || detta);
            EXPECT_TRUE(preso.startsWith(valore) || detta)
                << valore.toStdString() << " typed on " << percorso.last().toStdString()
                << " went unsaid; it holds \"" << preso.toStdString()
                << "\", said: " << avvisi(da).toStdString();
        }
        // the rest of a number typed on the category picker chose no category of its own
        EXPECT_EQ(c->cmbCat()->currentText(), QStringLiteral("1"));
        if (ritmo)
            schermo(c, QStringLiteral("cr-raee-due-valori"));
        m_app.boxes.answer(answer::No);
        c->unload(0);
        flushEvents();
        m_app.boxes.clear();
    }
}

} // namespace
