#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class Connection;

// The digest of a row and of every row that hangs from it through the database's foreign keys (a
// declaration: its cards, their modules, their rows, ...), to tell whether anything of it changed
// since: the same rows with the same values give the same digest, any change of a value, any row added
// or deleted gives another. The tables that hang from the row are found once, from the schema.
class ImprontaRighe
{
public:
    // `tabella`: the table of the row, found by its primary key; `escluse`: columns of that row left
    // out (a mark the program sets on it without changing what it holds). Throws AppError.
    ImprontaRighe(Connection &cnn, const QString &tabella, const QStringList &escluse = {});

    // The digest of row `chiave` with what hangs from it, read as one state inside the caller's
    // transaction (or in a read transaction of its own). Empty when the row is gone. Throws AppError.
    QByteArray calcola(qint64 chiave);

private:
    struct Livello
    {
        QString sql;          // the rows of the table that hang from the row, in a fixed order
        QVector<int> escluse; // columns of the row itself left out (the first level only)
    };
    Connection &m_cnn;
    QStringList m_escluse;
    QVector<Livello> m_livelli;
};
