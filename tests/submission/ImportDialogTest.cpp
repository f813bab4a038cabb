#include "ListsHarness.h"
#include "CadenzaVista.h"
#include "Globals.h"
#include "Importa.h"
#include "ModalDriver.h"
#include "Recordset.h"
#include "RegistraEsportazioni.h"
#include "dbClass.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxText.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The program started on a fixture database with declarations 5, 6 and 7; the submission file
// holds a fuller declaration 5 (another name, so a new local unit) and declaration 7, already present.
class ImportDialogTest : public ListsTest
{
protected:
    void SetUp() override
    {
        registraEsportazioni();
        start(QStringLiteral("registered"));
        QFile golden(fixtureFile(QStringLiteral("submission/due-dichiarazioni.000")));
        EXPECT_TRUE(golden.open(QIODevice::ReadOnly));
        m_file = golden.readAll();
    }

    QString scrivi(const QByteArray &bytes, const QString &nome = QStringLiteral("Vek2014.000"))
    {
        const QString path = m_app.folder() + nome;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    void dialogo(const std::function<void(Importa *)> &azione)
    {
        m_driver.on(QStringLiteral("Importa"), [azione](QWidget *d) {
            auto *f = static_cast<Importa *>(d);
            azione(f);
            if (f->isLoaded())
                f->unload(1);
        });
        frmMain->item(QStringLiteral("smI0"))->trigger();
        EXPECT_FALSE(m_driver.pending());
    }
    static void click(slxButton *b) { emit b->Click(); }
    static qint32 valore(slxText *t) { return t->Value().toLong(); }

    qint64 conta(const QString &sql)
    {
        Recordset rs;
        rs.open(sql, db->vekCnn);
        return rs.field(0).toLong();
    }

    QByteArray m_file;
    ScriptedFileDialogs m_files;
};

TEST_F(ImportDialogTest, VerifiesAndImportsTheNewDeclaration)
{
    m_files.answer(scrivi(m_file));
    dialogo([&](Importa *f) {
        EXPECT_EQ(f->frame1(0)->title(), QStringLiteral("Selezione del file da importare (Vek2014.000)"));
        EXPECT_FALSE(f->slb(1)->Enabled());
        click(f->slb(0));
        EXPECT_EQ(f->labVer()->text(), QString::fromUtf8("Il file selezionato è un'esportazione VEK."));
        EXPECT_FALSE(f->labCheck()->isVisible());
        EXPECT_EQ(valore(f->slt(1)), 2);
        EXPECT_TRUE(f->slb(1)->Enabled());
        shot(f, QStringLiteral("Importa-verifica"));
        scrivi("XX"); // the file changed after its verification: the verified bytes are imported
        click(f->slb(1));
        EXPECT_EQ(valore(f->slt(2)), 1);
        EXPECT_EQ(valore(f->slt(3)), 1);
        EXPECT_TRUE(f->labFine()->isVisible());
        EXPECT_EQ(f->labFine()->text(), QStringLiteral("Operazione terminata"));
        EXPECT_FALSE(f->slb(1)->Enabled()); // a second import needs a new verification
        EXPECT_EQ(f->slb(2)->Caption(), QStringLiteral("Chiudi"));
        shot(f, QStringLiteral("Importa-importazione"));
    });
    const FileDialogRequest &req = m_files.requests().first();
    EXPECT_EQ(req.title, QStringLiteral("Apri file dichiarazioni Vek esportate"));
    EXPECT_EQ(req.fileName, QStringLiteral("Vek2014.000"));
    EXPECT_EQ(req.initialDir, m_app.folder() + QStringLiteral("Esportazioni"));
    EXPECT_EQ(req.filterIndex, 2);
    EXPECT_TRUE(req.mustExist);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag WHERE ragSoc = 'CAFFÈ ROSSI & FIGLI SRL'")),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRif")), 2);
    // the private-persons module is named after its municipality
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE Privati = -1 AND ragSoc = 'Milano (MI)'")),
        1);
    // registry: the transporter by name only, Italian firms with their address, foreign firms not
    // at all, a firm already present unchanged
    Recordset rs;
    rs.open(QStringLiteral("SELECT codFisc, ragSoc, prvIstat, comIstat FROM Ditte ORDER BY codFisc"),
            db->vekCnn);
    QStringList ditte;
    for (; !rs.eof(); rs.moveNext())
        ditte << QStringLiteral("%1|%2|%3|%4")
                     .arg(rs.field(0).toString(), rs.field(1).toString(), rs.field(2).toString(),
                          rs.field(3).toString());
    EXPECT_EQ(ditte.join(QLatin1Char(' ')).toStdString(),
              "01234567897|L'ACQUA D'ORO SRL|15|146 IT02|ROTTAMI SRL|15|146 IT03|RACCOLTA SRL|15|2 "
              "TRSPRT|TRASPORTI SRL|0|0");
}

TEST_F(ImportDialogTest, ARefusedFileKeepsTheImportDisabled)
{
    QByteArray rotto = m_file;
    rotto[484 + 8] = 'X'; // the tax code of the first AA: the AB after it has another key
    QByteArray diverso = m_file;
    diverso[29] = diverso[29] == '9' ? '8' : '9';
    m_files.answer(scrivi(rotto));
    m_files.answer(QString()); // cancelled: the result stays
    m_files.answer(scrivi(diverso, QStringLiteral("altro.000")));
    dialogo([&](Importa *f) {
        click(f->slb(0));
        const QString rifiuto =
            QString::fromUtf8("Il file selezionato NON è un'esportazione VEK (riga n. 3 codice 8)");
        EXPECT_EQ(f->labVer()->text(), rifiuto);
        EXPECT_FALSE(f->slb(1)->Enabled());
        EXPECT_EQ(valore(f->slt(1)), 1);
        shot(f, QStringLiteral("Importa-rifiuto"));
        click(f->slb(0));
        EXPECT_EQ(f->labVer()->text(), rifiuto);
        click(f->slb(0));
        EXPECT_TRUE(f->labCheck()->isVisible());
        EXPECT_TRUE(f->slb(1)->Enabled());
        shot(f, QStringLiteral("Importa-controllo"));
    });
    EXPECT_EQ(m_files.requests()[1].fileName, m_app.folder() + QStringLiteral("Vek2014.000"));
}

// A field that holds what its column cannot take (letters in the EMAS number, a whole number in the
// database) refuses the file at its verification, naming the line, the record and the field; the
// import cannot start and nothing is stored.
TEST_F(ImportDialogTest, AFieldOfTheWrongTypeIsRefusedNamingItsRecordAndField)
{
    QList<QByteArray> righe = m_file.split('\n');
    int ab = 0;
    while (!righe[ab].startsWith("AB;"))
        ++ab;
    righe[ab].replace(114, 9, "12A      "); // the EMAS number
    m_files.answer(scrivi(righe.join('\n')));
    const qint64 prima = conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag"));
    dialogo([&](Importa *f) {
        click(f->slb(0));
        EXPECT_EQ(f->labVer()->text(),
                  QStringLiteral("Il file selezionato NON è un'esportazione VEK (riga n. %1 codice 11): "
                                 "record AB, campo \"N° reg.\" (Certificazione EMAS), emasNumb (caratteri "
                                 "115-123): \"12A\" non è un numero intero.")
                      .arg(ab + 1));
        EXPECT_FALSE(f->slb(1)->Enabled());
        shot(f, QStringLiteral("Importa-campo-errato"));
        click(f->slb(1));
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag")), prima);
}

// A file taken away between its choice and its verification is said with its path and the cause.
TEST_F(ImportDialogTest, AFileRemovedBeforeItIsOpenedIsSaidWithItsPathAndCause)
{
    const QString path = scrivi(m_file);
    QFile::remove(path);
    m_files.answer(path);
    dialogo([&](Importa *f) {
        click(f->slb(0));
        EXPECT_EQ(f->labVer()->text(),
                  QStringLiteral("Errore apertura file: '%1': il file non esiste.").arg(path));
        EXPECT_FALSE(f->slb(1)->Enabled());
        shot(f, QStringLiteral("Importa-file-rimosso"));
    });
}

// What is not a regular file is refused with its path before it is opened: a FIFO, which would hold the
// dialog until something wrote to it, and a folder. Should the dialog wait on the FIFO all the same, a
// writer comes after a while and ends the wait, so that the test fails instead of hanging.
TEST_F(ImportDialogTest, WhatIsNotAFileIsRefusedWithItsPath)
{
    const QString coda = m_app.folder() + QStringLiteral("coda.000");
    ASSERT_EQ(::mkfifo(QFile::encodeName(coda).constData(), 0600), 0);
    const QString cartella = m_app.folder() + QStringLiteral("cartella.000");
    ASSERT_TRUE(QDir().mkpath(cartella));
    std::atomic<bool> finito{false};
    std::thread scrittore([&]() {
        for (int i = 0; i < 100 && !finito; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int fd = ::open(QFile::encodeName(coda).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    m_files.answer(coda);
    m_files.answer(cartella);
    dialogo([&](Importa *f) {
        for (const QString &path : {coda, cartella}) {
            click(f->slb(0));
            EXPECT_EQ(
                f->labVer()->text(),
                QStringLiteral("Errore apertura file: '%1' non è un file (è una cartella, una coda o un "
                               "dispositivo).")
                    .arg(path));
            EXPECT_FALSE(f->slb(1)->Enabled());
        }
        shot(f, QStringLiteral("Importa-non-file"));
    });
    finito = true;
    scrittore.join();
}

// A full temporary folder, where the dialog keeps its working copy of the file, is said with the
// copy's path and the cause; the import stays disabled.
TEST_F(ImportDialogTest, AFullTemporaryFolderIsSaidWithItsPath)
{
    FullDisk disk;
    if (!disk.ready())
        GTEST_SKIP() << disk.reason().toStdString();
    disk.fill();
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(disk.path(QString())));
    m_files.answer(scrivi(m_file));
    dialogo([&](Importa *f) {
        click(f->slb(0));
        const QString testo = f->labVer()->text();
        EXPECT_TRUE(testo.startsWith(QStringLiteral("Copia di lavoro del file non scritta. Impossibile "
                                                    "scrivere il file '") +
                                     QDir::cleanPath(disk.path(QString())) + u'/'))
            << testo.toStdString();
        EXPECT_TRUE(testo.endsWith(QStringLiteral("': il disco è pieno."))) << testo.toStdString();
        EXPECT_FALSE(f->slb(1)->Enabled());
        shot(f, QStringLiteral("Importa-temporanei-pieni"));
    });
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
}

// A new file chosen after an import: the end message of that import goes with its counters.
TEST_F(ImportDialogTest, ChoosingAnotherFileClearsTheEndOfTheRunBefore)
{
    m_files.answer(scrivi(m_file));
    m_files.answer(scrivi(m_file, QStringLiteral("altro.000")));
    dialogo([&](Importa *f) {
        click(f->slb(0));
        click(f->slb(1));
        ASSERT_FALSE(f->labFine()->isHidden());
        click(f->slb(0));
        EXPECT_TRUE(f->labFine()->isHidden());
        EXPECT_EQ(valore(f->slt(2)), 0);
        EXPECT_EQ(valore(f->slt(3)), 0);
        EXPECT_EQ(f->labVer()->text(), QString::fromUtf8("Il file selezionato è un'esportazione VEK."));
        shot(f, QStringLiteral("Importa-nuovo-file"));
    });
}

// The import hands each counterpart to the registry through the hub's firm fields; the hub's
// look-up still answers with the firm as the registry holds it, not with the file's name for it.
TEST_F(ImportDialogTest, TheHubsFirmLookUpAnswersWithTheRegistrysFirmAfterAnImport)
{
    db->vekCnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via) VALUES "
                                      "('IT02', 'ROTTAMI REGISTRATI SPA', 15, 146, 'VIA REGISTRO')"));
    ASSERT_TRUE(modal->getDitta(Value(QStringLiteral("IT02"))));
    m_files.answer(scrivi(m_file));
    dialogo([&](Importa *f) {
        click(f->slb(0));
        click(f->slb(1));
    });
    // the file's last counterpart is the firm the hub read, under the file's name for it
    ASSERT_EQ(modal->CodiceFiscale, Value(QStringLiteral("IT02")));
    ASSERT_EQ(modal->ragioneSociale, Value(QStringLiteral("ROTTAMI SRL")));
    ASSERT_TRUE(modal->getDitta(Value(QStringLiteral("IT02"))));
    EXPECT_EQ(modal->ragioneSociale, Value(QStringLiteral("ROTTAMI REGISTRATI SPA")));
    EXPECT_EQ(modal->via, Value(QStringLiteral("VIA REGISTRO")));
}

TEST_F(ImportDialogTest, ClosingDuringTheRunActsAsAnnulla)
{
    m_files.answer(scrivi(m_file));
    const qint64 prima = conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag"));
    dialogo([&](Importa *f) {
        click(f->slb(0));
        bool bloccato = false;
        QTimer::singleShot(0, f, [f, &bloccato]() {
            bloccato =
                f->inCorso() && !f->slb(0)->Enabled() && f->slb(2)->Caption() == QStringLiteral("Annulla");
            f->close();
        });
        click(f->slb(1));
        EXPECT_TRUE(bloccato);
        EXPECT_TRUE(f->isLoaded());
        EXPECT_FALSE(f->inCorso());
        EXPECT_TRUE(f->labFine()->isVisible());
        EXPECT_EQ(f->labFine()->text(),
                  QStringLiteral("Importazione interrotta dall'utente: nessuna dichiarazione importata"));
        EXPECT_EQ(valore(f->slt(2)), 0);
    });
    // the declaration in progress was rolled back
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag")), prima);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRif")), 0);
}

// Stopped after the first declaration was written: the end says that the import was interrupted
// and how many declarations it kept.
TEST_F(ImportDialogTest, AnInterruptedImportSaysSoAndCountsWhatItKept)
{
    m_files.answer(scrivi(m_file));
    const qint64 prima = conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag"));
    // a clock that lets every reading be drawn, so the counter shows the first declaration kept
    qint64 ora = 0;
    SystemServices::setMilliseconds([&ora]() { return ora += CadenzaVista::kIntervallo; });
    dialogo([&](Importa *f) {
        click(f->slb(0));
        QTimer attesa;
        attesa.setInterval(0);
        QObject::connect(&attesa, &QTimer::timeout, [&]() {
            if (valore(f->slt(3)) == 1) { // the next declaration began: the first one is complete
                attesa.stop();
                click(f->slb(2));
            }
        });
        attesa.start();
        click(f->slb(1));
        EXPECT_FALSE(f->inCorso());
        EXPECT_EQ(f->labFine()->text(),
                  QStringLiteral("Importazione interrotta dall'utente: una dichiarazione importata"));
        EXPECT_EQ(valore(f->slt(2)), 1);
        shot(f, QStringLiteral("Importa-interrotta"));
        // the largest count the boxes hold, with its thousands point, is read whole on the end line
        QLabel *fine = f->labFine();
        const QString lungo =
            QStringLiteral("Importazione interrotta dall'utente: 999.999 dichiarazioni importate");
        const QRect serve = fine->fontMetrics().boundingRect(
            QRect(0, 0, fine->width(), 1000), fine->wordWrap() ? int(Qt::TextWordWrap) : 0, lungo);
        EXPECT_LE(serve.width(), fine->width());
        EXPECT_LE(serve.height(), fine->height());
        fine->setText(lungo);
        shot(f, QStringLiteral("Importa-interrotta-conteggio-lungo"));
    });
    SystemServices::setMilliseconds(nullptr);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag")), prima + 1);
}

// The bar and the counters follow the reading at the display's pace: with a clock that stands
// still they are drawn once, when the import ends.
TEST_F(ImportDialogTest, ProgressIsDrawnAtTheDisplaysPaceAndAtTheEnd)
{
    m_files.answer(scrivi(m_file));
    const OrologioFermo fermo;
    dialogo([&](Importa *f) {
        click(f->slb(0));
        int disegni = 0;
        QObject::connect(f->pb(), &QProgressBar::valueChanged, [&disegni]() { ++disegni; });
        click(f->slb(1));
        EXPECT_EQ(disegni, 1);
        EXPECT_EQ(f->pb()->value(), f->pb()->maximum());
        EXPECT_EQ(valore(f->slt(2)), 1);
        EXPECT_EQ(valore(f->slt(3)), 1);
    });
}
