#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {
MessageBoxResponder *g_responder = nullptr;
QString g_caption;
} // namespace

void MessageBoxes::setResponder(MessageBoxResponder *responder)
{
    g_responder = responder;
}

MessageBoxResponder *MessageBoxes::responder()
{
    return g_responder;
}

void MessageBoxes::setCaption(const QString &caption)
{
    g_caption = caption;
}

QString MessageBoxes::caption()
{
    return g_caption.isNull() ? QStringLiteral("Vek 2015") : g_caption;
}

void MessageBoxes::beep()
{
    if (!g_responder)
        QApplication::beep();
}

int MessageBoxes::show(const QString &text, int style, const QString &title, QWidget *parent)
{
    if (g_responder)
        return g_responder->respond({text, style, title});

    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(title);
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    box.setText(shown);
    switch (style & 0x70) {
    case mbstyle::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case mbstyle::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case mbstyle::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case mbstyle::Information:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // Buttons in the platform's order; roles chosen so that only the sets with OK or Cancel have
    // an escape button (Esc does nothing on Yes/No and on Abort/Retry/Ignore).
    struct B
    {
        const char *text;
        int answer;
        QMessageBox::ButtonRole role;
    };
    QList<B> buttons;
    switch (style & 0x0F) {
    case mbstyle::OkCancel:
        buttons = {{"OK", answer::Ok, QMessageBox::AcceptRole},
                   {"Annulla", answer::Cancel, QMessageBox::RejectRole}};
        break;
    case mbstyle::AbortRetryIgnore:
        buttons = {{"Interrompi", answer::Abort, QMessageBox::ActionRole},
                   {"Riprova", answer::Retry, QMessageBox::ActionRole},
                   {"Ignora", answer::Ignore, QMessageBox::ActionRole}};
        break;
    case mbstyle::YesNoCancel:
        buttons = {{"Sì", answer::Yes, QMessageBox::ActionRole},
                   {"No", answer::No, QMessageBox::ActionRole},
                   {"Annulla", answer::Cancel, QMessageBox::RejectRole}};
        break;
    case mbstyle::YesNo:
        buttons = {{"Sì", answer::Yes, QMessageBox::ActionRole}, {"No", answer::No, QMessageBox::ActionRole}};
        break;
    case mbstyle::RetryCancel:
        buttons = {{"Riprova", answer::Retry, QMessageBox::ActionRole},
                   {"Annulla", answer::Cancel, QMessageBox::RejectRole}};
        break;
    default:
        buttons = {{"OK", answer::Ok, QMessageBox::AcceptRole}};
        break;
    }
    QList<QPushButton *> made;
    for (const B &b : std::as_const(buttons))
        made << box.addButton(QString::fromUtf8(b.text), b.role);
    int def = (style & mbstyle::DefaultButton3) ? 2 : (style & mbstyle::DefaultButton2) ? 1 : 0;
    if (def >= made.size())
        def = 0;
    box.setDefaultButton(made[def]);
    if (buttons.size() == 1)
        box.setEscapeButton(made[0]);
    else
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i].role == QMessageBox::RejectRole)
                box.setEscapeButton(made[i]);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (int i = 0; i < made.size(); ++i)
        if (made[i] == clicked)
            return buttons[i].answer;
    return answer::None;
}

int showMsg(const QString &prompt, int style)
{
    QPointer<QWidget> focus = QApplication::focusWidget();
    int answer = answer::None;
    try {
        answer = MessageBoxes::show(prompt, style, MessageBoxes::caption());
    } catch (...) {
        answer = answer::None;
    }
    if (focus && focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
    return answer;
}

bool msgInfo(const QString &prompt)
{
    showMsg(prompt, mbstyle::Information);
    return true;
}
