#include "RegistraSezImb.h"

#include "FormRegistry.h"
#include "GrigliaRifiuti.h"
#include "ListBand.h"
#include "SezImb.h"

void registraSezImb()
{
    FormRegistry::set(QStringLiteral("sezImb"), [](QWidget *) {
        auto *card = new SezImb;
        // a workspace child that the user can neither move nor resize
        lists::finestraFissa(card);
        return card;
    });
}
