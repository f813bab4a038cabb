#pragma once

#include "Impronta.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// A declaration that a marking run of the checks passed, as they read it: the export writes exactly
// these, and each only while it still holds what they checked (its digest, `ImprontaRighe`, taken
// while the database stood at `punto`).
struct DichiarazioneVerificata
{
    qint32 saID = 0;
    QString codFisc; // the export's order: tax code, then saID
    QString ragSoc;  // to name it when it is left out
    QByteArray impronta;
    PuntoArchivio punto; // none: the digest is compared in any case
    qint32 expID = 0;    // the export that held it when checked: another one since means exported meanwhile
};
using DichiarazioniVerificate = QVector<DichiarazioneVerificata>;
