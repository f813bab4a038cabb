// Opening a damaged database file: it opens or raises the program's own error; what opens can be
// listed and read.
#include "AppError.h"
#include "Connection.h"
#include "FuzzSupport.h"
#include "Recordset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzFile(fuzzBytes(data, size), ".db");
    // The path is the same on every run, so side files left by an earlier input would be taken by
    // SQLite as belonging to this one.
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    // Read-only comes first, so that it meets the input's bytes before a read-write opening can
    // change them.
    for (const auto mode : {Connection::Mode::ReadOnly, Connection::Mode::ReadWrite}) {
        try {
            Connection cnn;
            cnn.open(path, mode);
            for (const Connection::TableInfo &t : cnn.tables()) {
                if (t.type != QLatin1String("TABLE"))
                    continue;
                Recordset rs;
                // A "]" would end the bracketed name early, so a table a]b is asked for as [ab];
                // an AppError here ends the pass for this mode.
                rs.open(QStringLiteral("SELECT * FROM [%1]").arg(QString(t.name).remove(u']')), cnn);
                // Fifty rows for each table bound the time one input can take.
                for (int n = 0; !rs.eof() && n < 50; ++n, rs.moveNext())
                    for (int i = 0; i < rs.fieldCount(); ++i)
                        rs.field(i);
            }
        } catch (const AppError &) {
        }
    }
    return 0;
}
