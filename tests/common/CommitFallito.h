#pragma once

#include "Connection.h"

#include <QString>

#include <gtest/gtest.h>

// While alive, every commit of a transaction that writes a row of `table` on `cnn` fails, as a full
// disk refuses the end of a write after every statement went through: each insert, update or deletion of
// a row of the table leaves a row that a deferred check cannot accept, so the commit is refused and the
// writer rolls the whole transaction back.
class CommitFallito
{
public:
    CommitFallito(Connection &cnn, const QString &table) : m_cnn(cnn)
    {
        m_cnn.execute(QStringLiteral("CREATE TEMP TABLE nessuno (id INTEGER PRIMARY KEY)"));
        m_cnn.execute(QStringLiteral("CREATE TEMP TABLE rinvio (id INTEGER REFERENCES nessuno (id) "
                                     "DEFERRABLE INITIALLY DEFERRED)"));
        for (const char *evento : {"INSERT", "UPDATE", "DELETE"})
            m_cnn.execute(QStringLiteral("CREATE TEMP TRIGGER rinvio_%1 AFTER %1 ON main.%2 BEGIN "
                                         "INSERT INTO rinvio VALUES (1); END")
                              .arg(QString::fromLatin1(evento), table));
    }
    ~CommitFallito()
    {
        try {
            for (const char *evento : {"INSERT", "UPDATE", "DELETE"})
                m_cnn.execute(QStringLiteral("DROP TRIGGER temp.rinvio_%1").arg(QString::fromLatin1(evento)));
            m_cnn.execute(QStringLiteral("DROP TABLE temp.rinvio"));
            m_cnn.execute(QStringLiteral("DROP TABLE temp.nessuno"));
        } catch (...) {
            ADD_FAILURE() << "the commit fault could not be taken away";
        }
    }
    CommitFallito(const CommitFallito &) = delete;
    CommitFallito &operator=(const CommitFallito &) = delete;

private:
    Connection &m_cnn;
};
