#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

QString withSlash(QString p)
{
    if (!p.endsWith(u'/'))
        p += u'/';
    return p;
}

bool writable(const QString &dir)
{
    return ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
}

// The cause of the last failed file operation, as the user reads it.
QString causa(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("disco pieno");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("accesso negato");
    default:
        return QString::fromLocal8Bit(std::strerror(err));
    }
}

} // namespace

bool ProgramFolder::makePrivateFolder(const QString &dir)
{
    if (QFileInfo(dir).isDir())
        return true;
    QDir().mkpath(QFileInfo(QDir::cleanPath(dir)).path());
    return QDir().mkdir(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           QFileInfo(dir).isDir();
}

QString ProgramFolder::userFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    makePrivateFolder(dir);
    return withSlash(dir);
}

QString ProgramFolder::installedDataFolder(const QString &exeDir)
{
    return withSlash(QDir::cleanPath(withSlash(exeDir) + QStringLiteral(VEK_DATA_FROM_BIN)));
}

bool ProgramFolder::isInstalled(const QString &exeDir)
{
    return QFileInfo(installedDataFolder(exeDir)).isDir();
}

QString ProgramFolder::resolve(const QString &exeDir, const QString &userDir)
{
    if (writable(exeDir) && !isInstalled(exeDir))
        return withSlash(exeDir);
    makePrivateFolder(userDir); // a folder that cannot be made shows at the first file written there
    return withSlash(userDir);
}

QString ProgramFolder::executableFolder()
{
    return resolve(QCoreApplication::applicationDirPath(),
                   QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString ProgramFolder::copyDelivered(const QString &exeDir, const QString &folder, const QString &fileName)
{
    const QString target = withSlash(folder) + fileName;
    const QString source = installedDataFolder(exeDir) + fileName;
    if (QFileInfo::exists(target) || !QFileInfo::exists(source))
        return QString();
    const QString where = QDir::toNativeSeparators(target);
    if (!makePrivateFolder(folder))
        return QStringLiteral("Impossibile creare la cartella %1: %2")
            .arg(QDir::toNativeSeparators(folder), causa(EACCES));
    // Copied aside, then put in place only when complete, and never over a file that appeared
    // meanwhile (another copy of the program starting at the same time).
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    QFile in(source);
    QFile out(part);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Impossibile leggere il file %1: %2")
            .arg(QDir::toNativeSeparators(source), in.errorString());
    if (!out.open(QIODevice::WriteOnly)) {
        const int err = errno;
        return QStringLiteral("Impossibile creare il file %1: %2").arg(where, causa(err));
    }
    QString error;
    while (!in.atEnd() && error.isEmpty()) {
        const QByteArray block = in.read(1 << 20);
        errno = 0;
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            error = in.errorString();
        else if (out.write(block) != block.size())
            error = causa(errno ? errno : ENOSPC);
    }
    errno = 0;
    if (error.isEmpty() && (!out.flush() || ::fsync(out.handle()) != 0))
        error = causa(errno ? errno : ENOSPC);
    out.close();
    // The copy keeps the mode the user's umask gave it when it was made, whatever the installed file's:
    // the user may write it, and nobody else gets more than the umask allows.
    if (error.isEmpty()) {
        // a rename that never replaces an existing file
        QFile copia(part);
        if (!copia.rename(target) && !QFileInfo::exists(target))
            error = copia.errorString();
    }
    QFile::remove(part);
    if (!error.isEmpty())
        return QStringLiteral("Impossibile copiare il database fornito con il programma in %1: %2")
            .arg(where, error);
    return QString();
}
