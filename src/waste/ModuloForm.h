#pragma once

#include "CardForm.h"
#include "Controparte.h"

#include <QList>
#include <QString>

#include <QSet>

#include <functional>
#include <memory>

class Recordset;
class QRadioButton;
class Value;
class hNav;
class slxButton;
class slxCombo;
class slxLabel;

// The base of the module forms of a section card (RT, DR, TE, MG, RE of card RIF; UO/UD of card INT;
// the modules of the later sections). A module form is a workspace child below its collapsed card;
// it shows one module (a row of the card's module table) at a time and writes straight to that
// table through its own updatable row set `rsModuli`, open from load to unload.
//
// What the base does for every module form:
//  - Placement below the card and release of the card on unload (the hand-over: the card is
//    enabled again and the open-child code cleared). The closing question is the card base's.
//  - The frame: the heading band at the top and the foot band with "Salva modulo", "Nuovo modulo",
//    "Elimina modulo" and "Chiudi", spread evenly over the width; the bands stretch with the form.
//    "Chiudi" takes the edit still in the focused field or a grid cell before the closing question.
//  - The record state: `idModulo` (key of the module shown, 0 while a new one is entered),
//    `codFiscModulo` (the committed counterpart tax code), `dittaInRubrica` (the counterpart came
//    from, or was added to, the firm registry), the navigator `nav` over `rsModuli`.
//  - The record vocabulary: `askSave` (true when the caller may go on), `controllaModulo` (true when
//    the data may be saved), `salvaModulo`, `caricaModulo`,
//    `nuovoModulo`, `eliminaModulo` (confirmation, delete of the module's own row, then the module
//    that takes its place or a new one). Navigation asks `askSave` before it moves.
//  - A save is one transaction (`scrivi` of the card base): the module row and whatever goes with it
//    (a counterpart added to the registry, operation rows) are written together or not at all. Every
//    save answers `Salvataggio`; a refused write leaves the form as typed and `rsModuli` as stored
//    (the row a new module had taken in it is gone again), so the same module saves once later.
// A derived form builds its controls, opens `rsModuli` in `apri` (through `apriModuli`) and
// implements the record methods.
class ModuloForm : public CardForm
{
    Q_OBJECT
public:
    ~ModuloForm() override;

    // Shows the current row of `rsModuli`; `conFocus` moves the focus as the form's rules say.
    virtual void caricaModulo(bool conFocus) = 0;
    // Starts a new module: "Nuovo modulo" in the navigator, `idModulo` 0, `codFiscModulo` from the
    // tax-code box; counterpart prefill from the registry when `dittaInRubrica`.
    virtual void nuovoModulo() = 0;
    // The "Nuovo modulo" button after its save question (also after deleting the only module).
    virtual void nuovoDaCapo() = 0;
    virtual bool controllaModulo() = 0;
    virtual Salvataggio salvaModulo() = 0;
    // Deletes the module shown after the question "Elimino modulo corrente, sei sicuro?".
    virtual void eliminaModulo();
    bool askSave();
    Salvataggio salvaScheda() final { return salvaModulo(); }
    // A module opens where its own rules put the focus when it showed its module (the counterpart's
    // tax code, the quantity of private persons); else on its first field.
    QWidget *primoCampo() override;

    Recordset *rsModuli() const { return m_rsModuli.get(); }
    hNav *nav() const { return m_nav; }
    slxButton *pulsanteNuovo() const { return m_nuovo; }
    slxButton *pulsanteElimina() const { return m_elimina; }
    slxButton *pulsanteChiudi() const { return m_chiudi; }

    qint32 idModulo = 0;
    QString codFiscModulo;
    bool dittaInRubrica = false;

    // A stored module was just shown: "Elimina modulo" and "Nuovo modulo" on, "Salva modulo" off.
    void statoCaricato();
    // A new module was just started: the three buttons off, the navigator's caption.
    void statoNuovo();
    // Height the form got below the card, in twips.
    int altezzaModulo() const;

    // The form's own step of the focus (the box left is not checked).
    using CardForm::fuocoDopoScelta;
    using CardForm::mettiFuoco;
    using CardForm::setModificato;

protected:
    // The rows a module writes with its own row under its key (the operations of its grids): given
    // the step that writes the module's row and answers its key, runs it between the comparison of
    // the rows and their writing (`GriglieOperazioni::salva`) and answers the key.
    using ConRighe = std::function<qint32(const std::function<qint32()> &riga)>;

    // A clash is said of "questo modulo"; its grid lines are operations.
    bool eModulo() const override { return true; }
    bool recordNuovo() const override { return idModulo == 0; }
    QString nomeLinea(const Scontro &scontro) const override;

    // `caption`: the window's; `titolo`: the heading band's; sizes in twips (the design size: the
    // form then takes the width of the workspace and the height below the card).
    ModuloForm(const QString &caption, const QString &titolo, int widthTw, int heightTw, QWidget *parent,
               OleColor sfondo = syscolor::ButtonFaceColor);

    // The heading band (height in twips) and the foot band with the four buttons; the indexes are
    // where the form keeps them in its button array.
    slxLabel *bandaTitolo() const { return m_titolo; }
    slxLabel *bandaPiede() const { return m_piede; }
    void costruisciPiede(slxButton **salva, slxButton **nuovo, slxButton **elimina, slxButton **chiudi);
    // The record navigator (text "Modulo") on `parent`; its moves ask `askSave` first.
    hNav *navigatore(QWidget *parent, int left, int top, int width, int height);
    // Bands that take the form's inner width when it is placed.
    void allarga(QWidget *band) { m_allargate << band; }
    // A framed band across the form (it takes the form's width); what it holds takes the form's
    // background colour.
    slxLabel *pannello(const QString &caption, int top, int height);

    // --- controls shared by the module forms ---
    // The counterpart rows in `banda`: the tax code with the list-of-modules button (answered) and
    // the registry button, then the name. Fills the tax code, registry button and name of `campi`.
    slxButton *righeControparte(slxLabel *banda, Controparte::Campi &campi);
    // The Italian seat in `banda`: municipality, province sign, street, number, CAP.
    void righeSede(slxLabel *banda, Controparte::Campi &campi);
    // The country picker at row `top` of `banda`; a changed country marks the module changed.
    slxCombo *comboNazione(slxLabel *banda, int top);
    // The EC regulation code row at row `top` of `banda`: the code box (answered) and its picker
    // button.
    slxText *rigaRegCE(slxLabel *banda, int top, slxButton **pulsante);
    // A unit picker bound to `field`; a switch of unit marks the module changed.
    comboKgt *unita(QWidget *banda, int left, int top, const char *field);
    // The first refusal of a check: the message, then the focus on the control; answers false.
    bool rifiuta(QWidget *w, const QString &messaggio);
    // The checks of a counterpart that is a unit in Italy or abroad, in their order: in Italy the tax
    // code (its refusal also turns "Salva modulo" off), the name, the municipality and the street;
    // abroad the name and the country; then the quantity. The first refusal shows the control's
    // message and puts the focus there; answers false.
    bool controllaUnita(const Controparte::Campi &c, bool estero, slxCombo *nazione, slxText *quantita);
    // Shows the current row of `rsModuli` whose counterpart is a unit in Italy or abroad: its key into
    // `idModulo`, the counterpart, the bound boxes and the country. Answers whether the unit is abroad
    // (municipality code 0; a code never written counts as Italy).
    bool caricaUnita(const QString &chiave, Controparte *controparte, slxCombo *nazione);
    // The forms whose counterpart is a unit in Italy or abroad chosen by two options `destinazione`
    // (0 Italy, 1 abroad): what the form shows for the chosen side.
    virtual void applicaDestinazione(bool estero) { Q_UNUSED(estero); }
    // `caricaModulo` of such a form: the unit shown, its side chosen, the stored state; `conFocus`
    // selects the tax code and puts the focus there.
    void caricaModuloUnita(const QString &chiave, Controparte *controparte, slxCombo *nazione,
                           QRadioButton *const *destinazione, bool conFocus);
    // The counterpart part of a form's `nuovoModulo`: the new-module state, the committed tax code from
    // the box, the counterpart from the registry firm (`dittaInRubrica`) or empty.
    void nuovaControparte(Controparte *controparte);
    // `nuovoModulo` of a form whose counterpart is a unit in Italy or abroad: the counterpart part,
    // no country, no EC regulation code (`regCE` may be null), quantity 0 in kilograms.
    void nuovoModuloUnita(Controparte *controparte, slxCombo *nazione, slxText *regCE, slxText *quantita,
                          comboKgt *unita);
    // `nuovoDaCapo` of such a form: an empty tax code, no registry firm, Italy, then a new module
    // with the focus on the tax code.
    void daCapoUnita(Controparte *controparte, QRadioButton *const *destinazione);
    // Saves a module with a counterpart as one transaction: the row (a new one with `nuovaRiga`'s
    // columns), the bound boxes, the counterpart's columns, `assegna`'s own, what `dopoRiga` writes
    // once the row is stored (rows of its own that need its key) and, when due, the firm added to the
    // registry, with `righe`, when given, as in `scriviModulo`. Then the stored state and the focus on
    // the tax code.
    Salvataggio salvaConControparte(Controparte *controparte, const QString &chiave,
                                    const std::function<void(Recordset &)> &nuovaRiga,
                                    const std::function<void(Recordset &)> &assegna,
                                    const std::function<void(Recordset &)> &dopoRiga = {},
                                    const ConRighe &righe = {});
    // The list of the card's modules; answers true when another module was chosen and is shown (the
    // focus on its first field). With no choice the focus is back on the list's button.
    bool listaModuli(const QString &intestazione, bool privati);

    // Inside the save of a new module for the counterpart `codice`: refuses it (RigaGiaPresente) when
    // the card holds a module of that tax code that this form has not read, one another copy of the
    // program stored since the code was typed. Modules the user was asked about are known.
    void moduloDelCodiceNuovo(const QString &chiave, const QString &codice);

private:
    // The question of a module already present, asked after such a refusal: Yes saves again (the
    // module `id` then known), No shows module `id` (key column `chiave`) as stored.
    Salvataggio rispostaModuloPresente(const QString &chiave, qint64 id,
                                       const std::function<Salvataggio()> &salvaDiNuovo);

protected:
    // Opens `rsModuli` (optimistic lock) on this year's database; on an error shows it and answers
    // false (the form then closes).
    bool apriModuli(const QString &sql, const QList<Value> &params);
    // Closes `rsModuli` (the forms that open it anew per waste code, while no code is chosen).
    void chiudiModuli();
    // After the opening: a new module when the card has none, else the last module, without focus.
    void primoModulo();

    // Writes the row: `assegna` runs inside the transaction before the update, `dopoRiga` after it.
    // A new row (`idModulo` 0) is added first with `nuovaRiga`'s columns; `righe`, when given, wraps
    // `assegna` and the update. After the commit a new row's key is read into `idModulo` and the
    // navigator counts it at the end. `Rifiutato` when nothing was written (the error was shown).
    Salvataggio scriviModulo(const QString &chiave, const std::function<void(Recordset &)> &nuovaRiga,
                             const std::function<void(Recordset &)> &assegna,
                             const std::function<void(Recordset &)> &dopoRiga = {},
                             const ConRighe &righe = {});

    void caricaScheda() final { caricaModulo(true); }
    void colloca() override;
    void dopoChiusura() override;
    void chiudi() override;
    void resizeEvent(QResizeEvent *event) override;
    // After the form took its size below the card (compact layouts).
    virtual void dopoCollocazione() {}

private:
    std::unique_ptr<Recordset> m_rsModuli;
    QSet<qint64> m_moduliNoti; // modules stored by another copy that the user chose to add to
    hNav *m_nav = nullptr;
    slxLabel *m_titolo = nullptr;
    slxLabel *m_piede = nullptr;
    slxButton *m_salva = nullptr;
    slxButton *m_nuovo = nullptr;
    slxButton *m_elimina = nullptr;
    slxButton *m_chiudi = nullptr;
    slxButton *m_lista = nullptr; // the list of modules beside the tax code
    QList<QWidget *> m_allargate;
    // From the unload on, the form's controls check nothing: the focus leaving them for the card
    // is no exit the user made.
    std::unique_ptr<Caricamento> m_chiusura;
};
