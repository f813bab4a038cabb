#pragma once

#include <QChar>
#include <Qt>

class QKeyEvent;

// Key events in the terms the controls' events use: the virtual key code and shift state of a key
// going down or up (KeyDown, KeyUp) and the Windows-1252 character code of a typed character
// (KeyPress).
namespace keycode {

constexpr int Back = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Menu = 18;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int F1 = 112;

// Shift state bits.
constexpr int ShiftMask = 1;
constexpr int CtrlMask = 2;
constexpr int AltMask = 4;

// The virtual key code of a key event (0 when the key has none).
int keyCodeOf(const QKeyEvent *event);
// The shift state bits of a set of modifiers.
int shiftOf(Qt::KeyboardModifiers modifiers);
// The character code a key press types: Enter 13, Backspace 8, Esc 27, Ctrl+letter 1 to 26, or the
// Windows-1252 code of the typed character. 0 when the key types nothing, or types a character that
// Windows-1252 cannot hold.
int keyAsciiOf(const QKeyEvent *event);
// The keypad's decimal key typing its character (a point or a comma, by the keyboard's layout): in a
// number it writes the decimal comma.
bool isKeypadDecimal(const QKeyEvent *event);
// The key of a virtual key code, for a key that a handler changed (Qt::Key_unknown when none).
Qt::Key qtKeyOf(int keyCode);
// The character of a Windows-1252 code (a null character for codes that hold none).
QChar charOfAscii(int code);

} // namespace keycode
