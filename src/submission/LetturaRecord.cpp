#include "LetturaRecord.h"

#include "Conversions.h"
#include "Cp1252.h"

#include <QIODevice>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <string>
#include <vector>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace submission {

bool RigheFile::riempi()
{
    if (m_fine)
        return false;
    static constexpr qsizetype Blocco = 64 * 1024;
    // the bytes already handed out go before the next block comes in
    if (m_pos > 0) {
        m_dati.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype prima = m_dati.size();
    m_dati.resize(prima + Blocco);
    const qint64 letti = m_dev.read(m_dati.data() + prima, Blocco);
    m_dati.resize(prima + qMax<qint64>(letti, 0));
    if (letti <= 0) {
        m_fine = true;
        m_errore = letti < 0;
        return false;
    }
    return true;
}

bool RigheFile::leggi(QByteArray &riga)
{
    QByteArrayView vista;
    const bool letta = leggi(vista);
    // copied over the line before, in the buffer it had
    riga.resize(vista.size());
    if (!vista.isEmpty())
        std::memcpy(riga.data(), vista.data(), size_t(vista.size()));
    return letta;
}

bool RigheFile::leggi(QByteArrayView &riga)
{
    // hands out the line from m_pos to `fine` (without a CR before it), cut to the longest kept
    const auto consegna = [&](qsizetype fine, qsizetype dopo) {
        if (fine > m_pos && m_dati[fine - 1] == '\r')
            --fine;
        riga = QByteArrayView(m_dati).sliced(m_pos, qMin(fine - m_pos, LungaMassima + 1));
        m_pos = dopo;
        return true;
    };
    qsizetype cercaDa = m_pos;
    for (;;) {
        const qsizetype fine = m_dati.indexOf('\n', cercaDa);
        if (m_salta) {
            // the rest of a cut line, up to its end
            if (fine >= 0) {
                m_pos = cercaDa = fine + 1;
                m_salta = false;
                continue;
            }
            m_pos = m_dati.size();
        } else if (fine >= 0) {
            return consegna(fine, fine + 1);
        } else if (m_dati.size() - m_pos > LungaMassima) {
            m_salta = true;
            return consegna(m_dati.size(), m_dati.size());
        }
        cercaDa = m_dati.size() - m_pos;
        if (!riempi()) {
            // the last line, without a line feed after it
            if (m_salta || m_pos >= m_dati.size()) {
                riga = QByteArrayView();
                return false;
            }
            return consegna(m_dati.size(), m_dati.size());
        }
    }
}

QByteArray RigheFile::tipo(const QByteArray &riga)
{
    return riga.size() < 4 ? QByteArray() : riga.left(2);
}

CampiLayout::CampiLayout(const RecordLayout &layout) : m_layout(layout), m_nomi(layout, KeyPrefixFields)
{
    for (int i = KeyPrefixFields; i < layout.fields.size(); ++i)
        if (!layout.fields[i].colonna.isEmpty())
            m_dirette.append(i);
    for (const RegolaCampi &r : regoleCampi()) {
        if (layout.type != r.tipo || r.ammessi)
            continue;
        NonLetti n;
        for (const auto &[campo, valori] : condizioni(r))
            n.quando.append({indice(NomeCampo::daTesto(campo.constData())), valori});
        for (const QByteArray &nome : QByteArray(r.campi).split('|'))
            n.campi.append(indice(NomeCampo::daTesto(nome.constData())));
        m_nonLetti.append(n);
    }
}

const CampiLayout &CampiLayout::di(QByteArrayView tipo)
{
    // one resolved layout per record type, indexed as the layouts are (two capital letters)
    static const std::vector<CampiLayout> tutti(recordLayouts().cbegin(), recordLayouts().cend());
    static const std::array<const CampiLayout *, 26 * 26> perTipo = [] {
        std::array<const CampiLayout *, 26 * 26> t{};
        for (const CampiLayout &c : tutti)
            t[size_t((c.layout().type[0] - 'A') * 26 + (c.layout().type[1] - 'A'))] = &c;
        return t;
    }();
    const RecordLayout *l = recordLayout(tipo);
    if (!l)
        throw std::logic_error("record type " + tipo.toByteArray().toStdString() + " has no layout");
    return *perTipo[size_t((l->type[0] - 'A') * 26 + (l->type[1] - 'A'))];
}

void CampiLayout::ignoto(const char *nome, int volta) const
{
    throw std::logic_error("record " + m_layout.type.toStdString() + " has no field " + nome +
                           (volta > 0 ? " (occurrence " + std::to_string(volta) + ")" : std::string()));
}

const IndiceNomi::Voce &CampiLayout::voce(NomeCampo nome) const
{
    const IndiceNomi::Voce *v = m_nomi.voce(nome);
    if (!v)
        ignoto(nome.testo(), 0);
    return *v;
}

QByteArrayView CampiRecord::grezzo(const FieldSpec &f) const
{
    // a view into the line, no copy: the part of the field beyond a short line reads as nothing
    const qsizetype inizio = qMin<qsizetype>(f.start - 1, m_riga.size());
    return QByteArrayView(m_riga).sliced(inizio, qMin<qsizetype>(f.width, m_riga.size() - inizio));
}

const FieldSpec &CampiRecord::campo(NomeCampo nome, int volta, std::initializer_list<FieldKind> kinds) const
{
    const FieldSpec &f = m_campi.layout().fields[indice(nome, volta)];
    for (const FieldKind k : kinds)
        if (f.kind == k)
            return f;
    throw std::logic_error("record " + m_campi.layout().type.toStdString() + " field " + nome.testo() +
                           " read as another kind");
}

// A text field as stored: control characters (a NUL, a tab, ...) are dropped as the line breaks
// are, so no text is cut at a NUL or carries invisible characters into the database.
namespace {

constexpr quint64 kOgniByte = 0x0101010101010101ULL;
constexpr quint64 kBitAlti = 0x8080808080808080ULL;

quint64 otto(const char *p)
{
    quint64 x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

// Whether every byte is printable ASCII (a space to a tilde), looked at eight at a time: a byte below
// the space, or above the tilde, sets its high bit in the sum below.
bool stampabile(QByteArrayView raw)
{
    const char *p = raw.data();
    const qsizetype n = raw.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        const quint64 x = otto(p + i);
        if ((((x - kOgniByte * 0x20) & ~x) | (x + kOgniByte) | x) & kBitAlti)
            return false;
    }
    for (; i < n; ++i)
        if (p[i] < 0x20 || p[i] >= 0x7F)
            return false;
    return true;
}

} // namespace

QString testoCampo(QByteArrayView raw)
{
    // most fields are plain printable ASCII: no control character to drop, and the space the
    // only blank to trim (the trailing ones, a text's padding, eight at a time)
    if (stampabile(raw)) {
        const char *p = raw.data();
        qsizetype inizio = 0, fine = raw.size();
        while (fine - inizio >= 8 && otto(p + fine - 8) == kOgniByte * ' ')
            fine -= 8;
        while (fine > inizio && p[fine - 1] == ' ')
            --fine;
        while (inizio < fine && p[inizio] == ' ')
            ++inizio;
        return QString::fromLatin1(raw.sliced(inizio, fine - inizio));
    }
    QString t = cp1252::decode(raw.toByteArray());
    t.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    // the blanks of the padding only: a non-breaking space at an end is part of the text, as the
    // boxes that took it keep it
    qsizetype inizio = 0, fine = t.size();
    while (fine > inizio && t[fine - 1] == u' ')
        --fine;
    while (inizio < fine && t[inizio] == u' ')
        ++inizio;
    return inizio == 0 && fine == t.size() ? t : t.mid(inizio, fine - inizio);
}

QString nazioneNelFile(const QString &nome)
{
    return nome.toUpper().left(20).trimmed();
}

QString CampiRecord::codiceFiscale() const
{
    return testoCampo(grezzo(m_campi.layout().fields[2]));
}

QString CampiRecord::testo(NomeCampo nome, int volta) const
{
    return testoCampo(grezzo(campo(nome, volta, {FieldKind::Text, FieldKind::Fixed})));
}

Value CampiRecord::testoNull(NomeCampo nome, int volta) const
{
    QString t = testo(nome, volta);
    return t.isEmpty() ? Value::null() : Value(std::move(t));
}

namespace {

// The largest value a currency holds, in whole units.
constexpr double kMaxCurrency = 922337203685477.0;

// A number field or a quantity as the numbers of the file are read: blanks around, an optional
// sign, digits and an optional decimal comma with any number of decimals (rounded half to even to
// four), or any other number the program's Italian reading accepts (grouping points, an exponent).
// Nothing when the field is not a number or the number is beyond a currency value.
std::optional<Currency> numeroCampo(QByteArrayView raw)
{
    {
        // the form the file writes its quantities in, most of its fields: up to 11 digits, then a
        // decimal comma and up to four decimals, without blanks or sign: read at once
        const char *p = raw.data();
        const qsizetype n = raw.size();
        qsizetype i = 0;
        qint64 interi = 0;
        for (; i < n && i < 11 && p[i] >= '0' && p[i] <= '9'; ++i)
            interi = interi * 10 + (p[i] - '0');
        const qsizetype cifre = i;
        qint64 frazione = 0;
        qsizetype decimali = 0;
        if (i < n && p[i] == ',')
            for (++i; i < n && decimali < 4 && p[i] >= '0' && p[i] <= '9'; ++i, ++decimali)
                frazione = frazione * 10 + (p[i] - '0');
        if (i == n && cifre + decimali > 0) {
            for (qsizetype k = decimali; k < 4; ++k)
                frazione *= 10;
            return Currency::fromRaw(interi * Currency::Scale + frazione);
        }
    }
    const QByteArrayView t = raw.trimmed();
    int i = 0;
    const bool meno = t.startsWith('-');
    if (meno || t.startsWith('+'))
        i = 1;
    qint64 interi = 0;
    int cifre = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9' && interi < 99999999999LL; ++i, ++cifre)
        interi = interi * 10 + (t[i] - '0');
    qint64 frazione = 0;
    int decimali = 0;
    bool oltre = false, metaEsatta = true; // the decimals past the fourth: any, exactly one half
    char quinta = '0';
    if (i < t.size() && t[i] == ',') {
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++decimali) {
            if (decimali < 4) {
                frazione = frazione * 10 + (t[i] - '0');
            } else {
                if (decimali == 4)
                    quinta = t[i];
                else if (t[i] != '0')
                    metaEsatta = false;
                oltre = true;
            }
        }
    }
    if (i == t.size() && cifre + decimali > 0) {
        for (int k = decimali; k < 4; ++k)
            frazione *= 10;
        qint64 n = interi * Currency::Scale + frazione;
        if (oltre && (quinta > '5' || (quinta == '5' && (!metaEsatta || n % 2 != 0))))
            ++n;
        return Currency::fromRaw(meno ? -n : n);
    }
    const std::optional<double> d = conv::parseNumber(cp1252::decode(t.toByteArray()));
    if (!d || !std::isfinite(*d) || std::fabs(*d) > kMaxCurrency)
        return std::nullopt;
    return Currency::fromDouble(*d);
}

} // namespace

namespace {

qint32 interoCampo(QByteArrayView raw)
{
    const std::optional<Currency> n = numeroCampo(raw);
    if (!n)
        return 0;
    const qint64 intero = conv::roundHalfEven(n->toDouble());
    return intero > INT32_MAX || intero < INT32_MIN ? 0 : qint32(intero);
}

bool flagCampo(QByteArrayView c)
{
    return c.size() == 1 && c[0] >= '1' && c[0] <= '9';
}

Value dataCampo(QByteArrayView raw)
{
    const std::optional<QDate> d = giornoCampoData(raw);
    return d && d->isValid() ? Value(*d) : Value::null();
}

} // namespace

qint32 CampiRecord::numero(NomeCampo nome, int volta) const
{
    return interoCampo(grezzo(campo(nome, volta, {FieldKind::Number, FieldKind::Flag})));
}

bool CampiRecord::flag(NomeCampo nome, int volta) const
{
    return flagCampo(grezzo(campo(nome, volta, {FieldKind::Flag})));
}

std::optional<QDate> giornoCampoData(QByteArrayView raw)
{
    bool cifre = raw.size() == 8;
    for (const char c : raw)
        cifre = cifre && c >= '0' && c <= '9';
    if (!cifre || raw == "00000000")
        return std::nullopt;
    const auto numero = [&](qsizetype da, qsizetype n) {
        int v = 0;
        for (qsizetype i = da; i < da + n; ++i)
            v = v * 10 + (raw[i] - '0');
        return v;
    };
    return QDate(numero(0, 4), numero(4, 2), numero(6, 2));
}

Value CampiRecord::data(NomeCampo nome, int volta) const
{
    return dataCampo(grezzo(campo(nome, volta, {FieldKind::Date})));
}

Currency CampiRecord::quantita(NomeCampo nome, int volta) const
{
    return numeroCampo(grezzo(campo(nome, volta, {FieldKind::Quantity}))).value_or(Currency());
}

namespace {

qint32 unitaCampo(QByteArrayView raw)
{
    return raw == "2" ? 2 : 1;
}

} // namespace

std::optional<qint32> codiceCampo(const FieldSpec &f, QByteArrayView raw)
{
    if (const ValoreAmmesso *v = f.valore(raw))
        return v->numero;
    return f.altrimenti;
}

qint32 CampiRecord::codice(NomeCampo nome, int volta) const
{
    const FieldSpec &f = m_campi.layout().fields[indice(nome, volta)];
    if (f.valori.isEmpty())
        throw std::logic_error("record " + m_campi.layout().type.toStdString() + " field " + nome.testo() +
                               " has no list of values");
    if (const std::optional<qint32> n = codiceCampo(f, grezzo(f)))
        return *n;
    return f.kind == FieldKind::Flag ? flagCampo(grezzo(f)) : interoCampo(grezzo(f));
}

qint32 CampiRecord::unita(NomeCampo nome, int volta) const
{
    // the cell after the quantity of that name
    const int q = indice(nome, volta);
    const QVector<FieldSpec> &fields = m_campi.layout().fields;
    if (fields[q].kind != FieldKind::Quantity || q + 1 >= fields.size() ||
        fields[q + 1].kind != FieldKind::Unit)
        throw std::logic_error("record " + m_campi.layout().type.toStdString() + " field " + nome.testo() +
                               " has no unit cell");
    return unitaCampo(grezzo(fields[q + 1]));
}

void CampiRecord::colonne(QVector<QPair<const char *, Value>> &col,
                          std::initializer_list<NomeCampo> salvo) const
{
    const QVector<FieldSpec> &fields = m_campi.layout().fields;
    // the fields left out, found by their names (a quantity takes its unit cell with it)
    QVarLengthArray<bool, 128> escluso(fields.size(), false);
    const auto escludi = [&](int i) {
        escluso[i] = true;
        if (i + 1 < fields.size() && fields[i + 1].kind == FieldKind::Unit)
            escluso[i + 1] = true;
    };
    for (const NomeCampo &n : salvo)
        escludi(m_campi.indice(n));
    for (const CampiLayout::NonLetti &n : m_campi.nonLetti()) {
        bool vale = true;
        for (const auto &[campo, valori] : n.quando) {
            const QByteArrayView contenuto = grezzo(fields[campo]).trimmed();
            vale = vale && std::any_of(valori.begin(), valori.end(),
                                       [&](const QByteArray &v) { return contenuto == v; });
        }
        if (vale)
            for (const int i : n.campi)
                escludi(i);
    }
    for (const int i : m_campi.dirette()) {
        if (escluso[i])
            continue;
        const FieldSpec &f = fields[i];
        const QByteArrayView raw = grezzo(f);
        Value v;
        if (!f.valori.isEmpty()) {
            if (const std::optional<qint32> n = codiceCampo(f, raw)) {
                col.append({f.colonna.constData(), Value(*n)});
                continue;
            }
        }
        switch (f.kind) {
        case FieldKind::Fixed:
        case FieldKind::Text: {
            QString t = testoCampo(raw);
            v = t.isEmpty() ? Value::null() : Value(std::move(t));
            break;
        }
        case FieldKind::Number:
            v = Value(interoCampo(raw));
            break;
        case FieldKind::Flag:
            v = Value(flagCampo(raw));
            break;
        case FieldKind::Date:
            v = dataCampo(raw);
            break;
        case FieldKind::Quantity:
            v = Value(numeroCampo(raw).value_or(Currency()));
            break;
        case FieldKind::Unit:
            v = Value(unitaCampo(raw));
            break;
        }
        col.append({f.colonna.constData(), std::move(v)});
    }
}

} // namespace submission
