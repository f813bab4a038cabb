#include "Verifica.h"

#include "CheckReport.h"
#include "Fonts.h"
#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "Lookups.h"
#include "MessageBoxes.h"
#include "ProgramFolder.h"
#include "SystemServices.h"
#include "dbClass.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"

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

Verifica::Verifica(QWidget *parent) : VekDialog(parent)
{
    fixedDialog(QStringLiteral("Verifica dati inseriti"), 580, 290, false);
    setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));

    m_sll[0] = new slxLabel(this);
    m_sll[0]->setCaption(QStringLiteral("Verifica delle dichiarazioni inserite"));
    m_sll[0]->setAlignment(2);
    m_sll[0]->setAppearance(11);
    m_sll[0]->setGeometry(0, 0, 580, 32);

    // options panel
    m_sll[1] = new slxLabel(this);
    m_sll[1]->setAppearance(6);
    m_sll[1]->setGeometry(8, 40, 564, 190);
    const char *opzioni[3] = {"Tutte le dichiarazioni", "Dichiarazione corrente",
                              "Dichiarazioni con unità locale sita nella provincia di:"};
    for (int i = 0; i < 3; ++i) {
        m_optVer[i] = new QRadioButton(QString::fromUtf8(opzioni[i]), m_sll[1]);
        m_optVer[i]->setGeometry(16, 14 + i * 36, i == 2 ? 470 : 530, 26);
        m_optVer[i]->installEventFilter(this);
        connect(m_optVer[i], &QRadioButton::clicked, this, [this, i]() { m_slt[0]->setEnabled(i == 2); });
    }
    m_optVer[0]->setChecked(true);
    m_slt[0] = new slxText(m_sll[1]);
    m_slt[0]->setMaxLength(2);
    m_slt[0]->setCharacters(2);
    m_slt[0]->setAppearance(5);
    m_slt[0]->setAlignment(2);
    m_slt[0]->setGeometry(494, 14 + 2 * 36, 44, 26);
    m_slt[0]->setEnabled(false);
    connect(m_slt[0], &slxText::Validate, this, [this](bool &cancel) {
        bool modificato = false;
        if (!m_slt[0]->Match(modificato))
            cancel = true;
    });
    m_chkExp = new QCheckBox(QStringLiteral("Controlla anche le dichiarazioni già esportate"), m_sll[1]);
    m_chkExp->setGeometry(16, 14 + 3 * 36 + 12, 530, 26);
    m_chkExp->installEventFilter(this);

    // progress panel
    m_sll[2] = new slxLabel(this);
    m_sll[2]->setAppearance(6);
    m_sll[2]->setGeometry(8, 40, 564, 190);
    m_sll[2]->setVisible(false);
    const char *etichette[4] = {"Dichiarazioni elaborate:", "Corrette:", "Da controllare:", "Errate:"};
    for (int i = 0; i < 4; ++i) {
        auto *l = new slxLabel(m_sll[2]);
        l->setCaption(QString::fromUtf8(etichette[i]));
        l->setAlignment(1);
        l->setGeometry(58, 12 + i * 34, 206, 26);
        m_slt[i + 1] = new slxText(m_sll[2]);
        m_slt[i + 1]->setControlType(2);
        m_slt[i + 1]->setIntDigits(6);
        m_slt[i + 1]->setLocked(true);
        m_slt[i + 1]->setAlignment(1);
        m_slt[i + 1]->setShowZero(true);
        m_slt[i + 1]->setAppearance(5);
        m_slt[i + 1]->setGeometry(272, 12 + i * 34, 90, 26);
        m_slt[i + 1]->setValue(Value(0));
        if (i >= 2) {
            l->setForeColor(kRosso);
            auto *nota = new slxLabel(m_sll[2]);
            nota->setCaption(i == 2 ? QStringLiteral("esportabili.") : QStringLiteral("NON esportabili."));
            nota->setForeColor(kRosso);
            nota->setGeometry(370, 12 + i * 34, 160, 26);
        }
    }
    m_nonConsiderate = new slxLabel(m_sll[2]);
    m_nonConsiderate->setForeColor(kRosso);
    m_nonConsiderate->setGeometry(8, 142, 548, 22);
    m_nonConsiderate->setVisible(false);
    m_pb = new QProgressBar(m_sll[2]);
    m_pb->setGeometry(8, 164, 548, 20);
    m_pb->setTextVisible(false);
    m_pb->setRange(0, 1);
    m_pb->setValue(0);

    m_slb[0] = new slxButton(this);
    m_slb[0]->setCaption(QStringLiteral("Verifica"));
    m_slb[0]->setGeometry(250, 246, 160, 32);
    m_slb[1] = new slxButton(this);
    m_slb[1]->setCaption(QStringLiteral("Annulla"));
    m_slb[1]->setGeometry(418, 246, 150, 32);
    m_slb[1]->setCausesValidation(false);
    if (frmMain) {
        m_slb[0]->setPicture(frmMain->img16(8));
        m_slb[1]->setPicture(frmMain->img16(2));
    }
    connect(m_slb[0], &slxButton::Click, this, &Verifica::primoPulsante);
    connect(m_slb[1], &slxButton::Click, this, &Verifica::secondoPulsante);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(false);
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, [this]() {
        m_timer->stop();
        eseguiVerifica(modal->checkMode, modal->checkCode, modal->checkExp, true);
    });

    setTabOrder(m_optVer[0], m_optVer[1]);
    setTabOrder(m_optVer[1], m_optVer[2]);
    setTabOrder(m_optVer[2], m_slt[0]);
    setTabOrder(m_slt[0], m_chkExp);
    setTabOrder(m_chkExp, m_slb[0]);
    setTabOrder(m_slb[0], m_slb[1]);
}

Verifica::~Verifica() = default;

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

void Verifica::formLoad()
{
    if (modal->checkMode == -1) {
        finestraCorrente = 101;
        if (!vek || vek->Sa1ID == 0)
            m_optVer[1]->setEnabled(false);
    } else {
        preparaVerifica();
        m_timer->start();
    }
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void Verifica::formUnload(bool &cancel)
{
    // a run is left only through "Annulla", between two declarations
    if (m_inCorso)
        cancel = true;
}

bool Verifica::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        (watched == m_chkExp || watched == m_optVer[0] || watched == m_optVer[1] || watched == m_optVer[2])) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            int k = 13;
            enterTab(k);
            return true;
        }
    }
    return VekDialog::eventFilter(watched, event);
}

void Verifica::primoPulsante()
{
    if (m_slb[0]->Caption() == QLatin1String("Verifica")) {
        avviaVerifica();
        return;
    }
    if (!m_erroreFile.isEmpty()) {
        avvisoFileErrori();
        return;
    }
    if (!SystemServices::openFile(fileErrori()))
        MessageBoxes::show(QStringLiteral("Impossibile aprire il file degli errori:") + u'\r' + fileErrori(),
                           mbstyle::Exclamation, vek ? vek->Caption() : QString(), this);
}

void Verifica::secondoPulsante()
{
    if (m_inCorso)
        m_annullaRichiesto = true;
    else
        unload(unloadmode::FormCode);
}

void Verifica::avviaVerifica()
{
    const QPointer<Verifica> self(this);
    QCoreApplication::processEvents();
    if (!self || !isLoaded())
        return; // closed with "Annulla" while the events ran
    bool esportate = m_chkExp->isChecked();
    qint32 modo = SelezioneVerifica::Tutte;
    qint32 codice = 0;
    if (m_optVer[2]->isChecked()) {
        const QString sigla = nvlStr(m_slt[0]->Value()).trimmed();
        if (sigla.isEmpty()) {
            msgInfo(QStringLiteral("Attenzione, sigla provincia richiesta."));
            m_slt[0]->setFocus();
            return;
        }
        QString compSigla, compDesc;
        codice = checkProvincia(Value(sigla), compSigla, compDesc);
        if (codice == 0) {
            m_slt[0]->SelectAll();
            m_slt[0]->setFocus();
            return;
        }
        modo = SelezioneVerifica::Provincia;
    } else if (m_optVer[1]->isChecked()) {
        modo = SelezioneVerifica::Dichiarazione;
        codice = vek->Sa1ID;
        esportate = true;
    }
    preparaVerifica();
    eseguiVerifica(modo, codice, esportate, false);
}

void Verifica::preparaVerifica()
{
    m_ultimi = ConteggiVerifica();
    mostraConteggi(m_ultimi);
    m_annullaRichiesto = false;
    m_inCorso = true;
    m_erroreFile.clear();
    m_pb->setRange(0, 1);
    m_pb->setValue(0);
    m_sll[1]->setVisible(false);
    m_sll[2]->setVisible(true);
    m_sll[0]->setCaption(QStringLiteral("Verifica della/e dichiarazioni in corso, attendere..."));
    m_slb[0]->setVisible(false);
    m_slb[1]->setFocus();
    repaint();
    QCoreApplication::processEvents();
}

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
    {
        CheckReport report(fileErrori());
        report.setRegistraFindings(false);
        CheckRun run(db->vekCnn, db->listRs, report, this);
        esito = run.eseguiVerifica(sel);
        conteggi = run.conteggi();
        if (report.scritto()) {
            QCoreApplication::processEvents();
            report.chiudi();
        }
        m_erroreFile = report.erroreFile();
    }
    mostraConteggi(conteggi);
    if (conteggi.totale == 0)
        m_pb->setValue(1);
    if (conteggi.daControllare > 0 || conteggi.errate > 0 || conteggi.nonConsiderate > 0) {
        m_slb[0]->setCaption(QStringLiteral("Visualizza errori"));
        m_slb[0]->setVisible(true);
    }
    m_slb[1]->setCaption(QStringLiteral("Chiudi"));
    m_inCorso = false;
    switch (esito) {
    case CheckRun::Esito::Annullata:
        m_sll[0]->setCaption(QStringLiteral("Verifica annullata dall'utente"));
        modal->Status = false;
        modal->checkOk = 0;
        break;
    case CheckRun::Esito::NonCompletata:
        // nothing was checked: the export must not take the marks of an earlier run
        m_sll[0]->setCaption(QStringLiteral("Verifica non completata"));
        modal->Status = false;
        modal->checkOk = 0;
        break;
    case CheckRun::Esito::Completata:
        m_sll[0]->setCaption(QStringLiteral("Verifica della/e dichiarazioni terminata"));
        modal->Status = true;
        modal->checkOk = conteggi.corrette + conteggi.daControllare;
        modal->checkKo = conteggi.errate;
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
    m_pb->setValue(std::min(c.elaborate, m_pb->maximum()));
    m_slt[1]->setValue(Value(c.elaborate));
    m_slt[2]->setValue(Value(c.corrette));
    m_slt[3]->setValue(Value(c.daControllare));
    m_slt[4]->setValue(Value(c.errate));
    m_nonConsiderate->setCaption(
        c.nonConsiderate == 1
            ? QStringLiteral("Una dichiarazione non considerata: comune sconosciuto (vedi file errori)")
            : QString::number(c.nonConsiderate) +
                  QStringLiteral(" dichiarazioni non considerate: comune sconosciuto (vedi file errori)"));
    m_nonConsiderate->setVisible(c.nonConsiderate > 0);
}

void Verifica::selezioneAperta(int righe)
{
    m_pb->setRange(0, righe > 0 ? righe : 1);
    if (righe == 0)
        m_pb->setValue(1);
}

bool Verifica::dichiarazioneFatta(const ConteggiVerifica &conteggi)
{
    m_ultimi = conteggi;
    if (m_cadenza.tocca())
        mostraConteggi(conteggi);
    QCoreApplication::processEvents();
    return m_annullaRichiesto;
}

void Verifica::erroreArchivio(const AppError &error)
{
    mostraConteggi(m_ultimi); // the run waits on the box: the counters show where it stands
    MessageBoxes::beep();
    msgErrore(QString(), error);
}
