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
};
