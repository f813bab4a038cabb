#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Connection;
struct sqlite3_stmt;

// Where the database stands, as one connection sees it, taken inside a transaction of that connection:
// two equal points mean that nothing was written in between, neither through the connection (its count
// of rows written since it was opened) nor by another connection or program (SQLite's data version,
// which moves with every commit of theirs). A digest taken while the database stood at a point still
// holds at an equal point, without reading its rows again.
struct PuntoArchivio
{
    const void *connessione = nullptr; // the open connection it was taken on; none: no point
    qint64 versione = -1;
    qint64 scritture = -1;

    // Throws AppError.
    static PuntoArchivio di(Connection &cnn);
    // The rows written through the connection since it was opened.
    static qint64 righeScritte(Connection &cnn);
    bool valido() const { return connessione != nullptr; }
    bool operator==(const PuntoArchivio &o) const
    {
        return valido() && connessione == o.connessione && versione == o.versione && scritture == o.scritture;
    }
    bool operator!=(const PuntoArchivio &o) const { return !(*this == o); }
};

// The digest of a row and of every row that hangs from it through the database's foreign keys (a
// declaration: its cards, their modules, their rows, ...), to tell whether anything of it changed
// since: the same rows with the same values give the same digest, any change of a value, any row added
// or deleted gives another. The tables that hang from the row are found once, from the schema. A digest
// is compared within one run of the program only, never kept beyond it.
class ImprontaRighe
{
public:
    // `tabella`: the table of the row, found by its primary key; `escluse`: columns of that row left
    // out (a mark the program sets on it without changing what it holds). Throws AppError.
    ImprontaRighe(Connection &cnn, const QString &tabella, const QStringList &escluse = {});

    // The digest of row `chiave` with what hangs from it, read as one state inside the caller's
    // transaction (or in a read transaction of its own). Empty when the row is gone. Throws AppError.
    QByteArray calcola(qint64 chiave);

    // Whether row `chiave` still holds what `impronta` was taken of, at point `punto` (an invalid
    // point when it is not known): at once when the database stands at the same point now, else by
    // taking the digest again. Run inside the transaction whose reads must agree with the answer.
    // Throws AppError.
    bool invariata(qint64 chiave, const QByteArray &impronta, const PuntoArchivio &punto);

private:
    Connection &m_cnn;
    // One statement for the row and every table that hangs from it: a row of its result for each
    // table, with the table's count of rows and the sums of their hashes (see `calcola`).
    QString m_sql;
    int m_livelli = 0;
    // the statement of `m_sql`, kept from one digest to the next instead of finding it by its long
    // text each time, while the connection keeps it (its generation of statements) and nothing else
    // is reading it
    sqlite3_stmt *m_stmt = nullptr;
    quint64 m_generazione = 0;
};
