// The program's start-up as a process of its own for the start-up benchmark: the executable's
// start-up on the program folder given as argument, ended when the event loop first goes idle with the main
// window shown.
#include "FocusValidator.h"
#include "RegistraDialoghi.h"
#include "FinestreBase.h"
#include "Startup.h"
#include "VekApplication.h"
#include "vekClass.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    VekApplication app(argc, argv);
    if (argc > 1)
        vekClass::setProgramFolderForTests(QString::fromLocal8Bit(argv[1]));
    FocusValidator::install();
    registraFinestreBase();
    registraDialoghiBase();
    if (!Main({QStringLiteral("Vek2015")}))
        return 1;
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
