#pragma once

#include <QObject>
#include <QString>

#include "Salvataggio.h"
#include "Value.h"

#include <functional>

class ModuloForm;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class slxButton;
class slxText;

// The list of transporters of a transporters module (module TE of a card RIF or of a section card):
// one item per module row, "N°" (its position), "Codice fiscale" and "Ragione sociale", and last the
// item "[Nuovo]" (key "K0") that enters a new one; a transporter's item has the key "K" + the row's
// id and keeps the row's bookmark. Under the list the form's panel edits the item chosen: the tax code
// (taken only for a new transporter, looked up among the listed ones and in the firm registry), the
// registry button and the name.
//
// The list asks the form's `askSave` before it leaves the item shown, keeps the key of that item
// (`chiaveCorrente`), and loads an item through the form's `caricaModulo` or `nuovoModulo`.
class ElencoTrasportatori : public QObject
{
    Q_OBJECT
public:
    static const QString kNuovo; // "K0"

    // Builds the list on `parent`; `larghezze`: design widths in twips of the columns "Codice
    // fiscale" and "N°" ("Ragione sociale" takes what is left).
    ElencoTrasportatori(ModuloForm *form, QWidget *parent, int larghezzaCodice, int larghezzaNumero);

    QTreeWidget *lv() const { return m_lv; }
    const QString &chiaveCorrente() const { return m_chiave; }

    // The panel's tax-code box and registry button.
    void collega(slxText *codFisc, slxText *ragSoc, slxButton *rubrica);

    // --- hooks of the form ---
    // A new transporter's tax code was accepted (the name is set already): what else the panel resets.
    std::function<void()> preparaNuovo;
    // The field that a forward move from an accepted tax code goes on to when the firm's name is on
    // screen (a transporter listed, or a firm the registry knows): the quantity. Null: the name.
    QWidget *dopoControparte = nullptr;
    // A tax code typed on the new item that the list holds already: true drops what was typed on the
    // new item, without a question, instead of asking to save it.
    bool scartaNuovoSeElencato = false;

    // Empties the list; `aggiungi` adds a transporter's item at the end (its number its position).
    void svuota();
    QTreeWidgetItem *aggiungi(qint32 id, const QString &codFisc, const QString &ragSoc, int segnalibro);
    QTreeWidgetItem *aggiungiNuovo();
    // After the list was filled: counts the rows that fit, fits the name column, selects `prima` and
    // loads it without a question.
    void completa(QTreeWidgetItem *prima);

    QTreeWidgetItem *riga(const QString &chiave) const;
    // Selects and scrolls to the item, without loading it.
    void mostra(QTreeWidgetItem *item);
    // A click on an item: nothing for the item shown; otherwise the save question (unless
    // `senzaDomanda`), then the item is loaded. A refusal selects the item shown again.
    void seleziona(QTreeWidgetItem *item, bool senzaDomanda = false);
    // Loads the item without a question (the caller settled the panel's changes): a transporter's
    // row becomes the current row of the form's `rsModuli` and `caricaModulo` shows it, its tax code
    // fixed; "[Nuovo]" starts a new module, open for a tax code.
    void caricaRiga(QTreeWidgetItem *item);
    // "Nuovo modulo", its question settled: "[Nuovo]" is shown and loaded, the focus goes to the tax
    // code. Nothing while a new transporter is being entered.
    void nuovo();

    // The Validate of the tax-code box: the box's check, the lenient tax-code check (a refused code
    // is checked again at the next exit), then `cercaCodFisc`.
    void validaCodFisc(bool &cancel);
    // Acts on the accepted tax code: a listed transporter is selected and loaded; otherwise the new
    // item is prepared (name from the registry for a code of 11 or 16 characters, "Salva modulo" on).
    // Answers whether the code was listed.
    bool cercaCodFisc();
    // The registry button: the firm picked goes through `cercaCodFisc`, then the focus goes to the
    // tax code it filled; without a choice back to the button.
    void apriRubrica();

    // The firm of a new transporter goes into the registry with its module, inside the module's
    // transaction: `registra` there (when `registrazioneDovuta`), `esitoRegistrazione` after it.
    bool registrazioneDovuta() const;
    void registra();
    void esitoRegistrazione(Salvataggio esito);
    // After the transporter shown was saved: the item of a new one takes its key, its bookmark, its
    // tax code and its number, and a fresh "[Nuovo]" follows it; the item shows the name. Answers
    // whether the transporter was new.
    bool salvato(qint32 id, int segnalibro);
    // Removes the item of a transporter just deleted, numbers the following ones again and shows the
    // item that takes its place ("[Nuovo]" after the last), with "Salva modulo" off and no question.
    void rimuovi(QTreeWidgetItem *item);

private:
    // A stored transporter keeps its tax code: the box and the registry button are off.
    void fissaCodice(bool fisso);

    ModuloForm *m_form;
    QTreeWidget *m_lv;
    slxText *m_codFisc = nullptr;
    slxText *m_ragSoc = nullptr;
    slxButton *m_rubrica = nullptr;
    QString m_chiave;
    qint32 m_righeVisibili = 0;
    bool m_selezionando = false;
    Value m_codFiscPrima, m_nomePrima;
    // The name the registry filled in for the new transporter; null when it filled none.
    Value m_nomeRubrica;
};
