/*
 * Builds declarations that hold the same card more than once and checks the findings of a whole
 * run over them. Each case drops the unique indexes, inserts its duplicates and lists the expected
 * findings, which must match in content, number and order. The same table feeds the parameterized
 * test and the catalogue shared between sections.
 */
#include "SectionCase.h"

namespace {

// A database of an earlier version, which the unique indexes of the cards did not keep from holding a
// card twice: the test's database drops them.
void senzaIndici(CheckDb &db)
{
    // IF EXISTS lets the drop pass when an index is absent; it must come before the inserts, or
    // the second card would be refused.
    for (const char *indice : {"ux_SezVfu_tipo", "ux_SezImb_dichiarazione", "ux_SezRaee_categoria"})
        db.cnn().execute(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(indice));
}

const char *const kRaeeZero = "La somma delle quantità in origine, destinazione e dei moduli MG-RAEE è ZERO.";
const char *const kVfuZero = "La somma delle quantità in origine, destinazione,";
const char *const kVfuRiepilogo = "La somma delle quantità in riepilogo attività";

using RigheDoppieTest = SectionTest;

TEST_P(RigheDoppieTest, WritesItsFindings)
{
    verifica();
}

const Caso kCasiDoppie[] = {
    {"SchedaRaeeDoppia",
     [](CheckDb &db, qint32 sa) {
         senzaIndici(db);
         for (int i = 0; i < 2; ++i)
             db.add("SezRaee", {{"saID", sa}, {"srTipo", 1}, {"srRAEE", 3}});
     },
     {f('E', "Scheda TRA-RAEE categoria: 3",
        "La dichiarazione contiene 2 schede TRA-RAEE della categoria 3,"),
      // each card is checked as it stands
      f('E', "Scheda TRA-RAEE categoria: 3", kRaeeZero), f('E', "Scheda TRA-RAEE categoria: 3", kRaeeZero)},
     {{"raeeAut208", QDate(2012, 1, 1)}}},
    {"SchedaVfuTreVolte",
     [](CheckDb &db, qint32 sa) {
         senzaIndici(db);
         // Three cards give eight findings: one for the count, an error and a warning per card (3
         // x 2), and one for the SA-AUT card.
         for (int i = 0; i < 3; ++i)
             db.add("SezVfu", {{"saID", sa}, {"vfuTipo", 2}});
     },
     {f('E', "Scheda ROT", "La dichiarazione contiene 3 schede ROT,"), f('E', "Scheda ROT", kVfuZero),
      f('W', "Scheda ROT", kVfuRiepilogo), f('E', "Scheda ROT", kVfuZero),
      f('W', "Scheda ROT", kVfuRiepilogo), f('E', "Scheda ROT", kVfuZero),
      f('W', "Scheda ROT", kVfuRiepilogo),
      f('E', "Scheda SA-AUT sezione: Gestione veicoli fuori uso",
        "Non è stata valorizzata la scheda SA-AUT ed è stata compilata la Comunicazione VFU.")}},
    {"SchedaImbDoppia",
     [](CheckDb &db, qint32 sa) {
         senzaIndici(db);
         db.add("SezImb", {{"saID", sa}});
         db.add("SezImb", {{"saID", sa}});
     },
     // the packaging checks read one of them
     {f('E', "Scheda IMB", "La dichiarazione contiene 2 schede IMB,"),
      f('E', "Scheda IMB",
        "Dev'essere indicata almeno una tra le attività di origine e destinazione del rifiuto,")}},
};

// The initializer registers the cases at start-up; the catalogue keeps pointers into kCasiDoppie,
// so the array must have static storage.
[[maybe_unused]] const bool kRegistratoDoppie = registraCatalogo("DOPPIE", kCasiDoppie);

INSTANTIATE_TEST_SUITE_P(Catalogo, RigheDoppieTest, ::testing::ValuesIn(kCasiDoppie), nomeCaso);

} // namespace
