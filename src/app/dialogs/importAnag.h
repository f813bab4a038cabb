#pragma once

#include "VekForm.h"

class QLabel;
class QProgressBar;
class slxButton;
class slxLabel;
class slxText;

// "Importazione anagrafiche anno precedente": copies last year's firm registry into this year's,
// skipping the firms whose tax code this year's registry already holds.
class importAnag : public VekDialog
{
    Q_OBJECT
public:
    // The counters of the firms read, copied and skipped.
    enum Casella { Elaborate, Importate, Scartate, NumeroCaselle };
    // "Importa", and "Annulla" (later "Interrompi", then "Chiudi").
    enum Pulsante { Importa, Annulla, NumeroPulsanti };

    explicit importAnag(QWidget *parent = nullptr);

    slxText *slt(int i) const { return m_slt[i]; }
    slxButton *slb(int i) const { return m_slb[i]; }
    QProgressBar *pb() const { return m_pb; }
    QLabel *senzaCodice() const { return m_senzaCodice; }
    bool inCorso() const { return m_running; }

    // "Importa": runs the copy, yielding to the event loop after each firm.
    void importa();

protected:
    void formLoad() override;
    void formUnload(bool &cancel) override;

private:
    void secondoPulsante();

    slxLabel *m_sll;
    slxText *m_slt[NumeroCaselle];
    QLabel *m_senzaCodice;
    QProgressBar *m_pb;
    slxButton *m_slb[NumeroPulsanti];
    bool m_cancel = false;
    bool m_running = false;
};
