#pragma once

#include "pickList.h"

// The ISTAT economic activity codes: preselects the first code that begins with the hub's Key; hands
// back the code as stored in Key and as shown (01.11.00) in Codice.
class listAtt : public pickList
{
    Q_OBJECT
public:
    explicit listAtt(QWidget *parent = nullptr);

protected:
    QTreeWidgetItem *carica() override;
    void scrivi(QTreeWidgetItem *row) override;
    QString &testoTrova() override;
    int colonnaTrova() const override { return 1; }
};
