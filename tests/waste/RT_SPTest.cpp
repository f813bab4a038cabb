// Module RT: opening and order, the counterpart chain (registry firm, new firm added to the registry,
// private persons, abroad), duplicate codes, the private-persons rule, the save checks, the address
// checks, deleting, the save question, and a save whose registration fails.
#include "CardTestSupport.h"
#include "WasteHarness.h"

#include "CodFisc.h"
#include "Connection.h"
#include "Controparte.h"
#include "FormBase.h"
#include "Globals.h"
#include "NullValues.h"
#include "WindowSwitching.h"
#include "MessageBoxes.h"
#include "RT_SP.h"
#include "comboCom.h"
#include "dbClass.h"
#include "comboKgt.h"
#include "hNav.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxLabel.h"
#include "slxText.h"
#include "tbButton.h"
#include "vekClass.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Card 2 of declaration 10: an Italian firm (mrID 1), private persons of Milano (2), a French firm (3).
const QStringList kModuli = {
    QStringLiteral(
        "INSERT INTO ModRif (rifID, tipoMod, CodFisc, RagSoc, prvIstat, comIstat, Via, Civico, CAP, "
        "nazID, qtaMod, umiMod, Privati) VALUES (2, %1, '01234567897', 'L''ACQUA D''ORO SRL', 15, 146, "
        "'VIA DANTE', '7', '20121', 0, 10, 1, 0)")
        .arg(sqlTipoMod(TipoModulo::RT)),
    QStringLiteral(
        "INSERT INTO ModRif (rifID, tipoMod, RagSoc, prvIstat, comIstat, nazID, qtaMod, umiMod, Privati) "
        "VALUES (2, %1, 'Milano (MI)', 15, 146, 0, 5, 1, -1)")
        .arg(sqlTipoMod(TipoModulo::RT)),
    QStringLiteral(
        "INSERT INTO ModRif (rifID, tipoMod, CodFisc, RagSoc, prvIstat, comIstat, nazID, RegCE, qtaMod, "
        "umiMod, Privati) VALUES (2, %1, 'FR123', 'DUPONT SA', 0, 0, 250, 'B1010', 3, 2, 0)")
        .arg(sqlTipoMod(TipoModulo::RT)),
};

// A well-formed VAT number that the registry does not hold.
QString nuovaPartitaIva()
{
    const QString base = QStringLiteral("1234567890");
    return base + codFiscCheckChar(base);
}

class RT_SPTest : public WasteTest
{
protected:
    RT_SP *apri(const QStringList &sql = kModuli) { return apriModulo<RT_SP>(2, 1, sql); }
    static Value modulo(qint32 id, const char *column)
    {
        return campo(QStringLiteral("ModRif"), QStringLiteral("mrID"), id, QString::fromLatin1(column));
    }
    static int moduli()
    {
        return conta(
            QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE tipoMod = %1").arg(sqlTipoMod(TipoModulo::RT)));
    }
    static int ditte() { return conta(QStringLiteral("SELECT COUNT(*) FROM Ditte")); }
    static bool comune(RT_SP *m, const QString &nome)
    {
        return scegli(m->cmbCom(), m->cmbCom()->innerList()->lineEdit(), nome);
    }
    static QString caption(RT_SP *m) { return m->nav()->slNav()->Caption(); }
    static bool soloOrigine(RT_SP *m, int o)
    {
        for (int i = 0; i < 3; ++i) {
            if (m->opt(i)->isEnabled() != (i == o) || m->opt(i)->isChecked() != (i == o))
                return false;
        }
        return true;
    }
};

TEST_F(RT_SPTest, OpensOnTheLastModuleWithPrivatePersonsFirst)
{
    RT_SP *m = apri();
    ASSERT_TRUE(m);
    EXPECT_EQ(moduloAperto, 1);
    EXPECT_EQ(m->nav()->Max(), 3);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 3 di 3"));
    EXPECT_EQ(m->idModulo, 3);
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("DUPONT SA"));
    EXPECT_EQ(m->cmbNaz()->Value().toLong(), 250);
    EXPECT_EQ(m->kgt()->Value(), 2);
    EXPECT_TRUE(soloOrigine(m, RT_SP::Estero));
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    EXPECT_TRUE(m->pulsanteNuovo()->Enabled());

    m->nav()->tbn(0)->Click();
    EXPECT_EQ(m->idModulo, 2);
    EXPECT_TRUE(soloOrigine(m, RT_SP::Privati));
    EXPECT_TRUE(m->slt(1)->isEmpty()); // the stored name of private persons is not shown
    EXPECT_EQ(m->cmbCom()->Text(), QStringLiteral("Milano"));
    EXPECT_TRUE(haFuoco(m->slt(7)));
    shot(QStringLiteral("modulo-rt-privati"));

    m->nav()->tbn(2)->Click();
    EXPECT_EQ(m->idModulo, 1);
    EXPECT_TRUE(soloOrigine(m, RT_SP::Italia));
    EXPECT_EQ(m->slt(2)->Text(), QStringLiteral("MI"));
    EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("01234567897"));
    shot(QStringLiteral("modulo-rt-italia"));
    apriFinestra(100);
}

TEST_F(RT_SPTest, AnEmptyCardOpensOnANewItalianModule)
{
    RT_SP *m = apri({});
    ASSERT_TRUE(m);
    EXPECT_EQ(caption(m), QStringLiteral("Nuovo modulo"));
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_TRUE(m->opt(RT_SP::Italia)->isChecked());
    EXPECT_EQ(m->slt(0)->Required(), 2);
    for (slxButton *b : {m->pulsanteSalva(), m->pulsanteNuovo(), m->pulsanteElimina()})
        EXPECT_FALSE(b->Enabled());
    m_app.boxes.answer(answer::Ok);
    m->slb(0)->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Lista non disponibile."));
    apriFinestra(100);
}

// The counterpart chain on an empty card, through typing, as far as the stored row.
TEST_F(RT_SPTest, AFirmOfTheRegistryIsPrefilledAndNotAddedAgain)
{
    RT_SP *m = apri({});
    ASSERT_TRUE(m);
    const int prima = ditte();
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_TRUE(m->dittaInRubrica);
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("L'ACQUA D'ORO SRL"));
    EXPECT_EQ(m->slt(3)->Text(), QStringLiteral("VIA DANTE"));
    EXPECT_EQ(m->slt(5)->Text(), QStringLiteral("20121"));
    EXPECT_EQ(m->cmbCom()->Text(), QStringLiteral("Milano"));
    EXPECT_EQ(m->slt(2)->Text(), QStringLiteral("MI"));
    EXPECT_FALSE(m->pulsanteSalva()->Enabled()); // a code alone is no change
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("4,5")));
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    ASSERT_GT(m->idModulo, 0);
    EXPECT_EQ(modulo(m->idModulo, "CodFisc").toString(), QStringLiteral("01234567897"));
    EXPECT_EQ(modulo(m->idModulo, "comIstat").toLong(), 146);
    EXPECT_EQ(modulo(m->idModulo, "Privati").toLong(), 0);
    EXPECT_EQ(nvlCur(modulo(m->idModulo, "qtaMod")), Currency::fromRaw(45000));
    EXPECT_EQ(ditte(), prima);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 1 di 1"));
    EXPECT_TRUE(soloOrigine(m, RT_SP::Italia));
    apriFinestra(100);
}

TEST_F(RT_SPTest, ANewItalianFirmIsAddedToTheRegistryAtTheFirstSaveOnly)
{
    RT_SP *m = apri({});
    ASSERT_TRUE(m);
    const QString cf = nuovaPartitaIva();
    EXPECT_TRUE(digita(m->slt(0), cf));
    EXPECT_FALSE(m->dittaInRubrica);
    EXPECT_TRUE(m->slt(1)->isEmpty());
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("TRASPORTI ROMANI SPA")));
    EXPECT_TRUE(comune(m, QStringLiteral("Roma")));
    EXPECT_EQ(m->slt(2)->Text(), QStringLiteral("RM"));
    EXPECT_EQ(m->slt(5)->Text(), QStringLiteral("00100"));
    EXPECT_TRUE(digita(m->slt(3), QStringLiteral("VIA APPIA")));
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("12")));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    const QString ditta =
        QStringLiteral("SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1' AND RagSoc = '%2' AND "
                       "prvIstat = 58 AND comIstat = 91 AND Via = 'VIA APPIA' AND CAP = '00100'")
            .arg(cf);
    EXPECT_EQ(conta(ditta.arg(QStringLiteral("TRASPORTI ROMANI SPA"))), 1);
    EXPECT_TRUE(m->dittaInRubrica);
    // a later save of the module leaves the registry alone
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("ALTRO NOME")));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(modulo(m->idModulo, "RagSoc").toString(), QStringLiteral("ALTRO NOME"));
    EXPECT_EQ(conta(ditta.arg(QStringLiteral("TRASPORTI ROMANI SPA"))), 1);
    apriFinestra(100);
}

TEST_F(RT_SPTest, PrivatePersonsStoreTheMunicipalityAsTheirName)
{
    RT_SP *m = apri({});
    ASSERT_TRUE(m);
    m->opt(RT_SP::Privati)->click();
    EXPECT_FALSE(m->slt(0)->Enabled());
    EXPECT_FALSE(m->slt(1)->Enabled());
    EXPECT_FALSE(m->slb(1)->Enabled());
    EXPECT_FALSE(m->slb(2)->Enabled()); // the EC code button
    shot(QStringLiteral("modulo-rt-privati-nuovo"));
    EXPECT_TRUE(comune(m, QStringLiteral("Roma")));
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("2")));
    const int prima = ditte();
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    const qint32 id = m->idModulo;
    EXPECT_EQ(modulo(id, "RagSoc").toString(), QStringLiteral("Roma (RM)"));
    EXPECT_TRUE(modulo(id, "CodFisc").isNull());
    EXPECT_TRUE(modulo(id, "Via").isNull());
    EXPECT_TRUE(modulo(id, "CAP").isNull());
    EXPECT_EQ(modulo(id, "nazID").toLong(), 0);
    EXPECT_EQ(modulo(id, "Privati").toLong(), -1);
    EXPECT_EQ(ditte(), prima);
    EXPECT_TRUE(soloOrigine(m, RT_SP::Privati));
    apriFinestra(100);
}

TEST_F(RT_SPTest, AForeignFirmIsNeitherPrefilledNorRegistered)
{
    RT_SP *m = apri({});
    ASSERT_TRUE(m);
    m->opt(RT_SP::Estero)->click();
    EXPECT_FALSE(m->cmbCom()->Enabled());
    EXPECT_TRUE(m->cmbNaz()->Enabled());
    EXPECT_EQ(m->slt(0)->Required(), 0);
    const int prima = ditte();
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_FALSE(m->dittaInRubrica);
    EXPECT_TRUE(m->slt(1)->isEmpty());
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("DUPONT SA")));
    EXPECT_TRUE(scegli(m->cmbNaz(), m->cmbNaz()->findChild<QLineEdit *>(), QStringLiteral("FRANCIA")));
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("1")));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(modulo(m->idModulo, "prvIstat").toLong(), 0);
    EXPECT_EQ(modulo(m->idModulo, "comIstat").toLong(), 0);
    EXPECT_EQ(modulo(m->idModulo, "nazID").toLong(), 250);
    EXPECT_EQ(ditte(), prima);
    apriFinestra(100);
}

// A foreign firm's emptied tax-code box leaves the committed code in force; after the save the form
// shows the code stored.
TEST_F(RT_SPTest, AnEmptiedForeignTaxCodeIsStoredAndShownAgain)
{
    RT_SP *m = apri();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->idModulo, 3); // DUPONT SA, abroad
    EXPECT_TRUE(digita(m->slt(0), QString()));
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("DUPONT ET FILS SA")));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(modulo(3, "CodFisc").toString(), QStringLiteral("FR123"));
    EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("FR123"));
    apriFinestra(100);
}

TEST_F(RT_SPTest, AChangeOfOriginOnANewModuleClearsEverything)
{
    RT_SP *m = apri({});
    ASSERT_TRUE(m);
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("3")));
    m->kgt()->setValue(Value(2));
    m->opt(RT_SP::Estero)->click();
    EXPECT_TRUE(m->slt(0)->isEmpty());
    EXPECT_TRUE(m->codFiscModulo.isEmpty());
    EXPECT_TRUE(m->slt(1)->isEmpty());
    EXPECT_EQ(m->cmbCom()->Value().toLong(), 0);
    EXPECT_TRUE(m->slt(7)->isEmpty());
    EXPECT_EQ(m->kgt()->Value(), 1);
    chiudiFinestreAperte();
}

TEST_F(RT_SPTest, ACodeOfAnotherModuleAsksWhetherToStartAnotherOne)
{
    RT_SP *m = apri();
    ASSERT_TRUE(m);
    m->pulsanteNuovo()->Click();
    // No: the module with that code is shown
    m_app.boxes.answer(answer::No);
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_TRUE(
        m_app.boxes.last().text.startsWith(QStringLiteral("Esiste già un modulo con questo codice fiscale\r"
                                                          "a Milano (MI)\rin VIA DANTE 7\r")));
    EXPECT_EQ(m->idModulo, 1);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 2 di 3"));
    // Yes: a second module with the same code
    m->pulsanteNuovo()->Click();
    m_app.boxes.answer(answer::Yes);
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_EQ(m->codFiscModulo, QStringLiteral("01234567897"));
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("L'ACQUA D'ORO SRL"));
    EXPECT_EQ(m->nav()->Value(), 2); // where the module found stands
    // a foreign module's code asks the foreign question
    m->pulsanteNuovo()->Click();
    m_app.boxes.answer(answer::No);
    m->opt(RT_SP::Estero)->click();
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("FR123")));
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral(
                  "Esiste già un modulo estero con questo codice fiscale,\rvuoi inserirne uno di nuovo?"));
    EXPECT_EQ(m->idModulo, 3);
    apriFinestra(100);
}

TEST_F(RT_SPTest, ChangingTheCodeOfASavedModuleLeadsToAnotherModule)
{
    RT_SP *m = apri();
    ASSERT_TRUE(m);
    m->nav()->tbn(1)->Click(); // module 1, Italian
    ASSERT_EQ(m->idModulo, 1);
    const QString cf = nuovaPartitaIva();
    EXPECT_TRUE(digita(m->slt(0), cf));
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_EQ(m->codFiscModulo, cf);
    EXPECT_EQ(modulo(1, "CodFisc").toString(), QStringLiteral("01234567897"));
    apriFinestra(100);
}

TEST_F(RT_SPTest, AMalformedItalianCodeIsRefusedAndCheckedAgain)
{
    RT_SP *m = apri({});
    ASSERT_TRUE(m);
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(digita(m->slt(0), QStringLiteral("012345678901234")));
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, campo codice fiscale formalmente errato!"));
    EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("012345678901234"));
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(esci(m->slt(0)));
    EXPECT_EQ(m_app.boxes.count(), 2);
    chiudiFinestreAperte();
}

TEST_F(RT_SPTest, PrivatePersonsOfAMunicipalityHaveOneModule)
{
    RT_SP *m = apri();
    ASSERT_TRUE(m);
    m->pulsanteNuovo()->Click();
    m->opt(RT_SP::Privati)->click();
    // No: the picker goes back and keeps the focus
    m_app.boxes.answer(answer::No);
    EXPECT_FALSE(comune(m, QStringLiteral("Milano")));
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, esiste già un modulo \"Privati\" per il comune "
                             "selezionato.\rVuoi modificarlo?"));
    EXPECT_EQ(m_app.boxes.last().style, mbstyle::YesNo + mbstyle::Question + mbstyle::DefaultButton2);
    EXPECT_EQ(m->cmbCom()->Value().toLong(), 0);
    EXPECT_EQ(m->idModulo, 0);
    // Yes: the module found is shown
    m_app.boxes.answer(answer::Yes);
    comune(m, QStringLiteral("Milano"));
    EXPECT_EQ(m->idModulo, 2);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 1 di 3"));
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    // the module's own municipality chosen again is not reported
    m->cmbCom()->setFocus();
    EXPECT_TRUE(comune(m, QStringLiteral("Roma")));
    EXPECT_TRUE(comune(m, QStringLiteral("Milano")));
    EXPECT_EQ(m_app.boxes.count(), 2);
    chiudiFinestreAperte();
}

// The save checks: the first missing item is named and gets the focus.
struct Controllo
{
    RT_SP::Origine origine;
    const char *codFisc, *nome, *comune, *via, *qta;
    qint32 nazione;
    const char *messaggio;
};

class RT_SPControlli : public RT_SPTest, public ::testing::WithParamInterface<Controllo>
{};

TEST_P(RT_SPControlli, NamesTheFirstMissingItem)
{
    const Controllo &k = GetParam();
    RT_SP *m = apri({});
    ASSERT_TRUE(m);
    m->opt(k.origine)->click();
    m->slt(0)->setValue(strToVar(QString::fromLatin1(k.codFisc)));
    m->slt(1)->setValue(strToVar(QString::fromLatin1(k.nome)));
    if (*k.comune)
        m->cmbCom()->setValue(Value(QString::fromLatin1(k.comune).toInt()));
    m->slt(3)->setValue(strToVar(QString::fromLatin1(k.via)));
    m->slt(7)->setValue(Value(QString::fromLatin1(k.qta).toInt()));
    m->cmbNaz()->setValue(Value(k.nazione));
    m->setModificato();
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QString::fromUtf8(k.messaggio));
    EXPECT_EQ(m_app.boxes.last().style, mbstyle::Information);
    EXPECT_EQ(moduli(), 0);
    // a missing Italian tax code also counts the module as unchanged
    EXPECT_EQ(m->pulsanteSalva()->Enabled(),
              QByteArray(k.messaggio) != "Attenzione, Codice fiscale richiesto.");
    chiudiFinestreAperte();
}

INSTANTIATE_TEST_SUITE_P(
    Checks, RT_SPControlli,
    ::testing::Values(
        Controllo{RT_SP::Italia, "", "X", "15146", "V", "1", 0, "Attenzione, Codice fiscale richiesto."},
        Controllo{RT_SP::Italia, "01234567897", "", "15146", "V", "1", 0,
                  "Attenzione, campo nome o ragione sociale richiesto."},
        Controllo{RT_SP::Italia, "01234567897", "X", "", "V", "1", 0, "Attenzione, campo comune richiesto."},
        Controllo{RT_SP::Italia, "01234567897", "X", "15146", "", "1", 0, "Attenzione, campo via richiesto."},
        Controllo{RT_SP::Italia, "01234567897", "X", "15146", "V", "0", 0, "Attenzione, quantità richiesta."},
        Controllo{RT_SP::Estero, "", "", "", "", "1", 250,
                  "Attenzione, campo nome o ragione sociale richiesto."},
        Controllo{RT_SP::Estero, "", "X", "", "", "1", 0, "Attenzione, Paese estero richiesto."},
        Controllo{RT_SP::Estero, "", "X", "", "", "0", 250, "Attenzione, quantità richiesta."},
        Controllo{RT_SP::Privati, "", "", "", "", "1", 0, "Attenzione, campo comune richiesto."},
        Controllo{RT_SP::Privati, "", "", "15146", "", "0", 0, "Attenzione, quantità richiesta."}));

TEST_F(RT_SPTest, AddressChecks)
{
    RT_SP *m = apri();
    ASSERT_TRUE(m);
    m->nav()->tbn(1)->Click(); // the Italian module
    // a CAP of 4 digits is refused once
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(digita(m->slt(5), QStringLiteral("2012")));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, C.A.P. digitato formalmente errato."));
    EXPECT_TRUE(esci(m->slt(5)));
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    // the municipality replaces the CAP
    EXPECT_TRUE(comune(m, QStringLiteral("Bari")));
    EXPECT_EQ(m->slt(5)->Text(), QStringLiteral("70100"));
    EXPECT_EQ(m->slt(2)->Text(), QStringLiteral("BA"));

    // an unknown EC code is refused at every exit, until corrected
    m_app.boxes.answer(answer::No); // the save question
    m->nav()->tbn(2)->Click();
    ASSERT_EQ(m->idModulo, 3);
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(digita(m->slt(6), QStringLiteral("ZZ999")));
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, Codice regolamento (CE) 1013/2006 errato."));
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(esci(m->slt(6)));
    EXPECT_TRUE(digita(m->slt(6), QStringLiteral("GB040")));
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    chiudiFinestreAperte();
}

TEST_F(RT_SPTest, AnEcCodeItsBoxRefusedIsRefusedAgainAtClosing)
{
    RT_SP *m = apri(); // on the French firm, EC code B1010
    ASSERT_TRUE(m);
    ASSERT_EQ(m->idModulo, 3);
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("9")));
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(digita(m->slt(6), QStringLiteral("ZZ999")));
    // closing takes the box being typed into first: its check refuses the code again, before any
    // question, and the module stays with nothing written
    const int prima = m_app.boxes.count();
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(m->unload(unloadmode::FormControlMenu));
    EXPECT_EQ(m_app.boxes.count(), prima + 1);
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, Codice regolamento (CE) 1013/2006 errato."));
    EXPECT_TRUE(haFuoco(m->slt(6)));
    EXPECT_EQ(m->slt(6)->Text(), QStringLiteral("ZZ999"));
    EXPECT_EQ(modulo(3, "RegCE"), Value("B1010"));
    EXPECT_EQ(nvlCur(modulo(3, "qtaMod")), Currency::fromInt(3));
    // the stored code typed back: the save question, and No closes without writing
    riempi(m->slt(6), QStringLiteral("B1010"));
    m_app.boxes.answer(answer::No);
    EXPECT_TRUE(m->unload(unloadmode::FormControlMenu));
    EXPECT_EQ(m_app.boxes.last().text, CardForm::domandaChiusura());
    EXPECT_EQ(nvlCur(modulo(3, "qtaMod")), Currency::fromInt(3));
    flushEvents();
    apriFinestra(100);
}

TEST_F(RT_SPTest, DeletingShowsTheModuleThatTakesItsPlace)
{
    RT_SP *m = apri();
    ASSERT_TRUE(m);
    // the last one: the one before it
    m_app.boxes.answer(answer::Yes);
    m->pulsanteElimina()->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino modulo corrente,\rsei sicuro?"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE mrID = 3")), 0);
    EXPECT_EQ(m->idModulo, 1);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 2 di 2"));
    // one in the middle: the next one at the same position; No deletes nothing
    m->nav()->tbn(0)->Click();
    m_app.boxes.answer(answer::No);
    m->pulsanteElimina()->Click();
    EXPECT_EQ(moduli(), 2);
    m_app.boxes.answer(answer::Yes);
    m->pulsanteElimina()->Click();
    EXPECT_EQ(m->idModulo, 1);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 1 di 1"));
    // the only one: a new Italian module
    m_app.boxes.answer(answer::Yes);
    m->pulsanteElimina()->Click();
    EXPECT_EQ(moduli(), 0);
    EXPECT_EQ(caption(m), QStringLiteral("Nuovo modulo"));
    EXPECT_TRUE(m->opt(RT_SP::Italia)->isChecked());
    EXPECT_TRUE(m->opt(RT_SP::Privati)->isEnabled());
    apriFinestra(100);
}

TEST_F(RT_SPTest, LeavingAChangedModuleAsksToSaveIt)
{
    RT_SP *m = apri();
    ASSERT_TRUE(m);
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("9")));
    // Cancel: the module stays
    m_app.boxes.answer(answer::Cancel);
    m->nav()->tbn(0)->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(m->idModulo, 3);
    EXPECT_EQ(m->nav()->Value(), 3);
    // Yes: saved, then moved
    m_app.boxes.answer(answer::Yes);
    m->nav()->tbn(0)->Click();
    EXPECT_EQ(nvlCur(modulo(3, "qtaMod")), Currency::fromInt(9));
    EXPECT_EQ(m->idModulo, 2);
    // closing: a refused save keeps the form open
    m->slt(7)->setValue(Value(0));
    m->setModificato();
    m_app.boxes.answer(answer::Yes);
    m_app.boxes.answer(answer::Ok); // the quantity is missing
    EXPECT_FALSE(m->unload(unloadmode::FormControlMenu));
    EXPECT_EQ(moduloAperto, 1);
    // No: closed without saving, the card handed back
    m_app.boxes.answer(answer::No);
    EXPECT_TRUE(m->unload(unloadmode::FormControlMenu));
    flushEvents();
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_EQ(nvlCur(modulo(2, "qtaMod")), Currency::fromInt(5));
    apriFinestra(100);
}

// The registration goes with the module's row: when it fails, nothing is written.
TEST_F(RT_SPTest, ASaveWhoseRegistrationFailsWritesNothing)
{
    RT_SP *m = apri({});
    ASSERT_TRUE(m);
    esegui(QStringLiteral(
        "CREATE TRIGGER nessunaDitta BEFORE INSERT ON Ditte BEGIN SELECT RAISE(ABORT, 'full'); END"));
    const QString cf = nuovaPartitaIva();
    EXPECT_TRUE(digita(m->slt(0), cf));
    m->slt(1)->setValue(Value(QStringLiteral("NUOVA SRL")));
    m->cmbCom()->setValue(Value(58091));
    m->slt(3)->setValue(Value(QStringLiteral("VIA ROMA")));
    m->slt(7)->setValue(Value(1));
    m->setModificato();
    const int prima = ditte();
    m_app.boxes.answer(answer::Ok); // the database error
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(moduli(), 0);
    EXPECT_EQ(ditte(), prima);
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_EQ(m->nav()->Max(), 0);
    EXPECT_FALSE(m->dittaInRubrica);
    EXPECT_FALSE(modal->getDitta(Value(cf))); // the hub does not pretend the firm is in the registry
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    // once the registry accepts it, the same save writes both
    esegui(QStringLiteral("DROP TRIGGER nessunaDitta"));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(moduli(), 1);
    EXPECT_EQ(ditte(), prima + 1);
    apriFinestra(100);
}

// A module hands its counterpart to the registry through the hub's firm fields. When the registry
// got that firm meanwhile (another copy of the program added it, and a look-up read it), the
// registry keeps its firm, and the hub's look-up answers with it, not with the module's name.
TEST_F(RT_SPTest, ASavedCounterpartDoesNotRenameTheFirmOfTheHubsLookUp)
{
    RT_SP *m = apri({});
    ASSERT_TRUE(m);
    const QString cf = nuovaPartitaIva();
    EXPECT_TRUE(digita(m->slt(0), cf));
    EXPECT_FALSE(m->dittaInRubrica);
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("NOME DEL MODULO SRL")));
    EXPECT_TRUE(comune(m, QStringLiteral("Roma")));
    EXPECT_TRUE(digita(m->slt(3), QStringLiteral("VIA APPIA")));
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("12")));
    esegui(QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via) VALUES ('%1', "
                          "'NOME IN ARCHIVIO SRL', 15, 146, 'VIA DANTE')")
               .arg(cf));
    ASSERT_TRUE(modal->getDitta(Value(cf)));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    ASSERT_EQ(modal->ragioneSociale, Value(QStringLiteral("NOME DEL MODULO SRL")));
    ASSERT_TRUE(modal->getDitta(Value(cf)));
    EXPECT_EQ(modal->ragioneSociale, Value(QStringLiteral("NOME IN ARCHIVIO SRL")));
    EXPECT_EQ(modal->via, Value(QStringLiteral("VIA DANTE")));
    apriFinestra(100);
}

// Another copy of the program on the same file changes the shown module (the French firm, 3 t)
// after the window read it; the user types another quantity and saves. Another column's change
// stays beside the new quantity; a quantity changed by both refuses the save with the conflict,
// nothing is written, and the window keeps the typed quantity.
struct AltraCopiaModulo
{
    const char *altro;
    bool conflitto;
    const char *ragSoc;
    double qta;
};

class RT_SPCondivisoTest : public RT_SPTest, public ::testing::WithParamInterface<AltraCopiaModulo>
{};

TEST_P(RT_SPCondivisoTest, ASaveNeverOverwritesWhatAnotherCopyChanged)
{
    const AltraCopiaModulo &k = GetParam();
    RT_SP *m = apri();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->idModulo, 3);
    Connection altra;
    altra.open(db->vekCnn.path(), Connection::Mode::ReadWrite);
    altra.execute(QString::fromLatin1(k.altro));
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("4")));
    m->setModificato();
    if (k.conflitto)
        m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaModulo(), k.conflitto ? Salvataggio::Rifiutato : Salvataggio::Salvato);
    EXPECT_FALSE(db->vekCnn.inTransaction());
    EXPECT_EQ(modulo(3, "RagSoc"), Value(k.ragSoc));
    EXPECT_EQ(modulo(3, "qtaMod").toDouble(), k.qta);
    if (k.conflitto) {
        EXPECT_TRUE(m_app.boxes.last().text.contains(
            QStringLiteral("ha modificato questo modulo dopo che è stato aperto")))
            << m_app.boxes.last().text.toStdString();
        EXPECT_EQ(m->slt(7)->Value().toDouble(), 4);
        EXPECT_TRUE(m->pulsanteSalva()->Enabled());
        m->pulsanteSalva()->setEnabled(false);
    }
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(
    DueCopie, RT_SPCondivisoTest,
    ::testing::Values(
        AltraCopiaModulo{"UPDATE ModRif SET RagSoc = 'DUPONT SARL' WHERE mrID = 3", false, "DUPONT SARL", 4},
        AltraCopiaModulo{"UPDATE ModRif SET qtaMod = 99 WHERE mrID = 3", true, "DUPONT SA", 99}));

} // namespace
