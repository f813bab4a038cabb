#include "KeyQueue.h"

#include "ClickOrder.h"
#include "MessageBoxes.h"
#include "ReturnKey.h"
#include "SystemServices.h"
#include "TastoNonPreso.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <functional>
#include <utility>

namespace {

// A Tab being delivered that ends a field: Return in the field, or the field full at its length.
bool g_fineCampo = false;

void deliver(Qt::Key key, Qt::KeyboardModifiers modifiers, bool automatic, bool fineCampo = false);

// A key that only changes the others (Shift, Ctrl, Alt, the locks): typed alone it goes nowhere.
bool isModifier(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
}

// The keys the program sent itself (a Return that moves on, a Tab, an arrow) and has not delivered
// yet, in order. Each is delivered after the event that asked for it; but the platform hands over
// every key already typed before it runs the program's queued work, so a key typed ahead of the move
// would reach the control being left ("1" Return "2" gave 12 in the first box). The next key the
// user types therefore delivers every move still waiting first, and lands where the moves took the
// focus, as it does when typed at a person's pace.
class MossePendenti
{
public:
    static void accoda(Qt::Key key, Qt::KeyboardModifiers modifiers, bool fineCampo)
    {
        const quint64 n = ++s_ultima;
        s_coda.push_back({n, key, modifiers, fineCampo, {}, {}});
        QMetaObject::invokeMethod(
            qApp, [n]() { consegnaFino(n); }, Qt::QueuedConnection);
    }
    // Work that ends a move (a box left is finished with), in the same order as the moves.
    static void accodaLavoro(QObject *contesto, std::function<void()> lavoro)
    {
        const quint64 n = ++s_ultima;
        s_coda.push_back({n, Qt::Key_unknown, Qt::NoModifier, false, contesto, std::move(lavoro)});
        QMetaObject::invokeMethod(
            qApp, [n]() { consegnaFino(n); }, Qt::QueuedConnection);
    }
    // Delivers the moves waiting, and those they ask for in turn, before the key being handled.
    static void consegnaTutte(bool clic)
    {
        const QScopedValueRollback<bool> perInput(s_perInput, true);
        const QScopedValueRollback<bool> perClic(s_perClic, clic);
        for (int giri = 0; giri < 8 && !s_coda.empty() && !s_inCorso; ++giri)
            consegnaFino(s_ultima);
    }
    // Whether the moves are being delivered because a key or a click of the user's came before them.
    static bool perInput() { return s_perInput; }
    // ... because of a click.
    static bool perClic() { return s_perClic; }

private:
    struct Mossa
    {
        quint64 n;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool fineCampo;
        QPointer<QObject> contesto;   // the object the work belongs to: gone, the work is dropped
        std::function<void()> lavoro; // set: work to do instead of a key
    };
    // Delivers, in order, the moves asked for up to the `n`-th; those delivered already are gone.
    static void consegnaFino(quint64 n)
    {
        if (s_inCorso) {
            // a move being made (a question of its field open): the next ones follow it, in order
            s_rimandate = std::max(s_rimandate, n);
            return;
        }
        const QScopedValueRollback<bool> inCorso(s_inCorso, true);
        for (;;) {
            n = std::max(n, std::exchange(s_rimandate, quint64(0)));
            if (s_coda.empty() || s_coda.front().n > n)
                break;
            const Mossa m = s_coda.front();
            s_coda.pop_front();
            if (!m.lavoro)
                deliver(m.key, m.modifiers, false, m.fineCampo);
            else if (m.contesto)
                m.lavoro();
        }
    }
    static inline std::deque<Mossa> s_coda;
    static inline quint64 s_ultima = 0;
    static inline quint64 s_rimandate = 0; // the last move whose turn came while another was made
    static inline bool s_inCorso = false;
    static inline bool s_perInput = false;
    static inline bool s_perClic = false;
};

// Watches the key that follows an automatic move: a Return or a Tab typed ahead of the move, on the
// control the move reached, is taken as that move; any other key, a click, or a Return or a Tab
// pressed once the user could see the move ends the watch, and goes where it goes. A Return or a
// Tab typed fast enough reaches the full box before the queued move is made: it makes the move there
// and then, once, and is taken too.
class DopoSpostamento : public QObject
{
public:
    static DopoSpostamento &instance()
    {
        static auto *d = new DopoSpostamento(qApp);
        return *d;
    }
    // The move is asked for from `da`, and not yet made: the key being handled filled the box.
    void inAttesa(QWidget *da)
    {
        m_dove = da;
        m_da = da;
        m_finita = false;
        m_inAttesa = true;
        m_primaDelTasto = false;
        m_tsPieno = m_tsUltimo;
        m_msPieno = SystemServices::milliseconds();
        // the watch sees the next key before the focus validation moves a Tab: installed again, it
        // is the application's first filter
        qApp->installEventFilter(this);
    }
    // Whether the move asked for is still to be made; it is made once. `primaDelTasto`: it is made
    // now because a key or a click came before it, so that key was typed ahead of the move.
    bool daFare(bool primaDelTasto = false)
    {
        const bool fare = std::exchange(m_inAttesa, false);
        if (fare)
            m_primaDelTasto = primaDelTasto;
        return fare;
    }
    // The move was made to `dove`: the watch goes on there, unless it ended before (the key was
    // taken already, or another key or a click came first).
    void arrivato(QWidget *dove) { m_dove = m_finita ? nullptr : dove; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(event);
            KeyQueue::deliverPendingBefore(event);
            if (letteraDiAccesso(ke) && watched == QApplication::focusWidget() &&
                !QApplication::activePopupWidget()) {
                // no shortcut took it: it is never text, and a control that has it and cannot take
                // it now is said
                fine();
                QPointer<QObject> dove(watched);
                diciLettera(static_cast<QWidget *>(watched), ke);
                if (dove) {
                    QKeyEvent nonPresa(KeyQueue::letterNotTakenEvent(), ke->key(), ke->modifiers());
                    QApplication::sendEvent(dove, &nonPresa);
                }
                return true;
            }
            if (!event->spontaneous())
                return false; // the program's own keys (a queued Tab, a replayed character)
            if (isModifier(ke->key()))
                return false;
            // a key handed to the box the move was made from, the move made for it a moment ago:
            // it was typed ahead of the move as well, whether the move left the box (the key's
            // receiver was chosen before) or the box refused to be left (its question answered)
            const bool alCampoLasciato = m_primaDelTasto && m_da && watched == m_da.data();
            if ((m_dove && watched == QApplication::focusWidget()) || alCampoLasciato) {
                const bool stessoSpostamento =
                    stessoTasto(ke) &&
                    (alCampoLasciato ||
                     (watched == m_dove.data() && (m_inAttesa || m_primaDelTasto || inAnticipo(ke))));
                fine();
                if (stessoSpostamento) {
                    m_preso = ke->key();
                    if (daFare())
                        deliver(Qt::Key_Tab, Qt::NoModifier, true, true);
                    return true;
                }
            }
            if (watched == QApplication::focusWidget())
                m_tsUltimo = ke->timestamp();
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
            // the platform asks the focus about a typed key before it hands the key press to the
            // focus of that moment: the moves still waiting are made first, so the key follows them
            KeyQueue::deliverPendingBefore(event);
            if (event->spontaneous() && !isModifier(ke->key()) && !stessoTasto(ke))
                fine();
            return false;
        }
        case QEvent::Shortcut:
            return spuntaConLettera(watched, static_cast<QShortcutEvent *>(event));
        case QEvent::MouseButtonPress:
            fine();
            return false;
        default:
            return false;
        }
    }

private:
    // The access letter of a check box or an option: the focus goes to it and it is ticked (chosen)
    // there and then, not at the end of the button's pressed look a moment later, so that a key typed
    // right after the letter (a command that reads the box) finds the box as the letter left it. A
    // field that refuses to be left keeps the focus, and the box stays as it was.
    static bool spuntaConLettera(QObject *watched, const QShortcutEvent *se)
    {
        auto *b = qobject_cast<QAbstractButton *>(watched);
        if (!b || se->isAmbiguous() || b->shortcut().isEmpty() || se->key() != b->shortcut() ||
            !(qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)))
            return false;
        if (b->isEnabled()) {
            b->setFocus(Qt::ShortcutFocusReason);
            if (b->hasFocus())
                b->click();
        }
        return true;
    }
    // Alt with a letter or a digit: an access letter, whatever the keyboard's layout makes of it.
    static bool letteraDiAccesso(const QKeyEvent *ke)
    {
        const Qt::KeyboardModifiers m = ke->modifiers() & ~Qt::KeypadModifier;
        const int k = ke->key();
        return (m & Qt::AltModifier) && !(m & (Qt::ControlModifier | Qt::MetaModifier)) &&
               ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9));
    }
    // The window `w` is part of: a card or a module of the workspace, or a top-level window.
    static QWidget *finestraDi(QWidget *w)
    {
        for (QWidget *p = w; p; p = p->parentWidget())
            if (p->isWindow() || qobject_cast<QMdiSubWindow *>(p->parentWidget()))
                return p;
        return w;
    }
    // Says which control of the window has the access letter of `ke` and why it does not take it:
    // disabled, or on a page of the window not shown.
    static void diciLettera(QWidget *dove, const QKeyEvent *ke)
    {
        QWidget *finestra = finestraDi(dove);
        const QKeySequence tasto(QKeyCombination(Qt::AltModifier, Qt::Key(ke->key())));
        QWidget *controllo = nullptr;
        QString nome;
        const QList<QShortcut *> scorciatoie = finestra->findChildren<QShortcut *>();
        for (QShortcut *s : scorciatoie) {
            auto *w = qobject_cast<QWidget *>(s->parent());
            if (w && s->key() == tasto && (finestra == w || finestra->isAncestorOf(w))) {
                controllo = w;
                nome = w->accessibleName();
                break;
            }
        }
        if (!controllo) {
            const QList<QAbstractButton *> pulsanti = finestra->findChildren<QAbstractButton *>();
            for (QAbstractButton *b : pulsanti) {
                if (b->shortcut() == tasto) {
                    controllo = b;
                    nome = KeyQueue::captionText(b->text());
                    break;
                }
            }
        }
        if (!controllo) {
            // a page of a tab strip, its letter in its caption
            const QList<QTabBar *> schede = finestra->findChildren<QTabBar *>();
            for (QTabBar *ts : schede)
                for (int i = 0; i < ts->count() && !controllo; ++i)
                    if (QKeySequence::mnemonic(ts->tabText(i)) == tasto) {
                        controllo = ts;
                        nome = KeyQueue::captionText(ts->tabText(i));
                    }
        }
        const QString lettera = QStringLiteral("Alt+") + QChar(ke->key()).toUpper();
        if (!controllo) {
            MessageBoxes::notice(
                QStringLiteral("Attenzione, nessun comando di questa finestra si attiva con ") + lettera +
                    u'.',
                dove);
            return;
        }
        const QString chi = nome.isEmpty() ? lettera : u'"' + nome + QStringLiteral("\" (") + lettera + u')';
        if (!controllo->isVisibleTo(finestra)) {
            MessageBoxes::notice(QStringLiteral("Attenzione, ") + chi +
                                     QStringLiteral(" è in un'altra pagina della finestra: Ctrl+PagGiù e "
                                                    "Ctrl+PagSu passano da una pagina all'altra."),
                                 dove);
            return;
        }
        const QString motivo = controllo->property("motivoNonDisponibile").toString();
        MessageBoxes::notice(
            QStringLiteral("Attenzione, ") + chi + QStringLiteral(" non è disponibile ora") +
                (motivo.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + motivo + u'.'),
            dove);
    }
    // Whether `ke` came within the rhythm of the typing that filled the box, before the user could
    // see the move: by the times the keyboard gave the two keys, or, when it gives none (keys the
    // program or a test makes), by the clock of their handling.
    bool inAnticipo(const QKeyEvent *ke) const
    {
        if (ke->timestamp() != 0 && m_tsPieno != 0)
            return quint32(ke->timestamp() - m_tsPieno) <= quint32(KeyQueue::kAnticipo);
        return SystemServices::milliseconds() - m_msPieno <= KeyQueue::kAnticipo;
    }
    explicit DopoSpostamento(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }
    void fine()
    {
        m_dove = nullptr;
        m_finita = true;
        m_primaDelTasto = false;
    }
    // Return, Enter or Tab, alone and not repeated: the keys that end a field.
    static bool stessoTasto(const QKeyEvent *ke)
    {
        const bool tab =
            ke->key() == Qt::Key_Tab && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        return !ke->isAutoRepeat() && (returnkey::is(ke) || tab);
    }
    QPointer<QWidget> m_dove;     // where the automatic move took the focus, or is to take it from
    QPointer<QWidget> m_da;       // the field the move is made from
    int m_preso = 0;              // the key taken as that move, until its release
    bool m_finita = false;        // the watch ended (before the move was made, when it is pending)
    bool m_inAttesa = false;      // a move was asked for and not yet made
    bool m_primaDelTasto = false; // it was made for a key or a click that came before it
    quint64 m_tsUltimo = 0;       // the keyboard's time of the last key pressed
    quint64 m_tsPieno = 0;        // ... of the key that filled the box
    qint64 m_msPieno = 0;         // the clock when the move was asked for
};

void deliver(Qt::Key key, Qt::KeyboardModifiers modifiers, bool automatic, bool fineCampo)
{
    QPointer<QWidget> target = QApplication::focusWidget();
    if (!target)
        return;
    const QString text = key == Qt::Key_Tab || key == Qt::Key_Backtab ? QStringLiteral("\t") : QString();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    {
        const QScopedValueRollback<bool> fine(g_fineCampo, fineCampo);
        QApplication::sendEvent(target, &press);
    }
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

QEvent::Type KeyQueue::letterNotTakenEvent()
{
    static const auto tipo = QEvent::Type(QEvent::registerEventType());
    return tipo;
}

bool KeyQueue::endsField()
{
    return g_fineCampo;
}

QString KeyQueue::captionText(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

void KeyQueue::install()
{
    DopoSpostamento::instance();
    TastoNonPreso::install();
    ClickOrder::install();
}

void KeyQueue::sendFieldEnd()
{
    MossePendenti::accoda(Qt::Key_Tab, Qt::NoModifier, true);
}

void KeyQueue::deliverPendingBefore(const QEvent *event)
{
    if (!event->spontaneous())
        return;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (isModifier(static_cast<const QKeyEvent *>(event)->key()))
            return;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return;
    }
    MossePendenti::consegnaTutte(event->type() == QEvent::MouseButtonPress ||
                                 event->type() == QEvent::MouseButtonDblClick);
}

void KeyQueue::send(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    MossePendenti::accoda(key, modifiers, false);
}

void KeyQueue::afterMove(QObject *context, std::function<void()> work)
{
    MossePendenti::accodaLavoro(context, std::move(work));
}

void KeyQueue::sendFieldFullTab()
{
    DopoSpostamento &dopo = DopoSpostamento::instance();
    dopo.inAttesa(QApplication::focusWidget());
    // in the queue of the moves: a key or a click that came before the move was made (typed ahead,
    // or read with the key that filled the field) is handled after it, where the move took the
    // focus, as at a person's pace; never before it in the field left, nor followed by the move
    // from wherever it took the focus. A click that came first puts the focus where it clicks:
    // the move is not made.
    MossePendenti::accodaLavoro(&dopo, []() {
        if (DopoSpostamento::instance().daFare(MossePendenti::perInput()) && !MossePendenti::perClic())
            deliver(Qt::Key_Tab, Qt::NoModifier, true, true);
    });
}
