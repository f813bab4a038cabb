// The landing walk: into every box of every card and module that takes a value, distinct marker values
// typed with real keys and ended every way a user ends a field (Return, Tab, Shift+Tab, another field's
// access letter, the save letter, a click on another field, a page switch), two markers in a row (the
// second typed wherever the first one's ending took the focus), at a person's pace and typed ahead. The
// windows and their boxes are read from the forms themselves: the cards of the menu "Schede" and the
// modules their buttons open, page by page. After each page the stored rows are compared with the
// control that had the focus when each marker's first key was typed: every marker is stored once, in
// that control's column, or refused with a word, and no other stored value changes.
// Offscreen the typing rhythm is the test's own clock; on a real display (scripts/e2e-shots.sh) the
// keys go through the X server, the rhythm on the real clock pushed past it before each key.
#include "Percorso.h"
#include "Tastiera.h"

#include "CardForm.h"
#include "Globals.h"
#include "KeyQueue.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "SystemServices.h"
#include "TipoCampo.h"
#include "Value.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "ModuloForm.h"
#include "hNav.h"
#include "mainForm.h"
#include "slxButton.h"
#include "GridTable.h"
#include "gridColumn.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"
#include "tbButton.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QShortcut>
#include <QStyleHints>
#include <QTabBar>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

// Every word the program says while the walk types: the boxes, answered with their default button as
// a user who reads them and goes on, and the notices of refused keys.
class Parole : public MessageBoxResponder
{
public:
    int respond(const MessageBoxRecord &box) override
    {
        testi << box.text.simplified();
        const int set = box.style & 0x0F;
        if (no && (set == 3 || set == 4))
            return 7; // No: what is left on the screen is dropped
        return ScriptedMessageBoxes::defaultAnswer(box.style);
    }
    bool no = false; // closing: a question is answered No
    void notice(const QString &text) override { testi << text.simplified(); }
    QStringList testi;
};

// The clicks the program has had from the X server: each release a window of the program was handed.
// A click the window manager holds a moment reaches the program later than the keys typed after it.
class ClicRicevuti : public QObject
{
public:
    ClicRicevuti() { qApp->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && e->spontaneous() && o->isWindowType())
            ++m_n;
        return false;
    }
    int quanti() const { return m_n; }

private:
    int m_n = 0;
};

// On a real display: whether the program has read every event the X server sent it up to now. The
// keys and clicks xdotool sends are with the server when it answers, and a round trip from the
// program (QGuiApplication::sync) has them read from its connection; but another thread of the
// program hands them on to the event loop, which may run before it did. A property changed on a
// window of the walk's own comes back as an event after every event the server sent before it:
// once the loop has handled that one, it has handled them all.
class LettoDalServer : public QAbstractNativeEventFilter
{
public:
    LettoDalServer()
    {
        m_finestra.create();
        qApp->installNativeEventFilter(this);
    }
    ~LettoDalServer() override { qApp->removeNativeEventFilter(this); }
    // Changes the window's title, and runs the event loop until its change has come back: the loop
    // sleeps until an event comes (not a fixed pause between looks, as QTest::qWaitFor makes).
    bool attendi()
    {
        const int prima = m_tornati;
        m_finestra.setTitle(QString::number(++m_volte));
        QTimer sveglia; // wakes the loop should nothing come
        sveglia.start(100);
        QDeadlineTimer fine(5000);
        while (m_tornati == prima && !fine.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return m_tornati > prima;
    }
    bool nativeEventFilter(const QByteArray &tipo, void *messaggio, qintptr *) override
    {
        // an xcb event: its kind in the first byte, a property's window at byte 4
        if (tipo != "xcb_generic_event_t")
            return false;
        const auto *b = static_cast<const uchar *>(messaggio);
        constexpr uchar kPropertyNotify = 28;
        quint32 finestra = 0;
        std::memcpy(&finestra, b + 4, sizeof finestra);
        if ((b[0] & 0x7f) == kPropertyNotify && finestra == m_finestra.winId())
            ++m_tornati;
        return false;
    }

private:
    QWindow m_finestra;
    int m_volte = 0;
    int m_tornati = 0;
};

// The tables a declaration's cards and modules write, and the registry of firms.
const char *const kTabelleScritte[] = {"Ditte",     "SezAnag", "SezRif",  "ModRif",    "RecRif",
                                       "SezInt",    "ModInt",  "SezVfu",  "RecVfu",    "ModVfu",
                                       "RecModVfu", "SezImb",  "RecImb",  "ModImb",    "RecModImb",
                                       "SezRaee",   "RecRaee", "ModRaee", "RecModRaee"};

// Every stored value: "table/row/column" -> its text ("Null" for none).
using Stato = QMap<QString, QString>;

Stato statoDelDatabase()
{
    Stato s;
    for (const char *t : kTabelleScritte) {
        const QString tabella = QString::fromLatin1(t);
        Recordset rs;
        rs.open(QStringLiteral("SELECT rowid AS rigaWalk, * FROM ") + tabella, db->vekCnn);
        for (; !rs.eof(); rs.moveNext()) {
            const QString riga = tabella + u'/' + rs.field(0).toString() + u'/';
            for (int i = 1; i < rs.fieldCount(); ++i)
                s.insert(riga + rs.fieldName(i),
                         rs.field(i).isNull() ? QStringLiteral("Null") : rs.field(i).toString());
        }
    }
    return s;
}

// The ways a user ends a field.
enum class Fine { Invio, Tab, ShiftTab, Lettera, Salva, Clic, Pagina, Chiudi };

const char *nomeFine(Fine f)
{
    switch (f) {
    case Fine::Invio:
        return "Return";
    case Fine::Tab:
        return "Tab";
    case Fine::ShiftTab:
        return "Shift+Tab";
    case Fine::Lettera:
        return "a field's letter";
    case Fine::Salva:
        return "the save letter";
    case Fine::Clic:
        return "a click on another field";
    case Fine::Pagina:
        return "a page switch";
    case Fine::Chiudi:
        return "Ctrl+F4";
    }
    return "?";
}

// How a pass ends its window: saved with its letter, or closed by Ctrl+F4 with its question answered
// Yes (save) or No (drop what the window shows).
enum class Chiusura { Nessuna, Salva, Scarta };

// A marker typed: the keys, the value it stands for, the control the screen framed when its first key
// was typed and the column that control shows (empty: a control that shows none, where the marker must
// be refused with a word; "*" a grid, whose cells are rows of their own).
struct SegnoDigitato
{
    QString tasti;
    QString valore;
    bool numero = false;
    bool data = false;
    QString dove;
    QString colonna;
    qsizetype paroleDa = 0, paroleA = 0; // the words said from its first key to the next marker's
    bool sostituito = false;             // typed over by a later marker of the walk in the same control
    bool scartato = false;               // the window closed on it, its question answered No
    QString codice;                      // on a grid of codes: the code of the row meant
    const char *fine = "";               // how the field was ended after it
    QPointer<QWidget> controllo;         // the control typed into
    std::function<void()> rimetti;       // puts back the value it held before
};

// What one window did with the markers typed into it.
struct Approdi
{
    int provati = 0;
    int scritti = 0;
    int rifiutati = 0;
    QStringList guasti;
    qint64 ms = 0; // the time the window's passes took
};

class Approdo : public Percorso
{
protected:
    void SetUp() override
    {
        Percorso::SetUp();
        m_orologio.start();
        // offscreen the clock stands still but for the pauses the walk makes; on a display it runs,
        // pushed on by them
        SystemServices::setMilliseconds(
            [this]() { return (schermoReale() ? m_orologio.elapsed() : 0) + m_spinta; });
    }
    void TearDown() override
    {
        SystemServices::setMilliseconds(nullptr);
        m_letto.reset();
        Percorso::TearDown();
    }

    // The cards of the menu "Schede" (its submenus included), by their items.
    // The boxes of `finestra` shown now that take a typed value into a column of theirs.
    static QList<slxText *> caselle(CardForm *finestra)
    {
        QList<slxText *> out;
        for (QWidget *w : tastiera::controlliDiInput(finestra)) {
            auto *t = qobject_cast<slxText *>(w);
            if (t && t->window() == finestra->window() && !t->Field().isEmpty() && t->isEnabled())
                out << t;
        }
        return out;
    }

    // The access letter of a box (the shortcut its label gave it), a null character when it has none.
    static QChar letteraDelCampo(QWidget *campo)
    {
        for (QShortcut *s : campo->findChildren<QShortcut *>(QString(), Qt::FindDirectChildrenOnly)) {
            const QString k = s->key().toString();
            if (s->isEnabled() && k.startsWith(QLatin1String("Alt+")) && k.size() == 5)
                return k.back().toLower();
        }
        return QChar();
    }

    // Every key and click sent so far handled by the program, and the work they queued done.
    void letto()
    {
        if (schermoReale()) {
            // a click the window manager still holds, and the keys typed after it that the program
            // keeps for it, are not yet with the program however long the X server is asked
            clicRicevuto();
            QGuiApplication::sync();
            if (!m_letto)
                m_letto = std::make_unique<LettoDalServer>();
            EXPECT_TRUE(m_letto->attendi()) << "the X server's events did not come back in 5 s";
        }
        flushEvents();
    }

    // The user looks at the screen before the next key: what the keys before it did is painted.
    void guarda()
    {
        m_spinta += KeyQueue::kAnticipo + 200;
        letto();
        if (!schermoReale())
            return;
        // a box that the last character filled has moved the focus on by itself: the user sees the
        // move, and the next key comes once the rhythm of typing has passed since that character (the
        // keys' times are the X server's, which only the real clock moves on)
        QWidget *f = QApplication::focusWidget();
        if (m_carattere && (f ? tastiera::controlloDi(f) : nullptr) != m_fuocoAlTasto) {
            // (the key was stamped before the clock started: the next one is past the rhythm once the
            // clock is)
            const qint64 resta = KeyQueue::kAnticipo + 20 - m_dalTasto.elapsed();
            if (resta > 0)
                QTest::qWait(int(resta));
            m_attesePerRitmo += qMax<qint64>(resta, 0);
        }
        m_carattere = false;
    }
    // A key. On a real display, at a person's pace, pressed and released at once, without xdotool's
    // own pauses around it (6 ms held, 6 ms after): the pace is the walk's, given by `guarda` before
    // the key. Typed ahead, with those pauses, the rhythm of the walk's typing ahead so far.
    void tasto(const QString &k, bool ritmo)
    {
        if (ritmo)
            guarda();
        if (!schermoReale()) {
            tastiera::premi(k);
            return;
        }
        QWidget *f = QApplication::focusWidget();
        m_fuocoAlTasto = f ? tastiera::controlloDi(f) : nullptr;
        xdotool(ritmo ? QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                    QStringLiteral("--delay"), QStringLiteral("0"), k}
                      : QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers"), k});
        QGuiApplication::sync();
        m_dalTasto.start();
        m_carattere = k.size() == 1 || k == QLatin1String("comma");
    }
    // A click at `p` of `w` (its middle by default), handled by the program before the walk reads
    // where it took the focus; at a person's pace the walk also waits for that focus.
    void clic(QWidget *w, bool ritmo, std::optional<QPoint> dove = std::nullopt)
    {
        if (ritmo)
            guarda();
        attiva();
        QPoint p = dove.value_or(w->rect().center());
        const QStyleHints *h = QGuiApplication::styleHints();
        const bool sulPosto =
            m_dalClic.isValid() && m_dalClic.elapsed() < h->mouseDoubleClickInterval() + 50 &&
            (w->mapToGlobal(p) - m_ultimoClic).manhattanLength() <= 2 * h->mouseDoubleClickDistance() + 2;
        // a click on a grid's cell is one of its own, never the second of a double click: one that
        // comes soon after a click at the same spot goes a little to the side of it
        if (qobject_cast<GridTable *>(w) && sulPosto) {
            p.rx() += p.x() > w->width() / 2 ? -(2 * h->mouseDoubleClickDistance() + 6)
                                             : 2 * h->mouseDoubleClickDistance() + 6;
            p.setX(qBound(2, p.x(), w->width() - 3));
        } else if (ritmo && sulPosto && schermoReale()) {
            // a person who clicks a box again, not a double click
            QTest::qWait(int(h->mouseDoubleClickInterval() + 50 - m_dalClic.elapsed()));
        }
        if (schermoReale()) {
            // the pointer moves for this click once the click before has reached the program: xdotool
            // moves it by setting its place at once, even while the window manager holds that click,
            // whose release would then come after a move with the button down (a drag of a box's
            // text), which no hand on a mouse makes. The click keeps xdotool's pause after it: a
            // click followed at once by keys has once left a box of several lines dragging its text
            // from a timer of its own, the release never seen.
            clicRicevuto();
            clicca(w, p);
            ++m_clicFatti;
            // at a person's pace the click is seen before the next key; typed ahead the keys follow
            // xdotool's pause, and may reach the program before the click
            if (ritmo)
                clicRicevuto();
        } else {
            QWidget *dentro = w->childAt(p) ? w->childAt(p) : w;
            QTest::mouseClick(dentro, Qt::LeftButton, {}, dentro->mapFrom(w, p));
        }
        m_ultimoClic = w->mapToGlobal(p);
        m_dalClic.start();
        m_carattere = false;
        letto();
        if (ritmo)
            (void)tastiera::fuocoSu(w, 500);
    }

    // Waits until the program has had every click made so far: a busy machine's window manager may
    // hold a click for a second or more (a click on a window that a dialog blocks is never handed to
    // the program: after 10 seconds the walk goes on, and says so).
    void clicRicevuto()
    {
        if (!m_clic)
            m_clic = std::make_unique<ClicRicevuti>();
        if (m_clic->quanti() >= m_clicFatti)
            return;
        QTimer sveglia; // wakes the loop should nothing come
        sveglia.start(50);
        QDeadlineTimer fine(10000);
        while (m_clic->quanti() < m_clicFatti && !fine.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (m_clic->quanti() < m_clicFatti)
            std::cout << "    a click did not reach the program in 10 s\n";
        m_clicFatti = m_clic->quanti();
    }

    // The marker for the control that has the focus now: a value its kind of box takes.
    SegnoDigitato segnoPer(QWidget *fuoco)
    {
        SegnoDigitato s;
        QWidget *c = fuoco ? tastiera::controlloDi(fuoco) : nullptr;
        s.dove = c ? tastiera::nome(c) : QStringLiteral("nothing");
        s.controllo = c;
        const int n = m_numero += 7;
        const QString cifre = QString::number(n);
        auto *box = qobject_cast<slxText *>(c);
        if (box && !box->Locked()) {
            s.colonna = box->Field();
            s.rimetti = [box = QPointer<slxText>(box), v = box->Value()]() {
                if (box)
                    box->setValue(v);
            };
            switch (box->tipo()) {
            case TipoCampo::Intero: {
                const int d = box->IntDigits() > 0 ? qMin(box->IntDigits(), 4) : 4;
                QString v = cifre.right(d);
                while (v.size() > 1 && v.startsWith(u'0'))
                    v.remove(0, 1);
                if (v == QLatin1String("0"))
                    v = QStringLiteral("7");
                s.tasti = v;
                s.valore = v;
                s.numero = true;
                return s;
            }
            case TipoCampo::Decimale: {
                const int d = box->IntDigits() > 0 ? qMin(box->IntDigits(), 4) : 4;
                QString v = cifre.right(d);
                s.tasti = v + (box->DecDigits() > 0 ? QStringLiteral(",5") : QString());
                s.valore = QString::number(v.toDouble() + (box->DecDigits() > 0 ? 0.5 : 0.0), 'f', 4);
                s.numero = true;
                return s;
            }
            case TipoCampo::Data: {
                const QDate d(2014, 1 + (n / 28) % 12, 1 + n % 28);
                s.tasti = d.toString(QStringLiteral("ddMMyyyy"));
                s.valore = d.toString(Qt::ISODate);
                s.data = true;
                return s;
            }
            default:
                break;
            }
            const int ch = box->Characters();
            const bool lettere = ch == 63 || (ch & 6);
            const bool numeri = ch == 63 || (ch & 8);
            QString v;
            if (lettere) {
                // the digits spelt as letters, so that a box of letters alone takes it whole
                v = QStringLiteral("QW");
                for (const QChar d : cifre)
                    v += numeri ? d : QChar(u'A' + (d.unicode() - u'0'));
            } else {
                v = cifre;
            }
            if (box->MaxLength() > 0)
                v = v.right(box->MaxLength());
            s.tasti = v;
            s.valore = v;
            return s;
        }
        if (auto *com = qobject_cast<comboCom *>(c))
            s.rimetti = [com = QPointer<comboCom>(com), v = com->Value()]() {
                if (com)
                    com->setValue(v);
            };
        if (auto *k = qobject_cast<comboKgt *>(c))
            s.colonna = k->Field(); // a unit picker takes no digits: refused, or its column
        else if (qobject_cast<slxGrid *>(c))
            s.colonna = QStringLiteral("*");
        s.tasti = cifre;
        s.valore = cifre;
        s.numero = true;
        return s;
    }

    // Keeps the marker about to be typed, with the words said so far.
    void segnato(const Parole &parole, SegnoDigitato &s)
    {
        s.paroleDa = parole.testi.size();
        // a control the walk typed into before: the marker it took is typed over, not lost
        for (SegnoDigitato &prima : m_segni)
            if (!prima.colonna.isEmpty() && prima.dove == s.dove && prima.colonna == s.colonna)
                prima.sostituito = true;
        if (!m_segni.isEmpty())
            m_segni.last().paroleA = s.paroleDa;
        m_segni << s;
    }

    void scriviSegno(Parole &parole, bool ritmo)
    {
        if (ritmo) {
            guarda();
        } else {
            // the program's own moves queued before the key are made before it, and a click the
            // window manager still holds has reached the program: the marker is meant for the field
            // clicked, which the screen frames once the click is seen
            clicRicevuto();
            letto();
        }
        SegnoDigitato s = segnoPer(QApplication::focusWidget());
        if (auto *t = qobject_cast<slxText *>(s.controllo.data());
            t && qEnvironmentVariableIsSet("VEK_APPRODO_TRACCIA"))
            std::cout << "      [" << t->Text().toStdString() << "] " << t->SelStart() << "+"
                      << t->SelLength() << "\n";
        segnato(parole, s);
        for (const QChar c : s.tasti)
            tasto(c == u',' && schermoReale() ? QStringLiteral("comma") : QString(c), ritmo);
    }

    // Ends the field being typed into the way `f` says; `dopo` is the box a click or a letter goes to.
    void termina(Fine f, CardForm *finestra, slxText *dopo, bool ritmo)
    {
        if (!m_segni.isEmpty() && !*m_segni.last().fine)
            m_segni.last().fine = nomeFine(f);
        switch (f) {
        case Fine::Invio:
            tasto(QStringLiteral("Return"), ritmo);
            break;
        case Fine::Tab:
            tasto(QStringLiteral("Tab"), ritmo);
            break;
        case Fine::ShiftTab:
            tasto(QStringLiteral("shift+Tab"), ritmo);
            break;
        case Fine::Lettera: {
            const QChar l = dopo ? letteraDelCampo(dopo) : QChar();
            tasto(l.isNull() ? QStringLiteral("Tab") : QStringLiteral("alt+") + l, ritmo);
            break;
        }
        case Fine::Salva: {
            const QChar l = finestra->pulsanteSalva()
                                ? tastiera::letteraDi(finestra->pulsanteSalva()->Caption())
                                : QChar();
            tasto(l.isNull() ? QStringLiteral("Tab") : QStringLiteral("alt+") + l, ritmo);
            break;
        }
        case Fine::Clic:
            if (dopo && dopo->isVisible())
                clic(dopo, ritmo);
            else
                tasto(QStringLiteral("Tab"), ritmo);
            break;
        case Fine::Pagina:
            tasto(QStringLiteral("ctrl+Next"), ritmo);
            break;
        case Fine::Chiudi:
            tasto(QStringLiteral("ctrl+F4"), ritmo);
            break;
        }
    }

    // The card a window's navigator shows ("Scheda 1 di 3", or the caption of a new card).
    static QString schedaMostrata(CardForm *finestra)
    {
        hNav *nav = finestra->findChild<hNav *>();
        return nav && nav->slNav() ? nav->slNav()->Caption() : QString();
    }

    // A refusal that took the window off the stored card it showed (an unknown waste code makes the
    // card a new one): the walk goes back to the stored card, dropping what the new one shows, as a
    // user who read the word would, so that the markers that follow, and the next pass, are typed
    // into the card the pass began on.
    void tornaAllaScheda()
    {
        CardForm *finestra = m_finestra.data();
        if (!finestra || m_schedaInizio.isEmpty() || schedaMostrata(finestra) == m_schedaInizio)
            return;
        hNav *nav = finestra->findChild<hNav *>();
        if (!nav)
            return;
        Parole risposte;
        risposte.no = true;
        MessageBoxes::setResponder(&risposte);
        // the pass began on the first card (schedaPoiModuli goes there): the first card's button, or,
        // where the navigator still counts the new card as the first, the next card's and back
        if (!nav->tbn(0)->Enabled() && nav->tbn(2)->Enabled()) {
            nav->tbn(2)->Click();
            flushEvents();
        }
        if (nav->tbn(0)->Enabled())
            nav->tbn(0)->Click();
        flushEvents();
        MessageBoxes::setResponder(m_parole);
        if (qEnvironmentVariableIsSet("VEK_APPRODO_TRACCIA"))
            std::cout << "      back to the stored card: " << schedaMostrata(finestra).toStdString() << "\n";
    }

    // A box that refused the marker in words keeps the focus and the text typed: the walk puts its
    // value back, as a user who read the word would, so that the window can be left.
    void rimetti(const Parole &parole)
    {
        letto();
        if (m_segni.isEmpty())
            return;
        const SegnoDigitato &s = m_segni.last();
        if (qEnvironmentVariableIsSet("VEK_APPRODO_TRACCIA"))
            std::cout << "      " << s.tasti.toStdString() << " into " << s.dove.toStdString() << ", "
                      << s.fine
                      << (parole.testi.size() > s.paroleDa ? " -> " + parole.testi.last().toStdString()
                                                           : std::string())
                      << " -> now " << tastiera::fuoco().toStdString() << "\n";
        QWidget *f = QApplication::focusWidget();
        if (parole.testi.size() > s.paroleDa && s.controllo && f &&
            (f == s.controllo || s.controllo->isAncestorOf(f))) {
            if (s.rimetti)
                s.rimetti();
            else
                tastiera::premi(QStringLiteral("Escape"));
            flushEvents();
        }
        if (parole.testi.size() > s.paroleDa)
            tornaAllaScheda();
    }

    static bool stessoValore(const SegnoDigitato &s, const QString &salvato)
    {
        if (s.data)
            return salvato.startsWith(s.valore) ||
                   QDate::fromString(salvato.left(10), QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate) ==
                       s.valore;
        if (s.numero) {
            // the stored number as the program's Italian formats give it ("4155,5"), or plain
            bool ok = false;
            double v = QLocale(QLocale::Italian, QLocale::Italy).toDouble(salvato, &ok);
            if (!ok)
                v = salvato.toDouble(&ok);
            return ok && qAbs(v - s.valore.toDouble()) < 1e-6;
        }
        return salvato.compare(s.valore, Qt::CaseInsensitive) == 0;
    }

    // The grids of `finestra` shown now whose rows are a list of codes (waste codes, operations) with
    // a quantity each.
    static QList<slxGrid *> griglieDiCodici(CardForm *finestra)
    {
        QList<slxGrid *> out;
        for (slxGrid *g : finestra->findChildren<slxGrid *>())
            if (g->window() == finestra->window() && g->isVisible() && g->isEnabled() && g->CodeCol() >= 0 &&
                g->Rows() >= 2 && colonnaQuantita(g) > 0)
                out << g;
        return out;
    }

    // A code then a quantity on a grid of codes, each case at the pace of the pass: the code ended by
    // Return and its quantity; the code, a look, and digits of which the first goes on into a longer
    // code (R1, then 35: R13, the 5 refused); the same typed in one run (D1250: D12, the 5 and the 0
    // refused); on an insertion row, a code the grid lists, Return, and a quantity. Each quantity is
    // a marker meant for the row of the code typed: it is stored once there, or refused with a word.
    void codiciEQuantita(slxGrid *g, Parole &parole, bool ritmo)
    {
        GridTable *t = g->hfg();
        const int q = colonnaQuantita(g), codice = g->CodeCol();
        const bool codiceDaTasti = codice >= t->FixedCols();
        const auto cod = [t, codice](int r) { return t->TextMatrix(r, codice).trimmed(); };
        QList<int> righe, unici;
        int inserimento = -1;
        QSet<QString> visti;
        for (int r = 1; r <= g->Rows(); ++r) {
            if (t->RowHeight(r) <= 0)
                continue;
            if (cod(r).isEmpty() && inserimento < 0 && codiceDaTasti &&
                (g->ColumnHeader(codice) && g->ColumnHeader(codice)->Editable))
                inserimento = r;
            // a code: letters and digits (not a heading in brackets, nor the ditto mark of a row that
            // details the one above)
            static const QRegularExpression unCodice(QStringLiteral("^[A-Za-z]*[0-9]+$"));
            if (!unCodice.match(cod(r)).hasMatch())
                continue;
            righe << r;
            // a code finds the first row that holds it
            if (!visti.contains(cod(r))) {
                visti.insert(cod(r));
                unici << r;
            }
        }
        if (unici.isEmpty())
            return;
        // a code that another one goes on from (R1 into R13), and the digit that goes on with it
        const auto [lungo, seguito] = codiceCheProsegue(g, codice, unici);
        struct Caso
        {
            int riga, colonna; // the cell clicked first
            int meta;          // the row whose code is typed
            bool invio;        // the code ended by Return before the quantity
            bool sguardo;      // a look between the code and the digits
            const char *fine;
        };
        const int altro = unici.size() > 1 ? unici[1] : unici[0];
        QList<Caso> casi = {{righe[0], q, altro, true, false, "Return after the code"},
                            {righe[0], q, lungo, false, true, "a look after the code"},
                            {righe[0], q, lungo, false, false, "digits right after the code"}};
        if (inserimento > 0)
            casi << Caso{inserimento, codice, unici.size() > 2 ? unici.last() : unici[0],
                         true,        false,  "a code on the insertion row"};
        for (const Caso &c : std::as_const(casi)) {
            if (!g->isVisible() || !m_finestra || !m_finestra->isLoaded())
                return;
            t->showCell(c.riga, c.colonna);
            flushEvents();
            clic(t, ritmo, t->cellRect(c.riga, c.colonna).center());
            SegnoDigitato s;
            s.controllo = g;
            s.colonna = QStringLiteral("*");
            s.codice = cod(c.meta);
            s.dove = tastiera::nome(g) + QStringLiteral(", code ") + s.codice + QStringLiteral(", ") +
                     QString::fromLatin1(c.fine);
            // the quantities as they stood, put back when the user who read a word drops the case
            QList<::Value> quantita;
            for (int r = 0; r <= g->Rows(); ++r)
                quantita << g->TextMatrix(r, q);
            s.rimetti = [g = QPointer<slxGrid>(g), q, quantita]() {
                for (int r = 0; g && r < quantita.size() && r <= g->Rows(); ++r)
                    if (g->TextMatrix(r, q).toString() != quantita[r].toString())
                        g->setTextMatrix(r, q, quantita[r]);
            };
            const QString cifre = QString::number(m_numero += 7);
            // without the Return, the digits typed after the code begin with the one that goes on
            // into a longer code
            s.valore = c.invio ? cifre : seguito + cifre;
            s.numero = true;
            s.fine = c.fine;
            QStringList tasti;
            if (codiceDaTasti && c.colonna != codice)
                tasti << QStringLiteral("Home");
            for (const QChar k : s.codice)
                tasti << QString(k);
            s.tasti = s.codice + (c.invio ? QStringLiteral(" Return ") : QStringLiteral(" ")) + s.valore;
            segnato(parole, s);
            // traced: where the grid stands after the click and, at a person's pace, after each key
            const bool tracciato = qEnvironmentVariableIsSet("VEK_APPRODO_TRACCIA");
            const auto traccia = [&](const QString &dopo) {
                if (tracciato)
                    std::cout << "        after " << dopo.toStdString() << ": editing " << g->Editing()
                              << " row " << cod(g->Row()).toStdString() << " col " << g->Col() << " search \""
                              << g->codiceCercato().toStdString() << "\" quantity \""
                              << t->TextMatrix(c.meta, q).toStdString() << "\"\n";
            };
            traccia(QStringLiteral("the click"));
            for (const QString &k : std::as_const(tasti)) {
                tasto(k, ritmo);
                if (ritmo && tracciato) {
                    letto();
                    traccia(k);
                }
            }
            if (c.invio)
                tasto(QStringLiteral("Return"), ritmo);
            if (c.sguardo)
                guarda();
            for (const QChar k : s.valore)
                tasto(QString(k), ritmo);
            tasto(QStringLiteral("Return"), ritmo);
            rimetti(parole);
        }
    }

    // One pass over the boxes of the page shown, at one pace: each box clicked, a marker typed and
    // ended one way, a second marker typed where that ending left the focus and ended another way;
    // then the grids of codes given a code and a quantity (`codiciEQuantita`); then the window saved
    // with its letter and the stored rows compared with the markers. A pass of `chiusura` types one
    // marker into one box and closes the window with Ctrl+F4, its question answered Yes (the marker
    // stored where typed) or No (nothing of it stored, and nothing else changed).
    void passata(CardForm *finestra, const QString &titolo, bool ritmo, Approdi &conto,
                 Chiusura chiusura = Chiusura::Nessuna)
    {
        const QList<slxText *> boxes = caselle(finestra);
        const QList<slxGrid *> griglie =
            chiusura == Chiusura::Nessuna ? griglieDiCodici(finestra) : QList<slxGrid *>();
        if ((boxes.isEmpty() && griglie.isEmpty()) || !finestra->pulsanteSalva())
            return;
        const QString solo = qEnvironmentVariable("VEK_APPRODO_SOLO");
        if (!solo.isEmpty() && !titolo.contains(solo))
            return;
        SCOPED_TRACE(
            (titolo + (ritmo ? QStringLiteral(", at a person's pace") : QStringLiteral(", typed ahead")))
                .toStdString());
        Parole parole;
        parole.no = chiusura == Chiusura::Scarta;
        MessageBoxes::setResponder(&parole);
        m_parole = &parole;
        m_finestra = finestra;
        m_schedaInizio = schedaMostrata(finestra);
        m_segni.clear();
        const Stato prima = statoDelDatabase();
        QTabBar *ts = schede(finestra);
        const int pagina = ts ? ts->currentIndex() : -1;
        const Fine primi[] = {Fine::Invio, Fine::Tab, Fine::ShiftTab, Fine::Lettera, Fine::Clic, Fine::Salva};
        const Fine secondi[] = {Fine::Tab,   Fine::Clic,     Fine::Invio,
                                Fine::Salva, Fine::ShiftTab, Fine::Lettera};
        QPointer<CardForm> vivo(finestra);
        if (chiusura != Chiusura::Nessuna) {
            // a box of the page, another one at each window, so that the closing meets every kind
            QList<slxText *> visibili;
            for (slxText *b : boxes)
                if (b->isVisible() && b->isEnabled())
                    visibili << b;
            if (visibili.isEmpty())
                return;
            clic(visibili[m_chiusure++ % visibili.size()], ritmo);
            scriviSegno(parole, ritmo);
            m_segni.last().scartato = chiusura == Chiusura::Scarta;
            const qsizetype detti = parole.testi.size();
            termina(Fine::Chiudi, finestra, nullptr, ritmo);
            // closed, or a word said (its question, or why it stays open)
            (void)QTest::qWaitFor([&]() { return !vivo || !vivo->isLoaded() || parole.testi.size() > detti; },
                                  3000);
            flushEvents();
            if (vivo && vivo->isLoaded())
                rimetti(parole); // kept open by a word: the value the box held is put back
        }
        for (int i = 0; chiusura == Chiusura::Nessuna && i < boxes.size() && vivo; ++i) {
            slxText *box = boxes[i];
            if (!box->isVisible() || !box->isEnabled()) // a page left by an ending before
                continue;
            slxText *altro = boxes[(i + 1) % boxes.size()];
            slxText *terzo = boxes[(i + 2) % boxes.size()];
            clic(box, ritmo);
            scriviSegno(parole, ritmo);
            termina(primi[i % 6], finestra, altro, ritmo);
            rimetti(parole);
            if (!vivo)
                break;
            scriviSegno(parole, ritmo);
            const bool ultima = i + 1 == boxes.size();
            termina(ultima && ts && pagina + 1 < ts->count() ? Fine::Pagina : secondi[i % 6], finestra, terzo,
                    ritmo);
            rimetti(parole);
            if (ts && ts->currentIndex() != pagina && vivo) {
                finestra->vaiAllaPagina(ts, pagina);
                flushEvents();
            }
        }
        if (chiusura == Chiusura::Nessuna && vivo)
            for (slxGrid *g : griglie)
                if (g && g->isVisible())
                    codiciEQuantita(g, parole, ritmo);
        if (vivo && vivo->isLoaded() && chiusura == Chiusura::Nessuna && finestra->pulsanteSalva()->Enabled())
            termina(Fine::Salva, finestra, nullptr, ritmo);
        letto();
        if (vivo && vivo->isLoaded() && finestra->modificato()) {
            // a save refused in words: what the walk typed is taken back, so that the window can be
            // left and the next pass starts from the stored values
            for (auto it = m_segni.rbegin(); it != m_segni.rend(); ++it)
                if (it->rimetti)
                    it->rimetti();
            flushEvents();
        }
        if (!m_segni.isEmpty())
            m_segni.last().paroleA = parole.testi.size();
        const Stato dopo = statoDelDatabase();
        // the cells changed, each with the markers it holds
        QStringList cambiate;
        for (auto it = dopo.cbegin(); it != dopo.cend(); ++it)
            if (prima.value(it.key(), QStringLiteral("<none>")) != it.value())
                cambiate << it.key();
        for (auto it = prima.cbegin(); it != prima.cend(); ++it)
            if (!dopo.contains(it.key()))
                conto.guasti << titolo + QStringLiteral(": ") + it.key() + QStringLiteral(" taken away");
        QSet<QString> spiegate;
        for (const SegnoDigitato &s : std::as_const(m_segni)) {
            QStringList dove;
            for (const QString &k : std::as_const(cambiate))
                if (stessoValore(s, dopo.value(k)))
                    dove << k;
            for (const QString &k : std::as_const(dove))
                spiegate.insert(k);
            if (s.sostituito)
                continue; // typed over by the walk itself: not counted
            ++conto.provati;
            const auto colonnaDi = [](const QString &k) { return k.section(u'/', 2); };
            const auto tabellaDi = [](const QString &k) { return k.section(u'/', 0, 0); };
            // on a grid of codes, the row of the code meant
            const auto codiceDi = [&dopo](const QString &k) {
                const QString riga = k.section(u'/', 0, 1) + u'/';
                return dopo.value(riga + QStringLiteral("Codice"),
                                  dopo.value(riga + QStringLiteral("rifCod")));
            };
            const bool alSuoPosto = dove.size() == 1 && !s.scartato &&
                                    (s.colonna == QLatin1String("*")
                                         ? tabellaDi(dove[0]).startsWith(QLatin1String("Rec")) &&
                                               (s.codice.isEmpty() ||
                                                codiceDi(dove[0]).compare(s.codice, Qt::CaseInsensitive) == 0)
                                         : colonnaDi(dove[0]).compare(s.colonna, Qt::CaseInsensitive) == 0);
            const QString quale =
                QStringLiteral("\"") + s.valore + QStringLiteral("\" typed into ") + s.dove +
                (s.colonna.isEmpty() ? QString() : QStringLiteral(" (") + s.colonna + u')') +
                (s.codice.isEmpty() ? QString() : QStringLiteral(" meant for ") + s.codice) +
                QStringLiteral(", ended by ") + QString::fromLatin1(s.fine) +
                (s.scartato ? QStringLiteral(" answered No") : QString());
            if (alSuoPosto && !s.colonna.isEmpty()) {
                ++conto.scritti;
            } else if (dove.isEmpty() && s.paroleA > s.paroleDa) {
                ++conto.rifiutati;
            } else if (dove.isEmpty() && vivo && vivo->isLoaded() && finestra->modificato() &&
                       parole.testi.size() > s.paroleDa) {
                ++conto.rifiutati; // a save refused in words keeps it on the screen
            } else {
                conto.guasti << titolo +
                                    (ritmo ? QStringLiteral(" (pace): ") : QStringLiteral(" (ahead): ")) +
                                    quale +
                                    (dove.isEmpty()
                                         ? QStringLiteral(": lost without a word")
                                         : QStringLiteral(": stored in ") + dove.join(QStringLiteral(", ")));
            }
        }
        // a grid row stored anew for a marker typed into one of its cells: its code, place, unit and
        // keys come with it
        QSet<QString> righeNuove;
        for (const QString &k : std::as_const(spiegate))
            if (k.startsWith(QLatin1String("Rec")) && !prima.contains(k))
                righeNuove.insert(k.section(u'/', 0, 1));
        for (const QString &k : std::as_const(cambiate))
            if (!spiegate.contains(k) && !righeNuove.contains(k.section(u'/', 0, 1)))
                conto.guasti << titolo +
                                    (ritmo ? QStringLiteral(" (pace): ") : QStringLiteral(" (ahead): ")) + k +
                                    QStringLiteral(" changed from \"") + prima.value(k) +
                                    QStringLiteral("\" to \"") + dopo.value(k) +
                                    QStringLiteral("\", where no marker was typed");
        if (vivo && vivo->isLoaded())
            tornaAllaScheda(); // the next pass begins on the card this one began on
        m_parole = nullptr;
        MessageBoxes::setResponder(&m_app.boxes);
    }

    void pagina(CardForm *finestra, const QString &titolo)
    {
        if (!m_ordine.contains(titolo))
            m_ordine << titolo;
        for (const bool ritmo : {true, false}) {
            QElapsedTimer tempo;
            tempo.start();
            passata(finestra, titolo, ritmo, m_conti[titolo][ritmo ? 0 : 1]);
            m_conti[titolo][ritmo ? 0 : 1].ms += tempo.elapsed();
        }
    }

    // A marker typed into a box of the window, then Ctrl+F4, at a person's pace and typed ahead: one
    // of the two questions answered Yes, the other No (which one goes from window to window in turn).
    // The window closed, `riapri` opens it again for the next.
    void chiusure(QPointer<CardForm> &finestra, const std::function<CardForm *()> &riapri)
    {
        if (!finestra)
            return;
        const QString titolo = finestra->windowTitle() + QStringLiteral(" - Ctrl+F4");
        if (!m_ordine.contains(titolo))
            m_ordine << titolo;
        const bool primaSi = m_finestreChiuse++ % 2 == 0;
        for (const bool ritmo : {true, false}) {
            // the window as stored: one that a pass before left showing values it put back is opened
            // again, so that a Yes saves nothing but the marker
            if (finestra && finestra->isLoaded() && finestra->modificato())
                chiudi(finestra, qobject_cast<ModuloForm *>(finestra.data())
                                     ? qobject_cast<ModuloForm *>(finestra.data())->pulsanteChiudi()
                                     : nullptr);
            if (!finestra || !finestra->isLoaded())
                finestra = riapri();
            if (!finestra)
                return;
            QElapsedTimer tempo;
            tempo.start();
            passata(finestra, titolo, ritmo, m_conti[titolo][ritmo ? 0 : 1],
                    ritmo == primaSi ? Chiusura::Salva : Chiusura::Scarta);
            m_conti[titolo][ritmo ? 0 : 1].ms += tempo.elapsed();
        }
    }

    // Closes a card or module, what it shows unsaved dropped.
    static void chiudi(CardForm *f, slxButton *con)
    {
        Parole parole;
        parole.no = true;
        MessageBoxes::setResponder(&parole);
        QPointer<CardForm> aperta(f);
        if (con)
            con->Click();
        else
            f->unload(0);
        flushEvents();
        EXPECT_TRUE(QTest::qWaitFor([aperta]() { return !aperta || !aperta->isLoaded(); }, 3000))
            << "the window could not be closed: " << parole.testi.join(u' ').toStdString();
        MessageBoxes::setResponder(nullptr);
    }

    // The card of the menu item `voce` on its first card: first each module its buttons open on a
    // stored module, page by page, then the card's own pages (a card left changed would ask to be
    // saved before a module opens).
    void schedaPoiModuli(const char *voce)
    {
        auto *scheda = dynamic_cast<CardForm *>(apriDalMenu(voce));
        if (!scheda)
            return;
        const QString titolo = scheda->windowTitle();
        SCOPED_TRACE(titolo.toStdString());
        flushEvents();
        if (hNav *nav = scheda->findChild<hNav *>(); nav && nav->tbn(0)->Enabled()) {
            nav->tbn(0)->Click();
            flushEvents();
        }
        QList<PulsanteModulo> moduli;
        ogniPagina(scheda, titolo, [&](QTabBar *ts, int indice, const QString &) {
            pulsantiModulo(scheda, ts, indice, moduli);
        });
        for (const PulsanteModulo &m : std::as_const(moduli)) {
            ModuloForm *modulo = nullptr;
            if (!apriModuloSalvato(m, modulo))
                continue;
            EXPECT_TRUE(modulo);
            if (!modulo)
                break;
            QPointer<CardForm> aperto(modulo);
            if (modulo->idModulo > 0) {
                ogniPagina(modulo, modulo->windowTitle(),
                           [&](QTabBar *, int, const QString &t) { pagina(modulo, t); });
                chiusure(aperto, [&]() -> CardForm * {
                    EXPECT_TRUE(QTest::qWaitFor([scheda]() { return scheda->isEnabled(); }, 3000));
                    ModuloForm *di = nullptr;
                    return apriModuloSalvato(m, di) && di && di->idModulo > 0 ? di : nullptr;
                });
            }
            if (auto *mf = qobject_cast<ModuloForm *>(aperto.data()); mf && mf->isLoaded())
                chiudi(mf, mf->pulsanteChiudi());
            EXPECT_TRUE(QTest::qWaitFor([scheda]() { return scheda->isEnabled(); }, 3000));
        }
        ogniPagina(scheda, titolo, [&](QTabBar *, int, const QString &t) { pagina(scheda, t); });
        QPointer<CardForm> aperta(scheda);
        chiusure(aperta, [&]() -> CardForm * {
            auto *di = dynamic_cast<CardForm *>(apriDalMenu(voce));
            if (hNav *nav = di ? di->findChild<hNav *>() : nullptr; nav && nav->tbn(0)->Enabled()) {
                nav->tbn(0)->Click();
                flushEvents();
            }
            return di;
        });
        if (aperta && aperta->isLoaded())
            chiudi(aperta, nullptr);
        MessageBoxes::setResponder(&m_app.boxes);
    }

    QElapsedTimer m_orologio;
    qint64 m_spinta = 0;
    // on a real display: the last key, when it was pressed, and the focus it was pressed in
    QElapsedTimer m_dalTasto;
    QElapsedTimer m_dalClic; // the last click, and where it was
    QPoint m_ultimoClic;
    std::unique_ptr<LettoDalServer> m_letto;
    std::unique_ptr<ClicRicevuti> m_clic;
    int m_clicFatti = 0; // the clicks made on the display
    QPointer<QWidget> m_fuocoAlTasto;
    bool m_carattere = false;    // the last input was a character typed
    qint64 m_attesePerRitmo = 0; // the time waited for the rhythm after a move the program made
    int m_numero = 3000;
    int m_chiusure = 0;       // the closings by Ctrl+F4 made, which pick the box typed into
    int m_finestreChiuse = 0; // the windows closed so, which pick the answer at each pace
    QList<SegnoDigitato> m_segni;
    Parole *m_parole = nullptr;                    // the words of the pass being walked
    QPointer<CardForm> m_finestra;                 // its window
    QString m_schedaInizio;                        // the card its navigator showed when it began
    QMap<QString, std::array<Approdi, 2>> m_conti; // at a person's pace, typed ahead
    QStringList m_ordine;
};

// The box of `c` for the column `campo`, or none.
slxText *casella(CardForm *c, const char *campo)
{
    for (slxText *t : c->findChildren<slxText *>())
        if (t->Field() == QLatin1String(campo))
            return t;
    return nullptr;
}

// Card SA-AUT: a date typed (the box moves on by itself), the same box clicked right after and
// another date typed there. Typed ahead, the click comes back before the box was finished with: it
// enters the box anew all the same, as at a person's pace, so the new date replaces the old one whole
// and no digit goes on into the next date box.
TEST_F(Approdo, ADateTypedAgainAfterAClickNeverSpillsIntoTheNextBox)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    for (const bool ritmo : {true, false}) {
        SCOPED_TRACE(ritmo ? "at a person's pace" : "typed ahead");
        auto *c = dynamic_cast<CardForm *>(apriDalMenu("sms1"));
        ASSERT_TRUE(c);
        slxText *data = casella(c, "raeeAut208"), *dopo = casella(c, "raeeAut216");
        ASSERT_TRUE(data && dopo);
        Parole parole;
        MessageBoxes::setResponder(&parole);
        clic(data, ritmo);
        for (const QChar k : QStringLiteral("05112011"))
            tasto(QString(k), ritmo);
        clic(data, ritmo);

        for (const QChar k : QStringLiteral("19072014"))
            tasto(QString(k), ritmo);
        // read as the walk reads: once the program has had every key and click made
        letto();
        const QString accanto = dopo->Text();
        EXPECT_FALSE(std::any_of(accanto.cbegin(), accanto.cend(), [](QChar k) { return k.isDigit(); }))
            << "the next date box took digits: " << accanto.toStdString();
        EXPECT_EQ(data->Text(), QStringLiteral("19/07/2014")) << parole.testi.join(u' ').toStdString();
        MessageBoxes::setResponder(&m_app.boxes);
        chiudi(c, nullptr);
    }
}

// Card SA-AUT, typed ahead: a whole date, and the key or click that follows it read with its last
// digit, before the program made the move the full box asks for (the platform hands over every input
// already read before the program's queued work). The move is made first, and the input lands where
// it lands once the user has seen the move: Shift+Tab comes back to the box entered anew, so that a
// click and a new date replace the old one whole (the year was overwritten, "05/09/2120"); a click
// keeps the focus on the box clicked (the move came after it and took the focus on); Return is that
// same move; digits go into the next box.
TEST_F(Approdo, WhatFollowsAWholeDateTypedAheadLandsAsAtAPersonsPace)
{
    ASSERT_NO_FATAL_FAILURE(avvia(QStringLiteral("Vek2015.db")));
    ASSERT_NO_FATAL_FAILURE(schedaSA1());
    auto *c = dynamic_cast<CardForm *>(apriDalMenu("sms1"));
    ASSERT_TRUE(c);
    slxText *data = casella(c, "raeeAut208"), *dopo = casella(c, "raeeAut216");
    ASSERT_TRUE(data && dopo);
    QWindow *finestra = c->window()->windowHandle();
    ASSERT_TRUE(finestra);
    // keys through the window, as the platform hands them over, with none of the program's queued
    // work done between them: they were read together
    const auto tasto = [finestra](Qt::Key k, Qt::KeyboardModifiers m, const QString &testo) {
        qt_handleKeyEvent(finestra, QEvent::KeyPress, k, m, testo);
        qt_handleKeyEvent(finestra, QEvent::KeyRelease, k, m, testo);
    };
    const auto cifre = [&tasto](const QString &testo) {
        for (const QChar k : testo)
            tasto(Qt::Key(k.unicode()), Qt::NoModifier, QString(k));
    };
    // a click on a box, handled at once as the platform's, before any queued work
    const auto clicSubito = [](slxText *box) {
        QWidget *area = box->findChild<QPlainTextEdit *>()->viewport();
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, area->rect().center());
    };
    struct Caso
    {
        const char *dopoLaData;
        std::function<void()> segue; // read with the date's last digit
        slxText *fuoco;              // where the focus is once the program has handled it all
        std::function<void()> poi;   // typed next, at a person's pace
        QString inData, inDopo;      // the digits the two boxes show then
    };
    const Caso casi[] = {
        {"Shift+Tab, then a click on the box and a new date",
         [&]() { tasto(Qt::Key_Backtab, Qt::ShiftModifier, QString()); }, data,
         [&]() {
             clicSubito(data);
             flushEvents();
             cifre(QStringLiteral("12092014"));
         },
         QStringLiteral("12092014"), QString()},
        {"a click on the box after it", [&]() { clicSubito(dopo); }, dopo,
         [&]() { cifre(QStringLiteral("19092014")); }, QStringLiteral("05092014"),
         QStringLiteral("19092014")},
        {"Return", [&]() { tasto(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }, dopo,
         [&]() { cifre(QStringLiteral("26092014")); }, QStringLiteral("05092014"),
         QStringLiteral("26092014")},
        {"the next date's digits", [&]() { cifre(QStringLiteral("0510")); }, dopo,
         [&]() { cifre(QStringLiteral("2014")); }, QStringLiteral("05092014"), QStringLiteral("05102014")},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.dopoLaData);
        Parole parole;
        MessageBoxes::setResponder(&parole);
        dopo->setValue(::Value::null());
        clic(data, true);
        ASSERT_TRUE(tastiera::fuocoSu(data));
        cifre(QStringLiteral("05092014"));
        caso.segue();
        flushEvents();
        EXPECT_TRUE(tastiera::fuocoSu(caso.fuoco, 200)) << tastiera::fuoco().toStdString();
        caso.poi();
        letto();
        const auto cifreDi = [](const QString &t) {
            QString out;
            for (const QChar k : t)
                if (k.isDigit())
                    out += k;
            return out;
        };
        EXPECT_EQ(cifreDi(data->Text()), caso.inData)
            << data->Text().toStdString() << "; said: " << parole.testi.join(u' ').toStdString();
        EXPECT_EQ(cifreDi(dopo->Text()), caso.inDopo)
            << dopo->Text().toStdString() << "; said: " << parole.testi.join(u' ').toStdString();
        MessageBoxes::setResponder(&m_app.boxes);
    }
    chiudi(c, nullptr);
}

TEST_F(Approdo, EveryMarkerLandsWhereTypedOrIsRefusedWithAWord)
{
    QElapsedTimer tempo;
    tempo.start();
    ASSERT_NO_FATAL_FAILURE(dichiarazioneIntera());
    const qint64 dichiarazione = tempo.restart();
    for (QAction *voce : vociSchede())
        schedaPoiModuli(voce->objectName().toLatin1().constData());
    // window by window, at a person's pace and typed ahead
    Approdi tutti[2];
    std::cout << "Landing walk (markers tried, stored where typed, refused with a word, failures, seconds; "
                 "at a person's pace | typed ahead):\n";
    const auto riga = [](const Approdi &c) {
        return std::to_string(c.provati) + ", " + std::to_string(c.scritti) + ", " +
               std::to_string(c.rifiutati) + ", " + std::to_string(c.guasti.size()) + ", " +
               QString::number(double(c.ms) / 1000, 'f', 1).toStdString();
    };
    for (const QString &t : std::as_const(m_ordine)) {
        const std::array<Approdi, 2> &c = m_conti[t];
        if (c[0].provati + c[1].provati == 0 && c[0].guasti.isEmpty() && c[1].guasti.isEmpty())
            continue;
        std::cout << "  " << t.toStdString() << ": " << riga(c[0]) << " | " << riga(c[1]) << "\n";
        for (int p = 0; p < 2; ++p) {
            for (const QString &g : c[p].guasti)
                std::cout << "    " << g.toStdString() << "\n";
            tutti[p].provati += c[p].provati;
            tutti[p].scritti += c[p].scritti;
            tutti[p].rifiutati += c[p].rifiutati;
            tutti[p].guasti << c[p].guasti;
            tutti[p].ms += c[p].ms;
        }
    }
    std::cout << "  all windows: " << riga(tutti[0]) << " | " << riga(tutti[1]) << "\n"
              << "  the declaration entered in "
              << QString::number(double(dichiarazione) / 1000, 'f', 1).toStdString()
              << " s, the windows walked in "
              << QString::number(double(tempo.elapsed()) / 1000, 'f', 1).toStdString() << " s\n";
    EXPECT_GT(tutti[0].provati, 0);
    EXPECT_GT(tutti[1].provati, 0);
    EXPECT_TRUE(tutti[0].guasti.isEmpty() && tutti[1].guasti.isEmpty())
        << "the failures are listed above, window by window";
}

} // namespace
