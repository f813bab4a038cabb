#pragma once

#include "Salvataggio.h"
#include "SystemColors.h"
#include "TipoCampo.h"
#include "VekForm.h"

#include "TestoConflitto.h"
#include "Value.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class AppError;
class Connection;
struct Scontro;
class QCheckBox;
class QTabBar;
class QTimer;
class QTreeWidget;
class Recordset;
class comboKgt;
class fndBar;
class hNav;
class slxButton;
class slxGrid;
class slxLabel;
class slxText;

// Design data of one typed text box: position and size in twips, type and limits, the column it is
// bound to and its required rule. Forms keep a table of these and create their boxes from it.
struct CampoTesto
{
    static constexpr TipoCampo Testo = TipoCampo::Testo;
    static constexpr TipoCampo Data = TipoCampo::Data;
    static constexpr TipoCampo Intero = TipoCampo::Intero;
    static constexpr TipoCampo Decimale = TipoCampo::Decimale;

    int left, top, width, height; // twips
    const char *field;            // bound column; nullptr for a box the form fills itself
    TipoCampo tipo;
    qint32 characters; // text: the accepted characters; numbers: the integer digits
    qint32 length;     // text: the maximum length; numbers: the decimal digits
    bool thouSep;      // numbers: grouping points
    qint32 alignment;  // 0 left, 1 right, 2 centred
    qint32 required;   // 0, 1 (warn once) or 2 (always)
    const char *msgRequired;
};

// The base of every card and module window: what each of them does the same way.
//  - The window protocol: the window id recorded at load, its icon, centring in the workspace; the
//    closing question "Attenzione, scheda modificata, vuoi salvarla?" (Yes saves, a refused save
//    keeps the card open); on unload the splash window comes back.
//  - The changed state: it is the Enabled state of the card's "Salva" button. `setModificato`
//    enables it unless the card is filling its own controls (`Caricamento` guard); `askSave` asks
//    before the shown data are left.
//  - Binding: text boxes (by their `Field`), check boxes and unit pickers bound to a column of the
//    card's row load and save through `caricaCampi` / `scriviCampi`.
//  - Writing: `scrivi` runs the field assignments and updates of a save as one transaction; a
//    database error (a row deleted meanwhile, a full disk) is shown, rolled back and answered as a
//    refused save, so the card and its recordset keep their last good state.
//  - The declaration row: `apriDichiarazione` opens the current declaration's row for the cards
//    that edit columns of it, and reports a row that is gone (the card then closes).
//  - Design in twips, the navigator and find-bar wiring, Enter as Tab on check boxes, tab strips
//    switched from the keyboard.
//  - The window opens, and a save made with "Salva" leaves the focus, on the card's first field
//    (`primoCampo`), a visible one that changes nothing by itself; a page switch on the page's
//    first field. A value typed into a box of plain check lights "Salva" at once.
//  - The keyboard: each command button shows an access letter of its caption (Alt+letter presses
//    it), no two of the window the same and none that the menu bar takes, and a frame while it has
//    the focus; so does each page of a tab strip (Alt+letter shows it); Ctrl+F4 closes the window as
//    its close box does.
// A derived card implements `apri` (its load), `salvaScheda` and, when it has a navigator,
// `caricaScheda`; its record logic stays in public methods that tests call directly.
class QShortcut;
class slxLabel;

class CardForm : public VekForm
{
    Q_OBJECT

public:
    ~CardForm() override;

    // The field the card opens on: `primoCampo`.
    QWidget *firstField() override { return primoCampo(); }
    // The card's first field: the first Tab stop that takes a value (not a tab strip, a command
    // button, a list, the navigator or an option already chosen). A card or module whose first value
    // is elsewhere (a module whose code is chosen already opens on its counterpart) says so.
    virtual QWidget *primoCampo();
    // The field a save made with "Salva" leaves the focus on: `primoCampo`. A card whose first field
    // switches what the card shows (a picker of the record) names another one, where the keys the
    // user goes on typing change only that field's own value.
    virtual QWidget *campoDopoSalvataggio() { return primoCampo(); }
    // Whether `w`, a Tab stop of the card, takes a value (as `primoCampo` counts them).
    bool prendeValore(QWidget *w) const;
    // The first Tab stop from `da` on (`da` itself when `compreso`) that takes a value.
    QWidget *primoCampoDa(QWidget *da, bool compreso) const;

    // Saves the shown data; `Rifiutato` when nothing was written.
    virtual Salvataggio salvaScheda() = 0;
    // The shown data differ from the stored ones ("Salva" enabled).
    bool modificato() const;
    void setModificato();
    bool inCaricamento() const { return m_caricamento > 0; }
    qint32 idFinestra() const { return m_idFinestra; }
    slxButton *pulsanteSalva() const { return m_salva; }

    static const QString &domandaChiusura(); // "Attenzione, scheda modificata, vuoi salvarla?"

    // Runs `write` (assignments, updates, deletions) as one transaction on `cnn`. On a database
    // error: rollback, pending edits of `rs` cancelled, the error shown; answers false. A clash with
    // another copy's change (`ConflittoSalvataggio`) is said in words: what the other copy did, which
    // fields (by their labels) and grid rows, that the typed values stay, what to do. A card the
    // declaration may hold once, found stored by another copy (`RigaGiaPresente`), is not shown but
    // answered by `giaPresente` for the card's own question. Either way the bound fields that this
    // window left alone show, afterwards, what is stored now.
    bool scrivi(Connection &cnn, Recordset &rs, const std::function<void()> &write);
    // `scrivi` on this year's database of the field assignments `assegna` and the update of `rs`.
    bool aggiornaRiga(Recordset &rs, const std::function<void()> &assegna);
    // The deletion of a card that is a part of another table's row (`azzera` clears its columns):
    // `aggiornaRiga` of `azzera`, refused as a clash, nothing written, when another copy stored a value
    // in any of `colonne` since this window read them, which the clearing would leave in place.
    bool azzeraColonne(Recordset &rs, const QStringList &colonne, const std::function<void()> &azzera);
    // The save of a card that is a part of another table's row, held in `colonne` (SA-AUT, MAT):
    // `aggiornaRiga` of `assegna`, refused as the card deleted by another copy, nothing written, when
    // the card held a value as this window read it and holds none now (another copy's deletion
    // cleared its columns). The refusal stands until the card is opened again.
    bool aggiornaParteDellaRiga(Recordset &rs, const QStringList &colonne,
                                const std::function<void()> &assegna);
    // Whether a refused write met the card deleted by another copy (its own row or its part of one).
    static bool schedaEliminata(const AppError &errore);
    // Runs `azione` after every `scrivi` of the window, once its transaction has ended (written or
    // refused), as the window's own step: a part of the window with rows of its own (operation grids)
    // shows there what another copy changed meanwhile.
    void dopoOgniScrittura(std::function<void()> azione);
    // The key of the row that the last refused `scrivi` found already stored, 0 when none.
    qint64 giaPresente() const { return m_giaPresente; }
    // The same for the header's other windows (the registry of firms), with the names `nomi` gives (the
    // table is the row set's).
    static bool scriviRiga(Connection &cnn, Recordset &rs, const std::function<void()> &write,
                           NomiConflitto nomi = {});
    static bool aggiornaRigaDi(Recordset &rs, const std::function<void()> &assegna,
                               const NomiConflitto &nomi = {});
    // Shows the error of a refused save; a clash in words, with the names `nomi` knows.
    static void mostraErroreSalvataggio(const AppError &e, const NomiConflitto &nomi);
    // The find bar searches column `colonna` of `lv`.
    static void collegaRicerca(fndBar *bar, QTreeWidget *lv, qint32 colonna);

    // The width in twips of a quantity box and of a grid's quantity column: their largest value,
    // "9.999.999,999", shows whole in the cards' font inside the box's frame or the cell's margins.
    static constexpr int kLarghezzaQuantita = 1620;

    // The design helpers that a part building a body inside the card (the management modules' body)
    // uses at the card's design places:
    static QRect twips(int left, int top, int width, int height);
    slxLabel *etichetta(QWidget *parent, const QString &caption, int left, int top, int width, int height,
                        qint32 alignment = 0);
    // A frame: an etched border with its caption at the top.
    slxLabel *cornice(QWidget *parent, const QString &caption, int left, int top, int width, int height);
    // A typed text box from its design data, its Field set (binding it is `lega`).
    slxText *casella(QWidget *parent, const CampoTesto &c);
    QCheckBox *spunta(QWidget *parent, const QString &caption, int left, int top, int width, int height);
    // The plain check of a box when it is left: what was typed must parse (the kit's Match), and a
    // change marks the card changed; a value being typed lights "Salva" already.
    void controllaAllUscita(slxText *box);
    // The check on leaving alone, without lighting "Salva" while typing.
    void controllaValore(slxText *box);
    // A unit picker left with another unit marks the card changed.
    void controllaAllUscita(comboKgt *box);
    // A value being typed into a cell of the grid lights "Salva" already, as in a box, so that its
    // access letter saves it (the save ends the edit, which writes the cell); typed back to the value
    // the cell held, or dropped with Esc, the card is as changed as it was before the edit. The
    // grid's container still marks the card changed when an edit writes another value.
    void controllaAllUscita(slxGrid *griglia);
    // An edit of `griglia` that the card ends by writing nothing (the text typed found another row):
    // the card is as changed as it was before the edit.
    void modificaSenzaEffetto(slxGrid *griglia);
    // A tab strip of the card is a Tab stop whose arrows switch tabs, and Ctrl+PgDn / Ctrl+PgUp
    // switch to the next / previous tab from anywhere in the card (the field being typed into is
    // left first, and checked, as Tab leaves it), the focus then on the new page's first field.
    // Each page of the strip takes an access letter of its caption (see `lettereDiAccesso`).
    void schedeDaTastiera(QTabBar *ts);
    // Page `indice` of `ts` shown as Ctrl+PgDn shows it: the field being typed into left first (a
    // field that refuses its value keeps the focus and the page stays), the focus then on the page's
    // first field. Nothing for a strip or a page that is disabled or not shown.
    void vaiAllaPagina(QTabBar *ts, int indice);

protected:
    // While alive, changes made by the card's own code do not mark it changed. Nests.
    class Caricamento
    {
    public:
        explicit Caricamento(CardForm *card) : m_card(card) { ++m_card->m_caricamento; }
        ~Caricamento() { --m_card->m_caricamento; }
        Caricamento(const Caricamento &) = delete;
        Caricamento &operator=(const Caricamento &) = delete;

    private:
        CardForm *m_card;
    };

    // A fixed-size window of the given inner size in twips. `idFinestra` 0: a window that does not
    // fill the workspace (a module below its card) and leaves the current window's id alone.
    CardForm(qint32 idFinestra, const QString &caption, int widthTw, int heightTw, QWidget *parent);

    // The card's own load, after the common steps; false closes the card at once.
    virtual bool apri() = 0;
    // Moves the card's recordset row into the controls (cards with a navigator).
    virtual void caricaScheda() {}
    // The card's own unload, before the splash window comes back.
    virtual void chiudi() {}
    // Places the window at load: cards stand in the middle of the workspace.
    virtual void colloca();
    // After the card's own unload: the splash window comes back.
    virtual void dopoChiusura();

    // The card's "Salva". A save made with it disables it: the focus then goes to the card's first
    // control, unless the save itself put it somewhere.
    void setPulsanteSalva(slxButton *button);
    // Moves the focus as the card's own step (after it filled its controls): the box left is not
    // checked, since what it holds was just put there by the card. Validate handlers skip their
    // checks while `inCaricamento`.
    void mettiFuoco(QWidget *w);
    // After a list or a tree that `pulsante` opened has closed: a choice puts the focus on `campo`,
    // the field it filled (a box's text selected; the next control when the choice locked it), as
    // the card's own step; no choice puts it back on the button, and what the field holds stays as
    // it was left.
    void fuocoDopoScelta(bool scelta, QWidget *campo, QWidget *pulsante);
    // Gives each command button of the window (the kit's buttons with a caption) an access letter of
    // its caption and the frame that shows the focus. The letters go first to the window's own
    // commands (save, new, delete, close), so that each has the same letter in every window, then to
    // the other buttons in the order of the Tab chain, each to the first free one of: the initials of
    // the caption's words, its capitals, its other letters and digits; a caption changed later gets
    // its letter again. Then the fields (text boxes and municipality pickers), in the order of the
    // Tab chain, each to a free letter of the caption on its line to its left, Alt with it putting
    // the focus in the field (one that cannot take it now, disabled or on a page not shown, is said);
    // then the check boxes, in the same order, each to a letter of its own caption still free after
    // the fields, Alt with it ticking or unticking the box, as a click does, and putting the focus
    // there; last the pages of the tab strips (`schedeDaTastiera`), Alt with a page's letter showing
    // that page with the focus on its first field. A caption that several fields
    // or boxes of the window share ("Data:" on two rows, the classes of a landfill repeated on every
    // row) takes none: its letter would not say which one.
    void lettereDiAccesso();
    void lettereDeiCampi(QString &prese);
    // The label `etichetta` names `campo`: it takes an access letter of its caption after the
    // buttons, and Alt+that letter puts the focus on the field (the field left is checked as Tab
    // checks it). For a field a user goes to straight from anywhere in the window.
    void nominaCampo(slxLabel *etichetta, QWidget *campo);
    // Yes/No/Cancel before leaving changed data: true when the caller may go on (saved, or the
    // changes dropped), false on Cancel or a refused save. Asks nothing while unchanged.
    bool askSave(const QString &prompt);
    // The user answered No to the save question (of a move or of the closing): the changes on screen
    // are dropped. A form that stored part of the record before any save takes it back here.
    virtual void modificheScartate() {}
    // Takes an edit the card has not checked yet, before the card is left by a control that does not
    // check the field being left ("Chiudi", a switch of record or window): the text box or unit
    // picker with the focus checks itself as when it is left (a change marks the card changed), and
    // a grid cell being edited writes its value. False when a check refused the edit: the focus
    // stays there with the check's message, and the caller goes no further.
    bool prendiCampoInCorso();
    // Wires a "Chiudi" that checks no field on the way: a click on it leaves the focus in the field
    // being typed into, the edit in progress is taken (`prendiCampoInCorso`), then the card unloads
    // with its closing question.
    void collegaChiudi(slxButton *chiudi);

    // --- design data ---
    // The window's or a container's background colour, which the kit's controls take as ambient.
    static void setSfondo(QWidget *w, OleColor color);
    // A band across the whole width at the top of the window or a container.
    slxLabel *banda(QWidget *parent, const QString &caption, int top, int height);
    slxButton *pulsante(QWidget *parent, const QString &caption, int picture, int left, int top, int width,
                        int height);
    // A focus stop: a borderless, locked box coloured like its container; Enter on it moves on.
    slxText *tappo(QWidget *parent, OleColor backColor, int left, int top, int width, int height);
    // Tab moves through `controlli` in this order.
    void ordineTab(std::initializer_list<QWidget *> controlli);
    // Bands and frames show their captions in bold; what they hold takes the form's regular font,
    // except `tranne`, which keeps its own.
    void contenutoNormale(std::initializer_list<QWidget *> contenitori, const QWidget *tranne = nullptr);

    // --- binding ---
    void lega(slxText *box); // by its Field
    void lega(QCheckBox *box, const QString &column);
    void lega(comboKgt *box); // by its Field
    void caricaCampi(const Recordset &rs);
    void scriviCampi(Recordset &rs) const;

    // --- the row and the writes ---
    // The current declaration's row (optimistic lock), or null after the error box when it is gone.
    static std::unique_ptr<Recordset> apriDichiarazione();

    // --- navigator and find bar ---
    // The navigator asks `askSave(prompt)` before it moves `rs`, then `caricaScheda` and `dopo`. A move
    // past either end of `rs` stays on the record shown.
    void collegaNavigatore(hNav *nav, const std::function<Recordset *()> &rs, const QString &prompt,
                           const std::function<void()> &dopo = {});
    // While the window shows a record that is not stored yet (its navigator's count stays as it is).
    virtual bool recordNuovo() const { return false; }
    // A new module into which nothing was typed: it closes as it is, reading no field and asking
    // nothing, whichever way the user closes it (a required field left blank has nothing to say).
    bool moduloNuovoVuoto();
    // After the current row of `rs` was deleted: the navigator counts one row less and the row set
    // moves to the row that takes its place, the next one or, when the last was deleted, the one
    // before. Answers false when no row is left (the caller then shows a new, empty record).
    static bool dopoEliminazione(hNav *nav, Recordset &rs);
    // Before a move of `nav` (its button `bottone`): when the record shown was deleted by another copy,
    // the rows are read again without it and the set stands where the move leads from the place it
    // stood (the one that took its place, the one before it, the first, the last), the count and the
    // position shown with it; true then (the caller shows the record). False when the record is
    // stored, or no record is left.
    static bool muoviDopoEliminazioneAltrove(hNav *nav, Recordset &rs, qint32 bottone);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // --- the words of a clash ---
    // The window is a module, not a card.
    virtual bool eModulo() const { return false; }
    // The label of the field that shows `colonna`: a bound check box's caption, or the label on the
    // left of a bound box (a unit picker's is its quantity's); empty when none is found.
    virtual QString nomeCampo(const QString &colonna) const;
    // The caption of the label the card shows beside a field (its own text for a check box); empty
    // when none.
    QString etichettaAccanto(const QWidget *campo) const;
    // A grid line, as the user knows it; empty: "riga del codice ...".
    virtual QString nomeLinea(const Scontro &scontro) const;

private:
    // The part of `controllaAllUscita` that lights "Salva" while a value is typed into `box`.
    void accendiDigitando(slxText *box);
    NomiConflitto nomiConflitto(const Recordset &rs) const;
    // Another copy of the program stored a change: each navigator of the window, while the record it
    // shows is stored and unchanged here, counts the rows stored now (the record shown stays).
    void aggiornaNavigatori();
    // After a save, written or refused: the bound fields this window left alone take what is stored
    // now (another copy's change), and every bound field's value counts as read.
    void rinfrescaCampi(Recordset &rs, bool salvato);
    QVector<QPair<QWidget *, QString>> campiLegati() const;
    Value valoreCampo(QWidget *w) const;

    void formLoad() final;
    void formQueryUnload(bool &cancel, int reason) final;
    void formUnload(bool &cancel) final;
    // The closing question of a switch of window or the shutdown, asked before any window closes:
    // the edit in progress is taken, then Yes saves (a refused save keeps the card open), No drops
    // the changes, Cancel keeps the card open.
    bool formSaveBeforeClosing() final;

    qint32 m_idFinestra;
    int m_caricamento = 0;
    bool m_inLettere = false;
    struct LetteraCampo
    {
        QPointer<slxLabel> etichetta;
        QString caption; // the caption without the letter
        QPointer<QShortcut> tasto;
    };
    QList<LetteraCampo> m_lettereCampi;
    QList<QPair<QPointer<QCheckBox>, QString>> m_lettereSpunte; // each box's caption without its letter
    slxButton *m_salva = nullptr;
    QList<slxText *> m_testi;
    QList<QPair<QCheckBox *, QString>> m_spunte;
    QList<QPair<QPointer<slxLabel>, QPointer<QWidget>>> m_campiNominati;
    QList<QPointer<QTabBar>> m_schede; // the tab strips switched from the keyboard
    QList<comboKgt *> m_unita;
    QHash<const QWidget *, Value> m_letti; // what each bound field showed as read
    std::vector<std::function<void()>> m_dopoScrittura;
    std::vector<std::pair<hNav *, std::function<Recordset *()>>> m_navigatori;
    qint64 m_versioneDati = -1; // the database as the navigators last counted it
    QTimer *m_controlloAltri = nullptr;
    qint64 m_giaPresente = 0;
    bool m_eliminazione = false; // the write under way deletes the card
};
