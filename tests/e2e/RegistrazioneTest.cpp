// Every window the program opens by name has a real registration at start-up: a missing one would
// end in the error "Finestra non disponibile" when the user opens it.
#include "FormRegistry.h"
#include "RegistraFinestre.h"

#include <gtest/gtest.h>

namespace {

// The names the menus, the cards (their modules and lists) and the dialogs open.
const char *const kFinestre[] = {
    // the workspace: splash, cards, list of exports
    "Logo", "SezAnag", "SA_AUT", "SA_MAT", "SezRif", "SK_INT", "vfu_AUT", "vfu_ROT", "vfu_FRA", "raee_TRA",
    "raee_CR", "sezImb", "expList",
    // the modules and lists the waste card opens
    "RT_SP", "DR_SP", "TE_SP", "MG_SP", "RE_SP", "UO_UD", "listRif", "rifTree",
    // the modules the section cards open
    "RT_VEIC", "DR_VEIC", "TE_VEIC", "MG_VEIC", "RT_RAEE", "DR_RAEE", "TE_RAEE", "MG_RAEE", "RT_IMB",
    "DR_IMB", "TE_IMB", "MG_IMB",
    // the dialogs
    "infoForm", "Verifica", "Connetti", "Registra", "expForm", "Importa", "importAnag", "prnDich", "prnList",
    "Anagrafiche", "SA2", "listDic", "listMod", "listRegCE", "listAtt"};

TEST(Registrazione, EveryWindowTheProgramOpensIsRegistered)
{
    FormRegistry::clear();
    registraFinestre();
    for (const char *nome : kFinestre)
        EXPECT_TRUE(FormRegistry::has(QString::fromLatin1(nome))) << nome;
    FormRegistry::clear();
}

} // namespace
