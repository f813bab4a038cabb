// Values that a clerk types and then leaves by a key that checks no field, or right after a save, a
// choice or a tax code: each value lands in the field the screen framed, or is refused with a word.
// Offscreen the keys are key events; on a real display (scripts/e2e-shots.sh) they come from the X
// server at a person's pace and typed ahead.
#include "Percorso.h"

#include "CardForm.h"
#include "CardTestSupport.h"
#include "DR_Sezione.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "SchedaRaee.h"
#include "SchedaSezione.h"
#include "TE_Sezione.h"
#include "SezAnag.h"
#include "Tastiera.h"
#include "TipiModulo.h"
#include "comboCom.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

using namespace percorso;
using tastiera::fuoco;
using tastiera::fuocoSu;
using tastiera::premi;
using tastiera::scrivi;

namespace {

class Valori : public Percorso
{
protected:
    // The rows of a query of one column, joined by blanks.
    static QString letto(const QString &sql)
    {
        Recordset rs;
        rs.open(sql, db->vekCnn);
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << rs.field(0).toString();
        return out.join(u' ');
    }
};

// Card SA1 stored, a municipality typed over one of its two and Ctrl+F4 at once: the name typed is
// taken before the close, so the card asks to be saved and Yes stores that municipality.
TEST_F(Valori, CtrlF4RightAfterAMunicipalityTypedTakesItBeforeTheClose)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    const QString varedo =
        letto(QStringLiteral("SELECT PrvIstat || '/' || ComIstat FROM Comuni WHERE ComDesc = 'VAREDO'"));
    ASSERT_FALSE(varedo.isEmpty());
    const struct
    {
        int comune;
        const char *colonne;
    } casi[] = {{1, "slPrvIstat || '/' || slComIstat"}, {0, "prvIstat || '/' || comIstat"}};
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.colonne);
        auto *c = menu<SezAnag>("sms0");
        ASSERT_TRUE(c);
        QPointer<SezAnag> carta(c);
        attiva();
        comboCom *com = c->cmbCom(caso.comune);
        com->innerList()->lineEdit()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(fuocoSu(com)) << fuoco().toStdString();
        com->innerList()->lineEdit()->selectAll();
        scrivi(QStringLiteral("VAREDO"));
        m_app.boxes.clear();
        m_app.boxes.answer(answer::Yes);
        premi(QStringLiteral("ctrl+F4"));
        EXPECT_TRUE(QTest::qWaitFor([carta]() { return !carta || !carta->isLoaded(); }, 5000))
            << "the card stayed open; " << m_app.boxes.notices().join(u'/').toStdString();
        ASSERT_EQ(m_app.boxes.boxes().size(), 1) << m_app.boxes.notices().join(u'/').toStdString();
        EXPECT_EQ(m_app.boxes.boxes().first().text, CardForm::domandaChiusura());
        EXPECT_EQ(letto(QStringLiteral("SELECT %1 FROM SezAnag").arg(QString::fromLatin1(caso.colonne))),
                  varedo);
        if (carta)
            carta->unload(1);
        flushEvents();
    }
}

// Cards TRA-RAEE and CR-RAEE: a quantity typed, the card saved with the letter of "Salva scheda", then
// digits typed at once: the save leaves the focus where a key changes only that control's own value,
// never on the category picker, whose digits would show another category's card; the category and
// the card stay.
TEST_F(Valori, DigitsTypedAfterTheSaveOfAnEquipmentCardNeverSwitchItsCategory)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    for (const char *voce : {"smTRA", "smCR"}) {
        SCOPED_TRACE(voce);
        auto *c = menu<SchedaRaee>(voce);
        ASSERT_TRUE(c);
        QPointer<SchedaRaee> carta(c);
        attiva();
        const int categoria = c->categoria();
        c->ts()->setCurrentIndex(c->ts()->count() - 1);
        flushEvents();
        c->slt(1)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(fuocoSu(c->slt(1))) << fuoco().toStdString();
        m_app.boxes.clear();
        scrivi(QStringLiteral("40"));
        const QChar lettera = tastiera::letteraDi(c->slb(SchedaRaee::SalvaScheda)->Caption());
        ASSERT_FALSE(lettera.isNull());
        premi(QStringLiteral("alt+") + lettera);
        ASSERT_TRUE(QTest::qWaitFor([c]() { return c->idSezione() > 0; }, 5000))
            << "Alt+" << QString(lettera).toStdString() << " did not save; the focus is on "
            << fuoco().toStdString() << "; " << m_app.boxes.notices().join(u'/').toStdString();
        EXPECT_FALSE(QApplication::activePopupWidget()) << "a menu opened";
        const qint32 id = c->idSezione();
        QWidget *dopo = tastiera::controlloDi(QApplication::focusWidget());
        EXPECT_FALSE(dopo == c->cmbCat()) << "the save left the focus on the category picker";
        auto *casella = qobject_cast<slxText *>(dopo);
        ASSERT_TRUE(casella) << "after the save the focus is on " << fuoco().toStdString();
        for (const char *testo : {"5", "2.400,25", "1"}) {
            scrivi(QString::fromLatin1(testo));
            flushEvents();
            EXPECT_EQ(c->categoria(), categoria) << testo;
            EXPECT_EQ(c->idSezione(), id) << testo;
        }
        // the keys went to the box that had the focus, as its own value
        EXPECT_EQ(casella->Text().toStdString(), "52.400,251");
        EXPECT_TRUE(carta && carta->isLoaded());
        m_app.boxes.answer(answer::No);
        if (carta)
            carta->unload(0);
        flushEvents();
        m_app.boxes.clear();
    }
}

// The transporters module of each section card: a tax code that the registry knows, Return, a
// quantity and the letter of "Salva modulo", typed ahead. Return goes on to "Quantità", as in the
// received and delivered modules, past the name the registry filled: the quantity is stored as the
// quantity, the registry's name as the name.
TEST_F(Valori, ReturnAfterATaxCodeTheRegistryKnowsGoesOnToTheQuantityInTheTransportersModule)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    db->vekCnn.execute(
        QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via, Civico) "
                       "VALUES (?, 'AUTOTRASPORTI MAJELLA SNC', 69, 46, 'ZONA INDUSTRIALE', '1')"),
        {Value(kTrasportatore)});
    const struct
    {
        const char *nome;
        int carta; // 0 AUT, 1 TRA-RAEE, 2 IMB
        const char *chiave;
        const char *tabella;
    } casi[] = {{"TE-VEIC", 0, "K160104", "ModVfu"},
                {"TE-RAEE", 1, "K200123", "ModRaee"},
                {"TE-IMB", 2, "K150101", "ModImb"}};
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.nome);
        if (caso.carta == 0) {
            ASSERT_NO_FATAL_FAILURE(schedaAUT());
        } else if (caso.carta == 1) {
            ASSERT_NO_FATAL_FAILURE(schedaTRA());
        } else {
            ASSERT_NO_FATAL_FAILURE(schedaIMB());
        }
        SchedaSezione *c = schedaAperta();
        ASSERT_TRUE(c);
        auto *m = dynamic_cast<TE_Sezione *>(apriModuloSezione(c, 3, QString::fromLatin1(caso.chiave)));
        ASSERT_TRUE(m);
        attiva();
        m->slt(TE_Sezione::CodFisc)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(fuocoSu(m->slt(TE_Sezione::CodFisc))) << fuoco().toStdString();
        m_app.boxes.clear();
        scrivi(kTrasportatore);
        premi(QStringLiteral("Return"));
        scrivi(QStringLiteral("300"));
        premi(QStringLiteral("alt+") + tastiera::letteraDi(m->pulsanteSalva()->Caption()));
        EXPECT_TRUE(QTest::qWaitFor([m]() { return m->idModulo > 0; }, 5000))
            << "not saved; the focus is on " << fuoco().toStdString() << "; "
            << m_app.boxes.notices().join(u'/').toStdString();
        EXPECT_EQ(
            letto(QStringLiteral("SELECT CodFisc || '|' || RagSoc || '|' || printf('%g', qtaMod) FROM %1 "
                                 "WHERE tipoMod = %2")
                      .arg(QString::fromLatin1(caso.tabella), sqlTipoMod(TipoModulo::TE)))
                .toStdString(),
            (kTrasportatore + QStringLiteral("|AUTOTRASPORTI MAJELLA SNC|300")).toStdString());
        m->pulsanteChiudi()->Click();
        flushEvents();
        c->unload(0);
        flushEvents();
    }
}

// Module DR-RAEE, a new module: "Estero" chosen with a click, then the tax code's letter, a foreign
// tax code and Return. The destination chosen stays "Estero" (the tax code starts no new module of
// another destination), and the country typed next goes into the country's list, not into the
// Italian municipality.
TEST_F(Valori, ADestinationChosenStaysChosenWhenTheTaxCodeIsTyped)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    ASSERT_NO_FATAL_FAILURE(schedaTRA());
    SchedaSezione *c = schedaAperta();
    ASSERT_TRUE(c);
    DR_Sezione *m = nuovoModuloDR(c, QStringLiteral("K200123"));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->idModulo, 0);
    attiva();
    QRadioButton *estero = m->opzione(ModuloRtDr::Estero);
    if (schermoReale()) {
        sulloSchermo(m, QStringLiteral("dr-raee-destinazione"));
        clicca(estero, QPoint(8, estero->height() / 2));
    } else {
        estero->click();
    }
    ASSERT_TRUE(QTest::qWaitFor([estero]() { return estero->isChecked(); }, 3000));
    slxText *codice = m->slt(0);
    slxLabel *etichetta = nullptr;
    for (slxLabel *l : m->findChildren<slxLabel *>())
        if (l->campo() == codice)
            etichetta = l;
    ASSERT_TRUE(etichetta);
    m_app.boxes.clear();
    premi(QStringLiteral("alt+") + tastiera::letteraDi(etichetta->Caption()));
    scrivi(QStringLiteral("DE1501"));
    premi(QStringLiteral("Return"));
    flushEvents();
    EXPECT_TRUE(QTest::qWaitFor([m]() { return !m->slt(0)->hasFocus(); }, 3000)) << fuoco().toStdString();
    EXPECT_TRUE(estero->isChecked()) << "the destination went back to Italia";
    EXPECT_FALSE(m->cmbCom()->isEnabled());
    EXPECT_TRUE(m->cmbNaz()->isEnabled());
    EXPECT_EQ(m->slt(0)->Text().toStdString(), "DE1501");
    m_app.boxes.answer(answer::No);
    m->unload(0);
    flushEvents();
    m_app.boxes.clear();
}

} // namespace
