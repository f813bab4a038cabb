#pragma once

#include "SubmissionRecord.h"
#include "VerificaRecord.h"
#include "expClass.h"

#include <QBuffer>
#include <QVector>

class Connection;

namespace submission {

// Writes declarations the way the export does, to a device of its own, to find every value that
// the submission file cannot carry and every record written that the import's verification would
// refuse: the writer's own field rules and the verification's own checks decide, so what the checks
// refuse and what the export cannot write, or the import cannot read back, are one and the same.
class ProvaScrittura
{
public:
    explicit ProvaScrittura(Connection &cnn);

    // Every value of the declaration that its field cannot hold or that the verification of the file
    // refuses, with the record written up to it; throws AppError when the declaration cannot be read.
    QVector<FieldError> valoriNonScrivibili(qint32 saID);

private:
    // The records of the declaration checked as the verification checks a file; a record that holds
    // a value its field could not hold is left out (the value written in its place is no one's).
    void verifica();

    QBuffer m_righe; // the declaration's records, as the export writes them
    QVector<FieldError> m_errori;
    expClass m_writer;
    VerificaRecord m_verifica;
    bool m_pronta = false;
};

} // namespace submission
