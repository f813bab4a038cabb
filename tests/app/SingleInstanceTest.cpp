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
#include <cstring>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString socketPath(const QString &name)
{
    return QDir::tempPath() + u'/' + name;
}

// A copy listening on the name of a new program folder, and the requests it hears.
struct Listener
{
    QTemporaryDir dir;
    QString name = SingleInstance::nameFor(dir.path());
    SingleInstance first{name};
    bool listening = first.listen();
    QSignalSpy spy{&first, &SingleInstance::activateRequested};
};

// A later copy of the same name finds the listening one (whose requests `spy` watches) and wakes it.
bool laterCopyWakes(const QString &name, QSignalSpy &spy)
{
    SingleInstance later(name);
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
    EXPECT_TRUE(laterCopyWakes(name, spy));
    SingleInstance other(SingleInstance::nameFor(listener.dir.path() + QStringLiteral("/else")));
    EXPECT_FALSE(other.activateRunning());
}

TEST(SingleInstance, OnlyTheWordActivateCounts)
{
    Listener listener;
    ASSERT_TRUE(listener.listening);
    const QString &name = listener.name;
    QSignalSpy &spy = listener.spy;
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
    first.start(testPaths::programExecutable(), {QStringLiteral("Sviluppo")});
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
    QTemporaryDir dir;
    const QString name = SingleInstance::nameFor(dir.path());
    const QByteArray path = QFile::encodeName(socketPath(name));
    {
        SingleInstance first(name);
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
    QTemporaryDir dir;
    const QString name = SingleInstance::nameFor(dir.path());
    leaveStaleSocket(socketPath(name));
    ASSERT_TRUE(QFileInfo::exists(socketPath(name)));
    SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    QSignalSpy spy(&first, &SingleInstance::activateRequested);
    EXPECT_TRUE(laterCopyWakes(name, spy));
}

// A copy that starts while another listens must neither take its socket nor remove it.
TEST(SingleInstance, TheSocketOfALiveCopyStays)
{
    Listener listener;
    ASSERT_TRUE(listener.listening);
    const QString &name = listener.name;
    QSignalSpy &spy = listener.spy;
    {
        SingleInstance second(name);
        EXPECT_FALSE(second.listen());
    }
    ASSERT_TRUE(QFileInfo::exists(socketPath(name)));
    EXPECT_TRUE(laterCopyWakes(name, spy));
}

// When the file of a running copy has been removed (a cleaner of the temporary folder) and a new copy
// has taken the name, the older one ending leaves the new copy's socket alone.
TEST(SingleInstance, ACopyEndingLeavesTheSocketOfItsSuccessor)
{
    QTemporaryDir dir;
    const QString name = SingleInstance::nameFor(dir.path());
    auto older = std::make_unique<SingleInstance>(name);
    ASSERT_TRUE(older->listen());
    ASSERT_TRUE(QFile::remove(socketPath(name)));
    SingleInstance newer(name);
    ASSERT_TRUE(newer.listen());
    older.reset();
    QSignalSpy spy(&newer, &SingleInstance::activateRequested);
    EXPECT_TRUE(laterCopyWakes(name, spy));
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
            silent.back()->connectToServer(name);
            ASSERT_TRUE(silent.back()->waitForConnected(1000));
        }
        QTest::qWait(50);
        EXPECT_TRUE(laterCopyWakes(name, spy));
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
    s.connectToServer(name);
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
    const int room = int(sizeof(sockaddr_un::sun_path)) - 1 - int(socketPath(QString()).size());
    ASSERT_GT(room, 40);
    const QString fits = QStringLiteral("vek2015-") + QString(room - 8, u'f');
    const QString tooLong = fits + u'x';
    {
        SingleInstance first(fits);
        EXPECT_TRUE(first.listen());
        SingleInstance second(fits);
        EXPECT_TRUE(second.activateRunning());
    }
    SingleInstance first(tooLong);
    EXPECT_FALSE(first.listen());
    EXPECT_FALSE(first.activateRunning());
    EXPECT_FALSE(QFileInfo::exists(socketPath(tooLong)));
    EXPECT_FALSE(QFileInfo::exists(socketPath(tooLong.left(tooLong.size() - 1))));
}

// Another user's process is neither another copy nor heard. Needs root to run a process as "nobody".
TEST(SingleInstance, AnotherUsersSocketDoesNotCount)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    constexpr uid_t nobody = 65534;
    QTemporaryDir dir;
    const QString name = SingleInstance::nameFor(dir.path());
    const sockaddr_un addr = addressOf(socketPath(name));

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
        SingleInstance mine(name);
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
    SingleInstance first(name);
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

} // namespace
