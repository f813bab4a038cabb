// The import of last year's firms: 20,000 firms copied from last year's database into an empty
// registry, one committed row each, the window updating its counters after every firm.
#include "Connection.h"
#include "Globals.h"
#include "VekApplication.h"
#include "dbClass.h"
#include "importAnag.h"
#include "modalClass.h"
#include "slxText.h"
#include "vekClass.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFirms = 20000;

QString copy(const QTemporaryDir &dir, const char *fixture, const char *name)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile::remove(path);
    QFile::copy(QStringLiteral(VEK_FIXTURE_DB_DIR "/") + QString::fromLatin1(fixture) + QStringLiteral(".db"),
                path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void BM_ImportFirms(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString last = copy(dir, "lastyear", "last.db");
    {
        Connection cnn;
        cnn.open(last, Connection::Mode::ReadWrite);
        cnn.execute(QStringLiteral("DELETE FROM Ditte"));
        cnn.beginTrans();
        for (int i = 0; i < kFirms; ++i)
            cnn.execute(
                QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via, Civico, CAP) "
                               "VALUES (?, ?, 15, 146, 'VIA ROMA', '1', '20100')"),
                {Value(QStringLiteral("%1").arg(i, 11, 10, QChar(u'0'))),
                 Value(QStringLiteral("DITTA NUMERO %1 S.R.L.").arg(i))});
        cnn.commitTrans();
    }
    vekClass::setProgramFolderForTests(dir.path());
    vek = new vekClass;
    modal = new modalClass;
    db = new dbClass;
    db->oldDbFilename = last;
    for (auto _ : state) {
        state.PauseTiming();
        db->vekDbFilename = copy(dir, "empty", "this.db");
        db->openVekDb();
        auto *dlg = new importAnag;
        dlg->load();
        state.ResumeTiming();
        dlg->importa();
        state.PauseTiming();
        if (dlg->slt(1)->Value().toLong() != kFirms)
            state.SkipWithError("not every firm was imported");
        dlg->unload(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFirms);
    delete db;
    db = nullptr;
    vek->rilasciaSenzaScrivere();
    delete vek;
    vek = nullptr;
    delete modal;
    modal = nullptr;
}

BENCHMARK(BM_ImportFirms)->Iterations(1)->Unit(benchmark::kMillisecond);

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
