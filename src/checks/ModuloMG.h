#pragma once

#include "Currency.h"

#include <QHash>
#include <QString>
#include <QVector>

class CheckReport;
class CheckState;

// One operation row of a management module: its position (1 recovery, any other disposal), code and
// quantity in kilograms.
struct OperazioneMG
{
    qint32 posizione = 0;
    QString codice;
    Currency qta;
    Currency grezza; // as stored, without the unit
};

// The operations of one management module of the packaging, vehicle and electrical-equipment
// sections, rows of a positive quantity only: their sum, R13 against the other recoveries, D15
// against the other disposals (which start at the module's landfill quantity).
struct SommeMG
{
    Currency operazioni, r13, altriR, d15, altriD;
    bool presenti = false; // some row holds a positive quantity
};

// The operation rows of a query with the columns `modulo` (the module's id), `Posizione`, `Codice`,
// `qta` and `umi`, by module, each module's in the query's order; `chiave` is bound to the query's
// one mark. Only the order within a module counts: the queries order the rows by their card's and
// module's ids first, the order in which SQLite walks the indexes, so that it reads them without
// sorting them.
QHash<qint32, QVector<OperazioneMG>> leggiOperazioni(CheckState &st, const QString &sql, qint32 chiave);

// Sums the rows and sets the run flag of R1 and D10 operations.
SommeMG sommaOperazioniMG(CheckState &st, const QVector<OperazioneMG> &righe, Currency discarica);

// The three fixed warnings of a management module: equal stocks, R13 equal to the other recoveries,
// D15 equal to the other disposals.
void avvisiMG(CheckReport &r, const QString &titolo, Currency giacRecupero, Currency giacSmaltimento,
              const SommeMG &s);

// A quantity an MG module holds on a landfill operation (D1, D5, D12) of its disposal grids, which an
// older database may hold: the file has no cell for it there (landfill is entered in the module's
// landfill frame, by class), so each such row is an error.
void discaricaFraLeOperazioniMG(CheckReport &r, const QString &titolo, const QVector<OperazioneMG> &righe);

// A delivery module whose quantity differs from the sum of its operation rows (vehicle and
// electrical-equipment sections).
void avvisoRipartizioneDR(CheckReport &r, const QString &titolo, Currency conferita, Currency somma);
