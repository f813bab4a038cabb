#include "CardForm.h"

#include "AppError.h"
#include "CampoInCorso.h"
#include "Conflitto.h"
#include "Connection.h"
#include "Fonts.h"
#include "Format.h"
#include "Globals.h"
#include "Helpers.h"
#include "KeyCodes.h"
#include "KeyQueue.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "Twips.h"
#include "WindowSwitching.h"
#include "Conversions.h"
#include "FocusValidator.h"
#include "LettereComandi.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "fndBar.h"
#include "hNav.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxText.h"
#include "ValoriUniti.h"
#include "slxTextEdit.h"
#include "tbButton.h"
#include "vekClass.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <optional>

CardForm::CardForm(qint32 idFinestra, const QString &caption, int widthTw, int heightTw, QWidget *parent)
    : VekForm(parent), m_idFinestra(idFinestra)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(twips::toPxX(widthTw), twips::toPxY(heightTw));
    setFont(windowsFont(QStringLiteral("Verdana"), 9.75));
}

CardForm::~CardForm() = default;

namespace {

// The property of a tab strip clicked by the user, until its page changes.
constexpr const char *kPaginaCliccata = "vekPaginaCliccata";
// The property of the edit box of a box of plain check, whose typing lights "Salva".
constexpr const char *kCasellaDigitata = "vekCasellaDigitata";
// The property of such an edit box: whether the card was changed when the box was entered.
constexpr const char *kModificataPrima = "vekModificataPrima";
// The edit box a key is being typed into, while the key is handled.
QPointer<QWidget> g_digitata;

} // namespace

const QString &CardForm::domandaChiusura()
{
    static const QString s = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");
    return s;
}

bool CardForm::modificato() const
{
    return m_salva && m_salva->Enabled();
}

void CardForm::setModificato()
{
    if (!inCaricamento() && m_salva && !m_salva->Enabled())
        m_salva->setEnabled(true);
}

void CardForm::setPulsanteSalva(slxButton *button)
{
    m_salva = button;
    button->setProperty("motivoNonDisponibile", QStringLiteral("non ci sono modifiche da salvare"));
    button->installEventFilter(this);
}

void CardForm::mettiFuoco(QWidget *w)
{
    // what the user typed and left for a button that checks nothing is checked first, as the move
    // of the focus it is: the card's own step checks nothing
    if (!CampoInCorso::prendiLasciati(this))
        return;
    Caricamento guard(this);
    w->setFocus();
}

void CardForm::fuocoDopoScelta(bool scelta, QWidget *campo, QWidget *pulsante)
{
    if (!scelta && pulsante && pulsante->isVisible() && pulsante->isEnabled()) {
        pulsante->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget *dove = campo;
    // a field that the choice locked (a row of the list that cannot change): the next control
    if (dove && !dove->isEnabled())
        dove = FocusValidator::tabTarget(dove, true);
    if (!dove)
        return;
    if (auto *box = qobject_cast<slxText *>(dove))
        box->SelectAll();
    mettiFuoco(dove);
}

bool CardForm::askSave(const QString &prompt)
{
    if (!prendiCampoInCorso())
        return false;
    bool cancel = false;
    const bool daChiedere = modificato();
    if (chiediSalvaModifiche(cancel, daChiedere, prompt))
        return salvaScheda() == Salvataggio::Salvato;
    if (daChiedere && !cancel)
        modificheScartate();
    return !cancel;
}

bool CardForm::prendiCampoInCorso()
{
    return CampoInCorso::prendi(this);
}

void CardForm::collegaChiudi(slxButton *chiudi)
{
    chiudi->setCausesValidation(false);
    chiudi->setFocusPolicy(Qt::TabFocus);
    // a blank new module closes as it is: a click on "Chiudi" checks no field on its way
    FocusValidator::setClickLeavesPending(chiudi, [this]() { return moduloNuovoVuoto(); });
    connect(chiudi, &slxButton::Click, this, [this]() {
        if (moduloNuovoVuoto() || prendiCampoInCorso())
            unload(unloadmode::FormCode);
    });
}

bool CardForm::moduloNuovoVuoto()
{
    return eModulo() && recordNuovo() && !modificato() && CampoInCorso::nienteInCorso(this);
}

bool CardForm::formSaveBeforeClosing()
{
    if (!prendiCampoInCorso())
        return false;
    bool cancel = false;
    formQueryUnload(cancel, unloadmode::FormCode);
    return !cancel;
}

void CardForm::formLoad()
{
    if (m_idFinestra > 0)
        finestraCorrente = m_idFinestra;
    if (frmMain && m_idFinestra > 0)
        setWindowIcon(QIcon(frmMain->imgMenu(m_idFinestra)));
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // a fixed border without minimise and maximise boxes
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        sub->adjustSize();
        sub->setFixedSize(sub->size());
        // Ctrl+F4 closes the window as its close box does, on every desktop: the window's own close
        // command (the last of its system menu, which carries the desktop's keys) takes it too
        QAction *chiudi = nullptr;
        const QList<QAction *> comandi =
            sub->systemMenu() ? sub->systemMenu()->actions() : QList<QAction *>();
        for (QAction *a : comandi)
            if (!a->isSeparator())
                chiudi = a;
        const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
        if (chiudi && !chiudi->shortcuts().contains(ctrlF4))
            chiudi->setShortcuts(chiudi->shortcuts() << ctrlF4);
    }
    colloca();
    lettereDiAccesso();
    // the database as the window reads it: a later change of another copy is counted by the navigators
    if (!m_navigatori.empty()) {
        try {
            m_versioneDati = db->vekCnn.versioneDati();
        } catch (const AppError &) {
            m_versioneDati = -1;
        }
    }
    if (!apri())
        unload(unloadmode::FormCode);
}

void CardForm::formQueryUnload(bool &cancel, int reason)
{
    // closed by the user or by the program's code (not in a mass closing): the edit in progress
    // counts before the question
    if (qint16(reason + chiusuraInCorso) < 2 && !moduloNuovoVuoto() && !prendiCampoInCorso()) {
        cancel = true;
        return;
    }
    const bool daChiedere = qint16(reason + chiusuraInCorso) < 2 && modificato();
    if (chiediSalva(cancel, reason, modificato(), domandaChiusura()))
        cancel = salvaScheda() == Salvataggio::Rifiutato;
    else if (daChiedere && !cancel)
        modificheScartate();
}

void CardForm::formUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    chiudi();
    dopoChiusura();
}

void CardForm::colloca()
{
    centraForm(this);
}

void CardForm::dopoChiusura()
{
    mostraLogo();
}

// --- design data ---

QRect CardForm::twips(int left, int top, int width, int height)
{
    return QRect(twips::toPxX(left), twips::toPxY(top), twips::toPxX(width), twips::toPxY(height));
}

void CardForm::setSfondo(QWidget *w, OleColor color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, syscolor::toColor(color));
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->setProperty("BackColor", uint(color));
}

slxLabel *CardForm::etichetta(QWidget *parent, const QString &caption, int left, int top, int width,
                              int height, qint32 alignment)
{
    auto *l = new slxLabel(parent);
    l->setCaption(caption);
    l->setAlignment(alignment);
    l->setGeometry(twips(left, top, width, height));
    return l;
}

slxLabel *CardForm::cornice(QWidget *parent, const QString &caption, int left, int top, int width, int height)
{
    slxLabel *l = etichetta(parent, caption, left, top, width, height);
    l->setAppearance(6);
    l->setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));
    l->lower();
    return l;
}

slxLabel *CardForm::banda(QWidget *parent, const QString &caption, int top, int height)
{
    auto *l = new slxLabel(parent);
    l->setCaption(caption);
    l->setAlignment(2);
    l->setPosition(1);
    l->setAppearance(11);
    l->setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));
    l->setGeometry(0, twips::toPxY(top), parent->width(), twips::toPxY(height));
    return l;
}

slxButton *CardForm::pulsante(QWidget *parent, const QString &caption, int picture, int left, int top,
                              int width, int height)
{
    auto *b = new slxButton(parent);
    b->setCaption(caption);
    if (frmMain && picture > 0)
        b->setPicture(frmMain->img16(picture));
    b->setGeometry(twips(left, top, width, height));
    return b;
}

slxText *CardForm::casella(QWidget *parent, const CampoTesto &c)
{
    auto *t = new slxText(parent);
    t->setAppearance(5);
    t->setControlType(c.tipo);
    if (c.tipo == CampoTesto::Testo) {
        t->setCharacters(c.characters);
        t->setMaxLength(c.length);
    } else if (c.tipo != CampoTesto::Data) {
        t->setIntDigits(c.characters);
        t->setDecDigits(c.length);
        t->setShowThouSep(c.thouSep);
        t->setValue(Value(0));
    }
    t->setAlignment(c.alignment);
    t->setRequired(c.required);
    if (c.msgRequired)
        t->setMsgRequired(QString::fromUtf8(c.msgRequired));
    if (c.field)
        t->setField(QString::fromLatin1(c.field));
    t->setGeometry(twips(c.left, c.top, c.width, c.height));
    return t;
}

QCheckBox *CardForm::spunta(QWidget *parent, const QString &caption, int left, int top, int width, int height)
{
    auto *c = new QCheckBox(caption, parent);
    c->setGeometry(twips(left, top, width, height));
    enterComeTab(c);
    return c;
}

slxText *CardForm::tappo(QWidget *parent, OleColor backColor, int left, int top, int width, int height)
{
    auto *t = new slxText(parent);
    t->setAppearance(0);
    t->setBackColor(backColor);
    t->setLocked(true);
    t->setGeometry(twips(left, top, width, height));
    return t;
}

void CardForm::ordineTab(std::initializer_list<QWidget *> controlli)
{
    QWidget *prima = nullptr;
    for (QWidget *w : controlli) {
        if (prima)
            setTabOrder(prima, w);
        prima = w;
    }
}

namespace {

// After a click on a page of a tab strip the card puts the focus on the page's first field: the
// user, who clicked the strip, presses Tab to go into the page, and that Tab is this move, made
// already, not one more past the page's only field to a command button (whose Return would press
// it). The watch ends with the first key or click after the switch.
class IngressoPagina : public QObject
{
public:
    static void attendi(QWidget *scheda)
    {
        static auto *w = new IngressoPagina(qApp);
        w->m_scheda = scheda;
        // installed again, it sees the key before the focus validation moves a Tab
        qApp->installEventFilter(w);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_scheda)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(event);
            if (!event->spontaneous() || watched != QApplication::focusWidget())
                return false;
            const int k = ke->key();
            if (k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta)
                return false;
            QWidget *scheda = m_scheda;
            m_scheda = nullptr;
            return k == Qt::Key_Tab && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                   !ke->isAutoRepeat() && scheda->isEnabled() &&
                   FocusValidator::within(QApplication::focusWidget(), scheda) &&
                   !qobject_cast<QTabBar *>(QApplication::focusWidget());
        }
        case QEvent::MouseButtonPress:
            if (event->spontaneous())
                m_scheda = nullptr;
            return false;
        default:
            return false;
        }
    }

private:
    using QObject::QObject;
    QPointer<QWidget> m_scheda;
};

} // namespace

void CardForm::schedeDaTastiera(QTabBar *ts)
{
    ts->setFocusPolicy(Qt::TabFocus);
    // Return at the end of a field goes on to the first field of the page shown, not to the strip
    FocusValidator::setNoValue(ts);
    m_schede << ts;
    const auto passa = [this, ts](int passo) {
        if (ts->count() < 2)
            return;
        const int n = ts->count();
        int i = ts->currentIndex();
        for (int k = 0; k < n; ++k) {
            i = (i + passo + n) % n;
            if (ts->isTabEnabled(i))
                break;
        }
        vaiAllaPagina(ts, i);
    };
    // a page chosen with the mouse: the focus on its first field too, not on a control the page
    // switch happened to leave it to (a command button, which the next Return would press); the
    // strip's own arrows keep it on the strip
    ts->installEventFilter(this);
    connect(ts, &QTabBar::currentChanged, this, [this, ts]() {
        // only a page the user clicked: a switch the card makes itself leaves the focus to the card
        const bool cliccata = ts->property(kPaginaCliccata).toBool();
        ts->setProperty(kPaginaCliccata, false);
        if (!cliccata || ts->hasFocus())
            return;
        IngressoPagina::attendi(this);
        QTimer::singleShot(0, this, [this, ts = QPointer<QTabBar>(ts)]() {
            if (!ts || !ts->isVisible() || !isEnabled() || ts->hasFocus())
                return;
            QWidget *primo = primoCampoDa(ts, false);
            if (primo && primo->isVisible() && !FocusValidator::within(QApplication::focusWidget(), primo))
                primo->setFocus(Qt::TabFocusReason);
        });
    });
    const std::pair<int, int> tasti[] = {{Qt::Key_PageDown, 1}, {Qt::Key_PageUp, -1}};
    for (const auto &[tasto, passo] : tasti) {
        auto *s = new QShortcut(QKeySequence(Qt::CTRL | tasto), this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, ts, [passa, passo = passo]() { passa(passo); });
    }
}

void CardForm::vaiAllaPagina(QTabBar *ts, int indice)
{
    if (!ts->isEnabled() || !ts->isVisible() || indice < 0 || indice >= ts->count() ||
        !ts->isTabEnabled(indice))
        return;
    // the field being typed into is left first, and checked, as Tab leaves it
    if (!ts->hasFocus()) {
        ts->setFocus(Qt::TabFocusReason);
        if (!ts->hasFocus())
            return; // the field left refused its value and keeps the focus
    }
    ts->setCurrentIndex(indice);
    // the focus on the page's first field, entered as Tab enters it (a grid shows its cell)
    QWidget *primo = primoCampoDa(ts, false);
    if (primo && ts->hasFocus())
        primo->setFocus(Qt::TabFocusReason);
}

void CardForm::contenutoNormale(std::initializer_list<QWidget *> contenitori, const QWidget *tranne)
{
    for (QWidget *contenitore : contenitori) {
        for (QWidget *w : contenitore->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w != tranne)
                w->setFont(font());
        }
    }
}

void CardForm::enterComeTab(QWidget *w)
{
    KeyQueue::returnMovesOn(w);
}

bool CardForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QTabBar *>(watched))
        watched->setProperty(kPaginaCliccata, true);
    if (event->type() == QEvent::Shortcut) {
        // the access letter of a page: the page shown as Ctrl+PgDn shows it, the focus on its first
        // field (the strip's own handling would only switch the page)
        auto *ts = qobject_cast<QTabBar *>(watched);
        const auto *se = static_cast<QShortcutEvent *>(event);
        if (ts && m_schede.contains(ts) && !se->isAmbiguous()) {
            for (int i = 0; i < ts->count(); ++i)
                if (QKeySequence::mnemonic(ts->tabText(i)) == se->key()) {
                    vaiAllaPagina(ts, i);
                    return true;
                }
        }
    }
    if (watched->property(kCasellaDigitata).toBool()) {
        // a key typed into a box of plain check: a change it makes is the user's (see
        // `controllaAllUscita`), while the key is handled (until its release, or the box is left)
        if (event->type() == QEvent::KeyPress) {
            g_digitata = static_cast<QWidget *>(watched);
            QTimer::singleShot(0, this, []() { g_digitata = nullptr; });
        } else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut ||
                   event->type() == QEvent::FocusIn) {
            g_digitata = nullptr;
            // the card as it was when the box was entered; the focus coming back to an edit not
            // finished with (after the message that refused its value) is no new entry
            auto *box = qobject_cast<slxText *>(watched->parent());
            if (event->type() == QEvent::FocusIn && !(box && box->resumesEdit()))
                watched->setProperty(kModificataPrima, modificato());
        }
    }
    if (watched == m_salva && event->type() == QEvent::FocusOut && !m_salva->isEnabled() && isEnabled()) {
        // the save disabled the button that had the focus, and the platform moved it on to the next
        // control (the delete button, as it happens): once the save has run, the focus goes to the
        // card's field after a save, unless the save put it somewhere itself
        QPointer<QWidget> altrove = QApplication::focusWidget();
        QTimer::singleShot(0, this, [this, altrove]() {
            if (QApplication::focusWidget() != altrove.data() || !isEnabled())
                return;
            QWidget *primo = campoDopoSalvataggio();
            if (!primo)
                primo = FocusValidator::firstTabStop(this);
            if (primo)
                mettiFuoco(primo);
        });
        return false;
    }
    return VekForm::eventFilter(watched, event);
}

// --- the keyboard ---

namespace {

using lettere::sceltaLettera;
using lettere::senzaLettera;

// The access letters of the menu bar's menus shown, lower case: a button of a window in the
// workspace that took one would share its Alt key with the menu. A menu hidden (the developer's,
// outside development mode) takes no key, so its letter stays free for the windows.
QString lettereDelMenu()
{
    QString out;
    if (!frmMain)
        return out;
    const QList<QAction *> voci = frmMain->menuBar()->actions();
    for (QAction *a : voci) {
        if (!a->isVisible())
            continue;
        const QString t = a->text();
        for (qsizetype i = 0; i + 1 < t.size(); ++i) {
            if (t[i] != u'&')
                continue;
            if (t[i + 1] != u'&')
                out += t[i + 1].toLower();
            ++i;
        }
    }
    return out;
}

} // namespace

void CardForm::lettereDiAccesso()
{
    if (m_inLettere)
        return;
    m_inLettere = true;
    // the buttons in the order of the Tab chain, then those out of it
    QList<slxButton *> pulsanti;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        auto *b = qobject_cast<slxButton *>(w);
        if (b && isAncestorOf(b) && !pulsanti.contains(b))
            pulsanti << b;
    }
    const QList<slxButton *> tutti = findChildren<slxButton *>();
    for (slxButton *b : tutti)
        if (!pulsanti.contains(b))
            pulsanti << b;
    // the window's own commands first, so that each keeps its letter in every window
    std::stable_partition(pulsanti.begin(), pulsanti.end(), [](const slxButton *b) {
        const QString c = senzaLettera(b->Caption());
        for (const char *comando : {"Salva", "Nuov", "Elimina", "Chiudi"})
            if (c.startsWith(QLatin1String(comando)))
                return true;
        return false;
    });
    QString prese = lettereDelMenu();
    for (slxButton *b : std::as_const(pulsanti)) {
        b->setBorderFocus(true);
        if (!b->property("vekLettera").isValid()) {
            b->setProperty("vekLettera", true);
            connect(b, &ButtonBase::propertyChanged, this, [this](const QString &nome) {
                if (nome == QLatin1String("Caption"))
                    lettereDiAccesso();
            });
        }
        const QString testo = senzaLettera(b->Caption());
        if (testo.isEmpty())
            continue;
        const qsizetype i = sceltaLettera(testo, prese);
        QString conLettera = testo;
        if (i >= 0) {
            prese += testo[i].toLower();
            conLettera.insert(i, u'&');
        }
        if (b->Caption() != conLettera)
            b->setCaption(conLettera);
    }
    // then the labels that name a field, each to the first free letter of its caption in the same way
    for (const auto &[etichetta, campo] : std::as_const(m_campiNominati)) {
        if (!etichetta || !campo)
            continue;
        const QString testo = senzaLettera(etichetta->Caption());
        const qsizetype i = sceltaLettera(testo, prese);
        QString conLettera = testo;
        if (i >= 0) {
            prese += testo[i].toLower();
            conLettera.insert(i, u'&');
        }
        if (etichetta->Caption() != conLettera)
            etichetta->setCaption(conLettera);
        if (etichetta->campo() != campo)
            etichetta->setCampo(campo);
    }
    // then the pages of the tab strips, each to a free letter of its caption: Alt with it shows the
    // page, as a click on its tab, with the focus on the page's first field, from anywhere in the
    // window (a field's letter acts on its own page only)
    for (const QPointer<QTabBar> &ts : std::as_const(m_schede)) {
        for (int i = 0; ts && i < ts->count(); ++i) {
            const QString testo = senzaLettera(ts->tabText(i));
            const qsizetype l = sceltaLettera(testo, prese);
            QString conLettera = testo;
            if (l >= 0) {
                prese += testo[l].toLower();
                conLettera.insert(l, u'&');
            }
            if (ts->tabText(i) != conLettera)
                ts->setTabText(i, conLettera);
        }
    }
    lettereDeiCampi(prese);
    m_inLettere = false;
}

namespace {

// The caption of field `campo`: a label of its container on its line, ending left of it, the nearest;
// null when none.
slxLabel *etichettaDi(QWidget *campo)
{
    QWidget *contenitore = campo->parentWidget();
    if (!contenitore)
        return nullptr;
    const QRect g = campo->geometry();
    slxLabel *scelta = nullptr;
    const QList<slxLabel *> etichette = contenitore->findChildren<slxLabel *>(Qt::FindDirectChildrenOnly);
    for (slxLabel *l : etichette) {
        const QRect e = l->geometry();
        if (l->Caption().trimmed().isEmpty() || e.height() > 2 * g.height() || e.left() >= g.left() ||
            e.right() > g.left() + 2 || e.top() > g.center().y() || e.bottom() < g.center().y())
            continue;
        if (!scelta || e.right() > scelta->geometry().right())
            scelta = l;
    }
    return scelta;
}

} // namespace

void CardForm::lettereDeiCampi(QString &prese)
{
    // the letters given before, taken back
    for (const LetteraCampo &l : std::as_const(m_lettereCampi)) {
        delete l.tasto.data();
        if (l.etichetta)
            l.etichetta->setCaption(l.caption);
    }
    m_lettereCampi.clear();
    for (const auto &[spunta, caption] : std::as_const(m_lettereSpunte))
        if (spunta)
            spunta->setText(caption);
    m_lettereSpunte.clear();
    // the fields with the label that gives their letter, and the check boxes, in the Tab chain
    struct Voce
    {
        QWidget *campo;
        slxLabel *etichetta; // null for a check box, whose caption is its own
        QString testo;
    };
    QList<Voce> voci;
    QList<QWidget *> visti;
    QHash<QString, int> stessoTesto;
    const auto chiave = [](const QString &testo) {
        QString t = senzaLettera(testo).simplified().toLower();
        while (t.endsWith(u':'))
            t.chop(1);
        return t;
    };
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || visti.contains(w))
            continue;
        visti << w;
        if (auto *spunta = qobject_cast<QCheckBox *>(w)) {
            if (spunta->focusPolicy() == Qt::NoFocus || spunta->text().trimmed().isEmpty())
                continue;
            voci << Voce{spunta, nullptr, spunta->text()};
            ++stessoTesto[chiave(spunta->text())];
            continue;
        }
        auto *testo = qobject_cast<slxText *>(w);
        if (!(testo && !testo->Locked()) && !qobject_cast<comboCom *>(w))
            continue;
        if (!prendeValore(w) || (w->focusPolicy() == Qt::NoFocus && !w->focusProxy()))
            continue;
        // a field that a label names has that label's letter
        if (std::any_of(m_campiNominati.cbegin(), m_campiNominati.cend(),
                        [w](const auto &n) { return n.second == w; }))
            continue;
        slxLabel *etichetta = etichettaDi(w);
        if (!etichetta || etichetta->Caption().contains(u'&') ||
            std::any_of(voci.cbegin(), voci.cend(),
                        [etichetta](const Voce &v) { return v.etichetta == etichetta; }))
            continue;
        voci << Voce{w, etichetta, etichetta->Caption()};
        ++stessoTesto[chiave(etichetta->Caption())];
    }
    // the fields take their letters first, the check boxes the letters still free after them: a box
    // that comes before a field in the Tab chain does not take the letter its caption shares with it
    std::stable_partition(voci.begin(), voci.end(), [](const Voce &v) { return v.etichetta != nullptr; });
    for (const Voce &v : std::as_const(voci)) {
        // a caption that several fields or boxes of the window share would not say which one
        if (v.testo.contains(u'&') || stessoTesto.value(chiave(v.testo)) > 1)
            continue;
        const qsizetype i = sceltaLettera(v.testo, prese);
        if (i < 0)
            continue;
        const QChar lettera = v.testo[i].toLower();
        prese += lettera;
        QString conLettera = v.testo;
        conLettera.insert(i, u'&');
        if (auto *spunta = qobject_cast<QCheckBox *>(v.campo)) {
            // the box's own mnemonic: Alt with it ticks or unticks it and puts the focus there
            m_lettereSpunte << qMakePair(QPointer<QCheckBox>(spunta), v.testo);
            spunta->setText(conLettera);
            continue;
        }
        v.etichetta->setCaption(conLettera);
        if (v.campo->accessibleName().isEmpty()) {
            QString nome = v.testo.trimmed();
            if (nome.endsWith(u':'))
                nome.chop(1);
            v.campo->setAccessibleName(nome);
        }
        // the shortcut belongs to the field: one that cannot take the focus now is said by the
        // keyboard's watch, which finds it there
        auto *tasto = new QShortcut(QKeySequence(QStringLiteral("Alt+") + lettera.toUpper()), v.campo);
        tasto->setContext(Qt::WindowShortcut);
        connect(tasto, &QShortcut::activated, this,
                [campo = QPointer<QWidget>(v.campo)]() { campo->setFocus(Qt::ShortcutFocusReason); });
        m_lettereCampi << LetteraCampo{v.etichetta, v.testo, tasto};
    }
}

void CardForm::nominaCampo(slxLabel *etichetta, QWidget *campo)
{
    m_campiNominati << qMakePair(QPointer<slxLabel>(etichetta), QPointer<QWidget>(campo));
}

// --- binding ---

bool CardForm::prendeValore(QWidget *w) const
{
    if (!w || !isAncestorOf(w) || qobject_cast<QTabBar *>(w) || qobject_cast<QAbstractItemView *>(w) ||
        qobject_cast<QAbstractItemView *>(w->parentWidget()) || qobject_cast<QPushButton *>(w) ||
        qobject_cast<QRadioButton *>(w))
        return false;
    for (QWidget *p = w; p && p != this; p = p->parentWidget())
        if (qobject_cast<slxButton *>(p) || qobject_cast<hNav *>(p) || qobject_cast<fndBar *>(p) ||
            qobject_cast<tbButton *>(p))
            return false;
    return true;
}

QWidget *CardForm::primoCampoDa(QWidget *da, bool compreso) const
{
    QWidget *w = compreso ? da : FocusValidator::tabTarget(da, true);
    for (int passo = 0; w && passo < 200; ++passo) {
        if (prendeValore(w))
            return w;
        w = FocusValidator::tabTarget(w, true);
        if (w == da)
            break;
    }
    return nullptr;
}

QWidget *CardForm::primoCampo()
{
    QWidget *primo = FocusValidator::firstTabStop(this);
    return primo ? primoCampoDa(primo, true) : nullptr;
}

void CardForm::lega(slxText *box)
{
    m_testi << box;
}

void CardForm::lega(QCheckBox *box, const QString &column)
{
    m_spunte << qMakePair(box, column);
}

void CardForm::lega(comboKgt *box)
{
    m_unita << box;
}

void CardForm::controllaAllUscita(slxText *box)
{
    accendiDigitando(box);
    controllaValore(box);
}

void CardForm::controllaValore(slxText *box)
{
    connect(box, &slxText::Validate, this, [this, box](bool &cancel) {
        if (inCaricamento())
            return;
        bool cambiato = false;
        if (!box->Match(cambiato))
            cancel = true;
        else if (cambiato)
            setModificato();
    });
}

void CardForm::accendiDigitando(slxText *box)
{
    // a value typed lights "Salva" at once, so that its access letter saves what is being typed
    // (the save takes the box as leaving it does)
    box->Testo()->setProperty(kCasellaDigitata, true);
    box->Testo()->installEventFilter(this);
    connect(box, &slxText::Change, this, [this, box]() {
        if (box->Locked() || g_digitata != box->Testo() || inCaricamento() || !m_salva)
            return;
        // lit while what is typed reads as another value; typed back to the value it had, the
        // card is as changed as it was when the box was entered
        if (box->editDiffers())
            setModificato();
        else if (!box->Testo()->property(kModificataPrima).toBool())
            m_salva->setEnabled(false);
    });
}

void CardForm::controllaAllUscita(slxGrid *griglia)
{
    // the grid's text editor is a box: its value is compared with the one the cell held
    slxText *editor = griglia->slt();
    accendiDigitando(editor);
    connect(griglia, &slxGrid::KeyPress, this, [this, editor](int &keyAscii) {
        // Esc drops the edit, the cell keeps its value
        if (keyAscii == keycode::Escape && m_salva && !inCaricamento() &&
            FocusValidator::within(QApplication::focusWidget(), editor) &&
            !editor->Testo()->property(kModificataPrima).toBool())
            m_salva->setEnabled(false);
    });
}

void CardForm::modificaSenzaEffetto(slxGrid *griglia)
{
    if (m_salva && !inCaricamento() && !griglia->slt()->Testo()->property(kModificataPrima).toBool())
        m_salva->setEnabled(false);
}

void CardForm::controllaAllUscita(comboKgt *box)
{
    connect(box, &comboKgt::Validate, this, [this, box](bool &) {
        if (box->Changed())
            setModificato();
    });
}

void CardForm::caricaCampi(const Recordset &rs)
{
    for (slxText *t : std::as_const(m_testi))
        t->setValue(rs.field(t->Field()));
    for (const auto &c : std::as_const(m_spunte)) {
        const Value v = rs.field(c.second);
        c.first->setChecked(!v.isNull() && v.toBool());
    }
    for (comboKgt *k : std::as_const(m_unita))
        k->setValue(rs.field(k->Field()));
    // what the fields show as read: a field that still shows it is one the user left alone
    m_letti.clear();
    for (const auto &c : campiLegati())
        m_letti.insert(c.first, valoreCampo(c.first));
}

void CardForm::scriviCampi(Recordset &rs) const
{
    for (slxText *t : m_testi)
        rs.setField(t->Field(), t->Value());
    for (const auto &c : m_spunte)
        rs.setField(c.second, Value(c.first->isChecked()));
    for (comboKgt *k : m_unita)
        rs.setField(k->Field(), Value(int(k->Value())));
}

// --- the row and the writes ---

std::unique_ptr<Recordset> CardForm::apriDichiarazione()
{
    std::unique_ptr<Recordset> rs;
    try {
        rs = db->vekRs(QStringLiteral("SELECT * FROM SezAnag WHERE (saID = ?)"),
                       Recordset::LockType::Optimistic, {Value(vek->Sa1ID)});
    } catch (const AppError &e) {
        msgErrore(QString(), e);
        return nullptr;
    }
    if (rs->eof()) {
        showMsg(QStringLiteral("Attenzione, la dichiarazione corrente non è più presente in archivio."),
                mbstyle::Critical);
        return nullptr;
    }
    return rs;
}

namespace {

// Runs `write` as one transaction; on a database error rolls back and cancels the pending edits of
// `rs`, and answers false with the error. `aggiunta`: the edit refused was a new row.
std::optional<AppError> transazione(Connection &cnn, Recordset &rs, const std::function<void()> &write,
                                    bool *aggiunta, std::exception_ptr *originale)
{
    *aggiunta = false;
    try {
        Transaction transazione(cnn);
        write();
        transazione.commit();
        return std::nullopt;
    } catch (const AppError &e) {
        *originale = std::current_exception();
        *aggiunta = rs.isOpen() && rs.editMode() == Recordset::EditMode::Add;
        // the card keeps what the user typed
        if (rs.isOpen() && rs.editMode() != Recordset::EditMode::None)
            rs.cancelUpdate();
        // A row written before a later step failed was rolled back: it is read again, so that the
        // next save finds those values changed; a row the save added is gone from the set again,
        // and a row it deleted is back. After a conflict the row keeps what was read: the save
        // stays refused until the card is read again.
        if (e.number() != AppError::DbRowChanged && rs.isOpen()) {
            try {
                rs.resync();
            } catch (const AppError &) {
                // the error shown below is the one that matters
            }
        }
        return e;
    }
}

// Whether a refusal that found a row gone (the window's own row, or the card it hangs from) met the
// deletion of the whole current declaration: the other copy deleted it with its cards and modules, and
// the user is to be told that, not that a card can be opened again.
bool dichiarazioneEliminata(const ConflittoSalvataggio &c, const NomiConflitto &nomi)
{
    const QLatin1String sezAnag("SezAnag");
    if (nomi.ditta || nomi.tabella.compare(sezAnag, Qt::CaseInsensitive) == 0 || !vek || vek->Sa1ID <= 0 ||
        !db)
        return false;
    const bool rigaEliminata = std::any_of(c.scontri().begin(), c.scontri().end(), [&](const Scontro &s) {
        return s.tipo == Scontro::Tipo::Eliminata && s.identita.isEmpty() &&
               s.tabella.compare(sezAnag, Qt::CaseInsensitive) != 0;
    });
    if (!rigaEliminata)
        return false;
    try {
        Recordset rs;
        rs.open(QStringLiteral("SELECT saID FROM SezAnag WHERE (saID = ?)"), db->vekCnn,
                Recordset::LockType::ReadOnly, {Value(vek->Sa1ID)});
        return rs.eof();
    } catch (const AppError &) {
        return false; // the refusal is told as it was found
    }
}

// Whether a refusal found no declaration to hang the window's rows from because none is chosen (the
// development menu opens the cards without one): nobody deleted anything, the user is to choose one.
bool nessunaDichiarazione(const ConflittoSalvataggio &c, const NomiConflitto &nomi)
{
    const QLatin1String sezAnag("SezAnag");
    if (nomi.ditta || nomi.tabella.compare(sezAnag, Qt::CaseInsensitive) == 0 || (vek && vek->Sa1ID > 0))
        return false;
    return std::any_of(c.scontri().begin(), c.scontri().end(), [&](const Scontro &s) {
        return s.tipo == Scontro::Tipo::Eliminata && s.identita.isEmpty() &&
               s.tabella.compare(sezAnag, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

void CardForm::mostraErroreSalvataggio(const AppError &e, const NomiConflitto &nomi)
{
    if (const auto *c = dynamic_cast<const ConflittoSalvataggio *>(&e)) {
        if (nessunaDichiarazione(*c, nomi)) {
            MessageBoxes::beep();
            MessageBoxes::show(
                QStringLiteral("Attenzione, nessuna dichiarazione è stata scelta: ") +
                    (nomi.modulo ? QStringLiteral("il modulo non è stato salvato")
                                 : QStringLiteral("la scheda non è stata salvata")) +
                    QStringLiteral(" e i valori digitati sono ancora sullo schermo.") + u'\r' +
                    QStringLiteral(
                        "Scegliere o inserire una dichiarazione (scheda SA1), poi aprire di nuovo ") +
                    (nomi.modulo ? QStringLiteral("il modulo.") : QStringLiteral("la scheda.")),
                mbstyle::Exclamation, QStringLiteral("Salvataggio non eseguito"));
            return;
        }
        Scontro dichiarazione;
        dichiarazione.tipo = Scontro::Tipo::Eliminata;
        dichiarazione.tabella = QStringLiteral("SezAnag");
        const QString testo = dichiarazioneEliminata(*c, nomi)
                                  ? testoConflitto(ConflittoSalvataggio({dichiarazione}, e.source()), nomi)
                                  : testoConflitto(*c, nomi);
        MessageBoxes::beep();
        MessageBoxes::show(testo, mbstyle::Critical,
                           QStringLiteral("Errore codice: ") + hexString(e.number()));
        return;
    }
    msgErrore(QString(), e);
}

bool CardForm::scriviRiga(Connection &cnn, Recordset &rs, const std::function<void()> &write,
                          NomiConflitto nomi)
{
    bool aggiunta = false;
    std::exception_ptr originale;
    const std::optional<AppError> errore = transazione(cnn, rs, write, &aggiunta, &originale);
    if (!errore)
        return true;
    nomi.tabella = rs.isOpen() ? rs.tabellaBase() : QString();
    try {
        std::rethrow_exception(originale);
    } catch (const AppError &e) {
        mostraErroreSalvataggio(e, nomi);
    }
    return false;
}

bool CardForm::aggiornaRigaDi(Recordset &rs, const std::function<void()> &assegna, const NomiConflitto &nomi)
{
    return scriviRiga(
        db->vekCnn, rs,
        [&]() {
            assegna();
            rs.update();
        },
        nomi);
}

bool CardForm::scrivi(Connection &cnn, Recordset &rs, const std::function<void()> &write)
{
    m_giaPresente = 0;
    bool aggiunta = false;
    std::exception_ptr originale;
    const std::optional<AppError> errore = transazione(cnn, rs, write, &aggiunta, &originale);
    bool giaPresente = false;
    bool eliminata = false;
    if (errore) {
        try {
            std::rethrow_exception(originale);
        } catch (const RigaGiaPresente &e) {
            m_giaPresente = e.chiave();
            giaPresente = true;
        } catch (const AppError &e) {
            eliminata = schedaEliminata(e);
        }
    }
    // the fields left alone show what another copy stored meanwhile, unless the row is a new one
    // that was refused, or the card was deleted meanwhile (the screen keeps what it showed)
    if (!aggiunta && !giaPresente && !eliminata)
        rinfrescaCampi(rs, !errore);
    {
        Caricamento guard(this);
        for (const auto &azione : m_dopoScrittura)
            azione();
    }
    if (errore && !giaPresente) {
        try {
            std::rethrow_exception(originale);
        } catch (const AppError &e) {
            mostraErroreSalvataggio(e, nomiConflitto(rs));
        }
    }
    return !errore;
}

void CardForm::dopoOgniScrittura(std::function<void()> azione)
{
    m_dopoScrittura.push_back(std::move(azione));
}

bool CardForm::aggiornaRiga(Recordset &rs, const std::function<void()> &assegna)
{
    return scrivi(db->vekCnn, rs, [&]() {
        assegna();
        rs.update();
    });
}

// --- the words of a clash ---

NomiConflitto CardForm::nomiConflitto(const Recordset &rs) const
{
    NomiConflitto nomi;
    nomi.tabella = rs.isOpen() ? rs.tabellaBase() : QString();
    nomi.modulo = eModulo();
    nomi.eliminazione = m_eliminazione;
    nomi.campo = [this](const QString &colonna) { return nomeCampo(colonna); };
    nomi.linea = [this](const Scontro &s) { return nomeLinea(s); };
    return nomi;
}

QString CardForm::nomeLinea(const Scontro &scontro) const
{
    Q_UNUSED(scontro);
    return QString();
}

namespace {

// A caption as a label shows it, without its access-key mark and its closing colon.
QString etichettaPulita(QString testo)
{
    testo.remove(u'&');
    testo = testo.simplified();
    while (testo.endsWith(u':') || testo.endsWith(u'.'))
        testo.chop(1);
    return testo.trimmed();
}

// The text of a label widget of the kit or of Qt.
QString testoEtichetta(const QWidget *w)
{
    if (const auto *l = qobject_cast<const slxLabel *>(w))
        return l->Caption();
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    return QString();
}

} // namespace

QString CardForm::nomeCampo(const QString &colonna) const
{
    const QString valore = valoriuniti::chiave(colonna);
    QWidget *campo = nullptr;
    for (const auto &c : campiLegati()) {
        if (c.second.compare(colonna, Qt::CaseInsensitive) == 0 && !campo)
            campo = c.first;
    }
    // a unit is named by its quantity's label
    if (!valore.isEmpty()) {
        for (const auto &c : campiLegati()) {
            if (qobject_cast<slxText *>(c.first) && valoriuniti::chiave(c.second) == valore) {
                campo = c.first;
                break;
            }
        }
    }
    return etichettaAccanto(campo);
}

QString CardForm::etichettaAccanto(const QWidget *campo) const
{
    if (!campo)
        return QString();
    if (const auto *spunta = qobject_cast<const QCheckBox *>(campo))
        return etichettaPulita(spunta->text());
    // the label on the field's row, on its left: the nearest one
    const QWidget *parent = campo->parentWidget();
    if (!parent)
        return QString();
    const QRect r = campo->geometry();
    const QWidget *migliore = nullptr;
    for (const QWidget *w : parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w == campo || testoEtichetta(w).trimmed().isEmpty())
            continue;
        const QRect g = w->geometry();
        const int centro = g.center().y();
        if (centro < r.top() || centro > r.bottom() || g.right() > r.left() + 4)
            continue;
        if (!migliore || g.right() > migliore->geometry().right())
            migliore = w;
    }
    return migliore ? etichettaPulita(testoEtichetta(migliore)) : QString();
}

// --- what another copy stored meanwhile ---

QVector<QPair<QWidget *, QString>> CardForm::campiLegati() const
{
    QVector<QPair<QWidget *, QString>> out;
    for (slxText *t : m_testi)
        out << qMakePair(static_cast<QWidget *>(t), t->Field());
    for (const auto &c : m_spunte)
        out << qMakePair(static_cast<QWidget *>(c.first), c.second);
    for (comboKgt *k : m_unita)
        out << qMakePair(static_cast<QWidget *>(k), k->Field());
    return out;
}

Value CardForm::valoreCampo(QWidget *w) const
{
    if (auto *t = qobject_cast<slxText *>(w))
        return t->Value();
    if (auto *c = qobject_cast<QCheckBox *>(w))
        return Value(c->isChecked());
    if (auto *k = qobject_cast<comboKgt *>(w))
        return Value(int(k->Value()));
    return Value::null();
}

void CardForm::rinfrescaCampi(Recordset &rs, bool salvato)
{
    const QVector<QPair<QWidget *, QString>> campi = campiLegati();
    if (campi.isEmpty() || !rs.isOpen() || rs.eof() || rs.bof())
        return;
    // written: a field that shows what the row now holds shows it as read; one the write gave another
    // value (a deletion that clears the card) keeps what the user typed there as a change
    if (salvato) {
        try {
            for (const auto &c : campi) {
                const int i = rs.fieldIndex(c.second);
                const Value mostrato = valoreCampo(c.first);
                if (i >= 0 && valoriuniti::uguali(c.second, mostrato, rs.field(i)))
                    m_letti.insert(c.first, mostrato);
            }
        } catch (const AppError &) {
            return; // the row was deleted: nothing of it to show
        }
    }
    // the fields left alone, a quantity and its unit together
    QSet<QString> toccati;
    for (const auto &c : campi) {
        const auto letto = m_letti.constFind(c.first);
        if (letto == m_letti.constEnd() || *letto != valoreCampo(c.first))
            toccati.insert(valoriuniti::chiave(c.second).isEmpty() ? c.second.toLower()
                                                                   : valoriuniti::chiave(c.second));
    }
    QVector<QPair<QWidget *, int>> intatti;
    QVector<int> colonne;
    for (const auto &c : campi) {
        const QString valore =
            valoriuniti::chiave(c.second).isEmpty() ? c.second.toLower() : valoriuniti::chiave(c.second);
        const int i = rs.fieldIndex(c.second);
        if (toccati.contains(valore) || i < 0 || !m_letti.contains(c.first))
            continue;
        intatti << qMakePair(c.first, i);
        colonne << i;
    }
    try {
        if (colonne.isEmpty() || !rs.rileggi(colonne))
            return;
    } catch (const AppError &) {
        return; // only the display of another copy's change is missing
    }
    Caricamento guard(this);
    for (const auto &c : std::as_const(intatti)) {
        const Value ora = rs.field(c.second);
        if (auto *t = qobject_cast<slxText *>(c.first))
            t->setValue(ora);
        else if (auto *k = qobject_cast<comboKgt *>(c.first))
            k->setValue(ora);
        else if (auto *b = qobject_cast<QCheckBox *>(c.first))
            b->setChecked(!ora.isNull() && ora.toBool());
        m_letti.insert(c.first, valoreCampo(c.first));
    }
}

// --- find bar ---

void CardForm::collegaRicerca(fndBar *bar, QTreeWidget *lv, qint32 colonna)
{
    QObject::connect(bar, &fndBar::Find, bar,
                     [bar, lv, colonna](qint32 &modo) { bar->findListView(lv, colonna, modo); });
}
