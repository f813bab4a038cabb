// The executable: start-up only.
#include "FocusValidator.h"
#include "ModuloRT.h"
#include "MG_Sezione.h"
#include "RegistraDialoghi.h"
#include "RegistraEsportazioni.h"
#include "RegistraListe.h"
#include "RegistraModuliDR.h"
#include "RegistraRaee.h"
#include "RegistraRifiuti.h"
#include "RegistraSchede.h"
#include "RegistraSchedeVfu.h"
#include "RegistraSezImb.h"
#include "RegistraStampe.h"
#include "RegistraVerifica.h"
#include "StandIns.h"
#include "TE_Sezione.h"
#include "Startup.h"
#include "VekApplication.h"

int main(int argc, char *argv[])
{
    VekApplication app(argc, argv);
    FocusValidator::install();
    registraFinestreBase();
    registraDialoghiBase();
    registraListe();
    registraSchedeTestata();
    registraSchedeRifiuti();
    registraSchedeVfu();
    registraSchedeRaee();
    registraSezImb();
    registraModuliRT();
    registraModuliDR();
    registraModuliTE();
    registraModuliMG();
    registraStampe();
    registraDialoghiVerifica();
    registraEsportazioni();
    if (!Main(QCoreApplication::arguments()))
        return 0;
    return app.exec();
}
