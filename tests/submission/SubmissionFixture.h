#pragma once

#include "Connection.h"
#include "Recordset.h"
#include "TestSupport.h"
#include "expClass.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A copy of the fixture database with a registered user and three declarations (ids 5, 6, 7),
// a fixed clock, and helpers that fill the sections of a declaration.
class SubmissionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = copyFixtureDb(m_dir, QStringLiteral("registered"));
        m_cnn.open(m_path, Connection::Mode::ReadWrite);
    }

    static QDateTime clock() { return QDateTime(QDate(2015, 2, 7), QTime(14, 3, 9)); }

    int exec(const QString &sql, const QList<Value> &params = {}) { return m_cnn.execute(sql, params); }
    qint64 lastId()
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT last_insert_rowid() AS id"), m_cnn);
        return rs.field(0).toLong();
    }

    // Writes the declarations into a buffer; answers the bytes, or fails the test.
    QByteArray esporta(const QList<qint32> &ids)
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        expClass exp(m_cnn, 2014, &SubmissionFixture::clock);
        EXPECT_TRUE(exp.startExport(&buffer)) << exp.lastError().toStdString();
        for (qint32 id : ids)
            EXPECT_TRUE(exp.addDichiarazione(id)) << exp.lastError().toStdString();
        EXPECT_TRUE(exp.endExport(false)) << exp.lastError().toStdString();
        return buffer.data();
    }

    static QList<QByteArray> righe(const QByteArray &file)
    {
        QList<QByteArray> lines = file.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QByteArray &l : lines)
            if (l.endsWith('\r'))
                l.chop(1);
        return lines;
    }

    QTemporaryDir m_dir;
    QString m_path;
    Connection m_cnn;
};
