// The start-up's lock in every state a program folder may hold it, and a running copy that does not
// come to the front: the start never writes through the lock's name into another file, and never ends
// without a word. Each copy is a process of its own, as far as its start-up (CopiaSonda).
#include "SingleInstance.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kUtenteNobody = 65534;

// A file as the tests compare it before and after a start: its bytes, and which file it is.
struct Impronta
{
    QByteArray byte;
    dev_t dev = 0;
    ino_t ino = 0;
    nlink_t link = 0;
    // the same bytes in the same file (a name taken away from a hard link leaves it one link less)
    bool operator==(const Impronta &o) const { return byte == o.byte && dev == o.dev && ino == o.ino; }
};

Impronta impronta(const QString &path)
{
    Impronta out;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        out.byte = f.readAll();
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        out.dev = st.st_dev;
        out.ino = st.st_ino;
        out.link = st.st_nlink;
    }
    return out;
}

// A copy as far as its start-up, started in `cartella` (on `piattaforma`, or offscreen; as the user
// `utente` when given): running, past its question whether another copy runs.
class CopiaAvviata
{
public:
    CopiaAvviata(const QString &cartella, const QString &piattaforma = {}, uid_t utente = uid_t(-1))
    {
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (utente != uid_t(-1))
            m_p.setChildProcessModifier([utente]() {
                if (::setgroups(0, nullptr) != 0 || ::setgid(utente) != 0 || ::setuid(utente) != 0)
                    ::_exit(126);
            });
        QStringList argomenti{cartella};
        if (!piattaforma.isEmpty())
            argomenti << piattaforma;
        m_p.start(testPaths::copiaSonda(), argomenti);
        if (riga() != "pronta")
            return;
        m_p.write("\n");
        m_p.waitForBytesWritten(5000);
        QByteArray r = riga();
        for (; r.startsWith("messaggio "); r = riga())
            m_messaggi << QString::fromUtf8(r.mid(10));
        m_esito = r;
    }
    ~CopiaAvviata() { termina(); }
    CopiaAvviata(const CopiaAvviata &) = delete;
    CopiaAvviata &operator=(const CopiaAvviata &) = delete;

    const QByteArray &esito() const { return m_esito; }
    const QStringList &messaggi() const { return m_messaggi; }
    qint64 pid() const { return m_p.processId(); }
    // Ends the copy (its standard input closed); true when it ended by itself with status 0.
    bool termina()
    {
        if (m_p.state() == QProcess::NotRunning)
            return m_p.exitStatus() == QProcess::NormalExit && m_p.exitCode() == 0;
        ::kill(pid_t(m_p.processId()), SIGCONT);
        m_p.closeWriteChannel();
        if (!m_p.waitForFinished(30000)) {
            m_p.kill();
            m_p.waitForFinished(5000);
            return false;
        }
        return m_p.exitStatus() == QProcess::NormalExit && m_p.exitCode() == 0;
    }

private:
    QByteArray riga()
    {
        while (!m_p.canReadLine())
            if (!m_p.waitForReadyRead(60000))
                return QByteArray();
        return m_p.readLine().trimmed();
    }

    QProcess m_p;
    QByteArray m_esito;
    QStringList m_messaggi;
};

// The program folder of a test: the year's database and the settings, as a user's folder holds them.
struct CartellaProgramma
{
    QTemporaryDir dir;
    QString path() const { return dir.path() + u'/'; }
    QString database() const { return path() + QStringLiteral("Vek2015.db"); }
    QString impostazioni() const { return path() + QStringLiteral("vek2015.ini"); }
    QString blocco(uid_t utente = ::getuid()) const
    {
        return path() + QStringLiteral(".vek2015-%1.lock").arg(utente);
    }
    CartellaProgramma()
    {
        QFile::copy(fixtureDb(QStringLiteral("registered")), database());
        QFile::setPermissions(database(), QFile::ReadOwner | QFile::WriteOwner);
        QFile ini(impostazioni());
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[PATH]\r\nVek2015=" + QFile::encodeName(database()) + "\r\n[Vek]\r\nSa1ID=5\r\n");
    }
};

// What a program folder may hold in the lock file's place when a copy starts.
struct StatoBlocco
{
    const char *nome;
    enum Tipo {
        Regolare,          // a lock left by a copy that ended without removing it
        Vuoto,             // an empty file
        LinkAlDatabase,    // a hard link to the year's database
        LinkImpostazioni,  // a hard link to the settings
        SimbolicoDatabase, // a symbolic link to the database
        AltroUtente,       // a file of another user's
        ModoZero,          // a file nobody may read or write
        Cartella,          // an empty folder
    } tipo;
    bool comeNobody; // the copy runs as "nobody" (when the suite runs as root, who may write any file)
};

void PrintTo(const StatoBlocco &c, std::ostream *os)
{
    *os << c.nome;
}

class StatiDelBlocco : public ::testing::TestWithParam<StatoBlocco>
{};

// Whatever stands in the lock's place, the copy starts as the one copy, holding a lock file of its own
// (a file of one name, the user's, naming its process), and neither the database nor the settings
// change: not a byte, nor which file they are.
TEST_P(StatiDelBlocco, TheLockIsTheCopysOwnAndNoOtherFileChanges)
{
    const StatoBlocco &c = GetParam();
    const bool root = ::getuid() == 0;
    if (c.tipo == StatoBlocco::AltroUtente && !root)
        GTEST_SKIP() << "needs root to give the file to another user";
    if (c.comeNobody && !root)
        GTEST_SKIP() << "the suite runs as the user already";
    const uid_t utente = c.comeNobody ? kUtenteNobody : ::getuid();
    CartellaProgramma cartella;
    if (c.comeNobody) {
        for (const QString &f : {cartella.database(), cartella.impostazioni(), cartella.dir.path()})
            ASSERT_EQ(::chown(QFile::encodeName(f).constData(), kUtenteNobody, kUtenteNobody), 0);
    }
    const QString blocco = cartella.blocco(utente);
    const QByteArray b = QFile::encodeName(blocco);
    switch (c.tipo) {
    case StatoBlocco::Regolare: {
        QFile f(blocco);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("4242\n" + SingleInstance::hostName().toLatin1() + "\nVek2015\n");
        break;
    }
    case StatoBlocco::Vuoto:
    case StatoBlocco::AltroUtente:
    case StatoBlocco::ModoZero: {
        QFile f(blocco);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        if (c.tipo == StatoBlocco::AltroUtente || c.comeNobody) {
            ASSERT_EQ(::chown(b.constData(), kUtenteNobody, kUtenteNobody), 0);
        }
        if (c.tipo == StatoBlocco::ModoZero) {
            ASSERT_EQ(::chmod(b.constData(), 0), 0);
        }
        break;
    }
    case StatoBlocco::LinkAlDatabase:
        ASSERT_EQ(::link(QFile::encodeName(cartella.database()).constData(), b.constData()), 0);
        break;
    case StatoBlocco::LinkImpostazioni:
        ASSERT_EQ(::link(QFile::encodeName(cartella.impostazioni()).constData(), b.constData()), 0);
        break;
    case StatoBlocco::SimbolicoDatabase:
        ASSERT_EQ(::symlink(QFile::encodeName(cartella.database()).constData(), b.constData()), 0);
        break;
    case StatoBlocco::Cartella:
        ASSERT_EQ(::mkdir(b.constData(), 0700), 0);
        if (c.comeNobody) {
            ASSERT_EQ(::chown(b.constData(), kUtenteNobody, kUtenteNobody), 0);
        }
        break;
    }
    const Impronta database = impronta(cartella.database());
    const Impronta impostazioni = impronta(cartella.impostazioni());
    {
        CopiaAvviata copia(cartella.path(), {}, c.comeNobody ? kUtenteNobody : uid_t(-1));
        EXPECT_EQ(copia.esito(), QByteArray("prima"));
        EXPECT_TRUE(copia.messaggi().isEmpty()) << copia.messaggi().join(u'\n').toStdString();
        struct stat st = {};
        ASSERT_EQ(::lstat(b.constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_nlink, nlink_t(1));
        EXPECT_EQ(st.st_uid, utente);
        QFile f(blocco);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readLine().trimmed(), QByteArray::number(copia.pid()));
        // a later copy finds it held
        CopiaAvviata seconda(cartella.path(), {}, c.comeNobody ? kUtenteNobody : uid_t(-1));
        EXPECT_EQ(seconda.esito(), QByteArray("seconda"));
        EXPECT_TRUE(copia.termina());
    }
    EXPECT_TRUE(impronta(cartella.database()) == database) << "the database changed";
    EXPECT_TRUE(impronta(cartella.impostazioni()) == impostazioni) << "the settings changed";
    EXPECT_EQ(impronta(cartella.database()).link, nlink_t(1));
    EXPECT_EQ(impronta(cartella.impostazioni()).link, nlink_t(1));
    // the copy ending takes its lock file with it, the database and the settings stay
    EXPECT_FALSE(QFileInfo::exists(blocco)) << "the lock file stays";
    EXPECT_TRUE(QFileInfo::exists(cartella.database()));
    EXPECT_TRUE(QFileInfo::exists(cartella.impostazioni()));
}

INSTANTIATE_TEST_SUITE_P(
    Stati, StatiDelBlocco,
    ::testing::Values(StatoBlocco{"Regular", StatoBlocco::Regolare, false},
                      StatoBlocco{"Empty", StatoBlocco::Vuoto, false},
                      StatoBlocco{"HardLinkToTheDatabase", StatoBlocco::LinkAlDatabase, false},
                      StatoBlocco{"HardLinkToTheSettings", StatoBlocco::LinkImpostazioni, false},
                      StatoBlocco{"SymbolicLinkToTheDatabase", StatoBlocco::SimbolicoDatabase, false},
                      StatoBlocco{"AnotherUsers", StatoBlocco::AltroUtente, false},
                      StatoBlocco{"ModeZero", StatoBlocco::ModoZero, false},
                      StatoBlocco{"ModeZeroForAUserWhoCannotOpenIt", StatoBlocco::ModoZero, true},
                      StatoBlocco{"HardLinkToTheDatabaseOfAUser", StatoBlocco::LinkAlDatabase, true},
                      StatoBlocco{"Folder", StatoBlocco::Cartella, false}),
    [](const auto &i) { return std::string(i.param.nome); });

// A copy that does not confirm it came to the front (stopped by SIGSTOP) or that shows its windows on
// another screen: a later copy ends saying so, with the folder and what to do; once the copy answers
// again, a later copy ends in silence, the running copy brought to the front.
TEST(CopiaCheNonRisponde, ALaterStartSaysSoAndNeverEndsWithoutAWord)
{
    CartellaProgramma cartella;
    const QString dir = cartella.path();
    {
        CopiaAvviata prima(dir);
        ASSERT_EQ(prima.esito(), QByteArray("prima"));
        ASSERT_EQ(::kill(pid_t(prima.pid()), SIGSTOP), 0);
        {
            CopiaAvviata dopo(dir);
            EXPECT_EQ(dopo.esito(), QByteArray("rifiutata"));
            ASSERT_EQ(dopo.messaggi().size(), 1);
            EXPECT_EQ(
                dopo.messaggi().first(),
                QStringLiteral("Attenzione, il programma è già aperto su questa cartella (processo %1), "
                               "ma non risponde alla richiesta di venire in primo piano: | ")
                        .arg(prima.pid()) +
                    dir +
                    QStringLiteral(" |  | Cercare la sua finestra tra quelle aperte; se non si trova, "
                                   "chiudere quel processo e avviare di nuovo il programma. Questa "
                                   "copia viene chiusa."));
            EXPECT_TRUE(dopo.termina());
        }
        ASSERT_EQ(::kill(pid_t(prima.pid()), SIGCONT), 0);
        CopiaAvviata dopo(dir);
        EXPECT_EQ(dopo.esito(), QByteArray("seconda"));
        EXPECT_TRUE(dopo.messaggi().isEmpty()) << dopo.messaggi().join(u'\n').toStdString();
        EXPECT_TRUE(prima.termina());
    }
    // the running copy on a platform that shows no window (another screen than the later copy's)
    CopiaAvviata altrove(dir, QStringLiteral("minimal"));
    ASSERT_EQ(altrove.esito(), QByteArray("prima"));
    CopiaAvviata dopo(dir);
    EXPECT_EQ(dopo.esito(), QByteArray("rifiutata"));
    ASSERT_EQ(dopo.messaggi().size(), 1);
    EXPECT_EQ(dopo.messaggi().first(),
              QStringLiteral("Attenzione, il programma è già aperto su questa cartella (processo %1), ma "
                             "senza finestre su uno schermo, non su questo: | ")
                      .arg(altrove.pid()) +
                  dir +
                  QStringLiteral(" |  | Lavorare con quella copia, oppure chiuderla e avviare di nuovo il "
                                 "programma qui. Questa copia viene chiusa."));
    EXPECT_TRUE(altrove.termina());
}

} // namespace
