/*
 * Runs the checks on vehicle cards against a table of cases, each pairing a function that fills a
 * test database with the findings expected back. The builders chain through ids: a card's id goes
 * into its waste rows and modules, and a module's id into its operations. Card, rows, modules and
 * operations repeat the same quantities, so a case first has to make them agree and then upset the
 * one relation it is about. One further test, outside the table, fixes the order in which the
 * cards of a declaration are reported.
 */
#include "SectionCase.h"

namespace {

// These strings and kAutorizzata are built at run time, in the order they are written, and the
// case table below copies from them. They must stay above the table, and ROT above T, or the table
// would read strings not yet constructed.
const std::string ROT = "Scheda ROT";
const std::string AUT = "Scheda AUT";
const std::string T = ROT + " codice rifiuto: 160104";
// Columns for the declaration itself, not for the card. Every case in the table passes them, so
// the authorisation findings still expected, such as kA7 and kA9, appear although this date is
// set.
const Colonne kAutorizzata{{"vfuAut208", QDate(2010, 5, 1)}};

// Adds a card and returns its id. The findings show how tipo picks the title: 1 gives Scheda AUT,
// 2 Scheda ROT and 3 Scheda FRA. cols is a copy, so the two keys added here do not reach the
// caller's list.
qint32 scheda(CheckDb &db, qint32 sa, int tipo, Colonne cols = {})
{
    cols.push_back({"saID", sa});
    cols.push_back({"vfuTipo", tipo});
    return db.add("SezVfu", cols);
}

// Adds one waste row to card v. Position 1 is the received quantity and position 2 the produced
// one. Umi 1 means kilograms and 2 tonnes, so a quantity of 2 with Umi 2 stands for 2000 kg.
void riga(CheckDb &db, qint32 v, int pos, const char *cod, double qta, int umi = 1)
{
    db.add("RecVfu", {{"vfuID", v}, {"Posizione", pos}, {"rifCod", cod}, {"qta", qta}, {"Umi", umi}});
}

// Adds a module and returns its id for operazione. The waste code is given here independently of
// the card's rows, so a case can create a module for a code that has no row at all.
qint32 modulo(CheckDb &db, qint32 v, TipoModulo tipo, const char *cod, Colonne cols = {})
{
    cols.push_back({"vfuID", v});
    cols.push_back({"tipoMod", valoreTipoMod(tipo)});
    cols.push_back({"rifCod", cod});
    return db.add("ModVfu", cols);
}

// Adds an operation to module m. The cases put recovery codes (R) at position 1, disposal codes
// (D) at position 2, and at position 3 a D code under article 191, whose findings differ from
// those of the same code at position 2.
void operazione(CheckDb &db, qint32 m, int pos, const char *cod, double qta, int umi = 1)
{
    db.add("RecModVfu", {{"mvID", m}, {"Posizione", pos}, {"Codice", cod}, {"qta", qta}, {"Umi", umi}});
}

// A scrap dealer's card: 160104 received `ricevuto` kg, RT-VEIC modules of `rt` kg, all delivered
// to material recovery; answers the card.
std::function<qint32(CheckDb &, qint32)> rot(double ricevuto, double rt)
{
    // Captures by value because the function runs long after rot has returned. It answers the
    // card's id so that a case can go on changing the same card.
    return [=](CheckDb &db, qint32 sa) {
        // The received quantity also goes into the card's material recovery, the DR module and its
        // R4 operation. Only rt can then disagree: rot(1000, 1050) is exactly 5% off and passes,
        // rot(1000, 1050.1) is reported.
        const qint32 v = scheda(db, sa, 2, {{"qtaTerzi", ricevuto}, {"qtaRecMat", ricevuto}});
        riga(db, v, 1, "160104", ricevuto);
        modulo(db, v, TipoModulo::RT, "160104", {{"qtaMod", rt}});
        operazione(db, modulo(db, v, TipoModulo::DR, "160104", {{"qtaMod", ricevuto}}), 1, "R4", ricevuto);
        return v;
    };
}

// A scrap dealer's card with 160104 produced (100 kg) and managed by one MG-VEIC module.
std::function<void(CheckDb &, qint32)> gestita(Colonne mg,
                                               std::vector<std::tuple<int, const char *, double>> ops)
{
    return [=](CheckDb &db, qint32 sa) {
        const qint32 v = scheda(db, sa, 2, {{"qtaProprio", 100.0}});
        // Position 2 makes the 100 kg produced rather than received, so neither an RT module nor
        // the rule on received waste comes into play.
        riga(db, v, 2, "160104", 100);
        const qint32 m = modulo(db, v, TipoModulo::MG, "160104", mg);
        // Operations are written in the order listed and in kilograms. The order of size matters
        // little but equality is strict: R13 at 5000 beside R4 at 5000 is reported, while R4 at
        // 4999.999 is not.
        for (const auto &[pos, cod, qta] : ops)
            operazione(db, m, pos, cod, qta);
    };
}

const char *kRicevuta = "la quantità ricevuta da terzi dev'essere uguale";
const char *kSenzaGestione =
    "La quantità ricevuta è > 0, ma non è stata dichiarata nessuna attività di gestione";
const char *kTuttoZero = "La somma delle quantità in origine, destinazione,";
const char *kRiepilogoZero = "La somma delle quantità in riepilogo attività";
const char *kOrigineZero = "la quantità in origine (ricevuto + prodotto) è ZERO";
const std::string kGestione = ROT + " codice: 160104";

using VehicleChecksTest = SectionTest;

// Runs once for each entry of kCasiVehicle; the fixture's verifica does the work on the current
// entry.
TEST_P(VehicleChecksTest, WritesItsFindings)
{
    verifica();
}

// Each entry holds a name, the function that fills the database, the expected findings and the
// declaration's columns. An empty list of findings is a check too: the data must pass without any
// remark.
const Caso kCasiVehicle[] = {
    {"RicevutaEntroIlCinquePerCento", rot(1000, 1050), {}, kAutorizzata},
    {"RicevutaOltreIlCinquePerCento", rot(1000, 1050.1), {f('E', T, kRicevuta)}, kAutorizzata},
    {"TonnellateControChili",
     [](CheckDb &db, qint32 sa) {
         const qint32 v = rot(1000, 1000)(db, sa);
         // Only the row is rewritten, to 1 tonne; the modules stay at 1000 kg. No finding is
         // expected, so quantities have to be brought to one unit before they are compared.
         db.cnn().execute(QStringLiteral("UPDATE RecVfu SET qta = 1, Umi = 2 WHERE vfuID = ?"), {Value(v)});
     },
     {},
     kAutorizzata},
    {"CodiceDeiSoliModuliRT",
     [](CheckDb &db, qint32 sa) {
         // The extra 5 kg RT module has a code without a row, so 0 received stands against 5 in
         // the modules. Codes found only in modules must therefore be examined as well.
         modulo(db, rot(1000, 1000)(db, sa), TipoModulo::RT, "160106", {{"qtaMod", 5.0}});
     },
     {f('E', ROT + " codice rifiuto: 160106", kRicevuta)},
     kAutorizzata},
    {"RicevutaSenzaModuli",
     [](CheckDb &db, qint32 sa) {
         // 800 kg received with no module breaks two rules at once: the RT modules add up to 0,
         // and nothing says how the waste was managed.
         riga(db, scheda(db, sa, 2, {{"qtaProprio", 800.0}}), 1, "160104", 800);
     },
     {f('E', T, kRicevuta), f('E', T, kSenzaGestione)},
     kAutorizzata},
    {"RicevutaConDRAZero",
     [](CheckDb &db, qint32 sa) {
         const qint32 v = scheda(db, sa, 2, {{"qtaProprio", 800.0}});
         riga(db, v, 1, "160104", 800);
         modulo(db, v, TipoModulo::RT, "160104", {{"qtaMod", 800.0}});
         // The RT module now matches the 800 kg, which leaves one finding. A DR module with
         // quantity 0 does not count as management: its quantity matters, not its presence.
         modulo(db, v, TipoModulo::DR, "160104", {{"qtaMod", 0.0}});
     },
     {f('E', T, kSenzaGestione)},
     kAutorizzata},
    {"AutSenza160104",
     [](CheckDb &db, qint32 sa) {
         // The card declares 100 but has no row for 160104, so the row's quantity counts as 0 and
         // differs from the sum on the card.
         scheda(db, sa, 1, {{"qtaPre80", 100.0}});
     },
     {f('W', AUT, "Per il CER 160104 la quantità ricevuta è ZERO."),
      f('E', AUT + " codice rifiuto: 160104", "la quantità specificata è diversa dalla somma delle quantità"),
      f('E', AUT, kTuttoZero), f('W', AUT, kRiepilogoZero)},
     kAutorizzata},
    {"Aut160104UgualeAPrimaEDopoIl1980",
     [](CheckDb &db, qint32 sa) {
         // 1500 kg and 0.5 t make 2000 kg, the same as the 2 t in the 160104 row below and the
         // 2000 kg of the RT module.
         const qint32 v = scheda(
             db, sa, 1, {{"qtaPre80", 1500.0}, {"qtaPost80", 0.5}, {"umiPost80", 2}, {"qtaProprio", 2000.0}});
         riga(db, v, 1, "160104", 2, 2);
         modulo(db, v, TipoModulo::RT, "160104", {{"qtaMod", 2000.0}});
         modulo(db, v, TipoModulo::MG, "160104");
     },
     {},
     kAutorizzata},
    {"ConsegnaETrasportoSenzaOrigine",
     [](CheckDb &db, qint32 sa) {
         const qint32 v = rot(100, 100)(db, sa);
         // Three modules carry 160106, which has no origin, yet two identical warnings are
         // expected: the count is not one for each module.
         operazione(db, modulo(db, v, TipoModulo::DR, "160106", {{"qtaMod", 0.0}}), 1, "R4", 0);
         modulo(db, v, TipoModulo::DR, "160106");
         modulo(db, v, TipoModulo::TE, "160106");
     },
     {f('W', ROT + " codice rifiuto: 160106", kOrigineZero),
      f('W', ROT + " codice rifiuto: 160106", kOrigineZero)},
     kAutorizzata},
    {"GestioneSenzaOrigine",
     [](CheckDb &db, qint32 sa) {
         const qint32 v = rot(100, 100)(db, sa);
         operazione(db, modulo(db, v, TipoModulo::MG, "160106"), 1, "R4", 10);
         // This module has a quantity in stock but no operation, and no warning is expected for
         // 160107. The one for 160106 comes from the module with an operation of 10.
         modulo(db, v, TipoModulo::MG, "160107", {{"qtaMod", 10.0}});
     },
     {f('W', ROT + " codice rifiuto: 160106", kOrigineZero)},
     kAutorizzata},
    {"SchedaVuota",
     [](CheckDb &db, qint32 sa) { scheda(db, sa, 2); },
     {f('E', ROT, kTuttoZero), f('W', ROT, kRiepilogoZero)},
     kAutorizzata},
    {"FrantumatoreConSoloSecondoProprio",
     [](CheckDb &db, qint32 sa) {
         // The 100 in qtaPost80 keeps the card from being reported as all zero, but on this type
         // it does not count as origin, so the warning about a zero origin remains.
         scheda(db, sa, 3, {{"qtaPost80", 100.0}});
     },
     {f('W', "Scheda FRA", "La somma delle quantità in origine (ricevuto + prodotto) è ZERO,")},
     kAutorizzata},
    {"TipoSconosciutoComeFrantumatore",
     [](CheckDb &db, qint32 sa) {
         // An unknown type is titled and judged exactly like type 3.
         scheda(db, sa, 7, {{"qtaPost80", 100.0}});
     },
     {f('W', "Scheda FRA", "La somma delle quantità in origine (ricevuto + prodotto) è ZERO,")},
     kAutorizzata},
    {"OrigineSenzaDestinazione",
     [](CheckDb &db, qint32 sa) {
         const qint32 v = scheda(db, sa, 2, {{"qtaGiac", 100.0}});
         riga(db, v, 2, "160104", 100);
     },
     {f('W', ROT, "La somma delle quantità in origine (ricevuto + prodotto) è DIVERSA DA ZERO,")},
     kAutorizzata},
    {"SoloAltroTraIMateriali",
     [](CheckDb &db, qint32 sa) {
         const qint32 v = rot(100, 100)(db, sa);
         // The column is set after the card is built, because rot accepts no card columns. msQta08
         // alone raises the warning; the next case adds msQta03 and expects none.
         db.cnn().execute(QStringLiteral("UPDATE SezVfu SET msQta08 = 1 WHERE vfuID = ?"), {Value(v)});
     },
     {f('W', ROT, kSoloAltro)},
     kAutorizzata},
    {"AltroConUnAltroMateriale",
     [](CheckDb &db, qint32 sa) {
         const qint32 v = rot(100, 100)(db, sa);
         db.cnn().execute(QStringLiteral("UPDATE SezVfu SET msQta03 = 1, msQta08 = 1 WHERE vfuID = ?"),
                          {Value(v)});
     },
     {},
     kAutorizzata},
    {"DRRipartitaPerDestinazione",
     [](CheckDb &db, qint32 sa) {
         // The summary must match the operations by destination: R4 of 6 t gives 6000 kg of
         // material recovery, R1 2000 kg of energy recovery and D10 of 2 t 2000 kg of disposal.
         // Together they make the module's 10 t.
         const qint32 v = scheda(db, sa, 2,
                                 {{"qtaTerzi", 10.0},
                                  {"umiTerzi", 2},
                                  {"qtaRecMat", 6000.0},
                                  {"qtaRecEner", 2000.0},
                                  {"qtaSmalt", 2000.0}});
         riga(db, v, 2, "160104", 10, 2);
         const qint32 m = modulo(db, v, TipoModulo::DR, "160104", {{"qtaMod", 10.0}, {"umiMod", 2}});
         operazione(db, m, 1, "R4", 6, 2);
         operazione(db, m, 1, "R1", 2000);
         operazione(db, m, 2, "D10", 2, 2);
     },
     {},
     kAutorizzata},
    {"RiepilogoDiversoDaiModuliDR",
     [](CheckDb &db, qint32 sa) {
         // The card is consistent in itself (300 + 500 + 200 = 1000) and so is the module (1 t +
         // 500 kg + 0.5 t = 2 t). They disagree with each other on the total and on all three
         // destinations, hence four warnings.
         const qint32 v =
             scheda(db, sa, 2,
                    {{"qtaTerzi", 1000.0}, {"qtaSmalt", 300.0}, {"qtaRecMat", 500.0}, {"qtaRecEner", 200.0}});
         riga(db, v, 1, "160104", 1000);
         modulo(db, v, TipoModulo::RT, "160104", {{"qtaMod", 1000.0}});
         const qint32 m = modulo(db, v, TipoModulo::DR, "160104", {{"qtaMod", 2.0}, {"umiMod", 2}});
         operazione(db, m, 1, "R4", 1, 2);
         operazione(db, m, 1, "R1", 500);
         operazione(db, m, 2, "D1", 0.5, 2);
     },
     {f('W', ROT, "la quantità del rifiuto consegnato a terzi della scheda,"),
      f('W', ROT, "la quantità a smaltimento svolta presso terzi indicata in"),
      f('W', ROT, "la quantità a recupero di materia svolta presso terzi indicata in"),
      f('W', ROT, "la quantità a recupero di energia svolta presso terzi indicata in")},
     kAutorizzata},
    {"DRRipartitaDiversa",
     [](CheckDb &db, qint32 sa) {
         // The card and the module agree on 5 t, but the module has no operations, so 5 t stand
         // against a sum of 0.
         const qint32 v = scheda(db, sa, 2, {{"qtaTerzi", 5.0}, {"umiTerzi", 2}, {"qtaProprio", 1.0}});
         riga(db, v, 2, "160104", 5, 2);
         modulo(db, v, TipoModulo::DR, "160104", {{"qtaMod", 5.0}, {"umiMod", 2}});
     },
     {f('W', T + " modulo DR-VEIC n. 1", "la quantità conferita nell'anno dev'essere uguale alla somma")},
     kAutorizzata},
    {"DRNumeratiSuTuttiICodici",
     [](CheckDb &db, qint32 sa) {
         const qint32 v = scheda(db, sa, 2, {{"qtaTerzi", 3000.0}, {"qtaRecMat", 2940.0}});
         riga(db, v, 2, "160104", 2000);
         riga(db, v, 2, "160199", 1000);
         operazione(db, modulo(db, v, TipoModulo::DR, "160104", {{"qtaMod", 1000.0}}), 1, "R4", 1000);
         operazione(db, modulo(db, v, TipoModulo::DR, "160104", {{"qtaMod", 1000.0}}), 1, "R4", 1000);
         // Only this module is unbalanced, with 1000 delivered and 940 in its operation. It is the
         // first of its code but is reported as number 3, since numbering runs on over all codes
         // of the card.
         operazione(db, modulo(db, v, TipoModulo::DR, "160199", {{"qtaMod", 1000.0}}), 1, "R4", 940);
     },
     {f('W', ROT + " codice rifiuto: 160199 modulo DR-VEIC n. 3",
        "la quantità conferita nell'anno dev'essere uguale alla somma")},
     kAutorizzata},
    {"GiacenzeMGUguali",
     gestita({{"qtaMod", 3.0}, {"umiMod", 2}, {"qtaSmalt", 3000.0}}, {}),
     {f('W', kGestione, kGiacenze)},
     kAutorizzata},
    {"R13UgualeAR4",
     gestita({}, {{1, "R13", 5000}, {1, "R4", 5000}}),
     {f('W', kGestione, kR13)},
     kAutorizzata},
    {"R13UgualeAR1",
     gestita({}, {{1, "R13", 5000}, {1, "R1", 5000}}),
     {f('W', kGestione, kR13), f('W', "Scheda SA-AUT", kA9)},
     kAutorizzata},
    {"R13QuasiUguale", gestita({}, {{1, "R13", 5000}, {1, "R4", 4999.999}}), {}, kAutorizzata},
    {"DiscaricaFraLeOperazioni",
     gestita({}, {{3, "D12", 100}}),
     {f('E', kGestione,
        "Nel modulo MG è stata indicata una quantità nell'operazione D12 (Smaltimento art. 191):")},
     kAutorizzata},
    {"D15UgualeAllaDiscarica",
     gestita({{"qtaDep", 2.0}, {"umiDep", 2}}, {{2, "D15", 2000}}),
     {f('W', kGestione, kD15), f('E', "Scheda SA-AUT", kA7)},
     kAutorizzata},
    {"D10InArt191", gestita({}, {{3, "D10", 5}}), {f('W', "Scheda SA-AUT", kA9)}, kAutorizzata},
    {"R1NegativoIgnorato", gestita({}, {{1, "R1", -5}, {1, "R4", 5}}), {}, kAutorizzata},
};

// The variable exists so that the call runs while the program is being initialised; nothing reads
// it. It has to follow the table, which is complete by then.
[[maybe_unused]] const bool kRegistratoVehicle = registraCatalogo("VFU", kCasiVehicle);

INSTANTIATE_TEST_SUITE_P(Catalogo, VehicleChecksTest, ::testing::ValuesIn(kCasiVehicle), nomeCaso);

TEST(VehicleChecks, CardsAreExaminedAutRotFra)
{
    CheckDb db;
    const qint32 sa = db.dichiarazione(kAutorizzata);
    // The cards are added in the opposite order to the one expected, so a result in order of
    // insertion would fail.
    scheda(db, sa, 3);
    scheda(db, sa, 2);
    scheda(db, sa, 1, {{"qtaProprio", 1.0}});
    const std::vector<std::string> fs = controlla(db);
    std::vector<std::string> titoli;
    // Keeps only the title of each finding. It skips the severity letter and the character after
    // it, and stops before the first separator: for a text opening with W, one character and
    // "Scheda ROT | ", the separator is at 12 and 12 - 2 = 10 characters are taken.
    for (const std::string &x : fs)
        titoli.push_back(x.substr(2, x.find(" | ") - 2));
    EXPECT_EQ(titoli, (std::vector<std::string>{"Scheda AUT", "Scheda AUT", "Scheda ROT", "Scheda ROT",
                                                "Scheda FRA", "Scheda FRA"}));
}

} // namespace
