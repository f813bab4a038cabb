#pragma once

#include "ModuloSezione.h"

class ElencoTrasportatori;
class QTreeWidget;
class QTreeWidgetItem;
class comboKgt;
class slxButton;
class slxLabel;
class slxText;

// Module TE of a section card (vehicles TE_VEIC, electrical equipment TE_RAEE, packaging TE_IMB): for
// the waste code chosen in the band "Codice rifiuto", the transporters to whom its waste was
// entrusted, one module row of kind TE per transporter and code, each with the quantity it
// transported. The list shows the code's transporters in name order and last "[Nuovo]"; the panel
// "Trasportatore" under it edits the item chosen: the tax code (taken only for a new transporter,
// which a new firm also enters in the registry), the name, the quantity and its unit.
class TE_Sezione : public ModuloSezione
{
    Q_OBJECT
public:
    TE_Sezione(Sezione sezione, QWidget *parent = nullptr);
    ~TE_Sezione() override;

    // The boxes (slt) and the buttons (slb).
    enum Casella { CodFisc, RagSoc, Quantita, NumeroCaselle };
    enum Pulsante { Rubrica, SalvaModulo, NuovoModulo, EliminaModulo, Chiudi, NumeroPulsanti };
    slxText *slt(int i) const { return m_slt[i]; }
    slxButton *slb(int i) const { return m_slb[i]; }
    comboKgt *kgt() const { return m_kgt; }
    QTreeWidget *lv() const;
    slxLabel *pannello() const { return m_pannello; }
    using ModuloForm::bandaPiede;
    using ModuloForm::bandaTitolo;
    // The key of the item loaded: "K" + the row's id, "K0" for "[Nuovo]".
    const QString &chiaveModulo() const;

    // A click on an item of the list (the save question first).
    bool cercaCodFisc();
    void apriRubrica();
    void caricaModulo(bool conFocus) override;
    void nuovoModulo() override;
    void nuovoDaCapo() override;
    bool controllaModulo() override;
    Salvataggio salvaModulo() override;
    void eliminaModulo() override;

protected:
    bool apri() override;
    void cambioCodice(const VoceRifiuto &voce) override;
    void abilitaArea(bool abilitata) override;
    void dopoCollocazione() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool conQuantita() const;

    slxText *m_slt[NumeroCaselle] = {};
    slxButton *m_slb[NumeroPulsanti] = {};
    comboKgt *m_kgt = nullptr;
    slxLabel *m_pannello = nullptr;
    ElencoTrasportatori *m_elenco = nullptr;
};

// Registers TE_VEIC, TE_RAEE and TE_IMB.
void registraModuliTE();
