#pragma once

#include "Recordset.h"
#include "Value.h"

class CheckReport;
class Connection;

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

// Reads the rows of one query by column index, the names resolved once.
class Righe
{
public:
    Righe(CheckState &st, const QString &sql, const QList<Value> &params)
    {
        m_rs.open(sql, st.cnn(), Recordset::LockType::ReadOnly, params);
    }
    bool eof() const { return m_rs.eof(); }
    void next() { m_rs.moveNext(); }
    int col(const QString &name) const { return m_rs.fieldIndex(name); }
    Value v(int col) const { return m_rs.field(col); }
    QString text(int col) const;
    qint32 lng(int col) const;
    bool flag(int col) const;
    Recordset &rs() { return m_rs; }

private:
    Recordset m_rs;
};

// A whole number stored in a column; Null, text and values out of range count as 0.
qint32 leggiLong(const Value &v);
QString leggiTesto(const Value &v);
