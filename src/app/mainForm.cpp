/*
 * Builds the main window and runs it from loading to closing: a workspace for the cards, menus
 * that open cards and dialogs, and a status bar of three panels. Menu entries are stored by name,
 * and the same names later switch them on and off. A menu choice passes an id check before its
 * form is shown, and a card placed in the workspace is loaded, shown, activated and given the
 * focus, in that order. The current declaration lives in the shared vek object, so the menus must
 * be refreshed when it changes. Closing first lets the open windows save and close, then unloads
 * this one.
 */
#include "mainForm.h"

#include "AppError.h"
#include "ErrorBoundary.h"
#include "FocusValidator.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "Helpers.h"
#include "Images.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "Startup.h"
#include "SystemServices.h"
#include "VekForm.h"
#include "WheelTarget.h"
#include "WindowSwitching.h"
#include "dbClass.h"
#include "modalClass.h"
#include "vekClass.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>

mainForm::mainForm() : QMainWindow(nullptr), FormBase(this)
{
    setFormName(QStringLiteral("mainForm"));
    setWindowIcon(images::programIcon());
    m_mdi = new QMdiArea(this);
    m_mdi->setBackground(QColor(158, 197, 220));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("sb"));
    sb->setSizeGripEnabled(false);
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(8.25);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setFont(f);
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Plain text keeps a text that holds something like <b> from being read as markup.
        m_panels[i]->setTextFormat(Qt::PlainText);
    }
    m_panels[0]->setText(QStringLiteral("Vek %1").arg(2015));
    m_panels[0]->setMinimumWidth(80);
    m_panels[2]->setMinimumWidth(90);
    m_panels[2]->setAlignment(Qt::AlignCenter);
    sb->addWidget(m_panels[0]);
    // The stretch of 1 gives the middle panel the width the other two leave, and the permanent
    // panel below stays visible when a temporary message covers the first two.
    sb->addWidget(m_panels[1], 1);
    sb->addPermanentWidget(m_panels[2]);
    buildMenus();
}

// Unhooking again after formUnload does nothing, thanks to m_wheelHook. The shared pointer is
// cleared only when it still points here, so another main window set in the meantime keeps its
// own.
mainForm::~mainForm()
{
    sganciaRotella();
    if (frmMain == this)
        frmMain = nullptr;
}

// Adds one entry and records it under its name for item() and abilitaMenu. A null slot leaves the
// entry unconnected: the calls in buildMenus pass null and connect the returned action to a
// lambda. Names must be unique, since a second insert under the same name replaces the first.
QAction *mainForm::addItem(QMenu *menu, const QString &name, const QString &caption, void (mainForm::*slot)())
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    m_items.insert(name, a);
    return a;
}

void mainForm::openCard(qint32 id, const QString &form)
{
    // a card of the current declaration: another window of the program may have deleted it
    if (id >= 2 && id <= 11 && !dichiarazioneCorrentePresente())
        return;
    // Nothing here ties the id to the form name, so each caller must pass a matching pair: 4 goes
    // with "SezRif", 11 with "sezImb". Ids 1 and 12 skip the check above, because they can be
    // opened with no current declaration.
    if (apriFinestra(id))
        mostraFinestra(form);
}

// True means "nothing against going on", not "a declaration exists": it is also the answer when
// vek or db is null or when no declaration is chosen (Sa1ID 0 or less). The table is read at each
// call, so a deletion made elsewhere is noticed when the next card is opened.
bool mainForm::dichiarazioneCorrentePresente()
{
    if (!vek || !db || vek->Sa1ID <= 0)
        return true;
    try {
        Recordset rs;
        rs.open(QStringLiteral("SELECT saID FROM SezAnag WHERE (saID = ?)"), db->vekCnn,
                Recordset::LockType::ReadOnly, {Value(vek->Sa1ID)});
        if (!rs.eof())
            return true;
    } catch (const AppError &) {
        return true; // the card says what it cannot read
    }
    showMsg(QStringLiteral(
                "Attenzione, la dichiarazione corrente non è più presente in archivio: è stata eliminata "
                "da un'altra finestra del programma o da un altro utente.\rScegliere un'altra "
                "dichiarazione nella scheda SA1."),
            mbstyle::Exclamation);
    // Sa1ID must be zero before abilitaMenu runs, as that method reads it: with 0 the five
    // declaration entries go grey. The empty text clears the middle panel of the status bar.
    vek->Sa1ID = 0;
    vek->CodiceFiscale.clear();
    vek->RifID = 0;
    vek->IntID = 0;
    setDichiarazione(QString());
    abilitaMenu();
    return false;
}

// As openCard, but without the check on the declaration: apriDialogo alone decides whether the
// dialog opens.
void mainForm::openDialog(qint32 id, const QString &form)
{
    if (apriDialogo(id))
        mostraDialogo(form);
}

// Fills the menu bar and both name tables. The names are a contract with abilitaMenu and formLoad,
// which use what value() returns without testing it: renaming "smI10" or "mmSviluppo" here alone
// would give them a null pointer.
void mainForm::buildMenus()
{
    QMenuBar *bar = menuBar();
    // A submenu is recorded twice: its action in m_items, to enable or hide it as an entry, and
    // the QMenu itself in m_menus.
    auto submenu = [this](QMenu *parent, const QString &name, const QString &caption) {
        QMenu *m = parent->addMenu(caption);
        m->menuAction()->setObjectName(name);
        m_items.insert(name, m->menuAction());
        m_menus.insert(name, m);
        return m;
    };
    auto top = [this, bar](const QString &name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->menuAction()->setObjectName(name);
        m_items.insert(name, m->menuAction());
        m_menus.insert(name, m);
        return m;
    };
    auto sep = [this](QMenu *m, const QString &name) {
        QAction *a = m->addSeparator();
        a->setObjectName(name);
        m_items.insert(name, a);
    };

    QMenu *schede = top(QStringLiteral("mmSchede"), QStringLiteral("&Schede"));
    // The ids do not follow the order of the menu: smRIF opens 4, smMat 3 and smINT 5. Passing
    // this as the context ends each connection with the window.
    connect(addItem(schede, QStringLiteral("sms0"), QStringLiteral("&SA1 - Sezione anagrafica"), nullptr),
            &QAction::triggered, this, [this]() { openCard(1, QStringLiteral("SezAnag")); });
    connect(addItem(schede, QStringLiteral("sms1"), QStringLiteral("SA-&AUT - Autorizzazioni"), nullptr),
            &QAction::triggered, this, [this]() { openCard(2, QStringLiteral("SA_AUT")); });
    sep(schede, QStringLiteral("sms3"));
    QMenu *rif = submenu(schede, QStringLiteral("sms4"), QStringLiteral("Comunicazione &rifiuti"));
    connect(addItem(rif, QStringLiteral("smRIF"), QStringLiteral("Scheda &RIF - Rifiuti"), nullptr),
            &QAction::triggered, this, [this]() { openCard(4, QStringLiteral("SezRif")); });
    connect(addItem(rif, QStringLiteral("smMat"), QStringLiteral("Scheda &Materiali secondari"), nullptr),
            &QAction::triggered, this, [this]() { openCard(3, QStringLiteral("SA_MAT")); });
    connect(addItem(rif, QStringLiteral("smINT"), QStringLiteral("Scheda &INT - Intermediazione"), nullptr),
            &QAction::triggered, this, [this]() { openCard(5, QStringLiteral("SK_INT")); });
    sep(schede, QStringLiteral("sms5"));
    QMenu *vfu = submenu(schede, QStringLiteral("sms6"), QStringLiteral("Comunicazione &veicoli fuori uso"));
    connect(addItem(vfu, QStringLiteral("smAUT"), QStringLiteral("Scheda &AUT - Autodemolitore"), nullptr),
            &QAction::triggered, this, [this]() { openCard(6, QStringLiteral("vfu_AUT")); });
    connect(addItem(vfu, QStringLiteral("smROT"), QStringLiteral("Scheda &ROT - Rottamatore"), nullptr),
            &QAction::triggered, this, [this]() { openCard(7, QStringLiteral("vfu_ROT")); });
    connect(addItem(vfu, QStringLiteral("smFRA"), QStringLiteral("Scheda &FRA - Frantumatore"), nullptr),
            &QAction::triggered, this, [this]() { openCard(8, QStringLiteral("vfu_FRA")); });
    sep(schede, QStringLiteral("sms7"));
    connect(addItem(schede, QStringLiteral("sms10"), QStringLiteral("Comunicazione &Imballaggi"), nullptr),
            &QAction::triggered, this, [this]() { openCard(11, QStringLiteral("sezImb")); });
    sep(schede, QStringLiteral("sms11"));
    QMenu *raee = submenu(schede, QStringLiteral("sms20"), QStringLiteral("Comunicazione RA&EE"));
    connect(addItem(raee, QStringLiteral("smTRA"), QStringLiteral("Scheda &TRA - Trattamento"), nullptr),
            &QAction::triggered, this, [this]() { openCard(9, QStringLiteral("raee_TRA")); });
    connect(addItem(raee, QStringLiteral("smCR"), QStringLiteral("Scheda &CR - Centri di raccolta"), nullptr),
            &QAction::triggered, this, [this]() { openCard(10, QStringLiteral("raee_CR")); });
    sep(schede, QStringLiteral("sms98"));
    // close() goes through closeEvent, so this entry asks about unsaved windows just as the
    // window's own close button does.
    connect(addItem(schede, QStringLiteral("sms99"), QStringLiteral("&Chiudi"), nullptr), &QAction::triggered,
            this, [this]() { close(); });

    QMenu *util = top(QStringLiteral("mmUtil"), QStringLiteral("&Utilità"));
    // modal is read at the click, not while the menu is built, so it may be set after this window
    // is made. showVerifica calls apriDialogo itself, with 101, which is why openDialog is not
    // used; showExport, showRegistra and showConnect do the same with their own ids.
    connect(addItem(util, QStringLiteral("smu0"), QStringLiteral("&Verifica dati inseriti"), nullptr),
            &QAction::triggered, this, []() { modal->showVerifica(-1, 0, false); });
    sep(util, QStringLiteral("smu9"));
    QMenu *exp = submenu(util, QStringLiteral("smu10"), QStringLiteral("&Esportazioni"));
    connect(
        addItem(exp, QStringLiteral("sme0"), QStringLiteral("&Lista delle esportazioni effettuate"), nullptr),
        &QAction::triggered, this, [this]() { openCard(12, QStringLiteral("expList")); });
    sep(exp, QStringLiteral("sme1"));
    connect(addItem(exp, QStringLiteral("sme2"), QStringLiteral("&Estrazione delle dichiarazioni"), nullptr),
            &QAction::triggered, this, []() { modal->showExport(); });
    QMenu *imp = submenu(util, QStringLiteral("smu11"), QStringLiteral("&Importazioni"));
    connect(addItem(imp, QStringLiteral("smI0"), QStringLiteral("&Dichiarazioni VEK anno corrente"), nullptr),
            &QAction::triggered, this, [this]() { openDialog(105, QStringLiteral("Importa")); });
    sep(imp, QStringLiteral("smI9"));
    connect(addItem(imp, QStringLiteral("smI10"), QStringLiteral("&Anagrafiche anno precedente"), nullptr),
            &QAction::triggered, this, [this]() { openDialog(106, QStringLiteral("importAnag")); });
    sep(util, QStringLiteral("smu19"));
    connect(addItem(util, QStringLiteral("smu20"), QStringLiteral("&Registra utente"), nullptr),
            &QAction::triggered, this, []() { modal->showRegistra(); });
    connect(addItem(util, QStringLiteral("smu21"), QStringLiteral("&Collega archivi"), nullptr),
            &QAction::triggered, this, []() { modal->showConnect(); });

    QMenu *print = top(QStringLiteral("mmPrint"), QStringLiteral("Stam&pe"));
    connect(addItem(print, QStringLiteral("smp0"), QStringLiteral("&Dichiarazione"), nullptr),
            &QAction::triggered, this, [this]() { openDialog(107, QStringLiteral("prnDich")); });
    sep(print, QStringLiteral("smp9"));
    connect(addItem(print, QStringLiteral("smp10"), QStringLiteral("&Elenco dichiarazioni"), nullptr),
            &QAction::triggered, this, [this]() { openDialog(108, QStringLiteral("prnList")); });

    QMenu *info = top(QStringLiteral("mmInfo"), QStringLiteral("&?"));
    // Shared by the two help entries; vek is read only when one of them is chosen.
    auto help = []() { SystemServices::openFile(vek->helpFileName()); };
    connect(addItem(info, QStringLiteral("smh0"), QStringLiteral("&Help"), nullptr), &QAction::triggered,
            this, help);
    QAction *search = addItem(info, QStringLiteral("smh1"), QStringLiteral("&Cerca nell'help..."), nullptr);
    connect(search, &QAction::triggered, this, help);
    search->setVisible(false);
    sep(info, QStringLiteral("smh2"));
    // The about box goes straight to mostraDialogo, with no apriDialogo check before it.
    connect(addItem(info, QStringLiteral("smh3"), QStringLiteral("&Informazioni su..."), nullptr),
            &QAction::triggered, this, []() { mostraDialogo(QStringLiteral("infoForm")); });

    // the menu is hidden outside development mode, and its access letter comes with it when it is
    // shown: a hidden menu's letter would still take Alt+L from every window of the workspace
    QMenu *dev = top(QStringLiteral("mmSviluppo"), QStringLiteral("Sviluppo"));
    // One development entry. std::function lets lambdas that capture the window and lambdas that
    // capture nothing stand in the same list.
    struct DevItem
    {
        const char *caption;
        QKeySequence key;
        std::function<void()> action;
    };
    const QList<DevItem> devItems = {
        {"&SezAnag", QKeySequence(Qt::Key_F2), [this]() { openCard(1, QStringLiteral("SezAnag")); }},
        {"Scheda &RIF", QKeySequence(Qt::Key_F3), [this]() { openCard(4, QStringLiteral("SezRif")); }},
        {"Scheda &INT", QKeySequence(Qt::Key_F4), [this]() { openCard(5, QStringLiteral("SK_INT")); }},
        {"Scheda &AUT", QKeySequence(Qt::Key_F5), [this]() { openCard(6, QStringLiteral("vfu_AUT")); }},
        {"Scheda R&OT", QKeySequence(Qt::Key_F6), [this]() { openCard(7, QStringLiteral("vfu_ROT")); }},
        {"Scheda &FRA", QKeySequence(Qt::Key_F7), [this]() { openCard(8, QStringLiteral("vfu_FRA")); }},
        {"Scheda &TRA", QKeySequence(Qt::Key_F8), [this]() { openCard(9, QStringLiteral("raee_TRA")); }},
        {"Scheda &CR", QKeySequence(Qt::Key_F9), [this]() { openCard(10, QStringLiteral("raee_CR")); }},
        {"Scheda I&MB", QKeySequence(Qt::Key_F11), [this]() { openCard(11, QStringLiteral("sezImb")); }},
        {"&Verifica", QKeySequence(Qt::Key_F12), []() { modal->showVerifica(-1, 0, false); }},
        {"&Esporta", QKeySequence(Qt::CTRL | Qt::Key_F1), []() { modal->showExport(); }},
        {"Im&porta", QKeySequence(Qt::CTRL | Qt::Key_F2),
         [this]() { openDialog(105, QStringLiteral("Importa")); }},
    };
    for (int i = 0; i < devItems.size(); ++i) {
        // The name comes from the position in the list: "&SezAnag" is smSviluppo0 and "Im&porta"
        // smSviluppo11. An entry inserted in the middle renames those after it.
        QAction *a = addItem(dev, QStringLiteral("smSviluppo%1").arg(i),
                             QString::fromLatin1(devItems[i].caption), nullptr);
        a->setShortcut(devItems[i].key);
        // With the application as context, the key works from any active window of the program,
        // not just from this one.
        a->setShortcutContext(Qt::ApplicationShortcut);
        connect(a, &QAction::triggered, this, devItems[i].action);
    }
    dev->menuAction()->setVisible(false);
}

// Finishes what the constructor cannot know yet: the year, taken from vek or 2015 when vek is
// null, and the mode. Development mode shows the extra menu and leaves the wheel filter off;
// otherwise the filter is installed.
void mainForm::formLoad()
{
    setWindowTitle(QStringLiteral("Vek ") + QString::number(vek ? vek->AnnoElaborazione() : 2015));
    if (modoSviluppo) {
        QAction *sviluppo = m_menus.value(QStringLiteral("mmSviluppo"))->menuAction();
        sviluppo->setText(QStringLiteral("Svi&luppo"));
        sviluppo->setVisible(true);
    } else {
        agganciaRotella();
    }
    m_panels[2]->setText(SystemServices::now().date().toString(QStringLiteral("dd/MM/yyyy")));
}

// Brings the menus in line with the user, the previous year's database and the current
// declaration; call it after changing one of these. With a user and Sa1ID 7 the five declaration
// entries are enabled, with Sa1ID 0 they are not. Without a user sezioni stays false whatever
// Sa1ID holds.
void mainForm::abilitaMenu()
{
    bool sezioni = false;
    if (vek && !vek->Utente.isEmpty()) {
        m_items.value(QStringLiteral("smI10"))->setEnabled(db && db->oldDbOpened());
        sezioni = vek->Sa1ID > 0;
    } else {
        m_items.value(QStringLiteral("mmUtil"))->setEnabled(false);
        m_items.value(QStringLiteral("mmPrint"))->setEnabled(false);
        m_items.value(QStringLiteral("sms0"))->setEnabled(false);
    }
    // sms4, sms6 and sms20 are submenus: disabling the entry closes off the cards beneath it
    // without naming them.
    for (const char *name : {"sms1", "sms4", "sms6", "sms10", "sms20"})
        m_items.value(QLatin1String(name))->setEnabled(sezioni);
}

void mainForm::setDichiarazione(const QString &text)
{
    m_panels[1]->setText(text);
}

// The label is the only store of this text, so what comes back is what setDichiarazione last
// wrote, or an empty string.
QString mainForm::dichiarazione() const
{
    return m_panels[1]->text();
}

QPixmap mainForm::imgMenu(int index) const
{
    return images::menuIcon(index);
}
QPixmap mainForm::img16(int index) const
{
    return images::small(index);
}
QPixmap mainForm::img32(int index) const
{
    return images::large(index);
}

// Can be called again for a form already in the workspace: its parent is then a QMdiSubWindow,
// which is reused instead of wrapping the form twice.
void mainForm::showChild(FormBase *form)
{
    QWidget *w = form->widget();
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    if (!sub) {
        // The frameless hint is read from the form and passed on, because the frame the user sees
        // belongs to the sub window, not to the form.
        sub = m_mdi->addSubWindow(w, w->windowFlags() & Qt::FramelessWindowHint ? Qt::FramelessWindowHint
                                                                                : Qt::WindowFlags());
        // Closing the sub window deletes it and the form, its child, with it: a pointer to the
        // form must not be used after that.
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    // A form that is not loaded when load() returns is never shown. Icon and title are copied only
    // afterwards, since a form may set them while loading, as formLoad does here with the title.
    form->load();
    if (!form->isLoaded())
        return;
    sub->setWindowIcon(w->windowIcon());
    sub->setWindowTitle(w->windowTitle());
    if (!w->isVisible() || !sub->isVisible()) {
        w->show();
        sub->show();
    }
    // Activation comes before the focus is set, as it can itself move the focus to a widget of the
    // sub window.
    m_mdi->setActiveSubWindow(sub);
    // every window opens with the focus on its first field, so that keys typed at once go there; a window
    // whose fields are all disabled (a module with no code to file under) takes it on its first Tab stop, its
    // "Chiudi": the keys and its access letters then reach it
    if (QWidget *campo = form->firstField(); campo && campo->isEnabled() && campo->isVisible()) {
        campo->setFocus(Qt::OtherFocusReason); // a grid keeps the cell its window made current
    } else if (!FocusValidator::within(QApplication::focusWidget(), w)) {
        // Reached only when the focus lies outside the form; a focus already inside it is left
        // alone. With no Tab stop to be found, the focus does not move.
        if (QWidget *primo = FocusValidator::firstTabStop(w))
            primo->setFocus(Qt::OtherFocusReason);
    }
}

// Installed on qApp, the filter sees events bound for other windows and widgets too, not just for
// this one. The flag makes a second call harmless.
void mainForm::agganciaRotella()
{
    if (m_wheelHook)
        return;
    qApp->installEventFilter(this);
    m_wheelHook = true;
}

void mainForm::sganciaRotella()
{
    if (!m_wheelHook)
        return;
    qApp->removeEventFilter(this);
    m_wheelHook = false;
}

// Hands wheel turns to the grid that has the focus, even when the pointer is over another widget
// of the same window. The event is not swallowed: the widget under the pointer still receives it.
bool mainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        auto *we = static_cast<QWheelEvent *>(event);
        // a turn that a widget ignores travels on to its parents: hand it on once
        if (we->timestamp() != 0 && we->timestamp() == m_lastWheel)
            return QMainWindow::eventFilter(watched, event);
        // Stored before the search, so that copies of the same turn sent on to the parents stop at
        // the test above: a turn stamped 5000 is handled once, and its next copy, also 5000,
        // returns early. A stamp of 0 is never taken for a repeat.
        m_lastWheel = we->timestamp();
        // the active control of the active window, when it is an editable grid
        for (QWidget *w = QApplication::focusWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            // The climb starts at the focused widget because the focus may be in a child of the
            // grid, and it ends at the window. The nearest WheelTarget settles it, even when the
            // window test below then fails.
            if (auto *t = dynamic_cast<WheelTarget *>(w)) {
                // Cards in the workspace share the main window as their window(), so a turn over
                // another card still counts; one over a separate dialog does not.
                if (w->window() == static_cast<QWidget *>(watched)->window()) {
                    const qint32 delta = qint32(we->angleDelta().y());
                    // The turn goes in the high 16 bits and the buttons in the low 16: -120 with
                    // the left button gives 0xFF88 and 1, so 0xFF880001. Going through quint32
                    // keeps the shift of a negative turn out of signed overflow.
                    const qint32 wParam =
                        qint32(quint32(delta & 0xFFFF) << 16 | (quint32(we->buttons()) & 0xFFFF));
                    t->mouseWheel(wParam);
                }
                break;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Keeps the window either maximized or minimized: restoring it to a normal size sends it back to
// maximized. The zero timer waits until the present state change is over.
void mainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) && isVisible())
        QTimer::singleShot(0, this, [this]() {
            // Tested again because the window may have been minimized before the timer fired.
            if (!(windowState() & Qt::WindowMinimized))
                showMaximized();
        });
}

void mainForm::closeEvent(QCloseEvent *event)
{
    // A close that arrives once the unload has begun is accepted without a second round of
    // questions.
    if (m_closing) {
        event->accept();
        return;
    }
    // Each changed window asks to save first; a Cancel keeps the program running as it was. Then
    // every other window closes, newest first, without asking again.
    if (!salvaFinestreAperte() || !chiudiFinestreAperte()) {
        // When saving is refused, the windows are not closed at all, as || stops at the first
        // failure.
        event->ignore();
        return;
    }
    // Set before unload, so that a close coming from within it finds the flag; cleared again if
    // the unload is refused, so that the next attempt asks afresh.
    m_closing = true;
    if (!unload(unloadmode::FormControlMenu)) {
        m_closing = false;
        event->ignore();
        return;
    }
    event->accept();
}

// Leaves cancel as it was given, so this handler does not refuse the closing. The filter goes
// first, and no wheel turn is handed on while the shared objects are released.
void mainForm::formUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    sganciaRotella();
    rilasciaOggetti();
}

// closeEvent and changeEvent are called from within QMainWindow::event, so this one guard covers
// them. eventFilter is not: Qt calls it directly for the objects it watches.
bool mainForm::event(QEvent *event)
{
    return errorboundary::guard([&]() { return QMainWindow::event(event); });
}
