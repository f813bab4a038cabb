/*
 * Drives a two-page dialog that checks declarations and writes the accepted ones to a single file.
 * The first page yields either m_saID or m_cciaa; verificaDichiarazioni hands it to the modal
 * check, keeps the accepted list in m_passate and turns to the second page. There estrai asks for
 * a path and eseguiEsportazione writes the list, comparing each declaration with what the check
 * read, then records the export in the database. The writing loop and the window's events share
 * m_running and m_cancel: during a run a request to close raises m_cancel, which the loop reads
 * after each declaration.
 */
#include "expForm.h"

#include "BloccoFile.h"
#include "CadenzaVista.h"
#include "CheckRun.h"
#include "ChiusuraEsportazione.h"
#include "FileDialogs.h"
#include "Fonts.h"
#include "Format.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "NullValues.h"
#include "Impronta.h"
#include "Lookups.h"
#include "ReadTransaction.h"
#include "Recordset.h"
#include "StileBarra.h"
#include "SystemServices.h"
#include "dbClass.h"
#include "expClass.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxModule.h"
#include "slxText.h"
#include "vekClass.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace {
// Positions on the right are counted back from this width: a button at kWidth - 134 starts at 426
// and, being 124 wide, ends at 550, 10 pixels from the edge.
constexpr int kWidth = 560;
constexpr int kPanelTop = 0;
} // namespace

// Uses db->vekCnn directly, so the database must already be open. The texts that come back are
// joined into one message box; an empty list shows nothing.
void riparaEsportazioniInterrotte(const QStringList &percorsi)
{
    const QStringList testi =
        submission::riparaEsportazioni(db->vekCnn, vek->Path() + QStringLiteral("Esportazioni"), percorsi);
    if (!testi.isEmpty())
        showMsg(QStringLiteral("Attenzione,") + u'\r' + testi.join(QStringLiteral("\r\r")),
                mbstyle::Exclamation);
}

// Both pages are built here as sibling panels over the same area, and turning a page means showing
// one and hiding the other. The panels are not kept as members: later code reaches them as the
// parent of m_slFrame[0] and m_slFrame[1].
expForm::expForm(QWidget *parent) : VekDialog(parent)
{
    fixedDialog(QStringLiteral("Estrazione delle dichiarazioni"), kWidth, 400, false);
    setFont(windowsFont(QStringLiteral("Verdana"), 9.75, false));

    const char *titoli[2] = {"Passo 1 di 2: Selezione e verifica delle dichiarazioni",
                             "Passo 2 di 2: Estrazione delle dichiarazioni da inviare"};
    QWidget *panel[2];
    for (int i = 0; i < 2; ++i) {
        panel[i] = new QWidget(this);
        panel[i]->setGeometry(0, kPanelTop, kWidth, 400);
        m_slFrame[i] = new slxLabel(panel[i]);
        m_slFrame[i]->setCaption(QString::fromUtf8(titoli[i]));
        m_slFrame[i]->setAlignment(2);
        m_slFrame[i]->setAppearance(11);
        m_slFrame[i]->setGeometry(0, 0, kWidth, 36);
    }

    // step 1; on either step each option and button has an access letter of its own
    m_frame1[0] = new QGroupBox(QStringLiteral("Selezione"), panel[0]);
    m_frame1[0]->setGeometry(8, 44, kWidth - 16, 170);
    m_optExp[Singola] = new QRadioButton(
        QStringLiteral("&Singola dichiarazione da selezionare tramite il bottone 'Lista'"), m_frame1[0]);
    m_optExp[Singola]->setGeometry(10, 24, kWidth - 40, 22);
    m_slt[Dichiarazione] = new slxText(m_frame1[0]);
    m_slt[Dichiarazione]->setLocked(true);
    m_slt[Dichiarazione]->setGeometry(30, 50, kWidth - 180, 26);
    m_slb[Lista] = new slxButton(m_frame1[0]);
    m_slb[Lista]->setCaption(QStringLiteral("&Lista"));
    m_slb[Lista]->setGeometry(kWidth - 140, 48, 110, 30);
    m_optExp[Multipla] = new QRadioButton(
        QStringLiteral("&Multipla: tutte le dichiarazioni destinate alla CCIAA di competenza"), m_frame1[0]);
    m_optExp[Multipla]->setGeometry(10, 90, kWidth - 40, 22);
    m_label2 = new QLabel(QStringLiteral("Sigla provincia:"), m_frame1[0]);
    m_label2->setGeometry(30, 122, 120, 26);
    m_slt[SiglaProvincia] = new slxText(m_frame1[0]);
    m_slt[SiglaProvincia]->setMaxLength(2);
    m_slt[SiglaProvincia]->setAlignment(2);
    m_slt[SiglaProvincia]->setCharacters(34);
    m_slt[SiglaProvincia]->setGeometry(150, 122, 44, 26);
    m_slt[NomeProvincia] = new slxText(m_frame1[0]);
    m_slt[NomeProvincia]->setLocked(true);
    m_slt[NomeProvincia]->setGeometry(204, 122, kWidth - 244, 26);

    m_frame1[1] = new QGroupBox(QStringLiteral("Includere nel file da inviare alla CCIAA"), panel[0]);
    m_frame1[1]->setGeometry(8, 222, kWidth - 16, 84);
    // Radio buttons exclude each other within one parent, so this pair needs a group box separate
    // from m_optExp; in a shared box, choosing one of these would clear the Singola or Multipla
    // choice.
    m_optInc[NonEsportate] =
        new QRadioButton(QStringLiteral("solo le dichiarazioni &non ancora esportate"), m_frame1[1]);
    m_optInc[NonEsportate]->setGeometry(10, 24, kWidth - 40, 22);
    m_optInc[AncheEsportate] =
        new QRadioButton(QStringLiteral("&anche le dichiarazioni già esportate in precedenza"), m_frame1[1]);
    m_optInc[AncheEsportate]->setGeometry(10, 50, kWidth - 40, 22);

    m_slb[Procedi] = new slxButton(panel[0]);
    m_slb[Procedi]->setCaption(QStringLiteral("&Procedi"));
    m_slb[Procedi]->setGeometry(kWidth - 264, 356, 124, 32);
    m_slb[Chiudi] = new slxButton(panel[0]);
    m_slb[Chiudi]->setCaption(QStringLiteral("&Chiudi"));
    m_slb[Chiudi]->setGeometry(kWidth - 134, 356, 124, 32);

    // step 2
    m_frame1[2] = new QGroupBox(QStringLiteral("Stato della verifica"), panel[1]);
    m_frame1[2]->setGeometry(8, 44, kWidth - 16, 90);
    const char *conteggi[2] = {"dichiarazioni esportabili", "dichiarazioni non esportabili"};
    for (int i = 0; i < 2; ++i) {
        m_labDic[i] = new QLabel(QString::fromUtf8(conteggi[i]), m_frame1[2]);
        m_labDic[i]->setGeometry(14, 26 + i * 28, kWidth - 50, 24);
    }
    m_frame1[3] = new QGroupBox(QStringLiteral("Stato dell'esportazione"), panel[1]);
    m_frame1[3]->setGeometry(8, 142, kWidth - 16, 200);
    m_pb = new QProgressBar(m_frame1[3]);
    stileBarraAvanzamento(m_pb);
    m_pb->setGeometry(14, 28, kWidth - 44, 20);
    m_pb->setTextVisible(false);
    m_labStatus = new QLabel(m_frame1[3]);
    m_labStatus->setGeometry(14, 58, kWidth - 44, 128);
    m_labStatus->setWordWrap(true);
    m_labStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labStatus->setFrameShape(QFrame::Box);
    // Without the automatic fill a label does not paint its own background, and the white set in
    // the palette below would not show.
    m_labStatus->setAutoFillBackground(true);
    QPalette pal = m_labStatus->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_labStatus->setPalette(pal);
    m_labStatus->setMargin(4);
    const char *bottoni[3] = {"&Torna a selezione", "&Estrai", "&Chiudi"};
    for (int i = 0; i < 3; ++i) {
        // The sum relies on TornaASelezione, Estrai and ChiudiEstrazione being consecutive values
        // in the order of the captions. The three buttons start at 166, 296 and 426.
        m_slb[TornaASelezione + i] = new slxButton(panel[1]);
        m_slb[TornaASelezione + i]->setCaption(QString::fromUtf8(bottoni[i]));
        m_slb[TornaASelezione + i]->setGeometry(kWidth - 394 + i * 130, 356, 124, 32);
    }
    panel[1]->hide();

    // A change of option fires toggled on both buttons, once off and once on; testing `on` makes
    // sceltaOpzione run once for each change.
    connect(m_optExp[Singola], &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            sceltaOpzione();
    });
    connect(m_optExp[Multipla], &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            sceltaOpzione();
    });
    connect(m_slb[Lista], &slxButton::Click, this, &expForm::lista);
    connect(m_slt[SiglaProvincia], &slxText::Validate, this, &expForm::validaProvincia);
    connect(m_slb[Procedi], &slxButton::Click, this, &expForm::verificaDichiarazioni);
    connect(m_slb[Chiudi], &slxButton::Click, this, &expForm::chiudi);
    connect(m_slb[TornaASelezione], &slxButton::Click, this, &expForm::tornaASelezione);
    connect(m_slb[Estrai], &slxButton::Click, this, &expForm::estrai);
    connect(m_slb[ChiudiEstrazione], &slxButton::Click, this, &expForm::chiudi);
    // Esc is the dialog's Cancel: "Chiudi" of the page shown
    setCancelButton(m_slb[Chiudi], [this]() { m_slb[Chiudi]->click(); });
}

void expForm::formLoad()
{
    m_saID = 0;
    m_codFisc.clear();
    m_cciaa = 0;
    // When this changes the button's state, toggled runs sceltaOpzione at once. With the button
    // already checked no signal comes, which is why the keys above and the province box below are
    // set explicitly.
    m_optExp[Singola]->setChecked(true);
    m_optInc[NonEsportate]->setChecked(true);
    m_slt[SiglaProvincia]->setEnabled(false);
    m_slb[Estrai]->setEnabled(false);
    m_cartella = vek->Path() + QStringLiteral("Esportazioni");
    QDir().mkpath(m_cartella); // a folder that cannot be made shows in the save dialog
    // Puts the dialog's centre on the parent's. With the parent's centre at (600, 400), a 560 by
    // 400 dialog has its own at (279, 199), so its corner goes to (321, 201).
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void expForm::formQueryUnload(bool &cancel, int reason)
{
    Q_UNUSED(reason);
    // the window stays while the declarations are written: closing it asks the writing to stop
    if (m_running) {
        // Only this request to close is refused. The loop stops at its next look at m_cancel, and
        // once m_running is false again the window can be closed.
        m_cancel = true;
        cancel = true;
    }
}

// Each option drops the key that belongs to the other, so a province code cannot linger behind a
// single declaration, nor a saID behind a province.
void expForm::sceltaOpzione()
{
    if (m_optExp[Multipla]->isChecked()) {
        m_slt[Dichiarazione]->setValue(Value::null());
        m_slt[SiglaProvincia]->setEnabled(true);
        m_slb[Lista]->setEnabled(false);
        m_saID = 0;
        m_codFisc.clear();
    } else {
        m_slt[SiglaProvincia]->setValue(Value::null());
        // Value and oldValue are cleared together, just as validaProvincia sets them together
        // after a successful lookup; one left behind would describe a province whose m_cciaa is
        // already 0.
        m_slt[SiglaProvincia]->oldValue = Value::null();
        m_slt[NomeProvincia]->setValue(Value::null());
        m_slt[SiglaProvincia]->setEnabled(false);
        m_slb[Lista]->setEnabled(true);
        m_cciaa = 0;
    }
}

void expForm::lista()
{
    // The list is given the current choice or, when there is none yet, vek->Sa1ID. If it returns
    // false, the earlier choice stays as it was.
    if (!modal->showDichiarazioni(m_saID ? m_saID : vek->Sa1ID, m_codFisc))
        return;
    // A null or empty key becomes 0, the value verificaDichiarazioni takes to mean that nothing is
    // selected.
    m_saID = modal->Key.isNull() || modal->Key.isEmpty() ? 0 : modal->Key.toLong();
    m_codFisc = nvlStr(modal->Codice);
    m_slt[Dichiarazione]->setValue(modal->ragioneSociale);
}

// Sets `cancel` to refuse the entry. The tests run from cheap to costly: the field's own match,
// then the option in force, then an empty field, and the province is looked up only for a changed
// sigla.
void expForm::validaProvincia(bool &cancel)
{
    bool modificato = false;
    if (!m_slt[SiglaProvincia]->Match(modificato)) {
        cancel = true;
        return;
    }
    if (!m_optExp[Multipla]->isChecked())
        return;
    if (m_slt[SiglaProvincia]->isEmpty()) {
        msgInfo(QStringLiteral("Attenzione, sigla provincia richiesta"));
        cancel = true;
        return;
    }
    // An unchanged sigla keeps the m_cciaa and the name found for it earlier.
    if (!modificato)
        return;
    QString sigla, nome;
    // A result of 0 means the sigla was not accepted. It is stored all the same, so
    // verificaDichiarazioni refuses to go on until a later lookup succeeds.
    m_cciaa = checkProvincia(m_slt[SiglaProvincia]->Value(), sigla, nome);
    if (m_cciaa != 0) {
        m_slt[SiglaProvincia]->setValue(Value(sigla));
        m_slt[SiglaProvincia]->oldValue = Value(sigla);
        m_slt[NomeProvincia]->setValue(Value(nome));
    } else {
        m_slt[NomeProvincia]->setValue(Value::null());
        // Clearing oldValue keeps the refused sigla from being held as the last accepted one.
        m_slt[SiglaProvincia]->oldValue = Value::null();
        cancel = true;
    }
}

void expForm::verificaDichiarazioni()
{
    const bool singola = m_optExp[Singola]->isChecked();
    // One variable carries two kinds of key: a saID for a single declaration, the province's
    // m_cciaa otherwise. Whatever receives it must also be told the mode, as showVerifica is with
    // 2 or 1 and giaEsportate with `singola`.
    const qint32 codice = singola ? m_saID : m_cciaa;
    if (codice == 0) {
        if (singola) {
            msgInfo(QStringLiteral("Attenzione, selezionare una dichiarazione tramite il bottone 'Lista'"));
            m_slt[Dichiarazione]->setFocus();
        } else {
            msgInfo(QStringLiteral("Attenzione, inserire sigla della provincia"));
            m_slt[SiglaProvincia]->setFocus();
        }
        return;
    }
    modal->showVerifica(singola ? 2 : 1, codice, m_optInc[AncheEsportate]->isChecked());
    // A check that was broken off leaves the first page showing, and m_passate is not touched.
    if (!modal->Status) {
        msgInfo(QStringLiteral("Operazione annullata dall'utente."));
        return;
    }
    const qint32 ok = modal->checkOk, ko = modal->checkKo;
    // Besides the names, this list carries the digest and the point in the database seen by the
    // check; eseguiEsportazione needs both to tell whether a declaration has changed since.
    m_passate = modal->checkPassate;
    m_labDic[0]->setText(ok <= 0   ? QStringLiteral("Nessuna dichiarazione esportabile")
                         : ok == 1 ? QStringLiteral("Una dichiarazione esportabile")
                                   : conteggio(ok) + QStringLiteral(" dichiarazioni esportabili"));
    m_slb[Estrai]->setEnabled(ok > 0);
    m_labDic[1]->setText(ko <= 0   ? QStringLiteral("Nessuna dichiarazione non esportabile")
                         : ko == 1 ? QStringLiteral("Una dichiarazione non esportabile perchè errata")
                                   : conteggio(ko) +
                                         QStringLiteral(" dichiarazioni non esportabili perchè errate"));
    m_labStatus->clear();
    // With nothing to extract, the cause may be that earlier exports were left out; that can only
    // be so under the "non ancora esportate" option, hence the second test.
    if (ok <= 0 && m_optInc[NonEsportate]->isChecked())
        m_labStatus->setText(giaEsportate(singola, codice));
    // A QProgressBar with the range 0 to 0 shows a moving busy indicator, so the maximum is kept
    // at 1 or more even when ok is 0.
    m_pb->setRange(0, qMax(ok, 1));
    m_pb->setValue(0);
    m_slFrame[1]->parentWidget()->show();
    m_slFrame[0]->parentWidget()->hide();
    setCancelButton(m_slb[ChiudiEstrazione], [this]() { m_slb[ChiudiEstrazione]->click(); });
    // the focus on the step that comes next: the extraction, or closing when nothing can be extracted
    (m_slb[Estrai]->Enabled() ? m_slb[Estrai] : m_slb[ChiudiEstrazione])->setFocus(Qt::OtherFocusReason);
}

// Counts, for the same selection, the declarations skipped as already exported, and returns a hint
// on how to include them. The text is empty when there are none or when the count cannot be read,
// so the caller can show it as it comes.
QString expForm::giaEsportate(bool singola, qint32 codice)
{
    SelezioneVerifica sel;
    sel.modo = singola ? SelezioneVerifica::Dichiarazione : SelezioneVerifica::Provincia;
    sel.codice = codice;
    qint32 n = 0;
    try {
        n = CheckRun::giaEsportate(db->vekCnn, sel);
    } catch (const AppError &) {
        return QString(); // only an explanation is missing
    }
    if (n == 0)
        return QString();
    // The option's name is taken from the radio button itself, so the hint keeps matching if the
    // caption is changed.
    const QString opzione = QStringLiteral("tornare alla selezione e scegliere \"") +
                            captionText(m_optInc[AncheEsportate]->text()) + QStringLiteral("\".");
    if (singola)
        return QStringLiteral(
                   "La dichiarazione selezionata è già stata esportata: per esportarla di nuovo ") +
               opzione;
    return (n == 1
                ? QStringLiteral("Una dichiarazione già esportata non è stata considerata: per includerla ")
                : conteggio(n) + QStringLiteral(" dichiarazioni già esportate non sono state "
                                                "considerate: per includerle ")) +
           opzione;
}

// The selection is left as it was, so "Procedi" can run the same check again. During a run the
// call does nothing, which keeps the page with the progress and "Annulla" in view.
void expForm::tornaASelezione()
{
    if (m_running)
        return;
    m_slFrame[0]->parentWidget()->show();
    m_slFrame[1]->parentWidget()->hide();
    setCancelButton(m_slb[Chiudi], [this]() { m_slb[Chiudi]->click(); });
    m_slb[Procedi]->setFocus();
}

void expForm::estrai()
{
    if (chiediNomeFile())
        eseguiEsportazione();
}

// Serves the closing button of both pages. On the second page the same button is captioned
// "Annulla" during a run, and then the window must outlive the loop that is still using it.
void expForm::chiudi()
{
    if (m_running)
        m_cancel = true;
    else
        unload(unloadmode::FormCode);
}

// Returns false when the dialog gives back no path, and m_path then keeps its earlier value;
// estrai starts the export only on true.
bool expForm::chiediNomeFile()
{
    // For the year 2024 this gives "Vek2024.000".
    const QString nome =
        QStringLiteral("Vek") + QString::number(vek->AnnoDichiarazione()) + QStringLiteral(".000");
    FileDialogRequest req;
    req.save = true;
    req.title = QStringLiteral("Salva file esportazione dichiarazioni Vek");
    req.initialDir = m_cartella;
    req.fileName = nome;
    // Three pairs of description and pattern: the proposed name alone, every .000 file, and every
    // file.
    req.filter = QStringLiteral("Esportazione VEK (") + nome + QStringLiteral(")|") + nome +
                 QStringLiteral("|Tutti i files .000 (*.000)|*.000|Tutti i files (*.*)|*.*");
    req.filterIndex = 2;
    req.defaultExt = QStringLiteral("000");
    req.overwritePrompt = true;
    const QString path = FileDialogs::run(req, this);
    if (path.isEmpty())
        return false;
    m_path = path;
    return true;
}

namespace {

// Why a declaration the checks passed is left out of the file: between the checks and the export another
// window of the program (or another user) changed it, exported it or deleted it.
enum class CausaEsclusione { Esportata, Eliminata, Modificata };

// Joins what the check knew of a declaration with what was found at export time. The date stays
// invalid unless the cause is Esportata and expTab has one; elencoEsclusi then names the
// declaration without saying when it was exported.
struct DichiarazioneEsclusa
{
    DichiarazioneVerificata d;
    CausaEsclusione causa = CausaEsclusione::Modificata;
    QDateTime esportazione; // the moment of the export that took it, as its file's header says
};

// What befell a declaration whose rows no longer hold what the checks read, read inside the export's
// transaction: gone, stamped by an export other than the one that held it when checked, or changed.
DichiarazioneEsclusa esclusa(const DichiarazioneVerificata &d)
{
    // Modificata is the starting answer and stands when the row still exists and no other export
    // has stamped it.
    DichiarazioneEsclusa e{d, CausaEsclusione::Modificata, {}};
    Recordset rs;
    // The left join returns the declaration even when no expTab row matches its ExpID. An inner
    // join would give no row for one never exported, and it would be reported as deleted.
    rs.open(QStringLiteral("SELECT SezAnag.ExpID, expTab.expData FROM SezAnag LEFT JOIN expTab ON "
                           "SezAnag.ExpID = expTab.expID WHERE (SezAnag.saID = ?)"),
            db->vekCnn, Recordset::LockType::ReadOnly, {Value(d.saID)});
    if (rs.eof()) {
        e.causa = CausaEsclusione::Eliminata;
    } else if (!rs.field(0).isNull() && rs.field(0).toLong() != 0 && rs.field(0).toLong() != d.expID) {
        // Only a stamp that differs from the one seen by the check counts. If d.expID was 7 and
        // the row now holds 9, another export took it; if it still holds 7, the declaration was
        // changed and stays Modificata.
        e.causa = CausaEsclusione::Esportata;
        if (!rs.field(1).isNull() && !rs.field(1).isEmpty())
            e.esportazione = rs.field(1).toDate();
    }
    return e;
}

// The declarations left out for `causa`, by name, for the user: at most a few, then how many more.
QString elencoEsclusi(const QVector<DichiarazioneEsclusa> &escluse, CausaEsclusione causa)
{
    QStringList nomi;
    qint32 altre = 0;
    for (const DichiarazioneEsclusa &e : escluse) {
        if (e.causa != causa)
            continue;
        // Five names at most, the rest only counted: with eight declarations for one cause the
        // text lists five and ends with "e altre 3". With none it is empty, and motiviEsclusione
        // drops the whole line.
        if (nomi.size() == 5) {
            ++altre;
            continue;
        }
        QString nome =
            e.d.ragSoc.trimmed() + QStringLiteral(" (codice fiscale ") + e.d.codFisc.trimmed() + u')';
        if (causa == CausaEsclusione::Esportata && e.esportazione.isValid())
            nome += QStringLiteral(" nel file esportato il ") +
                    e.esportazione.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" alle ") +
                    e.esportazione.toString(QStringLiteral("HH:mm:ss"));
        nomi << nome;
    }
    if (altre > 0)
        nomi << QStringLiteral("e altre %1").arg(conteggio(altre));
    return nomi.join(QStringLiteral("; "));
}

// One line for each cause of the declarations left out, each in its own words.
QString motiviEsclusione(const QVector<DichiarazioneEsclusa> &escluse)
{
    const QString dove = QStringLiteral(" da un'altra finestra del programma (o da un altro utente): ");
    QStringList righe;
    QString elenco = elencoEsclusi(escluse, CausaEsclusione::Esportata);
    if (!elenco.isEmpty())
        righe << QStringLiteral("Non esportate perché esportate dopo la verifica") + dove + elenco +
                     QStringLiteral(". Il file è nella lista delle esportazioni effettuate.");
    elenco = elencoEsclusi(escluse, CausaEsclusione::Eliminata);
    if (!elenco.isEmpty())
        righe << QStringLiteral("Non esportate perché eliminate dopo la verifica") + dove + elenco + u'.';
    elenco = elencoEsclusi(escluse, CausaEsclusione::Modificata);
    if (!elenco.isEmpty())
        righe << QStringLiteral("Non esportate perché modificate dopo la verifica") + dove + elenco +
                     QStringLiteral(". Ripetere la verifica per esportarle.");
    return righe.join(u'\n');
}

} // namespace

// The steps depend on their order: the file's lock is taken before any repair, the dialog is
// marked as running before events can come in, the file is ended before the export is recorded,
// and the lock is released only after the writer is gone.
void expForm::eseguiEsportazione()
{
    // A file another window is writing at this path is left to it: neither repaired nor replaced.
    BloccoFile blocco(m_path);
    // Only Occupato ends the run here; any other outcome of prendi lets it go on.
    if (blocco.prendi() == BloccoFile::Esito::Occupato) {
        m_labStatus->setText(
            QStringLiteral("Esportazione non eseguita.\nIl file ") + QDir::toNativeSeparators(m_path) +
            QStringLiteral(" è in scrittura da un'altra finestra del programma (o da un altro "
                           "utente): attendere la fine di quell'esportazione o scegliere un "
                           "altro nome."));
        return;
    }
    // an export that stopped before its end, at this path or in the folder of exports, is put right
    // first: its recorded file is never taken for the earlier one
    riparaEsportazioniInterrotte({m_path});

    // running before the hourglass lets window events in: from now on "Annulla" only sets the flag
    m_cancel = false;
    m_running = true;
    m_slb[ChiudiEstrazione]->setCaption(QStringLiteral("&Annulla"));
    m_slb[TornaASelezione]->setEnabled(false);
    // This button is not enabled again at the end of the run. m_passate describes the database as
    // it was before the export, so another extraction has to start from a new check, which enables
    // the button when it finds something to export.
    m_slb[Estrai]->setEnabled(false);
    m_pb->setRange(0, qMax(qint32(m_passate.size()), 1));
    m_pb->setValue(0);
    m_labStatus->clear();
    // The earlier state of the hourglass is kept and put back at the end, so a caller that had
    // already turned it on does not lose it.
    const bool clessidra = setClessidra(true);
    m_slb[ChiudiEstrazione]->setFocus();

    // the declarations in the file's order: tax code, then saID
    DichiarazioniVerificate ordine = m_passate;
    // Works on a copy, leaving m_passate in the order of the check. Case is ignored, so "abc" with
    // saID 9 and "ABC" with saID 4 count as the same code and saID 4 goes first.
    std::stable_sort(ordine.begin(), ordine.end(),
                     [](const DichiarazioneVerificata &a, const DichiarazioneVerificata &b) {
                         const int c = a.codFisc.compare(b.codFisc, Qt::CaseInsensitive);
                         return c != 0 ? c < 0 : a.saID < b.saID;
                     });

    QString esito;
    QVector<DichiarazioneEsclusa> escluse;
    {
        // named in the folder of exports until it ends, so that a stop is put right wherever the file is
        submission::EsportazioneInCorso inCorso(vek->Path() + QStringLiteral("Esportazioni"), m_path);
        // Declared after inCorso and therefore destroyed before it, so the notice object outlives
        // the writer on every way out of this block.
        expClass writer(db->vekCnn, vek->AnnoDichiarazione(), &SystemServices::now);
        // Hides the function conteggio(), which formats numbers elsewhere in this file, until the
        // block ends. It counts the declarations gone through, left out or not, while esportate
        // holds those handed to the writer.
        qint32 conteggio = 0;
        QVector<qint32> esportate;
        // A reason for failure can come back in esito. With ok false, startExport and the loop are
        // skipped and the last branch below reports it.
        bool ok = inCorso.apri(&esito);
        // the files made beside the chosen one take hidden names that the notice leads to
        writer.setRadiceDiLavoro(inCorso.radiceDiLavoro());
        ok = ok && writer.startExport(m_path);
        if (ok) {
            try {
                ImprontaRighe impronta(db->vekCnn, QStringLiteral("SezAnag"),
                                       QStringList{QStringLiteral("saExp")});
                CadenzaVista cadenza;
                // the window's events ("Annulla", a redraw) run at the event loop's pace, the first
                // time after the first declaration, not after every one
                CadenzaVista eventi(CadenzaVista::kEventi, true);
                for (const DichiarazioneVerificata &d : std::as_const(ordine)) {
                    ++conteggio;
                    if (cadenza.tocca(conteggio, ordine.size()))
                        m_pb->setValue(qMin(conteggio, m_pb->maximum()));
                    {
                        // what the checks passed, as they read it, is what the file gets: the digest
                        // (or, while nothing was written since the checks, their point in the
                        // database) and the records read as one state
                        const ReadTransaction lettura(db->vekCnn);
                        // A declaration that differs is put aside without stopping the run, and
                        // its cause is read while the same transaction is open, so it describes
                        // the very state that failed the comparison.
                        if (!impronta.invariata(d.saID, d.impronta, d.punto)) {
                            escluse << esclusa(d);
                        } else {
                            ok = writer.addDichiarazione(d.saID);
                            // The saID is added even if addDichiarazione has just failed; ok is
                            // then false, the loop ends, and the list is not recorded.
                            esportate << d.saID;
                        }
                    }
                    // Events run after the block above has closed its read transaction, so a click
                    // or a redraw is not handled inside it. This is also where "Annulla" gets its
                    // chance to set m_cancel.
                    if (eventi.tocca())
                        QCoreApplication::processEvents();
                    if (!ok || m_cancel)
                        break;
                }
            } catch (const AppError &e) {
                // The error is carried out of the loop in esito, so the clean-up and the message
                // stay in the one chain of branches below.
                ok = false;
                esito = e.description();
            }
            // The paced updates in the loop may have passed over the last count. After a stop, the
            // bar rests at the number of declarations reached.
            m_pb->setValue(qMin(conteggio, m_pb->maximum()));
        }
        // A failure takes precedence over a cancellation, so its reason is not hidden. A
        // cancellation that arrives during the last declaration still counts, because nothing has
        // been recorded yet.
        if (m_cancel && ok) {
            writer.endExport(true);
            esito = QStringLiteral("Esportazione annullata dall'utente");
            // No file was made, so a list of declarations missing from it would mean nothing.
            escluse.clear();
        } else if (ok && esportate.isEmpty()) {
            // every declaration checked was changed, exported or deleted since: no file, nothing recorded
            writer.endExport(true);
            // Here escluse is kept, unlike in the cancelled and failed cases: its causes are the
            // explanation, and they are added to the text below.
            esito = QStringLiteral("Esportazione non eseguita.");
        } else if (ok && writer.endExport(false) && registraEsportazione(esportate, writer, esito)) {
            // Reached when endExport(false) and then registraEsportazione have both succeeded; the
            // short circuit keeps a file that could not be ended from being recorded. Some
            // declarations may still have been left out: with three checked and one changed since,
            // two are in the file and the third is named below.
            esito =
                QStringLiteral("Esportazione terminata. Le dichiarazioni sono state esportate nel file:\n") +
                QDir::toNativeSeparators(m_path);
        } else {
            // Several failures meet here: the notice, the start, a declaration, the end of the
            // file or its recording. endExport(true) therefore has to cope with a writer that
            // never started and with one already asked to end.
            writer.endExport(true);
            // A reason already set by the notice, an exception or the recording is more specific
            // and wins; the writer's last error fills in when there is none.
            if (esito.isEmpty())
                esito = writer.lastError();
            esito = QStringLiteral("Esportazione non eseguita.\n") + esito;
            escluse.clear();
        }
    }
    if (!escluse.isEmpty())
        esito += u'\n' + motiviEsclusione(escluse);
    // By now the writer and the notice are destroyed, so another window that takes the lock does
    // not meet this run's writer still at work on the same path.
    blocco.lascia();
    m_labStatus->setText(esito);
    // From here on closing the window unloads it again instead of asking a run to stop.
    m_running = false;
    m_slb[ChiudiEstrazione]->setCaption(QStringLiteral("&Chiudi"));
    m_slb[TornaASelezione]->setEnabled(true);
    setClessidra(clessidra);
}

// Fills one history row with the key of the selection, saID or province, and leaves the other key
// at its default. Both are read from the dialog, where they still hold the values that were
// checked, because the selection page stays hidden during the run.
bool expForm::registraEsportazione(const QVector<qint32> &esportate, expClass &writer, QString &errore)
{
    submission::RigaStorico riga;
    if (m_optExp[Singola]->isChecked())
        riga.saID = Value(m_saID);
    else
        riga.prov = Value(m_cciaa);
    // Counts what was written, not what was checked: ten checked with two left out gives 8, in
    // step with the list on the next line.
    riga.dichiarazioni = qint32(esportate.size());
    riga.esportate = esportate;
    return submission::chiudiEsportazione(db->vekCnn, writer, riga, &errore);
}
