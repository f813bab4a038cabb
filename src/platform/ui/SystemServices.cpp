#include "SystemServices.h"

#include <QCursor>
#include <QGuiApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QUrl>

namespace {
std::function<QDateTime()> g_clock;
std::function<qint64()> g_ms;
std::function<int()> g_digit;
std::function<bool(const QString &)> g_open;
bool g_hourglass = false;
} // namespace

QDateTime SystemServices::now()
{
    if (g_clock)
        return g_clock();
    const QDateTime local = QDateTime::currentDateTime();
    return QDateTime(local.date(), local.time(), Qt::UTC);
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

bool SystemServices::openFile(const QString &path)
{
    if (g_open)
        return g_open(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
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
