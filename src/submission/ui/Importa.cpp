#include "Importa.h"

#include "AppError.h"
#include "CadenzaVista.h"
#include "FileDialogs.h"
#include "FileWrite.h"
#include "Fonts.h"
#include "Format.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "ImportaFile.h"
#include "VerificaFile.h"
#include "dbClass.h"
#include "mainForm.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <QTemporaryFile>
#include <QTreeWidget>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kLarghezzaImporta = 520;
constexpr int kAltezzaImporta = 458;
// the result of the verification: three lines at least, in its frame, above the counters' frame
constexpr int kAltezzaRisultato = 50;
constexpr int kAltezzaVerifica = 76;
constexpr int kCimaElaborazione = 210;
// the list of the readings, below the counters, when a run has some
constexpr int kCimaNote = 404;
constexpr int kAltezzaNote = 168;

// Reads a device and writes every byte read to a copy.
class LetturaConCopia : public QIODevice
{
public:
    LetturaConCopia(QIODevice &origine, QFileDevice &copia) : m_origine(origine), m_copia(copia)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    // Reads the rest of the device into the copy; False on an error.
    bool completa()
    {
        char blocco[64 * 1024];
        qint64 n;
        while ((n = readData(blocco, sizeof blocco)) > 0) {
        }
        if (n == 0 && !m_copia.flush()) {
            copiaFallita();
            return false;
        }
        return n == 0;
    }
    // The copy could not be written (a full temporary folder): what the user reads, with its path.
    bool copiaNonScritta() const { return !m_erroreCopia.isEmpty(); }
    const QString &erroreCopia() const { return m_erroreCopia; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = m_origine.read(data, max);
        if (n < 0) {
            setErrorString(m_origine.errorString());
        } else if (n > 0 && m_copia.write(data, n) != n) {
            copiaFallita();
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    void copiaFallita()
    {
        m_erroreCopia = QStringLiteral("Copia di lavoro del file non scritta. ") +
                        filewrite::errorText(QDir::toNativeSeparators(m_copia.fileName()), m_copia);
        setErrorString(m_erroreCopia);
    }

    QIODevice &m_origine;
    QFileDevice &m_copia;
    QString m_erroreCopia;
};

// Why a file could not be opened to be read, in Italian.
QString causaApertura(int codice)
{
    switch (codice) {
    case ENOENT:
        return QStringLiteral("il file non esiste");
    case ENOTDIR:
        return QStringLiteral("la cartella non esiste");
    case EACCES:
    case EPERM:
        return QStringLiteral("accesso negato");
    case ENAMETOOLONG:
        return QStringLiteral("il nome del file è troppo lungo");
    case ELOOP:
        return QStringLiteral("troppi collegamenti simbolici nel percorso");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("troppi file aperti");
    case EIO:
        return QStringLiteral("errore di lettura del disco");
    default:
        return QStringLiteral("errore del sistema n. %1").arg(codice);
    }
}

// Opens the file to read only when it is a regular file, and says with its path why not: a FIFO would
// hold the dialog until something writes to it, a device may never end, a folder is no file. It is
// looked at before it is opened, and opened without waiting, so that nothing put in its place
// meanwhile can hold the dialog either.
QString apriFileRegolare(QFile &file, const QString &path)
{
    const QByteArray nome = QFile::encodeName(path);
    const QString mostrato = QDir::toNativeSeparators(path);
    const QString nonFile =
        QStringLiteral(
            "Errore apertura file: '%1' non è un file (è una cartella, una coda o un dispositivo).")
            .arg(mostrato);
    struct stat st = {};
    if (::stat(nome.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return nonFile;
    const int fd = ::open(nome.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("Errore apertura file: '%1': %2.").arg(mostrato, causaApertura(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nonFile;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("Errore apertura file: '%1': %2.").arg(mostrato, causaApertura(errno));
    }
    return QString();
}

void colore(QLabel *l, const QColor &c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

QString defaultName()
{
    return QStringLiteral("Vek") + QString::number(vek->AnnoDichiarazione()) + QStringLiteral(".000");
}

// The end of a run that stopped before the end of the file: by the user's request or not, and how
// many declarations it kept.
QString fineInterrotta(bool utente, qint32 importate)
{
    return (utente ? QStringLiteral("Importazione interrotta dall'utente: ")
                   : QStringLiteral("Importazione interrotta: ")) +
           (importate == 0   ? QStringLiteral("nessuna dichiarazione importata")
            : importate == 1 ? QStringLiteral("una dichiarazione importata")
                             : QStringLiteral("%1 dichiarazioni importate").arg(conteggio(importate)));
}

} // namespace

Importa::Importa(QWidget *parent) : VekDialog(parent)
{
    fixedDialog(QStringLiteral("Importazione dati"), kLarghezzaImporta, kAltezzaImporta, false);
    setFont(windowsFont(QStringLiteral("Verdana"), 9.75, false));

    m_sll = new slxLabel(this);
    m_sll->setCaption(
        QString::fromUtf8("Questa funzionalità consente di caricare nella banca dati locale, "
                          "dichiarazioni VEK esportate in precedenza, anche da altre stazioni di "
                          "lavoro."));
    m_sll->setMultiLine(true);
    m_sll->setAlignment(2);
    m_sll->setAppearance(11);
    m_sll->setGeometry(0, 0, kLarghezzaImporta, 52);
    m_label1[0] = nullptr;

    m_frame1[0] = new QGroupBox(QStringLiteral("Selezione del file da importare"), this);
    m_frame1[0]->setGeometry(8, 60, kLarghezzaImporta - 16, 62);
    m_slt[File] = new slxText(m_frame1[0]);
    m_slt[File]->setLocked(true);
    m_slt[File]->setGeometry(10, 24, kLarghezzaImporta - 80, 26);
    m_slb[Sfoglia] = new slxButton(m_frame1[0]);
    m_slb[Sfoglia]->setToolTip(QStringLiteral("Sfoglia"));
    m_slb[Sfoglia]->setGeometry(kLarghezzaImporta - 64, 18, 38, 38);
    if (frmMain)
        m_slb[Sfoglia]->setPicture(frmMain->img32(1));

    m_frame1[3] = new QGroupBox(QStringLiteral("Verifica del file selezionato"), this);
    m_frame1[3]->setGeometry(8, 128, kLarghezzaImporta - 16, kAltezzaVerifica);
    m_labVer = new QLabel(m_frame1[3]);
    // a message with a path may take three lines: the label reaches the foot of the frame, its first line
    // where a single line stands, above the warning line (shown only after a file that passed)
    m_labVer->setGeometry(10, 22, kLarghezzaImporta - 36, kAltezzaRisultato);
    m_labVer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labVer->setContentsMargins(0, 2, 0, 0);
    m_labVer->setWordWrap(true);
    m_labCheck = new QLabel(
        QString::fromUtf8("Attenzione, il file NON è stato generato da questa procedura."), m_frame1[3]);
    m_labCheck->setGeometry(10, 46, kLarghezzaImporta - 36, 24);
    QFont grassetto = m_labCheck->font();
    grassetto.setBold(true);
    m_labCheck->setFont(grassetto);
    colore(m_labCheck, Qt::red);
    m_labCheck->hide();

    m_frame1[1] = new QGroupBox(QStringLiteral("Elaborazione"), this);
    m_frame1[1]->setGeometry(8, kCimaElaborazione, kLarghezzaImporta - 16, 188);
    const char *etichette[3] = {"Dichiarazioni contenute nel file da importare:", "Dichiarazioni importate:",
                                "Dichiarazioni scartate perchè già presenti:"};
    for (int i = Contenute; i <= Scartate; ++i) {
        m_label1[i] = new QLabel(QString::fromUtf8(etichette[i - 1]), m_frame1[1]);
        m_label1[i]->setGeometry(10, 24 + (i - 1) * 32, 380, 26);
        m_slt[i] = new slxText(m_frame1[1]);
        m_slt[i]->setControlType(TipoCampo::Intero);
        m_slt[i]->setIntDigits(6);
        m_slt[i]->setLocked(true);
        m_slt[i]->setAlignment(1);
        m_slt[i]->setShowZero(true);
        m_slt[i]->setGeometry(kLarghezzaImporta - 126, 24 + (i - 1) * 32, 100, 26);
        m_slt[i]->setValue(Value(0));
    }
    m_pb = new QProgressBar(m_frame1[1]);
    m_pb->setGeometry(10, 122, kLarghezzaImporta - 36, 18);
    m_pb->setTextVisible(false);
    m_pb->setRange(0, 1);
    m_pb->setValue(0);
    m_labFine = new QLabel(QStringLiteral("Operazione terminata"), m_frame1[1]);
    // the end of an interrupted run with its count ("...: 16.045 dichiarazioni importate") may take
    // two lines
    m_labFine->setGeometry(10, 144, kLarghezzaImporta - 36, 40);
    m_labFine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labFine->setWordWrap(true);
    m_labFine->setFont(grassetto);
    colore(m_labFine, QColor(128, 0, 0));
    m_labFine->hide();

    m_labNote = new QLabel(this);
    m_labNote->setGeometry(8, kCimaNote, kLarghezzaImporta - 16, 20);
    m_labNote->setFont(windowsFont(QStringLiteral("Verdana"), 8.25, false));
    colore(m_labNote, QColor(128, 0, 0));
    m_labNote->hide();
    m_note = new QTreeWidget(this);
    m_note->setFont(windowsFont(QStringLiteral("Verdana"), 8.25, false));
    m_note->setRootIsDecorated(false);
    // what was read is read whole: it wraps onto the lines it needs, in the width its column has
    // beside a scroll bar
    m_note->setWordWrap(true);
    m_note->setUniformRowHeights(false);
    m_note->setHeaderLabels(
        {QStringLiteral("Riga"), QStringLiteral("Dichiarazione"), QStringLiteral("Lettura")});
    m_note->header()->setStretchLastSection(false);
    m_note->setColumnWidth(0, 56);
    m_note->setColumnWidth(1, 150);
    m_note->setColumnWidth(2, kLarghezzaImporta - 16 - 56 - 150 - 24);
    m_note->setGeometry(8, kCimaNote + 22, kLarghezzaImporta - 16, kAltezzaNote - 26);
    m_note->hide();

    m_slb[AvviaImportazione] = new slxButton(this);
    m_slb[AvviaImportazione]->setCaption(QStringLiteral("Avvia importazione"));
    m_slb[AvviaImportazione]->setGeometry(kLarghezzaImporta - 324, 412, 180, 32);
    m_slb[AvviaImportazione]->setEnabled(false);
    m_slb[Chiudi] = new slxButton(this);
    m_slb[Chiudi]->setCaption(QStringLiteral("Chiudi"));
    m_slb[Chiudi]->setGeometry(kLarghezzaImporta - 136, 412, 124, 32);

    connect(m_slb[Sfoglia], &slxButton::Click, this, &Importa::sfoglia);
    connect(m_slb[AvviaImportazione], &slxButton::Click, this, &Importa::importaFile);
    connect(m_slb[Chiudi], &slxButton::Click, this, &Importa::secondoPulsante);
    // Esc is the second button: it closes the window, and stops a run going on as "Annulla" does
    setCancelButton(m_slb[Chiudi], [this]() { m_slb[Chiudi]->click(); });
}

Importa::~Importa() = default;

void Importa::formLoad()
{
    m_frame1[0]->setTitle(QStringLiteral("Selezione del file da importare (Vek") +
                          QString::number(vek->AnnoDichiarazione()) + QStringLiteral(".000)"));
    m_cartella = vek->Path() + QStringLiteral("Esportazioni");
    QDir().mkpath(m_cartella); // a folder that cannot be made shows in the open dialog
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void Importa::formQueryUnload(bool &cancel, int reason)
{
    Q_UNUSED(reason);
    // closing the window during an import acts as "Annulla": the run stops and the window stays
    if (m_running) {
        m_cancel = true;
        cancel = true;
    }
}

void Importa::secondoPulsante()
{
    if (m_running)
        m_cancel = true;
    else
        unload(unloadmode::FormCode);
}

void Importa::sfoglia()
{
    if (m_running)
        return;
    if (scegliFile())
        verificaFile();
}

bool Importa::scegliFile()
{
    const QString nome = defaultName();
    FileDialogRequest req;
    req.title = QStringLiteral("Apri file dichiarazioni Vek esportate");
    req.initialDir = m_cartella;
    req.fileName = m_fileName.isEmpty() ? nome : m_fileName;
    req.filter = QStringLiteral("Esportazione VEK (") + nome + QStringLiteral(")|") + nome +
                 QStringLiteral("|Tutti i files .000 (*.000)|*.000|Tutti i files (*.*)|*.*");
    req.filterIndex = 2;
    req.defaultExt = QStringLiteral("000");
    req.mustExist = true;
    const QString path = FileDialogs::run(req, this);
    if (path.isEmpty())
        return false;
    m_fileName = path;
    return true;
}

void Importa::verificaFile()
{
    const bool clessidra = setClessidra(true);
    m_labCheck->hide();
    m_labFine->hide(); // the end of an earlier run is no word on this file
    mostraNote(nullptr);
    m_pb->setValue(0);
    m_slb[AvviaImportazione]->setEnabled(false);
    m_verificato.reset();
    m_slt[File]->setValue(Value(QDir::toNativeSeparators(m_fileName)));
    for (int i = Contenute; i <= Scartate; ++i)
        m_slt[i]->setValue(Value(0));
    colore(m_labVer, Qt::red);
    m_labVer->setText(QStringLiteral("Verifica del file in corso...."));
    disponi();
    m_labVer->repaint();

    QFile file;
    const QString errore = apriFileRegolare(file, m_fileName);
    if (!errore.isEmpty()) {
        m_labVer->setText(errore);
        disponi();
        setClessidra(clessidra);
        return;
    }
    // the bytes verified are the bytes imported: a file changed afterwards does not matter. The
    // file is read as a stream and each block read is kept in a working copy aside, which the
    // import reads, so memory stays the same whatever the file's size.
    auto copia = std::make_unique<QTemporaryFile>();
    if (!copia->open()) {
        m_labVer->setText(QStringLiteral("Copia di lavoro del file non scritta nella cartella '%1': %2.")
                              .arg(QDir::toNativeSeparators(QDir::tempPath()), filewrite::cause(*copia)));
        disponi();
        setClessidra(clessidra);
        return;
    }
    LetturaConCopia lettura(file, *copia);
    submission::VerificaFile verifica(vek->AnnoDichiarazione());
    verifica.setArchivio(db->vekCnn);
    verifica.setTotale(
        [this](qint64 totale) { m_pb->setRange(0, int(std::clamp<qint64>(totale, 1, INT_MAX))); });
    CadenzaVista cadenza;
    verifica.setAvanzamento([this, &cadenza](qint64 righe, qint32 dichiarazioni) {
        if (!cadenza.tocca())
            return;
        m_pb->setValue(int(qMin<qint64>(righe, m_pb->maximum())));
        m_pb->repaint();
        m_slt[Contenute]->setValue(Value(dichiarazioni));
        m_slt[Contenute]->repaint();
    });
    const submission::VerificaFile::Esito esito = verifica.verifica(lettura);
    m_slt[Contenute]->setValue(Value(esito.dichiarazioni));
    m_totale = esito.totale;
    if (esito.accettato) {
        colore(m_labVer, QColor(0, 0, 64));
        m_labVer->setText(QString::fromUtf8("Il file selezionato è un'esportazione VEK."));
        m_labCheck->setVisible(esito.controlloDiverso);
        if (lettura.completa()) {
            m_verificato = std::move(copia);
            m_slb[AvviaImportazione]->setEnabled(true);
        } else {
            colore(m_labVer, Qt::red);
            m_labCheck->hide();
            m_labVer->setText(lettura.copiaNonScritta()
                                  ? lettura.erroreCopia()
                                  : QStringLiteral("Errore di lettura del file: ") + lettura.errorString());
        }
    } else if (lettura.copiaNonScritta()) {
        m_labVer->setText(lettura.erroreCopia());
    } else if (!esito.errore.isEmpty()) {
        m_labVer->setText(esito.errore);
    } else {
        // a field that does not hold what it should is named with its record and what it holds
        m_labVer->setText(
            QString::fromUtf8("Il file selezionato NON è un'esportazione VEK (riga n. %1 codice %2)")
                .arg(esito.riga)
                .arg(esito.codice) +
            (esito.dettaglio.isEmpty() ? QString() : QStringLiteral(": ") + esito.dettaglio));
    }
    m_pb->setValue(0);
    disponi();
    setClessidra(clessidra);
}

void Importa::collegaAnagrafica(submission::ImportaFile &lettore)
{
    // the registry is looked up and written through statements prepared once for the run
    auto blocco = std::make_shared<modalClass::DitteInBlocco>();
    lettore.setSalvaDitta([blocco](const submission::Controparte &c, qint32 livello) {
        modal->CodiceFiscale = c.codFisc;
        modal->ragioneSociale = c.ragSoc;
        modal->istatProvincia = c.prvIstat;
        modal->istatComune = c.comIstat;
        modal->via = c.via;
        modal->civico = c.civico;
        modal->cap = c.cap;
        modal->salvaDitta(livello, *blocco);
    });
    lettore.setComune([](qint32 prv, qint32 com) -> std::optional<QString> {
        const std::optional<QStringList> c = db->comuneDaIstat(Value(prv), Value(com));
        if (!c)
            return std::nullopt;
        return c->at(0) + QStringLiteral(" (") + c->at(3) + QLatin1Char(')');
    });
}

void Importa::importaFile()
{
    if (m_running || !m_verificato)
        return;
    m_cancel = false;
    m_running = true;
    m_slb[Chiudi]->setCaption(QStringLiteral("Annulla"));
    m_slb[AvviaImportazione]->setEnabled(false);
    m_slb[Sfoglia]->setEnabled(false);
    m_slt[Importate]->setValue(Value(0));
    m_slt[Scartate]->setValue(Value(0));
    m_pb->setRange(0, int(std::clamp<qint64>(m_totale, 1, INT_MAX)));
    m_pb->setValue(0);
    m_slb[Chiudi]->setFocus();

    // a new import needs a new verification
    const std::unique_ptr<QTemporaryFile> copia = std::move(m_verificato);
    copia->seek(0);
    submission::ImportaFile lettore(db->vekCnn, vek->AnnoDichiarazione());
    qint64 lette = 0;
    auto mostra = [&]() {
        m_pb->setValue(int(qMin<qint64>(lette, m_pb->maximum())));
        m_slt[Importate]->setValue(Value(lettore.importate()));
        m_slt[Scartate]->setValue(Value(lettore.scartate()));
    };
    collegaAnagrafica(lettore);
    // the stop is looked at after every line; the event loop (the repaint, "Annulla") runs every few
    // milliseconds from the first line on, the counters redrawn there at the display's pace: the clock
    // is read once a line (a reading may cost as much as a line's own work where it is a system call)
    CadenzaVista cadenza;
    CadenzaVista eventi(CadenzaVista::kEventi, true);
    lettore.setAvanzamento([&](qint64 righe) {
        lette = righe;
        if (eventi.tocca()) {
            if (cadenza.tocca())
                mostra();
            QCoreApplication::processEvents();
        }
        return !m_cancel;
    });
    const bool ok = lettore.importa(*copia);
    mostra();
    m_running = false;
    m_slb[Chiudi]->setCaption(QStringLiteral("Chiudi"));
    m_slb[Sfoglia]->setEnabled(true);
    m_labFine->setText(ok ? QStringLiteral("Operazione terminata")
                          : fineInterrotta(m_cancel, lettore.importate()));
    m_labFine->show();
    mostraNote(&lettore);
    if (!ok && !lettore.errore().isEmpty())
        msgInfo(lettore.errore());
}

void Importa::mostraNote(const submission::ImportaFile *lettore)
{
    m_note->clear();
    QSet<QString> dichiarazioni;
    if (lettore) {
        for (const submission::ImportaFile::Nota &n : lettore->note()) {
            const QString dichiarazione = n.codFisc + u' ' + n.ragSoc;
            dichiarazioni.insert(dichiarazione);
            auto *riga = new QTreeWidgetItem(m_note, {conteggio(n.riga), dichiarazione, n.testo});
            riga->setTextAlignment(0, Qt::AlignRight | Qt::AlignTop);
            riga->setToolTip(1, dichiarazione);
            riga->setToolTip(2, n.testo);
            // the row as tall as the longer of its wrapped texts
            int alto = 0;
            for (int c = 1; c <= 2; ++c)
                alto = qMax(alto, m_note->fontMetrics()
                                      .boundingRect(QRect(0, 0, m_note->columnWidth(c) - 8, 1000),
                                                    Qt::TextWordWrap, riga->text(c))
                                      .height());
            riga->setSizeHint(2, QSize(m_note->columnWidth(2) - 8, alto + 4));
        }
    }
    const bool note = m_note->topLevelItemCount() > 0;
    m_labNote->setText(
        dichiarazioni.size() == 1
            ? QString::fromUtf8("Una dichiarazione importata con valori letti diversamente dal file (vedi "
                                "elenco):")
            : QString::fromUtf8("%1 dichiarazioni importate con valori letti diversamente dal file (vedi "
                                "elenco):")
                  .arg(conteggio(dichiarazioni.size())));
    m_labNote->setVisible(note);
    m_note->setVisible(note);
    disponi();
}

void Importa::disponi()
{
    // the result line as tall as its text wrapped in its width (a refusal names the record, the
    // field and what it allows), its frame and what stands below it moved down as much
    const QRect testo = m_labVer->fontMetrics().boundingRect(QRect(0, 0, m_labVer->width(), 2000),
                                                             Qt::TextWordWrap, m_labVer->text());
    const int oltre = qMax(0, testo.height() + 4 - kAltezzaRisultato);
    m_labVer->resize(m_labVer->width(), kAltezzaRisultato + oltre);
    m_frame1[3]->resize(m_frame1[3]->width(), kAltezzaVerifica + oltre);
    m_frame1[1]->move(m_frame1[1]->x(), kCimaElaborazione + oltre);
    m_labNote->move(m_labNote->x(), kCimaNote + oltre);
    m_note->move(m_note->x(), kCimaNote + 22 + oltre);
    const int altezza = kAltezzaImporta + oltre + (m_note->isHidden() ? 0 : kAltezzaNote);
    if (height() != altezza)
        setFixedSize(kLarghezzaImporta, altezza);
    for (slxButton *b : {m_slb[AvviaImportazione], m_slb[Chiudi]})
        b->move(b->x(), altezza - 46);
}
