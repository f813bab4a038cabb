#include "SystemServices.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUrl>

#include <limits>

namespace {
std::function<QDateTime()> g_clock;
std::function<qint64()> g_ms;
std::function<int()> g_digit;
SystemServices::Opener g_open;
bool g_hourglass = false;
} // namespace

QDateTime SystemServices::now()
{
    if (g_clock)
        return g_clock();
    // The local time's offset from UTC is looked up once a second at most: each look-up has the C
    // library check the zone's file on disk again, and an export stamps every declaration it writes.
    // An offset changes only on a whole second, so the one of the second's first call holds for it.
    thread_local qint64 secondo = std::numeric_limits<qint64>::min();
    thread_local qint64 scartoMs = 0;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 s = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (s != secondo) {
        scartoMs = qint64(QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc()) * 1000;
        secondo = s;
    }
    return QDateTime::fromMSecsSinceEpoch(ms + scartoMs, Qt::UTC);
}

qint64 SystemServices::milliseconds()
{
    if (g_ms)
        return g_ms();
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

int SystemServices::randomDigit()
{
    if (g_digit)
        return g_digit();
    return int(QRandomGenerator::global()->bounded(10));
}

bool SystemServices::openFile(const QString &path, std::function<void(int)> failed)
{
    if (g_open)
        return g_open(path, failed);
    // The desktop's opener answers only whether it started; where it is xdg-open, it is run here
    // so that its exit status (3: no program for the file's kind, 4: the program failed) is known.
    // The path is its one argument, never a command line; it is absolute, so never read as an option.
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    auto *opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(xdgOpen);
    opener->setArguments({QFileInfo(path).absoluteFilePath()});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, failed](int exitCode, QProcess::ExitStatus status) {
                         opener->deleteLater();
                         if ((status != QProcess::NormalExit || exitCode != 0) && failed)
                             failed(status == QProcess::NormalExit ? exitCode : -1);
                     });
    opener->start();
    if (opener->waitForStarted())
        return true;
    delete opener;
    return false;
}

QString SystemServices::openFailureText(int exitStatus)
{
    if (exitStatus < 0)
        return QStringLiteral("Il programma del sistema che apre i file si è interrotto.");
    QString text = QStringLiteral("Il programma del sistema che apre i file è terminato con il codice %1")
                       .arg(exitStatus);
    if (exitStatus == 3)
        text += QStringLiteral(" (nessun programma per questo tipo di file)");
    return text + u'.';
}

void SystemServices::setClock(std::function<QDateTime()> clock)
{
    g_clock = std::move(clock);
}
void SystemServices::setMilliseconds(std::function<qint64()> ms)
{
    g_ms = std::move(ms);
}
void SystemServices::setRandomDigit(std::function<int()> digit)
{
    g_digit = std::move(digit);
}
void SystemServices::setOpenFile(std::function<bool(const QString &)> open)
{
    g_open =
        open ? Opener([open](const QString &path, const std::function<void(int)> &) { return open(path); })
             : Opener();
}
void SystemServices::setOpener(Opener open)
{
    g_open = std::move(open);
}

void SystemServices::reset()
{
    g_clock = nullptr;
    g_ms = nullptr;
    g_digit = nullptr;
    g_open = nullptr;
}

bool SystemServices::setHourglass(bool on)
{
    const bool was = g_hourglass;
    if (on != g_hourglass) {
        if (on)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
        g_hourglass = on;
    }
    return was;
}

bool SystemServices::hourglass()
{
    return g_hourglass;
}
