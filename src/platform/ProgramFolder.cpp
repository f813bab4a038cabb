#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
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

// True when the folder's group may be written by the user alone: the user's private group (named as
// the user, with nobody else in it), which a umask of 002 leaves writable.
bool privateGroup(gid_t gid)
{
    const passwd *pw = ::getpwuid(::getuid());
    if (!pw || pw->pw_gid != gid)
        return false;
    const QByteArray user(pw->pw_name);
    const group *gr = ::getgrgid(gid);
    if (!gr || user != gr->gr_name)
        return false;
    for (char **m = gr->gr_mem; m && *m; ++m)
        if (user != *m)
            return false;
    return true;
}

QString ownerName(uid_t uid)
{
    const passwd *pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

// Why the folder entry `path` (the folder itself when `own`, else a folder above it) is not safe;
// empty when it is. `st` is what lstat or stat said of it.
QString unsafe(const QString &path, const struct stat &st, bool own)
{
    const QString where = QDir::toNativeSeparators(path);
    const uid_t uid = ::getuid();
    if (S_ISLNK(st.st_mode)) {
        // a link is judged by what it points to; it must be of the user or the administrator
        if (st.st_uid != uid && st.st_uid != 0)
            return QStringLiteral("il collegamento %1 appartiene a un altro utente (%2)")
                .arg(where, ownerName(st.st_uid));
        return QString();
    }
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 non è una cartella").arg(where);
    if (st.st_uid != uid && (own || st.st_uid != 0))
        return QStringLiteral("la cartella %1 appartiene a un altro utente (%2)")
            .arg(where, ownerName(st.st_uid));
    const bool sticky = !own && (st.st_mode & S_ISVTX);
    const bool others = (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !privateGroup(st.st_gid));
    if (others && !sticky)
        return QStringLiteral("la cartella %1 è scrivibile da altri utenti").arg(where);
    return QString();
}

// The chain from `dir` up to the root, each entry by lstat (links included) when `asWritten`, else by
// stat; empty when every entry there is safe. Entries not there yet are skipped: the program makes
// them, as the user's.
QString unsafeChain(const QString &dir, bool asWritten)
{
    QString path = QDir::cleanPath(dir);
    bool own = true;
    for (;;) {
        struct stat st = {};
        const QByteArray p = QFile::encodeName(path);
        const int r = asWritten ? ::lstat(p.constData(), &st) : ::stat(p.constData(), &st);
        if (r == 0) {
            const QString why = unsafe(path, st, own);
            if (!why.isEmpty())
                return why;
        } else if (errno != ENOENT) {
            return QStringLiteral("la cartella %1 non è accessibile (%2)")
                .arg(QDir::toNativeSeparators(path), causa(errno));
        }
        own = false;
        if (path == QLatin1String("/") || path.isEmpty())
            return QString();
        const int slash = path.lastIndexOf(u'/');
        path = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    }
}

} // namespace

QString ProgramFolder::refusal(const QString &dir)
{
    const QString absolute = QDir::cleanPath(QDir(dir).absolutePath());
    // the chain as written (where a link may be swapped by whoever can write its folder), then the
    // folders a link leads to
    QString why = unsafeChain(absolute, true);
    if (!why.isEmpty())
        return why;
    QString existing = absolute;
    QString rest;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        const int slash = existing.lastIndexOf(u'/');
        rest = existing.mid(slash) + rest;
        existing = slash <= 0 ? QStringLiteral("/") : existing.left(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    const QString real = canonical.isEmpty() ? QString() : QDir::cleanPath(canonical + rest);
    return real.isEmpty() || real == absolute ? QString() : unsafeChain(real, false);
}

bool ProgramFolder::makePrivateFolder(const QString &dir)
{
    if (QFileInfo(dir).isDir())
        return true;
    QDir().mkpath(QFileInfo(QDir::cleanPath(dir)).path());
    return QDir().mkdir(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           QFileInfo(dir).isDir();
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
    // a folder that cannot be made shows at the first file written there; one refused, at start-up
    if (refusal(userDir).isEmpty())
        makePrivateFolder(userDir);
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
