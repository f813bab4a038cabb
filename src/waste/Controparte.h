#pragma once

#include "Salvataggio.h"
#include "Value.h"

#include <QObject>

#include <functional>
#include <initializer_list>

class ModuloForm;
class QRadioButton;
class Recordset;
class comboCom;
class slxButton;
class slxText;

// The buttons (slb) of the module forms built on the DR layout (the waste card's DR module and the
// sections' RT and DR modules): the counterpart's list of modules and firm registry, the delete, the
// EC regulation codes, and the rest of the foot.
struct PulsantiModuloDr
{
    enum Pulsante {
        ListaModuli,
        Rubrica,
        EliminaModulo,
        CodiciRegCE,
        SalvaModulo,
        NuovoModulo,
        Chiudi,
        NumeroPulsanti
    };
};

// The counterpart entry of a module form: the firm a module names by its tax code (the firm the
// waste came from, went to, the local units of intermediated waste). One component, shared by every
// module form that has a counterpart.
//
// The protocol:
//  - Leaving the tax-code box after a change (`validaCodFisc`): with the Italian origin the code must
//    pass the strict tax-code check (a refused code stays in the box for correction and is checked
//    again at the next exit); then the module on screen is saved or abandoned (`askSave`; Cancel or a
//    refused save puts the committed code back) and `cercaCodFisc` runs. An empty box outside the
//    Italian origin does nothing: the committed code stays in force.
//  - `cercaCodFisc`: a module of the card with the same code (exact) is offered; the user sees it or
//    starts another module with the same code. A new module is prefilled from the firm registry when
//    the Italian origin is selected and the registry has the code (`dittaInRubrica`).
//  - The registry button (Italian origin only): the registry as a picker; a firm with another code
//    leads, after the save question, to the module of that code or to a new one.
//  - The first save of a new Italian counterpart that the registry does not have adds it to the
//    registry (code, name, municipality, street, number, CAP) in the same transaction as the module.
//  - Address checks: the CAP must have 5 characters (warned once per typed value); the municipality
//    writes its province sign and CAP; the EC regulation code must exist in its table (checked at
//    every exit until corrected).
// A module's tax code is never changed in place: the column is written from the committed code
// `codFiscModulo`, never from the box.
class Controparte : public QObject
{
    Q_OBJECT
public:
    // Where `Campi::distribuisci` puts the counterpart's boxes in a module form's box array; the form's
    // own boxes follow from `NumeroCaselle` on.
    enum Casella { CodFisc, RagSoc, Provincia, Via, Civico, Cap, NumeroCaselle };
    // The boxes of the Italian site, which a counterpart abroad leaves empty.
    static constexpr Casella kSede[] = {Provincia, Via, Civico, Cap};

    struct Campi
    {
        slxText *codFisc = nullptr;
        slxButton *rubrica = nullptr; // the registry button ("Apre lista delle anagrafiche")
        slxText *ragSoc = nullptr;
        comboCom *comune = nullptr;
        slxText *provincia = nullptr; // the municipality's province sign, locked
        slxText *via = nullptr;
        slxText *civico = nullptr;
        slxText *cap = nullptr;

        // Hands the fields to a module form's control arrays, the boxes at their `Casella`.
        void distribuisci(slxText **slt, slxButton **rubricaForm, comboCom **comuneForm) const;
    };

    Controparte(ModuloForm *modulo, const Campi &campi);

    // Whether the Italian origin is selected: strict check, registry prefill and registration.
    // Without it set, every counterpart counts as Italian.
    std::function<bool()> italiana;
    // Runs after a changed municipality passed the picker's own check, before its sign and CAP are
    // taken; answers false when the handler must stop there (it may set `cancel`).
    std::function<bool(bool &cancel)> controlloComune;

    // The field that follows the counterpart (the quantity): a Tab that leaves a tax code which
    // brought its firm from the registry, name and address complete, lands there.
    QWidget *dopoControparte = nullptr;

    const Campi &campi() const { return m_campi; }

    bool validaCodFisc();
    void cercaCodFisc();
    // The registry button.
    void apriRubrica();
    // The counterpart part of `nuovoModulo`: from the hub's firm when `dittaInRubrica`, else empty.
    void riempi();
    // Empties the counterpart fields and the committed code (a change of origin).
    void svuota();
    // Shows the counterpart columns of a module row (tax code, municipality and its sign); the form's
    // bound boxes load the rest. Sets the committed code.
    void carica(const Recordset &rs);
    // Writes the tax code (from the committed code) and the municipality codes.
    void scrivi(Recordset &rs) const;
    // After a save that was written: the tax-code box shows the code stored, not a code erased or
    // typed in the box since it was committed.
    void mostraSalvato();

    // The form's origin options (Italy, abroad, private persons): choosing one does not make the
    // control being left check itself, since the origin chosen decides whether a tax code is
    // required. The tax-code box left so keeps what was typed into it, as for the other controls
    // that check nothing, and is checked at the next move of the focus, under the origin then chosen.
    void collegaOrigini(std::initializer_list<QRadioButton *> opzioni);

    // Registration at the first save of a module: whether it is due, the step itself (inside the
    // save's transaction), and the outcome (the hub's firm is put back when the save failed).
    bool registrazioneDovuta() const;
    void registra();
    void esitoRegistrazione(Salvataggio esito);

    // The EC regulation code box and its picker button.
    void collegaRegCE(slxText *box, slxButton *pulsante);
    // False, with the box's message and the focus on it, when the EC regulation code box holds a
    // code missing from its table (the save's repeat of the box's own check).
    bool regCEAccettato() const;
    // The value of the municipality picker when it got the focus.
    qint32 comuneIniziale() const { return m_comuneIniziale; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isItaliana() const { return !italiana || italiana(); }
    void validaCap(bool &cancel);
    void validaComune(bool &cancel);
    void mostraComune(const Value &prv, const Value &com);
    struct Ditta;
    static Ditta dittaHub();
    static void impostaHub(const Ditta &d);

    // Whether the counterpart on screen, of a new module, came whole from the registry.
    bool daRubricaCompleta() const;

    ModuloForm *m_modulo;
    Campi m_campi;
    bool m_daRubrica = false; // the last code looked up started a new module from the registry
    qint32 m_comuneIniziale = 0;
    slxText *m_regCE = nullptr;  // the EC regulation code box, when the module has one
    bool m_capRifiutato = false; // the CAP on screen was refused once: leaving it again accepts it
    // the firm fields of the dialog hub
    struct Ditta
    {
        Value codFisc, ragSoc, prv, com, via, civico, cap, prefisso, telefono;
    };
    Ditta m_hubPrima;
};
