/*
 * Checks the look-ups of provinces, municipalities, activities, firms and waste codes against a
 * database, together with the messages they show. DbFixture supplies db, modal and the scripted
 * m_boxes; a test adds the rows it needs through vekCnn, calls the look-up and compares its
 * answer, its output fields and the box. The modal object keeps the values of the last firm or
 * waste code, so the order of calls within a test matters. Firms are saved both singly and through
 * a shared block of statements, and the two results are compared row by row.
 */
#include "DbFixture.h"
#include "Helpers.h"
#include "Lookups.h"
#include "TipiModulo.h"

namespace {

class LookupsTest : public DbFixture
{};

// With compSigla null the sign is unknown: the answer is 0 and the output must stay untouched.
struct ProvinceCase
{
    const char *sign;
    qint32 answer;
    const char *compSigla;
    const char *message; // expected box text, nullptr = none
};

class CheckProvinciaTest : public DbFixture, public ::testing::WithParamInterface<ProvinceCase>
{};

TEST_P(CheckProvinciaTest, NamesTheCompetentChamber)
{
    const ProvinceCase &c = GetParam();
    if (c.message)
        m_boxes.answer(1);
    // Marks that no province uses, so that an output left alone can be told from one that was
    // filled in.
    QString sigla = QStringLiteral("??"), desc = QStringLiteral("??");
    EXPECT_EQ(checkProvincia(Value(QString::fromLatin1(c.sign)), sigla, desc), c.answer);
    if (c.compSigla)
        EXPECT_EQ(sigla, QString::fromLatin1(c.compSigla));
    else
        EXPECT_EQ(sigla, QStringLiteral("??")); // left as it was
    if (c.message) {
        ASSERT_EQ(m_boxes.count(), 1);
        EXPECT_EQ(m_boxes.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(m_boxes.last().style, 64);
    } else {
        EXPECT_EQ(m_boxes.count(), 0);
    }
    // The list recordset is shared through db, so a look-up has to close it on each path, the
    // unknown sign included.
    EXPECT_FALSE(db->listRs.isOpen());
}

// MI is its own chamber and needs no box, while OT and BT are sent to another one and say so. The
// text is compared whole: "OT" also names the exceptions, whereas "ot" finds the same chamber with
// the first sentence alone.
INSTANTIATE_TEST_SUITE_P(
    Signs, CheckProvinciaTest,
    ::testing::Values(
        ProvinceCase{"MI", 15, "MI", nullptr},
        ProvinceCase{
            "OT", 90, "SS",
            "Attenzione, la CCIAA di competenza per Olbia-Tempio è: Sassari.\r(ad eccezione di Budoni e San "
            "Teodoro per i quali la CCIAA di competenza è NUORO)."},
        ProvinceCase{
            "BT", 72, "BA",
            "Attenzione, la CCIAA di competenza per Barletta-Andria-Trani è: Bari.\r(ad eccezione di "
            "Margherita di Savoia, San Ferdinando di Puglia e Trinitapoli\rper i quali la CCIAA di "
            "competenza "
            "è FOGGIA)"},
        ProvinceCase{"ot", 90, "SS", "Attenzione, la CCIAA di competenza per Olbia-Tempio è: Sassari."},
        ProvinceCase{"XX", 0, nullptr, "Attenzione, sigla provincia digitata errata!"}));

TEST_F(LookupsTest, ConvertiComune)
{
    EXPECT_EQ(convertiComune(Value::null(), Value(5)), (QPair<qint32, qint32>(0, 0)));
    // Province 15, municipality 3 has moved to province 108 as number 1; a pair with no new place
    // comes back as it was, and a null province gives 0, 0. The extra brackets keep the commas of
    // QPair from splitting the macro's arguments.
    EXPECT_EQ(convertiComune(Value(15), Value(3)), (QPair<qint32, qint32>(108, 1)));
    EXPECT_EQ(convertiComune(Value(58), Value(91)), (QPair<qint32, qint32>(58, 91)));
}

TEST_F(LookupsTest, ExistenceOfActivityAndRegulationCodes)
{
    EXPECT_TRUE(esisteAttivita(QStringLiteral("382100")));
    // The code must match in full: the first five digits of an existing activity are not enough.
    EXPECT_FALSE(esisteAttivita(QStringLiteral("38210")));
    EXPECT_TRUE(esisteRegCE(QStringLiteral("GB040")));
    EXPECT_TRUE(esisteRegCE(QStringLiteral("gb040")));
    EXPECT_FALSE(esisteRegCE(QStringLiteral("GB041")));
    EXPECT_FALSE(db->listRs.isOpen());
}

TEST_F(LookupsTest, AuthorisationsAndMaterialsOfADeclaration)
{
    // A zero in emasNumb counts as no authorisation. The next two rows each have one reason to
    // count: a quantity, where even 0.001 is enough for materials, and a date in iso14000 with no
    // number beside it.
    db->vekCnn.execute(QStringLiteral("INSERT INTO SezAnag (saID, saAnno, emasNumb) VALUES (1, 2014, 0)"));
    db->vekCnn.execute(
        QStringLiteral("INSERT INTO SezAnag (saID, saAnno, crQta5, msQta20) VALUES (2, 2014, 1, 0.001)"));
    db->vekCnn.execute(QStringLiteral(
        "INSERT INTO SezAnag (saID, saAnno, iso14000) VALUES (3, 2014, '2014-05-01 00:00:00')"));
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM SezAnag ORDER BY saID"), db->vekCnn);
    EXPECT_FALSE(hasAutorizzazioni(rs));
    EXPECT_FALSE(hasMateriali(rs));
    rs.moveNext();
    EXPECT_TRUE(hasAutorizzazioni(rs));
    EXPECT_TRUE(hasMateriali(rs));
    rs.moveNext();
    EXPECT_TRUE(hasAutorizzazioni(rs));
}

TEST_F(LookupsTest, ComuneDaIstat)
{
    const auto milano = db->comuneDaIstat(Value(15), Value(146));
    ASSERT_TRUE(milano.has_value());
    EXPECT_EQ(*milano, (QStringList{QStringLiteral("Milano"), QStringLiteral("20100"),
                                    QStringLiteral("Milano"), QStringLiteral("MI")}));
    // A municipality without a postcode is still found, with that item empty; only an unknown pair
    // gives no value at all.
    const auto noCap = db->comuneDaIstat(Value(58), Value(116));
    ASSERT_TRUE(noCap.has_value());
    EXPECT_EQ(noCap->value(1), QString());
    EXPECT_FALSE(db->comuneDaIstat(Value(1), Value(1)).has_value());
}

TEST_F(LookupsTest, ConfermaDuplicato)
{
    db->vekCnn.execute(QStringLiteral("INSERT INTO SezAnag (saID, saAnno) VALUES (1, 2014)"));
    db->vekCnn.execute(QStringLiteral("INSERT INTO SezRif (rifID, saID, rifCod) VALUES (1, 1, '150101')"));
    // One row for each wording: no place at all (0, 0), a listed municipality with no street
    // number, and number 999, which the list lacks. They are read back by mrID, in the order they
    // are inserted here.
    db->vekCnn.execute(
        QStringLiteral("INSERT INTO ModRif (rifID, tipoMod, CodFisc, prvIstat, comIstat, Via, Civico) "
                       "VALUES (1, %1, 'X', 0, 0, NULL, NULL), (1, %1, 'Y', 15, 146, 'VIA ROMA', NULL), "
                       "(1, %1, 'Z', 15, 999, 'VIA NUOVA', '3')")
            .arg(sqlTipoMod(TipoModulo::RT)));
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM ModRif ORDER BY mrID"), db->vekCnn);
    m_boxes.answer(6);
    // The result is the reverse of the answer: 6, insert a new one, returns false, and 7 returns
    // true.
    EXPECT_FALSE(confermaDuplicato(rs));
    EXPECT_EQ(m_boxes.last().text,
              QStringLiteral(
                  "Esiste già un modulo estero con questo codice fiscale,\rvuoi inserirne uno di nuovo?"));
    EXPECT_EQ(m_boxes.last().style, 36);
    rs.moveNext();
    m_boxes.answer(7);
    EXPECT_TRUE(confermaDuplicato(rs));
    EXPECT_EQ(m_boxes.last().text,
              QStringLiteral("Esiste già un modulo con questo codice fiscale\ra Milano (MI)\rin "
                             "VIA ROMA \rvuoi inserirne uno di nuovo?"));
    rs.moveNext();
    // a municipality missing from the list still asks, with its name and sign empty
    m_boxes.answer(6);
    EXPECT_FALSE(confermaDuplicato(rs));
    EXPECT_TRUE(m_boxes.last().text.contains(QStringLiteral("\ra  ()\rin VIA NUOVA 3")));
}

TEST_F(LookupsTest, HubFirmLookUpAndSave)
{
    EXPECT_FALSE(modal->getDitta(Value::null()));
    EXPECT_FALSE(modal->getDitta(Value(QStringLiteral("NONE"))));
    EXPECT_TRUE(modal->getDitta(Value(QStringLiteral("01234567897"))));
    EXPECT_EQ(modal->ragioneSociale, Value("L'ACQUA D'ORO SRL"));
    // every look-up reads the registry: a firm changed or deleted by another writer is seen at once
    db->vekCnn.execute(QStringLiteral("UPDATE Ditte SET RagSoc = 'NUOVO NOME'"));
    EXPECT_TRUE(modal->getDitta(Value(QStringLiteral("01234567897"))));
    EXPECT_EQ(modal->ragioneSociale, Value("NUOVO NOME"));
    db->vekCnn.execute(QStringLiteral("DELETE FROM Ditte"));
    EXPECT_FALSE(modal->getDitta(Value(QStringLiteral("01234567897"))));

    modal->CodiceFiscale = Value(QStringLiteral("RSSMRA80A01H501U"));
    modal->ragioneSociale = Value(QStringLiteral("ROSSI MARIO"));
    modal->istatProvincia = Value(15);
    modal->istatComune = Value(146);
    modal->via = Value(QStringLiteral("VIA ROMA"));
    modal->prefisso = Value(QStringLiteral("02"));
    // Level 0 stores the tax code and the name and leaves the address out, which is why prvIstat
    // is 0 below although istatProvincia holds 15.
    EXPECT_EQ(modal->salvaDitta(0), Salvataggio::Salvato);
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Ditte"), db->vekCnn);
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field(QStringLiteral("prvIstat")), Value(0)); // name only
    EXPECT_TRUE(rs.field(QStringLiteral("Via")).isNull());
    modal->ragioneSociale = Value(QStringLiteral("ALTRO NOME"));
    // Salvato does not prove that a row was written: a firm already present gives the same result
    // and keeps its old name.
    EXPECT_EQ(modal->salvaDitta(2), Salvataggio::Salvato); // already there: unchanged
    rs.requery();
    EXPECT_EQ(rs.field(QStringLiteral("RagSoc")), Value("ROSSI MARIO"));
}

// The registry as stored: every column of every row, with its type.
QString righeDitte()
{
    Recordset rs;
    // SQLite's quote() writes each value as a literal, so the text '12' and the number 12 differ
    // in the result. It also turns NULL into the word NULL, without which one empty column would
    // make the whole joined string null.
    rs.open(QStringLiteral(
                "SELECT quote(CodFisc) || ' ' || quote(RagSoc) || ' ' || quote(prvIstat) || ' ' || "
                "quote(comIstat) || ' ' || quote(Via) || ' ' || quote(Civico) || ' ' || quote(CAP) || ' ' "
                "|| quote(prefTel) || ' ' || quote(telefono) FROM Ditte ORDER BY rowid"),
            db->vekCnn);
    QString righe;
    for (; !rs.eof(); rs.moveNext())
        righe += rs.field(0).toString() + u'\n';
    return righe;
}

// The save of many firms through statements kept for the run stores what salvaDitta stores, value for
// value and type for type, leaves a firm present as it is whatever the case of its tax code, and
// refuses what salvaDitta refuses with the same message.
TEST_F(LookupsTest, BulkFirmSaveStoresAsSalvaDitta)
{
    struct Caso
    {
        const char *nome;
        qint32 completa;
        const char *codFisc;
        const char *via;
        bool presente; // the registry holds the firm, its tax code in small letters
        bool rifiutato;
    };
    const char *const lunga = "VIA DI UN NOME PIU LUNGO DI TRENTA CARATTERI";
    const Caso casi[] = {
        {"name only", 0, "RSSMRA80A01H501U", "VIA ROMA", false, false},
        {"with address", 1, "RSSMRA80A01H501U", "VIA ROMA", false, false},
        {"with phone", 2, "RSSMRA80A01H501U", "VIA ROMA", false, false},
        {"blank street", 1, "RSSMRA80A01H501U", "", false, false},
        {"present", 1, "RSSMRA80A01H501U", "VIA ROMA", true, false},
        {"street too wide", 1, "RSSMRA80A01H501U", lunga, false, true},
        {"street too wide, firm present", 1, "RSSMRA80A01H501U", lunga, true, false},
        {"no tax code", 0, "", "VIA ROMA", false, true},
    };
    // Declared outside the loops, so the same statements serve all the cases, including those that
    // follow a refused save or an emptied table.
    modalClass::DitteInBlocco blocco;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QString righe[2], errori[2];
        // Pass 0 saves with salvaDitta alone and pass 1 through the block, each from the same
        // table and with the fields filled in again.
        for (int modo = 0; modo < 2; ++modo) {
            db->vekCnn.execute(QStringLiteral("DELETE FROM Ditte"));
            if (c.presente)
                db->vekCnn.execute(QStringLiteral(
                    "INSERT INTO Ditte (CodFisc, RagSoc) VALUES ('rssmra80a01h501u', 'GIA PRESENTE')"));
            // values of other types than their columns': brought to the columns' types
            modal->CodiceFiscale = Value(QString::fromLatin1(c.codFisc));
            modal->ragioneSociale = Value(QStringLiteral("ROSSI MARIO"));
            modal->istatProvincia = Value(15);
            modal->istatComune = Value(146.5);
            modal->via = Value(QString::fromLatin1(c.via));
            modal->civico = Value(12);
            modal->cap = Value(QStringLiteral("20100"));
            modal->prefisso = Value(QStringLiteral("02"));
            modal->telefono = Value(1234567);
            try {
                if (modo == 0)
                    modal->salvaDitta(c.completa);
                else
                    EXPECT_EQ(modal->salvaDitta(c.completa, blocco), Salvataggio::Salvato);
            } catch (const AppError &e) {
                // The message is kept instead of ending the test, so that both passes can be
                // compared even when they refuse.
                errori[modo] = e.description();
            }
            righe[modo] = righeDitte();
        }
        EXPECT_EQ(righe[1], righe[0]);
        EXPECT_EQ(errori[1], errori[0]);
        EXPECT_EQ(!errori[1].isEmpty(), c.rifiutato) << errori[1].toStdString();
        if (c.presente) {
            // The row keeps its small letters and its old name, and no second row appears. The
            // overlong street raises no error here, though it does for a new firm.
            EXPECT_EQ(righe[1],
                      QStringLiteral("'rssmra80a01h501u' 'GIA PRESENTE' 0 0 NULL NULL NULL NULL NULL\n"));
            EXPECT_TRUE(errori[1].isEmpty());
        }
    }
}

TEST_F(LookupsTest, HubWasteCodeCache)
{
    EXPECT_TRUE(modal->getRifiuto(Value(QStringLiteral("150110"))));
    EXPECT_TRUE(modal->Pericoloso);
    EXPECT_FALSE(modal->getRifiuto(Value(QStringLiteral("999999"))));
    // A failed look-up leaves the last code found in place, so the return value must be tested
    // before the fields are used.
    EXPECT_EQ(modal->codiceRifiuto, QStringLiteral("150110"));
    EXPECT_TRUE(modal->getRifiuto(Value(QStringLiteral("150101"))));
    EXPECT_FALSE(modal->Pericoloso);
}

TEST_F(LookupsTest, ShowModuliNeedsTwoModules)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Ditte"), db->vekCnn);
    m_boxes.answer(1);
    // The refusal shows its own box and returns false, so a caller has nothing more to say.
    EXPECT_FALSE(modal->showModuli(QStringLiteral("Lista dei moduli RT"), rs, Value(true)));
    EXPECT_EQ(m_boxes.last().text, QStringLiteral("Lista non disponibile."));
    EXPECT_EQ(m_boxes.last().style, 64);
}

} // namespace
