#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// A declaration that a marking run of the checks passed, as they read it: the export writes exactly
// these, and each only while it still holds what they checked (its digest, `ImprontaRighe`).
struct DichiarazioneVerificata
{
    qint32 saID = 0;
    QString codFisc; // the export's order: tax code, then saID
    QString ragSoc;  // to name it when it is left out
    QByteArray impronta;
};
using DichiarazioniVerificate = QVector<DichiarazioneVerificata>;
