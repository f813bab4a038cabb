/*
 * Runs one background thread that reads the font configuration and then has Qt list the installed
 * fonts, and registers substitutes for Windows font names. The warm-up functions forward to a
 * single shared object whose thread works in two stages: the configuration at once, the font list
 * when the application is reported ready. An end that comes first skips the second stage. One
 * mutex guards the flags, and one condition variable carries the news both ways between the thread
 * and its callers.
 */
#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

class Warmup
{
public:
    ~Warmup() { end(); }

    void start()
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // The ended flag is needed beside the thread test: end() moves the thread out, so without
        // it a late start would make a new one.
        if (m_thread.joinable() || m_ended)
            return;
        m_thread = std::thread([this]() { run(); });
    }

    void applicationReady()
    {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_applicationReady = true;
        }
        m_changed.notify_all();
    }

    void awaitConfiguration()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        // Without a thread nobody would set the flag and the wait would never return, so a call
        // before the start, or after the end, goes straight on.
        if (m_thread.joinable())
            m_changed.wait(guard, [this]() { return m_configurationRead; });
    }

    void end()
    {
        std::thread thread;
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_ended = true;
            // The thread is moved out under the lock but joined after its release: run() needs the
            // lock to see the ended flag, so joining while holding it would deadlock. A second
            // end() finds no thread to join.
            thread = std::move(m_thread);
        }
        m_changed.notify_all();
        if (thread.joinable())
            thread.join();
    }

private:
    void run()
    {
        // Called without the lock, so that the other calls can set their flags while the
        // configuration is being read.
        FcInit();
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_configurationRead = true;
            m_changed.notify_all();
            // The condition is tested before sleeping, so an application reported ready before
            // this point is not missed.
            m_changed.wait(guard, [this]() { return m_applicationReady || m_ended; });
            if (m_ended)
                return;
        }
        // Qt's list of the installed fonts is one for all threads (the font engines are not: those
        // the main thread loads itself)
        QFontDatabase::families();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::thread m_thread;
    bool m_configurationRead = false;
    bool m_applicationReady = false;
    bool m_ended = false;
};

Warmup &warmup()
{
    static Warmup w;
    return w;
}

} // namespace

void startFontWarmup()
{
    warmup().start();
}

void fontWarmupApplicationReady()
{
    warmup().applicationReady();
}

void awaitFontConfiguration()
{
    warmup().awaitConfiguration();
}

void endFontWarmup()
{
    warmup().end();
}

void installFontSubstitutions()
{
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

QFont windowsFont(const QString &family, double pointSize, bool bold)
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}
