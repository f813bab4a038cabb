// The last steps of an export stopped at each instant, as the program killed there would stop them: the
// history never names an export whose file is not on the disk, the declarations carry the export's
// stamp only with its row, and the earlier file is never lost.
#include "ChiusuraEsportazione.h"
#include "SubmissionFixture.h"

#include <QDir>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using submission::FaseChiusura;

namespace {

const QByteArray kPrecedente("earlier export\r\n");

QByteArray contenuto(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Istante
{
    const char *name;
    FaseChiusura fase;
    bool registrata; // the history holds the export
};

// The declarations exportable, and an earlier export file in the folder of the exports.
class ChiusuraBase : public SubmissionFixture
{
protected:
    void SetUp() override
    {
        SubmissionFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("Esportazioni"))));
        QFile earlier(path());
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write(kPrecedente);
    }
    QString path() const { return m_dir.filePath(QStringLiteral("Esportazioni/Vek2014.000")); }
};

class ChiusuraTest : public ChiusuraBase, public ::testing::WithParamInterface<Istante>
{};

TEST_P(ChiusuraTest, AStopAtAnyInstantLeavesAStateThatTellsTheTruth)
{
    const Istante &k = GetParam();
    const QString percorso = path();
    exec(QStringLiteral("UPDATE SezAnag SET saExp = True WHERE saID IN (5, 7)"));
    m_cnn.close();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Connection cnn;
        cnn.open(m_path, Connection::Mode::ReadWrite);
        expClass writer(cnn, 2014, &SubmissionFixture::clock);
        if (!writer.startExport(percorso) || !writer.addDichiarazione(5) || !writer.addDichiarazione(7) ||
            !writer.endExport(false))
            ::_exit(2);
        submission::setOsservatoreChiusura([&k](FaseChiusura fase) {
            if (fase == k.fase)
                ::raise(SIGKILL);
        });
        QString errore;
        ::_exit(submission::chiudiEsportazione(cnn, writer, {clock(), Value(), Value(15), 2}, &errore) ? 3
                                                                                                       : 4);
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(pid, &stato, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == SIGKILL)
        << "the instant was not reached: " << (WIFEXITED(stato) ? WEXITSTATUS(stato) : -1);

    // the program starts again on what the stop left
    m_cnn.open(m_path, Connection::Mode::ReadWrite);
    Recordset storico;
    storico.open(QStringLiteral("SELECT COUNT(*) FROM expTab"), m_cnn);
    Recordset timbrate;
    timbrate.open(QStringLiteral("SELECT COUNT(*) FROM SezAnag WHERE ExpID <> 0"), m_cnn);
    const QByteArray file = contenuto(percorso);
    EXPECT_EQ(storico.field(0).toLong(), k.registrata ? 1 : 0);
    EXPECT_EQ(timbrate.field(0).toLong(), k.registrata ? 2 : 0);
    if (k.registrata) {
        EXPECT_TRUE(file.startsWith("XX;")) << "the history names a file that is not on the disk";
    } else {
        // the earlier file is in place, or kept aside beside the new one
        EXPECT_TRUE(file == kPrecedente || contenuto(percorso + QStringLiteral(".precedente")) == kPrecedente)
            << file.left(40).constData();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Istanti, ChiusuraTest,
    ::testing::Values(Istante{"NewFileWrittenAside", FaseChiusura::FileScritto, false},
                      Istante{"EarlierFileKeptAside", FaseChiusura::PrecedenteConservato, false},
                      Istante{"NewFileInPlace", FaseChiusura::FileAlPosto, false},
                      Istante{"HistoryCommitted", FaseChiusura::StoricoRegistrato, true}),
    [](const ::testing::TestParamInfo<Istante> &i) { return std::string(i.param.name); });

using ChiusuraCompletaTest = ChiusuraBase;

// Without a stop: the export is recorded, its file in place, nothing kept aside.
TEST_F(ChiusuraCompletaTest, LeavesTheNewFileAloneInTheFolder)
{
    exec(QStringLiteral("UPDATE SezAnag SET saExp = True WHERE saID = 5"));
    expClass writer(m_cnn, 2014, &SubmissionFixture::clock);
    ASSERT_TRUE(writer.startExport(path()));
    ASSERT_TRUE(writer.addDichiarazione(5));
    ASSERT_TRUE(writer.endExport(false));
    QString errore;
    EXPECT_TRUE(submission::chiudiEsportazione(m_cnn, writer, {clock(), Value(5), Value(), 1}, &errore))
        << errore.toStdString();
    EXPECT_TRUE(contenuto(path()).startsWith("XX;"));
    EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("Esportazioni"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Vek2014.000")});
}

} // namespace
