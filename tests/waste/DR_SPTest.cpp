// Module DR: opening, the destination in Italy or abroad and its switch, the activity at a foreign
// destination, the counterpart chain, the committed tax code, the save checks, deleting and the
// compact layout.
#include "CardTestSupport.h"
#include "WasteHarness.h"

#include "CodFisc.h"
#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "NullValues.h"
#include "MessageBoxes.h"
#include "DR_SP.h"
#include "SchedaRifiuto.h"
#include "SecondaCopia.h"
#include "WindowSwitching.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "hNav.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxLabel.h"
#include "slxText.h"
#include "tbButton.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Card 2 of declaration 10: an Italian recipient (mrID 1), a German one (2), and a row whose
// municipality was never written (3).
const QStringList kModuliDR = {
    QStringLiteral(
        "INSERT INTO ModRif (rifID, tipoMod, CodFisc, RagSoc, prvIstat, comIstat, Via, Civico, CAP, "
        "nazID, qtaMod, umiMod) VALUES (2, %1, '01234567897', 'L''ACQUA D''ORO SRL', 15, 146, "
        "'VIA DANTE', '7', '20121', 0, 10, 1)")
        .arg(sqlTipoMod(TipoModulo::DR)),
    QStringLiteral(
        "INSERT INTO ModRif (rifID, tipoMod, CodFisc, RagSoc, prvIstat, comIstat, nazID, RegCE, qtaMod, "
        "umiMod, qtaSmalt, umiSmalt, qtaDep, umiDep, qta191, umi191) VALUES (2, %1, 'DE999', "
        "'MUELLER GMBH', 0, 0, 276, 'B1010', 5, 2, 2, 2, 0, 1, 0, 1)")
        .arg(sqlTipoMod(TipoModulo::DR)),
    QStringLiteral("INSERT INTO ModRif (rifID, tipoMod, RagSoc, prvIstat, comIstat, qtaMod, umiMod) "
                   "VALUES (2, %1, 'SENZA COMUNE', NULL, NULL, 1, 1)")
        .arg(sqlTipoMod(TipoModulo::DR)),
};

class DR_SPTest : public WasteTest
{
protected:
    DR_SP *apri(const QStringList &sql = kModuliDR) { return apriModulo<DR_SP>(2, 2, sql); }
    static Value modulo(qint32 id, const char *column)
    {
        return campo(QStringLiteral("ModRif"), QStringLiteral("mrID"), id, QString::fromLatin1(column));
    }
    static int moduli()
    {
        return conta(
            QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE tipoMod = %1").arg(sqlTipoMod(TipoModulo::DR)));
    }
    static int ditte() { return conta(QStringLiteral("SELECT COUNT(*) FROM Ditte")); }
    static bool nazione(DR_SP *m, const QString &nome)
    {
        return scegli(m->cmbNaz(), m->cmbNaz()->findChild<QLineEdit *>(), nome);
    }
    static QString caption(DR_SP *m) { return m->nav()->slNav()->Caption(); }
};

TEST_F(DR_SPTest, OpensOnTheLastModuleAndTellsTheDestinationFromTheMunicipality)
{
    DR_SP *m = apri();
    ASSERT_TRUE(m);
    EXPECT_EQ(moduloAperto, 2);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 3 di 3"));
    EXPECT_EQ(m->idModulo, 3);
    EXPECT_FALSE(m->estero()); // a municipality never written counts as Italy
    m->nav()->tbn(1)->Click();
    EXPECT_EQ(m->idModulo, 2);
    EXPECT_TRUE(m->estero());
    EXPECT_FALSE(m->cmbCom()->Enabled());
    EXPECT_TRUE(m->cmbNaz()->Enabled());
    EXPECT_EQ(m->slt(0)->Required(), 0);
    EXPECT_EQ(m->cmbNaz()->Value().toLong(), 276);
    EXPECT_EQ(m->slt(7)->Text(), QStringLiteral("B1010"));
    EXPECT_EQ(m->kgt(1)->Value(), 2);
    EXPECT_TRUE(haFuoco(m->slt(0)));
    shot(QStringLiteral("modulo-dr-estero"));
    m->nav()->tbn(0)->Click();
    EXPECT_EQ(m->idModulo, 1);
    EXPECT_FALSE(m->estero());
    EXPECT_EQ(m->slt(0)->Required(), 2);
    EXPECT_EQ(m->slt(6)->Text(), QStringLiteral("10,000"));
    EXPECT_EQ(m->slt(4)->Text(), QStringLiteral("7"));
    shot(QStringLiteral("modulo-dr-italia"));
    apriFinestra(100);
}

TEST_F(DR_SPTest, AnEmptyCardOpensOnANewItalianModule)
{
    DR_SP *m = apri({});
    ASSERT_TRUE(m);
    EXPECT_EQ(caption(m), QStringLiteral("Nuovo modulo"));
    EXPECT_TRUE(m->opt(0)->isChecked());
    EXPECT_TRUE(m->slt(6)->isEmpty());
    EXPECT_EQ(m->kgt(0)->Value(), 1);
    for (slxButton *b : {m->pulsanteSalva(), m->pulsanteNuovo(), m->pulsanteElimina()})
        EXPECT_FALSE(b->Enabled());
    apriFinestra(100);
}

TEST_F(DR_SPTest, AForeignDestinationNeedsAnActivity)
{
    DR_SP *m = apri({});
    ASSERT_TRUE(m);
    m->opt(1)->click();
    const int prima = ditte();
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("MUELLER GMBH")));
    EXPECT_TRUE(digita(m->slt(6), QStringLiteral("5")));
    EXPECT_TRUE(nazione(m, QStringLiteral("GERMANIA")));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, indicare l'attività svolta a destinazione."));
    EXPECT_TRUE(haFuoco(m->slt(8)));
    EXPECT_EQ(moduli(), 0);
    // any amount in any unit will do
    EXPECT_TRUE(digita(m->slt(10), QStringLiteral("0,001")));
    m->kgt(3)->setValue(Value(2));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    const qint32 id = m->idModulo;
    ASSERT_GT(id, 0);
    EXPECT_TRUE(modulo(id, "CodFisc").isNull()); // no tax code was typed
    EXPECT_EQ(modulo(id, "comIstat").toLong(), 0);
    EXPECT_EQ(modulo(id, "nazID").toLong(), 276);
    EXPECT_EQ(nvlCur(modulo(id, "qta191")), Currency::fromRaw(10));
    EXPECT_EQ(modulo(id, "umi191").toLong(), 2);
    EXPECT_EQ(ditte(), prima); // a foreign recipient is not registered
    apriFinestra(100);
}

TEST_F(DR_SPTest, ANewItalianRecipientIsRegisteredWithItsAddress)
{
    DR_SP *m = apri({});
    ASSERT_TRUE(m);
    const QString base = QStringLiteral("0765432109");
    const QString cf = base + codFiscCheckChar(base);
    EXPECT_TRUE(digita(m->slt(0), cf));
    EXPECT_FALSE(m->dittaInRubrica);
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("DISCARICA SUD SRL")));
    EXPECT_TRUE(scegli(m->cmbCom(), m->cmbCom()->innerList()->lineEdit(), QStringLiteral("Foggia")));
    EXPECT_TRUE(digita(m->slt(3), QStringLiteral("VIA LUCERA")));
    EXPECT_TRUE(digita(m->slt(4), QStringLiteral("12/A")));
    EXPECT_TRUE(digita(m->slt(6), QStringLiteral("30")));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(conta(QStringLiteral(
                        "SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1' AND RagSoc = 'DISCARICA SUD SRL' "
                        "AND prvIstat = 71 AND comIstat = 24 AND Via = 'VIA LUCERA' AND Civico = '12/A' "
                        "AND CAP = '71100' AND prefTel IS NULL")
                        .arg(cf)),
              1);
    EXPECT_EQ(modulo(m->idModulo, "CodFisc").toString(), cf);
    // the next module with the same code is offered as a duplicate and prefilled from the registry
    m->pulsanteNuovo()->Click();
    m_app.boxes.answer(answer::Yes);
    EXPECT_TRUE(digita(m->slt(0), cf));
    EXPECT_TRUE(m->dittaInRubrica);
    EXPECT_EQ(m->slt(3)->Text(), QStringLiteral("VIA LUCERA"));
    apriFinestra(100);
}

TEST_F(DR_SPTest, SwitchingTheDestination)
{
    DR_SP *m = apri();
    ASSERT_TRUE(m);
    m->nav()->tbn(0)->Click(); // the Italian module
    // a saved Italian module sent abroad: the address goes, the module is not yet changed
    m->opt(1)->click();
    EXPECT_EQ(m->cmbCom()->Value().toLong(), 0);
    EXPECT_TRUE(m->slt(3)->isEmpty());
    EXPECT_TRUE(m->slt(5)->isEmpty());
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("01234567897"));
    EXPECT_TRUE(nazione(m, QStringLiteral("FRANCIA")));
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    // back to Italy on a saved module: the foreign data go and the module counts as changed
    m->pulsanteSalva()->setEnabled(false);
    m->opt(0)->click();
    EXPECT_EQ(m->cmbNaz()->Value().toLong(), 0);
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("01234567897"));

    // on a new module, back to Italy empties the tax code
    m_app.boxes.answer(answer::No);
    m->pulsanteNuovo()->Click();
    m->opt(1)->click();
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("XY1")));
    m->slt(8)->setValue(Value(4));
    m->opt(0)->click();
    EXPECT_TRUE(m->slt(0)->isEmpty());
    EXPECT_TRUE(m->slt(8)->isEmpty());
    EXPECT_EQ(m->slt(0)->Required(), 2);
    apriFinestra(100);
}

TEST_F(DR_SPTest, AnEmptiedTaxCodeKeepsTheCommittedOne)
{
    DR_SP *m = apri();
    ASSERT_TRUE(m);
    m->nav()->tbn(1)->Click(); // the German module
    ASSERT_TRUE(m->estero());
    EXPECT_TRUE(digita(m->slt(0), QString()));
    EXPECT_EQ(m->codFiscModulo, QStringLiteral("DE999"));
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("MUELLER AG")));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(modulo(2, "CodFisc").toString(), QStringLiteral("DE999"));
    EXPECT_EQ(modulo(2, "RagSoc").toString(), QStringLiteral("MUELLER AG"));
    // the form shows what was stored, not the emptied box
    EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("DE999"));
    apriFinestra(100);
}

struct ControlloDR
{
    bool estero;
    const char *codFisc, *nome;
    int comune;
    const char *via;
    int qta;
    qint32 nazione;
    const char *messaggio;
    int fuoco; // the box that gets the focus, -1 for a picker
};

class DR_SPControlli : public DR_SPTest, public ::testing::WithParamInterface<ControlloDR>
{};

TEST_P(DR_SPControlli, NamesTheFirstMissingItem)
{
    const ControlloDR &k = GetParam();
    DR_SP *m = apri({});
    ASSERT_TRUE(m);
    m->opt(k.estero ? 1 : 0)->click();
    m->slt(0)->setValue(strToVar(QString::fromLatin1(k.codFisc)));
    m->slt(1)->setValue(strToVar(QString::fromLatin1(k.nome)));
    m->cmbCom()->setValue(Value(k.comune));
    m->slt(3)->setValue(strToVar(QString::fromLatin1(k.via)));
    m->slt(6)->setValue(Value(k.qta));
    m->cmbNaz()->setValue(Value(k.nazione));
    m->setModificato();
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QString::fromUtf8(k.messaggio));
    if (k.fuoco >= 0) {
        EXPECT_TRUE(haFuoco(m->slt(k.fuoco)));
    }
    EXPECT_EQ(moduli(), 0);
    chiudiFinestreAperte();
}

INSTANTIATE_TEST_SUITE_P(
    Checks, DR_SPControlli,
    ::testing::Values(
        ControlloDR{false, "", "X", 15146, "V", 1, 0, "Attenzione, Codice fiscale richiesto.", 0},
        ControlloDR{false, "01234567897", "", 15146, "V", 1, 0,
                    "Attenzione, campo nome o ragione sociale richiesto.", 1},
        ControlloDR{false, "01234567897", "X", 0, "V", 1, 0, "Attenzione, campo comune richiesto.", -1},
        ControlloDR{false, "01234567897", "X", 15146, "", 1, 0, "Attenzione, campo via richiesto.", 3},
        ControlloDR{false, "01234567897", "X", 15146, "V", 0, 0, "Attenzione, quantità richiesta.", 6},
        ControlloDR{true, "", "", 0, "", 1, 250, "Attenzione, campo nome o ragione sociale richiesto.", 1},
        ControlloDR{true, "", "X", 0, "", 1, 0, "Attenzione, Paese estero richiesto.", -1},
        ControlloDR{true, "", "X", 0, "", 0, 250, "Attenzione, quantità richiesta.", 6}));

// Two copies of the program, each with the same module DR open, save in turns: each save writes only
// what its own user changed, so the second save of a copy puts back nothing the other copy wrote
// meanwhile, and afterwards the module shows it; a field that both changed is refused as a conflict
// said in words, the typed text kept.
TEST_F(DR_SPTest, TwoCopiesSavingInTurnsKeepEachOthersChanges)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        // the other copy
        m_archivio = SecondaCopia::archivio();
        DR_SP *b = apri({});
        ASSERT_TRUE(b);
        b->nav()->tbn(0)->Click();
        ASSERT_EQ(b->idModulo, 1);
        SecondaCopia::servi([b](const QString &comando) {
            return comandoSuScheda(
                comando, [b](int i) { return b->slt(i); },
                [b]() { return b->salvaModulo() == Salvataggio::Salvato; });
        });
        b->pulsanteSalva()->setEnabled(false);
        apriFinestra(100);
        return;
    }
    DR_SP *a = apri();
    ASSERT_TRUE(a);
    a->nav()->tbn(0)->Click();
    ASSERT_EQ(a->idModulo, 1);
    SecondaCopia b(db->vekCnn.path());
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    EXPECT_EQ(b.comando(QStringLiteral("scrivi 3 VIA DELLA COPIA B")), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    ASSERT_TRUE(digita(a->slt(4), QStringLiteral("9")));
    EXPECT_EQ(a->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(b.comando(QStringLiteral("scrivi 6 25")), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    ASSERT_TRUE(digita(a->slt(5), QStringLiteral("20122")));
    EXPECT_EQ(a->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(modulo(1, "Via"), Value("VIA DELLA COPIA B"));
    EXPECT_EQ(modulo(1, "Civico"), Value("9"));
    EXPECT_EQ(nvlCur(modulo(1, "qtaMod")), Currency::fromRaw(250000));
    EXPECT_EQ(modulo(1, "CAP"), Value("20122"));
    // after its save A shows B's quantity, which it left alone
    EXPECT_EQ(a->slt(6)->Text(), QStringLiteral("25,000"));

    // B changes the quantity again; A, which shows B's first one, changes it too: refused
    EXPECT_EQ(b.comando(QStringLiteral("scrivi 6 27")), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
    ASSERT_TRUE(digita(a->slt(6), QStringLiteral("30")));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(a->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_TRUE(m_app.boxes.last().text.contains(
        QStringLiteral("ha modificato questo modulo dopo che è stato aperto")))
        << m_app.boxes.last().text.toStdString();
    EXPECT_EQ(a->slt(6)->Text(), QStringLiteral("30,000"));
    EXPECT_EQ(nvlCur(modulo(1, "qtaMod")), Currency::fromRaw(270000));
    shot(QStringLiteral("modulo-dr-due-copie"));
    a->pulsanteSalva()->setEnabled(false);
    apriFinestra(100);
}

// Two copies of the program, each entering a new module DR on the same card for the same new recipient:
// the registry gets the firm once, from the copy that saved first; the second save asks the question of
// a module already present, as typing the code would have asked it had the other module been there (Yes
// stores a second module, No shows the one the other copy stored).
TEST_F(DR_SPTest, TheSameRecipientEnteredInBothCopiesAsksItsQuestionAtTheSecondSave)
{
    const auto codice = [](const char *base) {
        const QString b = QString::fromLatin1(base);
        return b + codFiscCheckChar(b);
    };
    const auto compila = [](DR_SP *m, const QString &cf, const QString &nome) {
        m->pulsanteNuovo()->Click();
        if (!digita(m->slt(0), cf) || !digita(m->slt(1), nome) ||
            !scegli(m->cmbCom(), m->cmbCom()->innerList()->lineEdit(), QStringLiteral("Foggia")) ||
            !digita(m->slt(3), QStringLiteral("VIA LUCERA")) || !digita(m->slt(6), QStringLiteral("30")))
            return false;
        return true;
    };
    if (!SecondaCopia::archivio().isEmpty()) {
        m_archivio = SecondaCopia::archivio();
        DR_SP *b = apri({});
        ASSERT_TRUE(b);
        SecondaCopia::servi([&](const QString &comando) {
            if (comando.startsWith(QLatin1String("nuovo ")))
                return compila(b, comando.section(u' ', 1, 1), QStringLiteral("DISCARICA B"))
                           ? QStringLiteral("ok")
                           : QStringLiteral("non compilato");
            if (comando == QLatin1String("salva"))
                return b->salvaModulo() == Salvataggio::Salvato ? QStringLiteral("salvato")
                                                                : QStringLiteral("rifiutato");
            return QStringLiteral("comando sconosciuto");
        });
        b->pulsanteSalva()->setEnabled(false);
        apriFinestra(100);
        return;
    }
    DR_SP *a = apri();
    ASSERT_TRUE(a);
    SecondaCopia b(db->vekCnn.path());
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    const auto quanti = [](const QString &cf) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE CodFisc = '%1'").arg(cf));
    };
    const QString domanda = QStringLiteral(
        "Attenzione, un'altra finestra del programma o un altro utente ha inserito un modulo con lo stesso "
        "codice fiscale dopo che questo è stato aperto: il modulo non è stato salvato.");

    // Yes: a second module for the firm, which the registry holds once, as the first copy stored it
    const QString primo = codice("0765432109");
    ASSERT_TRUE(compila(a, primo, QStringLiteral("DISCARICA A")));
    EXPECT_EQ(b.comando(QStringLiteral("nuovo ") + primo), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    m_app.boxes.clear();
    m_app.boxes.answer(answer::Yes);
    EXPECT_EQ(a->salvaModulo(), Salvataggio::Salvato);
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_TRUE(m_app.boxes.last().text.startsWith(domanda)) << m_app.boxes.last().text.toStdString();
    EXPECT_EQ(quanti(primo), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1' AND RagSoc = "
                                   "'DISCARICA B'")
                        .arg(primo)),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1'").arg(primo)), 1);
    EXPECT_EQ(modulo(a->idModulo, "RagSoc"), Value("DISCARICA A"));

    // No: the module the other copy stored is shown, nothing of this copy's is written
    const QString secondo = codice("0865432109");
    ASSERT_TRUE(compila(a, secondo, QStringLiteral("DISCARICA A")));
    EXPECT_EQ(b.comando(QStringLiteral("nuovo ") + secondo), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
    m_app.boxes.clear();
    m_app.boxes.answer(answer::No);
    EXPECT_EQ(a->salvaModulo(), Salvataggio::Rifiutato);
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_TRUE(m_app.boxes.last().text.startsWith(domanda)) << m_app.boxes.last().text.toStdString();
    EXPECT_EQ(quanti(secondo), 1);
    EXPECT_GT(a->idModulo, 0);
    EXPECT_EQ(modulo(a->idModulo, "CodFisc").toString(), secondo);
    EXPECT_EQ(a->slt(1)->Text(), QStringLiteral("DISCARICA B"));
    EXPECT_EQ(caption(a), QStringLiteral("Modulo 6 di 6"));
    EXPECT_FALSE(a->pulsanteSalva()->Enabled());
    shot(QStringLiteral("modulo-dr-altra-copia"));
    apriFinestra(100);
}

TEST_F(DR_SPTest, DeletingTheLastModuleLeavesANewOne)
{
    DR_SP *m = apri({kModuliDR[0]});
    ASSERT_TRUE(m);
    m_app.boxes.answer(answer::Yes);
    m->pulsanteElimina()->Click();
    EXPECT_EQ(moduli(), 0);
    EXPECT_EQ(m->nav()->Max(), 0);
    EXPECT_EQ(caption(m), QStringLiteral("Nuovo modulo"));
    EXPECT_TRUE(m->slt(0)->isEmpty());
    EXPECT_FALSE(m->pulsanteElimina()->Enabled());
    apriFinestra(100);
}

// Below its full height the form shows one destination band at a time.
TEST_F(DR_SPTest, TheCompactLayoutShowsOneDestinationBand)
{
    start("Sa1ID=10\r\nRifID=2\r\n");
    frmMain->resize(1100, 620);
    flushEvents();
    EXPECT_TRUE(apriFinestra(4));
    auto *c = mostraFinestra(QStringLiteral("SezRif"));
    ASSERT_TRUE(c);
    flushEvents();
    esegui(kModuliDR[1]);
    static_cast<SchedaRifiuto *>(c->widget())->apriModulo(2);
    flushEvents();
    auto *m = dynamic_cast<DR_SP *>(FormBase::loadedForms().last());
    ASSERT_TRUE(m);
    ASSERT_LT(m->altezzaModulo(), 8025);
    EXPECT_TRUE(m->estero());
    EXPECT_FALSE(m->sll(2)->isVisible());
    EXPECT_TRUE(m->sll(3)->isVisible());
    EXPECT_EQ(m->sll(5)->y(), m->sll(2)->y());
    EXPECT_EQ(m->sll(3)->y(), m->sll(5)->y() + m->sll(5)->height());
    shot(QStringLiteral("modulo-dr-compatto-estero"));
    m->opt(0)->click();
    EXPECT_TRUE(m->sll(2)->isVisible());
    EXPECT_FALSE(m->sll(3)->isVisible());
    EXPECT_EQ(m->sll(5)->y(), m->sll(2)->y() + m->sll(2)->height());
    chiudiFinestreAperte();
}

} // namespace
