#pragma once

#include "CardForm.h"
#include "RigheGriglia.h"
#include "Value.h"

#include <QList>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class ConsegnaFiglio;
class LineeGriglia;
class QResizeEvent;
class Recordset;
class slxButton;

// The frame the section cards share on top of `CardForm`: the row set of the card's stored rows,
// closed on unload; the hand-over to the module opened below the collapsed card; the layout run
// again on each resize; the module buttons, disabled until the card is stored; the load that shows
// a database error and closes the card; the delete of the card's row and the reread after a
// refused save.
// The design names the vehicle and the packaging cards share (one layout): their bands (sll), buttons
// (slb), grids of the waste received and produced (slg) and tab pages (pan).
struct DisegnoSchedaGriglie
{
    enum Banda { BandaTitolo, BandaPulsanti, NumeroBande };
    enum Pulsante {
        SalvaScheda,
        EliminaScheda,
        Chiudi,
        ModuloRT,
        ModuloDR,
        ModuloTE,
        ModuloMG,
        NumeroPulsanti
    };
    enum Griglia { GrigliaRicevuto, GrigliaProdotto, NumeroGriglie };
    enum Pagina { PaginaRicevuto, PaginaProdotto, PaginaDestinazione, PaginaRiepilogo, NumeroPagine };
};

class SchedaSezione : public CardForm
{
    Q_OBJECT
public:
    ~SchedaSezione() override;

    ConsegnaFiglio *consegna() const { return m_consegna; }
    // Outer height in pixels of the card while one of its children is open.
    int altezzaRidotta() const;

    // Opens the child of the button or key `indice` below the collapsed card.
    virtual void apriModulo(int indice) = 0;
    // Asks, then deletes the card with what hangs from it and closes the window.
    virtual void eliminaScheda() = 0;

protected:
    using CardForm::CardForm;

    // Closes the row set.
    void chiudi() override;
    void resizeEvent(QResizeEvent *event) override;
    // Lays the controls out over the window's current size.
    virtual void disponi() = 0;
    // The foot's "Salva scheda", "Elimina scheda" and "Chiudi": the first two off until the card has
    // something to save or delete.
    void collegaPulsantiScheda(slxButton *salva, slxButton *elimina, slxButton *chiudi);

    // What every card's layout pass places the same way.
    struct Cornice
    {
        QWidget *titolo;        // the title band, at the top
        QWidget *schede;        // the tab strip
        QWidget *bandaPulsanti; // the button band, along the bottom edge
        QWidget *salva;         // "Salva scheda", at the band's left margin
        QWidget *centro;        // the band's middle button
        QWidget *destra;        // the band's right-hand button
    };
    // The shared part of `disponi`: the title band and the tab strip across the width, the button
    // band across the bottom edge, its middle button centred and its right-hand one right-aligned
    // with the margin of "Salva scheda". Answers the height left to the pages between `topPagine`
    // and the button band.
    int disponiCornice(const Cornice &c, int topPagine);
    // Moves `pulsante` to the right edge, as far from it as "Salva scheda" from the left one.
    void allineaADestra(const Cornice &c, QWidget *pulsante);

    // A module button: disabled until the card is stored; a click opens child `indice`.
    slxButton *pulsanteModulo(QWidget *parent, int indice, const QString &caption, int left, int top,
                              int width, int height);
    // Runs `carica`; a database error is shown and answers false (the card then closes).
    static bool carica(const std::function<void()> &carica);
    // Deletes the current row of the row set in its own transaction; false when it failed (the
    // error has been shown). The card's waste rows and modules go with it (cascading relations).
    bool eliminaRiga();
    // Asks, then deletes the stored card `id` (its modules and waste rows go with it) and closes the
    // window; nothing for a card not stored yet (`id` 0).
    void eliminaEChiudi(qint32 &id);
    // After a refused save the transaction was rolled back: the row set reads the stored row again
    // (none for a new card), the screen keeps what the user entered.
    void rileggiDopoRifiuto();
    // After a save: the focus on the card's first control, "Salva scheda" disabled.
    void dopoSalvataggio();

    // The save of the card with the waste rows of its grids, as one transaction.
    struct SalvataggioRighe
    {
        QString chiave; // the card's key column
        // A new card: the query of a card of the same kind and category stored meanwhile by another
        // copy (the declaration holds one of each), with its values; it answers that card's key.
        QString esistente;
        QList<::Value> parametri;
        QString nomeScheda;                         // the card as the question names it
        std::function<void(Recordset &)> nuova;     // a new card's row: what names it
        std::function<void(Recordset &)> campi;     // the card's fields
        std::function<void(qint32 id)> dopo;        // inside the transaction, after the rows
        std::function<void()> dopoRifiuto;          // the row set read again (default rileggiDopoRifiuto)
        std::function<void(qint32 id)> apriSalvata; // shows the card another copy stored
    };
    //  - a new card first looks for the card another copy may have stored meanwhile: then nothing is
    //    written, and the user is told and asked whether to open it;
    //  - the lines are compared with the stored rows (a clash refuses the save before the card's row
    //    is written), the card's row is written, then the rows with its key, then `dopo`.
    // Afterwards the lines this window left alone and another copy changed show what is stored; a
    // refused save reads the row set again. `id` is the card's key (0 for a card not stored yet), set
    // once a new card is written.
    Salvataggio salvaConRighe(qint32 &id, LineeGriglia &griglie, RigheGriglia &righe,
                              const QVector<RigheGriglia::Linea> &linee, const SalvataggioRighe &s);

    std::unique_ptr<Recordset> m_rs;
    ConsegnaFiglio *m_consegna = nullptr;

private:
    int leftADestra(const Cornice &c, const QWidget *pulsante) const;
};
