#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>

#include <sys/types.h>

class QSocketNotifier;

// Keeps one copy of the program per program folder and user. The first copy locks a file (a lock of the
// system's, held on the open file as long as the copy runs, let go by the system when it dies however it
// ends) and listens on a local socket; a later copy finds the file locked, sends the running copy
// "activate" through the socket and ends. Both live in the program folder itself, under a name of the
// user's: every copy that works on that folder's settings and database looks for them there, whatever
// its environment. Only the system's lock says whether a copy holds the folder: what the file holds
// (empty, cut, another process's number, another host's name), or a folder or a link in its place, is a
// leftover and is taken over. A file in its place that is not the user's own, that the user may not
// write, or that has another name besides (a hard link to the database or the settings) is never locked
// nor written: its name is taken away, what it links to left as it is, and a new file made. The file
// names the copy that holds it (process, host), so that a copy that finds it held can say who holds
// it. The socket accepts nothing but that word, and only from a process of the same user; the running
// copy answers "front" and its screen once its window came to the front, so that a later copy knows a
// copy that is stopped or hangs (whose connections the system still queues) from one that answered.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The lock and the socket of the current user's copy in its program folder.
    explicit SingleInstance(QString programFolder, QObject *parent = nullptr);
    // The lock and the socket in `folder`, under `name`.
    SingleInstance(QString folder, QString name, QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Claim {
        Mine,      // this copy holds the lock, until the object goes
        Another,   // another live copy of this host holds it (`owner` says which process)
        Elsewhere, // a copy of another host holds it, through a shared folder (`owner` names the host)
        None,      // no lock can be made there (`lockError` says why): this copy is not the one copy
    };
    // Takes the lock of this name, at once.
    Claim claim();
    bool holdsLock() const { return m_fd >= 0; }
    // The lock file's path.
    QString lockPath() const;
    // Why the lock could not be made: the lock file's path and the cause, in Italian.
    const QString &lockError() const { return m_lockError; }
    // The copy that holds the lock, as its file names it, after `claim` answered Another or Elsewhere:
    // its process number (0 when the file does not say) and host.
    struct Owner
    {
        qint64 pid = 0;
        QString host;
    };
    const Owner &owner() const { return m_owner; }
    // The name of this host, as a lock file names it.
    static QString hostName();
    // True when another copy took the request to come to the front (without waiting for its answer).
    bool activateRunning();
    enum class Activation {
        NoCopy,      // no copy listens in the folder
        NoAnswer,    // a copy took the request but did not answer within the time (stopped, hung)
        Front,       // the copy came to the front, on this copy's screen
        OtherScreen, // the copy came to the front, on a screen other than this copy's (`answeredScreen`)
    };
    // Asks the copy that listens in the folder to come to the front, and waits up to `waitMs` for it
    // to confirm that it did.
    Activation activate(int waitMs);
    // The screen of the copy that answered `activate`: its platform and display ("xcb :1", "offscreen").
    const QString &answeredScreen() const { return m_answeredScreen; }
    // This copy's screen, as an answer names it.
    static QString screenName();
    // Starts listening; answers false when the socket could not be made.
    bool listen();

    // The name of the lock and the socket of the current user's copy, in its program folder.
    static QString nameForUser();

Q_SIGNALS:
    void activateRequested();

private:
    struct Connection
    {
        QSocketNotifier *notifier = nullptr;
        QByteArray received;
    };

    QByteArray socketPath() const;
    void acceptPending();
    void readFrom(int fd);
    void closeConnection(int fd);

    QString m_folder;
    QString m_name;
    int m_fd = -1; // the locked file, open as long as this copy holds it
    dev_t m_lockDev = 0;
    ino_t m_lockIno = 0;
    QString m_lockError;
    QString m_answeredScreen;
    Owner m_owner;
    int m_listenFd = -1;
    QSocketNotifier *m_listenNotifier = nullptr;
    // the socket file this copy made, removed when it ends unless another copy has replaced it since
    QByteArray m_boundPath;
    dev_t m_boundDev = 0;
    ino_t m_boundIno = 0;
    std::map<int, Connection> m_connections;
};
