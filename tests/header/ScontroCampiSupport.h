#pragma once

#include "ScriptedUi.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class CardForm;
class slxText;

// A card or module whose every text box is tried against another copy of the program: for each
// enabled box bound to a column, the other copy stores a value in that column, this window types its
// own and saves; the save must be refused naming the field ("campo \"…\""), never "alcuni campi".
struct ScontroSuScheda
{
    std::function<CardForm *()> apri; // opens the window afresh on the fixture
    QString tabella;                  // the table of the row the window shows
    QString riga;                     // which row: "vfuID = 3"
    QStringList altrove;              // columns whose clash another test drives (left out here)
    QStringList tipizzati;            // "colonna=valore": the value typed where only some are taken
    // boxes the window writes into a column of its own accord (not bound to it), with the column
    std::function<QVector<QPair<slxText *, QString>>(CardForm *)> sciolte;
};

// Tries every field of the window; answers one line for each field whose clash is not refused with
// its name ("colonna: message"), empty when all are.
QStringList campiSenzaNome(const ScontroSuScheda &s, ScriptedMessageBoxes &boxes);
