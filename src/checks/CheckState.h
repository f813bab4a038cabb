#pragma once

#include "Connection.h"
#include "Currency.h"
#include "Quantita.h"
#include "Recordset.h"
#include "RowReader.h"
#include "Value.h"

class CheckReport;

// What the section checks of one declaration share: this year's connection, the report, the
// current declaration row (never moved by a check) and the run flags that the MG checks set and
// the authorisation check reads. The run clears the flags before each declaration.
class CheckState
{
public:
    CheckState(Connection &cnn, CheckReport &report) : m_cnn(cnn), m_report(report) {}

    Connection &cnn() const { return m_cnn; }
    CheckReport &report() const { return m_report; }

    void nuovaDichiarazione(qint32 saID, const Recordset *riga)
    {
        m_saID = saID;
        m_riga = riga;
        attivitaR1D10 = false;
        attivitaRecupero = false;
        attivitaDiscarica = false;
        traRaee = false;
    }
    qint32 saID() const { return m_saID; }
    // A column of the current declaration row; Null when the row has no such column.
    Value campo(const QString &name) const
    {
        if (!m_riga)
            return Value::null();
        const int i = m_riga->fieldIndex(name);
        return i < 0 ? Value::null() : m_riga->field(i);
    }

    bool attivitaR1D10 = false;     // an MG module holds a quantity on R1 or D10
    bool attivitaRecupero = false;  // a waste MG module holds a recovery other than R1 and R10
    bool attivitaDiscarica = false; // an MG module holds a landfill quantity
    bool traRaee = false;           // the declaration has a TRA-RAEE card

private:
    Connection &m_cnn;
    CheckReport &m_report;
    qint32 m_saID = 0;
    const Recordset *m_riga = nullptr;
};

// A whole number stored in a column; Null, text and values out of range count as 0.
qint32 leggiLong(const Value &v);
QString leggiTesto(const Value &v);

// The same for the column named `colonna` of a query's current row (Null past the last row); the
// name is a constant text, which the reader finds once per statement.
template <typename Nome> qint32 leggiLong(const RowReader &rs, const Nome &colonna)
{
    return leggiLong(rs.field(colonna));
}
template <typename Nome> QString leggiTesto(const RowReader &rs, const Nome &colonna)
{
    return leggiTesto(rs.field(colonna));
}
// The quantity in column `qta` with its unit of measure in column `umi`, in kilograms.
template <typename Qta, typename Umi> Currency leggiKg(const RowReader &rs, const Qta &qta, const Umi &umi)
{
    return inKg(rs.field(qta), rs.field(umi));
}
