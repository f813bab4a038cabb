/*
 * Runs the packaging checks on cards built row by row and compares the findings with those listed
 * in the table. The helpers write a card, its code rows, its modules and the operations of a
 * module, passing the parent id from one to the next. Two builders, conai() and gestito(), give a
 * consistent card for the received and the produced path, and a case spoils one figure or adds one
 * row. The other cases write their rows directly when they need an origin, a module or a total to
 * be missing.
 */
#include "SectionCase.h"

namespace {

const std::string T = "Scheda IMB codice rifiuto: 150101";
// The second code serves the cases in which a module exists but no RecImb row gives the code an
// origin.
const std::string T2 = "Scheda IMB codice rifiuto: 150102";
const std::string S = "Scheda IMB";
const char *kOrigineZero = "La quantità in origine (ricevuto + prodotto) è ZERO,";

// The list is a copy, so saID can be appended freely. With no other columns the card has no
// delivered quantity, stock or materials.
qint32 scheda(CheckDb &db, qint32 sa, Colonne cols = {})
{
    cols.push_back({"saID", sa});
    return db.add("SezImb", cols);
}

void riga(CheckDb &db, qint32 si, int pos, const char *cod, double qta, int umi = 1)
{
    db.add("RecImb", {{"siID", si}, {"Posizione", pos}, {"rifCod", cod}, {"qta", qta}, {"Umi", umi}});
}

// For RT modules the mbFlag column, passed in cols, decides which circuit the quantity counts for:
// 1 for CONAI and 2 for EXTRA CONAI.
qint32 modulo(CheckDb &db, qint32 si, TipoModulo tipo, const char *cod, Colonne cols = {})
{
    cols.push_back({"siID", si});
    cols.push_back({"tipoMod", valoreTipoMod(tipo)});
    cols.push_back({"rifCod", cod});
    return db.add("ModImb", cols);
}

void operazione(CheckDb &db, qint32 mb, int pos, const char *cod, double qta, int umi = 1)
{
    db.add("RecModImb", {{"mbID", mb}, {"Posizione", pos}, {"Codice", cod}, {"qta", qta}, {"Umi", umi}});
}

// Received from the CONAI circuit, matched by RT modules of `rt` kg and delivered whole; answers the card.
std::function<qint32(CheckDb &, qint32)> conai(double ricevuto, double rt, int umi = 1)
{
    return [=](CheckDb &db, qint32 sa) {
        // The code row keeps the quantity in its own unit, while the card and the DR module get
        // kilograms. For conai(2, 2000, 2) the row says 2 with unit 2, and kg becomes 2,000, equal
        // to the RT module.
        const double kg = umi == 2 ? ricevuto * 1000 : ricevuto;
        const qint32 si = scheda(db, sa, {{"qtaTerzi", kg}});
        riga(db, si, 1, "150101", ricevuto, umi);
        modulo(db, si, TipoModulo::RT, "150101", {{"mbFlag", 1}, {"qtaMod", rt}});
        // Delivering the whole quantity gives the received waste a management activity and matches
        // the card's qtaTerzi, so only the RT comparison can fail.
        modulo(db, si, TipoModulo::DR, "150101", {{"qtaMod", kg}});
        return si;
    };
}

// A code produced in the unit (100 kg) and managed by one MG module with the given columns.
std::function<void(CheckDb &, qint32)> gestito(Colonne mg,
                                               std::vector<std::tuple<int, const char *, double>> ops)
{
    return [=](CheckDb &db, qint32 sa) {
        const qint32 si = scheda(db, sa);
        // Position 3 is the produced quantity, so no RT module is needed to balance it.
        riga(db, si, 3, "150101", 100);
        const qint32 mb = modulo(db, si, TipoModulo::MG, "150101", mg);
        for (const auto &[pos, cod, qta] : ops)
            operazione(db, mb, pos, cod, qta);
    };
}

using PackagingChecksTest = SectionTest;

TEST_P(PackagingChecksTest, WritesItsFindings)
{
    verifica();
}

// The limit of 5% is included: against 1,000 kg received, 1,050 passes and 1,050.1 does not. In
// GiacenzeMGUguali the stored 100 kg equal the 0.1 t of qtaSmalt once converted. R13 is reported
// only when another R operation has the same quantity, so R13 alone stays silent.
const Caso kCasiPackaging[] = {
    {"ConaiEntroIlCinquePerCento", conai(1000, 1050), {}},
    {"ConaiOltreIlCinquePerCento",
     conai(1000, 1050.1),
     {f('E', T, "La quantità ricevuta da terzi dal circuito CONAI dev'essere uguale")}},
    {"TonnellateControChili", conai(2, 2000, 2), {}},
    {"ExtraZeroConModuloRT",
     [](CheckDb &db, qint32 sa) {
         // The CONAI side still agrees, 1,000 against 1,000. The added module belongs to the other
         // circuit, where nothing was received, so 0 is compared with 10.
         modulo(db, conai(1000, 1000)(db, sa), TipoModulo::RT, "150101", {{"mbFlag", 2}, {"qtaMod", 10.0}});
     },
     {f('E', T, "La quantità ricevuta da terzi dal circuito EXTRA CONAI dev'essere uguale")}},
    {"CircuitoSbagliato",
     [](CheckDb &db, qint32 sa) {
         const qint32 si = scheda(db, sa, {{"qtaTerzi", 500.0}});
         riga(db, si, 1, "150101", 500);
         // The row is in position 1, CONAI, but the module is flagged 2. CONAI then compares 500
         // with 0 and EXTRA CONAI 0 with 500, so one mistake gives two errors.
         modulo(db, si, TipoModulo::RT, "150101", {{"mbFlag", 2}, {"qtaMod", 500.0}});
         modulo(db, si, TipoModulo::DR, "150101", {{"qtaMod", 500.0}});
     },
     {f('E', T, "La quantità ricevuta da terzi dal circuito CONAI dev'essere uguale"),
      f('E', T, "La quantità ricevuta da terzi dal circuito EXTRA CONAI dev'essere uguale")}},
    {"RicevutaSenzaGestione",
     [](CheckDb &db, qint32 sa) {
         const qint32 si = scheda(db, sa);
         riga(db, si, 2, "150101", 700);
         modulo(db, si, TipoModulo::RT, "150101", {{"mbFlag", 2}, {"qtaMod", 700.0}});
         // A DR module with zero quantity does not count as management; its mere presence must not
         // hide the error.
         modulo(db, si, TipoModulo::DR, "150101", {{"qtaMod", 0.0}});
     },
     {f('E', T, "La quantità ricevuta è > 0, ma non è stata dichiarata nessuna attività di gestione")}},
    {"RicevutaConSolaGiacenzaMG",
     [](CheckDb &db, qint32 sa) {
         const qint32 si = scheda(db, sa);
         riga(db, si, 2, "150101", 700);
         modulo(db, si, TipoModulo::RT, "150101", {{"mbFlag", 2}, {"qtaMod", 700.0}});
         // A quantity stored in an MG module counts as management even with no operation under it.
         modulo(db, si, TipoModulo::MG, "150101", {{"qtaMod", 700.0}});
     },
     {}},
    {"ConsegnaSenzaOrigine",
     [](CheckDb &db, qint32 sa) {
         // The card's 40 kg equal the DR module, which leaves the missing origin of 150102 as the
         // only finding.
         const qint32 si = scheda(db, sa, {{"qtaTerzi", 40.0}});
         modulo(db, si, TipoModulo::DR, "150102", {{"qtaMod", 40.0}});
     },
     {f('W', T2, kOrigineZero)}},
    {"GestioneSenzaOrigine",
     [](CheckDb &db, qint32 sa) {
         const qint32 si = scheda(db, sa);
         // The operation needs the id of the MG module, so the inner call runs first. 10 kg are
         // managed for a code that has no origin row.
         operazione(db, modulo(db, si, TipoModulo::MG, "150102"), 1, "R3", 10);
     },
     {f('W', T2, kOrigineZero)}},
    {"TrasportoSenzaOrigine",
     [](CheckDb &db, qint32 sa) { modulo(db, scheda(db, sa), TipoModulo::TE, "150102"); },
     {f('W', T2, kOrigineZero),
      f('E', S, "Dev'essere indicata almeno una tra le attività di origine e destinazione del rifiuto,")}},
    {"ProdottoConCodiceNonCompatibile",
     [](CheckDb &db, qint32 sa) {
         riga(db, scheda(db, sa, {{"qtaGiac", 5.0}}), 3, "160216", 5);
     },
     {f('W', "Scheda IMB codice rifiuto: 160216",
        "E' stato indicato un rifiuto prodotto con codice non compatibile")}},
    {"RicevutoConCodiceNonCompatibile",
     [](CheckDb &db, qint32 sa) {
         // Card, RT module, code row and DR module all say 5 kg, so nothing but the code itself
         // can be reported.
         const qint32 si = scheda(db, sa, {{"qtaTerzi", 5.0}});
         modulo(db, si, TipoModulo::RT, "160216", {{"mbFlag", 1}, {"qtaMod", 5.0}});
         riga(db, si, 1, "160216", 5);
         modulo(db, si, TipoModulo::DR, "160216", {{"qtaMod", 5.0}});
     },
     {f('W', "Scheda IMB codice rifiuto: 160216",
        "E' stato indicato un rifiuto ricevuto con codice non compatibile con gli imballaggi.")}},
    {"GiacenzeMGUguali",
     gestito({{"qtaMod", 100.0}, {"qtaSmalt", 0.1}, {"umiSmalt", 2}}, {}),
     {f('W', T, kGiacenze)}},
    {"R13UgualeAgliAltriR", gestito({}, {{1, "R13", 50}, {1, "R3", 50}}), {f('W', T, kR13)}},
    {"R13DaSolo", gestito({}, {{1, "R13", 50}}), {}},
    {"D15UgualeAllaDiscarica",
     gestito({{"qtaDep", 2000.0}}, {{2, "D15", 2000}}),
     {f('W', T, kD15), f('E', "Scheda SA-AUT", kA7)}},
    {"R1DiUnChilo", gestito({}, {{1, "R1", 1}}), {f('W', "Scheda SA-AUT", kA9)}},
    {"R1AZero", gestito({}, {{1, "R1", 0}, {1, "R3", 5}}), {}},
    // a landfill operation among the disposal ones (an older database): the file has no cell for it
    {"DiscaricaFraLeOperazioni",
     gestito({}, {{2, "D5", 100}}),
     {f('E', T, "Nel modulo MG è stata indicata una quantità nell'operazione D5 (Smaltimento):")}},
    {"SoloUnaPiccolaProduzione",
     [](CheckDb &db, qint32 sa) { riga(db, scheda(db, sa), 3, "150101", 0.3); },
     {}},
    {"SchedaVuota",
     [](CheckDb &db, qint32 sa) { scheda(db, sa); },
     {f('E', S, "Dev'essere indicata almeno una tra le attività di origine e destinazione del rifiuto,")}},
    {"SchedaConSolaGiacenza",
     [](CheckDb &db, qint32 sa) {
         // Stock alone is enough for a card not to count as empty; compare SchedaVuota, which gets
         // the error.
         scheda(db, sa, {{"qtaGiac", 10.0}});
     },
     {}},
    {"ConsegnataZeroConDR",
     [](CheckDb &db, qint32 sa) {
         // The card has no qtaTerzi while the DR module below delivers 5 kg. Zero against a
         // positive value is outside any percentage, so it is reported.
         const qint32 si = scheda(db, sa);
         riga(db, si, 3, "150101", 5);
         modulo(db, si, TipoModulo::DR, "150101", {{"qtaMod", 5.0}});
     },
     {f('W', S, "La quantità del rifiuto consegnato a terzi della scheda dev'essere uguale")}},
    {"ConsegnataEntroIlCinquePerCento",
     [](CheckDb &db, qint32 sa) {
         // 104 kg delivered against 100 kg on the card is a gap of 4%, within the tolerance.
         const qint32 si = scheda(db, sa, {{"qtaTerzi", 100.0}});
         riga(db, si, 3, "150101", 104);
         modulo(db, si, TipoModulo::DR, "150101", {{"qtaMod", 104.0}});
     },
     {}},
    {"SoloAltroTraIMateriali",
     [](CheckDb &db, qint32 sa) {
         // msQta07 is the only material given, which is what triggers the warning.
         riga(db, scheda(db, sa, {{"msQta07", 3.0}, {"qtaGiac", 1.0}}), 3, "150101", 1);
     },
     {f('W', S, kSoloAltro)}},
    {"AltroConUnAltroMateriale",
     [](CheckDb &db, qint32 sa) {
         // One more material, msQta02, silences it, whatever its size next to msQta07.
         riga(db, scheda(db, sa, {{"msQta02", 1.0}, {"msQta07", 3.0}, {"qtaGiac", 1.0}}), 3, "150101", 1);
     },
     {}},
};

// Runs during static initialisation; it stays below the table so that the table is already filled
// when it is handed over.
[[maybe_unused]] const bool kRegistratoPackaging = registraCatalogo("IMB", kCasiPackaging);

INSTANTIATE_TEST_SUITE_P(Catalogo, PackagingChecksTest, ::testing::ValuesIn(kCasiPackaging), nomeCaso);

} // namespace
