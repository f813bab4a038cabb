#pragma once

#include "ListBand.h"
#include "VekForm.h"

class QGroupBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class Recordset;
class slxText;

// The table of waste codes as a tree of chapters, sub-chapters and codes, a workspace child below its
// collapsed caller. The user finds and picks a code (or, at the finer selection levels, a sub-chapter
// or chapter); the choice goes back through the hub's waste fields.
class rifTree : public VekForm
{
    Q_OBJECT
public:
    explicit rifTree(QWidget *parent = nullptr);

    // Shows the tree with the given code selected (when it is a code of the table); returns at once.
    void Visualizza(const QString &codRifiuto);

    // Picture indexes of the nodes.
    enum Immagine { CartellaChiusa = 1, CartellaAperta = 2, Pericoloso = 3, NonPericoloso = 4, Radice = 5 };
    // The boxes of the lower panel.
    enum Casella { Codice, Descrizione, NumeroCaselle };
    static constexpr int kKeyRole = Qt::UserRole;
    static constexpr int kImageRole = Qt::UserRole + 1;
    static constexpr int kDescRole = Qt::UserRole + 2;

    // Builds the nodes from rows of RifCod, RifClass, RifDesc in code order under a new root. Each
    // node is filed under the node of its code prefix, so a missing chapter or sub-chapter row leaves
    // its codes under the nearest node above them. Answers the root; `given` receives the code node
    // whose code equals `codice`.
    static QTreeWidgetItem *costruisci(Recordset &rs, const QString &codice, QTreeWidgetItem **given);

    QTreeWidget *tv() const { return m_tv; }
    tbButton *tbb(int index) const { return m_band->tbb(index); }
    fndBar *fb() const { return m_band->fb(); }
    slxText *slt(int index) const { return m_slt[index]; }
    QLabel *labPer() const { return m_labPer; }

protected:
    void formLoad() override;
    void formQueryUnload(bool &cancel, int reason) override;
    void formUnload(bool &cancel) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutInside();
    void nodoSelezionato(QTreeWidgetItem *node);
    void scegli();

    ListBand *m_band;
    QTreeWidget *m_tv;
    QGroupBox *m_frame1;
    QLabel *m_label1;
    slxText *m_slt[NumeroCaselle];
    QLabel *m_labPer;
    QString m_codice; // the code given to Visualizza
    bool m_scelto = false;
};
