#pragma once

#include "SubmissionLayout.h"
#include "Value.h"

#include <QByteArray>
#include <QVector>

namespace submission {

// A value that its field cannot hold (a negative number, a quantity of ten million or more, an
// integer with more digits than the width, a text with characters outside the code page), or a
// record written against its layout.
struct FieldError
{
    QByteArray type;
    QByteArray field;
    QString value;
    QByteArray line;        // the record written up to the field, which tells whose value it is
    bool caratteri = false; // a text holding characters that the code page cannot hold
};

// One record being written: the fields are given in the order of the record's layout, each checked
// against its field's kind and width, and formatted as the layout says.
class SubmissionRecord
{
public:
    // Starts a record of `type`; `keySuffix` is the 39 characters after the type (empty for the header).
    SubmissionRecord(const QByteArray &type, const QByteArray &keySuffix);
    // The same with a layout of the caller's (it must outlive the record).
    SubmissionRecord(const RecordLayout &layout, const QByteArray &keySuffix);

    // A record written only to find the values that do not fit: each is added to `errors` and its
    // field filled with a placeholder, in place of stopping the record at the first.
    void raccogliErrori(QVector<FieldError> *errors) { m_errors = errors; }

    SubmissionRecord &testo(const Value &v);
    SubmissionRecord &numero(const Value &v);
    SubmissionRecord &flag(const Value &v);
    SubmissionRecord &data(const Value &v);
    // A quantity field; with `unita` also its unit cell.
    SubmissionRecord &quantita(const Value &qta);
    SubmissionRecord &quantita(const Value &qta, const Value &unita);
    // Constant text over one or more whole fields, separators included ("0000000,000;0;").
    SubmissionRecord &stringa(const QByteArray &text);

    // The finished line without CR LF; throws FieldError when fields are missing.
    const QByteArray &line();
    const RecordLayout &layout() const { return *m_layout; }

private:
    void inizia(const QByteArray &type, const QByteArray &keySuffix);
    const FieldSpec &next(FieldKind kind);
    void put(const FieldSpec &f, const QByteArray &content);
    // A value that field `f` cannot hold: throws FieldError, or, when errors are collected, keeps it
    // and writes `placeholder` in the field.
    void fail(const FieldSpec &f, const QString &value, const QByteArray &placeholder,
              bool caratteri = false);

    const RecordLayout *m_layout;
    int m_field = 0;
    QByteArray m_line;
    QVector<FieldError> *m_errors = nullptr;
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
