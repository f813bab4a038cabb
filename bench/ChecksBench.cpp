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
// And the export as the user runs it, from the menu item to the message of its end (the export dialog,
// the checks window's marking run with the writer's trial, the save dialog answered at once, the writer
// and the history), against the Marking peer with the trial's reads, the Export peer over the marked
// declarations and the history's writes, in a row.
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

#include "FileDialogs.h"
#include "FormBase.h"
#include "Globals.h"
#include "RegistraFinestre.h"
#include "Startup.h"
#include "Verifica.h"
#include "VekApplication.h"
#include "expForm.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxModule.h"
#include "slxText.h"
#include "slxTextEdit.h"
#include "vekClass.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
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
        // the user's firm, which the export's file names as its sender
        sqlite3_exec(
            db,
            "DELETE FROM Setup; INSERT INTO Setup (codFisc, ragSoc, prvIstat, comIstat, via, civico, cap) "
            "VALUES ('BNCLRA70A41F205E', 'STUDIO BIANCHI', 15, 146, 'VIA DANTE', '1', '20100')",
            nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const QString &path() const { return m_path; }
    QString report() const { return m_dir.filePath(QStringLiteral("Vek2015Err.txt")); }
    QString peerReport() const { return m_dir.filePath(QStringLiteral("Peer.txt")); }
    QString exportFile() const { return m_dir.filePath(QStringLiteral("Vek2014.000")); }
    QString peerExportFile() const { return m_dir.filePath(QStringLiteral("Peer.000")); }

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

// Without the trial of the writer, which the program, once started for the export below, gives every run.
void BM_Checks_Layer(benchmark::State &state)
{
    CheckRun::setProvaEsportazione(nullptr);
    verifica(state, false);
}

void BM_Marking_Layer(benchmark::State &state)
{
    CheckRun::setProvaEsportazione(nullptr);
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
// writer's trial reads and formats (the export's statements, every cell read by its type into a buffer
// thrown away after each declaration); with `marcatura`, every flag cleared and each passing
// declaration's flag set, in one write transaction around the whole run.
class PeerVerifica
{
public:
    explicit PeerVerifica(sqlite3 *h) : m_db(h), m_scrittura(h)
    {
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
            "SELECT RecRaee.* FROM RecRaee JOIN SezRaee ON RecRaee.srID = SezRaee.srID WHERE SezRaee.saID = "
            "?",
            "SELECT ModRaee.* FROM ModRaee JOIN SezRaee ON ModRaee.srID = SezRaee.srID WHERE SezRaee.saID = "
            "?",
            "SELECT RecModRaee.* FROM RecModRaee JOIN ModRaee ON RecModRaee.msrID = ModRaee.msrID JOIN "
            "SezRaee "
            "ON ModRaee.srID = SezRaee.srID WHERE SezRaee.saID = ?",
        };
        for (const char *t : tabelle) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(h, t, -1, &st, nullptr);
            m_stmts.push_back(st);
        }
        sqlite3_prepare_v2(
            h,
            "SELECT SezAnag.*, Comuni.comDesc, Comuni.comCCIAA, Province.prvDesc FROM (SezAnag INNER "
            "JOIN Comuni ON (SezAnag.comIstat = Comuni.comIstat) AND (SezAnag.prvIstat = "
            "Comuni.prvIstat)) INNER JOIN Province ON SezAnag.prvIstat = Province.prvIstat ORDER BY "
            "SezAnag.CodFisc, SezAnag.RagSoc, SezAnag.saID",
            -1, &m_lista, nullptr);
        sqlite3_prepare_v2(h, "UPDATE SezAnag SET saExp = 1 WHERE saID = ?", -1, &m_marca, nullptr);
    }
    ~PeerVerifica()
    {
        for (sqlite3_stmt *st : m_stmts)
            sqlite3_finalize(st);
        sqlite3_finalize(m_lista);
        sqlite3_finalize(m_marca);
    }
    PeerVerifica(const PeerVerifica &) = delete;
    PeerVerifica &operator=(const PeerVerifica &) = delete;

    // One run, the report written to `report` with the bytes `atteso` holds; answers whether the report
    // (and with `marcatura` the marks) were committed, and the declarations marked in `marcate`.
    bool esegui(const Rapporto &atteso, const QString &report, bool prova, bool marcatura,
                std::vector<qint64> &marcate)
    {
        if (marcatura)
            sqlite3_exec(m_db, "BEGIN; UPDATE SezAnag SET saExp = 0", nullptr, nullptr, nullptr);
        QSaveFile file(report);
        file.open(QIODevice::WriteOnly);
        QByteArray testo = atteso.banner;
        std::vector<qint64> ids;
        while (sqlite3_step(m_lista) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(m_lista); ++c)
                m_somma += sqlite3_column_type(m_lista, c) == SQLITE_TEXT
                               ? double(sqlite3_column_bytes(m_lista, c))
                               : sqlite3_column_double(m_lista, c);
            ids.push_back(sqlite3_column_int64(m_lista, 0));
        }
        sqlite3_reset(m_lista);
        marcate.clear();
        for (qint64 id : ids) {
            if (!marcatura)
                sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
            for (sqlite3_stmt *st : m_stmts) {
                sqlite3_bind_int64(st, 1, id);
                while (sqlite3_step(st) == SQLITE_ROW)
                    for (int c = 0; c < sqlite3_column_count(st); ++c)
                        m_somma += sqlite3_column_type(st, c) == SQLITE_TEXT
                                       ? double(sqlite3_column_bytes(st, c))
                                       : sqlite3_column_double(st, c);
                sqlite3_reset(st);
            }
            if (prova) {
                m_righe.clear();
                m_scrittura.dichiarazione(id, m_righe);
                m_somma += m_righe.size();
            }
            if (!marcatura)
                sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
            testo += atteso.blocchi.value(id);
            if (testo.size() >= 64 * 1024) {
                file.write(testo);
                testo.clear();
            }
            if (marcatura && !atteso.errate.contains(id)) {
                sqlite3_bind_int64(m_marca, 1, id);
                sqlite3_step(m_marca);
                sqlite3_reset(m_marca);
                marcate.push_back(id);
            }
        }
        file.write(testo);
        bool ok = filewrite::commit(file);
        if (marcatura && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            ok = false;
        benchmark::DoNotOptimize(m_somma);
        return ok;
    }

    bench::ExportFairRead &scrittura() { return m_scrittura; }

private:
    sqlite3 *m_db;
    std::vector<sqlite3_stmt *> m_stmts;
    sqlite3_stmt *m_lista = nullptr;
    sqlite3_stmt *m_marca = nullptr;
    bench::ExportFairRead m_scrittura;
    QByteArray m_righe;
    double m_somma = 0;
};

void letturaSql(benchmark::State &state, bool prova, bool marcatura)
{
    const Rapporto &atteso = rapporto(prova);
    sqlite3 *db = bench::rawOpen(archivio().path());
    std::vector<qint64> marcate;
    {
        PeerVerifica peer(db);
        for (auto _ : state) {
            if (marcatura) {
                state.PauseTiming();
                sqlite3_exec(db, "UPDATE SezAnag SET saExp = -1", nullptr, nullptr, nullptr);
                state.ResumeTiming();
            }
            if (!peer.esegui(atteso, archivio().peerReport(), prova, marcatura, marcate))
                state.SkipWithError("the report or the marks were not committed");
        }
    }
    if (marcatura)
        state.counters["esportabili"] = double(marcate.size());
    state.counters["report_bytes"] = double(QFileInfo(archivio().peerReport()).size());
    sqlite3_close_v2(db);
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

// --- the export as the user runs it ---

// The program started on the benchmark's database (its folder the program folder, with the user's
// firm registered), once.
void avviaProgramma()
{
    static const bool avviato = [] {
        const QString cartella = QFileInfo(archivio().path()).absolutePath();
        QFile ini(cartella + QStringLiteral("/vek2015.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[PATH]\r\nVek2014=" + archivio().path().toUtf8() + "\r\n[Vek]\r\nSa1ID=1\r\n");
        ini.close();
        vekClass::setProgramFolderForTests(cartella);
        registraFinestre();
        return Main({QStringLiteral("Vek2015")}) && frmMain;
    }();
    if (!avviato) {
        fprintf(stderr, "the program did not start\n");
        std::abort();
    }
}

// Answers the modal windows of the export as soon as each is up: the export dialog is driven by
// `azione`; the checks it opens are closed the moment they end, as a user does.
class Dialoghi : public QObject
{
public:
    explicit Dialoghi(std::function<void(expForm *)> azione) : m_azione(std::move(azione))
    {
        qApp->installEventFilter(this);
    }
    ~Dialoghi() override { qApp->removeEventFilter(this); }
    bool chiusaVerifica = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *form = dynamic_cast<FormBase *>(watched);
        if (!form || !qobject_cast<QDialog *>(watched))
            return false;
        QPointer<QObject> guard(watched);
        if (form->formName() == QLatin1String("expForm")) {
            QTimer::singleShot(0, watched, [this, guard]() {
                if (guard)
                    m_azione(static_cast<expForm *>(guard.data()));
            });
        } else if (form->formName() == QLatin1String("Verifica")) {
            QTimer::singleShot(0, watched, [this, guard]() {
                // the marking run starts by itself and ends with "Chiudi" in place of "Annulla"
                auto fine = [guard]() {
                    auto *v = static_cast<Verifica *>(guard.data());
                    return !guard || (!v->verificaInCorso() &&
                                      captionText(v->slb(Verifica::Annulla)->Caption()) == "Chiudi");
                };
                while (!fine())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                if (guard) {
                    chiusaVerifica = true;
                    emit static_cast<Verifica *>(guard.data())->slb(Verifica::Annulla)->Click();
                }
            });
        }
        return false;
    }

private:
    std::function<void(expForm *)> m_azione;
};

// The save dialog's answer: the file of the export.
class NomeFile : public FileDialogResponder
{
public:
    QString path;
    QString respond(const FileDialogRequest &) override { return path; }
};

// Every declaration as before an export: none marked, none recorded as exported, no history, no file.
void primaDellEsportazione(sqlite3 *h, const QString &file)
{
    sqlite3_exec(h, "UPDATE SezAnag SET saExp = 0, ExpID = 0; DELETE FROM expTab", nullptr, nullptr, nullptr);
    QFile::remove(file);
}

// From the menu item to the message of the finished export: "Multipla" for the chamber of Milano (every
// declaration of the database), "Procedi" (the checks window opens, waits its 250 ms, runs the marking
// run with the writer's trial and is closed at its end), "Estrai" (the save dialog answered at once, the
// file written and flushed, the history recorded and the declarations stamped).
// The timed part of the program's side, a function of its own so that a profiler can count it alone
// (valgrind --tool=callgrind --toggle-collect=esportaDalMenu).
[[gnu::noinline]] void esportaDalMenu()
{
    frmMain->item(QStringLiteral("sme2"))->trigger();
}

void BM_ExportAsUser_Program(benchmark::State &state)
{
    avviaProgramma();
    registraProvaEsportazione();
    const QString file = archivio().exportFile();
    NomeFile nome;
    nome.path = file;
    FileDialogs::setResponder(&nome);
    sqlite3 *h = bench::rawOpen(archivio().path());
    QString esito;
    bench::ThreadUsage uso;
    for (auto _ : state) {
        state.PauseTiming();
        primaDellEsportazione(h, file);
        esito.clear();
        Dialoghi dialoghi([&esito](expForm *f) {
            f->optExp(expForm::Multipla)->setChecked(true);
            f->slt(expForm::SiglaProvincia)->Testo()->setPlainText(QStringLiteral("MI"));
            bool cancel = false;
            emit f->slt(expForm::SiglaProvincia)->Validate(cancel);
            emit f->slb(expForm::Procedi)->Click();
            if (f->slb(expForm::Estrai)->Enabled())
                emit f->slb(expForm::Estrai)->Click();
            esito = f->labStatus()->text();
            emit f->slb(expForm::ChiudiEstrazione)->Click();
        });
        state.ResumeTiming();
        uso.start();
        esportaDalMenu();
        uso.stop();
        state.PauseTiming();
        if (!dialoghi.chiusaVerifica || !esito.startsWith(QStringLiteral("Esportazione terminata.")))
            state.SkipWithError(("the export did not end: " + esito).toStdString().c_str());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    FileDialogs::setResponder(nullptr);
    uso.report(state);
    state.counters["file_bytes"] = double(QFileInfo(file).size());
    sqlite3_close(h);
}

// The peer: the marking peer with the trial's reads (PeerVerifica), then the export peer over the
// declarations it marked (ExportFairRead, one read transaction each, the file written aside), then the
// history as the export records it (a row of the history and the declarations stamped in one
// transaction, committed once the file is flushed and put in place).
// The timed part of the peer's side (a function of its own for a profiler, as esportaDalMenu): the
// marking peer with the trial's reads, the file of the declarations it marked, the history; answers
// whether everything was committed.
[[gnu::noinline]] bool esportaComePari(PeerVerifica &peer, const Rapporto &atteso, const QString &file,
                                       sqlite3 *h, sqlite3_stmt *storico, sqlite3_stmt *timbro,
                                       std::vector<qint64> &marcate, QByteArray &dichiarazione)
{
    bool ok = peer.esegui(atteso, archivio().peerReport(), true, true, marcate);
    QSaveFile out(file);
    out.open(QIODevice::WriteOnly);
    for (qint64 id : marcate) {
        dichiarazione.clear();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        peer.scrittura().dichiarazione(id, dichiarazione);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        out.write(dichiarazione);
    }
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_text(storico, 1, "2015-03-01 10:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_int(storico, 2, int(marcate.size()));
    ok = sqlite3_step(storico) == SQLITE_DONE && ok;
    sqlite3_reset(storico);
    sqlite3_bind_int64(timbro, 1, sqlite3_last_insert_rowid(h));
    ok = sqlite3_step(timbro) == SQLITE_DONE && ok;
    sqlite3_reset(timbro);
    ok = filewrite::commit(out) && ok;
    return sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

void BM_ExportAsUser_FairRead(benchmark::State &state)
{
    const Rapporto &atteso = rapporto(true);
    const QString file = archivio().peerExportFile();
    sqlite3 *h = bench::rawOpen(archivio().path());
    std::vector<qint64> marcate;
    bench::ThreadUsage uso;
    {
        PeerVerifica peer(h);
        sqlite3_stmt *storico = nullptr, *timbro = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO expTab (expData, expProv, expDic) VALUES (?, 15, ?)", -1, &storico,
                           nullptr);
        sqlite3_prepare_v2(h, "UPDATE SezAnag SET ExpID = ? WHERE (saExp = -1 OR saExp = 1)", -1, &timbro,
                           nullptr);
        QByteArray dichiarazione;
        for (auto _ : state) {
            state.PauseTiming();
            primaDellEsportazione(h, file);
            state.ResumeTiming();
            uso.start();
            const bool ok = esportaComePari(peer, atteso, file, h, storico, timbro, marcate, dichiarazione);
            uso.stop();
            if (!ok)
                state.SkipWithError("the peer's export was not completed");
        }
        sqlite3_finalize(storico);
        sqlite3_finalize(timbro);
    }
    uso.report(state);
    state.counters["file_bytes"] = double(QFileInfo(file).size());
    sqlite3_close_v2(h);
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
BENCHMARK(BM_ExportAsUser_Program)->Apply(spread);
BENCHMARK(BM_ExportAsUser_FairRead)->Apply(spread);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VekApplication app(argc, argv);
    bench::runAll(argc, argv);
    if (frmMain)
        rilasciaOggetti(false);
    return 0;
}
