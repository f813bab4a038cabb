#pragma once

#include "SubmissionLayout.h"
#include "Value.h"

#include <QByteArray>
#include <QVector>

#include <bitset>
#include <memory>

namespace submission {

// A record written against its layout: a fault of the program that writes it, never of the data.
enum class Guasto : quint8 {
    Nessuno,      // not a fault of the program: a value that its field cannot hold
    NonCompilato, // a field the writer never set
    Inesistente,  // a name the record does not have
    TipoDiverso,  // a field set as a field of another kind
    DueVolte,     // a field set twice
    SenzaUnita,   // a quantity set without the unit cell that follows it
    UnitaInPiu,   // a unit given for a quantity that has no unit cell
    TroppiCampi,  // a layout with more fields than a record can hold
    TipoRecord,   // a record type the layout does not have
    Chiave        // a key prefix that is not the record's
};

// A value that its field cannot hold (a negative number, a quantity of ten million or more, an
// integer with more digits than the width, a text with characters outside the code page), or a
// record written against its layout (`guasto`).
struct FieldError
{
    QByteArray type;
    QByteArray field;
    QString value;
    QByteArray line;        // the record written up to the field, which tells whose value it is
    bool caratteri = false; // a text holding characters that the code page cannot hold
    Guasto guasto = Guasto::Nessuno;
    // A value written that the import's verification refuses (a code outside its list, a field
    // that the kind of record leaves unread): why, as the end of a sentence; empty for a value
    // that its field cannot hold.
    QString motivo = {};
};

// What went wrong in a record written against its layout, naming the record and the field, as a
// clause of a message ("nel record BB il campo regCE non è stato compilato"); empty for a value
// that its field cannot hold.
QString descrizioneGuasto(const FieldError &e);

// One record being written: each field is filled by its name, in any order, checked against its
// field's kind and width and formatted as the layout says; the layout puts the fields in their
// places and writes its constants. A field left unset, a name the record does not have and a field
// set twice are errors that name the record and the field.
class SubmissionRecord
{
public:
    // Starts a record of `type`; `keySuffix` is the 39 characters after the type (empty for the header).
    SubmissionRecord(QByteArrayView type, const QByteArray &keySuffix);
    // The same with a layout of the caller's (it must outlive the record).
    SubmissionRecord(const RecordLayout &layout, const QByteArray &keySuffix);
    ~SubmissionRecord();
    SubmissionRecord(SubmissionRecord &&) noexcept;
    SubmissionRecord &operator=(SubmissionRecord &&) = delete;
    SubmissionRecord(const SubmissionRecord &) = delete;
    SubmissionRecord &operator=(const SubmissionRecord &) = delete;

    // A record written only to find the values that do not fit: each is added to `errors` (when the
    // line is finished, in the order of the fields) and its field filled with a placeholder, in place
    // of stopping the record at the first.
    void raccogliErrori(QVector<FieldError> *errors) { m_errors = errors; }

    SubmissionRecord &testo(const NomeCampo &n, const Value &v);
    SubmissionRecord &numero(const NomeCampo &n, const Value &v);
    SubmissionRecord &flag(const NomeCampo &n, const Value &v);
    SubmissionRecord &data(const NomeCampo &n, const Value &v);
    // A quantity field without a unit cell.
    SubmissionRecord &quantita(const NomeCampo &n, const Value &qta);
    // A quantity and the unit cell that follows it.
    SubmissionRecord &quantita(const NomeCampo &n, const Value &qta, const Value &unita);

    // The record's text before field `n`, every field before it set (the header's lead).
    QByteArray primaDi(const NomeCampo &n) const;
    // The finished line without CR LF; throws FieldError for a field not set or, unless errors are
    // collected, for the first value (in the order of the fields) that its field cannot hold.
    const QByteArray &line();
    const RecordLayout &layout() const { return *m_layout; }

    // The most fields a record can have.
    static constexpr int MaxCampi = 128;
    // What the layout gives every record of a type (defined with the record's code).
    struct Modello;

private:
    struct Fallito
    {
        int campo;
        FieldError errore;
    };

    void inizia(QByteArrayView type, const QByteArray &keySuffix);
    // The fault of field `i`, with the record written up to it.
    FieldError guasto(int i, Guasto g) const;
    int campo(const NomeCampo &n, FieldKind kind);
    char *posto(int i);
    int larghezza(int i) const;
    void put(int i, const char *content);
    void scriviTesto(int i, const Value &v);
    void scriviNumero(int i, const Value &v);
    void scriviFlag(int i, const Value &v);
    void scriviData(int i, const Value &v);
    void scriviQuantita(int i, const Value &qta);
    void scriviUnita(int i, const Value &qta, const Value &unita);
    // A value that field `i` cannot hold: kept with the field, `placeholder` written in its place.
    void fail(int i, const QString &value, const char *placeholder, bool caratteri = false);

    const RecordLayout *m_layout;
    const Modello *m_modello = nullptr;
    std::unique_ptr<Modello> m_proprio; // the model of a caller's layout
    std::bitset<MaxCampi> m_scritti;
    int m_prossimo = 0; // the field after the last one written
    QByteArray m_line;
    QVector<Fallito> m_falliti;
    QVector<FieldError> *m_errors = nullptr;
    bool m_finita = false;
};

// A value as text: empty for Null and for a value that has no text form.
QString testoDi(const Value &v);
// A value as a whole number: 0 for Null and Empty.
qint32 interoDi(const Value &v);
// A code as the bytes codes are compared by (their character codes).
QByteArray codiceDi(const Value &v);
// The end of a list of codes: it sorts after every code.
inline const QByteArray FineCodici = "ZZZZZZ";

// The card (and module) that a record's field belongs to, as the checks' report names cards
// ("Scheda RIF codice: 170101 - modulo DR n. 2"), from the record's type and what was written of it.
QString schedaDi(const FieldError &e);

// The field kinds' write rules, for a value that fits (the record checks the fit first).
// A text: control characters dropped, each character the code page cannot hold written "?".
QByteArray formattaTesto(const Value &v, int width);
QByteArray formattaQuantita(Currency qta);
// The quantity rounded to three decimals, half away from zero, in thousandths.
qint64 millesimi(Currency qta);

} // namespace submission
