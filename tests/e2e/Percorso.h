#pragma once

#include "AppHarness.h"
#include "FormBase.h"
#include "ModalDriver.h"
#include "ScriptedUi.h"
#include "Value.h"

#include <QMap>
#include <QString>
#include <QStringList>

struct xcb_connection_t;

#include <gtest/gtest.h>

#include <functional>

class CardForm;
class ModuloForm;
class DR_Sezione;
class SchedaSezione;
class QAction;
class QImage;
class QTabBar;
class QWidget;
class slxButton;
class slxGrid;

// A whole declaration entered the way a user enters it: the program started on a copy of the
// database the build delivers (every table, the full reference lists, no declaration), the user's
// firm registered at the first start, then card after card and module after module through the
// windows' own buttons, boxes and grids; the checks, the export, the import into another empty
// database and the prints follow. Each step is a helper of its own, named after its window, so that
// a window can be added to the walk without touching the others.
class Percorso : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // --- start-up and the declaration's header ---
    // Starts the program on a fresh copy of the delivered database named `nome`; the registration
    // dialog that the first start opens is filled in with the user's firm. `annoPrima`, when given, is
    // last year's database.
    void avvia(const QString &nome, const QString &annoPrima = QString());
    void schedaSA1();
    void schedaSA_AUT();
    void schedaMAT();
    // The summary of the cards and modules entered, opened from card SA1: its rows.
    QStringList riepilogo();

    // --- waste and intermediation ---
    void schedaRIF();
    void moduloRT();
    void moduloDR();
    void moduloTE();
    void moduloMG();
    void moduloRE();
    // A second card RIF with two modules MG: a landfill and a co-incineration plant.
    void secondaSchedaRIF();
    void schedaINT();
    void moduliUO_UD();

    // --- section cards and their modules ---
    // Card AUT: vehicles received (160104, before and after 1980) and delivered, a produced waste.
    void schedaAUT();
    void moduliAUT();
    // Cards ROT and FRA: a produced waste the unit recovered itself.
    void schedeROT_FRA();
    // Card TRA-RAEE of category 1: equipment received and delivered, a produced waste partly recovered
    // in the unit, the rest in stock.
    void schedaTRA();
    void moduliTRA();
    // Card CR-RAEE of category 4: equipment received from abroad, in stock.
    void schedaCR();
    void moduliCR();
    // Card IMB: packaging received in the CONAI circuit and delivered, a produced one partly recovered
    // in the unit, the rest in stock.
    void schedaIMB();
    void moduliIMB();
    // The module steps of a section card open below it: the code of key `chiave` ("K" + the code;
    // the packaging RT puts its circuit digit before the code) chosen in the module's list.
    // RT: a registry firm (`origine` 1), private persons (0) or a foreign firm (2).
    void moduloRTSezione(SchedaSezione *scheda, const QString &chiave, int origine, const QString &qta);
    // DR: the registry firm that receives it, with one recovery operation of the whole quantity.
    void moduloDRSezione(SchedaSezione *scheda, const QString &chiave, const QString &qta,
                         const QString &operazione);
    // TE: the registry's transporter.
    void moduloTESezione(SchedaSezione *scheda, const QString &chiave, const QString &qta);
    // MG: one recovery operation done in the unit.
    void moduloMGSezione(SchedaSezione *scheda, const QString &chiave, const QString &operazione,
                         const QString &qta);
    // The card of a section open in the workspace.
    static SchedaSezione *schedaAperta();
    // Opens the DR module of a section card on the code of key `chiave`: a new module, not saved.
    static DR_Sezione *nuovoModuloDR(SchedaSezione *scheda, const QString &chiave);
    // Opens the module of kind `tipo` (1 RT, 2 DR, 3 TE, 4 MG) of a section card on the code of key
    // `chiave`, as the user does: the card's button, then the code chosen in the module's list.
    static ModuloForm *apriModuloSezione(SchedaSezione *scheda, int tipo, const QString &chiave);

    // The program started on the delivered database and every card and module above entered.
    void dichiarazioneIntera();

    // --- after the entry ---
    // Runs the checks of the current declaration from the menu; answers the four counts of the
    // window (checked, correct, with warnings, with errors) and keeps the report's text.
    QList<qint32> verifica();
    // Exports the declaration through the export dialog; answers the file.
    QString esporta();
    // Prints the parts ticked in `selezione` (one character per box of the print dialog) and
    // answers the PDF written.
    QString stampa(const QString &selezione);
    // Imports `file` through the import dialog into the database now open.
    void importa(const QString &file);

    // Every row of a declaration's tables, by table: the columns without the row's own key and its
    // parent's key, each row under the text of its parent row; sorted.
    static QMap<QString, QStringList> righeDichiarazione(const QString &dbPath);

public:
    // Opens a window of the Schede menu and answers the form it showed.
    template <class T> T *menu(const char *voce) { return dynamic_cast<T *>(apriDalMenu(voce)); }
    FormBase *apriDalMenu(const char *voce);
    // The cards of the menu "Schede" (its submenus included), by their items.
    static QList<QAction *> vociSchede();
    // The newest window loaded (a module opened by its card).
    template <class T> static T *ultima() { return dynamic_cast<T *>(ultimaFinestra()); }
    static FormBase *ultimaFinestra();
    // The newest window of that name still open.
    template <class T> static T *aperta(const char *nome)
    {
        return dynamic_cast<T *>(FormBase::find(QString::fromLatin1(nome)));
    }
    // Clicks a card's button that opens a child window below it, and answers the child.
    template <class T> static T *apriFiglio(slxButton *pulsante)
    {
        return dynamic_cast<T *>(figlio(pulsante));
    }
    static FormBase *figlio(slxButton *pulsante);
    // Saves a card with its "Salva" (which must be enabled, and is disabled by the save); and closes it.
    static void salva(CardForm *scheda);
    static void salvaEChiudi(CardForm *scheda);
    // Makes the main window the active one again (after a modal dialog).
    static void attiva();
    // Types into a grid cell and confirms with Enter (a full waste code confirms itself).
    static void cella(slxGrid *g, int r, int c, const QString &text);
    // The column of a grid's quantities: its entry column when that holds numbers, else the first
    // editable one that does; 0 when it has none.
    static int colonnaQuantita(const slxGrid *g);
    // Of the grid rows `righe` (each holding a code in `colonna`), the first whose code another of them
    // goes on from with a digit (R1 into R13), and that digit; the first row and "" when none does.
    static QPair<int, QString> codiceCheProsegue(const slxGrid *g, int colonna, const QList<int> &righe);
    static int conta(const QString &sql);
    // The tab strip of a window that switches its pages (none for a window of one page).
    static QTabBar *schede(QWidget *finestra);
    // A "Modul…" button of a card with the page it stands on, as the walks gather them page by page.
    struct PulsanteModulo
    {
        QTabBar *ts;
        int pagina;
        slxButton *pulsante;
    };
    // Adds to `moduli` the visible, enabled "Modul…" buttons of `scheda` on the page now shown.
    static void pulsantiModulo(QWidget *scheda, QTabBar *ts, int pagina, QList<PulsanteModulo> &moduli);
    // Turns to the page of `m` and opens its module into `modulo` (false, nothing opened, when the
    // button is disabled there); a section module is moved to the first code of its list that has a
    // stored module.
    static bool apriModuloSalvato(const PulsanteModulo &m, ModuloForm *&modulo);
    // Runs `fai` on each page of the window, the page shown; the first page is shown again after.
    static void ogniPagina(QWidget *finestra, const QString &titolo,
                           const std::function<void(QTabBar *, int, const QString &)> &fai);
    // A card opened from the menu item `voce`, on its first card (where the walk entered its modules):
    // `fai` runs on each of its pages, then on each page of every module its buttons open on a stored
    // module, with the window and the page's title. Each module, then the card, is closed after, what
    // `fai` changed dropped. Answers the card's title (empty when the item opens no card).
    QString schedaEModuli(const char *voce, const std::function<void(CardForm *, const QString &)> &fai);
    // Saves the main window's picture, or a dialog's, when VEK_SHOTS names a folder.
    static void foto(const QString &nome);
    static void fotoDi(QWidget *w, const QString &nome);

    // --- on a real display (the xcb platform with a window manager) ---
    static bool schermoReale();
    // The longest wait for what the screen is to show after a real click or key (a menu open, a
    // dialog shown, a window active): the wait ends as soon as the screen shows it, and a machine
    // loaded to twice its cores has been seen to take several seconds for one.
    static constexpr int kAttesaSchermo = 20000;
    // What the X server shows of `w` at its place on the screen (not the widget's own rendering).
    static QImage schermata(QWidget *w);
    // The share of pixels (0..1) that differ between two pictures of one size; 1 for sizes that differ.
    static double scarto(const QImage &a, const QImage &b);
    // On a real display: waits until the screen shows `w` as `w` draws itself and fails when it does
    // not (a window left unpainted, or painted in the workspace's colour); keeps the screen's picture
    // as "schermo-<nome>" when VEK_SHOTS names a folder. Does nothing offscreen.
    static void sulloSchermo(QWidget *w, const QString &nome);
    // Real input through the X server (xdotool), as a user's mouse and keyboard give it; a window
    // manager that answers is waited for first (`gestoreFinestre`).
    static void xdotool(const QStringList &argomenti);
    // Before a key or a click on a display whose window manager runs under scripts/wm-watch.sh
    // (VEK_WM_STATO names its state): when the window manager has gone, or was started again since
    // the last key, waits (up to 20 s) for the one started again to answer, says so on standard
    // error, and makes the window the user works in active again (the modal dialog shown, else the
    // window that was active last), as it was: without a window manager no window becomes active
    // and the keys reach none. Answers false, with a failure, when none answers in time. Does
    // nothing without a watch.
    static bool gestoreFinestre();
    // On a real display: waits (up to 5 s) until every click the window manager held has reached the
    // program, and the keys the program kept for them have been handed to it again.
    static void inputArrivato();
    // The process id of the window manager that answers now (0: no watch, or none that answers).
    static qint64 pidGestoreFinestre();
    // Turns the X server's key repeat on or off. The walks' keys are taps, pressed and released at
    // once; on a busy machine xdotool may be held up between the two for most of a second, and the
    // server would repeat the key as if a finger held it down. Off from `avvia` on a real display;
    // on only where a test holds a key down on purpose.
    static void ripetizioneTasti(bool accesa);
    // The program's own connection to the X display (none offscreen).
    static xcb_connection_t *connessioneX();
    static void clicca(QWidget *w, const QPoint &punto);
    // Chooses tab `tab` of `schede` and types `qta` into the quantity of row `r` of grid `g` on it,
    // confirmed with Enter; on a real display by mouse and keyboard, the keys right after the clicks.
    static void operazione(QTabBar *schede, int tab, slxGrid *g, int r, const QString &qta);

protected:
    AppHarness m_app;
    ModalDriver m_driver;
    ScriptedFileDialogs m_files;
    QString m_db;             // the database the declaration is entered into
    QString m_report;         // the text of the checks' report
    QList<qint32> m_conteggi; // the counts of the checks run from the menu
    QStringList m_pdf;        // the prints the viewer was asked to open
    qint32 m_saID = 0;
    QString m_prodottoTra; // the code produced by the treatment of card TRA-RAEE
};

// The declaration's tax codes and names.
namespace percorso {
inline const QString kUtente = QStringLiteral("STUDIO VERDI & ASSOCIATI");
inline const QString kDitta = QStringLiteral("01234567897");
inline const QString kRagSoc = QStringLiteral("RICICLA ADRIATICA SRL");
// A well-formed VAT number from its first ten digits.
QString partitaIva(const char *base);
// The counterparts: who sends waste (RT, the origin of the brokered waste UO), who receives it (DR,
// UD), who carries it (TE).
inline const QString kFornitore = partitaIva("0211111111");
inline const QString kAcciaieria = partitaIva("0222222222");
inline const QString kTrasportatore = partitaIva("0233333333");
} // namespace percorso
