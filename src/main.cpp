// The executable: start-up only.
#include "FocusValidator.h"
#include "Fonts.h"
#include "RegistraFinestre.h"
#include "Startup.h"
#include "VekApplication.h"

int main(int argc, char *argv[])
{
    startFontWarmup(); // beside the rest of start-up, until the first window is built
    // the name of the per-user folder of an installed program (~/.local/share/Vek2015/) and of its
    // desktop entry
    QCoreApplication::setApplicationName(QStringLiteral("Vek2015"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vek2015"));
    VekApplication app(argc, argv);
    FocusValidator::install();
    registraFinestre();
    if (!Main(QCoreApplication::arguments()))
        return avvioRifiutato() ? 1 : 0;
    return app.exec();
}
