#pragma once

#include "SchedaSezione.h"
#include "Recordset.h"
#include "LineeGriglia.h"
#include "RigheGriglia.h"

#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QTabBar;
class comboKgt;
class slxButton;
class slxGrid;
class slxLabel;
class slxText;

// What sets the two electrical-equipment cards apart: their window, kind, layout list, texts, pages,
// grids, module buttons and the rows the Delete key may remove.
struct ImpostazioniRaee
{
    qint32 idFinestra;     // 9, 10
    const char *caption;   // "Scheda TRA-RAEE"
    const char *titolo;    // the title band
    qint32 srTipo;         // 1, 2
    qint32 codType;        // the grid layout in Codici: 21, 22
    int numeroGriglie;     // 2: received and produced waste; 1: received only
    qint32 inizioProdotti; // first layout number of the second grid (produced waste); 0 without it
    int restoEliminabile;  // layout code rows whose number mod 100 is above this may be removed
    bool titoliCentrati;   // headings of a position (number mod 100 = 0) centred
    bool attivitaLocale;   // the options Si/No of the activity in the local unit (srUL)
    int slbModulo[4];      // button index of the modules RT, DR, TE, MG
};

// The card of one equipment category of the electrical-equipment section (one window per card kind,
// one card per category 1 to 10): the category selector, the waste grids laid out from the code list
// (headings, code rows, "[nuovo]" insertion rows and the rows the user adds), the quantity fields,
// the save and delete of the card with its waste rows in one transaction, and the hand-over to its
// modules and to the waste-code tree.
class SchedaRaee : public SchedaSezione
{
    Q_OBJECT
public:
    // Row numbers: position x 100 + place; user rows take 90, insertion rows 99; headings 0.
    static constexpr qint32 kRigaUtente = 90;
    static constexpr qint32 kRigaNuovo = 99;

    static const ImpostazioniRaee &impostazioniTra();
    static const ImpostazioniRaee &impostazioniCr();

    // The bands (sll), the card's own buttons (slb; the module buttons follow them) and the
    // options of the activity in the local unit (optAtt).
    enum Banda { BandaTitolo, BandaCategoria, BandaPulsanti, NumeroBande };
    enum Pulsante { SalvaScheda, EliminaScheda, Chiudi };
    enum Attivita { AttivitaNo, AttivitaSi, NumeroAttivita };

    SchedaRaee(const ImpostazioniRaee &imp, QWidget *parent = nullptr);
    ~SchedaRaee() override;

    const ImpostazioniRaee &impostazioni() const { return m_imp; }
    slxGrid *slg(int g = 0) const { return m_slg.at(size_t(g)); }
    slxLabel *sllMess(int g = 0) const { return m_sllMess.at(size_t(g)); }
    slxLabel *sll(int i) const { return m_sll[i]; }
    slxButton *slb(int i) const { return m_slb.at(size_t(i)); }
    slxText *slt(int i) const { return m_slt.at(size_t(i)); }
    comboKgt *kgt(int i) const { return m_kgt.at(size_t(i)); }
    QCheckBox *chkStima() const { return m_chkStima; }
    QRadioButton *optAtt(int i) const { return m_optAtt[i]; }
    QComboBox *cmbCat() const { return m_cmbCat; }
    QTabBar *ts() const { return m_ts; }
    int tabCorrente() const { return m_tabCorrente; }
    qint32 idSezione() const { return m_idSezione; }
    // The category on display (1 to 10).
    int categoria() const;

    // Loads the category selected in the selector.
    void caricaScheda() override;
    // The user picked the category at `indice` (0-based) in the selector.
    void cambiaCategoria(int indice);
    void mostraPagina(int indice);
    bool controllaScheda() { return true; }
    Salvataggio salvaScheda() override;
    void eliminaScheda() override;
    // 0 opens the waste-code tree, a module button's index opens its module.
    void apriModulo(int indice) override;

    // Row procedures of a grid.
    qint32 aggiungiNuovo(int g, qint32 indice, qint32 numero);
    qint32 trovaRigaRifiuto(int g, qint32 posizione, const QString &codice,
                            const QSet<qint32> &escluse = {}) const;
    qint32 inserisciRigaRifiuto(int g, qint32 posizione);
    // The grid that holds a position.
    int grigliaDi(qint32 posizione) const;

protected:
    bool apri() override;
    void disponi() override;
    // After a save: the first field of the page shown, not the category picker, where a digit typed
    // next would show another category's card.
    QWidget *campoDopoSalvataggio() override;

private:
    void costruisci();
    void costruisciGriglia(int g, QWidget *pagina);
    QWidget *pagina(const QString &caption);
    void costruisciDestinazione(QWidget *pagina);
    void costruisciRiepilogo(QWidget *pagina);
    void rigaQuantita(QWidget *parent, int indice, const QString &caption, int labelLeft, int labelWidth,
                      int top, const char *colonnaQta, const char *colonnaUmi);
    slxButton *pulsanteModulo(QWidget *parent, int tipo, const QString &caption, int left, int top);
    void segnaMarcatori();
    bool apriSchede();
    void abilitaPulsantiScheda(bool riga, bool attivita);
    bool eliminabile(qint32 numero) const;

    // Grid events.
    void aggiornaSuggerimento(int g);
    void richiestaModifica(int g, bool &cancel, int &keyAscii, Value &valore);
    void fineModifica(int g, bool &cancel, Value &valore);
    void richiestaEliminazione(int g, bool &cancel);
    bool controllaCodice(int g, qint32 riga, const QString &codice);
    void formActivate();

    // Saving.
    QVector<RigheGriglia::Linea> righeRifiuti();
    void eliminaModuliRifiuti(const QStringList &codici, qint32 id);
    // Typed but unconfirmed values enter the card before it is saved; false when one is refused.
    bool confermaInSospeso();

    const ImpostazioniRaee &m_imp;
    std::vector<slxGrid *> m_slg;
    std::vector<slxLabel *> m_sllMess;
    slxLabel *m_sll[NumeroBande] = {};
    std::vector<slxButton *> m_slb;
    std::vector<slxText *> m_slt;
    std::vector<comboKgt *> m_kgt;
    std::vector<QWidget *> m_pannello;
    QCheckBox *m_chkStima = nullptr;
    QRadioButton *m_optAtt[NumeroAttivita] = {};
    QComboBox *m_cmbCat = nullptr;
    QTabBar *m_ts = nullptr;

    QString m_chiave; // "K" + the category on display
    qint32 m_idSezione = 0;
    int m_tabCorrente = 0;
    QString m_titolo;
    Value m_valorePrima;
    // The stored waste rows that the grids show, as read (a save touches no other stored row), and the
    // grids' lines.
    LineeGriglia m_linee;
    RigheGriglia m_righe{{QStringLiteral("RecRaee"),
                          QStringLiteral("rsrID"),
                          QStringLiteral("srID"),
                          {QStringLiteral("Posizione"), QStringLiteral("rifCod")},
                          {QStringLiteral("qta"), QStringLiteral("Umi")}}};
};
