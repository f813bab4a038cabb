// A clash on any field of card RIF and of its modules RT, DR, TE and MG (another copy stored a value in
// the field this window changed) names the field by the label the window shows beside it, never
// "alcuni campi".
#include "ScontroCampiSupport.h"
#include "WasteHarness.h"

#include "CardForm.h"
#include "FormRegistry.h"
#include "FormBase.h"
#include "MessageBoxes.h"
#include "SezRif.h"
#include "TE_SP.h"
#include "TipiModulo.h"
#include "WindowSwitching.h"

#include <QPair>
#include <QPointer>
#include <QVector>
#include <QStringList>

namespace {

struct FinestraScontro
{
    const char *nome;
    qint32 codice; // the card's button that opens the module; 0 for the card itself
    const char *tabella;
    const char *riga;
};

void PrintTo(const FinestraScontro &c, std::ostream *os)
{
    *os << c.nome;
}

class ScontroCampiRifiuti : public WasteTest, public ::testing::WithParamInterface<FinestraScontro>
{
protected:
    SezRif *scheda()
    {
        if (!m_scheda) {
            EXPECT_TRUE(apriFinestra(4));
            m_scheda = dynamic_cast<SezRif *>(mostraFinestra(QStringLiteral("SezRif")));
            flushEvents();
        }
        return m_scheda;
    }

    QPointer<SezRif> m_scheda;
};

TEST_P(ScontroCampiRifiuti, EveryFieldIsNamedByItsLabel)
{
    const FinestraScontro &c = GetParam();
    start("Sa1ID=10\r\nRifID=2\r\n");
    // one module of each kind on card 2, whose own row is the one each module shows
    for (TipoModulo t : {TipoModulo::RT, TipoModulo::DR, TipoModulo::TE, TipoModulo::MG})
        esegui(QStringLiteral(
                   "INSERT INTO ModRif (mrID, rifID, tipoMod, CodFisc, RagSoc, prvIstat, comIstat, Via, "
                   "Civico, CAP, qtaMod, umiMod, discDep, disc191, qtaDep, qta191) VALUES (%1, 2, %2, "
                   "'01234567897', "
                   "'L''ACQUA D''ORO SRL', 15, 146, 'VIA DANTE', '7', '20121', 10, 1, 0, 0, 0, 0)")
                   .arg(900 + valoreTipoMod(t))
                   .arg(sqlTipoMod(t)));
    ScontroSuScheda s;
    s.apri = [&]() -> CardForm * {
        SezRif *card = scheda();
        if (c.codice == 0 || !card)
            return card;
        TE_SP::setUltimoModulo(903);
        m_app.boxes.answer(answer::Ok); // the packaging reminder of codes 1501xx
        card->apriModulo(c.codice);
        flushEvents();
        return FormBase::loadedForms().size() >= 3 ? dynamic_cast<CardForm *>(FormBase::loadedForms().last())
                                                   : nullptr;
    };
    // the transporter's boxes of module TE are written by the module itself
    s.sciolte = [](CardForm *f) {
        QVector<QPair<slxText *, QString>> out;
        if (auto *te = dynamic_cast<TE_SP *>(f))
            out << qMakePair(te->slt(TE_SP::CodFisc), QStringLiteral("codFisc"))
                << qMakePair(te->slt(TE_SP::RagSoc), QStringLiteral("ragSoc"));
        return out;
    };
    s.tabella = QString::fromLatin1(c.tabella);
    // a landfill quantity goes with its class: that pair's clash is driven on its own
    s.altrove = QStringList{QStringLiteral("qtaDep"), QStringLiteral("qta191")};
    s.riga = QString::fromLatin1(c.riga);
    const QStringList senzaNome = campiSenzaNome(s, m_app.boxes);
    EXPECT_TRUE(senzaNome.isEmpty()) << senzaNome.join(QStringLiteral("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schede, ScontroCampiRifiuti,
                         ::testing::Values(FinestraScontro{"RIF", 0, "SezRif", "rifID = 2"},
                                           FinestraScontro{"RT", 1, "ModRif", "mrID = 901"},
                                           FinestraScontro{"DR", 2, "ModRif", "mrID = 902"},
                                           FinestraScontro{"TE", 3, "ModRif", "mrID = 903"},
                                           FinestraScontro{"MG", 4, "ModRif", "mrID = 904"}),
                         [](const auto &i) { return std::string(i.param.nome); });

} // namespace
