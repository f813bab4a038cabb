// The export of 1,000 and 10,000 declarations (two waste cards with RT, DR, RE and MG modules, an
// intermediation card with two modules, secondary materials) into a submission file on disk, against
// a fair peer in the same run: the same statements through the raw sqlite3 API, one read
// transaction per declaration, every cell of every row read by its type and written to a file put in
// place the same way (ExportFairRead.h), a declaration's lines at a time.
#include "ExportFairRead.h"
#include "SubmissionArchive.h"
#include "expClass.h"

#include <QSaveFile>

#include <benchmark/benchmark.h>

namespace {

QString percorso(const char *nome)
{
    return bench::tempDir().filePath(QString::fromLatin1(nome));
}

void BM_Export_Layer(benchmark::State &state)
{
    Archive &a = archive();
    const QList<qint32> ids = a.first(int(state.range(0)));
    Connection cnn;
    cnn.open(a.path, Connection::Mode::ReadWrite);
    for (auto _ : state) {
        expClass exp(cnn, 2014);
        if (!exp.startExport(percorso("export.000")))
            state.SkipWithError(exp.lastError().toStdString().c_str());
        for (qint32 id : ids)
            exp.addDichiarazione(id);
        if (!exp.endExport(false) || !exp.chiudiFile())
            state.SkipWithError(exp.lastError().toStdString().c_str());
    }
}

void BM_Export_FairRead(benchmark::State &state)
{
    Archive &a = archive();
    const QList<qint32> ids = a.first(int(state.range(0)));
    sqlite3 *db = nullptr;
    sqlite3_open_v2(a.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    {
        bench::ExportFairRead lettura(db);
        QByteArray dichiarazione;
        for (auto _ : state) {
            QSaveFile out(percorso("fair.000"));
            out.open(QIODevice::WriteOnly);
            for (qint32 id : ids) {
                dichiarazione.clear();
                sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
                lettura.dichiarazione(id, dichiarazione);
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
                out.write(dichiarazione);
            }
            if (!out.commit())
                state.SkipWithError("file not written");
        }
    }
    sqlite3_close(db);
}

void spread(benchmark::internal::Benchmark *b)
{
    bench::withSpread(b)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    b->Arg(1000)->Arg(10000);
}

} // namespace

BENCHMARK(BM_Export_Layer)->Apply(spread);
BENCHMARK(BM_Export_FairRead)->Apply(spread);

int main(int argc, char **argv)
{
    return bench::runAll(argc, argv);
}
