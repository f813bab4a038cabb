#pragma once

#include "Controparte.h"
#include "ModuloForm.h"

class QRadioButton;
class comboCom;
class comboKgt;
class slxCombo;
class slxText;

// Module RT: for the waste code of the card RIF on screen, each counterpart from which the local
// unit received that waste, with the quantity received. A ModRif row of kind RT. The origin is
// private persons of one municipality ("Privati", at most one module per municipality and card), an
// Italian firm ("Italia") or a foreign firm ("Estero"); a stored module keeps its origin.
class RT_SP : public ModuloForm
{
    Q_OBJECT
public:
    enum Origine { Privati = 0, Italia = 1, Estero = 2 };
    // The boxes (slt): the counterpart's first, at their `Controparte::Casella`, then these.
    enum Casella { RegCE = Controparte::NumeroCaselle, Quantita, NumeroCaselle };
    // The buttons (slb): the counterpart's list of modules and firm registry, the EC regulation
    // codes, and the foot's.
    enum Pulsante {
        ListaModuli,
        Rubrica,
        CodiciRegCE,
        SalvaModulo,
        NuovoModulo,
        Chiudi,
        EliminaModulo,
        NumeroPulsanti
    };
    // The bands (sll) (place 0 stays empty).
    enum Banda { BandaControparte = 1, BandaSede, BandaEstero, BandaQuantita, NumeroBande };

    explicit RT_SP(QWidget *parent = nullptr);
    ~RT_SP() override;

    slxText *slt(int i) const { return m_slt[i]; }
    slxButton *slb(int i) const { return m_slb[i]; }
    QRadioButton *opt(int i) const { return m_opt[i]; }
    comboCom *cmbCom() const { return m_cmbCom; }
    slxCombo *cmbNaz() const { return m_cmbNaz; }
    comboKgt *kgt() const { return m_kgt; }
    slxLabel *sll(int i) const { return m_sll[i]; }
    Controparte *controparte() const { return m_controparte; }
    Origine origine() const;

    void caricaModulo(bool conFocus) override;
    void nuovoModulo() override;
    void nuovoDaCapo() override;
    bool controllaModulo() override;
    Salvataggio salvaModulo() override;
    // Clears the module after a change of origin.
    void pulisciModulo();
    // The list of the card's modules.
    void listaModuli();

protected:
    bool apri() override;
    void dopoCollocazione() override;

private:
    void selezionaOrigine(Origine o);
    void applicaOrigine(Origine o);
    bool controlloPrivati(bool &cancel);

    slxText *m_slt[NumeroCaselle] = {};
    slxButton *m_slb[NumeroPulsanti] = {};
    QRadioButton *m_opt[Estero + 1] = {};
    slxLabel *m_sll[NumeroBande] = {};
    comboCom *m_cmbCom = nullptr;
    slxCombo *m_cmbNaz = nullptr;
    comboKgt *m_kgt = nullptr;
    Controparte *m_controparte = nullptr;
    bool m_compatto = false;
    int m_topEstero = 0, m_topQuantita = 0;
};
