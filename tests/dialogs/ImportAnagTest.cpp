#include "AppHarness.h"
#include "Connection.h"
#include "Globals.h"
#include "Recordset.h"
#include "dbClass.h"
#include "importAnag.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxText.h"

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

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
    EXPECT_EQ(dlg->slb(1)->Caption(), QStringLiteral("Annulla"));
    dlg->importa();
    EXPECT_EQ(counters(dlg), (QList<qint32>{3, 2, 1}));
    EXPECT_EQ(dlg->pb()->value(), 3);
    EXPECT_EQ(dlg->pb()->maximum(), 3);
    EXPECT_EQ(dlg->slb(1)->Caption(), QStringLiteral("Chiudi"));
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
    EXPECT_EQ(dlg->slb(1)->Caption(), QStringLiteral("Chiudi"));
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
    EXPECT_EQ(dlg->slb(1)->Caption(), QStringLiteral("Chiudi"));
    dlg->unload(1);
}

// Last year's registry of `count` firms F0000, F0001, ...; the firm `tooLong` (when not -1) has a
// name wider than this year's column, so it cannot be written.
QString manyFirms(const QTemporaryDir &dir, int count, int tooLong = -1)
{
    const QString last = copyFixtureDb(dir, QStringLiteral("lastyear"));
    Connection cnn;
    cnn.open(last, Connection::Mode::ReadWrite);
    cnn.execute(QStringLiteral("DELETE FROM Ditte"));
    cnn.beginTrans();
    for (int i = 0; i < count; ++i)
        cnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc) VALUES (?, '%1')")
                        .arg(i == tooLong ? QString(75, u'X') : QStringLiteral("DITTA")),
                    {Value(QStringLiteral("F%1").arg(i, 4, 10, QChar(u'0')))});
    cnn.commitTrans();
    return last;
}

// The firms that another program sees in this year's database: what was committed.
qint64 committedFirms()
{
    Connection other;
    other.open(db->vekDbFilename, Connection::Mode::ReadOnly);
    Recordset rs;
    rs.open(QStringLiteral("SELECT count(*) FROM Ditte WHERE CodFisc LIKE 'F%'"), other);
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
    EXPECT_EQ(dlg->slb(1)->Caption(), QStringLiteral("Chiudi"));
    EXPECT_FALSE(dlg->nonImportate()->isHidden());
    EXPECT_EQ(dlg->nonImportate()->text(),
              QStringLiteral("Ditte non importate per un errore: 1 (vedi elenco)"));
    EXPECT_TRUE(dlg->senzaCodice()->isHidden());
    EXPECT_TRUE(dlg->comuniAggiornati()->isHidden());
    EXPECT_EQ(esiti(dlg), (QStringList{QStringLiteral("F0300 | ") + QString(75, u'X') +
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
    EXPECT_EQ(esiti(dlg).join(u'\n').toStdString(), "FUSA | COMUNE FUSO SRL | importata, comune aggiornato: "
                                                    "AGRATE BRIANZA (MI) → AGRATE BRIANZA (MB)");
    salvaSchermata(QStringLiteral("importAnag-comuni-aggiornati"), dlg);
    dlg->unload(1);
}

} // namespace
