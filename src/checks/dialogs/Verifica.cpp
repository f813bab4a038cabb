/*
 * Runs the checks over a chosen set of declarations and shows the running counts and the outcome
 * in one window. With checkMode at -1 the user picks the set in the options panel; with another
 * value a timer starts the run on the selection the caller left in modal. Both ways pass through
 * preparaVerifica and then eseguiVerifica, which gives this window to CheckRun so that the run can
 * report its progress and be stopped. The outcome goes back to the caller through the fields of
 * modal, and m_inCorso keeps the window open while the run lasts.
 */
#include "Verifica.h"

#include "CheckReport.h"
#include "Fonts.h"
#include "Format.h"
#include "Globals.h"
#include "Helpers.h"
#include "KeyQueue.h"
#include "NullValues.h"
#include "Lookups.h"
#include "MessageBoxes.h"
#include "ProgramFolder.h"
#include "StileBarra.h"
#include "SystemServices.h"
#include "dbClass.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxModule.h"
#include "slxText.h"
#include "vekClass.h"
#include "ReturnKey.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

namespace {

constexpr OleColor kRosso = 0x0000FF; // red, as the platform writes it (BGR)

} // namespace

// Builds both panels on the same rectangle, the progress one hidden; preparaVerifica swaps them.
// The controls are children of their panel, so showing or hiding the panel is enough for all of
// them.
Verifica::Verifica(QWidget *parent) : VekDialog(parent)
{
    fixedDialog(QStringLiteral("Verifica dati inseriti"), 580, 290, false);
    setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));

    m_sll[Titolo] = new slxLabel(this);
    m_sll[Titolo]->setCaption(QStringLiteral("Verifica delle dichiarazioni inserite"));
    m_sll[Titolo]->setAlignment(2);
    m_sll[Titolo]->setAppearance(11);
    m_sll[Titolo]->setGeometry(0, 0, 580, 32);

    // options panel
    m_sll[Opzioni] = new slxLabel(this);
    m_sll[Opzioni]->setAppearance(6);
    m_sll[Opzioni]->setGeometry(8, 40, 564, 190);
    // each option, the check box and each button with an access letter of its own
    const char *opzioni[3] = {"&Tutte le dichiarazioni", "&Dichiarazione corrente",
                              "Dichiarazioni con unità locale sita nella &provincia di:"};
    for (int i = 0; i < 3; ++i) {
        m_optVer[i] = new QRadioButton(QString::fromUtf8(opzioni[i]), m_sll[Opzioni]);
        // Rows start at 14, 50 and 86. The province option is narrower, ending at 16 + 470 = 486,
        // to leave room for the text field at 494.
        m_optVer[i]->setGeometry(16, 14 + i * 36, i == PerProvincia ? 470 : 530, 26);
        returnkey::watch(m_optVer[i], returnkey::Control::CheckOrOption);
        // The lambda looks up the text field when clicked, so it does not matter that the field is
        // created after this loop.
        connect(m_optVer[i], &QRadioButton::clicked, this,
                [this, i]() { m_slt[SiglaProvincia]->setEnabled(i == PerProvincia); });
    }
    m_optVer[Tutte]->setChecked(true);
    m_slt[SiglaProvincia] = new slxText(m_sll[Opzioni]);
    m_slt[SiglaProvincia]->setMaxLength(2);
    m_slt[SiglaProvincia]->setCharacters(2);
    m_slt[SiglaProvincia]->setAppearance(5);
    m_slt[SiglaProvincia]->setAlignment(2);
    m_slt[SiglaProvincia]->setGeometry(494, 14 + 2 * 36, 44, 26);
    // Needed here because setChecked does not emit clicked, so the handler above has not run for
    // the initial choice.
    m_slt[SiglaProvincia]->setEnabled(false);
    connect(m_slt[SiglaProvincia], &slxText::Validate, this, [this](bool &cancel) {
        bool modificato = false;
        if (!m_slt[SiglaProvincia]->Match(modificato))
            cancel = true;
    });
    m_chkExp =
        new QCheckBox(QStringLiteral("Controlla anche le dichiarazioni già &esportate"), m_sll[Opzioni]);
    m_chkExp->setGeometry(16, 14 + 3 * 36 + 12, 530, 26);
    returnkey::watch(m_chkExp, returnkey::Control::CheckOrOption);

    // progress panel
    m_sll[Avanzamento] = new slxLabel(this);
    m_sll[Avanzamento]->setAppearance(6);
    m_sll[Avanzamento]->setGeometry(8, 40, 564, 190);
    m_sll[Avanzamento]->setVisible(false);
    const char *etichette[4] = {"Dichiarazioni elaborate:", "Corrette:", "Da controllare:", "Errate:"};
    // Elaborate + i needs the four counter fields to be consecutive in the enum and in the same
    // order as the captions above.
    for (int i = 0; i < 4; ++i) {
        auto *l = new slxLabel(m_sll[Avanzamento]);
        l->setCaption(QString::fromUtf8(etichette[i]));
        l->setAlignment(1);
        l->setGeometry(58, 12 + i * 34, 206, 26);
        m_slt[Elaborate + i] = new slxText(m_sll[Avanzamento]);
        m_slt[Elaborate + i]->setControlType(TipoCampo::Intero);
        m_slt[Elaborate + i]->setIntDigits(6);
        m_slt[Elaborate + i]->setLocked(true);
        m_slt[Elaborate + i]->setAlignment(1);
        m_slt[Elaborate + i]->setShowZero(true);
        m_slt[Elaborate + i]->setAppearance(5);
        m_slt[Elaborate + i]->setGeometry(272, 12 + i * 34, 90, 26);
        m_slt[Elaborate + i]->setValue(Value(0));
        // The last two rows are in red and say whether such declarations can still be exported.
        // This agrees with eseguiVerifica, which counts those to review in checkOk and the wrong
        // ones in checkKo.
        if (i >= 2) {
            l->setForeColor(kRosso);
            auto *nota = new slxLabel(m_sll[Avanzamento]);
            nota->setCaption(i == 2 ? QStringLiteral("esportabili.") : QStringLiteral("NON esportabili."));
            nota->setForeColor(kRosso);
            nota->setGeometry(370, 12 + i * 34, 160, 26);
        }
    }
    m_nonConsiderate = new slxLabel(m_sll[Avanzamento]);
    m_nonConsiderate->setForeColor(kRosso);
    // Fits exactly between the last counter row, which ends at 114 + 26 = 140, and the bar, which
    // starts at 142 + 22 = 164.
    m_nonConsiderate->setGeometry(8, 142, 548, 22);
    m_nonConsiderate->setVisible(false);
    m_pb = new QProgressBar(m_sll[Avanzamento]);
    stileBarraAvanzamento(m_pb);
    m_pb->setGeometry(8, 164, 548, 20);
    m_pb->setTextVisible(false);
    // A range of 0 to 0 would make Qt draw a busy indicator, so an idle bar has a maximum of 1.
    m_pb->setRange(0, 1);
    m_pb->setValue(0);

    m_slb[AvviaVerifica] = new slxButton(this);
    m_slb[AvviaVerifica]->setCaption(QStringLiteral("&Verifica"));
    m_slb[AvviaVerifica]->setGeometry(250, 246, 160, 32);
    m_slb[Annulla] = new slxButton(this);
    m_slb[Annulla]->setCaption(QStringLiteral("&Annulla"));
    m_slb[Annulla]->setGeometry(418, 246, 150, 32);
    // Leaving must stay possible while the province field holds a value that its Validate handler
    // refuses.
    m_slb[Annulla]->setCausesValidation(false);
    if (frmMain) {
        m_slb[AvviaVerifica]->setPicture(frmMain->img16(8));
        m_slb[Annulla]->setPicture(frmMain->img16(2));
    }
    connect(m_slb[AvviaVerifica], &slxButton::Click, this, &Verifica::primoPulsante);
    connect(m_slb[Annulla], &slxButton::Click, this, &Verifica::secondoPulsante);
    // The cancel action clicks the button, so it follows the same path as the mouse: a request to
    // stop during a run, a close otherwise.
    setCancelButton(m_slb[Annulla], [this]() { m_slb[Annulla]->click(); });

    m_timer = new QTimer(this);
    m_timer->setSingleShot(false);
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, [this]() {
        // The timer repeats, and the run processes events while it works: without this stop first,
        // a later timeout would start a second run inside the first.
        m_timer->stop();
        eseguiVerifica(modal->checkMode, modal->checkCode, modal->checkExp, true);
    });

    setTabOrder(m_optVer[Tutte], m_optVer[Corrente]);
    setTabOrder(m_optVer[Corrente], m_optVer[PerProvincia]);
    setTabOrder(m_optVer[PerProvincia], m_slt[SiglaProvincia]);
    setTabOrder(m_slt[SiglaProvincia], m_chkExp);
    setTabOrder(m_chkExp, m_slb[AvviaVerifica]);
    setTabOrder(m_slb[AvviaVerifica], m_slb[Annulla]);
}

Verifica::~Verifica() = default;

// Gives the one path used to write the report, to open it and to name it in the messages. For the
// year 2016 the name is Vek2016Err.txt; without vek the executable's folder and the year 2015 are
// used.
QString Verifica::fileErrori()
{
    // the folder of the executable, also in development mode (where the program's folder is another);
    // an installed program writes it in the user's own folder
    QString folder = modoSviluppo || !vek ? ProgramFolder::executableFolder() : vek->Path();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const qint32 anno = vek ? vek->AnnoElaborazione() : 2015;
    return folder + QStringLiteral("Vek") + QString::number(anno) + QStringLiteral("Err.txt");
}

// Chooses between the two ways of working. Disabling the current declaration option when none is
// open is also what lets avviaVerifica read vek->Sa1ID without testing vek.
void Verifica::formLoad()
{
    if (modal->checkMode == -1) {
        finestraCorrente = 101;
        if (!vek || vek->Sa1ID == 0)
            m_optVer[Corrente]->setEnabled(false);
    } else {
        // Comes before the timer starts, so m_inCorso already blocks closing during the wait. An
        // "Annulla" clicked in that interval is remembered and stops the run at its first
        // declaration.
        preparaVerifica();
        m_timer->start();
    }
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

// Refusing to close also protects the run itself: its objects live on the stack of eseguiVerifica
// and CheckRun holds a pointer to this window.
void Verifica::formUnload(bool &cancel)
{
    // a run is left only through "Annulla", between two declarations
    if (m_inCorso)
        cancel = true;
}

// One button has two jobs, told apart by its caption: it starts the run while it reads "Verifica"
// and opens the error file once eseguiVerifica has renamed it. A change to the caption in the
// constructor must be made in this test too.
void Verifica::primoPulsante()
{
    if (captionText(m_slb[AvviaVerifica]->Caption()) == QLatin1String("Verifica")) {
        avviaVerifica();
        return;
    }
    const QString nonAperto =
        QStringLiteral("Impossibile aprire il file degli errori:") + u'\r' + fileErrori();
    const QString titolo = vek ? vek->Caption() : QString();
    // the desktop's opener may also fail after it started, when this window may be closed
    auto fallito = [nonAperto, titolo](int stato) {
        // No parent is passed and the texts are captured by value, because the callback must not
        // touch a window that may be gone.
        MessageBoxes::show(nonAperto + u'\r' + SystemServices::openFailureText(stato), mbstyle::Exclamation,
                           titolo);
    };
    // A false result is a failure known at once, while this window still exists and can be the
    // parent of the box.
    if (!SystemServices::openFile(fileErrori(), fallito))
        MessageBoxes::show(nonAperto, mbstyle::Exclamation, titolo, this);
}

// During a run it just raises a flag, which dichiarazioneFatta returns to the run after the
// current declaration. Once m_inCorso is false the same button closes the window.
void Verifica::secondoPulsante()
{
    if (m_inCorso)
        m_annullaRichiesto = true;
    else
        unload(unloadmode::FormCode);
}

// Turns the chosen option into a mode, a code and the flag for exported declarations. The input is
// checked before preparaVerifica, which hides the options panel, so a refused province leaves the
// user on the field to correct.
void Verifica::avviaVerifica()
{
    // The pointer becomes null if the dialog is destroyed while events run; isLoaded covers a
    // dialog that was closed but still exists. No member may be touched before both tests.
    const QPointer<Verifica> self(this);
    QCoreApplication::processEvents();
    if (!self || !isLoaded())
        return; // closed with "Annulla" while the events ran
    bool esportate = m_chkExp->isChecked();
    qint32 modo = SelezioneVerifica::Tutte;
    qint32 codice = 0;
    if (m_optVer[PerProvincia]->isChecked()) {
        const QString sigla = nvlStr(m_slt[SiglaProvincia]->Value()).trimmed();
        if (sigla.isEmpty()) {
            msgInfo(QStringLiteral("Attenzione, sigla provincia richiesta."));
            m_slt[SiglaProvincia]->setFocus();
            return;
        }
        QString compSigla, compDesc;
        codice = checkProvincia(Value(sigla), compSigla, compDesc);
        // Zero means that no province was found. The text is selected so that the next typing
        // replaces it.
        if (codice == 0) {
            m_slt[SiglaProvincia]->SelectAll();
            m_slt[SiglaProvincia]->setFocus();
            return;
        }
        modo = SelezioneVerifica::Provincia;
    } else if (m_optVer[Corrente]->isChecked()) {
        modo = SelezioneVerifica::Dichiarazione;
        codice = vek->Sa1ID;
        // The check box is overridden: a declaration picked by itself is checked even if already
        // exported.
        esportate = true;
    }
    preparaVerifica();
    eseguiVerifica(modo, codice, esportate, false);
}

// Clears what an earlier run left and brings up the progress panel; it must be called before each
// eseguiVerifica. The cancel request is reset here and not there, so that a click arriving between
// the two calls is not lost.
void Verifica::preparaVerifica()
{
    m_ultimi = ConteggiVerifica();
    mostraConteggi(m_ultimi);
    m_annullaRichiesto = false;
    m_eventi = CadenzaVista(CadenzaVista::kEventi, true);
    // Must be set before the processEvents below, or a close request handled there would be
    // accepted just before the run starts.
    m_inCorso = true;
    m_erroreFile.clear();
    m_pb->setRange(0, 1);
    m_pb->setValue(0);
    m_sll[Opzioni]->setVisible(false);
    m_sll[Avanzamento]->setVisible(true);
    m_sll[Titolo]->setCaption(QStringLiteral("Verifica della/e dichiarazioni in corso, attendere..."));
    m_slb[AvviaVerifica]->setVisible(false);
    m_slb[Annulla]->setFocus();
    repaint();
    QCoreApplication::processEvents();
}

// Runs the checks to their end or to a stop, then shows the result and stores it in modal. The
// timer path passes marcatura as true, a run started by the button passes false.
void Verifica::eseguiVerifica(qint32 modo, qint32 codice, bool esportate, bool marcatura)
{
    SelezioneVerifica sel;
    sel.modo = modo;
    sel.codice = codice;
    sel.esportate = esportate;
    sel.marcatura = marcatura;
    sel.modoSviluppo = modoSviluppo;
    m_inCorso = true;
    CheckRun::Esito esito;
    ConteggiVerifica conteggi;
    DichiarazioniVerificate passate;
    {
        // The report is declared before the run that uses it, so it is destroyed after it. The
        // counts and the list of passed declarations are copied out because both objects end with
        // this block.
        CheckReport report(fileErrori());
        report.setRegistraFindings(false);
        CheckRun run(db->vekCnn, db->listRs, report, this);
        esito = run.eseguiVerifica(sel);
        conteggi = run.conteggi();
        passate = run.passate();
        if (report.scritto()) {
            QCoreApplication::processEvents();
            report.chiudi();
        }
        // Read after chiudi, so that an error recorded while closing the file is not missed.
        m_erroreFile = report.erroreFile();
    }
    // Brings the fields to the final figures, since dichiarazioneFatta does not refresh them for
    // every declaration.
    mostraConteggi(conteggi);
    if (conteggi.totale == 0)
        m_pb->setValue(1);
    // a report that could not be written is not offered: the file in its place is an earlier run's
    if (m_erroreFile.isEmpty() &&
        (conteggi.daControllare > 0 || conteggi.errate > 0 || conteggi.nonConsiderate > 0)) {
        // The new caption is what makes primoPulsante open the file. With nothing to report the
        // button stays hidden, as preparaVerifica left it.
        m_slb[AvviaVerifica]->setCaption(QStringLiteral("&Visualizza errori"));
        m_slb[AvviaVerifica]->setVisible(true);
    }
    m_slb[Annulla]->setCaption(QStringLiteral("&Chiudi"));
    m_inCorso = false;
    switch (esito) {
    case CheckRun::Esito::Annullata:
        m_sll[Titolo]->setCaption(QStringLiteral("Verifica annullata dall'utente"));
        // A cancelled run hands over no declarations, not even those already found correct,
        // although the counters still show them.
        modal->Status = false;
        modal->checkOk = 0;
        modal->checkPassate.clear();
        break;
    case CheckRun::Esito::NonCompletata:
        // nothing was checked: the export must not take the marks of an earlier run
        m_sll[Titolo]->setCaption(QStringLiteral("Verifica non completata"));
        modal->Status = false;
        modal->checkOk = 0;
        modal->checkPassate.clear();
        break;
    case CheckRun::Esito::Completata:
        m_sll[Titolo]->setCaption(QStringLiteral("Verifica della/e dichiarazioni terminata"));
        modal->Status = true;
        // With 10 correct, 3 to review and 2 wrong, checkOk is 13 and checkKo is 2.
        modal->checkOk = conteggi.corrette + conteggi.daControllare;
        modal->checkKo = conteggi.errate;
        modal->checkPassate = passate;
        break;
    }
    if (!m_erroreFile.isEmpty())
        avvisoFileErrori();
}

void Verifica::avvisoFileErrori()
{
    MessageBoxes::show(QStringLiteral("Attenzione, non è stato possibile scrivere il file degli errori:") +
                           u'\r' + fileErrori() + u'\r' + m_erroreFile,
                       mbstyle::Exclamation, vek ? vek->Caption() : QString(), this);
}

void Verifica::mostraConteggi(const ConteggiVerifica &c)
{
    // QProgressBar ignores a value above its maximum and would stay where it was, so the count is
    // capped: 121 on a maximum of 120 gives a full bar.
    m_pb->setValue(std::min(c.elaborate, m_pb->maximum()));
    m_slt[Elaborate]->setValue(Value(c.elaborate));
    m_slt[Corrette]->setValue(Value(c.corrette));
    m_slt[DaControllare]->setValue(Value(c.daControllare));
    m_slt[Errate]->setValue(Value(c.errate));
    m_nonConsiderate->setCaption(
        c.nonConsiderate == 1
            ? QStringLiteral("Una dichiarazione non considerata: comune sconosciuto (vedi file errori)")
            : conteggio(c.nonConsiderate) +
                  QStringLiteral(" dichiarazioni non considerate: comune sconosciuto (vedi file errori)"));
    m_nonConsiderate->setVisible(c.nonConsiderate > 0);
}

// Sizes the bar to the number of selected rows, one step per declaration. An empty selection gets
// a range of 1, filled at once.
void Verifica::selezioneAperta(int righe)
{
    m_pb->setRange(0, righe > 0 ? righe : 1);
    if (righe == 0)
        m_pb->setValue(1);
}

// Called after each declaration; returning true asks the run to stop. The counts are kept on every
// call, even when the cadence skips the redraw, so that erroreArchivio can show the latest ones.
bool Verifica::dichiarazioneFatta(const ConteggiVerifica &conteggi)
{
    m_ultimi = conteggi;
    if (m_cadenza.tocca(conteggi.elaborate, conteggi.totale))
        mostraConteggi(conteggi);
    // the window's events (its redraw, a click on "Annulla") run at the event loop's pace, the first
    // time after the first declaration: running them after every declaration cost more than a
    // declaration's own checks
    if (m_eventi.tocca())
        QCoreApplication::processEvents();
    // Read after the events have run, so a click on "Annulla" handled just above takes effect at
    // this declaration and not at the next.
    return m_annullaRichiesto;
}

void Verifica::erroreArchivio(const AppError &error)
{
    mostraConteggi(m_ultimi); // the run waits on the box: the counters show where it stands
    MessageBoxes::beep();
    msgErrore(QString(), error);
}
