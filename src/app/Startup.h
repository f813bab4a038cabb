#pragma once

#include <QStringList>

#include <functional>

// Start-up: from launch to the idle main window. Answers false when the program must end at once
// (its folder refused, or another copy is running and has been brought to the front).
bool Main(const QStringList &arguments);
// What start-up settles before anything of the program is read or written: the program folder, when
// it is not the executable's own (the per-user folder of an installed program, the development
// folder), must be the user's alone, else the user is told why and the answer is true (the program
// ends); then `checkPrevInstance`.
bool controlliAvvio();
// Another copy runs from the same program folder for this user (it holds the folder's lock): it is asked
// to come to the front, and the answer is true; the user is told when it does not confirm that it came
// to the front (stopped, hung), when it shows its windows on another screen, or when the copy runs on
// another computer (a shared folder), naming that computer and the folder. Otherwise this
// copy takes the lock (a lock no live copy holds is a leftover, taken over), listens for later copies,
// and the answer is false; where no lock can be made, the user is told so, and this copy goes on
// without counting as the one copy (it does not listen).
bool checkPrevInstance();
// Whether start-up ended the program having told the user why (its folder refused, a copy that runs
// but could not be brought to the front of this screen): the program then ends with status 1, not 0,
// so that whoever started it sees that no copy came up.
bool avvioRifiutato();
// Lets the lock of this copy go: called at the end of shutdown, once the settings are written, so that a
// copy started from then on finds them whole and is the one copy.
void rilasciaIstanza();
// A step of start-up once this year's database is open (the export's repair of a stopped export), set
// by the part of the program that owns it.
void setPassoDatabaseAperto(std::function<void()> passo);
// The text of the status bar for a declaration: firm, " - U. L.: ", street, number, municipality, (sign).
QString testoDichiarazione(const QString &ragSoc, const QString &via, const QString &civico,
                           const QString &comune, const QString &sigla);
