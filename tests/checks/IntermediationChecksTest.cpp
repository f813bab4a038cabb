/*
 * Checks the INT card, where the intermediated quantity has to agree with both the sum of the UO
 * modules and the sum of the UD modules. Each table row builds one card with its modules through
 * schedaInt() and lists the findings due. A last test reads the comparison line with its three
 * values.
 */
#include "SectionCase.h"

namespace {

const std::string kTitoloInt = "Scheda INT codice: 170101";
const char *kRiga = "La quantità complessivamente intermediata deve essere uguale";

// A card with its quantity (and unit) and modules of origin (UO) and destination (UD).
std::function<void(CheckDb &, qint32)> schedaInt(double qta, int umi,
                                                 std::vector<std::tuple<TipoModuloInt, double, int>> moduli)
{
    return [=](CheckDb &db, qint32 sa) {
        // The id of the new card links the modules added below to it.
        const qint32 i =
            db.add("SezInt", {{"saID", sa}, {"rifCod", "170101"}, {"intQta", qta}, {"intUmi", umi}});
        for (const auto &[tipo, q, u] : moduli)
            db.add("ModInt", {{"intID", i}, {"tipoMod", valoreTipoMod(tipo)}, {"qtaMod", q}, {"umiMod", u}});
    };
}

using IntermediationChecksTest = SectionTest;

TEST_P(IntermediationChecksTest, WritesItsFindings)
{
    verifica();
}

// Sums are compared after conversion: 10 t against 4 t + 6 t of origin and 10,000 kg of
// destination agree. Around 1,000 kg, 1,040 is within 5% and 1,060 is not. A missing module counts
// as zero, so a card of 500 kg without modules is wrong and a card of zero without modules is
// right.
const Caso kCasiIntermediation[] = {
    {"TonnellateEChili",
     schedaInt(10, 2, {{TipoModuloInt::UO, 4, 2}, {TipoModuloInt::UO, 6, 2}, {TipoModuloInt::UD, 10000, 1}}),
     {}},
    {"EntroIlCinquePerCento",
     schedaInt(1000, 1, {{TipoModuloInt::UO, 1040, 1}, {TipoModuloInt::UD, 1000, 1}}),
     {}},
    {"OltreIlCinquePerCento",
     schedaInt(1000, 1, {{TipoModuloInt::UO, 1060, 1}, {TipoModuloInt::UD, 1000, 1}}),
     {f('E', kTitoloInt, kRiga)}},
    {"QuantitaSenzaModuli", schedaInt(500, 1, {}), {f('E', kTitoloInt, kRiga)}},
    {"ZeroSenzaModuli", schedaInt(0, 1, {}), {}},
    {"ZeroConModulo", schedaInt(0, 1, {{TipoModuloInt::UD, 5, 1}}), {f('E', kTitoloInt, kRiga)}},
};

[[maybe_unused]] const bool kRegistratoIntermediation = registraCatalogo("INT", kCasiIntermediation);

INSTANTIATE_TEST_SUITE_P(Catalogo, IntermediationChecksTest, ::testing::ValuesIn(kCasiIntermediation),
                         nomeCaso);

TEST(IntermediationChecks, ComparisonShowsAllThreeValues)
{
    CheckDb db;
    schedaInt(1000, 1, {{TipoModuloInt::UO, 1060, 1}, {TipoModuloInt::UD, 1000, 1}})(db, db.dichiarazione());
    const QVector<Finding> trov = trovati(db);
    ASSERT_EQ(trov.size(), 1);
    // All three values share one line and one unit, kilograms here, since 1,060 kg is not a whole
    // number of tonnes.
    EXPECT_EQ(trov[0].righe.value(3),
              QStringLiteral("q.ta commerc.: 1.000 Kg - Somma UO: 1.060 Kg - Somma UD: 1.000 Kg"));
}

} // namespace
