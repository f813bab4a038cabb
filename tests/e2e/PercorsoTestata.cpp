// The declaration's header: card SA1 with the local unit, card SA-AUT, card MAT and the summary.
#include "Percorso.h"

#include "CardTestSupport.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "SA2.h"
#include "SA_AUT.h"
#include "SA_MAT.h"
#include "SezAnag.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "hNav.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

using namespace percorso;

// Enters a new SA1 card box by box and saves it, leaving the new row's id in m_saID, which
// riepilogo() checks later. A failed ASSERT ends only this method, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop as well.
void Percorso::schedaSA1()
{
    auto *c = menu<SezAnag>("sms0");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Nuova dichiarazione"));
    // the firm is not in the registry: nothing is prefilled
    EXPECT_TRUE(digita(c->slt(0), kDitta));
    EXPECT_TRUE(c->slt(1)->isEmpty());
    // Typed in lower case on purpose: the window title check below compares with kRagSoc as it
    // stands, so the box has to raise the letters itself.
    EXPECT_TRUE(digita(c->slt(1), kRagSoc.toLower()));
    EXPECT_TRUE(digita(c->slt(2), QStringLiteral("123456")));
    EXPECT_TRUE(scegliNome(c->cmbCom(0), c->cmbCom(0)->innerList()->lineEdit(), QStringLiteral("Chieti")));
    // Nothing is typed into this box: the province follows from choosing Chieti as the
    // municipality.
    EXPECT_EQ(c->slt(3)->Text(), QStringLiteral("CH"));
    EXPECT_TRUE(digita(c->slt(4), QStringLiteral("via per popoli")));
    EXPECT_TRUE(digita(c->slt(5), QStringLiteral("21")));
    EXPECT_TRUE(digita(c->slt(6), QStringLiteral("66100")));
    EXPECT_TRUE(digita(c->slt(7), QStringLiteral("0871")));
    EXPECT_TRUE(digita(c->slt(8), QStringLiteral("654321")));
    EXPECT_TRUE(digita(c->slt(9), QStringLiteral("382109")));
    EXPECT_EQ(c->slt(9)->Value(), Value("382109"));
    // A figure that raises no question on leaving the box; 150 here would bring up "verificare
    // numero addetti".
    EXPECT_TRUE(digita(c->slt(10), QStringLiteral("14")));
    // Also never typed: the card has to supply the 12 itself, as a number and not as text.
    EXPECT_EQ(c->slt(11)->Value(), Value(12));
    // the registered office is the unit's address
    c->labCopy()->Click();
    EXPECT_EQ(c->cmbCom(1)->Text(), QStringLiteral("CHIETI"));
    EXPECT_EQ(c->slt(13)->Text(), QStringLiteral("VIA PER POPOLI"));
    EXPECT_TRUE(digita(c->slt(18), QStringLiteral("bianchi")));
    EXPECT_TRUE(digita(c->slt(19), QStringLiteral("anna")));
    // Day, month and year as bare digits. The year has to stay 2015, since a date such as 16022014
    // makes the card ask "verificare la data".
    EXPECT_TRUE(digita(c->slt(20), QStringLiteral("16022015")));
    foto(QStringLiteral("sa1"));
    ASSERT_TRUE(c->Salva()->Enabled());
    c->Salva()->Click();
    EXPECT_FALSE(c->Salva()->Enabled());
    m_saID = c->idCorrente();
    ASSERT_GT(m_saID, 0);
    EXPECT_EQ(vek->Sa1ID, m_saID);
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Unità locale 1 di 1"));
    EXPECT_TRUE(frmMain->dichiarazione().startsWith(kRagSoc + QStringLiteral(" - U. L.: VIA PER POPOLI 21")));
    c->unload(0);
    flushEvents();
}

// Fills both pages of the card in one visit and saves once at the end, so the values of the first
// page must survive the change of tab.
void Percorso::schedaSA_AUT()
{
    auto *c = menu<SA_AUT>("sms1");
    ASSERT_TRUE(c);
    // authorisations of the vehicle and equipment plants, the certifications
    EXPECT_TRUE(digita(c->slt(0), QStringLiteral("12032010")));
    EXPECT_TRUE(digita(c->slt(2), QStringLiteral("05112011")));
    EXPECT_TRUE(digita(c->slt(4), QStringLiteral("01062012")));
    EXPECT_TRUE(digita(c->slt(5), QStringLiteral("4711")));
    EXPECT_TRUE(digita(c->slt(6), QStringLiteral("15092013")));
    // a co-incineration plant with its capacities
    c->chk(1)->click();
    // The DopoRifiuto tests type 1200 back as the stored value, so a change here has to be made
    // there too.
    EXPECT_TRUE(digita(c->slt(10), QStringLiteral("1200")));
    EXPECT_TRUE(digita(c->slt(11), QStringLiteral("200")));
    EXPECT_TRUE(digita(c->slt(12), QStringLiteral("1000")));
    foto(QStringLiteral("sa-aut"));
    // the landfill page: inert waste with its residual capacity
    c->ts()->setCurrentIndex(1);
    c->ckc(8)->click();
    EXPECT_TRUE(digita(c->slt(15), QStringLiteral("3500")));
    foto(QStringLiteral("sa-aut-discarica"));
    salvaEChiudi(c);
}

void Percorso::schedaMAT()
{
    auto *c = menu<SA_MAT>("smMat");
    ASSERT_TRUE(c);
    EXPECT_TRUE(digita(c->slt(0), QStringLiteral("1500")));
    // The comma is the decimal separator, so this is twelve and a half.
    EXPECT_TRUE(digita(c->slt(3), QStringLiteral("12,5")));
    // the second quantity in tonnes
    c->kgt(3)->setFocus();
    // One step down in the list is enough to reach the unit whose value is 2, checked once the
    // combo has been left.
    QTest::keyClick(c->kgt(3)->innerList(), Qt::Key_Down);
    EXPECT_TRUE(esci(c->kgt(3)));
    EXPECT_EQ(c->kgt(3)->Value(), 2);
    foto(QStringLiteral("mat"));
    salvaEChiudi(c);
}

// Returns each top-level row of the summary as "first column|second column", both trimmed; the
// list is empty when the card does not open.
QStringList Percorso::riepilogo()
{
    auto *c = menu<SezAnag>("sms0");
    QStringList righe;
    // A plain return, because ASSERT macros work only in functions returning void.
    if (!c)
        return righe;
    EXPECT_EQ(c->idCorrente(), m_saID);
    // Registered before the summary is opened, so the handler is ready when the dialog shows. It
    // fills righe by reference and so must run before this method returns.
    m_driver.on(QStringLiteral("SA2"), [&righe](QWidget *w) {
        auto *dlg = static_cast<SA2 *>(w);
        for (int i = 0; i < dlg->lv()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *it = dlg->lv()->topLevelItem(i);
            righe << it->text(0).trimmed() + u'|' + it->text(1).trimmed();
        }
        fotoDi(dlg, QStringLiteral("riepilogo"));
        dlg->unload(0);
    });
    c->riepilogo();
    flushEvents();
    c->unload(0);
    flushEvents();
    return righe;
}
