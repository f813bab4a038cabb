#include "AppHarness.h"
#include "SingleInstance.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The runtime folder of the copies of a test: the user's alone.
struct Runtime
{
    QTemporaryDir dir;
    QString path() const { return dir.path() + u'/'; }
    QString socket(const QString &name) const { return path() + name; }
};

// A copy listening on the name of a new program folder, and the requests it hears.
struct Listener
{
    Runtime runtime;
    QTemporaryDir program;
    QString name = SingleInstance::nameFor(program.path());
    SingleInstance first{runtime.path(), name};
    bool listening = first.listen();
    QSignalSpy spy{&first, &SingleInstance::activateRequested};
};

// A later copy of the same name finds the listening one (whose requests `spy` watches) and wakes it.
bool laterCopyWakes(const QString &folder, const QString &name, QSignalSpy &spy)
{
    SingleInstance later(folder, name);
    return later.activateRunning() && spy.wait(2000);
}

sockaddr_un addressOf(const QString &path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(addr.sun_path, p.constData(), std::min(sizeof addr.sun_path - 1, size_t(p.size())));
    return addr;
}

// What a copy that was killed leaves behind: the socket file, with nobody listening on it.
void leaveStaleSocket(const QString &path)
{
    const sockaddr_un addr = addressOf(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr), 0);
    ::close(fd);
}

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

TEST(SingleInstance, ASecondCopyWakesTheFirst)
{
    Listener listener;
    ASSERT_TRUE(listener.listening);
    const QString &name = listener.name;
    QSignalSpy &spy = listener.spy;
    EXPECT_TRUE(laterCopyWakes(listener.runtime.path(), name, spy));
    SingleInstance other(listener.runtime.path(),
                         SingleInstance::nameFor(listener.program.path() + QStringLiteral("/else")));
    EXPECT_FALSE(other.activateRunning());
}

TEST(SingleInstance, OnlyTheWordActivateCounts)
{
    Listener listener;
    ASSERT_TRUE(listener.listening);
    const QString &name = listener.name;
    QSignalSpy &spy = listener.spy;
    QLocalSocket s;
    s.connectToServer(listener.runtime.socket(name));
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

    Runtime runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(testPaths::programExecutable(), {QStringLiteral("Sviluppo")});
    ASSERT_TRUE(first.waitForStarted(5000));
    // the lock and the socket are in the user's runtime folder
    const QString name = SingleInstance::nameFor(folder);
    ASSERT_TRUE(QTest::qWaitFor(
        [&]() {
            QLocalSocket probe;
            probe.connectToServer(runtime.socket(name));
            return probe.waitForConnected(100);
        },
        20000));
    EXPECT_TRUE(QFileInfo::exists(runtime.socket(name) + QStringLiteral(".lock")));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(testPaths::programExecutable(), {QStringLiteral("Sviluppo")});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    QFile check(folder + QStringLiteral("vek2015.ini"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), ini);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(5000);
}

TEST(SingleInstance, TheSocketIsTheUsersOwnAndGoesWithTheCopy)
{
    Runtime runtime;
    const QString name = SingleInstance::nameFor(QStringLiteral("/a/program/folder/"));
    const QByteArray path = QFile::encodeName(runtime.socket(name));
    {
        SingleInstance first(runtime.path(), name);
        ASSERT_TRUE(first.listen());
        struct stat st = {};
        ASSERT_EQ(::stat(path.constData(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(path)));
}

TEST(SingleInstance, TheSocketOfAKilledCopyIsReplaced)
{
    Runtime runtime;
    const QString name = SingleInstance::nameFor(QStringLiteral("/a/program/folder/"));
    leaveStaleSocket(runtime.socket(name));
    ASSERT_TRUE(QFileInfo::exists(runtime.socket(name)));
    SingleInstance first(runtime.path(), name);
    ASSERT_TRUE(first.listen());
    QSignalSpy spy(&first, &SingleInstance::activateRequested);
    EXPECT_TRUE(laterCopyWakes(runtime.path(), name, spy));
}

// A copy that starts while another listens must neither take its socket nor remove it.
TEST(SingleInstance, TheSocketOfALiveCopyStays)
{
    Listener listener;
    ASSERT_TRUE(listener.listening);
    const QString &name = listener.name;
    QSignalSpy &spy = listener.spy;
    {
        SingleInstance second(listener.runtime.path(), name);
        EXPECT_FALSE(second.listen());
    }
    ASSERT_TRUE(QFileInfo::exists(listener.runtime.socket(name)));
    EXPECT_TRUE(laterCopyWakes(listener.runtime.path(), name, spy));
}

// When the file of a running copy has been removed (a cleaner of the folder) and a new copy has taken
// the name, the older one ending leaves the new copy's socket alone.
TEST(SingleInstance, ACopyEndingLeavesTheSocketOfItsSuccessor)
{
    Runtime runtime;
    const QString name = SingleInstance::nameFor(QStringLiteral("/a/program/folder/"));
    auto older = std::make_unique<SingleInstance>(runtime.path(), name);
    ASSERT_TRUE(older->listen());
    ASSERT_TRUE(QFile::remove(runtime.socket(name)));
    SingleInstance newer(runtime.path(), name);
    ASSERT_TRUE(newer.listen());
    older.reset();
    QSignalSpy spy(&newer, &SingleInstance::activateRequested);
    EXPECT_TRUE(laterCopyWakes(runtime.path(), name, spy));
}

// Connections that send nothing neither hold up a real request nor keep their descriptors once their
// peers have gone.
TEST(SingleInstance, SilentConnectionsBlockNothing)
{
    Listener listener;
    ASSERT_TRUE(listener.listening);
    const QString &name = listener.name;
    QSignalSpy &spy = listener.spy;
    const int before = openDescriptors();
    {
        std::vector<std::unique_ptr<QLocalSocket>> silent;
        for (int i = 0; i < 5; ++i) {
            silent.push_back(std::make_unique<QLocalSocket>());
            silent.back()->connectToServer(listener.runtime.socket(name));
            ASSERT_TRUE(silent.back()->waitForConnected(1000));
        }
        QTest::qWait(50);
        EXPECT_TRUE(laterCopyWakes(listener.runtime.path(), name, spy));
    }
    EXPECT_TRUE(QTest::qWaitFor([&]() { return openDescriptors() == before; }, 2000))
        << openDescriptors() << " descriptors open, " << before << " before";
}

struct LineCase
{
    const char *name;
    std::vector<QByteArray> pieces; // written one after the other, with a pause between them
    bool clientCloses;              // the client ends the connection after its last piece
    bool activates;
};

class SingleInstanceLines : public ::testing::TestWithParam<LineCase>
{};

// Only a whole line of at most 64 bytes, newline included, holding the word counts; the connection
// ends after it, or as soon as the line is too long.
TEST_P(SingleInstanceLines, OnlyAWholeShortLineCounts)
{
    const LineCase &c = GetParam();
    Listener listener;
    ASSERT_TRUE(listener.listening);
    const QString &name = listener.name;
    QSignalSpy &spy = listener.spy;
    QLocalSocket s;
    s.connectToServer(listener.runtime.socket(name));
    ASSERT_TRUE(s.waitForConnected(1000));
    for (const QByteArray &piece : c.pieces) {
        s.write(piece);
        ASSERT_TRUE(s.waitForBytesWritten(1000));
        QTest::qWait(50);
    }
    if (c.clientCloses)
        s.disconnectFromServer();
    // the request may already have been heard during the pauses above
    if (!c.activates || !QTest::qWaitFor([&]() { return !spy.isEmpty(); }, 2000))
        QTest::qWait(300);
    EXPECT_EQ(spy.count(), c.activates ? 1 : 0);
    if (!c.clientCloses) {
        EXPECT_TRUE(s.state() == QLocalSocket::UnconnectedState || s.waitForDisconnected(2000));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SingleInstanceLines,
    ::testing::Values(LineCase{"InPieces", {"acti", "vate\n"}, false, true},
                      LineCase{"WithoutNewline", {"activate"}, true, false},
                      LineCase{"AnotherWord", {"activated\n"}, false, false},
                      LineCase{"PaddedToTheLimit", {QByteArray(55, ' ') + "activate\n"}, false, true},
                      LineCase{"PaddedPastTheLimit", {QByteArray(56, ' ') + "activate\n"}, false, false},
                      LineCase{"AfterALongLine", {QByteArray(70, 'x') + "\nactivate\n"}, false, false},
                      LineCase{"TwoLines", {"activate\nactivate\n"}, false, true}),
    [](const auto &c) { return std::string(c.param.name); });

// A socket path has room for 107 bytes; a longer one is refused, never cut short.
TEST(SingleInstance, ANameTooLongFailsCleanly)
{
    Runtime runtime;
    const int room = int(sizeof(sockaddr_un::sun_path)) - 1 - int(runtime.socket(QString()).size());
    ASSERT_GT(room, 40);
    const QString fits = QStringLiteral("vek2015-") + QString(room - 8, u'f');
    const QString tooLong = fits + u'x';
    {
        SingleInstance first(runtime.path(), fits);
        EXPECT_TRUE(first.listen());
        SingleInstance second(runtime.path(), fits);
        EXPECT_TRUE(second.activateRunning());
    }
    SingleInstance first(runtime.path(), tooLong);
    EXPECT_FALSE(first.listen());
    EXPECT_FALSE(first.activateRunning());
    EXPECT_FALSE(QFileInfo::exists(runtime.socket(tooLong)));
    EXPECT_FALSE(QFileInfo::exists(runtime.socket(tooLong.left(tooLong.size() - 1))));
}

// Another user's process is neither another copy nor heard, should the folder of the socket be one
// that other users may write. Needs root to run a process as "nobody".
TEST(SingleInstance, AnotherUsersSocketDoesNotCount)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    constexpr uid_t nobody = 65534;
    Runtime shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.dir.path()).constData(), 01777), 0);
    const QString name = SingleInstance::nameFor(QStringLiteral("/a/program/folder/"));
    const sockaddr_un addr = addressOf(shared.socket(name));

    // another user listens under this name: not a copy of ours, and its socket stays
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t listener = ::fork();
    ASSERT_GE(listener, 0);
    if (listener == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        char c = 0;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0 ||
            ::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0)
            ::_exit(1);
        if (::write(ready[1], &c, 1) != 1 || ::read(done[0], &c, 1) < 0)
            ::_exit(2);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    {
        SingleInstance mine(shared.path(), name);
        EXPECT_FALSE(mine.activateRunning());
        EXPECT_FALSE(mine.listen());
    }
    ::close(done[1]);
    ::close(ready[0]);
    int status = 0;
    ::waitpid(listener, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::unlink(addr.sun_path);

    // another user reaches this copy's socket (its mode widened here): its request is not heard
    SingleInstance first(shared.path(), name);
    ASSERT_TRUE(first.listen());
    QSignalSpy spy(&first, &SingleInstance::activateRequested);
    ASSERT_EQ(::chmod(addr.sun_path, 0666), 0);
    const pid_t caller = ::fork();
    ASSERT_GE(caller, 0);
    if (caller == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0 ||
            ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 ||
            ::write(fd, "activate\n", 9) != 9)
            ::_exit(1);
        ::_exit(0);
    }
    ::waitpid(caller, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(spy.wait(300));
}

// The runtime folder is the one XDG_RUNTIME_DIR names only while it is the user's alone: one that
// another user may write, or a missing one, gives the program's per-user folder.
TEST(SingleInstance, TheRuntimeFolderIsTheUsersAlone)
{
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    Runtime runtime;
    Runtime open;
    ASSERT_EQ(::chmod(QFile::encodeName(open.dir.path()).constData(), 0777), 0);
    const struct
    {
        const char *what;
        QString env;
        bool taken;
    } cases[] = {{"private", runtime.dir.path(), true},
                 {"others may write", open.dir.path(), false},
                 {"missing", runtime.dir.path() + QStringLiteral("/none"), false}};
    for (const auto &c : cases) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.env));
        const QString folder = SingleInstance::runtimeFolder();
        EXPECT_EQ(folder == c.env + u'/', c.taken) << c.what << ": " << folder.toStdString();
        EXPECT_TRUE(folder.endsWith(u'/')) << c.what;
    }
    qputenv("XDG_RUNTIME_DIR", before);
}

// The lock is one copy's while it lives; a copy that died (killed, without ending cleanly) leaves it
// to the next, however long it ran. Where no lock can be made, the copy may go on without one.
TEST(SingleInstance, TheLockIsOneCopysWhileItLives)
{
    Runtime runtime;
    const QString name = SingleInstance::nameFor(QStringLiteral("/a/program/folder/"));
    {
        SingleInstance first(runtime.path(), name);
        ASSERT_TRUE(first.claim());
        EXPECT_TRUE(first.holdsLock());
        SingleInstance second(runtime.path(), name);
        EXPECT_FALSE(second.claim());
        EXPECT_FALSE(second.holdsLock());
    }
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) {
        SingleInstance killed(runtime.path(), name);
        ::_exit(killed.claim() && killed.holdsLock() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(dead, &status, 0), dead);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(runtime.socket(name) + QStringLiteral(".lock")));
    SingleInstance next(runtime.path(), name);
    EXPECT_TRUE(next.claim());
    EXPECT_TRUE(next.holdsLock());

    SingleInstance nowhere(runtime.path() + QStringLiteral("missing/"), name);
    EXPECT_TRUE(nowhere.claim());
    EXPECT_FALSE(nowhere.holdsLock());
}

// Copies of the program that ask at the same moment whether another copy runs from the same program
// folder: exactly one goes on, each time. Each copy is a process of its own, up to that question
// (CopiaSonda); they are released together once all are ready. Another user who took the socket's
// old name in the shared temporary folder first changes nothing (needs root to act as another user).
struct StartCase
{
    const char *name;
    bool squatter; // another user listens under the name in the temporary folder
};

class CopiesStartedTogether : public ::testing::TestWithParam<StartCase>
{};

TEST_P(CopiesStartedTogether, LeaveOneRunning)
{
    const StartCase &c = GetParam();
    if (c.squatter && ::getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    constexpr int kCopie = 4;
    constexpr int kGiri = 4;
    Runtime runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.dir.path());
    for (int giro = 0; giro < kGiri; ++giro) {
        QTemporaryDir program;
        const QString name = SingleInstance::nameFor(program.path() + u'/');
        pid_t squatter = -1;
        if (c.squatter) {
            const sockaddr_un addr = addressOf(QDir::tempPath() + u'/' + name);
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            squatter = ::fork();
            ASSERT_GE(squatter, 0);
            if (squatter == 0) {
                ::close(ready[0]);
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (::setgid(65534) != 0 || ::setuid(65534) != 0 ||
                    ::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 ||
                    ::listen(fd, 4) != 0 || ::write(ready[1], "x", 1) != 1)
                    ::_exit(1);
                ::pause();
                ::_exit(0);
            }
            ::close(ready[1]);
            char x;
            ASSERT_EQ(::read(ready[0], &x, 1), 1);
            ::close(ready[0]);
        }
        std::vector<std::unique_ptr<QProcess>> copie;
        for (int i = 0; i < kCopie; ++i) {
            copie.push_back(std::make_unique<QProcess>());
            copie.back()->setProcessEnvironment(env);
            copie.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            copie.back()->start(testPaths::copiaSonda(), {program.path()});
        }
        auto riga = [](QProcess &p) {
            while (!p.canReadLine())
                if (!p.waitForReadyRead(60000))
                    return QByteArray();
            return p.readLine().trimmed();
        };
        for (auto &p : copie)
            ASSERT_EQ(riga(*p), QByteArray("pronta"));
        for (auto &p : copie)
            p->write("\n");
        for (auto &p : copie)
            p->waitForBytesWritten(5000);
        int prime = 0;
        int seconde = 0;
        for (auto &p : copie) {
            const QByteArray r = riga(*p);
            prime += r == "prima" ? 1 : 0;
            seconde += r == "seconda" ? 1 : 0;
        }
        EXPECT_EQ(prime, 1) << "round " << giro;
        EXPECT_EQ(seconde, kCopie - 1) << "round " << giro;
        for (auto &p : copie) {
            p->closeWriteChannel();
            EXPECT_TRUE(p->waitForFinished(30000));
            EXPECT_EQ(p->exitCode(), 0);
        }
        if (squatter > 0) {
            ::kill(squatter, SIGKILL);
            ::waitpid(squatter, nullptr, 0);
            ::unlink(addressOf(QDir::tempPath() + u'/' + name).sun_path);
        }
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, CopiesStartedTogether,
                         ::testing::Values(StartCase{"Alone", false},
                                           StartCase{"AfterAnotherUsersSocket", true}),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
