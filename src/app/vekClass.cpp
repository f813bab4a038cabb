/*
 * Works out the folder the program keeps its files in and builds the INI and help file names from
 * it. The constructor fixes that folder first, since reading the message box title needs the INI
 * path, and only then has the delivered database copied in. While the object lives its settings go
 * straight to the INI file on each call; the destructor writes the three current IDs last.
 */
#include "vekClass.h"

#include "Globals.h"
#include "Helpers.h"
#include "IniFile.h"
#include "MessageBoxes.h"
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
// Shared by the whole process. An object already built keeps the m_path it started with, so a
// change here reaches only later calls of cartellaProgramma.
QString g_testFolder;

QString withSlash(QString p)
{
    if (!p.endsWith(u'/'))
        p += u'/';
    return p;
}
} // namespace

void vekClass::setProgramFolderForTests(const QString &folder)
{
    g_testFolder = folder;
}

QString vekClass::cartellaProgramma()
{
    // The tests' folder comes before the development mode, so a test gets its own folder in either
    // kind of build.
    if (!g_testFolder.isEmpty())
        return withSlash(g_testFolder);
    // With the year 2015 this gives the folder Vek2015 under the user's home, closed by a slash.
    if (modoSviluppo)
        return withSlash(QDir::homePath() + QStringLiteral("/Vek") + QString::number(AnnoElaborazione()));
    return ProgramFolder::executableFolder();
}

vekClass::vekClass() : m_path(cartellaProgramma())
{
    m_caption = getIniFile(QStringLiteral("Vek"), QStringLiteral("Box"),
                           QStringLiteral("Vek ") + QString::number(AnnoElaborazione()));
    // Set before the database is delivered, so that a warning from consegnaDatabase already
    // carries the title.
    MessageBoxes::setCaption(m_caption);
    if (g_testFolder.isEmpty() && !modoSviluppo)
        consegnaDatabase(QCoreApplication::applicationDirPath());
}

void vekClass::consegnaDatabase(const QString &exeDir) const
{
    // An installed program starts on the database delivered with it, copied into the user's own
    // folder the first time; the user's copy is never replaced.
    const QString errore = ProgramFolder::copyDelivered(
        exeDir, m_path, QStringLiteral("Vek") + QString::number(AnnoElaborazione()) + QStringLiteral(".db"));
    if (!errore.isEmpty())
        showMsg(QStringLiteral("Attenzione,") + u'\r' + errore, mbstyle::Exclamation);
}

vekClass::~vekClass()
{
    // Done ahead of the early return, so the title is cleared also when the object is released
    // without writing.
    MessageBoxes::setCaption(QString());
    if (!m_writeOnRelease)
        return;
    writeIniFile(QStringLiteral("Vek"), QStringLiteral("Sa1ID"), QString::number(Sa1ID));
    writeIniFile(QStringLiteral("Vek"), QStringLiteral("RifID"), QString::number(RifID));
    writeIniFile(QStringLiteral("Vek"), QStringLiteral("IntID"), QString::number(IntID));
}

QString vekClass::iniFileName() const
{
    return m_path + QStringLiteral("vek") + QString::number(AnnoElaborazione()) + QStringLiteral(".ini");
}

QString vekClass::helpFileName() const
{
    return m_path + QStringLiteral("Vek") + QString::number(AnnoElaborazione()) + QStringLiteral(".chm");
}

QString vekClass::getIniFile(const QString &Sezione, const QString &Chiave, const QString &defValue) const
{
    return IniFile(iniFileName()).read(Sezione, Chiave, defValue);
}

qint32 vekClass::getIniInt(const QString &Sezione, const QString &Chiave) const
{
    return IniFile(iniFileName()).readInt(Sezione, Chiave, 0);
}

void vekClass::writeIniFile(const QString &Sezione, const QString &Chiave, const QString &Valore) const
{
    QString causa;
    // Once the failure has been shown, later writes are still attempted; only their message is
    // dropped.
    if (IniFile(iniFileName()).write(Sezione, Chiave, Valore, &causa) || m_writeFailureShown)
        return;
    // Without its settings file the program forgets the databases and the current declaration at
    // every start: the user is told once in a run, the program goes on.
    m_writeFailureShown = true;
    showMsg(QStringLiteral("Attenzione, impossibile scrivere il file delle impostazioni:") + u'\r' +
                QDir::toNativeSeparators(iniFileName()) + u'\r' + causa + u'\r' + u'\r' +
                QStringLiteral("Il collegamento agli archivi e la dichiarazione corrente non verranno "
                               "ricordati al prossimo avvio.") +
                u'\r' +
                QStringLiteral("Verificare che la cartella del programma sia accessibile in scrittura."),
            mbstyle::Exclamation);
}
