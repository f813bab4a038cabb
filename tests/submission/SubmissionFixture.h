/*
 * Gives each test its own database copy in a temporary directory, fills it through plain SQL and
 * turns it into the bytes of an export file held in memory. The filling helpers insert a card,
 * read its id back at once and hang rows, modules and their operations on that id, so the order of
 * the inserts matters. A test then calls `esporta`, which reads through the same connection, cuts
 * the bytes into lines with `righe`, and joins those it wants with `unisci` for `confrontaGolden`.
 * The fixed clock keeps the export time, and so the golden files, the same from run to run.
 */
#pragma once

#include "Connection.h"
#include "Golden.h"
#include "Recordset.h"
#include "SubmissionLayout.h"
#include "TestSupport.h"
#include "TipiModulo.h"
#include "expClass.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// An SQL text whose module kinds are written by name, "{RT}" … "{RE}", "{UO}", "{UD}": each is replaced
// by the value the column `tipoMod` stores for that kind.
inline QString conTipiModulo(QString sql)
{
    // The name between the braces comes from `siglaTipoMod`, so the marks follow the enum and no
    // number is repeated here. Braces mean nothing to `QString::arg`, so a text may be given its
    // ids before it comes here. A text without marks passes unchanged.
    for (const TipoModulo t :
         {TipoModulo::RT, TipoModulo::DR, TipoModulo::TE, TipoModulo::MG, TipoModulo::RE})
        sql.replace(QStringLiteral("{%1}").arg(QLatin1String(siglaTipoMod(t))), sqlTipoMod(t));
    // UO and UD belong to a second enum, `TipoModuloInt`, and so stand outside the loop.
    sql.replace(QStringLiteral("{UO}"), sqlTipoMod(TipoModuloInt::UO));
    return sql.replace(QStringLiteral("{UD}"), sqlTipoMod(TipoModuloInt::UD));
}

// A copy of the fixture database with a registered user and three declarations (ids 5, 6, 7),
// a fixed clock, and helpers that fill the sections of a declaration.
class SubmissionFixture : public ::testing::Test
{
protected:
    // gtest builds a new fixture object for each test and calls this before its body, so rows
    // inserted by one test are not seen by another.
    void SetUp() override
    {
        // The copy lives in `m_dir`, so the writes of the filling helpers go to a file that
        // disappears with the test.
        m_path = copyFixtureDb(m_dir, QStringLiteral("registered"));
        m_cnn.open(m_path, Connection::Mode::ReadWrite);
    }

    // Static, so that its address is a plain function pointer that `expClass` can take as its
    // source of the time.
    static QDateTime clock() { return QDateTime(QDate(2015, 2, 7), QTime(14, 3, 9)); }

    // Uses the fixture's own connection, the one that `lastId` asks and the one-argument `esporta`
    // reads.
    int exec(const QString &sql, const QList<Value> &params = {}) { return m_cnn.execute(sql, params); }
    // SQLite keeps this value per connection and replaces it at the next successful insert: read
    // it before inserting anything else. After an INSERT of several rows it is the id of the last
    // one; an UPDATE leaves it alone.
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
        // Without an array of its own the buffer writes into internal storage, whose bytes are
        // handed back by value at the end and so outlive it.
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        expClass exp(cnn, 2014, &SubmissionFixture::clock);
        // EXPECT and not ASSERT: the ASSERT macros return without a value and do not compile in a
        // function that returns one. After a failure the test is marked as failed, but the run
        // goes on and the bytes written so far are returned.
        EXPECT_TRUE(exp.startExport(&buffer)) << exp.lastError().toStdString();
        for (qint32 id : ids)
            EXPECT_TRUE(exp.addDichiarazione(id)) << exp.lastError().toStdString();
        // The bytes are taken after this call, when the export has been closed.
        EXPECT_TRUE(exp.endExport(false)) << exp.lastError().toStdString();
        return buffer.data();
    }

    // The lines joined as a file holds them, each ended by CR LF.
    static QByteArray unisci(const QList<QByteArray> &lines)
    {
        // The last line gets its CR LF too, so {"A", "B"} becomes "A\r\nB\r\n" and an empty list
        // gives no bytes. `righe` undoes this.
        QByteArray out;
        for (const QByteArray &l : lines)
            out += l + "\r\n";
        return out;
    }

    // The field of a record at a column (from 0), for the messages of the golden files' comparisons.
    static QString campoAllaColonna(const QByteArray &riga, qsizetype colonna)
    {
        // The first two characters of a line are its record type. A type without a layout gives a
        // null pointer and so an empty description.
        const submission::RecordLayout *l = submission::recordLayout(riga.left(2));
        if (!l)
            return QString();
        // Only the end of a field is tested, so the first field that ends beyond the column is
        // taken; this relies on the layout listing its fields in column order.
        for (int i = 0; i < l->fields.size(); ++i) {
            const submission::FieldSpec &f = l->fields[i];
            // `start` counts from 1 and `colonna` from 0. The last + 1 gives the separator after a
            // field to that field: with start 4 and width 4 the text fills columns 3 to 6, and
            // column 7, the separator, still passes 7 < 8.
            if (colonna < f.start - 1 + f.width + 1)
                return QStringLiteral("%1 field %2 \"%3\"")
                    .arg(QString::fromLatin1(l->type))
                    .arg(i + 1)
                    .arg(QString::fromLatin1(f.name));
        }
        return QStringLiteral("past the last field of %1").arg(QString::fromLatin1(l->type));
    }
    // Answers an AssertionResult, so that the caller wraps it in EXPECT_TRUE and its message
    // appears in the test's output.
    static ::testing::AssertionResult confrontaGolden(const QString &relativo, const QByteArray &fatto)
    {
        // `campoAllaColonna` is handed over so that a difference can be described by record and
        // field instead of by a bare column.
        return golden::confronta(QStringLiteral("submission/") + relativo, fatto, &campoAllaColonna);
    }

    // Lines of an export without their line ends, whether these are CR LF or LF.
    static QList<QByteArray> righe(const QByteArray &file)
    {
        // The LF that ends the last line leaves an empty piece after it: "A\r\nB\r\n" splits into
        // "A\r", "B\r" and "". That one piece is dropped, while blank lines further up stay, so
        // they still show in a comparison. Empty bytes split into a single empty piece and so give
        // an empty list.
        QList<QByteArray> lines = file.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        // Taken by reference, so that the CR is cut from the line in the list and not from a copy.
        for (QByteArray &l : lines)
            if (l.endsWith('\r'))
                l.chop(1);
        return lines;
    }

    // Declaration 5 with every record type of the waste, intermediation and materials sections.
    void riempiDichiarazione()
    {
        // The fixture already holds the SezAnag row of declaration 5, hence an UPDATE. Its values
        // include a letter outside ASCII, a NULL `civico` beside a filled `slCivico`, and dates
        // stored as text with a midnight time.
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
        // Must be read before the next insert: taken after it, the modules below would hang on
        // card 020101 instead of 150101.
        const qint64 rif = lastId();
        // This card gets no modules.
        exec(QStringLiteral("INSERT INTO SezRif (saID, rifCod) VALUES (5, '020101')"));
        // Adds a module to card 150101 and answers its id, which rows of RecRif need as `mrID`.
        // The card and the kind are filled in here; `cols` and `values` must list the remaining
        // columns and their values in the same order.
        auto modulo = [&](TipoModulo tipo, const QString &cols, const QString &values) {
            exec(QStringLiteral("INSERT INTO ModRif (rifID, tipoMod, %1) VALUES (%2, %3, %4)")
                     .arg(cols)
                     .arg(rif)
                     .arg(sqlTipoMod(tipo), values));
            return lastId();
        };
        // A module with a foreign address: `nazID` is given and the province, municipality and
        // `cap` are left out. Its quantity of 40 is the sum of the 10 in `qtaSmalt` and the 30 in
        // `qtaDep`.
        modulo(
            TipoModulo::DR,
            QStringLiteral("Privati, codFisc, ragSoc, via, civico, nazID, regCE, qtaMod, umiMod, "
                           "qtaSmalt, umiSmalt, qtaDep, umiDep"),
            QStringLiteral("0, 'FRDUPONT', 'DUPONT SA', 'RUE DE LA PAIX', '1', 250, 'GC010', 40, 2, 10, 2, "
                           "30, 2"));
        modulo(TipoModulo::RT,
               QStringLiteral("Privati, codFisc, ragSoc, prvIstat, comIstat, via, civico, cap, qtaMod, "
                              "umiMod"),
               QStringLiteral("0, '01234567897', 'VERDI SPA', 58, 91, 'VIA APPIA', '12', '00100', 500, 1"));
        // A second RT module on the same card, with `Privati` set and neither tax code nor
        // address.
        modulo(TipoModulo::RT, QStringLiteral("Privati, ragSoc, prvIstat, comIstat, qtaMod, umiMod"),
               QStringLiteral("-1, 'PRIVATI', 15, 146, 200, 1"));
        // A module without any quantity.
        modulo(TipoModulo::TE, QStringLiteral("Privati, codFisc, ragSoc"),
               QStringLiteral("0, 'TRSPRT', 'TRASPORTI SRL'"));
        // The reverse of the module above: a place and a quantity, but no tax code or name.
        modulo(TipoModulo::RE, QStringLiteral("Privati, prvIstat, comIstat, qtaMod, umiMod"),
               QStringLiteral("2, 15, 2, 5, 2"));
        const qint64 g1 =
            modulo(TipoModulo::MG, QStringLiteral("Privati, qtaMod, umiMod"), QStringLiteral("3, 2, 2"));
        // One `arg` call replaces both %1, so the two operations belong to the same module. They
        // also share position 1 and differ by their code alone.
        exec(QStringLiteral(
                 "INSERT INTO RecRif (mrID, Posizione, Codice, qta, Umi) VALUES (%1, 1, 'R13', 5, 2), "
                 "(%1, 1, 'R3', 1.5, 2)")
                 .arg(g1));
        // An MG module with neither quantities nor operations.
        modulo(TipoModulo::MG, QStringLiteral("Privati"), QStringLiteral("5"));
        const qint64 g3 = modulo(TipoModulo::MG, QStringLiteral("Privati, qtaDep, discDep, disc191"),
                                 QStringLiteral("11, 10, 7, 6"));
        // Position 3 is entered before position 2, so the order of entry and that of the positions
        // differ.
        exec(QStringLiteral(
                 "INSERT INTO RecRif (mrID, Posizione, Codice, qta, Umi) VALUES (%1, 3, 'D15', 3, 2), "
                 "(%1, 2, 'D1', 1, 1)")
                 .arg(g3));

        exec(QStringLiteral("INSERT INTO SezInt (saID, rifCod, sfSolidoNP, intQta, intUmi) "
                            "VALUES (5, '170405', -1, 3, 2)"));
        // Read before the modules are inserted, since they need the card's id.
        const qint64 intID = lastId();
        // Both UD modules come before the UO one. The first UD has an Italian place; the second
        // has zeros for province and municipality and a country in `nazID`.
        exec(conTipiModulo(
            QStringLiteral(
                "INSERT INTO ModInt (intID, tipoMod, codFisc, ragSoc, prvIstat, comIstat, via, civico, "
                "nazID, cap, qtaMod, umiMod) VALUES "
                "(%1, {UD}, 'IT02', 'ROTTAMI SRL', 15, 146, 'VIA MILANO', '5', 0, NULL, 1, 2), "
                "(%1, {UD}, 'DE123', 'SCHROTT GMBH', 0, 0, 'HAUPTSTRASSE', '9', 276, NULL, 1.5, 2), "
                "(%1, {UO}, 'IT03', 'RACCOLTA SRL', 15, 2, 'VIA PO', NULL, 0, '20081', 0.5, 2)")
                .arg(intID)));
    }

    // Static and with the connection as a parameter, so that it can also fill a database other
    // than the fixture's. Code 160213 stands on rows 205 and 302 and code 160104 on rows 101 and
    // 205: the lowest row of the first and the highest of the second are both 205. Row 206 holds
    // the double quote that marks a sub-row.
    static void codiciSezioni(Connection &cnn)
    {
        cnn.execute(QStringLiteral(
            "INSERT INTO Codici (codType, codNumb, codAlfa) VALUES (21, 101, '200123'), "
            "(21, 205, '160213'), (21, 302, '160213'), (21, 301, '160216'), (22, 101, '200136'), "
            "(4, 101, '160104'), (4, 205, '160104'), (4, 102, '160103'), (4, 206, '\"')"));
    }
    // For inserts whose new id is needed later. With several rows in one INSERT it would give the
    // id of the last row only.
    qint64 inserisci(const QString &sql)
    {
        exec(sql);
        return lastId();
    }

    // Declaration 5 with a treatment and a collection card and the vehicle cards AUT and FRA.
    void riempiRaeeVeicoli()
    {
        // layout codes: the row kind of a code comes from its lowest (electrical equipment) or highest
        // (vehicles) layout row; the sub-rows marked with a double quote do not count
        codiciSezioni(m_cnn);
        // This id holds until the UPDATE further down; after it the card is reached through
        // `traID`.
        const qint64 tra = inserisci(QStringLiteral(
            "INSERT INTO SezRaee (saID, srTipo, srRAEE, srStima, srQta, srUmi, qtaGiac, umiGiac, qtaSmalt, "
            "umiSmalt, qtaRecMat, umiRecMat, qtaAppInt, umiAppInt, msQta03, msUmi03) VALUES "
            "(5, 1, 3, -1, 5, 2, 1, 2, 2, 2, 3, 2, 0.5, 2, 1, 2)"));
        // a collection card entered first: treatment cards come first in the file
        const qint64 cr = inserisci(QStringLiteral("INSERT INTO SezRaee (saID, srTipo, srRAEE, srUL, "
                                                   "msQta01, msUmi01) VALUES (5, 2, 10, -1, 5, 2)"));
        // Moves the treatment card behind the collection card: with ids 1 and 2 at first, it
        // becomes 101. An export that went by id alone would then list the collection card first.
        // This must run before any row refers to the card, since those rows store the new id.
        exec(QStringLiteral("UPDATE SezRaee SET srID = srID + 100 WHERE srID = %1").arg(tra));
        const qint64 traID = tra + 100;
        // %1 is the treatment card and %2 the collection card. Position 3 is again entered before
        // position 1.
        exec(QStringLiteral(
                 "INSERT INTO RecRaee (srID, rifCod, Posizione, qta, Umi) VALUES (%1, '200123', 3, 1, 2), "
                 "(%1, '200123', 1, 10, 2), (%2, '200135', 1, 3, 2)")
                 .arg(traID)
                 .arg(cr));
        const qint64 drR = inserisci(
            QStringLiteral(
                "INSERT INTO ModRaee (srID, rifCod, tipoMod, codFisc, ragSoc) VALUES (%1, '200123', 2, "
                "'IT11', 'RECUPERI RAEE')")
                .arg(traID));
        exec(QStringLiteral(
                 "INSERT INTO RecModRaee (msrID, Posizione, Codice, qta, Umi) VALUES (%1, 2, 'D4', 1, 2), "
                 "(%1, 1, 'R4', 2, 2)")
                 .arg(drR));
        exec(QStringLiteral(
                 "INSERT INTO ModRaee (srID, rifCod, tipoMod, Privati, ragSoc, qtaMod, umiMod) VALUES "
                 "(%1, '200123', 1, -1, 'PRIVATI', 2, 2)")
                 .arg(traID));
        // The first of two modules with the same code on this card; it has a quantity and an
        // operation, the one inserted after it has nothing but its code and kind.
        const qint64 mgR = inserisci(
            QStringLiteral("INSERT INTO ModRaee (srID, rifCod, tipoMod, qta191, umi191, disc191) VALUES (%1, "
                           "'160216', 4, 1, 2, 8)")
                .arg(traID));
        exec(QStringLiteral(
                 "INSERT INTO RecModRaee (msrID, Posizione, Codice, qta, Umi) VALUES (%1, 3, 'D15', 1, 2)")
                 .arg(mgR));
        exec(QStringLiteral("INSERT INTO ModRaee (srID, rifCod, tipoMod) VALUES (%1, '160216', 4)")
                 .arg(traID));
        // One module for each card. Code 160213 is listed under `codType` 21 in `codiciSezioni`,
        // like the other module codes of the treatment card, and 200136 of the collection card
        // under 22.
        exec(QStringLiteral(
                 "INSERT INTO ModRaee (srID, rifCod, tipoMod, codFisc, ragSoc) VALUES (%1, '160213', 3, "
                 "'IT09', 'TRASP'), (%2, '200136', 3, 'IT12', 'TRASPORTI RAEE')")
                 .arg(traID)
                 .arg(cr));

        // FRA is entered before AUT, although its `vfuTipo` of 3 is the higher one.
        exec(
            QStringLiteral("INSERT INTO SezVfu (saID, vfuTipo, qtaProprio, umiProprio, qtaPost80, umiPost80) "
                           "VALUES (5, 3, 5, 2, 2, 2)"));
        // Read before the AUT card is inserted, which would replace the value.
        const qint64 fra = lastId();
        const qint64 aut = inserisci(
            QStringLiteral("INSERT INTO SezVfu (saID, vfuTipo, qtaTerzi, umiTerzi, qtaProprio, umiProprio, "
                           "qtaPre80, umiPre80, "
                           "qtaPost80, umiPost80, qta104, umi104, qtaGiac, umiGiac, msQta07, msUmi07) VALUES "
                           "(5, 1, 1, 2, 2, 2, 3, 2, 4, 2, 0.5, 2, 1, 1, 2, 2)"));
        exec(QStringLiteral(
                 "INSERT INTO RecVfu (vfuID, rifCod, Posizione, qta, Umi) VALUES (%1, '160104', 2, 1, 2), "
                 "(%1, '160104', 1, 5, 2)")
                 .arg(aut));
        const qint64 mgV = inserisci(
            QStringLiteral("INSERT INTO ModVfu (vfuID, rifCod, tipoMod, qtaDep, umiDep, discDep) VALUES (%1, "
                           "'160104', 4, 1, 2, 6)")
                .arg(aut));
        exec(QStringLiteral(
                 "INSERT INTO RecModVfu (mvID, Posizione, Codice, qta, Umi) VALUES (%1, 1, 'R4', 2, 2)")
                 .arg(mgV));
        exec(QStringLiteral(
                 "INSERT INTO ModVfu (vfuID, rifCod, tipoMod, Privati, codFisc, ragSoc, qtaMod, umiMod) "
                 "VALUES (%1, '160104', 1, 0, 'IT10', 'DEMOLIZIONI SRL', 5, 2)")
                 .arg(aut));
        const qint64 drV = inserisci(
            QStringLiteral(
                "INSERT INTO ModVfu (vfuID, rifCod, tipoMod, codFisc, ragSoc) VALUES (%1, '160103', 2, "
                "'IT13', 'FRANTUMAZIONI SRL')")
                .arg(aut));
        exec(QStringLiteral(
                 "INSERT INTO RecModVfu (mvID, Posizione, Codice, qta, Umi) VALUES (%1, 1, 'R13', 1, 2)")
                 .arg(drV));
        // The only module of the FRA card. AUT has three, so a numbering that ran on from one card
        // to the next would give this one 4 instead of 1.
        exec(QStringLiteral(
                 "INSERT INTO ModVfu (vfuID, rifCod, tipoMod, Privati, codFisc, ragSoc) VALUES (%1, "
                 "'191001', 3, -1, 'IT14', 'TRASPORTI VFU')")
                 .arg(fra));
    }

    // An MG module of the treatment card with a recovery operation (after `riempiRaeeVeicoli`).
    void recuperoRaee()
    {
        // The INSERT takes the card's id from SezRaee itself. Without a treatment card the SELECT
        // finds no row, nothing is inserted, and the id that comes back is that of an earlier
        // insert.
        const qint64 mgR =
            inserisci(conTipiModulo(QStringLiteral("INSERT INTO ModRaee (srID, rifCod, tipoMod, qtaMod, "
                                                   "umiMod) SELECT srID, '160213', {MG}, 2, 2 FROM "
                                                   "SezRaee WHERE srTipo = 1")));
        exec(QStringLiteral(
                 "INSERT INTO RecModRaee (msrID, Posizione, Codice, qta, Umi) VALUES (%1, 1, 'R4', 2, 2)")
                 .arg(mgR));
    }

    // Declaration 5's packaging card with a row of each kind of origin, an RT module of the CONAI
    // circuit, a DR module, and MG modules of disposal and of recovery.
    void riempiImballaggi()
    {
        exec(QStringLiteral(
            "INSERT INTO SezImb (saID, qtaAcc, umiAcc, msQta04, msUmi04) VALUES (5, 3, 2, 1, 2)"));
        // The rows and modules below all refer to this id, so it is kept before they are inserted.
        const qint64 si = lastId();
        exec(QStringLiteral("INSERT INTO RecImb (siID, rifCod, Posizione, qta, Umi) VALUES (%1, '150101', 1, "
                            "4, 2), (%1, '150104', 3, 3, 2)")
                 .arg(si));
        // `mbFlag` 1 marks the module of the CONAI circuit; the DR module has 0.
        exec(conTipiModulo(
            QStringLiteral("INSERT INTO ModImb (siID, rifCod, tipoMod, mbFlag, codFisc, ragSoc) VALUES "
                           "(%1, '150101', {RT}, 1, 'IT01', 'CONAI UNO'), (%1, '150102', {DR}, 0, 'IT02', "
                           "'RICICLO SRL')")
                .arg(si)));
        // MG modules of the packaging card: one of disposal, one of recovery
        const qint64 mgD = inserisci(conTipiModulo(
            QStringLiteral("INSERT INTO ModImb (siID, rifCod, tipoMod, qtaDep, umiDep, discDep) "
                           "VALUES (%1, '150101', {MG}, 1, 2, 7)")
                .arg(si)));
        // As in the other operation tables filled here, a disposal code (D) stands at position 2
        // or 3 and a recovery code (R) at position 1.
        exec(QStringLiteral(
                 "INSERT INTO RecModImb (mbID, Posizione, Codice, qta, Umi) VALUES (%1, 2, 'D15', 1, 2)")
                 .arg(mgD));
        const qint64 mgI = inserisci(
            conTipiModulo(QStringLiteral("INSERT INTO ModImb (siID, rifCod, tipoMod, qtaMod, umiMod) VALUES "
                                         "(%1, '150102', {MG}, 2, 2)")
                              .arg(si)));
        exec(QStringLiteral(
                 "INSERT INTO RecModImb (mbID, Posizione, Codice, qta, Umi) VALUES (%1, 1, 'R3', 2, 2)")
                 .arg(mgI));
    }

    // Members are destroyed in reverse order, so the connection closes before the directory that
    // holds its database is removed. Keep this one first.
    QTemporaryDir m_dir;
    QString m_path;
    // Not open until `SetUp` has run.
    Connection m_cnn;
};
