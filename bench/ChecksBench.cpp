// The congruence checks over 1,000 declarations of 10 cards each with their modules (waste,
// intermediation, packaging, vehicle and electrical-equipment cards; half of them pass, half lack the
// authorisations their cards need and fail), without and with the trial of
// the submission file's writer, and the marking run before an export over the same declarations (the
// checks, and each passing declaration marked), on the same database in the same run, each against a
// peer that does the same input and output without the checks' judgement:
// - Checks: the same rows read through the raw sqlite3 API, one read transaction per declaration, and
//   the same report (the bytes the checks wrote, taken from a run before the timing) written and
//   committed as the checks commit theirs (flushed to the disk, then put in place of the earlier one);
// - ChecksWriterTrial: the same, plus what the writer's trial reads and formats (ExportFairRead.h);
// - Marking: the same as Checks inside one write transaction that clears every flag and sets the flag
//   of each declaration the checks pass, as the marking run does.
#include "BenchSupport.h"
#include "CheckReport.h"
#include "CheckRun.h"
#include "Connection.h"
#include "Dichiarazioni.h"
#include "ExportFairRead.h"
#include "Recordset.h"
#include "RegistraEsportazioni.h"
#include "FileWrite.h"
#include "TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kDichiarazioni = 1000;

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
        bench::riempiDichiarazioni(db, kDichiarazioni);
        sqlite3_close(db);
    }
    const QString &path() const { return m_path; }
    QString report() const { return m_dir.filePath(QStringLiteral("Vek2015Err.txt")); }
    QString peerReport() const { return m_dir.filePath(QStringLiteral("Peer.txt")); }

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
    state.counters["report_bytes"] = double(QFileInfo(archivio().report()).size());
}

// The report a run of the checks writes, cut into its banner and the block of each declaration with
// findings (an empty line, the heading, the findings), and the declarations the run found wrong.
struct Rapporto
{
    QByteArray banner;
    QHash<qint64, QByteArray> blocchi;
    QSet<qint64> errate;
};

Rapporto leggiRapporto(bool prova)
{
    if (prova)
        registraProvaEsportazione();
    Rapporto r;
    QList<qint64> ordine; // the declarations with findings, in the order of their blocks
    {
        Connection cnn;
        cnn.open(archivio().path(), Connection::Mode::ReadWrite);
        CheckReport report(archivio().report());
        Recordset lista;
        CheckRun run(cnn, lista, report);
        SelezioneVerifica sel;
        sel.esportate = true;
        run.eseguiVerifica(sel);
        for (const Finding &f : report.findings()) {
            if (ordine.isEmpty() || ordine.last() != f.saID)
                ordine.append(f.saID);
            if (f.errore)
                r.errate.insert(f.saID);
        }
    }
    CheckRun::setProvaEsportazione(nullptr);
    QFile file(archivio().report());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const QByteArray heading = "\r\n------------ CONTROLLO DI CONGRUENZA ------------\r\n";
    QList<qsizetype> inizi;
    for (qsizetype at = bytes.indexOf(heading); at >= 0; at = bytes.indexOf(heading, at + 1))
        inizi.append(at);
    if (inizi.size() != ordine.size()) {
        fprintf(stderr, "the report has %lld blocks for %lld declarations\n", qlonglong(inizi.size()),
                qlonglong(ordine.size()));
        std::abort();
    }
    r.banner = bytes.left(inizi.value(0, bytes.size()));
    inizi.append(bytes.size());
    for (qsizetype i = 0; i < ordine.size(); ++i)
        r.blocchi.insert(ordine[i], bytes.mid(inizi[i], inizi[i + 1] - inizi[i]));
    return r;
}

const Rapporto &rapporto(bool prova)
{
    static const Rapporto senza = leggiRapporto(false);
    static const Rapporto con = leggiRapporto(true);
    return prova ? con : senza;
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
// table by table, and the checks' report written; with `prova`, in the same transaction, also what the
// writer's trial reads and formats (the export's statements, every cell as text into a buffer thrown
// away after each declaration); with `marcatura`, every flag cleared and each passing declaration's
// flag set, in one write transaction around the whole run.
void letturaSql(benchmark::State &state, bool prova, bool marcatura)
{
    const Rapporto &atteso = rapporto(prova);
    sqlite3 *db = bench::rawOpen(archivio().path());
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
    sqlite3_stmt *marca = nullptr;
    sqlite3_prepare_v2(db, "UPDATE SezAnag SET saExp = 1 WHERE saID = ?", -1, &marca, nullptr);
    double somma = 0;
    bench::ExportFairRead scrittura(db);
    QByteArray righe;
    int marcate = 0;
    for (auto _ : state) {
        if (marcatura) {
            state.PauseTiming();
            sqlite3_exec(db, "UPDATE SezAnag SET saExp = -1", nullptr, nullptr, nullptr);
            state.ResumeTiming();
            sqlite3_exec(db, "BEGIN; UPDATE SezAnag SET saExp = 0", nullptr, nullptr, nullptr);
        }
        QSaveFile report(archivio().peerReport());
        report.open(QIODevice::WriteOnly);
        QByteArray testo = atteso.banner;
        std::vector<qint64> ids;
        while (sqlite3_step(lista) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(lista); ++c)
                somma += sqlite3_column_double(lista, c) + sqlite3_column_bytes(lista, c);
            ids.push_back(sqlite3_column_int64(lista, 0));
        }
        sqlite3_reset(lista);
        marcate = 0;
        for (qint64 id : ids) {
            if (!marcatura)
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
            if (!marcatura)
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            testo += atteso.blocchi.value(id);
            if (testo.size() >= 64 * 1024) {
                report.write(testo);
                testo.clear();
            }
            if (marcatura && !atteso.errate.contains(id)) {
                sqlite3_bind_int64(marca, 1, id);
                sqlite3_step(marca);
                sqlite3_reset(marca);
                ++marcate;
            }
        }
        report.write(testo);
        if (!filewrite::commit(report))
            state.SkipWithError("the report was not written");
        if (marcatura && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("the marks were not committed");
    }
    if (marcatura)
        state.counters["esportabili"] = marcate;
    state.counters["report_bytes"] = double(QFileInfo(archivio().peerReport()).size());
    benchmark::DoNotOptimize(somma);
    for (sqlite3_stmt *s : stmts)
        sqlite3_finalize(s);
    sqlite3_finalize(lista);
    sqlite3_finalize(marca);
    sqlite3_close_v2(db); // closed once the trial reader finalizes its statements
}
// the peer of the checks and of the marking run
void BM_Checks_FairRead(benchmark::State &state)
{
    letturaSql(state, false, false);
}

void BM_Marking_FairRead(benchmark::State &state)
{
    letturaSql(state, false, true);
}

// the peer of the checks with the writer's trial
void BM_ChecksWriterTrial_FairRead(benchmark::State &state)
{
    letturaSql(state, true, false);
}

void spread(benchmark::internal::Benchmark *b)
{
    bench::withSpread(b)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_Checks_Layer)->Apply(spread);
BENCHMARK(BM_Checks_FairRead)->Apply(spread);
BENCHMARK(BM_Marking_Layer)->Apply(spread);
BENCHMARK(BM_Marking_FairRead)->Apply(spread);
BENCHMARK(BM_ChecksWriterTrial_Layer)->Apply(spread);
BENCHMARK(BM_ChecksWriterTrial_FairRead)->Apply(spread);

int main(int argc, char **argv)
{
    return bench::runAll(argc, argv);
}
