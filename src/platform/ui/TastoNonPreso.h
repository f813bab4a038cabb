#pragma once

class QEvent;
class QObject;

// A key the focused control cannot take is said, never dropped in silence: a character or an arrow
// that the control with the focus leaves unhandled, and that would otherwise go up to its window
// (where it does nothing, or scrolls the workspace), is stopped there and said, naming the control
// and the key. A blank typed on a button or a check box right after a character it refused belongs
// to the same text ("TRASP B" typed where a name was meant): it is refused and said too, never a
// press of the button.
class TastoNonPreso
{
public:
    // Starts the watch on the application (KeyQueue::install does).
    static void install();
    // After the application delivered `event` to `receiver`: a key no widget of a top-level window
    // took is said.
    static void dopo(QObject *receiver, const QEvent *event);
};
