#include "FocusValidator.h"

#include "KeyQueue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHash>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {
const char *kHandlerProp = "vekValidateHandler";
const char *kCausesProp = "vekCausesValidation";
const char *kCompagnoProp = "vekCompagno";
const char *kGruppoProp = "vekGruppo";
const char *kSenzaValoreProp = "vekSenzaValore";

// A property of the control that `w` is (or is a part of: the edit of a box or a picker).
QVariant proprieta(const QWidget *w, const char *nome)
{
    for (; w && !w->isWindow() && w->windowType() != Qt::SubWindow; w = w->parentWidget()) {
        const QVariant v = w->property(nome);
        if (v.isValid())
            return v;
    }
    return QVariant();
}

// Whether the move that ends the field `from` goes past `w`, the next stop after it: a control that
// completes `from`, another box of the group of check boxes that `from` belongs to, or a control
// that takes no value (a tab strip: the move goes on to the first field of the page it shows).
bool completaCampo(const QWidget *w, const QWidget *from)
{
    if (qobject_cast<const QTabBar *>(w))
        return true;
    if (proprieta(w, kCompagnoProp).toBool() && !proprieta(from, kCompagnoProp).toBool())
        return true;
    if (proprieta(w, kSenzaValoreProp).toBool())
        return true;
    const int gruppo = proprieta(from, kGruppoProp).toInt();
    return gruppo != 0 && proprieta(w, kGruppoProp).toInt() == gruppo;
}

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

// The check box straight below `from` (`giu`) or above it, among the boxes of its window that can
// take the focus now: the nearest row first, then the nearest column, whose width overlaps its own.
// Null when there is none.
QCheckBox *spuntaVicina(QCheckBox *from, bool giu)
{
    QWidget *finestra = tabScope(from);
    if (!finestra)
        return nullptr;
    const QRect da(from->mapTo(finestra, QPoint(0, 0)), from->size());
    QCheckBox *migliore = nullptr;
    int dyMigliore = 0, dxMigliore = 0;
    const QList<QCheckBox *> spunte = finestra->findChildren<QCheckBox *>();
    for (QCheckBox *b : spunte) {
        if (b == from || !b->isVisible() || !b->isEnabled() || !(b->focusPolicy() & Qt::TabFocus) ||
            tabScope(b) != finestra)
            continue;
        const QRect r(b->mapTo(finestra, QPoint(0, 0)), b->size());
        const int dy = giu ? r.center().y() - da.center().y() : da.center().y() - r.center().y();
        if (dy < da.height() / 2 || r.right() < da.left() || r.left() > da.right())
            continue;
        const int dx = std::abs(r.left() - da.left());
        if (!migliore || dy < dyMigliore || (dy == dyMigliore && dx < dxMigliore)) {
            migliore = b;
            dyMigliore = dy;
            dxMigliore = dx;
        }
    }
    return migliore;
}

// An option of a group (exclusive buttons, as option buttons are) while one option of the group is
// chosen and can take the focus: `Scelta` for that one, `NonScelta` for the others; `No` for any other
// widget. Tab and Shift+Tab come into such a group on the option chosen, as the platform's option
// groups do, and the arrows move within it; the toolkit's own rule (the Tab stop is the option that
// last had the focus, which it marks by the focus policy) is not followed, so that after an option
// is chosen by the program the Tab comes to it.
enum class Opzione { No, Scelta, NonScelta };

Opzione opzione(const QWidget *w)
{
    auto *b = qobject_cast<const QAbstractButton *>(w);
    if (!b || !b->isCheckable() || b->focusPolicy() == Qt::NoFocus)
        return Opzione::No;
    const auto disponibile = [](const QAbstractButton *o) {
        return o && o->isChecked() && o->isVisible() && o->isEnabled();
    };
    QList<QAbstractButton *> gruppo;
    if (QButtonGroup *g = b->group()) {
        if (!g->exclusive())
            return Opzione::No;
        gruppo = g->buttons();
    } else if (b->autoExclusive() && b->parentWidget()) {
        const QList<QAbstractButton *> fratelli =
            b->parentWidget()->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
        for (QAbstractButton *o : fratelli)
            if (o->autoExclusive() && !o->group() && o->isCheckable())
                gruppo << o;
    }
    if (!std::any_of(gruppo.begin(), gruppo.end(), disponibile))
        return Opzione::No;
    return b->isChecked() ? Opzione::Scelta : Opzione::NonScelta;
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
    if (!target->isVisible() || !target->isEnabled())
        return nullptr;
    switch (opzione(target)) {
    case Opzione::Scelta:
        return target;
    case Opzione::NonScelta:
        return nullptr;
    case Opzione::No:
        break;
    }
    if ((target->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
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

QHash<const QWidget *, std::function<bool()>> &unreadQueries()
{
    static QHash<const QWidget *, std::function<bool()>> q;
    return q;
}

// The fields whose ending move goes to a field the Tab chain does not lead to.
QHash<const QWidget *, std::function<bool()>> &clicksLeavePending()
{
    static QHash<const QWidget *, std::function<bool()>> c;
    return c;
}

QHash<const QWidget *, std::function<QWidget *()>> &nextFields()
{
    static QHash<const QWidget *, std::function<QWidget *()>> n;
    return n;
}

// The field registered with `setNextField` that `w` is, or is a part of.
std::function<QWidget *()> nextFieldOf(const QWidget *w)
{
    for (; w && !w->isWindow() && w->windowType() != Qt::SubWindow; w = w->parentWidget()) {
        const auto found = nextFields().constFind(w);
        if (found != nextFields().constEnd())
            return *found;
    }
    return {};
}

// The field each button that fills one fills, and the buttons of each field in their Tab order.
QHash<const QWidget *, QPointer<QWidget>> &filledFields()
{
    static QHash<const QWidget *, QPointer<QWidget>> f;
    return f;
}

QHash<const QWidget *, QList<QPointer<QWidget>>> &fillers()
{
    static QHash<const QWidget *, QList<QPointer<QWidget>>> f;
    return f;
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

void FocusValidator::setFills(QWidget *button, QWidget *field)
{
    if (!filledFields().contains(button))
        QObject::connect(button, &QObject::destroyed, &instance(),
                         [button]() { filledFields().remove(button); });
    if (!fillers().contains(field))
        QObject::connect(field, &QObject::destroyed, &instance(), [field]() { fillers().remove(field); });
    filledFields().insert(button, field);
    QList<QPointer<QWidget>> &buttons = fillers()[field];
    buttons.removeAll(nullptr);
    QWidget *before = buttons.isEmpty() ? field : buttons.last().data();
    QWidget::setTabOrder(before, button);
    buttons.append(button);
}

QWidget *FocusValidator::fieldFilledBy(const QWidget *button)
{
    return button ? filledFields().value(button).data() : nullptr;
}

void FocusValidator::setCompanion(QWidget *control)
{
    control->setProperty(kCompagnoProp, true);
}

void FocusValidator::setNoValue(QWidget *control)
{
    control->setProperty(kSenzaValoreProp, true);
}

void FocusValidator::setGroup(const QList<QWidget *> &members)
{
    static int gruppi = 0;
    ++gruppi;
    for (QWidget *w : members)
        w->setProperty(kGruppoProp, gruppi);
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

bool FocusValidator::within(const QWidget *w, const QWidget *outer)
{
    return w && outer && (w == outer || outer->isAncestorOf(w));
}

QWidget *FocusValidator::formOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (p->isWindow() || qobject_cast<QMdiSubWindow *>(p->parentWidget()))
            return p;
    return nullptr;
}

bool FocusValidator::fills(const QWidget *button, QWidget *from)
{
    const QWidget *field = fieldFilledBy(button);
    return field && (within(from, field) || fieldFilledBy(from) == field);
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
    // Alt or an access key hands the focus to the menu bar while a menu is chosen, and back when it
    // closes: no field is left for another one, so nothing is checked and nothing is left pending
    if (qobject_cast<QMenuBar *>(to) || qobject_cast<QMenuBar *>(from))
        return true;
    if (from && to->window() != from->window())
        return true;
    QWidget *ctrl = controlOf(from);
    // a window being hidden (it closes, another window was chosen) hands the focus on to whatever
    // the platform finds, inside it or not: its fields are asked nothing, its closing took what
    // they held
    if (from && formOf(from) && !formOf(from)->isVisible())
        return true;
    if (ctrl && (to == ctrl || ctrl->isAncestorOf(to)))
        return true; // the focus stays inside the control
    // a press on the frame of the workspace window that holds the field (its title bar, its close
    // box), or on a control that leaves the field pending, leaves no field: the window's closing or
    // the control's command takes what its fields hold
    if (m_pressKeepsField && to == m_pressKeepsField.data() && to->isAncestorOf(from))
        return true;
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

void FocusValidator::tabLandsOn(QWidget *field)
{
    instance().m_tabLanding = field;
}

void FocusValidator::setClickLeavesPending(QWidget *control, std::function<bool()> when)
{
    if (!clicksLeavePending().contains(control))
        QObject::connect(control, &QObject::destroyed, &instance(),
                         [control]() { clicksLeavePending().remove(control); });
    clicksLeavePending().insert(control, std::move(when));
}

void FocusValidator::setNextField(QWidget *field, std::function<QWidget *()> next)
{
    if (!nextFields().contains(field))
        QObject::connect(field, &QObject::destroyed, &instance(), [field]() { nextFields().remove(field); });
    nextFields().insert(field, std::move(next));
}

QWidget *FocusValidator::tabTarget(QWidget *from, bool next)
{
    QWidget *scope = tabScope(from);
    if (!scope)
        return nullptr;
    // A field and the buttons that fill it stand together, the buttons right after the field in the
    // order they were given, wherever a change of tab order left them in the chain: inside the group
    // Tab moves from one to the next; the chain goes on from the field.
    QWidget *start = stopOf(from, scope);
    if (QWidget *campo = groupField(from)) {
        QList<QWidget *> gruppo{campo};
        for (const QPointer<QWidget> &b : std::as_const(fillers()[campo]))
            if (b)
                gruppo << b.data();
        qsizetype i = 0;
        for (qsizetype k = 1; k < gruppo.size(); ++k)
            if (within(from, gruppo[k]))
                i = k;
        for (qsizetype k = next ? i + 1 : i - 1; k >= 0 && k < gruppo.size(); k += next ? 1 : -1) {
            QWidget *target = stopTarget(gruppo[k], scope, from);
            if (target && target != from)
                return target;
        }
        start = campo;
    }
    QWidget *w = start;
    for (int guard = 0; guard < 100000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return nullptr;
        if (fieldFilledBy(w))
            continue; // met with its field
        QWidget *target = stopTarget(w, scope, from);

        if (!target || target == from)
            continue;
        // Shift+Tab onto a field with buttons comes to its last button
        if (!next) {
            if (QWidget *campo = groupField(target); campo && within(target, campo)) {
                const QList<QPointer<QWidget>> &bottoni = fillers()[campo];
                for (qsizetype k = bottoni.size() - 1; k >= 0; --k)
                    if (QWidget *b = bottoni[k] ? stopTarget(bottoni[k], scope, from) : nullptr)
                        return b;
            }
        }
        return target;
    }
    return nullptr;
}

QWidget *FocusValidator::groupField(QWidget *w)
{
    if (QWidget *campo = fieldFilledBy(w))
        return campo;
    for (QWidget *p = w; p; p = p->isWindow() ? nullptr : p->parentWidget()) {
        const auto it = fillers().constFind(p);
        if (it != fillers().constEnd() && !it.value().isEmpty())
            return p;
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
        m_pressKeepsField = nullptr;
        auto *w = qobject_cast<QWidget *>(receiver);
        QWidget *focus = QApplication::focusWidget();
        if (!w || !focus || m_validating)
            break;
        if (qobject_cast<QMdiSubWindow *>(w) && w->isAncestorOf(focus)) {
            m_pressKeepsField = w;
            break;
        }
        QWidget *target = clickFocusTarget(w);
        if (!target || target == focus || target->window() != focus->window())
            break;
        // a click on a control that a click does not focus and that says the field may stay as it is
        // now (a "Chiudi" of a window into which nothing was typed) leaves the field pending, for the
        // control's command
        const auto lascia = clicksLeavePending().constFind(w);
        if (target != w && lascia != clicksLeavePending().constEnd() && lascia.value()()) {
            validateMove(focus, w);
            // nor does the focus that the press hands to the window round it
            m_pressKeepsField = target;
            break;
        }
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
        // Down and Up on a check box go to the box straight below or above it, as in a table of
        // boxes (the physical states in two rows, a landfill's class on each row); a box that the
        // platform moves among by itself (an exclusive group) keeps its own arrows
        if ((ke->key() == Qt::Key_Down || ke->key() == Qt::Key_Up) && ke->modifiers() == Qt::NoModifier) {
            auto *spunta = qobject_cast<QCheckBox *>(watched);
            if (spunta && spunta == QApplication::focusWidget() && !spunta->autoExclusive() &&
                !spunta->group() && !m_validating) {
                if (QCheckBox *vicina = spuntaVicina(spunta, ke->key() == Qt::Key_Down)) {
                    vicina->setFocus(Qt::TabFocusReason);
                    return true;
                }
            }
            break;
        }
        if (ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Backtab)
            break;
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            break;
        QWidget *focus = QApplication::focusWidget();
        if (!focus || watched != focus || m_validating)
            break;
        const bool next = ke->key() == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier);
        m_tabLanding = nullptr;
        QWidget *target = tabTarget(focus, next);
        // the program's own move from a field (Return as Tab, a full box) goes to the next field,
        // past the buttons that fill the one left
        if (next && !ke->spontaneous()) {
            for (int guard = 0; target && guard < 100 && fills(target, focus); ++guard)
                target = tabTarget(target, next);
            // ending the field, past the controls that only complete it
            if (KeyQueue::endsField()) {
                for (int guard = 0; target && guard < 100 && completaCampo(target, focus); ++guard) {
                    QWidget *oltre = tabTarget(target, next);
                    if (!oltre || oltre == focus)
                        break;
                    target = oltre;
                }
            }
        }
        if (!target)
            break;
        // Tab leaves the field for good: onto a control that does not validate (a list button) the
        // field is checked now, as by a control that validates (its window), so that Tab moves on
        // from a field whose value is taken. Onto a button that fills the field, or from one such
        // button to the next, the field stays pending, as a click on the button leaves it; so it
        // does when Shift+Tab goes back onto such a control (the options and the list of codes
        // above a module's required tax code, which the module opens on): the field is checked
        // when the focus next goes to a control that validates.
        const bool subito = next && !causesValidation(target) && controlOf(focus) && !fills(target, focus);
        // Tab out of the buttons that fill a field leaves that field for good: it is checked now,
        // also when nothing was typed into it (a required field left empty)
        if (QWidget *campo = fieldFilledBy(focus); campo && !fills(target, focus) && !within(target, campo)) {
            if (!validate(campo))
                return true;
        }
        if (!validateMove(focus, subito ? tabScope(focus) : target))
            return true;
        // a check may have named where this Tab lands: the fields before it were filled by the check
        if (QWidget *campo = m_tabLanding.data(); next && campo) {
            m_tabLanding = nullptr;
            if (campo->isVisible() && campo->isEnabled() && formOf(campo) == formOf(focus)) {
                m_expected = campo;
                campo->setFocus(Qt::TabFocusReason);
                if (QApplication::focusWidget() != campo)
                    m_expected = nullptr;
                return true;
            }
        }
        m_tabLanding = nullptr;
        // the field left names the next one, where the chain does not lead
        if (next && !ke->spontaneous() && KeyQueue::endsField() && QApplication::focusWidget() == focus) {
            if (const std::function<QWidget *()> dopo = nextFieldOf(focus)) {
                QWidget *campo = dopo();
                if (campo && campo->isVisible() && campo->isEnabled() && formOf(campo) == formOf(focus)) {
                    m_expected = campo;
                    campo->setFocus(Qt::TabFocusReason);
                    if (QApplication::focusWidget() != campo)
                        m_expected = nullptr;
                    return true;
                }
            }
        }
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
