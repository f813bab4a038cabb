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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void riempi(Recordset &rs);
    void validaTesto(int i, bool &cancel);
    void validaComune(bool &cancel);

    slxText *m_slt[9];
    comboCom *m_cmbCom;
    QCheckBox *m_chkImport;
    slxButton *m_slb[2];
    std::unique_ptr<Recordset> m_rs;
    bool m_wasHourglass = false;
};
