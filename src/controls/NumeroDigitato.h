#pragma once

#include <QString>

// How a number box reads the text typed into it. A box takes the number in the form it shows it
// ("1.500,25": points group the thousands, the comma parts the decimals) and in the short forms a
// keyboard gives (".5", "12.", "1250.5"): a lone point is the decimal point while the decimals after
// it fit the box, and a grouping point otherwise; every point before a comma, and a point of a whole
// number, groups thousands, in groups of three digits. Anything else, and a digit beyond the box's
// integer or decimal digits, is refused, with the reason the user is told.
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

    enum class Esito {
        Ammesso,
        Carattere,       // a character that is no part of a number
        Meno,            // a minus where none is taken
        VirgolaInIntero, // a comma in a whole number
        SecondaVirgola,  // a second comma
        PuntoInIntero,   // a point of a whole number that groups no thousands
        PuntoFuoriPosto, // a grouping point out of its place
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
    // What the user is told of a refused text.
    static QString avviso(Esito esito, const Regole &regole);
};
