#pragma once

#include "GestioneMG.h"
#include "ModuloSezione.h"

class QCheckBox;
class QTabBar;
class comboKgt;
class slxButton;
class slxGrid;
class slxLabel;
class slxText;

// Module MG of the special sections (MG_VEIC, MG_RAEE, MG_IMB): what the local unit itself did with
// one waste code of a vehicle, electrical-equipment or packaging card. One module per code of the
// card: a module row of kind 4 with the landfill quantities and classes and the stock at 31/12, and
// its recovery and disposal operations as operation rows. The code list chooses the code; the form
// shows its module, or an empty new one when the code has none, and saves the module row with its
// operation rows in one transaction.
class MG_Sezione : public ModuloSezione
{
    Q_OBJECT
public:
    MG_Sezione(Sezione sezione, QWidget *parent = nullptr);
    ~MG_Sezione() override;

    slxGrid *slg(int i) const { return m_mg.slg(i); }
    // 0 to 3 the quantities (landfill, landfill art. 191, stock to recovery, stock to disposal),
    // 4 the code's description.
    slxText *slt(int i) const;
    comboKgt *kgt(int i) const { return m_mg.kgt(i); } // 2 and 3
    QCheckBox *chkDisc(int i) const { return m_mg.chkDisc(i); }
    QCheckBox *chk191(int i) const { return m_mg.chk191(i); }
    // 0 the caption band, 1 the button bar.
    slxLabel *sll(int i) const { return i == 0 ? bandaTitolo() : bandaPiede(); }
    // 0 "Salva modulo", 1 "Elimina modulo", 2 "Chiudi".
    slxButton *slb(int i) const { return m_slb[i]; }
    QTabBar *ts() const { return m_mg.ts(); }
    slxLabel *sllPan(int i) const { return m_mg.sllPan(i); }
    slxLabel *frmDep(int i) const { return m_mg.frmDep(i); }
    slxText *tappo() const { return m_tappo; }
    int pannelloCorrente() const { return m_mg.pannelloCorrente(); }
    int rigaOperazione(int posizione, const QString &codice) const
    {
        return m_mg.rigaOperazione(posizione, codice);
    }

    void caricaModulo(bool conFocus) override;
    void nuovoModulo() override;
    void nuovoDaCapo() override { nuovoModulo(); }
    bool controllaModulo() override;
    // Saves the module row and its operation rows.
    Salvataggio salvaModulo() override;
    void eliminaModulo() override;

protected:
    bool apri() override;
    QString nomeCampo(const QString &colonna) const override;
    void cambioCodice(const VoceRifiuto &voce) override;
    void abilitaArea(bool abilitata) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The section's colours and the grids' look.
    void aspettoSezione();

    GestioneMG m_mg;
    slxButton *m_slb[3] = {};
    slxLabel *m_frame1 = nullptr;
    slxText *m_tappo = nullptr;
};

// Registers MG_VEIC, MG_RAEE and MG_IMB.
void registraModuliMG();
