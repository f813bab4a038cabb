#pragma once

#include <QStringList>

class Connection;

// The tables whose presence makes a file a year database of the program: this year's (kind 0)
// needs them all, last year's (kind 1) all but "sezimb".
QStringList tabelleRichieste(int kind);

// True when the file's list of tables holds every required table as a table of its own (views,
// system and virtual tables do not count); names compared in lower case.
bool tabelleRichiestePresenti(Connection &cnn, int kind);
