#pragma once

#include "Connection.h"

#include <QString>

// Drops one table from a copy of a fixture database, making a file of another kind; answers the
// path.
inline QString withoutTable(const QString &path, const QString &table)
{
    Connection cnn;
    cnn.open(path, Connection::Mode::ReadWrite);
    cnn.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    cnn.execute(QStringLiteral("DROP TABLE ") + table);
    return path;
}
