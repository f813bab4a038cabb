#pragma once

#include "Currency.h"
#include "SubmissionLayout.h"
#include "Value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <optional>

class QIODevice;

namespace submission {

// Reads a submission file line by line: each line without its CR LF (or LF). The device is read in
// blocks, so memory stays the same whatever the file's size; a line longer than any record is cut
// to `LungaMassima` + 1 characters (it can only be refused by its length) and the rest passed over.
class RigheFile
{
public:
    static constexpr qsizetype LungaMassima = 4096;

    explicit RigheFile(QIODevice &device) : m_dev(device) {}

    // The next line into `riga`; False at the end of the file.
    bool leggi(QByteArray &riga);
    // The same without a copy: `riga` views the reader's buffer and holds until the next reading.
    bool leggi(QByteArrayView &riga);
    // The record type of a line: its first two characters, or empty for a line shorter than 4.
    static QByteArray tipo(const QByteArray &riga);
    // True when the device failed to give its bytes (the lines read end there).
    bool erroreLettura() const { return m_errore; }

private:
    // Appends the next block of the device to the buffer; False at the end or on an error.
    bool riempi();

    QIODevice &m_dev;
    QByteArray m_dati;
    qsizetype m_pos = 0;
    bool m_salta = false; // passing over the rest of a line that was cut
    bool m_fine = false;
    bool m_errore = false;
};

// A text field as the reader stores it: its control characters dropped, trimmed at both ends.
QString testoCampo(QByteArrayView raw);

// What a date field "yyyymmdd" holds: nothing when it is not 8 digits or is "00000000"; otherwise
// the day it names, an invalid date when that day does not exist (20150230, month 13).
std::optional<QDate> giornoCampoData(QByteArrayView raw);

// Reads the fields of one record in the order of its layout, each at its start and width: the
// same table the writer writes by. Every read checks that the field has the kind asked for, so a
// handler that asks for a field of another kind is caught at once; which field a value belongs to
// still follows the order of the handler's reads. A line shorter than its layout reads as blanks.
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
    // An integer, rounded half to even when the field holds decimals; 0 when the field is not
    // numeric or the number is beyond 32 bits.
    qint32 numero();
    // A number field read as a currency value; 0 when not numeric.
    Currency valuta();
    // True for any digit other than "0"; anything else is False.
    bool flag();
    // A date "yyyymmdd", or Null when blank or not a date. A day that does not exist never reaches
    // here: the verification refuses its file.
    Value data();
    // A quantity "0000000,000" (a minus sign and more decimals are read too, rounded to four);
    // 0 when not numeric.
    Currency quantita();
    // The unit cell after a quantity: 2 (t) for "2", else 1 (Kg).
    qint32 unita();

private:
    const FieldSpec &prossimo(std::initializer_list<FieldKind> kinds);
    QByteArrayView grezzo(const FieldSpec &f) const;

    const QByteArray &m_riga;
    const RecordLayout &m_layout;
    int m_campo;
};

} // namespace submission
