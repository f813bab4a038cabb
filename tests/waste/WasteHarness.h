#pragma once

#include "AppHarness.h"
#include "Value.h"

#include <QString>

#include <gtest/gtest.h>

class SK_INT;
class SezRif;
class QMdiSubWindow;
class QWidget;

// The program started on a copy of the waste fixture with the waste cards, the lists and the tree
// registered; `vekSection` holds the INI lines of the current declaration and cards.
class WasteTest : public ::testing::Test
{
protected:
    // `fixture`: the database the program starts on.
    void start(const QByteArray &vekSection, const QString &fixture = QStringLiteral("waste"));
    SezRif *apriRif(const QByteArray &vekSection);
    SK_INT *apriInt(const QByteArray &vekSection);

    // A column of a row as stored, Null when the row is gone.
    static Value campo(const QString &table, const QString &key, qint32 id, const QString &column);
    static int conta(const QString &sql);
    static QMdiSubWindow *finestra(QWidget *form);
    // Saves the window of the workspace to $VEK_SHOTS/<name>.png when that variable is set.
    static void shot(const QString &name);

    AppHarness m_app;
};
