// Module RE: the list of the card's modules with its "[Nuovo]" row, the panel loaded from the
// selected row, the checks (municipality, the pair of municipality and activity, quantity), saving,
// deleting and the save prompt when another row is chosen.
#include "CardTestSupport.h"
#include "WasteHarness.h"

#include "FormBase.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "RE_SP.h"
#include "SezRif.h"
#include "WindowSwitching.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxText.h"
#include "slxTextEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

namespace {

class RE_SPTest : public WasteTest
{
protected:
    void SetUp() override { RE_SP::dimenticaModulo(); }

    RE_SP *apriRE()
    {
        SezRif *c = apriRif("Sa1ID=10\r\nRifID=1\r\n", QStringLiteral("wastemodules"));
        if (!c)
            return nullptr;
        return riapri(c);
    }
    static RE_SP *riapri(SezRif *c)
    {
        c->slb(10)->Click();
        flushEvents();
        return dynamic_cast<RE_SP *>(FormBase::loadedForms().last());
    }
    // The rows as "N° Comune / Provincia / Attività".
    static QStringList righe(RE_SP *m)
    {
        QStringList r;
        for (int i = 0; i < m->lv()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *it = m->lv()->topLevelItem(i);
            r << it->text(2) + u' ' + it->text(0) + QStringLiteral(" / ") + it->text(1) +
                     QStringLiteral(" / ") + it->text(3);
        }
        return r;
    }
    // A row chosen in the list, as a click does (the list takes the focus without validating).
    static void scegli(RE_SP *m, int riga)
    {
        m->lv()->setFocus();
        m->lv()->setCurrentItem(m->lv()->topLevelItem(riga));
    }
    static int corrente(RE_SP *m) { return m->lv()->indexOfTopLevelItem(m->lv()->currentItem()); }
    static Value modulo(qint32 mrID, const char *column)
    {
        return campo(QStringLiteral("ModRif"), QStringLiteral("mrID"), mrID, QString::fromLatin1(column));
    }
    static int moduliRE()
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE rifID = 1 AND tipoMod = %1")
                         .arg(sqlTipoMod(TipoModulo::RE)));
    }
};

TEST_F(RE_SPTest, ListsTheModulesWhoseMunicipalityIsKnownAndOpensOnTheNewRow)
{
    RE_SP *m = apriRE();
    ASSERT_TRUE(m);
    EXPECT_EQ(moduloAperto, 5);
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Modulo RE"));
    // the module of a municipality missing from the list is not shown; activity 3 shows blank
    EXPECT_EQ(righe(m), (QStringList{"1 Milano / Milano / Bonifica amianto", "2 Roma / Roma /  ",
                                     "3 Abbiategrasso / Milano /  ", "* [Nuovo] /   /  "}));
    EXPECT_EQ(corrente(m), 3);
    EXPECT_EQ(m->cmbComune()->Value().toLong(), 0);
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("0,000"));
    EXPECT_EQ(m->kgt()->Value(), 1);
    EXPECT_FALSE(m->slb(1)->Enabled());
    EXPECT_FALSE(m->slb(2)->Enabled());

    scegli(m, 0);
    EXPECT_EQ(m->idModulo, 10);
    EXPECT_EQ(m->cmbComune()->Text(), QStringLiteral("Milano"));
    EXPECT_EQ(m->slt(0)->Text(), QStringLiteral("Milano"));
    EXPECT_TRUE(m->chk(0)->isChecked());
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("12,000"));
    // the longer quantity put into the shown box is seen, not scrolled away
    EXPECT_EQ(m->slt(1)->Testo()->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(m->slb(0)->Enabled()); // loading is no change
    EXPECT_TRUE(m->slb(2)->Enabled());
    shot(QStringLiteral("re"));

    // an activity outside the four boxes: no box, and saved as 0
    scegli(m, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(m->chk(i)->isChecked());
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(modulo(13, "Privati").toLong(), 0);
    apriFinestra(100);
}

TEST_F(RE_SPTest, ChecksMunicipalityPairAndQuantity)
{
    RE_SP *m = apriRE();
    ASSERT_TRUE(m);
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, comune di provenienza del rifiuto richiesto."));

    // Milano with asbestos removal exists; so does Roma with no activity
    struct Caso
    {
        qint32 prv, com;
        int box;
    };
    for (const Caso &c : {Caso{15, 146, 0}, Caso{58, 91, -1}}) {
        m->cmbComune()->letValue(Value(c.prv), Value(c.com));
        for (int i = 0; i < 4; ++i)
            m->chk(i)->setChecked(i == c.box);
        m->slt(1)->setValue(Value(2.0));
        m_app.boxes.answer(answer::Ok);
        EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
        EXPECT_EQ(m_app.boxes.last().text,
                  QStringLiteral("Attenzione, comune ed attività già presente nella lista"));
        EXPECT_TRUE(haFuoco(m->cmbComune()) || haFuoco(m->cmbComune()->innerList()));
    }
    EXPECT_EQ(moduliRE(), 4);

    // Roma with maintenance is another pair; the quantity is still needed
    m->chk(1)->click();
    EXPECT_TRUE(m->slb(0)->Enabled());
    m->slt(1)->setValue(Value(0));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, quantità richiesta."));
    EXPECT_TRUE(haFuoco(m->slt(1)));
    m->slt(1)->setValue(Value(2.5));
    m->kgt()->setValue(Value(2));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    const qint32 id = m->idModulo;
    EXPECT_EQ(modulo(id, "rifID").toLong(), 1);
    EXPECT_EQ(modulo(id, "tipoMod").toLong(), valoreTipoMod(TipoModulo::RE));
    EXPECT_EQ(modulo(id, "prvIstat").toLong(), 58);
    EXPECT_EQ(modulo(id, "comIstat").toLong(), 91);
    EXPECT_EQ(modulo(id, "Privati").toLong(), 2);
    EXPECT_EQ(modulo(id, "qtaMod").toDouble(), 2.5);
    EXPECT_EQ(modulo(id, "umiMod").toLong(), 2);
    EXPECT_TRUE(modulo(id, "CodFisc").isNull());
    // the new module keeps the place of the "[Nuovo]" row, which is added again at the end
    EXPECT_EQ(righe(m).mid(3), (QStringList{"4 Roma / Roma / Manutenzioni", "* [Nuovo] /   /  "}));
    EXPECT_EQ(corrente(m), 3);
    EXPECT_FALSE(m->slb(0)->Enabled());
    EXPECT_TRUE(m->slb(2)->Enabled());
    // saved again with only its quantity changed: its own row is no duplicate
    m->slt(1)->setValue(Value(3.0));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(modulo(id, "qtaMod").toDouble(), 3.0);
    apriFinestra(100);
}

TEST_F(RE_SPTest, ActivityBoxesAreExclusive)
{
    RE_SP *m = apriRE();
    ASSERT_TRUE(m);
    scegli(m, 0);
    m->chk(3)->click();
    EXPECT_FALSE(m->chk(0)->isChecked());
    EXPECT_EQ(m->codiceAttivita(), 6);
    EXPECT_TRUE(m->slb(0)->Enabled());
    m->chk(3)->click();
    EXPECT_EQ(m->codiceAttivita(), 0);
    chiudiFinestreAperte();
}

// Another row while the module shown is changed: the save prompt; Cancel keeps the row, Yes saves.
TEST_F(RE_SPTest, ChoosingAnotherRowAsksToSave)
{
    RE_SP *m = apriRE();
    ASSERT_TRUE(m);
    scegli(m, 1);
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("7")));
    EXPECT_TRUE(m->slb(0)->Enabled());
    m_app.boxes.answer(answer::Cancel);
    scegli(m, 0);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(corrente(m), 1);
    EXPECT_EQ(m->idModulo, 11);
    m_app.boxes.answer(answer::Yes);
    scegli(m, 0);
    EXPECT_EQ(modulo(11, "qtaMod").toDouble(), 7.0);
    EXPECT_EQ(m->idModulo, 10);
    // "Nuovo modulo" asks the same way; No drops the change
    m->chk(1)->click();
    m_app.boxes.answer(answer::No);
    m->slb(1)->Click();
    EXPECT_EQ(corrente(m), 3);
    EXPECT_EQ(modulo(10, "Privati").toLong(), 4);
    apriFinestra(100);
}

TEST_F(RE_SPTest, DeletingRenumbersAndReopeningShowsTheLastModule)
{
    RE_SP *m = apriRE();
    ASSERT_TRUE(m);
    scegli(m, 0);
    m->chk(1)->click(); // a change that goes with the module, unasked
    m_app.boxes.answer(answer::Yes);
    m->slb(2)->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino modulo selezionato\rsei sicuro?"));
    EXPECT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE mrID = 10")), 0);
    EXPECT_EQ(righe(m),
              (QStringList{"1 Roma / Roma /  ", "2 Abbiategrasso / Milano /  ", "* [Nuovo] /   /  "}));
    EXPECT_EQ(m->idModulo, 11);
    // the last module row: the "[Nuovo]" row follows
    scegli(m, 1);
    m_app.boxes.answer(answer::Yes);
    m->slb(2)->Click();
    EXPECT_EQ(corrente(m), 1);
    EXPECT_EQ(m->idModulo, 0);
    EXPECT_FALSE(m->slb(2)->Enabled());

    // closed on a module, opened again: that module is shown
    scegli(m, 0);
    SezRif *c = dynamic_cast<SezRif *>(FormBase::loadedForms().at(FormBase::loadedForms().size() - 2));
    ASSERT_TRUE(c);
    m->unload(unloadmode::FormCode);
    flushEvents();
    EXPECT_EQ(moduloAperto, 0);
    m = riapri(c);
    ASSERT_TRUE(m);
    EXPECT_EQ(corrente(m), 0);
    EXPECT_EQ(m->idModulo, 11);
    EXPECT_EQ(m->cmbComune()->Text(), QStringLiteral("Roma"));
    apriFinestra(100);
}

} // namespace
