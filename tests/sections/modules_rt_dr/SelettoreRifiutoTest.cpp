/*
 * Checks the waste-code list of a section module at two levels. First the pure merge: codes on the
 * card are joined with codes that have modules, and the resulting items are compared with expected
 * code and picture pairs. Then the selector runs inside a stub module form, over a copied
 * database. The fixture starts the application and its helper sets the global card id and type
 * before building the form and filling the list, so database changes a test needs come before that
 * helper. The stub records the codes loaded and the area states, and the tests compare these
 * records after each selection, tick or refusal.
 */
#include "SelettoreRifiuto.h"

#include "AppHarness.h"
#include "Globals.h"
#include "ModuloSezione.h"
#include "SchedeSezione.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Riga = SelettoreRifiuto::Riga;

// --- the merge of the card's codes with the codes that have modules ---

struct CasoUnione
{
    // Becomes the suffix of the generated test's name, so it must be unique and hold just letters,
    // digits or underscores.
    const char *nome;
    QVector<Riga> codici, moduli;
    // One flag per entry of `moduli`, in the same order. The flag matters for codes that are also
    // on the card: true gives picture 20, false gives 21.
    QVector<bool> verdi;
    QStringList atteso; // "code:picture"
};

class Unione : public ::testing::TestWithParam<CasoUnione>
{};

TEST_P(Unione, ListsEachCodeOnceInCodeOrder)
{
    const CasoUnione &c = GetParam();
    QStringList voci;
    for (const VoceRifiuto &v : SelettoreRifiuto::unisci(c.codici, c.moduli, c.verdi)) {
        // The key is checked here because `atteso` carries code and picture alone; the other tests
        // look items up by this "K" form.
        EXPECT_EQ(v.chiave, QStringLiteral("K") + v.testo);
        voci << QStringLiteral("%1:%2").arg(v.testo).arg(v.immagine);
    }
    EXPECT_EQ(voci, c.atteso);
}

// Picture 0 marks a code without modules. A code with modules but absent from the card gets 21
// even when its flag is true: in orphanInCodeOrder, 160106 is inserted between 160104 and 160214
// as 21. A code listed twice on the card, as 160104 in the last case, yields one item.
INSTANTIATE_TEST_SUITE_P(
    Selettore, Unione,
    ::testing::Values(
        CasoUnione{"empty", {}, {}, {}, {}},
        CasoUnione{"cardOnly", {{"160104", "a"}, {"160106", "b"}}, {}, {}, {"160104:0", "160106:0"}},
        CasoUnione{"modulesOnly", {}, {{"160104", "a"}}, {true}, {"160104:21"}},
        CasoUnione{"greenAndRed",
                   {{"160104", "a"}, {"160106", "b"}},
                   {{"160104", "a"}, {"160106", "b"}},
                   {true, false},
                   {"160104:20", "160106:21"}},
        CasoUnione{"orphanInCodeOrder",
                   {{"160104", "a"}, {"160214", "c"}},
                   {{"160106", "b"}},
                   {true},
                   {"160104:0", "160106:21", "160214:0"}},
        CasoUnione{"orphanAtTheEnd", {{"160104", "a"}}, {{"200123", "z"}}, {true}, {"160104:0", "200123:21"}},
        CasoUnione{"layoutGivesTwoDescriptions",
                   {{"160104", "a"}, {"160104", "other"}, {"160106", "b"}},
                   {{"160104", "a"}},
                   {true},
                   {"160104:20", "160106:0"}}),
    [](const ::testing::TestParamInfo<CasoUnione> &caso) { return std::string(caso.param.nome); });

// When card and module rows describe the same code differently, the card's text wins; the table
// above cannot show this because it compares no descriptions.
TEST(Selettore, KeepsTheCardDescriptionOfACodeInBoth)
{
    const auto voci = SelettoreRifiuto::unisci({{"160104", "layout"}}, {{"160104", "catalogue"}}, {true});
    ASSERT_EQ(voci.size(), 1);
    EXPECT_EQ(voci.at(0).descrizione, QStringLiteral("layout"));
}

// --- the selector on a module form ---

// A module form reduced to the selector: records the codes loaded and the area's state.
class ModuloProva : public ModuloSezione
{
public:
    ModuloProva(Sezione sezione, TipoModulo tipoMod)
        : ModuloSezione(sezione, tipoMod, QStringLiteral("Prova"), QStringLiteral("Prova"), 12000, 6000,
                        nullptr)
    {
        bandaCodice(480, 495, true);
        slxButton *s, *n, *e, *c;
        // The four buttons handed back are dropped, since the tests reach the ones they need
        // through the form's own accessors.
        costruisciPiede(&s, &n, &e, &c);
    }
    void caricaModulo(bool) override {}
    void nuovoModulo() override {}
    void nuovoDaCapo() override {}
    bool controllaModulo() override { return true; }
    Salvataggio salvaModulo() override
    {
        salvato = true;
        return Salvataggio::Salvato;
    }
    using ModuloForm::setModificato;

    QStringList caricati;
    QList<bool> aree;
    bool salvato = false;

protected:
    bool apri() override { return true; }
    // Keeps one entry per load, repeats included, so a growing list reveals a reload of the same
    // code.
    void cambioCodice(const VoceRifiuto &voce) override { caricati << voce.testo; }
    void abilitaArea(bool abilitata) override
    {
        // The base runs first so the area really changes state; an empty `aree` then means that no
        // switch was requested.
        ModuloSezione::abilitaArea(abilitata);
        aree << abilitata;
    }
};

class SelettoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_app.linkDatabases(m_app.copyDb(QStringLiteral("vfu")));
        // The insert below goes through `db`, so the application must have started on the linked
        // copy first.
        ASSERT_TRUE(m_app.start());
        // the catalogue descriptions of the card's codes (the fixture's catalogue lacks them)
        ASSERT_TRUE(
            db->Execute(QStringLiteral("INSERT INTO Rifiuti (RifCod, RifDesc) VALUES ('160104', 'veicoli "
                                       "fuori uso'), ('160106', 'veicoli bonificati')")));
    }
    std::unique_ptr<ModuloProva> modulo(Sezione s, TipoModulo tipoMod, qint32 scheda, qint32 codType)
    {
        // The card globals are set before the form exists and its list is built. Filling the list
        // also loads the first code, so on a card with codes `caricati` already holds one entry
        // when a test starts.
        idScheda = scheda;
        codTypeScheda = codType;
        auto m = std::make_unique<ModuloProva>(s, tipoMod);
        m->selettore()->ricostruisci();
        return m;
    }
    static QStringList voci(const SelettoreRifiuto *s) { return vociSelettore(s); }

    AppHarness m_app;
};

TEST_F(SelettoreTest, ListsTheCardCodesWithTheirModulesAndLoadsTheFirst)
{
    // card 1 holds 160104 and 160106; 160104 has a received module (kind 1)
    auto m = modulo(Sezione::Veic, TipoModulo::RT, 1, 4);
    SelettoreRifiuto *s = m->selettore();
    EXPECT_EQ(voci(s), (QStringList{"160104:20", "160106:0"}));
    EXPECT_EQ(m->caricati, QStringList{"160104"});
    EXPECT_EQ(m->chiaveRifiuto(), QStringLiteral("K160104"));
    EXPECT_EQ(s->cmbRif()->currentIndex(), 0);
    EXPECT_FALSE(s->descrizione()->Value().toString().isEmpty());
    EXPECT_TRUE(m->aree.isEmpty()); // the area was usable and stays so

    // ticking lists the card layout's codes, without its sub-rows; the code loaded stays chosen
    s->cmbRif()->setCurrentIndex(1);
    // Setting the index from code does not emit QComboBox's activated signal, so the switch is
    // requested explicitly.
    s->cambia();
    EXPECT_EQ(m->caricati.constLast(), QStringLiteral("160106"));
    s->chkAll()->setChecked(true);
    EXPECT_EQ(m->chiaveRifiuto(), QStringLiteral("K160106"));
    EXPECT_EQ(s->voceCorrente()->testo, QStringLiteral("160106"));
    // Sub-rows of the layout carry a lone double quote in place of a code, and none may appear as
    // an item.
    for (int i = 0; i < s->conteggio(); ++i)
        EXPECT_NE(s->voce(i).testo, QStringLiteral("\""));
}

TEST_F(SelettoreTest, ChoosingTheSameCodeDoesNothingAndARefusalKeepsTheCode)
{
    auto m = modulo(Sezione::Veic, TipoModulo::RT, 1, 4);
    SelettoreRifiuto *s = m->selettore();
    // The index still points at the loaded code, so nothing is loaded and the count stays at 1.
    s->cambia();
    EXPECT_EQ(m->caricati.size(), 1);

    // Marking the form as modified is what brings up the save question; the answer is queued
    // before the action that asks it.
    m->setModificato();
    m_app.boxes.answer(2); // Cancel
    s->cmbRif()->setCurrentIndex(1);
    s->cambia();
    // After Cancel the index returns from 1 to 0, while Save stays enabled because the edits are
    // still pending.
    EXPECT_EQ(s->cmbRif()->currentIndex(), 0);
    EXPECT_EQ(m->chiaveRifiuto(), QStringLiteral("K160104"));
    EXPECT_EQ(m->caricati.size(), 1);
    EXPECT_TRUE(m->pulsanteSalva()->isEnabled());
}

TEST_F(SelettoreTest, RefusedBoxIsPutBackAndTheNextClickWorks)
{
    auto m = modulo(Sezione::Veic, TipoModulo::RT, 1, 4);
    SelettoreRifiuto *s = m->selettore();
    m->setModificato();
    m_app.boxes.answer(2); // Cancel
    s->chkAll()->setChecked(true);
    EXPECT_FALSE(s->chkAll()->isChecked());
    EXPECT_EQ(m->caricati.size(), 1);
    // Unticking the box after the refusal must not ask a second time, hence one question so far.
    // The form is still modified, so the next tick asks again and the total becomes 2.
    EXPECT_EQ(m_app.boxes.count(), 1);

    m_app.boxes.answer(7); // No: the list is rebuilt and the code loaded again, asked once
    s->chkAll()->setChecked(true);
    EXPECT_TRUE(s->chkAll()->isChecked());
    EXPECT_EQ(m->caricati, (QStringList{"160104", "160104"}));
    EXPECT_EQ(m_app.boxes.count(), 2);
}

TEST_F(SelettoreTest, ACardWithoutCodesShowsTheEmptyStateUntilTheBoxIsTicked)
{
    // card 3 has no waste rows and no modules
    auto m = modulo(Sezione::Veic, TipoModulo::DR, 3, 5);
    SelettoreRifiuto *s = m->selettore();
    EXPECT_EQ(s->conteggio(), 0);
    EXPECT_EQ(s->descrizione()->Value().toString(), QStringLiteral("Nessun rifiuto trovato."));
    EXPECT_FALSE(s->cmbRif()->isEnabled());
    EXPECT_FALSE(m->pulsanteNuovo()->isEnabled());
    EXPECT_FALSE(m->pulsanteElimina()->isEnabled());
    EXPECT_EQ(m->aree, QList<bool>{false});
    EXPECT_TRUE(m->caricati.isEmpty());

    s->chkAll()->setChecked(true);
    EXPECT_TRUE(s->cmbRif()->isEnabled());
    // Each change of the box adds one state: disabled when first built empty, enabled once the
    // layout's codes are listed, disabled again when unticked.
    EXPECT_EQ(m->aree, (QList<bool>{false, true}));
    ASSERT_EQ(m->caricati.size(), 1);

    s->chkAll()->setChecked(false);
    EXPECT_EQ(m->aree, (QList<bool>{false, true, false}));
    EXPECT_EQ(s->descrizione()->Value().toString(), QStringLiteral("Nessun rifiuto trovato."));
}

TEST_F(SelettoreTest, GreenDotFollowsEachSectionsRuleForAZeroTotal)
{
    // a delivered module of 160106 on card 1, whose quantities there add up to 0
    ASSERT_TRUE(db->Execute(QStringLiteral("UPDATE RecVfu SET qta = 0 WHERE rifCod = '160106'")));
    ASSERT_TRUE(
        db->Execute(QStringLiteral("INSERT INTO ModVfu (vfuID, tipoMod, rifCod) VALUES (1, %1, '160106')")
                        .arg(sqlTipoMod(TipoModulo::DR))));
    auto m = modulo(Sezione::Veic, TipoModulo::DR, 1, 4);
    // A total of 0 still earns picture 20 for a delivered vehicle module. 160104 shows 0 here,
    // though it has a received module, because the form's kind is DR.
    EXPECT_EQ(voci(m->selettore()), (QStringList{"160104:0", "160106:20"}));
}

TEST_F(SelettoreTest, NothingCanBeTypedAndEnterMovesOn)
{
    auto m = modulo(Sezione::Veic, TipoModulo::RT, 1, 4);
    m->show();
    SelettoreRifiuto *s = m->selettore();
    s->cmbRif()->setFocus();
    // A plain combo box searches its items by typed prefix, so "1" could otherwise jump to 160106;
    // index and load count must both stay put.
    QTest::keyClicks(s->cmbRif(), QStringLiteral("16z9"));
    QApplication::processEvents();
    EXPECT_EQ(s->cmbRif()->currentIndex(), 0);
    EXPECT_EQ(m->caricati.size(), 1);
    QTest::keyClick(s->cmbRif(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(s->cmbRif()->hasFocus());
}

TEST_F(SelettoreTest, PictureOfAnItemCanBeSetAndCleared)
{
    auto m = modulo(Sezione::Veic, TipoModulo::RT, 1, 4);
    SelettoreRifiuto *s = m->selettore();
    // Items are found by key, not position. 160106 goes from 0 to 21, then 160104 from 20 to 0,
    // which clears its picture.
    s->impostaImmagine(QStringLiteral("K160106"), 21);
    EXPECT_EQ(s->voce(1).immagine, 21);
    s->impostaImmagine(QStringLiteral("K160104"), 0);
    EXPECT_EQ(s->voce(0).immagine, 0);
}

} // namespace
