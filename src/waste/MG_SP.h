#pragma once

#include "GestioneMG.h"
#include "ModuloForm.h"
#include "Value.h"

#include <QStringList>
#include <QVector>

#include <memory>

class QCheckBox;
class QComboBox;
class QTabBar;
class QTreeWidget;
class Recordset;
class comboKgt;
class hNav;
class slxButton;
class slxGrid;
class slxLabel;
class slxText;

// Module MG of a waste card: the management operations carried out in the local unit for the card's
// waste. One module is a `ModRif` row of kind 4 with its plant type, landfill quantities and classes
// and the stock at year end; its recovery and disposal operations are `RecRif` rows, entered in three
// grids whose rows are the operation codes of `Codici`. The form shows one module of the card at a
// time, moves with a navigator and a pop-up list, and saves a module with its operation rows in one
// transaction.
class MG_SP : public ModuloForm
{
    Q_OBJECT
public:
    // The buttons (slb): the foot's, the list of modules, and the list's own.
    enum Pulsante {
        SalvaModulo,
        NuovoModulo,
        EliminaModulo,
        Chiudi,
        ListaModuli,
        SelezionaLista,
        ChiudiLista,
        NumeroPulsanti
    };
    explicit MG_SP(QWidget *parent = nullptr);
    ~MG_SP() override;

    QComboBox *Impianto() const { return m_impianto; }
    slxGrid *slg(int i) const { return m_mg.slg(i); }
    slxText *slt(int i) const { return m_mg.slt(i); }
    comboKgt *kgt(int i) const { return m_mg.kgt(i); } // 2 and 3
    QCheckBox *chkDisc(int i) const { return m_mg.chkDisc(i); }
    QCheckBox *chk191(int i) const { return m_mg.chk191(i); }
    slxButton *slb(int i) const { return m_slb[i]; }
    // 0 the heading band, 1 the foot band.
    slxLabel *sll(int i) const { return i == 0 ? bandaTitolo() : bandaPiede(); }
    slxLabel *sllPan(int i) const { return m_mg.sllPan(i); }
    slxLabel *panList() const { return m_panList; }
    QTreeWidget *lv() const { return m_lv; }
    QTabBar *ts() const { return m_mg.ts(); }
    // The grid row of an operation code in the grid of `posizione` (1 recovery, 2 disposal, 3 art.
    // 191); 0 when the code is not in that grid.
    int rigaOperazione(int posizione, const QString &codice) const
    {
        return m_mg.rigaOperazione(posizione, codice);
    }

    void caricaModulo(bool focus) override;
    // A new module without moving the focus (the opening of a card with no module).
    void nuovoModulo() override { nuovoModulo(false); }
    void nuovoModulo(bool focus);
    void nuovoDaCapo() override { nuovoModulo(true); }
    bool controllaModulo() override;
    // Saves the module and its operation rows.
    Salvataggio salvaModulo() override;
    void eliminaModulo() override;
    void pulisciGriglie() { m_mg.pulisciGriglie(); }

    // The list of modules: open, pick the selected entry, close.
    void apriLista();
    void selezionaDaLista();
    void chiudiLista();

    qint32 codiceImpianto() const;
    void selezionaImpianto(qint32 codice);
    QString nomeImpianto(qint32 codice) const;

protected:
    bool apri() override;
    QString nomeCampo(const QString &colonna) const override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GestioneMG m_mg;
    QComboBox *m_impianto = nullptr;
    slxButton *m_slb[NumeroPulsanti] = {};
    slxLabel *m_frmGiac = nullptr;
    slxLabel *m_panList = nullptr;
    QTreeWidget *m_lv = nullptr;
    slxText *m_tappo = nullptr;
};
