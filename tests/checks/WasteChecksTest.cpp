/*
 * Runs the checks on waste cards over a table of cases, each of which writes a card, its modules
 * and their operations and lists the findings expected back. The ids returned by the builders link
 * the three levels. The checks compare the card with its modules, origin with destination, and the
 * plant type of an MG module with its operations, so a case must balance all the relations it is
 * not about. A last test outside the table looks at the printed comparison line, in kilograms or
 * in tonnes.
 */
#include "SectionCase.h"

namespace {

const char *const T = "Scheda RIF codice: 170101";

// Adds a waste card and returns its id. The default code is the one in T, so a case that passes
// another code must spell out the title of its findings.
qint32 scheda(CheckDb &db, qint32 sa, Colonne cols, const char *cod = "170101")
{
    cols.push_back({"saID", sa});
    cols.push_back({"rifCod", cod});
    return db.add("SezRif", cols);
}

// Adds a module and returns its id. The Privati column has two uses in these cases: on an RT
// module -1 says that the waste comes from private persons, on an MG module it holds the plant
// type.
qint32 modulo(CheckDb &db, qint32 rif, TipoModulo tipo, Colonne cols = {})
{
    cols.push_back({"rifID", rif});
    cols.push_back({"tipoMod", valoreTipoMod(tipo)});
    // A province is supplied unless the case gives its own. Cases about a missing province or a
    // delivery abroad therefore have to pass prvIstat 0 explicitly; leaving it out gives 15.
    bool prv = false;
    // The names are compared as text. Comparing the pointers would depend on whether equal
    // literals share one address.
    for (const auto &c : cols)
        prv |= QLatin1String(c.first) == QLatin1String("prvIstat");
    if (!prv)
        cols.push_back({"prvIstat", 15});
    return db.add("ModRif", cols);
}

// Adds an operation to module mr, with no unit. As on vehicle cards, position 1 takes R codes, 2
// takes D codes and 3 the D codes under article 191.
void operazione(CheckDb &db, qint32 mr, int pos, const char *codice, double qta)
{
    db.add("RecRif", {{"mrID", mr}, {"Posizione", pos}, {"Codice", codice}, {"qta", qta}});
}

// Must stay above the table, which takes its c_str(): the string has to exist when the entries are
// built and must not change afterwards.
const std::string kRicevuta = "La quantità ricevuta da terzi dev'essere uguale";
const char *kOrigineMaggiore = "La quantità in origine è > della quantità in destinazione/gestione.";
const char *kOrigineMinore = "La quantità in origine è < della quantità in destinazione/gestione.";

// Title of the findings on the nth MG module of the default card, counting from 1.
std::string mg(int n)
{
    return std::string(T) + " modulo MG n. " + std::to_string(n);
}

using WasteChecksTest = SectionTest;

TEST_P(WasteChecksTest, WritesItsFindings)
{
    verifica();
}

// No entry gives columns for the declaration, unlike the vehicle table. Cases with a landfill
// deposit or D10 therefore also expect a Scheda SA-AUT finding about the authorisation.
const Caso kCasiWaste[] = {
    {"Sana", [](CheckDb &db, qint32 sa) { db.sezioneSana(sa); }, {}},
    {"TuttoZeroConModuloRT",
     [](CheckDb &db, qint32 sa) {
         // A card with no quantities gets one finding only; the 50 in the RT module against 0
         // received is not reported on top of it.
         modulo(db, scheda(db, sa, {}), TipoModulo::RT, {{"qtaMod", 50.0}});
     },
     {f('E', T, "Dev'essere indicata almeno una tra le attività di origine del rifiuto,")}},
    {"RicevutaEntroIlCinquePerCento",
     [](CheckDb &db, qint32 sa) {
         // 1040 against 1000 is 4% off and passes. qtaTras is needed for a clean result: received
         // and delivered are equal here, and without a transported quantity that alone raises a
         // warning, as RicevutaEConsegnataUguali shows.
         const qint32 r = scheda(db, sa, {{"qtaTerzi", 1000.0}, {"qtaCons", 1000.0}, {"qtaTras", 1000.0}});
         modulo(db, r, TipoModulo::RT, {{"qtaMod", 1040.0}});
         modulo(db, r, TipoModulo::DR, {{"qtaMod", 1000.0}});
     },
     {}},
    {"RicevutaOltreIlCinquePerCento",
     [](CheckDb &db, qint32 sa) {
         const qint32 r = scheda(db, sa, {{"qtaTerzi", 1000.0}, {"qtaCons", 1000.0}, {"qtaTras", 1000.0}});
         // 1060 against 1000 is 6% off, just beyond the 5% allowed. The rest is as in the case
         // before, so this is the only finding.
         modulo(db, r, TipoModulo::RT, {{"qtaMod", 1060.0}});
         modulo(db, r, TipoModulo::DR, {{"qtaMod", 1000.0}});
     },
     {f('E', T, kRicevuta.c_str())}},
    {"RicevutaZeroConModuliRT",
     [](CheckDb &db, qint32 sa) {
         const qint32 r = scheda(db, sa, {{"qtaProd", 100.0}, {"qtaCons", 100.0}});
         // With 0 received the tolerance gives no room: even 5 in an RT module is an error.
         modulo(db, r, TipoModulo::RT, {{"qtaMod", 5.0}});
         modulo(db, r, TipoModulo::DR, {{"qtaMod", 100.0}});
     },
     {f('E', T, kRicevuta.c_str())}},
    {"ConsegnataDiversaDaDR",
     [](CheckDb &db, qint32 sa) {
         // The card balances, 100 produced and 100 delivered, but the DR module accounts for only
         // 50 of it.
         modulo(db, scheda(db, sa, {{"qtaProd", 100.0}, {"qtaCons", 100.0}}), TipoModulo::DR,
                {{"qtaMod", 50.0}});
     },
     {f('E', T, "La quantità conferita a terzi per operazioni di recupero o smaltimento,")}},
    {"ProdottaFuoriSenzaRE",
     [](CheckDb &db, qint32 sa) {
         // The quantity produced outside must be backed by RE modules. There is none, while the
         // delivery is matched by its DR module.
         modulo(db, scheda(db, sa, {{"qtaFuori", 100.0}, {"qtaCons", 100.0}}), TipoModulo::DR,
                {{"qtaMod", 100.0}});
     },
     {f('E', T, "La quantità prodotta fuori dall'unità locale dev'essere")}},
    {"GiacenzaSenzaProduzione",
     [](CheckDb &db, qint32 sa) {
         // Stock counts on the destination side, so 50 in stock with nothing produced also makes
         // the origin, 0, smaller than the destination, 50.
         scheda(db, sa, {{"qtaGiacRec", 50.0}});
     },
     {f('W', T, "E' presente la quantità in giacenza presso il produttore"), f('W', T, kOrigineMinore)}},
    {"TrasportataSenzaConsegna",
     [](CheckDb &db, qint32 sa) {
         // The stock of 100 balances the production, which leaves the transported 50 without a
         // delivery as the only fault.
         scheda(db, sa, {{"qtaProd", 100.0}, {"qtaGiacRec", 100.0}, {"qtaTras", 50.0}});
     },
     {f('W', T, "La quantità trasportata è DIVERSA DA ZERO e la quantità consegnata a terzi è ZERO.")}},
    {"RecuperoOltreMG",
     [](CheckDb &db, qint32 sa) {
         // Plant type 7 is one that fits R5, so the module itself gives no finding; what remains
         // is 100 recovered on the card against 50 in the module.
         const qint32 m = modulo(db, scheda(db, sa, {{"qtaProd", 100.0}, {"qtaRec", 100.0}}), TipoModulo::MG,
                                 {{"Privati", 7}});
         operazione(db, m, 1, "R5", 50);
     },
     {f('W', T, "La quantità complessiva di rifiuto avviata a recupero nell'unità locale,")}},
    {"RecuperoZeroConMG",
     [](CheckDb &db, qint32 sa) {
         const qint32 r = scheda(db, sa, {{"qtaProd", 10.0}, {"qtaCons", 10.0}});
         modulo(db, r, TipoModulo::DR, {{"qtaMod", 10.0}});
         // The reverse of the previous case, and an error rather than a warning: the module
         // recovers 10 while the card declares no recovery at all.
         operazione(db, modulo(db, r, TipoModulo::MG, {{"Privati", 7}}), 1, "R5", 10);
     },
     {f('E', T, "La quantità complessiva di rifiuto avviata a recupero nell'unità locale è ZERO,")}},
    {"SmaltimentoOltreMG",
     [](CheckDb &db, qint32 sa) {
         // The same comparison for disposal. Type 9 fits D13, so only 100 against 50 is reported.
         const qint32 m = modulo(db, scheda(db, sa, {{"qtaProd", 100.0}, {"qtaSmalt", 100.0}}),
                                 TipoModulo::MG, {{"Privati", 9}});
         operazione(db, m, 2, "D13", 50);
     },
     {f('W', T, "La quantità complessiva di rifiuto avviata a smaltimento nell'unità locale,")}},
    {"SmaltimentoZeroConMG",
     [](CheckDb &db, qint32 sa) {
         const qint32 r = scheda(db, sa, {{"qtaProd", 10.0}, {"qtaCons", 10.0}});
         modulo(db, r, TipoModulo::DR, {{"qtaMod", 10.0}});
         // As for recovery, a card with zero disposal and a module with some is an error, not a
         // warning.
         operazione(db, modulo(db, r, TipoModulo::MG, {{"Privati", 9}}), 2, "D13", 10);
     },
     {f('E', T, "La quantità complessiva di rifiuto avviata a smaltimento nell'unità locale è ZERO,")}},
    {"OrigineEntroIlCinquePerCento",
     [](CheckDb &db, qint32 sa) {
         // Origin and destination have the same 5% tolerance: 100 against 96 passes, and in the
         // next case 100 against 90 does not. The DR module follows the delivered quantity each
         // time, so as not to add a finding.
         modulo(db, scheda(db, sa, {{"qtaProd", 100.0}, {"qtaCons", 96.0}}), TipoModulo::DR,
                {{"qtaMod", 96.0}});
     },
     {}},
    {"OrigineMaggiore",
     [](CheckDb &db, qint32 sa) {
         modulo(db, scheda(db, sa, {{"qtaProd", 100.0}, {"qtaCons", 90.0}}), TipoModulo::DR,
                {{"qtaMod", 90.0}});
     },
     {f('W', T, kOrigineMaggiore)}},
    {"ImballaggioConMG",
     [](CheckDb &db, qint32 sa) {
         // Quantities, type and operation all agree; the warning comes from the waste code alone,
         // combined with the presence of an MG module.
         const qint32 r = scheda(db, sa, {{"qtaProd", 100.0}, {"qtaRec", 100.0}}, "150101");
         operazione(db, modulo(db, r, TipoModulo::MG, {{"Privati", 7}}), 1, "R3", 100);
     },
     {f('W', "Scheda RIF codice: 150101",
        "I soggetti che effettuano attività di gestione di rifiuti di imballaggio")}},
    {"RaeeConMG",
     [](CheckDb &db, qint32 sa) {
         // Same pattern as the packaging case, with a code that calls for the message on equipment
         // instead.
         const qint32 r = scheda(db, sa, {{"qtaProd", 100.0}, {"qtaRec", 100.0}}, "200121");
         operazione(db, modulo(db, r, TipoModulo::MG, {{"Privati", 7}}), 1, "R3", 100);
     },
     {f('W', "Scheda RIF codice: 200121",
        "I soggetti che effettuano attività di gestione di rifiuti da apparecchiature")}},
    {"RicevutaSenzaGestioneNeConsegna",
     [](CheckDb &db, qint32 sa) {
         // The 500 received are backed by the RT module but go nowhere, so two rules speak: origin
         // greater than destination, and no management declared.
         modulo(db, scheda(db, sa, {{"qtaTerzi", 500.0}}), TipoModulo::RT, {{"qtaMod", 500.0}});
     },
     {f('W', T, kOrigineMaggiore),
      f('E', T, "La quantità ricevuta è > 0, ma non è stata dichiarata nessuna attività di gestione")}},
    {"RicevutaEConsegnataUguali",
     [](CheckDb &db, qint32 sa) {
         // Everything balances, yet receiving and delivering the same 500 is worth a warning when
         // no transported quantity is given.
         const qint32 r = scheda(db, sa, {{"qtaTerzi", 500.0}, {"qtaCons", 500.0}});
         modulo(db, r, TipoModulo::RT, {{"qtaMod", 500.0}});
         modulo(db, r, TipoModulo::DR, {{"qtaMod", 500.0}});
     },
     {f('W', T, "Il dichiarante ha comunicato di aver ricevuto e conferito la stessa quantità,")}},
    {"ConsegnataMenoDellaRicevuta",
     [](CheckDb &db, qint32 sa) {
         // 300 delivered out of 500 is far beyond 5%, so the imbalance is reported together with
         // the rule on waste received and only partly passed on.
         const qint32 r = scheda(db, sa, {{"qtaTerzi", 500.0}, {"qtaCons", 300.0}});
         modulo(db, r, TipoModulo::RT, {{"qtaMod", 500.0}});
         modulo(db, r, TipoModulo::DR, {{"qtaMod", 300.0}});
     },
     {f('W', T, kOrigineMaggiore),
      f('W', T, "La quantità ricevuta è > 0 ed il rifiuto è stato conferito a terzi in quantità inferiore")}},
    {"GestitaUgualeAllaConsegnata",
     [](CheckDb &db, qint32 sa) {
         // The same 100 appears both as recovered and as delivered. The destination is then 200
         // against an origin of 100, and the equality gets a warning of its own.
         const qint32 r = scheda(db, sa, {{"qtaProd", 100.0}, {"qtaRec", 100.0}, {"qtaCons", 100.0}});
         modulo(db, r, TipoModulo::DR, {{"qtaMod", 100.0}});
         operazione(db, modulo(db, r, TipoModulo::MG, {{"Privati", 7}}), 1, "R5", 100);
     },
     {f('W', T, kOrigineMinore),
      f('W', T, "La quantità di rifiuto, indicata nella scheda RIF, complessivamente avviata a Recupero e")}},
    {"R13EntroIlCinquePerCentoDellaConsegnata",
     [](CheckDb &db, qint32 sa) {
         const qint32 r = scheda(db, sa, {{"qtaProd", 100.0}, {"qtaRec", 100.0}, {"qtaCons", 100.0}});
         modulo(db, r, TipoModulo::DR, {{"qtaMod", 100.0}});
         // 95.1 is within 5% of the 100 recovered, so card and module agree. The warning on
         // managed and delivered quantities being equal, seen in the previous case, is not
         // expected here; only the 200 against 100 remains.
         operazione(db, modulo(db, r, TipoModulo::MG, {{"Privati", 11}}), 1, "R13", 95.1);
     },
     {f('W', T, kOrigineMinore)}},
    {"GiacenzaUgualeInMGENellaScheda",
     [](CheckDb &db, qint32 sa) {
         // The card alone balances, 50 in stock plus 50 delivered. The 50 in stock of the MG
         // module is added to the destination, which becomes 150 against 100, hence the warning on
         // the origin.
         const qint32 r = scheda(db, sa, {{"qtaProd", 100.0}, {"qtaGiacRec", 50.0}, {"qtaCons", 50.0}});
         modulo(db, r, TipoModulo::DR, {{"qtaMod", 50.0}});
         modulo(db, r, TipoModulo::MG, {{"Privati", 7}, {"qtaMod", 50.0}});
     },
     {f('W', mg(1), "E' stata indicata una quantità in giacenza del gestore,"), f('W', T, kOrigineMinore),
      f('W', T,
        "Nella scheda MG e nella scheda RIF sono state riportate le medesime quantità complessive in "
        "giacenza al 31/12."),
      f('W', T, "Nella scheda RIF la quantità in giacenza è uguale alla quantità")}},
    {"GiacenzeRecuperoESmaltimentoUguali",
     [](CheckDb &db, qint32 sa) {
         // The two stocks add up to the 100 produced, so the only remark is that they are
         // identical.
         scheda(db, sa, {{"qtaProd", 100.0}, {"qtaGiacRec", 50.0}, {"qtaGiacSmalt", 50.0}});
     },
     {f('W', T, "Nella scheda RIF è stata indicata una quantità in giacenza da avviare al recupero")}},
    // modules
    {"PrivatiSenzaProvincia",
     [](CheckDb &db, qint32 sa) {
         const qint32 r = scheda(db, sa, {{"qtaTerzi", 100.0}, {"qtaCons", 100.0}, {"qtaTras", 100.0}});
         // The flag for private persons needs a province; the explicit 0 stops the helper from
         // filling one in.
         modulo(db, r, TipoModulo::RT, {{"qtaMod", 100.0}, {"Privati", -1}, {"prvIstat", 0}});
         modulo(db, r, TipoModulo::DR, {{"qtaMod", 100.0}});
     },
     {f('E', std::string(T) + " modulo RT n. 1",
        "Nel modulo RT è stato indicato che i rifiuti provengono da Provati,")}},
    {"EsteroRipartitoUguale",
     [](CheckDb &db, qint32 sa) {
         // With province 0 the delivery counts as made abroad and has to be split by destination:
         // 4 t + 3 t + 3000 kg make the 10 t of the module, whatever the unit of each part.
         const qint32 r =
             scheda(db, sa, {{"qtaProd", 10.0}, {"umiProd", 2}, {"qtaCons", 10.0}, {"umiCons", 2}});
         modulo(db, r, TipoModulo::DR,
                {{"qtaMod", 10.0},
                 {"umiMod", 2},
                 {"prvIstat", 0},
                 {"qtaSmalt", 4.0},
                 {"umiSmalt", 2},
                 {"qtaDep", 3.0},
                 {"umiDep", 2},
                 {"qta191", 3000.0},
                 {"umi191", 1}});
     },
     {}},
    {"EsteroRipartitoDiverso",
     [](CheckDb &db, qint32 sa) {
         // Same card, but the last part is 2 t: 4 + 3 + 2 = 9 against 10 t.
         const qint32 r =
             scheda(db, sa, {{"qtaProd", 10.0}, {"umiProd", 2}, {"qtaCons", 10.0}, {"umiCons", 2}});
         modulo(db, r, TipoModulo::DR,
                {{"qtaMod", 10.0},
                 {"umiMod", 2},
                 {"prvIstat", 0},
                 {"qtaSmalt", 4.0},
                 {"umiSmalt", 2},
                 {"qtaDep", 3.0},
                 {"umiDep", 2},
                 {"qta191", 2.0},
                 {"umi191", 2}});
     },
     {f('E', std::string(T) + " modulo DR n. 1",
        "La quantità conferita all'estero nell'anno dev'essere uguale alla somma")}},
    {"DiscaricaConTipologiaDiscarica",
     [](CheckDb &db, qint32 sa) {
         // Type 1 fits a deposit in landfill, so the module passes and only the missing
         // authorisation is reported.
         modulo(db, scheda(db, sa, {{"qtaProd", 10.0}, {"qtaSmalt", 10.0}}), TipoModulo::MG,
                {{"Privati", 1}, {"qtaDep", 10.0}});
     },
     {f('E', "Scheda SA-AUT", kA7)}},
    {"DiscaricaConAltraTipologia",
     [](CheckDb &db, qint32 sa) {
         // Type 10 does not fit a landfill deposit, which adds a warning on the module to the one
         // on the authorisation.
         modulo(db, scheda(db, sa, {{"qtaProd", 10.0}, {"qtaSmalt", 10.0}}), TipoModulo::MG,
                {{"Privati", 10}, {"qtaDep", 10.0}});
     },
     {f('W', mg(1), "E' stata indicata un'attività di deposito in discarica, ma è stata scelta"),
      f('E', "Scheda SA-AUT", kA7)}},
    {"DiscaricaSenzaTipologia",
     [](CheckDb &db, qint32 sa) {
         // No type at all gives the same result as a wrong one. The general warning about a
         // missing type, used in SenzaTipologia, is not added.
         modulo(db, scheda(db, sa, {{"qtaProd", 10.0}, {"qtaSmalt", 10.0}}), TipoModulo::MG,
                {{"qtaDep", 10.0}});
     },
     {f('W', mg(1), "E' stata indicata un'attività di deposito in discarica, ma è stata scelta"),
      f('E', "Scheda SA-AUT", kA7)}},
    {"D10SenzaInceneritore",
     [](CheckDb &db, qint32 sa) {
         // D10 needs both a suitable plant type and an authorised capacity; neither is there, so
         // one warning falls on the module and one on the declaration.
         operazione(db, modulo(db, scheda(db, sa, {{"qtaProd", 10.0}, {"qtaSmalt", 10.0}}), TipoModulo::MG),
                    2, "D10", 10);
     },
     {f('W', mg(1), "E' stata indicata un'attività D10 oppure R1, ma è stata scelta una tipologia"),
      f('W', "Scheda SA-AUT",
        "Non è stata indicata la capacità autorizzata di incenerimento / coincenerimento")}},
    {"D9SenzaTrattamento",
     [](CheckDb &db, qint32 sa) {
         // D9 asks for a suitable type as D10 does, but nothing is expected about the
         // declaration's authorisation.
         operazione(db, modulo(db, scheda(db, sa, {{"qtaProd", 10.0}, {"qtaSmalt", 10.0}}), TipoModulo::MG),
                    2, "D9", 10);
     },
     {f('W', mg(1),
        "E' stata indicata un'attività D8 oppure D9 oppure D14, ma è stata scelta una tipologia")}},
    {"R5eR13SenzaTipologia",
     [](CheckDb &db, qint32 sa) {
         // Two independent warnings: R5 without a suitable type, and 50 in R13 equal to the 50 of
         // the other recovery operations.
         const qint32 m = modulo(db, scheda(db, sa, {{"qtaProd", 100.0}, {"qtaRec", 100.0}}), TipoModulo::MG);
         operazione(db, m, 1, "R5", 50);
         operazione(db, m, 1, "R13", 50);
     },
     {f('W', mg(1), "E' stata indicata un'attività da R2 a R9, ma è stata scelta una tipologia di impianto"),
      f('W', mg(1), "La quantità in R13 è uguale alla somma delle quantità da R1 a R12:")}},
    {"SoloR10ConTipologia",
     [](CheckDb &db, qint32 sa) {
         // R10 as the only operation is the one recovery where giving a plant type is what gets
         // reported; the next case leaves it out and passes.
         operazione(db,
                    modulo(db, scheda(db, sa, {{"qtaProd", 100.0}, {"qtaRec", 100.0}}), TipoModulo::MG,
                           {{"Privati", 7}}),
                    1, "R10", 100);
     },
     {f('W', mg(1),
        "E' stata indicata come unica attività R10 ed è presente la tipologia impianto nel modulo MG.")}},
    {"SoloR10SenzaTipologia",
     [](CheckDb &db, qint32 sa) {
         operazione(db, modulo(db, scheda(db, sa, {{"qtaProd", 100.0}, {"qtaRec", 100.0}}), TipoModulo::MG),
                    1, "R10", 100);
     },
     {}},
    {"SenzaTipologia",
     [](CheckDb &db, qint32 sa) {
         // D3 belongs to none of the groups with a warning of their own, so the general one about
         // the missing type appears.
         operazione(db, modulo(db, scheda(db, sa, {{"qtaProd", 100.0}, {"qtaSmalt", 100.0}}), TipoModulo::MG),
                    2, "D3", 100);
     },
     {f('W', mg(1), "Nella scheda MG non è stata valorizzata la tipologia impianto.")}},
    {"DiscaricaFraLeOperazioni",
     [](CheckDb &db, qint32 sa) {
         // The article 191 operation counts towards disposal: 40 in D3 plus 60 in D1 make the
         // card's 100. What is reported is that D1 was entered at position 3.
         const qint32 m = modulo(db, scheda(db, sa, {{"qtaProd", 100.0}, {"qtaSmalt", 100.0}}),
                                 TipoModulo::MG, {{"Privati", 10}});
         operazione(db, m, 2, "D3", 40);
         operazione(db, m, 3, "D1", 60);
     },
     {f('E', mg(1),
        "Nel modulo MG è stata indicata una quantità nell'operazione D1 (Smaltimento art. 191):")}},
    {"GiacenzeMGUguali",
     [](CheckDb &db, qint32 sa) {
         // The module's two stocks count as destination: 10 recovered + 5 + 5 make the 20
         // produced. That leaves their being equal as the only finding.
         const qint32 r = scheda(db, sa, {{"qtaProd", 20.0}, {"qtaRec", 10.0}});
         operazione(db, modulo(db, r, TipoModulo::MG, {{"Privati", 7}, {"qtaMod", 5.0}, {"qtaSmalt", 5.0}}),
                    1, "R5", 10);
     },
     {f('W', mg(1), "Nella scheda MG è stata indicata una quantità in giacenza da avviare a recupero")}},
    {"D15UgualeAgliAltriD",
     [](CheckDb &db, qint32 sa) {
         // D15 mirrors the rule on R13: its 50 is compared with the sum of the other disposal
         // operations, D3 alone here.
         const qint32 m = modulo(db, scheda(db, sa, {{"qtaProd", 100.0}, {"qtaSmalt", 100.0}}),
                                 TipoModulo::MG, {{"Privati", 10}});
         operazione(db, m, 2, "D15", 50);
         operazione(db, m, 2, "D3", 50);
     },
     {f('W', mg(1), "La quantità in D15 è uguale alla somma delle quantità da D1 a D14:")}},
    {"SoloR13ConTipologiaDeposito",
     [](CheckDb &db, qint32 sa) {
         // Type 10 was accepted with D15 in the case above but does not suit R13. The next case
         // changes only the type, to 11, and passes.
         operazione(db,
                    modulo(db, scheda(db, sa, {{"qtaProd", 100.0}, {"qtaRec", 100.0}}), TipoModulo::MG,
                           {{"Privati", 10}}),
                    1, "R13", 100);
     },
     {f('W', mg(1), "E' stata indicata un'attività R13, ma è stata scelta una tipologia di impianto")}},
    {"SoloR13ConTipologiaRiserva",
     [](CheckDb &db, qint32 sa) {
         operazione(db,
                    modulo(db, scheda(db, sa, {{"qtaProd", 100.0}, {"qtaRec", 100.0}}), TipoModulo::MG,
                           {{"Privati", 11}}),
                    1, "R13", 100);
     },
     {}},
    {"DueMGConLaStessaTipologia",
     [](CheckDb &db, qint32 sa) {
         // Each module is sound and together they reach the 100 on the card; the repeated type 7
         // is the only finding, made on the card and not on a module.
         const qint32 r = scheda(db, sa, {{"qtaProd", 100.0}, {"qtaRec", 100.0}});
         operazione(db, modulo(db, r, TipoModulo::MG, {{"Privati", 7}}), 1, "R5", 50);
         operazione(db, modulo(db, r, TipoModulo::MG, {{"Privati", 7}}), 1, "R5", 50);
     },
     {f('W', T, "Sono state compilate più schede MG con la stessa tipologia impianto.")}},
    {"TipologiaFuoriScala",
     [](CheckDb &db, qint32 sa) {
         // Type 25 lies outside the known ones. It is unsuitable for R5 on both modules, but the
         // repeated value does not raise the warning about modules sharing a type.
         const qint32 r = scheda(db, sa, {{"qtaProd", 100.0}, {"qtaRec", 100.0}});
         operazione(db, modulo(db, r, TipoModulo::MG, {{"Privati", 25}}), 1, "R5", 50);
         operazione(db, modulo(db, r, TipoModulo::MG, {{"Privati", 25}}), 1, "R5", 50);
     },
     {f('W', mg(1), "E' stata indicata un'attività da R2 a R9, ma è stata scelta una tipologia di impianto"),
      f('W', mg(2),
        "E' stata indicata un'attività da R2 a R9, ma è stata scelta una tipologia di impianto")}},
    {"R1AZeroNonContaComeAttivita",
     [](CheckDb &db, qint32 sa) {
         const qint32 m = modulo(db, scheda(db, sa, {{"qtaProd", 100.0}, {"qtaRec", 100.0}}), TipoModulo::MG,
                                 {{"Privati", 7}});
         // An operation with quantity 0 is treated as absent: a real R1 would call for a suitable
         // plant type, and type 7 is given here for R5.
         operazione(db, m, 1, "R1", 0);
         operazione(db, m, 1, "R5", 100);
     },
     {}},
};

// As with the vehicle table, the call runs during initialisation and needs the table already built
// above it; the value itself goes unused.
[[maybe_unused]] const bool kRegistratoWaste = registraCatalogo("RIF", kCasiWaste);

INSTANTIATE_TEST_SUITE_P(Catalogo, WasteChecksTest, ::testing::ValuesIn(kCasiWaste), nomeCaso);

// The line uses one unit for both figures. With 1060 in the RT module even the 1000 is printed in
// kilograms, while 1000 and 2000, both whole tonnes, become 1 t and 2 t.
TEST(WasteChecks, ComparisonLinePrintsKilogramsOrTonnes)
{
    struct Riga
    {
        double rt;
        const char *linea;
    };
    for (const Riga &c : {Riga{1060, "Ricevuta da terzi: 1.000 Kg - Somma RT: 1.060 Kg"},
                          Riga{2000, "Ricevuta da terzi: 1 t - Somma RT: 2 t"}}) {
        // A new database for each row, so that the findings of the first do not add to those of
        // the second.
        CheckDb db;
        const qint32 r =
            scheda(db, db.dichiarazione(), {{"qtaTerzi", 1000.0}, {"qtaCons", 1000.0}, {"qtaTras", 1000.0}});
        modulo(db, r, TipoModulo::RT, {{"qtaMod", c.rt}});
        modulo(db, r, TipoModulo::DR, {{"qtaMod", 1000.0}});
        const QVector<Finding> trov = trovati(db);
        // Fatal, because the next line reads element 0. Both rows are more than 5% off the 1000
        // received, so exactly one finding is due.
        ASSERT_EQ(trov.size(), 1);
        // The comparison is the third line of the finding. value() gives an empty string if there
        // are fewer lines, so a shorter finding fails the test instead of reading out of range.
        EXPECT_EQ(trov[0].righe.value(2), QString::fromUtf8(c.linea));
    }
}

} // namespace
