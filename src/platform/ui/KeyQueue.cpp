#include "KeyQueue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace {

void deliver(Qt::Key key, Qt::KeyboardModifiers modifiers, bool automatic);

// Watches the key that follows an automatic move: a Return or a Tab pressed on the control the move
// reached is taken as that move; any other key, or a click, ends the watch. A Return or a Tab typed
// fast enough reaches the full box before the queued move is made: it makes the move there and then,
// once, and is taken too.
class DopoSpostamento : public QObject
{
public:
    static DopoSpostamento &instance()
    {
        static auto *d = new DopoSpostamento(qApp);
        return *d;
    }
    // The move is asked for from `da`, and not yet made.
    void inAttesa(QWidget *da)
    {
        m_dove = da;
        m_finita = false;
        m_inAttesa = true;
    }
    // Whether the move asked for is still to be made; it is made once.
    bool daFare() { return std::exchange(m_inAttesa, false); }
    // The move was made to `dove`: the watch goes on there, unless it ended before (the key was
    // taken already, or another key or a click came first).
    void arrivato(QWidget *dove) { m_dove = m_finita ? nullptr : dove; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(event);
            if (!event->spontaneous())
                return false; // the program's own keys (a queued Tab, a replayed character)
            if (isModifier(ke->key()))
                return false;
            if (m_dove && watched == QApplication::focusWidget()) {
                const bool stessoSpostamento = watched == m_dove.data() && stessoTasto(ke);
                fine();
                if (stessoSpostamento) {
                    m_preso = ke->key();
                    if (daFare())
                        deliver(Qt::Key_Tab, Qt::NoModifier, true);
                    return true;
                }
            }
            return false;
        }
        case QEvent::KeyRelease: {
            auto *ke = static_cast<QKeyEvent *>(event);
            if (m_preso != 0 && ke->key() == m_preso && event->spontaneous()) {
                m_preso = 0;
                return true; // the release of the key taken
            }
            return false;
        }
        case QEvent::ShortcutOverride: {
            // a key that a shortcut takes never arrives as a key press: it ends the watch here
            auto *ke = static_cast<QKeyEvent *>(event);
            if (event->spontaneous() && !isModifier(ke->key()) && !stessoTasto(ke))
                fine();
            return false;
        }
        case QEvent::MouseButtonPress:
            fine();
            return false;
        default:
            return false;
        }
    }

private:
    explicit DopoSpostamento(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }
    void fine()
    {
        m_dove = nullptr;
        m_finita = true;
    }
    // Return, Enter or Tab, alone and not repeated: the keys that end a field.
    static bool stessoTasto(const QKeyEvent *ke)
    {
        return !ke->isAutoRepeat() && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
               (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Tab);
    }
    static bool isModifier(int key)
    {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
               key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
    }

    QPointer<QWidget> m_dove; // where the automatic move took the focus, or is to take it from
    int m_preso = 0;          // the key taken as that move, until its release
    bool m_finita = false;    // the watch ended (before the move was made, when it is pending)
    bool m_inAttesa = false;  // a move was asked for and not yet made
};

void deliver(Qt::Key key, Qt::KeyboardModifiers modifiers, bool automatic)
{
    QPointer<QWidget> target = QApplication::focusWidget();
    if (!target)
        return;
    const QString text = key == Qt::Key_Tab || key == Qt::Key_Backtab ? QStringLiteral("\t") : QString();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &release);
    }
    // a move that did not happen (the box refused to be left) leaves nothing to watch for
    if (automatic)
        DopoSpostamento::instance().arrivato(
            QApplication::focusWidget() != target.data() ? QApplication::focusWidget() : nullptr);
}

} // namespace

void KeyQueue::send(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QMetaObject::invokeMethod(
        qApp, [key, modifiers]() { deliver(key, modifiers, false); }, Qt::QueuedConnection);
}

void KeyQueue::sendAutoTab()
{
    DopoSpostamento::instance().inAttesa(QApplication::focusWidget());
    QMetaObject::invokeMethod(
        qApp,
        []() {
            if (DopoSpostamento::instance().daFare())
                deliver(Qt::Key_Tab, Qt::NoModifier, true);
        },
        Qt::QueuedConnection);
}
