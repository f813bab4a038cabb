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
// file is in place; until then the earlier file is kept aside (under the writer's working root followed
// by ".precedente"), or, where there was none, the new file keeps its name aside too (the working root
// followed by ".nuovo"): hidden names of the export's own, never a name of the user's, so that what a
// stop at any instant leaves is put right by `riparaEsportazione`. False with `errore` (for the user) when
// the export is not recorded; the earlier file is then where it was.
bool chiudiEsportazione(Connection &cnn, expClass &writer, const RigaStorico &riga, QString *errore);

// An export under way, named in the program's folder of exports from before its file is made until it
// ends: a hidden file (".esportazione-" and six characters) holding the export's path, which this copy
// locks (a lock of the system's, let go when the copy ends however it ends) and removes when the export
// is over. An export stopped halfway leaves it there unlocked, and `riparaEsportazioni` finds in it the
// path to put right, wherever the user chose it; while a copy holds it, its path is that copy's and no
// other copy touches it.
class EsportazioneInCorso
{
public:
    EsportazioneInCorso(QString cartella, QString percorso);
    ~EsportazioneInCorso();
    EsportazioneInCorso(const EsportazioneInCorso &) = delete;
    EsportazioneInCorso &operator=(const EsportazioneInCorso &) = delete;

    // Makes the file, written through to the disk, and locks it; false with the cause, for the user,
    // when it cannot be made (the export must not start: a stop would then go unseen).
    bool apri(QString *errore);
    // The working root of the files the export makes beside its path (".vek-" followed by the notice's
    // own six characters, in the path's folder), once the notice is made: the writer takes it
    // (`expClass::setRadiceDiLavoro`), and a stopped export's notice leads to them.
    QString radiceDiLavoro() const;

private:
    QString m_cartella;
    QString m_percorso;
    QString m_file;
    int m_fd = -1;
};

// Puts right what an export to `percorso` that stopped before its end left there, by the history and the
// files under its working root `radice`: the file the history records is put back in place (or left
// there), a file it does not record is removed, and nothing else stays beside it; the lock file of a
// window that stopped goes too. Answers what was done, for the user (empty when nothing was left).
QString riparaEsportazione(Connection &cnn, const QString &percorso, const QString &radice);
// The same for every export whose notice (`EsportazioneInCorso`) a stopped export left in `cartella`
// (the program's folder of exports), wherever its path is, and the lock files of windows that stopped
// there and at each path of `percorsi`; one text per export. An export that another copy is running is
// left alone. Nothing but what an export made is ever touched: a file of the user's, whatever its name,
// stays as it is.
QStringList riparaEsportazioni(Connection &cnn, const QString &cartella, const QStringList &percorsi = {});

// Tests stop the program at an instant of the last steps: `osservatore` is called as each is reached.
void setOsservatoreChiusura(std::function<void(FaseChiusura)> osservatore);

} // namespace submission
