/*
 * Drives the export list window against five expTab rows that the fixture inserts, then checks
 * what the list shows and what a deletion does to it. The fixture starts the application, alters
 * two declarations and adds the exports; each test then opens the window through the same helper.
 * Message boxes get their answers from a queue, so a test must queue one for each box before
 * calling the action that raises it.
 */
#include "ListsHarness.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "RegistraEsportazioni.h"
#include "dbClass.h"
#include "expList.h"
#include "mainForm.h"
#include "slxButton.h"

#include <QDir>
#include <QHeaderView>
#include <QMdiArea>
#include <QTreeWidget>

#include <gtest/gtest.h>

class ExportListTest : public ListsTest
{
protected:
    void SetUp() override
    {
        registraEsportazioni();
        start(QStringLiteral("registered"));
        auto &cnn = db->vekCnn;
        // Declarations 5 and 6 lose part of their address: with no civico the list shows "VIA
        // ROMA" alone, with no via the address cell stays blank.
        cnn.execute(QStringLiteral("UPDATE SezAnag SET civico = NULL WHERE saID = 5"));
        cnn.execute(QStringLiteral("UPDATE SezAnag SET via = NULL WHERE saID = 6"));
        // The dates are inserted out of order, so the newest-first order can't come from
        // insertion. Export 0 has a province instead of a declaration, and 99 matches no
        // declaration, so its name and address stay blank.
        cnn.execute(QStringLiteral("INSERT INTO expTab (expData, expSaID, expProv, expDic) VALUES "
                                   "('2015-01-10 09:30:00', 5, 0, 1), ('2015-01-12 10:00:00', 0, 15, 3000), "
                                   "('2015-01-11 08:00:00', 99, 0, 1), ('2015-01-09 17:45:00', 7, 0, 1), "
                                   "('2015-01-08 12:00:00', 6, 0, 1)"));
    }

    expList *apri()
    {
        auto *f = static_cast<expList *>(mostraFinestra(QStringLiteral("expList")));
        flushEvents();
        return f;
    }
};

TEST_F(ExportListTest, ListsExportsNewestFirstWithTheirDeclarationOrProvince)
{
    expList *f = apri();
    EXPECT_EQ(finestraCorrente, 12);
    const QStringList headers = [f] {
        // Reads the headers by visual position through logicalIndex, so the check follows the
        // order on screen even if columns have been moved.
        QStringList h;
        for (int v = 0; v < 5; ++v)
            h << f->lv()->headerItem()->text(f->lv()->header()->logicalIndex(v));
        return h;
    }();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Data"), QStringLiteral("Dich."), QStringLiteral("Prov."),
                                    QStringLiteral("Ragione sociale"), QStringLiteral("Via U.L.")}));
    // the count with its thousands point
    EXPECT_EQ(rows(f->lv()), (QStringList{QStringLiteral("12/01/2015 10:00|3.000|MI| | "),
                                          QStringLiteral("11/01/2015 08:00|1| | | "),
                                          QStringLiteral("10/01/2015 09:30|1| |ROSSI & FIGLI SRL|VIA ROMA"),
                                          QStringLiteral("09/01/2015 17:45|1| |VERDI SPA|VIA APPIA 12"),
                                          QStringLiteral("08/01/2015 12:00|1| |DITTA FANTASMA| ")}));
    EXPECT_TRUE(f->slb(0)->Enabled());
    // the list fills the workspace
    EXPECT_EQ(f->parentWidget()->size(), frmMain->mdiArea()->viewport()->size());
    shot(f, QStringLiteral("expList"));
}

TEST_F(ExportListTest, DeletingRemovesTheRowOnlyWhenTheDeletionSucceeded)
{
    expList *f = apri();
    f->lv()->setCurrentItem(f->lv()->topLevelItem(1));
    // No: nothing happens
    m_app.boxes.answer(7);
    f->elimina();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino l'esportazione selezionata\rsei sicuro?"));
    EXPECT_EQ(f->lv()->topLevelItemCount(), 5);
    // a deletion that the database refuses keeps the row
    db->vekCnn.execute(QStringLiteral(
        "CREATE TRIGGER tieni BEFORE DELETE ON expTab BEGIN SELECT RAISE(ABORT, 'riga bloccata'); END"));
    // Two answers for one call: the first confirms the deletion, the second closes the error box.
    m_app.boxes.answer(6);
    m_app.boxes.answer(1);
    f->elimina();
    EXPECT_EQ(f->lv()->topLevelItemCount(), 5);
    EXPECT_TRUE(m_app.boxes.last().title.startsWith(QStringLiteral("Errore codice: ")));
    // One box from the declined deletion and two from the refused one.
    EXPECT_EQ(m_app.boxes.count(), 3);
    // The trigger must go before the loop, or every deletion there would abort as well.
    db->vekCnn.execute(QStringLiteral("DROP TRIGGER tieni"));
    // Yes: the row goes, another stays selected; the last one disables "Elimina"
    for (int left = 5; left > 0; --left) {
        m_app.boxes.answer(6);
        f->elimina();
        EXPECT_EQ(f->lv()->topLevelItemCount(), left - 1);
        if (left > 1) {
            EXPECT_NE(f->lv()->currentItem(), nullptr);
            EXPECT_TRUE(f->slb(0)->Enabled());
        }
    }
    EXPECT_FALSE(f->slb(0)->Enabled());
    f->unload(1);
    flushEvents();
    // Reopening the window shows whether the rows left expTab too, not just the widget.
    EXPECT_EQ(apri()->lv()->topLevelItemCount(), 0);
}
