#pragma once

#include <QtGlobal>

// Paces the redraw of a long run's counters and bars: each change of a text box lays out its text
// again and a bar asks the style how far it moved, which on a slow display (a remote desktop, a
// screen being recorded) costs more than the work of an item, and no eye follows them faster than
// a few times a second. `tocca` answers true at most once every `kIntervallo` milliseconds (by the
// clock of `SystemServices::milliseconds`); the run draws in any case whenever it pauses (a
// question, an error box) or ends. The same pacing, at `kEventi`, tells a run when to let the event
// loop work: running it after every item would cost more than many items.
class CadenzaVista
{
public:
    static constexpr qint64 kIntervallo = 40;
    // The pace at which a long run lets the event loop work (a repaint, a click on its stop
    // button): a click is answered within it, and the loop costs nothing per item.
    static constexpr qint64 kEventi = 20;

    // `subito`: the first `tocca` answers true.
    explicit CadenzaVista(qint64 intervallo = kIntervallo, bool subito = false);
    // True when the last redraw is at least the interval ago; the interval then starts again.
    bool tocca();

private:
    qint64 m_intervallo;
    qint64 m_ultima;
};
