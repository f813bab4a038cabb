#pragma once
// What the benchmarks share: repeated, interleaved runs reported as median and spread; the heap in
// use; fresh copies of the fixture databases; the journal settings of the data layer, which the raw
// SQLite peers take over so that both sides write the same way.
#include "Connection.h"
#include "TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bench {

// Runs the benchmarks with these defaults unless the command line says otherwise: 9 repetitions of
// every benchmark, in random interleaved order, reporting median, spread (min, max, coefficient
// of variation) and mean rather than every single run.
inline int runAll(int argc, char **argv)
{
    std::vector<std::string> own(argv, argv + argc);
    auto given = [&](const char *flag) {
        return std::any_of(own.begin() + 1, own.end(),
                           [&](const std::string &a) { return a.rfind(flag, 0) == 0; });
    };
    if (!given("--benchmark_repetitions"))
        own.emplace_back("--benchmark_repetitions=9");
    if (!given("--benchmark_enable_random_interleaving"))
        own.emplace_back("--benchmark_enable_random_interleaving=true");
    if (!given("--benchmark_report_aggregates_only") && !given("--benchmark_display_aggregates_only"))
        own.emplace_back("--benchmark_display_aggregates_only=true");
    std::vector<char *> args;
    for (std::string &a : own)
        args.push_back(a.data());
    int n = int(args.size());
    ::benchmark::Initialize(&n, args.data());
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

// Adds min and max to the statistics of a benchmark (median, mean, stddev and cv are built in).
inline benchmark::internal::Benchmark *withSpread(benchmark::internal::Benchmark *b)
{
    return b
        ->ComputeStatistics(
            "min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics(
            "max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });
}

// The folder the benchmarks write their databases in: under VEK_BENCH_DIR when it is set (a folder
// in memory, such as /dev/shm, takes the disk's flushes out of the figures), else the system's.
inline QTemporaryDir &tempDir()
{
    static QTemporaryDir dir = [] {
        const QByteArray base = qgetenv("VEK_BENCH_DIR");
        return base.isEmpty()
                   ? QTemporaryDir()
                   : QTemporaryDir(QString::fromLocal8Bit(base) + QStringLiteral("/vekbench-XXXXXX"));
    }();
    return dir;
}

// The benchmark thread's own processor time split into user and system time, with its page faults
// and context switches, summed over the parts measured (start() ... stop()) and reported per
// iteration: where the processor time goes that an instruction count does not show.
class ThreadUsage
{
public:
    void start() { getrusage(RUSAGE_THREAD, &m_at); }
    void stop()
    {
        rusage now{};
        getrusage(RUSAGE_THREAD, &now);
        auto ms = [](const timeval &a, const timeval &b) {
            return double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_usec - a.tv_usec) / 1e3;
        };
        m_user += ms(m_at.ru_utime, now.ru_utime);
        m_sys += ms(m_at.ru_stime, now.ru_stime);
        m_minflt += double(now.ru_minflt - m_at.ru_minflt);
        m_majflt += double(now.ru_majflt - m_at.ru_majflt);
        m_vcsw += double(now.ru_nvcsw - m_at.ru_nvcsw);
        m_ivcsw += double(now.ru_nivcsw - m_at.ru_nivcsw);
    }
    void report(benchmark::State &state) const
    {
        const auto avg = benchmark::Counter::kAvgIterations;
        state.counters["user_ms"] = benchmark::Counter(m_user, avg);
        state.counters["sys_ms"] = benchmark::Counter(m_sys, avg);
        state.counters["minflt"] = benchmark::Counter(m_minflt, avg);
        state.counters["majflt"] = benchmark::Counter(m_majflt, avg);
        state.counters["vcsw"] = benchmark::Counter(m_vcsw, avg);
        state.counters["ivcsw"] = benchmark::Counter(m_ivcsw, avg);
    }

private:
    rusage m_at{};
    double m_user = 0, m_sys = 0, m_minflt = 0, m_majflt = 0, m_vcsw = 0, m_ivcsw = 0;
};

// Bytes of the heap in use (malloc arenas plus blocks mapped on their own).
inline size_t heapInUse()
{
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

inline QString fixtureCopy(const QTemporaryDir &dir, const char *fixture, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::copy(testPaths::build(QStringLiteral("fixtures/")) + QString::fromLatin1(fixture) +
                    QStringLiteral(".db"),
                path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// The journal mode and synchronous level the data layer puts on a read-write connection, as
// pragmas for a raw connection.
inline QByteArray layerJournalPragmas(const QString &anyDb)
{
    static QByteArray pragmas;
    if (pragmas.isEmpty()) {
        Connection cnn;
        cnn.open(anyDb, Connection::Mode::ReadWrite);
        sqlite3_stmt *s = nullptr;
        QByteArray mode = "delete";
        int sync = 2;
        if (sqlite3_prepare_v2(cnn.handle(), "PRAGMA journal_mode", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            mode = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        if (sqlite3_prepare_v2(cnn.handle(), "PRAGMA synchronous", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            sync = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        pragmas = "PRAGMA foreign_keys = ON; PRAGMA journal_mode = " + mode +
                  "; PRAGMA synchronous = " + QByteArray::number(sync) + ";";
    }
    return pragmas;
}

// Opens a raw connection written the way the layer writes.
inline sqlite3 *rawOpen(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, layerJournalPragmas(path).constData(), nullptr, nullptr, nullptr);
    return db;
}

inline void setJournalLabel(benchmark::State &state, const QString &anyDb)
{
    state.SetLabel(
        layerJournalPragmas(anyDb).mid(int(sizeof("PRAGMA foreign_keys = ON; ")) - 1).toStdString());
}

} // namespace bench
