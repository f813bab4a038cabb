// One copy of the program as far as its start-up asks whether another copy runs, for the tests of
// copies started together: "<program folder>" prints "pronta" once Qt is up, waits for a line on its
// standard input, asks, prints "prima" (this copy runs) or "seconda" (another copy ran: it ends), and
// a first copy then keeps running until its standard input closes.
#include "Globals.h"
#include "Startup.h"
#include "vekClass.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vekClass::setProgramFolderForTests(QString::fromLocal8Bit(argv[1]));
    std::puts("pronta");
    std::fflush(stdout);
    if (std::getchar() == EOF)
        return 3;
    const bool seconda = checkPrevInstance();
    std::puts(seconda ? "seconda" : "prima");
    std::fflush(stdout);
    if (!seconda) {
        while (std::getchar() != EOF) {
        }
    }
    return 0;
}
