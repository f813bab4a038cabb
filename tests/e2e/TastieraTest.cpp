// A clerk who works with the keyboard only: every card and module of a whole declaration, and the
// dialogs of the Utilità menu, walked round with Tab and back with Shift+Tab, page by page. Offscreen
// the keys are key events; on a real display (scripts/e2e-shots.sh) they come from the X server.
#include "Percorso.h"

#include "CardForm.h"
#include "Globals.h"
#include "mainForm.h"
#include "ModuloForm.h"
#include "ModuloSezione.h"
#include "SelettoreRifiuto.h"
#include "Tastiera.h"
#include "hNav.h"
#include "slxButton.h"
#include "tbButton.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QTest>

#include <functional>

using namespace percorso;

namespace {

class Tastiera : public Percorso
{
protected:
    // A card opened from the menu, its pages walked, then each of its modules opened and walked.
    void percorriScheda(const char *voce, const QString &titolo)
    {
        SCOPED_TRACE(titolo.toStdString());
        auto *scheda = dynamic_cast<CardForm *>(apriDalMenu(voce));
        ASSERT_TRUE(scheda);
        flushEvents();
        QList<PulsanteModulo> moduli;
        ogniPagina(scheda, titolo, [&](QTabBar *ts, int pagina, const QString &t) {
            tastiera::verificaCatena(scheda, t, true);
            pulsantiModulo(scheda, ts, pagina, moduli);
        });
        // the modules are walked on the card's first record (where the walk entered them) and on a
        // stored module: a new one stops Tab at its required tax code, as it must
        if (hNav *nav = scheda->findChild<hNav *>(); nav && nav->tbn(0)->Enabled()) {
            nav->tbn(0)->Click();
            flushEvents();
        }
        for (const PulsanteModulo &m : std::as_const(moduli)) {
            SCOPED_TRACE(m.pulsante->Caption().toStdString());
            ModuloForm *modulo = nullptr;
            if (!apriModuloSalvato(m, modulo)) // on the first code of its list that has a stored module
                continue;
            ASSERT_TRUE(modulo);
            fotoDi(modulo, QStringLiteral("tab-") + titolo + QStringLiteral("-") + modulo->windowTitle());
            if (modulo->idModulo > 0) {
                m_moduli << modulo->windowTitle();
                ogniPagina(modulo, modulo->windowTitle(), [&](QTabBar *, int, const QString &t) {
                    tastiera::verificaCatena(modulo, t, true);
                });
            }
            // closed with the access letter of its "Chiudi"
            QPointer<ModuloForm> aperto(modulo);
            EXPECT_TRUE(tastiera::fuocoSu(modulo))
                << titolo.toStdString() << ": the focus is on " << tastiera::fuoco().toStdString();
            const QChar c = tastiera::letteraDi(modulo->pulsanteChiudi()->Caption());
            if (!c.isNull())
                tastiera::premi(QStringLiteral("alt+") + c);
            EXPECT_TRUE(QTest::qWaitFor([aperto]() { return !aperto || !aperto->isLoaded(); }, 3000))
                << "Alt+" << QString(c).toStdString() << " did not close " << titolo.toStdString();
            if (aperto && aperto->isLoaded())
                aperto->pulsanteChiudi()->Click();
            flushEvents();
            ASSERT_TRUE(QTest::qWaitFor([scheda]() { return scheda->isEnabled(); }, 3000));
        }
        // the card closed with Ctrl+F4
        attiva();
        if (QWidget *primo = tastiera::primoControllo(scheda)) {
            primo->setFocus(Qt::TabFocusReason);
            tastiera::fuocoSu(primo);
        }
        QPointer<CardForm> aperta(scheda);
        tastiera::premi(QStringLiteral("ctrl+F4"));
        EXPECT_TRUE(QTest::qWaitFor([aperta]() { return !aperta || !aperta->isLoaded(); }, 3000))
            << "Ctrl+F4 did not close " << titolo.toStdString();
        if (aperta && aperta->isLoaded())
            aperta->unload(0);
        flushEvents();
    }

    QSet<QString> m_moduli; // the module windows walked
};

// Every window of the declaration: from its first control Tab reaches each control that takes
// input, page by page, and comes back; Shift+Tab retraces the walk; no display-only box is a stop.
TEST_F(Tastiera, EveryCardAndModuleIsWalkedRoundByTabAndBackByShiftTab)
{
    ASSERT_NO_FATAL_FAILURE(dichiarazioneIntera());
    const struct
    {
        const char *voce;
        const char *titolo;
    } schede[] = {{"sms0", "SA1"},  {"sms1", "SA-AUT"},    {"smMat", "MAT"},   {"smRIF", "RIF"},
                  {"smINT", "INT"}, {"smAUT", "AUT"},      {"smROT", "ROT"},   {"smFRA", "FRA"},
                  {"sms10", "IMB"}, {"smTRA", "TRA-RAEE"}, {"smCR", "CR-RAEE"}};
    for (const auto &s : schede)
        percorriScheda(s.voce, QString::fromLatin1(s.titolo));
    // every module window, on a module the walk stored
    for (const char *m : {"Modulo RT", "Modulo DR", "Modulo TE", "Modulo MG", "Modulo RE", "Modulo UO",
                          "Modulo UD", "Modulo RT-VEIC", "Modulo DR-VEIC", "Modulo TE-VEIC", "Modulo MG-VEIC",
                          "Modulo RT-IMB", "Modulo DR-IMB", "Modulo TE-IMB", "Modulo MG-IMB",
                          "Modulo RT-RAEE", "Modulo DR-RAEE", "Modulo TE-RAEE", "Modulo MG-RAEE"})
        EXPECT_TRUE(m_moduli.contains(QString::fromLatin1(m))) << m << " was not walked";
}

// The dialogs of the Utilità menu that show values they do not take (the linked path, the counts of
// the import, the declaration chosen for the export) stop only where they take input.
TEST_F(Tastiera, DialogsStopOnlyWhereTheyTakeInput)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    const struct
    {
        const char *voce;
        const char *nome;
    } dialoghi[] = {{"smu21", "Connetti"}, {"smI0", "Importa"}, {"sme2", "expForm"}};
    for (const auto &d : dialoghi) {
        const QString nome = QString::fromLatin1(d.nome);
        m_driver.on(nome, [nome](QWidget *w) {
            tastiera::verificaCatena(w, nome);
            dynamic_cast<FormBase *>(w)->unload(1);
        });
        frmMain->item(QString::fromLatin1(d.voce))->trigger();
        flushEvents();
        attiva();
    }
}

} // namespace
