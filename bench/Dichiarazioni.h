/*
 * Fills a SQLite database with generated declarations, through one inline function that runs plain
 * SQL on a connection the caller opened and still owns. For each declaration it writes the main
 * row, then the cards section by section, and below each card its modules and their rows and
 * operations. Children find their parent through last_insert_rowid(), so the statements of a chain
 * must run in exactly this order with no other insert between them. The values follow only from
 * the declaration and card numbers, so the same count gives the same data. A failing insert or
 * update ends the process.
 */
#pragma once
// Declarations with a card of every section and their modules, for the benchmarks of the checks and
// of the prints.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

// Adds `dichiarazioni` declarations (saID 1 on) to a copy of the base fixture, in one transaction:
// each with 5 waste cards, 2 intermediation cards, one packaging, one vehicle and one
// electrical-equipment card, each with received, delivered and management modules. Every other
// declaration (the odd ones) has the authorisations its vehicle and electrical-equipment cards need.
inline void riempiDichiarazioni(sqlite3 *db, int dichiarazioni)
{
    // A declaration makes 53 rows, so 1,000 of them are 53,000 rows in a single commit. SQLite
    // does not nest BEGIN: the connection must not be in a transaction already.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // Stops the program at the first failure, since timings over partly filled data would mean
    // nothing. The message is allocated by SQLite and has to go back through sqlite3_free.
    auto exec = [db](const char *sql) {
        char *err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            fprintf(stderr, "%s: %s\n", sql, err);
            sqlite3_free(err);
            std::abort();
        }
    };
    for (int d = 1; d <= dichiarazioni; ++d) {
        // snprintf cuts a statement that is longer than this, and the cut SQL would then fail in
        // exec; enlarge the buffer when adding columns.
        char sql[512];
        snprintf(sql, sizeof sql,
                 "INSERT INTO SezAnag (saID, codFisc, ragSoc, prvIstat, comIstat, via, REA) VALUES "
                 "(%d, 'CF%05d', 'DITTA %d', 15, 146, 'VIA ROMA', %d)",
                 d, d, d, d);
        exec(sql);
        // every other declaration has the authorisations of its vehicle and electrical-equipment
        // cards and passes; the others lack them, an error that keeps them from the export
        if (d % 2 == 1) {
            snprintf(
                sql, sizeof sql,
                "UPDATE SezAnag SET vfuAut208 = '2010-03-01 00:00:00', raeeAut208 = '2010-03-01 00:00:00' "
                "WHERE saID = %d",
                d);
            exec(sql);
        }
        for (int c = 0; c < 5; ++c) {
            // The codes run from 170101 to 170105.
            snprintf(sql, sizeof sql,
                     "INSERT INTO SezRif (saID, rifCod, qtaProd, qtaTerzi, qtaCons, qtaRec, umiRec) VALUES "
                     "(%d, '1701%02d', 100, 50, 100, 0.05, 2)",
                     d, c + 1);
            exec(sql);
            exec("INSERT INTO ModRif (rifID, tipoMod, qtaMod, prvIstat) VALUES (last_insert_rowid(), 1, 50, "
                 "15)");
            // The last inserted row is now a module and no longer the card, so the card's key is
            // read back from that module. The insert of kind 4 below does the same from the row of
            // kind 2.
            exec("INSERT INTO ModRif (rifID, tipoMod, qtaMod, prvIstat) SELECT rifID, 2, 100, 15 FROM ModRif "
                 "WHERE mrID = last_insert_rowid()");
            exec("INSERT INTO ModRif (rifID, tipoMod, Privati) SELECT rifID, 4, 7 FROM ModRif "
                 "WHERE mrID = last_insert_rowid()");
            // The last row is now the module of kind 4, and both operations hang on it, the second
            // taking mrID from the first. Their 30 + 20 make 50 kg, which is the card's 0.05 in
            // unit 2, tonnes.
            exec("INSERT INTO RecRif (mrID, Posizione, Codice, qta) VALUES (last_insert_rowid(), 1, 'R5', "
                 "30)");
            exec("INSERT INTO RecRif (mrID, Posizione, Codice, qta) SELECT mrID, 1, 'R13', 20 FROM RecRif "
                 "WHERE rrID = last_insert_rowid()");
        }
        for (int c = 0; c < 2; ++c) {
            snprintf(sql, sizeof sql,
                     "INSERT INTO SezInt (saID, rifCod, intQta, intUmi) VALUES (%d, '1501%02d', 3, 2)", d,
                     c + 1);
            exec(sql);
            // The card's 3 t appears once as 3000 in unit 1 (kg) and once as 3 in unit 2 (t).
            exec("INSERT INTO ModInt (intID, tipoMod, qtaMod, umiMod) VALUES (last_insert_rowid(), 1, 3000, "
                 "1)");
            exec("INSERT INTO ModInt (intID, tipoMod, qtaMod, umiMod) SELECT intID, 2, 3, 2 FROM ModInt "
                 "WHERE miID = last_insert_rowid()");
        }
        snprintf(sql, sizeof sql, "INSERT INTO SezImb (saID, qtaTerzi, qtaGiac) VALUES (%d, 400, 10)", d);
        exec(sql);
        exec("INSERT INTO RecImb (siID, Posizione, rifCod, qta) VALUES (last_insert_rowid(), 1, '150101', "
             "500)");
        // The packaging row came in between, so siID is taken from it. The modules balance: 500 of
        // kind 1 against 400 of kind 2 and 100 of kind 4.
        exec("INSERT INTO ModImb (siID, tipoMod, rifCod, mbFlag, qtaMod) SELECT siID, 1, '150101', 1, 500 "
             "FROM RecImb "
             "WHERE riID = last_insert_rowid()");
        exec("INSERT INTO ModImb (siID, tipoMod, rifCod, qtaMod) SELECT siID, 2, '150101', 400 FROM ModImb "
             "WHERE mbID = last_insert_rowid()");
        exec("INSERT INTO ModImb (siID, tipoMod, rifCod, qtaMod) SELECT siID, 4, '150101', 100 FROM ModImb "
             "WHERE mbID = last_insert_rowid()");
        exec("INSERT INTO RecModImb (mbID, Posizione, Codice, qta) VALUES (last_insert_rowid(), 1, 'R3', "
             "100)");
        snprintf(sql, sizeof sql,
                 "INSERT INTO SezVfu (saID, vfuTipo, qtaTerzi, qtaRecMat) VALUES (%d, 2, 800, 800)", d);
        exec(sql);
        exec("INSERT INTO RecVfu (vfuID, Posizione, rifCod, qta) VALUES (last_insert_rowid(), 1, '160104', "
             "800)");
        exec("INSERT INTO ModVfu (vfuID, tipoMod, rifCod, qtaMod) SELECT vfuID, 1, '160104', 800 FROM RecVfu "
             "WHERE rvID = last_insert_rowid()");
        exec("INSERT INTO ModVfu (vfuID, tipoMod, rifCod, qtaMod) SELECT vfuID, 2, '160104', 800 FROM ModVfu "
             "WHERE mvID = last_insert_rowid()");
        // This section has no module of kind 4, so the operation hangs on the one of kind 2; the
        // electrical-equipment section below does the same.
        exec("INSERT INTO RecModVfu (mvID, Posizione, Codice, qta) VALUES (last_insert_rowid(), 1, 'R4', "
             "800)");
        snprintf(sql, sizeof sql, "INSERT INTO SezRaee (saID, srTipo, srRAEE, srQta) VALUES (%d, 1, 3, 600)",
                 d);
        exec(sql);
        exec("INSERT INTO RecRaee (srID, Posizione, rifCod, qta) VALUES (last_insert_rowid(), 1, '200121', "
             "600)");
        exec("INSERT INTO ModRaee (srID, tipoMod, rifCod, qtaMod) SELECT srID, 1, '200121', 600 FROM RecRaee "
             "WHERE rsrID = last_insert_rowid()");
        exec("INSERT INTO ModRaee (srID, tipoMod, rifCod, qtaMod) SELECT srID, 2, '200121', 600 FROM ModRaee "
             "WHERE msrID = last_insert_rowid()");
        exec("INSERT INTO RecModRaee (msrID, Posizione, Codice, qta) VALUES (last_insert_rowid(), 1, 'R4', "
             "600)");
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

} // namespace bench
