#include "SubmissionFixture.h"

#include "CheckReport.h"
#include "CheckRun.h"
#include "EtichetteCampi.h"
#include "ProvaScrittura.h"
#include "RegistraEsportazioni.h"

#include <string>
#include <vector>

namespace {

// Each value as "card | field | value", the field as the card shows it.
std::vector<std::string> descrivi(const QVector<submission::FieldError> &errori)
{
    std::vector<std::string> out;
    for (const submission::FieldError &e : errori)
        out.push_back((submission::schedaDi(e) + QStringLiteral(" | ") + submission::etichettaCampo(e) +
                       QStringLiteral(" | ") + e.value)
                          .toStdString());
    return out;
}

} // namespace

using ProvaScritturaTest = SubmissionFixture;

// Each value is named by its card and by the label its card shows (with the frame, tab or grid row
// where the label alone does not tell).
TEST_F(ProvaScritturaTest, EveryValueTheFileCannotCarryIsNamedByItsCardAndField)
{
    struct Case
    {
        const char *sql;
        std::vector<std::string> attesi;
    };
    const Case cases[] = {
        {"UPDATE SezAnag SET Addetti = -3 WHERE saID = 5",
         {"Scheda SA1 | \"Totale addetti unità locale\" | -3"}},
        {"UPDATE SezAnag SET incQta = 'molto' WHERE saID = 5",
         {"Scheda SA-AUT | \"Capacità autorizzata complessiva in ton/anno\" (Incenerimento) | molto"}},
        {"UPDATE SezRif SET qtaProd = -5 WHERE rifCod = '150101'",
         {"Scheda RIF codice: 150101 | \"Rifiuto prodotto nell'Unità Locale\" | -5"}},
        {"UPDATE ModRif SET qtaMod = -40 WHERE tipoMod = {DR}",
         {"Scheda RIF codice: 150101 - modulo DR n. 1 | \"Quantità conferita nell'anno\" | -40"}},
        {"UPDATE ModInt SET qtaMod = 'mezzo' WHERE codFisc = 'IT03'",
         {"Scheda INT codice: 170405 - modulo UO n. 1 | \"Quantità acquisita nell'anno\" | mezzo"}},
        {"UPDATE SezAnag SET msQta20 = -7 WHERE saID = 5", {"Scheda MAT | \"Altro\" | -7"}},
        // a cell of the operations, read before any record of its module is written
        {"UPDATE RecRif SET qta = 'tre' WHERE Codice = 'R3'",
         {"Moduli della dichiarazione | \"Quantità\" (Operazioni di recupero o di smaltimento) | tre"}},
        // every value of the declaration, not only the first
        {"UPDATE SezAnag SET Addetti = -3, REA = 1234567890 WHERE saID = 5; "
         "UPDATE SezRif SET qtaProd = -5 WHERE rifCod = '150101'",
         {"Scheda SA1 | \"Numero iscrizione REA\" | 1234567890",
          "Scheda SA1 | \"Totale addetti unità locale\" | -3",
          "Scheda RIF codice: 150101 | \"Rifiuto prodotto nell'Unità Locale\" | -5"}},
        // a box the card shows twice, in two frames
        {"UPDATE SezAnag SET slPrvIstat = 1234 WHERE saID = 5",
         {"Scheda SA1 | \"Provincia\" (Sede legale) | 1234"}},
        // the unit of a quantity
        {"UPDATE SezRif SET umiTerzi = 9 WHERE rifCod = '150101'",
         {"Scheda RIF codice: 150101 | unità di misura di \"Rifiuto ricevuto da terzi\" | 9"}},
        // the cells of the management module's grids, and their units
        {"UPDATE RecRif SET qta = -2 WHERE Codice = 'R3'",
         {"Scheda RIF codice: 150101 - modulo MG n. 1 | \"Quantità\" (Operazioni di recupero, riga R3) | "
          "-2"}},
        {"UPDATE RecRif SET Umi = 5 WHERE Codice = 'D15'",
         {"Scheda RIF codice: 150101 - modulo MG n. 3 | \"Umi\" (Operazioni di smaltimento art. 191, riga "
          "D15) | 5"}},
        // a landfill quantity below zero, as an operation row: named, never written as none
        {"UPDATE ModRif SET qtaDep = -5 WHERE qtaDep = 10 AND tipoMod = {MG}",
         {"Scheda RIF codice: 150101 - modulo MG n. 3 | \"Quantità depositata in discarica nell'anno\" "
          "(Smaltimento) | -5"}},
        {"UPDATE ModRif SET discDep = 70 WHERE qtaDep = 10 AND tipoMod = {MG}",
         {"Scheda RIF codice: 150101 - modulo MG n. 3 | \"Classificazione della discarica (D.Lgs. 36/2003)\" "
          "(Smaltimento) | 70"}},
        // the counterpart of a module, a stock of the management module
        {"UPDATE ModRif SET regCE = 'GCŁ' WHERE tipoMod = {DR}",
         {"Scheda RIF codice: 150101 - modulo DR n. 1 | \"Codice regolamento (CE) 1013/2006\" | GCŁ"}},
        {"UPDATE ModRif SET qtaMod = -1 WHERE tipoMod = {MG} AND Privati = 3",
         {"Scheda RIF codice: 150101 - modulo MG n. 1 | \"Quantità in giacenza al 31/12 da avviare a "
          "recupero\" (Giacenza al 31/12) | -1"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        m_cnn.close();
        SetUp();
        riempiDichiarazione();
        for (const QString &sql : QString::fromUtf8(c.sql).split(u';', Qt::SkipEmptyParts))
            exec(conTipiModulo(sql));
        submission::ProvaScrittura prova(m_cnn);
        EXPECT_EQ(descrivi(prova.valoriNonScrivibili(7)), std::vector<std::string>{}) << c.sql;
        EXPECT_EQ(descrivi(prova.valoriNonScrivibili(5)), c.attesi) << c.sql;
    }
}

TEST_F(ProvaScritturaTest, CardsOfElectricalEquipmentAndVehiclesAreNamed)
{
    struct Case
    {
        const char *sql;
        const char *atteso;
    };
    const Case cases[] = {
        {"UPDATE SezRaee SET srQta = -5 WHERE srTipo = 1",
         "Scheda TRA-RAEE categoria: 3 | \"Quantità consegnata\" (Rifiuto consegnato a terzi) | -5"},
        {"UPDATE RecRaee SET qta = -1 WHERE Posizione = 3",
         "Scheda TRA-RAEE categoria: 3 codice rifiuto: 200123 | \"Quantità\" (Rifiuto prodotto) | -1"},
        {"UPDATE ModRaee SET umiMod = 7 WHERE Privati = -1",
         "Scheda TRA-RAEE categoria: 3 codice rifiuto: 200123 - modulo RT n. 1 | unità di misura di "
         "\"Quantità ricevuta nell'anno\" | 7"},
        {"UPDATE RecModRaee SET qta = -3 WHERE Codice = 'R4'",
         "Scheda TRA-RAEE categoria: 3 codice rifiuto: 200123 - modulo DR n. 1 | \"Quantità\" (Operazioni di "
         "recupero o di smaltimento, riga R4 o D4) | -3"},
        {"UPDATE SezRaee SET msQta03 = -1 WHERE srTipo = 1",
         "Scheda TRA-RAEE categoria: 3 | \"Rottami di vetro\" (Materiali secondari) | -1"},
        {"UPDATE SezVfu SET qtaPre80 = -4 WHERE vfuTipo = 1",
         "Scheda AUT | \"Quantità\" (Rifiuto ricevuto, riga Anno di produzione precedente al 1980) | -4"},
        {"UPDATE RecVfu SET qta = -6 WHERE Posizione = 1",
         "Scheda AUT codice rifiuto: 160104 | \"Quantità\" (Rifiuto ricevuto) | -6"},
        {"UPDATE SezVfu SET qtaProprio = -2 WHERE vfuTipo = 3",
         "Scheda FRA | \"Quantità a smaltimento\" (Attività svolta in proprio) | -2"},
    };
    for (const Case &c : cases) {
        m_cnn.close();
        SetUp();
        riempiRaeeVeicoli();
        exec(QString::fromUtf8(c.sql));
        submission::ProvaScrittura prova(m_cnn);
        EXPECT_EQ(descrivi(prova.valoriNonScrivibili(5)), std::vector<std::string>{c.atteso}) << c.sql;
    }
}

// Declarations 5 and 7 with one waste card each, wholly delivered by a DR module: the checks let
// both pass, until a test puts in declaration 5 a value the file cannot carry. A marking check run
// then leaves 5 out of the export.
class ProvaScritturaVerifica : public SubmissionFixture
{
protected:
    void SetUp() override
    {
        SubmissionFixture::SetUp();
        registraEsportazioni();
    }

    // The two declarations; `controparte` names the counterpart of each one's DR module.
    void dichiarazioni(const QString &controparte5 = QString(), const QString &controparte7 = QString())
    {
        for (qint32 saID : {5, 7}) {
            exec(QStringLiteral(
                     "INSERT INTO SezRif (saID, rifCod, qtaProd, qtaCons) VALUES (?, '170101', 100, 100)"),
                 {Value(saID)});
            const QString nome = saID == 5 ? controparte5 : controparte7;
            exec(QStringLiteral(
                     "INSERT INTO ModRif (rifID, tipoMod, ragSoc, qtaMod, prvIstat, comIstat) VALUES "
                     "(?, %1, ?, 100, 15, 146)")
                     .arg(sqlTipoMod(TipoModulo::DR)),
                 {Value(lastId()), nome.isEmpty() ? Value::null() : Value(nome)});
        }
    }

    // A marking run with its report in `m_report`: the findings of declaration 5, as "title | text"
    // (the text lines joined).
    std::vector<std::string> marca()
    {
        CheckReport report(m_report);
        Recordset lista;
        CheckRun run(m_cnn, lista, report);
        SelezioneVerifica sel;
        sel.marcatura = true;
        EXPECT_EQ(run.eseguiVerifica(sel), CheckRun::Esito::Completata);
        EXPECT_EQ(run.conteggi().corrette, 1);
        EXPECT_EQ(run.conteggi().errate, 1);
        std::vector<std::string> findings;
        for (const Finding &f : report.findings())
            if (f.saID == 5)
                findings.push_back(
                    (f.titolo + QStringLiteral(" | ") + f.righe.join(QLatin1Char(' ')).trimmed())
                        .toStdString());
        return findings;
    }

    // The declarations marked exportable.
    QList<qint32> marcate()
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT saID FROM SezAnag WHERE (saExp = True) ORDER BY saID"), m_cnn);
        QList<qint32> ids;
        for (; !rs.eof(); rs.moveNext())
            ids << rs.field(0).toLong();
        return ids;
    }

    QString m_report = m_dir.filePath(QStringLiteral("Vek2015Err.txt"));
};

// A declaration that the checks let pass (its only section is sound) but whose registry holds values
// the file cannot carry, as an outside edit of the database can leave: the checks report it as wrong,
// the marking leaves it out, and the export writes the declarations that remain.
TEST_F(ProvaScritturaVerifica, TheChecksLeaveOutWhatTheFileCannotCarrySoTheExportWritesTheRest)
{
    dichiarazioni();
    exec(QStringLiteral("UPDATE SezAnag SET Addetti = -3, REA = 'ABC' WHERE saID = 5"));
    EXPECT_EQ(marca(),
              (std::vector<std::string>{
                  "Scheda SA1 | Il valore \"ABC\" del campo \"Numero iscrizione REA\" non può essere "
                  "scritto nel file di esportazione.",
                  "Scheda SA1 | Il valore \"-3\" del campo \"Totale addetti unità locale\" non può "
                  "essere scritto nel file di esportazione."}));
    const QList<qint32> ids = marcate();
    EXPECT_EQ(ids, QList<qint32>{7});
    int dichiarazioni = 0;
    for (const QByteArray &riga : righe(esporta(ids))) // the export of the marked ones succeeds
        dichiarazioni += riga.startsWith("AA") ? 1 : 0;
    EXPECT_EQ(dichiarazioni, 1);
}

// A writer that leaves a field of a record unset (a fault of the program): the checks report the
// declaration as wrong, saying that the program is at fault and naming the record and the field, with
// no value blamed on the user's data; the marking leaves it out.
TEST_F(ProvaScritturaVerifica, AFieldTheWriterNeverSetsIsReportedAsTheProgramsFault)
{
    dichiarazioni();
    // the trial as a writer that forgets the last field of a module's counterpart would answer it
    submission::SubmissionRecord bb("BB", QByteArray(39, ' '));
    bb.numero("scheda", Value(1)).testo("rifCod", Value("170101")).testo("tipoModulo", Value("DR"));
    bb.numero("modulo", Value(1));
    submission::FieldError mancante;
    try {
        bb.line();
    } catch (const submission::FieldError &e) {
        mancante = e;
    }
    CheckRun::setProvaEsportazione([mancante](Connection &) -> ProvaEsportazione {
        return [mancante](qint32 saID) {
            return saID == 5 ? QVector<ValoreNonEsportabile>{valoreNonEsportabile(mancante)}
                             : QVector<ValoreNonEsportabile>{};
        };
    });
    EXPECT_EQ(marca(), (std::vector<std::string>{
                           "Scheda RIF codice: 170101 - modulo DR n. 1 | Errore del programma, non dei dati: "
                           "nel record BB il campo codFisc non è stato compilato. La dichiarazione non può "
                           "essere esportata."}));
    EXPECT_EQ(marcate(), QList<qint32>{7});
    registraProvaEsportazione();
}

// Names and streets that reached the database by other ways (last year's registry, another program)
// with characters outside the file's code page: the checks refuse the declaration, naming each value
// with its card and field and each character by its code, and no export writes a substitute for them.
TEST_F(ProvaScritturaVerifica, TextTheFileCannotCarryIsRefusedByTheChecksAndNeverExported)
{
    dichiarazioni(QString::fromUtf8("FONDERIA \U0001F525 SRL"), QStringLiteral("FONDERIA VERDI SPA"));
    exec(QStringLiteral("UPDATE SezAnag SET RagSoc = ?, Via = ? WHERE saID = 5"),
         {Value(QString::fromUtf8("SPÓŁKA ŁÓDŹ")), Value(QString::fromUtf8("Via Ōsaka 北"))});
    const std::string motivo = " contiene caratteri che non possono essere scritti nel file di esportazione "
                               "(indicati con il loro codice [U+...]): sostituirli o eliminarli.";
    EXPECT_EQ(marca(),
              (std::vector<std::string>{
                  "Scheda SA1 | Il valore \"SPÓŁKA ŁÓDŹ\" del campo \"Nome o ragione sociale\"" + motivo,
                  "Scheda SA1 | Il valore \"Via Ōsaka 北\" del campo \"Via\" (Sezione unità locale)" + motivo,
                  "Scheda RIF codice: 170101 - modulo DR n. 1 | Il valore \"FONDERIA \U0001F525 SRL\" "
                  "del campo \"Nome o ragione sociale\"" +
                      motivo}));
    // the report names each character by its code, where a code page's "?" would hide which it was
    QFile file(m_report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray testo = file.readAll();
    EXPECT_TRUE(testo.contains("Nome o Ragione sociale: SP\xD3[U+0141]KA [U+0141]\xD3"
                               "D[U+0179]\r\n"));
    EXPECT_TRUE(testo.contains("Il valore \"Via [U+014C]saka [U+5317]\" del campo \"Via\" (Sezione unit\xE0 "
                               "locale)"));
    EXPECT_TRUE(testo.contains("FONDERIA [U+1F525] SRL"));
    EXPECT_FALSE(testo.contains('?'));

    // not marked, so the export leaves it out
    const QList<qint32> ids = marcate();
    EXPECT_EQ(ids, QList<qint32>{7});
    const QByteArray esportato = esporta(ids);
    EXPECT_FALSE(esportato.contains('?'));
    EXPECT_TRUE(esportato.contains("FONDERIA VERDI SPA"));

    // and an export asked for it all the same stops there, with no substitute written
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    expClass exp(m_cnn, 2014, &SubmissionFixture::clock);
    ASSERT_TRUE(exp.startExport(&buffer));
    EXPECT_FALSE(exp.addDichiarazione(5));
    EXPECT_TRUE(exp.lastError().contains(QString::fromUtf8(
        "nel record AA il valore \"SPÓŁKA ŁÓDŹ\" che non può essere scritto nel campo ragSoc.")))
        << exp.lastError().toStdString();
    EXPECT_FALSE(buffer.data().contains('?'));
}

// Control characters that reached the database by other ways (a TAB and a NUL in a street, an ESC in a
// surname, a C1 control in a counterpart's name): the checks name each value as they name other
// characters the file cannot carry, the report file writes each by its code, never its raw byte, and
// the writer never drops one unsaid: the declaration is left out of the marking, and an export
// asked for it stops.
TEST_F(ProvaScritturaVerifica, ControlCharactersAreNamedByTheChecksAndNeverDroppedFromTheFile)
{
    dichiarazioni(QStringLiteral("FONDERIA") + QChar(0x81) + QStringLiteral("ROSSI"),
                  QStringLiteral("FONDERIA VERDI SPA"));
    exec(QStringLiteral("UPDATE SezAnag SET Via = ?, saCognome = ? WHERE saID = 5"),
         {Value(QStringLiteral("VIA\tROMA") + QChar(0)), Value(QStringLiteral("BIANCHI\x1B"))});
    const std::string motivo = " contiene caratteri che non possono essere scritti nel file di esportazione "
                               "(indicati con il loro codice [U+...]): sostituirli o eliminarli.";
    const std::vector<std::string> trovati = marca();
    EXPECT_EQ(trovati,
              (std::vector<std::string>{
                  std::string("Scheda SA1 | Il valore \"VIA\tROMA") + '\0' +
                      "\" del campo \"Via\" (Sezione unità locale)" + motivo,
                  "Scheda SA1 | Il valore \"BIANCHI\x1B\" del campo \"Cognome\" (Rappresentante legale o suo "
                  "delegato)" +
                      motivo,
                  "Scheda RIF codice: 170101 - modulo DR n. 1 | Il valore \"FONDERIA\xC2\x81ROSSI\" del "
                  "campo \"Nome o ragione sociale\"" +
                      motivo}));
    QFile file(m_report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray testo = file.readAll();
    EXPECT_TRUE(testo.contains("Via: VIA[U+0009]ROMA[U+0000] Civico: "));
    EXPECT_TRUE(testo.contains("Il valore \"VIA[U+0009]ROMA[U+0000]\" del campo \"Via\""));
    EXPECT_TRUE(testo.contains("Il valore \"BIANCHI[U+001B]\""));
    EXPECT_TRUE(testo.contains("Il valore \"FONDERIA[U+0081]ROSSI\""));
    for (const char raw : {'\t', '\0', '\x1B', '\x81'})
        EXPECT_FALSE(testo.contains(raw)) << int(uchar(raw));
    EXPECT_FALSE(QByteArray(testo).replace("\r\n", "").contains('\r'));

    const QList<qint32> ids = marcate();
    EXPECT_EQ(ids, QList<qint32>{7});
    EXPECT_TRUE(esporta(ids).contains("FONDERIA VERDI SPA"));

    // an export asked for it all the same stops at the first such value, writing nothing of it
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    expClass exp(m_cnn, 2014, &SubmissionFixture::clock);
    ASSERT_TRUE(exp.startExport(&buffer));
    EXPECT_FALSE(exp.addDichiarazione(5));
    EXPECT_TRUE(exp.lastError().contains(QStringLiteral("che non può essere scritto nel campo via.")))
        << exp.lastError().toStdString();
    EXPECT_FALSE(buffer.data().contains("VIAROMA"));
}

// A code outside its list, which the file carries but the import's verification refuses (an EC
// regulation code, a municipality, the months of activity, an RE module's activity): the checks name
// it with its card, field, value and what is wrong with it, and the marking leaves the declaration out,
// so that no exported file is refused at its import.
TEST_F(ProvaScritturaVerifica, ACodeOutsideItsListIsNamedByTheChecksAndNeverExported)
{
    struct Case
    {
        const char *sql;
        const char *trovato;
    };
    const std::string coda = ": il file di esportazione non potrebbe essere importato.";
    const Case cases[] = {
        {"UPDATE ModRif SET RegCE = 'ZZZZZZ' WHERE rifID IN (SELECT rifID FROM SezRif WHERE saID = 5)",
         "Scheda RIF codice: 170101 - modulo DR n. 1 | Il valore \"ZZZZZZ\" del campo \"Codice regolamento "
         "(CE) "
         "1013/2006\" non è un codice dell'elenco del regolamento (CE) 1013/2006"},
        {"UPDATE ModRif SET comIstat = 999 WHERE rifID IN (SELECT rifID FROM SezRif WHERE saID = 5)",
         "Scheda RIF codice: 170101 - modulo DR n. 1 | Il valore \"999\" del campo \"Comune\" non è il "
         "codice "
         "ISTAT di un comune della provincia 15 nell'elenco"},
        {"UPDATE SezAnag SET Mesi = 99 WHERE saID = 5", "Scheda SA1 | Il valore \"99\" del campo \"Mesi di "
                                                        "attività nell'anno\" non è tra i valori ammessi: 0, "
                                                        "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 o 12"},
        {"INSERT INTO ModRif (rifID, tipoMod, Privati, prvIstat, comIstat) SELECT rifID, {RE}, 3, 15, 146 "
         "FROM "
         "SezRif WHERE saID = 5",
         "Scheda RIF codice: 170101 - modulo RE n. 1 | Il valore \"3\" del campo \"Attività che ha originato "
         "il "
         "rifiuto\" non è tra i valori ammessi: 0, 2, 4, 5 o 6"},
    };
    for (const Case &c : cases) {
        m_cnn.close();
        SetUp();
        dichiarazioni();
        exec(conTipiModulo(QString::fromUtf8(c.sql)));
        EXPECT_EQ(marca(), std::vector<std::string>{c.trovato + coda}) << c.sql;
        const QList<qint32> ids = marcate();
        EXPECT_EQ(ids, QList<qint32>{7}) << c.sql;
    }
}
