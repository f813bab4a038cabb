#include "FocusValidator.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace {
const char *kHandlerProp = "vekValidateHandler";
const char *kCausesProp = "vekCausesValidation";

QHash<const QWidget *, FocusValidator::Handler> &handlers()
{
    static QHash<const QWidget *, FocusValidator::Handler> h;
    return h;
}

QHash<const QWidget *, std::function<bool()>> &unreadQueries()
{
    static QHash<const QWidget *, std::function<bool()>> q;
    return q;
}

bool within(const QWidget *w, const QWidget *outer)
{
    return w && outer && (w == outer || outer->isAncestorOf(w));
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

void FocusValidator::setUnreadInput(QWidget *control, std::function<bool()> unread)
{
    if (!unreadQueries().contains(control))
        QObject::connect(control, &QObject::destroyed, &instance(),
                         [control]() { unreadQueries().remove(control); });
    unreadQueries().insert(control, std::move(unread));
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

QWidget *FocusValidator::formOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (p->isWindow() || qobject_cast<QMdiSubWindow *>(p->parentWidget()))
            return p;
    return nullptr;
}

bool FocusValidator::holdsUnreadInput(QWidget *control)
{
    const auto it = unreadQueries().constFind(control);
    return it != unreadQueries().constEnd() && it.value()();
}

bool FocusValidator::leftWithInput(QWidget *control)
{
    const auto it = unreadQueries().constFind(control);
    return it == unreadQueries().constEnd() || it.value()();
}

void FocusValidator::addPending(QWidget *control)
{
    for (const QPointer<QWidget> &p : std::as_const(m_pending))
        if (p == control)
            return;
    m_pending.append(control);
}

QList<QPointer<QWidget>> FocusValidator::takePending(QWidget *form, QWidget *to, QWidget *except)
{
    QList<QPointer<QWidget>> taken;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        QWidget *c = *it;
        if (!c || c == except || within(to, c)) {
            it = m_pending.erase(it); // gone, validated as the control left now, or taking the focus
            continue;
        }
        if (!within(c, form)) {
            ++it;
            continue;
        }
        if (unreadQueries().contains(c) && !holdsUnreadInput(c)) {
            it = m_pending.erase(it); // what it held was read or replaced meanwhile
            continue;
        }
        taken.append(c);
        it = m_pending.erase(it);
    }
    return taken;
}

bool FocusValidator::runHandler(QWidget *control)
{
    const auto it = handlers().constFind(control);
    if (it == handlers().constEnd())
        return true;
    bool cancel = false;
    m_validating = true;
    const Handler h = it.value();
    QPointer<QWidget> guard(control);
    try {
        h(cancel);
    } catch (...) {
        m_validating = false;
        throw;
    }
    m_validating = false;
    if (!guard)
        return true;
    if (cancel) {
        if (!within(QApplication::focusWidget(), guard)) {
            m_restoring = true;
            guard->setFocus(Qt::OtherFocusReason);
            m_restoring = false;
        }
        return false;
    }
    // A check that did not read what the control holds (the form was filling itself) leaves it to
    // the next one.
    if (holdsUnreadInput(guard))
        addPending(guard);
    return true;
}

bool FocusValidator::runPending(const QList<QPointer<QWidget>> &controls)
{
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (!controls[i] || runHandler(controls[i]))
            continue;
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            if (controls[j])
                addPending(controls[j]);
        return false;
    }
    return true;
}

bool FocusValidator::validateMove(QWidget *from, QWidget *to)
{
    if (m_validating || !to)
        return true;
    if (from && to->window() != from->window())
        return true;
    QWidget *ctrl = controlOf(from);
    if (ctrl && (to == ctrl || ctrl->isAncestorOf(to)))
        return true; // the focus stays inside the control
    if (!causesValidation(to)) {
        if (ctrl && leftWithInput(ctrl))
            addPending(ctrl);
        return true;
    }
    // The controls of the form left earlier for ones that check nothing come first, so that a check
    // of the control left now (which may ask to save the form) finds their input taken.
    if (!runPending(takePending(formOf(to), to, ctrl))) {
        if (ctrl && leftWithInput(ctrl))
            addPending(ctrl); // the focus went to the refused one: this one is left unchecked
        return false;
    }
    return !ctrl || runHandler(ctrl);
}

bool FocusValidator::validate(QWidget *control)
{
    if (m_validating || !control)
        return true;
    m_pending.removeAll(QPointer<QWidget>(control));
    return runHandler(control);
}

bool FocusValidator::validatePending(QWidget *form)
{
    if (m_validating || !form)
        return true;
    return runPending(takePending(form, nullptr, nullptr));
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
    QWidget *w = from;
    QWidget *window = from->window();
    for (int guard = 0; guard < 10000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return nullptr;
        if (w->window() == window && w->isVisibleTo(window) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy())
            return w;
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
        if (!validateMove(focus, target))
            return true;
        m_expected = target;
        break;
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
