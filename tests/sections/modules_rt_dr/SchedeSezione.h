#pragma once

#include "AppHarness.h"
#include "FormRegistry.h"
#include "SchedaSezione.h"
#include "SchedaVfu.h"
#include "SezioneModuli.h"
#include "WindowSwitching.h"

#include <QString>

#include <gtest/gtest.h>

// Opens, as the menu does, the card of a section whose modules are tested: for the vehicles the card
// of kind `vfuTipo` (1 AUT, 2 ROT, 3 FRA), for the electrical equipment the treatment card TRA-RAEE,
// for the packaging the card IMB. The card registrations must have run.
inline SchedaSezione *apriSchedaSezione(Sezione sezione, qint32 vfuTipo = 1)
{
    qint32 finestra = 11;
    QString nome = QStringLiteral("sezImb");
    if (sezione == Sezione::Veic) {
        finestra = 5 + vfuTipo;
        nome = SchedaVfu::nomeFinestra(vfuTipo);
    } else if (sezione == Sezione::Raee) {
        finestra = 9;
        nome = QStringLiteral("raee_TRA");
    }
    EXPECT_TRUE(apriFinestra(finestra));
    auto *card = dynamic_cast<SchedaSezione *>(mostraFinestra(nome));
    flushEvents();
    return card;
}
