#include "VerificaFile.h"

#include "Connection.h"
#include "Cp1252.h"
#include "EtichetteCampi.h"
#include "LetturaRecord.h"
#include "SubmissionLayout.h"

#include <QIODevice>
#include <QVector>

#include <array>
#include <limits>
#include <new>

namespace submission {

namespace {

// Characters from position 4 that a record shares with the line before it, by the record's counter:
// the declaration key (37), and with it the card number and waste code (49), the section code and
// category (44) or the vehicle card kind (41). AA starts a declaration; the packaging and materials
// records have rules of their own.
constexpr std::array<int, CounterCount> kConfronto = {0,  37, 37, 49, 49, 49, 49,
                                                      37, 49,                 // AA AB BA BB BC BD BE DA DB
                                                      37, 44, 44, 44, 44, 44, // RA RB RC RD RE RF
                                                      37, 41, 41, 41, 41, 41, // VC VD VE VF VG VH
                                                      0,  0,  0,  0,  0,  0,  0}; // IA IB IC ID IE IF MA

// The part of a line QByteArray::mid would give, without a copy.
QByteArrayView parte(QByteArrayView riga, qsizetype da, qsizetype n)
{
    da = qMin(da, riga.size());
    return QByteArrayView(riga).sliced(da, qMin(n, riga.size() - da));
}

qint64 numeroIn(QByteArrayView riga, int start, int width)
{
    const QByteArray t = riga.sliced(start - 1, width).trimmed().toByteArray();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && n >= 0 ? n : 0;
}

// How a field is checked: by what its kind writes, and a text by what the column it goes into takes.
enum class Regola : quint8 {
    Cifre,      // a number field: digits only
    Indicatore, // a flag: "0" or "1"
    Data,       // "yyyymmdd" of a day that exists, "00000000" or blanks
    Quantita,   // seven digits, a decimal comma, three digits
    Unita,      // "0", "1" or "2"
    Costante,   // a fixed cell: its constant
    Intero,     // a text stored in a whole-number column: blank, or a whole number of 32 bits
    Decimale,   // a text stored in a currency or real column: blank, or a number
    Larghezza   // a text stored in a narrower text column: no longer than the column
};

struct Controllo
{
    const FieldSpec *campo;
    Regola regola;
    int limite = 0; // Larghezza: the column's width; Cifre: 1 when the value goes into 32 bits
};

// The checks of each record type, by counter, the header's last.
using Controlli = std::array<QVector<Controllo>, CounterCount + 1>;

Controlli controlliDi(Connection *cnn)
{
    Controlli out;
    for (const RecordLayout &r : recordLayouts()) {
        QVector<Controllo> &c = out[size_t(r.counter < 0 ? CounterCount : r.counter)];
        for (const FieldSpec &f : r.fields) {
            FieldTypeInfo colonna;
            if (cnn && r.tabella && !f.colonna.isEmpty())
                colonna = cnn->columnType(QLatin1String(r.tabella), QString::fromLatin1(f.colonna));
            switch (f.kind) {
            case FieldKind::Fixed:
                if (f.fixed && *f.fixed)
                    c.append({&f, Regola::Costante});
                break; // the record type, looked up by itself
            case FieldKind::Number:
                c.append({&f, Regola::Cifre, f.width >= 10 && colonna.type == FieldType::Long ? 1 : 0});
                break;
            case FieldKind::Flag:
                c.append({&f, Regola::Indicatore});
                break;
            case FieldKind::Date:
                c.append({&f, Regola::Data});
                break;
            case FieldKind::Quantity:
                c.append({&f, Regola::Quantita});
                break;
            case FieldKind::Unit:
                c.append({&f, Regola::Unita});
                break;
            case FieldKind::Text:
                if (colonna.type == FieldType::Long || colonna.type == FieldType::Boolean)
                    c.append({&f, Regola::Intero});
                else if (colonna.type == FieldType::Currency || colonna.type == FieldType::Double)
                    c.append({&f, Regola::Decimale});
                else if (colonna.type == FieldType::Text && colonna.width > 0 && colonna.width < f.width)
                    c.append({&f, Regola::Larghezza, colonna.width});
                break;
            }
        }
    }
    return out;
}

bool cifre(QByteArrayView v)
{
    for (const char c : v)
        if (c < '0' || c > '9')
            return false;
    return !v.isEmpty();
}

// A whole number or a number with a decimal comma, with an optional sign, blanks around; a whole
// number must fit in 32 bits.
bool numeroTesto(QByteArrayView v, bool intero)
{
    v = v.trimmed();
    if (v.startsWith('-') || v.startsWith('+'))
        v = v.sliced(1);
    const qsizetype virgola = intero ? -1 : v.indexOf(',');
    const QByteArrayView interi = virgola < 0 ? v : v.first(virgola);
    if (!cifre(interi) || (virgola >= 0 && !cifre(v.sliced(virgola + 1))))
        return false;
    if (!intero)
        return true;
    qint64 n = 0;
    for (const char c : interi) {
        n = n * 10 + (c - '0');
        if (n > std::numeric_limits<qint32>::max() + qint64(1))
            return false;
    }
    return n <= std::numeric_limits<qint32>::max();
}

// What is wrong with the content `v` of a field, as the end of a sentence; empty when nothing is.
// `codice` becomes 10 for a date that does not exist.
QString esame(const Controllo &c, QByteArrayView v, int &codice)
{
    const FieldSpec &f = *c.campo;
    switch (c.regola) {
    case Regola::Cifre:
        if (!cifre(v))
            return QStringLiteral("non è un numero di %1 cifre").arg(f.width);
        if (c.limite && v.toLongLong() > std::numeric_limits<qint32>::max())
            return QStringLiteral("è oltre il massimo dell'archivio");
        return QString();
    case Regola::Indicatore:
        return v == "0" || v == "1" ? QString() : QStringLiteral("non è un indicatore (0 o 1)");
    case Regola::Data: {
        if (v.trimmed().isEmpty())
            return QString();
        if (!cifre(v))
            return QStringLiteral("non è una data (aaaammgg)");
        const std::optional<QDate> d = giornoCampoData(v);
        if (d && !d->isValid()) {
            codice = 10;
            return QStringLiteral("non è una data esistente");
        }
        return QString();
    }
    case Regola::Quantita:
        return v.size() == 11 && cifre(v.first(7)) && v[7] == ',' && cifre(v.sliced(8))
                   ? QString()
                   : QStringLiteral("non è una quantità (0000000,000)");
    case Regola::Unita:
        return v == "0" || v == "1" || v == "2" ? QString()
                                                : QStringLiteral("non è un'unità di misura (0, 1 o 2)");
    case Regola::Costante:
        return v == f.fixed ? QString() : QStringLiteral("al posto di \"%1\"").arg(QLatin1String(f.fixed));
    case Regola::Intero:
        return v.trimmed().isEmpty() || numeroTesto(v, true) ? QString()
                                                             : QStringLiteral("non è un numero intero");
    case Regola::Decimale:
        return v.trimmed().isEmpty() || numeroTesto(v, false) ? QString() : QStringLiteral("non è un numero");
    case Regola::Larghezza:
        return testoCampo(v).size() <= c.limite
                   ? QString()
                   : QStringLiteral("supera i %1 caratteri dell'archivio").arg(c.limite);
    }
    return QString();
}

// Checks the fields of a line of a known type and of its layout's length; on the first one that
// does not hold what it should, fills the refusal (code, record, field, detail) and answers false.
bool campiValidi(QByteArrayView riga, const RecordLayout &layout, const QVector<Controllo> &controlli,
                 VerificaFile::Esito &e)
{
    for (const Controllo &c : controlli) {
        const FieldSpec &f = *c.campo;
        const QByteArrayView v = riga.sliced(f.start - 1, f.width);
        int codice = 11;
        const QString motivo = esame(c, v, codice);
        if (motivo.isEmpty())
            continue;
        // what the field holds, as read (blanks at its end dropped, control characters shown as "?")
        QString mostrato = c.regola == Regola::Larghezza ? testoCampo(v) : cp1252::decode(v.toByteArray());
        for (QChar &ch : mostrato)
            if (ch.category() == QChar::Other_Control)
                ch = u'?';
        while (mostrato.endsWith(u' '))
            mostrato.chop(1);
        e.codice = codice;
        e.record = layout.type;
        e.campo = f.name;
        e.dettaglio = QStringLiteral("record %1, %2 (caratteri %3-%4): \"%5\" %6.")
                          .arg(QString::fromLatin1(layout.type), campoNelFile(layout.type, f, riga))
                          .arg(f.start)
                          .arg(f.start + f.width - 1)
                          .arg(mostrato, motivo);
        return false;
    }
    return true;
}

} // namespace

VerificaFile::Esito VerificaFile::verifica(QIODevice &device) const
{
    try {
        return leggi(device);
    } catch (const std::bad_alloc &) {
        // the reading keeps a few blocks only; running out of memory all the same is a refusal
        Esito e;
        e.errore = QStringLiteral("Memoria insufficiente per verificare il file.");
        return e;
    }
}

VerificaFile::Esito VerificaFile::leggi(QIODevice &device) const
{
    Esito e;
    RigheFile file(device);
    // a device that fails halfway refuses the file, whatever was read before
    const auto errore = [&]() {
        e.codice = 0;
        e.errore = QStringLiteral("Errore di lettura del file: %1").arg(device.errorString());
        return e;
    };
    QByteArray testa;
    file.leggi(testa);
    if (file.erroreLettura())
        return errore();
    const RecordLayout &testata = *recordLayout("XX");
    if (testa.size() != HeaderLength) {
        e.codice = 1;
        return e;
    }
    if (!testa.startsWith("XX;6.00/14;")) {
        e.codice = 2;
        return e;
    }
    if (testa.mid(11, 2) != "01") {
        e.codice = 3;
        return e;
    }
    const Controlli controlli = controlliDi(m_cnn);
    if (!campiValidi(testa, testata, controlli[CounterCount], e))
        return e;
    // the counts follow the total, one field each, in the order of the counters
    int campoTotale = 0;
    while (qstrcmp(testata.fields[campoTotale].name, "totaleRecord") != 0)
        ++campoTotale;
    const FieldSpec &fTotale = testata.fields[campoTotale];
    e.totale = numeroIn(testa, fTotale.start, fTotale.width);
    std::array<qint64, CounterCount> restanti{};
    for (int k = 0; k < CounterCount; ++k) {
        const FieldSpec &f = testata.fields[campoTotale + 1 + k];
        restanti[size_t(k)] = numeroIn(testa, f.start, f.width);
    }
    const int controllo = codiceControllo(testa.left(HeaderLeadLength), e.totale);
    const FieldSpec &fControllo = testata.fields.last();
    e.controlloDiverso = numeroIn(testa, fControllo.start + 4, 4) != controllo;
    if (m_totale)
        m_totale(e.totale);

    // the characters of the previous line that a record is compared with (the first 67 at most)
    QByteArray precedente(50, ' ');
    char sezionePrecedente = ' '; // the first letter of the previous record's type
    bool marcaIA = false;
    qint64 letti = 0;
    bool erroreRecord = false;
    QByteArrayView vista; // the line read, in the reader's buffer
    while (file.leggi(vista)) {
        if (vista.size() < 4)
            break; // no record type: the end of the records
        const QByteArrayView riga = vista;
        const QByteArrayView tipo = riga.first(2);
        if (++letti > e.totale)
            break;
        if (m_avanzamento)
            m_avanzamento(letti, e.dichiarazioni);
        e.riga = letti + 1;
        const RecordLayout *layout = recordLayout(tipo);
        if (!layout || layout->counter < 0) {
            e.codice = 4;
            erroreRecord = true;
            break;
        }
        if (riga.size() != layout->length) {
            e.codice = 5;
            erroreRecord = true;
            break;
        }
        if (--restanti[size_t(layout->counter)] < 0) {
            e.codice = 6;
            erroreRecord = true;
            break;
        }
        if (!campiValidi(riga, *layout, controlli[size_t(layout->counter)], e)) {
            erroreRecord = true;
            break;
        }
        if (layout->counter == 0) { // AA
            if (numeroIn(riga, 4, 4) != m_anno) {
                e.codice = 7;
                erroreRecord = true;
                break;
            }
            ++e.dichiarazioni;
            marcaIA = false;
        } else {
            int confronto = kConfronto[size_t(layout->counter)];
            if (tipo == "IA") {
                confronto = marcaIA ? 64 : 37;
                marcaIA = true;
            } else if (tipo[0] == 'I') {
                confronto = marcaIA ? 37 : 64;
            } else if (tipo == "MA") {
                const QByteArrayView sezione = parte(riga, 41, 3);
                if (sezione == "RIF")
                    confronto = 37;
                else if (sezione == "IMB")
                    confronto = marcaIA ? 37 : 64;
                else if (sezione == "TRA")
                    confronto = 43;
                else if (sezione == "AUT" || sezione == "ROT" || sezione == "FRA")
                    confronto = 41;
                else
                    confronto = 64;
            }
            // A module record keyed by card number and waste code must also follow a record of its
            // own section: the same card number and waste code on a card of the other section would
            // hang it on the wrong card. Refusing such a file here is deliberate: the import could
            // not tell which card the module is of.
            const bool sezioneDiversa =
                kConfronto[size_t(layout->counter)] == 49 && sezionePrecedente != tipo[0];
            if (parte(riga, 3, confronto) != parte(precedente, 3, confronto) || sezioneDiversa) {
                e.codice = 8;
                erroreRecord = true;
                break;
            }
        }
        precedente = riga.first(qMin<qsizetype>(riga.size(), 3 + 64)).toByteArray();
        sezionePrecedente = tipo[0];
    }
    if (file.erroreLettura())
        return errore();
    if (erroreRecord)
        return e;
    // the line shown is the last record read, or the first one beyond the total; a header whose
    // total and counts are all 0 (an export with nothing to export) is a file with no declaration
    e.riga = letti + 1;
    if (letti != e.totale) {
        e.codice = 0;
        return e;
    }
    for (const qint64 r : restanti)
        if (r != 0) {
            e.codice = 9;
            return e;
        }
    e.accettato = true;
    return e;
}

} // namespace submission
