#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QToolTip>

#include <algorithm>

namespace {
MessageBoxResponder *g_messageBoxResponder = nullptr;
QString g_caption;
int g_shown = 0;

// How long a notice stays on the status line, milliseconds.
constexpr int kNoticeMs = 8000;

QMainWindow *mainWindowOf(QWidget *where)
{
    if (auto *mw = qobject_cast<QMainWindow *>(where ? where->window() : nullptr))
        return mw;
    // a dialog over the main window: its status line is still the one the user looks at
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *mw = qobject_cast<QMainWindow *>(w); mw && mw->isVisible())
            return mw;
    return nullptr;
}
} // namespace

void MessageBoxes::setResponder(MessageBoxResponder *responder)
{
    g_messageBoxResponder = responder;
}

MessageBoxResponder *MessageBoxes::responder()
{
    return g_messageBoxResponder;
}

void MessageBoxes::setCaption(const QString &caption)
{
    g_caption = caption;
}

QString MessageBoxes::caption()
{
    return g_caption.isNull() ? QStringLiteral("Vek 2015") : g_caption;
}

QString MessageBoxes::visibleText(const QString &text)
{
    const auto controllo = [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\r' && u != u'\n') || u == 0x7F;
    };
    if (std::none_of(text.cbegin(), text.cend(), controllo))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (!controllo(c)) {
            out += c;
            continue;
        }
        const char16_t u = c.unicode();
        if (u == 0)
            out += QStringLiteral("<NUL>");
        else if (u == u'\t')
            out += QStringLiteral("<TAB>");
        else
            out +=
                QStringLiteral("<0x") + QString::number(int(u), 16).toUpper().rightJustified(2, u'0') + u'>';
    }
    return out;
}

void MessageBoxes::beep()
{
    if (!g_messageBoxResponder)
        QApplication::beep();
}

void MessageBoxes::notice(const QString &given, QWidget *where, const QRect &area)
{
    const QString text = visibleText(given);
    beep();
    if (g_messageBoxResponder)
        g_messageBoxResponder->notice(text);
    if (QMainWindow *mw = mainWindowOf(where))
        mw->statusBar()->showMessage(text, kNoticeMs);
    if (where && where->isVisible()) {
        const QRect r = area.isValid() ? area : where->rect();
        QToolTip::showText(where->mapToGlobal(r.bottomLeft() + QPoint(0, 1)), text, where, QRect(),
                           kNoticeMs);
    }
}

int MessageBoxes::shownCount()
{
    return g_shown;
}

int MessageBoxes::show(const QString &given, int style, const QString &title, QWidget *parent)
{
    ++g_shown;
    const QString text = visibleText(given);
    if (g_messageBoxResponder)
        return g_messageBoxResponder->respond({text, style, title});

    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(visibleText(title));
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    // a text that holds a "<" (a name, a path) is shown as it is, never read as markup
    box.setTextFormat(Qt::PlainText);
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
