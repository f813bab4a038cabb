#pragma once

#include "ModuloSezione.h"
#include "Value.h"

#include <memory>

class Controparte;
class GriglieOperazioni;
class QCheckBox;
class QRadioButton;
class QTabBar;
class comboCom;
class comboKgt;
class slxButton;
class slxCombo;
class slxGrid;
class slxLabel;
class slxText;

// Module DR of a section card (vehicles, electrical equipment, packaging): the waste of one code of
// the card delivered to one third party, in Italy or abroad, with the quantity of the year and its
// split over recovery and disposal operations. One class for the three sections (DR_VEIC, DR_RAEE,
// DR_IMB), configured by the section's row.
//
// Three pages under a tab strip: the destination (counterpart bands and quantity), the recovery
// operations and the disposal operations (grids with one row per operation code of `Codici`). The
// code list is the card's codes, or with "Tutti i CER" the reference list of the card's kind, merged
// with the codes that already have DR modules. A module is saved with its operation rows in one
// transaction; the operations can be entered once the module has been saved.
class DR_Sezione : public ModuloSezione
{
    Q_OBJECT
public:
    DR_Sezione(Sezione sezione, QWidget *parent = nullptr);
    ~DR_Sezione() override;

    // 0 "Italia", 1 "Estero"
    QRadioButton *opt(int i) const { return m_opt[i]; }
    // 0 tax code, 1 name, 2 province sign, 3 street, 4 number, 5 CAP, 6 EC regulation code, 7 quantity
    slxText *slt(int i) const { return m_slt[i]; }
    // 0 list of modules, 1 registry, 2 "Elimina modulo", 3 EC codes, 4 "Salva modulo",
    // 5 "Nuovo modulo", 6 "Chiudi"
    slxButton *slb(int i) const { return m_slb[i]; }
    // 0 title, 1 "Codice rifiuto", 2 destination, 3 counterpart, 4 Italian plant, 5 abroad,
    // 6 quantity, 7 buttons
    slxLabel *sll(int i) const { return m_sll[i]; }
    // 0 recovery, 1 disposal
    slxGrid *slg(int i) const { return m_slg[i]; }
    comboCom *cmbCom() const { return m_cmbCom; }
    slxCombo *cmbNaz() const { return m_cmbNaz; }
    comboKgt *kgt() const { return m_kgt; }
    QTabBar *ts() const { return m_ts; }
    // The aluminium box (packaging only; null otherwise).
    QCheckBox *alluminio() const { return m_alluminio; }
    Controparte *controparte() const { return m_controparte; }
    bool estero() const;
    // The tab page shown, 1 to 3.
    int tabCorrente() const { return m_tabCorrente; }
    // Below this height (twips) only one of the two destination bands shows at a time.
    static constexpr int kAltezzaCompatta = 7710;
    bool compatto() const { return m_compatto; }
    // The row of an operation code in the grid of `posizione` (1 recovery, 2 disposal); 0 when none.
    int rigaOperazione(int posizione, const QString &codice) const;

    void caricaModulo(bool conFocus) override;
    void nuovoModulo() override;
    void nuovoDaCapo() override;
    bool controllaModulo() override;
    bool salvaModulo() override;
    void eliminaModulo() override;
    // Quantity 0 and unit Kg in every row of both grids.
    void pulisciGriglie();
    // Back to the first page, "Destinazione del rifiuto".
    void primoTab();
    void listaModuli();

    // Forgets the codes chosen when the forms last closed: the next opening starts from the first
    // code, as in a new session.
    static void dimenticaCodici();
    // The form names of the three sections.
    static QString nomeForm(Sezione sezione) { return ModuloSezione::nomeForm("DR", sezione); }

protected:
    bool apri() override;
    void dopoCollocazione() override;
    void resizeEvent(QResizeEvent *event) override;
    void cambioCodice(const VoceRifiuto &voce) override;
    void abilitaArea(bool abilitata) override;

private:
    void costruisciGriglia(int i, const QString &titolo);
    void cambiaDestinazione(bool estero);
    void applicaDestinazione(bool estero) override;
    void mostraPagina(int indice);
    void mostraBandeDestinazione();
    void marcaCodice();

    QRadioButton *m_opt[2] = {};
    slxText *m_slt[8] = {};
    slxButton *m_slb[7] = {};
    slxLabel *m_sll[8] = {};
    slxGrid *m_slg[2] = {};
    comboCom *m_cmbCom = nullptr;
    slxCombo *m_cmbNaz = nullptr;
    comboKgt *m_kgt = nullptr;
    QTabBar *m_ts = nullptr;
    QCheckBox *m_alluminio = nullptr;
    slxText *m_tappo = nullptr;
    Controparte *m_controparte = nullptr;
    std::unique_ptr<GriglieOperazioni> m_operazioni;

    int m_tabCorrente = 1;
    Value m_valoreCella;
    bool m_compatto = false;
};
