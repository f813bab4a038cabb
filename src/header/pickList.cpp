/*
 * Runs the common course of the pick lists, while the derived class supplies the rows and takes
 * the choice. The constructor builds the band and the list, formLoad fills it through carica, and
 * confermaScelta passes the current row to scrivi before closing.
 */
#include "pickList.h"

#include "Fonts.h"
#include "Helpers.h"
#include "Twips.h"
#include "fndBar.h"
#include "tbButton.h"

#include <QTreeWidget>

pickList::pickList(QWidget *parent, int widthTwips, int heightTwips, const QList<ListColumn> &columns,
                   int fillColumn, int fitColumns, const QString &findCaption)
    : VekDialog(parent), m_fillColumn(fillColumn), m_fitColumns(fitColumns)
{
    const int w = twips::toPxX(widthTwips);
    const int h = twips::toPxY(heightTwips);
    fixedDialog(QString(), w, h);
    setFont(windowsFont(QStringLiteral("Verdana"), 9.75));
    m_band = new ListBand(this, QStringLiteral("Chiudi"), findCaption);
    const int bandHeight = twips::toPxY(ListBand::kHeightTwips);
    m_band->setGeometry(0, 0, w, bandHeight);
    m_lv = new QTreeWidget(this);
    m_lv->setGeometry(0, bandHeight, w, h - bandHeight);
    lists::preparaListView(m_lv, columns);

    m_band->collega(
        m_lv, m_timer1, [this]() { confermaScelta(); }, [this]() { unload(1); });
    connect(fb(), &fndBar::Find, this, &pickList::trova);
}

void pickList::formLoad()
{
    const bool clessidra = conClessidra();
    if (clessidra)
        setClessidra(true);
    // testoTrova answers a reference to the kept text: it is read here and written again in
    // formUnload.
    fb()->setText(testoTrova());
    QTreeWidgetItem *pre = carica();
    if (pre)
        lists::rendiCorrente(m_lv, pre);
    else if (m_lv->topLevelItemCount() > 0)
        m_lv->setCurrentItem(m_lv->topLevelItem(0));
    // a list with no rows offers only Chiudi
    tbb(0)->setEnabled(m_lv->topLevelItemCount() > 0);
    // Done after carica, when the rows are there to be measured. The + 1 turns the 0-based
    // m_fillColumn into a 1-based column number.
    adattaColonna(m_lv, m_fillColumn + 1, 0, false, m_fitColumns);
    if (clessidra)
        setClessidra(false);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void pickList::formUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    m_timer1.stop();
    // Runs at a close without a choice too, so the search text is kept either way.
    testoTrova() = fb()->Text();
}

void pickList::confermaScelta()
{
    QTreeWidgetItem *row = m_lv->currentItem();
    if (!row)
        return;
    // The row belongs to the list, so it is read before unload closes the window.
    scrivi(row);
    unload(1);
}

void pickList::trova(qint32 &modo)
{
    fb()->findListView(m_lv, colonnaTrova(), modo);
}
