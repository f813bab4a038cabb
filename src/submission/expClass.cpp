/*
 * Writes the submission file for one declaration year: a start call reserves a blank header line,
 * addDichiarazione appends one declaration's records, and endExport fills the header with totals
 * known only then. A file on disk is then made final by chiudiFile. While a declaration is being
 * written its lines gather in m_righe and reach the device together; outside it, writes go
 * straight to the device. Once m_failed is set, no further declaration is taken and endExport
 * drops the file. startProva runs the same record code but can collect the field errors in a list
 * instead of stopping at the first.
 */
#include "expClass.h"

#include "AppError.h"
#include "Connection.h"
#include "Cp1252.h"
#include "FileWrite.h"
#include "ReadTransaction.h"
#include "Recordset.h"
#include "RowReader.h"
#include "SubmissionRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

using submission::FieldError;
using submission::SubmissionRecord;

namespace {

// A device that refused a write: the export stops there.
struct WriteError
{};

// A cause as a line of its own: "Il disco è pieno."
QString maiuscola(const QString &causa)
{
    return causa.left(1).toUpper() + causa.mid(1) + u'.';
}

// The sender's columns, named as the header's fields.
const char *const CampiMittente[10] = {"codFisc", "ragSoc",   "via",     "civico",   "cap",
                                       "comDesc", "prvSigla", "prefTel", "telefono", "email"};

} // namespace

// The index is the slot of "materiale" in the MA record, 0 to 20; the value is the number of the
// msQta/msUmi column that fills it, 0 for none. Here slot 5 takes msQta07, slot 7 takes msQta06,
// and slot 18 has no column.
const expClass::MappaMateriali expClass::MappaRIF = {1,  2,  3,  4,  5,  7,  8,  6, 9,  10, 11,
                                                     12, 13, 14, 16, 17, 18, 19, 0, 15, 20};
// The same column lands in a different slot from map to map: msQta01 fills slot 0 in MappaRIF but
// slot 6 here, so a row must be written with the map of its own section.
const expClass::MappaMateriali expClass::MappaIMB = {0, 0, 0, 0, 0, 2, 1, 3, 0, 4, 5,
                                                     0, 0, 0, 0, 0, 0, 0, 6, 0, 7};
const expClass::MappaMateriali expClass::MappaTRA = {0, 0, 0, 0, 0, 3, 1, 2, 4, 0, 5,
                                                     0, 0, 0, 0, 0, 0, 0, 0, 6, 7};
// Differs from MappaTRA in slot 13, which takes column 7; slot 20 therefore moves from column 7 to
// column 8.
const expClass::MappaMateriali expClass::MappaVFU = {0, 0, 0, 0, 0, 3, 1, 2, 4, 0, 5,
                                                     0, 0, 7, 0, 0, 0, 0, 0, 6, 8};

expClass::expClass(Connection &cnn, qint32 annoDichiarazione, std::function<QDateTime()> clock)
    : m_cnn(cnn), m_anno(annoDichiarazione), m_clock(std::move(clock))
{}

expClass::~expClass()
{
    // An export still holding its file here is cancelled. A plain successful chiudiFile and
    // scartaNuovo have already let go of theirs, so this does not touch them.
    if (m_file)
        m_file->cancel();
}

QDateTime expClass::adesso() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// The moment of the header tells a stopped export's file from the earlier one at the same path, so no two
// exports share one: an export that ends within the second of the last recorded one takes the second
// after it.
QDateTime expClass::dopoUltimaRegistrata(const QDateTime &momento) const
{
    QDateTime ultima;
    try {
        RowReader rs(m_cnn, QStringLiteral("SELECT expData FROM expTab"));
        // Every row is read and compared as a date; null, empty and invalid values are passed
        // over, so the order of the rows does not matter.
        for (; !rs.eof(); rs.moveNext()) {
            const Value &v = rs.field(0);
            if (v.isNull() || v.isEmpty())
                continue;
            const QDateTime d = v.toDate();
            if (d.isValid() && (!ultima.isValid() || d > ultima))
                ultima = d;
        }
    } catch (const AppError &) {
        // a database without the history: nothing to stand apart from
        return momento;
    }
    // With a last export at 10:15:30, a moment of 10:15:30 or earlier becomes 10:15:31, which also
    // covers a clock set back. The moment must already be cut to whole seconds: 10:15:30.4 would
    // count as later and still print as the same second.
    return ultima.isValid() && momento <= ultima ? ultima.addSecs(1) : momento;
}

qint64 expClass::totaleRecord() const
{
    qint64 total = 0;
    // The counters grow in iniziaRecord, so the header, which endExport builds without it, is not
    // part of the total.
    for (qint32 c : m_contatori)
        total += c;
    return total;
}

bool expClass::leggiMittente()
{
    // The joins are inner: a sender whose province or municipality is missing from the lists
    // yields no row, and gets the same message as one without a tax code.
    RowReader rs(
        m_cnn,
        QStringLiteral("SELECT Setup.*, Province.prvSigla, Comuni.comDesc FROM (Setup INNER JOIN Province "
                       "ON Setup.prvIstat = Province.prvIstat) INNER JOIN Comuni ON (Setup.comIstat = "
                       "Comuni.comIstat) AND (Province.prvIstat = Comuni.prvIstat)"));
    if (rs.eof() || submission::testoDi(rs.field("codFisc")).trimmed().isEmpty()) {
        m_lastError = QStringLiteral("Mancano i dati dell'utente che invia il file "
                                     "(codice fiscale, provincia e comune della registrazione dati utente).");
        return false;
    }
    // Kept in the order of CampiMittente: endExport pairs the values with the header's fields by
    // this index.
    for (size_t i = 0; i < m_mittente.size(); ++i)
        m_mittente[i] = rs.field(QString::fromLatin1(CampiMittente[i]));
    return true;
}

bool expClass::mittentePronto()
{
    // A database error becomes a message and a false answer here, so both startExport calls can
    // refuse before anything is written.
    try {
        return leggiMittente();
    } catch (const AppError &e) {
        m_lastError = e.description();
        return false;
    }
}

namespace {

// Why the disk cannot hold a file of this name (a name longer than its folder's file system allows),
// or empty.
QString nomeNonAmmesso(const QString &path)
{
    const QFileInfo info(path);
    // The limit is in bytes, not characters: under a limit of 255, a name of 250 characters with
    // ten two-byte letters takes 260 and is refused.
    const qsizetype byte = QFile::encodeName(info.fileName()).size();
    // pathconf answers -1 when there is no limit or the folder cannot be queried; the name then
    // passes, and any trouble is left for the opening to report.
    const long massimo = ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    if (massimo > 0 && byte > massimo)
        return QStringLiteral("Il nome del file è troppo lungo: ha %1 byte e il disco ne consente al massimo "
                              "%2 (le lettere accentate ne occupano due).")
            .arg(byte)
            .arg(massimo);
    return QString();
}

} // namespace

bool expClass::startExport(const QString &pFileName)
{
    m_path = pFileName;
    // The sender is checked before the file is opened, so missing user data leaves nothing to
    // clean up on disk.
    if (!mittentePronto())
        return false;
    QString causa = nomeNonAmmesso(pFileName);
    if (!causa.isEmpty()) {
        m_lastError = QStringLiteral("Errore apertura file di esportazione: ") +
                      QDir::toNativeSeparators(pFileName) + QStringLiteral("\r\n") + causa;
        return false;
    }
    m_file = std::make_unique<filewrite::NewFile>(pFileName, m_radice);
    if (!m_file->open(&causa)) {
        m_lastError = QStringLiteral("Errore apertura file di esportazione: ") +
                      QDir::toNativeSeparators(pFileName) + QStringLiteral("\r\n") + maiuscola(causa);
        m_file.reset();
        return false;
    }
    return apriSu(&m_file->device());
}

bool expClass::startExport(QIODevice *device)
{
    // The device must be seekable and stand at its start, because endExport writes the header back
    // at position 0. m_file stays null, so completaFile and chiudiFile have nothing to save and
    // answer from m_failed.
    return mittentePronto() && apriSu(device);
}

bool expClass::startProva(QIODevice *device, QVector<FieldError> *errori)
{
    // A list here changes how scriviDichiarazione treats errors: field errors are appended to it
    // and database errors pass to the caller. The list belongs to the caller and must outlive the
    // trial. The sender's data are not read.
    m_errori = errori;
    return apriSu(device);
}

bool expClass::apriSu(QIODevice *device)
{
    m_dev = device;
    try {
        // This has to be the first write, so that the header lies at offset 0, where endExport
        // looks for it.
        riservaRiga("XX");
    } catch (const WriteError &) {
        m_failed = true;
        return false;
    }
    return true;
}

void expClass::erroreScrittura(const QString &descrizione)
{
    m_lastError = QStringLiteral("Errore di scrittura del file di esportazione: ") +
                  QDir::toNativeSeparators(m_path) + QStringLiteral("\r\n") + descrizione;
}

// The cause of the last failure of the device written, in Italian when it is a file.
QString expClass::causa() const
{
    if (m_file)
        return maiuscola(filewrite::cause(m_file->device()));
    return m_dev ? m_dev->errorString() : QString();
}

void expClass::scrivi(const QByteArray &bytes)
{
    if (m_inDichiarazione) {
        m_righe += bytes;
        return;
    }
    // A short write counts as a failure too. The message is set before the throw, which is why the
    // handlers of WriteError add none.
    if (m_dev->write(bytes) != bytes.size()) {
        erroreScrittura(causa());
        throw WriteError();
    }
}

bool expClass::scriviRighe()
{
    // Direct writing resumes even when no line was gathered; otherwise endExport's header would go
    // into m_righe and never reach the device.
    m_inDichiarazione = false;
    if (m_righe.isEmpty())
        return true;
    const bool ok = m_dev->write(m_righe) == m_righe.size();
    m_righe.resize(0); // the memory serves the next declaration
    if (!ok) {
        // a declaration that failed already keeps its own message
        if (!m_failed)
            erroreScrittura(causa());
        m_failed = true;
    }
    return ok;
}

void expClass::fineFile()
{
    // After a line is rewritten in place the position is in the middle of the file; without this
    // step the next record would overwrite those that follow.
    if (!m_dev->seek(m_dev->size())) {
        erroreScrittura(causa());
        throw WriteError();
    }
}

SubmissionRecord expClass::iniziaRecord(QByteArrayView type)
{
    // m_suffisso carries the key of the current declaration, so scriviDichiarazione must have set
    // it before the first record is begun.
    SubmissionRecord r(type, m_suffisso);
    r.raccogliErrori(m_errori);
    // The record is counted when begun, not when written, so each one begun must be finished once,
    // by fineRecord or scriviSuRiga. A negative counter marks a layout that is not counted.
    if (r.layout().counter >= 0)
        ++m_contatori[size_t(r.layout().counter)];
    return r;
}

void expClass::fineRecord(SubmissionRecord &r)
{
    const QByteArray &line = r.line();
    if (m_inDichiarazione) {
        m_righe.append(line).append("\r\n");
        return;
    }
    scrivi(line + "\r\n");
}

qint64 expClass::riservaRiga(QByteArrayView type)
{
    // The position is always an offset in the file, even for a line still in memory: if the
    // declaration starts at 1000 and m_righe holds 302 bytes, the line is at 1302. The type must
    // have a layout, since its length is read without a check.
    const qint64 pos = m_inDichiarazione ? m_inizioRighe + m_righe.size() : m_dev->pos();
    const int length = submission::recordLayout(type)->length;
    if (m_inDichiarazione) {
        m_righe.append(length, ' ').append("\r\n");
        return pos;
    }
    scrivi(QByteArray(length, ' ') + "\r\n");
    return pos;
}

void expClass::scriviSuRiga(qint64 pos, SubmissionRecord &r)
{
    // The new line must be as long as the reserved one, so `pos` must come from riservaRiga for
    // the same type. The line end written with the blanks stays in place, which is why none is
    // added here.
    const QByteArray &line = r.line();
    if (m_inDichiarazione && pos >= m_inizioRighe) {
        // The line has not left memory yet: taking away the declaration's start turns the file
        // offset into an index in m_righe.
        m_righe.replace(pos - m_inizioRighe, line.size(), line);
        return;
    }
    if (!m_dev->seek(pos)) {
        erroreScrittura(causa());
        throw WriteError();
    }
    scrivi(line);
    fineFile();
}

QByteArray expClass::adessoTimbro() const
{
    if (m_clock)
        return m_clock().toString(QStringLiteral("yyMMddHHmmss")).toLatin1();
    const qint64 secondo = QDateTime::currentSecsSinceEpoch();
    // The text is formatted once per second and reused by the declarations written within it. A
    // clock given to the constructor bypasses this store.
    if (secondo != m_secondo) {
        m_testoSecondo =
            QDateTime::fromSecsSinceEpoch(secondo).toString(QStringLiteral("yyMMddHHmmss")).toLatin1();
        m_secondo = secondo;
    }
    return m_testoSecondo;
}

QByteArray expClass::timbro(qint32 saID) const
{
    // The identifier is followed by twelve digits of date and time, then brought to 15 characters.
    // Identifier 42 gives 14 and gets one leading zero; 12345 gives 17, and the cut drops the two
    // digits of the seconds.
    const QByteArray stamp = QByteArray::number(saID) + adessoTimbro();
    return stamp.size() < 15 ? stamp.rightJustified(15, '0') : stamp.left(15);
}

bool expClass::addDichiarazione(qint32 idDichiarazione)
{
    if (!m_dev || m_failed)
        return false;
    // the declaration's records are gathered, the reserved lines filled in place, and written at once
    m_inizioRighe = m_dev->pos();
    m_righe.resize(0);
    m_inDichiarazione = true;
    m_interrotta = false;
    bool ok = false;
    try {
        ok = scriviDichiarazione(idDichiarazione);
    } catch (...) {
        // a trial lets the database's errors through: what was written before goes out as well
        scriviRighe();
        throw;
    }
    // scriviRighe comes first so that it runs even when the declaration failed: it also empties
    // the buffer and ends the gathering.
    return scriviRighe() && ok;
}

QString expClass::messaggioInterruzione(const FieldError &e, const QString &chi)
{
    // A fault of the program is told apart from a bad value, so that the user does not look for an
    // error in the data. An empty `chi` means the header was being written.
    if (e.guasto != submission::Guasto::Nessuno)
        return QStringLiteral("Esportazione interrotta da un errore del programma, non dei dati: scrivendo "
                              "%1, %2.")
            .arg(chi.isEmpty() ? QStringLiteral("l'intestazione del file")
                               : QStringLiteral("la dichiarazione di ") + chi,
                 submission::descrizioneGuasto(e));
    if (chi.isEmpty())
        return QStringLiteral("Esportazione interrotta: il valore \"%1\" non può essere scritto nel campo %2 "
                              "dell'intestazione del file.")
            .arg(e.value, QString::fromLatin1(e.field));
    return QStringLiteral("Esportazione interrotta: la dichiarazione di %1 ha nel record %2 il valore \"%3\" "
                          "che non può essere scritto nel campo %4.")
        .arg(chi, e.type.isEmpty() ? QStringLiteral("dei moduli") : QString::fromLatin1(e.type), e.value,
             QString::fromLatin1(e.field));
}

bool expClass::scriviDichiarazione(qint32 idDichiarazione)
{
    // The number serves as the name until the row is read; an error before then can still say
    // which declaration it concerns.
    QString chi = QString::number(idDichiarazione);
    try {
        // the declaration's rows are read as one state, the file locked once
        const ReadTransaction lettura(m_cnn);
        RowReader sa(m_cnn, QStringLiteral("SELECT * FROM SezAnag WHERE (saID = ?)"),
                     {Value(idDichiarazione)});
        // Cleared for each declaration because addRecordAB writes these counts; leftovers would
        // show up in the next declaration's AB record.
        m_schede.fill(0);
        // A declaration that does not exist writes nothing and is not a failure.
        if (sa.eof())
            return true;
        chi = submission::testoDi(sa.field("ragSoc")).trimmed() + QStringLiteral(" (codice fiscale ") +
              submission::testoDi(sa.field("codFisc")).trimmed() + QLatin1Char(')');
        // the tax code heads every record: one that the file cannot carry stops the declaration
        const QString codFisc = submission::testoDi(sa.field("codFisc"));
        if (!cp1252::canEncode(codFisc) ||
            std::any_of(codFisc.begin(), codFisc.end(), [](QChar c) { return cp1252::isControl(c); }))
            throw FieldError{"AA", "codFisc", codFisc, {}, true};
        // Built once per declaration, so all its records carry the same key: calling timbro for
        // each record could cross into the next second and split them. The year is forced to four
        // digits.
        m_suffisso = ';' + QByteArray::number(m_anno).rightJustified(4, '0').right(4) + ';' +
                     submission::formattaTesto(sa.field("codFisc"), 16) + ';' + timbro(idDichiarazione) + ';';
        addRecordAA(sa);
        // AB follows AA in the file, but its counts are written after the modules have been gone
        // through; its place is held here and filled by addRecordAB at the end.
        const qint64 posAB = riservaRiga("AB");
        addSchedeRif(idDichiarazione);
        scriviMateriali(sa, "RIF", "00", MappaRIF);
        addSchedeInt(idDichiarazione);
        addSezioneImb(idDichiarazione);
        addSezioneRaee(idDichiarazione);
        addSchedeVfu(idDichiarazione);
        addRecordAB(posAB, sa);
        return true;
    } catch (const FieldError &e) {
        // In a trial the rest of this declaration is given up, but the answer is true and m_failed
        // stays unset, so the next declaration can still be tried. m_interrotta records that this
        // one is incomplete.
        if (m_errori) {
            m_errori->append(e); // a value that stops the writing of the declaration
            m_interrotta = true;
            return true;
        }
        m_lastError = messaggioInterruzione(e, chi);
    } catch (const AppError &e) {
        if (m_errori)
            throw;
        m_lastError = QStringLiteral("Esportazione interrotta alla dichiarazione n. %1: %2")
                          .arg(idDichiarazione)
                          .arg(e.description());
    } catch (const WriteError &) {
        // the message is already set
    }
    // Only a failed export gets here. From now on addDichiarazione refuses and endExport cancels
    // the file.
    m_failed = true;
    return false;
}

void expClass::addRecordAA(RowReader &sa)
{
    auto f = [&sa](const auto &name) -> const Value & { return sa.field(name); };
    SubmissionRecord r = iniziaRecord("AA");
    r.testo("attIstat", f("attIstat")).numero("REA", f("REA")).numero("Addetti", f("Addetti"));
    r.testo("ragSoc", f("ragSoc"));
    // the local unit, then the registered office
    r.numero("prvIstat", f("prvIstat")).numero("comIstat", f("comIstat")).testo("via", f("via"));
    r.testo("civico", f("civico")).testo("cap", f("cap")).testo("prefTel", f("prefTel"));
    r.testo("telefono", f("telefono"));
    r.numero("slPrvIstat", f("slPrvIstat")).numero("slComIstat", f("slComIstat")).testo("slVia", f("slVia"));
    r.testo("slCivico", f("slCivico")).testo("slCap", f("slCap")).testo("slPrefTel", f("slPrefTel"));
    r.testo("slTelefono", f("slTelefono"));
    // who signs the declaration
    r.testo("saCognome", f("saCognome")).testo("saNome", f("saNome")).data("saDataComp", f("saDataComp"));
    r.numero("Mesi", f("Mesi")).flag("saAnnulla", f("saAnnulla")).data("saDataPrec", f("saDataPrec"));
    fineRecord(r);
}

void expClass::addRecordAB(qint64 pos, RowReader &sa)
{
    auto f = [&sa](const auto &name) -> const Value & { return sa.field(name); };
    SubmissionRecord r = iniziaRecord("AB");
    // The order is that of the counts in m_schede, matched by index: changing one without the
    // other would put a count under the wrong module.
    static const char *const schede[8] = {"schedeRIF", "schedeINT", "schedeAUT", "schedeROT",
                                          "schedeFRA", "schedeTRA", "schedeCR",  "schedeIMB"};
    for (size_t s = 0; s < m_schede.size(); ++s)
        r.numero(submission::NomeCampo::daTesto(schede[s]), Value(m_schede[s]));
    for (const char *data : {"vfuAut208", "vfuAut216", "raeeAut208", "raeeAut216", "emasData", "iso14000"})
        r.data(submission::NomeCampo::daTesto(data), f(data));
    // the registration number is kept in a whole-number column whose default 0 means "none"
    const Value emas = f("emasNumb");
    r.testo("emasNumb", emas.isNumber() && emas.toLong() == 0 ? Value::null() : emas);
    r.flag("Incenerimento", f("Incenerimento")).numero("incQta", f("incQta"));
    r.numero("incRifP", f("incRifP")).numero("incRifNP", f("incRifNP"));
    r.flag("Coincenerimento", f("Coincenerimento")).numero("conQta", f("conQta"));
    r.numero("conRifP", f("conRifP")).numero("conRifNP", f("conRifNP"));
    static const char *const classi[5] = {"crClass1", "crClass2", "crClass3", "crClass4", "crClass5"};
    static const char *const quantita[5] = {"crQta1", "crQta2", "crQta3", "crQta4", "crQta5"};
    for (int i = 0; i < 5; ++i)
        r.numero(submission::NomeCampo::daTesto(classi[i]), f(classi[i]))
            .numero(submission::NomeCampo::daTesto(quantita[i]), f(quantita[i]));
    // Goes over the line reserved after AA instead of through fineRecord, which would append a
    // second AB at the end.
    scriviSuRiga(pos, r);
}

// Entry 0 is a placeholder, so the numbers in the maps index this table and the next one directly;
// 0 is tested before either is used.
const char *const expClass::ColonneQtaMateriali[21] = {
    "",        "msQta01", "msQta02", "msQta03", "msQta04", "msQta05", "msQta06",
    "msQta07", "msQta08", "msQta09", "msQta10", "msQta11", "msQta12", "msQta13",
    "msQta14", "msQta15", "msQta16", "msQta17", "msQta18", "msQta19", "msQta20"};
const char *const expClass::ColonneUmiMateriali[21] = {
    "",        "msUmi01", "msUmi02", "msUmi03", "msUmi04", "msUmi05", "msUmi06",
    "msUmi07", "msUmi08", "msUmi09", "msUmi10", "msUmi11", "msUmi12", "msUmi13",
    "msUmi14", "msUmi15", "msUmi16", "msUmi17", "msUmi18", "msUmi19", "msUmi20"};

void expClass::scriviMateriali(RowReader &row, const char *sezione, const QByteArray &numero,
                               const MappaMateriali &mappa)
{
    // A first pass looks for one mapped quantity that is not null, empty or zero; without one, no
    // MA record is begun and none is counted.
    bool any = false;
    for (int slot = 0; slot < 21 && !any; ++slot) {
        const int col = mappa[size_t(slot)];
        if (col == 0)
            continue;
        const Value q = row.field(ColonneQtaMateriali[col]);
        if (q.isNull() || q.isEmpty())
            continue;
        try {
            any = q.toCurrency().raw() != 0;
        } catch (const AppError &) {
            any = true; // not a number: its field in the record says so
        }
    }
    if (!any)
        return;
    SubmissionRecord r = iniziaRecord("MA");
    r.testo("sezione", Value(QString::fromLatin1(sezione)));
    r.testo("numero", Value(QString::fromLatin1(numero)));
    // Once the record exists all 21 slots are written, those without a column as a zero quantity
    // with no unit.
    for (int slot = 0; slot < 21; ++slot) {
        const int col = mappa[size_t(slot)];
        if (col == 0)
            r.quantita({"materiale", slot}, Value(Currency()), Value());
        else
            r.quantita({"materiale", slot}, row.field(ColonneQtaMateriali[col]),
                       row.field(ColonneUmiMateriali[col]));
    }
    fineRecord(r);
}

bool expClass::endExport(bool flagAbort)
{
    // A requested abort answers true, since it did what was asked; an export that had failed or
    // never started answers false. In either case the file is cancelled.
    if (flagAbort || m_failed || !m_dev) {
        if (m_file) {
            m_file->cancel();
            m_file.reset();
        }
        m_dev = nullptr;
        return flagAbort;
    }
    try {
        // the header says the moment to the second, and so does the history of exports
        const QDateTime adesso = this->adesso();
        // Cut to whole seconds before the comparison with the history, which works on whole
        // seconds.
        const QDateTime now = dopoUltimaRegistrata(QDateTime(
            adesso.date(), QTime(adesso.time().hour(), adesso.time().minute(), adesso.time().second())));
        m_momento = now;
        const qint64 total = totaleRecord();
        // Built directly, not with iniziaRecord: the header has no declaration key, is not
        // counted, and its field errors are thrown even when a list was given.
        SubmissionRecord r("XX", QByteArray());
        // Date and time go in as plain numbers: 2 May 2024 gives 20240502, and 14:05:09 gives
        // 140509.
        r.numero("data",
                 Value(qint64(now.date().year()) * 10000 + now.date().month() * 100 + now.date().day()));
        r.numero("ora", Value(now.time().hour() * 10000 + now.time().minute() * 100 + now.time().second()));
        r.numero("totaleRecord", Value(total));
        for (int k = 0; k < submission::CounterCount; ++k)
            r.numero(submission::NomeCampo::daTesto(submission::CounterTypes[k]),
                     Value(m_contatori[size_t(k)]));
        for (size_t i = 0; i < m_mittente.size(); ++i)
            r.testo(submission::NomeCampo::daTesto(CampiMittente[i]), m_mittente[i]);
        // the control code covers the lead (constants, date and time) and the record count
        const int code = submission::codiceControllo(r.primaDi("totaleRecord"), total);
        // Four fixed zeros and the code padded to four digits: 37 becomes "00000037".
        r.testo("controllo",
                Value(QStringLiteral("0000") + QStringLiteral("%1").arg(code, 4, 10, QLatin1Char('0'))));
        scriviSuRiga(0, r);
        return true;
    } catch (const FieldError &e) {
        m_lastError = messaggioInterruzione(e, QString());
    } catch (const WriteError &) {
    }
    m_failed = true;
    return false;
}

bool expClass::completaFile()
{
    // No record can be added from here on: addDichiarazione refuses without a device. m_file is
    // kept, because chiudiFile still has to commit it.
    m_dev = nullptr;
    if (!m_file)
        return !m_failed;
    if (m_failed) {
        m_file->cancel();
        m_file.reset();
        return false;
    }
    QString errore;
    if (!m_file->flush(&errore)) {
        m_lastError = errore;
        m_file.reset();
        m_failed = true;
        return false;
    }
    return true;
}

bool expClass::chiudiFile(bool nuovoAParte)
{
    if (!completaFile())
        return false;
    if (!m_file)
        return true;
    QString errore;
    // With `nuovoAParte` the file object outlives a successful commit, so that radiceDiLavoro and
    // scartaNuovo can still use it; otherwise it is released at once.
    const bool ok = m_file->commit(&errore, nuovoAParte);
    if (!ok) {
        m_lastError = errore;
        m_file.reset();
    } else if (!nuovoAParte) {
        m_file.reset();
    }
    m_failed = !ok;
    return ok;
}

QString expClass::radiceDiLavoro() const
{
    // While a file is held its own folder is the answer; afterwards it is the one set on this
    // object.
    return m_file ? m_file->radice() : m_radice;
}

void expClass::scartaNuovo()
{
    // Has an effect only while m_file is held, as after chiudiFile(true); after a plain commit or
    // a cancelled export it does nothing.
    if (m_file) {
        m_file->dropAside();
        m_file.reset();
    }
}
