// Keys land where the user sees them: a Return or a Tab typed ahead of a box's automatic move is that
// move, one pressed once the move could be seen is the user's own; an access letter is never text
// and one that cannot act is said; a value typed lights "Salva" at once; a window opens, and a page
// switch lands, on the first field; a grid entered by keys shows its current cell on its first
// editable cell. Offscreen the keys are key events and the user's look at the screen is the clock
// moved on; on a real display (scripts/e2e-shots.sh) the keys come from the X server at a person's
// pace.
#include "Percorso.h"

#include "CardForm.h"
#include "CardTestSupport.h"
#include "Controparte.h"
#include "DR_Sezione.h"
#include "GridTable.h"
#include "KeyQueue.h"
#include "MessageBoxes.h"
#include "RE_SP.h"
#include "SA_AUT.h"
#include "SA_MAT.h"
#include "SchedaRifiuto.h"
#include "SchedeSezione.h"
#include "SezImb.h"
#include "SezRif.h"
#include "SK_INT.h"
#include "UO_UD.h"
#include "SchedaVfu.h"
#include "SystemColors.h"
#include "SystemServices.h"
#include "Tastiera.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "fndBar.h"
#include "rifTree.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

using namespace percorso;
using tastiera::fuoco;
using tastiera::fuocoSu;
using tastiera::premi;
using tastiera::scrivi;

namespace {

class Dove : public Percorso
{
protected:
    void SetUp() override
    {
        Percorso::SetUp();
        if (!schermoReale())
            SystemServices::setMilliseconds([this]() { return m_ora; });
    }
    void TearDown() override
    {
        SystemServices::setMilliseconds(nullptr);
        Percorso::TearDown();
    }

    // The user looks at the screen before the next key: longer than the rhythm of typing, by a
    // margin that the keys' own times keep however loaded the machine (a pause only grows).
    void guarda()
    {
        if (schermoReale())
            QTest::qWait(int(KeyQueue::kAnticipo) + 200);
        else
            m_ora += KeyQueue::kAnticipo + 200;
        flushEvents();
    }

    // Presses the access letter of `b`.
    static void lettera(slxButton *b)
    {
        const QChar l = tastiera::letteraDi(b->Caption());
        ASSERT_FALSE(l.isNull()) << b->Caption().toStdString() << " has no access letter";
        premi(QStringLiteral("alt+") + l);
    }

    qint64 m_ora = 1000;
};

// --- the automatic move of a full box ---

struct CodiceCarta
{
    const char *nome;
    const char *voce;
    const char *codice;
    const char *tabella = "";
};

void PrintTo(const CodiceCarta &c, std::ostream *os)
{
    *os << c.nome;
}

class DopoIlCodice : public Dove, public ::testing::WithParamInterface<CodiceCarta>
{};

// The code of a new card is full at six digits and moves on to "Solido polverulento". A Tab typed
// with the code is that move; a Tab pressed once the move was seen goes on to the next state, where
// the Space meant for it ticks it, and six Tabs more reach the first quantity.
TEST_P(DopoIlCodice, ATabTypedAheadIsTheMoveAndOnePressedLaterIsTheUsers)
{
    const CodiceCarta &k = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    for (bool visto : {false, true}) {
        SCOPED_TRACE(visto ? "seen" : "typed ahead");
        auto *c = menu<SchedaRifiuto>(k.voce);
        ASSERT_TRUE(c);
        ASSERT_EQ(c->idCorrente(), 0);
        attiva();
        ASSERT_TRUE(fuocoSu(c->slt(0))) << "the new card opens on " << fuoco().toStdString();
        scrivi(QString::fromLatin1(k.codice));
        if (visto)
            guarda();
        premi(QStringLiteral("Tab"));
        premi(QStringLiteral("space"));
        flushEvents();
        sulloSchermo(c, QStringLiteral("codice-") + QString::fromLatin1(k.nome) +
                            (visto ? QStringLiteral("-visto") : QStringLiteral("-anticipato")));
        EXPECT_EQ(c->chk(0)->isChecked(), !visto);
        EXPECT_EQ(c->chk(1)->isChecked(), visto);
        if (visto) {
            // past the other five states to the first quantity, where the number typed goes
            for (int i = 0; i < 6; ++i) {
                premi(QStringLiteral("Tab"));
                guarda();
            }
            EXPECT_TRUE(fuocoSu(c->slt(2))) << "six Tabs on, the focus is on " << fuoco().toStdString();
            scrivi(QStringLiteral("8500"));
            premi(QStringLiteral("Tab"));
            flushEvents();
            EXPECT_EQ(c->slt(2)->Value().toDouble(), 8500.0) << c->slt(2)->Text().toStdString();
        }
        m_app.boxes.answer(answer::No);
        c->unload(0);
        flushEvents();
        m_app.boxes.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(, DopoIlCodice,
                         ::testing::Values(CodiceCarta{"RIF", "smRIF", "170405"},
                                           CodiceCarta{"INT", "smINT", "170407"}),
                         [](const auto &i) { return std::string(i.param.nome); });

// SA-AUT at a person's pace: each date typed, looked at, then Return. The date moved on by itself,
// so the Return the user presses after seeing it moves on again, past the box left empty; the
// registration number after a date takes its own Return. The card opens on its first date.
TEST_F(Dove, DatesTypedAtAPersonsPaceLandWhereTheUserMeantThem)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SA_AUT>("sms1");
    ASSERT_TRUE(c);
    attiva();
    ASSERT_TRUE(fuocoSu(c->slt(SA_AUT::VfuAut208))) << "SA-AUT opens on " << fuoco().toStdString();
    const struct
    {
        const char *testo;
        bool invio;
    } passi[] = {{"12/03/2012", true},
                 {"20/06/2013", true},
                 {"05/05/2014", false},
                 {"1234", true},
                 {"10/10/2013", false}};
    for (const auto &p : passi) {
        scrivi(QString::fromLatin1(p.testo));
        guarda();
        if (p.invio) {
            premi(QStringLiteral("Return"));
            guarda();
        }
    }
    sulloSchermo(c, QStringLiteral("sa-aut-date"));
    const struct
    {
        SA_AUT::Casella box;
        const char *testo;
    } attesi[] = {{SA_AUT::VfuAut208, "12/03/2012"},  {SA_AUT::VfuAut216, ""},
                  {SA_AUT::RaeeAut208, "20/06/2013"}, {SA_AUT::RaeeAut216, ""},
                  {SA_AUT::EmasData, "05/05/2014"},   {SA_AUT::EmasNumero, "1234"},
                  {SA_AUT::Iso14000, "10/10/2013"}};
    for (const auto &a : attesi)
        EXPECT_EQ(c->slt(a.box)->Text().trimmed().toStdString(), a.testo) << "box " << a.box;

    // the last date moved on past the tab strip, which takes no value, to the incineration page's
    // check box; the capacities it opens come next
    ASSERT_TRUE(fuocoSu(c->chk(0))) << "after the last date the focus is on " << fuoco().toStdString();
    premi(QStringLiteral("space"));
    for (const char *capacita : {"12500", "3000", "9500"}) {
        premi(QStringLiteral("Tab"));
        scrivi(QString::fromLatin1(capacita));
    }
    premi(QStringLiteral("Tab"));
    flushEvents();
    EXPECT_EQ(c->slt(SA_AUT::IncQta)->Value().toDouble(), 12500.0);
    EXPECT_EQ(c->slt(SA_AUT::IncRifP)->Value().toDouble(), 3000.0);
    EXPECT_EQ(c->slt(SA_AUT::IncRifNP)->Value().toDouble(), 9500.0);
    EXPECT_TRUE(fuocoSu(c->chk(1))) << fuoco().toStdString();
    m_app.boxes.answer(answer::No);
    c->unload(0);
    flushEvents();
}

// The waste-code tree opened from a new card by keys: a description typed in its find box and
// Return show the first code that holds it selected, the focus staying in the box where it is seen;
// Tab goes on to the tree and Return there chooses that code, typed ahead as at a person's pace.
// ("ferro e acciaio" is 170405's description, and part of 191001's further down.)
class CodiceTrovato : public Dove, public ::testing::WithParamInterface<bool>
{};

// The colour a list shows behind a row, at its right end past the text.
QColor coloreDellaRiga(QTreeWidget *lv, QTreeWidgetItem *riga)
{
    if (!riga)
        return QColor();
    QTest::qWait(100);
    const QRect r = lv->visualItemRect(riga);
    const QImage img = lv->viewport()->grab(QRect(0, r.top(), lv->viewport()->width(), r.height())).toImage();
    return img.pixelColor(img.width() - 4, img.height() / 2);
}

// Two colours that the eye does not tell apart (a style may shade a selection slightly).
bool vicini(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

TEST_P(CodiceTrovato, TextReturnTabReturnChoosesTheFirstCodeFound)
{
    const bool visto = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SchedaRifiuto>("smRIF");
    ASSERT_TRUE(c);
    attiva();
    ASSERT_TRUE(fuocoSu(c->slt(0)));
    c->slb(1)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(c->slb(1)));
    premi(QStringLiteral("space"));
    ASSERT_TRUE(QTest::qWaitFor([]() { return FormBase::find(QStringLiteral("rifTree")) != nullptr; }, 5000));
    auto *albero = dynamic_cast<rifTree *>(FormBase::find(QStringLiteral("rifTree")));
    ASSERT_TRUE(albero);
    ASSERT_TRUE(QTest::qWaitFor([albero]() { return albero->isEnabled() && albero->isVisible(); }, 3000));
    ASSERT_TRUE(fuocoSu(albero->fb()->slt())) << "the tree opens on " << fuoco().toStdString();
    const auto passo = [&](const QString &tasto) {
        premi(tasto);
        if (visto)
            guarda();
    };
    scrivi(QStringLiteral("ferro e acciaio"));
    passo(QStringLiteral("Return"));
    if (visto) {
        QTreeWidgetItem *n = albero->tv()->currentItem();
        EXPECT_TRUE(n && n->isSelected() &&
                    n->data(0, rifTree::kKeyRole).toString() == QLatin1String("K170405"))
            << "Return found " << (n ? n->text(0).toStdString() : std::string("nothing"));
        EXPECT_TRUE(fuocoSu(albero->fb()->slt())) << "after Return the focus is on " << fuoco().toStdString();
        EXPECT_TRUE(albero->tv()->viewport()->rect().contains(albero->tv()->visualItemRect(n)));
        // the row found is drawn in the colour of a list without the focus
        EXPECT_TRUE(vicini(coloreDellaRiga(albero->tv(), n), syscolor::systemColor(syscolor::ButtonFace)))
            << coloreDellaRiga(albero->tv(), n).name().toStdString();
        sulloSchermo(albero, QStringLiteral("albero-trovato"));
    }
    passo(QStringLiteral("Tab"));
    if (visto) {
        EXPECT_TRUE(fuocoSu(albero->tv())) << "Tab from the find box goes to " << fuoco().toStdString();
        const QColor colore = coloreDellaRiga(albero->tv(), albero->tv()->currentItem());
        EXPECT_TRUE(vicini(colore, QApplication::palette().color(QPalette::Active, QPalette::Highlight)))
            << colore.name().toStdString();
        sulloSchermo(albero, QStringLiteral("albero-trovato-tab"));
    }
    premi(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor([]() { return FormBase::find(QStringLiteral("rifTree")) == nullptr; }, 3000))
        << "Return in the tree chose nothing; the focus is on " << fuoco().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [c]() { return c->isEnabled() && c->slt(0)->Text() == QLatin1String("170405"); }, 3000))
        << "chosen: " << c->slt(0)->Text().toStdString();
    m_app.boxes.answer(answer::No);
    c->unload(0);
    flushEvents();
    m_app.boxes.clear();
}

INSTANTIATE_TEST_SUITE_P(, CodiceTrovato, ::testing::Bool(),
                         [](const auto &i) { return std::string(i.param ? "visto" : "anticipato"); });

// Module RE opened from its card by the button's access letter: it opens on its first field, the
// municipality, and a name typed at once goes there.
TEST_F(Dove, ModuleREOpensOnTheMunicipalityAndTakesANameTypedAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaRIF());
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);
    attiva();
    c->slt(0)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(c->slt(0)));
    ASSERT_NO_FATAL_FAILURE(lettera(c->slb(10)));
    scrivi(QStringLiteral("ALBA"));
    ASSERT_TRUE(QTest::qWaitFor([]() { return FormBase::find(QStringLiteral("RE_SP")) != nullptr; }, 5000));
    auto *m = aperta<RE_SP>("RE_SP");
    ASSERT_TRUE(m);
    flushEvents();
    EXPECT_TRUE(fuocoSu(m->cmbComune())) << "RE opens on " << fuoco().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [m]() {
            return m->cmbComune()->innerList()->lineEdit()->text().startsWith(QLatin1String("ALBA"),
                                                                              Qt::CaseInsensitive);
        },
        3000))
        << "the municipality reads \"" << m->cmbComune()->innerList()->lineEdit()->text().toStdString()
        << '"';
    sulloSchermo(m, QStringLiteral("re-alba"));
    m_app.boxes.answer(answer::No);
    m->unload(0);
    flushEvents();
    m_app.boxes.clear();
}

// SA-AUT typed ahead without looking: each date ended with Return, typed in the rhythm of the
// date, is the date's own move, so every value lands in its own box. Offscreen, where the test's
// clock keeps every key within the rhythm; on a real display the walk at a person's pace above runs.
TEST_F(Dove, DatesTypedAheadLandOneInEachBox)
{
    if (schermoReale())
        GTEST_SKIP() << "the rhythm of typing is the test's clock offscreen";
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SA_AUT>("sms1");
    ASSERT_TRUE(c);
    attiva();
    ASSERT_TRUE(fuocoSu(c->slt(SA_AUT::VfuAut208))) << "SA-AUT opens on " << fuoco().toStdString();
    const QStringList valori = {QStringLiteral("12/03/2012"), QStringLiteral("20/06/2013"),
                                QStringLiteral("05/05/2014"), QStringLiteral("06/06/2014"),
                                QStringLiteral("07/07/2014"), QStringLiteral("1234"),
                                QStringLiteral("10/10/2013")};
    for (const QString &v : valori) {
        scrivi(v);
        if (&v != &valori.last())
            premi(QStringLiteral("Return"));
    }
    flushEvents();
    sulloSchermo(c, QStringLiteral("sa-aut-date-anticipate"));
    const SA_AUT::Casella caselle[] = {SA_AUT::VfuAut208,  SA_AUT::VfuAut216, SA_AUT::RaeeAut208,
                                       SA_AUT::RaeeAut216, SA_AUT::EmasData,  SA_AUT::EmasNumero,
                                       SA_AUT::Iso14000};
    for (int i = 0; i < valori.size(); ++i)
        EXPECT_EQ(c->slt(caselle[i])->Text().trimmed().toStdString(), valori[i].toStdString()) << "box " << i;
    m_app.boxes.answer(answer::No);
    c->unload(0);
    flushEvents();
}

// A new card RIF left empty, its code box with the focus: another window chosen from the menu opens
// without a question about the empty code, and the empty card goes.
TEST_F(Dove, SwitchingAwayFromAnEmptyNewCardAsksNothing)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SchedaRifiuto>("smRIF");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->idCorrente(), 0);
    attiva();
    ASSERT_TRUE(fuocoSu(c->slt(0)));
    const qsizetype prima = m_app.boxes.boxes().size();
    auto *s = menu<CardForm>("sms0");
    ASSERT_TRUE(s);
    flushEvents();
    EXPECT_EQ(m_app.boxes.boxes().size(), prima)
        << "asked: " << m_app.boxes.boxes().last().text.toStdString();
    EXPECT_EQ(FormBase::find(QStringLiteral("SezRif")), nullptr);
    s->unload(0);
    flushEvents();
}

// --- access letters ---

// A quantity typed and saved at once with the access letter of "Salva": the button is lit by the
// typing, the letter is no text in the box, and the card stores what was typed. The same letter
// once nothing is left to save says why nothing happens.
TEST_F(Dove, AValueTypedIsSavedByTheAccessLetterAndADisabledOneIsSaid)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SA_MAT>("smMat");
    ASSERT_TRUE(c);
    attiva();
    ASSERT_TRUE(fuocoSu(c->slt(0))) << "MAT opens on " << fuoco().toStdString();
    scrivi(QStringLiteral("250"));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->pulsanteSalva()->Enabled(); }, 3000))
        << "\"Salva\" is not lit while the value is being typed";
    ASSERT_NO_FATAL_FAILURE(lettera(c->pulsanteSalva()));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return !c->pulsanteSalva()->Enabled(); }, 3000)) << "not saved";
    EXPECT_EQ(c->slt(0)->Value().toDouble(), 250.0) << c->slt(0)->Text().toStdString();
    EXPECT_TRUE(m_app.boxes.notices().isEmpty());
    EXPECT_TRUE(fuocoSu(c->slt(0))) << "after the save the focus is on " << fuoco().toStdString();

    // nothing to save now: the letter says so, and types nothing
    c->slt(0)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(c->slt(0)));
    ASSERT_NO_FATAL_FAILURE(lettera(c->pulsanteSalva()));
    flushEvents();
    ASSERT_EQ(m_app.boxes.notices().size(), 1);
    EXPECT_TRUE(m_app.boxes.notices().last().contains(c->pulsanteSalva()->accessibleName()))
        << m_app.boxes.notices().last().toStdString();
    EXPECT_TRUE(m_app.boxes.notices().last().contains(QStringLiteral("non è disponibile")))
        << m_app.boxes.notices().last().toStdString();
    EXPECT_EQ(c->slt(0)->Value().toDouble(), 250.0) << c->slt(0)->Text().toStdString();
    EXPECT_FALSE(c->pulsanteSalva()->Enabled());
    c->unload(0);
    flushEvents();
}

// Return ends a field and goes on to the next one: past the unit of a quantity and past the other
// boxes of a group that is one field (the physical states, a landfill's class), typed ahead as at a
// person's pace; Tab still stops on each unit and each box.
TEST_F(Dove, ReturnGoesOnToTheNextFieldPastTheUnitAndTheOtherBoxesOfItsGroup)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());

    auto *rif = menu<SezRif>("smRIF");
    ASSERT_TRUE(rif);
    attiva();
    ASSERT_TRUE(fuocoSu(rif->slt(0))) << fuoco().toStdString();
    scrivi(QStringLiteral("170405"));
    guarda();
    premi(QStringLiteral("Tab"));
    premi(QStringLiteral("space"));
    premi(QStringLiteral("Return"));
    flushEvents();
    EXPECT_TRUE(fuocoSu(rif->slt(2))) << "Return on a state went to " << fuoco().toStdString();
    scrivi(QStringLiteral("4000"));
    premi(QStringLiteral("Return"));
    flushEvents();
    EXPECT_TRUE(fuocoSu(rif->slt(3))) << "Return on a quantity went to " << fuoco().toStdString();
    // Tab reaches the unit, and Return there the next quantity
    premi(QStringLiteral("Tab"));
    flushEvents();
    EXPECT_TRUE(fuocoSu(rif->kgt(1))) << "Tab went to " << fuoco().toStdString();
    premi(QStringLiteral("Return"));
    // typed ahead: each value in its own box
    scrivi(QStringLiteral("1000"));
    premi(QStringLiteral("Return"));
    scrivi(QStringLiteral("250"));
    premi(QStringLiteral("Return"));
    flushEvents();
    sulloSchermo(rif, QStringLiteral("rif-invio"));
    EXPECT_TRUE(rif->chk(1)->isChecked());
    EXPECT_FALSE(rif->chk(0)->isChecked() || rif->chk(2)->isChecked());
    const struct
    {
        int box;
        double valore;
    } attesi[] = {{2, 4000}, {3, 0}, {4, 1000}, {5, 250}};
    for (const auto &a : attesi)
        EXPECT_EQ(rif->slt(a.box)->Value().toDouble(), a.valore) << "box " << a.box;
    EXPECT_TRUE(fuocoSu(rif->slt(6))) << fuoco().toStdString();
    m_app.boxes.answer(answer::No);
    rif->unload(0);
    flushEvents();
    m_app.boxes.clear();

    // the landfill page of SA-AUT: from a row's class to its capacity, and on to the next row
    auto *aut = menu<SA_AUT>("sms1");
    ASSERT_TRUE(aut);
    attiva();
    premi(QStringLiteral("ctrl+Next"));
    flushEvents();
    ASSERT_TRUE(fuocoSu(aut->ckc(0))) << fuoco().toStdString();
    premi(QStringLiteral("Return"));
    flushEvents();
    EXPECT_TRUE(fuocoSu(aut->slt(SA_AUT::CrQta1))) << "Return on a class went to " << fuoco().toStdString();
    premi(QStringLiteral("Return"));
    premi(QStringLiteral("Tab"));
    flushEvents();
    EXPECT_TRUE(fuocoSu(aut->ckc(4))) << "Tab went to " << fuoco().toStdString();
    premi(QStringLiteral("space"));
    premi(QStringLiteral("Return"));
    scrivi(QStringLiteral("3500"));
    premi(QStringLiteral("Return"));
    flushEvents();
    EXPECT_TRUE(aut->ckc(4)->isChecked());
    EXPECT_EQ(aut->slt(SA_AUT::CrQta2)->Value().toDouble(), 3500.0)
        << aut->slt(SA_AUT::CrQta2)->Text().toStdString();
    EXPECT_TRUE(fuocoSu(aut->ckc(6))) << fuoco().toStdString();
    m_app.boxes.answer(answer::No);
    aut->unload(0);
    flushEvents();
    m_app.boxes.clear();
}

// The access letter of a field, as its caption shows it: "alt+x", empty when it has none.
QString letteraDelCampo(QWidget *campo)
{
    const QList<QShortcut *> tasti = campo->findChildren<QShortcut *>(Qt::FindDirectChildrenOnly);
    for (QShortcut *s : tasti)
        if (s->key().toString().startsWith(QLatin1String("Alt+")))
            return s->key().toString().toLower();
    return QString();
}

// A field's caption shows an access letter: Alt with it puts the focus in the field, wherever the
// focus is; a field on a page not shown is said, and nothing is typed anywhere. A caption that
// several fields share takes no letter.
TEST_F(Dove, TheAccessLetterOfAFieldsCaptionPutsTheFocusThere)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());

    auto *rif = menu<SezRif>("smRIF");
    ASSERT_TRUE(rif);
    attiva();
    ASSERT_TRUE(fuocoSu(rif->slt(0))) << fuoco().toStdString();
    scrivi(QStringLiteral("170405"));
    guarda();
    premi(QStringLiteral("space"));
    // the delivered quantity, seven stops on, and back to the first quantity
    for (int box : {6, 2, 9}) {
        const QString lettera = letteraDelCampo(rif->slt(box));
        ASSERT_FALSE(lettera.isEmpty()) << "box " << box << " has no access letter";
        premi(lettera);
        flushEvents();
        EXPECT_TRUE(fuocoSu(rif->slt(box))) << lettera.toStdString() << " went to " << fuoco().toStdString();
        scrivi(QStringLiteral("1500"));
    }
    premi(QStringLiteral("Tab"));
    flushEvents();
    sulloSchermo(rif, QStringLiteral("rif-lettere"));
    for (int box : {6, 2, 9})
        EXPECT_EQ(rif->slt(box)->Value().toDouble(), 1500.0) << "box " << box;
    EXPECT_TRUE(m_app.boxes.notices().isEmpty()) << m_app.boxes.notices().join(u'\n').toStdString();
    m_app.boxes.answer(answer::No);
    rif->unload(0);
    flushEvents();
    m_app.boxes.clear();

    // SA-AUT: the capacities of incineration and of co-incineration have the same captions, which
    // would not say which plant a letter goes to: none of them takes one
    auto *aut = menu<SA_AUT>("sms1");
    ASSERT_TRUE(aut);
    attiva();
    for (int box = SA_AUT::IncQta; box <= SA_AUT::ConRifNP; ++box)
        EXPECT_TRUE(letteraDelCampo(aut->slt(box)).isEmpty())
            << "the capacity " << box << " takes " << letteraDelCampo(aut->slt(box)).toStdString();
    aut->unload(0);
    flushEvents();
    m_app.boxes.clear();

    auto *imb = menu<SezImb>("sms10");
    ASSERT_TRUE(imb);
    attiva();
    const QString altrove = letteraDelCampo(imb->slt(0));
    ASSERT_FALSE(altrove.isEmpty());
    premi(altrove);
    ASSERT_TRUE(QTest::qWaitFor([this]() { return !m_app.boxes.notices().isEmpty(); }, 3000))
        << altrove.toStdString() << " said nothing";
    ASSERT_EQ(m_app.boxes.notices().size(), 1);
    EXPECT_TRUE(m_app.boxes.notices().last().contains(QStringLiteral("in un'altra pagina")))
        << m_app.boxes.notices().last().toStdString();
    m_app.boxes.answer(answer::No);
    imb->unload(0);
    flushEvents();
    m_app.boxes.clear();
}

// The same on the last page of card AUT, "Riepilogo attività", reached with Ctrl+PgDn: the first
// quantity typed and saved at once with the access letter of "Salva scheda".
TEST_F(Dove, AQuantityOnAPageReachedByKeysIsSavedByTheAccessLetter)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SchedaVfu>("smAUT");
    ASSERT_TRUE(c);
    attiva();
    ASSERT_TRUE(fuocoSu(c->primoCampo()));
    for (int i = 0; i < 3; ++i)
        premi(QStringLiteral("ctrl+Next"));
    ASSERT_TRUE(QTest::qWaitFor([c]() { return c->ts()->currentIndex() == 3; }, 3000));
    flushEvents();
    auto *box = qobject_cast<slxText *>(
        QApplication::focusWidget() ? tastiera::controlloDi(QApplication::focusWidget()) : nullptr);
    ASSERT_TRUE(box && c->prendeValore(box)) << "the last page opens on " << fuoco().toStdString();
    m_app.boxes.clear();
    scrivi(QStringLiteral("28500"));
    ASSERT_NO_FATAL_FAILURE(lettera(c->pulsanteSalva()));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return !c->pulsanteSalva()->Enabled(); }, 3000)) << "not saved";
    EXPECT_EQ(box->Value().toDouble(), 28500.0) << box->Text().toStdString();
    EXPECT_TRUE(m_app.boxes.notices().isEmpty()) << m_app.boxes.notices().join(u'\n').toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezVfu WHERE %1 = 28500").arg(box->Field())), 1);
    c->unload(0);
    flushEvents();
}

// Module UD of card INT, a firm of the registry: its tax code typed, Tab on to the quantity, the
// quantity typed as the box shows it and saved at once with the access letter of "Salva modulo".
TEST_F(Dove, AQuantityOfModuleUDIsSavedByTheAccessLetter)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaINT());
    db->vekCnn.execute(
        QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via, Civico) "
                       "VALUES (?, 'ACCIAIERIE DEL SANGRO SPA', 69, 46, 'ZONA INDUSTRIALE', '1')"),
        {Value(kAcciaieria)});
    auto *c = aperta<SK_INT>("SK_INT");
    ASSERT_TRUE(c);
    auto *m = apriFiglio<UO_UD>(c->slb(7));
    ASSERT_TRUE(m);
    attiva();
    ASSERT_TRUE(fuocoSu(m->slt(0))) << "UD opens on " << fuoco().toStdString();
    scrivi(kAcciaieria);
    slxText *quantita = m->slt(6);
    for (int i = 0; i < 8 && !tastiera::fuocoSu(quantita, 300); ++i)
        premi(QStringLiteral("Tab"));
    ASSERT_TRUE(fuocoSu(quantita)) << fuoco().toStdString();
    EXPECT_TRUE(m->dittaInRubrica);
    m_app.boxes.clear();
    scrivi(QStringLiteral("2.500,75"));
    ASSERT_NO_FATAL_FAILURE(lettera(m->pulsanteSalva()));
    EXPECT_TRUE(QTest::qWaitFor([m]() { return m->idModulo > 0; }, 3000)) << "not saved";
    EXPECT_EQ(quantita->Value().toDouble(), 2500.75) << quantita->Text().toStdString();
    EXPECT_TRUE(m_app.boxes.notices().isEmpty()) << m_app.boxes.notices().join(u'\n').toStdString();
    m_app.boxes.answer(answer::No);
    m->unload(0);
    flushEvents();
    m_app.boxes.clear();
}

// The access letter of a button on a page of the card not shown: said, with the button's name.
TEST_F(Dove, TheAccessLetterOfAButtonOnAHiddenPageIsSaid)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaAUT());
    SchedaSezione *c = schedaAperta();
    if (!c)
        c = menu<SchedaSezione>("smAUT");
    ASSERT_TRUE(c);
    attiva();
    // a button of another page whose letter no button shown takes
    QString visibili;
    for (slxButton *b : c->findChildren<slxButton *>())
        if (b->isVisible())
            visibili += tastiera::letteraDi(b->Caption());
    slxButton *nascosto = nullptr;
    for (slxButton *b : c->findChildren<slxButton *>()) {
        const QChar l = tastiera::letteraDi(b->Caption());
        if (!b->isVisibleTo(c) && !l.isNull() && !visibili.contains(l) &&
            !tastiera::lettereDelMenu().contains(l)) {
            nascosto = b;
            break;
        }
    }
    ASSERT_TRUE(nascosto) << "no button of a hidden page has a letter of its own";
    QWidget *primo = c->primoCampo();
    ASSERT_TRUE(primo);
    primo->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(primo));
    m_app.boxes.clear();
    ASSERT_NO_FATAL_FAILURE(lettera(nascosto));
    flushEvents();
    ASSERT_EQ(m_app.boxes.notices().size(), 1);
    EXPECT_TRUE(m_app.boxes.notices().last().contains(nascosto->accessibleName()))
        << m_app.boxes.notices().last().toStdString();
    EXPECT_TRUE(m_app.boxes.notices().last().contains(QStringLiteral("in un'altra pagina")))
        << m_app.boxes.notices().last().toStdString();
    EXPECT_TRUE(fuocoSu(primo));
    c->unload(0);
    flushEvents();
}

// --- grids entered by keys ---

// On a stored waste card, a quantity typed and then a waste code that cannot start a card, typed
// into the code box reached by its access letter: the code is refused with its word when it fills the
// box, the card's own code comes back in the box, the quantity typed stays on the screen and is what
// the save then stores, at a person's pace and typed ahead.
class CodiceSconosciuto : public Dove, public ::testing::WithParamInterface<bool>
{};

TEST_P(CodiceSconosciuto, KeepsTheQuantityTypedOnTheCard)
{
    const bool aPasso = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaRIF());
    auto *c = aperta<SezRif>("SezRif");
    ASSERT_TRUE(c);
    const qint32 id = c->idCorrente();
    const QString letteraQta = letteraDelCampo(c->slt(2));
    const QString letteraCodice = letteraDelCampo(c->slt(0));
    ASSERT_FALSE(letteraQta.isEmpty());
    ASSERT_FALSE(letteraCodice.isEmpty());
    attiva();
    m_app.boxes.clear();
    m_app.boxes.answer(answer::Ok);
    premi(letteraQta);
    scrivi(QStringLiteral("7500"));
    if (aPasso)
        guarda();
    premi(letteraCodice);
    // six digits fill the box, which checks the code at once
    scrivi(QStringLiteral("999999"));
    flushEvents();
    if (aPasso)
        guarda();
    sulloSchermo(c, QStringLiteral("rif-codice-sconosciuto"));
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, codice rifiuto non trovato: 999999"));
    EXPECT_TRUE(fuocoSu(c->slt(0))) << "after the refusal the focus is on " << fuoco().toStdString();
    EXPECT_EQ(c->slt(0)->Text(), QStringLiteral("170405"));
    EXPECT_EQ(c->idCorrente(), id);
    EXPECT_EQ(c->slt(2)->Value().toDouble(), 7500.0) << c->slt(2)->Text().toStdString();
    EXPECT_EQ(c->slt(3)->Value().toDouble(), 6000.0) << c->slt(3)->Text().toStdString();
    EXPECT_TRUE(c->chk(1)->isChecked());
    ASSERT_TRUE(c->slb(7)->Enabled()) << "the quantity typed is no longer a change to save";
    const QString qta = QStringLiteral("SELECT qtaProd FROM SezRif WHERE rifID = %1").arg(id);
    EXPECT_EQ(conta(qta), 4000);
    ASSERT_NO_FATAL_FAILURE(lettera(c->slb(7)));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return !c->slb(7)->Enabled(); }, 3000)) << "not saved";
    EXPECT_EQ(conta(qta), 7500);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRif")), 1);
}

INSTANTIATE_TEST_SUITE_P(, CodiceSconosciuto, ::testing::Bool(), [](const ::testing::TestParamInfo<bool> &i) {
    return std::string(i.param ? "APasso" : "DigitatoAvanti");
});

// The recovery grid of a new DR module of card IMB, entered with the keys: Ctrl+PgDn shows the page
// with the current cell on the first operation's quantity, Down moves it, and the quantity typed there
// goes to the fourth operation; the module, filled in but not saved, is stored by that first edit so
// that the grid takes the key. It is still a module to be saved: dropped by No to the question of
// "Nuovo modulo", of Ctrl+F4 or of "Chiudi", it leaves neither its row, nor its operations, nor the
// firm new to the registry that its store put there.
// How a module is dropped: "Nuovo modulo", Ctrl+F4 or "Chiudi", then No to the save question.
enum class Abbandono { Nuovo, CtrlF4, Chiudi };

class DoveAbbandono : public Dove, public ::testing::WithParamInterface<Abbandono>
{};

TEST_P(DoveAbbandono, TheOperationGridEnteredByKeysTakesTheQuantityWhereTheCellIsShown)
{
    const Abbandono modo = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaIMB());
    const QString moduli = QStringLiteral("SELECT COUNT(*) FROM ModImb");
    const QString operazioni = QStringLiteral("SELECT COUNT(*) FROM RecModImb");
    const int moduliPrima = conta(moduli);
    const int operazioniPrima = conta(operazioni);
    const QString ditta = QStringLiteral("SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1'").arg(kAcciaieria);
    ASSERT_EQ(conta(ditta), 0) << "the firm is in the registry before the module";
    {
        SchedaSezione *c = schedaAperta();
        ASSERT_TRUE(c);
        DR_Sezione *m = nuovoModuloDR(c, QStringLiteral("K150101"));
        ASSERT_TRUE(m);
        ASSERT_EQ(m->idModulo, 0);
        attiva();
        EXPECT_TRUE(fuocoSu(m->slt(0))) << "the module opens on " << fuoco().toStdString();
        EXPECT_TRUE(digita(m->slt(0), kAcciaieria));
        EXPECT_TRUE(digita(m->slt(1), QStringLiteral("acciaierie del sangro spa")));
        // the name box takes capitals: the letters show so as they are typed, and so they are stored
        const QString nome = QStringLiteral("ACCIAIERIE DEL SANGRO SPA");
        EXPECT_EQ(m->slt(1)->Text(), nome);
        EXPECT_TRUE(
            scegliNome(m->cmbCom(), m->cmbCom()->innerList()->lineEdit(), QStringLiteral("Lanciano")));
        EXPECT_TRUE(digita(m->slt(3), QStringLiteral("zona industriale")));
        EXPECT_TRUE(digita(m->slt(DR_Sezione::Quantita), QStringLiteral("3250,75")));
        m->slt(DR_Sezione::Quantita)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(fuocoSu(m->slt(DR_Sezione::Quantita)));
        slxGrid *g = m->slg(0);
        const int r1 = m->rigaOperazione(1, QStringLiteral("R1"));
        const int r4 = m->rigaOperazione(1, QStringLiteral("R4"));
        ASSERT_GT(r1, 0);
        ASSERT_EQ(r4, r1 + 3);
        premi(QStringLiteral("ctrl+Next"));
        ASSERT_TRUE(fuocoSu(g)) << "after Ctrl+PgDn the focus is on " << fuoco().toStdString();
        EXPECT_EQ(g->Row(), r1);
        EXPECT_EQ(g->Col(), 2);
        sulloSchermo(m, QStringLiteral("dr-imb-griglia-da-tastiera"));
        for (int i = 0; i < 3; ++i)
            premi(QStringLiteral("Down"));
        EXPECT_EQ(g->Row(), r4);
        scrivi(QStringLiteral("3.250,75"));
        premi(QStringLiteral("Return"));
        flushEvents();
        EXPECT_GT(m->idModulo, 0) << "the module was not stored by the first edit of its operations";
        EXPECT_EQ(g->TextMatrix(r4, 2).toDouble(), 3250.75);
        EXPECT_EQ(g->TextMatrix(r1, 2).toDouble(), 0.0);
        EXPECT_EQ(conta(moduli), moduliPrima + 1);
        EXPECT_EQ(conta(ditta), 1) << "the store of the module did not put its firm into the registry";
        EXPECT_EQ(
            conta(QStringLiteral(
                      "SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1' AND RagSoc COLLATE BINARY = '%2'")
                      .arg(kAcciaieria, nome)),
            1)
            << "the registry holds another name than the box showed";
        EXPECT_EQ(
            conta(QStringLiteral(
                      "SELECT COUNT(*) FROM ModImb WHERE codFisc = '%1' AND ragSoc COLLATE BINARY = '%2'")
                      .arg(kAcciaieria, nome)),
            1)
            << "the module holds another name than the box showed";
        sulloSchermo(m, QStringLiteral("dr-imb-r4"));
        m_app.boxes.clear();
        m_app.boxes.answer(answer::No);
        switch (modo) {
        case Abbandono::Nuovo:
            m->slb(DR_Sezione::NuovoModulo)->click();
            break;
        case Abbandono::CtrlF4:
            premi(QStringLiteral("ctrl+F4"));
            break;
        case Abbandono::Chiudi:
            m->slb(DR_Sezione::Chiudi)->click();
            break;
        }
        flushEvents();
        EXPECT_EQ(m_app.boxes.count(), 1) << "the module stored for its grid closed without its question";
        EXPECT_EQ(conta(moduli), moduliPrima) << "the module dropped by No is still stored";
        EXPECT_EQ(conta(operazioni), operazioniPrima)
            << "the operations of the module dropped are still stored";
        EXPECT_EQ(conta(ditta), 0)
            << "the firm that only the module dropped put into the registry stays there";
        if (modo == Abbandono::Nuovo) {
            EXPECT_EQ(m->idModulo, 0);
            EXPECT_TRUE(m->slt(1)->isEmpty())
                << "the new module shows the firm dropped: " << m->slt(1)->Text().toStdString();
            m->unload(0);
            flushEvents();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, DoveAbbandono,
                         ::testing::Values(Abbandono::Nuovo, Abbandono::CtrlF4, Abbandono::Chiudi));

// The produced waste of card IMB, reached by keys: Ctrl+PgDn shows the page with the current cell on
// the first code's quantity, as Tab from the tab strip does, and the number typed goes there. On the code
// of a listed waste a digit is a code that finds its row: one that no code begins with is refused and
// said, and the code stays.
TEST_F(Dove, TheProducedGridOfIMBTakesTheQuantityAndSaysWhereToType)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SezImb>("sms10");
    ASSERT_TRUE(c);
    attiva();
    QWidget *primo = c->primoCampo();
    ASSERT_TRUE(primo);
    ASSERT_TRUE(fuocoSu(primo)) << "IMB opens on " << fuoco().toStdString();
    slxGrid *g = c->slg(1);
    premi(QStringLiteral("ctrl+Next"));
    ASSERT_TRUE(fuocoSu(g)) << "after Ctrl+PgDn the focus is on " << fuoco().toStdString();
    EXPECT_EQ(g->Col(), int(SezImb::ColQuantita));
    const int riga = g->Row();
    const QString codice = g->hfg()->TextMatrix(riga, SezImb::ColCodice);
    EXPECT_EQ(codice.size(), 6) << "the current cell is on the row \"" << codice.toStdString() << '"';
    sulloSchermo(c, QStringLiteral("imb-prodotto-da-tastiera"));
    // out to the tab strip and back in by Tab: the same cell
    premi(QStringLiteral("shift+Tab"));
    ASSERT_TRUE(fuocoSu(c->ts())) << "Shift+Tab from the grid goes to " << fuoco().toStdString();
    premi(QStringLiteral("Tab"));
    ASSERT_TRUE(fuocoSu(g)) << "Tab from the tab strip goes to " << fuoco().toStdString();
    EXPECT_EQ(g->Col(), int(SezImb::ColQuantita));
    EXPECT_EQ(g->Row(), riga);
    scrivi(QStringLiteral("1.200,5"));
    premi(QStringLiteral("Return"));
    flushEvents();
    EXPECT_EQ(g->hfg()->TextMatrix(riga, SezImb::ColQuantita).toStdString(), "1.200,500");

    // on the code of that row a digit no code begins with is refused and said
    g->setRow(riga);
    g->setCol(SezImb::ColCodice);
    m_app.boxes.clear();
    scrivi(QStringLiteral("5"));
    flushEvents();
    ASSERT_EQ(m_app.boxes.notices().size(), 1);
    const QString avviso = m_app.boxes.notices().last();
    EXPECT_EQ(avviso.toStdString(), "Attenzione, nessuna riga ha un codice che comincia con \"5\".");
    EXPECT_EQ(g->hfg()->TextMatrix(riga, SezImb::ColCodice), codice);
    m_app.boxes.answer(answer::No);
    c->unload(0);
    flushEvents();
    m_app.boxes.clear();
}

// A quantity typed one stop early in module DR-VEIC, into the postcode: the point is refused and
// said, the postcode does not move on by itself, and nothing reaches the quantity. Typed in the
// quantity, the same keys give the whole number.
TEST_F(Dove, AQuantityTypedIntoThePostcodeIsSaidAndGoesNowhereElse)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaAUT());
    SchedaSezione *c = schedaAperta();
    ASSERT_TRUE(c);
    DR_Sezione *m = nuovoModuloDR(c, QStringLiteral("K160104"));
    ASSERT_TRUE(m);
    attiva();
    ASSERT_TRUE(fuocoSu(m->slt(Controparte::CodFisc))) << "the module opens on " << fuoco().toStdString();
    EXPECT_TRUE(digita(m->slt(0), kAcciaieria));
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("acciaierie del sangro spa")));
    EXPECT_TRUE(scegliNome(m->cmbCom(), m->cmbCom()->innerList()->lineEdit(), QStringLiteral("Lanciano")));
    EXPECT_TRUE(digita(m->slt(3), QStringLiteral("zona industriale")));
    slxText *cap = m->slt(Controparte::Cap);
    slxText *quantita = m->slt(DR_Sezione::Quantita);
    m->slt(Controparte::Civico)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(m->slt(Controparte::Civico)));
    premi(QStringLiteral("Tab"));
    ASSERT_TRUE(fuocoSu(cap)) << fuoco().toStdString();
    premi(QStringLiteral("ctrl+a"));
    premi(QStringLiteral("BackSpace"));
    m_app.boxes.clear();
    scrivi(QStringLiteral("12.400,5"));
    flushEvents();
    sulloSchermo(m, QStringLiteral("dr-veic-cap"));
    ASSERT_FALSE(m_app.boxes.notices().isEmpty()) << "the point went without a word";
    EXPECT_TRUE(m_app.boxes.notices().first().contains(QStringLiteral("\".\"")))
        << m_app.boxes.notices().first().toStdString();
    // the comma refused, and the last digit, past the box's five, said once however many follow
    EXPECT_TRUE(m_app.boxes.notices().last().contains(QStringLiteral("pieno")))
        << m_app.boxes.notices().join(u'\n').toStdString();
    const qsizetype detti = m_app.boxes.notices().size();
    scrivi(QStringLiteral("00"));
    flushEvents();
    EXPECT_EQ(m_app.boxes.notices().size(), detti) << m_app.boxes.notices().join(u'\n').toStdString();
    EXPECT_EQ(cap->Text(), QStringLiteral("12400"));
    EXPECT_TRUE(fuocoSu(cap, 500)) << "the postcode moved on to " << fuoco().toStdString();
    EXPECT_EQ(quantita->Value().toDouble(), 0.0) << quantita->Text().toStdString();

    // the postcode put right, the quantity in its own box
    premi(QStringLiteral("ctrl+a"));
    scrivi(QStringLiteral("66034"));
    premi(QStringLiteral("Tab"));
    ASSERT_TRUE(fuocoSu(quantita)) << fuoco().toStdString();
    m_app.boxes.clear();
    scrivi(QStringLiteral("12.400,5"));
    premi(QStringLiteral("Tab"));
    flushEvents();
    EXPECT_TRUE(m_app.boxes.notices().isEmpty()) << m_app.boxes.notices().join(u'\n').toStdString();
    EXPECT_EQ(quantita->Value().toDouble(), 12400.5) << quantita->Text().toStdString();
    EXPECT_EQ(cap->Text(), QStringLiteral("66034"));
    m_app.boxes.answer(answer::No);
    m->unload(0);
    flushEvents();
    m_app.boxes.clear();
}

// A click on a page of card IMB's tab strip, then Tab and Return, typed ahead and at a person's
// pace, on every page (the first two hold only a grid): the click put the focus on the page's first
// field, and the Tab the user presses to go into the page stays there; the keys go to the page's
// fields, never to a command button (Tab and Return once asked to delete the card).
TEST_F(Dove, KeysAfterAClickOnTheTabStripGoToThePagesFields)
{
    if (!schermoReale())
        GTEST_SKIP() << "needs a real X display (scripts/e2e-shots.sh)";
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaIMB());
    auto *c = dynamic_cast<SezImb *>(schedaAperta());
    ASSERT_TRUE(c);
    attiva();
    QTabBar *ts = c->ts();
    for (const bool visto : {false, true})
        for (const int pagina : {1, 2, 3, 0}) {
            SCOPED_TRACE(ts->tabText(pagina).toStdString() + (visto ? ", seen" : ", typed ahead"));
            const qsizetype domande = m_app.boxes.boxes().size();
            clicca(ts, ts->tabRect(pagina).center());
            ASSERT_TRUE(QTest::qWaitFor([ts, pagina]() { return ts->currentIndex() == pagina; }, 3000));
            if (visto)
                guarda();
            premi(QStringLiteral("Tab"));
            flushEvents();
            QWidget *f = QApplication::focusWidget();
            EXPECT_TRUE(f && c->prendeValore(tastiera::controlloDi(f)))
                << "Tab after the click goes to " << fuoco().toStdString();
            premi(QStringLiteral("Return"));
            flushEvents();
            EXPECT_EQ(m_app.boxes.boxes().size(), domande)
                << "asked: " << m_app.boxes.boxes().last().text.toStdString();
            ASSERT_TRUE(c->isLoaded());
            EXPECT_GT(c->idSezione(), 0);
            premi(QStringLiteral("Escape"));
            flushEvents();
        }
    c->unload(0);
    flushEvents();
}

// Esc in a grid cell being edited gives the cell its value back: on the grid card AUT opens on, and
// on the recovery grid of a stored DR module. The cell's first value is typed and confirmed, the
// second typed and dropped with Esc.
TEST_F(Dove, EscInACellBeingEditedGivesItsValueBack)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    const auto prova = [this](slxGrid *g, const char *dove) {
        SCOPED_TRACE(dove);
        ASSERT_TRUE(fuocoSu(g)) << "the focus is on " << fuoco().toStdString();
        const int riga = g->Row(), col = g->Col();
        scrivi(QStringLiteral("250"));
        premi(QStringLiteral("Return"));
        flushEvents();
        ASSERT_EQ(g->TextMatrix(riga, col).toDouble(), 250.0);
        g->setRow(riga);
        g->setCol(col);
        scrivi(QStringLiteral("15250,5"));
        ASSERT_TRUE(g->Editing());
        premi(QStringLiteral("Escape"));
        flushEvents();
        EXPECT_FALSE(g->Editing());
        EXPECT_EQ(g->TextMatrix(riga, col).toDouble(), 250.0)
            << g->hfg()->TextMatrix(riga, col).toStdString();
        EXPECT_TRUE(fuocoSu(g)) << "after Esc the focus is on " << fuoco().toStdString();
    };
    auto *c = menu<SchedaVfu>("smAUT");
    ASSERT_TRUE(c);
    attiva();
    prova(c->slg(0), "AUT");
    salva(c);
    DR_Sezione *m = nuovoModuloDR(c, QStringLiteral("K160104"));
    ASSERT_TRUE(m);
    attiva();
    EXPECT_TRUE(digita(m->slt(0), kAcciaieria));
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("acciaierie del sangro spa")));
    EXPECT_TRUE(scegliNome(m->cmbCom(), m->cmbCom()->innerList()->lineEdit(), QStringLiteral("Lanciano")));
    EXPECT_TRUE(digita(m->slt(3), QStringLiteral("zona industriale")));
    EXPECT_TRUE(digita(m->slt(DR_Sezione::Quantita), QStringLiteral("250")));
    m->pulsanteSalva()->Click();
    ASSERT_GT(m->idModulo, 0);
    m->slt(DR_Sezione::Quantita)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(m->slt(DR_Sezione::Quantita)));
    premi(QStringLiteral("ctrl+Next"));
    prova(m->slg(0), "DR-VEIC");
    m_app.boxes.answer(answer::No);
    m->unload(0);
    flushEvents();
    m_app.boxes.clear();
    c->unload(0);
    flushEvents();
}

// On card AUT's grid, the access letter of a field on another page is said, and the digits typed
// after it go into no cell; a key that types nothing (an arrow) ends the refusal.
TEST_F(Dove, TheDigitsAfterALetterNotTakenGoIntoNoCell)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SchedaVfu>("smAUT");
    ASSERT_TRUE(c);
    attiva();
    slxGrid *g = c->slg(0);
    ASSERT_TRUE(fuocoSu(g)) << "the focus is on " << fuoco().toStdString();
    QShortcut *altrove = nullptr;
    for (QShortcut *s : c->findChildren<QShortcut *>()) {
        auto *w = qobject_cast<QWidget *>(s->parent());
        if (w && !w->isVisibleTo(c) && s->key().count() == 1 &&
            s->key()[0].keyboardModifiers() == Qt::AltModifier)
            altrove = s;
    }
    ASSERT_TRUE(altrove) << "no field of another page has an access letter";
    const int riga = g->Row(), col = g->Col();
    const QString prima = g->hfg()->TextMatrix(riga, col);
    m_app.boxes.clear();
    premi(QStringLiteral("alt+") + QChar(altrove->key()[0].key()).toLower());
    scrivi(QStringLiteral("999"));
    flushEvents();
    EXPECT_FALSE(g->Editing());
    EXPECT_EQ(g->hfg()->TextMatrix(riga, col), prima);
    ASSERT_GE(m_app.boxes.notices().size(), 2) << m_app.boxes.notices().join(u'|').toStdString();
    EXPECT_TRUE(m_app.boxes.notices().first().contains(QStringLiteral("un'altra pagina")))
        << m_app.boxes.notices().first().toStdString();
    EXPECT_TRUE(fuocoSu(g));
    // an arrow ends the refusal: the next digits start an edit of the cell it reaches
    premi(QStringLiteral("Down"));
    scrivi(QStringLiteral("7"));
    flushEvents();
    EXPECT_TRUE(g->Editing());
    premi(QStringLiteral("Escape"));
    flushEvents();
    c->unload(0);
    flushEvents();
}

// --- the focus on page switches ---

// The card's tab strip: the visible one with more than one page.
QTabBar *strisciaDi(CardForm *c)
{
    QTabBar *ts = nullptr;
    for (QTabBar *t : c->findChildren<QTabBar *>())
        if (t->isVisible() && t->count() > 1)
            ts = t;
    return ts;
}

// Ctrl+PgDn on a section card puts the focus on the new page's first field, on every card alike.
TEST_F(Dove, CtrlPgDnPutsTheFocusOnThePagesFirstField)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    for (const char *voce : {"smAUT", "sms10", "smTRA"}) {
        SCOPED_TRACE(voce);
        auto *c = menu<CardForm>(voce);
        ASSERT_TRUE(c);
        attiva();
        QTabBar *ts = strisciaDi(c);
        ASSERT_TRUE(ts);
        QWidget *primo = c->primoCampo();
        ASSERT_TRUE(primo);
        EXPECT_TRUE(fuocoSu(primo)) << "the card opens on " << fuoco().toStdString();
        const int pagina = ts->currentIndex();
        premi(QStringLiteral("ctrl+Next"));
        ASSERT_TRUE(QTest::qWaitFor([&]() { return ts->currentIndex() != pagina; }, 3000));
        flushEvents();
        QWidget *f = QApplication::focusWidget();
        EXPECT_TRUE(f && c->prendeValore(f) && f->isVisible())
            << "after Ctrl+PgDn the focus is on " << fuoco().toStdString();
        EXPECT_EQ(f, c->primoCampoDa(ts, false)) << fuoco().toStdString();
        sulloSchermo(c, QStringLiteral("pagina-") + QString::fromLatin1(voce));
        m_app.boxes.answer(answer::No);
        c->unload(0);
        flushEvents();
        m_app.boxes.clear();
    }
}

// Every page of a card's tab strip shows an access letter, its own in the window: Alt with it shows
// the page from anywhere in the card, the value being typed into a cell taken on the way, the focus
// on the page's first field; a value typed at once, ahead of the switch, lands there.
TEST_F(Dove, TheAccessLetterOfAPageShowsItWithTheFocusOnItsFirstField)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    for (const char *voce : {"smAUT", "sms10", "smTRA"}) {
        SCOPED_TRACE(voce);
        auto *c = menu<CardForm>(voce);
        ASSERT_TRUE(c);
        attiva();
        QTabBar *ts = strisciaDi(c);
        ASSERT_TRUE(ts);
        // the letters of the pages, none the menu bar's or another control's of the window
        QString altre = tastiera::lettereDelMenu();
        for (QShortcut *s : c->findChildren<QShortcut *>())
            if (s->key().toString().startsWith(QLatin1String("Alt+")))
                altre += s->key().toString().right(1).toLower();
        for (QAbstractButton *b : c->findChildren<QAbstractButton *>())
            altre += QString(tastiera::letteraDi(b->text())).toLower();
        for (slxButton *b : c->findChildren<slxButton *>())
            altre += QString(tastiera::letteraDi(b->Caption())).toLower();
        QString pagine;
        for (int i = 0; i < ts->count(); ++i) {
            const QChar l = tastiera::letteraDi(ts->tabText(i)).toLower();
            ASSERT_FALSE(l.isNull()) << ts->tabText(i).toStdString() << " has no access letter";
            EXPECT_FALSE(altre.contains(l) || pagine.contains(l))
                << ts->tabText(i).toStdString() << " shares its letter";
            pagine += l;
        }
        // from the first page's grid (TRA-RAEE opens on its category, which Return keeps), a value
        // being typed into its cell, to the last page
        if (!qobject_cast<slxGrid *>(tastiera::controlloDi(QApplication::focusWidget())))
            premi(QStringLiteral("Return"));
        flushEvents();
        auto *g = qobject_cast<slxGrid *>(tastiera::controlloDi(QApplication::focusWidget()));
        ASSERT_TRUE(g) << "the card opens on " << fuoco().toStdString();
        const int riga = g->Row(), col = g->Col();
        scrivi(QStringLiteral("250"));
        const int ultima = ts->count() - 1;
        premi(QStringLiteral("alt+") + pagine[ultima]);
        scrivi(QStringLiteral("1500"));
        ASSERT_TRUE(QTest::qWaitFor([&]() { return ts->currentIndex() == ultima; }, 3000));
        premi(QStringLiteral("Tab"));
        flushEvents();
        auto *primo = qobject_cast<slxText *>(tastiera::controlloDi(c->primoCampoDa(ts, false)));
        ASSERT_TRUE(primo);
        EXPECT_EQ(primo->Value().toDouble(), 1500.0) << fuoco().toStdString();
        EXPECT_EQ(g->TextMatrix(riga, col).toDouble(), 250.0);
        sulloSchermo(c, QStringLiteral("lettera-pagina-") + QString::fromLatin1(voce));
        // back to the first page by its letter, the focus on its grid
        premi(QStringLiteral("alt+") + pagine[0]);
        ASSERT_TRUE(QTest::qWaitFor([&]() { return ts->currentIndex() == 0; }, 3000));
        EXPECT_TRUE(fuocoSu(g)) << fuoco().toStdString();
        EXPECT_TRUE(m_app.boxes.notices().isEmpty()) << m_app.boxes.notices().join(u'\n').toStdString();
        m_app.boxes.answer(answer::No);
        c->unload(0);
        flushEvents();
        m_app.boxes.clear();
    }
}

} // namespace

namespace {

// The access letter of a field that is disabled now (the EC regulation code of a counterpart in Italy)
// typed between the digits of another field: the letter is said, and the digits typed after it are
// refused with it, never joined to the number typed before. Off until the digits after the letter are
// refused: they still join the number ("101001").
TEST_F(Dove, TheLetterOfADisabledFieldIsSaidAndTheDigitsAfterItAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaIMB());
    auto *m = dynamic_cast<ModuloRtDr *>(apriModuloSezione(schedaAperta(), 1, QStringLiteral("K1150101")));
    ASSERT_TRUE(m);
    EXPECT_TRUE(digita(m->slt(Controparte::CodFisc), kAcciaieria));
    EXPECT_TRUE(digita(m->slt(Controparte::RagSoc), QStringLiteral("acciaierie del sangro spa")));
    EXPECT_TRUE(scegliNome(m->cmbCom(), m->cmbCom()->innerList()->lineEdit(), QStringLiteral("Lanciano")));
    EXPECT_TRUE(digita(m->slt(Controparte::Via), QStringLiteral("zona industriale")));
    ASSERT_FALSE(m->slt(ModuloRtDr::RegCE)->isEnabled());
    attiva();
    slxText *civico = m->slt(Controparte::Civico);
    civico->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(civico));
    m_app.boxes.clear();
    scrivi(QStringLiteral("10"));
    premi(QStringLiteral("alt+d"));
    scrivi(QStringLiteral("1001"));
    flushEvents();
    EXPECT_EQ(civico->Text().toStdString(), "10");
    ASSERT_FALSE(m_app.boxes.notices().isEmpty()) << "Alt+D went by without a word";
    EXPECT_TRUE(m_app.boxes.notices().first().contains(QStringLiteral("non è disponibile")))
        << m_app.boxes.notices().first().toStdString();
    EXPECT_GE(m_app.boxes.notices().size(), 2)
        << "the digits after the letter were not refused: " << m_app.boxes.notices().join(u'|').toStdString();
    EXPECT_TRUE(fuocoSu(civico));
    // a key that types nothing ends the refusal: the next digit is taken
    premi(QStringLiteral("End"));
    scrivi(QStringLiteral("5"));
    flushEvents();
    EXPECT_EQ(civico->Text().toStdString(), "105");
    m_app.boxes.answer(answer::No);
    m->unload(0);
    flushEvents();
}

} // namespace

namespace {

class SalvaNuova : public Dove, public ::testing::WithParamInterface<CodiceCarta>
{};

// A new card: its code typed, then a quantity typed and saved at once with the access letter of
// "Salva scheda". The letter takes the quantity being typed, as the button does: the save runs and
// asks for the physical state, and once one is ticked the same letter stores the quantity.
TEST_P(SalvaNuova, AQuantityTypedOnANewCardIsSavedByTheAccessLetter)
{
    const CodiceCarta &k = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = menu<SchedaRifiuto>(k.voce);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->idCorrente(), 0);
    attiva();
    ASSERT_TRUE(fuocoSu(c->slt(0))) << "the new card opens on " << fuoco().toStdString();
    scrivi(QString::fromLatin1(k.codice));
    ASSERT_TRUE(fuocoSu(c->chk(0))) << "after the code the focus is on " << fuoco().toStdString();
    c->slt(2)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(c->slt(2)));
    m_app.boxes.clear();
    scrivi(QStringLiteral("8500"));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->pulsanteSalva()->Enabled(); }, 3000))
        << "\"Salva scheda\" is not lit while the quantity is being typed";
    m_app.boxes.answer(answer::Ok);
    ASSERT_NO_FATAL_FAILURE(lettera(c->pulsanteSalva()));
    EXPECT_TRUE(QTest::qWaitFor([this]() { return !m_app.boxes.boxes().isEmpty(); }, 3000))
        << "the save did not run: " << m_app.boxes.notices().join(u'|').toStdString();
    EXPECT_TRUE(m_app.boxes.notices().isEmpty()) << m_app.boxes.notices().join(u'|').toStdString();
    if (!m_app.boxes.boxes().isEmpty()) {
        EXPECT_TRUE(m_app.boxes.boxes().last().text.contains(QStringLiteral("STATO FISICO")))
            << m_app.boxes.boxes().last().text.toStdString();
    }
    EXPECT_EQ(c->slt(2)->Value().toDouble(), 8500.0) << c->slt(2)->Text().toStdString();
    c->chk(0)->click();
    c->slt(2)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fuocoSu(c->slt(2)));
    ASSERT_NO_FATAL_FAILURE(lettera(c->pulsanteSalva()));
    EXPECT_TRUE(QTest::qWaitFor([c]() { return c->idCorrente() > 0; }, 3000)) << "not saved";
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 8500")
                        .arg(QString::fromLatin1(k.tabella), c->slt(2)->Field())),
              1);
    c->unload(0);
    flushEvents();
}

INSTANTIATE_TEST_SUITE_P(, SalvaNuova,
                         ::testing::Values(CodiceCarta{"RIF", "smRIF", "170405", "SezRif"},
                                           CodiceCarta{"INT", "smINT", "170407", "SezInt"}),
                         [](const auto &i) { return std::string(i.param.nome); });

} // namespace

namespace {

struct ModuloNuovo
{
    const char *nome;
    bool imb; // a module RT of card IMB, or a module DR of card AUT
};

void PrintTo(const ModuloNuovo &m, std::ostream *os)
{
    *os << m.nome;
}

class ChiusuraModulo : public Dove, public ::testing::WithParamInterface<ModuloNuovo>
{};

// A new module closed at once, by Ctrl+F4 as by "Chiudi": with only a firm's tax code typed (the
// registry fills the rest, which lights nothing to save) it closes without a question; with the
// firm's name changed and still being typed, the close takes the name and asks whether to save,
// and No closes it.
TEST_P(ChiusuraModulo, ANewModuleClosedByCtrlF4AsksWhatChiudiAsks)
{
    const ModuloNuovo &k = GetParam();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    if (k.imb) {
        ASSERT_NO_FATAL_FAILURE(schedaIMB());
    } else {
        ASSERT_NO_FATAL_FAILURE(schedaAUT());
    }
    for (const bool nome : {false, true})
        for (const char *chiusura : {"ctrl+F4", "Chiudi"}) {
            SCOPED_TRACE(std::string(chiusura) + (nome ? ", name typed" : ", tax code only"));
            ModuloRtDr *m = k.imb ? dynamic_cast<ModuloRtDr *>(
                                        apriModuloSezione(schedaAperta(), 1, QStringLiteral("K1150101")))
                                  : nuovoModuloDR(schedaAperta(), QStringLiteral("K160104"));
            ASSERT_TRUE(m);
            attiva();
            slxText *cf = m->slt(Controparte::CodFisc);
            ASSERT_TRUE(fuocoSu(cf)) << "the module opens on " << fuoco().toStdString();
            m_app.boxes.clear();
            scrivi(kFornitore);
            if (nome) {
                slxText *ragSoc = m->slt(Controparte::RagSoc);
                ragSoc->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(fuocoSu(ragSoc));
                premi(QStringLiteral("End"));
                scrivi(QStringLiteral(" due"));
                m_app.boxes.answer(answer::No);
            }
            flushEvents();
            QPointer<ModuloRtDr> vivo(m);
            if (QLatin1String(chiusura) == QLatin1String("Chiudi")) {
                // offscreen there is no pointer to click with: the button's own click
                if (schermoReale())
                    clicca(m->pulsanteChiudi(), m->pulsanteChiudi()->rect().center());
                else
                    m->pulsanteChiudi()->click();
            } else {
                premi(QString::fromLatin1(chiusura));
            }
            flushEvents();
            EXPECT_TRUE(QTest::qWaitFor([&vivo]() { return !vivo || !vivo->isLoaded(); }, 3000))
                << "the module stays open";
            if (nome) {
                ASSERT_FALSE(m_app.boxes.boxes().isEmpty()) << "closed without a question";
                EXPECT_TRUE(m_app.boxes.boxes().last().text.contains(QStringLiteral("vuoi salvar")))
                    << m_app.boxes.boxes().last().text.toStdString();
            } else {
                EXPECT_TRUE(m_app.boxes.boxes().isEmpty()) << m_app.boxes.boxes().last().text.toStdString();
            }
        }
}

INSTANTIATE_TEST_SUITE_P(, ChiusuraModulo,
                         ::testing::Values(ModuloNuovo{"RT_IMB", true}, ModuloNuovo{"DR_VEIC", false}),
                         [](const auto &i) { return std::string(i.param.nome); });

} // namespace
namespace {

// In module DR-VEIC the municipality's list opened with F4 on "tor" shows the names that begin so;
// "ino" typed on into the open list goes on with the name, as in the box, and Return takes TORINO
// and goes on to the street, which takes "via roma": typed ahead and at a person's pace.
TEST_F(Dove, LettersTypedIntoTheOpenMunicipalityListGoOnWithTheName)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaAUT());
    for (const bool visto : {false, true}) {
        SCOPED_TRACE(visto ? "seen" : "typed ahead");
        DR_Sezione *m = nuovoModuloDR(schedaAperta(), QStringLiteral("K160104"));
        ASSERT_TRUE(m);
        attiva();
        EXPECT_TRUE(digita(m->slt(0), kAcciaieria));
        EXPECT_TRUE(digita(m->slt(1), QStringLiteral("acciaierie del sangro spa")));
        QComboBox *l = m->cmbCom()->innerList();
        l->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(fuocoSu(l));
        m_app.boxes.clear();
        scrivi(QStringLiteral("tor"));
        premi(QStringLiteral("F4"));
        if (visto) {
            ASSERT_TRUE(QTest::qWaitFor([l]() { return l->view()->isVisible(); }, 3000));
            guarda();
        }
        scrivi(QStringLiteral("ino"));
        if (visto)
            guarda();
        premi(QStringLiteral("Return"));
        scrivi(QStringLiteral("via roma"));
        flushEvents();
        EXPECT_EQ(l->lineEdit()->text().toStdString(), "TORINO");
        EXPECT_EQ(m->slt(Controparte::Via)->Text().toStdString(), "VIA ROMA");
        EXPECT_TRUE(m_app.boxes.notices().isEmpty()) << m_app.boxes.notices().join(u'|').toStdString();
        m_app.boxes.answer(answer::No);
        m->unload(0);
        flushEvents();
        m_app.boxes.clear();
    }
}

} // namespace
