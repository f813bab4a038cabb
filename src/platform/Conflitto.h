#pragma once

#include "AppError.h"
#include "Value.h"

#include <QString>
#include <QStringList>
#include <QVector>

// What a save found changed by another copy of the program since it read it.
struct Scontro
{
    enum class Tipo {
        Modificata, // another copy changed the row (its `colonne`, or the grid line's cells)
        Eliminata,  // another copy deleted the row
        Aggiunta,   // another copy stored, on a grid line this copy fills, a row with other values
    };
    Tipo tipo = Tipo::Modificata;
    // The table of the row. A row the save hangs from that is gone (the card of a module, the
    // declaration of a new card) is named by its own table.
    QString tabella;
    QStringList colonne;     // the row's columns that clash (of a row, not of a grid line)
    QVector<Value> identita; // a grid line: its identity
};

// The refusal of a save that met another copy's change: the conflict error of the data layer (its
// number, description and source), with every clash the save found, for the window to name them.
class ConflittoSalvataggio : public AppError
{
public:
    explicit ConflittoSalvataggio(QVector<Scontro> scontri, QString source);
    const QVector<Scontro> &scontri() const { return m_scontri; }

    // The data layer's own words for the conflict.
    static QString descrizione();

private:
    QVector<Scontro> m_scontri;
};

// A save that meets a row which the declaration may hold once (a card of each kind and category) and
// which another copy stored since this one looked: nothing is written; the window offers the stored
// row, whose key it carries.
class RigaGiaPresente : public AppError
{
public:
    RigaGiaPresente(QString tabella, qint64 chiave);
    const QString &tabella() const { return m_tabella; }
    qint64 chiave() const { return m_chiave; }

private:
    QString m_tabella;
    qint64 m_chiave;
};
