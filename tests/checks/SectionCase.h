#pragma once

#include "CheckFixture.h"

#include <functional>
#include <map>

// One case of a section's catalogue: what to build on a fresh declaration and the findings
// expected from the whole run over it.
struct Caso
{
    const char *nome;
    std::function<void(CheckDb &, qint32 sa)> prepara;
    std::vector<std::string> attesi;
    Colonne dichiarazione = {};
};

inline void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nome;
}

inline std::string f(char kind, const std::string &title, const char *line)
{
    return std::string(1, kind) + " " + title + " | " + line;
}

class SectionTest : public ::testing::TestWithParam<Caso>
{
protected:
    void verifica()
    {
        CheckDb db;
        const qint32 sa = db.dichiarazione(GetParam().dichiarazione);
        GetParam().prepara(db, sa);
        EXPECT_EQ(controlla(db), GetParam().attesi);
    }
};

// Every section's catalogue, by section, for the test that writes all of them into one report.
inline std::map<std::string, std::vector<const Caso *>> &cataloghi()
{
    static std::map<std::string, std::vector<const Caso *>> tutti;
    return tutti;
}

template <std::size_t N> bool registraCatalogo(const char *sezione, const Caso (&casi)[N])
{
    std::vector<const Caso *> &catalogo = cataloghi()[sezione];
    for (const Caso &c : casi)
        catalogo.push_back(&c);
    return true;
}

inline std::string nomeCaso(const ::testing::TestParamInfo<Caso> &info)
{
    return info.param.nome;
}

// The first text lines of the fixed warnings.
inline const char *const kSoloAltro = "Nella scheda MAT è stata indicata solo la voce Altro:";
inline const char *const kR13 = "La quantità in R13 è uguale alla somma delle quantità da R1 a R12:";
inline const char *const kD15 = "La quantità in D15 è uguale alla somma delle quantità da D1 a D14:";
inline const char *const kGiacenze =
    "Nella scheda MG è stata indicata una quantità in giacenza da avviare a recupero";
inline const char *const kA7 = "Nel modulo di gestione MG sono stati valorizzati i campi relativi";
inline const char *const kA9 =
    "Non è stata indicata la capacità autorizzata di incenerimento / coincenerimento";
