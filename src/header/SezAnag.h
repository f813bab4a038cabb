#pragma once

#include "CardForm.h"
#include "Value.h"

#include <QList>

#include <memory>

class QCheckBox;
class Recordset;
class comboCom;
class hNav;
class slxButton;
class slxLabel;
class slxText;

// Card SA1, the anagraphic header of a declaration: the declarations (rows of SezAnag) of one tax
// code, stepped through with the navigator; the local unit, the registered office and the legal
// representative; new declaration, new local unit and copy of one of last year's declarations.
// The declaration shown and saved becomes the program's current declaration.
class SezAnag : public CardForm
{
    Q_OBJECT
public:
    explicit SezAnag(QWidget *parent = nullptr);
    ~SezAnag() override;

    // The boxes: firm, local unit, registered office (its address in the same order as the local
    // unit's, from the province sign on), legal representative.
    enum Casella {
        CodFisc,
        RagSoc,
        Rea,
        Prov,
        Via,
        Civico,
        Cap,
        PrefTel,
        Telefono,
        Attivita,
        Addetti,
        Mesi,
        SlProv,
        SlVia,
        SlCivico,
        SlCap,
        SlPrefTel,
        SlTelefono,
        Cognome,
        Nome,
        DataComp,
        DataPrec,
        NumeroCaselle
    };

    slxText *slt(int i) const { return m_slt[i]; }
    comboCom *cmbCom(int i) const { return m_cmbCom[i]; }
    QCheckBox *chk(int i) const { return m_chk[i]; }
    slxButton *tbb(int i) const { return m_tbb[i]; }
    slxButton *Salva() const { return m_salva; }
    hNav *nav() const { return m_nav; }
    slxLabel *sll(int i) const { return m_sll[i]; }
    slxButton *labCopy() const { return m_labCopy; }

    const QString &codFiscCorrente() const { return m_codFiscCorrente; }
    qint32 idCorrente() const { return m_idCorrente; }
    const QList<Value> &autAnnoPrec() const { return m_autAnnoPrec; }

    // The record logic.
    void caricaDichiarazioni();
    void caricaScheda() override;
    bool controllaScheda();
    Salvataggio salvaScheda() override;
    void eliminaScheda();
    // Mode false: a new declaration of the tax code shown (prefilled from the registry); true: a new
    // local unit of the firm shown.
    void nuovaScheda(bool nuovaUnitaLocale);
    // Fills the card from last year's declaration whose id the list left in the hub's Key.
    void copiaAnnoPrecedente();
    // The checks made when a box is left (its Validate); cancel keeps the focus there.
    void validaTesto(int i, bool &cancel);
    void validaComune(int i, bool &cancel);

    // The buttons.
    void nuovaDichiarazione(); // "Nuova dic."
    void nuovaUnitaLocale();   // "Nuova U.L."
    void annoPrecedente();     // "SA1 anno prec."
    void riepilogo();          // "Riepilogo"
    void listaDichiarazioni(); // the list of declarations
    void listaAnagrafiche();   // the firm registry
    void listaAttivita();      // the activities
    void copiaUnitaLocale();   // the link "Copia informazioni Unità locale"

protected:
    bool recordNuovo() const override { return m_idCorrente == 0; }
    bool apri() override;
    void chiudi() override;

private:
    void costruisci();
    bool askSave();
    void aggiornaStato();
    void clickAnnulla();
    void setPulsantiScheda(bool on);
    // Block 0 the local unit, 1 the registered office: the registry firm's address, or emptied.
    void indirizzo(int blocco, bool daAnagrafica);
    bool richiesto(QWidget *control, bool empty, const QString &message);

    slxText *m_slt[NumeroCaselle];
    comboCom *m_cmbCom[2];
    QCheckBox *m_chk[2];
    slxButton *m_tbb[9];
    slxButton *m_salva;
    hNav *m_nav;
    slxLabel *m_sll[5];
    slxButton *m_labCopy;
    slxText *m_tappo;

    std::unique_ptr<Recordset> m_rsAnag;
    QString m_codFiscRs; // the tax code whose rows m_rsAnag holds
    QString m_codFiscCorrente;
    qint32 m_idCorrente = 0;
    QList<Value> m_autAnnoPrec;
};
