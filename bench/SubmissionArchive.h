#pragma once

// 10,000 declarations (two waste cards with RT, DR, RE and MG modules, an intermediation card with two
// modules, secondary materials) in a copy of the fixture database, shared by the submission-file
// benchmarks; each takes the first declarations of the size it times. As in a consultant's file, every
// declaration names firms of its own: the RT and DR modules of its two waste cards four distinct
// counterparts, which an import looks up in the firm registry and enters there.
#include "BenchSupport.h"
#include "Connection.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

constexpr int kDeclarations = 10000;

struct Archive
{
    QTemporaryDir dir;
    QString path;
    QList<qint32> ids;

    Archive()
    {
        path = bench::fixtureCopy(dir, "registered", QStringLiteral("bench.db"));
        Connection cnn;
        cnn.open(path, Connection::Mode::ReadWrite);
        cnn.beginTrans();
        for (int i = 0; i < kDeclarations; ++i) {
            cnn.execute(
                QStringLiteral("INSERT INTO SezAnag (codFisc, ragSoc, attIstat, REA, Addetti, prvIstat, "
                               "comIstat, via, civico, cap, saCognome, saNome, saDataComp, Mesi, msQta08, "
                               "msUmi08) VALUES (?, ?, '381100', 123456, 12, 15, 146, 'VIA ROMA', '1', "
                               "'20100', 'ROSSI', 'MARIO', '2015-02-05 00:00:00', 12, 15.5, 2)"),
                {Value(QStringLiteral("%1").arg(i, 11, 10, QChar(u'0'))),
                 Value(QStringLiteral("DITTA NUMERO %1 S.R.L.").arg(i))});
            const qint32 saID = lastId(cnn);
            ids << saID;
            int controparte = 0;
            for (const char *code : {"150101", "170405"}) {
                cnn.execute(
                    QStringLiteral("INSERT INTO SezRif (saID, rifCod, sfSolidoNP, qtaProd, umiProd, qtaCons, "
                                   "umiCons) VALUES (?, ?, -1, 1234.5, 1, 1000, 1)"),
                    {Value(saID), Value(QString::fromLatin1(code))});
                const qint32 rif = lastId(cnn);
                // the firm it came from and the one it went to: firms of this declaration's own
                const int da = 4 * i + controparte++, a = 4 * i + controparte++;
                cnn.execute(
                    QStringLiteral("INSERT INTO ModRif (rifID, tipoMod, Privati, codFisc, ragSoc, prvIstat, "
                                   "comIstat, via, civico, cap, qtaMod, umiMod) VALUES "
                                   "(?1, 1, 0, ?2, ?3, 58, 91, 'VIA APPIA', '12', '00100', 500, 1), "
                                   "(?1, 2, 0, ?4, ?5, 58, 91, 'VIA APPIA', '12', '00100', 1000, 1), "
                                   "(?1, 5, 2, NULL, NULL, 15, 2, NULL, NULL, NULL, 5, 2)"),
                    {Value(rif), Value(partitaIva(da)), Value(QStringLiteral("FORNITORE %1 SPA").arg(da)),
                     Value(partitaIva(a)), Value(QStringLiteral("RECUPERI %1 SRL").arg(a))});
                cnn.execute(
                    QStringLiteral("INSERT INTO ModRif (rifID, tipoMod, Privati, qtaMod, umiMod, qtaDep, "
                                   "discDep) VALUES (?, 4, 3, 2, 2, 10, 7)"),
                    {Value(rif)});
                const qint32 mg = lastId(cnn);
                cnn.execute(
                    QStringLiteral("INSERT INTO RecRif (mrID, Posizione, Codice, qta, Umi) VALUES "
                                   "(?1, 1, 'R13', 5, 2), (?1, 1, 'R3', 1.5, 2), (?1, 2, 'D15', 3, 2)"),
                    {Value(mg)});
            }
            cnn.execute(QStringLiteral(
                            "INSERT INTO SezInt (saID, rifCod, intQta, intUmi) VALUES (?, '170405', 3, 2)"),
                        {Value(saID)});
            const qint32 intID = lastId(cnn);
            cnn.execute(QStringLiteral(
                            "INSERT INTO ModInt (intID, tipoMod, codFisc, ragSoc, prvIstat, comIstat, via, "
                            "civico, qtaMod, umiMod) VALUES (?1, 1, 'IT03', 'RACCOLTA SRL', 15, 2, "
                            "'VIA PO', '1', 1.5, 2), (?1, 2, 'DE123', 'SCHROTT GMBH', 0, 0, "
                            "'HAUPTSTRASSE', '9', 1.5, 2)"),
                        {Value(intID)});
        }
        cnn.commitTrans();
    }

    // The first `n` declarations.
    QList<qint32> first(int n) const { return ids.mid(0, n); }

    static qint32 lastId(Connection &cnn) { return qint32(sqlite3_last_insert_rowid(cnn.handle())); }

    // The VAT number of the `n`th counterpart firm: ten digits and their check digit.
    static QString partitaIva(int n)
    {
        const QString base = QStringLiteral("%1").arg(10000000 + n, 10, 10, QChar(u'0'));
        int somma = 0;
        for (int k = 0; k < 10; ++k) {
            int c = base[k].digitValue();
            if (k % 2 == 1) {
                c *= 2;
                if (c > 9)
                    c -= 9;
            }
            somma += c;
        }
        return base + QChar(u'0' + (10 - somma % 10) % 10);
    }
};

Archive &archive()
{
    static Archive a;
    return a;
}

} // namespace
