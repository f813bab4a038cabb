#pragma once

// Keys typed after a click are handled after that click, also when the window manager holds the
// click a moment before passing it on.
//
// On an X display the window manager takes every click on a window first (to raise and activate
// it) and passes it on when it is done; a window manager slow to answer (a busy machine) keeps it
// back while the keys typed after it go straight to the program. Those keys would reach the control
// that had the focus before the click: the digits typed into a grid cell just clicked would land in
// the cell current before it. The X server tells every client of a click on the display as the
// button goes down (its "raw" event, before any window manager sees it): a click made over one of
// the program's windows is then awaited, and the keys that come meanwhile are kept and handed to the
// program again, in their order and with their own times, right after the click arrived. A click
// that does not arrive within `kAttesaMassima` milliseconds (taken by the window manager for itself)
// lets the keys go on as they are.
//
// Only on an X display (the xcb platform); elsewhere nothing changes.
class ClickOrder
{
public:
    // Starts the watch on the program's display connection (KeyQueue::install does); once.
    static void install();
    // Whether the watch runs: the display is X and its input extension tells of clicks.
    static bool active();
    // Keys kept so far, waiting for their click (for the tests).
    static int keysHeld();
    // Clicks on the program's windows whose button went down and that have not arrived (for the tests).
    static int clicksAwaited();
    static constexpr int kAttesaMassima = 1500;
};
