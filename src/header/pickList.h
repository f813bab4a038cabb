#pragma once

#include "ListBand.h"
#include "VekForm.h"

#include <QTimer>

class QTreeWidget;
class QTreeWidgetItem;

// The modal pick lists opened by the dialog hub: a toolbar band, a report-style list and a one-shot
// timer that confirms the double-clicked row. Each member reads its inputs from the hub, fills the
// list from its source, preselects a row and writes its choice back into the hub's fields. The
// text of the find bar is kept from one showing of a list to the next.
class pickList : public VekDialog
{
    Q_OBJECT
public:
    QTreeWidget *lv() const { return m_lv; }
    tbButton *tbb(int index) const { return m_band->tbb(index); }
    fndBar *fb() const { return m_band->fb(); }
    QTimer *timer1() { return &m_timer1; }

    // Writes the current row into the hub and closes the list (Seleziona and the timer).
    void confermaScelta();

protected:
    pickList(QWidget *parent, int widthTwips, int heightTwips, const QList<ListColumn> &columns,
             int fillColumn, int fitColumns, const QString &findCaption = QString());

    // Reads the hub's inputs, sets the caption and fills the list; answers the row to preselect.
    virtual QTreeWidgetItem *carica() = 0;
    // Writes the chosen row into the hub's fields.
    virtual void scrivi(QTreeWidgetItem *row) = 0;
    // The text of the find bar kept for the next showing of this list.
    virtual QString &testoTrova() = 0;
    // The column the find bar searches (0 the row text).
    virtual int colonnaTrova() const { return 0; }
    // Hourglass while filling.
    virtual bool conClessidra() const { return false; }

    void formLoad() override;
    void formUnload(bool &cancel) override;

private:
    void trova(qint32 &modo);

    ListBand *m_band;
    QTreeWidget *m_lv;
    QTimer m_timer1;
    int m_fillColumn;
    int m_fitColumns;
};
