#pragma once

#include "CardTestSupport.h"
#include "Globals.h"
#include "ListBand.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "SecondaCopia.h"
#include "dbClass.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

// The program started on the declaration fixture, for the windows that are not cards: the summary
// and the registry of counterpart firms.
class HeaderTest : public CardTest
{
protected:
    // The other copy of a test of two copies starts on the database of the first.
    void SetUp() override
    {
        if (SecondaCopia::archivio().isEmpty())
            start();
        else
            startSu(SecondaCopia::archivio(), {});
    }
    // Runs SQL on this year's database (the fixture's own rows).
    static void sql(const QString &text, const QList<Value> &params = {})
    {
        ASSERT_TRUE(db->Execute(text, params)) << text.toStdString();
    }
    // The first column of a query's rows, as text ("<null>" for Null).
    static QStringList column(const QString &text, const QList<Value> &params = {})
    {
        Recordset rs;
        rs.open(text, db->vekCnn, Recordset::LockType::ReadOnly, params);
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << (rs.field(0).isNull() ? QStringLiteral("<null>") : rs.field(0).toString());
        return out;
    }
    // A form shown and active, as the user has it in front of them.
    template <class Form> Form *show(Form *form)
    {
        form->load();
        form->show();
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }
    // The cells of a list's rows, each row's cells joined with "|".
    static QStringList rows(const QTreeWidget *lv)
    {
        QStringList out;
        for (int i = 0; i < lv->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < lv->columnCount(); ++c)
                cells << lv->topLevelItem(i)->text(c);
            out << cells.join(u'|');
        }
        return out;
    }
    static int current(const QTreeWidget *lv)
    {
        return lv->currentItem() ? lv->indexOfTopLevelItem(lv->currentItem()) : -1;
    }

    // Saves a picture of the form to the folder named by VEK_SHOTS (to be looked at); the
    // test is skipped when the variable is not set.
    static bool screenshot(QWidget *form, const QString &name)
    {
        const QString dir = qEnvironmentVariable("VEK_SHOTS");
        if (dir.isEmpty())
            return false;
        QApplication::processEvents();
        return form->grab().save(dir + u'/' + name + QStringLiteral(".png"));
    }
};
