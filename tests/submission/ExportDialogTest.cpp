#include "ListsHarness.h"
#include "BloccoFile.h"
#include "ChiusuraEsportazione.h"
#include "FileWrite.h"
#include "FormRegistry.h"
#include "Impronta.h"
#include "Globals.h"
#include "ModalDriver.h"
#include "Connection.h"
#include "ReadTransaction.h"
#include "Recordset.h"
#include "RegistraEsportazioni.h"
#include "TestPaths.h"
#include "SubmissionLayout.h"
#include "dbClass.h"
#include "expForm.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxModule.h"
#include "slxText.h"
#include "slxTextEdit.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QTime>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

// The program started on a fixture database with a registered user and declarations 5, 6 and 7;
// the checks and the pick list of declarations are replaced by fakes.
class ExportDialogTest : public ListsTest
{
protected:
    void SetUp() override
    {
        registraEsportazioni();
        start(QStringLiteral("registered"));
    }

    // The checks mark the given declarations exportable and answer the counts.
    void verifica(const QList<qint32> &esportabili, qint32 errate = 0, bool completata = true)
    {
        m_app.fake(QStringLiteral("Verifica"), [=]() {
            m_verifiche << QStringLiteral("%1 %2 %3")
                               .arg(modal->checkMode)
                               .arg(modal->checkCode)
                               .arg(modal->checkExp);
            db->vekCnn.execute(QStringLiteral("UPDATE SezAnag SET saExp = False"));
            for (qint32 id : esportabili)
                db->vekCnn.execute(QStringLiteral("UPDATE SezAnag SET saExp = True WHERE saID = ?"),
                                   {Value(id)});
            modal->Status = completata;
            modal->checkOk = qint32(esportabili.size());
            modal->checkKo = errate;
            // what the checks passed, as they read it
            modal->checkPassate.clear();
            ImprontaRighe impronta(db->vekCnn, QStringLiteral("SezAnag"), {QStringLiteral("saExp")});
            for (qint32 id : esportabili) {
                Recordset rs;
                rs.open(QStringLiteral("SELECT CodFisc, RagSoc FROM SezAnag WHERE saID = ?"), db->vekCnn,
                        Recordset::LockType::ReadOnly, {Value(id)});
                modal->checkPassate << DichiarazioneVerificata{id, rs.field(0).toString(),
                                                               rs.field(1).toString(), impronta.calcola(id),
                                                               PuntoArchivio()};
            }
            // and where the database stood when they read them
            const ReadTransaction lettura(db->vekCnn);
            const PuntoArchivio punto = PuntoArchivio::di(db->vekCnn);
            for (DichiarazioneVerificata &d : modal->checkPassate)
                d.punto = punto;
        });
    }
    void scegli(qint32 saID)
    {
        m_app.fake(QStringLiteral("listDic"), [saID]() {
            modal->Status = true;
            modal->Key = Value(saID);
            modal->Codice = Value(QStringLiteral("RSSMRA80A01H501U"));
            modal->ragioneSociale = Value(QStringLiteral("ROSSI & FIGLI SRL"));
        });
    }
    // Runs the export dialog with `azione`, which closes it.
    void dialogo(const std::function<void(expForm *)> &azione)
    {
        m_driver.on(QStringLiteral("expForm"), [azione](QWidget *d) {
            auto *f = static_cast<expForm *>(d);
            azione(f);
            if (f->isLoaded())
                f->unload(1);
        });
        modal->showExport();
        EXPECT_FALSE(m_driver.pending());
    }
    static void click(slxButton *b) { emit b->Click(); }
    // "Multipla" with the province sign typed and the box left; answers whether the box let go.
    static bool multiplaMilano(expForm *f)
    {
        f->optExp(1)->setChecked(true);
        QTest::keyClicks(f->slt(1)->Testo(), QStringLiteral("mi"));
        bool cancel = false;
        emit f->slt(1)->Validate(cancel);
        return !cancel;
    }
    // The one history row: declaration, province, count and its id.
    QList<qint32> rigaExpTab()
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT expSaID, expProv, expDic, expID FROM expTab"), db->vekCnn);
        EXPECT_EQ(rs.recordCount(), 1);
        QList<qint32> out;
        for (int i = 0; i < 4 && !rs.eof(); ++i)
            out << rs.field(i).toLong();
        return out;
    }
    int righeExpTab()
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT COUNT(*) FROM expTab"), db->vekCnn);
        return rs.field(0).toLong();
    }
    QList<qint32> expID()
    {
        QList<qint32> out;
        Recordset rs;
        rs.open(QStringLiteral("SELECT ExpID FROM SezAnag ORDER BY saID"), db->vekCnn);
        for (; !rs.eof(); rs.moveNext())
            out << rs.field(0).toLong();
        return out;
    }
    ScriptedFileDialogs m_files;
    QStringList m_verifiche;
};

TEST_F(ExportDialogTest, ExportOfOneDeclarationWritesRecordsAndStamps)
{
    scegli(5);
    verifica({5});
    const QString path = m_app.folder() + QStringLiteral("Esportazioni/Vek2014.000");
    m_files.answer(QString()); // the first save dialog is cancelled
    m_files.answer(path);
    dialogo([&](expForm *f) {
        EXPECT_TRUE(QDir(f->cartella()).exists());
        shot(f, QStringLiteral("expForm-passo1"));
        click(f->slb(2));
        EXPECT_EQ(f->slt(0)->Value().toString(), QStringLiteral("ROSSI & FIGLI SRL"));
        click(f->slb(0));
        EXPECT_EQ(f->labDic(0)->text(), QStringLiteral("Una dichiarazione esportabile"));
        EXPECT_EQ(f->labDic(1)->text(), QStringLiteral("Nessuna dichiarazione non esportabile"));
        EXPECT_TRUE(f->slb(4)->Enabled());
        click(f->slb(4));
        EXPECT_TRUE(f->slb(4)->Enabled());
        EXPECT_TRUE(f->labStatus()->text().isEmpty());
        EXPECT_TRUE(QDir(f->cartella()).entryList(QDir::Files).isEmpty());
        click(f->slb(4));
        EXPECT_TRUE(f->labStatus()->text().startsWith(QStringLiteral("Esportazione terminata.")))
            << f->labStatus()->text().toStdString();
        EXPECT_FALSE(f->slb(4)->Enabled());
        EXPECT_EQ(captionText(f->slb(5)->Caption()), QStringLiteral("Chiudi"));
        shot(f, QStringLiteral("expForm-passo2"));
    });
    EXPECT_EQ(m_verifiche, QStringList{QStringLiteral("2 5 0")});
    ASSERT_EQ(m_files.requests().size(), 2);
    const FileDialogRequest &req = m_files.requests().first();
    EXPECT_EQ(req.title, QStringLiteral("Salva file esportazione dichiarazioni Vek"));
    EXPECT_EQ(req.fileName, QStringLiteral("Vek2014.000"));
    EXPECT_EQ(req.initialDir, m_app.folder() + QStringLiteral("Esportazioni"));
    EXPECT_EQ(req.filterIndex, 2);
    EXPECT_TRUE(req.overwritePrompt);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_EQ(lines.size(), 4); // header, AA, AB and the empty text after the last CR LF
    EXPECT_TRUE(lines[1].startsWith("AA;2014;RSSMRA80A01H501U;005"));
    const QList<qint32> riga = rigaExpTab();
    ASSERT_EQ(riga.size(), 4);
    EXPECT_EQ(riga.mid(0, 3), (QList<qint32>{5, 0, 1}));
    EXPECT_EQ(expID(), (QList<qint32>{riga[3], 0, 0}));
}

// The counts of the checks are read with the Italian thousands point, as the checks show them.
TEST_F(ExportDialogTest, CountsAreWrittenWithTheThousandsPoint)
{
    m_app.fake(QStringLiteral("Verifica"), []() {
        modal->Status = true;
        modal->checkOk = 3000;
        modal->checkKo = 1500;
    });
    dialogo([&](expForm *f) {
        f->optInc(1)->setChecked(true);
        EXPECT_TRUE(multiplaMilano(f));
        click(f->slb(0));
        EXPECT_EQ(f->labDic(0)->text(), QStringLiteral("3.000 dichiarazioni esportabili"));
        EXPECT_EQ(f->labDic(1)->text(), QStringLiteral("1.500 dichiarazioni non esportabili perchè errate"));
    });
}

TEST_F(ExportDialogTest, ExportByChamberCountsAndRecordsTheProvince)
{
    verifica({5, 6, 7}, 1);
    const QString path = m_app.folder() + QStringLiteral("Esportazioni/Vek2014.000");
    m_files.answer(path);
    dialogo([&](expForm *f) {
        f->optInc(1)->setChecked(true);
        EXPECT_TRUE(multiplaMilano(f));
        EXPECT_EQ(f->slt(2)->Value().toString(), QStringLiteral("Milano"));
        click(f->slb(0));
        EXPECT_EQ(f->labDic(0)->text(), QStringLiteral("3 dichiarazioni esportabili"));
        EXPECT_EQ(f->labDic(1)->text(), QStringLiteral("Una dichiarazione non esportabile perchè errata"));
        click(f->slb(4));
    });
    EXPECT_EQ(m_verifiche, QStringList{QStringLiteral("1 15 1")});
    const QList<qint32> riga = rigaExpTab();
    ASSERT_EQ(riga.size(), 4);
    EXPECT_EQ(riga.mid(0, 3), (QList<qint32>{0, 15, 3}));
    EXPECT_EQ(expID(), (QList<qint32>{riga[3], riga[3], riga[3]}));
    EXPECT_TRUE(QFile::exists(path));
}

// After the checks the focus is on the step that comes next, never on "Torna a selezione": on
// "Estrai", where Return extracts; with nothing to extract, on "Chiudi".
TEST_F(ExportDialogTest, AfterTheChecksReturnGoesOnToTheNextStep)
{
    scegli(5);
    const QString path = m_app.folder() + QStringLiteral("Esportazioni/Vek2014.000");
    m_files.answer(path);
    for (bool esportabile : {true, false}) {
        SCOPED_TRACE(esportabile ? "exportable" : "nothing to export");
        verifica(esportabile ? QList<qint32>{5} : QList<qint32>{}, esportabile ? 0 : 1);
        dialogo([&](expForm *f) {
            f->activateWindow();
            click(f->slb(expForm::Lista));
            click(f->slb(expForm::Procedi));
            QApplication::processEvents();
            slxButton *atteso = f->slb(esportabile ? expForm::Estrai : expForm::ChiudiEstrazione);
            QWidget *fuoco = QApplication::focusWidget();
            ASSERT_TRUE(fuoco && (fuoco == atteso || atteso->isAncestorOf(fuoco)))
                << "the focus is on " << (fuoco ? fuoco->metaObject()->className() : "nothing");
            if (!esportabile)
                return;
            QTest::keyClick(fuoco, Qt::Key_Return);
            EXPECT_TRUE(f->labStatus()->text().startsWith(QStringLiteral("Esportazione terminata.")))
                << f->labStatus()->text().toStdString();
        });
    }
    EXPECT_TRUE(QFile::exists(path));
}

// A selection whose declarations were exported before, without the option that includes them: the
// second step says why there is nothing to export, and which option takes them.
TEST_F(ExportDialogTest, NothingToExportBecauseAlreadyExportedSaysWhy)
{
    db->vekCnn.execute(QStringLiteral("INSERT INTO expTab (expID, expDic) VALUES (1, 2)"));
    db->vekCnn.execute(QStringLiteral("UPDATE SezAnag SET ExpID = 1 WHERE saID IN (5, 7)"));
    scegli(5);
    verifica({});
    const QString opzione = QStringLiteral(
        "tornare alla selezione e scegliere \"anche le dichiarazioni già esportate in precedenza\".");
    dialogo([&](expForm *f) {
        click(f->slb(expForm::Lista));
        click(f->slb(expForm::Procedi));
        EXPECT_EQ(f->labDic(0)->text(), QStringLiteral("Nessuna dichiarazione esportabile"));
        EXPECT_EQ(
            f->labStatus()->text(),
            QStringLiteral("La dichiarazione selezionata è già stata esportata: per esportarla di nuovo ") +
                opzione);
        EXPECT_FALSE(f->slb(expForm::Estrai)->Enabled());
        shot(f, QStringLiteral("expForm-gia-esportata"));
        click(f->slb(expForm::TornaASelezione));
        EXPECT_TRUE(multiplaMilano(f));
        click(f->slb(expForm::Procedi));
        EXPECT_EQ(f->labStatus()->text(),
                  QStringLiteral("Una dichiarazione già esportata non è stata considerata: per includerla ") +
                      opzione);
        // with the option that takes them, nothing to explain
        click(f->slb(expForm::TornaASelezione));
        f->optInc(expForm::AncheEsportate)->setChecked(true);
        click(f->slb(expForm::Procedi));
        EXPECT_TRUE(f->labStatus()->text().isEmpty());
    });
}

// The bar follows the writing at the display's pace: with a clock that stands still it is drawn
// once, when the writing ends.
TEST_F(ExportDialogTest, TheBarIsDrawnAtTheDisplaysPaceAndAtTheEnd)
{
    verifica({5, 6, 7});
    m_files.answer(m_app.folder() + QStringLiteral("Esportazioni/Vek2014.000"));
    const OrologioFermo fermo;
    dialogo([&](expForm *f) {
        f->optInc(1)->setChecked(true);
        EXPECT_TRUE(multiplaMilano(f));
        click(f->slb(0));
        QList<int> valori;
        QObject::connect(f->pb(), &QProgressBar::valueChanged, [&valori](int v) { valori << v; });
        click(f->slb(4));
        EXPECT_TRUE(f->labStatus()->text().startsWith(QStringLiteral("Esportazione terminata.")));
        EXPECT_EQ(valori, QList<int>{3});
    });
}

TEST_F(ExportDialogTest, StepOneRefusesWhatIsMissing)
{
    struct Case
    {
        bool multipla;
        bool completata;
        const char *message;
    };
    const Case cases[] = {
        {false, true, "Attenzione, selezionare una dichiarazione tramite il bottone 'Lista'"},
        {true, true, "Attenzione, inserire sigla della provincia"},
        {false, false, "Operazione annullata dall'utente."}};
    for (const Case &c : cases) {
        scegli(5);
        verifica({5}, 0, c.completata);
        m_app.boxes.clear();
        m_app.boxes.answer(1);
        dialogo([&](expForm *f) {
            if (c.multipla)
                f->optExp(1)->setChecked(true);
            else if (!c.completata)
                click(f->slb(2));
            click(f->slb(0));
            EXPECT_TRUE(f->slFrame(0)->isVisibleTo(f));
            EXPECT_FALSE(f->slFrame(1)->isVisibleTo(f));
        });
        ASSERT_EQ(m_app.boxes.count(), 1);
        EXPECT_EQ(m_app.boxes.boxes().first().text, QString::fromUtf8(c.message));
    }
}

TEST_F(ExportDialogTest, AFailedExportLeavesNoFileNoHistoryAndNoStamp)
{
    struct Case
    {
        const char *what;
        const char *sql;
        const char *file;
        const char *message;
    };
    const Case cases[] = {
        {"folder that does not exist", "", "manca/Vek2014.000", "Errore apertura file di esportazione: "},
        {"value that does not fit", "UPDATE SezAnag SET Addetti = 123456 WHERE saID = 7",
         "Esportazioni/Vek2014.000", "VERDI SPA"},
        // a byte more than the disk takes in a name
        {"name longer than the disk allows", "", "Esportazioni/",
         "Il nome del file è troppo lungo: ha 256 byte e il disco ne consente al massimo 255"},
        // the writer's own words after the dialog's, never the dialog's twice
        {"sender missing", "DELETE FROM Setup", "Esportazioni/Vek2014.000",
         "Esportazione non eseguita.\nMancano i dati dell'utente che invia il file"}};
    for (const Case &c : cases) {
        if (*c.sql)
            db->vekCnn.execute(QString::fromLatin1(c.sql));
        verifica({5, 6, 7});
        QString path = m_app.folder() + QString::fromLatin1(c.file);
        if (path.endsWith(u'/'))
            path += QString(252, u'v') + QStringLiteral(".000");
        m_files.answer(path);
        dialogo([&](expForm *f) {
            multiplaMilano(f);
            click(f->slb(0));
            click(f->slb(4));
            EXPECT_TRUE(f->labStatus()->text().startsWith(QStringLiteral("Esportazione non eseguita.")))
                << c.what;
            shot(f, QStringLiteral("expForm-errore-%1").arg(int(&c - cases)));
            EXPECT_TRUE(f->labStatus()->text().contains(QString::fromUtf8(c.message)))
                << c.what << ": " << f->labStatus()->text().toStdString();
        });
        EXPECT_FALSE(QFile::exists(path)) << c.what;
        EXPECT_EQ(righeExpTab(), 0) << c.what;
        EXPECT_EQ(expID(), (QList<qint32>{0, 0, 0})) << c.what;
        EXPECT_TRUE(QDir(m_app.folder() + QStringLiteral("Esportazioni")).entryList(QDir::Files).isEmpty());
    }
}

// Another program reads the database through the whole export, so the history's commit cannot take
// place: the earlier export file, the history and the stamps stay as they were, and the user reads
// why.
TEST_F(ExportDialogTest, AHistoryThatCannotBeCommittedKeepsTheEarlierFile)
{
    verifica({5, 6, 7});
    const QString path = m_app.folder() + QStringLiteral("Esportazioni/Vek2014.000");
    ASSERT_TRUE(QDir().mkpath(m_app.folder() + QStringLiteral("Esportazioni")));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier export\r\n");
    earlier.close();
    Connection other;
    other.open(db->vekCnn.path(), Connection::Mode::ReadWrite);
    m_files.answer(path);
    dialogo([&](expForm *f) {
        multiplaMilano(f);
        click(f->slb(0));
        // the other program starts reading once the export has begun and reads until it ends
        other.beginTrans();
        Recordset held;
        held.open(QStringLiteral("SELECT count(*) FROM Config"), other);
        click(f->slb(4));
        other.rollbackTrans();
        shot(f, QStringLiteral("expForm-storico-bloccato"));
        EXPECT_EQ(f->labStatus()->text(),
                  QStringLiteral("Esportazione non eseguita.\nIl database è bloccato da un altro utente o da "
                                 "un altro programma."));
    });
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier export\r\n"));
    EXPECT_EQ(righeExpTab(), 0);
    EXPECT_EQ(expID(), (QList<qint32>{0, 0, 0}));
    EXPECT_EQ(QDir(m_app.folder() + QStringLiteral("Esportazioni")).entryList(QDir::Files),
              QStringList{QStringLiteral("Vek2014.000")});
}

TEST_F(ExportDialogTest, CancelDuringTheWritingLeavesNothing)
{
    verifica({5, 6, 7});
    const QString path = m_app.folder() + QStringLiteral("Esportazioni/Vek2014.000");
    m_files.answer(path);
    dialogo([&](expForm *f) {
        multiplaMilano(f);
        click(f->slb(0));
        // "Annulla" is seen after the first declaration
        QTimer::singleShot(0, f, [f]() {
            EXPECT_TRUE(f->inCorso());
            EXPECT_EQ(captionText(f->slb(5)->Caption()), QStringLiteral("Annulla"));
            click(f->slb(5));
        });
        click(f->slb(4));
        EXPECT_EQ(f->labStatus()->text(), QStringLiteral("Esportazione annullata dall'utente"));
        EXPECT_EQ(f->pb()->value(), 1);
        EXPECT_TRUE(f->isLoaded());
    });
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(righeExpTab(), 0);
    EXPECT_EQ(expID(), (QList<qint32>{0, 0, 0}));
}

TEST_F(ExportDialogTest, ProvinceSignIsRequiredAndCheckedWhenLeft)
{
    struct Case
    {
        const char *typed;
        const char *message;
    };
    const Case cases[] = {{"", "Attenzione, sigla provincia richiesta"},
                          {"zz", "Attenzione, sigla provincia digitata errata!"}};
    for (const Case &c : cases) {
        m_app.boxes.clear();
        m_app.boxes.answer(1);
        dialogo([&](expForm *f) {
            f->optExp(1)->setChecked(true);
            QTest::keyClicks(f->slt(1)->Testo(), QString::fromLatin1(c.typed));
            bool cancel = false;
            emit f->slt(1)->Validate(cancel);
            EXPECT_TRUE(cancel) << c.typed;
            EXPECT_TRUE(f->slt(2)->isEmpty());
        });
        ASSERT_EQ(m_app.boxes.count(), 1);
        EXPECT_EQ(m_app.boxes.last().text, QString::fromUtf8(c.message));
    }
}

// Exports that stopped with their new file in place before the history recorded it (the recorded file
// kept aside under the export's working root, its notice left in the folder of exports), one in the
// folder of exports and one in a folder of the user's choice: the next start puts the recorded files
// back and says so, wherever they are; the next export to either path then writes its own, and nothing
// is left beside it.
TEST_F(ExportDialogTest, AStoppedExportIsPutRightAtStartAndBeforeTheNextExport)
{
    const QByteArray registrato("earlier export\r\n");
    const QByteArray nonRegistrato("XX;6.00/14;01;20150207;140309;0000000003;\r\n");
    const QString cartella = m_app.folder() + QStringLiteral("Esportazioni");
    const auto lasciaInterrotta = [&](const QString &path, const QString &segno) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(QDir().mkpath(cartella));
        QFile nuovo(path);
        ASSERT_TRUE(nuovo.open(QIODevice::WriteOnly));
        nuovo.write(nonRegistrato);
        QFile avviso(cartella + QStringLiteral("/.esportazione-") + segno);
        ASSERT_TRUE(avviso.open(QIODevice::WriteOnly));
        avviso.write(QFile::encodeName(path) + '\n');
        QFile copia(filewrite::NewFile::radiceIn(QFileInfo(path).path(), segno) +
                    QStringLiteral(".precedente"));
        ASSERT_TRUE(copia.open(QIODevice::WriteOnly));
        copia.write(registrato);
    };
    const auto contenuto = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto messaggio = [](const QString &path) {
        return QStringLiteral("L'esportazione nel file\r") + path +
               QStringLiteral("\rsi è interrotta prima di essere registrata: il file al suo posto è quello "
                              "dell'esportazione precedente e le dichiarazioni non risultano esportate.");
    };
    const QString path = cartella + QStringLiteral("/Vek2014.000");
    lasciaInterrotta(path, QStringLiteral("AAAAAA"));
    const QString altrove = m_app.folder() + QStringLiteral("altrove/Vek2014.000");
    lasciaInterrotta(altrove, QStringLiteral("BBBBBB"));

    m_app.shutdown();
    m_app.boxes.clear();
    m_app.boxes.answer(answer::Ok);
    ASSERT_TRUE(m_app.start());
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione,\r") + messaggio(path) +
                                           QStringLiteral("\r\r") + messaggio(altrove));
    EXPECT_EQ(m_app.boxes.last().style, mbstyle::Exclamation);
    for (const QString &p : {path, altrove}) {
        EXPECT_EQ(contenuto(p), registrato) << p.toStdString();
        EXPECT_EQ(QDir(QFileInfo(p).path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Vek2014.000")})
            << p.toStdString();
    }

    scegli(5);
    verifica({5});
    m_files.answer(altrove);
    m_app.boxes.answer(answer::Ok);
    dialogo([&](expForm *f) {
        click(f->slb(2));
        click(f->slb(0));
        click(f->slb(4));
        EXPECT_TRUE(f->labStatus()->text().startsWith(QStringLiteral("Esportazione terminata.")))
            << f->labStatus()->text().toStdString();
    });
    EXPECT_EQ(m_app.boxes.count(), 1); // nothing more to put right
    EXPECT_TRUE(contenuto(altrove).startsWith("XX;6.00/14;01;"));
    EXPECT_EQ(QDir(QFileInfo(altrove).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Vek2014.000")});
    EXPECT_TRUE(QDir(cartella).entryList(QDir::Files | QDir::Hidden).contains(QStringLiteral("Vek2014.000")));
    EXPECT_EQ(righeExpTab(), 1);
}

namespace {

struct Arresto
{
    const char *name;
    int fase;        // the instant of the last steps (submission::FaseChiusura)
    bool registrata; // the history holds the stopped export
};

QByteArray contenutoDi(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class StoppedExportTest : public ExportDialogTest, public ::testing::WithParamInterface<Arresto>
{};

// Two exports to a folder of the user's choice, the second stopped (the program killed) at an instant of
// its last steps, and the program started again: the start puts the chosen folder right as it does the
// folder of exports, and says so; the file in place is the one the history records, and nothing is left
// beside it, nor in the folder of exports.
TEST_P(StoppedExportTest, IsPutRightAtTheNextStartWhereverTheFileIs)
{
    const Arresto &k = GetParam();
    const QString scelta = m_app.folder() + QStringLiteral("scelta");
    ASSERT_TRUE(QDir().mkpath(scelta));
    const QString path = scelta + QStringLiteral("/Vek2014.000");
    scegli(5);
    verifica({5});
    m_files.answer(path);
    dialogo([&](expForm *f) {
        click(f->slb(2));
        click(f->slb(0));
        click(f->slb(4));
        EXPECT_TRUE(f->labStatus()->text().startsWith(QStringLiteral("Esportazione terminata.")))
            << f->labStatus()->text().toStdString();
    });
    const QByteArray primo = contenutoDi(path);
    ASSERT_TRUE(primo.startsWith("XX;"));
    const QList<qint32> stampi = expID();
    m_app.shutdown();

    QProcess sonda;
    sonda.setProcessChannelMode(QProcess::ForwardedChannels);
    sonda.start(testPaths::esportazioneSonda(), {m_app.folder(), path, QString::number(k.fase)});
    ASSERT_TRUE(sonda.waitForFinished(120000));
    ASSERT_EQ(sonda.exitStatus(), QProcess::CrashExit) << "the instant was not reached: " << sonda.exitCode();
    // what the stop left beside the file
    EXPECT_GT(QDir(scelta).entryList(QDir::Files | QDir::Hidden).size(), 1);

    m_app.boxes.clear();
    m_app.boxes.answer(answer::Ok);
    ASSERT_TRUE(m_app.start());
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione,\rL'esportazione nel file\r") + path + u'\r' +
                  (k.registrata
                       ? QStringLiteral("si è interrotta dopo essere stata registrata: il file esportato "
                                        "è al suo posto.")
                       : QStringLiteral("si è interrotta prima di essere registrata: il file al suo "
                                        "posto è quello dell'esportazione precedente e le dichiarazioni "
                                        "non risultano esportate.")));
    EXPECT_EQ(m_app.boxes.last().style, mbstyle::Exclamation);
    const QByteArray file = contenutoDi(path);
    if (k.registrata) {
        EXPECT_TRUE(file.startsWith("XX;") && file != primo);
        EXPECT_NE(expID(), stampi);
    } else {
        EXPECT_EQ(file, primo);
        EXPECT_EQ(expID(), stampi);
    }
    EXPECT_EQ(righeExpTab(), k.registrata ? 2 : 1);
    EXPECT_EQ(QDir(scelta).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Vek2014.000")});
    EXPECT_TRUE(QDir(m_app.folder() + QStringLiteral("Esportazioni"))
                    .entryList(QDir::Files | QDir::Hidden | QDir::System)
                    .isEmpty());

    // once put right, the next start has nothing to say
    m_app.shutdown();
    m_app.boxes.clear();
    ASSERT_TRUE(m_app.start());
    EXPECT_EQ(m_app.boxes.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Istanti, StoppedExportTest,
                         ::testing::Values(Arresto{"NewFileWrittenAside", 0, false},
                                           Arresto{"EarlierFileKeptAside", 1, false},
                                           Arresto{"NewFileInPlace", 2, false},
                                           Arresto{"HistoryCommitted", 3, true}),
                         [](const auto &c) { return std::string(c.param.name); });

// Another window of the program, on the same database, changes a declaration between this window's
// checks and its "Estrai", and runs checks of its own that clear every exportable mark: the file holds
// exactly the declarations this window's checks passed and still hold what they read; the changed one is
// left out, named, and neither recorded nor stamped.
TEST_F(ExportDialogTest, AnExportWritesWhatItsChecksPassedAsTheyReadIt)
{
    verifica({5, 6, 7});
    const QString path = m_app.folder() + QStringLiteral("Esportazioni/Vek2014.000");
    m_files.answer(path);
    Connection altra;
    altra.open(db->vekCnn.path(), Connection::Mode::ReadWrite);
    dialogo([&](expForm *f) {
        f->optInc(1)->setChecked(true);
        EXPECT_TRUE(multiplaMilano(f));
        click(f->slb(0));
        EXPECT_EQ(f->labDic(0)->text(), QStringLiteral("3 dichiarazioni esportabili"));
        altra.execute(QStringLiteral("UPDATE SezAnag SET saExp = 0"));
        altra.execute(QStringLiteral("UPDATE SezAnag SET saExp = -1 WHERE saID = 7"));
        altra.execute(QStringLiteral("UPDATE SezAnag SET Addetti = Addetti + 1 WHERE saID = 6"));
        click(f->slb(4));
        const QString stato = f->labStatus()->text();
        EXPECT_TRUE(stato.startsWith(QStringLiteral("Esportazione terminata."))) << stato.toStdString();
        EXPECT_TRUE(
            stato.contains(QStringLiteral("Non esportate perché modificate dopo la verifica da un'altra "
                                          "finestra del programma")))
            << stato.toStdString();
        Recordset sei;
        sei.open(QStringLiteral("SELECT RagSoc, CodFisc FROM SezAnag WHERE saID = 6"), db->vekCnn);
        EXPECT_TRUE(stato.contains(sei.field(0).toString().trimmed() + QStringLiteral(" (codice fiscale ") +
                                   sei.field(1).toString().trimmed() + u')'))
            << stato.toStdString();
        shot(f, QStringLiteral("expForm-dichiarazione-modificata"));
    });
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray testo = file.readAll();
    EXPECT_EQ(testo.count("\nAA;"), 2) << testo.constData();
    const QList<qint32> riga = rigaExpTab();
    ASSERT_EQ(riga.size(), 4);
    EXPECT_EQ(riga.mid(0, 3), (QList<qint32>{0, 15, 2}));
    EXPECT_EQ(expID(), (QList<qint32>{riga[3], 0, riga[3]}));
}

// Every declaration the checks passed changed since: no file, no history, and the user reads why.
TEST_F(ExportDialogTest, NothingIsWrittenWhenEveryDeclarationChangedSinceTheChecks)
{
    scegli(5);
    verifica({5});
    const QString path = m_app.folder() + QStringLiteral("Esportazioni/Vek2014.000");
    m_files.answer(path);
    dialogo([&](expForm *f) {
        click(f->slb(2));
        click(f->slb(0));
        db->vekCnn.execute(QStringLiteral("UPDATE SezAnag SET Mesi = 11 WHERE saID = 5"));
        click(f->slb(4));
        EXPECT_TRUE(f->labStatus()->text().startsWith(
            QStringLiteral("Esportazione non eseguita.\nNon esportate perché modificate dopo la verifica")))
            << f->labStatus()->text().toStdString();
    });
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(righeExpTab(), 0);
    EXPECT_EQ(expID(), (QList<qint32>{0, 0, 0}));
}

// Between the checks and "Estrai" another window changes one declaration, exports another and deletes
// the third: nothing is written, and each is named with what befell it, the exported one with the
// moment of the file that holds it.
TEST_F(ExportDialogTest, EachDeclarationLeftOutIsSaidWithItsOwnCause)
{
    verifica({5, 6, 7});
    const QString path = m_app.folder() + QStringLiteral("Esportazioni/Vek2014.000");
    m_files.answer(path);
    QString nome[8];
    for (const qint32 id : {5, 6, 7}) {
        Recordset rs;
        rs.open(QStringLiteral("SELECT RagSoc, CodFisc FROM SezAnag WHERE saID = ?"), db->vekCnn,
                Recordset::LockType::ReadOnly, {Value(id)});
        nome[id] = rs.field(0).toString().trimmed() + QStringLiteral(" (codice fiscale ") +
                   rs.field(1).toString().trimmed() + u')';
    }
    Connection altra;
    altra.open(db->vekCnn.path(), Connection::Mode::ReadWrite);
    dialogo([&](expForm *f) {
        EXPECT_TRUE(multiplaMilano(f));
        click(f->slb(0));
        EXPECT_EQ(f->labDic(0)->text(), QStringLiteral("3 dichiarazioni esportabili"));
        altra.execute(QStringLiteral("UPDATE SezAnag SET Addetti = Addetti + 1 WHERE saID = 5"));
        altra.execute(QStringLiteral("INSERT INTO expTab (expData, expSaID, expDic) VALUES (?, 6, 1)"),
                      {Value(QDateTime(QDate(2015, 3, 2), QTime(10, 20, 30)))});
        altra.execute(
            QStringLiteral("UPDATE SezAnag SET ExpID = (SELECT MAX(expID) FROM expTab) WHERE saID = 6"));
        altra.execute(QStringLiteral("DELETE FROM SezAnag WHERE saID = 7"));
        click(f->slb(4));
        const QString altraFinestra =
            QStringLiteral(" dopo la verifica da un'altra finestra del programma (o da un altro utente): ");
        EXPECT_EQ(f->labStatus()->text(),
                  QStringLiteral("Esportazione non eseguita.\nNon esportate perché esportate") +
                      altraFinestra + nome[6] +
                      QStringLiteral(" nel file esportato il 02/03/2015 alle 10:20:30. Il file è nella lista "
                                     "delle esportazioni effettuate.\nNon esportate perché eliminate") +
                      altraFinestra + nome[7] + QStringLiteral(".\nNon esportate perché modificate") +
                      altraFinestra + nome[5] + QStringLiteral(". Ripetere la verifica per esportarle."));
        shot(f, QStringLiteral("expForm-escluse-per-causa"));
    });
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(righeExpTab(), 1);
}

// Another window writes the file at the chosen path (another process holds its lock and its notice in
// the folder of exports, and its new file lies aside): this export says so and leaves it alone, and so
// does the next start.
TEST_F(ExportDialogTest, AFileAnotherWindowIsWritingIsSaidAndLeftAlone)
{
    const QString cartella = m_app.folder() + QStringLiteral("Esportazioni");
    ASSERT_TRUE(QDir().mkpath(cartella));
    const QString path = cartella + QStringLiteral("/Vek2014.000");
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t altra = ::fork();
    ASSERT_GE(altra, 0);
    if (altra == 0) {
        BloccoFile blocco(path);
        submission::EsportazioneInCorso inCorso(cartella, path);
        QString errore;
        QFile nuovo(inCorso.apri(&errore) ? inCorso.radiceDiLavoro() + QStringLiteral(".nuovo") : QString());
        const char esito = blocco.prendi() == BloccoFile::Esito::Preso && nuovo.open(QIODevice::WriteOnly) &&
                                   nuovo.write("XX;6.00/14;01;20150207;140309;") > 0 && nuovo.flush()
                               ? 'y'
                               : 'n';
        if (::write(tubo[1], &esito, 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char preso = 0;
    ASSERT_EQ(::read(tubo[0], &preso, 1), 1);
    ASSERT_EQ(preso, 'y');
    EXPECT_TRUE(BloccoFile::occupato(path));
    const auto nuovi = [&]() {
        return QDir(cartella).entryList({QStringLiteral(".vek-*.nuovo")}, QDir::Files | QDir::Hidden).size();
    };
    ASSERT_EQ(nuovi(), 1);

    scegli(5);
    verifica({5});
    m_files.answer(path);
    dialogo([&](expForm *f) {
        click(f->slb(2));
        click(f->slb(0));
        click(f->slb(4));
        EXPECT_EQ(
            f->labStatus()->text(),
            QStringLiteral("Esportazione non eseguita.\nIl file ") + QDir::toNativeSeparators(path) +
                QStringLiteral(" è in scrittura da un'altra finestra del programma (o da un altro utente): "
                               "attendere la fine di quell'esportazione o scegliere un altro nome."));
        shot(f, QStringLiteral("expForm-file-in-scrittura"));
    });
    EXPECT_EQ(righeExpTab(), 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(nuovi(), 1);

    // a start meanwhile leaves it alone
    m_app.shutdown();
    m_app.boxes.clear();
    ASSERT_TRUE(m_app.start());
    EXPECT_EQ(m_app.boxes.count(), 0);
    EXPECT_EQ(nuovi(), 1);

    // the other window stopped: its lock and its notice are free, and what it left is put right as any
    // stopped export
    ::kill(altra, SIGKILL);
    ::waitpid(altra, nullptr, 0);
    EXPECT_FALSE(BloccoFile::occupato(path));
    m_app.shutdown();
    m_app.boxes.clear();
    m_app.boxes.answer(answer::Ok);
    ASSERT_TRUE(m_app.start());
    EXPECT_EQ(nuovi(), 0);
    EXPECT_FALSE(QFile::exists(BloccoFile::fileDi(path)));
    EXPECT_TRUE(QDir(cartella).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
