// Card SA1 over 5,000 declarations of one tax code, its opening and its navigator measured apart:
// - opening: the card opens on the first declaration (its query reads the 5,000 rows, the window is
//   built and the first row shown), against the plain SQL read of the same rows (every column of every
//   row, each by its type) through the raw sqlite3 API; the peer builds no window;
// - moving: with the card open, the navigator steps from the first declaration to the last, loading
//   each row into the card's controls, against the same 4,999 rows (read beforehand, as the card holds
//   them) put as text into a plain form with one QLineEdit per column.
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
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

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

SezAnag *apriScheda()
{
    vek->CodiceFiscale = kCodFisc;
    vek->Sa1ID = g_firstId;
    auto *card = new SezAnag;
    card->load();
    return card;
}

void chiudiScheda(SezAnag *card)
{
    chiusuraInCorso = 2; // no splash window to show
    card->unload(1);
    chiusuraInCorso = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every column of every row of the tax code read through the raw sqlite3 API by its type (a number as a
// number, a text as its bytes), and with `righe` also kept as text for the plain form; answers the
// number of rows.
int leggiRighe(QList<QStringList> *righe)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db->vekCnn.handle(), "SELECT * FROM SezAnag WHERE (CodFisc = ?) ORDER BY SaID", -1,
                       &stmt, nullptr);
    const QByteArray cf = kCodFisc.toUtf8();
    sqlite3_bind_text(stmt, 1, cf.constData(), -1, SQLITE_TRANSIENT);
    int rows = 0;
    qint64 bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        QStringList riga;
        for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                bytes += sqlite3_column_int64(stmt, c);
                break;
            case SQLITE_FLOAT:
                bytes += qint64(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT:
                bytes += sqlite3_column_bytes(stmt, c);
                break;
            default:
                break;
            }
            if (righe)
                riga << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                          sqlite3_column_bytes(stmt, c));
        }
        if (righe)
            righe->append(riga);
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

void BM_NavigatorOpen_Layer(benchmark::State &state)
{
    for (auto _ : state) {
        SezAnag *card = apriScheda();
        state.PauseTiming();
        if (card->nav()->Max() != kDeclarations || card->idCorrente() != g_firstId)
            state.SkipWithError("the card did not open on the first of its declarations");
        chiudiScheda(card);
        state.ResumeTiming();
    }
}

void BM_NavigatorOpen_PlainRead(benchmark::State &state)
{
    for (auto _ : state)
        if (leggiRighe(nullptr) != kDeclarations)
            state.SkipWithError("wrong row count");
}

void BM_NavigatorMove_Layer(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        SezAnag *card = apriScheda();
        tbButton *next = card->nav()->tbn(2);
        state.ResumeTiming();
        while (card->nav()->Value() < card->nav()->Max())
            next->Click();
        state.PauseTiming();
        if (card->nav()->Value() != kDeclarations || card->idCorrente() != g_firstId + kDeclarations - 1)
            state.SkipWithError("the navigator did not reach the last declaration");
        chiudiScheda(card);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kDeclarations - 1));
}

void BM_NavigatorMove_PlainWidgets(benchmark::State &state)
{
    QList<QStringList> righe;
    leggiRighe(&righe);
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    QList<QLineEdit *> campi;
    for (qsizetype c = 0; c < righe.value(0).size(); ++c) {
        campi << new QLineEdit;
        layout->addWidget(campi.last());
    }
    form.show();
    for (auto _ : state) {
        for (qsizetype r = 1; r < righe.size(); ++r)
            for (qsizetype c = 0; c < campi.size(); ++c)
                campi[c]->setText(righe[r][c]);
        if (campi.value(0)->text() != righe.last().value(0))
            state.SkipWithError("the last row was not shown");
    }
    state.SetItemsProcessed(state.iterations() * (kDeclarations - 1));
}

void spread(benchmark::internal::Benchmark *b)
{
    bench::withSpread(b)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_NavigatorOpen_Layer)->Apply(spread);
BENCHMARK(BM_NavigatorOpen_PlainRead)->Apply(spread);
BENCHMARK(BM_NavigatorMove_Layer)->Apply(spread);
BENCHMARK(BM_NavigatorMove_PlainWidgets)->Apply(spread);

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
