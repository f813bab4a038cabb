// The data layer against the raw sqlite3 API on the same schema, the same journal settings and the
// same timed spans:
// - Insert: rows of the waste module table added one commit each; timed from opening the updatable
//   recordset (preparing the statement) to closing it and the connection.
// - Read: one static recordset of the whole table; timed from opening it to freeing its rows. The
//   raw peer keeps every cell as a variant; both report their heap against the raw data.
// - Scan: every field of every row of an open recordset read as a value; the peer copies its cells.
// Each runs at 1,000, 10,000 and 100,000 rows, so that the per-row cost shows whether it stays flat.
#include "BenchSupport.h"
#include "Connection.h"
#include "Recordset.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace {

using RawCell = std::variant<std::monostate, long long, double, std::string>;

// Copies the "empty" fixture and adds declaration 1 with waste card 1, the parent that the module
// rows of these benchmarks name with rifID = 1. The connection is local to this function, so
// callers open the returned path on their own.
QString freshDb(const QString &name)
{
    const QString path = bench::fixtureCopy(bench::tempDir(), "empty", name);
    Connection cnn;
    cnn.open(path, Connection::Mode::ReadWrite);
    cnn.execute(QStringLiteral("INSERT INTO SezAnag (saID, saAnno) VALUES (1, 2014)"));
    cnn.execute(QStringLiteral("INSERT INTO SezRif (rifID, saID, rifCod) VALUES (1, 1, '150101')"));
    return path;
}

// A database of `rows` module rows (made once per size).
const QString &filledDb(int rows)
{
    // A std::map never moves its nodes, so a reference returned for one size stays valid when
    // another size is added later. An empty path marks a size that has not been built yet.
    static std::map<int, QString> made;
    QString &path = made[rows];
    if (path.isEmpty()) {
        path = freshDb(QStringLiteral("read%1.db").arg(rows));
        Connection cnn;
        cnn.open(path, Connection::Mode::ReadWrite);
        // One transaction spans the whole fill; without it each row would be a commit of its own,
        // 100,000 of them at the largest size.
        cnn.beginTrans();
        for (int i = 0; i < rows; ++i)
            cnn.execute(
                QStringLiteral("INSERT INTO ModRif (rifID, tipoMod, CodFisc, RagSoc, prvIstat, comIstat, "
                               "qtaMod, umiMod) VALUES (1, ?, 'RSSMRA80A01H501U', "
                               "'DITTA DI PROVA S.R.L.', 15, 146, ?, 1)"),
                {Value(1 + i % 4), Value(Currency::fromRaw(12345 + i))});
        cnn.commitTrans();
    }
    return path;
}

// The timed spans are functions of their own, so that a profiler can single them out.
__attribute__((noinline)) void layerInserts(std::unique_ptr<Connection> cnn, int rows)
{
    Recordset rs;
    // Row ids that SQLite hands out start at 1, so mrID = 0 selects nothing: the recordset opens
    // empty and serves only to add rows, however many the table already holds.
    rs.open(QStringLiteral("SELECT * FROM ModRif WHERE (mrID = 0)"), *cnn, Recordset::LockType::Optimistic);
    for (int i = 0; i < rows; ++i) {
        rs.addNew();
        rs[QStringLiteral("rifID")] = 1;
        rs[QStringLiteral("tipoMod")] = 1 + i % 4;
        rs[QStringLiteral("CodFisc")] = QStringLiteral("RSSMRA80A01H501U");
        rs[QStringLiteral("RagSoc")] = QStringLiteral("DITTA DI PROVA S.R.L.");
        rs[QStringLiteral("prvIstat")] = 15;
        rs[QStringLiteral("comIstat")] = 146;
        // The raw value counts ten-thousandths, as the peer's (12345 + i) / 10000.0 shows: row 0
        // holds 1.2345 and row 1 holds 1.2346 in both.
        rs[QStringLiteral("qtaMod")] = Value(Currency::fromRaw(12345 + i));
        rs[QStringLiteral("umiMod")] = 1;
        rs.update();
    }
    // The recordset was opened on *cnn, so it closes before the connection goes. The function owns
    // the connection, which puts the cost of closing it inside the timed span.
    rs.close();
    cnn.reset();
}

// Takes a database from freshDb for each iteration while the clock is paused, and hands the open
// connection over, so that only layerInserts is timed.
void BM_Insert_Layer(benchmark::State &state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshDb(QStringLiteral("layer.db"));
        auto cnn = std::make_unique<Connection>();
        cnn->open(path, Connection::Mode::ReadWrite);
        state.ResumeTiming();
        layerInserts(std::move(cnn), rows);
    }
    // Items are rows, so the report gives rows per second; the row count is also the N of the
    // complexity fit.
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetComplexityN(rows);
}

// Prepares one statement and steps it once per row with no transaction around the loop, so each
// row commits alone as in layerInserts. It closes db itself: the caller must not use the handle
// afterwards. If preparing fails, ins stays null, every step returns an error and the answer is
// false.
__attribute__((noinline)) bool rawInserts(sqlite3 *db, int rows)
{
    bool ok = true;
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO ModRif (rifID, tipoMod, CodFisc, RagSoc, prvIstat, comIstat, qtaMod, umiMod) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        -1, &ins, nullptr);
    for (int i = 0; i < rows; ++i) {
        sqlite3_bind_int(ins, 1, 1);
        sqlite3_bind_int(ins, 2, 1 + i % 4);
        // SQLITE_STATIC spares a copy, which is allowed because a string literal outlives the
        // statement.
        sqlite3_bind_text(ins, 3, "RSSMRA80A01H501U", -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 4, "DITTA DI PROVA S.R.L.", -1, SQLITE_STATIC);
        sqlite3_bind_int(ins, 5, 15);
        sqlite3_bind_int(ins, 6, 146);
        sqlite3_bind_double(ins, 7, (12345 + i) / 10000.0);
        sqlite3_bind_int(ins, 8, 1);
        // The step stands to the left of && so that it runs even after a failure; with ok first,
        // one failed row would skip the inserts after it.
        ok = sqlite3_step(ins) == SQLITE_DONE && ok;
        // A stepped statement must be reset before its parameters can be bound again.
        sqlite3_reset(ins);
        benchmark::DoNotOptimize(sqlite3_last_insert_rowid(db));
    }
    // The statement goes first, because sqlite3_close refuses a connection that still has one and
    // leaves it open.
    sqlite3_finalize(ins);
    sqlite3_close(db);
    return ok;
}

void BM_Insert_Raw(benchmark::State &state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshDb(QStringLiteral("raw.db"));
        sqlite3 *db = bench::rawOpen(path);
        state.ResumeTiming();
        if (!rawInserts(db, rows))
            state.SkipWithError("insert failed");
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetComplexityN(rows);
}

// Bytes of the data as SQLite hands them: 8 for a number, the UTF-8 length of a text, 0 for Null.
double rawDataBytes(sqlite3 *db)
{
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM ModRif", -1, &s, nullptr);
    double bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            const int t = sqlite3_column_type(s, c);
            // Whatever is neither Null nor text counts as 8. The eight columns that filledDb sets
            // give 6 * 8 for the numbers plus 16 and 21 for the texts, 85 bytes a row; the key
            // adds 8 more.
            bytes += t == SQLITE_NULL ? 0 : t == SQLITE_TEXT ? sqlite3_column_bytes(s, c) : 8;
        }
    sqlite3_finalize(s);
    return bytes;
}

// Runs the statement to its end and answers the cells in one flat vector, row after row: with n
// columns, cell c of row r stands at r * n + c. Nulls and blobs both become the empty alternative.
std::vector<RawCell> rawRead(sqlite3_stmt *s)
{
    std::vector<RawCell> cells;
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
                // The pointer SQLite gives holds only until the next step, so the text is copied,
                // by its byte length rather than up to a zero byte.
                cells.emplace_back(std::string(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                               size_t(sqlite3_column_bytes(s, c))));
                break;
            default:
                cells.emplace_back();
            }
        }
    }
    // Rewinds the statement so that BM_Read_Raw can run it again in every iteration.
    sqlite3_reset(s);
    return cells;
}

void BM_Read_Layer(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QString &path = filledDb(rows);
    Connection cnn;
    cnn.open(path, Connection::Mode::ReadWrite);
    const QString sql = QStringLiteral("SELECT * FROM ModRif");
    {
        // the heap the open recordset holds, measured once outside the timed runs
        Recordset warm;
        // Opening and closing once beforehand keeps what the connection allocates a single time,
        // and holds on to, out of the recordset's figure.
        warm.open(sql, cnn);
        warm.close();
        const size_t before = bench::heapInUse();
        Recordset rs;
        rs.open(sql, cnn);
        const double held = double(bench::heapInUse() - before);
        // Opened only after the heap is measured, so this second connection adds nothing to it.
        sqlite3 *db = bench::rawOpen(path);
        const double raw = rawDataBytes(db);
        sqlite3_close(db);
        state.counters["heap_MB"] = held / 1e6;
        state.counters["raw_MB"] = raw / 1e6;
        state.counters["heap_x_raw"] = held / raw;
    }
    for (auto _ : state) {
        // Declared inside the loop, so that its destructor frees the rows within the timed
        // iteration.
        Recordset rs;
        rs.open(sql, cnn);
        benchmark::DoNotOptimize(rs.recordCount());
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetComplexityN(rows);
}

void BM_Read_Raw(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QString &path = filledDb(rows);
    sqlite3 *db = bench::rawOpen(path);
    sqlite3_stmt *s = nullptr;
    // Prepared once before the loop, so the iterations time stepping and copying, not parsing. The
    // flag tells SQLite that the statement will be kept and reused.
    sqlite3_prepare_v3(db, "SELECT * FROM ModRif", -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    {
        const size_t before = bench::heapInUse();
        std::vector<RawCell> cells = rawRead(s);
        // Taken while cells is still alive. The vector grows without a reserve, so its spare
        // capacity counts as well.
        const double held = double(bench::heapInUse() - before);
        const double raw = rawDataBytes(db);
        state.counters["heap_MB"] = held / 1e6;
        state.counters["raw_MB"] = raw / 1e6;
        state.counters["heap_x_raw"] = held / raw;
    }
    for (auto _ : state) {
        std::vector<RawCell> cells = rawRead(s);
        benchmark::DoNotOptimize(cells.data());
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetComplexityN(rows);
}

void BM_Scan_Layer(benchmark::State &state)
{
    const int rows = int(state.range(0));
    Connection cnn;
    cnn.open(filledDb(rows), Connection::Mode::ReadWrite);
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM ModRif"), cnn);
    const int n = rs.fieldCount();
    for (auto _ : state) {
        // A pass ends at eof, so the next one has to go back to the first row; the recordset
        // itself is opened once, before the timing.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            for (int c = 0; c < n; ++c)
                benchmark::DoNotOptimize(rs.field(c));
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetComplexityN(rows);
}

void BM_Scan_Raw(benchmark::State &state)
{
    const int rows = int(state.range(0));
    sqlite3 *db = bench::rawOpen(filledDb(rows));
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM ModRif", -1, &s, nullptr);
    // The cells own their data, so the statement and the connection can go before the loop, which
    // then touches memory only.
    const std::vector<RawCell> cells = rawRead(s);
    sqlite3_finalize(s);
    sqlite3_close(db);
    for (auto _ : state) {
        for (const RawCell &c : cells) {
            RawCell copy = c;
            benchmark::DoNotOptimize(copy);
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetComplexityN(rows);
}

void sizes(benchmark::internal::Benchmark *b)
{
    // A multiplier of 10 from 1,000 to 100,000 gives the three sizes. The oN fit sets the times
    // against a straight line through N.
    bench::withSpread(b)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
}

// One iteration a run, since each needs a database of its own. Real time includes the waits on the
// file that CPU time leaves out.
BENCHMARK(BM_Insert_Layer)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Insert_Raw)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read_Layer)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Raw)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan_Layer)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan_Raw)->Apply(sizes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::runAll(argc, argv);
}
