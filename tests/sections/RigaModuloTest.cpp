// A module of a section whose save is refused because one of its operation rows clashes with another
// copy's change: the rows are compared before the module's own row is written, so the module's row
// set still holds its row as stored, while the screen keeps what the user typed.
#include "WasteHarness.h"
#include "modules_rt_dr/SchedeSezione.h"

#include "CardForm.h"
#include "Currency.h"
#include "DR_Sezione.h"
#include "GestioneMG.h"
#include "MG_Sezione.h"
#include "MessageBoxes.h"
#include "ModuloRtDr.h"
#include "NullValues.h"
#include "Recordset.h"
#include "RegistraModuliDR.h"
#include "TipiModulo.h"
#include "WindowSwitching.h"
#include "slxGrid.h"
#include "slxText.h"

namespace {

// A module of card AUT, code 160104, with a stored recovery row.
struct ModuloConRighe
{
    const char *nome;
    bool mg; // module MG-VEIC, else DR-VEIC
    QStringList preparazione;
    qint32 id;          // its key in ModVfu
    const char *codice; // the recovery operation with a stored row
};

void PrintTo(const ModuloConRighe &c, std::ostream *os)
{
    *os << c.nome;
}

class RigaModulo : public WasteTest, public ::testing::WithParamInterface<ModuloConRighe>
{
protected:
    ModuloForm *apri(const ModuloConRighe &c)
    {
        DR_Sezione::dimenticaCodici();
        start("Sa1ID=10\r\n", QStringLiteral("drmodules"));
        for (const QString &s : c.preparazione)
            esegui(s);
        registraSchedeSezioni();
        registraModuliDR();
        registraModuliMG();
        SchedaSezione *scheda = apriSchedaSezione(Sezione::Veic);
        if (c.mg)
            return apriModuloDi<MG_Sezione>(scheda, 6);
        return apriModuloDi<DR_Sezione>(scheda, 4);
    }

    // The module's own quantity box, bound to the column qtaMod of its row.
    static slxText *quantita(ModuloForm *m)
    {
        if (auto *mg = dynamic_cast<MG_Sezione *>(m))
            return mg->slt(GestioneMG::GiacenzaRecupero);
        if (auto *dr = dynamic_cast<DR_Sezione *>(m))
            return dr->slt(ModuloRtDr::Quantita);
        return nullptr;
    }

    static slxGrid *recupero(ModuloForm *m)
    {
        if (auto *mg = dynamic_cast<MG_Sezione *>(m))
            return mg->slg(0);
        if (auto *dr = dynamic_cast<DR_Sezione *>(m))
            return dr->slg(0);
        return nullptr;
    }
};

TEST_P(RigaModulo, AClashOfItsOperationRowsLeavesTheModulesRowAsStored)
{
    const ModuloConRighe &c = GetParam();
    ModuloForm *m = apri(c);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->idModulo, c.id);
    const double stored =
        campo(QStringLiteral("ModVfu"), QStringLiteral("mvID"), c.id, QStringLiteral("qtaMod")).toDouble();
    slxGrid *g = recupero(m);
    ASSERT_TRUE(g);
    int r = 1;
    while (r <= g->Rows() && nvlStr(g->TextMatrix(r, 0)) != QLatin1String(c.codice))
        ++r;
    ASSERT_LE(r, g->Rows());

    // another copy changes the stored row's quantity; this one changes it too, and its own quantity
    esegui(QStringLiteral(
               "UPDATE RecModVfu SET qta = qta + 1 WHERE mvID = %1 AND Posizione = 1 AND Codice = '%2'")
               .arg(c.id)
               .arg(QLatin1String(c.codice)));
    g->setTextMatrix(r, 2, Value(6.0));
    ASSERT_TRUE(quantita(m));
    quantita(m)->setValue(Value(42));
    m->setModificato();
    m_app.boxes.clear();
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaScheda(), Salvataggio::Rifiutato);
    const QString messaggio = m_app.boxes.count() > 0 ? m_app.boxes.last().text : QString();
    EXPECT_TRUE(messaggio.contains(QLatin1String(c.codice))) << messaggio.toStdString();

    EXPECT_EQ(m->rsModuli()->field(QStringLiteral("qtaMod")).toDouble(), stored);
    EXPECT_EQ(
        campo(QStringLiteral("ModVfu"), QStringLiteral("mvID"), c.id, QStringLiteral("qtaMod")).toDouble(),
        stored);
    EXPECT_EQ(nvlCur(quantita(m)->Value()).toDouble(), 42.0);
    EXPECT_EQ(g->TextMatrix(r, 2).toDouble(), 6.0);
    m->pulsanteSalva()->setEnabled(false);
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(
    Moduli, RigaModulo,
    ::testing::Values(
        ModuloConRighe{"MG_VEIC",
                       true,
                       {QStringLiteral("INSERT INTO ModVfu (mvID, vfuID, tipoMod, rifCod, qtaMod, umiMod) "
                                       "VALUES (10, 1, %1, '160104', 3, 1)")
                            .arg(sqlTipoMod(TipoModulo::MG)),
                        "INSERT INTO RecModVfu (mvID, Posizione, Codice, qta, Umi) VALUES (10, 1, "
                        "'R13', 2, 2)"},
                       10,
                       "R13"},
        ModuloConRighe{"DR_VEIC", false, {}, 2, "R1"}),
    [](const ::testing::TestParamInfo<ModuloConRighe> &i) { return std::string(i.param.nome); });

} // namespace
