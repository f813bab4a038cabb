#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Raises Validate(cancel) on the control that the focus is leaving, before the focus moves, when the
// control taking the focus has CausesValidation set (the default). Cancel keeps the focus where it
// is. Clicks (through the application object), Tab and Shift+Tab (typed or queued) are checked before
// they are delivered; any other
// move of the focus (by code, by an access key) is checked after it and undone on Cancel. The menu
// bar taking the focus (Alt, an access key of a menu) leaves no field and checks nothing.
//
// Tab and Shift+Tab are moved here too, along the window's focus chain (inside a workspace child, its
// own), so that Shift+Tab meets the stops of Tab in the reverse order: a compound control (a box, a
// picker, a grid, whose focus goes to one of its parts) stops once, at its own place in the chain,
// and a part that hands its focus to its container (the viewport of a box) is no stop, wherever a
// change of tab order left it.
//
// A control that the focus leaves towards one without CausesValidation stays pending: it is
// validated when the focus next moves to a control that causes validation, unless it drops its
// input on such a leaving (setValidatesLater false), in which case it is not validated at all.
class FocusValidator : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(bool &cancel)>;

    static FocusValidator &instance();
    // Watches the application's events; called once at start-up (and by the test main).
    static void install();

    // `control` is the widget that owns the focus while any of its children has it.
    static void setValidateHandler(QWidget *control, Handler handler);
    static void setCausesValidation(QWidget *control, bool on);
    static bool causesValidation(const QWidget *widget);
    // False for a control that drops what was typed into it when the focus leaves it unvalidated:
    // it has nothing left to validate later, so it is never left pending.
    static void setValidatesLater(QWidget *control, bool on);

    // Runs the validation that leaving `from` for `to` needs; answers false when it was cancelled.
    bool validateMove(QWidget *from, QWidget *to);

    // The widget that Tab (or Shift+Tab) gives the focus to from `from`; null when there is none.
    static QWidget *tabTarget(QWidget *from, bool next);
    // The widget that the first Tab stop inside `container` gives the focus to; null when none.
    static QWidget *firstTabStop(QWidget *container);

    // Called by the application object before it delivers an event: a click that would take the
    // focus is judged here, before the platform moves the focus. Answers true to drop the event.
    bool preNotify(QObject *receiver, QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusValidator();
    void onFocusChanged(QWidget *old, QWidget *now);
    static QWidget *controlOf(QWidget *w);
    static QWidget *clickFocusTarget(QWidget *w);

    bool m_validating = false;
    bool m_restoring = false;
    QPointer<QWidget> m_pending;        // left for a control without CausesValidation
    QPointer<QWidget> m_expected;       // a move already validated before it happened
    QPointer<QWidget> m_swallowRelease; // the release of the last press, refused
};
