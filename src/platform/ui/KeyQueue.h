#pragma once

#include <QEvent>
#include <QString>
#include <functional>
#include <Qt>

// Keystrokes the program sends to itself (Tab, Shift+Tab, Up, Down, Alt+Down): each is delivered,
// after the event being handled now, to the widget that has the focus at that moment, through the
// same path as a typed key (so the focus validation sees a queued Tab too).
//
// The same watch on the application decides what an access letter (Alt with a letter or a digit)
// that no shortcut took does: it is never text in a box; when a control of the window has it but
// cannot take it now (disabled, or on a page not shown), that is said, with the control's name (its
// accessible name) and, for a disabled one, the reason it gives in its property
// "motivoNonDisponibile". The access letter of a check box or an option puts the focus there and
// ticks it (chooses it) at once, before the next key is handled.
class KeyQueue
{
public:
    // Starts the watch (the application does at its start, the first access letter made too).
    static void install();
    static void send(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // When `event` is a key or a click of the user's (a modifier alone is neither), delivers now the
    // keys sent and not yet delivered: that input is handled after them, as it is when the user waits
    // for each move to show. The application calls it before it hands on any event; the watch of
    // `install` does it for a key too, where the application is a plain QApplication.
    static void deliverPendingBefore(const QEvent *event);

    // The Tab that ends a field (Return in it, see ReturnKey.h): it goes on to the next field, past
    // the controls that only complete the one left (see endsField).
    static void sendFieldEnd();
    // Work that finishes a move of the focus (a box left shows its value, its caret put away): done
    // after the event being handled now, in order with the keys sent, and before the next key or
    // click of the user, so that input typed ahead finds the control it reaches as it finds it once
    // the user has seen the move. Dropped when `context` is gone.
    static void afterMove(QObject *context, std::function<void()> work);
    static void sendTab() { send(Qt::Key_Tab); }
    static void sendBacktab() { send(Qt::Key_Backtab, Qt::ShiftModifier); }
    // The Tab of a field that moves on by itself once it is full. The user, who may not have looked,
    // ends the field with Return or Tab as usual: that key, when it is the next one pressed, typed
    // ahead of the move (before the move was made, or within `kAnticipo` milliseconds of the key
    // that filled the field) and the focus is still where the move took it, is the same move and
    // goes no further. A Return or a Tab pressed later, once the user could see the move, is the
    // user's own move.
    static void sendFieldFullTab();
    // Whether the Tab being delivered now ends a field (Return in it, or the field full): such a
    // move goes on to the next field, past the controls that only complete the one left (see
    // FocusValidator::setCompanion and setGroup); a Tab typed stops at every control.
    static bool endsField();
    // The key event (of this type, with the letter's key) the watch sends to the control that has the
    // focus once it said an access letter the window could not take: the characters typed next were
    // meant for the control of that letter, so the focused control refuses them, and says so, until
    // the user moves on (a key that types nothing, a click, the focus elsewhere).
    static QEvent::Type letterNotTakenEvent();
    // A caption as it reads on the screen: without its access-letter mark ("&&" shows one "&").
    static QString captionText(const QString &caption);
    // The rhythm of typing: a key that follows the one before within it was typed without looking.
    static constexpr qint64 kAnticipo = 300;
};
