// The first start of the program installed where its user cannot write. The installation test
// (install-test.sh) copies this executable beside the installed program and runs it as that user;
// run anywhere else it is skipped.
#include "Connection.h"
#include "Globals.h"
#include "PrintDriver.h"
#include "ProgramFolder.h"
#include "Recordset.h"
#include "ScriptedUi.h"
#include "SystemServices.h"
#include "TestSupport.h"
#include "dbClass.h"
#include "expClass.h"
#include "vekClass.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The settings object and the database object of a start of the program.
void avvia()
{
    vek = new vekClass;
    db = new dbClass;
}

void chiudi()
{
    delete db;
    db = nullptr;
    delete vek; // writes the current declaration to the settings file
    vek = nullptr;
}

TEST(FirstRunInstalled, TheUserFolderGetsTheDatabaseTheSettingsAPrintAndAnExport)
{
    if (qEnvironmentVariableIsEmpty("VEK_INSTALLED_RUN"))
        GTEST_SKIP() << "run by the installation test, from an installed tree";
    ScriptedMessageBoxes boxes;                                      // any message box fails the test
    QCoreApplication::setApplicationName(QStringLiteral("Vek2015")); // as the program's start sets it
    const QString exeDir = QCoreApplication::applicationDirPath();
    ASSERT_TRUE(ProgramFolder::isInstalled(exeDir));
    ASSERT_NE(::access(QFile::encodeName(exeDir).constData(), W_OK), 0) << "the user can write the prefix";
    const QString folder = QDir::homePath() + QStringLiteral("/.local/share/Vek2015/");
    ASSERT_FALSE(QFileInfo::exists(folder)) << "not a first start";

    // --- first start: the user's folder, with a copy of the delivered database ---
    avvia();
    EXPECT_EQ(vek->Path(), folder);
    const QString dbPath = folder + QStringLiteral("Vek2015.db");
    const QByteArray delivered =
        contentOf(ProgramFolder::installedDataFolder(exeDir) + QStringLiteral("Vek2015.db"));
    ASSERT_FALSE(delivered.isEmpty());
    EXPECT_EQ(contentOf(dbPath), delivered);
    EXPECT_TRUE(QFileInfo(dbPath).isWritable());
    EXPECT_EQ(vek->iniFileName(), folder + QStringLiteral("vek2015.ini"));

    // linked as this year's database (as "Collega archivi" does), a declaration entered
    vek->writeIniFile(QStringLiteral("PATH"), QStringLiteral("Vek2014"), dbPath);
    chiudi();
    avvia();
    ASSERT_EQ(db->vekDbFilename, dbPath);
    ASSERT_TRUE(db->openVekDb());
    db->vekCnn.execute(
        QStringLiteral("INSERT INTO Setup (codFisc, ragSoc, prvIstat, comIstat, via, civico, cap) "
                       "VALUES ('BNCLRA70A41F205X', 'STUDIO BIANCHI', 15, 146, 'VIA VERDI', "
                       "'3', '20100')"));
    db->vekCnn.execute(
        QStringLiteral("INSERT INTO SezAnag (saAnno, codFisc, ragSoc, prvIstat, comIstat, via, "
                       "civico, cap, attIstat, Addetti, Mesi) VALUES (2014, '01234567897', "
                       "'DITTA DI PROVA SRL', 15, 146, 'VIA ROMA', '1', '20100', '381100', 3, 12)"));
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT MAX(saID) FROM SezAnag"), db->vekCnn);
        vek->Sa1ID = rs.field(0).toLong();
    }
    const qint32 saID = vek->Sa1ID;
    ASSERT_GT(saID, 0);
    chiudi();

    // --- next start: the settings read back, the user's database kept ---
    avvia();
    EXPECT_EQ(vek->getIniInt(QStringLiteral("Vek"), QStringLiteral("Sa1ID")), saID);
    ASSERT_TRUE(db->openVekDb());
    EXPECT_NE(contentOf(dbPath), delivered);
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT COUNT(*) FROM SezAnag"), db->vekCnn);
        EXPECT_EQ(rs.field(0).toLong(), 1);
    }

    // --- a print ---
    QStringList shown;
    SystemServices::setOpenFile([&shown](const QString &path) {
        shown << path;
        return true;
    });
    PrintState ps(&db->vekCnn, vek->Path(), vek->AnnoElaborazione(), vek->AnnoDichiarazione());
    EXPECT_TRUE(printDichiarazione(ps, saID, QStringLiteral("01234567897"), QStringLiteral("10000000000"))
                    .testo.isEmpty());
    SystemServices::reset();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(QFileInfo(shown.first()).path() + u'/', folder);
    EXPECT_TRUE(contentOf(shown.first()).startsWith("%PDF"));

    // --- an export, into the exports folder the export window proposes ---
    const QString exports = vek->Path() + QStringLiteral("Esportazioni");
    ASSERT_TRUE(QDir().mkpath(exports));
    const QString file = exports + QStringLiteral("/Vek2014.000");
    {
        expClass exp(db->vekCnn, vek->AnnoDichiarazione());
        ASSERT_TRUE(exp.startExport(file)) << exp.lastError().toStdString();
        EXPECT_TRUE(exp.addDichiarazione(saID)) << exp.lastError().toStdString();
        ASSERT_TRUE(exp.endExport(false)) << exp.lastError().toStdString();
        ASSERT_TRUE(exp.chiudiFile()) << exp.lastError().toStdString();
    }
    EXPECT_GT(QFileInfo(file).size(), 0);
    chiudi();
    EXPECT_EQ(boxes.count(), 0);
}

} // namespace
