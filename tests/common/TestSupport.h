#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

// Paths of the fixtures built or kept for the tests.
inline QString fixtureDb(const QString &name)
{
    return QStringLiteral(VEK_FIXTURE_DB_DIR "/") + name + QStringLiteral(".db");
}

inline QString fixtureFile(const QString &relative)
{
    return QStringLiteral(VEK_FIXTURE_SRC_DIR "/") + relative;
}

// Copies a fixture database into a temporary folder, so a test may change it freely.
inline QString copyFixtureDb(const QTemporaryDir &dir, const QString &name, const QString &as = QString())
{
    const QString target = dir.filePath(as.isEmpty() ? name + QStringLiteral(".db") : as);
    QFile::remove(target);
    QFile::copy(fixtureDb(name), target);
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

// Tests of read-only files and folders. Root passes every permission check, so when the suite runs
// as root such a test runs itself again, alone, as the unprivileged user "nobody" and reports that
// run's result; where that cannot be done it is skipped with the reason.
struct UnprivilegedRun
{
    bool ran = false;
    bool passed = false;
    QString output;
};

inline UnprivilegedRun runAsNobody()
{
    UnprivilegedRun run;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        run.output = QStringLiteral("running as root and setpriv is missing: permissions cannot be tested");
        return run;
    }
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter =
        QString::fromLatin1(info->test_suite_name()) + u'.' + QString::fromLatin1(info->name());
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    p.setProcessEnvironment(env);
    p.start(setpriv,
            {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
             QStringLiteral("--clear-groups"), QStringLiteral("--"), QCoreApplication::applicationFilePath(),
             QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_color=no")});
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
    }
    run.output = QString::fromLocal8Bit(p.readAll());
    if (run.output.contains(QLatin1String("[  SKIPPED ]")) || p.exitCode() == 126 || p.exitCode() == 127) {
        run.output.prepend(QStringLiteral("the run as an unprivileged user could not take place:\n"));
        return run;
    }
    run.ran = true;
    run.passed = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
                 run.output.contains(QLatin1String("[  PASSED  ] 1 test"));
    return run;
}

#define VEK_RUN_WITHOUT_ROOT()                                                                               \
    do {                                                                                                     \
        if (::geteuid() == 0) {                                                                              \
            const UnprivilegedRun vekRun = runAsNobody();                                                    \
            if (!vekRun.ran)                                                                                 \
                GTEST_SKIP() << vekRun.output.toStdString();                                                 \
            EXPECT_TRUE(vekRun.passed) << vekRun.output.toStdString();                                       \
            return;                                                                                          \
        }                                                                                                    \
    } while (0)
