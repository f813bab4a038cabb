#include "CardForm.h"

#include "AppError.h"
#include "CampoInCorso.h"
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
#include "slxTextEdit.h"
#include "tbButton.h"
#include "vekClass.h"
#include "ReturnKey.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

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
    returnkey::watch(c, returnkey::Control::CheckOrOption);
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

// --- find bar ---

void CardForm::collegaRicerca(fndBar *bar, QTreeWidget *lv, qint32 colonna)
{
    QObject::connect(bar, &fndBar::Find, bar,
                     [bar, lv, colonna](qint32 &modo) { bar->findListView(lv, colonna, modo); });
}
