// Start-up to the idle main window on the full delivered database, with a registered firm and a
// current declaration to restore.
#include "FormBase.h"
#include "Globals.h"
#include "StandIns.h"
#include "Startup.h"
#include "VekApplication.h"
#include "mainForm.h"
#include "vekClass.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

void flush()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_StartupToIdle(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("Vek2015.db"));
    QFile::copy(QStringLiteral(VEK_BUILT_DB), db);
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
    vekClass::setProgramFolderForTests(dir.path());
    registraFinestreBase();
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

BENCHMARK(BM_StartupToIdle)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VekApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
