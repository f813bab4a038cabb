#pragma once

#include "CadenzaVista.h"
#include "CheckRun.h"
#include "VekForm.h"

class QCheckBox;
class QProgressBar;
class QRadioButton;
class QTimer;
class slxButton;
class slxLabel;
class slxText;

// "Verifica delle dichiarazioni inserite": runs the congruence checks over the declarations the user
// chooses (from the menu, marking nothing) or over the selection the export asks for (a marking run
// that starts 250 ms after the window opens), shows the counters while it goes, lets the user stop it
// and open the report file, and hands the results back through the dialog hub.
class Verifica : public VekDialog, private CheckObserver
{
    Q_OBJECT
public:
    // The boxes: the province sign, then the counters shown while the checks run.
    enum Casella { SiglaProvincia, Elaborate, Corrette, DaControllare, Errate, NumeroCaselle };
    // "Verifica" (later "Visualizza errori") and "Annulla" (later "Chiudi").
    enum Pulsante { AvviaVerifica, Annulla, NumeroPulsanti };
    // The title, the options panel and the progress panel.
    enum Etichetta { Titolo, Opzioni, Avanzamento, NumeroEtichette };
    // Which declarations to check.
    enum Opzione { Tutte, Corrente, PerProvincia, NumeroOpzioni };

    explicit Verifica(QWidget *parent = nullptr);
    ~Verifica() override;

    slxLabel *sll(int i) const { return m_sll[i]; }
    slxText *slt(int i) const { return m_slt[i]; }
    slxButton *slb(int i) const { return m_slb[i]; }
    QRadioButton *optVer(int i) const { return m_optVer[i]; }
    QProgressBar *pb() const { return m_pb; }
    // The count of the declarations the run left out, shown only when there are any.
    slxLabel *nonConsiderate() const { return m_nonConsiderate; }
    QTimer *timer1() const { return m_timer; }
    bool verificaInCorso() const { return m_inCorso; }

    // The path of the report file: the program's folder, "Vek", the processing year, "Err.txt".
    static QString fileErrori();

    void avviaVerifica();
    void preparaVerifica();
    void eseguiVerifica(qint32 modo, qint32 codice, bool esportate, bool marcatura);

protected:
    void formLoad() override;
    void formUnload(bool &cancel) override;

private:
    void selezioneAperta(int righe) override;
    bool dichiarazioneFatta(const ConteggiVerifica &conteggi) override;
    void erroreArchivio(const AppError &error) override;
    void primoPulsante();
    void secondoPulsante();
    void mostraConteggi(const ConteggiVerifica &c);
    void avvisoFileErrori();

    slxLabel *m_sll[NumeroEtichette];
    slxText *m_slt[NumeroCaselle];
    slxButton *m_slb[NumeroPulsanti];
    QRadioButton *m_optVer[NumeroOpzioni];
    QCheckBox *m_chkExp;
    QProgressBar *m_pb;
    slxLabel *m_nonConsiderate;
    QTimer *m_timer;
    CadenzaVista m_cadenza;
    // when the run lets the window's events in
    CadenzaVista m_eventi{CadenzaVista::kEventi, true};
    ConteggiVerifica m_ultimi; // the counters of the declaration last done
    bool m_annullaRichiesto = false;
    bool m_inCorso = false;
    QString m_erroreFile; // why the report file of the run could not be written
};
