#pragma once

#include "VekForm.h"

class QLabel;
class slxButton;
class slxLabel;
class slxText;

// "Collega archivi": chooses this year's database file and, optionally, last year's, checks that
// each is a database of the right kind, stores both paths in the INI file and reopens the databases.
class Connetti : public VekDialog
{
    Q_OBJECT
public:
    // The paths of this year's and last year's database.
    enum Casella { DbAnno, DbPrecedente, NumeroCaselle };
    enum Pulsante { SfogliaAnno, SfogliaPrecedente, Collega, Annulla, RimuoviCollegamento, NumeroPulsanti };
    // The title, then the captions over the two paths.
    enum Etichetta { Titolo, EtichettaAnno, EtichettaPrecedente, NumeroEtichette };

    explicit Connetti(QWidget *parent = nullptr);

    slxText *slt(int i) const { return m_slt[i]; }
    slxButton *slb(int i) const { return m_slb[i]; }
    slxLabel *sll(int i) const { return m_sll[i]; }
    // The program folder in use (beside the executable, or the user's own folder when installed).
    QLabel *labCartella() const { return m_labCartella; }

    // Checks a file as this year's (0) or last year's (1) database; shows the refusal.
    bool verificaArchivio(int kind);
    // "Collega": answers true when the dialog may close.
    bool collega();

protected:
    void formLoad() override;
    void formUnload(bool &cancel) override;

private:
    void sfoglia(int kind);

    slxLabel *m_sll[NumeroEtichette];
    slxText *m_slt[NumeroCaselle];
    QLabel *m_labCartella = nullptr;
    slxButton *m_slb[NumeroPulsanti];
    bool m_wasHourglass = false;
};
