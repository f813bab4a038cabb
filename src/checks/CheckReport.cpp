/*
 * Collects the findings of a check run and writes them to a text file. The first finding of a
 * declaration brings out its heading, and the first of the run also opens the file and writes the
 * banner. Lines gather in a buffer that goes to the file in blocks; chiudi writes the rest and
 * puts the file in place. The first write failure is kept in m_error and makes chiudi discard the
 * new file, while severities and the findings kept in memory do not depend on the file.
 */
#include "CheckReport.h"

#include "Cp1252.h"
#include "FileWrite.h"
#include "Quantita.h"

namespace {

// Eleven blanks, as wide as the nine dashes and "> " before a finding's title, so the lines under
// it start in the title's column.
const QString kMargine = QString(11, u' ');
constexpr qsizetype kFlushAt = 64 * 1024;

} // namespace

CheckReport::CheckReport(QString path) : m_path(std::move(path)) {}

CheckReport::~CheckReport()
{
    // A report that goes out of scope unclosed is still finished here; after an explicit chiudi
    // this finds no file and does nothing.
    chiudi();
}

void CheckReport::iniziaDichiarazione(const DatiDichiarazione &dati)
{
    m_dati = dati;
    m_gravita = 0;
    // Only notes that a heading is owed: a declaration without findings leaves no trace in the
    // file.
    m_headingDue = true;
}

void CheckReport::riga(const QString &text)
{
    // When the file could not be opened the lines are dropped here, so the writers need no check
    // of their own.
    if (!m_file)
        return;
    // a character the code page cannot hold (in a name read from another program's database) is
    // named by its code, never turned into "?"
    m_buffer += cp1252::encodeNamed(text);
    m_buffer += "\r\n";
    if (m_buffer.size() >= kFlushAt) {
        // The first cause stays in m_error. The buffer is emptied even after a failure, so it does
        // not keep growing for the rest of the run.
        if (m_file->write(m_buffer) != m_buffer.size() && m_error.isEmpty())
            m_error = filewrite::errorText(m_path, *m_file);
        m_buffer.clear();
    }
}

void CheckReport::scriviIntestazione()
{
    if (!m_headingDue)
        return;
    // m_openFailed keeps a run from trying the same path again at the next declaration's heading.
    if (!m_file && !m_openFailed) {
        // QSaveFile writes to a temporary file and replaces the target only at commit, so an
        // earlier report survives until then.
        auto file = std::make_unique<QSaveFile>(m_path);
        if (file->open(QIODevice::WriteOnly)) {
            // Handed over before the banner, because riga drops what it gets while m_file is null.
            m_file = std::move(file);
            riga(QStringLiteral("******************* ATTENZIONE *******************"));
            riga(QStringLiteral("Si ricorda che il programma non segnala errori se"));
            riga(QStringLiteral("il controllo evidenzia differenze inferiori al 5%."));
            riga(QString(50, u'*'));
            riga(QString());
        } else {
            m_openFailed = true;
            m_error = filewrite::errorText(m_path, *file);
        }
    }
    m_headingDue = false;
    riga(QString());
    riga(QStringLiteral("------------ CONTROLLO DI CONGRUENZA ------------"));
    riga(QStringLiteral("Nome o Ragione sociale: ") + m_dati.ragSoc);
    riga(QStringLiteral("Codice fiscale: ") + m_dati.codFisc);
    riga(QStringLiteral("Unità locale sita in:"));
    riga(QStringLiteral("Comune: ") + m_dati.comDesc);
    riga(QStringLiteral("Provincia: ") + m_dati.prvDesc);
    riga(QStringLiteral("Via: ") + m_dati.via + QStringLiteral(" Civico: ") + m_dati.civico);
    riga(QStringLiteral("REA: ") + m_dati.rea);
    riga(QStringLiteral("------------ ELENCO ERRORI RILEVATI ------------"));
    riga(QString());
}

void CheckReport::finding(bool errore, const QString &titolo)
{
    // Set before the file is tried, so scritto() answers true even if the report cannot be opened.
    m_written = true;
    scriviIntestazione();
    riga(errore ? QStringLiteral("**ERRORE** Se non corretto, impedisce l'esportazione della dichiarazione!")
                : QStringLiteral(
                      "ATTENZIONE Il dato va verificato al fine di essere sicuri della sua correttezza!"));
    riga(QString(9, u'-') + QStringLiteral("> ") + titolo);
    if (m_keepFindings)
        m_findings.append(Finding{m_dati.saID, errore, titolo, {}});
}

void CheckReport::scriviErrore(const QString &titolo)
{
    m_gravita = 2;
    finding(true, titolo);
}

void CheckReport::scriviAttenzione(const QString &titolo)
{
    // Raises 0 to 1 but leaves a 2 alone: a warning after an error does not lower the
    // declaration's severity.
    if (m_gravita == 0)
        m_gravita = 1;
    finding(false, titolo);
}

void CheckReport::scriviRiga(const QString &testo)
{
    const QString line = kMargine + testo;
    riga(line);
    // The kept copy goes without the margin to the last finding recorded, so a title has to be
    // written before its lines.
    if (m_keepFindings && !m_findings.isEmpty())
        m_findings.last().righe.append(testo);
}

void CheckReport::righeFinding(std::initializer_list<QString> righe)
{
    for (const QString &testo : righe)
        scriviRiga(testo);
    // This closing line passes through scriviRiga, so it is also kept as an empty last entry of
    // the finding's righe; the one after a comparison goes through riga and is not.
    scriviRiga(QString());
}

void CheckReport::scriviErrore(const QString &titolo, std::initializer_list<QString> righe)
{
    scriviErrore(titolo);
    righeFinding(righe);
}

void CheckReport::scriviAttenzione(const QString &titolo, std::initializer_list<QString> righe)
{
    scriviAttenzione(titolo);
    righeFinding(righe);
}

// Labels and values pair up by position, so both lists need the same length. The unit is chosen on
// the formatted texts and is one for the whole line: 12.000 and 3.000 give "12 t - 3 t", while
// 12.000 and 3.500 both stay in Kg.
void CheckReport::scriviConfronto(const QStringList &labels, const QVector<Currency> &values)
{
    QStringList texts;
    bool tutteIntere = true;
    for (Currency v : values) {
        const QString t = formattaKg(v);
        // A comma means a decimal part, which rules out tonnes for the whole line.
        if (t.contains(u','))
            tutteIntere = false;
        texts << t;
    }
    bool tonnellate = tutteIntere;
    if (tonnellate)
        for (const QString &t : std::as_const(texts))
            if (!t.endsWith(QLatin1String("000")) && t != QLatin1String("0"))
                tonnellate = false;
    if (tonnellate)
        for (QString &t : texts)
            if (t != QLatin1String("0"))
                t.chop(4);
    const QString unit = tonnellate ? QStringLiteral(" t") : QStringLiteral(" Kg");
    QString line;
    for (int i = 0; i < texts.size(); ++i) {
        if (i > 0)
            line += QStringLiteral(" - ");
        line += labels[i] + QStringLiteral(": ") + texts[i] + unit;
    }
    scriviRiga(line);
    riga(QString());
}

void CheckReport::scriviConfronto(const QString &label1, Currency v1, const QString &label2, Currency v2)
{
    scriviConfronto(QStringList{label1, label2}, QVector<Currency>{v1, v2});
}

void CheckReport::scriviConfronto(const QString &label1, Currency v1, const QString &label2, Currency v2,
                                  const QString &label3, Currency v3)
{
    scriviConfronto(QStringList{label1, label2, label3}, QVector<Currency>{v1, v2, v3});
}

// Like the other avviso methods below, it tests nothing itself: the caller has already found the
// condition, and the call raises the severity to at least 1.
void CheckReport::avvisoSoloAltro(const QString &titolo)
{
    scriviAttenzione(titolo, {QStringLiteral("Nella scheda MAT è stata indicata solo la voce Altro:"),
                              QStringLiteral("verificare la presenza di un materiale più appropriato.")});
}

void CheckReport::avvisoR13(const QString &titolo)
{
    scriviAttenzione(
        titolo, {QStringLiteral("La quantità in R13 è uguale alla somma delle quantità da R1 a R12:"),
                 QStringLiteral(
                     "si ricorda che nel rigo R13 va indicata esclusivamente la quantità messa in riserva"),
                 QStringLiteral(
                     "per essere avviata successivamente a recupero fuori dall'unità locale dichiarante.")});
}

void CheckReport::avvisoD15(const QString &titolo)
{
    scriviAttenzione(
        titolo,
        {QStringLiteral("La quantità in D15 è uguale alla somma delle quantità da D1 a D14:"),
         QStringLiteral("si ricorda che nel rigo D15 va indicata esclusivamente la quantità messa in "
                        "deposito preliminare"),
         QStringLiteral(
             "per essere avviata successivamente a smaltimento fuori dall'unità locale dichiarante.")});
}

void CheckReport::avvisoGiacenzeMG(const QString &titolo)
{
    scriviAttenzione(
        titolo,
        {QStringLiteral("Nella scheda MG è stata indicata una quantità in giacenza da avviare a recupero"),
         QStringLiteral("uguale alla quantità in giacenza da avviare allo smaltimento."),
         QStringLiteral("Verificare la correttezza del dato.")});
}

bool CheckReport::chiudi()
{
    // With no file open the answer still tells whether the run had a failure: true when nothing
    // was ever written, false when opening failed.
    if (!m_file)
        return m_error.isEmpty();
    if (!m_buffer.isEmpty()) {
        if (m_file->write(m_buffer) != m_buffer.size() && m_error.isEmpty())
            m_error = filewrite::errorText(m_path, *m_file);
        m_buffer.clear();
    }
    if (m_error.isEmpty()) {
        filewrite::commit(*m_file, &m_error);
    } else {
        // After cancelWriting, commit discards the temporary file, so a report cut short by a
        // write failure does not replace the earlier one.
        m_file->cancelWriting();
        m_file->commit();
    }
    // Makes aperto() false and lets chiudi be called again with the same answer.
    m_file.reset();
    return m_error.isEmpty();
}
