// A clash on card SA-AUT's landfill rows names the row as the card shows it: the page and the row's
// number (the class and the residual capacity are one value, and the rows have no label of their own).
#include "CardTestSupport.h"

#include "Connection.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "SA_AUT.h"
#include "WindowSwitching.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxText.h"

#include <QCheckBox>

namespace {

struct RigaDiscarica
{
    const char *nome;
    int riga;          // 1 to 5
    const char *altra; // what another copy stored meanwhile
    bool classe;       // this window ticks a class (else it types a capacity over the stored class)
};

void PrintTo(const RigaDiscarica &c, std::ostream *os)
{
    *os << c.nome;
}

class ScontroDiscarica : public CardTest, public ::testing::WithParamInterface<RigaDiscarica>
{};

TEST_P(ScontroDiscarica, NamesThePageAndTheRow)
{
    const RigaDiscarica &c = GetParam();
    start("Sa1ID=10\r\n");
    auto *a = apri<SA_AUT>(2, "SA_AUT");
    ASSERT_TRUE(a);
    {
        // another copy of the program stores the row meanwhile
        Connection altra;
        altra.open(db->vekCnn.path(), Connection::Mode::ReadWrite);
        altra.execute(
            QStringLiteral("UPDATE SezAnag SET crClass%1 = 6, crQta%1 = ? WHERE saID = 10").arg(c.riga),
            {Value(QString::fromLatin1(c.altra).toInt())});
    }
    a->mostraPannello(1);
    const int k = 3 * (c.riga - 1) + 1; // "Rifiuti non pericolosi"
    a->ckc(k)->click();
    if (!c.classe) {
        ASSERT_TRUE(digita(a->slt(SA_AUT::CrQta1 + c.riga - 1), QStringLiteral("500")));
    }
    m_app.boxes.clear();
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(a->salvaScheda(), Salvataggio::Rifiutato);
    ASSERT_GE(m_app.boxes.count(), 1);
    const QString testo = m_app.boxes.last().text;
    EXPECT_TRUE(testo.contains(
        QStringLiteral("campo \"Capacità residua della discarica al 31/12, riga %1\"").arg(c.riga)))
        << testo.toStdString();
    EXPECT_FALSE(testo.contains(QStringLiteral("alcuni campi"))) << testo.toStdString();
    a->pulsanteSalva()->setEnabled(false);
    apriFinestra(100);
}

INSTANTIATE_TEST_SUITE_P(Righe, ScontroDiscarica,
                         ::testing::Values(RigaDiscarica{"ClassOfTheFirstRow", 1, "0", true},
                                           RigaDiscarica{"CapacityOfTheLastRow", 5, "300", false}),
                         [](const auto &i) { return std::string(i.param.nome); });

} // namespace
