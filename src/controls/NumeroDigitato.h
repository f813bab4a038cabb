#pragma once

#include "TipoCampo.h"

#include <QString>

#include <optional>

// How a number is read from the text a user types or pastes, in a box and in a grid cell alike: in
// the form the boxes and cells show it ("1.500,25"). Points group the thousands, before the comma
// only, in groups of three digits (one to three digits first); the comma parts the decimals (the
// keypad's decimal key gives it). A point that cannot group thousands, any other character, and a
// digit beyond the integer or decimal digits taken, are refused, with the reason the user is told.
class NumeroDigitato
{
public:
    struct Regole
    {
        bool intero = false;   // a whole number: no decimals, no comma
        int cifreIntere = 7;   // digits before the decimals
        int cifreDecimali = 3; // digits after them
        bool negativi = false; // a leading minus is taken
    };
    // The rules of a box or a column of kind `tipo` (an integer takes no decimals, a currency two).
    static Regole regole(TipoCampo tipo, int cifreIntere, int cifreDecimali, bool negativi);

    enum class Esito {
        Ammesso,
        Carattere,       // a character that is no part of a number
        Meno,            // a minus where none is taken
        VirgolaInIntero, // a comma in a whole number
        SecondaVirgola,  // a second comma
        PuntoInIntero,   // a point of a whole number that groups no thousands
        PuntoFuoriPosto, // a point that groups no thousands: after the comma, or not before three digits
        CifreIntere,     // more integer digits than the box takes
        CifreDecimali,   // more decimals than the box takes
    };

    struct Lettura
    {
        Esito esito = Esito::Ammesso;
        double valore = 0; // the number read, when admitted
    };

    // Reads `testo`. While the user types (`completo` False) the last group of thousands may still be
    // short ("1.25" on its way to "1.250"); a text that is complete must have it whole.
    static Lettura leggi(const QString &testo, const Regole &regole, bool completo);
    // A complete number in the same form, whatever its digits (the text of a grid cell): none for a
    // text that is not one.
    static std::optional<double> valore(const QString &testo);
    // What the user is told of a refused text: typed (or left) and pasted.
    static QString avviso(Esito esito, const Regole &regole);
    static QString avvisoIncollato(Esito esito, const Regole &regole);
    // What the user is told of a refused typed key, with what the box keeps (`testo`).
    static QString avvisoTenuto(Esito esito, const Regole &regole, const QString &testo);
    // What the user is told of a key typed right after a refused one, refused with it; `testo` is
    // what the box keeps.
    static QString avvisoDopoRifiuto(const QString &testo);

private:
    static QString tenuto(const QString &testo);
    static QString motivo(Esito esito, const Regole &regole);
};
