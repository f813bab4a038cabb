// Every fixture database of the tests exported and verified: whatever a database holds, a declaration
// the checks pass is written to a file that the import's verification accepts, and a declaration
// whose file the verification refuses is one whose refused field the checks' trial of the writer
// named, so that no marking run lets it be exported.
#include "SubmissionFixture.h"

#include "CheckReport.h"
#include "CheckRun.h"
#include "ProvaScrittura.h"
#include "RegistraEsportazioni.h"
#include "VerificaFile.h"

#include <QDir>

#include <string>

namespace {

// The fixture databases the build makes, by name.
QStringList archiviDiProva()
{
    const QDir dir(QFileInfo(fixtureDb(QStringLiteral("base"))).absolutePath());
    QStringList nomi;
    for (const QString &f : dir.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name))
        nomi << f.chopped(3);
    return nomi;
}

QList<qint32> dichiarazioni(Connection &cnn, const QString &dove = QString())
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT saID FROM SezAnag ") + dove + QStringLiteral(" ORDER BY saID"), cnn);
    QList<qint32> ids;
    for (; !rs.eof(); rs.moveNext())
        ids << rs.field(0).toLong();
    return ids;
}

struct Scritto
{
    bool esportato = false;
    QString errore;
    submission::VerificaFile::Esito esito;
};

// The declarations written to one file as the export writes them, and the file verified against the
// database.
Scritto scriviEVerifica(Connection &cnn, const QList<qint32> &ids)
{
    Scritto s;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    expClass exp(cnn, 2014, [] { return QDateTime(QDate(2015, 2, 7), QTime(14, 3, 9)); });
    s.esportato = exp.startExport(&buffer);
    for (const qint32 id : ids)
        s.esportato = s.esportato && exp.addDichiarazione(id);
    s.esportato = s.esportato && exp.endExport(false);
    s.errore = exp.lastError();
    if (!s.esportato)
        return s;
    buffer.seek(0);
    submission::VerificaFile verifica(2014);
    verifica.setArchivio(cnn);
    s.esito = verifica.verifica(buffer);
    return s;
}

class ArchiviDiProva : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override
    {
        m_cnn.open(copyFixtureDb(m_dir, GetParam()), Connection::Mode::ReadWrite);
        // a sender, for the databases of last year or without a registered user
        Recordset rs;
        rs.open(QStringLiteral("SELECT COUNT(*) FROM Setup s JOIN Comuni c ON c.prvIstat = s.prvIstat AND "
                               "c.comIstat = s.comIstat WHERE s.codFisc IS NOT NULL"),
                m_cnn);
        if (rs.field(0).toLong() == 0) {
            m_cnn.execute(QStringLiteral("DELETE FROM Setup"));
            m_cnn.execute(QStringLiteral("INSERT INTO Setup (codFisc, ragSoc, prvIstat, comIstat) SELECT "
                                         "'01234567897', 'MITTENTE SRL', prvIstat, comIstat FROM Comuni "
                                         "LIMIT 1"));
        }
        registraEsportazioni();
    }

    QTemporaryDir m_dir;
    Connection m_cnn;
};

std::string descriviEsito(const submission::VerificaFile::Esito &e)
{
    return "code " + std::to_string(e.codice) + " at line " + std::to_string(e.riga) + ": " +
           e.dettaglio.toStdString();
}

} // namespace

// Each declaration written alone: its file is accepted when the trial finds nothing; when the
// verification refuses it, the trial named the record and the field refused.
TEST_P(ArchiviDiProva, ADeclarationsFileIsRefusedOnlyForAFieldTheChecksName)
{
    submission::ProvaScrittura prova(m_cnn);
    for (const qint32 id : dichiarazioni(m_cnn)) {
        const QVector<submission::FieldError> nominati = prova.valoriNonScrivibili(id);
        const Scritto s = scriviEVerifica(m_cnn, {id});
        const std::string caso = GetParam().toStdString() + " declaration " + std::to_string(id);
        if (nominati.isEmpty()) {
            EXPECT_TRUE(s.esportato) << caso << ": " << s.errore.toStdString();
            EXPECT_TRUE(s.esito.accettato) << caso << ": " << descriviEsito(s.esito);
        } else if (s.esportato && !s.esito.accettato) {
            bool nominato = false;
            for (const submission::FieldError &e : nominati)
                nominato = nominato || (e.type == s.esito.record && e.field == s.esito.campo);
            EXPECT_TRUE(nominato) << caso << ": " << descriviEsito(s.esito);
        }
    }
}

// A marking run over every declaration, then the export of those it passed: the file is accepted.
TEST_P(ArchiviDiProva, WhatAMarkingRunPassesIsWrittenToAFileTheVerificationAccepts)
{
    {
        CheckReport report(m_dir.filePath(QStringLiteral("Vek2015Err.txt")));
        Recordset lista;
        CheckRun run(m_cnn, lista, report);
        SelezioneVerifica sel;
        sel.marcatura = true;
        sel.esportate = true;
        ASSERT_EQ(run.eseguiVerifica(sel), CheckRun::Esito::Completata);
    }
    const QList<qint32> passate = dichiarazioni(m_cnn, QStringLiteral("WHERE saExp = True"));
    if (passate.isEmpty())
        return; // nothing to export (a database without declarations, or without the lists to send from)
    const Scritto s = scriviEVerifica(m_cnn, passate);
    ASSERT_TRUE(s.esportato) << s.errore.toStdString();
    EXPECT_TRUE(s.esito.accettato) << descriviEsito(s.esito);
    EXPECT_EQ(s.esito.dichiarazioni, passate.size());
}

INSTANTIATE_TEST_SUITE_P(OgniArchivio, ArchiviDiProva, ::testing::ValuesIn(archiviDiProva()),
                         [](const ::testing::TestParamInfo<QString> &p) { return p.param.toStdString(); });
