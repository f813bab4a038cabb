/*
 * Presses keys on the program's windows and checks where the focus goes. A key takes one of two
 * routes: through xdotool on a real display, or as a QTest event sent straight to the widget that
 * should take it. The walk in `giro` presses Tab again and again, maps each focused widget to its
 * control and keeps pictures of the buttons met; `verificaCatena` makes that walk both ways and
 * checks the results against the controls found in the widget tree. The state shared between the
 * steps is the application's focus, so each walk starts where the step before left it.
 */
#include "Tastiera.h"

#include "KeyQueue.h"
#include "Percorso.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "hNav.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxGrid.h"
#include "slxText.h"

#include "Globals.h"
#include "mainForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QRadioButton>
#include <QShortcut>
#include <QTabBar>
#include <QTest>

#include <algorithm>

namespace tastiera {

namespace {

struct Nome
{
    const char *nome;
    Qt::Key tasto;
};

// Names match whole and with their case. A key of one character needs no entry, since `tastoQt`
// works it out from the character itself.
const Nome kTasti[] = {
    {"Tab", Qt::Key_Tab},       {"Return", Qt::Key_Return},
    {"Escape", Qt::Key_Escape}, {"space", Qt::Key_Space},
    {"Prior", Qt::Key_PageUp},  {"Next", Qt::Key_PageDown},
    {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
    {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
    {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
    {"Delete", Qt::Key_Delete}, {"F4", Qt::Key_F4},
    {"Insert", Qt::Key_Insert}, {"BackSpace", Qt::Key_Backspace},
};

// The key and the modifiers of an xdotool name.
std::pair<Qt::Key, Qt::KeyboardModifiers> tastoQt(const QString &tasto)
{
    // The last part is the key and the parts before it are modifiers: "ctrl+Next" gives the
    // modifier "ctrl" and the base "Next".
    QStringList parti = tasto.split(u'+');
    const QString base = parti.takeLast();
    Qt::KeyboardModifiers mod;
    for (const QString &m : std::as_const(parti)) {
        if (m == QLatin1String("shift"))
            mod |= Qt::ShiftModifier;
        else if (m == QLatin1String("ctrl"))
            mod |= Qt::ControlModifier;
        else if (m == QLatin1String("alt"))
            mod |= Qt::AltModifier;
    }
    // Qt reports Shift+Tab as a key of its own, so "shift+Tab" becomes Key_Backtab with the Shift
    // modifier kept; sent as Key_Tab it would not be the event that a real keyboard gives.
    for (const Nome &n : kTasti)
        if (base == QLatin1String(n.nome))
            return {n.tasto == Qt::Key_Tab && (mod & Qt::ShiftModifier) ? Qt::Key_Backtab : n.tasto, mod};
    // Qt's codes for letters are those of the capitals, hence toUpper: "s" gives the code of 'S',
    // which is Qt::Key_S. Shift is not implied by a capital in the name.
    if (base.size() == 1)
        return {Qt::Key(base.toUpper()[0].unicode()), mod};
    // The failure does not stop the test: the caller still gets a key, Key_unknown, and sends it.
    ADD_FAILURE() << "no such key: " << tasto.toStdString();
    return {Qt::Key_unknown, mod};
}

// Follows Qt's rule for radio buttons outside a button group: auto-exclusive ones with the same
// parent exclude each other. A null or any other kind of widget gives false, and an auto-exclusive
// button is in the same group as itself.
bool radioDelloStessoGruppo(const QWidget *a, const QWidget *b)
{
    const auto *ra = qobject_cast<const QRadioButton *>(a);
    const auto *rb = qobject_cast<const QRadioButton *>(b);
    return ra && rb && ra->autoExclusive() && rb->autoExclusive() && ra->parentWidget() == rb->parentWidget();
}

// The keys xdotool has sent are with the X server when it answers; the server has queued them for
// this process too, but they reach its event queue only when it reads its connection. A round trip
// to the server reads everything queued before the answer, so the keys are handled here before the
// caller looks at what they did, however loaded the machine (a plain processEvents can run before
// the keys arrive).
void alServer()
{
    QGuiApplication::sync();
}

// Presses `tasto`. On a real display xdotool holds a key 6 ms and waits 6 ms after its release, its
// pace for a sequence of keys typed at once; `subito` leaves both pauses out, for a key after which
// the caller waits for the screen's answer anyway.
void premiTasto(const QString &tasto, bool subito)
{
    if (Percorso::schermoReale()) {
        QStringList argomenti = {QStringLiteral("key"), QStringLiteral("--clearmodifiers")};
        // The option has to come before the key name, which is therefore appended last.
        if (subito)
            argomenti << QStringLiteral("--delay") << QStringLiteral("0");
        Percorso::xdotool(argomenti << tasto);
        alServer();
        return;
    }
    const auto [key, mod] = tastoQt(tasto);
    // an open menu takes the keys, as the platform gives them to it
    QWidget *dove = QApplication::activePopupWidget();
    // A popup with a focused part, such as a list, gets the key there; one without, such as a
    // plain menu, takes it itself. The focused widget and then the active window are tried only
    // when no popup is open.
    if (dove && dove->focusWidget())
        dove = dove->focusWidget();
    if (!dove)
        dove = QApplication::focusWidget();
    if (!dove)
        dove = QApplication::activeWindow();
    if (!dove) {
        ADD_FAILURE() << "no window takes the key " << tasto.toStdString();
        return;
    }
    QTest::keyClick(dove, key, mod);
    // Lets the events that the key posted run, so that the caller sees their effect on return.
    QApplication::processEvents();
}

} // namespace

void premi(const QString &tasto)
{
    premiTasto(tasto, false);
}

bool premiEMuovi(const QString &tasto)
{
    // Has to be read before the key is sent. It is only compared afterwards, never dereferenced,
    // so the key may destroy this widget; losing the focus to nothing counts as a move too.
    QWidget *prima = QApplication::focusWidget();
    // the next key waits until the focus has moved, as a person who looks at the screen does: the
    // key needs no pause of its own
    premiTasto(tasto, true);
    // Returns as soon as the focus differs, so the limits cost time only when it stays. Offscreen
    // the key has already been handled by now, and a short limit will do.
    return QTest::qWaitFor([prima]() { return QApplication::focusWidget() != prima; },
                           Percorso::schermoReale() ? 3000 : 200);
}

void scrivi(const QString &testo)
{
    if (Percorso::schermoReale()) {
        Percorso::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), testo});
        alServer();
        return;
    }
    for (const QChar c : testo) {
        // Looked up again for each character, because one character may move the focus and the
        // next must go where a real keyboard would send it.
        QWidget *dove = QApplication::focusWidget();
        if (!dove) {
            ADD_FAILURE() << "nothing takes the text " << testo.toStdString();
            return;
        }
        QTest::keyClicks(dove, QString(c));
        QApplication::processEvents();
    }
}

bool fuocoSu(QWidget *w, int ms)
{
    return QTest::qWaitFor(
        [w]() {
            QWidget *f = QApplication::focusWidget();
            // No focus at all counts as not there yet. isAncestorOf stays within one window, so a
            // part shown in a popup window of its own does not count.
            return f && (f == w || w->isAncestorOf(f));
        },
        ms);
}

QString fuoco()
{
    QWidget *f = QApplication::focusWidget();
    return f ? nome(controlloDi(f)) : QStringLiteral("nothing");
}

// Climbs from `w` towards its window and keeps the last match, so the outermost compound control
// wins: an editor in a slxCombo inside a slxGrid answers with the grid. A widget in no such
// control answers for itself, and null gives null.
QWidget *controlloDi(QWidget *w)
{
    QWidget *c = w;
    for (QWidget *p = w; p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<slxText *>(p) || qobject_cast<comboCom *>(p) || qobject_cast<comboKgt *>(p) ||
            qobject_cast<slxCombo *>(p) || qobject_cast<slxGrid *>(p) || qobject_cast<hNav *>(p))
            c = p;
    }
    return c;
}

// Needs a control that is not null. The kinds are tried in order and the first match supplies the
// text; a kind not listed gets only its class and place.
QString nome(QWidget *c)
{
    QString n = QString::fromLatin1(c->metaObject()->className());
    QString testo;
    if (auto *b = qobject_cast<slxButton *>(c))
        testo = b->Caption().isEmpty() ? b->toolTip() : b->Caption();
    else if (auto *q = qobject_cast<QAbstractButton *>(c))
        testo = q->text();
    else if (auto *t = qobject_cast<slxText *>(c))
        testo = t->Field().isEmpty() ? t->Text() : t->Field();
    else if (auto *k = qobject_cast<comboKgt *>(c))
        testo = k->Field();
    else if (auto *ts = qobject_cast<QTabBar *>(c))
        testo = KeyQueue::captionText(ts->tabText(ts->currentIndex()));
    // Cut to 40 characters to keep messages short; an empty text adds no quotes.
    if (!testo.isEmpty())
        n += QStringLiteral(" \"") + testo.left(40) + u'"';
    // The place is relative to the control's window, which tells apart two controls of the same
    // class and caption wherever the window stands.
    const QPoint p = c->mapTo(c->window(), QPoint(0, 0));
    return n + QStringLiteral(" at %1,%2").arg(p.x()).arg(p.y());
}

// The kit's boxes are asked first whether they are locked; the kinds in the last statement count
// whatever their state. Visibility and enabling are left to the caller.
bool prendeInput(QWidget *c)
{
    if (auto *t = qobject_cast<slxText *>(c))
        return !t->Locked();
    if (auto *kgt = qobject_cast<comboKgt *>(c))
        return !kgt->Locked();
    if (auto *com = qobject_cast<comboCom *>(c))
        return !com->Locked();
    if (auto *cmb = qobject_cast<slxCombo *>(c))
        return !cmb->Locked();
    // With a single tab there is nothing to switch to.
    if (auto *ts = qobject_cast<QTabBar *>(c))
        return ts->count() > 1;
    return qobject_cast<QComboBox *>(c) || qobject_cast<QAbstractButton *>(c) ||
           qobject_cast<slxButton *>(c) || qobject_cast<hNav *>(c) || qobject_cast<slxGrid *>(c) ||
           qobject_cast<QAbstractItemView *>(c);
}

QList<QWidget *> controlliDiInput(QWidget *finestra)
{
    QList<QWidget *> out;
    const QList<QWidget *> tutti = finestra->findChildren<QWidget *>();
    for (QWidget *w : tutti) {
        // The first condition drops the inner parts of compound controls, so that each is listed
        // once, as the whole.
        if (controlloDi(w) != w || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
            continue;
        // the items of the kit's grid, and the hidden editors of the grid, are the grid's
        if (qobject_cast<QAbstractItemView *>(w) && controlloDi(w->parentWidget()) != w->parentWidget())
            continue;
        if (prendeInput(w))
            out << w;
    }
    return out;
}

QStringList coperture(QWidget *finestra)
{
    QStringList out;
    for (QWidget *c : controlliDiInput(finestra)) {
        const QWidget *padre = c->parentWidget();
        if (!padre)
            continue;
        // a parent's children are listed bottom to top
        const QObjectList fratelli = padre->children();
        // Starting just after `c` leaves only the siblings stacked above it. Both geometries are
        // in the parent's coordinates and can be compared directly: a box 100 pixels wide at x 0
        // is overlapped by a neighbour at x 99, not by one at x 100.
        for (qsizetype i = fratelli.indexOf(c) + 1; i < fratelli.size(); ++i) {
            // The children include objects that are not widgets, for which the cast gives null.
            auto *s = qobject_cast<QWidget *>(fratelli[i]);
            if (s && !s->isWindow() && s->isVisible() && s->geometry().intersects(c->geometry()))
                out << nome(c) + QStringLiteral(" is covered by ") + nome(s);
        }
    }
    return out;
}

QWidget *primoControllo(QWidget *finestra)
{
    // of a group of options one of which is chosen, the chosen one
    const auto nonScelta = [](QWidget *w) {
        auto *r = qobject_cast<QRadioButton *>(w);
        // A button that is chosen, or has no parent to look for others in, is not passed over.
        // When no option of the group is chosen, the first in the chain can be the stop.
        if (!r || r->isChecked() || !r->parentWidget())
            return false;
        for (QRadioButton *o :
             r->parentWidget()->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly))
            if (o->isChecked() && o->isVisible() && o->isEnabled() && radioDelloStessoGruppo(o, r))
                return true;
        return false;
    };
    // The focus chain is a ring through the window itself, so meeting `finestra` again means that
    // every widget has been tried.
    for (QWidget *w = finestra->nextInFocusChain(); w && w != finestra; w = w->nextInFocusChain()) {
        // A widget with a focus proxy hands the focus on and would never be the focused one that
        // `verificaCatena` waits for.
        if (!finestra->isAncestorOf(w) || w->focusProxy() || !w->isVisible() || !w->isEnabled() ||
            nonScelta(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus || qobject_cast<QRadioButton *>(w))
            return w;
    }
    return nullptr;
}

// The focus must already be in `finestra`. On an error the controls met so far stay in the result,
// for the message.
Giro giro(QWidget *finestra, bool avanti)
{
    Giro g;
    QWidget *f = QApplication::focusWidget();
    if (!f || !finestra->isAncestorOf(f)) {
        g.errore = QStringLiteral("the focus is not in the window");
        return g;
    }
    QWidget *primo = controlloDi(f);
    g.controlli << primo;
    // The limit ends a walk caught in a loop that does not include the first control.
    for (int passo = 0; passo < 400; ++passo) {
        if (!premiEMuovi(avanti ? QStringLiteral("Tab") : QStringLiteral("shift+Tab"))) {
            g.errore = QStringLiteral("the focus did not move from ") +
                       nome(controlloDi(QApplication::focusWidget()));
            return g;
        }
        QWidget *ora = QApplication::focusWidget();
        if (!ora || !finestra->isAncestorOf(ora)) {
            g.errore = QStringLiteral("the focus left the window for ") +
                       (ora ? nome(controlloDi(ora)) : QStringLiteral("nothing"));
            return g;
        }
        QWidget *c = controlloDi(ora);
        // The picture has to be taken now, while the button has the focus. This comes before the
        // test for the end of the walk, so that a button the walk started on is pictured too, on
        // the return to it.
        if (auto *b = qobject_cast<slxButton *>(c); b && !g.pulsanti.contains(b))
            g.pulsanti.insert(b, b->grab().toImage());
        if (c == primo)
            return g;
        // Successive stops inside one compound control count once: two parts of a picker and then
        // a text box give the picker and the box.
        if (c != g.controlli.last())
            g.controlli << c;
    }
    g.errore = QStringLiteral("the walk never came back to its first control");
    return g;
}

namespace {

QStringList nomi(const QList<QWidget *> &controlli)
{
    QStringList out;
    for (QWidget *c : controlli)
        out << nome(c);
    return out;
}

} // namespace

QChar letteraDi(const QString &caption)
{
    // The bound leaves room for the character after the ampersand, so a trailing '&' marks
    // nothing.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toLower();
        // Skips the second ampersand as well: "R&&D &Note" gives 'n', where without the skip the
        // second '&' would give 'd'.
        ++i; // "&&" is an ampersand shown
    }
    return QChar();
}

QString lettereDelMenu()
{
    QString out;
    // Without a main window no letter is taken, and the buttons are compared only with one
    // another.
    if (!frmMain)
        return out;
    const QList<QAction *> voci = frmMain->menuBar()->actions();
    for (QAction *a : voci)
        if (const QChar l = letteraDi(a->text()); !l.isNull() && a->isVisible())
            out += l;
    return out;
}

QList<slxButton *> pulsantiDiComando(QWidget *finestra)
{
    QList<slxButton *> out;
    const QList<slxButton *> tutti = finestra->findChildren<slxButton *>();
    for (slxButton *b : tutti)
        if (b->isVisible() && !b->Caption().isEmpty())
            out << b;
    return out;
}

void verificaPulsanti(QWidget *finestra, const QString &titolo)
{
    SCOPED_TRACE(titolo.toStdString());
    const QString menu = lettereDelMenu();
    QHash<QChar, slxButton *> prese;
    for (slxButton *b : pulsantiDiComando(finestra)) {
        const QChar l = letteraDi(b->Caption());
        EXPECT_FALSE(l.isNull()) << nome(b).toStdString() << " has no access letter";
        if (l.isNull())
            continue;
        EXPECT_FALSE(menu.contains(l)) << nome(b).toStdString() << ": Alt+" << QString(l).toStdString()
                                       << " is a menu's of the menu bar";
        if (slxButton *altro = prese.value(l))
            ADD_FAILURE() << nome(b).toStdString() << " and " << nome(altro).toStdString()
                          << " have the same access letter " << QString(l).toStdString();
        // Replaces the earlier holder of the letter, so a third button with the same one is
        // reported against the second.
        prese.insert(l, b);
        bool tasto = false;
        // The letter in the caption is not enough: an enabled shortcut among the button's children
        // must carry it, compared as "Alt+S" for 's'.
        const QList<QShortcut *> scorciatoie = b->findChildren<QShortcut *>();
        for (QShortcut *s : scorciatoie)
            tasto =
                tasto || (s->isEnabled() && s->key() == QKeySequence(QStringLiteral("Alt+") + l.toUpper()));
        EXPECT_TRUE(tasto) << nome(b).toStdString() << ": Alt+" << QString(l).toStdString()
                           << " does not press it";
    }
}

// The button must not have the focus when this is called, since the picture to compare with is
// taken here. Both are brought to one pixel format so that equal colours compare equal.
double cambioDelBordo(slxButton *b, const QImage &conFuoco)
{
    const QImage senza = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage con = conFuoco.convertToFormat(QImage::Format_RGB32);
    // Pictures that cannot be compared give 0, which `verificaCatena` reports as a missing frame.
    if (senza.size() != con.size() || senza.isNull())
        return 0.0;
    int bordo = 0, diversi = 0;
    for (int y = 0; y < senza.height(); ++y) {
        for (int x = 0; x < senza.width(); ++x) {
            // Only the outermost ring of pixels counts. A 10 by 5 picture has 26 of them; if 20
            // differ the answer is about 0.77.
            if (x != 0 && y != 0 && x != senza.width() - 1 && y != senza.height() - 1)
                continue;
            ++bordo;
            if (senza.pixel(x, y) != con.pixel(x, y))
                ++diversi;
        }
    }
    return bordo ? double(diversi) / bordo : 0.0;
}

void verificaCatena(QWidget *finestra, const QString &titolo, bool pulsanti)
{
    SCOPED_TRACE(titolo.toStdString());
    Percorso::fotoDi(finestra, QStringLiteral("tab-") + titolo);
    QWidget *primo = primoControllo(finestra);
    ASSERT_TRUE(primo) << "no control takes the focus";
    primo->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([primo]() { return QApplication::focusWidget() == primo; }, 3000))
        << "the first control " << nome(controlloDi(primo)).toStdString() << " does not take the focus";
    const Giro avanti = giro(finestra, true);
    EXPECT_TRUE(avanti.errore.isEmpty()) << "Tab: " << avanti.errore.toStdString() << "\n  after "
                                         << nomi(avanti.controlli).join(QStringLiteral("\n  ")).toStdString();
    // The checks below compare against a complete forward walk, so a broken one would only add
    // misleading failures.
    if (!avanti.errore.isEmpty())
        return;
    // The forward walk ended on the control it began with, so this one starts from the same place.
    const Giro indietro = giro(finestra, false);
    EXPECT_TRUE(indietro.errore.isEmpty()) << "Shift+Tab: " << indietro.errore.toStdString();
    // Shift+Tab meets the controls of Tab in the reverse order
    QList<QWidget *> atteso = avanti.controlli;
    // The first control stays in front because both walks start there: A B C D is expected back as
    // A D C B.
    std::reverse(atteso.begin() + 1, atteso.end());
    EXPECT_TRUE(indietro.controlli == atteso)
        << "Shift+Tab does not retrace Tab.\n  Tab:\n    "
        << nomi(avanti.controlli).join(QStringLiteral("\n    ")).toStdString() << "\n  Shift+Tab:\n    "
        << nomi(indietro.controlli).join(QStringLiteral("\n    ")).toStdString();
    // every control that takes input is a stop; of a group of options, the chosen one
    for (QWidget *c : controlliDiInput(finestra)) {
        // Tab stops at one option of a group, so the others count as reached through it.
        const bool raggiunto = std::any_of(avanti.controlli.begin(), avanti.controlli.end(), [c](QWidget *s) {
            return s == c || radioDelloStessoGruppo(s, c);
        });
        EXPECT_TRUE(raggiunto) << "Tab does not reach " << nome(c).toStdString();
    }
    // and nothing else is
    for (QWidget *c : avanti.controlli)
        EXPECT_TRUE(prendeInput(c) && c->isVisible())
            << "Tab stops at a box that takes no input: " << nome(c).toStdString();
    // and none of them is partly hidden by another widget
    const QStringList coperti = coperture(finestra);
    EXPECT_TRUE(coperti.isEmpty()) << coperti.join(QStringLiteral("\n")).toStdString();
    if (!pulsanti)
        return;
    verificaPulsanti(finestra, titolo);
    // each button met shows where the focus is, along its edge (the focus is elsewhere now)
    for (auto it = avanti.pulsanti.cbegin(); it != avanti.pulsanti.cend(); ++it) {
        // The cast holds because `giro` puts only slxButton objects in this map.
        auto *b = static_cast<slxButton *>(it.key());
        // A button that has the focus now, as the first control may after the walk back, cannot
        // give the picture without it.
        if (b->hasFocus() || !b->isVisible())
            continue;
        EXPECT_GT(cambioDelBordo(b, it.value()), 0.5) << nome(b).toStdString() << " shows no focus frame";
    }
}

} // namespace tastiera
