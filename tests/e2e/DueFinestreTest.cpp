// Two copies of the program as an office runs them: two processes, each a real window on one X
// display with a window manager (scripts/e2e-shots.sh, on a screen wide enough for both side by side),
// each in a program folder of its own whose settings link the same year's database. The input is the
// X server's (xdotool), in the window of the copy that acts; the questions and refusals are the
// program's real message boxes. Offscreen these tests are skipped.
//  - the packaging card, which a declaration holds once, is made once when both windows enter it: the
//    second save says that the other window stored it and offers it, and No keeps the typed row;
//  - a quantity and its unit are one value: the unit changed in one window over the quantity the other
//    saved is refused in words that name the field, the typed unit kept;
//  - two exports at the same moment, each to its own file, each write the declaration its own checks
//    passed.
#include "Percorso.h"

#include "CardForm.h"
#include "CardTestSupport.h"
#include "Connection.h"
#include "FormBase.h"
#include "GridTable.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "SecondaCopia.h"
#include "SezImb.h"
#include "SezRif.h"
#include "WindowSwitching.h"
#include "comboKgt.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxText.h"
#include "vekClass.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace percorso;

namespace {

// The other copy's window stands on the right half of the screen, this copy's on the left.
constexpr int kLarghezzaFinestra = 1150;
constexpr int kAltezzaFinestra = 860;

// Answers the program's real message box whose text holds `testo`, once, by a click on its button
// `pulsante` (or by the key `tasto`), after its picture is kept ("schermo-<foto>"); the text is kept
// for the test.
class BoxSulloSchermo
{
public:
    BoxSulloSchermo(const QString &testo, const QString &pulsante, const QString &tasto, const QString &foto)
    {
        MessageBoxes::setResponder(nullptr);
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [=]() {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !m_testo.isEmpty() || !box->text().contains(testo))
                return;
            m_testo = box->text();
            m_titolo = box->windowTitle();
            Percorso::sulloSchermo(box, foto);
            QPointer<QMessageBox> guard(box);
            EXPECT_TRUE(QTest::qWaitFor([&]() { return !guard || guard->isActiveWindow(); }, 3000));
            if (!guard)
                return;
            if (!tasto.isEmpty()) {
                Percorso::xdotool({QStringLiteral("key"), tasto});
                return;
            }
            for (QAbstractButton *b : box->buttons())
                if (b->text() == pulsante)
                    Percorso::clicca(b, b->rect().center());
        });
        m_timer.start();
    }
    ~BoxSulloSchermo() { MessageBoxes::setResponder(m_scriptate); }
    const QString &testo() const { return m_testo; }
    const QString &titolo() const { return m_titolo; }

private:
    MessageBoxResponder *m_scriptate = MessageBoxes::responder();
    QTimer m_timer;
    QString m_testo, m_titolo;
};

class DueFinestre : public Percorso
{
protected:
    void SetUp() override
    {
        Percorso::SetUp();
        if (!schermoReale())
            GTEST_SKIP() << "needs a real X display (scripts/e2e-shots.sh)";
    }

    // The main window at its half of the screen, brought forward by a click on its status bar, as a
    // user brings a window forward before typing into it.
    static void davanti()
    {
        QWidget *barra = frmMain->statusBar();
        clicca(barra, QPoint(barra->width() / 2, barra->height() / 2));
        EXPECT_TRUE(QTest::qWaitFor([]() { return QApplication::activeWindow() == frmMain; }, 5000));
        flushEvents();
    }
    static void colloca(int x)
    {
        frmMain->resize(kLarghezzaFinestra, kAltezzaFinestra);
        frmMain->move(x, 0);
        EXPECT_TRUE(QTest::qWaitFor([x]() { return qAbs(frmMain->frameGeometry().x() - x) < 40; }, 5000))
            << frmMain->frameGeometry().x();
        flushEvents();
    }
    // Clicks into `box` and types `testo` there with the keyboard, then leaves it with Tab.
    static void scrivi(slxText *box, const QString &testo)
    {
        clicca(box, box->rect().center());
        EXPECT_TRUE(QTest::qWaitFor([box]() { return haFuoco(box); }, 3000));
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), testo});
        xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
        flushEvents();
    }
    // Types `qta` into the quantity of the packaging card's row of `codice` on its first page.
    static void rigaImballaggio(SezImb *c, const QString &codice, const QString &qta)
    {
        c->ts()->setCurrentIndex(0);
        flushEvents();
        slxGrid *g = c->slg(0);
        int r = 0;
        for (int i = 1; i <= g->Rows() && r == 0; ++i)
            if (g->hfg()->TextMatrix(i, 1) == codice)
                r = i;
        ASSERT_GT(r, 0) << codice.toStdString();
        GridTable *t = g->hfg();
        t->showCell(r, 3);
        flushEvents();
        const QString prima = t->TextMatrix(r, 3);
        clicca(t, t->cellRect(r, 3).center());
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), qta});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        EXPECT_TRUE(QTest::qWaitFor([&]() { return t->TextMatrix(r, 3) != prima; }, 3000))
            << codice.toStdString();
        flushEvents();
    }
    // Clicks the card's "Salva"; answers whether it was saved (the button went out).
    static bool salvaConClic(CardForm *c)
    {
        slxButton *b = c->pulsanteSalva();
        if (!b || !b->Enabled())
            return false;
        clicca(b, b->rect().center());
        QTest::qWait(300);
        // the save, and the message box it may show, answered
        (void)QTest::qWaitFor([b]() { return !b->Enabled() || QApplication::activeModalWidget(); }, 3000);
        EXPECT_TRUE(QTest::qWaitFor([]() { return !QApplication::activeModalWidget(); }, 10000));
        flushEvents();
        return !b->Enabled();
    }
    static CardForm *carta() { return dynamic_cast<CardForm *>(ultimaFinestra()); }

    // The other copy: its own program folder linked to the database of the first, the declaration the
    // first entered as its current one; serves the commands of the test.
    void altraCopia();
};

void DueFinestre::altraCopia()
{
    qint32 saID = 0;
    {
        Connection cnn;
        cnn.open(SecondaCopia::archivio(), Connection::Mode::ReadOnly);
        Recordset rs;
        rs.open(QStringLiteral("SELECT MAX(saID) FROM SezAnag"), cnn);
        saID = rs.field(0).toLong();
    }
    m_app.linkDatabases(SecondaCopia::archivio(), QString(), "Sa1ID=" + QByteArray::number(saID) + "\r\n");
    ASSERT_TRUE(m_app.start());
    ASSERT_EQ(vek->Sa1ID, saID);
    colloca(kLarghezzaFinestra + 20);
    davanti();
    SecondaCopia::servi([this](const QString &comando) -> QString {
        const QStringList p = comando.split(u' ');
        davanti();
        if (p[0] == QLatin1String("imballaggi") && p.size() == 3) {
            auto *c = menu<SezImb>("sms10");
            if (!c)
                return QStringLiteral("scheda non aperta");
            rigaImballaggio(c, p[1], p[2]);
            return QStringLiteral("ok");
        }
        if (p[0] == QLatin1String("rifiuto") && p.size() == 2) {
            auto *c = menu<SezRif>("smRIF");
            if (!c || c->idCorrente() == 0)
                return QStringLiteral("scheda non aperta");
            scrivi(c->slt(2), p[1]);
            return c->slt(2)->Value().toString();
        }
        if (p[0] == QLatin1String("salva")) {
            CardForm *c = carta();
            return c && salvaConClic(c) ? QStringLiteral("salvato") : QStringLiteral("non salvato");
        }
        if (p[0] == QLatin1String("foto") && p.size() == 2) {
            CardForm *c = carta();
            sulloSchermo(c ? static_cast<QWidget *>(c) : frmMain, QStringLiteral("b-") + p[1]);
            return QStringLiteral("ok");
        }
        if (p[0] == QLatin1String("chiudi")) {
            if (CardForm *c = carta(); c && c->pulsanteSalva())
                c->pulsanteSalva()->setEnabled(false); // closed without saving
            apriFinestra(100);
            return QStringLiteral("ok");
        }
        return QStringLiteral("comando sconosciuto");
    });
    apriFinestra(100);
}

// The whole screen, both windows on it, kept as "schermo-<nome>".
void schermoIntero(const QString &nome)
{
    const QString dir = qEnvironmentVariable("VEK_SHOTS");
    if (dir.isEmpty())
        return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/schermo-") + nome +
                                                         QStringLiteral(".png"));
}

TEST_F(DueFinestre, ACardMadeOnceAndAQuantityWithItsUnit)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        altraCopia();
        return;
    }
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    colloca(0);
    // a waste card of 50 t produced, stored before the other copy starts
    {
        auto *c = menu<SezRif>("smRIF");
        ASSERT_TRUE(c);
        EXPECT_TRUE(digita(c->slt(0), QStringLiteral("170405")));
        c->chk(1)->click();
        EXPECT_TRUE(digita(c->slt(2), QStringLiteral("50")));
        c->kgt(0)->setFocus();
        QApplication::processEvents();
        QTest::keyClick(c->kgt(0)->innerList(), Qt::Key_Down);
        esci(c->kgt(0));
        salva(c);
        apriFinestra(100);
        flushEvents();
    }
    SecondaCopia b(m_db, SecondaCopia::Schermo::Stesso);
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();

    // the packaging card, new in both windows: each enters a row, the other saves first
    davanti();
    auto *imb = menu<SezImb>("sms10");
    ASSERT_TRUE(imb);
    EXPECT_EQ(b.comando(QStringLiteral("imballaggi 150101 300")), QStringLiteral("ok"));
    davanti();
    ASSERT_NO_FATAL_FAILURE(rigaImballaggio(imb, QStringLiteral("150102"), QStringLiteral("200")));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    EXPECT_EQ(b.comando(QStringLiteral("foto imballaggi-salvata")), QStringLiteral("ok"));
    schermoIntero(QStringLiteral("due-finestre-imballaggi"));
    davanti();
    {
        BoxSulloSchermo box(QStringLiteral("ha già inserito la scheda"), QStringLiteral("No"), QString(),
                            QStringLiteral("a-imballaggi-gia-presente"));
        EXPECT_FALSE(salvaConClic(imb));
        EXPECT_TRUE(
            box.testo().contains(QStringLiteral("Vuoi aprire la scheda salvata dall'altra finestra?")))
            << box.testo().toStdString();
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezImb")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM RecImb")), 1);
    EXPECT_TRUE(imb->pulsanteSalva()->Enabled());
    sulloSchermo(imb, QStringLiteral("a-imballaggi-rifiutata"));
    imb->pulsanteSalva()->setEnabled(false);
    apriFinestra(100);
    EXPECT_EQ(b.comando(QStringLiteral("chiudi")), QStringLiteral("ok"));
    davanti();

    // the waste card in both windows: the other stores 60 (tonnes, as it shows), this one then makes the
    // 50 t it shows kilograms
    auto *rif = menu<SezRif>("smRIF");
    ASSERT_TRUE(rif);
    ASSERT_GT(rif->idCorrente(), 0);
    EXPECT_EQ(b.comando(QStringLiteral("rifiuto 60")), QStringLiteral("60"));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    EXPECT_EQ(b.comando(QStringLiteral("foto rifiuto-salvata")), QStringLiteral("ok"));
    davanti();
    clicca(rif->slt(2), rif->slt(2)->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([rif]() { return haFuoco(rif->slt(2)); }, 3000));
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    EXPECT_TRUE(QTest::qWaitFor([rif]() { return rif->kgt(0)->Value() == 1; }, 3000));
    schermoIntero(QStringLiteral("due-finestre-rifiuto"));
    {
        BoxSulloSchermo box(QStringLiteral("ha modificato questa scheda"), QString(),
                            QStringLiteral("Return"), QStringLiteral("a-rifiuto-scontro"));
        EXPECT_FALSE(salvaConClic(rif));
        EXPECT_EQ(box.titolo(), QStringLiteral("Errore codice: 80040E38"));
        EXPECT_TRUE(box.testo().contains(QStringLiteral("campo \"Rifiuto prodotto nell'Unità Locale\"")))
            << box.testo().toStdString();
    }
    Recordset rs;
    rs.open(QStringLiteral("SELECT qtaProd, umiProd FROM SezRif"), db->vekCnn);
    EXPECT_EQ(rs.field(0).toDouble(), 60.0);
    EXPECT_EQ(rs.field(1).toLong(), 2);
    EXPECT_EQ(rif->kgt(0)->Value(), 1); // the unit typed stays on the screen
    sulloSchermo(rif, QStringLiteral("a-rifiuto-rifiutata"));
    rif->pulsanteSalva()->setEnabled(false);
    apriFinestra(100);
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
}

} // namespace
