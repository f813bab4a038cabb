#pragma once

#include "FormBase.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;

// The program's frame: the workspace, the menus, the status bar and the image lists.
class mainForm : public QMainWindow, public FormBase
{
    Q_OBJECT
public:
    mainForm();
    ~mainForm() override;

    QMdiArea *mdiArea() const { return m_mdi; }
    // Puts a workspace form in a window of the workspace, loads it and shows it.
    void showChild(FormBase *form);

    void abilitaMenu();
    // The second panel of the status bar: the current declaration.
    void setDichiarazione(const QString &text);
    QString dichiarazione() const;

    QPixmap imgMenu(int index) const;
    QPixmap img16(int index) const;
    QPixmap img32(int index) const;

    // Menu items by their name ("sms0", "smRIF", "smI10", "mmUtil" ...), for the program and its tests.
    QAction *item(const QString &name) const { return m_items.value(name); }
    QMenu *menu(const QString &name) const { return m_menus.value(name); }

    void agganciaRotella();
    void sganciaRotella();

protected:
    // Runs the handlers inside the error boundary (see ErrorBoundary.h).
    bool event(QEvent *event) override;
    void formLoad() override;
    void formUnload(bool &cancel) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption, void (mainForm::*slot)());
    void openCard(qint32 id, const QString &form);
    // False, once the user is told and the current declaration is forgotten, when another window of
    // the program deleted it.
    bool dichiarazioneCorrentePresente();
    void openDialog(qint32 id, const QString &form);

    QMdiArea *m_mdi = nullptr;
    QLabel *m_panels[3] = {nullptr, nullptr, nullptr};
    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_menus;
    bool m_wheelHook = false;
    quint64 m_lastWheel = 0; // time stamp of the wheel turn last handed on
    bool m_closing = false;
};
