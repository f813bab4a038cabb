/*
 * Prints the list of declarations for a chosen province and checks which companies it names, under
 * which chamber of commerce (CCIAA), and when the user is asked to confirm. Each test starts from
 * the same three declarations and goes through stampa(), which returns the text of the new print,
 * or an empty string if none was opened.
 */
#include "PrintHarness.h"

#include "MessageBoxes.h"
#include "prnList.h"
#include "slxButton.h"
#include "slxCombo.h"

namespace {

class PrnListTest : public PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        dichiarazione(1, QStringLiteral("GALLURESE SRL"));
        sql(QStringLiteral("UPDATE SezAnag SET prvIstat = 104 WHERE saID = 1"));
        dichiarazione(2, QStringLiteral("SASSARESE SRL"));
        sql(QStringLiteral("UPDATE SezAnag SET prvIstat = 90 WHERE saID = 2"));
        // No province is set here, so this one keeps what dichiarazione() gives it; it must stay
        // out of the Sassari list.
        dichiarazione(3, QStringLiteral("MILANESE SRL"));
        m_dlg = new prnList;
        m_dlg->load();
    }
    void TearDown() override
    {
        m_dlg->unload(1);
        delete m_dlg;
        PrintTest::TearDown();
    }
    // Prints with the province chosen (0: the combo left empty); answers the list's text.
    QString stampa(int province)
    {
        // With 0 the combo is not touched, so a province chosen by an earlier call in the same
        // test would still be selected.
        if (province)
            m_dlg->slc()->setValue(Value(province));
        // m_opened grows during a test. Comparing its size keeps a refused print from returning
        // the text of the one before.
        const qsizetype before = m_opened.size();
        m_dlg->avviaStampaElenco();
        return m_opened.size() > before ? pageText(m_opened.last()) : QString();
    }
    prnList *m_dlg = nullptr;
};

TEST_F(PrnListTest, EmptyProvinceListsEveryDeclaration)
{
    const QString text = stampa(0);
    for (const char *name : {"GALLURESE", "SASSARESE", "MILANESE"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(text.contains(QStringLiteral("CCIAA:")));
    EXPECT_EQ(m_boxes.count(), 0);
}

TEST_F(PrnListTest, AProvinceThatIsItsOwnChamberAsksNothing)
{
    const QString text = stampa(15);
    EXPECT_TRUE(text.contains(QStringLiteral("CCIAA: Milano")));
    EXPECT_FALSE(text.contains(QStringLiteral("SASSARESE")));
    EXPECT_EQ(m_boxes.count(), 0);
}

TEST_F(PrnListTest, AnotherChamberIsNamedAndConfirmed)
{
    m_boxes.answer(answer::No);
    EXPECT_TRUE(stampa(104).isEmpty());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.last().text,
              QStringLiteral(
                  "Attenzione, la CCIAA di competenza per Olbia-Tempio è: Sassari\r(ad eccezione di Budoni e "
                  "San Teodoro per i quali la CCIAA di competenza è NUORO)\rproseguo con la stampa?"));
    EXPECT_EQ(m_boxes.last().style, 64 + 4);
    EXPECT_TRUE(pdfFiles().isEmpty());

    m_boxes.answer(answer::Yes);
    // Sassari serves both 104 and 90, so choosing 104 also lists the declaration stored with 90.
    const QString text = stampa(104);
    EXPECT_TRUE(text.contains(QStringLiteral("CCIAA: Sassari")));
    EXPECT_TRUE(text.contains(QStringLiteral("GALLURESE")));
    EXPECT_TRUE(text.contains(QStringLiteral("SASSARESE")));
    EXPECT_FALSE(text.contains(QStringLiteral("MILANESE")));

    // Only the message matters here, so the returned text is ignored: for 110 it must name Bari
    // and leave out the exception shown for Olbia-Tempio.
    m_boxes.answer(answer::No);
    stampa(110);
    EXPECT_EQ(
        m_boxes.last().text,
        QStringLiteral(
            "Attenzione, la CCIAA di competenza per Barletta-Andria-Trani è: Bari\rproseguo con la stampa?"));
}

TEST_F(PrnListTest, ChiudiDoesNotMakeTheComboCheckItsText)
{
    EXPECT_FALSE(m_dlg->slb(1)->CausesValidation());
    EXPECT_TRUE(m_dlg->slb(0)->CausesValidation());
    EXPECT_EQ(m_dlg->slc()->Count(), 8);
}

} // namespace
