#pragma once

#include "SystemColors.h"

// The three special sections whose cards open module forms (received RT, delivered DR,
// transporters TE, management MG): what the module forms of one section read and write.
// Every family of module forms is one class configured by one of these rows.
enum class Sezione { Veic, Raee, Imb };

struct SezioneModuli
{
    Sezione sezione;
    const char *sigla;            // "VEIC", "RAEE", "IMB": the forms are RT_VEIC, DR_RAEE, ...
    const char *tabellaScheda;    // the card's table: SezVfu, SezRaee, SezImb
    const char *chiaveScheda;     // its key, handed over in idScheda: vfuID, srID, siID
    const char *righe;            // the card's waste rows: RecVfu, RecRaee, RecImb
    const char *moduli;           // the module rows: ModVfu, ModRaee, ModImb
    const char *chiaveModulo;     // their key: mvID, msrID, mbID
    const char *operazioni;       // the operation rows of a DR or MG module: RecModVfu, ...
    const char *chiaveOperazione; // their key: rmvID, rmrID, rmiID
    // "Tutti i CER": the code type of the reference list (0: the card's own, codTypeScheda) and
    // whether the list also holds the card's own codes (electrical equipment and packaging).
    int codTypeTutti;
    bool tuttiConCodiciScheda;
    // A listed code with modules is marked green when the card total is not Null (vehicles,
    // packaging) or when it is neither Null nor 0 (electrical equipment).
    bool verdeSeTotaleNonZero;
    OleColor sfondo; // the module forms' background
};

const SezioneModuli &sezioneModuli(Sezione sezione);
