#include "vekClass.h"

#include "Globals.h"
#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>

namespace {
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

vekClass::vekClass()
{
    if (!g_testFolder.isEmpty())
        m_path = withSlash(g_testFolder);
    else if (modoSviluppo)
        m_path = withSlash(QDir::homePath() + QStringLiteral("/Vek") + QString::number(AnnoElaborazione()));
    else
        m_path = withSlash(QCoreApplication::applicationDirPath());
    m_caption = getIniFile(QStringLiteral("Vek"), QStringLiteral("Box"),
                           QStringLiteral("Vek ") + QString::number(AnnoElaborazione()));
}

vekClass::~vekClass()
{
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
    IniFile(iniFileName()).write(Sezione, Chiave, Valore); // a failed write is silent
}
