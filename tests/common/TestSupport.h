#pragma once

#include "TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

// Paths of the fixtures built or kept for the tests.
inline QString fixtureDb(const QString &name)
{
    return testPaths::build(QStringLiteral("fixtures/")) + name + QStringLiteral(".db");
}

inline QString fixtureFile(const QString &relative)
{
    return testPaths::source(QStringLiteral("tests/fixtures/")) + relative;
}

// The whole content of a file; empty when it cannot be read.
inline QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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

// A figure of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:", "VmSize:"); -1 when unknown.
inline qint64 statoKb(const char *voce)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(voce))
            return l.mid(qstrlen(voce)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Runs `lavoro` in a child process whose memory may grow by at most `limiteKb` over what it holds when
// it starts: a limit of its address space, or, under the address sanitizer that reserves terabytes of
// it, a check of its peak resident memory afterwards. Answers what `lavoro` answered (0 when it went
// right), 4 when the memory went past the limit (a failed allocation ends the child: 128 + the
// signal), 77 when memory cannot be limited or measured here.
inline int inMemoriaLimitata(qint64 limiteKb, const std::function<int()> &lavoro)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return 77;
    if (pid == 0) {
#if defined(__SANITIZE_ADDRESS__)
        // the peak is reset to the memory in use now, and read again afterwards
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
            ::_exit(77);
        reset.close();
        const qint64 prima = statoKb("VmRSS:");
#else
        rlimit limite{};
        limite.rlim_cur = limite.rlim_max = rlim_t(statoKb("VmSize:") + limiteKb) * 1024;
        if (::setrlimit(RLIMIT_AS, &limite) != 0)
            ::_exit(77);
#endif
        const int esito = lavoro();
#if defined(__SANITIZE_ADDRESS__)
        if (esito == 0 && statoKb("VmHWM:") - prima > limiteKb)
            ::_exit(4);
#endif
        ::_exit(esito);
    }
    int stato = 0;
    if (::waitpid(pid, &stato, 0) != pid)
        return 77;
    return WIFEXITED(stato) ? WEXITSTATUS(stato) : 128 + WTERMSIG(stato);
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

// A small file system of its own, for the tests of writes on a full disk: a tmpfs mounted on a
// temporary folder, which `fill` fills to the last byte. Mounting needs root; elsewhere `ready` is
// false and `reason` says why (the test is skipped).
class FullDisk
{
public:
    explicit FullDisk(qint64 bytes = 256 * 1024)
    {
        if (!m_dir.isValid()) {
            m_reason = QStringLiteral("no temporary folder");
        } else if (::geteuid() != 0) {
            m_reason = QStringLiteral("not running as root: a small file system cannot be mounted");
        } else {
            const QByteArray options = "size=" + QByteArray::number(bytes);
            m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                                options.constData()) == 0;
            if (!m_mounted)
                m_reason = QStringLiteral("a small file system cannot be mounted here");
        }
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool ready() const { return m_mounted; }
    const QString &reason() const { return m_reason; }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Takes every byte still free, or all but about `leave` bytes.
    void fill(qint64 leave = 0) const
    {
        const int fd = ::open(QFile::encodeName(path(QStringLiteral(".riempimento"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray block(4096, 'x');
        struct statvfs st = {};
        while (leave > 0 && ::fstatvfs(fd, &st) == 0 && qint64(st.f_bavail * st.f_frsize) > leave + 4096)
            ASSERT_EQ(::write(fd, block.constData(), size_t(block.size())), block.size());
        for (int n = leave > 0 ? 0 : 4096; n > 0;) {
            if (::write(fd, block.constData(), size_t(n)) <= 0)
                n /= 2;
        }
        ::close(fd);
    }
    // Mounts the file system again, read-only, with what it holds.
    bool remountReadOnly() const
    {
        return ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_reason;
};
