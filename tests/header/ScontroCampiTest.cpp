// A clash on any field of cards SA1, SA-AUT and MAT (another copy stored a value in the field this
// window changed) names the field by the label the card shows beside it, never "alcuni campi".
#include "CardTestSupport.h"
#include "ScontroCampiSupport.h"

#include "CardForm.h"

#include <QStringList>

namespace {

struct CartaScontro
{
    const char *nome;
    qint32 id;
    const char *form;
    const char *tipizzati; // "colonna=valore ...": the value this window types where any other is refused
    const char *altrove;   // columns whose clash another test drives (they take a value only with another)
};

void PrintTo(const CartaScontro &c, std::ostream *os)
{
    *os << c.nome;
}

class ScontroCampi : public CardTest, public ::testing::WithParamInterface<CartaScontro>
{};

TEST_P(ScontroCampi, EveryFieldIsNamedByItsLabel)
{
    const CartaScontro &c = GetParam();
    start("Sa1ID=10\r\n");
    ScontroSuScheda s;
    s.apri = [&] { return dynamic_cast<CardForm *>(apriForm(c.id, c.form)); };
    s.tabella = QStringLiteral("SezAnag");
    s.riga = QStringLiteral("saID = 10");
    s.altrove = QString::fromLatin1(c.altrove).split(u' ', Qt::SkipEmptyParts);
    s.tipizzati = QString::fromLatin1(c.tipizzati).split(u' ', Qt::SkipEmptyParts);
    const QStringList senzaNome = campiSenzaNome(s, m_app.boxes);
    EXPECT_TRUE(senzaNome.isEmpty()) << senzaNome.join(QStringLiteral("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schede, ScontroCampi,
                         ::testing::Values(CartaScontro{"SA1", 1, "SezAnag", "attIstat=011100", ""},
                                           // the landfill's capacity goes with its class
                                           CartaScontro{"SA_AUT", 2, "SA_AUT", "",
                                                        "crQta1 crQta2 crQta3 crQta4 crQta5"},
                                           CartaScontro{"MAT", 3, "SA_MAT", "", ""}),
                         [](const auto &i) { return std::string(i.param.nome); });

} // namespace
