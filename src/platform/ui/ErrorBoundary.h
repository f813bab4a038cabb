#pragma once

class QEvent;

// The error boundary. `VekApplication::notify` catches an error that escapes an event handler; the
// program's own widgets also run their handlers through `guard`, so that an error thrown there (or
// in a slot of a signal the widget emits from a handler) is caught before it unwinds through Qt's
// widget library. That library is built without exception support: unwinding through it skips the
// destructors of its locals (such as the copy of a mouse event that the application makes to pass
// it on to parent widgets), which would leak with every error shown.
namespace errorboundary {

// Shows the error being handled in the error box, whatever its kind.
void reportCurrent();

template <typename Handler> bool guard(Handler &&handler)
{
    try {
        return handler();
    } catch (...) {
        reportCurrent();
        return true;
    }
}

} // namespace errorboundary
