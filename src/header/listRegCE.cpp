/*
 * Lists the codes of CodRegCE in code order, with the description as the first column, and passes
 * the choice through the shared modal object, whose Key is both the code to preselect and the code
 * handed back.
 */
#include "listRegCE.h"

#include "Globals.h"
#include "NullValues.h"
#include "dbClass.h"
#include "modalClass.h"

#include <QTreeWidget>

namespace {

QString g_trovaRegolamento;

} // namespace

listRegCE::listRegCE(QWidget *parent)
    : pickList(parent, 11010, 5475, {{"Descrizione", 0, 0}, {"Codice", 2, 1200}}, 0, 0)
{
    setWindowTitle(QStringLiteral("Tabella codici regolamento (CE) 1013/2006"));
    lists::spostaInTesta(lv(), 1);
}

QString &listRegCE::testoTrova()
{
    return g_trovaRegolamento;
}

QTreeWidgetItem *listRegCE::carica()
{
    const QString key = nvlStr(modal->Key);
    QTreeWidgetItem *pre = nullptr;
    const bool rows = db->listRsOpen(QStringLiteral("SELECT crcCod, crcDesc FROM CodRegCE ORDER BY crcCod"));
    Recordset &rs = db->listRs;
    for (; rows && !rs.eof(); rs.moveNext()) {
        const QString code = nvlStr(rs.field(0));
        QTreeWidgetItem *row = lists::aggiungiRiga(lv(), {nvlStr(rs.field(1)), code});
        // The whole code must match, not just its beginning; an unknown key preselects nothing.
        if (code == key)
            pre = row;
    }
    db->listRs.close();
    return pre;
}

void listRegCE::scrivi(QTreeWidgetItem *row)
{
    modal->Status = true;
    // Key takes the code from column 1, while Codice receives the description.
    modal->Key = Value(row->text(1));
    modal->Codice = Value(row->text(0));
}
