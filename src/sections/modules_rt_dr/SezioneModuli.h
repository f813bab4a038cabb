#pragma once

#include "SystemColors.h"

#include <QtGlobal>

// The three special sections whose cards open module forms (received RT, delivered DR,
// transporters TE, management MG): what the module forms of one section read and write, and what each
// family of forms does differently in that section. Every family of module forms is one class
// configured by one of these rows; a form never asks which section it serves, it reads the fact here.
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

    // The received module RT.
    struct ModuloRicevuto
    {
        const char *caption, *titolo;
        const char *righe; // which of the card's waste rows count as received: a filter on Posizione
        // One item per code and circuit ("150101 CONAI", "150101 extra CONAI"): the module rows carry
        // the circuit in mbFlag and the list keys it (packaging). Otherwise one item per code.
        bool perCircuito;
        // The origin "Privati" exists (vehicles, electrical equipment): the rows carry Privati.
        bool conPrivati;
        // Design places (twips) of the code list and of the description in the code band.
        int leftCodice, larghezzaCodice, leftDescrizione;
    } rt;

    // The delivered module DR.
    struct ModuloConferito
    {
        const char *titolo;
        // The box "Barrare se si tratta di Alluminio", shown for code 150104 and stored in mbFlag
        // (packaging).
        bool conAlluminio;
        // "Elimina modulo" keeps the tooltip the foot gives it. The electrical-equipment form has
        // always shown none, and keeps it so.
        bool suggerimentoElimina;
        // The grid of an operations page takes the focus when its page comes forward (vehicles).
        bool fuocoAllaGriglia;
    } dr;

    // The transporters module TE.
    struct ModuloTrasportatori
    {
        const char *caption, *titolo;
        // A quantity of 0 is refused, and a new tax code sets quantity 0 and "Kg" (vehicles, packaging);
        // the electrical-equipment form stores 0 and keeps what the quantity and unit held.
        bool quantitaRichiesta;
    } te;

    // The management module MG.
    struct ModuloGestione
    {
        const char *titolo;
        // The open-child code the form writes when it opens (0: the code the card handed over
        // stays). Kept as the forms have always done it: the vehicle card has already set the same
        // 24, the electrical-equipment cards set none, and no card reads the value back.
        qint32 codiceAperto;
    } mg;
};

const SezioneModuli &sezioneModuli(Sezione sezione);
