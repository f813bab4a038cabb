#include "SubmissionFixture.h"

#include "AppError.h"
#include "Cp1252.h"
#include "ImportaFile.h"
#include "TestPaths.h"
#include "VerificaFile.h"

#include <QBuffer>
#include <QElapsedTimer>

#include <QFile>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <cstring>

#include <sqlite3.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

using submission::Controparte;
using submission::ImportaFile;

namespace {

// A registration call the reader made.
struct Registrata
{
    QString codFisc;
    qint32 livello;
};

// The rows of the declarations' tables as `sqlite3 .dump` shows them: each value as SQLite quotes it
// (so 5, 5.0, '5', '' and NULL all differ), the row's own key left out and the key of its parent
// replaced by the parent's row, so that two databases whose rows got other ids compare equal. Per
// table, the rows sorted, each as its own values followed by its parent's. The columns the import
// does not take by design (the exportable mark and the export that wrote the declaration) are left
// out as ids are.
std::map<std::string, std::vector<std::string>> righeGrezze(const QString &path)
{
    static const char *const tabelle[] = {"SezAnag", "SezRif",  "ModRif",    "RecRif",    "SezInt",
                                          "ModInt",  "SezVfu",  "RecVfu",    "ModVfu",    "RecModVfu",
                                          "SezImb",  "RecImb",  "ModImb",    "RecModImb", "SezRaee",
                                          "RecRaee", "ModRaee", "RecModRaee"};
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const auto righeDi = [db](const std::string &sql) {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> r;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char *t = sqlite3_column_text(st, i);
                r.emplace_back(t ? reinterpret_cast<const char *>(t) : "");
            }
            out.push_back(std::move(r));
        }
        sqlite3_finalize(st);
        return out;
    };
    std::map<std::string, std::map<std::string, std::string>> perChiave; // table -> id -> row
    std::map<std::string, std::vector<std::string>> out;
    for (const char *tabella : tabelle) {
        std::string chiave, padre, colonnaPadre;
        std::vector<std::string> colonne;
        for (const auto &c : righeDi(std::string("PRAGMA table_info(") + tabella + ")")) {
            if (c[5] != "0")
                chiave = c[1];
            else if (c[1] != "saExp" && c[1] != "ExpID")
                colonne.push_back(c[1]);
        }
        for (const auto &f : righeDi(std::string("PRAGMA foreign_key_list(") + tabella + ")")) {
            padre = f[2];
            colonnaPadre = f[3];
        }
        std::string sql = "SELECT " + chiave;
        for (const std::string &c : colonne)
            sql += ", quote(" + c + ")";
        sql += std::string(" FROM ") + tabella;
        // the unit of each quantity: a unit beside a zero quantity is not carried (the file writes "0")
        std::vector<int> quantitaDi(colonne.size(), -1);
        for (size_t i = 0; i < colonne.size(); ++i) {
            QString nome = QString::fromStdString(colonne[i]).toLower();
            if (!nome.contains(QLatin1String("umi")))
                continue;
            nome.replace(nome.indexOf(QLatin1String("umi")), 3, QLatin1String("qta"));
            for (size_t k = 0; k < colonne.size(); ++k)
                if (QString::fromStdString(colonne[k]).toLower() == nome)
                    quantitaDi[i] = int(k);
        }
        for (const auto &r : righeDi(sql)) {
            std::string riga;
            for (size_t i = 0; i < colonne.size(); ++i) {
                if (colonne[i] == colonnaPadre)
                    continue;
                std::string v = r[i + 1];
                if (quantitaDi[i] >= 0) {
                    const std::string &q = r[size_t(quantitaDi[i]) + 1];
                    if (q == "0" || q == "0.0" || q == "NULL")
                        v = "-";
                }
                // a blank registration number is read as the card's "none", 0
                if (colonne[i] == "emasNumb" && v == "NULL")
                    v = "0";
                riga += (riga.empty() ? "" : " ") + colonne[i] + "=" + v;
            }
            for (size_t i = 0; i < colonne.size(); ++i)
                if (colonne[i] == colonnaPadre)
                    riga += "  <- " + perChiave[padre][r[i + 1]];
            perChiave[tabella][r[0]] = riga;
            // a zero line of a vehicle or electrical-equipment card is a row of the card once read,
            // also one the writer wrote to open a code's modules: such rows are compared by the
            // round trip of every fixture database, not here
            if ((std::strcmp(tabella, "RecRaee") == 0 || std::strcmp(tabella, "RecVfu") == 0) &&
                riga.find(" qta=0.0 ") != std::string::npos)
                continue;
            out[tabella].push_back(riga);
        }
        std::sort(out[tabella].begin(), out[tabella].end());
    }
    sqlite3_close(db);
    return out;
}

using RigheGrezze = std::map<std::string, std::vector<std::string>>;

// The rows of `prima` that `dopo` does not have and those it has in their place, table by table,
// each row without its parents; empty when the two hold the same rows.
std::string differenze(const RigheGrezze &prima, const RigheGrezze &dopo)
{
    std::string out;
    const auto propria = [](const std::string &r) { return r.substr(0, r.find("  <- ")); };
    for (const auto &[tabella, righe] : prima) {
        const auto l = dopo.find(tabella);
        const std::vector<std::string> lette = l == dopo.end() ? std::vector<std::string>() : l->second;
        std::vector<std::string> perse, nuove;
        std::set_difference(righe.begin(), righe.end(), lette.begin(), lette.end(),
                            std::back_inserter(perse));
        std::set_difference(lette.begin(), lette.end(), righe.begin(), righe.end(),
                            std::back_inserter(nuove));
        if (perse.empty() && nuove.empty())
            continue;
        out += tabella + ": " + std::to_string(righe.size()) + " rows written, " +
               std::to_string(lette.size()) + " read";
        for (const std::string &r : perse)
            out += "\n  written: " + propria(r);
        for (const std::string &r : nuove)
            out += "\n  read:    " + propria(r);
        out += "\n";
    }
    return out;
}

} // namespace

class ImportTest : public SubmissionFixture
{
protected:
    void SetUp() override
    {
        SubmissionFixture::SetUp();
        // the database imported into: the fixture without declarations, its keys starting where
        // the exported ones did, so that the stamps written again are the same
        m_pathB = vuoto(m_b, QStringLiteral("vuoto.db"));
    }

    QString vuoto(Connection &cnn, const QString &nome)
    {
        const QString path = copyFixtureDb(m_dir, QStringLiteral("registered"), nome);
        cnn.open(path, Connection::Mode::ReadWrite);
        cnn.execute(QStringLiteral("DELETE FROM SezAnag"));
        cnn.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = 4 WHERE name = 'SezAnag'"));
        return path;
    }

    // The declarations another connection sees in the database imported into: what is committed.
    qint64 committe()
    {
        Connection altra;
        altra.open(m_pathB, Connection::Mode::ReadOnly);
        Recordset rs;
        rs.open(QStringLiteral("SELECT COUNT(*) FROM SezAnag"), altra);
        return rs.field(0).toLong();
    }

    void preparaImporta(ImportaFile &imp)
    {
        imp.setSalvaDitta([this](const Controparte &c, qint32 livello) {
            m_registrate.append({c.codFisc.toString(), livello});
        });
        imp.setComune([this](qint32 prv, qint32 com) -> std::optional<QString> {
            Recordset rs;
            rs.open(
                QStringLiteral("SELECT c.ComDesc, p.PrvSigla FROM Comuni c JOIN Province p ON c.PrvIstat = "
                               "p.PrvIstat WHERE c.PrvIstat = ? AND c.ComIstat = ?"),
                m_b, Recordset::LockType::ReadOnly, {Value(prv), Value(com)});
            if (rs.eof())
                return std::nullopt;
            return rs.field(0).toString() + QStringLiteral(" (") + rs.field(1).toString() + QLatin1Char(')');
        });
    }

    bool importa(QByteArray bytes, ImportaFile &imp)
    {
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        return imp.importa(b);
    }

    // Imports `file` twice into `cnn` (the second time every declaration is a duplicate): the duplicate
    // check runs once per declaration each time, and never as a step of a full scan.
    void controlloDoppioniSenzaScansione(Connection &cnn, const QByteArray &file)
    {
        int controlli = 0, passi = 0;
        struct Osservatore
        {
            ~Osservatore() { Connection::setStatementObserver(nullptr); }
        } fine;
        Connection::setStatementObserver([&](const QString &sql, int scansione) {
            if (sql.startsWith(QLatin1String("SELECT saID FROM SezAnag"))) {
                ++controlli;
                passi += scansione;
            }
        });
        for (int volta = 0; volta < 2; ++volta) {
            ImportaFile imp(cnn, 2014);
            ASSERT_TRUE(importa(file, imp)) << imp.errore().toStdString();
        }
        EXPECT_EQ(controlli, 6);
        EXPECT_EQ(passi, 0); // no step of a full scan
    }

    bool importa(const QByteArray &bytes)
    {
        ImportaFile imp(m_b, 2014);
        preparaImporta(imp);
        const bool ok = importa(bytes, imp);
        m_importate = imp.importate();
        m_scartate = imp.scartate();
        return ok;
    }

    // Another copy of the program importing the file into the database imported into: a child process,
    // whose reader `prepara` sets up, that ends with the number of declarations it imported (100 when
    // the import failed). This copy's connection to that database is closed first.
    pid_t altraCopiaImporta(const QByteArray &file, const std::function<void(ImportaFile &)> &prepara)
    {
        m_b.close();
        const pid_t pid = fork();
        if (pid == 0) {
            Connection b;
            b.open(m_pathB, Connection::Mode::ReadWrite);
            ImportaFile imp(b, 2014);
            prepara(imp);
            _exit(importa(file, imp) ? imp.importate() : 100);
        }
        return pid;
    }

    // The writer's fixture also holds what the file cannot carry; it is brought to what the file
    // says: the name of a private-persons module is rebuilt from its municipality, an
    // intermediation module has no postal code, quantities have three decimals and a unit of 1 or
    // 2 (landfill in tonnes), an MG module without quantities and an operation outside the D list
    // are not written, a landfill class without its quantity is not either.
    void riduciAlFile()
    {
        exec(QStringLiteral("UPDATE ModRif SET ragSoc = 'Milano (MI)' WHERE Privati = -1"));
        exec(QStringLiteral("UPDATE ModInt SET cap = NULL"));
        // no EMAS number: the card stores 0, as a new declaration has it
        exec(QStringLiteral("UPDATE SezAnag SET emasNumb = 0 WHERE saID IN (6, 7)"));
        exec(QStringLiteral("UPDATE SezRif SET qtaTerzi = 12.346, umiCons = 1 WHERE rifCod = '150101'"));
        exec(QStringLiteral("UPDATE ModRif SET umiDep = 2, disc191 = 0 WHERE tipoMod = %1 AND Privati = 11")
                 .arg(sqlTipoMod(TipoModulo::MG)));
        exec(QStringLiteral("DELETE FROM ModRif WHERE tipoMod = %1 AND Privati = 5")
                 .arg(sqlTipoMod(TipoModulo::MG)));
        exec(QStringLiteral("DELETE FROM RecRif WHERE Codice = 'D1'"));
        exec(QStringLiteral("UPDATE SezAnag SET emasNumb = NULL WHERE saID IN (6, 7)"));
        // a local unit in a municipality of the list: the verification refuses one it does not know
        exec(QStringLiteral("UPDATE SezAnag SET comIstat = 2 WHERE saID = 6"));
    }

    // The rows the queries read, each as its values joined by spaces (Null as "Null"), sorted; with
    // `conTabella` each row starts with the last word of its query, the table it reads.
    static std::string righeQuery(Connection &cnn, std::initializer_list<const char *> query, bool conTabella)
    {
        QStringList out;
        for (const char *q : query) {
            Recordset rs;
            rs.open(QString::fromLatin1(q), cnn);
            for (; !rs.eof(); rs.moveNext()) {
                QStringList r;
                if (conTabella)
                    r << QString::fromLatin1(q).section(QLatin1Char(' '), -1);
                for (int i = 0; i < rs.fieldCount(); ++i)
                    r << (rs.field(i).isNull() ? QStringLiteral("Null") : rs.field(i).toString());
                out << r.join(QLatin1Char(' '));
            }
        }
        std::sort(out.begin(), out.end());
        return out.join(QLatin1Char('\n')).toStdString();
    }

    // Every row of the declarations' tables, without their own keys and with each child under the
    // natural key of its parent; a unit beside a zero quantity is left out (it is not written).
    static QStringList righeDi(Connection &cnn)
    {
        const char *const query[] = {
            "SELECT 'SezAnag' AS t, * FROM SezAnag",
            "SELECT 'SezRif' AS t, * FROM SezRif",
            "SELECT 'ModRif' AS t, r.saID AS pSa, r.rifCod AS pCod, m.* FROM ModRif m JOIN SezRif r USING "
            "(rifID)",
            "SELECT 'RecRif' AS t, r.saID AS pSa, r.rifCod AS pCod, m.Privati AS pImpianto, m.qtaDep AS "
            "pDep, "
            "m.qta191 AS p191, x.* FROM RecRif x JOIN ModRif m USING (mrID) JOIN SezRif r USING (rifID)",
            "SELECT 'SezInt' AS t, * FROM SezInt",
            "SELECT 'ModInt' AS t, i.saID AS pSa, i.rifCod AS pCod, m.* FROM ModInt m JOIN SezInt i USING "
            "(intID)"};
        const QStringList chiavi = {QStringLiteral("rifid"), QStringLiteral("mrid"), QStringLiteral("rrid"),
                                    QStringLiteral("intid"), QStringLiteral("miid"), QStringLiteral("saexp"),
                                    QStringLiteral("expid")};
        QStringList out;
        for (const char *q : query) {
            Recordset rs;
            rs.open(QString::fromLatin1(q), cnn);
            for (; !rs.eof(); rs.moveNext()) {
                QHash<QString, QString> valori;
                for (int i = 0; i < rs.fieldCount(); ++i)
                    valori[rs.fieldName(i).toLower()] =
                        rs.field(i).isNull() ? QStringLiteral("Null") : rs.field(i).toString();
                QStringList riga;
                for (int i = 0; i < rs.fieldCount(); ++i) {
                    const QString nome = rs.fieldName(i).toLower();
                    if (chiavi.contains(nome))
                        continue;
                    QString v = valori[nome];
                    // a blank registration number is read as the card's "none", 0
                    if (nome == QLatin1String("emasnumb") && v == QLatin1String("Null"))
                        v = QStringLiteral("0");
                    const int u = nome.indexOf(QLatin1String("umi"));
                    if (u >= 0) {
                        const QString qta = nome.left(u) + QStringLiteral("qta") + nome.mid(u + 3);
                        const QString quantita = valori.value(qta, QStringLiteral("?"));
                        if (quantita == QLatin1String("0") || quantita == QLatin1String("Null"))
                            v = QStringLiteral("-");
                    }
                    riga << nome + QLatin1Char('=') + v;
                }
                out << riga.join(QLatin1Char(' '));
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // A file of declarations 5, 6 and 7 that holds every record type: declaration 5 with every
    // section, each kind of module in it, brought to what the file carries.
    QByteArray fileCompleto()
    {
        riempiCompleto();
        return esporta({5, 6, 7});
    }

    // Declaration 5 with every section and each kind of module in it, brought to what the file
    // carries.
    void riempiCompleto()
    {
        riempiDichiarazione();
        riempiRaeeVeicoli();
        codiciSezioni(m_b);
        riduciAlFile();
        // an MG module without quantities is not written
        exec(QStringLiteral("DELETE FROM ModRaee WHERE tipoMod = %1 AND qta191 = 0")
                 .arg(sqlTipoMod(TipoModulo::MG)));
        recuperoRaee();
        riempiImballaggi();
    }

    qint64 conta(const char *tabella)
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabella), m_b);
        return rs.field(0).toLong();
    }

    QString m_pathB;
    Connection m_b;
    QList<Registrata> m_registrate;
    qint32 m_importate = 0;
    qint32 m_scartate = 0;
};

TEST_F(ImportTest, RoundTripGivesTheSameRowsAndTheSameBytes)
{
    riempiDichiarazione();
    riduciAlFile();
    const QByteArray file = esporta({5, 6, 7});
    ASSERT_TRUE(importa(file));
    EXPECT_EQ(m_importate, 3);
    EXPECT_EQ(m_scartate, 0);
    EXPECT_EQ(righeDi(m_b).join(QLatin1Char('\n')).toStdString(),
              righeDi(m_cnn).join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(esporta(m_b, {5, 6, 7}), file);
}

// The records of an MG module (its disposal BD, its recovery BE) make one module also when another
// module's record comes between them: the module is the card's last of its number.
TEST_F(ImportTest, TheRecordsOfAnMgModuleSplitByAnotherRecordMakeOneModule)
{
    riempiDichiarazione();
    riduciAlFile();
    QList<QByteArray> lines = righe(esporta({5, 6, 7}));
    const auto primo = [&](const char *tipo) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const QByteArray &l) { return l.startsWith(tipo); }) -
               lines.begin();
    };
    const qsizetype bb = primo("BB"), bd = primo("BD");
    ASSERT_LT(bb, bd);
    ASSERT_TRUE(lines[bd + 1].startsWith("BE")); // the recovery of the same module
    lines.move(bb, bd);                          // a BB between the module's BD and BE
    ASSERT_TRUE(importa(lines.join("\r\n") + "\r\n"));
    EXPECT_EQ(righeDi(m_b).join(QLatin1Char('\n')).toStdString(),
              righeDi(m_cnn).join(QLatin1Char('\n')).toStdString());
}

// The declaration's materials record (MA of section RIF) is stored wherever it comes among the
// declaration's records, and as it always was when it comes twice (the later one stays) or is shorter
// than its layout (passed over); the records around it are stored as they come.
TEST_F(ImportTest, TheDeclarationsMaterialsAreStoredWhereverTheirRecordComes)
{
    riempiDichiarazione();
    riduciAlFile();
    const QList<QByteArray> scritte = righe(esporta({5}));
    exec(QStringLiteral("UPDATE SezAnag SET msQta20 = 9.5, msUmi20 = 1 WHERE saID = 5"));
    const QList<QByteArray> altre = righe(esporta({5}));
    const auto posto = [](const QList<QByteArray> &l, const char *tipo) {
        return std::find_if(l.begin(), l.end(), [&](const QByteArray &r) { return r.startsWith(tipo); }) -
               l.begin();
    };
    const qsizetype ma = posto(scritte, "MA"), ultima = scritte.size() - 1;
    ASSERT_GT(ma, posto(scritte, "BA"));
    ASSERT_LT(ma, posto(scritte, "DA"));
    ASSERT_TRUE(scritte[ultima].startsWith("DB"));
    const QByteArray altroMa = altre[posto(altre, "MA")];
    ASSERT_NE(altroMa, scritte[ma]);
    struct Caso
    {
        const char *nome;
        std::function<void(QList<QByteArray> &)> cambia;
        const char *materiali; // msQta20 and msUmi20 as stored
    };
    const Caso casi[] = {
        {"as written, after the waste cards", [](QList<QByteArray> &) {}, "7 2"},
        {"after the intermediation card", [&](QList<QByteArray> &l) { l.move(ma, ultima); }, "7 2"},
        {"right after the AB record", [&](QList<QByteArray> &l) { l.move(ma, posto(l, "AB") + 1); }, "7 2"},
        {"twice, the later after the intermediation card", [&](QList<QByteArray> &l) { l.append(altroMa); },
         "9,5 1"},
        {"twice, one after the other", [&](QList<QByteArray> &l) { l.insert(ma + 1, altroMa); }, "9,5 1"},
        {"shorter than its layout", [&](QList<QByteArray> &l) { l[ma].chop(1); }, "0 1"},
        {"of another section", [&](QList<QByteArray> &l) { l[ma].replace(";RIF;", ";XXX;"); }, "0 1"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QList<QByteArray> l = scritte;
        c.cambia(l);
        m_b.execute(QStringLiteral("DELETE FROM SezAnag"));
        ASSERT_TRUE(importa(l.join("\r\n") + "\r\n"));
        EXPECT_EQ(m_importate, 1);
        Recordset rs;
        rs.open(QStringLiteral("SELECT msQta20, msUmi20 FROM SezAnag"), m_b);
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.field(0).toString() + u' ' + rs.field(1).toString(), QLatin1String(c.materiali));
        // the rows of the cards around it, whatever its place
        EXPECT_EQ(conta("SezRif"),
                  std::count_if(l.begin(), l.end(), [](const QByteArray &r) { return r.startsWith("BA"); }));
        EXPECT_EQ(conta("ModInt"),
                  std::count_if(l.begin(), l.end(), [](const QByteArray &r) { return r.startsWith("DB"); }));
    }
}

// Control characters inside a text field (a NUL, a tab, a form feed) are dropped as the line breaks
// are: the text is stored whole, never cut at the NUL.
TEST_F(ImportTest, ControlCharactersInATextFieldAreDropped)
{
    riempiDichiarazione();
    Recordset nome;
    nome.open(QStringLiteral("SELECT ragSoc FROM SezAnag WHERE saID = 5"), m_cnn);
    const QByteArray ragSoc = nome.field(0).toString().toLatin1();
    ASSERT_GE(ragSoc.size(), 4);
    QByteArray file = esporta({5});
    const qsizetype at = file.indexOf(ragSoc + "   ");
    ASSERT_GE(at, 0);
    // the same width: the name split by a NUL, a tab and a form feed taking two of the blanks after it
    file.replace(at, ragSoc.size() + 3,
                 ragSoc.left(2) + QByteArray(1, '\0') + ragSoc.mid(2, 1) + '\t' + ragSoc.mid(3) + "\f ");
    ASSERT_TRUE(importa(file));
    EXPECT_EQ(m_importate, 1);
    Recordset rs;
    rs.open(QStringLiteral("SELECT ragSoc, length(ragSoc) FROM SezAnag WHERE ragSoc = ?"), m_b,
            Recordset::LockType::ReadOnly, {Value(QString::fromLatin1(ragSoc))});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field(0).toString(), QString::fromLatin1(ragSoc));
    EXPECT_EQ(rs.field(1).toLong(), ragSoc.size());
}

TEST_F(ImportTest, ImportingTheSameFileTwiceSkipsEveryDeclaration)
{
    riempiDichiarazione();
    const QByteArray file = esporta({5, 7});
    ASSERT_TRUE(importa(file));
    const QStringList prima = righeDi(m_b);
    ASSERT_TRUE(importa(file));
    EXPECT_EQ(m_importate, 0);
    EXPECT_EQ(m_scartate, 2);
    EXPECT_EQ(righeDi(m_b), prima);
}

TEST_F(ImportTest, ADeclarationAlreadyPresentIsSkippedWithItsRecords)
{
    riempiDichiarazione();
    // declaration 5 is present (its house number blank on both sides, a quote in its name)
    exec(QStringLiteral("UPDATE SezAnag SET ragSoc = 'L''ACQUA D''ORO' WHERE saID = 5"));
    const QByteArray conApostrofo = esporta({5, 7});
    m_b.execute(
        QStringLiteral("INSERT INTO SezAnag (saAnno, codFisc, ragSoc, prvIstat, comIstat, via) VALUES "
                       "(2014, 'RSSMRA80A01H501U', 'L''ACQUA D''ORO', 15, 146, 'VIA ROMA')"));
    ASSERT_TRUE(importa(conApostrofo));
    EXPECT_EQ(m_importate, 1);
    EXPECT_EQ(m_scartate, 1);
    EXPECT_EQ(conta("SezRif"), 0); // the waste cards were declaration 5's
    // a stored house number makes the local unit another one
    m_b.execute(QStringLiteral("UPDATE SezAnag SET civico = '1' WHERE ragSoc = 'L''ACQUA D''ORO'"));
    ASSERT_TRUE(importa(conApostrofo));
    EXPECT_EQ(m_importate, 1);
    EXPECT_EQ(conta("SezRif"), 2);
}

TEST_F(ImportTest, CancellingKeepsTheDeclarationsCompletedBefore)
{
    riempiDichiarazione();
    const QByteArray file = esporta({7, 5});
    // the second declaration starts on line 4 of the records (AA, AB of 7, then AA of 5)
    ImportaFile imp(m_b, 2014);
    preparaImporta(imp);
    imp.setAvanzamento([](qint64 righe) { return righe < 6; });
    EXPECT_FALSE(importa(file, imp));
    EXPECT_TRUE(imp.annullata());
    EXPECT_EQ(imp.importate(), 1);
    EXPECT_EQ(conta("SezAnag"), 1);
    EXPECT_EQ(conta("SezRif"), 0);
    // the declaration cut off is imported whole by a later run
    ASSERT_TRUE(importa(file));
    EXPECT_EQ(m_importate, 1);
    EXPECT_EQ(m_scartate, 1);
    EXPECT_EQ(conta("SezRif"), 2);
}

TEST_F(ImportTest, ADatabaseErrorRollsBackTheDeclarationInProgressAndStops)
{
    riempiDichiarazione();
    const QByteArray file = esporta({7, 5, 6});
    // the waste modules cannot be stored: declaration 5 fails, 7 stays, 6 is not reached
    m_b.execute(QStringLiteral("CREATE TRIGGER nessunModulo BEFORE INSERT ON ModRif BEGIN "
                               "SELECT RAISE(ABORT, 'modulo rifiutato'); END"));
    ImportaFile imp(m_b, 2014);
    preparaImporta(imp);
    EXPECT_FALSE(importa(file, imp));
    EXPECT_FALSE(imp.errore().isEmpty());
    EXPECT_TRUE(imp.errore().startsWith(QStringLiteral("Importazione interrotta alla riga n. 8")))
        << imp.errore().toStdString();
    EXPECT_EQ(imp.importate(), 1);
    EXPECT_EQ(conta("SezAnag"), 1);
    EXPECT_EQ(conta("SezRif"), 0);
    EXPECT_FALSE(m_b.inTransaction());
}

TEST_F(ImportTest, AFullDiskStopsTheRunWithTheCauseInOneSentence)
{
    riempiDichiarazione();
    const QByteArray file = esporta({7, 5, 6});
    // the database may not grow and has no free page left, and its pages are small: the disk is
    // full before the three declarations are written
    m_b.execute(QStringLiteral("PRAGMA page_size = 512"));
    m_b.execute(QStringLiteral("VACUUM"));
    Recordset pagine;
    pagine.open(QStringLiteral("PRAGMA page_count"), m_b, Recordset::LockType::ReadOnly);
    m_b.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pagine.field(0).toLong()));
    ImportaFile imp(m_b, 2014);
    preparaImporta(imp);
    EXPECT_FALSE(importa(file, imp));
    EXPECT_TRUE(imp.errore().contains(QStringLiteral("il disco è pieno. La dichiarazione in corso non è "
                                                     "stata importata.")))
        << imp.errore().toStdString();
    // the declarations completed before stay, the one in progress is gone
    EXPECT_LT(imp.importate(), 3);
    EXPECT_EQ(conta("SezAnag"), imp.importate());
    EXPECT_FALSE(m_b.inTransaction());
}

TEST_F(ImportTest, AnExportWithNothingToExportIsVerifiedAndImportsNothing)
{
    const QByteArray file = esporta({});
    QByteArray bytes = file;
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    const submission::VerificaFile::Esito e = submission::VerificaFile(2014).verifica(b);
    EXPECT_TRUE(e.accettato) << e.codice << " " << e.riga;
    EXPECT_EQ(e.dichiarazioni, 0);
    ImportaFile imp(m_b, 2014);
    EXPECT_TRUE(importa(file, imp)) << imp.errore().toStdString();
    EXPECT_EQ(imp.importate(), 0);
    EXPECT_EQ(imp.scartate(), 0);
    EXPECT_TRUE(imp.errore().isEmpty());
    EXPECT_EQ(conta("SezAnag"), 0);
}

TEST_F(ImportTest, AnMgPlantTypeOfEightOrAboveElevenIsStoredAsNone)
{
    riempiDichiarazione();
    const struct
    {
        qint32 scritto, importato;
    } casi[] = {{8, 0}, {12, 0}, {99, 0}, {7, 7}, {11, 11}};
    for (const auto &c : casi) {
        exec(conTipiModulo(
            QStringLiteral("UPDATE ModRif SET Privati = %1 WHERE tipoMod = {MG}").arg(c.scritto)));
        m_b.execute(QStringLiteral("DELETE FROM SezAnag"));
        ASSERT_TRUE(importa(esporta({5, 6, 7})));
        Recordset rs;
        rs.open(QStringLiteral("SELECT DISTINCT Privati FROM ModRif WHERE tipoMod = %1")
                    .arg(sqlTipoMod(TipoModulo::MG)),
                m_b);
        ASSERT_EQ(rs.recordCount(), 1) << c.scritto;
        EXPECT_EQ(rs.field(0).toLong(), c.importato) << c.scritto;
    }
}

TEST_F(ImportTest, DeclarationsAreCommittedInBatchesByCountAndByTime)
{
    riempiDichiarazione();
    const QByteArray file = esporta({7, 5, 6});
    struct Caso
    {
        qint32 dichiarazioni, millisecondi;
        std::vector<qint64> viste; // the committed declarations seen while the run goes
    } casi[] = {
        {2, 1000000, {0, 2}}, // after the second declaration
        {1000, 0, {0, 1, 2}}, // after each, the time being up
        {1000, 1000000, {0}}, // only at the end
    };
    for (const Caso &c : casi) {
        Connection b;
        m_pathB = vuoto(b, QStringLiteral("lotti.db"));
        ImportaFile imp(b, 2014);
        imp.setLotto(c.dichiarazioni, c.millisecondi);
        std::vector<qint64> viste;
        imp.setAvanzamento([&](qint64) {
            const qint64 n = committe();
            if (viste.empty() || viste.back() != n)
                viste.push_back(n);
            return true;
        });
        ASSERT_TRUE(importa(file, imp));
        EXPECT_EQ(viste, c.viste) << c.dichiarazioni << " " << c.millisecondi;
        EXPECT_FALSE(b.inTransaction());
        EXPECT_EQ(committe(), 3);
    }
}

// A process killed while it imports leaves the batches it committed, each declaration whole, and
// nothing of the batch in progress; a later run imports the rest.
TEST_F(ImportTest, AKilledImportLeavesWholeDeclarationsOnly)
{
    riempiDichiarazione();
    const QByteArray file = esporta({7, 5, 6});
    // the rows of the first two declarations imported alone
    Connection riferimento;
    vuoto(riferimento, QStringLiteral("riferimento.db"));
    {
        ImportaFile imp(riferimento, 2014);
        ASSERT_TRUE(importa(esporta({7, 5}), imp));
    }
    const QList<QByteArray> lines = righe(file);
    qint64 terza = 0; // the record line of the third declaration's AA
    for (int i = 1, aa = 0; i < lines.size() && terza == 0; ++i)
        if (lines[i].startsWith("AA") && ++aa == 3)
            terza = i;
    ASSERT_GT(terza, 0);
    const pid_t pid = altraCopiaImporta(file, [&](ImportaFile &imp) {
        imp.setLotto(2, 1000000);
        // killed once the third declaration has its first row in progress (the records after the
        // header count from 1; its AB is read with its AA)
        imp.setAvanzamento([&](qint64 righe) {
            if (righe > terza)
                raise(SIGKILL);
            return true;
        });
    });
    ASSERT_GE(pid, 0);
    int stato = 0;
    ASSERT_EQ(waitpid(pid, &stato, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == SIGKILL) << stato;
    EXPECT_TRUE(QFile::exists(m_pathB + QStringLiteral("-journal"))); // the batch in progress
    m_b.open(m_pathB, Connection::Mode::ReadWrite);
    EXPECT_EQ(righeDi(m_b).join(QLatin1Char('\n')).toStdString(),
              righeDi(riferimento).join(QLatin1Char('\n')).toStdString());
    ASSERT_TRUE(importa(file));
    EXPECT_EQ(m_importate, 1);
    EXPECT_EQ(m_scartate, 2);
}

// Two copies of the program import one file at the same time. One copy is held after it checked the
// first declaration ("already present?") and before it writes it, while the other imports the file.
// Each declaration is stored once: the check runs in the transaction that writes, whose lock the
// other copy waits for, and then finds the declarations there.
TEST_F(ImportTest, TwoCopiesImportingOneFileStoreEachDeclarationOnce)
{
    riempiDichiarazione();
    const QByteArray file = esporta({5, 6, 7});
    int controllata[2], avanti[2];
    ASSERT_EQ(pipe(controllata), 0);
    ASSERT_EQ(pipe(avanti), 0);
    bool tenuta = false;
    const pid_t pid = altraCopiaImporta(file, [&](ImportaFile &imp) {
        // the first call comes once the first declaration was checked and its AB read, before its rows
        imp.setAvanzamento([&](qint64) {
            char c = 'c';
            if (!tenuta && (write(controllata[1], &c, 1) != 1 || read(avanti[0], &c, 1) != 1))
                _exit(101);
            tenuta = true;
            return true;
        });
    });
    ASSERT_GE(pid, 0);
    char c = 0;
    ASSERT_EQ(read(controllata[0], &c, 1), 1);
    // the held copy goes on a moment after this one has started
    std::thread rilascio([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(write(avanti[1], "a", 1), 1);
    });
    m_b.open(m_pathB, Connection::Mode::ReadWrite);
    EXPECT_TRUE(importa(file));
    rilascio.join();
    int stato = 0;
    ASSERT_EQ(waitpid(pid, &stato, 0), pid);
    for (int fd : {controllata[0], controllata[1], avanti[0], avanti[1]})
        close(fd);
    ASSERT_TRUE(WIFEXITED(stato)) << stato;
    const int altraCopia = WEXITSTATUS(stato);
    ASSERT_LE(altraCopia, 3);
    EXPECT_EQ(m_importate + altraCopia, 3);
    EXPECT_EQ(conta("SezAnag"), 3);
}

// The records of a file of one declaration repeated `volte` times, each time under another tax code
// (so each is a declaration of its own), after the file's header.
QByteArray ripeti(const QByteArray &file, int volte)
{
    const QList<QByteArray> lines = file.split('\n');
    QByteArray out = lines.first() + '\n';
    for (int v = 0; v < volte; ++v) {
        const QByteArray codice = "RIP" + QByteArray::number(v).rightJustified(13, '0');
        for (int i = 1; i < lines.size(); ++i)
            if (!lines[i].isEmpty())
                out += QByteArray(lines[i]).replace(8, 16, codice) + '\n';
    }
    return out;
}

// Another copy of the program saves while this one imports a long file: its save waits for the
// batch in progress, about a second of work, and is not refused as locked (the import gives the
// lock up between its batches long enough for a waiting copy to take it). The import is slowed
// down, as by a slow disk, so that it lasts far longer than a save may wait.
TEST_F(ImportTest, AnotherCopysSaveDuringALongImportGetsItsTurn)
{
    riempiDichiarazione();
    const QByteArray file = ripeti(esporta({5}), 600);
    int via[2], esito[2];
    ASSERT_EQ(pipe(via), 0);
    ASSERT_EQ(pipe(esito), 0);
    m_b.close();
    const pid_t pid = fork();
    if (pid == 0) {
        // the other copy: one save, as a card saves, once the import is under way; it holds only its
        // own ends of the pipes, so an import that stops before the signal ends its wait
        close(via[1]);
        close(esito[0]);
        Connection altra;
        altra.open(m_pathB, Connection::Mode::ReadWrite);
        char c = 0;
        if (read(via[0], &c, 1) != 1)
            _exit(1);
        QElapsedTimer attesa;
        attesa.start();
        QByteArray risposta;
        try {
            Transaction t(altra);
            altra.execute(
                QStringLiteral("UPDATE Ditte SET telefono = '0212345' WHERE CodFisc = '01234567897'"));
            t.commit();
            risposta = "salvato " + QByteArray::number(attesa.elapsed());
        } catch (const AppError &e) {
            risposta = "rifiutato " + QByteArray::number(attesa.elapsed()) + " " + e.description().toUtf8();
        }
        _exit(write(esito[1], risposta.constData(), size_t(risposta.size())) > 0 ? 0 : 2);
    }
    ASSERT_GE(pid, 0);
    m_b.open(m_pathB, Connection::Mode::ReadWrite);
    ImportaFile imp(m_b, 2014); // batches as the program makes them
    bool partita = false;
    QByteArray risposta;
    imp.setAvanzamento([&](qint64 righe) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!partita && righe == 200) {
            partita = write(via[1], "v", 1) == 1;
            // the other copy begins its save while this batch is in progress
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        fd_set pronti;
        FD_ZERO(&pronti);
        FD_SET(esito[0], &pronti);
        timeval subito = {0, 0};
        if (partita && select(esito[0] + 1, &pronti, nullptr, nullptr, &subito) == 1) {
            char buf[512];
            const ssize_t n = read(esito[0], buf, sizeof buf);
            risposta = QByteArray(buf, int(qMax<ssize_t>(n, 0)));
            return false; // the answer came: the rest of the import does not matter
        }
        return true;
    });
    QElapsedTimer durata;
    durata.start();
    importa(file, imp);
    // an import that stopped before the signal closes the other copy's wait: it ends, and so does the test
    close(via[1]);
    int stato = 0;
    ASSERT_EQ(waitpid(pid, &stato, 0), pid);
    for (int fd : {via[0], esito[0], esito[1]})
        close(fd);
    ASSERT_TRUE(partita) << "the import stopped before the other copy was told to save";
    EXPECT_TRUE(risposta.startsWith("salvato"))
        << risposta.toStdString() << " after " << durata.elapsed() << " ms of import";
    EXPECT_TRUE(imp.annullata()); // the import was still going when the save was done
}

// The delivered database keeps no statistics of the tables a user fills (statistics of an empty
// table would make the planner scan it as it grows), so the duplicate check of an import finds a
// declaration through the tax code's index however many are stored.
TEST_F(ImportTest, TheDuplicateCheckUsesTheTaxCodeIndexOnTheDeliveredDatabase)
{
    riempiDichiarazione();
    const QByteArray file = esporta({5, 6, 7});
    const QString path = m_dir.filePath(QStringLiteral("consegnato.db"));
    ASSERT_TRUE(QFile::copy(testPaths::builtDb(), path));
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Connection b;
    b.open(path, Connection::Mode::ReadWrite);
    controlloDoppioniSenzaScansione(b, file);
}

// A database whose statistics were gathered while it held a few declarations (the test fixtures are
// such) would make the planner scan the declarations for the duplicate check, and an import of many
// declarations take time in the square of their number: the check uses the tax code's index all the
// same.
TEST_F(ImportTest, TheDuplicateCheckUsesTheTaxCodeIndexWhateverTheStatisticsSay)
{
    riempiDichiarazione();
    const QByteArray file = esporta({5, 6, 7});
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE tbl = 'SezAnag'"), m_b);
        ASSERT_FALSE(rs.eof()) << "the fixture's statistics describe its few declarations";
    }
    controlloDoppioniSenzaScansione(m_b, file);
}

// A batch whose commit fails (here a constraint checked only at the commit) is lost whole: the run
// stops, says so, and counts only the declarations of the batches committed before.
TEST_F(ImportTest, ABatchThatCannotBeCommittedIsReportedAndNotCounted)
{
    riempiDichiarazione();
    const QByteArray file = esporta({7, 5, 6});
    m_b.execute(QStringLiteral("CREATE TABLE Padre (id INTEGER PRIMARY KEY)"));
    m_b.execute(QStringLiteral(
        "CREATE TABLE Figlio (p INTEGER REFERENCES Padre (id) DEFERRABLE INITIALLY DEFERRED)"));
    // the second declaration of the file leaves a row without its parent
    m_b.execute(QStringLiteral("CREATE TRIGGER orfano AFTER INSERT ON SezAnag WHEN NEW.saID = 6 BEGIN "
                               "INSERT INTO Figlio VALUES (99); END"));
    ImportaFile imp(m_b, 2014);
    imp.setLotto(1, 1000000);
    EXPECT_FALSE(importa(file, imp));
    EXPECT_EQ(imp.importate(), 1);
    EXPECT_TRUE(
        imp.errore().endsWith(QString::fromUtf8("Non è stata salvata neppure la dichiarazione precedente.")))
        << imp.errore().toStdString();
    EXPECT_FALSE(m_b.inTransaction());
    EXPECT_EQ(conta("SezAnag"), 1);
    EXPECT_EQ(conta("Figlio"), 0);
}

TEST_F(ImportTest, AnAaWithoutItsAbEndsTheRunAndDropsTheDeclaration)
{
    QList<QByteArray> lines = righe(esporta({7, 5}));
    lines.removeAt(2); // the AB of declaration 7
    QByteArray bytes;
    for (const QByteArray &l : lines)
        bytes += l + "\r\n";
    ImportaFile imp(m_b, 2014);
    EXPECT_FALSE(importa(bytes, imp));
    EXPECT_EQ(imp.importate(), 0);
    EXPECT_EQ(imp.scartate(), 0);
    EXPECT_EQ(conta("SezAnag"), 0);
}

TEST_F(ImportTest, CounterpartsAreRegisteredByKind)
{
    riempiDichiarazione();
    ASSERT_TRUE(importa(esporta({5})));
    QStringList got;
    for (const Registrata &r : m_registrate)
        got << r.codFisc + QLatin1Char(':') + QString::number(r.livello);
    // the Italian RT firm and UD/UO firms with their address, the transporter with its name only;
    // foreign firms and private persons are not registered
    EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), "01234567897:1 TRSPRT:0 IT03:1 IT02:1");
}

// The counterparts of a firm's two declarations in one batch are registered once: the registry holds
// them while the batch holds the write lock. In batches of one declaration each batch registers them.
TEST_F(ImportTest, ACounterpartIsRegisteredOnceInABatch)
{
    riempiDichiarazione();
    const QByteArray una = esporta({5});
    // the same declaration again, of another local unit (another street): not a duplicate
    QByteArray file = una;
    for (const QByteArray &riga : righe(una).mid(1)) {
        QByteArray altra = riga;
        if (altra.startsWith("AA"))
            altra.replace("VIA ROMA", "VIA ROMB");
        file += altra + "\r\n";
    }
    ASSERT_NE(file.count("VIA ROMB"), 0);
    for (const auto &[lotto, attese] : {std::pair{100, "01234567897:1 TRSPRT:0 IT03:1 IT02:1"},
                                        std::pair{1, "01234567897:1 TRSPRT:0 IT03:1 IT02:1 01234567897:1 "
                                                     "TRSPRT:0 IT03:1 IT02:1"}}) {
        m_b.execute(QStringLiteral("DELETE FROM SezAnag"));
        m_registrate.clear();
        ImportaFile imp(m_b, 2014);
        preparaImporta(imp);
        imp.setLotto(lotto, 1000000);
        ASSERT_TRUE(importa(file, imp));
        EXPECT_EQ(imp.importate(), 2);
        QStringList got;
        for (const Registrata &r : m_registrate)
            got << r.codFisc + QLatin1Char(':') + QString::number(r.livello);
        EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), attese) << lotto;
    }
}

TEST_F(ImportTest, NationsAndPrivatePersonsModules)
{
    exec(QStringLiteral("INSERT INTO Nazioni (nazID, nazDesc) VALUES (826, 'REGNO UNITO DI GRAN BRETAGNA')"));
    m_b.execute(
        QStringLiteral("INSERT INTO Nazioni (nazID, nazDesc) VALUES (826, 'REGNO UNITO DI GRAN BRETAGNA')"));
    exec(QStringLiteral("INSERT INTO SezRif (saID, rifCod) VALUES (5, '150101')"));
    const qint64 rif = lastId();
    exec(conTipiModulo(
        QStringLiteral(
            "INSERT INTO ModRif (rifID, tipoMod, Privati, codFisc, ragSoc, nazID, qtaMod, umiMod) VALUES "
            "(%1, {DR}, 0, 'GB1', 'UK LTD', 826, 1, 2), (%1, {DR}, 0, 'CH1', 'SWISS AG', 756, 1, 2)")
            .arg(rif)));
    exec(conTipiModulo(
        QStringLiteral(
            "INSERT INTO ModRif (rifID, tipoMod, Privati, ragSoc, prvIstat, comIstat, qtaMod, umiMod) "
            "VALUES (%1, {RT}, -1, 'PRIVATI', 99, 999, 1, 1)")
            .arg(rif)));
    ASSERT_TRUE(importa(esporta({5})));
    Recordset rs;
    rs.open(QStringLiteral("SELECT ragSoc, nazID FROM ModRif ORDER BY mrID"), m_b);
    QStringList got;
    for (; !rs.eof(); rs.moveNext())
        got << rs.field(0).toString() + QLatin1Char(':') + rs.field(1).toString();
    // a name longer than its field arrives cut and is still found; an unknown municipality of a
    // private-persons module gives a generic name and the import goes on
    EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), "PRIVATI:0 UK LTD:826 SWISS AG:756");
}

// The packaging card goes out and comes back with its rows, its module groups and the operations of
// its DR and MG modules; two MG modules of one code stay two.
TEST_F(ImportTest, PackagingCardRoundTrip)
{
    exec(QStringLiteral(
        "INSERT INTO SezImb (saID, qtaTerzi, umiTerzi, qtaGiac, umiGiac, qtaAll, umiAll, qtaAcc, "
        "umiAcc, msQta02, msUmi02) VALUES (5, 12.5, 2, 100, 1, 2, 2, 500, 1, 3, 2)"));
    const qint64 si = lastId();
    exec(QStringLiteral(
             "INSERT INTO RecImb (siID, rifCod, Posizione, qta, Umi) VALUES (%1, '150104', 3, 2500, 1), "
             "(%1, '150101', 3, 20, 2), (%1, '150102', 2, 4, 1), (%1, '150101', 1, 10, 2)")
             .arg(si));
    exec(conTipiModulo(
        QStringLiteral(
            "INSERT INTO ModImb (siID, rifCod, tipoMod, mbFlag, codFisc, ragSoc, prvIstat, comIstat, via, "
            "civico, cap, qtaMod, umiMod) VALUES "
            "(%1, '150101', {RT}, 1, 'IT01', 'CONAI UNO', 15, 146, 'VIA PO', '1', '20100', 10, 2), "
            "(%1, '150101', {RT}, 2, 'IT02', 'ALTRO SRL', 0, 0, NULL, NULL, NULL, 1, 2), "
            "(%1, '150101', {TE}, 0, 'IT04', 'TRASPORTI SRL', 0, 0, NULL, NULL, NULL, 0, 0), "
            "(%1, '150106', {TE}, 0, 'IT05', 'VETRI SRL', 0, 0, NULL, NULL, NULL, 0, 0)")
            .arg(si)));
    exec(conTipiModulo(
        QStringLiteral(
            "INSERT INTO ModImb (siID, rifCod, tipoMod, mbFlag, codFisc, ragSoc, qtaMod, umiMod) VALUES "
            "(%1, '150101', {DR}, 1, 'IT03', 'RECUPERI SRL', 5, 2)")
            .arg(si)));
    const qint64 dr = lastId();
    exec(conTipiModulo(
        QStringLiteral(
            "INSERT INTO ModImb (siID, rifCod, tipoMod, qtaMod, umiMod, qtaDep, umiDep, discDep) VALUES "
            "(%1, '150101', {MG}, 0.5, 2, 1, 2, 7)")
            .arg(si)));
    const qint64 mg1 = lastId();
    exec(conTipiModulo(QStringLiteral("INSERT INTO ModImb (siID, rifCod, tipoMod, qta191, umi191, disc191) "
                                      "VALUES (%1, '150101', {MG}, 2, 2, 8)")
                           .arg(si)));
    const qint64 mg2 = lastId();
    exec(QStringLiteral(
             "INSERT INTO RecModImb (mbID, Posizione, Codice, qta, Umi) VALUES (%1, 1, 'R3', 3, 2), "
             "(%1, 2, 'D3', 2, 2), (%2, 2, 'D15', 1, 2), (%2, 1, 'R13', 4, 2), (%3, 3, 'D10', 1, 1)")
             .arg(dr)
             .arg(mg1)
             .arg(mg2));

    const QByteArray file = esporta({5});
    ASSERT_TRUE(importa(file));
    EXPECT_EQ(m_importate, 1);
    // a unit beside a zero quantity is not written: it is left out of the comparison
    const std::initializer_list<const char *> query = {
        "SELECT qtaTerzi, umiTerzi, qtaGiac, umiGiac, qtaAll, umiAll, qtaAcc, umiAcc, msQta02, msUmi02 "
        "FROM SezImb",
        "SELECT rifCod, Posizione, qta, Umi FROM RecImb",
        "SELECT rifCod, tipoMod, mbFlag, codFisc, ragSoc, prvIstat, comIstat, via, civico, cap, nazID, "
        "regCE, qtaMod, CASE WHEN qtaMod = 0 THEN '-' ELSE umiMod END, qtaSmalt, CASE WHEN qtaSmalt = 0 "
        "THEN '-' ELSE umiSmalt END, qtaDep, CASE WHEN qtaDep = 0 THEN '-' ELSE umiDep END, discDep, "
        "qta191, "
        "CASE WHEN qta191 = 0 THEN '-' ELSE umi191 END, disc191 FROM ModImb",
        "SELECT m.rifCod, m.tipoMod, m.qtaDep, m.qta191, x.Posizione, x.Codice, x.qta, x.Umi FROM "
        "RecModImb x "
        "JOIN ModImb m USING (mbID)"};
    EXPECT_EQ(righeQuery(m_b, query, false), righeQuery(m_cnn, query, false));
    EXPECT_EQ(esporta(m_b, {5}), file);
}

TEST_F(ImportTest, PackagingFigure150104ComesFromTheCardLine)
{
    struct Caso
    {
        const char *valori; // qtaAll, umiAll, qtaAcc, umiAcc
        const char *atteso; // qta and Umi of the produced 150104 row
    };
    const Caso casi[] = {{"2, 2, 500, 1", "2500 1"}, {"1, 2, 1, 2", "2000 1"}, {"0, 0, 3, 2", "3 2"}};
    for (const Caso &c : casi) {
        m_b.execute(QStringLiteral("DELETE FROM SezAnag"));
        exec(QStringLiteral("DELETE FROM SezImb"));
        exec(QStringLiteral("INSERT INTO SezImb (saID, qtaAll, umiAll, qtaAcc, umiAcc) VALUES (5, %1)")
                 .arg(QLatin1String(c.valori)));
        ASSERT_TRUE(importa(esporta({5})));
        Recordset rs;
        rs.open(QStringLiteral("SELECT CAST(qta AS INTEGER) || ' ' || Umi FROM RecImb WHERE rifCod = "
                               "'150104' AND Posizione = 3"),
                m_b);
        ASSERT_FALSE(rs.eof()) << c.valori;
        EXPECT_EQ(rs.field(0).toString(), QLatin1String(c.atteso)) << c.valori;
    }
}

// Electrical-equipment and vehicle cards come back with their rows and modules: the same rows (zero
// lines of layout codes add none) and, exported again, the same bytes.
TEST_F(ImportTest, ElectricalEquipmentAndVehicleCardsRoundTrip)
{
    riempiRaeeVeicoli();
    codiciSezioni(m_b);
    // brought to what the file carries: a transport module has no private-persons flag, an MG module
    // without quantities is not written, nor are the materials of a collection card
    exec(QStringLiteral("UPDATE ModVfu SET Privati = 0 WHERE tipoMod = %1").arg(sqlTipoMod(TipoModulo::TE)));
    exec(QStringLiteral("DELETE FROM ModRaee WHERE tipoMod = %1 AND qta191 = 0")
             .arg(sqlTipoMod(TipoModulo::MG)));
    exec(QStringLiteral("UPDATE SezRaee SET msQta01 = 0, msUmi01 = 0 WHERE srTipo = 2"));
    const QByteArray file = esporta({5});
    ASSERT_TRUE(importa(file));
    EXPECT_EQ(m_importate, 1);
    const std::initializer_list<const char *> query = {
        "SELECT srTipo, srRAEE, qtaGiac, qtaSmalt, qtaRecMat, qtaAppInt, msQta01, msQta03 FROM SezRaee",
        // the zero lines that open the modules of a code come back as zero rows of the card
        "SELECT rifCod, Posizione, qta, Umi FROM (SELECT * FROM RecRaee WHERE qta <> 0) RecRaee",
        "SELECT rifCod, tipoMod, codFisc, ragSoc, qtaMod, qta191, disc191 FROM ModRaee",
        "SELECT Posizione, Codice, qta, Umi FROM RecModRaee",
        "SELECT vfuTipo, qtaProprio, qtaPost80, qtaPre80, qta104, qtaGiac, msQta07 FROM SezVfu",
        "SELECT rifCod, Posizione, qta, Umi FROM (SELECT * FROM RecVfu WHERE qta <> 0) RecVfu",
        "SELECT rifCod, tipoMod, codFisc, ragSoc, qtaMod, qtaDep, discDep FROM ModVfu",
        "SELECT Posizione, Codice, qta, Umi FROM RecModVfu"};
    EXPECT_EQ(righeQuery(m_b, query, true), righeQuery(m_cnn, query, true));
    EXPECT_EQ(esporta(m_b, {5}), file);
}

// A declaration with every section: the file is accepted by the verification, imported, and exported
// again to the same bytes.
TEST_F(ImportTest, WholeDeclarationWithEverySectionIsVerifiedImportedAndWrittenAgain)
{
    const QByteArray file = fileCompleto();
    for (const char *tipo :
         {"IA", "IB", "IC", "ID", "RA", "RB", "RC", "RD", "RE", "VC", "VD", "VE", "VF", "VG", "VH"})
        EXPECT_TRUE(file.contains("\r\n" + QByteArray(tipo) + ';')) << tipo;
    QByteArray copia = file;
    QBuffer b(&copia);
    b.open(QIODevice::ReadOnly);
    submission::VerificaFile verifica(2014);
    verifica.setArchivio(m_b);
    const submission::VerificaFile::Esito esito = verifica.verifica(b);
    EXPECT_TRUE(esito.accettato) << esito.codice << " at line " << esito.riga << " "
                                 << esito.dettaglio.toStdString();
    ASSERT_TRUE(importa(file));
    EXPECT_EQ(m_importate, 3);
    const QList<QByteArray> ancora = righe(esporta(m_b, {5, 6, 7})), prima = righe(file);
    ASSERT_EQ(ancora.size(), prima.size());
    for (int i = 0; i < prima.size(); ++i)
        EXPECT_EQ(ancora[i], prima[i]) << "line " << i + 1;
}

// A declaration at the edges of what the program stores and the file carries goes out and comes
// back with every stored value the same, compared as SQLite itself shows the rows (ids aside): the
// largest quantities, in kilograms and in tonnes; names and streets at their full width with
// apostrophes and accented letters; a personal tax code of 16 characters; foreign counterparts with
// their nation and EC code; every physical state; every kind of module; a declaration that replaces
// an earlier one, with its date; and beside it declarations whose optional fields are empty.
TEST_F(ImportTest, ADeclarationAtTheEdgesComesBackWithEveryStoredValueTheSame)
{
    riempiCompleto();
    const QString nome = QStringLiteral("L'ANTICA BOTTEGA DEL CAFFÈ DI FORLÌ E DEL PERÙ D'ITALIA SNC.");
    // a typographic apostrophe and a ";", which the reader of the file never takes for a separator
    const QString via = QStringLiteral("VIA DELL’ÀNGELO CUSTODE; FORLÌ");
    const QString cognome = QStringLiteral("D'ANNUNZIO DELL'ÒRTO PERÙ");
    const QString nomeLegale = QStringLiteral("MARIA JOSÉ ÉLODIE NICOLÒS");
    const QString estera = QStringLiteral("SOCIÉTÉ D'ÉLIMINATION DES DÉCHETS DE L'ÎLE-DE-FRANCE S.A.R.L");
    const QString viaEstera = QStringLiteral("RUE DE L'ÉGLISE SAINT-ÉTIENNES");
    const QString ditta = QStringLiteral("TRASPORTI DELL'ÉCOLOGIA E DELL'AMBIENTE DI FORLÌ-CESENA SRLS");
    const QString viaDitta = QStringLiteral("VIALE DELL'UNITÀ D'ITALIA N.12");
    ASSERT_EQ(nome.size(), 60);
    ASSERT_EQ(via.size(), 30);
    ASSERT_EQ(cognome.size(), 25);
    ASSERT_EQ(nomeLegale.size(), 25);
    ASSERT_EQ(estera.size(), 60);
    ASSERT_EQ(viaEstera.size(), 30);
    ASSERT_EQ(ditta.size(), 60);
    ASSERT_EQ(viaDitta.size(), 30);
    exec(QStringLiteral(
             "UPDATE SezAnag SET codFisc = 'RSSMRA80A01H501U', ragSoc = ?, via = ?, civico = '1234/B', "
             "cap = '47121', prefTel = '05430', telefono = '0543123456', REA = 999999999, Addetti = 99999, "
             "slPrvIstat = 40, slComIstat = 12, slVia = ?, slCivico = 'SNC/12', slCap = '47121', "
             "slPrefTel = '00390', slTelefono = '3331234567', saCognome = ?, saNome = ?, "
             "saAnnulla = -1, saDataPrec = '2014-04-30 00:00:00', vfuAut208 = '2010-01-31 00:00:00', "
             "vfuAut216 = '2011-12-01 00:00:00', raeeAut208 = '2012-02-29 00:00:00', raeeAut216 = "
             "'2013-06-15 00:00:00', emasNumb = 999999999, iso14000 = '2009-09-09 00:00:00', "
             "Coincenerimento = -1, conQta = 999999999, conRifP = 1, conRifNP = 999999998, "
             "crClass2 = 6, crQta2 = 999999999, crClass3 = 8, crQta3 = 1, crClass5 = 6, crQta5 = 7 "
             "WHERE saID = 5"),
         {Value(nome), Value(via), Value(via), Value(cognome), Value(nomeLegale)});
    // a name pasted from a web page, with a non-breaking space at each end (the boxes trim blanks only)
    exec(QStringLiteral("UPDATE SezAnag SET ragSoc = ? WHERE saID = 7"),
         {Value(QStringLiteral("\u00A0VERDI\u00A0SPA\u00A0"))});
    // every physical state on a waste card and on an intermediation card
    for (const char *t : {"SezRif", "SezInt"})
        exec(QStringLiteral("UPDATE %1 SET sfSolidoP = -1, sfSolidoNP = -1, sfFangoso = -1, sfLiquido = -1, "
                            "sfAeriforme = -1, sfVischioso = -1, sfAltro = -1 WHERE rifCod IN ('150101', "
                            "'170405')")
                 .arg(QLatin1String(t)));
    // the counterparts: Italian firms at their full width, a person by a 16-character tax code, a
    // foreign firm with its nation and EC code; a transporter has a tax code and a name only
    for (const char *t : {"ModRif", "ModInt", "ModVfu", "ModImb", "ModRaee"}) {
        const QString tabella = QLatin1String(t);
        exec(QStringLiteral("UPDATE %1 SET ragSoc = ? WHERE codFisc IS NOT NULL AND nazID = 0").arg(tabella),
             {Value(ditta)});
        exec(QStringLiteral("UPDATE %1 SET via = ? WHERE codFisc IS NOT NULL AND nazID = 0 AND tipoMod <> %2")
                 .arg(tabella,
                      t == QByteArrayView("ModInt") ? QStringLiteral("0") : sqlTipoMod(TipoModulo::TE)),
             {Value(viaDitta)});
        exec(QStringLiteral("UPDATE %1 SET civico = '999/ZZ', cap = '47121' WHERE codFisc IS NOT NULL AND "
                            "nazID = 0 AND prvIstat > 0")
                 .arg(tabella));
    }
    // what the forms never store: a transporter of a vehicle card from private persons, materials on
    // a collection-centre card
    exec(QStringLiteral("UPDATE ModVfu SET Privati = 0 WHERE tipoMod = %1").arg(sqlTipoMod(TipoModulo::TE)));
    exec(QStringLiteral("UPDATE SezRaee SET msQta01 = 0, msUmi01 = 0 WHERE srTipo = 2"));
    // the record of an intermediation module has no postal code: the form's one does not come back
    exec(QStringLiteral("UPDATE ModInt SET cap = NULL"));
    exec(QStringLiteral("UPDATE ModRif SET codFisc = 'VRDGPP75L15D704Z' WHERE ragSoc = ? AND prvIstat = 0"),
         {Value(ditta)});
    exec(QStringLiteral("UPDATE ModRif SET ragSoc = ?, via = ?, civico = 'BP 12', regCE = 'GC010' WHERE "
                        "nazID = 250"),
         {Value(estera), Value(viaEstera)});
    const QString avorio =
        QStringLiteral("INSERT INTO Nazioni (nazID, nazDesc) VALUES (404, 'COSTA D''AVORIO')");
    exec(avorio);
    m_b.execute(avorio);
    // the registered office and the private persons in Forlì, which both databases know
    for (const char *luogo :
         {"INSERT INTO Province (prvIstat, prvDesc, prvSigla, prvCCIAA) VALUES (40, "
          "'Forli''-Cesena', 'FC', 40)",
          "INSERT INTO Comuni (prvIstat, comIstat, comDesc, comCap, comCCIAA) VALUES (40, "
          "12, 'Forli''', '47121', 40)"}) {
        exec(QLatin1String(luogo));
        m_b.execute(QLatin1String(luogo));
    }
    exec(
        QStringLiteral("UPDATE ModInt SET ragSoc = ?, via = ?, nazID = 404 WHERE nazID = 276"),
        {Value(QStringLiteral("SOCIÉTÉ IVOIRIENNE D'ÉLIMINATION DES DÉCHETS € ŒUVRES Ÿ")), Value(viaEstera)});
    // every quantity stored is the largest the file carries: seven integer digits and three decimals
    for (const char *t : {"SezAnag", "SezRif", "ModRif", "RecRif", "SezInt", "ModInt", "SezVfu", "RecVfu",
                          "ModVfu", "RecModVfu", "SezImb", "RecImb", "ModImb", "RecModImb", "SezRaee",
                          "RecRaee", "ModRaee", "RecModRaee"}) {
        Recordset rs;
        rs.open(QStringLiteral("SELECT name FROM pragma_table_info('%1') WHERE type LIKE 'CURRENCY%'")
                    .arg(QLatin1String(t)),
                m_cnn);
        for (; !rs.eof(); rs.moveNext())
            exec(QStringLiteral("UPDATE %1 SET %2 = 9999999.999 WHERE %2 <> 0")
                     .arg(QLatin1String(t), rs.field(0).toString()));
    }
    // more modules of the sections: a transporter of the packaging card with a personal tax code, a
    // foreign destination of a vehicle card with its nation and EC code, vehicles received from
    // private persons, the activities of RE modules and MG plant types of the waste card, with the
    // smallest quantity there is
    exec(conTipiModulo(QStringLiteral(
             "INSERT INTO ModImb (siID, rifCod, tipoMod, codFisc, ragSoc) SELECT siID, '150101', {TE}, "
             "'BNCLRA70A41F205X', ? FROM SezImb WHERE saID = 5")),
         {Value(ditta)});
    exec(conTipiModulo(QStringLiteral(
             "INSERT INTO ModVfu (vfuID, rifCod, tipoMod, codFisc, ragSoc, via, civico, nazID, regCE, "
             "qtaMod, umiMod) SELECT vfuID, '160103', {DR}, 'CHE123456789', ?, ?, '12-A', 756, 'GB040', "
             "9999999.999, 1 FROM SezVfu WHERE saID = 5 AND vfuTipo = 1")),
         {Value(estera), Value(viaEstera)});
    exec(conTipiModulo(QStringLiteral(
        "INSERT INTO ModVfu (vfuID, rifCod, tipoMod, Privati, ragSoc, prvIstat, comIstat, qtaMod, umiMod) "
        "SELECT vfuID, '160104', {RT}, -1, 'PRIVATI', 40, 12, 0.001, 1 FROM SezVfu WHERE saID = 5 AND "
        "vfuTipo = 1")));
    for (const int attivita : {4, 5, 6})
        exec(conTipiModulo(
            QStringLiteral("INSERT INTO ModRif (rifID, tipoMod, Privati, prvIstat, comIstat, qtaMod, umiMod) "
                           "SELECT rifID, {RE}, %1, 40, 12, 0.001, 1 FROM SezRif WHERE saID = 5 AND rifCod = "
                           "'150101'")
                .arg(attivita)));
    for (const int impianto : {0, 7, 10})
        exec(conTipiModulo(
            QStringLiteral("INSERT INTO ModRif (rifID, tipoMod, Privati, qtaMod, umiMod, qtaSmalt, umiSmalt) "
                           "SELECT rifID, {MG}, %1, 0.001, 1, 1, 2 FROM SezRif WHERE saID = 5 AND rifCod = "
                           "'020101'")
                .arg(impianto)));
    const QByteArray file = esporta({5, 6, 7});
    // the program's own verification accepts what the program wrote
    QByteArray copia = file;
    QBuffer b(&copia);
    b.open(QIODevice::ReadOnly);
    submission::VerificaFile verifica(2014);
    verifica.setArchivio(m_b);
    const submission::VerificaFile::Esito esito = verifica.verifica(b);
    EXPECT_TRUE(esito.accettato) << esito.codice << " at line " << esito.riga << " "
                                 << esito.dettaglio.toStdString();
    ASSERT_TRUE(importa(file));
    EXPECT_EQ(m_importate, 3);
    EXPECT_EQ(differenze(righeGrezze(m_path), righeGrezze(m_pathB)), "");
    const QList<QByteArray> ancora = righe(esporta(m_b, {5, 6, 7})), scritte = righe(file);
    ASSERT_EQ(ancora.size(), scritte.size());
    for (int i = 0; i < scritte.size(); ++i)
        EXPECT_EQ(ancora[i], scritte[i]) << "line " << i + 1;
}

// A file written by the program and then passed through another program (an editor, a mail, a
// copy between systems) is read as it was written, or refused saying what was done to it: never
// imported otherwise than written. Line ends of LF alone, of both kinds, a last line without its
// end and blank lines after the last record read the same; the accented letters of the file are
// the Latin-1 letters, so a Latin-1 copy is the same file. Blanks added at the end of a record, a
// record split into two lines, a byte-order mark, letters saved in UTF-8, line ends of CR alone, a
// doubled CR, a file saved in UTF-16, a file cut short, a blank line among the records, a line of
// blanks or of zero bytes after the last record and a line of no record type are refused, the
// message saying which.
TEST_F(ImportTest, AFilePassedThroughAnotherProgramIsReadAsWrittenOrRefusedSayingWhy)
{
    riempiDichiarazione();
    riduciAlFile();
    exec(QStringLiteral("UPDATE SezAnag SET via = 'VIA DI FORLÌ E PERÙ' WHERE saID = 7"));
    const QByteArray file = esporta({5, 6, 7});
    // the accented letters are written as Latin-1 writes them
    ASSERT_TRUE(file.contains(QStringLiteral("CAFFÈ ROSSI").toLatin1()));
    ASSERT_TRUE(file.contains(QStringLiteral("VIA DI FORLÌ E PERÙ").toLatin1()));
    ASSERT_TRUE(importa(file));
    const auto comeScritto = righeGrezze(m_pathB);

    const QList<QByteArray> righeFile = righe(file);
    const auto conFine = [&](const char *fine) { return righeFile.join(fine) + fine; };
    // the line of the first AA, the first record with an accented letter
    int aa = 0;
    while (!righeFile[aa].startsWith("AA;"))
        ++aa;
    QByteArray misto = conFine("\r\n");
    misto.replace(misto.indexOf("\r\nBB"), 2, "\n");
    struct Caso
    {
        const char *come;
        QByteArray file;
        int codice; // -1: accepted
        qint64 riga;
        const char *motivo;
    };
    QByteArray vuotaInMezzo = file, senzaTipo = file;
    vuotaInMezzo.replace(vuotaInMezzo.indexOf("\r\nAB"), 2, "\r\n\r\n");
    senzaTipo.replace(senzaTipo.indexOf("\r\nAB") + 2, 2, QByteArray("\0\x01", 2));
    QByteArray moltiSpazi = file;
    moltiSpazi.insert(moltiSpazi.indexOf("\r\n", moltiSpazi.indexOf("\r\nAA") + 2), QByteArray(5000, ' '));
    QByteArray spazi = file, bom = "\xEF\xBB\xBF" + file, utf8 = file, crDoppio = file, spezzata = file;
    spazi.insert(spazi.indexOf("\r\n", spazi.indexOf("\r\nAA") + 2), "   ");
    utf8.replace(QStringLiteral("CAFFÈ").toLatin1(), QStringLiteral("CAFFÈ").toUtf8());
    const QString testo = cp1252::decode(file);
    const QByteArray utf16 =
        "\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(testo.utf16()), testo.size() * 2);
    crDoppio.replace(crDoppio.indexOf("\r\nAB"), 2, "\r\r\n");
    spezzata.insert(spezzata.indexOf("\r\nAB") - 20, "\r\n");
    const Caso casi[] = {
        {"as written", file, -1, 0, ""},
        {"line ends LF", conFine("\n"), -1, 0, ""},
        {"both line ends", misto, -1, 0, ""},
        {"no end on the last line", file.chopped(2), -1, 0, ""},
        {"blank lines after the last record", file + "\r\n\r\n", -1, 0, ""},
        {"blanks at the end of a record", spazi, 5, aa + 1, "termina con 3 spazi in più"},
        {"thousands of blanks at the end of a record", moltiSpazi, 5, aa + 1,
         "record AA lungo oltre 4096 caratteri invece di 338: la riga termina con spazi in più"},
        {"a record split in two lines", spezzata, 5, aa + 1, "record AA lungo 318 caratteri invece di 338"},
        {"a byte-order mark", bom, 1, 1, "segno di codifica UTF-8"},
        {"letters in UTF-8", utf8, 5, aa + 1, "codifica UTF-8"},
        {"saved as UTF-16", utf16, 1, 1, "segno di codifica UTF-16 (Unicode)"},
        {"line ends CR", conFine("\r"), 1, 1, "il solo ritorno a capo (CR)"},
        {"a doubled CR", crDoppio, 5, aa + 1, "ritorno a capo (CR) in più"},
        {"the last record lost", righeFile.mid(0, righeFile.size() - 1).join("\r\n") + "\r\n", 0,
         righeFile.size() - 1,
         "il file finisce dopo 21 dei 22 record contati nell'intestazione: è incompleto"},
        {"a blank line among the records", vuotaInMezzo, 0, aa + 1,
         "la riga n. 3 è vuota: i record finiscono dopo 1 dei 22"},
        {"a line of zero bytes after the last record", file + QByteArray(8, '\0') + "\r\n", 0,
         righeFile.size() + 1, "la riga viene dopo i 22 record"},
        {"a record of no type", senzaTipo, 4, aa + 2, "\"??\" non è il tipo di un record."},
        {"a line of blanks after the last record", file + "        \r\n", 0, righeFile.size() + 1,
         "contiene solo spazi"},
    };
    int n = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.come);
        QByteArray copia = c.file;
        QBuffer b(&copia);
        b.open(QIODevice::ReadOnly);
        submission::VerificaFile verifica(2014);
        verifica.setArchivio(m_b);
        const submission::VerificaFile::Esito e = verifica.verifica(b);
        if (c.codice >= 0) {
            EXPECT_FALSE(e.accettato);
            EXPECT_EQ(e.codice, c.codice);
            EXPECT_EQ(e.riga, c.riga);
            EXPECT_TRUE(e.dettaglio.contains(QString::fromUtf8(c.motivo))) << e.dettaglio.toStdString();
            continue;
        }
        EXPECT_TRUE(e.accettato) << e.codice << " at line " << e.riga << " " << e.dettaglio.toStdString();
        Connection altra;
        const QString path = vuoto(altra, QStringLiteral("variante%1.db").arg(++n));
        ImportaFile imp(altra, 2014);
        preparaImporta(imp);
        ASSERT_TRUE(importa(c.file, imp)) << imp.errore().toStdString();
        EXPECT_EQ(imp.importate(), 3);
        altra.close();
        EXPECT_EQ(differenze(comeScritto, righeGrezze(path)), "");
    }
}

namespace {

// A value that field `f` of record `l` does not take, written at the field's width: what another
// kind of field holds, or for a text what the column it goes into does not take. Empty for a text
// that may hold any text, for the record type itself and for the header's first fields, which
// are refused as a record of another type or a file of another format.
QByteArray valoreSbagliato(const submission::RecordLayout &l, int i, Connection &cnn)
{
    using submission::FieldKind;
    const submission::FieldSpec &f = l.fields[i];
    switch (f.kind) {
    case FieldKind::Fixed:
        if (!f.fixed || !*f.fixed || (l.counter < 0 && i < 3))
            return {};
        return QByteArray(f.fixed).replace(0, 1, f.fixed[0] == 'X' ? "Y" : "X");
    case FieldKind::Number:
        return "X" + QByteArray(f.width - 1, '0');
    case FieldKind::Flag:
        return "S";
    case FieldKind::Date:
        return "2014AB01";
    case FieldKind::Quantity:
        return "000001O,000"; // a letter O for a zero
    case FieldKind::Unit:
        return "3";
    case FieldKind::Text:
        break;
    }
    if (!f.valori.isEmpty())
        return QByteArray(f.width, 'Z'); // a value outside the list of a coded field
    if (!l.tabella || f.colonna.isEmpty())
        return {};
    const FieldTypeInfo t = cnn.columnType(QLatin1String(l.tabella), QString::fromLatin1(f.colonna));
    if (t.type == FieldType::Long || t.type == FieldType::Currency || t.type == FieldType::Double ||
        t.type == FieldType::Boolean)
        return QByteArray("12A").leftJustified(f.width, ' ');
    if (t.type == FieldType::Text && t.width > 0 && t.width < f.width)
        return QByteArray(t.width + 1, 'A').leftJustified(f.width, ' ');
    return {};
}

} // namespace

// The whole layout walked field by field: a file whose field holds a value of another type than the
// field (or its column) takes is refused by the verification, naming the line, the record and the
// field, before anything is stored; the import never starts on it.
TEST_F(ImportTest, AValueOfTheWrongTypeInAnyFieldIsRefusedByTheVerificationNamingIt)
{
    const QList<QByteArray> lines = righe(fileCompleto());
    QStringList liberi;
    for (const submission::RecordLayout &l : submission::recordLayouts()) {
        int n = -1; // the first line of the type
        for (int k = 0; k < lines.size() && n < 0; ++k)
            if (lines[k].startsWith(l.type + ';'))
                n = k;
        ASSERT_GE(n, 0) << "the file has no record " << l.type.toStdString();
        for (int i = 0; i < l.fields.size(); ++i) {
            const submission::FieldSpec &f = l.fields[i];
            const QByteArray sbagliato = valoreSbagliato(l, i, m_b);
            if (sbagliato.isEmpty()) {
                liberi << QString::fromLatin1(l.type + '.' + f.name);
                continue;
            }
            ASSERT_EQ(sbagliato.size(), f.width) << l.type.toStdString() << " " << f.name;
            QList<QByteArray> copia = lines;
            copia[n].replace(f.start - 1, f.width, sbagliato);
            QByteArray bytes = copia.join("\r\n") + "\r\n";
            QBuffer b(&bytes);
            b.open(QIODevice::ReadOnly);
            submission::VerificaFile verifica(2014);
            verifica.setArchivio(m_b);
            const submission::VerificaFile::Esito e = verifica.verifica(b);
            const std::string campo =
                l.type.toStdString() + " " + f.name + " = \"" + sbagliato.toStdString() + '"';
            EXPECT_FALSE(e.accettato) << campo;
            EXPECT_EQ(e.codice, 11) << campo;
            EXPECT_EQ(e.riga, n + 1) << campo;
            EXPECT_EQ(e.record, l.type) << campo;
            EXPECT_EQ(e.campo, QByteArray(f.name)) << campo;
            EXPECT_TRUE(e.dettaglio.contains(
                QStringLiteral("%1 (caratteri %2-").arg(QLatin1String(f.name)).arg(f.start)))
                << campo << ": " << e.dettaglio.toStdString();
        }
    }
    EXPECT_EQ(conta("SezAnag"), 0); // nothing was stored
    // the fields that take any text: names, addresses, codes and the key's tax code
    for (const QString &campo : std::as_const(liberi))
        EXPECT_FALSE(campo.endsWith(QLatin1String(".emasNumb"))) << campo.toStdString();
}

// A value that the database refuses stops the import with its line, record and field: the
// verification refuses such a file, but the import does not rely on it.
TEST_F(ImportTest, AnImportErrorNamesTheRecordAndTheField)
{
    riempiDichiarazione();
    QList<QByteArray> lines = righe(esporta({7, 5}));
    const submission::RecordLayout &ab = *submission::recordLayout("AB");
    int riga = -1;
    for (int k = 0; k < lines.size(); ++k)
        if (lines[k].startsWith("AB;"))
            riga = k; // the last AB: the second declaration's
    for (const submission::FieldSpec &f : ab.fields)
        if (qstrcmp(f.name, "emasNumb") == 0)
            lines[riga].replace(f.start - 1, f.width, QByteArray("12A").leftJustified(f.width, ' '));
    ImportaFile imp(m_b, 2014);
    EXPECT_FALSE(importa(lines.join("\r\n") + "\r\n", imp));
    EXPECT_EQ(imp.errore().toStdString(),
              QStringLiteral(
                  "Importazione interrotta alla riga n. %1 (record AB, campo \"N° reg.\" (Certificazione "
                  "EMAS), emasNumb): Tipo non "
                  "corrispondente. La dichiarazione in corso non è stata importata.")
                  .arg(riga + 1)
                  .toStdString());
    EXPECT_EQ(imp.importate(), 1); // the declaration before it stays
    EXPECT_EQ(conta("SezAnag"), 1);
}
