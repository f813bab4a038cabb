// The export of 1,000 declarations (two waste cards with RT, DR, RE and MG modules, an intermediation
// card with two modules, secondary materials) into a submission file, against a plain SQL read of the
// same rows with the same queries in the same run.
#include "SubmissionArchive.h"
#include "expClass.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

void BM_ExportDeclarations(benchmark::State &state)
{
    Archive &a = archive();
    Connection cnn;
    cnn.open(a.path, Connection::Mode::ReadWrite);
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        expClass exp(cnn, 2014);
        if (!exp.startExport(&buffer))
            state.SkipWithError(exp.lastError().toStdString().c_str());
        for (qint32 id : a.ids)
            exp.addDichiarazione(id);
        exp.endExport(false);
        bytes = buffer.size();
    }
    state.counters["bytes"] = double(bytes);
}

// The same rows read with the same statements, every column of every row fetched, nothing written.
void BM_PlainSqlRead(benchmark::State &state)
{
    Archive &a = archive();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(a.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    auto prepare = [db](const char *sql) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        return s;
    };
    sqlite3_stmt *sa = prepare("SELECT * FROM SezAnag WHERE (saID = ?)");
    sqlite3_stmt *rif = prepare("SELECT * FROM SezRif WHERE (saID = ?) ORDER BY rifCod, rifID");
    sqlite3_stmt *mod =
        prepare("SELECT ModRif.*, Nazioni.NazDesc FROM ModRif LEFT JOIN Nazioni ON ModRif.nazID = "
                "Nazioni.nazID WHERE (ModRif.rifID = ? AND ModRif.tipoMod < 4) ORDER BY "
                "ModRif.tipoMod, ModRif.Privati, ModRif.mrID");
    sqlite3_stmt *re = prepare("SELECT * FROM ModRif WHERE (rifID = ? AND ModRif.tipoMod = 5) ORDER BY mrID");
    sqlite3_stmt *mg =
        prepare("SELECT ModRif.*, RecRif.Posizione, RecRif.Codice, RecRif.qta, RecRif.umi FROM ModRif "
                "LEFT JOIN RecRif ON ModRif.mrID = RecRif.mrID WHERE (ModRif.rifID = ? AND "
                "ModRif.tipoMod = 4) ORDER BY ModRif.mrID, RecRif.Posizione, RecRif.Codice");
    sqlite3_stmt *in = prepare("SELECT * FROM SezInt WHERE (saID = ?) ORDER BY rifCod, intID");
    sqlite3_stmt *mi =
        prepare("SELECT ModInt.*, Nazioni.nazDesc FROM ModInt LEFT JOIN Nazioni ON ModInt.nazID = "
                "Nazioni.nazID WHERE (ModInt.intID = ?) ORDER BY ModInt.tipoMod, ModInt.miID");
    qint64 cells = 0;
    // steps the statement for one key; answers the first column of each row
    auto read = [&cells](sqlite3_stmt *s, qint64 key) {
        QList<qint64> keys;
        sqlite3_bind_int64(s, 1, key);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int n = sqlite3_column_count(s);
            for (int c = 0; c < n; ++c)
                if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                    cells += sqlite3_column_bytes(s, c);
                else
                    cells += sqlite3_column_int64(s, c);
            keys << sqlite3_column_int64(s, 0);
        }
        sqlite3_reset(s);
        return keys;
    };
    for (auto _ : state) {
        for (qint32 id : a.ids) {
            read(sa, id);
            for (qint64 card : read(rif, id)) {
                read(mod, card);
                read(re, card);
                read(mg, card);
            }
            for (qint64 card : read(in, id))
                read(mi, card);
        }
        benchmark::DoNotOptimize(cells);
    }
    for (sqlite3_stmt *s : {sa, rif, mod, re, mg, in, mi})
        sqlite3_finalize(s);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_ExportDeclarations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSqlRead)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
