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
    // The same for a run that knows how far it is (`fatti` items of `totale`): true when the interval
    // has passed and the run moved by at least a hundredth of its items since the last redraw (a bar
    // shows no finer step to the eye), or when `kRinfresco` passed without that. A slow display, or
    // a run slowed down by a profiler, then draws about a hundred times a run, not once an interval.
    bool tocca(qint64 fatti, qint64 totale);

    // The longest a run that moves slowly leaves its counters as they stand.
    static constexpr qint64 kRinfresco = 1000;

private:
    qint64 m_intervallo;
    qint64 m_ultima;
    qint64 m_disegnati = 0; // the items done at the last redraw
};
