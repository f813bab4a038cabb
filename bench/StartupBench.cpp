// Start-up to the idle main window on the full delivered database, with a registered firm and a
// current declaration to restore, against a bare Qt main window and, for a new process, against the
// same widgets made with Qt alone (SameWidgetsProbe.cpp: the fonts and texts without the program):
// - First: a new process, from spawning it to the moment its event loop first waits with the main
//   window painted, as the user waits for it (the probes write that moment, IdleStamp.h; their shutdown
//   is not timed).
// - Warm: start-up run again inside a process that has started before (Qt, fonts and the database
//   file warm), to the idle main window; the peer shows a new bare main window.
#include "BenchSupport.h"
#include "FormBase.h"
#include "Globals.h"
#include "FinestreBase.h"
#include "IdleStamp.h"
#include "Startup.h"
#include "TestPaths.h"
#include "VekApplication.h"
#include "mainForm.h"
#include "vekClass.h"

#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

// A program folder with the delivered database, a registered firm and a current declaration. The
// whole-process runs and the warm runs have one each: a program folder has one running copy.
QTemporaryDir &programFolder(int which)
{
    static QTemporaryDir dirs[2];
    static bool made[2] = {false, false};
    QTemporaryDir &dir = dirs[which];
    if (!made[which]) {
        made[which] = true;
        const QString db = dir.filePath(QStringLiteral("Vek2015.db"));
        QFile::copy(testPaths::builtDb(), db);
        QFile(db).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *h = nullptr;
        sqlite3_open(db.toUtf8().constData(), &h);
        sqlite3_exec(h,
                     "INSERT INTO Setup (codFisc, ragSoc, prvIstat, comIstat) VALUES ('BNCLRA70A41F205E', "
                     "'STUDIO', 15, 146);"
                     "INSERT INTO SezAnag (saID, saAnno, codFisc, ragSoc, prvIstat, comIstat, via, civico) "
                     "VALUES (5, 2014, '01234567897', 'ROSSI', 15, 146, 'VIA ROMA', '1');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(h);
        QFile ini(dir.filePath(QStringLiteral("vek2015.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[PATH]\r\nVek2014=" + db.toUtf8() + "\r\n[Vek]\r\nSa1ID=5\r\n");
        ini.close();
    }
    return dir;
}

void flush()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct ProbeRun
{
    double toIdle = -1;   // seconds from just before the spawn to the first idle; negative on failure
    double processor = 0; // the probe's processor time (user and system), shutdown included
};

// Spawns a probe next to this executable and waits for its end.
ProbeRun runProbe(const char *name, const QString &arg)
{
    const QByteArray exe =
        (QCoreApplication::applicationDirPath() + u'/' + QLatin1String(name)).toLocal8Bit();
    const QByteArray a = arg.toLocal8Bit();
    char *argv[] = {const_cast<char *>(exe.constData()), const_cast<char *>(a.constData()), nullptr};
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) // the probe keeps only its standard output
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const long long start = bench::monotonicNs();
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, exe.constData(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    QByteArray line;
    char buf[64];
    for (ssize_t n; spawned && (n = read(out[0], buf, sizeof buf)) > 0;)
        line.append(buf, n);
    close(out[0]);
    if (!spawned)
        return {};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    bool ok = false;
    const long long idle = line.trimmed().toLongLong(&ok);
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || idle < start)
        return {};
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {double(idle - start) / 1e9, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

void timeProbe(benchmark::State &state, const char *name, const QString &arg)
{
    double processor = 0;
    for (auto _ : state) {
        const ProbeRun run = runProbe(name, arg);
        if (run.toIdle < 0) {
            state.SkipWithError("the start-up probe failed");
            break;
        }
        state.SetIterationTime(run.toIdle);
        processor += run.processor;
    }
    // the probe's own processor time in milliseconds: a loaded machine changes it less than the wait
    state.counters["probe_cpu_ms"] = benchmark::Counter(processor * 1000, benchmark::Counter::kAvgIterations);
}

void BM_StartupFirst_Program(benchmark::State &state)
{
    timeProbe(state, "startup_probe", programFolder(0).path());
}

void BM_StartupFirst_BareWindow(benchmark::State &state)
{
    timeProbe(state, "bare_window_probe", QString());
}

void BM_StartupFirst_SameWidgets(benchmark::State &state)
{
    timeProbe(state, "same_widgets_probe", QString());
}

void BM_StartupWarm_Program(benchmark::State &state)
{
    vekClass::setProgramFolderForTests(programFolder(1).path());
    static const bool registered = [] {
        registraFinestreBase();
        return true;
    }();
    Q_UNUSED(registered);
    for (auto _ : state) {
        Main({QStringLiteral("Vek2015")});
        flush();
        state.PauseTiming();
        if (vek->Sa1ID != 5)
            state.SkipWithError("the declaration was not restored");
        frmMain->close();
        flush();
        state.ResumeTiming();
    }
}

void BM_StartupWarm_BareWindow(benchmark::State &state)
{
    for (auto _ : state) {
        auto *w = new QMainWindow;
        w->setWindowTitle(QStringLiteral("Finestra"));
        w->showMaximized();
        flush();
        state.PauseTiming();
        delete w;
        flush();
        state.ResumeTiming();
    }
}

void spread(benchmark::internal::Benchmark *b)
{
    bench::withSpread(b);
}

BENCHMARK(BM_StartupFirst_Program)->Apply(spread)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StartupFirst_BareWindow)->Apply(spread)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StartupFirst_SameWidgets)->Apply(spread)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StartupWarm_Program)->Apply(spread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartupWarm_BareWindow)->Apply(spread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VekApplication app(argc, argv);
    return bench::runAll(argc, argv);
}
