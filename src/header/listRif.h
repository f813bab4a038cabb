#pragma once

#include "ListBand.h"
#include "Value.h"
#include "VekForm.h"

#include <QTimer>

class QTreeWidget;

// The list of a declaration's RIF or INT cards, a workspace child below its collapsed caller: the
// caller gives the caption, the id of the card it shows and the query of the cards (id first, then
// rifCod, rifDesc, rifClass); the chosen card goes back through the hub's Key and waste fields.
class listRif : public VekForm
{
    Q_OBJECT
public:
    explicit listRif(QWidget *parent = nullptr);

    // Shows the list and fills it; returns at once. The values are bound to the "?" marks of pSql.
    void Visualizza(const QString &pCaption, qint32 pKey, const QString &pSql,
                    const QList<Value> &params = {});

    QTreeWidget *lv() const { return m_lv; }
    tbButton *tbb(int index) const { return m_band->tbb(index); }
    fndBar *fb() const { return m_band->fb(); }
    QTimer *timer1() { return &m_timer1; }

protected:
    void formLoad() override;
    void formUnload(bool &cancel) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void riempi(const QString &pSql, const QList<Value> &params);
    void seleziona();

    ListBand *m_band;
    QTreeWidget *m_lv;
    QTimer m_timer1;
    qint32 m_key = 0;
    int m_preselezionata = 0; // 1-based position of the caller's card, 0 when none
    bool m_scelto = false;    // a card was handed back
};
