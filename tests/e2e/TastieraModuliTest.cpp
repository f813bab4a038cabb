// The keys of a module opened from its card, as a clerk who knows the program uses them: the labels
// of the tax code, of the quantity and of the list of codes give their fields an access letter, so
// that the quantity of a firm the registry knows is one key away from its tax code; the origins
// "Privati" and "Estero" are chosen with the arrows, back from the empty tax code of a new module.
// Offscreen the keys are key events; on a real display (scripts/e2e-shots.sh) they come from the X
// server at a person's pace.
#include "Percorso.h"

#include "CardTestSupport.h"
#include "DR_Sezione.h"
#include "FormBase.h"
#include "Globals.h"
#include "MG_Sezione.h"
#include "ModuloRT.h"
#include "ModuloRtDr.h"
#include "Recordset.h"
#include "SchedaVfu.h"
#include "SelettoreRifiuto.h"
#include "TE_Sezione.h"
#include "TipiModulo.h"
#include "Tastiera.h"
#include "dbClass.h"
#include "slxGrid.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxLabel.h"
#include "slxText.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

using namespace percorso;
using tastiera::fuoco;
using tastiera::fuocoSu;
using tastiera::premi;
using tastiera::scrivi;

namespace {

class TastiModuli : public Percorso
{
protected:
    // The declaration, its card AUT stored and open, and the counterparts in the firm registry.
    void cartaAUT()
    {
        ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
        ASSERT_NO_FATAL_FAILURE(schedaSA1());
        ASSERT_NO_FATAL_FAILURE(schedaAUT());
        const struct
        {
            QString codice;
            const char *nome;
        } ditte[] = {{kFornitore, "METALLI TEATINI SRL"},
                     {kAcciaieria, "ACCIAIERIE DEL SANGRO SPA"},
                     {kTrasportatore, "AUTOTRASPORTI MAJELLA SNC"}};
        for (const auto &d : ditte)
            db->vekCnn.execute(
                QStringLiteral("INSERT INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via, Civico) "
                               "VALUES (?, ?, 69, 46, 'ZONA INDUSTRIALE', '1')"),
                {Value(d.codice), Value(QString::fromLatin1(d.nome))});
        m_carta = dynamic_cast<SchedaVfu *>(schedaAperta());
        ASSERT_TRUE(m_carta);
    }

    // Opens the card's module of kind `tipo` with its button's access letter, the button's page shown
    // first.
    template <class T> T *apri(TipoModulo tipo)
    {
        slxButton *b = m_carta->slb(2 + valoreTipoMod(tipo));
        for (int p = 0; p < m_carta->ts()->count(); ++p)
            if (m_carta->sllPan(p)->isAncestorOf(b))
                m_carta->ts()->setCurrentIndex(p);
        attiva();
        flushEvents();
        const qsizetype prima = FormBase::loadedForms().size();
        lettera(b->Caption());
        EXPECT_TRUE(QTest::qWaitFor([prima]() { return FormBase::loadedForms().size() > prima; }, 5000));
        flushEvents();
        return dynamic_cast<T *>(FormBase::loadedForms().last());
    }

    // Presses the access letter of a caption.
    static void lettera(const QString &caption)
    {
        const QChar l = tastiera::letteraDi(caption);
        ASSERT_FALSE(l.isNull()) << caption.toStdString() << " has no access letter";
        premi(QStringLiteral("alt+") + l);
    }

    // The label of window `f` that names `campo`.
    static slxLabel *nome(QWidget *f, QWidget *campo)
    {
        for (slxLabel *l : f->findChildren<slxLabel *>())
            if (l->campo() == campo)
                return l;
        return nullptr;
    }

    // The access letter of the label that names `campo`, pressed; the field has the focus after it.
    static void vaiA(QWidget *f, QWidget *campo)
    {
        slxLabel *l = nome(f, campo);
        ASSERT_TRUE(l) << tastiera::nome(campo).toStdString() << " is named by no label";
        ASSERT_NO_FATAL_FAILURE(lettera(l->Caption()));
        ASSERT_TRUE(fuocoSu(campo)) << l->Caption().toStdString() << ": the focus is on "
                                    << fuoco().toStdString();
    }

    // The rows of a query of one text column, joined by blanks.
    static QString letto(const QString &sql)
    {
        Recordset rs;
        rs.open(sql, db->vekCnn);
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << rs.field(0).toString();
        return out.join(u' ');
    }

    // The operation of the row of code `codice`: typed there and ended by Return, its quantity after
    // it; the current cell is then that row's quantity.
    static void operazione(slxGrid *g, int riga, const QString &codice, const QString &qta)
    {
        ASSERT_TRUE(fuocoSu(g)) << "the focus is on " << fuoco().toStdString();
        scrivi(codice);
        ASSERT_TRUE(QTest::qWaitFor([g, riga]() { return g->Row() == riga; }, 3000))
            << codice.toStdString() << " did not find its row";
        premi(QStringLiteral("Return"));
        scrivi(qta);
    }

    // The operations stored for the modules of card AUT, "code:quantity".
    static QString operazioniSalvate()
    {
        return letto(
            QStringLiteral("SELECT Codice || ':' || printf('%g', qta) FROM RecModVfu ORDER BY Codice"));
    }

    SchedaVfu *m_carta = nullptr;
};

struct ModuloDellaCarta
{
    const char *nome;
    TipoModulo tipo;
    QString ditta;
    const char *ragioneSociale;
};

void PrintTo(const ModuloDellaCarta &m, std::ostream *os)
{
    *os << m.nome;
}

class CampiNominati : public TastiModuli, public ::testing::WithParamInterface<ModuloDellaCarta>
{};

// A module of card AUT opened by its button's letter opens on the tax code; a firm of the registry
// typed there and Alt+the quantity's letter: the firm's name is filled in, the focus is on the
// quantity, and the quantity typed is saved with the letter of "Salva modulo" - four keys that are
// not values. Before it, the letter of "Codice rifiuto" goes to the list of codes, where another code
// would be chosen, and the tax code's letter back to the tax code.
TEST_P(CampiNominati, TheTaxCodeTheQuantityAndTheListOfCodesAreOneLetterAway)
{
    const ModuloDellaCarta caso = GetParam();
    ASSERT_NO_FATAL_FAILURE(cartaAUT());
    ModuloForm *m = apri<ModuloForm>(caso.tipo);
    ASSERT_TRUE(m);
    slxText *codice = nullptr, *quantita = nullptr, *ragSoc = nullptr;
    if (auto *rd = dynamic_cast<ModuloRtDr *>(m)) {
        codice = rd->slt(0);
        ragSoc = rd->slt(1);
        quantita = rd->slt(ModuloRtDr::Quantita);
    } else if (auto *te = dynamic_cast<TE_Sezione *>(m)) {
        codice = te->slt(TE_Sezione::CodFisc);
        ragSoc = te->slt(TE_Sezione::RagSoc);
        quantita = te->slt(TE_Sezione::Quantita);
    }
    ASSERT_TRUE(codice && quantita && ragSoc) << caso.nome;
    ASSERT_TRUE(fuocoSu(codice)) << caso.nome << " opens on " << fuoco().toStdString();
    // to the list of codes, where another code would be chosen, and back to the tax code
    auto *sezione = dynamic_cast<ModuloSezione *>(m);
    ASSERT_TRUE(sezione);
    ASSERT_NO_FATAL_FAILURE(vaiA(m, sezione->selettore()->cmbRif()));
    ASSERT_NO_FATAL_FAILURE(vaiA(m, codice));
    m_app.boxes.clear();
    scrivi(caso.ditta);
    ASSERT_NO_FATAL_FAILURE(vaiA(m, quantita));
    EXPECT_EQ(ragSoc->Text().toStdString(), caso.ragioneSociale);
    scrivi(QStringLiteral("1.250,5"));
    sulloSchermo(m, QStringLiteral("lettere-") + QString::fromLatin1(caso.nome));
    ASSERT_NO_FATAL_FAILURE(lettera(m->pulsanteSalva()->Caption()));
    EXPECT_TRUE(QTest::qWaitFor([m]() { return !m->pulsanteSalva()->Enabled(); }, 3000))
        << "not saved; " << m_app.boxes.notices().join(u'/').toStdString();
    EXPECT_TRUE(m_app.boxes.notices().isEmpty()) << m_app.boxes.notices().join(u'/').toStdString();
    EXPECT_EQ(letto(QStringLiteral(
                        "SELECT CodFisc || '|' || RagSoc || '|' || qtaMod FROM ModVfu WHERE tipoMod = %1")
                        .arg(sqlTipoMod(caso.tipo)))
                  .toStdString(),
              (caso.ditta + u'|' + QString::fromLatin1(caso.ragioneSociale) + QStringLiteral("|1250.5"))
                  .toStdString());
    m->pulsanteChiudi()->Click();
    flushEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Moduli, CampiNominati,
    ::testing::Values(ModuloDellaCarta{"rt", TipoModulo::RT, kFornitore, "METALLI TEATINI SRL"},
                      ModuloDellaCarta{"dr", TipoModulo::DR, kAcciaieria, "ACCIAIERIE DEL SANGRO SPA"},
                      ModuloDellaCarta{"te", TipoModulo::TE, kTrasportatore, "AUTOTRASPORTI MAJELLA SNC"}),
    [](const auto &p) { return std::string(p.param.nome); });

// Module RT-VEIC, a new module on its empty tax code, "Italia" chosen: Tab is refused there (the code
// is required), Shift+Tab goes back to the origin chosen without a word and Left chooses "Privati": the
// tax code is off, its letter says so, and the quantity alone is saved as the private persons'
// module. "Nuovo modulo", Shift+Tab and Right choose "Estero": a foreign firm with its country.
TEST_F(TastiModuli, PrivatiAndEsteroAreChosenByTheArrowsFromTheEmptyTaxCode)
{
    ASSERT_NO_FATAL_FAILURE(cartaAUT());
    auto *m = apri<ModuloRT>(TipoModulo::RT);
    ASSERT_TRUE(m);
    slxText *codice = m->slt(0);
    ASSERT_TRUE(fuocoSu(codice)) << "RT opens on " << fuoco().toStdString();
    ASSERT_TRUE(m->opzione(ModuloRtDr::Italia)->isChecked());
    // forward: past the buttons that fill it, the required tax code is said, and the focus is back
    m_app.boxes.clear();
    for (int i = 0; i < 4 && m_app.boxes.boxes().isEmpty(); ++i) {
        m_app.boxes.answer(answer::Ok);
        premi(QStringLiteral("Tab"));
        if (!QTest::qWaitFor([this]() { return !m_app.boxes.boxes().isEmpty(); }, 500))
            continue; // not yet: a button that fills the field was reached
    }
    ASSERT_EQ(m_app.boxes.boxes().size(), 1);
    EXPECT_EQ(m_app.boxes.boxes().last().text.toStdString(), "Attenzione, Codice fiscale richiesto.");
    EXPECT_TRUE(fuocoSu(codice)) << fuoco().toStdString();
    // back: the origins, nothing said
    m_app.boxes.clear();
    premi(QStringLiteral("shift+Tab"));
    ASSERT_TRUE(fuocoSu(m->opzione(ModuloRtDr::Italia))) << fuoco().toStdString();
    EXPECT_TRUE(m_app.boxes.boxes().isEmpty()) << m_app.boxes.boxes().last().text.toStdString();
    // the options stand in a row: Left and Right move among them
    premi(QStringLiteral("Left"));
    ASSERT_TRUE(QTest::qWaitFor([m]() { return m->opzione(ModuloRtDr::Privati)->isChecked(); }, 3000));
    EXPECT_FALSE(codice->isEnabled());
    EXPECT_TRUE(m_app.boxes.boxes().isEmpty()) << m_app.boxes.boxes().last().text.toStdString();
    // the tax code's letter: not available now, said with its name
    slxLabel *nomeCodice = nome(m, codice);
    ASSERT_TRUE(nomeCodice);
    m_app.boxes.answer(answer::Ok);
    ASSERT_NO_FATAL_FAILURE(lettera(nomeCodice->Caption()));
    EXPECT_TRUE(QTest::qWaitFor([this]() { return !m_app.boxes.notices().isEmpty(); }, 3000));
    EXPECT_TRUE(m_app.boxes.notices().join(u'/').contains(QStringLiteral("\"Codice fiscale\"")))
        << m_app.boxes.notices().join(u'/').toStdString();
    EXPECT_TRUE(fuocoSu(m->opzione(ModuloRtDr::Privati))) << fuoco().toStdString();
    m_app.boxes.clear();
    ASSERT_NO_FATAL_FAILURE(vaiA(m, m->slt(ModuloRtDr::Quantita)));
    scrivi(QStringLiteral("1.000,25"));
    ASSERT_NO_FATAL_FAILURE(lettera(m->pulsanteSalva()->Caption()));
    ASSERT_TRUE(QTest::qWaitFor([m]() { return m->idModulo > 0; }, 3000))
        << "not saved; " << m_app.boxes.notices().join(u'/').toStdString();
    EXPECT_EQ(
        letto(QStringLiteral("SELECT Privati || '|' || ifnull(CodFisc, 'Null') || '|' || qtaMod FROM ModVfu "
                             "WHERE tipoMod = %1")
                  .arg(sqlTipoMod(TipoModulo::RT)))
            .toStdString(),
        "-1|Null|1000.25");

    // a new module, from abroad
    ASSERT_NO_FATAL_FAILURE(lettera(m->pulsanteNuovo()->Caption()));
    ASSERT_TRUE(fuocoSu(codice)) << "the new module is on " << fuoco().toStdString();
    premi(QStringLiteral("shift+Tab"));
    ASSERT_TRUE(fuocoSu(m->opzione(ModuloRtDr::Italia))) << fuoco().toStdString();
    premi(QStringLiteral("Right"));
    ASSERT_TRUE(QTest::qWaitFor([m]() { return m->opzione(ModuloRtDr::Estero)->isChecked(); }, 3000));
    EXPECT_TRUE(m_app.boxes.boxes().isEmpty()) << m_app.boxes.boxes().last().text.toStdString();
    ASSERT_NO_FATAL_FAILURE(vaiA(m, codice));
    scrivi(QStringLiteral("DE811569869"));
    premi(QStringLiteral("Tab"));
    for (int i = 0; i < 4 && !fuocoSu(m->slt(1), 500); ++i)
        premi(QStringLiteral("Tab"));
    ASSERT_TRUE(fuocoSu(m->slt(1))) << fuoco().toStdString();
    scrivi(QStringLiteral("elektro recycling gmbh"));
    for (int i = 0; i < 6 && !fuocoSu(m->cmbNaz(), 500); ++i)
        premi(QStringLiteral("Tab"));
    ASSERT_TRUE(fuocoSu(m->cmbNaz())) << fuoco().toStdString();
    scrivi(QStringLiteral("germania"));
    premi(QStringLiteral("Return"));
    ASSERT_NO_FATAL_FAILURE(vaiA(m, m->slt(ModuloRtDr::Quantita)));
    scrivi(QStringLiteral("40,5"));
    sulloSchermo(m, QStringLiteral("lettere-rt-estero"));
    ASSERT_NO_FATAL_FAILURE(lettera(m->pulsanteSalva()->Caption()));
    EXPECT_TRUE(QTest::qWaitFor([m]() { return !m->pulsanteSalva()->Enabled(); }, 3000))
        << "not saved; " << m_app.boxes.notices().join(u'/').toStdString();
    EXPECT_TRUE(m_app.boxes.notices().isEmpty()) << m_app.boxes.notices().join(u'/').toStdString();
    EXPECT_EQ(
        letto(QStringLiteral("SELECT Privati || '|' || CodFisc || '|' || RagSoc || '|' || nazDesc || '|' || "
                             "comIstat || '|' || qtaMod FROM ModVfu JOIN Nazioni USING (nazID) "
                             "WHERE tipoMod = %1 AND Privati = 0")
                  .arg(sqlTipoMod(TipoModulo::RT)))
            .toStdString(),
        "0|DE811569869|ELEKTRO RECYCLING GMBH|GERMANIA|0|40.5");
    m->pulsanteChiudi()->Click();
    flushEvents();
}

// Module DR-VEIC: the quantity of the firm, then Return goes on to the operations, the first cell of
// the recovery grid framed; the operation's code and Return find its row, its quantity is typed into the cell
// and the letter of "Salva modulo" saves the module with it - the cell's value lit "Salva modulo" as it was
// typed, as a box's value does.
TEST_F(TastiModuli, ReturnAfterTheQuantityGoesOnToTheOperationsAndTheirCellIsSavedByItsLetter)
{
    ASSERT_NO_FATAL_FAILURE(cartaAUT());
    auto *m = apri<DR_Sezione>(TipoModulo::DR);
    ASSERT_TRUE(m);
    ASSERT_TRUE(fuocoSu(m->slt(0))) << "DR opens on " << fuoco().toStdString();
    scrivi(kAcciaieria);
    ASSERT_NO_FATAL_FAILURE(vaiA(m, m->slt(ModuloRtDr::Quantita)));
    scrivi(QStringLiteral("1000"));
    m_app.boxes.clear();
    premi(QStringLiteral("Return"));
    slxGrid *g = m->slg(0);
    ASSERT_TRUE(fuocoSu(g)) << "Return after the quantity went to " << fuoco().toStdString() << "; "
                            << m_app.boxes.notices().join(u'/').toStdString();
    EXPECT_EQ(m->ts()->currentIndex(), 1);
    EXPECT_EQ(g->Row(), 1) << "the first row is not the current one";
    ASSERT_NO_FATAL_FAILURE(operazione(g, m->rigaOperazione(1, QStringLiteral("R4")), QStringLiteral("R4"),
                                       QStringLiteral("1000")));
    sulloSchermo(m, QStringLiteral("lettere-dr-operazione"));
    ASSERT_TRUE(QTest::qWaitFor([m]() { return m->pulsanteSalva()->Enabled(); }, 3000))
        << "the value typed into the cell did not light \"Salva modulo\"";
    ASSERT_NO_FATAL_FAILURE(lettera(m->pulsanteSalva()->Caption()));
    EXPECT_TRUE(QTest::qWaitFor([m]() { return !m->pulsanteSalva()->Enabled(); }, 3000))
        << "not saved; " << m_app.boxes.notices().join(u'/').toStdString();
    EXPECT_EQ(operazioniSalvate().toStdString(), "R4:1000");
    EXPECT_EQ(
        letto(QStringLiteral("SELECT CodFisc || '|' || printf('%g', qtaMod) FROM ModVfu WHERE tipoMod = %1")
                  .arg(sqlTipoMod(TipoModulo::DR)))
            .toStdString(),
        (kAcciaieria + QStringLiteral("|1000")).toStdString());
    m->pulsanteChiudi()->Click();
    flushEvents();
}

// Module MG-VEIC opens on the card's first code; the letter of "Codice rifiuto", the other code typed
// (its first digits choose the first code that begins with them; a digit no code goes on with is
// said) and Return: the operations grid of that code, its first cell framed. The operation typed
// there is saved by the letter of "Salva modulo".
TEST_F(TastiModuli, ReturnInTheListOfCodesGoesOnToTheOperationsOfTheCodeChosen)
{
    ASSERT_NO_FATAL_FAILURE(cartaAUT());
    auto *m = apri<MG_Sezione>(TipoModulo::MG);
    ASSERT_TRUE(m);
    QComboBox *codici = m->selettore()->cmbRif();
    ASSERT_NO_FATAL_FAILURE(vaiA(m, codici));
    ASSERT_EQ(codici->currentText().toStdString(), "160104");
    m_app.boxes.clear();
    scrivi(QStringLiteral("16010"));
    EXPECT_EQ(codici->currentText().toStdString(), "160104");
    scrivi(QStringLiteral("9"));
    EXPECT_TRUE(QTest::qWaitFor([this]() { return !m_app.boxes.notices().isEmpty(); }, 3000));
    EXPECT_TRUE(m_app.boxes.notices().join(u'/').contains(QStringLiteral("\"160109\"")))
        << m_app.boxes.notices().join(u'/').toStdString();
    scrivi(QStringLiteral("7"));
    ASSERT_TRUE(
        QTest::qWaitFor([codici]() { return codici->currentText() == QStringLiteral("160107"); }, 3000));
    premi(QStringLiteral("Return"));
    slxGrid *g = m->slg(0);
    ASSERT_TRUE(fuocoSu(g)) << "Return in the list went to " << fuoco().toStdString();
    EXPECT_EQ(g->Row(), 1) << "the first row is not the current one";
    ASSERT_NO_FATAL_FAILURE(operazione(g, m->rigaOperazione(1, QStringLiteral("R9")), QStringLiteral("R9"),
                                       QStringLiteral("50")));
    ASSERT_TRUE(QTest::qWaitFor([m]() { return m->pulsanteSalva()->Enabled(); }, 3000))
        << "the value typed into the cell did not light \"Salva modulo\"";
    ASSERT_NO_FATAL_FAILURE(lettera(m->pulsanteSalva()->Caption()));
    EXPECT_TRUE(QTest::qWaitFor([m]() { return !m->pulsanteSalva()->Enabled(); }, 3000))
        << "not saved; " << m_app.boxes.notices().join(u'/').toStdString();
    EXPECT_EQ(operazioniSalvate().toStdString(), "R9:50");
    EXPECT_EQ(
        letto(QStringLiteral("SELECT rifCod FROM ModVfu WHERE tipoMod = %1").arg(sqlTipoMod(TipoModulo::MG)))
            .toStdString(),
        "160107");
    m->pulsanteChiudi()->Click();
    flushEvents();
}

} // namespace
