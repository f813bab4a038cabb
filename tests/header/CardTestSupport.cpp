#include "CardTestSupport.h"

#include "AppError.h"
#include "Connection.h"
#include "FocusValidator.h"
#include "FormBase.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "Recordset.h"
#include "RegistraSchede.h"
#include "WindowSwitching.h"
#include "dbClass.h"
#include "mainForm.h"
#include "slxText.h"
#include "slxTextEdit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

void CardTest::start(const QByteArray &vekSection, bool lastYear)
{
    const QString thisYear = m_app.copyDb(QStringLiteral("header"));
    const QString old =
        lastYear ? m_app.copyDb(QStringLiteral("headerlastyear"), QStringLiteral("Vek2014.db")) : QString();
    m_app.linkDatabases(thisYear, old, vekSection);
    ASSERT_TRUE(m_app.start());
    registraSchedeTestata();
    QApplication::setActiveWindow(frmMain);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
}

void CardTest::startSu(const QString &archivio, const QByteArray &vekSection)
{
    m_app.linkDatabases(archivio, QString(), vekSection);
    ASSERT_TRUE(m_app.start());
    registraSchedeTestata();
    QApplication::setActiveWindow(frmMain);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain));
}

FormBase *CardTest::apriForm(qint32 id, const char *name)
{
    EXPECT_TRUE(apriFinestra(id));
    FormBase *f = mostraFinestra(QString::fromLatin1(name));
    flushEvents();
    return f;
}

Value CardTest::campo(qint32 saID, const QString &column)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM SezAnag WHERE saID = ?"), db->vekCnn, Recordset::LockType::ReadOnly,
            {Value(saID)});
    return rs.eof() ? Value() : rs.field(column);
}

int CardTest::conta(const QString &sql)
{
    Recordset rs;
    rs.open(sql, db->vekCnn);
    return rs.field(0).toLong();
}

QString comandoSuScheda(const QString &comando, const std::function<slxText *(int)> &casella,
                        const std::function<bool()> &salva)
{
    const QString parola = comando.section(u' ', 0, 0);
    const QString resto = comando.section(u' ', 1);
    try {
        if (parola == QLatin1String("scrivi")) {
            slxText *box = casella(resto.section(u' ', 0, 0).toInt());
            return box && digita(box, resto.section(u' ', 1)) ? QStringLiteral("ok")
                                                              : QStringLiteral("casella non lasciata");
        }
        if (parola == QLatin1String("salva"))
            return salva() ? QStringLiteral("salvato") : QStringLiteral("rifiutato");
        if (parola == QLatin1String("sql")) {
            db->vekCnn.execute(resto);
            return QStringLiteral("ok");
        }
    } catch (const AppError &e) {
        return e.description();
    }
    return QStringLiteral("comando sconosciuto: ") + comando;
}

bool haFuoco(QWidget *box)
{
    QWidget *f = QApplication::focusWidget();
    return f && (f == box || box->isAncestorOf(f));
}

bool esci(QWidget *box)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    // the buttons that fill the box (a list, a tree) follow it and leave it pending: the user who
    // goes on to the next field Tabs past them
    for (int i = 0; i < 4 && QApplication::focusWidget() &&
                    FocusValidator::fieldFilledBy(QApplication::focusWidget()) == box;
         ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    return !haFuoco(box);
}

// On a real display the window manager activates the windows in its own time, and may hand the
// activation elsewhere a moment later (a window of a test before closed late). Keys sent into a box
// of a window that is not active reach a box that never has the focus, and its value is never taken:
// the window is made active first, as a person clicks a window shown inactive before typing there.
static void finestraAttiva(QWidget *box)
{
    QWidget *finestra = box->window();
    if (finestra->isActiveWindow() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    finestra->activateWindow();
    (void)QTest::qWaitForWindowActive(finestra, 5000);
}

bool scegliNome(QWidget *picker, QLineEdit *edit, const QString &text)
{
    finestraAttiva(picker);
    picker->setFocus();
    QApplication::processEvents();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
    return !picker->hasFocus() && !edit->hasFocus();
}

bool riempi(slxText *box, const QString &text)
{
    finestraAttiva(box);
    box->setFocus();
    QApplication::processEvents();
    box->SelectAll();
    QTest::keyClick(box->Testo(), Qt::Key_Delete);
    QTest::keyClicks(box->Testo(), text);
    QApplication::processEvents();
    return !haFuoco(box);
}

QTreeWidgetItem *nodoConChiave(QTreeWidget *tree, int role, const QString &key)
{
    QList<QTreeWidgetItem *> stack;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        stack << tree->topLevelItem(i);
    while (!stack.isEmpty()) {
        QTreeWidgetItem *n = stack.takeLast();
        if (n->data(0, role).toString() == key)
            return n;
        for (int i = 0; i < n->childCount(); ++i)
            stack << n->child(i);
    }
    return nullptr;
}

bool digita(slxText *box, const QString &text)
{
    if (riempi(box, text))
        return true;
    return esci(box);
}
