/*
 * Guards a path with flock on a file beside it, and keeps a process-wide set of the paths locked
 * here. prendi locks the file and records the path; lascia, which the destructor also calls,
 * undoes both. The static methods look in the set first, because flock treats a second opening in
 * the same process like a stranger's and would report this copy's own lock as another's. The set
 * is shared by all objects, so it is touched only under its mutex.
 */
#include "BloccoFile.h"

#include "FileWrite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The paths whose lock this copy holds.
QSet<QString> &tenuti()
{
    static QSet<QString> s;
    return s;
}

QMutex &mutexTenuti()
{
    static QMutex m;
    return m;
}

} // namespace

namespace {

const QString kPrefissoBlocco = QStringLiteral(".vek-blocco-");

// Removes the lock file `nome` when nobody holds it: taken by this copy for a moment, and the name
// still leads to it.
void rimuoviFileLibero(const QByteArray &nome)
{
    // Without O_CREAT a missing file simply ends the call, and O_NOFOLLOW refuses a symbolic link.
    const int fd = ::open(nome.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat a = {};
    struct stat b = {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &a) == 0 && ::stat(nome.constData(), &b) == 0 &&
        a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        ::unlink(nome.constData());
    ::close(fd);
}

} // namespace

BloccoFile::BloccoFile(QString path) : m_path(QDir::cleanPath(path)) {}

// Only the file name is hashed, as the folder already sets paths apart. Twelve characters of
// prefix and sixteen hexadecimal digits always make 28.
QString BloccoFile::fileDi(const QString &path)
{
    const QFileInfo info(QDir::cleanPath(path));
    const QByteArray impronta =
        QCryptographicHash::hash(QFile::encodeName(info.fileName()), QCryptographicHash::Sha256).toHex();
    return QDir(info.absolutePath()).filePath(kPrefissoBlocco + QString::fromLatin1(impronta.left(16)));
}

BloccoFile::~BloccoFile()
{
    lascia();
}

BloccoFile::Esito BloccoFile::prendi(QString *causa)
{
    if (m_fd >= 0)
        return Esito::Preso;
    const QByteArray nome = QFile::encodeName(fileDi(m_path));
    for (;;) {
        const int fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (causa)
                *causa = filewrite::systemCause(errno);
            return Esito::Errore;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved at once, because close may change errno.
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK)
                return Esito::Occupato;
            if (causa)
                *causa = filewrite::systemCause(e);
            return Esito::Errore;
        }
        // the holder before may have removed the file between its opening here and the lock: the
        // lock is on the file the name leads to now, or it is taken again
        struct stat a = {};
        struct stat b = {};
        // Otherwise two copies could both hold the lock: one on the removed file, one on a new
        // file of the same name.
        if (::fstat(fd, &a) == 0 && ::stat(nome.constData(), &b) == 0 && a.st_dev == b.st_dev &&
            a.st_ino == b.st_ino) {
            m_fd = fd;
            const QMutexLocker guard(&mutexTenuti());
            tenuti().insert(m_path);
            return Esito::Preso;
        }
        ::close(fd);
    }
}

// The name is removed while the lock is still held. After closing, another copy could already have
// locked the file, and its name would be the one removed.
void BloccoFile::lascia()
{
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(fileDi(m_path)).constData());
    ::close(m_fd);
    m_fd = -1;
    const QMutexLocker guard(&mutexTenuti());
    tenuti().remove(m_path);
}

bool BloccoFile::occupato(const QString &path)
{
    {
        const QMutexLocker guard(&mutexTenuti());
        if (tenuti().contains(QDir::cleanPath(path)))
            return false;
    }
    // Opened without O_CREAT, so asking leaves no file behind. The shared lock lets several copies
    // ask at once without taking each other for a holder.
    const int fd = ::open(QFile::encodeName(fileDi(path)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool tenuto = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return tenuto;
}

void BloccoFile::rimuoviSeLibero(const QString &path)
{
    {
        const QMutexLocker guard(&mutexTenuti());
        if (tenuti().contains(QDir::cleanPath(path)))
            return;
    }
    rimuoviFileLibero(QFile::encodeName(fileDi(path)));
}

void BloccoFile::rimuoviLiberi(const QString &cartella)
{
    QSet<QString> propri; // the lock files this copy holds
    {
        const QMutexLocker guard(&mutexTenuti());
        for (const QString &p : std::as_const(tenuti()))
            propri.insert(fileDi(p));
    }
    const QDir dir(cartella);
    // The names begin with a dot, so they are listed only with QDir::Hidden.
    for (const QString &nome :
         dir.entryList({kPrefissoBlocco + u'*'}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString file = QDir::cleanPath(dir.absoluteFilePath(nome));
        if (!propri.contains(file))
            rimuoviFileLibero(QFile::encodeName(file));
    }
}
