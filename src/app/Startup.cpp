#include "Startup.h"

#include "AppError.h"
#include "FormBase.h"
#include "FormRegistry.h"
#include "Fonts.h"
#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "Logo.h"
#include "MessageBoxes.h"
#include "ProgramFolder.h"
#include "Recordset.h"
#include "SingleInstance.h"
#include "WindowSwitching.h"
#include "dbClass.h"
#include "mainForm.h"
#include "modalClass.h"
#include "vekClass.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QScreen>
#include <QThread>

namespace {
SingleInstance *g_instance = nullptr;
bool g_rifiutato = false;

std::function<void()> &passoDatabaseAperto()
{
    static std::function<void()> passo;
    return passo;
}

// How long a later copy waits for the running one to confirm that it came to the front: a copy busy
// starting (its database, its fonts) answers once its events run again.
constexpr int kAttesaRispostaMs = 5000;

// The message of a later copy that ends because a copy runs on this folder that it could not bring to
// the front of this screen: that copy did not answer (stopped, hung), or shows its windows on another
// screen (another display, or none a user sees).
void avvisaAltraCopia(SingleInstance::Activation risposta, qint64 pid, const QString &schermo)
{
    g_rifiutato = true;
    const QString processo = pid > 0 ? QStringLiteral(" (processo %1)").arg(pid) : QString();
    const QString cartella = QDir::toNativeSeparators(vekClass::cartellaProgramma());
    if (risposta == SingleInstance::Activation::OtherScreen) {
        const QString dove =
            schermo.startsWith(QLatin1String("xcb ")) || schermo.startsWith(QLatin1String("wayland"))
                ? QStringLiteral("sullo schermo \"%1\"").arg(schermo.section(u' ', 1))
                : QStringLiteral("senza finestre su uno schermo");
        showMsg(QStringLiteral("Attenzione, il programma è già aperto su questa cartella") + processo +
                    QStringLiteral(", ma ") + dove + QStringLiteral(", non su questo:") + u'\r' + cartella +
                    u'\r' + u'\r' +
                    QStringLiteral("Lavorare con quella copia, oppure chiuderla e avviare di nuovo il "
                                   "programma qui. Questa copia viene chiusa."),
                mbstyle::Exclamation);
        return;
    }
    showMsg(QStringLiteral("Attenzione, il programma è già aperto su questa cartella") + processo +
                QStringLiteral(", ma non risponde alla richiesta di venire in primo piano:") + u'\r' +
                cartella + u'\r' + u'\r' +
                QStringLiteral("Cercare la sua finestra tra quelle aperte; se non si trova, chiudere "
                               "quel processo e avviare di nuovo il programma. Questa copia viene "
                               "chiusa."),
            mbstyle::Exclamation);
}

} // namespace

void setPassoDatabaseAperto(std::function<void()> passo)
{
    passoDatabaseAperto() = std::move(passo);
}

QString testoDichiarazione(const QString &ragSoc, const QString &via, const QString &civico,
                           const QString &comune, const QString &sigla)
{
    return ragSoc + QStringLiteral(" - U. L.: ") + via + u' ' + civico + u' ' + comune +
           QStringLiteral(" (") + sigla + u')';
}

bool checkPrevInstance()
{
    if (g_instance)
        return false;
    auto *instance = new SingleInstance(vekClass::cartellaProgramma(), qApp);
    switch (instance->claim()) {
    case SingleInstance::Claim::Another: {
        // Another copy holds the lock: it is told to come to the front, and this copy ends once it
        // confirms that it did. It listens a moment after it took the lock, so it is asked again for
        // a while; one that never answers, or that shows its windows elsewhere, is named.
        const QDeadlineTimer deadline(2000);
        SingleInstance::Activation risposta;
        while ((risposta = instance->activate(kAttesaRispostaMs)) == SingleInstance::Activation::NoCopy &&
               !deadline.hasExpired())
            QThread::msleep(20);
        const SingleInstance::Owner owner = instance->owner();
        const QString schermo = instance->answeredScreen();
        delete instance;
        if (risposta != SingleInstance::Activation::Front)
            avvisaAltraCopia(risposta, owner.pid, schermo);
        return true;
    }
    case SingleInstance::Claim::Elsewhere: {
        // A copy of another computer works on this folder (a shared folder): it cannot be brought to the
        // front from here, and two copies would work on the same settings and archives.
        const QString host = instance->owner().host;
        const QString lock = instance->lockPath();
        delete instance;
        g_rifiutato = true;
        showMsg(QStringLiteral("Attenzione, il programma è già aperto sul computer \"%1\" con questa "
                               "cartella:")
                        .arg(host) +
                    u'\r' + QDir::toNativeSeparators(vekClass::cartellaProgramma()) + u'\r' + u'\r' +
                    QStringLiteral("Chiudere il programma su quel computer e avviarlo di nuovo qui. Se quel "
                                   "computer si è bloccato o è stato spento, attendere qualche minuto che "
                                   "la cartella condivisa lo liberi (file %1) e riprovare. Questa copia "
                                   "viene chiusa.")
                        .arg(QDir::toNativeSeparators(lock)),
                mbstyle::Exclamation);
        return true;
    }
    case SingleInstance::Claim::None: {
        // A copy that answers on the socket (it took the lock before the folder became read-only) is
        // the one that runs. Otherwise this copy goes on, told that it cannot keep others out, and
        // does not listen: a later copy does not take it for the one copy.
        const SingleInstance::Activation risposta = instance->activate(kAttesaRispostaMs);
        const QString schermo = instance->answeredScreen();
        const QString errore = instance->lockError();
        delete instance;
        if (risposta == SingleInstance::Activation::Front)
            return true;
        if (risposta != SingleInstance::Activation::NoCopy) {
            avvisaAltraCopia(risposta, 0, schermo);
            return true;
        }
        showMsg(QStringLiteral("Attenzione, impossibile creare il file che impedisce di avviare due copie "
                               "del programma sulla stessa cartella:") +
                    u'\r' + errore + u'.' + u'\r' + u'\r' +
                    QStringLiteral("Il programma prosegue, ma un'altra copia avviata ora lavorerebbe sulle "
                                   "stesse impostazioni e sugli stessi archivi: chiudere le altre copie "
                                   "del programma eventualmente aperte."),
                mbstyle::Exclamation);
        return false;
    }
    case SingleInstance::Claim::Mine:
        break;
    }
    // Holding the lock, this copy is the only one even when its socket could not be made: a later copy
    // then ends all the same, without bringing this one to the front.
    instance->listen();
    QObject::connect(instance, &SingleInstance::activateRequested, qApp, []() {
        if (frmMain) {
            if (frmMain->windowState() & Qt::WindowMinimized)
                frmMain->showMaximized();
            frmMain->raise();
            frmMain->activateWindow();
        }
    });
    g_instance = instance;
    return false;
}

bool avvioRifiutato()
{
    return g_rifiutato;
}

void rilasciaIstanza()
{
    delete g_instance;
    g_instance = nullptr;
}

bool controlliAvvio()
{
    const QString cartella = vekClass::cartellaProgramma();
    QString eseguibile = QCoreApplication::applicationDirPath();
    if (!eseguibile.endsWith(u'/'))
        eseguibile += u'/';
    const QString rifiuto = cartella == eseguibile ? QString() : ProgramFolder::refusal(cartella);
    if (!rifiuto.isEmpty()) {
        g_rifiutato = true;
        showMsg(QStringLiteral("Attenzione, il programma non può usare la cartella dei suoi dati:") + u'\r' +
                    QDir::toNativeSeparators(cartella) + u'\r' + rifiuto + u'.' + u'\r' + u'\r' +
                    QStringLiteral("Le impostazioni e gli archivi vanno tenuti in una cartella che "
                                   "appartenga all'utente e in cui nessun altro possa scrivere. Il "
                                   "programma viene chiuso."),
                mbstyle::Critical);
        return true;
    }
    return checkPrevInstance();
}

bool Main(const QStringList &arguments)
{
    setClessidra(true);
    modoSviluppo = arguments.mid(1).join(u' ') == QLatin1String("Sviluppo");
    // A folder of the user's that others could write is refused, and one copy per program folder and
    // user is decided, before anything of the program is read or written: a copy that ends here has
    // created nothing and left the INI file untouched.
    if (controlliAvvio()) {
        QCoreApplication::processEvents();
        setClessidra(false);
        return false;
    }
    vek = new vekClass;
    modal = new modalClass;
    db = new dbClass;

    awaitFontConfiguration(); // the main window is the first to measure text
    frmMain = new mainForm;
    frmMain->load();
    // the whole screen even where no window manager maximises windows
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        frmMain->setGeometry(screen->availableGeometry());
    frmMain->showMaximized();
    QCoreApplication::processEvents();
    mostraLogo(); // the splash records the idle id
    QCoreApplication::processEvents();

    if (!db->openVekDb())
        mostraDialogo(QStringLiteral("Connetti"));

    try {
        if (db->vekDbOpened()) {
            {
                Recordset rs;
                rs.open(QStringLiteral("SELECT RagSoc FROM Setup"), db->vekCnn);
                if (!rs.eof())
                    vek->Utente = nvlStr(rs.field(QStringLiteral("ragSoc")));
            }
            if (vek->Utente.isEmpty())
                modal->showRegistra();
            if (!vek->Utente.isEmpty()) {
                Logo::mostraUtente(vek->Utente);
                vek->Sa1ID = vek->getIniInt(QStringLiteral("Vek"), QStringLiteral("Sa1ID"));
                if (vek->Sa1ID > 0) {
                    Recordset rs;
                    rs.open(
                        QStringLiteral(
                            "SELECT SezAnag.CodFisc, SezAnag.RagSoc, SezAnag.Via, SezAnag.Civico, "
                            "Comuni.ComDesc, Province.PrvSigla FROM (SezAnag INNER JOIN Province ON "
                            "SezAnag.PrvIstat = Province.PrvIstat) INNER JOIN Comuni ON "
                            "(SezAnag.ComIstat = Comuni.ComIstat) AND (SezAnag.PrvIstat = Comuni.PrvIstat) "
                            "WHERE (SezAnag.SaID = ?)"),
                        db->vekCnn, Recordset::LockType::ReadOnly, {Value(vek->Sa1ID)});
                    if (rs.eof()) {
                        vek->Sa1ID = 0;
                    } else {
                        vek->CodiceFiscale = nvlStr(rs.field(QStringLiteral("CodFisc")));
                        vek->RifID = vek->getIniInt(QStringLiteral("Vek"), QStringLiteral("RifID"));
                        vek->IntID = vek->getIniInt(QStringLiteral("Vek"), QStringLiteral("IntID"));
                        frmMain->setDichiarazione(
                            testoDichiarazione(nvlStr(rs.field(QStringLiteral("RagSoc"))),
                                               nvlStr(rs.field(QStringLiteral("Via"))),
                                               nvlStr(rs.field(QStringLiteral("Civico"))),
                                               nvlStr(rs.field(QStringLiteral("ComDesc"))),
                                               nvlStr(rs.field(QStringLiteral("PrvSigla")))));
                    }
                }
            }
        }
    } catch (const AppError &e) {
        // a database without the tables that start-up reads: say so and go on without a declaration
        vek->Sa1ID = 0;
        msgErrore(QStringLiteral("Connessione database VEK"), e);
    }

    if (db->vekDbOpened() && passoDatabaseAperto())
        passoDatabaseAperto()();

    const QString filtro = vek->getIniFile(QStringLiteral("Vek"), QStringLiteral("FiltroRifiuto"), QString());
    livelloFiltroRifiuto = (filtro.size() == 2 || filtro.size() == 4) ? qint32(filtro.size()) : 0;
    frmMain->abilitaMenu();
    setClessidra(false);
    return true;
}
