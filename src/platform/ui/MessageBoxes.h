#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// Answers of a message box (the platform's values).
namespace answer {
constexpr int None = 0;
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace answer

// Style values: a button set, plus an icon, plus an optional default-button flag.
namespace mbstyle {
constexpr int OkOnly = 0;
constexpr int OkCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int DefaultButton2 = 256;
constexpr int DefaultButton3 = 512;
} // namespace mbstyle

struct MessageBoxRecord
{
    QString text; // as shown (see MessageBoxes::visibleText), carriage returns included
    int style = 0;
    QString title;
};

// Answers message boxes in place of the user (tests install one).
class MessageBoxResponder
{
public:
    virtual ~MessageBoxResponder() = default;
    virtual int respond(const MessageBoxRecord &box) = 0;
    // A short notice about a key that was refused (see MessageBoxes::notice); it asks nothing.
    virtual void notice(const QString &text) { (void)text; }
};

// The one service through which the program shows message boxes. A carriage return in a text is
// a line break, the rest of the text is shown as plain text, every character visible; Esc does
// nothing on a Yes/No box.
class MessageBoxes
{
public:
    static int show(const QString &text, int style, const QString &title, QWidget *parent = nullptr);
    // The responder answers every box from now on; nullptr gives the boxes back to the user.
    static void setResponder(MessageBoxResponder *responder);
    static MessageBoxResponder *responder();
    static void beep();
    // Says, without stopping the typing, why a key went nowhere: a beep, the text below `where` (the
    // control that refused it; below `area` of it, when given) and on the status line of the main
    // window.
    static void notice(const QString &text, QWidget *where, const QRect &area = QRect());
    // How many boxes have been shown so far: a caller tells by it whether a handler it ran said
    // something already.
    static int shownCount();
    // The title of the program's own boxes, from its settings; "Vek 2015" until they give one.
    static void setCaption(const QString &caption);
    static QString caption();
    // The text as the boxes and notices show it: a carriage return or a line feed stays a line
    // break; a tab, a NUL and every other control character, which would move, hide or cut what
    // follows, is named in its place ("<TAB>", "<NUL>", "<0x1B>").
    static QString visibleText(const QString &text);
};

// A box titled with the program's caption; the focus goes back to the control that had it.
int showMsg(const QString &prompt, int style);
bool msgInfo(const QString &prompt);
