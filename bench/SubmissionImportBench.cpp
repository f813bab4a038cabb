// The import of a submission file of 1,000 declarations into an empty database, against raw inserts
// of the same rows (prepared statements, one transaction per declaration) in the same run.
#include "ImportaFile.h"
#include "SubmissionArchive.h"
#include "expClass.h"

#include <QBuffer>
#include <QHash>
#include <QVector>

#include <benchmark/benchmark.h>

namespace {

struct Destinazione
{
    QString path;
    QByteArray file;

    Destinazione()
    {
        Archive &a = archive();
        {
            Connection cnn;
            cnn.open(a.path, Connection::Mode::ReadWrite);
            QBuffer buffer(&file);
            buffer.open(QIODevice::ReadWrite);
            expClass exp(cnn, 2014);
            exp.startExport(&buffer);
            for (qint32 id : a.ids)
                exp.addDichiarazione(id);
            exp.endExport(false);
        }
        path = bench::fixtureCopy(bench::tempDir(), "registered", QStringLiteral("vuoto.db"));
        Connection cnn;
        cnn.open(path, Connection::Mode::ReadWrite);
        cnn.execute(QStringLiteral("DELETE FROM SezAnag"));
    }
};

Destinazione &destinazione()
{
    static Destinazione d;
    return d;
}

void svuota(Connection &cnn)
{
    cnn.execute(QStringLiteral("DELETE FROM SezAnag"));
}

void BM_ImportDeclarations(benchmark::State &state)
{
    Destinazione &d = destinazione();
    Connection cnn;
    cnn.open(d.path, Connection::Mode::ReadWrite);
    for (auto _ : state) {
        state.PauseTiming();
        svuota(cnn);
        state.ResumeTiming();
        QBuffer buffer(&d.file);
        buffer.open(QIODevice::ReadOnly);
        submission::ImportaFile imp(cnn, 2014);
        if (!imp.importa(buffer) || imp.importate() != kDeclarations)
            state.SkipWithError("import failed");
    }
    state.counters["bytes"] = double(d.file.size());
}

// One row of a table as the import left it, every column.
struct Riga
{
    int tabella;
    QVector<QByteArray> testi;
    QVector<int> tipi;
    QVector<qint64> interi;
    QVector<double> reali;
};

const char *const Tabelle[6] = {"SezAnag", "SezRif", "ModRif", "RecRif", "SezInt", "ModInt"};

// The rows that one import stores, grouped by declaration in the order of the file.
QVector<QVector<Riga>> righeImportate(sqlite3 *db)
{
    // parent of each row: declaration for cards, card for modules, module for operation rows
    const char *const query[6] = {
        "SELECT saID, * FROM SezAnag ORDER BY saID",
        "SELECT saID, * FROM SezRif ORDER BY rifID",
        "SELECT r.saID, m.* FROM ModRif m JOIN SezRif r USING (rifID) ORDER BY m.mrID",
        "SELECT r.saID, x.* FROM RecRif x JOIN ModRif m USING (mrID) JOIN SezRif r USING (rifID) ORDER BY "
        "x.rrID",
        "SELECT saID, * FROM SezInt ORDER BY intID",
        "SELECT i.saID, m.* FROM ModInt m JOIN SezInt i USING (intID) ORDER BY m.miID"};
    QHash<qint64, int> indice;
    QVector<QVector<Riga>> out;
    for (int t = 0; t < 6; ++t) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, query[t], -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const qint64 sa = sqlite3_column_int64(s, 0);
            if (!indice.contains(sa)) {
                indice.insert(sa, out.size());
                out.append(QVector<Riga>());
            }
            Riga r;
            r.tabella = t;
            for (int c = 1; c < sqlite3_column_count(s); ++c) {
                r.tipi << sqlite3_column_type(s, c);
                r.interi << sqlite3_column_int64(s, c);
                r.reali << sqlite3_column_double(s, c);
                r.testi << QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                      sqlite3_column_bytes(s, c));
            }
            out[indice[sa]].append(r);
        }
        sqlite3_finalize(s);
    }
    return out;
}

void BM_RawInserts(benchmark::State &state)
{
    Destinazione &d = destinazione();
    Connection cnn;
    cnn.open(d.path, Connection::Mode::ReadWrite);
    {
        QBuffer buffer(&d.file);
        buffer.open(QIODevice::ReadOnly);
        svuota(cnn);
        submission::ImportaFile imp(cnn, 2014);
        imp.importa(buffer);
    }
    sqlite3 *db = cnn.handle();
    const QVector<QVector<Riga>> dichiarazioni = righeImportate(db);
    sqlite3_stmt *ins[6];
    for (int t = 0; t < 6; ++t) {
        int n = 0;
        for (const Riga &r : dichiarazioni.first())
            if (r.tabella == t)
                n = int(r.tipi.size());
        QByteArray sql =
            QByteArray("INSERT INTO ") + Tabelle[t] + " VALUES (" + QByteArray("?,").repeated(n - 1) + "?)";
        sqlite3_prepare_v2(db, sql.constData(), -1, &ins[t], nullptr);
    }
    for (auto _ : state) {
        state.PauseTiming();
        svuota(cnn);
        state.ResumeTiming();
        for (const auto &dic : dichiarazioni) {
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            for (const Riga &r : dic) {
                sqlite3_stmt *s = ins[r.tabella];
                for (int c = 0; c < r.tipi.size(); ++c) {
                    switch (r.tipi[c]) {
                    case SQLITE_INTEGER:
                        sqlite3_bind_int64(s, c + 1, r.interi[c]);
                        break;
                    case SQLITE_FLOAT:
                        sqlite3_bind_double(s, c + 1, r.reali[c]);
                        break;
                    case SQLITE_TEXT:
                        sqlite3_bind_text(s, c + 1, r.testi[c].constData(), int(r.testi[c].size()),
                                          SQLITE_STATIC);
                        break;
                    default:
                        sqlite3_bind_null(s, c + 1);
                    }
                }
                if (sqlite3_step(s) != SQLITE_DONE)
                    state.SkipWithError(sqlite3_errmsg(db));
                sqlite3_reset(s);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    for (sqlite3_stmt *s : ins)
        sqlite3_finalize(s);
}

void spread(benchmark::internal::Benchmark *b)
{
    bench::withSpread(b)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_ImportDeclarations)->Apply(spread);
BENCHMARK(BM_RawInserts)->Apply(spread);

int main(int argc, char **argv)
{
    return bench::runAll(argc, argv);
}
