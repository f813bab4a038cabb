#pragma once

#include "Salvataggio.h"
#include "VekForm.h"

#include <memory>

class QCheckBox;
class Recordset;
class comboCom;
class slxButton;
class slxLabel;
class slxText;

// "Registrazione dati utente": the single row of Setup, the user's own firm, sender of every
// submission file. On a first registration it takes last year's data and offers to import last
// year's firm registry.
class Registra : public VekDialog
{
    Q_OBJECT
public:
    // The boxes, in the order of the Setup fields they show.
    enum Casella { CodFisc, RagSoc, Prov, Via, Civico, Cap, PrefTel, Telefono, Email, NumeroCaselle };
    // "Registra" and "Chiudi".
    enum Pulsante { RegistraDati, Chiudi, NumeroPulsanti };

    explicit Registra(QWidget *parent = nullptr);
    ~Registra() override;

    slxText *slt(int i) const { return m_slt[i]; }
    comboCom *cmbCom() const { return m_cmbCom; }
    QCheckBox *chkImport() const { return m_chkImport; }
    slxButton *slb(int i) const { return m_slb[i]; }

    // "Registra".
    Salvataggio salva();

protected:
    void formLoad() override;
    void formQueryUnload(bool &cancel, int reason) override;
    void formUnload(bool &cancel) override;

private:
    void riempi(Recordset &rs);
    void validaTesto(int i, bool &cancel);
    void validaComune(bool &cancel);

    slxText *m_slt[NumeroCaselle];
    comboCom *m_cmbCom;
    QCheckBox *m_chkImport;
    slxButton *m_slb[NumeroPulsanti];
    std::unique_ptr<Recordset> m_rs;
    bool m_wasHourglass = false;
};
