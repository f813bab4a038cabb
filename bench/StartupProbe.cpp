// The program's start-up as a process of its own for the start-up benchmark, built and started as the
// executable is (every window registered, the same names), on the program folder given as argument.
// When the event loop first waits with the main window painted it writes the moment on its standard
// output (IdleStamp.h) and quits.
#include "FocusValidator.h"
#include "Fonts.h"
#include "IdleStamp.h"
#include "RegistraFinestre.h"
#include "Startup.h"
#include "VekApplication.h"
#include "vekClass.h"

int main(int argc, char *argv[])
{
    startFontWarmup(); // beside the rest of start-up, until the first window is built
    QCoreApplication::setApplicationName(QStringLiteral("Vek2015"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vek2015"));
    VekApplication app(argc, argv);
    if (argc > 1)
        vekClass::setProgramFolderForTests(QString::fromLocal8Bit(argv[1]));
    FocusValidator::install();
    registraFinestre();
    bench::stampWhenPaintedAndIdle();
    if (!Main({QStringLiteral("Vek2015")}))
        return 1;
    return app.exec();
}
