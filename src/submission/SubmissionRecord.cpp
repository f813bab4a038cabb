#include "SubmissionRecord.h"

#include "AppError.h"
#include "Cp1252.h"

#include <cmath>
#include <optional>

namespace submission {

namespace {

// The value of a number field: Null counts as 0; fractions are rounded as the platform rounds.
std::optional<qint64> intero(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Empty:
    case Value::Type::Null:
        return 0;
    case Value::Type::Long:
        return v.longValue();
    case Value::Type::Boolean:
        return v.boolValue() ? 1 : 0;
    case Value::Type::Currency: {
        const qint64 raw = v.currencyValue().raw();
        const qint64 whole = raw / Currency::Scale;
        const qint64 rest = raw % Currency::Scale;
        return whole + (2 * std::abs(rest) >= Currency::Scale ? (raw < 0 ? -1 : 1) : 0);
    }
    default:
        try {
            const double d = v.toDouble();
            if (!std::isfinite(d) || std::fabs(d) > 1e15)
                return std::nullopt;
            return qint64(std::llround(d));
        } catch (const AppError &) {
            return std::nullopt;
        }
    }
}

std::optional<Currency> valoreQuantita(const Value &v)
{
    if (v.isNull() || v.isEmpty())
        return Currency();
    try {
        return v.toCurrency();
    } catch (const AppError &) {
        return std::nullopt;
    }
}

qint64 potenza10(int w)
{
    qint64 p = 1;
    for (int i = 0; i < w; ++i)
        p *= 10;
    return p;
}

} // namespace

QString testoDi(const Value &v)
{
    if (v.isNull() || v.isEmpty())
        return QString();
    try {
        return v.toString();
    } catch (const AppError &) {
        return QString();
    }
}

qint32 interoDi(const Value &v)
{
    return v.isNull() || v.isEmpty() ? 0 : v.toLong();
}

QByteArray codiceDi(const Value &v)
{
    return testoDi(v).toLatin1();
}

qint64 millesimi(Currency qta)
{
    const qint64 raw = qta.raw();
    const qint64 q = raw / 10, r = raw % 10;
    return q + (std::abs(r) >= 5 ? (raw < 0 ? -1 : 1) : 0);
}

namespace {

// Appends the text field: control characters (CR, LF, TAB, NUL, ESC, ...) dropped, as the reader
// of the file drops them; the code page's bytes; cut or padded with blanks to the width. Answers
// false when a character written has no byte in the code page (it is written "?").
bool aggiungiTesto(QByteArray &out, const Value &v, int width)
{
    const QString s = v.type() == Value::Type::Text ? v.textValue() : testoDi(v);
    bool scrivibile = true;
    int n = 0;
    for (qsizetype i = 0; i < s.size() && n < width; ++i) {
        const QChar c = s[i];
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            continue;
        const int b = cp1252::byteOf(c);
        if (b < 0) {
            scrivibile = false;
            // a character beyond the basic plane is one character, written in two halves
            if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
                ++i;
        }
        out += b < 0 ? '?' : char(b);
        ++n;
    }
    out.append(width - n, ' ');
    return scrivibile;
}

// The text of the first field called `name` in what was written of the record, trimmed; empty when
// the record does not have it or it was not written yet.
QString campoScritto(const FieldError &e, const char *name)
{
    const RecordLayout *layout = recordLayout(e.type);
    if (!layout)
        return QString();
    for (const FieldSpec &f : layout->fields)
        if (qstrcmp(f.name, name) == 0)
            return e.line.size() >= f.start - 1 + f.width
                       ? QString::fromLatin1(e.line.mid(f.start - 1, f.width)).trimmed()
                       : QString();
    return QString();
}

// A number field without its leading zeros.
QString numeroScritto(const FieldError &e, const char *name)
{
    const QString text = campoScritto(e, name);
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? QString::number(n) : text;
}

QString schedaRaee(const QString &sezione, const QString &categoria)
{
    return (sezione == QLatin1String("CRR") ? QStringLiteral("Scheda CR-RAEE")
                                            : QStringLiteral("Scheda TRA-RAEE")) +
           QStringLiteral(" categoria: ") + categoria;
}

} // namespace

QString schedaDi(const FieldError &e)
{
    const QByteArray &t = e.type;
    if (t == "AA")
        return QStringLiteral("Scheda SA1");
    if (t == "AB")
        return QStringLiteral("Scheda SA-AUT");
    if (t == "MA") {
        const QString sezione = campoScritto(e, "sezione");
        if (sezione == QLatin1String("RIF"))
            return QStringLiteral("Scheda MAT");
        if (sezione == QLatin1String("TRA") || sezione == QLatin1String("CRR"))
            return schedaRaee(sezione, numeroScritto(e, "numero"));
        return QStringLiteral("Scheda ") + sezione; // IMB, AUT, ROT, FRA
    }
    QString scheda;
    const QString rifCod = campoScritto(e, "rifCod");
    switch (t.isEmpty() ? '\0' : t[0]) {
    case 'B':
        scheda = QStringLiteral("Scheda RIF codice: ") + rifCod;
        break;
    case 'D':
        scheda = QStringLiteral("Scheda INT codice: ") + rifCod;
        break;
    case 'R':
        scheda = schedaRaee(campoScritto(e, "sezione"), numeroScritto(e, "srRAEE"));
        break;
    case 'V':
        scheda = QStringLiteral("Scheda ") + campoScritto(e, "tipoScheda");
        break;
    case 'I':
        scheda = QStringLiteral("Scheda IMB");
        break;
    default:
        return QStringLiteral("Moduli della dichiarazione");
    }
    if (t[0] != 'B' && t[0] != 'D' && !rifCod.isEmpty())
        scheda += QStringLiteral(" codice rifiuto: ") + rifCod;
    // the module: its kind is written in the record, or implied by the record's type
    QString numero = numeroScritto(e, "modulo");
    QString tipo = campoScritto(e, "tipoModulo");
    if (numero.isEmpty()) {
        numero = numeroScritto(e, "moduloMG");
        tipo = QStringLiteral("MG");
    } else if (tipo.isEmpty()) {
        tipo = t == "BC" ? QStringLiteral("RE") : QStringLiteral("DR");
    }
    if (!numero.isEmpty())
        scheda += QStringLiteral(" - modulo ") + tipo + QStringLiteral(" n. ") + numero;
    return scheda;
}

QByteArray formattaTesto(const Value &v, int width)
{
    QByteArray out;
    out.reserve(width);
    aggiungiTesto(out, v, width);
    return out;
}

QByteArray formattaQuantita(Currency qta)
{
    // seven integer digits, a decimal comma and three decimals, for a quantity that fits
    qint64 m = millesimi(qta);
    char text[11];
    for (int i = 10; i >= 0; --i) {
        if (i == 7) {
            text[i] = ',';
            continue;
        }
        text[i] = char('0' + m % 10);
        m /= 10;
    }
    return QByteArray(text, 11);
}

SubmissionRecord::SubmissionRecord(const QByteArray &type, const QByteArray &keySuffix)
    : m_layout(recordLayout(type))
{
    inizia(type, keySuffix);
}

SubmissionRecord::SubmissionRecord(const RecordLayout &layout, const QByteArray &keySuffix)
    : m_layout(&layout)
{
    inizia(layout.type, keySuffix);
}

void SubmissionRecord::inizia(const QByteArray &type, const QByteArray &keySuffix)
{
    if (!m_layout || m_layout->fields.isEmpty())
        throw FieldError{type, QByteArray("tipoRecord"), QString::fromLatin1(type), {}};
    m_line.reserve(m_layout->length);
    if (!keySuffix.isEmpty()) {
        if (keySuffix.size() != KeyPrefixLength - 2)
            throw FieldError{type, QByteArray("timbro"), QString::fromLatin1(keySuffix), {}};
        m_line = type + keySuffix;
        m_field = KeyPrefixFields;
    }
}

const FieldSpec &SubmissionRecord::next(FieldKind kind)
{
    if (m_field >= m_layout->fields.size())
        throw FieldError{m_layout->type, QByteArray("(oltre la fine del record)"), QString(), {}};
    const FieldSpec &f = m_layout->fields[m_field];
    if (f.kind != kind)
        throw FieldError{m_layout->type, QByteArray(f.name), QString(), {}};
    ++m_field;
    return f;
}

void SubmissionRecord::put(const FieldSpec &f, const QByteArray &content)
{
    Q_UNUSED(f);
    m_line += content;
    m_line += ';';
}

void SubmissionRecord::fail(const FieldSpec &f, const QString &value, const QByteArray &placeholder,
                            bool caratteri)
{
    FieldError e{m_layout->type, QByteArray(f.name), value, m_line, caratteri};
    if (!m_errors)
        throw e;
    m_errors->append(std::move(e));
    put(f, placeholder);
}

SubmissionRecord &SubmissionRecord::testo(const Value &v)
{
    const FieldSpec &f = next(FieldKind::Text);
    const qsizetype inizio = m_line.size();
    if (aggiungiTesto(m_line, v, f.width)) {
        m_line += ';';
        return *this;
    }
    // a character the file cannot carry is never written as a substitute: the value is refused
    const QByteArray segnaposto = m_line.mid(inizio);
    m_line.truncate(inizio);
    fail(f, testoDi(v), segnaposto, true);
    return *this;
}

SubmissionRecord &SubmissionRecord::numero(const Value &v)
{
    const FieldSpec &f = next(FieldKind::Number);
    const std::optional<qint64> n = intero(v);
    if (!n || *n < 0 || *n >= potenza10(f.width)) {
        fail(f, testoDi(v), QByteArray(f.width, '0'));
        return *this;
    }
    char digits[20];
    qint64 rest = *n;
    for (int i = f.width - 1; i >= 0; --i) {
        digits[i] = char('0' + rest % 10);
        rest /= 10;
    }
    m_line.append(digits, f.width);
    m_line += ';';
    return *this;
}

SubmissionRecord &SubmissionRecord::flag(const Value &v)
{
    const FieldSpec &f = next(FieldKind::Flag);
    const std::optional<qint64> n =
        v.type() == Value::Type::Boolean ? std::optional<qint64>(v.boolValue()) : intero(v);
    put(f, n && *n != 0 ? "1" : "0");
    return *this;
}

SubmissionRecord &SubmissionRecord::data(const Value &v)
{
    const FieldSpec &f = next(FieldKind::Date);
    if (v.isNull() || v.isEmpty()) {
        put(f, QByteArray(8, ' '));
        return *this;
    }
    QDate d;
    try {
        d = v.toDate().date();
    } catch (const AppError &) {
    }
    if (!d.isValid() || d.year() < 1000 || d.year() > 9999)
        fail(f, testoDi(v), QByteArray(8, ' '));
    else
        put(f, d.toString(QStringLiteral("yyyyMMdd")).toLatin1());
    return *this;
}

SubmissionRecord &SubmissionRecord::quantita(const Value &qta)
{
    const FieldSpec &f = next(FieldKind::Quantity);
    const std::optional<Currency> q = valoreQuantita(qta);
    if (!q || *q < Currency() || millesimi(*q) >= 10000000000LL)
        fail(f, testoDi(qta), formattaQuantita(Currency()));
    else
        put(f, formattaQuantita(*q));
    return *this;
}

SubmissionRecord &SubmissionRecord::quantita(const Value &qta, const Value &unita)
{
    quantita(qta);
    const FieldSpec &f = next(FieldKind::Unit);
    const std::optional<Currency> q = valoreQuantita(qta);
    if (!q || millesimi(*q) == 0) {
        put(f, "0");
        return *this;
    }
    // A quantity stored without a unit counts as kilograms, as everywhere in the program.
    const std::optional<qint64> u = intero(unita);
    if (!u || *u < 0 || *u > 2)
        fail(f, testoDi(unita), "0");
    else
        put(f, *u == 2 ? "2" : "1");
    return *this;
}

SubmissionRecord &SubmissionRecord::stringa(const QByteArray &text)
{
    int covered = 0;
    while (covered < text.size()) {
        if (m_field >= m_layout->fields.size())
            throw FieldError{
                m_layout->type, QByteArray("(oltre la fine del record)"), QString::fromLatin1(text), {}};
        covered += m_layout->fields[m_field++].width + 1;
    }
    if (covered != text.size())
        throw FieldError{
            m_layout->type, QByteArray(m_layout->fields[m_field - 1].name), QString::fromLatin1(text), {}};
    m_line += text;
    return *this;
}

const QByteArray &SubmissionRecord::line()
{
    if (m_field != m_layout->fields.size() || m_line.size() != m_layout->length)
        throw FieldError{m_layout->type,
                         m_field < m_layout->fields.size() ? QByteArray(m_layout->fields[m_field].name)
                                                           : QByteArray("(lunghezza del record)"),
                         QString(),
                         {}};
    return m_line;
}

} // namespace submission
