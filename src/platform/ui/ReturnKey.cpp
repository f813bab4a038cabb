/*
 * Turns a Return key press into a move of the focus by looking up the control's kind in a constant
 * table. Key presses come in either through an event filter installed on a widget or through a
 * handler that passes a character code; both look up the row with move() and hand it to
 * moveFocus(). A move that moveFocus() does not do itself is answered with false, and the key is
 * then left to the control.
 */
#include "ReturnKey.h"

#include "KeyCodes.h"
#include "KeyQueue.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <cstddef>
#include <iterator>

namespace returnkey {

namespace {

struct Row
{
    Control control;
    Move move;
};

// One row per kind of control, in the order of the kinds.
constexpr Row kTable[] = {
    {Control::Box, Move::NextField},
    {Control::MultiLineBox, Move::LineBreak},
    {Control::HoldingStop, Move::Stay},
    {Control::Picker, Move::NextField},
    {Control::UnitPicker, Move::NextField},
    {Control::OpenList, Move::ChooseAndMoveOn},
    {Control::CheckOrOption, Move::NextField},
    {Control::Button, Move::Press},
    {Control::CodeList, Move::FieldFilledNext},
    {Control::ChoiceList, Move::Choose},
    {Control::FindBox, Move::Search},
    {Control::GridCell, Move::OpenEditor},
    {Control::GridCodeSearch, Move::RowValue},
    {Control::GridOfCodesValue, Move::NextRowSameColumn},
};

// Checked at compile time because move() uses the kind as an index: a row out of order would give
// a control another's move.
constexpr bool oneRowPerKind()
{
    if (std::size(kTable) != size_t(Control::Kinds))
        return false;
    for (size_t i = 0; i < std::size(kTable); ++i)
        if (size_t(kTable[i].control) != i)
            return false;
    return true;
}
static_assert(oneRowPerKind(), "every kind of control has its row, in the order of the kinds");

// Return or Enter in a watched control does its row's move of the focus.
class Watch : public QObject
{
public:
    // The widget becomes the parent, so the filter is deleted with it.
    Watch(QWidget *w, Control control) : QObject(w), m_control(control) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !is(static_cast<QKeyEvent *>(event)))
            return QObject::eventFilter(watched, event);
        // True stops the event before the widget sees it; for a row such as Button, whose move is
        // Press, false lets the widget handle the key.
        return moveFocus(move(m_control));
    }

private:
    Control m_control;
};

} // namespace

Move move(Control control)
{
    const auto i = size_t(control);
    // A value outside the table, Kinds included, gives Stay.
    return i < std::size(kTable) ? kTable[i].move : Move::Stay;
}

bool isKey(int qtKey)
{
    return qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
}

bool is(const QKeyEvent *event)
{
    // The keypad's Enter carries KeypadModifier, so that bit is masked out before the test.
    return isKey(event->key()) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool is(int keyAscii)
{
    return keyAscii == keycode::Return;
}

bool moveFocus(Move m)
{
    switch (m) {
    case Move::NextField:
    case Move::FieldFilledNext:
        KeyQueue::sendFieldEnd();
        return true;
    case Move::NextControl:
        KeyQueue::sendTab();
        return true;
    // Counts as done, so the key is consumed though nothing moves.
    case Move::Stay:
        return true;
    default:
        return false;
    }
}

bool handle(Control control, int &keyAscii)
{
    // The character is tested first, so other keys never move the focus.
    if (!is(keyAscii) || !moveFocus(move(control)))
        return false;
    keyAscii = 0;
    return true;
}

void watch(QWidget *w, Control control)
{
    new Watch(w, control);
}

} // namespace returnkey
