#include "SingleInstance.h"

#include "FileWrite.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The longest line a connection may send, newline included; anything longer is not a request.
constexpr int kMaxLine = 64;
// How long a later copy waits for the running copy to take its request.
constexpr int kActivateWaitMs = 500;

// The address of the socket file `name` in `folder`. A path longer than a socket address holds (107
// bytes) is reached through a descriptor of the folder ("/proc/self/fd/<n>/<name>"), open as long as the
// object lives; `ok` is false when not even that fits. A path is never cut short.
class SocketAddress
{
public:
    SocketAddress(const QByteArray &folder, const QByteArray &name)
    {
        std::memset(&m_addr, 0, sizeof m_addr);
        m_addr.sun_family = AF_UNIX;
        if (name.isEmpty() || name.contains('/'))
            return;
        QByteArray path = folder + name;
        if (!fits(path)) {
            m_folderFd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (m_folderFd < 0)
                return;
            path = "/proc/self/fd/" + QByteArray::number(m_folderFd) + '/' + name;
            if (!fits(path))
                return;
        }
        std::memcpy(m_addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
        m_ok = true;
    }
    ~SocketAddress()
    {
        if (m_folderFd >= 0)
            ::close(m_folderFd);
    }
    SocketAddress(const SocketAddress &) = delete;
    SocketAddress &operator=(const SocketAddress &) = delete;

    bool ok() const { return m_ok; }
    const sockaddr *data() const { return reinterpret_cast<const sockaddr *>(&m_addr); }

private:
    static bool fits(const QByteArray &path)
    {
        return path.size() < static_cast<int>(sizeof(sockaddr_un::sun_path));
    }

    sockaddr_un m_addr;
    int m_folderFd = -1;
    bool m_ok = false;
};

// Why no lock file can be made in `folder` (or at `lockPath` in it), as the user reads it.
QString lockCause(const QString &folder, const QString &lockPath)
{
    const QByteArray dir = QFile::encodeName(folder);
    struct stat st = {};
    if (::stat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QStringLiteral("la cartella non esiste");
    const QByteArray file = QFile::encodeName(lockPath);
    const bool exists = ::access(file.constData(), F_OK) == 0;
    if (::access(exists ? file.constData() : dir.constData(), exists ? R_OK | W_OK : W_OK | X_OK) != 0)
        return filewrite::systemCause(errno);
    struct statvfs vfs = {};
    if (::statvfs(dir.constData(), &vfs) == 0 && vfs.f_blocks > 0 && vfs.f_bavail == 0)
        return filewrite::systemCause(ENOSPC);
    return QStringLiteral("errore di scrittura");
}

// What a lock file says of the copy that holds it: its process number on the first line, its host on
// the second. Whatever else it holds says nothing.
SingleInstance::Owner ownerIn(int fd)
{
    SingleInstance::Owner owner;
    char buffer[512];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
        return owner;
    const QList<QByteArray> lines = QByteArray(buffer, int(n)).split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    if (ok && pid > 0)
        owner.pid = pid;
    if (lines.size() > 1) {
        const QByteArray host = lines.at(1).trimmed();
        // a host's name is a short line of letters, digits, points and dashes: anything else is no name
        const bool name =
            !host.isEmpty() && host.size() <= 255 && std::all_of(host.cbegin(), host.cend(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
            });
        if (name)
            owner.host = QString::fromLatin1(host);
    }
    return owner;
}

// Removes what stands in a lock file's place without being a file (a folder, a link, a pipe): it holds
// no lock. False, with the cause, when it cannot go (a folder that is not empty).
bool removeLeftover(const QByteArray &path, QString *cause)
{
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) {
        if (::rmdir(path.constData()) == 0 || errno == ENOENT)
            return true;
        *cause = errno == ENOTEMPTY || errno == EEXIST
                     ? QStringLiteral("al suo posto c'è una cartella che contiene dei file")
                     : QStringLiteral("al suo posto c'è una cartella che non è possibile eliminare (") +
                           filewrite::systemCause(errno) + u')';
        return false;
    }
    if (::unlink(path.constData()) == 0 || errno == ENOENT)
        return true;
    *cause = filewrite::systemCause(errno);
    return false;
}

// Whether `path` names a file (not a folder, a link, a pipe).
bool isRegularFile(const QByteArray &path)
{
    struct stat st = {};
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether a process holds a lock on the file open at `fd` (read or written: only asked, nothing taken).
bool lockHeld(int fd)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    int r;
    do
        r = ::fcntl(fd, F_OFD_GETLK, &fl);
    while (r < 0 && errno == EINTR);
    return r == 0 && fl.l_type != F_UNLCK;
}

bool sameFile(const QByteArray &path, dev_t dev, ino_t ino)
{
    struct stat st = {};
    return ::stat(path.constData(), &st) == 0 && st.st_dev == dev && st.st_ino == ino;
}

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Only a process of this same user counts as another copy or may ask this one for anything.
bool peerIsSameUser(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
           cred.uid == ::getuid();
}

// Waits until the descriptor is ready for the events or the deadline passes.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, static_cast<int>(deadline.remainingTime()));
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

// A connected, non-blocking socket, or -1 with errno telling why not (ECONNREFUSED: nobody listens
// on the file; EAGAIN: the listener's queue is full).
int connectTo(const SocketAddress &addr, const QDeadlineTimer &deadline)
{
    const int fd = newSocket();
    if (fd < 0)
        return -1;
    int r;
    do
        r = ::connect(fd, addr.data(), sizeof(sockaddr_un));
    while (r < 0 && errno == EINTR);
    if (r < 0 && errno == EINPROGRESS) {
        int err = ETIMEDOUT;
        socklen_t len = sizeof err;
        if (waitFor(fd, POLLOUT, deadline))
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        r = err == 0 ? 0 : -1;
        errno = err;
    }
    if (r < 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

} // namespace

SingleInstance::SingleInstance(QString programFolder, QObject *parent)
    : SingleInstance(std::move(programFolder), nameForUser(), parent)
{}

SingleInstance::SingleInstance(QString folder, QString name, QObject *parent)
    : QObject(parent), m_folder(std::move(folder)), m_name(std::move(name))
{
    if (!m_folder.endsWith(u'/'))
        m_folder += u'/';
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0) {
        // the file goes while still locked, so that no copy takes the lock of a file that has no name;
        // one that opened it before is told by its name that it is gone, and makes a new one
        const QByteArray path = QFile::encodeName(lockPath());
        if (sameFile(path, m_lockDev, m_lockIno))
            ::unlink(path.constData());
        ::close(m_fd);
        m_fd = -1;
    }
    for (auto &[fd, connection] : m_connections) {
        delete connection.notifier;
        ::close(fd);
    }
    m_connections.clear();
    if (m_listenFd < 0)
        return;
    delete m_listenNotifier;
    ::close(m_listenFd);
    struct stat st = {};
    if (::stat(m_boundPath.constData(), &st) == 0 && st.st_dev == m_boundDev && st.st_ino == m_boundIno)
        ::unlink(m_boundPath.constData());
}

QString SingleInstance::nameForUser()
{
    // one copy per user in a program folder that several users may write
    return QStringLiteral(".vek2015-%1").arg(::getuid());
}

QByteArray SingleInstance::socketPath() const
{
    return QFile::encodeName(m_folder + m_name);
}

QString SingleInstance::lockPath() const
{
    return m_folder + m_name + QStringLiteral(".lock");
}

QString SingleInstance::hostName()
{
    return QSysInfo::machineHostName();
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_fd >= 0)
        return Claim::Mine;
    const QString path = lockPath();
    const QByteArray file = QFile::encodeName(path);
    const auto refuse = [&](const QString &cause) {
        m_lockError = QDir::toNativeSeparators(path) + QStringLiteral(": ") + cause;
        return Claim::None;
    };
    // A few rounds: a copy ending removes its file, and what stood in the file's place goes first.
    for (int round = 0; round < 8; ++round) {
        // A file made now is this copy's own; one found there is opened without being changed (no
        // truncation), and written only once it is known to be a lock file of this user's alone.
        bool nuovo = true;
        int fd =
            ::open(file.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            nuovo = false;
            fd = ::open(file.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            // one this user may not write is still read, to learn whether a copy holds it
            if (fd < 0 && errno == EACCES)
                fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        }
        if (fd < 0) {
            const int err = errno;
            if (err == ENOENT && !nuovo)
                continue; // gone in between: made anew in the next round
            QString cause;
            if (err == EACCES && isRegularFile(file)) {
                // a file the user may neither write nor read: nothing of it is used, it is replaced
                if (!removeLeftover(file, &cause))
                    return refuse(QStringLiteral("al suo posto c'è un file che non appartiene al programma "
                                                 "e che non è possibile eliminare (") +
                                  cause + u')');
                continue;
            }
            if (err != EISDIR && err != ELOOP && err != ENXIO)
                return refuse(lockCause(m_folder, path));
            if (!removeLeftover(file, &cause))
                return refuse(cause);
            continue;
        }
        struct stat st = {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            QString cause;
            if (!removeLeftover(file, &cause))
                return refuse(cause);
            continue;
        }
        // A file with another name besides this one (a hard link to the database, to the settings),
        // not the user's own, or one the user may not write, is no lock of this program's: it is never
        // locked nor written, only its name is taken away (what it links to stays as it is) and a new
        // file made. One not the user's own that a live process holds is that process's lock.
        if (!nuovo && (st.st_nlink != 1 || st.st_uid != ::geteuid() || (st.st_mode & S_IWUSR) == 0 ||
                       (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDWR)) {
            if (st.st_nlink == 1 && lockHeld(fd)) {
                m_owner = ownerIn(fd);
                ::close(fd);
                m_lockError.clear();
                return !m_owner.host.isEmpty() && m_owner.host != hostName() ? Claim::Elsewhere
                                                                             : Claim::Another;
            }
            ::close(fd);
            QString cause;
            if (!removeLeftover(file, &cause))
                return refuse(QStringLiteral("al suo posto c'è un file che non appartiene al programma e che "
                                             "non è possibile eliminare (") +
                              cause + u')');
            continue;
        }
        const int err = filewrite::lockWhole(fd);
        if (err == EAGAIN || err == EACCES) {
            m_owner = ownerIn(fd);
            ::close(fd);
            m_lockError.clear();
            return !m_owner.host.isEmpty() && m_owner.host != hostName() ? Claim::Elsewhere : Claim::Another;
        }
        if (err != 0) {
            ::close(fd);
            return refuse(QStringLiteral("il disco della cartella non permette di riservare i file (") +
                          filewrite::systemCause(err) + u')');
        }
        // the file that was locked must still be the one of that name: a copy that ended in between
        // removed it, and the next round makes a new one
        if (!sameFile(file, st.st_dev, st.st_ino)) {
            ::close(fd);
            continue;
        }
        // whatever the file held was left by a copy that holds it no more: it now names this one
        const QByteArray owner =
            QByteArray::number(qint64(::getpid())) + '\n' + hostName().toLatin1() + "\nVek2015\n";
        if (::ftruncate(fd, 0) != 0 ||
            ::pwrite(fd, owner.constData(), size_t(owner.size()), 0) != owner.size()) {
            // the lock holds all the same: only what a later copy can say of this one is missing
        }
        m_fd = fd;
        m_lockDev = st.st_dev;
        m_lockIno = st.st_ino;
        m_lockError.clear();
        m_owner = Owner();
        return Claim::Mine;
    }
    return refuse(QStringLiteral("il file cambia di continuo"));
}

bool SingleInstance::activateRunning()
{
    return activate(0) != Activation::NoCopy;
}

SingleInstance::Activation SingleInstance::activate(int waitMs)
{
    m_answeredScreen.clear();
    const SocketAddress addr(QFile::encodeName(m_folder), QFile::encodeName(m_name));
    if (!addr.ok())
        return Activation::NoCopy;
    const QDeadlineTimer deadline(kActivateWaitMs);
    int fd;
    while ((fd = connectTo(addr, deadline)) < 0) {
        // a full queue means a copy is there but busy: ask again shortly
        if (errno != EAGAIN || deadline.hasExpired())
            return Activation::NoCopy;
        ::poll(nullptr, 0, 10);
    }
    if (!peerIsSameUser(fd)) {
        ::close(fd);
        return Activation::NoCopy;
    }
    static const char request[] = "activate\n";
    size_t sent = 0;
    while (sent < sizeof request - 1) {
        const ssize_t n = ::send(fd, request + sent, sizeof request - 1 - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, deadline))
            continue;
        else
            break;
    }
    // A copy that is stopped, or hangs, still has its connections queued by the system: only its
    // answer, sent once its window came to the front, tells that it runs.
    QByteArray answer;
    const QDeadlineTimer answerDeadline(waitMs);
    while (waitMs > 0 && !answer.contains('\n') && answer.size() < kMaxLine &&
           waitFor(fd, POLLIN, answerDeadline)) {
        char buffer[kMaxLine];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<int>(n));
    }
    ::close(fd);
    const int end = answer.indexOf('\n');
    if (end < 0 || !answer.startsWith("front"))
        return Activation::NoAnswer;
    m_answeredScreen = QString::fromUtf8(answer.mid(5, end - 5).trimmed());
    return m_answeredScreen == screenName() ? Activation::Front : Activation::OtherScreen;
}

QString SingleInstance::screenName()
{
    const QString platform = QGuiApplication::platformName();
    QString display;
    if (platform == QLatin1String("xcb")) {
        display = qEnvironmentVariable("DISPLAY");
        // ":0" and ":0.0" are one display
        const int punto = display.lastIndexOf(u'.');
        if (punto > display.lastIndexOf(u':') && display.lastIndexOf(u':') >= 0)
            display.truncate(punto);
    } else if (platform.startsWith(QLatin1String("wayland"))) {
        display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    }
    return display.isEmpty() ? platform : platform + u' ' + display;
}

bool SingleInstance::listen()
{
    if (m_listenFd >= 0)
        return true;
    const QByteArray path = socketPath();
    const SocketAddress addr(QFile::encodeName(m_folder), QFile::encodeName(m_name));
    if (!addr.ok())
        return false;
    const int fd = newSocket();
    if (fd < 0)
        return false;
    // the socket file takes this mode when it is bound: the user's own
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        ::close(fd);
        return false;
    }
    const auto bindTo = [&]() { return ::bind(fd, addr.data(), sizeof(sockaddr_un)); };
    if (bindTo() != 0) {
        bool retry = false;
        if (errno == EADDRINUSE) {
            // A socket left behind by a copy that did not end cleanly refuses connections and is
            // removed; one that answers belongs to a live copy and stays.
            const int probe = connectTo(addr, QDeadlineTimer(0));
            if (probe >= 0)
                ::close(probe);
            else if (errno == ECONNREFUSED)
                retry = ::unlink(path.constData()) == 0 || errno == ENOENT;
            else if (errno == ENOENT)
                retry = true;
        }
        if (!retry || bindTo() != 0) {
            ::close(fd);
            return false;
        }
    }
    struct stat st = {};
    if (::listen(fd, SOMAXCONN) != 0 || ::stat(path.constData(), &st) != 0) {
        ::unlink(path.constData());
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_boundPath = path;
    m_boundDev = st.st_dev;
    m_boundIno = st.st_ino;
    m_listenNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &SingleInstance::acceptPending);
    return true;
}

void SingleInstance::acceptPending()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (!peerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        m_connections[fd] = Connection{notifier, {}};
        connect(notifier, &QSocketNotifier::activated, this, [this, fd]() { readFrom(fd); });
    }
}

// Reads what has arrived without waiting for more; the connection ends at its first line, at a
// line too long, or when the peer closes.
void SingleInstance::readFrom(int fd)
{
    const auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    QByteArray &received = it->second.received;
    char buffer[kMaxLine];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, static_cast<size_t>(kMaxLine - received.size()), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            closeConnection(fd);
            return;
        }
        received.append(buffer, static_cast<int>(n));
        const int end = received.indexOf('\n');
        if (end >= 0) {
            const bool activate = received.left(end).trimmed() == "activate";
            // the connection leaves the list, its descriptor kept open for the answer
            it->second.notifier->setEnabled(false);
            it->second.notifier->deleteLater();
            m_connections.erase(it);
            if (activate) {
                Q_EMIT activateRequested();
                // the window came to the front: the later copy is told so, and on which screen
                const QByteArray answer = "front " + screenName().toUtf8() + '\n';
                if (::send(fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
                    // the later copy went without waiting for the answer
                }
            }
            ::close(fd);
            return;
        }
        if (received.size() >= kMaxLine) {
            closeConnection(fd);
            return;
        }
    }
}

void SingleInstance::closeConnection(int fd)
{
    const auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    // called from the notifier's own signal: it goes once control is back in the event loop
    it->second.notifier->setEnabled(false);
    it->second.notifier->deleteLater();
    ::close(fd);
    m_connections.erase(it);
}
