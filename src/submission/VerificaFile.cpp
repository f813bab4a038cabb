#include "VerificaFile.h"

#include "LetturaRecord.h"
#include "SubmissionLayout.h"

#include <QIODevice>

#include <array>
#include <new>

namespace submission {

namespace {

// Characters from position 4 that a record shares with the line before it: the declaration key (37),
// and with it the card number and waste code (49), the section code and category (44) or the
// vehicle card kind (41). The packaging and materials records have rules of their own.
int confrontoFisso(const QByteArray &tipo)
{
    static const struct
    {
        const char *tipo;
        int lunghezza;
    } regole[] = {{"AB", 37}, {"BA", 37}, {"BB", 49}, {"BC", 49}, {"BD", 49}, {"BE", 49}, {"DA", 37},
                  {"DB", 49}, {"RA", 37}, {"RB", 44}, {"RC", 44}, {"RD", 44}, {"RE", 44}, {"RF", 44},
                  {"VC", 37}, {"VD", 41}, {"VE", 41}, {"VF", 41}, {"VG", 41}, {"VH", 41}};
    for (const auto &r : regole)
        if (tipo == r.tipo)
            return r.lunghezza;
    return 0;
}

// A module record keyed by card number and waste code must follow a record of its own section: the
// same card number and waste code on a card of the other section would hang it on the wrong card.
// Refusing such a file here is deliberate: the import could not tell which card the module is of.
bool sezioneDiversa(const QByteArray &tipo, const QByteArray &precedente)
{
    if (confrontoFisso(tipo) != 49)
        return false;
    return precedente.left(1) != tipo.left(1);
}

qint64 numeroIn(const QByteArray &riga, int start, int width)
{
    const QByteArray t = riga.mid(start - 1, width).trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && n >= 0 ? n : 0;
}

// True when a date field of the record names a day that does not exist (20150230): read as dates
// are carried over, it would be stored as another day than the file says.
bool dataInesistente(const QByteArray &riga, const RecordLayout &layout)
{
    for (const FieldSpec &f : layout.fields)
        if (f.kind == FieldKind::Date) {
            const std::optional<QDate> d = giornoCampoData(riga.mid(f.start - 1, f.width));
            if (d && !d->isValid())
                return true;
        }
    return false;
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
    QByteArray riga;
    file.leggi(riga);
    if (file.erroreLettura())
        return errore();
    const RecordLayout &testata = *recordLayout("XX");
    if (riga.size() != HeaderLength) {
        e.codice = 1;
        return e;
    }
    if (!riga.startsWith("XX;6.00/14;")) {
        e.codice = 2;
        return e;
    }
    if (riga.mid(11, 2) != "01") {
        e.codice = 3;
        return e;
    }
    // the counts follow the total, one field each, in the order of the counters
    int campoTotale = 0;
    while (qstrcmp(testata.fields[campoTotale].name, "totaleRecord") != 0)
        ++campoTotale;
    const FieldSpec &fTotale = testata.fields[campoTotale];
    e.totale = numeroIn(riga, fTotale.start, fTotale.width);
    std::array<qint64, CounterCount> restanti{};
    for (int k = 0; k < CounterCount; ++k) {
        const FieldSpec &f = testata.fields[campoTotale + 1 + k];
        restanti[size_t(k)] = numeroIn(riga, f.start, f.width);
    }
    const int controllo = codiceControllo(riga.left(HeaderLeadLength), e.totale);
    const FieldSpec &fControllo = testata.fields.last();
    e.controlloDiverso = numeroIn(riga, fControllo.start + 4, 4) != controllo;
    if (m_totale)
        m_totale(e.totale);

    QByteArray precedente(50, ' ');
    QByteArray tipoPrecedente;
    bool marcaIA = false;
    qint64 letti = 0;
    bool erroreRecord = false;
    while (file.leggi(riga)) {
        const QByteArray tipo = RigheFile::tipo(riga);
        if (tipo.isEmpty())
            break;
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
        if (tipo == "AA") {
            if (numeroIn(riga, 4, 4) != m_anno) {
                e.codice = 7;
                erroreRecord = true;
                break;
            }
            ++e.dichiarazioni;
            marcaIA = false;
        } else {
            int confronto = confrontoFisso(tipo);
            if (tipo == "IA") {
                confronto = marcaIA ? 64 : 37;
                marcaIA = true;
            } else if (tipo[0] == 'I') {
                confronto = marcaIA ? 37 : 64;
            } else if (tipo == "MA") {
                const QByteArray sezione = riga.mid(41, 3);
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
            if (riga.mid(3, confronto) != precedente.mid(3, confronto) ||
                sezioneDiversa(tipo, tipoPrecedente)) {
                e.codice = 8;
                erroreRecord = true;
                break;
            }
        }
        if (dataInesistente(riga, *layout)) {
            e.codice = 10;
            erroreRecord = true;
            break;
        }
        precedente = riga;
        tipoPrecedente = tipo;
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
