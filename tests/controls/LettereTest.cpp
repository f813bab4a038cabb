// The access letters: those a caption's marks give (a menu bar's, which the cards and the dialogs of
// the workspace leave free), the letter a caption takes among those still free, and the window's own
// commands, which choose theirs first.
#include "LettereComandi.h"
#include "slxButton.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

struct Segni
{
    const char *testo;
    const char *lettere;
};

TEST(LettereDiAccesso, TheMarksOfACaptionGiveItsLettersLowerCase)
{
    const Segni casi[] = {
        {"&File", "f"},
        {"Tabelle &di base", "d"},
        {"&Uno &Due", "ud"},
        {"&3 Stampa", "3"},
        {"Salva && chiudi", ""}, // an ampersand shown
        {"A&&&B", "b"},          // an ampersand shown, then a mark
        {"&&&&", ""},
        {"Fine&", ""}, // a mark with nothing after it
        {"", ""},
    };
    for (const Segni &c : casi)
        EXPECT_EQ(lettere::lettereDi(QString::fromUtf8(c.testo)), QString::fromUtf8(c.lettere)) << c.testo;
}

struct Scelta
{
    const char *testo;
    const char *prese;
    qsizetype posto;
};

TEST(LettereDiAccesso, ACaptionTakesAFreeInitialThenACapitalThenAnyLetter)
{
    const Scelta casi[] = {
        {"Salva scheda", "", 0},
        {"Salva scheda", "s", 1},   // no initial nor capital free: the first free letter
        {"Nuovo modulo", "n", 6},   // the next word's initial
        {"Elimina MG", "em", 9},    // a capital
        {"R13", "r", 1},            // a digit
        {"Chiudi", "chiud", -1},    // every letter taken
        {"Quantità", "quanti", -1}, // a letter outside ASCII takes no key
        {"&&esci", "", 3},          // not the letter after an ampersand shown
    };
    for (const Scelta &c : casi)
        EXPECT_EQ(lettere::sceltaLettera(QString::fromUtf8(c.testo), QString::fromUtf8(c.prese)), c.posto)
            << c.testo << " / " << c.prese;
}

struct Comando
{
    const char *caption;
    bool proprio;
};

TEST(LettereDiAccesso, TheWindowsOwnCommandsAreSaveNewDeleteAndClose)
{
    const Comando casi[] = {
        {"&Salva scheda", true},  {"Nuovo modulo", true}, {"Nuova scheda", true},
        {"Elimina modulo", true}, {"C&hiudi", true},      {"Stampa", false},
        {"Lista moduli", false},  {"salva", false},       {"", false},
    };
    for (const Comando &c : casi) {
        slxButton b;
        b.setCaption(QString::fromUtf8(c.caption));
        EXPECT_EQ(lettere::comandoProprio(&b), c.proprio) << c.caption;
    }
}

} // namespace
