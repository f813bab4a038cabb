#pragma once

#include <QStringList>

#include <initializer_list>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The list view in report view of the registry, the summary and the pick lists: a QTreeWidget of
// top-level rows under column headers, one row selected at a time. The row's text is column 0 and
// its sub-items the columns after it.
namespace listview {

struct Colonna
{
    QString caption;
    int widthTw;       // width in twips; 0 leaves it to be fitted by the form
    int alignment = 0; // 0 left, 1 right, 2 centre
};

QTreeWidget *crea(QWidget *parent, std::initializer_list<Colonna> colonne);
// Appends a row; each cell takes its column's alignment.
QTreeWidgetItem *aggiungi(QTreeWidget *lv, const QStringList &celle);
// Makes `item` the selected row and scrolls it into view (nothing when it is null).
void seleziona(QTreeWidget *lv, QTreeWidgetItem *item);

} // namespace listview
