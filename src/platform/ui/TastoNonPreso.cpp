#include "TastoNonPreso.h"

#include "KeyQueue.h"
#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

namespace {

// A character typed, not a command with Ctrl or Alt.
bool carattere(const QKeyEvent *ke)
{
    const QString t = ke->text();
    return !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !t.isEmpty() &&
           t[0].unicode() >= 32 && t[0].unicode() != 127;
}

// A character typed (not a command with Ctrl or Alt) or an arrow: the keys that say something when
// they go nowhere.
bool daDire(const QKeyEvent *ke)
{
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (ke->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        break;
    }
    return carattere(ke);
}

// Whether a key left unhandled by `fuoco` is one it could not take: an arrow at either end of a box's
// text only has nowhere to move the caret.
bool rifiutoDaDire(QWidget *fuoco, const QKeyEvent *ke)
{
    if (carattere(ke))
        return true;
    return !(qobject_cast<QTextEdit *>(fuoco) || qobject_cast<QPlainTextEdit *>(fuoco) ||
             qobject_cast<QLineEdit *>(fuoco) || qobject_cast<QAbstractSpinBox *>(fuoco));
}

QString tastoDetto(const QKeyEvent *ke)
{
    switch (ke->key()) {
    case Qt::Key_Left:
        return QStringLiteral("la freccia a sinistra");
    case Qt::Key_Right:
        return QStringLiteral("la freccia a destra");
    case Qt::Key_Up:
        return QStringLiteral("la freccia in su");
    case Qt::Key_Down:
        return QStringLiteral("la freccia in giù");
    case Qt::Key_Space:
        return QStringLiteral("lo spazio");
    default:
        return QStringLiteral("il tasto \"%1\"").arg(ke->text());
    }
}

// The control the user sees with the focus, named as the screen shows it.
QString controlloDetto(QWidget *w)
{
    QString nome = w->accessibleName();
    if (auto *b = qobject_cast<QAbstractButton *>(w); b && nome.isEmpty())
        nome = KeyQueue::captionText(b->text());
    if (nome.isEmpty()) {
        const QVariant caption = w->property("Caption");
        if (caption.isValid())
            nome = KeyQueue::captionText(caption.toString());
    }
    nome = nome.simplified();
    if (qobject_cast<QCheckBox *>(w))
        return nome.isEmpty() ? QStringLiteral("la casella") : QStringLiteral("la casella \"%1\"").arg(nome);
    if (qobject_cast<QRadioButton *>(w))
        return nome.isEmpty() ? QStringLiteral("l'opzione") : QStringLiteral("l'opzione \"%1\"").arg(nome);
    if (qobject_cast<QTabBar *>(w))
        return QStringLiteral("la barra delle pagine");
    if (qobject_cast<QAbstractButton *>(w) || w->inherits("ButtonBase"))
        return nome.isEmpty() ? QStringLiteral("il pulsante")
                              : QStringLiteral("il pulsante \"%1\"").arg(nome);
    return nome.isEmpty() ? QStringLiteral("il controllo con il cursore")
                          : QStringLiteral("\"%1\"").arg(nome);
}

// What the control that has the focus does with a key it cannot take: nothing, and the user is told.
void di(QWidget *fuoco, const QKeyEvent *ke, const QString &perche = QString())
{
    const QString testo =
        QStringLiteral("Attenzione, ") + controlloDetto(fuoco) + QStringLiteral(" non prende ") +
        tastoDetto(ke) + QStringLiteral(": il tasto non è stato preso") +
        (perche.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (") + perche + QStringLiteral(")."));
    MessageBoxes::notice(testo, fuoco);
}

class Osservatore : public QObject
{
public:
    static Osservatore &instance()
    {
        static auto *o = new Osservatore(qApp);
        return *o;
    }
    void detto(QWidget *dove) { m_rifiutatoSu = dove; }
    // The key the user typed on the control with the focus, being delivered now, if `event` is it.
    bool tastoDellUtente(const QEvent *event) const { return event == m_tasto; }
    void consegnato() { m_tasto = nullptr; }
    bool rifiutatoSu(QWidget *dove) const { return dove && m_rifiutatoSu.data() == dove; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
            m_rifiutatoSu = nullptr;
            return false;
        }
        if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget())
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        QWidget *fuoco = QApplication::focusWidget();
        if (!fuoco)
            return false;
        if (watched == fuoco) {
            if (!event->spontaneous())
                return false; // the program's own keys (a queued Tab, a replayed character)
            m_tasto = event;
            // a blank right after a character the button refused is part of that text
            if (ke->key() == Qt::Key_Space && daDire(ke) && rifiutatoSu(fuoco) &&
                (qobject_cast<QAbstractButton *>(fuoco) || fuoco->inherits("ButtonBase"))) {
                di(fuoco, ke,
                   QStringLiteral("segue un carattere non preso: il pulsante non è stato premuto"));
                return true;
            }
            // the text being typed goes on with a character; any other key ends it
            if (m_rifiutatoSu.data() != fuoco || !carattere(ke))
                m_rifiutatoSu = nullptr;
            return false;
        }
        // the same key going up from the control with the focus, which left it
        if (event != m_tasto)
            return false;
        if (!daDire(ke) || !rifiutoDaDire(fuoco, ke))
            return false;
        // the key went up from the control with the focus, which left it, to the workspace's window
        // frame: no part of the window takes it
        if (qobject_cast<QMdiSubWindow *>(watched) && static_cast<QWidget *>(watched)->isAncestorOf(fuoco)) {
            di(fuoco, ke);
            m_rifiutatoSu = fuoco;
            event->accept();
            return true;
        }
        return false;
    }

private:
    explicit Osservatore(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }
    QPointer<QWidget> m_rifiutatoSu; // the control that refused the last key typed on it
    const QEvent *m_tasto = nullptr; // the user's key being delivered (compared, never read)
};

} // namespace

void TastoNonPreso::install()
{
    Osservatore::instance();
}

void TastoNonPreso::dopo(QObject *receiver, const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return;
    Osservatore &o = Osservatore::instance();
    if (!o.tastoDellUtente(event))
        return;
    o.consegnato();
    if (event->isAccepted() || QApplication::activePopupWidget())
        return;
    auto *ke = static_cast<const QKeyEvent *>(event);
    QWidget *fuoco = QApplication::focusWidget();
    if (!fuoco || receiver != fuoco || !daDire(ke) || !rifiutoDaDire(fuoco, ke))
        return;
    di(fuoco, ke);
    o.detto(fuoco);
}
