#pragma once

#include <QString>

#include <functional>

class ConflittoSalvataggio;
struct Scontro;

// What a window knows to name the clashes of a save refused because another copy of the program (another
// window, another user on the shared database) changed or deleted what it was writing.
struct NomiConflitto
{
    QString tabella;     // the table of the window's own row
    bool modulo = false; // the window is a module ("questo modulo"), not a card ("questa scheda")
    bool ditta = false;  // the window edits a firm of the registry ("questa ditta")
    // The refused write was the deletion of the card: the clashes are what the other copy stored.
    bool eliminazione = false;
    // The field that shows a column, as its label reads; empty when the window has none.
    std::function<QString(const QString &colonna)> campo;
    // A grid line, as the user knows it ("riga del codice 150101"); empty: the default words.
    std::function<QString(const Scontro &)> linea;
};

// The message of such a refusal, in the user's words: who did what (changed or deleted this card, its
// card, the declaration) since the window opened it, which fields or grid rows clashed, that nothing was
// saved and the typed values are still on screen, and what to do.
QString testoConflitto(const ConflittoSalvataggio &conflitto, const NomiConflitto &nomi);
