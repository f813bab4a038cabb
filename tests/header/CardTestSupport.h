#pragma once

#include "AppHarness.h"
#include "Value.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

class FormBase;
class QLineEdit;
class slxText;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The program started on a copy of the declaration fixture (this year), optionally with last
// year's, and the real cards registered.
class CardTest : public ::testing::Test
{
protected:
    // `vekSection`: the INI lines of the current declaration, e.g. "Sa1ID=10\r\n".
    void start(const QByteArray &vekSection = {}, bool lastYear = false);
    // The same on a database file that is already there (the other copy of a test of two copies).
    void startSu(const QString &archivio, const QByteArray &vekSection);
    // Switches to the window and opens the card, as the menu does.
    template <class T> T *apri(qint32 id, const char *name) { return dynamic_cast<T *>(apriForm(id, name)); }
    FormBase *apriForm(qint32 id, const char *name);

    // A column of a SezAnag row as stored.
    static Value campo(qint32 saID, const QString &column);
    static int conta(const QString &sql);

    AppHarness m_app;
};

// Runs a command of a test of two copies (SecondaCopia) on the card or module `form` of the other
// copy: "scrivi <n> <testo>" types the text over box n and leaves it, "salva" saves (answers "salvato"
// or "rifiutato"), "sql <istruzione>" runs a statement on the database (the copy's other writers, an
// export's stamp). Answers "ok" for the others, or what went wrong.
QString comandoSuScheda(const QString &comando, const std::function<slxText *(int)> &casella,
                        const std::function<bool()> &salva);

// Types `text` over what the box shows and leaves it with Tab; answers whether the focus left it.
bool digita(slxText *box, const QString &text);
// Types `text` over what the box shows without leaving it: a box that is then full moves on by
// itself. Answers whether the focus left it.
bool riempi(slxText *box, const QString &text);
// Types `text` into a picker (municipality, country) through its edit box and leaves it with Tab;
// answers whether the picker was left.
bool scegliNome(QWidget *picker, QLineEdit *edit, const QString &text);
// Leaves the box that has the focus with Tab, and Tab past the buttons that fill it; answers
// whether the focus left `box`.
bool esci(QWidget *box);
bool haFuoco(QWidget *box);
// The node of a tree whose data in `role` (column 0) is `key`, searched through every level; null
// when none.
QTreeWidgetItem *nodoConChiave(QTreeWidget *tree, int role, const QString &key);
