#pragma once

#include "ModuloForm.h"

class ElencoTrasportatori;
class QTreeWidget;
class QTreeWidgetItem;
class slxText;

// Module TE: the transporters of the waste of one card RIF, one ModRif row of kind TE per
// transporter, holding its tax code and name. All the card's transporters show at once in a list
// whose last row "[Nuovo]" enters a new one; the panel under the list edits the selected row.
// Entering a code that the list already holds selects that transporter: one module per transporter.
class TE_SP : public ModuloForm
{
    Q_OBJECT
public:
    explicit TE_SP(QWidget *parent = nullptr);
    ~TE_SP() override;

    // The boxes (slt) and the buttons (slb).
    enum Casella { CodFisc, RagSoc, NumeroCaselle };
    enum Pulsante { Rubrica, SalvaModulo, NuovoModulo, EliminaModulo, Chiudi, NumeroPulsanti };
    slxText *slt(int i) const { return m_slt[i]; }
    slxButton *slb(int i) const { return m_slb[i]; }
    QTreeWidget *lv() const;
    const QString &chiaveCorrente() const;
    // The module shown last in this run (the list selects it when opened again).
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
    Salvataggio salvaModulo() override;
    void eliminaModulo() override;

protected:
    bool apri() override;
    void dopoCollocazione() override;
    // The transporter's boxes are written by the module, not bound to their columns.
    QString nomeCampo(const QString &colonna) const override;

private:
    slxText *m_slt[NumeroCaselle] = {};
    slxButton *m_slb[NumeroPulsanti] = {};
    slxLabel *m_pannello = nullptr;
    ElencoTrasportatori *m_elenco = nullptr;
};
