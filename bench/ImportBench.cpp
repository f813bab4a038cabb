// The import of last year's firms into an empty registry, through the program's dialog (the window
// updating its progress bar and three counters after every firm), against raw SQLite doing the same
// work with the same commits: read last year's firms in code order, look each one up in this year's
// registry, insert it when missing. Timed on both sides from the start of the copy to its end, the
// databases freshly copied before each run. At 1,000, 20,000 and 100,000 firms.
#include "BenchSupport.h"
#include "Connection.h"
#include "dbClass.h"
#include "Globals.h"
#include "importAnag.h"
#include "modalClass.h"
#include "slxText.h"
#include "VekApplication.h"
#include "vekClass.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>

namespace {

// The firm import commits after every 250 firms written.
constexpr int kBatch = 250;

// Last year's database with `firms` firms (made once per size).
const QString &lastYear(int firms)
{
    static std::map<int, QString> made;
    QString &path = made[firms];
    if (path.isEmpty()) {
        path = bench::fixtureCopy(bench::tempDir(), "lastyear", QStringLiteral("last%1.db").arg(firms));
        Connection cnn;
        cnn.open(path, Connection::Mode::ReadWrite);
        cnn.execute(QStringLiteral("DELETE FROM Ditte"));
        cnn.beginTrans();
        for (int i = 0; i < firms; ++i)
            cnn.execute(
                QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via, Civico, CAP) "
                               "VALUES (?, ?, 15, 146, 'VIA ROMA', '1', '20100')"),
                {Value(QStringLiteral("%1").arg(i, 11, 10, QChar(u'0'))),
                 Value(QStringLiteral("DITTA NUMERO %1 S.R.L.").arg(i))});
        cnn.commitTrans();
    }
    return path;
}

void BM_ImportFirms_Layer(benchmark::State &state)
{
    const int firms = int(state.range(0));
    vekClass::setProgramFolderForTests(bench::tempDir().path());
    vek = new vekClass;
    modal = new modalClass;
    db = new dbClass;
    db->oldDbFilename = lastYear(firms);
    for (auto _ : state) {
        state.PauseTiming();
        db->vekDbFilename = bench::fixtureCopy(bench::tempDir(), "empty", QStringLiteral("this.db"));
        db->openVekDb();
        auto *dlg = new importAnag;
        dlg->load();
        state.ResumeTiming();
        dlg->importa();
        state.PauseTiming();
        if (dlg->slt(1)->Value().toLong() != firms)
            state.SkipWithError("not every firm was imported");
        dlg->unload(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * firms);
    state.SetComplexityN(firms);
    rilasciaOggetti(false);
}

void BM_ImportFirms_Raw(benchmark::State &state)
{
    const int firms = int(state.range(0));
    const QString last = lastYear(firms);
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = bench::fixtureCopy(bench::tempDir(), "empty", QStringLiteral("raw.db"));
        sqlite3 *old = nullptr;
        sqlite3_open_v2(last.toUtf8().constData(), &old, SQLITE_OPEN_READONLY, nullptr);
        sqlite3 *cur = bench::rawOpen(path);
        state.ResumeTiming();

        sqlite3_stmt *read = nullptr, *find = nullptr, *ins = nullptr;
        sqlite3_prepare_v2(old, "SELECT * FROM Ditte ORDER BY CodFisc", -1, &read, nullptr);
        sqlite3_prepare_v2(cur, "SELECT * FROM Ditte WHERE (CodFisc = ?)", -1, &find, nullptr);
        const int ncol = sqlite3_column_count(read);
        QByteArray insert = "INSERT INTO Ditte (";
        for (int c = 0; c < ncol; ++c)
            insert += QByteArray(c ? ", " : "") + sqlite3_column_name(read, c);
        insert += ") VALUES (" + QByteArray("?, ").repeated(ncol - 1) + "?)";
        sqlite3_prepare_v2(cur, insert.constData(), -1, &ins, nullptr);
        // the import's commits: a transaction open while firms are copied, committed after every
        // kBatch firms written and at the end
        int imported = 0, inBatch = 0;
        while (sqlite3_step(read) == SQLITE_ROW) {
            if (sqlite3_get_autocommit(cur))
                sqlite3_exec(cur, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_bind_value(find, 1, sqlite3_column_value(read, 0));
            const bool present = sqlite3_step(find) == SQLITE_ROW;
            sqlite3_reset(find);
            if (!present) {
                for (int c = 0; c < ncol; ++c)
                    sqlite3_bind_value(ins, c + 1, sqlite3_column_value(read, c));
                if (sqlite3_step(ins) == SQLITE_DONE) {
                    ++imported;
                    ++inBatch;
                }
                sqlite3_reset(ins);
            }
            if (inBatch >= kBatch) {
                sqlite3_exec(cur, "COMMIT", nullptr, nullptr, nullptr);
                inBatch = 0;
            }
        }
        if (!sqlite3_get_autocommit(cur))
            sqlite3_exec(cur, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(read);
        sqlite3_finalize(find);
        sqlite3_finalize(ins);
        sqlite3_close(cur);
        sqlite3_close(old);

        state.PauseTiming();
        if (imported != firms)
            state.SkipWithError("not every firm was imported");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * firms);
    state.SetComplexityN(firms);
}

void sizes(benchmark::internal::Benchmark *b)
{
    bench::withSpread(b)->Arg(1000)->Arg(20000)->Arg(100000)->Complexity(benchmark::oN);
}

BENCHMARK(BM_ImportFirms_Layer)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportFirms_Raw)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VekApplication app(argc, argv);
    return bench::runAll(argc, argv);
}
