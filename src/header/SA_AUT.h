#pragma once

#include "CardForm.h"

#include <memory>

class QCheckBox;
class QTabBar;
class Recordset;
class slxButton;
class slxLabel;
class slxText;

// Card SA-AUT: the authorisations, environmental certifications and authorised capacities of
// incineration and landfill plants of the current declaration, held in columns of its SezAnag row.
class SA_AUT : public CardForm
{
    Q_OBJECT
public:
    explicit SA_AUT(QWidget *parent = nullptr);
    ~SA_AUT() override;

    // The boxes: authorisation and certification dates, then the capacities of the incineration
    // panel (incineration and co-incineration, three each) and of the five landfills.
    enum Casella {
        VfuAut208,
        VfuAut216,
        RaeeAut208,
        RaeeAut216,
        EmasData,
        EmasNumero,
        Iso14000,
        IncQta,
        IncRifP,
        IncRifNP,
        ConQta,
        ConRifP,
        ConRifNP,
        CrQta1,
        CrQta2,
        CrQta3,
        CrQta4,
        CrQta5,
        NumeroCaselle
    };

    slxText *slt(int i) const { return m_slt[i]; }
    QCheckBox *chk(int i) const { return m_chk[i]; }
    QCheckBox *ckc(int k) const { return m_ckc[k]; }
    slxButton *slb(int i) const { return m_slb[i]; }
    slxLabel *slPan(int i) const { return m_slPan[i]; }
    QTabBar *ts() const { return m_ts; }
    int pannelloCorrente() const { return m_pannelloCorrente; }

    // The landfill check: a capacity needs a class. True = may save.
    bool controllaScheda();
    Salvataggio salvaScheda() override;
    // Clears every datum of the card in the row, then closes the card.
    void eliminaScheda();
    // What a click of the boxes does (the user's click runs the same).
    void clickIncenerimento(int i);
    void clickClasse(int k);
    void mostraPannello(int index);

protected:
    bool apri() override;
    void chiudi() override;
    // A landfill's class and residual capacity, by the page and the row that show them (the rows have
    // no label of their own).
    QString nomeCampo(const QString &colonna) const override;

private:
    void costruisci();

    slxText *m_slt[NumeroCaselle];
    QCheckBox *m_chk[2];
    QCheckBox *m_ckc[15];
    slxButton *m_slb[3];
    slxLabel *m_slPan[2];
    QTabBar *m_ts;
    int m_pannelloCorrente = 0;
    std::unique_ptr<Recordset> m_rs;
};
