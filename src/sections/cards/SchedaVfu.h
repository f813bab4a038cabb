#pragma once

#include "LineeGriglia.h"
#include "RigheGriglia.h"
#include "SchedaSezione.h"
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
struct ImpostazioniVfu;

// The end-of-life vehicle cards AUT (dismantler), ROT (scrap dealer) and FRA (shredder): one
// window per card kind, all built from one design and told apart by their settings (window, texts,
// card kind, code list, the frames of the summary page). A card edits the one `SezVfu` row of the
// current declaration and its kind, its waste rows in `RecVfu` (received and produced waste, in two
// grids laid out from the code list) and opens its modules RT, DR, TE and MG through the hand-over.
//
// The changed state is the Enabled state of "Salva scheda". A save writes the card's row and the
// waste rows this copy changed (`RigheGriglia`: another copy's changes are kept, a clash refused), all
// in one transaction. The grid rows are a fixed layout from the code list: the Delete key removes
// none of them.
class SchedaVfu : public SchedaSezione, public DisegnoSchedaGriglie
{
    Q_OBJECT
public:
    // `vfuTipo`: 1 AUT, 2 ROT, 3 FRA.
    explicit SchedaVfu(qint32 vfuTipo, QWidget *parent = nullptr);
    ~SchedaVfu() override;

    // The window name of a card kind ("vfu_AUT"), empty for another number.
    static QString nomeFinestra(qint32 vfuTipo);

    qint32 vfuTipo() const;
    qint32 codType() const;
    qint32 vfuID() const { return m_vfuID; }

    slxLabel *sll(int i) const { return m_sll.at(size_t(i)); }
    slxButton *slb(int i) const { return m_slb.at(size_t(i)); }
    slxGrid *slg(int i) const { return m_slg.at(size_t(i)); }
    slxLabel *sllPan(int i) const { return m_pan.at(size_t(i)); }
    slxLabel *sllRT() const { return m_sllRT; }
    QTabBar *ts() const { return m_ts; }
    int pagina() const { return m_pagina; }
    // The quantity box and the unit picker bound to a column of `SezVfu`, null when the card has none.
    slxText *quantita(const QString &colonna) const;
    comboKgt *unita(const QString &colonna) const;

    Salvataggio salvaScheda() override;
    // Asks, then deletes the card (its modules and waste rows go with it) and closes the window.
    void eliminaScheda() override;
    // Opens the module of the button `index` (3 RT, 4 DR, 5 TE, 6 MG) below the collapsed card.
    void apriModulo(int index) override;

    // Grid columns.
    enum Colonna { ColCodice = 1, ColDescrizione = 2, ColQuantita = 3, ColUmi = 4 };

protected:
    bool apri() override;

private:
    void costruisci();
    void costruisciGriglia(int indice, QWidget *pagina);
    // A label, a quantity box and a unit picker bound to their columns, in a row at `top`.
    void rigaQuantita(QWidget *parent, const QString &testo, int testoLeft, int qtaLeft, int top,
                      const QString &colonnaQta, const QString &colonnaUmi);
    slxButton *pulsanteModulo(QWidget *parent, int indice, const QString &caption, int left, int top);
    void disponi() override;
    void mostraPagina(int indice);
    void abilitaPulsantiScheda(bool on);

    void riempiGriglie();
    void caricaRecord();
    // The rows of the received grid that show columns of `SezVfu` (card AUT), with those columns.
    struct RigaLegata
    {
        qint32 riga;
        const char *qta;
        const char *umi;
    };
    std::vector<RigaLegata> righeLegate() const;
    // The first row of grid `g` showing `codice` that is not taken yet (`prese`) and not bound to
    // `SezVfu`; 0 when none.
    qint32 trovaRiga(int g, const QString &codice, const std::vector<bool> &prese) const;
    QVector<RigheGriglia::Linea> righeRifiuti();

    const ImpostazioniVfu &m_imp;
    std::array<slxLabel *, NumeroBande> m_sll = {};
    std::array<slxButton *, NumeroPulsanti> m_slb = {};
    std::array<slxGrid *, NumeroGriglie> m_slg = {};
    std::array<slxLabel *, NumeroPagine> m_pan = {};
    slxLabel *m_sllRT = nullptr;
    slxLabel *m_sllRot = nullptr;
    QTabBar *m_ts = nullptr;
    std::vector<QPair<slxText *, comboKgt *>> m_quantita;

    qint32 m_vfuID = 0;
    int m_pagina = 0;
    ::Value m_valorePrima; // a grid cell's value when its editor opened
    // The stored waste rows that the grids show, as read, and the grids' lines.
    LineeGriglia m_linee;
    RigheGriglia m_righe{{QStringLiteral("RecVfu"),
                          QStringLiteral("rvID"),
                          QStringLiteral("vfuID"),
                          {QStringLiteral("Posizione"), QStringLiteral("rifCod")},
                          {QStringLiteral("qta"), QStringLiteral("Umi")}}};
};
