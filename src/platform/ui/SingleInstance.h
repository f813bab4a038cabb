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
// Both live in the user's runtime folder, which nobody else may write. The socket accepts nothing but
// that word, and only from a process of the same user.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The lock and the socket in the user's runtime folder.
    explicit SingleInstance(QString name, QObject *parent = nullptr);
    // The lock and the socket in `folder`.
    SingleInstance(QString folder, QString name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock of this name, at once: true when this copy holds it (until the object goes), or
    // when no lock can be made there at all (a folder that cannot be written: `holdsLock` tells);
    // false while another live copy holds it.
    bool claim();
    bool holdsLock() const { return m_lock != nullptr; }
    // True when another copy answered: it has been told to come to the front.
    bool activateRunning();
    // Starts listening; answers false when the socket could not be made.
    bool listen();

    // The socket name of the copy that runs from a program folder, for the current user.
    static QString nameFor(const QString &programFolder);
    // The user's runtime folder: XDG_RUNTIME_DIR when it is a folder of the user's alone, else the
    // program's per-user folder. Ends in "/".
    static QString runtimeFolder();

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
    int m_listenFd = -1;
    QSocketNotifier *m_listenNotifier = nullptr;
    // the socket file this copy made, removed when it ends unless another copy has replaced it since
    QByteArray m_boundPath;
    dev_t m_boundDev = 0;
    ino_t m_boundIno = 0;
    std::map<int, Connection> m_connections;
};
