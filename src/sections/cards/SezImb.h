#pragma once

#include "SchedaSezione.h"
#include "Currency.h"
#include "LineeGriglia.h"
#include "RigheGriglia.h"
#include "Value.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class QTabBar;
class Recordset;
class comboKgt;
class slxButton;
class slxGrid;
class slxLabel;
class slxText;

// The packaging card IMB: the one `SezImb` row of the current declaration and its waste rows in
// `RecImb`. Two grids laid out from the packaging code list: the received waste (a CONAI block and
// an extra-CONAI block, each under its heading) and the produced waste, where code 150104 stands as
// two rows, aluminium and steel, kept in the card's own row and stored together as one waste row.
// Each block ends with an insertion row "[nuovo]" on which the user types a waste code, or picks one
// from the waste-code tree (Insert key); codes the user added are removed with the Delete key. Two
// pages of quantities (delivered to third parties, stock at 31/12, secondary materials) complete it.
//
// The changed state is the Enabled state of "Salva scheda". A save writes the card's row and the
// waste rows this copy changed (`RigheGriglia`: another copy's changes are kept, a clash refused),
// all in one transaction.
class SezImb : public SchedaSezione, public DisegnoSchedaGriglie
{
    Q_OBJECT
public:
    explicit SezImb(QWidget *parent = nullptr);
    ~SezImb() override;

    slxLabel *sll(int i) const { return m_sll.at(size_t(i)); }
    slxButton *slb(int i) const { return m_slb.at(size_t(i)); }
    slxGrid *slg(int i) const { return m_slg.at(size_t(i)); }
    slxLabel *sllPan(int i) const { return m_pan.at(size_t(i)); }
    slxLabel *sllRT() const { return m_sllRT; }
    slxText *slt(int i) const { return m_slt.at(size_t(i)); }
    comboKgt *kgt(int i) const { return m_kgt.at(size_t(i)); }
    QTabBar *ts() const { return m_ts; }
    int tabCorrente() const { return m_tabCorrente; }
    qint32 idSezione() const { return m_idSezione; }
    // Rows "150104-A" and "150104-C" of the produced grid, 0 when the code list lacks 150104.
    qint32 rigaAlluminio() const { return m_rigaAlluminio; }
    qint32 rigaAcciaio() const { return m_rigaAcciaio; }

    Salvataggio salvaScheda() override;
    // Asks, then deletes the card (its waste rows and modules go with it) and closes the window.
    void eliminaScheda() override;
    // Opens the child of the button `index` (3 RT, 4 DR, 5 TE, 6 MG) below the collapsed card; any
    // other index opens the waste-code tree.
    void apriModulo(int index) override;
    // Adds an insertion row to grid `g` at `riga` (0 after the last row) for block `posizione`,
    // makes its code cell current and answers its row number.
    qint32 aggiungiNuovo(int g, qint32 riga, qint32 posizione);

    // The stored quantity and unit of the produced waste 150104 from its aluminium and steel parts;
    // a unit other than tonnes counts as kilograms.
    struct Quantita
    {
        Currency qta;
        qint32 umi = 1;
    };
    static Quantita combina150104(Quantita alluminio, Quantita acciaio);

    // Grid columns; column 0 is the hidden marker of the rows the user added.
    enum Colonna { ColMarcatore = 0, ColCodice = 1, ColDescrizione = 2, ColQuantita = 3, ColUmi = 4 };
    static const QString &testoNuovo(); // "[nuovo]"

protected:
    bool apri() override;

private:
    void costruisci();
    void costruisciGriglia(int g);
    void rigaQuantita(QWidget *parent, int indice, const QString &testo, int top, const char *colonnaQta,
                      const char *colonnaUmi);
    slxButton *pulsanteModulo(QWidget *parent, int indice, const QString &caption, int left, int top);
    void disponi() override;
    void mostraPagina(int t);
    void abilitaPulsantiScheda(bool on);

    void riempiGriglie();
    void caricaRecord();
    // The quantity and unit of the aluminium or steel row of the produced grid.
    Quantita parte150104(qint32 riga) const;
    QVector<RigheGriglia::Linea> righeRifiuti();

    void aggiornaSuggerimento(int g);
    void richiestaModifica(int g, bool &cancel, ::Value &valore);
    void fineModifica(int g, bool &cancel, ::Value &valore);
    // Checks a code typed on an insertion row; answers true when it is not taken there. A code its
    // block holds already is not taken: `trovata` is then that row.
    bool controllaCodice(int g, const QString &codice, qint32 &trovata);
    void richiestaEliminazione(bool &cancel);
    void ritornoDaFiglio();

    std::array<slxLabel *, NumeroBande> m_sll = {};
    std::array<slxButton *, NumeroPulsanti> m_slb = {};
    std::array<slxGrid *, NumeroGriglie> m_slg = {};
    std::array<slxLabel *, NumeroPagine> m_pan = {};
    std::array<slxText *, 9> m_slt = {};
    std::array<comboKgt *, 9> m_kgt = {};
    slxLabel *m_sllRT = nullptr;
    QTabBar *m_ts = nullptr;

    qint32 m_idSezione = 0;
    int m_tabCorrente = 0;
    qint32 m_rigaAlluminio = 0;
    qint32 m_rigaAcciaio = 0;
    qint32 m_rigaExtraConai = 0; // the heading of the extra-CONAI block
    ::Value m_valoreCella;       // a grid cell's value when its editor opened
    // The aluminium and steel parts of 150104 as read (or last saved).
    std::array<Quantita, 2> m_partiLette = {};
    // The stored waste rows that the grids show, as read, and the grids' lines.
    LineeGriglia m_linee;
    RigheGriglia m_righe{{QStringLiteral("RecImb"),
                          QStringLiteral("riID"),
                          QStringLiteral("siID"),
                          {QStringLiteral("Posizione"), QStringLiteral("rifCod")},
                          {QStringLiteral("qta"), QStringLiteral("Umi")}}};
};
