#include "AppHarness.h"
#include "CodFisc.h"
#include "Connection.h"
#include "Globals.h"
#include "Recordset.h"
#include "dbClass.h"
#include "importAnag.h"
#include "mainForm.h"
#include "slxModule.h"
#include "slxButton.h"
#include "slxText.h"

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ImportAnagTest : public ::testing::Test
{
protected:
    void startWith(const QString &lastYear)
    {
        m_app.linkDatabases(m_app.copyDb(QStringLiteral("registered")), lastYear);
        ASSERT_TRUE(m_app.start());
    }
    importAnag *open()
    {
        auto *dlg = new importAnag(frmMain);
        dlg->load();
        return dlg;
    }
    // The rows of the list of firms refused or changed, each as its cells joined by " | ".
    static QStringList esiti(importAnag *dlg)
    {
        QStringList out;
        for (int i = 0; i < dlg->esiti()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *r = dlg->esiti()->topLevelItem(i);
            out << r->text(0) + QStringLiteral(" | ") + r->text(1) + QStringLiteral(" | ") + r->text(2);
        }
        return out;
    }
    static QList<qint32> counters(importAnag *dlg)
    {
        return {dlg->slt(0)->Value().toLong(), dlg->slt(1)->Value().toLong(), dlg->slt(2)->Value().toLong()};
    }
    QStringList firms()
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT CodFisc FROM Ditte ORDER BY CodFisc"), db->vekCnn);
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << rs.field(0).toString();
        return out;
    }
    AppHarness m_app;
};

TEST_F(ImportAnagTest, ImportsTheMissingFirmsOnce)
{
    startWith(m_app.copyDb(QStringLiteral("lastyearfirms")));
    importAnag *dlg = open();
    EXPECT_EQ(finestraCorrente, 106);
    EXPECT_EQ(captionText(dlg->slb(1)->Caption()), QStringLiteral("Annulla"));
    dlg->importa();
    EXPECT_EQ(counters(dlg), (QList<qint32>{3, 2, 1}));
    EXPECT_EQ(dlg->pb()->value(), 3);
    EXPECT_EQ(dlg->pb()->maximum(), 3);
    EXPECT_EQ(captionText(dlg->slb(1)->Caption()), QStringLiteral("Chiudi"));
    EXPECT_FALSE(dlg->slb(0)->Enabled());
    EXPECT_EQ(firms(), (QStringList{QStringLiteral("01234567897"), QStringLiteral("D'ANGELO"),
                                    QStringLiteral("RSSMRA80A01H501U")}));
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Ditte WHERE CodFisc = ?"), db->vekCnn,
            Recordset::LockType::ReadOnly, {Value(QStringLiteral("D'ANGELO"))});
    EXPECT_EQ(rs.field(QStringLiteral("RagSoc")), Value("D'ANGELO & C. SNC"));
    EXPECT_EQ(rs.field(QStringLiteral("telefono")), Value("777"));
    dlg->slb(1)->Click();
    EXPECT_EQ(finestraCorrente, 100);

    importAnag *again = open();
    again->importa();
    EXPECT_EQ(counters(again), (QList<qint32>{3, 0, 3}));
    again->unload(1);
}

TEST_F(ImportAnagTest, InterruptAskedAndRefusedGoesOn)
{
    startWith(m_app.copyDb(QStringLiteral("lastyearfirms")));
    importAnag *dlg = open();
    QTimer::singleShot(0, dlg, [dlg]() { dlg->slb(1)->Click(); }); // "Interrompi" during the first row
    m_app.boxes.answer(7);
    dlg->importa();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Annullo importazione delle anagrafiche, sei sicuro?"));
    EXPECT_EQ(m_app.boxes.last().style, 292);
    EXPECT_EQ(counters(dlg), (QList<qint32>{3, 2, 1}));
    dlg->unload(1);
}

TEST_F(ImportAnagTest, InterruptConfirmedKeepsWhatWasImported)
{
    startWith(m_app.copyDb(QStringLiteral("lastyearfirms")));
    importAnag *dlg = open();
    QTimer::singleShot(0, dlg, [dlg]() { dlg->slb(1)->Click(); });
    m_app.boxes.answer(6);
    dlg->importa();
    EXPECT_EQ(counters(dlg), (QList<qint32>{1, 0, 1})); // the first firm is already there
    EXPECT_EQ(captionText(dlg->slb(1)->Caption()), QStringLiteral("Chiudi"));
    EXPECT_EQ(firms().size(), 1);
    dlg->unload(1);
}

TEST_F(ImportAnagTest, ColumnsAreCopiedByName)
{
    QTemporaryDir other;
    const QString last = copyFixtureDb(other, QStringLiteral("lastyearfirms"));
    {
        Connection cnn;
        cnn.open(last, Connection::Mode::ReadWrite);
        cnn.execute(QStringLiteral("ALTER TABLE Ditte RENAME TO DitteOld"));
        cnn.execute(
            QStringLiteral("CREATE TABLE Ditte (telefono TEXT(10), CodFisc TEXT(16) NOT NULL PRIMARY KEY, "
                           "Via TEXT(30), RagSoc TEXT(60), CAP TEXT(5), prvIstat INTEGER, comIstat INTEGER, "
                           "Civico TEXT(6), prefTel TEXT(5))"));
        cnn.execute(QStringLiteral(
            "INSERT INTO Ditte (telefono, CodFisc, Via, RagSoc, CAP, prvIstat, comIstat, Civico, "
            "prefTel) SELECT telefono, CodFisc, Via, RagSoc, CAP, prvIstat, comIstat, Civico, "
            "prefTel FROM DitteOld"));
    }
    startWith(last);
    importAnag *dlg = open();
    dlg->importa();
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Ditte WHERE CodFisc = 'RSSMRA80A01H501U'"), db->vekCnn);
    EXPECT_EQ(rs.field(QStringLiteral("RagSoc")), Value("ROSSI MARIO"));
    EXPECT_EQ(rs.field(QStringLiteral("Via")), Value("VIA APPIA"));
    EXPECT_EQ(rs.field(QStringLiteral("prvIstat")), Value(58));
    EXPECT_EQ(rs.field(QStringLiteral("telefono")), Value("555111"));
    dlg->unload(1);
}

TEST_F(ImportAnagTest, EmptyRegistryIsReported)
{
    QTemporaryDir other;
    const QString last = copyFixtureDb(other, QStringLiteral("lastyear"));
    {
        Connection cnn;
        cnn.open(last, Connection::Mode::ReadWrite);
        cnn.execute(QStringLiteral("DELETE FROM Ditte"));
    }
    startWith(last);
    importAnag *dlg = open();
    m_app.boxes.answer(1);
    dlg->importa();
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Errore apertura database anagrafiche anno precedente"));
    EXPECT_EQ(m_app.boxes.last().style, 16);
    EXPECT_EQ(counters(dlg), (QList<qint32>{0, 0, 0}));
    EXPECT_EQ(captionText(dlg->slb(1)->Caption()), QStringLiteral("Chiudi"));
    dlg->unload(1);
}

// A well-formed VAT number: `n` in ten digits, and its check digit.
QString partitaIva(qint64 n)
{
    const QString base = QStringLiteral("%1").arg(n, 10, 10, QChar(u'0'));
    return base + codFiscCheckChar(base);
}

// Last year's registry of `count` firms of Milan, whose VAT numbers are 9000000000 + 0, 1, ... with
// their check digits; the firm `tooLong` (when not -1) has a name wider than this year's column, so it
// cannot be written.
QString manyFirms(const QTemporaryDir &dir, int count, int tooLong = -1)
{
    const QString last = copyFixtureDb(dir, QStringLiteral("lastyear"));
    Connection cnn;
    cnn.open(last, Connection::Mode::ReadWrite);
    cnn.execute(QStringLiteral("DELETE FROM Ditte"));
    cnn.beginTrans();
    for (int i = 0; i < count; ++i)
        cnn.execute(
            QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat) VALUES (?, '%1', 15, "
                           "146)")
                .arg(i == tooLong ? QString(75, u'X') : QStringLiteral("DITTA")),
            {Value(partitaIva(9000000000 + i))});
    cnn.commitTrans();
    return last;
}

// The firms that another program sees in this year's database: what was committed.
qint64 committedFirms()
{
    Connection other;
    other.open(db->vekDbFilename, Connection::Mode::ReadOnly);
    Recordset rs;
    rs.open(QStringLiteral("SELECT count(*) FROM Ditte WHERE CodFisc LIKE '9%'"), other);
    return rs.field(0).toLong();
}

TEST_F(ImportAnagTest, AnImportInterruptedAfterSeveralBatchesKeepsEveryFirmImported)
{
    QTemporaryDir other;
    startWith(manyFirms(other, 700));
    importAnag *dlg = open();
    // "Interrompi" while the 420th firm is looked up in this year's registry (the bar is redrawn
    // only every few milliseconds, so it cannot tell when that firm comes)
    int lookups = 0;
    Connection::setStatementObserver([&](const QString &sql, int) {
        if (sql.contains(QStringLiteral("WHERE (CodFisc = ?)")) && ++lookups == 420)
            dlg->slb(1)->Click();
    });
    m_app.boxes.answer(6);
    dlg->importa();
    Connection::setStatementObserver({});
    EXPECT_EQ(counters(dlg), (QList<qint32>{420, 420, 0}));
    EXPECT_FALSE(db->vekCnn.inTransaction());
    EXPECT_EQ(committedFirms(), 420);
    dlg->unload(1);
}

// A firm that cannot be written (a name longer than this year's column) in the middle of the registry
// is refused alone: every firm after it is imported, the end lists it with its tax code, name and
// cause, and the counters add up to the firms read. A second run refuses it again, and nothing else.
TEST_F(ImportAnagTest, AFirmThatCannotBeWrittenIsRefusedAloneAndListed)
{
    QTemporaryDir other;
    startWith(manyFirms(other, 700, 300));
    importAnag *dlg = open();
    EXPECT_TRUE(dlg->esiti()->isHidden());
    dlg->importa();
    EXPECT_EQ(m_app.boxes.count(), 0);
    EXPECT_EQ(counters(dlg), (QList<qint32>{700, 699, 0}));
    EXPECT_FALSE(db->vekCnn.inTransaction());
    EXPECT_EQ(committedFirms(), 699);
    EXPECT_EQ(captionText(dlg->slb(1)->Caption()), QStringLiteral("Chiudi"));
    EXPECT_FALSE(dlg->nonImportate()->isHidden());
    EXPECT_EQ(dlg->nonImportate()->text(),
              QStringLiteral("Ditte non importate per un errore: 1 (vedi elenco)"));
    EXPECT_TRUE(dlg->senzaCodice()->isHidden());
    EXPECT_TRUE(dlg->comuniAggiornati()->isHidden());
    EXPECT_EQ(esiti(dlg), (QStringList{partitaIva(9000000300) + QStringLiteral(" | ") + QString(75, u'X') +
                                       QStringLiteral(" | non importata: ragione sociale di 75 caratteri, "
                                                      "al massimo 60")}));
    EXPECT_FALSE(dlg->esiti()->isHidden());
    salvaSchermata(QStringLiteral("importAnag-non-importate"), dlg);
    dlg->unload(1);

    importAnag *again = open();
    again->importa();
    EXPECT_EQ(counters(again), (QList<qint32>{700, 0, 699}));
    EXPECT_EQ(esiti(again).size(), 1);
    again->unload(1);
}

// Last year's registry of the fixture and three more firms: one without a tax code, one of a
// municipality merged away since (15/3, whose successor is 108/1), one without a municipality.
QString altreDitte(const QTemporaryDir &dir)
{
    const QString last = copyFixtureDb(dir, QStringLiteral("lastyearfirms"));
    Connection cnn;
    cnn.open(last, Connection::Mode::ReadWrite);
    cnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat) VALUES "
                               "('', 'SENZA CODICE', 15, 146), ('FUSA', 'COMUNE FUSO SRL', 15, 3), "
                               "('NESSUNO', 'TRASPORTI SRL', NULL, NULL)"));
    cnn.execute(QStringLiteral("INSERT OR IGNORE INTO Province (PrvIstat, PrvDesc, PrvSigla) VALUES (15, "
                               "'Milano', 'MI')"));
    cnn.execute(
        QStringLiteral("INSERT INTO Comuni (PrvIstat, ComIstat, ComDesc) VALUES (15, 3, 'AGRATE BRIANZA')"));
    return last;
}

TEST_F(ImportAnagTest, AFirmWithoutATaxCodeIsNotCountedAsAlreadyPresent)
{
    QTemporaryDir other;
    startWith(altreDitte(other));
    importAnag *dlg = open();
    EXPECT_TRUE(dlg->senzaCodice()->isHidden());
    dlg->importa();
    EXPECT_EQ(counters(dlg), (QList<qint32>{6, 4, 1}));
    EXPECT_FALSE(dlg->senzaCodice()->isHidden());
    EXPECT_EQ(dlg->senzaCodice()->text(), QStringLiteral("Ditte senza codice fiscale, non importate: 1"));
    salvaSchermata(QStringLiteral("importAnag-senza-codice"), dlg);
    dlg->unload(1);
}

TEST_F(ImportAnagTest, AMunicipalityMergedAwayTakesItsSuccessorsCodes)
{
    QTemporaryDir other;
    startWith(altreDitte(other));
    // the successor, where this year's list has it
    db->vekCnn.execute(QStringLiteral("INSERT OR IGNORE INTO Province (PrvIstat, PrvDesc, PrvSigla) VALUES "
                                      "(108, 'Monza e della Brianza', 'MB')"));
    db->vekCnn.execute(
        QStringLiteral("INSERT INTO Comuni (PrvIstat, ComIstat, ComDesc) VALUES (108, 1, 'AGRATE BRIANZA')"));
    importAnag *dlg = open();
    dlg->importa();
    Recordset rs;
    rs.open(QStringLiteral("SELECT CodFisc, prvIstat, comIstat FROM Ditte WHERE CodFisc IN ('FUSA', "
                           "'NESSUNO', 'D''ANGELO') ORDER BY CodFisc"),
            db->vekCnn);
    QStringList ditte;
    for (; !rs.eof(); rs.moveNext())
        ditte << QStringLiteral("%1 %2 %3")
                     .arg(rs.field(0).toString(),
                          rs.field(1).isNull() ? QStringLiteral("-") : rs.field(1).toString(),
                          rs.field(2).isNull() ? QStringLiteral("-") : rs.field(2).toString());
    EXPECT_EQ(ditte, (QStringList{QStringLiteral("D'ANGELO 15 146"), QStringLiteral("FUSA 108 1"),
                                  QStringLiteral("NESSUNO - -")}));
    // the firm whose municipality changed is counted and named
    EXPECT_FALSE(dlg->comuniAggiornati()->isHidden());
    EXPECT_EQ(dlg->comuniAggiornati()->text(),
              QStringLiteral("Ditte importate con il comune aggiornato: 1 (vedi elenco)"));
    // with the firms whose values the forms would refuse (the fixture's codes are not tax codes)
    EXPECT_EQ(
        esiti(dlg).join(u'\n').toStdString(),
        "D'ANGELO | D'ANGELO & C. SNC | importata; da correggere: codice fiscale formalmente errato\n"
        "FUSA | COMUNE FUSO SRL | importata, comune aggiornato: AGRATE BRIANZA (MI) → AGRATE BRIANZA "
        "(MB); da correggere: codice fiscale formalmente errato\n"
        "NESSUNO | TRASPORTI SRL | importata; da correggere: comune mancante, codice fiscale formalmente "
        "errato");
    salvaSchermata(QStringLiteral("importAnag-comuni-aggiornati"), dlg);
    dlg->unload(1);
}

// Last year's registry, kept without its key (as an older or damaged archive may be), with rows that
// would enter changed, rows of one tax code, and rows that enter as they are with values the forms would
// refuse. What would change is refused, naming the field and the value; the later firms of a repeated
// code are not taken and are named; the firms taken with a value to put right are named; the good firms
// are stored as they were; the counters add up to the firms read.
TEST_F(ImportAnagTest, BadRowsAreRefusedOrNamedWithTheirFieldAndValue)
{
    QTemporaryDir other;
    const QString last = copyFixtureDb(other, QStringLiteral("lastyear"));
    struct Riga
    {
        QString codFisc;
        const char *valori; // RagSoc, prvIstat, comIstat, Via, telefono, as SQL
        const char *esito;  // the line in the list ("" when none)
    };
    const QString doppia = partitaIva(8000000009);
    const Riga righe[] = {
        {partitaIva(8000000001), "'BUONA SRL', 15, 146, 'VIA ROMA', '555'", ""},
        {partitaIva(8000000002), "'TELEFONO BINARIO', 15, 146, 'VIA ROMA', X'00FF'",
         "non importata: telefono \"<NUL><?>\": contiene un carattere di controllo"},
        {partitaIva(8000000003), "CAST(X'5052494D41005345434F4E4441' AS TEXT), 15, 146, 'VIA ROMA', '1'",
         "non importata: ragione sociale \"PRIMA<NUL>SECONDA\": contiene un carattere di controllo"},
        {partitaIva(8000000004), "'A CAPO', 15, 146, 'VIA' || char(10) || 'ROMA', '1'",
         "non importata: via \"VIA<LF>ROMA\": contiene un carattere di controllo"},
        {partitaIva(8000000005), "'BYTE', 15, 146, 'VIA ROMA', CAST(X'35C328' AS TEXT)",
         "non importata: telefono \"5<?>(\": contiene dati che non sono un testo"},
        {partitaIva(8000000006), "'PROVINCIA TESTO', 'abc', 146, 'VIA ROMA', '1'",
         "non importata: provincia \"abc\": non è un numero intero"},
        {partitaIva(8000000007), "'PROVINCIA GRANDE', 99999999999, 146, 'VIA ROMA', '1'",
         "non importata: provincia 99999999999: numero fuori dai limiti del campo"},
        {partitaIva(8000000008), "'COMUNE DECIMALE', 15, 146.5, 'VIA ROMA', '1'",
         "non importata: comune 146,5: non è un numero intero"},
        // the three firms of one code come in last year's order, the first taken
        {doppia, "'DOPPIA UNO', 15, 146, 'VIA UNO', '1'", ""},
        {doppia, "'DOPPIA DUE', 15, 2, 'VIA DUE', '2'",
         "non importata: codice fiscale ripetuto nell'archivio dell'anno precedente, già importato con la "
         "ditta \"DOPPIA UNO\""},
        {doppia, "'DOPPIA TRE', 58, 91, 'VIA TRE', '3'",
         "non importata: codice fiscale ripetuto nell'archivio dell'anno precedente, già importato con la "
         "ditta \"DOPPIA UNO\""},
        {partitaIva(8000000010), "'SENZA COMUNE', NULL, NULL, 'VIA ROMA', '1'",
         "importata; da correggere: comune mancante"},
        {partitaIva(8000000011), "'COMUNE IGNOTO', 15, 999, 'VIA ROMA', '1'",
         "importata; da correggere: comune sconosciuto (codice 015999)"},
        {partitaIva(8000000012), "'TELEFONO NUMERO', 15, 146, 'VIA ROMA', 555111", ""},
        {QStringLiteral("RSSMRA80A01H501A"), "'CONTROLLO ERRATO', 58, 91, 'VIA ROMA', '1'",
         "importata; da correggere: codice fiscale errato (carattere di controllo)"},
        {QStringLiteral("XYZ123"), "'FORMA ERRATA', 58, 91, 'VIA ROMA', '1'",
         "importata; da correggere: codice fiscale formalmente errato"},
    };
    {
        Connection cnn;
        cnn.open(last, Connection::Mode::ReadWrite);
        cnn.execute(QStringLiteral("DROP TABLE Ditte"));
        cnn.execute(QStringLiteral("CREATE TABLE Ditte (CodFisc TEXT(16), RagSoc TEXT(60), prvIstat INTEGER, "
                                   "comIstat INTEGER, Via TEXT(30), Civico TEXT(6), CAP TEXT(5), prefTel "
                                   "TEXT(5), telefono)"));
        for (const Riga &r : righe)
            cnn.execute(
                QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via, telefono) "
                               "VALUES (?, %1)")
                    .arg(QLatin1String(r.valori)),
                {Value(r.codFisc)});
    }
    startWith(last);
    importAnag *dlg = open();
    dlg->importa();
    EXPECT_EQ(m_app.boxes.count(), 0);

    QStringList attesi;
    for (const Riga &r : righe)
        if (*r.esito)
            attesi << r.codFisc + QStringLiteral(" | ") + QString::fromUtf8(r.esito);
    QStringList visti;
    for (const QString &e : esiti(dlg)) {
        const QStringList celle = e.split(QStringLiteral(" | "));
        visti << celle.value(0) + QStringLiteral(" | ") + celle.value(2);
    }
    // the list follows last year's order of tax codes; compared as sets of lines
    std::sort(attesi.begin(), attesi.end());
    std::sort(visti.begin(), visti.end());
    EXPECT_EQ(visti.join(u'\n').toStdString(), attesi.join(u'\n').toStdString());

    // 16 read: 7 refused, 2 of a code already taken, 7 imported (4 of them to put right)
    EXPECT_EQ(counters(dlg), (QList<qint32>{16, 7, 0}));
    EXPECT_EQ(dlg->nonImportate()->text(),
              QStringLiteral("Ditte non importate per un errore: 7 (vedi elenco)"));
    EXPECT_EQ(dlg->ripetute()->text(),
              QStringLiteral("Ditte con codice fiscale ripetuto, non importate: 2 (vedi elenco)"));
    EXPECT_EQ(dlg->daCorreggere()->text(),
              QStringLiteral("Ditte importate con dati da correggere: 4 (vedi elenco)"));
    EXPECT_FALSE(dlg->ripetute()->isHidden());
    EXPECT_FALSE(dlg->daCorreggere()->isHidden());
    EXPECT_TRUE(dlg->comuniAggiornati()->isHidden());
    salvaSchermata(QStringLiteral("importAnag-righe-errate"), dlg);

    // the firms taken, as they were
    Recordset rs;
    rs.open(
        QStringLiteral("SELECT CodFisc, RagSoc, prvIstat, comIstat, Via, telefono FROM Ditte WHERE CodFisc "
                       "IN (?, ?, ?) ORDER BY CodFisc"),
        db->vekCnn, Recordset::LockType::ReadOnly,
        {Value(partitaIva(8000000001)), Value(doppia), Value(partitaIva(8000000012))});
    QStringList prese;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList celle;
        for (int i = 0; i < 6; ++i)
            celle << (rs.field(i).isNull() ? QStringLiteral("-") : rs.field(i).toString());
        prese << celle.join(u'/');
    }
    EXPECT_EQ(prese, (QStringList{partitaIva(8000000001) + QStringLiteral("/BUONA SRL/15/146/VIA ROMA/555"),
                                  doppia + QStringLiteral("/DOPPIA UNO/15/146/VIA UNO/1"),
                                  partitaIva(8000000012) +
                                      QStringLiteral("/TELEFONO NUMERO/15/146/VIA ROMA/555111")}));
    dlg->unload(1);
}

// Last year's firms in forms the forms would not give them: a tax code with a blank at an end or in
// lower case is stored trimmed and in capitals, and said, and a second firm of that code is a repeat;
// a postcode that is not five digits and a name with characters the declaration's file cannot carry
// are refused and listed. The counters add up to the firms read.
TEST_F(ImportAnagTest, TaxCodesArePutAsTheFormsGiveThemAndTextsTheFileCannotCarryAreRefused)
{
    QTemporaryDir other;
    const QString last = copyFixtureDb(other, QStringLiteral("lastyear"));
    struct Riga
    {
        QString codFisc;
        const char *valori; // RagSoc, CAP, as SQL
        const char *esito;  // the line in the list ("" when none)
    };
    const QString spazio = partitaIva(8000000021);
    const Riga righe[] = {
        {u' ' + spazio, "'SPAZIO PRIMA', '20100'",
         "importata con il codice fiscale adattato come lo danno le maschere: \"$S\""},
        {spazio + u' ', "'SPAZIO DOPO', '20100'",
         "non importata: codice fiscale ripetuto nell'archivio dell'anno precedente, già importato con la "
         "ditta \"SPAZIO PRIMA\""},
        {spazio, "'SENZA SPAZIO', '20100'",
         "non importata: codice fiscale ripetuto nell'archivio dell'anno precedente, già importato con la "
         "ditta \"SPAZIO PRIMA\""},
        {QStringLiteral("rssmra80a01h501u"), "'MINUSCOLE', '20100'",
         "importata con il codice fiscale adattato come lo danno le maschere: \"RSSMRA80A01H501U\""},
        {partitaIva(8000000022), "'CAP LETTERE', 'ABCDE'",
         "non importata: CAP \"ABCDE\": non è un CAP di cinque cifre"},
        {partitaIva(8000000023), "'CAP CORTO', '2010'",
         "non importata: CAP \"2010\": non è un CAP di cinque cifre"},
        {partitaIva(8000000024), "'CAFFÈ 😀 SRL', '20100'",
         "non importata: ragione sociale \"CAFFÈ 😀 SRL\": contiene il carattere U+1F600, che il file della "
         "dichiarazione non può contenere"},
        {partitaIva(8000000025), "'ООО ВЕКТОР', '20100'",
         "non importata: ragione sociale \"ООО ВЕКТОР\": contiene il carattere U+041E, che il file della "
         "dichiarazione non può contenere"},
        {partitaIva(8000000026), "'BUONA SRL', '20100'", ""},
    };
    {
        Connection cnn;
        cnn.open(last, Connection::Mode::ReadWrite);
        cnn.execute(QStringLiteral("DELETE FROM Ditte"));
        for (const Riga &r : righe)
            cnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via, CAP) "
                                       "VALUES (?, %1, 15, 146, 'VIA ROMA', %2)")
                            .arg(QString::fromUtf8(r.valori).section(QStringLiteral(", "), 0, 0),
                                 QString::fromUtf8(r.valori).section(QStringLiteral(", "), 1)),
                        {Value(r.codFisc)});
    }
    startWith(last);
    importAnag *dlg = open();
    dlg->importa();
    EXPECT_EQ(m_app.boxes.count(), 0);

    QStringList attesi;
    for (const Riga &r : righe)
        if (*r.esito)
            attesi << r.codFisc + QStringLiteral(" | ") +
                          QString::fromUtf8(r.esito).replace(QStringLiteral("$S"), spazio);
    QStringList visti;
    for (const QString &e : esiti(dlg)) {
        const QStringList celle = e.split(QStringLiteral(" | "));
        visti << celle.value(0) + QStringLiteral(" | ") + celle.value(2);
    }
    std::sort(attesi.begin(), attesi.end());
    std::sort(visti.begin(), visti.end());
    EXPECT_EQ(visti.join(u'\n').toStdString(), attesi.join(u'\n').toStdString());
    // 9 read: 3 imported, 4 refused, 2 repeats
    EXPECT_EQ(counters(dlg), (QList<qint32>{9, 3, 0}));
    EXPECT_EQ(dlg->nonImportate()->text(),
              QStringLiteral("Ditte non importate per un errore: 4 (vedi elenco)"));
    EXPECT_EQ(dlg->ripetute()->text(),
              QStringLiteral("Ditte con codice fiscale ripetuto, non importate: 2 (vedi elenco)"));
    const QStringList presi = firms();
    for (const QString &c : {spazio, QStringLiteral("RSSMRA80A01H501U"), partitaIva(8000000026)})
        EXPECT_TRUE(presi.contains(c)) << c.toStdString();
    for (const QString &c : presi)
        EXPECT_EQ(c, c.trimmed().toUpper());
    dlg->unload(1);
}

} // namespace
