#include "ListsHarness.h"
#include "CadenzaVista.h"
#include "Cp1252.h"
#include "FileDiProva.h"
#include "Globals.h"
#include "Importa.h"
#include "ModalDriver.h"
#include "Recordset.h"
#include "RegistraEsportazioni.h"
#include "dbClass.h"
#include "expClass.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxModule.h"
#include "slxText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The program started on a fixture database with declarations 5, 6 and 7; the submission file
// holds a fuller declaration 5 (another name, so a new local unit) and declaration 7, already present.
class ImportDialogTest : public ListsTest
{
protected:
    void SetUp() override
    {
        registraEsportazioni();
        start(QStringLiteral("registered"));
        QFile golden(fixtureFile(QStringLiteral("submission/due-dichiarazioni.000")));
        EXPECT_TRUE(golden.open(QIODevice::ReadOnly));
        m_file = golden.readAll();
    }

    QString scrivi(const QByteArray &bytes, const QString &nome = QStringLiteral("Vek2014.000"))
    {
        const QString path = m_app.folder() + nome;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    void dialogo(const std::function<void(Importa *)> &azione)
    {
        m_driver.on(QStringLiteral("Importa"), [azione](QWidget *d) {
            auto *f = static_cast<Importa *>(d);
            azione(f);
            if (f->isLoaded())
                f->unload(1);
        });
        frmMain->item(QStringLiteral("smI0"))->trigger();
        EXPECT_FALSE(m_driver.pending());
    }
    static void click(slxButton *b) { emit b->Click(); }
    static qint32 valore(slxText *t) { return t->Value().toLong(); }

    qint64 conta(const QString &sql)
    {
        Recordset rs;
        rs.open(sql, db->vekCnn);
        return rs.field(0).toLong();
    }

    // The result line of a refused file.
    static QString rifiuto(qint64 riga, const QString &dettaglio)
    {
        return QString::fromUtf8("Il file selezionato NON è un'esportazione VEK (riga n. %1 codice 11): %2")
            .arg(riga)
            .arg(dettaglio);
    }

    QByteArray m_file;
    ScriptedFileDialogs m_files;
};

namespace {

using fileDiProva::metti;
using fileDiProva::record;

// The golden file's lines by index: 0 the header, 1-2 AA and AB of the first declaration, 3-4 its BA,
// 5-8 BB (RT of private persons, RT, DR, TE), 9 BC, 10-13 BD, BE, BD, BD, 14 MA, 15 DA, 16-18 DB (UO,
// UD, UD of a foreign firm), 19-20 AA and AB of the second.
constexpr int kUltimoDB = 18;

// Records of the other sections put into the first declaration, after its intermediation records:
// each list starts with its card. Answers the index of the last one.
int dopoIntermediazione(QList<QByteArray> &l, const QList<QByteArray> &records)
{
    int at = kUltimoDB + 1;
    for (const QByteArray &r : records)
        l.insert(at++, r);
    return at - 1;
}

QByteArray chiave(const QList<QByteArray> &l)
{
    return l[1];
}

} // namespace

// What the import would read otherwise, the verification refuses first: a value outside its field's
// list, a quantity in a slot that nothing reads, a code that is no code, each named with its line,
// record and field and what the field allows; the import cannot start and nothing is stored.
TEST_F(ImportDialogTest, AValueOutsideItsListIsRefusedNamingWhatIsAllowed)
{
    struct Caso
    {
        const char *cosa;
        // changes the golden file's lines; answers the index of the line refused
        std::function<int(QList<QByteArray> &)> cambia;
        QString dettaglio;
    };
    const auto campo = [](int riga, const char *nome, QByteArray valore, int volta = 0, bool unita = false) {
        return [=](QList<QByteArray> &l) {
            metti(l[riga], nome, valore, volta, unita);
            return riga;
        };
    };
    // a record of the packaging card, after the card: its type, waste code and the fields given
    using Campi = std::vector<std::tuple<const char *, QByteArray, int, bool>>;
    const auto imballaggi = [](const char *tipo, const Campi &campi) {
        return [=](QList<QByteArray> &l) {
            QByteArray r = record(tipo, chiave(l), "150101;");
            for (const auto &[nome, valore, volta, unita] : campi)
                metti(r, nome, valore, volta, unita);
            return dopoIntermediazione(l, {record("IA", chiave(l)), r});
        };
    };
    const Caso casi[] = {
        {"module kind of a waste card", campo(5, "tipoModulo", "XX"),
         QString::fromUtf8("record BB, campo tipoModulo (caratteri 54-55): \"XX\" non è tra i valori "
                           "ammessi: RT, DR o TE.")},
        {"module kind of an intermediation card", campo(16, "tipoModulo", "XX"),
         QString::fromUtf8(
             "record DB, campo tipoModulo (caratteri 54-55): \"XX\" non è tra i valori ammessi: UO o UD.")},
        {"row kind of the packaging card",
         imballaggi("IB",
                    {{"Posizione", "AB", 0, false}, {"qta", "0000004,000", 0, false}, {"qta", "2", 0, true}}),
         QString::fromUtf8("record IB, campo Posizione (caratteri 49-50): \"AB\" non è tra i valori ammessi: "
                           "RC, RX o PP.")},
        {"row kind of an electrical-equipment card",
         [](QList<QByteArray> &l) {
             return dopoIntermediazione(l, {record("RA", chiave(l), "TRA;01;"),
                                            record("RB", chiave(l), "TRA;01;200123;AB;0000004,000;2;")});
         },
         QString::fromUtf8("record RB, campo Posizione (caratteri 56-57): \"AB\" non è tra i valori ammessi: "
                           "DR, PR, PP o vuoto.")},
        {"row kind of a vehicle card",
         [](QList<QByteArray> &l) {
             return dopoIntermediazione(l, {record("VC", chiave(l), "AUT;"),
                                            record("VD", chiave(l), "AUT;AB;160104;0000004,000;2;")});
         },
         QString::fromUtf8(
             "record VD, campo Posizione (caratteri 46-47): \"AB\" non è tra i valori ammessi: RT o PP.")},
        {"operation letter of a DR module",
         imballaggi("ID", {{"operazione", "0000001,000", 0, false},
                           {"operazione", "2", 0, true},
                           {"tipoOperazione", "A", 0, false}}),
         QString::fromUtf8("record ID, campo tipoOperazione (caratteri 243-243): \"A\" non è il tipo di "
                           "un'operazione con una quantità: R o D.")},
        {"operation with a quantity and no letter",
         imballaggi("ID", {{"operazione", "0000001,000", 0, false}, {"operazione", "2", 0, true}}),
         QString::fromUtf8("record ID, campo tipoOperazione (caratteri 243-243): \"\" non è il tipo di "
                           "un'operazione con una quantità: R o D.")},
        {"nation", campo(18, "nazDesc", "ATLANTIDE"),
         QString::fromUtf8("record DB, campo \"Paese estero\", nazDesc (caratteri 187-206): \"ATLANTIDE\" "
                           "non è una nazione dell'elenco (vuoto o ITALIA per l'Italia).")},
        {"landfill class of an MG module", campo(12, "classeDiscarica", "9"),
         QString::fromUtf8(
             "record BD, campo \"Classificazione della discarica (D.Lgs. 36/2003)\" (Smaltimento), "
             "classeDiscarica (caratteri 64-64): \"9\" non è tra i valori ammessi: 0, 6, 7 o 8.")},
        {"landfill class of the authorisations", campo(2, "crClass1", "9"),
         QString::fromUtf8(
             "record AB, campo \"Classificazione della discarica\" (Capacità residua della discarica al "
             "31/12, riga 1), crClass1 (caratteri 198-198): \"9\" non è tra i valori ammessi: 0, 6, 7 o 8.")},
        {"activity of an RE module", campo(9, "Privati", "9"),
         QString::fromUtf8("record BC, campo \"Attività che ha originato il rifiuto\", Privati (caratteri "
                           "68-68): \"9\" non è tra i valori ammessi: 0, 2, 4, 5 o 6.")},
        {"circuit of a packaging RT module",
         imballaggi("IC", {{"tipoModulo", "RT", 0, false}, {"mbFlag", "9", 0, false}}),
         QString::fromUtf8("record IC, campo \"Circuito di provenienza (CONAI o extra CONAI)\", mbFlag "
                           "(caratteri 230-230): \"9\" non è tra i valori ammessi: 0, 1 o 2.")},
        {"unit 0 of a quantity", campo(4, "qtaProd", "0", 0, true),
         QString::fromUtf8(
             "record BA, campo unità di misura di \"Rifiuto prodotto nell'Unità Locale\", qtaProd (caratteri "
             "80-80): \"0\" non è un'unità di misura di una quantità: 1 (Kg) o 2 (t).")},
        {"blank waste code", campo(3, "rifCod", ""),
         QString::fromUtf8("record BA, campo \"Codice rifiuto\", rifCod (caratteri 47-52): \"\" non è un "
                           "codice dell'elenco dei rifiuti.")},
        {"waste code -5", campo(3, "rifCod", "-5"),
         QString::fromUtf8("record BA, campo \"Codice rifiuto\", rifCod (caratteri 47-52): \"-5\" non è un "
                           "codice dell'elenco dei rifiuti.")},
        {"waste code 1,5", campo(3, "rifCod", "1,5"),
         QString::fromUtf8("record BA, campo \"Codice rifiuto\", rifCod (caratteri 47-52): \"1,5\" non è un "
                           "codice dell'elenco dei rifiuti.")},
        {"waste code of no list", campo(3, "rifCod", "999999"),
         QString::fromUtf8("record BA, campo \"Codice rifiuto\", rifCod (caratteri 47-52): \"999999\" non è "
                           "un codice dell'elenco dei rifiuti.")},
        {"stock abroad of a received module", campo(6, "qtaSmalt", "0000001,000"),
         QString::fromUtf8("record BB, campo qtaSmalt (caratteri 237-247): \"0000001,000\" non è letto con "
                           "tipoModulo \"RT\": il campo deve restare a zero.")},
        {"street of a transport module", campo(8, "via", "VIA ROMA"),
         QString::fromUtf8("record BB, campo \"Via\", via (caratteri 149-178): \"VIA ROMA\" non è letto con "
                           "tipoModulo \"TE\": il campo deve restare vuoto.")},
        {"name of private persons", campo(5, "ragSoc", "MARIO ROSSI"),
         QString::fromUtf8(
             "record BB, campo \"Nome o ragione sociale\", ragSoc (caratteri 80-139): \"MARIO ROSSI\" non è "
             "letto con tipoModulo \"RT\" e Privati \"1\": il campo deve restare vuoto.")},
        {"material slot the card MAT has no column for",
         [](QList<QByteArray> &l) {
             metti(l[14], "materiale", "0000001,000", 18);
             metti(l[14], "materiale", "2", 18, true);
             return 14;
         },
         QString::fromUtf8("record MA, campo materiale (caratteri 301-311): \"0000001,000\" non è letto "
                           "nella sezione RIF, che non ha questo materiale: il campo deve restare a zero.")},
        {"vehicles before 1980 of a scrap dealer",
         [](QList<QByteArray> &l) {
             QByteArray vc = record("VC", chiave(l), "ROT;");
             metti(vc, "qtaPre80", "0000001,000");
             metti(vc, "qtaPre80", "2", 0, true);
             return dopoIntermediazione(l, {vc});
         },
         QString::fromUtf8("record VC, campo \"Quantità\" (Rifiuto ricevuto, riga Anno di produzione "
                           "precedente al 1980), qtaPre80 (caratteri 184-194): \"0000001,000\" non è letto "
                           "con tipoScheda \"ROT\": il campo deve restare a zero.")},
        {"EMAS number -5", campo(2, "emasNumb", "-5"),
         QString::fromUtf8("record AB, campo \"N° reg.\" (Certificazione EMAS), emasNumb (caratteri "
                           "115-123): \"-5\" non è un numero intero senza segno.")},
        {"activity code -5", campo(1, "attIstat", "-5"),
         QString::fromUtf8(
             "record AA, campo \"Codice ISTAT attività prevalente nell'unità locale\", attIstat (caratteri "
             "42-47): \"-5\" non è un codice dell'elenco delle attività economiche.")},
        {"postcode -5", campo(1, "cap", "-5"),
         QString::fromUtf8("record AA, campo \"C.A.P.\" (Sezione unità locale), cap (caratteri 172-176): "
                           "\"-5\" non è un C.A.P. (cinque cifre).")},
        // codes of the lists of the database, which the forms take from their lists
        {"unknown municipality of the local unit", campo(1, "comIstat", "999"),
         QString::fromUtf8(
             "record AA, campo \"Comune\" (Sezione unità locale), comIstat (caratteri 130-132): "
             "\"999\" non è il codice ISTAT di un comune della provincia 15 nell'elenco.")},
        {"unknown province of a counterpart", campo(6, "prvIstat", "999"),
         QString::fromUtf8("record BB, campo \"Provincia\", prvIstat (caratteri 141-143): \"999\" non è il "
                           "codice ISTAT di una provincia dell'elenco.")},
        {"EC regulation code outside the list", campo(7, "regCE", "ZZZZZZ"),
         QString::fromUtf8(
             "record BB, campo \"Codice regolamento (CE) 1013/2006\", regCE (caratteri "
             "228-233): \"ZZZZZZ\" non è un codice dell'elenco del regolamento (CE) 1013/2006.")},
        {"months of activity 99", campo(1, "Mesi", "99"),
         QString::fromUtf8(
             "record AA, campo \"Mesi di attività nell'anno\", Mesi (caratteri 325-326): \"99\" "
             "non è tra i valori ammessi: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 o 12.")},
        {"circuit 0 of a received packaging module",
         imballaggi("IC", {{"tipoModulo", "RT", 0, false}, {"mbFlag", "0", 0, false}}),
         QString::fromUtf8("record IC, campo \"Circuito di provenienza (CONAI o extra CONAI)\", mbFlag "
                           "(caratteri 230-230): \"0\" non è ammesso con tipoModulo \"RT\": valori ammessi 1 "
                           "o 2.")},
        {"counterpart postcode of four digits", campo(6, "cap", "0010"),
         QString::fromUtf8("record BB, campo \"C.A.P.\", cap (caratteri 187-191): \"0010\" non è un C.A.P. "
                           "(cinque cifre).")},
        {"a DR module's second line with another counterpart",
         [](QList<QByteArray> &l) {
             QByteArray id = record("ID", chiave(l), "150101;00001;");
             metti(id, "operazione", "0000001,000", 2);
             metti(id, "operazione", "2", 2, true);
             metti(id, "tipoOperazione", "R", 2);
             QByteArray seguito = id;
             metti(seguito, "ragSoc", "ALTRA DITTA");
             // refused at the module's first line, whose counterpart the import stores
             return dopoIntermediazione(l, {record("IA", chiave(l)), id, seguito}) - 1;
         },
         QString::fromUtf8(
             "record ID, campo \"Nome o ragione sociale\", ragSoc (caratteri 74-133): \"\" è "
             "diverso dalla riga n. 22 (\"ALTRA DITTA\"), che continua lo stesso modulo DR n. 1 "
             "e ne ripete la controparte: l'importazione la legge solo da questa riga.")},
        {"a DR module's first line with another counterpart",
         [](QList<QByteArray> &l) {
             QByteArray id = record("ID", chiave(l), "150101;00001;");
             metti(id, "operazione", "0000001,000", 2);
             metti(id, "operazione", "2", 2, true);
             metti(id, "tipoOperazione", "R", 2);
             QByteArray seguito = id;
             metti(id, "via", "VIA CAMBIATA");
             return dopoIntermediazione(l, {record("IA", chiave(l)), id, seguito}) - 1;
         },
         QString::fromUtf8("record ID, campo \"Via\", via (caratteri 143-172): \"VIA CAMBIATA\" è diverso "
                           "dalla riga n. 22 (\"\"), che continua lo stesso modulo DR n. 1 e ne ripete la "
                           "controparte: l'importazione la legge solo da questa riga.")},
        // an MG module has one disposal record for each value of art191, one recovery record and one
        // plant type: a record that repeats one would be stored over it
        {"a second disposal of an MG module with the same art191", campo(13, "art191", "0"),
         QString::fromUtf8(
             "record BD, campo art191 (caratteri 62-62): \"0\" ripete lo smaltimento del modulo MG "
             "n. 3 con lo stesso art191 della riga n. 13: l'importazione ne terrebbe uno solo.")},
        {"a plant type other than the MG module's", campo(13, "Privati", "00"),
         QString::fromUtf8(
             "record BD, campo \"Tipologia impianto\", Privati (caratteri 59-60): \"00\" è diverso "
             "dalla riga n. 13 (\"11\") dello stesso modulo MG n. 3: un modulo ha un solo tipo di "
             "impianto.")},
        {"a second recovery of an MG module",
         [](QList<QByteArray> &l) {
             l.insert(12, l[11]);
             return 12;
         },
         QString::fromUtf8(
             "record BE, campo moduloMG (caratteri 54-57): \"0001\" ripete il recupero del modulo "
             "MG n. 1 della riga n. 12: l'importazione ne terrebbe uno solo.")},
        {"a second disposal of an MG module of the packaging card",
         [](QList<QByteArray> &l) {
             QByteArray ie = record("IE", chiave(l), "150101;00001;");
             metti(ie, "operazioneD", "0000001,000", 11);
             metti(ie, "operazioneD", "2", 11, true);
             QByteArray altro = ie;
             metti(altro, "operazioneD", "0000000,000", 11);
             metti(altro, "operazioneD", "0", 11, true);
             metti(altro, "operazioneD", "0000002,000", 10);
             metti(altro, "operazioneD", "2", 10, true);
             return dopoIntermediazione(
                 l, {record("IA", chiave(l)), record("IB", chiave(l), "150101;PP;"), ie, altro});
         },
         QString::fromUtf8(
             "record IE, campo art191 (caratteri 55-55): \"0\" ripete lo smaltimento del modulo MG "
             "n. 1 con lo stesso art191 della riga n. 22: l'importazione ne terrebbe uno solo.")},
        {"aluminium and steel beyond what the 150104 row can hold",
         [](QList<QByteArray> &l) {
             QByteArray ia = record("IA", chiave(l));
             metti(ia, "qtaAll", "9999999,999");
             metti(ia, "qtaAll", "2", 0, true);
             metti(ia, "qtaAcc", "0000001,000");
             metti(ia, "qtaAcc", "2", 0, true);
             return dopoIntermediazione(l, {ia});
         },
         QString::fromUtf8(
             "record IA, campo \"Quantità\" (Rifiuto prodotto, riga 150104-C imballaggi metallici in "
             "acciaio), qtaAcc (caratteri 110-120): \"0000001,000\" fa con l'alluminio una somma di oltre "
             "9.999.999,999 t, che la riga del 150104 prodotto non può contenere.")},
    };
    QStringList nomi;
    QVector<int> righe;
    for (const Caso &c : casi) {
        QList<QByteArray> l = fileDiProva::righe();
        righe << c.cambia(l) + 1;
        fileDiProva::rifaiTestata(l);
        const QString nome = QStringLiteral("caso%1.000").arg(nomi.size());
        m_files.answer(scrivi(fileDiProva::unisci(l), nome));
        nomi << nome;
    }
    const qint64 prima = conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag"));
    dialogo([&](Importa *f) {
        for (int i = 0; i < int(std::size(casi)); ++i) {
            click(f->slb(0));
            EXPECT_EQ(f->labVer()->text().toStdString(), rifiuto(righe[i], casi[i].dettaglio).toStdString())
                << casi[i].cosa;
            EXPECT_FALSE(f->slb(1)->Enabled()) << casi[i].cosa;
            // the result is read whole: its label as tall as its lines, the buttons at the foot
            QLabel *ver = f->labVer();
            const QRect serve = ver->fontMetrics().boundingRect(QRect(0, 0, ver->width(), 2000),
                                                                Qt::TextWordWrap, ver->text());
            EXPECT_LE(serve.height(), ver->height()) << casi[i].cosa;
            EXPECT_LE(ver->mapTo(f, ver->rect().bottomLeft()).y(), f->frame1(1)->y()) << casi[i].cosa;
            EXPECT_EQ(f->slb(2)->geometry().bottom(), f->height() - 15) << casi[i].cosa;
            if (i == 0)
                shot(f, QStringLiteral("Importa-valore-fuori-elenco"));
            if (qstrcmp(casi[i].cosa, "vehicles before 1980 of a scrap dealer") == 0)
                shot(f, QStringLiteral("Importa-valore-non-letto"));
        }
        click(f->slb(1));
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag")), prima);
}

// A file that another program saved again is refused with what was done to it, on a result line
// tall enough for the whole sentence, and nothing is stored.
TEST_F(ImportDialogTest, AFileAnotherProgramSavedAgainIsRefusedSayingWhatWasDone)
{
    // the whole file converted, as an editor saves it
    const QByteArray utf8 = cp1252::decode(m_file).toUtf8();
    ASSERT_NE(utf8, m_file);
    const struct
    {
        const char *nome;
        QByteArray file;
        QString testo;
    } casi[] = {
        {"bom", "\xEF\xBB\xBF" + m_file,
         QString::fromUtf8("Il file selezionato NON è un'esportazione VEK (riga n. 1 codice 1): la riga di "
                           "intestazione è lunga 485 caratteri invece di 482: il file inizia con il segno di "
                           "codifica UTF-8 (BOM), segno che un altro programma ha salvato il file in "
                           "un'altra codifica; va importato il file come l'esportazione lo ha scritto "
                           "(codifica Windows-1252).")},
        {"utf8", utf8,
         QString::fromUtf8("Il file selezionato NON è un'esportazione VEK (riga n. 2 codice 5): record AA "
                           "lungo 339 caratteri invece di 338: contiene lettere in codifica UTF-8, segno che "
                           "un altro programma ha salvato il file in un'altra codifica; va importato il file "
                           "come l'esportazione lo ha scritto (codifica Windows-1252).")},
    };
    for (const auto &c : casi)
        m_files.answer(scrivi(c.file, QString::fromLatin1(c.nome) + QStringLiteral(".000")));
    const qint64 prima = conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag"));
    dialogo([&](Importa *f) {
        for (const auto &c : casi) {
            click(f->slb(0));
            EXPECT_EQ(f->labVer()->text().toStdString(), c.testo.toStdString()) << c.nome;
            EXPECT_FALSE(f->slb(1)->Enabled()) << c.nome;
            QLabel *ver = f->labVer();
            const QRect serve = ver->fontMetrics().boundingRect(QRect(0, 0, ver->width(), 2000),
                                                                Qt::TextWordWrap, ver->text());
            EXPECT_LE(serve.height(), ver->height()) << c.nome;
            shot(f, QStringLiteral("Importa-altra-codifica-") + QLatin1String(c.nome));
        }
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag")), prima);
}

TEST_F(ImportDialogTest, VerifiesAndImportsTheNewDeclaration)
{
    m_files.answer(scrivi(m_file));
    dialogo([&](Importa *f) {
        EXPECT_EQ(f->frame1(0)->title(), QStringLiteral("Selezione del file da importare (Vek2014.000)"));
        EXPECT_FALSE(f->slb(1)->Enabled());
        click(f->slb(0));
        EXPECT_EQ(f->labVer()->text(), QString::fromUtf8("Il file selezionato è un'esportazione VEK."));
        EXPECT_FALSE(f->labCheck()->isVisible());
        EXPECT_EQ(valore(f->slt(1)), 2);
        EXPECT_TRUE(f->slb(1)->Enabled());
        shot(f, QStringLiteral("Importa-verifica"));
        scrivi("XX"); // the file changed after its verification: the verified bytes are imported
        click(f->slb(1));
        EXPECT_EQ(valore(f->slt(2)), 1);
        EXPECT_EQ(valore(f->slt(3)), 1);
        EXPECT_TRUE(f->labFine()->isVisible());
        EXPECT_EQ(f->labFine()->text(), QStringLiteral("Operazione terminata"));
        EXPECT_FALSE(f->slb(1)->Enabled()); // a second import needs a new verification
        EXPECT_EQ(captionText(f->slb(2)->Caption()), QStringLiteral("Chiudi"));
        shot(f, QStringLiteral("Importa-importazione"));
    });
    const FileDialogRequest &req = m_files.requests().first();
    EXPECT_EQ(req.title, QStringLiteral("Apri file dichiarazioni Vek esportate"));
    EXPECT_EQ(req.fileName, QStringLiteral("Vek2014.000"));
    EXPECT_EQ(req.initialDir, m_app.folder() + QStringLiteral("Esportazioni"));
    EXPECT_EQ(req.filterIndex, 2);
    EXPECT_TRUE(req.mustExist);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag WHERE ragSoc = 'CAFFÈ ROSSI & FIGLI SRL'")),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRif")), 2);
    // the private-persons module is named after its municipality
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE Privati = -1 AND ragSoc = 'Milano (MI)'")),
        1);
    // registry: the transporter by name only, Italian firms with their address, foreign firms not
    // at all, a firm already present unchanged
    Recordset rs;
    rs.open(QStringLiteral("SELECT codFisc, ragSoc, prvIstat, comIstat FROM Ditte ORDER BY codFisc"),
            db->vekCnn);
    QStringList ditte;
    for (; !rs.eof(); rs.moveNext())
        ditte << QStringLiteral("%1|%2|%3|%4")
                     .arg(rs.field(0).toString(), rs.field(1).toString(), rs.field(2).toString(),
                          rs.field(3).toString());
    EXPECT_EQ(ditte.join(QLatin1Char(' ')).toStdString(),
              "01234567897|L'ACQUA D'ORO SRL|15|146 IT02|ROTTAMI SRL|15|146 IT03|RACCOLTA SRL|15|2 "
              "TRSPRT|TRASPORTI SRL|0|0");
}

TEST_F(ImportDialogTest, ARefusedFileKeepsTheImportDisabled)
{
    QByteArray rotto = m_file;
    rotto[484 + 8] = 'X'; // the tax code of the first AA: the AB after it has another key
    QByteArray diverso = m_file;
    diverso[29] = diverso[29] == '9' ? '8' : '9';
    m_files.answer(scrivi(rotto));
    m_files.answer(QString()); // cancelled: the result stays
    m_files.answer(scrivi(diverso, QStringLiteral("altro.000")));
    dialogo([&](Importa *f) {
        click(f->slb(0));
        const QString rifiuto = QString::fromUtf8(
            "Il file selezionato NON è un'esportazione VEK (riga n. 3 codice 8): record AB, campo codFisc "
            "(caratteri 9-24): \"RSSMRA80A01H501U\" è diverso dal record AA della riga n. 2 "
            "(\"XSSMRA80A01H501U\"): i record di una dichiarazione ne ripetono anno, codice fiscale e "
            "timbro.");
        EXPECT_EQ(f->labVer()->text(), rifiuto);
        EXPECT_FALSE(f->slb(1)->Enabled());
        EXPECT_EQ(valore(f->slt(1)), 1);
        shot(f, QStringLiteral("Importa-rifiuto"));
        click(f->slb(0));
        EXPECT_EQ(f->labVer()->text(), rifiuto);
        click(f->slb(0));
        EXPECT_TRUE(f->labCheck()->isVisible());
        EXPECT_TRUE(f->slb(1)->Enabled());
        shot(f, QStringLiteral("Importa-controllo"));
    });
    EXPECT_EQ(m_files.requests()[1].fileName, m_app.folder() + QStringLiteral("Vek2014.000"));
}

// A field that holds what its column cannot take (letters in the EMAS number, a whole number in the
// database) refuses the file at its verification, naming the line, the record and the field; the
// import cannot start and nothing is stored.
TEST_F(ImportDialogTest, AFieldOfTheWrongTypeIsRefusedNamingItsRecordAndField)
{
    QList<QByteArray> righe = m_file.split('\n');
    int ab = 0;
    while (!righe[ab].startsWith("AB;"))
        ++ab;
    righe[ab].replace(114, 9, "12A      "); // the EMAS number
    m_files.answer(scrivi(righe.join('\n')));
    const qint64 prima = conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag"));
    dialogo([&](Importa *f) {
        click(f->slb(0));
        EXPECT_EQ(f->labVer()->text(),
                  QStringLiteral("Il file selezionato NON è un'esportazione VEK (riga n. %1 codice 11): "
                                 "record AB, campo \"N° reg.\" (Certificazione EMAS), emasNumb (caratteri "
                                 "115-123): \"12A\" non è un numero intero.")
                      .arg(ab + 1));
        EXPECT_FALSE(f->slb(1)->Enabled());
        shot(f, QStringLiteral("Importa-campo-errato"));
        click(f->slb(1));
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag")), prima);
}

// A control character or a byte that Windows-1252 leaves undefined, in any text field, would be
// dropped on import: the verification refuses it, naming the field and the byte.
TEST_F(ImportDialogTest, AControlCharacterOrAnUndefinedByteInATextIsRefusedNamingFieldAndByte)
{
    struct Caso
    {
        int riga;
        const char *campo;
        QByteArray testo;
        QString dettaglio;
    };
    const Caso casi[] = {
        {16, "ragSoc", QByteArray("VE\0DI\x81SPA", 9),
         QString::fromUtf8(
             "record DB, campo \"Nome o ragione sociale\", ragSoc (caratteri 80-139): \"VE?DI?SPA\" "
             "contiene un carattere di controllo (byte 0x00).")},
        {16, "ragSoc", "VERDI\x81SPA",
         QString::fromUtf8(
             "record DB, campo \"Nome o ragione sociale\", ragSoc (caratteri 80-139): \"VERDI?SPA\" "
             "contiene il byte 0x81, che la codifica Windows-1252 non definisce.")},
        {1, "via", "VIA\rROMA",
         QString::fromUtf8(
             "record AA, campo \"Via\" (Sezione unità locale), via (caratteri 134-163): \"VIA?ROMA\" "
             "contiene un carattere di controllo (byte 0x0D).")},
        {6, "civico", "1\t2",
         QString::fromUtf8("record BB, campo \"N. civico\", civico (caratteri 180-185): \"1?2\" contiene un "
                           "carattere di controllo (byte 0x09).")},
        {19, "codFisc", "0123456789\x9D",
         QString::fromUtf8("record AA, campo \"Codice fiscale\", codFisc (caratteri 9-24): \"0123456789?\" "
                           "contiene il byte 0x9D, che la "
                           "codifica Windows-1252 non definisce.")},
    };
    for (const Caso &c : casi) {
        QList<QByteArray> l = fileDiProva::righe();
        metti(l[c.riga], c.campo, c.testo);
        if (qstrcmp(c.campo, "codFisc") == 0) // the declaration's tax code: its AB carries it too
            metti(l[c.riga + 1], c.campo, c.testo);
        m_files.answer(scrivi(fileDiProva::unisci(l), QStringLiteral("caso%1.000").arg(&c - casi)));
    }
    const qint64 prima = conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag"));
    dialogo([&](Importa *f) {
        for (const Caso &c : casi) {
            click(f->slb(0));
            EXPECT_EQ(f->labVer()->text().toStdString(), rifiuto(c.riga + 1, c.dettaglio).toStdString());
            EXPECT_FALSE(f->slb(1)->Enabled());
        }
        shot(f, QStringLiteral("Importa-carattere-di-controllo"));
        click(f->slb(1));
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag")), prima);
}

namespace {

// The packaging card of a declaration of `l` from line `dopo`: its aluminium and steel parts of 150104
// (quantity and unit cell each), and a produced 150104 line with `prodotto`, when given.
void cartaImballaggi(QList<QByteArray> &l, int dopo, const QByteArray &alluminio, const QByteArray &acciaio,
                     const QByteArray &prodotto = QByteArray())
{
    QByteArray ia = record("IA", l[dopo]);
    metti(ia, "qtaAll", alluminio.left(11));
    metti(ia, "qtaAll", alluminio.mid(12, 1), 0, true);
    metti(ia, "qtaAcc", acciaio.left(11));
    metti(ia, "qtaAcc", acciaio.mid(12, 1), 0, true);
    l.insert(dopo + 1, ia);
    if (!prodotto.isEmpty())
        l.insert(dopo + 2, record("IB", l[dopo], "150104;PP;" + prodotto));
}

} // namespace

// Aluminium 6.000 t and steel 4.500 t make a produced 150104 row of ten million kilograms and more,
// which no quantity field carries: it is kept in tonnes, and the declaration imported is exported
// again with that row.
TEST_F(ImportDialogTest, AProduced150104RowBeyondTenMillionKilogramsIsKeptInTonnesAndExportsAgain)
{
    QList<QByteArray> l = fileDiProva::righe();
    cartaImballaggi(l, kUltimoDB, "0006000,000;2;", "0004500,000;2;", "0010500,000;2;");
    fileDiProva::rifaiTestata(l);
    m_files.answer(scrivi(fileDiProva::unisci(l)));
    dialogo([&](Importa *f) {
        click(f->slb(0));
        ASSERT_TRUE(f->slb(1)->Enabled()) << f->labVer()->text().toStdString();
        click(f->slb(1));
        EXPECT_EQ(valore(f->slt(2)), 1);
        EXPECT_FALSE(f->labNote()->isVisible()); // the file's line says what the card's parts do
    });
    Recordset rs;
    rs.open(QStringLiteral("SELECT s.saID, r.qta, r.Umi FROM RecImb r JOIN SezImb s ON s.siID = r.siID WHERE "
                           "r.rifCod = '150104' AND r.Posizione = 3"),
            db->vekCnn);
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field(1).toCurrency(), Currency::fromInt(10500));
    EXPECT_EQ(rs.field(2).toLong(), 2);
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    expClass exp(db->vekCnn, 2014);
    ASSERT_TRUE(exp.startExport(&file)) << exp.lastError().toStdString();
    ASSERT_TRUE(exp.addDichiarazione(rs.field(0).toLong())) << exp.lastError().toStdString();
    ASSERT_TRUE(exp.endExport(false)) << exp.lastError().toStdString();
    EXPECT_TRUE(file.data().contains(";150104;PP;0010500,000;2;\r\n")) << file.data().toStdString();
}

// What the import reads otherwise than the file on purpose is said after the run, declaration by
// declaration: a produced 150104 line that the card's aluminium and steel contradict (the card's sum
// is imported), a sum in tonnes rounded to the kilogram.
TEST_F(ImportDialogTest, WhatTheImportReadsOtherwiseIsListedByDeclaration)
{
    QList<QByteArray> l = fileDiProva::righe();
    // the second declaration made a new one, with the packaging card first: its sum in tonnes
    metti(l[19], "ragSoc", "VERDI NUOVA SPA");
    cartaImballaggi(l, 20, "0006000,000;2;", "4500000,400;1;");
    // the first declaration's card: 2 t and 500 Kg, whose sum the file's line gets wrong
    cartaImballaggi(l, kUltimoDB, "0000002,000;2;", "0000500,000;1;", "0003000,000;1;");
    fileDiProva::rifaiTestata(l);
    m_files.answer(scrivi(fileDiProva::unisci(l)));
    m_files.answer(scrivi(m_file, QStringLiteral("altro.000")));
    QStringList note;
    dialogo([&](Importa *f) {
        click(f->slb(0));
        ASSERT_TRUE(f->slb(1)->Enabled()) << f->labVer()->text().toStdString();
        EXPECT_FALSE(f->labNote()->isVisible());
        const int alta = f->height();
        click(f->slb(1));
        EXPECT_EQ(valore(f->slt(2)), 2);
        EXPECT_TRUE(f->labNote()->isVisible());
        EXPECT_EQ(f->labNote()->text(),
                  QStringLiteral(
                      "2 dichiarazioni importate con valori letti diversamente dal file (vedi elenco):"));
        // the dialog grows to show the list, its buttons at its foot
        EXPECT_GT(f->height(), alta);
        EXPECT_EQ(f->slb(2)->geometry().bottom(), f->height() - 15);
        for (int i = 0; i < f->note()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *r = f->note()->topLevelItem(i);
            note << r->text(0) + u'|' + r->text(1) + u'|' + r->text(2);
        }
        shot(f, QStringLiteral("Importa-letture-diverse"));
        // a new verification clears them
        click(f->slb(0));
        EXPECT_FALSE(f->labNote()->isVisible());
        EXPECT_FALSE(f->note()->isVisible());
        EXPECT_EQ(f->height(), alta);
    });
    const QString rossi = QString::fromUtf8("RSSMRA80A01H501U CAFFÈ ROSSI & FIGLI SRL");
    EXPECT_EQ(
        note.join(u'\n').toStdString(),
        QStringList({QStringLiteral("21|") + rossi +
                         QStringLiteral("|la riga del 150104 prodotto riporta 3.000,000 Kg, ma il record IA "
                                        "ne dà la somma di alluminio e acciaio, 2.500,000 Kg: è stata "
                                        "importata la somma."),
                     QStringLiteral("24|01234567897 VERDI NUOVA SPA|il 150104 prodotto, somma di alluminio e "
                                    "acciaio di 10.500.000,400 Kg, è stato registrato in tonnellate, "
                                    "arrotondato a 10.500,000 t.")})
            .join(u'\n')
            .toStdString());
    EXPECT_EQ(conta(QStringLiteral(
                  "SELECT COUNT(*) FROM RecImb WHERE rifCod = '150104' AND qta = 2500 AND Umi = 1")),
              1);
}

// A file taken away between its choice and its verification is said with its path and the cause.
TEST_F(ImportDialogTest, AFileRemovedBeforeItIsOpenedIsSaidWithItsPathAndCause)
{
    const QString path = scrivi(m_file);
    QFile::remove(path);
    m_files.answer(path);
    dialogo([&](Importa *f) {
        click(f->slb(0));
        EXPECT_EQ(f->labVer()->text(),
                  QStringLiteral("Errore apertura file: '%1': il file non esiste.").arg(path));
        EXPECT_FALSE(f->slb(1)->Enabled());
        shot(f, QStringLiteral("Importa-file-rimosso"));
    });
}

// What is not a regular file is refused with its path before it is opened: a FIFO, which would hold the
// dialog until something wrote to it, and a folder. Should the dialog wait on the FIFO all the same, a
// writer comes after a while and ends the wait, so that the test fails instead of hanging.
TEST_F(ImportDialogTest, WhatIsNotAFileIsRefusedWithItsPath)
{
    const QString coda = m_app.folder() + QStringLiteral("coda.000");
    ASSERT_EQ(::mkfifo(QFile::encodeName(coda).constData(), 0600), 0);
    const QString cartella = m_app.folder() + QStringLiteral("cartella.000");
    ASSERT_TRUE(QDir().mkpath(cartella));
    std::atomic<bool> finito{false};
    std::thread scrittore([&]() {
        for (int i = 0; i < 100 && !finito; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int fd = ::open(QFile::encodeName(coda).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    m_files.answer(coda);
    m_files.answer(cartella);
    dialogo([&](Importa *f) {
        for (const QString &path : {coda, cartella}) {
            click(f->slb(0));
            EXPECT_EQ(
                f->labVer()->text(),
                QStringLiteral("Errore apertura file: '%1' non è un file (è una cartella, una coda o un "
                               "dispositivo).")
                    .arg(path));
            EXPECT_FALSE(f->slb(1)->Enabled());
        }
        shot(f, QStringLiteral("Importa-non-file"));
    });
    finito = true;
    scrittore.join();
}

// A full temporary folder, where the dialog keeps its working copy of the file, is said with the
// copy's path and the cause; the import stays disabled.
TEST_F(ImportDialogTest, AFullTemporaryFolderIsSaidWithItsPath)
{
    FullDisk disk;
    if (!disk.ready())
        GTEST_SKIP() << disk.reason().toStdString();
    disk.fill();
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(disk.path(QString())));
    m_files.answer(scrivi(m_file));
    dialogo([&](Importa *f) {
        click(f->slb(0));
        const QString testo = f->labVer()->text();
        EXPECT_TRUE(testo.startsWith(QStringLiteral("Copia di lavoro del file non scritta. Impossibile "
                                                    "scrivere il file '") +
                                     QDir::cleanPath(disk.path(QString())) + u'/'))
            << testo.toStdString();
        EXPECT_TRUE(testo.endsWith(QStringLiteral("': il disco è pieno."))) << testo.toStdString();
        EXPECT_FALSE(f->slb(1)->Enabled());
        shot(f, QStringLiteral("Importa-temporanei-pieni"));
    });
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
}

// A new file chosen after an import: the end message of that import goes with its counters.
TEST_F(ImportDialogTest, ChoosingAnotherFileClearsTheEndOfTheRunBefore)
{
    m_files.answer(scrivi(m_file));
    m_files.answer(scrivi(m_file, QStringLiteral("altro.000")));
    dialogo([&](Importa *f) {
        click(f->slb(0));
        click(f->slb(1));
        ASSERT_FALSE(f->labFine()->isHidden());
        click(f->slb(0));
        EXPECT_TRUE(f->labFine()->isHidden());
        EXPECT_EQ(valore(f->slt(2)), 0);
        EXPECT_EQ(valore(f->slt(3)), 0);
        EXPECT_EQ(f->labVer()->text(), QString::fromUtf8("Il file selezionato è un'esportazione VEK."));
        shot(f, QStringLiteral("Importa-nuovo-file"));
    });
}

// The import hands each counterpart to the registry through the hub's firm fields; the hub's
// look-up still answers with the firm as the registry holds it, not with the file's name for it.
TEST_F(ImportDialogTest, TheHubsFirmLookUpAnswersWithTheRegistrysFirmAfterAnImport)
{
    db->vekCnn.execute(QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via) VALUES "
                                      "('IT02', 'ROTTAMI REGISTRATI SPA', 15, 146, 'VIA REGISTRO')"));
    ASSERT_TRUE(modal->getDitta(Value(QStringLiteral("IT02"))));
    m_files.answer(scrivi(m_file));
    dialogo([&](Importa *f) {
        click(f->slb(0));
        click(f->slb(1));
    });
    // the file's last counterpart is the firm the hub read, under the file's name for it
    ASSERT_EQ(modal->CodiceFiscale, Value(QStringLiteral("IT02")));
    ASSERT_EQ(modal->ragioneSociale, Value(QStringLiteral("ROTTAMI SRL")));
    ASSERT_TRUE(modal->getDitta(Value(QStringLiteral("IT02"))));
    EXPECT_EQ(modal->ragioneSociale, Value(QStringLiteral("ROTTAMI REGISTRATI SPA")));
    EXPECT_EQ(modal->via, Value(QStringLiteral("VIA REGISTRO")));
}

// Closing the window (its close box) or Esc during the run stop it as "Annulla" does; the window stays.
class ChiusuraDuranteLImportazione : public ImportDialogTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(ChiusuraDuranteLImportazione, ActsAsAnnulla)
{
    const bool conEsc = GetParam();
    m_files.answer(scrivi(m_file));
    const qint64 prima = conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag"));
    dialogo([&](Importa *f) {
        click(f->slb(0));
        bool bloccato = false;
        QTimer::singleShot(0, f, [f, &bloccato, conEsc]() {
            bloccato = f->inCorso() && !f->slb(0)->Enabled() &&
                       captionText(f->slb(2)->Caption()) == QStringLiteral("Annulla");
            if (conEsc)
                QTest::keyClick(f, Qt::Key_Escape);
            else
                f->close();
        });
        click(f->slb(1));
        EXPECT_TRUE(bloccato);
        EXPECT_TRUE(f->isLoaded());
        EXPECT_FALSE(f->inCorso());
        EXPECT_TRUE(f->labFine()->isVisible());
        EXPECT_EQ(f->labFine()->text(),
                  QStringLiteral("Importazione interrotta dall'utente: nessuna dichiarazione importata"));
        EXPECT_EQ(valore(f->slt(2)), 0);
    });
    // the declaration in progress was rolled back
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag")), prima);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRif")), 0);
}

INSTANTIATE_TEST_SUITE_P(, ChiusuraDuranteLImportazione, ::testing::Values(false, true),
                         [](const auto &i) { return i.param ? "Esc" : "CloseBox"; });

// Stopped after the first declaration was written: the end says that the import was interrupted
// and how many declarations it kept.
TEST_F(ImportDialogTest, AnInterruptedImportSaysSoAndCountsWhatItKept)
{
    m_files.answer(scrivi(m_file));
    const qint64 prima = conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag"));
    // a clock that lets every reading be drawn, so the counter shows the first declaration kept
    qint64 ora = 0;
    SystemServices::setMilliseconds([&ora]() { return ora += CadenzaVista::kIntervallo; });
    dialogo([&](Importa *f) {
        click(f->slb(0));
        QTimer attesa;
        attesa.setInterval(0);
        QObject::connect(&attesa, &QTimer::timeout, [&]() {
            if (valore(f->slt(3)) == 1) { // the next declaration began: the first one is complete
                attesa.stop();
                click(f->slb(2));
            }
        });
        attesa.start();
        click(f->slb(1));
        EXPECT_FALSE(f->inCorso());
        EXPECT_EQ(f->labFine()->text(),
                  QStringLiteral("Importazione interrotta dall'utente: una dichiarazione importata"));
        EXPECT_EQ(valore(f->slt(2)), 1);
        shot(f, QStringLiteral("Importa-interrotta"));
        // the largest count the boxes hold, with its thousands point, is read whole on the end line
        QLabel *fine = f->labFine();
        const QString lungo =
            QStringLiteral("Importazione interrotta dall'utente: 999.999 dichiarazioni importate");
        const QRect serve = fine->fontMetrics().boundingRect(
            QRect(0, 0, fine->width(), 1000), fine->wordWrap() ? int(Qt::TextWordWrap) : 0, lungo);
        EXPECT_LE(serve.width(), fine->width());
        EXPECT_LE(serve.height(), fine->height());
        fine->setText(lungo);
        shot(f, QStringLiteral("Importa-interrotta-conteggio-lungo"));
    });
    SystemServices::setMilliseconds(nullptr);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag")), prima + 1);
}

// The bar and the counters follow the reading at the display's pace: with a clock that stands
// still they are drawn once, when the import ends.
TEST_F(ImportDialogTest, ProgressIsDrawnAtTheDisplaysPaceAndAtTheEnd)
{
    m_files.answer(scrivi(m_file));
    const OrologioFermo fermo;
    dialogo([&](Importa *f) {
        click(f->slb(0));
        int disegni = 0;
        QObject::connect(f->pb(), &QProgressBar::valueChanged, [&disegni]() { ++disegni; });
        click(f->slb(1));
        EXPECT_EQ(disegni, 1);
        EXPECT_EQ(f->pb()->value(), f->pb()->maximum());
        EXPECT_EQ(valore(f->slt(2)), 1);
        EXPECT_EQ(valore(f->slt(3)), 1);
    });
}
