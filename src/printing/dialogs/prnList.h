#pragma once

#include "VekForm.h"

class slxButton;
class slxCombo;
class slxLabel;

// "Stampa elenco delle dichiarazioni": asks for the province whose chamber of commerce the list
// is for (empty: every declaration) and prints the list. The dialog stays open after a print.
class prnList : public VekDialog
{
    Q_OBJECT
public:
    explicit prnList(QWidget *parent = nullptr);

    slxCombo *slc() const { return m_slc; }
    slxButton *slb(int i) const { return m_slb[i]; }

    // "Stampa": when the chosen province's chamber is another province's, asks whether to go on
    // with that chamber; then prints the list.
    void avviaStampaElenco();

protected:
    void formLoad() override;

private:
    slxCombo *m_slc;
    slxButton *m_slb[2];
};
