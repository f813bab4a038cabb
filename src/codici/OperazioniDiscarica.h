#pragma once

#include <QLatin1String>
#include <QString>

// The disposal operations of landfill, D1, D5 and D12. A management module (MG) enters what it
// deposited in landfill in its landfill frame, by the landfill's class; its disposal grids list these
// operations with the others, but the submission file has no cell for them there: those cells take no
// value, and the checks name one that an older database holds.
inline bool operazioneDiscarica(const QString &codice)
{
    return codice == QLatin1String("D1") || codice == QLatin1String("D5") || codice == QLatin1String("D12");
}
