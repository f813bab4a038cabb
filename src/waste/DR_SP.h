#pragma once

#include "Controparte.h"
#include "ModuloForm.h"

class QRadioButton;
class comboCom;
class comboKgt;
class slxCombo;
class slxText;

// Module DR: for the waste card RIF on screen, the third parties to whom the waste was delivered,
// with the quantity delivered. A ModRif row of kind DR. The recipient's plant is in Italy
// (municipality and address) or abroad (country, EC regulation code and the activity at the
// destination: disposal, recovery of matter, recovery of energy).
class DR_SP : public ModuloForm, public PulsantiModuloDr
{
    Q_OBJECT
public:
    // The boxes (slt): the counterpart's first, at their `Controparte::Casella`, then the quantity,
    // and for a plant abroad its EC regulation code and the quantities of its three activities.
    enum Casella {
        Quantita = Controparte::NumeroCaselle,
        RegCE,
        QtaSmaltimento,
        QtaRecuperoMateria,
        QtaRecuperoEnergia,
        NumeroCaselle
    };
    // The destination options (opt).
    enum Destinazione { Italia, Estero, NumeroDestinazioni };
    // The bands (sll) (places 0 and 4 stay empty).
    enum Banda { BandaControparte = 1, BandaSede, BandaEstero, BandaQuantita = 5, NumeroBande };
    // The units (kgt): the quantity delivered's, then those of the three activities abroad.
    enum Unita { UnitaQuantita, UnitaSmaltimento, UnitaRecuperoMateria, UnitaRecuperoEnergia, NumeroUnita };

    explicit DR_SP(QWidget *parent = nullptr);
    ~DR_SP() override;

    slxText *slt(int i) const { return m_slt[i]; }
    slxButton *slb(int i) const { return m_slb[i]; }
    QRadioButton *opt(int i) const { return m_opt[i]; }
    comboCom *cmbCom() const { return m_cmbCom; }
    slxCombo *cmbNaz() const { return m_cmbNaz; }
    comboKgt *kgt(int i) const { return m_kgt[i]; }
    slxLabel *sll(int i) const { return m_sll[i]; }
    Controparte *controparte() const { return m_controparte; }
    bool estero() const;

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
    void azzeraEstero();

    slxText *m_slt[NumeroCaselle] = {};
    slxButton *m_slb[NumeroPulsanti] = {};
    QRadioButton *m_opt[NumeroDestinazioni] = {};
    slxLabel *m_sll[NumeroBande] = {};
    comboCom *m_cmbCom = nullptr;
    slxCombo *m_cmbNaz = nullptr;
    comboKgt *m_kgt[NumeroUnita] = {};
    Controparte *m_controparte = nullptr;
    bool m_compatto = false;
};
