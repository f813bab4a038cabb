#pragma once

#include "pickList.h"

// The declarations of this year's database, or of last year's when the hub's Key is -1: preselects the
// declaration Key or else the first of the tax code Codice; hands back saID, tax code and name.
class listDic : public pickList
{
    Q_OBJECT
public:
    explicit listDic(QWidget *parent = nullptr);

protected:
    QTreeWidgetItem *carica() override;
    void scrivi(QTreeWidgetItem *row) override;
    QString &testoTrova() override;
    bool conClessidra() const override { return true; }
};
