// The counterpart entry shared by modules RT, DR, UO and UD: choosing the origin of a new module does
// not make the tax-code box check itself; the origin chosen rules the box's next exit.
#include "CardTestSupport.h"
#include "WasteHarness.h"

#include "DR_SP.h"
#include "FormBase.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "RT_SP.h"
#include "SK_INT.h"
#include "UO_UD.h"
#include "WindowSwitching.h"
#include "slxButton.h"
#include "slxText.h"
#include "slxTextEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

enum class Forma { RT, DR, UO, UD };

struct Aperto
{
    FormBase *form = nullptr;
    slxText *codFisc = nullptr, *nome = nullptr;
    QRadioButton *italia = nullptr, *estero = nullptr;
};

class ControparteOrigine : public WasteTest, public ::testing::WithParamInterface<Forma>
{
protected:
    // The form on a card without modules of its kind: a new Italian module.
    Aperto apri(Forma f)
    {
        if (f == Forma::RT) {
            auto *m = apriModulo<RT_SP>(2, 1);
            return m ? Aperto{m, m->slt(0), m->slt(1), m->opt(RT_SP::Italia), m->opt(RT_SP::Estero)}
                     : Aperto{};
        }
        if (f == Forma::DR) {
            auto *m = apriModulo<DR_SP>(2, 2);
            return m ? Aperto{m, m->slt(0), m->slt(1), m->opt(0), m->opt(1)} : Aperto{};
        }
        SK_INT *c = apriInt("Sa1ID=10\r\nIntID=8\r\n", QStringLiteral("wastemodules"));
        if (!c)
            return {};
        c->slb(f == Forma::UD ? 7 : 6)->Click();
        flushEvents();
        auto *m = dynamic_cast<UO_UD *>(FormBase::loadedForms().last());
        return m ? Aperto{m, m->slt(0), m->slt(1), m->opt(0), m->opt(1)} : Aperto{};
    }
    static void clicca(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
        flushEvents();
    }
    static void fuoco(QWidget *w)
    {
        w->setFocus();
        flushEvents();
    }
};

TEST_P(ControparteOrigine, ChoosingTheOriginDoesNotCheckTheTaxCode)
{
    const Aperto a = apri(GetParam());
    ASSERT_TRUE(a.form);
    ASSERT_TRUE(a.italia->isChecked());
    ASSERT_EQ(a.codFisc->Required(), 2);
    fuoco(a.codFisc);
    ASSERT_TRUE(haFuoco(a.codFisc));
    const int prima = m_app.boxes.count();

    // abroad and back to Italy straight from the empty box: neither choice asks anything
    clicca(a.estero);
    EXPECT_TRUE(a.estero->isChecked());
    EXPECT_EQ(a.codFisc->Required(), 0);
    clicca(a.italia);
    EXPECT_TRUE(a.italia->isChecked());
    EXPECT_EQ(m_app.boxes.count(), prima);
    // the origin chosen rules the box's next exit: Italy requires the code, abroad the empty box passes
    fuoco(a.codFisc);
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(esci(a.codFisc));
    ASSERT_EQ(m_app.boxes.count(), prima + 1);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, Codice fiscale richiesto."));
    clicca(a.estero);
    fuoco(a.codFisc);
    EXPECT_TRUE(esci(a.codFisc));
    EXPECT_EQ(m_app.boxes.count(), prima + 1);
    apriFinestra(100);
}

std::string nomeForma(const ::testing::TestParamInfo<Forma> &p)
{
    static const char *const nomi[] = {"RT", "DR", "UO", "UD"};
    return nomi[int(p.param)];
}

INSTANTIATE_TEST_SUITE_P(Forme, ControparteOrigine,
                         ::testing::Values(Forma::RT, Forma::DR, Forma::UO, Forma::UD), nomeForma);

} // namespace
