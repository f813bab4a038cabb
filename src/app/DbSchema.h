#pragma once

#include <QStringList>
#include <QVector>

class Connection;

// The tables whose presence makes a file a year database of the program: this year's (kind 0)
// needs them all, last year's (kind 1) all but "sezimb".
QStringList tabelleRichieste(int kind);

// True when the file's list of tables holds every required table as a table of its own (views,
// system and virtual tables do not count); names compared in lower case.
bool tabelleRichiestePresenti(Connection &cnn, int kind);

// The steps that bring this year's database of an earlier schema version (`PRAGMA user_version`) to
// the program's, run each time it is opened for writing. From version 1: the unique indexes of the
// cards a declaration holds once (a vehicle card of each kind, the packaging card, an equipment card
// of each kind and category). An index whose rows already hold duplicates is not made
// and the duplicates stay as they are, never changed without a word: the checks name each of them
// and no export takes their declaration; the version stays 1, so the step runs again at the next
// opening and makes the index once they are gone. A database another program holds locked meanwhile
// is left for the next opening as well. Answers the indexes left out for duplicates; throws nothing.
QStringList aggiornaSchema(Connection &cnn);

// The unique indexes of the cards a declaration holds once, as the schema of version 2 makes them.
struct IndiceUnico
{
    const char *nome;
    const char *tabella;
    const char *colonne;
};
const QVector<IndiceUnico> &indiciUnici();
