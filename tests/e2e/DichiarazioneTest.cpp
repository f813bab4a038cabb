// A whole declaration, from the first start of the program on the delivered database to the prints
// and the import of its file into another empty database.
#include "Percorso.h"
#include "QpdfCheck.h"

#include "Globals.h"

#include <QFile>
#include <QProcess>

using namespace percorso;

namespace {

QByteArray esegui(const QString &programma, const QStringList &argomenti, int *codice)
{
    QProcess p;
    p.start(programma, argomenti);
    p.waitForFinished(60000);
    *codice = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput() + p.readAllStandardError();
}

// One part of the print dialog (its box), and texts its pages must show: a quantity entered, the
// titles of its modules.
struct Parte
{
    int box;
    const char *nome;
    QStringList testi;
};

// The findings of cards whose modules cannot be entered yet.
const QStringList kInAttesaDeiModuli = {};

const Parte kParti[] = {
    {0, "SA1", {"ADRIATICA SRL"}},
    {1, "SA-AUT", {"4711"}},
    {2,
     "RIF",
     {"6.500,000", "Modulo RT - Rifiuti ricevuti da terzi", "Modulo DR - Rifiuti conferiti a terzi",
      "Modulo TE - Rifiuti trasportati da terzi", "Modulo MG - Operazioni di gestione",
      "Modulo RE - Rifiuti prodotti fuori"}},
    {3, "MAT", {"1500,000"}},
    {4, "INT", {"800,000", "Modulo UO - Elenco", "Modulo UD - Elenco"}},
    {5, "AUT", {"50,000", "Modulo RT-VEIC", "Modulo DR-VEIC", "Modulo TE-VEIC", "Modulo MG-VEIC"}},
    {6, "ROT", {"2.000,000"}},
    {7, "FRA", {"3.000,000"}},
    {8, "IMB", {"1.200,000", "Modulo RT-IMB", "Modulo DR-IMB", "Modulo TE-IMB", "Modulo MG-IMB"}},
    {9, "TRA-RAEE", {"100,000", "Modulo RT-RAEE", "Modulo DR-RAEE", "Modulo TE-RAEE", "Modulo MG-RAEE"}},
    {10, "CR-RAEE", {"40,000", "Modulo RT-RAEE"}},
};

} // namespace

TEST_F(Percorso, EveryCardEnteredCheckedExportedImportedAndPrinted)
{
    // --- the entry ---
    ASSERT_NO_FATAL_FAILURE(dichiarazioneIntera());

    const QStringList sommario = riepilogo();
    for (const char *r :
         {"Scheda SA-AUT|1", "Scheda MAT|1", "Schede RIF|2", "Moduli RT|1", "Moduli DR|1", "Moduli TE|2",
          "Moduli MG|3", "Moduli RE|1", "Schede INT|1", "Moduli UO|1", "Moduli UD|2"})
        EXPECT_TRUE(sommario.contains(QString::fromUtf8(r))) << r << "\n"
                                                             << sommario.join(u'\n').toStdString();

    // --- the checks find nothing but what waits for the modules of the section cards ---
    m_conteggi = verifica();
    QStringList avvisi;
    for (const QString &riga : m_report.split(QLatin1String("\r\n")))
        if (riga.startsWith(QLatin1String("---------> ")))
            avvisi << riga.mid(11);
    EXPECT_EQ(avvisi, kInAttesaDeiModuli) << m_report.toStdString();
    EXPECT_EQ(m_conteggi, (QList<qint32>{1, avvisi.isEmpty() ? 1 : 0, avvisi.isEmpty() ? 0 : 1, 0}));

    // --- the export ---
    const QString file = esporta();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM expTab")), 1);

    // --- the prints: each part alone, then the whole declaration ---
    for (const Parte &p : kParti) {
        QString selezione(11, u'0');
        selezione[p.box] = u'1';
        const QString pdf = stampa(selezione);
        ASSERT_FALSE(pdf.isEmpty()) << p.nome;
        const QpdfCheck qpdf = qpdfCheck(pdf);
        EXPECT_EQ(qpdf.exitCode, 0) << p.nome << qpdf.out.constData() << qpdf.err.constData();
        int codice = -1;
        const QString testo = QString::fromUtf8(esegui(
            QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &codice));
        for (const QString &t : p.testi)
            EXPECT_TRUE(testo.contains(t)) << p.nome << ": " << t.toStdString() << "\n"
                                           << testo.toStdString();
        if (!qEnvironmentVariable("VEK_SHOTS").isEmpty())
            QFile::copy(pdf, qEnvironmentVariable("VEK_SHOTS") +
                                 QStringLiteral("/e2e-stampa-%1.pdf").arg(QString::fromLatin1(p.nome)));
    }
    const QString tutto = stampa(QStringLiteral("11111111111"));
    ASSERT_FALSE(tutto.isEmpty());
    const QpdfCheck qpdf = qpdfCheck(tutto);
    EXPECT_EQ(qpdf.exitCode, 0) << qpdf.out.constData() << qpdf.err.constData();

    // --- the file imported into an empty database gives the same rows ---
    const QMap<QString, QStringList> inserite = righeDichiarazione(m_db);
    m_app.shutdown();
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vuoto.db")));
    importa(file);
    m_app.shutdown();
    const QMap<QString, QStringList> importate = righeDichiarazione(m_db);
    for (auto it = inserite.cbegin(); it != inserite.cend(); ++it)
        EXPECT_EQ(importate.value(it.key()).join(u'\n').toStdString(), it.value().join(u'\n').toStdString())
            << it.key().toStdString();
    // what was compared: every table holds the rows the walk entered
    const struct
    {
        const char *tabella;
        int righe;
    } attese[] = {{"SezAnag", 1}, {"SezRif", 2},  {"ModRif", 8},    {"RecRif", 2},    {"SezInt", 1},
                  {"ModInt", 3},  {"SezVfu", 3},  {"RecVfu", 4},    {"ModVfu", 4},    {"RecModVfu", 2},
                  {"SezImb", 1},  {"RecImb", 2},  {"ModImb", 4},    {"RecModImb", 2}, {"SezRaee", 2},
                  {"RecRaee", 3}, {"ModRaee", 5}, {"RecModRaee", 2}};
    for (const auto &a : attese)
        EXPECT_EQ(inserite.value(QString::fromLatin1(a.tabella)).size(), a.righe) << a.tabella;
}
