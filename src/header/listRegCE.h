#pragma once

#include "pickList.h"

// The codes of the EC regulation on shipments of waste: preselects the code in the hub's Key; hands back
// the code in Key and its description in Codice.
class listRegCE : public pickList
{
    Q_OBJECT
public:
    explicit listRegCE(QWidget *parent = nullptr);

protected:
    QTreeWidgetItem *carica() override;
    void scrivi(QTreeWidgetItem *row) override;
    QString &testoTrova() override;
};
