#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>

#include <sys/types.h>

class QSocketNotifier;

// Keeps one copy of the program per user. The first copy listens on a local socket of the user's
// own; a later copy sends it "activate" and ends. The socket accepts nothing but that word, and only
// from a process of the same user.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QString name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another copy answered: it has been told to come to the front.
    bool activateRunning();
    // Starts listening; answers false when the socket could not be made.
    bool listen();

    // The socket name of the copy that runs from a program folder, for the current user.
    static QString nameFor(const QString &programFolder);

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

    QString m_name;
    int m_listenFd = -1;
    QSocketNotifier *m_listenNotifier = nullptr;
    // the socket file this copy made, removed when it ends unless another copy has replaced it since
    QByteArray m_boundPath;
    dev_t m_boundDev = 0;
    ino_t m_boundIno = 0;
    std::map<int, Connection> m_connections;
};
