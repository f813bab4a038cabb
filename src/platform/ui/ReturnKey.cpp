#include "ReturnKey.h"

#include "KeyCodes.h"
#include "KeyQueue.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <iterator>

namespace returnkey {

namespace {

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

// Return or Enter in a watched control does its row's move of the focus.
class Watch : public QObject
{
public:
    Watch(QWidget *w, Control control) : QObject(w), m_control(control) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !is(static_cast<QKeyEvent *>(event)))
            return QObject::eventFilter(watched, event);
        return moveFocus(move(m_control));
    }

private:
    Control m_control;
};

} // namespace

const Row *begin()
{
    return std::begin(kTable);
}

const Row *end()
{
    return std::end(kTable);
}

Move move(Control control)
{
    for (const Row &r : kTable)
        if (r.control == control)
            return r.move;
    return Move::Stay;
}

bool isKey(int qtKey)
{
    return qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
}

bool is(const QKeyEvent *event)
{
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
    case Move::Stay:
        return true;
    default:
        return false;
    }
}

bool handle(Control control, int &keyAscii)
{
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
