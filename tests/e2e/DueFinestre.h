#pragma once

// The fixture of the tests of two copies of the program as an office runs them: two processes, each a
// real window on one X display with a window manager (scripts/e2e-shots.sh, on a screen wide enough for
// both side by side), each in a program folder of its own whose settings link the same year's
// database; the input is the X server's (xdotool), in the window of the copy that acts.
#include "Percorso.h"
#include "RispostaVera.h"

#include "CardForm.h"
#include "CardTestSupport.h"
#include "Connection.h"
#include "FormBase.h"
#include "GridTable.h"
#include "Globals.h"
#include "MG_SP.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "SecondaCopia.h"
#include "SezImb.h"
#include "SezAnag.h"
#include "SezRif.h"
#include "Verifica.h"
#include "WindowSwitching.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "expForm.h"
#include "listDic.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxModule.h"
#include "hNav.h"
#include "slxText.h"
#include "tbButton.h"
#include "vekClass.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <utility>

#include <signal.h>

using namespace percorso;

// The other copy's window stands on the right half of the screen, this copy's on the left.
inline constexpr int kLarghezzaFinestra = 1150;
inline constexpr int kAltezzaFinestra = 860;

// The whole screen, both windows on it, kept as "schermo-<nome>".
inline void schermoIntero(const QString &nome)
{
    const QString dir = qEnvironmentVariable("VEK_SHOTS");
    if (dir.isEmpty())
        return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/schermo-") + nome +
                                                         QStringLiteral(".png"));
}

// The tax codes of the declarations in a submission file, sorted; "(nessun file)" when there is none.
inline QStringList dichiarazioniNelFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("(nessun file)")};
    QStringList out;
    for (const QByteArray &riga : f.readAll().split('\n'))
        if (riga.startsWith("AA;"))
            out << QString::fromLatin1(riga.split(';').value(2)).trimmed();
    out.sort();
    return out;
}

// The window manager of this display held still for a while, as a busy machine holds it: the windows
// it should take away, place or activate stay as they are meanwhile. It goes on when told, or at the
// end of the scope.
class GestoreTenuto
{
public:
    GestoreTenuto()
    {
        // the window manager of this display (scripts/e2e-shots.sh started it) says its process
        QProcess p;
        p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_OPENBOX_PID")});
        if (p.waitForFinished(10000))
            m_pid = QString::fromLatin1(p.readAllStandardOutput()).section(u'=', 1).trimmed().toLongLong();
    }
    ~GestoreTenuto() { lascia(); }
    GestoreTenuto(const GestoreTenuto &) = delete;
    GestoreTenuto &operator=(const GestoreTenuto &) = delete;

    bool trovato() const { return m_pid > 0; }
    void tieni()
    {
        if (m_pid > 0 && ::kill(pid_t(m_pid), SIGSTOP) == 0)
            m_tenuto = true;
    }
    void lascia()
    {
        if (m_tenuto)
            ::kill(pid_t(m_pid), SIGCONT);
        m_tenuto = false;
    }

private:
    qint64 m_pid = 0;
    bool m_tenuto = false;
};

// Runs `azione` once, as the mouse button is released on `w` (before the click's own work).
class Rilascio : public QObject
{
public:
    Rilascio(QWidget *w, std::function<void()> azione) : m_azione(std::move(azione))
    {
        if (m_azione)
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && m_azione)
            std::exchange(m_azione, {})();
        return false;
    }

private:
    std::function<void()> m_azione;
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
    // Card RIF of a waste the checks pass, stored for the current declaration: 3,000 Kg produced, held in
    // stock to recovery and to disposal.
    void schedaRifiutoCheLaVerificaPassa()
    {
        auto *c = menu<SezRif>("smRIF");
        ASSERT_TRUE(c);
        EXPECT_TRUE(digita(c->slt(0), QStringLiteral("170405")));
        c->chk(1)->click();
        for (const auto &q : {std::pair<int, const char *>{2, "3000"}, {9, "1000"}, {10, "2000"}})
            EXPECT_TRUE(digita(c->slt(q.first), QString::fromLatin1(q.second))) << q.first;
        salva(c);
        apriFinestra(100);
        flushEvents();
    }
    // This window, brought forward, saves its own declaration's card SA1 with a changed field.
    void salvaSA1Davanti()
    {
        davanti();
        auto *sa1 = menu<SezAnag>("sms0");
        ASSERT_TRUE(sa1);
        scrivi(sa1->slt(10), QStringLiteral("15"));
        EXPECT_TRUE(salvaConClic(sa1));
        sa1->unload(0);
        flushEvents();
    }
    // The other window opens the export and checks the declarations of Chieti, answering `esito`.
    static void verificaChieti(SecondaCopia &b, const QString &esito)
    {
        EXPECT_EQ(b.comando(QStringLiteral("esportazione")), QStringLiteral("aperta"));
        EXPECT_EQ(b.comando(QStringLiteral("provincia ch")), QStringLiteral("Chieti"));
        EXPECT_EQ(b.comando(QStringLiteral("procedi")), esito);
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

    // Whether the screen shows `w` as it draws itself, as a user sees it before clicking there: a dialog
    // just closed may keep its frame over it until the window manager has taken the frame away, and
    // Qt may already call the window under it active by then (a click on that frame is lost). A caret
    // or a focus frame may blink in between: a few pixels are allowed to differ.
    static bool sulloSchermoOra(QWidget *w)
    {
        return w->isVisible() && scarto(schermata(w), w->grab().toImage()) <= 0.02;
    }
    // Brings the window that holds `dove` forward by a click on `dove` (a dialog's own title band).
    static void porta(QWidget *dove)
    {
        clicca(dove, dove->rect().center());
        EXPECT_TRUE(QTest::qWaitFor([dove]() { return dove->window()->isActiveWindow(); }, 5000));
        flushEvents();
    }
    // Clicks a button once its window is the active one and the screen shows the button: the window
    // called active is not enough, a dialog just closed may still have its frame over the button.
    // When that does not come within 10 s, says so and clicks all the same, so that a dialog the click
    // should close does not keep the test waiting for ever.
    static void premi(QWidget *pulsante)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [pulsante]() { return pulsante->window()->isActiveWindow() && sulloSchermoOra(pulsante); },
            10000))
            << "a button of \"" << pulsante->window()->windowTitle().toStdString() << "\": "
            << (pulsante->window()->isActiveWindow() ? "not on the screen" : "its window not active");
        clicca(pulsante, pulsante->rect().center());
    }

    // --- the export dialog, with the mouse and the keyboard ---
    // Step 1: all the declarations due to the chamber of the province `sigla`; answers the province's
    // name as the dialog shows it.
    static QString sceltaProvincia(expForm *f, const QString &sigla)
    {
        QRadioButton *multipla = f->optExp(expForm::Multipla);
        clicca(multipla, QPoint(8, multipla->height() / 2));
        EXPECT_TRUE(QTest::qWaitFor([multipla]() { return multipla->isChecked(); }, 3000));
        scrivi(f->slt(expForm::SiglaProvincia), sigla);
        slxText *nome = f->slt(expForm::NomeProvincia);
        (void)QTest::qWaitFor([nome]() { return !nome->isEmpty(); }, 3000);
        return nome->Text();
    }
    // Step 1: one declaration, picked by its name in the list of declarations; `allaScelta` runs as the
    // click that picks it is released, before the list closes.
    void sceltaDichiarazione(expForm *f, const QString &ragSoc, const std::function<void()> &allaScelta = {})
    {
        QRadioButton *singola = f->optExp(expForm::Singola);
        clicca(singola, QPoint(8, singola->height() / 2));
        EXPECT_TRUE(QTest::qWaitFor([singola]() { return singola->isChecked(); }, 3000));
        m_driver.on(QStringLiteral("listDic"), [ragSoc, allaScelta](QWidget *w) {
            auto *l = static_cast<listDic *>(w);
            QTreeWidgetItem *voce = nullptr;
            for (int i = 0; i < l->lv()->topLevelItemCount() && !voce; ++i)
                if (l->lv()->topLevelItem(i)->text(0).trimmed() == ragSoc)
                    voce = l->lv()->topLevelItem(i);
            ASSERT_TRUE(voce) << ragSoc.toStdString();
            l->lv()->scrollToItem(voce);
            flushEvents();
            clicca(l->lv()->viewport(), l->lv()->visualItemRect(voce).center());
            EXPECT_TRUE(QTest::qWaitFor([l, voce]() { return l->lv()->currentItem() == voce; }, 3000));
            const QPointer<listDic> lista(l);
            Rilascio rilascio(l->tbb(0), allaScelta);
            premi(l->tbb(0));
            (void)QTest::qWaitFor([lista]() { return !lista || !lista->isVisible(); }, 3000);
        });
        premi(f->slb(expForm::Lista));
        slxText *scelta = f->slt(expForm::Dichiarazione);
        EXPECT_TRUE(QTest::qWaitFor([scelta, ragSoc]() { return scelta->Text() == ragSoc; }, 10000))
            << scelta->Text().toStdString();
    }
    // "Procedi": the checks run in their own window, which closes with "Chiudi" once they end (its
    // picture kept as "schermo-<foto>"); answers what step 2 says of the declarations checked.
    QString procedi(expForm *f, const QString &foto)
    {
        m_driver.on(QStringLiteral("Verifica"), [foto](QWidget *w) {
            auto *v = static_cast<Verifica *>(w);
            ASSERT_TRUE(QTest::qWaitFor(
                [v]() {
                    return !v->verificaInCorso() &&
                           captionText(v->slb(1)->Caption()) == QLatin1String("Chiudi");
                },
                60000));
            sulloSchermo(v, foto);
            const QPointer<Verifica> finestra(v);
            premi(v->slb(1));
            (void)QTest::qWaitFor([finestra]() { return !finestra || !finestra->isVisible(); }, 5000);
        });
        premi(f->slb(expForm::Procedi));
        const bool tornata =
            QTest::qWaitFor([f]() { return f->slFrame(1)->isVisible() && f->isActiveWindow(); }, 60000);
        if (!tornata)
            schermoIntero(QStringLiteral("procedi-senza-esito"));
        const QWidget *attiva = QApplication::activeWindow();
        EXPECT_TRUE(tornata) << "step 2 shown: " << f->slFrame(1)->isVisible()
                             << ", active window: " << (attiva ? attiva->metaObject()->className() : "none");
        flushEvents();
        return f->labDic(0)->text();
    }
    // "Estrai" into `path`, chosen in the save dialog; answers what the dialog says once the export ended
    // (or was refused), its lines joined by " | ".
    QString estrai(expForm *f, const QString &path)
    {
        m_files.answer(path);
        const QString prima = f->labStatus()->text();
        premi(f->slb(expForm::Estrai));
        EXPECT_TRUE(QTest::qWaitFor([f, prima]() { return !f->inCorso() && f->labStatus()->text() != prima; },
                                    60000));
        flushEvents();
        return f->labStatus()->text().replace(u'\n', QStringLiteral(" | "));
    }
    // --- the management module's operation grid ---
    // Clicks cell (`r`, `c`) of grid `g` and types `testo` there (a quantity, or "k" / "t" on a unit),
    // confirmed with Enter.
    static void cellaGriglia(slxGrid *g, int r, int c, const QString &testo)
    {
        GridTable *t = g->hfg();
        t->showCell(r, c);
        flushEvents();
        const QString prima = t->TextMatrix(r, c);
        clicca(t, t->cellRect(r, c).center());
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), testo});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        EXPECT_TRUE(QTest::qWaitFor([&]() { return t->TextMatrix(r, c) != prima; }, 3000))
            << testo.toStdString() << " in " << r << "," << c;
        flushEvents();
    }
    // The recovery operation `codice` of module `m`: its quantity and its unit as the grid shows them.
    static QString rigaMG(MG_SP *m, const QString &codice)
    {
        const int r = m->rigaOperazione(1, codice);
        return r > 0 ? m->slg(0)->hfg()->TextMatrix(r, 2) + u' ' + m->slg(0)->hfg()->TextMatrix(r, 3)
                     : QStringLiteral("(nessuna riga)");
    }
    // Types `testo` into column `c` (2 the quantity, 3 the unit) of the recovery operation `codice`.
    static void operazioneMG(MG_SP *m, const QString &codice, int c, const QString &testo)
    {
        m->ts()->setCurrentIndex(0);
        flushEvents();
        const int r = m->rigaOperazione(1, codice);
        ASSERT_GT(r, 0) << codice.toStdString();
        cellaGriglia(m->slg(0), r, c, testo);
    }
    // The stored recovery operation `codice` of the module: quantity and unit (1 Kg, 2 t).
    static QString operazioneSalvata(const QString &codice)
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT qta, Umi FROM RecRif WHERE Posizione = 1 AND Codice = ?"), db->vekCnn,
                Recordset::LockType::ReadOnly, {Value(codice)});
        return rs.eof() ? QStringLiteral("(nessuna riga)")
                        : QString::number(rs.field(0).toDouble()) + u' ' + rs.field(1).toString();
    }
    // The module MG of the current waste card, opened by its card's button on the stored module.
    static MG_SP *moduloMGSalvato()
    {
        auto *c = aperta<SezRif>("SezRif");
        if (!c)
            c = dynamic_cast<SezRif *>(FormBase::find(QStringLiteral("SezRif")));
        if (!c)
            return nullptr;
        premi(c->slb(6));
        EXPECT_TRUE(QTest::qWaitFor([]() { return ultima<MG_SP>() != nullptr; }, 5000));
        MG_SP *m = ultima<MG_SP>();
        if (m && m->idModulo == 0) {
            m->nav()->tbn(0)->Click();
            flushEvents();
        }
        return m && m->idModulo > 0 ? m : nullptr;
    }

    // The other copy's commands while its export dialog is open.
    QString comandoEsportazione(expForm *f, const QString &comando);
    // This window's export of one declaration, picked by its name, into `path`: answers what the
    // dialog says at its end (lines joined by " | "); its picture, and the screen's, kept as `foto`.
    QString esportaUna(const QString &ragSoc, const QString &path, const QString &foto)
    {
        QString esito;
        m_driver.on(QStringLiteral("expForm"), [&](QWidget *w) {
            auto *f = static_cast<expForm *>(w);
            sceltaDichiarazione(f, ragSoc);
            EXPECT_EQ(procedi(f, QStringLiteral("a-verifica")),
                      QStringLiteral("Una dichiarazione esportabile"));
            esito = estrai(f, path);
            sulloSchermo(f, QStringLiteral("a-") + foto);
            schermoIntero(QStringLiteral("due-finestre-") + foto);
            const QPointer<expForm> finestra(f);
            premi(f->slb(expForm::ChiudiEstrazione));
            EXPECT_TRUE(QTest::qWaitFor([finestra]() { return !finestra || !finestra->isVisible(); }, 5000));
        });
        frmMain->item(QStringLiteral("sme2"))->trigger();
        flushEvents();
        return esito;
    }
    // A copy of declaration `saID` as another firm's, its local unit in the municipality `comune`;
    // answers its saID.
    static qint32 copiaDichiarazione(qint32 saID, const QString &codFisc, const QString &ragSoc,
                                     const QString &comune)
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM SezAnag WHERE saID = ?"), db->vekCnn,
                Recordset::LockType::ReadOnly, {Value(saID)});
        const QStringList proprie = {QStringLiteral("saID"),     QStringLiteral("codFisc"),
                                     QStringLiteral("ragSoc"),   QStringLiteral("prvIstat"),
                                     QStringLiteral("comIstat"), QStringLiteral("cap")};
        QStringList colonne;
        for (int i = 0; i < rs.fieldCount(); ++i)
            if (!proprie.contains(rs.fieldName(i), Qt::CaseInsensitive))
                colonne << rs.fieldName(i);
        db->vekCnn.execute(QStringLiteral("INSERT INTO SezAnag (codFisc, ragSoc, prvIstat, comIstat, cap, ") +
                               colonne.join(QStringLiteral(", ")) +
                               QStringLiteral(") SELECT ?, ?, c.PrvIstat, c.ComIstat, c.ComCap, s.") +
                               colonne.join(QStringLiteral(", s.")) +
                               QStringLiteral(" FROM SezAnag s, Comuni c WHERE s.saID = ? AND c.ComDesc = ?"),
                           {Value(codFisc), Value(ragSoc), Value(saID), Value(comune)});
        const qint32 copia = conta(QStringLiteral("SELECT MAX(saID) FROM SezAnag"));
        // and its waste cards
        rs.open(QStringLiteral("SELECT * FROM SezRif WHERE saID = ?"), db->vekCnn,
                Recordset::LockType::ReadOnly, {Value(saID)});
        colonne.clear();
        for (int i = 0; i < rs.fieldCount(); ++i)
            if (rs.fieldName(i).compare(QLatin1String("rifID"), Qt::CaseInsensitive) != 0 &&
                rs.fieldName(i).compare(QLatin1String("saID"), Qt::CaseInsensitive) != 0)
                colonne << rs.fieldName(i);
        db->vekCnn.execute(QStringLiteral("INSERT INTO SezRif (saID, ") + colonne.join(QStringLiteral(", ")) +
                               QStringLiteral(") SELECT ?, ") + colonne.join(QStringLiteral(", ")) +
                               QStringLiteral(" FROM SezRif WHERE saID = ?"),
                           {Value(copia), Value(saID)});
        return copia;
    }

    // The other copy: its own program folder linked to the database of the first, the declaration the
    // first entered as its current one; serves the commands of the test.
    void altraCopia();
    // The other copy started on the database of the first, the last declaration its current one, its
    // window on the right half of the screen.
    void avviaAltraCopia();
    // The same for the tests of the cards that are a part of the declaration's row and of SA1's navigator.
    void altraCopiaSchede();
};
