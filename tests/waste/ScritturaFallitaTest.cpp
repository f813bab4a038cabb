// A module whose write fails at the commit, in every module family of the waste cards: nothing is
// stored, the form keeps what was typed, its row set holds only the stored modules, and the same
// module saves once when the write goes through.
#include "CardTestSupport.h"
#include "CommitFallito.h"
#include "WasteHarness.h"

#include "DR_SP.h"
#include "FormBase.h"
#include "Globals.h"
#include "Helpers.h"
#include "MG_SP.h"
#include "MessageBoxes.h"
#include "RE_SP.h"
#include "RT_SP.h"
#include "Recordset.h"
#include "SK_INT.h"
#include "SezRif.h"
#include "TE_SP.h"
#include "UO_UD.h"
#include "WindowSwitching.h"
#include "comboCom.h"
#include "dbClass.h"
#include "hNav.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

namespace {

enum class TipoFinestra { RT, DR, TE, MG, RE, UO };

struct Famiglia
{
    const char *nome;
    TipoFinestra modulo;
    const char *tabella, *chiave;
    const char *scheda; // the card opened
    qint32 tipo;        // the family's kind
};

void PrintTo(const Famiglia &f, std::ostream *os)
{
    *os << f.nome;
}

class ScritturaFallita : public WasteTest, public ::testing::WithParamInterface<Famiglia>
{
protected:
    // The form open on a card that holds modules of its family, showing one of them.
    ModuloForm *apri(TipoFinestra modulo)
    {
        switch (modulo) {
        case TipoFinestra::RT: // a French firm
            return apriModulo<RT_SP>(
                2, 1,
                {QStringLiteral(
                     "INSERT INTO ModRif (rifID, tipoMod, CodFisc, RagSoc, prvIstat, comIstat, nazID, "
                     "qtaMod, umiMod, Privati) VALUES (2, %1, 'FR123', 'DUPONT SA', 0, 0, 250, 3, 2, 0)")
                     .arg(sqlTipoMod(TipoModulo::RT))});
        case TipoFinestra::DR: // a German recipient
            return apriModulo<DR_SP>(
                2, 2,
                {QStringLiteral(
                     "INSERT INTO ModRif (rifID, tipoMod, CodFisc, RagSoc, prvIstat, comIstat, nazID, "
                     "qtaMod, umiMod, qtaSmalt, umiSmalt) VALUES (2, %1, 'DE999', 'MUELLER GMBH', 0, 0, "
                     "276, 5, 2, 2, 2)")
                     .arg(sqlTipoMod(TipoModulo::DR))});
        case TipoFinestra::TE:
            TE_SP::setUltimoModulo(0);
            return apriModulo<TE_SP>(
                2, 3,
                {QStringLiteral("INSERT INTO ModRif (rifID, tipoMod, CodFisc, RagSoc) VALUES "
                                "(2, %1, 'RSSMRA80A01H501U', 'MARIO ROSSI')")
                     .arg(sqlTipoMod(TipoModulo::TE))});
        case TipoFinestra::MG:
            return apriDaScheda<SezRif>(apriRif("Sa1ID=10\r\nRifID=1\r\n", QStringLiteral("wastemodules")), 6,
                                        true);
        case TipoFinestra::RE:
            RE_SP::dimenticaModulo();
            return apriDaScheda<SezRif>(apriRif("Sa1ID=10\r\nRifID=1\r\n", QStringLiteral("wastemodules")),
                                        10, false);
        case TipoFinestra::UO:
            return apriDaScheda<SK_INT>(apriInt("Sa1ID=10\r\nIntID=7\r\n", QStringLiteral("wastemodules")), 6,
                                        false);
        }
        return nullptr;
    }
    template <class Scheda> ModuloForm *apriDaScheda(Scheda *scheda, int pulsante, bool avviso)
    {
        if (!scheda)
            return nullptr;
        if (avviso)
            m_app.boxes.answer(answer::Ok); // the packaging reminder of codes 1501xx
        scheda->slb(pulsante)->Click();
        flushEvents();
        return dynamic_cast<ModuloForm *>(FormBase::loadedForms().last());
    }

    // A stored module of the family shown (the navigator's forms open on their last one).
    static void mostraSalvato(ModuloForm *form, TipoFinestra modulo)
    {
        QTreeWidget *lista = nullptr;
        if (modulo == TipoFinestra::RE)
            lista = static_cast<RE_SP *>(form)->lv();
        else if (modulo == TipoFinestra::TE)
            lista = static_cast<TE_SP *>(form)->lv();
        if (lista) {
            lista->setFocus();
            lista->setCurrentItem(lista->topLevelItem(0));
        }
    }

    // A new module of the family, entered as the user does.
    void compila(ModuloForm *form, TipoFinestra modulo)
    {
        switch (modulo) {
        case TipoFinestra::RT: {
            auto *m = static_cast<RT_SP *>(form);
            m->pulsanteNuovo()->Click();
            EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897"))); // from the registry
            EXPECT_TRUE(digita(m->slt(7), QStringLiteral("4")));
            break;
        }
        case TipoFinestra::DR: {
            auto *m = static_cast<DR_SP *>(form);
            m->pulsanteNuovo()->Click();
            EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
            EXPECT_TRUE(digita(m->slt(6), QStringLiteral("30")));
            break;
        }
        case TipoFinestra::TE: {
            auto *m = static_cast<TE_SP *>(form);
            m->lv()->setCurrentItem(m->lv()->topLevelItem(m->lv()->topLevelItemCount() - 1)); // "[Nuovo]"
            EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
            break;
        }
        case TipoFinestra::MG: {
            auto *m = static_cast<MG_SP *>(form);
            m->pulsanteNuovo()->Click();
            m->Impianto()->setCurrentIndex(3);
            m->ts()->setCurrentIndex(3);
            EXPECT_TRUE(digita(m->slt(2), QStringLiteral("4,25"))); // the stock
            break;
        }
        case TipoFinestra::RE: {
            auto *m = static_cast<RE_SP *>(form);
            m->cmbComune()->letValue(Value(58), Value(91)); // Roma, for maintenance
            m->chk(1)->click();
            m->slt(1)->setValue(Value(2.5));
            break;
        }
        case TipoFinestra::UO: {
            auto *m = static_cast<UO_UD *>(form);
            m->pulsanteNuovo()->Click();
            m->opt(1)->click(); // abroad
            EXPECT_TRUE(digita(m->slt(1), QStringLiteral("MUELLER GMBH")));
            EXPECT_TRUE(
                scegli(m->cmbNaz(), m->cmbNaz()->findChild<QLineEdit *>(), QStringLiteral("GERMANIA")));
            EXPECT_TRUE(digita(m->slt(6), QStringLiteral("1")));
            break;
        }
        }
    }
    // Every row of the set is a stored module.
    static bool soloSalvati(Recordset &rs, const Famiglia &f)
    {
        const QString chiave = QString::fromLatin1(f.chiave);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const qint32 id = rs.field(chiave).toLong();
            if (campo(QString::fromLatin1(f.tabella), chiave, id, chiave).toLong() != id)
                return false;
        }
        return true;
    }
    static int moduli(const Famiglia &f)
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND tipoMod = %3")
                         .arg(QLatin1String(f.tabella), QLatin1String(f.scheda), QString::number(f.tipo)));
    }
};

TEST_P(ScritturaFallita, StoresNothingAndTheSameModuleSavesOnceAfterwards)
{
    const Famiglia &f = GetParam();
    ModuloForm *m = apri(f.modulo);
    ASSERT_TRUE(m);
    Recordset &rs = *m->rsModuli();
    const int salvati = moduli(f);
    const int righe = rs.recordCount();
    ASSERT_GT(salvati, 0);
    compila(m, f.modulo);
    ASSERT_EQ(m->idModulo, 0);
    {
        CommitFallito guasto(db->vekCnn, QString::fromLatin1(f.tabella));
        m_app.boxes.answer(answer::Ok); // the database error
        EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    }
    shot(QStringLiteral("scrittura-fallita-%1").arg(QLatin1String(f.nome)));
    EXPECT_EQ(moduli(f), salvati);
    EXPECT_EQ(m->idModulo, 0);
    // the module that was not stored is not in the row set: the navigator and the lists count
    // only what is stored
    EXPECT_EQ(rs.recordCount(), righe);
    EXPECT_TRUE(soloSalvati(rs, f));
    if (m->nav()) {
        EXPECT_EQ(m->nav()->Max(), righe);
    }

    // the typed module is still there and saves once
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(moduli(f), salvati + 1);
    EXPECT_EQ(rs.recordCount(), righe + 1);
    EXPECT_NE(m->idModulo, 0);
    EXPECT_EQ(campo(QString::fromLatin1(f.tabella), QString::fromLatin1(f.chiave), m->idModulo,
                    QString::fromLatin1(f.chiave))
                  .toLong(),
              m->idModulo);
    EXPECT_TRUE(soloSalvati(rs, f));
    if (m->nav()) {
        EXPECT_EQ(m->nav()->Max(), righe + 1);
    }
    apriFinestra(100);
}

// A deletion refused at the commit keeps the module, in the file and in the row set, which still
// stands on it; the deletion goes through once the fault is gone.
TEST_P(ScritturaFallita, ADeletionRefusedAtTheCommitKeepsTheModule)
{
    const Famiglia &f = GetParam();
    ModuloForm *m = apri(f.modulo);
    ASSERT_TRUE(m);
    mostraSalvato(m, f.modulo);
    Recordset &rs = *m->rsModuli();
    const QString chiave = QString::fromLatin1(f.chiave);
    const qint32 id = m->idModulo;
    ASSERT_NE(id, 0);
    const int salvati = moduli(f);
    const int righe = rs.recordCount();
    {
        CommitFallito guasto(db->vekCnn, QString::fromLatin1(f.tabella));
        m_app.boxes.answer(answer::Yes); // the deletion's question
        m_app.boxes.answer(answer::Ok);  // the database error
        m->pulsanteElimina()->Click();
    }
    EXPECT_EQ(moduli(f), salvati);
    EXPECT_EQ(rs.recordCount(), righe);
    EXPECT_EQ(m->idModulo, id);
    EXPECT_EQ(rs.field(chiave).toLong(), id);

    m_app.boxes.answer(answer::Yes);
    m->pulsanteElimina()->Click();
    EXPECT_EQ(moduli(f), salvati - 1);
    EXPECT_EQ(rs.recordCount(), righe - 1);
    EXPECT_TRUE(campo(QString::fromLatin1(f.tabella), chiave, id, chiave).isEmpty());
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(
    Famiglie, ScritturaFallita,
    ::testing::Values(
        Famiglia{"RT", TipoFinestra::RT, "ModRif", "mrID", "rifID = 2", valoreTipoMod(TipoModulo::RT)},
        Famiglia{"DR", TipoFinestra::DR, "ModRif", "mrID", "rifID = 2", valoreTipoMod(TipoModulo::DR)},
        Famiglia{"TE", TipoFinestra::TE, "ModRif", "mrID", "rifID = 2", valoreTipoMod(TipoModulo::TE)},
        Famiglia{"MG", TipoFinestra::MG, "ModRif", "mrID", "rifID = 1", valoreTipoMod(TipoModulo::MG)},
        Famiglia{"RE", TipoFinestra::RE, "ModRif", "mrID", "rifID = 1", valoreTipoMod(TipoModulo::RE)},
        Famiglia{"UO", TipoFinestra::UO, "ModInt", "miID", "intID = 7", valoreTipoMod(TipoModuloInt::UO)}),
    [](const ::testing::TestParamInfo<Famiglia> &p) { return std::string(p.param.nome); });

} // namespace
