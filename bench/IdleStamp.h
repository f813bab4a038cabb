#pragma once
// The moment a start-up probe's main window is up and idle, passed to the benchmark that spawned it:
// the first time the event loop is about to wait for new events after something has been painted, so
// both the program and its peer are timed to a painted window with nothing left to do. The probe
// writes the system's monotonic clock (the same in every process) in nanoseconds as one line on its
// standard output and quits; the benchmark times from just before the spawn to that moment, without
// the probe's own shutdown.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <cstdio>

namespace bench {

inline long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline void writeIdleStamp()
{
    std::printf("%lld\n", monotonicNs());
    std::fflush(stdout);
}

namespace detail {

// Watches every object's events until the first paint, then waits for the event loop to block.
class PaintedThenIdle : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }

    void aboutToBlock()
    {
        if (!m_painted || m_stamped)
            return;
        m_stamped = true;
        writeIdleStamp();
        QCoreApplication::quit();
    }

private:
    bool m_painted = false;
    bool m_stamped = false;
};

} // namespace detail

// Call once the application object exists and before anything is shown.
inline void stampWhenPaintedAndIdle()
{
    auto *watch = new detail::PaintedThenIdle;
    watch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, watch,
                     [watch]() { watch->aboutToBlock(); });
}

} // namespace bench
