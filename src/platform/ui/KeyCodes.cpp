/*
 * Translates between Qt's key events and the virtual key codes, shift bits and character codes
 * that the controls' handlers use. Letters, digits and function keys are converted by range; the
 * other keys go through one table, read in both directions. Typed characters pass through the
 * Windows-1252 conversion instead. Nothing here keeps state between calls.
 */
#include "KeyCodes.h"

#include "Cp1252.h"

#include <QKeyEvent>

namespace keycode {

namespace {

struct Pair
{
    Qt::Key key;
    int code;
};

// The order matters for codes listed twice, since qtKeyOf takes the first match: 9 gives Key_Tab,
// not Key_Backtab, and 13 gives Key_Return, not Key_Enter.
const Pair kPairs[] = {
    {Qt::Key_Backspace, Back},  {Qt::Key_Tab, Tab},           {Qt::Key_Backtab, Tab},
    {Qt::Key_Return, Return},   {Qt::Key_Enter, Return},      {Qt::Key_Shift, Shift},
    {Qt::Key_Control, Control}, {Qt::Key_Alt, Menu},          {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},     {Qt::Key_Escape, Escape},     {Qt::Key_Space, Space},
    {Qt::Key_PageUp, PageUp},   {Qt::Key_PageDown, PageDown}, {Qt::Key_End, End},
    {Qt::Key_Home, Home},       {Qt::Key_Left, Left},         {Qt::Key_Up, Up},
    {Qt::Key_Right, Right},     {Qt::Key_Down, Down},         {Qt::Key_Insert, Insert},
    {Qt::Key_Delete, Delete},   {Qt::Key_Asterisk, 106},      {Qt::Key_Plus, 107},
    {Qt::Key_Minus, 189},       {Qt::Key_Comma, 188},         {Qt::Key_Period, 190},
    {Qt::Key_Slash, 191},       {Qt::Key_NumLock, 144},       {Qt::Key_ScrollLock, 145},
};

} // namespace

int keyCodeOf(const QKeyEvent *event)
{
    const int k = event->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k; // same codes as the upper-case letters
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k;
    // Function keys are consecutive on both sides: F5 is 112 + 4 = 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return F1 + (k - Qt::Key_F1);
    for (const Pair &p : kPairs)
        if (p.key == k)
            return p.code;
    return 0;
}

int shiftOf(Qt::KeyboardModifiers modifiers)
{
    int s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ShiftMask;
    if (modifiers & Qt::ControlModifier)
        s |= CtrlMask;
    if (modifiers & Qt::AltModifier)
        s |= AltMask;
    return s;
}

int keyAsciiOf(const QKeyEvent *event)
{
    const int k = event->key();
    const Qt::KeyboardModifiers m = event->modifiers();
    // Return, Escape and Tab are settled before the modifier tests, so Ctrl+Return still gives 13;
    // of these early keys only Backspace looks at Ctrl.
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
        return Return;
    if (k == Qt::Key_Backspace)
        return (m & Qt::ControlModifier) ? 0 : Back;
    if (k == Qt::Key_Escape)
        return Escape;
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab)
        return Tab;
    // Alt with a letter is an access key, not a character
    if ((m & Qt::AltModifier) && !(m & Qt::ControlModifier))
        return 0;
    // Ctrl and Alt together pass both tests and reach the text below, because AltGr can be
    // reported that way and does type characters. Ctrl alone with C gives 3.
    if ((m & Qt::ControlModifier) && !(m & Qt::AltModifier)) {
        if (k >= Qt::Key_A && k <= Qt::Key_Z)
            return k - Qt::Key_A + 1;
        return 0;
    }
    const QString text = event->text();
    // An empty text, or one longer than a single UTF-16 unit, has no one-byte code to give.
    if (text.size() != 1)
        return 0;
    const QChar c = text[0];
    if (c.unicode() < 32 || c.unicode() == 127)
        return 0;
    const int b = cp1252::byteOf(c);
    // A negative byte means that the code page lacks the character; it becomes 0, the same answer
    // as for a key that types nothing.
    return b < 0 ? 0 : b;
}

bool isKeypadDecimal(const QKeyEvent *event)
{
    const int k = event->key();
    // The keypad modifier tells this key from the point and comma of the main keys; Shift makes no
    // difference.
    return (event->modifiers() & Qt::KeypadModifier) && (k == Qt::Key_Period || k == Qt::Key_Comma) &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

Qt::Key qtKeyOf(int keyCode)
{
    if (keyCode >= 'A' && keyCode <= 'Z')
        return Qt::Key(keyCode);
    if (keyCode >= '0' && keyCode <= '9')
        return Qt::Key(keyCode);
    // Accepts 112 to 135, the codes of F1 to F24.
    if (keyCode >= F1 && keyCode < F1 + 24)
        return Qt::Key(Qt::Key_F1 + (keyCode - F1));
    for (const Pair &p : kPairs)
        if (p.code == keyCode)
            return p.key;
    return Qt::Key_unknown;
}

QChar charOfAscii(int code)
{
    // The range is checked before the cast, which would otherwise wrap a larger code onto another
    // character: 321 would become 65, an A.
    if (code <= 0 || code > 255)
        return QChar();
    return cp1252::charOf(static_cast<unsigned char>(code));
}

} // namespace keycode
