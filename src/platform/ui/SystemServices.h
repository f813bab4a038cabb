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
    // the desktop accepted the request.
    static bool openFile(const QString &path);

    static void setClock(std::function<QDateTime()> clock);
    static void setMilliseconds(std::function<qint64()> ms);
    static void setRandomDigit(std::function<int()> digit);
    static void setOpenFile(std::function<bool(const QString &)> open);
    static void reset();

    // The hourglass pointer over the whole application; answers whether it was on before.
    static bool setHourglass(bool on);
    static bool hourglass();
};
