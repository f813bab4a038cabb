// 100,000 module rows inserted one commit each, then read back in one static recordset: through the
// program's data layer and through the raw sqlite3 API, on the same schema in the same run.
#include "Connection.h"
#include "Recordset.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <variant>
#include <vector>

namespace {

constexpr int kRows = 100000;

QString freshDb(const QTemporaryDir &dir, const char *name)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile::remove(path);
    QFile::copy(QStringLiteral(VEK_FIXTURE_DB_DIR "/empty.db"), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Connection cnn;
    cnn.open(path, Connection::Mode::ReadWrite);
    cnn.execute(QStringLiteral("INSERT INTO SezAnag (saID, saAnno) VALUES (1, 2014)"));
    cnn.execute(QStringLiteral("INSERT INTO SezRif (rifID, saID, rifCod) VALUES (1, 1, '150101')"));
    return path;
}

void BM_LayerInsert(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshDb(dir, "layer.db");
        Connection cnn;
        cnn.open(path, Connection::Mode::ReadWrite);
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM ModRif WHERE (mrID = 0)"), cnn,
                Recordset::LockType::Optimistic);
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) {
            rs.addNew();
            rs[QStringLiteral("rifID")] = 1;
            rs[QStringLiteral("tipoMod")] = 1 + i % 4;
            rs[QStringLiteral("CodFisc")] = QStringLiteral("RSSMRA80A01H501U");
            rs[QStringLiteral("RagSoc")] = QStringLiteral("DITTA DI PROVA S.R.L.");
            rs[QStringLiteral("prvIstat")] = 15;
            rs[QStringLiteral("comIstat")] = 146;
            rs[QStringLiteral("qtaMod")] = Value(Currency::fromRaw(12345 + i));
            rs[QStringLiteral("umiMod")] = 1;
            rs.update();
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawInsert(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshDb(dir, "raw.db");
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *ins = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO ModRif (rifID, tipoMod, CodFisc, RagSoc, prvIstat, comIstat, qtaMod, umiMod) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            -1, &ins, nullptr);
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) {
            sqlite3_bind_int(ins, 1, 1);
            sqlite3_bind_int(ins, 2, 1 + i % 4);
            sqlite3_bind_text(ins, 3, "RSSMRA80A01H501U", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 4, "DITTA DI PROVA S.R.L.", -1, SQLITE_STATIC);
            sqlite3_bind_int(ins, 5, 15);
            sqlite3_bind_int(ins, 6, 146);
            sqlite3_bind_double(ins, 7, (12345 + i) / 10000.0);
            sqlite3_bind_int(ins, 8, 1);
            sqlite3_step(ins);
            sqlite3_reset(ins);
            benchmark::DoNotOptimize(sqlite3_last_insert_rowid(db));
        }
        state.PauseTiming();
        sqlite3_finalize(ins);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

QString filledDb(const QTemporaryDir &dir)
{
    const QString path = freshDb(dir, "read.db");
    Connection cnn;
    cnn.open(path, Connection::Mode::ReadWrite);
    cnn.beginTrans();
    for (int i = 0; i < kRows; ++i)
        cnn.execute(QStringLiteral(
                        "INSERT INTO ModRif (rifID, tipoMod, CodFisc, RagSoc, prvIstat, comIstat, qtaMod, "
                        "umiMod) VALUES (1, ?, 'RSSMRA80A01H501U', 'DITTA DI PROVA S.R.L.', 15, 146, ?, 1)"),
                    {Value(1 + i % 4), Value(Currency::fromRaw(12345 + i))});
    cnn.commitTrans();
    return path;
}

void BM_LayerRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = filledDb(dir);
    Connection cnn;
    cnn.open(path, Connection::Mode::ReadWrite);
    for (auto _ : state) {
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM ModRif"), cnn);
        benchmark::DoNotOptimize(rs.recordCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = filledDb(dir);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    using Cell = std::variant<std::monostate, long long, double, std::string>;
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM ModRif", -1, &s, nullptr);
        std::vector<Cell> cells;
        const int n = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER:
                    cells.emplace_back(sqlite3_column_int64(s, c));
                    break;
                case SQLITE_FLOAT:
                    cells.emplace_back(sqlite3_column_double(s, c));
                    break;
                case SQLITE_TEXT:
                    cells.emplace_back(std::string(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                                   size_t(sqlite3_column_bytes(s, c))));
                    break;
                default:
                    cells.emplace_back();
                }
            }
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(cells.size());
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_LayerInsert)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInsert)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
