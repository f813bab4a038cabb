#include "RegistraModuliDR.h"

#include "DR_Sezione.h"
#include "FormRegistry.h"

void registraModuliDR()
{
    for (Sezione s : {Sezione::Veic, Sezione::Raee, Sezione::Imb})
        FormRegistry::set(DR_Sezione::nomeForm(s),
                          [s](QWidget *parent) { return new DR_Sezione(s, parent); });
}
