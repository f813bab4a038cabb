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
    QByteArray esporta(const QList<qint32> &ids) { return esporta(m_cnn, ids); }
    // The same from another database.
    static QByteArray esporta(Connection &cnn, const QList<qint32> &ids)
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        expClass exp(cnn, 2014, &SubmissionFixture::clock);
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

    // Declaration 5 with every record type of the waste, intermediation and materials sections.
    void riempiDichiarazione()
    {
        exec(QStringLiteral(
            "UPDATE SezAnag SET ragSoc = 'CAFFÈ ROSSI & FIGLI SRL', attIstat = '381100', REA = 123456, "
            "Addetti = 12, civico = NULL, cap = '20100', prefTel = '02', telefono = '1234567', slPrvIstat = "
            "58, "
            "slComIstat = 91, slVia = 'VIA APPIA', slCivico = '12/A', saCognome = 'ROSSI', saNome = 'MARIO', "
            "saDataComp = '2015-02-05 00:00:00', Mesi = 12, emasData = '2014-03-05 00:00:00', emasNumb = "
            "1234, "
            "Incenerimento = -1, incQta = 1500, incRifP = 500, incRifNP = 1000, crClass1 = 7, crQta1 = 2500, "
            "msQta20 = 7, msUmi20 = 2 WHERE saID = 5"));
        // the card of the higher waste code is entered first: the file lists cards by code
        exec(QStringLiteral(
            "INSERT INTO SezRif (saID, rifCod, sfSolidoNP, qtaProd, umiProd, qtaTerzi, umiTerzi, "
            "qtaCons, umiCons) VALUES (5, '150101', -1, 1234.5, 1, 12.3456, 2, 100, 0)"));
        const qint64 rif = lastId();
        exec(QStringLiteral("INSERT INTO SezRif (saID, rifCod) VALUES (5, '020101')"));
        auto modulo = [&](const QString &cols, const QString &values) {
            exec(QStringLiteral("INSERT INTO ModRif (rifID, %1) VALUES (%2, %3)")
                     .arg(cols)
                     .arg(rif)
                     .arg(values));
            return lastId();
        };
        modulo(QStringLiteral("tipoMod, Privati, codFisc, ragSoc, via, civico, nazID, regCE, qtaMod, umiMod, "
                              "qtaSmalt, umiSmalt, qtaDep, umiDep"),
               QStringLiteral(
                   "2, 0, 'FRDUPONT', 'DUPONT SA', 'RUE DE LA PAIX', '1', 250, 'GC010', 40, 2, 10, 2, "
                   "30, 2"));
        modulo(
            QStringLiteral("tipoMod, Privati, codFisc, ragSoc, prvIstat, comIstat, via, civico, cap, qtaMod, "
                           "umiMod"),
            QStringLiteral("1, 0, '01234567897', 'VERDI SPA', 58, 91, 'VIA APPIA', '12', '00100', 500, 1"));
        modulo(QStringLiteral("tipoMod, Privati, ragSoc, prvIstat, comIstat, qtaMod, umiMod"),
               QStringLiteral("1, -1, 'PRIVATI', 15, 146, 200, 1"));
        modulo(QStringLiteral("tipoMod, Privati, codFisc, ragSoc"),
               QStringLiteral("3, 0, 'TRSPRT', 'TRASPORTI SRL'"));
        modulo(QStringLiteral("tipoMod, Privati, prvIstat, comIstat, qtaMod, umiMod"),
               QStringLiteral("5, 2, 15, 2, 5, 2"));
        const qint64 g1 =
            modulo(QStringLiteral("tipoMod, Privati, qtaMod, umiMod"), QStringLiteral("4, 3, 2, 2"));
        exec(QStringLiteral(
                 "INSERT INTO RecRif (mrID, Posizione, Codice, qta, Umi) VALUES (%1, 1, 'R13', 5, 2), "
                 "(%1, 1, 'R3', 1.5, 2)")
                 .arg(g1));
        modulo(QStringLiteral("tipoMod, Privati"), QStringLiteral("4, 5"));
        const qint64 g3 = modulo(QStringLiteral("tipoMod, Privati, qtaDep, discDep, disc191"),
                                 QStringLiteral("4, 11, 10, 7, 6"));
        exec(QStringLiteral(
                 "INSERT INTO RecRif (mrID, Posizione, Codice, qta, Umi) VALUES (%1, 3, 'D15', 3, 2), "
                 "(%1, 2, 'D1', 1, 1)")
                 .arg(g3));

        exec(QStringLiteral("INSERT INTO SezInt (saID, rifCod, sfSolidoNP, intQta, intUmi) "
                            "VALUES (5, '170405', -1, 3, 2)"));
        const qint64 intID = lastId();
        exec(QStringLiteral(
                 "INSERT INTO ModInt (intID, tipoMod, codFisc, ragSoc, prvIstat, comIstat, via, civico, "
                 "nazID, cap, qtaMod, umiMod) VALUES "
                 "(%1, 2, 'IT02', 'ROTTAMI SRL', 15, 146, 'VIA MILANO', '5', 0, NULL, 1, 2), "
                 "(%1, 2, 'DE123', 'SCHROTT GMBH', 0, 0, 'HAUPTSTRASSE', '9', 276, NULL, 1.5, 2), "
                 "(%1, 1, 'IT03', 'RACCOLTA SRL', 15, 2, 'VIA PO', NULL, 0, '20081', 0.5, 2)")
                 .arg(intID));
    }

    QTemporaryDir m_dir;
    QString m_path;
    Connection m_cnn;
};
