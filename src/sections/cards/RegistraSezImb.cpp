#include "RegistraSezImb.h"

#include "FormRegistry.h"
#include "ListBand.h"
#include "ModuloProvvisorio.h"
#include "SezImb.h"

void registraSezImb()
{
    FormRegistry::set(QStringLiteral("sezImb"), [](QWidget *) {
        auto *card = new SezImb;
        // a workspace child that the user can neither move nor resize
        lists::finestraFissa(card);
        return card;
    });
    ModuloProvvisorio::registra("RT_IMB", "Moduli RT-IMB");
    ModuloProvvisorio::registra("DR_IMB", "Moduli DR-IMB");
    ModuloProvvisorio::registra("TE_IMB", "Moduli TE-IMB");
    ModuloProvvisorio::registra("MG_IMB", "Moduli MG-IMB");
}
