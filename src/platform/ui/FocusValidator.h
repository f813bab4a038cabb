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
// A control that the focus leaves towards one without CausesValidation (a list button, an option)
// stays pending, with what was typed into it: it is validated when the focus next moves, within its
// form, to a control that causes validation (before the control then left), or when its form takes
// it before closing (`validatePending`). A control that tells whether it still holds input no check
// has read (`setUnreadInput`) is pending only while it does, and stays pending when a check ran
// without reading it (a form's handler that skips its checks while the form fills itself).
//
// A button that fills a field (it opens a list or a tree whose choice goes there, `setFills`)
// follows that field in the Tab chain. Tab from the field onto it leaves the field pending, as a
// click on it does, while Tab onto any other control that checks nothing checks the field left
// first; Tab on from the last such button checks the field, as leaving it did. A Tab the program
// sends itself from the field (Return as Tab, a box full at its length) goes past the buttons that
// fill it, to the next field; so it does past the controls that only complete the field left (a
// unit picker after its quantity, the other boxes of a group of check boxes that is one field) and
// past the controls that take no value (a tab strip, which lands on the first field of the page
// shown; a record navigator). Down and Up on a check box go to the box straight below or above it.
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
    // Whether `w` is `outer` or lies inside it (false when either is null).
    static bool within(const QWidget *w, const QWidget *outer);
    // `unread` answers whether the control holds input that no check has read yet.
    static void setUnreadInput(QWidget *control, std::function<bool()> unread);
    // `button` fills `field`: Tab meets it right after the field and the buttons that fill it
    // already, whatever the focus chain says.
    static void setFills(QWidget *button, QWidget *field);
    // The field that `button` fills; null for any other widget.
    static QWidget *fieldFilledBy(const QWidget *button);
    // `control` completes the field before it in the Tab order (the unit picker of a quantity): the
    // move that ends that field (Return, the field full) goes past it to the next field; Tab stops
    // on it.
    static void setCompanion(QWidget *control);
    // `members` (check boxes that together answer one question: the physical states, the class of a
    // landfill) are one field: the move that ends any of them (Return) goes past the others that
    // follow it in the Tab order to the next field; Tab stops on each.
    static void setGroup(const QList<QWidget *> &members);
    // `control` takes no value and stands between fields (a tab strip, a record navigator, the
    // button that lists a window's records): the move that ends a field (Return, the field full)
    // goes past it to the next field; Tab stops on it.
    static void setNoValue(QWidget *control);

    // Runs the validation that leaving `from` for `to` needs; answers false when it was cancelled.
    bool validateMove(QWidget *from, QWidget *to);
    // Validates `control` now, as when it is left; on Cancel the focus goes to it. Answers false when
    // it was cancelled. Does nothing (true) while another validation runs.
    bool validate(QWidget *control);
    // Validates the pending controls inside `form` (one after the other, until one cancels); answers
    // false when one was cancelled, the focus then on it.
    bool validatePending(QWidget *form);
    bool validating() const { return m_validating; }

    // Called by a check that a forward Tab (typed, Return as Tab, a full box) runs: that Tab lands on
    // `field` instead of its next stop, as the check filled the fields in between (a tax code that
    // brought its firm's name and address). Any other move of the focus ignores it.
    static void tabLandsOn(QWidget *field);
    // The field that the move ending `field` (Return, the field full) goes on to when the Tab chain
    // does not lead there (the next field is on another page of the window): `next` answers it once
    // the field left was checked, and may show its page first; null lets the move go on along the
    // chain. A typed Tab still stops at the next control.
    static void setNextField(QWidget *field, std::function<QWidget *()> next);
    // A click on `control` (a button that a click does not focus) while `when` answers true leaves
    // the field with the focus pending instead of checking it, as the focus moving onto a control
    // that checks nothing would: the control's command takes it, or not.
    static void setClickLeavesPending(QWidget *control, std::function<bool()> when);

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
    // The card, module or dialog a control belongs to: its workspace window or its own window.
    static QWidget *formOf(QWidget *w);
    // Whether the control, left for one that checks nothing, has something to validate later.
    static bool leftWithInput(QWidget *control);
    // The field of the group that `w` belongs to: the field it lies in, when buttons fill that one,
    // or the field it fills; null for any other widget.
    static QWidget *groupField(QWidget *w);
    // Whether `button` fills the field that `from` lies in, or the one that `from` fills too.
    static bool fills(const QWidget *button, QWidget *from);
    // Whether a control that tells so still holds input no check has read.
    static bool holdsUnreadInput(QWidget *control);
    void addPending(QWidget *control);
    // Takes out of the pending list the controls inside `form` that still have input, in the order
    // they were left; `to` (taking the focus) and `except` leave the list without being answered.
    QList<QPointer<QWidget>> takePending(QWidget *form, QWidget *to, QWidget *except);
    // Runs the control's handler; on Cancel the focus goes to the control. False on Cancel.
    bool runHandler(QWidget *control);
    // Runs the handlers of `controls` in order; on a Cancel the ones not reached stay pending.
    bool runPending(const QList<QPointer<QWidget>> &controls);

    bool m_validating = false;
    bool m_restoring = false;
    QList<QPointer<QWidget>> m_pending; // left for a control without CausesValidation, in order
    QPointer<QWidget> m_expected;       // a move already validated before it happened
    QPointer<QWidget> m_swallowRelease; // the release of the last press, refused
    // where the last press hands the focus without leaving the field: the workspace window whose
    // frame it was on, or the container of a control that leaves the field pending
    QPointer<QWidget> m_pressKeepsField;
    QPointer<QWidget> m_tabLanding; // where the forward Tab being checked lands, named by a check
};
