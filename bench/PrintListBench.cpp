// The list of declarations for 1,000 declarations: the query, 67 pages drawn, the file closed and
// handed to the viewer (replaced here by a no-op).
#include "BenchSupport.h"
#include "dbClass.h"
#include "Globals.h"
#include "modalClass.h"
#include "Stampe.h"
#include "SystemServices.h"
#include "TestPaths.h"
#include "VekApplication.h"
#include "vekClass.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kDeclarations = 1000;

void BM_PrintList(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vek2015.db"));
    QFile::copy(testPaths::build(QStringLiteral("fixtures/base.db")), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    vekClass::setProgramFolderForTests(dir.path());
    QFile ini(dir.filePath(QStringLiteral("vek2015.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[PATH]\r\nVek2014=" + path.toUtf8() + "\r\n");
    ini.close();
    vek = new vekClass;
    modal = new modalClass;
    db = new dbClass;
    db->openVekDb();
    db->vekCnn.beginTrans();
    for (int i = 0; i < kDeclarations; ++i)
        db->vekCnn.execute(
            QStringLiteral("INSERT INTO SezAnag (saAnno, codFisc, ragSoc, prvIstat, comIstat, via, "
                           "civico, ExpID) VALUES (2014, ?, ?, ?, ?, 'VIA GIUSEPPE GARIBALDI', ?, ?)"),
            {Value(QStringLiteral("%1").arg(i, 11, 10, QChar(u'0'))),
             Value(QStringLiteral("DITTA NUMERO %1 S.R.L.").arg(i)), Value(i % 2 ? 15 : 58),
             Value(i % 2 ? 146 : 91), Value(QString::number(i % 200)), Value(i % 3)});
    db->vekCnn.commitTrans();
    QString opened;
    SystemServices::setOpenFile([&opened](const QString &file) {
        opened = file;
        return true;
    });
    for (auto _ : state) {
        PrintState ps(&db->vekCnn, vek->Path(), vek->AnnoElaborazione(), vek->AnnoDichiarazione());
        printElenco(ps, 0);
        state.PauseTiming();
        if (opened.isEmpty() || QFileInfo(opened).size() == 0)
            state.SkipWithError("no list was written");
        state.counters["bytes"] = double(QFileInfo(opened).size());
        opened.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDeclarations);
    SystemServices::reset();
    rilasciaOggetti(false);
}

BENCHMARK(BM_PrintList)->Apply([](benchmark::internal::Benchmark *b) {
    bench::withSpread(b)->Unit(benchmark::kMillisecond);
});

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VekApplication app(argc, argv);
    return bench::runAll(argc, argv);
}
