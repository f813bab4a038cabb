#pragma once

#include <QStringList>

// Start-up: from launch to the idle main window. Answers false when the program must end at once
// (another copy is running and has been brought to the front).
bool Main(const QStringList &arguments);
// Another copy runs from the same program folder for this user (it holds the folder's lock): it is asked
// to come to the front, and the answer is true. Otherwise this copy takes the lock, listens for later
// copies, and the answer is false.
bool checkPrevInstance();
// The text of the status bar for a declaration: firm, " - U. L.: ", street, number, municipality, (sign).
QString testoDichiarazione(const QString &ragSoc, const QString &via, const QString &civico,
                           const QString &comune, const QString &sigla);
