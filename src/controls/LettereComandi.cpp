/*
 * Gives command buttons their Alt letters by inserting "&" into their captions. A single event
 * filter on the application waits for windows to show and passes them to aiComandi, which first
 * gathers the letters already in use and then hands out free ones. A later caption change runs the
 * same assignment again. Letters are held in lower case throughout, because the comparisons rely
 * on it.
 */
#include "LettereComandi.h"

#include "ButtonBase.h"
#include "FormBase.h"
#include "slxModule.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>

#include <algorithm>

namespace lettere {

// "&Salva && esci" becomes "Salva && esci"; a lone "&" at the end is dropped too.
QString senzaLettera(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            out += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            out += QStringLiteral("&&");
            ++i;
        }
    }
    return out;
}

// `prese` must be in lower case. With "s" taken, "Salva" has no free initial or capital, so the
// last pass returns 1, the first "a".
qsizetype sceltaLettera(const QString &testo, const QString &prese)
{
    const auto libera = [&](qsizetype i) {
        const QChar c = testo[i];
        // Only ASCII letters and digits qualify. A character right after "&" is refused, since a
        // mark inserted there would join that "&" into a pair.
        return c.isLetterOrNumber() && c.unicode() < 128 && !prese.contains(c.toLower()) &&
               (i == 0 || testo[i - 1] != u'&');
    };
    for (qsizetype i = 0; i < testo.size(); ++i)
        if ((i == 0 || !testo[i - 1].isLetterOrNumber()) && testo[i].isLetter() && libera(i))
            return i;
    for (qsizetype i = 0; i < testo.size(); ++i)
        if (testo[i].isUpper() && libera(i))
            return i;
    for (qsizetype i = 0; i < testo.size(); ++i)
        if (libera(i))
            return i;
    return -1;
}

QString lettereDi(const QString &testo)
{
    QString out;
    for (qsizetype i = 0; i + 1 < testo.size(); ++i) {
        if (testo[i] != u'&')
            continue;
        if (testo[i + 1] != u'&')
            out += testo[i + 1].toLower();
        // Steps over the character after the mark, so the second "&" of a pair is not read as a
        // new mark.
        ++i;
    }
    return out;
}

bool comandoProprio(const ButtonBase *b)
{
    const QString c = senzaLettera(b->Caption());
    // The test is on the start of the caption, with case: "Nuov" covers both "Nuovo" and "Nuova".
    for (const char *comando : {"Salva", "Nuov", "Elimina", "Chiudi"})
        if (c.startsWith(QLatin1String(comando)))
            return true;
    return false;
}

namespace {

// The letter of an Alt shortcut (Alt+X), lower case; none for any other key.
QString letteraDiTasto(const QKeySequence &k)
{
    // Alt must be the sole modifier and the sequence a single key; Alt+Shift+X reserves nothing.
    if (k.count() != 1 || k[0].keyboardModifiers() != Qt::AltModifier)
        return QString();
    const int tasto = k[0].key();
    if ((tasto >= Qt::Key_A && tasto <= Qt::Key_Z) || (tasto >= Qt::Key_0 && tasto <= Qt::Key_9))
        return QString(QChar(tasto).toLower());
    return QString();
}

// Whether `w` belongs to the window `finestra` itself, not to a window standing inside it (a card in
// the main window's workspace).
bool diFinestra(const QWidget *w, const QWidget *finestra)
{
    // The climb starts at the parent, so a window does not belong to itself. The target is tested
    // before the FormBase check because it can be a FormBase too.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p == finestra)
            return true;
        if (dynamic_cast<const FormBase *>(p))
            return false;
    }
    return false;
}

// Windows that choose their letters themselves: the cards and the modules.
bool sceglieDaSe(const QObject *finestra)
{
    return finestra->inherits("CardForm");
}

class Installazione : public QObject
{
public:
    static Installazione &instance()
    {
        // Built at the first call and owned by qApp, so the application object must exist by then.
        // Later calls find the same filter and add no second one.
        static auto *i = new Installazione(qApp);
        return *i;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each path returns false, so the event still reaches its widget.
        if (event->type() != QEvent::Show || !watched->isWidgetType() || sceglieDaSe(watched))
            return false;
        auto *finestra = static_cast<QWidget *>(watched);
        if (!dynamic_cast<FormBase *>(finestra))
            return false;
        aiComandi(finestra);
        // a caption changed later (a "Chiudi" that becomes "Annulla" while a run goes on) takes its
        // letter again
        if (!finestra->property("vekLettereComandi").isValid()) {
            // A window can show many times; the property keeps its buttons from being connected
            // again at each show.
            finestra->setProperty("vekLettereComandi", true);
            const QList<ButtonBase *> pulsanti = finestra->findChildren<ButtonBase *>();
            for (ButtonBase *b : pulsanti)
                if (diFinestra(b, finestra))
                    connect(b, &ButtonBase::propertyChanged, finestra,
                            [f = QPointer<QWidget>(finestra)](const QString &nome) {
                                if (f && nome == QLatin1String("Caption"))
                                    aiComandi(f);
                            });
        }
        return false;
    }

private:
    explicit Installazione(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }
};

// Up while aiComandi runs: its own setCaption calls can come back through propertyChanged and must
// not start a nested round.
bool g_inCorso = false;

} // namespace

QString delMenu(const QWidget *finestra)
{
    QString out;
    const QWidget *principale = finestra ? finestra->window() : nullptr;
    // A window that is its own top level reserves no menu letters.
    if (!principale || principale == finestra)
        return out;
    const auto *barra = principale->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
    if (!barra || !barra->isVisible())
        return out;
    const QList<QAction *> voci = barra->actions();
    for (const QAction *a : voci)
        if (a->isVisible())
            out += lettereDi(a->text());
    return out;
}

void aiComandi(QWidget *finestra)
{
    if (!finestra || g_inCorso)
        return;
    g_inCorso = true;
    QString prese = delMenu(finestra);
    // the letters the window gives already: Alt shortcuts, check boxes and options, captions with
    // their own mark
    const QList<QShortcut *> scorciatoie = finestra->findChildren<QShortcut *>();
    // A shortcut set on the window itself counts too, which diFinestra alone would miss.
    for (const QShortcut *s : scorciatoie)
        if (auto *w = qobject_cast<QWidget *>(s->parent()); w && (w == finestra || diFinestra(w, finestra)))
            prese += letteraDiTasto(s->key());
    const QList<QAbstractButton *> caselle = finestra->findChildren<QAbstractButton *>();
    for (const QAbstractButton *b : caselle)
        if (diFinestra(b, finestra))
            prese += lettereDi(b->text());
    QList<ButtonBase *> senza;
    const QList<ButtonBase *> pulsanti = finestra->findChildren<ButtonBase *>();
    for (ButtonBase *b : pulsanti) {
        if (b->Caption().isEmpty() || !diFinestra(b, finestra))
            continue;
        // A caption that already has a letter keeps it and reserves it, so running this again
        // leaves such buttons alone.
        const QString l = accessKeyOf(b->Caption());
        if (l.isEmpty())
            senza << b;
        else
            prese += l.toLower();
    }
    // The partition is stable, so within each group the buttons keep their order and the letters
    // come out the same each time.
    std::stable_partition(senza.begin(), senza.end(), comandoProprio);
    for (ButtonBase *b : std::as_const(senza)) {
        QString testo = senzaLettera(b->Caption());
        const qsizetype i = sceltaLettera(testo, prese);
        // With no letter free, the caption stays as it was.
        if (i < 0)
            continue;
        // Each letter is reserved before the next button chooses: after "&Salva", "Stampa" becomes
        // "S&tampa". It must be read before the insert, which puts "&" at position i.
        prese += testo[i].toLower();
        testo.insert(i, u'&');
        b->setCaption(testo);
    }
    g_inCorso = false;
}

void installa()
{
    Installazione::instance();
}

} // namespace lettere
