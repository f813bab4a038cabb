#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

// Another copy of the program on the same database file, for the tests of two copies at work: the
// test executable started again with the current test alone, which then plays the other copy. That
// run finds the database's path in VEK_SECONDA_COPIA, reads one command a line from its standard
// input and answers each on a line of its own that starts with "@@ " (GoogleTest writes its own
// lines to the same output).
class SecondaCopia
{
public:
    // The database of the other copy when this run plays it, else empty.
    static QString archivio() { return qEnvironmentVariable("VEK_SECONDA_COPIA"); }

    // In the other copy: answers each command with `esegui` until "fine".
    static void servi(const std::function<QString(const QString &)> &esegui)
    {
        servi(esegui, QStringLiteral("pronta"), QStringLiteral("fine"));
    }
    // The same inside a command that goes on while the test sends more (a dialog held open, a run
    // held halfway): `inizio` answers the command that started it, and the command `fine` ends it
    // unanswered, so that the command that started it answers it once it is done.
    static void servi(const std::function<QString(const QString &)> &esegui, const QString &inizio,
                      const QString &fine)
    {
        rispondi(inizio);
        std::string riga;
        while (std::getline(std::cin, riga)) {
            const QString comando = QString::fromStdString(riga);
            if (comando == fine)
                break;
            rispondi(esegui(comando));
        }
    }

    // Where the other copy shows its windows: off this display (a copy on another desktop), or on it
    // beside this copy's, as two windows of one desktop.
    enum class Schermo { Altro, Stesso };

    // In the test: starts the other copy on the database `archivio` and waits until it is ready.
    explicit SecondaCopia(const QString &archivio, Schermo schermo = Schermo::Altro)
    {
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VEK_SECONDA_COPIA"), archivio);
        // A copy on another desktop keeps its windows off this display, where they would take the
        // activation (and with it the focus) from the copy under test.
        if (schermo == Schermo::Altro) {
            env.remove(QStringLiteral("VEK_QPA_PLATFORM"));
            env.remove(QStringLiteral("VEK_SHOTS"));
        }
        m_p.setProcessEnvironment(env);
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_p.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=%1.%2")
                       .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name())),
                   QStringLiteral("--gtest_color=no")});
        m_pronta = attendi() == QLatin1String("pronta");
    }
    ~SecondaCopia()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished();
        }
    }
    SecondaCopia(const SecondaCopia &) = delete;
    SecondaCopia &operator=(const SecondaCopia &) = delete;

    bool pronta() const { return m_pronta; }
    // Sends a command and answers the other copy's reply (empty when it gave none).
    QString comando(const QString &testo)
    {
        invia(testo);
        return attendi();
    }
    // Sends a command without waiting: the other copy works on it while this one goes on; `risposta`
    // answers its reply.
    void invia(const QString &testo)
    {
        m_p.write(testo.toUtf8() + '\n');
        m_p.waitForBytesWritten(5000);
    }
    QString risposta() { return attendi(); }
    // Ends the other copy; true when its run of the test passed. What it wrote is in `uscita`.
    bool termina()
    {
        m_p.write("fine\n");
        m_p.closeWriteChannel();
        const bool finita = m_p.waitForFinished(120000);
        m_uscita += QString::fromUtf8(m_p.readAllStandardOutput());
        return finita && m_p.exitStatus() == QProcess::NormalExit && m_p.exitCode() == 0 &&
               m_uscita.contains(QLatin1String("[  PASSED  ] 1 test"));
    }
    const QString &uscita() const { return m_uscita; }

private:
    static void rispondi(const QString &testo)
    {
        std::fputs(("\n@@ " + testo.toUtf8() + '\n').constData(), stdout);
        std::fflush(stdout);
    }

    QString attendi()
    {
        const QDeadlineTimer scadenza(120000);
        for (;;) {
            while (m_p.canReadLine()) {
                const QString riga = QString::fromUtf8(m_p.readLine()).chopped(1);
                if (riga.startsWith(QLatin1String("@@ ")))
                    return riga.mid(3);
                m_uscita += riga + u'\n';
            }
            if (scadenza.hasExpired() || m_p.state() == QProcess::NotRunning ||
                !m_p.waitForReadyRead(int(scadenza.remainingTime())))
                break;
        }
        m_uscita += QString::fromUtf8(m_p.readAllStandardOutput());
        return QString();
    }

    QProcess m_p;
    QString m_uscita;
    bool m_pronta = false;
};
