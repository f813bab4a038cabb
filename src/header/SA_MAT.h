#pragma once

#include "CardForm.h"

#include <memory>

class Recordset;
class comboKgt;
class slxButton;
class slxText;

// Card MAT: the quantities, each with its unit, of the twenty kinds of secondary material the
// local unit obtained from waste, held in columns of the current declaration's SezAnag row.
class SA_MAT : public CardForm
{
    Q_OBJECT
public:
    explicit SA_MAT(QWidget *parent = nullptr);
    ~SA_MAT() override;

    slxText *slt(int i) const { return m_slt[i]; }
    comboKgt *kgt(int i) const { return m_kgt[i]; }
    slxButton *slb(int i) const { return m_slb[i]; }

    Salvataggio salvaScheda() override; // never refused by a check
    // Sets every quantity to 0 and every unit to Kg, then closes the card; refused, the card kept,
    // when another copy stored a quantity or unit since the card read them.
    void eliminaScheda();

protected:
    bool apri() override;
    void chiudi() override;
    QString nomeCampo(const QString &colonna) const override;

private:
    slxText *m_slt[20];
    comboKgt *m_kgt[20];
    slxButton *m_slb[3];
    std::unique_ptr<Recordset> m_rs;
};
