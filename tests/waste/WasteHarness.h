#pragma once

#include "AppHarness.h"
#include "TipiModulo.h"
#include "Value.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class SK_INT;
class SezRif;
class QMdiSubWindow;
class QWidget;
class FormBase;
class QLineEdit;

// The program started on a copy of the waste fixture with the waste cards, the lists and the tree
// registered; `vekSection` holds the INI lines of the current declaration and cards.
class WasteTest : public ::testing::Test
{
protected:
    // `fixture`: the fixture database; "wastemodules" adds module rows to the cards.
    void start(const QByteArray &vekSection, const QString &fixture = QStringLiteral("waste"));
    SezRif *apriRif(const QByteArray &vekSection, const QString &fixture = QStringLiteral("waste"));
    SK_INT *apriInt(const QByteArray &vekSection, const QString &fixture = QStringLiteral("waste"));

    // Opens card RIF on the declaration's card `rifID` after running `sql` (fixture rows), then the
    // card's module of `codice` (1 RT, 2 DR, 3 TE ...); answers the module form.
    template <class T> T *apriModulo(qint32 rifID, qint32 codice, const QStringList &sql = {})
    {
        return dynamic_cast<T *>(apriFiglio(rifID, codice, sql));
    }
    FormBase *apriFiglio(qint32 rifID, qint32 codice, const QStringList &sql);
    static void esegui(const QString &sql);
    // Types `text` into a picker with the focus and leaves it with Tab; answers whether it was left.
    static bool scegli(QWidget *picker, QLineEdit *edit, const QString &text);

    // A column of a row as stored, Null when the row is gone.
    static Value campo(const QString &table, const QString &key, qint32 id, const QString &column);
    static int conta(const QString &sql);
    static QMdiSubWindow *finestra(QWidget *form);
    // Saves the window of the workspace to $VEK_SHOTS/<name>.png when that variable is set.
    static void shot(const QString &name) { salvaSchermata(name); }

    AppHarness m_app;
    // A database file already there, which `start` links in place of a copy of the fixture (the other
    // copy of a test of two copies).
    QString m_archivio;
};
