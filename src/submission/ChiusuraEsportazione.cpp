#include "ChiusuraEsportazione.h"

#include "AppError.h"
#include "BloccoFile.h"
#include "Connection.h"
#include "FileWrite.h"
#include "Recordset.h"
#include "expClass.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QVector>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace submission {

namespace {

std::function<void(FaseChiusura)> &osservatore()
{
    static std::function<void(FaseChiusura)> o;
    return o;
}

void raggiunta(FaseChiusura fase)
{
    if (osservatore())
        osservatore()(fase);
}

const QString kPrecedente = QStringLiteral(".precedente");
const QString kInCorso = QStringLiteral(".esportazione-");

// The working root of the files an export makes beside its path (the new file aside, the earlier one
// kept): in the path's folder, named after the notice of the export (`segno`, the characters after
// ".esportazione-"), so that a stopped export's notice leads to them and they never take a name of
// the user's.
QString radiceDi(const QString &percorso, const QString &segno)
{
    return filewrite::NewFile::radiceIn(QFileInfo(percorso).absolutePath(), segno);
}

bool esiste(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool stessoFile(const QString &a, const QString &b)
{
    struct stat sa = {};
    struct stat sb = {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The moment the header of a submission file says ("XX;6.00/14;01;yyyyMMdd;HHmmss;"), as text; empty
// when the file holds no such header.
QString momentoDi(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QList<QByteArray> campi = f.read(64).split(';');
    if (campi.size() < 6 || campi.at(0) != "XX" || campi.at(3).size() != 8 || campi.at(4).size() != 6)
        return QString();
    const QString testo = QString::fromLatin1(campi.at(3) + campi.at(4));
    return QDateTime::fromString(testo, QStringLiteral("yyyyMMddHHmmss")).isValid() ? testo : QString();
}

// True when the history of exports holds the export whose file is at `path` (the moment of its header).
bool registrata(Connection &cnn, const QString &path)
{
    const QString momento = momentoDi(path);
    if (momento.isEmpty())
        return false;
    Recordset rs;
    rs.open(QStringLiteral("SELECT expData FROM expTab"), cnn);
    for (; !rs.eof(); rs.moveNext()) {
        const Value v = rs.field(0);
        if (!v.isNull() && !v.isEmpty() && v.toDate().toString(QStringLiteral("yyyyMMddHHmmss")) == momento)
            return true;
    }
    return false;
}

// The earlier file of the export's path, kept aside under the export's working root followed by
// ".precedente" while the new file takes its place, until the history says so.
class Precedente
{
public:
    Precedente(QString path, const QString &radice) : m_path(std::move(path)), m_copia(radice + kPrecedente)
    {}
    // Keeps the earlier file aside (a second name of the same file, or a copy where the disk has no
    // second names); True when there is none to keep. One kept by an export that stopped is never
    // replaced: it may be the file the history records.
    bool conserva(QString *errore)
    {
        if (esiste(m_copia)) {
            *errore = QStringLiteral("Un'esportazione interrotta ha lasciato il file ") +
                      QDir::toNativeSeparators(m_copia) +
                      QStringLiteral(", che non è stato possibile rimettere al suo posto.");
            return false;
        }
        if (!QFileInfo::exists(m_path))
            return true;
        if (::link(QFile::encodeName(m_path).constData(), QFile::encodeName(m_copia).constData()) != 0) {
            QFile originale(m_path);
            if (!originale.copy(m_copia)) {
                *errore = QStringLiteral("Impossibile conservare il file precedente: ") +
                          filewrite::errorText(QDir::toNativeSeparators(m_copia), originale);
                QFile::remove(m_copia);
                return false;
            }
        }
        m_conservato = true;
        return true;
    }
    bool conservato() const { return m_conservato; }
    // The earlier file back in place of the new one; without an earlier file the new one goes.
    void ripristina(QString *errore)
    {
        const bool fatto = m_conservato ? ::rename(QFile::encodeName(m_copia).constData(),
                                                   QFile::encodeName(m_path).constData()) == 0
                                        : QFile::remove(m_path);
        if (!fatto && m_conservato)
            *errore +=
                QStringLiteral("\nIl file precedente è conservato in: ") + QDir::toNativeSeparators(m_copia);
        else if (!fatto)
            *errore +=
                QStringLiteral("\nIl file non registrato è rimasto in: ") + QDir::toNativeSeparators(m_path);
        m_conservato = false;
    }
    void scarta()
    {
        if (m_conservato)
            QFile::remove(m_copia);
        m_conservato = false;
    }

private:
    QString m_path;
    QString m_copia;
    bool m_conservato = false;
};

// What a stop left at an export's path, and how it was put right.
enum class Esito { Nulla, Registrata, Precedente, Eliminata };

} // namespace

void setOsservatoreChiusura(std::function<void(FaseChiusura)> o)
{
    osservatore() = std::move(o);
}

// The history row and the stamps are written first, in one transaction that stays open; then the new
// file goes to the disk beside the earlier one, the earlier one is kept aside, the new one takes its
// place, and only then the transaction commits. A commit refused puts the earlier file back. The
// program stopped before the commit leaves the history as it was (the database rolls the transaction
// back when it is next opened), the earlier file kept aside or the new one's aside name; after the
// commit, the export recorded with its file in place. `riparaEsportazione` tells them apart by the
// history.
bool chiudiEsportazione(Connection &cnn, expClass &writer, const RigaStorico &riga, QString *errore)
{
    Precedente precedente(writer.percorso(), writer.radiceDiLavoro());
    try {
        Transaction transazione(cnn);
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM expTab WHERE (expID = 0)"), cnn,
                Recordset::LockType::Optimistic);
        rs.addNew();
        // the moment of the file's header: what tells, after a stop, whether the file is the recorded one
        rs[QStringLiteral("expData")] = Value(writer.momento());
        // the one of the two that the export names; the other keeps the column's default
        const auto data = [](const Value &v) { return !v.isNull() && !v.isEmpty(); };
        if (data(riga.saID))
            rs[QStringLiteral("expSaID")] = riga.saID;
        if (data(riga.prov))
            rs[QStringLiteral("expProv")] = riga.prov;
        rs[QStringLiteral("expDic")] = Value(riga.dichiarazioni);
        rs.update();
        const Value expID = rs.field(QStringLiteral("expID"));
        for (const qint32 saID : riga.esportate)
            cnn.execute(QStringLiteral("UPDATE SezAnag SET ExpID = ? WHERE (saID = ?)"),
                        {expID, Value(saID)});
        if (!writer.completaFile()) {
            *errore = writer.lastError();
            return false;
        }
        raggiunta(FaseChiusura::FileScritto);
        if (!precedente.conserva(errore))
            return false;
        raggiunta(FaseChiusura::PrecedenteConservato);
        // without an earlier file, the new one keeps its aside name until the history says so
        if (!writer.chiudiFile(!precedente.conservato())) {
            *errore = writer.lastError();
            precedente.scarta();
            return false;
        }
        raggiunta(FaseChiusura::FileAlPosto);
        try {
            transazione.commit();
        } catch (const AppError &e) {
            *errore = e.description();
            precedente.ripristina(errore);
            writer.scartaNuovo();
            return false;
        }
    } catch (const AppError &e) {
        *errore = e.description();
        return false;
    }
    raggiunta(FaseChiusura::StoricoRegistrato);
    precedente.scarta();
    writer.scartaNuovo();
    return true;
}

EsportazioneInCorso::EsportazioneInCorso(QString cartella, QString percorso)
    : m_cartella(std::move(cartella)), m_percorso(std::move(percorso))
{}

EsportazioneInCorso::~EsportazioneInCorso()
{
    if (m_fd < 0)
        return;
    // removed while still locked: a copy that opened it in between finds it gone and leaves it; an
    // export that left a file aside (the earlier one it could not put back) stays named, and the next
    // start puts it right
    const QString radice = radiceDiLavoro();
    if (!esiste(radice + kPrecedente) && !esiste(radice + filewrite::NewFile::estensioneNuovo()))
        ::unlink(QFile::encodeName(m_file).constData());
    ::close(m_fd);
}

QString EsportazioneInCorso::radiceDiLavoro() const
{
    const QString nome = QFileInfo(m_file).fileName();
    return m_file.isEmpty() ? QString() : radiceDi(m_percorso, nome.mid(kInCorso.size()));
}

bool EsportazioneInCorso::apri(QString *errore)
{
    QDir().mkpath(m_cartella);
    QByteArray nome = QFile::encodeName(QDir(m_cartella).filePath(kInCorso + QStringLiteral("XXXXXX")));
    const int fd = ::mkostemp(nome.data(), O_CLOEXEC);
    const auto fallito = [&](int codice) {
        *errore = QStringLiteral("Impossibile creare il file %1, che segnala l'esportazione in corso: %2.")
                      .arg(QDir::toNativeSeparators(QFile::decodeName(nome)), filewrite::systemCause(codice));
        return false;
    };
    if (fd < 0)
        return fallito(errno);
    const QByteArray percorso = QFile::encodeName(QFileInfo(m_percorso).absoluteFilePath()) + '\n';
    int codice = filewrite::lockWhole(fd);
    if (codice == 0 && ::write(fd, percorso.constData(), size_t(percorso.size())) != percorso.size())
        codice = errno ? errno : EIO;
    if (codice == 0 && ::fdatasync(fd) != 0)
        codice = errno;
    if (codice != 0) {
        ::unlink(nome.constData());
        ::close(fd);
        return fallito(codice);
    }
    m_file = QFile::decodeName(nome);
    m_fd = fd;
    return true;
}

QString riparaEsportazione(Connection &cnn, const QString &percorso, const QString &radice)
{
    const QString copia = radice + kPrecedente;
    const QString nuovo = radice + filewrite::NewFile::estensioneNuovo();
    // what another window is writing now is not a leftover: it is left as it is; the lock file of a
    // window that stopped while it wrote goes with the rest of what it left
    const bool occupato = BloccoFile::occupato(percorso);
    if (!occupato)
        BloccoFile::rimuoviSeLibero(percorso);
    const bool haCopia = !radice.isEmpty() && esiste(copia);
    const bool haNuovo = !radice.isEmpty() && esiste(nuovo);
    if (!haCopia && !haNuovo)
        return QString();
    const QString dove = QDir::toNativeSeparators(percorso);
    if (occupato)
        return QStringLiteral(
                   "L'esportazione nel file\r%1\rè in corso in un'altra finestra del programma (o di "
                   "un altro utente): il file non è stato toccato.")
            .arg(dove);
    const bool haFile = esiste(percorso);
    bool inStorico = false;
    try {
        inStorico = haFile && registrata(cnn, percorso);
    } catch (const AppError &e) {
        return QStringLiteral("L'esportazione nel file\r%1\rsi è interrotta prima della sua fine, ma non è "
                              "stato possibile leggere l'elenco delle esportazioni effettuate (%2): i file "
                              "sono rimasti come sono.")
            .arg(dove, e.description());
    }
    QString errore;
    const auto rimuovi = [&errore](const QString &path) {
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
            errore += QStringLiteral("\rImpossibile eliminare il file %1: %2.")
                          .arg(QDir::toNativeSeparators(path), filewrite::systemCause(errno));
    };
    Esito esito = Esito::Nulla;
    if (haCopia) {
        if (haFile && stessoFile(percorso, copia)) {
            // stopped right after keeping the earlier file aside: it is still in place
            esito = Esito::Precedente;
            rimuovi(copia);
        } else if (inStorico && momentoDi(percorso) != momentoDi(copia)) {
            // stopped after the history recorded the new file: only the earlier one's copy is left
            esito = Esito::Registrata;
            rimuovi(copia);
        } else if (::rename(QFile::encodeName(copia).constData(), QFile::encodeName(percorso).constData()) ==
                   0) {
            // the new file, which the history does not record, gives way to the recorded one
            esito = Esito::Precedente;
        } else {
            errore += QStringLiteral("\rImpossibile rimettere al suo posto il file %1: %2.")
                          .arg(QDir::toNativeSeparators(copia), filewrite::systemCause(errno));
        }
    } else if (haFile && stessoFile(percorso, nuovo)) {
        // a path that had no file: the new one stays only when the history records it
        esito = inStorico ? Esito::Registrata : Esito::Eliminata;
        if (!inStorico)
            rimuovi(percorso);
    } else {
        // stopped before the new file went in place: the path holds what it held
        esito = haFile ? Esito::Precedente : Esito::Eliminata;
    }
    if (haNuovo)
        rimuovi(nuovo);

    QString testo = QStringLiteral("L'esportazione nel file\r%1\r").arg(dove);
    switch (esito) {
    case Esito::Registrata:
        testo +=
            QStringLiteral("si è interrotta dopo essere stata registrata: il file esportato è al suo posto.");
        break;
    case Esito::Precedente:
        testo += QStringLiteral("si è interrotta prima di essere registrata: il file al suo posto è quello "
                                "dell'esportazione precedente e le dichiarazioni non risultano esportate.");
        break;
    case Esito::Eliminata:
        testo += QStringLiteral("si è interrotta prima di essere registrata: il file non registrato è stato "
                                "eliminato e le dichiarazioni non risultano esportate.");
        break;
    case Esito::Nulla:
        testo += QStringLiteral("si è interrotta prima della sua fine.");
        break;
    }
    return testo + errore;
}

QStringList riparaEsportazioni(Connection &cnn, const QString &cartella, const QStringList &percorsi)
{
    // each export to put right, with the working root of the files it made beside its path
    QVector<QPair<QString, QString>> daRiparare;
    QStringList inCorso; // the paths of exports that other copies are running
    // The exports named in the folder: one whose file nobody holds was stopped, and its path is put
    // right; its file is kept locked meanwhile, so that no other copy starting now does the same.
    struct Segnalata
    {
        QByteArray file;
        int fd;
        QString percorso;
        QString radice;
    };
    std::vector<Segnalata> segnalate;
    const QDir dir(cartella);
    for (const QString &nome :
         dir.entryList({kInCorso + u'*'}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QByteArray file = QFile::encodeName(dir.filePath(nome));
        const int fd = ::open(file.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        const int blocco = filewrite::lockWhole(fd);
        char buffer[4096];
        const ssize_t letti = ::pread(fd, buffer, sizeof buffer, 0);
        const QByteArray riga = letti > 0 ? QByteArray(buffer, int(letti)).split('\n').first() : QByteArray();
        const QString percorso = riga.isEmpty() ? QString() : QDir::cleanPath(QFile::decodeName(riga));
        if (blocco != 0) {
            ::close(fd);
            if (!percorso.isEmpty())
                inCorso << percorso;
            continue;
        }
        const QString radice = percorso.isEmpty() ? QString() : radiceDi(percorso, nome.mid(kInCorso.size()));
        segnalate.push_back({file, fd, percorso, radice});
        if (!percorso.isEmpty())
            daRiparare.append({percorso, radice});
    }
    // a path of the caller's without a notice: what a window that stopped may have left is its lock
    for (const QString &p : percorsi)
        daRiparare.append({QDir::cleanPath(p), QString()});
    // the lock files of the folder of exports that windows which stopped left behind
    BloccoFile::rimuoviLiberi(cartella);
    QStringList testi;
    for (const auto &[percorso, radice] : std::as_const(daRiparare)) {
        // what another copy is writing is never touched under it
        if (inCorso.contains(percorso))
            continue;
        const QString testo = riparaEsportazione(cnn, percorso, radice);
        if (!testo.isEmpty() && !testi.contains(testo))
            testi << testo;
    }
    // A stopped export is no longer named once nothing of it is left beside its path; one that could
    // not be put right stays named, and is tried again at the next start.
    for (const Segnalata &s : segnalate) {
        const bool rimasto =
            !s.percorso.isEmpty() &&
            (esiste(s.radice + kPrecedente) || esiste(s.radice + filewrite::NewFile::estensioneNuovo()));
        if (!rimasto)
            ::unlink(s.file.constData());
        ::close(s.fd);
    }
    return testi;
}

} // namespace submission
