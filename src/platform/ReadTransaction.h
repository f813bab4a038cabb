#pragma once

#include "AppError.h"
#include "Connection.h"

// One read transaction over the queries of a unit of work (the rows of one declaration): the file is
// locked once and read as one state, not locked again for every query. Inside a transaction already
// open it does nothing. Nothing is written through it, so its end never fails the work; should its
// commit be refused all the same (a write made inside it by a guard nested in it), it is rolled back,
// so the connection is never left inside the transaction, holding the file's lock.
class ReadTransaction
{
public:
    explicit ReadTransaction(Connection &cnn) : m_cnn(cnn), m_own(!cnn.inTransaction())
    {
        if (m_own)
            m_cnn.execute(QStringLiteral("BEGIN"));
    }
    ~ReadTransaction()
    {
        if (!m_own || !m_cnn.inTransaction())
            return;
        try {
            m_cnn.execute(QStringLiteral("COMMIT"));
        } catch (const AppError &) {
            try {
                m_cnn.rollbackTrans();
            } catch (const AppError &) {
                // the engine ends the transaction with the connection
            }
        }
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    Connection &m_cnn;
    bool m_own;
};
