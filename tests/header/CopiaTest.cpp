#include "CardTestSupport.h"

#include "Globals.h"
#include "MessageBoxes.h"
#include "Connection.h"
#include "ModalDriver.h"
#include "Recordset.h"
#include "RegistraListe.h"
#include "listDic.h"
#include "SezAnag.h"
#include "comboCom.h"
#include "dbClass.h"
#include "hNav.h"
#include "tbButton.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"

#include <QCheckBox>
#include <QDate>
#include <QTreeWidget>

namespace {

class CopiaTest : public CardTest
{
protected:
    SezAnag *apriConScelta(qint32 chosen)
    {
        start("Sa1ID=11\r\n", true);
        m_app.fake(QStringLiteral("listDic"), [chosen]() {
            EXPECT_EQ(modal->Key, Value(-1));
            modal->Key = Value(chosen);
            modal->Status = true;
        });
        return apri<SezAnag>(1, "SezAnag");
    }
};

TEST_F(CopiaTest, LastYearsDeclarationArrivesWithItsMunicipalityConverted)
{
    SezAnag *c = apriConScelta(31);
    ASSERT_TRUE(c->tbb(2)->Enabled());
    c->annoPrecedente();
    EXPECT_EQ(c->idCorrente(), 0);
    EXPECT_EQ(c->slt(0)->Value(), Value("09876543217"));
    EXPECT_EQ(c->slt(1)->Value(), Value("SARDA AMBIENTE SRL"));
    EXPECT_EQ(c->slt(2)->Value(), Value(98765));
    EXPECT_EQ(c->cmbCom(0)->Value().toLong(), 104012); // 90/47 merged into 104/12
    EXPECT_EQ(c->slt(3)->Text(), QStringLiteral("OT"));
    EXPECT_EQ(c->cmbCom(1)->Value().toLong(), 58091); // no conversion: unchanged
    EXPECT_EQ(c->slt(12)->Text(), QStringLiteral("RM"));
    EXPECT_EQ(c->slt(7)->Value(), Value("0789")); // a five-character prefix keeps four
    EXPECT_EQ(c->slt(16)->Value(), Value("0612"));
    EXPECT_EQ(c->slt(18)->Value(), Value("SERRA"));
    EXPECT_EQ(c->slt(11)->Value(), Value(12));
    EXPECT_EQ(c->slt(20)->Value().toDate().date(), QDate::currentDate());
    EXPECT_FALSE(c->labCopy()->isVisibleTo(c));
    EXPECT_EQ(c->autAnnoPrec().size(), 7);
    EXPECT_TRUE(c->Salva()->Enabled());
    EXPECT_FALSE(db->listRs.isOpen());

    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    const qint32 id = c->idCorrente();
    EXPECT_GT(id, 20);
    EXPECT_EQ(campo(id, QStringLiteral("prvIstat")), Value(104));
    EXPECT_EQ(campo(id, QStringLiteral("comIstat")), Value(12));
    EXPECT_EQ(campo(id, QStringLiteral("vfuAut208")).toDate().date(), QDate(2010, 1, 15));
    EXPECT_TRUE(campo(id, QStringLiteral("vfuAut216")).isNull());
    EXPECT_EQ(campo(id, QStringLiteral("raeeAut208")).toDate().date(), QDate(2011, 6, 30));
    EXPECT_EQ(campo(id, QStringLiteral("emasNumb")), Value(1234));
    EXPECT_EQ(campo(id, QStringLiteral("iso14000")).toDate().date(), QDate(2009, 11, 11));
    // not taken: the other SA-AUT columns and the MAT quantities
    EXPECT_FALSE(campo(id, QStringLiteral("Incenerimento")).toBool());
    EXPECT_EQ(campo(id, QStringLiteral("msQta01")).toDouble(), 0.0);
    EXPECT_TRUE(c->autAnnoPrec().isEmpty());

    // the navigator holds the declarations of the copied firm only
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Unità locale 1 di 1"));
    c->nuovaUnitaLocale();
    c->cmbCom(0)->letValue(Value(104), Value(5));
    c->slt(4)->setValue(Value("VIA DEL MARE"));
    c->slt(9)->setValue(Value("382100"));
    c->slt(10)->setValue(Value(2));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(c->nav()->slNav()->Caption(), QStringLiteral("Unità locale 2 di 2"));
    c->nav()->tbn(0)->Click();
    EXPECT_EQ(c->idCorrente(), id);
    c->unload(1);
}

// Texts of last year's declaration that the boxes would not take as they stand (written there by
// another program or an older edit): the copy puts each in the form a pasted text would take, and
// says what it changed, field by field; the save then stores the adapted text.
TEST_F(CopiaTest, LastYearsTextsEnterAsAPastedTextWouldAndWhatChangedIsSaid)
{
    const QString titolo = QStringLiteral(
        "Attenzione, dati della dichiarazione dell'anno precedente adattati ai campi della scheda:\r");
    struct Case
    {
        const char *colonna; // of last year's row and of this year's
        QString valore;      // as last year's database holds it
        int box;
        QString mostrato;    // what the box shows after the copy
        QString avviso;      // the lines of the message; empty when nothing is said
        bool salvato = true; // a box emptied by the copy refuses the save
    };
    const Case cases[] = {
        {"Via", QStringLiteral("VIA DEL\tPORTO") + QChar(0), SezAnag::Via, QStringLiteral("VIA DEL PORTO"),
         QStringLiteral("Via (unità locale): sostituiti da uno spazio: (tabulazione); caratteri non ammessi, "
                        "tolti: (carattere di controllo)")},
        {"slVia", QStringLiteral("VIA\r\nTUSCOLANA"), SezAnag::SlVia, QStringLiteral("VIA TUSCOLANA"),
         QStringLiteral("Via (sede legale): sostituiti da uno spazio: (a capo)")},
        // a letter's case goes without a word, as when it is typed or pasted
        {"saCognome", QStringLiteral("serra"), SezAnag::Cognome, QStringLiteral("SERRA"), QString()},
        {"saNome", QString::fromUtf8("Павел"), SezAnag::Nome, QString(),
         QString::fromUtf8("Nome del rappresentante legale: caratteri non ammessi, tolti: П а в е л"), false},
        {"RagSoc", QString::fromUtf8("spółka sarda\U0001F525"), SezAnag::RagSoc,
         QStringLiteral("SPOLKA SARDA"),
         QString::fromUtf8(
             "Nome o ragione sociale: lettere sostituite dalla lettera semplice: ó ł; caratteri "
             "non ammessi, tolti: \U0001F525")},
        {"CodFisc", QStringLiteral(" 09876543217\t"), SezAnag::CodFisc, QStringLiteral("09876543217"),
         QString()},
    };
    SezAnag *card = apriConScelta(31);
    // the program reads last year's database only: the test writes it through a connection of its own
    Connection anno;
    anno.open(db->oldCnn.path(), Connection::Mode::ReadWrite);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colonna);
        // last year's row with this one value changed
        const QString colonna = QLatin1String(c.colonna);
        Recordset riga;
        riga.open(QStringLiteral("SELECT %1 FROM SezAnag WHERE saID = 31").arg(colonna), anno,
                  Recordset::LockType::ReadOnly);
        const Value originale = riga.field(0);
        riga.close();
        anno.execute(QStringLiteral("UPDATE SezAnag SET %1 = ? WHERE saID = 31").arg(colonna),
                     {Value(c.valore)});
        m_app.boxes.clear();
        if (!c.avviso.isEmpty())
            m_app.boxes.answer(answer::Ok);
        card->annoPrecedente();
        EXPECT_EQ(card->slt(c.box)->Text(), c.mostrato);
        ASSERT_EQ(m_app.boxes.count(), c.avviso.isEmpty() ? 0 : 1);
        if (!c.avviso.isEmpty()) {
            EXPECT_EQ(m_app.boxes.last().text, titolo + c.avviso);
            EXPECT_EQ(m_app.boxes.last().style, mbstyle::Information);
        }
        if (c.salvato) {
            EXPECT_EQ(card->salvaScheda(), Salvataggio::Salvato);
            EXPECT_EQ(campo(card->idCorrente(), colonna), Value(c.mostrato));
        } else {
            m_app.boxes.answer(answer::Ok);
            EXPECT_EQ(card->salvaScheda(), Salvataggio::Rifiutato);
            EXPECT_EQ(m_app.boxes.last().text,
                      QStringLiteral("Attenzione, campo nome rappresentante legale richiesto."));
            card->Salva()->setEnabled(false);
        }
        anno.execute(QStringLiteral("UPDATE SezAnag SET %1 = ? WHERE saID = 31").arg(colonna), {originale});
    }
    card->unload(1);
}

TEST_F(CopiaTest, ACopyStartedAndDroppedDoesNotWriteItsAuthorisations)
{
    SezAnag *c = apriConScelta(31);
    c->annoPrecedente();
    m_app.boxes.answer(answer::No);
    c->nuovaDichiarazione();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, anagrafica modificata, vuoi salvarla?"));
    EXPECT_TRUE(c->autAnnoPrec().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag WHERE vfuAut208 IS NOT NULL")), 0);
    // a copied declaration counts as changed when the card closes
    c->annoPrecedente();
    m_app.boxes.answer(answer::No);
    EXPECT_TRUE(c->unload(0));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
}

TEST_F(CopiaTest, AMissingRowOfLastYearLeavesABlankNewDeclaration)
{
    SezAnag *c = apriConScelta(999);
    m_app.boxes.answer(answer::Ok);
    c->annoPrecedente();
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Errore apertura database dichiarazioni anno precedente"));
    EXPECT_EQ(m_app.boxes.last().style, mbstyle::Critical);
    EXPECT_EQ(c->slt(0)->Value(), Value("RSSMRA80A01H501U")); // the box keeps what it showed
    EXPECT_TRUE(c->slt(1)->isEmpty());
    EXPECT_EQ(c->idCorrente(), 0);
    EXPECT_FALSE(c->Salva()->Enabled());
    c->unload(1);
}

TEST_F(CopiaTest, TheDeclarationIsChosenInTheListOfLastYear)
{
    start("Sa1ID=11\r\n", true);
    registraListe();
    ModalDriver driver;
    int righe = 0;
    driver.on(QStringLiteral("listDic"), [&righe](QWidget *w) {
        auto *list = dynamic_cast<listDic *>(w);
        righe = list->lv()->topLevelItemCount();
        list->lv()->setCurrentItem(list->lv()->topLevelItem(0));
        list->confermaScelta();
    });
    auto *c = apri<SezAnag>(1, "SezAnag");
    c->annoPrecedente();
    EXPECT_FALSE(driver.pending());
    EXPECT_EQ(righe, 1);
    EXPECT_EQ(c->slt(0)->Value(), Value("09876543217"));
    EXPECT_EQ(c->cmbCom(0)->Value().toLong(), 104012);
    EXPECT_TRUE(c->Salva()->Enabled());
    c->Salva()->setEnabled(false);
    c->unload(1);
}

TEST_F(CopiaTest, NothingChosenInTheListCopiesNothing)
{
    start("Sa1ID=11\r\n", true);
    m_app.fake(QStringLiteral("listDic"), []() {});
    auto *c = apri<SezAnag>(1, "SezAnag");
    c->annoPrecedente();
    EXPECT_EQ(c->idCorrente(), 11);
    c->unload(1);
}

} // namespace
