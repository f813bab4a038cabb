// Module TE: the list of transporters with its "[Nuovo]" row, one module per transporter, the lenient
// tax-code check, the registry lookup and registration, the save question on a row change,
// deleting, and the module selected again when the window is reopened.
#include "CardTestSupport.h"
#include "WasteHarness.h"

#include "CodFisc.h"
#include "FormBase.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "SecondaCopia.h"
#include "SezRif.h"
#include "TE_SP.h"
#include "WindowSwitching.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxText.h"

#include <QTreeWidget>

namespace {

// The fixture rows for card 2. In a fresh archive they get mrID 1 and 2, so the tests expect the
// keys K1 and K2. The doubled quotes are SQL escapes: the first name is stored as L'ACQUA D'ORO
// SRL.
const QStringList kModuliTE = {
    QStringLiteral("INSERT INTO ModRif (rifID, tipoMod, CodFisc, RagSoc) VALUES (2, %1, '01234567897', "
                   "'L''ACQUA D''ORO SRL')")
        .arg(sqlTipoMod(TipoModulo::TE)),
    QStringLiteral("INSERT INTO ModRif (rifID, tipoMod, CodFisc, RagSoc) VALUES (2, %1, 'RSSMRA80A01H501U', "
                   "'MARIO ROSSI')")
        .arg(sqlTipoMod(TipoModulo::TE)),
};

class TE_SPTest : public WasteTest
{
protected:
    // Opens module 3 on card 2, the card the fixture rows belong to. Passing an empty list gives a
    // card without transporters.
    TE_SP *apri(const QStringList &sql = kModuliTE)
    {
        // The last shown module is static, so it outlives the form and passes from one test to the
        // next. Without this reset a test could open on an earlier test's module instead of on K0.
        TE_SP::setUltimoModulo(0);
        return apriModulo<TE_SP>(2, 3, sql);
    }
    // Counts over every card, since the query filters by module type and not by rifID.
    static int moduli()
    {
        return conta(
            QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE tipoMod = %1").arg(sqlTipoMod(TipoModulo::TE)));
    }
    static int ditte() { return conta(QStringLiteral("SELECT COUNT(*) FROM Ditte")); }
    // Flattens each list row to number, code and name, which are columns 2, 0 and 1. The first
    // fixture row becomes "1|01234567897|L'ACQUA D'ORO SRL" and the new row ends in a single
    // blank.
    static QStringList righe(TE_SP *m)
    {
        QStringList r;
        for (int i = 0; i < m->lv()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *it = m->lv()->topLevelItem(i);
            r << it->text(2) + u'|' + it->text(0) + u'|' + it->text(1);
        }
        return r;
    }
    // The index is zero-based and follows the list order, so row 0 is K1 with the fixture data.
    // Changing the current item from code is what sets off the save question in the row-change
    // test.
    static void scegliRiga(TE_SP *m, int i) { m->lv()->setCurrentItem(m->lv()->topLevelItem(i)); }
};

TEST_F(TE_SPTest, AnEmptyCardShowsTheNewRowAlone)
{
    TE_SP *m = apri({});
    ASSERT_TRUE(m);
    EXPECT_EQ(moduloAperto, 3);
    EXPECT_EQ(righe(m), QStringList{QStringLiteral("*|[Nuovo]| ")});
    // Keys are "K" followed by the module's mrID, and 0 stands for the module not stored yet.
    EXPECT_EQ(m->chiaveCorrente(), QStringLiteral("K0"));
    EXPECT_TRUE(m->slt(0)->Enabled());
    EXPECT_TRUE(m->slb(0)->Enabled());
    for (slxButton *b : {m->pulsanteSalva(), m->pulsanteNuovo(), m->pulsanteElimina()})
        EXPECT_FALSE(b->Enabled());
    // "Nuovo modulo" on the new row does nothing
    m->nuovoDaCapo();
    EXPECT_EQ(m->chiaveCorrente(), QStringLiteral("K0"));
    apriFinestra(100);
}

TEST_F(TE_SPTest, AListedCodeSelectsItsTransporter)
{
    TE_SP *m = apri();
    ASSERT_TRUE(m);
    EXPECT_EQ(righe(m),
              (QStringList{QStringLiteral("1|01234567897|L'ACQUA D'ORO SRL"),
                           QStringLiteral("2|RSSMRA80A01H501U|MARIO ROSSI"), QStringLiteral("*|[Nuovo]| ")}));
    // Stored modules are not selected on opening: with no last module remembered the window starts
    // on the new row, which the code typed below depends on.
    ASSERT_EQ(m->chiaveCorrente(), QStringLiteral("K0"));
    shot(QStringLiteral("modulo-te"));
    // digita returns true when the field accepts the value and lets the focus go. Leaving the code
    // field is what looks for a row with the same code.
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("RSSMRA80A01H501U")));
    EXPECT_EQ(m_app.boxes.count(), 0);
    EXPECT_EQ(m->chiaveCorrente(), QStringLiteral("K2"));
    EXPECT_EQ(m->lv()->currentItem(), m->lv()->topLevelItem(1));
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("MARIO ROSSI"));
    // The code of a stored transporter is locked; only its name can still be edited.
    EXPECT_FALSE(m->slt(0)->Enabled());
    EXPECT_TRUE(m->pulsanteElimina()->Enabled());
    EXPECT_EQ(moduli(), 2);
    // a name typed on the new row before a listed code does not make a second module for it
    m->nuovoDaCapo();
    m->slt(1)->setValue(Value(QStringLiteral("ALTRO NOME")));
    // The new row is marked as changed on purpose, so that the jump to K1 is also tested with
    // something unsaved.
    m->setModificato();
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("01234567897")));
    // Moving to the listed transporter drops the half-filled new row without the save question,
    // unlike a row change made in the list.
    EXPECT_EQ(m_app.boxes.count(), 0);
    EXPECT_EQ(m->chiaveCorrente(), QStringLiteral("K1"));
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("L'ACQUA D'ORO SRL"));
    EXPECT_EQ(moduli(), 2);
    apriFinestra(100);
}

TEST_F(TE_SPTest, ANewCodeNotInTheRegistryIsAddedWithItsNameAtTheFirstSave)
{
    // Only the first fixture module is loaded, so the transporter added here must take position 2,
    // ahead of the new row.
    TE_SP *m = apri({kModuliTE[0]});
    ASSERT_TRUE(m);
    m->slt(1)->setValue(Value(QStringLiteral("SCRITTO PRIMA")));
    const QString base = QStringLiteral("0111111111");
    // Ten digits plus the computed check character give a well-formed eleven-character code. By
    // the standard rule 0123456789 takes 7, as in the fixture, and 0111111111 takes 6.
    const QString cf = base + codFiscCheckChar(base);
    EXPECT_TRUE(digita(m->slt(0), cf));
    EXPECT_TRUE(m->slt(1)->isEmpty()); // a name typed before goes
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    // This flag is what separates a firm already in the registry from one that the save still has
    // to add.
    EXPECT_FALSE(m->dittaInRubrica);
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("CAMION VELOCI SRL")));
    // Taken after the code lookup and before the save, so the difference counts only what saving
    // writes.
    const int prima = ditte();
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    // The module has a code and a name but no address, so the new registry row is stored with Via
    // left null.
    EXPECT_EQ(conta(QStringLiteral(
                        "SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1' AND RagSoc = 'CAMION VELOCI SRL' "
                        "AND Via IS NULL")
                        .arg(cf)),
              1);
    EXPECT_EQ(righe(m),
              (QStringList{QStringLiteral("1|01234567897|L'ACQUA D'ORO SRL"),
                           QStringLiteral("2|%1|CAMION VELOCI SRL").arg(cf), QStringLiteral("*|[Nuovo]| ")}));
    // The key follows the database id and not the position in the list; after a deletion the two
    // no longer agree.
    EXPECT_EQ(m->chiaveCorrente(), QStringLiteral("K%1").arg(m->idModulo));
    EXPECT_FALSE(m->slt(0)->Enabled());
    // a second save leaves the registry alone
    EXPECT_TRUE(digita(m->slt(1), QStringLiteral("CAMION LENTI SRL")));
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    // Still one more than before the first save: the changed name goes to the module's own row and
    // adds no second firm.
    EXPECT_EQ(ditte(), prima + 1);
    EXPECT_EQ(campo(QStringLiteral("ModRif"), QStringLiteral("mrID"), m->idModulo, QStringLiteral("RagSoc"))
                  .toString(),
              QStringLiteral("CAMION LENTI SRL"));
    EXPECT_EQ(m->lv()->topLevelItem(1)->text(1), QStringLiteral("CAMION LENTI SRL"));
    apriFinestra(100);
}

// Two copies of the program add the same new transporter to one card: the card holds one module per
// transporter, so the second save is refused in words that say the other window stored it, the typed
// values kept and nothing written; the registry holds the firm once.
TEST_F(TE_SPTest, ATransporterBothCopiesAddIsStoredOnce)
{
    // Computed before the branch because both processes run this same test body, and so they
    // arrive at the same code without passing it to each other.
    const QString base = QStringLiteral("0111111111");
    const QString cf = base + codFiscCheckChar(base);
    // True only in the second process, which was given an archive path. It plays the other window
    // and returns before the part that belongs to the first process.
    if (!SecondaCopia::archivio().isEmpty()) {
        // Must be set before the form opens, so that this copy works on the first copy's database.
        // No SQL is passed to apri because the rows are already there.
        m_archivio = SecondaCopia::archivio();
        TE_SP *b = apri({});
        ASSERT_TRUE(b);
        // The copy waits for commands, so the first process decides when it saves. The replies are
        // plain words that the first process compares, with a different one for a form that could
        // not be filled in and for a refused save.
        SecondaCopia::servi([&](const QString &comando) {
            if (comando != QLatin1String("salva"))
                return QStringLiteral("comando sconosciuto");
            if (!digita(b->slt(0), cf) || !digita(b->slt(1), QStringLiteral("CAMION B SRL")))
                return QStringLiteral("non compilato");
            return b->salvaModulo() == Salvataggio::Salvato ? QStringLiteral("salvato")
                                                            : QStringLiteral("rifiutato");
        });
        b->pulsanteSalva()->setEnabled(false);
        apriFinestra(100);
        return;
    }
    // This window is opened and filled in before the other copy starts, so its list cannot show
    // the transporter the copy is about to store.
    TE_SP *a = apri({kModuliTE[0]});
    ASSERT_TRUE(a);
    EXPECT_TRUE(digita(a->slt(0), cf));
    EXPECT_TRUE(digita(a->slt(1), QStringLiteral("CAMION A SRL")));
    SecondaCopia b(db->vekCnn.path());
    ASSERT_TRUE(b.pronta()) << b.uscita().toStdString();
    // The other copy's save is complete when the reply arrives, which makes the order fixed: B
    // stores first, A comes second.
    EXPECT_EQ(b.comando(QStringLiteral("salva")), QStringLiteral("salvato"));
    EXPECT_TRUE(b.termina()) << b.uscita().toStdString();
    // Drops earlier boxes so that the count of one below covers the refused save alone.
    m_app.boxes.clear();
    m_app.boxes.answer(answer::Ok);
    EXPECT_EQ(a->salvaModulo(), Salvataggio::Rifiutato);
    ASSERT_EQ(m_app.boxes.count(), 1);
    EXPECT_EQ(
        m_app.boxes.last().text,
        QStringLiteral("Attenzione, un'altra finestra del programma o un altro utente ha inserito lo "
                       "stesso trasportatore dopo che questo modulo è stato aperto.\rIl modulo non è stato "
                       "salvato e i valori digitati sono ancora sullo schermo.\rPer vedere il trasportatore "
                       "salvato dall'altra finestra chiudere il modulo senza salvare e riaprirlo."));
    // The single row is the one stored by the other copy, since the save here was refused.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE CodFisc = '%1'").arg(cf)), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Ditte WHERE CodFisc = '%1'").arg(cf)), 1);
    EXPECT_EQ(a->slt(1)->Text(), QStringLiteral("CAMION A SRL"));
    EXPECT_TRUE(a->pulsanteSalva()->Enabled());
    // The refused values still count as unsaved, so the button is turned off before leaving the
    // window.
    a->pulsanteSalva()->setEnabled(false);
    apriFinestra(100);
}

TEST_F(TE_SPTest, AWellFormedCodeNeedsNoCheckLetter)
{
    TE_SP *m = apri({});
    ASSERT_TRUE(m);
    // The fixture's code for the same person ends in U. Here the last letter is A, so the shape is
    // right and only the check letter differs, and that raises no question.
    EXPECT_TRUE(digita(m->slt(0), QStringLiteral("RSSMRA80A01H501A")));
    EXPECT_EQ(m_app.boxes.count(), 0);
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    chiudiFinestreAperte();
}

TEST_F(TE_SPTest, AMalformedCodeMayBeConfirmedAndIsNeverRegistered)
{
    TE_SP *m = apri({});
    ASSERT_TRUE(m);
    m->slt(1)->setValue(Value(QStringLiteral("VETTORE ESTERO")));
    // No keeps the code for correction and asks again at the next exit
    m_app.boxes.answer(answer::No);
    // A false result means the exit was refused and the code is still in the field.
    EXPECT_FALSE(digita(m->slt(0), QStringLiteral("ABC")));
    EXPECT_EQ(m_app.boxes.last().text,
              QStringLiteral("Attenzione, codice fiscale formalmente errato,\rconfermi codice digiato?"));
    m_app.boxes.answer(answer::Yes);
    // Leaves the field again without retyping, which proves that the earlier No was not remembered
    // as a decision.
    EXPECT_TRUE(esci(m->slt(0)));
    // The count runs over the whole test: one question for each of the two exits.
    EXPECT_EQ(m_app.boxes.count(), 2);
    // a code of unusual length keeps the name and is never registered
    EXPECT_EQ(m->slt(1)->Text(), QStringLiteral("VETTORE ESTERO"));
    const int prima = ditte();
    EXPECT_EQ(m->salvaModulo(), Salvataggio::Salvato);
    EXPECT_EQ(ditte(), prima);
    EXPECT_EQ(campo(QStringLiteral("ModRif"), QStringLiteral("mrID"), m->idModulo, QStringLiteral("CodFisc"))
                  .toString(),
              QStringLiteral("ABC"));
    apriFinestra(100);
}

TEST_F(TE_SPTest, ChangingRowWithUnsavedChangesAsks)
{
    TE_SP *m = apri();
    ASSERT_TRUE(m);
    scegliRiga(m, 0);
    ASSERT_EQ(m->chiaveCorrente(), QStringLiteral("K1"));
    // An empty name makes the module both changed and impossible to save, so one setup serves all
    // three answers.
    m->slt(1)->setValue(Value::null());
    m->setModificato();
    // Cancel: the row stays
    m_app.boxes.answer(answer::Cancel);
    scegliRiga(m, 1);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    EXPECT_EQ(m->chiaveCorrente(), QStringLiteral("K1"));
    // The list has to go back to the old row as well; otherwise the highlighted row and the module
    // on screen would disagree.
    EXPECT_EQ(m->lv()->currentItem(), m->lv()->topLevelItem(0));
    // Yes with a missing name: the name's message, the row stays
    m_app.boxes.answer(answer::Yes);
    m_app.boxes.answer(answer::Ok);
    scegliRiga(m, 1);
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Attenzione, campo nome o ragione sociale richiesto."));
    EXPECT_EQ(m->chiaveCorrente(), QStringLiteral("K1"));
    // No: the change is dropped
    m_app.boxes.answer(answer::No);
    scegliRiga(m, 1);
    EXPECT_EQ(m->chiaveCorrente(), QStringLiteral("K2"));
    // Read from the database and not from the form, to show that the emptied name was never
    // written.
    EXPECT_EQ(campo(QStringLiteral("ModRif"), QStringLiteral("mrID"), 1, QStringLiteral("RagSoc")).toString(),
              QStringLiteral("L'ACQUA D'ORO SRL"));
    apriFinestra(100);
}

TEST_F(TE_SPTest, DeletingRenumbersAndShowsTheNextRow)
{
    TE_SP *m = apri();
    ASSERT_TRUE(m);
    scegliRiga(m, 0);
    // A pending change is left on the module so that the single box counted below proves deletion
    // skips the save question.
    m->slt(1)->setValue(Value(QStringLiteral("MODIFICATO")));
    m->setModificato();
    m_app.boxes.answer(answer::Yes);
    m->pulsanteElimina()->Click();
    EXPECT_EQ(m_app.boxes.count(), 1); // no save question for the deleted module
    EXPECT_EQ(m_app.boxes.last().text, QStringLiteral("Elimino modulo selezionato\rsei sicuro?"));
    // The remaining transporter is now shown as number 1 but keeps its key K2: only the displayed
    // number is recomputed.
    EXPECT_EQ(righe(m),
              (QStringList{QStringLiteral("1|RSSMRA80A01H501U|MARIO ROSSI"), QStringLiteral("*|[Nuovo]| ")}));
    EXPECT_EQ(m->chiaveCorrente(), QStringLiteral("K2"));
    m_app.boxes.answer(answer::Yes);
    m->pulsanteElimina()->Click();
    EXPECT_EQ(moduli(), 0);
    EXPECT_EQ(m->chiaveCorrente(), QStringLiteral("K0"));
    EXPECT_TRUE(m->slt(0)->Enabled());
    apriFinestra(100);
}

TEST_F(TE_SPTest, ReopeningSelectsTheModuleShownLast)
{
    TE_SP *m = apri();
    ASSERT_TRUE(m);
    scegliRiga(m, 1);
    // The card sits below the module in the list of loaded forms. It is fetched before the module
    // closes because it is needed to open the module again.
    auto *card = dynamic_cast<SezRif *>(FormBase::loadedForms().at(1));
    ASSERT_TRUE(card);
    EXPECT_TRUE(m->unload(unloadmode::FormControlMenu));
    flushEvents();
    EXPECT_EQ(moduloAperto, 0);
    // Reopened through the card and not through apri, which would reset the remembered module and
    // defeat the test.
    card->apriModulo(3);
    flushEvents();
    // The new form is looked up again as the last one loaded; the old pointer must not be used
    // after the unload.
    auto *di_nuovo = dynamic_cast<TE_SP *>(FormBase::loadedForms().last());
    ASSERT_TRUE(di_nuovo);
    EXPECT_EQ(di_nuovo->chiaveCorrente(), QStringLiteral("K2"));
    EXPECT_EQ(di_nuovo->slt(1)->Text(), QStringLiteral("MARIO ROSSI"));
    apriFinestra(100);
}

} // namespace
