#include "AppHarness.h"

#include "FinestreBase.h"
#include "FocusValidator.h"
#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "Startup.h"
#include "WindowSwitching.h"
#include "mainForm.h"
#include "vekClass.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>

namespace {
QStringList *g_shown = nullptr;
} // namespace

void FakeDialog::formLoad()
{
    if (g_shown)
        g_shown->append(m_name);
    if (m_action)
        m_action();
    unload(1);
}

void flushEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void salvaSchermata(const QString &name, QWidget *w)
{
    const QString dir = qEnvironmentVariable("VEK_SHOTS");
    QWidget *frame = (!w || qobject_cast<QMdiSubWindow *>(w->parentWidget())) ? frmMain : w;
    if (dir.isEmpty() || !frame)
        return;
    QDir().mkpath(dir);
    flushEvents();
    // a page named with a date ("Giacenza al 31/12") keeps its picture in the folder
    QString file = name;
    file.replace(u'/', u'-');
    frame->grab().save(dir + u'/' + file + QStringLiteral(".png"));
}

AppHarness::AppHarness()
{
    // The lock and the socket of the one copy of the program go to a runtime folder of the test
    // process's own, never to the user's.
    static const QTemporaryDir runtime;
    if (runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    FocusValidator::install();
    g_shown = &m_shown;
    vekClass::setProgramFolderForTests(m_dir.path());
    setTerminaProgramma(
        [](int code) { throw std::runtime_error("program ended with code " + std::to_string(code)); });
    FormRegistry::clear();
    registraFinestreBase();
    registraSostituti();
    fake(QStringLiteral("Connetti"));
    fake(QStringLiteral("Registra"));
    fake(QStringLiteral("importAnag"));
    finestraCorrente = 0;
    moduloAperto = 0;
    idScheda = 0;
    codTypeScheda = 0;
    chiusuraInCorso = 0;
    livelloFiltroRifiuto = 0;
    modoSviluppo = false;
}

AppHarness::~AppHarness()
{
    shutdown();
    vekClass::setProgramFolderForTests(QString());
    setTerminaProgramma(nullptr);
    FormRegistry::clear();
    g_shown = nullptr;
}

void AppHarness::fake(const QString &form, std::function<void()> action)
{
    FormRegistry::set(form, [form, action](QWidget *p) { return new FakeDialog(form, action, p); });
}

void AppHarness::writeIni(const QByteArray &content) const
{
    QFile f(iniPath());
    f.open(QIODevice::WriteOnly);
    f.write(content);
}

QByteArray AppHarness::readIni() const
{
    QFile f(iniPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString AppHarness::copyDb(const QString &fixture, const QString &as) const
{
    return copyFixtureDb(m_dir, fixture, as);
}

void AppHarness::linkDatabases(const QString &thisYear, const QString &lastYear,
                               const QByteArray &vekSection) const
{
    QByteArray ini = "[PATH]\r\nVek2014=" + thisYear.toUtf8() + "\r\n";
    if (!lastYear.isEmpty())
        ini += "Vek2013=" + lastYear.toUtf8() + "\r\n";
    if (!vekSection.isEmpty())
        ini += "[Vek]\r\n" + vekSection;
    writeIni(ini);
}

bool AppHarness::start(const QStringList &arguments)
{
    const bool ok = Main(arguments);
    flushEvents();
    return ok;
}

void AppHarness::shutdown()
{
    // The test is over: the windows it left open go without their save questions (a test of those
    // questions closes the main window itself), so that none outlives its test.
    chiudiFinestreAperte();
    if (frmMain)
        frmMain->close();
    flushEvents();
    // a start-up that ended early leaves objects behind
    if (vek || db || modal)
        rilasciaOggetti();
    finestraCorrente = 0;
}
