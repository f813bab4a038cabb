#pragma once

#include "Value.h"

#include <QDateTime>
#include <QString>

#include <functional>

class Connection;
class expClass;

namespace submission {

// The row that an export adds to the history of exports (`expTab`).
struct RigaStorico
{
    QDateTime data;
    Value saID; // the declaration exported alone, or nothing (Empty or Null)
    Value prov; // the province of the chamber whose declarations were exported, or nothing
    qint32 dichiarazioni = 0;
};

// The instants of the last steps of an export, for the tests that stop the program there.
enum class FaseChiusura { FileScritto, PrecedenteConservato, FileAlPosto, StoricoRegistrato };

// The last steps of an export whose file is written (after `endExport(false)`): the history gets its row
// and every exported declaration (`saExp` True) the row's `ExpID`, and the new file takes the earlier
// one's place. The history says so only once the new file is in place; until then the earlier file is
// kept aside (its name followed by ".precedente"), so that the program stopped at any instant leaves
// either the export recorded with its file, or the history as it was with the earlier file at hand.
// False with `errore` (for the user) when the export is not recorded; the earlier file is then where it
// was.
bool chiudiEsportazione(Connection &cnn, expClass &writer, const RigaStorico &riga, QString *errore);

// Tests stop the program at an instant of the last steps: `osservatore` is called as each is reached.
void setOsservatoreChiusura(std::function<void(FaseChiusura)> osservatore);

} // namespace submission
