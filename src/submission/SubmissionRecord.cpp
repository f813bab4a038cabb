#include "SubmissionRecord.h"

#include "AppError.h"
#include "Cp1252.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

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

// Writes the text field into the `width` bytes at `out`: the code page's bytes, cut or padded with
// blanks to the width. Answers false when a character written has no byte in the code page or is a
// control character (CR, LF, TAB, NUL, ESC, ...), which the file's verification refuses: either is
// written "?", never dropped without a word.
bool scriviTestoIn(char *out, const Value &v, int width)
{
    if (v.isNull() || v.isEmpty()) {
        std::memset(out, ' ', size_t(width));
        return true;
    }
    const QString s = v.type() == Value::Type::Text ? v.textValue() : testoDi(v);
    bool scrivibile = true;
    int n = 0;
    for (qsizetype i = 0; i < s.size() && n < width; ++i) {
        const QChar c = s[i];
        const int b = cp1252::isControl(c) ? -1 : cp1252::byteOf(c);
        if (b < 0) {
            scrivibile = false;
            // a character beyond the basic plane is one character, written in two halves
            if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
                ++i;
        }
        out[n++] = b < 0 ? '?' : char(b);
    }
    std::memset(out + n, ' ', size_t(width - n));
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

QString nomeSchedaRaee(const QString &sezione, const QString &categoria)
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
            return nomeSchedaRaee(sezione, numeroScritto(e, "numero"));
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
        scheda = nomeSchedaRaee(campoScritto(e, "sezione"), numeroScritto(e, "srRAEE"));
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

QString descrizioneGuasto(const FieldError &e)
{
    const QString record = QString::fromLatin1(e.type.isEmpty() ? QByteArray("dei moduli") : e.type);
    const QString campo = QString::fromLatin1(e.field);
    switch (e.guasto) {
    case Guasto::Nessuno:
        break;
    case Guasto::NonCompilato:
        return QStringLiteral("nel record %1 il campo %2 non è stato compilato").arg(record, campo);
    case Guasto::Inesistente:
        return QStringLiteral("il record %1 non ha il campo %2").arg(record, campo);
    case Guasto::TipoDiverso:
        return QStringLiteral("nel record %1 il campo %2 è stato compilato come un campo di altro tipo")
            .arg(record, campo);
    case Guasto::DueVolte:
        return QStringLiteral("nel record %1 il campo %2 è stato compilato due volte").arg(record, campo);
    case Guasto::SenzaUnita:
        return QStringLiteral("nel record %1 la quantità %2 è stata compilata senza la sua unità di misura")
            .arg(record, campo);
    case Guasto::UnitaInPiu:
        return QStringLiteral("nel record %1 la quantità %2, che non ha unità di misura, ne ha ricevuta una")
            .arg(record, campo);
    case Guasto::TroppiCampi:
        return QStringLiteral("il tracciato del record %1 ha più campi di quanti un record ne possa avere")
            .arg(record);
    case Guasto::TipoRecord:
        return QStringLiteral("il tracciato non ha il record %1").arg(record);
    case Guasto::Chiave:
        return QStringLiteral("il record %1 è stato iniziato con una chiave che non è la sua").arg(record);
    }
    return QString();
}

QByteArray formattaTesto(const Value &v, int width)
{
    QByteArray out(width, ' ');
    scriviTestoIn(out.data(), v, width);
    return out;
}

namespace {

// Writes the 11 characters of a quantity that fits at `text`: seven integer digits, a decimal comma
// and three decimals.
void scriviQuantitaIn(char *text, Currency qta)
{
    qint64 m = millesimi(qta);
    for (int i = 10; i >= 0; --i) {
        if (i == 7) {
            text[i] = ',';
            continue;
        }
        text[i] = char('0' + m % 10);
        m /= 10;
    }
}

} // namespace

QByteArray formattaQuantita(Currency qta)
{
    char text[11];
    scriviQuantitaIn(text, qta);
    return QByteArray(text, 11);
}

// What a record's layout gives every record of its type: the blank line with its separators and
// constants, the fields the writer must set, and the fields by name.
struct SubmissionRecord::Modello
{
    QByteArray vuota;
    std::bitset<MaxCampi> dovuti;
    IndiceNomi nomi;
    // What writing a field reads of it, packed one field after the other: the layout's description
    // of a field (with its column and its list of values) spans two cache lines, and a declaration
    // writes thousands of fields across the layouts of many record types.
    struct Campo
    {
        const char *nome;
        qint32 inizio;    // the offset of its first character in the line
        qint32 larghezza; // characters
        // its place among the fields of its name, as the index of names counts them (-1 for a field
        // the index leaves out: a unit cell, the key prefix)
        qint32 volta;
        FieldKind tipo;
    };
    std::vector<Campo> campi;
    bool chiave = false; // the key prefix comes with the record, not field by field

    Modello(const RecordLayout &l, bool conChiave)
        : nomi(controllato(l), conChiave ? KeyPrefixFields : 0), chiave(conChiave)
    {
        const int inizio = conChiave ? KeyPrefixFields : 0;
        vuota = QByteArray(l.length, ' ');
        for (int i = 0; i < l.fields.size(); ++i) {
            const FieldSpec &f = l.fields[i];
            const int fine = f.start - 1 + f.width;
            if (fine < vuota.size())
                vuota[fine] = ';';
            if (i < inizio)
                continue;
            if (f.kind == FieldKind::Fixed) {
                if (f.fixed)
                    std::memcpy(vuota.data() + f.start - 1, f.fixed,
                                std::min(size_t(f.width), std::strlen(f.fixed)));
                continue;
            }
            dovuti.set(size_t(i));
        }
        campi.reserve(size_t(l.fields.size()));
        for (int i = 0; i < l.fields.size(); ++i) {
            const FieldSpec &f = l.fields[i];
            int prima = -1;
            if (i >= inizio && f.kind != FieldKind::Unit) {
                prima = 0;
                for (int k = inizio; k < i; ++k)
                    if (l.fields[k].kind != FieldKind::Unit && qstrcmp(l.fields[k].name, f.name) == 0)
                        ++prima;
            }
            campi.push_back({f.name, f.start - 1, f.width, prima, f.kind});
        }
    }

    // The layout, when its fields fit the record's bit sets.
    static const RecordLayout &controllato(const RecordLayout &l)
    {
        if (l.fields.size() > MaxCampi)
            throw FieldError{l.type, {}, {}, {}, false, Guasto::TroppiCampi};
        return l;
    }

    // The index of the field of name `n`, or -1 when the record has none.
    int indice(const NomeCampo &n) const
    {
        const IndiceNomi::Voce *v = nomi.voce(n);
        return v ? nomi.posto(*v, n.ordine()) : -1;
    }
};

namespace {

// The models of the file's record types, in the order of `recordLayouts()`.
const std::vector<std::unique_ptr<SubmissionRecord::Modello>> &modelli();

} // namespace

SubmissionRecord::SubmissionRecord(QByteArrayView type, const QByteArray &keySuffix)
    : m_layout(recordLayout(type))
{
    inizia(type, keySuffix);
}

SubmissionRecord::SubmissionRecord(const RecordLayout &layout, const QByteArray &keySuffix)
    : m_layout(&layout)
{
    inizia(layout.type, keySuffix);
}

namespace {

// The lines of the records that ended on this thread, which nothing else holds: a new record's line
// is made in the memory of one of them, not in memory taken anew for every record.
constexpr std::size_t RigheTenute = 8;
thread_local std::vector<QByteArray> t_righeLibere;

} // namespace

SubmissionRecord::~SubmissionRecord()
{
    if (m_line.isDetached() && t_righeLibere.size() < RigheTenute)
        t_righeLibere.push_back(std::move(m_line));
}

SubmissionRecord::SubmissionRecord(SubmissionRecord &&) noexcept = default;

void SubmissionRecord::inizia(QByteArrayView type, const QByteArray &keySuffix)
{
    if (!m_layout || m_layout->fields.isEmpty())
        throw FieldError{type.toByteArray(), QByteArray("tipoRecord"), {}, {}, false, Guasto::TipoRecord};
    const QVector<RecordLayout> &tutti = recordLayouts();
    if (m_layout >= tutti.constData() && m_layout < tutti.constData() + tutti.size()) {
        m_modello = modelli()[size_t(m_layout - tutti.constData())].get();
    } else {
        m_proprio = std::make_unique<Modello>(*m_layout, !keySuffix.isEmpty());
        m_modello = m_proprio.get();
    }
    if (m_modello->chiave != !keySuffix.isEmpty() ||
        (!keySuffix.isEmpty() && keySuffix.size() != KeyPrefixLength - 2))
        throw FieldError{type.toByteArray(), QByteArray("timbro"), {}, {}, false, Guasto::Chiave};
    const QByteArray &vuota = m_modello->vuota;
    if (t_righeLibere.empty()) {
        m_line = vuota;
        m_line.detach();
    } else {
        m_line = std::move(t_righeLibere.back());
        t_righeLibere.pop_back();
        m_line.resize(vuota.size());
        std::memcpy(m_line.data(), vuota.constData(), size_t(vuota.size()));
    }
    if (!keySuffix.isEmpty()) {
        std::memcpy(m_line.data(), type.constData(), 2);
        std::memcpy(m_line.data() + 2, keySuffix.constData(), size_t(keySuffix.size()));
        for (int i = 0; i < KeyPrefixFields; ++i)
            m_scritti.set(size_t(i));
        m_prossimo = KeyPrefixFields;
    }
}

int SubmissionRecord::campo(const NomeCampo &n, FieldKind kind)
{
    // A record is written in the order of its fields, mostly: the field after the last one written
    // (past a unit cell) is tried first, by the address of its name (the linker keeps one copy of a
    // literal) and its place among the fields of that name; any other is found through the index.
    const std::vector<Modello::Campo> &campi = m_modello->campi;
    const int numero = int(campi.size());
    int i = m_prossimo;
    if (i < numero && campi[size_t(i)].tipo == FieldKind::Unit)
        ++i;
    if (i >= numero || campi[size_t(i)].nome != n.testo() || campi[size_t(i)].volta != n.ordine())
        i = m_modello->indice(n);
    if (i < 0)
        throw FieldError{m_layout->type,
                         n.ordine() == 0 ? QByteArray(n.testo())
                                         : QByteArray(n.testo()) + ' ' + QByteArray::number(n.ordine() + 1),
                         {},
                         {},
                         false,
                         Guasto::Inesistente};
    if (campi[size_t(i)].tipo != kind)
        throw guasto(i, Guasto::TipoDiverso);
    if (m_scritti.test(size_t(i)))
        throw guasto(i, Guasto::DueVolte);
    m_scritti.set(size_t(i));
    m_prossimo = i + 1;
    return i;
}

FieldError SubmissionRecord::guasto(int i, Guasto g) const
{
    return FieldError{m_layout->type,
                      QByteArray(m_layout->fields[i].name),
                      {},
                      m_line.left(m_layout->fields[i].start - 1),
                      false,
                      g};
}

inline char *SubmissionRecord::posto(int i)
{
    return m_line.data() + m_modello->campi[size_t(i)].inizio;
}

inline int SubmissionRecord::larghezza(int i) const
{
    return m_modello->campi[size_t(i)].larghezza;
}

void SubmissionRecord::put(int i, const char *content)
{
    std::memcpy(posto(i), content, size_t(larghezza(i)));
}

void SubmissionRecord::fail(int i, const QString &value, const char *placeholder, bool caratteri)
{
    if (placeholder)
        put(i, placeholder);
    m_falliti.append(
        {i, FieldError{m_layout->type, QByteArray(m_layout->fields[i].name), value, {}, caratteri}});
}

void SubmissionRecord::scriviTesto(int i, const Value &v)
{
    // a character the file cannot carry is never written as a substitute: the value is refused, the
    // text with "?" in its place kept as the placeholder
    if (!scriviTestoIn(posto(i), v, larghezza(i)))
        fail(i, testoDi(v), nullptr, true);
}

void SubmissionRecord::scriviNumero(int i, const Value &v)
{
    const int width = larghezza(i);
    const std::optional<qint64> n = intero(v);
    if (n && *n == 0) {
        std::memset(posto(i), '0', size_t(width));
        return;
    }
    if (!n || *n < 0 || *n >= potenza10(width)) {
        std::memset(posto(i), '0', size_t(width));
        fail(i, testoDi(v), nullptr);
        return;
    }
    char *digits = posto(i);
    qint64 rest = *n;
    for (int k = width - 1; k >= 0; --k) {
        digits[k] = char('0' + rest % 10);
        rest /= 10;
    }
}

void SubmissionRecord::scriviFlag(int i, const Value &v)
{
    const std::optional<qint64> n =
        v.type() == Value::Type::Boolean ? std::optional<qint64>(v.boolValue()) : intero(v);
    *posto(i) = n && *n != 0 ? '1' : '0';
}

void SubmissionRecord::scriviData(int i, const Value &v)
{
    if (v.isNull() || v.isEmpty())
        return; // blanks
    QDate d;
    try {
        d = v.toDate().date();
    } catch (const AppError &) {
    }
    if (!d.isValid() || d.year() < 1000 || d.year() > 9999)
        fail(i, testoDi(v), nullptr);
    else
        put(i, d.toString(QStringLiteral("yyyyMMdd")).toLatin1().constData());
}

void SubmissionRecord::scriviQuantita(int i, const Value &qta)
{
    // most quantities of a record are empty or zero (the cells of a matrix, the materials left
    // blank): their zero is written at once
    const std::optional<Currency> q = valoreQuantita(qta);
    if (q && q->raw() == 0) {
        std::memcpy(posto(i), "0000000,000", 11);
        return;
    }
    if (!q || *q < Currency() || millesimi(*q) >= 10000000000LL)
        fail(i, testoDi(qta), "0000000,000");
    else
        scriviQuantitaIn(posto(i), *q);
}

void SubmissionRecord::scriviUnita(int i, const Value &qta, const Value &unita)
{
    const std::optional<Currency> q = valoreQuantita(qta);
    if (!q || q->raw() == 0 || millesimi(*q) == 0) {
        put(i, "0");
        return;
    }
    // A quantity stored without a unit counts as kilograms, as everywhere in the program.
    const std::optional<qint64> u = intero(unita);
    if (!u || *u < 0 || *u > 2)
        fail(i, testoDi(unita), "0");
    else
        put(i, *u == 2 ? "2" : "1");
}

SubmissionRecord &SubmissionRecord::testo(const NomeCampo &n, const Value &v)
{
    scriviTesto(campo(n, FieldKind::Text), v);
    return *this;
}

SubmissionRecord &SubmissionRecord::numero(const NomeCampo &n, const Value &v)
{
    scriviNumero(campo(n, FieldKind::Number), v);
    return *this;
}

SubmissionRecord &SubmissionRecord::flag(const NomeCampo &n, const Value &v)
{
    scriviFlag(campo(n, FieldKind::Flag), v);
    return *this;
}

SubmissionRecord &SubmissionRecord::data(const NomeCampo &n, const Value &v)
{
    scriviData(campo(n, FieldKind::Date), v);
    return *this;
}

SubmissionRecord &SubmissionRecord::quantita(const NomeCampo &n, const Value &qta)
{
    const int i = campo(n, FieldKind::Quantity);
    const std::vector<Modello::Campo> &campi = m_modello->campi;
    if (size_t(i) + 1 < campi.size() && campi[size_t(i) + 1].tipo == FieldKind::Unit)
        throw guasto(i, Guasto::SenzaUnita);
    scriviQuantita(i, qta);
    return *this;
}

SubmissionRecord &SubmissionRecord::quantita(const NomeCampo &n, const Value &qta, const Value &unita)
{
    const int i = campo(n, FieldKind::Quantity);
    const std::vector<Modello::Campo> &campi = m_modello->campi;
    if (size_t(i) + 1 >= campi.size() || campi[size_t(i) + 1].tipo != FieldKind::Unit)
        throw guasto(i, Guasto::UnitaInPiu);
    m_scritti.set(size_t(i + 1));
    scriviQuantita(i, qta);
    scriviUnita(i + 1, qta, unita);
    return *this;
}

QByteArray SubmissionRecord::primaDi(const NomeCampo &n) const
{
    const int i = m_modello->indice(n);
    if (i < 0)
        throw FieldError{m_layout->type, QByteArray(n.testo()), {}, {}, false, Guasto::Inesistente};
    for (int k = 0; k < i; ++k)
        if (m_modello->dovuti.test(size_t(k)) && !m_scritti.test(size_t(k)))
            throw guasto(k, Guasto::NonCompilato);
    return m_line.left(m_layout->fields[i].start - 1);
}

const QByteArray &SubmissionRecord::line()
{
    if (m_finita)
        return m_line;
    const std::bitset<MaxCampi> mancanti = m_modello->dovuti & ~m_scritti;
    if (mancanti.any()) {
        int i = 0;
        while (!mancanti.test(size_t(i)))
            ++i;
        throw guasto(i, Guasto::NonCompilato);
    }
    m_finita = true;
    if (m_falliti.isEmpty())
        return m_line;
    // each value that does not fit, with the record up to its field: it tells whose value it is
    std::stable_sort(m_falliti.begin(), m_falliti.end(),
                     [](const Fallito &a, const Fallito &b) { return a.campo < b.campo; });
    for (Fallito &f : m_falliti)
        f.errore.line = m_line.left(m_layout->fields[f.campo].start - 1);
    if (!m_errors)
        throw m_falliti.constFirst().errore;
    for (const Fallito &f : std::as_const(m_falliti))
        m_errors->append(f.errore);
    return m_line;
}

namespace {

const std::vector<std::unique_ptr<SubmissionRecord::Modello>> &modelli()
{
    static const std::vector<std::unique_ptr<SubmissionRecord::Modello>> tutti = [] {
        std::vector<std::unique_ptr<SubmissionRecord::Modello>> m;
        for (const RecordLayout &l : recordLayouts())
            m.push_back(std::make_unique<SubmissionRecord::Modello>(l, l.counter >= 0));
        return m;
    }();
    return tutti;
}

} // namespace

} // namespace submission
