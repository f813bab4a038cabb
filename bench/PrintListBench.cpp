// The prints, timed, with the size of their files beside the size of the same pages made with cairo:
// - PrintList: the list of declarations for 1,000 and 5,000 declarations (the query, the pages drawn,
//   the file closed and handed to the viewer, replaced here by a no-op);
// - PrintDeclaration: the whole print of one declaration with a card of every section and its
//   modules (29 pages).
// The cairo figure (counter cairo_bytes) is the file that cairo's PDF surface writes for the same
// pages, drawn again from the program's file by poppler's pdftocairo, made once per benchmark outside
// the timing; it is 0 where pdftocairo is missing.
#include "BenchSupport.h"
#include "Dichiarazioni.h"
#include "Globals.h"
#include "PrintDriver.h"
#include "Stampe.h"
#include "SystemServices.h"
#include "TestPaths.h"
#include "VekApplication.h"
#include "dbClass.h"
#include "modalClass.h"
#include "vekClass.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <utility>

#include <benchmark/benchmark.h>

namespace {

// The program's globals on a copy of the base fixture with `elenco` declarations of the list's kind
// and one whole declaration (saID 1) to print.
class Programma
{
public:
    explicit Programma(int elenco)
    {
        const QString path = m_dir.filePath(QStringLiteral("Vek2015.db"));
        QFile::copy(testPaths::build(QStringLiteral("fixtures/base.db")), path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *h = nullptr;
        sqlite3_open(path.toUtf8().constData(), &h);
        bench::riempiDichiarazioni(h, 1);
        sqlite3_close(h);
        vekClass::setProgramFolderForTests(m_dir.path());
        QFile ini(m_dir.filePath(QStringLiteral("vek2015.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[PATH]\r\nVek2014=" + path.toUtf8() + "\r\n");
        ini.close();
        vek = new vekClass;
        modal = new modalClass;
        db = new dbClass;
        db->openVekDb();
        db->vekCnn.beginTrans();
        for (int i = 0; i < elenco; ++i)
            db->vekCnn.execute(
                QStringLiteral("INSERT INTO SezAnag (saAnno, codFisc, ragSoc, prvIstat, comIstat, via, "
                               "civico, ExpID) VALUES (2014, ?, ?, ?, ?, 'VIA GIUSEPPE GARIBALDI', ?, ?)"),
                {Value(QStringLiteral("%1").arg(i, 11, 10, QChar(u'0'))),
                 Value(QStringLiteral("DITTA NUMERO %1 S.R.L.").arg(i)), Value(i % 2 ? 15 : 58),
                 Value(i % 2 ? 146 : 91), Value(QString::number(i % 200)), Value(i % 3)});
        db->vekCnn.commitTrans();
        SystemServices::setOpenFile([this](const QString &file) {
            m_aperto = file;
            return true;
        });
    }
    ~Programma()
    {
        SystemServices::reset();
        rilasciaOggetti(false);
    }
    PrintState stato() const
    {
        return PrintState(&db->vekCnn, vek->Path(), vek->AnnoElaborazione(), vek->AnnoDichiarazione());
    }
    // The file the last print handed to the viewer, forgotten for the next one.
    QString aperto() { return std::exchange(m_aperto, QString()); }

private:
    QTemporaryDir m_dir;
    QString m_aperto;
};

// The size of the file that cairo writes for the pages of `pdf`; 0 when pdftocairo is missing.
qint64 dimensioneCairo(const QString &pdf)
{
    const QString out = pdf + QStringLiteral(".cairo.pdf");
    QProcess p;
    p.start(QStringLiteral("pdftocairo"), {QStringLiteral("-pdf"), pdf, out});
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        return 0;
    const qint64 size = QFileInfo(out).size();
    QFile::remove(out);
    return size;
}

// Runs a print per iteration and reports its file's size and cairo's.
template <typename Stampa> void misura(benchmark::State &state, Programma &programma, Stampa stampa)
{
    QString file;
    for (auto _ : state) {
        PrintState ps = programma.stato();
        const EsitoStampa esito = stampa(ps);
        state.PauseTiming();
        const QString nuovo = programma.aperto();
        if (!file.isEmpty() && file != nuovo)
            QFile::remove(file);
        file = nuovo;
        if (file.isEmpty() || QFileInfo(file).size() == 0)
            state.SkipWithError(("no print was written: " + esito.testo).toStdString().c_str());
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(QFileInfo(file).size());
    state.counters["cairo_bytes"] = double(dimensioneCairo(file));
    QFile::remove(file);
}

void BM_PrintList(benchmark::State &state)
{
    const int dichiarazioni = int(state.range(0));
    Programma programma(dichiarazioni);
    misura(state, programma, [](PrintState &ps) { return printElenco(ps, 0); });
    state.SetItemsProcessed(state.iterations() * dichiarazioni);
}

void BM_PrintDeclaration(benchmark::State &state)
{
    Programma programma(0);
    misura(state, programma, [](PrintState &ps) {
        return printDichiarazione(ps, 1, QStringLiteral("CF00001"), QStringLiteral("11111111111"));
    });
}

void spread(benchmark::internal::Benchmark *b)
{
    bench::withSpread(b)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PrintList)->Arg(1000)->Arg(5000)->Apply(spread);
BENCHMARK(BM_PrintDeclaration)->Apply(spread);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VekApplication app(argc, argv);
    return bench::runAll(argc, argv);
}
