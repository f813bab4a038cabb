#include "SingleInstance.h"

#include "ProgramFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The longest line a connection may send, newline included; anything longer is not a request.
constexpr int kMaxLine = 64;
// How long a later copy waits for the running copy to take its request.
constexpr int kActivateWaitMs = 500;

// False when the path does not fit a socket address (it is never cut short).
bool fillAddress(const QByteArray &path, sockaddr_un &addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= static_cast<int>(sizeof addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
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
int connectTo(const sockaddr_un &addr, const QDeadlineTimer &deadline)
{
    const int fd = newSocket();
    if (fd < 0)
        return -1;
    int r;
    do
        r = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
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

SingleInstance::SingleInstance(QString name, QObject *parent)
    : SingleInstance(runtimeFolder(), std::move(name), parent)
{}

SingleInstance::SingleInstance(QString folder, QString name, QObject *parent)
    : QObject(parent), m_folder(std::move(folder)), m_name(std::move(name))
{
    if (!m_folder.endsWith(u'/'))
        m_folder += u'/';
}

SingleInstance::~SingleInstance()
{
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

QString SingleInstance::nameFor(const QString &programFolder)
{
    // one copy per user and per program folder
    const QByteArray hash =
        QCryptographicHash::hash(programFolder.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("vek2015-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

QString SingleInstance::runtimeFolder()
{
    // A runtime folder that another user could write would let that user take the lock's or the
    // socket's name first.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st = {};
    if (!runtime.isEmpty() && ::stat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::getuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0) {
        QString folder = QFile::decodeName(runtime);
        return folder.endsWith(u'/') ? folder : folder + u'/';
    }
    return ProgramFolder::userFolder();
}

QByteArray SingleInstance::socketPath() const
{
    return QFile::encodeName(m_folder + m_name);
}

bool SingleInstance::claim()
{
    if (m_lock)
        return true;
    auto lock = std::make_unique<QLockFile>(m_folder + m_name + QStringLiteral(".lock"));
    // a lock is taken from its copy only when that copy has died, however long it has run
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return true;
    }
    return lock->error() != QLockFile::LockFailedError;
}

bool SingleInstance::activateRunning()
{
    sockaddr_un addr;
    if (!fillAddress(socketPath(), addr))
        return false;
    const QDeadlineTimer deadline(kActivateWaitMs);
    int fd;
    while ((fd = connectTo(addr, deadline)) < 0) {
        // a full queue means a copy is there but busy: ask again shortly
        if (errno != EAGAIN || deadline.hasExpired())
            return false;
        ::poll(nullptr, 0, 10);
    }
    if (!peerIsSameUser(fd)) {
        ::close(fd);
        return false;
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
    ::close(fd);
    return true;
}

bool SingleInstance::listen()
{
    if (m_listenFd >= 0)
        return true;
    const QByteArray path = socketPath();
    sockaddr_un addr;
    if (!fillAddress(path, addr))
        return false;
    const int fd = newSocket();
    if (fd < 0)
        return false;
    // the socket file takes this mode when it is bound: the user's own
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        ::close(fd);
        return false;
    }
    const auto bindTo = [&]() { return ::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr); };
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
            closeConnection(fd);
            if (activate)
                Q_EMIT activateRequested();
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
