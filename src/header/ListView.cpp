/*
 * Builds and fills flat report-style lists on a QTreeWidget. crea fixes the columns with their
 * alignment, aggiungi copies that alignment from the header item onto a new row, and seleziona
 * makes one row current. The header item is the sole record of column alignment, so rows added
 * before a change to it keep the old one.
 */
#include "ListView.h"

#include "Twips.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace listview {

namespace {
Qt::Alignment allineamento(int a)
{
    // A code other than 1 or 2 falls back to left.
    const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
}
} // namespace

QTreeWidget *crea(QWidget *parent, std::initializer_list<Colonna> colonne)
{
    auto *lv = new QTreeWidget(parent);
    lv->setRootIsDecorated(false);
    lv->setItemsExpandable(false);
    lv->setUniformRowHeights(true);
    lv->setAllColumnsShowFocus(true);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setSortingEnabled(false);
    lv->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lv->header()->setStretchLastSection(false);
    lv->header()->setSectionsMovable(false);
    lv->setColumnCount(int(colonne.size()));
    auto *header = lv->headerItem();
    int i = 0;
    for (const Colonna &c : colonne) {
        header->setText(i, c.caption);
        header->setTextAlignment(i, allineamento(c.alignment));
        if (c.widthTw > 0)
            lv->setColumnWidth(i, twips::toPxX(c.widthTw));
        ++i;
    }
    return lv;
}

QTreeWidgetItem *aggiungi(QTreeWidget *lv, const QStringList &celle)
{
    // Passing the tree to the constructor already appends the row at the end, so no separate
    // insertion call follows.
    auto *item = new QTreeWidgetItem(lv, celle);
    const QTreeWidgetItem *header = lv->headerItem();
    for (int i = 0; i < lv->columnCount(); ++i)
        item->setTextAlignment(i, Qt::Alignment(header->textAlignment(i)));
    return item;
}

void seleziona(QTreeWidget *lv, QTreeWidgetItem *item)
{
    if (!item)
        return;
    lv->setCurrentItem(item);
    item->setSelected(true);
    lv->scrollToItem(item);
}

} // namespace listview
