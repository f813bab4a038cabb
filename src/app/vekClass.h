#pragma once

#include <QString>

// The settings object: the constants of this build, the program folder, the title of the message
// boxes, the user's own firm, the current declaration, and the INI file (vek2015.ini).
class vekClass
{
public:
    vekClass();
    // Writes Sa1ID, RifID and IntID to the INI file, unless released without it.
    ~vekClass();

    QString Utente;
    QString CodiceFiscale;
    qint32 Sa1ID = 0;
    qint32 RifID = 0;
    qint32 IntID = 0;

    QString DataRilascio() const { return QStringLiteral("06/02/2015"); }
    static qint32 AnnoElaborazione() { return 2015; }
    static qint32 AnnoDichiarazione() { return AnnoElaborazione() - 1; }
    const QString &Path() const { return m_path; }
    const QString &Caption() const { return m_caption; }
    QString iniFileName() const;
    QString helpFileName() const;

    QString getIniFile(const QString &Sezione, const QString &Chiave, const QString &defValue) const;
    qint32 getIniInt(const QString &Sezione, const QString &Chiave) const;
    // A write that fails is reported once in a run (the first time), then silently.
    void writeIniFile(const QString &Sezione, const QString &Chiave, const QString &Valore) const;

    // The object ends without writing the INI file (a second copy, a missing database library).
    void rilasciaSenzaScrivere() { m_writeOnRelease = false; }

    // The program folder (`Path`), worked out as the object does it, before there is one: from the
    // development mode, the executable's folder, or the tests' folder.
    static QString cartellaProgramma();

    // Tests place the program folder where they like; empty gives the real one back.
    static void setProgramFolderForTests(const QString &folder);

private:
    // Copies the delivered year database into the program folder when it has none.
    void consegnaDatabase(const QString &exeDir) const;

    QString m_path;
    QString m_caption;
    bool m_writeOnRelease = true;
    mutable bool m_writeFailureShown = false;
};
