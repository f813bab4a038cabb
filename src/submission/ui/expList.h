#pragma once

#include "VekForm.h"

class QTreeWidget;
class slxButton;
class slxLabel;

// "Informazioni sulle esportazioni effettuate": the exports recorded in the history, newest first;
// a row of the history can be deleted.
class expList : public VekForm
{
    Q_OBJECT
public:
    explicit expList(QWidget *parent = nullptr);

    QTreeWidget *lv() const { return m_lv; }
    slxButton *slb(int i) const { return m_slb[i]; }

    // "Elimina": deletes the selected export from the history after asking.
    void elimina();

protected:
    void formLoad() override;
    void formUnload(bool &cancel) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void carica();
    void disponi();

    QTreeWidget *m_lv;
    slxLabel *m_sll;
    slxButton *m_slb[2];
};
