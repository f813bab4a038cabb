#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A stand-in for the desktop's opener, xdg-open: a shell script of the test's own, first on the
// PATH while the object lives. `corpo` is the script after its first line (the file to open is $1).
class ApritoreFinto
{
public:
    explicit ApritoreFinto(const QByteArray &corpo) : m_path(qgetenv("PATH"))
    {
        scrivi(corpo);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
    }
    ~ApritoreFinto() { qputenv("PATH", m_path); }
    ApritoreFinto(const ApritoreFinto &) = delete;
    ApritoreFinto &operator=(const ApritoreFinto &) = delete;

    // Replaces the script.
    bool scrivi(const QByteArray &corpo)
    {
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        script.write("#!/bin/sh\n" + corpo);
        script.close();
        return script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};
