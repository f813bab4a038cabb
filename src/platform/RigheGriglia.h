#pragma once

#include "Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class Connection;
class Recordset;

// The stored rows that a grid shows (the operation rows of a module, the waste rows of a card) and
// their save, for a table of rows that hang from one parent row. Another copy of the program may
// edit the same parent's rows meanwhile; a save writes only what this copy changed and never puts
// back, or drops, what the other copy wrote.
//
// A line of the grid is named by its identity (the values of the columns `identita`: its position
// and code) and, where one identity names several lines, by its place among them. The load hands
// every stored row of the parent to the form, which shows it on a line or not; the rows it shows are
// kept as read. A save takes the lines as the grid holds them, each with the values of its cells and
// whether the form keeps a row for it (not for a quantity of 0; a line the user removed is simply not
// given), and compares them, inside the save's transaction, with what was read and with what is
// stored now:
//  - a line as it was read writes nothing, whatever is stored now (a stored row the form would not
//    keep, such as a quantity of 0, stays until the user changes it);
//  - a changed line writes only the cells this copy changed. When another copy set one of those
//    cells to a third value, or deleted the row, the save is refused with the conflict error;
//  - a line that had no row and now has values adds one; when another copy added a row for that
//    line meanwhile, with other values, the save is refused;
//  - a line that lost its values, or was read and is no longer given, deletes its row, unless
//    another copy changed the row meanwhile (refused);
//  - a stored row that the form does not show, or that another copy added on a line this copy left
//    alone, is never touched.
// The cells of a line (a quantity and its unit) are one value: a line changed writes all of them, and
// another copy's change of any of them since it was read is a clash.
// `confronta` only reads and refuses; `scrivi` writes what it found. A refusal names every clash it
// found (`ConflittoSalvataggio`): each line, and the parent row when another copy deleted it. Once the
// save's transaction commits, what was written counts as read, so that the next save writes only the
// user's next changes; a rollback leaves everything as read before. Either way the lines this copy
// left alone and another copy changed meanwhile are told by `rinfresca`, for the form to show them as
// they are stored now.
class RigheGriglia
{
public:
    struct Tabella
    {
        QString tabella;      // the table of the rows
        QString chiave;       // its autonumber key; empty: the table's integer primary key
        QString genitore;     // the column of the parent's key
        QStringList identita; // the columns that name a line
        QStringList celle;    // the columns the grid edits
    };

    struct Linea
    {
        QVector<Value> identita; // in the order of `Tabella::identita`
        QVector<Value> celle;    // what the grid shows, in the order of `Tabella::celle`
        bool conRiga = true;     // false: by the form's rule the line has no stored row (a quantity of 0)
        // The form knows the line as it was read (a line worked out from other values the user left
        // alone): it writes nothing, as a line whose cells are those read.
        bool comeLetta = false;
    };

    RigheGriglia();
    explicit RigheGriglia(Tabella tabella);
    ~RigheGriglia();
    RigheGriglia(const RigheGriglia &) = delete;
    RigheGriglia &operator=(const RigheGriglia &) = delete;

    const Tabella &tabella() const;
    // Forgets what was read: the lines of a parent not stored yet (a new module or card).
    void azzera();
    // Another table (and nothing read).
    void imposta(Tabella tabella);

    // Reads the rows of parent `idGenitore` with `sql` (its "?" marks bound to `params`), which must
    // answer every stored row of the parent, with at least the key, identity and cell columns (it may
    // join others for the form's display), in the order the form shows them. Each row is handed in
    // turn to `mostra`, which puts it on its line and answers true, or answers false for a row it
    // does not show. Throws AppError.
    void carica(Connection &cnn, qint32 idGenitore, const QString &sql, const QList<Value> &params,
                const std::function<bool(const Recordset &)> &mostra);

    // The first step of a save, inside its transaction and before anything else of the save is written
    // (so that a refusal leaves every row set of the form as it stood): compares `linee` with what was
    // read and what is stored now, and throws ConflittoSalvataggio (AppError DbRowChanged) on a clash,
    // naming every line that clashed, or the parent row when another copy deleted it. Writes nothing.
    void confronta(Connection &cnn, const QVector<Linea> &linee);
    // Writes what `confronta` found, as rows of parent `idGenitore` (a new parent's key once the save
    // wrote it). Throws AppError.
    void scrivi(Connection &cnn, qint32 idGenitore);
    // The save of the parent row with its rows, inside the caller's transaction, in the order every
    // such save keeps: `confronta` over `linee` (a clash throws before anything is written), then
    // `riga`, which writes the parent's row and answers its key, then `scrivi` under that key. Answers
    // the key. Throws AppError.
    qint32 salva(Connection &cnn, const QVector<Linea> &linee, const std::function<qint32()> &riga);
    // The identities of the rows that the last `scrivi` deletes because their line is no longer
    // given (to be read inside the save's transaction).
    QVector<QVector<Value>> tolte() const;

    // A line of the last `confronta` that this copy left alone and that another copy changed since
    // it was read: what is stored for it now (no row: `conRiga` false, no cells).
    struct Rinfresco
    {
        int linea = -1; // its index among the lines given
        bool conRiga = false;
        QVector<Value> celle;
    };
    // Once the save's transaction has ended, committed or rolled back (a refusal as well): the lines
    // to show as stored now, which count as read from now on. Each is told once.
    QVector<Rinfresco> rinfresca();

    // Rows as read, in the order of their lines (for tests).
    int lette() const;

private:
    struct Stato;
    std::shared_ptr<Stato> d; // shared with the step that runs at the commit
};
