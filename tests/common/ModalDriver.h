#pragma once

#include "FormBase.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QQueue>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

// Drives modal dialogs in tests: when a form of a given name is shown, the next action queued for
// it runs (after the dialog's event loop has started) and is expected to close it. A dialog shown
// with no action queued fails the test and is closed, so nothing hangs.
class ModalDriver : public QObject
{
public:
    using Action = std::function<void(QWidget *dialog)>;

    ModalDriver() { qApp->installEventFilter(this); }
    ~ModalDriver() override { qApp->removeEventFilter(this); }

    void on(const QString &formName, Action action) { m_actions[formName].enqueue(std::move(action)); }
    bool pending() const
    {
        for (const auto &q : m_actions)
            if (!q.isEmpty())
                return true;
        return false;
    }
    QStringList shown() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *dlg = qobject_cast<QDialog *>(watched);
        auto *form = dynamic_cast<FormBase *>(watched);
        if (!dlg || !form || !dlg->isModal())
            return false;
        const QString name = form->formName();
        m_shown << name;
        QPointer<QDialog> guard(dlg);
        if (m_actions.value(name).isEmpty()) {
            ADD_FAILURE() << "unexpected dialog " << name.toStdString();
            QTimer::singleShot(0, dlg, [guard]() {
                if (guard)
                    dynamic_cast<FormBase *>(guard.data())->unload(1);
            });
            return false;
        }
        Action action = m_actions[name].dequeue();
        QTimer::singleShot(0, dlg, [guard, action]() {
            // on a real display the window manager activates the dialog a moment after it shows;
            // the keys typed into it go to the active window
            if (guard && QGuiApplication::platformName() != QLatin1String("offscreen")) {
                // and stays active: the window manager may hand the activation around once more
                const bool attivo = QTest::qWaitFor(
                    [guard]() {
                        if (!guard || !guard->isActiveWindow())
                            return false;
                        QTest::qWait(100);
                        return guard && guard->isActiveWindow();
                    },
                    5000);
                Q_UNUSED(attivo); // the action's own checks tell what a dialog left inactive missed
            }
            if (guard)
                action(guard);
        });
        return false;
    }

private:
    QHash<QString, QQueue<Action>> m_actions;
    QStringList m_shown;
};
