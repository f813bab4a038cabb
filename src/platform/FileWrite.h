#pragma once

#include <QString>

class QFileDevice;
class QSaveFile;

// Writing a file so that a failure never replaces the earlier one with a cut or empty file, and
// the user reads the cause in Italian.
namespace filewrite {

// Why the device's last operation failed, in Italian and in lower case ("il disco è pieno",
// "accesso negato", ...); a general cause when the system's error is none of those a user can act on.
QString cause(const QFileDevice &file);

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

} // namespace filewrite
