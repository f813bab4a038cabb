// Received modules of the vehicle, electrical-equipment and packaging cards: the code list (card
// codes, green codes with modules, red orphans), the empty card, the counterpart chain (registry firm,
// new firm registered at the first save, abroad), private persons, the save question, deleting,
// save and reload, the packaging circuits.
#include "CardTestSupport.h"
#include "CommitFallito.h"
#include "WasteHarness.h"

#include "CodFisc.h"
#include "Controparte.h"
#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "NullValues.h"
#include "MessageBoxes.h"
#include "ModuloRT.h"
#include "Recordset.h"
#include "RegistraRaee.h"
#include "RegistraSchedeVfu.h"
#include "RegistraSezImb.h"
#include "SchedaRaee.h"
#include "SchedaVfu.h"
#include "SchedeSezione.h"
#include "SezImb.h"
#include "WindowSwitching.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "hNav.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxLabel.h"
#include "slxText.h"
#include "slxTextEdit.h"
#include "tbButton.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// A well-formed VAT number that the registry does not hold.
QString nuovaPartitaIva(const char *base = "1234567890")
{
    const QString b = QString::fromLatin1(base);
    return b + codFiscCheckChar(b);
}

// One section of the fixture: declaration 10 has a vehicle card AUT (vfuID 1), ROT (2, no rows),
// FRA (3, modules only), a TRA-RAEE card (srID 1) and a packaging card (siID 1).
struct CasoRT
{
    Sezione sezione;
    const char *nome;
    const char *tabella, *chiave, *padre;
    const char *conModuli;   // the key of a code with modules from firms
    qint32 moduliCodice;     // how many
    qint32 posizioneDitta;   // the position of its module of L'ACQUA D'ORO SRL
    const char *senzaModuli; // the key of a card code without modules
    QStringList chiavi;      // the items, in order
    QList<int> immagini;
    bool privati;
};

void PrintTo(const CasoRT &c, std::ostream *os)
{
    *os << c.nome;
}

// clang-format off
const CasoRT kVeicRT{Sezione::Veic, "Veic", "ModVfu", "mvID", "vfuID", "K160104", 3, 2, "K160106",
                 {"K160104", "K160106", "K160199"}, {20, 0, 21}, true};
const CasoRT kRaeeRT{Sezione::Raee, "Raee", "ModRaee", "msrID", "srID", "K200123", 2, 2, "K160214",
                 {"K160214", "K200123", "K200136"}, {0, 20, 21}, true};
const CasoRT kImbRT{Sezione::Imb, "Imb", "ModImb", "mbID", "siID", "K1150101", 1, 1, "K2150110",
                {"K1150101", "K2150101", "K2150110", "K3150101"}, {20, 20, 0, 21}, false};
// clang-format on

class RtTest : public WasteTest
{
protected:
    void avvia()
    {
        if (m_avviato)
            return;
        start("Sa1ID=10\r\n", QStringLiteral("rtmodules"));
        registraSchedeSezioni();
        registraModuliRT();
        m_avviato = true;
    }
    // Opens the section's card as the menu does and its RT module through the card's button.
    ModuloRT *apri(Sezione s, qint32 vfuTipo = 1)
    {
        avvia();
        return apriModuloDi<ModuloRT>(apriSchedaSezione(s, vfuTipo), 3);
    }
    // Closes the module (unchanged) and opens it again from its card.
    ModuloRT *riapri(ModuloRT *m)
    {
        const Sezione s = m->sezione().sezione;
        EXPECT_TRUE(m->unload(unloadmode::FormCode));
        flushEvents();
        auto *r = apriModuloDi<ModuloRT>(dynamic_cast<SchedaSezione *>(FormBase::loadedForms().last()), 3);
        EXPECT_EQ(r ? r->sezione().sezione : s, s);
        return r;
    }
    // Chooses a code in the list as the user does.
    static void scegliCodice(ModuloRT *m, const QString &chiave) { scegliVoce(m->selettore(), chiave); }
    static QString caption(ModuloRT *m) { return m->nav()->slNav()->Caption(); }
    static int immagine(ModuloRT *m, const QString &chiave)
    {
        SelettoreRifiuto *sel = m->selettore();
        for (int i = 0; i < sel->conteggio(); ++i)
            if (sel->voce(i).chiave == chiave)
                return sel->voce(i).immagine;
        return -1;
    }
    static Value modulo(const CasoRT &c, qint32 id, const char *column)
    {
        return campo(QString::fromLatin1(c.tabella), QString::fromLatin1(c.chiave), id,
                     QString::fromLatin1(column));
    }
    static int moduli(const CasoRT &c, const QString &where = QStringLiteral("1 = 1"))
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tipoMod = %3 AND %2")
                         .arg(QString::fromLatin1(c.tabella), where)
                         .arg(sqlTipoMod(TipoModulo::RT)));
    }
    static int ditte(const QString &cf)
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1'").arg(cf));
    }
    static bool comune(ModuloRT *m, const QString &nome)
    {
        return scegli(m->cmbCom(), m->cmbCom()->innerList()->lineEdit(), nome);
    }
    // Fills an Italian counterpart of a new module whose tax code was accepted, and its quantity.
    static void compilaItalia(ModuloRT *m, const QString &nome, const QString &qta)
    {
        EXPECT_TRUE(digita(m->slt(1), nome));
        EXPECT_TRUE(comune(m, QStringLiteral("Roma")));
        EXPECT_TRUE(digita(m->slt(3), QStringLiteral("VIA APPIA")));
        EXPECT_TRUE(digita(m->slt(7), qta));
    }

    bool m_avviato = false;
};

class RtSezione : public RtTest, public ::testing::WithParamInterface<CasoRT>
{};

std::string nomeCaso(const ::testing::TestParamInfo<CasoRT> &info)
{
    return info.param.nome;
}

// --- the code list ---

TEST_P(RtSezione, ListsTheReceivedCodesThenTheOrphans)
{
    const CasoRT &c = GetParam();
    ModuloRT *m = apri(c.sezione);
    ASSERT_TRUE(m);
    SelettoreRifiuto *sel = m->selettore();
    QStringList chiavi;
    QList<int> immagini;
    for (int i = 0; i < sel->conteggio(); ++i) {
        chiavi << sel->voce(i).chiave;
        immagini << sel->voce(i).immagine;
    }
    EXPECT_EQ(chiavi, c.chiavi);
    EXPECT_EQ(immagini, c.immagini);
    EXPECT_EQ(sel->voce(sel->conteggio() - 1).descrizione, ModuloRT::testoOrfano());
    EXPECT_FALSE(sel->voce(0).descrizione.isEmpty());
    // the code chosen is chosen again at the next opening; an orphan is not
    scegliCodice(m, c.chiavi.at(1));
    m = riapri(m);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->chiaveRifiuto(), c.chiavi.at(1));
    scegliCodice(m, c.chiavi.last());
    EXPECT_EQ(m->selettore()->descrizione()->Text(), ModuloRT::testoOrfano());
    m = riapri(m);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->chiaveRifiuto(), c.chiavi.first());
    apriFinestra(100);
}

// A code's modules: the last one shown; the counterpart chain from a firm of the registry (a
// second module with the same code) to a new firm, registered with its first save only.
TEST_P(RtSezione, TheCounterpartChainRegistersANewFirmAtItsFirstSave)
{
    const CasoRT &c = GetParam();
    ModuloRT *m = apri(c.sezione);
    ASSERT_TRUE(m);
    scegliCodice(m, QString::fromLatin1(c.conModuli));
    EXPECT_EQ(m->nav()->Max(), c.moduliCodice);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo %1 di %1").arg(c.moduliCodice));
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    EXPECT_TRUE(m->pulsanteElimina()->Enabled());

    // a firm of the registry that a module of the code names already: No shows that module
    m->pulsanteNuovo()->Click();
    EXPECT_TRUE(m->opzione(ModuloRtDr::Italia)->isChecked());
    m_app.boxes.answer(answer::No);
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_EQ(m->nav()->Value(), c.posizioneDitta);
    EXPECT_EQ(modulo(c, m->idModulo, "CodFisc").toString(), QStringLiteral("01234567897"));
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    // Yes starts another one
    m->pulsanteNuovo()->Click();
    m_app.boxes.answer(answer::Yes);
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_TRUE(m_app.boxes.last().text.startsWith(QStringLiteral("Esiste già un modulo")));
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_TRUE(m->dittaInRubrica);
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("L'ACQUA D'ORO SRL"));
    EXPECT_EQ(m->slt(2)->Text(), QStringLiteral("MI"));
    EXPECT_EQ(m->slt(3)->Text(), QStringLiteral("VIA DANTE"));
    EXPECT_FALSE(m->pulsanteSalva()->Enabled()); // a code alone is no change
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("4,5")));
    const int registro = conta(QStringLiteral("SELECT COUNT(*) FROM Ditte"));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    const qint32 id = m->idModulo;
    ASSERT_GT(id, 0);
    EXPECT_EQ(modulo(c, id, c.padre).toLong(), 1);
    EXPECT_EQ(modulo(c, id, "tipoMod").toLong(), valoreTipoMod(TipoModulo::RT));
    const QString chiave = QString::fromLatin1(c.conModuli);
    EXPECT_EQ(modulo(c, id, "rifCod").toString(), chiave.right(6));
    if (c.sezione == Sezione::Imb)
        EXPECT_EQ(modulo(c, id, "mbFlag").toLong(), 1);
    else
        EXPECT_EQ(modulo(c, id, "Privati").toLong(), 0);
    EXPECT_EQ(modulo(c, id, "CodFisc").toString(), QStringLiteral("01234567897"));
    EXPECT_EQ(modulo(c, id, "comIstat").toLong(), 146);
    EXPECT_EQ(nvlCur(modulo(c, id, "qtaMod")), Currency::fromRaw(45000));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte")), registro);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo %1 di %1").arg(c.moduliCodice + 1));

    // a firm that the registry lacks: empty, and registered with the module
    const QString cf = nuovaPartitaIva();
    m->pulsanteNuovo()->Click();
    EXPECT_TRUE(digita(m->slt(0), cf));
    EXPECT_FALSE(m->dittaInRubrica);
    EXPECT_TRUE(m->slt(1)->isEmpty());
    compilaItalia(m, QStringLiteral("TRASPORTI ROMANI SPA"), QStringLiteral("12"));
    EXPECT_EQ(m->slt(5)->Text(), QStringLiteral("00100"));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1' AND RagSoc = "
                                   "'TRASPORTI ROMANI SPA' AND comIstat = 91 AND Via = 'VIA APPIA'")
                        .arg(cf)),
              1);
    EXPECT_TRUE(m->dittaInRubrica);
    // a later save leaves the registry alone
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("ALTRO NOME")));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(modulo(c, m->idModulo, "RagSoc").toString(), QStringLiteral("ALTRO NOME"));
    EXPECT_EQ(ditte(cf), 1);
    shot(QStringLiteral("rt-%1").arg(QString::fromLatin1(c.nome).toLower()));
    apriFinestra(100);
}

// Abroad: the tax code is free, the registry is neither read nor written.
TEST_P(RtSezione, AForeignCounterpartIsNeitherPrefilledNorRegistered)
{
    const CasoRT &c = GetParam();
    ModuloRT *m = apri(c.sezione);
    ASSERT_TRUE(m);
    scegliCodice(m, QString::fromLatin1(c.senzaModuli));
    EXPECT_EQ(caption(m), QStringLiteral("Nuovo modulo"));
    EXPECT_EQ(m->nav()->Max(), 0);
    EXPECT_EQ(immagine(m, QString::fromLatin1(c.senzaModuli)), 0);
    m->opzione(ModuloRtDr::Estero)->click();
    EXPECT_FALSE(m->cmbCom()->Enabled());
    EXPECT_TRUE(m->cmbNaz()->Enabled());
    EXPECT_FALSE(m->slb(1)->Enabled());
    EXPECT_TRUE(m->slb(3)->Enabled());
    EXPECT_EQ(m->slt(0)->Required(), 0);
    const int registro = conta(QStringLiteral("SELECT COUNT(*) FROM Ditte"));
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_FALSE(m->dittaInRubrica);
    EXPECT_TRUE(m->slt(1)->isEmpty());
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("DUPONT SA")));
    EXPECT_TRUE(scegli(m->cmbNaz(), m->cmbNaz()->findChild<QLineEdit *>(), QStringLiteral("FRANCIA")));
    // an EC code the table lacks is refused at every exit
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(digita(m->slt(6), QStringLiteral("ZZ999")));
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, Codice regolamento (CE) 1013/2006 errato."));
    EXPECT_TRUE(digita(m->slt(6), QStringLiteral("B1010")));
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("1")));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    const qint32 id = m->idModulo;
    EXPECT_EQ(modulo(c, id, "comIstat").toLong(), 0);
    EXPECT_EQ(modulo(c, id, "prvIstat").toLong(), 0);
    EXPECT_EQ(modulo(c, id, "nazID").toLong(), 250);
    EXPECT_EQ(modulo(c, id, "RegCE").toString(), QStringLiteral("B1010"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte")), registro);
    // the code's first module marks it green
    EXPECT_EQ(immagine(m, QString::fromLatin1(c.senzaModuli)), 20);
    // and it reads back as foreign
    m = riapri(m);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->opzione(ModuloRtDr::Estero)->isChecked());
    EXPECT_EQ(m->cmbNaz()->Value().toLong(), 250);
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("DUPONT SA"));
    apriFinestra(100);
}

// Leaving a changed module: navigator, list of codes, close.
TEST_P(RtSezione, LeavingAChangedModuleAsksToSaveIt)
{
    const CasoRT &c = GetParam();
    ModuloRT *m = apri(c.sezione);
    ASSERT_TRUE(m);
    scegliCodice(m, QString::fromLatin1(c.conModuli));
    const qint32 id = m->idModulo;
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("9")));
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    // another code: Cancel keeps the code, the module and its change
    m_app.boxes.answer(answer::Cancel);
    scegliCodice(m, QString::fromLatin1(c.senzaModuli));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(m->chiaveRifiuto(), QString::fromLatin1(c.conModuli));
    EXPECT_EQ(m->idModulo, id);
    EXPECT_EQ(m->slt(7)->Text(), QStringLiteral("9,000"));
    // Yes with a failing check stays
    m->slt(7)->setValue(Value(0));
    m_app.boxes.answer(answer::Yes);
    m_app.boxes.answer(answer::Ok);
    scegliCodice(m, QString::fromLatin1(c.senzaModuli));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, quantità richiesta."));
    EXPECT_EQ(m->chiaveRifiuto(), QString::fromLatin1(c.conModuli));
    // Yes saves, then the code changes
    m->slt(7)->setValue(Value(9));
    m_app.boxes.answer(answer::Yes);
    scegliCodice(m, QString::fromLatin1(c.senzaModuli));
    EXPECT_EQ(nvlCur(modulo(c, id, "qtaMod")), Currency::fromInt(9));
    EXPECT_EQ(m->chiaveRifiuto(), QString::fromLatin1(c.senzaModuli));
    // closing: No drops the new module and hands the card back
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("3")));
    m_app.boxes.answer(answer::No);
    EXPECT_TRUE(m->unload(unloadmode::FormControlMenu));
    flushEvents();
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_TRUE(FormBase::loadedForms().last()->widget()->isEnabled());
    EXPECT_EQ(moduli(c, QStringLiteral("rifCod = '%1'").arg(QString::fromLatin1(c.senzaModuli).right(6))), 0);
    apriFinestra(100);
}

// A new module whose write is refused at the commit: nothing is stored, the navigator and the row
// set count only the stored modules, and the same module saves once when the write goes through.
TEST_P(RtSezione, AModuleRefusedAtTheCommitIsNotCountedAndSavesOnceLater)
{
    const CasoRT &c = GetParam();
    ModuloRT *m = apri(c.sezione);
    ASSERT_TRUE(m);
    scegliCodice(m, QString::fromLatin1(c.conModuli));
    const QString codice = QStringLiteral("rifCod = '%1'").arg(QString::fromLatin1(c.conModuli).right(6));
    const int salvati = moduli(c, codice);
    Recordset &rs = *m->rsModuli();
    ASSERT_EQ(rs.recordCount(), c.moduliCodice);
    m->pulsanteNuovo()->Click();
    const QString cf = nuovaPartitaIva("3333333333");
    EXPECT_TRUE(digita(m->slt(0), cf));
    compilaItalia(m, QStringLiteral("RIFIUTATA SRL"), QStringLiteral("5"));
    {
        CommitFallito guasto(db->vekCnn, QString::fromLatin1(c.tabella));
        m_app.boxes.answer(answer::Ok); // the database error
        EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    }
    EXPECT_EQ(moduli(c, codice), salvati);
    EXPECT_EQ(ditte(cf), 0);
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_EQ(rs.recordCount(), c.moduliCodice);
    EXPECT_EQ(m->nav()->Max(), c.moduliCodice);
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());

    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(moduli(c, codice), salvati + 1);
    EXPECT_EQ(ditte(cf), 1);
    EXPECT_EQ(rs.recordCount(), c.moduliCodice + 1);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo %1 di %1").arg(c.moduliCodice + 1));
    EXPECT_EQ(rs.field(QString::fromLatin1(c.chiave)).toLong(), m->idModulo);
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(Sezioni, RtSezione, ::testing::Values(kVeicRT, kRaeeRT, kImbRT), nomeCaso);

// --- private persons (vehicles and electrical equipment) ---

class RtPrivati : public RtSezione
{};

TEST_P(RtPrivati, OnePrivateModulePerCodeAlwaysFirst)
{
    const CasoRT &c = GetParam();
    ModuloRT *m = apri(c.sezione);
    ASSERT_TRUE(m);
    // a code with a private module: choosing "Privati" shows it, its origin fixed
    scegliCodice(m, QString::fromLatin1(c.conModuli));
    EXPECT_TRUE(m->privatiPresente);
    m->opzione(ModuloRtDr::Privati)->click();
    EXPECT_EQ(m->nav()->Value(), 1);
    EXPECT_TRUE(m->opzione(ModuloRtDr::Privati)->isChecked());
    EXPECT_FALSE(m->opzione(ModuloRtDr::Italia)->isEnabled());
    EXPECT_FALSE(m->opzione(ModuloRtDr::Estero)->isEnabled());
    EXPECT_FALSE(m->slt(0)->Enabled());
    EXPECT_FALSE(m->slb(0)->Enabled());
    EXPECT_TRUE(haFuoco(m->slt(7)));
    EXPECT_EQ(m_app.boxes.count(), 0);
    shot(QStringLiteral("rt-%1-privati").arg(QString::fromLatin1(c.nome).toLower()));

    // a code without modules: a new private module, saved first of its set
    scegliCodice(m, QString::fromLatin1(c.senzaModuli));
    EXPECT_FALSE(m->privatiPresente);
    EXPECT_TRUE(m->opzione(ModuloRtDr::Italia)->isChecked());
    m->opzione(ModuloRtDr::Privati)->click();
    EXPECT_EQ(caption(m), QStringLiteral("Nuovo modulo"));
    EXPECT_TRUE(m->opzione(ModuloRtDr::Italia)->isEnabled()); // not saved: the origin may change
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("2")));
    const int registro = conta(QStringLiteral("SELECT COUNT(*) FROM Ditte"));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    const qint32 id = m->idModulo;
    EXPECT_EQ(modulo(c, id, "Privati").toLong(), -1);
    EXPECT_TRUE(modulo(c, id, "CodFisc").isNull());
    EXPECT_TRUE(modulo(c, id, "RagSoc").isNull());
    EXPECT_EQ(modulo(c, id, "comIstat").toLong(), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte")), registro);
    EXPECT_TRUE(m->privatiPresente);
    EXPECT_FALSE(m->opzione(ModuloRtDr::Italia)->isEnabled());
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 1 di 1"));
    EXPECT_EQ(immagine(m, QString::fromLatin1(c.senzaModuli)), 20);
    EXPECT_TRUE(haFuoco(m->slt(7)));

    // a firm's module after it; choosing "Privati" again shows the private one, not a second
    m->pulsanteNuovo()->Click();
    EXPECT_TRUE(m->opzione(ModuloRtDr::Italia)->isChecked());
    EXPECT_TRUE(m->opzione(ModuloRtDr::Italia)->isEnabled());
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("1")));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 2 di 2"));
    m->opzione(ModuloRtDr::Privati)->click();
    EXPECT_EQ(m->idModulo, id);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 1 di 2"));
    const QString codice = QString::fromLatin1(c.senzaModuli).mid(1);
    EXPECT_EQ(moduli(c, QStringLiteral("rifCod = '%1' AND Privati <> 0").arg(codice)), 1);

    // deleting it lets "Privati" start a new one
    m_app.boxes.answer(answer::Yes);
    m->pulsanteElimina()->Click();
    EXPECT_FALSE(m->privatiPresente);
    m->opzione(ModuloRtDr::Privati)->click();
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_EQ(caption(m), QStringLiteral("Nuovo modulo"));
    apriFinestra(100);
}

// Choosing "Privati" while the module on screen has unsaved changes asks to save them first.
TEST_P(RtPrivati, ChoosingPrivatePersonsAsksToSaveTheChangedModuleFirst)
{
    const CasoRT &c = GetParam();
    ModuloRT *m = apri(c.sezione);
    ASSERT_TRUE(m);
    scegliCodice(m, QString::fromLatin1(c.conModuli));
    m->nav()->tbn(3)->Click();
    const qint32 id = m->idModulo;
    EXPECT_TRUE(m->opzione(ModuloRtDr::Italia)->isChecked() || m->opzione(ModuloRtDr::Estero)->isChecked());
    const ModuloRtDr::Origine prima = m->origine();
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("77")));
    // Cancel: the module, its origin and its change stay
    m_app.boxes.answer(answer::Cancel);
    m->opzione(ModuloRtDr::Privati)->click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(m->idModulo, id);
    EXPECT_EQ(m->origine(), prima);
    EXPECT_TRUE(m->opzione(prima)->isChecked());
    EXPECT_TRUE(m->slt(0)->Enabled());
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    EXPECT_EQ(m->slt(7)->Text(), QStringLiteral("77,000"));
    // Yes: saved under its own origin, then the private module is shown
    m_app.boxes.answer(answer::Yes);
    m->opzione(ModuloRtDr::Privati)->click();
    EXPECT_EQ(nvlCur(modulo(c, id, "qtaMod")), Currency::fromInt(77));
    EXPECT_EQ(modulo(c, id, "Privati").toLong(), 0);
    EXPECT_EQ(m->nav()->Value(), 1);
    EXPECT_EQ(modulo(c, m->idModulo, "Privati").toLong(), -1);
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(Sezioni, RtPrivati, ::testing::Values(kVeicRT, kRaeeRT), nomeCaso);

// --- one section ---

// A card with no received code and no module: nothing can be entered.
TEST_F(RtTest, ACardWithoutCodesOffersOnlyClose)
{
    ModuloRT *m = apri(Sezione::Veic, 2);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->selettore()->conteggio(), 0);
    EXPECT_FALSE(m->selettore()->cmbRif()->isEnabled());
    EXPECT_EQ(m->selettore()->descrizione()->Text(), QStringLiteral("Nessun rifiuto trovato."));
    for (slxButton *b : {m->pulsanteSalva(), m->pulsanteNuovo(), m->pulsanteElimina()})
        EXPECT_FALSE(b->Enabled());
    EXPECT_FALSE(m->nav()->Enabled());
    for (int i : {2, 3, 4, 5})
        EXPECT_FALSE(m->sll(i)->isEnabled());
    EXPECT_FALSE(m->slt(7)->isEnabled());
    EXPECT_TRUE(m->pulsanteChiudi()->Enabled());
    EXPECT_TRUE(m->unload(unloadmode::FormCode));
    apriFinestra(100);
}

// Modules whose code the card no longer lists: one red item, chosen and shown.
TEST_F(RtTest, ModulesOfACodeTheCardDropsAreOfferedAsAnOrphan)
{
    ModuloRT *m = apri(Sezione::Veic, 3);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->selettore()->conteggio(), 1);
    EXPECT_EQ(m->selettore()->voce(0).chiave, QStringLiteral("K160117"));
    EXPECT_EQ(m->selettore()->voce(0).immagine, 21);
    EXPECT_EQ(m->chiaveRifiuto(), QStringLiteral("K160117"));
    EXPECT_EQ(m->selettore()->descrizione()->Text(), ModuloRT::testoOrfano());
    EXPECT_EQ(m->idModulo, 6);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 1 di 1"));
    apriFinestra(100);
}

// Three modules of a code: deleting the shown one, the first (private), then the last.
TEST_F(RtTest, DeletingShowsTheModuleThatTakesItsPlace)
{
    ModuloRT *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    scegliCodice(m, QStringLiteral("K160104"));
    EXPECT_EQ(m->idModulo, 2); // private first, then by key: 3, 1, 2
    // with unsaved changes, no save question: only the confirmation
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("8")));
    m_app.boxes.answer(answer::Yes);
    m->pulsanteElimina()->Click();
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino modulo corrente,\rsei sicuro?"));
    EXPECT_EQ(moduli(kVeicRT, QStringLiteral("mvID = 2")), 0);
    EXPECT_EQ(m->idModulo, 1);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 2 di 2"));
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    // No deletes nothing
    m->nav()->tbn(0)->Click();
    EXPECT_EQ(m->idModulo, 3);
    m_app.boxes.answer(answer::No);
    m->pulsanteElimina()->Click();
    EXPECT_EQ(moduli(kVeicRT, QStringLiteral("rifCod = '160104'")), 2);
    m_app.boxes.answer(answer::Yes);
    m->pulsanteElimina()->Click();
    EXPECT_FALSE(m->privatiPresente);
    EXPECT_EQ(m->idModulo, 1);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 1 di 1"));
    EXPECT_TRUE(m->opzione(ModuloRtDr::Italia)->isEnabled());
    // the only one: the code loses its green dot, a new Italian module
    m_app.boxes.answer(answer::Yes);
    m->pulsanteElimina()->Click();
    EXPECT_EQ(moduli(kVeicRT, QStringLiteral("rifCod = '160104'")), 0);
    EXPECT_EQ(immagine(m, QStringLiteral("K160104")), 0);
    EXPECT_EQ(caption(m), QStringLiteral("Nuovo modulo"));
    EXPECT_TRUE(m->opzione(ModuloRtDr::Italia)->isChecked());
    EXPECT_TRUE(haFuoco(m->slt(0)));
    for (slxButton *b : {m->pulsanteSalva(), m->pulsanteNuovo(), m->pulsanteElimina()})
        EXPECT_FALSE(b->Enabled());
    apriFinestra(100);
}

// A stored module changed and saved reads back the same after the form is opened again.
TEST_F(RtTest, ASavedModuleReadsBackTheSame)
{
    ModuloRT *m = apri(Sezione::Raee);
    ASSERT_TRUE(m);
    scegliCodice(m, QStringLiteral("K200123"));
    m->nav()->tbn(3)->Click();
    ASSERT_EQ(m->idModulo, 1);
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("ACQUA SPA")));
    EXPECT_TRUE(digita(m->slt(4), QStringLiteral("12/B")));
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("1234567,125")));
    m->kgt()->setValue(Value(2));
    m->setModificato();
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    m = riapri(m);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->chiaveRifiuto(), QStringLiteral("K200123"));
    m->nav()->tbn(3)->Click();
    EXPECT_EQ(m->idModulo, 1);
    EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("01234567897"));
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("ACQUA SPA"));
    EXPECT_EQ(m->cmbCom()->Text(), QStringLiteral("Milano"));
    EXPECT_EQ(m->slt(2)->Text(), QStringLiteral("MI"));
    EXPECT_EQ(m->slt(4)->Text(), QStringLiteral("12/B"));
    EXPECT_EQ(m->slt(7)->Text(), QStringLiteral("1.234.567,125"));
    EXPECT_EQ(m->kgt()->Value(), 2);
    EXPECT_TRUE(m->opzione(ModuloRtDr::Italia)->isChecked());
    apriFinestra(100);
}

// The registry gets the tax code the module stores, even when the box still shows a code that its
// check refused.
TEST_F(RtTest, TheRegistryGetsTheStoredTaxCode)
{
    ModuloRT *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    scegliCodice(m, QStringLiteral("K160104"));
    const QString cf = nuovaPartitaIva("9876543210");
    m->pulsanteNuovo()->Click();
    EXPECT_TRUE(digita(m->slt(0), cf));
    compilaItalia(m, QStringLiteral("NUOVA SRL"), QStringLiteral("5"));
    // a malformed code is refused and stays in the box
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(digita(m->slt(0), QStringLiteral("ABC")));
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, campo codice fiscale formalmente errato!"));
    // the navigator takes the box first: its check refuses the code again, and the module stays
    m_app.boxes.answer(answer::Ok);
    m->nav()->tbn(0)->Click();
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, campo codice fiscale formalmente errato!"));
    EXPECT_TRUE(haFuoco(m->slt(0)));
    EXPECT_EQ(moduli(kVeicRT, QStringLiteral("CodFisc = '%1'").arg(cf)), 0);
    // a save that does not take the box (as when every window closes) stores what was accepted
    EXPECT_EQ(m->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(moduli(kVeicRT, QStringLiteral("CodFisc = '%1'").arg(cf)), 1);
    EXPECT_EQ(ditte(cf), 1);
    EXPECT_EQ(ditte(QStringLiteral("ABC")), 0);
    apriFinestra(100);
}

// A new module saved by the navigator's question: the move starts from the saved module, the last.
TEST_F(RtTest, ANewModuleSavedByTheNavigatorIsWhereTheMoveStarts)
{
    ModuloRT *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    scegliCodice(m, QStringLiteral("K160104"));
    m->nav()->tbn(0)->Click();
    m->pulsanteNuovo()->Click();
    m_app.boxes.answer(answer::Yes); // a second module with the same code
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("6")));
    // the navigator stands on the module found; saved, the new module is the last, and "previous"
    // moves from it
    EXPECT_EQ(m->nav()->Value(), 2);
    EXPECT_TRUE(m->nav()->tbn(0)->Enabled());
    m_app.boxes.answer(answer::Yes);
    m->nav()->tbn(1)->Click();
    EXPECT_EQ(moduli(kVeicRT, QStringLiteral("rifCod = '160104'")), 4);
    EXPECT_EQ(m->nav()->Max(), 4);
    EXPECT_EQ(m->nav()->Value(), 3);
    EXPECT_EQ(m->idModulo, 2);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 3 di 4"));
    apriFinestra(100);
}

// The navigator's buttons stand for the module shown before a new one was started: when the save
// its question runs files the new module at an end of the set, a move past that end stays on it.
TEST_F(RtTest, AMovePastTheSavedNewModuleStaysOnIt)
{
    ModuloRT *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    // the last after the save: "next", enabled at position 1 of 3
    scegliCodice(m, QStringLiteral("K160104"));
    m->nav()->tbn(0)->Click();
    m->pulsanteNuovo()->Click();
    EXPECT_TRUE(digita(m->slt(0), nuovaPartitaIva("1111111111")));
    compilaItalia(m, QStringLiteral("X SRL"), QStringLiteral("5"));
    m_app.boxes.answer(answer::Yes);
    m->nav()->tbn(2)->Click();
    EXPECT_EQ(m_app.boxes.count(), 1);
    const qint32 nuovo = m->idModulo;
    EXPECT_GT(nuovo, 0);
    EXPECT_EQ(nvlCur(modulo(kVeicRT, nuovo, "qtaMod")), Currency::fromInt(5));
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 4 di 4"));
    EXPECT_EQ(m->rsModuli()->field(QStringLiteral("mvID")).toLong(), nuovo);
    // the private module first after the save: "previous", enabled at position 2 of 2
    scegliCodice(m, QStringLiteral("K160199"));
    m->pulsanteNuovo()->Click();
    EXPECT_TRUE(digita(m->slt(0), nuovaPartitaIva("2222222222")));
    compilaItalia(m, QStringLiteral("Y SRL"), QStringLiteral("1"));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 2 di 2"));
    m->opzione(ModuloRtDr::Privati)->click();
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("3")));
    m_app.boxes.answer(answer::Yes);
    m->nav()->tbn(1)->Click();
    EXPECT_EQ(m_app.boxes.count(), 2);
    EXPECT_EQ(modulo(kVeicRT, m->idModulo, "Privati").toLong(), -1);
    EXPECT_EQ(caption(m), QStringLiteral("Modulo 1 di 3"));
    EXPECT_EQ(m->rsModuli()->field(QStringLiteral("mvID")).toLong(), m->idModulo);
    // the set is still in step: the next module is the first firm's
    m->nav()->tbn(2)->Click();
    EXPECT_EQ(m->idModulo, 4);
    apriFinestra(100);
}

// The module's row and the firm added to the registry are written together or not at all.
TEST_F(RtTest, ASaveWhoseRegistrationFailsWritesNothing)
{
    ModuloRT *m = apri(Sezione::Imb);
    ASSERT_TRUE(m);
    scegliCodice(m, QStringLiteral("K2150110"));
    esegui(QStringLiteral(
        "CREATE TRIGGER nessunaDitta BEFORE INSERT ON Ditte BEGIN SELECT RAISE(ABORT, 'full'); END"));
    const QString cf = nuovaPartitaIva("5555555555");
    EXPECT_TRUE(digita(m->slt(0), cf));
    compilaItalia(m, QStringLiteral("NUOVA SRL"), QStringLiteral("5"));
    m_app.boxes.answer(answer::Ok); // the database error
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(moduli(kImbRT, QStringLiteral("rifCod = '150110'")), 0);
    EXPECT_EQ(ditte(cf), 0);
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_EQ(immagine(m, QStringLiteral("K2150110")), 0);
    esegui(QStringLiteral("DROP TRIGGER nessunaDitta"));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(moduli(kImbRT, QStringLiteral("rifCod = '150110' AND mbFlag = 2")), 1);
    EXPECT_EQ(ditte(cf), 1);
    EXPECT_EQ(immagine(m, QStringLiteral("K2150110")), 20);
    apriFinestra(100);
}

// Packaging: one code received in both circuits is two items, each with its own modules; no
// private origin.
TEST_F(RtTest, PackagingKeepsTheTwoCircuitsApart)
{
    ModuloRT *m = apri(Sezione::Imb);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->opzione(ModuloRtDr::Privati), nullptr);
    SelettoreRifiuto *sel = m->selettore();
    QStringList testi;
    for (int i = 0; i < sel->conteggio(); ++i)
        testi << sel->voce(i).testo;
    EXPECT_EQ(testi, (QStringList{"150101 CONAI", "150101 extra CONAI", "150110 extra CONAI",
                                  "150101 extra CONAI"}));
    scegliCodice(m, QStringLiteral("K1150101"));
    EXPECT_EQ(m->idModulo, 1);
    EXPECT_EQ(m->nav()->Max(), 1);
    scegliCodice(m, QStringLiteral("K2150101"));
    EXPECT_EQ(m->idModulo, 2);
    EXPECT_EQ(m->nav()->Max(), 1);
    EXPECT_TRUE(m->opzione(ModuloRtDr::Estero)->isChecked());
    EXPECT_EQ(m->cmbNaz()->Value().toLong(), 276);
    // a new module of the extra CONAI item keeps its circuit
    m->pulsanteNuovo()->Click();
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    EXPECT_TRUE(digita(m->slt(7), QStringLiteral("3")));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(modulo(kImbRT, m->idModulo, "mbFlag").toLong(), 2);
    EXPECT_EQ(modulo(kImbRT, m->idModulo, "rifCod").toString(), QStringLiteral("150101"));
    EXPECT_EQ(moduli(kImbRT, QStringLiteral("rifCod = '150101' AND mbFlag = 1")), 1);
    shot(QStringLiteral("rt-imb-estero"));
    // one module: no list to choose from
    scegliCodice(m, QStringLiteral("K1150101"));
    m_app.boxes.answer(answer::Ok);
    m->slb(0)->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Lista non disponibile."));
    EXPECT_TRUE(haFuoco(m->slt(0)));
    // the orphan of a circuit that is neither: its own module
    scegliCodice(m, QStringLiteral("K3150101"));
    EXPECT_EQ(m->idModulo, 3);
    apriFinestra(100);
}

// What a change of origin clears: on a new module everything the origin does not keep, without
// marking a change; on a stored module the same fields, marking the change.
TEST_F(RtTest, AChangeOfOriginClearsWhatTheOriginDoesNotKeep)
{
    ModuloRT *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    scegliCodice(m, QStringLiteral("K160104"));
    m->nav()->tbn(1)->Click(); // mvID 1, Italian
    ASSERT_EQ(m->idModulo, 1);
    m->opzione(ModuloRtDr::Estero)->click();
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("01234567897"));
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("L'ACQUA D'ORO SRL"));
    EXPECT_EQ(m->cmbCom()->Value().toLong(), 0);
    for (int i : {2, 3, 4, 5})
        EXPECT_TRUE(m->slt(i)->isEmpty()) << i;
    // a new foreign module back to Italy: tax code, country and EC code go, nothing is marked
    m_app.boxes.answer(answer::No);
    m->pulsanteNuovo()->Click();
    m->opzione(ModuloRtDr::Estero)->click();
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("XY123")));
    m->cmbNaz()->setValue(Value(756));
    m->slt(6)->setValue(Value(QStringLiteral("B1010")));
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    m->opzione(ModuloRtDr::Italia)->click();
    EXPECT_TRUE(m->slt(6)->isEmpty());
    EXPECT_TRUE(m->slt(0)->isEmpty());
    EXPECT_EQ(m->cmbNaz()->Value().toLong(), 0);
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    EXPECT_EQ(m->slt(0)->Required(), 2);
    apriFinestra(100);
}

// With the focus in the empty tax-code box of a new Italian module, choosing another origin asks
// nothing: the origin decides whether a code is required, and the box is checked at its next exit.
TEST_F(RtTest, ChoosingTheOriginDoesNotCheckTheEmptyTaxCode)
{
    ModuloRT *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    scegliCodice(m, QStringLiteral("K160106"));
    ASSERT_EQ(caption(m), QStringLiteral("Nuovo modulo"));
    auto clicca = [](QWidget *w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
        flushEvents();
    };
    const int prima = m_app.boxes.count();
    m->slt(0)->setFocus();
    flushEvents();
    clicca(m->opzione(ModuloRtDr::Privati));
    EXPECT_TRUE(m->opzione(ModuloRtDr::Privati)->isChecked());
    EXPECT_FALSE(m->slb(3)->Enabled()); // the EC code button
    shot(QStringLiteral("rt-veic-privati-nuovo"));
    clicca(m->opzione(ModuloRtDr::Estero));
    EXPECT_TRUE(m->opzione(ModuloRtDr::Estero)->isChecked());
    clicca(m->slt(1)->Testo());
    EXPECT_TRUE(haFuoco(m->slt(1)));
    EXPECT_EQ(m_app.boxes.count(), prima);
    apriFinestra(100);
}

// A short window shows one address band at a time, the one of the origin chosen.
TEST_F(RtTest, AShortWindowShowsOneAddressBandAtATime)
{
    avvia();
    frmMain->resize(1100, 500);
    flushEvents();
    ModuloRT *m = apri(Sezione::Veic);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->compatto());
    EXPECT_EQ(m->sll(5)->geometry(), m->sll(4)->geometry());
    EXPECT_LT(m->sll(6)->geometry().bottom(), m->pulsanteSalva()->parentWidget()->y());
    m_app.boxes.answer(answer::No);
    m->pulsanteNuovo()->Click();
    EXPECT_TRUE(m->sll(4)->isVisible());
    EXPECT_FALSE(m->sll(5)->isVisible());
    m->opzione(ModuloRtDr::Estero)->click();
    EXPECT_FALSE(m->sll(4)->isVisible());
    EXPECT_TRUE(m->sll(5)->isVisible());
    shot(QStringLiteral("rt-veic-compatto"));
    m->opzione(ModuloRtDr::Privati)->click();
    EXPECT_TRUE(m->sll(4)->isVisible());
    EXPECT_FALSE(m->sll(5)->isVisible());
    apriFinestra(100);
}

} // namespace
