#pragma once

#include "AppHarness.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "Helpers.h"
#include "ModalDriver.h"
#include "RegistraListe.h"
#include "dbClass.h"
#include "mainForm.h"
#include "modalClass.h"

#include <QDir>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

// The program started on a fixture database with the real lists registered.
class ListsTest : public ::testing::Test
{
protected:
    void SetUp() override { registraListe(); }

    void start(const QString &fixture = QStringLiteral("lists"), const QString &lastYear = QString())
    {
        m_app.linkDatabases(m_app.copyDb(fixture), lastYear.isEmpty()
                                                       ? QString()
                                                       : m_app.copyDb(lastYear, QStringLiteral("old.db")));
        ASSERT_TRUE(m_app.start());
        ASSERT_TRUE(db->vekDbOpened());
        frmMain->resize(1100, 760);
        flushEvents();
    }

    // The rows of a report-style list, each its cells in the order shown, joined by "|".
    static QStringList rows(const QTreeWidget *lv)
    {
        QStringList out;
        const QHeaderView *h = lv->header();
        for (int r = 0; r < lv->topLevelItemCount(); ++r) {
            QStringList cells;
            for (int v = 0; v < lv->columnCount(); ++v)
                cells << lv->topLevelItem(r)->text(h->logicalIndex(v));
            out << cells.join(u'|');
        }
        return out;
    }
    // The 1-based position of the current row, 0 when none.
    static int current(const QTreeWidget *lv)
    {
        QTreeWidgetItem *i = lv->currentItem();
        return i ? lv->indexOfTopLevelItem(i) + 1 : 0;
    }
    static void select(QTreeWidget *lv, int position) { lv->setCurrentItem(lv->topLevelItem(position - 1)); }
    // A double click on a row, as the user makes it.
    static void doubleClick(QTreeWidget *lv, QTreeWidgetItem *item)
    {
        const QPoint p = lv->visualItemRect(item).center();
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, p);
    }
    // Saves a picture of a window when VEK_SHOTS names a folder (to look at the forms).
    static void shot(QWidget *w, const QString &name) { salvaSchermata(name, w); }

    AppHarness m_app;
    ModalDriver m_driver;
};

// A card of the workspace that opens a child: it collapses to its header band and disables itself.
class CallerCard : public VekForm
{
public:
    CallerCard()
    {
        setWindowTitle(QStringLiteral("Scheda"));
        setMinimumSize(300, 60);
    }
    static CallerCard *open(int bandHeight = 90)
    {
        auto *c = new CallerCard;
        frmMain->showChild(c);
        auto *sub = qobject_cast<QMdiSubWindow *>(c->parentWidget());
        sub->setGeometry(0, 0, frmMain->mdiArea()->viewport()->width(), bandHeight);
        return c;
    }
    QMdiSubWindow *sub() const { return qobject_cast<QMdiSubWindow *>(parentWidget()); }
};
