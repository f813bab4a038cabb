#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class Connection;
class QIODevice;

namespace submission {

// The verification of a submission file, line by line against the table of record layouts: the
// header, then every record's type, length, remaining count, fields, year and key against the line
// before. Every field must hold what its kind writes (digits in a number field, "0" or "1" in a
// flag, a day that exists in a date, ...) and, given the database the file goes into, what the
// column it is stored in takes (a text stored in a whole-number column is a whole number, a text no
// wider than its column) and a value of the list it draws from (provinces and municipalities, waste
// codes, activities, nations, EC regulation codes): what the import would refuse halfway, or store
// as a value the program does not know, is refused here, before anything is stored (the records one
// by one: `VerificaRecord`). Nothing is written anywhere.
class VerificaFile
{
public:
    struct Esito
    {
        bool accettato = false;
        // The refusal code: 1-3 header, 4 type, 5 length, 6 count, 7 year, 8 key, 9 counts left,
        // 10 a date that does not exist, 11 a field that does not hold what its kind or its column
        // takes, 0 records missing or beyond the total.
        int codice = 0;
        qint64 riga = 1;               // the line of the file the code is about (the header is line 1)
        qint32 dichiarazioni = 0;      // declarations of the reference year counted so far
        qint64 totale = 0;             // the header's record total
        bool controlloDiverso = false; // the header's control code does not match
        // Why the file could not be read to its end (a read error, no memory left); empty otherwise.
        QString errore;
        // For codes 8, 10 and 11: the record and its field, and what is wrong with it, as the user reads
        // it ("record AB, campo emasNumb (caratteri 115-123): "12A" non è un numero intero.").
        QByteArray record;
        QByteArray campo;
        QString dettaglio;
    };

    explicit VerificaFile(qint32 annoDichiarazione) : m_anno(annoDichiarazione) {}

    // The database the file is to be imported into: each field is also checked against the type
    // and width of the column it goes into there. Without it only the fields' kinds are checked.
    void setArchivio(Connection &cnn) { m_cnn = &cnn; }
    // Called after every record read with the records read so far and the declarations counted.
    void setAvanzamento(std::function<void(qint64 righe, qint32 dichiarazioni)> f)
    {
        m_avanzamento = std::move(f);
    }
    // Called once the header is read, with the record total.
    void setTotale(std::function<void(qint64)> f) { m_totale = std::move(f); }

    Esito verifica(QIODevice &device) const;

private:
    Esito leggi(QIODevice &device) const;

    qint32 m_anno;
    Connection *m_cnn = nullptr;
    std::function<void(qint64, qint32)> m_avanzamento;
    std::function<void(qint64)> m_totale;
};

} // namespace submission
