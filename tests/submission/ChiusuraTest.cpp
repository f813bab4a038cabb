// The last steps of an export stopped at each instant, as the program killed there would stop them, and
// the program started again: what the stop left is put right by the history, so that the file the
// history records is the one in place, the declarations carry the export's stamp only with its row,
// nothing is left beside the file, and the user is told.
#include "BloccoFile.h"
#include "ChiusuraEsportazione.h"
#include "ContaFlush.h"
#include "FileWrite.h"
#include "SubmissionFixture.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <functional>
#include <tuple>

#include <sys/wait.h>
#include <unistd.h>

using submission::FaseChiusura;

namespace {

const QByteArray kNonRegistrato("a file of another program\r\n");

QByteArray contenuto(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The moments of the earlier export and of the one that is stopped.
QDateTime primaOra()
{
    return QDateTime(QDate(2015, 2, 6), QTime(9, 30, 0));
}

QDateTime dopoOra()
{
    return QDateTime(QDate(2015, 2, 7), QTime(14, 3, 9));
}

struct Istante
{
    const char *name;
    FaseChiusura fase;
    bool registrata; // the history holds the export
};

// What the export's path held before the export that is stopped.
enum class Prima { Niente, EsportazioneRegistrata, FileNonRegistrato };

const char *nomeDi(Prima p)
{
    switch (p) {
    case Prima::Niente:
        return "NoEarlierFile";
    case Prima::EsportazioneRegistrata:
        return "AfterARecordedExport";
    case Prima::FileNonRegistrato:
        return "OverAFileNotRecorded";
    }
    return "";
}

class ChiusuraBase : public SubmissionFixture
{
protected:
    void SetUp() override
    {
        SubmissionFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(cartella()));
    }
    QString cartella() const { return m_dir.filePath(QStringLiteral("Esportazioni")); }
    QString path() const { return m_dir.filePath(QStringLiteral("Esportazioni/Vek2014.000")); }
    QStringList nellaCartella() const
    {
        return QDir(cartella()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    qint64 conta(const QString &sql)
    {
        Recordset rs;
        rs.open(sql, m_cnn);
        return rs.field(0).toLong();
    }
    // The notice that an export to `percorso` stopped halfway leaves in the folder of exports, with
    // the mark `segno` (six characters); answers the working root it leads to.
    QString avvisoInterrotta(const QString &percorso, const QString &segno) const
    {
        QFile avviso(QDir(cartella()).filePath(QStringLiteral(".esportazione-") + segno));
        EXPECT_TRUE(avviso.open(QIODevice::WriteOnly));
        avviso.write(QFile::encodeName(percorso) + '\n');
        return filewrite::NewFile::radiceIn(QFileInfo(percorso).absolutePath(), segno);
    }
    // A whole export of declaration 6, recorded, at the earlier moment; answers its file.
    QByteArray esportazioneRegistrata()
    {
        exec(QStringLiteral("UPDATE SezAnag SET saExp = (saID = 6)"));
        expClass writer(m_cnn, 2014, &primaOra);
        EXPECT_TRUE(writer.startExport(path()) && writer.addDichiarazione(6) && writer.endExport(false));
        QString errore;
        EXPECT_TRUE(submission::chiudiEsportazione(m_cnn, writer, {Value(6), Value(), 1, {6}}, &errore))
            << errore.toStdString();
        exec(QStringLiteral("UPDATE SezAnag SET saExp = False"));
        return contenuto(path());
    }
};

class ChiusuraTest : public ChiusuraBase, public ::testing::WithParamInterface<std::tuple<Istante, Prima>>
{};

TEST_P(ChiusuraTest, AStopAtAnyInstantIsPutRightAtTheNextStart)
{
    const Istante &k = std::get<0>(GetParam());
    const Prima prima = std::get<1>(GetParam());
    const QString percorso = path();
    QByteArray precedente;
    if (prima == Prima::EsportazioneRegistrata) {
        precedente = esportazioneRegistrata();
        ASSERT_TRUE(precedente.startsWith("XX;6.00/14;01;20150206;093000;"));
    } else if (prima == Prima::FileNonRegistrato) {
        precedente = kNonRegistrato;
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(precedente);
    }
    const qint64 righePrima = conta(QStringLiteral("SELECT COUNT(*) FROM expTab"));
    exec(QStringLiteral("UPDATE SezAnag SET saExp = True WHERE saID IN (5, 7)"));
    m_cnn.close();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Connection cnn;
        cnn.open(m_path, Connection::Mode::ReadWrite);
        // the export named in the folder of exports, as the program names it
        auto *inCorso = new submission::EsportazioneInCorso(cartella(), percorso);
        QString errore;
        if (!inCorso->apri(&errore))
            ::_exit(2);
        expClass writer(cnn, 2014, &dopoOra);
        writer.setRadiceDiLavoro(inCorso->radiceDiLavoro());
        if (!writer.startExport(percorso) || !writer.addDichiarazione(5) || !writer.addDichiarazione(7) ||
            !writer.endExport(false))
            ::_exit(2);
        submission::setOsservatoreChiusura([&k](FaseChiusura fase) {
            if (fase == k.fase)
                ::raise(SIGKILL);
        });
        ::_exit(submission::chiudiEsportazione(cnn, writer, {Value(), Value(15), 2, {5, 7}}, &errore) ? 3
                                                                                                      : 4);
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(pid, &stato, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == SIGKILL)
        << "the instant was not reached: " << (WIFEXITED(stato) ? WEXITSTATUS(stato) : -1);

    // the program starts again on what the stop left
    m_cnn.open(m_path, Connection::Mode::ReadWrite);
    const QStringList detto = submission::riparaEsportazioni(m_cnn, cartella());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM expTab")), righePrima + (k.registrata ? 1 : 0));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag WHERE saID IN (5, 7) AND ExpID <> 0")),
              k.registrata ? 2 : 0);
    const QByteArray file = contenuto(percorso);
    if (k.registrata) {
        EXPECT_TRUE(file.startsWith("XX;6.00/14;01;20150207;140309;"))
            << "the history names a file that is not in place: " << file.left(40).constData();
    } else {
        EXPECT_EQ(file, precedente) << "the file in place is not the recorded one";
    }
    const bool unFile = k.registrata || prima != Prima::Niente;
    EXPECT_EQ(nellaCartella(), unFile ? QStringList{QStringLiteral("Vek2014.000")} : QStringList());
    // the user is told what became of the export that stopped
    ASSERT_EQ(detto.size(), 1) << detto.join(u'\n').toStdString();
    EXPECT_TRUE(detto.first().startsWith(QStringLiteral("L'esportazione nel file\r") + percorso + u'\r'))
        << detto.first().toStdString();
    EXPECT_TRUE(detto.first().contains(k.registrata ? QStringLiteral("dopo essere stata registrata")
                                                    : QStringLiteral("prima di essere registrata")))
        << detto.first().toStdString();
    // once put right, nothing is left to say
    EXPECT_TRUE(submission::riparaEsportazioni(m_cnn, cartella()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Istanti, ChiusuraTest,
    ::testing::Combine(
        ::testing::Values(Istante{"NewFileWrittenAside", FaseChiusura::FileScritto, false},
                          Istante{"EarlierFileKeptAside", FaseChiusura::PrecedenteConservato, false},
                          Istante{"NewFileInPlace", FaseChiusura::FileAlPosto, false},
                          Istante{"HistoryCommitted", FaseChiusura::StoricoRegistrato, true}),
        ::testing::Values(Prima::Niente, Prima::EsportazioneRegistrata, Prima::FileNonRegistrato)),
    [](const ::testing::TestParamInfo<std::tuple<Istante, Prima>> &i) {
        return std::string(std::get<0>(i.param).name) + "_" + nomeDi(std::get<1>(i.param));
    });

using ChiusuraCompletaTest = ChiusuraBase;

// Without a stop: the export is recorded with the moment its header says, its file in place, nothing
// kept aside.
TEST_F(ChiusuraCompletaTest, LeavesTheNewFileAloneInTheFolder)
{
    for (const bool prima : {false, true}) {
        exec(QStringLiteral("UPDATE SezAnag SET saExp = True WHERE saID = 5"));
        expClass writer(m_cnn, 2014, &SubmissionFixture::clock);
        ASSERT_TRUE(writer.startExport(path()));
        ASSERT_TRUE(writer.addDichiarazione(5));
        ASSERT_TRUE(writer.endExport(false));
        QString errore;
        EXPECT_TRUE(submission::chiudiEsportazione(m_cnn, writer, {Value(5), Value(), 1, {5}}, &errore))
            << errore.toStdString();
        // the second export ends within the second of the first: its header takes the next one, so
        // that the two files are told apart by their moment
        EXPECT_TRUE(contenuto(path()).startsWith(prima ? QByteArray("XX;6.00/14;01;20150207;140310;")
                                                       : QByteArray("XX;6.00/14;01;20150207;140309;")))
            << prima;
        EXPECT_EQ(nellaCartella(), QStringList{QStringLiteral("Vek2014.000")}) << prima;
    }
    Recordset rs;
    rs.open(QStringLiteral("SELECT expData FROM expTab ORDER BY expID"), m_cnn);
    QStringList momenti;
    for (; !rs.eof(); rs.moveNext())
        momenti << rs.field(0).toDate().toString(QStringLiteral("yyyyMMddHHmmss"));
    EXPECT_EQ(momenti, (QStringList{QStringLiteral("20150207140309"), QStringLiteral("20150207140310")}));
}

// The export's file reaches the disk with one flush, made before it takes the earlier file's place,
// whether there was an earlier file or not.
TEST_F(ChiusuraCompletaTest, TheFileIsFlushedToTheDiskOnce)
{
    for (const bool prima : {false, true}) {
        exec(QStringLiteral("UPDATE SezAnag SET saExp = True WHERE saID = 5"));
        expClass writer(m_cnn, 2014, &SubmissionFixture::clock);
        ASSERT_TRUE(writer.startExport(path()) && writer.addDichiarazione(5) && writer.endExport(false));
        QString errore;
        const ContaFlush flush(cartella());
        ASSERT_TRUE(submission::chiudiEsportazione(m_cnn, writer, {Value(5), Value(), 1, {5}}, &errore))
            << errore.toStdString();
        EXPECT_EQ(flush.quanti(), 1) << (prima ? "over an earlier file" : "first export");
    }
}

// An export that stopped with its new file in place, before the history recorded it (the recorded file
// kept aside under its working root, its notice in the folder of exports): the next start puts the
// recorded file back. An export to the same path while a stopped one's copy is still aside never takes
// that copy for its own earlier file: it keeps its own, and the stopped one is put right by its notice.
TEST_F(ChiusuraCompletaTest, TheNextExportNeverTakesTheStoppedOnesFileForTheRecordedOne)
{
    const QByteArray registrato = esportazioneRegistrata();
    const auto lasciaInterrotta = [&](const QString &segno) {
        QFile nuovo(path());
        ASSERT_TRUE(nuovo.open(QIODevice::WriteOnly));
        nuovo.write("XX;6.00/14;01;20150207;140309;0000000003;\r\n");
        QFile copia(avvisoInterrotta(path(), segno) + QStringLiteral(".precedente"));
        ASSERT_TRUE(copia.open(QIODevice::WriteOnly));
        copia.write(registrato);
    };
    lasciaInterrotta(QStringLiteral("AAAAAA"));
    // the next start puts it right
    const QStringList detto = submission::riparaEsportazioni(m_cnn, cartella(), {path()});
    EXPECT_EQ(detto.size(), 1);
    EXPECT_EQ(contenuto(path()), registrato);
    EXPECT_EQ(nellaCartella(), QStringList{QStringLiteral("Vek2014.000")});

    // stopped again; an export meanwhile writes and records its own file, and leaves the copy alone
    lasciaInterrotta(QStringLiteral("BBBBBB"));
    const QString copia =
        filewrite::NewFile::radiceIn(cartella(), QStringLiteral("BBBBBB")) + QStringLiteral(".precedente");
    exec(QStringLiteral("UPDATE SezAnag SET saExp = True WHERE saID = 5"));
    {
        expClass writer(m_cnn, 2014, &dopoOra);
        ASSERT_TRUE(writer.startExport(path()) && writer.addDichiarazione(5) && writer.endExport(false));
        QString errore;
        EXPECT_TRUE(submission::chiudiEsportazione(m_cnn, writer, {Value(5), Value(), 1, {5}}, &errore))
            << errore.toStdString();
    }
    const QByteArray esportato = contenuto(path());
    EXPECT_TRUE(esportato.startsWith("XX;6.00/14;01;20150207;140309;")) << esportato.left(40).constData();
    EXPECT_EQ(contenuto(copia), registrato);
    // the stopped one's notice puts it right: the file in place is the one the history records last
    EXPECT_EQ(submission::riparaEsportazioni(m_cnn, cartella()).size(), 1);
    EXPECT_EQ(contenuto(path()), esportato);
    EXPECT_EQ(nellaCartella(), QStringList{QStringLiteral("Vek2014.000")});
}

// An export that another copy is running (its notice in the folder of exports held) is never put right
// under it, whether its file is in the folder of exports or elsewhere; once that copy has gone without
// ending it, the next start puts it right by its notice.
TEST_F(ChiusuraCompletaTest, AnExportAnotherCopyIsRunningIsLeftAlone)
{
    const QString altrove = m_dir.filePath(QStringLiteral("altrove/Vek2014.000"));
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("altrove"))));
    QStringList nuovi;
    {
        submission::EsportazioneInCorso unaCopia(cartella(), path());
        submission::EsportazioneInCorso altraCopia(cartella(), altrove);
        QString errore;
        ASSERT_TRUE(unaCopia.apri(&errore)) << errore.toStdString();
        ASSERT_TRUE(altraCopia.apri(&errore)) << errore.toStdString();
        for (const submission::EsportazioneInCorso *c : {&unaCopia, &altraCopia}) {
            nuovi << c->radiceDiLavoro() + filewrite::NewFile::estensioneNuovo();
            QFile nuovo(nuovi.last());
            ASSERT_TRUE(nuovo.open(QIODevice::WriteOnly));
            nuovo.write("XX;6.00/14;01;20150207;140309;");
        }
        EXPECT_TRUE(submission::riparaEsportazioni(m_cnn, cartella(), {altrove}).isEmpty());
        for (const QString &n : std::as_const(nuovi))
            EXPECT_TRUE(QFileInfo::exists(n)) << n.toStdString();
    }
    // ended with their files aside still there, the notices stay for the next start, which puts both right
    EXPECT_EQ(
        QDir(cartella()).entryList({QStringLiteral(".esportazione-*")}, QDir::Files | QDir::Hidden).size(),
        2);
    EXPECT_EQ(submission::riparaEsportazioni(m_cnn, cartella()).size(), 2);
    for (const QString &n : std::as_const(nuovi))
        EXPECT_FALSE(QFileInfo::exists(n)) << n.toStdString();
    EXPECT_TRUE(nellaCartella().isEmpty());

    // a copy killed while it exports elsewhere leaves its notice, and the next start finds the file by it
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto *inCorso = new submission::EsportazioneInCorso(cartella(), altrove);
        QString errore;
        if (!inCorso->apri(&errore))
            ::_exit(2);
        QFile nuovo(inCorso->radiceDiLavoro() + filewrite::NewFile::estensioneNuovo());
        if (!nuovo.open(QIODevice::WriteOnly))
            ::_exit(2);
        ::raise(SIGKILL);
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(pid, &stato, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(stato));
    const QDir dirAltrove(m_dir.filePath(QStringLiteral("altrove")));
    ASSERT_EQ(dirAltrove.entryList({QStringLiteral(".vek-*.nuovo")}, QDir::Files | QDir::Hidden).size(), 1);
    const QStringList detto = submission::riparaEsportazioni(m_cnn, cartella());
    ASSERT_EQ(detto.size(), 1);
    EXPECT_TRUE(detto.first().startsWith(QStringLiteral("L'esportazione nel file\r") + altrove + u'\r'))
        << detto.first().toStdString();
    EXPECT_TRUE(dirAltrove.entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QDir(cartella()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The files of the user's beside the export, whatever their names (those an earlier version of the
// program gave its own working files among them), are never replaced, moved or removed: by an export,
// with or without an earlier file at its path, by one stopped with its new file in place, nor by the
// next start that puts the stopped one right.
TEST_F(ChiusuraCompletaTest, FilesOfTheUsersBesideTheExportAreNeverTouched)
{
    const QStringList nomi = {QStringLiteral("Vek2014.000.nuovo"),  QStringLiteral("Vek2014.000.precedente"),
                              QStringLiteral("Vek2014.000.blocco"), QStringLiteral("altro.nuovo"),
                              QStringLiteral("altro.precedente"),   QStringLiteral(".vek-lettera.nuovo")};
    for (const QString &n : nomi) {
        QFile f(QDir(cartella()).filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("a file of the user's: " + n).toUtf8());
    }
    const auto intatti = [&](const char *quando) {
        for (const QString &n : nomi)
            EXPECT_EQ(contenuto(QDir(cartella()).filePath(n)), ("a file of the user's: " + n).toUtf8())
                << n.toStdString() << " " << quando;
    };
    // the export as the program makes it: its lock, its notice, its writer on the notice's working root
    const auto esporta = [&](Connection &cnn, const std::function<void(FaseChiusura)> &osserva) {
        BloccoFile blocco(path());
        EXPECT_EQ(blocco.prendi(), BloccoFile::Esito::Preso);
        submission::EsportazioneInCorso inCorso(cartella(), path());
        QString errore;
        EXPECT_TRUE(inCorso.apri(&errore)) << errore.toStdString();
        expClass writer(cnn, 2014, &dopoOra);
        writer.setRadiceDiLavoro(inCorso.radiceDiLavoro());
        EXPECT_TRUE(writer.startExport(path()) && writer.addDichiarazione(5) && writer.endExport(false))
            << writer.lastError().toStdString();
        submission::setOsservatoreChiusura(osserva);
        const bool fatto = submission::chiudiEsportazione(cnn, writer, {Value(5), Value(), 1, {5}}, &errore);
        submission::setOsservatoreChiusura({});
        EXPECT_TRUE(fatto) << errore.toStdString();
    };
    exec(QStringLiteral("UPDATE SezAnag SET saExp = True WHERE saID = 5"));
    esporta(m_cnn, {}); // no earlier file
    intatti("after a first export");
    esporta(m_cnn, {}); // over the earlier one
    intatti("after a second export");

    // an export stopped with its new file in place, and the next start
    m_cnn.close();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Connection cnn;
        cnn.open(m_path, Connection::Mode::ReadWrite);
        esporta(cnn, [](FaseChiusura fase) {
            if (fase == FaseChiusura::FileAlPosto)
                ::raise(SIGKILL);
        });
        ::_exit(3);
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(pid, &stato, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == SIGKILL);
    intatti("after a stopped export");
    m_cnn.open(m_path, Connection::Mode::ReadWrite);
    EXPECT_EQ(submission::riparaEsportazioni(m_cnn, cartella(), {path()}).size(), 1);
    intatti("after the next start");
    QStringList attesi = nomi;
    attesi << QStringLiteral("Vek2014.000");
    attesi.sort();
    EXPECT_EQ(nellaCartella(), attesi);
}

// A file name as long as the disk allows (255 bytes) is exported: the files made beside it have names of
// their own, as long whatever its length. One longer than the disk allows is refused before anything is
// written, saying why.
TEST_F(ChiusuraCompletaTest, ANameAsLongAsTheDiskAllowsIsExportedAndALongerOneIsRefusedSayingWhy)
{
    exec(QStringLiteral("UPDATE SezAnag SET saExp = True WHERE saID = 5"));
    const QString lungo = QDir(cartella()).filePath(QString(251, u'v') + QStringLiteral(".000"));
    ASSERT_EQ(QFile::encodeName(QFileInfo(lungo).fileName()).size(), 255);
    {
        submission::EsportazioneInCorso inCorso(cartella(), lungo);
        QString errore;
        ASSERT_TRUE(inCorso.apri(&errore)) << errore.toStdString();
        expClass writer(m_cnn, 2014, &dopoOra);
        writer.setRadiceDiLavoro(inCorso.radiceDiLavoro());
        ASSERT_TRUE(writer.startExport(lungo) && writer.addDichiarazione(5) && writer.endExport(false))
            << writer.lastError().toStdString();
        EXPECT_TRUE(submission::chiudiEsportazione(m_cnn, writer, {Value(5), Value(), 1, {5}}, &errore))
            << errore.toStdString();
    }
    EXPECT_TRUE(contenuto(lungo).startsWith("XX;6.00/14;01;20150207;140309;"));
    EXPECT_EQ(nellaCartella(), QStringList{QFileInfo(lungo).fileName()});

    // one byte more; and a name of accented letters, two bytes each
    for (const QString &nome :
         {QString(252, u'v') + QStringLiteral(".000"), QString(126, u'è') + QStringLiteral(".000")}) {
        const QString troppo = QDir(cartella()).filePath(nome);
        const qsizetype byte = QFile::encodeName(nome).size();
        expClass writer(m_cnn, 2014, &dopoOra);
        EXPECT_FALSE(writer.startExport(troppo));
        EXPECT_EQ(
            writer.lastError(),
            QStringLiteral("Errore apertura file di esportazione: %1\r\nIl nome del file è troppo lungo: "
                           "ha %2 byte e il disco ne consente al massimo 255 (le lettere accentate ne "
                           "occupano due).")
                .arg(troppo)
                .arg(byte));
    }
    EXPECT_EQ(nellaCartella(), QStringList{QFileInfo(lungo).fileName()});
}

} // namespace
