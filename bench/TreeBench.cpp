// The waste-code tree opened on the full delivered list (query, nodes, window, the given code selected
// and the first paint) against a plain QTreeWidget that reads the same rows with the same query through
// the raw sqlite3 API, fills the same items and is shown and painted the same way. The goal: the tree
// no slower than the plain one.
#include "BenchSupport.h"
#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "RegistraListe.h"
#include "FinestreBase.h"
#include "Startup.h"
#include "TestPaths.h"
#include "VekApplication.h"
#include "dbClass.h"
#include "mainForm.h"
#include "rifTree.h"
#include "vekClass.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Runs the event loop until pending work has settled, so that layout and the first paint fall
// inside the caller's timing. processEvents leaves deferred deletions pending when called outside
// a running loop, hence the explicit call for them.
void flush()
{
    // Several rounds are made because handling one batch of events can post more, such as a paint
    // after a resize.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The program started on a copy of the delivered database with a registered firm.
class Program
{
public:
    // The order matters: the ini file names the copied database, the program folder is pointed at
    // the directory that holds both and the forms are registered, all before Main runs. frmMain is
    // used only after that call.
    Program()
    {
        const QString path = m_dir.filePath(QStringLiteral("Vek2015.db"));
        QFile::copy(testPaths::builtDb(), path);
        // QFile::copy carries over the permissions of the source, so a read-only source would give
        // a copy in which the insert below fails.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *h = nullptr;
        sqlite3_open(path.toUtf8().constData(), &h);
        sqlite3_exec(h, "INSERT INTO Setup (codFisc, ragSoc) VALUES ('BNCLRA70A41F205E', 'STUDIO');", nullptr,
                     nullptr, nullptr);
        sqlite3_close(h);
        QFile ini(m_dir.filePath(QStringLiteral("vek2015.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[PATH]\r\nVek2014=" + path.toUtf8() + "\r\n");
        ini.close();
        vekClass::setProgramFolderForTests(m_dir.path());
        registraFinestreBase();
        registraListe();
        Main({QStringLiteral("Vek2015")});
        frmMain->resize(1100, 760);
        flush();
    }
    ~Program()
    {
        frmMain->close();
        flush();
    }

private:
    QTemporaryDir m_dir;
};

// The static is built on the first call and shared by both benchmarks. Each calls it ahead of its
// loop, so start-up is not part of the measured time.
Program &program()
{
    static Program p;
    return p;
}

// Each pass creates a new form, so nothing is carried over in the widget itself. Creation,
// Visualizza and the flush are timed; the selection check and the unload are not.
void BM_RifTree_Layer(benchmark::State &state)
{
    program();
    for (auto _ : state) {
        auto *t = dynamic_cast<rifTree *>(FormRegistry::create(QStringLiteral("rifTree"), nullptr));
        t->Visualizza(QStringLiteral("150101"));
        flush();
        state.PauseTiming();
        // SkipWithError does not leave the loop body, so the form is still unloaded in the failing
        // pass.
        if (!t->tv()->currentItem())
            state.SkipWithError("the given code was not selected");
        t->unload(1);
        flush();
        state.ResumeTiming();
    }
}

// One table row prepared for display; hazardous records whether RifClass is not Null.
struct Row
{
    QString code, text;
    bool hazardous;
};

// The rows of the table with the texts the tree shows, read with the tree's own query.
QList<Row> readRows()
{
    QList<Row> out;
    sqlite3_stmt *stmt = nullptr;
    // Ordering by code puts each parent ahead of its children, as in 150000, 150100, 150101. The
    // loop that builds the plain tree depends on this.
    sqlite3_prepare_v2(db->vekCnn.handle(), "SELECT RifCod, RifClass, RifDesc FROM Rifiuti ORDER BY RifCod",
                       -1, &stmt, nullptr);
    auto text = [stmt](int c) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                 sqlite3_column_bytes(stmt, c));
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString cod = text(0);
        // The four-zero test has to come first, since 150000 also ends in two zeros. 150000 shows
        // as 15, 150100 as 01 and 150101 as 01.
        const QString shown = cod.endsWith(QLatin1String("0000")) ? cod.left(2)
                              : cod.endsWith(QLatin1String("00")) ? cod.mid(2, 2)
                                                                  : cod.mid(4);
        out << Row{cod, shown + QStringLiteral(" - ") + text(2), sqlite3_column_type(stmt, 1) != SQLITE_NULL};
    }
    sqlite3_finalize(stmt);
    return out;
}

// The timed part covers the query, the widget, its items, the selection and the paint. The icons
// are drawn once before the loop and stay outside it.
void BM_RifTree_TreeWidget(benchmark::State &state)
{
    program();
    QPixmap px(16, 16);
    px.fill(Qt::yellow);
    const QIcon folder(px);
    px.fill(Qt::white);
    const QIcon sheet(px);
    px.fill(Qt::red);
    const QIcon hazard(px);
    for (auto _ : state) {
        const QList<Row> items = readRows();
        auto *tv = new QTreeWidget;
        tv->setHeaderHidden(true);
        QMdiSubWindow *sub = frmMain->mdiArea()->addSubWindow(tv);
        sub->setGeometry(0, 90, frmMain->mdiArea()->viewport()->width(),
                         frmMain->mdiArea()->viewport()->height() - 90);
        sub->show();
        auto *root = new QTreeWidgetItem(tv, {QStringLiteral("Tabella rifiuti")});
        root->setExpanded(true);
        // The latest chapter and sub2 serve as parents for the rows that follow, which works only
        // because the rows arrive sorted by code.
        QTreeWidgetItem *chapter = nullptr, *sub2 = nullptr, *given = nullptr;
        for (const Row &r : items) {
            if (r.code.endsWith(QLatin1String("0000"))) {
                chapter = new QTreeWidgetItem(root, {r.text});
                chapter->setIcon(0, folder);
            } else if (r.code.endsWith(QLatin1String("00"))) {
                sub2 = new QTreeWidgetItem(chapter, {r.text});
                sub2->setIcon(0, folder);
            } else {
                auto *n = new QTreeWidgetItem(sub2, {r.text});
                n->setIcon(0, r.hazardous ? hazard : sheet);
                if (r.code == QLatin1String("150101"))
                    given = n;
            }
        }
        tv->setCurrentItem(given);
        tv->scrollToItem(given);
        flush();
        state.PauseTiming();
        // Deleting the subwindow also deletes the tree it holds, and the tree its items. This is
        // done with the clock stopped, as is the unload in the other benchmark.
        sub->close();
        delete sub;
        flush();
        state.ResumeTiming();
    }
}

void spread(benchmark::internal::Benchmark *b)
{
    bench::withSpread(b)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_RifTree_Layer)->Apply(spread);
BENCHMARK(BM_RifTree_TreeWidget)->Apply(spread);

} // namespace

int main(int argc, char **argv)
{
    // Qt chooses its platform plugin when the application object is constructed, so the variable
    // must be set first. The offscreen plugin needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VekApplication app(argc, argv);
    return bench::runAll(argc, argv);
}
