// What the user waits for when a window opens, on a real display (the xcb platform: run it under
// Xvfb with a window manager, as scripts/bench-display.sh does): the program started on the delivered
// database with 5,000 declarations, each with a card of every section and their modules (Dichiarazioni.h),
// and for every card of the menu "Schede" and every module a card opens, the time from the menu item
// (or the card's button) to the window painted and the event loop idle, that is waiting for the user.
// The card (for a module, its card) is opened and the window closed again outside the timing. Each
// benchmark is timed alone: the goal is absolute (150 ms).
#include "BenchSupport.h"
#include "Dichiarazioni.h"
#include "FormBase.h"
#include "Globals.h"
#include "RegistraFinestre.h"
#include "SchedaRaee.h"
#include "SchedaRifiuto.h"
#include "SchedaVfu.h"
#include "SchedaSezione.h"
#include "SezImb.h"
#include "Startup.h"
#include "TestPaths.h"
#include "VekApplication.h"
#include "mainForm.h"
#include "slxButton.h"
#include "vekClass.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int kDichiarazioni = 5000;

// The program folder: the delivered database with the declarations and the user's firm, the first
// declaration the current one.
QTemporaryDir &cartella()
{
    static QTemporaryDir dir;
    static const bool fatta = [] {
        const QString path = dir.filePath(QStringLiteral("Vek2015.db"));
        QFile::copy(testPaths::builtDb(), path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *h = nullptr;
        sqlite3_open(path.toUtf8().constData(), &h);
        bench::riempiDichiarazioni(h, kDichiarazioni);
        sqlite3_exec(h,
                     "INSERT INTO Setup (codFisc, ragSoc, prvIstat, comIstat, via, civico, cap) VALUES "
                     "('BNCLRA70A41F205E', 'STUDIO BIANCHI', 15, 146, 'VIA DANTE', '1', '20100')",
                     nullptr, nullptr, nullptr);
        sqlite3_close(h);
        QFile ini(dir.filePath(QStringLiteral("vek2015.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[PATH]\r\nVek2014=" + path.toUtf8() + "\r\n[Vek]\r\nSa1ID=1\r\n");
        return true;
    }();
    Q_UNUSED(fatta);
    return dir;
}

void scarica()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs `apri`, then the event loop until a window that was not open before has been painted and the
// loop is about to wait for new events; answers the seconds taken, negative when no window opened.
class AttesaIdle : public QObject
{
public:
    double misura(const std::function<void()> &apri)
    {
        const QList<FormBase *> prima = FormBase::loadedForms();
        m_prima = QSet<FormBase *>(prima.begin(), prima.end());
        m_dipinta = false;
        qApp->installEventFilter(this);
        QEventLoop loop;
        const auto attesa = connect(QAbstractEventDispatcher::instance(),
                                    &QAbstractEventDispatcher::aboutToBlock, &loop, [this, &loop]() {
                                        if (m_dipinta)
                                            loop.quit();
                                    });
        QTimer scadenza;
        scadenza.setSingleShot(true);
        connect(&scadenza, &QTimer::timeout, &loop, [&loop]() { loop.exit(1); });
        QElapsedTimer t;
        t.start();
        apri();
        scadenza.start(10000);
        const int esito = loop.exec();
        const double secondi = double(t.nsecsElapsed()) / 1e9;
        disconnect(attesa);
        qApp->removeEventFilter(this);
        return esito == 0 ? secondi : -1;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_dipinta && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            for (FormBase *f : FormBase::loadedForms())
                if (!m_prima.contains(f) && (f->widget() == w || f->widget()->isAncestorOf(w)))
                    m_dipinta = true;
        }
        return false;
    }

private:
    QSet<FormBase *> m_prima;
    bool m_dipinta = false;
};

void avvia()
{
    static const bool avviato = [] {
        vekClass::setProgramFolderForTests(cartella().path());
        registraFinestre();
        if (!Main({QStringLiteral("Vek2015")}) || !frmMain)
            return false;
        frmMain->resize(1150, 860);
        QApplication::setActiveWindow(frmMain);
        scarica();
        return true;
    }();
    if (!avviato) {
        std::fprintf(stderr, "the program did not start\n");
        std::abort();
    }
}

FormBase *ultima()
{
    const QList<FormBase *> loaded = FormBase::loadedForms();
    return loaded.isEmpty() ? nullptr : loaded.last();
}

// Closes every window but the main one, outside the timing.
void chiudiTutto()
{
    while (FormBase::loadedForms().size() > 1) {
        FormBase *f = ultima();
        if (f == static_cast<FormBase *>(frmMain) || !f->unload(1))
            break;
        scarica();
    }
    scarica();
}

void tempo(benchmark::State &state, const std::function<void()> &prima, const std::function<void()> &apri)
{
    avvia();
    AttesaIdle attesa;
    for (auto _ : state) {
        prima();
        scarica();
        const double s = attesa.misura(apri);
        if (s < 0) {
            state.SkipWithError("no window opened, or it was not painted and idle within 10 s");
            break;
        }
        state.SetIterationTime(s);
        chiudiTutto();
    }
}

void apriVoce(const char *voce)
{
    frmMain->item(QString::fromLatin1(voce))->trigger();
}

// A card from its menu item.
void BM_MenuToIdle_Scheda(benchmark::State &state, const char *voce)
{
    tempo(
        state, []() {}, [voce]() { apriVoce(voce); });
}

// The button of the open card that opens a module: its index in the card's buttons, or, for the
// section cards, the module's kind (1 RT, 2 DR, 3 TE, 4 MG).
slxButton *pulsante(int indice, int tipoSezione)
{
    FormBase *f = ultima();
    if (tipoSezione > 0) {
        if (auto *raee = dynamic_cast<SchedaRaee *>(f))
            return raee->slb(raee->impostazioni().slbModulo[tipoSezione - 1]);
        if (auto *vfu = dynamic_cast<SchedaVfu *>(f))
            return vfu->slb(2 + tipoSezione);
        if (auto *imb = dynamic_cast<SezImb *>(f))
            return imb->slb(2 + tipoSezione);
        return nullptr;
    }
    auto *scheda = dynamic_cast<SchedaRifiuto *>(f);
    return scheda ? scheda->slb(indice) : nullptr;
}

// A module from its card's button, the card opened from its menu item first (not timed).
void BM_MenuToIdle_Modulo(benchmark::State &state, const char *voce, int indice, int tipoSezione)
{
    tempo(
        state, [voce]() { apriVoce(voce); },
        [indice, tipoSezione]() {
            if (slxButton *b = pulsante(indice, tipoSezione))
                emit b->Click();
        });
}

void spread(benchmark::internal::Benchmark *b)
{
    bench::withSpread(b)->Unit(benchmark::kMillisecond)->UseManualTime();
}

} // namespace

int main(int argc, char **argv)
{
    VekApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "menu_bench measures windows on a real display: run it on the xcb platform "
                             "(scripts/bench-display.sh)\n");
        return 2;
    }
    const struct
    {
        const char *nome, *voce;
    } schede[] = {{"SA1", "sms0"},  {"SA-AUT", "sms1"}, {"MAT", "smMat"}, {"RIF", "smRIF"},
                  {"INT", "smINT"}, {"AUT", "smAUT"},   {"ROT", "smROT"}, {"FRA", "smFRA"},
                  {"IMB", "sms10"}, {"TRA", "smTRA"},   {"CR", "smCR"}};
    for (const auto &s : schede)
        benchmark::RegisterBenchmark((std::string("BM_MenuToIdle_") + s.nome).c_str(), BM_MenuToIdle_Scheda,
                                     s.voce)
            ->Apply(spread);
    const struct
    {
        const char *nome, *voce;
        int indice, tipo;
    } moduli[] = {{"RIF-RT", "smRIF", 3, 0}, {"RIF-TE", "smRIF", 4, 0},  {"RIF-DR", "smRIF", 5, 0},
                  {"RIF-MG", "smRIF", 6, 0}, {"RIF-RE", "smRIF", 10, 0}, {"INT-UO", "smINT", 6, 0},
                  {"INT-UD", "smINT", 7, 0}, {"ROT-RT", "smROT", 0, 1},  {"ROT-DR", "smROT", 0, 2},
                  {"ROT-TE", "smROT", 0, 3}, {"ROT-MG", "smROT", 0, 4},  {"TRA-RT", "smTRA", 0, 1},
                  {"TRA-DR", "smTRA", 0, 2}, {"TRA-TE", "smTRA", 0, 3},  {"TRA-MG", "smTRA", 0, 4},
                  {"IMB-RT", "sms10", 0, 1}, {"IMB-DR", "sms10", 0, 2},  {"IMB-TE", "sms10", 0, 3},
                  {"IMB-MG", "sms10", 0, 4}};
    for (const auto &m : moduli)
        benchmark::RegisterBenchmark((std::string("BM_MenuToIdle_") + m.nome).c_str(), BM_MenuToIdle_Modulo,
                                     m.voce, m.indice, m.tipo)
            ->Apply(spread);
    bench::runAll(argc, argv);
    if (frmMain)
        rilasciaOggetti(false);
    return 0;
}
