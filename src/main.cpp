// The executable: start-up only.
#include "FocusValidator.h"
#include "RegistraFinestre.h"
#include "Startup.h"
#include "VekApplication.h"

int main(int argc, char *argv[])
{
    VekApplication app(argc, argv);
    FocusValidator::install();
    registraFinestre();
    if (!Main(QCoreApplication::arguments()))
        return 0;
    return app.exec();
}
