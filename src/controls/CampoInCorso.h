#pragma once

class QWidget;

// Takes the edit still open in a form before the form is left by a way that checks no field: a
// "Chiudi" or a list button that does not cause validation, the close box, a switch of record or
// window, the form's own move of the focus. What was typed then reaches the form's checks, which
// mark the form changed, so that its save question is asked.
class CampoInCorso
{
public:
    // The controls of `form` holding input that no check has read (text typed into a box, also the
    // box being typed into; the controls left for a button that checks nothing) check themselves as
    // when they are left. False when a check refused: the focus is then on that control, with the
    // check's message.
    static bool prendiLasciati(QWidget *form);
    // As `prendiLasciati`, and also: the box with the focus when its text reads as another value than
    // the one it compares with, a unit picker left on another unit, a municipality or list picker
    // holding a name typed or picked that no check has read, and a grid cell being edited
    // (its value is written).
    static bool prendi(QWidget *form);
};
