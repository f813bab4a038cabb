#pragma once

#include "SubmissionRecord.h"
#include "expClass.h"

#include <QIODevice>
#include <QVector>

class Connection;

namespace submission {

// Writes declarations the way the export does, to a device that keeps nothing, to find every
// value that the submission file cannot carry: the writer's own field rules decide, so what the
// checks refuse and what the export cannot write are one and the same.
class ProvaScrittura
{
public:
    explicit ProvaScrittura(Connection &cnn);

    // Every value of the declaration that its field cannot hold, with the record written up to it;
    // throws AppError when the declaration cannot be read.
    QVector<FieldError> valoriNonScrivibili(qint32 saID);

private:
    // Where the trial's records go: nowhere, since only the values that do not fit are of use.
    class Scarto : public QIODevice
    {
    protected:
        qint64 readData(char *, qint64) override { return -1; }
        qint64 writeData(const char *, qint64 n) override { return n; }
    };
    Scarto m_scarto;
    QVector<FieldError> m_errori;
    expClass m_writer;
    bool m_pronta = false;
};

} // namespace submission
