/*
 * Builds the state a print starts from, taken from the open database and the settings, and shows
 * the user the text a print returns, if any.
 */
#include "AvvioStampa.h"

#include "Globals.h"
#include "MessageBoxes.h"
#include "dbClass.h"
#include "vekClass.h"

PrintState statoStampa()
{
    return PrintState(db ? &db->vekCnn : nullptr, vek->Path(), vek->AnnoElaborazione(),
                      vek->AnnoDichiarazione());
}

void mostraEsito(const EsitoStampa &esito)
{
    if (esito.testo.isEmpty())
        return;
    if (esito.titolo.isEmpty())
        showMsg(esito.testo, esito.stile);
    else
        MessageBoxes::show(esito.testo, esito.stile, esito.titolo);
}
