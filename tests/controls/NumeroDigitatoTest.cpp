// How a number box and a grid cell read what is typed into them: the form they show ("1.500,25"), the
// point as the thousands point, and what they refuse, while typing and once left.
#include "NumeroDigitato.h"

#include <gtest/gtest.h>

namespace {

using Esito = NumeroDigitato::Esito;

// The boxes of the program: a quantity, a whole number grouped by thousands (a capacity in tonnes),
// and one of two decimals.
const NumeroDigitato::Regole kRegoleQuantita{false, 7, 3, false};
const NumeroDigitato::Regole kIntero{true, 9, 0, false};
const NumeroDigitato::Regole kRegoleDueDecimali{false, 7, 2, false};
const NumeroDigitato::Regole kNegativi{false, 7, 3, true};

struct Caso
{
    const char *nome;
    const NumeroDigitato::Regole *regole;
    const char *testo;
    Esito mentreSiScrive; // the text as typed so far
    Esito lasciato;       // the text once the box is left
    double valore;        // read once left, when admitted
};

void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nome;
}

class LetturaNumero : public ::testing::TestWithParam<Caso>
{};

TEST_P(LetturaNumero, TypedTextIsReadAsShownOrRefusedWithItsReason)
{
    const Caso &c = GetParam();
    const QString testo = QString::fromLatin1(c.testo);
    EXPECT_EQ(NumeroDigitato::leggi(testo, *c.regole, false).esito, c.mentreSiScrive);
    const NumeroDigitato::Lettura l = NumeroDigitato::leggi(testo, *c.regole, true);
    EXPECT_EQ(l.esito, c.lasciato);
    if (l.esito == Esito::Ammesso) {
        EXPECT_DOUBLE_EQ(l.valore, c.valore);
    }
}

constexpr Esito A = Esito::Ammesso;

INSTANTIATE_TEST_SUITE_P(
    Tabella, LetturaNumero,
    ::testing::Values(
        // the form a quantity box shows, and its pieces as they are typed
        Caso{"mostrato", &kRegoleQuantita, "1.500,25", A, A, 1500.25},
        Caso{"mostratoIntero", &kRegoleQuantita, "1.250,500", A, A, 1250.5},
        Caso{"milioni", &kRegoleQuantita, "1.234.567,125", A, A, 1234567.125},
        Caso{"gruppoInCorso", &kRegoleQuantita, "1.250.", A, Esito::PuntoFuoriPosto, 0},
        Caso{"gruppoNonFinito", &kRegoleQuantita, "1.25", A, Esito::PuntoFuoriPosto, 0},
        Caso{"puntoPoiVirgola", &kRegoleQuantita, "1.250,", A, A, 1250},
        // the point of the keyboard groups thousands: "1.250" is one thousand two hundred and fifty
        Caso{"puntoDelleMigliaia", &kRegoleQuantita, "1.250", A, A, 1250},
        Caso{"ventottomilacinquecento", &kRegoleQuantita, "28.500", A, A, 28500},
        Caso{"milioniSenzaDecimali", &kRegoleQuantita, "9.999.999", A, A, 9999999},
        Caso{"virgolaPrima", &kRegoleQuantita, ",5", A, A, 0.5},
        Caso{"virgolaDueCifre", &kRegoleQuantita, ",25", A, A, 0.25},
        Caso{"vuoto", &kRegoleQuantita, "", A, A, 0}, Caso{"soloVirgola", &kRegoleQuantita, ",", A, A, 0},
        // a point that cannot group thousands is refused, however it was meant
        Caso{"puntoPrima", &kRegoleQuantita, ".5", Esito::PuntoFuoriPosto, Esito::PuntoFuoriPosto, 0},
        Caso{"puntoInFondo", &kRegoleQuantita, "12.", A, Esito::PuntoFuoriPosto, 0},
        Caso{"puntoDopoQuattroCifre", &kRegoleQuantita, "1250.5", Esito::PuntoFuoriPosto,
             Esito::PuntoFuoriPosto, 0},
        Caso{"gruppoDiQuattro", &kRegoleQuantita, "7.5556", Esito::PuntoFuoriPosto, Esito::PuntoFuoriPosto,
             0},
        // refused, with the reason
        Caso{"quartoDecimale", &kRegoleQuantita, "0,1234", Esito::CifreDecimali, Esito::CifreDecimali, 0},
        Caso{"ottavaCifra", &kRegoleQuantita, "12345678", Esito::CifreIntere, Esito::CifreIntere, 0},
        Caso{"ottavaCifraRaggruppata", &kRegoleQuantita, "12.345.678", Esito::CifreIntere, Esito::CifreIntere,
             0},
        Caso{"secondaVirgola", &kRegoleQuantita, "1,2,", Esito::SecondaVirgola, Esito::SecondaVirgola, 0},
        Caso{"puntoDopoLaVirgola", &kRegoleQuantita, "1,2.", Esito::PuntoFuoriPosto, Esito::PuntoFuoriPosto,
             0},
        Caso{"gruppoCorto", &kRegoleQuantita, "12.5,", Esito::PuntoFuoriPosto, Esito::PuntoFuoriPosto, 0},
        Caso{"gruppoLungo", &kRegoleQuantita, "1.2500,", Esito::PuntoFuoriPosto, Esito::PuntoFuoriPosto, 0},
        Caso{"lettera", &kRegoleQuantita, "12a", Esito::Carattere, Esito::Carattere, 0},
        Caso{"letteraDopoIlNumero", &kRegoleQuantita, "2.500,75m", Esito::Carattere, Esito::Carattere, 0},
        Caso{"spazio", &kRegoleQuantita, "1 2", Esito::Carattere, Esito::Carattere, 0},
        Caso{"meno", &kRegoleQuantita, "-5", Esito::Meno, Esito::Meno, 0},
        Caso{"menoAmmesso", &kNegativi, "-1.250,5", A, A, -1250.5},
        // a whole number: points group thousands, a comma is refused
        Caso{"interoRaggruppato", &kIntero, "12.500", A, A, 12500},
        Caso{"interoSemplice", &kIntero, "3000", A, A, 3000},
        Caso{"interoMilioni", &kIntero, "123.456.789", A, A, 123456789},
        Caso{"interoVirgola", &kIntero, "3000,", Esito::VirgolaInIntero, Esito::VirgolaInIntero, 0},
        Caso{"interoPuntoDopoCinqueCifre", &kIntero, "12500.", Esito::PuntoInIntero, Esito::PuntoInIntero, 0},
        Caso{"interoGruppoIncompiuto", &kIntero, "1.25", A, Esito::PuntoInIntero, 0},
        Caso{"interoSoloPunto", &kIntero, ".", Esito::PuntoInIntero, Esito::PuntoInIntero, 0},
        Caso{"interoDecimaCifra", &kIntero, "1234567890", Esito::CifreIntere, Esito::CifreIntere, 0},
        // two decimals: the same rule
        Caso{"dueDecimali", &kRegoleDueDecimali, "12,25", A, A, 12.25},
        Caso{"dueDecimaliPuntoMigliaia", &kRegoleDueDecimali, "1.250", A, A, 1250},
        Caso{"dueDecimaliTroppi", &kRegoleDueDecimali, "1,250", Esito::CifreDecimali, Esito::CifreDecimali,
             0}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

// The text of a grid cell, in the same form and with no limit of digits; none for another text.
TEST(LetturaNumero, CellTextIsReadByTheSameRule)
{
    EXPECT_EQ(NumeroDigitato::valore(QStringLiteral("1.250,500")), 1250.5);
    EXPECT_EQ(NumeroDigitato::valore(QStringLiteral("1.250")), 1250.0);
    EXPECT_EQ(NumeroDigitato::valore(QStringLiteral("-12.345.678,1234")), -12345678.1234);
    EXPECT_EQ(NumeroDigitato::valore(QStringLiteral("1234,5")), 1234.5);
    for (const char *t : {"1.25", ".5", "12abc", "1,2,3"})
        EXPECT_FALSE(NumeroDigitato::valore(QString::fromLatin1(t))) << t;
}

TEST(AvvisoNumero, EveryRefusalSaysItsReason)
{
    EXPECT_EQ(NumeroDigitato::avviso(Esito::CifreDecimali, kRegoleQuantita),
              QStringLiteral("Attenzione, il campo ammette al massimo 3 decimali."));
    EXPECT_EQ(NumeroDigitato::avviso(Esito::VirgolaInIntero, kIntero),
              QStringLiteral("Attenzione, il campo ammette solo numeri interi: la virgola non è ammessa."));
    EXPECT_EQ(NumeroDigitato::avviso(Esito::CifreIntere, kRegoleQuantita),
              QStringLiteral("Attenzione, il campo ammette al massimo 7 cifre prima della virgola."));
    EXPECT_EQ(NumeroDigitato::avvisoIncollato(Esito::Meno, kRegoleQuantita),
              QStringLiteral("Attenzione, il testo incollato non è stato preso e il campo resta com'era: il "
                             "campo non ammette numeri negativi."));
    // a refusal of a typed key says what the box holds
    EXPECT_EQ(NumeroDigitato::avvisoTenuto(Esito::VirgolaInIntero, kIntero, QStringLiteral("1")),
              QStringLiteral("Attenzione, il campo ammette solo numeri interi: la virgola non è ammessa. Il "
                             "numero resta 1."));
    EXPECT_EQ(NumeroDigitato::avvisoTenuto(Esito::Meno, kRegoleQuantita, QString()),
              QStringLiteral("Attenzione, il campo non ammette numeri negativi. Il campo resta vuoto."));
    EXPECT_EQ(NumeroDigitato::avvisoDopoRifiuto(QStringLiteral("1,2")),
              QStringLiteral("Attenzione, quel che segue il tasto non ammesso non è scritto: il numero resta "
                             "1,2."));
    for (Esito e : {Esito::Carattere, Esito::Meno, Esito::VirgolaInIntero, Esito::SecondaVirgola,
                    Esito::PuntoInIntero, Esito::PuntoFuoriPosto, Esito::CifreIntere, Esito::CifreDecimali})
        EXPECT_FALSE(NumeroDigitato::avviso(e, kRegoleQuantita).isEmpty()) << int(e);
}

} // namespace
