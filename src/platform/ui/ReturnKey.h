#pragma once

class QKeyEvent;
class QWidget;

// What Return (or the keypad's Enter) does, for every kind of control, in one table. A control
// that handles the key names its row and does the move the row gives; the moves that only carry the
// focus on (or keep it) are done here. A change of what Return does is a change of this table.
namespace returnkey {

// The kinds of control that handle Return.
enum class Control {
    Box,              // a one-line box: text, number, date, a quantity box (its unit beside it)
    MultiLineBox,     // a box of several lines
    HoldingStop,      // the plain stop closing the stock frame of the electrical equipment's MG module
    Picker,           // a closed drop-down list: of values, of municipalities, a window's picker
    UnitPicker,       // the unit of a quantity box (Kg or t)
    OpenList,         // the open list of a municipality picker
    CheckOrOption,    // a check box or an option button, in a card, module or dialog
    Button,           // a command button
    CodeList,         // a module's list of waste codes
    ChoiceList,       // a list or tree that chooses a row: firms, waste codes, lists of cards, plants
    FindBox,          // the find box above a list
    GridCell,         // a grid's current cell, no edit open
    GridCodeSearch,   // a code being typed on a grid to find its row
    GridOfCodesValue, // a value edited on a grid whose rows are a list of codes: a quantity, a unit
    Kinds,            // not a control: how many kinds there are (the table has a row for each)
};

// What Return does there.
enum class Move {
    NextField,         // on to the next field, past the controls that only complete the one left
                       // (a quantity's unit): Return ends a value
    NextControl,       // on to the next control, as a typed Tab
    LineBreak,         // a new line in the box
    Stay,              // nothing: the focus stays
    Press,             // presses the button, once for a key held down
    Choose,            // chooses the row shown selected
    ChooseAndMoveOn,   // takes the highlighted name, closes the list, on to the next control
    Search,            // searches the text typed; with none, chooses the list's selected row
    FieldFilledNext,   // on to the field the user fills next (the next field when none shows)
    OpenEditor,        // opens the cell's edit (a unit cell opens its list)
    RowValue,          // ends the search on the row found: its value cell is current
    NextRowSameColumn, // the next row's cell of the same column (from the last row, the next field)
    NextEditableCell,  // the row's next editable cell, then the next row's first (a grid's default)
};

// The move of `control`'s row.
Move move(Control control);

// Return or Enter, with no modifier but the keypad's.
bool is(const QKeyEvent *event);
// The key (a Qt::Key) is Return or Enter, whatever the modifiers held with it.
bool isKey(int qtKey);
// The character code a key press carries for Return.
bool is(int keyAscii);

// Does `m` when it only carries the focus on (NextField, NextControl) or keeps it (Stay), after
// the key being handled now; answers whether it was such a move. FieldFilledNext, where the control
// finds no field shown, is NextField.
bool moveFocus(Move m);

// In a control's key-press handler that passes the character typed: when it is Return and the row
// of `control` is a move of the focus, does it, makes the character 0 and answers true.
bool handle(Control control, int &keyAscii);

// For a control with no key-press event of its own (a check box, an option, a list of codes, a
// picker of Qt's): Return or Enter in `w` does its row's move of the focus.
void watch(QWidget *w, Control control);

} // namespace returnkey
