#include "AppHarness.h"
#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SingleInstance, ASecondCopyWakesTheFirst)
{
    QTemporaryDir dir;
    const QString name = SingleInstance::nameFor(dir.path());
    SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    QSignalSpy spy(&first, &SingleInstance::activateRequested);
    SingleInstance second(name);
    EXPECT_TRUE(second.activateRunning());
    EXPECT_TRUE(spy.wait(2000));
    SingleInstance other(SingleInstance::nameFor(dir.path() + QStringLiteral("/else")));
    EXPECT_FALSE(other.activateRunning());
}

TEST(SingleInstance, OnlyTheWordActivateCounts)
{
    QTemporaryDir dir;
    const QString name = SingleInstance::nameFor(dir.path());
    SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    QSignalSpy spy(&first, &SingleInstance::activateRequested);
    QLocalSocket s;
    s.connectToServer(name);
    ASSERT_TRUE(s.waitForConnected(1000));
    s.write("rm -rf /\n");
    s.flush();
    EXPECT_FALSE(spy.wait(300));
}

// The real program twice, in development mode on its own program folder: the second copy ends at
// once and leaves the INI file as it was.
TEST(SingleInstance, SecondProgramEndsAndChangesNothing)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("Vek2015"));
    const QString folder = home.path() + QStringLiteral("/Vek2015/");
    const QString dbPath = folder + QStringLiteral("Vek2015.db");
    QFile::copy(fixtureDb(QStringLiteral("registered")), dbPath);
    QFile(dbPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray ini =
        "[PATH]\r\nVek2014=" + dbPath.toUtf8() + "\r\n[Vek]\r\nSa1ID=5\r\nRifID=2\r\nIntID=1\r\n";
    QFile f(folder + QStringLiteral("vek2015.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ini);
    f.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(VEK_EXECUTABLE), {QStringLiteral("Sviluppo")});
    ASSERT_TRUE(first.waitForStarted(5000));
    const QString name = SingleInstance::nameFor(folder);
    ASSERT_TRUE(QTest::qWaitFor(
        [&]() {
            QLocalSocket probe;
            probe.connectToServer(name);
            return probe.waitForConnected(100);
        },
        20000));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(VEK_EXECUTABLE), {QStringLiteral("Sviluppo")});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    QFile check(folder + QStringLiteral("vek2015.ini"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), ini);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(5000);
}

} // namespace
