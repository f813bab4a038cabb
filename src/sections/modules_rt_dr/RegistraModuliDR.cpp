/*
 * Hands `ModuloSezione::registra` the function that makes a `DR_Sezione` per section.
 */
#include "RegistraModuliDR.h"

#include "DR_Sezione.h"

void registraModuliDR()
{
    ModuloSezione::registra("DR", [](Sezione s) { return new DR_Sezione(s); });
}
