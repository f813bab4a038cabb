/*
 * Starts the application on a test database and drives its waste windows. Opening a card runs the
 * start sequence first, then picks a window by number and casts the form shown, so a form of
 * another type comes back as null. Module forms are reached through an open SezRif card, and the
 * query helpers all go through the global db.
 */
#include "WasteHarness.h"

#include "CardTestSupport.h"

#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "RegistraListe.h"
#include "RegistraRifiuti.h"
#include "Recordset.h"
#include "SK_INT.h"
#include "SezRif.h"
#include "WindowSwitching.h"
#include "dbClass.h"
#include "mainForm.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>

void WasteTest::start(const QByteArray &vekSection, const QString &fixture)
{
    // A non-empty m_archivio wins, and `fixture` is then ignored.
    m_app.linkDatabases(m_archivio.isEmpty() ? m_app.copyDb(fixture) : m_archivio, QString(), vekSection);
    // A failed ASSERT leaves only this function; the caller still carries on.
    ASSERT_TRUE(m_app.start());
    registraListe();
    registraSchedeRifiuti();
    frmMain->resize(1100, 800);
    QApplication::setActiveWindow(frmMain);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
    flushEvents();
}

SezRif *WasteTest::apriRif(const QByteArray &vekSection, const QString &fixture)
{
    start(vekSection, fixture);
    EXPECT_TRUE(apriFinestra(4));
    auto *c = dynamic_cast<SezRif *>(mostraFinestra(QStringLiteral("SezRif")));
    flushEvents();
    return c;
}

SK_INT *WasteTest::apriInt(const QByteArray &vekSection, const QString &fixture)
{
    start(vekSection, fixture);
    EXPECT_TRUE(apriFinestra(5));
    auto *c = dynamic_cast<SK_INT *>(mostraFinestra(QStringLiteral("SK_INT")));
    flushEvents();
    return c;
}

FormBase *WasteTest::apriFiglio(qint32 rifID, qint32 codice, const QStringList &sql)
{
    SezRif *c = apriRif(QStringLiteral("Sa1ID=10\r\nRifID=%1\r\n").arg(rifID).toLatin1());
    if (!c)
        return nullptr;
    // Runs with the card already open but before its module opens, so the rows are there for the
    // module to load.
    for (const QString &s : sql)
        esegui(s);
    c->apriModulo(codice);
    flushEvents();
    const QList<FormBase *> loaded = FormBase::loadedForms();
    // Fewer than three loaded forms counts as no module opened; otherwise the last in the list is
    // taken.
    return loaded.size() >= 3 ? loaded.last() : nullptr;
}

void WasteTest::esegui(const QString &sql)
{
    ASSERT_TRUE(db->Execute(sql)) << sql.toStdString();
}

bool WasteTest::scegli(QWidget *picker, QLineEdit *edit, const QString &text)
{
    return scegliNome(picker, edit, text);
}

Value WasteTest::campo(const QString &table, const QString &key, qint32 id, const QString &column)
{
    Recordset rs;
    // Only the id is bound; table and key go into the SQL text as they are.
    rs.open(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, key), db->vekCnn,
            Recordset::LockType::ReadOnly, {Value(id)});
    return rs.eof() ? Value() : rs.field(column);
}

int WasteTest::conta(const QString &sql)
{
    Recordset rs;
    rs.open(sql, db->vekCnn);
    // There is no eof check, so pass a query that always yields a row, such as SELECT COUNT(*).
    return rs.field(0).toLong();
}

QMdiSubWindow *WasteTest::finestra(QWidget *form)
{
    return qobject_cast<QMdiSubWindow *>(form->parentWidget());
}
