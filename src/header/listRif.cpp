/*
 * Shows the rows of the caller's query and hands the chosen one back through the fields of modal.
 * Visualizza stores the caller's key, shows the window and fills the list; riempi marks the row
 * with that key, and seleziona later compares the current row with the mark. Both a choice and a
 * plain close go through unload(1), and formUnload tells them apart by m_scelto.
 */
#include "listRif.h"

#include "Fonts.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "Recordset.h"
#include "Twips.h"
#include "dbClass.h"
#include "fndBar.h"
#include "mainForm.h"
#include "modalClass.h"
#include "tbButton.h"

#include <QTreeWidget>

namespace {

// Both roles sit on column 0 of a row, so seleziona gets the id and the hazard flag back without
// reading them out of the displayed text.
constexpr int kId = Qt::UserRole;
constexpr int kClasse = Qt::UserRole + 1;

} // namespace

listRif::listRif(QWidget *parent) : VekForm(parent)
{
    setFont(windowsFont(QStringLiteral("Verdana"), 9.75));
    m_band = new ListBand(this, QStringLiteral("Chiudi"), QStringLiteral("Trova in descrizione rifiuto:"));
    m_lv = new QTreeWidget(this);
    lists::preparaListView(m_lv,
                           {{"Descrizione rifiuto", 0, 0}, {"Codice", 2, 1200}, {"Pericoloso", 2, 1200}});

    m_band->collega(
        m_lv, m_timer1, [this]() { seleziona(); }, [this]() { unload(1); });
    connect(fb(), &fndBar::Find, this, [this](qint32 &modo) { fb()->findListView(m_lv, 0, modo); });
}

void listRif::Visualizza(const QString &pCaption, qint32 pKey, const QString &pSql,
                         const QList<Value> &params)
{
    setWindowTitle(pCaption);
    // Must be set before riempi, which compares the id of each row with it.
    m_key = pKey;
    lists::finestraFissa(this);
    frmMain->showChild(this);
    m_preselezionata = 0;
    riempi(pSql, params);
}

void listRif::formLoad()
{
    modal->Status = false;
    lists::collocaSottoChiamante(this);
    lists::spostaInTesta(m_lv, 1);
}

void listRif::resizeEvent(QResizeEvent *event)
{
    VekForm::resizeEvent(event);
    const int band = twips::toPxY(ListBand::kHeightTwips);
    m_band->setGeometry(0, 0, width(), band);
    m_lv->setGeometry(0, band, width(), std::max(0, height() - band));
}

void listRif::riempi(const QString &pSql, const QList<Value> &params)
{
    auto rs = db->vekRs(pSql, Recordset::LockType::ReadOnly, params);
    QTreeWidgetItem *pre = nullptr;
    for (; !rs->eof(); rs->moveNext()) {
        const QString classe = nvlStr(rs->field(QStringLiteral("rifClass")));
        const bool pericoloso = classe == QLatin1String("P");
        QTreeWidgetItem *row = lists::aggiungiRiga(
            m_lv, {nvlStr(rs->field(QStringLiteral("rifDesc"))), nvlStr(rs->field(QStringLiteral("rifCod"))),
                   pericoloso ? QStringLiteral("si") : QStringLiteral(" ")});
        // A null id becomes 0, and 0 also stands for "no card" in m_key. Without the test for 0
        // below, such a row would pass for the caller's card.
        const qint32 id = rs->field(0).isNull() ? 0 : rs->field(0).toLong();
        row->setData(0, kId, id);
        row->setData(0, kClasse, pericoloso);
        if (id == m_key && m_key != 0) {
            pre = row;
            // The count is taken just after the row was added, so it is the 1-based position: the
            // third row gives 3, which seleziona meets as index 2 + 1.
            m_preselezionata = m_lv->topLevelItemCount();
        }
    }
    rs->close();
    adattaColonna(m_lv, 1, 0, false, 0);
    tbb(0)->setEnabled(m_lv->topLevelItemCount() > 0);
    // When no row matches, the first one becomes current but m_preselezionata stays 0, so that row
    // can still be chosen.
    if (pre)
        lists::rendiCorrente(m_lv, pre);
    else if (m_lv->topLevelItemCount() > 0)
        m_lv->setCurrentItem(m_lv->topLevelItem(0));
}

void listRif::seleziona()
{
    QTreeWidgetItem *row = m_lv->currentItem();
    if (!row)
        return;
    // the caller's own card is no choice: the list only closes
    if (m_lv->indexOfTopLevelItem(row) + 1 != m_preselezionata) {
        modal->Status = true;
        modal->Key = Value(row->data(0, kId).toInt());
        modal->codiceRifiuto = row->text(1);
        modal->descRifiuto = row->text(0);
        modal->Pericoloso = row->data(0, kClasse).toBool();
        m_scelto = true;
    }
    unload(1);
}

void listRif::formUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    // Stopped first, so that a pending double click cannot call seleziona on a window that is
    // closing.
    m_timer1.stop();
    // a close without a choice hands nothing back, whatever another window left in the hub
    if (!m_scelto)
        modal->Status = false;
    lists::riabilitaChiamante(this);
}
