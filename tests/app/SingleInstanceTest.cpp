#include "AppHarness.h"
#include "FileWrite.h"
#include "SingleInstance.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMap>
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

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The program folder of the copies of a test, where they keep their lock and socket: the user's alone.
struct Runtime
{
    QTemporaryDir dir;
    QString path() const { return dir.path() + u'/'; }
    QString socket(const QString &name) const { return path() + name; }
};

// A copy listening in a new program folder, and the requests it hears.
struct Listener
{
    Runtime runtime;
    QString name = SingleInstance::nameForUser();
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

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SingleInstance, ASecondCopyWakesTheFirst)
{
    Listener listener;
    ASSERT_TRUE(listener.listening);
    const QString &name = listener.name;
    QSignalSpy &spy = listener.spy;
    EXPECT_TRUE(laterCopyWakes(listener.runtime.path(), name, spy));
    // a copy of another program folder
    Runtime elsewhere;
    SingleInstance other(elsewhere.path(), name);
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

// The environment of the second copy of the real program, against the first copy's (HOME on the test's
// home, XDG_RUNTIME_DIR on a folder of the user's).
struct SecondEnv
{
    const char *name;
    enum Runtime { Same, Without, Other } runtime;
    bool otherDataHome; // XDG_DATA_HOME elsewhere
};

class SecondProgram : public ::testing::TestWithParam<SecondEnv>
{};

// The real program twice, in development mode on one program folder: the second copy ends at once and
// leaves the INI file as it was, whatever its environment (a terminal reached by su or sudo, cron: no
// XDG_RUNTIME_DIR, or another one).
TEST_P(SecondProgram, EndsAndChangesNothing)
{
    const SecondEnv &c = GetParam();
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
    Runtime otherRuntime;
    Runtime otherData;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(testPaths::programExecutable(), {QStringLiteral("Sviluppo")});
    ASSERT_TRUE(first.waitForStarted(5000));
    // the lock and the socket are in the program folder
    const QString name = SingleInstance::nameForUser();
    ASSERT_TRUE(QTest::qWaitFor(
        [&]() {
            QLocalSocket probe;
            probe.connectToServer(folder + name);
            return probe.waitForConnected(100);
        },
        20000));
    EXPECT_TRUE(QFileInfo::exists(folder + name + QStringLiteral(".lock")));

    QProcessEnvironment secondEnv = env;
    if (c.runtime == SecondEnv::Without)
        secondEnv.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    else if (c.runtime == SecondEnv::Other)
        secondEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.dir.path());
    if (c.otherDataHome)
        secondEnv.insert(QStringLiteral("XDG_DATA_HOME"), otherData.dir.path());
    QProcess second;
    second.setProcessEnvironment(secondEnv);
    second.start(testPaths::programExecutable(), {QStringLiteral("Sviluppo")});
    const bool ended = second.waitForFinished(20000);
    if (!ended) {
        second.kill();
        second.waitForFinished(5000);
    }
    EXPECT_TRUE(ended) << "the second copy runs beside the first";
    EXPECT_EQ(second.exitCode(), 0);
    QFile check(folder + QStringLiteral("vek2015.ini"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), ini);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(Environments, SecondProgram,
                         ::testing::Values(SecondEnv{"SameEnvironment", SecondEnv::Same, false},
                                           SecondEnv{"WithoutRuntimeFolder", SecondEnv::Without, false},
                                           SecondEnv{"AnotherRuntimeFolder", SecondEnv::Other, false},
                                           SecondEnv{"AnotherDataHomeWithoutRuntimeFolder",
                                                     SecondEnv::Without, true}),
                         [](const auto &c) { return std::string(c.param.name); });

// The real program, started over the empty lock file that a power cut right after a start leaves: it
// takes the lock over and runs (it listens for later copies).
TEST(SingleInstance, TheProgramStartsOverAnEmptyLockFile)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("Vek2015"));
    const QString folder = home.path() + QStringLiteral("/Vek2015/");
    const QString name = SingleInstance::nameForUser();
    writeFile(folder + name + QStringLiteral(".lock"), {});
    Runtime runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(testPaths::programExecutable(), {QStringLiteral("Sviluppo")});
    ASSERT_TRUE(program.waitForStarted(5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&]() {
            QLocalSocket probe;
            probe.connectToServer(folder + name);
            return probe.waitForConnected(100) || program.state() != QProcess::Running;
        },
        30000));
    EXPECT_EQ(program.state(), QProcess::Running) << "the program ended: " << program.exitCode();
    EXPECT_TRUE(readFile(folder + name + QStringLiteral(".lock"))
                    .startsWith(QByteArray::number(program.processId())));
    program.kill();
    program.waitForFinished(5000);
}

TEST(SingleInstance, TheSocketIsTheUsersOwnAndGoesWithTheCopy)
{
    Runtime runtime;
    const QString name = SingleInstance::nameForUser();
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
    const QString name = SingleInstance::nameForUser();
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
    const QString name = SingleInstance::nameForUser();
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

// A socket path has room for 107 bytes: a program folder deeper than that still gets its socket
// (reached through the folder's descriptor), while a name that does not fit even so is refused, never
// cut short.
TEST(SingleInstance, ADeepFolderGetsItsSocketAndANameTooLongFailsCleanly)
{
    Runtime runtime;
    QString deep = runtime.path();
    while (deep.size() < 140)
        deep += QStringLiteral("cartella-profonda/");
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString name = SingleInstance::nameForUser();
    {
        SingleInstance first(deep, name);
        ASSERT_TRUE(first.listen());
        EXPECT_TRUE(QFileInfo::exists(deep + name));
        QSignalSpy spy(&first, &SingleInstance::activateRequested);
        EXPECT_TRUE(laterCopyWakes(deep, name, spy));
    }
    EXPECT_FALSE(QFileInfo::exists(deep + name));

    const QString tooLong = QStringLiteral("vek2015-") + QString(110, u'f');
    SingleInstance first(runtime.path(), tooLong);
    EXPECT_FALSE(first.listen());
    EXPECT_FALSE(first.activateRunning());
    EXPECT_FALSE(QFileInfo::exists(runtime.socket(tooLong)));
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
    const QString name = SingleInstance::nameForUser();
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

// The lock is one copy's while it lives; a copy that died (killed, without ending cleanly) leaves it
// to the next, however long it ran. Where no lock can be made, no copy holds it, and the copy is told
// why.
TEST(SingleInstance, TheLockIsOneCopysWhileItLives)
{
    using Claim = SingleInstance::Claim;
    Runtime runtime;
    const QString name = SingleInstance::nameForUser();
    {
        SingleInstance first(runtime.path(), name);
        ASSERT_EQ(first.claim(), Claim::Mine);
        EXPECT_TRUE(first.holdsLock());
        SingleInstance second(runtime.path(), name);
        EXPECT_EQ(second.claim(), Claim::Another);
        EXPECT_FALSE(second.holdsLock());
    }
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) {
        SingleInstance killed(runtime.path(), name);
        ::_exit(killed.claim() == Claim::Mine && killed.holdsLock() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(dead, &status, 0), dead);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(runtime.socket(name) + QStringLiteral(".lock")));
    SingleInstance next(runtime.path(), name);
    EXPECT_EQ(next.claim(), Claim::Mine);
    EXPECT_TRUE(next.holdsLock());

    const QString missing = runtime.path() + QStringLiteral("missing/");
    SingleInstance nowhere(missing, name);
    EXPECT_EQ(nowhere.claim(), Claim::None);
    EXPECT_FALSE(nowhere.holdsLock());
    EXPECT_EQ(nowhere.lockError(), missing + name + QStringLiteral(".lock: la cartella non esiste"));
}

// What a copy that holds no more the lock of its folder may leave in the lock file's place: whatever it
// is, no live copy holds it, and the next copy takes it over and names itself in it.
struct LeftoverCase
{
    const char *name;
    enum Kind { EmptyFile, CutFile, Garbage, OtherHost, LiveProcess, EmptyFolder, DanglingLink, Pipe } kind;
};

class LockLeftover : public ::testing::TestWithParam<LeftoverCase>
{};

TEST_P(LockLeftover, IsTakenOver)
{
    using Claim = SingleInstance::Claim;
    Runtime runtime;
    const QString name = SingleInstance::nameForUser();
    const QString lock = runtime.path() + name + QStringLiteral(".lock");
    const QByteArray lockC = QFile::encodeName(lock);
    switch (GetParam().kind) {
    case LeftoverCase::EmptyFile: // a power cut right after the start
        writeFile(lock, {});
        break;
    case LeftoverCase::CutFile:
        writeFile(lock, "123");
        break;
    case LeftoverCase::Garbage:
        writeFile(lock, QByteArray("\x00\xff\xfe garbage\n\n\x01", 15));
        break;
    case LeftoverCase::OtherHost: // a host renamed after a crash
        writeFile(lock, "4242\npc-di-prima\nVek2015\n");
        break;
    case LeftoverCase::LiveProcess: // a number that a live program of another kind now has
        writeFile(lock, QByteArray::number(qint64(::getppid())) + '\n' +
                            SingleInstance::hostName().toLatin1() + "\nVek2015\n");
        break;
    case LeftoverCase::EmptyFolder:
        ASSERT_EQ(::mkdir(lockC.constData(), 0700), 0);
        break;
    case LeftoverCase::DanglingLink:
        ASSERT_EQ(::symlink("/nonexistent/place", lockC.constData()), 0);
        break;
    case LeftoverCase::Pipe:
        ASSERT_EQ(::mkfifo(lockC.constData(), 0600), 0);
        break;
    }
    {
        SingleInstance first(runtime.path(), name);
        ASSERT_EQ(first.claim(), Claim::Mine) << first.lockError().toStdString();
        struct stat st = {};
        ASSERT_EQ(::lstat(lockC.constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(readFile(lock), QByteArray::number(qint64(::getpid())) + '\n' +
                                      SingleInstance::hostName().toLatin1() + "\nVek2015\n");
        // and it is now held: a later copy finds this one, by its process
        SingleInstance second(runtime.path(), name);
        EXPECT_EQ(second.claim(), Claim::Another);
        EXPECT_EQ(second.owner().pid, qint64(::getpid()));
    }
    // the copy ending takes its file with it
    struct stat st = {};
    EXPECT_NE(::lstat(lockC.constData(), &st), 0);
}

INSTANTIATE_TEST_SUITE_P(Leftovers, LockLeftover,
                         ::testing::Values(LeftoverCase{"EmptyFile", LeftoverCase::EmptyFile},
                                           LeftoverCase{"CutFile", LeftoverCase::CutFile},
                                           LeftoverCase{"Garbage", LeftoverCase::Garbage},
                                           LeftoverCase{"AnotherHostsName", LeftoverCase::OtherHost},
                                           LeftoverCase{"AnotherLiveProcess", LeftoverCase::LiveProcess},
                                           LeftoverCase{"EmptyFolder", LeftoverCase::EmptyFolder},
                                           LeftoverCase{"DanglingLink", LeftoverCase::DanglingLink},
                                           LeftoverCase{"Pipe", LeftoverCase::Pipe}),
                         [](const auto &c) { return std::string(c.param.name); });

// A folder with files in it, in the lock file's place, cannot be taken over: the copy is told so, and
// does not count as the one copy.
TEST(SingleInstance, AFolderInTheLocksPlaceIsSaid)
{
    Runtime runtime;
    const QString name = SingleInstance::nameForUser();
    const QString lock = runtime.path() + name + QStringLiteral(".lock");
    ASSERT_TRUE(QDir().mkpath(lock));
    writeFile(lock + QStringLiteral("/dentro"), "x");
    SingleInstance first(runtime.path(), name);
    EXPECT_EQ(first.claim(), SingleInstance::Claim::None);
    EXPECT_FALSE(first.holdsLock());
    EXPECT_EQ(first.lockError(),
              lock + QStringLiteral(": al suo posto c'è una cartella che contiene dei file"));
}

// A process of its own holding the lock file of `folder`, naming itself in it as a copy of `host` does,
// until it is killed.
struct Holder
{
    pid_t pid = -1;
    Holder(const QString &lock, const QByteArray &host)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT, 0600);
            const QByteArray owner = QByteArray::number(qint64(::getpid())) + '\n' + host + "\nVek2015\n";
            if (fd < 0 || filewrite::lockWhole(fd) != 0 ||
                ::write(fd, owner.constData(), size_t(owner.size())) != owner.size() ||
                ::write(ready[1], "x", 1) != 1)
                ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char x;
        if (pid < 0 || ::read(ready[0], &x, 1) != 1)
            stop();
        ::close(ready[0]);
    }
    ~Holder() { stop(); }
    void stop()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
};

// A lock that a live process holds is never taken: the copy learns who holds it, a process of this host
// or a copy of another host (a program folder on a shared folder); once the holder has died, the lock
// is taken over whatever its file says.
TEST(SingleInstance, AHeldLockNamesItsHolder)
{
    using Claim = SingleInstance::Claim;
    Runtime runtime;
    const QString name = SingleInstance::nameForUser();
    const QString lock = runtime.path() + name + QStringLiteral(".lock");
    {
        Holder here(lock, SingleInstance::hostName().toLatin1());
        ASSERT_GT(here.pid, 0);
        SingleInstance copy(runtime.path(), name);
        EXPECT_EQ(copy.claim(), Claim::Another);
        EXPECT_EQ(copy.owner().pid, qint64(here.pid));
        EXPECT_FALSE(copy.holdsLock());
    }
    Holder elsewhere(lock, "pc-ufficio");
    ASSERT_GT(elsewhere.pid, 0);
    {
        SingleInstance copy(runtime.path(), name);
        EXPECT_EQ(copy.claim(), Claim::Elsewhere);
        EXPECT_EQ(copy.owner().host, QStringLiteral("pc-ufficio"));
    }
    elsewhere.stop();
    SingleInstance copy(runtime.path(), name);
    EXPECT_EQ(copy.claim(), Claim::Mine);
}

// One copy of the program as far as its start-up asks whether another copy runs (CopiaSonda), alone,
// in `folder`: what it answers, after the messages it showed.
struct Sonda
{
    QByteArray esito;
    QStringList messaggi;
};

Sonda sonda(const QString &folder)
{
    Sonda out;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(testPaths::copiaSonda(), {folder});
    auto riga = [&p]() {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(60000))
                return QByteArray();
        return p.readLine().trimmed();
    };
    if (riga() != "pronta")
        return out;
    p.write("\n");
    p.waitForBytesWritten(5000);
    QByteArray r = riga();
    for (; r.startsWith("messaggio "); r = riga())
        out.messaggi << QString::fromUtf8(r.mid(10));
    out.esito = r;
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return out;
}

// The start-up of a copy over each state of the lock: a leftover is taken over without a word; a lock
// held by a copy of another computer, or by a copy of this one that does not answer, ends this copy
// with a message that names the holder, the folder and what to do.
TEST(SingleInstance, AStartNeverEndsWithoutAWord)
{
    Runtime runtime;
    const QString folder = runtime.path();
    const QString lock = folder + SingleInstance::nameForUser() + QStringLiteral(".lock");
    writeFile(lock, {});
    Sonda s = sonda(folder);
    EXPECT_EQ(s.esito, QByteArray("prima"));
    EXPECT_TRUE(s.messaggi.isEmpty()) << s.messaggi.join(u'\n').toStdString();
    {
        Holder elsewhere(lock, "pc-ufficio");
        s = sonda(folder);
        EXPECT_EQ(s.esito, QByteArray("rifiutata"));
        ASSERT_EQ(s.messaggi.size(), 1);
        EXPECT_EQ(
            s.messaggi.first(),
            QStringLiteral("Attenzione, il programma è già aperto sul computer \"pc-ufficio\" con questa "
                           "cartella: | ") +
                folder +
                QStringLiteral(" |  | Chiudere il programma su quel computer e avviarlo di nuovo qui. Se "
                               "quel computer si è bloccato o è stato spento, attendere qualche minuto "
                               "che la cartella condivisa lo liberi (file ") +
                lock + QStringLiteral(") e riprovare. Questa copia viene chiusa."));
    }
    {
        // a copy of this computer that holds the lock and never listens
        Holder silent(lock, SingleInstance::hostName().toLatin1());
        s = sonda(folder);
        EXPECT_EQ(s.esito, QByteArray("rifiutata"));
        ASSERT_EQ(s.messaggi.size(), 1);
        EXPECT_EQ(
            s.messaggi.first(),
            QStringLiteral("Attenzione, il programma è già aperto su questa cartella (processo %1), ma "
                           "non risponde alla richiesta di venire in primo piano: | ")
                    .arg(silent.pid) +
                folder +
                QStringLiteral(" |  | Cercare la sua finestra tra quelle aperte; se non si trova, chiudere "
                               "quel processo e avviare di nuovo il programma. Questa copia viene "
                               "chiusa."));
    }
}

// Copies of the program that ask at the same moment whether another copy runs from the same program
// folder. Each copy is a process of its own, up to that question (CopiaSonda); they are released
// together once all are ready, and each answers "prima" (it runs, holding the lock), "seconda"
// (another copy runs: it ends), "avvisata" (no lock could be made: it runs, and said so) or
// "rifiutata" (its folder is refused: it ends, and said why), after a line "messaggio <text>" for
// each message box it showed.
// - Exactly one goes on, each time: alone; after another user took the socket's name in the shared
//   temporary folder (the copies' TMPDIR; needs root to act as another user); when their environments differ
//   (with and without XDG_RUNTIME_DIR, another XDG_DATA_HOME and HOME: the lock's place does not follow
//   them).
// - In a folder where no lock can be made (read-only), every copy says so, and none is taken for the
//   one copy (run as "nobody" when the suite runs as root, who may write anywhere).
// - In a folder under another user's folder that anybody may write (needs root to make one), every
//   copy names it and ends, having made nothing there.
struct StartCase
{
    const char *name;
    enum Kind {
        Alone,
        AfterAnotherUsersSocket,
        DifferentEnvironments,
        ReadOnlyFolder,
        AnotherUsersFolder
    } kind;
};

class CopiesStartedTogether : public ::testing::TestWithParam<StartCase>
{};

constexpr uid_t kNobody = 65534;

TEST_P(CopiesStartedTogether, LeaveOneRunning)
{
    const StartCase &c = GetParam();
    const bool root = ::getuid() == 0;
    if ((c.kind == StartCase::AfterAnotherUsersSocket || c.kind == StartCase::AnotherUsersFolder) && !root)
        GTEST_SKIP() << "needs root to act as another user";
    constexpr int kCopie = 4;
    const int giri = c.kind == StartCase::ReadOnlyFolder || c.kind == StartCase::AnotherUsersFolder ? 1 : 4;
    // as "nobody": a folder root could write all the same
    const bool comeNobody = c.kind == StartCase::ReadOnlyFolder && root;
    Runtime runtime;
    Runtime otherRuntime;
    Runtime otherHome;
    // the shared temporary folder the copies see: one of this test's own, open to every user as the
    // system's is, so that another run of the suite at the same time takes no name of this one's
    Runtime sharedTmp;
    ASSERT_EQ(::chmod(QFile::encodeName(sharedTmp.dir.path()).constData(), 01777), 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.dir.path());
    env.insert(QStringLiteral("TMPDIR"), sharedTmp.dir.path());
    if (comeNobody)
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    for (int giro = 0; giro < giri; ++giro) {
        QTemporaryDir base;
        QString folder = base.path() + u'/';
        const QByteArray baseC = QFile::encodeName(base.path());
        if (c.kind == StartCase::ReadOnlyFolder) {
            folder = base.path() + QStringLiteral("/sola-lettura/");
            ASSERT_TRUE(QDir().mkpath(folder));
            const QByteArray f = QFile::encodeName(folder);
            if (comeNobody) {
                ASSERT_EQ(::chmod(baseC.constData(), 0711), 0);
                ASSERT_EQ(::chown(f.constData(), kNobody, kNobody), 0);
            }
            ASSERT_EQ(::chmod(f.constData(), 0555), 0);
        } else if (c.kind == StartCase::AnotherUsersFolder) {
            // XDG_DATA_HOME on another user's folder that anybody may write: the per-user folder in it
            const QString altrui = base.path() + QStringLiteral("/altrui");
            ASSERT_TRUE(QDir().mkpath(altrui));
            const QByteArray a = QFile::encodeName(altrui);
            ASSERT_EQ(::chown(a.constData(), kNobody, kNobody), 0);
            ASSERT_EQ(::chmod(a.constData(), 0777), 0);
            folder = altrui + QStringLiteral("/Vek2015/");
        }
        const QString name = SingleInstance::nameForUser();
        pid_t squatter = -1;
        if (c.kind == StartCase::AfterAnotherUsersSocket) {
            const sockaddr_un addr = addressOf(sharedTmp.socket(name));
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            squatter = ::fork();
            ASSERT_GE(squatter, 0);
            if (squatter == 0) {
                ::close(ready[0]);
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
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
            QProcessEnvironment e = env;
            if (c.kind == StartCase::DifferentEnvironments) {
                if (i % 4 == 1 || i % 4 == 3)
                    e.remove(QStringLiteral("XDG_RUNTIME_DIR"));
                if (i % 4 == 2)
                    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.dir.path());
                if (i % 4 == 3) {
                    e.insert(QStringLiteral("HOME"), otherHome.dir.path());
                    e.insert(QStringLiteral("XDG_DATA_HOME"), otherHome.dir.path() + QStringLiteral("/dati"));
                }
            }
            copie.push_back(std::make_unique<QProcess>());
            copie.back()->setProcessEnvironment(e);
            copie.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            if (comeNobody)
                copie.back()->setChildProcessModifier([]() {
                    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                        ::_exit(126);
                });
            copie.back()->start(testPaths::copiaSonda(), {folder});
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
        QMap<QByteArray, int> esiti;
        QStringList messaggi;
        for (auto &p : copie) {
            QByteArray r = riga(*p);
            int mostrati = 0;
            for (; r.startsWith("messaggio "); r = riga(*p), ++mostrati)
                messaggi << QString::fromUtf8(r.mid(10));
            ++esiti[r];
            // a copy says why at most once
            EXPECT_LE(mostrati, 1) << r.constData();
        }
        switch (c.kind) {
        case StartCase::ReadOnlyFolder: {
            EXPECT_EQ(esiti.value("avvisata"), kCopie)
                << "round " << giro << ": " << esiti.keys().join(' ').constData();
            const QString lock =
                folder + QStringLiteral(".vek2015-%1.lock").arg(comeNobody ? kNobody : ::getuid());
            EXPECT_EQ(messaggi.size(), kCopie);
            for (const QString &m : messaggi)
                EXPECT_TRUE(m.contains(lock + QStringLiteral(": accesso negato"))) << m.toStdString();
            break;
        }
        case StartCase::AnotherUsersFolder:
            EXPECT_EQ(esiti.value("rifiutata"), kCopie) << esiti.keys().join(' ').constData();
            EXPECT_EQ(messaggi.size(), kCopie);
            for (const QString &m : messaggi)
                EXPECT_TRUE(
                    m.contains(base.path() + QStringLiteral("/altrui appartiene a un altro utente (nobody)")))
                    << m.toStdString();
            EXPECT_TRUE(QDir(base.path() + QStringLiteral("/altrui"))
                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                            .isEmpty());
            break;
        default:
            EXPECT_EQ(esiti.value("prima"), 1) << "round " << giro;
            EXPECT_EQ(esiti.value("seconda"), kCopie - 1) << "round " << giro;
            EXPECT_TRUE(messaggi.isEmpty()) << messaggi.join(u'\n').toStdString();
        }
        for (auto &p : copie) {
            p->closeWriteChannel();
            EXPECT_TRUE(p->waitForFinished(30000));
            EXPECT_EQ(p->exitCode(), 0);
        }
        if (squatter > 0) {
            ::kill(squatter, SIGKILL);
            ::waitpid(squatter, nullptr, 0);
            ::unlink(addressOf(sharedTmp.socket(name)).sun_path);
        }
        if (c.kind == StartCase::ReadOnlyFolder)
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, CopiesStartedTogether,
    ::testing::Values(StartCase{"Alone", StartCase::Alone},
                      StartCase{"AfterAnotherUsersSocket", StartCase::AfterAnotherUsersSocket},
                      StartCase{"InDifferentEnvironments", StartCase::DifferentEnvironments},
                      StartCase{"InAReadOnlyFolder", StartCase::ReadOnlyFolder},
                      StartCase{"UnderAnotherUsersOpenFolder", StartCase::AnotherUsersFolder}),
    [](const auto &c) { return std::string(c.param.name); });

} // namespace
