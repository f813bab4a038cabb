#include "LetturaRecord.h"

#include "Cp1252.h"

#include <QDate>
#include <QIODevice>

#include <stdexcept>

namespace submission {

bool RigheFile::leggi(QByteArray &riga)
{
    if (!m_letto) {
        m_dati = m_dev.readAll();
        m_letto = true;
    }
    if (m_pos >= m_dati.size()) {
        riga.clear();
        return false;
    }
    qsizetype fine = m_dati.indexOf('\n', m_pos);
    const qsizetype dopo = fine < 0 ? m_dati.size() : fine + 1;
    if (fine < 0)
        fine = m_dati.size();
    if (fine > m_pos && m_dati[fine - 1] == '\r')
        --fine;
    riga = m_dati.mid(m_pos, fine - m_pos);
    m_pos = dopo;
    return true;
}

QByteArray RigheFile::tipo(const QByteArray &riga)
{
    return riga.size() < 4 ? QByteArray() : riga.left(2);
}

CampiRecord::CampiRecord(const QByteArray &riga, const RecordLayout &layout)
    : m_riga(riga), m_layout(layout), m_campo(KeyPrefixFields)
{}

QByteArray CampiRecord::grezzo(const FieldSpec &f) const
{
    return m_riga.mid(f.start - 1, f.width);
}

const FieldSpec &CampiRecord::prossimo(std::initializer_list<FieldKind> kinds)
{
    if (m_campo >= m_layout.fields.size())
        throw std::logic_error("record read past its last field");
    const FieldSpec &f = m_layout.fields[m_campo++];
    for (const FieldKind k : kinds)
        if (f.kind == k)
            return f;
    throw std::logic_error("record field read as another kind");
}

namespace {

// A text field as stored: control characters (a NUL, a tab, ...) are dropped as the line breaks
// are, so no text is cut at a NUL or carries invisible characters into the database.
QString testoDi(const QByteArray &raw)
{
    QString t = cp1252::decode(raw);
    t.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return t.trimmed();
}

} // namespace

QString CampiRecord::codiceFiscale() const
{
    return testoDi(grezzo(m_layout.fields[2]));
}

CampiRecord &CampiRecord::salta(int n)
{
    m_campo += n;
    return *this;
}

QString CampiRecord::testo()
{
    return testoDi(grezzo(prossimo({FieldKind::Text, FieldKind::Fixed})));
}

Value CampiRecord::testoNull()
{
    QString t = testo();
    return t.isEmpty() ? Value::null() : Value(std::move(t));
}

namespace {

// The digits of a field as an integer, or nullopt-like -1 flag through `ok`.
qint64 intero(const QByteArray &raw, bool &ok)
{
    const QByteArray t = raw.trimmed();
    qint64 n = 0;
    int i = 0;
    const bool meno = !t.isEmpty() && t[0] == '-';
    if (meno)
        i = 1;
    ok = i < t.size();
    for (; i < t.size() && ok; ++i) {
        const char c = t[i];
        if (c < '0' || c > '9' || n > 99999999999LL)
            ok = false;
        else
            n = n * 10 + (c - '0');
    }
    return ok ? (meno ? -n : n) : 0;
}

} // namespace

qint32 CampiRecord::numero()
{
    bool ok = false;
    const qint64 n = intero(grezzo(prossimo({FieldKind::Number, FieldKind::Flag})), ok);
    return n > INT32_MAX || n < INT32_MIN ? 0 : qint32(n);
}

Currency CampiRecord::valuta()
{
    bool ok = false;
    return Currency::fromInt(intero(grezzo(prossimo({FieldKind::Number})), ok));
}

bool CampiRecord::flag()
{
    return grezzo(prossimo({FieldKind::Flag})) == "1";
}

Value CampiRecord::data()
{
    const QByteArray raw = grezzo(prossimo({FieldKind::Date}));
    bool ok = raw.size() == 8;
    for (const char c : raw)
        ok = ok && c >= '0' && c <= '9';
    if (!ok)
        return Value::null();
    const QDate d(raw.left(4).toInt(), raw.mid(4, 2).toInt(), raw.mid(6, 2).toInt());
    return d.isValid() ? Value(d) : Value::null();
}

Currency CampiRecord::quantita()
{
    const QByteArray raw = grezzo(prossimo({FieldKind::Quantity})).trimmed();
    const int virgola = raw.indexOf(',');
    const QByteArray interi = virgola < 0 ? raw : raw.left(virgola);
    const QByteArray decimali = virgola < 0 ? QByteArray() : raw.mid(virgola + 1);
    bool ok = false;
    const qint64 n = intero(interi, ok);
    if (!ok || n < 0 || decimali.size() > 4)
        return Currency();
    qint64 frazione = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = i < decimali.size() ? decimali[i] : '0';
        if (c < '0' || c > '9')
            return Currency();
        frazione = frazione * 10 + (c - '0');
    }
    return Currency::fromRaw(n * Currency::Scale + frazione);
}

qint32 CampiRecord::unita()
{
    return grezzo(prossimo({FieldKind::Unit})) == "2" ? 2 : 1;
}

} // namespace submission
