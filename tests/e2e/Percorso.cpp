#include "Percorso.h"

#include "CardTestSupport.h"
#include "CardForm.h"
#include "ClickOrder.h"
#include "KeyQueue.h"
#include "CodFisc.h"
#include "Connection.h"
#include "GrigliaSezione.h"
#include "GridTable.h"
#include "FormBase.h"
#include "Globals.h"
#include "ModuloForm.h"
#include "ModuloSezione.h"
#include "Recordset.h"
#include "RegistraFinestre.h"
#include "SelettoreRifiuto.h"
#include "Registra.h"
#include "SystemServices.h"
#include "TestPaths.h"
#include "comboCom.h"
#include "hNav.h"
#include "dbClass.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxText.h"
#include "tbButton.h"
#include "vekClass.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include <signal.h>

// the X server's input focus, asked on the program's own connection to the display
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

using namespace percorso;

QString percorso::partitaIva(const char *base)
{
    const QString b = QString::fromLatin1(base);
    return b + codFiscCheckChar(b);
}

void Percorso::SetUp()
{
    // every window of the program, as its start registers them
    registraFinestre();
    SystemServices::setOpenFile([this](const QString &path) {
        if (path.endsWith(QLatin1String(".pdf")))
            m_pdf << path;
        return true;
    });
}

void Percorso::TearDown()
{
    // a click still held by a busy window manager lands in this test's windows, not in the next test's
    inputArrivato();
    m_app.shutdown();
    SystemServices::reset();
    EXPECT_FALSE(m_driver.pending());
    EXPECT_FALSE(m_app.boxes.pending());
}

void Percorso::avvia(const QString &nome, const QString &annoPrima)
{
    m_db = m_app.folder() + nome;
    QFile::remove(m_db);
    ASSERT_TRUE(QFile::copy(testPaths::builtDb(), m_db));
    QFile(m_db).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    m_app.linkDatabases(m_db, annoPrima);

    // the first start asks for the user's own firm
    m_driver.on(QStringLiteral("Registra"), [](QWidget *w) {
        auto *dlg = static_cast<Registra *>(w);
        EXPECT_TRUE(riempi(dlg->slt(0), QStringLiteral("02345678904")) || esci(dlg->slt(0)));
        EXPECT_TRUE(digita(dlg->slt(1), kUtente.toLower()));
        EXPECT_TRUE(
            scegliNome(dlg->cmbCom(), dlg->cmbCom()->innerList()->lineEdit(), QStringLiteral("Pescara")));
        EXPECT_EQ(dlg->slt(2)->Text(), QStringLiteral("PE"));
        EXPECT_TRUE(digita(dlg->slt(3), QStringLiteral("corso vittorio emanuele")));
        EXPECT_TRUE(digita(dlg->slt(4), QStringLiteral("10")));
        EXPECT_TRUE(dlg->slb(0)->Enabled());
        dlg->slb(0)->Click();
        EXPECT_FALSE(dlg->slb(0)->Enabled());
        dlg->slb(1)->Click();
    });
    if (schermoReale())
        ripetizioneTasti(false);
    ASSERT_TRUE(m_app.start());
    ASSERT_EQ(vek->Utente, kUtente);
    frmMain->resize(1150, 860);
    QApplication::setActiveWindow(frmMain);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
    flushEvents();
}

void Percorso::dichiarazioneIntera()
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    schedaSA_AUT();
    schedaMAT();
    schedaRIF();
    moduloRT();
    moduloDR();
    moduloTE();
    moduloMG();
    moduloRE();
    secondaSchedaRIF();
    schedaINT();
    moduliUO_UD();
    schedaAUT();
    moduliAUT();
    schedeROT_FRA();
    schedaTRA();
    moduliTRA();
    schedaCR();
    moduliCR();
    schedaIMB();
    moduliIMB();
    ASSERT_FALSE(HasFatalFailure());
}

FormBase *Percorso::apriDalMenu(const char *voce)
{
    QAction *a = frmMain->item(QString::fromLatin1(voce));
    EXPECT_TRUE(a && a->isEnabled()) << voce;
    if (!a)
        return nullptr;
    a->trigger();
    flushEvents();
    attiva();
    return ultimaFinestra();
}

QList<QAction *> Percorso::vociSchede()
{
    QList<QAction *> voci;
    QAction *prima = frmMain->item(QStringLiteral("sms0"));
    const QList<QObject *> menu = prima ? prima->associatedObjects() : QList<QObject *>{};
    std::function<void(QMenu *)> giro = [&](QMenu *m) {
        for (QAction *a : m->actions()) {
            if (a->menu())
                giro(a->menu());
            else if (!a->isSeparator() && a->isEnabled() && a->objectName() != QLatin1String("sms99"))
                voci << a;
        }
    };
    for (QObject *o : menu)
        if (auto *m = qobject_cast<QMenu *>(o))
            giro(m);
    return voci;
}

FormBase *Percorso::ultimaFinestra()
{
    attiva();
    const QList<FormBase *> loaded = FormBase::loadedForms();
    return loaded.isEmpty() ? nullptr : loaded.last();
}

QTabBar *Percorso::schede(QWidget *finestra)
{
    const QList<QTabBar *> tutte = finestra->findChildren<QTabBar *>();
    for (QTabBar *ts : tutte)
        if (ts->isVisible() && ts->count() > 1)
            return ts;
    return nullptr;
}

void Percorso::ogniPagina(QWidget *finestra, const QString &titolo,
                          const std::function<void(QTabBar *, int, const QString &)> &fai)
{
    QTabBar *ts = schede(finestra);
    if (!ts || !ts->isEnabled()) {
        fai(nullptr, -1, titolo);
        return;
    }
    for (int i = 0; i < ts->count(); ++i) {
        if (!ts->isTabEnabled(i))
            continue;
        ts->setCurrentIndex(i);
        flushEvents();
        fai(ts, i, titolo + QStringLiteral(" - ") + KeyQueue::captionText(ts->tabText(i)));
    }
    ts->setCurrentIndex(0);
    flushEvents();
}

QString Percorso::schedaEModuli(const char *voce, const std::function<void(CardForm *, const QString &)> &fai)
{
    auto *scheda = dynamic_cast<CardForm *>(apriDalMenu(voce));
    if (!scheda)
        return QString();
    const QString titolo = scheda->windowTitle();
    SCOPED_TRACE(titolo.toStdString());
    flushEvents();
    if (hNav *nav = scheda->findChild<hNav *>(); nav && nav->tbn(0)->Enabled()) {
        nav->tbn(0)->Click();
        flushEvents();
    }
    QList<PulsanteModulo> moduli;
    ogniPagina(scheda, titolo, [&](QTabBar *ts, int pagina, const QString &t) {
        fai(scheda, t);
        pulsantiModulo(scheda, ts, pagina, moduli);
    });
    const auto chiudi = [this](CardForm *f, slxButton *con) {
        if (f->modificato())
            m_app.boxes.answer(answer::No);
        QPointer<CardForm> aperta(f);
        if (con)
            con->Click();
        else
            f->unload(0);
        flushEvents();
        EXPECT_TRUE(QTest::qWaitFor([aperta]() { return !aperta || !aperta->isLoaded(); }, 3000));
        m_app.boxes.clear();
    };
    for (const PulsanteModulo &m : std::as_const(moduli)) {
        ModuloForm *modulo = nullptr;
        if (!apriModuloSalvato(m, modulo)) // on the first code of its list that has a stored module
            continue;
        EXPECT_TRUE(modulo);
        if (!modulo)
            break;
        if (modulo->idModulo > 0)
            ogniPagina(modulo, modulo->windowTitle(),
                       [&](QTabBar *, int, const QString &t) { fai(modulo, t); });
        chiudi(modulo, modulo->pulsanteChiudi());
        EXPECT_TRUE(QTest::qWaitFor([scheda]() { return scheda->isEnabled(); }, 3000));
    }
    chiudi(scheda, nullptr);
    return titolo;
}

FormBase *Percorso::figlio(slxButton *pulsante)
{
    pulsante->Click();
    flushEvents();
    return ultimaFinestra();
}

void Percorso::salva(CardForm *scheda)
{
    ASSERT_TRUE(scheda->pulsanteSalva()->Enabled()) << scheda->formName().toStdString();
    scheda->pulsanteSalva()->Click();
    EXPECT_FALSE(scheda->pulsanteSalva()->Enabled()) << scheda->formName().toStdString();
}

void Percorso::salvaEChiudi(CardForm *scheda)
{
    salva(scheda);
    scheda->unload(0);
    flushEvents();
}

void Percorso::attiva()
{
    if (!gestoreFinestre())
        return;
    // the main window is active again after a modal dialog closed, as on a desktop
    if (QApplication::activeWindow() != frmMain) {
        QApplication::setActiveWindow(frmMain);
        EXPECT_TRUE(QTest::qWaitForWindowActive(frmMain, kAttesaSchermo));
    }
}

void Percorso::cella(slxGrid *g, int r, int c, const QString &text)
{
    attiva();
    vaiA(g, r, c);
    digitaTasti(text);
    if (c != 1 || text.size() < 6) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        flushEvents();
    }
}

int Percorso::colonnaQuantita(const slxGrid *g)
{
    const std::shared_ptr<gridColumn> entrata = g->ColumnHeader(g->EntryCol());
    if (g->EntryCol() > 0 && entrata && entrata->FieldType == TipoCampo::Decimale)
        return g->EntryCol();
    for (int c = 1; c <= g->Cols(); ++c) {
        const std::shared_ptr<gridColumn> col = g->ColumnHeader(c);
        if (col && col->Editable && col->Visible && col->FieldType == TipoCampo::Decimale)
            return c;
    }
    return 0;
}

QPair<int, QString> Percorso::codiceCheProsegue(const slxGrid *g, int colonna, const QList<int> &righe)
{
    const auto cod = [g, colonna](int r) { return g->hfg()->TextMatrix(r, colonna).trimmed(); };
    for (int r : righe)
        for (int a : righe) {
            const QString corto = cod(r), lungo = cod(a);
            if (a != r && lungo.size() > corto.size() && lungo.startsWith(corto) &&
                lungo[corto.size()].isDigit())
                return {r, lungo.mid(corto.size(), 1)};
        }
    return {righe.value(0), QString()};
}

int Percorso::conta(const QString &sql)
{
    Recordset rs;
    rs.open(sql, db->vekCnn);
    return rs.field(0).toLong();
}

void Percorso::foto(const QString &nome)
{
    salvaSchermata(QStringLiteral("e2e-") + nome);
}

void Percorso::fotoDi(QWidget *w, const QString &nome)
{
    salvaSchermata(QStringLiteral("e2e-") + nome, w);
}

bool Percorso::schermoReale()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QImage Percorso::schermata(QWidget *w)
{
    QScreen *s = w->screen();
    const QPoint p = w->mapToGlobal(QPoint(0, 0)) - s->geometry().topLeft();
    return s->grabWindow(0, p.x(), p.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

double Percorso::scarto(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 diversi = 0;
    const size_t riga = size_t(x.width()) * sizeof(QRgb);
    for (int r = 0; r < x.height(); ++r) {
        const auto *px = reinterpret_cast<const QRgb *>(x.constScanLine(r));
        const auto *py = reinterpret_cast<const QRgb *>(y.constScanLine(r));
        // most lines of a window shown as it draws itself are the same to the byte
        if (std::memcmp(px, py, riga) == 0)
            continue;
        for (int c = 0; c < x.width(); ++c) {
            const int d = std::abs(qRed(px[c]) - qRed(py[c])) + std::abs(qGreen(px[c]) - qGreen(py[c])) +
                          std::abs(qBlue(px[c]) - qBlue(py[c]));
            if (d > 48)
                ++diversi;
        }
    }
    return double(diversi) / (double(x.width()) * x.height());
}

void Percorso::sulloSchermo(QWidget *w, const QString &nome)
{
    if (!schermoReale())
        return;
    // a caret or a focus frame may blink in between: a few pixels are allowed to differ
    constexpr double kTollerato = 0.02;
    QImage visto;
    double s = 1.0;
    const bool uguale = QTest::qWaitFor(
        [&]() {
            visto = schermata(w);
            s = scarto(visto, w->grab().toImage());
            return s <= kTollerato;
        },
        kAttesaSchermo);
    const QString dir = qEnvironmentVariable("VEK_SHOTS");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        visto.save(dir + QStringLiteral("/schermo-") + nome + QStringLiteral(".png"));
    }
    EXPECT_TRUE(uguale) << nome.toStdString() << ": " << qRound(s * 100)
                        << "% of the window shows on the screen otherwise than it draws itself";
}

namespace {

// One xdotool for the whole run, reading its commands a line at a time from a pipe: one process per
// key cost about a tenth of a second of waiting each (every xdotool connects to the X server and reads
// its keyboard map), minutes over the walks' thousands of keys. After each command it is asked where
// the pointer is: its answer says that the command before it has been carried out and its events are
// with the X server, as the end of a process of its own would say. Anything else it writes (its
// output and its messages come through one pipe, in their order) is a failure of that command.
// Arguments that its script reading would take apart or expand (spaces, quotes, $, %, #, letters
// outside ASCII) go to an xdotool of their own.
class XdotoolSempre
{
public:
    static bool adatto(const QStringList &argomenti)
    {
        static const QRegularExpression semplice(QStringLiteral("^[A-Za-z0-9_+.,:;=/-]+$"));
        return std::all_of(argomenti.begin(), argomenti.end(),
                           [](const QString &a) { return semplice.match(a).hasMatch(); });
    }

    // Carries out `argomenti`; answers an empty string, or what went wrong.
    static QString esegui(const QStringList &argomenti)
    {
        QProcess *p = processo();
        if (!p)
            return QStringLiteral("xdotool did not start");
        p->write((argomenti.join(u' ') + QStringLiteral("\ngetmouselocation\n")).toUtf8());
        QString altro;
        QElapsedTimer attesa;
        attesa.start();
        for (;;) {
            while (p->canReadLine()) {
                const QString riga = QString::fromUtf8(p->readLine()).trimmed();
                if (riga.startsWith(QLatin1String("x:")) && riga.contains(QLatin1String(" y:")))
                    return altro;
                altro += riga + u'\n';
            }
            const qint64 resta = 10000 - attesa.elapsed();
            if (p->state() != QProcess::Running || resta <= 0 || !p->waitForReadyRead(int(resta))) {
                altro += QString::fromUtf8(p->readAll());
                chiudi();
                return QStringLiteral("no answer from xdotool. ") + altro;
            }
        }
    }

private:
    static QProcess *&istanza()
    {
        static QProcess *p = nullptr;
        return p;
    }
    static QProcess *processo()
    {
        QProcess *&p = istanza();
        if (p)
            return p;
        p = new QProcess;
        p->setProcessChannelMode(QProcess::MergedChannels);
        // its answers line by line through the pipe, not when a buffer fills
        p->start(QStringLiteral("stdbuf"),
                 {QStringLiteral("-oL"), QStringLiteral("xdotool"), QStringLiteral("-")});
        if (!p->waitForStarted(10000)) {
            delete p;
            p = nullptr;
            return nullptr;
        }
        qAddPostRoutine(chiudi);
        return p;
    }
    static void chiudi()
    {
        QProcess *&p = istanza();
        if (!p)
            return;
        p->closeWriteChannel();
        if (!p->waitForFinished(5000))
            p->kill();
        p->waitForFinished(5000);
        delete p;
        p = nullptr;
    }
};

} // namespace

namespace {

// The state that scripts/wm-watch.sh keeps of the window manager: "<start> <pid> up|starting".
struct StatoGestore
{
    int avvio = 0;
    qint64 pid = 0;
    bool risponde = false;
};

StatoGestore statoGestore(const QString &file)
{
    StatoGestore s;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return s;
    const QList<QByteArray> parti = f.readLine().trimmed().split(' ');
    if (parti.size() != 3)
        return s;
    s.avvio = parti[0].toInt();
    s.pid = parti[1].toLongLong();
    // up, and its process still there (a killed one is reaped by the watch at once)
    s.risponde = parti[2] == "up" && s.pid > 0 && ::kill(pid_t(s.pid), 0) == 0;
    return s;
}

// The last window that had the focus, followed from the first check on: after the window manager
// has gone Qt's own answer may be none.
QPointer<QWindow> &ultimaAttiva()
{
    static QPointer<QWindow> w;
    return w;
}

} // namespace

void Percorso::inputArrivato()
{
    if (!schermoReale())
        return;
    QDeadlineTimer fine(5000);
    while ((ClickOrder::clicksAwaited() > 0 || ClickOrder::keysHeld() > 0) && !fine.hasExpired())
        QTest::qWait(10);
    QGuiApplication::sync();
    flushEvents();
}

qint64 Percorso::pidGestoreFinestre()
{
    const QString file = qEnvironmentVariable("VEK_WM_STATO");
    if (file.isEmpty())
        return 0;
    const StatoGestore s = statoGestore(file);
    return s.risponde ? s.pid : 0;
}

bool Percorso::gestoreFinestre()
{
    static const QString file = qEnvironmentVariable("VEK_WM_STATO");
    if (file.isEmpty() || !schermoReale())
        return true;
    static int avvioVisto = 0;
    static bool seguita = false;
    if (!seguita) {
        seguita = true;
        ultimaAttiva() = QGuiApplication::focusWindow();
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow *w) {
            if (w)
                ultimaAttiva() = w;
        });
    }
    StatoGestore s = statoGestore(file);
    if (s.risponde && (avvioVisto == 0 || s.avvio == avvioVisto)) {
        avvioVisto = s.avvio;
        return true;
    }
    const QByteArray schermo = qgetenv("DISPLAY");
    std::fprintf(stderr, "The window manager of display %s has gone: waiting for the one started again\n",
                 schermo.constData());
    const bool tornato = QTest::qWaitFor(
        [&]() {
            s = statoGestore(file);
            return s.risponde && s.avvio != avvioVisto;
        },
        20000);
    EXPECT_TRUE(tornato) << "no window manager answers on display " << schermo.constData()
                         << " after 20 s (its messages: " << qPrintable(qEnvironmentVariable("VEK_WM_LOG"))
                         << ")";
    if (!tornato)
        return false;
    avvioVisto = s.avvio;
    // the window the user works in, active again as before
    QWindow *w = nullptr;
    if (QWidget *modale = QApplication::activeModalWidget())
        w = modale->window()->windowHandle();
    if (!w)
        w = ultimaAttiva();
    std::fprintf(stderr,
                 "The window manager of display %s was started again (start %d, process %lld); window \"%s\" "
                 "made active again\n",
                 schermo.constData(), s.avvio, static_cast<long long>(s.pid),
                 w ? qPrintable(w->title()) : "none");
    if (w && w->isVisible()) {
        // it answers before it has taken over the windows shown already (each put into a frame of its
        // own, which takes the focus away from it): the window is made active once the window manager
        // lists it among its clients, and again should it lose the focus right after
        const QString id = QStringLiteral("0x%1").arg(w->winId(), 0, 16);
        const bool gestita = QTest::qWaitFor(
            [&id]() {
                QProcess p;
                p.start(QStringLiteral("xprop"),
                        {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
                if (!p.waitForFinished(5000))
                    return false;
                const QString elenco = QString::fromLatin1(p.readAllStandardOutput());
                return elenco.contains(id + u',') || elenco.trimmed().endsWith(id);
            },
            kAttesaSchermo);
        EXPECT_TRUE(gestita) << "the window manager started again does not list window \""
                             << qPrintable(w->title()) << "\" (" << qPrintable(id) << ")";
        bool attivata = false;
        for (int volta = 0; volta < 3 && !attivata; ++volta) {
            w->requestActivate();
            attivata = QTest::qWaitForWindowActive(w, kAttesaSchermo / 3) &&
                       !QTest::qWaitFor([w]() { return !w->isActive(); }, 300);
        }
        EXPECT_TRUE(attivata) << "window \"" << qPrintable(w->title()) << "\" is not active again";
    }
    flushEvents();
    return true;
}

namespace {

// The window that has the X server's input focus: where a key pressed now goes. 1 is PointerRoot
// (the window under the pointer), 0 none.
xcb_window_t fuocoDelServer()
{
    xcb_connection_t *c = Percorso::connessioneX();
    if (!c)
        return 0;
    xcb_get_input_focus_reply_t *r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t f = r ? r->focus : 0;
    std::free(r);
    return f;
}

// A person types once the window shown active is the one the keys go to. The program may show a
// window active (after a dialog closed, its parent) a moment before the window manager has handed
// it the X server's focus; meanwhile the server sends keys to the window under the pointer, and on
// a loaded machine one typed in that moment was lost. Waits until the server's focus is on the
// window the program shows active; an open menu or list holds the keyboard itself.
void attendiIlFuocoDelServer(const QString &cosa)
{
    if (QApplication::activePopupWidget())
        return;
    QWindow *attesa = nullptr;
    const bool arrivato = QTest::qWaitFor(
        [&attesa]() {
            QWindow *w = QGuiApplication::focusWindow();
            if (!w)
                return false;
            const xcb_window_t f = fuocoDelServer();
            for (; w; w = w->parent())
                if (w->handle() && xcb_window_t(w->winId()) == f)
                    return true;
            attesa = QGuiApplication::focusWindow();
            return false;
        },
        Percorso::kAttesaSchermo / 2);
    if (!arrivato)
        std::fprintf(stderr, "%s: sent with the X server's focus on window %u, not on the active window %s\n",
                     qPrintable(cosa), unsigned(fuocoDelServer()),
                     attesa ? qPrintable(attesa->title()) : "(none)");
}

} // namespace

void Percorso::xdotool(const QStringList &argomenti)
{
    ASSERT_TRUE(gestoreFinestre()) << argomenti.join(u' ').toStdString();
    static const QStringList tastiera = {QStringLiteral("key"), QStringLiteral("keydown"),
                                         QStringLiteral("keyup"), QStringLiteral("type")};
    if (!argomenti.isEmpty() && tastiera.contains(argomenti.first()))
        attendiIlFuocoDelServer(argomenti.join(u' '));
    if (XdotoolSempre::adatto(argomenti)) {
        const QString errore = XdotoolSempre::esegui(argomenti);
        ASSERT_TRUE(errore.isEmpty()) << argomenti.join(u' ').toStdString() << ": " << errore.toStdString();
        return;
    }
    QProcess p;
    p.start(QStringLiteral("xdotool"), argomenti);
    ASSERT_TRUE(p.waitForFinished(10000)) << argomenti.join(u' ').toStdString();
    ASSERT_EQ(p.exitCode(), 0) << argomenti.join(u' ').toStdString() << ": "
                               << p.readAllStandardError().constData();
}

xcb_connection_t *Percorso::connessioneX()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void Percorso::ripetizioneTasti(bool accesa)
{
    xcb_connection_t *c = connessioneX();
    ASSERT_TRUE(c) << "no X display";
    const quint32 modo = accesa ? XCB_AUTO_REPEAT_MODE_ON : XCB_AUTO_REPEAT_MODE_OFF;
    xcb_void_cookie_t k = xcb_change_keyboard_control_checked(c, XCB_KB_AUTO_REPEAT_MODE, &modo);
    xcb_generic_error_t *errore = xcb_request_check(c, k);
    EXPECT_FALSE(errore) << "the X server refused to turn the key repeat " << (accesa ? "on" : "off");
    std::free(errore);
}

void Percorso::clicca(QWidget *w, const QPoint &punto)
{
    const QPoint g = w->mapToGlobal(punto);
    // A person clicks what the screen shows at that spot: a dialog just closed may keep its frame over
    // it until the window manager has taken the frame away (slow on a busy machine, or when it has
    // just been started again), and a click there would go to the frame. The click waits until the
    // window under the spot is the one of `w`; after 10 s it says so and clicks all the same.
    if (schermoReale()) {
        QWindow *mira = w->window()->windowHandle();
        if (!QTest::qWaitFor([g, mira]() { return QGuiApplication::topLevelAt(g) == mira; }, 10000)) {
            QWindow *sopra = QGuiApplication::topLevelAt(g);
            std::fprintf(stderr, "a click on \"%s\" at %d,%d made with %s over it\n",
                         qPrintable(w->window()->windowTitle()), g.x(), g.y(),
                         sopra ? qPrintable(QStringLiteral("\"") + sopra->title() + u'"') : "another window");
        }
    }
    xdotool({QStringLiteral("mousemove"), QString::number(g.x()), QString::number(g.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

void Percorso::operazione(QTabBar *schede, int tab, slxGrid *g, int r, const QString &qta)
{
    if (!schermoReale()) {
        schede->setCurrentIndex(tab);
        flushEvents();
        cella(g, r, 2, qta);
        return;
    }
    attiva();
    clicca(schede, schede->tabRect(tab).center());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return schede->currentIndex() == tab && g->isVisible(); }, 3000));
    GridTable *t = g->hfg();
    t->showCell(r, 2);
    flushEvents();
    const QString prima = t->TextMatrix(r, 2);
    // the keys follow the click at once, as a user types them
    clicca(t, t->cellRect(r, 2).center());
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), qta});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(QTest::qWaitFor([&]() { return t->TextMatrix(r, 2) != prima; }, 3000))
        << "the quantity " << qta.toStdString() << " typed after the switch to tab " << tab
        << " did not reach the grid";
    flushEvents();
}

namespace {

// A declaration's tables from the top: each with its own key and the key of its parent.
struct Tabella
{
    const char *nome;
    const char *chiave;
    const char *padre;
    const char *chiavePadre;
};

const Tabella kTabelle[] = {
    {"SezAnag", "saID", nullptr, nullptr},   {"SezRif", "rifID", "SezAnag", "saID"},
    {"ModRif", "mrID", "SezRif", "rifID"},   {"RecRif", "rrID", "ModRif", "mrID"},
    {"SezInt", "intID", "SezAnag", "saID"},  {"ModInt", "miID", "SezInt", "intID"},
    {"SezVfu", "vfuID", "SezAnag", "saID"},  {"RecVfu", "rvID", "SezVfu", "vfuID"},
    {"ModVfu", "mvID", "SezVfu", "vfuID"},   {"RecModVfu", "rmvID", "ModVfu", "mvID"},
    {"SezImb", "siID", "SezAnag", "saID"},   {"RecImb", "riID", "SezImb", "siID"},
    {"ModImb", "mbID", "SezImb", "siID"},    {"RecModImb", "rmiID", "ModImb", "mbID"},
    {"SezRaee", "srID", "SezAnag", "saID"},  {"RecRaee", "rsrID", "SezRaee", "srID"},
    {"ModRaee", "msrID", "SezRaee", "srID"}, {"RecModRaee", "rmrID", "ModRaee", "msrID"},
};

} // namespace

QMap<QString, QStringList> Percorso::righeDichiarazione(const QString &dbPath)
{
    Connection cnn;
    cnn.open(dbPath, Connection::Mode::ReadOnly);
    // the export stamps of the declaration are no content of it
    const QStringList timbri = {QStringLiteral("saexp"), QStringLiteral("expid")};
    QMap<QString, QHash<qint64, QString>> testi; // table -> key -> text of the row
    QMap<QString, QStringList> out;
    for (const Tabella &t : kTabelle) {
        const QString nome = QString::fromLatin1(t.nome);
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM ") + nome, cnn);
        QStringList righe;
        for (; !rs.eof(); rs.moveNext()) {
            QHash<QString, QString> valori;
            for (int i = 0; i < rs.fieldCount(); ++i)
                valori[rs.fieldName(i).toLower()] =
                    rs.field(i).isNull() ? QStringLiteral("Null") : rs.field(i).toString();
            QStringList campi;
            for (int i = 0; i < rs.fieldCount(); ++i) {
                const QString c = rs.fieldName(i).toLower();
                if (c == QString::fromLatin1(t.chiave).toLower() ||
                    (t.chiavePadre && c == QString::fromLatin1(t.chiavePadre).toLower()) ||
                    timbri.contains(c))
                    continue;
                // nor the postal code of an intermediation unit
                if (nome == QLatin1String("ModInt") && c == QLatin1String("cap"))
                    continue;
                QString v = valori[c];
                // the file carries no unit beside a quantity of zero
                const int u = c.indexOf(QLatin1String("umi"));
                if (u >= 0) {
                    const QString qta =
                        valori.value(c.left(u) + QStringLiteral("qta") + c.mid(u + 3), QStringLiteral("?"));
                    if (qta == QLatin1String("0") || qta == QLatin1String("Null"))
                        v = QStringLiteral("-");
                }
                campi << c + u'=' + v;
            }
            QString testo = campi.join(u' ');
            if (t.padre)
                testo = testi[QString::fromLatin1(t.padre)].value(
                            rs.field(QString::fromLatin1(t.chiavePadre)).toLong(), QStringLiteral("?")) +
                        QStringLiteral("\n  > ") + testo;
            testi[nome][rs.field(QString::fromLatin1(t.chiave)).toLong()] = testo;
            righe << testo;
        }
        std::sort(righe.begin(), righe.end());
        out[nome] = righe;
    }
    return out;
}

void Percorso::pulsantiModulo(QWidget *scheda, QTabBar *ts, int pagina, QList<PulsanteModulo> &moduli)
{
    const QList<slxButton *> pulsanti = scheda->findChildren<slxButton *>();
    for (slxButton *b : pulsanti)
        if (b->isVisible() && b->Enabled() && b->Caption().remove(u'&').startsWith(QLatin1String("Modul")))
            moduli << PulsanteModulo{ts, pagina, b};
}

bool Percorso::apriModuloSalvato(const PulsanteModulo &m, ModuloForm *&modulo)
{
    modulo = nullptr;
    if (m.ts) {
        m.ts->setCurrentIndex(m.pagina);
        flushEvents();
    }
    if (!m.pulsante->Enabled())
        return false;
    modulo = dynamic_cast<ModuloForm *>(figlio(m.pulsante));
    if (auto *ms = dynamic_cast<ModuloSezione *>(modulo)) {
        SelettoreRifiuto *sel = ms->selettore();
        for (int i = 0; i < sel->conteggio() && ms->idModulo == 0; ++i) {
            sel->cmbRif()->setCurrentIndex(i);
            sel->cambia();
            flushEvents();
        }
    }
    return true;
}
