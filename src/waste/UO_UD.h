#pragma once

#include "Controparte.h"
#include "ModuloForm.h"
#include "TipiModulo.h"

class QRadioButton;
class comboCom;
class comboKgt;
class slxCombo;
class slxText;

// Modules UO and UD of the intermediation card INT on screen: the local units the intermediated
// waste came from (UO) or went to (UD), each with the quantity acquired or ceded in the year. A ModInt
// row of kind UO or UD. A unit is in Italy (municipality and address) or abroad
// (country). The mode, chosen by whoever opens the form, changes the texts and the rows, nothing else.
class UO_UD : public ModuloForm
{
    Q_OBJECT
public:
    // The mode: the kind of the rows.
    using Tipo = TipoModuloInt;
    static constexpr Tipo UO = TipoModuloInt::UO;
    static constexpr Tipo UD = TipoModuloInt::UD;
    // The boxes (slt): the counterpart's first, at their `Controparte::Casella`, then the quantity.
    enum Casella { Quantita = Controparte::NumeroCaselle, NumeroCaselle };
    // The buttons (slb): the counterpart's list of modules and firm registry, then the foot's.
    enum Pulsante { ListaModuli, Rubrica, EliminaModulo, SalvaModulo, NuovoModulo, Chiudi, NumeroPulsanti };
    // The origin options (opt).
    enum Origine { Italia, Estero, NumeroOrigini };
    // The bands (sll) (place 5 stays empty).
    enum Banda { BandaTitolo, BandaControparte, BandaSede, BandaEstero, BandaQuantita, NumeroBande = 6 };

    explicit UO_UD(Tipo tipo, QWidget *parent = nullptr);
    ~UO_UD() override;

    TipoModuloInt tipoMod() const { return m_tipoMod; }
    const QString &titoloLista() const { return m_titoloLista; }
    slxText *slt(int i) const { return m_slt[i]; }
    slxButton *slb(int i) const { return m_slb[i]; }
    QRadioButton *opt(int i) const { return m_opt[i]; }
    slxLabel *sll(int i) const { return m_sll[i]; }
    slxLabel *labMod() const { return m_labMod; }
    comboCom *cmbCom() const { return m_cmbCom; }
    slxCombo *cmbNaz() const { return m_cmbNaz; }
    comboKgt *kgt() const { return m_kgt; }
    Controparte *controparte() const { return m_controparte; }
    bool estero() const;
    bool compatto() const { return m_compatto; }

    void caricaModulo(bool conFocus) override;
    void nuovoModulo() override;
    void nuovoDaCapo() override;
    bool controllaModulo() override;
    Salvataggio salvaModulo() override;
    void listaModuli();

protected:
    bool apri() override;
    void dopoCollocazione() override;

private:
    void cambiaDestinazione(bool estero);
    void applicaDestinazione(bool estero) override;

    TipoModuloInt m_tipoMod;
    QString m_titoloLista;
    slxText *m_slt[NumeroCaselle] = {};
    slxButton *m_slb[NumeroPulsanti] = {};
    QRadioButton *m_opt[NumeroOrigini] = {};
    slxLabel *m_sll[NumeroBande] = {};
    slxLabel *m_labMod = nullptr;
    comboCom *m_cmbCom = nullptr;
    slxCombo *m_cmbNaz = nullptr;
    comboKgt *m_kgt = nullptr;
    Controparte *m_controparte = nullptr;
    bool m_compatto = false;
};
