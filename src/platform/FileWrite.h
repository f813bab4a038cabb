#pragma once

#include <QFile>
#include <QString>

class QFileDevice;
class QSaveFile;

// Writing a file so that a failure never replaces the earlier one with a cut or empty file, and
// the user reads the cause in Italian.
namespace filewrite {

// Why the device's last operation failed, in Italian and in lower case ("il disco è pieno",
// "accesso negato", ...); a general cause when the system's error is none of those a user can act on.
QString cause(const QFileDevice &file);

// A system error (`errno`) as `cause` words it; the system's own text for one that is none of those.
QString systemCause(int code);

// Why an operation on the file at `path` failed, as one Italian sentence with the path: "disco
// pieno", "accesso negato", ... from the device's last error.
QString errorText(const QString &path, const QFileDevice &file);

// Writes what the file object still buffers and flushes it to the disk, without replacing the
// earlier file yet. Answers false on any failure, having dropped the new file (the earlier one
// stays as it was); `error` (when given) says the cause.
bool flush(QSaveFile &file, QString *error = nullptr);

// flush(), and only then the new file replaces the earlier one. Answers false on any failure: the
// earlier file stays as it was, the new one is dropped, and `error` (when given) says the cause.
bool commit(QSaveFile &file, QString *error = nullptr);

// Locks the whole of an open file (a lock of the system's, on the open file rather than the process, so
// that no other open of the file takes it, in this process or another) for as long as it stays open;
// the system lets it go when the process ends, however it ends. Answers 0, or the system's error: EAGAIN
// or EACCES when another open of the file holds it, another code when the disk keeps no locks.
int lockWhole(int fd);

// A new file that takes the place of the file at a path only once it is whole: written aside, under a
// hidden name of its own in the same folder (a working root followed by ".nuovo"), flushed to the disk
// once, and put in place by one rename. Until then the earlier file stays as it was; a failure, or the
// object going before `commit`, drops the new one. The name aside is made exclusively and never is a
// name the user may hold: no file of the folder is ever replaced or removed but the one at the path.
// The new file takes the earlier one's permissions, or those the user's umask gives a new file.
class NewFile
{
public:
    // `radice`: the working root in the path's folder (".vek-" and six characters), given by whoever
    // keeps a record of it for putting a stopped write right; empty: one of its own is made.
    explicit NewFile(QString path, QString radice = QString());
    ~NewFile();
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    // The working root of a new file in `cartella`: ".vek-" followed by `segno` (six characters).
    static QString radiceIn(const QString &cartella, const QString &segno);
    // What follows the working root in the name of the new file aside.
    static QString estensioneNuovo() { return QStringLiteral(".nuovo"); }

    // Creates the file aside, exclusively; false with the cause, in Italian, when it cannot be made (a
    // file of that name already there included).
    bool open(QString *cause);
    // The working root (after `open`) and the name the new file has aside until it is in place.
    const QString &radice() const { return m_radice; }
    const QString &aside() const { return m_aside; }
    // The file to write, with random access.
    QFile &device() { return m_file; }
    // Writes out what the device still buffers and flushes the file to the disk, once however often it
    // is asked. False on any failure, the new file dropped; `error` says the cause with the path.
    bool flush(QString *error);
    // flush(), then the new file takes the path's place. With `keepAside`, a path that has no file yet
    // gets the new one as a second name and the aside name stays (until `dropAside`): what a stop leaves
    // then tells which file is new. False on any failure, the new file dropped, the earlier one in place.
    bool commit(QString *error, bool keepAside = false);
    // Removes the aside name that `commit` kept.
    void dropAside();
    // Drops the new file (nothing happens once it is in place).
    void cancel();

private:
    void fail(const QString &cause, QString *error);

    QString m_path;
    QString m_radice;
    QString m_aside;
    QFile m_file;
    bool m_made = false;
    bool m_flushed = false;
    bool m_inPlace = false;
    bool m_asideKept = false;
};

} // namespace filewrite
