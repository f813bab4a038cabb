#pragma once

#include "FormBase.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

// A form that lives in the main window's workspace (cards, module windows, lists, the splash).
class VekForm : public QWidget, public FormBase
{
    Q_OBJECT
public:
    explicit VekForm(QWidget *parent = nullptr);

protected:
    // Runs the handlers inside the error boundary (see ErrorBoundary.h).
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

// A modal dialog form. Esc presses its cancel button when it has one, and does nothing otherwise.
class VekDialog : public QDialog, public FormBase
{
    Q_OBJECT
public:
    explicit VekDialog(QWidget *parent = nullptr);

    // Loads the form (raising Load) and runs it modally until it is unloaded.
    int showModal();
    // The button that Esc presses while it is shown and enabled: a push button is clicked, any other
    // runs `press` (the kit's button: its click).
    void setCancelButton(QWidget *button, std::function<void()> press = {})
    {
        m_cancel = button;
        m_press = std::move(press);
    }

protected:
    // Runs the handlers inside the error boundary (see ErrorBoundary.h).
    bool event(QEvent *event) override;
    // A fixed-size dialog without minimise and maximise boxes, with or without its close box.
    void fixedDialog(const QString &caption, int width, int height, bool closeBox = true);
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QPointer<QWidget> m_cancel;
    std::function<void()> m_press;
};
