// A clash on any field of the modules RT and DR opened from a section card (another copy stored a
// value in the field this window changed) names the field by the label the module shows beside it,
// never "alcuni campi".
#include "SchedeSezione.h"
#include "WasteHarness.h"

#include "DR_Sezione.h"
#include "RegistraModuliDR.h"
#include "ModuloRT.h"

#include <QStringList>

namespace {

struct ModuloScontro
{
    const char *nome;
    const char *fixture;
    Sezione sezione;
    int pulsante; // the card's button that opens the module: 3 RT, 4 DR
    const char *tabella, *chiave;
    bool italiane = false; // the stored modules made Italian, so that the boxes of the address are open
};

void PrintTo(const ModuloScontro &c, std::ostream *os)
{
    *os << c.nome;
}

class ScontroCampiRtDr : public WasteTest, public ::testing::WithParamInterface<ModuloScontro>
{};

TEST_P(ScontroCampiRtDr, EveryFieldIsNamedByItsLabel)
{
    const ModuloScontro &c = GetParam();
    DR_Sezione::dimenticaCodici();
    start("Sa1ID=10\r\n", QString::fromLatin1(c.fixture));
    registraSchedeSezioni();
    registraModuliRT();
    registraModuliDR();
    if (c.italiane)
        esegui(
            QStringLiteral("UPDATE %1 SET nazID = 0, RegCE = NULL, CodFisc = '01234567897', prvIstat = 15, "
                           "comIstat = 146, Via = 'VIA DANTE', Civico = '7', CAP = '20121' WHERE nazID <> 0")
                .arg(QString::fromLatin1(c.tabella)));
    const QStringList senzaNome =
        campiSenzaNomeModulo([&] { return apriSchedaSezione(c.sezione); }, c.pulsante,
                             QString::fromLatin1(c.tabella), QString::fromLatin1(c.chiave), m_app.boxes);
    EXPECT_TRUE(senzaNome.isEmpty()) << senzaNome.join(QStringLiteral("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Moduli, ScontroCampiRtDr,
    ::testing::Values(ModuloScontro{"RT_VEIC", "rtmodules", Sezione::Veic, 3, "ModVfu", "mvID"},
                      ModuloScontro{"RT_RAEE", "rtmodules", Sezione::Raee, 3, "ModRaee", "msrID"},
                      ModuloScontro{"RT_IMB", "rtmodules", Sezione::Imb, 3, "ModImb", "mbID"},
                      ModuloScontro{"DR_VEIC", "drmodules", Sezione::Veic, 4, "ModVfu", "mvID"},
                      ModuloScontro{"DR_RAEE", "drmodules", Sezione::Raee, 4, "ModRaee", "msrID"},
                      ModuloScontro{"DR_IMB", "drmodules", Sezione::Imb, 4, "ModImb", "mbID"},
                      ModuloScontro{"DR_VEIC_Italia", "drmodules", Sezione::Veic, 4, "ModVfu", "mvID", true},
                      ModuloScontro{"DR_RAEE_Italia", "drmodules", Sezione::Raee, 4, "ModRaee", "msrID",
                                    true},
                      ModuloScontro{"DR_IMB_Italia", "drmodules", Sezione::Imb, 4, "ModImb", "mbID", true},
                      ModuloScontro{"RT_VEIC_Italia", "rtmodules", Sezione::Veic, 3, "ModVfu", "mvID", true}),
    [](const auto &i) { return std::string(i.param.nome); });

} // namespace
