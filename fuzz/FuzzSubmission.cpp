// A submission file: the verification answers accepted or a refusal code, and the reader, run on
// the same bytes whether they were accepted or not, stores what it can or stops with its message.
#include "AppError.h"
#include "Connection.h"
#include "FuzzSupport.h"
#include "ImportaFile.h"
#include "VerificaFile.h"

#include <QBuffer>

#include <sqlite3.h>

namespace {

// An empty database of the program's schema, made once per process.
Connection &database()
{
    static Connection *cnn = [] {
        const QString path = QDir::temp().filePath(
            QStringLiteral("vek-fuzz-%1-import.db").arg(QCoreApplication::applicationPid()));
        QFile::remove(path);
        QFile schema(QStringLiteral(VEK_SCHEMA_SQL));
        if (!schema.open(QIODevice::ReadOnly))
            abort();
        sqlite3 *db = nullptr;
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK ||
            sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            abort();
        sqlite3_exec(db, "INSERT INTO Nazioni (nazID, nazDesc) VALUES (250, 'FRANCIA')", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
        auto *c = new Connection;
        c->open(path, Connection::Mode::ReadWrite);
        // a scratch database: no waiting for the disk on every commit
        sqlite3_exec(c->handle(), "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", nullptr, nullptr,
                     nullptr);
        return c;
    }();
    return *cnn;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = fuzzBytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const submission::VerificaFile::Esito esito = submission::VerificaFile(2014).verifica(buffer);
    if (esito.accettato && (esito.codice != 0 || esito.dichiarazioni < 0))
        abort();
    Connection &cnn = database();
    buffer.seek(0);
    submission::ImportaFile lettore(cnn, 2014);
    lettore.setSalvaDitta([](const submission::Controparte &c, qint32) {
        if (c.codFisc.isNull() || c.ragSoc.isNull())
            abort();
    });
    lettore.importa(buffer);
    if (cnn.inTransaction())
        abort();
    try {
        cnn.execute(QStringLiteral("DELETE FROM SezAnag"));
    } catch (const AppError &) {
        abort();
    }
    return 0;
}
