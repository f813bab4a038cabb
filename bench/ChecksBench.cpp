// The congruence checks over 1,000 declarations of 10 cards each with their modules (waste,
// intermediation, packaging, vehicle and electrical-equipment cards; half of them pass, half lack the
// authorisations their cards need and fail), without and with the trial of
// the submission file's writer, and the marking run before an export over the same declarations (the
// checks, and each passing declaration marked), against a plain read of the same rows through the raw
// sqlite3 API, on the same database in the same run; the run with the trial against the same read
// plus what the writer reads and formats (ExportFairRead.h).
#include "BenchSupport.h"
#include "CheckReport.h"
#include "CheckRun.h"
#include "Connection.h"
#include "ExportFairRead.h"
#include "Recordset.h"
#include "RegistraEsportazioni.h"
#include "TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kDichiarazioni = 1000;

// Every row of the declarations: 5 waste cards, 2 intermediation cards, one packaging, one vehicle and
// one electrical-equipment card, each with received, delivered and management modules.
void riempi(sqlite3 *db)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    auto exec = [db](const char *sql) {
        char *err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            fprintf(stderr, "%s: %s\n", sql, err);
            sqlite3_free(err);
            std::abort();
        }
    };
    for (int d = 1; d <= kDichiarazioni; ++d) {
        char sql[512];
        snprintf(sql, sizeof sql,
                 "INSERT INTO SezAnag (saID, codFisc, ragSoc, prvIstat, comIstat, via, REA) VALUES "
                 "(%d, 'CF%05d', 'DITTA %d', 15, 146, 'VIA ROMA', %d)",
                 d, d, d, d);
        exec(sql);
        // every other declaration has the authorisations of its vehicle and electrical-equipment
        // cards and passes; the others lack them, an error that keeps them from the export
        if (d % 2 == 1) {
            snprintf(
                sql, sizeof sql,
                "UPDATE SezAnag SET vfuAut208 = '2010-03-01 00:00:00', raeeAut208 = '2010-03-01 00:00:00' "
                "WHERE saID = %d",
                d);
            exec(sql);
        }
        for (int c = 0; c < 5; ++c) {
            snprintf(sql, sizeof sql,
                     "INSERT INTO SezRif (saID, rifCod, qtaProd, qtaTerzi, qtaCons, qtaRec, umiRec) VALUES "
                     "(%d, '1701%02d', 100, 50, 100, 0.05, 2)",
                     d, c + 1);
            exec(sql);
            exec("INSERT INTO ModRif (rifID, tipoMod, qtaMod, prvIstat) VALUES (last_insert_rowid(), 1, 50, "
                 "15)");
            exec("INSERT INTO ModRif (rifID, tipoMod, qtaMod, prvIstat) SELECT rifID, 2, 100, 15 FROM ModRif "
                 "WHERE mrID = last_insert_rowid()");
            exec("INSERT INTO ModRif (rifID, tipoMod, Privati) SELECT rifID, 4, 7 FROM ModRif "
                 "WHERE mrID = last_insert_rowid()");
            exec("INSERT INTO RecRif (mrID, Posizione, Codice, qta) VALUES (last_insert_rowid(), 1, 'R5', "
                 "30)");
            exec("INSERT INTO RecRif (mrID, Posizione, Codice, qta) SELECT mrID, 1, 'R13', 20 FROM RecRif "
                 "WHERE rrID = last_insert_rowid()");
        }
        for (int c = 0; c < 2; ++c) {
            snprintf(sql, sizeof sql,
                     "INSERT INTO SezInt (saID, rifCod, intQta, intUmi) VALUES (%d, '1501%02d', 3, 2)", d,
                     c + 1);
            exec(sql);
            exec("INSERT INTO ModInt (intID, tipoMod, qtaMod, umiMod) VALUES (last_insert_rowid(), 1, 3000, "
                 "1)");
            exec("INSERT INTO ModInt (intID, tipoMod, qtaMod, umiMod) SELECT intID, 2, 3, 2 FROM ModInt "
                 "WHERE miID = last_insert_rowid()");
        }
        snprintf(sql, sizeof sql, "INSERT INTO SezImb (saID, qtaTerzi, qtaGiac) VALUES (%d, 400, 10)", d);
        exec(sql);
        exec("INSERT INTO RecImb (siID, Posizione, rifCod, qta) VALUES (last_insert_rowid(), 1, '150101', "
             "500)");
        exec("INSERT INTO ModImb (siID, tipoMod, rifCod, mbFlag, qtaMod) SELECT siID, 1, '150101', 1, 500 "
             "FROM RecImb "
             "WHERE riID = last_insert_rowid()");
        exec("INSERT INTO ModImb (siID, tipoMod, rifCod, qtaMod) SELECT siID, 2, '150101', 400 FROM ModImb "
             "WHERE mbID = last_insert_rowid()");
        exec("INSERT INTO ModImb (siID, tipoMod, rifCod, qtaMod) SELECT siID, 4, '150101', 100 FROM ModImb "
             "WHERE mbID = last_insert_rowid()");
        exec("INSERT INTO RecModImb (mbID, Posizione, Codice, qta) VALUES (last_insert_rowid(), 1, 'R3', "
             "100)");
        snprintf(sql, sizeof sql,
                 "INSERT INTO SezVfu (saID, vfuTipo, qtaTerzi, qtaRecMat) VALUES (%d, 2, 800, 800)", d);
        exec(sql);
        exec("INSERT INTO RecVfu (vfuID, Posizione, rifCod, qta) VALUES (last_insert_rowid(), 1, '160104', "
             "800)");
        exec("INSERT INTO ModVfu (vfuID, tipoMod, rifCod, qtaMod) SELECT vfuID, 1, '160104', 800 FROM RecVfu "
             "WHERE rvID = last_insert_rowid()");
        exec("INSERT INTO ModVfu (vfuID, tipoMod, rifCod, qtaMod) SELECT vfuID, 2, '160104', 800 FROM ModVfu "
             "WHERE mvID = last_insert_rowid()");
        exec("INSERT INTO RecModVfu (mvID, Posizione, Codice, qta) VALUES (last_insert_rowid(), 1, 'R4', "
             "800)");
        snprintf(sql, sizeof sql, "INSERT INTO SezRaee (saID, srTipo, srRAEE, srQta) VALUES (%d, 1, 3, 600)",
                 d);
        exec(sql);
        exec("INSERT INTO RecRaee (srID, Posizione, rifCod, qta) VALUES (last_insert_rowid(), 1, '200121', "
             "600)");
        exec("INSERT INTO ModRaee (srID, tipoMod, rifCod, qtaMod) SELECT srID, 1, '200121', 600 FROM RecRaee "
             "WHERE rsrID = last_insert_rowid()");
        exec("INSERT INTO ModRaee (srID, tipoMod, rifCod, qtaMod) SELECT srID, 2, '200121', 600 FROM ModRaee "
             "WHERE msrID = last_insert_rowid()");
        exec("INSERT INTO RecModRaee (msrID, Posizione, Codice, qta) VALUES (last_insert_rowid(), 1, 'R4', "
             "600)");
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

class Archivio
{
public:
    Archivio()
    {
        m_path = m_dir.filePath(QStringLiteral("Vek2015.db"));
        QFile::copy(testPaths::build(QStringLiteral("fixtures/base.db")), m_path);
        QFile(m_path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *db = nullptr;
        sqlite3_open(m_path.toUtf8().constData(), &db);
        riempi(db);
        sqlite3_close(db);
    }
    const QString &path() const { return m_path; }
    QString report() const { return m_dir.filePath(QStringLiteral("Vek2015Err.txt")); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

Archivio &archivio()
{
    static Archivio a;
    return a;
}

// A run of the checks over every declaration; `marcatura` makes it the marking run of an export.
void verifica(benchmark::State &state, bool marcatura)
{
    Connection cnn;
    cnn.open(archivio().path(), Connection::Mode::ReadWrite);
    int righe = 0, marcate = 0;
    for (auto _ : state) {
        if (marcatura) {
            // every mark set, as an earlier run leaves them: the run clears them all and marks again
            state.PauseTiming();
            cnn.execute(QStringLiteral("UPDATE SezAnag SET saExp = -1"));
            state.ResumeTiming();
        }
        CheckReport report(archivio().report());
        report.setRegistraFindings(false);
        Recordset lista;
        CheckRun run(cnn, lista, report);
        SelezioneVerifica sel;
        sel.esportate = true;
        sel.marcatura = marcatura;
        if (run.eseguiVerifica(sel) != CheckRun::Esito::Completata)
            state.SkipWithError("run not completed");
        righe = run.conteggi().elaborate;
        marcate = run.conteggi().corrette + run.conteggi().daControllare;
    }
    state.counters["dichiarazioni"] = righe;
    state.counters["esportabili"] = marcate;
}

void BM_Checks_Layer(benchmark::State &state)
{
    verifica(state, false);
}

void BM_Marking_Layer(benchmark::State &state)
{
    verifica(state, true);
}

// The same run with the trial of the submission file's writer that the program gives every run.
void BM_ChecksWriterTrial_Layer(benchmark::State &state)
{
    registraProvaEsportazione();
    verifica(state, false);
    CheckRun::setProvaEsportazione(nullptr);
}

// The same rows read whole, declaration by declaration (one read transaction each, as the checks do),
// table by table; with `prova`, in the same transaction, also what the writer's trial reads and
// formats (the export's statements, every cell as text into a buffer thrown away after each
// declaration).
void letturaSql(benchmark::State &state, bool prova)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(archivio().path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const char *tabelle[] = {
        "SELECT * FROM SezRif WHERE saID = ?",
        "SELECT ModRif.* FROM ModRif JOIN SezRif ON ModRif.rifID = SezRif.rifID WHERE SezRif.saID = ?",
        "SELECT RecRif.* FROM RecRif JOIN ModRif ON RecRif.mrID = ModRif.mrID JOIN SezRif ON "
        "ModRif.rifID = SezRif.rifID WHERE SezRif.saID = ?",
        "SELECT * FROM SezInt WHERE saID = ?",
        "SELECT ModInt.* FROM ModInt JOIN SezInt ON ModInt.intID = SezInt.intID WHERE SezInt.saID = ?",
        "SELECT * FROM SezImb WHERE saID = ?",
        "SELECT RecImb.* FROM RecImb JOIN SezImb ON RecImb.siID = SezImb.siID WHERE SezImb.saID = ?",
        "SELECT ModImb.* FROM ModImb JOIN SezImb ON ModImb.siID = SezImb.siID WHERE SezImb.saID = ?",
        "SELECT RecModImb.* FROM RecModImb JOIN ModImb ON RecModImb.mbID = ModImb.mbID JOIN SezImb ON "
        "ModImb.siID = SezImb.siID WHERE SezImb.saID = ?",
        "SELECT * FROM SezVfu WHERE saID = ?",
        "SELECT RecVfu.* FROM RecVfu JOIN SezVfu ON RecVfu.vfuID = SezVfu.vfuID WHERE SezVfu.saID = ?",
        "SELECT ModVfu.* FROM ModVfu JOIN SezVfu ON ModVfu.vfuID = SezVfu.vfuID WHERE SezVfu.saID = ?",
        "SELECT RecModVfu.* FROM RecModVfu JOIN ModVfu ON RecModVfu.mvID = ModVfu.mvID JOIN SezVfu ON "
        "ModVfu.vfuID = SezVfu.vfuID WHERE SezVfu.saID = ?",
        "SELECT * FROM SezRaee WHERE saID = ?",
        "SELECT RecRaee.* FROM RecRaee JOIN SezRaee ON RecRaee.srID = SezRaee.srID WHERE SezRaee.saID = ?",
        "SELECT ModRaee.* FROM ModRaee JOIN SezRaee ON ModRaee.srID = SezRaee.srID WHERE SezRaee.saID = ?",
        "SELECT RecModRaee.* FROM RecModRaee JOIN ModRaee ON RecModRaee.msrID = ModRaee.msrID JOIN SezRaee "
        "ON "
        "ModRaee.srID = SezRaee.srID WHERE SezRaee.saID = ?",
    };
    std::vector<sqlite3_stmt *> stmts;
    for (const char *t : tabelle) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, t, -1, &s, nullptr);
        stmts.push_back(s);
    }
    sqlite3_stmt *lista = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT SezAnag.*, Comuni.comDesc, Comuni.comCCIAA, Province.prvDesc FROM (SezAnag INNER "
        "JOIN Comuni ON (SezAnag.comIstat = Comuni.comIstat) AND (SezAnag.prvIstat = "
        "Comuni.prvIstat)) INNER JOIN Province ON SezAnag.prvIstat = Province.prvIstat ORDER BY "
        "SezAnag.CodFisc, SezAnag.RagSoc, SezAnag.saID",
        -1, &lista, nullptr);
    double somma = 0;
    bench::ExportFairRead scrittura(db);
    QByteArray righe;
    for (auto _ : state) {
        std::vector<qint64> ids;
        while (sqlite3_step(lista) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(lista); ++c)
                somma += sqlite3_column_double(lista, c) + sqlite3_column_bytes(lista, c);
            ids.push_back(sqlite3_column_int64(lista, 0));
        }
        sqlite3_reset(lista);
        for (qint64 id : ids) {
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            for (sqlite3_stmt *s : stmts) {
                sqlite3_bind_int64(s, 1, id);
                while (sqlite3_step(s) == SQLITE_ROW)
                    for (int c = 0; c < sqlite3_column_count(s); ++c)
                        somma += sqlite3_column_type(s, c) == SQLITE_TEXT ? double(sqlite3_column_bytes(s, c))
                                                                          : sqlite3_column_double(s, c);
                sqlite3_reset(s);
            }
            if (prova) {
                righe.clear();
                scrittura.dichiarazione(id, righe);
                somma += righe.size();
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    benchmark::DoNotOptimize(somma);
    for (sqlite3_stmt *s : stmts)
        sqlite3_finalize(s);
    sqlite3_finalize(lista);
    sqlite3_close_v2(db); // closed once the trial reader finalizes its statements
}
// the peer of the checks and of the marking run, under the name of each
void BM_Checks_PlainRead(benchmark::State &state)
{
    letturaSql(state, false);
}

void BM_Marking_PlainRead(benchmark::State &state)
{
    letturaSql(state, false);
}

// the peer of the checks with the writer's trial
void BM_ChecksWriterTrial_FairRead(benchmark::State &state)
{
    letturaSql(state, true);
}

void spread(benchmark::internal::Benchmark *b)
{
    bench::withSpread(b)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_Checks_Layer)->Apply(spread);
BENCHMARK(BM_Checks_PlainRead)->Apply(spread);
BENCHMARK(BM_Marking_Layer)->Apply(spread);
BENCHMARK(BM_Marking_PlainRead)->Apply(spread);
BENCHMARK(BM_ChecksWriterTrial_Layer)->Apply(spread);
BENCHMARK(BM_ChecksWriterTrial_FairRead)->Apply(spread);

int main(int argc, char **argv)
{
    return bench::runAll(argc, argv);
}
