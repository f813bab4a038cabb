#pragma once

#include "AppError.h"
#include "Connection.h"

// One read transaction over the queries of a unit of work (the rows of one declaration): the file is
// locked once and read as one state, not locked again for every query. Inside a transaction already
// open it does nothing. Nothing is written through it, so its end never fails the work.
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
        if (m_own && m_cnn.inTransaction()) {
            try {
                m_cnn.execute(QStringLiteral("COMMIT"));
            } catch (const AppError &) {
                // nothing was written: the read lock goes with the connection's next statement
            }
        }
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    Connection &m_cnn;
    bool m_own;
};
