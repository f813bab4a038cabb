#pragma once

#include "Currency.h"
#include "SubmissionLayout.h"
#include "Value.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace submission {

// Reads a submission file line by line: each line without its CR LF (or LF). The device is read
// whole at the first line (a file of a thousand declarations is a few megabytes), which spares the
// device's own line reading on every record.
class RigheFile
{
public:
    explicit RigheFile(QIODevice &device) : m_dev(device) {}

    // The next line into `riga`; False at the end of the file.
    bool leggi(QByteArray &riga);
    // The record type of a line: its first two characters, or empty for a line shorter than 4.
    static QByteArray tipo(const QByteArray &riga);

private:
    QIODevice &m_dev;
    QByteArray m_dati;
    qsizetype m_pos = 0;
    bool m_letto = false;
};

// Reads the fields of one record in the order of its layout, each at its start and width: the
// same table the writer writes by. Every read checks that the field has the kind asked for, so a
// handler cannot drift from the layout. A line shorter than its layout reads as blanks.
class CampiRecord
{
public:
    // Starts at the first field after the key prefix.
    CampiRecord(const QByteArray &riga, const RecordLayout &layout);

    // The key prefix's tax code, its control characters dropped.
    QString codiceFiscale() const;
    // Passes over the next `n` fields.
    CampiRecord &salta(int n = 1);

    // Text trimmed at both ends, its control characters dropped.
    QString testo();
    // Text trimmed, or Null when blank.
    Value testoNull();
    // An integer; 0 when the field is not numeric.
    qint32 numero();
    // A number field read as a currency value; 0 when not numeric.
    Currency valuta();
    bool flag();
    // A date "yyyymmdd", or Null when blank or not a valid date.
    Value data();
    // A quantity "0000000,000"; 0 when not numeric.
    Currency quantita();
    // The unit cell after a quantity: 2 (t) for "2", else 1 (Kg).
    qint32 unita();

private:
    const FieldSpec &prossimo(std::initializer_list<FieldKind> kinds);
    QByteArray grezzo(const FieldSpec &f) const;

    const QByteArray &m_riga;
    const RecordLayout &m_layout;
    int m_campo;
};

} // namespace submission
