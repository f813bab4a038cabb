#pragma once

#include "CardForm.h"
#include "vekClass.h"

#include <memory>
#include <vector>

class ConsegnaFiglio;
class QCheckBox;
class Recordset;
class hNav;
class slxButton;
class slxLabel;
class slxText;

// What sets a waste card apart from the other: its window, table, key, the id it publishes in the
// settings object, the texts it shows and the codes of its list and tree children.
struct ImpostazioniScheda
{
    qint32 idFinestra;
    const char *caption;
    const char *tabella;  // SezRif, SezInt
    const char *chiave;   // rifID, intID
    qint32 vekClass::*id; // RifID, IntID
    const char *testoNav; // "Scheda RIF"
    const char *nuova;    // "Nuova scheda RIF"
    const char *duplicato;
    const char *elimina; // what confermaElimina names
    const char *captionLista;
    const char *tooltipLista;
    qint32 codiceLista, codiceAlbero;
    // buttons: list, tree, save, new, delete, close
    int slbSalva, slbNuova, slbElimina;
    bool nuovaEliminaValidano; // "Nuova scheda" and "Elimina scheda" make the focused control validate
};

// The base of the waste cards RIF and INT: one row per waste code of the current declaration, with
// the physical states of the waste and the quantities bound to their columns. The base holds the
// header (code box, description, list and tree buttons, navigator), the band of physical states, the
// bottom button band, the card's row set and its record logic; the cards add their quantity bands
// and module buttons. Children open through the hand-over (`apriModulo`).
class SchedaRifiuto : public CardForm
{
    Q_OBJECT
public:
    ~SchedaRifiuto() override;

    // The header's boxes (slt): the waste code and its description; the cards number their quantity
    // boxes after them.
    enum Casella { Codice, Descrizione };

    slxText *slt(int i) const { return m_slt.at(size_t(i)); }
    QCheckBox *chk(int i) const { return m_chk[i]; }
    slxButton *slb(int i) const { return m_slb.at(size_t(i)); }
    slxLabel *sll(int i) const { return m_sll.at(size_t(i)); }
    hNav *nav() const { return m_nav; }
    ConsegnaFiglio *consegna() const { return m_consegna; }

    qint32 idCorrente() const { return m_idCorrente; }
    const QString &codiceCorrente() const { return m_codiceCorrente; }
    int altezzaRidotta() const;

    // Shows the current row of the row set.
    void caricaScheda() override;
    // Clears the card for a new entry: 0 keeps the code box as the new card's code, 1 keeps what is
    // typed but clears the description and accepts no code, 2 clears code and description.
    void nuovaScheda(int modo);
    // Starts a new card for the code in the code box, asking first when a card with that code exists.
    void nuovaSchedaCodice();
    // Shows the card whose id the list of cards handed back in the hub's Key.
    void posizionaScheda();
    virtual bool controllaScheda() = 0;
    Salvataggio salvaScheda() override;
    bool askSave();
    void eliminaScheda();
    // Opens the child window of the code (modules, list of cards, waste-code tree).
    virtual void apriModulo(qint32 codice);

protected:
    bool recordNuovo() const override { return m_idCorrente == 0; }
    SchedaRifiuto(const ImpostazioniScheda &imp, int altezzaTwips, QWidget *parent);

    // Builds the header band at `top` and the band of physical states below it; answers the bottom
    // of the physical-states band (twips).
    int costruisciTestata(int indiceTestata, int indiceStato, int top);
    // Builds the bottom button band.
    void costruisciPulsanti(int indiceBanda);
    // A decimal quantity box with its unit picker, bound to their columns, at row `top` of `band`.
    void quantita(slxLabel *band, int indice, const QString &caption, int captionLeft, int top,
                  const char *colonnaQta, const char *colonnaUmi, comboKgt **kgt);
    // A module button of `band`; its click opens the child of `codice`.
    slxButton *pulsanteModulo(slxLabel *band, int indice, const QString &caption, int left, int top,
                              qint32 codice);
    slxLabel *banda(const QString &caption, int indice, int top, int height);

    // The buttons that a stored card enables and a new one disables (modules and Delete).
    virtual void abilitaPulsantiScheda(bool on);
    // After a new card was cleared (`nuovaScheda`).
    virtual void dopoNuovaScheda() {}
    // The minimum height of the window in twips.
    virtual int altezzaMinima() const { return 0; }
    // The waste code written into a new row.
    virtual QString codiceNuovaRiga() const;
    // The form of a module's open-child code.
    virtual QString nomeModulo(qint32 codice) const;
    // The save checks the cards share: a code in the code box, at least one physical state. Each
    // shows its message and puts the focus on the field concerned when it fails.
    bool controllaCodice();
    bool controllaStato();

    bool apri() override;
    void chiudi() override;
    void resizeEvent(QResizeEvent *event) override;

    const ImpostazioniScheda &m_imp;
    std::vector<slxText *> m_slt;
    std::vector<slxButton *> m_slb;
    std::vector<slxLabel *> m_sll;
    std::vector<slxButton *> m_moduli; // the module buttons
    std::vector<QPair<slxText *, comboKgt *>> m_quantita;
    QCheckBox *m_chk[7] = {};
    hNav *m_nav = nullptr;
    std::unique_ptr<Recordset> m_rs;
    qint32 m_idCorrente = 0;
    QString m_codiceCorrente;
    QString m_sqlLista;
    ConsegnaFiglio *m_consegna = nullptr;
    int m_indiceStato = 0;
    int m_indiceBandaPulsanti = 0;
    // The cards of the new card's code that stood when its code was entered (the user then chose a
    // second one): any other found at the save was stored meanwhile by another window, and asks again.
    QSet<qint32> m_schedeNote;

private:
    // The cards of the declaration with the code of the new card, as stored now.
    QSet<qint32> schedeDelCodice(const QString &codice) const;
    // Reads the declaration's cards again, for a card that another window may have added.
    void rileggiSchede();
    // A new card's save found card `id` of its code, stored by another window since the code was
    // entered: the question of a code already present, Yes saving the new card all the same, No
    // showing the stored one.
    Salvataggio rispostaSchedaPresente(qint32 id);
    void validaCodice(bool &cancel);
    void formActivate();
    void selezionaCodice();
};
