#pragma once

#include "ModuloForm.h"

#include <QString>

#include <memory>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;
class Recordset;
class comboCom;
class comboKgt;
class slxButton;
class slxLabel;
class slxText;

// Module RE of a waste card: the waste produced outside the local unit, one `ModRif` row of kind 5
// per municipality of origin and activity, with its quantity. All modules of the card stand in a
// list with a last "[Nuovo]" row for a new one; the panel below the list edits the selected row.
class RE_SP : public ModuloForm
{
    Q_OBJECT
public:
    // The boxes (slt): the municipality's province sign and the quantity; the buttons (slb) of the foot.
    enum Casella { SiglaProvincia, Quantita, NumeroCaselle };
    enum Pulsante { SalvaModulo, NuovoModulo, EliminaModulo, Chiudi, NumeroPulsanti };

    explicit RE_SP(QWidget *parent = nullptr);
    ~RE_SP() override;

    QTreeWidget *lv() const { return m_lv; }
    comboCom *cmbComune() const { return m_cmbComune; }
    slxText *slt(int i) const { return m_slt[i]; }
    QCheckBox *chk(int i) const { return m_chk[i]; }
    comboKgt *kgt() const { return m_kgt; }
    slxButton *slb(int i) const { return m_slb[i]; }
    // Forgets the module last shown (a new run of the program).
    static void dimenticaModulo() { s_idModulo = 0; }
    const QString &chiaveCorrente() const { return m_chiaveCorrente; }

    // The code of the first ticked activity box, 0 when none is.
    qint32 codiceAttivita() const;
    static QString nomeAttivita(qint32 codice);

    // Loads the row into the panel, after the save prompt; the row of `chiaveCorrente` stays
    // selected when the prompt answers Cancel or the save is refused.
    void cliccaRiga(QTreeWidgetItem *riga);
    // Shows the current row of the module set in the panel.
    void caricaModulo(bool conFocus) override;
    // Empties the panel for a new module.
    void nuovoModulo() override;
    // "Nuovo modulo" after its save question: the "[Nuovo]" row.
    void nuovoDaCapo() override;
    bool controllaModulo() override;
    // Saves the module of the row shown.
    Salvataggio salvaModulo() override;
    void eliminaModulo() override;

protected:
    bool apri() override;
    void chiudi() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Lays the list, the panel and the buttons out in the window's size.
    void disponi();
    QTreeWidgetItem *rigaDi(const QString &chiave) const;
    QTreeWidgetItem *aggiungiNuovo();
    void selezionaRiga(QTreeWidgetItem *riga);
    // Shows the row in the panel without the save prompt.
    void mostraRiga(QTreeWidgetItem *riga);
    // The module shown, also kept for the next opening.
    void ricorda(qint32 id) { idModulo = s_idModulo = id; }
    void spuntaAttivita(int indice, bool spuntata);
    static QString chiaveDi(qint32 bookmark);

    QTreeWidget *m_lv = nullptr;
    slxLabel *m_pannello = nullptr;
    slxLabel *m_frame1 = nullptr;
    comboCom *m_cmbComune = nullptr;
    slxText *m_slt[NumeroCaselle] = {};
    QCheckBox *m_chk[4] = {};
    comboKgt *m_kgt = nullptr;
    slxButton *m_slb[NumeroPulsanti] = {};

    QString m_chiaveCorrente;
    qint32 m_righeVisibili = 0;
    bool m_selezioneDaCodice = false;
    // The module shown, kept for the whole run: the window opened again on the same card shows it.
    static qint32 s_idModulo;
};
