#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Keeps one copy of the program per user. The first copy listens on a local socket of the user's
// own; a later copy sends it "activate" and ends. The socket accepts nothing but that word.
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
    QString m_name;
    QLocalServer *m_server = nullptr;
};
