#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Paths of the fixtures built or kept for the tests.
inline QString fixtureDb(const QString &name)
{
    return QStringLiteral(VEK_FIXTURE_DB_DIR "/") + name + QStringLiteral(".db");
}

inline QString fixtureFile(const QString &relative)
{
    return QStringLiteral(VEK_FIXTURE_SRC_DIR "/") + relative;
}

// Copies a fixture database into a temporary folder, so a test may change it freely.
inline QString copyFixtureDb(const QTemporaryDir &dir, const QString &name, const QString &as = QString())
{
    const QString target = dir.filePath(as.isEmpty() ? name + QStringLiteral(".db") : as);
    QFile::remove(target);
    QFile::copy(fixtureDb(name), target);
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
}
