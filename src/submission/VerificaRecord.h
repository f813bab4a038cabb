#pragma once

#include "SubmissionLayout.h"

#include <QByteArrayView>
#include <QString>
#include <QVector>

#include <memory>

class Connection;

namespace submission {

// A record that does not hold what the import reads from it, by its field: the code the verification
// gives it (8 a record that does not follow the one before it, 10 a date that does not exist, 11 a
// field that does not hold what its kind, its column or its list takes), the line it is about, the
// record and its field, what the field holds as the user reads it, and why it is refused.
struct RecordRifiutato
{
    int codice = 11;
    qint64 riga = 0;
    const RecordLayout *layout = nullptr;
    const FieldSpec *campo = nullptr;
    QString nome;   // the field as the messages name it: "campo "Provincia" (Sede legale), slPrvIstat"
    QString valore; // blanks at its end dropped, control characters shown as "?"
    QString motivo; // the end of a sentence: "non è un codice dell'elenco dei rifiuti"

    // The refusal as one sentence: "record AB, campo "N° reg." (Certificazione EMAS), emasNumb
    // (caratteri 115-123): "12A" non è un numero intero."
    QString dettaglio() const;
};

// The checks of a submission file's records one by one, in the order of the file: each field
// against what its kind writes, the column it is stored in and the list it draws from (given the
// database the file goes into), the rules between the fields of a record, and what a record must
// repeat of the records before it (the declaration's key and its card, the counterpart of the DR
// module it continues, the MG module it belongs to). The verification of a file stops at the first
// refusal; the checks' trial of the writer asks for every one.
class VerificaRecord
{
public:
    // `cnn`: the database whose lists the values must belong to, and whose columns they go into;
    // null: the fields' kinds and the layout's own lists only.
    explicit VerificaRecord(Connection *cnn);
    ~VerificaRecord();
    VerificaRecord(const VerificaRecord &) = delete;
    VerificaRecord &operator=(const VerificaRecord &) = delete;

    // The header's fields; appends each refusal (the first only unless `tutti`) and answers true when
    // there is none.
    bool testata(QByteArrayView riga, QVector<RecordRifiutato> &rifiuti, bool tutti = false);
    // Line `n` of the file, a record of a known type whose length is its layout's: its fields, the
    // rules between them, and what it repeats of the records before it. The same answer and
    // refusals as `testata`. Each line is taken as the one after the last line given.
    bool record(QByteArrayView riga, const RecordLayout &layout, qint64 n, QVector<RecordRifiutato> &rifiuti,
                bool tutti = false);

private:
    struct Stato;
    std::unique_ptr<Stato> m;
};

} // namespace submission
