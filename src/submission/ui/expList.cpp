/*
 * Shows the export history kept in expTab and lets the user delete one row at a time. At load the
 * form sets up its window, fills the list through carica and lays it out with disponi, which runs
 * again at each resize. carica stores the key of each export in its list row, and elimina reads it
 * back from there to delete the record and then the row. "Elimina" is enabled only while the list
 * has rows.
 */
#include "expList.h"

#include "Format.h"
#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "ListBand.h"
#include "Recordset.h"
#include "WindowSwitching.h"
#include "dbClass.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxLabel.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTreeWidget>

namespace {
constexpr int kBarHeight = 40;
constexpr int kMargin = 6;
} // namespace

expList::expList(QWidget *parent) : VekForm(parent)
{
    setWindowTitle(QStringLiteral("Informazioni sulle esportazioni effettuate"));
    // the window fills the workspace; its frame shows the caption
    m_lv = new QTreeWidget(this);
    // The order of these columns is a contract: carica fills the cells in it and disponi addresses
    // them by index. The two columns given width 0 here, 0 and 4, get their real width in disponi.
    lists::preparaListView(m_lv, {{"Ragione sociale", 0, 0},
                                  {"Data", 0, 2000},
                                  {"Dich.", 1, 800},
                                  {"Prov.", 2, 800},
                                  {"Via U.L.", 0, 0}});
    m_lv->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sll = new slxLabel(this);
    m_sll->setAppearance(11);
    m_slb[0] = new slxButton(m_sll);
    m_slb[0]->setCaption(QStringLiteral("Elimina"));
    m_slb[1] = new slxButton(m_sll);
    m_slb[1]->setCaption(QStringLiteral("Chiudi"));
    connect(m_slb[0], &slxButton::Click, this, &expList::elimina);
    connect(m_slb[1], &slxButton::Click, this, [this]() { unload(unloadmode::FormCode); });
}

void expList::formLoad()
{
    finestraCorrente = 12;
    if (frmMain) {
        m_slb[0]->setPicture(frmMain->img16(7));
        m_slb[1]->setPicture(frmMain->img16(2));
        const QSize area = frmMain->mdiArea()->viewport()->size();
        // Inside the workspace it is the surrounding subwindow that has to be sized, not the form;
        // without one the form takes the size of the area itself.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            // the caption and the close box; no minimise or maximise for a window that fills the workspace
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            sub->setGeometry(0, 0, area.width(), area.height());
        } else {
            resize(area);
        }
    }
    // Moves only the displayed position of the first column: the user sees Data, Dich., Prov.,
    // Ragione sociale, Via U.L., while the logical indexes used by the rest of the class stay as
    // declared.
    m_lv->header()->moveSection(m_lv->header()->visualIndex(0), 3);
    carica();
    disponi();
}

void expList::formUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    mostraLogo();
}

void expList::resizeEvent(QResizeEvent *event)
{
    VekForm::resizeEvent(event);
    disponi();
}

void expList::disponi()
{
    const int w = width(), h = height();
    // With a height of 600 the list ends at 556 and the bar runs from 558 to 598; in a window
    // lower than the bar the list height stops at 0 instead of going negative.
    m_sll->setGeometry(0, h - kBarHeight - 2, w, kBarHeight);
    m_slb[0]->setGeometry(kMargin, 4, 110, kBarHeight - 8);
    m_slb[1]->setGeometry(w - kMargin - 110, 4, 110, kBarHeight - 8);
    m_lv->setGeometry(0, 0, w, qMax(0, h - kBarHeight - 4));
    // "Ragione sociale" and "Via U.L." share what the other three columns leave
    const int altre = m_lv->columnWidth(1) + m_lv->columnWidth(2) + m_lv->columnWidth(3);
    const int scroll = m_lv->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_lv);
    // Room for the vertical scroll bar is set aside even when it is not showing. For a list 1000
    // wide, 240 taken by the other columns and a bar of 16, resto is 740 and each of the two
    // columns gets 370; neither goes below 60.
    const int resto = m_lv->width() - altre - scroll - 4;
    m_lv->setColumnWidth(0, qMax(60, resto / 2));
    m_lv->setColumnWidth(4, qMax(60, resto / 2));
}

void expList::carica()
{
    m_lv->clear();
    try {
        // The left joins keep an export in the list even when its province or its firm is no
        // longer found; those fields then arrive null and the cells are left blank.
        if (db->listRsOpen(
                QStringLiteral("SELECT expTab.*, Province.prvSigla, SezAnag.RagSoc, SezAnag.Via, "
                               "SezAnag.Civico FROM (expTab LEFT JOIN Province ON expTab.expProv = "
                               "Province.prvIstat) LEFT JOIN SezAnag ON expTab.expSaID = SezAnag.saID "
                               "ORDER BY expTab.expData DESC"))) {
            Recordset &rs = db->listRs;
            for (; !rs.eof(); rs.moveNext()) {
                auto f = [&rs](const char *name) { return rs.field(QString::fromLatin1(name)); };
                auto oBlank = [](const QString &s) { return s.isEmpty() ? QStringLiteral(" ") : s; };
                const Value quando = f("expData");
                QString via = QStringLiteral(" ");
                // The house number is added only to a street that exists, so a number alone is not
                // shown.
                if (!f("Via").isNull()) {
                    via = nvlStr(f("Via"));
                    if (!f("Civico").isNull())
                        via += QLatin1Char(' ') + nvlStr(f("Civico"));
                }
                QTreeWidgetItem *row = lists::aggiungiRiga(
                    m_lv, {oBlank(nvlStr(f("RagSoc"))),
                           quando.isNull() ? QString()
                                           : quando.toDate().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                           f("expDic").isNull() ? QString() : conteggio(f("expDic").toLong()),
                           oBlank(nvlStr(f("prvSigla"))), via});
                // The key goes with the row as text after a "K", such as "K37" for expID 37;
                // elimina drops the first character to get the number back, so both ends must
                // change together.
                row->setData(0, Qt::UserRole, QStringLiteral("K") + nvlStr(f("expID")));
            }
        }
    } catch (const AppError &e) {
        // After an error halfway through the reading, the rows added so far stay in the list.
        msgErrore(QString(), e);
    }
    // listRs belongs to db, not to this form, so it is closed on the error path as well.
    db->listRs.close();
    if (m_lv->topLevelItemCount() > 0)
        m_lv->setCurrentItem(m_lv->topLevelItem(0));
    m_slb[0]->setEnabled(m_lv->topLevelItemCount() > 0);
}

void expList::elimina()
{
    QTreeWidgetItem *row = m_lv->currentItem();
    if (!row)
        return;
    if (!confermaElimina(QStringLiteral("l'esportazione selezionata")))
        return;
    const qint32 expID = row->data(0, Qt::UserRole).toString().mid(1).toInt();
    // the row leaves the list only when the history row has really gone
    if (!db->Execute(QStringLiteral("DELETE FROM expTab WHERE (expID = ?)"), {Value(expID)}))
        return;
    // Deleting the item also takes it out of the tree, so the count below is already that of the
    // remaining rows.
    delete row;
    m_lv->update();
    if (m_lv->topLevelItemCount() > 0) {
        // The view may have picked a new current row by itself; the first one is taken only when
        // it has not. Being current does not imply being selected, hence the explicit selection.
        if (!m_lv->currentItem())
            m_lv->setCurrentItem(m_lv->topLevelItem(0));
        m_lv->currentItem()->setSelected(true);
    } else {
        m_slb[0]->setEnabled(false);
    }
}
