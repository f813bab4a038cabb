#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The program's seams to the system: the clock, the monotonic milliseconds that pace redraws, the
// random digit of file names, opening a file in the desktop's viewer, and the mouse pointer. Tests
// replace the first four.
class SystemServices
{
public:
    static QDateTime now();
    // Milliseconds of a clock that never goes back (the start of the count is arbitrary).
    static qint64 milliseconds();
    static int randomDigit(); // 0..9
    // Opens a file with the desktop's own program (never through a shell command). Answers whether
    // the desktop accepted the request. The desktop's opener may start and fail afterwards (no
    // program for the file's kind): then `failed`, when given, is called later, from the event loop,
    // with the opener's exit status.
    static bool openFile(const QString &path, std::function<void(int exitStatus)> failed = {});
    // Why the opener failed, for the user, from its exit status (-1: it did not end normally).
    static QString openFailureText(int exitStatus);
    // The opener of the tests: answers whether it started, and may call `failed` (now or later).
    using Opener = std::function<bool(const QString &path, const std::function<void(int)> &failed)>;

    static void setClock(std::function<QDateTime()> clock);
    static void setMilliseconds(std::function<qint64()> ms);
    static void setRandomDigit(std::function<int()> digit);
    static void setOpenFile(std::function<bool(const QString &)> open);
    static void setOpener(Opener open);
    static void reset();

    // The hourglass pointer over the whole application; answers whether it was on before.
    static bool setHourglass(bool on);
    static bool hourglass();
};
