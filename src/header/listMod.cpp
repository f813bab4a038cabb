/*
 * Fills the list by walking a recordset that belongs to the caller, so it opens and closes
 * nothing. Bookmarks tie the rows to the records: carica stores one in each row and the starting
 * one in modal->cursorBookMark, which scrivi compares with the choice and then overwrites.
 */
#include "listMod.h"

#include "Format.h"
#include "Globals.h"
#include "NullValues.h"
#include "Recordset.h"
#include "modalClass.h"

#include <QTreeWidget>

namespace {

QString g_trovaModulo;

constexpr int kBookmark = Qt::UserRole;
const QString kPrivati = QStringLiteral("*** Privati ***");

} // namespace

listMod::listMod(QWidget *parent)
    : pickList(parent, 11055, 5475, {{"Codice fiscale", 0, 2700}, {"Ragione sociale", 0, 0}, {"N°", 1, 600}},
               1, 0, QStringLiteral("Trova in Ragione sociale:"))
{
    lists::spostaInTesta(lv(), 2);
}

QString &listMod::testoTrova()
{
    return g_trovaModulo;
}

QTreeWidgetItem *listMod::carica()
{
    setWindowTitle(nvlStr(modal->Codice));
    Recordset *rs = modal->Cursore;
    // Without a recordset the list stays empty and nothing is preselected.
    if (!rs)
        return nullptr;
    const bool privati = modal->showModuliRT_SP;
    // Must be taken before moveFirst, or the caller's position would be lost.
    const Recordset::Bookmark corrente = rs->bookmark();
    modal->cursorBookMark = corrente;
    QTreeWidgetItem *pre = nullptr;
    rs->moveFirst();
    for (int n = 1; !rs->eof(); rs->moveNext(), ++n) {
        QString codFisc, ragSoc;
        if (privati) {
            const Value p = rs->field(QStringLiteral("Privati"));
            // Here the Privati field decides, and its label replaces the tax code; in the other
            // branch a null ragSoc decides, and the label replaces the name.
            codFisc = !p.isNull() && p.toBool() ? kPrivati : nvlStr(rs->field(QStringLiteral("codFisc")));
            ragSoc = nvlStr(rs->field(QStringLiteral("ragSoc")));
        } else {
            codFisc = nvlStr(rs->field(QStringLiteral("codFisc")));
            const Value r = rs->field(QStringLiteral("ragSoc"));
            ragSoc = r.isNull() ? kPrivati : nvlStr(r);
        }
        QTreeWidgetItem *row =
            lists::aggiungiRiga(lv(), {codFisc, ragSoc, formatValue(Value(n), QStringLiteral("#,##0"))});
        const Recordset::Bookmark b = rs->bookmark();
        row->setData(0, kBookmark, b);
        if (b == corrente)
            pre = row;
    }
    // the caller's recordset stands on its own module again, whatever the user does next
    rs->setBookmark(corrente);
    return pre;
}

void listMod::scrivi(QTreeWidgetItem *row)
{
    const Recordset::Bookmark b = row->data(0, kBookmark).toInt();
    // the module already shown is no choice
    if (b == modal->cursorBookMark)
        return;
    modal->Status = true;
    // The index counts from 0, the position from 1: the first row gives 1, like the "N°" column.
    modal->Key = Value(lv()->indexOfTopLevelItem(row) + 1);
    modal->cursorBookMark = b;
}
