#pragma once

#include "Currency.h"

#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <initializer_list>

#include <memory>

// The heading data of the declaration under examination.
struct DatiDichiarazione
{
    qint32 saID = 0;
    QString codFisc;
    QString ragSoc;
    QString comDesc;
    QString prvDesc;
    QString via;
    QString civico;
    QString rea; // a whole number without blanks, empty when it holds no value
};

// One finding as written to the report: its declaration, kind, title and the lines under it
// (text lines and the comparison line, without the empty line that follows a comparison).
struct Finding
{
    qint32 saID = 0;
    bool errore = false;
    QString titolo;
    QStringList righe;
};

// The report file of a check run and the writers of its findings. The file is opened at the run's
// first finding (replacing an earlier one, which stays in place when a run finds nothing), holds a
// banner and, for each declaration with findings, one heading followed by its findings. Lines are
// Windows-1252 text ended by CR LF (a character outside the code page written as its code, "[U+0141]").
// The writers also keep the severity of the declaration under examination: 0 correct, 1 to be
// checked, 2 wrong.
class CheckReport
{
public:
    explicit CheckReport(QString path);
    ~CheckReport();
    CheckReport(const CheckReport &) = delete;
    CheckReport &operator=(const CheckReport &) = delete;

    const QString &fileErrori() const { return m_path; }

    // The declaration the next findings belong to; its severity starts at 0.
    void iniziaDichiarazione(const DatiDichiarazione &dati);
    int gravita() const { return m_gravita; }
    void setGravita(int g) { m_gravita = g; }

    void scriviErrore(const QString &titolo);
    void scriviAttenzione(const QString &titolo);
    void scriviRiga(const QString &testo);
    // A whole finding of plain text lines, closed by an empty line.
    void scriviErrore(const QString &titolo, std::initializer_list<QString> righe);
    void scriviAttenzione(const QString &titolo, std::initializer_list<QString> righe);
    // One comparison line (the unit " t" when every value is whole tonnes, else " Kg") and an empty line.
    void scriviConfronto(const QString &label1, Currency v1, const QString &label2, Currency v2);
    void scriviConfronto(const QString &label1, Currency v1, const QString &label2, Currency v2,
                         const QString &label3, Currency v3);

    void avvisoSoloAltro(const QString &titolo);
    void avvisoR13(const QString &titolo);
    void avvisoD15(const QString &titolo);
    void avvisoGiacenzeMG(const QString &titolo);

    // Closes the file of the run, writing it in place; answers false when it could not be written.
    bool chiudi();
    bool aperto() const { return m_file != nullptr; }
    // True when the run wrote at least one finding.
    bool scritto() const { return m_written; }
    // Empty while the file could be written; otherwise why it could not.
    const QString &erroreFile() const { return m_error; }

    const QVector<Finding> &findings() const { return m_findings; }
    void setRegistraFindings(bool on) { m_keepFindings = on; }

private:
    void scriviIntestazione();
    void finding(bool errore, const QString &titolo);
    void riga(const QString &text);
    void righeFinding(std::initializer_list<QString> righe);
    void scriviConfronto(const QStringList &labels, const QVector<Currency> &values);

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_buffer;
    QString m_error;
    bool m_written = false;
    bool m_keepFindings = true;
    DatiDichiarazione m_dati;
    bool m_headingDue = false;
    bool m_openFailed = false;
    int m_gravita = 0;
    QVector<Finding> m_findings;
};
