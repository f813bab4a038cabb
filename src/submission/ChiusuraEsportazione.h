#pragma once

#include "Value.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class Connection;
class expClass;

namespace submission {

// The row that an export adds to the history of exports (`expTab`); its moment is the one the file's
// header says.
struct RigaStorico
{
    Value saID; // the declaration exported alone, or nothing (Empty or Null)
    Value prov; // the province of the chamber whose declarations were exported, or nothing
    qint32 dichiarazioni = 0;
    QVector<qint32> esportate; // the declarations the file holds, which take the row's `ExpID`
};

// The instants of the last steps of an export, for the tests that stop the program there.
enum class FaseChiusura { FileScritto, PrecedenteConservato, FileAlPosto, StoricoRegistrato };

// The last steps of an export whose file is written (after `endExport(false)`): the history gets its row
// (dated with the moment in the file's header) and every declaration the file holds (`riga.esportate`)
// the row's `ExpID`, and the new file takes the earlier one's place. The history says so only once the new
// file is in place; until then the earlier file is kept aside (its name followed by ".precedente"), or, where
// there was none, the new file keeps its name aside too (followed by ".nuovo"), so that what a stop at
// any instant leaves is put right by `riparaEsportazione`. False with `errore` (for the user) when the
// export is not recorded; the earlier file is then where it was.
bool chiudiEsportazione(Connection &cnn, expClass &writer, const RigaStorico &riga, QString *errore);

// Puts right what an export to `percorso` that stopped before its end left there, by the history: the
// file the history records is put back in place (or left there), a file it does not record is removed,
// and nothing else stays beside it. Answers what was done, for the user (empty when nothing was left).
QString riparaEsportazione(Connection &cnn, const QString &percorso);
// The same for every export left in `cartella` and for each path of `percorsi`; one text per export.
QStringList riparaEsportazioni(Connection &cnn, const QString &cartella, const QStringList &percorsi = {});

// Tests stop the program at an instant of the last steps: `osservatore` is called as each is reached.
void setOsservatoreChiusura(std::function<void(FaseChiusura)> osservatore);

} // namespace submission
