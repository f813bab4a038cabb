#pragma once

#include "pickList.h"

// The modules of a module form, read from the form's own recordset (the hub's Cursore), which is left on
// the record where it stood; hands back the position and bookmark of a module other than the current.
class listMod : public pickList
{
    Q_OBJECT
public:
    explicit listMod(QWidget *parent = nullptr);

protected:
    QTreeWidgetItem *carica() override;
    void scrivi(QTreeWidgetItem *row) override;
    QString &testoTrova() override;
    int colonnaTrova() const override { return 1; }
};
