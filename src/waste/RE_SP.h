#pragma once

#include "CardForm.h"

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
class RE_SP : public CardForm
{
    Q_OBJECT
public:
    explicit RE_SP(QWidget *parent = nullptr);
    ~RE_SP() override;

    QTreeWidget *lv() const { return m_lv; }
    comboCom *cmbComune() const { return m_cmbComune; }
    slxText *slt(int i) const { return m_slt[i]; }
    QCheckBox *chk(int i) const { return m_chk[i]; }
    comboKgt *kgt() const { return m_kgt; }
    slxButton *slb(int i) const { return m_slb[i]; }
    qint32 idModulo() const { return s_idModulo; }
    // Forgets the module last shown (a new run of the program).
    static void dimenticaModulo() { s_idModulo = 0; }
    const QString &chiaveCorrente() const { return m_chiaveCorrente; }

    // The code of the first ticked activity box, 0 when none is.
    qint32 codiceAttivita() const;
    static QString nomeAttivita(qint32 codice);

    // Loads the row into the panel, after the save prompt; the row of `chiaveCorrente` stays
    // selected when the prompt answers Cancel or the save is refused.
    void cliccaRiga(QTreeWidgetItem *riga);
    bool askSave();
    bool controllaModulo();
    // Saves the module of the row shown; true when the save was refused.
    bool salvaModulo();
    bool salvaScheda() override { return salvaModulo(); }
    void eliminaModulo();
    // "Nuovo modulo": the "[Nuovo]" row.
    void nuovoModulo();

protected:
    bool apri() override;
    void chiudi() override;
    // Placed below the card by the opening itself; leaves the splash window alone when it closes.
    void colloca() override {}
    void dopoChiusura() override {}
    void resizeEvent(QResizeEvent *event) override;

private:
    // Lays the list, the panel and the buttons out in the window's size.
    void disponi();
    QTreeWidgetItem *rigaDi(const QString &chiave) const;
    QTreeWidgetItem *aggiungiNuovo();
    void selezionaRiga(QTreeWidgetItem *riga);
    void spuntaAttivita(int indice, bool spuntata);
    static QString chiaveDi(qint32 bookmark);

    QTreeWidget *m_lv = nullptr;
    slxLabel *m_titolo = nullptr;
    slxLabel *m_pannello = nullptr;
    slxLabel *m_frame1 = nullptr;
    slxLabel *m_banda = nullptr;
    comboCom *m_cmbComune = nullptr;
    slxText *m_slt[2] = {};
    QCheckBox *m_chk[4] = {};
    comboKgt *m_kgt = nullptr;
    slxButton *m_slb[4] = {};

    std::unique_ptr<Recordset> m_rs;
    QString m_chiaveCorrente;
    qint32 m_righeVisibili = 0;
    bool m_selezioneDaCodice = false;
    // The module shown, kept for the whole run: the window opened again on the same card shows it.
    static qint32 s_idModulo;
};
