/*
 * Builds small RAEE declarations in a CheckDb and compares the findings the checks write with an
 * expected list. A case in the table pairs a name with a builder function, the findings it must
 * produce and, where needed, extra columns for the declaration. Builders work from the top down:
 * the card row first, then its code rows and modules, then the operations of a module, because a
 * child row stores the id returned for its parent. The quantities are chosen so that only the rule
 * under test is broken. One separate test looks at the text of the comparison line itself.
 */
#include "SectionCase.h"

namespace {

// These titles must agree with what scheda() stores: category 3 for a treatment card (TRA) and
// category 1 for a collection card (CR). Changing the categories there without changing them here
// makes the expected titles miss.
const std::string TRA = "Scheda TRA-RAEE categoria: 3";
const std::string CR = "Scheda CR-RAEE categoria: 1";
const std::string T = TRA + " codice rifiuto: 200121";
// Declaration columns for cases with a treatment card. Without them the run also reports the
// missing SA-AUT data, as TrattamentoSenzaAutorizzazioni expects, and that would hide the rule
// being tested.
const Colonne kAutorizzata{{"raeeAut208", QDate(2012, 1, 1)}};

// Takes the columns by value, so the key and type columns can be appended without touching the
// caller's list. The returned id is the srID that code rows and modules need.
qint32 scheda(CheckDb &db, qint32 sa, bool tra, Colonne cols = {})
{
    cols.push_back({"saID", sa});
    cols.push_back({"srTipo", tra ? 1 : 2});
    cols.push_back({"srRAEE", tra ? 3 : 1});
    return db.add("SezRaee", cols);
}

// The returned id is the msrID under which operazione() files its rows, so a module has to exist
// before its operations. Without extra columns the module carries no quantity of its own.
qint32 modulo(CheckDb &db, qint32 sr, TipoModulo tipo, const char *cod, Colonne cols = {})
{
    cols.push_back({"srID", sr});
    cols.push_back({"tipoMod", valoreTipoMod(tipo)});
    cols.push_back({"rifCod", cod});
    return db.add("ModRaee", cols);
}

// The unit defaults to 1, kilograms. In the cases below, position 1 goes with R codes and position
// 2 with D codes.
void operazione(CheckDb &db, qint32 m, int pos, const char *cod, double qta, int umi = 1)
{
    db.add("RecModRaee", {{"msrID", m}, {"Posizione", pos}, {"Codice", cod}, {"qta", qta}, {"Umi", umi}});
}

// 200121 received 10 t, RT-RAEE modules of `rt` kg; with `dr`, delivered whole through one DR-RAEE module.
std::function<void(CheckDb &, qint32)> ricevuta(bool tra, double rt, bool dr = true)
{
    // Captures by value because the function runs long after the arguments of ricevuta() are gone.
    // The received quantity is fixed at 10 t, that is 10,000 kg: modules of 9,600 kg are 4% short
    // and pass, while 9,400 kg are 6% short and are reported.
    return [=](CheckDb &db, qint32 sa) {
        // Without a DR module the card's delivered quantity is zero too, so the two still agree
        // and only the lack of management is left to report.
        const qint32 s = scheda(db, sa, tra, {{"srQta", dr ? 10.0 : 0.0}, {"srUmi", 2}});
        db.add("RecRaee", {{"srID", s}, {"Posizione", 1}, {"rifCod", "200121"}, {"qta", 10.0}, {"Umi", 2}});
        modulo(db, s, TipoModulo::RT, "200121", {{"qtaMod", rt}});
        if (dr)
            operazione(db, modulo(db, s, TipoModulo::DR, "200121", {{"qtaMod", 10000.0}}), 1, "R4", 10000);
    };
}

// A card with 200121 produced (100 kg) and managed by one MG-RAEE module; answers the card.
std::function<qint32(CheckDb &, qint32)> gestita(bool tra, Colonne mg,
                                                 std::vector<std::tuple<int, const char *, double>> ops)
{
    // The card id is returned so that a case can go on changing the card after it is built. In the
    // GiacenzeMG cases qtaMod is 3 with unit 2 and qtaSmalt is 3,000 with no unit given: both are
    // 3,000 kg, so they count as equal. The warning is expected on the treatment card but not on
    // the collection card.
    return [=](CheckDb &db, qint32 sa) {
        const qint32 s = scheda(db, sa, tra);
        // Position 3 is the produced quantity, so the code has an origin without any RT module.
        db.add("RecRaee", {{"srID", s}, {"Posizione", 3}, {"rifCod", "200121"}, {"qta", 100.0}});
        const qint32 m = modulo(db, s, TipoModulo::MG, "200121", mg);
        for (const auto &[pos, cod, qta] : ops)
            operazione(db, m, pos, cod, qta);
        return s;
    };
}

using EquipmentChecksTest = SectionTest;

TEST_P(EquipmentChecksTest, WritesItsFindings)
{
    verifica();
}

// Names must be unique and usable as test names, since nomeCaso turns them into the suffix of each
// test. An empty list of findings is a real expectation: the run must write nothing for that
// declaration.
const Caso kCasiEquipment[] = {
    {"CentroDiRaccoltaVuoto",
     [](CheckDb &db, qint32 sa) { scheda(db, sa, false); },
     {f('E', CR, "La somma delle quantità in origine, destinazione e dei moduli MG-RAEE è ZERO.")}},
    {"RicevutaEntroIlCinquePerCento", ricevuta(true, 9600), {}, kAutorizzata},
    {"RicevutaOltreIlCinquePerCento",
     ricevuta(true, 9400),
     {f('E', T, "La quantità ricevuta da terzi dev'essere uguale")},
     kAutorizzata},
    {"TrattamentoSenzaGestione",
     ricevuta(true, 10000, false),
     {f('E', T, "La quantità ricevuta è > 0, ma non è stata dichiarata nessuna attività di gestione"),
      f('W', TRA, "La somma delle quantità in origine (ricevuto + prodotto) è DIVERSA DA ZERO,")},
     kAutorizzata},
    {"RaccoltaSenzaGestione",
     ricevuta(false, 10000, false),
     {f('W', CR, "La somma delle quantità in origine (ricevuto + prodotto) è DIVERSA DA ZERO,")}},
    {"TrattamentoSenzaAutorizzazioni",
     ricevuta(true, 10000),
     {f('E', "Scheda SA-AUT sezione: Gestione rifiuti elettrici ed elettronici",
        "Non è stata valorizzata la scheda SA-AUT ed è stata compilata la scheda TRA-RAEE.")}},
    {"TrasportoSenzaOrigine",
     [](CheckDb &db, qint32 sa) {
         // The qtaGiac value keeps the card from being empty. A card with nothing at all gets the
         // error of CentroDiRaccoltaVuoto instead.
         const qint32 s = scheda(db, sa, false, {{"qtaGiac", 1.0}});
         modulo(db, s, TipoModulo::TE, "200123");
     },
     {f('W', CR + " codice rifiuto: 200123",
        "la somma delle quantità in origine (ricevuto + prodotto) è ZERO"),
      f('W', CR, "La somma delle quantità in origine (ricevuto + prodotto) è ZERO,")}},
    {"NumeroDelModuloDRPerCodice",
     [](CheckDb &db, qint32 sa) {
         // The card's 3,000 kg equal the three DR modules of 1,000 kg below, so the card total
         // raises nothing.
         const qint32 s = scheda(db, sa, false, {{"srQta", 3000.0}});
         db.add("RecRaee", {{"srID", s}, {"Posizione", 2}, {"rifCod", "200121"}, {"qta", 2000.0}});
         db.add("RecRaee", {{"srID", s}, {"Posizione", 1}, {"rifCod", "200123"}, {"qta", 1000.0}});
         // The RT modules repeat the received rows, 2,000 kg and 1,000 kg, which keeps the
         // received comparison silent.
         modulo(db, s, TipoModulo::RT, "200121", {{"qtaMod", 2000.0}});
         modulo(db, s, TipoModulo::RT, "200123", {{"qtaMod", 1000.0}});
         operazione(db, modulo(db, s, TipoModulo::DR, "200121", {{"qtaMod", 1000.0}}), 1, "R4", 1000);
         // 960 kg of operations against a module of 1,000 kg is 4% short, so this second module of
         // 200121 passes.
         operazione(db, modulo(db, s, TipoModulo::DR, "200121", {{"qtaMod", 1000.0}}), 2, "D1", 960);
         // 940 kg against 1,000 kg is 6% short. It is the third DR module of the card but the
         // first of its code, and the finding must say "n. 1": the numbering starts again with
         // each code.
         operazione(db, modulo(db, s, TipoModulo::DR, "200123", {{"qtaMod", 1000.0}}), 1, "R4", 940);
     },
     {f('W', CR + " codice rifiuto: 200123 modulo DR-RAEE n. 1",
        "la quantità conferita nell'anno dev'essere uguale alla somma")}},
    {"ConsegnaSenzaOrigineEGestioneSenzaOrigine",
     [](CheckDb &db, qint32 sa) {
         // The 5 kg on the card match the DR module, and no RecRaee row is added. The code is
         // therefore delivered and managed with a zero origin, which gives one warning for each of
         // the two and a third for the whole card.
         const qint32 s = scheda(db, sa, false, {{"srQta", 5.0}});
         operazione(db, modulo(db, s, TipoModulo::DR, "200123", {{"qtaMod", 5.0}}), 1, "R4", 5);
         operazione(db, modulo(db, s, TipoModulo::MG, "200123"), 1, "R4", 5);
     },
     {f('W', CR + " codice rifiuto: 200123",
        "la somma delle quantità in origine (ricevuto + prodotto) è ZERO"),
      f('W', CR + " codice rifiuto: 200123", "la quantità in origine (ricevuto + prodotto) è ZERO"),
      f('W', CR, "La somma delle quantità in origine (ricevuto + prodotto) è ZERO,")}},
    {"GiacenzeMGUgualiInTrattamento",
     gestita(true, {{"qtaMod", 3.0}, {"umiMod", 2}, {"qtaSmalt", 3000.0}}, {}),
     {f('W', T, kGiacenze)},
     kAutorizzata},
    {"GiacenzeMGUgualiInRaccolta",
     gestita(false, {{"qtaMod", 3.0}, {"umiMod", 2}, {"qtaSmalt", 3000.0}}, {}),
     {}},
    {"R13UgualeAgliAltriR",
     gestita(true, {}, {{1, "R13", 5000}, {1, "R4", 5000}}),
     {f('W', T, kR13)},
     kAutorizzata},
    {"D15UgualeAllaDiscarica",
     gestita(true, {{"qtaDep", 2.0}, {"umiDep", 2}}, {{2, "D15", 2000}}),
     {f('W', T, kD15), f('E', "Scheda SA-AUT", kA7)},
     kAutorizzata},
    {"R1InRaccolta", gestita(false, {}, {{1, "R1", 1}}), {f('W', "Scheda SA-AUT", kA9)}},
    {"D10AZero", gestita(false, {}, {{2, "D10", 0}, {2, "D3", 5}}), {}},
    // named on a CR-RAEE card too, where the fixed warnings are not written
    {"DiscaricaFraLeOperazioni",
     gestita(false, {}, {{2, "D1", 5}}),
     {f('E', "Scheda CR-RAEE categoria: 1 codice rifiuto: 200121",
        "Nel modulo MG è stata indicata una quantità nell'operazione D1 (Smaltimento):")}},
    {"SoloAltroTraIMateriali",
     [](CheckDb &db, qint32 sa) {
         // The first call makes the builder and the second runs it at once on this database,
         // giving the id of the card to change.
         const qint32 s = gestita(true, {{"qtaMod", 1.0}}, {})(db, sa);
         // The card has to be updated afterwards because gestita() takes columns for the module
         // only. With msQta07 as the only material filled in, the kSoloAltro warning is due.
         db.cnn().execute(QStringLiteral("UPDATE SezRaee SET msQta07 = 2 WHERE srID = ?"), {Value(s)});
     },
     {f('W', TRA, kSoloAltro)},
     kAutorizzata},
    {"AltroConUnAltroMateriale",
     [](CheckDb &db, qint32 sa) {
         const qint32 s = gestita(true, {{"qtaMod", 1.0}}, {})(db, sa);
         // A second material, msQta05, is enough to silence that warning even though msQta07 is
         // still the larger figure.
         db.cnn().execute(QStringLiteral("UPDATE SezRaee SET msQta05 = 1, msQta07 = 2 WHERE srID = ?"),
                          {Value(s)});
     },
     {},
     kAutorizzata},
    {"ConsegnataEntroIlCinquePerCento",
     [](CheckDb &db, qint32 sa) {
         // 2 t on the card are 2,000 kg, and the DR module holds 2,100 kg. The gap is exactly 5%,
         // which is still accepted.
         const qint32 s = scheda(db, sa, false, {{"srQta", 2.0}, {"srUmi", 2}});
         db.add("RecRaee", {{"srID", s}, {"Posizione", 1}, {"rifCod", "200121"}, {"qta", 2100.0}});
         modulo(db, s, TipoModulo::RT, "200121", {{"qtaMod", 2100.0}});
         operazione(db, modulo(db, s, TipoModulo::DR, "200121", {{"qtaMod", 2100.0}}), 1, "R4", 2100);
     },
     {}},
    {"ConsegnataOltreIlCinquePerCento",
     [](CheckDb &db, qint32 sa) {
         // Same layout with 2,200 kg, 10% above the card's 2,000 kg. Received row, modules and
         // operation all agree with each other, so the card total is the only thing reported.
         const qint32 s = scheda(db, sa, false, {{"srQta", 2.0}, {"srUmi", 2}});
         db.add("RecRaee", {{"srID", s}, {"Posizione", 1}, {"rifCod", "200121"}, {"qta", 2200.0}});
         modulo(db, s, TipoModulo::RT, "200121", {{"qtaMod", 2200.0}});
         operazione(db, modulo(db, s, TipoModulo::DR, "200121", {{"qtaMod", 2200.0}}), 1, "R4", 2200);
     },
     {f('W', CR, "la quantità del rifiuto consegnato a terzi della scheda,")}},
};

// The call runs while static objects are initialised, and the constant exists only to trigger it,
// hence maybe_unused. It must stay below the table, because objects in one source file are
// initialised in order.
[[maybe_unused]] const bool kRegistratoEquipment = registraCatalogo("RAEE", kCasiEquipment);

INSTANTIATE_TEST_SUITE_P(Catalogo, EquipmentChecksTest, ::testing::ValuesIn(kCasiEquipment), nomeCaso);

TEST(EquipmentChecks, ReceivedComparisonAndClosingLines)
{
    CheckDb db;
    ricevuta(true, 9400)(db, db.dichiarazione(kAutorizzata));
    const QVector<Finding> trov = trovati(db);
    // Stops the test here if the count is wrong, so trov[0] is not read from an empty list.
    ASSERT_EQ(trov.size(), 1);
    // Both figures appear in kilograms although 10,000 kg are whole tonnes, because 9,400 kg are
    // not: one line uses one unit. The dot separates thousands.
    EXPECT_EQ(trov[0].righe.value(2),
              QStringLiteral("Ricevuta da terzi: 10.000 Kg - Somma RT-RAEE: 9.400 Kg"));
}

} // namespace
