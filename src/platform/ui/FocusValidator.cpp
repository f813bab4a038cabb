#include "FocusValidator.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace {
const char *kHandlerProp = "vekValidateHandler";
const char *kCausesProp = "vekCausesValidation";
const char *kLaterProp = "vekValidatesLater";

QHash<const QWidget *, FocusValidator::Handler> &handlers()
{
    static QHash<const QWidget *, FocusValidator::Handler> h;
    return h;
}

// The window, or the workspace child, inside which Tab moves the focus.
QWidget *tabScope(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (w->isWindow() || w->windowType() == Qt::SubWindow)
            return w;
    return nullptr;
}

QWidget *deepestProxy(QWidget *w)
{
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

// The widget that takes the focus when Tab from `from` stops at `w` of the chain, or null when `w` is
// no stop. A compound control, whose focus goes to one of its parts, is the stop; that part is none,
// nor is a widget that hands its focus outside itself (a viewport to its box, an edit to its combo).
// Inside a compound control (from the editor a grid lays over its table) the part is a stop and the
// control is none: Tab goes on to the part, Shift+Tab leaves the control.
QWidget *stopTarget(QWidget *w, QWidget *scope, const QWidget *from)
{
    if (w == scope || !scope->isAncestorOf(w) || !w->isVisible() || !w->isEnabled())
        return nullptr;
    if (from && w->isAncestorOf(from))
        return nullptr;
    QWidget *target = deepestProxy(w);
    if (target != w && !w->isAncestorOf(target))
        return nullptr;
    for (QWidget *p = w->parentWidget(); p && p != scope; p = p->parentWidget())
        if (p->focusProxy() && deepestProxy(p) == w && !(from && p->isAncestorOf(from)))
            return nullptr;
    if (!target->isVisible() || !target->isEnabled() ||
        (target->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        return nullptr;
    return target;
}

// The place in the chain of the stop that `focus` belongs to: the outermost control that hands it
// its focus, or the widget itself.
QWidget *stopOf(QWidget *focus, QWidget *scope)
{
    QWidget *stop = focus;
    for (QWidget *p = focus->parentWidget(); p && p != scope; p = p->parentWidget())
        if (p->focusProxy() && deepestProxy(p) == focus)
            stop = p;
    return stop;
}
} // namespace

FocusValidator::FocusValidator() = default;

FocusValidator &FocusValidator::instance()
{
    static FocusValidator *v = new FocusValidator;
    return *v;
}

void FocusValidator::install()
{
    FocusValidator &v = instance();
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qApp->installEventFilter(&v);
    connect(qApp, &QApplication::focusChanged, &v, &FocusValidator::onFocusChanged);
}

void FocusValidator::setValidateHandler(QWidget *control, Handler handler)
{
    if (!handlers().contains(control))
        QObject::connect(control, &QObject::destroyed, &instance(),
                         [control]() { handlers().remove(control); });
    handlers().insert(control, std::move(handler));
    control->setProperty(kHandlerProp, true);
}

void FocusValidator::setCausesValidation(QWidget *control, bool on)
{
    control->setProperty(kCausesProp, on);
}

void FocusValidator::setValidatesLater(QWidget *control, bool on)
{
    control->setProperty(kLaterProp, on);
}

bool FocusValidator::causesValidation(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant v = w->property(kCausesProp);
        if (v.isValid())
            return v.toBool();
    }
    return true;
}

QWidget *FocusValidator::controlOf(QWidget *w)
{
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (handlers().contains(w))
            return w;
    return nullptr;
}

bool FocusValidator::validateMove(QWidget *from, QWidget *to)
{
    if (m_validating || !to)
        return true;
    // Alt or an access key hands the focus to the menu bar while a menu is chosen, and back when it
    // closes: no field is left for another one, so nothing is checked and nothing is left pending
    if (qobject_cast<QMenuBar *>(to) || qobject_cast<QMenuBar *>(from))
        return true;
    if (from && to->window() != from->window())
        return true;
    QWidget *ctrl = controlOf(from);
    if (ctrl && (to == ctrl || ctrl->isAncestorOf(to)))
        return true; // the focus stays inside the control
    if (!causesValidation(to)) {
        if (ctrl) {
            // one that drops what was typed has nothing left to validate later
            const QVariant later = ctrl->property(kLaterProp);
            m_pending = later.isValid() && !later.toBool() ? nullptr : ctrl;
        }
        return true;
    }
    if (!ctrl && m_pending && m_pending != to && !m_pending->isAncestorOf(to))
        ctrl = m_pending;
    m_pending = nullptr;
    if (!ctrl)
        return true;
    const auto it = handlers().constFind(ctrl);
    if (it == handlers().constEnd())
        return true;
    bool cancel = false;
    m_validating = true;
    const Handler h = it.value();
    QPointer<QWidget> guard(ctrl);
    try {
        h(cancel);
    } catch (...) {
        m_validating = false;
        throw;
    }
    m_validating = false;
    if (cancel && guard) {
        if (QApplication::focusWidget() != guard && !guard->isAncestorOf(QApplication::focusWidget())) {
            m_restoring = true;
            guard->setFocus(Qt::OtherFocusReason);
            m_restoring = false;
        }
        return false;
    }
    return true;
}

QWidget *FocusValidator::clickFocusTarget(QWidget *w)
{
    // The widget a click gives the focus to: the first one up the chain that takes focus by click.
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QWidget *f = w->focusProxy() ? w->focusProxy() : w;
        if (f->isEnabled() && (f->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
            return f;
    }
    return nullptr;
}

QWidget *FocusValidator::tabTarget(QWidget *from, bool next)
{
    QWidget *scope = tabScope(from);
    if (!scope)
        return nullptr;
    QWidget *start = stopOf(from, scope);
    QWidget *w = start;
    for (int guard = 0; guard < 100000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return nullptr;
        QWidget *target = stopTarget(w, scope, from);
        if (target && target != from)
            return target;
    }
    return nullptr;
}

QWidget *FocusValidator::firstTabStop(QWidget *container)
{
    QWidget *scope = tabScope(container);
    if (!scope)
        return nullptr;
    for (QWidget *w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain()) {
        if (!container->isAncestorOf(w))
            continue;
        if (QWidget *target = stopTarget(w, scope, nullptr))
            return target;
    }
    return nullptr;
}

bool FocusValidator::preNotify(QObject *receiver, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A release is swallowed only right after its own refused press. When a question showed
        // for that press, the release went to the question (or was dropped while it showed, or
        // never came when it was answered by a key): a new press means it is gone, and the
        // release of this new click belongs to it.
        if (event->type() == QEvent::MouseButtonPress)
            m_swallowRelease = nullptr;
        auto *w = qobject_cast<QWidget *>(receiver);
        QWidget *focus = QApplication::focusWidget();
        if (!w || !focus || m_validating)
            break;
        QWidget *target = clickFocusTarget(w);
        if (!target || target == focus || target->window() != focus->window())
            break;
        if (!validateMove(focus, target)) {
            m_swallowRelease = w;
            return true;
        }
        m_expected = target;
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_swallowRelease && receiver == m_swallowRelease) {
            m_swallowRelease = nullptr;
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

bool FocusValidator::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Backtab)
            break;
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            break;
        QWidget *focus = QApplication::focusWidget();
        if (!focus || watched != focus || m_validating)
            break;
        const bool next = ke->key() == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier);
        QWidget *target = tabTarget(focus, next);
        if (!target)
            break;
        // Tab onto a control that does not validate leaves the field unchecked; a field that would
        // then drop what was typed into it is checked now instead (as by a control that validates,
        // its window), so that Tab loses nothing
        QWidget *ctrl = controlOf(focus);
        const QVariant later = ctrl ? ctrl->property(kLaterProp) : QVariant();
        const bool subito = !causesValidation(target) && later.isValid() && !later.toBool();
        if (!validateMove(focus, subito ? tabScope(focus) : target))
            return true;
        // a check may have moved the focus itself: Tab then goes on from there
        QWidget *now = QApplication::focusWidget();
        if (now && now != focus) {
            target = tabTarget(now, next);
            if (!target || !validateMove(now, target))
                return true;
        }
        m_expected = target;
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        if (QApplication::focusWidget() != target)
            m_expected = nullptr;
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusValidator::onFocusChanged(QWidget *old, QWidget *now)
{
    if (m_restoring || m_validating || !old || !now)
        return;
    if (m_expected) {
        const bool expected = now == m_expected || m_expected->isAncestorOf(now);
        m_expected = nullptr;
        if (expected)
            return;
    }
    validateMove(old, now); // on Cancel it puts the focus back on the control itself
}
