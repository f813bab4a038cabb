// Card SA1 over 5,000 declarations of one tax code: the card opens on the first and the navigator
// steps to the last, loading every row into the card's controls on the way; against a plain SQL
// read of the same rows (every column of every row) in the same run.
#include "BenchSupport.h"
#include "Connection.h"
#include "dbClass.h"
#include "Globals.h"
#include "hNav.h"
#include "modalClass.h"
#include "SezAnag.h"
#include "tbButton.h"
#include "TestPaths.h"
#include "VekApplication.h"
#include "vekClass.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int kDeclarations = 5000;
const QString kCodFisc = QStringLiteral("RSSMRA80A01H501U");
qint32 g_firstId = 0;

// The year database: the fixture's reference lists and 5,000 declarations of one firm.
void prepara(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("Vek2015.db"));
    QFile::copy(testPaths::build(QStringLiteral("fixtures/base.db")), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    {
        Connection cnn;
        cnn.open(path, Connection::Mode::ReadWrite);
        cnn.beginTrans();
        for (int i = 0; i < kDeclarations; ++i)
            cnn.execute(
                QStringLiteral(
                    "INSERT INTO SezAnag (saAnno, CodFisc, RagSoc, REA, prvIstat, comIstat, Via, Civico, "
                    "CAP, "
                    "prefTel, telefono, attIstat, Addetti, Mesi, slPrvIstat, slComIstat, slVia, slCivico, "
                    "slCap, saCognome, saNome, saDataComp) VALUES (2014, ?, ?, ?, 15, 146, ?, '1', '20100', "
                    "'02', '123456', '382100', 12, 12, 58, 91, 'VIA APPIA', '2', '00100', 'ROSSI', 'MARIO', "
                    "'2015-02-10 00:00:00')"),
                {Value(kCodFisc), Value(QStringLiteral("ROSSI & FIGLI SRL")), Value(i + 1),
                 Value(QStringLiteral("VIA ROMA %1").arg(i + 1))});
        cnn.commitTrans();
    }
    QFile ini(dir.filePath(QStringLiteral("vek2015.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[PATH]\r\nVek2014=" + path.toUtf8() + "\r\n");
    ini.close();
    vekClass::setProgramFolderForTests(dir.path());
    vek = new vekClass;
    modal = new modalClass;
    db = new dbClass;
    db->openVekDb();
    auto rs = db->vekRs(QStringLiteral("SELECT MIN(saID) FROM SezAnag"));
    g_firstId = rs->field(0).toLong();
}

void BM_Navigator_Layer(benchmark::State &state)
{
    for (auto _ : state) {
        vek->CodiceFiscale = kCodFisc;
        vek->Sa1ID = g_firstId;
        auto *card = new SezAnag;
        card->load();
        tbButton *next = card->nav()->tbn(2);
        while (card->nav()->Value() < card->nav()->Max())
            next->Click();
        if (card->nav()->Value() != kDeclarations || card->idCorrente() != g_firstId + kDeclarations - 1)
            state.SkipWithError("the navigator did not reach the last declaration");
        state.PauseTiming();
        chiusuraInCorso = 2; // no splash window to show
        card->unload(1);
        chiusuraInCorso = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDeclarations);
}

void BM_Navigator_PlainRead(benchmark::State &state)
{
    sqlite3 *h = db->vekCnn.handle();
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(h, "SELECT * FROM SezAnag WHERE (CodFisc = ?) ORDER BY SaID", -1, &stmt, nullptr);
        const QByteArray cf = kCodFisc.toUtf8();
        sqlite3_bind_text(stmt, 1, cf.constData(), -1, SQLITE_TRANSIENT);
        int rows = 0;
        qint64 bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c) {
                sqlite3_column_text(stmt, c);
                bytes += sqlite3_column_bytes(stmt, c);
            }
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(bytes);
        if (rows != kDeclarations)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kDeclarations);
}

void spread(benchmark::internal::Benchmark *b)
{
    bench::withSpread(b)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Navigator_Layer)->Apply(spread);
BENCHMARK(BM_Navigator_PlainRead)->Apply(spread);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VekApplication app(argc, argv);
    QTemporaryDir dir;
    prepara(dir);
    bench::runAll(argc, argv);
    rilasciaOggetti(false);
    return 0;
}
