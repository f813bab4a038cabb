#pragma once

#include "GriglieOperazioni.h"
#include "Value.h"

#include <QString>

#include <memory>

class CardForm;
class QCheckBox;
class QTabBar;
class QWidget;
class Recordset;
class comboKgt;
class slxGrid;
class slxLabel;
class slxText;

// The body of a management module (MG), shared by the module of the waste card and the modules of
// the special sections: four tabs ("Recupero", "Smaltimento", "Smaltimento art. 191", "Giacenza al
// 31/12") over four panels; three operation grids whose rows are the R and D operations of
// `Codici` (a D operation has a row in both disposal grids, at the same index); the two landfill
// frames (quantity in tonnes and the class, 6 hazardous, 7 non-hazardous, 8 inert, whose boxes
// exclude each other); the two stock quantities with their units. The forms build the controls
// through it at their own design places; it then loads a module row and its operation rows into
// them, checks them before a save and writes them back. Each form lays its panels out itself.
class GestioneMG
{
public:
    // The quantity boxes (slt): the landfill quantities of the disposal and art. 191 panels, the stock
    // quantities to recovery and to disposal (these two with their unit, kgt, at the same place).
    enum Casella { QtaDiscarica, QtaDiscarica191, GiacenzaRecupero, GiacenzaSmaltimento, NumeroCaselle };

    // Design places, in twips, of a landfill frame and its contents.
    struct DisegnoDiscarica
    {
        int left, width, height; // the frame in its panel (the form sets its top)
        int xEtichetta, yEtichetta, xQuantita, yQuantita, wQuantita, xT;
        int yClasse, yCaselle, hCaselle;
        int xCaselle[3], wCaselle[3];
    };
    // Widths of the grid columns (description, quantity, unit) and the caption of the code column.
    struct DisegnoGriglia
    {
        int descrizione, quantita, umi;
        const char *intestazioneCodice;
        quint32 testoDescrizione; // the colour of the description cells
    };

    explicit GestioneMG(CardForm *form);

    // The tab strip at `geometria` (twips) of `form` and the four panels, only the first visible.
    QTabBar *costruisciSchede(int left, int top, int width, int height);
    // The three grids, one per panel of the first three.
    void costruisciGriglie(const DisegnoGriglia &d);
    // The two landfill frames, on the disposal panels.
    void costruisciDiscariche(const DisegnoDiscarica &d);
    // Design places, in twips, of a stock row in its frame.
    struct DisegnoGiacenza
    {
        int xEtichetta, yEtichetta, wEtichetta; // the label
        int xQuantita, yQuantita, wQuantita;    // the quantity box (the height is the form's box height)
        int xUnita, yUnita, wUnita, hUnita;     // the unit picker
    };
    // One stock row (`GiacenzaRecupero` or `GiacenzaSmaltimento`) in `cornice`: its label, its
    // quantity box and its unit picker.
    void rigaGiacenza(QWidget *cornice, Casella casella, const DisegnoGiacenza &d);

    QTabBar *ts() const { return m_ts; }
    slxLabel *sllPan(int i) const { return m_pan[i]; }
    slxGrid *slg(int i) const { return m_slg[i]; }
    slxText *slt(int i) const { return m_slt[i]; }
    comboKgt *kgt(int i) const { return m_kgt[i]; } // 2 and 3
    QCheckBox *chkDisc(int i) const { return m_chkDisc[i]; }
    QCheckBox *chk191(int i) const { return m_chk191[i]; }
    slxLabel *frmDep(int i) const { return m_frmDep[i]; }
    int pannelloCorrente() const { return m_tabCorrente; }

    // Fills the grids with the operations of `Codici` (type 1 in the first, type 2 in the other
    // two), in their list order, each at quantity 0 in Kg; the current cell is the first quantity.
    void leggiCodici();
    // The grid row of an operation code (exact text) in the grid of `posizione` (1 recovery, 2
    // disposal, 3 art. 191); 0 when the code has no row there.
    int rigaOperazione(int posizione, const QString &codice) const
    {
        return m_operazioni->riga(posizione, codice);
    }
    // Brings the first tab forward (nothing when it shows).
    void primaScheda();

    // --- record logic; the form runs the loads under its loading guard ---
    // Every quantity 0, every unit Kg, no class.
    void azzera();
    void pulisciGriglie() { m_operazioni->pulisci(); }
    // The quantities, units and classes of the module row under the cursor of `rs`.
    void caricaValori(const Recordset &rs);
    // The operation rows of module `id` (table `tabella`, module column `chiave`) into the grids;
    // a row with a position outside 1-3 or a code not in its grid is not shown.
    void caricaOperazioni(const QString &tabella, const QString &chiave, qint32 id);
    // The check before a save: a landfill quantity needs its class and a class its quantity, and at
    // least one quantity must be entered. Shows the first rule broken (bringing its tab forward and
    // the focus to its box) and answers false; `salvato`: the module is stored (the message then
    // also offers its deletion).
    bool controlla(bool salvato);
    // The module row's quantities, units (the landfill ones always tonnes) and classes.
    void scriviValori(Recordset &rs) const;
    // Inside the caller's transaction: the operation rows compared with the stored ones (a clash with
    // another copy refuses the save before anything is written), the module row's values into the
    // current row of `rs` and its update, then the operation rows this copy changed; answers the
    // row's key `chiave`.
    qint32 scriviModulo(Recordset &rs, const QString &chiave, const QString &operazioni) const;

    static qint32 classe(QCheckBox *const *gruppo);

    // The name, as the module shows it, of the value a module column holds (a landfill quantity with
    // its unit and class, a stock quantity with its unit), for the words of a clash with another
    // copy's change; empty for a column the module body does not show.
    static QString nomeCampo(const QString &colonna);

private:
    void costruisciGriglia(int i, const QString &titolo, const DisegnoGriglia &d);
    QVector<slxGrid *> griglie() const { return {m_slg[0], m_slg[1], m_slg[2]}; }
    void costruisciDiscarica(int i, const DisegnoDiscarica &d, QCheckBox **classi);
    void mostraPannello(int indice);
    void classeCliccata(QCheckBox **gruppo, int indice, bool spuntata);
    static void spuntaClasse(QCheckBox **gruppo, const Value &codice);
    bool rifiutaDiscarica(int tab, slxText *qta, QCheckBox *const *gruppo, const QString &senzaClasse);

    CardForm *m_form;
    QTabBar *m_ts = nullptr;
    slxLabel *m_pan[4] = {};
    slxGrid *m_slg[3] = {};
    slxText *m_slt[NumeroCaselle] = {};
    comboKgt *m_kgt[NumeroCaselle] = {};
    QCheckBox *m_chkDisc[3] = {};
    QCheckBox *m_chk191[3] = {};
    slxLabel *m_frmDep[2] = {};
    quint32 m_testoDescrizione = 0;
    int m_tabCorrente = 0;
    Value m_valoreCella;
    std::unique_ptr<GriglieOperazioni> m_operazioni;
};
