// The program's start-up as a process of its own for the start-up benchmark, built and started as the
// executable is (every window registered, the same names), on the program folder given as argument.
// When the event loop first goes idle with the main window shown it writes the moment on its standard
// output (IdleStamp.h) and quits.
#include "FocusValidator.h"
#include "IdleStamp.h"
#include "RegistraFinestre.h"
#include "Startup.h"
#include "VekApplication.h"
#include "vekClass.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Vek2015"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vek2015"));
    VekApplication app(argc, argv);
    if (argc > 1)
        vekClass::setProgramFolderForTests(QString::fromLocal8Bit(argv[1]));
    FocusValidator::install();
    registraFinestre();
    if (!Main({QStringLiteral("Vek2015")}))
        return 1;
    QTimer::singleShot(0, &app, []() {
        bench::writeIdleStamp();
        QCoreApplication::quit();
    });
    return app.exec();
}
