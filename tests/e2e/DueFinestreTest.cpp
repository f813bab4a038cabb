// Two copies of the program as an office runs them: two processes, each a real window on one X
// display with a window manager (scripts/e2e-shots.sh, on a screen wide enough for both side by side),
// each in a program folder of its own whose settings link the same year's database. The input is the
// X server's (xdotool), in the window of the copy that acts; the questions and refusals are the
// program's real message boxes. Offscreen these tests are skipped.
//  - the packaging card, which a declaration holds once, is made once when both windows enter it: the
//    second save says that the other window stored it and offers it, and No keeps the typed row;
//  - a quantity and its unit are one value: the unit changed in one window over the quantity the other
//    saved is refused in words that name the field, the typed unit kept;
//  - two exports at once: each file holds exactly what its own window's checks passed, less a
//    declaration saved in the other window since, which is named; each declaration is recorded once;
//    a file the other window is still writing is said as such and left to it;
//  - one row of the management module's operation grid changed in both windows: the second save is
//    refused in words that name the row, its typed value kept; changes to different rows are both kept;
//  - a click right after a dialog closed waits until the screen shows the button, not only until Qt
//    calls its window active: the closed dialog's frame may still stand over it.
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
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <utility>

#include <signal.h>

using namespace percorso;

namespace {

// The other copy's window stands on the right half of the screen, this copy's on the left.
constexpr int kLarghezzaFinestra = 1150;
constexpr int kAltezzaFinestra = 860;

// The whole screen, both windows on it, kept as "schermo-<nome>".
void schermoIntero(const QString &nome)
{
    const QString dir = qEnvironmentVariable("VEK_SHOTS");
    if (dir.isEmpty())
        return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/schermo-") + nome +
                                                         QStringLiteral(".png"));
}

// The tax codes of the declarations in a submission file, sorted; "(nessun file)" when there is none.
QStringList dichiarazioniNelFile(const QString &path)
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
        if (p[0] == QLatin1String("mg")) {
            if (!menu<SezRif>("smRIF"))
                return QStringLiteral("scheda non aperta");
            MG_SP *m = moduloMGSalvato();
            return m ? QStringLiteral("ok") : QStringLiteral("modulo non aperto");
        }
        if (p[0] == QLatin1String("mg-cella") && p.size() == 4) {
            auto *m = ultima<MG_SP>();
            if (!m)
                return QStringLiteral("modulo non aperto");
            operazioneMG(m, p[1], p[2].toInt(), p[3]);
            return rigaMG(m, p[1]);
        }
        if (p[0] == QLatin1String("mg-riga") && p.size() == 2) {
            auto *m = ultima<MG_SP>();
            return m ? rigaMG(m, p[1]) : QStringLiteral("modulo non aperto");
        }
        if (p[0] == QLatin1String("mg-chiudi")) {
            // the module closed with its "Chiudi", its changes not saved, then its card
            QPointer<MG_SP> m = ultima<MG_SP>();
            QPointer<SezRif> c = aperta<SezRif>("SezRif");
            if (!m || !c)
                return QStringLiteral("modulo non aperto");
            {
                RispostaVera box(QStringLiteral("salva"), QStringLiteral("No"), QString(),
                                 QStringLiteral("b-mg-chiudi"));
                premi(m->pulsanteChiudi());
                EXPECT_TRUE(QTest::qWaitFor([m]() { return !m; }, 5000));
            }
            EXPECT_TRUE(QTest::qWaitFor([c]() { return c && c->isEnabled(); }, 5000));
            // the card as the screen shows it again, then its "Chiudi"
            sulloSchermo(c, QStringLiteral("b-mg-scheda"));
            premi(c->slb(2));
            // a closed window goes once deleted, which qWait lets happen
            for (int i = 0; i < 50 && c; ++i)
                QTest::qWait(100);
            return c ? QStringLiteral("aperta") : QStringLiteral("ok");
        }
        if (p[0] == QLatin1String("mg-salva")) {
            auto *m = ultima<MG_SP>();
            if (!m)
                return QStringLiteral("modulo non aperto");
            RispostaVera box(QStringLiteral("ha modificato questo modulo"), QString(),
                             QStringLiteral("Return"), QStringLiteral("b-mg-scontro"));
            if (salvaConClic(m))
                return QStringLiteral("salvato");
            return QStringLiteral("rifiutato | ") + box.titolo() + QStringLiteral(" | ") +
                   QString(box.testo()).replace(u'\r', u' ').replace(u'\n', u' ');
        }
        if (p[0] == QLatin1String("esportazione")) {
            // the export dialog stays open, serving the commands of the test, until "chiudi"
            m_driver.on(QStringLiteral("expForm"), [this](QWidget *w) {
                auto *f = static_cast<expForm *>(w);
                SecondaCopia::servi([this, f](const QString &c) { return comandoEsportazione(f, c); },
                                    QStringLiteral("aperta"), QStringLiteral("chiudi"));
                const bool passo2 = f->slFrame(1)->isVisible();
                porta(f->slFrame(passo2 ? 1 : 0));
                const QPointer<expForm> finestra(f);
                premi(f->slb(passo2 ? expForm::ChiudiEstrazione : expForm::Chiudi));
                EXPECT_TRUE(
                    QTest::qWaitFor([finestra]() { return !finestra || !finestra->isVisible(); }, 5000));
            });
            frmMain->item(QStringLiteral("sme2"))->trigger();
            flushEvents();
            return QStringLiteral("chiusa");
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

QString DueFinestre::comandoEsportazione(expForm *f, const QString &comando)
{
    const QStringList p = comando.split(u' ');
    porta(f->slFrame(f->slFrame(1)->isVisible() ? 1 : 0));
    if (p[0] == QLatin1String("provincia") && p.size() == 2)
        return sceltaProvincia(f, p[1]);
    if (p[0] == QLatin1String("procedi"))
        return procedi(f, QStringLiteral("b-verifica"));
    if (p[0] == QLatin1String("torna")) {
        premi(f->slb(expForm::TornaASelezione));
        return QTest::qWaitFor([f]() { return f->slFrame(0)->isVisible(); }, 3000) ? QStringLiteral("ok")
                                                                                   : QString();
    }
    if (p[0] == QLatin1String("estrai") && p.size() == 2)
        return estrai(f, p[1]);
    if (p[0] == QLatin1String("estrai-tenuto") && p.size() == 2) {
        // the export held after its first declaration, while the test goes on: the file is being
        // written, its lock held, until "continua"
        bool tenuto = false;
        QTimer tieni;
        tieni.setInterval(0);
        QObject::connect(&tieni, &QTimer::timeout, [&]() {
            if (!f->inCorso())
                return;
            tieni.stop();
            tenuto = true;
            sulloSchermo(f, QStringLiteral("b-esportazione-in-corso"));
            SecondaCopia::servi([](const QString &) { return QStringLiteral("comando sconosciuto"); },
                                QStringLiteral("in corso"), QStringLiteral("continua"));
        });
        tieni.start();
        const QString esito = estrai(f, p[1]);
        return tenuto ? esito : QStringLiteral("non tenuto: ") + esito;
    }
    if (p[0] == QLatin1String("foto") && p.size() == 2) {
        sulloSchermo(f, QStringLiteral("b-") + p[1]);
        return QStringLiteral("ok");
    }
    return QStringLiteral("comando sconosciuto");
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
        RispostaVera box(QStringLiteral("ha già inserito la scheda"), QStringLiteral("No"), QString(),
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
        RispostaVera box(QStringLiteral("ha modificato questa scheda"), QString(), QStringLiteral("Return"),
                         QStringLiteral("a-rifiuto-scontro"));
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

namespace {

// The exported declarations' stamps and the history of exports, as one text each.
QString stampi()
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT saID, ExpID FROM SezAnag ORDER BY saID"), db->vekCnn);
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << rs.field(0).toString() + u':' + rs.field(1).toString();
    return out.join(u' ');
}
QString storico()
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT expID, expSaID, expProv, expDic FROM expTab ORDER BY expID"), db->vekCnn);
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << QStringLiteral("%1:%2/%3/%4")
                   .arg(rs.field(0).toLong())
                   .arg(rs.field(1).toLong())
                   .arg(rs.field(2).toLong())
                   .arg(rs.field(3).toLong());
    return out.join(u' ');
}

} // namespace

// Five declarations in the shared database, three of the province of Chieti (this window's own and
// two more), two of Pescara. The other window checks those of Chieti; this one saves its own card SA1
// meanwhile and exports one of Pescara; then the other extracts: each file holds exactly what its own
// checks passed, less the declaration changed since, which is named; each declaration is recorded
// once. Then both extract into one file at once: the one that comes second is told that the file is
// being written and touches nothing, the first ends its file whole.
TEST_F(DueFinestre, TwoExportsEachWriteWhatTheirOwnChecksPassed)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        altraCopia();
        return;
    }
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    colloca(0);
    // a waste card that the checks pass: 3,000 Kg produced, held in stock to recovery and to disposal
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
    const qint32 d1 = m_saID;
    const QString cf[6] = {QString(),
                           kDitta,
                           partitaIva("0255555555"),
                           partitaIva("0266666666"),
                           partitaIva("0277777777"),
                           partitaIva("0288888888")};
    const QString nomi[6] = {QString(),
                             kRagSoc,
                             QStringLiteral("FERRO TEATINO SRL"),
                             QStringLiteral("METALLI DEL SANGRO SRL"),
                             QStringLiteral("RECUPERI PESCARESI SRL"),
                             QStringLiteral("ROTTAMI DEL PORTO SRL")};
    const qint32 d2 = copiaDichiarazione(d1, cf[2], nomi[2], QStringLiteral("Lanciano"));
    const qint32 d3 = copiaDichiarazione(d1, cf[3], nomi[3], QStringLiteral("Ortona"));
    const qint32 d4 = copiaDichiarazione(d1, cf[4], nomi[4], QStringLiteral("Pescara"));
    const qint32 d5 = copiaDichiarazione(d1, cf[5], nomi[5], QStringLiteral("Montesilvano"));
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag")), 5);
    const QString cartella = m_app.folder() + QStringLiteral("Invii/");
    ASSERT_TRUE(QDir().mkpath(cartella));

    SecondaCopia b(m_db, SecondaCopia::Schermo::Stesso);
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    // the other window checks the declarations of Chieti
    EXPECT_EQ(b.comando(QStringLiteral("esportazione")), QStringLiteral("aperta"));
    EXPECT_EQ(b.comando(QStringLiteral("provincia ch")), QStringLiteral("Chieti"));
    EXPECT_EQ(b.comando(QStringLiteral("procedi")), QStringLiteral("3 dichiarazioni esportabili"));
    EXPECT_EQ(b.comando(QStringLiteral("foto chieti-verificate")), QStringLiteral("ok"));

    // this window saves its own declaration's card SA1 meanwhile, then exports one of Pescara
    davanti();
    {
        auto *sa1 = menu<SezAnag>("sms0");
        ASSERT_TRUE(sa1);
        scrivi(sa1->slt(10), QStringLiteral("15"));
        EXPECT_TRUE(salvaConClic(sa1));
        sa1->unload(0);
        flushEvents();
    }
    davanti();
    const QString fileA = cartella + QStringLiteral("pescara.000");
    EXPECT_TRUE(esportaUna(nomi[4], fileA, QStringLiteral("pescara-esportata"))
                    .startsWith(QStringLiteral(
                        "Esportazione terminata. Le dichiarazioni sono state esportate nel file:")));
    EXPECT_EQ(dichiarazioniNelFile(fileA), QStringList{cf[4]});

    // the other window extracts what its checks passed, less the declaration saved since
    const QString fileB = cartella + QStringLiteral("chieti.000");
    const QString esitoB = b.comando(QStringLiteral("estrai ") + fileB);
    EXPECT_TRUE(esitoB.startsWith(QStringLiteral("Esportazione terminata."))) << esitoB.toStdString();
    EXPECT_TRUE(
        esitoB.contains(QStringLiteral(" | Non esportate perché modificate dopo la verifica da un'altra "
                                       "finestra del programma (o da un altro utente): ") +
                        kRagSoc + QStringLiteral(" (codice fiscale ") + kDitta +
                        QStringLiteral("). Ripetere la verifica per esportarle.")))
        << esitoB.toStdString();
    EXPECT_EQ(b.comando(QStringLiteral("foto chieti-esportata")), QStringLiteral("ok"));
    schermoIntero(QStringLiteral("due-finestre-chieti-esportata"));
    EXPECT_EQ(dichiarazioniNelFile(fileB), (QStringList{cf[2], cf[3]}));
    // each declaration recorded once, by the export that wrote it
    Recordset rs;
    rs.open(QStringLiteral("SELECT expID FROM expTab ORDER BY expID"), db->vekCnn);
    ASSERT_EQ(rs.recordCount(), 2);
    const qint32 expA = rs.field(0).toLong();
    rs.moveNext();
    const qint32 expB = rs.field(0).toLong();
    Recordset prov;
    prov.open(QStringLiteral(
                  "SELECT prvCCIAA FROM Province WHERE PrvSigla = 'CH' OR PrvSigla = 'PE' ORDER BY PrvSigla"),
              db->vekCnn);
    const qint32 cciaaCH = prov.field(0).toLong();
    prov.moveNext();
    const qint32 cciaaPE = prov.field(0).toLong();
    EXPECT_EQ(storico(), QStringLiteral("%1:%2/0/1 %3:0/%4/2").arg(expA).arg(d4).arg(expB).arg(cciaaCH));
    EXPECT_EQ(stampi(), QStringLiteral("%1:0 %2:%6 %3:%6 %4:%7 %5:0")
                            .arg(d1)
                            .arg(d2)
                            .arg(d3)
                            .arg(d4)
                            .arg(d5)
                            .arg(expB)
                            .arg(expA));

    // both windows into one file at once: the other window's export held halfway, this one's refused
    EXPECT_EQ(b.comando(QStringLiteral("torna")), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("provincia pe")), QStringLiteral("Pescara"));
    EXPECT_EQ(b.comando(QStringLiteral("procedi")), QStringLiteral("Una dichiarazione esportabile"));
    const QString fileC = cartella + QStringLiteral("Vek2014.000");
    ASSERT_EQ(b.comando(QStringLiteral("estrai-tenuto ") + fileC), QStringLiteral("in corso"));
    davanti();
    EXPECT_EQ(esportaUna(kRagSoc, fileC, QStringLiteral("stesso-file")),
              QStringLiteral("Esportazione non eseguita. | Il file ") + QDir::toNativeSeparators(fileC) +
                  QStringLiteral(" è in scrittura da un'altra finestra del programma (o da un altro utente): "
                                 "attendere la fine di quell'esportazione o scegliere un altro nome."));
    EXPECT_FALSE(QFile::exists(fileC));
    const QString esitoC = b.comando(QStringLiteral("continua"));
    EXPECT_TRUE(esitoC.startsWith(QStringLiteral("Esportazione terminata."))) << esitoC.toStdString();
    EXPECT_EQ(b.comando(QStringLiteral("foto pescara-esportata")), QStringLiteral("ok"));
    schermoIntero(QStringLiteral("due-finestre-stesso-file-finito"));
    EXPECT_EQ(dichiarazioniNelFile(fileC), QStringList{cf[5]});
    EXPECT_EQ(b.comando(QStringLiteral("chiudi")), QStringLiteral("chiusa"));
    rs.open(QStringLiteral("SELECT MAX(expID) FROM expTab"), db->vekCnn);
    const qint32 expC = rs.field(0).toLong();
    EXPECT_EQ(storico(), QStringLiteral("%1:%2/0/1 %3:0/%4/2 %5:0/%6/1")
                             .arg(expA)
                             .arg(d4)
                             .arg(expB)
                             .arg(cciaaCH)
                             .arg(expC)
                             .arg(cciaaPE));
    EXPECT_EQ(stampi(), QStringLiteral("%1:0 %2:%6 %3:%6 %4:%7 %5:%8")
                            .arg(d1)
                            .arg(d2)
                            .arg(d3)
                            .arg(d4)
                            .arg(d5)
                            .arg(expB)
                            .arg(expA)
                            .arg(expC));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
}

// One module MG of one waste card open in both windows, its recovery operations R3 50 t and R4 10 t.
// The other window types 55 into R3 (meaning tonnes), this one makes R3's unit Kg and saves first:
// the other's save is refused in words that name the row, its 55 stays on the screen, the row keeps
// this one's 50 Kg. Then each window changes a row of its own: both are kept, and the window that saves
// second shows the other's row as stored.
TEST_F(DueFinestre, AClashOnAGridRowIsNamedAndChangesToOtherRowsAreKept)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        altraCopia();
        return;
    }
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    colloca(0);
    {
        auto *c = menu<SezRif>("smRIF");
        ASSERT_TRUE(c);
        EXPECT_TRUE(digita(c->slt(0), QStringLiteral("170405")));
        c->chk(1)->click();
        EXPECT_TRUE(digita(c->slt(2), QStringLiteral("60")));
        salva(c);
    }
    davanti();
    MG_SP *a = nullptr;
    {
        auto *c = aperta<SezRif>("SezRif");
        ASSERT_TRUE(c);
        premi(c->slb(6));
        ASSERT_TRUE(QTest::qWaitFor([]() { return ultima<MG_SP>() != nullptr; }, 5000));
        a = ultima<MG_SP>();
        a->Impianto()->setFocus();
        QApplication::processEvents();
        QTest::keyClick(a->Impianto(), Qt::Key_Home);
        for (int i = 0; i < a->Impianto()->findData(7); ++i)
            QTest::keyClick(a->Impianto(), Qt::Key_Down);
        ASSERT_NO_FATAL_FAILURE(operazioneMG(a, QStringLiteral("R3"), 2, QStringLiteral("50")));
        ASSERT_NO_FATAL_FAILURE(operazioneMG(a, QStringLiteral("R3"), 3, QStringLiteral("t")));
        ASSERT_NO_FATAL_FAILURE(operazioneMG(a, QStringLiteral("R4"), 2, QStringLiteral("10")));
        ASSERT_NO_FATAL_FAILURE(operazioneMG(a, QStringLiteral("R4"), 3, QStringLiteral("t")));
        EXPECT_TRUE(salvaConClic(a));
        ASSERT_GT(a->idModulo, 0);
    }
    EXPECT_EQ(operazioneSalvata(QStringLiteral("R3")), QStringLiteral("50 2"));
    EXPECT_EQ(operazioneSalvata(QStringLiteral("R4")), QStringLiteral("10 2"));

    SecondaCopia b(m_db, SecondaCopia::Schermo::Stesso);
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    ASSERT_EQ(b.comando(QStringLiteral("mg")), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("mg-riga R3")), QStringLiteral("50,000 t"));

    // one row in both windows: a quantity in the other, the unit here, saved here first
    EXPECT_EQ(b.comando(QStringLiteral("mg-cella R3 2 55")), QStringLiteral("55,000 t"));
    davanti();
    ASSERT_NO_FATAL_FAILURE(operazioneMG(a, QStringLiteral("R3"), 3, QStringLiteral("k")));
    EXPECT_EQ(rigaMG(a, QStringLiteral("R3")), QStringLiteral("50,000 Kg"));
    EXPECT_TRUE(salvaConClic(a));
    EXPECT_EQ(operazioneSalvata(QStringLiteral("R3")), QStringLiteral("50 1"));
    schermoIntero(QStringLiteral("due-finestre-mg-prima"));
    const QString esito = b.comando(QStringLiteral("mg-salva"));
    EXPECT_TRUE(esito.startsWith(QStringLiteral("rifiutato | Errore codice: 80040E38 | ")))
        << esito.toStdString();
    EXPECT_TRUE(esito.contains(QStringLiteral("ha modificato questo modulo dopo che è stato aperto")))
        << esito.toStdString();
    EXPECT_TRUE(esito.contains(QStringLiteral("riga dell'operazione R3"))) << esito.toStdString();
    EXPECT_EQ(b.comando(QStringLiteral("mg-riga R3")), QStringLiteral("55,000 t")); // the typed value stays
    EXPECT_EQ(b.comando(QStringLiteral("foto mg-rifiutato")), QStringLiteral("ok"));
    schermoIntero(QStringLiteral("due-finestre-mg-scontro"));
    EXPECT_EQ(operazioneSalvata(QStringLiteral("R3")), QStringLiteral("50 1"));
    EXPECT_EQ(operazioneSalvata(QStringLiteral("R4")), QStringLiteral("10 2"));

    // each window a row of its own: both kept
    EXPECT_EQ(b.comando(QStringLiteral("mg-chiudi")), QStringLiteral("ok"));
    ASSERT_EQ(b.comando(QStringLiteral("mg")), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("mg-riga R3")), QStringLiteral("50,000 Kg"));
    davanti();
    ASSERT_NO_FATAL_FAILURE(operazioneMG(a, QStringLiteral("R4"), 2, QStringLiteral("12")));
    EXPECT_EQ(b.comando(QStringLiteral("mg-cella R3 2 60")), QStringLiteral("60,000 Kg"));
    davanti();
    EXPECT_TRUE(salvaConClic(a));
    EXPECT_EQ(b.comando(QStringLiteral("mg-salva")), QStringLiteral("salvato"));
    EXPECT_EQ(operazioneSalvata(QStringLiteral("R3")), QStringLiteral("60 1"));
    EXPECT_EQ(operazioneSalvata(QStringLiteral("R4")), QStringLiteral("12 2"));
    // the window that saved second shows the other's row as stored
    EXPECT_EQ(b.comando(QStringLiteral("mg-riga R4")), QStringLiteral("12,000 t"));
    EXPECT_EQ(b.comando(QStringLiteral("foto mg-salvato")), QStringLiteral("ok"));
    schermoIntero(QStringLiteral("due-finestre-mg-righe-diverse"));
    EXPECT_EQ(b.comando(QStringLiteral("mg-chiudi")), QStringLiteral("ok"));
    a->pulsanteSalva()->setEnabled(false);
    apriFinestra(100);
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
}

// A click right after a dialog closed, on a busy desktop: the list of declarations closes while the
// window manager is held still, so that its frame stays on the screen over "Procedi" for a while (Qt
// may call the export dialog active already). "Procedi" is clicked once the screen shows it, and its
// checks run: the click is not lost on the frame.
TEST_F(DueFinestre, AClickAfterADialogClosedWaitsForItsFrameToGo)
{
    if (!SecondaCopia::archivio().isEmpty())
        return; // one window is enough here
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    colloca(0);
    GestoreTenuto gestore;
    ASSERT_TRUE(gestore.trovato()) << "no window manager on this display";
    QObject tempo; // its timer goes with it, before the window manager's hold
    QString esito;
    m_driver.on(QStringLiteral("expForm"), [&](QWidget *w) {
        auto *f = static_cast<expForm *>(w);
        sceltaDichiarazione(f, kRagSoc, [&gestore, &tempo]() {
            gestore.tieni();
            QTimer::singleShot(1500, &tempo, [&gestore]() { gestore.lascia(); });
        });
        esito = procedi(f, QStringLiteral("a-verifica-gestore-tenuto"));
        schermoIntero(QStringLiteral("gestore-tenuto-passo-2"));
        const QPointer<expForm> finestra(f);
        premi(f->slb(expForm::ChiudiEstrazione));
        EXPECT_TRUE(QTest::qWaitFor([finestra]() { return !finestra || !finestra->isVisible(); }, 5000));
    });
    frmMain->item(QStringLiteral("sme2"))->trigger();
    flushEvents();
    gestore.lascia();
    EXPECT_TRUE(esito.endsWith(QStringLiteral("esportabile")) ||
                esito.endsWith(QStringLiteral("esportabili")))
        << esito.toStdString();
}
