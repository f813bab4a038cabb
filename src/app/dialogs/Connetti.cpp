/*
 * Lets the user point the program at two database files, with nothing taking effect until the
 * choice is confirmed. The constructor builds the widgets, formLoad fills in the years and the
 * paths in use, and browsing or removing then changes just the text of the two boxes. Those boxes
 * are the pending state: collega compares them with the names held in db, has verificaArchivio
 * test what is new, and then updates db, vek and the INI file before reopening. Index 0 stands for
 * this year and 1 for last year throughout.
 */
#include "Connetti.h"

#include "AppError.h"
#include "Connection.h"
#include "Cp1252.h"
#include "DbSchema.h"
#include "FileDialogs.h"
#include "Fonts.h"
#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "IniFile.h"
#include "MessageBoxes.h"
#include "dbClass.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace {

// The picture helpers answer an empty pixmap while there is no main form, so the dialog can be
// built without one.
QPixmap smallImage(int i)
{
    return frmMain ? frmMain->img16(i) : QPixmap();
}
QPixmap largeImage(int i)
{
    return frmMain ? frmMain->img32(i) : QPixmap();
}
// The fallback year serves a dialog built without vek; formLoad and collega use vek directly and
// need it to exist.
int year()
{
    return vek ? vek->AnnoElaborazione() : 2015;
}

} // namespace

Connetti::Connetti(QWidget *parent) : VekDialog(parent)
{
    fixedDialog(QStringLiteral("Collega archivi"), 560, 262);
    setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));

    m_sll[Titolo] = new slxLabel(this);
    m_sll[Titolo]->setCaption(QStringLiteral("Indicare l'esatto percorso in cui sono situati gli archivi"));
    m_sll[Titolo]->setAlignment(2);
    m_sll[Titolo]->setAppearance(11);
    m_sll[Titolo]->setGeometry(0, 0, 560, 32);

    // Each pass builds one caption and its path box: k = 0 puts them at top 44, k = 1 at 44 + 86 =
    // 130, the figures repeated in the button positions below. Last year's box is narrower (it
    // ends at 24 + 420 = 444) to leave room for the remove button at 450.
    for (int k = 0; k < 2; ++k) {
        const int top = 44 + k * 86;
        m_sll[EtichettaAnno + k] = new slxLabel(this);
        m_sll[EtichettaAnno + k]->setCaption(k == 0 ? QStringLiteral("Database VEK xxxx (questa procedura)")
                                                    : QStringLiteral("Database VEK xxxx (anno precedente)"));
        m_sll[EtichettaAnno + k]->setAppearance(6);
        m_sll[EtichettaAnno + k]->setGeometry(12, top, 536, 76);
        m_slt[k] = new slxText(this);
        // The boxes are locked against typing: a path changes through the browse and remove
        // buttons.
        m_slt[k]->setLocked(true);
        m_slt[k]->setAppearance(5);
        m_slt[k]->setMaxLength(0);
        m_slt[k]->setGeometry(24, top + 30, k == 0 ? 462 : 420, 30);
    }
    m_slb[SfogliaAnno] = new slxButton(this);
    m_slb[SfogliaAnno]->setGeometry(494, 44 + 26, 42, 38);
    m_slb[SfogliaAnno]->setToolTip(QStringLiteral("Sfoglia"));
    m_slb[SfogliaAnno]->setPicture(largeImage(1));
    m_slb[SfogliaPrecedente] = new slxButton(this);
    m_slb[SfogliaPrecedente]->setGeometry(494, 130 + 26, 42, 38);
    m_slb[SfogliaPrecedente]->setToolTip(QStringLiteral("Sfoglia"));
    m_slb[SfogliaPrecedente]->setPicture(largeImage(1));
    m_slb[RimuoviCollegamento] = new slxButton(this);
    m_slb[RimuoviCollegamento]->setGeometry(450, 130 + 30, 38, 30);
    m_slb[RimuoviCollegamento]->setToolTip(QStringLiteral("Rimuovi collegamento"));
    m_slb[RimuoviCollegamento]->setPicture(smallImage(7));
    m_labCartella = new QLabel(this);
    m_labCartella->setFont(windowsFont(QStringLiteral("Verdana"), 7.5));
    m_labCartella->setGeometry(14, 214, 280, 42);
    m_labCartella->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_slb[Collega] = new slxButton(this);
    m_slb[Collega]->setCaption(QStringLiteral("Collega"));
    m_slb[Collega]->setGeometry(302, 220, 120, 32);
    m_slb[Annulla] = new slxButton(this);
    m_slb[Annulla]->setCaption(QStringLiteral("Annulla"));
    m_slb[Annulla]->setGeometry(428, 220, 120, 32);

    connect(m_slb[SfogliaAnno], &slxButton::Click, this, [this]() { sfoglia(DbAnno); });
    connect(m_slb[SfogliaPrecedente], &slxButton::Click, this, [this]() { sfoglia(DbPrecedente); });
    // Empties the box and nothing else; the link itself is dropped by collega, so "Annulla" still
    // keeps it.
    connect(m_slb[RimuoviCollegamento], &slxButton::Click, this, [this]() {
        if (!m_slt[DbPrecedente]->Text().isEmpty())
            m_slt[DbPrecedente]->setValue(Value::null());
    });
    // A refused check leaves the dialog open with the chosen paths, ready for another try.
    connect(m_slb[Collega], &slxButton::Click, this, [this]() {
        if (collega())
            unload(unloadmode::FormCode);
    });
    connect(m_slb[Annulla], &slxButton::Click, this, [this]() { unload(unloadmode::FormCode); });
    setCancelButton(m_slb[Annulla], [this]() { m_slb[Annulla]->click(); });
}

void Connetti::formLoad()
{
    finestraCorrente = 102;
    // setClessidra answers the previous state of the hourglass, kept here so that formUnload can
    // put it back.
    m_wasHourglass = setClessidra(false);
    // The years are filled in here by replacing the placeholder: with year() at 2015 the captions
    // read 2015 and 2014. The replacement consumes the "xxxx", so a later load of the same object
    // would find nothing to replace.
    m_sll[EtichettaAnno]->setCaption(
        m_sll[EtichettaAnno]->Caption().replace(QStringLiteral("xxxx"), QString::number(year())));
    m_sll[EtichettaPrecedente]->setCaption(
        m_sll[EtichettaPrecedente]->Caption().replace(QStringLiteral("xxxx"), QString::number(year() - 1)));
    const QString cartella = QDir::toNativeSeparators(vek->Path());
    // The label shows the path shortened in the middle to fit its width; the tooltip carries it
    // whole.
    m_labCartella->setText(
        QStringLiteral("Cartella del programma:\n") +
        m_labCartella->fontMetrics().elidedText(cartella, Qt::ElideMiddle, m_labCartella->width()));
    m_labCartella->setToolTip(cartella);
    // With no file linked yet, a default name in the program folder is proposed, such as
    // "Vek2015.db". It is not looked for here: it differs from the empty name in db, so collega
    // will check it. The name is joined directly to vek->Path(), which must therefore end with a
    // separator.
    if (!db->vekDbFilename.isEmpty()) {
        m_slt[DbAnno]->setValue(Value(db->vekDbFilename));
        m_slt[DbPrecedente]->setValue(db->oldDbFilename.isEmpty() ? Value::null() : Value(db->oldDbFilename));
    } else {
        m_slt[DbAnno]->setValue(
            Value(vek->Path() + QStringLiteral("Vek") + QString::number(year()) + QStringLiteral(".db")));
        m_slt[DbPrecedente]->setValue(Value::null());
    }
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void Connetti::formUnload(bool &cancel)
{
    Q_UNUSED(cancel);
    finestraCorrente = 100;
    // Gives back the hourglass state found by formLoad, whichever way the dialog closes.
    setClessidra(m_wasHourglass);
}

// Puts the chosen file in the box of the given kind. The content of the file is not examined until
// collega runs.
void Connetti::sfoglia(int kind)
{
    const int y = kind == 0 ? year() : year() - 1;
    const QString n = QStringLiteral("Vek") + QString::number(y) + QStringLiteral(".db");
    FileDialogRequest req;
    req.title = QStringLiteral("Apri");
    const QString current = nvlStr(m_slt[kind]->Value());
    // The dialog starts from the current path, split at its last slash: "C:/dati/Vek2015.db" gives
    // the folder "C:/dati" and the name "Vek2015.db".
    if (!current.isEmpty()) {
        const int slash = int(current.lastIndexOf(u'/'));
        req.initialDir = current.left(slash);
        req.fileName = current.mid(slash + 1);
    }
    req.mustExist = true;
    // The filter is a row of description and pattern pairs divided by bars. The first pair admits
    // the expected name alone, and the wider ones let a renamed file be chosen, since the name is
    // not what verificaArchivio goes by.
    req.filter = (kind == 0 ? QStringLiteral("Database VEK anno corrente (")
                            : QStringLiteral("Database VEK anno precedente (")) +
                 n + QStringLiteral(")|") + n +
                 QStringLiteral("|Tutti i database SQLite (*.db)|*.db|Tutti i files (*.*)|*.*");
    req.filterIndex = 1;
    req.defaultExt = QStringLiteral("db");
    const QString chosen = FileDialogs::run(req, this);
    // An empty answer means no file was chosen, and the box keeps its path.
    if (chosen.isEmpty())
        return;
    if (!QFileInfo(chosen).isWritable()) {
        // the file must not be read-only: the program writes to it
        msgInfo(QStringLiteral("Attenzione, il file selezionato è di sola lettura."));
        return;
    }
    m_slt[kind]->setValue(Value(chosen));
}

// A true answer means that collega may go on, not that the file was accepted: for last year's file
// it is also given when the user agrees to do without it, and the box is then empty.
bool Connetti::verificaArchivio(int kind)
{
    const QString path = nvlStr(m_slt[kind]->Value());
    // The path is kept in the INI file, which holds Windows-1252 text of at most 254 characters:
    // a path it cannot hold would be stored corrupted and never found again.
    if (path.size() > IniFile::MaxValueLength || !cp1252::canEncode(path)) {
        MessageBoxes::show(QStringLiteral("Attenzione, il percorso del file selezionato non può essere "
                                          "registrato: deve essere lungo al massimo %1 caratteri e non "
                                          "contenere caratteri speciali.")
                               .arg(IniFile::MaxValueLength),
                           mbstyle::Critical, QStringLiteral("Connessione database VEK"));
        return false;
    }
    bool ok = false;
    try {
        // The connection is local to the try block, so this trial opening is over before any
        // message is shown and before collega reopens the databases.
        Connection cnn;
        // this year's file is opened as the program will use it: a read-only file is refused here
        cnn.open(path, kind == 0 ? Connection::Mode::ReadWrite : Connection::Mode::ReadOnly);
        ok = tabelleRichiestePresenti(cnn, kind);
    } catch (const AppError &e) {
        // A file that cannot be opened is refused for either year; the offer to go on without it
        // is made just for one that opens but lacks the required tables.
        msgErrore(QStringLiteral("Connessione database VEK"), e);
        return false;
    }
    if (ok)
        return true;
    if (kind == 0) {
        MessageBoxes::show(QStringLiteral("Attenzione, il file selezionato non è un database VEK ") +
                               QString::number(year()) + u'.',
                           mbstyle::Critical, QStringLiteral("Connessione database VEK"));
        return false;
    }
    // Last year's database is optional, so the user may proceed without it, losing the imports
    // that read from it.
    const int a = MessageBoxes::show(
        QStringLiteral("Attenzione,") + u'\r' + QStringLiteral("il file selezionato non è un database VEK ") +
            QString::number(year() - 1) + u'.' + u'\r' +
            QStringLiteral(
                "Le operazioni di importazione delle anagrafiche e delle dichiarazioni dell'anno precedente "
                "verranno disabilitate.") +
            u'\r' + u'\r' + QStringLiteral("Procedo lo stesso?"),
        292, QStringLiteral("Connessione database VEK"));
    if (a == answer::Yes) {
        // Emptying the box is how the choice reaches collega, which reads the box again after the
        // check.
        m_slt[DbPrecedente]->setValue(Value::null());
        return true;
    }
    return false;
}

bool Connetti::collega()
{
    const QString anno = nvlStr(m_slt[DbAnno]->Value());
    // Both files are checked before anything changes, so that a refused second file leaves the
    // object, the INI file, the user and the current declaration as they were.
    const bool nuovoAnno = anno != db->vekDbFilename || !db->vekDbOpened();
    if (nuovoAnno && !verificaArchivio(0))
        return false;
    bool nuovoPrecedente = false;
    // An empty box needs no check, nor does a path already linked and open; anything else must
    // pass before a change is made.
    if (!nvlStr(m_slt[DbPrecedente]->Value()).isEmpty() &&
        (nvlStr(m_slt[DbPrecedente]->Value()) != db->oldDbFilename || !db->oldDbOpened())) {
        if (!verificaArchivio(1))
            return false;
        nuovoPrecedente = true;
    }
    // Read only now, because verificaArchivio may have emptied the box in the meantime.
    const QString precedente = nvlStr(m_slt[DbPrecedente]->Value());
    // The INI keys follow AnnoDichiarazione, while the file names and captions follow
    // AnnoElaborazione through year(). An AnnoDichiarazione of 2015 gives the keys "Vek2015" and
    // "Vek2014".
    const QString keyAnno = QStringLiteral("Vek") + QString::number(vek->AnnoDichiarazione());
    const QString keyPrecedente = QStringLiteral("Vek") + QString::number(vek->AnnoDichiarazione() - 1);

    if (nuovoAnno) {
        db->vekDbFilename = anno;
        // The user and the record ids belong to the file in use until now; kept, they would point
        // at rows of another database. Sa1ID is reset in the INI file as well as in memory.
        vek->Utente.clear();
        vek->CodiceFiscale.clear();
        vek->Sa1ID = 0;
        vek->RifID = 0;
        vek->IntID = 0;
        vek->writeIniFile(QStringLiteral("PATH"), keyAnno, anno);
        vek->writeIniFile(QStringLiteral("Vek"), QStringLiteral("Sa1ID"), QStringLiteral("0"));
        if (frmMain)
            frmMain->setDichiarazione(QString());
    }
    // Three outcomes: a checked path is stored, and this includes the empty one left when the user
    // agreed to do without; a box emptied by the remove button clears the link; an unchanged path
    // leaves db and the INI file alone.
    if (nuovoPrecedente) {
        db->oldDbFilename = precedente;
        vek->writeIniFile(QStringLiteral("PATH"), keyPrecedente, precedente);
    } else if (precedente.isEmpty() && !db->oldDbFilename.isEmpty()) {
        db->oldDbFilename.clear();
        vek->writeIniFile(QStringLiteral("PATH"), keyPrecedente, QString());
    }
    // Comes last, when both names are settled. Its result goes to modal->Status and does not keep
    // the dialog open.
    modal->Status = db->openVekDb();
    return true;
}
