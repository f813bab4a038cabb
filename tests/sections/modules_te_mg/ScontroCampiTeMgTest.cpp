// A clash on any field of the modules TE and MG opened from a section card (another copy stored a
// value in the field this window changed) names the field by the label the module shows beside it,
// never "alcuni campi".
#include "WasteHarness.h"

#include "../modules_rt_dr/SchedeSezione.h"
#include "MG_Sezione.h"
#include "TE_Sezione.h"

#include <QStringList>

namespace {

struct ModuloScontro
{
    const char *nome;
    const char *fixture;
    Sezione sezione;
    int pulsante; // the card's button that opens the module: 5 TE, 6 MG
    const char *tabella, *chiave;
};

void PrintTo(const ModuloScontro &c, std::ostream *os)
{
    *os << c.nome;
}

class ScontroCampiTeMg : public WasteTest, public ::testing::WithParamInterface<ModuloScontro>
{};

TEST_P(ScontroCampiTeMg, EveryFieldIsNamedByItsLabel)
{
    const ModuloScontro &c = GetParam();
    start("Sa1ID=30\r\n", QString::fromLatin1(c.fixture));
    registraSchedeSezioni();
    registraModuliTE();
    registraModuliMG();
    const QStringList senzaNome =
        campiSenzaNomeModulo([&] { return apriSchedaSezione(c.sezione); }, c.pulsante,
                             QString::fromLatin1(c.tabella), QString::fromLatin1(c.chiave), m_app.boxes);
    EXPECT_TRUE(senzaNome.isEmpty()) << senzaNome.join(QStringLiteral("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Moduli, ScontroCampiTeMg,
    ::testing::Values(ModuloScontro{"TE_VEIC", "temodules", Sezione::Veic, 5, "ModVfu", "mvID"},
                      ModuloScontro{"TE_RAEE", "temodules", Sezione::Raee, 5, "ModRaee", "msrID"},
                      ModuloScontro{"TE_IMB", "temodules", Sezione::Imb, 5, "ModImb", "mbID"},
                      ModuloScontro{"MG_VEIC", "mgmodules", Sezione::Veic, 6, "ModVfu", "mvID"},
                      ModuloScontro{"MG_RAEE", "mgmodules", Sezione::Raee, 6, "ModRaee", "msrID"},
                      ModuloScontro{"MG_IMB", "mgmodules", Sezione::Imb, 6, "ModImb", "mbID"}),
    [](const auto &i) { return std::string(i.param.nome); });

} // namespace
