// The folder the program writes in: beside the executable when run from its build, the user's own
// folder when installed; and the delivered database copied there once.
#include "ProgramFolder.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A build folder (the executable alone), an installed tree (the executable and its data folder)
// and a user's home.
class ProgramFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(buildBin()));
        ASSERT_TRUE(QDir().mkpath(installedBin()));
        writeFile(delivered(), "delivered database");
    }
    QString buildBin() const { return m_dir.filePath(QStringLiteral("build/bin")); }
    QString installedBin() const { return m_dir.filePath(QStringLiteral("prefix/bin")); }
    QString delivered() const { return m_dir.filePath(QStringLiteral("prefix/share/vek2015/Vek2015.db")); }
    QString userDir() const { return m_dir.filePath(QStringLiteral("home/.local/share/Vek2015")); }

    QTemporaryDir m_dir;
};

struct FolderCase
{
    const char *name;
    bool installed;
    bool userFolderChosen;
};

class ProgramFolderChoice : public ProgramFolderTest, public ::testing::WithParamInterface<FolderCase>
{};

TEST_P(ProgramFolderChoice, BuildFolderOrUserFolder)
{
    const FolderCase &c = GetParam();
    const QString exe = c.installed ? installedBin() : buildBin();
    EXPECT_EQ(ProgramFolder::isInstalled(exe), c.installed);
    const QString chosen = ProgramFolder::resolve(exe, userDir());
    EXPECT_EQ(chosen, (c.userFolderChosen ? userDir() : exe) + u'/');
    EXPECT_EQ(QFileInfo(userDir()).isDir(), c.userFolderChosen);
}

// An installed program uses the user's folder even where it could write beside the executable (run by
// the administrator), so that nothing is written into the system's folders.
INSTANTIATE_TEST_SUITE_P(Layouts, ProgramFolderChoice,
                         ::testing::Values(FolderCase{"RunFromTheBuild", false, false},
                                           FolderCase{"InstalledAndWritable", true, true}),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ProgramFolderTest, AReadOnlyExecutableFolderGivesTheUserFolder)
{
    VEK_RUN_WITHOUT_ROOT();
    QFile::setPermissions(buildBin(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(ProgramFolder::resolve(buildBin(), userDir()), userDir() + u'/');
    EXPECT_TRUE(QFileInfo(userDir()).isDir());
    QFile::setPermissions(buildBin(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ProgramFolderTest, TheDeliveredDatabaseIsCopiedOnceAndNeverReplaced)
{
    // installed read-only: the user's copy must still be writable
    QFile::setPermissions(delivered(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString folder = ProgramFolder::resolve(installedBin(), userDir());
    const QString copy = folder + QStringLiteral("Vek2015.db");
    EXPECT_EQ(ProgramFolder::copyDelivered(installedBin(), folder, QStringLiteral("Vek2015.db")), QString());
    EXPECT_EQ(contentOf(copy), QByteArray("delivered database"));
    EXPECT_TRUE(QFileInfo(copy).permissions() & QFile::WriteOwner);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Vek2015.db")});

    // the user's declarations are kept at every later start
    writeFile(copy, "the user's declarations");
    EXPECT_EQ(ProgramFolder::copyDelivered(installedBin(), folder, QStringLiteral("Vek2015.db")), QString());
    EXPECT_EQ(contentOf(copy), QByteArray("the user's declarations"));
}

// The user's data are the user's own: the per-user folder is made for its user alone, and the copy of
// the delivered database takes the mode the user's umask gives a new file, never a wider one.
struct ModeCase
{
    const char *name;
    mode_t umask;
    mode_t file;
};

mode_t modeOf(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

class PrivateFiles : public ProgramFolderTest, public ::testing::WithParamInterface<ModeCase>
{};

TEST_P(PrivateFiles, TheUserFolderIsPrivateAndTheCopyFollowsTheUmask)
{
    const ModeCase &c = GetParam();
    QFile::setPermissions(delivered(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const mode_t before = ::umask(c.umask);
    const QString folder = ProgramFolder::resolve(installedBin(), userDir());
    const QString error = ProgramFolder::copyDelivered(installedBin(), folder, QStringLiteral("Vek2015.db"));
    ::umask(before);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(modeOf(userDir()), 0700u);
    EXPECT_EQ(modeOf(folder + QStringLiteral("Vek2015.db")), c.file);
}

INSTANTIATE_TEST_SUITE_P(Umasks, PrivateFiles,
                         ::testing::Values(ModeCase{"Usual", 022, 0644}, ModeCase{"GroupOnly", 027, 0640},
                                           ModeCase{"Private", 077, 0600}),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(ProgramFolderTest, NothingIsCopiedWhereNothingIsDelivered)
{
    // the build folder has no installed data folder: its database is the build's own
    const QString folder = m_dir.filePath(QStringLiteral("elsewhere"));
    EXPECT_EQ(ProgramFolder::copyDelivered(buildBin(), folder, QStringLiteral("Vek2015.db")), QString());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(ProgramFolderTest, AFolderThatCannotBeMadeIsReportedAndNothingIsLeft)
{
    writeFile(m_dir.filePath(QStringLiteral("home/file")), "not a folder");
    const QString folder = m_dir.filePath(QStringLiteral("home/file/Vek2015"));
    const QString error = ProgramFolder::copyDelivered(installedBin(), folder, QStringLiteral("Vek2015.db"));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile creare la cartella ") + folder))
        << error.toStdString();
    EXPECT_EQ(contentOf(m_dir.filePath(QStringLiteral("home/file"))), QByteArray("not a folder"));
}

TEST_F(ProgramFolderTest, AFullDiskIsReportedAndNothingIsLeft)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small file system of its own is mounted by root only";
    const QString disk = m_dir.filePath(QStringLiteral("disk"));
    QDir().mkpath(disk);
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k"), QStringLiteral("tmpfs"), disk}) != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here";
    const struct Unmount
    {
        QString path;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {path}); }
    } unmount{disk};
    writeFile(delivered(), QByteArray(256 * 1024, 'x'));
    const QString folder = disk + QStringLiteral("/Vek2015");
    const QString error = ProgramFolder::copyDelivered(installedBin(), folder, QStringLiteral("Vek2015.db"));
    EXPECT_TRUE(error.endsWith(QStringLiteral(": disco pieno"))) << error.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
}

// The user's folder (or the development folder) holds the settings, the database and the lock: it is
// refused, with the folder at fault and the reason, when it is not the user's own or others may write it
// or a folder above it; the system's shared temporary folder (open to all, but where only an entry's
// owner may remove it) is fine above it. A refused folder is not made. Acting as another user ("nobody")
// needs root.
struct RefusalCase
{
    const char *name;
    bool asAnotherUser;
    // Makes what the case needs under `base`; answers the folder to judge and the reason expected
    // (empty: accepted), where "%1" stands for `base`.
    std::function<std::pair<QString, QString>(const QString &base)> prepare;
};

class FolderRefusal : public ProgramFolderTest, public ::testing::WithParamInterface<RefusalCase>
{};

constexpr uid_t kNobody = 65534;

bool makeFolder(const QString &path, mode_t mode, uid_t owner = ::getuid())
{
    const QByteArray p = QFile::encodeName(path);
    return QDir().mkpath(path) && ::chmod(p.constData(), mode) == 0 &&
           (owner == ::getuid() || ::chown(p.constData(), owner, owner) == 0);
}

TEST_P(FolderRefusal, ReasonAndPath)
{
    const RefusalCase &c = GetParam();
    if (c.asAnotherUser && ::getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const QString base = m_dir.filePath(QStringLiteral("casi"));
    ASSERT_TRUE(makeFolder(base, 0700));
    const auto [dir, expected] = c.prepare(base);
    const bool existed = QFileInfo::exists(dir);
    const QString why = ProgramFolder::refusal(dir);
    if (expected.isEmpty()) {
        EXPECT_EQ(why, QString());
    } else {
        EXPECT_EQ(why, QString(expected).replace(QStringLiteral("%1"), base));
        // an installed program does not make it
        EXPECT_EQ(ProgramFolder::resolve(installedBin(), dir), dir + u'/');
        EXPECT_EQ(QFileInfo::exists(dir), existed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderRefusal,
    ::testing::Values(
        RefusalCase{"OwnAndPrivate", false,
                    [](const QString &b) {
                        makeFolder(b + QStringLiteral("/dati/Vek2015"), 0700);
                        return std::make_pair(b + QStringLiteral("/dati/Vek2015"), QString());
                    }},
        RefusalCase{
            "NotThereYet", false,
            [](const QString &b) { return std::make_pair(b + QStringLiteral("/nuova/Vek2015"), QString()); }},
        RefusalCase{"InASharedStickyFolder", false,
                    [](const QString &b) {
                        makeFolder(b + QStringLiteral("/tmp"), 01777);
                        return std::make_pair(b + QStringLiteral("/tmp/mia/Vek2015"), QString());
                    }},
        RefusalCase{"OpenToAll", false,
                    [](const QString &b) {
                        makeFolder(b + QStringLiteral("/Vek2015"), 0777);
                        return std::make_pair(
                            b + QStringLiteral("/Vek2015"),
                            QStringLiteral("la cartella %1/Vek2015 è scrivibile da altri utenti"));
                    }},
        RefusalCase{"UnderAFolderOpenToAll", false,
                    [](const QString &b) {
                        makeFolder(b + QStringLiteral("/aperta"), 0777);
                        return std::make_pair(
                            b + QStringLiteral("/aperta/Vek2015"),
                            QStringLiteral("la cartella %1/aperta è scrivibile da altri utenti"));
                    }},
        RefusalCase{"NotAFolder", false,
                    [](const QString &b) {
                        writeFile(b + QStringLiteral("/file"), "x");
                        return std::make_pair(b + QStringLiteral("/file"),
                                              QStringLiteral("%1/file non è una cartella"));
                    }},
        RefusalCase{"UnderAnotherUsersOpenFolder", true,
                    [](const QString &b) {
                        makeFolder(b + QStringLiteral("/altrui"), 0777, kNobody);
                        return std::make_pair(
                            b + QStringLiteral("/altrui/Vek2015"),
                            QStringLiteral("la cartella %1/altrui appartiene a un altro utente (nobody)"));
                    }},
        RefusalCase{"AnotherUsersPrivateFolder", true,
                    [](const QString &b) {
                        makeFolder(b + QStringLiteral("/Vek2015"), 0700, kNobody);
                        return std::make_pair(
                            b + QStringLiteral("/Vek2015"),
                            QStringLiteral("la cartella %1/Vek2015 appartiene a un altro utente (nobody)"));
                    }},
        RefusalCase{"ALinkInAnotherUsersOpenFolder", true,
                    [](const QString &b) {
                        makeFolder(b + QStringLiteral("/mia"), 0700);
                        makeFolder(b + QStringLiteral("/altrui"), 0777, kNobody);
                        QFile::link(b + QStringLiteral("/mia"), b + QStringLiteral("/altrui/Vek2015"));
                        return std::make_pair(
                            b + QStringLiteral("/altrui/Vek2015"),
                            QStringLiteral("la cartella %1/altrui appartiene a un altro utente (nobody)"));
                    }},
        RefusalCase{"ALinkToAnotherUsersFolder", true,
                    [](const QString &b) {
                        makeFolder(b + QStringLiteral("/altrui"), 0700, kNobody);
                        QFile::link(b + QStringLiteral("/altrui"), b + QStringLiteral("/Vek2015"));
                        return std::make_pair(
                            b + QStringLiteral("/Vek2015"),
                            QStringLiteral("la cartella %1/altrui appartiene a un altro utente (nobody)"));
                    }}),
    [](const auto &c) { return std::string(c.param.name); });

} // namespace
