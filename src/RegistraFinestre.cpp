/*
 * Fills the form registry by running the registration function of each group of windows in turn.
 * It must run before a form is asked for by name, because FormRegistry::create throws for an
 * unknown one. Were two groups to register the same name, the later call would win.
 */
#include "RegistraFinestre.h"

#include "MG_Sezione.h"
#include "ModuloRT.h"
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
#include "FinestreBase.h"
#include "TE_Sezione.h"

void registraFinestre()
{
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
}
