/*
 * Replaces fsync and fdatasync for the whole process: each call looks up its descriptor's path,
 * counts it if it lies under the watched folder, then runs the system's function. Folder and count
 * are globals, so only one object may live at a time.
 */
#include "ContaFlush.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <atomic>
#include <climits>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::mutex g_mutex;
std::string g_cartella; // with its final "/"; empty: nothing is counted
std::atomic<int> g_quanti{0};

void conta(int fd)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_cartella.empty())
        return;
    char link[PATH_MAX] = {};
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    // The link holds the full path: with "/tmp/a/", "/tmp/a/x.db" counts and "/tmp/ab/x.db" does
    // not.
    const ssize_t n = ::readlink(proc.c_str(), link, sizeof link - 1);
    // a file being written aside may have no name yet ("<folder>/#<number> (deleted)")
    if (n > 0 && std::string(link, size_t(n)).rfind(g_cartella, 0) == 0)
        ++g_quanti;
}

template <typename F> F reale(const char *nome)
{
    // RTLD_NEXT skips this program's own definitions, which would otherwise call themselves
    // forever.
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nome));
}

} // namespace

extern "C" int fsync(int fd)
{
    static const auto sistema = reale<int (*)(int)>("fsync");
    conta(fd);
    return sistema(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto sistema = reale<int (*)(int)>("fdatasync");
    conta(fd);
    return sistema(fd);
}

ContaFlush::ContaFlush(const QString &cartella)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    // /proc shows paths with symbolic links resolved, so the prefix must be too; the folder must
    // already exist.
    QString c = QDir(cartella).canonicalPath();
    g_cartella = QFile::encodeName(c + u'/').toStdString();
    g_quanti = 0;
}

ContaFlush::~ContaFlush()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_cartella.clear();
}

int ContaFlush::quanti() const
{
    return g_quanti;
}
