#pragma once

#include "Salvataggio.h"
#include "VekForm.h"

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class Recordset;
class comboCom;
class fndBar;
class slxButton;
class slxLabel;
class slxText;
class tbButton;

// "Anagrafiche": the registry of counterpart firms (table Ditte), opened only through the dialog
// hub's showDitte. The user looks for a firm and chooses it (the tax code goes back through the hub),
// corrects a firm's name, address, municipality and telephone in the edit panel, or deletes a firm.
// It never creates a firm and never changes a tax code.
class Anagrafiche : public VekDialog
{
    Q_OBJECT
public:
    explicit Anagrafiche(QWidget *parent = nullptr);
    ~Anagrafiche() override;

    // The find text, kept from one showing to the next during a run of the program.
    static QString testoRicerca;

    // The boxes of the edit panel.
    enum Casella { CodFisc, RagSoc, Via, Civico, Prov, PrefTel, Telefono, Cap, NumeroCaselle };

    slxLabel *sll() const { return m_sll; }
    tbButton *tbb(int i) const { return m_tbb[i]; }
    fndBar *fb() const { return m_fb; }
    QTreeWidget *lv() const { return m_lv; }
    slxLabel *sllEdit() const { return m_sllEdit; }
    slxText *slt(int i) const { return m_slt[i]; }
    comboCom *cmbCom() const { return m_cmbCom; }
    slxButton *slb(int i) const { return m_slb[i]; }

    // Hands the selected firm back through the hub and closes.
    void confermaScelta();
    // Opens the edit panel on the selected firm.
    void apriModifica();
    // Writes the panel into the firm's row.
    Salvataggio salvaAnagrafica();
    // Leaves the edit panel (after the save question when something changed).
    void chiudiModifica();
    // Deletes the selected firm after confirmation.
    void eliminaDitta();

protected:
    void formLoad() override;
    void formQueryUnload(bool &cancel, int reason) override;
    void formUnload(bool &cancel) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void abilitaComandi();
    // Takes a firm's row out of the list; its neighbour becomes the current one.
    void togliRiga(QTreeWidgetItem *item);
    void abilitaToolbar(bool on);
    void validaTesto(int i, bool &cancel);
    void validaComune(bool &cancel);

    slxLabel *m_sll;
    tbButton *m_tbb[4];
    fndBar *m_fb;
    QTreeWidget *m_lv;
    slxLabel *m_sllEdit;
    slxText *m_slt[NumeroCaselle];
    comboCom *m_cmbCom;
    slxButton *m_slb[2];
    std::unique_ptr<Recordset> m_rs;
};
