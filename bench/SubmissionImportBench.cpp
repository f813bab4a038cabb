// The import of a submission file of 100, 1,000 and 10,000 declarations into a database without
// declarations, on disk and in memory, as the import dialog runs it (each complete counterpart looked
// up in the firm registry and entered when missing), against three floors in the same run: raw inserts
// of the same rows (prepared statements, explicit keys, the registry's new firms among them) with one
// transaction per declaration, with one transaction for the whole file, and as the import must commit
// them (a savepoint per declaration in a transaction committed about once a second). Also the verification of
// the same files, with the peak of the heap of both passes.
#include "dbClass.h"
#include "expClass.h"
#include "FileDialogs.h"
#include "Globals.h"
#include "Importa.h"
#include "ImportaFile.h"
#include "modalClass.h"
#include "SubmissionArchive.h"
#include "VekApplication.h"
#include "vekClass.h"
#include "VerificaFile.h"
#include "slxText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QVector>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Where the databases and files of a benchmark live: the system's temporary folder (a disk) or
// /dev/shm (memory, no flush reaches a disk).
enum Luogo { Disco, Memoria };

QTemporaryDir &cartella(Luogo luogo)
{
    if (luogo == Disco)
        return bench::tempDir();
    static QTemporaryDir shm(QStringLiteral("/dev/shm/vekbench-XXXXXX"));
    return shm;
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

const char *const Tabelle[7] = {"SezAnag", "SezRif", "ModRif", "RecRif", "SezInt", "ModInt", "Ditte"};

// The rows that one import stores, grouped by declaration in the order of the file; each firm it
// entered in the registry (those after the registry's last row `ditte`) goes with the first declaration
// that names it.
QVector<QVector<Riga>> righeImportate(sqlite3 *h, qint64 ditte)
{
    // parent of each row: declaration for cards, card for modules, module for operation rows
    const QByteArray nuoveDitte =
        "SELECT (SELECT MIN(saID) FROM (SELECT r.saID FROM ModRif m JOIN SezRif r USING (rifID) WHERE "
        "m.codFisc = d.CodFisc UNION ALL SELECT i.saID FROM ModInt m JOIN SezInt i USING (intID) WHERE "
        "m.codFisc = d.CodFisc)), d.* FROM Ditte d WHERE rowid > " +
        QByteArray::number(ditte) + " ORDER BY rowid";
    const char *const query[7] = {
        "SELECT saID, * FROM SezAnag ORDER BY saID",
        "SELECT saID, * FROM SezRif ORDER BY rifID",
        "SELECT r.saID, m.* FROM ModRif m JOIN SezRif r USING (rifID) ORDER BY m.mrID",
        "SELECT r.saID, x.* FROM RecRif x JOIN ModRif m USING (mrID) JOIN SezRif r USING (rifID) ORDER BY "
        "x.rrID",
        "SELECT saID, * FROM SezInt ORDER BY intID",
        "SELECT i.saID, m.* FROM ModInt m JOIN SezInt i USING (intID) ORDER BY m.miID",
        nuoveDitte.constData()};
    QHash<qint64, int> indice;
    QVector<QVector<Riga>> out;
    for (int t = 0; t < 7; ++t) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(h, query[t], -1, &s, nullptr);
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

// The file of the first `n` declarations, and a database to import it into, per place and size;
// the rows of one import kept for the raw floors.
struct Caso
{
    QString file;
    QString percorso; // the database
    qint64 ditte = 0; // the registry's last row before any import
    QVector<QVector<Riga>> righe;
};

// The database as before any import: no declarations, the registry's own firms.
void svuota(Connection &cnn, const Caso &c)
{
    cnn.execute(QStringLiteral("DELETE FROM SezAnag"));
    cnn.execute(QStringLiteral("DELETE FROM Ditte WHERE rowid > ?"), {Value(c.ditte)});
}

// This year's database of the program, as the import dialog finds it.
Connection &apri(const Caso &c)
{
    if (db->vekDbFilename != c.percorso) {
        db->vekDbFilename = c.percorso;
        db->openVekDb();
    }
    return db->vekCnn;
}

Caso &caso(Luogo luogo, int n)
{
    static std::map<std::pair<int, int>, Caso> fatti;
    Caso &c = fatti[{luogo, n}];
    if (!c.file.isEmpty())
        return c;
    QTemporaryDir &dir = cartella(luogo);
    c.file = dir.filePath(QStringLiteral("dic%1.000").arg(n));
    {
        Archive &a = archive();
        Connection cnn;
        cnn.open(a.path, Connection::Mode::ReadWrite);
        expClass exp(cnn, 2014);
        exp.startExport(c.file);
        for (qint32 id : a.first(n))
            exp.addDichiarazione(id);
        exp.endExport(false);
        exp.chiudiFile();
    }
    c.percorso = bench::fixtureCopy(dir, "registered", QStringLiteral("vuoto%1.db").arg(n));
    {
        // The fixture's statistics describe its few declarations: with them the planner would scan
        // the declarations for the duplicate check instead of using the tax code's index. The
        // delivered database holds none for the tables a user fills, and the program never gathers
        // them. They go before the program's connection reads them.
        sqlite3 *h = bench::rawOpen(c.percorso);
        sqlite3_exec(h,
                     "DELETE FROM SezAnag; DELETE FROM sqlite_stat1 WHERE tbl IN ('SezAnag', 'SezRif', "
                     "'ModRif', 'RecRif', 'SezInt', 'ModInt', 'Ditte')",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *ultima = nullptr;
        sqlite3_prepare_v2(h, "SELECT COALESCE(MAX(rowid), 0) FROM Ditte", -1, &ultima, nullptr);
        sqlite3_step(ultima);
        c.ditte = sqlite3_column_int64(ultima, 0);
        sqlite3_finalize(ultima);
        sqlite3_close(h);
    }
    Connection &cnn = apri(c);
    QFile f(c.file);
    f.open(QIODevice::ReadOnly);
    submission::ImportaFile imp(cnn, 2014);
    Importa::collegaAnagrafica(imp);
    imp.importa(f);
    c.righe = righeImportate(cnn.handle(), c.ditte);
    svuota(cnn, c);
    return c;
}

// The heap's peak above its level at the start, sampled after every line.
struct Picco
{
    size_t base = bench::heapInUse();
    size_t massimo = 0;
    void campiona() { massimo = std::max(massimo, bench::heapInUse() - std::min(base, bench::heapInUse())); }
};

void BM_Import_Layer(benchmark::State &state, Luogo luogo)
{
    const int n = int(state.range(0));
    Caso &c = caso(luogo, n);
    Connection &cnn = apri(c);
    size_t picco = 0;
    for (auto _ : state) {
        state.PauseTiming();
        svuota(cnn, c);
        state.ResumeTiming();
        QFile f(c.file);
        f.open(QIODevice::ReadOnly);
        submission::ImportaFile imp(cnn, 2014);
        Importa::collegaAnagrafica(imp);
        Picco p;
        imp.setAvanzamento([&p](qint64 righe) {
            if (righe % 64 == 0)
                p.campiona();
            return true;
        });
        if (!imp.importa(f) || imp.importate() != n)
            state.SkipWithError("import failed");
        picco = std::max(picco, p.massimo);
    }
    state.counters["peak_MB"] = double(picco) / (1 << 20);
}

// How the raw floors commit: a transaction per declaration; one for the whole file; or as the import
// must (a savepoint per declaration, released when it is whole, inside a transaction committed about
// once a second and at the end).
enum Transazioni { PerDichiarazione, UnaSola, Savepoint };

// The same rows inserted through the raw API.
void BM_Import_Raw(benchmark::State &state, Luogo luogo, Transazioni transazioni)
{
    const bool unaTransazione = transazioni != PerDichiarazione;
    const int n = int(state.range(0));
    Caso &c = caso(luogo, n);
    Connection &cnn = apri(c);
    sqlite3 *h = cnn.handle();
    sqlite3_stmt *ins[7];
    for (int t = 0; t < 7; ++t) {
        int colonne = 0;
        for (const Riga &r : c.righe.first())
            if (r.tabella == t)
                colonne = int(r.tipi.size());
        if (colonne == 0) {
            ins[t] = nullptr; // a registry that gains no firm
            continue;
        }
        QByteArray sql = QByteArray("INSERT INTO ") + Tabelle[t] + " VALUES (" +
                         QByteArray("?,").repeated(colonne - 1) + "?)";
        sqlite3_prepare_v2(h, sql.constData(), -1, &ins[t], nullptr);
    }
    for (auto _ : state) {
        state.PauseTiming();
        svuota(cnn, c);
        state.ResumeTiming();
        if (unaTransazione)
            sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        QElapsedTimer lotto;
        lotto.start();
        for (const auto &dic : c.righe) {
            if (!unaTransazione)
                sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
            if (transazioni == Savepoint)
                sqlite3_exec(h, "SAVEPOINT dichiarazione", nullptr, nullptr, nullptr);
            for (const Riga &r : dic) {
                sqlite3_stmt *s = ins[r.tabella];
                for (int k = 0; k < r.tipi.size(); ++k) {
                    switch (r.tipi[k]) {
                    case SQLITE_INTEGER:
                        sqlite3_bind_int64(s, k + 1, r.interi[k]);
                        break;
                    case SQLITE_FLOAT:
                        sqlite3_bind_double(s, k + 1, r.reali[k]);
                        break;
                    case SQLITE_TEXT:
                        sqlite3_bind_text(s, k + 1, r.testi[k].constData(), int(r.testi[k].size()),
                                          SQLITE_STATIC);
                        break;
                    default:
                        sqlite3_bind_null(s, k + 1);
                    }
                }
                if (sqlite3_step(s) != SQLITE_DONE)
                    state.SkipWithError(sqlite3_errmsg(h));
                sqlite3_reset(s);
            }
            if (!unaTransazione)
                sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            if (transazioni == Savepoint) {
                sqlite3_exec(h, "RELEASE dichiarazione", nullptr, nullptr, nullptr);
                if (lotto.elapsed() >= 1000) {
                    sqlite3_exec(h, "COMMIT; BEGIN", nullptr, nullptr, nullptr);
                    lotto.start();
                }
            }
        }
        if (unaTransazione)
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    for (sqlite3_stmt *s : ins)
        sqlite3_finalize(s);
}

// The verification of the same file, read from its place, with the heap's peak.
void BM_Verify_Layer(benchmark::State &state)
{
    const int n = int(state.range(0));
    Caso &c = caso(Disco, n);
    size_t picco = 0;
    for (auto _ : state) {
        QFile f(c.file);
        f.open(QIODevice::ReadOnly);
        submission::VerificaFile v(2014);
        Picco p;
        v.setAvanzamento([&p](qint64 righe, qint32) {
            if (righe % 64 == 0)
                p.campiona();
        });
        if (!v.verifica(f).accettato)
            state.SkipWithError("verification refused the file");
        picco = std::max(picco, p.massimo);
    }
    state.counters["peak_MB"] = double(picco) / (1 << 20);
}

// The open dialog's answer: the file of the case.
class Scelta : public FileDialogResponder
{
public:
    QString path;
    QString respond(const FileDialogRequest &) override { return path; }
};

// The import as the user runs it, against the same floors: the dialog on the screen, "Sfoglia" (the
// file chosen and verified, with its working copy written), then "Avvia importazione" (the import of
// the working copy, its counters drawn and the event loop run as the dialog runs them).
void BM_Import_Dialog(benchmark::State &state)
{
    const int n = int(state.range(0));
    Caso &c = caso(Disco, n);
    apri(c);
    Scelta scelta;
    scelta.path = c.file;
    FileDialogs::setResponder(&scelta);
    for (auto _ : state) {
        state.PauseTiming();
        svuota(db->vekCnn, c);
        auto *dlg = new Importa;
        dlg->load();
        dlg->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (dlg->scegliFile())
            dlg->verificaFile();
        dlg->importaFile();
        if (dlg->slt(Importa::Importate)->Value().toLong() != n)
            state.SkipWithError("import failed");
        state.PauseTiming();
        dlg->unload(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    FileDialogs::setResponder(nullptr);
}

void spread(benchmark::internal::Benchmark *b)
{
    bench::withSpread(b)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    b->Arg(100)->Arg(1000)->Arg(10000);
}

// A commit per declaration on a disk costs its flushes: 10,000 of them take minutes on a shared disk,
// so that floor at that size runs 3 times (it is not the import's goal, the one-transaction floor is).
void perDichiarazioneSuDisco(benchmark::internal::Benchmark *b)
{
    bench::withSpread(b)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    b->Arg(100)->Arg(1000);
}

void perDichiarazioneSuDisco10000(benchmark::internal::Benchmark *b)
{
    bench::withSpread(b)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    b->Arg(10000);
}

} // namespace

BENCHMARK_CAPTURE(BM_Import_Layer, Disk, Disco)->Name("BM_ImportDisk_Layer")->Apply(spread);
BENCHMARK_CAPTURE(BM_Import_Raw, DiskOneTx, Disco, UnaSola)->Name("BM_ImportDisk_RawOneTx")->Apply(spread);
BENCHMARK_CAPTURE(BM_Import_Raw, DiskSavepoint, Disco, Savepoint)
    ->Name("BM_ImportDisk_RawSavepoint")
    ->Apply(spread);
BENCHMARK_CAPTURE(BM_Import_Raw, DiskPerDecl, Disco, PerDichiarazione)
    ->Name("BM_ImportDisk_RawPerDecl")
    ->Apply(perDichiarazioneSuDisco);
BENCHMARK_CAPTURE(BM_Import_Raw, DiskPerDecl10000, Disco, PerDichiarazione)
    ->Name("BM_ImportDisk_RawPerDecl")
    ->Apply(perDichiarazioneSuDisco10000);
BENCHMARK(BM_Import_Dialog)->Name("BM_ImportDisk_Dialog")->Apply(spread);
BENCHMARK_CAPTURE(BM_Import_Layer, Mem, Memoria)->Name("BM_ImportMem_Layer")->Apply(spread);
BENCHMARK_CAPTURE(BM_Import_Raw, MemOneTx, Memoria, UnaSola)->Name("BM_ImportMem_RawOneTx")->Apply(spread);
BENCHMARK_CAPTURE(BM_Import_Raw, MemSavepoint, Memoria, Savepoint)
    ->Name("BM_ImportMem_RawSavepoint")
    ->Apply(spread);
BENCHMARK_CAPTURE(BM_Import_Raw, MemPerDecl, Memoria, PerDichiarazione)
    ->Name("BM_ImportMem_RawPerDecl")
    ->Apply(spread);
BENCHMARK(BM_Verify_Layer)->Apply(spread);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VekApplication app(argc, argv);
    vekClass::setProgramFolderForTests(bench::tempDir().path());
    vek = new vekClass;
    modal = new modalClass;
    db = new dbClass;
    bench::runAll(argc, argv);
    rilasciaOggetti(false);
    return 0;
}
