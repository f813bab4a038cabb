#pragma once

#include "DichiarazioneVerificata.h"
#include "VekForm.h"

#include <QString>
#include <QStringList>

class QGroupBox;
class expClass;
class QLabel;
class QProgressBar;
class QRadioButton;
class slxButton;
class slxLabel;
class slxText;

// Puts right what exports stopped before their end left in the program's folder of exports, at the paths
// that stopped exports named there (a folder of the user's choice) and at the paths given (see
// `submission::riparaEsportazioni`), and tells the user what was done.
void riparaEsportazioniInterrotte(const QStringList &percorsi = {});

// "Estrazione delle dichiarazioni": step 1 chooses one declaration, or all those due to the chamber
// of commerce of a province, and runs the checks on them; step 2 writes the declarations that passed
// into a submission file, records the export and stamps the declarations with its id.
class expForm : public VekDialog
{
    Q_OBJECT
public:
    // The boxes: the chosen declaration, and the province sign with its name.
    enum Casella { Dichiarazione, SiglaProvincia, NomeProvincia, NumeroCaselle };
    // Step 1 buttons, then step 2's.
    enum Pulsante { Procedi, Chiudi, Lista, TornaASelezione, Estrai, ChiudiEstrazione, NumeroPulsanti };
    // What to export: one declaration, or all those due to a province's chamber.
    enum OpzioneEstrazione { Singola, Multipla, NumeroOpzioniEstrazione };
    // Which declarations go into the file.
    enum OpzioneInclusione { NonEsportate, AncheEsportate, NumeroOpzioniInclusione };

    explicit expForm(QWidget *parent = nullptr);

    slxLabel *slFrame(int i) const { return m_slFrame[i]; }
    QRadioButton *optExp(int i) const { return m_optExp[i]; }
    QRadioButton *optInc(int i) const { return m_optInc[i]; }
    slxText *slt(int i) const { return m_slt[i]; }
    slxButton *slb(int i) const { return m_slb[i]; }
    QLabel *labDic(int i) const { return m_labDic[i]; }
    QLabel *labStatus() const { return m_labStatus; }
    QProgressBar *pb() const { return m_pb; }
    bool inCorso() const { return m_running; }
    const QString &cartella() const { return m_cartella; }

    // "Procedi": runs the checks on the chosen declarations.
    void verificaDichiarazioni();
    // Save dialog; True with the path kept when a file was chosen.
    bool chiediNomeFile();
    // Writes, records and stamps the export.
    void eseguiEsportazione();

protected:
    void formLoad() override;
    void formQueryUnload(bool &cancel, int reason) override;

private:
    void sceltaOpzione();
    void lista();
    void validaProvincia(bool &cancel);
    void estrai();
    void tornaASelezione();
    void chiudi();
    // Why a selection without the declarations already exported has none to export, when those are
    // the reason: how many, and the option that includes them. Empty otherwise.
    QString giaEsportate(bool singola, qint32 codice);
    bool registraEsportazione(const QVector<qint32> &esportate, expClass &writer, QString &errore);

    slxLabel *m_slFrame[2];
    QGroupBox *m_frame1[4];
    QRadioButton *m_optExp[NumeroOpzioniEstrazione];
    QRadioButton *m_optInc[NumeroOpzioniInclusione];
    QLabel *m_label2;
    slxText *m_slt[NumeroCaselle];
    slxButton *m_slb[NumeroPulsanti];
    QLabel *m_labDic[2];
    QProgressBar *m_pb;
    QLabel *m_labStatus;

    qint32 m_saID = 0;
    QString m_codFisc;
    qint32 m_cciaa = 0;
    QString m_path;
    QString m_cartella;
    bool m_cancel = false;
    bool m_running = false;
    // what the checks of step 1 passed, as they read it: the export writes these and no other
    DichiarazioniVerificate m_passate;
};
