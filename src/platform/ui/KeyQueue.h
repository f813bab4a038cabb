#pragma once

#include <Qt>

// Keystrokes the program sends to itself (Tab, Shift+Tab, Up, Down, Alt+Down): each is delivered,
// after the event being handled now, to the widget that has the focus at that moment, through the
// same path as a typed key (so the focus validation sees a queued Tab too).
class KeyQueue
{
public:
    static void send(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void sendTab() { send(Qt::Key_Tab); }
    static void sendBacktab() { send(Qt::Key_Backtab, Qt::ShiftModifier); }
    // The Tab of a field that moves on by itself once it is full. The user, who may not have looked,
    // ends the field with Return or Tab as usual: that key, when it is the next one pressed and the
    // focus is still where the move took it, is the same move and goes no further.
    static void sendAutoTab();
};
