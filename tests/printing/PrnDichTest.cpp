/*
 * Opens the print dialog on small declarations written by SQL and checks which section boxes it
 * enables and ticks, what it shows of the declaration and what reaches the printed page. Two
 * pieces of state live outside the dialog: vek->Sa1ID names the declaration that load() picks up,
 * and the static selection carries the ticks from one dialog to the next. A test therefore sets
 * its rows and Sa1ID before apri(), then reads the boxes through stato().
 */
#include "SectionsHarness.h"

#include "MessageBoxes.h"
#include "ModalDriver.h"
#include "RegistraListe.h"
#include "listDic.h"
#include "prnDich.h"
#include "tbButton.h"
#include "slxButton.h"
#include "slxText.h"
#include "vekClass.h"

#include <QCheckBox>
#include <QTreeWidget>

namespace {

class PrnDichTest : public SectionsTest
{
protected:
    void SetUp() override
    {
        SectionsTest::SetUp();
        // The selection is static and outlives the dialog, so ticks left by an earlier test would
        // otherwise decide what this one finds ticked.
        prnDich::setSelezione(QString());
    }
    void TearDown() override
    {
        chiudi();
        SectionsTest::TearDown();
    }
    void apri()
    {
        chiudi();
        m_dlg = new prnDich;
        m_dlg->load();
    }
    void chiudi()
    {
        // Both apri() and TearDown() come through here, so there may be no dialog yet; the pointer
        // is reset below so that a second call stops at this check.
        if (!m_dlg)
            return;
        m_dlg->unload(1);
        delete m_dlg;
        m_dlg = nullptr;
    }
    QString stato() const
    {
        QString s;
        // One character per box in index order. Disabled is tested first, so a disabled box reads
        // "-" even while it is ticked.
        for (int i = 0; i < prnDich::kSezioni; ++i)
            s += !m_dlg->chk(i)->isEnabled() ? u'-' : m_dlg->chk(i)->isChecked() ? u'1' : u'0';
        return s;
    }
    prnDich *m_dlg = nullptr;
};

TEST_F(PrnDichTest, FirstOpeningWithoutCurrentDeclaration)
{
    // SetUp has stored a declaration, but 0 makes none current: the boxes are then all enabled and
    // ticked, while Stampa is disabled.
    vek->Sa1ID = 0;
    apri();
    EXPECT_EQ(stato(), QStringLiteral("11111111111"));
    EXPECT_FALSE(m_dlg->slb(1)->Enabled());
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(m_dlg->slt(i)->Text().isEmpty()) << i;
}

TEST_F(PrnDichTest, BoxesFollowThePartsTheDeclarationHolds)
{
    const struct
    {
        const char *setup;
        const char *state; // "-" disabled, "1" ticked, "0" clear
    } cases[] = {
        {"", "1----------"},
        {"INSERT INTO SezRaee (saID, srTipo, srRAEE) VALUES (1, 2, 4)", "1---------1"},
        {"INSERT INTO SezVfu (saID, vfuTipo) VALUES (1, 3); INSERT INTO SezImb (saID) VALUES (1); "
         "UPDATE SezAnag SET iso14000 = '2014-01-01 00:00:00', msQta20 = 1 WHERE saID = 1",
         "11-1---11--"},
        {"INSERT INTO SezRif (saID, rifCod) VALUES (1, '150101'); INSERT INTO SezInt (saID, rifCod) VALUES "
         "(1, '150101'); INSERT INTO SezVfu (saID, vfuTipo) VALUES (1, 1); INSERT INTO SezVfu (saID, "
         "vfuTipo) "
         "VALUES (1, 2); INSERT INTO SezRaee (saID, srTipo, srRAEE) VALUES (1, 1, 1)",
         "1-1-111--1-"},
    };
    for (const auto &c : cases) {
        // Relies on the section rows going away with their declaration: the RAEE row of the second
        // case would otherwise keep the last box enabled in the third, which expects "-" there.
        sql(QStringLiteral("DELETE FROM SezAnag"));
        dichiarazione();
        // One statement per sql() call. The split is purely textual, so a setup value must not
        // contain a semicolon; the empty setup runs nothing.
        for (const QString &s : QString::fromLatin1(c.setup).split(u';', Qt::SkipEmptyParts))
            sql(s.trimmed());
        chiudi();
        // Reset after closing, because the ticks of a dialog still open could end up in the
        // selection again.
        prnDich::setSelezione(QString());
        vek->Sa1ID = 1;
        apri();
        EXPECT_EQ(stato(), QString::fromLatin1(c.state)) << c.setup;
        EXPECT_TRUE(m_dlg->slb(1)->Enabled());
        EXPECT_EQ(m_dlg->slt(0)->Text(), QStringLiteral("ACQUA D'ORO SRL"));
        EXPECT_EQ(m_dlg->slt(1)->Text(), QStringLiteral("Milano"));
        EXPECT_EQ(m_dlg->slt(5)->Text(), QStringLiteral("20100"));
    }
    const QString dir = qEnvironmentVariable("VEK_KEEP_PDF_DIR");
    if (!dir.isEmpty())
        m_dlg->grab().save(dir + QStringLiteral("/prnDich.png"));
    // "Seleziona tutte" ticks only what is enabled; "Deseleziona tutte" clears every box.
    m_dlg->chk(0)->setChecked(false);
    // Box 0 was just cleared by hand, so the click has a box to tick again; the disabled ones must
    // still read "-".
    m_dlg->slb(3)->Click();
    EXPECT_EQ(stato(), QStringLiteral("1-1-111--1-"));
    m_dlg->slb(4)->Click();
    EXPECT_EQ(stato(), QStringLiteral("0-0-000--0-"));
}

TEST_F(PrnDichTest, TicksAreRememberedAndADeclarationWithoutAPartDoesNotTickItAgain)
{
    sql(QStringLiteral("INSERT INTO SezRif (saID, rifCod) VALUES (1, '150101')"));
    dichiarazione(2, QStringLiteral("SENZA RIF SRL"));
    vek->Sa1ID = 1;
    apri();
    m_dlg->chk(2)->setChecked(false);
    chiudi();
    // Box 0 is ticked, box 1 is disabled and counts as 0, box 2 was cleared by hand: "100".
    EXPECT_EQ(prnDich::selezione().left(3), QStringLiteral("100"));
    apri();
    EXPECT_TRUE(m_dlg->chk(2)->isEnabled());
    EXPECT_FALSE(m_dlg->chk(2)->isChecked());
    m_dlg->chk(2)->setChecked(true);
    // A declaration without RIF cards clears the box; loading one with them leaves it clear.
    m_dlg->caricaDichiarazione(2);
    EXPECT_EQ(m_dlg->slt(0)->Text(), QStringLiteral("SENZA RIF SRL"));
    m_dlg->caricaDichiarazione(1);
    EXPECT_TRUE(m_dlg->chk(2)->isEnabled());
    EXPECT_FALSE(m_dlg->chk(2)->isChecked());
}

// "Seleziona dichiarazione" through the real list: the declaration chosen there is loaded and printed,
// not only the current one.
TEST_F(PrnDichTest, ADeclarationChosenInTheListIsLoadedAndPrinted)
{
    registraListe();
    dichiarazione(2, QStringLiteral("ZETA RIFIUTI SRL"));
    sql(QStringLiteral("INSERT INTO SezRif (saID, rifCod) VALUES (2, '150101')"));
    vek->Sa1ID = 1;
    apri();
    EXPECT_EQ(stato(), QStringLiteral("1----------"));

    ModalDriver driver;
    // Set before the click, since the checks right after it already expect the choice to be made.
    // A failed ASSERT in the lambda leaves the lambda alone, not the test.
    driver.on(QStringLiteral("listDic"), [](QWidget *w) {
        auto *l = dynamic_cast<listDic *>(w);
        ASSERT_NE(l, nullptr);
        // rows in order of company name: the second is declaration 2
        l->lv()->setCurrentItem(l->lv()->topLevelItem(1));
        l->tbb(0)->Click();
    });
    m_dlg->slb(0)->Click();
    EXPECT_FALSE(driver.pending());
    EXPECT_EQ(m_dlg->slt(0)->Text(), QStringLiteral("ZETA RIFIUTI SRL"));
    // Declaration 2 has a RIF card, so box 2 becomes enabled, but it was clear under declaration 1
    // and loading does not tick it. That is why all boxes are ticked before printing below.
    EXPECT_EQ(stato(), QStringLiteral("1-0--------"));
    ASSERT_TRUE(m_dlg->slb(1)->Enabled());

    m_dlg->slb(3)->Click();
    m_dlg->slb(1)->Click();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(pageText(m_opened.last()).contains(QStringLiteral("ZETA")));
    EXPECT_TRUE(pageText(m_opened.last()).contains(QStringLiteral("Scheda Rifiuti")));

    // Closing the list without a choice keeps the declaration shown.
    driver.on(QStringLiteral("listDic"), [](QWidget *w) { dynamic_cast<listDic *>(w)->tbb(1)->Click(); });
    m_dlg->slb(0)->Click();
    EXPECT_EQ(m_dlg->slt(0)->Text(), QStringLiteral("ZETA RIFIUTI SRL"));
    EXPECT_TRUE(m_dlg->slb(1)->Enabled());
}

TEST_F(PrnDichTest, ADeclarationThatIsNotFoundEmptiesTheFieldsAndDisablesStampa)
{
    // A stored declaration is loaded first, so that the empty fields below prove that the failed
    // load cleared them.
    vek->Sa1ID = 1;
    apri();
    ASSERT_TRUE(m_dlg->slb(1)->Enabled());
    m_dlg->caricaDichiarazione(99);
    EXPECT_FALSE(m_dlg->slb(1)->Enabled());
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(m_dlg->slt(i)->Text().isEmpty()) << i;
}

TEST_F(PrnDichTest, StampaHandsTheTicksToThePrintAndStaysOpen)
{
    sql(QStringLiteral("INSERT INTO SezImb (saID) VALUES (1)"));
    sql(QStringLiteral("INSERT INTO SezRif (saID, rifCod) VALUES (1, '150101')"));
    vek->Sa1ID = 1;
    apri();
    EXPECT_EQ(stato(), QStringLiteral("1-1-----1--"));
    m_dlg->slb(1)->Click();
    ASSERT_EQ(m_opened.size(), 1);
    // The selection has no mark for disabled boxes: "1-1-----1--" on screen is handed over as
    // "10100000100".
    EXPECT_EQ(prnDich::selezione(), QStringLiteral("10100000100"));
    EXPECT_TRUE(pageText(m_opened.last()).contains(QStringLiteral("Scheda Rifiuti")));

    // Nothing ticked: the print says so and writes no file.
    m_dlg->slb(4)->Click();
    // The answer has to be waiting before the click that brings up the message.
    m_boxes.answer(answer::Ok);
    m_dlg->slb(1)->Click();
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.last().text, QStringLiteral("Nessuna sezione selezionata!"));
    EXPECT_EQ(m_opened.size(), 1);
}

} // namespace
