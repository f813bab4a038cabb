#pragma once
// The moment a start-up probe's event loop first goes idle, passed to the benchmark that spawned it:
// the probe writes the system's monotonic clock (the same in every process) in nanoseconds as one line
// on its standard output, and the benchmark times from just before the spawn to that moment, so the
// figure is the start-up a user waits for, without the probe's own shutdown.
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

} // namespace bench
