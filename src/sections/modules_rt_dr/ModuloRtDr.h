#pragma once

#include "Controparte.h"
#include "ModuloSezione.h"

#include <QString>
#include <QVector>

class QRadioButton;
class comboCom;
class comboKgt;
class slxCombo;
class slxText;

// The base of the received (RT) and delivered (DR) module forms of the special sections: each module
// names one counterpart (a firm in Italy, a foreign one, or, in RT of vehicles and electrical
// equipment, all private persons together) and a quantity. On top of the section module base it
// builds and drives the counterpart block:
//  - the origin options ("Privati", "Italia", "Estero"; the form says which it has), the counterpart
//    band (tax code, name, list of the code's modules, firm registry), the Italian site, the foreign
//    band (country, EC regulation code) and the quantity with its unit; the navigator beside the
//    options and the foot band;
//  - the origin switch: what each origin enables, and, outside a load, what it clears; in a short
//    window only one of the two address bands shows at a time;
//  - the tax-code chain through `Controparte` (check, the module of the set with the same code or a
//    new one prefilled from the registry, the registry button, registration at the first save);
//  - the frame's record steps shared by RT and DR: "Nuovo modulo", `nuovoModulo`, `eliminaModulo`,
//    the list of the code's modules, the counterpart checks of a save.
// A private module stands for all private persons of one waste code: at most one per code, always
// the first row of the module set. Choosing "Privati" shows it when it exists (after the save
// question) or starts it.
class ModuloRtDr : public ModuloSezione, public PulsantiModuloDr
{
    Q_OBJECT
public:
    enum Origine { Privati = 0, Italia = 1, Estero = 2 };

    // The boxes (slt): the counterpart's first, at their `Controparte::Casella`, then these.
    enum Casella { RegCE = Controparte::NumeroCaselle, Quantita, NumeroCaselle };
    // The bands (sll) of the block (places 0 and 1 stay empty).
    enum Banda { BandaOrigine = 2, BandaControparte, BandaSede, BandaEstero, BandaQuantita, NumeroBande };
    slxText *slt(int i) const { return m_slt[i]; }
    slxButton *slb(int i) const { return m_slb[i]; }
    slxLabel *sll(int i) const { return m_sll[i]; }
    // The option of an origin; null when the form has none for it.
    QRadioButton *opzione(Origine o) const { return m_opzioni[o]; }
    comboCom *cmbCom() const { return m_cmbCom; }
    slxCombo *cmbNaz() const { return m_cmbNaz; }
    comboKgt *kgt() const { return m_kgt; }
    Controparte *controparte() const { return m_controparte; }
    Origine origine() const { return m_origine; }
    // Only one of the two address bands shows at a time (a short window).
    bool compatto() const { return m_compatto; }
    // The code shown has a private module (the first row of the set).
    bool privatiPresente = false;

    void nuovoModulo() override;
    void nuovoDaCapo() override;
    void eliminaModulo() override;
    // The counterpart checks of the origin selected, then the quantity.
    bool controllaModulo() override;
    // The list of the code's modules (button "Apre lista dei moduli inseriti").
    void listaModuli();

protected:
    // What the block shows: the caption of the origin options, of the counterpart, Italian-site and
    // foreign bands, the label of the quantity; the caption of the list of modules.
    struct TestiBlocco
    {
        QString origine, controparte, sede, estero, quantita, lista;
    };
    // `privati`: the form has the option "Privati" (RT); `privatiVisibile`: the user can choose it.
    ModuloRtDr(Sezione sezione, TipoModulo tipoMod, const QString &caption, const QString &titolo,
               int widthTw, int heightTw, QWidget *parent, QString *chiaveRifiuto, bool privati,
               bool privatiVisibile);

    // Builds the block from `top` (twips): the options and the navigator, the three counterpart
    // bands, the quantity band and the foot. Answers the bottom of the quantity band.
    int costruisciBlocco(int top, const TestiBlocco &testi);
    // The focus stop after the unit (the last control of the block in the tab order).
    slxText *tappoFinale() const { return m_tappo; }

    // Selects an origin from code. Within a load (`Caricamento`) it only enables and disables;
    // otherwise it clears what the origin does not keep.
    void selezionaOrigine(Origine o);
    // What an origin enables (and the address band it shows in a short window).
    virtual void applicaOrigine(Origine o);
    // The module set of the code loaded was just opened: the last module, or a new one when none.
    void mostraModuliCodice();
    // Shows the current row of `rsModuli` (key column `chiave`): the counterpart, its origin
    // (`privati`: the row's private flag), the bound boxes; the stored state. `conFocus`: the focus on
    // the quantity of a private module, otherwise on the tax code, its text selected.
    void caricaBlocco(const QString &chiave, bool privati, bool conFocus);
    // The common part of a save: the row (a new one with `nuovaRiga`'s columns), the counterpart, the
    // bound boxes, the country and `assegna`'s own columns, what `dopoRiga` writes once the row is
    // stored (rows that need its key), with the firm added to the registry when due, and the rows
    // `righe` saves with the row (`ModuloForm::scriviModulo`), in one transaction.
    Salvataggio salvaBlocco(const QString &chiave, const std::function<void(Recordset &)> &nuovaRiga,
                            const std::function<void(Recordset &)> &assegna,
                            const std::function<void(Recordset &)> &dopoRiga = {},
                            const ConRighe &righe = {});

    void abilitaArea(bool abilitata) override;
    void dopoCollocazione() override;

private:
    void sceltaOrigine(Origine o);
    void sceltaPrivati();

    QString m_lista;
    bool m_privati, m_privatiVisibile;
    slxText *m_slt[NumeroCaselle] = {};
    slxButton *m_slb[NumeroPulsanti] = {};
    slxLabel *m_sll[NumeroBande] = {};
    QRadioButton *m_opzioni[3] = {};
    comboCom *m_cmbCom = nullptr;
    slxCombo *m_cmbNaz = nullptr;
    comboKgt *m_kgt = nullptr;
    slxText *m_tappo = nullptr;
    Controparte *m_controparte = nullptr;
    Origine m_origine = Italia;
    bool m_compatto = false;
    int m_altezzaCompatta = 0;
};
