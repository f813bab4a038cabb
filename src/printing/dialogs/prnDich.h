#pragma once

#include "VekForm.h"

#include <QString>

class QCheckBox;
class slxButton;
class slxLabel;
class slxText;

// "Stampa delle dichiarazioni": one declaration of this year's database, the parts of it to print
// (a box for each, enabled only when the declaration holds that part) and the print into one PDF
// file. The ticked boxes are remembered for the rest of the program run.
class prnDich : public VekDialog
{
    Q_OBJECT
public:
    // The sections that can be ticked for printing, in the order of their boxes.
    enum Sezione {
        SezioneAnagrafica,
        SchedaSaAut,
        SchedaRif,
        SchedaMat,
        SchedeInt,
        SchedaAut,
        SchedaRot,
        SchedaFra,
        SchedaImb,
        SchedeTraRaee,
        SchedeCrRaee,
        NumeroSezioni
    };
    static constexpr int kSezioni = NumeroSezioni;
    enum Pulsante {
        SelezionaDichiarazione,
        Stampa,
        Chiudi,
        SelezionaTutte,
        DeselezionaTutte,
        NumeroPulsanti
    };
    // The title, the chosen declaration's frame, the bottom band behind the buttons, the sections' frame.
    enum Etichetta { Titolo, RagioneSociale, Fondo, SezioniDaStampare, NumeroEtichette };

    explicit prnDich(QWidget *parent = nullptr);

    slxButton *slb(int i) const { return m_slb[i]; }
    slxText *slt(int i) const { return m_slt[i]; }
    QCheckBox *chk(int i) const { return m_chk[i]; }

    // Shows a declaration and enables the boxes of the parts it holds; a declaration that is not
    // found empties the fields and disables "Stampa".
    void caricaDichiarazione(qint32 saID);
    // The boxes as a text of "1" (ticked) and "0" (clear), in box order; kept for the next opening.
    void componiSelezione();

    // The selection kept between openings (empty until the dialog first opens).
    static QString selezione();
    static void setSelezione(const QString &value);

protected:
    void formLoad() override;
    void formUnload(bool &cancel) override;

private:
    void seleziona();
    void stampa();
    void selezionaTutte(bool tick);

    slxLabel *m_sll[NumeroEtichette] = {};
    slxText *m_slt[6] = {};
    slxButton *m_slb[NumeroPulsanti] = {};
    QCheckBox *m_chk[kSezioni] = {};
};
