#include "FileWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace filewrite {

namespace {

struct Cause
{
    int code;
    const char *text;
};

// The system errors a user can act on; the device keeps only the system's text of the error, so
// the cause is found by that text.
constexpr Cause kCauses[] = {
    {ENOSPC, "il disco è pieno"},
    {EDQUOT, "il disco è pieno (spazio assegnato esaurito)"},
    {EFBIG, "il file è troppo grande"},
    {EACCES, "accesso negato"},
    {EPERM, "accesso negato"},
    {EROFS, "il disco è di sola lettura"},
    {ENOENT, "la cartella non esiste"},
    {ENOTDIR, "la cartella non esiste"},
    {EISDIR, "il nome indica una cartella"},
    {ENAMETOOLONG, "il nome del file è troppo lungo"},
    {EMFILE, "troppi file aperti"},
    {ENFILE, "troppi file aperti"},
    {EIO, "errore di lettura o scrittura del disco"},
};

QString causeOf(int code)
{
    for (const Cause &c : kCauses)
        if (c.code == code)
            return QString::fromUtf8(c.text);
    return QString();
}

// The cause of a failure that Qt reports without the system's error (a file that exists but may not be
// written: "Existing file ... is not writable"; a write cut short by a disk that filled up), from what
// the file and its disk say now; empty when they say nothing.
QString causeFromTheDisk(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const bool exists = ::access(file.constData(), F_OK) == 0;
    if (::access((exists ? file : folder).constData(), W_OK) != 0) {
        const QString cause = causeOf(errno);
        if (!cause.isEmpty())
            return cause;
    }
    struct statvfs st = {};
    if (::statvfs(folder.constData(), &st) == 0 &&
        ((st.f_blocks > 0 && st.f_bavail == 0) || (st.f_files > 0 && st.f_favail == 0)))
        return causeOf(ENOSPC);
    return QString();
}

QString sentence(const QString &path, const QString &cause)
{
    return QStringLiteral("Impossibile scrivere il file '%1': %2.").arg(path, cause);
}

} // namespace

QString cause(const QFileDevice &file)
{
    if (file.error() == QFileDevice::ResourceError)
        return causeOf(ENOSPC);
    const QString system = file.errorString();
    for (const Cause &c : kCauses)
        if (system.contains(qt_error_string(c.code), Qt::CaseInsensitive))
            return QString::fromUtf8(c.text);
    const QString found = causeFromTheDisk(file.fileName());
    return found.isEmpty() ? QStringLiteral("errore di scrittura") : found;
}

QString systemCause(int code)
{
    const QString known = causeOf(code);
    return known.isEmpty() ? qt_error_string(code) : known;
}

QString errorText(const QString &path, const QFileDevice &file)
{
    return sentence(path, cause(file));
}

bool flush(QSaveFile &file, QString *error)
{
    QString failure;
    if (!file.isOpen() || file.error() != QFileDevice::NoError || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        failure = errorText(file.fileName(), file);
    } else if (::fsync(file.handle()) != 0 && errno != EINVAL) {
        // EINVAL: a file system that cannot sync; anything else lost data on the way to the disk
        const QString cause = causeOf(errno);
        failure = sentence(file.fileName(), cause.isEmpty() ? causeOf(EIO) : cause);
    }
    if (failure.isEmpty())
        return true;
    file.cancelWriting();
    file.commit(); // drops the new file, the earlier one stays
    if (error)
        *error = failure;
    return false;
}

bool commit(QSaveFile &file, QString *error)
{
    if (!flush(file, error))
        return false;
    if (file.commit())
        return true;
    if (error)
        *error = errorText(file.fileName(), file);
    return false;
}

NewFile::NewFile(QString path, QString radice) : m_path(std::move(path)), m_radice(std::move(radice)) {}

NewFile::~NewFile()
{
    cancel();
}

QString NewFile::radiceIn(const QString &cartella, const QString &segno)
{
    return QDir(cartella).filePath(QStringLiteral(".vek-") + segno);
}

bool NewFile::open(QString *cause)
{
    const QString cartella = QFileInfo(m_path).absolutePath();
    const bool propria = m_radice.isEmpty();
    int fd = -1;
    // made exclusively, as the umask gives a new file; a root of its own is drawn again while its name
    // is taken
    for (int volta = 0; volta < 100 && fd < 0; ++volta) {
        if (propria) {
            static const char cifre[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
            QString segno;
            for (int i = 0; i < 6; ++i)
                segno += QLatin1Char(cifre[QRandomGenerator::system()->bounded(int(sizeof cifre) - 1)]);
            m_radice = radiceIn(cartella, segno);
        }
        m_aside = m_radice + estensioneNuovo();
        fd = ::open(QFile::encodeName(m_aside).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || !propria))
            break;
    }
    const int errore = errno;
    m_file.setFileName(m_aside);
    if (fd < 0 || !m_file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        if (cause)
            *cause =
                fd < 0 && errore == EEXIST
                    ? QStringLiteral("il file di lavoro %1 esiste già").arg(QDir::toNativeSeparators(m_aside))
                    : systemCause(fd < 0 ? errore : EIO);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(QFile::encodeName(m_aside).constData());
        }
        if (propria)
            m_radice.clear();
        return false;
    }
    // the earlier file's permissions, as a replacement keeps them; a new file has the umask's
    struct stat st = {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(m_file.handle(), st.st_mode & 07777);
    m_made = true;
    m_flushed = false;
    m_inPlace = false;
    m_asideKept = false;
    return true;
}

void NewFile::fail(const QString &cause, QString *error)
{
    cancel();
    if (error)
        *error = sentence(QDir::toNativeSeparators(m_path), cause);
}

bool NewFile::flush(QString *error)
{
    if (m_flushed)
        return true;
    if (!m_file.isOpen() || m_file.error() != QFileDevice::NoError || !m_file.flush() ||
        m_file.error() != QFileDevice::NoError) {
        fail(filewrite::cause(m_file), error);
        return false;
    }
    // the one flush to the disk before the file goes in place
    if (::fsync(m_file.handle()) != 0 && errno != EINVAL) {
        // EINVAL: a file system that cannot sync; anything else lost data on the way to the disk
        const QString cause = causeOf(errno);
        fail(cause.isEmpty() ? causeOf(EIO) : cause, error);
        return false;
    }
    m_flushed = true;
    return true;
}

bool NewFile::commit(QString *error, bool keepAside)
{
    if (m_inPlace)
        return true;
    if (!flush(error))
        return false;
    m_file.close();
    const QByteArray aside = QFile::encodeName(m_aside);
    const QByteArray path = QFile::encodeName(m_path);
    if (keepAside && ::access(path.constData(), F_OK) != 0) {
        // a second name never replaces a file that appeared meanwhile
        if (::link(aside.constData(), path.constData()) == 0) {
            m_inPlace = true;
            m_asideKept = true;
            return true;
        }
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) {
            fail(systemCause(errno), error);
            return false;
        }
        // a disk without second names: the new file is only renamed
    }
    if (::rename(aside.constData(), path.constData()) != 0) {
        fail(systemCause(errno), error);
        return false;
    }
    m_inPlace = true;
    return true;
}

void NewFile::dropAside()
{
    if (m_asideKept)
        ::unlink(QFile::encodeName(m_aside).constData());
    m_asideKept = false;
}

void NewFile::cancel()
{
    if (m_inPlace || !m_made)
        return;
    m_file.close();
    ::unlink(QFile::encodeName(m_aside).constData());
    m_made = false;
    m_flushed = false;
}

int lockWhole(int fd)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    int r;
    do
        r = ::fcntl(fd, F_OFD_SETLK, &fl);
    while (r < 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
}

} // namespace filewrite
