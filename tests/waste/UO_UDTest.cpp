// Modules UO and UD of card INT: the mode from the card's button (texts and rows), the unit in Italy
// or abroad and its switch, the counterpart chain (known firm, new firm registered, abroad), the
// save checks, the compact layout and the save prompt on leaving a changed module.
#include "CardTestSupport.h"
#include "WasteHarness.h"

#include "CodFisc.h"
#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "SK_INT.h"
#include "UO_UD.h"
#include "WindowSwitching.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "hNav.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxLabel.h"
#include "slxText.h"
#include "tbButton.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

namespace {

// Card 7 of declaration 10 holds two UO modules (1 in Milano, 2 in France) and one UD module (3);
// card 8 holds none.
class UO_UDTest : public WasteTest
{
protected:
    // The card `intID` with its module form open by the button of `codice` (11 UO, 12 UD).
    UO_UD *apri(qint32 intID, qint32 codice)
    {
        // The ids passed at start choose declaration 10 and the card to show.
        SK_INT *c = apriInt("Sa1ID=10\r\nIntID=" + QByteArray::number(intID) + "\r\n",
                            QStringLiteral("wastemodules"));
        if (!c)
            return nullptr;
        // Button 7 opens UD; any other code falls to button 6, which opens UO.
        c->slb(codice == 12 ? 7 : 6)->Click();
        flushEvents();
        // The module is the form loaded last. If another form is on top the cast gives null, which
        // the callers stop on with ASSERT_TRUE.
        return dynamic_cast<UO_UD *>(FormBase::loadedForms().last());
    }
    // Reads one column of a stored module straight from ModInt, so that checks do not depend on
    // what the form displays.
    static Value modulo(qint32 id, const char *column)
    {
        return campo(QStringLiteral("ModInt"), QStringLiteral("miID"), id, QString::fromLatin1(column));
    }
    static int moduli(qint32 intID)
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM ModInt WHERE intID = %1").arg(intID));
    }
    static QString caption(UO_UD *m) { return m->nav()->slNav()->Caption(); }
    // The country box has no accessor for its editor here, so the line edit is found among its
    // children.
    static bool nazione(UO_UD *m, const QString &nome)
    {
        return scegli(m->cmbNaz(), m->cmbNaz()->findChild<QLineEdit *>(), nome);
    }
};

// What one mode must show: the button code, the texts, and the id and side of the module displayed
// on opening. Texts are UTF-8 literals because some contain accented letters, so they are read
// with fromUtf8.
struct Modo
{
    qint32 codice;
    TipoModuloInt tipoMod;
    const char *caption, *titolo, *etichetta, *controparte, *sede, *estero, *lista;
    const char *barra;
    qint32 ultimo;
    bool suEstero;
};

// GoogleTest finds this by argument type and prints the caption in place of the raw bytes of the
// struct. It has to stay in the same namespace as Modo.
void PrintTo(const Modo &m, std::ostream *os)
{
    *os << m.caption;
}

class UO_UDModo : public UO_UDTest, public ::testing::WithParamInterface<Modo>
{};

TEST_P(UO_UDModo, ShowsTheTextsAndTheRowsOfItsMode)
{
    const Modo &k = GetParam();
    UO_UD *m = apri(7, k.codice);
    ASSERT_TRUE(m);
    EXPECT_EQ(moduloAperto, k.codice);
    EXPECT_EQ(m->tipoMod(), k.tipoMod);
    EXPECT_EQ(m->windowTitle(), QString::fromUtf8(k.caption));
    EXPECT_EQ(m->sll(0)->Caption(), QString::fromUtf8(k.titolo));
    EXPECT_EQ(m->labMod()->Caption(), QString::fromUtf8(k.etichetta));
    EXPECT_EQ(m->sll(1)->Caption(), QString::fromUtf8(k.controparte));
    EXPECT_EQ(m->sll(2)->Caption(), QString::fromUtf8(k.sede));
    EXPECT_EQ(m->sll(3)->Caption(), QString::fromUtf8(k.estero));
    EXPECT_EQ(m->titoloLista(), QString::fromUtf8(k.lista));
    EXPECT_EQ(caption(m), QString::fromUtf8(k.barra));
    // The form opens on the last module of its mode: id 2 of the two UO modules, id 3 as the only
    // UD one.
    EXPECT_EQ(m->idModulo, k.ultimo);
    EXPECT_EQ(m->estero(), k.suEstero);
    EXPECT_FALSE(m->slt(5)->Enabled()); // the CAP is never typed
    shot(QStringLiteral("modulo-%1")
             .arg(k.tipoMod == TipoModuloInt::UO ? QStringLiteral("uo") : QStringLiteral("ud")));
    // Navigation button 0 goes to the first module. UO moves from 2 to 1, while UD is already on
    // its only module and stays on 3.
    m->nav()->tbn(0)->Click();
    EXPECT_EQ(m->idModulo, k.tipoMod == TipoModuloInt::UO ? 1 : 3);
    EXPECT_FALSE(m->estero());
    EXPECT_EQ(m->slt(5)->Text(),
              k.tipoMod == TipoModuloInt::UO ? QStringLiteral("20121") : QStringLiteral("20100"));
    shot(QStringLiteral("modulo-%1-italia")
             .arg(k.tipoMod == TipoModuloInt::UO ? QStringLiteral("uo") : QStringLiteral("ud")));
    apriFinestra(100);
}

// The two rows differ in side as well as in text: UO opens on the unit in France, UD on one in
// Italy.
INSTANTIATE_TEST_SUITE_P(Modes, UO_UDModo,
                         ::testing::Values(Modo{11, TipoModuloInt::UO, "Modulo UO",
                                                "Modulo UO - Elenco Unità Locali di origine del rifiuto",
                                                "Origine del rifiuto:", "Unità locale di origine",
                                                "Indirizzo (se di origine nazionale)",
                                                "Paese estero (se di origine non nazionale)",
                                                "Lista dei moduli UO", "Modulo 2 di 2", 2, true},
                                           Modo{12, TipoModuloInt::UD, "Modulo UD",
                                                "Modulo UD - Elenco unità locali di destinazione del rifiuto",
                                                "Destinazione del rifiuto:", "Unità locale di destinazione",
                                                "Indirizzo (se di destinazione nazionale)",
                                                "Paese estero (se di destinazione non nazionale)",
                                                "Lista dei moduli UD", "Modulo 1 di 1", 3, false}));

TEST_F(UO_UDTest, ACardWithoutModulesOfTheModeOpensOnANewOne)
{
    UO_UD *m = apri(8, 12);
    ASSERT_TRUE(m);
    EXPECT_EQ(caption(m), QStringLiteral("Nuovo modulo"));
    // A new module starts as a unit in Italy.
    EXPECT_TRUE(m->opt(0)->isChecked());
    EXPECT_EQ(m->kgt()->Value(), 1);
    for (slxButton *b : {m->pulsanteSalva(), m->pulsanteNuovo(), m->pulsanteElimina()})
        EXPECT_FALSE(b->Enabled());
    apriFinestra(100);
}

// A firm of the registry prefills the unit; a new Italian firm is registered at the first save; a
// unit abroad is neither prefilled nor registered and keeps no address.
TEST_F(UO_UDTest, TheCounterpartChain)
{
    // Card 8 has no modules, so the form opens on a new one and the code can be typed at once.
    UO_UD *m = apri(8, 11);
    ASSERT_TRUE(m);
    // Leaving the code field looks the firm up in the registry and fills in name, street, CAP,
    // municipality and province.
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_TRUE(m->dittaInRubrica);
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("L'ACQUA D'ORO SRL"));
    EXPECT_EQ(m->slt(3)->Text(), QStringLiteral("VIA DANTE"));
    EXPECT_EQ(m->slt(5)->Text(), QStringLiteral("20121"));
    // The value joins the province and municipality codes as province * 1000 + municipality:
    // Milano is 15 and 146, hence 15146.
    EXPECT_EQ(m->cmbCom()->Value().toLong(), 15146);
    EXPECT_EQ(m->slt(2)->Text(), QStringLiteral("MI"));
    EXPECT_TRUE(digita(m->slt(6), QStringLiteral("3")));
    // Baseline for the whole test: the first save must leave it as it is, the second must add one,
    // the third nothing.
    const int ditte = conta(QStringLiteral("SELECT COUNT(*) FROM Ditte"));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(modulo(m->idModulo, "intID").toLong(), 8);
    EXPECT_EQ(modulo(m->idModulo, "tipoMod").toLong(), valoreTipoMod(TipoModuloInt::UO));
    EXPECT_EQ(modulo(m->idModulo, "CAP").toString(), QStringLiteral("20121"));
    // The firm came from the registry, so saving the unit does not add it again.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte")), ditte);

    // a new Italian firm: the CAP comes from the municipality, the firm goes to the registry
    m->pulsanteNuovo()->Click();
    const QString base = QStringLiteral("0765432109");
    const QString cf = base + codFiscCheckChar(base);
    EXPECT_TRUE(digita(m->slt(0), cf));
    EXPECT_FALSE(m->dittaInRubrica);
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("BROKER NORD SRL")));
    // Choosing the municipality also fills in the CAP, which cannot be typed.
    EXPECT_TRUE(scegli(m->cmbCom(), m->cmbCom()->innerList()->lineEdit(), QStringLiteral("Foggia")));
    EXPECT_EQ(m->slt(5)->Text(), QStringLiteral("71100"));
    EXPECT_TRUE(digita(m->slt(3), QStringLiteral("VIA LUCERA")));
    EXPECT_TRUE(digita(m->slt(6), QStringLiteral("2")));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    // The registry row takes its address from the module. The municipality is stored there as two
    // columns, 71 and 24 for Foggia.
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1' AND RagSoc = 'BROKER NORD SRL' "
                             "AND prvIstat = 71 AND comIstat = 24 AND Via = 'VIA LUCERA' AND CAP = '71100'")
                  .arg(cf)),
        1);

    // abroad: no registry, no address
    m->pulsanteNuovo()->Click();
    // The side is chosen before the code is typed, because it decides whether the registry is
    // consulted when the field is left.
    m->opt(1)->click();
    m_app.boxes.answer(answer::Yes); // another module with the code of the first one
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    // After Yes the form stays on the new module, whose id is 0 until it is saved.
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_FALSE(m->dittaInRubrica);
    // The same code filled in the name for the Italian unit above; abroad it leaves the name
    // empty.
    EXPECT_TRUE(m->slt(1)->isEmpty());
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("DUPONT SA")));
    EXPECT_TRUE(nazione(m, QStringLiteral("FRANCIA")));
    EXPECT_TRUE(digita(m->slt(6), QStringLiteral("1")));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    const qint32 id = m->idModulo;
    // 250 is the ISO 3166 numeric code of France.
    EXPECT_EQ(modulo(id, "nazID").toLong(), 250);
    // An absent municipality is stored as 0, whereas the street and the CAP are stored as null.
    EXPECT_EQ(modulo(id, "comIstat").toLong(), 0);
    EXPECT_TRUE(modulo(id, "Via").isNull());
    EXPECT_TRUE(modulo(id, "CAP").isNull());
    // The one extra firm is BROKER NORD SRL, added by the second save.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte")), ditte + 1);
    apriFinestra(100);
}

// A code already used by a module of the same mode asks; No shows that module.
TEST_F(UO_UDTest, ACodeInUseAsksAboutTheModuleThatHasIt)
{
    UO_UD *m = apri(7, 11);
    ASSERT_TRUE(m);
    m->pulsanteNuovo()->Click();
    m_app.boxes.answer(answer::No);
    // The field lets the focus go even though the answer is No, since the form moves to the
    // existing module and there is nothing left to correct.
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Esiste già un modulo con questo codice fiscale\ra Milano "
                             "(MI)\rin VIA DANTE 7\rvuoi inserirne uno di nuovo?"));
    // The new module is abandoned and the form shows module 1, whose address the question quoted.
    EXPECT_EQ(m->idModulo, 1);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 1 di 2"));
    apriFinestra(100);
}

// The parameter is the side of the unit: true for abroad, false for Italy.
class UO_UDQuantita : public UO_UDTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(UO_UDQuantita, AZeroQuantityIsRefusedAndAnyOtherTaken)
{
    const bool estero = GetParam();
    UO_UD *m = apri(7, 11);
    ASSERT_TRUE(m);
    // Button 3 goes to the last module, the French one, and button 0 to the first, in Milano. The
    // assertion after it makes sure the intended side is under test.
    m->nav()->tbn(estero ? 3 : 0)->Click();
    ASSERT_EQ(m->estero(), estero);
    m->slt(6)->setValue(Value(0));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, quantità richiesta."));
    // The refusal puts the focus on the quantity, so the user can correct it directly.
    EXPECT_TRUE(haFuoco(m->slt(6)));
    // far more than the card's 50 t is accepted
    m->slt(6)->setValue(Value(999999.0));
    // Choosing the other unit of measure does not alter the figure: qtaMod keeps 999999 as
    // entered.
    m->kgt()->setValue(Value(2));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(modulo(m->idModulo, "qtaMod").toDouble(), 999999.0);
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(Sides, UO_UDQuantita, ::testing::Values(false, true));

TEST_F(UO_UDTest, SwitchingASavedModuleMarksItChanged)
{
    UO_UD *m = apri(7, 11);
    ASSERT_TRUE(m);
    m->nav()->tbn(0)->Click(); // the unit in Milano
    m->opt(1)->click();
    // Going abroad empties the whole address, including the CAP that the user could not clear by
    // hand.
    EXPECT_EQ(m->cmbCom()->Value().toLong(), 0);
    EXPECT_TRUE(m->slt(3)->isEmpty());
    EXPECT_TRUE(m->slt(5)->isEmpty());
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    // A unit abroad may be saved without a tax code, so the field stops being required.
    EXPECT_EQ(m->slt(0)->Required(), 0);
    // the French unit back to Italy: the country goes, the module is changed
    m_app.boxes.answer(answer::No);
    m->nav()->tbn(3)->Click();
    ASSERT_EQ(m->idModulo, 2);
    // Checked before the switch, so that the enabled button further down can only be due to the
    // switch itself.
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    m->opt(0)->click();
    EXPECT_EQ(m->cmbNaz()->Value().toLong(), 0);
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    // A stored module keeps its code when it changes side, unlike the new module below.
    EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("FR12345"));
    // a new module switched to Italy loses its typed code
    m_app.boxes.answer(answer::No);
    m->pulsanteNuovo()->Click();
    m->opt(1)->click();
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("XY1")));
    m->opt(0)->click();
    EXPECT_TRUE(m->slt(0)->isEmpty());
    // With the code gone the new module is empty again and there is nothing to save.
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    apriFinestra(100);
}

TEST_F(UO_UDTest, LeavingAChangedModuleAsks)
{
    UO_UD *m = apri(7, 12);
    ASSERT_TRUE(m);
    EXPECT_TRUE(digita(m->slt(6), QStringLiteral("8")));
    ASSERT_TRUE(m->pulsanteSalva()->Enabled());
    m_app.boxes.answer(answer::Cancel);
    m->pulsanteChiudi()->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    // Cancel stops the close, so the form and the typed quantity are still there for the second
    // attempt.
    EXPECT_TRUE(m->isLoaded());
    m_app.boxes.answer(answer::Yes);
    m->pulsanteChiudi()->Click();
    // Lets the close finish before the global state and the stored value are read. The form
    // pointer is not used after this.
    flushEvents();
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_EQ(modulo(3, "qtaMod").toDouble(), 8.0);
    apriFinestra(100);
}

// "Chiudi" takes the quantity still being typed (a click on it leaves the focus in the box) and asks.
TEST_F(UO_UDTest, CloseTakesTheQuantityStillBeingTyped)
{
    UO_UD *m = apri(7, 12);
    ASSERT_TRUE(m);
    // Becomes null when the form is destroyed, so the end of the close can be observed without
    // touching a dead pointer.
    QPointer<UO_UD> guardia(m);
    // The box is filled but not left, so the quantity has not gone through the field's exit when
    // the button is clicked.
    EXPECT_FALSE(riempi(m->slt(6), QStringLiteral("8")));
    EXPECT_TRUE(m->pulsanteSalva()->Enabled()) << "the typing does not light \"Salva modulo\"";
    m_app.boxes.answer(answer::Yes);
    // A real mouse click is sent instead of calling Click(), because the test is about where the
    // focus stays during the click.
    QTest::mouseClick(m->pulsanteChiudi(), Qt::LeftButton);
    // The form may be destroyed some time after the click, so the test waits up to two seconds for
    // the guard to become null.
    EXPECT_TRUE(QTest::qWaitFor([&guardia]() { return guardia.isNull(); }, 2000));
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(modulo(3, "qtaMod").toDouble(), 8.0);
    apriFinestra(100);
}

// Below 6060 twips the country panel takes the address panel's place and the quantity sits below.
TEST_F(UO_UDTest, TheCompactLayoutShowsTheCountryInTheAddressPlace)
{
    // The steps of apri are repeated by hand here because the main window must be made smaller
    // before the card and the module are laid out.
    start("Sa1ID=10\r\nIntID=7\r\n", QStringLiteral("wastemodules"));
    frmMain->resize(1100, 560);
    flushEvents();
    EXPECT_TRUE(apriFinestra(5));
    auto *c = dynamic_cast<SK_INT *>(mostraFinestra(QStringLiteral("SK_INT"))->widget());
    ASSERT_TRUE(c);
    flushEvents();
    c->slb(6)->Click();
    flushEvents();
    auto *m = dynamic_cast<UO_UD *>(FormBase::loadedForms().last());
    ASSERT_TRUE(m);
    // Makes sure the resize really brought the form under the limit; otherwise the checks below
    // would examine the normal layout. At 96 dpi a pixel is 15 twips, so 6060 twips are 404
    // pixels.
    ASSERT_LT(m->altezzaModulo(), 6060);
    EXPECT_TRUE(m->compatto());
    // The form opens on module 2, the unit in France, which is why the country panel is the
    // visible one.
    EXPECT_TRUE(m->estero());
    EXPECT_FALSE(m->sll(2)->isVisible());
    EXPECT_TRUE(m->sll(3)->isVisible());
    // The hidden address panel keeps its position and so serves as the reference for the country
    // panel and the quantity.
    EXPECT_EQ(m->sll(3)->y(), m->sll(2)->y());
    // the quantity right below that place
    EXPECT_GE(m->sll(4)->y(), m->sll(2)->y() + m->sll(2)->height());
    // Together with the line above this allows a gap of 0 to 9 pixels: no overlap, and no empty
    // strip where a second panel would have been.
    EXPECT_LT(m->sll(4)->y(), m->sll(2)->y() + m->sll(2)->height() + 10);
    shot(QStringLiteral("modulo-uo-compatto"));
    m_app.boxes.answer(answer::No);
    m->nav()->tbn(0)->Click();
    // The unit in Milano swaps the two panels in the same place, so only one of them is visible at
    // a time.
    EXPECT_TRUE(m->sll(2)->isVisible());
    EXPECT_FALSE(m->sll(3)->isVisible());
    apriFinestra(100);
}

} // namespace
