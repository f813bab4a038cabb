#include "RegistraSchedeVfu.h"

#include "FormRegistry.h"
#include "ListBand.h"
#include "GrigliaRifiuti.h"
#include "SchedaVfu.h"

void registraSchedeVfu()
{
    for (qint32 tipo = 1; tipo <= 3; ++tipo) {
        FormRegistry::set(SchedaVfu::nomeFinestra(tipo), [tipo](QWidget *) {
            auto *card = new SchedaVfu(tipo);
            // a workspace child that the user can neither move nor resize
            lists::finestraFissa(card);
            return card;
        });
    }
}
