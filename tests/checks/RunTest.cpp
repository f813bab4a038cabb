#include "CheckFixture.h"
#include "Impronta.h"
#include "ReadTransaction.h"
#include "RowReader.h"

#include <QMap>

#include <sqlite3.h>

#include <functional>

namespace {

class Osservatore : public CheckObserver
{
public:
    bool dichiarazioneFatta(const ConteggiVerifica &c) override
    {
        ++chiamate;
        if (durante)
            durante();
        return annullaDopo > 0 && c.elaborate >= annullaDopo;
    }
    void erroreArchivio(const AppError &e) override { errori << e.description(); }

    int annullaDopo = 0;
    int chiamate = 0;
    std::function<void()> durante; // what another window does while the run lets the events in
    QStringList errori;
};

struct Esito
{
    CheckRun::Esito esito;
    ConteggiVerifica conteggi;
    std::vector<std::string> findings;
};

Esito esegui(CheckDb &db, SelezioneVerifica sel, Osservatore *oss = nullptr)
{
    CheckReport report(db.reportPath());
    Recordset lista;
    CheckRun run(db.cnn(), lista, report, oss);
    const CheckRun::Esito e = run.eseguiVerifica(sel);
    EXPECT_FALSE(lista.isOpen());
    EXPECT_FALSE(report.aperto());
    std::vector<std::string> titoli;
    for (const Finding &f : report.findings())
        titoli.push_back(QString::number(f.saID).toStdString() + " " + f.titolo.toStdString());
    return {e, run.conteggi(), titoli};
}

SelezioneVerifica marcatura()
{
    SelezioneVerifica s;
    s.marcatura = true;
    return s;
}

// A declaration with only a warning: a waste card whose origin exceeds its destination by 10%.
qint32 conAvviso(CheckDb &db, const char *codFisc)
{
    const qint32 sa = db.dichiarazione({{"codFisc", codFisc}});
    const qint32 r =
        db.add("SezRif", {{"saID", sa}, {"rifCod", "170101"}, {"qtaProd", 100.0}, {"qtaCons", 90.0}});
    db.add("ModRif",
           {{"rifID", r}, {"tipoMod", valoreTipoMod(TipoModulo::DR)}, {"qtaMod", 90.0}, {"prvIstat", 15}});
    return sa;
}

TEST(CheckRun, CountsAndMarksEachDeclarationBySeverity)
{
    CheckDb db;
    const qint32 giusta = db.dichiarazione({{"codFisc", "A"}});
    db.sezioneSana(giusta);
    const qint32 avviso = conAvviso(db, "B");
    const qint32 errata = db.dichiarazione({{"codFisc", "C"}});
    const qint32 altra = db.dichiarazione({{"codFisc", "D"}, {"saExp", -1}, {"ExpID", 4}}); // exported before
    db.sezioneSana(altra);
    const Esito e = esegui(db, marcatura());
    EXPECT_EQ(e.esito, CheckRun::Esito::Completata);
    EXPECT_EQ(e.conteggi.elaborate, 3);
    EXPECT_EQ(e.conteggi.corrette, 1);
    EXPECT_EQ(e.conteggi.daControllare, 1);
    EXPECT_EQ(e.conteggi.errate, 1);
    EXPECT_TRUE(db.saExp(giusta));
    EXPECT_TRUE(db.saExp(avviso));
    EXPECT_FALSE(db.saExp(errata));
    EXPECT_FALSE(db.saExp(altra)); // cleared, though not selected
    EXPECT_EQ(e.findings,
              (std::vector<std::string>{std::to_string(avviso) + " Scheda RIF codice: 170101",
                                        std::to_string(errata) +
                                            " La dichiarazione contiene solo la sezione anagrafica."}));
}

TEST(CheckRun, RunFromTheMenuMarksNothing)
{
    CheckDb db;
    const qint32 a = db.dichiarazione({{"saExp", -1}});
    const Esito e = esegui(db, {});
    EXPECT_EQ(e.conteggi.errate, 1);
    EXPECT_TRUE(db.saExp(a));
}

TEST(CheckRun, SelectsByChamberDeclarationAndExport)
{
    CheckDb db;
    // Milan (chamber 15), Rome (58), Olbia (chamber of Sassari, 90), and a municipality not in the list
    const qint32 milano = db.dichiarazione({{"codFisc", "A"}});
    const qint32 roma = db.dichiarazione({{"codFisc", "B"}, {"prvIstat", 58}, {"comIstat", 91}});
    const qint32 olbia =
        db.dichiarazione({{"codFisc", "C"}, {"prvIstat", 104}, {"comIstat", 12}, {"ExpID", 3}});
    const qint32 ignoto = db.dichiarazione({{"codFisc", "D"}, {"comIstat", 999}});
    // the declarations of the selection that the run could not consider, listed apart
    const std::string nonConsiderata = " Dichiarazione non considerata dalla verifica";
    struct Caso
    {
        SelezioneVerifica sel;
        std::vector<qint32> attese;
        std::vector<qint32> saltate;
    };
    const Caso casi[] = {
        {{SelezioneVerifica::Tutte, 0, false, false, false}, {milano, roma}, {ignoto}},
        {{SelezioneVerifica::Tutte, 0, true, false, false}, {milano, roma, olbia}, {ignoto}},
        {{SelezioneVerifica::Provincia, 90, true, false, false}, {olbia}, {}},
        {{SelezioneVerifica::Provincia, 90, false, false, false}, {}, {}},
        // an unknown municipality belongs to the chamber of its province
        {{SelezioneVerifica::Provincia, 15, false, false, false}, {milano}, {ignoto}},
        {{SelezioneVerifica::Dichiarazione, roma, false, false, false}, {roma}, {}},
        {{SelezioneVerifica::Dichiarazione, olbia, true, false, false}, {olbia}, {}},
        {{SelezioneVerifica::Dichiarazione, ignoto, false, false, false}, {}, {ignoto}},
    };
    for (const Caso &c : casi) {
        const Esito e = esegui(db, c.sel);
        std::vector<qint32> viste, saltate;
        for (const std::string &f : e.findings)
            (f.find(nonConsiderata) != std::string::npos ? saltate : viste).push_back(std::stoi(f));
        EXPECT_EQ(viste, c.attese) << c.sel.modo << " " << c.sel.codice;
        EXPECT_EQ(saltate, c.saltate) << c.sel.modo << " " << c.sel.codice;
        EXPECT_EQ(e.conteggi.elaborate, int(c.attese.size()));
        EXPECT_EQ(e.conteggi.nonConsiderate, int(c.saltate.size()));
    }
}

TEST(CheckRun, ADeclarationOfAnUnknownMunicipalityIsCountedListedAndNeverMarked)
{
    CheckDb db;
    const qint32 ignoto =
        db.dichiarazione({{"codFisc", "D"}, {"ragSoc", "VERDI SRL"}, {"comIstat", 999}, {"saExp", -1}});
    db.sezioneSana(ignoto);
    const Esito e = esegui(db, marcatura());
    EXPECT_EQ(e.esito, CheckRun::Esito::Completata);
    EXPECT_EQ(e.conteggi.nonConsiderate, 1);
    EXPECT_EQ(e.conteggi.elaborate, 0);
    EXPECT_FALSE(db.saExp(ignoto));
    CheckReport report(db.reportPath());
    Recordset lista;
    CheckRun(db.cnn(), lista, report).eseguiVerifica({});
    ASSERT_EQ(report.findings().size(), 1);
    const Finding &f = report.findings().first();
    EXPECT_TRUE(f.errore);
    EXPECT_EQ(f.saID, ignoto);
    EXPECT_EQ(f.righe.value(0).toStdString(),
              "Il comune dell'unità locale (codice ISTAT provincia 15, comune 999) non è presente nella "
              "tabella dei comuni:");
}

TEST(CheckRun, CancelledMarkingRunKeepsTheMarksOfTheExaminedDeclarations)
{
    CheckDb db;
    std::vector<qint32> ids;
    for (int i = 0; i < 10; ++i) {
        const qint32 sa = db.dichiarazione({{"codFisc", QStringLiteral("CF%1").arg(i)}, {"saExp", -1}});
        if (i != 1)
            db.sezioneSana(sa);
        ids.push_back(sa);
    }
    Osservatore oss;
    oss.annullaDopo = 3;
    const Esito e = esegui(db, marcatura(), &oss);
    EXPECT_EQ(e.esito, CheckRun::Esito::Annullata);
    EXPECT_EQ(e.conteggi.elaborate, 3);
    EXPECT_EQ(oss.chiamate, 3);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(db.saExp(ids[i]), i == 0 || i == 2) << i;
}

// Another connection sees the marks of the run only once it ends, all at once; a stopped run
// commits what it marked, the same as a completed one.
TEST(CheckRun, MarkingRunWritesItsMarksInOneTransaction)
{
    // also reads the marks from another connection after each declaration
    class Lettore : public Osservatore
    {
    public:
        Lettore(CheckDb &db, std::vector<qint32> ids) : m_db(db), m_ids(std::move(ids)) {}
        bool dichiarazioneFatta(const ConteggiVerifica &c) override
        {
            viste.push_back(marcate());
            return Osservatore::dichiarazioneFatta(c);
        }
        // the marked declarations, seen from another connection
        std::string marcate() const
        {
            Connection altra;
            altra.open(m_db.path(), Connection::Mode::ReadOnly);
            std::string out;
            for (const qint32 id : m_ids) {
                Recordset rs;
                rs.open(QStringLiteral("SELECT saExp FROM SezAnag WHERE saID = ?"), altra,
                        Recordset::LockType::ReadOnly, {Value(id)});
                out += rs.field(0).toBool() ? '1' : '0';
            }
            return out;
        }
        std::vector<std::string> viste;

    private:
        CheckDb &m_db;
        std::vector<qint32> m_ids;
    };
    struct Caso
    {
        int annullaDopo;
        CheckRun::Esito esito;
        std::string dopo;
    } casi[] = {{0, CheckRun::Esito::Completata, "0111"}, {2, CheckRun::Esito::Annullata, "0100"}};
    for (const Caso &c : casi) {
        CheckDb db;
        std::vector<qint32> ids;
        ids.push_back(db.dichiarazione({{"codFisc", "A"}, {"saExp", -1}})); // wrong: only its registry
        for (const char *cf : {"B", "C", "D"}) {
            ids.push_back(db.dichiarazione({{"codFisc", cf}}));
            db.sezioneSana(ids.back());
        }
        Lettore lettore(db, ids);
        lettore.annullaDopo = c.annullaDopo;
        const Esito e = esegui(db, marcatura(), &lettore);
        EXPECT_EQ(e.esito, c.esito);
        EXPECT_TRUE(lettore.errori.isEmpty());
        for (const std::string &v : lettore.viste)
            EXPECT_EQ(v, "1000"); // as before the run
        EXPECT_EQ(lettore.marcate(), c.dopo);
        EXPECT_FALSE(db.cnn().inTransaction());
    }
}

TEST(CheckRun, MarkingRunThatSelectsNothingStillClearsEveryMark)
{
    CheckDb db;
    const qint32 a = db.dichiarazione({{"saExp", -1}, {"ExpID", 2}});
    const Esito e = esegui(db, marcatura());
    EXPECT_EQ(e.esito, CheckRun::Esito::Completata);
    EXPECT_EQ(e.conteggi.elaborate, 0);
    EXPECT_FALSE(db.saExp(a));
}

TEST(CheckRun, DevelopmentTaxCodePassesOnlyAMarkingRunInDevelopmentMode)
{
    CheckDb db;
    const qint32 a = db.dichiarazione({{"codFisc", "KZXQWV00A00Z000K"}});
    struct Caso
    {
        bool marcatura, sviluppo;
        int errate;
    };
    for (const Caso &c : {Caso{true, true, 0}, Caso{true, false, 1}, Caso{false, true, 1}}) {
        SelezioneVerifica sel;
        sel.marcatura = c.marcatura;
        sel.modoSviluppo = c.sviluppo;
        const Esito e = esegui(db, sel);
        EXPECT_EQ(e.conteggi.errate, c.errate);
        EXPECT_EQ(e.findings.size(), 1u); // the finding stays in the report
        if (c.marcatura) {
            EXPECT_EQ(db.saExp(a), c.errate == 0);
        }
    }
}

TEST(CheckRun, FailingClearOfTheMarksEndsTheRunNotCompleted)
{
    CheckDb db;
    const qint32 a = db.dichiarazione({{"saExp", -1}});
    db.sezioneSana(a);
    db.cnn().execute(QStringLiteral("CREATE TRIGGER blocca BEFORE UPDATE OF saExp ON SezAnag "
                                    "BEGIN SELECT RAISE(ABORT, 'bloccato'); END"));
    Osservatore oss;
    const Esito e = esegui(db, marcatura(), &oss);
    EXPECT_EQ(e.esito, CheckRun::Esito::NonCompletata);
    EXPECT_EQ(e.conteggi.elaborate, 0);
    EXPECT_EQ(oss.errori.size(), 1);
    EXPECT_TRUE(db.saExp(a)); // as it was: nothing is marked by this run
}

TEST(CheckRun, DatabaseErrorInASectionIsReportedOnceAndNeverMarks)
{
    CheckDb db;
    const qint32 a = db.dichiarazione({{"codFisc", "A"}});
    db.sezioneSana(a);
    const qint32 b = db.dichiarazione({{"codFisc", "B"}});
    db.sezioneSana(b);
    db.cnn().execute(QStringLiteral("DROP TABLE RecModRaee"));
    Osservatore oss;
    const Esito e = esegui(db, marcatura(), &oss);
    EXPECT_EQ(e.esito, CheckRun::Esito::Completata);
    EXPECT_EQ(oss.errori.size(), 1);
    EXPECT_EQ(e.conteggi.errate, 2);
    EXPECT_FALSE(db.saExp(a));
    EXPECT_FALSE(db.saExp(b));
    EXPECT_EQ(e.findings,
              (std::vector<std::string>{std::to_string(a) + " Errore nella lettura della dichiarazione",
                                        std::to_string(b) + " Errore nella lettura della dichiarazione"}));
}

TEST(CheckRun, StoredValuesOutOfRangeNeverStopTheRun)
{
    CheckDb db;
    // values no form lets a user type, written past the data layer's own checks
    const qint32 sa = db.dichiarazione({{"REA", Value::null()}});
    const qint32 r = db.add("SezRif", {{"saID", sa}, {"rifCod", Value::null()}, {"umiProd", 9}});
    const qint32 m = db.add(
        "ModRif",
        {{"rifID", r}, {"tipoMod", valoreTipoMod(TipoModulo::MG)}, {"Privati", -40}, {"qtaMod", -5.0}});
    db.add("RecRif", {{"mrID", m}, {"Posizione", Value::null()}, {"Codice", Value::null()}});
    db.cnn().execute(QStringLiteral("UPDATE SezAnag SET Incenerimento = 7, msQta20 = 'x'"));
    db.cnn().execute(QStringLiteral("UPDATE SezRif SET qtaProd = 1e300"));
    db.cnn().execute(QStringLiteral("UPDATE RecRif SET qta = 'abc'"));
    db.add("SezRaee", {{"saID", sa}, {"srTipo", 99}, {"srRAEE", -3}});
    db.add("SezVfu", {{"saID", sa}, {"vfuTipo", 0}});
    const Esito e = esegui(db, {});
    EXPECT_EQ(e.esito, CheckRun::Esito::Completata);
    EXPECT_EQ(e.conteggi.elaborate, 1);
}

} // namespace

namespace {

// The declarations a marking run passed, as "saID:digest".
QMap<qint32, QByteArray> passate(CheckDb &db, SelezioneVerifica sel)
{
    CheckReport report(db.reportPath());
    Recordset lista;
    CheckRun run(db.cnn(), lista, report);
    run.eseguiVerifica(sel);
    QMap<qint32, QByteArray> out;
    for (const DichiarazioneVerificata &d : run.passate())
        out.insert(d.saID, d.impronta);
    return out;
}

} // namespace

// A marking run answers the declarations it passed (those it marked), each with the digest of what it
// read: the same declaration read again gives the same digest, whatever the marks of later runs; any
// change of its rows or of what hangs from them (a module's row), and its export, give another.
TEST(CheckRun, AMarkingRunAnswersWhatItPassedAsItReadIt)
{
    CheckDb db;
    const qint32 giusta = db.dichiarazione({{"codFisc", "A"}});
    const qint32 rif = db.sezioneSana(giusta);
    const qint32 avviso = conAvviso(db, "B");
    db.dichiarazione({{"codFisc", "C"}}); // wrong: not passed
    SelezioneVerifica tutte = marcatura();
    tutte.esportate = true;
    const QMap<qint32, QByteArray> prima = passate(db, tutte);
    ASSERT_EQ(prima.keys(), (QList<qint32>{giusta, avviso}));
    EXPECT_FALSE(prima[giusta].isEmpty());
    EXPECT_NE(prima[giusta], prima[avviso]);
    EXPECT_TRUE(passate(db, {}).isEmpty()); // a run from the menu marks nothing

    // another run's marks (which clear the flag of every declaration) are not a change
    db.cnn().execute(QStringLiteral("UPDATE SezAnag SET saExp = 0"));
    EXPECT_EQ(passate(db, tutte), prima);
    struct Cambio
    {
        const char *sql;
        const char *cosa;
    };
    const Cambio cambi[] = {
        {"UPDATE ModRif SET qtaMod = 100 WHERE rifID = ?", "a value written again as it was"},
        {"UPDATE ModRif SET umiMod = 2 WHERE rifID = ?", "the unit of a module"},
        {"INSERT INTO ModRif (rifID, tipoMod, qtaMod, umiMod, prvIstat) SELECT rifID, tipoMod, 200, umiMod, "
         "prvIstat FROM ModRif WHERE rifID = ?",
         "a second module of the card"},
        // the rows of a table are read in no fixed order: values exchanged between two rows, or a row
        // moved under another parent, still change the digest
        {"UPDATE ModRif SET qtaMod = CASE qtaMod WHEN 100 THEN 200 ELSE 100 END WHERE rifID = ?",
         "the quantities of the two modules exchanged"},
        {"INSERT INTO RecRif (mrID, Posizione, Codice, qta) SELECT mrID, 1, 'R5', 1 FROM ModRif WHERE rifID "
         "= ?",
         "an operation row added to each module"},
        {"UPDATE RecRif SET mrID = (SELECT MAX(mrID) FROM ModRif WHERE rifID = ?1) WHERE mrID = (SELECT "
         "MIN(mrID) FROM ModRif WHERE rifID = ?1)",
         "an operation row moved to the other module"},
        {"UPDATE SezRif SET qtaProd = 101 WHERE rifID = ?", "a quantity of the card"},
        {"UPDATE SezRif SET qtaCons = 90 WHERE rifID = ?", "another quantity of the card"},
        {"UPDATE SezRif SET qtaProd = qtaCons, qtaCons = qtaProd WHERE rifID = ?",
         "the two quantities of the card exchanged"},
        {"UPDATE SezRif SET qtaTerzi = NULL WHERE rifID = ?", "a quantity of zero emptied"},
        {"UPDATE SezRif SET rifCod = CAST(rifCod AS BLOB) WHERE rifID = ?",
         "the same code held as bytes, not as text"},
        {"UPDATE SezAnag SET ExpID = 7 WHERE saID = (SELECT saID FROM SezRif WHERE rifID = ?)",
         "the declaration exported"},
    };
    // the digest as the run computes it, of the declaration as it stands after each change
    ImprontaRighe impronta(db.cnn(), QStringLiteral("SezAnag"), {QStringLiteral("saExp")});
    EXPECT_EQ(impronta.calcola(giusta), prima[giusta]);
    QByteArray ora = prima[giusta];
    for (const Cambio &c : cambi) {
        db.cnn().execute(QString::fromLatin1(c.sql), {Value(rif)});
        const QByteArray dopo = impronta.calcola(giusta);
        if (QByteArray(c.cosa).startsWith("a value written again"))
            EXPECT_EQ(dopo, ora) << c.cosa;
        else
            EXPECT_NE(dopo, ora) << c.cosa;
        ora = dopo;
    }
    EXPECT_EQ(passate(db, tutte).value(avviso), prima[avviso]); // the other declaration as it was
}

// A row with more cells than SQLite lets a function take is digested in parts, each part standing in
// the row for its cells: a change in any part, or two cells of a row exchanged, still changes the
// digest, and the column left out still leaves it as it was.
TEST(CheckRun, TheDigestOfARowWiderThanAFunctionTakesCoversEveryCell)
{
    CheckDb db;
    const qint32 giusta = db.dichiarazione({{"codFisc", "A"}});
    db.sezioneSana(giusta);
    db.cnn().execute(QStringLiteral("UPDATE SezRif SET qtaCons = 90 WHERE saID = ?"), {Value(giusta)});
    // three cells a call: every table of the declaration is wider than that
    sqlite3_limit(db.cnn().handle(), SQLITE_LIMIT_FUNCTION_ARG, 3);
    ImprontaRighe impronta(db.cnn(), QStringLiteral("SezAnag"), {QStringLiteral("saExp")});
    struct Cambio
    {
        const char *sql;
        bool cambia;
    };
    const Cambio cambi[] = {
        {"UPDATE SezAnag SET saExp = 1 WHERE saID = ?", false},
        {"UPDATE SezAnag SET Mesi = 11 WHERE saID = ?", true},
        {"UPDATE SezRif SET qtaProd = qtaCons, qtaCons = qtaProd WHERE saID = ?", true},
        {"UPDATE ModRif SET umiMod = 2 WHERE rifID IN (SELECT rifID FROM SezRif WHERE saID = ?)", true},
    };
    QByteArray ora = impronta.calcola(giusta);
    ASSERT_FALSE(ora.isEmpty());
    for (const Cambio &c : cambi) {
        db.cnn().execute(QString::fromLatin1(c.sql), {Value(giusta)});
        const QByteArray dopo = impronta.calcola(giusta);
        EXPECT_EQ(dopo != ora, c.cambia) << c.sql;
        ora = dopo;
    }
}

// A digest taken again on the same connection while another statement of it is being read (a list
// still open in a window): its functions are not set up a second time, which SQLite refuses while a
// statement runs.
TEST(CheckRun, ADigestIsTakenWhileAnotherStatementIsBeingRead)
{
    CheckDb db;
    const qint32 prima = db.dichiarazione({{"codFisc", "A"}});
    db.dichiarazione({{"codFisc", "B"}});
    const QByteArray attesa =
        ImprontaRighe(db.cnn(), QStringLiteral("SezAnag"), {QStringLiteral("saExp")}).calcola(prima);
    RowReader lista(db.cnn(), QStringLiteral("SELECT saID FROM SezAnag ORDER BY saID"));
    ASSERT_FALSE(lista.eof());
    ImprontaRighe impronta(db.cnn(), QStringLiteral("SezAnag"), {QStringLiteral("saExp")});
    EXPECT_EQ(impronta.calcola(prima), attesa);
    lista.moveNext();
    EXPECT_FALSE(lista.eof()); // the list read on, its statement untouched
}

// A digest keeps its statement from one declaration to the next: once the connection has closed (its
// statements finalized) and opened the file again, the next digest prepares its text on the new
// connection, which fails as an error of the database, never running the statement that is gone.
TEST(CheckRun, ADigestAfterItsConnectionWasOpenedAgainDoesNotRunTheStatementOfTheOldOne)
{
    CheckDb db;
    const qint32 giusta = db.dichiarazione({{"codFisc", "A"}});
    ImprontaRighe impronta(db.cnn(), QStringLiteral("SezAnag"), {QStringLiteral("saExp")});
    const QByteArray prima = impronta.calcola(giusta);
    ASSERT_FALSE(prima.isEmpty());
    EXPECT_EQ(impronta.calcola(giusta), prima); // the kept statement, run again
    db.cnn().close();
    db.cnn().open(db.path(), Connection::Mode::ReadWrite);
    // the digest's functions belong to the connection it was made on
    EXPECT_THROW(impronta.calcola(giusta), AppError);
    EXPECT_EQ(ImprontaRighe(db.cnn(), QStringLiteral("SezAnag"), {QStringLiteral("saExp")}).calcola(giusta),
              prima);
}

// With what it passed, a marking run answers where the database stood when it read them: the export
// takes a declaration as unchanged without reading it again only while the database stands there,
// and reads it again once anything was written since, through the same connection (even a value
// written again as it was) or by another; a run during which another window wrote through the same
// connection answers no point, and every digest is compared.
TEST(CheckRun, APassedDeclarationIsTakenAsUnchangedWithoutReadingOnlyWhileNothingWasWritten)
{
    CheckDb db;
    const qint32 giusta = db.dichiarazione({{"codFisc", "A"}});
    db.sezioneSana(giusta);
    SelezioneVerifica tutte = marcatura();
    tutte.esportate = true;
    auto marca = [&](Osservatore *oss) {
        CheckReport report(db.reportPath());
        Recordset lista;
        CheckRun run(db.cnn(), lista, report, oss);
        EXPECT_EQ(run.eseguiVerifica(tutte), CheckRun::Esito::Completata);
        EXPECT_EQ(run.passate().size(), 1);
        return run.passate().value(0);
    };
    // a digest that is not the declaration's: only the point can take it as unchanged
    const QByteArray estranea("not the digest of any declaration");
    struct Scrittura
    {
        const char *cosa;
        std::function<void()> scrivi;
        bool senzaLeggere;
    };
    const Scrittura casi[] = {
        {"nothing written", [] {}, true},
        {"a column left out of the digest written through the same connection",
         [&] { db.cnn().execute(QStringLiteral("UPDATE SezAnag SET saExp = 0")); }, false},
        {"a value written again as it was",
         [&] {
             db.cnn().execute(QStringLiteral("UPDATE SezAnag SET Mesi = Mesi WHERE saID = ?"),
                              {Value(giusta)});
         },
         false},
        {"a commit of another connection",
         [&] {
             Connection altra;
             altra.open(db.cnn().path(), Connection::Mode::ReadWrite);
             altra.execute(QStringLiteral("UPDATE SezAnag SET saExp = 0"));
         },
         false},
    };
    for (const Scrittura &c : casi) {
        const DichiarazioneVerificata d = marca(nullptr);
        ASSERT_TRUE(d.punto.valido()) << c.cosa;
        c.scrivi();
        ImprontaRighe impronta(db.cnn(), QStringLiteral("SezAnag"), {QStringLiteral("saExp")});
        const ReadTransaction lettura(db.cnn());
        EXPECT_EQ(impronta.invariata(giusta, estranea, d.punto), c.senzaLeggere) << c.cosa;
        EXPECT_TRUE(impronta.invariata(giusta, d.impronta, d.punto)) << c.cosa; // read again, the same
    }

    // another window writes through the same connection while the run lets the events in
    Osservatore oss;
    oss.durante = [&] {
        db.cnn().execute(QStringLiteral("UPDATE SezAnag SET Mesi = 11 WHERE saID = ?"), {Value(giusta)});
    };
    const DichiarazioneVerificata d = marca(&oss);
    EXPECT_FALSE(d.punto.valido());
    ImprontaRighe impronta(db.cnn(), QStringLiteral("SezAnag"), {QStringLiteral("saExp")});
    const ReadTransaction lettura(db.cnn());
    EXPECT_FALSE(impronta.invariata(giusta, estranea, d.punto));
}
