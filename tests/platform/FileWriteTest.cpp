// What the user reads when a file cannot be written: the cause in Italian, with the path, for the
// failures a user can act on, also where the system reports none by itself (a file that exists but
// cannot be written, a disk that fills in the middle of a write); the earlier file stays as it was.
#include "FileWrite.h"

#include "TestSupport.h"

#include <QFile>
#include <QSaveFile>

#include <linux/fs.h>
#include <sys/ioctl.h>

namespace {

// Sets or clears the immutable mark of a file (root only); false when the file system has none.
bool immutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

struct CauseCase
{
    const char *name;
    // makes the disk or the file refuse the write; false when that cannot be done here
    std::function<bool(const FullDisk &, const QString &file)> refuse;
    const char *cause;
    std::function<void(const QString &file)> undo;
    int piece = 4096; // the file's 64 kB are written in pieces of this size
};

class WriteCause : public ::testing::TestWithParam<CauseCase>
{};

TEST_P(WriteCause, TheCauseIsSaidWithThePathAndTheEarlierFileStays)
{
    const CauseCase &c = GetParam();
    FullDisk disk(512 * 1024);
    if (!disk.ready())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString path = disk.path(QStringLiteral("Vek2014.000"));
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export\r\n");
    }
    if (!c.refuse(disk, path))
        GTEST_SKIP() << "the disk or the file cannot be made to refuse the write here";
    // written as the program's writers write: a write that did not take every byte ends the file
    QString error;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        error = filewrite::errorText(path, f);
    } else {
        const QByteArray piece(c.piece, 'x');
        for (int written = 0; written < 64 * 1024 && error.isEmpty(); written += c.piece) {
            if (f.write(piece) != piece.size()) {
                error = filewrite::errorText(path, f);
                f.cancelWriting();
                f.commit();
            }
        }
        if (error.isEmpty()) {
            EXPECT_FALSE(filewrite::commit(f, &error));
        }
    }
    if (c.undo)
        c.undo(path);
    EXPECT_EQ(error,
              QStringLiteral("Impossibile scrivere il file '%1': %2.").arg(path, QString::fromUtf8(c.cause)));
    EXPECT_EQ(contentOf(path), QByteArray("earlier export\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, WriteCause,
    ::testing::Values(CauseCase{"AnExistingFileOnAReadOnlyDisk",
                                [](const FullDisk &disk, const QString &) { return disk.remountReadOnly(); },
                                "il disco è di sola lettura",
                                {}},
                      CauseCase{"AnImmutableFile",
                                [](const FullDisk &, const QString &file) { return immutable(file, true); },
                                "accesso negato", [](const QString &file) { immutable(file, false); }},
                      CauseCase{"ADiskThatFillsInTheMiddleOfTheWrite",
                                [](const FullDisk &disk, const QString &) {
                                    disk.fill(10000);
                                    return true;
                                },
                                "il disco è pieno",
                                {}},
                      CauseCase{"ADiskThatFillsInTheMiddleOfALargeWrite",
                                [](const FullDisk &disk, const QString &) {
                                    disk.fill(10000);
                                    return true;
                                },
                                "il disco è pieno",
                                {},
                                64 * 1024}),
    [](const auto &c) { return std::string(c.param.name); });

} // namespace
