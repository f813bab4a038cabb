#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

#include <sys/types.h>

class QLockFile;
class QSocketNotifier;

// Keeps one copy of the program per program folder and user. The first copy takes a lock file, which
// it holds as long as it runs (the system lets a dead copy's lock go), and listens on a local socket;
// a later copy finds the lock taken, sends the running copy "activate" through the socket and ends.
// Both live in the program folder itself, under a name of the user's: every copy that works on that
// folder's settings and database looks for them there, whatever its environment. The socket accepts
// nothing but that word, and only from a process of the same user.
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
        Mine,    // this copy holds the lock, until the object goes
        Another, // another live copy holds it
        None,    // no lock can be made there (`lockError` says why): this copy is not the one copy
    };
    // Takes the lock of this name, at once.
    Claim claim();
    bool holdsLock() const { return m_lock != nullptr; }
    // Why the lock could not be made: the lock file's path and the cause, in Italian.
    const QString &lockError() const { return m_lockError; }
    // True when another copy answered: it has been told to come to the front.
    bool activateRunning();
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
    std::unique_ptr<QLockFile> m_lock;
    QString m_lockError;
    int m_listenFd = -1;
    QSocketNotifier *m_listenNotifier = nullptr;
    // the socket file this copy made, removed when it ends unless another copy has replaced it since
    QByteArray m_boundPath;
    dev_t m_boundDev = 0;
    ino_t m_boundIno = 0;
    std::map<int, Connection> m_connections;
};
