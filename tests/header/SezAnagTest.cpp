#include "CardTestSupport.h"

#include "Connection.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "SecondaCopia.h"
#include "TestPaths.h"
#include "SezAnag.h"
#include "comboCom.h"
#include "dbClass.h"
#include "tbButton.h"
#include "hNav.h"
#include "RegistraListe.h"
#include "listDic.h"
#include "ModalDriver.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "SystemServices.h"
#include "vekClass.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QGuiApplication>
#include <QProcess>

namespace {

const QString kRossi = QStringLiteral("RSSMRA80A01H501U");
const QString kNavLabel = QStringLiteral("Unità locale %1 di %2");

class SezAnagTest : public CardTest
{
protected:
    SezAnag *apriSA1(const QByteArray &vekSection = "Sa1ID=11\r\n")
    {
        start(vekSection);
        return apri<SezAnag>(1, "SezAnag");
    }
    static QString etichettaNav(SezAnag *c) { return c->nav()->slNav()->Caption(); }
    // Leaves the card unchanged, so that closing it asks nothing.
    static void scarta(SezAnag *c) { c->Salva()->setEnabled(false); }
};

TEST_F(SezAnagTest, OpensOnTheCurrentDeclarationAmongThoseOfItsTaxCode)
{
    SezAnag *c = apriSA1();
    ASSERT_TRUE(c);
    EXPECT_EQ(finestraCorrente, 1);
    EXPECT_EQ(c->sll(1)->Caption(), QStringLiteral("Anno di dichiarazione: 2014"));
    EXPECT_FALSE(c->tbb(2)->Enabled()); // no database of last year
    EXPECT_EQ(c->idCorrente(), 11);
    EXPECT_EQ(etichettaNav(c), kNavLabel.arg(2).arg(3));
    EXPECT_EQ(c->slt(0)->Value(), Value(kRossi));
    EXPECT_EQ(c->cmbCom(0)->Value().toLong(), 58091);
    EXPECT_EQ(c->slt(3)->Text(), QStringLiteral("RM"));
    EXPECT_EQ(c->cmbCom(1)->Value().toLong(), 15146);
    EXPECT_EQ(c->slt(12)->Text(), QStringLiteral("MI"));
    EXPECT_EQ(c->slt(9)->Text(), QStringLiteral("38.21.00"));
    EXPECT_FALSE(c->chk(0)->isChecked());
    EXPECT_FALSE(c->chk(0)->isEnabled());
    EXPECT_FALSE(c->slt(21)->Enabled());
    EXPECT_FALSE(c->labCopy()->isVisible());
    for (int i : {1, 3, 4})
        EXPECT_TRUE(c->tbb(i)->Enabled()) << i;
    EXPECT_FALSE(c->Salva()->Enabled());
    EXPECT_TRUE(
        frmMain->dichiarazione().startsWith(QStringLiteral("ROSSI & FIGLI SRL - U. L.: VIA APPIA 22 ")));
    EXPECT_TRUE(frmMain->dichiarazione().endsWith(QStringLiteral(" (RM)")));
    c->unload(1);
}

TEST_F(SezAnagTest, CurrentIdNotAmongTheRowsShowsTheLastRowOfTheTaxCode)
{
    start("Sa1ID=11\r\n");
    vek->Sa1ID = 20; // a declaration of another tax code
    auto *c = apri<SezAnag>(1, "SezAnag");
    vek->Sa1ID = 11;
    EXPECT_EQ(c->idCorrente(), 12);
    EXPECT_EQ(etichettaNav(c), kNavLabel.arg(3).arg(3));
    // the annulment of row 12 is loaded with its date, which can then be edited
    EXPECT_TRUE(c->chk(1)->isChecked());
    EXPECT_TRUE(c->slt(21)->Enabled());
    EXPECT_EQ(c->slt(21)->Text(), QStringLiteral("01/03/2014"));
    c->unload(1);
}

TEST_F(SezAnagTest, NoCurrentDeclarationShowsAnEmptyNewDeclaration)
{
    SezAnag *c = apriSA1({});
    EXPECT_EQ(c->idCorrente(), 0);
    EXPECT_TRUE(c->slt(0)->isEmpty());
    EXPECT_EQ(etichettaNav(c), QStringLiteral("Nuova dichiarazione"));
    EXPECT_EQ(c->nav()->Max(), 0);
    EXPECT_TRUE(c->labCopy()->isVisibleTo(c));
    EXPECT_EQ(c->slt(11)->Value(), Value(12));
    EXPECT_EQ(c->slt(10)->Value(), Value(0));
    EXPECT_EQ(c->slt(2)->Value(), Value(0));
    EXPECT_EQ(c->slt(20)->Value().toDate().date(), QDate::currentDate());
    for (int i : {1, 3, 4})
        EXPECT_FALSE(c->tbb(i)->Enabled()) << i;
    // the activity list needs a tax code: nothing opens
    c->listaAttivita();
    EXPECT_FALSE(m_app.shown().contains(QStringLiteral("listAtt")));
    c->unload(1);
}

TEST_F(SezAnagTest, NavigatingMakesTheShownDeclarationCurrentAndAsksBeforeDroppingChanges)
{
    SezAnag *c = apriSA1();
    vek->RifID = 5;
    c->nav()->tbn(0)->Click();
    EXPECT_EQ(c->idCorrente(), 10);
    EXPECT_EQ(etichettaNav(c), kNavLabel.arg(1).arg(3));
    EXPECT_EQ(vek->Sa1ID, 10);
    EXPECT_EQ(vek->RifID, 0);

    ASSERT_TRUE(digita(c->slt(4), QStringLiteral("via milano")));
    EXPECT_TRUE(c->Salva()->Enabled());
    m_app.boxes.answer(answer::Cancel);
    c->nav()->tbn(2)->Click();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, anagrafica modificata, vuoi salvarla?"));
    EXPECT_EQ(c->idCorrente(), 10);
    EXPECT_EQ(etichettaNav(c), kNavLabel.arg(1).arg(3));

    m_app.boxes.answer(answer::Yes);
    c->nav()->tbn(2)->Click();
    EXPECT_EQ(campo(10, QStringLiteral("Via")), Value("VIA MILANO"));
    EXPECT_EQ(c->idCorrente(), 11);
    EXPECT_EQ(etichettaNav(c), kNavLabel.arg(2).arg(3));
    EXPECT_FALSE(c->Salva()->Enabled());
    c->unload(1);
}

TEST_F(SezAnagTest, NewDeclarationOfARegistryFirmIsPrefilledAndSavedAsTheLastRow)
{
    SezAnag *c = apriSA1();
    c->nuovaDichiarazione();
    EXPECT_TRUE(c->slt(0)->isEmpty());
    EXPECT_TRUE(c->slt(1)->isEmpty());
    ASSERT_TRUE(digita(c->slt(0), QStringLiteral("02345678904")));
    EXPECT_EQ(c->codFiscCorrente(), QStringLiteral("02345678904"));
    EXPECT_EQ(etichettaNav(c), QStringLiteral("Nuova dichiarazione"));
    EXPECT_EQ(c->slt(1)->Value(), Value("NUOVA DITTA SPA"));
    for (int k : {0, 1})
        EXPECT_EQ(c->cmbCom(k)->Value().toLong(), 58091) << k;
    EXPECT_EQ(c->slt(3)->Text(), QStringLiteral("RM"));
    EXPECT_EQ(c->slt(4)->Value(), Value("VIA NAZIONALE"));
    EXPECT_EQ(c->slt(13)->Value(), Value("VIA NAZIONALE"));
    EXPECT_EQ(c->slt(8)->Value(), Value("5555555"));
    EXPECT_TRUE(c->slt(18)->isEmpty());
    EXPECT_FALSE(c->Salva()->Enabled()); // a new tax code is no change by itself

    c->slt(9)->setValue(Value("382100"));
    c->slt(10)->setValue(Value(3));
    c->slt(18)->setValue(Value("BIANCHI"));
    c->slt(19)->setValue(Value("LUCA"));
    EXPECT_TRUE(c->labCopy()->isVisibleTo(c));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    // a stored declaration offers no copy of the unit
    EXPECT_FALSE(c->labCopy()->isVisibleTo(c));
    const qint32 id = c->idCorrente();
    EXPECT_GT(id, 20);
    EXPECT_EQ(campo(id, QStringLiteral("CodFisc")), Value("02345678904"));
    EXPECT_EQ(campo(id, QStringLiteral("saAnno")), Value(2014));
    EXPECT_EQ(campo(id, QStringLiteral("Mesi")), Value(12));
    EXPECT_EQ(campo(id, QStringLiteral("ExpID")), Value(0));
    EXPECT_EQ(campo(id, QStringLiteral("slComIstat")), Value(91));
    EXPECT_EQ(etichettaNav(c), kNavLabel.arg(1).arg(1));
    EXPECT_EQ(vek->Sa1ID, id);
    EXPECT_EQ(vek->CodiceFiscale, QStringLiteral("02345678904"));
    EXPECT_TRUE(frmMain->item(QStringLiteral("sms1"))->isEnabled());
    EXPECT_TRUE(c->tbb(3)->Enabled());
    EXPECT_FALSE(c->Salva()->Enabled());

    // a second local unit of the same firm joins its rows
    c->nuovaUnitaLocale();
    EXPECT_EQ(etichettaNav(c), QStringLiteral("Nuova unità locale"));
    EXPECT_EQ(c->slt(1)->Value(), Value("NUOVA DITTA SPA"));
    EXPECT_EQ(c->slt(13)->Value(), Value("VIA NAZIONALE"));
    EXPECT_EQ(c->slt(18)->Value(), Value("BIANCHI"));
    EXPECT_EQ(c->cmbCom(0)->Value().toLong(), 0);
    EXPECT_TRUE(c->slt(4)->isEmpty());
    EXPECT_TRUE(c->slt(9)->isEmpty());
    EXPECT_EQ(c->slt(11)->Value(), Value(12));
    EXPECT_FALSE(c->tbb(3)->Enabled());
    c->cmbCom(0)->letValue(Value(72), Value(6));
    c->slt(4)->setValue(Value("VIA BARI"));
    c->slt(9)->setValue(Value("011100"));
    c->slt(10)->setValue(Value(1));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(etichettaNav(c), kNavLabel.arg(2).arg(2));
    c->unload(1);
}

TEST_F(SezAnagTest, TheSaveStopsAtTheFirstMissingFieldWithItsMessage)
{
    struct Caso
    {
        int box; // -1, -2: the two municipality pickers
        const char *message;
    };
    const Caso casi[] = {
        {1, "Attenzione, nome o ragione sociale richiesto."},
        {-1, "Attenzione, comune unità locale richiesto."},
        {4, "Attenzione, campo via dell'unità locale richiesto."},
        {9, "Attenzione codice attività economica richiesto."},
        {10, "Attenzione, campo numero addetti richiesto."},
        {11, "Attenzione, campo richiesto!"},
        {-2, "Attenzione, comune sede legale richiesto."},
        {13, "Attenzione, campo via sede legale richiesto."},
        {18, "Attenzione, campo cognome legale rappresentante richiesto."},
        {19, "Attenzione, campo nome rappresentante legale richiesto."},
        {20, "Attenzione, data di compilazione richiesta."},
    };
    SezAnag *c = apriSA1();
    for (const Caso &k : casi) {
        c->caricaScheda();
        if (k.box < 0)
            c->cmbCom(-k.box - 1)->letValue(Value(0), Value(0));
        else
            c->slt(k.box)->setValue(k.box == 10 || k.box == 11 ? Value(0) : Value::null());
        m_app.boxes.answer(answer::Ok);
        EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato) << k.message;
        EXPECT_EQ(m_app.boxes.last().text, QString::fromUtf8(k.message));
        EXPECT_EQ(m_app.boxes.last().style, mbstyle::Information);
    }
    EXPECT_EQ(campo(11, QStringLiteral("RagSoc")), Value("ROSSI & FIGLI SRL")); // nothing written
    c->unload(1);
}

TEST_F(SezAnagTest, FieldChecksWhenABoxIsLeft)
{
    SezAnag *c = apriSA1();
    // employees above 99: a question; Yes goes back, leaving again without a change accepts
    m_app.boxes.answer(answer::Yes);
    EXPECT_FALSE(digita(c->slt(10), QStringLiteral("100")));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, verificare numero addetti."));
    EXPECT_TRUE(esci(c->slt(10)));
    EXPECT_TRUE(c->Salva()->Enabled());
    const int boxes = m_app.boxes.count();
    EXPECT_TRUE(digita(c->slt(10), QStringLiteral("99")));
    EXPECT_EQ(m_app.boxes.count(), boxes);

    // months 13: the message at every attempt
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_app.boxes.answer(answer::Ok);
        EXPECT_FALSE(attempt == 0 ? digita(c->slt(11), QStringLiteral("13")) : esci(c->slt(11)));
        EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, mesi di attività errati."));
    }
    // months 0 (after a valid value): once; then the box lets go and the save stops on it
    ASSERT_TRUE(digita(c->slt(11), QStringLiteral("10")));
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(digita(c->slt(11), QStringLiteral("0")));
    EXPECT_TRUE(esci(c->slt(11)));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, campo richiesto!"));
    ASSERT_TRUE(digita(c->slt(11), QStringLiteral("10")));
    c->Salva()->setEnabled(false);

    // a CAP of 4 characters: the message once, then kept
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(digita(c->slt(6), QStringLiteral("2010")));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, C.A.P. digitato formalmente errato."));
    EXPECT_TRUE(esci(c->slt(6)));
    EXPECT_EQ(c->slt(6)->Value(), Value("2010"));
    EXPECT_TRUE(c->Salva()->Enabled()); // the kept value is a change to save

    // an unknown activity: refused at every attempt
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_app.boxes.answer(answer::Ok);
        EXPECT_FALSE(attempt == 0 ? riempi(c->slt(9), QStringLiteral("99x9999")) : esci(c->slt(9)));
        EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, codice Istat Attività errato."));
    }
    EXPECT_EQ(c->slt(9)->Value(), Value("999999")); // the letter was dropped as typed
    EXPECT_TRUE(digita(c->slt(9), QStringLiteral("011100")));

    // a date of another year: a question; No keeps it
    m_app.boxes.answer(answer::No);
    EXPECT_TRUE(digita(c->slt(20), QStringLiteral("01022016")));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, verificare la data della dichiarazione."));
    EXPECT_EQ(c->slt(20)->Value().toDate().date(), QDate(2016, 2, 1));
    scarta(c);
    c->unload(1);
}

// Entering the date of a declaration and leaving it without typing changes nothing: a stored date that
// carries a time of day is compared by its day, and keeps its time.
TEST_F(SezAnagTest, EnteringAndLeavingTheDateWithoutTypingChangesNothing)
{
    start("Sa1ID=11\r\n");
    db->vekCnn.execute(
        QStringLiteral("UPDATE SezAnag SET saDataComp = '2016-02-10 14:35:10' WHERE saID = 11"));
    auto *c = apri<SezAnag>(1, "SezAnag");
    ASSERT_TRUE(c);
    slxText *data = c->slt(SezAnag::DataComp);
    ASSERT_FALSE(c->Salva()->Enabled());
    data->setFocus(Qt::MouseFocusReason);
    flushEvents();
    EXPECT_TRUE(esci(data));
    EXPECT_EQ(m_app.boxes.count(), 0) << "a question about a date nobody changed";
    EXPECT_FALSE(c->Salva()->Enabled());
    EXPECT_EQ(data->Value(), Value(QDateTime(QDate(2016, 2, 10), QTime(14, 35, 10))));
    c->unload(1);
}

TEST_F(SezAnagTest, AValueItsBoxRefusedIsRefusedByTheSaveThatAQuestionStarts)
{
    struct Caso
    {
        int box;
        const char *typed;
        bool chiudendo; // the save question of closing, else the one of "Nuova U.L."
        const char *message;
        const char *column;
    };
    const Caso casi[] = {
        {11, "13", false, "Attenzione, mesi di attività errati.", "Mesi"},
        {9, "999999", true, "Attenzione, codice Istat Attività errato.", "attIstat"},
    };
    SezAnag *c = apriSA1();
    for (const Caso &k : casi) {
        c->caricaScheda();
        const QString column = QString::fromLatin1(k.column);
        const Value prima = campo(11, column);
        const QString message = QString::fromUtf8(k.message);
        m_app.boxes.answer(answer::Ok);
        // the full activity code moves on by itself, the months (a number) are left with Tab
        EXPECT_FALSE(k.box == SezAnag::Mesi ? digita(c->slt(k.box), QString::fromLatin1(k.typed))
                                            : riempi(c->slt(k.box), QString::fromLatin1(k.typed)))
            << k.column;
        EXPECT_EQ(m_app.boxes.last().text, message);
        m_app.boxes.answer(answer::Yes);
        m_app.boxes.answer(answer::Ok);
        if (k.chiudendo)
            EXPECT_FALSE(c->unload(0)) << k.column; // a refused save keeps the card open
        else
            emit c->tbb(1)->Click();
        EXPECT_EQ(m_app.boxes.last().text, message) << k.column;
        EXPECT_EQ(m_app.boxes.last().style, mbstyle::Information);
        EXPECT_TRUE(haFuoco(c->slt(k.box))) << k.column;
        EXPECT_EQ(c->idCorrente(), 11); // still the row shown, with what was typed
        EXPECT_EQ(c->slt(k.box)->Text().remove(u'.'), QString::fromLatin1(k.typed));
        EXPECT_TRUE(c->Salva()->Enabled());
        EXPECT_EQ(campo(11, column), prima) << k.column; // nothing written
    }
    scarta(c);
    c->unload(1);
}

TEST_F(SezAnagTest, AnnulmentNeedsAPreviousDateNotAfterTheCompilationDate)
{
    SezAnag *c = apriSA1();
    c->chk(1)->click();
    EXPECT_TRUE(c->slt(21)->Enabled());
    EXPECT_TRUE(c->Salva()->Enabled());
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, data precedente dichiarazione da annullare richiesta."));
    c->slt(21)->setValue(Value(QDate(2015, 2, 11)));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, data precedente dichiarazione > data dichiarazione."));
    c->slt(21)->setValue(Value(QDate(2015, 2, 10)));
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_TRUE(campo(11, QStringLiteral("saAnnulla")).toBool());
    EXPECT_EQ(campo(11, QStringLiteral("saDataPrec")).toDate().date(), QDate(2015, 2, 10));

    c->chk(1)->click(); // unticked: the date is emptied and disabled
    EXPECT_TRUE(c->slt(21)->isEmpty());
    EXPECT_FALSE(c->slt(21)->Enabled());
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_TRUE(campo(11, QStringLiteral("saDataPrec")).isNull());
    c->unload(1);
}

TEST_F(SezAnagTest, ExportedCanBeUntickedOnlyOnAnExportedDeclaration)
{
    SezAnag *c = apriSA1("Sa1ID=20\r\n");
    EXPECT_TRUE(c->chk(0)->isChecked());
    EXPECT_TRUE(c->chk(0)->isEnabled());
    c->chk(0)->click();
    c->chk(0)->click(); // ticked again before the save
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(campo(20, QStringLiteral("ExpID")), Value(3));
    c->chk(0)->click();
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(campo(20, QStringLiteral("ExpID")), Value(0));
    c->unload(1);
}

TEST_F(SezAnagTest, DeletingMovesToTheNeighbourAndRemovesTheCardsOfTheDeclaration)
{
    SezAnag *c = apriSA1("Sa1ID=12\r\n");
    m_app.boxes.answer(answer::No);
    c->eliminaScheda();
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino dichiarazione corrente\rsei sicuro?"));
    EXPECT_FALSE(campo(12, QStringLiteral("saID")).isEmpty());

    m_app.boxes.answer(answer::Yes); // the last of three: the second at 2 of 2
    c->eliminaScheda();
    EXPECT_TRUE(campo(12, QStringLiteral("saID")).isEmpty());
    EXPECT_EQ(c->idCorrente(), 11);
    EXPECT_EQ(etichettaNav(c), kNavLabel.arg(2).arg(2));
    EXPECT_EQ(vek->Sa1ID, 11);

    c->nav()->tbn(0)->Click();
    m_app.boxes.answer(answer::Yes); // the first of two: the former second at 1 of 1
    c->eliminaScheda();
    EXPECT_EQ(c->idCorrente(), 11);
    EXPECT_EQ(etichettaNav(c), kNavLabel.arg(1).arg(1));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRif WHERE saID = 10")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezRif WHERE saID = 11")), 1);

    m_app.boxes.answer(answer::Yes); // the only one left: a blank new declaration
    c->eliminaScheda();
    EXPECT_EQ(c->idCorrente(), 0);
    EXPECT_TRUE(c->slt(0)->isEmpty());
    EXPECT_EQ(etichettaNav(c), QStringLiteral("Nuova dichiarazione"));
    EXPECT_TRUE(frmMain->dichiarazione().isEmpty());
    EXPECT_EQ(vek->Sa1ID, 0);
    EXPECT_FALSE(frmMain->item(QStringLiteral("sms1"))->isEnabled());
    EXPECT_FALSE(c->tbb(3)->Enabled());
    c->unload(1);
}

TEST_F(SezAnagTest, TypingAnotherTaxCode)
{
    SezAnag *c = apriSA1();
    // while changed: asked first; Cancel keeps the row and the focus, and asks again next time
    c->slt(4)->setValue(Value("VIA NUOVA"));
    c->setModificato();
    m_app.boxes.answer(answer::Cancel);
    EXPECT_FALSE(digita(c->slt(0), QStringLiteral("01234567897")));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione dati cambiati, vuoi salvarli?"));
    EXPECT_EQ(c->idCorrente(), 11);
    m_app.boxes.answer(answer::No);
    EXPECT_TRUE(esci(c->slt(0)));
    EXPECT_EQ(c->idCorrente(), 20); // the last (only) declaration of that code
    EXPECT_EQ(c->slt(1)->Value(), Value("L'ACQUA D'ORO SRL"));
    EXPECT_EQ(campo(11, QStringLiteral("Via")), Value("VIA APPIA"));

    // a malformed code is refused at every attempt
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(digita(c->slt(0), QStringLiteral("12345")));
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, campo codice fiscale formalmente errato!"));
    m_app.boxes.answer(answer::Ok);
    EXPECT_FALSE(esci(c->slt(0)));
    EXPECT_EQ(c->idCorrente(), 20);
    c->slt(0)->setValue(Value("01234567897"));
    c->unload(1);
}

TEST_F(SezAnagTest, ChoicesFromTheLists)
{
    start("Sa1ID=11\r\n");
    m_app.fake(QStringLiteral("Anagrafiche"), []() {
        modal->Key = Value("01234567897");
        modal->Status = true;
    });
    m_app.fake(QStringLiteral("listDic"), []() {
        modal->Key = Value(10);
        modal->Codice = Value(kRossi);
        modal->Status = true;
    });
    m_app.fake(QStringLiteral("listAtt"), []() {
        modal->Key = Value("011100");
        modal->Status = true;
    });
    auto *c = apri<SezAnag>(1, "SezAnag");
    c->listaAnagrafiche();
    EXPECT_EQ(c->idCorrente(), 20);
    EXPECT_EQ(c->slt(0)->Value(), Value("01234567897"));
    c->listaDichiarazioni();
    EXPECT_EQ(c->idCorrente(), 10);
    EXPECT_EQ(etichettaNav(c), kNavLabel.arg(1).arg(3));
    c->listaAttivita();
    EXPECT_EQ(c->slt(9)->Value(), Value("011100"));
    EXPECT_TRUE(c->Salva()->Enabled());
    scarta(c);
    c->unload(1);
}

TEST_F(SezAnagTest, TheCopyLinkCopiesTheUnitIntoTheRegisteredOffice)
{
    SezAnag *c = apriSA1({});
    ASSERT_TRUE(c->labCopy()->isVisibleTo(c));
    c->cmbCom(0)->letValue(Value(72), Value(6));
    const Value unit[] = {Value("BA"),    Value("VIA BARI"), Value("3"),
                          Value("70100"), Value("080"),      Value("333")};
    for (int i = 0; i < 6; ++i)
        c->slt(3 + i)->setValue(unit[i]);
    c->copiaUnitaLocale();
    EXPECT_EQ(c->cmbCom(1)->Value().toLong(), 72006);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(c->slt(12 + i)->Value(), unit[i]) << i;
    EXPECT_FALSE(c->Salva()->Enabled());
    c->unload(1);
}

TEST_F(SezAnagTest, ARowGoneBeforeItsSaveIsReportedAndTheCardStaysUsable)
{
    SezAnag *c = apriSA1();
    db->vekCnn.execute(QStringLiteral("DELETE FROM SezAnag WHERE saID = 11"));
    c->slt(4)->setValue(Value("VIA NUOVA"));
    c->setModificato();
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(c->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_TRUE(c->Salva()->Enabled());
    EXPECT_FALSE(db->vekCnn.inTransaction());
    m_app.boxes.answer(answer::No);
    c->nav()->tbn(0)->Click(); // asked, and answered No: the navigator still works
    EXPECT_EQ(c->idCorrente(), 10);
    c->unload(1);
}

// Another copy of the program on the same file changes the card's row after the card read it. A
// save writes only what the user changed: another column's change stays; the same column changed
// by both refuses the save with the conflict, nothing is written and the card keeps what was typed.
struct AltraCopia
{
    const char *altro; // what the other copy writes
    bool conflitto;
    const char *cognome, *nome; // the row afterwards (no name: as it was)
};

class SezAnagCondivisaTest : public SezAnagTest, public ::testing::WithParamInterface<AltraCopia>
{};

TEST_P(SezAnagCondivisaTest, ASaveNeverOverwritesWhatAnotherCopyChanged)
{
    const AltraCopia &k = GetParam();
    SezAnag *c = apriSA1();
    const Value nome = campo(11, QStringLiteral("saNome"));
    Connection altra;
    altra.open(db->vekCnn.path(), Connection::Mode::ReadWrite);
    altra.execute(QString::fromLatin1(k.altro));
    ASSERT_TRUE(digita(c->slt(18), QStringLiteral("PRIMO")));
    if (k.conflitto)
        m_app.boxes.answer(answer::Ok);
    const int boxes = m_app.boxes.count();
    EXPECT_EQ(c->salvaScheda(), k.conflitto ? Salvataggio::Rifiutato : Salvataggio::Salvato);
    EXPECT_FALSE(db->vekCnn.inTransaction());
    EXPECT_EQ(campo(11, QStringLiteral("saCognome")), Value(k.cognome));
    EXPECT_EQ(campo(11, QStringLiteral("saNome")), k.nome ? Value(k.nome) : nome);
    if (k.conflitto) {
        ASSERT_EQ(m_app.boxes.count(), boxes + 1);
        EXPECT_TRUE(m_app.boxes.last().text.contains(
            QStringLiteral("ha modificato questa scheda dopo che è stata aperta")))
            << m_app.boxes.last().text.toStdString();
        EXPECT_EQ(m_app.boxes.last().title, QStringLiteral("Errore codice: 80040E38"));
        EXPECT_EQ(c->slt(18)->Value(), Value("PRIMO"));
        EXPECT_TRUE(c->Salva()->Enabled());
        scarta(c);
    } else {
        EXPECT_EQ(m_app.boxes.count(), boxes);
    }
    c->unload(1);
}

INSTANTIATE_TEST_SUITE_P(DueCopie, SezAnagCondivisaTest,
                         ::testing::Values(AltraCopia{"UPDATE SezAnag SET saNome = 'SECONDO' WHERE saID = 11",
                                                      false, "PRIMO", "SECONDO"},
                                           AltraCopia{
                                               "UPDATE SezAnag SET saCognome = 'SECONDO' WHERE saID = 11",
                                               true, "SECONDO", nullptr}));

// Two copies of the program, each with card SA1 open on the same declaration, save in turns. A save
// writes only what its own user changed, so it puts back neither a field nor the export stamp that the
// other copy wrote meanwhile; afterwards the card shows, in the fields its user left alone, what the
// other copy stored. A field that both changed is refused as a conflict said in words, the typed text
// kept.
TEST_F(SezAnagTest, TwoCopiesSavingInTurnsKeepEachOthersChanges)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        // the other copy
        startSu(SecondaCopia::archivio(), "Sa1ID=11\r\n");
        auto *b = apri<SezAnag>(1, "SezAnag");
        ASSERT_TRUE(b);
        SecondaCopia::servi([b](const QString &comando) {
            return comandoSuScheda(
                comando, [b](int i) { return b->slt(i); },
                [b]() { return b->salvaScheda() == Salvataggio::Salvato; });
        });
        scarta(b);
        b->unload(1);
        return;
    }
    SezAnag *a = apriSA1();
    SecondaCopia b(db->vekCnn.path());
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    EXPECT_EQ(b.comando(QStringLiteral("scrivi 4 VIA DELLA COPIA B")), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    // an export of the other copy stamps the declaration
    EXPECT_EQ(b.comando(QStringLiteral("sql UPDATE SezAnag SET ExpID = 3 WHERE saID = 11")),
              QStringLiteral("ok"));
    ASSERT_TRUE(digita(a->slt(5), QStringLiteral("5/A")));
    EXPECT_EQ(a->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(b.comando(QStringLiteral("scrivi 8 123456")), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    ASSERT_TRUE(digita(a->slt(6), QStringLiteral("00199")));
    EXPECT_EQ(a->salvaScheda(), Salvataggio::Salvato);
    EXPECT_EQ(campo(11, QStringLiteral("Via")), Value("VIA DELLA COPIA B"));
    EXPECT_EQ(campo(11, QStringLiteral("ExpID")), Value(3));
    EXPECT_EQ(campo(11, QStringLiteral("Civico")), Value("5/A"));
    EXPECT_EQ(campo(11, QStringLiteral("telefono")), Value("123456"));
    EXPECT_EQ(campo(11, QStringLiteral("CAP")), Value("00199"));
    // after its save A shows what B stored in the fields A left alone
    EXPECT_EQ(a->slt(4)->Value(), Value("VIA DELLA COPIA B"));
    EXPECT_EQ(a->slt(8)->Value(), Value("123456"));

    // B changes the street again; A, which shows B's first one, changes it too: refused in words
    EXPECT_EQ(b.comando(QStringLiteral("scrivi 4 VIA DELLA COPIA B2")), QStringLiteral("ok"));
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
    ASSERT_TRUE(digita(a->slt(4), QStringLiteral("VIA DELLA COPIA A")));
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(a->salvaScheda(), Salvataggio::Rifiutato);
    EXPECT_EQ(m_app.boxes.last().title, QStringLiteral("Errore codice: 80040E38"));
    EXPECT_TRUE(
        m_app.boxes.last().text.contains(QStringLiteral("ha modificato questa scheda dopo che è stata "
                                                        "aperta")))
        << m_app.boxes.last().text.toStdString();
    EXPECT_TRUE(m_app.boxes.last().text.contains(QStringLiteral("campo \"Via\"")))
        << m_app.boxes.last().text.toStdString();
    EXPECT_EQ(a->slt(4)->Value(), Value("VIA DELLA COPIA A"));
    EXPECT_EQ(campo(11, QStringLiteral("Via")), Value("VIA DELLA COPIA B2"));
    salvaSchermata(QStringLiteral("sa1-due-copie"));
    scarta(a);
    a->unload(1);
}

// Two copies of the program; while this copy's list of declarations is open, the other deletes one of
// them with its card SA1. Chosen from the list, the declaration is said gone, and the card stays on the
// declaration it showed instead of opening another of the tax code in its place. Then the other copy
// deletes the declaration this card shows while its user types: the save says the declaration is gone
// (reopening the card would not bring it back) and keeps the typed values.
TEST_F(SezAnagTest, ADeclarationTheOtherCopyDeletedIsSaidGoneWhenChosenAndWhenSaved)
{
    if (!SecondaCopia::archivio().isEmpty()) {
        startSu(SecondaCopia::archivio(), "Sa1ID=10\r\n");
        auto *b = apri<SezAnag>(1, "SezAnag");
        ASSERT_TRUE(b);
        ASSERT_EQ(b->idCorrente(), 10);
        SecondaCopia::servi([this, b](const QString &comando) {
            if (comando != QLatin1String("elimina"))
                return QStringLiteral("comando sconosciuto");
            const qint32 id = b->idCorrente();
            m_app.boxes.answer(answer::Yes);
            b->tbb(3)->Click(); // "Elimina"
            return b->idCorrente() != id ? QStringLiteral("eliminata %1").arg(id) : QStringLiteral("rimasta");
        });
        scarta(b);
        b->unload(1);
        return;
    }
    SezAnag *a = apriSA1();
    ASSERT_EQ(a->idCorrente(), 11);
    registraListe();
    SecondaCopia b(db->vekCnn.path());
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    ModalDriver driver;
    driver.on(QStringLiteral("listDic"), [&b](QWidget *w) {
        QTreeWidget *lv = static_cast<listDic *>(w)->lv();
        QTreeWidgetItem *riga = nullptr;
        for (int i = 0; i < lv->topLevelItemCount() && !riga; ++i)
            if (lv->topLevelItem(i)->data(0, Qt::UserRole).toInt() == 10)
                riga = lv->topLevelItem(i);
        ASSERT_TRUE(riga);
        EXPECT_EQ(b.comando(QStringLiteral("elimina")), QStringLiteral("eliminata 10"));
        const QRect r = lv->visualItemRect(riga);
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, r.center());
    });
    m_app.boxes.answer(answer::Ok);
    a->listaDichiarazioni();
    EXPECT_FALSE(driver.pending());
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag WHERE saID = 10")), 0);
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().style, mbstyle::Exclamation);
    EXPECT_TRUE(m_app.boxes.last().text.startsWith(QStringLiteral("Attenzione, la dichiarazione scelta (")))
        << m_app.boxes.last().text.toStdString();
    EXPECT_TRUE(m_app.boxes.last().text.endsWith(QStringLiteral(
        "codice fiscale RSSMRA80A01H501U) non è più presente in archivio: è stata eliminata da "
        "un'altra finestra del programma o da un altro utente.")))
        << m_app.boxes.last().text.toStdString();
    EXPECT_EQ(a->idCorrente(), 11);
    EXPECT_EQ(vek->Sa1ID, 11);

    // the other copy, now on the declaration this copy shows, deletes it too while this copy types:
    // the save says the declaration is gone, with its cards, and keeps what was typed
    QApplication::setActiveWindow(frmMain); // the main window active again, as the list left it
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
    ASSERT_TRUE(digita(a->slt(4), QStringLiteral("VIA DELLA COPIA A")));
    EXPECT_EQ(b.comando(QStringLiteral("elimina")), QStringLiteral("eliminata 11"));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
    m_app.boxes.clear();
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(a->salvaScheda(), Salvataggio::Rifiutato);
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(m_app.boxes.last().title, QStringLiteral("Errore codice: 80040E38"));
    EXPECT_EQ(
        m_app.boxes.last().text,
        QStringLiteral("Attenzione, un'altra finestra del programma o un altro utente ha eliminato questa "
                       "dichiarazione, con le sue schede e i suoi moduli, dopo che è stata aperta.\rLa "
                       "scheda non è stata salvata e i valori digitati sono ancora sullo schermo.\rLa "
                       "dichiarazione non esiste più: per inserirla di nuovo usare \"Nuova U.L.\" e "
                       "digitare di nuovo i valori, oppure chiudere la scheda senza salvare."));
    EXPECT_EQ(a->slt(4)->Value(), Value("VIA DELLA COPIA A"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SezAnag WHERE saID = 11")), 0);
    scarta(a);
    a->unload(1);
}

// Another program holds the database: the save waits for it some seconds with the hourglass up, and
// the message that the database is busy comes with the usual pointer; the card keeps its edit and
// saves once the other program is done.
TEST_F(SezAnagTest, ASaveThatWaitsForTheDatabaseShowsTheHourglass)
{
    SezAnag *c = apriSA1();
    ASSERT_TRUE(digita(c->slt(4), QStringLiteral("via milano")));
    QProcess altro;
    altro.start(testPaths::dbHolder(), {QStringLiteral("write"), db->vekCnn.path()});
    ASSERT_TRUE(altro.waitForReadyRead(30000) && altro.readAll().startsWith("ready"));

    const Connection::BusyObserver programma = Connection::busyObserver();
    ASSERT_TRUE(programma);
    bool clessidraInAttesa = false;
    bool clessidraAlMessaggio = true;
    Connection::setBusyObserver([&](bool attesa) {
        programma(attesa);
        const QCursor *cursore = QGuiApplication::overrideCursor();
        const bool clessidra = SystemServices::hourglass() && cursore && cursore->shape() == Qt::WaitCursor;
        (attesa ? clessidraInAttesa : clessidraAlMessaggio) = clessidra;
    });
    m_app.boxes.answer(answer::Ok);
    c->Salva()->Click();
    Connection::setBusyObserver(programma);
    EXPECT_TRUE(clessidraInAttesa) << "no hourglass while the save waited";
    EXPECT_FALSE(clessidraAlMessaggio) << "the hourglass stayed for the message";
    EXPECT_TRUE(m_app.boxes.last().text.contains(QStringLiteral("bloccato")));
    EXPECT_FALSE(SystemServices::hourglass());
    EXPECT_TRUE(c->Salva()->Enabled());
    EXPECT_EQ(c->slt(4)->Value(), Value("VIA MILANO"));

    altro.closeWriteChannel();
    ASSERT_TRUE(altro.waitForFinished(30000));
    c->Salva()->Click();
    EXPECT_FALSE(c->Salva()->Enabled());
    EXPECT_EQ(campo(11, QStringLiteral("Via")), Value("VIA MILANO"));
    c->unload(1);
}

TEST_F(SezAnagTest, ClosingAChangedCardAsksToSave)
{
    SezAnag *c = apriSA1();
    c->slt(4)->setValue(Value("VIA CHIUSA"));
    c->setModificato();
    m_app.boxes.answer(answer::Cancel);
    EXPECT_FALSE(c->unload(0));
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    m_app.boxes.answer(answer::Yes);
    EXPECT_TRUE(c->unload(0));
    EXPECT_EQ(campo(11, QStringLiteral("Via")), Value("VIA CHIUSA"));
}

} // namespace
