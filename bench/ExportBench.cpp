// The export of 1,000 declarations (two waste cards with RT, DR, RE and MG modules, an intermediation
// card with two modules, secondary materials) into a submission file, against a plain SQL read of the
// same rows with the same queries in the same run.
#include "Connection.h"
#include "expClass.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int kDeclarations = 1000;

struct Archive
{
    QTemporaryDir dir;
    QString path;
    QList<qint32> ids;

    Archive()
    {
        path = dir.filePath(QStringLiteral("bench.db"));
        QFile::copy(QStringLiteral(VEK_FIXTURE_DB_DIR "/registered.db"), path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        Connection cnn;
        cnn.open(path, Connection::Mode::ReadWrite);
        cnn.beginTrans();
        for (int i = 0; i < kDeclarations; ++i) {
            cnn.execute(
                QStringLiteral("INSERT INTO SezAnag (codFisc, ragSoc, attIstat, REA, Addetti, prvIstat, "
                               "comIstat, via, civico, cap, saCognome, saNome, saDataComp, Mesi, msQta08, "
                               "msUmi08) VALUES (?, ?, '381100', 123456, 12, 15, 146, 'VIA ROMA', '1', "
                               "'20100', 'ROSSI', 'MARIO', '2015-02-05 00:00:00', 12, 15.5, 2)"),
                {Value(QStringLiteral("%1").arg(i, 11, 10, QChar(u'0'))),
                 Value(QStringLiteral("DITTA NUMERO %1 S.R.L.").arg(i))});
            const qint32 saID = lastId(cnn);
            ids << saID;
            for (const char *code : {"150101", "170405"}) {
                cnn.execute(
                    QStringLiteral("INSERT INTO SezRif (saID, rifCod, sfSolidoNP, qtaProd, umiProd, qtaCons, "
                                   "umiCons) VALUES (?, ?, -1, 1234.5, 1, 1000, 1)"),
                    {Value(saID), Value(QString::fromLatin1(code))});
                const qint32 rif = lastId(cnn);
                cnn.execute(QStringLiteral(
                                "INSERT INTO ModRif (rifID, tipoMod, Privati, codFisc, ragSoc, prvIstat, "
                                "comIstat, via, civico, cap, qtaMod, umiMod) VALUES "
                                "(?1, 1, 0, '01234567897', 'VERDI SPA', 58, 91, 'VIA APPIA', '12', "
                                "'00100', 500, 1), "
                                "(?1, 2, 0, '01234567897', 'VERDI SPA', 58, 91, 'VIA APPIA', '12', "
                                "'00100', 1000, 1), (?1, 5, 2, NULL, NULL, 15, 2, NULL, NULL, NULL, 5, 2)"),
                            {Value(rif)});
                cnn.execute(
                    QStringLiteral("INSERT INTO ModRif (rifID, tipoMod, Privati, qtaMod, umiMod, qtaDep, "
                                   "discDep) VALUES (?, 4, 3, 2, 2, 10, 7)"),
                    {Value(rif)});
                const qint32 mg = lastId(cnn);
                cnn.execute(
                    QStringLiteral("INSERT INTO RecRif (mrID, Posizione, Codice, qta, Umi) VALUES "
                                   "(?1, 1, 'R13', 5, 2), (?1, 1, 'R3', 1.5, 2), (?1, 2, 'D15', 3, 2)"),
                    {Value(mg)});
            }
            cnn.execute(QStringLiteral(
                            "INSERT INTO SezInt (saID, rifCod, intQta, intUmi) VALUES (?, '170405', 3, 2)"),
                        {Value(saID)});
            const qint32 intID = lastId(cnn);
            cnn.execute(QStringLiteral(
                            "INSERT INTO ModInt (intID, tipoMod, codFisc, ragSoc, prvIstat, comIstat, via, "
                            "civico, qtaMod, umiMod) VALUES (?1, 1, 'IT03', 'RACCOLTA SRL', 15, 2, "
                            "'VIA PO', '1', 1.5, 2), (?1, 2, 'DE123', 'SCHROTT GMBH', 0, 0, "
                            "'HAUPTSTRASSE', '9', 1.5, 2)"),
                        {Value(intID)});
        }
        cnn.commitTrans();
    }

    static qint32 lastId(Connection &cnn) { return qint32(sqlite3_last_insert_rowid(cnn.handle())); }
};

Archive &archive()
{
    static Archive a;
    return a;
}

void BM_ExportDeclarations(benchmark::State &state)
{
    Archive &a = archive();
    Connection cnn;
    cnn.open(a.path, Connection::Mode::ReadWrite);
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        expClass exp(cnn, 2014);
        if (!exp.startExport(&buffer))
            state.SkipWithError(exp.lastError().toStdString().c_str());
        for (qint32 id : a.ids)
            exp.addDichiarazione(id);
        exp.endExport(false);
        bytes = buffer.size();
    }
    state.counters["bytes"] = double(bytes);
}

// The same rows read with the same statements, every column of every row fetched, nothing written.
void BM_PlainSqlRead(benchmark::State &state)
{
    Archive &a = archive();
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
    qint64 cells = 0;
    // steps the statement for one key; answers the first column of each row
    auto read = [&cells](sqlite3_stmt *s, qint64 key) {
        QList<qint64> keys;
        sqlite3_bind_int64(s, 1, key);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int n = sqlite3_column_count(s);
            for (int c = 0; c < n; ++c)
                if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                    cells += sqlite3_column_bytes(s, c);
                else
                    cells += sqlite3_column_int64(s, c);
            keys << sqlite3_column_int64(s, 0);
        }
        sqlite3_reset(s);
        return keys;
    };
    for (auto _ : state) {
        for (qint32 id : a.ids) {
            read(sa, id);
            for (qint64 card : read(rif, id)) {
                read(mod, card);
                read(re, card);
                read(mg, card);
            }
            for (qint64 card : read(in, id))
                read(mi, card);
        }
        benchmark::DoNotOptimize(cells);
    }
    for (sqlite3_stmt *s : {sa, rif, mod, re, mg, in, mi})
        sqlite3_finalize(s);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_ExportDeclarations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSqlRead)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
