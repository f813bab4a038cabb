// The export of 1,000 and 10,000 declarations (two waste cards with RT, DR, RE and MG modules, an
// intermediation card with two modules, secondary materials) into a submission file on disk, against
// a fair peer in the same run: the same statements through the raw sqlite3 API, one read
// transaction per declaration, every cell of every row written to a file put in place the same way.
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
    // the sections the export looks for in every declaration, empty here
    sqlite3_stmt *imb = prepare("SELECT * FROM SezImb WHERE (saID = ?) ORDER BY siID");
    sqlite3_stmt *raee = prepare("SELECT * FROM SezRaee WHERE (saID = ?) ORDER BY srTipo, srRAEE, srID");
    sqlite3_stmt *vfu = prepare("SELECT * FROM SezVfu WHERE (saID = ?) ORDER BY vfuTipo, vfuID");
    QByteArray riga;
    // steps the statement for one key, writing each row's cells as a line; answers the first
    // column of each row
    auto read = [&riga](QSaveFile &out, sqlite3_stmt *s, qint64 key) {
        QList<qint64> keys;
        sqlite3_bind_int64(s, 1, key);
        while (sqlite3_step(s) == SQLITE_ROW) {
            riga.clear();
            const int n = sqlite3_column_count(s);
            for (int c = 0; c < n; ++c) {
                riga.append(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                            sqlite3_column_bytes(s, c));
                riga.append(';');
            }
            riga.append("\r\n");
            out.write(riga);
            keys << sqlite3_column_int64(s, 0);
        }
        sqlite3_reset(s);
        return keys;
    };
    for (auto _ : state) {
        QSaveFile out(percorso("fair.000"));
        out.open(QIODevice::WriteOnly);
        for (qint32 id : ids) {
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            read(out, sa, id);
            for (qint64 card : read(out, rif, id)) {
                read(out, mod, card);
                read(out, re, card);
                read(out, mg, card);
            }
            for (qint64 card : read(out, in, id))
                read(out, mi, card);
            for (sqlite3_stmt *s : {imb, raee, vfu})
                read(out, s, id);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        if (!out.commit())
            state.SkipWithError("file not written");
    }
    for (sqlite3_stmt *s : {sa, rif, mod, re, mg, in, mi, imb, raee, vfu})
        sqlite3_finalize(s);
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
