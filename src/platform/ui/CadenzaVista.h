#pragma once

#include <QtGlobal>

// Paces the redraw of a long run's counters and bars: each change of a text box lays out its text
// again and a bar asks the style how far it moved, which on a slow display (a remote desktop, a
// screen being recorded) costs more than the work of an item, and no eye follows them faster than
// a few times a second. `tocca` answers true at most once every `kIntervallo` milliseconds (by the
// clock of `SystemServices::milliseconds`); the run draws in any case whenever it pauses (a
// question, an error box) or ends.
class CadenzaVista
{
public:
    static constexpr qint64 kIntervallo = 40;

    CadenzaVista();
    // True when the last redraw is at least `kIntervallo` ms ago; the interval then starts again.
    bool tocca();

private:
    qint64 m_ultima;
};
