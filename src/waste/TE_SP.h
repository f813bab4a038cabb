#pragma once

#include "ModuloForm.h"

class QTreeWidget;
class QTreeWidgetItem;
class slxText;

// Module TE: the transporters of the waste of one card RIF, one ModRif row with tipoMod 3 per
// transporter, holding its tax code and name. All the card's transporters show at once in a list
// whose last row "[Nuovo]" enters a new one; the panel under the list edits the selected row.
// Entering a code that the list already holds selects that transporter: one module per transporter.
class TE_SP : public ModuloForm
{
    Q_OBJECT
public:
    explicit TE_SP(QWidget *parent = nullptr);
    ~TE_SP() override;

    slxText *slt(int i) const { return m_slt[i]; }
    slxButton *slb(int i) const { return m_slb[i]; }
    QTreeWidget *lv() const { return m_lv; }
    const QString &chiaveCorrente() const { return m_chiaveCorrente; }
    // The module shown last in this run (the list selects it when opened again).
    static qint32 ultimoModulo();
    static void setUltimoModulo(qint32 id);

    // Shows the list row (a module or "[Nuovo]"), asking first to save the row shown.
    void selezionaRiga(QTreeWidgetItem *riga);
    // Looks the tax code up among the listed transporters; answers whether one was found.
    bool cercaCodFisc();
    void apriRubrica();
    void caricaModulo(bool conFocus) override;
    void nuovoModulo() override;
    void nuovoDaCapo() override;
    bool controllaModulo() override;
    bool salvaModulo() override;
    void eliminaModulo() override;

protected:
    bool apri() override;
    void dopoCollocazione() override;

private:
    QTreeWidgetItem *aggiungiNuovo();
    QTreeWidgetItem *riga(const QString &chiave) const;
    void mostra(QTreeWidgetItem *riga);
    void numera();
    void validaCodFisc(bool &cancel);

    slxText *m_slt[2] = {};
    slxButton *m_slb[5] = {};
    slxLabel *m_pannello = nullptr;
    QTreeWidget *m_lv = nullptr;
    QString m_chiaveCorrente;
    qint32 m_righeVisibili = 0;
    bool m_selezionando = false;
};
