/*
 * Lists the rows of Attivita in code order and exchanges the choice through the shared modal
 * object: carica reads modal->Key to preselect a row, and scrivi later overwrites it.
 */
#include "listAtt.h"

#include "Format.h"
#include "Globals.h"
#include "NullValues.h"
#include "dbClass.h"
#include "modalClass.h"

#include <QTreeWidget>

namespace {

QString g_trovaAttivita;

constexpr int kCodice = Qt::UserRole;

} // namespace

listAtt::listAtt(QWidget *parent)
    : pickList(parent, 11010, 5475, {{"Codice", 0, 1200}, {"Descrizione", 0, 0}}, 1, 0)
{
    setWindowTitle(QStringLiteral("Lista dei codici Istat delle attività economiche"));
}

QString &listAtt::testoTrova()
{
    return g_trovaAttivita;
}

QTreeWidgetItem *listAtt::carica()
{
    const QString key = nvlStr(modal->Key);
    QTreeWidgetItem *pre = nullptr;
    const bool rows = db->listRsOpen(QStringLiteral("SELECT attCod, attDesc FROM Attivita ORDER BY attCod"));
    Recordset &rs = db->listRs;
    for (; rows && !rs.eof(); rs.moveNext()) {
        const Value cod = rs.field(0);
        QTreeWidgetItem *row =
            lists::aggiungiRiga(lv(), {formatValue(cod, QStringLiteral("!@@.@@.@@")), nvlStr(rs.field(1))});
        const QString code = nvlStr(cod);
        // Column 0 holds the formatted code, so the stored one is kept beside it for scrivi.
        row->setData(0, kCodice, code);
        // An empty key must be excluded, since every string starts with it. Key "15" picks the
        // lowest code beginning with 15, thanks to the query's order.
        if (!pre && !key.isEmpty() && code.startsWith(key))
            pre = row;
    }
    db->listRs.close();
    return pre;
}

void listAtt::scrivi(QTreeWidgetItem *row)
{
    modal->Status = true;
    modal->Key = Value(row->data(0, kCodice).toString());
    modal->Codice = Value(row->text(0));
}
