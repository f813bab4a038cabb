/*
 * Tests the checks that compare the declaration's own columns (materials, authorisations,
 * capacities) with the cards that are present. A builder adds the cards, while the fourth field of
 * a case sets the declaration columns, so the same builder serves with and without an
 * authorisation. The builders produce cards whose figures agree, which leaves the link between
 * declaration and cards as the only source of findings.
 */
#include "SectionCase.h"

namespace {

const char *kT1 = "E' stata compilata la scheda MAT, ma non è presente nessun modulo MG con attività";

// A waste card managed in the unit by material recovery (R5): it sets the recovery flag.
void conRecupero(CheckDb &db, qint32 sa)
{
    // Produced and recovered are both 100 kg, and the R5 operation below repeats the figure, so
    // the card itself raises nothing.
    const qint32 r =
        db.add("SezRif", {{"saID", sa}, {"rifCod", "170101"}, {"qtaProd", 100.0}, {"qtaRec", 100.0}});
    const qint32 m =
        db.add("ModRif", {{"rifID", r}, {"tipoMod", valoreTipoMod(TipoModulo::MG)}, {"Privati", 7}});
    // This recovery operation under an MG module is what keeps the kT1 error away: the same
    // materials with sana() do get it.
    db.add("RecRif", {{"mrID", m}, {"Posizione", 1}, {"Codice", "R5"}, {"qta", 100.0}});
}

// A scrap dealer's card whose figures all agree.
void schedaRot(CheckDb &db, qint32 sa)
{
    // The card's 100 kg delivered and 100 kg of recovered materials have to match the modules
    // below. Changing one figure in this function means changing them all, or the cases that use
    // it get extra findings.
    const qint32 v =
        db.add("SezVfu", {{"saID", sa}, {"vfuTipo", 2}, {"qtaTerzi", 100.0}, {"qtaRecMat", 100.0}});
    db.add("RecVfu", {{"vfuID", v}, {"Posizione", 1}, {"rifCod", "160104"}, {"qta", 100.0}});
    db.add(
        "ModVfu",
        {{"vfuID", v}, {"tipoMod", valoreTipoMod(TipoModulo::RT)}, {"rifCod", "160104"}, {"qtaMod", 100.0}});
    // The id is kept because the delivered quantity must also be broken down into operations, here
    // a single R4 of the same 100 kg.
    const qint32 m = db.add(
        "ModVfu",
        {{"vfuID", v}, {"tipoMod", valoreTipoMod(TipoModulo::DR)}, {"rifCod", "160104"}, {"qtaMod", 100.0}});
    db.add("RecModVfu", {{"mvID", m}, {"Posizione", 1}, {"Codice", "R4"}, {"qta", 100.0}});
}

// A treatment card of electrical equipment whose figures all agree.
void schedaTra(CheckDb &db, qint32 sa)
{
    // srTipo 1 makes this a treatment card, the kind that requires an authorisation in SA-AUT. The
    // received row, the RT module, the DR module and its operation repeat the 100 kg.
    const qint32 s = db.add("SezRaee", {{"saID", sa}, {"srTipo", 1}, {"srRAEE", 3}, {"srQta", 100.0}});
    db.add("RecRaee", {{"srID", s}, {"Posizione", 1}, {"rifCod", "200121"}, {"qta", 100.0}});
    db.add(
        "ModRaee",
        {{"srID", s}, {"tipoMod", valoreTipoMod(TipoModulo::RT)}, {"rifCod", "200121"}, {"qtaMod", 100.0}});
    const qint32 m = db.add(
        "ModRaee",
        {{"srID", s}, {"tipoMod", valoreTipoMod(TipoModulo::DR)}, {"rifCod", "200121"}, {"qtaMod", 100.0}});
    db.add("RecModRaee", {{"msrID", m}, {"Posizione", 1}, {"Codice", "R4"}, {"qta", 100.0}});
}

// Gives the fixture's member function the signature a case expects, so it can be named in the
// table.
void sana(CheckDb &db, qint32 sa)
{
    db.sezioneSana(sa);
}

// Authorisation findings carry the section name in their title, so the two sections need a title
// each.
const std::string kVfu = "Scheda SA-AUT sezione: Gestione veicoli fuori uso";
const std::string kRaee = "Scheda SA-AUT sezione: Gestione rifiuti elettrici ed elettronici";

using RegistryChecksTest = SectionTest;

TEST_P(RegistryChecksTest, WritesItsFindings)
{
    verifica();
}

// Here the "other" material is msQta20, and msQta03 beside it silences the warning. Authorisations
// are tested in both directions: a card without a date and a date without a card. MatSenzaSezioni
// adds no section and therefore also gets the error about a declaration with only the registry
// part. The incineration flags are set to -1, and two cases differ only in incQta: left out, both
// warnings are expected; given as null, only one.
const Caso kCasiRegistry[] = {
    {"MatSoloAltroConRecupero", conRecupero, {f('W', "Scheda MAT", kSoloAltro)}, {{"msQta20", 5.0}}},
    {"MatSoloAltroSenzaRecupero",
     sana,
     {f('E', "Scheda MAT", kT1), f('W', "Scheda MAT", kSoloAltro)},
     {{"msQta20", 5.0}}},
    {"MatTerzaVoceEAltro", conRecupero, {}, {{"msQta03", 1.0}, {"msQta20", 5.0}}},
    {"MatSenzaSezioni",
     [](CheckDb &, qint32) {},
     {f('E', "Scheda MAT", kT1), f('E', "La dichiarazione contiene solo la sezione anagrafica.",
                                   "Dev'essere almeno valorizzata una scheda delle sezioni Rifiuto")},
     {{"msQta05", 1.0}, {"vfuAut208", QDate(2010, 5, 1)}}},
    {"SchedaVeicoliSenzaAutorizzazione",
     schedaRot,
     {f('E', kVfu, "Non è stata valorizzata la scheda SA-AUT ed è stata compilata la Comunicazione VFU.")}},
    {"SchedaVeicoliAutorizzata", schedaRot, {}, {{"vfuAut216", QDate(2012, 1, 1)}}},
    {"AutorizzazioneVeicoliSenzaScheda",
     sana,
     {f('E', kVfu, "E' stata valorizzata la scheda SA-AUT e non è stata compilata la Comunicazione VFU.")},
     {{"vfuAut208", QDate(2010, 5, 1)}}},
    {"TrattamentoRaeeSenzaAutorizzazione",
     schedaTra,
     {f('E', kRaee, "Non è stata valorizzata la scheda SA-AUT ed è stata compilata la scheda TRA-RAEE.")}},
    {"TrattamentoRaeeAutorizzato", schedaTra, {}, {{"raeeAut208", QDate(2012, 1, 1)}}},
    {"AutorizzazioneRaeeSenzaTrattamento",
     sana,
     {f('E', kRaee, "E' stata valorizzata la scheda SA-AUT e non è stata compilata la scheda TRA-RAEE.")},
     {{"raeeAut216", QDate(2012, 1, 1)}}},
    {"IncenerimentoSenzaCapacita",
     sana,
     {f('W', "Scheda SA-AUT sezione: Capacità autorizzate per impianti di incenerimento e coincenerimento",
        "E' stato selezionato incenerimento / coincenerimento e non è stata indicata"),
      f('W', "Scheda SA-AUT",
        "E' stata indicata la capacità autorizzata di incenerimento / coincenerimento")},
     {{"Incenerimento", -1}}},
    {"IncenerimentoCapacitaVuota",
     sana,
     {f('W', "Scheda SA-AUT",
        "E' stata indicata la capacità autorizzata di incenerimento / coincenerimento")},
     {{"Incenerimento", -1}, {"incQta", Value::null()}}},
    {"CoincenerimentoConCapacita",
     sana,
     {f('W', "Scheda SA-AUT",
        "E' stata indicata la capacità autorizzata di incenerimento / coincenerimento")},
     {{"Coincenerimento", -1}, {"conRifP", 10}}},
    {"DiscaricaSenzaMG",
     sana,
     {f('W', "Scheda SA-AUT",
        "E' stata indicata la capacità residua o il tipo di discarica nella scheda SA-AUT,")},
     {{"crClass1", 7}}},
    {"CapacitaDiscaricaSenzaMG",
     sana,
     {f('W', "Scheda SA-AUT",
        "E' stata indicata la capacità residua o il tipo di discarica nella scheda SA-AUT,")},
     {{"crQta3", 500}}},
};

// The registration is a side effect of initialising this constant, so it has to follow the table.
[[maybe_unused]] const bool kRegistratoRegistry = registraCatalogo("SA", kCasiRegistry);

INSTANTIATE_TEST_SUITE_P(Catalogo, RegistryChecksTest, ::testing::ValuesIn(kCasiRegistry), nomeCaso);

} // namespace
