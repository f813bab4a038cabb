#pragma once

#include "ModuloRtDr.h"
#include "Value.h"

#include <QString>

#include <memory>

class GriglieOperazioni;
class QCheckBox;
class QTabBar;
class slxGrid;
class slxLabel;

// Module DR of a section card (vehicles, electrical equipment, packaging): the waste of one code of
// the card delivered to one third party, in Italy or abroad, with the quantity of the year and its
// split over recovery and disposal operations. One class for the three sections (DR_VEIC, DR_RAEE,
// DR_IMB), configured by the section's row.
//
// Three pages under a tab strip: the destination (counterpart bands and quantity), the recovery
// operations and the disposal operations (grids with one row per operation code of `Codici`). The
// code list is the card's codes, or with "Tutti i CER" the reference list of the card's kind, merged
// with the codes that already have DR modules. A module is saved with its operation rows in one
// transaction; the operations can be entered once the module has been saved. A new module is stored at
// the first edit of an operation so that the grid can take its keys: until the user saves it, it stays
// a module to be saved, and dropping it (No to the save question, or a closing without one) deletes
// the stored row with its operations.
class DR_Sezione : public ModuloRtDr
{
    Q_OBJECT
public:
    explicit DR_Sezione(Sezione sezione, QWidget *parent = nullptr);
    ~DR_Sezione() override;

    slxLabel *titolo() const { return bandaTitolo(); }
    // 0 recovery, 1 disposal
    slxGrid *slg(int i) const { return m_slg[i]; }
    QTabBar *ts() const { return m_ts; }
    // The aluminium box (packaging only; null otherwise).
    QCheckBox *alluminio() const { return m_alluminio; }
    // The tab page shown, 1 to 3.
    int tabCorrente() const { return m_tabCorrente; }
    // The row of an operation code in the grid of `posizione` (1 recovery, 2 disposal); 0 when none.
    int rigaOperazione(int posizione, const QString &codice) const;

    void caricaModulo(bool conFocus) override;
    void nuovoModulo() override;
    Salvataggio salvaModulo() override;
    // Quantity 0 and unit Kg in every row of both grids.
    void pulisciGriglie();
    // Back to the first page, "Destinazione del rifiuto".
    void primoTab();

    // Forgets the codes chosen when the forms last closed: the next opening starts from the first
    // code, as in a new session.
    static void dimenticaCodici();

protected:
    bool apri() override;
    void modificheScartate() override;
    void chiudi() override;
    void resizeEvent(QResizeEvent *event) override;
    void cambioCodice(const VoceRifiuto &voce) override;
    void abilitaArea(bool abilitata) override;
    void applicaOrigine(Origine o) override;

private:
    void costruisciGriglia(int i, const QString &titolo);
    void mostraPagina(int indice);
    bool lasciaDestinazione(QWidget *griglia);
    // The field after the destination's quantity, for Return: the aluminium box when it shows,
    // else the recovery operations (their page shown, the focus for the grid to take).
    QWidget *dopoQuantita(QWidget *lasciato);
    void marcaCodice();
    // Deletes the module stored at the first edit of an operation that the user never saved.
    void eliminaProvvisorio();

    slxGrid *m_slg[2] = {};
    QTabBar *m_ts = nullptr;
    QCheckBox *m_alluminio = nullptr;
    std::unique_ptr<GriglieOperazioni> m_operazioni;

    int m_tabCorrente = 1;
    // a page shown for Return, which then gives the focus to the page's grid itself
    bool m_paginaPerInvio = false;
    Value m_valoreCella;
    // The key of the module shown when it was stored only for its first operation edit; 0 once the
    // user saved it, or for any other module.
    qint64 m_idProvvisorio = 0;
    // The tax code of the firm that the store of that module put into the registry; empty when the
    // firm was there before, or for any other module.
    QString m_dittaProvvisoria;
};
